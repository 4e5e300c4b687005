// The screens in real windows: a virtual X server (Xvfb) of 1024x768 with a
// window manager (openbox), keys typed by xdotool as a user types them. What
// the offscreen platform cannot show is checked here: where the window manager
// puts the windows and their frames, which window is active after a dialog
// closed, and that a message box never ends the application.
//
// Without Xvfb, openbox, xdotool or xprop on the machine the suite is skipped
// (exit code 77); with them it always runs.

#include "tests/orders/list/OrderListFixture.h"
#include "tests/support/TestDatabase.h"

#include "orders/U_DigitacaoPedido.h"
#include "orders/U_DigitacaoPedidoDetalhe.h"
#include "platform/ui/DBEdit.h"
#include "tests/support/ModalSteps.h"
#include "platform/ui/SpeedButton.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QTabBar>
#include <QTabWidget>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <sys/types.h>

namespace {

const QSize ScreenSize(1024, 768);

const QStringList &tools()
{
    static const QStringList names{QStringLiteral("Xvfb"), QStringLiteral("openbox"), QStringLiteral("xdotool"),
                                   QStringLiteral("xprop")};
    return names;
}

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

    // Starts Xvfb on the first free display from :60; the display's name, or
    // an empty text when none could be started.
    QString startServer()
    {
        for (int n = 60; n < 100; ++n) {
            if (QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n))
                || QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
                continue;
            const QString display = QStringLiteral(":%1").arg(n);
            qint64 pid = 0;
            if (!QProcess::startDetached(QStringLiteral("Xvfb"),
                                         {display, QStringLiteral("-screen"), QStringLiteral("0"),
                                          QStringLiteral("%1x%2x24").arg(ScreenSize.width()).arg(ScreenSize.height()),
                                          QStringLiteral("-nolisten"), QStringLiteral("tcp")},
                                         QString(), &pid))
                return QString();
            m_server = pid;
            const QDeadlineTimer deadline(15000);
            while (!QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) && !deadline.hasExpired())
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
        QProcess wm;
        wm.setProgram(QStringLiteral("openbox"));
        wm.setArguments({QStringLiteral("--sm-disable")});
        if (!wm.startDetached(&m_windowManager))
            return false;
        const QDeadlineTimer deadline(15000);
        while (!deadline.hasExpired()) {
            QProcess probe;
            probe.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
            probe.waitForFinished(5000);
            if (probe.readAllStandardOutput().contains("window id"))
                return true;
            QThread::msleep(100);
        }
        return false;
    }

    void stop()
    {
        if (m_windowManager > 0)
            ::kill(pid_t(m_windowManager), SIGTERM);
        if (m_server > 0)
            ::kill(pid_t(m_server), SIGTERM);
        m_windowManager = m_server = 0;
    }

private:
    qint64 m_server = 0;
    qint64 m_windowManager = 0;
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

// Saves what the screen shows, for a step that waited in vain.
void saveScreen(const QString &step)
{
    const QString file = QDir::temp().filePath(QStringLiteral("tst_realwindows-%1.png").arg(step));
    if (QGuiApplication::primaryScreen()->grabWindow(0).save(file))
        qWarning("the screen is in %s", qPrintable(file));
}

} // namespace

class TestRealWindows : public QObject
{
    Q_OBJECT

private slots:
    void orderListExportLeavesTheApplicationRunning();
    void refusedSaveOnLeavingAsksOnce();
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
    QTimer::singleShot(60000, qApp, [] {
        saveScreen(QStringLiteral("export"));
        QCoreApplication::exit(99);
    });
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
        TF_DigitacaoPedidoDetalhe *detail = F_DigitacaoPedidoDetalhe;
        // The purchase-order number, on the delivery tab, gets the focus; the
        // clerk types into it.
        QTabBar *tabs = detail->PageControl1->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(detail->PageControl1->indexOf(detail->Tab_LocalEntrega)).center());
        detail->DBEdit12->setFocus();
        detail->DBEdit12->selectAll();
        user.start(QStringLiteral("bash"),
                   {QStringLiteral("-c"),
                    QStringLiteral(
                        "window_named() { for i in $(seq 1 100); do\n"
                        "  w=$(xdotool search --onlyvisible --name \"$1\" 2>/dev/null | tail -1)\n"
                        "  [ -n \"$w\" ] && { echo $w; return 0; }; sleep 0.2; done; return 1; }\n"
                        "set -x\n"
                        "d=$(window_named '^Detalhe Pedido$') || exit 1\n"
                        "xdotool windowactivate --sync $d\n"
                        "sleep 0.5; xdotool type --delay 30 'PC-9'\n"
                        // Tab leaves the number (an Esc inside it would take the typing back).
                        "sleep 0.3; xdotool key Tab; sleep 0.3; xdotool key Escape\n"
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
                        "done\n")});
        QVERIFY(user.waitForStarted());
        QTest::qWaitFor([&] { return user.state() == QProcess::NotRunning; }, 60000);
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
    QTimer::singleShot(120000, qApp, [] {
        saveScreen(QStringLiteral("refused-save"));
        QCoreApplication::exit(99);
    });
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
            TestRealWindows suite;
            result = QTest::qExec(&suite, argc, argv);
        }
    }
    screen.stop();
    return result;
}

#include "tst_realwindows.moc"
