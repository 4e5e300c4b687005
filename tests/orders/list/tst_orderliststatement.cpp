// The order list's search pieces without a database: the period of each
// choice from the server's day, the condition each search field adds and
// the status and production lists.

#include "orders/OrderListStatement.h"

#include <QTest>

using namespace OrderListStatement;

// Checks the functions that turn the order list's search choices into dates and SQL text,
// comparing their results with tables of expected values. Each data function fills the rows for
// the test of the same name, which calls one function per row and shares no state with the others.
// The last test looks at the query text itself, where the markers named by the search conditions
// have to be found.
class TestOrderListStatement : public QObject
{
    Q_OBJECT
private slots:
    void periods_data();
    void periods();
    void searchConditions_data();
    void searchConditions();
    void statusList_data();
    void statusList();
    void productionList_data();
    void productionList();
    void markersStandOnLinesOfTheirOwn();
};

void TestOrderListStatement::periods_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("data");
    QTest::addColumn<QDate>("dataFinal");

    // The day is passed in rather than read from the clock, so the expected dates hold whenever
    // the suite runs.
    const QDate wed(2025, 7, 16); // a Wednesday
    QTest::newRow("Hoje") << 0 << wed << wed << wed;
    QTest::newRow("Ontem") << 1 << wed << QDate(2025, 7, 15) << QDate(2025, 7, 15);
    QTest::newRow("Ontem on the first of a month") << 1 << QDate(2025, 3, 1) << QDate(2025, 2, 28) << QDate(2025, 2, 28);
    // Weeks run from Monday to Sunday, and the current one stops at today. For Wednesday the 16th
    // that gives the 14th to the 16th; for Sunday the 20th it still starts on the 14th, so Sunday
    // closes a week rather than opening one.
    QTest::newRow("Esta Semana") << 2 << wed << QDate(2025, 7, 14) << wed;
    QTest::newRow("Esta Semana on a Sunday") << 2 << QDate(2025, 7, 20) << QDate(2025, 7, 14) << QDate(2025, 7, 20);
    QTest::newRow("Semana Passada") << 3 << wed << QDate(2025, 7, 7) << QDate(2025, 7, 13);
    QTest::newRow("Semana Passada on a Monday") << 3 << QDate(2025, 7, 14) << QDate(2025, 7, 7) << QDate(2025, 7, 13);
    // 2 January 2025 is a Thursday whose week began on Monday 30 December; seven days earlier
    // gives 23 December, and the Sunday after that is the 29th.
    QTest::newRow("Semana Passada across a year") << 3 << QDate(2025, 1, 2) << QDate(2024, 12, 23) << QDate(2024, 12, 29);
    // The current month also ends at today, not at its last day, while the previous month in the
    // rows below is a whole one.
    QTest::newRow("Este Mês") << 4 << wed << QDate(2025, 7, 1) << wed;
    QTest::newRow("Mês Passado") << 5 << wed << QDate(2025, 6, 1) << QDate(2025, 6, 30);
    QTest::newRow("Mês Passado on the first of a month") << 5 << QDate(2025, 8, 1) << QDate(2025, 7, 1) << QDate(2025, 7, 31);
    QTest::newRow("Mês Passado in a leap year") << 5 << QDate(2024, 3, 10) << QDate(2024, 2, 1) << QDate(2024, 2, 29);
    QTest::newRow("Mês Passado in a common year") << 5 << QDate(2025, 3, 10) << QDate(2025, 2, 1) << QDate(2025, 2, 28);
    QTest::newRow("Mês Passado in January") << 5 << QDate(2025, 1, 15) << QDate(2024, 12, 1) << QDate(2024, 12, 31);
    // The custom choice returns the two dates the user gave and takes nothing from today.
    QTest::newRow("Periodo Personalizado") << 6 << wed << QDate(2025, 1, 5) << QDate(2025, 2, 7);
}

void TestOrderListStatement::periods()
{
    QFETCH(int, index);
    QFETCH(QDate, today);
    QFETCH(QDate, data);
    QFETCH(QDate, dataFinal);
    // The same custom dates go in with every choice, so a row for choices 0 to 5 fails if they
    // leak into its result.
    const Period p = period(index, today, QDate(2025, 1, 5), QDate(2025, 2, 7));
    QCOMPARE(p.data, data);
    QCOMPARE(p.dataFinal, dataFinal);
}

void TestOrderListStatement::searchConditions_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("marker");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("value");

    // The marker says where in the query the condition belongs. The order number and the loading
    // list have markers of their own and a column with its table name; the other fields tested
    // here share the general marker and use a bare column name.
    QTest::newRow("order number") << "Número Pedido" << "=" << "15" << "/*FILTRO_PEDIDO*/"
                                  << " AND PEDIDO.NUMERO_PEDIDO = :VALOR_PESQUISA " << "15";
    QTest::newRow("category") << "Categoria" << ">=" << "2" << "/*FILTRO*/"
                              << " AND SEQUENCIAL_CATEGORIA_PEDIDO >= :VALOR_PESQUISA " << "2";
    QTest::newRow("loading list") << "Romaneio" << "<>" << "7" << "/*FILTRO_ROMANEIO*/"
                                  << " AND ROMANEIO.SEQUENCIAL_ROMANEIO <> :VALOR_PESQUISA " << "7";
    // The LIKE wildcards travel in the bound value, not in the condition: "Contendo" turns 100
    // into %100%, "Iniciado" puts the percent sign at the end and "Finalizado" at the start.
    QTest::newRow("client contains") << "Cliente" << "Contendo" << "100" << "/*FILTRO*/"
                                     << " AND CODIGO_CLIENTE LIKE :VALOR_PESQUISA " << "%100%";
    QTest::newRow("CNPJ starts") << "CNPJ/CPF Cliente" << "Iniciado" << "33.444" << "/*FILTRO*/"
                                 << " AND CGC_CLIENTE LIKE :VALOR_PESQUISA " << "33.444%";
    // The team code keeps its digits alone, so "1-0 Cem" becomes 10 and then %10. The CNPJ row
    // above keeps its dot, so this stripping depends on the field.
    QTest::newRow("team ends, digits only") << "Equipe de Venda" << "Finalizado" << "1-0 Cem" << "/*FILTRO*/"
                                            << " AND CODIGO_EQUIPE_VENDA LIKE :VALOR_PESQUISA " << "%10";
    QTest::newRow("region below") << "Região de Venda" << "<" << "20" << "/*FILTRO*/"
                                  << " AND SEQUENCIAL_REGIAO_VENDA < :VALOR_PESQUISA " << "20";
    // The operator names are matched exactly; anything not offered compares with "=".
    QTest::newRow("operator in other case") << "Cliente" << "contendo" << "1" << "/*FILTRO*/"
                                            << " AND CODIGO_CLIENTE = :VALOR_PESQUISA " << "1";
    QTest::newRow("operator that is SQL") << "Cliente" << "= 1 OR 1 =" << "1" << "/*FILTRO*/"
                                          << " AND CODIGO_CLIENTE = :VALOR_PESQUISA " << "1";
    // The typed text reaches the statement through :VALOR_PESQUISA, so its quotes need no escaping
    // and the condition stays the same whatever was typed.
    QTest::newRow("quotes stay in the value") << "CNPJ/CPF Cliente" << "=" << "1') OR ('1'='1" << "/*FILTRO*/"
                                              << " AND CGC_CLIENTE = :VALOR_PESQUISA " << "1') OR ('1'='1";
}

void TestOrderListStatement::searchConditions()
{
    QFETCH(QString, field);
    QFETCH(QString, op);
    QFETCH(QString, text);
    const SearchCondition c = searchCondition(field, op, text);
    // QTEST looks the expected value up by column name, so these names must match the ones given
    // to addColumn.
    QTEST(c.marker, "marker");
    QTEST(c.condition, "condition");
    QTEST(c.value, "value");
}

void TestOrderListStatement::statusList_data()
{
    QTest::addColumn<QList<bool>>("checked");
    QTest::addColumn<QString>("condition");
    const QList<bool> all(8, true), none(8, false);
    // With all or none of the eight boxes checked the condition is empty, so both leave the list
    // unrestricted by status.
    QTest::newRow("all eight") << all << QString();
    QTest::newRow("none") << none << QString();
    QList<bool> one = none;
    // The position in the list selects the name: index 3 gives 'Em Expedição', which is also third
    // among the seven names left when index 0 is cleared below.
    one[3] = true;
    QTest::newRow("one") << one << " AND SITUACAO_PED IN ('Em Expedição') ";
    QList<bool> seven = all;
    seven[0] = false;
    QTest::newRow("seven, in the list's order")
        << seven
        << " AND SITUACAO_PED IN ('Pendente', 'Expedido', 'Em Expedição', 'Aprovado', 'Cancelado', 'Faturado', 'Reprovado') ";
}

void TestOrderListStatement::statusList()
{
    QFETCH(QList<bool>, checked);
    QTEST(statusCondition(checked), "condition");
}

void TestOrderListStatement::productionList_data()
{
    QTest::addColumn<QList<bool>>("checked");
    QTest::addColumn<QString>("condition");
    QTest::newRow("all four") << QList<bool>{true, true, true, true} << QString();
    // Indexes 1 and 3 give 'Produzindo' and 'Estoque'. Together with the row below this fixes the
    // order of all four names, so reordering the flags would break the filter.
    QTest::newRow("two") << QList<bool>{false, true, false, true}
                         << " AND DESCRICAO_SITUACAO_PRODUCAO IN ('Produzindo', 'Estoque') ";
    QTest::newRow("three") << QList<bool>{true, true, true, false}
                           << " AND DESCRICAO_SITUACAO_PRODUCAO IN ('Planejamento', 'Produzindo', 'Finalizado') ";
}

void TestOrderListStatement::productionList()
{
    QFETCH(QList<bool>, checked);
    QTEST(productionCondition(checked), "condition");
}

void TestOrderListStatement::markersStandOnLinesOfTheirOwn()
{
    // count() on a string list matches whole elements, so a marker with spaces around it or with
    // SQL on the same line would not be counted.
    const QStringList lines = headerQuery();
    // The two branches carry the period, order and loading-list markers; the
    // outermost level the other three, once.
    QCOMPARE(lines.count(QStringLiteral("/*FILTRO_DATA*/")), 2);
    QCOMPARE(lines.count(QStringLiteral("/*FILTRO_PEDIDO*/")), 2);
    QCOMPARE(lines.count(QStringLiteral("/*FILTRO_ROMANEIO*/")), 2);
    QCOMPARE(lines.count(QStringLiteral("/*FILTRO*/")), 1);
    QCOMPARE(lines.count(QStringLiteral("/*FILTRO_SITUACAO*/")), 1);
    QCOMPARE(lines.count(QStringLiteral("/*FILTRO_PRODUCAO_ENCOMENDA*/")), 1);
}

// These tests need no application object, as they work on dates, strings and lists alone.
QTEST_APPLESS_MAIN(TestOrderListStatement)
#include "tst_orderliststatement.moc"
