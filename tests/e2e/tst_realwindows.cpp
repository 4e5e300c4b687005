// The screens in real windows: a virtual X server (Xvfb) of 1024x768 with a
// window manager (openbox), keys typed by xdotool as a user types them. What
// the offscreen platform cannot show is checked here: where the window manager
// puts the windows and their frames, which window is active after a dialog
// closed, and that a message box never ends the application.
//
// Without Xvfb, openbox, xdotool, xprop or xwininfo on the machine the suite is skipped
// (exit code 77); with them it always runs.

#include "tests/orders/list/OrderListFixture.h"
#include "tests/sales_summary/SummaryFixture.h"
#include "tests/platform/http/LoopbackHttpServer.h"
#include "tests/support/TestDatabase.h"

#include "approvals/ApprovalsDialogs.h"
#include "framework/C_PesquisaGlobal5.h"
#include "host/LibraryEntry.h"
#include "host/U_Erro.h"
#include "approvals/U_LiberacaoPreco.h"
#include "framework/C_PesquisaGlobal.h"
#include "framework/C_PesquisaGlobal2.h"
#include "framework/C_PesquisaGlobal5Report.h"
#include "platform/core/Errors.h"
#include "platform/db/Query.h"
#include "services/U_CEP.h"
#include "services/U_SEFAZ.h"
#include "loading_lists/LoadingListsInstall.h"
#include "loading_lists/U_ExpedicaoNovoConsultaClienteSefaz.h"
#include "order_dialogs/OrderDialogUnits.h"
#include "order_dialogs/U_DigitacaoPedidoDetalheProduto.h"
#include "order_dialogs/U_DigitacaoPedidoParametroRelatorio.h"
#include "orders/OrderDialogs.h"
#include "orders/U_DigitacaoPedido.h"
#include "orders/U_DigitacaoPedidoDetalhe.h"
#include "sales_summary/U_ResumoVendasLinhaProduto.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/SpeedButton.h"
#include "tests/support/ModalSteps.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QWindow>
#include <QAbstractButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <sys/prctl.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

const QSize ScreenSize(1024, 768);

const QStringList &tools()
{
    static const QStringList names{QStringLiteral("Xvfb"), QStringLiteral("openbox"), QStringLiteral("xdotool"),
                                   QStringLiteral("xprop"), QStringLiteral("xwininfo")};
    return names;
}

// A program of the virtual screen, the suite's own child: it gets SIGTERM
// when the suite's process ends in any way (a normal exit, a crash, ctest's
// kill at its timeout, Ctrl+C), so no X server or window manager outlives it.
class ScreenProgram
{
public:
    bool start(const QString &program, const QStringList &args)
    {
        const pid_t suite = ::getpid();
        m_process.setProgram(program);
        m_process.setArguments(args);
        // Nobody reads them: a full pipe would stall the server.
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.setStandardErrorFile(QProcess::nullDevice());
        m_process.setChildProcessModifier([suite] {
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            // The suite ended before the signal was asked for.
            if (::getppid() != suite)
                ::_exit(1);
        });
        m_process.start();
        return m_process.waitForStarted(15000);
    }
    qint64 pid() const { return m_process.processId(); }
    bool running() const { return m_process.state() == QProcess::Running; }
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

private:
    QProcess m_process;
};

// The virtual screen and its window manager, started before the application
// connects to it and ended with the suite.
class VirtualScreen
{
public:
    static QStringList missingTools()
    {
        QStringList missing;
        for (const QString &tool : tools())
            if (QStandardPaths::findExecutable(tool).isEmpty())
                missing << tool;
        return missing;
    }

    ~VirtualScreen() { stop(); }

    // Starts Xvfb on the first free display from :60; the display's name, or
    // an empty text when none could be started.
    QString startServer()
    {
        for (int n = 60; n < 100; ++n) {
            if (QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n))
                || QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
                continue;
            const QString display = QStringLiteral(":%1").arg(n);
            if (!m_server.start(QStringLiteral("Xvfb"),
                                {display, QStringLiteral("-screen"), QStringLiteral("0"),
                                 QStringLiteral("%1x%2x24").arg(ScreenSize.width()).arg(ScreenSize.height()),
                                 QStringLiteral("-nolisten"), QStringLiteral("tcp")}))
                return QString();
            const QDeadlineTimer deadline(15000);
            while (!QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) && !deadline.hasExpired()
                   && m_server.running())
                QThread::msleep(50);
            if (!QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
                return QString();
            m_display = display;
            return display;
        }
        return QString();
    }

    // Starts the window manager and waits until it manages the screen.
    bool startWindowManager()
    {
        if (!m_windowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")}))
            return false;
        const QDeadlineTimer deadline(15000);
        while (!deadline.hasExpired()) {
            QProcess probe;
            probe.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
            probe.waitForFinished(5000);
            if (probe.readAllStandardOutput().contains("window id")) {
                // Where a script that ends the suite looks for what must end with it.
                std::fprintf(stderr, "virtual screen %s: Xvfb %lld, openbox %lld\n", qPrintable(m_display),
                             m_server.pid(), m_windowManager.pid());
                // That script holds the suite here, its screen up, to end it.
                if (qEnvironmentVariableIsSet("KOVRA_HOLD_WITH_SCREEN_UP"))
                    ::raise(SIGSTOP);
                return true;
            }
            QThread::msleep(100);
        }
        return false;
    }

    void stop()
    {
        m_windowManager.stop();
        m_server.stop();
    }

private:
    ScreenProgram m_server;
    ScreenProgram m_windowManager;
    QString m_display;
};

// Runs xdotool; its output, trimmed.
QString xdotool(const QStringList &args, int timeoutMs = 30000)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
    }
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

// Runs a program; its output, trimmed.
QString run(const QString &program, const QStringList &args, int timeoutMs = 30000)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
    }
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

// The last visible window whose title matches pattern, waiting for it while
// the event loop runs; 0 when none shows within the time.
qulonglong waitForWindow(const QString &pattern, int timeoutMs = 60000)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        const QString ids = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), pattern});
        if (!ids.isEmpty())
            return ids.split(QLatin1Char('\n')).last().toULongLong();
        QTest::qWait(200);
    }
    return 0;
}

// True once no visible window's title matches pattern (waiting for it).
bool waitForWindowGone(const QString &pattern, int timeoutMs = 15000)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), pattern}).isEmpty())
            return true;
        QTest::qWait(200);
    }
    return false;
}

// The window's frame (the window manager's decorations included) as it
// stands on the screen: the client area where the X server has it, grown by
// the frame extents the window manager announces.
QRect frameOf(qulonglong window)
{
    const QString info = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window)});
    auto value = [&info](const char *key) {
        const QRegularExpression re(QStringLiteral("%1:\\s+(-?\\d+)").arg(QLatin1String(key)));
        return re.match(info).captured(1).toInt();
    };
    QRect frame(value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"), value("Height"));
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)"))
            .match(run(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window), QStringLiteral("_NET_FRAME_EXTENTS")}));
    if (m.hasMatch())
        frame.adjust(-m.captured(1).toInt(), -m.captured(3).toInt(), m.captured(2).toInt(), m.captured(4).toInt());
    return frame;
}

// What openbox's title bar holds besides the title: the window's icon and
// three buttons, with their padding (measured on its screens).
constexpr int TitleBarButtons = 110;

// The font openbox writes window titles in.
QFont titleBarFont()
{
    QFont font(QStringLiteral("Sans"));
    font.setPointSize(8);
    font.setBold(true);
    return font;
}

// What is wrong with a title that openbox writes in the title bar of a frame
// so wide (the window's icon, then the title in a small bold sans, then three
// buttons); an empty text when it shows whole.
QString titleCut(const QString &title, int frameWidth)
{
    const int titleRoom = frameWidth - TitleBarButtons;
    // openbox draws it a little wider than Qt measures it.
    if (const int width = QFontMetrics(titleBarFont()).horizontalAdvance(title) * 105 / 100; width > titleRoom)
        return QStringLiteral("its title (%1 wide) is cut to %2").arg(width).arg(titleRoom);
    return QString();
}

QString describe(const QRect &r)
{
    return QStringLiteral("%1x%2 at %3,%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

// What is wrong with a frame that should lie wholly on the screen, centred on
// around (its owner's frame, or the screen) as far as the screen lets it; an
// empty text when nothing is.
QString misplaced(const QRect &frame, const QRect &around)
{
    const QRect screen(QPoint(0, 0), ScreenSize);
    if (!screen.contains(frame))
        return QStringLiteral("%1 is not wholly on the screen").arg(describe(frame));
    const int left = std::clamp(around.center().x() - frame.width() / 2, 0, screen.width() - frame.width());
    const int top = std::clamp(around.center().y() - frame.height() / 2, 0, screen.height() - frame.height());
    // The first window is placed before the window manager has framed any,
    // with a common frame's size: a few pixels off. Qt centres a message box
    // by its client area: up to a title bar higher.
    constexpr int Slack = 8;
    constexpr int TitleBar = 24;
    if (std::abs(frame.left() - left) > Slack || frame.top() - top > Slack || top - frame.top() > Slack + TitleBar)
        return QStringLiteral("%1 is not centred on %2").arg(describe(frame), describe(around));
    return QString();
}

// Types keys (separated by blanks) into the window, activated first as a
// user's click would.
void keys(qulonglong window, const QString &keys)
{
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window)});
    QTest::qWait(200);
    xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--clearmodifiers")} + keys.split(QLatin1Char(' ')));
}

// What the screen shows in rect.
QImage screenPart(const QRect &rect)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, rect.x(), rect.y(), rect.width(), rect.height()).toImage();
}

// The share of pixels in which a and b (of one size) differ.
double differingShare(const QImage &a, const QImage &b)
{
    if (a.size() != b.size() || a.isNull())
        return 1;
    qint64 differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                ++differing;
    return double(differing) / (qint64(a.width()) * a.height());
}

// Saves what the screen shows, for a step that waited in vain.
void saveScreen(const QString &step)
{
    const QString file = QDir::temp().filePath(QStringLiteral("tst_realwindows-%1.png").arg(step));
    if (QGuiApplication::primaryScreen()->grabWindow(0).save(file))
        qWarning("the screen is in %s", qPrintable(file));
}

// The clerk's first keys in an order shown in the detail, typed by xdotool:
// the purchase-order number on the delivery tab gets the focus, "PC-9" is
// typed and left with Tab (an Esc inside it would take the typing back);
// `then` goes on from there, with `window_named` (waits for a window by its
// title) and the detail's window in $d.
void typePurchaseOrderThen(QProcess &user, TF_DigitacaoPedidoDetalhe *detail, const QString &then)
{
    QTabBar *tabs = detail->PageControl1->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(detail->PageControl1->indexOf(detail->Tab_LocalEntrega)).center());
    detail->DBEdit12->setFocus();
    detail->DBEdit12->selectAll();
    user.start(QStringLiteral("bash"),
               {QStringLiteral("-c"),
                QStringLiteral("window_named() { for i in $(seq 1 100); do\n"
                               "  w=$(xdotool search --onlyvisible --name \"$1\" 2>/dev/null | tail -1)\n"
                               "  [ -n \"$w\" ] && { echo $w; return 0; }; sleep 0.2; done; return 1; }\n"
                               "set -x\n"
                               "d=$(window_named '^Detalhe Pedido$') || exit 1\n"
                               "xdotool windowactivate --sync $d\n"
                               "sleep 0.5; xdotool type --delay 30 'PC-9'\n"
                               "sleep 0.3; xdotool key Tab\n")
                    + then});
}

} // namespace

class TestRealWindows : public QObject
{
    Q_OBJECT

private slots:
    void orderListExportLeavesTheApplicationRunning();
    void hostProgramRoadByKeyboard();
    void refusedSaveOnLeavingAsksOnce();
    void refusedSpeciesStillLetsTheClerkLeave();
    // The windows opened from the order list itself, then those opened from
    // its order detail (two halves of one table, each within a test's time).
    void windowsFitAndLeave_data() { windowRows(false); }
    void windowsFitAndLeave() { openAndLeave(); }
    void detailWindowsFitAndLeave_data() { windowRows(true); }
    void detailWindowsFitAndLeave() { openAndLeave(); }
    void summaryWindowsFitAndLeave_data();
    void summaryWindowsFitAndLeave();
    void ownersWindowsFitAndLeave_data();
    void ownersWindowsFitAndLeave();

private:
    void windowRows(bool fromTheDetail);
    void openAndLeave();
};

// The grid's export of the order list shown as its own window: the file named
// in the file dialog (typed by xdotool), then "Exportação do grid concluída."
// answered with Enter. Right after the file dialog closed the window manager
// has activated no window yet; the box still belongs to the list, and closing
// it does not end the application, which runs its own event loop as a host does.
void TestRealWindows::orderListExportLeavesTheApplicationRunning()
{
    auto fx = orderlist::seededSession(QStringLiteral("realwindows"));
    QVERIFY2(fx->error().isEmpty(), qPrintable(fx->error()));
    QVERIFY(orderlist::seedOrder(fx->test(), [](SeededOrder &o) { o.weightItem("10", "38.50"); }) > 0);
    orderlist::ListPtr list = orderlist::createdList();
    list->show();
    QVERIFY(QTest::qWaitForWindowExposed(list.get()));
    orderlist::search(*list);
    QVERIFY(list->MainTable->recordCount() > 0);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("pedidos.xlsx"));
    QProcess user;
    user.start(QStringLiteral("bash"),
               {QStringLiteral("-c"),
                QStringLiteral(
                    // xdotool's search fails (BadWindow) when a window goes
                    // while it looks: each search is tried again.
                    "window_named() { for i in $(seq 1 150); do\n"
                    "  w=$(xdotool search --onlyvisible --name \"$1\" 2>/dev/null | tail -1)\n"
                    "  [ -n \"$w\" ] && { echo $w; return 0; }; sleep 0.2; done; return 1; }\n"
                    "set -x\n"
                    "d=$(window_named '^Exportar dados do grid$') || exit 1\n"
                    "sleep 0.5\n"
                    "xdotool windowactivate --sync $d\n"
                    "xdotool type --delay 20 '%1'\n"
                    "xdotool key Return\n"
                    "window_named '^Informação$' >/dev/null || exit 1\n"
                    // Enter until the box has gone: the window manager may
                    // still be giving the focus to it.
                    "for i in $(seq 1 40); do\n"
                    "  b=$(xdotool search --onlyvisible --name '^Informação$' 2>/dev/null | tail -1)\n"
                    "  [ -n \"$b\" ] || exit 0\n"
                    "  sleep 0.3\n"
                    "  xdotool windowactivate --sync $b key Return || true\n"
                    "done\n")
                    .arg(file)});

    QPointer<QWidget> boxOwner;
    bool boxSeen = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible() && !boxSeen) {
                boxSeen = true;
                boxOwner = box->parentWidget();
            }
    });
    watch.start(20);

    // As a host runs the library: inside the application's own event loop,
    // quitting when its last window closes (Qt's default).
    QApplication::setQuitOnLastWindowClosed(true);
    QTimer::singleShot(0, list.get(), [&] {
        QTest::mouseClick(list->B_ExportarExcel, Qt::LeftButton);
        QTimer::singleShot(1500, qApp, [] { QCoreApplication::exit(42); });
    });
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, [] {
        saveScreen(QStringLiteral("export"));
        QCoreApplication::exit(99);
    });
    deadline.start(60000);
    const int result = QApplication::exec();
    watch.stop();
    user.waitForFinished(10000);
    QVERIFY2(result != 99, qPrintable(QStringLiteral("the export did not end in time; the keys typed:\n")
                                      + QString::fromLocal8Bit(user.readAllStandardOutput() + user.readAllStandardError())));
    QVERIFY(QFileInfo::exists(file));
    QVERIFY(boxSeen);
    QCOMPARE(result, 42); // 0: the application ended when the box closed
    QCOMPARE(boxOwner.data(), static_cast<QWidget *>(list.get()));
    QVERIFY(list->isVisible());
}

// The host program, modeless, on the demo data, driven by keys only: a
// message first ("&Detalhes" before any search), then a year's search that
// the server takes seconds over (another session holds the sales table),
// the chart and the printed summary's preview, "&Detalhes" of the line and its products' chart, "&Pedidos" of the product and "&Detalhes" of an
// order, each window left again with Esc. Every window and box on the way
// opens with its whole frame on the screen, centred on the window it was
// opened from; the program goes on after the message; while the search waits
// a progress window names it and the summary paints the part the progress
// window uncovers when it is moved away; the program ends by itself once its
// last window has gone.
void TestRealWindows::hostProgramRoadByKeyboard()
{
    TestDatabase db;
    QVERIFY2(db.isValid(), qPrintable(db.error()));
    const QString loaded = db.loadDemo();
    QVERIFY2(loaded.isEmpty(), qPrintable(loaded));
    // As the demo's own loader leaves it: a year's search plans on the tables' statistics.
    db.scalarAdmin(QStringLiteral("ANALYZE"));
    QProcess host;
    host.setProcessChannelMode(QProcess::MergedChannels);
    host.start(QStringLiteral(KOVRA_HOST_PROGRAM),
               QStringList{"--library", QStringLiteral(KOVRA_PLUGIN_FILE), "--host", TestDatabase::host(), "--port",
                           QString::number(TestDatabase::port()), "--database", db.name(), "--user", "GERENTE",
                           "--password", "gerente", "--modeless", "--check-windows"});
    QVERIFY(host.waitForStarted());
    // A step that did not come: the screen is saved, and what the program said.
#define ROAD_VERIFY(condition, step)                                                                                   \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            saveScreen(QStringLiteral("road"));                                                                        \
            QFAIL(qPrintable(QStringLiteral(step) + QStringLiteral("\n") + QString::fromLocal8Bit(host.readAll())));   \
        }                                                                                                              \
    } while (false)
    const QRect screen(QPoint(0, 0), ScreenSize);
    QStringList wrong;
    // Every window on the way: whole on the screen, centred on the window it
    // was opened from, its title whole in the title bar; the program reports
    // its buttons (--check-windows), read once it has ended.
    QStringList titles;
    auto check = [&](qulonglong window, const QString &what, const QRect &around) {
        const QRect frame = frameOf(window);
        if (const QString why = misplaced(frame, around); !why.isEmpty())
            wrong << QStringLiteral("%1: %2").arg(what, why);
        const QString title = xdotool({QStringLiteral("getwindowname"), QString::number(window)});
        titles << title;
        if (const QString why = titleCut(title, frame.width()); !why.isEmpty())
            wrong << QStringLiteral("%1: %2").arg(what, why);
        return frame;
    };

    const QString summaryTitle = QStringLiteral("^Resumo de Vendas por Linha e Produto$");
    const qulonglong summary = waitForWindow(summaryTitle);
    ROAD_VERIFY(summary, "the summary did not show");
    const QRect summaryFrame = check(summary, QStringLiteral("the summary"), screen);

    // A message, answered with Enter: the program and its summary go on.
    keys(summary, QStringLiteral("alt+d"));
    const qulonglong message = waitForWindow(QStringLiteral("^Mensagem$"), 15000);
    ROAD_VERIFY(message, "no message for details before a search");
    check(message, QStringLiteral("the message"), summaryFrame);
    keys(message, QStringLiteral("Return"));
    ROAD_VERIFY(waitForWindowGone(QStringLiteral("^Mensagem$")), "the message stayed");
    QTest::qWait(500);
    QCOMPARE(host.state(), QProcess::Running);
    QVERIFY(waitForWindow(summaryTitle, 5000));

    // The period's first day a year back: Tab from the company to it.
    keys(summary, QStringLiteral("Tab"));
    xdotool({QStringLiteral("key"), QStringLiteral("Home")});
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"),
             QDate::currentDate().addYears(-1).addDays(1).toString(QStringLiteral("ddMMyyyy"))});
    QTest::qWait(300);

    QProcess holder;
    holder.start(QStringLiteral("psql"),
                 {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-h"), TestDatabase::host(), QStringLiteral("-p"),
                  QString::number(TestDatabase::port()), QStringLiteral("-U"), QStringLiteral("kovra_admin"),
                  QStringLiteral("-d"), db.name(), QStringLiteral("-c"),
                  QStringLiteral("BEGIN; LOCK TABLE kovra_ven.item_pedido IN ACCESS EXCLUSIVE MODE; "
                                 "SELECT pg_sleep(9); COMMIT;")});
    QVERIFY(holder.waitForStarted());
    QTRY_COMPARE(db.exclusiveLocks(QStringLiteral("kovra_ven.item_pedido")), 1);
    const QImage before = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    keys(summary, QStringLiteral("alt+l"));
    const qulonglong progress = waitForWindow(QStringLiteral("^Aguarde$"), 5000);
    ROAD_VERIFY(progress, "no progress window while the search waited");
    const QRect progressFrame = check(progress, QStringLiteral("the progress window"), summaryFrame);
    // Moved away while the search still waits, the progress window leaves
    // the summary's own image behind it, as it was before the search, not
    // its own picture nor a hole.
    const QRect under = progressFrame.adjusted(8, 30, -8, -8);
    const QImage covered = screenPart(under);
    xdotool({QStringLiteral("windowmove"), QString::number(progress), QStringLiteral("0"), QStringLiteral("0")});
    // The window manager moves the window and the summary repaints what it
    // uncovered in their own time: on a loaded machine, more than half a
    // second. Looked at until it shows the summary, for three seconds at most
    // (the search waits nine).
    QImage uncovered;
    const QDeadlineTimer repainted(3000);
    do {
        QTest::qWait(150);
        uncovered = screenPart(under);
    } while ((differingShare(covered, uncovered) <= 0.2 || differingShare(before.copy(under), uncovered) >= 0.02)
             && !repainted.hasExpired());
    ROAD_VERIFY(holder.state() == QProcess::Running && waitForWindow(QStringLiteral("^Aguarde$"), 100),
             "the search ended before the summary was looked at");
    QVERIFY2(differingShare(covered, uncovered) > 0.2, "the progress window did not move away");
    const double changed = differingShare(before.copy(under), uncovered);
    QVERIFY2(changed < 0.02, qPrintable(QStringLiteral("%1% of the uncovered part is not the summary's").arg(changed * 100)));

    ROAD_VERIFY(waitForWindowGone(QStringLiteral("^Aguarde$"), 20000), "the progress window stayed");
    QVERIFY(holder.state() == QProcess::NotRunning || holder.waitForFinished(20000));
    // A shorter search, over before a progress window shows: the user,
    // tired of waiting, asks for the line's details meanwhile. Keys given
    // during a search are dropped, not run once it has ended.
    const QString productsTitle = QStringLiteral("^Detalhe do Resumo de Vendas Linha Produto $");
    holder.start(QStringLiteral("psql"),
                 {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-h"), TestDatabase::host(), QStringLiteral("-p"),
                  QString::number(TestDatabase::port()), QStringLiteral("-U"), QStringLiteral("kovra_admin"),
                  QStringLiteral("-d"), db.name(), QStringLiteral("-c"),
                  QStringLiteral("BEGIN; LOCK TABLE kovra_ven.item_pedido IN ACCESS EXCLUSIVE MODE; "
                                 "SELECT pg_sleep(1.5); COMMIT;")});
    QVERIFY(holder.waitForStarted());
    QTRY_COMPARE(db.exclusiveLocks(QStringLiteral("kovra_ven.item_pedido")), 1);
    keys(summary, QStringLiteral("alt+l"));
    QTest::qWait(300);
    xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("alt+d")});
    QVERIFY(holder.state() == QProcess::NotRunning || holder.waitForFinished(20000));
    ROAD_VERIFY(!waitForWindow(productsTitle, 2500), "keys typed during the search ran after it");

    // The chart (titled as the summary) and the printed summary's preview,
    // each left with Esc.
    // A chart is titled as the summary: the window of that title that is not the summary.
    auto chartWindow = [&] {
        for (int i = 0; i < 50; ++i) {
            for (const QString &id : xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), summaryTitle})
                                         .split(QLatin1Char('\n'), Qt::SkipEmptyParts))
                if (id.toULongLong() != summary)
                    return id.toULongLong();
            QTest::qWait(200);
        }
        return qulonglong(0);
    };
    auto chartLeft = [&] {
        QTest::qWait(1000);
        return xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), summaryTitle})
                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                   .size()
               == 1;
    };
    keys(summary, QStringLiteral("alt+g"));
    const qulonglong chart = chartWindow();
    ROAD_VERIFY(chart, "the chart did not show");
    check(chart, QStringLiteral("the chart"), summaryFrame);
    keys(chart, QStringLiteral("Escape"));
    ROAD_VERIFY(chartLeft(), "Esc left the chart open");
    keys(summary, QStringLiteral("alt+i"));
    const qulonglong preview = waitForWindow(QStringLiteral("^Visualização$"));
    ROAD_VERIFY(preview, "the preview did not show");
    check(preview, QStringLiteral("the preview"), summaryFrame);
    keys(preview, QStringLiteral("Escape"));
    ROAD_VERIFY(waitForWindowGone(QStringLiteral("^Visualização$")), "Esc left the preview open");

    keys(summary, QStringLiteral("alt+d"));
    const qulonglong products = waitForWindow(productsTitle);
    ROAD_VERIFY(products, "the products of a line did not show");
    const QRect productsFrame = check(products, QStringLiteral("the products of a line"), summaryFrame);
    // The products' chart, left with Esc.
    keys(products, QStringLiteral("alt+g"));
    const qulonglong productsChart = chartWindow();
    ROAD_VERIFY(productsChart, "the products' chart did not show");
    check(productsChart, QStringLiteral("the products' chart"), productsFrame);
    keys(productsChart, QStringLiteral("Escape"));
    ROAD_VERIFY(chartLeft(), "Esc left the products' chart open");
    keys(products, QStringLiteral("alt+p"));
    const QString ordersTitle = QStringLiteral("^Detalhe do Resumo de Vendas Linha Produto  - Pedidos$");
    const qulonglong orders = waitForWindow(ordersTitle);
    ROAD_VERIFY(orders, "the orders of a product did not show");
    const QRect ordersFrame = check(orders, QStringLiteral("the orders of a product"), productsFrame);

    // Not every order is the user's to see: the next one is tried until one opens.
    qulonglong detail = 0;
    for (int row = 0; row < 20 && !detail; ++row) {
        keys(orders, row == 0 ? QStringLiteral("alt+d") : QStringLiteral("Down alt+d"));
        detail = waitForWindow(QStringLiteral("^Detalhe Pedido$"), 3000);
    }
    ROAD_VERIFY(detail, "no order of the product opened");
    check(detail, QStringLiteral("the order detail"), ordersFrame);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));

    // Esc leaves each window, the last opened first.
    keys(detail, QStringLiteral("Escape"));
    ROAD_VERIFY(waitForWindowGone(QStringLiteral("^Detalhe Pedido$")), "Esc left the order detail open");
    keys(orders, QStringLiteral("Escape"));
    ROAD_VERIFY(waitForWindowGone(ordersTitle), "Esc left the orders open");
    keys(products, QStringLiteral("Escape"));
    ROAD_VERIFY(waitForWindowGone(productsTitle), "Esc left the products open");
    keys(summary, QStringLiteral("Escape"));
    ROAD_VERIFY(host.waitForFinished(30000), "the host program did not end once its windows were closed");
    const QString output = QString::fromLocal8Bit(host.readAll());
    QVERIFY2(host.exitStatus() == QProcess::NormalExit && host.exitCode() == 0, qPrintable(output));
    // No blank button on any window the program showed, and each window
    // checked here is one it reported.
    QStringList shownTitles;
    static const QRegularExpression shownLine(QStringLiteral("^kovra_host: window shown: \\S+ \"(.*)\"$"),
                                              QRegularExpression::MultilineOption);
    for (auto it = shownLine.globalMatch(output); it.hasNext();)
        shownTitles << it.next().captured(1).trimmed(); // as xdotool gives it
    for (const QString &title : std::as_const(titles))
        if (!shownTitles.contains(title))
            wrong << QStringLiteral("the window \"%1\" was not reported by the program").arg(title);
    static const QRegularExpression blankLine(QStringLiteral("^kovra_host: window .* shows neither caption nor picture$"),
                                              QRegularExpression::MultilineOption);
    for (auto it = blankLine.globalMatch(output); it.hasNext();)
        wrong << it.next().captured(0);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
#undef ROAD_VERIFY
}

// Leaving a changed order with Tab and Esc, answering Yes to "Dados alterados. Deseja
// gravar o registro?" with Enter, and Enter again on the box that refuses the
// save (no addresses are registered): the clerk is back in the order, asked
// once. The boxes are the real ones, answered with keys typed by xdotool.
void TestRealWindows::refusedSaveOnLeavingAsksOnce()
{
    auto fx = orderlist::seededSession(QStringLiteral("realwindows"));
    QVERIFY2(fx->error().isEmpty(), qPrintable(fx->error()));
    const qint64 key = orderlist::seedOrder(fx->test(), [](SeededOrder &o) { o.weightItem("10", "38.50"); });
    QVERIFY(key > 0);
    orderlist::ListPtr list = orderlist::createdList();
    list->show();
    QVERIFY(QTest::qWaitForWindowExposed(list.get()));
    orderlist::search(*list);
    QVERIFY(list->MainTable->locate(QStringLiteral("SEQUENCIAL_PEDIDO"), double(key)));

    // Every box shown, in order, by its text.
    QStringList boxes;
    QList<QPointer<QMessageBox>> seen;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible() && !seen.contains(box)) {
                seen << box;
                boxes << box->text();
            }
    });
    watch.start(20);

    QProcess user;
    bool backInTheOrder = false;
    QStringList boxesAsked;
    QPointer<QTimer> step = whenVisible(QStringLiteral("F_DigitacaoPedidoDetalhe"), [&](QWidget *w) {
        typePurchaseOrderThen(user, F_DigitacaoPedidoDetalhe,
                              QStringLiteral(
                        "sleep 0.3; xdotool key Escape\n"
                        "q=$(window_named '^Confirmação$') || exit 2\n"
                        "sleep 0.3; xdotool windowactivate --sync $q key Return\n"
                        "r=$(window_named '^(Aviso|Erro|Informação)$') || exit 3\n"
                        "sleep 0.3; xdotool windowactivate --sync $r key Return\n"
                        // A question asked again is answered No, so the test ends.
                        "sleep 2\n"
                        "for i in $(seq 1 5); do\n"
                        "  b=$(xdotool search --onlyvisible --name '^(Confirmação|Aviso|Erro|Informação)$' 2>/dev/null | tail -1)\n"
                        "  [ -n \"$b\" ] || exit 0\n"
                        "  xdotool windowactivate --sync $b key Escape || true; sleep 0.5\n"
                        "done\n"));
        QVERIFY(user.waitForStarted());
        // Keys that never finish are stopped; their exit code fails the test below.
        if (!QTest::qWaitFor([&] { return user.state() == QProcess::NotRunning; }, 60000)) {
            user.kill();
            user.waitForFinished();
        }
        QTest::qWait(300);
        backInTheOrder = w->isVisible();
        boxesAsked = boxes;
        // The test ends the order's showing itself, past the questions of
        // leaving: the clerk's part is over.
        static_cast<QDialog *>(w)->QDialog::done(0);
    }, 20000);
    QTimer::singleShot(0, list.get(), [&] {
        list->B_AlteraClick(list->B_Altera);
        QCoreApplication::exit(42);
    });
    // The deadline ends with the test: a timer left running would end the
    // event loops of a later test (exit() ends every loop that runs).
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, [] {
        saveScreen(QStringLiteral("refused-save"));
        QCoreApplication::exit(99);
    });
    deadline.start(120000);
    const int result = QApplication::exec();
    watch.stop();
    const QString typed = QString::fromLocal8Bit(user.readAllStandardOutput() + user.readAllStandardError());
    QVERIFY2(result == 42, qPrintable(QStringLiteral("the order did not close in time; the keys typed:\n") + typed));
    QVERIFY2(user.exitCode() == 0, qPrintable(typed));
    QVERIFY(!step);
    QCOMPARE(boxesAsked.size(), 2);
    QCOMPARE(boxesAsked.first(), QStringLiteral("Dados alterados. Deseja gravar o registro?"));
    QVERIFY2(boxesAsked.last().startsWith(QStringLiteral("Verifique")), qPrintable(boxesAsked.last()));
    QVERIFY(backInTheOrder);
    QCOMPARE(fx->scalar(QStringLiteral("SELECT pedido_cliente FROM kovra_ven.pedido WHERE sequencial_pedido = %1").arg(key))
                 .toString(),
             QStringLiteral("S/N"));
}

// The save refused by the species the condition does not allow leaves the
// focus on the species field, whose own check refuses it again on the way
// out. With real keys and boxes: Ctrl+S, No to closing the order, OK to the
// refusal, Esc, OK to the field's refusal, a click on "No" of the save
// question: the order is left, nothing saved.
void TestRealWindows::refusedSpeciesStillLetsTheClerkLeave()
{
    auto fx = orderlist::seededSession(QStringLiteral("realwindows"));
    QVERIFY2(fx->error().isEmpty(), qPrintable(fx->error()));
    const qint64 key = orderlist::seedOrder(fx->test(), [](SeededOrder &o) { o.weightItem("10", "38.50"); });
    QVERIFY(key > 0);
    QCOMPARE(fx->admin(orderlist::headerRegisters()
                       + QStringLiteral("INSERT INTO kovra_fin.especie_cobranca (id_especie_cobranca, descricao, tipo, "
                                        "valida_minimo_parcelas) VALUES (3, 'Boleto Caixa', 'BO', 0);"
                                        "INSERT INTO kovra_fin.especie_cobranca_cliente (codigo_cliente, id_especie_cobranca, "
                                        "padrao) VALUES (1001, 3, 0);"
                                        "INSERT INTO kovra_fin.especie_cobranca_condicao (id_especie_cobranca, "
                                        "sequencial_condicao_pagamento) VALUES (1, 2)")),
             QString());
    orderlist::ListPtr list = orderlist::createdList();
    list->show();
    QVERIFY(QTest::qWaitForWindowExposed(list.get()));
    orderlist::search(*list);
    QVERIFY(list->MainTable->locate(QStringLiteral("SEQUENCIAL_PEDIDO"), double(key)));

    // Every box shown, by its text; the save question's "No" is clicked with
    // the pointer, where the box shows it.
    QStringList boxes;
    QList<QPointer<QMessageBox>> seen;
    QElapsedTimer sinceClick;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(w);
            if (!box || !box->isVisible())
                continue;
            if (!seen.contains(box)) {
                seen << box;
                boxes << box->text();
                sinceClick.start(); // the window manager places the box first
            }
            // Clicked where the box shows "No" once it stands still, again
            // while it stays.
            QAbstractButton *no = box->button(QMessageBox::No);
            if (no && box->text() == QStringLiteral("Dados alterados. Deseja gravar o registro?")
                && sinceClick.elapsed() > 1000) {
                sinceClick.start();
                const QPoint at = no->mapToGlobal(no->rect().center());
                QProcess::startDetached(QStringLiteral("xdotool"),
                                        {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                                         QStringLiteral("click"), QStringLiteral("1")});
            }
        }
    });
    watch.start(20);

    QProcess user;
    QPointer<QTimer> step = whenVisible(QStringLiteral("F_DigitacaoPedidoDetalhe"), [&](QWidget *) {
        typePurchaseOrderThen(user, F_DigitacaoPedidoDetalhe,
                              QStringLiteral(
                        "sleep 0.3; xdotool key ctrl+s\n"
                        "q=$(window_named '^Confirmação$') || exit 2\n"
                        "sleep 0.3; xdotool windowactivate --sync $q key Escape\n"
                        "r=$(window_named '^Erro$') || exit 3\n"
                        "sleep 0.3; xdotool windowactivate --sync $r key Return\n"
                        "sleep 0.5; xdotool windowactivate --sync $d key Escape\n"
                        // The field's own refusal, if it says one, is taken with OK;
                        // the save question's No is clicked by the pointer.
                        "for i in $(seq 1 20); do\n"
                        "  xdotool search --onlyvisible --name '^Detalhe Pedido$' >/dev/null 2>&1 || exit 0\n"
                        "  b=$(xdotool search --onlyvisible --name '^(Aviso|Erro|Informação)$' 2>/dev/null | tail -1)\n"
                        "  [ -n \"$b\" ] && xdotool windowactivate --sync $b key Return\n"
                        "  sleep 0.5\n"
                        "done\n"
                        "exit 4\n"));
        QVERIFY(user.waitForStarted());
    }, 20000);
    QTimer::singleShot(0, list.get(), [&] {
        list->B_AlteraClick(list->B_Altera);
        QCoreApplication::exit(42);
    });
    // The deadline ends with the test: a timer left running would end the
    // event loops of a later test (exit() ends every loop that runs).
    bool timedOut = false;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, [&timedOut] {
        timedOut = true;
        saveScreen(QStringLiteral("refused-species"));
        QCoreApplication::exit(99);
    });
    deadline.start(90000);
    const int result = QApplication::exec();
    watch.stop();
    user.waitForFinished(5000);
    const QString typed = QString::fromLocal8Bit(user.readAllStandardOutput() + user.readAllStandardError());
    QVERIFY2(result == 42 && !timedOut, qPrintable(QStringLiteral("the order could not be left; boxes: ") + boxes.join(QLatin1Char('|'))
                                      + QStringLiteral("\nthe keys typed:\n") + typed));
    QVERIFY(!step);
    QVERIFY2(boxes.contains(QStringLiteral("Essa Espécie Cobrança não é autorizada para este Cliente ou não permitida para a "
                                           "Condição de Pagamento!")),
             qPrintable(boxes.join(QLatin1Char('|'))));
    QCOMPARE(boxes.last(), QStringLiteral("Dados alterados. Deseja gravar o registro?"));
    QCOMPARE(fx->scalar(QStringLiteral("SELECT pedido_cliente FROM kovra_ven.pedido WHERE sequencial_pedido = %1").arg(key))
                 .toString(),
             QStringLiteral("S/N"));
}

namespace {

// Opens a window from the one given (clicking one of its buttons).
using Opener = std::function<void(QWidget *from)>;

// A button of the window, found by its name, clicked as the user clicks it.
Opener clickOn(const char *button)
{
    return [button](QWidget *from) {
        auto *b = from->findChild<QAbstractButton *>(QLatin1String(button));
        if (!b)
            QFAIL(qPrintable(QStringLiteral("%1 has no button %2").arg(from->objectName(), QLatin1String(button))));
        QTest::mouseClick(b, Qt::LeftButton);
    };
}

// A button on a page of the window's tabs: the page's tab is clicked first.
Opener clickOnPage(const char *page, const char *button)
{
    return [page, button](QWidget *from) {
        for (QTabWidget *tabs : from->findChildren<QTabWidget *>()) {
            auto *p = tabs->findChild<QWidget *>(QLatin1String(page));
            const int index = p ? tabs->indexOf(p) : -1;
            if (index < 0)
                continue;
            QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(index).center());
            clickOn(button)(from);
            return;
        }
        QFAIL(qPrintable(QStringLiteral("%1 has no page %2").arg(from->objectName(), QLatin1String(page))));
    };
}

// An item of the window's pop-up menu: the control is clicked with the right
// button where the user clicks it (the middle of its visible part), and the
// item in the menu that opens with the left one.
Opener fromMenu(const char *control, const char *item)
{
    return [control, item](QWidget *from) {
        auto *c = from->findChild<QWidget *>(QLatin1String(control));
        if (!c)
            QFAIL(qPrintable(QStringLiteral("%1 has no control %2").arg(from->objectName(), QLatin1String(control))));
        const QPoint at = c->mapToGlobal(c->rect().center());
        // Not "--sync": the pointer may stand there already, from the road before.
        xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()), QStringLiteral("sleep"),
                 QStringLiteral("0.2"), QStringLiteral("click"), QStringLiteral("3")});
        QMenu *menu = nullptr;
        QAction *action = nullptr;
        (void)QTest::qWaitFor([&] {
            menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (menu)
                for (QAction *a : menu->actions())
                    if (a->objectName() == QLatin1String(item))
                        action = a;
            return action && menu->isVisible() && !menu->actionGeometry(action).isEmpty();
        }, 10000);
        if (!action)
            QFAIL(qPrintable(QStringLiteral("no pop-up menu with %1 on %2").arg(QLatin1String(item), QLatin1String(control))));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    };
}

// The message box's button of the role given, clicked as the user clicks it.
Opener answer(QMessageBox::StandardButton which)
{
    return [which](QWidget *from) {
        auto *box = qobject_cast<QMessageBox *>(from);
        QAbstractButton *b = box ? box->button(which) : nullptr;
        if (!b)
            QFAIL(qPrintable(QStringLiteral("%1 is not a box with that answer").arg(from->objectName())));
        QTest::mouseClick(b, Qt::LeftButton);
    };
}

// The grid's first row clicked as the user picks it, then the button.
Opener pickFirstRowThen(const char *grid, const char *button)
{
    return [grid, button](QWidget *from) {
        auto *g = from->findChild<QAbstractItemView *>(QLatin1String(grid));
        const QRect cell = g && g->model() ? g->visualRect(g->model()->index(0, 0)) : QRect();
        if (!cell.isValid())
            QFAIL(qPrintable(QStringLiteral("%1 lists no row in %2").arg(from->objectName(), QLatin1String(grid))));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell.center());
        clickOn(button)(from);
    };
}

// The user name and password typed into their fields of the window, Enter in
// the password.
Opener logInAs(const QString &user, const QString &password)
{
    return [user, password](QWidget *from) {
        auto *name = from->findChild<QLineEdit *>(QStringLiteral("Usuario"));
        auto *secret = from->findChild<QLineEdit *>(QStringLiteral("Senha"));
        if (!name || !secret)
            QFAIL(qPrintable(QStringLiteral("%1 asks for no user and password").arg(from->objectName())));
        QTest::mouseClick(name, Qt::LeftButton);
        name->selectAll();
        QTest::keyClicks(name, user);
        QTest::mouseClick(secret, Qt::LeftButton);
        QTest::keyClicks(secret, password);
        QTest::keyClick(secret, Qt::Key_Return);
    };
}

// A key typed by the user (xdotool) into the window's control, which the user
// first clicks; a tick box clicked gives the focus to the field it enables.
Opener pressIn(const char *control, const QString &key)
{
    return [control, key](QWidget *from) {
        auto *c = from->findChild<QWidget *>(QLatin1String(control));
        if (!c)
            QFAIL(qPrintable(QStringLiteral("%1 has no control %2").arg(from->objectName(), QLatin1String(control))));
        QTest::mouseClick(c, Qt::LeftButton, {}, qobject_cast<QAbstractButton *>(c) ? QPoint(4, c->height() / 2) : c->rect().center());
        keys(from->winId(), key);
    };
}

// The SEFAZ check of a loading list's clients, closed with Esc by the user
// once its table is complete. Polled, never waited for: the check runs its
// lookups in event loops of its own, which a wait here would hold.
Opener escWhenChecked()
{
    return [](QWidget *from) {
        auto *check = qobject_cast<TF_ExpedicaoNovoConsultaClienteSefaz *>(from);
        if (!check)
            QFAIL(qPrintable(QStringLiteral("%1 is not the SEFAZ check").arg(from->objectName())));
        auto *poll = new QTimer(check);
        QObject::connect(poll, &QTimer::timeout, check, [check, poll] {
            const QStringList lines = check->linhasResultado();
            if (lines.size() < 5 || !lines.last().startsWith(QLatin1Char('+')))
                return;
            poll->stop();
            keys(check->winId(), QStringLiteral("Escape"));
        });
        poll->start(100);
    };
}

// Two steps of the user in one window, the first opening none.
Opener andThen(const Opener &first, const Opener &second)
{
    return [first, second](QWidget *from) {
        first(from);
        if (!QTest::currentTestFailed())
            second(from);
    };
}

// The visible top-level windows now.
QSet<QWidget *> shownWindows()
{
    QSet<QWidget *> shown;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            shown.insert(w);
    return shown;
}

} // namespace

Q_DECLARE_METATYPE(Opener)

namespace {

// What a road through the windows met: the windows in the order they showed,
// the questions leaving asked, and what was wrong on the way.
struct Walked
{
    QStringList seen;
    QStringList questions;
    QStringList wrong;
};

// Walks a road from the window start: each window the road opens (with the
// real control, one opener a window) is checked once shown, whole on the
// screen and centred on the window it was opened from (on the screen for the
// first when start is null: a window whose owner shows none), then every window is
// left with its key (leaveBy: one a window, the last for those after it), the
// last opened first, back to start; a question that leaving asks is answered
// No. A message box is named with its buttons' texts as they stand, left to
// right ("QMessageBox [Sim|Não]").
void walkRoad(QWidget *start, const QList<Opener> &road, const QStringList &leaveBy, Walked &out)
{
    struct Opened
    {
        QPointer<QWidget> window;
        QString name;
        bool leaving = false;
    };
    QList<Opened> opened;
    QStringList &seen = out.seen;
    QStringList &questions = out.questions;
    QStringList &wrong = out.wrong;
    const QSet<QWidget *> before = shownWindows();
    QSet<QWidget *> known = before;
    int next = 0;
    bool leaving = false;
    bool done = false;
    bool bailingOut = false;
    QList<QPointer<QWidget>> ended;
    QElapsedTimer sinceLastStep;
    sinceLastStep.start();
    QHash<QWidget *, QElapsedTimer> exposedSince;
    QTimer step;
    QObject::connect(&step, &QTimer::timeout, [&] {
        // A window that never comes or never goes: what is shown is noted and
        // closed, so that the test ends instead of waiting in its loop.
        // A window that never comes or never goes, or an opener that failed:
        // what is shown is noted and closed, and so is whatever the road shows
        // after it, so that the test ends instead of waiting in a modal loop.
        auto endWindows = [&] {
            for (QWidget *w : shownWindows()) {
                if (before.contains(w) || std::any_of(ended.cbegin(), ended.cend(), [w](const QPointer<QWidget> &e) { return e == w; }))
                    continue;
                ended << w;
                if (auto *dialog = qobject_cast<QDialog *>(w)) {
                    dialog->reject();
                    // A form whose close handlers refuse would hold its
                    // modal loop, and this test's wait nested inside it,
                    // for ever: its showing is ended without them.
                    QTimer::singleShot(2000, dialog, [dialog] {
                        if (dialog->isVisible())
                            dialog->QDialog::done(QDialog::Rejected);
                    });
                } else {
                    w->close();
                }
            }
        };
        if (bailingOut) {
            endWindows();
            return;
        }
        if (sinceLastStep.elapsed() > 15000 || QTest::currentTestFailed()) {
            QStringList shown;
            for (QWidget *w : shownWindows())
                if (!before.contains(w)) {
                    const QString state = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(w->winId())});
                    shown << QStringLiteral("%1 (%2, framed %3, exposed %4, %5)")
                                 .arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()),
                                      w->frameGeometry() != w->geometry() ? QStringLiteral("yes") : QStringLiteral("no"),
                                      w->windowHandle() && w->windowHandle()->isExposed() ? QStringLiteral("yes") : QStringLiteral("no"),
                                      QRegularExpression(QStringLiteral("Map State: (\\w+)")).match(state).captured(1));
                }
            if (!QTest::currentTestFailed())
                saveScreen(QStringLiteral("stuck"));
            endWindows();
            if (!QTest::currentTestFailed())
                wrong << QStringLiteral("stuck %1 after %2 windows; shown: %3")
                             .arg(leaving ? QStringLiteral("leaving") : QStringLiteral("opening"))
                             .arg(seen.size())
                             .arg(shown.join(QStringLiteral(", ")));
            done = true;
            bailingOut = true;
            return;
        }
        if (!leaving) {
            for (QWidget *w : shownWindows()) {
                // A pop-up menu is no window of the road: the item clicked in it opens one.
                if (known.contains(w) || qobject_cast<QMenu *>(w) || !w->windowHandle() || !w->windowHandle()->isExposed())
                    continue;
                // Its frame is awaited a moment; on a loaded machine Qt may
                // not hear of it for long, and the window is then taken as
                // it shows (its frame then counts as its own geometry).
                if (!exposedSince.contains(w))
                    exposedSince[w].start();
                if (w->frameGeometry() == w->geometry() && exposedSince[w].elapsed() < 2000)
                    continue;
                // A box may be exposed before it is laid out (1x1 on a loaded
                // machine): it is measured once it has its size. On a loaded
                // machine Qt may never hear of that size, the window standing
                // laid out on the screen all the same: after a while the X
                // server's word is taken.
                QRect frame = w->frameGeometry();
                if (w->width() <= 1 || w->height() <= 1 || frame.width() <= 1 || frame.height() <= 1) {
                    if (exposedSince[w].elapsed() < 3000)
                        continue;
                    frame = frameOf(w->winId());
                    if (frame.width() <= 1 || frame.height() <= 1)
                        continue;
                }
                known.insert(w);
                QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
                if (auto *box = qobject_cast<QMessageBox *>(w)) {
                    QList<QAbstractButton *> buttons = box->buttons();
                    std::sort(buttons.begin(), buttons.end(), [](QAbstractButton *a, QAbstractButton *b) {
                        return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x();
                    });
                    QStringList texts;
                    for (QAbstractButton *b : buttons)
                        if (b->isVisible())
                            texts << b->text().remove(QLatin1Char('&'));
                    name += QStringLiteral(" [%1]").arg(texts.join(QLatin1Char('|')));
                    seen << name;
                    name += QStringLiteral(" \"%1\"").arg(box->text());
                } else {
                    seen << name;
                }
                // Centred on the window it was opened from: the last one
                // still shown (a box answered has gone before its window shows).
                QWidget *from = start;
                for (const Opened &o : opened)
                    if (o.window && o.window->isVisible())
                        from = o.window;
                const QRect around = from ? from->frameGeometry() : QRect(QPoint(0, 0), ScreenSize);
                if (const QString why = misplaced(frame, around); !why.isEmpty())
                    wrong << QStringLiteral("%1: %2").arg(name, why);
                // Whole on the screen without scrolling: a window put in a
                // scroll area for a screen too small shows no scroll bar.
                if (auto *area = w->findChild<QScrollArea *>(QStringLiteral("ScrollArea"), Qt::FindDirectChildrenOnly);
                    area && (area->horizontalScrollBar()->isVisible() || area->verticalScrollBar()->isVisible()))
                    wrong << QStringLiteral("%1: its contents (%2) scroll").arg(name, describe(QRect(QPoint(), area->widget()->minimumSizeHint())));
                // Its title shows whole in the window manager's title bar.
                if (const QString why = titleCut(w->windowTitle(), frame.width()); !why.isEmpty())
                    wrong << QStringLiteral("%1: %2").arg(name, why);
                // No blank button: each one it shows has a caption or a picture.
                // (A grid's corner button is no button of the window's.)
                for (QAbstractButton *b : w->findChildren<QAbstractButton *>())
                    if (b->isVisibleTo(w) && b->text().isEmpty() && b->icon().isNull()
                        && !qobject_cast<QAbstractItemView *>(b->parentWidget()))
                        wrong << QStringLiteral("%1: its button %2 shows neither caption nor picture").arg(name, b->objectName());
                opened.append({w, name});
                sinceLastStep.restart();
                if (++next < road.size())
                    QTimer::singleShot(200, w, [&, w, at = next] { road.at(at)(w); });
                else
                    leaving = true;
                return;
            }
            return;
        }
        // A question that leaving asks is answered No, as a user who keeps
        // nothing answers it.
        for (QWidget *w : shownWindows())
            if (auto *box = qobject_cast<QMessageBox *>(w); box && !known.contains(w) && box->button(QMessageBox::No)) {
                known.insert(w);
                questions << box->text();
                QTimer::singleShot(200, box, [box] { QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton); });
                sinceLastStep.restart();
                return;
            }
        while (!opened.isEmpty() && (!opened.last().window || !opened.last().window->isVisible())) {
            opened.removeLast();
            sinceLastStep.restart();
        }
        if (opened.isEmpty()) {
            done = true;
            step.stop();
            return;
        }
        Opened &top = opened.last();
        if (top.leaving)
            return; // the keys are sent once; the window has a moment to go
        top.leaving = true;
        const QString id = QString::number(top.window->winId());
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), id});
        const QString key = leaveBy.at(std::min<qsizetype>(opened.size() - 1, leaveBy.size() - 1));
        xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), key});
        QTimer::singleShot(3000, &step, [&, window = top.window, name = top.name, key] {
            if (window && window->isVisible()) {
                wrong << QStringLiteral("%1 stayed after %2").arg(name, key);
                window->close();
                if (auto *dialog = qobject_cast<QDialog *>(window.data()); dialog && dialog->isVisible())
                    dialog->reject();
            }
        });
    });
    step.start(100);
    QTimer::singleShot(0, &step, [&] { road.first()(start); });
    QTRY_VERIFY_WITH_TIMEOUT(done, 60000);
}

} // namespace
Q_DECLARE_METATYPE(orderlist::OrderSetup)

void TestRealWindows::windowRows(bool fromTheDetail)
{
    QTest::addColumn<QList<Opener>>("road");
    QTest::addColumn<QStringList>("windows"); // each window the road opens, by its name or class
    QTest::addColumn<QStringList>("leaveBy"); // the key of each window (the last one for those after it)
    // What the road needs beyond the seeded registers, written once the order is.
    QTest::addColumn<QString>("registers");
    QTest::addColumn<orderlist::OrderSetup>("order");
    QTest::addColumn<QStringList>("asked"); // the questions leaving asks, each answered No
    struct Row
    {
        const char *name;
        QList<Opener> road;
        QStringList windows;
        QString registers = {};
        orderlist::OrderSetup order = {};
        // The keys that leave the windows besides their close button, one
        // a window (the last for the windows after it): a print dialog has
        // no Esc, its "&Sair" is typed instead.
        QStringList exitKeys = {QStringLiteral("Escape")};
        QStringList asked = {};
    };
    const orderlist::OrderSetup closed = [](SeededOrder &o) { o.fechado(1); };
    const QString loadingRight = QStringLiteral("UPDATE kovra_rh.funcionario SET permite_gerar_rom_tela_pedido = 1;");
    // The item is saved before its criteria, reservations or export references
    // open: the product's line is the agent's.
    const QString itemSaves =
        QStringLiteral("INSERT INTO kovra_ven.linha_representante (sequencial_linha, codigo_representante) VALUES (1, 501);");
    const QString expeditionCriteria = QStringLiteral("UPDATE kovra_rh.funcionario SET visualiza_criterio_expedicao = 1;");
    // An indirect export, whose references already add up to the item's 10 kg
    // (else the item could not be left).
    const QString indirectExport = QStringLiteral(
        "UPDATE kovra_ven.categoria_pedido SET sub_operacao = 'EXP', venda_exportacao_indireta = 1;"
        "INSERT INTO kovra_ven.item_pedido_exportacao (id_item_pedido_exportacao, sequencial_item_pedido, "
        "quantidade_exportada, numero_re) SELECT 1, sequencial_item_pedido, 10, 'RE1' FROM kovra_ven.item_pedido;");
    // A user of the cluster, besides the session's, who may release an order
    // without SEFAZ.
    const QString confirmer = QStringLiteral("CONFIRMA_JANELA");
    const QString confirmerPassword = QStringLiteral("Confirma-Senha5j");
    const QList<Row> rows{
        {"the order detail", {clickOn("B_Altera")}, {"F_DigitacaoPedidoDetalhe"}},
        {"the item dialog", {clickOn("B_Altera"), clickOn("B_Adiciona")},
         {"F_DigitacaoPedidoDetalhe", "F_DigitacaoPedidoDetalheProduto"}},
        {"the order detail with its sales team and four observation boxes", {clickOn("B_Altera")},
         {"F_DigitacaoPedidoDetalhe"},
         QStringLiteral("UPDATE kovra_ven.parametros SET filtro_digitacao_pedido = 'E', ped_exibir_obs_corpo = 1, "
                        "ped_exibir_obs_faturamento = 1")},
        {"the order detail of a mix order", {clickOn("B_Altera")}, {"F_DigitacaoPedidoDetalhe"}, {},
         [](SeededOrder &o) { o.priceTable(SeedKeys::MixTable); }},
        {"the client lookup", {clickOn("B_PesquisaCliente")}, {"F_PesquisaGlobal5"}},
        {"the refusal to move an open order", {clickOn("B_MoverPedido")}, {"QMessageBox [OK]"}},
        // Qt's own buttons read in Portuguese, as the host program installs
        // Qt's translation.
        {"the question before cancelling an order", {clickOn("B_Cancela")}, {"QMessageBox [Sim|Não]"}},
        {"the loading list", {clickOn("B_Carregamento")}, {"F_AdicionaPedidoRomaneio"}, loadingRight, {}},
        // Declined, a new loading list gives way to the pick of an existing
        // one, and that to its lookup.
        {"the pick of an existing loading list",
         {clickOn("B_Carregamento"), pickFirstRowThen("DBGrid1", "b_Adiciona"), answer(QMessageBox::No),
          clickOn("SpeedButton1")},
         {"F_AdicionaPedidoRomaneio", "QMessageBox [Sim|Não]", "F_DigitacaoPedidoSelecionaRomaneio", "F_PesquisaGlobal5"},
         loadingRight + QStringLiteral("UPDATE kovra_rh.funcionario SET alterar_pedidos = 1"), closed,
         // The pick, as its design has it, takes no Esc: "&Cancela" leaves it.
         {QStringLiteral("Escape"), QStringLiteral("Escape"), QStringLiteral("alt+c"), QStringLiteral("Escape")}},
        // Sent to expedition, the list's clients are checked with SEFAZ; the
        // registry does not answer (the suite's stand-in answers 503), so the
        // list is released only by a password.
        {"the SEFAZ check of a loading list sent to expedition and the password that releases it",
         {clickOn("B_Carregamento"), andThen(pickFirstRowThen("DBGrid1", "b_Adiciona"), clickOn("b_enviar")), escWhenChecked(),
          answer(QMessageBox::Yes)},
         {"F_AdicionaPedidoRomaneio", "F_ExpedicaoNovoConsultaClienteSefaz", "QMessageBox [Sim|Não]", "F_ExpedicaoLogin"},
         loadingRight
             + QStringLiteral("UPDATE kovra_ven.parametros SET consultar_sefaz_romaneio = 1;"
                              "UPDATE kovra_ven.categoria_pedido SET consulta_sit_cliente_sefaz = 1;"
                              // A user who may not change orders makes a new list at once.
                              "UPDATE kovra_rh.funcionario SET libera_pedido_sem_sintegra = 1, alterar_pedidos = 0;"
                              "INSERT INTO kovra_nfe.parametros (codigo_empresa, edoc_grupo, edoc_usuario, edoc_senha, mensageiro, "
                              "edoc_host, edoc_porta) VALUES (1, 'grupo1', 'edoc-usuario', 'edoc-senha', 'M', '127.0.0.1', "
                              "'$REGISTRY_PORT')"),
         // A list made current takes no "&Sair" (nor its Esc) as its design
         // has it: its window's close button asks what to do with it.
         closed, {QStringLiteral("alt+F4"), QStringLiteral("Escape")},
         {QString::fromUtf8("Deseja enviar o romaneio gerado para expedição ?")}},
        {"the loading list by loading order", {clickOn("B_Carregamento")}, {"F_AdicionaPedidoRomaneioCarregamento"},
         loadingRight + QStringLiteral("UPDATE kovra_ven.parametros SET utiliza_ordem_carregamento = 1"), {}},
        {"the move of a closed order", {clickOn("B_MoverPedido")}, {"F_DigitacaoPedidoMover"}, {}, closed},
        {"the cancellation of a closed order", {clickOn("B_Cancela"), answer(QMessageBox::Yes)},
         {"QMessageBox [Sim|Não]", "F_DigitacaoPedidoCancelamento"}, {}, closed},
        {"the price release of an item", {clickOn("B_Altera"), clickOn("btnLiberarPrecoVenda")},
         {"F_DigitacaoPedidoDetalhe", "F_LiberacaoPrecoDetalhe"},
         QStringLiteral("UPDATE kovra_rh.funcionario SET permite_liberar_preco_venda = 1")},
        {"the credit request", {clickOn("B_Altera"), clickOn("B_SolicitaCredito")},
         {"F_DigitacaoPedidoDetalhe", "F_Solicita_Alteracao_Limite_Credito_Detalhe"},
         QStringLiteral("UPDATE kovra_ven.parametros SET ativar_controle_anali_credito = 1;"
                        "INSERT INTO kovra_ven.permissao_analise_credito (codigo_empresa, usuario, solicitar_credito)"
                        " VALUES (1, 'VENDEDOR1', 1)")},
        {"the stores of a network distribution", {clickOn("B_Altera"), clickOnPage("tabDistribuicaoRede", "btnDestinos")},
         {"F_DigitacaoPedidoDetalhe", "F_DigitacaoPedidoDetalhesRedeLojas"}, {},
         [](SeededOrder &o) { o.column(QStringLiteral("distribuicao_rede"), QStringLiteral("1")); }},
        {"the deliveries of a distribution to child orders",
         {clickOn("B_Altera"), clickOnPage("tabDistribuicaoRede", "btnEntregas")},
         {"F_DigitacaoPedidoDetalhe", "F_DigitacaoPedidoDetalheDistribuicaoFilho"}, {},
         [](SeededOrder &o) { o.column(QStringLiteral("distribuir_pedido_filho"), QStringLiteral("1")); }},
        {"the printing of the order", {clickOn("B_Print")}, {"F_DigitacaoPedidoParametroRelatorio"}, {}, {}, {"alt+s"}},
        {"the cut of an item", {clickOn("B_Altera"), clickOn("btnCortarProdutoPedido")},
         {"F_DigitacaoPedidoDetalhe", "F_DigitacaoPedidoCorteProduto"}},
        {"the list of cuts", {clickOn("B_Altera"), clickOn("btnListaCortesProdutos")},
         {"F_DigitacaoPedidoDetalhe", "F_DigitacaoPedidoListaCortesProdutos"}},
        {"the preview of the printed order", {clickOn("B_Print"), clickOn("B_Visualiza")},
         {"F_DigitacaoPedidoParametroRelatorio", "F_Preview"}, {}, {}, {"alt+s", "Escape"}},
        {"the printer choice of the printed order", {clickOn("B_Print"), clickOn("B_Imprime")},
         {"F_DigitacaoPedidoParametroRelatorio", "QPrintDialog"}, {}, {}, {"alt+s", "Escape"}},
        // No screen exports through the print form's dialog: it is opened as
        // the print base opens it, over the printed order's rows; its file
        // choice by its button.
        {"the export of a printed report and its file choice",
         {clickOn("B_Print"),
          [](QWidget *from) {
              auto *print = qobject_cast<TF_DigitacaoPedidoParametroRelatorio *>(from);
              if (!print)
                  QFAIL("the printing of the order is no print form");
              print->exportar_relatorio(print->Q_Pedidos, nullptr, print->Q_Pedidos->fieldCount());
          },
          clickOn("b_arquivo")},
         {"F_DigitacaoPedidoParametroRelatorio", "F_RelatorioExportar", "SaveDialog1"}, {}, {}, {"alt+s", "Escape"}},
        // The filter, as its design has it, takes no Esc: "&Cancela" leaves it.
        {"the filter of the list", {clickOn("B_Filtro")}, {"F_FiltroGlobal2"}, {}, {}, {"alt+c"}},
        {"the stock balance", {clickOn("B_Pesquisa_Principal")}, {"F_DigitacaoPedidoConsultaSaldo"}},
        {"the stock balance from the pop-up menu", {fromMenu("grd_Pedido", "Estoque1")}, {"F_DigitacaoPedidoConsultaSaldo"}},
        {"the password confirmation before enabling an order without SEFAZ",
         {clickOn("B_Altera"), clickOn("btnHabilitaPedido")}, {"F_DigitacaoPedidoDetalhe", "F_Login_Confirmacao"},
         QStringLiteral("UPDATE kovra_ven.parametros SET consultar_sefaz_pedido = 1;"
                        "UPDATE kovra_rh.funcionario SET libera_pedido_sem_sintegra = 1"),
         [](SeededOrder &o) { o.sefaz('N'); }},
        // Another user who may release it confirms with a password; the
        // reason is asked next.
        {"the reason for enabling an order without SEFAZ",
         {clickOn("B_Altera"), clickOn("btnHabilitaPedido"), logInAs(confirmer, confirmerPassword)},
         {"F_DigitacaoPedidoDetalhe", "F_Login_Confirmacao", "F_MotivoSintegra"},
         QStringLiteral("UPDATE kovra_ven.parametros SET consultar_sefaz_pedido = 1;"
                        "UPDATE kovra_rh.funcionario SET libera_pedido_sem_sintegra = 1;"
                        "DO $$ BEGIN"
                        "  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = '%1') THEN"
                        "    CREATE ROLE \"%1\" LOGIN PASSWORD '%2' IN ROLE \"KOVRA_USER\";"
                        "  ELSE"
                        "    ALTER ROLE \"%1\" PASSWORD '%2';"
                        "  END IF;"
                        " EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL;"
                        " END $$;"
                        "INSERT INTO kovra_rh.funcionario (id_funcionario, username, codigo_empresa, "
                        "libera_pedido_sem_sintegra) VALUES (901, '%1', 1, 1)")
             .arg(confirmer, confirmerPassword),
         [](SeededOrder &o) { o.sefaz('N'); },
         // Esc on the reason, as its design has it, is its "&Ok", which asks
         // for a reason: "&Cancelar" leaves it.
         {QStringLiteral("Escape"), QStringLiteral("Escape"), QStringLiteral("alt+c")}},
        {"the card-payment history", {clickOn("B_Altera"), clickOn("btnSituacaoPagamento")},
         {"F_DigitacaoPedidoDetalhe", "F_HistoricoTransacaoPagamento"},
         QStringLiteral("INSERT INTO kovra_fin.especie_cobranca_cliente (codigo_cliente, id_especie_cobranca, padrao) "
                        "VALUES (1001, 2, 0)"),
         [](SeededOrder &o) { o.species(SeedKeys::CardSpecies); }},
        {"the expedition criterion of an item",
         {clickOn("B_Altera"), clickOn("B_Altera"), clickOnPage("TabSheet2", "B_Adiciona")},
         {"F_DigitacaoPedidoDetalhe", "F_DigitacaoPedidoDetalheProduto", "F_DigitacaoPedidoDetalheProdutoCriterioExpedicao"},
         itemSaves + expeditionCriteria},
        {"the pallet reservation of an item",
         {clickOn("B_Altera"), clickOn("B_Altera"), clickOnPage("TabSheet2", "btnReservaPallet")},
         {"F_DigitacaoPedidoDetalhe", "F_DigitacaoPedidoDetalheProduto", "F_DigitacaoPedidoDetalheReservaPallet"},
         itemSaves + expeditionCriteria},
        {"the box reservation of an item",
         {clickOn("B_Altera"), clickOn("B_Altera"), clickOnPage("TabSheet2", "btnReservaCaixa")},
         {"F_DigitacaoPedidoDetalhe", "F_DigitacaoPedidoDetalheProduto", "F_DigitacaoPedidoDetalheReservaCaixa"},
         itemSaves + expeditionCriteria},
        {"the export reference of an item",
         {clickOn("B_Altera"), clickOn("B_Altera"), clickOnPage("TabSheetExport", "btnincluiNEEXP")},
         {"F_DigitacaoPedidoDetalhe", "F_DigitacaoPedidoDetalheProduto", "F_DigitacaoPedidoDetalheProdutoExportacao"},
         itemSaves + indirectExport},
        // The item is saved before its criterion is entered; a product line
        // not released for the agent refuses that save with a box, and the
        // item dialog is then left as after any change it holds.
        {"the refused save before an item's shipping criterion",
         {clickOn("B_Altera"), clickOn("B_Altera"), clickOnPage("TabSheet2", "B_Adiciona")},
         {"F_DigitacaoPedidoDetalhe", "F_DigitacaoPedidoDetalheProduto", "QMessageBox [OK]"},
         QStringLiteral("UPDATE kovra_rh.funcionario SET visualiza_criterio_expedicao = 1"), {}, {QStringLiteral("Escape")},
         {QStringLiteral("Dados alterados. Deseja gravar o registro?")}},
    };
    for (const Row &row : rows) {
        if (fromTheDetail != (row.windows.first() == QLatin1String("F_DigitacaoPedidoDetalhe") && row.windows.size() > 1))
            continue;
        const orderlist::OrderSetup order = row.order ? row.order : [](SeededOrder &) {};
        QStringList keys = row.exitKeys;
        keys.replaceInStrings(QRegularExpression(QStringLiteral("^Escape$")), QStringLiteral("Esc"));
        QTest::addRow("%s, %s", row.name, qPrintable(keys.join(QLatin1String(" and "))))
            << row.road << row.windows << row.exitKeys << row.registers << order << row.asked;
        // The window manager's close button sends the window the request
        // that its shortcut sends.
        QTest::addRow("%s, close button", row.name)
            << row.road << row.windows << QStringList{QStringLiteral("alt+F4")} << row.registers << order << row.asked;
    }
}

// The order list shown on the 1024x768 screen with a seeded order, and from
// it the windows a user opens (each with its real button): every one opens
// with its whole frame on the screen, centred on the window it was opened
// from as far as the screen lets it, and is left with Esc or its close
// button, the last opened first, back to the list.
void TestRealWindows::openAndLeave()
{
    QFETCH(QList<Opener>, road);
    QFETCH(QStringList, windows);
    QFETCH(QStringList, leaveBy);
    QFETCH(QString, registers);
    QFETCH(orderlist::OrderSetup, order);
    QFETCH(QStringList, asked);
    auto fx = orderlist::seededSession(QStringLiteral("realwindows"));
    QVERIFY2(fx->error().isEmpty(), qPrintable(fx->error()));
    QCOMPARE(fx->admin(orderlist::headerRegisters()), QString());
    QVERIFY(orderlist::seedOrder(fx->test(), [&order](SeededOrder &o) {
                o.weightItem("10", "38.50");
                order(o);
            }) > 0);
    // The SEFAZ registry's manager, in this process: it does not answer.
    LoopbackHttpServer registry;
    QVERIFY(registry.start());
    CannedAnswer unavailable = LoopbackHttpServer::ok(QByteArray());
    unavailable.status = 503;
    registry.answer(unavailable);
    if (!registers.isEmpty())
        QCOMPARE(fx->admin(QString(registers).replace(QStringLiteral("$REGISTRY_PORT"), QString::number(registry.url().port()))),
                 QString());
    // The connection profile a password confirmation connects with.
    fx->db().setParams({QStringLiteral("SERVER NAME=%1:%2/%3").arg(TestDatabase::host()).arg(TestDatabase::port()).arg(fx->test().name()),
                        QStringLiteral("USER NAME=VENDEDOR1"), QStringLiteral("PASSWORD=vendedor1"),
                        QStringLiteral("LANGUAGE=1")});
    // The lookup dialog the data module creates for the screens.
    FormPtr<TF_PesquisaGlobal5> lookup(createForm<TF_PesquisaGlobal5>(nullptr, F_PesquisaGlobal5));
    const auto forgetLookup = qScopeGuard([] { F_PesquisaGlobal5 = nullptr; });
    orderlist::ListPtr list = orderlist::createdList();
    list->show();
    QVERIFY(QTest::qWaitForWindowExposed(list.get()));
    orderlist::search(*list);
    QVERIFY(list->MainTable->recordCount() > 0);
    QTRY_VERIFY(list->frameGeometry() != list->geometry());
    QCOMPARE(misplaced(list->frameGeometry(), QRect(QPoint(0, 0), ScreenSize)), QString());

    Walked walked;
    walkRoad(list.get(), road, leaveBy, walked);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(walked.wrong.isEmpty(), qPrintable(walked.wrong.join(QLatin1Char('\n'))));
    QCOMPARE(walked.seen, windows);
    QCOMPARE(walked.questions, asked);
    QVERIFY(list->isVisible());
}

void TestRealWindows::summaryWindowsFitAndLeave_data()
{
    QTest::addColumn<QList<Opener>>("road");
    QTest::addColumn<QStringList>("windows");
    QTest::addColumn<QStringList>("leaveBy");
    const struct
    {
        const char *name;
        QList<Opener> road;
        QStringList windows;
    } rows[] = {
        {"the sales groups by F3 in their field", {pressIn("dbeGrupoVenda", QStringLiteral("F3"))},
         {"F_ResumoVendasLinhaProdutoConsultaLinha"}},
        {"the lines by F3 once only these lines are ticked", {pressIn("CheckBox2", QStringLiteral("F3"))},
         {"F_ResumoVendasLinhaProdutoConsultaLinha"}},
        {"the categories by F3 once these categories are ticked", {pressIn("CheckBox1", QStringLiteral("F3"))},
         {"F_ResumoVendasLinhaProdutoConsultaLinha"}},
        {"the region lookup by F3 in its field", {pressIn("NumEdit1", QStringLiteral("F3"))}, {"F_PesquisaGlobal5"}},
    };
    for (const auto &row : rows) {
        QTest::addRow("%s, Esc", row.name) << row.road << row.windows << QStringList{QStringLiteral("Escape")};
        QTest::addRow("%s, close button", row.name) << row.road << row.windows << QStringList{QStringLiteral("alt+F4")};
    }
}

// The sales summary shown on the 1024x768 screen, and from it the lookups a
// user opens with F3 in their fields: each fits, centred on the summary, and
// is left with Esc or its close button.
void TestRealWindows::summaryWindowsFitAndLeave()
{
    QFETCH(QList<Opener>, road);
    QFETCH(QStringList, windows);
    QFETCH(QStringList, leaveBy);
    SummaryFixture fx;
    QVERIFY2(fx.error().isEmpty(), qPrintable(fx.error()));
    FormPtr<TF_ResumoVendasLinhaProduto> summary(createForm(nullptr, F_ResumoVendasLinhaProduto));
    summary->show();
    QVERIFY(QTest::qWaitForWindowExposed(summary.get()));
    QTRY_VERIFY(summary->frameGeometry() != summary->geometry());
    QCOMPARE(misplaced(summary->frameGeometry(), QRect(QPoint(0, 0), ScreenSize)), QString());
    Walked walked;
    walkRoad(summary.get(), road, leaveBy, walked);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(walked.wrong.isEmpty(), qPrintable(walked.wrong.join(QLatin1Char('\n'))));
    QCOMPARE(walked.seen, windows);
    QCOMPARE(walked.questions, QStringList());
    QVERIFY(summary->isVisible());
}

// The windows no screen of these roads shows, opened the way the code that
// owns them opens them (with the call that shows them), each from a window of
// its own or from none: whole on the screen, centred (on the screen when they
// have no owner shown), and left with Esc or the close button.
void TestRealWindows::ownersWindowsFitAndLeave_data()
{
    QTest::addColumn<QList<Opener>>("road");
    QTest::addColumn<QStringList>("windows");
    QTest::addColumn<QStringList>("leaveBy");
    QTest::addColumn<bool>("fromTheReleases"); // from the price-release list shown as its own window
    const QString clients = QStringLiteral("SELECT CODIGO_CLIENTE \"Código\", NOME_FANTAZIA \"Nome\" FROM KOVRA_FIN.CLIENTE");
    const struct
    {
        const char *name;
        QList<Opener> road;
        QStringList windows;
        bool fromTheReleases = false;
        bool byEsc = true; // else, as its design has it, by the close button only
    } rows[] = {
        {"the oldest lookup",
         {[clients](QWidget *) {
             F_PesquisaGlobal->Query->sql().setLines(
                 {clients, QStringLiteral("WHERE UPPER(NOME_FANTAZIA) LIKE :WordSearch"), QStringLiteral("ORDER BY 1")});
             F_PesquisaGlobal->ResultField = 1;
             F_PesquisaGlobal->Open();
         }},
         {"F_PesquisaGlobal"}},
        {"the second lookup", {[clients](QWidget *) { F_PesquisaGlobal2->Open(clients, 1, 2, 1, pgWordSearch); }},
         {"F_PesquisaGlobal2"}},
        {"the multi-selection lookup",
         {[](QWidget *) {
             TF_PesquisaGlobal5Report &lookup = *F_PesquisaGlobal5Report;
             lookup.InicializaParametros();
             lookup.parametrosPesquisa.Sql = QStringLiteral(
                 "SELECT 0 SEL, CODIGO_CLIENTE \"Código\", NOME_FANTAZIA \"Nome\" FROM KOVRA_FIN.CLIENTE ORDER BY 2");
             lookup.parametrosPesquisa.utilizaMultiplasSelecao = true;
             lookup.Open();
         }},
         {"F_PesquisaGlobal5Report"}},
        {"the registry consultation of a new tax number",
         {[](QWidget *) {
             FormPtr<TF_SEFAZ> sefaz(createForm<TF_SEFAZ>());
             sefaz->ConsultaNovoCNPJ(1, QStringLiteral("33.444.555/0002-00"));
         }},
         {"F_SEFAZ"}, false, false},
        {"the postcode search",
         {[](QWidget *) {
             FormPtr<TF_CEP> postcodes(createForm<TF_CEP>());
             postcodes->Pesquisa();
         }},
         {"F_CEP"}},
        // The error window lists what the on-line accounting found when the
        // database says so.
        {"the accounting inconsistencies",
         {[](QWidget *) {
             Query pending(QStringLiteral("Data_Base"));
             pending.sql().setText(QStringLiteral(
                 "INSERT INTO KOVRA_FIS.INCONSISTENCIA_CONTABIL_PENDENTE (CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, "
                 "DESCRICAO_ERRO) VALUES (1, CURRENT_DATE, 'CH1', 'NFE', 'DOC1', 'Conta contábil não informada para o produto')"));
             pending.execSql();
             FormPtr<TF_Erro> errors(createForm<TF_Erro>(nullptr, F_Erro));
             const auto forget = qScopeGuard([] { F_Erro = nullptr; });
             errors->Translate(nullptr, DatabaseError(QStringLiteral("ORA-20100: CTB_ONLINE: documento sem contabilização")));
         }},
         {"F_ProcessarContabilizacaoInconsistencia"}},
        {"the price-release sheet and its default products",
         {clickOn("SpeedButton1"), clickOn("b_produtos")},
         {"F_LiberacaoPrecoProduto", "F_LiberacaoPrecoProdutoPadrao"},
         true},
    };
    for (const auto &row : rows) {
        if (row.byEsc)
            QTest::addRow("%s, Esc", row.name) << row.road << row.windows << QStringList{QStringLiteral("Escape")} << row.fromTheReleases;
        QTest::addRow("%s, close button", row.name)
            << row.road << row.windows << QStringList{QStringLiteral("alt+F4")} << row.fromTheReleases;
    }
}

void TestRealWindows::ownersWindowsFitAndLeave()
{
    QFETCH(QList<Opener>, road);
    QFETCH(QStringList, windows);
    QFETCH(QStringList, leaveBy);
    QFETCH(bool, fromTheReleases);
    auto fx = orderlist::seededSession(QStringLiteral("realwindows"));
    QVERIFY2(fx->error().isEmpty(), qPrintable(fx->error()));
    QCOMPARE(fx->admin(orderlist::headerRegisters()), QString());
    // The lookups the library creates at its start.
    FormPtr<TF_PesquisaGlobal> lookup(createForm<TF_PesquisaGlobal>(nullptr, F_PesquisaGlobal));
    FormPtr<TF_PesquisaGlobal2> lookup2(createForm<TF_PesquisaGlobal2>(nullptr, F_PesquisaGlobal2));
    FormPtr<TF_PesquisaGlobal5> lookup5(createForm<TF_PesquisaGlobal5>(nullptr, F_PesquisaGlobal5));
    FormPtr<TF_PesquisaGlobal5Report> lookupReport(createForm<TF_PesquisaGlobal5Report>(nullptr, F_PesquisaGlobal5Report));
    const auto forgetLookups = qScopeGuard([] {
        F_PesquisaGlobal = nullptr;
        F_PesquisaGlobal2 = nullptr;
        F_PesquisaGlobal5 = nullptr;
        F_PesquisaGlobal5Report = nullptr;
    });
    // The price-release list, which the order detail keeps hidden, shown as
    // its own window as a host shows it.
    FormPtr<TF_LiberacaoPreco> releases;
    const auto forgetReleases = qScopeGuard([] { F_LiberacaoPreco = nullptr; });
    if (fromTheReleases) {
        releases.reset(createForm<TF_LiberacaoPreco>(nullptr, F_LiberacaoPreco));
        releases->show();
        QVERIFY(QTest::qWaitForWindowExposed(releases.get()));
        QTRY_VERIFY(releases->frameGeometry() != releases->geometry());
        QCOMPARE(misplaced(releases->frameGeometry(), QRect(QPoint(0, 0), ScreenSize)), QString());
    }
    Walked walked;
    walkRoad(releases.get(), road, leaveBy, walked);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(walked.wrong.isEmpty(), qPrintable(walked.wrong.join(QLatin1Char('\n'))));
    QCOMPARE(walked.seen, windows);
    QCOMPARE(walked.questions, QStringList());
}

int main(int argc, char *argv[])
{
    const QStringList missing = VirtualScreen::missingTools();
    if (!missing.isEmpty()) {
        std::printf("SKIP: %s not installed (install-deps.sh installs them)\n", qPrintable(missing.join(", ")));
        return 77;
    }
    VirtualScreen screen;
    const QString display = screen.startServer();
    if (display.isEmpty()) {
        std::fprintf(stderr, "Xvfb could not be started\n");
        screen.stop();
        return 1;
    }
    qputenv("DISPLAY", display.toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    int result = 1;
    {
        QApplication app(argc, argv);
        if (!screen.startWindowManager()) {
            std::fprintf(stderr, "openbox did not start on %s\n", qPrintable(display));
        } else {
            // Qt's own texts in Portuguese, as the library's start installs them.
            useQtTranslations(1, &app);
            // The dialogs the order screens open, as the plug-in installs them.
            OrderDialogs::itemDialog().install(&TF_DigitacaoPedidoDetalheProduto::Executa);
            registerOrderSideDialogs();
            LoadingLists::install();
            installApprovalsDialogs();
            TestRealWindows suite;
            result = QTest::qExec(&suite, argc, argv);
            uninstallApprovalsDialogs();
            LoadingLists::uninstall();
            unregisterOrderSideDialogs();
            OrderDialogs::itemDialog().uninstall();
        }
    }
    screen.stop();
    return result;
}

#include "tst_realwindows.moc"
