// The plug-in's entry points: the three C exports the ERP host binds by name,
// and the hooks that run when the host loads and unloads the library.

#include "ServiceUnits.h"

#include "host/LibraryEntry.h"
#include "sales_summary/U_ResumoVendasLinhaProduto.h"

#include "platform/core/Errors.h"
#include "platform/ui/HandlerGuard.h"

#include <QApplication>

#include <cstdint>
#include <cstdio>

namespace {

bool started()
{
    if (LibraryApplication::instance())
        return true;
    std::fprintf(stderr, "resumovendas: the library was not started (the host has no QApplication)\n");
    return false;
}

} // namespace

// The host's plug-in interface hands its arguments as machine words and cannot
// take a C++ exception back, so an exception escaping an export is reported
// here like any other: through the error window once DBSync installed it.
#define KOVRA_EXPORT __attribute__((visibility("default")))

extern "C" {

KOVRA_EXPORT void DBSync(std::uintptr_t, std::uintptr_t handle, std::uintptr_t)
{
    if (!started())
        return;
    guarded(nullptr, [handle] {
        const char *connection = reinterpret_cast<const char *>(handle);
        if (!connection)
            throw Error(QStringLiteral("DBSync: no database handle"));
        libraryDbSync(QString::fromUtf8(connection));
    });
}

KOVRA_EXPORT void Ex_F_ResumoVendasLinhaProduto(std::uintptr_t, unsigned char modal)
{
    if (!started())
        return;
    guarded(nullptr, [modal] { showSalesSummary(F_ResumoVendasLinhaProduto, modal != 0); });
}

KOVRA_EXPORT void LibExit()
{
    if (!started())
        return;
    guarded(nullptr, [] { libraryExit(); });
}

} // extern "C"

namespace {

// Loading: the units' registrations, then the start-up block. Widgets need the
// host's QApplication, which the host creates before it loads the library.
__attribute__((constructor)) void loadLibrary()
{
    registerServiceUnits();
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        std::fprintf(stderr, "resumovendas: loaded without a QApplication; nothing is started\n");
        return;
    }
    guarded(nullptr, [] { libraryStartup(); });
}

// Unloading. A destructor function, not a static object's destructor: on
// dlclose it runs before the C++ static objects of the library are destroyed,
// so the forms it frees still find them. At process exit, after the host's
// QApplication is gone, widgets can no longer be freed and are left to the exit.
__attribute__((destructor)) void unloadLibrary()
{
    if (QCoreApplication::instance())
        libraryUnload();
    unregisterServiceUnits();
}

} // namespace
