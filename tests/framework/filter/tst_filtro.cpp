// The criteria filter of the list screens against the stand-in database: each
// operator, the connectors, dates typed dd/mm/yyyy, values that are only ever
// bound, refused criteria that leave the list as it was, the ORDER BY tail,
// and the editing of the criteria rows.

#include "tests/platform/db/DbFixture.h"
#include "tests/support/ModalSteps.h"

#include "framework/C_Filter.h"
#include "framework/C_FiltroGlobal2.h"

#include "platform/core/Errors.h"
#include "platform/db/Query.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SpeedButton.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Conector, campo, operador, valor 1, valor 2.
using Criterio = QStringList;
using Criterios = QList<Criterio>;

// The lines are compared whole, so each marker has to stand alone on its line. The criteria test
// also expects the last two lines to be the ORDER BY marker and the sort; a line added after them
// would break that check.
const QStringList ListSql{QStringLiteral("SELECT CODIGO_LINHA, DESCRICAO, VALOR, DATA_CADASTRO"),
                          QStringLiteral("  FROM KOVRA.TST_LINHA"), QStringLiteral("/* Clausula WHERE */"),
                          QStringLiteral("/* Clausula ORDER BY */"), QStringLiteral("ORDER BY CODIGO_LINHA")};

// Walks the query from its first row and leaves the cursor past the last one. The rows come in the
// query's own order, so a comparison with the result checks the sort as well as the selection.
QStringList codes(Query &q)
{
    QStringList list;
    // A closed query gives the one word "closed" and not an empty list. Tests that expect no rows
    // would otherwise pass on a query the filter had left closed.
    if (!q.isActive())
        return {QStringLiteral("closed")};
    for (q.first(); !q.eof(); q.next())
        list << q.fieldByName(QStringLiteral("CODIGO_LINHA")).asString();
    return list;
}

// Writes criteria straight into the dialog's criteria query, one posted row for each, without
// going through the edit controls. The query is opened first if need be, because rows can only be
// appended to an open one.
void addCriterios(Query &q, const Criterios &criterios)
{
    if (!q.isActive())
        q.open();
    for (const Criterio &c : criterios) {
        q.append();
        const QStringList fields{"CONECTOR", "CAMPO", "OPERADOR", "VALOR1", "VALOR2"};
        // value(i) gives an empty string past the end of a short criterion, so {"E", "VALOR",
        // "MAIOR", "dez"} leaves VALOR2 empty instead of failing.
        for (int i = 0; i < fields.size(); ++i)
            q.fieldByName(fields[i]).setAsString(c.value(i));
        q.post();
    }
}

// Stands in for a user's choice in a combo box. Setting the index from code makes Qt send
// currentIndexChanged but not activated, which it keeps for user actions, so activated is sent by
// hand for handlers that wait for it. A text not in the list fails the test and leaves the choice
// as it was.
void choose(QComboBox *combo, const QString &text)
{
    const int index = combo->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

} // namespace

// Most tests here open a list query, run the filter dialog on it through filtra, then look at the
// query's text, its rows and the messages shown. rowEditing drives the dialog's controls itself,
// and okCancelDialog needs no list. The _data methods supply rows to the test of the same name,
// and init and cleanup run around each such row, so no row sees what another one wrote.
class TestFiltro : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void criteria_data();
    void criteria();
    void refusedCriteriaLeaveTheListAsItWas_data();
    void refusedCriteriaLeaveTheListAsItWas();
    void filteringTwiceReplacesTheClause();
    void listParametersKeepTheirValues();
    void cancelChangesNothing();
    void rowEditing();
    void okCancelDialog();

private:
    // Runs the filter dialog on list with the given criteria and answers OK.
    bool filtra(Query &list, const Criterios &criterios, bool ok = true);

    std::unique_ptr<DbFixture> m_fx;
    // Records the messages shown while a test runs. Tests read its count to prove that nothing was
    // said, and its last entry for text and icon.
    std::unique_ptr<MessageScript> m_script;
};

void TestFiltro::init()
{
    m_fx = std::make_unique<DbFixture>();
    QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
    // Adds two rows to the three the fixture brings. Row 4 has a quote in its text, the value 5
    // and a February date; row 5 has the value 30 and midnight on 31 January, so both sit on the
    // limits that the criteria rows below test. admin returns the error text, hence the comparison
    // with an empty string.
    QCOMPARE(m_fx->admin(QStringLiteral(
                 "INSERT INTO kovra.tst_linha (codigo_linha, descricao, valor, data_cadastro) VALUES "
                 "(4, 'O''Brien', 5, '2024-02-05 00:00:00'), (5, 'Caprinos', 30, '2024-01-31 00:00:00')")),
             QString());
    m_script = std::make_unique<MessageScript>();
}

void TestFiltro::cleanup()
{
    // Taken down in the reverse of the order in init, the message script before the database.
    m_script.reset();
    m_fx.reset();
}

// Makes a new dialog for each call, so no criteria carry over from an earlier filter. The result
// is the dialog's own OK flag, which is false after a cancel and also when OK was clicked but the
// criteria were refused.
bool TestFiltro::filtra(Query &list, const Criterios &criterios, bool ok)
{
    FormPtr<TF_FiltroGlobal2> dialog(createForm<TF_FiltroGlobal2>());
    addCriterios(*dialog->Q_Criterio, criterios);
    // The click has to be arranged before Filtro is called: Filtro shows the dialog and comes back
    // only once it is closed, so nothing after that call could press a button.
    whenVisible(QStringLiteral("F_FiltroGlobal2"), [&](QWidget *) {
        (ok ? dialog->B_OK : dialog->B_Cancela)->click();
    });
    dialog->Filtro(list);
    return dialog->OK;
}

// Each row pairs criteria with the codes that must remain, in CODIGO_LINHA order. Row 3 has no
// VALOR, so no comparison on that column ever selects it.
void TestFiltro::criteria_data()
{
    QTest::addColumn<Criterios>("criterios");
    QTest::addColumn<QStringList>("linhas");

    auto c = [](const QString &con, const QString &campo, const QString &op, const QString &v1 = QString(),
                const QString &v2 = QString()) { return Criterio{con, campo, op, v1, v2}; };

    QTest::newRow("IGUAL on a text") << Criterios{c("E", "DESCRICAO", "IGUAL", "Aves")} << QStringList{"3"};
    QTest::newRow("a typed single quote is searched for literally")
        << Criterios{c("E", "DESCRICAO", "IGUAL", "O'Brien")} << QStringList{"4"};
    // Were the text pasted between quotes, '1'='1' would hold for every row and all five would
    // come back. Bound as one value it equals no description, so the list is empty.
    QTest::newRow("a typed condition stays a value")
        << Criterios{c("E", "DESCRICAO", "IGUAL", "x' OR '1'='1")} << QStringList{};
    QTest::newRow("DIFERENTE") << Criterios{c("E", "CODIGO_LINHA", "DIFERENTE", "2")} << QStringList{"1", "3", "4", "5"};
    // Both limits are strict: row 4 with 5 and row 5 with 30 drop out, which leaves rows 1 and 2.
    QTest::newRow("MAIOR and MENOR joined by E")
        << Criterios{c("E", "VALOR", "MAIOR", "5"), c("E", "VALOR", "MENOR", "30")} << QStringList{"1", "2"};
    // Here the lower limit counts, so row 4 with exactly 5 comes in. The upper limit is typed with
    // a decimal comma and must be read as one number; row 5 with 30 stays out.
    QTest::newRow("MAIOR IGUAL and MENOR IGUAL")
        << Criterios{c("E", "VALOR", "MAIOR IGUAL", "5"), c("E", "VALOR", "MENOR IGUAL", "20,25")}
        << QStringList{"1", "2", "4"};
    QTest::newRow("OU: either matches")
        << Criterios{c("E", "DESCRICAO", "IGUAL", "Aves"), c("OU", "CODIGO_LINHA", "IGUAL", "1")}
        << QStringList{"1", "3"};
    // With OU written out, the clause would begin with WHERE OR, which is not valid SQL.
    QTest::newRow("the first row's connector is never written")
        << Criterios{c("OU", "DESCRICAO", "IGUAL", "Aves")} << QStringList{"3"};
    // Bovinos, Suínos and Caprinos all end in "nos"; Aves and O'Brien do not contain it.
    QTest::newRow("CONTENDO") << Criterios{c("E", "DESCRICAO", "CONTENDO", "nos")} << QStringList{"1", "2", "5"};
    QTest::newRow("INICIADO") << Criterios{c("E", "DESCRICAO", "INICIADO", "Ca")} << QStringList{"5"};
    QTest::newRow("FINALIZADO") << Criterios{c("E", "DESCRICAO", "FINALIZADO", "es")} << QStringList{"3"};
    // Row 5 is stored at midnight on 31/01/2024, exactly the upper limit, and must be included.
    // Row 4, on 5 February, must not.
    QTest::newRow("ENTRE dates typed dd/mm/yyyy: January")
        << Criterios{c("E", "DATA_CADASTRO", "ENTRE", "01/01/2024", "31/01/2024")} << QStringList{"1", "2", "5"};
    QTest::newRow("ENTRE numbers") << Criterios{c("E", "VALOR", "ENTRE", "10", "21")} << QStringList{"1", "2"};
    QTest::newRow("DENTRO numbers") << Criterios{c("E", "CODIGO_LINHA", "DENTRO", "1, 2, 3")}
                                    << QStringList{"1", "2", "3"};
    // The quotes only mark off each text within the list. They are taken away before the value is
    // bound, as the check in criteria() expects.
    QTest::newRow("DENTRO quoted texts") << Criterios{c("E", "DESCRICAO", "DENTRO", "'Aves', 'Bovinos'")}
                                         << QStringList{"1", "3"};
    // 05/02/2024 has to be read day first, as 5 February, to find row 4.
    QTest::newRow("DENTRO a date") << Criterios{c("E", "DATA_CADASTRO", "DENTRO", "20/01/2024, 05/02/2024")}
                                   << QStringList{"2", "4"};
    QTest::newRow("NULO") << Criterios{c("E", "VALOR", "NULO")} << QStringList{"3"};
    QTest::newRow("no criteria: the filter is removed") << Criterios{} << QStringList{"1", "2", "3", "4", "5"};
}

void TestFiltro::criteria()
{
    QFETCH(Criterios, criterios);
    QFETCH(QStringList, linhas);

    Query list(QStringLiteral("Data_Base"));
    list.sql().setLines(ListSql);
    list.open();

    QVERIFY(filtra(list, criterios));

    QCOMPARE(codes(list), linhas);
    QCOMPARE(m_script->count(), 0);
    const QStringList sql = list.sql().lines();
    // The sort stays behind the new clause.
    QCOMPARE(sql.mid(sql.size() - 2), (QStringList{"/* Clausula ORDER BY */", "ORDER BY CODIGO_LINHA"}));
    // With criteria the marker stays in the text once, so that a later filter finds its place
    // again. Without criteria it goes together with the clause.
    QCOMPARE(sql.count(QStringLiteral("/* Clausula WHERE */")), criterios.isEmpty() ? 0 : 1);
    // What the user typed is bound, never SQL text: no literal was written,
    // and each typed value is a parameter's value.
    QVERIFY2(!list.sql().text().contains(QLatin1Char('\'')), qPrintable(list.sql().text()));
    // Percent signs are removed because the LIKE operators carry them inside the bound value: a
    // parameter holding %nos% then compares equal to the typed "nos".
    QStringList bound;
    for (int i = 0; i < list.params().count(); ++i)
        bound << list.params().at(i).asString().remove(QLatin1Char('%'));
    for (const Criterio &c : criterios) {
        if (c.value(2) == QLatin1String("NULO"))
            continue;
        for (const QString &value : {c.value(3), c.value(4)}) {
            // Only DENTRO takes a comma as a separator. For other operators it belongs to the
            // value, so "20,25" has to be found as one parameter and not as "20" and "25".
            const QStringList parts =
                c.value(2) == QLatin1String("DENTRO") ? value.split(QLatin1Char(',')) : QStringList{value};
            for (const QString &part : parts) {
                QString bare = part.trimmed();
                // Strips the quotes around a DENTRO text, so 'Aves' is looked for as Aves. The
                // size test keeps a lone quote, which both begins and ends with one, from being
                // stripped to nothing. The quote inside O'Brien is left alone.
                if (bare.startsWith(QLatin1Char('\'')) && bare.endsWith(QLatin1Char('\'')) && bare.size() > 1)
                    bare = bare.mid(1, bare.size() - 2);
                // Empty values, such as an unused VALOR2, have nothing to look for. Dates are
                // passed over because a date parameter need not read back in the form it was
                // typed.
                if (bare.isEmpty() || c.value(1) == QLatin1String("DATA_CADASTRO"))
                    continue;
                QVERIFY2(bound.contains(bare), qPrintable(bare + " / " + bound.join('|')));
                // Values of one or two characters, such as "5" or "Ca", could turn up in the SQL
                // text by chance, so only longer ones are required to be absent from it.
                if (bare.size() > 2)
                    QVERIFY(!list.sql().text().contains(bare));
            }
        }
    }
    QCOMPARE(m_fx->scalar("SELECT count(*) FROM kovra.tst_linha").toInt(), 5);
}

// Each row gives the list's SQL, the criteria and the exact message. Dates are refused with a text
// about the format; the other failures share one general text.
void TestFiltro::refusedCriteriaLeaveTheListAsItWas_data()
{
    QTest::addColumn<QStringList>("sql");
    QTest::addColumn<Criterios>("criterios");
    QTest::addColumn<QString>("mensagem");

    const QString dateMessage = QStringLiteral("Data Inválida!\n\rFormato válido : DD/MM/AAAA");
    const QString refused = QStringLiteral("Erro no Critério de Seleção!");
    // The first date is valid and only the second is not, so this row fails unless both ends of
    // ENTRE are checked.
    QTest::newRow("a date that does not exist")
        << ListSql << Criterios{{"E", "DATA_CADASTRO", "ENTRE", "01/02/2024", "31/02/2024"}} << dateMessage;
    QTest::newRow("a date in another form") << ListSql << Criterios{{"E", "DATA_CADASTRO", "IGUAL", "2024-01-20"}}
                                            << dateMessage;
    QTest::newRow("a date with a time") << ListSql
                                        << Criterios{{"E", "DATA_CADASTRO", "IGUAL", "20/01/2024 00:00"}}
                                        << dateMessage;
    QTest::newRow("a number the database cannot read")
        << ListSql << Criterios{{"E", "VALOR", "MAIOR", "dez"}} << refused;
    // The filter brings a WHERE of its own, so the statement would have two and the database
    // rejects it.
    QTest::newRow("a WHERE of its own before the marker")
        << QStringList{"SELECT CODIGO_LINHA, DESCRICAO FROM KOVRA.TST_LINHA", "WHERE CODIGO_LINHA > 0",
                       "/* Clausula WHERE */", "/* Clausula ORDER BY */", "ORDER BY CODIGO_LINHA"}
        << Criterios{{"E", "DESCRICAO", "IGUAL", "Aves"}} << refused;
    // "Descrição" is only a name given in the SELECT list. A WHERE clause cannot refer to such a
    // name, so the filtered statement fails although the field was offered by the query.
    QTest::newRow("a field the query reports under another name")
        << QStringList{"SELECT CODIGO_LINHA, DESCRICAO \"Descrição\" FROM KOVRA.TST_LINHA", "/* Clausula WHERE */",
                       "/* Clausula ORDER BY */", "ORDER BY CODIGO_LINHA"}
        << Criterios{{"E", "Descrição", "IGUAL", "Aves"}} << refused;
}

void TestFiltro::refusedCriteriaLeaveTheListAsItWas()
{
    QFETCH(QStringList, sql);
    QFETCH(Criterios, criterios);
    QFETCH(QString, mensagem);

    Query list(QStringLiteral("Data_Base"));
    list.sql().setLines(sql);
    list.open();
    const QStringList before = codes(list);

    // The dialog is answered with OK, yet the result must be false. What follows proves that the
    // old text was put back line for line and the query opened again with the same rows.
    QVERIFY(!filtra(list, criterios));

    QCOMPARE(m_script->count(), 1);
    QCOMPARE(m_script->last().text, mensagem);
    QCOMPARE(m_script->last().icon, MessageIcon::Error);
    QCOMPARE(list.sql().lines(), sql);
    QVERIFY(list.isActive());
    QCOMPARE(codes(list), before);
}

void TestFiltro::filteringTwiceReplacesTheClause()
{
    Query list(QStringLiteral("Data_Base"));
    list.sql().setLines(ListSql);
    list.open();
    QVERIFY(filtra(list, {{"E", "DESCRICAO", "IGUAL", "Aves"}}));
    // Aves is row 3, which is not below 3. Had the second filter been added to the first instead
    // of replacing it, no row would be left.
    QVERIFY(filtra(list, {{"E", "CODIGO_LINHA", "MENOR", "3"}}));
    QCOMPARE(codes(list), (QStringList{"1", "2"}));
    // count compares whole lines, so this finds only lines that are exactly "WHERE " with its
    // trailing blank, the form in which the filter writes the keyword.
    QCOMPARE(list.sql().lines().count(QStringLiteral("WHERE ")), 1);
    QCOMPARE(list.sql().lines().count(QStringLiteral("/* Clausula WHERE */")), 1);
}

void TestFiltro::listParametersKeepTheirValues()
{
    Query list(QStringLiteral("Data_Base"));
    list.sql().setLines({"SELECT L.CODIGO_LINHA, L.DESCRICAO",
                         "  FROM (SELECT * FROM KOVRA.TST_LINHA WHERE CODIGO_LINHA <= :MAXIMO) L",
                         "/* Clausula WHERE */", "/* Clausula ORDER BY */", "ORDER BY CODIGO_LINHA"});
    list.paramByName("MAXIMO").setAsInteger(3);
    list.open();
    // The letter "e" is in Aves, row 3, and in O'Brien, row 4. Only the subquery's limit of 3
    // keeps row 4 out, so a result of just "3" shows that MAXIMO still had its value when the
    // filtered text was opened.
    QVERIFY(filtra(list, {{"E", "DESCRICAO", "CONTENDO", "e"}}));
    QCOMPARE(codes(list), (QStringList{"3"}));
    QCOMPARE(list.paramByName("MAXIMO").asInteger(), 3);
}

void TestFiltro::cancelChangesNothing()
{
    Query list(QStringLiteral("Data_Base"));
    list.sql().setLines(ListSql);
    list.open();
    QVERIFY(!filtra(list, {{"E", "DESCRICAO", "IGUAL", "Aves"}}, false));
    QCOMPARE(list.sql().lines(), ListSql);
    QCOMPARE(codes(list).size(), 5);
    QCOMPARE(m_script->count(), 0);
}

// Works the criteria rows through the dialog's controls. What is seen is noted in local variables
// while the dialog is up and compared after Filtro returns, so a wrong value does not stop the
// steps that lead to the closing click.
void TestFiltro::rowEditing()
{
    Query list(QStringLiteral("Data_Base"));
    list.sql().setLines(ListSql);
    list.open();
    FormPtr<TF_FiltroGlobal2> dialog(createForm<TF_FiltroGlobal2>());
    Query &q = *dialog->Q_Criterio;
    auto value = [&](const char *field) { return q.fieldByName(field).asString().trimmed(); };
    QStringList fieldBox;
    QStringList afterInsert;
    bool secondReadOnlyUntilEntre = false;
    QString secondWithEntre;
    QString secondAfterIgual;
    QString valuesAfterNulo;
    bool firstReadOnlyWithNulo = false;
    int rowsAfterSecondInsert = 0;
    int rowsAfterDelete = 0;
    whenVisible(QStringLiteral("F_FiltroGlobal2"), [&](QWidget *) {
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
        for (int i = 0; i < dialog->DBComboBox1->count(); ++i)
            fieldBox << dialog->DBComboBox1->itemText(i);
        dialog->nbInsert->click();
        afterInsert = QStringList{value("CONECTOR"), value("CAMPO"), value("OPERADOR")};

        dialog->DBEdit1->setFocus();
        QTest::keyClicks(dialog->DBEdit1, QStringLiteral("5"));
        QTest::mouseClick(dialog->DBEdit2, Qt::LeftButton);
        QTest::keyClicks(dialog->DBEdit2, QStringLiteral("9"));
        // The 9 typed just before must have had no effect: with IGUAL the second value is locked
        // and its field stays empty.
        secondReadOnlyUntilEntre = dialog->DBEdit2->isReadOnly() && value("VALOR2").isEmpty();

        choose(dialog->DBComboBox2, QStringLiteral("ENTRE"));
        QTest::mouseClick(dialog->DBEdit2, Qt::LeftButton);
        QTest::keyClicks(dialog->DBEdit2, QStringLiteral("9"));
        // Focus leaves DBEdit2 before VALOR2 is read, so the field is looked at after the edit has
        // been left.
        dialog->DBEdit1->setFocus();
        secondWithEntre = value("VALOR2");

        choose(dialog->DBComboBox2, QStringLiteral("IGUAL"));
        // VALOR2 comes first in this text. The expected "|5" means that going from ENTRE back to
        // IGUAL clears the second value and keeps the first.
        secondAfterIgual = value("VALOR2") + QLatin1Char('|') + value("VALOR1");

        choose(dialog->DBComboBox2, QStringLiteral("NULO"));
        valuesAfterNulo = value("VALOR1") + QLatin1Char('|') + value("VALOR2");
        QTest::mouseClick(dialog->DBEdit1, Qt::LeftButton);
        firstReadOnlyWithNulo = dialog->DBEdit1->isReadOnly();

        dialog->nbInsert->click();
        rowsAfterSecondInsert = q.recordCount();
        // Deletes the row just inserted. The NULO row has to be the one that remains, since the
        // result of the filter at the end depends on it.
        dialog->nbDelete->click();
        rowsAfterDelete = q.recordCount();
        dialog->B_OK->click();
    });
    dialog->Filtro(list);

    QCOMPARE(fieldBox, (QStringList{"CODIGO_LINHA", "DESCRICAO", "VALOR", "DATA_CADASTRO"}));
    QCOMPARE(afterInsert, (QStringList{"E", "CODIGO_LINHA", "IGUAL"}));
    QVERIFY(secondReadOnlyUntilEntre);
    QCOMPARE(secondWithEntre, QStringLiteral("9"));
    QCOMPARE(secondAfterIgual, QStringLiteral("|5"));
    QCOMPARE(valuesAfterNulo, QStringLiteral("|"));
    QVERIFY(firstReadOnlyWithNulo);
    QCOMPARE(rowsAfterSecondInsert, 2);
    QCOMPARE(rowsAfterDelete, 1);
    QCOMPARE(m_script->count(), 0); // deleting a row asks nothing
    QCOMPARE(dialog->DBEdit1->maxLength(), 40);
    // The one row left: CODIGO_LINHA IS NULL.
    QVERIFY(dialog->OK);
    // Every row has a code, so IS NULL selects none. An empty list, and not "closed", also shows
    // that the query is open.
    QCOMPARE(codes(list), QStringList{});
}

void TestFiltro::okCancelDialog()
{
    FormPtr<TFilter> dialog(createForm<TFilter>());
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Filter"));
    QVERIFY(dialog->keyPreview());
    auto *edit = new QLineEdit(dialog.get());
    auto *memo = new QPlainTextEdit(dialog.get());
    // Gives the focus somewhere to go after the memo, so that Enter staying in the memo is a real
    // outcome and not just the lack of a next control.
    auto *last = new QLineEdit(dialog.get());
    dialog->formLayout()->addWidget(edit);
    dialog->formLayout()->addWidget(memo);
    dialog->formLayout()->addWidget(last);
    int result = -1;
    QWidget *afterEnterInEdit = nullptr;
    QString memoText;
    whenVisible(QStringLiteral("Filter"), [&](QWidget *) {
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Return);
        afterEnterInEdit = dialog->focusWidget();
        QTest::keyClicks(memo, QStringLiteral("a"));
        QTest::keyClick(memo, Qt::Key_Return);
        QTest::keyClicks(memo, QStringLiteral("b"));
        // Enter moves on from a line edit but has to start a new line in a memo. If the memo did
        // not receive it, the text would be "ab".
        memoText = memo->toPlainText();
        dialog->B_OK->click();
    });
    result = dialog->showModal();
    QCOMPARE(afterEnterInEdit, memo);
    QCOMPARE(memoText, QStringLiteral("a\nb"));
    // OK only closes: the outcome is the descendant's to report.
    QCOMPARE(result, int(ModalResult::Cancel));
}

QTEST_MAIN(TestFiltro)
#include "tst_filtro.moc"
