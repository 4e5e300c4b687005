// The host program: what the ERP does with the sales plug-in. It opens its own
// database connection, leaves its connection profile in kovra.kovra_session,
// loads the plug-in, hands over the connection with DBSync, asks for the sales
// summary and calls LibExit before it unloads the plug-in.

#include "DemoDriver.h"
#include "HostSession.h"
#include "WindowCheck.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <cstdio>
#include <dlfcn.h>

namespace {

// The plug-in interface: plain C calls with machine-word arguments.
using DBSyncProc = void (*)(std::uintptr_t, std::uintptr_t, std::uintptr_t);
using ShowSummaryProc = void (*)(std::uintptr_t, unsigned char);
using LibExitProc = void (*)();

// Returns the exit status 1, so that main() can report and leave in one statement: return
// fail(text).
int fail(const QString &text)
{
    std::fprintf(stderr, "kovra_host: %s\n", qPrintable(text));
    return 1;
}

} // namespace

// Runs in a fixed order: settings, connection, profile rows, plug-in, hand-over, summary,
// clean-up. Each step that fails before the summary is shown leaves through fail(), so later steps
// can count on the earlier ones.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kovra_host"));
    // The host leaves when the summary's call returns or, modeless, when none
    // of the library's windows is shown any more: never because some window
    // (a message box, a dialog) happened to close last.
    QApplication::setQuitOnLastWindowClosed(false);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Loads the sales plug-in and opens the sales summary."));
    parser.addHelpOption();
    // Not "--plugin": QApplication takes "-plugin" (and "--plugin") for its own plug-ins.
    const QCommandLineOption pluginOpt(QStringLiteral("library"), QStringLiteral("The plug-in to load."), QStringLiteral("file"));
    const QCommandLineOption settingsOpt(QStringLiteral("settings"), QStringLiteral("Connection settings file (key=value)."), QStringLiteral("file"));
    const QCommandLineOption hostOpt(QStringLiteral("host"), QStringLiteral("Database host or socket folder."), QStringLiteral("host"));
    const QCommandLineOption portOpt(QStringLiteral("port"), QStringLiteral("Database port."), QStringLiteral("port"));
    const QCommandLineOption dbOpt(QStringLiteral("database"), QStringLiteral("Database name."), QStringLiteral("name"));
    const QCommandLineOption userOpt(QStringLiteral("user"), QStringLiteral("Database user."), QStringLiteral("user"));
    const QCommandLineOption passwordOpt(QStringLiteral("password"), QStringLiteral("Database password (prefer the settings file or PGPASSWORD)."), QStringLiteral("password"));
    const QCommandLineOption languageOpt(QStringLiteral("language"), QStringLiteral("1 Portuguese, 2 Spanish, 3 English."), QStringLiteral("n"));
    const QCommandLineOption companyOpt(QStringLiteral("company"), QStringLiteral("Default company."), QStringLiteral("code"));
    const QCommandLineOption modelessOpt(QStringLiteral("modeless"), QStringLiteral("Show the summary modelessly."));
    const QCommandLineOption screenshotOpt(QStringLiteral("screenshot"), QStringLiteral("Search the current month, save a screenshot and quit."), QStringLiteral("png"));
    const QCommandLineOption orderScreenshotOpt(
        QStringLiteral("order-screenshot"),
        QStringLiteral("With --screenshot: go on to the first line's products, their orders and the first order's detail, "
                       "and save a screenshot of it."),
        QStringLiteral("png"));
    const QCommandLineOption checkWindowsOpt(
        QStringLiteral("check-windows"),
        QStringLiteral("Report each window as it shows, and each of its buttons that shows neither caption nor picture."));
    parser.addOptions({pluginOpt, settingsOpt, hostOpt, portOpt, dbOpt, userOpt, passwordOpt, languageOpt, companyOpt,
                       modelessOpt, screenshotOpt, orderScreenshotOpt, checkWindowsOpt});
    // process() itself ends the program on --help and on an unknown option, so neither reaches the
    // database.
    parser.process(app);

    HostSettings settings;
    QString error;
    // The file is read before the single options are looked at, which lets the command line
    // override it: port=5433 in the file with --port 5440 ends as 5440.
    if (parser.isSet(settingsOpt) && !settings.loadFile(parser.value(settingsOpt), &error))
        return fail(error);
    // Each option is copied only when it was given; otherwise an absent one would replace the
    // value from the file with an empty text or 0.
    if (parser.isSet(hostOpt))
        settings.host = parser.value(hostOpt);
    if (parser.isSet(portOpt))
        settings.port = parser.value(portOpt).toInt();
    if (parser.isSet(dbOpt))
        settings.database = parser.value(dbOpt);
    if (parser.isSet(userOpt))
        settings.user = parser.value(userOpt);
    // The password comes from the option, else from the settings file, else from PGPASSWORD. The
    // environment is asked only when the first two gave nothing.
    if (parser.isSet(passwordOpt))
        settings.password = parser.value(passwordOpt);
    else if (settings.password.isEmpty())
        settings.password = qEnvironmentVariable("PGPASSWORD");
    if (parser.isSet(languageOpt))
        settings.language = parser.value(languageOpt).toInt();
    if (parser.isSet(companyOpt))
        settings.defaultCompany = parser.value(companyOpt).toInt();

    const QString pluginPath = parser.isSet(pluginOpt)
        ? parser.value(pluginOpt)
        : QApplication::applicationDirPath() + QStringLiteral("/../libresumovendas.so");

    // The session is a local of main() declared after app, so its connection stays open through
    // libExit() and dlclose() and is closed before the application object goes.
    HostSession session(settings);
    if (!session.open(&error))
        return fail(QStringLiteral("cannot connect: %1").arg(error));
    if (!session.writeProfileRows(&error))
        return fail(QStringLiteral("cannot write the connection profile: %1").arg(error));

    // An absolute path keeps dlopen() from searching the library folders. RTLD_NOW resolves the
    // functions the plug-in needs while loading, so a missing one is reported here and not in the
    // middle of a call; RTLD_LOCAL keeps its symbols away from libraries loaded later.
    void *plugin = dlopen(QFileInfo(pluginPath).absoluteFilePath().toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!plugin)
        return fail(QStringLiteral("cannot load %1: %2").arg(pluginPath, QString::fromLocal8Bit(dlerror())));
    auto dbSync = reinterpret_cast<DBSyncProc>(dlsym(plugin, "DBSync"));
    auto showSummary = reinterpret_cast<ShowSummaryProc>(dlsym(plugin, "Ex_F_ResumoVendasLinhaProduto"));
    auto libExit = reinterpret_cast<LibExitProc>(dlsym(plugin, "LibExit"));
    // All three entry points are checked before the first is called, so the plug-in is not started
    // without a way to shut it down.
    if (!dbSync || !showSummary || !libExit) {
        dlclose(plugin);
        return fail(QStringLiteral("%1 does not export DBSync, Ex_F_ResumoVendasLinhaProduto and LibExit").arg(pluginPath));
    }

    // Installed on the application object, the filter sees the events of every widget in the main
    // thread. It has to be in place before showSummary(), or the first window would show
    // unreported.
    if (parser.isSet(checkWindowsOpt))
        app.installEventFilter(new WindowCheck(&app));

    DemoDriver *driver = nullptr;
    if (parser.isSet(screenshotOpt)) {
        // The driver is started before the summary is shown because a modal call comes back only
        // after the window has closed. It belongs to app, so the pointer is still good at the end
        // of main().
        driver = new DemoDriver(parser.value(screenshotOpt), parser.value(orderScreenshotOpt), &app);
        driver->start();
    }

    // The plug-in gets the bare address of this text as a machine word, which keeps nothing alive.
    // The named variable holds the bytes until main() ends; a temporary would be gone right after
    // the call.
    const QByteArray handle = session.connectionName().toUtf8();
    dbSync(0, reinterpret_cast<std::uintptr_t>(handle.constData()), 0);
    const bool modeless = parser.isSet(modelessOpt);
    showSummary(0, modeless ? 0 : 1);
    if (modeless) {
        // The library's windows never end the application (closing one only
        // hides it): the host leaves once none of them is visible any more.
        QTimer watch;
        // Every 300 ms the top-level widgets are looked through, and the first visible one ends
        // the check. With two windows open and one closed the host stays; it quits on the first
        // pass that finds none.
        QObject::connect(&watch, &QTimer::timeout, &app, [&app] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->isVisible())
                    return;
            app.quit();
        });
        watch.start(300);
        app.exec();
    }

    // LibExit runs while the library is still mapped, since dlclose() may take its code away. The
    // watch timer went out of scope above, so it cannot fire during the unloading.
    libExit();
    dlclose(plugin);
    // A screenshot run that took no picture ends with status 1, so a calling script notices it.
    if (driver && !driver->done())
        return fail(QStringLiteral("no screenshot was taken"));
    return 0;
}
