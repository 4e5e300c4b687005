#include "C_PesquisaGlobal2.h"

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

TF_PesquisaGlobal2 *F_PesquisaGlobal2 = nullptr;

namespace {

QAction *menuItem(QMenu *menu, const QString &name, const QString &caption, const QKeySequence &shortcut)
{
    auto *action = new QAction(caption, menu);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WidgetShortcut);
    menu->addAction(action);
    return action;
}

struct QueryCloser
{
    Query *query;
    ~QueryCloser() { query->close(); }
};

} // namespace

QStringList TF_PesquisaGlobal2::operadores()
{
    return {QStringLiteral("Contendo"), QStringLiteral("Iniciado"), QStringLiteral("Finalizado"),
            QStringLiteral("="),        QStringLiteral("<"),        QStringLiteral("<="),
            QStringLiteral(">"),        QStringLiteral(">="),       QStringLiteral("<>")};
}

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QObject *owner) : Form(owner)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal2"));
    setWindowTitle(QStringLiteral("Pesquisa "));
    resize(640, 420);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Panel_ToolBar = createToolBarPanel(this, &ToolBar1);
    B_OK = new SpeedButton(QStringLiteral("B_OK"), QStringLiteral("&OK"), QString(), this);
    B_Cancela = new SpeedButton(QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"), QString(), this);
    ToolButton1 = ToolBar1->createDivider(QStringLiteral("ToolButton1"), 8);
    B_Pesquisa = new SpeedButton(QStringLiteral("B_Pesquisa"), QStringLiteral("&Pesquisar"), QString(), this);
    for (QWidget *w : {static_cast<QWidget *>(B_OK), static_cast<QWidget *>(B_Cancela),
                       static_cast<QWidget *>(ToolButton1), static_cast<QWidget *>(B_Pesquisa)})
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
    ComboBox2->addItems(operadores());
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
    DBGrid1 = createReadOnlyGrid(Query, this, &DataSource1, &GridModel);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    layout->addWidget(DBGrid1, 1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Pesquisar1 = menuItem(PopupMenu1, QStringLiteral("Pesquisar1"), QStringLiteral("&Pesquisar"), QKeySequence(Qt::Key_F3));
    PopupMenu1->addSeparator();
    OK1 = menuItem(PopupMenu1, QStringLiteral("OK1"), QStringLiteral("OK"), QKeySequence(Qt::Key_Return));
    Cancela1 = menuItem(PopupMenu1, QStringLiteral("Cancela1"), QStringLiteral("Cancela"), QKeySequence(Qt::Key_Escape));
    setPopupMenu(this, PopupMenu1);
    setPopupMenu(DBGrid1, PopupMenu1);
    // Enter anywhere in the search panel searches.
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Localizar1 = menuItem(PopupMenu2, QStringLiteral("Localizar1"), QStringLiteral("Pesquisar"), QKeySequence(Qt::Key_Return));
    setPopupMenu(Panel1, PopupMenu2);

    connectGuarded(B_OK, &QAbstractButton::clicked, this, [this] { B_OKClick(B_OK); });
    connectGuarded(B_Cancela, &QAbstractButton::clicked, this, [this] { B_CancelaClick(B_Cancela); });
    connectGuarded(B_Pesquisa, &QAbstractButton::clicked, this, [this] { B_PesquisaClick(B_Pesquisa); });
    connectGuarded(Pesquisar1, &QAction::triggered, this, [this] { Pesquisar1Click(Pesquisar1); });
    connectGuarded(OK1, &QAction::triggered, this, [this] { OK1Click(OK1); });
    connectGuarded(Cancela1, &QAction::triggered, this, [this] { Cancela1Click(Cancela1); });
    connectGuarded(Localizar1, &QAction::triggered, this, [this] { Localizar1Click(Localizar1); });
    connectGuarded(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { B_OK->click(); });
    connectGuarded(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
                   [this](int section) { DBGrid1TitleClick(section); });
    onShow = [this](QObject *sender) { FormShow(sender); };
}

QVariant TF_PesquisaGlobal2::Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style)
{
    Query->close();
    Query->sql().setLines({QStringLiteral("SELECT * FROM ("), SQL, QStringLiteral(")"), WhereMarker, OrderByMarker});
    QueryCloser closer{Query};
    Query->open();

    m_wordSearch = Style == pgWordSearch;
    B_Pesquisa->setVisible(m_wordSearch);
    Panel1->setVisible(m_wordSearch);
    Pesquisar1->setEnabled(m_wordSearch);
    ComboBox1->clear();
    for (int i = 0; i < Query->fieldCount(); ++i)
        ComboBox1->addItem(Query->field(i).name());
    ComboBox1->setCurrentIndex(DefaultField - 1);
    ComboBox2->setCurrentIndex(DefaultOperator - 1);

    if (showModal() != ModalResult::Ok)
        return QVariant();
    const int column = ResultField - 1;
    if (!Query->isActive() || Query->isEmpty() || column < 0 || column >= Query->fieldCount())
        return QVariant();
    return Query->field(column).value();
}

void TF_PesquisaGlobal2::B_OKClick(QObject *)
{
    setModalResult(ModalResult::Ok);
}

void TF_PesquisaGlobal2::B_CancelaClick(QObject *)
{
    setModalResult(ModalResult::Cancel);
}

void TF_PesquisaGlobal2::B_PesquisaClick(QObject *)
{
    WaitCursor wait;
    SearchCase mode = SearchCase::Exact;
    if (RadioMaiuscula->isChecked())
        mode = SearchCase::Upper;
    else if (RadioMinuscula->isChecked())
        mode = SearchCase::Lower;
    const QString op = ComboBox2->currentText();
    const QString word = wordInCase(Word_Search->text(), mode);
    const QString condition = searchColumn(ComboBox1->currentText(), mode) + QLatin1Char(' ') + searchComparison(op);
    Query->sql().setLines(withSearchCondition(Query->sql().lines(), condition));
    Query->paramByName(SearchParameter).setAsString(searchValue(op, word));
    Query->open();
    if (Query->recordCount() > 1)
        Query->first();
}

void TF_PesquisaGlobal2::FormShow(QObject *)
{
    if (m_wordSearch && Word_Search->isVisible() && Word_Search->isEnabled())
        Word_Search->setFocus(Qt::OtherFocusReason);
    else
        DBGrid1->setFocus(Qt::OtherFocusReason);
}

void TF_PesquisaGlobal2::DBGrid1TitleClick(int column)
{
    WaitCursor wait;
    const Field *field = GridModel->fieldAt(column);
    if (!field)
        return;
    const QString name = field->name();
    Query->sql().setLines(withOrderBy(Query->sql().lines(), name));
    Query->open();
}

void TF_PesquisaGlobal2::Pesquisar1Click(QObject *)
{
    B_Pesquisa->click();
}

void TF_PesquisaGlobal2::OK1Click(QObject *)
{
    B_OK->click();
}

void TF_PesquisaGlobal2::Cancela1Click(QObject *)
{
    B_Cancela->click();
}

void TF_PesquisaGlobal2::Localizar1Click(QObject *)
{
    B_Pesquisa->click();
    DBGrid1->setFocus(Qt::OtherFocusReason);
}

void TF_PesquisaGlobal2::DBGrid3D1DblClick(QObject *)
{
    B_OK->click();
}

void TF_PesquisaGlobal2::B_SairClick(QObject *)
{
    close();
}

void TF_PesquisaGlobal2::B_SairClick2(QObject *)
{
    close();
}
