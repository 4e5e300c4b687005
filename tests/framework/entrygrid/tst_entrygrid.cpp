// The list-screen base against the stand-in database: rights from the
// session's package, buttons and menu shortcuts in step with the rights and
// with an empty list, the title-click sort on the three kinds of grid, and the
// criteria filter with its kept criteria.

#include "ListScreen.h"

#include "tests/platform/db/DbFixture.h"
#include "tests/support/ModalSteps.h"

#include "framework/C_FiltroGlobal2.h"

#include "platform/core/Errors.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace {

// Lists the codes in the order the query delivers them, so one comparison checks both which rows
// are there and how they are sorted. The query's cursor is left at the end.
QStringList codes(Query &q)
{
    QStringList list;
    for (q.first(); !q.eof(); q.next())
        list << q.fieldByName(QStringLiteral("CODIGO_LINHA")).asString();
    return list;
}

// The criteria rows of a criteria table, "campo operador valor1" each.
QStringList criteriaOf(Query &q)
{
    QStringList rows;
    // A criteria table that has not been opened counts as having no criteria, so callers can
    // compare with an empty list in both cases.
    if (!q.isActive())
        return rows;
    // The outer trim drops the blank left by a missing value: campo VALOR, operador NULO and no
    // valor1 give "VALOR NULO".
    for (q.first(); !q.eof(); q.next())
        rows << (q.fieldByName("CAMPO").asString().trimmed() + QLatin1Char(' ')
                 + q.fieldByName("OPERADOR").asString().trimmed() + QLatin1Char(' ')
                 + q.fieldByName("VALOR1").asString().trimmed())
                    .trimmed();
    return rows;
}

// Sends a real mouse click to the middle of the title, so the grid's own header handling is tested
// too. A section starting at 100 and 80 wide is clicked at x = 140. The column has to lie inside
// the visible header, which is why the sorting tests enlarge the form first.
void clickTitle(DataGrid *grid, int column)
{
    QHeaderView *header = grid->horizontalHeader();
    const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
}

} // namespace

class TestEntryGrid : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void design();
    void rightsAndButtons_data();
    void rightsAndButtons();
    void buttonsFollowTheList();
    void hiddenButtonsKeepTheirState();
    void failingRightsQueryLeavesTheListClosed();
    void titleSort_data();
    void titleSort();
    void sortAddsTheWhereMarkerOnlyWhenMissing();
    void filterKeepsItsCriteriaAndTheSort();
    void refusedFilterKeepsThePreviousCriteria();
    void enterWithKeyPreview();

private:
    // Takes the three flags as SQL text in the order no_insert, no_update, no_delete. An empty
    // string leaves the user without a row.
    void setRights(const QString &row);
    // Runs B_Filtro on the shown screen, adding criteria (campo, operador, valor1)
    // to the dialog's rows, ending it with OK or Cancel; returns the rows the dialog
    // started with.
    QStringList filter(TF_Lista &form, const QList<QStringList> &add, bool ok = true);

    std::unique_ptr<DbFixture> m_fx;
    // Handles the message boxes during a test and keeps their texts, so a test can ask for the
    // last one shown.
    std::unique_ptr<MessageScript> m_script;
    // Texts of the exceptions that reached the handler installed in init. Tests that expect no
    // failure check that it is empty.
    QStringList m_errors;
};

void TestEntryGrid::init()
{
    m_fx = std::make_unique<DbFixture>();
    QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
    m_errors.clear();
    // Exceptions go into m_errors instead of the normal error display. The lambda holds this, so
    // cleanup takes it out again.
    setExceptionHandler([this](QObject *, const std::exception &e) { m_errors << QString::fromUtf8(e.what()); });
    m_script = std::make_unique<MessageScript>();
}

void TestEntryGrid::cleanup()
{
    // Taken down in the reverse order of init, with the database last.
    m_script.reset();
    setExceptionHandler({});
    m_fx.reset();
}

void TestEntryGrid::setRights(const QString &row)
{
    // Deleting first leaves the user with one row at most, whatever the database held before.
    QCOMPARE(m_fx->admin(QStringLiteral("DELETE FROM kovra.usuario_direito WHERE username = 'VENDEDOR1'")), QString());
    // The flags are pasted in after the user name: "1, 0, 0" becomes VALUES ('VENDEDOR1', 1, 0,
    // 0).
    if (!row.isEmpty())
        QCOMPARE(m_fx->admin(QStringLiteral("INSERT INTO kovra.usuario_direito VALUES ('VENDEDOR1', %1)").arg(row)),
                 QString());
}

// Checks what the base sets up before the form is shown. The shortcuts matter to the other tests,
// which press these keys instead of calling the handlers.
void TestEntryGrid::design()
{
    FormPtr<TF_Lista> form(createForm<TF_Lista>());
    QVERIFY(!form->keyPreview());
    QCOMPARE(form->Template_Panel1->height(), 41);
    const QList<QWidget *> bar = form->ToolBar1->controls();
    QList<QWidget *> expected{form->Template_Separator1, form->B_Novo,     form->B_Altera,
                              form->B_Exclui,            form->Template_Separator2, form->B_Localiza,
                              form->B_Pesquisa_Principal, form->B_Filtro, form->B_Print,
                              form->Template_Separator3, form->B_Sair};
    // Compares order as well as content, and hidden controls count too: B_Pesquisa_Principal has
    // its place in the bar although it is not shown.
    QCOMPARE(bar, expected);
    QVERIFY(form->B_Pesquisa_Principal->isHidden());
    QCOMPARE(form->B_Print->toolTip(), QStringLiteral("Imprime relatório de conferência"));
    QCOMPARE(form->Altera1->shortcut(), QKeySequence(Qt::ALT | Qt::Key_Return));
    QCOMPARE(form->Exclui1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Delete));
    QCOMPARE(form->Filtro1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
    QCOMPARE(form->Imprime1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    QCOMPARE(form->Sair1->shortcut(), QKeySequence(Qt::ALT | Qt::Key_F4));
    QVERIFY(form->MainTable->cachedUpdates());
    QCOMPARE(form->MainTable->updateObject(), form->UPD_MainTable);
}

void TestEntryGrid::rightsAndButtons_data()
{
    // The flags are negative: 1 takes the right away, while 0, NULL and a missing row all leave
    // it.
    QTest::addColumn<QString>("direitos"); // no_insert, no_update, no_delete; empty: no row
    QTest::addColumn<bool>("vazia");
    QTest::addColumn<QString>("estados");  // new, change, delete, print

    QTest::newRow("no row: every right") << QString() << false << "on on on on";
    QTest::newRow("flags NULL: every right") << "NULL, NULL, NULL" << false << "on on on on";
    QTest::newRow("flags 0: every right") << "0, 0, 0" << false << "on on on on";
    QTest::newRow("no insert") << "1, 0, 0" << false << "off on on on";
    QTest::newRow("no delete") << "0, 0, 1" << false << "on on off on";
    // A missing change right does not turn the button off; the screen reports it through NO_Update
    // instead.
    QTest::newRow("no change: change stays, the edit screen locks") << "0, 1, 0" << false << "on on on on";
    QTest::newRow("nothing at all") << "1, 1, 1" << false << "off on off on";
    // Change, delete and print need a record and go off with an empty list. New depends on the
    // insert right alone.
    QTest::newRow("empty list") << "0, 0, 0" << true << "on off off off";
    QTest::newRow("empty list, no insert") << "1, 0, 0" << true << "off off off off";
}

void TestEntryGrid::rightsAndButtons()
{
    QFETCH(QString, direitos);
    QFETCH(bool, vazia);
    QFETCH(QString, estados);

    // The row has to be in place before the screen is created and reads its rights.
    setRights(direitos);
    FormPtr<TF_Lista> form(createForm<TF_Lista>());
    // Replaces the marker line with a condition no row meets. The marker text stays in the line.
    if (vazia)
        form->MainTable->sql().set(2, QStringLiteral("WHERE 1 = 0 /* Clausula WHERE */"));
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QVERIFY(m_errors.isEmpty());
    QVERIFY(form->MainTable->isActive());

    const QStringList on = estados.split(QLatin1Char(' '));
    const QStringList names{"B_Novo", "B_Altera", "B_Exclui", "B_Print", "Novo1", "Altera1", "Exclui1", "Imprime1"};
    QStringList expected;
    // The four states serve twice, for the buttons and for the menu items. With "off on on on", i
    // = 0 (B_Novo) and i = 4 (Novo1) both take "off".
    for (int i = 0; i < names.size(); ++i)
        expected << names[i] + QLatin1Char(' ') + on[i % 4];
    QCOMPARE(form->states(), expected);
    // Matches the rows whose second flag is 1: "0, 1, 0" through the prefix and "1, 1, 1" through
    // the full text.
    QCOMPARE(form->NO_Update, direitos.startsWith(QLatin1String("0, 1")) || direitos == QLatin1String("1, 1, 1"));

    // The shortcuts click the buttons, so they act exactly where the buttons do.
    QTest::keyClick(form->DBGrid1, Qt::Key_Insert);
    QTest::keyClick(form->DBGrid1, Qt::Key_Return, Qt::AltModifier);
    QTest::keyClick(form->DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
    QTest::keyClick(form->DBGrid1, Qt::Key_P, Qt::ControlModifier);
    // Turns the counters into the same text form as estados. With an empty list and the insert
    // right just Insert gets through, which gives "on off off off".
    const QString clicked = QStringList{form->novos ? "on" : "off", form->alteracoes ? "on" : "off",
                                        form->exclusoes ? "on" : "off", form->impressoes ? "on" : "off"}
                                .join(QLatin1Char(' '));
    QCOMPARE(clicked, estados);
    form->close();
}

void TestEntryGrid::buttonsFollowTheList()
{
    FormPtr<TF_Lista> form(createForm<TF_Lista>());
    // Narrows the list to a single record, so that one delete empties it.
    form->MainTable->sql().set(2, QStringLiteral("WHERE CODIGO_LINHA = 3 /* Clausula WHERE */"));
    QCOMPARE(m_fx->admin("DELETE FROM kovra.tst_item WHERE codigo_linha = 3"), QString());
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QCOMPARE(form->states().mid(0, 4), (QStringList{"B_Novo on", "B_Altera on", "B_Exclui on", "B_Print on"}));
    // The record is deleted straight on the query, not through B_Exclui, so the buttons have to
    // follow the data and not a click.
    form->MainTable->deleteRecord();
    QCOMPARE(form->states().mid(0, 4), (QStringList{"B_Novo on", "B_Altera off", "B_Exclui off", "B_Print off"}));
    QCOMPARE(form->states().mid(4), (QStringList{"Novo1 on", "Altera1 off", "Exclui1 off", "Imprime1 off"}));
    // The query is closed around the change of its SQL and opened again to run the new text. With
    // the condition gone the list has records, and the three buttons must come back.
    form->MainTable->close();
    form->MainTable->sql().set(2, QStringLiteral("/* Clausula WHERE */"));
    form->MainTable->open();
    QCOMPARE(form->states().mid(0, 4), (QStringList{"B_Novo on", "B_Altera on", "B_Exclui on", "B_Print on"}));
    // Alt+F4 leaves the list screen.
    QTest::keyClick(form->DBGrid1, Qt::Key_F4, Qt::AltModifier);
    QTRY_VERIFY(!form->isVisible());
    // Leaving the screen also closes the table of kept criteria.
    QVERIFY(!form->Q_Criterio_Filtro2->isActive());
}

// An empty list would normally turn delete off. With B_Exclui hidden, the button keeps the state
// it was given, and its menu item Exclui1 follows the button. B_Altera, which is visible, does go
// off, and that proves the update of the buttons ran.
void TestEntryGrid::hiddenButtonsKeepTheirState()
{
    FormPtr<TF_Lista> form(createForm<TF_Lista>());
    form->B_Exclui->hide();
    form->B_Exclui->setEnabled(true);
    form->MainTable->sql().set(2, QStringLiteral("WHERE 1 = 0 /* Clausula WHERE */"));
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QVERIFY(form->B_Exclui->isEnabled());
    QVERIFY(form->Exclui1->isEnabled());
    QVERIFY(!form->B_Altera->isEnabled());
}

void TestEntryGrid::failingRightsQueryLeavesTheListClosed()
{
    // PostgreSQL grants EXECUTE on a new function to PUBLIC, so revoking it from the role alone
    // would still leave the call allowed.
    QCOMPARE(m_fx->admin(QStringLiteral("REVOKE EXECUTE ON FUNCTION kovra.pkg_kovra__get_no_delete() "
                                        "FROM PUBLIC, \"KOVRA_USER\"")),
             QString());
    FormPtr<TF_Lista> form(createForm<TF_Lista>());
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    // Exactly one error is expected: the failure stops the opening, so no second one follows from
    // the list's own query. The form is shown all the same.
    QCOMPARE(m_errors.size(), 1);
    QVERIFY2(m_errors.first().contains(QLatin1String("pkg_kovra__get_no_delete")), qPrintable(m_errors.first()));
    QVERIFY(!form->MainTable->isActive());
}

void TestEntryGrid::titleSort_data()
{
    QTest::addColumn<QString>("grade");
    // Column numbers in the order they are clicked: 0 is CODIGO_LINHA, 1 DESCRICAO, 2 VALOR.
    QTest::addColumn<QList<int>>("cliques");
    QTest::addColumn<QString>("ordem");     // the last line of the SQL
    QTest::addColumn<QStringList>("linhas");

    // The plain grid writes no direction, which SQL takes as ascending. By description the codes
    // come as 3, 1, 2.
    QTest::newRow("plain grid") << "DBGrid1" << QList<int>{1} << "ORDER BY \"DESCRICAO\""
                                << QStringList{"3", "1", "2"};
    QTest::newRow("plain grid, the same title twice: still ascending")
        << "DBGrid1" << QList<int>{1, 1} << "ORDER BY \"DESCRICAO\"" << QStringList{"3", "1", "2"};
    QTest::newRow("table view") << "cxGrid1DBTableView1" << QList<int>{1} << "ORDER BY \"DESCRICAO\" ASC"
                                << QStringList{"3", "1", "2"};
    // The second click on the same title reverses the sort, so the codes are those of the
    // ascending case read backwards.
    QTest::newRow("table view, the same title twice: descending")
        << "cxGrid1DBTableView1" << QList<int>{1, 1} << "ORDER BY \"DESCRICAO\" DESC" << QStringList{"2", "1", "3"};
    QTest::newRow("table view, three times: ascending again")
        << "cxGrid1DBTableView1" << QList<int>{1, 1, 1} << "ORDER BY \"DESCRICAO\" ASC"
        << QStringList{"3", "1", "2"};
    // The direction belongs to the last sorted column and is not carried over: after DESCRICAO,
    // the first click on VALOR gives ASC.
    QTest::newRow("table view, another title starts ascending")
        << "cxGrid1DBTableView1" << QList<int>{1, 2} << "ORDER BY \"VALOR\" ASC" << QStringList{"1", "2", "3"};
    QTest::newRow("banded view, twice") << "cxGrid1DBBandedTableView1" << QList<int>{0, 0}
                                        << "ORDER BY \"CODIGO_LINHA\" DESC" << QStringList{"3", "2", "1"};
}

void TestEntryGrid::titleSort()
{
    QFETCH(QString, grade);
    QFETCH(QList<int>, cliques);
    QFETCH(QString, ordem);
    QFETCH(QStringList, linhas);

    FormPtr<TF_Lista> form(createForm<TF_Lista>());
    // Wide enough for the titles to be within reach of the mouse clicks.
    form->resize(900, 700);
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    // The data row names the grid by its object name, as set in ListScreen.h.
    auto *grid = form->findChild<DataGrid *>(grade);
    QVERIFY(grid);
    for (int column : cliques)
        clickTitle(grid, column);

    QVERIFY(m_errors.isEmpty());
    const QStringList sql = form->MainTable->sql().lines();
    QCOMPARE(sql.last(), ordem);
    // A sort has to replace the previous ORDER BY and reuse the markers. After three clicks each
    // marker must still be there once, not three times.
    QCOMPARE(sql.count(QStringLiteral("/* Clausula WHERE */")), 1);
    QCOMPARE(sql.count(QStringLiteral("/* Clausula ORDER BY */")), 1);
    QCOMPARE(codes(*form->MainTable), linhas);
    // The sort arrow is checked just for the table and banded views, the kinds that write a
    // direction into the SQL.
    if (grid->kind() != DataGrid::Kind::Plain) {
        // The column shows the order the list now has.
        QCOMPARE(grid->horizontalHeader()->sortIndicatorSection(), cliques.last());
        QCOMPARE(grid->horizontalHeader()->sortIndicatorOrder(),
                 ordem.endsWith(QLatin1String("DESC")) ? Qt::DescendingOrder : Qt::AscendingOrder);
    }
}

void TestEntryGrid::sortAddsTheWhereMarkerOnlyWhenMissing()
{
    FormPtr<TF_Lista> form(createForm<TF_Lista>());
    Query &q = *form->MainTable;
    // Starts with neither marker, so the sort has to add both ahead of its ORDER BY. The title
    // click is skipped and CliqueTitulo is called with the query and the field name.
    q.sql().setLines({"SELECT CODIGO_LINHA, DESCRICAO FROM KOVRA.TST_LINHA"});
    form->CliqueTitulo(q, QStringLiteral("DESCRICAO"));
    QCOMPARE(q.sql().lines().mid(1), (QStringList{"/* Clausula WHERE */", "/* Clausula ORDER BY */",
                                                  "ORDER BY \"DESCRICAO\""}));
    // A WHERE marker anywhere, even without an ORDER BY marker, is not added again.
    q.sql().setLines({"SELECT CODIGO_LINHA, DESCRICAO FROM KOVRA.TST_LINHA", "/* Clausula WHERE */",
                      "WHERE CODIGO_LINHA < 3"});
    // The condition after the marker must survive, with the new lines placed behind it.
    form->CliqueTitulo(q, QStringLiteral("DESCRICAO"));
    QCOMPARE(q.sql().lines().mid(1), (QStringList{"/* Clausula WHERE */", "WHERE CODIGO_LINHA < 3",
                                                  "/* Clausula ORDER BY */", "ORDER BY \"DESCRICAO\""}));
    // Sorted by description the whole list is 3, 1, 2. Without code 3 that leaves 1, 2, so both
    // the condition and the sort are in force.
    QCOMPARE(codes(q), (QStringList{"1", "2"}));
}

QStringList TestEntryGrid::filter(TF_Lista &form, const QList<QStringList> &add, bool ok)
{
    QStringList startedWith;
    // Has to be registered before the key is pressed: the dialog runs inside that key press, and
    // startedWith is filled by the time keyClick returns.
    whenVisible(QStringLiteral("F_FiltroGlobal2"), [&](QWidget *w) {
        auto *dialog = static_cast<TF_FiltroGlobal2 *>(w);
        // Read before the new rows are appended, so it holds just what the dialog was opened with.
        startedWith = criteriaOf(*dialog->Q_Criterio);
        for (const QStringList &c : add) {
            dialog->Q_Criterio->append();
            // value() gives an empty string for a missing entry, so a criterion may be listed
            // without its value.
            dialog->Q_Criterio->fieldByName("CAMPO").setAsString(c.value(0));
            dialog->Q_Criterio->fieldByName("OPERADOR").setAsString(c.value(1));
            dialog->Q_Criterio->fieldByName("VALOR1").setAsString(c.value(2));
            dialog->Q_Criterio->post();
        }
        (ok ? dialog->B_OK : dialog->B_Cancela)->click();
    });
    // Goes through the menu shortcut, so Filtro1 and its link to the filter are tested as well.
    QTest::keyClick(form.DBGrid1, Qt::Key_F, Qt::ControlModifier);
    return startedWith;
}

void TestEntryGrid::filterKeepsItsCriteriaAndTheSort()
{
    FormPtr<TF_Lista> form(createForm<TF_Lista>());
    form->resize(900, 700);
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    // Sorts before filtering, so that the filter has an ORDER BY to preserve.
    clickTitle(form->DBGrid1, 1);

    QCOMPARE(filter(*form, {{"VALOR", "NULO", ""}, {"CODIGO_LINHA", "MENOR", "3"}}), QStringList{});
    // E joins the two: no row is both.
    QCOMPARE(codes(*form->MainTable), QStringList{});
    QCOMPARE(form->states().mid(0, 2), (QStringList{"B_Novo on", "B_Altera off"}));
    // The filter changes the WHERE part of the SQL; the last two lines must still be the ones the
    // sort wrote.
    const QStringList sql = form->MainTable->sql().lines();
    QCOMPARE(sql.mid(sql.size() - 2), (QStringList{"/* Clausula ORDER BY */", "ORDER BY \"DESCRICAO\""}));

    // The next filter starts from the accepted criteria.
    QCOMPARE(filter(*form, {}, false), (QStringList{"VALOR NULO", "CODIGO_LINHA MENOR 3"}));
    // Cancelling leaves the screen's own table as the last accepted filter filled it.
    QCOMPARE(criteriaOf(*form->Q_Criterio_Filtro2), (QStringList{"VALOR NULO", "CODIGO_LINHA MENOR 3"}));

    // A later sort keeps the filter.
    clickTitle(form->DBGrid1, 0);
    // Counts lines that are exactly "WHERE ". One such line means the sort neither dropped the
    // filter's condition nor added another.
    QCOMPARE(form->MainTable->sql().lines().count(QStringLiteral("WHERE ")), 1);

    // Closing forgets the criteria; the next showing starts empty.
    form->close();
    // Waits for the hiding, since showing the form again too early would not test a new opening.
    QTRY_VERIFY(!form->isVisible());
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QCOMPARE(filter(*form, {}, false), QStringList{});
    QVERIFY(m_errors.isEmpty());
}

void TestEntryGrid::refusedFilterKeepsThePreviousCriteria()
{
    FormPtr<TF_Lista> form(createForm<TF_Lista>());
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    // An accepted filter comes first, to have something the refused one could wrongly replace.
    filter(*form, {{"DESCRICAO", "IGUAL", "Aves"}});
    QCOMPARE(codes(*form->MainTable), QStringList{"3"});

    // VALOR is compared as a number, so the word makes the resulting SQL fail, and the screen
    // answers with a message.
    filter(*form, {{"VALOR", "MAIOR", "muito"}});
    QCOMPARE(m_script->last().text, QStringLiteral("Erro no Critério de Seleção!"));
    // Both halves must stay as they were: the rows in the list and the criteria offered by the
    // next dialog. If they drifted apart, the dialog would show a filter that is not in force.
    QCOMPARE(codes(*form->MainTable), QStringList{"3"});
    QCOMPARE(criteriaOf(*form->Q_Criterio_Filtro2), QStringList{"DESCRICAO IGUAL Aves"});
}

void TestEntryGrid::enterWithKeyPreview()
{
    FormPtr<TF_Lista> form(createForm<TF_Lista>());
    auto *memo = new QPlainTextEdit(form.get());
    // Created right after the memo, which makes it the next widget in Qt's tab order and so the
    // place where Enter should lead.
    auto *edit = new QLineEdit(form.get());
    form->formLayout()->insertWidget(1, memo);
    form->formLayout()->insertWidget(2, edit);
    // The base leaves key preview off, as design() checks, so the form has to be told to see keys
    // before its controls do.
    form->setKeyPreview(true);
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    memo->setFocus();
    // An ordinary letter still reaches the memo with key preview on. The Return that follows must
    // move the focus and not add a line break.
    QTest::keyClicks(memo, QStringLiteral("a"));
    QTest::keyClick(memo, Qt::Key_Return);
    // On a list screen a memo does not keep Enter.
    QCOMPARE(memo->toPlainText(), QStringLiteral("a"));
    QCOMPARE(form->focusWidget(), edit);
}

QTEST_MAIN(TestEntryGrid)
#include "tst_entrygrid.moc"
