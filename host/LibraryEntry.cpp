#include "LibraryEntry.h"

#include "DataModule_Library.h"
#include "U_Erro.h"

#include "framework/C_PesquisaGlobal.h"
#include "framework/C_PesquisaGlobal2.h"
#include "framework/C_PesquisaGlobal5.h"
#include "framework/C_PesquisaGlobal5Report.h"
#include "framework/FuncoesBanco.h"

#include "platform/core/Errors.h"
#include "platform/core/Format.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/LanguageDispatcher.h"
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace {

std::function<QDateTime()> localClockHook;

QDateTime localClock()
{
    return localClockHook ? localClockHook() : QDateTime::currentDateTime();
}

// A date and time as a count of milliseconds on the calendar, without regard
// to time zones: the two clocks are compared as the wall clocks they show.
qint64 wallClockMs(const QDateTime &value)
{
    return value.date().toJulianDay() * 86400000LL + value.time().msecsSinceStartOfDay();
}

// The key names that Qt's Portuguese translation leaves in English: the
// keyboards sold in Brazil label the Return key "Enter", as the menus'
// shortcuts ("Alt+Enter") read.
class PortugueseKeyNames : public QTranslator
{
public:
    using QTranslator::QTranslator;
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        if (qstrcmp(context, "QShortcut") == 0 && qstrcmp(sourceText, "Return") == 0)
            return QStringLiteral("Enter");
        return QString();
    }
    bool isEmpty() const override { return false; }
};

template <class T>
void freeForm(T *&global)
{
    T *form = global;
    global = nullptr;
    if (form)
        form->free();
}

} // namespace

void useQtTranslations(int language, QObject *owner)
{
    static QPointer<QTranslator> installed;
    static QPointer<QTranslator> keyNames;
    delete installed.data();
    delete keyNames.data();
    const QString file = language == 1 ? QStringLiteral("qtbase_pt_BR")
                         : language == 2 ? QStringLiteral("qtbase_es")
                                         : QString();
    if (file.isEmpty() || !owner)
        return;
    auto *translator = new QTranslator(owner);
    if (!translator->load(file, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
    } else {
        QCoreApplication::installTranslator(translator);
        installed = translator;
    }
    if (language == 1) {
        // Installed last, so it is asked first.
        keyNames = new PortugueseKeyNames(owner);
        QCoreApplication::installTranslator(keyNames);
    }
}

void libraryStartup()
{
    if (LibraryApplication::instance())
        throw Error(QStringLiteral("A biblioteca já foi iniciada."));
    auto *app = new LibraryApplication;
    createForm<TF_PesquisaGlobal>(app, F_PesquisaGlobal);
    createForm<TF_PesquisaGlobal2>(app, F_PesquisaGlobal2);
    createForm<TF_PesquisaGlobal5>(app, F_PesquisaGlobal5);
    createForm<TF_PesquisaGlobal5Report>(app, F_PesquisaGlobal5Report);
    createForm<TF_Erro>(app, F_Erro);
    DataModule_Library = new TDataModule_Library(app);
    FormatSettings::current().shortDateFormat = QStringLiteral("dd/mm/yyyy");
}

void libraryDbSync(const QString &hostConnection)
{
    if (!DataModule_Library || !F_Erro)
        throw Error(QStringLiteral("A biblioteca não foi iniciada."));
    // Qt creates the windows' native handles on demand: nothing to create here.
    F_Erro->installAsExceptionHandler();
    // Forms built ahead were built for the connection being replaced.
    FormSpare::dropAll();
    Database &db = *DataModule_Library->Database1;
    db.closeDatasets();
    db.close();
    db.attach(hostConnection);
    const QStringList profile = LeParametrosSessaoBDE();
    db.detach();
    db.setParams(profile);
    db.attach(hostConnection);
    bool ok = false;
    int language = db.param(QStringLiteral("LANGUAGE")).trimmed().toInt(&ok);
    if (!ok)
        language = 1;
    DataModule_Library->siLangDispatcher_Main->setActiveLanguage(language);
    useQtTranslations(language, LibraryApplication::instance());
}

QStringList LeParametrosSessaoBDE()
{
    QStringList profile;
    {
        Query q(QStringLiteral("Data_Base"));
        q.sql().setLines({QStringLiteral("select * from kovra.kovra_session where name like '*BDE*%' order by n_value")});
        q.open();
        const Field &name = q.fieldByName(QStringLiteral("NAME"));
        const Field &value = q.fieldByName(QStringLiteral("C_VALUE"));
        for (q.first(); !q.eof(); q.next())
            profile << name.asString().remove(QStringLiteral("*BDE*")) + QLatin1Char('=') + value.asString();
    }
    Query d(QStringLiteral("Data_Base"));
    d.sql().setLines({QStringLiteral("delete kovra.kovra_session where name like '*BDE*%'")});
    d.execSql();
    return profile;
}

bool clocksAgree(const QDateTime &server, const QDateTime &local)
{
    constexpr qint64 limit = 3 * 3600 * 1000; // 0.125 day
    return qAbs(wallClockMs(server) - wallClockMs(local)) <= limit;
}

void setLocalClock(std::function<QDateTime()> clock)
{
    localClockHook = std::move(clock);
}

bool ExibeResumoVendas(Form *form, bool modal)
{
    FormPtr<Form> owned(form);
    const QDateTime server = DataHoraServidor();
    const QDateTime local = localClock();
    if (!modal) {
        form->show();
        owned.release();
        return false;
    }
    if (clocksAgree(server, local)) {
        const QPointer<Form> alive(form);
        form->showModal();
        // A form freed while it was shown (its close action) is not freed twice.
        if (!alive)
            owned.release();
    } else
        showMessage(QStringLiteral("Data/hora do servidor é muito diferente do computador local."), QString(),
                    MessageIcon::Warning);
    return true;
}

void freeClosedForms(const QMetaObject &type)
{
    // Collected first: freeing a form frees the forms it owns as well.
    QList<QPointer<Form>> closed;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *form = qobject_cast<Form *>(w);
        if (form && form->metaObject()->inherits(&type) && form->owner() == LibraryApplication::instance()
            && !form->isVisible() && !form->isShowingModal())
            closed << form;
    }
    for (const QPointer<Form> &form : closed) {
        if (form)
            form->free();
    }
}

void libraryExit()
{
    FormSpare::dropAll();
    freeForm(F_PesquisaGlobal);
    freeForm(F_PesquisaGlobal2);
    freeForm(F_PesquisaGlobal5);
    freeForm(F_PesquisaGlobal5Report);
    freeForm(F_Erro);
    TDataModule_Library *dataModule = DataModule_Library;
    DataModule_Library = nullptr;
    // A transaction of the library's still open ends here, rolled back,
    // before the data module goes, so that no destructor has anything to send.
    if (dataModule)
        dataModule->Database1->close();
    delete dataModule;
}

void libraryUnload()
{
    FormSpare::dropAll();
    delete LibraryApplication::instance();
    // Whatever LibExit left went with the application object.
    F_PesquisaGlobal = nullptr;
    F_PesquisaGlobal2 = nullptr;
    F_PesquisaGlobal5 = nullptr;
    F_PesquisaGlobal5Report = nullptr;
    F_Erro = nullptr;
    DataModule_Library = nullptr;
    // The application-wide key handling is an object of this library's code.
    detail::releaseEventHub();
}
