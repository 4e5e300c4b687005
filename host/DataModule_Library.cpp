/*
 * Sets up the library's shared connection and the grid texts, and prepares each session that the
 * connection reports as opened. The constructor hooks Database1AfterConnect before anything can
 * connect, then loads the translations. The hook enables the role, sets the NLS parameters and
 * selects the company; SetEmpresa later repeats the last step alone. The localizer is a shared
 * instance, so it is cleared at both ends of this object's life.
 */
#include "DataModule_Library.h"

#include "platform/core/Format.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/settings/LibrarySettings.h"
#include "platform/ui/GridLocalizer.h"
#include "platform/ui/LanguageDispatcher.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

TDataModule_Library *DataModule_Library = nullptr;

namespace {

// Used by the connect hook and by SetEmpresa; both bind the value under the name "empresa", which
// must match the placeholder.
const char EmpresaBlock[] = "BEGIN KOVRA.PKG_KOVRA.SET_EMPRESA(:empresa); END;";

} // namespace

TDataModule_Library::TDataModule_Library(QObject *owner) : QObject(owner)
{
    setObjectName(QStringLiteral("DataModule_Library"));
    Database1 = new Database(QStringLiteral("Data_Base"), this);
    Database1->setObjectName(QStringLiteral("Database1"));
    Database1->setParams(designParams());
    Database1->setAfterConnect([this](Database &db) { Database1AfterConnect(db); });
    siLangDispatcher_Main = &LanguageDispatcher::main();
    // Holds until libraryDbSync applies the LANGUAGE entry of the session's profile.
    siLangDispatcher_Main->setActiveLanguage(1);
    cxLocalizer = &GridLocalizer::instance();
    cxLocalizer->clear();
    // Comes last because it uses cxLocalizer, and the clear above would discard texts loaded
    // earlier.
    DataModuleCreate(this);
}

TDataModule_Library::~TDataModule_Library()
{
    cxLocalizer->clear();
}

QStringList TDataModule_Library::designParams()
{
    // Each entry is "NAME=value" and is looked up by its name, as DEFAULT COMPANY is after
    // connecting.
    return {
        QStringLiteral("NET PROTOCOL=TNS"),
        QStringLiteral("OPEN MODE=READ/WRITE"),
        QStringLiteral("SCHEMA CACHE SIZE=8"),
        QStringLiteral("LANGDRIVER=BLLT1PT0"),
        QStringLiteral("SQLQRYMODE=SERVER"),
        QStringLiteral("SQLPASSTHRU MODE=SHARED AUTOCOMMIT"),
        QStringLiteral("SCHEMA CACHE TIME=-1"),
        QStringLiteral("MAX ROWS=-1"),
        QStringLiteral("BATCH COUNT=200"),
        QStringLiteral("ENABLE SCHEMA CACHE=FALSE"),
        QStringLiteral("SCHEMA CACHE DIR="),
        QStringLiteral("ENABLE BCD=FALSE"),
        QStringLiteral("ENABLE INTEGERS=FALSE"),
        QStringLiteral("LIST SYNONYMS=NONE"),
        QStringLiteral("ROWSET SIZE=20"),
        QStringLiteral("BLOBS TO CACHE=6144"),
        QStringLiteral("BLOB SIZE=8192"),
        QStringLiteral("DEFAULT COMPANY=1"),
        // Where and who are the installation's; the host's profile replaces them.
        QStringLiteral("SERVER NAME="),
        QStringLiteral("USER NAME="),
        QStringLiteral("PASSWORD="),
    };
}

QString TDataModule_Library::translationFilePath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("traducaodevexpress.ini"));
}

void TDataModule_Library::DataModuleCreate(QObject *)
{
    const QString path = translationFilePath();
    if (!QFileInfo::exists(path))
        return;
    if (cxLocalizer->loadFile(path, 1))
        cxLocalizer->setActive(true);
}

void TDataModule_Library::Database1AfterConnect(Database &Sender)
{
    double empresa = 1;
    // Assigning 1 again keeps the result independent of whatever a failed conversion leaves in
    // empresa.
    if (!textToFloat(Sender.param(QStringLiteral("DEFAULT COMPANY")).trimmed(), &empresa))
        empresa = 1;

    Query q;
    // Bound to the connection that has just opened, not looked up by name as in SetEmpresa.
    q.setDatabase(&Sender);
    // The role comes first so that the two KOVRA calls after it run with its privileges.
    q.sql().setLines({QStringLiteral("SET ROLE KOVRA_USER IDENTIFIED BY ") + LibrarySettings::rolePassword()});
    q.execSql();
    q.sql().setLines({QStringLiteral("BEGIN KOVRA.SET_NLS_PARAMETERS; END;")});
    q.execSql();
    q.sql().setLines({QString::fromLatin1(EmpresaBlock)});
    q.paramByName(QStringLiteral("empresa")).setAsFloat(empresa);
    q.execSql();
}

void TDataModule_Library::SetEmpresa(double codigo_empresa)
{
    // Runs on the connection registered as "Data_Base" and changes only the company; role and NLS
    // settings are left as they are.
    Query q(QStringLiteral("Data_Base"));
    q.sql().setLines({QString::fromLatin1(EmpresaBlock)});
    q.paramByName(QStringLiteral("empresa")).setAsFloat(codigo_empresa);
    q.execSql();
}
