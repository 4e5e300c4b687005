/*
 * Lets the user edit selection criteria row by row and turns them into a WHERE clause with bound
 * parameters for the caller's query. Filtro drives the whole run: it notes the query's parameters,
 * shows the dialog, cuts the SQL at its markers, has montaCriterios append the criteria and
 * TestaCriterio try them, and only then changes and opens the caller's query. The criteria live in
 * Q_Criterio, which the bound controls and the row panels share through DS_Criterio. OK becomes
 * true as the very last step, so every earlier exit reports failure.
 */
#include "C_FiltroGlobal2.h"

#include "C_PesquisaGlobalComum.h"
#include "FormToolBar.h"

#include "platform/core/Errors.h"
#include "platform/core/Format.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/FieldDataLink.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/ToolBar.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString Conector = QStringLiteral("CONECTOR");
const QString Campo = QStringLiteral("CAMPO");
const QString Operador = QStringLiteral("OPERADOR");
const QString Valor1 = QStringLiteral("VALOR1");
const QString Valor2 = QStringLiteral("VALOR2");

// Where the five controls of a row stand (x, width), in the order of the criteria columns.
constexpr int ColumnX[5] = {4, 48, 222, 336, 460};
// Each column ends 4 pixels before the next one starts: 48 + 170 = 218, and the third stands at
// 222. The last ends at 460 + 120 = 580, inside the form's 602. Changing a width means moving
// every column after it.
constexpr int ColumnWidth[5] = {40, 170, 110, 120, 120};
constexpr int RowHeight = 29;
constexpr int VisibleRows = 8;
// The controls end at 4 + 21 = 25, which leaves the same 4 pixels free below them in a row of
// RowHeight.
constexpr int ControlTop = 4;
constexpr int ControlHeight = 21;

// A drop-down list bound to a text field of the criteria: choosing an item
// writes it into the field at once; the field's value chooses the item shown
// (none when the field holds no item of the list).
class CriterioComboBox : public QComboBox
{
public:
    CriterioComboBox(DataSource *source, const QString &field, QWidget *parent) : QComboBox(parent)
    {
        setEditable(false);
        m_link.onDataChange = [this] { showField(); };
        m_link.setDataSource(source);
        m_link.setFieldName(field);
        // The activated signal comes only from a choice by the user, so the setCurrentIndex in
        // showField does not write the value back into the field.
        QObject::connect(this, &QComboBox::activated, this, [this](int) { userChose(); });
    }

    void showField()
    {
        const Field *f = m_link.field();
        const QString text = f ? f->asString().trimmed() : QString();
        setCurrentIndex(text.isEmpty() ? -1 : findText(text));
    }

    // The screen's change handler, run after the field took the choice.
    std::function<void()> onChange;

private:
    void userChose()
    {
        // Read before edit(), because a data change reported while the row enters edit mode would
        // run showField and put the old item back.
        const QString chosen = currentText();
        const bool ok = guarded(this, [&] {
            if (!m_link.edit())
                return;
            m_link.field()->setAsString(chosen);
            if (onChange)
                onChange();
        });
        // A failed write or change handler leaves the list showing the user's choice, so the item
        // is taken from the field again.
        if (!ok)
            showField();
    }

    FieldDataLink m_link;
};

// The repeating panels of the criteria: one panel of RowHeight pixels per
// row, the controls of the dialog standing on the current row's panel and
// the other panels showing their row's values.
class CriteriaCtrlGrid : public QScrollArea
{
public:
    CriteriaCtrlGrid(DataSource *source, QWidget *liveRow, QWidget *parent)
        : QScrollArea(parent), m_source(source), m_live(liveRow)
    {
        setObjectName(QStringLiteral("DBCtrlGrid1"));
        // layoutRows sizes m_content itself from the number of rows, so the scroll area must not
        // stretch it.
        setWidgetResizable(false);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_content = new QWidget;
        setWidget(m_content);
        // The live row becomes a sibling of the panels, so it shares their coordinates and can be
        // laid over any of them.
        m_live->setParent(m_content);
        setFixedHeight(VisibleRows * RowHeight + 2 * frameWidth());
        QObject::connect(source, &DataSource::activeChanged, this, [this] { layoutRows(); });
        QObject::connect(source, &DataSource::dataSetChanged, this, [this] { layoutRows(); });
        QObject::connect(source, &DataSource::rowInserted, this, [this] { layoutRows(); });
        QObject::connect(source, &DataSource::rowRemoved, this, [this] { layoutRows(); });
        QObject::connect(source, &DataSource::scrolled, this, [this] { layoutRows(); });
        // A changed value moves no panel, so the texts alone are refreshed here; the signals above
        // can change the number of rows or the current one and need the full layout.
        QObject::connect(source, &DataSource::dataChanged, this, [this] { showValues(); });
        layoutRows();
    }

protected:
    // Handles a click on a row that is not the current one. Panels and labels both carry
    // criteriaRow, so it does not matter which of them is hit. The property counts from 0 and
    // record numbers from 1: a click on the third panel has row 2 and goes to record 3. The move
    // is reported as scrolled, and layoutRows then brings the live controls to that panel.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress) {
            const QVariant row = watched->property("criteriaRow");
            if (row.isValid()) {
                guarded(this, [&] {
                    if (Query *q = m_source->dataSet(); q && q->isActive())
                        q->setRecNo(row.toInt() + 1);
                });
                return true;
            }
        }
        return QScrollArea::eventFilter(watched, event);
    }

    void resizeEvent(QResizeEvent *event) override
    {
        QScrollArea::resizeEvent(event);
        layoutRows();
    }

private:
    Query *dataSet() const
    {
        Query *q = m_source->dataSet();
        return q && q->isActive() ? q : nullptr;
    }

    // The current record as an index counted from 0. The lower limit of 0 covers a record number
    // of 0, which would otherwise give -1 and place the live row above the content.
    int currentRow() const
    {
        const Query *q = dataSet();
        return q ? std::max(q->recNo() - 1, 0) : 0;
    }

    // The labels must be created in the order of the criteria columns, since showValues pairs the
    // children it finds with the columns by position.
    QFrame *makePanel(int row)
    {
        auto *panel = new QFrame(m_content);
        panel->setFrameShape(QFrame::Box);
        panel->setFrameShadow(QFrame::Plain);
        panel->setProperty("criteriaRow", row);
        panel->installEventFilter(this);
        for (int c = 0; c < 5; ++c) {
            auto *label = new QLabel(panel);
            label->setGeometry(ColumnX[c], ControlTop, ColumnWidth[c], ControlHeight);
            label->setFrameShape(QFrame::StyledPanel);
            label->setProperty("criteriaRow", row);
            label->installEventFilter(this);
        }
        return panel;
    }

    // Matches the number of panels to the records and puts the live row over the current one. At
    // least one panel is kept, so the controls have a place to stand even when the list is empty
    // or closed.
    void layoutRows()
    {
        const Query *q = dataSet();
        const int count = std::max(q ? q->recordCount() : 0, 1);
        while (int(m_panels.size()) > count) {
            QFrame *extra = m_panels.back();
            m_panels.pop_back();
            // This can run inside a click on one of the panels, so the panel is hidden at once but
            // destroyed only when control is back in the event loop.
            extra->hide();
            extra->deleteLater();
        }
        while (int(m_panels.size()) < count)
            m_panels.push_back(makePanel(int(m_panels.size())));
        const int width = viewport()->width();
        m_content->resize(width, count * RowHeight);
        for (int r = 0; r < count; ++r) {
            m_panels[size_t(r)]->setGeometry(0, r * RowHeight, width, RowHeight);
            m_panels[size_t(r)]->show();
        }
        const int current = std::min(currentRow(), count - 1);
        m_live->setGeometry(0, current * RowHeight, width, RowHeight);
        m_live->raise();
        m_live->show();
        showValues();
        // Aims at the middle of the row with a margin of a whole row, so the current row comes
        // fully into view. With nine rows and the last one current, the target is 8 * 29 + 14 =
        // 246 in a view 232 high; the area scrolls to its limit of 29 and shows the second to the
        // ninth row.
        ensureVisible(0, current * RowHeight + RowHeight / 2, 0, RowHeight);
    }

    void showValues()
    {
        const Query *q = dataSet();
        const int current = currentRow();
        for (int r = 0; r < int(m_panels.size()); ++r) {
            const QList<QLabel *> labels = m_panels[size_t(r)]->findChildren<QLabel *>(Qt::FindDirectChildrenOnly);
            for (int c = 0; c < labels.size() && c < 5; ++c) {
                QString text;
                // The current row's labels are left empty because the live controls cover them.
                // The limit on r protects valueAt while there is a panel without a record, as with
                // an empty list.
                if (q && r != current && r < q->recordCount())
                    text = q->valueAt(r, c).toString().trimmed();
                labels[c]->setText(text);
            }
        }
    }

    DataSource *m_source;
    QWidget *m_live;
    QWidget *m_content;
    std::vector<QFrame *> m_panels;
};

// The criteria columns are CHAR, which may pad a value with blanks; without the trim, a comparison
// with a word such as "IGUAL" could fail.
QString trimmedText(const Query &q, const QString &field)
{
    return q.fieldByName(field).asString().trimmed();
}

// "'abc'" without its enclosing quotes.
QString withoutQuotes(const QString &text)
{
    // The length is tested because a single quote character both starts and ends with a quote; it
    // is returned as it stands.
    if (text.size() >= 2 && text.startsWith(QLatin1Char('\'')) && text.endsWith(QLatin1Char('\'')))
        return text.mid(1, text.size() - 2);
    return text;
}

} // namespace

// Sets up an in-memory table on top of a query. The SELECT returns no row and only gives the five
// text columns; rows are added in the update cache, and the update statements are bare SQL
// comments, so there is nothing for them to change in the database. The order of the columns is
// fixed, because showValues reads them by position.
void prepareCriteriaTable(Query &query, UpdateSql &update)
{
    query.setDatabaseName(QStringLiteral("Data_Base"));
    query.sql().setLines({QStringLiteral("SELECT CAST(NULL AS CHAR(2)) CONECTOR,"),
                          QStringLiteral("       CAST(NULL AS CHAR(30)) CAMPO,"),
                          QStringLiteral("       CAST(NULL AS CHAR(15)) OPERADOR,"),
                          QStringLiteral("       CAST(NULL AS CHAR(40)) VALOR1,"),
                          QStringLiteral("       CAST(NULL AS CHAR(40)) VALOR2"),
                          QStringLiteral("  FROM DUAL"), QStringLiteral(" WHERE 1 = 0")});
    update.modifySql().setLines({QStringLiteral("/* inserido para permitir alterar */")});
    update.insertSql().setLines({QStringLiteral("/* inserido para permitir inserir */")});
    update.deleteSql().setLines({QStringLiteral("/* inserido para permitir excluir */")});
    query.setCachedUpdates(true);
    query.setUpdateObject(&update);
}

// The words are stored in the criteria and compared literally in montaCriterios, DBEdit1Click,
// DBEdit2Click and DBComboBox2Change. A new one needs its own branch in montaCriterios and must
// fit the 15 characters of the OPERADOR column.
QStringList TF_FiltroGlobal2::operadores()
{
    return {QStringLiteral("CONTENDO"),   QStringLiteral("DENTRO"),     QStringLiteral("DIFERENTE"),
            QStringLiteral("ENTRE"),      QStringLiteral("FINALIZADO"), QStringLiteral("IGUAL"),
            QStringLiteral("INICIADO"),   QStringLiteral("MAIOR"),      QStringLiteral("MAIOR IGUAL"),
            QStringLiteral("MENOR"),      QStringLiteral("MENOR IGUAL"), QStringLiteral("NULO")};
}

TF_FiltroGlobal2::TF_FiltroGlobal2(QObject *owner) : Form(owner)
{
    setObjectName(QStringLiteral("F_FiltroGlobal2"));
    setWindowTitle(QStringLiteral("Filtro"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(602, 309);
    setDesignFont(this);

    Q_Criterio = new Query(QStringLiteral("Data_Base"), this);
    Q_Criterio->setObjectName(QStringLiteral("Q_Criterio"));
    Upd_Criterio = new UpdateSql(this);
    Upd_Criterio->setObjectName(QStringLiteral("Upd_Criterio"));
    prepareCriteriaTable(*Q_Criterio, *Upd_Criterio);
    // Set before anything can insert a row, so each new row starts with its defaults.
    Q_Criterio->afterInsert = [this](Query &q) { Q_CriterioAfterInsert(q); };
    DS_Criterio = new DataSource(Q_Criterio, this);
    DS_Criterio->setObjectName(QStringLiteral("DS_Criterio"));
    QryTeste = new Query(QStringLiteral("Data_Base"), this);
    QryTeste->setObjectName(QStringLiteral("QryTeste"));

    QVBoxLayout *layout = createStackLayout(this);
    const FormToolBar bar = FormToolBar::create(this, 37, 25, 67);
    Panel_ToolBar = bar.Panel_ToolBar;
    ToolBar1 = bar.ToolBar1;
    layout->addWidget(Panel_ToolBar);
    B_OK = new SpeedButton(QStringLiteral("B_OK"), QStringLiteral("&OK"), QString(), this);
    ToolBar1->addControl(B_OK);
    B_Cancela = new SpeedButton(QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"), QString(), this);
    ToolBar1->addControl(B_Cancela);

    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedHeight(40);
    Label1 = new QLabel(QStringLiteral("Critério de Seleção"), Panel2);
    Label1->setGeometry(ColumnX[0], 2, 200, 16);
    Label2 = new QLabel(QStringLiteral("Campo"), Panel2);
    Label2->setGeometry(ColumnX[1], 22, ColumnWidth[1], 16);
    Label3 = new QLabel(QStringLiteral("Operador"), Panel2);
    Label3->setGeometry(ColumnX[2], 22, ColumnWidth[2], 16);
    Label4 = new QLabel(QStringLiteral("Valor"), Panel2);
    Label4->setGeometry(ColumnX[3], 22, ColumnWidth[3], 16);
    DBNavigator1 = new QWidget(Panel2);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setGeometry(520, 2, 60, 24);
    nbInsert = new QToolButton(DBNavigator1);
    nbInsert->setObjectName(QStringLiteral("nbInsert"));
    nbInsert->setText(QStringLiteral("+"));
    nbInsert->setToolTip(QStringLiteral("Inserir"));
    nbInsert->setAutoRaise(true);
    nbInsert->setFocusPolicy(Qt::NoFocus);
    nbInsert->setGeometry(0, 0, 28, 24);
    nbDelete = new QToolButton(DBNavigator1);
    nbDelete->setObjectName(QStringLiteral("nbDelete"));
    nbDelete->setText(QStringLiteral("-"));
    nbDelete->setToolTip(QStringLiteral("Excluir"));
    nbDelete->setAutoRaise(true);
    nbDelete->setFocusPolicy(Qt::NoFocus);
    nbDelete->setGeometry(30, 0, 28, 24);
    layout->addWidget(Panel2);

    // Created without a parent; the CriteriaCtrlGrid built below takes it over and moves it from
    // row to row.
    auto *liveRow = new QFrame;
    liveRow->setFrameShape(QFrame::Box);
    auto *connector = new CriterioComboBox(DS_Criterio, Conector, liveRow);
    connector->addItems({QStringLiteral("E"), QStringLiteral("OU")});
    DBComboBox3 = connector;
    auto *field = new CriterioComboBox(DS_Criterio, Campo, liveRow);
    DBComboBox1 = field;
    auto *op = new CriterioComboBox(DS_Criterio, Operador, liveRow);
    op->addItems(operadores());
    // DBComboBox2 is read when the handler runs, not here, so it does not matter that the field is
    // assigned on the next line.
    op->onChange = [this] { DBComboBox2Change(DBComboBox2); };
    DBComboBox2 = op;
    DBEdit1 = new DBEdit(liveRow);
    DBEdit1->setDataSource(DS_Criterio);
    DBEdit1->setDataField(Valor1);
    // Matches the CHAR(40) of VALOR1 and VALOR2 in prepareCriteriaTable; the two must change
    // together.
    DBEdit1->setMaxLength(40);
    DBEdit2 = new DBEdit(liveRow);
    DBEdit2->setDataSource(DS_Criterio);
    DBEdit2->setDataField(Valor2);
    DBEdit2->setMaxLength(40);
    const QList<QWidget *> controls{DBComboBox3, DBComboBox1, DBComboBox2, DBEdit1, DBEdit2};
    const QStringList names{QStringLiteral("DBComboBox3"), QStringLiteral("DBComboBox1"),
                            QStringLiteral("DBComboBox2"), QStringLiteral("DBEdit1"), QStringLiteral("DBEdit2")};
    // Both lists follow the order of the criteria columns, as ColumnX and ColumnWidth do, so one
    // index serves all four.
    for (int c = 0; c < 5; ++c) {
        controls[c]->setObjectName(names[c]);
        controls[c]->setGeometry(ColumnX[c], ControlTop, ColumnWidth[c], ControlHeight);
    }
    for (QWidget *w : {static_cast<QWidget *>(DBEdit1), static_cast<QWidget *>(DBEdit2)})
        w->installEventFilter(this);
    setTabOrder(DBComboBox3, DBComboBox1);
    setTabOrder(DBComboBox1, DBComboBox2);
    setTabOrder(DBComboBox2, DBEdit1);
    setTabOrder(DBEdit1, DBEdit2);
    DBCtrlGrid1 = new CriteriaCtrlGrid(DS_Criterio, liveRow, this);
    layout->addWidget(DBCtrlGrid1);
    layout->addStretch(1);

    connectGuarded(B_OK, &QAbstractButton::clicked, this, [this] { B_OK1Click(B_OK); });
    connectGuarded(B_Cancela, &QAbstractButton::clicked, this, [this] { B_Cancela1Click(B_Cancela); });
    connectGuarded(nbInsert, &QAbstractButton::clicked, this, [this] {
        if (!Q_Criterio->isActive())
            Q_Criterio->open();
        Q_Criterio->insert();
    });
    connectGuarded(nbDelete, &QAbstractButton::clicked, this, [this] {
        if (Q_Criterio->isActive() && !Q_Criterio->isEmpty())
            Q_Criterio->deleteRecord();
    });
}

TF_FiltroGlobal2::~TF_FiltroGlobal2() = default;

// Sets the read-only state of an edit before the edit itself sees the event, as a filter runs
// first. The event is passed on afterwards, so the click still places the cursor or the focus.
bool TF_FiltroGlobal2::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == DBEdit1 && type == QEvent::MouseButtonPress)
        guarded(DBEdit1, [&] { DBEdit1Click(DBEdit1); });
    else if (watched == DBEdit2
             && (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick || type == QEvent::FocusIn))
        guarded(DBEdit2, [&] { DBEdit2Click(DBEdit2); });
    return Form::eventFilter(watched, event);
}

QString TF_FiltroGlobal2::campoAtual() const
{
    return Q_Criterio->isActive() ? trimmedText(*Q_Criterio, Campo) : QString();
}

QString TF_FiltroGlobal2::operadorAtual() const
{
    return Q_Criterio->isActive() ? trimmedText(*Q_Criterio, Operador) : QString();
}

void TF_FiltroGlobal2::B_OK1Click(QObject *)
{
    setModalResult(ModalResult::Ok);
}

void TF_FiltroGlobal2::B_Cancela1Click(QObject *)
{
    setModalResult(ModalResult::Cancel);
}

// Gives a new row the connector E and the operator IGUAL. The field name is filled in only when it
// is still null; CampoDefault is the first field of the query being filtered and stays empty when
// that query has no fields.
void TF_FiltroGlobal2::Q_CriterioAfterInsert(Query &DataSet)
{
    DataSet.fieldByName(Conector).setAsString(QStringLiteral("E"));
    DataSet.fieldByName(Operador).setAsString(QStringLiteral("IGUAL"));
    if (DataSet.fieldByName(Campo).isNull() && !CampoDefault.isEmpty())
        DataSet.fieldByName(Campo).setAsString(CampoDefault);
}

void TF_FiltroGlobal2::DBEdit1Click(QObject *)
{
    const bool nulo = operadorAtual() == QLatin1String("NULO");
    DBEdit1->setReadOnly(nulo);
    DBEdit1->setCursor(nulo ? Qt::ForbiddenCursor : Qt::IBeamCursor);
}

// The second value has a meaning only for ENTRE, as its upper bound, so the edit is read-only for
// any other operator.
void TF_FiltroGlobal2::DBEdit2Click(QObject *)
{
    const bool entre = operadorAtual() == QLatin1String("ENTRE");
    DBEdit2->setReadOnly(!entre);
    DBEdit2->setCursor(entre ? Qt::IBeamCursor : Qt::ForbiddenCursor);
}

// Clears the values the new operator does not use, so none stays behind in an edit that has become
// read-only. It relies on the combo box having already written the choice to the field, because
// operadorAtual reads it from there.
void TF_FiltroGlobal2::DBComboBox2Change(QObject *)
{
    const QString op = operadorAtual();
    if (op == QLatin1String("NULO")) {
        Q_Criterio->fieldByName(Valor1).clear();
        Q_Criterio->fieldByName(Valor2).clear();
    } else if (op != QLatin1String("ENTRE")) {
        Q_Criterio->fieldByName(Valor2).clear();
    }
}

// Appends the WHERE marker, the word WHERE and one line per criteria row to lines, and collects
// the parameters those lines name in values. With no rows both stay unchanged. On a refused date
// it returns false with lines half built, so the caller must then discard them.
bool TF_FiltroGlobal2::montaCriterios(const Query &MTable, QStringList &lines, std::vector<ParameterValue> &values)
{
    int row = 0;
    bool dateRefused = false;
    // The typed text as the named field compares it: a date for a date field
    // (false when it is none), the text itself for any other.
    auto bind = [&](const Field *field, const QString &text) {
        ParameterValue v;
        // The second number runs on across the rows, which keeps the names unique. ENTRE in row 1
        // gives KOVRA_FILTRO_1_1 and KOVRA_FILTRO_1_2, and the first value of row 2 is
        // KOVRA_FILTRO_2_3.
        v.name = QStringLiteral("KOVRA_FILTRO_%1_%2").arg(row).arg(values.size() + 1);
        const FieldType type = field ? field->dataType() : FieldType::String;
        if (type == FieldType::Date || type == FieldType::DateTime) {
            // A date alone: a time after it makes it no date of the form.
            const QDateTime date = text.contains(QLatin1Char(':')) ? QDateTime() : textToDateTime(text);
            if (!date.isValid()) {
                // The empty marker returned here never reaches the database: the test of
                // dateRefused below ends the method before the row's line is added.
                dateRefused = true;
                return QString();
            }
            v.type = FieldType::DateTime;
            v.value = QDateTime(date.date(), QTime(0, 0));
        } else {
            v.type = FieldType::String;
            v.value = text;
        }
        values.push_back(v);
        return QLatin1Char(':') + v.name;
    };

    // A row still being typed counts as written.
    Q_Criterio->checkBrowseMode();
    for (Q_Criterio->first(); !Q_Criterio->eof(); Q_Criterio->next()) {
        ++row;
        if (row == 1)
            lines << WhereMarker << QStringLiteral("WHERE ");
        const QString campo = trimmedText(*Q_Criterio, Campo);
        const QString op = trimmedText(*Q_Criterio, Operador);
        const QString valor1 = trimmedText(*Q_Criterio, Valor1);
        const QString valor2 = trimmedText(*Q_Criterio, Valor2);
        const Field *field = MTable.findField(campo);

        QString comparison;
        if (op == QLatin1String("IGUAL"))
            comparison = QStringLiteral("= ") + bind(field, valor1);
        else if (op == QLatin1String("DIFERENTE"))
            comparison = QStringLiteral("<> ") + bind(field, valor1);
        else if (op == QLatin1String("MAIOR"))
            comparison = QStringLiteral("> ") + bind(field, valor1);
        else if (op == QLatin1String("MAIOR IGUAL"))
            comparison = QStringLiteral(">= ") + bind(field, valor1);
        else if (op == QLatin1String("MENOR"))
            comparison = QStringLiteral("< ") + bind(field, valor1);
        else if (op == QLatin1String("MENOR IGUAL"))
            comparison = QStringLiteral("<= ") + bind(field, valor1);
        else if (op == QLatin1String("CONTENDO"))
            comparison = QStringLiteral("LIKE ") + bind(field, QLatin1Char('%') + valor1 + QLatin1Char('%'));
        else if (op == QLatin1String("INICIADO"))
            comparison = QStringLiteral("LIKE ") + bind(field, valor1 + QLatin1Char('%'));
        else if (op == QLatin1String("FINALIZADO"))
            comparison = QStringLiteral("LIKE ") + bind(field, QLatin1Char('%') + valor1);
        else if (op == QLatin1String("ENTRE")) {
            // Bound in a statement of its own, because the operands of + have no fixed order of
            // evaluation and the lower bound is to be numbered and stored first.
            const QString low = bind(field, valor1);
            comparison = QStringLiteral("BETWEEN ") + low + QStringLiteral(" AND ") + bind(field, valor2);
        } else if (op == QLatin1String("DENTRO")) {
            // Each element gets its own parameter: 'A', 'B' in row 1 becomes IN (
            // :KOVRA_FILTRO_1_1 , :KOVRA_FILTRO_1_2 ). The quotes are removed because the value is
            // bound and not written into the SQL. An empty text still splits into one empty
            // element, so the brackets are not left empty.
            QStringList markers;
            for (const QString &element : valor1.split(QLatin1Char(',')))
                markers << bind(field, withoutQuotes(element.trimmed()));
            comparison = QStringLiteral("IN ( ") + markers.join(QStringLiteral(" , ")) + QStringLiteral(" )");
        } else if (op == QLatin1String("NULO")) {
            comparison = QStringLiteral("IS NULL");
        }
        if (dateRefused) {
            showMessage(QStringLiteral("Data Inválida!\n\rFormato válido : DD/MM/AAAA"), QString(), MessageIcon::Error);
            return false;
        }
        QString connector;
        // The connector of the first row is ignored, since it follows the word WHERE. Any value
        // other than OU, an empty one included, counts as AND. No brackets are added, so SQL
        // precedence applies: A, OU B, E C reads as A OR (B AND C).
        if (row > 1)
            connector = trimmedText(*Q_Criterio, Conector) == QLatin1String("OU") ? QStringLiteral("OR ")
                                                                                 : QStringLiteral("AND ");
        lines << connector + quotedColumn(campo) + QLatin1Char(' ') + comparison;
    }
    return true;
}

// Tries the new text on QryTeste, so the caller's query stays as it is if the database refuses it.
// The added condition continues the WHERE clause when there are criteria and otherwise starts one.
bool TF_FiltroGlobal2::TestaCriterio(const QStringList &lines, bool withCriteria,
                                     const std::vector<ParameterValue> &values)
{
    QStringList trial = lines;
    trial << (withCriteria ? QStringLiteral("AND 1 = 0") : QStringLiteral("WHERE 1 = 0"));
    QryTeste->close();
    QryTeste->sql().setLines(trial);
    using Values = const std::vector<ParameterValue> *;
    // The caller's own parameters come first, then those of the criteria. A name that the trial
    // text does not contain is skipped, as it may have stood in a part that was cut away.
    for (Values list : std::initializer_list<Values>{&ParametersValues, &values}) {
        for (const ParameterValue &v : *list) {
            if (Param *p = QryTeste->params().findParam(v.name)) {
                p->setDataType(v.type);
                p->setValue(v.value);
            }
        }
    }
    try {
        QryTeste->open();
    } catch (const std::exception &) {
        // Whatever the database refuses makes the criteria invalid.
    }
    // The state of the query is the result: an open that threw leaves it inactive. It is read
    // before the close below, which would lose it.
    const bool valid = QryTeste->isActive();
    QryTeste->close();
    return valid;
}

// MTable needs its fields available, as they fill the list of columns and decide how values are
// bound. Cancel, a refused date and a failed trial all return before its SQL is touched.
void TF_FiltroGlobal2::Filtro(Query &MTable)
{
    QStringList fields;
    for (int i = 0; i < MTable.fieldCount(); ++i)
        fields << MTable.field(i).name();
    DBComboBox1->clear();
    DBComboBox1->addItems(fields);
    CampoDefault = fields.value(0);
    // Refilling the list selects its first item, which need not be the field of the current row,
    // so the item is chosen again from the data.
    static_cast<CriterioComboBox *>(DBComboBox1)->showField();

    // Noted before the SQL changes, so the same values can be given to the trial query and to the
    // new text of MTable.
    ParametersValues.clear();
    for (int i = 0; i < MTable.params().count(); ++i) {
        const Param &p = MTable.params().at(i);
        ParametersValues.push_back({p.name(), p.dataType(), p.value()});
    }
    // Empties the noted parameters on every way out, an exception included.
    struct Release
    {
        std::vector<ParameterValue> &values;
        ~Release() { values.clear(); }
    } release{ParametersValues};

    QStringList lines = MTable.sql().lines();
    QStringList orderByTail;

    // A criteria query that is already open keeps its rows, so the user goes on from the criteria
    // it holds.
    if (!Q_Criterio->isActive())
        Q_Criterio->open();
    Q_Criterio->first();
    OK = false;
    if (showModal() != ModalResult::Ok)
        return;

    const int where = lastLineWith(lines, WhereMarker);
    const int orderBy = lastLineWith(lines, OrderByMarker);
    if (orderBy >= 0) {
        orderByTail = lines.mid(orderBy);
        lines.erase(lines.begin() + orderBy, lines.end());
    }
    // The upper limit matters when the WHERE marker stood after the ORDER BY marker: it has then
    // gone with the tail, and its index points past the end.
    if (where >= 0 && where < lines.size())
        lines.erase(lines.begin() + where, lines.end());

    std::vector<ParameterValue> values;
    const qsizetype baseLines = lines.size();
    if (!montaCriterios(MTable, lines, values))
        return;
    // montaCriterios adds lines only when there is at least one row, so growth of the list tells
    // whether a WHERE clause was written.
    const bool withCriteria = lines.size() > baseLines;

    if (!TestaCriterio(lines, withCriteria, values)) {
        showMessage(QStringLiteral("Erro no Critério de Seleção!"), QString(), MessageIcon::Error);
        return;
    }

    // The sort goes back behind the new criteria. Without criteria the WHERE marker is gone from
    // the text; a later run then finds none and appends its clause at the end of what precedes
    // ORDER BY.
    MTable.sql().setLines(lines + orderByTail);
    using Values = const std::vector<ParameterValue> *;
    for (Values list : std::initializer_list<Values>{&ParametersValues, &values}) {
        for (const ParameterValue &v : *list) {
            if (Param *p = MTable.params().findParam(v.name)) {
                p->setDataType(v.type);
                p->setValue(v.value);
            }
        }
    }
    MTable.open();
    // Reached only when open did not throw, so a true OK means that the list is open with the new
    // criteria.
    OK = true;
}
