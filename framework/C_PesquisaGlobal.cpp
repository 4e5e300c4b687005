#include "C_PesquisaGlobal.h"

#include "C_PesquisaGlobalComum.h"

#include "platform/core/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/DatasetModel.h"
#include "platform/db/Query.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/ToolBar.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

TF_PesquisaGlobal *F_PesquisaGlobal = nullptr;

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

const QString WordSearchParam = QStringLiteral("WordSearch");

} // namespace

TF_PesquisaGlobal::TF_PesquisaGlobal(QObject *owner) : Form(owner)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal"));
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
    RadioConteudo = new QRadioButton(QStringLiteral("Conteúdo"), Panel1);
    RadioConteudo->setObjectName(QStringLiteral("RadioConteudo"));
    RadioConteudo->setChecked(true);
    RadioIniciado = new QRadioButton(QStringLiteral("Iniciado por"), Panel1);
    RadioIniciado->setObjectName(QStringLiteral("RadioIniciado"));
    RadioFinalizado = new QRadioButton(QStringLiteral("Finalizado por"), Panel1);
    RadioFinalizado->setObjectName(QStringLiteral("RadioFinalizado"));
    searchLayout->addWidget(Word_Search, 1);
    searchLayout->addWidget(RadioConteudo);
    searchLayout->addWidget(RadioIniciado);
    searchLayout->addWidget(RadioFinalizado);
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
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Localizar1 = menuItem(PopupMenu2, QStringLiteral("Localizar1"), QStringLiteral("Pesquisar"), QKeySequence(Qt::Key_Return));
    setPopupMenu(Word_Search, PopupMenu2);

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

QVariant TF_PesquisaGlobal::Open()
{
    m_results.clear();
    if (showModal() != ModalResult::Ok || !Query->isActive() || Query->isEmpty())
        return QVariant();
    for (int i = 0; i < Query->fieldCount(); ++i)
        m_results << Query->field(i).value();
    return GetResults(ResultField);
}

QVariant TF_PesquisaGlobal::GetResults(int index) const
{
    if (index < 1 || index > int(m_results.size()))
        return QVariant();
    return m_results.at(index - 1);
}

void TF_PesquisaGlobal::applyWord()
{
    const QString word = Word_Search->text().trimmed().toUpper();
    QString pattern;
    if (RadioIniciado->isChecked())
        pattern = word + QLatin1Char('%');
    else if (RadioFinalizado->isChecked())
        pattern = QLatin1Char('%') + word;
    else
        pattern = QLatin1Char('%') + word + QLatin1Char('%');
    Query->close();
    if (Param *p = Query->params().findParam(WordSearchParam))
        p->setAsString(pattern);
    Query->open();
}

void TF_PesquisaGlobal::B_OKClick(QObject *)
{
    setModalResult(ModalResult::Ok);
}

void TF_PesquisaGlobal::B_CancelaClick(QObject *)
{
    setModalResult(ModalResult::Cancel);
}

void TF_PesquisaGlobal::B_PesquisaClick(QObject *)
{
    WaitCursor wait;
    applyWord();
}

void TF_PesquisaGlobal::FormShow(QObject *)
{
    Pesquisar1->setEnabled(WordSearch);
    Word_Search->clear();
    Panel1->setVisible(WordSearch);
    B_Pesquisa->setVisible(WordSearch);
    if (WordSearch)
        Word_Search->setFocus(Qt::OtherFocusReason);
    else
        DBGrid1->setFocus(Qt::OtherFocusReason);
    applyWord();
}

QString TF_PesquisaGlobal::textoOrdenado(const QString &sql, const QString &column)
{
    const QString lower = sql.toLower();
    const qsizetype where = lower.indexOf(QLatin1String("where"));
    const qsizetype orderBy = lower.indexOf(QLatin1String("order by"));
    qsizetype baseEnd = sql.size();
    if (where >= 0)
        baseEnd = where;
    if (orderBy >= 0 && orderBy < baseEnd)
        baseEnd = orderBy;
    QString text = sql.left(baseEnd);
    if (where >= 0) {
        const qsizetype conditionEnd = orderBy > where ? orderBy : sql.size();
        text += QStringLiteral(" where ") + sql.mid(where + 5, conditionEnd - where - 5).trimmed();
    }
    const QString quoted = quotedColumn(column);
    const bool ascending = sql.contains(quoted + QStringLiteral(" ASC /* ORDER ASC */"));
    text += QStringLiteral(" order by ") + quoted
        + (ascending ? QStringLiteral(" DESC /* ORDER DESC */") : QStringLiteral(" ASC /* ORDER ASC */"));
    return text;
}

void TF_PesquisaGlobal::DBGrid1TitleClick(int column)
{
    WaitCursor wait;
    const Field *field = GridModel->fieldAt(column);
    if (!field)
        return;
    const QString name = field->name();
    const QStringList previous = Query->sql().lines();
    try {
        Query->sql().setText(textoOrdenado(Query->sql().text(), name));
        Query->open();
    } catch (const Error &) {
        showMessage(QStringLiteral("Erro no filtro!"), QString(), MessageIcon::Error);
        Query->sql().setLines(previous);
        Query->open();
        abortAction();
    }
}

void TF_PesquisaGlobal::Pesquisar1Click(QObject *)
{
    B_Pesquisa->click();
}

void TF_PesquisaGlobal::OK1Click(QObject *)
{
    B_OK->click();
}

void TF_PesquisaGlobal::Cancela1Click(QObject *)
{
    B_Cancela->click();
}

void TF_PesquisaGlobal::Localizar1Click(QObject *)
{
    B_Pesquisa->click();
    DBGrid1->setFocus(Qt::OtherFocusReason);
}

void TF_PesquisaGlobal::DBGrid3D1DblClick(QObject *)
{
    B_OK->click();
}

void TF_PesquisaGlobal::B_SairClick(QObject *)
{
    close();
}

void TF_PesquisaGlobal::B_SairClick2(QObject *)
{
    close();
}
