// The item dialog's checks on a seeded order: product refusals, locking by
// the order's state, and the operations the order detail's item validation
// calls (expedited quantity, commission modes, the price-table checks).

#include "ItemOrder.h"

#include "tests/support/ModalSteps.h"

#include "order_dialogs/U_DigitacaoPedidoDetalheReservaCaixa.h"
#include "order_dialogs/U_DigitacaoPedidoDetalheReservaPallet.h"
#include "orders/OrderDialogs.h"
#include "platform/core/Errors.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBRadioGroup.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ModalResult.h"
#include "platform/ui/SpeedButton.h"

#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QTest>

// Drives the item dialog directly, without the order detail around it, and compares what it
// answers with tables of expected results. Each test function has a _data table; for a row it
// prepares the database and a seeded order, opens the dialog through the inherited fixture, calls
// one operation on m_dialog and checks the box text, the error or the widget states. The database
// statements have to run before the dialog is opened, and a MessageScript has to exist before the
// call whose boxes it collects. An empty expected text stands for acceptance throughout.
class TestItemEntry : public QObject, protected ItemDialogFixture
{
    Q_OBJECT
private slots:
    // Qt Test calls init() and cleanup() around each data row, not once per function, so a row
    // gets its own fixtureInit().
    void init() { fixtureInit(); }
    void cleanup() { fixtureCleanup(); }
    void productRefusals_data();
    void productRefusals();
    void lockingByOrderState_data();
    void lockingByOrderState();
    void expeditedQuantity_data();
    void expeditedQuantity();
    void commissionModes_data();
    void commissionModes();
    void priceTableChecks_data();
    void priceTableChecks();
};

// ---- Product entry ----------------------------------------------------------

void TestItemEntry::productRefusals_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("message"); // empty: accepted
    QTest::addColumn<QString>("codeAfter");

    QTest::newRow("a product of the table is accepted with its name and price") << QString() << QString() << "1005";
    // The code typed is 1005, but the tables refer to the product by its key 1. This refusal and
    // the next one leave the code empty, while the blocked material further down keeps 1005.
    QTest::newRow("a product outside the price table")
        << "DELETE FROM kovra_ven.item_preco WHERE sequencial_tabela_preco = 1 AND sequencial_produto = 1"
        << S("Este produto não pertence à tabela de preço selecionada ! ") << QString();
    QTest::newRow("a line not released to the agent")
        << "DELETE FROM kovra_ven.linha_representante"
        << S("Este produto pertence a uma linha que não está liberada para o agente.\rVerifique as preferências do cadastro do agente.")
        << QString();
    QTest::newRow("a material blocked by its newest row, released before")
        << "INSERT INTO kovra_mat.historico_bloqueio_material VALUES (1, 900001, DATE '2025-01-01', 'L'), "
           "(2, 900001, DATE '2025-02-01', 'B')"
        << S("Não é possível realizar esta operação com um material bloqueado") << "1005";
    // Mirrors the row above with the dates swapped. The 'B' entry still has the higher first
    // number (2) but the older date, so a lookup that ordered by that number instead of the date
    // would refuse here.
    QTest::newRow("a material released by its newest row, blocked before")
        << "INSERT INTO kovra_mat.historico_bloqueio_material VALUES (1, 900001, DATE '2025-02-01', 'L'), "
           "(2, 900001, DATE '2025-01-01', 'B')"
        << QString() << "1005";
}

void TestItemEntry::productRefusals()
{
    QFETCH(QString, setup);
    QFETCH(QString, message);
    QFETCH(QString, codeAfter);
    if (!setup.isEmpty())
        admin(setup);
    SeededOrder order(m_fx->test());
    order.column(QStringLiteral("condicao_desconto_acrescer"), QStringLiteral("1")); // the price is the table's
    open(order, true);
    MessageScript script;
    // The field is set and the exit handler called by hand, so the check does not depend on focus
    // moving between widgets.
    items().fieldByName(QStringLiteral("CODIGO_PRODUTO")).setValue(1005);
    // Abort is caught here so that the comparisons below still run. Only accepted rows look at the
    // flag; refused ones are judged by the text and by the code left in the field.
    bool aborted = false;
    try {
        m_dialog->Codigo_ProdutoExit(nullptr);
    } catch (const Abort &) {
        aborted = true;
    }
    QCOMPARE(script.last().text, message);
    QCOMPARE(items().fieldByName(QStringLiteral("CODIGO_PRODUTO")).asString(), codeAfter);
    if (message.isEmpty()) {
        QVERIFY(!aborted);
        QCOMPARE(items().fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("Alcatra Bovina"));
        // The price row's minimum (36.00) is the table price the item gets.
        QCOMPARE(items().fieldByName(QStringLiteral("VALOR_UNITARIO")).asDecimal(), dec("36"));
        // Code 1005 has to be resolved to the product's key, and the product's line has to reach
        // the order detail as well as the dialog.
        QCOMPARE(m_dialog->sequencial_produto, qint64(1));
        QCOMPARE(m_order->detail.sequencialLinha, 1);
    }
}

// ---- State of the order -----------------------------------------------------

void TestItemEntry::lockingByOrderState_data()
{
    QTest::addColumn<OrderSetup>("setup");
    // Either SQL to run once the order exists or the word LOCKED, which is not SQL: it turns into
    // a false third argument of openOn().
    QTest::addColumn<QString>("afterWrite"); // %1: the order's key
    QTest::addColumn<QString>("origem");
    QTest::addColumn<bool>("newItem");
    // One digit per control, 1 for enabled. The sequence has to match the controls list in the
    // test body.
    QTest::addColumn<QString>("enabled"); // product, unit, shipping mode, quantity, price, B_Novo

    // Declared as OrderSetup and not auto: Qt Test compares the type of streamed data with the
    // column's type, and a bare lambda has a type of its own.
    const OrderSetup item = [](SeededOrder &o) { o.weightItem("10", "38.50"); };
    QTest::newRow("open order, changed item: quantity and price open")
        << item << QString() << "CO" << false << "0 0 0 1 1 1";
    QTest::newRow("open order, new item: everything open") << item << QString() << "CO" << true << "1 1 1 1 1 1";
    QTest::newRow("closed order: product, unit, mode, quantity and price locked")
        << OrderSetup([](SeededOrder &o) { o.fechado(1).weightItem("10", "38.50"); }) << QString() << "CO" << false
        << "0 0 0 0 0 1";
    // The order is made its own origin, which fills the column without seeding a second order. A
    // single arg() call replaces both %1.
    QTest::newRow("order derived from another: locked as a closed one")
        << item << "UPDATE kovra_ven.pedido SET sequencial_pedido_origem = %1 WHERE sequencial_pedido = %1" << "CO" << false
        << "0 0 0 0 0 1";
    // The quantity is closed by the item's own column and B_Novo is disabled, while the price edit
    // stays enabled.
    QTest::newRow("re-invoicing, item with its quantity locked, only saving and closing") << OrderSetup([](SeededOrder &o) {
        o.weightItem("10", "38.50").itemColumn("trava_qtde_item_refaturado", "1");
    }) << QString() << "BO" << false << "0 0 0 0 1 0";
    // Same order as the first row, opened with the third argument false: only the last digit
    // changes, from 1 to 0.
    QTest::newRow("an order that may no longer be changed: the tool bar is locked")
        << item << QStringLiteral("LOCKED") << "CO" << false << "0 0 0 1 1 0";
}

void TestItemEntry::lockingByOrderState()
{
    QFETCH(OrderSetup, setup);
    QFETCH(QString, afterWrite);
    QFETCH(QString, origem);
    QFETCH(bool, newItem);
    QFETCH(QString, enabled);
    SeededOrder order(m_fx->test());
    setup(order);
    // Written here because the UPDATE needs the key, and the dialog must open only after that
    // UPDATE: write, change, open.
    m_key = order.write();
    QVERIFY2(order.error().isEmpty(), qPrintable(order.error()));
    const bool locked = afterWrite == QLatin1String("LOCKED");
    if (!afterWrite.isEmpty() && !locked)
        admin(afterWrite.arg(m_key));
    openOn(newItem, origem, !locked);
    const QList<QWidget *> controls{m_dialog->Codigo_Produto, m_dialog->dbRgTipoUnidadeMedida, m_dialog->AdrockDBRadioGroup2,
                                    m_dialog->DBEdit2, m_dialog->DBEdit3, m_dialog->B_Novo};
    QStringList states;
    // isEnabled() is also false when a parent widget is disabled, so a locked container counts.
    // Joining the digits shows all six states in one failure instead of stopping at the first
    // difference.
    for (QWidget *w : controls)
        states << (w->isEnabled() ? QStringLiteral("1") : QStringLiteral("0"));
    QCOMPARE(states.join(QLatin1Char(' ')), enabled);
}

// ---- Operations of the order detail's validation ------------------------------

void TestItemEntry::expeditedQuantity_data()
{
    QTest::addColumn<OrderSetup>("setup");
    QTest::addColumn<QString>("origem");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("error");

    // 12 kg ordered, 10.5 kg of them expedited, with no unit count.
    const OrderSetup kilos = [](SeededOrder &o) { o.weightItem("12", "38.50").partlyExpedited("", "10.5"); };
    QTest::newRow("below the weight expedited")
        << kilos << "CO" << "10"
        << S("Este Item está Expedido. Somente quantidades maiores do que a expedida (10,500) serão aceitas.");
    // The limit itself is accepted: 10.5 against 10.5 raises nothing, while 10 in the row above is
    // refused.
    QTest::newRow("the weight expedited itself") << kilos << "CO" << "10.5" << QString();
    QTest::newRow("re-invoicing accepts less") << kilos << "BO" << "10" << QString();
    // 1000 is below the 1100 units expedited but far above the weight of 10.5, so comparing with
    // the weight by mistake would let it pass.
    QTest::newRow("a unit item counts its units expedited")
        << OrderSetup([](SeededOrder &o) { o.unitItem("1200", "13.90").partlyExpedited("1100", "10.5"); }) << "CO" << "1000"
        << S("Este Item está Expedido. Somente quantidades maiores do que a expedida (1.100,000) serão aceitas.");
}

void TestItemEntry::expeditedQuantity()
{
    QFETCH(OrderSetup, setup);
    QFETCH(QString, origem);
    QFETCH(QString, typed);
    QFETCH(QString, error);
    SeededOrder order(m_fx->test());
    setup(order);
    open(order);
    // Set after open() and just before the check, so the row's origem applies to
    // VerificaExpedicao() and not to the opening of the dialog.
    m_order->list.origemValue = origem;
    items().fieldByName(QStringLiteral("QUANTIDADE")).setAsDecimal(dec(typed.toLatin1()));
    // Stays empty when nothing is thrown, so one comparison covers both accepted and refused
    // quantities.
    QString raised;
    try {
        m_dialog->VerificaExpedicao();
    } catch (const Error &e) {
        raised = e.message();
    }
    QCOMPARE(raised, error);
}

void TestItemEntry::commissionModes_data()
{
    QTest::addColumn<int>("sees");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<QString>("message");

    const QString down = S("Usuário não possui permissão para reduzir o percentual de comissão!");
    const QString up = S("Usuário não possui permissão para aumentar o percentual de comissão!");
    // The values are read against the old commission of 3 set in the test body: 2.5 is a reduction
    // and 3.5 an increase.
    QTest::newRow("mode 0 refuses less") << 1 << 0 << "2.5" << false << down;
    QTest::newRow("mode 0 accepts more") << 1 << 0 << "3.5" << true << QString();
    QTest::newRow("mode 1 refuses more") << 1 << 1 << "3.5" << false << up;
    QTest::newRow("mode 1 accepts less") << 1 << 1 << "2.5" << true << QString();
    QTest::newRow("mode 2 accepts less") << 1 << 2 << "2.5" << true << QString();
    QTest::newRow("mode 2 accepts more") << 1 << 2 << "3.5" << true << QString();
    // Mode 0 would refuse 0.5 as a reduction from 3; not seeing the commission takes precedence
    // over the mode.
    QTest::newRow("a user who does not see the commission may set any") << 0 << 0 << "0.5" << true << QString();
}

void TestItemEntry::commissionModes()
{
    QFETCH(int, sees);
    QFETCH(int, mode);
    QFETCH(QString, value);
    QFETCH(bool, allowed);
    QFETCH(QString, message);
    // Changed before the dialog opens, so the row holds whether the permissions are read on
    // opening or at the check.
    admin(QStringLiteral("UPDATE kovra_rh.funcionario SET permite_visualizar_comissao = %1, modo_alteracao_comissao = %2 "
                         "WHERE username = 'VENDEDOR1'")
              .arg(sees)
              .arg(mode));
    SeededOrder order(m_fx->test());
    order.weightItem(QStringLiteral("10"), QStringLiteral("38.50"));
    open(order);
    // Fixes the reference value by hand, independent of any commission the seeded item carries.
    m_dialog->OldComissao = dec("3");
    MessageScript script;
    QCOMPARE(m_dialog->ValidaPermissaoUsuario(dec(value.toLatin1())), allowed);
    QCOMPARE(script.last().text, message);
}

void TestItemEntry::priceTableChecks_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("message"); // empty: the table fits

    QTest::newRow("the client's table, any condition") << QString() << QString();
    QTest::newRow("a table by condition without the order's condition")
        << "UPDATE kovra_ven.tabela_preco SET tipo_preco = 'CA' WHERE sequencial_tabela_preco = 1"
        << S("Esta Condição de Pagamento informada no Pedido não está cadastrada para a tabela de preço informada neste Item !");
    // Differs from the row above only by the pair (table 1, condition 1), so that pair alone turns
    // the refusal into acceptance.
    QTest::newRow("a table by condition with the order's condition")
        << "UPDATE kovra_ven.tabela_preco SET tipo_preco = 'CA' WHERE sequencial_tabela_preco = 1; "
           "INSERT INTO kovra_ven.tabela_preco_condicao (sequencial_tabela_preco, sequencial_condicao_pagamento) VALUES (1, 1)"
        << QString();
    QTest::newRow("a table blocked by its newest occurrence")
        << "INSERT INTO kovra_ven.ocorrencia_tabela_preco VALUES (1, 1, DATE '2025-01-01', 'L'), (2, 1, DATE '2025-03-01', 'B')"
        << S("Não é possível realizar esta operação com uma Tabela Bloqueada!");
    // As with the blocked material, the dates are swapped and the numbering is kept: the March 'L'
    // outweighs the January 'B'.
    QTest::newRow("a table released by its newest occurrence")
        << "INSERT INTO kovra_ven.ocorrencia_tabela_preco VALUES (1, 1, DATE '2025-03-01', 'L'), (2, 1, DATE '2025-01-01', 'B')"
        << QString();
    // There is no WHERE, so the change reaches all client rows: the client still has a table of
    // its own, just not the item's.
    QTest::newRow("a table the client with tables of its own does not have")
        << "UPDATE kovra_fin.cliente_tabela_preco SET sequencial_tabela_preco = 2"
        << S("Essa Tabela de Preço não pertence ao Cliente ou ao Representante!");
    // Having no table at all is not refused, unlike having only another one.
    QTest::newRow("the agent's table for a client without tables")
        << "DELETE FROM kovra_fin.cliente_tabela_preco" << QString();
}

void TestItemEntry::priceTableChecks()
{
    QFETCH(QString, setup);
    QFETCH(QString, message);
    if (!setup.isEmpty())
        admin(setup);
    SeededOrder order(m_fx->test());
    order.weightItem(QStringLiteral("10"), QStringLiteral("38.50"));
    open(order);
    MessageScript script;
    // Starts as false so that a refusal by Abort and one by return value end the same way; the
    // text then tells which rule refused.
    bool fits = false;
    try {
        fits = m_dialog->validaTabelaPrecoItem();
    } catch (const Abort &) {
    }
    QCOMPARE(fits, message.isEmpty());
    QCOMPARE(script.last().text, message);
}

// The test class is declared in a .cpp file, so the moc output for its Q_OBJECT has to be included
// here, after the class.
QTEST_MAIN(TestItemEntry)
#include "tst_itementry.moc"
