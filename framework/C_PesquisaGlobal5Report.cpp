/*
 * Runs a modal lookup that takes its settings from parametrosPesquisa and can return several rows,
 * marked in a column named SEL. Open runs the SQL, sets up grid and panels and shows the dialog;
 * FormShow then searches again through B_LocalizaClick with the active/inactive filter applied.
 * Marks are written to the dataset by setMark and markAll, drawn by CheckColumnModel and collected
 * by Open after OK. The settings go back to their defaults after each run, so the caller must fill
 * them before each Open.
 */
#include "C_PesquisaGlobal5Report.h"

#include "platform/db/DataSource.h"
#include "platform/db/DatasetModel.h"
#include "platform/db/Query.h"
#include "platform/core/Errors.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/ToolBar.h"

#include <QCheckBox>
#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <functional>

TF_PesquisaGlobal5Report *F_PesquisaGlobal5Report = nullptr;

namespace {

const QString SelColumn = QStringLiteral("SEL");

// The view's columns over the dataset's: the check column drawn as a check
// box, and rows whose active value is not 1 in red.
class CheckColumnModel : public QIdentityProxyModel
{
public:
    CheckColumnModel(Query *query, QObject *parent) : QIdentityProxyModel(parent), m_query(query) {}

    // -1 equals no valid column, so no check box is drawn in single selection.
    int checkColumn = -1;
    QString activeField;
    bool colourInactive = false;
    // Writes a mark to the dataset; while it is empty, setData refuses the change.
    std::function<void(int row, bool marked)> onMark;

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (index.isValid() && index.column() == checkColumn) {
            // The empty text keeps the 1 or 0 of SEL from being drawn beside the check box.
            if (role == Qt::DisplayRole || role == Qt::EditRole)
                return QVariant();
            if (role == Qt::CheckStateRole)
                return isMarked(index.row()) ? Qt::Checked : Qt::Unchecked;
        }
        // The active value is looked up by name, not by the cell's column, so the whole row takes
        // the colour. The text "1" gives black and another text, such as "0", red; if the field is
        // not in the result, the source model decides.
        if (role == Qt::ForegroundRole && index.isValid() && colourInactive && !activeField.isEmpty()) {
            if (const Field *f = m_query->findField(activeField))
                return f->textOf(m_query->valueAt(index.row(), f->index())) == QLatin1String("1") ? QColor(Qt::black)
                                                                                                   : QColor(Qt::red);
        }
        return QIdentityProxyModel::data(index, role);
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = QIdentityProxyModel::flags(index);
        // Qt's delegate toggles a check box on a click only when the item is both checkable and
        // enabled.
        if (index.isValid() && index.column() == checkColumn)
            f |= Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
        return f;
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (!index.isValid() || index.column() != checkColumn || role != Qt::CheckStateRole || !onMark)
            return false;
        // Turns true only after onMark has returned, so a write that was interrupted by an error
        // is reported as refused.
        bool ok = false;
        guarded(nullptr, [&] {
            onMark(index.row(), value.toInt() == Qt::Checked);
            ok = true;
        });
        return ok;
    }

    bool isMarked(int row) const
    {
        const Field *sel = m_query->findField(SelColumn);
        // Without a SEL column no row counts as marked. Comparing as a number accepts SEL as an
        // integer, a decimal or a numeric text.
        return sel && m_query->valueAt(row, sel->index()).toDouble() == 1;
    }

    // The public fields above send no signal when they change. This empty reset makes the view
    // read everything again, so it has to follow a change to them.
    void refresh()
    {
        beginResetModel();
        endResetModel();
    }

private:
    Query *m_query;
};

} // namespace

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QObject *owner)
    : ColumnSearchDialog(owner, QStringLiteral("F_PesquisaGlobal5Report"), 720, 460)
{
    B_Localiza = new SpeedButton(QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"),
                                 QStringLiteral("Localiza um registro"), this);
    ToolBar1->addControl(B_Localiza);

    createColumnSearchPanel(searchOperators());

    auto *options = new QHBoxLayout;
    pnlAtivo = new QFrame(this);
    pnlAtivo->setObjectName(QStringLiteral("pnlAtivo"));
    auto *activeLayout = new QHBoxLayout(pnlAtivo);
    chkAtivo = new QCheckBox(QStringLiteral("Ativos"), pnlAtivo);
    chkAtivo->setObjectName(QStringLiteral("chkAtivo"));
    chkInativo = new QCheckBox(QStringLiteral("Inativos"), pnlAtivo);
    chkInativo->setObjectName(QStringLiteral("chkInativo"));
    activeLayout->addWidget(chkAtivo);
    activeLayout->addWidget(chkInativo);
    pnlMultiplasSelecao = new QFrame(this);
    pnlMultiplasSelecao->setObjectName(QStringLiteral("pnlMultiplasSelecao"));
    auto *selectionLayout = new QHBoxLayout(pnlMultiplasSelecao);
    btnSelecionarTodos = new QPushButton(QStringLiteral("Selecionar Todos"), pnlMultiplasSelecao);
    btnSelecionarTodos->setObjectName(QStringLiteral("btnSelecionarTodos"));
    btnDesmarcarTodos = new QPushButton(QStringLiteral("Desmarcar Todos"), pnlMultiplasSelecao);
    btnDesmarcarTodos->setObjectName(QStringLiteral("btnDesmarcarTodos"));
    btnInverterSelecao = new QPushButton(QStringLiteral("Inverter Seleção"), pnlMultiplasSelecao);
    btnInverterSelecao->setObjectName(QStringLiteral("btnInverterSelecao"));
    for (QPushButton *b : {btnSelecionarTodos, btnDesmarcarTodos, btnInverterSelecao}) {
        // Clicking these buttons leaves the keyboard focus where it was, in the word box or the
        // grid.
        b->setFocusPolicy(Qt::NoFocus);
        selectionLayout->addWidget(b);
    }
    options->addWidget(pnlAtivo);
    options->addStretch(1);
    options->addWidget(pnlMultiplasSelecao);
    dialogLayout()->addLayout(options);

    cxGrid1 = createGrid(QStringLiteral("cxGrid1"));
    // The check marks live in the dataset only.
    Query->setCachedUpdates(true);
    // CheckColumnModel is local to this source, so Open has to cast m_viewModel back to reach its
    // fields; m_viewModel must therefore hold no other kind of model.
    auto *viewModel = new CheckColumnModel(Query, cxGrid1);
    viewModel->setSourceModel(GridModel);
    viewModel->onMark = [this](int row, bool marked) { setMark(row, marked); };
    m_viewModel = viewModel;
    // setModel gives the view a new selection model, so the connections to selectionModel() below
    // must be made after it.
    cxGrid1->setModel(viewModel);
    // The view's rows are the dataset's records, but its selection belongs to
    // the proxy: the cursor and the current row follow each other here.
    GridModel->bindSelectionModel(nullptr);
    connect(cxGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // The comparison ends the echo: moving the dataset makes it report its new row,
                // and the handler below finds the view already there and returns.
                if (current.isValid() && current.row() != GridModel->currentRow())
                    GridModel->setCurrentRow(current.row());
            });
    connect(GridModel, &DatasetModel::currentRowChanged, this, [this](int row) {
        QItemSelectionModel *selection = cxGrid1->selectionModel();
        if (row < 0 || selection->currentIndex().row() == row)
            return;
        // Before a cell is current the column is -1, which would give an invalid index, so column
        // 0 is used.
        const int column = qMax(0, selection->currentIndex().column());
        selection->setCurrentIndex(m_viewModel->index(row, column),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    });
    cxGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    QPalette p = cxGrid1->palette();
    p.setColor(QPalette::Highlight, QColor(0x0A, 0x24, 0x6A));
    p.setColor(QPalette::HighlightedText, Qt::white);
    cxGrid1->setPalette(p);
    createMenus(B_Localiza, QStringLiteral("&Localizar"), QStringLiteral("Localizar"), Word_Search);

    connectGuarded(B_Localiza, &QAbstractButton::clicked, this, [this] { B_LocalizaClick(B_Localiza); });
    connectGuarded(btnSelecionarTodos, &QAbstractButton::clicked, this,
                   [this] { btnSelecionarTodosClick(btnSelecionarTodos); });
    connectGuarded(btnDesmarcarTodos, &QAbstractButton::clicked, this,
                   [this] { btnDesmarcarTodosClick(btnDesmarcarTodos); });
    connectGuarded(btnInverterSelecao, &QAbstractButton::clicked, this,
                   [this] { btnInverterSelecaoClick(btnInverterSelecao); });
    connectGuarded(Word_Search, &QLineEdit::textChanged, this, [this] { Word_SearchChange(Word_Search); });
    connectGuarded(cxGrid1, &QAbstractItemView::doubleClicked, this, [this] { cxGrid1DblClick(cxGrid1); });
    // After OK the settings must survive, as Open is still working; it resets them itself at its
    // end.
    onClose = [this](Form &, CloseAction &) {
        if (modalResult() != ModalResult::Ok)
            InicializaParametros();
    };

    InicializaParametros();
}

// The fresh structure also clears Sql and nomeCampoAtivo, so nothing of one lookup reaches the
// next. DefaultOperator 3 becomes index 2 of the operator box.
void TF_PesquisaGlobal5Report::InicializaParametros()
{
    parametrosPesquisa = TParametrosPesquisa();
    parametrosPesquisa.ResultField = 1;
    parametrosPesquisa.DefaultField = 2;
    parametrosPesquisa.DefaultOperator = 3;
    parametrosPesquisa.Style = pgWordSearch;
    parametrosPesquisa.utilizaMultiplasSelecao = false;
    parametrosPesquisa.EscondeCheckAtivoInativo = false;
}

// The caller's SQL becomes the subquery T, so later conditions can name its result columns,
// aliases included. Searches start from these lines and not from the query's present text, so the
// condition of one search does not pile up on the next.
QStringList TF_PesquisaGlobal5Report::baseLines() const
{
    return {QStringLiteral("SELECT T.*  FROM ("), parametrosPesquisa.Sql, QStringLiteral(") T "), WhereMarker,
            OrderByMarker};
}

void TF_PesquisaGlobal5Report::AbreConsulta()
{
    Query->close();
    Query->sql().setLines(baseLines());
    Query->open();
}

// Cancelling or an error gives no value, while OK with several rows and none marked gives an empty
// list, so the caller can tell the two apart.
std::optional<QStringList> TF_PesquisaGlobal5Report::Open()
{
    std::optional<QStringList> result;
    try {
        // Open reads its settings from this copy, but baseLines takes the SQL from the member,
        // which must stay filled while the dialog is shown.
        const TParametrosPesquisa params = parametrosPesquisa;
        AbreConsulta();
        m_multiple = params.utilizaMultiplasSelecao;
        pnlMultiplasSelecao->setVisible(m_multiple);

        // When the caller names no column, the text ATIVO found in the SQL, in upper or lower
        // case, turns the filter on with that column.
        m_activeColumn = params.nomeCampoAtivo;
        if (m_activeColumn.isEmpty() && params.Sql.toUpper().contains(QLatin1String("ATIVO")))
            m_activeColumn = QStringLiteral("ATIVO");
        pnlAtivo->setVisible(!m_activeColumn.isEmpty() && !params.EscondeCheckAtivoInativo);

        // Ten view columns, the check column first: with multiple selection it
        // shows SEL, the first result column; otherwise it stays empty and hidden.
        QStringList columns;
        // With 0, view columns 0 to 9 take result columns 0 to 9. With -1, view column 0 maps to
        // -1 and is skipped, and 1 to 9 take result columns 0 to 8, so nine are shown at most.
        const int first = m_multiple ? 0 : -1;
        for (int view = 0; view < 10; ++view) {
            const int result = view + first;
            if (result >= 0 && result < Query->fieldCount())
                columns << Query->field(result).name();
        }
        GridModel->setColumns(columns);
        auto *viewModel = static_cast<CheckColumnModel *>(m_viewModel);
        viewModel->checkColumn = m_multiple ? 0 : -1;
        viewModel->activeField = m_activeColumn;
        // isVisibleTo tells whether the panel will show with the dialog; isVisible would be false
        // here, as the dialog is not on screen yet.
        viewModel->colourInactive = pnlAtivo->isVisibleTo(this);
        viewModel->refresh();
        // Up to three columns share the grid's width; more are sized to their contents and can be
        // dragged.
        if (columns.size() > 3) {
            cxGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
            cxGrid1->resizeColumnsToContents();
        } else {
            cxGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        }

        fillColumnList(params.DefaultField.toInt());
        // Goes downwards because removing an entry shifts the later ones, and has no break because
        // both SEL and the active column may have to go. DefaultField was applied before and
        // counts them.
        for (int i = ComboBox1->count() - 1; i >= 0; --i) {
            const QString name = ComboBox1->itemText(i).toUpper();
            if (name == SelColumn || (!m_activeColumn.isEmpty() && name == m_activeColumn.toUpper()))
                ComboBox1->removeItem(i);
        }
        ComboBox2->setCurrentIndex(params.DefaultOperator.toInt() - 1);
        const bool wordSearch = params.Style == pgWordSearch;
        Panel1->setVisible(wordSearch);
        B_Localiza->setVisible(wordSearch);
        B_Localiza->setEnabled(!Word_Search->text().isEmpty());
        Pesquisar1->setEnabled(wordSearch);

        if (showModal() == ModalResult::Ok && Query->isActive()) {
            QStringList list;
            // ResultField is used as an index from 0 here: with SEL as column 0, a ResultField of
            // 1 reads the column right after it. Each marked row adds one text.
            if (m_multiple && Query->recordCount() != 1) {
                const int column = params.ResultField.toInt();
                const Field *sel = Query->findField(SelColumn);
                for (int row = 0; sel && row < Query->recordCount(); ++row) {
                    if (Query->valueAt(row, sel->index()).toDouble() == 1 && column >= 0 && column < Query->fieldCount())
                        list << Query->field(column).textOf(Query->valueAt(row, column));
                }
            } else if (!Query->isEmpty()) {
                // In single selection, or when the result has just one record, the list holds all
                // columns of the current row instead, and no mark is needed.
                for (int i = 0; i < Query->fieldCount(); ++i)
                    list << Query->field(i).asString();
            }
            result = list;
        }
    } catch (...) {
        // The dialog reports nothing of its own: the caller sees no list.
        result.reset();
    }
    // Closed after the texts were copied into the list, and also after an error, since the catch
    // above lets control come here.
    Query->close();
    InicializaParametros();
    return result;
}

void TF_PesquisaGlobal5Report::B_LocalizaClick(QObject *)
{
    WaitCursor wait;
    if (pnlAtivo->isVisibleTo(this) && !chkAtivo->isChecked() && !chkInativo->isChecked()) {
        showMessage(QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"), QString(),
                    MessageIcon::Warning);
        abortAction();
    }
    // One box checked limits the rows to 1 or 0; both checked add nothing, so both states are
    // listed. The text starts with AND because it extends the word's condition. When the panel is
    // hidden by EscondeCheckAtivoInativo, the boxes keep FormShow's setting and the rows stay
    // limited to 1.
    QString activeCondition;
    if (!m_activeColumn.isEmpty()) {
        if (chkAtivo->isChecked() && !chkInativo->isChecked())
            activeCondition = QStringLiteral(" AND ") + quotedColumn(m_activeColumn) + QStringLiteral(" = 1");
        else if (chkInativo->isChecked() && !chkAtivo->isChecked())
            activeCondition = QStringLiteral(" AND ") + quotedColumn(m_activeColumn) + QStringLiteral(" = 0");
    }
    runWordSearch(baseLines(), activeCondition);
    if (Query->recordCount() == 1)
        B_OK->click();
    else if (Query->recordCount() > 1)
        Query->first();
}

void TF_PesquisaGlobal5Report::FormShow(QObject *)
{
    // Set before the search at the end, which reads both boxes.
    chkAtivo->setChecked(true);
    chkInativo->setChecked(false);
    if (Panel1->isVisibleTo(this)) {
        Word_Search->setFocus(Qt::OtherFocusReason);
        Word_Search->selectAll();
    } else {
        cxGrid1->setFocus(Qt::OtherFocusReason);
    }
    // Replaces the unfiltered rows of AbreConsulta. A word left from an earlier run takes part,
    // and a single row found presses OK at once.
    B_LocalizaClick(B_Localiza);
}

void TF_PesquisaGlobal5Report::setMark(int row, bool marked)
{
    // Grid rows count from 0 and records from 1, so row 0 is record 1. The marked row also becomes
    // the current one.
    Query->setRecNo(row + 1);
    Query->edit();
    Query->fieldByName(SelColumn).setValue(marked ? 1 : 0);
    Query->post();
}

// The mode is 0 to unmark, 1 to mark and 2 to invert: marks 1, 0, 0 become 0, 1, 1 with mode 2.
// Modes 0 and 1 are themselves the value written.
void TF_PesquisaGlobal5Report::markAll(int mode)
{
    if (!Query->isActive() || !Query->findField(SelColumn))
        return;
    const int former = Query->recNo();
    // Keeps the view from following the cursor through the whole dataset. The destructor of Enable
    // switches the controls on again even when a write throws, and in a normal run after the
    // former record is restored, so the view does not see the steps between.
    Query->disableControls();
    struct Enable
    {
        ::Query *q;
        ~Enable() { q->enableControls(); }
    } enable{Query};
    Field &sel = Query->fieldByName(SelColumn);
    for (Query->first(); !Query->eof(); Query->next()) {
        Query->edit();
        if (mode == 2)
            sel.setValue(sel.asFloat() == 1 ? 0 : 1);
        else
            sel.setValue(mode);
        Query->post();
    }
    Query->setRecNo(former);
}

void TF_PesquisaGlobal5Report::cxGrid1DblClick(QObject *)
{
    // Open collects marked rows, so the double-clicked one is marked first; rows marked earlier
    // stay in the answer. recNo counts from 1 and setMark from 0, hence the - 1.
    if (m_multiple && Query->isActive() && !Query->isEmpty())
        setMark(Query->recNo() - 1, true);
    B_OK->click();
}

void TF_PesquisaGlobal5Report::btnSelecionarTodosClick(QObject *)
{
    markAll(1);
}

void TF_PesquisaGlobal5Report::btnDesmarcarTodosClick(QObject *)
{
    markAll(0);
}

void TF_PesquisaGlobal5Report::btnInverterSelecaoClick(QObject *)
{
    markAll(2);
}

void TF_PesquisaGlobal5Report::Localizar1Click(QObject *Sender)
{
    B_LocalizaClick(Sender);
    // The search may have ended the dialog on a single row; the grid takes the focus only if a
    // choice is still open.
    if (isShowingModal() && modalResult() == ModalResult::None)
        cxGrid1->setFocus(Qt::OtherFocusReason);
}

void TF_PesquisaGlobal5Report::Word_SearchChange(QObject *)
{
    B_Localiza->setEnabled(!Word_Search->text().isEmpty());
}
