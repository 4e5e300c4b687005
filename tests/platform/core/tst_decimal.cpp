// The exact decimal: reading, rounding and truncation, arithmetic, division,
// comparison and the refusal of results that do not fit.

#include "platform/core/Decimal.h"
#include "platform/core/Errors.h"

#include <QTest>

#include <cmath>
#include <limits>

namespace {

// Stops the whole run through qFatal when the text does not parse, so a mistyped figure in a data
// row cannot pass as a failed or skipped comparison. Rows that expect a refusal must therefore
// call fromString or fromVariant themselves, not this helper.
Decimal dec(const QString &text)
{
    const std::optional<Decimal> d = Decimal::fromString(text);
    if (!d)
        qFatal("not a decimal: %s", qPrintable(text));
    return *d;
}

// Builds the runs of digits that sit right at the 38-digit limit, where a literal would be hard to
// count by eye.
QString repeated(QChar c, int count)
{
    return QString(count, c);
}

} // namespace

// Qt Test pairs each slot with the slot of the same name plus _data and runs it once per row, so
// the two must be renamed together. conversions() has no such partner and runs once. Expected
// results are mostly compared as text because the text shows the scale, which numeric equality
// ignores.
class TestDecimal : public QObject
{
    Q_OBJECT
private slots:
    void parsing_data();
    void parsing();
    void roundingAndTruncation_data();
    void roundingAndTruncation();
    void doublesGoThroughTheirShortestText_data();
    void doublesGoThroughTheirShortestText();
    void fromVariant_data();
    void fromVariant();
    void arithmeticIsExact_data();
    void arithmeticIsExact();
    void division_data();
    void division();
    void comparisonIsNumeric_data();
    void comparisonIsNumeric();
    void overflowIsRefused_data();
    void overflowIsRefused();
    void conversions();
};

// The held text fixes the normal form: the scale is kept as written, a plus sign and surplus
// leading zeros go, a missing integer part becomes 0, and a zero loses its minus sign.
void TestDecimal::parsing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("held"); // empty: refused

    QTest::newRow("scale kept") << "1.50" << "1.50";
    QTest::newRow("negative below one") << "-0.05" << "-0.05";
    QTest::newRow("plus sign") << "+7" << "7";
    QTest::newRow("no integer part") << ".5" << "0.5";
    QTest::newRow("no fraction digits") << "7." << "7";
    QTest::newRow("leading zeros") << "007.5" << "7.5";
    QTest::newRow("negative zero") << "-0.00" << "0.00";
    QTest::newRow("38 digits") << repeated(u'9', 38) << repeated(u'9', 38);
    QTest::newRow("38 fraction digits") << "0." + repeated(u'1', 38) << "0." + repeated(u'1', 38);
    // The 46 fraction digits exceed the limit of 38, but the surplus is all zeros, so cutting to
    // 38 loses nothing. The row with 39 fraction digits ends in a 1 and has to be refused instead.
    QTest::newRow("zeros beyond the scale limit dropped")
        << "0.5" + repeated(u'0', 45) << "0.5" + repeated(u'0', 37);
    // The text is written in 64 bits up to 2^64 - 1 and in 128 bits above.
    QTest::newRow("2^64 - 1") << "18446744073709551615" << "18446744073709551615";
    QTest::newRow("2^64") << "18446744073709551616" << "18446744073709551616";
    // The digits without the point are exactly 2^64 - 1, so the last value of the 64-bit path is
    // also tried with a sign and a point to insert.
    QTest::newRow("2^64 - 1 negative, scaled") << "-1844674407370.9551615" << "-1844674407370.9551615";
    QTest::newRow("2^64 negative, scaled") << "-0.18446744073709551616" << "-0.18446744073709551616";
    QTest::newRow("zero with scale") << "0.000" << "0.000";
    // Held as the single unit 1 at scale 38, so 37 zeros have to be written between the point and
    // the digit.
    QTest::newRow("one unit at scale 38 below 2^64") << "0." + repeated(u'0', 37) + "1" << "0." + repeated(u'0', 37) + "1";
    QTest::newRow("39 digits") << repeated(u'9', 39) << "";
    QTest::newRow("39 fraction digits") << "0." + repeated(u'0', 38) + "1" << "";
    QTest::newRow("comma") << "1,5" << "";
    QTest::newRow("exponent") << "1e5" << "";
    QTest::newRow("two points") << "1.2.3" << "";
    QTest::newRow("blank") << " 1" << "";
    QTest::newRow("sign only") << "-" << "";
    QTest::newRow("point only") << "." << "";
    QTest::newRow("empty") << "" << "";
}

void TestDecimal::parsing()
{
    QFETCH(QString, text);
    QFETCH(QString, held);
    const std::optional<Decimal> d = Decimal::fromString(text);
    QCOMPARE(d.has_value(), !held.isEmpty());
    // A refused row has no value to read, so the text is compared only when there is one.
    if (d)
        QCOMPARE(d->toString(), held);
}

// Each row gives one value and the three results of cutting it to the same number of places.
// Places at or beyond the scale leave the value as it is, without padding: 1.13 at 4 stays 1.13,
// not 1.1300.
void TestDecimal::roundingAndTruncation_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("places");
    QTest::addColumn<QString>("truncated");
    QTest::addColumn<QString>("halfAway");
    QTest::addColumn<QString>("halfEven");

    QTest::newRow("12.3456 at 2") << "12.3456" << 2 << "12.34" << "12.35" << "12.35";
    QTest::newRow("12.3456 at 4 stays") << "12.3456" << 4 << "12.3456" << "12.3456" << "12.3456";
    QTest::newRow("1.13 at 2 stays") << "1.13" << 2 << "1.13" << "1.13" << "1.13";
    QTest::newRow("1.13 at 4 stays") << "1.13" << 4 << "1.13" << "1.13" << "1.13";
    // An exact tie: 0.125 lies midway between 0.12 and 0.13, and half-even keeps the even 2. With
    // 0.375 the digit before the tie is an odd 7, so both modes give 0.38.
    QTest::newRow("0.125 at 2") << "0.125" << 2 << "0.12" << "0.13" << "0.12";
    QTest::newRow("0.125 at 4 stays") << "0.125" << 4 << "0.125" << "0.125" << "0.125";
    QTest::newRow("0.375 at 2") << "0.375" << 2 << "0.37" << "0.38" << "0.38";
    QTest::newRow("0.375 at 4 stays") << "0.375" << 4 << "0.375" << "0.375" << "0.375";
    QTest::newRow("-12.3456 at 2") << "-12.3456" << 2 << "-12.34" << "-12.35" << "-12.35";
    QTest::newRow("-0.125 at 2") << "-0.125" << 2 << "-0.12" << "-0.13" << "-0.12";
    QTest::newRow("-0.375 at 2") << "-0.375" << 2 << "-0.37" << "-0.38" << "-0.38";
    QTest::newRow("half at 4, odd below") << "1.23455" << 4 << "1.2345" << "1.2346" << "1.2346";
    QTest::newRow("half at 4, even below") << "1.23465" << 4 << "1.2346" << "1.2347" << "1.2346";
    QTest::newRow("negative half at 4") << "-1.23465" << 4 << "-1.2346" << "-1.2347" << "-1.2346";
    // The dropped digits are 51, just over half, so half-even goes up as well. Looking only at the
    // first dropped digit would take this for a tie and keep the even 0.1234.
    QTest::newRow("above half at 4") << "0.123451" << 4 << "0.1234" << "0.1235" << "0.1235";
    // Rounding has to happen in one step. Going through 2.675 first would create a tie and end at
    // 2.68.
    QTest::newRow("below half at 2") << "2.6749999" << 2 << "2.67" << "2.67" << "2.67";
    QTest::newRow("carry into the integer") << "9.995" << 2 << "9.99" << "10.00" << "10.00";
    QTest::newRow("tiny rounds to zero") << "0.00004" << 4 << "0.0000" << "0.0000" << "0.0000";
    // A negative value cut to nothing must print as 0.0000, without a minus sign, while rounding
    // away from zero still reaches -0.0001.
    QTest::newRow("tiny half") << "-0.00005" << 4 << "0.0000" << "-0.0001" << "0.0000";
    QTest::newRow("to whole, even") << "2.5" << 0 << "2" << "3" << "2";
    QTest::newRow("to whole, odd") << "-3.5" << 0 << "-3" << "-4" << "-4";
}

void TestDecimal::roundingAndTruncation()
{
    QFETCH(QString, value);
    QFETCH(int, places);
    QFETCH(QString, truncated);
    QFETCH(QString, halfAway);
    QFETCH(QString, halfEven);
    const Decimal d = dec(value);
    QCOMPARE(d.truncated(places).toString(), truncated);
    // Without a mode argument rounded() must behave as HalfAwayFromZero, so this line and the next
    // share one expected text.
    QCOMPARE(d.rounded(places).toString(), halfAway);
    QCOMPARE(d.rounded(places, Decimal::Rounding::HalfAwayFromZero).toString(), halfAway);
    QCOMPARE(d.rounded(places, Decimal::Rounding::HalfEven).toString(), halfEven);
}

void TestDecimal::doublesGoThroughTheirShortestText_data()
{
    // The doubles nearest these figures lie below them (1.13 is
    // 1.12999999999999989...), so arithmetic on the binary value truncates
    // or rounds them a step down.
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("held");
    QTest::addColumn<QString>("truncatedAt2");
    QTest::addColumn<QString>("roundedAt2");

    QTest::newRow("1.13") << 1.13 << "1.13" << "1.13" << "1.13";
    QTest::newRow("1.005") << 1.005 << "1.005" << "1.00" << "1.01";
    QTest::newRow("2.675") << 2.675 << "2.675" << "2.67" << "2.68";
    QTest::newRow("-8.345") << -8.345 << "-8.345" << "-8.34" << "-8.35";
    QTest::newRow("12.3456") << 12.3456 << "12.3456" << "12.34" << "12.35";
    QTest::newRow("whole") << 100.0 << "100" << "100" << "100";
    // The result must be in plain digits: fromString refuses exponent notation, so the short form
    // 1e-07 could not simply be handed to it.
    QTest::newRow("small") << 1e-7 << "0.0000001" << "0.00" << "0.00";
    // The binary sum is a different double from 0.3, and its 17 significant digits are kept. The
    // noise goes only when the value is cut to two places.
    QTest::newRow("0.1 + 0.2 in binary") << 0.1 + 0.2 << "0.30000000000000004" << "0.30" << "0.30";
}

void TestDecimal::doublesGoThroughTheirShortestText()
{
    QFETCH(double, value);
    QFETCH(QString, held);
    QFETCH(QString, truncatedAt2);
    QFETCH(QString, roundedAt2);
    const Decimal d = Decimal::fromVariant(value);
    QCOMPARE(d.toString(), held);
    QCOMPARE(d.truncated(2).toString(), truncatedAt2);
    QCOMPARE(d.rounded(2).toString(), roundedAt2);
    // QCOMPARE accepts a small relative difference between doubles, so the strict check of the
    // digits is the text comparison above.
    QCOMPARE(d.toDouble(), value);
}

void TestDecimal::fromVariant_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("held"); // empty: throws

    QTest::newRow("null") << QVariant() << "0";
    QTest::newRow("typed null") << QVariant(QMetaType::fromType<double>()) << "0";
    QTest::newRow("empty text is null") << QVariant(QString(QLatin1String(""))) << "0";
    QTest::newRow("text") << QVariant(QStringLiteral("-1234.50")) << "-1234.50";
    QTest::newRow("int") << QVariant(42) << "42";
    // The magnitude, 9223372036854775808, is one more than the largest qint64, so negating inside
    // qint64 would overflow.
    QTest::newRow("longlong") << QVariant(std::numeric_limits<qint64>::min()) << "-9223372036854775808";
    // Has to be read as unsigned; going through qint64 would turn it into -1.
    QTest::newRow("ulonglong") << QVariant(std::numeric_limits<quint64>::max()) << "18446744073709551615";
    QTest::newRow("double") << QVariant(0.1) << "0.1";
    QTest::newRow("localised text") << QVariant(QStringLiteral("1.234,5")) << "";
    QTest::newRow("not a number") << QVariant(QStringLiteral("abc")) << "";
    QTest::newRow("NaN") << QVariant(std::nan("")) << "";
    QTest::newRow("infinity") << QVariant(std::numeric_limits<double>::infinity()) << "";
    // 1e40 is finite but needs 41 digits before the point, more than the 38 a Decimal holds.
    QTest::newRow("double beyond the digits") << QVariant(1e40) << "";
    QTest::newRow("date") << QVariant(QDate(2024, 1, 1)) << "";
}

void TestDecimal::fromVariant()
{
    QFETCH(QVariant, value);
    QFETCH(QString, held);
    // Returns before the comparison below, where the same call would throw out of the test
    // function.
    if (held.isEmpty()) {
        QVERIFY_THROWS_EXCEPTION(Error, Decimal::fromVariant(value));
        return;
    }
    QCOMPARE(Decimal::fromVariant(value).toString(), held);
}

// A sum or difference takes the larger of the two scales, and a product adds them: 12.3456 times
// 1.13 has 4 + 2 = 6 fraction digits.
void TestDecimal::arithmeticIsExact_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("sum");
    QTest::addColumn<QString>("difference");
    QTest::addColumn<QString>("product");

    QTest::newRow("tenths") << "0.1" << "0.2" << "0.3" << "-0.1" << "0.02";
    QTest::newRow("scales differ") << "1.5" << "0.25" << "1.75" << "1.25" << "0.375";
    QTest::newRow("price times weight") << "12.3456" << "1.13" << "13.4756" << "11.2156" << "13.950528";
    QTest::newRow("negative") << "-10" << "0.01" << "-9.99" << "-10.01" << "-0.10";
    QTest::newRow("cancels out") << "12.34" << "-12.34" << "0.00" << "24.68" << "-152.2756";
    // The scales add up to 40, past the limit of 38, yet the product is exactly 0.25, so trailing
    // zeros are dropped rather than the result refused. Where the scale fits they stay, as in
    // -0.10 above.
    QTest::newRow("long fractions the database divided")
        << "0.50000000000000000000" << "0.50000000000000000000" << "1.00000000000000000000"
        << "0.00000000000000000000" << "0.25";
    // The sum no longer fits a qint64, and the product has exactly 38 digits, the most that is
    // allowed.
    QTest::newRow("large") << "9223372036854775807" << "9223372036854775807" << "18446744073709551614" << "0"
                           << "85070591730234615847396907784232501249";
}

void TestDecimal::arithmeticIsExact()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QString, sum);
    QFETCH(QString, difference);
    QFETCH(QString, product);
    const Decimal x = dec(a), y = dec(b);
    QCOMPARE((x + y).toString(), sum);
    QCOMPARE((x - y).toString(), difference);
    QCOMPARE((x * y).toString(), product);
    QCOMPARE((y * x).toString(), product);
    // Compares Decimals, not text, so this checks the numeric value and not the scale.
    QCOMPARE(-(x - y), y - x);
    Decimal z = x;
    z += y;
    QCOMPARE(z, x + y);
}

// The quotient is rounded once, at the requested places, and is written with that many fraction
// digits in these rows, even when it is zero.
void TestDecimal::division_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("places");
    QTest::addColumn<QString>("halfAway");
    QTest::addColumn<QString>("halfEven");

    QTest::newRow("thirds") << "10" << "3" << 2 << "3.33" << "3.33";
    QTest::newRow("two thirds") << "2" << "3" << 4 << "0.6667" << "0.6667";
    QTest::newRow("exact half") << "1" << "8" << 2 << "0.13" << "0.12";
    QTest::newRow("negative half") << "-1" << "8" << 2 << "-0.13" << "-0.12";
    QTest::newRow("both negative") << "-0.375" << "-1" << 2 << "0.38" << "0.38";
    QTest::newRow("by a fraction") << "100" << "0.03" << 2 << "3333.33" << "3333.33";
    QTest::newRow("fraction by a fraction") << "12.3456" << "1.13" << 4 << "10.9253" << "10.9253";
    QTest::newRow("average price") << "1234.56" << "17.5" << 4 << "70.5463" << "70.5463";
    QTest::newRow("quotient below the places") << "0.001" << "1000" << 2 << "0.00" << "0.00";
    QTest::newRow("half of the last place") << "5" << "1000" << 2 << "0.01" << "0.00";
    QTest::newRow("by a half") << "1" << "0.5" << 0 << "2" << "2";
    QTest::newRow("long digits") << "1" << "7" << 38 << "0.14285714285714285714285714285714285714"
                                 << "0.14285714285714285714285714285714285714";
    QTest::newRow("huge divisor") << "1" << repeated(u'9', 38) << 2 << "0.00" << "0.00";
    // Both operands have the same 38 digits, and the quotient is 10^-38. Lining up the scales by
    // multiplying the divisor by 10^38 would need about 76 digits, far beyond 128 bits.
    QTest::newRow("tiny by huge") << "0." + repeated(u'9', 38) << repeated(u'9', 38) << 0 << "0" << "0";
}

void TestDecimal::division()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, places);
    QFETCH(QString, halfAway);
    QFETCH(QString, halfEven);
    QCOMPARE(dec(a).divided(dec(b), places).toString(), halfAway);
    QCOMPARE(dec(a).divided(dec(b), places, Decimal::Rounding::HalfEven).toString(), halfEven);
    // A zero divisor must throw whatever its scale, so both 0 and 0.00 are tried.
    QVERIFY_THROWS_EXCEPTION(Error, dec(a).divided(Decimal(), places));
    QVERIFY_THROWS_EXCEPTION(Error, dec(a).divided(dec(QStringLiteral("0.00")), places));
}

void TestDecimal::comparisonIsNumeric_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("order"); // -1, 0, 1

    QTest::newRow("scale ignored") << "1.50" << "1.5" << 0;
    QTest::newRow("zeros") << "-0.00" << "0" << 0;
    // Without aligning the scales, 105 would be compared with 15 and the order would come out
    // reversed.
    QTest::newRow("fraction decides") << "1.05" << "1.5" << -1;
    QTest::newRow("negatives") << "-1.5" << "-1.05" << -1;
    QTest::newRow("sign decides") << "-100" << "0.001" << -1;
    QTest::newRow("last digit") << "12.3456" << "12.3455" << 1;
    // The digits are identical and only the scales differ, by 38. Bringing both to scale 38 would
    // need about 76 digits, so the comparison has to decide without overflowing.
    QTest::newRow("scales far apart") << repeated(u'9', 38) << "0." + repeated(u'9', 38) << 1;
    QTest::newRow("scales far apart, negative") << "-" + repeated(u'9', 38) << "-0." + repeated(u'9', 38) << -1;
}

void TestDecimal::comparisonIsNumeric()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, order);
    const Decimal x = dec(a), y = dec(b);
    QCOMPARE(x == y, order == 0);
    QCOMPARE(x < y, order < 0);
    QCOMPARE(x > y, order > 0);
    // Swapping the operands must mirror the result, which also shows that equal values are not
    // less in either direction.
    QCOMPARE(y < x, order > 0);
}

// The number selects a case in overflowIsRefused(). The switch there has no default, so a new row
// needs its own case or it passes without checking anything.
void TestDecimal::overflowIsRefused_data()
{
    QTest::addColumn<int>("operation");

    QTest::newRow("sum past 38 digits") << 0;
    QTest::newRow("product past 38 digits") << 1;
    QTest::newRow("product past 38 fraction digits") << 2;
    QTest::newRow("quotient past 38 digits") << 3;
    QTest::newRow("scale out of range") << 4;
    QTest::newRow("places out of range") << 5;
}

void TestDecimal::overflowIsRefused()
{
    QFETCH(int, operation);
    const Decimal nines = dec(repeated(u'9', 38));
    // This is 10^-20; its square, 10^-40, has a nonzero digit at the fortieth place, so no
    // trailing zeros can be dropped to make it fit.
    const Decimal tiny = dec("0." + repeated(u'0', 19) + "1");
    switch (operation) {
    // 10^38 would still fit in 128 bits, but it has 39 digits: the limit counts decimal digits,
    // not bits.
    case 0: QVERIFY_THROWS_EXCEPTION(Error, nines + Decimal(1)); break;
    case 1: QVERIFY_THROWS_EXCEPTION(Error, dec("1" + repeated(u'0', 20)) * dec("1" + repeated(u'0', 18))); break;
    case 2: QVERIFY_THROWS_EXCEPTION(Error, tiny * tiny); break;
    // Dividing by 0.5 doubles the 38 nines, which gives 39 digits.
    case 3: QVERIFY_THROWS_EXCEPTION(Error, nines.divided(dec(QStringLiteral("0.5")), 0)); break;
    case 4: QVERIFY_THROWS_EXCEPTION(Error, Decimal(1, 39)); break;
    // Negative places are refused, not read as rounding to tens or hundreds.
    case 5: QVERIFY_THROWS_EXCEPTION(Error, nines.rounded(-1)); break;
    }
}

void TestDecimal::conversions()
{
    const Decimal d = dec(QStringLiteral("-1234.50"));
    QCOMPARE(d.scale(), 2);
    QCOMPARE(d.sign(), -1);
    QVERIFY(d.isNegative());
    QCOMPARE(d.abs().toString(), QStringLiteral("1234.50"));
    // The constructor takes the digits as a whole number and then the scale: 12345 at scale 2 is
    // 123.45.
    QCOMPARE(Decimal(12345, 2).toString(), QStringLiteral("123.45"));
    QCOMPARE(Decimal(std::numeric_limits<qint64>::min(), 4).toString(), QStringLiteral("-922337203685477.5808"));
    QCOMPARE(Decimal(-5, 3).toString(), QStringLiteral("-0.005"));
    QCOMPARE(d.toDouble(), -1234.5);
    QCOMPARE(dec(QStringLiteral("0.1")).toDouble(), 0.1);
    QCOMPARE(dec("0." + repeated(u'3', 38)).toDouble(), 1.0 / 3.0);
    // The variant carries text, so the scale with its trailing zero survives, and the next line
    // reads it back through fromVariant.
    QCOMPARE(d.toVariant(), QVariant(QStringLiteral("-1234.50")));
    QCOMPARE(Decimal::fromVariant(d.toVariant()), d);
    QVERIFY(Decimal().isZero());
    QCOMPARE(Decimal().sign(), 0);
}

// The tests need no GUI, so this main creates only a core application. The moc include after it is
// needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestDecimal)
#include "tst_decimal.moc"
