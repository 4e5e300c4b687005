#include "C_PesquisaGlobal5.h"

#include "C_PesquisaGlobalComum.h"

#include "platform/db/DataSource.h"
#include "platform/db/DatasetModel.h"
#include "platform/db/Query.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/ToolBar.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

TF_PesquisaGlobal5 *F_PesquisaGlobal5 = nullptr;

namespace {

QAction *menuItem(QMenu *menu, const QString &name, const QString &caption, const QKeySequence &shortcut)
{
    auto *action = new QAction(caption, menu);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    // The form's key handling runs the pop-up menus' shortcuts; Qt's own must not.
    action->setShortcutContext(Qt::WidgetShortcut);
    menu->addAction(action);
    return action;
}

// Closes the query whatever way the scope ends.
struct QueryCloser
{
    Query *query;
    ~QueryCloser() { query->close(); }
};

} // namespace

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QObject *owner) : Form(owner)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal5"));
    setWindowTitle(QStringLiteral("Pesquisa "));
    resize(640, 420);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Panel_ToolBar = createToolBarPanel(this, &ToolBar1);
    B_OK = new SpeedButton(QStringLiteral("B_OK"), QStringLiteral("&OK"), QString(), this);
    B_Cancela = new SpeedButton(QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"), QString(), this);
    ToolButton1 = ToolBar1->createDivider(QStringLiteral("ToolButton1"), 8);
    B_Localiza = new SpeedButton(QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"),
                                 QStringLiteral("Localiza um registro"), this);
    B_Localiza->setEnabled(false);
    B_Tabela = new SpeedButton(QStringLiteral("B_Tabela"), QStringLiteral("&Tabela"), QString(), this);
    B_Tabela->hide();
    for (QWidget *w : {static_cast<QWidget *>(B_OK), static_cast<QWidget *>(B_Cancela),
                       static_cast<QWidget *>(ToolButton1), static_cast<QWidget *>(B_Localiza),
                       static_cast<QWidget *>(B_Tabela)})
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

    Query = new ::Query(QStringLiteral("Data_Base"), this);
    Query->setObjectName(QStringLiteral("Query"));
    Query->afterOpen = [this](::Query &dataSet) { QueryAfterOpen(dataSet); };
    DBGrid1 = createReadOnlyGrid(Query, this, &DataSource1, &GridModel);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    layout->addWidget(DBGrid1, 1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Pesquisar1 = menuItem(PopupMenu1, QStringLiteral("Pesquisar1"), QStringLiteral("&Localizar"), QKeySequence(Qt::Key_F3));
    PopupMenu1->addSeparator();
    OK1 = menuItem(PopupMenu1, QStringLiteral("OK1"), QStringLiteral("OK"), QKeySequence(Qt::Key_Return));
    Cancela1 = menuItem(PopupMenu1, QStringLiteral("Cancela1"), QStringLiteral("Cancela"), QKeySequence(Qt::Key_Escape));
    setPopupMenu(this, PopupMenu1);
    setPopupMenu(DBGrid1, PopupMenu1);
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Localizar1 = menuItem(PopupMenu2, QStringLiteral("Localizar1"), QStringLiteral("Localizar"), QKeySequence(Qt::Key_Return));
    setPopupMenu(Word_Search, PopupMenu2);

    connectGuarded(B_OK, &QAbstractButton::clicked, this, [this] { B_OKClick(B_OK); });
    connectGuarded(B_Cancela, &QAbstractButton::clicked, this, [this] { B_CancelaClick(B_Cancela); });
    connectGuarded(B_Localiza, &QAbstractButton::clicked, this, [this] { B_LocalizaClick(B_Localiza); });
    connectGuarded(Pesquisar1, &QAction::triggered, this, [this] { Pesquisar1Click(Pesquisar1); });
    connectGuarded(OK1, &QAction::triggered, this, [this] { OK1Click(OK1); });
    connectGuarded(Cancela1, &QAction::triggered, this, [this] { Cancela1Click(Cancela1); });
    connectGuarded(Localizar1, &QAction::triggered, this, [this] { Localizar1Click(Localizar1); });
    connectGuarded(Word_Search, &QLineEdit::textChanged, this, [this] { Word_SearchChange(Word_Search); });
    connectGuarded(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { B_OK->click(); });
    connectGuarded(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
                   [this](int section) { DBGrid1TitleClick(section); });
    onShow = [this](QObject *sender) { FormShow(sender); };

    Word_Search->setFocus();
}

QVariant TF_PesquisaGlobal5::Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style, const QString &OrderField)
{
    Query->close();
    QStringList lines{QStringLiteral("SELECT * FROM ("), SQL, QStringLiteral(")"), WhereMarker, OrderByMarker};
    if (!OrderField.isEmpty())
        lines << QStringLiteral("ORDER BY ") + quotedColumn(OrderField.trimmed());
    Query->sql().setLines(lines);
    QueryCloser closer{Query};
    Query->open();

    if (Style == pgWordSearch) {
        B_Localiza->show();
        Panel1->show();
        Pesquisar1->setEnabled(true);
        B_Localiza->setEnabled(!Word_Search->text().isEmpty());
        ComboBox1->clear();
        for (int i = 0; i < Query->fieldCount(); ++i)
            ComboBox1->addItem(Query->field(i).name());
        ComboBox1->setCurrentIndex(DefaultField - 1);
        for (int i = ComboBox1->count() - 1; i >= 0; --i) {
            if (ComboBox1->itemText(i).toUpper() == QLatin1String("ROWID")) {
                ComboBox1->removeItem(i);
                break;
            }
        }
        ComboBox2->setCurrentIndex(DefaultOperator - 1);
        m_focusSearch = true;
    } else {
        B_Localiza->hide();
        Panel1->hide();
        Pesquisar1->setEnabled(false);
        m_focusSearch = false;
    }

    if (showModal() != ModalResult::Ok)
        return QVariant();
    const int column = ResultField - 1;
    if (!Query->isActive() || Query->isEmpty() || column < 0 || column >= Query->fieldCount())
        return QVariant();
    return Query->field(column).value();
}

QString TF_PesquisaGlobal5::Predicado(const QString &operador, const QString &) const
{
    return searchComparison(operador);
}

QString TF_PesquisaGlobal5::ValorPredicado(const QString &operador, const QString &valor) const
{
    return searchValue(operador, valor);
}

void TF_PesquisaGlobal5::B_OKClick(QObject *)
{
    setModalResult(ModalResult::Ok);
}

void TF_PesquisaGlobal5::B_CancelaClick(QObject *)
{
    setModalResult(ModalResult::Cancel);
}

void TF_PesquisaGlobal5::B_LocalizaClick(QObject *)
{
    WaitCursor wait;
    SearchCase mode = SearchCase::Exact;
    if (RadioMaiuscula->isChecked())
        mode = SearchCase::Upper;
    else if (RadioMinuscula->isChecked())
        mode = SearchCase::Lower;
    const QString op = ComboBox2->currentText();
    const QString word = wordInCase(Word_Search->text(), mode);
    const QString condition = searchColumn(ComboBox1->currentText(), mode) + QLatin1Char(' ') + Predicado(op, word);
    Query->sql().setLines(withSearchCondition(Query->sql().lines(), condition));
    Query->paramByName(SearchParameter).setAsString(ValorPredicado(op, word));
    Query->open();
    if (Query->recordCount() == 1)
        B_OK->click();
    else if (Query->recordCount() > 1)
        Query->first();
}

void TF_PesquisaGlobal5::FormShow(QObject *)
{
    if (m_focusSearch) {
        Word_Search->setFocus(Qt::OtherFocusReason);
        Word_Search->selectAll();
    } else {
        DBGrid1->setFocus(Qt::OtherFocusReason);
    }
}

void TF_PesquisaGlobal5::QueryAfterOpen(::Query &DataSet)
{
    for (int i = 0; i < DataSet.fieldCount(); ++i) {
        Field &f = DataSet.field(i);
        if (f.name().toUpper() == QLatin1String("ROWID"))
            f.setVisible(false);
    }
}

void TF_PesquisaGlobal5::DBGrid1TitleClick(int column)
{
    WaitCursor wait;
    const Field *field = GridModel->fieldAt(column);
    if (!field)
        return;
    const QString name = field->name();
    Query->sql().setLines(withOrderBy(Query->sql().lines(), name));
    Query->open();
}

void TF_PesquisaGlobal5::Pesquisar1Click(QObject *)
{
    B_Localiza->click();
}

void TF_PesquisaGlobal5::OK1Click(QObject *)
{
    B_OK->click();
}

void TF_PesquisaGlobal5::Cancela1Click(QObject *)
{
    B_Cancela->click();
}

void TF_PesquisaGlobal5::Localizar1Click(QObject *Sender)
{
    B_LocalizaClick(Sender);
    if (isShowingModal() && modalResult() == ModalResult::None)
        DBGrid1->setFocus(Qt::OtherFocusReason);
}

void TF_PesquisaGlobal5::Word_SearchChange(QObject *)
{
    B_Localiza->setEnabled(!Word_Search->text().isEmpty());
}

void TF_PesquisaGlobal5::DBGrid3D1DblClick(QObject *)
{
    B_OK->click();
}

void TF_PesquisaGlobal5::B_SairClick(QObject *)
{
    close();
}

void TF_PesquisaGlobal5::B_SairClick2(QObject *)
{
    close();
}
