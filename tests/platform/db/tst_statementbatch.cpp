// Several executions of one statement run at once (Database::runEach): the
// rows each one returns against the same executions run one by one, a
// failure among them, where they are run one after another instead, and a
// connection lost among them.

#include "DbFixture.h"
#include "platform/core/Decimal.h"
#include "platform/core/Errors.h"
#include "platform/db/DriverError.h"
#include "platform/db/StatementBatch.h"
#include "platform/db/StatementWait.h"
#include "tests/support/RoundTrips.h"
#include "tests/support/SessionKiller.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <memory>

namespace {

// A value as compared: its type and what it holds.
QString described(const QVariant &value)
{
    QString text;
    if (value.isNull())
        text = QStringLiteral("null");
    else if (value.metaType().id() == QMetaType::QByteArray)
        text = QString::fromLatin1(value.toByteArray().toHex());
    else if (value.metaType().id() == QMetaType::QDateTime)
        text = value.toDateTime().toString(Qt::ISODateWithMs) + QStringLiteral(" zone %1").arg(value.toDateTime().timeSpec());
    else
        text = value.toString();
    return QString::fromLatin1(value.metaType().name()) + QLatin1Char(':') + text;
}

using Rows = QList<QStringList>; // each row's values, described
using Runs = QList<Rows>;        // each execution's rows

struct Parameter
{
    QString name;
    FieldType type = FieldType::Unknown;
};

void put(Param &param, const QVariant &value)
{
    if (value.isNull())
        param.clear();
    else if (param.dataType() == FieldType::Float)
        param.setAsDecimal(*Decimal::fromString(value.toString()));
    else
        param.setValue(value);
}

std::unique_ptr<Params> paramsOf(const QList<Parameter> &parameters)
{
    auto params = std::make_unique<Params>();
    for (const Parameter &p : parameters)
        params->add(p.name, p.type);
    return params;
}

void bindExecution(Params &params, const QVariantList &values)
{
    for (int k = 0; k < values.size(); ++k)
        put(params.at(k), values.at(k));
}

Rows rowsOf(StatementRows &rows)
{
    Rows read;
    while (rows.next()) {
        QStringList row;
        for (int c = 0; c < rows.columnCount(); ++c)
            row << described(rows.value(c));
        read << row;
    }
    return read;
}

// The executions run together.
Runs batched(Database &db, const QString &sql, const QList<Parameter> &parameters, const QList<QVariantList> &executions)
{
    const std::unique_ptr<Params> params = paramsOf(parameters);
    Runs runs;
    db.runEach(
        sql, *params, int(executions.size()), [&](int i, Params &p) { bindExecution(p, executions.at(i)); },
        [&](int i, StatementRows &rows) {
            if (runs.size() != i)
                throw Error(QStringLiteral("execution %1 handed over out of order").arg(i));
            runs << rowsOf(rows);
        });
    return runs;
}

// The same executions, one statement each, read through the driver's query.
Runs oneByOne(Database &db, const QString &sql, const QList<Parameter> &parameters, const QList<QVariantList> &executions)
{
    const std::unique_ptr<Params> params = paramsOf(parameters);
    Runs runs;
    for (const QVariantList &execution : executions) {
        bindExecution(*params, execution);
        db.run(sql, *params, [&](QSqlQuery &q) {
            QueryRows rows(q);
            runs << rowsOf(rows);
        });
    }
    return runs;
}

// How many statements the session holds prepared whose text holds fragment.
int preparedCount(Database &db, const QString &fragment = QString())
{
    int count = -1;
    Params none;
    db.run(QStringLiteral("SELECT COUNT(*) FROM pg_prepared_statements WHERE statement ILIKE '%%1%'").arg(fragment), none,
           [&](QSqlQuery &q) { count = q.next() ? q.value(0).toInt() : -1; });
    return count;
}

} // namespace

Q_DECLARE_METATYPE(Parameter)

class TestStatementBatch : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void rowsAsRunOneByOne_data();
    void rowsAsRunOneByOne();
    void failureAmongTheExecutions();
    void runOneAfterAnotherWhereTheyCannotGoTogether_data();
    void runOneAfterAnotherWhereTheyCannotGoTogether();
    void connectionLostAmongTheExecutions();

private:
    std::unique_ptr<DbFixture> m_fx;
};

void TestStatementBatch::init()
{
    m_fx = std::make_unique<DbFixture>();
    QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
    QCOMPARE(m_fx->admin(QStringLiteral(
                 "INSERT INTO kovra.tst_linha (codigo_linha, descricao, valor, data_cadastro, foto, observacao) VALUES "
                 "(101, 'primeira', 12345678901.1234, '2026-03-04 05:06:07', '\\x00ff27'::bytea, 'com ''aspas'' e ção'), "
                 "(102, NULL, NULL, NULL, NULL, NULL), "
                 "(103, 'barra \\ invertida', -0.0001, '1999-12-31 23:59:59', ''::bytea, '')")),
             QString());
}

void TestStatementBatch::cleanup()
{
    m_fx.reset();
}

void TestStatementBatch::rowsAsRunOneByOne_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QList<Parameter>>("parameters");
    QTest::addColumn<QList<QVariantList>>("executions");

    QTest::newRow("a table's rows: numbers, texts, moments, blobs, nulls; and none")
        << QStringLiteral("SELECT CODIGO_LINHA, DESCRICAO, VALOR, DATA_CADASTRO, FOTO, OBSERVACAO FROM KOVRA.TST_LINHA "
                          "WHERE CODIGO_LINHA >= :DE ORDER BY CODIGO_LINHA")
        << QList<Parameter>{{QStringLiteral("DE"), FieldType::Integer}}
        << QList<QVariantList>{{101}, {103}, {104}, {102}};
    QTest::newRow("bound values read back: many digits, dates, moments, quotes, nulls")
        << QStringLiteral("SELECT :NUMERO AS NUMERO, :DIA AS DIA, :MOMENTO AS MOMENTO, :TEXTO AS TEXTO, :INTEIRO AS INTEIRO "
                          "FROM DUAL")
        << QList<Parameter>{{QStringLiteral("NUMERO"), FieldType::Float},
                            {QStringLiteral("DIA"), FieldType::Date},
                            {QStringLiteral("MOMENTO"), FieldType::DateTime},
                            {QStringLiteral("TEXTO"), FieldType::String},
                            {QStringLiteral("INTEIRO"), FieldType::Integer}}
        << QList<QVariantList>{
               {QStringLiteral("123456789012345678.123456789"), QDate(2026, 2, 28),
                QDateTime(QDate(2026, 2, 28), QTime(23, 59, 59, 987)), QStringLiteral("d'água"), 7},
               {QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
               {QStringLiteral("-0.000000001"), QDate(1900, 1, 1), QDateTime(QDate(1900, 1, 1), QTime(0, 0)),
                QStringLiteral("ção \\ barra"), -2147483647},
               {QStringLiteral("36.0000"), QDate(2026, 2, 28), QDateTime(QDate(2026, 2, 28), QTime(23, 59, 59, 987)),
                QStringLiteral("d'água"), 7}};
    QTest::newRow("counts and aggregates")
        << QStringLiteral("SELECT COUNT(*) AS TOTAL, MAX(VALOR) AS MAIOR, MIN(DATA_CADASTRO) AS PRIMEIRA FROM KOVRA.TST_LINHA "
                          "WHERE CODIGO_LINHA > :DE")
        << QList<Parameter>{{QStringLiteral("DE"), FieldType::Integer}} << QList<QVariantList>{{0}, {500}, {101}};
    QTest::newRow("no rows at all")
        << QStringLiteral("SELECT CODIGO_LINHA FROM KOVRA.TST_LINHA WHERE CODIGO_LINHA = :C")
        << QList<Parameter>{{QStringLiteral("C"), FieldType::Integer}} << QList<QVariantList>{{900}, {901}, {902}};
}

// Whether the statement is new to the session or kept, the executions
// bring the rows, values and types that running them one by one brings;
// a kept statement's executions take one round trip.
void TestStatementBatch::rowsAsRunOneByOne()
{
    QFETCH(QString, sql);
    QFETCH(QList<Parameter>, parameters);
    QFETCH(QList<QVariantList>, executions);
    Database &db = m_fx->db();

    const int prepared = preparedCount(db);
    Runs first, kept;
    {
        RoundTrips trips;
        first = batched(db, sql, parameters, executions);
        QCOMPARE(trips.count, 2); // the statement prepared, then its executions
    }
    const Runs expected = oneByOne(db, sql, parameters, executions);
    QCOMPARE(expected.size(), executions.size());
    {
        RoundTrips trips;
        kept = batched(db, sql, parameters, executions);
        QCOMPARE(trips.count, 1);
    }
    QCOMPARE(first, expected);
    QCOMPARE(kept, expected);
    QCOMPARE(preparedCount(db), prepared + 1);
    QVERIFY(PostgresPipeline::idleConnection(db.connection()));
}

// An execution that fails in the middle: the rows of those before it are
// handed over, its error is the one it meets alone, and the session goes on
// idle, outside any transaction, its statement freed and prepared afresh at
// the next run.
void TestStatementBatch::failureAmongTheExecutions()
{
    Database &db = m_fx->db();
    const QString sql = QStringLiteral("SELECT 10 / :D AS R FROM DUAL");
    const QList<Parameter> parameters{{QStringLiteral("D"), FieldType::Integer}};

    QString aloneMessage, aloneCode, aloneDetails;
    try {
        oneByOne(db, sql, parameters, {{0}});
        QFAIL("dividing by zero went through");
    } catch (const DatabaseError &e) {
        aloneMessage = e.message();
        aloneCode = e.nativeCode();
        aloneDetails = e.details();
    }
    QCOMPARE(aloneCode, QStringLiteral("22012"));
    // Kept: the failing run alone freed it, this one keeps it.
    QCOMPARE(oneByOne(db, sql, parameters, {{5}}), (Runs{Rows{QStringList{QStringLiteral("QString:2")}}}));

    Runs handed;
    const std::unique_ptr<Params> params = paramsOf(parameters);
    const QList<QVariantList> executions{{1}, {2}, {0}, {5}};
    RoundTrips trips;
    try {
        db.runEach(
            sql, *params, int(executions.size()), [&](int i, Params &p) { bindExecution(p, executions.at(i)); },
            [&](int, StatementRows &rows) { handed << rowsOf(rows); });
        QFAIL("dividing by zero went through");
    } catch (const ConnectionLostError &) {
        QFAIL("a failing statement taken for a lost connection");
    } catch (const DatabaseError &e) {
        QCOMPARE(e.message(), aloneMessage);
        QCOMPARE(e.nativeCode(), aloneCode);
        QCOMPARE(e.details(), aloneDetails);
    }
    QCOMPARE(trips.count, 1);
    QCOMPARE(handed, (Runs{Rows{QStringList{QStringLiteral("QString:10")}}, Rows{QStringList{QStringLiteral("QString:5")}}}));
    QVERIFY(!db.inTransaction());
    QVERIFY(PostgresPipeline::idleConnection(db.connection()));
    QCOMPARE(preparedCount(db, QStringLiteral("10 / ")), 0);
    // The session goes on: a transaction of its own, and the statement again.
    db.startTransaction();
    db.execSql(QStringLiteral("INSERT INTO KOVRA.TST_LOG (ID) VALUES (1)"));
    db.commit();
    QCOMPARE(m_fx->scalar(QStringLiteral("select count(*) from kovra.tst_log")).toInt(), 1);
    QCOMPARE(batched(db, sql, parameters, {{1}, {5}}),
             (Runs{Rows{QStringList{QStringLiteral("QString:10")}}, Rows{QStringList{QStringLiteral("QString:2")}}}));
    QCOMPARE(preparedCount(db, QStringLiteral("10 / ")), 1);
}

void TestStatementBatch::runOneAfterAnotherWhereTheyCannotGoTogether_data()
{
    QTest::addColumn<QString>("where");
    QTest::newRow("inside a transaction") << "transaction";
    QTest::newRow("while another statement's rows are read") << "reading";
    QTest::newRow("a statement that may write") << "write";
    QTest::newRow("a single execution") << "single";
}

// Where sending the executions together would change what the server does
// (a failure inside a transaction, a result being read, the executions of a
// write after a failing one) they run one after another, each in its own
// round trip, with the same rows and the same failure.
void TestStatementBatch::runOneAfterAnotherWhereTheyCannotGoTogether()
{
    QFETCH(QString, where);
    Database &db = m_fx->db();
    const QString select = QStringLiteral("SELECT CODIGO_LINHA, VALOR FROM KOVRA.TST_LINHA WHERE CODIGO_LINHA = :C");
    const QList<Parameter> one{{QStringLiteral("C"), FieldType::Integer}};
    const Runs expected = oneByOne(db, select, one, {{1}, {3}});
    QCOMPARE(expected.size(), 2);

    if (where == QLatin1String("transaction")) {
        db.startTransaction();
        RoundTrips trips;
        QCOMPARE(batched(db, select, one, {{1}, {3}}), expected);
        QCOMPARE(trips.count, 2);
        // A failure undoes only itself: the transaction goes on.
        db.execSql(QStringLiteral("INSERT INTO KOVRA.TST_LOG (ID) VALUES (7)"));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, batched(db, QStringLiteral("SELECT 10 / :D AS R FROM DUAL"),
                                                        {{QStringLiteral("D"), FieldType::Integer}}, {{1}, {0}, {2}}));
        QVERIFY(db.inTransaction());
        db.commit();
        QCOMPARE(m_fx->scalar(QStringLiteral("select count(*) from kovra.tst_log")).toInt(), 1);
    } else if (where == QLatin1String("reading")) {
        // Inside the reading of a forward-only result still in flight: what
        // the outer reading gets is what it gets when they run one by one.
        const auto readAround = [&](const std::function<Runs()> &runInner, Runs *inner) {
            int outerRows = 0;
            Params none;
            db.run(QStringLiteral("SELECT CODIGO_LINHA FROM KOVRA.TST_LINHA WHERE CODIGO_LINHA > 0 ORDER BY CODIGO_LINHA"),
                   none, [&](QSqlQuery &q) {
                       while (q.next()) {
                           if (++outerRows == 1)
                               *inner = runInner();
                       }
                   });
            return outerRows;
        };
        Runs alone, together;
        const int rowsAlone = readAround([&] { return oneByOne(db, select, one, {{1}, {3}}); }, &alone);
        RoundTrips trips;
        const int rowsTogether = readAround([&] { return batched(db, select, one, {{1}, {3}}); }, &together);
        QCOMPARE(trips.count, 3);
        QCOMPARE(together, expected);
        QCOMPARE(alone, expected);
        QCOMPARE(rowsTogether, rowsAlone);
    } else if (where == QLatin1String("write")) {
        const QString insert = QStringLiteral("INSERT INTO KOVRA.TST_LINHA (CODIGO_LINHA, DESCRICAO) VALUES (:C, :D)");
        const QList<Parameter> both{{QStringLiteral("C"), FieldType::Integer}, {QStringLiteral("D"), FieldType::String}};
        oneByOne(db, insert, both, {{10, QStringLiteral("kept")}});
        RoundTrips trips;
        QVERIFY_THROWS_EXCEPTION(DatabaseError,
                                 batched(db, insert, both, {{11, QStringLiteral("a")}, {1, QStringLiteral("dup")}, {12, QStringLiteral("b")}}));
        QCOMPARE(trips.count, 2);
        // What ran after the failure: nothing.
        QCOMPARE(m_fx->scalar(QStringLiteral("select string_agg(codigo_linha::text, ',' order by codigo_linha) "
                                             "from kovra.tst_linha where codigo_linha between 10 and 20"))
                     .toString(),
                 QStringLiteral("10,11"));
    } else {
        RoundTrips trips;
        QCOMPARE(batched(db, select, one, {{3}}), Runs{expected.at(1)});
        QCOMPARE(trips.count, 1);
    }
    QVERIFY(!db.inTransaction());
}

// The session ended by the server while an execution runs: the executions
// before it are handed over, the failure is the lost connection's, and the
// database says it is lost; the next statement meets the closed connection
// at once, and closing the database leaves nothing behind.
void TestStatementBatch::connectionLostAmongTheExecutions()
{
    Database &db = m_fx->db();
    const QString sql = QStringLiteral("SELECT :C AS C, PG_SLEEP(:S) AS S FROM DUAL");
    const QList<Parameter> parameters{{QStringLiteral("C"), FieldType::Integer}, {QStringLiteral("S"), FieldType::Integer}};
    oneByOne(db, sql, parameters, {{0, 0}});

    Runs handed;
    QString message = QStringLiteral("(no error)");
    bool lost = false;
    {
        SessionKiller killer(m_fx->test());
        const std::unique_ptr<Params> params = paramsOf(parameters);
        const QList<QVariantList> executions{{1, 0}, {2, 30}, {3, 0}};
        try {
            db.runEach(
                sql, *params, int(executions.size()), [&](int i, Params &p) { bindExecution(p, executions.at(i)); },
                [&](int, StatementRows &rows) { handed << rowsOf(rows); });
        } catch (const Error &e) {
            message = e.message();
            lost = isConnectionLost(e);
        }
        QVERIFY(killer.killed());
    }
    QVERIFY2(message.startsWith(QLatin1String("terminating connection due to administrator command")),
             qPrintable(message));
    QVERIFY(lost);
    QCOMPARE(handed.size(), 1);
    QVERIFY(db.isConnectionLost());
    QVERIFY_THROWS_EXCEPTION(ConnectionLostError, db.execSql(QStringLiteral("SELECT 1 FROM DUAL")));
    QVERIFY_THROWS_EXCEPTION(ConnectionLostError, batched(db, sql, parameters, {{1, 0}, {2, 0}}));
    db.close();
    QVERIFY(!db.isConnected());
}

QTEST_GUILESS_MAIN(TestStatementBatch)
#include "tst_statementbatch.moc"
