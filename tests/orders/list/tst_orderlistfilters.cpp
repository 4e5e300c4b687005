// The order list's filter panel and bottom bar against PostgreSQL: typing in
// the search text, the three code lookups and the preference button, Enter
// opening the one order found, the grid export, expanding and collapsing the
// items, the stock-balance button and the supervisor's Yes to an overdue
// client.

#include "OrderListFixture.h"

#include "tests/framework/gridexport/SpreadsheetReader.h"
#include "tests/support/ModalSteps.h"

#include "framework/C_PesquisaGlobal5.h"
#include "framework/U_Login_Confirmacao.h"
#include "orders/OrderDialogs.h"
#include "orders/U_DigitacaoPedidoDetalhe.h"

#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Form.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SpeedButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QMenu>
#include <QTest>

#include <memory>

using namespace orderlist;

namespace {

// Roles belong to the whole cluster: the supervisors of the overdue question.
const QString ComDireito = QStringLiteral("ROMANEIO_SIM");
// Differs from the role above in one column of its employee record, permite_cliente_dev_romaneio,
// which overdueClientConfirmed sets to 0 here and to 1 there.
const QString SemDireito = QStringLiteral("ROMANEIO_NAO");
// Shared by both roles. The test sets it on the roles and later types it into the confirmation
// dialog, so the two uses must stay the same.
const QString Senha = QStringLiteral("Romaneio-Senha4k");

// Chooses a field as the user does: the combo's close-up.
void chooseField(TF_DigitacaoPedido &list, const QString &field)
{
    // Changing the text from code does not count as a close-up, so the handler is called by hand
    // on the next line. Without it the form would not react to the new field.
    list.ComboCampo->setCurrentText(field);
    list.ComboCampoCloseUp(list.ComboCampo);
}

} // namespace

// Works the form mainly through its widgets, with key strokes and clicks, where a window may open
// in the middle of a call. Such windows are served by a step armed beforehand, which reads what it
// needs and closes the window; the test then waits for the step's pointer to turn null before it
// compares anything.
class TestOrderListFilters : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void typingDisablesPeriodAndStatus_data();
    void typingDisablesPeriodAndStatus();
    void lookupButtons_data();
    void lookupButtons();
    void lookupCancelledChangesNothing();
    void preferenceButton();
    void enterOpensTheOnlyOrder_data();
    void enterOpensTheOnlyOrder();
    void gridExport();
    void expandAndCollapse();
    void stockBalanceButton();
    void overdueClientConfirmed_data();
    void overdueClientConfirmed();
    void clientSearchByLetters_data();
    void clientSearchByLetters();

private:
    qint64 order(const OrderSetup &setup = {}) { return seedOrder(m_fx->test(), setup); }
    QVariant scalar(const QString &sql) { return m_fx->scalar(sql); }

    std::unique_ptr<HostSessionFixture> m_fx;
};

// Runs once for the whole program, unlike init. The dialog is kept in a global pointer and reused
// by the tests, and the check avoids creating a second one.
void TestOrderListFilters::initTestCase()
{
    // The lookup dialog the library creates at load.
    if (!F_PesquisaGlobal5)
        createForm<TF_PesquisaGlobal5>(nullptr, F_PesquisaGlobal5);
}

// A new session for each data row, so that a saved preference or a changed parameter does not
// carry over. preferenceButton relies on this when it expects the preference table to start empty.
void TestOrderListFilters::init()
{
    m_fx = seededSession(QStringLiteral("orderlistflt_"));
    QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
}

void TestOrderListFilters::cleanup()
{
    m_fx.reset();
}

// Only a number that identifies orders by itself makes the period and status pointless: an order
// number or a loading list. A client or a category still needs them, and blanks count as no text.
void TestOrderListFilters::typingDisablesPeriodAndStatus_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("periodEnabled");
    QTest::newRow("an order number") << "Número Pedido" << "123" << false;
    QTest::newRow("a loading list") << "Romaneio" << "7" << false;
    QTest::newRow("blanks only") << "Número Pedido" << "   " << true;
    QTest::newRow("a client") << "Cliente" << "1001" << true;
    QTest::newRow("a category") << "Categoria" << "1" << true;
    // Mixed letters and a digit, which also shows the upper-casing: "norte-1" has to read
    // "NORTE-1".
    QTest::newRow("a sales team by its letters") << "Equipe de Venda" << "norte-1" << true;
}

// Types a text, checks that the period and status controls switch as one group, then chooses the
// field again and expects the starting state back.
void TestOrderListFilters::typingDisablesPeriodAndStatus()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(bool, periodEnabled);
    ListPtr list = createdList();
    list->show();
    chooseField(*list, field);
    // Typed key by key, so that the field's input handling runs as it does for a user.
    QTest::keyClicks(list->Word_Search, typed);
    // The search text is typed in upper case.
    QCOMPARE(list->Word_Search->text(), typed.toUpper());
    // isEnabled also takes the parent into account, so gbSituacao stands for the status boxes
    // inside it.
    for (QWidget *w : std::initializer_list<QWidget *>{list->lblPeriodo, list->ComboTipoData, list->ComboPeriodo, list->Data,
                                                       list->DataFinal, list->cb_somente_aguardando_liberacao, list->gbSituacao})
        QCOMPARE(w->isEnabled(), periodEnabled);
    // Choosing a field again clears the text and enables them again.
    chooseField(*list, field);
    QCOMPARE(list->Word_Search->text(), QString());
    QVERIFY(list->ComboPeriodo->isEnabled());
    QVERIFY(list->gbSituacao->isEnabled());
    QCOMPARE(list->ComboOperador->currentText(), QStringLiteral("="));
}

// Each row gives the field, the state of the database, and what the lookup must offer: its
// columns, its number of rows and, where filled in, its first row. The code to choose and the name
// expected beside the search text come last.
void TestOrderListFilters::lookupButtons_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("rights"); // run before the lookup opens
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QString>("firstRow"); // "code name" of the first row offered
    QTest::addColumn<int>("rows");
    QTest::addColumn<double>("chosen");
    QTest::addColumn<QString>("label");

    QTest::newRow("client by company name")
        << "Cliente" << QString() << QStringList{"Código", "Razão Social"} << QString() << 4 << 1001.0
        << "Rede Boa Compra Loja Centro Ltda";
    // With the parameter set to F the lookup offers trade names, and the label must follow: client
    // 1003 is shown by its trade name.
    QTest::newRow("client by trade name")
        << "Cliente" << "UPDATE kovra_ven.parametros SET tipo_nome_cliente = 'F'" << QStringList{"Código", "Nome Fantasia"}
        << QString() << 4 << 1003.0 << "Açougue do João";
    // A second team is added to which the user does not belong, so one row is expected, not two.
    QTest::newRow("the user's teams")
        << "Equipe de Venda"
        << "INSERT INTO kovra_ven.equipe_venda (id_equipe_venda, codigo_equipe_venda, descricao) VALUES (2, 200, 'Equipe Duzentos')"
        << QStringList{"Código", "Descrição"} << "100 Equipe Cem" << 1 << 100.0 << "Equipe Cem";
    // Two rows: the entry for all regions with code 0, and the user's own region 10. The added
    // region 20 must stay out.
    QTest::newRow("the user's regions, all first")
        << "Região de Venda"
        << "INSERT INTO kovra_fin.regiao_venda (sequencial_regiao_venda, nome) VALUES (20, 'Região Sul')"
        << QStringList{"Código", "Nome"} << "0 < Todas >" << 2 << 10.0 << "Região Centro";
    // The same two regions, but visualizar_pedidos lifts the limit: the entry for all, region 10
    // and region 20 make three rows, and 20 can now be chosen.
    QTest::newRow("every region for a user who sees all")
        << "Região de Venda"
        << "INSERT INTO kovra_fin.regiao_venda (sequencial_regiao_venda, nome) VALUES (20, 'Região Sul'); "
           "UPDATE kovra_rh.funcionario SET visualizar_pedidos = 1"
        << QStringList{"Código", "Nome"} << "0 < Todas >" << 3 << 20.0 << "Região Sul";
}

// The button and the label are picked by the field's name, with the sales region as the remaining
// case, so a row with a new field would have to be added to both choices below.
void TestOrderListFilters::lookupButtons()
{
    QFETCH(QString, field);
    QFETCH(QString, rights);
    QFETCH(QStringList, columns);
    QFETCH(QString, firstRow);
    QFETCH(int, rows);
    QFETCH(double, chosen);
    QFETCH(QString, label);
    if (!rights.isEmpty())
        QCOMPARE(m_fx->admin(rights), QString());
    ListPtr list = createdList();
    list->show();
    chooseField(*list, field);
    SpeedButton *button = field == QLatin1String("Cliente")           ? list->B_PesquisaCliente
                          : field == QLatin1String("Equipe de Venda") ? list->B_PesquisaEquipeVenda
                                                                      : list->B_PesquisaRegiaoVenda;
    // Choosing the field has to bring up the lookup button that belongs to it.
    QVERIFY(button->isVisible());

    QStringList seenColumns;
    QString seenFirst;
    int seenRows = 0;
    // Everything about the lookup is copied into local variables while it is open, and compared
    // only after it has closed. If the code is not found the dialog is cancelled, so the test
    // fails in a comparison and does not wait on an open window.
    QPointer<QTimer> step = whenVisible(QStringLiteral("F_PesquisaGlobal5"), [&](QWidget *) {
        ::Query &q = *F_PesquisaGlobal5->Query;
        for (int c = 0; c < q.fieldCount(); ++c)
            seenColumns << q.field(c).name();
        seenRows = q.recordCount();
        q.first();
        // Joins the first two columns with a blank, for example "100 Equipe Cem", which is the
        // form used in the rows above.
        seenFirst = q.field(0).asString() + QLatin1Char(' ') + q.field(1).asString();
        // The first column is the code, so its name as read from the query serves as the search
        // field.
        if (q.locate(seenColumns.first(), chosen))
            F_PesquisaGlobal5->B_OK->click();
        else
            F_PesquisaGlobal5->B_Cancela->click();
    });
    button->click();
    QTRY_VERIFY(!step);

    QCOMPARE(seenColumns, columns);
    QCOMPARE(seenRows, rows);
    // An empty firstRow means that the row makes no claim about the sorting.
    if (!firstRow.isEmpty())
        QCOMPARE(seenFirst, firstRow);
    // The code is typed as a whole number and its name fills the label.
    QCOMPARE(list->Word_Search->text(), QString::number(qint64(chosen)));
    QLabel *shown = field == QLatin1String("Cliente")           ? list->lbCliente
                    : field == QLatin1String("Equipe de Venda") ? list->lblEqpVenda
                                                                : list->lbRegiaoVenda;
    QCOMPARE(shown->text(), label);
}

// Starts from a client already entered, so that both the code and the name have something to lose
// if cancelling were treated as a choice.
void TestOrderListFilters::lookupCancelledChangesNothing()
{
    ListPtr list = createdList();
    list->show();
    chooseField(*list, QStringLiteral("Cliente"));
    list->Word_Search->setText(QStringLiteral("1002"));
    // Setting the text from code does not leave the field, so the exit handler is called directly
    // to look up the client's name.
    list->Word_SearchExit(list->Word_Search);
    QPointer<QTimer> step =
        whenVisible(QStringLiteral("F_PesquisaGlobal5"), [](QWidget *) { F_PesquisaGlobal5->B_Cancela->click(); });
    list->B_PesquisaCliente->click();
    QTRY_VERIFY(!step);
    QCOMPARE(list->Word_Search->text(), QStringLiteral("1002"));
    QCOMPARE(list->lbCliente->text(), QStringLiteral("Rede Boa Compra Loja Norte Ltda"));
}

// Saves a filter setting with one form and reads it back with a second, so the value has to travel
// through the database.
void TestOrderListFilters::preferenceButton()
{
    {
        ListPtr list = createdList();
        list->show();
        QVERIFY(!list->B_SalvarPreferencia->isVisible()); // hidden as designed
        // One status box is turned off as the change to be remembered; box 1 is left ticked for
        // the comparison at the end.
        list->cbSituacao[2]->setChecked(false);
        MessageScript script;
        // The refusal comes first, while the table is still empty, so a row written in spite of
        // the No would be noticed.
        script.answer(ModalResult::No);
        list->B_SalvarPreferencia->click();
        QCOMPARE(script.last().text, QStringLiteral("Deseja salvar as personalização de filtros da tela?"));
        QCOMPARE(script.last().buttons, MessageButtons::YesNo);
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM kovra.preferencia_usuario")).toInt(), 0);
        script.answer(ModalResult::Yes);
        list->B_SalvarPreferencia->click();
        // The answer Yes stores a single row for the user.
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM kovra.preferencia_usuario")).toInt(), 1);
    }
    // The next showing of the list applies it.
    ListPtr list = createdList();
    list->show();
    QVERIFY(!list->cbSituacao[2]->isChecked());
    // Box 1 proves that the saved state was applied box by box and that the form did not simply
    // clear the statuses.
    QVERIFY(list->cbSituacao[1]->isChecked());
}

// Opening needs both the operator "=" and a single order in the result. Two output invoices give
// the order two rows, which must still count as one order.
void TestOrderListFilters::enterOpensTheOnlyOrder_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<int>("key"); // Qt key pressed
    QTest::addColumn<bool>("opens");
    QTest::addColumn<int>("invoices"); // output invoices of the wanted order: one row each
    QTest::newRow("Enter on the number") << "=" << int(Qt::Key_Return) << true << 0;
    QTest::newRow("an order with two output invoices: two rows, one order")
        << "=" << int(Qt::Key_Return) << true << 2;
    // The second order is seeded later and has the higher key, so ">=" finds both and nothing may
    // open.
    QTest::newRow("another operator searches only") << ">=" << int(Qt::Key_Return) << false << 0;
}

// Types the order's number, presses the key and watches for the detail window. The same step
// serves the rows where a window must open and the one where none may.
void TestOrderListFilters::enterOpensTheOnlyOrder()
{
    QFETCH(QString, op);
    QFETCH(int, key);
    QFETCH(bool, opens);
    QFETCH(int, invoices);
    const qint64 wanted = order([invoices](SeededOrder &o) {
        for (int i = 0; i < invoices; ++i)
            o.invoice();
    });
    const qint64 later = order({});
    ListPtr list = createdList();
    list->show();
    // Key strokes and focus changes are dependable only once the window is active.
    QVERIFY(QTest::qWaitForWindowActive(list.get()));
    chooseField(*list, QStringLiteral("Número Pedido"));
    list->ComboOperador->setCurrentText(op);
    QTest::keyClicks(list->Word_Search, QString::number(wanted));

    qint64 shown = 0;
    QPointer<QTimer> step = whenVisible(
        QStringLiteral("F_DigitacaoPedidoDetalhe"),
        [&](QWidget *w) {
            shown = qint64(F_DigitacaoPedido->MainTable->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asFloat());
            w->close();
        },
        opens ? 10000 : 3000);
    QTest::keyClick(list->Word_Search, Qt::Key(key));
    QTRY_VERIFY(!step);
    // The value stays 0 when no window came up, so the same comparison covers both outcomes.
    QCOMPARE(shown, opens ? wanted : 0);
    QCOMPARE(keys(*list), opens ? QList<qint64>{wanted} : (QList<qint64>{wanted, later}));
    // Closing the detail window must also clear its global pointer, otherwise the form would be
    // left with a pointer to a window that is gone.
    QVERIFY(F_DigitacaoPedidoDetalhe == nullptr);
}

// Goes the whole way of an export: the button, the file dialog, the written file, and its cells
// read back by a separate spreadsheet reader.
void TestOrderListFilters::gridExport()
{
    // The reader runs on Python. A machine without it fails here with a clear reason instead of
    // later with an unreadable file.
    QVERIFY2(QFileInfo::exists(spreadsheetPython()), "python3-openpyxl and python3-xlrd are needed");
    const qint64 key = order([](SeededOrder &o) { o.weightItem("10", "38.50"); });
    ListPtr list = createdList();
    list->show();
    search(*list);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A failing check inside the lambda marks the test as failed but returns from the lambda only,
    // so the test function goes on to the checks below.
    QPointer<QTimer> step = whenModal<QFileDialog>([&](QFileDialog *dialog) {
        QVERIFY(typeFileAndAccept(dialog, dir.path(), QStringLiteral("pedidos.xlsx")));
    });
    MessageScript script;
    list->B_ExportarExcel->click();
    QTRY_VERIFY(!step);
    const QString file = dir.filePath(QStringLiteral("pedidos.xlsx"));
    QVERIFY(QFileInfo::exists(file));
    const SheetContents sheet = readSpreadsheet(file);
    QVERIFY2(sheet.error.isEmpty(), qPrintable(sheet.error));
    // The column captions, and under them the order's row.
    int captionRow = 0, numberColumn = 0;
    // The caption is searched for within the first three rows and six columns, so the test does
    // not depend on the exact corner where the table starts. The inner break leaves one loop; the
    // condition on captionRow ends the other.
    for (int r = 1; r <= 3 && !captionRow; ++r)
        for (int c = 1; c <= 6; ++c)
            if (cellText(sheet, r, c) == QStringLiteral("s:Nº Pedido")) {
                captionRow = r;
                numberColumn = c;
                break;
            }
    QVERIFY2(captionRow > 0, "no caption row");
    QCOMPARE(cellText(sheet, captionRow, numberColumn + 1), QStringLiteral("s:Situação"));
    // The prefix tells the type of the cell: the order number must arrive as a number, not as text
    // like the captions.
    QCOMPARE(cellText(sheet, captionRow + 1, numberColumn), QStringLiteral("n:%1").arg(key));
}

// Seeds one order with two items and one with none, because an order without items must not be
// expanded.
void TestOrderListFilters::expandAndCollapse()
{
    order([](SeededOrder &o) { o.weightItem("10", "38.50").unitItem("4", "13.90"); });
    order({});
    ListPtr list = createdList();
    list->show();
    search(*list);
    DataGrid &grid = *list->grd_Pedido;
    MessageScript script;
    list->B_Expandir->click();
    QVERIFY2(script.count() == 0, qPrintable(script.last().text));
    // Either row will do, since the test does not assume in which order the two orders are listed.
    QVERIFY(grid.isExpanded(0) || grid.isExpanded(1));
    int expanded = 0;
    for (int row = 0; row < grid.rowCount(); ++row)
        expanded += grid.isExpanded(row) ? 1 : 0;
    QCOMPARE(expanded, 1); // the order without items has nothing to show
    // Collapsing is checked row by row, including the order that was never expanded.
    list->B_Retrair->click();
    for (int row = 0; row < grid.rowCount(); ++row)
        QVERIFY(!grid.isExpanded(row));
}

// The stock balance can be reached from the button and from the popup menu, and both must call the
// same registered dialog.
void TestOrderListFilters::stockBalanceButton()
{
    QList<QObject *> owners;
    OrderDialogs::stockBalance().install([&](Form &owner) { owners << &owner; });
    // A failing comparison returns from the function early. The guard still removes the double
    // then, which matters because the double writes to the local list owners.
    auto uninstall = qScopeGuard([] { OrderDialogs::stockBalance().uninstall(); });
    ListPtr list = createdList();
    list->show();
    // "Est&oque" stands on the tool bar, and its popup item beside it; the
    // base's delete, which deletes nothing here, is not offered.
    QVERIFY(list->B_Pesquisa_Principal->isVisible());
    QCOMPARE(list->B_Pesquisa_Principal->text(), QStringLiteral("Est&oque"));
    QVERIFY(!list->B_Exclui->isVisible());
    QVERIFY(!list->Exclui1->isVisible());
    QTest::mouseClick(list->B_Pesquisa_Principal, Qt::LeftButton);
    // Compared by address: the dialog must receive this very form as its owner.
    QCOMPARE(owners, QList<QObject *>{list.get()});
    QVERIFY(list->Estoque1 && list->PopupMenu1->actions().contains(list->Estoque1));
    QCOMPARE(list->Estoque1->text(), QStringLiteral("Estoque"));
    list->Estoque1->trigger();
    // The second entry came from the menu item, the first from the button.
    QCOMPARE(owners.size(), 2);
}

// Both rows answer Yes to the question and log in with a valid password, so the outcome depends on
// the right of the supervisor alone.
void TestOrderListFilters::overdueClientConfirmed_data()
{
    QTest::addColumn<QString>("confirmer");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("message"); // the refusal shown after the login, empty: none
    QTest::newRow("a supervisor with the right") << ComDireito << true << QString();
    QTest::newRow("a supervisor without it")
        << SemDireito << false
        << "O usuário informado não possue permissão para incluir Cliente Inadimplente na Montagem de Romaneio!";
}

// Follows the path after Yes: the question, the login of a second person, then acceptance or a
// refusal. The database roles and the employee records are separate, so both have to be prepared
// under the same names.
void TestOrderListFilters::overdueClientConfirmed()
{
    QFETCH(QString, confirmer);
    QFETCH(bool, accepted);
    QFETCH(QString, message);
    // An existing role is kept and given the expected password again, as it may come from an
    // earlier run. The exception branch covers a role that another test program creates between
    // the check and the CREATE.
    for (const QString &role : {ComDireito, SemDireito})
        QCOMPARE(m_fx->admin(QStringLiteral("DO $$ BEGIN "
                                            "  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = '%1') THEN "
                                            "    CREATE ROLE \"%1\" LOGIN PASSWORD '%2' IN ROLE \"KOVRA_USER\"; "
                                            "  ELSE "
                                            "    ALTER ROLE \"%1\" PASSWORD '%2'; "
                                            "  END IF; "
                                            "EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL; "
                                            "END $$")
                                 .arg(role, Senha)),
                 QString());
    // The two employees differ in the last value only: 911 has the right and 912 lacks it. The
    // remaining statements make client 1001 overdue for company 1.
    QCOMPARE(m_fx->admin(QStringLiteral(
                 "INSERT INTO kovra_rh.funcionario (id_funcionario, username, codigo_empresa, permite_cliente_dev_romaneio) "
                 "VALUES (911, '%1', 1, 1), (912, '%2', 1, 0); "
                 "UPDATE kovra_ven.parametros SET valida_cliente_dev_romaneio = 1; "
                 "UPDATE kovra_fin.especie_cobranca SET tipo = 'CO' WHERE id_especie_cobranca = 1; "
                 "UPDATE kovra_fin.titulo_receber SET codigo_empresa_local = 1, id_especie_cobranca = 1")
                             .arg(ComDireito, SemDireito)),
             QString());
    // The connection profile the password confirmation connects with.
    m_fx->db().setParams({QStringLiteral("SERVER NAME=%1:%2/%3")
                              .arg(TestDatabase::host())
                              .arg(TestDatabase::port())
                              .arg(m_fx->test().name()),
                          QStringLiteral("USER NAME=VENDEDOR1"), QStringLiteral("PASSWORD=vendedor1"),
                          QStringLiteral("LANGUAGE=1")});
    ListPtr list = createdList();
    // Armed before the check is called, because the login opens inside that call, after the
    // question has been answered.
    QPointer<QTimer> login = whenVisible(QStringLiteral("F_Login_Confirmacao"), [&](QWidget *) {
        TF_Login_Confirmacao *dialog = F_Login_Confirmacao;
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        dialog->Usuario->setFocus();
        // Selecting the text first makes the typed name replace whatever the dialog offers as the
        // user.
        dialog->Usuario->selectAll();
        QTest::keyClicks(dialog->Usuario, confirmer);
        dialog->Senha->setFocus();
        QTest::keyClicks(dialog->Senha, Senha);
        QTest::keyClick(dialog->Senha, Qt::Key_Return);
        // A refused password keeps the dialog open: give up.
        if (!dialog->conectou && dialog->isVisible())
            QTest::keyClick(dialog->Senha, Qt::Key_Escape);
    });
    MessageScript script;
    script.answer(ModalResult::Yes);
    QCOMPARE(list->validaClienteInadimplenteRomaneio(1001, 1), accepted);
    QTRY_VERIFY(!login);
    // The question is looked up as the first message, since a refusal may have followed it.
    QCOMPARE(script.shown().first().buttons, MessageButtons::YesNo);
    if (message.isEmpty()) {
        QCOMPARE(script.count(), 1);
        // The supervisor who confirmed is the one recorded, at the server's time.
        QCOMPARE(list->usuarioInclusaoRomaneio(), confirmer);
        QCOMPARE(list->dataInclusaoRomaneio().date(), QDate::currentDate());
    } else {
        // The question and the refusal. Nobody may be recorded as the one who agreed, although the
        // login itself succeeded.
        QCOMPARE(script.count(), 2);
        QCOMPARE(script.last().text, message);
        QCOMPARE(list->usuarioInclusaoRomaneio(), QString());
    }
}

// Letters in the client search: the database cannot compare them with a
// client code, and the clerk is told once; the name of the client searched
// before goes, so the label never names a client the text does not hold.
void TestOrderListFilters::clientSearchByLetters_data()
{
    QTest::addColumn<int>("key"); // how the clerk leaves the text
    QTest::newRow("Tab") << int(Qt::Key_Tab);
    QTest::newRow("Enter") << int(Qt::Key_Return);
}

// A valid client is entered first so that the label holds a name, then the text is replaced by
// letters and left by the key under test.
void TestOrderListFilters::clientSearchByLetters()
{
    QFETCH(int, key);
    ListPtr list = createdList();
    list->show();
    QVERIFY(QTest::qWaitForWindowActive(list.get()));
    chooseField(*list, QStringLiteral("Cliente"));
    QTest::keyClicks(list->Word_Search, QStringLiteral("1001"));
    QTest::keyClick(list->Word_Search, Qt::Key_Tab);
    // Makes sure that there is a name to remove; otherwise the empty label at the end would prove
    // nothing.
    QVERIFY(!list->lbCliente->text().isEmpty());

    list->Word_Search->setFocus();
    // With the old code selected, the letters replace 1001 and are not appended to it.
    list->Word_Search->selectAll();
    MessageScript script;
    QTest::keyClicks(list->Word_Search, QStringLiteral("abc"));
    QTest::keyClick(list->Word_Search, Qt::Key(key));
    QTRY_VERIFY(script.count() > 0);
    // Leaving by Enter or Tab could raise the message twice. The pause gives a second one time to
    // arrive before the count is compared with 1.
    QTest::qWait(200);
    QCOMPARE(script.count(), 1);
    QVERIFY2(script.last().text.contains(QStringLiteral("invalid number")), qPrintable(script.last().text));
    QCOMPARE(list->lbCliente->text(), QString());
}

// Each test source has its own main, so the two suites are built and run as separate programs.
QTEST_MAIN(TestOrderListFilters)
#include "tst_orderlistfilters.moc"
