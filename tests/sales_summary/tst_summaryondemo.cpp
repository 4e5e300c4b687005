// The summary's figures on the shipped demo data: the month's and the year's
// summary of every line, searched on the screen as the manager, are the
// figures the demo's orders, items, invoices and returns gave when the demo
// was first shipped. The registers the order screens stand on may grow; the
// sales history they describe does not move.

#include "SummaryDriver.h"
#include "SummaryFixture.h"

#include "platform/ui/MessageService.h"

#include <QTest>

namespace {

const char *const demoDay = "2026-06-30";

} // namespace

class TestSummaryOnDemo : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void figuresStay_data();
    void figuresStay();

private:
    std::unique_ptr<SummaryFixture> m_fx;
};

void TestSummaryOnDemo::initTestCase()
{
    m_fx = std::make_unique<SummaryFixture>(QStringLiteral("GERENTE"), QLatin1String(demoDay));
    QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
}

void TestSummaryOnDemo::cleanupTestCase()
{
    m_fx.reset();
}

void TestSummaryOnDemo::figuresStay_data()
{
    QTest::addColumn<Filters>("filters");
    QTest::addColumn<Lines>("lines"); // line, quantity, weight, R$ Venda, R$ Tabela, by weight share

    Filters month;
    month.from = QDate(2026, 6, 1);
    month.to = QDate(2026, 6, 30);
    Filters year;
    year.from = QDate(2025, 7, 1);
    year.to = QDate(2026, 6, 30);
    Filters yearAll = year;
    yearAll.operation = 2;
    QTest::newRow("the month's sales")
        << month << Lines{{1, 9529.000, 180061.464, 5491738.23, 5587039.59},
                  {2, 1658.000, 27423.927, 441415.72, 449356.21},
                  {3, 1122.000, 21408.200, 354170.02, 359433.78},
                  {4, 3805.000, 18903.649, 329976.64, 334549.89},
                  {6, 604.000, 4075.975, 270836.24, 275337.75},
                  {7, 880.000, 1260.360, 50465.91, 51922.43},
                  {5, 487.000, 466.500, 14041.62, 13621.24}};
    QTest::newRow("the year's sales")
        << year << Lines{{1, 103497.000, 2060884.434, 63607447.74, 64687422.17},
                  {2, 26046.000, 438716.505, 7159060.46, 7279169.71},
                  {4, 35093.000, 222046.985, 4146459.34, 4211014.04},
                  {3, 11308.000, 219018.726, 3251612.30, 3299056.15},
                  {6, 6496.000, 63084.230, 4370285.34, 4444354.28},
                  {5, 13821.000, 17919.038, 537671.57, 519267.73},
                  {7, 14143.000, 11906.800, 489845.98, 499298.89}};
    QTest::newRow("the year, every category")
        << yearAll << Lines{{1, 150497.000, 3060873.580, 89962553.33, 91504948.97},
                  {2, 38018.000, 615485.075, 9570957.77, 9727272.45},
                  {4, 55210.000, 362192.005, 6408977.22, 6516160.25},
                  {3, 16745.000, 324753.236, 4535875.68, 4607087.09},
                  {6, 9072.000, 102584.690, 6635579.85, 6748807.31},
                  {5, 21927.000, 29072.958, 799425.03, 775910.73},
                  {7, 32635.000, 27771.610, 1037972.75, 1056782.42}};
}

void TestSummaryOnDemo::figuresStay()
{
    QFETCH(Filters, filters);
    QFETCH(Lines, lines);
    MessageScript script;
    auto form = openSummary();
    search(*form, filters);
    QCOMPARE(script.count(), 0);
    const Query &q = *form->Q_Consulta;
    QVERIFY(q.isActive());
    QCOMPARE(resultLines(q), lines);
}

QTEST_MAIN(TestSummaryOnDemo)
#include "tst_summaryondemo.moc"
