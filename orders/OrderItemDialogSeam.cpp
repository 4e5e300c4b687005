#include "OrderItemDialogSeam.h"

template <>
QString CurrentSeam<OrderItemDialogSeam>::missingText()
{
    return QStringLiteral("O detalhe de itens do pedido não está aberto.");
}
