#pragma once

// What the three exports and the load and unload hooks of the plug-in do. The
// exports themselves (plugin/PluginMain.cpp) are thin C wrappers around these.

#include "LibraryApplication.h"

#include "platform/ui/Form.h"

#include <QDateTime>
#include <QStringList>

#include <functional>

// The start-up block: creates the application object and, owned by it and in
// this order, F_PesquisaGlobal, F_PesquisaGlobal2, F_PesquisaGlobal5,
// F_PesquisaGlobal5Report, F_Erro and DataModule_Library (which loads the grid
// translations); sets the short date format "dd/mm/yyyy". Needs a QApplication.
// Throws Error when the library is already started.
void libraryStartup();

// DBSync: makes F_Erro's Translate the application's exception handler, drops
// the forms built ahead (FormSpare), closes Database1 and adopts the host's open Qt connection hostConnection, takes the
// connection profile from the hand-over rows (LeParametrosSessaoBDE) as its
// parameter list and activates the profile's "LANGUAGE" (1 when absent or not
// a number). A failing hand-over leaves Database1 attached to the host's
// connection with its previous parameter list, and propagates.
void libraryDbSync(const QString &hostConnection);

// Qt's own texts (the standard buttons Sim/Não/Cancelar, the file and print
// dialogs, the key names of shortcuts) in the language given (1 Portuguese,
// 2 Spanish, else Qt's English), from the translations the system ships; the
// ones installed before are taken out. The translators belong to owner
// (DBSync: the library's application object) and leave with it.
void useQtTranslations(int language, QObject *owner);

// The profile lines ("NAME=value", the NAME without "*BDE*") of the hand-over
// rows of kovra.kovra_session in N_VALUE order; deletes those rows.
QStringList LeParametrosSessaoBDE();

// Shows a summary form just created: reads the server's and the local time;
// modal, shows it modally when the clocks agree (clocksAgree), else the warning
// "Data/hora do servidor é muito diferente do computador local.", and frees it;
// modeless, shows it and leaves it alive. Returns true when it freed the form
// (a failure frees it too, and propagates).
bool ExibeResumoVendas(Form *form, bool modal);

// Frees the forms of class type that the application object owns and that
// are hidden: the modeless summaries their users closed (closing only hides
// them), which nothing can show again.
void freeClosedForms(const QMetaObject &type);

// Ex_F_ResumoVendasLinhaProduto: frees the summaries closed since the last
// call (freeClosedForms), so a long host session does not pile up hidden
// windows, then creates a T owned by the application object into global (set
// before the form's creation handler runs) and shows it; the global is cleared
// when the form was freed. Summaries still open stay.
template <class T>
void showSalesSummary(T *&global, bool modal)
{
    freeClosedForms(T::staticMetaObject);
    T *form = createForm<T>(LibraryApplication::instance(), global);
    bool freed = true;
    try {
        freed = ExibeResumoVendas(form, modal);
    } catch (...) {
        if (global == form)
            global = nullptr;
        throw;
    }
    if (freed && global == form)
        global = nullptr;
}

// LibExit: drops the forms built ahead (FormSpare), then frees F_PesquisaGlobal, F_PesquisaGlobal2, F_PesquisaGlobal5,
// F_PesquisaGlobal5Report, F_Erro and DataModule_Library in this order, each
// global set to nullptr first. Summaries shown modelessly stay.
void libraryExit();

// The unload hook: drops the forms built ahead, frees what the application object still owns (modeless
// summaries; everything when LibExit was not called) and the object itself.
void libraryUnload();

// True when the server's and the local clock differ by no more than 0.125 day
// (three hours; exactly three hours still agrees).
bool clocksAgree(const QDateTime &server, const QDateTime &local);

// The local clock of the summary's time check. A test hook: an empty function
// (the default) is the computer's clock.
void setLocalClock(std::function<QDateTime()> clock);
