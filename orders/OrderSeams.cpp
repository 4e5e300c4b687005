/*
 * Defines the out-of-line parts of the two seams: the default SEFAZ answer, which throws, the
 * error texts current() raises, and the one static pointer per seam type that registrations set
 * and restore.
 */
#include "OrderSeams.h"

bool OrderDetailSeam::ativaConsultaSEFAZ(qint64)
{
    throw Error(QStringLiteral("O detalhe do pedido não informa a consulta SEFAZ da categoria."));
}

template <>
QString CurrentSeam<OrderListSeam>::missingText()
{
    return QStringLiteral("A lista de pedidos não está aberta.");
}

template <>
QString CurrentSeam<OrderDetailSeam>::missingText()
{
    return QStringLiteral("Nenhum pedido está aberto no detalhe do pedido.");
}

template <>
OrderListSeam *&CurrentSeam<OrderListSeam>::slot()
{
    static OrderListSeam *seam = nullptr;
    return seam;
}

template <>
OrderDetailSeam *&CurrentSeam<OrderDetailSeam>::slot()
{
    static OrderDetailSeam *seam = nullptr;
    return seam;
}
