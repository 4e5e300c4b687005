// The statements of the sales summary on the stand-in database, run through
// the database layer with every parameter bound: the dialect takes each text,
// the database accepts it; and the code lists that become conditions.

#include "SummaryFixture.h"

#include "sales_summary/SummaryStatements.h"

#include "framework/FuncoesBanco.h"
#include "platform/db/Query.h"

#include <QTest>

namespace {

void setFilters(Query &q)
{
    // findParam may return null, and such a name is passed over. This lets one list serve
    // statements that have different parameters.
    auto set = [&q](const char *name, double value) {
        if (Param *p = q.params().findParam(QString::fromLatin1(name)))
            p->setAsFloat(value);
    };
    q.paramByName(QStringLiteral("DATA_INICIAL")).setAsDate(QDate(2025, 7, 1));
    q.paramByName(QStringLiteral("DATA_FINAL")).setAsDate(QDate(2025, 7, 31));
    for (const char *name : {"GRUPO_VENDA", "SEQUENCIAL_REGIAO_VENDA", "CODIGO_EQUIPE_VENDA", "CODIGO_REPRESENTANTE",
                             "CODIGO_CLIENTE", "DESCONTAR_ACORDO_COMERCIAL", "INCLUIR_REDE",
                             "DESCONSIDERAR_DEVOLUCOES", "CATEGORIA"})
        set(name, 0);
    q.paramByName(QStringLiteral("CGC_CLIENTE")).setAsString(QString());
    q.paramByName(QStringLiteral("OPERACAO")).setAsString(QStringLiteral("V"));
    set("SEQUENCIAL_LINHA", 1);
    set("CODIGO_PRODUTO", 101);
}

} // namespace

class TestSummaryStatements : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void statementsRun_data();
    void statementsRun();
    void codeLists_data();
    void codeLists();

private:
    std::unique_ptr<SummaryFixture> m_fx;
};

void TestSummaryStatements::init()
{
    m_fx = std::make_unique<SummaryFixture>();
    QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
    // QTest calls init before each data row, so these two calls put list 2 in the same state for
    // each statement and do not rely on what an earlier row left there.
    LimpaClausulaIn(2);
    InsereClausulaIn(2, 0);
}

void TestSummaryStatements::cleanup()
{
    m_fx.reset();
}

void TestSummaryStatements::statementsRun_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("rows");
    QTest::newRow("summary by line") << SummaryStatements::summaryByLine() << 3;
    QTest::newRow("products of a line") << SummaryStatements::productsOfLine() << 2;
    QTest::newRow("orders of a product") << SummaryStatements::ordersOfProduct() << 2;
    QTest::newRow("product chart") << SummaryStatements::productChart() << 1;
}

void TestSummaryStatements::statementsRun()
{
    QFETCH(QStringList, lines);
    QFETCH(int, rows);
    Query q(QStringLiteral("Data_Base"));
    q.sql().setLines(lines);
    setFilters(q);
    q.open();
    QCOMPARE(q.recordCount(), rows);
}

void TestSummaryStatements::codeLists_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QList<int>>("codes");
    QTest::addColumn<QString>("bad");
    QTest::newRow("one") << "7" << true << QList<int>{7} << QString();
    QTest::newRow("three, no blanks") << "3,7,12" << true << QList<int>{3, 7, 12} << QString();
    QTest::newRow("blanks around") << " 3 , 7,12 " << true << QList<int>{3, 7, 12} << QString();
    // An empty piece is reported as an empty text, so the bad column stays empty although the list
    // is refused. In the rows below with other faults, the whole piece is reported, as in "3;7".
    QTest::newRow("empty piece") << "3,,7" << false << QList<int>{} << QString();
    QTest::newRow("trailing comma") << "3,7," << false << QList<int>{} << QString();
    QTest::newRow("semicolon") << "3;7" << false << QList<int>{} << "3;7";
    QTest::newRow("blank inside") << "3 7" << false << QList<int>{} << "3 7";
    QTest::newRow("sign") << "-3" << false << QList<int>{} << "-3";
    QTest::newRow("SQL") << "1) OR (1=1" << false << QList<int>{} << "1) OR (1=1";
    // The piece has digits only, but 12345678901 is above 2147483647, the largest 32-bit int.
    QTest::newRow("too large") << "12345678901" << false << QList<int>{} << "12345678901";
}

void TestSummaryStatements::codeLists()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QList<int>, codes);
    QFETCH(QString, bad);
    // The list starts with 99 so that the comparison shows the parser replacing old content: on
    // success only the parsed codes remain, and on failure the list must come back empty.
    QList<int> parsed{99};
    QString offending;
    QCOMPARE(SummaryStatements::parseCodeList(text, &parsed, &offending), ok);
    QCOMPARE(parsed, codes);
    // The offending piece is compared only for refused lists. Its content after a success is left
    // open.
    if (!ok)
        QCOMPARE(offending, bad);
}

QTEST_MAIN(TestSummaryStatements)
#include "tst_summarystatements.moc"
