// The session work tables KOVRA.CLAUSULA_IN and KOVRA.KOVRA_SESSION: each
// database session sees and changes only its own rows, as with Oracle's
// session temporary tables.

#include "DbSession.h"
#include "tests/support/TestDatabase.h"

#include <QTest>

// Drives the two work tables through DbSession connections opened on one shared TestDatabase, and
// looks behind them with that database's admin queries, which read the base tables
// clausula_in_sessao and kovra_session_sessao directly. In the typical test one or two sessions
// write, each exec must return an empty error text, and then each session's own view of the rows
// is compared. Rows of one test can still lie in the base tables when the next one starts, so each
// test opens new sessions and counts through the work tables, except where the leftovers
// themselves are the subject.
class TestSessionWorkTables : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void eachSessionSeesItsOwnRows_data();
    void eachSessionSeesItsOwnRows();
    void deleteAndUpdateTouchOnlyOwnRows();
    void newSessionNeverSeesDeadSessionRows();
    void reusedPidDoesNotInheritRows();
    void forgedSessionSettingIsIgnored();
    void firstUseInsideRolledBackTransaction();
    void baseTablesAreClosedToUsers();

private:
    TestDatabase m_db;
};

void TestSessionWorkTables::initTestCase()
{
    // A failure here makes Qt Test skip all the other tests, so they need not check the database
    // again.
    QVERIFY2(m_db.isValid(), qPrintable(m_db.error()));
}

void TestSessionWorkTables::eachSessionSeesItsOwnRows_data()
{
    // The test expects fixed counts, so in each data row insertA must add two rows that countSql
    // matches and insertB one.
    QTest::addColumn<QString>("insertA");
    QTest::addColumn<QString>("insertB");
    QTest::addColumn<QString>("countSql");

    QTest::newRow("CLAUSULA_IN list 2")
        << "INSERT INTO kovra.clausula_in (chave, numero) VALUES (2, 1), (2, 3)"
        << "INSERT INTO kovra.clausula_in (chave, numero) VALUES (2, 4)"
        << "SELECT count(*) FROM kovra.clausula_in WHERE chave = 2";
    // The NULLs do not matter to count(*): both rows of the first insert have chave 5 and count as
    // 2.
    QTest::newRow("CLAUSULA_IN dates and texts")
        << "INSERT INTO kovra.clausula_in (chave, data, caracter) VALUES (5, '2024-12-25', NULL), (5, NULL, 'X')"
        << "INSERT INTO kovra.clausula_in (chave, caracter) VALUES (5, 'Y')"
        << "SELECT count(*) FROM kovra.clausula_in WHERE chave = 5";
    // Both sessions store the same name, so a key on name alone across sessions would refuse the
    // second insert. In LIKE the asterisks are plain characters; only the % is a wildcard.
    QTest::newRow("KOVRA_SESSION profile rows")
        << "INSERT INTO kovra.kovra_session (name, n_value, c_value) VALUES ('*BDE*USER NAME', 1, 'VENDEDOR1'), "
           "('*BDE*PASSWORD', 2, 'segredo')"
        << "INSERT INTO kovra.kovra_session (name, n_value, c_value) VALUES ('*BDE*USER NAME', 1, 'GERENTE')"
        << "SELECT count(*) FROM kovra.kovra_session WHERE name LIKE '*BDE*%'";
}

// Two connections of the same user write the same list at the same time.
void TestSessionWorkTables::eachSessionSeesItsOwnRows()
{
    QFETCH(QString, insertA);
    QFETCH(QString, insertB);
    QFETCH(QString, countSql);

    DbSession a(m_db, QStringLiteral("own_a"));
    DbSession b(m_db, QStringLiteral("own_b"));
    QVERIFY(a.isOpen() && b.isOpen());

    // Both inserts come before either count, so that shared rows would show up as 3 in both
    // sessions instead of 2 and 1.
    QCOMPARE(a.exec(insertA), QString());
    QCOMPARE(b.exec(insertB), QString());
    QCOMPARE(a.scalar(countSql).toInt(), 2);
    QCOMPARE(b.scalar(countSql).toInt(), 1);
}

void TestSessionWorkTables::deleteAndUpdateTouchOnlyOwnRows()
{
    DbSession a(m_db, QStringLiteral("del_a"));
    DbSession b(m_db, QStringLiteral("del_b"));
    QVERIFY(a.isOpen() && b.isOpen());
    QCOMPARE(a.exec("INSERT INTO kovra.clausula_in (chave, numero) VALUES (1, 10), (1, 11)"), QString());
    QCOMPARE(b.exec("INSERT INTO kovra.clausula_in (chave, numero) VALUES (1, 20)"), QString());

    // Session a turns its 10 and 11 into 110 and 111; an update reaching b's row would make its 20
    // a 120.
    QCOMPARE(a.exec("UPDATE kovra.clausula_in SET numero = numero + 100 WHERE chave = 1"), QString());
    QCOMPARE(b.column("SELECT numero FROM kovra.clausula_in WHERE chave = 1"), QVariantList{20});

    QCOMPARE(b.exec("DELETE FROM kovra.clausula_in WHERE chave = 1"), QString());
    QCOMPARE(b.scalar("SELECT count(*) FROM kovra.clausula_in").toInt(), 0);
    // The parentheses keep the list's comma from splitting the macro's arguments.
    QCOMPARE(a.column("SELECT numero FROM kovra.clausula_in WHERE chave = 1 ORDER BY numero"),
             (QVariantList{110, 111}));
}

// A session that ends leaves its rows behind; the next session does not see
// them, and its first insert clears them away.
void TestSessionWorkTables::newSessionNeverSeesDeadSessionRows()
{
    {
        DbSession dead(m_db, QStringLiteral("dead"));
        QVERIFY(dead.isOpen());
        QCOMPARE(dead.exec("INSERT INTO kovra.clausula_in (chave, numero) VALUES (2, 7)"), QString());
        QCOMPARE(dead.exec("INSERT INTO kovra.kovra_session (name, c_value) VALUES ('*BDE*PASSWORD', 'x')"), QString());
    }
    // The server notices the closed connection asynchronously.
    QTRY_COMPARE(m_db.scalarAdmin("SELECT count(*) FROM pg_stat_activity "
                                  "WHERE usename = 'VENDEDOR1' AND datname = current_database()")
                     .toInt(),
                 0);

    // Opened only after the wait, so that the dead session's backend is gone before the insert
    // that has to clear its rows.
    DbSession next(m_db, QStringLiteral("next"));
    QVERIFY(next.isOpen());
    QCOMPARE(next.scalar("SELECT count(*) FROM kovra.clausula_in").toInt(), 0);
    QCOMPARE(next.scalar("SELECT count(*) FROM kovra.kovra_session").toInt(), 0);

    // Shows that the zeros above come from hiding: the rows are still stored, and reading has not
    // removed them.
    QVERIFY(m_db.scalarAdmin("SELECT count(*) FROM kovra.clausula_in_sessao").toInt() > 0);
    QCOMPARE(next.exec("INSERT INTO kovra.clausula_in (chave, numero) VALUES (2, 8)"), QString());
    // Exactly 1 means that only the new row (2, 8) remains.
    QCOMPARE(m_db.scalarAdmin("SELECT count(*) FROM kovra.clausula_in_sessao").toInt(), 1);
    QCOMPARE(next.exec("INSERT INTO kovra.kovra_session (name, c_value) VALUES ('LANGUAGE', '1')"), QString());
    QCOMPARE(m_db.scalarAdmin("SELECT count(*) FROM kovra.kovra_session_sessao").toInt(), 1);
}

// Rows of an earlier session whose backend had the same pid belong to another
// session start and stay hidden.
void TestSessionWorkTables::reusedPidDoesNotInheritRows()
{
    DbSession s(m_db, QStringLiteral("pid"));
    QVERIFY(s.isOpen());
    const int pid = s.scalar("SELECT pg_backend_pid()").toInt();
    // The planted row carries this session's own pid with 1000 after the @, so a match on the pid
    // alone would count 1. The session itself writes nothing.
    QCOMPARE(m_db.execAdmin(QStringLiteral("INSERT INTO kovra.clausula_in_sessao (sessao, chave, numero) "
                                           "VALUES ('%1@1000', 2, 99)")
                                .arg(pid)),
             QString());
    QCOMPARE(s.scalar("SELECT count(*) FROM kovra.clausula_in").toInt(), 0);
}

// A session setting copied from another session cannot open its rows.
void TestSessionWorkTables::forgedSessionSettingIsIgnored()
{
    DbSession a(m_db, QStringLiteral("forge_a"));
    DbSession b(m_db, QStringLiteral("forge_b"));
    QVERIFY(a.isOpen() && b.isOpen());
    QCOMPARE(a.exec("INSERT INTO kovra.clausula_in (chave, numero) VALUES (3, 1)"), QString());
    // Read after the insert because the first use of a work table sets the id; current_setting
    // raises an error for a setting that was never defined.
    const QString idA = a.scalar("SELECT current_setting('kovra.sessao')").toString();
    QVERIFY(!idA.isEmpty());

    // The false makes the setting last for the session; a transaction-local one would be gone
    // before the count in the next statement.
    QCOMPARE(b.exec(QStringLiteral("SELECT set_config('kovra.sessao', '%1', false)").arg(idA)), QString());
    QCOMPARE(b.scalar("SELECT count(*) FROM kovra.clausula_in").toInt(), 0);
}

// The session id set inside a transaction that rolls back is recomputed, and
// the rows written afterwards are found.
void TestSessionWorkTables::firstUseInsideRolledBackTransaction()
{
    DbSession s(m_db, QStringLiteral("rollback"));
    QVERIFY(s.isOpen());
    QVERIFY(s.db().transaction());
    QCOMPARE(s.exec("INSERT INTO kovra.clausula_in (chave, numero) VALUES (2, 1)"), QString());
    QVERIFY(s.db().rollback());
    // The rollback undoes the setting along with the row, so this read has to work without the
    // earlier id.
    QCOMPARE(s.scalar("SELECT count(*) FROM kovra.clausula_in").toInt(), 0);

    QCOMPARE(s.exec("INSERT INTO kovra.clausula_in (chave, numero) VALUES (2, 5)"), QString());
    QCOMPARE(s.column("SELECT numero FROM kovra.clausula_in WHERE chave = 2"), QVariantList{5});
}

void TestSessionWorkTables::baseTablesAreClosedToUsers()
{
    DbSession s(m_db, QStringLiteral("closed"));
    QVERIFY(s.isOpen());
    for (const char *table : {"kovra.clausula_in_sessao", "kovra.kovra_session_sessao"}) {
        const QString error = s.exec(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table)));
        // A read that succeeds gives an empty error and fails here too. The text matched is the
        // server's English message.
        QVERIFY2(error.contains(QLatin1String("permission denied")), qPrintable(error));
    }
}

QTEST_GUILESS_MAIN(TestSessionWorkTables)
#include "tst_sessionworktables.moc"
