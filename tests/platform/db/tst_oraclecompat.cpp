// The Oracle compatibility layer of the stand-in database (db/schema 001,
// 002): its volatility and parallel-safety marks are true, its SQL functions
// are inlined, a statement over the session's key lists may run in a parallel
// worker, and numbers turned into text read as Oracle writes them.

#include "DbFixture.h"
#include "platform/db/Query.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace {

// The column values of the rows of sql run on the connection; an error text
// as the only value when it fails.
QStringList column(const QString &connection, const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(connection));
    if (!q.exec(sql))
        return {QStringLiteral("error: ") + q.lastError().text()};
    QStringList values;
    while (q.next())
        values << q.value(0).toString();
    return values;
}

} // namespace

class TestOracleCompat : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void marks_data();
    void marks();
    void sqlBodiesCallNothingLessSafe();
    void keyListsInParallelWorkers();
    void numbersAsText_data();
    void numbersAsText();
    void numberAssignedToText();

private:
    std::unique_ptr<DbFixture> m_fx;
};

void TestOracleCompat::initTestCase()
{
    m_fx = std::make_unique<DbFixture>();
    QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
}

void TestOracleCompat::cleanupTestCase()
{
    m_fx.reset();
}

// The functions the library's statements run per row: volatility (i, s, v),
// parallel safety (s, r, u), and whether the planner inlines a call
// (inlining proves the body no more volatile than the mark: PostgreSQL
// refuses to inline otherwise). call is a call on the columns of
// (n numeric, t text, d timestamp); empty where the function is no SQL
// function or its body calls a function of the same name.
void TestOracleCompat::marks_data()
{
    QTest::addColumn<QString>("function");
    QTest::addColumn<QString>("volatility");
    QTest::addColumn<QString>("parallel");
    QTest::addColumn<QString>("call"); // empty: not an inlinable SQL function

    QTest::newRow("NVL") << "oracle.nvl(anycompatible,anycompatible)" << "i" << "s" << "nvl(n, 0)";
    QTest::newRow("DECODE") << "oracle.decode(numeric,numeric,anycompatible,anycompatible)" << "i" << "s"
                            << "decode(n, 1, 'a', 'b')";
    QTest::newRow("text || text") << "oracle.concat_text(text,text)" << "i" << "s" << "t || ' - ' || t";
    QTest::newRow("number || text") << "oracle.concat_numeric_text(numeric,text)" << "i" << "s" << "n || ' kg'";
    QTest::newRow("text || number") << "oracle.concat_text_numeric(text,numeric)" << "i" << "s" << "'R$ ' || n";
    QTest::newRow("date || text") << "oracle.concat_any_text(anynonarray,text)" << "s" << "s" << "d || ' h'";
    QTest::newRow("number as text") << "oracle.number_to_text(numeric)" << "i" << "s"
                                    << "oracle.number_to_text(n)";
    QTest::newRow("TO_CHAR(number)") << "oracle.to_char(numeric)" << "i" << "s" << "to_char(n)";
    QTest::newRow("TO_CHAR(number, format, nls)") << "oracle.to_char(numeric,text,text)" << "i" << "s" << "";
    QTest::newRow("text to number") << "oracle.text_to_number(text)" << "i" << "s" << "";
    QTest::newRow("text to date") << "oracle.text_to_date(text)" << "s" << "s" << "";
    QTest::newRow("number = text") << "oracle.numeric_eq_text(numeric,text)" << "i" << "s" << "n = t";
    QTest::newRow("date - date") << "oracle.date_diff_days(timestamp without time zone,timestamp without time zone)"
                                 << "i" << "s" << "d - d";
    QTest::newRow("TO_DATE(text, format)") << "oracle.to_date(text,text)" << "s" << "s" << "to_date(t, 'DD/MM/YY')";
    QTest::newRow("TRUNC(date)") << "oracle.trunc(timestamp without time zone)" << "i" << "s" << "";
    QTest::newRow("TRUNC(date, format)") << "oracle.trunc(timestamp without time zone,text)" << "i" << "s" << "";
    QTest::newRow("TO_CHAR(date)") << "oracle.to_char(timestamp without time zone)" << "s" << "s" << "";
    QTest::newRow("UPPER(date)") << "oracle.upper(timestamp without time zone)" << "s" << "s" << "";
    QTest::newRow("UPPER(number)") << "oracle.upper(numeric)" << "i" << "s" << "upper(n)";
    QTest::newRow("session id") << "kovra.sessao_id()" << "s" << "s" << "";
    QTest::newRow("order's payment term") << "kovra_ven.prazo_medio_pedido(numeric)" << "s" << "s" << "";
}

void TestOracleCompat::marks()
{
    QFETCH(QString, function);
    QFETCH(QString, volatility);
    QFETCH(QString, parallel);
    QFETCH(QString, call);
    const QString conn = m_fx->hostConnection();
    QCOMPARE(column(conn, QStringLiteral("SELECT provolatile::text || proparallel::text FROM pg_proc WHERE oid = '%1'::regprocedure")
                              .arg(function)),
             QStringList{volatility + parallel});
    if (call.isEmpty())
        return;
    const QString plan = column(conn, QStringLiteral("EXPLAIN (VERBOSE, COSTS OFF) SELECT %1 FROM (VALUES "
                                                     "(1.5::numeric, '1'::text, now()::timestamp)) v(n, t, d), "
                                                     "generate_series(1, 2) g")
                                          .arg(call))
                             .join(QLatin1Char('\n'));
    const QString name = function.section(QLatin1Char('('), 0, 0).section(QLatin1Char('.'), 1);
    QVERIFY2(!plan.contains(name + QLatin1Char('(')), qPrintable(plan));
}

// An SQL function with a standard body records what it calls: none of it may
// be more volatile or less parallel-safe than the function's own marks.
void TestOracleCompat::sqlBodiesCallNothingLessSafe()
{
    const QStringList offenders = column(m_fx->hostConnection(), QStringLiteral(R"(
        WITH called AS (
          SELECT d.objid AS caller, d.refobjid AS callee
            FROM pg_depend d
           WHERE d.classid = 'pg_proc'::regclass AND d.refclassid = 'pg_proc'::regclass
          UNION ALL
          SELECT d.objid, o.oprcode
            FROM pg_depend d JOIN pg_operator o ON o.oid = d.refobjid
           WHERE d.classid = 'pg_proc'::regclass AND d.refclassid = 'pg_operator'::regclass)
        SELECT f.oid::regprocedure || ' calls ' || c.oid::regprocedure
          FROM called x
          JOIN pg_proc f ON f.oid = x.caller
          JOIN pg_proc c ON c.oid = x.callee
          JOIN pg_namespace n ON n.oid = f.pronamespace
         WHERE f.prosqlbody IS NOT NULL
           AND (n.nspname = 'oracle' OR n.nspname LIKE 'kovra%')
           AND ((f.provolatile = 'i' AND c.provolatile <> 'i') OR (f.provolatile = 's' AND c.provolatile = 'v')
                OR (f.proparallel = 's' AND c.proparallel <> 's') OR (f.proparallel = 'r' AND c.proparallel = 'u'))
         ORDER BY 1)"));
    QCOMPARE(offenders, QStringList());
    // The check sees the functions of the layer at all.
    QVERIFY(column(m_fx->hostConnection(),
                   QStringLiteral("SELECT count(*) FROM pg_proc WHERE prosqlbody IS NOT NULL "
                                  "AND pronamespace = 'oracle'::regnamespace"))
                .value(0)
                .toInt()
            >= 10);
}

// A statement that reads KOVRA.CLAUSULA_IN runs in a parallel worker and sees
// the rows of its leader's session; a fresh session may read the key lists
// first in a parallel statement.
void TestOracleCompat::keyListsInParallelWorkers()
{
    const QString fresh = QStringLiteral("compat_fresh");
    {
        QSqlDatabase db = m_fx->test().connect(fresh);
        QVERIFY(db.isOpen());
        QCOMPARE(column(fresh, QStringLiteral("SET force_parallel_mode = on")), QStringList());
        QCOMPARE(column(fresh, QStringLiteral("SELECT count(*) FROM kovra.clausula_in WHERE chave = 2")),
                 QStringList{QStringLiteral("0")});
        for (int n : {5, 6, 7})
            QCOMPARE(column(fresh, QStringLiteral("INSERT INTO kovra.clausula_in (chave, numero) VALUES (2, %1)").arg(n)),
                     QStringList());
        const QString plan = column(fresh, QStringLiteral("EXPLAIN (COSTS OFF) SELECT sum(numero) FROM kovra.clausula_in "
                                                          "WHERE chave = 2"))
                                 .join(QLatin1Char('\n'));
        QVERIFY2(plan.contains(QLatin1String("Gather")), qPrintable(plan));
        QCOMPARE(column(fresh, QStringLiteral("SELECT sum(numero) FROM kovra.clausula_in WHERE chave = 2")),
                 QStringList{QStringLiteral("18")});
        db.close();
    }
    QSqlDatabase::removeDatabase(fresh);
}

// Oracle's text of a number: TO_CHAR(number) gives no trailing zeros and no
// zero before the point; || and casts give the same; the three-argument
// TO_CHAR takes its decimal and group characters from the third argument.
void TestOracleCompat::numbersAsText_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QVariant>("text");

    QTest::newRow("number || text keeps no stored scale") << "CAST(20 AS NUMERIC(15,3)) || ' kg'" << QVariant("20 kg");
    QTest::newRow("text || number") << "'R$ ' || CAST(1.5 AS NUMERIC(15,2))" << QVariant("R$ 1.5");
    QTest::newRow("integer || text") << "CAST(7 AS INTEGER) || ' kg'" << QVariant("7 kg");
    QTest::newRow("text || integer") << "'n' || CAST(7 AS SMALLINT)" << QVariant("n7");
    QTest::newRow("fraction below one") << "'x' || 0.50" << QVariant("x.5");
    QTest::newRow("TO_CHAR of a scaled number") << "TO_CHAR(CAST(1.5 AS NUMERIC(15,2)))" << QVariant("1.5");
    QTest::newRow("TO_CHAR(0.5)") << "TO_CHAR(0.5)" << QVariant(".5");
    QTest::newRow("TO_CHAR(-0.5)") << "TO_CHAR(-0.5)" << QVariant("-.5");
    QTest::newRow("TO_CHAR(0)") << "TO_CHAR(0)" << QVariant("0");
    QTest::newRow("TO_CHAR(100)") << "TO_CHAR(CAST(100 AS NUMERIC(15,2)))" << QVariant("100");
    QTest::newRow("CAST to VARCHAR2") << "CAST(CAST(2.50 AS NUMERIC(5,2)) AS VARCHAR(10))" << QVariant("2.5");
    QTest::newRow("null || null is null") << "CAST(NULL AS VARCHAR(1)) || CAST(NULL AS VARCHAR(1))" << QVariant();
    QTest::newRow("null operand is empty") << "'a' || CAST(NULL AS NUMERIC)" << QVariant("a");
    QTest::newRow("comma decimal mask")
        << "TO_CHAR(1234.5, '9G999D99', 'NLS_NUMERIC_CHARACTERS='',.''')" << QVariant(" 1.234,50");
    QTest::newRow("comma decimal mask, FM, blanks around =")
        << "TO_CHAR(1234.5, 'FM9G990D00', 'nls_numeric_characters = '',.''')" << QVariant("1.234,50");
    QTest::newRow("point decimal mask") << "TO_CHAR(1234.5, '9G999D9', 'NLS_NUMERIC_CHARACTERS=''.,''')"
                                        << QVariant(" 1,234.5");
    QTest::newRow("negative below one") << "TO_CHAR(-0.5, 'FM990D00', 'NLS_NUMERIC_CHARACTERS='',.''')"
                                        << QVariant("-0,50");
    QTest::newRow("point and comma elements stay") << "TO_CHAR(1234.5, '9,999.99', 'NLS_NUMERIC_CHARACTERS='',.''')"
                                                   << QVariant(" 1,234.50");
}

void TestOracleCompat::numbersAsText()
{
    QFETCH(QString, expression);
    QFETCH(QVariant, text);
    Query q(QStringLiteral("Data_Base"));
    q.sql().setLines({QStringLiteral("SELECT %1 X FROM DUAL").arg(expression)});
    q.open();
    const QVariant value = q.field(0).value();
    QCOMPARE(value.isNull(), text.isNull());
    if (!text.isNull())
        QCOMPARE(value.toString(), text.toString());
}

// A number written into a text column, as Oracle would convert it.
void TestOracleCompat::numberAssignedToText()
{
    Query q(QStringLiteral("Data_Base"));
    q.sql().setLines({QStringLiteral("INSERT INTO KOVRA.TST_LINHA (CODIGO_LINHA, DESCRICAO) "
                                     "VALUES (9, CAST(0.50 AS NUMERIC(5,2)))")});
    q.execSql();
    QCOMPARE(m_fx->scalar(QStringLiteral("SELECT descricao FROM kovra.tst_linha WHERE codigo_linha = 9")).toString(),
             QStringLiteral(".5"));
}

QTEST_MAIN(TestOracleCompat)
#include "tst_oraclecompat.moc"
