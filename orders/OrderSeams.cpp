#include "OrderSeams.h"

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
