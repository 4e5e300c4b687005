#include "C_PesquisaGlobal5Report.h"

#include "C_PesquisaGlobalComum.h"

#include "platform/db/DataSource.h"
#include "platform/db/DatasetModel.h"
#include "platform/db/Query.h"
#include "platform/core/Errors.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/ToolBar.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

#include <functional>

TF_PesquisaGlobal5Report *F_PesquisaGlobal5Report = nullptr;

namespace {

const QString SelColumn = QStringLiteral("SEL");

QAction *menuItem(QMenu *menu, const QString &name, const QString &caption, const QKeySequence &shortcut)
{
    auto *action = new QAction(caption, menu);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WidgetShortcut);
    menu->addAction(action);
    return action;
}

// The view's columns over the dataset's: the check column drawn as a check
// box, and rows whose active value is not 1 in red.
class CheckColumnModel : public QIdentityProxyModel
{
public:
    CheckColumnModel(Query *query, QObject *parent) : QIdentityProxyModel(parent), m_query(query) {}

    int checkColumn = -1;
    QString activeField;
    bool colourInactive = false;
    std::function<void(int row, bool marked)> onMark;

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (index.isValid() && index.column() == checkColumn) {
            if (role == Qt::DisplayRole || role == Qt::EditRole)
                return QVariant();
            if (role == Qt::CheckStateRole)
                return isMarked(index.row()) ? Qt::Checked : Qt::Unchecked;
        }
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
        if (index.isValid() && index.column() == checkColumn)
            f |= Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
        return f;
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (!index.isValid() || index.column() != checkColumn || role != Qt::CheckStateRole || !onMark)
            return false;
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
        return sel && m_query->valueAt(row, sel->index()).toDouble() == 1;
    }

    void refresh()
    {
        beginResetModel();
        endResetModel();
    }

private:
    Query *m_query;
};

} // namespace

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QObject *owner) : Form(owner)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal5Report"));
    setWindowTitle(QStringLiteral("Pesquisa "));
    resize(720, 460);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Panel_ToolBar = createToolBarPanel(this, &ToolBar1);
    B_OK = new SpeedButton(QStringLiteral("B_OK"), QStringLiteral("&OK"), QString(), this);
    B_Cancela = new SpeedButton(QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"), QString(), this);
    ToolButton1 = ToolBar1->createDivider(QStringLiteral("ToolButton1"), 8);
    B_Localiza = new SpeedButton(QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"),
                                 QStringLiteral("Localiza um registro"), this);
    for (QWidget *w : {static_cast<QWidget *>(B_OK), static_cast<QWidget *>(B_Cancela),
                       static_cast<QWidget *>(ToolButton1), static_cast<QWidget *>(B_Localiza)})
        ToolBar1->addControl(w);
    layout->addWidget(Panel_ToolBar);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *searchLayout = new QHBoxLayout(Panel1);
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox2 = new QComboBox(Panel1);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->addItems(searchOperators());
    RadioMaiuscula = new QRadioButton(QStringLiteral("&Maiúsculas"), Panel1);
    RadioMaiuscula->setObjectName(QStringLiteral("RadioMaiuscula"));
    RadioMaiuscula->setChecked(true);
    RadioMinuscula = new QRadioButton(QStringLiteral("Mi&núsculas"), Panel1);
    RadioMinuscula->setObjectName(QStringLiteral("RadioMinuscula"));
    RadioIdentico = new QRadioButton(QStringLiteral("&Idêntico"), Panel1);
    RadioIdentico->setObjectName(QStringLiteral("RadioIdentico"));
    searchLayout->addWidget(Word_Search, 2);
    searchLayout->addWidget(ComboBox1, 1);
    searchLayout->addWidget(ComboBox2);
    searchLayout->addWidget(RadioMaiuscula);
    searchLayout->addWidget(RadioMinuscula);
    searchLayout->addWidget(RadioIdentico);
    layout->addWidget(Panel1);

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
        b->setFocusPolicy(Qt::NoFocus);
        selectionLayout->addWidget(b);
    }
    options->addWidget(pnlAtivo);
    options->addStretch(1);
    options->addWidget(pnlMultiplasSelecao);
    layout->addLayout(options);

    Query = new ::Query(QStringLiteral("Data_Base"), this);
    Query->setObjectName(QStringLiteral("Query"));
    // The check marks live in the dataset only.
    Query->setCachedUpdates(true);
    cxGrid1 = createReadOnlyGrid(Query, this, &DataSource1, &GridModel);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    auto *viewModel = new CheckColumnModel(Query, cxGrid1);
    viewModel->setSourceModel(GridModel);
    viewModel->onMark = [this](int row, bool marked) { setMark(row, marked); };
    m_viewModel = viewModel;
    cxGrid1->setModel(viewModel);
    // The view's rows are the dataset's records, but its selection belongs to
    // the proxy: the cursor and the current row follow each other here.
    GridModel->bindSelectionModel(nullptr);
    connect(cxGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid() && current.row() != GridModel->currentRow())
                    GridModel->setCurrentRow(current.row());
            });
    connect(GridModel, &DatasetModel::currentRowChanged, this, [this](int row) {
        QItemSelectionModel *selection = cxGrid1->selectionModel();
        if (row < 0 || selection->currentIndex().row() == row)
            return;
        const int column = qMax(0, selection->currentIndex().column());
        selection->setCurrentIndex(m_viewModel->index(row, column),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    });
    cxGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    QPalette p = cxGrid1->palette();
    p.setColor(QPalette::Highlight, QColor(0x0A, 0x24, 0x6A));
    p.setColor(QPalette::HighlightedText, Qt::white);
    cxGrid1->setPalette(p);
    layout->addWidget(cxGrid1, 1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Pesquisar1 = menuItem(PopupMenu1, QStringLiteral("Pesquisar1"), QStringLiteral("&Localizar"), QKeySequence(Qt::Key_F3));
    PopupMenu1->addSeparator();
    OK1 = menuItem(PopupMenu1, QStringLiteral("OK1"), QStringLiteral("OK"), QKeySequence(Qt::Key_Return));
    Cancela1 = menuItem(PopupMenu1, QStringLiteral("Cancela1"), QStringLiteral("Cancela"), QKeySequence(Qt::Key_Escape));
    setPopupMenu(this, PopupMenu1);
    setPopupMenu(cxGrid1, PopupMenu1);
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Localizar1 = menuItem(PopupMenu2, QStringLiteral("Localizar1"), QStringLiteral("Localizar"), QKeySequence(Qt::Key_Return));
    setPopupMenu(Word_Search, PopupMenu2);

    connectGuarded(B_OK, &QAbstractButton::clicked, this, [this] { B_OKClick(B_OK); });
    connectGuarded(B_Cancela, &QAbstractButton::clicked, this, [this] { B_CancelaClick(B_Cancela); });
    connectGuarded(B_Localiza, &QAbstractButton::clicked, this, [this] { B_LocalizaClick(B_Localiza); });
    connectGuarded(btnSelecionarTodos, &QAbstractButton::clicked, this,
                   [this] { btnSelecionarTodosClick(btnSelecionarTodos); });
    connectGuarded(btnDesmarcarTodos, &QAbstractButton::clicked, this,
                   [this] { btnDesmarcarTodosClick(btnDesmarcarTodos); });
    connectGuarded(btnInverterSelecao, &QAbstractButton::clicked, this,
                   [this] { btnInverterSelecaoClick(btnInverterSelecao); });
    connectGuarded(Pesquisar1, &QAction::triggered, this, [this] { Pesquisar1Click(Pesquisar1); });
    connectGuarded(OK1, &QAction::triggered, this, [this] { OK1Click(OK1); });
    connectGuarded(Cancela1, &QAction::triggered, this, [this] { Cancela1Click(Cancela1); });
    connectGuarded(Localizar1, &QAction::triggered, this, [this] { Localizar1Click(Localizar1); });
    connectGuarded(Word_Search, &QLineEdit::textChanged, this, [this] { Word_SearchChange(Word_Search); });
    connectGuarded(cxGrid1, &QAbstractItemView::doubleClicked, this, [this] { cxGrid1DblClick(cxGrid1); });
    onShow = [this](QObject *sender) { FormShow(sender); };
    onClose = [this](Form &, CloseAction &) {
        if (modalResult() != ModalResult::Ok)
            InicializaParametros();
    };

    InicializaParametros();
}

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

std::optional<QStringList> TF_PesquisaGlobal5Report::Open()
{
    std::optional<QStringList> result;
    try {
        const TParametrosPesquisa params = parametrosPesquisa;
        AbreConsulta();
        m_multiple = params.utilizaMultiplasSelecao;
        pnlMultiplasSelecao->setVisible(m_multiple);

        m_activeColumn = params.nomeCampoAtivo;
        if (m_activeColumn.isEmpty() && params.Sql.toUpper().contains(QLatin1String("ATIVO")))
            m_activeColumn = QStringLiteral("ATIVO");
        pnlAtivo->setVisible(!m_activeColumn.isEmpty() && !params.EscondeCheckAtivoInativo);

        // Ten view columns, the check column first: with multiple selection it
        // shows SEL, the first result column; otherwise it stays empty and hidden.
        QStringList columns;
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
        viewModel->colourInactive = pnlAtivo->isVisibleTo(this);
        viewModel->refresh();
        if (columns.size() > 3) {
            cxGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
            cxGrid1->resizeColumnsToContents();
        } else {
            cxGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        }

        ComboBox1->clear();
        for (int i = 0; i < Query->fieldCount(); ++i)
            ComboBox1->addItem(Query->field(i).name());
        ComboBox1->setCurrentIndex(params.DefaultField.toInt() - 1);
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
            if (m_multiple && Query->recordCount() != 1) {
                const int column = params.ResultField.toInt();
                const Field *sel = Query->findField(SelColumn);
                for (int row = 0; sel && row < Query->recordCount(); ++row) {
                    if (Query->valueAt(row, sel->index()).toDouble() == 1 && column >= 0 && column < Query->fieldCount())
                        list << Query->field(column).textOf(Query->valueAt(row, column));
                }
            } else if (!Query->isEmpty()) {
                for (int i = 0; i < Query->fieldCount(); ++i)
                    list << Query->field(i).asString();
            }
            result = list;
        }
    } catch (...) {
        // The dialog reports nothing of its own: the caller sees no list.
        result.reset();
    }
    Query->close();
    InicializaParametros();
    return result;
}

void TF_PesquisaGlobal5Report::B_OKClick(QObject *)
{
    setModalResult(ModalResult::Ok);
}

void TF_PesquisaGlobal5Report::B_CancelaClick(QObject *)
{
    setModalResult(ModalResult::Cancel);
}

void TF_PesquisaGlobal5Report::B_LocalizaClick(QObject *)
{
    WaitCursor wait;
    if (pnlAtivo->isVisibleTo(this) && !chkAtivo->isChecked() && !chkInativo->isChecked()) {
        showMessage(QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"), QString(),
                    MessageIcon::Warning);
        abortAction();
    }
    SearchCase mode = SearchCase::Exact;
    if (RadioMaiuscula->isChecked())
        mode = SearchCase::Upper;
    else if (RadioMinuscula->isChecked())
        mode = SearchCase::Lower;
    const QString op = ComboBox2->currentText();
    const QString word = wordInCase(Word_Search->text(), mode);
    QString condition = searchColumn(ComboBox1->currentText(), mode) + QLatin1Char(' ') + searchComparison(op);
    if (!m_activeColumn.isEmpty()) {
        if (chkAtivo->isChecked() && !chkInativo->isChecked())
            condition += QStringLiteral(" AND ") + quotedColumn(m_activeColumn) + QStringLiteral(" = 1");
        else if (chkInativo->isChecked() && !chkAtivo->isChecked())
            condition += QStringLiteral(" AND ") + quotedColumn(m_activeColumn) + QStringLiteral(" = 0");
    }
    Query->sql().setLines(withSearchCondition(baseLines(), condition));
    Query->paramByName(SearchParameter).setAsString(searchValue(op, word));
    Query->open();
    if (Query->recordCount() == 1)
        B_OK->click();
    else if (Query->recordCount() > 1)
        Query->first();
}

void TF_PesquisaGlobal5Report::FormShow(QObject *)
{
    chkAtivo->setChecked(true);
    chkInativo->setChecked(false);
    if (Panel1->isVisibleTo(this)) {
        Word_Search->setFocus(Qt::OtherFocusReason);
        Word_Search->selectAll();
    } else {
        cxGrid1->setFocus(Qt::OtherFocusReason);
    }
    B_LocalizaClick(B_Localiza);
}

void TF_PesquisaGlobal5Report::setMark(int row, bool marked)
{
    Query->setRecNo(row + 1);
    Query->edit();
    Query->fieldByName(SelColumn).setValue(marked ? 1 : 0);
    Query->post();
}

void TF_PesquisaGlobal5Report::markAll(int mode)
{
    if (!Query->isActive() || !Query->findField(SelColumn))
        return;
    const int former = Query->recNo();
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

void TF_PesquisaGlobal5Report::Pesquisar1Click(QObject *)
{
    B_Localiza->click();
}

void TF_PesquisaGlobal5Report::OK1Click(QObject *)
{
    B_OK->click();
}

void TF_PesquisaGlobal5Report::Cancela1Click(QObject *)
{
    B_Cancela->click();
}

void TF_PesquisaGlobal5Report::Localizar1Click(QObject *Sender)
{
    B_LocalizaClick(Sender);
    if (isShowingModal() && modalResult() == ModalResult::None)
        cxGrid1->setFocus(Qt::OtherFocusReason);
}

void TF_PesquisaGlobal5Report::Word_SearchChange(QObject *)
{
    B_Localiza->setEnabled(!Word_Search->text().isEmpty());
}

void TF_PesquisaGlobal5Report::DBGrid3D1DblClick(QObject *)
{
    B_OK->click();
}

void TF_PesquisaGlobal5Report::B_SairClick(QObject *)
{
    close();
}

void TF_PesquisaGlobal5Report::B_SairClick2(QObject *)
{
    close();
}
