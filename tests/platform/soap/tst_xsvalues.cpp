/*
 * Checks that decimals and date-times read from text are written back digit for digit, and that
 * malformed text is refused. Table-driven tests pair an input with its expected output. The other
 * tests build values from scaled integers, Decimal or QDateTime and compare the text or the number
 * that comes back. Both the Qt default locale and the C locale are switched around the tests, so
 * parsing or formatting that followed the locale would show up as a wrong separator.
 */
#include "platform/soap/XsDateTime.h"
#include "platform/soap/XsDecimal.h"
#include "platform/core/Errors.h"

#include <QLocale>
#include <QTest>

#include <clocale>

using namespace soap;

class TestXsValues : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this before each test function and each data row, and cleanup() after it, so
    // the locale is saved and restored once per row.
    void init();
    void cleanup();

    void decimalText_data();
    void decimalText();
    void decimalFromUnits_data();
    void decimalFromUnits();
    void decimalEquality();
    void decimalValue();
    void dateTimeText_data();
    void dateTimeText();
    void dateTimeFromQt();

private:
    // Both are process-wide settings, held here from init() until cleanup() puts them back.
    QLocale m_savedLocale;
    std::string m_savedC;
};

// Every case runs under the Brazilian locale, where a comma is the decimal separator.
void TestXsValues::init()
{
    m_savedLocale = QLocale();
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // A null locale only queries the current setting. The returned text may be overwritten by the
    // next setlocale call, so it is copied into a string before the change below.
    const char *c = std::setlocale(LC_ALL, nullptr);
    m_savedC = c ? c : "C";
    std::setlocale(LC_ALL, "pt_BR.UTF-8");
}

void TestXsValues::cleanup()
{
    std::setlocale(LC_ALL, m_savedC.c_str());
    QLocale::setDefault(m_savedLocale);
}

void TestXsValues::decimalText_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out"); // empty: rejected

    QTest::newRow("digits kept") << "1.50" << "1.50";
    // Forty digits are more than a double or a qint64 can hold, so the text has to survive without
    // passing through either.
    QTest::newRow("many digits") << "123456789012345678901234567890.0123456789" << "123456789012345678901234567890.0123456789";
    QTest::newRow("negative") << "-0.001" << "-0.001";
    QTest::newRow("plus sign dropped") << "+7" << "7";
    QTest::newRow("leading zeros kept") << "007.5" << "007.5";
    QTest::newRow("no integer part") << ".5" << ".5";
    // Digits may be missing on one side of the point but not on both: "7." and ".5" are accepted,
    // "." is refused.
    QTest::newRow("no fraction digits") << "7." << "7.";
    QTest::newRow("surrounding blanks") << " \n 12.3\t" << "12.3";
    // The comma is the separator of the active locale and is still refused.
    QTest::newRow("comma") << "1,5" << "";
    QTest::newRow("exponent") << "1e5" << "";
    QTest::newRow("two points") << "1.2.3" << "";
    QTest::newRow("sign only") << "-" << "";
    QTest::newRow("point only") << "." << "";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("inner blank") << "1 000" << "";
}

void TestXsValues::decimalText()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    const std::optional<XsDecimal> d = XsDecimal::fromString(in);
    // An empty expected text means that parsing must fail. A rejected input has no value, so the
    // text is compared only when there is one.
    QCOMPARE(d.has_value(), !out.isEmpty());
    if (d)
        QCOMPARE(d->toString(), out);
}

void TestXsValues::decimalFromUnits_data()
{
    QTest::addColumn<qint64>("units");
    QTest::addColumn<int>("scale");
    QTest::addColumn<QString>("text");
    QTest::newRow("money") << Q_INT64_C(123456) << 2 << "1234.56";
    // Zeros are filled in up to the scale: 5 units at scale 3 give 0.005.
    QTest::newRow("below one") << Q_INT64_C(5) << 3 << "0.005";
    QTest::newRow("negative below one") << Q_INT64_C(-5) << 2 << "-0.05";
    QTest::newRow("integer") << Q_INT64_C(42) << 0 << "42";
    // The positive counterpart of this number does not fit in qint64, so the sign cannot be split
    // off by plain negation in that type.
    QTest::newRow("smallest qint64") << std::numeric_limits<qint64>::min() << 4 << "-922337203685477.5808";
}

void TestXsValues::decimalFromUnits()
{
    QFETCH(qint64, units);
    QFETCH(int, scale);
    QFETCH(QString, text);
    QCOMPARE(XsDecimal(units, scale).toString(), text);
}

void TestXsValues::decimalEquality()
{
    // Equality goes by value, not by text: leading and trailing zeros do not count, and minus zero
    // equals a default-constructed zero.
    QVERIFY(*XsDecimal::fromString(u"1.50") == *XsDecimal::fromString(u"01.5"));
    QVERIFY(*XsDecimal::fromString(u"-0.00") == XsDecimal());
    QVERIFY(!(*XsDecimal::fromString(u"1.5") == *XsDecimal::fromString(u"-1.5")));
    QCOMPARE(XsDecimal::fromString(u"1234.5")->toDouble(), 1234.5);
}

void TestXsValues::decimalValue()
{
    // The number computes exactly while the text goes back as it came.
    const XsDecimal read = *XsDecimal::fromString(u"007.50");
    QCOMPARE(read.value(), *Decimal::fromString(u"7.5"));
    // Two decimals come through the product, 7.50 * 3 = 22.50, so value() keeps the scale of the
    // text and drops only the leading zeros.
    QCOMPARE((read.value() * Decimal(3)).toString(), QStringLiteral("22.50"));
    QCOMPARE(read.toString(), QStringLiteral("007.50"));
    QCOMPARE(XsDecimal(*Decimal::fromString(u"-0.10")).toString(), QStringLiteral("-0.10"));
    // The same text parses in decimalText(). Only turning it into a number fails, with an
    // exception instead of a rounded result.
    QVERIFY_THROWS_EXCEPTION(Error, XsDecimal::fromString(u"123456789012345678901234567890.0123456789")->value());
}

void TestXsValues::dateTimeText_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out"); // empty: rejected
    // Rows that expect a rejection still need a zone to fill the column, but it is not compared.
    QTest::addColumn<int>("zone");

    const int none = int(XsDateTime::Zone::None), utc = int(XsDateTime::Zone::Utc),
              offset = int(XsDateTime::Zone::Offset);
    QTest::newRow("no zone") << "2024-03-15T10:20:30" << "2024-03-15T10:20:30" << none;
    QTest::newRow("utc") << "2024-03-15T10:20:30Z" << "2024-03-15T10:20:30Z" << utc;
    // The offset names the same instant as Z, yet both the text and the zone kind must stay
    // distinct.
    QTest::newRow("zero offset is not utc") << "2024-03-15T10:20:30+00:00" << "2024-03-15T10:20:30+00:00" << offset;
    QTest::newRow("brasilia") << "2024-03-15T10:20:30-03:00" << "2024-03-15T10:20:30-03:00" << offset;
    QTest::newRow("seven digits") << "2024-03-15T10:20:30.1234567" << "2024-03-15T10:20:30.1234567" << none;
    QTest::newRow("trailing zeros kept") << "2024-03-15T10:20:30.1200000Z" << "2024-03-15T10:20:30.1200000Z" << utc;
    QTest::newRow("one digit") << "2024-03-15T10:20:30.5-03:00" << "2024-03-15T10:20:30.5-03:00" << offset;
    // Digits after the seventh are cut, not rounded: .123456789 becomes .1234567, where rounding
    // would give .1234568.
    QTest::newRow("beyond 100 ns") << "2024-03-15T10:20:30.123456789" << "2024-03-15T10:20:30.1234567" << none;
    QTest::newRow("leap day") << "2024-02-29T00:00:00" << "2024-02-29T00:00:00" << none;
    QTest::newRow("blanks around") << " 2024-02-29T00:00:00 " << "2024-02-29T00:00:00" << none;
    QTest::newRow("first day") << "0001-01-01T00:00:00" << "0001-01-01T00:00:00" << none;
    QTest::newRow("no leap day") << "2023-02-29T00:00:00" << "" << none;
    QTest::newRow("month 13") << "2024-13-01T00:00:00" << "" << none;
    QTest::newRow("hour 24") << "2024-01-01T24:00:00" << "" << none;
    QTest::newRow("offset beyond 14 h") << "2024-01-01T00:00:00+15:00" << "" << none;
    QTest::newRow("date only") << "2024-01-01" << "" << none;
    QTest::newRow("empty fraction") << "2024-01-01T00:00:00." << "" << none;
    QTest::newRow("year zero") << "0000-01-01T00:00:00" << "" << none;
    QTest::newRow("local format") << "15/03/2024 10:20:30" << "" << none;
}

void TestXsValues::dateTimeText()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    QFETCH(int, zone);
    const std::optional<XsDateTime> d = XsDateTime::fromString(in);
    QCOMPARE(d.has_value(), !out.isEmpty());
    if (!d)
        return;
    QCOMPARE(d->toString(), out);
    QCOMPARE(int(d->zone()), zone);
    // The written text must parse back to an equal value, which also covers the rows whose text
    // was trimmed or cut.
    QCOMPARE(*XsDateTime::fromString(d->toString()), *d);
}

void TestXsValues::dateTimeFromQt()
{
    const QDateTime utc(QDate(2024, 1, 2), QTime(3, 4, 5, 600), Qt::UTC);
    // A fraction taken from Qt is written without trailing zeros, 600 ms as .6, whereas a fraction
    // read from text keeps them.
    QCOMPARE(XsDateTime::fromDateTime(utc).toString(), QStringLiteral("2024-01-02T03:04:05.6Z"));
    QCOMPARE(XsDateTime::fromDateTime(utc).toDateTime(), utc);

    const QDateTime brasilia(QDate(2024, 1, 2), QTime(3, 4, 5), Qt::OffsetFromUTC, -3 * 3600);
    QCOMPARE(XsDateTime::fromDateTime(brasilia).toString(), QStringLiteral("2024-01-02T03:04:05-03:00"));
    QCOMPARE(XsDateTime::fromDateTime(brasilia).toDateTime(), brasilia);

    // The last argument counts 100 ns steps: 1234500 of them are 0.12345 s. With no zone given,
    // the text carries none and the conversion to Qt yields local time.
    const XsDateTime ticks(QDate(2024, 1, 2), 3, 4, 5, 1234500);
    QCOMPARE(ticks.toString(), QStringLiteral("2024-01-02T03:04:05.12345"));
    QCOMPARE(ticks.toDateTime().timeSpec(), Qt::LocalTime);
    QCOMPARE(XsDateTime().toString(), QStringLiteral("0001-01-01T00:00:00"));
}

QTEST_GUILESS_MAIN(TestXsValues)
#include "tst_xsvalues.moc"
