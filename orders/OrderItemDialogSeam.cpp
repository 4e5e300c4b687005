/*
 * Keeps the one pointer to the open item dialog and the text for its absence.
 */
#include "OrderItemDialogSeam.h"

template <>
QString CurrentSeam<OrderItemDialogSeam>::missingText()
{
    return QStringLiteral("O detalhe de itens do pedido não está aberto.");
}

template <>
OrderItemDialogSeam *&CurrentSeam<OrderItemDialogSeam>::slot()
{
    static OrderItemDialogSeam *seam = nullptr;
    return seam;
}
