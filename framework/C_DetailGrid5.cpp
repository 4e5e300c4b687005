/*
 * Runs a modal screen that edits one record of a query owned by the caller. NovoRegistro and
 * AlteraRegistro store the query in MainTable, read the rights, put the record into insert or edit
 * state, show the window and cancel whatever is still being edited when it closes. Saving and
 * deleting meet in writeChange, which wraps the write in a transaction that OnCommit can add to.
 * Two pieces of state span the methods: the saved component states, from which a locked screen is
 * unlocked, and m_shownValues, which lets FormClose tell the user's changes from the screen's own.
 */
#include "C_DetailGrid5.h"

#include "C_PesquisaGlobalComum.h"
#include "FormToolBar.h"
#include "FuncoesBanco.h"

#include "platform/core/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/KeyHandling.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/ToolBar.h"

#include <QAction>
#include <QFrame>
#include <QMenu>
#include <QShowEvent>
#include <QVBoxLayout>

#include <optional>

namespace {

// A null query counts as not editing, so MainTable can be passed before any entry method has set
// it.
bool editing(const Query *query)
{
    return query && (query->state() == DatasetState::Edit || query->state() == DatasetState::Insert);
}

// Qt calls a control visible only when its ancestors are shown too, so one on a hidden page is
// refused, as is a null pointer.
bool canTakeFocus(const QWidget *control)
{
    return control && control->isVisible() && control->isEnabled() && control->focusPolicy() != Qt::NoFocus;
}

// The classes the read-only mode changes, by the name the screens' designs give them.
QString readOnlyClass(const QObject *object)
{
    // The exact class name is compared, so a subclass with its own meta-object gives an empty name
    // and saveObject leaves it alone.
    if (qstrcmp(object->metaObject()->className(), "SpeedButton") == 0)
        return QStringLiteral("TSpeedButton");
    if (qstrcmp(object->metaObject()->className(), "QAction") == 0) {
        const auto *action = static_cast<const QAction *>(object);
        // An action counts only when it sits in a menu; one attached merely to other widgets gives
        // an empty name and keeps its state.
        for (QObject *where : action->associatedObjects())
            if (qobject_cast<QMenu *>(where))
                return QStringLiteral("TMenuItem");
        return QString();
    }
    // The cast also accepts descendants of DataGrid, but a grid of any kind other than Plain stays
    // as it is.
    if (const auto *grid = qobject_cast<const DataGrid *>(object); grid && grid->kind() == DataGrid::Kind::Plain)
        return QStringLiteral("TDBGrid");
    return QString();
}

} // namespace

UserRights readUserRights()
{
    Query q(QStringLiteral("Data_Base"));
    q.sql().add(QStringLiteral("SELECT NVL(kovra.pkg_kovra.get_NO_INSERT,0) NO_INSERT, "
                               "NVL(kovra.pkg_kovra.get_NO_UPDATE,0) NO_UPDATE, "
                               "NVL(kovra.pkg_kovra.get_NO_DELETE,0) NO_DELETE from DUAL"));
    q.open();
    UserRights rights;
    // Only an exact 1 withholds the right: an answer of 0 or 2 leaves the flag false.
    rights.NO_Insert = q.fieldByName(QStringLiteral("NO_INSERT")).asFloat() == 1;
    rights.NO_Update = q.fieldByName(QStringLiteral("NO_UPDATE")).asFloat() == 1;
    rights.NO_Delete = q.fieldByName(QStringLiteral("NO_DELETE")).asFloat() == 1;
    return rights;
}

TF_DetailGrid5::TF_DetailGrid5(QObject *owner) : Form(owner)
{
    setObjectName(QStringLiteral("F_DetailGrid5"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setKeyPreview(true);
    setDesignFont(this);

    m_formLayout = createStackLayout(this);

    // assignTo fills in Panel_ToolBar and ToolBar1, so it has to come before the lines that add
    // controls to them.
    FormToolBar::create(this, 37, 26, 70).assignTo(*this);
    m_formLayout->addWidget(Panel_ToolBar);

    Template_Separator1 = createWhitePanel(QStringLiteral("Template_Separator1"), ToolBar1);
    Template_Separator1->setFixedWidth(1);
    ToolBar1->addControl(Template_Separator1);
    B_Novo = new SpeedButton(QStringLiteral("B_Novo"), QStringLiteral("&Novo"),
                             QStringLiteral("Gravar e inserir um registro"), this);
    ToolBar1->addControl(B_Novo);
    B_Grava = new SpeedButton(QStringLiteral("B_Grava"), QStringLiteral("&Grava"),
                              QStringLiteral("Gravar e fechar a tela"), this);
    ToolBar1->addControl(B_Grava);
    Template_Separator2 = ToolBar1->addDivider(QStringLiteral("Template_Separator2"), 8);
    B_Sair = new SpeedButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"),
                             this);
    ToolBar1->addControl(B_Sair);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Novo1 = createMenuItem(PopupMenu1, QStringLiteral("Novo1"), QStringLiteral("&Novo"), QKeySequence(Qt::Key_Insert));
    Grava1 = createMenuItem(PopupMenu1, QStringLiteral("Grava1"), QStringLiteral("&Grava"),
                      QKeySequence(Qt::CTRL | Qt::Key_S));
    N1 = PopupMenu1->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    Sair1 = createMenuItem(PopupMenu1, QStringLiteral("Sair1"), QStringLiteral("&Sair"), QKeySequence(Qt::Key_Escape));
    setPopupMenu(this, PopupMenu1);

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Adiciona1 = createMenuItem(PopupMenu2, QStringLiteral("Adiciona1"), QStringLiteral("&Adiciona"),
                         QKeySequence(Qt::Key_Insert));
    Modifica1 = createMenuItem(PopupMenu2, QStringLiteral("Modifica1"), QStringLiteral("&Modifica"),
                         QKeySequence(Qt::Key_Return));
    Exclui1 = createMenuItem(PopupMenu2, QStringLiteral("Exclui1"), QStringLiteral("&Exclui"),
                       QKeySequence(Qt::CTRL | Qt::Key_Delete));

    // IDS_0 is the question of ExcluiRegistro and IDS_1 that of FormClose; both look the text up
    // by this key.
    siLang_F_DetailGrid5.add(QStringLiteral("IDS_0"), QStringLiteral("Deseja excluir registro?"),
                             QStringLiteral("Desea borrar el registro?"), QStringLiteral("Do you delete record?"));
    siLang_F_DetailGrid5.add(QStringLiteral("IDS_1"), QStringLiteral("Dados alterados. Deseja gravar o registro?"),
                             QStringLiteral("Desea gravar el registro?"), QStringLiteral("Do you save record?"));

    connectGuarded(B_Novo, &QAbstractButton::clicked, this, [this] { B_NovoClick(B_Novo); });
    connectGuarded(B_Grava, &QAbstractButton::clicked, this, [this] { B_GravaClick(B_Grava); });
    connectGuarded(B_Sair, &QAbstractButton::clicked, this, [this] { B_SairClick(B_Sair); });
    connectGuarded(Novo1, &QAction::triggered, this, [this] { Novo1Click(Novo1); });
    connectGuarded(Grava1, &QAction::triggered, this, [this] { Grava1Click(Grava1); });
    connectGuarded(Sair1, &QAction::triggered, this, [this] { Sair1Click(Sair1); });

    // The form events reach the virtual handlers through lambdas, so a descendant's override is
    // what runs. None is called directly here, because a virtual call made during construction
    // would not reach the descendant.
    onCreate = [this](QObject *sender) { FormCreate(sender); };
    onShow = [this](QObject *sender) { FormShow(sender); };
    onActivate = [this](QObject *sender) { FormActivate(sender); };
    onClose = [this](Form &, CloseAction &action) { FormClose(this, action); };
    onKeyPress = [this](QChar &key) { FormKeyPress(this, key); };
}

TF_DetailGrid5::~TF_DetailGrid5() = default;

// ---------------------------------------------------------------- protocols

void TF_DetailGrid5::readRights()
{
    const UserRights rights = readUserRights();
    NO_Insert = rights.NO_Insert;
    NO_Update = rights.NO_Update;
    NO_Delete = rights.NO_Delete;
}

// Puts back what saveObjects and saveObject changed, in the order it was saved.
void TF_DetailGrid5::restoreSavedObjects()
{
    // A count above 0 means saveObjects has emptied onShow; without this the next showing would
    // have no show step.
    if (SavedObjectsCount > 0 && m_savedOnShow)
        onShow = m_savedOnShow;
    for (const SavedObject &saved : m_savedObjects) {
        QObject *object = saved.SavedObject;
        // The pointer turns null when a component is destroyed between saving and restoring, and
        // its entry is skipped.
        if (!object)
            continue;
        if (saved.SavedClass == QLatin1String("TSpeedButton"))
            static_cast<SpeedButton *>(object)->setEnabled(saved.Enabled);
        else if (saved.SavedClass == QLatin1String("TMenuItem"))
            static_cast<QAction *>(object)->setEnabled(saved.Enabled);
        else if (saved.SavedClass == QLatin1String("TDBGrid"))
            static_cast<DataGrid *>(object)->setReadOnly(saved.ReadOnly);
    }
    // Only the list is emptied. SavedObjectsCount is left to the callers: NovoRegistro sets it to
    // 0 and saveObjects to 1.
    m_savedObjects.clear();
}

void TF_DetailGrid5::saveObjects()
{
    // A screen shown read-only again before anything restored it still holds
    // the states of its first showing: put them back first, so that what is
    // saved now is what the screen really had.
    if (SavedObjectsCount > 0)
        restoreSavedObjects();
    m_savedOnShow = onShow;
    onShow = nullptr;
    // The show handler counts as the first entry, so the count is above 0 even when no component
    // gets locked. With three components locked it ends at 4.
    SavedObjectsCount = 1;
    for (QObject *object : findChildren<QObject *>())
        saveObject(object);
}

// Does nothing unless saveObjects has run. Call it once for a container: a second call would
// record the states already locked, and restoring, which goes through the entries in order, would
// end on those.
void TF_DetailGrid5::saveObjectsIn(QObject *container)
{
    if (SavedObjectsCount <= 0)
        return;
    for (QObject *object : container->findChildren<QObject *>())
        saveObject(object);
}

void TF_DetailGrid5::saveObject(QObject *object)
{
    // The name returned here also decides the static_cast below and the one in
    // restoreSavedObjects, so a new kind must be added in all three places.
    const QString kind = readOnlyClass(object);
    if (kind.isEmpty())
        return;
    SavedObject saved;
    saved.SavedObject = object;
    saved.SavedClass = kind;
    if (kind == QLatin1String("TSpeedButton")) {
        // The exit button stays enabled, or a read-only screen could not be left from its tool
        // bar; Sair1 is spared below for the same reason.
        if (object == B_Sair)
            return;
        auto *button = static_cast<SpeedButton *>(object);
        saved.Enabled = button->isEnabled();
        button->setEnabled(false);
    } else if (kind == QLatin1String("TMenuItem")) {
        if (object == Sair1)
            return;
        auto *item = static_cast<QAction *>(object);
        saved.Enabled = item->isEnabled();
        item->setEnabled(false);
    } else {
        auto *grid = static_cast<DataGrid *>(object);
        saved.ReadOnly = grid->isReadOnly();
        grid->setReadOnly(true);
    }
    m_savedObjects.push_back(saved);
    ++SavedObjectsCount;
}

void TF_DetailGrid5::NovoRegistro(Query &MTable)
{
    MainTable = &MTable;
    readRights();
    // This comes before the count is reset, since restoreSavedObjects gives onShow back only while
    // the count is above 0. A new record must be open for typing even if the screen was last shown
    // locked.
    restoreSavedObjects();
    SavedObjectsCount = 0;
    SaveObjectsNow = false;
    Novo();
    showModal();
    // Still editing here means the screen closed without a save, so the unfinished insert is
    // dropped and the caller gets its query back out of insert state.
    if (editing(MainTable))
        MainTable->cancel();
}

void TF_DetailGrid5::AlteraRegistro(Query &MTable)
{
    MainTable = &MTable;
    readRights();
    // An earlier read-only showing left onShow empty. The handler is needed again for this one,
    // while the locked components may stay as they are.
    if (!onShow && m_savedOnShow)
        onShow = m_savedOnShow;
    // The locking itself waits for FormActivate: saveObjects empties onShow, so running it here
    // would lose the show step of this very showing.
    SaveObjectsNow = NO_Update;
    Altera();
    readsAhead();
    showModal();
    if (editing(MainTable))
        MainTable->cancel();
}

// Without a question Retorno alone decides: ExcluiRegistro(q, false) keeps the default 0 and
// deletes nothing, while passing 6 deletes at once.
void TF_DetailGrid5::ExcluiRegistro(Query &MTable, bool Pergunta, int Retorno)
{
    if (Pergunta) {
        Retorno = showMessage(siLang_F_DetailGrid5.text(QStringLiteral("IDS_0")), QString(),
                              MessageIcon::Confirmation, MessageButtons::YesNo);
    }
    if (Retorno != ModalResult::Yes)
        return;
    MainTable = &MTable;
    // The deletion shares the path of Grava, with commit kind 1. On failure Cancela drops the
    // cached deletion, which brings the record back.
    writeChange([this] { MainTable->deleteRecord(); }, 1, [this] { Cancela(); });
}

// Neither reads the rights nor puts the record into edit. It disables just the four save and new
// controls and afterwards returns each to the state it had, which may already have been disabled.
void TF_DetailGrid5::ConsultaRegistro(Query &MTable)
{
    MainTable = &MTable;
    const bool grava = B_Grava->isEnabled();
    const bool novo = B_Novo->isEnabled();
    const bool grava1 = Grava1->isEnabled();
    const bool novo1 = Novo1->isEnabled();
    B_Grava->setEnabled(false);
    B_Novo->setEnabled(false);
    Grava1->setEnabled(false);
    Novo1->setEnabled(false);
    // The screen may be destroyed while it is shown modally; the guard then keeps restore from
    // touching its members.
    QPointer<TF_DetailGrid5> self(this);
    auto restore = [&] {
        if (!self)
            return;
        B_Grava->setEnabled(grava);
        B_Novo->setEnabled(novo);
        Grava1->setEnabled(grava1);
        Novo1->setEnabled(novo1);
    };
    try {
        showModal();
    } catch (...) {
        // An exception leaving showModal must not leave the controls disabled for the next use of
        // the screen.
        restore();
        throw;
    }
    restore();
}

void TF_DetailGrid5::Novo()
{
    if (!MainTable)
        throw Error(QStringLiteral("Erro interno: %1 não tem consulta para editar.").arg(objectName()));
    MainTable->insert();
}

void TF_DetailGrid5::Altera()
{
    if (!MainTable)
        throw Error(QStringLiteral("Erro interno: %1 não tem consulta para editar.").arg(objectName()));
    MainTable->edit();
}

void TF_DetailGrid5::Grava()
{
    if (!MainTable)
        throw Error(QStringLiteral("Erro interno: %1 não tem consulta para editar.").arg(objectName()));
    writeChange([this] { MainTable->post(); }, 0, [this] {
        // The record goes back into edit for the user to correct it; should
        // that fail too, the save's own failure is still the one reported.
        try {
            Altera();
        } catch (const std::exception &) {
        }
    });
}

// MainTable must be set: Grava checks it and ExcluiRegistro assigns it before calling. The order
// is change, applyUpdates, OnCommit, commit, commitUpdates, so a throw from any of the first four
// rolls back an active transaction and still finds the updates pending.
void TF_DetailGrid5::writeChange(const std::function<void()> &change, quint8 commitKind,
                                 const std::function<void()> &recover)
{
    Database &db = MainTable->database();
    if (!db.inTransaction())
        db.startTransaction();
    try {
        change();
        if (MainTable->cachedUpdates())
            MainTable->applyUpdates();
        if (OnCommit)
            OnCommit(commitKind);
        // Asked again because the change or the hook may already have ended the transaction.
        if (db.inTransaction())
            db.commit();
    } catch (...) {
        if (db.inTransaction()) {
            // A connection that is gone cannot roll back; the failure that
            // brought us here is the one to report.
            try {
                db.rollback();
            } catch (const std::exception &) {
            }
        }
        // Recovery follows the rollback, so the dataset is put right only after the database work
        // has been undone. The rethrow then stops the caller: B_GravaClick, for one, does not
        // reach close.
        recover();
        throw;
    }
    // The update log is cleared only after the commit; doing it earlier would lose the rows that a
    // repeated save has to send.
    if (MainTable->cachedUpdates())
        MainTable->commitUpdates();
}

void TF_DetailGrid5::Cancela()
{
    if (MainTable)
        MainTable->cancelUpdates();
}

void TF_DetailGrid5::ExecutaOnExit()
{
    // Guarded, since the exit handler may destroy the control; giveBack tests the pointer before
    // setting the focus.
    QPointer<QWidget> control = activeControl();
    if (!control)
        return;
    std::optional<SuspendedExitHandler> suspended;
    // For a DBEdit the exit handler is held back while the focus leaves and then called by hand
    // below, so it runs once and what it throws reaches the caller.
    if (qobject_cast<DBEdit *>(control))
        suspended.emplace(control);
    auto giveBack = [&] {
        // The handler is reinstated before the focus returns, so the next ordinary exit from the
        // control finds it in place.
        suspended.reset();
        if (control && canTakeFocus(control))
            control->setFocus(Qt::OtherFocusReason);
    };
    try {
        // The control's own exit step refused (its error is already shown):
        // the focus stayed.
        if (!setActiveControl(nullptr))
            abortAction();
        if (suspended && suspended->handler()) {
            // Calling a copy keeps the function alive even if the handler replaces itself while
            // running.
            const NotifyEvent handler = suspended->handler();
            handler(control);
        }
    } catch (...) {
        giveBack();
        throw;
    }
    giveBack();
}

// ---------------------------------------------------------------- handlers

void TF_DetailGrid5::B_NovoClick(QObject *Sender)
{
    // The order matters: the focused field first writes its text, then the record is saved, and
    // only then is a new one inserted. A throw from the first two steps leaves the user on the
    // current record.
    ExecutaOnExit();
    Grava();
    Novo();
    // The show step runs again so the new record gets the same preparation as one opened by
    // NovoRegistro. The snapshot follows it, or values filled in there would look like the user's
    // changes.
    if (onShow) {
        const NotifyEvent handler = onShow;
        handler(Sender);
    }
    rememberShownRecord();
}

void TF_DetailGrid5::B_GravaClick(QObject *)
{
    ExecutaOnExit();
    Grava();
    close();
}

void TF_DetailGrid5::B_SairClick(QObject *)
{
    close();
}

// The menu items click their buttons, and Qt ignores click() on a disabled button, so a locked
// button blocks its menu item's action as well.
void TF_DetailGrid5::Novo1Click(QObject *)
{
    B_Novo->click();
}

void TF_DetailGrid5::Grava1Click(QObject *)
{
    B_Grava->click();
}

void TF_DetailGrid5::Sair1Click(QObject *)
{
    B_Sair->click();
}

void TF_DetailGrid5::FormCreate(QObject *)
{
    // Any OnCommit assigned before this step is overwritten, so a screen sets its own after the
    // inherited FormCreate.
    OnCommit = [](quint8) {};
    OnCancel = [] {};
    FirstTabField = activeControl();
}

void TF_DetailGrid5::FormShow(QObject *)
{
    if (canTakeFocus(FirstTabField))
        FirstTabField->setFocus(Qt::OtherFocusReason);
}

void TF_DetailGrid5::FormActivate(QObject *)
{
    // The flag is cleared after the first activation, so coming back from another window does not
    // save the already locked states again.
    if (!SaveObjectsNow)
        return;
    saveObjects();
    SaveObjectsNow = false;
}

// Returning with Action untouched lets the close go on. With NO_Update set nothing is asked, and
// AlteraRegistro cancels the edit once the window is gone.
void TF_DetailGrid5::FormClose(QObject *, CloseAction &Action)
{
    if (!MainTable || NO_Update)
        return;
    if (MainTable->database().isConnectionLost()) {
        // Nothing can be saved any more: the changes go without a question.
        Cancela();
        return;
    }
    // The focused field's check may refuse what it holds (it has said why):
    // the window can still be left. The question below decides; a Yes runs
    // that check again with the save, so nothing it refuses is saved.
    bool exitRefused = false;
    if (editing(MainTable)) {
        try {
            ExecutaOnExit();
        } catch (const Abort &) {
            exitRefused = true;
        }
    }
    // Without cached updates there is nothing to ask about here; an open edit is cancelled by
    // NovoRegistro or AlteraRegistro.
    if (!MainTable->cachedUpdates())
        return;
    if (!MainTable->updatesPending() && !RegistroAlterado(MainTable))
        return;
    // The record holds what the screen filled in by itself when it showed it
    // (a new record's defaults, a stored value put in the screen's terms): it
    // has unsaved changes only once somebody changed it from what was shown.
    if (!MainTable->updatesPending() && editing(MainTable) && !m_shownValues.isEmpty()
        && recordValues() == m_shownValues)
        return;
    const int answer = showMessage(siLang_F_DetailGrid5.text(QStringLiteral("IDS_1")), QString(),
                                   MessageIcon::Confirmation, MessageButtons::YesNoCancel);
    if (answer == ModalResult::Cancel) {
        Action = CloseAction::None;
    } else if (answer == ModalResult::Yes) {
        // The repeated check throws if the field still refuses its content, so Grava is not
        // reached.
        if (exitRefused)
            ExecutaOnExit();
        Grava();
    } else {
        Cancela();
    }
}

QVariantList TF_DetailGrid5::recordValues() const
{
    QVariantList values;
    if (!MainTable || !MainTable->isActive())
        return values;
    values.reserve(MainTable->fieldCount());
    for (int i = 0; i < MainTable->fieldCount(); ++i)
        values << MainTable->field(i).value();
    return values;
}

void TF_DetailGrid5::rememberShownRecord()
{
    // When nothing is being edited the snapshot is emptied, so values of an earlier record are
    // never compared with a later one.
    m_shownValues = editing(MainTable) ? recordValues() : QVariantList();
}

void TF_DetailGrid5::showEvent(QShowEvent *event)
{
    Form::showEvent(event);
    // Spontaneous events come from the window system, for example when a minimized window is
    // restored. A snapshot taken then would hold the user's edits as if the screen had put them
    // there, and closing would not ask.
    if (event->spontaneous())
        return;
    // Right after the show step, before any key or click of the user can
    // reach the screen (the window's first activation may come after them).
    rememberShownRecord();
}

void TF_DetailGrid5::FormKeyPress(QObject *, QChar &Key)
{
    enterAsTab(*this, Key, EnterExclusions::editScreen());
}

void TF_DetailGrid5::CliqueTitulo(Query &DataSet, const QString &FieldName)
{
    sortByTitle(DataSet, FieldName);
}

void TF_DetailGrid5::CliqueTitulo(DataGrid *Grid, int Column)
{
    Query *dataSet = Grid ? Grid->dataSet() : nullptr;
    const Field *field = Grid ? Grid->columnField(Column) : nullptr;
    // A missing grid, dataset or bound field ends the click quietly; otherwise the virtual
    // overload sorts, so a descendant's version applies to grids too.
    if (!dataSet || !field)
        return;
    CliqueTitulo(*dataSet, field->name());
}
