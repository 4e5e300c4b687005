/*
 * Runs a modal lookup over a query the caller has prepared. Open shows the dialog and FormShow
 * runs the first search; a later search changes the pattern parameter, a title click rewrites the
 * SQL ordering, and both reopen the same Query. On OK the current row is copied into m_results,
 * from which GetResults serves single columns. The SQL, ResultField and WordSearch must be set
 * before Open.
 */
#include "C_PesquisaGlobal.h"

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
#include <QRadioButton>
#include <QTableView>

TF_PesquisaGlobal *F_PesquisaGlobal = nullptr;

namespace {

const QString WordSearchParam = QStringLiteral("WordSearch");

} // namespace

TF_PesquisaGlobal::TF_PesquisaGlobal(QObject *owner)
    : LookupDialog(owner, QStringLiteral("F_PesquisaGlobal"), 640, 420)
{
    B_Pesquisa = new SpeedButton(QStringLiteral("B_Pesquisa"), QStringLiteral("&Pesquisar"), QString(), this);
    ToolBar1->addControl(B_Pesquisa);

    QHBoxLayout *searchLayout = createSearchPanel(1);
    RadioConteudo = new QRadioButton(QStringLiteral("Conteúdo"), Panel1);
    RadioConteudo->setObjectName(QStringLiteral("RadioConteudo"));
    RadioConteudo->setChecked(true);
    RadioIniciado = new QRadioButton(QStringLiteral("Iniciado por"), Panel1);
    RadioIniciado->setObjectName(QStringLiteral("RadioIniciado"));
    RadioFinalizado = new QRadioButton(QStringLiteral("Finalizado por"), Panel1);
    RadioFinalizado->setObjectName(QStringLiteral("RadioFinalizado"));
    searchLayout->addWidget(RadioConteudo);
    searchLayout->addWidget(RadioIniciado);
    searchLayout->addWidget(RadioFinalizado);

    DBGrid1 = createGrid(QStringLiteral("DBGrid1"));
    createMenus(B_Pesquisa, QStringLiteral("&Pesquisar"), QStringLiteral("Pesquisar"), Word_Search);

    connectGuarded(B_Pesquisa, &QAbstractButton::clicked, this, [this] { B_PesquisaClick(B_Pesquisa); });
    connectGuarded(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { B_OK->click(); });
    connectGuarded(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
                   [this](int section) { DBGrid1TitleClick(section); });
}

QVariant TF_PesquisaGlobal::Open()
{
    // Emptied first, so that after a cancelled or empty run GetResults gives null instead of a
    // value from an earlier row.
    m_results.clear();
    if (showModal() != ModalResult::Ok || !Query->isActive() || Query->isEmpty())
        return QVariant();
    // The whole row is copied, not just ResultField, so GetResults can serve the other columns
    // after Open has returned.
    for (int i = 0; i < Query->fieldCount(); ++i)
        m_results << Query->field(i).value();
    return GetResults(ResultField);
}

QVariant TF_PesquisaGlobal::GetResults(int index) const
{
    // With 3 values stored, 1 to 3 are valid and 0 or 4 gives null.
    if (index < 1 || index > int(m_results.size()))
        return QVariant();
    return m_results.at(index - 1);
}

void TF_PesquisaGlobal::applyWord()
{
    // Typing " ab " gives "AB%", "%AB" or "%AB%", depending on the radio button; an empty word
    // leaves just "%" or "%%".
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
    // Needed even without the word panel: this is what opens the query, as Open itself does not.
    applyWord();
}

// Example: "select a from t where x = 1 order by a" sorted by b keeps the part before "where",
// adds the condition "x = 1" again and ends with an ascending order by b.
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
        // An "order by" that is absent (-1) or stands before the "where" does not end the
        // condition, which then runs to the end of the text. The 5 skips the word "where" itself.
        const qsizetype conditionEnd = orderBy > where ? orderBy : sql.size();
        text += QStringLiteral(" where ") + sql.mid(where + 5, conditionEnd - where - 5).trimmed();
    }
    const QString quoted = quotedColumn(column);
    // The comment behind ASC marks the present state. Text that holds it for this column turns to
    // DESC; a DESC ordering or one by another column gives ASC, so repeated clicks alternate.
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
    // Kept so that an ordering the database refuses can be undone: the catch puts these lines back
    // and reopens the former rows.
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

void TF_PesquisaGlobal::Localizar1Click(QObject *)
{
    B_Pesquisa->click();
    DBGrid1->setFocus(Qt::OtherFocusReason);
}
