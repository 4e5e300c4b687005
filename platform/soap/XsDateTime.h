#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <optional>

namespace soap {

// An XML Schema dateTime as the WCF peers write it: down to 100 ns (seven
// fractional digits) and with one of three zone forms, which stay apart:
// no zone at all ("2024-05-01T08:00:00"), UTC ("...Z") and an explicit offset
// ("...-03:00", "+00:00" included). The text read from a message is written
// back unchanged, fractional digits included.
class XsDateTime
{
public:
    enum class Zone { None, Utc, Offset };

    // 0001-01-01T00:00:00, no zone (the peer's default date).
    XsDateTime();
    // A date and time of day with 100 ns ticks (0..9999999) and zone; the
    // fraction is written with as many digits as it needs (".5", ".1234567").
    XsDateTime(QDate date, int hour, int minute, int second, int ticks = 0, Zone zone = Zone::None,
               int offsetMinutes = 0);
    XsDateTime(const XsDateTime &other);
    XsDateTime &operator=(const XsDateTime &other);
    ~XsDateTime();

    // Parses the XML Schema lexical form, years 0001 to 9999. Digits beyond
    // the seventh fractional one are dropped. Returns nothing on a bad text.
    static std::optional<XsDateTime> fromString(QStringView text);
    // From a QDateTime: UTC gives Zone::Utc, an offset Zone::Offset, local
    // time its current offset; milliseconds become the fraction.
    static XsDateTime fromDateTime(const QDateTime &value);

    QString toString() const;
    // The same instant (no zone: local time), to the millisecond.
    QDateTime toDateTime() const;

    QDate date() const { return m_date; }
    int hour() const { return m_hour; }
    int minute() const { return m_minute; }
    int second() const { return m_second; }
    int ticks() const { return m_ticks; }
    int fractionDigits() const { return m_fractionDigits; }
    Zone zone() const { return m_zone; }
    int offsetMinutes() const { return m_offsetMinutes; }

    // Same text: same fields, same zone form, same number of fraction digits.
    friend bool operator==(const XsDateTime &a, const XsDateTime &b);

    // Date-time values alive in the process (ownership tests).
    static qint64 liveCount();

private:
    QDate m_date;
    qint8 m_hour = 0, m_minute = 0, m_second = 0;
    qint8 m_fractionDigits = 0;
    int m_ticks = 0;
    Zone m_zone = Zone::None;
    qint16 m_offsetMinutes = 0;
};

} // namespace soap
