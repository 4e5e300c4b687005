/*
 * Implements exact decimal arithmetic on a 128-bit integer coefficient and a count of fraction
 * digits. Text and variants are parsed into that pair, and arithmetic brings both operands to a
 * common scale or combines their scales. Results that might outgrow the range go through a check
 * that throws, while those already proven to fit use the private unchecked constructor. Rounding
 * and division work on magnitudes and put the sign back at the end. Shared by all of this is a
 * table of powers of ten, whose index must stay within 0 to 38.
 */
#include "Decimal.h"

#include "Errors.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

__extension__ typedef __int128 Int128;
__extension__ typedef unsigned __int128 UInt128;

// The last entry, 10^38, is below 2^127 (about 1.7 * 10^38), so each entry also converts to the
// signed type without loss.
constexpr std::array<UInt128, Decimal::maxDigits + 1> makePowers()
{
    std::array<UInt128, Decimal::maxDigits + 1> p{};
    p[0] = 1;
    for (size_t i = 1; i < p.size(); ++i)
        p[i] = p[i - 1] * 10;
    return p;
}

constexpr std::array<UInt128, Decimal::maxDigits + 1> powers = makePowers();
// Coefficients stay below 10^38 in magnitude.
constexpr UInt128 limit = powers[Decimal::maxDigits];

UInt128 magnitude(Int128 v)
{
    // Negating after the conversion to unsigned avoids signed overflow for the lowest 128-bit
    // value.
    return v < 0 ? UInt128(0) - UInt128(v) : UInt128(v);
}

// Callers run this before they use places to work out an index into powers.
void checkPlaces(int places)
{
    if (places < 0 || places > Decimal::maxScale)
        throw Error(QStringLiteral("Número de casas decimais fora do limite: %1.").arg(places));
}

// Whether a quotient q with remainder r of a division by d goes one up.
bool roundsUp(UInt128 q, UInt128 r, UInt128 d, Decimal::Rounding rounding)
{
    if (r == 0)
        return false;
    // Comparing r with d - r asks whether r is over half of d without doubling r, which could
    // overflow. For 2.5 at 0 places q is 2, r is 5 and d is 10: a tie, giving 3 away from zero and
    // 2 half-even.
    const UInt128 rest = d - r;
    if (r != rest)
        return r > rest;
    return rounding == Decimal::Rounding::HalfAwayFromZero || (q & 1) != 0;
}

[[noreturn]] void overflow(const char *operation)
{
    throw Error(QStringLiteral("O resultado exato de %1 tem mais de %2 dígitos.")
                    .arg(QLatin1String(operation))
                    .arg(Decimal::maxDigits));
}

// The digits of a number text, any character type: optional sign, digits,
// optional '.' and fraction digits. Zeros at the end of the fraction are
// applied last, so that "0.5000...0" longer than the scale allows still
// reads as 0.5 with as many of its zeros as fit.
template <typename Ch>
bool parseNumber(const Ch *text, qsizetype size, Int128 *units, int *scale)
{
    // Works in one pass and writes units and scale only on success. "1.050" gives 1, holds back a
    // zero, then meets 5 and appends both for 105 at scale 2; the last zero is added after the
    // loop, for 1050 at scale 3.
    qsizetype i = 0;
    bool negative = false;
    if (i < size && (text[i] == Ch('+') || text[i] == Ch('-'))) {
        negative = text[i] == Ch('-');
        ++i;
    }
    UInt128 value = 0;
    auto append = [&value](unsigned digit) {
        // The largest value let through is 10^37 - 1, which with a 9 appended becomes 10^38 - 1,
        // the top of the range. Leading zeros use up no room, since value stays 0.
        if (value >= limit / 10) // value * 10 would reach 10^38
            return false;
        value = value * 10 + digit;
        return true;
    };
    int fraction = 0;
    int pendingZeros = 0;
    bool seenDigit = false;
    bool seenDot = false;
    for (; i < size; ++i) {
        const Ch c = text[i];
        if (c == Ch('.') && !seenDot) {
            seenDot = true;
            continue;
        }
        // A second '.' also ends up here and makes the text invalid.
        if (c < Ch('0') || c > Ch('9'))
            return false;
        seenDigit = true;
        const unsigned digit = unsigned(c - Ch('0'));
        if (!seenDot) {
            if (!append(digit))
                return false;
            continue;
        }
        if (digit == 0) {
            ++pendingZeros;
            continue;
        }
        // Zeros held back turn out to lie inside the fraction once a non-zero digit follows, so
        // they must now fit or the text is refused.
        for (; pendingZeros > 0; --pendingZeros, ++fraction) {
            if (!append(0))
                return false;
        }
        if (!append(digit) || ++fraction > Decimal::maxScale)
            return false;
    }
    // Refuses an empty text, a lone sign and a lone '.'.
    if (!seenDigit)
        return false;
    for (; pendingZeros > 0 && fraction < Decimal::maxScale && append(0); --pendingZeros)
        ++fraction;
    *units = negative ? -Int128(value) : Int128(value);
    *scale = fraction;
    return true;
}

} // namespace

Decimal::Decimal(qint64 units, int scale) : m_units(units), m_scale(scale)
{
    if (scale < 0 || scale > maxScale)
        throw Error(QStringLiteral("Número de casas decimais fora do limite: %1.").arg(scale));
}

Decimal Decimal::checked(Int128 units, int scale, const char *operation)
{
    // The callers' arithmetic may leave a coefficient that fits 128 bits but has 39 digits, so the
    // decimal limit is tested here as well.
    if (magnitude(units) >= limit || scale > maxScale)
        overflow(operation);
    return Decimal(units, scale, true);
}

std::optional<Decimal> Decimal::fromString(QStringView text)
{
    Int128 units = 0;
    int scale = 0;
    if (!parseNumber(text.utf16(), text.size(), &units, &scale))
        return std::nullopt;
    return Decimal(units, scale, true);
}

Decimal Decimal::fromVariant(const QVariant &value)
{
    if (value.isNull())
        return Decimal();
    const int type = value.metaType().id();
    switch (type) {
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        const QString text = value.toString();
        if (text.isEmpty())
            return Decimal(); // an empty text is null, as the database keeps it
        if (const std::optional<Decimal> d = fromString(text))
            return *d;
        throw Error(QStringLiteral("'%1' não é um número.").arg(text));
    }
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::SChar:
    case QMetaType::Long:
    case QMetaType::LongLong: return Decimal(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::ULong:
    // Goes through Int128 because the upper half of the unsigned 64-bit range does not fit qint64.
    case QMetaType::ULongLong: return Decimal(Int128(value.toULongLong()), 0, true);
    case QMetaType::Double:
    case QMetaType::Float: {
        // The shortest text that reads back as the same binary value: what
        // the number "is" to whoever typed or computed it.
        std::array<char, 400> buffer;
        const double d = value.toDouble();
        std::to_chars_result written{};
        // A float needs its own shortest text: 0.1f gives "0.1", while the same value widened to
        // double would give 0.10000000149011612.
        if (type == QMetaType::Float)
            written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value.toFloat(),
                                    std::chars_format::fixed);
        else
            written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), d, std::chars_format::fixed);
        Int128 units = 0;
        int scale = 0;
        // A finite double can still fail: 1e40 has too many digits and 1e-50 too many fraction
        // places.
        if (!std::isfinite(d) || written.ec != std::errc()
            || !parseNumber(buffer.data(), written.ptr - buffer.data(), &units, &scale))
            throw Error(QStringLiteral("O número %1 não cabe em um decimal exato.").arg(d));
        return Decimal(units, scale, true);
    }
    default: break;
    }
    // Bool is not among the cases above, so it is refused here too.
    throw Error(QStringLiteral("Um valor do tipo %1 não é um número.").arg(QLatin1String(value.typeName())));
}

QString Decimal::toString() const
{
    std::array<char16_t, maxTextSize> buffer;
    char16_t *const end = buffer.data() + buffer.size();
    const char16_t *const begin = writeText(end);
    return QString(reinterpret_cast<const QChar *>(begin), qsizetype(end - begin));
}

char16_t *Decimal::writeText(char16_t *end) const
{
    char16_t *at = end;
    int written = 0;
    // Digits come out last one first, and the point goes in once m_scale of them are written. The
    // loop runs on past m == 0 until one digit stands before the point: -5 at scale 2 writes 5, 0,
    // the point and 0, and the sign then makes "-0.05".
    const auto writeDigits = [&](auto m) {
        do {
            if (written == m_scale && m_scale > 0)
                *--at = u'.';
            *--at = char16_t(u'0' + int(m % 10));
            m /= 10;
            ++written;
        } while (m != 0 || written <= m_scale);
    };
    // Nearly every figure fits 64 bits, where a digit costs a multiplication
    // instead of two 128-bit divisions.
    const UInt128 m = magnitude(m_units);
    if (m <= std::numeric_limits<quint64>::max())
        writeDigits(quint64(m));
    else
        writeDigits(m);
    if (m_units < 0)
        *--at = u'-';
    return at;
}

// Splits the magnitude by the power of ten being dropped and lets the remainder decide. 12.345 at
// 2 places gives q 1234 and r 5 of 10: 12.35 away from zero, 12.34 half-even. At least one digit
// goes, so q + 1 cannot leave the range and no check is needed.
Decimal Decimal::rounded(int places, Rounding rounding) const
{
    checkPlaces(places);
    if (m_scale <= places)
        return *this;
    const UInt128 d = powers[size_t(m_scale - places)];
    const UInt128 m = magnitude(m_units);
    UInt128 q = m / d;
    if (roundsUp(q, m % d, d, rounding))
        ++q;
    return Decimal(m_units < 0 ? -Int128(q) : Int128(q), places, true);
}

Decimal Decimal::truncated(int places) const
{
    checkPlaces(places);
    if (m_scale <= places)
        return *this;
    // Dividing the magnitude cuts toward zero for both signs: -1.29 at 1 place becomes -1.2.
    const UInt128 q = magnitude(m_units) / powers[size_t(m_scale - places)];
    return Decimal(m_units < 0 ? -Int128(q) : Int128(q), places, true);
}

// Brings both coefficients to the larger scale, then adds: 1.5 + 0.25 becomes 150 + 25, or 1.75.
// The overflow tests cover the addition too, as two 38-digit coefficients can sum past the signed
// 128-bit range.
Decimal operator+(const Decimal &a, const Decimal &b)
{
    const int scale = std::max(a.m_scale, b.m_scale);
    Int128 x = a.m_units, y = b.m_units, sum = 0;
    if (__builtin_mul_overflow(x, Int128(powers[size_t(scale - a.m_scale)]), &x)
        || __builtin_mul_overflow(y, Int128(powers[size_t(scale - b.m_scale)]), &y)
        || __builtin_add_overflow(x, y, &sum))
        overflow("a sum");
    return Decimal::checked(sum, scale, "a sum");
}

Decimal operator-(const Decimal &a, const Decimal &b)
{
    // The range is symmetric around zero, so negating b cannot overflow and the sum's checks cover
    // the rest.
    return a + -b;
}

Decimal Decimal::operator-() const
{
    return Decimal(-m_units, m_scale, true);
}

Decimal operator*(const Decimal &a, const Decimal &b)
{
    Int128 product = 0;
    // An ordinary product keeps the zeros of both operands: 1.50 * 2.0 is 3000 at scale 3, shown
    // as "3.000".
    if (!__builtin_mul_overflow(a.m_units, b.m_units, &product) && magnitude(product) < limit
        && a.m_scale + b.m_scale <= Decimal::maxScale)
        return Decimal(product, a.m_scale + b.m_scale, true);
    // The exact product may still fit once the zeros at the end of the
    // fractions are dropped (numbers the database divided carry many).
    auto stripped = [](Decimal d) {
        // Stopping at scale 0 keeps the zeros of whole numbers, so 100 stays 100 and the scale
        // never turns negative.
        while (d.m_scale > 0 && d.m_units % 10 == 0) {
            d.m_units /= 10;
            --d.m_scale;
        }
        return d;
    };
    const Decimal x = stripped(a), y = stripped(b);
    if (__builtin_mul_overflow(x.m_units, y.m_units, &product))
        overflow("a product");
    int scale = x.m_scale + y.m_scale;
    // Multiplying can create new zeros even after stripping, as 5 * 2 does in 0.5 * 0.2. They are
    // dropped just until the scale fits.
    while (scale > Decimal::maxScale && product % 10 == 0) {
        product /= 10;
        --scale;
    }
    return Decimal::checked(product, scale, "a product");
}

// Finds the quotient's digits and remainder on magnitudes, then rounds once. 2 / 3 at 2 places has
// shift 2: the steps give 6 and 6 with remainder 2 of 3, so 66 goes up to 67, or 0.67.
Decimal Decimal::divided(const Decimal &by, int places, Rounding rounding) const
{
    checkPlaces(places);
    if (by.isZero())
        throw Error(QStringLiteral("Divisão por zero."));
    const UInt128 a = magnitude(m_units), b = magnitude(by.m_units);
    const bool negative = (m_units < 0) != (by.m_units < 0);
    // The result's coefficient is a * 10^shift / b.
    const int shift = by.m_scale - m_scale + places;
    UInt128 q = 0, r = 0, d = b;
    if (shift >= 0) {
        q = a / b;
        r = a % b;
        // Long division, one digit per step; r < b < 2^127, so r + r fits.
        for (int i = 0; i < shift; ++i) {
            int digit = 0;
            UInt128 t = 0;
            // Adds r ten times and takes b off whenever it is reached, which yields the digit and
            // remainder of 10 * r / b. Forming 10 * r directly could exceed 128 bits.
            for (int k = 0; k < 10; ++k) {
                t += r;
                if (t >= b) {
                    t -= b;
                    ++digit;
                }
            }
            if (q > (limit - 1) / 10)
                overflow("a division");
            q = q * 10 + UInt128(digit);
            r = t;
        }
    } else {
        // With a negative shift the divisor is scaled up instead, so no dividend digits are lost
        // before rounding. 1.25 / 1 at 1 place divides 125 by 10: q 12 and r 5, a tie that gives
        // 1.3.
        if (-shift > maxDigits || __builtin_mul_overflow(b, powers[size_t(-shift)], &d))
            return Decimal(Int128(0), places, true); // the divisor exceeds twice the dividend
        q = a / d;
        r = a % d;
    }
    if (roundsUp(q, r, d, rounding))
        ++q;
    // Rounding up can carry q to 10^38, so the range is checked after it.
    return checked(negative ? -Int128(q) : Int128(q), places, "a division");
}

std::strong_ordering operator<=>(const Decimal &a, const Decimal &b)
{
    // With equal signs, a zero in a means b is zero as well, so 0 and 0.00 compare equal whatever
    // their scales.
    if (a.sign() != b.sign() || a.m_scale == b.m_scale || a.isZero())
        return a.sign() != b.sign() ? a.sign() <=> b.sign() : a.m_units <=> b.m_units;
    // Same sign, both non-zero: bring the smaller scale up to the larger. A
    // coefficient that overflows on the way is larger than any held one.
    Int128 x = a.m_units, y = b.m_units;
    const bool positive = a.sign() > 0;
    if (a.m_scale < b.m_scale) {
        // Among negative numbers the larger magnitude is the lower value, so the answer depends on
        // the sign.
        if (__builtin_mul_overflow(x, Int128(powers[size_t(b.m_scale - a.m_scale)]), &x))
            return positive ? std::strong_ordering::greater : std::strong_ordering::less;
    } else if (__builtin_mul_overflow(y, Int128(powers[size_t(a.m_scale - b.m_scale)]), &y)) {
        return positive ? std::strong_ordering::less : std::strong_ordering::greater;
    }
    return x <=> y;
}

double Decimal::toDouble() const
{
    // Both operands exact as doubles: the quotient is correctly rounded.
    static constexpr double exactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                             1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    // Integers up to 2^53 and powers of ten up to 10^22 are exact in a double, so the division is
    // the one step that rounds.
    if (magnitude(m_units) <= (UInt128(1) << 53) && m_scale <= 22)
        return double(qint64(m_units)) / exactPowers[m_scale];
    std::array<char16_t, maxTextSize> wide;
    char16_t *const end = wide.data() + wide.size();
    const char16_t *const begin = writeText(end);
    std::array<char, maxTextSize> text;
    const auto size = std::ptrdiff_t(end - begin);
    // The text holds just digits, '.' and '-', so narrowing each character loses nothing. Reading
    // it with from_chars then rounds once and ignores the locale.
    std::transform(begin, static_cast<const char16_t *>(end), text.begin(), [](char16_t c) { return char(c); });
    double value = 0;
    std::from_chars(text.data(), text.data() + size, value);
    return value;
}

std::optional<qint64> Decimal::units64() const
{
    // The bounds are compared in 128 bits, before the cast could cut anything off. Callers need
    // scale() as well to restore the value: 1.50 gives 150 here.
    if (m_units < Int128(std::numeric_limits<qint64>::min()) || m_units > Int128(std::numeric_limits<qint64>::max()))
        return std::nullopt;
    return qint64(m_units);
}
