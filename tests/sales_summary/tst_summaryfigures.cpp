// The figures of the sales summary on the seeded history (seed.sql), one case
// per rule: products sold by weight and by unit, IPI, invoice discounts shared
// out once per order, the commercial agreement, returns, the invoicing rule of
// the agents, lines without value, the operation kind, the allowed companies,
// the client network, sales groups, teams, regions, categories and lines; and
// over every case the totals, the shares and the order of the rows.

#include "SummaryDriver.h"
#include "SummaryFixture.h"

#include "platform/core/Format.h"
#include "platform/ui/MessageService.h"

#include <QTest>

namespace {

// Lines of July with the default filters (GERENTE, every company, sales only):
//   Bovinos: items 1, 3 and 12 and the return of order 1
//   Suínos: item 2 (IPI 10 %, invoice IPI 100,00 and freight 5,00, its part
//   of the invoice discount)
//   Miúdos: items 4 and 11
const LineFigures Bovinos{1, 7, 155.01, 3580.18, 3880.32};
const LineFigures Suinos{2, 100, 50, 1195, 1200};
const LineFigures Miudos{3, 2, 30, 320, 320};

} // namespace

class TestSummaryFigures : public QObject
{
    Q_OBJECT

private slots:
    void figures_data();
    void figures();
    void averagesAndShares_data();
    void averagesAndShares();
    void zeroTotalsGiveZeroShares();
};

void TestSummaryFigures::figures_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<Filters>("filters");
    QTest::addColumn<Lines>("lines");

    const Filters all;
    QTest::newRow("KG and unit products, IPI, invoice discount once per order, returns")
        << "GERENTE" << all << Lines{Bovinos, Suinos, Miudos};

    Filters f = all;
    f.withoutReturns = true;
    QTest::newRow("returns left out") << "GERENTE" << f
                                      << Lines{{1, 8, 165.01, 3780.18, 4080.32}, Suinos, Miudos};

    f = all;
    f.agreement = true;
    QTest::newRow("agreement discounted, never for commission composition O")
        << "GERENTE" << f << Lines{{1, 7, 155.01, 3491.18, 3880.32}, Suinos, Miudos};

    f = all;
    f.operation = 1;
    QTest::newRow("sales and transfers; an agent without FATURAR counts")
        << "GERENTE" << f << Lines{Bovinos, {2, 104, 90, 1795, 1800}, Miudos};

    f = all;
    f.operation = 2;
    QTest::newRow("every operation; a line of zero values is hidden")
        << "GERENTE" << f << Lines{{1, 10, 185.01, 4180.18, 4480.32}, {2, 104, 90, 1795, 1800}, Miudos};

    f = all;
    f.companies = QStringLiteral("1");
    QTest::newRow("company 1") << "GERENTE" << f << Lines{Bovinos, Suinos, {3, 1, 20, 200, 200}};

    f = all;
    f.companies = QStringLiteral("3");
    QTest::newRow("a company the user may not work in") << "GERENTE" << f << Lines{};

    QTest::newRow("all companies, regions and teams of a seller")
        << "VENDEDOR1" << all << Lines{{1, 5, 105, 2080, 2280}, Suinos};

    f = all;
    f.operation = 1;
    QTest::newRow("a transfer of another team is not the seller's")
        << "VENDEDOR1" << f << Lines{{1, 5, 105, 2080, 2280}, Suinos};

    f = all;
    f.region = 20;
    QTest::newRow("region") << "GERENTE" << f << Lines{{1, 2, 50.01, 1500.18, 1600.32}, {3, 1, 20, 200, 200}};

    f = all;
    f.salesGroups = QStringLiteral("1");
    QTest::newRow("sales group of the region") << "GERENTE" << f << Lines{{1, 5, 105, 2080, 2280}, Suinos};

    f = all;
    f.salesGroups = QStringLiteral("3");
    QTest::newRow("sales group of the team when the region has none")
        << "GERENTE" << f << Lines{{3, 1, 10, 120, 120}};

    f = all;
    f.team = 100;
    QTest::newRow("team, and orders without team of its members")
        << "GERENTE" << f << Lines{Bovinos, Suinos, {3, 1, 20, 200, 200}};

    f = all;
    f.team = 200;
    QTest::newRow("another team") << "GERENTE" << f << Lines{{3, 1, 10, 120, 120}};

    f = all;
    f.agent = 502;
    QTest::newRow("agent") << "GERENTE" << f << Lines{{1, 2, 50.01, 1500.18, 1600.32}, Miudos};

    f = all;
    f.client = 1003;
    QTest::newRow("client") << "GERENTE" << f << Lines{{1, 1, 15, 300, 300}, {3, 1, 10, 120, 120}};

    f = all;
    f.client = 1002;
    QTest::newRow("client without its network") << "GERENTE" << f
                                                 << Lines{{1, 2, 50.01, 1500.18, 1600.32}, {3, 1, 20, 200, 200}};

    f.network = true;
    const Lines network{{1, 6, 140.01, 3280.18, 3580.32}, Suinos, {3, 1, 20, 200, 200}};
    QTest::newRow("network of a branch, through its head office's tax number") << "GERENTE" << f << network;

    f.client = 1001;
    QTest::newRow("network of the head office") << "GERENTE" << f << network;

    f = all;
    f.categoryBox = 1;
    f.categories = QStringLiteral("3");
    QTest::newRow("categories considered, whatever their operation")
        << "GERENTE" << f << Lines{{1, 3, 30, 600, 600}};

    f = all;
    f.categoryBox = 2;
    f.categories = QStringLiteral("1");
    QTest::newRow("categories left out") << "GERENTE" << f << Lines{{2, 4, 40, 600, 600}, {1, 3, 30, 600, 600}};

    f = all;
    f.lineBox = 1;
    f.lines = QStringLiteral("2, 3");
    QTest::newRow("lines considered") << "GERENTE" << f << Lines{Suinos, Miudos};

    f = all;
    f.lineBox = 2;
    f.lines = QStringLiteral("2");
    QTest::newRow("lines left out") << "GERENTE" << f << Lines{Bovinos, Miudos};

    // Order 12 holds Linguiça twice: each item carries the IPI and freight of
    // every invoice line of the product (119,00) and its part of the discount.
    f = all;
    f.from = QDate(2025, 11, 1);
    f.to = QDate(2025, 11, 30);
    QTest::newRow("a product twice in an order, on several invoices or none")
        << "GERENTE" << f
        << Lines{{2, 130, 65, 1792.0755, 1565.0755}, {1, 3, 50, 992.9245, 1092.9245}, {3, 2, 25, 275, 300}};

    f = all;
    f.from = f.to = QDate(2025, 7, 2);
    QTest::newRow("one day, billed at 10:30") << "GERENTE" << f
                                              << Lines{{1, 5, 100, 1980, 2180}, {2, 100, 50, 1195, 1200}};
}

void TestSummaryFigures::figures()
{
    QFETCH(QString, user);
    QFETCH(Filters, filters);
    QFETCH(Lines, lines);
    SummaryFixture fx(user);
    QVERIFY2(fx.error().isEmpty(), qPrintable(fx.error()));
    MessageScript script;
    auto form = openSummary();
    search(*form, filters);
    QCOMPARE(script.count(), 0);

    const Query &q = *form->Q_Consulta;
    QVERIFY(q.isActive());
    QCOMPARE(resultLines(q), lines);
    QCOMPARE(form->grdResumoLinha->rowCount(), lines.size());
    if (lines.isEmpty())
        return;

    // Every row carries the totals of all lines; the shares add up to 100 and
    // the rows come by weight share, largest first.
    double weight = 0, value = 0, tableValue = 0, quantity = 0;
    for (const LineFigures &l : lines) {
        weight += l.weight;
        value += l.value;
        tableValue += l.tableValue;
        quantity += l.quantity;
    }
    const int rows = q.recordCount();
    for (int row = 0; row < rows; ++row) {
        auto at = [&](const char *field) { return q.valueAt(row, q.fieldByName(QString::fromLatin1(field)).index()).toDouble(); };
        QVERIFY(qAbs(at("PESO_TOTAL") - weight) < 0.005);
        QVERIFY(qAbs(at("VALOR_TOTAL") - value) < 0.005);
        QVERIFY(qAbs(at("VALOR_TOTAL_VENDA") - tableValue) < 0.005);
        QVERIFY(qAbs(at("QUANTIDADE_TOTAL") - quantity) < 0.005);
        QVERIFY(qAbs(at("PERCENTUAL_PESO") - lines.at(row).weight * 100 / weight) < 0.0001);
        if (row > 0)
            QVERIFY(at("PERCENTUAL_PESO") <= q.valueAt(row - 1, q.fieldByName("PERCENTUAL_PESO").index()).toDouble());
    }
    QVERIFY(qAbs(columnSum(q, QStringLiteral("PERCENTUAL_PESO")) - 100) < 0.001);
    QVERIFY(qAbs(columnSum(q, QStringLiteral("PERCENTUAL_VALOR")) - 100) < 0.001);
}

void TestSummaryFigures::averagesAndShares_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<int>("line");
    QTest::addColumn<double>("dailyWeight"); // Peso Md. Diário
    QTest::addColumn<double>("averagePrice");
    QTest::addColumn<double>("averageTerm");
    // The 1st to the 31st divides by 30; one day by 1.
    QTest::newRow("month, Bovinos") << QDate(2025, 7, 1) << QDate(2025, 7, 31) << 1 << 5.17 << 23.10 << 37.50;
    QTest::newRow("month, Miúdos") << QDate(2025, 7, 1) << QDate(2025, 7, 31) << 3 << 1.00 << 10.67 << 60.0;
    QTest::newRow("one day, Bovinos") << QDate(2025, 7, 2) << QDate(2025, 7, 2) << 1 << 100.0 << 19.80 << 30.0;
    QTest::newRow("one day, Suínos") << QDate(2025, 7, 2) << QDate(2025, 7, 2) << 2 << 50.0 << 23.90 << 30.0;
    // Every item row counts its order's term: 60, 60 (order 12), 0, 0 (order
    // 13, without payment condition).
    QTest::newRow("month, Suínos, an order without payment condition")
        << QDate(2025, 11, 1) << QDate(2025, 11, 30) << 2 << 2.24 << 27.57 << 30.0;
    QTest::newRow("month, Miúdos, only an order without payment condition")
        << QDate(2025, 11, 1) << QDate(2025, 11, 30) << 3 << 0.86 << 11.0 << 0.0;
}

void TestSummaryFigures::averagesAndShares()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(int, line);
    QFETCH(double, dailyWeight);
    QFETCH(double, averagePrice);
    QFETCH(double, averageTerm);
    SummaryFixture fx;
    QVERIFY2(fx.error().isEmpty(), qPrintable(fx.error()));
    auto form = openSummary();
    Filters f;
    f.from = from;
    f.to = to;
    search(*form, f);
    Query &q = *form->Q_Consulta;
    QVERIFY(q.locate(QStringLiteral("SEQUENCIAL_LINHA"), line));
    QCOMPARE(q.fieldByName(QStringLiteral("PESO_MEDIO")).asFloat(), dailyWeight);
    QCOMPARE(q.fieldByName(QStringLiteral("PRECO_MEDIO")).asFloat(), averagePrice);
    QCOMPARE(q.fieldByName(QStringLiteral("PRAZO_MEDIO")).asFloat(), averageTerm);
    QCOMPARE(q.fieldByName(QStringLiteral("PESO_MEDIO")).displayText(),
             formatFloat(QStringLiteral("##,###,##0.0"), dailyWeight));
}

void TestSummaryFigures::zeroTotalsGiveZeroShares()
{
    // October: 10 kg of Fígado sold for 100,00 and all of it returned.
    SummaryFixture fx;
    QVERIFY2(fx.error().isEmpty(), qPrintable(fx.error()));
    MessageScript script;
    auto form = openSummary();
    Filters f;
    f.from = QDate(2025, 10, 1);
    f.to = QDate(2025, 10, 31);
    search(*form, f);
    QCOMPARE(script.count(), 0);
    Query &q = *form->Q_Consulta;
    QCOMPARE(resultLines(q), Lines({{3, 0, 0, 0, 0}}));
    for (const char *field : {"PESO_TOTAL", "VALOR_TOTAL", "PERCENTUAL_PESO", "PERCENTUAL_VALOR", "PRECO_MEDIO",
                              "PRAZO_MEDIO", "PESO_MEDIO"})
        QCOMPARE(q.fieldByName(QString::fromLatin1(field)).asFloat(), 0.0);
}

QTEST_MAIN(TestSummaryFigures)
#include "tst_summaryfigures.moc"
