// A statement sent ahead of its dataset's opening (Query::readAhead): the
// opening with the very same values takes the answer the server worked out
// meanwhile, with the rows a plain opening reads; an answer that may no
// longer hold is not taken; a session lost while the answer is on its way.

#include "DbFixture.h"
#include "platform/core/Errors.h"
#include "platform/db/DriverError.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/SqlExecutor.h"
#include "tests/support/RoundTrips.h"
#include "tests/support/SessionKiller.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QThread>

#include <functional>
#include <memory>

namespace {

const QString rowText = QStringLiteral(
    "SELECT CODIGO_LINHA, DESCRICAO, VALOR, DATA_CADASTRO, FOTO, OBSERVACAO FROM KOVRA.TST_LINHA WHERE CODIGO_LINHA = :C");

// What a dataset holds: each field's name, type and value, row by row.
QStringList contents(Query &q)
{
    QStringList read;
    for (q.first(); !q.eof(); q.next()) {
        QStringList row;
        for (int i = 0; i < q.fieldCount(); ++i) {
            const Field &f = q.field(i);
            row << f.name() + QLatin1Char('=') + (f.isNull() ? QStringLiteral("null") : f.asString());
        }
        read << row.join(QLatin1Char('|'));
    }
    return read;
}

void openOn(Query &q, const QString &text, qint64 code)
{
    q.close();
    q.sql().setText(text);
    q.paramByName(QStringLiteral("C")).setDataType(FieldType::Integer);
    q.paramByName(QStringLiteral("C")).setValue(code);
    q.open();
}

} // namespace

class TestReadAhead : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void answerTakenByTheOpeningWithTheSameValues_data();
    void answerTakenByTheOpeningWithTheSameValues();
    void answerThatMayNoLongerHoldIsNotTaken_data();
    void answerThatMayNoLongerHoldIsNotTaken();
    void statementsSentTogether_data();
    void statementsSentTogether();
    void eachOpeningWaitsForItsOwnAnswerOnly_data();
    void eachOpeningWaitsForItsOwnAnswerOnly();
    void connectionLostWhileTheAnswerIsOnItsWay();
    void sessionFreeForTheHostByTheNextTurnOfTheEventLoop();

private:
    std::unique_ptr<DbFixture> m_fx;
};

void TestReadAhead::init()
{
    m_fx = std::make_unique<DbFixture>();
    QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
    QCOMPARE(m_fx->admin(QStringLiteral(
                 "INSERT INTO kovra.tst_linha (codigo_linha, descricao, valor, data_cadastro, foto, observacao) VALUES "
                 "(101, 'primeira', 12345678901.1234, '2026-03-04 05:06:07', '\\x00ff27'::bytea, 'com ''aspas'' e ção'), "
                 "(102, NULL, NULL, NULL, NULL, NULL)")),
             QString());
}

void TestReadAhead::cleanup()
{
    m_fx.reset();
}

void TestReadAhead::answerTakenByTheOpeningWithTheSameValues_data()
{
    QTest::addColumn<qint64>("code");
    QTest::newRow("a row of every kind of value") << qint64(101);
    QTest::newRow("a row of nulls") << qint64(102);
    QTest::newRow("no row") << qint64(999);
}

// The server answers while the client does something else: the opening
// that comes after takes the answer at once, and reads what a plain opening
// of the same values reads.
void TestReadAhead::answerTakenByTheOpeningWithTheSameValues()
{
    QFETCH(qint64, code);
    const QString slow = rowText + QStringLiteral(" AND PG_SLEEP(0.4) IS NOT NULL");
    Query plain(QStringLiteral("data_base"));
    openOn(plain, slow, code); // the statement kept, as after its first opening
    const QStringList expected = contents(plain);

    Query q(QStringLiteral("data_base"));
    q.sql().setText(slow);
    q.paramByName(QStringLiteral("C")).setDataType(FieldType::Integer);
    q.paramByName(QStringLiteral("C")).setValue(code);
    QElapsedTimer clock;
    clock.start();
    q.readAhead(true); // pg_sleep writes nothing
    QVERIFY2(clock.elapsed() < 200, "the sending waited for the answer");
    QThread::msleep(500); // the window showing its controls
    // A read between them leaves the answer standing.
    m_fx->db().execSql(QStringLiteral("SELECT 1 FROM DUAL"));
    clock.restart();
    q.open();
    QVERIFY2(clock.elapsed() < 200, qPrintable(QStringLiteral("the opening ran its statement again (%1 ms)").arg(clock.elapsed())));
    QCOMPARE(contents(q), expected);
    QCOMPARE(q.fieldByName(QStringLiteral("VALOR")).dataType(), plain.fieldByName(QStringLiteral("VALOR")).dataType());
}

void TestReadAhead::answerThatMayNoLongerHoldIsNotTaken_data()
{
    QTest::addColumn<QString>("between");
    QTest::addColumn<QString>("description");
    QTest::addColumn<qint64>("opened");
    QTest::newRow("other values") << QString() << QStringLiteral("DESCRICAO=null") << qint64(102);
    QTest::newRow("a write of the session")
        << QStringLiteral("UPDATE KOVRA.TST_LINHA SET DESCRICAO = 'nova' WHERE CODIGO_LINHA = 101")
        << QStringLiteral("DESCRICAO=nova") << qint64(101);
    QTest::newRow("a transaction") << QStringLiteral("transaction") << QStringLiteral("DESCRICAO=nova") << qint64(101);
    QTest::newRow("an answer too old") << QStringLiteral("old") << QStringLiteral("DESCRICAO=nova") << qint64(101);
}

// An answer is not taken when the opening has other values, after a write
// or a transaction of the session (the row may have changed), nor once it
// is older than an answer may be; the opening reads the row as it is then.
void TestReadAhead::answerThatMayNoLongerHoldIsNotTaken()
{
    QFETCH(QString, between);
    QFETCH(QString, description);
    QFETCH(qint64, opened);
    const QString text = QStringLiteral("SELECT DESCRICAO FROM KOVRA.TST_LINHA WHERE CODIGO_LINHA = :C");
    Database &db = m_fx->db();
    Query q(QStringLiteral("data_base"));
    openOn(q, text, 101);
    QCOMPARE(contents(q), QStringList{QStringLiteral("DESCRICAO=primeira")});
    q.close();
    q.readAhead();

    const bool inTransaction = between == QLatin1String("transaction");
    if (inTransaction) {
        db.startTransaction();
        QCOMPARE(db.execSql(QStringLiteral("UPDATE KOVRA.TST_LINHA SET DESCRICAO = 'nova' WHERE CODIGO_LINHA = 101")), 1);
    } else if (between == QLatin1String("old")) {
        QThread::msleep(SqlExecutor::answerLifeMs + 200);
        QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra.tst_linha SET descricao = 'nova' WHERE codigo_linha = 101")),
                 QString());
    } else if (!between.isEmpty()) {
        QCOMPARE(db.execSql(between), 1);
    }
    q.paramByName(QStringLiteral("C")).setValue(opened);
    q.open();
    QCOMPARE(contents(q), QStringList{description});
    if (inTransaction)
        db.rollback();
    // The statement went back to the kept ones: it runs again as before.
    openOn(q, text, 101);
    QCOMPARE(contents(q).size(), 1);
}

void TestReadAhead::statementsSentTogether_data()
{
    QTest::addColumn<QString>("between");
    QTest::addColumn<int>("trips"); // of the sending and the openings together
    QTest::addColumn<QString>("description");
    QTest::newRow("each opening takes its answer") << QString() << 3 << QStringLiteral("DESCRICAO=primeira");
    QTest::newRow("a write of the session between")
        << QStringLiteral("UPDATE KOVRA.TST_LINHA SET DESCRICAO = 'nova' WHERE CODIGO_LINHA = 101") << 5
        << QStringLiteral("DESCRICAO=nova");
}

// A kept statement and texts without parameters sent together: each
// opening takes its own answer (waiting for it alone, none runs its
// statement again), with the rows a plain opening reads; after a write of
// the session none is taken.
void TestReadAhead::statementsSentTogether()
{
    QFETCH(QString, between);
    QFETCH(int, trips);
    QFETCH(QString, description);
    Database &db = m_fx->db();
    Query kept(QStringLiteral("data_base"));
    openOn(kept, QStringLiteral("SELECT DESCRICAO FROM KOVRA.TST_LINHA WHERE CODIGO_LINHA = :C"), 101);
    kept.close();
    Query fixed(QStringLiteral("data_base"));
    fixed.sql().setText(QStringLiteral("SELECT DESCRICAO FROM KOVRA.TST_LINHA WHERE CODIGO_LINHA = 101"));
    Query count(QStringLiteral("data_base"));
    count.sql().setText(QStringLiteral("SELECT COUNT(*) N, MAX(VALOR) V FROM KOVRA.TST_LINHA"));
    count.open();
    const QStringList counted = contents(count);
    const FieldType valueType = count.fieldByName(QStringLiteral("V")).dataType();
    count.close();

    RoundTrips sent;
    Query::readAheadTogether({&kept, &fixed, &count});
    if (!between.isEmpty())
        QCOMPARE(db.execSql(between), 1);
    for (Query *q : {&kept, &fixed, &count})
        q->open();
    QCOMPARE(sent.count, trips);
    QCOMPARE(contents(kept), QStringList{description});
    QCOMPARE(contents(fixed), QStringList{description});
    QCOMPARE(contents(count), counted);
    QCOMPARE(count.fieldByName(QStringLiteral("V")).dataType(), valueType);
    // Opened again, each runs its statement as before.
    RoundTrips again;
    for (Query *q : {&kept, &fixed, &count}) {
        q->close();
        q->open();
    }
    QCOMPARE(again.count, 3);
    QCOMPARE(contents(fixed), QStringList{description});
}

void TestReadAhead::eachOpeningWaitsForItsOwnAnswerOnly_data()
{
    QTest::addColumn<QString>("firstText");
    QTest::addColumn<bool>("sentTwice");
    QTest::addColumn<bool>("otherStatementBetween");
    QTest::newRow("the next one sent opened next") << rowText << false << false;
    QTest::newRow("a statement not sent ahead between") << rowText << false << true;
    QTest::newRow("sent again while on its way") << rowText << true << false;
    // A routine the dialect does not know, which the caller knows writes
    // nothing: taking its answer runs nothing, and the one after it stands.
    QTest::newRow("the first calls a routine")
        << rowText + QStringLiteral(" AND PG_SLEEP(0) IS NOT NULL") << false << false;
}

// Statements sent together in the order their openings come: the first
// opening takes its answer while the server still works on the slow one
// after it; a statement not sent ahead waits for what is still to come
// (the session is the server's until then) and runs; statements sent again
// while on their way are not waited for; the slow one's opening takes its
// answer all the same.
void TestReadAhead::eachOpeningWaitsForItsOwnAnswerOnly()
{
    QFETCH(QString, firstText);
    QFETCH(bool, sentTwice);
    QFETCH(bool, otherStatementBetween);
    Query first(QStringLiteral("data_base"));
    openOn(first, firstText, 101);
    first.close();
    Query slow(QStringLiteral("data_base"));
    slow.sql().setText(
        QStringLiteral("SELECT COUNT(*) N FROM KOVRA.TST_LINHA WHERE CODIGO_LINHA IN (101, 102) AND (SELECT PG_SLEEP(1.5)) IS NOT NULL"));

    QElapsedTimer clock;
    clock.start();
    Query::readAheadTogether({&first, &slow}, true); // pg_sleep writes nothing
    if (sentTwice)
        Query::readAheadTogether({&first, &slow}, true);
    first.open();
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QStringLiteral("the first opening waited %1 ms").arg(clock.elapsed())));
    QCOMPARE(first.fieldByName(QStringLiteral("DESCRICAO")).asString(), QStringLiteral("primeira"));
    if (otherStatementBetween) {
        Query other(QStringLiteral("data_base"));
        other.sql().setText(QStringLiteral("SELECT 7 N FROM DUAL"));
        other.open();
        QCOMPARE(other.fieldByName(QStringLiteral("N")).asInteger(), 7);
        QVERIFY2(clock.elapsed() >= 1400, "the statement ran before the session was free");
    }
    RoundTrips trips;
    slow.open();
    QCOMPARE(slow.fieldByName(QStringLiteral("N")).asInteger(), 2);
    QVERIFY2(clock.elapsed() < 2800, qPrintable(QStringLiteral("the slow statement ran again (%1 ms)").arg(clock.elapsed())));
    QCOMPARE(trips.count, otherStatementBetween ? 0 : 1);
}

// The session ended by the server while the answer is on its way: the
// opening reports the lost connection, as a plain opening does, and the
// database can be closed.
void TestReadAhead::connectionLostWhileTheAnswerIsOnItsWay()
{
    Database &db = m_fx->db();
    const QString slow = rowText + QStringLiteral(" AND PG_SLEEP(:S) IS NOT NULL");
    Query q(QStringLiteral("data_base"));
    q.sql().setText(slow);
    q.paramByName(QStringLiteral("C")).setDataType(FieldType::Integer);
    q.paramByName(QStringLiteral("S")).setDataType(FieldType::Integer);
    q.paramByName(QStringLiteral("C")).setValue(101);
    q.paramByName(QStringLiteral("S")).setValue(0);
    q.open();
    q.close();

    QString message = QStringLiteral("(no error)");
    bool lost = false;
    {
        SessionKiller killer(m_fx->test());
        q.paramByName(QStringLiteral("S")).setValue(30);
        q.readAhead(true);
        try {
            q.open();
        } catch (const Error &e) {
            message = e.message();
            lost = isConnectionLost(e);
        }
        QVERIFY(killer.killed());
    }
    QVERIFY2(lost, qPrintable(message));
    QVERIFY(!q.isActive());
    QVERIFY(db.isConnectionLost());
    db.close();
    QVERIFY(!db.isConnected());
}

// Nothing of the library's asks for the session after the sending: by the
// event loop's next turn the answer has been read, and the host's own
// statements on its connection run as ever.
void TestReadAhead::sessionFreeForTheHostByTheNextTurnOfTheEventLoop()
{
    Query q(QStringLiteral("data_base"));
    openOn(q, rowText, 101);
    q.close();
    q.readAhead();
    QCoreApplication::processEvents();
    QSqlQuery host(QSqlDatabase::database(m_fx->hostConnection(), false));
    QVERIFY2(host.exec(QStringLiteral("SELECT 1")), qPrintable(host.lastError().text()));
    QVERIFY(host.next());
    QCOMPARE(host.value(0).toInt(), 1);
    // The opening after it runs its statement and reads the row.
    host.finish();
    q.open();
    QCOMPARE(q.fieldByName(QStringLiteral("DESCRICAO")).asString(), QStringLiteral("primeira"));
}

QTEST_GUILESS_MAIN(TestReadAhead)
#include "tst_readahead.moc"
