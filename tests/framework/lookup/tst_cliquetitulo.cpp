// The title-click sort of the query screens: the ORDER BY tail of the query's
// SQL lines is rewritten and the query reopened, sorted ascending.

#include "tests/platform/db/DbFixture.h"

#include "framework/C_Consult_Form5.h"

#include "platform/core/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/DatasetModel.h"
#include "platform/db/Query.h"

#include <QApplication>
#include <QTableView>
#include <QTest>

// Runs the title-click sort of TF_Consult_Form5 on a live Query and checks what it leaves behind:
// the SQL lines, the order of the reopened rows and the application cursor. Each test gets a new
// database fixture from init and declares its form and query as locals, so these are gone before
// cleanup drops the fixture. The table-driven test calls CliqueTitulo with a query and a field
// name, another goes through a grid and a column index, and the last one makes the reopening fail.
class TestCliqueTitulo : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void rewritesTheOrderByTail_data();
    void rewritesTheOrderByTail();
    void fromTheGridsColumn();
    void sqlErrorPropagatesWithTheQueryClosed();

private:
    // Rebuilt for every test function and data row, so no row sees a query or table left by the
    // one before it.
    std::unique_ptr<DbFixture> m_fx;
};

void TestCliqueTitulo::init()
{
    m_fx = std::make_unique<DbFixture>();
    QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
}

void TestCliqueTitulo::cleanup()
{
    m_fx.reset();
}

// The sort cuts the lines at the last ORDER BY marker and writes the marker and one ORDER BY line
// there. Without that marker it appends both markers first. The expected codes follow the
// descriptions: ascending by DESCRICAO gives 3, 1, 2.
void TestCliqueTitulo::rewritesTheOrderByTail_data()
{
    QTest::addColumn<QStringList>("sql");
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QStringList>("tail");  // the lines after the first one
    QTest::addColumn<QStringList>("first"); // first column of the rows, in order

    const QString select = QStringLiteral("SELECT CODIGO_LINHA, DESCRICAO FROM KOVRA.TST_LINHA");
    QTest::newRow("no marker, one click")
        << QStringList{select} << QStringList{"DESCRICAO"}
        << QStringList{"/* Clausula WHERE */", "/* Clausula ORDER BY */", "ORDER BY \"DESCRICAO\""}
        << QStringList{"3", "1", "2"};
    // The second click finds the ORDER BY marker written by the first one and replaces the tail
    // from there, so the tail stays three lines long instead of growing to six.
    QTest::newRow("no marker, two clicks: the WHERE marker stays once")
        << QStringList{select} << QStringList{"DESCRICAO", "CODIGO_LINHA"}
        << QStringList{"/* Clausula WHERE */", "/* Clausula ORDER BY */", "ORDER BY \"CODIGO_LINHA\""}
        << QStringList{"1", "2", "3"};
    // With MINIMO bound to 2, codes 2 and 3 pass the filter, and by description 3 comes before 2.
    // The old DESC goes away with its line.
    QTest::newRow("filtered and ordered: the filter and its parameter stay")
        << QStringList{select, "/* Clausula WHERE */", "WHERE CODIGO_LINHA >= :MINIMO", "/* Clausula ORDER BY */",
                       "ORDER BY CODIGO_LINHA DESC"}
        << QStringList{"DESCRICAO"}
        << QStringList{"/* Clausula WHERE */", "WHERE CODIGO_LINHA >= :MINIMO", "/* Clausula ORDER BY */",
                       "ORDER BY \"DESCRICAO\""}
        << QStringList{"3", "2"};
    // The first marker is kept as ordinary text. The second one shares its line with "ORDER BY 2
    // DESC", and that whole line is replaced by two new ones. No WHERE marker is added, because an
    // ORDER BY marker was already there.
    QTest::newRow("the last ORDER BY marker counts")
        << QStringList{select, "/* Clausula ORDER BY */", "/* Clausula ORDER BY */ ORDER BY 2 DESC"}
        << QStringList{"CODIGO_LINHA"}
        << QStringList{"/* Clausula ORDER BY */", "/* Clausula ORDER BY */", "ORDER BY \"CODIGO_LINHA\""}
        << QStringList{"1", "2", "3"};
    QTest::newRow("a mixed-case name is quoted unchanged")
        << QStringList{"SELECT CODIGO_LINHA, DESCRICAO \"Descrição\" FROM KOVRA.TST_LINHA"} << QStringList{"Descrição"}
        << QStringList{"/* Clausula WHERE */", "/* Clausula ORDER BY */", "ORDER BY \"Descrição\""}
        << QStringList{"3", "1", "2"};
    QTest::newRow("a double quote in the name is doubled")
        << QStringList{"SELECT CODIGO_LINHA, DESCRICAO \"A\"\"B\" FROM KOVRA.TST_LINHA"} << QStringList{"A\"B"}
        << QStringList{"/* Clausula WHERE */", "/* Clausula ORDER BY */", "ORDER BY \"A\"\"B\""}
        << QStringList{"3", "1", "2"};
}

void TestCliqueTitulo::rewritesTheOrderByTail()
{
    QFETCH(QStringList, sql);
    QFETCH(QStringList, clicks);
    QFETCH(QStringList, tail);
    QFETCH(QStringList, first);
    FormPtr<TF_Consult_Form5> form(createForm<TF_Consult_Form5>());
    Query q(QStringLiteral("Data_Base"));
    q.sql().setLines(sql);
    // Only the filtered row has this parameter; for the others findParam gives null. The value
    // must be set before open, and the reopening after the click must still find it.
    if (Param *p = q.params().findParam(QStringLiteral("MINIMO")))
        p->setAsFloat(2);
    q.open();
    for (const QString &field : clicks)
        form->CliqueTitulo(q, field);
    QCOMPARE(q.sql().lines().mid(1), tail);
    QVERIFY(q.isActive());
    QStringList rows;
    for (q.first(); !q.eof(); q.next())
        rows << q.field(0).asString();
    QCOMPARE(rows, first);
    // A null override cursor shows that any wait cursor set for the sort was taken back.
    QVERIFY(!QApplication::overrideCursor());
}

void TestCliqueTitulo::fromTheGridsColumn()
{
    FormPtr<TF_Consult_Form5> form(createForm<TF_Consult_Form5>());
    Query q(QStringLiteral("Data_Base"));
    q.sql().setLines({QStringLiteral("SELECT CODIGO_LINHA, DESCRICAO FROM KOVRA.TST_LINHA")});
    DataSource source(&q);
    DatasetModel model(&source);
    QTableView grid;
    grid.setModel(&model);
    q.open();
    // The grid's column index counts from 0, so 1 is DESCRICAO. The model hangs on the same query
    // through the DataSource and must show the new order once the query is reopened: "Aves" in the
    // first row.
    form->CliqueTitulo(&grid, 1);
    QCOMPARE(q.sql().lines().last(), QStringLiteral("ORDER BY \"DESCRICAO\""));
    QCOMPARE(model.index(0, 1).data().toString(), QStringLiteral("Aves"));
    // A column without a field changes nothing.
    form->CliqueTitulo(&grid, 7);
    QCOMPARE(q.sql().lines().last(), QStringLiteral("ORDER BY \"DESCRICAO\""));
}

void TestCliqueTitulo::sqlErrorPropagatesWithTheQueryClosed()
{
    FormPtr<TF_Consult_Form5> form(createForm<TF_Consult_Form5>());
    Query q(QStringLiteral("Data_Base"));
    q.sql().setLines({QStringLiteral("SELECT CODIGO_LINHA FROM KOVRA.TST_LINHA")});
    q.open();
    // The query is open before the click, so finding it inactive afterwards shows that it was
    // closed for the rewrite and that the failed reopening left it so. The new ORDER BY line stays
    // in the SQL even though the database refused it.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, form->CliqueTitulo(q, QStringLiteral("NAO_EXISTE")));
    QVERIFY(!q.isActive());
    QCOMPARE(q.sql().lines().last(), QStringLiteral("ORDER BY \"NAO_EXISTE\""));
    QVERIFY(!QApplication::overrideCursor());
}

// The .moc include that follows is needed because a class with Q_OBJECT declared in a .cpp file
// gets its meta-object code generated into that file.
QTEST_MAIN(TestCliqueTitulo)
#include "tst_cliquetitulo.moc"
