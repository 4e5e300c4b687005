/*
 * Rounds and cuts exact decimals and builds the price texts of the item messages from them.
 * decimalText and currencyText both go through digitsOf, which rounds first and splits afterwards,
 * and then through join, which puts the user's separators in.
 */
#include "OrderItemDecimals.h"

#include "platform/core/Format.h"

Decimal ArredondaDecimais(int casas, const Decimal &valor)
{
    return valor.rounded(casas, Decimal::Rounding::HalfEven);
}

Decimal TruncaDecimais(int casas, const Decimal &valor)
{
    return valor.truncated(casas);
}

Decimal restanteMix(const Decimal &prevista, const Decimal &totalItens)
{
    // Just the count is rounded, not the difference: a forecast of 10 with items of 2.5 takes off
    // 2 and leaves 8.
    const Decimal restante = prevista - totalItens.rounded(0, Decimal::Rounding::HalfEven);
    return restante < 0 ? Decimal(0) : restante;
}

namespace {

// The digits of valor at casas places, split into sign, integer and fraction.
struct DecimalDigits
{
    bool negative = false;
    QString integer;
    QString fraction;
};

DecimalDigits digitsOf(const Decimal &valor, int casas)
{
    const Decimal rounded = ArredondaDecimais(casas, valor);
    QString text = rounded.abs().toString();
    DecimalDigits digits;
    digits.negative = rounded.isNegative();
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    digits.integer = point < 0 ? text : text.left(point);
    digits.fraction = point < 0 ? QString() : text.mid(point + 1);
    if (digits.integer.isEmpty())
        digits.integer = QStringLiteral("0");
    // Restores the places the number's text may lack: 10 at 4 places gets the fraction 0000. At 0
    // places the fraction is empty and join writes no separator.
    digits.fraction = digits.fraction.leftJustified(casas, QLatin1Char('0'), true);
    return digits;
}

QString join(const DecimalDigits &digits, bool thousands)
{
    const FormatSettings &settings = FormatSettings::current();
    QString integer = digits.integer;
    if (thousands) {
        // Goes from right to left, so an insertion does not shift the positions still to come:
        // 1234567 is split at 4, then at 1.
        for (qsizetype i = integer.size() - 3; i > 0; i -= 3)
            integer.insert(i, settings.thousandSeparator);
    }
    QString text = (digits.negative ? QStringLiteral("-") : QString()) + integer;
    if (!digits.fraction.isEmpty())
        text += settings.decimalSeparator + digits.fraction;
    return text;
}

} // namespace

QString decimalText(const Decimal &valor, int casas)
{
    return join(digitsOf(valor, casas), false);
}

QString currencyText(const Decimal &valor, int casas)
{
    return QStringLiteral("R$ ") + join(digitsOf(valor, casas), true);
}
