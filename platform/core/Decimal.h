#pragma once

#include <QString>
#include <QStringView>
#include <QVariant>
#include <QtGlobal>

#include <compare>
#include <optional>
#include <type_traits>

// An exact decimal number: an integer coefficient and a scale (the count of
// fraction digits), value = units * 10^-scale. Money, prices, quantities and
// weights are computed, rounded, truncated and compared in it, never in binary
// floating point: 0.1 + 0.2 == 0.3, and 12.3456 truncated at 4 places stays
// 12.3456.
//
// The coefficient holds up to 38 digits and the scale goes from 0 to 38. An
// operation whose exact result does not fit throws Error; nothing is ever
// rounded or cut silently. The scale is kept as given ("1.50" has scale 2)
// and grows as exact arithmetic needs (a product has the sum of the scales);
// comparisons are numeric (1.50 == 1.5).
//
// A Decimal never goes into a QVariant as itself (toVariant() gives its text):
// the host unloads and reloads the plug-in in one process, and Qt's type
// registry would keep pointing into the unloaded library.
class Decimal
{
public:
    enum class Rounding { HalfAwayFromZero, HalfEven };

    static constexpr int maxDigits = 38;
    static constexpr int maxScale = 38;

    // Zero.
    Decimal() = default;
    // A whole number (any integer type that fits in 64 bits).
    Decimal(qint64 integer) : m_units(integer) {}
    template <typename T>
        requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, qint64>
                 && (std::is_signed_v<T> || sizeof(T) < sizeof(qint64)))
    Decimal(T integer) : m_units(qint64(integer))
    {
    }
    // A binary fraction has no exact decimal digits of its own: go through
    // fromVariant(), which takes its shortest round-trip text, on purpose.
    Decimal(double) = delete;
    // units * 10^-scale: Decimal(12345, 2) is 123.45. Throws Error when scale
    // is outside 0..maxScale.
    Decimal(qint64 units, int scale);

    // Parses an optional sign ('+' or '-'), digits and an optional fraction
    // after a '.' ("-12.340", "0.5", ".5" and "7." too); no blanks, no
    // exponent, no thousands separators, never the user's locale. The scale
    // is the count of fraction digits written. Returns nothing when the text
    // is no such number or does not fit (more than maxDigits significant
    // digits, or more than maxScale fraction digits that are not all zeros).
    static std::optional<Decimal> fromString(QStringView text);
    // A value of the database or a control: null or invalid gives zero; a
    // string is read by fromString; integers exactly; a double through its
    // shortest round-trip text (0.1 becomes 0.1, not 0.1000000000000000055...).
    // Throws Error for text that is no number, a double that is not finite or
    // does not fit, and any other type.
    static Decimal fromVariant(const QVariant &value);

    // The digits as held, keeping the scale: "1.50", "-0.05", "42".
    QString toString() const;
    // The text toString() gives, written so that it ends just before `end`
    // in a buffer of at least maxTextSize units; returns where it starts.
    // For texts built from the digits without a QString of their own.
    static constexpr int maxTextSize = maxDigits + maxScale + 3;
    char16_t *writeText(char16_t *end) const;
    int scale() const { return m_scale; }
    bool isZero() const { return m_units == 0; }
    bool isNegative() const { return m_units < 0; }
    // -1, 0 or 1.
    int sign() const { return m_units < 0 ? -1 : (m_units > 0 ? 1 : 0); }

    // The value rounded at `places` fraction digits (0..maxScale); a value
    // with no more fraction digits than that is returned unchanged.
    Decimal rounded(int places, Rounding rounding = Rounding::HalfAwayFromZero) const;
    // The value cut at `places` fraction digits, toward zero (0..maxScale).
    Decimal truncated(int places) const;

    friend Decimal operator+(const Decimal &a, const Decimal &b);
    friend Decimal operator-(const Decimal &a, const Decimal &b);
    friend Decimal operator*(const Decimal &a, const Decimal &b);
    Decimal operator-() const;
    Decimal &operator+=(const Decimal &other) { return *this = *this + other; }
    Decimal &operator-=(const Decimal &other) { return *this = *this - other; }
    Decimal &operator*=(const Decimal &other) { return *this = *this * other; }
    // The quotient rounded at `places` fraction digits (0..maxScale), computed
    // from the exact digits. Throws Error when `by` is zero.
    Decimal divided(const Decimal &by, int places, Rounding rounding = Rounding::HalfAwayFromZero) const;
    Decimal abs() const { return isNegative() ? -*this : *this; }

    friend std::strong_ordering operator<=>(const Decimal &a, const Decimal &b);
    friend bool operator==(const Decimal &a, const Decimal &b) { return (a <=> b) == 0; }

    // The nearest double, for display and charts only.
    double toDouble() const;
    // The value as its text (toString()), for binds.
    QVariant toVariant() const { return QVariant(toString()); }

    // units at scale() when they fit in 64 bits (compact storage).
    std::optional<qint64> units64() const;

private:
    __extension__ typedef __int128 Int128;

    Decimal(Int128 units, int scale, bool) : m_units(units), m_scale(scale) {}
    // Checks the coefficient's range; throws Error naming the operation.
    static Decimal checked(Int128 units, int scale, const char *operation);

    Int128 m_units = 0;
    int m_scale = 0;
};
