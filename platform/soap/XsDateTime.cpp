/*
 * Turns XML Schema dateTime text into separate fields and back, and converts those fields to and
 * from QDateTime. The fraction is held as a count of 100 ns ticks plus the number of digits to
 * write, so ".5" and ".500" stay distinct through parsing, comparison and output. The parser fills
 * a default object field by field, while the constructor that takes a time of day works out the
 * digit count itself. Constructors and the destructor keep one process-wide counter in step, which
 * liveCount reads.
 */
#include "XsDateTime.h"

#include <atomic>

namespace soap {

namespace {

std::atomic<qint64> g_live{0};

// Fewest fraction digits that show ticks exactly: 5000000 loses six trailing zeros and gives 1,
// 1234567 gives 7. Zero must return early, since it stays divisible by ten and the loop would
// never end.
int minimalDigits(int ticks)
{
    if (ticks == 0)
        return 0;
    int digits = 7;
    while (ticks % 10 == 0) {
        ticks /= 10;
        --digits;
    }
    return digits;
}

bool isXmlSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

// Reads exactly n digits at pos.
bool digitsAt(QStringView t, qsizetype pos, int n, int *value)
{
    // The length is tested before any character is read, so callers may pass a position near or
    // past the end of a short text.
    if (pos + n > t.size())
        return false;
    int v = 0;
    for (int i = 0; i < n; ++i) {
        const QChar c = t[pos + i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        v = v * 10 + (c.unicode() - '0');
    }
    *value = v;
    return true;
}

} // namespace

XsDateTime::XsDateTime() : m_date(1, 1, 1)
{
    ++g_live;
}

// An offset is kept only for Zone::Offset; otherwise it becomes 0, so that equality, which
// compares the offset in every zone form, is not upset by a stray argument.
XsDateTime::XsDateTime(QDate date, int hour, int minute, int second, int ticks, Zone zone, int offsetMinutes)
    : m_date(date), m_hour(qint8(hour)), m_minute(qint8(minute)), m_second(qint8(second)),
      m_fractionDigits(qint8(minimalDigits(ticks))), m_ticks(ticks), m_zone(zone),
      m_offsetMinutes(qint16(zone == Zone::Offset ? offsetMinutes : 0))
{
    ++g_live;
}

// Declaring this copy constructor also suppresses the implicit move, so returning or storing a
// value either copies through here or is elided, and the live count stays balanced.
XsDateTime::XsDateTime(const XsDateTime &other)
    : m_date(other.m_date), m_hour(other.m_hour), m_minute(other.m_minute), m_second(other.m_second),
      m_fractionDigits(other.m_fractionDigits), m_ticks(other.m_ticks), m_zone(other.m_zone),
      m_offsetMinutes(other.m_offsetMinutes)
{
    ++g_live;
}

XsDateTime &XsDateTime::operator=(const XsDateTime &other) = default;

XsDateTime::~XsDateTime()
{
    --g_live;
}

std::optional<XsDateTime> XsDateTime::fromString(QStringView text)
{
    qsizetype b = 0, e = text.size();
    while (b < e && isXmlSpace(text[b]))
        ++b;
    while (e > b && isXmlSpace(text[e - 1]))
        --e;
    const QStringView t = text.mid(b, e - b);

    int year, month, day, hour, minute, second;
    // The first digitsAt checks its own bounds; the size test must follow before t[4] is indexed.
    // 19 is the length of "2024-05-01T08:00:00", the shortest text accepted.
    if (!digitsAt(t, 0, 4, &year) || t.size() < 19 || t[4] != QLatin1Char('-') || !digitsAt(t, 5, 2, &month)
        || t[7] != QLatin1Char('-') || !digitsAt(t, 8, 2, &day) || t[10] != QLatin1Char('T')
        || !digitsAt(t, 11, 2, &hour) || t[13] != QLatin1Char(':') || !digitsAt(t, 14, 2, &minute)
        || t[16] != QLatin1Char(':') || !digitsAt(t, 17, 2, &second))
        return std::nullopt;
    if (year < 1 || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    // QDate checks the calendar, month lengths and leap years included: 2023-02-29 is refused,
    // 2024-02-29 passes.
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;

    XsDateTime v;
    v.m_date = date;
    v.m_hour = qint8(hour);
    v.m_minute = qint8(minute);
    v.m_second = qint8(second);
    qsizetype pos = 19;
    if (pos < t.size() && t[pos] == QLatin1Char('.')) {
        ++pos;
        int digits = 0, ticks = 0;
        while (pos < t.size() && t[pos] >= QLatin1Char('0') && t[pos] <= QLatin1Char('9')) {
            // Digits after the seventh are consumed but not counted, so the zone is still found
            // behind them and ticks stays below 10000000.
            if (digits < 7) {
                ticks = ticks * 10 + (t[pos].unicode() - '0');
                ++digits;
            }
            ++pos;
        }
        if (digits == 0)
            return std::nullopt;
        v.m_fractionDigits = qint8(digits);
        // Scales to ticks while the digit count keeps the written width: ".050" reads as 50 with 3
        // digits and becomes 500000.
        for (int i = digits; i < 7; ++i)
            ticks *= 10;
        v.m_ticks = ticks;
    }
    if (pos == t.size()) {
        v.m_zone = Zone::None;
    } else if (t[pos] == QLatin1Char('Z') && pos + 1 == t.size()) {
        v.m_zone = Zone::Utc;
    } else if ((t[pos] == QLatin1Char('+') || t[pos] == QLatin1Char('-')) && pos + 6 == t.size()) {
        int oh, om;
        if (!digitsAt(t, pos + 1, 2, &oh) || t[pos + 3] != QLatin1Char(':') || !digitsAt(t, pos + 4, 2, &om))
            return std::nullopt;
        // Offsets reach at most 14:00 either way, so "+14:00" passes and "+14:01" does not.
        if (om > 59 || oh * 60 + om > 14 * 60)
            return std::nullopt;
        v.m_zone = Zone::Offset;
        v.m_offsetMinutes = qint16((t[pos] == QLatin1Char('-') ? -1 : 1) * (oh * 60 + om));
    } else {
        return std::nullopt;
    }
    return v;
}

XsDateTime XsDateTime::fromDateTime(const QDateTime &value)
{
    const QTime time = value.time();
    // One millisecond is 10000 ticks; 250 ms gives 2500000, later written as ".25".
    const int ticks = time.msec() * 10000;
    switch (value.timeSpec()) {
    case Qt::UTC:
        return XsDateTime(value.date(), time.hour(), time.minute(), time.second(), ticks, Zone::Utc);
    default:
        return XsDateTime(value.date(), time.hour(), time.minute(), time.second(), ticks, Zone::Offset,
                          value.offsetFromUtc() / 60);
    }
}

QString XsDateTime::toString() const
{
    // The longest text takes 33 characters: 19 for date and time, 8 for the point and seven
    // digits, 6 for the offset.
    char16_t text[40];
    char16_t *p = text;
    // Fills the field from its last digit backwards, which pads with leading zeros: 7 in two
    // places becomes "07".
    auto digits = [&p](int value, int count) {
        for (int i = count - 1; i >= 0; --i) {
            p[i] = char16_t(u'0' + value % 10);
            value /= 10;
        }
        p += count;
    };
    digits(m_date.year(), 4);
    *p++ = u'-';
    digits(m_date.month(), 2);
    *p++ = u'-';
    digits(m_date.day(), 2);
    *p++ = u'T';
    digits(m_hour, 2);
    *p++ = u':';
    digits(m_minute, 2);
    *p++ = u':';
    digits(m_second, 2);
    if (m_fractionDigits > 0) {
        *p++ = u'.';
        // Undoes the parser's scaling: 500000 ticks with 3 digits is divided four times to 50 and
        // written as "050".
        int fraction = m_ticks;
        for (int i = m_fractionDigits; i < 7; ++i)
            fraction /= 10;
        digits(fraction, m_fractionDigits);
    }
    switch (m_zone) {
    case Zone::None:
        break;
    case Zone::Utc:
        *p++ = u'Z';
        break;
    case Zone::Offset: {
        // The sign is written apart from the magnitude, so -210 gives "-03:30" rather than
        // negative remainders.
        const int m = m_offsetMinutes < 0 ? -m_offsetMinutes : m_offsetMinutes;
        *p++ = m_offsetMinutes < 0 ? u'-' : u'+';
        digits(m / 60, 2);
        *p++ = u':';
        digits(m % 60, 2);
        break;
    }
    }
    return QString(reinterpret_cast<const QChar *>(text), p - text);
}

QDateTime XsDateTime::toDateTime() const
{
    // Integer division cuts off everything below a millisecond: 1234567 ticks become 123 ms.
    const QTime time(m_hour, m_minute, m_second, m_ticks / 10000);
    switch (m_zone) {
    case Zone::None:
        return QDateTime(m_date, time, Qt::LocalTime);
    case Zone::Utc:
        return QDateTime(m_date, time, Qt::UTC);
    case Zone::Offset:
        return QDateTime(m_date, time, Qt::OffsetFromUTC, m_offsetMinutes * 60);
    }
    return QDateTime();
}

bool operator==(const XsDateTime &a, const XsDateTime &b)
{
    // Compares the written form, not the instant: "Z" and "+00:00" differ, and so do ".5" and
    // ".50".
    return a.m_date == b.m_date && a.m_hour == b.m_hour && a.m_minute == b.m_minute && a.m_second == b.m_second
        && a.m_ticks == b.m_ticks && a.m_fractionDigits == b.m_fractionDigits && a.m_zone == b.m_zone
        && a.m_offsetMinutes == b.m_offsetMinutes;
}

qint64 XsDateTime::liveCount()
{
    return g_live.load();
}

} // namespace soap
