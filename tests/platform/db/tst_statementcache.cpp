// What the connection keeps between statements: the prepared statements of
// the texts it ran (reused, bounded, dropped when they fail or no longer fit)
// and the statement savepoints that keep a transaction usable after a
// failing statement.

#include "DbFixture.h"
#include "platform/core/Decimal.h"
#include "platform/core/Errors.h"
#include "platform/db/PreparedText.h"
#include "platform/db/Query.h"
#include "platform/db/SqlExecutor.h"
#include "platform/db/StatementCache.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace {

// The first column of the first row of sql, run on db with params.
QVariant scalar(Database &db, const QString &sql, const Params &params)
{
    QVariant result;
    db.run(sql, params, [&](QSqlQuery &q) {
        if (q.next())
            result = q.value(0);
        while (q.next()) {
        }
    });
    return result;
}

QVariant scalar(Database &db, const QString &sql)
{
    const Params none;
    return scalar(db, sql, none);
}

// How many statements the session of db holds prepared whose text contains
// fragment (compared without regard to case).
int preparedCount(Database &db, const QString &fragment)
{
    return scalar(db, QStringLiteral("SELECT COUNT(*) FROM pg_prepared_statements WHERE statement ILIKE '%%1%'")
                          .arg(fragment))
        .toInt();
}

void insertLog(Database &db, int id, const QString &text = QString())
{
    Params p;
    p.add(QStringLiteral("ID"), FieldType::Integer).setAsInteger(id);
    p.add(QStringLiteral("TEXTO"), FieldType::String).setAsString(text);
    db.run(QStringLiteral("INSERT INTO KOVRA.TST_LOG (ID, TEXTO) VALUES (:ID, :TEXTO)"), p);
}

// A bound statement that fails on the server (a line without its key).
void failingInsert(Database &db)
{
    Params p;
    p.add(QStringLiteral("DESCRICAO"), FieldType::String).setAsString(QStringLiteral("sem chave"));
    db.run(QStringLiteral("INSERT INTO KOVRA.TST_LINHA (DESCRICAO) VALUES (:DESCRICAO)"), p);
}

const QString logIds = QStringLiteral("select coalesce(string_agg(id::text, ',' order by id), '') from kovra.tst_log");

} // namespace

class TestStatementCache : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void textIsPreparedOnceAndBoundAfresh();
    void valuesKeptOrChangedBetweenRuns();
    void keptStatementsAreBounded();
    void textRunAgainWhileItsRowsAreRead();
    void fewRowsReadComeInOneResultNextTime();
    void failedStatementRunsAgain_data();
    void failedStatementRunsAgain();
    void changedTableIsReadAfresh_data();
    void changedTableIsReadAfresh();
    void reopenedSessionPreparesAgain();
    void failedStatementUndoesOnlyItself_data();
    void failedStatementUndoesOnlyItself();
    void preparedAsTheDriverPreparesIt_data();
    void preparedAsTheDriverPreparesIt();
    void valuesWrittenAsTheDriverWritesThem();
    void borrowedSessionKeepsNoStatementAfterDetach();
    void momentsEqualInTimeBoundAsTheyRead();

private:
    std::unique_ptr<DbFixture> m_fx;
};

void TestStatementCache::init()
{
    m_fx = std::make_unique<DbFixture>();
    QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
}

void TestStatementCache::cleanup()
{
    m_fx.reset();
}

void TestStatementCache::textIsPreparedOnceAndBoundAfresh()
{
    Database &db = m_fx->db();
    insertLog(db, 1, QStringLiteral("um"));
    insertLog(db, 2, QStringLiteral("dois"));
    insertLog(db, 3);
    QCOMPARE(preparedCount(db, QStringLiteral("INSERT INTO KOVRA.TST_LOG")), 1);

    // Each run answers for its own values: a null or a missing row after a
    // found one gives nothing of the run before.
    const QString read = QStringLiteral("SELECT TEXTO FROM KOVRA.TST_LOG WHERE ID = :ID");
    const QList<std::pair<QVariant, QVariant>> runs{
        {1, QStringLiteral("um")}, {2, QStringLiteral("dois")}, {QVariant(), QVariant()},
        {1, QStringLiteral("um")}, {9, QVariant()},             {3, QVariant()},
    };
    for (const auto &[id, expected] : runs) {
        Params p;
        Param &param = p.add(QStringLiteral("ID"), FieldType::Integer);
        if (!id.isNull())
            param.setAsInteger(id.toInt());
        const QVariant text = scalar(db, read, p);
        QVERIFY2(text.isNull() == expected.isNull() && text.toString() == expected.toString(),
                 qPrintable(QStringLiteral("id %1: '%2'").arg(id.toString(), text.toString())));
    }
    QCOMPARE(preparedCount(db, QStringLiteral("FROM KOVRA.TST_LOG WHERE ID")), 1);
}

// A kept statement run with some values as before and some changed: each run
// reads its own, a null against an empty blob and a figure's digits included.
void TestStatementCache::valuesKeptOrChangedBetweenRuns()
{
    Database &db = m_fx->db();
    const QString read = QStringLiteral("SELECT NVL(:A, 'nulo') || '|' || NVL(TO_CHAR(:B), 'nulo') || '|' || "
                                        "NVL(TO_CHAR(LENGTH(:C)), 'nulo') FROM DUAL");
    struct Run
    {
        QVariant text;
        QVariant figure; // a double, or an exact figure's digits
        QVariant blob;
        QString expected;
    };
    const QByteArray empty(""), three("abc");
    const QList<Run> runs{
        {QStringLiteral("x"), 1.5, empty, QStringLiteral("x|1.5|0")},
        {QStringLiteral("x"), 1.5, QVariant(), QStringLiteral("x|1.5|nulo")},
        {QStringLiteral("x"), 1.5, empty, QStringLiteral("x|1.5|0")},
        {QVariant(), 1.5, empty, QStringLiteral("nulo|1.5|0")},
        {QStringLiteral("x"), QStringLiteral("1.50"), three, QStringLiteral("x|1.5|3")},
        {QStringLiteral("x"), QStringLiteral("2.25"), three, QStringLiteral("x|2.25|3")},
        {QStringLiteral("y"), QVariant(), three, QStringLiteral("y|nulo|3")},
        {QStringLiteral("y"), 2.25, QVariant(), QStringLiteral("y|2.25|nulo")},
    };
    for (const Run &run : runs) {
        Params p;
        Param &a = p.add(QStringLiteral("A"), FieldType::String);
        if (!run.text.isNull())
            a.setAsString(run.text.toString());
        Param &b = p.add(QStringLiteral("B"), FieldType::Float);
        if (run.figure.metaType().id() == QMetaType::QString)
            b.setAsDecimal(*Decimal::fromString(run.figure.toString()));
        else if (!run.figure.isNull())
            b.setAsFloat(run.figure.toDouble());
        Param &c = p.add(QStringLiteral("C"), FieldType::Blob);
        if (!run.blob.isNull())
            c.setAsBlob(run.blob.toByteArray());
        QCOMPARE(scalar(db, read, p).toString(), run.expected);
    }
    QCOMPARE(preparedCount(db, QStringLiteral("NVL(TO_CHAR(LENGTH")), 1);
}

void TestStatementCache::keptStatementsAreBounded()
{
    Database &db = m_fx->db();
    const int texts = StatementCache::DefaultCapacity + 20;
    for (int i = 0; i < texts; ++i) {
        Params p;
        p.add(QStringLiteral("V"), FieldType::Integer).setAsInteger(i);
        QCOMPARE(scalar(db, QStringLiteral("SELECT :V + %1 AS LIMITE FROM DUAL").arg(i), p).toInt(), 2 * i);
    }
    const int kept = preparedCount(db, QStringLiteral("AS LIMITE"));
    QVERIFY2(kept > 0 && kept <= StatementCache::DefaultCapacity, qPrintable(QString::number(kept)));
    // The oldest text was let go and runs again as a new one.
    Params p;
    p.add(QStringLiteral("V"), FieldType::Integer).setAsInteger(5);
    QCOMPARE(scalar(db, QStringLiteral("SELECT :V + 0 AS LIMITE FROM DUAL"), p).toInt(), 5);
}

void TestStatementCache::textRunAgainWhileItsRowsAreRead()
{
    // A text run again while its first run still reads its rows prepares a
    // statement of its own; each run gives its own rows, and afterwards the
    // text runs from one kept statement, the other one freed.
    Database &db = m_fx->db();
    const QString sql = QStringLiteral("SELECT :V * 2 AS ANINHADO FROM DUAL");
    auto doubled = [&](int v) {
        Params p;
        p.add(QStringLiteral("V"), FieldType::Integer).setAsInteger(v);
        return scalar(db, sql, p).toInt();
    };
    // The first run reads its row, then runs the text again meanwhile.
    auto nested = [&](int v, int meanwhile) {
        Params p;
        p.add(QStringLiteral("V"), FieldType::Integer).setAsInteger(v);
        std::pair<int, int> got;
        db.run(sql, p, [&](QSqlQuery &q) {
            if (q.next())
                got.first = q.value(0).toInt();
            got.second = doubled(meanwhile);
        });
        return got;
    };
    QCOMPARE(doubled(1), 2);
    QCOMPARE(nested(3, 5), std::make_pair(6, 10));
    for (int v = 0; v < 3; ++v)
        QCOMPARE(doubled(v), 2 * v);
    QCOMPARE(preparedCount(db, QStringLiteral("AS ANINHADO")), 1);
    // Inside a transaction nothing is freed until a run outside one.
    db.startTransaction();
    QCOMPARE(nested(4, 7), std::make_pair(8, 14));
    QCOMPARE(doubled(2), 4);
    db.commit();
    QCOMPARE(doubled(9), 18);
    QCOMPARE(preparedCount(db, QStringLiteral("AS ANINHADO")), 1);
}

void TestStatementCache::fewRowsReadComeInOneResultNextTime()
{
    // A dataset that read few rows has the next run of its text take them
    // from the driver at once; after one that read many, or a run whose
    // reader did not count them, the text goes on row by row. Every run,
    // nested ones included, reads its own rows.
    Database &db = m_fx->db();
    const QString sql = QStringLiteral("SELECT n, 'linha ' || n FROM generate_series(1, :N) n ORDER BY n");
    struct Seen
    {
        bool forwardOnly = true;
        int rows = 0;
        int nestedRows = -1;
    };
    // A reader of the text's rows that reads half of them, runs the text with
    // nested rows (unless -1) through a dataset, then reads the rest.
    auto read = [&](int rows, int nested = -1) {
        Params p;
        p.add(QStringLiteral("N"), FieldType::Integer).setAsInteger(rows);
        Seen seen;
        db.run(sql, p, [&](QSqlQuery &q) {
            seen.forwardOnly = q.isForwardOnly();
            for (; seen.rows < rows / 2 && q.next(); ++seen.rows)
                if (q.value(0).toInt() != seen.rows + 1 || q.value(1).toString() != QStringLiteral("linha %1").arg(seen.rows + 1))
                    seen.rows = -1000;
            if (nested >= 0) {
                Query inner(QStringLiteral("data_base"));
                inner.sql().setText(sql);
                inner.paramByName(QStringLiteral("N")).setAsInteger(nested);
                inner.open();
                seen.nestedRows = inner.recordCount();
            }
            for (; q.next(); ++seen.rows)
                if (q.value(0).toInt() != seen.rows + 1)
                    seen.rows = -1000;
        });
        return seen;
    };
    auto openDataset = [&](int rows) {
        Query q(QStringLiteral("data_base"));
        q.sql().setText(sql);
        q.paramByName(QStringLiteral("N")).setAsInteger(rows);
        q.open();
        QCOMPARE(q.recordCount(), rows);
        q.last();
        QCOMPARE(q.field(1).asString(), QStringLiteral("linha %1").arg(rows));
    };
    const int many = SqlExecutor::wholeResultRows + 1;
    const int few = SqlExecutor::wholeResultRows;
    QCOMPARE(read(3).forwardOnly, true); // never read by a dataset
    openDataset(3);
    Seen seen = read(4);
    QCOMPARE(seen.forwardOnly, false);
    QCOMPARE(seen.rows, 4);
    QCOMPARE(read(4).forwardOnly, true); // the reader before did not count
    openDataset(many);
    QCOMPARE(read(2).forwardOnly, true);
    openDataset(few);
    seen = read(few, 7);
    QCOMPARE(seen.forwardOnly, false);
    QCOMPARE(seen.rows, few);
    QCOMPARE(seen.nestedRows, 7);
    // The nested dataset's own statement, kept now, reads as well.
    openDataset(6);
    seen = read(6, 2);
    QCOMPARE(seen.forwardOnly, false);
    QCOMPARE(seen.rows, 6);
    QCOMPARE(seen.nestedRows, 2);
}

void TestStatementCache::failedStatementRunsAgain_data()
{
    QTest::addColumn<QString>("around"); // "" (on its own), "transaction" or "atomically"
    QTest::newRow("on its own") << "";
    QTest::newRow("in a transaction") << "transaction";
    QTest::newRow("in atomic work") << "atomically";
}

void TestStatementCache::failedStatementRunsAgain()
{
    QFETCH(QString, around);
    Database &db = m_fx->db();
    const QString divide = QStringLiteral("SELECT 10 / :D FROM DUAL");
    auto divided = [&](int by) {
        Params p;
        p.add(QStringLiteral("D"), FieldType::Integer).setAsInteger(by);
        return scalar(db, divide, p).toInt();
    };
    auto work = [&] {
        QCOMPARE(divided(5), 2);
        insertLog(db, 1);
        QVERIFY_THROWS_EXCEPTION(DatabaseError, divided(0));
        QCOMPARE(divided(2), 5);
        // A write that fails on one row, then the same text on another.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, insertLog(db, 2, QString(201, QLatin1Char('x'))));
        insertLog(db, 3, QStringLiteral("curto"));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, divided(0));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, divided(0));
        insertLog(db, 4);
    };
    if (around == QLatin1String("transaction")) {
        db.startTransaction();
        work();
        db.commit();
    } else if (around == QLatin1String("atomically")) {
        db.atomically(work);
    } else {
        work();
    }
    QCOMPARE(m_fx->scalar(logIds).toString(), QStringLiteral("1,3,4"));
    // The failed runs left nothing prepared behind them.
    QCOMPARE(divided(1), 10);
    QCOMPARE(preparedCount(db, QStringLiteral("SELECT 10 /")), 1);
}

void TestStatementCache::changedTableIsReadAfresh_data()
{
    QTest::addColumn<QString>("around");
    QTest::newRow("on its own") << "";
    QTest::newRow("in a transaction") << "transaction";
    QTest::newRow("in atomic work") << "atomically";
}

void TestStatementCache::changedTableIsReadAfresh()
{
    QFETCH(QString, around);
    Database &db = m_fx->db();
    insertLog(db, 1, QStringLiteral("um"));
    const QString read = QStringLiteral("SELECT * FROM KOVRA.TST_LOG WHERE ID = :ID");
    auto columns = [&] {
        Params p;
        p.add(QStringLiteral("ID"), FieldType::Integer).setAsInteger(1);
        int count = -1;
        db.run(read, p, [&](QSqlQuery &q) {
            QVERIFY(q.next());
            count = q.record().count();
            QCOMPARE(q.value(q.record().indexOf(QStringLiteral("texto"))).toString(), QStringLiteral("um"));
        });
        return count;
    };
    QCOMPARE(columns(), 4);
    // Another session gives the table a column: the kept statement no longer fits.
    QCOMPARE(m_fx->admin(QStringLiteral("ALTER TABLE kovra.tst_log ADD COLUMN extra integer DEFAULT 7")), QString());

    auto work = [&] {
        insertLog(db, 2);
        QCOMPARE(columns(), 5);
        insertLog(db, 3);
    };
    if (around == QLatin1String("transaction")) {
        db.startTransaction();
        work();
        db.commit();
    } else if (around == QLatin1String("atomically")) {
        db.atomically(work);
    } else {
        work();
    }
    QCOMPARE(m_fx->scalar(logIds).toString(), QStringLiteral("1,2,3"));
    QCOMPARE(columns(), 5);
}

void TestStatementCache::reopenedSessionPreparesAgain()
{
    Database &db = m_fx->db();
    Params p;
    p.add(QStringLiteral("V"), FieldType::Integer).setAsInteger(1);
    const QString sql = QStringLiteral("SELECT :V * 3 FROM DUAL");
    QCOMPARE(scalar(db, sql, p).toInt(), 3);

    // The host closes its connection and opens it again: a new session, which
    // knows nothing of the statements the old one prepared.
    QSqlDatabase host = QSqlDatabase::database(m_fx->hostConnection(), false);
    host.close();
    QVERIFY2(host.open(), qPrintable(host.lastError().text()));

    db.startTransaction();
    insertLog(db, 1);
    p.findParam(QStringLiteral("V"))->setAsInteger(2);
    QCOMPARE(scalar(db, sql, p).toInt(), 6);
    insertLog(db, 2);
    db.commit();
    QCOMPARE(m_fx->scalar(logIds).toString(), QStringLiteral("1,2"));
    QCOMPARE(preparedCount(db, QStringLiteral("* 3 FROM")), 1);
}

void TestStatementCache::failedStatementUndoesOnlyItself_data()
{
    // The work, one step a character: a digit inserts that id, x runs a
    // failing statement and goes on, r reads the rows and runs the steps up to
    // the matching ) for each row read (here, one), [ begins atomic work that
    // ends at ] (kept) or at ! (the work fails and is undone; the failure is
    // handled after it).
    QTest::addColumn<bool>("transaction");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("kept");

    const QList<std::tuple<const char *, QString, QString>> cases{
        {"failures between statements", "1x2xx3", "1,2,3"},
        {"failure first", "x1", "1"},
        {"kept atomic work between failures", "1x[2x3]x4", "1,2,3,4"},
        {"failed atomic work", "1[2x3!4", "1,4"},
        {"failed atomic work nested in kept work", "1[2[3!x4]5", "1,2,4,5"},
        {"failure right after atomic work", "[1]x2", "1,2"},
        {"statements while reading rows", "1r2x3)4", "1,2,3,4"},
        {"atomic work while reading rows", "1r[2x]x3)4", "1,2,3,4"},
    };
    for (const auto &[name, steps, kept] : cases) {
        QTest::newRow(name) << false << steps << kept;
        QTest::newRow(qPrintable(QStringLiteral("%1, in a transaction").arg(QLatin1String(name))))
            << true << steps << kept;
    }
}

void TestStatementCache::failedStatementUndoesOnlyItself()
{
    QFETCH(bool, transaction);
    QFETCH(QString, steps);
    QFETCH(QString, kept);
    Database &db = m_fx->db();

    struct Failed
    {
    };
    int at = 0;
    // Runs the steps from at up to the end or a closing ] ! ).
    std::function<void()> run = [&] {
        while (at < steps.size()) {
            const QChar c = steps.at(at++);
            if (c.isDigit()) {
                insertLog(db, c.digitValue());
            } else if (c == u'x') {
                QVERIFY_THROWS_EXCEPTION(DatabaseError, failingInsert(db));
            } else if (c == u'[') {
                try {
                    db.atomically(run);
                } catch (const Failed &) {
                }
            } else if (c == u']' || c == u')') {
                return;
            } else if (c == u'!') {
                throw Failed();
            } else if (c == u'r') {
                Params p;
                p.add(QStringLiteral("ID"), FieldType::Integer).setAsInteger(1);
                db.run(QStringLiteral("SELECT ID FROM KOVRA.TST_LOG WHERE ID = :ID"), p, [&](QSqlQuery &q) {
                    while (q.next())
                        run();
                });
            }
        }
    };
    if (transaction)
        db.startTransaction();
    run();
    if (transaction) {
        QCOMPARE(m_fx->scalar(logIds).toString(), QString());
        db.commit();
    }
    QCOMPARE(m_fx->scalar(logIds).toString(), kept);
    // The connection goes on as before.
    insertLog(db, 9);
    QVERIFY(m_fx->scalar(logIds).toString().endsWith(QLatin1String("9")));
}

QTEST_MAIN(TestStatementCache)
#include "tst_statementcache.moc"

void TestStatementCache::preparedAsTheDriverPreparesIt_data()
{
    QTest::addColumn<QString>("sql");
    QTest::newRow("markers") << QStringLiteral("SELECT CAST(? AS integer) + CAST(? AS integer)");
    QTest::newRow("marks in quotes") << QStringLiteral(
        "SELECT '?', 'it''s ?', \"?\".x, CAST(? AS text) FROM (SELECT 1 AS x) \"?\" WHERE CAST(? AS integer) = 1");
    QTest::newRow("casts and names") << QStringLiteral(
        "SELECT CAST(? AS integer)::text, ':nome', 1::numeric + :n1, CAST(? AS pg_catalog.date)");
    QTest::newRow("brackets") << QStringLiteral("SELECT (ARRAY[CAST(? AS integer), 2])[1]");
}

// The server holds the same statement whether the driver prepared the text
// or we did: only the name differs.
void TestStatementCache::preparedAsTheDriverPreparesIt()
{
    QFETCH(QString, sql);
    QSqlDatabase host = QSqlDatabase::database(m_fx->hostConnection());
    QSqlQuery driver(host);
    QVERIFY2(driver.prepare(sql), qPrintable(driver.lastError().text()));
    QSqlQuery held(host);
    QVERIFY(held.exec(QStringLiteral("SELECT name, statement FROM pg_prepared_statements "
                                     "WHERE name LIKE 'qpsqlpstmt%' ORDER BY prepare_time DESC LIMIT 1")));
    QVERIFY(held.next());
    const QString name = held.value(0).toString();
    QCOMPARE(prepareStatementText(QStringLiteral("kovra_stmt_x"), sql),
             held.value(1).toString().replace(name, QStringLiteral("kovra_stmt_x")));
}

// Every value a dialect binds goes out as the driver's own formatting writes
// it, and comes back as it was sent through a kept statement, run after run.
void TestStatementCache::valuesWrittenAsTheDriverWritesThem()
{
    const QVariantList values{
        QStringLiteral("plain"),
        QStringLiteral("d'água ''x'"),
        QStringLiteral("C:\\pasta\\'a'"),
        QStringLiteral(""),
        QVariant(QMetaType::fromType<QString>()),
        QStringLiteral("ação ☃ €"),
        QVariant(QByteArray("a\0'\\b", 5)),
        QVariant(QMetaType::fromType<QByteArray>()),
    };
    const QSqlDriver &driver = *QSqlDatabase::database(m_fx->hostConnection()).driver();
    QStringList written;
    for (const QVariant &value : values) {
        QSqlField field(QString(), value.metaType());
        if (!value.isNull() && !(value.metaType().id() == QMetaType::QString && value.toString().isNull()))
            field.setValue(value);
        written << driver.formatValue(field);
    }
    QCOMPARE(executeStatementText(QStringLiteral("s"), values, driver),
             QStringLiteral("EXECUTE s (%1)").arg(written.join(QStringLiteral(", "))));

    Database &db = m_fx->db();
    const QStringList texts{QStringLiteral("d'água"), QStringLiteral("C:\\a\\'b'"), QStringLiteral("ação ☃"),
                            QStringLiteral("C:\\a\\'b'"), QString(), QStringLiteral("fim")};
    for (const QString &text : texts) {
        Params p;
        Param &param = p.add(QStringLiteral("T"), FieldType::String);
        if (!text.isNull())
            param.setAsString(text);
        const QVariant read = scalar(db, QStringLiteral("SELECT :T AS T FROM DUAL"), p);
        QCOMPARE(read.isNull(), text.isNull());
        QCOMPARE(read.toString(), text);
    }
    QCOMPARE(preparedCount(db, QStringLiteral("AS T FROM")), 1);
}

// A connection the library borrowed goes on without it: the statements it
// kept there are freed when it lets the connection go.
void TestStatementCache::borrowedSessionKeepsNoStatementAfterDetach()
{
    Database &db = m_fx->db();
    Params p;
    p.add(QStringLiteral("V"), FieldType::Integer).setAsInteger(4);
    QCOMPARE(scalar(db, QStringLiteral("SELECT :V * 7 AS SETE FROM DUAL"), p).toInt(), 28);
    QCOMPARE(preparedCount(db, QStringLiteral("AS SETE")), 1);
    db.detach();
    QSqlQuery q(QSqlDatabase::database(m_fx->hostConnection()));
    QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM pg_prepared_statements WHERE statement ILIKE '%AS SETE%'")));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 0);
    db.attach(m_fx->hostConnection());
}

// A moment goes as its own date and time of day: the same instant written in
// another offset is another value for the kept statement, not the last one.
void TestStatementCache::momentsEqualInTimeBoundAsTheyRead()
{
    Database &db = m_fx->db();
    const QDate day(2026, 1, 1);
    const QList<std::pair<QDateTime, QTime>> runs{
        {QDateTime(day, QTime(10, 0), Qt::UTC), QTime(10, 0)},
        {QDateTime(day, QTime(7, 0), Qt::OffsetFromUTC, -3 * 3600), QTime(7, 0)},
        {QDateTime(day, QTime(7, 0), Qt::OffsetFromUTC, -3 * 3600), QTime(7, 0)},
        {QDateTime(day, QTime(10, 0), Qt::UTC), QTime(10, 0)},
    };
    for (const auto &[moment, read] : runs) {
        Params p;
        p.add(QStringLiteral("M"), FieldType::DateTime).setAsDateTime(moment);
        QCOMPARE(scalar(db, QStringLiteral("SELECT :M AS MOMENTO FROM DUAL"), p).toDateTime().toUTC().time(), read);
    }
    QCOMPARE(preparedCount(db, QStringLiteral("AS MOMENTO")), 1);
}
