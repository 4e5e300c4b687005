#include "XsDecimal.h"

#include "platform/core/Errors.h"

#include <atomic>

namespace soap {

namespace {

std::atomic<qint64> g_live{0};

bool isXmlSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

QStringView trimXml(QStringView text)
{
    qsizetype b = 0, e = text.size();
    while (b < e && isXmlSpace(text[b]))
        ++b;
    while (e > b && isXmlSpace(text[e - 1]))
        --e;
    return text.mid(b, e - b);
}

// Sign, integer digits without leading zeros, fraction digits without
// trailing zeros; zero has no sign.
QString normalized(const QString &text)
{
    // Works through views into text, which must outlive them; only the result is a new string.
    // "-007.50" becomes "-7.5" and ".5" becomes "0.5".
    QStringView t(text);
    bool negative = false;
    if (t.startsWith(QLatin1Char('-'))) {
        negative = true;
        t = t.mid(1);
    }
    qsizetype dot = t.indexOf(QLatin1Char('.'));
    QStringView whole = dot < 0 ? t : t.left(dot);
    QStringView fraction = dot < 0 ? QStringView() : t.mid(dot + 1);
    while (!whole.isEmpty() && whole.front() == QLatin1Char('0'))
        whole = whole.mid(1);
    while (!fraction.isEmpty() && fraction.back() == QLatin1Char('0'))
        fraction.chop(1);
    QString out;
    // Tested before the sign is added, so "-0.00" and "0" both reduce to "0" and compare equal.
    if (whole.isEmpty() && fraction.isEmpty())
        return QStringLiteral("0");
    if (negative)
        out += QLatin1Char('-');
    out += whole.isEmpty() ? QStringLiteral("0") : whole.toString();
    if (!fraction.isEmpty())
        out += QLatin1Char('.') + fraction.toString();
    return out;
}

} // namespace

XsDecimal::XsDecimal() : m_text(QStringLiteral("0"))
{
    ++g_live;
}

// Delegates to the Decimal constructor, which does the counting; an increment here would count the
// object twice.
XsDecimal::XsDecimal(qint64 units, int scale) : XsDecimal(Decimal(units, scale))
{
}

XsDecimal::XsDecimal(const Decimal &value) : m_text(value.toString())
{
    ++g_live;
}

XsDecimal::XsDecimal(const XsDecimal &other) : m_text(other.m_text)
{
    ++g_live;
}

XsDecimal &XsDecimal::operator=(const XsDecimal &other) = default;

XsDecimal::~XsDecimal()
{
    --g_live;
}

std::optional<XsDecimal> XsDecimal::fromString(QStringView text)
{
    QStringView t = trimXml(text);
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) {
        negative = t[i] == QLatin1Char('-');
        ++i;
    }
    // Digits are counted on both sides of the point, so ".5" and "7." pass while "." and a lone
    // sign fail. A second point, an exponent or an inner space ends the parse.
    qsizetype digits = 0;
    bool dot = false;
    for (qsizetype j = i; j < t.size(); ++j) {
        const QChar c = t[j];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            ++digits;
        else if (c == QLatin1Char('.') && !dot)
            dot = true;
        else
            return std::nullopt;
    }
    if (digits == 0)
        return std::nullopt;
    XsDecimal d;
    // Only a minus is put back, so "+1.50" is held as "1.50".
    d.m_text = (negative ? QStringLiteral("-") : QString()) + t.mid(i).toString();
    return d;
}

Decimal XsDecimal::value() const
{
    // The text may be longer than Decimal accepts, because parsing sets no limit on digits; the
    // error appears here, when a calculation needs the number.
    if (const std::optional<Decimal> d = Decimal::fromString(m_text))
        return *d;
    throw Error(QStringLiteral("O decimal %1 tem mais dígitos do que um cálculo comporta.").arg(m_text));
}

double XsDecimal::toDouble() const
{
    return m_text.toDouble();   // QString::toDouble is locale independent
}

bool operator==(const XsDecimal &a, const XsDecimal &b)
{
    // Comparing text instead of Decimals means values too long for value() can still be compared
    // without throwing.
    return normalized(a.m_text) == normalized(b.m_text);
}

qint64 XsDecimal::liveCount()
{
    return g_live.load();
}

} // namespace soap
