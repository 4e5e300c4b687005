// The order list and the order detail as a sales clerk uses them: the list
// searched and its order opened with "&Altera", the detail's buttons, boxes
// and fields clicked and typed into, the real item dialog behind the item
// buttons, every save through the list's header checks.

#include "OrderListFixture.h"

#include "tests/support/DrawnColour.h"
#include "tests/support/EnglishTexts.h"
#include "tests/support/ModalSteps.h"

#include "framework/C_PesquisaGlobal5.h"
#include "order_dialogs/U_DigitacaoPedidoDetalheProduto.h"
#include "orders/OrderDialogs.h"
#include "orders/U_DigitacaoPedido.h"
#include "orders/U_DigitacaoPedidoDetalhe.h"

#include "platform/core/Decimal.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBCheckBox.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ModalResult.h"
#include "platform/ui/SpeedButton.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QScopeGuard>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <memory>

using namespace orderlist;

namespace {

// What the item checks read beyond the registers a header save needs: the
// agent's product line; items are priced at the table's price.
const char *const kItemRegisters =
    "UPDATE kovra.config_kovra SET calculo_faturamento = 'METODO_M';"
    "INSERT INTO kovra_ven.linha_representante (sequencial_linha, codigo_representante) VALUES (1, 501);"
    "UPDATE kovra_ven.produto SET tipo_unidade_expedicao = 'P' WHERE sequencial_produto = 1;";

// Clicks "Adiciona" of the detail and, in the real item dialog, types the
// product and the quantity and saves it as a clerk does; the boxes shown.
QStringList addItem(TF_DigitacaoPedidoDetalhe &d, const QString &product, const QString &quantity)
{
    QPointer<QTimer> item = whenVisible(QStringLiteral("F_DigitacaoPedidoDetalheProduto"), [&](QWidget *) {
        TF_DigitacaoPedidoDetalheProduto &dialog = *F_DigitacaoPedidoDetalheProduto;
        dialog.setActiveControl(dialog.Codigo_Produto);
        QTest::keyClicks(dialog.Codigo_Produto, product);
        dialog.setActiveControl(dialog.DBEdit2);
        QTest::keyClicks(dialog.DBEdit2, quantity);
        dialog.setActiveControl(dialog.Codigo_Produto);
        dialog.B_Grava->click();
        if (dialog.isVisible())
            dialog.done(0);
    });
    MessageScript script;
    QTest::mouseClick(d.B_Adiciona, Qt::LeftButton);
    QTest::qWaitFor([&] { return !item; }, 10000);
    QStringList boxes;
    for (const ShownMessage &m : script.shown())
        boxes << m.text;
    return boxes;
}

} // namespace

class TestOrderClerk : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void paymentConditionFollowsTheItems();
    void freightNotChargedHasNoValue();
    void reopenedOrderKeepsTheFreightRule();
    void childOrderSavesItsDeliveryDateAtOnce();
    void closedOrderOpensItsItemWithoutSaving();
    void newItemRefreshesTheDiscounts();
    void viewModeOffersNoEntry();
    void closingRecomputesTheMixRemainder();
    void grossWeightHasThreeDecimals();
    void paymentSpeciesFollowsTheClient_data();
    void paymentSpeciesFollowsTheClient();
    void leavingBelowTheMinimum_data();
    void leavingBelowTheMinimum();
    void lockedOrderStillScrollsItsItems_data();
    void lockedOrderStillScrollsItsItems();
    void newOrderTakesTheClientsSpeciesAndFreight_data();
    void newOrderTakesTheClientsSpeciesAndFreight();
    void priceTableLookupLeavesCancelledTablesOut();
    void returnOrderItemShipsManually_data();
    void returnOrderItemShipsManually();
    void screensOfAnOrderReadPortuguese();

private:
    qint64 order(const OrderSetup &setup = {}) { return seedOrder(m_fx->test(), setup); }
    QVariant scalar(const QString &sql) { return m_fx->scalar(sql); }
    // Searches the list for the order, opens it with "&Altera" and runs look
    // on the shown detail, then leaves it.
    void openInDetail(qint64 key, const std::function<void(TF_DigitacaoPedidoDetalhe &)> &look);

    std::unique_ptr<HostSessionFixture> m_fx;
    ListPtr m_list;
    // The road the list was opened on ("CA" typing, "CO" the sales summary's consultation).
    QString m_origem;
};

void TestOrderClerk::init()
{
    m_fx = seededSession(QStringLiteral("orderclerk_"));
    QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
    QCOMPARE(m_fx->admin(headerRegisters() + QString::fromUtf8(kItemRegisters)), QString());
    OrderDialogs::itemDialog().install(&TF_DigitacaoPedidoDetalheProduto::Executa);
    m_origem = QStringLiteral("CA");
}

void TestOrderClerk::cleanup()
{
    m_list.reset();
    OrderDialogs::itemDialog().uninstall();
    m_fx.reset();
}

void TestOrderClerk::openInDetail(qint64 key, const std::function<void(TF_DigitacaoPedidoDetalhe &)> &look)
{
    m_list = createdList();
    m_list->show();
    orderlist::openInDetail(*m_list, key, m_origem, look);
}

// The first item fixes the payment condition (items are priced with it);
// deleting the last item frees it again.
void TestOrderClerk::paymentConditionFollowsTheItems()
{
    const qint64 key = order([](SeededOrder &o) { o.column("condicao_desconto_acrescer", "1"); });
    bool freeBefore = false, lockedAfterItem = false, freeAfterDelete = false;
    QString stored;
    openInDetail(key, [&](TF_DigitacaoPedidoDetalhe &d) {
        freeBefore = d.DBEdit6->isEnabled() && d.B_CondicaoPagamento->isEnabled();
        addItem(d, QStringLiteral("1005"), QStringLiteral("10"));
        stored = scalar(QStringLiteral("SELECT count(*) FROM kovra_ven.item_pedido WHERE sequencial_pedido = %1").arg(key))
                     .toString();
        lockedAfterItem = !d.DBEdit6->isEnabled() && !d.B_CondicaoPagamento->isEnabled();
        {
            MessageScript script;
            script.answer(ModalResult::Yes); // the delete question
            QTest::mouseClick(d.B_Exclui, Qt::LeftButton);
        }
        freeAfterDelete = d.DBEdit6->isEnabled() && d.B_CondicaoPagamento->isEnabled();
    });
    QVERIFY(freeBefore);
    QCOMPARE(stored, QStringLiteral("1"));
    QVERIFY(lockedAfterItem);
    QVERIFY(freeAfterDelete);
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM kovra_ven.item_pedido WHERE sequencial_pedido = %1").arg(key)).toInt(), 0);
}

// Unticking "Cobrar Frete do Cliente" empties and locks the freight value,
// and the order is saved without it.
void TestOrderClerk::freightNotChargedHasNoValue()
{
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_ven.parametros SET utiliza_frete_pedido = 1;"
                                        "UPDATE kovra_rh.funcionario SET visualiza_frete_pedido = 1")),
             QString());
    const qint64 key = order([](SeededOrder &o) {
        o.column("codigo_modalidade_frete", "0").column("cobrar_frete_venda", "1").column("valor_frete", "150");
        o.weightItem("10", "38.50");
    });
    bool openBefore = false, lockedAfter = false, openAgain = false;
    Decimal valueAfter(-1);
    openInDetail(key, [&](TF_DigitacaoPedidoDetalhe &d) {
        d.PageControl1->setCurrentWidget(d.TabFretes);
        openBefore = d.chkCobrarFrete->isChecked() && !d.edtValorFrete->isReadOnly();
        QTest::mouseClick(d.chkCobrarFrete, Qt::LeftButton);
        valueAfter = d.MainTable->fieldByName(QStringLiteral("VALOR_FRETE")).asDecimal();
        lockedAfter = !d.chkCobrarFrete->isChecked() && d.edtValorFrete->isReadOnly();
        QTest::mouseClick(d.chkCobrarFrete, Qt::LeftButton);
        openAgain = d.chkCobrarFrete->isChecked() && !d.edtValorFrete->isReadOnly();
        QTest::mouseClick(d.chkCobrarFrete, Qt::LeftButton);
        MessageScript script;
        script.answer(ModalResult::No); // "Fechar o pedido?"
        QTest::mouseClick(d.B_Grava, Qt::LeftButton);
    });
    QVERIFY(openBefore);
    QCOMPARE(valueAfter, Decimal(0));
    QVERIFY(lockedAfter);
    QVERIFY(openAgain);
    QCOMPARE(scalar(QStringLiteral("SELECT cobrar_frete_venda || ':' || trim_scale(valor_frete) FROM kovra_ven.pedido "
                                   "WHERE sequencial_pedido = %1")
                        .arg(key))
                 .toString(),
             QStringLiteral("0:0"));
}

// Reopening an order unlocks the form; the freight box still follows the
// modality, which here cannot charge the client.
void TestOrderClerk::reopenedOrderKeepsTheFreightRule()
{
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_rh.funcionario SET permite_reabrir_pedido = 1")), QString());
    const qint64 key = order([](SeededOrder &o) {
        o.fechado(1).column("codigo_modalidade_frete", "1");
        o.weightItem("10", "38.50");
    });
    QString captionAfter;
    bool freightBox = true, formOpen = false;
    openInDetail(key, [&](TF_DigitacaoPedidoDetalhe &d) {
        QCOMPARE(d.B_FecharPedido->text(), QStringLiteral("&Reabrir"));
        QTest::mouseClick(d.B_FecharPedido, Qt::LeftButton);
        captionAfter = d.B_FecharPedido->text();
        formOpen = d.DBEdit6->isEnabled() || d.DBEdit3->isEnabled();
        freightBox = d.chkCobrarFrete->isEnabled();
    });
    QCOMPARE(captionAfter, QStringLiteral("&Fechar"));
    QVERIFY(formOpen);
    QVERIFY(!freightBox);
    QCOMPARE(scalar(QStringLiteral("SELECT fechado FROM kovra_ven.pedido WHERE sequencial_pedido = %1").arg(key)).toInt(), 0);
}

// A child order cannot be closed from the detail: its new delivery date is
// written as soon as it is typed.
void TestOrderClerk::childOrderSavesItsDeliveryDateAtOnce()
{
    const qint64 parent = order([](SeededOrder &o) { o.weightItem("10", "38.50"); });
    const qint64 key = order([parent](SeededOrder &o) {
        o.column("sequencial_pedido_origem", QString::number(parent)).column("data_entrega", "DATE '2025-07-10'");
        o.weightItem("10", "38.50");
    });
    bool closeLocked = false, dateOpen = false;
    QString storedWhileOpen;
    openInDetail(key, [&](TF_DigitacaoPedidoDetalhe &d) {
        closeLocked = !d.B_FecharPedido->isEnabled();
        dateOpen = d.AdrockDBDateTimeEdit1->isEnabled();
        d.AdrockDBDateTimeEdit1->setFocus();
        QTest::keyClick(d.AdrockDBDateTimeEdit1, Qt::Key_A, Qt::ControlModifier);
        MessageScript script;
        QTest::keyClicks(d.AdrockDBDateTimeEdit1, QStringLiteral("15072025"));
        storedWhileOpen = scalar(QStringLiteral("SELECT to_char(data_entrega, 'YYYY-MM-DD') FROM kovra_ven.pedido "
                                                "WHERE sequencial_pedido = %1")
                                     .arg(key))
                              .toString();
        for (const ShownMessage &m : script.shown())
            qWarning("message: %s", qPrintable(m.text));
    });
    QVERIFY(closeLocked);
    QVERIFY(dateOpen);
    QCOMPARE(storedWhileOpen, QStringLiteral("2025-07-15"));
}

// A closed order may not be changed: opening its item drops the header's
// edits instead of saving them, so no save check stands in the way.
void TestOrderClerk::closedOrderOpensItsItemWithoutSaving()
{
    const qint64 key = order([](SeededOrder &o) {
        o.fechado(1);
        o.weightItem("10", "38.50");
    });
    // A client without a postcode city: a save of this order is refused.
    QCOMPARE(m_fx->admin(QStringLiteral("DELETE FROM kovra_fin.cep")), QString());
    bool dialogShown = false;
    QStringList texts;
    openInDetail(key, [&](TF_DigitacaoPedidoDetalhe &d) {
        QPointer<QTimer> item = whenVisible(QStringLiteral("F_DigitacaoPedidoDetalheProduto"), [&](QWidget *w) {
            dialogShown = true;
            static_cast<QDialog *>(w)->done(0);
        });
        MessageScript script;
        QTest::mouseClick(d.B_Altera, Qt::LeftButton);
        QTRY_VERIFY(!item);
        for (const ShownMessage &m : script.shown())
            texts << m.text;
    });
    // No save was tried: none of its refusals shows.
    for (const QString &text : texts)
        QVERIFY2(!text.startsWith(QStringLiteral("Verifique")), qPrintable(text));
    QVERIFY(dialogShown);
}

// The discount terms are read again before each new item: a right given to
// the agent meanwhile shows the discounts tab.
void TestOrderClerk::newItemRefreshesTheDiscounts()
{
    const qint64 key = order([](SeededOrder &o) { o.weightItem("10", "38.50"); });
    bool hiddenAtShow = false, shownAtItem = false;
    openInDetail(key, [&](TF_DigitacaoPedidoDetalhe &d) {
        hiddenAtShow = !d.isPageVisible(d.TabSheet1);
        QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_fin.representante SET desconto_promocional = 1")), QString());
        QPointer<QTimer> item = whenVisible(QStringLiteral("F_DigitacaoPedidoDetalheProduto"), [&](QWidget *w) {
            shownAtItem = d.isPageVisible(d.TabSheet1);
            static_cast<QDialog *>(w)->close();
        });
        MessageScript script;
        script.answer(ModalResult::No); // the new item is not kept
        QTest::mouseClick(d.B_Adiciona, Qt::LeftButton);
        QTRY_VERIFY(!item);
    });
    QVERIFY(hiddenAtShow);
    QVERIFY(shownAtItem);
}

// The list's view mode (visualizaPedido) opens an order as the consultation
// does: no new order, no save, no item added or deleted from the menus.
void TestOrderClerk::viewModeOffersNoEntry()
{
    const qint64 key = order([](SeededOrder &o) { o.weightItem("10", "38.50"); });
    ModoVisualizacaoPedido = true;
    auto reset = qScopeGuard([] { ModoVisualizacaoPedido = false; });
    QList<bool> offered;
    openInDetail(key, [&](TF_DigitacaoPedidoDetalhe &d) {
        for (QAction *item : {d.Novo1, d.Grava1, d.Adiciona2, d.Exclui2})
            offered << item->isEnabled();
        offered << d.B_Sair->isEnabled();
    });
    QCOMPARE(offered, (QList<bool>{false, false, false, false, true}));
}

// A predicted quantity typed and not yet left, then "Fechar Pedido": the
// order closes with the typed quantity and the remainder shown is what the
// items leave of it, not the remainder of the quantity before.
void TestOrderClerk::closingRecomputesTheMixRemainder()
{
    // Predicted 6 mixed units; 8 trays count 4, so 2 remain.
    const qint64 key = order([](SeededOrder &o) {
        o.priceTable(SeedKeys::MixTable).column(QStringLiteral("QUANTIDADE_PREVISTA"), QStringLiteral("6"));
        o.unitItem(QStringLiteral("8"), QStringLiteral("100.00"));
    });
    QString before, after, closed;
    openInDetail(key, [&](TF_DigitacaoPedidoDetalhe &d) {
        auto *remainder = d.findChild<QLabel *>(QStringLiteral("txtRestanteMixProduto"));
        QVERIFY(remainder);
        before = remainder->text();
        MessageScript closing;
        d.setActiveControl(d.edtQuantidadePrevista);
        d.edtQuantidadePrevista->selectAll();
        QTest::keyClicks(d.edtQuantidadePrevista, QStringLiteral("4"));
        QTest::mouseClick(d.B_FecharPedido, Qt::LeftButton);
        after = remainder->text();
        closed = d.B_FecharPedido->text();
    });
    QCOMPARE(before, QStringLiteral("2"));
    QCOMPARE(closed, QStringLiteral("&Reabrir"));
    QCOMPARE(after, QStringLiteral("0"));
    QCOMPARE(scalar(QStringLiteral("SELECT fechado || ':' || trim_scale(quantidade_prevista) FROM kovra_ven.pedido "
                                   "WHERE sequencial_pedido = %1")
                        .arg(key))
                 .toString(),
             QStringLiteral("1:4"));
}

// The order's gross weight, as opened with the order, reads in kilograms with
// three decimals.
void TestOrderClerk::grossWeightHasThreeDecimals()
{
    const qint64 key = order([](SeededOrder &o) { o.weightItem("1234.5", "10.00"); });
    QString weight;
    openInDetail(key, [&](TF_DigitacaoPedidoDetalhe &d) { weight = d.Q_Peso->fieldByName(QStringLiteral("PESO_BRUTO")).displayText(); });
    QCOMPARE(weight, QStringLiteral("1.234,500"));
}

// A client that pays by a single species leaves its choice locked, the field
// and its search button alike; a client with several may choose. The hint of
// the purchase-order number says how long it may be.
void TestOrderClerk::paymentSpeciesFollowsTheClient_data()
{
    QTest::addColumn<bool>("twoSpecies");
    QTest::addColumn<bool>("free");
    QTest::newRow("a single species") << false << false;
    QTest::newRow("two species") << true << true;
}

void TestOrderClerk::paymentSpeciesFollowsTheClient()
{
    QFETCH(bool, twoSpecies);
    QFETCH(bool, free);
    if (twoSpecies)
        QCOMPARE(m_fx->admin(QStringLiteral("INSERT INTO kovra_fin.especie_cobranca_cliente (codigo_cliente, id_especie_cobranca, "
                                            "padrao) VALUES (1001, 2, 0);")),
                 QString());
    const qint64 key = order([](SeededOrder &o) { o.weightItem("10", "38.50"); });
    QList<bool> state;
    QString hint;
    openInDetail(key, [&](TF_DigitacaoPedidoDetalhe &d) {
        state << d.DBEdit11->isEnabled() << d.B_EspeciePagamento->isEnabled();
        hint = d.DBEdit12->toolTip();
    });
    QCOMPARE(state, (QList<bool>{free, free}));
    QCOMPARE(hint, QStringLiteral("Tamanho máximo de 15 posições - TecnoSpeed"));
}

// Leaving an order below the agent's minimum asks whether to go on typing;
// "Cancel" leaves. On the entry road the order's items go with it; a
// consultation is read-only and loses nothing, whichever way it is left.
void TestOrderClerk::leavingBelowTheMinimum_data()
{
    QTest::addColumn<bool>("viewMode");
    QTest::addColumn<QString>("way");
    QTest::addColumn<int>("itemsLeft");
    for (const char *way : {"Sair", "Esc", "close box"})
        QTest::addRow("consultation, %s", way) << true << QString::fromLatin1(way) << 1;
    QTest::newRow("order entry, Sair: the items go") << false << QStringLiteral("Sair") << 0;
}

void TestOrderClerk::leavingBelowTheMinimum()
{
    QFETCH(bool, viewMode);
    QFETCH(QString, way);
    QFETCH(int, itemsLeft);

    // 1 kg at 50.00, below the agent's minimum of 100.00 by bank slip, for a
    // client without payment species of its own (the minimum is the agent's).
    QCOMPARE(m_fx->admin(QStringLiteral("DELETE FROM kovra_fin.especie_cobranca_cliente;")), QString());
    const qint64 key = order([](SeededOrder &o) { o.weightItem("1", "50.00"); });
    ModoVisualizacaoPedido = viewMode;
    auto reset = qScopeGuard([] { ModoVisualizacaoPedido = false; });
    QList<ShownMessage> shown;
    bool closed = false;
    openInDetail(key, [&](TF_DigitacaoPedidoDetalhe &d) {
        MessageScript leaving;
        leaving.answer(ModalResult::Cancel);
        for (int i = 0; i < 3; ++i)
            leaving.answer(ModalResult::No);
        if (way == QLatin1String("Sair"))
            QTest::mouseClick(d.B_Sair, Qt::LeftButton);
        else if (way == QLatin1String("Esc"))
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &d, Qt::Key_Escape);
        else
            d.close();
        // The window goes once the event loop has run the close.
        closed = QTest::qWaitFor([&] { return !d.isVisible(); }, 5000);
        shown = leaving.shown();
    });
    QVERIFY(!shown.isEmpty());
    QCOMPARE(shown.first().buttons, MessageButtons::OkCancel);
    QVERIFY2(shown.first().text.endsWith(QStringLiteral("\rDeseja continuar digitando o pedido?")), qPrintable(shown.first().text));
    QVERIFY(closed);
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM kovra_ven.item_pedido WHERE sequencial_pedido = %1").arg(key)).toInt(),
             itemsLeft);
}

// A consultation and a closed order show their items as a list to read: the
// clerk clicks a row and pages down to the last one, the scroll offers no
// item action, and the fields that take no typing look locked. An open order
// is the counterpart: its fields look and are editable.
void TestOrderClerk::lockedOrderStillScrollsItsItems_data()
{
    QTest::addColumn<QString>("origem");
    QTest::addColumn<int>("fechado");
    QTest::addColumn<bool>("locked");
    QTest::newRow("consultation") << "CO" << 0 << true;
    QTest::newRow("closed order") << "CA" << 1 << true;
    QTest::newRow("open order") << "CA" << 0 << false;
}

void TestOrderClerk::lockedOrderStillScrollsItsItems()
{
    QFETCH(QString, origem);
    QFETCH(int, fechado);
    QFETCH(bool, locked);
    constexpr int kItems = 40;
    const qint64 key = order([&](SeededOrder &o) {
        o.fechado(fechado);
        for (int i = 0; i < kItems; ++i)
            o.weightItem(QStringLiteral("10"), QStringLiteral("38.50"));
    });
    m_origem = origem;
    const QColor lockedColour(0xF0, 0xF0, 0xF0);
    int rowAfterScroll = 0;
    bool addAfterScroll = true;
    bool fieldLooksLocked = false;
    QString numberBefore, numberAfter;
    openInDetail(key, [&](TF_DigitacaoPedidoDetalhe &d) {
        DataGrid &grid = *d.cxGridItens;
        QVERIFY(grid.isVisible());
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model()->index(0, 1)).center());
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(&grid, Qt::Key_PageDown);
        rowAfterScroll = d.Q_Item_Pedido->recNo();
        addAfterScroll = d.B_Adiciona->isEnabled();
        // The purchase-order number on the delivery tab, typed into as a clerk does.
        QTabBar *tabs = d.PageControl1->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(d.PageControl1->indexOf(d.Tab_LocalEntrega)).center());
        QVERIFY(d.DBEdit12->isVisible());
        fieldLooksLocked = mostOftenDrawn(*d.DBEdit12) == lockedColour;
        numberBefore = d.DBEdit12->text();
        QTest::mouseClick(d.DBEdit12, Qt::LeftButton);
        QTest::keyClick(d.DBEdit12, Qt::Key_End);
        QTest::keyClicks(d.DBEdit12, QStringLiteral("7"));
        numberAfter = d.DBEdit12->text();
    });
    QCOMPARE(rowAfterScroll, kItems);
    QCOMPARE(addAfterScroll, !locked);
    QCOMPARE(fieldLooksLocked, locked);
    QCOMPARE(numberAfter == numberBefore, locked);
}

// A new order: the clerk types the agent and the client and leaves the client
// field. A client with one charge species of its own gets it, locked with its
// lookup button; with two, the choice stays the clerk's. The client's own
// freight modality is proposed with its choice on charging the freight.
void TestOrderClerk::newOrderTakesTheClientsSpeciesAndFreight_data()
{
    QTest::addColumn<QString>("registers");
    QTest::addColumn<bool>("speciesLocked");
    QTest::addColumn<int>("modality");
    QTest::addColumn<bool>("chargeFreight");
    QTest::newRow("one species of its own, its modality charging the freight")
        << "UPDATE kovra_fin.cliente SET codigo_modalidade_frete = 1, cobrar_frete_venda = 1 WHERE codigo_cliente = 1001"
        << true << 1 << true;
    QTest::newRow("two species of its own, its modality not charging")
        << "INSERT INTO kovra_fin.especie_cobranca_cliente (codigo_cliente, id_especie_cobranca, padrao) "
           "SELECT 1001, id_especie_cobranca, 0 FROM kovra_fin.especie_cobranca WHERE id_especie_cobranca <> 1;"
           "UPDATE kovra_fin.cliente SET codigo_modalidade_frete = 9, cobrar_frete_venda = 0 WHERE codigo_cliente = 1001"
        << false << 9 << false;
}

void TestOrderClerk::newOrderTakesTheClientsSpeciesAndFreight()
{
    QFETCH(QString, registers);
    QFETCH(bool, speciesLocked);
    QFETCH(int, modality);
    QFETCH(bool, chargeFreight);
    QCOMPARE(m_fx->admin(registers), QString());
    QVERIFY(scalar(QStringLiteral("SELECT count(*) FROM kovra_fin.especie_cobranca_cliente WHERE codigo_cliente = 1001")).toInt()
            == (speciesLocked ? 1 : 2));
    m_list = createdList();
    m_list->show();
    bool locked = !speciesLocked;
    QVariant species, proposed;
    bool charged = !chargeFreight;
    QStringList boxes;
    // The clerk types once the new order is the active window.
    QPointer<QTimer> step = whenFound(
        [] {
            QWidget *w = visibleWindow(QStringLiteral("F_DigitacaoPedidoDetalhe"));
            return w && QApplication::activeWindow() == w ? w : nullptr;
        },
        [&](QWidget *w) {
        TF_DigitacaoPedidoDetalhe &d = *F_DigitacaoPedidoDetalhe;
        MessageScript script;
        // The header may complete and open the item dialog: it is left at once.
        QPointer<QTimer> item = whenModal<TF_DigitacaoPedidoDetalheProduto>(
            [](TF_DigitacaoPedidoDetalheProduto *dialog) { dialog->QDialog::done(0); }, 5000);
        QTest::mouseClick(d.DBEdit1, Qt::LeftButton);
        QTest::keyClicks(d.DBEdit1, QStringLiteral("501"));
        QTest::keyClick(d.DBEdit1, Qt::Key_Tab);
        QTest::mouseClick(d.DBEdit4, Qt::LeftButton);
        QTest::keyClicks(d.DBEdit4, QStringLiteral("1001"));
        QTest::keyClick(d.DBEdit4, Qt::Key_Tab);
        QTest::qWait(200);
        Query &header = *F_DigitacaoPedido->MainTable;
        species = header.fieldByName(QStringLiteral("ID_ESPECIE_COBRANCA")).value();
        locked = !d.DBEdit11->isEnabled() && !d.B_EspeciePagamento->isEnabled();
        proposed = header.fieldByName(QStringLiteral("CODIGO_MODALIDADE_FRETE")).value();
        charged = d.chkCobrarFrete->isChecked();
        for (const ShownMessage &m : script.shown())
            boxes << m.text;
        delete item;
        header.cancel();
        MessageScript leaving;
        for (int i = 0; i < 4; ++i)
            leaving.answer(ModalResult::No);
        leave(w);
        QTRY_VERIFY(!w->isVisible());
    });
    m_list->B_NovoClick(m_list->B_Novo);
    QTRY_VERIFY(!step);
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join(QLatin1Char('|'))));
    if (speciesLocked)
        QCOMPARE(species.toInt(), 1);
    QCOMPARE(locked, speciesLocked);
    QCOMPARE(proposed.toInt(), modality);
    QCOMPARE(charged, chargeFreight);
}

// F3 in the price table of an order without items lists the agent's tables
// that are not cancelled: a table whose cancellation flag was never set is
// not offered either.
void TestOrderClerk::priceTableLookupLeavesCancelledTablesOut()
{
    QCOMPARE(m_fx->admin(QStringLiteral("DELETE FROM kovra_fin.cliente_tabela_preco;"
                                        "UPDATE kovra_ven.tabela_preco SET cancelado = 0 WHERE numero_tabela = '100';"
                                        "UPDATE kovra_ven.tabela_preco SET cancelado = 1 WHERE numero_tabela = '200';"
                                        "UPDATE kovra_ven.tabela_preco SET cancelado = NULL WHERE numero_tabela = '300'")),
             QString());
    if (!F_PesquisaGlobal5)
        createForm<TF_PesquisaGlobal5>(nullptr, F_PesquisaGlobal5);
    const qint64 key = order();
    QStringList offered;
    bool fieldFree = false;
    openInDetail(key, [&](TF_DigitacaoPedidoDetalhe &d) {
        fieldFree = d.DBEdit5->isEnabled() && !d.DBEdit5->isReadOnly();
        QPointer<QTimer> lookup = whenVisible(QStringLiteral("F_PesquisaGlobal5"), [&](QWidget *) {
            Query &rows = *F_PesquisaGlobal5->Query;
            for (rows.first(); !rows.eof(); rows.next())
                offered << rows.fieldByName(QStringLiteral("Número")).asString().trimmed();
            F_PesquisaGlobal5->B_Cancela->click();
        }, 5000);
        QTest::mouseClick(d.DBEdit5, Qt::LeftButton);
        QTest::keyClick(d.DBEdit5, Qt::Key_F3);
        QTRY_VERIFY(!lookup);
    });
    QVERIFY(fieldFree);
    QCOMPARE(offered, QStringList{QStringLiteral("100")});
}

// An order that returns goods against an entry invoice shows its return
// panel; the item the clerk starts with "Adiciona" ships manually ('B'), the
// item of any other order by loading ('L').
void TestOrderClerk::returnOrderItemShipsManually_data()
{
    QTest::addColumn<bool>("returnInvoice");
    QTest::addColumn<QString>("mode");
    QTest::newRow("an order with a return invoice") << true << "B";
    QTest::newRow("any other order") << false << "L";
}

void TestOrderClerk::returnOrderItemShipsManually()
{
    QFETCH(bool, returnInvoice);
    QFETCH(QString, mode);
    QCOMPARE(m_fx->admin(QStringLiteral(
                 "INSERT INTO kovra_mat.categoria_nota_entrada (sequencial_categoria_entrada, descricao, "
                 "solicitar_boletim_ocorrencia) VALUES (1, 'Devolução', 0); "
                 "INSERT INTO kovra_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, tipo_entrada, numero_nota, "
                 "nota_entrada, serie, data_emissao, data_livro, data_entrada, codigo_cliente, situacao, "
                 "sequencial_categoria_entrada) VALUES (700, 1, 'D', 4512, 4512, '1', DATE '2025-06-20', "
                 "DATE '2025-06-21', DATE '2025-06-21', 1001, 'A', 1)")),
             QString());
    const qint64 key = order([&](SeededOrder &o) {
        if (returnInvoice)
            o.column(QStringLiteral("nota_devolucao"), QStringLiteral("700"));
    });
    bool panelShown = !returnInvoice;
    QString started;
    openInDetail(key, [&](TF_DigitacaoPedidoDetalhe &d) {
        panelShown = !d.pnlNotaDevolucao->isHidden();
        // The new item as the dialog shows it; the clerk then leaves it.
        QPointer<QTimer> item = whenVisible(QStringLiteral("F_DigitacaoPedidoDetalheProduto"), [&](QWidget *) {
            started = d.Q_Item_Pedido->fieldByName(QStringLiteral("MODO_EMBARQUE")).asString();
            F_DigitacaoPedidoDetalheProduto->QDialog::done(0);
        });
        MessageScript script;
        QTest::mouseClick(d.B_Adiciona, Qt::LeftButton);
        QTRY_VERIFY(!item);
    });
    QCOMPARE(panelShown, returnInvoice);
    QCOMPARE(started, mode);
}

// The list, the detail and the item dialog as they show an order with its
// items read in Portuguese: the texts their show steps set, the rows and
// footers, the values shown, and every message on the way.
void TestOrderClerk::screensOfAnOrderReadPortuguese()
{
    const qint64 key = order([](SeededOrder &o) { o.weightItem("10", "38.50").unitItem("10", "13.90"); });
    QStringList faults;
    auto look = [&faults](QWidget *w) {
        TextWalk walk(TextWalk::WithoutShortcuts);
        walk.walk(w);
        faults << walk.faults();
    };
    bool itemShown = false;
    openInDetail(key, [&](TF_DigitacaoPedidoDetalhe &d) {
        look(m_list.get());
        look(&d);
        QPointer<QTimer> item = whenVisible(QStringLiteral("F_DigitacaoPedidoDetalheProduto"), [&](QWidget *w) {
            look(w);
            itemShown = true;
            static_cast<QDialog *>(w)->done(0);
        });
        MessageScript script;
        QTest::mouseClick(d.B_Altera, Qt::LeftButton);
        QTRY_VERIFY(!item);
        for (const ShownMessage &m : script.shown())
            if (const QStringList words = englishIn(m.caption + QLatin1Char(' ') + m.text); !words.isEmpty())
                faults << QStringLiteral("message: \"%1\" (%2)").arg(m.text, words.join(QLatin1Char(',')));
    });
    QVERIFY(itemShown);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestOrderClerk)
#include "tst_orderclerk.moc"
