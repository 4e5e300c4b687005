// The library's life in the host's process, in-process: start-up, the
// connection hand-over, the session set-up of an own connection, the summary's
// clock check, and the shut-down order.

#include "HostFixture.h"
#include "tests/support/EnvironmentValue.h"
#include "tests/support/ModalSteps.h"

#include "host/DataModule_Library.h"
#include "host/LibraryEntry.h"
#include "host/U_Erro.h"

#include "framework/C_PesquisaGlobal.h"
#include "framework/C_PesquisaGlobal2.h"
#include "framework/C_PesquisaGlobal5.h"
#include "framework/C_PesquisaGlobal5Report.h"
#include "sales_summary/U_ResumoVendasLinhaProduto.h"

#include "platform/core/Errors.h"
#include "platform/core/Format.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/LanguageDispatcher.h"
#include "platform/ui/MessageService.h"

#include <QPointer>
#include <QTest>

namespace {

// The first column of the first row, read through the shared connection.
QVariant libraryScalar(const QString &sql)
{
    // Runs on the library's own database, looked up by the name startup gave it. An m_fx->scalar()
    // call uses the host's connection instead, so comparing the two shows whether both sides share
    // one session. If the database is not yet connected, opening the query connects it.
    Query q(QStringLiteral("Data_Base"));
    q.sql().setLines({sql});
    q.open();
    // No row gives an invalid QVariant, which toInt() turns into 0 and toString() into an empty
    // text, so a missing row reads like a zero.
    return q.isEmpty() ? QVariant() : q.field(0).value();
}

// Goes through the global on each call and keeps no reference. It must not be called once
// libraryExit() has cleared DataModule_Library.
Database &database1()
{
    return *DataModule_Library->Database1;
}

} // namespace

// QtTest runs init() and cleanup() around every data row, so each row gets a new fixture and a
// newly started library, and nothing carries over from the row before.
class TestLibrary : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startupCreatesTheSixObjects();
    void libExitFreesInOrder_data();
    void libExitFreesInOrder();

    void handOverReadsTheRowsInOrderAndDeletesThem();
    void secondDbSyncEmptiesTheProfile();
    void languageFromTheProfile_data();
    void languageFromTheProfile();
    void failingHandOverKeepsTheOldProfile();
    void attachingRunsNoSessionSetUp();
    void setEmpresaMakesTheCompanyCurrent();

    void ownConnectionSetsUpTheSession_data();
    void ownConnectionSetsUpTheSession();
    void wrongRolePasswordIsRefusedWithoutShowingIt();

    void clocksAgree_data();
    void clocksAgree();
    void modalSummaryChecksTheClock_data();
    void modalSummaryChecksTheClock();
    void modelessSummariesStayUntilUnload();
    void closedModelessSummariesAreFreedByTheNextCall();
    void summaryIsFreedWhenTheServerTimeFails();

private:
    // Declared outside the slots section, because QtTest would otherwise run it as a test of its
    // own.
    void dbSync();

    std::unique_ptr<HostFixture> m_fx;
};

void TestLibrary::init()
{
    m_fx = std::make_unique<HostFixture>();
    QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
    // The stand-in session answers SYSDATE in its time zone; the test's local
    // clock is the process's, so both get the same offset.
    const int offset = QDateTime::currentDateTime().offsetFromUtc() / 60;
    // The sign is worked out apart from the digits because -30 / 60 is 0 and would lose it. An
    // offset of -210 minutes gives '-', 03 and 30, so the interval reads '-03:30'. An empty answer
    // from exec() means success.
    QCOMPARE(m_fx->exec(QStringLiteral("SET TIME ZONE INTERVAL '%1%2:%3' HOUR TO MINUTE")
                            .arg(offset < 0 ? '-' : '+')
                            .arg(qAbs(offset) / 60, 2, 10, QLatin1Char('0'))
                            .arg(qAbs(offset) % 60, 2, 10, QLatin1Char('0'))),
             QString());
    // Startup comes last, once the session is ready. Tests can count on the forms, the data module
    // and the default profile being there, but not on a connection.
    libraryStartup();
}

void TestLibrary::cleanup()
{
    // Drops the clock a test may have installed, so that the next test does not run with a shifted
    // time.
    setLocalClock({});
    // The library goes before the fixture, because after dbSync() it works on the connection that
    // the fixture owns.
    libraryUnload();
    m_fx.reset();
}

void TestLibrary::dbSync()
{
    // The connection is handed over by its name. A DatabaseError from the hand-over comes straight
    // through to the caller, which failingHandOverKeepsTheOldProfile() relies on.
    libraryDbSync(m_fx->connection());
}

void TestLibrary::startupCreatesTheSixObjects()
{
    LibraryApplication *app = LibraryApplication::instance();
    QVERIFY(app);
    // These five forms and the data module checked below make up the six objects.
    const QList<Form *> forms{F_PesquisaGlobal, F_PesquisaGlobal2, F_PesquisaGlobal5, F_PesquisaGlobal5Report, F_Erro};
    for (Form *form : forms) {
        QVERIFY(form);
        QCOMPARE(form->owner(), app);
        QVERIFY(!form->isVisible());
    }
    QVERIFY(DataModule_Library);
    QCOMPARE(DataModule_Library->parent(), app);
    // Startup only prepares the profile. A connection comes later, from a hand-over or from the
    // first query.
    QVERIFY(!database1().isConnected());
    QCOMPARE(database1().name(), QStringLiteral("Data_Base"));
    // This default belongs to the startup profile only. A hand-over replaces the whole list, and
    // secondDbSyncEmptiesTheProfile() checks that the line is then gone.
    QCOMPARE(database1().param(QStringLiteral("DEFAULT COMPANY")), QStringLiteral("1"));
    QCOMPARE(LanguageDispatcher::main().activeLanguage(), 1);
    QCOMPARE(FormatSettings::current().shortDateFormat, QStringLiteral("dd/mm/yyyy"));
}

void TestLibrary::libExitFreesInOrder_data()
{
    QTest::addColumn<bool>("afterDbSync");
    QTest::newRow("before any DBSync") << false;
    QTest::newRow("after DBSync") << true;
}

// The order must be the same whether or not the library has taken over the host's connection,
// hence the two rows.
void TestLibrary::libExitFreesInOrder()
{
    QFETCH(bool, afterDbSync);
    if (afterDbSync)
        dbSync();

    // Both lists are filled while the objects are being destroyed. They are locals captured by
    // reference, so the watched objects have to be gone before this function returns, which the
    // comparison with the full order confirms.
    QStringList freed;
    QStringList globalsSetFirst;
    // The check runs inside the destroyed signal and so sees the global as it is at that moment. A
    // name reaches globalsSetFirst only if its pointer was already null, which means that code
    // running during the destruction cannot reach a half-destroyed form through it.
    auto watch = [&](QObject *object, const QString &name, std::function<bool()> globalCleared) {
        QObject::connect(object, &QObject::destroyed, [&freed, &globalsSetFirst, name, globalCleared] {
            freed << name;
            if (globalCleared())
                globalsSetFirst << name;
        });
    };
    watch(F_PesquisaGlobal, "F_PesquisaGlobal", [] { return F_PesquisaGlobal == nullptr; });
    watch(F_PesquisaGlobal2, "F_PesquisaGlobal2", [] { return F_PesquisaGlobal2 == nullptr; });
    watch(F_PesquisaGlobal5, "F_PesquisaGlobal5", [] { return F_PesquisaGlobal5 == nullptr; });
    watch(F_PesquisaGlobal5Report, "F_PesquisaGlobal5Report", [] { return F_PesquisaGlobal5Report == nullptr; });
    watch(F_Erro, "F_Erro", [] { return F_Erro == nullptr; });
    watch(DataModule_Library, "DataModule_Library", [] { return DataModule_Library == nullptr; });
    // A QPointer turns null when its object dies, so the check after libraryExit() shows that the
    // application object outlives the six objects it owned.
    QPointer<LibraryApplication> app = LibraryApplication::instance();

    libraryExit();

    const QStringList order{"F_PesquisaGlobal", "F_PesquisaGlobal2", "F_PesquisaGlobal5",
                            "F_PesquisaGlobal5Report", "F_Erro", "DataModule_Library"};
    QCOMPARE(freed, order);
    // Equal to the full order only if all six globals were cleared before their objects went.
    QCOMPARE(globalsSetFirst, order);
    QVERIFY(app);
    // The database's name must leave the registry together with the data module.
    QVERIFY(!Database::find(QStringLiteral("Data_Base")));
    // The host's connection stays open, and the error window no longer handles errors.
    QVERIFY(m_fx->db().isOpen());
    MessageScript script;
    // With the error window gone, guarded() has to fall back to a plain message, which the script
    // records. A handler still pointing at the freed F_Erro would fail here.
    guarded(nullptr, [] { throw Error(QStringLiteral("depois do LibExit")); });
    QCOMPARE(script.count(), 1);
    QCOMPARE(script.last().text, QStringLiteral("depois do LibExit"));
}

void TestLibrary::handOverReadsTheRowsInOrderAndDeletesThem()
{
    // The rows are inserted in the order 3, 1, 2, 4, so the expected profile can only come from
    // sorting by the number.
    QCOMPARE(m_fx->handOver(QStringLiteral("SERVER NAME"), 3, m_fx->serverName()), QString());
    QCOMPARE(m_fx->handOver(QStringLiteral("USER NAME"), 1, QStringLiteral("VENDEDOR1")), QString());
    QCOMPARE(m_fx->handOver(QStringLiteral("LANGUAGE"), 2, QStringLiteral("3")), QString());
    // The upper-case marker is taken out even in the middle of a name, while the lower-case one
    // stays: the line becomes "SCHEMA CACHE *bde*DIR=". The null value also shows that a row
    // without a value still gives a line.
    QCOMPARE(m_fx->handOver(QStringLiteral("SCHEMA*BDE* CACHE *bde*DIR"), 4, QString()), QString());
    // This row has no marker. Its number 0 would sort it first if it were read, and it must also
    // survive the deletion.
    QCOMPARE(m_fx->exec(QStringLiteral("insert into kovra.kovra_session (name, n_value, c_value) values ('OUTRO', 0, 'x')")),
             QString());

    dbSync();

    // The whole list is compared, so a leftover DEFAULT COMPANY from startup would fail the test
    // too.
    QCOMPARE(database1().params(), QStringList({QStringLiteral("USER NAME=VENDEDOR1"), QStringLiteral("LANGUAGE=3"),
                                               QStringLiteral("SERVER NAME=") + m_fx->serverName(),
                                               QStringLiteral("SCHEMA CACHE *bde*DIR=")}));
    QVERIFY(database1().isAttached());
    QCOMPARE(m_fx->scalar(QStringLiteral("select count(*) from kovra.kovra_session where name like '*BDE*%'")).toInt(), 0);
    QCOMPARE(m_fx->scalar(QStringLiteral("select count(*) from kovra.kovra_session where name = 'OUTRO'")).toInt(), 1);
    // The library runs on the host's own session.
    QCOMPARE(libraryScalar(QStringLiteral("select count(*) from kovra.kovra_session")).toInt(), 1);
}

// The first hand-over deletes its rows, so the second finds none. It then leaves an empty profile
// and language 1, and brings back neither the earlier values nor the startup defaults.
void TestLibrary::secondDbSyncEmptiesTheProfile()
{
    QCOMPARE(m_fx->handOver(QStringLiteral("LANGUAGE"), 1, QStringLiteral("3")), QString());
    dbSync();
    QCOMPARE(database1().params(), QStringList{QStringLiteral("LANGUAGE=3")});
    dbSync();
    QCOMPARE(database1().params(), QStringList());
    QCOMPARE(LanguageDispatcher::main().activeLanguage(), 1);
    QVERIFY(!database1().hasParam(QStringLiteral("DEFAULT COMPANY")));
}

void TestLibrary::languageFromTheProfile_data()
{
    // Null and empty differ here: "" still writes a LANGUAGE row with an empty value, while
    // QString() writes no row.
    QTest::addColumn<QString>("value"); // null: no LANGUAGE row
    QTest::addColumn<int>("language");
    QTest::newRow("3 is English") << "3" << 3;
    QTest::newRow("2 is Spanish") << "2" << 2;
    QTest::newRow("1 is Portuguese") << "1" << 1;
    QTest::newRow("junk is Portuguese") << "inglês" << 1;
    QTest::newRow("empty is Portuguese") << "" << 1;
    QTest::newRow("no row is Portuguese") << QString() << 1;
    QTest::newRow("an unknown language is Portuguese") << "7" << 1;
}

void TestLibrary::languageFromTheProfile()
{
    QFETCH(QString, value);
    QFETCH(int, language);
    // Starts from 2, which is not the startup language. Where 1 is expected, dbSync() must
    // therefore have set it and not merely left it alone.
    LanguageDispatcher::main().setActiveLanguage(2);
    if (!value.isNull())
        QCOMPARE(m_fx->handOver(QStringLiteral("LANGUAGE"), 1, value), QString());
    dbSync();
    QCOMPARE(LanguageDispatcher::main().activeLanguage(), language);
}

void TestLibrary::failingHandOverKeepsTheOldProfile()
{
    QCOMPARE(m_fx->handOver(QStringLiteral("LANGUAGE"), 1, QStringLiteral("3")), QString());
    dbSync();
    // The rows can still be read but not deleted, so the hand-over fails halfway, after the new
    // values are known.
    QCOMPARE(m_fx->admin(QStringLiteral("REVOKE DELETE ON kovra.kovra_session FROM \"KOVRA_USER\"")), QString());
    QCOMPARE(m_fx->handOver(QStringLiteral("LANGUAGE"), 1, QStringLiteral("2")), QString());

    QVERIFY_THROWS_EXCEPTION(DatabaseError, dbSync());

    // Nothing of the failed hand-over may show: the profile and the language stay at 3 although
    // the new row says 2, the connection stays attached, and the row is still in the table.
    QCOMPARE(database1().params(), QStringList{QStringLiteral("LANGUAGE=3")});
    QVERIFY(database1().isAttached());
    QCOMPARE(LanguageDispatcher::main().activeLanguage(), 3);
    QCOMPARE(m_fx->scalar(QStringLiteral("select count(*) from kovra.kovra_session")).toInt(), 1);
}

void TestLibrary::attachingRunsNoSessionSetUp()
{
    // The role password is present, so a session left alone cannot be explained by a missing
    // password. The value lasts as long as this object.
    const EnvironmentValue password("KOVRA_ROLE_PASSWORD", StandInRolePassword);
    QCOMPARE(m_fx->handOver(QStringLiteral("DEFAULT COMPANY"), 1, QStringLiteral("5")), QString());
    dbSync();
    // The host's session keeps its own user. A connection the library opens itself ends up as
    // KOVRA_USER, as ownConnectionSetsUpTheSession() checks.
    QCOMPARE(libraryScalar(QStringLiteral("select current_user from dual")).toString(), QStringLiteral("VENDEDOR1"));
    // With true as its second argument, current_setting() gives null for an unknown setting
    // instead of an error, and coalesce() makes that an empty text. The DEFAULT COMPANY of 5 must
    // not have reached the session.
    QCOMPARE(m_fx->scalar(QStringLiteral("select coalesce(current_setting('kovra.empresa', true), '')")).toString(),
             QString());
}

void TestLibrary::setEmpresaMakesTheCompanyCurrent()
{
    dbSync();
    DataModule_Library->SetEmpresa(7);
    // Set through the library and read back through the host's connection, so this also shows that
    // both use one session.
    QCOMPARE(m_fx->scalar(QStringLiteral("select kovra.pkg_kovra__get_empresa()")).toDouble(), 7.0);
}

// A missing line and a value that is not a number both fall back to company 1.
void TestLibrary::ownConnectionSetsUpTheSession_data()
{
    QTest::addColumn<QString>("defaultCompany"); // null: no such line
    QTest::addColumn<double>("company");
    QTest::newRow("DEFAULT COMPANY 5") << "5" << 5.0;
    QTest::newRow("no DEFAULT COMPANY") << QString() << 1.0;
    QTest::newRow("DEFAULT COMPANY not a number") << "cinco" << 1.0;
}

void TestLibrary::ownConnectionSetsUpTheSession()
{
    QFETCH(QString, defaultCompany);
    QFETCH(double, company);
    const EnvironmentValue password("KOVRA_ROLE_PASSWORD", StandInRolePassword);
    QStringList params{QStringLiteral("SERVER NAME=") + m_fx->serverName(), QStringLiteral("USER NAME=VENDEDOR1"),
                       QStringLiteral("PASSWORD=vendedor1")};
    if (!defaultCompany.isNull())
        params << QStringLiteral("DEFAULT COMPANY=") + defaultCompany;
    // There is no dbSync() in this test. With a profile alone, the library has to open a
    // connection of its own.
    database1().setParams(params);

    // This first query makes the connection, and the set-up has to be finished before it runs. The
    // user who logged in is VENDEDOR1, and the active role is already KOVRA_USER.
    QCOMPARE(libraryScalar(QStringLiteral("select current_user from dual")).toString(), QStringLiteral("KOVRA_USER"));
    QCOMPARE(libraryScalar(QStringLiteral("select KOVRA.PKG_KOVRA.GET_EMPRESA from dual")).toDouble(), company);
    // DMY makes the server read 01/02/2024 as 1 February, in line with the library's dd/mm/yyyy
    // format.
    QCOMPARE(libraryScalar(QStringLiteral("select current_setting('datestyle') from dual")).toString(),
             QStringLiteral("ISO, DMY"));
    QVERIFY(!database1().isAttached());
}

void TestLibrary::wrongRolePasswordIsRefusedWithoutShowingIt()
{
    const EnvironmentValue password("KOVRA_ROLE_PASSWORD", "SENHAERRADA123");
    database1().setParams({QStringLiteral("SERVER NAME=") + m_fx->serverName(), QStringLiteral("USER NAME=VENDEDOR1"),
                           QStringLiteral("PASSWORD=vendedor1")});
    // A plain try block is used because the message has to be looked at, not just the type of the
    // error.
    try {
        libraryScalar(QStringLiteral("select 1 from dual"));
        QFAIL("the session was set up with a wrong role password");
    } catch (const DatabaseError &e) {
        // ORA-01979 is Oracle's code for a missing or invalid role password, so this failure comes
        // from the role step and not from the login.
        QVERIFY2(e.message().contains(QLatin1String("ORA-01979")), qPrintable(e.message()));
        QVERIFY(!e.message().contains(QLatin1String("SENHAERRADA123")));
    }
    // The login itself had worked. The connection must still be closed, or later queries would run
    // in a session that is only half set up.
    QVERIFY(!database1().isConnected());
}

void TestLibrary::clocksAgree_data()
{
    // The limit of three hours belongs to the agreeing side: 10,800,000 ms agrees in both
    // directions, while 10,801,000 ms ahead and 10,800,001 ms behind do not.
    QTest::addColumn<qint64>("localMinusServerMs");
    QTest::addColumn<bool>("agree");
    QTest::newRow("same time") << qint64(0) << true;
    QTest::newRow("local two hours ahead") << qint64(2 * 3600000) << true;
    QTest::newRow("local two hours behind") << qint64(-2 * 3600000) << true;
    QTest::newRow("exactly three hours ahead") << qint64(3 * 3600000) << true;
    QTest::newRow("exactly three hours behind") << qint64(-3 * 3600000) << true;
    QTest::newRow("three hours and a second ahead") << qint64(3 * 3600000 + 1000) << false;
    QTest::newRow("three hours and a millisecond behind") << qint64(-3 * 3600000 - 1) << false;
    QTest::newRow("four hours ahead") << qint64(4 * 3600000) << false;
    QTest::newRow("four hours behind") << qint64(-4 * 3600000) << false;
}

void TestLibrary::clocksAgree()
{
    QFETCH(qint64, localMinusServerMs);
    QFETCH(bool, agree);
    // Across midnight, so that the day and the time both count.
    const QDateTime server(QDate(2024, 2, 29), QTime(22, 30));
    // The leading :: picks the library's function, since the test method of the same name hides it
    // here. With two hours added, 22:30 on 29 February becomes 00:30 on 1 March.
    QCOMPARE(::clocksAgree(server, server.addMSecs(localMinusServerMs)), agree);
}

void TestLibrary::modalSummaryChecksTheClock_data()
{
    QTest::addColumn<int>("localOffsetHours");
    QTest::addColumn<bool>("shown");
    QTest::newRow("local clock two hours ahead") << 2 << true;
    QTest::newRow("local clock two hours behind") << -2 << true;
    QTest::newRow("local clock four hours ahead") << 4 << false;
    QTest::newRow("local clock four hours behind") << -4 << false;
}

void TestLibrary::modalSummaryChecksTheClock()
{
    QFETCH(int, localOffsetHours);
    QFETCH(bool, shown);
    // The clock check needs the server's time, which the library reads through the connection
    // taken over here.
    dbSync();
    // Only the library's view of the local clock moves. The offset is captured by value because
    // the function is kept after this line.
    setLocalClock([localOffsetHours] { return QDateTime::currentDateTime().addSecs(localOffsetHours * 3600); });
    MessageScript script;
    bool sawForm = false;
    QPointer<TF_ResumoVendasLinhaProduto> created;
    // Must be set up before the summary is shown, since the modal call does not return until the
    // window closes. The limit is 10 seconds where the window is expected and 300 ms where it is
    // not, so the 500 ms wait below outlasts the watcher.
    whenVisible(QStringLiteral("F_ResumoVendasLinhaProduto"), [&](QWidget *w) {
        sawForm = true;
        created = static_cast<TF_ResumoVendasLinhaProduto *>(w);
        QCOMPARE(F_ResumoVendasLinhaProduto, created.data());
        QCOMPARE(w->windowTitle(), QStringLiteral("Resumo de Vendas por Linha e Produto"));
        w->close();
    }, shown ? 10000 : 300);

    showSalesSummary(F_ResumoVendasLinhaProduto, true);
    // The watcher refers to this function's variables: it runs out here, not
    // in a later test that shows a summary.
    if (!shown)
        QTest::qWait(500);

    QCOMPARE(sawForm, shown);
    // The modal call clears the global and frees the form before it returns, whether or not the
    // window was shown.
    QCOMPARE(F_ResumoVendasLinhaProduto, nullptr);
    QVERIFY(!created);
    if (shown) {
        QCOMPARE(script.count(), 0);
    } else {
        QCOMPARE(script.count(), 1);
        QCOMPARE(script.last().text, QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
        QCOMPARE(script.last().icon, MessageIcon::Warning);
        QCOMPARE(script.last().buttons, MessageButtons::Ok);
    }
    // In the refused rows created is never set, so only this search by name can show that no
    // hidden form was left behind.
    for (QWidget *w : QApplication::allWidgets())
        QVERIFY(w->objectName() != QLatin1String("F_ResumoVendasLinhaProduto"));
}

void TestLibrary::modelessSummariesStayUntilUnload()
{
    dbSync();
    // The clocks disagree, and modeless showing does not care.
    setLocalClock([] { return QDateTime::currentDateTime().addSecs(5 * 3600); });
    MessageScript script;
    showSalesSummary(F_ResumoVendasLinhaProduto, false);
    // The second call puts its own form into the same global. From then on this pointer is the
    // test's only way to the first one.
    QPointer<TF_ResumoVendasLinhaProduto> first = F_ResumoVendasLinhaProduto;
    showSalesSummary(F_ResumoVendasLinhaProduto, false);
    QPointer<TF_ResumoVendasLinhaProduto> second = F_ResumoVendasLinhaProduto;

    QCOMPARE(script.count(), 0);
    QVERIFY(first && second && first != second);
    QVERIFY(first->isVisible() && second->isVisible());
    QCOMPARE(second->owner(), LibraryApplication::instance());

    first->close();
    // Closing only hides a modeless summary. Freeing it is left to the next showSalesSummary()
    // call or to the unloading.
    QVERIFY(first && !first->isVisible());

    libraryExit();
    // The summaries are not among the objects that libraryExit() frees, and their global stays set
    // as well.
    QVERIFY(first && second);
    QCOMPARE(F_ResumoVendasLinhaProduto, second.data());

    libraryUnload();
    QVERIFY(!first && !second);
    QCOMPARE(F_ResumoVendasLinhaProduto, nullptr);
    libraryStartup(); // for cleanup()
}

void TestLibrary::closedModelessSummariesAreFreedByTheNextCall()
{
    dbSync();
    MessageScript script;
    // A summary left open stays through every later call.
    showSalesSummary(F_ResumoVendasLinhaProduto, false);
    // Two forms are followed from here: this one stays visible to the end, while the other is
    // closed and has to go with the next call.
    QPointer<TF_ResumoVendasLinhaProduto> open = F_ResumoVendasLinhaProduto;
    showSalesSummary(F_ResumoVendasLinhaProduto, false);
    QPointer<TF_ResumoVendasLinhaProduto> closed = F_ResumoVendasLinhaProduto;
    closed->close();
    QVERIFY(closed && !closed->isVisible());

    // The counts include the hidden form closed above. Each round frees the form closed before it
    // and leaves one new closed form, so the totals must be unchanged after 200 rounds, where a
    // leak would grow with every round.
    const qsizetype windows = QApplication::topLevelWidgets().size();
    const qsizetype widgets = QApplication::allWidgets().size();
    for (int i = 0; i < 200; ++i) {
        showSalesSummary(F_ResumoVendasLinhaProduto, false);
        QVERIFY(F_ResumoVendasLinhaProduto->isVisible());
        F_ResumoVendasLinhaProduto->close();
        // No event loop runs between the rounds, so deletions asked for with deleteLater() would
        // pile up unless they are carried out here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QCOMPARE(script.count(), 0);
    QVERIFY(!closed);
    QVERIFY(open && open->isVisible());
    // The one closed last is still there, hidden, until the next call.
    QCOMPARE(QApplication::topLevelWidgets().size(), windows);
    QCOMPARE(QApplication::allWidgets().size(), widgets);
    QPointer<TF_ResumoVendasLinhaProduto> last = F_ResumoVendasLinhaProduto;
    QVERIFY(last && !last->isVisible());

    // A modal call frees it too (here one the clock check refuses to show);
    // the one left open is still there.
    setLocalClock([] { return QDateTime::currentDateTime().addSecs(5 * 3600); });
    showSalesSummary(F_ResumoVendasLinhaProduto, true);
    // The single message is the clock warning: five hours is past the limit of three. The closed
    // form is freed even though this call shows no summary.
    QCOMPARE(script.count(), 1);
    QVERIFY(!last);
    QVERIFY(open && open->isVisible());
}

void TestLibrary::summaryIsFreedWhenTheServerTimeFails()
{
    // No hand-over happens here, so asking for the server's time makes the library connect by
    // itself, to a server that does not exist.
    database1().setParams({QStringLiteral("SERVER NAME=/nonexistent/kovra:5432/nada"), QStringLiteral("USER NAME=VENDEDOR1")});
    // The error has to reach the caller, and on its way out it must leave neither a form nor a set
    // global.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, showSalesSummary(F_ResumoVendasLinhaProduto, true));
    QCOMPARE(F_ResumoVendasLinhaProduto, nullptr);
    for (QWidget *w : QApplication::allWidgets())
        QVERIFY(w->objectName() != QLatin1String("F_ResumoVendasLinhaProduto"));
}

// Creates the QApplication that the forms need and runs the test slots.
QTEST_MAIN(TestLibrary)
#include "tst_library.moc"
