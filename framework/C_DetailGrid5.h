#pragma once

#include "platform/ui/Form.h"
#include "platform/ui/LanguageDispatcher.h"

#include <QPointer>
#include <QVariantList>

#include <functional>
#include <vector>

class DataGrid;
class Query;
class QAction;
class QFrame;
class QMenu;
class QVBoxLayout;
class SpeedButton;
class ToolBar;

// The user's generic rights, as the package of the session gives them: true
// when the right is withheld.
struct UserRights
{
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
};

// Runs the rights query on the shared connection "Data_Base": each flag is set
// exactly when its package function answers 1 (null counts as 0). Database
// errors propagate.
UserRights readUserRights();

// The base of every screen that edits one record of a dataset owned by its
// caller. The caller creates the screen, drives it with NovoRegistro,
// AlteraRegistro or ExcluiRegistro as often as it likes (each sets MainTable
// anew) and frees it. The base reads the user's rights, puts the record into
// insert or edit state, shows the screen modally, saves inside a transaction of
// the shared connection with a hook for the screen's own writes (OnCommit),
// asks about unsaved changes on close and turns the screen read-only for users
// without the change right.
//
// Handlers are virtual: a descendant that declares a handler of the same name
// gets it bound in place of the base's and calls the base's version where it
// wants the inherited step.
class TF_DetailGrid5 : public Form
{
    Q_OBJECT
public:
    explicit TF_DetailGrid5(QObject *owner = nullptr);
    ~TF_DetailGrid5() override;

    QFrame *Panel_ToolBar;
    QFrame *Panel_TopToolBar;
    ToolBar *ToolBar1;
    QFrame *Bevel_Panel;
    QFrame *Template_Separator1;
    SpeedButton *B_Novo;
    SpeedButton *B_Grava;
    QFrame *Template_Separator2;
    SpeedButton *B_Sair;

    QMenu *PopupMenu1;
    QAction *Novo1;
    QAction *Grava1;
    QAction *N1;
    QAction *Sair1;

    // For the screens' detail grids; the base binds none of its items.
    QMenu *PopupMenu2;
    QAction *Adiciona1;
    QAction *Modifica1;
    QAction *Exclui1;

    TextTable siLang_F_DetailGrid5;

    // The form's vertical layout: the tool bar first, the screen's controls after it.
    QVBoxLayout *formLayout() const { return m_formLayout; }

    // The caller's dataset being edited (not owned).
    Query *MainTable = nullptr;
    // The control focused on show.
    QPointer<QWidget> FirstTabField;
    // Called inside the save's transaction after the updates were applied and
    // before the commit: 0 by Grava, 1 by ExcluiRegistro. A throw undoes the save.
    std::function<void(quint8)> OnCommit;
    // Set to a routine that does nothing; no code of the base calls it.
    std::function<void()> OnCancel;
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;

    // A new record: reads the rights, undoes an earlier read-only showing,
    // inserts, shows the screen modally and cancels what was not saved.
    void NovoRegistro(Query &MTable);
    // The current record: reads the rights, puts it into edit (read-only for a
    // user without the change right), shows the screen modally and cancels
    // what was not saved.
    void AlteraRegistro(Query &MTable);
    // Deletes the current record of MTable inside a transaction (the question
    // replaces Retorno when Pergunta); only the Yes answer (6) deletes. On a
    // failure the transaction rolls back, the record comes back and the
    // failure propagates.
    void ExcluiRegistro(Query &MTable, bool Pergunta, int Retorno = 0);
    // Shows the current record with saving and new disabled.
    void ConsultaRegistro(Query &MTable);

    void Novo();
    void Altera();
    // Posts MainTable, applies its cached updates and runs OnCommit(0) inside a
    // transaction (started only when none is active), then commits whatever
    // transaction is active. On any failure the transaction rolls back, the
    // record goes back into edit state with its updates still pending, and the
    // failure propagates: saving again repeats the whole write.
    void Grava();
    // Undoes every cached change of MainTable, the current edit included.
    void Cancela();
    // Makes the focused control write its text and run its exit handler now,
    // then gives it the focus back. A refusal propagates (a refused own exit
    // step as a silent Abort, the error having been reported already).
    void ExecutaOnExit();

    virtual void B_NovoClick(QObject *Sender);
    virtual void B_GravaClick(QObject *Sender);
    virtual void B_SairClick(QObject *Sender);
    virtual void Novo1Click(QObject *Sender);
    virtual void Grava1Click(QObject *Sender);
    virtual void Sair1Click(QObject *Sender);
    virtual void FormCreate(QObject *Sender);
    virtual void FormShow(QObject *Sender);
    virtual void FormActivate(QObject *Sender);
    virtual void FormClose(QObject *Sender, CloseAction &Action);
    // Enter as Tab; plain data grids and memos keep Enter.
    virtual void FormKeyPress(QObject *Sender, QChar &Key);
    // Statements the show will run sent ahead, so that the server works on
    // them while the window shows its controls (Query::readAhead); called by
    // AlteraRegistro with the record in edit, right before the show. None here.
    virtual void readsAhead() {}

    // The title-click sort (see TF_Consult_Form5::CliqueTitulo).
    virtual void CliqueTitulo(Query &DataSet, const QString &FieldName);
    // The same for a column of a data grid; a column without a field does nothing.
    void CliqueTitulo(DataGrid *Grid, int Column);

protected:
    // Takes MainTable's record as the screen shows it now, filled in by the
    // screen alone: closing asks about it only once somebody changed it (a new
    // record and a stored one alike). Run right after the show step, and after
    // each new record the screen starts by itself.
    void rememberShownRecord();
    void showEvent(QShowEvent *event) override;
    // Controls built after the screen saved its objects (a page built on
    // first show) are saved and made read-only as they would have been.
    void saveObjectsIn(QObject *container);

private:
    // What the read-only mode changed on one component, to put it back.
    struct SavedObject
    {
        QPointer<QObject> SavedObject;
        QString SavedClass;
        bool Enabled = false;
        bool ReadOnly = false;
    };

    void readRights();
    // The write of Grava and ExcluiRegistro: runs change on MainTable, applies
    // its cached updates and runs OnCommit(commitKind) inside a transaction
    // (started only when none is active), then commits whatever transaction is
    // active and the update log. On a failure rolls back, runs recover and
    // rethrows, the updates still pending.
    void writeChange(const std::function<void()> &change, quint8 commitKind, const std::function<void()> &recover);
    void restoreSavedObjects();
    void saveObjects();
    void saveObject(QObject *object);

    QVBoxLayout *m_formLayout;
    // Entry 0: the form's show handler; then one entry per changed component.
    NotifyEvent m_savedOnShow;
    std::vector<SavedObject> m_savedObjects;
    int SavedObjectsCount = 0;
    bool SaveObjectsNow = false;
    // The values of MainTable's current record, field by field.
    QVariantList recordValues() const;

    QVariantList m_shownValues;
};
