/*
 * Turns numbers and date-times into display text, and typed text back into values. A number mask
 * is split into sections, parsed once and kept in a shared table under a lock; the value's digits,
 * rounded as text at the positive section's places, then pick the section that writes them.
 * Doubles and exact decimals take the same path and differ only in the callback that supplies the
 * digits. Date masks are not kept: each call walks them as runs of one repeated letter. Parsing
 * goes the other way with the regional separators for numbers and a fixed day/month/year order for
 * dates.
 */
#include "Format.h"

#include "Decimal.h"
#include "Errors.h"

#include <QHash>
#include <QLocale>
#include <QMutex>
#include <QStringList>
#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>

FormatSettings &FormatSettings::current()
{
    // Built on the first call and handed out by reference, so a change shows in every later call
    // that relies on the default argument.
    static FormatSettings settings;
    return settings;
}

// The result has at least one entry, which lets readMask take the first without a check. Empty
// sections are kept: "#,0;;" gives "#,0" and two empty ones.
QStringList displayMaskSections(const QString &mask)
{
    QStringList sections;
    QString current;
    QChar quote;
    for (const QChar c : mask) {
        if (!quote.isNull()) {
            current += c;
            // Only the character that opened the quote closes it, so an apostrophe inside double
            // quotes is plain text. An unclosed quote runs to the end and takes later semicolons
            // with it.
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            current += c;
        } else if (c == QLatin1Char(';')) {
            sections << current;
            current.clear();
        } else {
            current += c;
        }
    }
    sections << current;
    return sections;
}

// Reads one section in a single pass. For "#,##0.00 %" it gives thousands on, minIntDigits 1,
// minDecimals and maxDecimals 2, and the suffix " %".
NumberMaskSection parseNumberMaskSection(const QString &section)
{
    NumberMaskSection m;
    bool inDecimals = false;
    bool seenPlaceholder = false;
    QString pendingLiteral; // literal text after the first placeholder
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const int end = section.indexOf(c, i + 1);
            // Without a closing quote the length is -1, which takes the rest of the section.
            const QString text = section.mid(i + 1, end < 0 ? -1 : end - i - 1);
            (seenPlaceholder ? pendingLiteral : m.prefix) += text;
            // The index stops on the closing quote and the loop's own step moves past it.
            i = end < 0 ? section.size() : end;
            continue;
        }
        const bool placeholder = c == QLatin1Char('0') || c == QLatin1Char('#');
        // A point or comma ends the prefix just as a digit placeholder does, even when no digit
        // has come yet.
        const bool structural = placeholder || c == QLatin1Char('.') || c == QLatin1Char(',');
        if (!structural) {
            (seenPlaceholder ? pendingLiteral : m.prefix) += c;
            continue;
        }
        // Literal text between placeholders is written after the number.
        m.suffix += pendingLiteral;
        pendingLiteral.clear();
        seenPlaceholder = true;
        if (c == QLatin1Char('.')) {
            inDecimals = true;
        } else if (c == QLatin1Char(',')) {
            // A comma after the decimal point is dropped: it neither groups nor appears in the
            // text.
            if (!inDecimals)
                m.thousands = true;
        } else {
            m.hasDigits = true;
            if (inDecimals) {
                ++m.maxDecimals;
                // The position of the last '0' counts, so a '#' before it is shown too: "0.0#"
                // needs 1 decimal of 2, while "0.0#0" needs all 3.
                if (c == QLatin1Char('0'))
                    m.minDecimals = m.maxDecimals;
            } else if (c == QLatin1Char('0')) {
                ++m.minIntDigits;
            }
        }
    }
    m.suffix += pendingLiteral;
    return m;
}

namespace {

// The decimal digits of |value| rounded half away from zero to `decimals`
// places, taken from its 15 significant digits (so 2.675 rounds to 2.68).
void decimalDigits(double value, int decimals, QString *intPart, QString *decPart)
{
    // The sign is left to the caller. The value must be finite, since the steps below need an
    // exponent in the text.
    value = std::fabs(value);
    const QString sci = QString::number(value, 'e', 14); // d.dddddddddddddde+XX
    const int ePos = sci.indexOf(QLatin1Char('e'));
    QString digits = sci.left(ePos);
    digits.remove(QLatin1Char('.'));
    const int exponent = sci.mid(ePos + 1).toInt();
    // digits[0] has weight 10^exponent; make the string cover the integer part.
    int pointPos = exponent + 1; // digits before the decimal point
    // Below 1 the missing zeros are put in front: 0.05 has exponent -2, so pointPos is -1, two
    // zeros are prepended and the digits read "005...", with the point after the first.
    if (pointPos <= 0) {
        digits.prepend(QString(1 - pointPos, QLatin1Char('0')));
        pointPos = 1;
    }
    // Very large values or many places run past the 15 digits, and the rest is filled with zeros.
    if (digits.size() < pointPos + decimals)
        digits.append(QString(pointPos + decimals - digits.size(), QLatin1Char('0')));
    const int keep = pointPos + decimals;
    // Only the first dropped digit decides. For 2.675 at 2 places the digits are "2675...", keep
    // is 3 and the digit there is 5, so "267" becomes "268".
    const bool roundUp = digits.size() > keep && digits.at(keep) >= QLatin1Char('5');
    digits.truncate(keep);
    if (roundUp) {
        // The carry runs left through nines. When it passes the first digit the integer part
        // grows: 9.99 at 1 place goes from "99" to "00" to "100", and pointPos moves to 2, giving
        // "10" and "0".
        int i = keep - 1;
        for (; i >= 0; --i) {
            if (digits.at(i) == QLatin1Char('9')) {
                digits[i] = QLatin1Char('0');
            } else {
                digits[i] = QChar(digits.at(i).unicode() + 1);
                break;
            }
        }
        if (i < 0) {
            digits.prepend(QLatin1Char('1'));
            ++pointPos;
        }
    }
    *intPart = digits.left(pointPos);
    *decPart = digits.mid(pointPos);
    while (intPart->size() > 1 && intPart->at(0) == QLatin1Char('0'))
        intPart->remove(0, 1);
}

// The digits of a number's magnitude rounded at a count of decimals: its
// integer part without leading zeros ("0" when there is none) and exactly
// that many decimals, side by side in one buffer.
class MaskDigits
{
public:
    // Both views point into the buffer, so they must be taken again after each assign.
    QStringView intPart() const { return QStringView(m_digits.constData(), m_intSize); }
    QStringView decPart() const { return QStringView(m_digits.constData() + m_intSize, m_digits.size() - m_intSize); }
    // The integer digits, then the decimals padded with zeros to `decimals`.
    void assign(QStringView intPart, QStringView decPart, qsizetype decimals)
    {
        // A fraction longer than `decimals` is kept whole, so callers round first. "12" and "5" at
        // 2 decimals become "1250" with m_intSize 2.
        m_digits.resize(intPart.size() + std::max(decPart.size(), decimals));
        char16_t *out = m_digits.data();
        out = std::copy(intPart.utf16(), intPart.utf16() + intPart.size(), out);
        out = std::copy(decPart.utf16(), decPart.utf16() + decPart.size(), out);
        std::fill(out, m_digits.data() + m_digits.size(), u'0');
        m_intSize = intPart.size();
    }
    bool allZero() const
    {
        return std::all_of(m_digits.cbegin(), m_digits.cend(), [](char16_t c) { return c == u'0'; });
    }

private:
    // Held in place up to 96 characters; longer numbers, such as a double near 1e300, move to the
    // heap.
    QVarLengthArray<char16_t, 96> m_digits;
    qsizetype m_intSize = 0;
};

// The number must already be rounded to this section's maxDecimals, because digits are only
// trimmed here, never rounded. With the default separators, "#,##0.00" writes 1234567.5 as
// "1.234.567,50".
QString applyMask(const NumberMaskSection &m, const MaskDigits &number, bool minus, const FormatSettings &s)
{
    // A section of pure text, such as a quoted word for zero, shows no digits.
    if (!m.hasDigits)
        return minus ? QLatin1Char('-') + m.prefix + m.suffix : m.prefix + m.suffix;
    // Written into one text reserved ahead: every cell and edit comes here.
    const QStringView intPart = number.intPart();
    const QStringView decPart = number.decPart();
    // A lone zero counts as no integer digit, so "#.00" writes 0.5 as ",50"; with "0.00" the
    // padding puts the zero back and gives "0,50".
    const QStringView digits = intPart == u"0" ? QStringView() : intPart;
    const qsizetype zeros = std::max<qsizetype>(0, m.minIntDigits - digits.size());
    const qsizetype intSize = zeros + digits.size();
    qsizetype decSize = decPart.size();
    // Zeros that only '#' places hold are cut, but not below minDecimals: 1.500 under "0.0##" ends
    // as "1,5".
    while (decSize > m.minDecimals && decPart.at(decSize - 1) == QLatin1Char('0'))
        --decSize;
    QString text;
    text.reserve(1 + m.prefix.size() + intSize + intSize / 3 + 1 + decSize + m.suffix.size());
    if (minus)
        text += QLatin1Char('-');
    text += m.prefix;
    // Padding zeros are grouped like real digits, so "0,000" writes 5 as "0.005" with the default
    // separators. The test on i keeps a separator from coming first.
    for (qsizetype i = 0; i < intSize; ++i) {
        // A separator before each group of three counted from the right.
        if (m.thousands && i > 0 && (intSize - i) % 3 == 0)
            text += s.thousandSeparator;
        text += i < zeros ? QLatin1Char('0') : digits.at(i - zeros);
    }
    if (decSize > 0) {
        text += s.decimalSeparator;
        text += decPart.first(decSize);
    }
    text += m.suffix;
    return text;
}

// A mask's sections as read: the positive one, and the negative and zero
// ones when the mask has them (not empty).
struct ReadMask
{
    NumberMaskSection positive;
    std::optional<NumberMaskSection> negative;
    std::optional<NumberMaskSection> zero;
};

// An empty negative or zero section counts as absent, and the value then falls back to the
// positive one. Sections after the third are ignored.
ReadMask readMask(const QString &mask)
{
    const QStringList sections = displayMaskSections(mask);
    ReadMask read;
    read.positive = parseNumberMaskSection(sections.at(0));
    if (sections.size() >= 2 && !sections.at(1).isEmpty())
        read.negative = parseNumberMaskSection(sections.at(1));
    if (sections.size() >= 3 && !sections.at(2).isEmpty())
        read.zero = parseNumberMaskSection(sections.at(2));
    return read;
}

// Every grid cell and edit of a form formats with one of a few dozen masks,
// and reading a mask again per value was a good part of the formatting. The
// masks are kept by the process under a lock, not per thread: the library may
// be unloaded while its thread lives on, and a thread's objects would then be
// destroyed by code no longer there. When the cap is reached they all go (a
// program uses far fewer).
std::shared_ptr<const ReadMask> keptMask(const QString &mask)
{
    constexpr qsizetype Cap = 512;
    static QMutex guard;
    static QHash<QString, std::shared_ptr<const ReadMask>> kept;
    {
        // The lock covers just the lookup; the shared pointer is copied out before it is released.
        const QMutexLocker lock(&guard);
        const auto it = kept.constFind(mask);
        if (it != kept.constEnd())
            return it.value();
    }
    // Parsing runs unlocked, so two threads may read the same new mask at once. The later insert
    // replaces the earlier entry with an equal one.
    auto read = std::make_shared<const ReadMask>(readMask(mask));
    const QMutexLocker lock(&guard);
    // Clearing drops only the table's own references; a caller still formatting holds its mask
    // alive through its pointer.
    if (kept.size() >= Cap)
        kept.clear();
    kept.insert(mask, read);
    return read;
}

// The sections of the mask chosen by sign and by whether the value rounds to
// zero at the positive section's places, as for doubles and decimals alike.
// digitsAt(decimals, MaskDigits *) gives the magnitude's digits at a count of
// decimals; a section of the positive one's places takes them as they are.
template <typename DigitsAt>
QString applyMaskSections(const QString &mask, bool negative, const DigitsAt &digitsAt, const FormatSettings &settings)
{
    // Held for the whole call, because `section` points into it.
    const std::shared_ptr<const ReadMask> read = keptMask(mask);

    MaskDigits number;
    // The positive section's places decide what is zero, whatever the other sections show: -0.004
    // under a two-place mask counts as zero.
    digitsAt(read->positive.maxDecimals, &number);
    const bool roundsToZero = number.allZero();

    // Zero is tested first, so a negative value that rounds away takes the zero section, or the
    // positive one without a minus. A negative section gets no minus, since its own text marks the
    // sign: -12.5 is "(12,50)" under "0.00;(0.00)" but "-12,50" under "0.00".
    const NumberMaskSection *section = &read->positive;
    bool minus = false;
    if (roundsToZero && read->zero)
        section = &*read->zero;
    else if (negative && !roundsToZero && read->negative)
        section = &*read->negative;
    else if (negative && !roundsToZero)
        minus = true;
    // The digits are made again from the original value, not from the rounded ones, so nothing is
    // rounded twice.
    if (section->hasDigits && section->maxDecimals != read->positive.maxDecimals)
        digitsAt(section->maxDecimals, &number);
    return applyMask(*section, number, minus, settings);
}

// The text a Decimal's digits make without a mask: every digit, without
// trailing fraction zeros, the regional separator for the point. text is the
// magnitude's text (Decimal::writeText).
QString plainDecimalText(bool negative, QStringView text, const FormatSettings &settings)
{
    // Found before trimming, which cuts only from the end and leaves this index valid. "1.500"
    // shrinks to "1.5", while "2.00" shrinks to "2", where point equals the size and the text goes
    // out whole.
    const qsizetype point = text.indexOf(u'.');
    if (point >= 0) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    // Zero never carries a minus.
    if (text == u"0")
        negative = false;
    QString out;
    out.reserve(text.size() + 1);
    if (negative)
        out += QLatin1Char('-');
    if (point >= 0 && point < text.size()) {
        out += text.first(point);
        out += settings.decimalSeparator;
        out += text.sliced(point + 1);
    } else {
        out += text;
    }
    return out;
}

} // namespace

QString formatFloat(const QString &mask, double value, const FormatSettings &settings)
{
    if (mask.isEmpty())
        return floatToText(value, settings);
    // These have no digits to place in a mask, so their fixed words are given whatever the mask
    // says.
    if (std::isnan(value) || std::isinf(value))
        return floatToText(value, settings);
    return applyMaskSections(
        mask, value < 0,
        [value](int decimals, MaskDigits *number) {
            QString intPart, decPart;
            decimalDigits(value, decimals, &intPart, &decPart);
            number->assign(intPart, decPart, decimals);
        },
        settings);
}

QString formatDecimal(const QString &mask, const Decimal &value, const FormatSettings &settings)
{
    // The sign travels apart from the digits, as applyMaskSections expects.
    const Decimal magnitude = value.abs();
    // The text is written back from the buffer's end, so its start varies. Each call of the
    // callback overwrites it, which is fine because assign copies the characters.
    std::array<char16_t, Decimal::maxTextSize> buffer;
    char16_t *const end = buffer.data() + buffer.size();
    if (mask.isEmpty()) {
        const char16_t *const begin = magnitude.writeText(end);
        return plainDecimalText(value.isNegative(), QStringView(begin, end - begin), settings);
    }
    return applyMaskSections(
        mask, value.isNegative(),
        [&](int decimals, MaskDigits *number) {
            const char16_t *const begin = magnitude.rounded(decimals).writeText(end);
            const QStringView text(begin, end - begin);
            // The rounded figure has at most `decimals` fraction digits.
            const qsizetype point = text.indexOf(u'.');
            // A figure without a fraction gets its decimals from assign: "12" at 2 places becomes
            // "1200".
            if (point < 0)
                number->assign(text, {}, decimals);
            else
                number->assign(text.first(point), text.sliced(point + 1), decimals);
        },
        settings);
}

QString decimalToText(const Decimal &value, const FormatSettings &settings)
{
    std::array<char16_t, Decimal::maxTextSize> buffer;
    char16_t *const end = buffer.data() + buffer.size();
    const char16_t *const begin = value.abs().writeText(end);
    const QStringView text(begin, end - begin);
    // The significant digits, the point aside.
    qsizetype first = 0;
    // Zeros at both ends do not count: "0.00120" and "1200" have 2 significant digits each. In
    // "10.05" the span is 5 characters, less the point, so 4.
    while (first < text.size() && (text.at(first) == u'0' || text.at(first) == u'.'))
        ++first;
    qsizetype last = text.size();
    while (last > first && (text.at(last - 1) == u'0' || text.at(last - 1) == u'.'))
        --last;
    const qsizetype significant = last - first - (text.sliced(first, last - first).contains(u'.') ? 1 : 0);
    if (significant > 15) {
        const double d = value.toDouble();
        try {
            // The double must convert back to exactly this value, or digits would be lost.
            // 0.30000000000000004 has 17 significant digits and passes, so it reads "0,3"; a value
            // that fails the test, or whose double no Decimal holds, keeps every digit.
            if (Decimal::fromVariant(QVariant(d)) == value)
                return floatToText(d, settings);
        } catch (const Error &) {
        }
    }
    return plainDecimalText(value.isNegative(), text, settings);
}

QString formatNumberValue(const QString &mask, const QVariant &value, const FormatSettings &settings)
{
    std::optional<Decimal> exact;
    // The exact path is tried first so that a decimal's digits do not pass through a double; the
    // exception only selects the fallback below.
    try {
        exact = Decimal::fromVariant(value);
    } catch (const Error &) {
        // NaN, infinity, or more digits than a Decimal holds.
    }
    if (!exact)
        return formatFloat(mask, value.toDouble(), settings);
    return mask.isEmpty() ? decimalToText(*exact, settings) : formatDecimal(mask, *exact, settings);
}

QString floatToText(double value, const FormatSettings &settings)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    // Drops trailing zeros and turns to an exponent from 1e15 up or below 0.0001, so 1e15 ends as
    // "1E+15".
    QString text = QString::number(value, 'g', 15);
    if (text.contains(QLatin1Char('e'))) {
        // Large or tiny values keep the exponent, as the general format does.
        text = text.toUpper();
    }
    text.replace(QLatin1Char('.'), settings.decimalSeparator);
    return text;
}

bool textToFloat(const QString &text, double *value, const FormatSettings &settings)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    if (settings.thousandSeparator != settings.decimalSeparator && t.contains(settings.decimalSeparator)) {
        t.remove(settings.thousandSeparator);
    } else if (settings.thousandSeparator != settings.decimalSeparator) {
        t.remove(settings.thousandSeparator);
    }
    // This must follow the removal of thousands separators: with the defaults both steps involve
    // '.', and the new decimal point would be removed too. "1.234,5" becomes "1234,5", then
    // "1234.5".
    t.replace(settings.decimalSeparator, QLatin1Char('.'));
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    // The target is written only on success, and may be null when the caller just wants to test
    // the text.
    if (ok && value)
        *value = v;
    return ok;
}

namespace {

// UTF-8 text indexed by month minus one.
const char *const monthNames[] = {"janeiro", "fevereiro", "março", "abril", "maio", "junho",
                                  "julho", "agosto", "setembro", "outubro", "novembro", "dezembro"};
// Starts on Monday, because QDate::dayOfWeek() gives 1 for Monday and 7 for Sunday.
const char *const dayNames[] = {"segunda-feira", "terça-feira", "quarta-feira", "quinta-feira",
                                "sexta-feira", "sábado", "domingo"};

// The width is a minimum: longer numbers are not cut.
QString pad(int v, int width)
{
    return QStringLiteral("%1").arg(v, width, 10, QLatin1Char('0'));
}

} // namespace

int dateMaskRunLength(const QString &mask, int i)
{
    // The index must lie inside the mask. The result is at least 1, which keeps formatDateTime's
    // loop moving.
    const QChar c = mask.at(i).toLower();
    int n = 1;
    while (i + n < mask.size() && mask.at(i + n).toLower() == c)
        ++n;
    return n;
}

QString formatDateTime(const QString &mask, const QDateTime &value)
{
    const QDate date = value.date();
    const QTime time = value.time();
    QString out;
    // Tells whether an 'm' run means minutes. Quoted text leaves it as it was, so minutes are
    // still recognised after hh"h".
    bool lastWasHour = false;
    for (int i = 0; i < mask.size();) {
        const QChar c = mask.at(i);
        const QChar l = c.toLower();
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const int end = mask.indexOf(c, i + 1);
            out += mask.mid(i + 1, end < 0 ? -1 : end - i - 1);
            i = end < 0 ? mask.size() : end + 1;
            continue;
        }
        const int n = dateMaskRunLength(mask, i);
        if (l == QLatin1Char('y')) {
            // One or two letters give the year's last two digits, three or more the full year:
            // 2024 is "24" or "2024".
            out += n <= 2 ? pad(date.year() % 100, 2) : pad(date.year(), 4);
        } else if (l == QLatin1Char('m')) {
            // Only short runs can be minutes; "mmm" and longer are month names even right after
            // the hour.
            if (lastWasHour && n <= 2) {
                out += n == 1 ? QString::number(time.minute()) : pad(time.minute(), 2);
            } else if (n >= 4) {
                out += QString::fromUtf8(monthNames[date.month() - 1]);
            } else if (n == 3) {
                // Cut after decoding, so three characters are kept, not three bytes.
                out += QString::fromUtf8(monthNames[date.month() - 1]).left(3);
            } else {
                out += n == 1 ? QString::number(date.month()) : pad(date.month(), 2);
            }
        } else if (l == QLatin1Char('d')) {
            if (n >= 4)
                out += QString::fromUtf8(dayNames[date.dayOfWeek() - 1]);
            else if (n == 3)
                out += QString::fromUtf8(dayNames[date.dayOfWeek() - 1]).left(3);
            else
                out += n == 1 ? QString::number(date.day()) : pad(date.day(), 2);
        } else if (l == QLatin1Char('h')) {
            out += n == 1 ? QString::number(time.hour()) : pad(time.hour(), 2);
        } else if (l == QLatin1Char('n')) {
            out += n == 1 ? QString::number(time.minute()) : pad(time.minute(), 2);
        } else if (l == QLatin1Char('s')) {
            out += n == 1 ? QString::number(time.second()) : pad(time.second(), 2);
        } else if (l == QLatin1Char('z')) {
            // Below three letters the milliseconds are not padded: 7 is "007" with "zzz" but "7"
            // with "z".
            out += n >= 3 ? pad(time.msec(), 3) : QString::number(time.msec());
        } else {
            out += mask.mid(i, n);
        }
        // Blanks and colons keep the hour in mind, so "hh:mm" gives minutes. Any other run resets
        // it: in "hh:nn dd/mm" the last field is the month.
        if (l != QLatin1Char(' ') && l != QLatin1Char(':'))
            lastWasHour = l == QLatin1Char('h');
        i += n;
    }
    return out;
}

QString dateTimeToText(const QDateTime &value, const FormatSettings &settings)
{
    QString text = formatDateTime(settings.shortDateFormat, value);
    // Midnight is taken as having no time. Milliseconds count in the comparison, so 5 ms past
    // midnight still shows " 00:00:00".
    if (value.time() != QTime(0, 0))
        text += QLatin1Char(' ') + formatDateTime(settings.longTimeFormat, value);
    return text;
}

QDateTime textToDateTime(const QString &text, const FormatSettings &)
{
    // Repeated blanks between date and time are allowed.
    const QStringList parts = text.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.isEmpty() || parts.size() > 2)
        return QDateTime();
    const QStringList d = parts.at(0).split(QLatin1Char('/'));
    if (d.size() != 3)
        return QDateTime();
    bool okD, okM, okY;
    const int day = d.at(0).toInt(&okD);
    const int month = d.at(1).toInt(&okM);
    int year = d.at(2).toInt(&okY);
    if (!okD || !okM || !okY)
        return QDateTime();
    // The typed length decides, not the value: "49" becomes 2049 and "50" becomes 1950, while
    // "0049" stays year 49.
    if (d.at(2).size() <= 2)
        year += year < 50 ? 2000 : 1900;
    // QDate refuses impossible days such as 31/02, so the ranges need no checks of their own.
    const QDate date(year, month, day);
    if (!date.isValid())
        return QDateTime();
    QTime time(0, 0);
    if (parts.size() == 2) {
        const QStringList t = parts.at(1).split(QLatin1Char(':'));
        if (t.size() < 2 || t.size() > 3)
            return QDateTime();
        // okS starts true because seconds may be left out.
        bool okH, okN, okS = true;
        const int h = t.at(0).toInt(&okH);
        const int n = t.at(1).toInt(&okN);
        const int s = t.size() == 3 ? t.at(2).toInt(&okS) : 0;
        time = QTime(h, n, s);
        if (!okH || !okN || !okS || !time.isValid())
            return QDateTime();
    }
    return QDateTime(date, time);
}
