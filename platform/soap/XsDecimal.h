#pragma once

#include "platform/core/Decimal.h"

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <optional>

namespace soap {

// An XML Schema decimal: the wire form of the library's Decimal. It holds the
// text read from a message and writes it back digit for digit ("1.50" stays
// "1.50", "007.5" stays "007.5"); value() gives the number to compute with.
// No conversion ever looks at the user's locale.
class XsDecimal
{
public:
    // Zero ("0").
    XsDecimal();
    // units * 10^-scale, e.g. XsDecimal(12345, 2) is "123.45". scale 0..38.
    XsDecimal(qint64 units, int scale);
    // The digits of value, its scale kept.
    explicit XsDecimal(const Decimal &value);
    XsDecimal(const XsDecimal &other);
    XsDecimal &operator=(const XsDecimal &other);
    ~XsDecimal();

    // Parses the XML Schema lexical form: optional sign, digits, optional
    // fraction ("-12.340", ".5", "7."). Surrounding XML whitespace is ignored.
    // Returns nothing when the text is not a decimal.
    static std::optional<XsDecimal> fromString(QStringView text);

    // The digits as held, with "-" for negatives and "." before the fraction.
    QString toString() const { return m_text; }
    // The number, for computing. Throws Error when the text holds more digits
    // than a Decimal keeps (the text itself is still written back as read).
    Decimal value() const;
    // Nearest double, for display only.
    double toDouble() const;

    bool isNegative() const { return m_text.startsWith(QLatin1Char('-')); }

    // Numeric equality: "1.50" == "1.5", "-0" == "0".
    friend bool operator==(const XsDecimal &a, const XsDecimal &b);

    // Decimal values alive in the process (ownership tests).
    static qint64 liveCount();

private:
    QString m_text;
};

} // namespace soap
