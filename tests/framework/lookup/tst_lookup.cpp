// The lookup dialogs over the stand-in database: the word search (bound
// values only), the operators and case modes, the one-row choice, the title
// sort, the keys; and the three variants.

#include "tests/platform/db/DbFixture.h"
#include "tests/support/ModalSteps.h"

#include "framework/C_PesquisaGlobal.h"
#include "framework/C_PesquisaGlobal2.h"
#include "framework/C_PesquisaGlobal5.h"
#include "framework/C_PesquisaGlobal5Report.h"

#include "platform/core/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/DatasetModel.h"
#include "platform/db/Query.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SpeedButton.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QStyleOptionComboBox>
#include <QTest>

namespace {

// Opens each of the four lookup dialogs modally on a small client table and plays the user through
// scripted steps. Open blocks until the dialog ends, so whenVisible must register the steps first;
// they run once the dialog shows, and have to end it by a choice, Cancel or closing. The steps
// copy what they see into locals of the test, which are compared after Open has returned, together
// with its result. The dialogs are reached through global pointers that init fills and cleanup
// frees, so every test starts with fresh dialogs and fresh tables.
const QString Clientes = QStringLiteral("SELECT CODIGO \"Código\", NOME \"Nome\", ATIVO \"Ativo\" FROM KOVRA.TST_CLIENTE");

// Travels as an int through the data rows of wordSearch, since the "mode" column is declared as
// int.
enum Case { Maiusculas, Minusculas, Identico };

// Any mode other than Maiusculas and Minusculas checks the exact button.
void setCase(QRadioButton *upper, QRadioButton *lower, QRadioButton *exact, int mode)
{
    (mode == Maiusculas ? upper : mode == Minusculas ? lower : exact)->setChecked(true);
}

int countWhereLines(const QStringList &lines)
{
    int n = 0;
    for (const QString &line : lines)
        if (line.startsWith(QLatin1String("WHERE ")))
            ++n;
    return n;
}

} // namespace

// The test slots share no state beyond the fixture and the four global dialog pointers. Slots
// ending in _data fill the table for the slot of the same name, which then runs once per row, with
// init and cleanup around each run.
class TestLookup : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void wordSearch_data();
    void wordSearch();
    void typedWordsNeverBecomeSql();
    void endingOtherThanByOkReturnsNull_data();
    void endingOtherThanByOkReturnsNull();
    void defaultOperatorCountsFromOne_data();
    void defaultOperatorCountsFromOne();
    void singleStyleHidesTheSearch();
    void columnsShowWholeNamesAndTitles();
    void rowidIsHiddenButCounted();
    void searchingTwiceReplacesTheCondition();
    void titleClickSortsAscending();
    void orderFieldOrdersTheRows();
    void keys();

    void enterWithAnEmptySearchBox_data();
    void enterWithAnEmptySearchBox();
    void variant2KeepsTheDialogOpenOnOneRow();
    void oldestVariantSearchesItsOwnParameter();
    void oldestVariantSortToggles_data();
    void oldestVariantSortToggles();
    void multiSelection();
    void activeFilter_data();
    void activeFilter();
    void multiSelectionRefusesWithoutASituation();
    void multiSelectionSwallowsErrors();

private:
    // Has to outlive the dialogs, whose queries work on its database.
    std::unique_ptr<DbFixture> m_fx;
};

void TestLookup::init()
{
    m_fx = std::make_unique<DbFixture>();
    QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
    // admin returns the error text, so an empty string means success. The expected counts of the
    // tests rest on these seven rows: 1 and 2 start with the same word in different case, 5 and 6
    // are inactive, 6 and 7 differ in the accent of "São", and 3 and 5 contain a quote, doubled
    // here as SQL requires.
    QCOMPARE(m_fx->admin(QStringLiteral(
                 "CREATE TABLE kovra.tst_cliente (codigo numeric(10) PRIMARY KEY, nome varchar(60), ativo numeric(1));"
                 "INSERT INTO kovra.tst_cliente VALUES"
                 "  (1, 'Açougue Bom Corte', 1), (2, 'AÇOUGUE BOM PREÇO', 1), (3, 'D''Ávila Carnes', 1),"
                 "  (4, '100% Bovino Ltda', 1), (5, '''; DROP TABLE kovra.tst_item; --', 0),"
                 "  (6, 'Mercado São Jorge', 0), (7, 'mercado sao jorge filial', 1);"
                 "GRANT SELECT ON kovra.tst_cliente TO \"KOVRA_USER\";")),
             QString());
    // The second argument is the global pointer through which the tests reach the dialog
    // afterwards.
    createForm<TF_PesquisaGlobal5>(nullptr, F_PesquisaGlobal5);
    createForm<TF_PesquisaGlobal2>(nullptr, F_PesquisaGlobal2);
    createForm<TF_PesquisaGlobal>(nullptr, F_PesquisaGlobal);
    createForm<TF_PesquisaGlobal5Report>(nullptr, F_PesquisaGlobal5Report);
}

void TestLookup::cleanup()
{
    // init returns early when the fixture or the table cannot be made, so a pointer may be null
    // here. The dialogs are freed before the fixture, and the pointers are cleared so that the
    // next round cannot free them again.
    for (Form *form : std::initializer_list<Form *>{F_PesquisaGlobal5, F_PesquisaGlobal2, F_PesquisaGlobal,
                                                     F_PesquisaGlobal5Report})
        if (form)
            form->free();
    F_PesquisaGlobal5 = nullptr;
    F_PesquisaGlobal2 = nullptr;
    F_PesquisaGlobal = nullptr;
    F_PesquisaGlobal5Report = nullptr;
    m_fx.reset();
}

// Operators count from 1 in the order listed in defaultOperatorCountsFromOne_data: 1 starts with,
// 2 ends with, 3 contains, 4 equal, 5 less than, 9 different. Fields are 1 Código, 2 Nome, 3
// Ativo. Since ResultField is 1 in each search, the chosen value is the client's code, which
// arrives as a double.
void TestLookup::wordSearch_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("field");    // 1-based, as DefaultField
    QTest::addColumn<int>("op");       // 1-based, as DefaultOperator
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("rows");     // rows left in the grid when not one
    QTest::addColumn<QVariant>("chosen"); // the value returned when one row is found

    QTest::newRow("starts with, upper case finds mixed case") << "açougue" << 2 << 1 << int(Maiusculas) << 2 << QVariant();
    QTest::newRow("contains, one row is taken at once") << "bom cor" << 2 << 3 << int(Maiusculas) << 1 << QVariant(1.0);
    QTest::newRow("ends with") << "ltda" << 2 << 2 << int(Maiusculas) << 1 << QVariant(4.0);
    QTest::newRow("a quote in the word") << "d'ávila" << 2 << 3 << int(Maiusculas) << 1 << QVariant(3.0);
    QTest::newRow("a percent sign is a wildcard") << "100%" << 2 << 1 << int(Maiusculas) << 1 << QVariant(4.0);
    QTest::newRow("percent alone matches every row") << "%" << 2 << 3 << int(Maiusculas) << 7 << QVariant();
    // The underscore stands for one character, so both "SÃO" of row 6 and "SAO" of row 7 match.
    QTest::newRow("an underscore is a wildcard") << "mercado s_o" << 2 << 1 << int(Maiusculas) << 2 << QVariant();
    QTest::newRow("statement text is only a value") << "'; DROP TABLE" << 2 << 3 << int(Maiusculas) << 1 << QVariant(5.0);
    // Only row 6 has this name, written with capitals. Identico compares the word as typed and
    // finds nothing, while the same word under Maiusculas, two rows below, finds row 6.
    QTest::newRow("identical: case must match") << "mercado são jorge" << 2 << 4 << int(Identico) << 0 << QVariant();
    QTest::newRow("identical: exact text") << "Mercado São Jorge" << 2 << 4 << int(Identico) << 1 << QVariant(6.0);
    QTest::newRow("upper case equality") << "mercado são jorge" << 2 << 4 << int(Maiusculas) << 1 << QVariant(6.0);
    QTest::newRow("lower case") << "MERCADO" << 2 << 1 << int(Minusculas) << 2 << QVariant();
    QTest::newRow("blanks around the word are trimmed") << "  ltda  " << 2 << 2 << int(Maiusculas) << 1 << QVariant(4.0);
    QTest::newRow("a number column compared as text") << "4" << 1 << 4 << int(Maiusculas) << 1 << QVariant(4.0);
    // The codes have one digit each, so the text order equals the numeric order and "1" and "2"
    // remain.
    QTest::newRow("less than, as text") << "3" << 1 << 5 << int(Maiusculas) << 2 << QVariant();
    // Ativo is 1 or 0, so "different from 1" leaves the inactive rows 5 and 6.
    QTest::newRow("different") << "1" << 3 << 9 << int(Identico) << 2 << QVariant();
    QTest::newRow("nothing found") << "xyz" << 2 << 3 << int(Maiusculas) << 0 << QVariant();
}

void TestLookup::wordSearch()
{
    QFETCH(QString, word);
    QFETCH(int, field);
    QFETCH(int, op);
    QFETCH(int, mode);
    QFETCH(int, rows);
    QFETCH(QVariant, chosen);
    TF_PesquisaGlobal5 &dlg = *F_PesquisaGlobal5;
    // -1 marks steps that never ran, which a count of 0 could not tell apart from a search without
    // a hit.
    int rowsAfterSearch = -1;
    bool stillOpen = false;
    whenVisible(QStringLiteral("F_PesquisaGlobal5"), [&](QWidget *) {
        setCase(dlg.RadioMaiuscula, dlg.RadioMinuscula, dlg.RadioIdentico, mode);
        dlg.Word_Search->setText(word);
        // With exactly one row found, this click also ends the dialog with that row as its result.
        // With none or several the dialog stays open.
        dlg.B_Localiza->click();
        rowsAfterSearch = dlg.Query->recordCount();
        // Cancel may be pressed only while no modal result is set; after a single hit the dialog
        // is already ending with its choice.
        stillOpen = dlg.modalResult() == ModalResult::None;
        if (stillOpen)
            dlg.B_Cancela->click();
    });
    const QVariant result = dlg.Open(Clientes, 1, field, op, pgWordSearch, QString());

    QCOMPARE(rowsAfterSearch, rows);
    QCOMPARE(stillOpen, rows != 1);
    if (rows == 1)
        QCOMPARE(result, chosen);
    else
        QVERIFY(result.isNull());
    // Open closes the query on its way out, whether a row was chosen or the dialog cancelled.
    QVERIFY(!dlg.Query->isActive());
}

// The typed text would end a string literal and start a second statement if it were pasted into
// the SQL. The lines must hold a parameter after LIKE and no part of the word, and the four rows
// of tst_item must still be there. The word matches no client, so the dialog stays open and is
// cancelled by hand.
void TestLookup::typedWordsNeverBecomeSql()
{
    TF_PesquisaGlobal5 &dlg = *F_PesquisaGlobal5;
    QStringList sql;
    whenVisible(QStringLiteral("F_PesquisaGlobal5"), [&](QWidget *) {
        dlg.Word_Search->setText(QStringLiteral("x'); DELETE FROM kovra.tst_item; --"));
        dlg.B_Localiza->click();
        sql = dlg.Query->sql().lines();
        dlg.B_Cancela->click();
    });
    dlg.Open(Clientes, 1, 2, 3, pgWordSearch, QString());
    QVERIFY(!sql.join(QLatin1Char('\n')).contains(QLatin1String("DELETE")));
    QVERIFY(sql.join(QLatin1Char('\n')).contains(QLatin1String("LIKE :")));
    QCOMPARE(m_fx->scalar(QStringLiteral("SELECT count(*) FROM kovra.tst_item")).toInt(), 4);
}

void TestLookup::endingOtherThanByOkReturnsNull_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Esc") << "esc";
    QTest::newRow("Cancela") << "cancela";
    QTest::newRow("window closed") << "close";
}

// Covers the three ways out that are not a choice. Esc is sent to the grid, not to the dialog, so
// the key must work from there as well.
void TestLookup::endingOtherThanByOkReturnsNull()
{
    QFETCH(QString, how);
    TF_PesquisaGlobal5 &dlg = *F_PesquisaGlobal5;
    whenVisible(QStringLiteral("F_PesquisaGlobal5"), [&](QWidget *w) {
        if (how == QLatin1String("esc"))
            QTest::keyClick(dlg.DBGrid1, Qt::Key_Escape);
        else if (how == QLatin1String("cancela"))
            dlg.B_Cancela->click();
        else
            w->close();
    });
    QVERIFY(dlg.Open(Clientes, 1, 2, 3, pgWordSearch, QString()).isNull());
    QVERIFY(!dlg.isVisible());
}

void TestLookup::defaultOperatorCountsFromOne_data()
{
    QTest::addColumn<int>("op");
    QTest::addColumn<QString>("text");
    const QStringList ops{"Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>"};
    // The operator passed to Open is the list position plus one: i = 2 gives the row "3 is
    // Contendo".
    for (int i = 0; i < ops.size(); ++i)
        QTest::addRow("%d is %s", i + 1, qPrintable(ops.at(i))) << i + 1 << ops.at(i);
}

void TestLookup::defaultOperatorCountsFromOne()
{
    QFETCH(int, op);
    QFETCH(QString, text);
    TF_PesquisaGlobal5 &dlg = *F_PesquisaGlobal5;
    QString chosenOperator;
    QString chosenField;
    QStringList fields;
    QWidget *focus = nullptr;
    whenVisible(QStringLiteral("F_PesquisaGlobal5"), [&](QWidget *w) {
        QVERIFY(QTest::qWaitForWindowActive(w));
        // The focus may arrive a little after the window becomes active, so this waits for it
        // instead of testing once.
        QTRY_VERIFY(dlg.Word_Search->hasFocus());
        focus = QApplication::focusWidget();
        chosenOperator = dlg.ComboBox2->currentText();
        chosenField = dlg.ComboBox1->currentText();
        for (int i = 0; i < dlg.ComboBox1->count(); ++i)
            fields << dlg.ComboBox1->itemText(i);
        dlg.B_Cancela->click();
    });
    dlg.Open(Clientes, 1, 2, op, pgWordSearch, QString());
    QCOMPARE(chosenOperator, text);
    QCOMPARE(chosenField, QStringLiteral("Nome"));
    // The field box offers the column titles given as aliases in the SELECT, in their order, and
    // DefaultField 2 picks the second one.
    QCOMPARE(fields, QStringList({"Código", "Nome", "Ativo"}));
    QCOMPARE(focus, dlg.Word_Search);
}

void TestLookup::singleStyleHidesTheSearch()
{
    TF_PesquisaGlobal5 &dlg = *F_PesquisaGlobal5;
    // The flags start as true, the opposite of what is expected, so the test cannot pass if the
    // steps never ran.
    bool panel = true;
    bool searchButton = true;
    bool f3 = true;
    QVariant chosen;
    whenVisible(QStringLiteral("F_PesquisaGlobal5"), [&](QWidget *w) {
        QVERIFY(QTest::qWaitForWindowActive(w));
        panel = dlg.Panel1->isVisible();
        searchButton = dlg.B_Localiza->isVisible();
        f3 = dlg.Pesquisar1->isEnabled();
        QTRY_VERIFY(dlg.DBGrid1->hasFocus());
        QTest::keyClick(dlg.DBGrid1, Qt::Key_Down);
        QTest::keyClick(dlg.DBGrid1, Qt::Key_Return);
    });
    // The rows come ordered by code and Down moves from the first to the second, so Return takes
    // code 2. ResultField 2 returns its name instead of its code.
    chosen = dlg.Open(Clientes + QStringLiteral(" ORDER BY CODIGO"), 2, 1, 1, pgSingle, QString());
    QVERIFY(!panel && !searchButton && !f3);
    QCOMPARE(chosen.toString(), QStringLiteral("AÇOUGUE BOM PREÇO"));
}

// Each column as wide as its bold title and its longest value ("Casa de …"
// and "ódigo Empres" were cut at the default width).
void TestLookup::columnsShowWholeNamesAndTitles()
{
    // An eighth client with a name longer than the others makes the column width depend on the
    // data and not on the title alone. It must be in the table before Open reads the rows.
    QCOMPARE(m_fx->admin(QStringLiteral("INSERT INTO kovra.tst_cliente VALUES "
                                        "(8, 'Casa de Carnes Vale do Araguaia Distribuidora', 1)")),
             QString());
    TF_PesquisaGlobal5 &dlg = *F_PesquisaGlobal5;
    QStringList cut;
    whenVisible(QStringLiteral("F_PesquisaGlobal5"), [&](QWidget *w) {
        QVERIFY(QTest::qWaitForWindowExposed(w));
        auto *grid = dlg.DBGrid1;
        // Titles are measured in the header's own font and values in the grid's, since the two can
        // differ in width.
        const QFontMetrics titles(grid->horizontalHeader()->font());
        for (int c = 0; c < grid->model()->columnCount(); ++c) {
            if (grid->isColumnHidden(c))
                continue;
            const QString title = grid->model()->headerData(c, Qt::Horizontal).toString();
            if (grid->columnWidth(c) < titles.horizontalAdvance(title))
                cut << title;
            for (int r = 0; r < grid->model()->rowCount(); ++r) {
                const QString text = grid->model()->index(r, c).data().toString();
                if (grid->columnWidth(c) < grid->fontMetrics().horizontalAdvance(text))
                    cut << text;
            }
        }
        // The column to search in (its names come once the dialog shows):
        // every name it offers shows whole in the box.
        QTRY_VERIFY(dlg.ComboBox1->count() > 0);
        // The box is wider than its text area because the arrow and frame take space. The style is
        // asked for the edit field rectangle, the part in which a name is drawn.
        QStyleOptionComboBox option;
        option.initFrom(dlg.ComboBox1);
        const int textWidth =
            dlg.ComboBox1->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, dlg.ComboBox1).width();
        for (int i = 0; i < dlg.ComboBox1->count(); ++i)
            if (textWidth < dlg.ComboBox1->fontMetrics().horizontalAdvance(dlg.ComboBox1->itemText(i)))
                cut << dlg.ComboBox1->itemText(i);
        w->close();
    });
    dlg.Open(QStringLiteral("SELECT CODIGO \"Código Empresa\", NOME \"Nome Fantasia\" FROM KOVRA.TST_CLIENTE ORDER BY 1"), 1,
             2, 1, pgWordSearch, QString());
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('|'))));
}

// A column titled RowId is left out of both the grid and the field box, yet keeps its place in the
// counting: ResultField 1 is RowId and DefaultField 2 is Nome. "d'" finds only client 3, so the
// dialog ends by itself. The factor of ten shows where the result came from: 3 * 10 = 30, not the
// plain code.
void TestLookup::rowidIsHiddenButCounted()
{
    TF_PesquisaGlobal5 &dlg = *F_PesquisaGlobal5;
    QStringList searchable;
    QStringList shown;
    whenVisible(QStringLiteral("F_PesquisaGlobal5"), [&](QWidget *) {
        for (int i = 0; i < dlg.ComboBox1->count(); ++i)
            searchable << dlg.ComboBox1->itemText(i);
        for (int c = 0; c < dlg.GridModel->columnCount(); ++c)
            shown << dlg.GridModel->headerData(c, Qt::Horizontal).toString();
        dlg.Word_Search->setText(QStringLiteral("d'"));
        dlg.B_Localiza->click();
    });
    const QVariant chosen = dlg.Open(QStringLiteral("SELECT CODIGO * 10 \"RowId\", NOME \"Nome\" FROM KOVRA.TST_CLIENTE"), 1,
                                     2, 1, pgWordSearch, QString());
    QCOMPARE(searchable, QStringList{QStringLiteral("Nome")});
    QCOMPARE(shown, QStringList{QStringLiteral("Nome")});
    QCOMPARE(chosen, QVariant(30.0));
}

// Both words must find more than one row, or the first search would end the dialog: "a" finds
// clients 1 and 2, "mercado" finds 6 and 7. The second search has to replace the first condition;
// one WHERE line and one marker remain. No order field was given, so the ORDER BY marker is the
// last line.
void TestLookup::searchingTwiceReplacesTheCondition()
{
    TF_PesquisaGlobal5 &dlg = *F_PesquisaGlobal5;
    QStringList lines;
    int rows = -1;
    whenVisible(QStringLiteral("F_PesquisaGlobal5"), [&](QWidget *) {
        dlg.Word_Search->setText(QStringLiteral("a"));
        dlg.B_Localiza->click();
        dlg.Word_Search->setText(QStringLiteral("mercado"));
        dlg.B_Localiza->click();
        lines = dlg.Query->sql().lines();
        rows = dlg.Query->recordCount();
        dlg.B_Cancela->click();
    });
    dlg.Open(Clientes, 1, 2, 1, pgWordSearch, QString());
    QCOMPARE(countWhereLines(lines), 1);
    QCOMPARE(lines.count(QStringLiteral("/* Clausula WHERE */")), 1);
    QCOMPARE(lines.last(), QStringLiteral("/* Clausula ORDER BY */"));
    QCOMPARE(rows, 2);
}

void TestLookup::titleClickSortsAscending()
{
    TF_PesquisaGlobal5 &dlg = *F_PesquisaGlobal5;
    QStringList lines;
    QStringList names;
    whenVisible(QStringLiteral("F_PesquisaGlobal5"), [&](QWidget *) {
        dlg.Word_Search->setText(QStringLiteral("o"));
        dlg.ComboBox2->setCurrentIndex(2); // Contendo
        dlg.B_Localiza->click();
        // Twice: each click sorts ascending again.
        dlg.DBGrid1->horizontalHeader()->sectionClicked(1);
        // sectionClicked is a signal, emitted here directly in place of a mouse click. Section 1
        // counts from 0 and is Nome.
        dlg.DBGrid1->horizontalHeader()->sectionClicked(1);
        lines = dlg.Query->sql().lines();
        for (int row = 0; row < dlg.GridModel->rowCount(); ++row)
            names << dlg.GridModel->index(row, 1).data().toString();
        dlg.B_Cancela->click();
    });
    dlg.Open(Clientes, 1, 2, 3, pgWordSearch, QString());
    QCOMPARE(lines.mid(lines.size() - 2),
             QStringList({"/* Clausula ORDER BY */", "ORDER BY \"Nome\""}));
    // The sort rewrites only the tail after the ORDER BY marker, so the condition of the search
    // before it must survive.
    QCOMPARE(countWhereLines(lines), 1);
    // The stand-in database compares texts by code point.
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) { return a.toUcs4() < b.toUcs4(); });
    // Every client but "D'Ávila Carnes" has an "o" in the name, which leaves six of seven.
    QCOMPARE(names.size(), 6);
    QCOMPARE(names, sorted);
    // The apostrophe (U+0027) comes before the digit 1 (U+0031) and before every letter, so this
    // name leads.
    QCOMPARE(names.first(), QStringLiteral("'; DROP TABLE kovra.tst_item; --"));
}

void TestLookup::orderFieldOrdersTheRows()
{
    TF_PesquisaGlobal5 &dlg = *F_PesquisaGlobal5;
    QStringList lines;
    QString first;
    whenVisible(QStringLiteral("F_PesquisaGlobal5"), [&](QWidget *) {
        lines = dlg.Query->sql().lines();
        first = dlg.GridModel->index(0, 0).data().toString();
        dlg.B_Cancela->click();
    });
    dlg.Open(Clientes, 1, 2, 3, pgWordSearch, QStringLiteral("  Código "));
    // The caller's statement is wrapped as a subquery, which lets the outer ORDER BY use its
    // column titles. The field name is trimmed and put in quotes, and the WHERE marker stands
    // ready, still without a condition, before any search.
    QCOMPARE(lines, QStringList({"SELECT * FROM (", Clientes, ")", "/* Clausula WHERE */", "/* Clausula ORDER BY */",
                                 "ORDER BY \"Código\""}));
    QCOMPARE(first, QStringLiteral("1"));
}

void TestLookup::keys()
{
    TF_PesquisaGlobal5 &dlg = *F_PesquisaGlobal5;
    bool enabledWhenEmpty = true;
    bool enabledWithText = false;
    int rowsAfterF3 = -1;
    bool gridFocusedAfterEnter = false;
    QVariant chosen;
    whenVisible(QStringLiteral("F_PesquisaGlobal5"), [&](QWidget *w) {
        QVERIFY(QTest::qWaitForWindowActive(w));
        dlg.Word_Search->clear();
        enabledWhenEmpty = dlg.B_Localiza->isEnabled();
        QTest::keyClicks(dlg.Word_Search, QStringLiteral("mer"));
        enabledWithText = dlg.B_Localiza->isEnabled();
        // F3 pressed in the search box runs the search without moving on: "mer" at the start fits
        // clients 6 and 7.
        QTest::keyClick(dlg.Word_Search, Qt::Key_F3);
        rowsAfterF3 = dlg.Query->recordCount();
        // Enter searches again with the same word and hands the focus to the grid. Down then goes
        // from client 6 to 7, and the second Enter takes 7.
        QTest::keyClick(dlg.Word_Search, Qt::Key_Return);
        gridFocusedAfterEnter = dlg.DBGrid1->hasFocus();
        QTest::keyClick(dlg.DBGrid1, Qt::Key_Down);
        QTest::keyClick(dlg.DBGrid1, Qt::Key_Return);
    });
    chosen = dlg.Open(Clientes + QStringLiteral(" ORDER BY CODIGO"), 1, 2, 1, pgWordSearch, QString());
    QVERIFY(!enabledWhenEmpty);
    QVERIFY(enabledWithText);
    QCOMPARE(rowsAfterF3, 2);
    QVERIFY(gridFocusedAfterEnter);
    QCOMPARE(chosen, QVariant(7.0));
}

void TestLookup::enterWithAnEmptySearchBox_data()
{
    QTest::addColumn<int>("op");            // 1-based, as DefaultOperator
    QTest::addColumn<int>("rows");          // the rows the first Enter leaves in the grid
    QTest::addColumn<QVariant>("chosen");   // what the second Enter takes

    // The callers' defaults: every row stays, and Enter again takes the first.
    QTest::newRow("starts with") << 1 << 7 << QVariant(1.0);
    QTest::newRow("contains") << 3 << 7 << QVariant(1.0);
    QTest::newRow("ends with") << 2 << 7 << QVariant(1.0);
}

// The clerk opens the lookup and, with nothing typed, presses Enter: the
// search runs over every row and the grid takes the focus on its first row,
// so a second Enter takes that row.
void TestLookup::enterWithAnEmptySearchBox()
{
    QFETCH(int, op);
    QFETCH(int, rows);
    QFETCH(QVariant, chosen);
    TF_PesquisaGlobal5 &dlg = *F_PesquisaGlobal5;
    int rowsAfterEnter = -1;
    bool gridFocused = false;
    int currentRow = -1;
    whenVisible(QStringLiteral("F_PesquisaGlobal5"), [&](QWidget *w) {
        QVERIFY(QTest::qWaitForWindowActive(w));
        QTRY_VERIFY(dlg.Word_Search->hasFocus());
        QTest::keyClick(dlg.Word_Search, Qt::Key_Return);
        rowsAfterEnter = dlg.Query->recordCount();
        gridFocused = dlg.DBGrid1->hasFocus();
        currentRow = dlg.DBGrid1->currentIndex().row();
        // Goes to whatever widget holds the focus, as a real key press would, so it takes a row
        // only if the first Enter really moved the focus to the grid.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    dlg.Word_Search->clear();
    // Ordering by Código makes the first row predictable: client 1, the value expected in each
    // data row.
    const QVariant result = dlg.Open(Clientes, 1, 2, op, pgWordSearch, QStringLiteral("Código"));
    QCOMPARE(rowsAfterEnter, rows);
    QVERIFY(gridFocused);
    QCOMPARE(currentRow, 0);
    QCOMPARE(result, chosen);
}

// Differs from the newer dialog in three ways shown here: operator 1 is "Contendo", a RowId column
// is offered in the field box, and a single hit does not end the dialog. "bom c" fits only client
// 1; the first Enter leaves the dialog open with the focus on the grid, and a second Enter takes
// the row.
void TestLookup::variant2KeepsTheDialogOpenOnOneRow()
{
    TF_PesquisaGlobal2 &dlg = *F_PesquisaGlobal2;
    QString firstOperator;
    QStringList fields;
    int rows = -1;
    bool open = false;
    bool gridFocused = false;
    whenVisible(QStringLiteral("F_PesquisaGlobal2"), [&](QWidget *w) {
        QVERIFY(QTest::qWaitForWindowActive(w));
        firstOperator = dlg.ComboBox2->currentText();
        for (int i = 0; i < dlg.ComboBox1->count(); ++i)
            fields << dlg.ComboBox1->itemText(i);
        dlg.Word_Search->setText(QStringLiteral("bom c"));
        QTest::keyClick(dlg.Word_Search, Qt::Key_Return);
        rows = dlg.Query->recordCount();
        open = dlg.modalResult() == ModalResult::None;
        gridFocused = dlg.DBGrid1->hasFocus();
        QTest::keyClick(dlg.DBGrid1, Qt::Key_Return);
    });
    const QVariant chosen = dlg.Open(QStringLiteral("SELECT CODIGO \"RowId\", NOME \"Nome\" FROM KOVRA.TST_CLIENTE"), 2, 2, 1,
                                     pgWordSearch);
    QCOMPARE(firstOperator, QStringLiteral("Contendo"));
    QCOMPARE(fields, QStringList({"RowId", "Nome"}));
    QCOMPARE(rows, 1);
    QVERIFY(open);
    QVERIFY(gridFocused);
    QCOMPARE(chosen.toString(), QStringLiteral("Açougue Bom Corte"));
    QCOMPARE(F_PesquisaGlobal2->B_Pesquisa->text(), QStringLiteral("&Pesquisar"));
}

// Here the caller writes the SQL into the dialog's query, with a :WordSearch parameter of its own,
// and sets ResultField and WordSearch before calling Open without arguments.
void TestLookup::oldestVariantSearchesItsOwnParameter()
{
    TF_PesquisaGlobal &dlg = *F_PesquisaGlobal;
    dlg.Query->sql().setLines({QStringLiteral("SELECT CODIGO \"Código\", NOME \"Nome\" FROM KOVRA.TST_CLIENTE"),
                               QStringLiteral("WHERE UPPER(NOME) LIKE :WordSearch"), QStringLiteral("ORDER BY CODIGO")});
    dlg.ResultField = 2;
    dlg.WordSearch = true;
    QList<int> counts;
    whenVisible(QStringLiteral("F_PesquisaGlobal"), [&](QWidget *) {
        // All seven rows show at first although the box was given "left over" before Open, so old
        // text does not narrow the first list.
        counts << dlg.Query->recordCount();
        dlg.Word_Search->setText(QStringLiteral(" mercado "));
        dlg.RadioIniciado->setChecked(true);
        // The word is trimmed and matched against UPPER(NOME), so it must reach the parameter in
        // upper case: clients 6 and 7 start with it. Further down "corte" as an ending leaves
        // client 1, and OK is still needed to take it.
        dlg.B_Pesquisa->click();
        counts << dlg.Query->recordCount();
        dlg.Word_Search->setText(QStringLiteral("corte"));
        dlg.RadioFinalizado->setChecked(true);
        dlg.B_Pesquisa->click();
        counts << dlg.Query->recordCount();
        dlg.B_OK->click();
    });
    dlg.Word_Search->setText(QStringLiteral("left over"));
    const QVariant chosen = dlg.Open();
    QCOMPARE(counts, QList<int>({7, 2, 1}));
    QCOMPARE(chosen.toString(), QStringLiteral("Açougue Bom Corte"));
    // GetResults still answers after Open has returned. It counts columns from 1, and a number
    // past the last column gives a null value.
    QCOMPARE(dlg.GetResults(1), QVariant(1.0));
    QCOMPARE(dlg.GetResults(2).toString(), QStringLiteral("Açougue Bom Corte"));
    QVERIFY(dlg.GetResults(3).isNull());
}

// The trailing comment is the memory of the sort: with "ORDER ASC" in the text the next click
// writes DESC, otherwise ASC. The condition is cut out, trimmed and put back behind " where ". The
// text before it keeps its own blank, so each pass adds one more, which is why the expected
// strings have two and then three blanks before "where".
void TestLookup::oldestVariantSortToggles_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("sorted");
    QTest::newRow("no condition")
        << "SELECT NOME \"Nome\" FROM T" << "SELECT NOME \"Nome\" FROM T order by \"Nome\" ASC /* ORDER ASC */";
    QTest::newRow("condition kept")
        << "SELECT NOME FROM T WHERE  NOME LIKE :WordSearch  "
        << "SELECT NOME FROM T  where NOME LIKE :WordSearch order by \"Nome\" ASC /* ORDER ASC */";
    QTest::newRow("second click is descending")
        << "SELECT NOME FROM T where X = 1 order by \"Nome\" ASC /* ORDER ASC */"
        << "SELECT NOME FROM T  where X = 1 order by \"Nome\" DESC /* ORDER DESC */";
    QTest::newRow("third click is ascending again")
        << "SELECT NOME FROM T  where X = 1 order by \"Nome\" DESC /* ORDER DESC */"
        << "SELECT NOME FROM T   where X = 1 order by \"Nome\" ASC /* ORDER ASC */";
}

void TestLookup::oldestVariantSortToggles()
{
    QFETCH(QString, sql);
    QFETCH(QString, sorted);
    // Works on text alone, without a dialog or a query, so the table T need not exist.
    QCOMPARE(TF_PesquisaGlobal::textoOrdenado(sql, QStringLiteral("Nome")), sorted);
}

// The SEL column of the statement becomes the check box column of the grid. Parameters are set on
// parametrosPesquisa before Open, which returns a list of strings, or no value when the dialog did
// not end by a choice.
void TestLookup::multiSelection()
{
    TF_PesquisaGlobal5Report &dlg = *F_PesquisaGlobal5Report;
    dlg.parametrosPesquisa.Sql =
        QStringLiteral("SELECT 0 SEL, CODIGO \"Código\", NOME \"Nome\" FROM KOVRA.TST_CLIENTE ORDER BY CODIGO");
    dlg.parametrosPesquisa.utilizaMultiplasSelecao = true;
    // ResultField 1 returns the codes, the column after SEL, while DefaultField 3 searches Nome
    // and counts SEL as the first.
    dlg.parametrosPesquisa.ResultField = 1;
    dlg.parametrosPesquisa.DefaultField = 3;
    dlg.parametrosPesquisa.DefaultOperator = 3;
    bool selectionPanel = false;
    bool activePanel = true;
    bool checkable = false;
    whenVisible(QStringLiteral("F_PesquisaGlobal5Report"), [&](QWidget *) {
        selectionPanel = dlg.pnlMultiplasSelecao->isVisible();
        activePanel = dlg.pnlAtivo->isVisible();
        QAbstractItemModel *view = dlg.cxGrid1->model();
        checkable = view->flags(view->index(0, 0)).testFlag(Qt::ItemIsUserCheckable);
        dlg.Word_Search->setText(QStringLiteral("o"));
        dlg.B_Localiza->click(); // every row but D'Ávila's: codes 1, 2, 4, 5, 6, 7
        dlg.btnSelecionarTodos->click();
        // Rows count from 0, so this unmarks code 2 while the other five stay marked. The
        // inversion then leaves only code 2 marked.
        view->setData(view->index(1, 0), Qt::Unchecked, Qt::CheckStateRole);
        dlg.btnInverterSelecao->click(); // only the second row is marked now
        // Row 3 of codes 1, 2, 4, 5, 6, 7 is code 5. It must be the current row before the double
        // click, which marks it and ends the dialog; hence "2" and "5".
        dlg.cxGrid1->selectionModel()->setCurrentIndex(view->index(3, 1), QItemSelectionModel::ClearAndSelect);
        dlg.cxGrid1DblClick(dlg.cxGrid1); // marks the fourth and ends
    });
    const std::optional<QStringList> chosen = dlg.Open();
    QVERIFY(selectionPanel);
    QVERIFY(!activePanel);
    QVERIFY(checkable);
    QVERIFY(chosen);
    QCOMPARE(*chosen, QStringList({"2", "5"}));
    // The defaults are back for the next caller.
    QVERIFY(dlg.parametrosPesquisa.Sql.isEmpty());
    QVERIFY(!dlg.parametrosPesquisa.utilizaMultiplasSelecao);
    QCOMPARE(dlg.parametrosPesquisa.DefaultField.toInt(), 2);
}

// Clients 5 and 6 are inactive, so the counts are 5, 2, and together 7.
void TestLookup::activeFilter_data()
{
    QTest::addColumn<bool>("ativos");
    QTest::addColumn<bool>("inativos");
    QTest::addColumn<int>("rows");
    QTest::newRow("on show: the active ones") << true << false << 5;
    QTest::newRow("the inactive ones") << false << true << 2;
    QTest::newRow("both") << true << true << 7;
}

// A selected column named ATIVO switches on the panel with the two situation boxes. The column is
// found by its name, serves the filter and is not offered as a field to search in.
void TestLookup::activeFilter()
{
    QFETCH(bool, ativos);
    QFETCH(bool, inativos);
    QFETCH(int, rows);
    TF_PesquisaGlobal5Report &dlg = *F_PesquisaGlobal5Report;
    dlg.parametrosPesquisa.Sql = QStringLiteral("SELECT CODIGO \"Código\", NOME \"Nome\", ATIVO FROM KOVRA.TST_CLIENTE");
    dlg.parametrosPesquisa.DefaultOperator = 3;
    int found = -1;
    QStringList searchable;
    QString red;
    QStringList current;
    whenVisible(QStringLiteral("F_PesquisaGlobal5Report"), [&](QWidget *) {
        QVERIFY(dlg.pnlAtivo->isVisible());
        dlg.chkAtivo->setChecked(ativos);
        dlg.chkInativo->setChecked(inativos);
        // Enter searches even with an empty box (the button needs a word).
        QTest::keyClick(dlg.Word_Search, Qt::Key_Return);
        found = dlg.Query->recordCount();
        for (int i = 0; i < dlg.ComboBox1->count(); ++i)
            searchable << dlg.ComboBox1->itemText(i);
        QAbstractItemModel *view = dlg.cxGrid1->model();
        for (int row = 0; row < view->rowCount(); ++row)
            if (view->index(row, 0).data(Qt::ForegroundRole).value<QColor>() == QColor(Qt::red))
                red += view->index(row, 1).data().toString() + QLatin1Char(';');
        dlg.B_OK->click();
    });
    const std::optional<QStringList> chosen = dlg.Open();
    QCOMPARE(dlg.activeColumn(), QStringLiteral("ATIVO"));
    QCOMPARE(found, rows);
    QCOMPARE(searchable, QStringList({"Código", "Nome"}));
    QVERIFY(chosen);
    QCOMPARE(chosen->size(), 3); // every column of the current row
    if (inativos)
        QVERIFY2(red.contains(QStringLiteral("Mercado São Jorge;")), qPrintable(red));
    else
        QVERIFY2(red.isEmpty(), qPrintable(red));
}

// With neither situation checked the search is refused with one message and the grid keeps its
// rows. "zzz" fits no client, so a search that ran after all would leave 0 rows instead of the 5
// active ones.
void TestLookup::multiSelectionRefusesWithoutASituation()
{
    TF_PesquisaGlobal5Report &dlg = *F_PesquisaGlobal5Report;
    dlg.parametrosPesquisa.Sql = QStringLiteral("SELECT CODIGO \"Código\", NOME \"Nome\", ATIVO FROM KOVRA.TST_CLIENTE");
    // Must exist before Open, so that the message is recorded for the checks below.
    MessageScript script;
    int rowsBefore = -1;
    int rowsAfter = -1;
    whenVisible(QStringLiteral("F_PesquisaGlobal5Report"), [&](QWidget *) {
        rowsBefore = dlg.Query->recordCount();
        dlg.chkAtivo->setChecked(false);
        dlg.Word_Search->setText(QStringLiteral("zzz"));
        dlg.B_Localiza->click();
        rowsAfter = dlg.Query->recordCount();
        dlg.B_Cancela->click();
    });
    QVERIFY(!dlg.Open());
    QCOMPARE(script.count(), 1);
    QCOMPARE(script.last().text, QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
    QCOMPARE(rowsBefore, 5);
    QCOMPARE(rowsAfter, 5);
}

// The statement names a table that does not exist. Open must come back without a value and without
// a message, and no steps are registered because no dialog is expected to stay open. The
// parameters return to their defaults on this path too, so a failed call leaves nothing for the
// next caller.
void TestLookup::multiSelectionSwallowsErrors()
{
    TF_PesquisaGlobal5Report &dlg = *F_PesquisaGlobal5Report;
    dlg.parametrosPesquisa.Sql = QStringLiteral("SELECT NADA FROM KOVRA.NAO_EXISTE");
    dlg.parametrosPesquisa.utilizaMultiplasSelecao = true;
    MessageScript script;
    QVERIFY(!dlg.Open());
    QCOMPARE(script.count(), 0);
    QVERIFY(!dlg.parametrosPesquisa.utilizaMultiplasSelecao);
}

QTEST_MAIN(TestLookup)
#include "tst_lookup.moc"
