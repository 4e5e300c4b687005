#pragma once

#include <QObject>
#include <QStringList>

class Database;
class GridLocalizer;
class LanguageDispatcher;

// The one data module: the shared connection Database1 ("Data_Base"), through
// which every query of the library runs, the language dispatcher the forms'
// text tables follow, and the grid's localizer.
class TDataModule_Library : public QObject
{
    Q_OBJECT
public:
    // Creates the components and runs DataModuleCreate.
    explicit TDataModule_Library(QObject *owner = nullptr);
    // Closes Database1's datasets and its own connection (an adopted host
    // connection stays open) and forgets the grid translations.
    ~TDataModule_Library() override;
    Q_DISABLE_COPY(TDataModule_Library)

    Database *Database1;
    LanguageDispatcher *siLangDispatcher_Main;
    GridLocalizer *cxLocalizer;

    // The connection's design-time parameter list.
    static QStringList designParams();
    // "traducaodevexpress.ini" in the folder of the host's executable.
    static QString translationFilePath();

    // Loads the grid translation file when there is one (its second language)
    // and activates the localizer; a missing or unreadable file changes nothing.
    void DataModuleCreate(QObject *Sender);
    // Prepares a session the library opened by itself: enables the role
    // KOVRA_USER with the configured password, sets the NLS parameters and makes
    // the profile's "DEFAULT COMPANY" (1 when absent or not a number) the
    // session's company. Throws on any failure (the connection then closes).
    void Database1AfterConnect(Database &Sender);
    // Makes codigo_empresa the session's current company.
    void SetEmpresa(double codigo_empresa);
};

extern TDataModule_Library *DataModule_Library;
