#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <optional>

namespace soap {

// An XML Schema decimal held as its digits, never as a binary fraction: the
// text read from a message is written back digit for digit ("1.50" stays
// "1.50"), and no conversion ever looks at the user's locale.
class XsDecimal
{
public:
    // Zero ("0").
    XsDecimal();
    // units * 10^-scale, e.g. XsDecimal(12345, 2) is "123.45". scale >= 0.
    XsDecimal(qint64 units, int scale);
    XsDecimal(const XsDecimal &other);
    XsDecimal &operator=(const XsDecimal &other);
    ~XsDecimal();

    // Parses the XML Schema lexical form: optional sign, digits, optional
    // fraction ("-12.340", ".5", "7."). Surrounding XML whitespace is ignored.
    // Returns nothing when the text is not a decimal.
    static std::optional<XsDecimal> fromString(QStringView text);

    // The digits as held, with "-" for negatives and "." before the fraction.
    QString toString() const { return m_text; }
    // Nearest double, for display and arithmetic outside the message path.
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
