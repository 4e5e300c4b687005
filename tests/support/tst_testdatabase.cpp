// The administrator's statements of the test support: a text of several
// statements runs whole or not at all, and a failing statement is named and
// fails the test that ran it, wherever it stands in the text.

#include "TestDatabase.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

// The test functions share one database, so each must leave it without the table tst_semente. Qt
// Test runs the slots in the order of their declaration and calls a function once per row of its
// _data slot.
class TestTestDatabase : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void splitsAtTheSemicolonsBetweenStatements_data();
    void splitsAtTheSemicolonsBetweenStatements();
    void aFailingStatementIsNamedAndUndoesTheText_data();
    void aFailingStatementIsNamedAndUndoesTheText();
    void passingStatementsAllStay();
    void aFailingScalarFailsTheTest();
    void aFileThatRunsTooLongIsEndedAndNamed();

private:
    TestDatabase m_db;
};

// When this check fails, Qt Test skips the other functions, so none of them runs on an invalid
// database.
void TestTestDatabase::initTestCase()
{
    QVERIFY2(m_db.isValid(), qPrintable(m_db.error()));
}

void TestTestDatabase::splitsAtTheSemicolonsBetweenStatements_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("statements");
    QTest::newRow("one, no semicolon") << QStringLiteral("SELECT 1") << QStringList{QStringLiteral("SELECT 1")};
    // The piece between the two adjoining semicolons and the blanks after the last one hold
    // nothing meaningful, so two statements remain.
    QTest::newRow("two, blanks and empty ones dropped")
        << QStringLiteral(" SELECT 1 ;;\n SELECT 2;  ") << QStringList{QStringLiteral("SELECT 1"), QStringLiteral("SELECT 2")};
    // The doubled quote must not close the literal: otherwise the scan would lose track of which
    // later quotes open and which close.
    QTest::newRow("literal and quoted name keep theirs")
        << QStringLiteral("SELECT 'a;''b' AS \"x;y\"; SELECT 2")
        << QStringList{QStringLiteral("SELECT 'a;''b' AS \"x;y\""), QStringLiteral("SELECT 2")};
    // Covers a named tag and the bare $$; the semicolons within the bodies stay, and the one
    // between the two statements splits.
    QTest::newRow("dollar quotes keep theirs")
        << QStringLiteral("DO $seed$ BEGIN PERFORM 1; END $seed$; CREATE FUNCTION f() RETURNS int AS $$ SELECT 1; $$ LANGUAGE sql")
        << QStringList{QStringLiteral("DO $seed$ BEGIN PERFORM 1; END $seed$"),
                       QStringLiteral("CREATE FUNCTION f() RETURNS int AS $$ SELECT 1; $$ LANGUAGE sql")};
    // The block comment nests, so its end is the second closing mark, after "five;". It stands
    // ahead of SELECT 2 and stays with it, while "-- six;" has no statement to join and is
    // dropped.
    QTest::newRow("comments keep theirs; a comment alone is no statement")
        << QStringLiteral("SELECT 1 -- one; two\n; /* three; /* four; */ five; */ SELECT 2; -- six;")
        << QStringList{QStringLiteral("SELECT 1 -- one; two"), QStringLiteral("/* three; /* four; */ five; */ SELECT 2")};
}

void TestTestDatabase::splitsAtTheSemicolonsBetweenStatements()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, statements);
    QCOMPARE(TestDatabase::splitStatements(sql), statements);
}

void TestTestDatabase::aFailingStatementIsNamedAndUndoesTheText_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("named");
    const QString create = QStringLiteral("CREATE TABLE kovra.tst_semente (n integer PRIMARY KEY)");
    // Here the CREATE stands second and is never reached; in the next two rows it has already run
    // when the failure comes, so there the rollback is what removes the table.
    QTest::newRow("first of three") << QStringLiteral("INSERT INTO kovra.sem_tabela VALUES (1); %1; SELECT 1").arg(create)
                                    << QStringLiteral("statement 1 of 3 failed");
    // 'x' is no integer, so the second statement fails.
    QTest::newRow("second of three") << QStringLiteral("%1; INSERT INTO kovra.tst_semente VALUES ('x'); SELECT 1").arg(create)
                                     << QStringLiteral("statement 2 of 3 failed");
    // The second 1 breaks the primary key, which shows that a failure in the last place is noticed
    // too.
    QTest::newRow("last of three") << QStringLiteral("%1; INSERT INTO kovra.tst_semente VALUES (1); "
                                                     "INSERT INTO kovra.tst_semente VALUES (1)")
                                          .arg(create)
                                   << QStringLiteral("statement 3 of 3 failed");
}

void TestTestDatabase::aFailingStatementIsNamedAndUndoesTheText()
{
    QFETCH(QString, sql);
    QFETCH(QString, named);
    // Must come before execAdmin, whose report to the running test uses up this one expected
    // failure; the empty tag covers every row. Were nothing reported, the next passing check would
    // count as an unexpected pass and fail the test.
    QEXPECT_FAIL("", "the failing statement fails the test that ran it", Continue);
    const QString error = m_db.execAdmin(sql);
    QVERIFY2(error.startsWith(named), qPrintable(error));
    // The statement's own text is in the message.
    const QString failing = TestDatabase::splitStatements(sql).at(named.section(QLatin1Char(' '), 1, 1).toInt() - 1);
    // The number in the expected text picks the statement: "statement 2 of 3 failed" gives 2,
    // hence index 1 of the split.
    QVERIFY2(error.contains(failing), qPrintable(error));
    // The statements before it are undone.
    QCOMPARE(m_db.scalarAdmin(QStringLiteral("SELECT count(*) FROM pg_tables WHERE tablename = 'tst_semente'")).toInt(), 0);
}

void TestTestDatabase::passingStatementsAllStay()
{
    QCOMPARE(m_db.execAdmin(QStringLiteral("CREATE TABLE kovra.tst_semente (n integer); "
                                           "INSERT INTO kovra.tst_semente VALUES (1), (2); "
                                           "DO $$ BEGIN INSERT INTO kovra.tst_semente VALUES (3); END $$;")),
             QString());
    // 1 + 2 + 3 = 6, so the DO block, with semicolons of its own, ran as one statement and all was
    // committed.
    QCOMPARE(m_db.scalarAdmin(QStringLiteral("SELECT sum(n) FROM kovra.tst_semente")).toInt(), 6);
    QCOMPARE(m_db.execAdmin(QStringLiteral("DROP TABLE kovra.tst_semente")), QString());
}

void TestTestDatabase::aFailingScalarFailsTheTest()
{
    // Covers only the first query's report; a failure reported by the second one would fail the
    // test.
    QEXPECT_FAIL("", "the failing query fails the test that ran it", Continue);
    QVERIFY(!m_db.scalarAdmin(QStringLiteral("SELECT n FROM kovra.sem_tabela")).isValid());
    // A query without rows is no failure.
    QVERIFY(!m_db.scalarAdmin(QStringLiteral("SELECT 1 WHERE false")).isValid());
}

// A file still running at its time limit: the text names the statement it
// was running and on what it waited, and its session does not run on.
void TestTestDatabase::aFileThatRunsTooLongIsEndedAndNamed()
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("slow.sql")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The quick first statement shows that the message names the one still running; the sleep of
    // 120 s lasts far beyond the 2 s limit.
    file.write("SELECT 1;\nSELECT pg_sleep(120);\n");
    file.close();
    QElapsedTimer clock;
    clock.start();
    const QString error = m_db.execFileAdmin(file.fileName(), 2000);
    // Leaves room for the limit of 2 s and the wait of up to 10 s for psql's end, yet stays well
    // below the 120 s of the sleep.
    QVERIFY2(clock.elapsed() < 30000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY2(error.contains(QStringLiteral("did not end within 2 s (load average ")), qPrintable(error));
    QVERIFY2(error.contains(QStringLiteral("waiting on Timeout PgSleep, was: SELECT pg_sleep(120);")), qPrintable(error));
    // Repeated because pg_terminate_backend only signals the session, which may take a moment to
    // go. The pattern is anchored at the start, so the counting query does not find itself.
    QTRY_COMPARE(m_db.scalarAdmin(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
                                                 "AND query LIKE 'SELECT pg_sleep(120)%'"))
                     .toInt(),
                 0);
    // One that ends in time says nothing.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("SELECT pg_sleep(0.1);\n");
    file.close();
    // psql prints the row of the SELECT, but a run with exit code 0 returns an empty text all the
    // same.
    QCOMPARE(m_db.execFileAdmin(file.fileName(), 20000), QString());
}

// Provides a QCoreApplication without a GUI, so the test needs no display.
QTEST_GUILESS_MAIN(TestTestDatabase)
#include "tst_testdatabase.moc"
