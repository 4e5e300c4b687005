// The connection object: registry, parameter list, attach/open with the
// after-connect hook, transactions, typed binds and PL/SQL blocks.

#include "DbFixture.h"
#include "platform/core/Errors.h"
#include "platform/db/DriverError.h"
#include "platform/db/Query.h"
#include "platform/db/SqlLexer.h"
#include "tests/support/SessionKiller.h"

#include <QSqlQuery>
#include <QTest>

#include <memory>

namespace {

// The first column of the first row of sql, run on db with params.
QVariant scalar(Database &db, const QString &sql, const Params &params)
{
    // Stays a null QVariant when the statement returns no row.
    QVariant result;
    // The rows are read inside the callback, while run still has the statement in hand; just the
    // value is carried out.
    db.run(sql, params, [&](QSqlQuery &q) {
        if (q.next())
            result = q.value(0);
        // Reads on to the last row, so the statement is run to its end and an error in a later row
        // is not passed over; the values are dropped.
        while (q.next()) {
        }
    });
    return result;
}

// The same for a statement without parameters.
QVariant scalar(Database &db, const QString &sql)
{
    const Params none;
    return scalar(db, sql, none);
}

} // namespace

// Statements go to the Database under test in Oracle's dialect through m_fx->db(), while
// m_fx->scalar() looks at the result in PostgreSQL's own syntax from another session. That second
// session sees committed work only, which is how the tests tell a written row from a committed
// one.
class TestDatabase_ : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void registryIgnoresCase();
    void parameterListIgnoresCase();
    void attachRunsNoHook();
    void openReadsServerName_data();
    void openReadsServerName();
    void hookFailureLeavesClosed();
    void queryOpensTheConnection();
    void closeClosesDatasetsAndDetachKeepsHost();

    void bindsAreTyped_data();
    void bindsAreTyped();
    void bindsCarryAnyText();
    void nulCharacterIsRefusedAtBinding_data();
    void nulCharacterIsRefusedAtBinding();
    void blobsRoundTrip();
    void textAndNumbersCompare_data();
    void textAndNumbersCompare();
    void dateArithmetic_data();
    void dateArithmetic();

    void autocommitOutsideTransactions();
    void transactionCommitAndRollback();
    void failedStatementKeepsTransaction();
    void refusedStatementUndoesOnlyItself_data();
    void refusedStatementUndoesOnlyItself();
    void refusedReadingUndoesOnlyItsOwnStatement();
    void blockUndoesItselfOnFailure();
    void blockInsideTransaction();
    void blockCommitEndsTransaction();
    void blockNotFound();
    void blockVariablesAndRaise();
    void nestedWorkIsWholeOrNothing_data();
    void nestedWorkIsWholeOrNothing();
    void failedStatementKeepsAtomicWork();
    void lostConnectionKeepsTheOriginalError_data();
    void lostConnectionKeepsTheOriginalError();

private:
    // Held by pointer so that it can be torn down and built anew around each test and each data
    // row.
    std::unique_ptr<DbFixture> m_fx;
};

// Runs before every test function and every data row, so each starts on a freshly built fixture.
// When the check here fails, Qt Test skips the test itself, and the tests need not ask for the
// fixture's error again.
void TestDatabase_::init()
{
    m_fx = std::make_unique<DbFixture>();
    QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
}

void TestDatabase_::cleanup()
{
    // Also reached after a check has returned early from a test, so a transaction left open there
    // does not reach the next one.
    m_fx.reset();
}

void TestDatabase_::registryIgnoresCase()
{
    QCOMPARE(Database::find(QStringLiteral("data_base")), &m_fx->db());
    // The two lookups differ on a missing name: find returns nullptr, byName throws, as the checks
    // below show.
    QCOMPARE(&Database::byName(QStringLiteral("DATA_BASE")), &m_fx->db());
    // A second database whose name differs only in case is a duplicate, and its constructor
    // throws.
    QVERIFY_THROWS_EXCEPTION(Error, Database(QStringLiteral("Data_base")));
    QVERIFY_THROWS_EXCEPTION(Error, Database::byName(QStringLiteral("outra")));
    {
        // The inner scope ends this database's life, and with it its entry: the lookup after the
        // scope must find nothing.
        Database other(QStringLiteral("Outra"));
        QCOMPARE(Database::find(QStringLiteral("OUTRA")), &other);
    }
    QCOMPARE(Database::find(QStringLiteral("outra")), nullptr);
    // The same name asked again and again follows the database made and
    // destroyed under it.
    auto first = std::make_unique<Database>(QStringLiteral("Outra"));
    QCOMPARE(Database::find(QStringLiteral("Outra")), first.get());
    // The repeated lookup matters: if an answer is remembered from one call to the next, the reset
    // below must make it void, or a dangling pointer would come back.
    QCOMPARE(Database::find(QStringLiteral("Outra")), first.get());
    first.reset();
    QCOMPARE(Database::find(QStringLiteral("Outra")), nullptr);
    // Registered in another case than the name looked up so far, and at a new address; the lookup
    // has to follow it.
    Database second(QStringLiteral("outra"));
    QCOMPARE(Database::find(QStringLiteral("Outra")), &second);
    // The comings and goings of other names leave the fixture's entry in place.
    QCOMPARE(Database::find(QStringLiteral("data_base")), &m_fx->db());
}

void TestDatabase_::parameterListIgnoresCase()
{
    Database db(QStringLiteral("Perfil"));
    // Entries are name=value texts, and a name may hold spaces. The last one is present with an
    // empty value, which is not the same as being absent.
    db.setParams({QStringLiteral("USER NAME=vendedor1"), QStringLiteral("Default Company=3"), QStringLiteral("EMPTY=")});
    QCOMPARE(db.param(QStringLiteral("default company")), QStringLiteral("3"));
    QVERIFY(db.hasParam(QStringLiteral("empty")));
    // An empty value reads as an empty string, so param alone does not tell a present entry from a
    // missing one; hasParam does.
    QCOMPARE(db.param(QStringLiteral("EMPTY")), QString());
    QVERIFY(!db.hasParam(QStringLiteral("LANGUAGE")));
    // A name not in the list yet is added at its end.
    db.setParam(QStringLiteral("LANGUAGE"), QStringLiteral("3"));
    // A known name is replaced where it stands and keeps its first spelling: the list below still
    // says "Default Company", now with 4.
    db.setParam(QStringLiteral("default COMPANY"), QStringLiteral("4"));
    QCOMPARE(db.params(), (QStringList{QStringLiteral("USER NAME=vendedor1"), QStringLiteral("Default Company=4"),
                                       QStringLiteral("EMPTY="), QStringLiteral("LANGUAGE=3")}));
}

void TestDatabase_::attachRunsNoHook()
{
    Database db(QStringLiteral("Adotada"));
    int runs = 0;
    // Counts the calls, so that a hook wrongly run on attaching would show as 1.
    db.setAfterConnect([&](Database &) { ++runs; });
    db.attach(m_fx->hostConnection());
    // The database works over the host's connection and under the host's login, although it was
    // given no parameters of its own.
    QCOMPARE(scalar(db, QStringLiteral("select user \"USER\" from dual")).toString(), QStringLiteral("VENDEDOR1"));
    QCOMPARE(runs, 0);
    // Attaching takes the name of an existing Qt connection; an unknown name throws.
    QVERIFY_THROWS_EXCEPTION(Error, db.attach(QStringLiteral("no_such_connection")));
}

void TestDatabase_::openReadsServerName_data()
{
    QTest::addColumn<QString>("serverName");
    // The braces are filled in by the test, as the host, the port and the database name belong to
    // the running test server.
    QTest::newRow("host:port/database") << "{host}:{port}/{db}";
    // The list form may hold further settings and several equals signs, so the parameter's value
    // has to be all that follows the first one.
    QTest::newRow("libpq list") << "host={host} port={port} dbname={db} application_name=kovra";
}

void TestDatabase_::openReadsServerName()
{
    QFETCH(QString, serverName);
    // The database name comes from the fixture, so the new session opens the same database the
    // fixture filled.
    serverName.replace(QLatin1String("{host}"), TestDatabase::host())
        .replace(QLatin1String("{port}"), QString::number(TestDatabase::port()))
        .replace(QLatin1String("{db}"), m_fx->test().name());

    Database db(QStringLiteral("Propria"));
    db.setParams({QStringLiteral("SERVER NAME=") + serverName, QStringLiteral("USER NAME=VENDEDOR2"),
                  QStringLiteral("PASSWORD=vendedor2"), QStringLiteral("DEFAULT COMPANY=5")});
    // Collects one entry per run of the hook, so the comparison below proves both that it ran once
    // and what it read.
    QStringList steps;
    // The hook gets the database already connected and may run statements, blocks and binds on it
    // before open returns.
    db.setAfterConnect([&](Database &d) {
        d.execSql(QStringLiteral("SET ROLE KOVRA_USER IDENTIFIED BY S3GREDO9"));
        d.execSql(QStringLiteral("BEGIN KOVRA.TST_MARCA; END;"));
        Params p;
        // The parameter is text: "5" becomes the float 5, is bound, and comes back from the query
        // as "5" without decimals.
        p.add(QStringLiteral("empresa")).setAsFloat(d.param(QStringLiteral("default company")).toDouble());
        steps << scalar(d, QStringLiteral("SELECT :empresa FROM DUAL"), p).toString();
    });
    db.open();
    QVERIFY(db.isConnected());
    QCOMPARE(steps, QStringList{QStringLiteral("5")});
    // SET ROLE in the hook changes the current user and leaves the login name, and it still holds
    // once open has returned.
    QCOMPARE(scalar(db, QStringLiteral("SELECT USER || '/' || CURRENT_USER FROM DUAL")).toString(),
             QStringLiteral("VENDEDOR2/KOVRA_USER"));
    // Seen from the other session, so the block run inside the hook has been committed.
    QCOMPARE(m_fx->scalar(QStringLiteral("select count(*) from kovra.tst_log where texto = 'marca'")).toInt(), 1);
    db.close();
    QVERIFY(!db.isConnected());
}

void TestDatabase_::hookFailureLeavesClosed()
{
    Database db(QStringLiteral("Falha"));
    db.setParams({QStringLiteral("SERVER NAME=%1:%2/%3").arg(TestDatabase::host()).arg(TestDatabase::port()).arg(m_fx->test().name()),
                  QStringLiteral("USER NAME=VENDEDOR1"), QStringLiteral("PASSWORD=vendedor1")});
    // The role's password is wrong, so the login succeeds and the hook is what fails.
    db.setAfterConnect([](Database &d) { d.execSql(QStringLiteral("SET ROLE KOVRA_USER IDENTIFIED BY ERRADA")); });
    QVERIFY_THROWS_EXCEPTION(DatabaseError, db.open());
    // A session without its role must not stay open: the hook's error passes through open and the
    // connection is closed again.
    QVERIFY(!db.isConnected());

    Database wrong(QStringLiteral("SenhaErrada"));
    wrong.setParams({QStringLiteral("SERVER NAME=%1:%2/%3").arg(TestDatabase::host()).arg(TestDatabase::port()).arg(m_fx->test().name()),
                     QStringLiteral("USER NAME=VENDEDOR1"), QStringLiteral("PASSWORD=errada")});
    // Written out as try and catch, since the message itself is checked and not just the type of
    // the error.
    try {
        wrong.open();
        QFAIL("a wrong login was accepted");
    } catch (const DatabaseError &e) {
        QVERIFY(!e.message().isEmpty());
        // The message may end up on the user's screen, so the password given must not be part of
        // it.
        QVERIFY(!e.message().contains(QStringLiteral("errada")));
    }
}

void TestDatabase_::queryOpensTheConnection()
{
    Database db(QStringLiteral("Sozinha"));
    db.setParams({QStringLiteral("SERVER NAME=%1:%2/%3").arg(TestDatabase::host()).arg(TestDatabase::port()).arg(m_fx->test().name()),
                  QStringLiteral("USER NAME=VENDEDOR1"), QStringLiteral("PASSWORD=vendedor1")});
    int runs = 0;
    db.setAfterConnect([&](Database &) { ++runs; });
    // The query is given the database's name, here in another case, and finds the object through
    // the registry.
    Query q(QStringLiteral("sozinha"));
    q.sql().add(QStringLiteral("SELECT 1 X FROM DUAL"));
    // Nobody has called open on the database: the query does it, and the hook runs as part of it.
    q.open();
    QVERIFY(db.isConnected());
    QCOMPARE(runs, 1);
    // Closing the query leaves the connection open, so the second open finds it connected and the
    // hook is not run again: runs stays at 1.
    q.close();
    q.open();
    QCOMPARE(runs, 1);
}

void TestDatabase_::closeClosesDatasetsAndDetachKeepsHost()
{
    Query q(QStringLiteral("Data_Base"));
    q.sql().add(QStringLiteral("SELECT CODIGO_LINHA FROM KOVRA.TST_LINHA"));
    q.open();
    // Closes the queries and leaves the database attached, so the query can simply be opened again
    // below.
    m_fx->db().closeDatasets();
    QVERIFY(!q.isActive());
    q.open();
    // On an attached database close shuts the queries and lets go of the connection without
    // closing it, as the host is still using it.
    m_fx->db().close();
    QVERIFY(!q.isActive());
    QVERIFY(!m_fx->db().isAttached());
    // The false keeps the lookup from opening the connection itself, which would make the check
    // pass for a closed one.
    QVERIFY(QSqlDatabase::database(m_fx->hostConnection(), false).isOpen());
    // Attached once more so that detach can be tested on its own, with the same outcome for the
    // host.
    m_fx->db().attach(m_fx->hostConnection());
    m_fx->db().detach();
    QVERIFY(QSqlDatabase::database(m_fx->hostConnection(), false).isOpen());
}

void TestDatabase_::bindsAreTyped_data()
{
    QTest::addColumn<QString>("sql");
    // Names the Param setter the test uses, and so the type under which the value is bound.
    QTest::addColumn<QString>("type");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("expected");

    // For the float and datetime rows a null value means a typed parameter without a value.
    const QVariant null;
    // Oracle treats an empty string as NULL, PostgreSQL does not, so the bind has to turn it into
    // NULL. One blank, as in the next row, stays a value.
    QTest::newRow("empty string is NULL") << "SELECT CASE WHEN :S IS NULL THEN 'nulo' ELSE 'valor' END FROM DUAL"
                                          << "string" << QVariant(QString()) << QVariant(QStringLiteral("nulo"));
    QTest::newRow("blank string is a value") << "SELECT CASE WHEN :S IS NULL THEN 'nulo' ELSE 'valor' END FROM DUAL"
                                             << "string" << QVariant(QStringLiteral(" ")) << QVariant(QStringLiteral("valor"));
    // A NULL has no type of its own; the parameter's declared type is what lets the server match
    // it with the number beside it.
    QTest::newRow("NVL of a null float") << "SELECT NVL(:F, 0) FROM DUAL" << "float" << null << QVariant(0.0);
    QTest::newRow("NVL of a float") << "SELECT NVL(:F, 0) FROM DUAL" << "float" << QVariant(2.5) << QVariant(2.5);
    QTest::newRow("NVL of a null string") << "SELECT NVL(:S, 'vazio') FROM DUAL" << "string" << QVariant(QString())
                                          << QVariant(QStringLiteral("vazio"));
    // One parameter written twice in different case: both places must get the same value. With 0
    // the DECODE takes the routine's result, 7.
    QTest::newRow("DECODE with a repeated float, 0")
        << "SELECT DECODE(NVL(:CODIGO_EMPRESA, 0), 0, KOVRA.PKG_TST.EMPRESA, :codigo_empresa) FROM DUAL" << "float"
        << QVariant(0.0) << QVariant(7.0);
    // NULL goes the same way as 0, since NVL turns it into 0 before DECODE compares.
    QTest::newRow("DECODE with a repeated float, null")
        << "SELECT DECODE(NVL(:CODIGO_EMPRESA, 0), 0, KOVRA.PKG_TST.EMPRESA, :codigo_empresa) FROM DUAL" << "float"
        << null << QVariant(7.0);
    // 3 matches no pair, so the last argument, the parameter itself, comes back.
    QTest::newRow("DECODE with a repeated float, 3")
        << "SELECT DECODE(NVL(:CODIGO_EMPRESA, 0), 0, KOVRA.PKG_TST.EMPRESA, :codigo_empresa) FROM DUAL" << "float"
        << QVariant(3.0) << QVariant(3.0);
    QTest::newRow("DECODE of a string") << "SELECT DECODE(:S, 'R', 'Razão Social', 'Nome Fantasia') FROM DUAL"
                                        << "string" << QVariant(QStringLiteral("R")) << QVariant(QStringLiteral("Razão Social"));
    // Four pairs and a default: 4 picks the last pair, 'd', and not the default 'z'.
    QTest::newRow("DECODE of an integer, many pairs") << "SELECT DECODE(:I, 1, 'a', 2, 'b', 3, 'c', 4, 'd', 'z') FROM DUAL"
                                                      << "integer" << QVariant(4) << QVariant(QStringLiteral("d"));
    QTest::newRow("float keeps its decimals") << "SELECT :F * 3 FROM DUAL" << "float" << QVariant(0.1) << QVariant(0.3);
    QTest::newRow("integer") << "SELECT :I + 1 FROM DUAL" << "integer" << QVariant(41) << QVariant(42.0);
    // Matches the one row with exactly this time, so the hours and minutes must survive the bind.
    QTest::newRow("date-time") << "SELECT COUNT(*) FROM KOVRA.TST_LINHA WHERE DATA_CADASTRO = :D" << "datetime"
                               << QVariant(QDateTime(QDate(2024, 1, 10), QTime(8, 30))) << QVariant(1);
    // A date alone stands for its midnight, so the row of 08:30 on that same day is counted among
    // the two.
    QTest::newRow("date against date-times")
        << "SELECT COUNT(*) FROM KOVRA.TST_LINHA WHERE DATA_CADASTRO >= :D" << "date"
        << QVariant(QDate(2024, 1, 10)) << QVariant(2);
    QTest::newRow("null date keeps its type") << "SELECT NVL(:D, TO_DATE('01/02/2024', 'DD/MM/YYYY')) FROM DUAL"
                                              << "datetime" << null << QVariant(QDateTime(QDate(2024, 2, 1), QTime(0, 0)));
    // The parameter is a number and not a word, and its text is compared with a number column,
    // which PostgreSQL would refuse between a text and a number.
    QTest::newRow("text bound for a number column") << "SELECT DESCRICAO FROM KOVRA.TST_LINHA WHERE CODIGO_LINHA = :1"
                                                     << "string" << QVariant(QStringLiteral("2"))
                                                     << QVariant(QStringLiteral("Suínos"));
}

void TestDatabase_::bindsAreTyped()
{
    QFETCH(QString, sql);
    QFETCH(QString, type);
    QFETCH(QVariant, value);
    QFETCH(QVariant, expected);

    Params params;
    // The names come from the lexer that reads the SQL, so the rows do not have to list them.
    for (const QString &name : SqlLexer::parameterNames(sql)) {
        Param &p = params.add(name);
        if (type == QLatin1String("string"))
            p.setAsString(value.toString());
        else if (type == QLatin1String("float"))
            value.isNull() ? (p.setDataType(FieldType::Float), p.clear()) : p.setAsFloat(value.toDouble());
        else if (type == QLatin1String("integer"))
            p.setAsInteger(value.toInt());
        else if (type == QLatin1String("date"))
            p.setAsDate(value.toDate());
        else if (type == QLatin1String("datetime"))
            value.isNull() ? (p.setDataType(FieldType::DateTime), p.clear()) : p.setAsDateTime(value.toDateTime());
    }
    const QVariant got = scalar(m_fx->db(), sql, params);
    // The expected value's type decides how the two are compared, since the driver may hand back a
    // number in another type. QCOMPARE on doubles allows a tiny relative difference, which 0.1 * 3
    // against 0.3 needs.
    if (expected.metaType().id() == QMetaType::QDateTime)
        QCOMPARE(got.toDateTime(), expected.toDateTime());
    else if (expected.metaType().id() == QMetaType::Double || expected.metaType().id() == QMetaType::Int)
        QCOMPARE(got.toDouble(), expected.toDouble());
    else
        QCOMPARE(got.toString(), expected.toString());
}

void TestDatabase_::bindsCarryAnyText()
{
    // Holds the characters that mean something to SQL, to the parameter lexer or to the driver: a
    // quote, a backslash, :y, ?, $1 and two comment openings. As a bound value none of them may be
    // read as syntax.
    const QString nasty = QStringLiteral("O'Brien \\ \"x\" :y ? $1 -- /* ç");
    Params p;
    // Added in the reverse order of the statement, which names ID first: binds go by name and not
    // by position.
    p.add(QStringLiteral("T")).setAsString(nasty);
    p.add(QStringLiteral("ID")).setAsFloat(5);
    m_fx->db().run(QStringLiteral("INSERT INTO KOVRA.TST_LOG (ID, TEXTO) VALUES (:ID, :T)"), p);
    QCOMPARE(m_fx->scalar(QStringLiteral("select texto from kovra.tst_log where id = 5")).toString(), nasty);
    // The same list serves a statement that names T alone; the unused ID does no harm.
    QCOMPARE(scalar(m_fx->db(), QStringLiteral("SELECT COUNT(*) FROM KOVRA.TST_LOG WHERE TEXTO = :T"), p).toInt(), 1);
}

void TestDatabase_::nulCharacterIsRefusedAtBinding_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("type"); // how the text is bound: "string", "memo" or "untyped"
    QTest::addColumn<QString>("text");
    // False for the rows whose text must pass and come back unchanged.
    QTest::addColumn<bool>("refused");

    const QString insert = QStringLiteral("INSERT INTO KOVRA.TST_LOG (ID, TEXTO) VALUES (1, :TEXTO)");
    // Joined in as a QString, because a plain C string would end at its zero character and lose
    // what follows.
    const QChar nul(u'\0');
    QTest::newRow("NUL first") << insert << "string" << QString(nul) + "abc" << true;
    QTest::newRow("NUL inside") << insert << "string" << "ab" + QString(nul) + "c" << true;
    QTest::newRow("NUL last, as pasted") << insert << "string" << "abc" + QString(nul) << true;
    QTest::newRow("NUL alone") << insert << "string" << QString(nul) << true;
    QTest::newRow("NUL in a memo") << insert << "memo" << "linha 1\n" + QString(nul) + "linha 2" << true;
    QTest::newRow("NUL in an untyped text") << insert << "untyped" << "x" + QString(nul) << true;
    QTest::newRow("NUL in a search filter")
        << "SELECT COUNT(*) FROM KOVRA.TST_LOG WHERE TEXTO LIKE :TEXTO" << "string" << "%" + QString(nul) + "%" << true;
    // The bad text belongs to the block's second insert. The log must stay empty, so the refusal
    // has to come before the block runs at all and not halfway through it.
    QTest::newRow("NUL in a block, after a write")
        << "BEGIN INSERT INTO KOVRA.TST_LOG (ID) VALUES (2); INSERT INTO KOVRA.TST_LOG (ID, TEXTO) VALUES (3, :TEXTO); END;"
        << "string" << "a" + QString(nul) << true;
    // Code 0 alone is refused; tabs and codes such as 0x1F and 0x7F are stored and read back as
    // they are.
    QTest::newRow("other control characters pass") << insert << "string" << QStringLiteral("a\x01b\tc\x1f\x7f") << false;
    // The low byte of this character's UTF-16 form is zero, so a check made on bytes and not on
    // characters would refuse it wrongly.
    QTest::newRow("U+0100 passes") << insert << "string" << QStringLiteral("\u0100") << false;
}

void TestDatabase_::nulCharacterIsRefusedAtBinding()
{
    QFETCH(QString, sql);
    QFETCH(QString, type);
    QFETCH(QString, text);
    QFETCH(bool, refused);
    Params p;
    Param &param = p.add(QStringLiteral("TEXTO"));
    if (type == QLatin1String("memo"))
        param.setAsMemo(text);
    else if (type == QLatin1String("untyped"))
        param.setValue(text);
    else
        param.setAsString(text);

    Database &db = m_fx->db();
    // Opened so the test can also show that a refusal at binding leaves the transaction usable.
    db.startTransaction();
    try {
        db.run(sql, p, [](QSqlQuery &) {});
        QVERIFY2(!refused, "a text with a NUL character was bound");
    } catch (const DatabaseError &e) {
        // A DatabaseError means that the text got as far as the server, which is a failure even in
        // the rows that expect a refusal.
        QFAIL(qPrintable(QStringLiteral("the database met the text: ") + e.message()));
    } catch (const Error &e) {
        // For a row that should pass, any error caught here fails the test with its own message.
        QVERIFY2(refused, qPrintable(e.message()));
        // The user reads what to do; the parameter's name is for the technical details only.
        QVERIFY2(e.message().contains(QStringLiteral("caractere nulo (código 0)"))
                     && !e.message().contains(QLatin1String("TEXTO")) && e.details().contains(QLatin1String("TEXTO")),
                 qPrintable(e.message() + QLatin1Char('|') + e.details()));
    }
    // The transaction goes on; nothing of a refused statement was written.
    db.commit();
    // The block's row with id 2 counts here too: a refused statement leaves no row at all.
    if (refused)
        QCOMPARE(m_fx->scalar(QStringLiteral("select count(*) from kovra.tst_log")).toInt(), 0);
    else
        QCOMPARE(m_fx->scalar(QStringLiteral("select texto from kovra.tst_log")).toString(), text);
}

void TestDatabase_::blobsRoundTrip()
{
    QByteArray bytes;
    // Every byte value once, zero among them, so a blob handled as text somewhere would be cut
    // short or changed.
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    // Five plain characters, a quote, a backslash and x00, that look like an escape; they must
    // come back as written, making 261 bytes in all.
    bytes.append("'\\x00");
    Params p;
    p.add(QStringLiteral("FOTO")).setAsBlob(bytes);
    // For an UPDATE run returns the number of rows changed.
    QCOMPARE(m_fx->db().run(QStringLiteral("UPDATE KOVRA.TST_LINHA SET FOTO = :FOTO WHERE CODIGO_LINHA = 1"), p), 1);
    QCOMPARE(scalar(m_fx->db(), QStringLiteral("SELECT FOTO FROM KOVRA.TST_LINHA WHERE CODIGO_LINHA = 1")).toByteArray(),
             bytes);
    // Clears the value in the same list, found in another case; the update then has to store NULL
    // and not an empty blob.
    p.paramByName(QStringLiteral("foto")).clear();
    m_fx->db().run(QStringLiteral("UPDATE KOVRA.TST_LINHA SET FOTO = :FOTO WHERE CODIGO_LINHA = 1"), p);
    QVERIFY(m_fx->scalar(QStringLiteral("select foto is null from kovra.tst_linha where codigo_linha = 1")).toBool());
}

void TestDatabase_::textAndNumbersCompare_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("text");
    // For a SELECT the number it returns, for an INSERT or UPDATE the number of rows it touched.
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("written"); // what an INSERT left, read back as text

    // The pattern is matched against the number written as text: three item codes end in 1.
    QTest::newRow("LIKE on a number") << "SELECT COUNT(*) FROM KOVRA.TST_ITEM WHERE CODIGO_ITEM LIKE :T" << "%1" << 3
                                      << QString();
    QTest::newRow("NOT LIKE on a number") << "SELECT COUNT(*) FROM KOVRA.TST_ITEM WHERE CODIGO_ITEM NOT LIKE :T" << "1%"
                                          << 2 << QString();
    // This row and the next one ask the same question with the sides swapped, so the conversion
    // must work on either side of the operator and give 1 both times.
    QTest::newRow("text compared with a number") << "SELECT COUNT(*) FROM KOVRA.TST_LINHA WHERE VALOR > :T" << "15" << 1
                                                 << QString();
    QTest::newRow("number compared with a text") << "SELECT COUNT(*) FROM KOVRA.TST_LINHA WHERE :T < VALOR" << "15" << 1
                                                 << QString();
    // A comma is read as the decimal point, so "10,5" equals the stored 10.5.
    QTest::newRow("decimal comma") << "SELECT COUNT(*) FROM KOVRA.TST_LINHA WHERE VALOR = :T" << "10,5" << 1 << QString();
    QTest::newRow("text into a number column") << "INSERT INTO KOVRA.TST_LOG (ID, TEXTO) VALUES (:T, 'x')" << "7"
                                               << 1 << "7";
    // The text "1,5" is stored as a number; the read-back 1.5000 shows the column's four decimal
    // places.
    QTest::newRow("decimal text into a number column")
        << "UPDATE KOVRA.TST_LINHA SET VALOR = :T WHERE CODIGO_LINHA = 3" << "1,5" << 1 << "1.5000";
    // The day comes first: 31/01 is the 31st of January, as no other reading of it is a date.
    QTest::newRow("text into a date column") << "INSERT INTO KOVRA.TST_LOG (ID, DATA) VALUES (1, :T)"
                                             << "31/01/2024 10:30" << 1 << "2024-01-31 10:30:00";
}

void TestDatabase_::textAndNumbersCompare()
{
    QFETCH(QString, sql);
    QFETCH(QString, text);
    QFETCH(int, count);
    QFETCH(QString, written);
    Params p;
    p.add(QStringLiteral("T")).setAsString(text);
    // An empty written marks the SELECT rows, where the count is the statement's own result.
    if (written.isEmpty()) {
        QCOMPARE(scalar(m_fx->db(), sql, p).toInt(), count);
    } else {
        QCOMPARE(m_fx->db().run(sql, p), count);
        // Chooses the read-back by the table the statement names. In the log the date is preferred
        // and the id is the fallback: the number row leaves DATA empty and so yields "7".
        const QString check = sql.contains(QLatin1String("TST_LINHA"))
            ? QStringLiteral("select valor::text from kovra.tst_linha where codigo_linha = 3")
            : QStringLiteral("select coalesce(data::text, id::text) from kovra.tst_log");
        QCOMPARE(m_fx->scalar(check).toString(), written);
    }
    // Oracle refuses a text that is no number (or date) in the same places.
    p.paramByName(QStringLiteral("T")).setAsString(QStringLiteral("abc"));
    // LIKE works on the text of the number, so "abc" merely matches nothing there; the other rows
    // must convert it and fail.
    if (!sql.contains(QLatin1String("LIKE")))
        QVERIFY_THROWS_EXCEPTION(DatabaseError, m_fx->db().run(sql, p));
}

void TestDatabase_::dateArithmetic_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<double>("expected");
    // From midnight of the 1st to noon of the 10th: nine days and a half, as a plain number and
    // not as PostgreSQL's interval.
    QTest::newRow("date - date gives days")
        << "SELECT TO_DATE('10/01/2024 12:00', 'DD/MM/YYYY HH24:MI') - TO_DATE('01/01/2024', 'DD/MM/YYYY') FROM DUAL"
        << 9.5;
    // The latest and the earliest row lie 9 days and 15.5 hours apart: 231.5 / 24, about 9.6458
    // days.
    QTest::newRow("column - column") << "SELECT MAX(DATA_CADASTRO) - MIN(DATA_CADASTRO) FROM KOVRA.TST_LINHA"
                                     << (9 * 24 + 15.5) / 24.0;
    // Both SYSDATEs must give the same moment within one statement, or the difference would not be
    // exactly 30.
    QTest::newRow("SYSDATE - 30 is 30 days back") << "SELECT SYSDATE - (SYSDATE - 30) FROM DUAL" << 30.0;
    QTest::newRow("TRUNC(SYSDATE) + 1 is tomorrow") << "SELECT (TRUNC(SYSDATE) + 1) - TRUNC(SYSDATE) FROM DUAL" << 1.0;
    // The number stands on the left here, which needs its own handling beside date + number.
    QTest::newRow("number + date") << "SELECT (0.5 + TRUNC(SYSDATE)) - TRUNC(SYSDATE) FROM DUAL" << 0.5;
}

void TestDatabase_::dateArithmetic()
{
    QFETCH(QString, sql);
    QFETCH(double, expected);
    QCOMPARE(scalar(m_fx->db(), sql).toDouble(), expected);
}

void TestDatabase_::autocommitOutsideTransactions()
{
    m_fx->db().execSql(QStringLiteral("INSERT INTO KOVRA.TST_LOG (ID) VALUES (1)"));
    // The other session sees the row at once, although nobody called commit.
    QCOMPARE(m_fx->scalar(QStringLiteral("select count(*) from kovra.tst_log")).toInt(), 1);
}

void TestDatabase_::transactionCommitAndRollback()
{
    Database &db = m_fx->db();
    db.startTransaction();
    QVERIFY(db.inTransaction());
    // Transactions do not nest through this call: the second one throws and leaves the first
    // running, as the rest of the test relies on it.
    QVERIFY_THROWS_EXCEPTION(Error, db.startTransaction());
    db.execSql(QStringLiteral("INSERT INTO KOVRA.TST_LOG (ID) VALUES (1)"));
    // The row is written but not committed, so the other session still counts 0.
    QCOMPARE(m_fx->scalar(QStringLiteral("select count(*) from kovra.tst_log")).toInt(), 0);
    db.rollback();
    QVERIFY(!db.inTransaction());
    // Asked on the same connection this time: the row is really gone, and not just hidden from the
    // other session.
    QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM KOVRA.TST_LOG")).toInt(), 0);

    db.startTransaction();
    db.execSql(QStringLiteral("INSERT INTO KOVRA.TST_LOG (ID) VALUES (2)"));
    db.commit();
    QCOMPARE(m_fx->scalar(QStringLiteral("select count(*) from kovra.tst_log")).toInt(), 1);
    // With no transaction open, commit and rollback both throw and do not pass silently.
    QVERIFY_THROWS_EXCEPTION(Error, db.commit());
    QVERIFY_THROWS_EXCEPTION(Error, db.rollback());
}

void TestDatabase_::failedStatementKeepsTransaction()
{
    Database &db = m_fx->db();
    db.startTransaction();
    db.execSql(QStringLiteral("INSERT INTO KOVRA.TST_LOG (ID) VALUES (1)"));
    // Row 1 is already in the table. In PostgreSQL an error makes the whole transaction unusable
    // until it goes back to a savepoint, so without one the insert of 2 and the commit below would
    // fail.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, db.execSql(QStringLiteral("INSERT INTO KOVRA.TST_LINHA (CODIGO_LINHA) VALUES (1)")));
    db.execSql(QStringLiteral("INSERT INTO KOVRA.TST_LOG (ID) VALUES (2)"));
    db.commit();
    QCOMPARE(m_fx->scalar(QStringLiteral("select string_agg(id::text, ',' order by id) from kovra.tst_log")).toString(),
             QStringLiteral("1,2"));
}

void TestDatabase_::refusedStatementUndoesOnlyItself_data()
{
    // Run in one transaction, in order; a statement starting with "!" is
    // refused by the database and the work goes on. What the log holds at
    // the commit is what the refusal left of the statements before it.
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QString>("logged");
    // Ids are given out so that the final list tells which writes survived: 1 and 2 from these
    // inserts, 0 from the routine.
    const QString write1 = QStringLiteral("INSERT INTO KOVRA.TST_LOG (ID) VALUES (1)");
    const QString write2 = QStringLiteral("INSERT INTO KOVRA.TST_LOG (ID) VALUES (2)");
    const QString read = QStringLiteral("SELECT COUNT(*), NVL(MAX(ID), 0) FROM KOVRA.TST_LOG");
    const QString otherRead = QStringLiteral("SELECT DESCRICAO FROM KOVRA.TST_LINHA WHERE CODIGO_LINHA = 1");
    // A query that writes through the routine it calls (id 0).
    const QString writingRead = QStringLiteral("SELECT KOVRA.PKG_TST.REGISTRA('lido') FROM DUAL");
    // The divisor is counted from the table and comes out as 0, so the error arises while the
    // query runs and not when it is parsed.
    const QString refusedRead = QStringLiteral("!SELECT 1 / (SELECT COUNT(*) - COUNT(*) FROM KOVRA.TST_LINHA) FROM DUAL");
    const QString refusedWrite = QStringLiteral("!INSERT INTO KOVRA.TST_LINHA (CODIGO_LINHA) VALUES (1)");

    // The row written after the refusal proves that the transaction was usable again.
    QTest::newRow("reads, then a refused read") << QStringList{read, otherRead, refusedRead, write1} << "1";
    // The reads between the write and the refusal must not lead the undo back to a point before
    // the write, or id 1 would be missing.
    QTest::newRow("a write, reads, a refused read")
        << QStringList{write1, read, otherRead, refusedRead, write2} << "1,2";
    QTest::newRow("a write, reads, a refused write")
        << QStringList{write1, read, otherRead, refusedWrite, read, write2} << "1,2";
    // A statement that looks like a read has written. If the savepoint were left where it stood
    // before this query, the refusal would take row 0 away with it.
    QTest::newRow("a query whose routine writes, then a refused read")
        << QStringList{read, writingRead, refusedRead} << "0";
    // Both kinds of write, direct and through a routine, come before the refusal, and both have to
    // stay: "0,1".
    QTest::newRow("a write, a query whose routine writes, a read, a refused write")
        << QStringList{write1, writingRead, read, refusedWrite} << "0,1";
    // After the first undo the savepoint is needed a second time, so it must still exist or be set
    // anew.
    QTest::newRow("refused twice over the same reads")
        << QStringList{write1, read, refusedRead, read, refusedWrite, write2} << "1,2";
    // The refusal is the very first statement: there is nothing before it to go back to except the
    // start of the transaction.
    QTest::newRow("a refused read first") << QStringList{refusedRead, write1, read, refusedRead} << "1";
}

void TestDatabase_::refusedStatementUndoesOnlyItself()
{
    QFETCH(QStringList, statements);
    QFETCH(QString, logged);
    Database &db = m_fx->db();
    db.startTransaction();
    // as_const keeps the loop from detaching the list, which would copy it.
    for (const QString &statement : std::as_const(statements)) {
        // The mark is a note to the test and is cut off before the statement is sent. INSERTs run
        // through scalar as well; they give no row and the null result is ignored.
        if (statement.startsWith(QLatin1Char('!')))
            QVERIFY_THROWS_EXCEPTION(DatabaseError, scalar(db, statement.mid(1)));
        else
            scalar(db, statement);
    }
    db.commit();
    // Read from the other session after the commit, so the list holds what was really kept.
    QCOMPARE(m_fx->scalar(QStringLiteral("select string_agg(id::text, ',' order by id) from kovra.tst_log")).toString(),
             logged);
}

void TestDatabase_::refusedReadingUndoesOnlyItsOwnStatement()
{
    // While a query's rows are read, a write and a read run; the reading then
    // fails. It goes back to the savepoint the inner read moved past the
    // write, so the write stays, as does what ran before the query.
    Database &db = m_fx->db();
    const Params none;
    db.startTransaction();
    db.execSql(QStringLiteral("INSERT INTO KOVRA.TST_LOG (ID) VALUES (1)"));
    scalar(db, QStringLiteral("SELECT COUNT(*) FROM KOVRA.TST_LINHA"));
    // The error is thrown by the callback and not by the server, yet run has to treat it like a
    // failed statement of its own and pass it on.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, db.run(QStringLiteral("SELECT CODIGO_LINHA FROM KOVRA.TST_LINHA"), none,
                                                   [&](QSqlQuery &) {
                                                       // Runs on the same database while the outer query's
                                                       // rows are still being read.
                                                       db.execSql(QStringLiteral("INSERT INTO KOVRA.TST_LOG (ID) VALUES (2)"));
                                                       // This read follows the write, and so moves the
                                                       // savepoint to a place after row 2.
                                                       scalar(db, QStringLiteral("SELECT COUNT(*) FROM KOVRA.TST_LOG"));
                                                       throw DatabaseError(QStringLiteral("leitura recusada"));
                                                   }));
    db.execSql(QStringLiteral("INSERT INTO KOVRA.TST_LOG (ID) VALUES (3)"));
    // A second refusal after the failed reading: it must go back to a point after row 3, and not
    // to an older savepoint.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, db.execSql(QStringLiteral("INSERT INTO KOVRA.TST_LINHA (CODIGO_LINHA) VALUES (1)")));
    db.commit();
    QCOMPARE(m_fx->scalar(QStringLiteral("select string_agg(id::text, ',' order by id) from kovra.tst_log")).toString(),
             QStringLiteral("1,2,3"));
}

void TestDatabase_::blockUndoesItselfOnFailure()
{
    // Two writes come before the call that fails, one made directly and one by a procedure, so
    // both kinds have to be undone.
    const QString block = QStringLiteral("BEGIN INSERT INTO KOVRA.TST_LOG (ID) VALUES (5); KOVRA.TST_MARCA; "
                                         "KOVRA.PKG_TST.FALHA('parou'); END;");
    try {
        m_fx->db().execSql(block);
        QFAIL("the failing block reported success");
    } catch (const DatabaseError &e) {
        // The routine's own text must reach the caller inside the database's message.
        QVERIFY2(e.message().contains(QStringLiteral("falha: parou")), qPrintable(e.message()));
    }
    QCOMPARE(m_fx->scalar(QStringLiteral("select count(*) from kovra.tst_log")).toInt(), 0);
    // Any transaction opened on the block's behalf must be closed again, or the caller would go on
    // inside one it never started.
    QVERIFY(!m_fx->db().inTransaction());
    m_fx->db().execSql(QStringLiteral("INSERT INTO KOVRA.TST_LOG (ID) VALUES (6)"));
    // Seen from the other session: statements commit on their own again after the failure.
    QCOMPARE(m_fx->scalar(QStringLiteral("select count(*) from kovra.tst_log")).toInt(), 1);
}

void TestDatabase_::blockInsideTransaction()
{
    Database &db = m_fx->db();
    db.startTransaction();
    db.execSql(QStringLiteral("INSERT INTO KOVRA.TST_LOG (ID) VALUES (1)"));
    // The block is undone back to its own start: row 2 goes, while row 1 and the caller's
    // transaction stay.
    QVERIFY_THROWS_EXCEPTION(DatabaseError,
                             db.execSql(QStringLiteral("BEGIN INSERT INTO KOVRA.TST_LOG (ID) VALUES (2); "
                                                       "KOVRA.PKG_TST.FALHA('x'); END;")));
    QVERIFY(db.inTransaction());
    db.execSql(QStringLiteral("BEGIN INSERT INTO KOVRA.TST_LOG (ID) VALUES (3); END;"));
    // A block that succeeds does not commit by itself inside a transaction: rows 1 and 3 are still
    // invisible to the other session.
    QCOMPARE(m_fx->scalar(QStringLiteral("select count(*) from kovra.tst_log")).toInt(), 0);
    db.commit();
    QCOMPARE(m_fx->scalar(QStringLiteral("select string_agg(id::text, ',' order by id) from kovra.tst_log")).toString(),
             QStringLiteral("1,3"));
}

void TestDatabase_::blockCommitEndsTransaction()
{
    Database &db = m_fx->db();
    db.startTransaction();
    db.execSql(QStringLiteral("INSERT INTO KOVRA.TST_LOG (ID) VALUES (1)"));
    // The COMMIT in the block commits the caller's work too and ends the transaction it started.
    // The uneven spaces and line breaks around the keywords must not hide the block or its COMMIT.
    db.execSql(QStringLiteral(" BEGIN \n   KOVRA.PKG_TST.REGISTRA('bloco'); \n   COMMIT;  \n END;       "));
    QVERIFY(!db.inTransaction());
    // Row 1 from before the block and the row written by the routine.
    QCOMPARE(m_fx->scalar(QStringLiteral("select count(*) from kovra.tst_log")).toInt(), 2);

    // What follows a COMMIT inside a failing block is undone; what preceded it stays.
    QVERIFY_THROWS_EXCEPTION(DatabaseError,
                             db.execSql(QStringLiteral("BEGIN INSERT INTO KOVRA.TST_LOG (ID) VALUES (3); COMMIT; "
                                                       "INSERT INTO KOVRA.TST_LOG (ID) VALUES (4); "
                                                       "KOVRA.PKG_TST.FALHA('x'); END;")));
    // 0 is the routine's row, 1 the insert before the first block and 3 the one its own COMMIT
    // saved; 4 came after that COMMIT and was undone.
    QCOMPARE(m_fx->scalar(QStringLiteral("select string_agg(id::text, ',' order by id) from kovra.tst_log")).toString(),
             QStringLiteral("0,1,3"));
}

void TestDatabase_::blockNotFound()
{
    // SQL%NOTFOUND is true when the statement just before it touched no row, so the block updates
    // a row if there is one and inserts it otherwise. The parameter stands in both branches and
    // has one value.
    const QString block = QStringLiteral(
        "BEGIN \n  UPDATE KOVRA.TST_LOG SET TEXTO = :TEXTO WHERE USUARIO = USER AND ID = 1; \n"
        " IF SQL%NOTFOUND THEN \n   INSERT INTO KOVRA.TST_LOG (ID, USUARIO, TEXTO) VALUES (1, USER, :TEXTO); \n"
        " END IF; \nEND; ");
    Params p;
    p.add(QStringLiteral("TEXTO")).setAsString(QStringLiteral("primeira"));
    // The table is empty, so the UPDATE finds nothing and the INSERT runs.
    m_fx->db().run(block, p);
    p.paramByName(QStringLiteral("texto")).setAsString(QStringLiteral("segunda"));
    // Now the row exists and the UPDATE changes it; a second INSERT would show as a count of 2
    // below.
    m_fx->db().run(block, p);
    // One text carries three facts: the number of rows, the last text written and the user that
    // USER stood for in the block.
    QCOMPARE(m_fx->scalar(QStringLiteral("select count(*) || ' ' || max(texto) || ' ' || max(usuario) from kovra.tst_log"))
                 .toString(),
             QStringLiteral("1 segunda VENDEDOR1"));
}

void TestDatabase_::blockVariablesAndRaise()
{
    // Closing an order: validate in the database, refuse with its text, else write and commit.
    const QString block = QStringLiteral(
        "DECLARE\n  V_ERRO VARCHAR2(250);\nBEGIN\n  V_ERRO ::= KOVRA.PKG_TST.VALIDA(:CODIGO_LINHA);\n"
        "  IF V_ERRO IS NOT NULL THEN\n    RAISE_APPLICATION_ERROR(-20001, V_ERRO);\n  END IF;\n"
        "  UPDATE KOVRA.TST_LINHA SET VALOR = 1 WHERE CODIGO_LINHA = :CODIGO_LINHA;\n"
        "  KOVRA.PKG_TST.REGISTRA('fechada');\n  COMMIT;\nEND;");
    Params p;
    p.add(QStringLiteral("CODIGO_LINHA")).setAsFloat(3);
    try {
        m_fx->db().run(block, p);
        QFAIL("the refused block reported success");
    } catch (const DatabaseError &e) {
        // The number -20001 comes out as the prefix ORA-20001, followed by the text with nothing
        // of the server's own wording around it.
        QCOMPARE(e.message(), QStringLiteral("ORA-20001: Linha sem preço"));
    }
    // The refusal comes before the UPDATE and before the routine that logs, so neither may have
    // left a trace.
    QCOMPARE(m_fx->scalar(QStringLiteral("select count(*) from kovra.tst_log")).toInt(), 0);
    QVERIFY(m_fx->scalar(QStringLiteral("select valor is null from kovra.tst_linha where codigo_linha = 3")).toBool());

    p.paramByName(QStringLiteral("codigo_linha")).setAsFloat(2);
    m_fx->db().run(block, p);
    QCOMPARE(m_fx->scalar(QStringLiteral("select valor::text from kovra.tst_linha where codigo_linha = 2")).toString(),
             QStringLiteral("1.0000"));
    QCOMPARE(m_fx->scalar(QStringLiteral("select count(*) from kovra.tst_log where texto = 'fechada'")).toInt(), 1);
}

void TestDatabase_::nestedWorkIsWholeOrNothing_data()
{
    QTest::addColumn<bool>("transaction"); // an explicit transaction around the work
    QTest::addColumn<QString>("inner");    // what the outer work runs between its two rows
    QTest::addColumn<QString>("kept");     // the rows left once the outer work failed

    // The inner work succeeds on its own, but it is part of the outer work and is undone with it.
    QTest::newRow("atomic in atomic") << false << "atomically" << "";
    // In a transaction the outer work must undo itself alone; the transaction stays open and is
    // committed with nothing in it.
    QTest::newRow("atomic in atomic, in a transaction") << true << "atomically" << "";
    // A block is atomic too, so it must join the work around it and not commit when it reaches its
    // END.
    QTest::newRow("block in atomic") << false << "BEGIN INSERT INTO KOVRA.TST_LOG (ID) VALUES (2); END;" << "";
    QTest::newRow("block in atomic, in a transaction")
        << true << "BEGIN INSERT INTO KOVRA.TST_LOG (ID) VALUES (2); END;" << "";
    // A block's COMMIT keeps what was done before it, as the database would;
    // what the outer work does afterwards is still undone with it.
    QTest::newRow("a block's COMMIT in atomic")
        << false << "BEGIN INSERT INTO KOVRA.TST_LOG (ID) VALUES (2); COMMIT; END;" << "1,2";
}

void TestDatabase_::nestedWorkIsWholeOrNothing()
{
    QFETCH(bool, transaction);
    QFETCH(QString, inner);
    QFETCH(QString, kept);
    Database &db = m_fx->db();
    if (transaction)
        db.startTransaction();
    try {
        // Writes row 1, has the inner step write row 2, writes row 3 and then fails. With a COMMIT
        // in the inner step rows 1 and 2 are saved and row 3 is undone, hence "1,2".
        db.atomically([&] {
            db.execSql(QStringLiteral("INSERT INTO KOVRA.TST_LOG (ID) VALUES (1)"));
            if (inner == QLatin1String("atomically"))
                db.atomically([&] { db.execSql(QStringLiteral("INSERT INTO KOVRA.TST_LOG (ID) VALUES (2)")); });
            else
                db.execSql(inner);
            db.execSql(QStringLiteral("INSERT INTO KOVRA.TST_LOG (ID) VALUES (3)"));
            // The error leaves the lambda, and that is what tells atomically to undo the work; it
            // must also pass on to the catch below.
            db.execSql(QStringLiteral("BEGIN KOVRA.PKG_TST.FALHA('x'); END;"));
        });
        QFAIL("the failing work reported success");
    } catch (const DatabaseError &) {
    }
    // The work leaves the transaction state as it found it: none open if it began on its own, the
    // caller's still open otherwise.
    QCOMPARE(db.inTransaction(), transaction);
    if (transaction)
        db.commit();
    // string_agg over no rows gives NULL; coalesce turns that into the empty text the table
    // expects.
    QCOMPARE(m_fx->scalar(QStringLiteral("select coalesce(string_agg(id::text, ',' order by id), '') from kovra.tst_log"))
                 .toString(),
             kept);
    // The connection is usable and commits on its own again.
    db.execSql(QStringLiteral("INSERT INTO KOVRA.TST_LOG (ID) VALUES (9)"));
    QCOMPARE(m_fx->scalar(QStringLiteral("select count(*) from kovra.tst_log where id = 9")).toInt(), 1);
}

void TestDatabase_::failedStatementKeepsAtomicWork()
{
    // A statement that fails and is handled inside atomic work leaves the
    // rest of the work in place, as it does in an explicit transaction.
    Database &db = m_fx->db();
    db.atomically([&] {
        db.execSql(QStringLiteral("INSERT INTO KOVRA.TST_LOG (ID) VALUES (1)"));
        // The error is dealt with inside the lambda, so atomically does not see it and ends the
        // work as a success. Should the check fail, the macro returns from the lambda only, not
        // from the test.
        QVERIFY_THROWS_EXCEPTION(DatabaseError,
                                 db.execSql(QStringLiteral("INSERT INTO KOVRA.TST_LINHA (CODIGO_LINHA) VALUES (1)")));
        db.execSql(QStringLiteral("INSERT INTO KOVRA.TST_LOG (ID) VALUES (2)"));
    });
    // Read from the other session: the atomic work committed rows 1 and 2 once the lambda had
    // returned.
    QCOMPARE(m_fx->scalar(QStringLiteral("select string_agg(id::text, ',' order by id) from kovra.tst_log")).toString(),
             QStringLiteral("1,2"));
}

void TestDatabase_::lostConnectionKeepsTheOriginalError_data()
{
    QTest::addColumn<bool>("transaction"); // an explicit transaction around the work
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QString>("how"); // "run" each, "atomically" all, "nested" atomic work in atomic work, "commit" after running each

    const QString first = QStringLiteral("INSERT INTO KOVRA.TST_ESPERA (TEXTO) VALUES ('antes')");
    const QString held = QStringLiteral("INSERT INTO KOVRA.TST_ESPERA (TEXTO) VALUES ('espera')");
    const QString heldAtCommit = QStringLiteral("INSERT INTO KOVRA.TST_ESPERA (TEXTO) VALUES ('espera no commit')");
    // Both texts are filled in by one call to arg, giving a block with two inserts.
    const QString block = QStringLiteral("BEGIN %1; %2; END;").arg(first, held);

    QTest::newRow("INSERT on its own") << false << QStringList{held} << "run";
    // In this form the loss finds work already done in the transaction, so there is an undo to
    // attempt on a dead connection.
    QTest::newRow("INSERT in a transaction") << true << QStringList{first, held} << "run";
    QTest::newRow("block on its own") << false << QStringList{block} << "run";
    QTest::newRow("block in a transaction") << true << QStringList{block} << "run";
    QTest::newRow("atomic work on its own") << false << QStringList{first, held} << "atomically";
    QTest::newRow("atomic work in a transaction") << true << QStringList{first, held} << "atomically";
    // Two levels have to clean up here, and neither may put its own failure in place of the first
    // error.
    QTest::newRow("atomic work in atomic work") << false << QStringList{first, held} << "nested";
    QTest::newRow("atomic work in atomic work, in a transaction") << true << QStringList{first, held} << "nested";
    QTest::newRow("COMMIT") << true << QStringList{first, heldAtCommit} << "commit";
    // Here the COMMIT is a statement of the block, so the loss has to be reported through execSql
    // and not through commit.
    QTest::newRow("a block's COMMIT") << true << QStringList{QStringLiteral("BEGIN %1; COMMIT; END;").arg(heldAtCommit)}
                                      << "run";
}

void TestDatabase_::lostConnectionKeepsTheOriginalError()
{
    QFETCH(bool, transaction);
    QFETCH(QStringList, statements);
    QFETCH(QString, how);
    Database &db = m_fx->db();
    if (transaction)
        db.startTransaction();

    // Keeps this text if nothing is thrown, so the check of the message fails with something
    // readable.
    QString message = QStringLiteral("(no error)");
    bool lost = false;
    {
        // Lives in a scope of its own around the work, so that it is gone before the checks on the
        // outcome begin.
        SessionKiller killer(m_fx->test());
        try {
            // The statements are the same in each form; what differs is the work wrapped around
            // them.
            auto runAll = [&] {
                for (const QString &sql : statements)
                    db.execSql(sql);
            };
            if (how == QLatin1String("atomically"))
                db.atomically(runAll);
            else if (how == QLatin1String("nested"))
                db.atomically([&] {
                    // A write by the outer work before the inner one starts, so both levels have
                    // something to lose.
                    db.execSql(QStringLiteral("INSERT INTO KOVRA.TST_ESPERA (TEXTO) VALUES ('fora')"));
                    db.atomically(runAll);
                });
            else
                runAll();
            // Stays inside the try, because in this form the commit is where an error may first
            // appear.
            if (how == QLatin1String("commit"))
                db.commit();
        } catch (const Error &e) {
            // Caught by the general type and copied out, since the exception is gone after the
            // catch and the checks come later.
            message = e.message();
            lost = isConnectionLost(e);
        }
        // Asked while the killer still exists: it proves that the session was really ended, and
        // that the error below is not some other one.
        QVERIFY(killer.killed());
    }

    // The failure the server reported, not what the clean-up met afterwards.
    QVERIFY2(message.startsWith(QLatin1String("terminating connection due to administrator command")),
             qPrintable(message));
    // The error has to be recognised as a lost connection, and not merely as a failed statement,
    // even though it carries the server's text.
    QVERIFY(lost);
    // The server rolls back the work of a session that ends without a commit. The fixture's own
    // session is another one and still answers.
    QCOMPARE(m_fx->scalar(QStringLiteral("select count(*) from kovra.tst_espera")).toInt(), 0);
    // A transaction may still be marked as open after the loss. Its rollback cannot reach the
    // server and throws, but it must clear the mark all the same, or the database would stay in a
    // transaction nobody could end.
    if (db.inTransaction()) {
        QVERIFY_THROWS_EXCEPTION(ConnectionLostError, db.rollback());
        QVERIFY(!db.inTransaction());
    }
    // The next statement meets the closed connection.
    QVERIFY_THROWS_EXCEPTION(ConnectionLostError, db.execSql(QStringLiteral("SELECT 1 FROM DUAL")));
}

// Creates a core application without a GUI; Qt needs one to load its SQL driver plugins.
QTEST_GUILESS_MAIN(TestDatabase_)
#include "tst_database.moc"
