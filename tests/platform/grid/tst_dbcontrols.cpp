// Data-aware controls: they show the current record, follow scrolling and
// state, put the dataset into edit on typing, write on exit and before post,
// and keep the focus on a value the field refuses.

#include "GridFixture.h"
#include "platform/core/Errors.h"
#include "platform/db/DataEvent.h"
#include "platform/ui/DBCheckBox.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/DBMemo.h"
#include "platform/ui/DBRadioGroup.h"
#include "platform/ui/DBText.h"
#include "platform/ui/DataGridModel.h"
#include "platform/ui/Form.h"
#include "platform/ui/MessageService.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

// An order screen: one control of each kind on the orders, and a plain edit to move the focus to.
class Screen : public Form
{
public:
    // The bindings are made while both datasets are still closed; init() opens them afterwards, so
    // the controls get their first values through the sources' events. The sources are borrowed
    // and must outlive the form.
    Screen(DataSource *orders, DataSource *statuses)
    {
        auto *layout = new QVBoxLayout(this);
        cliente = new DBEdit(this);
        cliente->setDataSource(orders);
        cliente->setDataField("CLIENTE");
        valor = new DBEdit(this);
        valor->setDataSource(orders);
        valor->setDataField("VALOR");
        observacao = new DBMemo(this);
        observacao->setDataSource(orders);
        observacao->setDataField("OBSERVACAO");
        seleciona = new DBCheckBox("Imprime", this);
        seleciona->setDataSource(orders);
        seleciona->setDataField("SELECIONA");
        // The field is a number and these are texts: the box is checked when the field's value,
        // read as text, is the checked one, and a click writes one of the two back.
        seleciona->setValueChecked("1");
        seleciona->setValueUnchecked("0");
        situacao = new DBRadioGroup("Situação", this);
        situacao->setItems({"Aberto", "Cancelado", "Faturado"});
        // Items and values pair up by position: "C" is the second value, so a field holding it
        // gives itemIndex 1 and the caption "Cancelado".
        situacao->setValues({"A", "C", "F"});
        situacao->setDataSource(orders);
        situacao->setDataField("SITUACAO");
        entrega = new DBDateEdit(this);
        entrega->setDataSource(orders);
        entrega->setDataField("DATA_ENTREGA");
        peso = new DBText(this);
        peso->setDataSource(orders);
        peso->setDataField("PESO");
        // Bound to the same field as the radio group, so a change of SITUACAO has to show in both.
        // It reads two datasets: the key comes from the orders, and the text is the DESCRICAO of
        // the list record whose CODIGO equals it.
        combo = new DBLookupComboBox(this);
        combo->setListSource(statuses);
        combo->setKeyField("CODIGO");
        combo->setListField("DESCRICAO");
        combo->setDataSource(orders);
        combo->setDataField("SITUACAO");
        // Not bound to any data: moving the focus here is how the tests leave a control and make
        // it write.
        other = new QLineEdit(this);
        // The casts give the braced list a single element type, without which the loop would not
        // compile. Creation order matters as well as layout order, since Qt's default tab order
        // follows it.
        for (QWidget *w : {static_cast<QWidget *>(cliente), static_cast<QWidget *>(valor),
                           static_cast<QWidget *>(observacao), static_cast<QWidget *>(seleciona),
                           static_cast<QWidget *>(situacao), static_cast<QWidget *>(entrega),
                           static_cast<QWidget *>(peso), static_cast<QWidget *>(combo), static_cast<QWidget *>(other)})
            layout->addWidget(w);
    }

    // Each control is a child of the form, which deletes it; these pointers are only for the tests
    // to reach them.
    DBEdit *cliente;
    DBEdit *valor;
    DBMemo *observacao;
    DBCheckBox *seleciona;
    DBRadioGroup *situacao;
    DBDateEdit *entrega;
    DBText *peso;
    DBLookupComboBox *combo;
    QLineEdit *other;
};

} // namespace

// Each test starts from the same shown screen, both datasets open and on their first record, with
// the focus outside the bound controls. Tests act through keys, mouse or the dataset and then
// compare the control, the field and the dataset's state, since the three can drift apart.
class TestDbControls : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void showTheCurrentRecord_data();
    void showTheCurrentRecord();
    void followStateOpenCloseAndInsert();
    void formatsDeclaredAhead_data();
    void formatsDeclaredAhead();
    void controlsFollowTheFieldsOfEachResult();
    void textKeepsItsHeightWhenItsRecordArrives_data();
    void textKeepsItsHeightWhenItsRecordArrives();
    void typingPutsTheDatasetIntoEdit_data();
    void typingPutsTheDatasetIntoEdit();
    void editWritesOnExitAndBeforePost();
    void wideFiguresKeepEveryDigit();
    void refusedValueKeepsTheFocus_data();
    void refusedValueKeepsTheFocus();
    void dateEditWritesDatesAndNull();
    void lookupComboShowsTheListFieldForTheKey();
    void lookupComboClosesUpAfterTheChoice();
    void checkBoxValues_data();
    void checkBoxValues();
    void radioGroupWritesTheItemValue();
    void radioGroupIsOneTabStop();
    void memoRefusesAPasteLongerThanItsColumn_data();
    void memoRefusesAPasteLongerThanItsColumn();

private:
    // Looks the field up on each call, so no test holds on to a field across a closing and
    // reopening of the dataset.
    Field &field(const char *name) { return m_orders->fieldByName(QString::fromLatin1(name)); }
    // For moves that must succeed. setFocus() sends the focus-out to the old control first, so
    // what that control writes on exit is in the field when this returns. A test that expects the
    // move to be refused calls setFocus() itself.
    void focus(QWidget *w)
    {
        w->setFocus();
        QVERIFY(w->hasFocus());
    }

    std::unique_ptr<GridFixture> m_fx;
    // Collects the messages and beeps the controls raise; a test that expects no refusal ends by
    // checking that its count is 0.
    std::unique_ptr<MessageScript> m_script;
    std::unique_ptr<Query> m_orders;
    std::unique_ptr<Query> m_statuses;
    std::unique_ptr<DataSource> m_ordersSource;
    std::unique_ptr<DataSource> m_statusSource;
    FormPtr<Screen> m_screen;
};

void TestDbControls::init()
{
    m_fx = std::make_unique<GridFixture>();
    QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
    m_script = std::make_unique<MessageScript>();
    m_orders = GridFixture::query(GridFixture::ordersSql());
    // Runs at each opening, not just the first, so the masks are there again after a test closes
    // and reopens the orders.
    m_orders->afterOpen = [](Query &q) {
        q.fieldByName("VALOR").setDisplayFormat("#,##0.00");
        q.fieldByName("PESO").setDisplayFormat("#,##0.000");
    };
    m_statuses = GridFixture::query("SELECT CODIGO, DESCRICAO FROM KOVRA.TST_SITUACAO ORDER BY CODIGO");
    m_ordersSource = std::make_unique<DataSource>(m_orders.get());
    m_statusSource = std::make_unique<DataSource>(m_statuses.get());
    m_screen.reset(new Screen(m_ordersSource.get(), m_statusSource.get()));
    // The list is opened before the orders, so the combo has descriptions to look in when the
    // first order's key arrives.
    m_statuses->open();
    m_orders->open();
    m_screen->show();
    // A widget only has the focus while its window is active, so without this wait the focus
    // checks would depend on the window system's timing.
    QVERIFY(QTest::qWaitForWindowActive(m_screen.get()));
    // A focused number edit shows the plain figure, "15000" and not "15.000,00", so the tests
    // begin with the focus on a control without data.
    focus(m_screen->other);
}

void TestDbControls::cleanup()
{
    // The form goes first, while the sources its controls are bound to still exist; then the
    // sources, then the queries they point to, and the fixture last.
    m_screen.reset();
    m_ordersSource.reset();
    m_statusSource.reset();
    m_orders.reset();
    m_statuses.reset();
    m_script.reset();
    m_fx.reset();
}

void TestDbControls::showTheCurrentRecord_data()
{
    QTest::addColumn<int>("recNo");
    QTest::addColumn<QString>("cliente");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("observacao");
    QTest::addColumn<bool>("seleciona");
    QTest::addColumn<int>("situacao");
    QTest::addColumn<QString>("entrega");
    QTest::addColumn<QString>("peso");
    QTest::addColumn<QString>("combo");
    QTest::newRow("first order") << 1 << "Frigorífico Sul" << "15.000,00" << "Entregar cedo" << true << 0
                                 << "10/03/2024" << "1.250,500" << "Aberto";
    QTest::newRow("cancelled order") << 2 << "Mercado Norte" << "4.200,50" << "" << false << 1 << "11/03/2024"
                                     << "300,250" << "Cancelado";
    // A null reaches each control as its empty state: no text, no date, an unchecked box. SITUACAO
    // is filled in here, so the radio group and the combo still show the first item.
    QTest::newRow("order with nulls") << 3 << "Açougue Central" << "980,00" << "" << false << 0 << "" << ""
                                      << "Aberto";
}

void TestDbControls::showTheCurrentRecord()
{
    QFETCH(int, recNo);
    QFETCH(QString, cliente);
    QFETCH(QString, valor);
    QFETCH(QString, observacao);
    QFETCH(bool, seleciona);
    QFETCH(int, situacao);
    QFETCH(QString, entrega);
    QFETCH(QString, peso);
    QFETCH(QString, combo);
    // Record numbers start at 1, so the three rows of the table cover the first, the middle and
    // the last order.
    m_orders->setRecNo(recNo);
    const Screen &s = *m_screen;
    QCOMPARE(s.cliente->text(), cliente);
    QCOMPARE(s.valor->text(), valor);
    QCOMPARE(s.observacao->toPlainText(), observacao);
    QCOMPARE(s.seleciona->isChecked(), seleciona);
    QCOMPARE(s.situacao->itemIndex(), situacao);
    // An empty date edit gives an invalid date, turned here into the empty string the table uses
    // for a null. The second order's time, 14:30, takes no part in the comparison.
    QCOMPARE(s.entrega->date().isValid() ? s.entrega->date().toString("dd/MM/yyyy") : QString(), entrega);
    QCOMPARE(s.peso->text(), peso);
    QCOMPARE(s.combo->text(), combo);
}

void TestDbControls::followStateOpenCloseAndInsert()
{
    Screen &s = *m_screen;
    // Focused, the edit shows the plain number it will be typed over; unfocused, the display text.
    focus(s.valor);
    QCOMPARE(s.valor->text(), QStringLiteral("15000"));
    focus(s.other);
    QCOMPARE(s.valor->text(), QStringLiteral("15.000,00"));

    // A change of the field from code shows at once.
    m_orders->edit();
    field("CLIENTE").setAsString("Outro Cliente");
    field("SITUACAO").setAsString("F");
    QCOMPARE(s.cliente->text(), QStringLiteral("Outro Cliente"));
    // "F" is the third of the values A, C, F, hence index 2.
    QCOMPARE(s.situacao->itemIndex(), 2);
    QCOMPARE(s.combo->text(), QStringLiteral("Faturado"));
    m_orders->cancel();
    QCOMPARE(s.cliente->text(), QStringLiteral("Frigorífico Sul"));
    QCOMPARE(s.combo->text(), QStringLiteral("Aberto"));

    // With the dataset closed there is no record at all: each control must drop what it showed,
    // and the radio group must have no button chosen, which is -1 and not the first item.
    m_orders->close();
    QCOMPARE(s.cliente->text(), QString());
    QCOMPARE(s.observacao->toPlainText(), QString());
    QVERIFY(!s.seleciona->isChecked());
    QCOMPARE(s.situacao->itemIndex(), -1);
    QVERIFY(s.entrega->isEmpty());
    QCOMPARE(s.peso->text(), QString());
    QCOMPARE(s.combo->text(), QString());

    m_orders->open();
    QCOMPARE(s.cliente->text(), QStringLiteral("Frigorífico Sul"));
    // A new record is open but blank, so the controls must clear just as they do on a closed
    // dataset, this time with fields behind them.
    m_orders->insert();
    QCOMPARE(s.cliente->text(), QString());
    QCOMPARE(s.situacao->itemIndex(), -1);
    QVERIFY(s.entrega->isEmpty());
    // Cancelling the insertion returns to the first order. Its weight comes back with three
    // decimals because the reopening above ran afterOpen again.
    m_orders->cancel();
    QCOMPARE(s.peso->text(), QStringLiteral("1.250,500"));
}

// A mask declared before the first opening: the controls show the opening's
// values in it at once, and a screen that sets the same mask after the opening
// redraws nothing; the texts are those the after-open's masks give, and a mask
// changed later shows as always.
void TestDbControls::formatsDeclaredAhead_data()
{
    QTest::addColumn<QString>("declared");  // VALOR's declared mask; empty: none
    QTest::addColumn<QString>("afterOpen"); // the mask the after-open sets; empty: none
    QTest::addColumn<int>("layoutEvents");  // told at the first opening
    QTest::addColumn<QString>("valor");
    // Undeclared, the mask first arrives in the after-open and changes the field's format, so one
    // layout change is told.
    QTest::newRow("set after the opening only") << "" << "#,##0.00" << 1 << "15.000,00";
    QTest::newRow("declared as the after-open sets it") << "#,##0.00" << "#,##0.00" << 0 << "15.000,00";
    // The after-open's mask wins and differs from the declared one, "#,##0.0", so the screen must
    // be told once that texts have changed.
    QTest::newRow("declared, the after-open sets another") << "#,##0.0" << "#,##0.00" << 1 << "15.000,00";
    // Without an after-open the declared mask is the only one: 15000 with three decimals gives
    // "15.000,000".
    QTest::newRow("declared, nothing set after") << "#,##0.000" << "" << 0 << "15.000,000";
}

void TestDbControls::formatsDeclaredAhead()
{
    QFETCH(QString, declared);
    QFETCH(QString, afterOpen);
    QFETCH(int, layoutEvents);
    QFETCH(QString, valor);
    // The query of init() is already open with masks of its own, so this test needs a fresh one
    // that has never been opened.
    std::unique_ptr<Query> orders = GridFixture::query(GridFixture::ordersSql());
    if (!declared.isEmpty())
        orders->declareDisplayFormat(QStringLiteral("valor"), declared); // case ignored
    if (!afterOpen.isEmpty())
        orders->afterOpen = [afterOpen](Query &q) { q.fieldByName("VALOR").setDisplayFormat(afterOpen); };
    // The query, the source and the screen are locals in this order on purpose: they are destroyed
    // in reverse, the controls before the source and the source before the query.
    DataSource source(orders.get());
    int told = 0;
    // Adds 1 for a layout change and 0 for other events. It listens before the opening, so what
    // the opening itself tells is counted.
    source.addListener([&told](const DataEvent &e) { told += e.kind == DataEvent::Kind::LayoutChanged; });
    QWidget screen;
    auto *text = new DBText(&screen);
    text->setDataSource(&source);
    text->setDataField("VALOR");
    auto *edit = new DBEdit(&screen);
    edit->setDataSource(&source);
    edit->setDataField("VALOR");

    // Both kinds of control must show the same text; the edit never has the focus here, so it
    // shows the formatted text and not the plain number.
    orders->open();
    QCOMPARE(told, layoutEvents);
    QCOMPARE(text->text(), valor);
    QCOMPARE(edit->text(), valor);

    // Changed later, the mask shows at once and stays through a reopening
    // (unless the after-open sets its own again).
    orders->fieldByName("VALOR").setDisplayFormat("0.0");
    QCOMPARE(text->text(), QStringLiteral("15000,0"));
    QCOMPARE(edit->text(), QStringLiteral("15000,0"));
    orders->close();
    orders->open();
    QCOMPARE(text->text(), afterOpen.isEmpty() ? QStringLiteral("15000,0") : valor);

    // Declared on an open dataset, a mask applies at once.
    told = 0;
    orders->declareDisplayFormat(QStringLiteral("VALOR"), QStringLiteral("#,##0"));
    QCOMPARE(told, 1);
    // "#,##0" has no decimals, so 15000 shows as "15.000": the dot is the thousands separator.
    QCOMPARE(text->text(), QStringLiteral("15.000"));
    QCOMPARE(edit->text(), QStringLiteral("15.000"));
}

void TestDbControls::textKeepsItsHeightWhenItsRecordArrives_data()
{
    QTest::addColumn<qreal>("pointsMore");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<int>("margin");
    // The sizes are relative to the form's font, so the rows hold whatever default font the
    // platform has.
    QTest::newRow("the form's font") << 0.0 << false << 0;
    QTest::newRow("six points larger, bold (an order number)") << 6.0 << true << 0;
    QTest::newRow("smaller, with a margin") << -2.0 << false << 2;
}

// A field's text is empty while its dataset is closed; it is as tall then as
// with its value, so a panel laid out before the record arrives keeps its
// height when it does (and the controls below it their places).
void TestDbControls::textKeepsItsHeightWhenItsRecordArrives()
{
    QFETCH(qreal, pointsMore);
    QFETCH(bool, bold);
    QFETCH(int, margin);
    std::unique_ptr<Query> orders = GridFixture::query("SELECT 4711 AS NUMERO FROM DUAL");
    DataSource source(orders.get());
    QWidget screen;
    auto *row = new QHBoxLayout(&screen);
    // Without margins the window's height follows the text's own hint, so a change in that hint
    // would show in height().
    row->setContentsMargins(0, 0, 0, 0);
    auto *text = new DBText(&screen);
    QFont font = text->font();
    // QFont gives a point size of -1 when the font was set in pixels; QFontInfo gives the size
    // really used, so adding to it works in both cases.
    font.setPointSizeF(QFontInfo(font).pointSizeF() + pointsMore);
    font.setBold(bold);
    text->setFont(font);
    text->setMargin(margin);
    text->setDataSource(&source);
    text->setDataField("NUMERO");
    row->addWidget(text);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    QCOMPARE(text->text(), QString());
    const int empty = text->height();
    const QSize emptyHint = text->sizeHint();
    // The minimum must agree with the hint while the text is empty, or a tight layout could
    // squeeze the control and let it grow once a value arrives.
    QCOMPARE(text->minimumSizeHint().height(), emptyHint.height());

    orders->open();
    QCOMPARE(text->text(), QStringLiteral("4711"));
    QCOMPARE(text->sizeHint().height(), emptyHint.height());
    QCOMPARE(text->minimumSizeHint().height(), emptyHint.height());
    // A changed hint makes the layout work again through a posted event. Without delivering it
    // here, height() would still be the old one and the check would pass whatever the hint did.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(text->height(), empty);
    // A line of the font, as QLabel measures a one-line text.
    QLabel line(QStringLiteral("4711"));
    line.setFont(font);
    line.setMargin(margin);
    QCOMPARE(emptyHint.height(), line.sizeHint().height());

    orders->close();
    QCOMPARE(text->text(), QString());
    QCOMPARE(text->sizeHint().height(), emptyHint.height());
}

// A control finds its field in whatever columns the dataset has now, and in
// another dataset given to its source.
void TestDbControls::controlsFollowTheFieldsOfEachResult()
{
    // VALOR is the second column here and the first in the next statement. A control that kept the
    // column's position instead of finding the field by name would then show 4 where 3 is
    // expected.
    std::unique_ptr<Query> first = GridFixture::query("SELECT 1 AS A, 2 AS VALOR FROM DUAL");
    std::unique_ptr<Query> second = GridFixture::query("SELECT 9 AS VALOR FROM DUAL");
    DataSource source(first.get());
    QWidget screen;
    auto *text = new DBText(&screen);
    text->setDataSource(&source);
    text->setDataField("VALOR");
    auto *other = new DBText(&screen);
    other->setDataSource(&source);
    other->setDataField("A");
    first->open();
    QCOMPARE(text->text(), QStringLiteral("2"));
    QCOMPARE(other->text(), QStringLiteral("1"));
    // Closes before it changes the statement, so each result brings its own set of fields to the
    // same dataset, source and controls.
    const auto reopen = [&first](const char *sql) {
        first->close();
        first->sql().setText(QString::fromLatin1(sql));
        first->open();
    };
    reopen("SELECT 3 AS VALOR, 4 AS A FROM DUAL");
    QCOMPARE(text->text(), QStringLiteral("3"));
    QCOMPARE(other->text(), QStringLiteral("4"));
    // The field has gone from the result: the control shows nothing and raises no error, and it
    // must pick the field up again when a later result brings it back.
    reopen("SELECT 5 AS A FROM DUAL");
    QCOMPARE(text->text(), QString());
    QCOMPARE(other->text(), QStringLiteral("5"));
    reopen("SELECT 6 AS VALOR FROM DUAL");
    QCOMPARE(text->text(), QStringLiteral("6"));
    QCOMPARE(other->text(), QString());
    second->open();
    source.setDataSet(second.get());
    QCOMPARE(text->text(), QStringLiteral("9"));
    // The second dataset has no A, so the control goes empty although the first dataset once had
    // one: only the dataset now in the source counts.
    text->setDataField("A");
    QCOMPARE(text->text(), QString());
    // The first query was left open on its last statement, so the value found again is 6.
    source.setDataSet(first.get());
    text->setDataField("VALOR");
    QCOMPARE(text->text(), QStringLiteral("6"));

    // An edit takes each result's column length as its limit.
    auto *edit = new DBEdit(&screen);
    edit->setDataSource(&source);
    edit->setDataField("NOME");
    // The current result has no NOME, so the edit keeps QLineEdit's own default limit.
    QCOMPARE(edit->maxLength(), 32767);
    reopen("SELECT CAST('Boi' AS VARCHAR(5)) AS NOME FROM DUAL");
    QCOMPARE(edit->maxLength(), 5);
    QCOMPARE(edit->text(), QStringLiteral("Boi"));
    reopen("SELECT CAST('Frango' AS VARCHAR(12)) AS NOME FROM DUAL");
    QCOMPARE(edit->maxLength(), 12);
    QCOMPARE(edit->text(), QStringLiteral("Frango"));
    // Once the column is gone the limit must go back to the default; a leftover 12 would cut texts
    // of a later field.
    reopen("SELECT 7 AS VALOR FROM DUAL");
    QCOMPARE(edit->maxLength(), 32767);
    QCOMPARE(edit->text(), QString());
}

void TestDbControls::typingPutsTheDatasetIntoEdit_data()
{
    QTest::addColumn<bool>("memo");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("typed");
    // The same five cases run for the single-line edit and the memo, which must answer typing
    // alike. The expected state travels as an int, so the enum needs no meta-type declaration.
    for (bool memo : {false, true}) {
        const char *kind = memo ? "memo" : "edit";
        QTest::addRow("%s, browsing with auto edit", kind) << memo << "" << int(DatasetState::Edit) << true;
        QTest::addRow("%s, auto edit off", kind) << memo << "no auto edit" << int(DatasetState::Browse) << false;
        QTest::addRow("%s, read-only field", kind) << memo << "read-only field" << int(DatasetState::Browse) << false;
        QTest::addRow("%s, read-only control", kind)
            << memo << "read-only control" << int(DatasetState::Browse) << false;
        QTest::addRow("%s, record being inserted", kind) << memo << "insert" << int(DatasetState::Insert) << true;
    }
}

void TestDbControls::typingPutsTheDatasetIntoEdit()
{
    QFETCH(bool, memo);
    QFETCH(QString, setup);
    QFETCH(int, state);
    QFETCH(bool, typed);
    Screen &s = *m_screen;
    QWidget *control = memo ? static_cast<QWidget *>(s.observacao) : static_cast<QWidget *>(s.cliente);
    const char *name = memo ? "OBSERVACAO" : "CLIENTE";
    // Reads the text of whichever control the row tests, at the moment it is called, so it serves
    // before and after typing.
    auto text = [&] { return memo ? s.observacao->toPlainText() : s.cliente->text(); };
    if (setup == "no auto edit")
        m_ordersSource->setAutoEdit(false);
    else if (setup == "read-only field")
        field(name).setReadOnly(true);
    else if (setup == "read-only control")
        memo ? s.observacao->setReadOnly(true) : s.cliente->setReadOnly(true);
    else if (setup == "insert")
        m_orders->append();
    // Read after the setup, because append() blanks the record: in that row the text before is
    // empty and the typed result is just "X".
    const QString before = text();

    focus(control);
    // The expected text has the X at its end, so the cursor goes to the end of the whole text
    // first; in a memo, End alone would stop at the end of the line.
    QTest::keyClick(control, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(control, "X");

    QCOMPARE(int(m_orders->state()), state);
    QCOMPARE(text(), typed ? before + "X" : before);
    // A key refused because of the dataset or the field is answered with one beep. A control that
    // is read-only itself just ignores the key, so that row is left out of the check.
    if (!typed && setup != "read-only control")
        QCOMPARE(m_script->beeps(), 1);
    // Typing alone writes nothing yet.
    QCOMPARE(field(name).asString(), before);
}

void TestDbControls::editWritesOnExitAndBeforePost()
{
    Screen &s = *m_screen;
    focus(s.cliente);
    // Selecting everything first makes the typed text replace the old one instead of being
    // inserted into it.
    QTest::keyClick(s.cliente, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(s.cliente, "Novo Cliente");
    QCOMPARE(field("CLIENTE").asString(), QStringLiteral("Frigorífico Sul"));
    focus(s.other);
    QCOMPARE(field("CLIENTE").asString(), QStringLiteral("Novo Cliente"));
    // Leaving the control writes the field but does not post: the record stays in edit until
    // someone calls post() or cancel().
    QCOMPARE(m_orders->state(), DatasetState::Edit);

    // Posting while the focus is still in a control writes its text first.
    focus(s.valor);
    QTest::keyClick(s.valor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(s.valor, "1234,5");
    // The focus has not moved, so the field still holds the old figure at this point; the control
    // has to hand over "1234,5" on its way into the post, read with a decimal comma as 1234.5.
    m_orders->post();
    QCOMPARE(m_orders->state(), DatasetState::Browse);
    QCOMPARE(field("VALOR").asFloat(), 1234.5);
    QCOMPARE(field("CLIENTE").asString(), QStringLiteral("Novo Cliente"));
    QVERIFY(s.valor->hasFocus());
    // The edit kept the focus through the post and so the plain form of the number; only leaving
    // it brings the mask back.
    focus(s.other);
    QCOMPARE(s.valor->text(), QStringLiteral("1.234,50"));

    // The memo writes the same way.
    focus(s.observacao);
    QTest::keyClick(s.observacao, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(s.observacao, " e logo");
    focus(s.other);
    QCOMPARE(field("OBSERVACAO").asString(), QStringLiteral("Entregar cedo e logo"));
    QCOMPARE(m_script->count(), 0);
}

// A figure of more digits than a double keeps (20 here) is typed, shown,
// edited again and summed up in a footer with every digit.
void TestDbControls::wideFiguresKeepEveryDigit()
{
    Screen &s = *m_screen;
    // Bound to the same source as the edits, so what is typed into the control can be read back
    // through the grid's cell and its footer. As a local it is destroyed before the source, which
    // cleanup() takes down.
    DataGridModel grid(m_ordersSource.get());
    DataGridModel::Column valor;
    valor.fieldName = QStringLiteral("VALOR");
    valor.displayMask = QStringLiteral(",0.00");
    grid.setDeclaredColumns({valor});

    focus(s.valor);
    QTest::keyClick(s.valor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(s.valor, "123456789012345678,91");
    focus(s.other);
    // fromString() reads the neutral form, with a dot for the decimals, while the control is typed
    // and shown with a comma. A double holds about 15 to 17 significant digits and would lose the
    // cents.
    QCOMPARE(field("VALOR").asDecimal(), *Decimal::fromString(u"123456789012345678.91"));
    QCOMPARE(s.valor->text(), QStringLiteral("123.456.789.012.345.678,91"));
    focus(s.valor);
    // With the focus back, the separators go but the decimal comma and each digit stay; a detour
    // through a double would show here as changed last digits.
    QCOMPARE(s.valor->text(), QStringLiteral("123456789012345678,91"));
    // Typed again with its thousands separators: the same value.
    QTest::keyClick(s.valor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(s.valor, "123.456.789.012.345.678,91");
    // Posted while the edit has the focus, so the text with separators also goes through the write
    // before the post.
    m_orders->post();
    focus(s.other);
    QCOMPARE(field("VALOR").asDecimal(), *Decimal::fromString(u"123456789012345678.91"));
    QCOMPARE(field("VALOR").displayText(), QStringLiteral("123.456.789.012.345.678,91"));

    QCOMPARE(grid.displayText(0, 0), QStringLiteral("123.456.789.012.345.678,91"));
    // 123456789012345678.91 + 4200.50 + 980.00
    QCOMPARE(grid.aggregateText(QStringLiteral("VALOR"), Aggregate::Sum, QStringLiteral(",0.00")),
             QStringLiteral("123.456.789.012.350.859,41"));
    // Without a mask the footer gives the plain figure: the same digits, no thousands separators,
    // and the decimals after a comma.
    QCOMPARE(grid.aggregateText(QStringLiteral("VALOR"), Aggregate::Sum, QString()),
             QStringLiteral("123456789012350859,41"));
    // The sum divided by the three orders is 41152263004116953.13666..., which the mask's three
    // decimals round up to ,137.
    QCOMPARE(grid.aggregateText(QStringLiteral("VALOR"), Aggregate::Average, QStringLiteral("#,##0.000")),
             QStringLiteral("41.152.263.004.116.953,137"));
    QCOMPARE(m_script->count(), 0);
}

void TestDbControls::refusedValueKeepsTheFocus_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::newRow("not a number") << "valor" << "abc" << "Valor inválido em \"VALOR\": informe um número.";
    QTest::newRow("refused by the field's check") << "cliente" << "Bloqueado" << "Cliente bloqueado para pedidos";
    // The digits fill day, month and year in turn, giving 31/02/2024. The entry is complete, so
    // the refusal comes from the calendar and not from a missing part.
    QTest::newRow("not a date") << "entrega" << "31022024" << "A data 31/02/2024 não é válida.";
    // Pasted: no key types it.
    QTest::newRow("a NUL character") << "cliente" << QStringLiteral("Frigo") + QChar(0) + QStringLiteral("rífico")
                                     << "Valor inválido em \"CLIENTE\": apague o caractere nulo (código 0) do texto.";
}

void TestDbControls::refusedValueKeepsTheFocus()
{
    QFETCH(QString, control);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    Screen &s = *m_screen;
    // The check reads the value being written from the field itself and refuses it by throwing. It
    // sits on CLIENTE alone, so the number and date rows are refused without its help.
    field("CLIENTE").onValidate = [](Field &f) {
        if (f.asString() == "Bloqueado")
            throw Error("Cliente bloqueado para pedidos");
    };
    QWidget *w = control == "valor" ? static_cast<QWidget *>(s.valor)
        : control == "cliente"      ? static_cast<QWidget *>(s.cliente)
                                    : static_cast<QWidget *>(s.entrega);
    // The date control is the one whose name differs from its field's; the others match once in
    // capitals. The value is kept to prove later that the refused text never reached the record.
    const QVariant before = m_orders->fieldByName(control == "entrega" ? "DATA_ENTREGA" : control.toUpper()).value();
    focus(w);
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    if (typed.contains(QChar(0))) {
        QGuiApplication::clipboard()->setText(typed);
        QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
    } else {
        QTest::keyClicks(w, typed);
    }

    // Set directly and not through focus(), whose check would fail: the control is expected to
    // take the focus back during this very call.
    s.other->setFocus();
    QVERIFY(w->hasFocus());
    // Exactly one message: taking the focus back must not try the write a second time and complain
    // again.
    QCOMPARE(m_script->count(), 1);
    QCOMPARE(m_script->last().text, message);
    QCOMPARE(m_orders->fieldByName(control == "entrega" ? "DATA_ENTREGA" : control.toUpper()).value(), before);

    // The post is refused the same way, and the record stays in edit.
    QVERIFY_THROWS_EXCEPTION(Error, m_orders->post());
    QCOMPARE(m_orders->state(), DatasetState::Edit);
    QVERIFY(w->hasFocus());
}

void TestDbControls::dateEditWritesDatesAndNull()
{
    Screen &s = *m_screen;
    focus(s.entrega);
    QTest::keyClick(s.entrega, Qt::Key_A, Qt::ControlModifier);
    // Emptying the date is a value of its own: on exit it writes a null instead of being refused
    // as an incomplete date.
    QTest::keyClick(s.entrega, Qt::Key_Delete);
    QVERIFY(s.entrega->isEmpty());
    focus(s.other);
    QVERIFY(field("DATA_ENTREGA").isNull());

    focus(s.entrega);
    // Puts the cursor on the first position of the empty entry, so "15032024" falls into place as
    // 15/03/2024.
    QTest::keyClick(s.entrega, Qt::Key_Home);
    QTest::keyClicks(s.entrega, "15032024");
    focus(s.other);
    // The field was null before, so there was no time of day to keep and the date is written at
    // midnight.
    QCOMPARE(field("DATA_ENTREGA").asDateTime(), QDateTime(QDate(2024, 3, 15), QTime(0, 0)));
    m_orders->post();

    // Typing the date a date-time already holds keeps its time of day.
    m_orders->setRecNo(2);
    focus(s.entrega);
    QTest::keyClick(s.entrega, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(s.entrega, "11032024");
    focus(s.other);
    QCOMPARE(field("DATA_ENTREGA").asDateTime(), QDateTime(QDate(2024, 3, 11), QTime(14, 30)));
    // Up moves a day.
    focus(s.entrega);
    // 11/03 becomes 12/03. As this is no longer the date the field held, the old 14:30 is not
    // carried over and the time becomes midnight.
    QTest::keyClick(s.entrega, Qt::Key_Up);
    focus(s.other);
    QCOMPARE(field("DATA_ENTREGA").asDateTime(), QDateTime(QDate(2024, 3, 12), QTime(0, 0)));
    QCOMPARE(m_script->count(), 0);
}

void TestDbControls::lookupComboShowsTheListFieldForTheKey()
{
    Screen &s = *m_screen;
    m_orders->setRecNo(2);
    QCOMPARE(s.combo->text(), QStringLiteral("Cancelado"));
    QCOMPARE(s.combo->keyValue().toString(), QStringLiteral("C"));

    // Choosing a record writes its key into the field at once.
    QSignalSpy chosen(s.combo, &DBLookupComboBox::keyValueChanged);
    focus(s.combo);
    // The list is ordered by CODIGO, A, C, F, so one step down from "Cancelado" is "Faturado", the
    // third record. The popup is not opened for this.
    QTest::keyClick(s.combo, Qt::Key_Down);
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(m_orders->state(), DatasetState::Edit);
    QCOMPARE(field("SITUACAO").asString(), QStringLiteral("F"));
    QCOMPARE(s.combo->text(), QStringLiteral("Faturado"));
    // The choice moves the list's dataset too, so other fields of the chosen record can be read
    // from it.
    QCOMPARE(m_statuses->recNo(), 3);
    m_orders->cancel();
    QCOMPARE(s.combo->text(), QStringLiteral("Cancelado"));

    // A choice the dataset cannot take shows the field's key again.
    m_ordersSource->setAutoEdit(false);
    // The last cancel() left the dataset in browse, and without auto edit it cannot enter edit, so
    // the step down must be undone in the control as well.
    QTest::keyClick(s.combo, Qt::Key_Down);
    QCOMPARE(field("SITUACAO").asString(), QStringLiteral("C"));
    QCOMPARE(s.combo->text(), QStringLiteral("Cancelado"));

    // Unbound, the key chooses the list's record: the list dataset moves to it.
    DBLookupComboBox unbound;
    unbound.setListSource(m_statusSource.get());
    unbound.setKeyField("CODIGO");
    unbound.setListField("DESCRICAO");
    unbound.setKeyValue("C");
    QCOMPARE(unbound.text(), QStringLiteral("Cancelado"));
    QCOMPARE(m_statuses->fieldByName("DESCRICAO").asString(), QStringLiteral("Cancelado"));
    // No list record has this key: the text goes empty, but the three items stay to choose from.
    unbound.setKeyValue("X");
    QCOMPARE(unbound.text(), QString());
    QCOMPARE(unbound.count(), 3);
}

// The drop-down list closes up after the record chosen in it is written, and
// also when it is left without a choice; the arrow keys on the closed control
// choose a record without a close-up.
void TestDbControls::lookupComboClosesUpAfterTheChoice()
{
    Screen &s = *m_screen;
    m_orders->setRecNo(1);
    QStringList heard;
    // Both handlers add to one list, so the comparison checks the order of the two signals as well
    // as their number.
    connect(s.combo, &DBLookupComboBox::keyValueChanged, this,
            [&](const QVariant &key) { heard << QStringLiteral("chose ") + key.toString(); });
    // Reads the field at the moment of the signal, so the expected "closed up on F" also proves
    // that the choice was written before the list reported closing.
    connect(s.combo, &DBLookupComboBox::closedUp, this,
            [&] { heard << QStringLiteral("closed up on ") + field("SITUACAO").asString(); });
    focus(s.combo);
    QTest::keyClick(s.combo, Qt::Key_Down);
    // Gives a close-up sent late through the event loop time to arrive; without the wait its
    // absence would prove little.
    QTest::qWait(20);
    QCOMPARE(heard, QStringList({"chose C"}));

    heard.clear();
    s.combo->showPopup();
    QAbstractItemView *list = s.combo->view();
    QTRY_VERIFY(list->isVisible());
    // The list opens on the current "C", so one step down reaches "F"; Return then takes it and
    // closes the list.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    QTRY_VERIFY(!list->isVisible());
    QTest::qWait(20);
    QCOMPARE(heard, QStringList({"chose F", "closed up on F"}));

    heard.clear();
    s.combo->showPopup();
    QTRY_VERIFY(list->isVisible());
    // Leaves the list without a choice. No "chose" entry may appear, and the field still holds the
    // F of the step before.
    QTest::keyClick(list, Qt::Key_Escape);
    QTRY_VERIFY(!list->isVisible());
    QTRY_COMPARE(heard, QStringList({"closed up on F"}));
    QTest::qWait(20);
    // Waiting for the first entry would not notice a second one, so the size is checked again a
    // little later.
    QCOMPARE(heard.size(), 1);
    m_orders->cancel();
}

void TestDbControls::checkBoxValues_data()
{
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<QString>("valueChecked");
    QTest::addColumn<QString>("valueUnchecked");
    QTest::addColumn<int>("recNo");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<QString>("afterClick");
    QTest::newRow("number 1 is checked") << "SELECIONA" << "1" << "0" << 1 << false << true << "0";
    QTest::newRow("number 0 is unchecked") << "SELECIONA" << "1" << "0" << 2 << false << false << "1";
    // A null counts as unchecked, so the click goes to the checked value and not to an explicit
    // "0".
    QTest::newRow("null is unchecked") << "SELECIONA" << "1" << "0" << 3 << false << false << "1";
    // The checked value may be a list split by semicolons: a field holding "S" matches the second
    // entry of "s;S", and a click then writes the unchecked "N".
    QTest::newRow("any of the checked texts") << "ATIVO" << "s;S" << "N" << 1 << false << true << "N";
    QTest::newRow("unchecked text") << "ATIVO" << "S" << "N" << 2 << false << false << "S";
    // The click must leave no trace: the field keeps "1", the box is checked again and the dataset
    // stays in browse.
    QTest::newRow("read-only field keeps its value") << "SELECIONA" << "1" << "0" << 1 << true << true << "1";
}

void TestDbControls::checkBoxValues()
{
    QFETCH(QString, fieldName);
    QFETCH(bool, readOnly);
    QFETCH(QString, afterClick);
    QFETCH(QString, valueChecked);
    QFETCH(QString, valueUnchecked);
    QFETCH(int, recNo);
    QFETCH(bool, checked);
    DBCheckBox *box = m_screen->seleciona;
    // The screen's own box is bound anew to the row's field, so this also covers changing a
    // control's field while the dataset is open.
    box->setDataField(fieldName);
    box->setValueChecked(valueChecked);
    box->setValueUnchecked(valueUnchecked);
    m_orders->setRecNo(recNo);
    QCOMPARE(box->isChecked(), checked);

    // Set after the box has shown the record, since a read-only field must still be displayed and
    // refuses only the click.
    m_orders->fieldByName(fieldName).setReadOnly(readOnly);
    QString seenByClick;
    // Screens react to clicked by reading the field, so the field must already hold the new value
    // when the signal comes.
    connect(box, &QCheckBox::clicked, this, [&] { seenByClick = m_orders->fieldByName(fieldName).asString(); });
    // The point lies over the box's indicator, near the left edge. QCheckBox ignores clicks
    // outside its indicator and text, so the middle of a wide control might miss.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    QCOMPARE(m_orders->fieldByName(fieldName).asString(), afterClick);
    QCOMPARE(seenByClick, afterClick);
    // The expected check mark is worked out from what the field now holds, so the box and the
    // field cannot disagree, even after a refused click.
    QCOMPARE(box->isChecked(), box->valueChecked().split(';').contains(afterClick));
    QCOMPARE(m_orders->state(), readOnly ? DatasetState::Browse : DatasetState::Edit);
}

void TestDbControls::radioGroupWritesTheItemValue()
{
    DBRadioGroup *group = m_screen->situacao;
    m_orders->setRecNo(2);
    QCOMPARE(group->itemIndex(), 1);
    QSignalSpy changed(group, &RadioGroup::itemIndexChanged);
    QSignalSpy clicked(group, &RadioGroup::clicked);
    QString seen;
    QString seenByClick;
    // Both signals are heard separately, because a handler on either of them must find the new
    // value already in the field.
    connect(group, &RadioGroup::itemIndexChanged, this, [&] { seen = field("SITUACAO").asString(); });
    connect(group, &RadioGroup::clicked, this, [&] { seenByClick = field("SITUACAO").asString(); });
    QTest::mouseClick(group->button(2), Qt::LeftButton, {}, QPoint(6, group->button(2)->height() / 2));
    QCOMPARE(field("SITUACAO").asString(), QStringLiteral("F"));
    QCOMPARE(seen, QStringLiteral("F"));
    QCOMPARE(seenByClick, QStringLiteral("F"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(m_orders->state(), DatasetState::Edit);
    // The field moving the group is no click.
    m_orders->cancel();
    QCOMPARE(group->itemIndex(), 1);
    QCOMPARE(clicked.count(), 1);

    // The spies start again from zero, so the counts below belong to the refused click alone.
    changed.clear();
    clicked.clear();
    m_ordersSource->setAutoEdit(false);
    // With the dataset in browse and auto edit off, the click on "Aberto" cannot be written. Qt
    // checks the clicked button by itself, so the group has to put the field's button back, and
    // without telling anyone of a change.
    QTest::mouseClick(group->button(0), Qt::LeftButton, {}, QPoint(6, group->button(0)->height() / 2));
    QCOMPARE(group->itemIndex(), 1);
    QVERIFY(group->button(1)->isChecked());
    QVERIFY(!group->button(0)->isChecked());
    QCOMPARE(field("SITUACAO").asString(), QStringLiteral("C"));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(clicked.count(), 0);
}

// A radio group is one tab stop, its chosen button, whichever button the
// record chose and wherever the focus was inside the group before: Tab and
// Backtab enter it there and leave it for the next control.
void TestDbControls::radioGroupIsOneTabStop()
{
    DBRadioGroup *group = m_screen->situacao;
    // Names the button that has the focus and says whether it is the chosen one. It gives an empty
    // string when the focus is on something that is not a button, so a stop on the date edit would
    // show as a gap in the list.
    const auto focusedText = [] {
        auto *b = qobject_cast<QAbstractButton *>(QApplication::focusWidget());
        return b ? b->text() + (b->isChecked() ? QStringLiteral(" (chosen)") : QString()) : QString();
    };
    QStringList seen;
    // The records' own items, then one the field is given while the record is edited.
    const QList<QPair<int, QString>> steps{{2, QString()}, {1, QString()}, {1, QStringLiteral("F")}};
    for (const auto &[recNo, value] : steps) {
        m_orders->setRecNo(recNo);
        if (!value.isEmpty()) {
            m_orders->edit();
            field("SITUACAO").setAsString(value);
        }
        // The check box was created just before the radio group, so one Tab from it must land in
        // the group.
        focus(m_screen->seleciona);
        QTest::keyClick(m_screen->seleciona, Qt::Key_Tab);
        seen << focusedText();
        // A second Tab must leave the group and not go on to its next button. Backtab from there
        // then enters it from the other side.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(group->isAncestorOf(QApplication::focusWidget()) == false);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        seen << focusedText();
    }
    // Two entries for each step, the one reached by Tab and the one reached by Backtab; both must
    // be the chosen button.
    QCOMPARE(seen, QStringList({"Cancelado (chosen)", "Cancelado (chosen)", "Aberto (chosen)", "Aberto (chosen)",
                                "Faturado (chosen)", "Faturado (chosen)"}));
    m_orders->cancel();
}

void TestDbControls::memoRefusesAPasteLongerThanItsColumn_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("pasted"); // characters
    QTest::addColumn<bool>("taken");
    QTest::addColumn<int>("limit"); // as the refusal names it
    // 40 and 41 characters sit on either side of the column's length: the text that fits exactly
    // is taken whole, and one character more refuses all of it instead of cutting it.
    QTest::newRow("up to a varchar(40)") << "CLIENTE" << 40 << true << 40;
    QTest::newRow("past a varchar(40)") << "CLIENTE" << 41 << false << 40;
    // 1 << 20 is 1048576 characters. The column has no length to compare with, so the control's
    // own limit applies and is the number the message names.
    QTest::newRow("a megabyte into a column of no declared length")
        << "OBSERVACAO" << (1 << 20) << false << int(DBMemo::UnknownLengthLimit);
}

// The text is refused before it is laid out and before the record goes into
// edit: a megabyte pasted into a memo used to freeze the screen for minutes.
void TestDbControls::memoRefusesAPasteLongerThanItsColumn()
{
    QFETCH(QString, column);
    QFETCH(int, pasted);
    QFETCH(bool, taken);
    QFETCH(int, limit);
    DBMemo *memo = m_screen->observacao;
    // Uses the same memo for both columns, so its limit has to come from the field it is bound to
    // now.
    memo->setDataField(column);
    focus(memo);
    // The paste replaces the selected text, so only the pasted characters count: 40 fit although
    // the field already holds a client's name.
    memo->selectAll();
    const QString before = memo->toPlainText();
    QGuiApplication::clipboard()->setText(QString(pasted, QLatin1Char('7')));
    // A script of the test's own, made just before the paste, so its count covers this one key
    // stroke.
    MessageScript script;
    QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(memo->toPlainText(), taken ? QString(pasted, QLatin1Char('7')) : before);
    // The refusal has to come before auto edit acts: a paste that is not taken must leave the
    // record in browse.
    QCOMPARE(m_orders->state() == DatasetState::Edit, taken);
    QCOMPARE(script.count(), taken ? 0 : 1);
    if (!taken)
        QCOMPARE(script.last().text,
                 QStringLiteral("O texto colado é longo demais para este campo: cabem no máximo %1 caracteres.").arg(limit));
    if (taken)
        m_orders->cancel();
}

// These tests need a full QApplication for the widgets, the focus and the clipboard, unlike those
// of the model.
QTEST_MAIN(TestDbControls)
#include "tst_dbcontrols.moc"
