/*
 * Checks the number and date formatting functions against tables of masks, inputs and expected
 * texts. A method ending in _data declares typed columns and fills rows; Qt Test then calls the
 * method of the same name without that ending once per row, which fetches the columns by name and
 * compares. The expected texts have a comma for decimals and a dot for thousands, except where a
 * FormatSettings with other separators is passed. Two tests have no table: one turns typed text
 * into numbers and dates, the other formats with the same masks repeatedly and from several
 * threads.
 */
#include "platform/core/Decimal.h"
#include "platform/core/Format.h"

#include <QTest>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

// Qt Test finds the tests through the private slots, so a new test has to be declared here, and
// its table must carry the test's exact name plus _data to be paired with it.
class TestFormat : public QObject
{
    Q_OBJECT
private slots:
    void numberMasks_data();
    void numberMasks();
    void decimalMasks_data();
    void decimalMasks();
    void numberValues_data();
    void numberValues();
    void maskSections_data();
    void maskSections();
    void sectionReading_data();
    void sectionReading();
    void dateMasks_data();
    void dateMasks();
    void dateMaskRuns_data();
    void dateMaskRuns();
    void parsing();
    void masksReadOnceStayTrue();
};

void TestFormat::numberMasks_data()
{
    // Columns come before rows, and a row streams its cells in this order. The cell types must
    // match: a whole value is written 3.0, as a plain 3 would be an int in a double column and
    // stop the run.
    QTest::addColumn<QString>("mask");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("money") << "#,##0.00" << 1234567.891 << "1.234.567,89";
    // The comma is a switch and not a position: groups are three digits counted back from the
    // decimal point, whatever its place in the mask.
    QTest::newRow("comma anywhere turns grouping on") << "###,###0.00" << 1234.5 << "1.234,50";
    QTest::newRow("leading comma") << ",0.000" << 9876.5 << "9.876,500";
    // The double nearest to 2.675 lies slightly below it, so rounding the binary value would give
    // 2,67. The expected 2,68 needs rounding on the decimal digits.
    QTest::newRow("halves away from zero") << "0.00" << 2.675 << "2,68";
    // 0.125 is exact in binary, a true tie: away from zero gives 0,13, where rounding to even
    // would give 0,12.
    QTest::newRow("exact binary half") << "0.00" << 0.125 << "0,13";
    QTest::newRow("negative single section") << "#,##0.00" << -1500.0 << "-1.500,00";
    // With a second section the sign is that section's own business: the parentheses stand for it
    // and no minus is added. With one section, as in the row above, the minus is put in front.
    QTest::newRow("negative section in parentheses") << "#,0.00;(#,0.00)" << -1500.0 << "(1.500,00)";
    QTest::newRow("positive with two sections") << "#,0.00;(#,0.00)" << 1500.0 << "1.500,00";
    QTest::newRow("negative section with own sign") << "#,0.00;-#,0.00" << -2.5 << "-2,50";
    QTest::newRow("percent is literal, no scaling") << "0.0000 %" << 12.5 << "12,5000 %";
    // A # after the point shows its digit only when needed; with no decimal left the separator
    // goes too, so 3.0 gives 3 and not "3,".
    QTest::newRow("optional decimal") << "###,##0.#" << 3.0 << "3";
    QTest::newRow("optional decimal used") << "###,##0.#" << 3.25 << "3,3";
    QTest::newRow("no integer zero") << "#.##" << 0.5 << ",5";
    // The section is chosen after rounding: 0.001 is positive, but at two places it is 0.00 and
    // takes the third section.
    QTest::newRow("zero section") << "#,0.00;(#,0.00);zero" << 0.001 << "zero";
    // The sign is judged on the rounded value as well: -0.001 becomes zero at two places and loses
    // its minus.
    QTest::newRow("tiny negative shows no sign") << "0.00" << -0.001 << "0,00";
    QTest::newRow("prefix text") << "R$ #,##0.0000" << 10.0 << "R$ 10,0000";
    QTest::newRow("quoted text") << "0 \"Pedidos\"" << 3.0 << "3 Pedidos";
    // Rounding comes before grouping, as 999.999 carries into a fourth integer digit that needs a
    // separator.
    QTest::newRow("rounding carries") << "#,##0.00" << 999.999 << "1.000,00";
    QTest::newRow("integer mask") << ",0" << 1234567.0 << "1.234.567";
    QTest::newRow("empty mask is general") << "" << 1.5 << "1,5";
}

void TestFormat::numberMasks()
{
    QFETCH(QString, mask);
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(formatFloat(mask, value), text);
}

// Decimals keep every digit a double would lose past the 15th, and round at
// the mask's places as the double masks do.
void TestFormat::decimalMasks_data()
{
    // The value travels as text, because a double literal would lose the digits these rows are
    // about.
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("16 digits") << "###,###,##0.000" << "1000013566576.334" << "1.000.013.566.576,334";
    QTest::newRow("17 digits") << "#,##0.00" << "123456789012345.67" << "123.456.789.012.345,67";
    // The integer part alone is beyond 2^53 (9007199254740992), above which a double cannot hold
    // each odd whole number.
    QTest::newRow("19 digits") << ",0.000" << "9999999999999999.999" << "9.999.999.999.999.999,999";
    // The half at the third decimal carries through all the nines, so the result has one integer
    // digit more than the input and the groups must be counted afterwards.
    QTest::newRow("19 digits rounded up carries") << "###,###,##0.00" << "99999999999999999.995"
                                                  << "100.000.000.000.000.000,00";
    QTest::newRow("negative single section") << "###,###,##0.00" << "-4370832096036.3749" << "-4.370.832.096.036,37";
    QTest::newRow("negative section in parentheses") << "#,0.00;(#,0.00)" << "-88888888888888.885"
                                                     << "(88.888.888.888.888,89)";
    QTest::newRow("half rounds away from zero") << "0.00" << "2.675" << "2,68";
    QTest::newRow("negative half away from zero") << "0.00" << "-2.665" << "-2,67";
    // Rounding is one step from the full digits: .7849 gives .78, while going through three places
    // (.785) would end at .79.
    QTest::newRow("below half rounds down") << "#,##0.00" << "1234567890123456.7849" << "1.234.567.890.123.456,78";
    QTest::newRow("fewer places than the mask") << "#,##0.0000" << "10.5" << "10,5000";
    QTest::newRow("optional decimal") << "###,##0.#" << "3.00" << "3";
    QTest::newRow("zero") << "###,###,##0.00" << "0" << "0,00";
    QTest::newRow("zero section") << "#,0.00;(#,0.00);zero" << "0.000" << "zero";
    QTest::newRow("tiny negative shows no sign") << "0.00" << "-0.004" << "0,00";
    QTest::newRow("no integer zero") << "#.##" << "0.5" << ",5";
    QTest::newRow("empty mask keeps every digit") << "" << "-1000013566576.3340" << "-1000013566576,334";
    // The integer part's zeros and groups, and the optional decimals, at their edges.
    QTest::newRow("mask zeros grouped") << "000,000" << "5" << "000.005";
    // Four zeros ask for at least four integer digits, so 7 is padded to 0007; without a comma no
    // separator is set, and the second decimal, a zero under #, is dropped.
    QTest::newRow("mask zeros wider than a group") << "0000.0#" << "7.100" << "0007,1";
    QTest::newRow("three digits, no separator") << "#,##0.00" << "123.4" << "123,40";
    QTest::newRow("four digits, one separator") << "#,##0.00" << "-1234" << "-1.234,00";
    // Six digits fill two whole groups and take one separator; none may come before the first
    // group.
    QTest::newRow("six digits, one separator") << ",0.##" << "100000.10" << "100.000,1";
    QTest::newRow("grouped zero") << "#,##0" << "0.4" << "0";
    // At two places 0.001 is zero, and this mask demands neither an integer digit nor a decimal,
    // so the text is empty, without even a separator.
    QTest::newRow("nothing left to show") << "#.##" << "0.001" << "";
    QTest::newRow("suffix after optional decimals") << "0.## kg" << "12.000" << "12 kg";
    // Sections of other places than the positive one round at their own.
    QTest::newRow("negative section of more places") << "0.0;(0.000)" << "-1.23456" << "(1,235)";
    // The negative section has no decimals, so 2.5 is rounded there to 3, away from zero; the
    // minus is the section's own text.
    QTest::newRow("negative section of fewer places") << "0.000;-0" << "-2.5" << "-3";
    // At the negative section's two places -0.004 is zero, which moves it to the third section,
    // and that one writes it with its own single decimal.
    QTest::newRow("zero section of other places") << "0.00;(0.00);0.0 z" << "-0.004" << "0,0 z";
    QTest::newRow("negative section without digits") << "0.00;nada" << "-1.5" << "nada";
    // A lone section without digits prints its text, and a negative value still gets the minus in
    // front of it.
    QTest::newRow("negative without digits, one section") << "'n/d'" << "-1.5" << "-n/d";
    // 38 digits make a first group of two and twelve groups of three, hence twelve separators.
    QTest::newRow("38 digits grouped") << ",0" << "12345678901234567890123456789012345678"
                                       << "12.345.678.901.234.567.890.123.456.789.012.345.678";
    QTest::newRow("38 digits, most of them decimals") << "0.00" << "-1.2345678901234567890123456789012345678"
                                                      << "-1,23";
    QTest::newRow("empty mask, a whole number with a point") << "" << "-120.000" << "-120";
    QTest::newRow("empty mask, a fraction alone") << "" << "0.0500" << "0,05";
}

void TestFormat::decimalMasks()
{
    QFETCH(QString, mask);
    QFETCH(QString, value);
    QFETCH(QString, text);
    const std::optional<Decimal> d = Decimal::fromString(value);
    // Has to come before the dereference below: QVERIFY returns from the test when the text did
    // not parse.
    QVERIFY(d);
    QCOMPARE(formatDecimal(mask, *d), text);
}

// A dataset's or a control's number, whatever form it comes in, shows its own
// digits; a double's binary noise does not show.
void TestFormat::numberValues_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("a NUMBER's text, every digit") << "" << QVariant(QStringLiteral("12345678901234567.89"))
                                                   << "12345678901234567,89";
    QTest::newRow("a NUMBER's text by mask") << "#,##0.00" << QVariant(QStringLiteral("12345678901234567.894"))
                                              << "12.345.678.901.234.567,89";
    QTest::newRow("trailing zeros of the text dropped") << "" << QVariant(QStringLiteral("-0.50")) << "-0,5";
    // The sum is stored as 0.30000000000000004; the expected text shows that such digits at the
    // end of a double are cut off.
    QTest::newRow("a computed double shows as the double it is") << "" << QVariant(0.1 + 0.2) << "0,3";
    QTest::newRow("a plain double") << "" << QVariant(1.5) << "1,5";
    QTest::newRow("a double's half by mask") << "0.00" << QVariant(2.675) << "2,68";
    // This is 2^53 + 1. Passing through a double would turn it into 9007199254740992, so the
    // integer has to keep its own digits.
    QTest::newRow("a whole number past a double's digits") << ",0" << QVariant(qint64(9007199254740993))
                                                           << "9.007.199.254.740.993";
    // NaN has no digits to lay out, so the mask plays no part.
    QTest::newRow("not a number") << "#,0.00" << QVariant(std::nan("")) << "NAN";
}

void TestFormat::numberValues()
{
    QFETCH(QString, mask);
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    QCOMPARE(formatNumberValue(mask, value), text);
}

void TestFormat::maskSections_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QStringList>("sections");

    QTest::newRow("one section") << "#,##0.00" << QStringList{"#,##0.00"};
    QTest::newRow("positive and negative") << "#,0.00;(#,0.00)" << QStringList{"#,0.00", "(#,0.00)"};
    QTest::newRow("three sections") << "0;-0;zero" << QStringList{"0", "-0", "zero"};
    QTest::newRow("';' in double quotes stays") << "0 \"a;b\";0" << QStringList{"0 \"a;b\"", "0"};
    QTest::newRow("';' in single quotes stays") << "0 'a;b'" << QStringList{"0 'a;b'"};
    // An empty section keeps its place in the list; dropping it would make "zero" the negative
    // section.
    QTest::newRow("empty negative section") << "0;;zero" << QStringList{"0", "", "zero"};
    // Even an empty mask yields one section, an empty one, and not an empty list.
    QTest::newRow("empty mask") << "" << QStringList{""};
}

void TestFormat::maskSections()
{
    QFETCH(QString, mask);
    QFETCH(QStringList, sections);
    QCOMPARE(displayMaskSections(mask), sections);
}

void TestFormat::sectionReading_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<int>("minInt");
    QTest::addColumn<int>("minDec");
    QTest::addColumn<int>("maxDec");
    QTest::addColumn<bool>("thousands");
    QTest::addColumn<bool>("digits");

    QTest::newRow("money") << "R$ #,##0.00" << "R$ " << "" << 1 << 2 << 2 << true << true;
    QTest::newRow("brackets around") << "(#,0.00)" << "(" << ")" << 1 << 2 << 2 << true << true;
    // Zeros after the point raise both the least and the greatest number of decimals, a # only the
    // greatest: 0# gives 1 and 2.
    QTest::newRow("optional decimals") << "###,##0.0#" << "" << "" << 1 << 1 << 2 << true << true;
    // A comma turns grouping on only before the point; here it is skipped and the two zeros around
    // it still count as two decimals.
    QTest::newRow("comma after the point groups nothing") << "0.0,0" << "" << "" << 1 << 2 << 2 << false << true;
    QTest::newRow("percent is text") << "0.0000 %" << "" << " %" << 1 << 4 << 4 << false << true;
    QTest::newRow("quoted text without quotes") << "0 \"Pedidos\"" << "" << " Pedidos" << 1 << 0 << 0 << false << true;
    // Text inside the digits does not split them: both zeros count towards the integer digits and
    // the dash moves to the suffix.
    QTest::newRow("text between digits goes after") << "0-0" << "" << "-" << 2 << 0 << 0 << false << true;
    // With no digit place at all the whole text is the prefix and hasDigits is false.
    QTest::newRow("text only") << "zero" << "zero" << "" << 0 << 0 << 0 << false << false;
}

void TestFormat::sectionReading()
{
    QFETCH(QString, section);
    QFETCH(QString, prefix);
    QFETCH(QString, suffix);
    QFETCH(int, minInt);
    QFETCH(int, minDec);
    QFETCH(int, maxDec);
    QFETCH(bool, thousands);
    QFETCH(bool, digits);
    const NumberMaskSection m = parseNumberMaskSection(section);
    QCOMPARE(m.prefix, prefix);
    QCOMPARE(m.suffix, suffix);
    QCOMPARE(m.minIntDigits, minInt);
    QCOMPARE(m.minDecimals, minDec);
    QCOMPARE(m.maxDecimals, maxDec);
    QCOMPARE(m.thousands, thousands);
    QCOMPARE(m.hasDigits, digits);
}

void TestFormat::dateMasks_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("text");
    QTest::newRow("short date") << "dd/mm/yyyy" << "05/03/2026";
    QTest::newRow("upper case") << "DD/MM/YYYY" << "05/03/2026";
    // The same letters mean two things: the first mm is the month (03), the mm after the hours is
    // the minutes (07).
    QTest::newRow("minutes after hours") << "dd/mm/yyyy hh:mm" << "05/03/2026 14:07";
    QTest::newRow("nn minutes") << "hh:nn:ss" << "14:07:09";
    // The quotes keep the d of "de" from being read as a day.
    QTest::newRow("month name") << "d 'de' mmmm 'de' yyyy" << "5 de março de 2026";
    QTest::newRow("two-digit year") << "dd/mm/yy" << "05/03/26";
}

void TestFormat::dateMasks()
{
    QFETCH(QString, mask);
    QFETCH(QString, text);
    // Day 5, month 3, hour 14, minute 7 and second 9 all differ, so a mixed-up part shows, and the
    // single digits show missing padding.
    QCOMPARE(formatDateTime(mask, QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9))), text);
}

void TestFormat::dateMaskRuns_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<int>("at");
    QTest::addColumn<int>("length");
    QTest::newRow("day before a slash") << "dd/mm/yyyy" << 0 << 2;
    QTest::newRow("year at the end") << "dd/mm/yyyy" << 6 << 4;
    QTest::newRow("case ignored") << "DdMM" << 0 << 2;
    // The run is counted forwards from the given index, so index 1 of four letters leaves 3.
    QTest::newRow("from the middle of a run") << "mmmm" << 1 << 3;
    QTest::newRow("single letter") << "h:n" << 2 << 1;
}

void TestFormat::dateMaskRuns()
{
    QFETCH(QString, mask);
    QFETCH(int, at);
    QFETCH(int, length);
    QCOMPARE(dateMaskRunLength(mask, at), length);
}

void TestFormat::parsing()
{
    double v = 0;
    // Dots are taken as grouping and the comma as the decimal point.
    QVERIFY(textToFloat(QStringLiteral("1.234,56"), &v));
    QCOMPARE(v, 1234.56);
    QVERIFY(textToFloat(QStringLiteral(" -7 "), &v));
    QCOMPARE(v, -7.0);
    // One stray letter refuses the whole text; the leading 12 is not taken as the number.
    QVERIFY(!textToFloat(QStringLiteral("12a"), &v));
    QVERIFY(!textToFloat(QString(), &v));

    QCOMPARE(textToDateTime(QStringLiteral("31/12/2026")), QDateTime(QDate(2026, 12, 31), QTime(0, 0)));
    QCOMPARE(textToDateTime(QStringLiteral("01/02/2026 13:45")), QDateTime(QDate(2026, 2, 1), QTime(13, 45)));
    // A day the month does not have gives an invalid date and does not roll over into March.
    QVERIFY(!textToDateTime(QStringLiteral("31/02/2026")).isValid());
    QVERIFY(!textToDateTime(QStringLiteral("2026-01-01")).isValid());
    // A time of midnight is left out of the text, so a date alone comes back as a date alone.
    QCOMPARE(dateTimeToText(QDateTime(QDate(2026, 1, 2), QTime(0, 0))), QStringLiteral("02/01/2026"));
    QCOMPARE(dateTimeToText(QDateTime(QDate(2026, 1, 2), QTime(8, 5, 1))), QStringLiteral("02/01/2026 08:05:01"));
}

// Masks are read once and kept for the process: a kept mask must give each
// value its own section and the caller's separators, and masks beyond the
// cap, formatted from several threads at once, must still come out right.
void TestFormat::masksReadOnceStayTrue()
{
    const QString mask = QStringLiteral("#,0.00;(#,0.00);\"nada\"");
    FormatSettings dotted;
    // The separators are the reverse of the default ones, so a text made with the wrong settings
    // cannot pass.
    dotted.decimalSeparator = QLatin1Char('.');
    dotted.thousandSeparator = QLatin1Char(',');
    // The second round meets the mask already kept from the first.
    for (int round = 0; round < 2; ++round) {
        QCOMPARE(formatDecimal(mask, *Decimal::fromString(QStringLiteral("-1234.5"))), QStringLiteral("(1.234,50)"));
        QCOMPARE(formatFloat(mask, 0.001), QStringLiteral("nada"));
        // Stands between calls with the default separators: if the separators were kept along with
        // the mask, this call or the next one would show the other's.
        QCOMPARE(formatDecimal(mask, *Decimal::fromString(QStringLiteral("1234.5")), dotted), QStringLiteral("1,234.50"));
        QCOMPARE(formatFloat(mask, 1234.5), QStringLiteral("1.234,50"));
    }

    // Each mask's quoted prefix names it, so a section kept under the wrong
    // mask shows.
    constexpr int Masks = 1500;
    constexpr int Threads = 4;
    // The threads only count their mismatches; the comparison is left to the main thread, since
    // QCOMPARE would merely return from the lambda.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        // t is captured by value because the loop goes on changing it; wrong can be a reference as
        // the threads are joined before it goes out of scope.
        threads.emplace_back([t, &wrong] {
            for (int pass = 0; pass < 2; ++pass) {
                for (int i = 0; i < Masks; ++i) {
                    // Thread t walks the masks in steps of t + 1, so the threads meet them in
                    // different orders. For t = 2 and i = 600, the first pass gives 1800 % 1500 =
                    // 300 and the second 307.
                    const int n = (i * (t + 1) + pass * 7) % Masks;
                    // The number of decimals follows n: for n = 6, 6 % 4 + 1 = 3 zeros, giving "m6
                    // "#,##0.000;"-m6 "0.
                    const QString m = QStringLiteral("\"m%1 \"#,##0.%2;\"-m%1 \"0").arg(n).arg(QString(n % 4 + 1, QLatin1Char('0')));
                    // For n = 6 this takes three characters of 5000, hence "m6 1.234,500".
                    const QString positive = QStringLiteral("m%1 1.234,%2").arg(n).arg(QStringLiteral("5000").left(n % 4 + 1));
                    // The negative section has neither decimals nor a comma: 1234.5 rounds to 1235
                    // without a separator, and the minus comes from the quoted prefix.
                    const QString negative = QStringLiteral("-m%1 1235").arg(n);
                    if (formatDecimal(m, *Decimal::fromString(QStringLiteral("1234.5"))) != positive
                        || formatFloat(m, -1234.5) != negative)
                        ++wrong;
                }
            }
        });
    }
    // Joining comes before wrong is read, and a std::thread destroyed while still joinable would
    // end the program.
    for (std::thread &thread : threads)
        thread.join();
    QCOMPARE(wrong.load(), 0);
}

// Runs the tests without creating an application object. The moc include below is needed because
// the Q_OBJECT class is defined in this source file.
QTEST_APPLESS_MAIN(TestFormat)
#include "tst_format.moc"
