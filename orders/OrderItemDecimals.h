#pragma once

// The rounding and truncation of the order items' prices and amounts, in
// exact decimals: a price is compared after rounding to 4 places (halves to
// the even neighbour) or after truncation to 4 places, and a money total is
// rounded to 2 places.

#include "platform/core/Decimal.h"

#include <QString>

// valor rounded to casas places, halves to the even neighbour: 0.125 at 2
// places is 0.12 and 0.375 is 0.38.
Decimal ArredondaDecimais(int casas, const Decimal &valor);
// valor truncated toward zero at casas places: 1.23456 at 4 places is 1.2345,
// -1.23456 is -1.2345, and 12.3456 stays 12.3456.
Decimal TruncaDecimais(int casas, const Decimal &valor);

// A mix order's remainder: the forecast less the items' count taken to a
// whole number (halves to the even neighbour), never below 0. The order
// list's header statement derives RESTANTE_MIX_PRODUTO by the same rule, so
// an order opened as it was shows the figure it was read with.
Decimal restanteMix(const Decimal &prevista, const Decimal &totalItens);

// A price as the item messages show it: rounded to `casas` places (halves to
// even), every place written, the user's decimal separator ("10,0000").
QString decimalText(const Decimal &valor, int casas);
// A price in the currency format of the messages: "R$ " and the number with
// thousands separators and `casas` places ("R$ 1.234,5000").
QString currencyText(const Decimal &valor, int casas);
