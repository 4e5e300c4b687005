// The built plug-in, loaded with dlopen and driven through its three exports
// exactly as the ERP host does: this test is the host. It owns the QApplication
// and the database connection, leaves the profile in kovra.kovra_session and
// sees the library only through the exports and the windows it shows.

#include "HostFixture.h"
#include "tests/support/ModalSteps.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QTest>

#include <cstdint>
#include <dlfcn.h>

namespace {

using DBSyncProc = void (*)(std::uintptr_t, std::uintptr_t, std::uintptr_t);
using ShowSummaryProc = void (*)(std::uintptr_t, unsigned char);
using LibExitProc = void (*)();

// The order matters: tests compare it with the order in which LibExit frees the forms. The data
// module is not a widget and so cannot be followed here.
const QStringList LibraryForms{QStringLiteral("F_PesquisaGlobal"), QStringLiteral("F_PesquisaGlobal2"),
                               QStringLiteral("F_PesquisaGlobal5"), QStringLiteral("F_PesquisaGlobal5Report"),
                               QStringLiteral("F_Erro")};

// Library and host share one QApplication, so its widget list also holds the library's windows,
// hidden ones included. This is how the test finds them without access to the library's globals.
QList<QWidget *> widgetsNamed(const QString &name)
{
    QList<QWidget *> found;
    for (QWidget *w : QApplication::allWidgets())
        if (w->objectName() == name)
            found << w;
    return found;
}

// Calls act with the message box once one is showing modally.
void whenMessageBox(std::function<void(QMessageBox *)> act)
{
    // The timer has no parent, so it must delete itself in both branches that end the polling. The
    // counter is shared because the handler outlives this function.
    auto *timer = new QTimer;
    auto polls = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, act, polls] {
        // The timer goes on firing inside the nested event loop of a modal window, so this works
        // while the call under test is still blocked.
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            // Stopped before act() runs, so that events handled during act() cannot start it a
            // second time.
            timer->stop();
            timer->deleteLater();
            act(box);
        } else if (++*polls > 1000) {
            // After 1000 polls of 10 ms, about ten seconds, whatever window is modal gets closed.
            // The blocked call then returns and the test fails instead of hanging.
            timer->stop();
            timer->deleteLater();
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
        }
    });
    timer->start(10);
}

} // namespace

// init() loads the plug-in anew for every test row and cleanup() unloads it, so loading and
// unloading are exercised each time, besides the tests that unload early.
class TestPlugin : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void exportsExactlyTheThreeEntryPoints();
    void loadingCreatesTheLibraryForms();
    void dbSyncTakesTheHandOverRows();
    void modalSummaryChecksTheServerClock_data();
    void modalSummaryChecksTheServerClock();
    void modelessSummariesOutliveLibExitUntilUnload();
    void libExitBeforeDbSyncFreesTheFormsInOrder();
    void anExportsErrorStaysInTheLibrary();
    void aHostEndingWithTheLibraryLoadedEndsCleanly();

private:
    bool load();
    void unload();
    // Returns the error text of the statement, empty on success.
    QString setSessionClockAhead(int hours);
    QStringList watchFreeing(const QStringList &names);

    std::unique_ptr<HostFixture> m_fx;
    // Null while nothing is loaded. The three function pointers below are valid only as long as
    // this is set.
    void *m_plugin = nullptr;
    DBSyncProc m_dbSync = nullptr;
    ShowSummaryProc m_showSummary = nullptr;
    LibExitProc m_libExit = nullptr;
    // Keeps the bytes of the connection's name alive, because DBSync receives only their address,
    // passed as an integer.
    QByteArray m_handle;
    std::shared_ptr<QStringList> m_freed;
};

void TestPlugin::init()
{
    m_fx = std::make_unique<HostFixture>();
    QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
    // Brings the server's clock in line with the local one, so a test starts without a difference
    // unless it sets one.
    QCOMPARE(setSessionClockAhead(0), QString());
    m_handle = m_fx->connection().toUtf8();
    QVERIFY(load());
}

void TestPlugin::cleanup()
{
    // The library goes first, as it may still be using the fixture's connection. unload() does
    // nothing if the test has already unloaded it.
    unload();
    m_fx.reset();
}

bool TestPlugin::load()
{
    // RTLD_NOW makes an unresolved symbol fail here and not at some later call. RTLD_LOCAL keeps
    // the library's symbols out of the lookup for the rest of the process.
    m_plugin = dlopen(KOVRA_PLUGIN_FILE, RTLD_NOW | RTLD_LOCAL);
    if (!m_plugin) {
        qWarning("%s", dlerror());
        return false;
    }
    m_dbSync = reinterpret_cast<DBSyncProc>(dlsym(m_plugin, "DBSync"));
    m_showSummary = reinterpret_cast<ShowSummaryProc>(dlsym(m_plugin, "Ex_F_ResumoVendasLinhaProduto"));
    m_libExit = reinterpret_cast<LibExitProc>(dlsym(m_plugin, "LibExit"));
    // One missing export is enough to fail the load. m_plugin stays set in that case, so cleanup()
    // still closes the library.
    return m_dbSync && m_showSummary && m_libExit;
}

void TestPlugin::unload()
{
    if (m_plugin)
        dlclose(m_plugin);
    m_plugin = nullptr;
}

// Sets the host session's time zone so that its SYSDATE runs hours ahead of
// this process's local clock.
QString TestPlugin::setSessionClockAhead(int hours)
{
    // With a local offset of -180 minutes, 4 hours ahead gives 60 and so '+01:00', while 4 hours
    // behind gives -420 and so '-07:00'.
    const int minutes = QDateTime::currentDateTime().offsetFromUtc() / 60 + hours * 60;
    return m_fx->exec(QStringLiteral("SET TIME ZONE INTERVAL '%1%2:%3' HOUR TO MINUTE")
                          .arg(minutes < 0 ? '-' : '+')
                          .arg(qAbs(minutes) / 60, 2, 10, QLatin1Char('0'))
                          .arg(qAbs(minutes) % 60, 2, 10, QLatin1Char('0')));
}

QStringList TestPlugin::watchFreeing(const QStringList &names)
{
    // A new list for each call. The handlers hold it too, so it stays valid however late a form is
    // destroyed.
    m_freed = std::make_shared<QStringList>();
    QStringList missing;
    for (const QString &name : names) {
        const QList<QWidget *> widgets = widgetsNamed(name);
        // Returns the names that do not have exactly one widget. Callers expect an empty list, or
        // a form that never existed could go unnoticed.
        if (widgets.size() != 1) {
            missing << name;
            continue;
        }
        QObject::connect(widgets.first(), &QObject::destroyed, [freed = m_freed, name] { *freed << name; });
    }
    return missing;
}

void TestPlugin::exportsExactlyTheThreeEntryPoints()
{
    QProcess nm;
    // Lists just the dynamic symbols that the library itself defines and exports, which is what a
    // host could find with dlsym().
    nm.start(QStringLiteral("nm"), {QStringLiteral("-D"), QStringLiteral("--defined-only"), QStringLiteral("--extern-only"), QStringLiteral(KOVRA_PLUGIN_FILE)});
    QVERIFY(nm.waitForFinished(30000));
    QStringList symbols;
    // The symbol's name is the last field of a line, after the address and the type letter.
    for (const QString &line : QString::fromLocal8Bit(nm.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        symbols << line.section(QLatin1Char(' '), -1);
    symbols.sort();
    QCOMPARE(symbols, QStringList({"DBSync", "Ex_F_ResumoVendasLinhaProduto", "LibExit"}));
    // This is the mangled name of libraryStartup(). It must stay hidden even though loading runs
    // the start-up.
    QVERIFY(!dlsym(m_plugin, "_Z14libraryStartupv"));
}

void TestPlugin::loadingCreatesTheLibraryForms()
{
    for (const QString &name : LibraryForms) {
        const QList<QWidget *> widgets = widgetsNamed(name);
        QCOMPARE(widgets.size(), 1);
        QVERIFY(widgets.first()->isWindow());
        QVERIFY(!widgets.first()->isVisible());
    }
    QCOMPARE(watchFreeing(LibraryForms), QStringList());
    // Here the library is unloaded without a LibExit before it, and the forms must be freed all
    // the same.
    unload();
    QCOMPARE(m_freed->size(), LibraryForms.size());
    for (const QString &name : LibraryForms)
        QVERIFY(widgetsNamed(name).isEmpty());
    // The host's application keeps working after the library is gone.
    QWidget after;
    after.show();
    // A key press goes through the event filters of the application. One left behind by the
    // library would now point into unloaded code.
    QVERIFY(QTest::qWaitForWindowExposed(&after));
    QTest::keyClick(&after, Qt::Key_Return);
}

void TestPlugin::dbSyncTakesTheHandOverRows()
{
    QCOMPARE(m_fx->handOver(QStringLiteral("SERVER NAME"), 1, m_fx->serverName()), QString());
    QCOMPARE(m_fx->handOver(QStringLiteral("USER NAME"), 2, QStringLiteral("VENDEDOR1")), QString());
    QCOMPARE(m_fx->handOver(QStringLiteral("LANGUAGE"), 3, QStringLiteral("3")), QString());
    QCOMPARE(m_fx->exec(QStringLiteral("insert into kovra.kovra_session (name, n_value, c_value) values ('OUTRO', 9, 'x')")),
             QString());

    // The middle argument carries the address of the connection's name, and the other two are
    // passed as 0.
    m_dbSync(0, reinterpret_cast<std::uintptr_t>(m_handle.constData()), 0);

    // The rows are private to the session: the library read and deleted them
    // on the host's own connection.
    QCOMPARE(m_fx->scalar(QStringLiteral("select count(*) from kovra.kovra_session where name like '*BDE*%'")).toInt(), 0);
    // Only the row without the marker is left, so reading a single value is enough to identify it.
    QCOMPARE(m_fx->scalar(QStringLiteral("select name from kovra.kovra_session")).toString(), QStringLiteral("OUTRO"));
    QVERIFY(m_fx->db().isOpen());
    m_libExit();
}

void TestPlugin::modalSummaryChecksTheServerClock_data()
{
    QTest::addColumn<int>("serverAheadHours");
    QTest::addColumn<bool>("shown");
    QTest::newRow("server two hours ahead") << 2 << true;
    QTest::newRow("server two hours behind") << -2 << true;
    QTest::newRow("server four hours ahead") << 4 << false;
    QTest::newRow("server four hours behind") << -4 << false;
}

void TestPlugin::modalSummaryChecksTheServerClock()
{
    QFETCH(int, serverAheadHours);
    QFETCH(bool, shown);
    m_dbSync(0, reinterpret_cast<std::uintptr_t>(m_handle.constData()), 0);
    // After DBSync the library reads the time on the host's own session, so changing that
    // session's time zone moves the server's clock for the library. The local clock cannot be
    // replaced through the exports.
    QCOMPARE(setSessionClockAhead(serverAheadHours), QString());

    bool sawSummary = false;
    QString warning;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    if (shown) {
        // Whichever watcher is needed has to be in place before the call below, which blocks until
        // its window is closed.
        whenVisible(QStringLiteral("F_ResumoVendasLinhaProduto"), [&](QWidget *w) {
            sawSummary = true;
            QCOMPARE(w->windowTitle(), QStringLiteral("Resumo de Vendas por Linha e Produto"));
            QVERIFY(w->isModal());
            w->close();
        });
    } else {
        whenMessageBox([&](QMessageBox *box) {
            warning = box->text();
            icon = box->icon();
            // Looked up while the warning is still open, so a summary shown behind it would be
            // noticed.
            sawSummary = visibleWindow(QStringLiteral("F_ResumoVendasLinhaProduto")) != nullptr;
            box->button(QMessageBox::Ok)->click();
        });
    }

    // The second argument selects modal showing with 1 and modeless with 0.
    m_showSummary(0, 1);

    QCOMPARE(sawSummary, shown);
    if (!shown) {
        QCOMPARE(warning, QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
        QCOMPARE(icon, QMessageBox::Warning);
    }
    // The form must be gone by the time the export returns, both after closing and after a
    // refusal.
    QVERIFY(widgetsNamed(QStringLiteral("F_ResumoVendasLinhaProduto")).isEmpty());
    m_libExit();
}

void TestPlugin::modelessSummariesOutliveLibExitUntilUnload()
{
    m_dbSync(0, reinterpret_cast<std::uintptr_t>(m_handle.constData()), 0);
    // Modeless showing runs no clock check.
    QCOMPARE(setSessionClockAhead(6), QString());
    m_showSummary(0, 0);
    m_showSummary(0, 0);
    const QList<QWidget *> summaries = widgetsNamed(QStringLiteral("F_ResumoVendasLinhaProduto"));
    QCOMPARE(summaries.size(), 2);
    for (QWidget *w : summaries)
        QVERIFY(w->isVisible() && !w->isModal());
    // The order of the widget list does not matter: one summary is closed and the other left open,
    // and both must last equally long.
    QPointer<QWidget> first = summaries.at(0);
    QPointer<QWidget> second = summaries.at(1);
    first->close();
    QVERIFY(first && !first->isVisible());

    QCOMPARE(watchFreeing(LibraryForms), QStringList());
    m_libExit();
    // LibExit frees the five forms in their order but must leave both summaries alone, the closed
    // one included. Only the unloading removes those.
    QCOMPARE(*m_freed, LibraryForms);
    QVERIFY(first && second);

    unload();
    QVERIFY(!first && !second);
}

// A host may end the library without having handed over a connection, and the forms must then be
// freed in the same order.
void TestPlugin::libExitBeforeDbSyncFreesTheFormsInOrder()
{
    QCOMPARE(watchFreeing(LibraryForms), QStringList());
    m_libExit();
    QCOMPARE(*m_freed, LibraryForms);
    for (const QString &name : LibraryForms)
        QVERIFY(widgetsNamed(name).isEmpty());
}

void TestPlugin::anExportsErrorStaysInTheLibrary()
{
    // DBSync installs the error window before it adopts the connection, so the
    // error of an unknown connection is shown there (in its own words, as no
    // connection can word it) instead of reaching the host.
    QString text;
    // The error window is modal, so its text is read from inside the watcher. The Return key then
    // closes it and lets DBSync return.
    whenVisible(QStringLiteral("F_Erro"), [&](QWidget *w) {
        if (auto *memo = w->findChild<QPlainTextEdit *>(QStringLiteral("Memo1")))
            text = memo->toPlainText();
        QTest::keyClick(w->findChild<QPlainTextEdit *>(QStringLiteral("Memo1")), Qt::Key_Return);
    });
    const QByteArray unknown("NO_SUCH_CONNECTION");
    m_dbSync(0, reinterpret_cast<std::uintptr_t>(unknown.constData()), 0);
    QVERIFY2(text.contains(QLatin1String("NO_SUCH_CONNECTION")), qPrintable(text));
    // The export has returned normally and the window is closed, so the host sees nothing of the
    // error.
    QVERIFY(!visibleWindow(QStringLiteral("F_Erro")));
    m_libExit();
}

// A host need not unload the library before it ends. Then the process's exit
// destroys the library's static objects before the library's own unloading
// runs, and that unloading must not free them a second time. glibc's checking
// allocator makes a second free end the program at once.
void TestPlugin::aHostEndingWithTheLibraryLoadedEndsCleanly()
{
    const QString checking = QStringLiteral("/lib/x86_64-linux-gnu/libc_malloc_debug.so.0");
    if (!QFileInfo::exists(checking))
        QSKIP("glibc's checking allocator is not on this machine");
    QProcess host;
    // Setting an environment replaces the inherited one, so the new variables are added to a copy
    // of it. The offscreen platform lets the program run without a display.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("LD_PRELOAD"), checking);
    // With the value 3 the allocator prints a message and aborts when it finds a corrupted heap.
    env.insert(QStringLiteral("MALLOC_CHECK_"), QStringLiteral("3"));
    host.setProcessEnvironment(env);
    host.start(QStringLiteral(KOVRA_EXIT_LOADED_PROGRAM), {QStringLiteral(KOVRA_PLUGIN_FILE)});
    QVERIFY(host.waitForFinished(60000));
    const QString output = QString::fromLocal8Bit(host.readAllStandardError());
    // An abort counts as a crash and not as a normal exit. The program's error output is shown
    // then, with the allocator's message in it.
    QVERIFY2(host.exitStatus() == QProcess::NormalExit, qPrintable(output));
    QCOMPARE(host.exitCode(), 0);
}

// Creates the QApplication before any test runs, and the loaded library uses this one as it would
// use the host's.
QTEST_MAIN(TestPlugin)
#include "tst_plugin.moc"
