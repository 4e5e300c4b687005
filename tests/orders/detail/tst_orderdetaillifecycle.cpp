// The order detail's life, driven as the order list drives it: a new order,
// a changed order and a consultation (origin "CO", the road from the sales
// summary) are shown through the record-edit base; the consultation offers no
// new, save, add or delete, still closes, and writes nothing; the tab change
// builds the tab it shows.

#include "DetailFixture.h"
#include "tests/orders/OrderSession.h"
#include "ShownDetail.h"

#include "tests/support/ModalSteps.h"
#include "tests/support/OrderDetailStandIn.h"
#include "tests/support/SeededOrder.h"

#include "framework/FuncoesBanco.h"
#include "orders/OrderSeams.h"
#include "orders/U_DigitacaoPedidoDetalhe.h"

#include "platform/core/Decimal.h"
#include "platform/core/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/DBCheckBox.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/DBMemo.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DataGridColumn.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ModalResult.h"
#include "platform/ui/SpeedButton.h"

#include <QAction>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>

class TestOrderDetailLifeCycle : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void showSteps_data();
    void showSteps();
    void consultationWritesNothing();
    void untouchedNewOrderLeavesWithoutAQuestion();
    void mixOrderLeavesByEsc_data();
    void mixOrderLeavesByEsc();
    void tabChange();
    void tabsShownAsQtShowsThem_data();
    void tabsShownAsQtShowsThem();
    void pagesBuiltOnFirstShow_data();
    void pagesBuiltOnFirstShow();
    void hiddenPanelsBuiltWhenShown_data();
    void hiddenPanelsBuiltWhenShown();
    void answersAsOrderDetail();

private:
    qint64 seedOrder();
    // Shows the detail over list's header as the list would (new or change)
    // and runs look while it is shown, then leaves with "&Sair".
    QString orderTables() const;

    std::unique_ptr<HostSessionFixture> m_fx;
};

void TestOrderDetailLifeCycle::initTestCase()
{
    m_fx = seededSession(QStringLiteral("orderdetaillifecycle_"));
    QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
}

void TestOrderDetailLifeCycle::cleanupTestCase()
{
    m_fx.reset();
}

qint64 TestOrderDetailLifeCycle::seedOrder()
{
    SeededOrder order(m_fx->test());
    order.weightItem(QStringLiteral("100"), QStringLiteral("38.50")).unitItem(QStringLiteral("10"), QStringLiteral("13.90"));
    const qint64 key = order.write();
    if (!order.error().isEmpty())
        qWarning("%s", qPrintable(order.error()));
    return key;
}

// Every row of the order tables, as text: what a consultation must leave as it found.
QString TestOrderDetailLifeCycle::orderTables() const
{
    return m_fx->scalar(QStringLiteral("SELECT (SELECT string_agg(p::text, '|' ORDER BY p.sequencial_pedido) FROM kovra_ven.pedido p)"
                                       " || '#' || (SELECT string_agg(i::text, '|' ORDER BY i.sequencial_item_pedido) "
                                       "FROM kovra_ven.item_pedido i)"))
        .toString();
}

void TestOrderDetailLifeCycle::showSteps_data()
{
    QTest::addColumn<bool>("novo");
    QTest::addColumn<QString>("origem");
    QTest::addColumn<bool>("menusEnabled"); // new, save, add item, delete item
    QTest::addColumn<int>("items");
    QTest::addColumn<bool>("discountsTab");

    QTest::newRow("new order") << true << "CA" << true << 0 << false;
    QTest::newRow("changed order") << false << "CA" << true << 2 << false;
    QTest::newRow("consultation") << false << "CO" << false << 2 << false;
}

void TestOrderDetailLifeCycle::showSteps()
{
    QFETCH(bool, novo);
    QFETCH(QString, origem);
    QFETCH(bool, menusEnabled);
    QFETCH(int, items);
    QFETCH(bool, discountsTab);

    const qint64 key = novo ? 0 : seedOrder();
    QVERIFY(novo || key > 0);
    OrderListStandIn list;
    list.origemValue = origem;
    QVERIFY2(list.open(key), qPrintable(list.error()));

    showInDetail(list, novo ? DetailRoad::New : DetailRoad::Change, [&](TF_DigitacaoPedidoDetalhe &form) {
        QCOMPARE(form.MainTable->state(), novo ? DatasetState::Insert : DatasetState::Edit);
        for (QAction *item : {form.Novo1, form.Grava1, form.Adiciona2, form.Exclui2})
            QVERIFY2(item->isEnabled() == menusEnabled, qPrintable(item->objectName()));
        QVERIFY(form.B_Sair->isEnabled());
        QCOMPARE(form.Q_Item_Pedido->recordCount(), items);
        QCOMPARE(form.cxGridItens->rowCount(), items);
        QCOMPARE(form.isPageVisible(form.TabSheet1), discountsTab);
        QCOMPARE(form.PageControl1->currentWidget(), form.Tab_Produto);
        // The memos are held in edit while the form is open.
        QCOMPARE(list.observations().state(), DatasetState::Edit);
        // The session user is no agent: a new order starts without one.
        if (novo)
            QVERIFY(form.MainTable->fieldByName(QStringLiteral("CODIGO_REPRESENTANTE")).isNull());
        else
            QCOMPARE(form.cxGridItens->footerText(form.cxGridItens->columnByFieldName(QStringLiteral("VALOR_TOTAL"))->index()),
                     QStringLiteral("3.989,00"));
    });
}

// The road from the sales summary: the detail opened on a chosen order as a
// consultation, looked at and left; the order tables are as they were.
void TestOrderDetailLifeCycle::consultationWritesNothing()
{
    const qint64 key = seedOrder();
    QVERIFY(key > 0);
    // A remittance client the order's category does not use stays as stored.
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_ven.pedido SET codigo_cliente_remessa = 1003 WHERE sequencial_pedido = %1")
                             .arg(key)),
             QString());
    const QString before = orderTables();
    OrderListStandIn list;
    QVERIFY2(list.open(key), qPrintable(list.error()));
    showInDetail(list, [&](TF_DigitacaoPedidoDetalhe &form) {
        QVERIFY(!RegistroAlterado(form.MainTable));
        QCOMPARE(form.DBEdit4->text(), QString::number(SeedKeys::Client));
        for (QWidget *tab : {form.Tab_LocalEntrega, form.TabFretes, form.tabComissao, form.Tab_Produto})
            form.PageControl1->setCurrentWidget(tab);
    });
    QCOMPARE(orderTables(), before);
}

// A new order holds what the detail filled in by itself; nobody typed into
// it, so Esc leaves without the save question and writes nothing.
void TestOrderDetailLifeCycle::untouchedNewOrderLeavesWithoutAQuestion()
{
    OrderListStandIn list;
    list.origemValue = QStringLiteral("CA");
    QVERIFY2(list.open(0), qPrintable(list.error()));
    // The order list fills a new order's defaults, as its own new-record event does.
    list.header().onNewRecord = [](Query &q) {
        q.fieldByName(QStringLiteral("CODIGO_EMPRESA")).setAsInteger(1);
        q.fieldByName(QStringLiteral("SITUACAO")).setAsString(QStringLiteral("A"));
        q.fieldByName(QStringLiteral("MERCADO")).setAsString(QStringLiteral("I"));
        q.fieldByName(QStringLiteral("FECHADO")).setAsInteger(0);
    };
    const QString before = orderTables();
    QStringList boxes;
    bool closed = false;
    showInDetail(list, DetailRoad::New, [&](TF_DigitacaoPedidoDetalhe &form) {
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        MessageScript script;
        script.answer(ModalResult::Cancel);
        QTest::keyClick(&form, Qt::Key_Escape);
        QTest::qWait(300);
        closed = !form.isVisible();
        for (const ShownMessage &m : script.shown())
            boxes << m.text;
        if (!closed) {
            MessageScript leaving;
            leaving.answer(ModalResult::No);
            QTest::keyClick(&form, Qt::Key_Escape);
            QTest::qWait(100);
        }
    });
    QVERIFY2(!boxes.contains(QStringLiteral("Dados alterados. Deseja gravar o registro?")),
             qPrintable(boxes.join(QLatin1Char('|'))));
    QVERIFY(closed);
    QCOMPARE(orderTables(), before);
}

// A mix order (negotiated per order) shown as it was is left with Esc like
// any other: its remainder, worked out again as the items open, is no change
// of the user's, so the detail closes without the save question, also when
// the items' count is a fraction (trays count 0.5 each). A forecast typed in
// is a change, and Esc asks.
void TestOrderDetailLifeCycle::mixOrderLeavesByEsc_data()
{
    QTest::addColumn<QString>("prevista"); // the order's forecast, empty for none
    QTest::addColumn<QString>("kilos");    // a weight item's kilograms (20 kg a box), empty for none
    QTest::addColumn<QString>("trays");    // a unit item's trays, empty for none
    QTest::addColumn<QString>("typed");    // typed into "Quantidade Prevista", empty for nothing
    QTest::addColumn<QString>("restante"); // "Restante" once shown (and after the typing)
    QTest::newRow("no forecast and 5 boxes: nothing remains, never less")
        << QString() << QStringLiteral("100") << QString() << QString() << QStringLiteral("0");
    QTest::newRow("5 trays count 2.5, taken as 2 (halves to even)")
        << QStringLiteral("10") << QString() << QStringLiteral("5") << QString() << QStringLiteral("8");
    QTest::newRow("half a box and 6 trays count 3.5, taken as 4")
        << QStringLiteral("20") << QStringLiteral("10") << QStringLiteral("6") << QString() << QStringLiteral("16");
    QTest::newRow("a forecast typed in asks")
        << QStringLiteral("10") << QString() << QStringLiteral("5") << QStringLiteral("12") << QStringLiteral("10");
}

void TestOrderDetailLifeCycle::mixOrderLeavesByEsc()
{
    QFETCH(QString, prevista);
    QFETCH(QString, kilos);
    QFETCH(QString, trays);
    QFETCH(QString, typed);
    QFETCH(QString, restante);
    SeededOrder order(m_fx->test());
    order.priceTable(SeedKeys::MixTable);
    if (!prevista.isEmpty())
        order.column(QStringLiteral("quantidade_prevista"), prevista);
    if (!kilos.isEmpty())
        order.weightItem(kilos, QStringLiteral("38.50"));
    if (!trays.isEmpty())
        order.unitItem(trays, QStringLiteral("13.90"));
    const qint64 key = order.write();
    QVERIFY2(key > 0, qPrintable(order.error()));
    OrderListStandIn list;
    list.origemValue = QStringLiteral("CA");
    QVERIFY2(list.open(key), qPrintable(list.error()));
    QStringList boxes;
    bool closed = false;
    QString shown;
    showInDetail(list, [&](TF_DigitacaoPedidoDetalhe &form) {
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QVERIFY(!form.gbQtdeNegociadaMixProduto->isHidden());
        if (!typed.isEmpty()) {
            form.PageControl1->setCurrentWidget(form.Tab_Produto);
            form.edtQuantidadePrevista->setFocus();
            QTRY_VERIFY(form.edtQuantidadePrevista->hasFocus());
            QTest::keyClick(form.edtQuantidadePrevista, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(form.edtQuantidadePrevista, typed);
            QTest::keyClick(form.edtQuantidadePrevista, Qt::Key_Tab);
        }
        const auto *text = form.findChild<QLabel *>(QStringLiteral("txtRestanteMixProduto"));
        QVERIFY(text);
        shown = text->text();
        MessageScript script;
        script.answerWith([&](const ShownMessage &m) {
            boxes << m.text;
            return boxes.size() > 5 ? ModalResult::Cancel : ModalResult::No;
        });
        QTest::keyClick(&form, Qt::Key_Escape);
        QTest::qWait(300);
        closed = !form.isVisible();
    });
    QCOMPARE(shown, restante);
    QVERIFY2(closed, qPrintable(boxes.join(QLatin1Char('|'))));
    const QStringList asked = typed.isEmpty() ? QStringList() : QStringList{QStringLiteral("Dados alterados. Deseja gravar o registro?")};
    QCOMPARE(boxes, asked);
}

void TestOrderDetailLifeCycle::tabChange()
{
    const qint64 key = seedOrder();
    QVERIFY(key > 0);
    QCOMPARE(m_fx->admin(QStringLiteral(
                 "INSERT INTO kovra_fin.especie_comissao VALUES (1, 'Comissão de venda', 'C'), (2, 'Estorno', 'D'); "
                 "INSERT INTO kovra_fin.conta_corrente_agente (id_conta_corrente_agente, sequencial_pedido, "
                 "id_especie_comissao, valor_base, aliquota_comissao, valor) VALUES "
                 "(1, %1, 1, 3989, 2, 79.78), (2, %1, 2, 139, 2, 2.78); "
                 "UPDATE kovra_ven.pedido SET distribuir_pedido_filho = 1, data_faturamento = DATE '2025-07-02' "
                 "WHERE sequencial_pedido = %1")
                             .arg(key)),
             QString());
    OrderListStandIn list;
    QVERIFY2(list.open(key), qPrintable(list.error()));
    showInDetail(list, [&](TF_DigitacaoPedidoDetalhe &form) {
        QVERIFY(form.isPageVisible(form.tabDistribuicaoRede));
        form.PageControl1->setCurrentWidget(form.tabComissao);
        QCOMPARE(form.Q_ItemComissao->recordCount(), 2);
        QCOMPARE(form.Q_ItemComissao->fieldByName(QStringLiteral("VALOR_COMISSAO_TOTAL")).asDecimal(),
                 *Decimal::fromString(u"77"));
        // An invoiced order's order and body memos are closed.
        QVERIFY(!form.DBMemo5->isEnabled());
        QVERIFY(!form.DBMemo2->isEnabled());
        form.PageControl1->setCurrentWidget(form.tabDistribuicaoRede);
        QVERIFY(!form.btnEntregas->isHidden());
        QVERIFY(form.btnDestinos->isHidden());
    });
}

// The pages most orders never show are filled when first shown: a click on
// the tab shows them at once, laid out, with what the show steps wrote to
// their controls and the state the form's rules gave every control (a
// consultation's fields read-only and buttons locked, its grids still
// scrolling, the stores' quantities read-only; without the update right the
// lookup buttons locked), in the focus order where their tab stands, and
// the window keeps its size.
void TestOrderDetailLifeCycle::pagesBuiltOnFirstShow_data()
{
    QTest::addColumn<QString>("origem");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<bool>("noUpdate");
    QTest::newRow("consultation") << QStringLiteral("CO") << true << false;
    QTest::newRow("order being typed") << QStringLiteral("CA") << false << false;
    QTest::newRow("order being typed without the update right") << QStringLiteral("CA") << false << true;
}

void TestOrderDetailLifeCycle::pagesBuiltOnFirstShow()
{
    QFETCH(QString, origem);
    QFETCH(bool, locked);
    QFETCH(bool, noUpdate);
    const qint64 key = seedOrder();
    QVERIFY(key > 0);
    // The agent may grant the promotional discount only: "&Descontos" shows
    // that field alone. The category exports and sends a remittance note: its
    // two tabs show; the remittance goes to a client blocked at SEFAZ. The
    // clerk may see the freight charged; the order has no freight modality.
    QCOMPARE(m_fx->admin(QStringLiteral(
                 "INSERT INTO kovra_fin.especie_comissao VALUES (11, 'Comissão de venda', 'C') ON CONFLICT DO NOTHING; "
                 "INSERT INTO kovra_fin.conta_corrente_agente (id_conta_corrente_agente, sequencial_pedido, "
                 "id_especie_comissao, valor_base, aliquota_comissao, valor) VALUES (1000 + %1, %1, 11, 3989, 2, 79.78); "
                 "UPDATE kovra_ven.pedido SET distribuicao_rede = 1 WHERE sequencial_pedido = %1; "
                 "UPDATE kovra_fin.representante SET desconto_promocional = 1 WHERE codigo_representante = 501; "
                 "UPDATE kovra_ven.categoria_pedido SET sub_operacao = 'EXP', gerar_nota_remessa = 1 "
                 "WHERE sequencial_categoria_pedido = 1; "
                 "UPDATE kovra_ven.pedido SET codigo_cliente_remessa = 1002 WHERE sequencial_pedido = %1; "
                 "UPDATE kovra_ven.parametros SET utiliza_frete_pedido = 1; "
                 "UPDATE kovra_rh.funcionario SET visualiza_frete_pedido = 1; "
                 "DELETE FROM kovra_fin.historico_bloqueio_cliente WHERE codigo_cliente = 1002; "
                 "INSERT INTO kovra_fin.historico_bloqueio_cliente (id_historico_bloqueio, codigo_cliente, tipo_motivo) "
                 "VALUES (9001, 1002, 7); "
                 "DELETE FROM kovra.usuario_direito WHERE username = 'VENDEDOR1'; "
                 "INSERT INTO kovra.usuario_direito VALUES ('VENDEDOR1', 0, %2, 0)")
                             .arg(key)
                             .arg(noUpdate ? 1 : 0)),
             QString());
    OrderListStandIn list;
    list.origemValue = origem;
    QVERIFY2(list.open(key), qPrintable(list.error()));
    showInDetail(list, [&](TF_DigitacaoPedidoDetalhe &form) {
        QCOMPARE(form.NO_Update, noUpdate);
        // The screen saves its objects read-only when it is first activated.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QCOMPARE(form.B_Grava->isEnabled(), !locked && !noUpdate);
        QVERIFY(!form.grdComissao.ifBuilt());
        QVERIFY(!form.DBEdit2.ifBuilt());
        QVERIFY(!form.DBEdit14.ifBuilt());
        QVERIFY(!form.chkCobrarFrete.ifBuilt());
        QVERIFY(!form.DBEdit12.ifBuilt());
        QVERIFY(!form.grdHistoricoReentrega.ifBuilt());
        QVERIFY(!form.DBEdit15.ifBuilt());
        const QSize window = form.size();
        const QSize tabs = form.PageControl1->size();
        QTabBar *tabBar = form.PageControl1->tabBar();
        const auto clickTab = [&](QWidget *page) {
            QVERIFY(form.isPageVisible(page));
            QTest::mouseClick(tabBar, Qt::LeftButton, {}, tabBar->tabRect(form.PageControl1->indexOf(page)).center());
            QCOMPARE(form.PageControl1->currentWidget(), page);
        };
        clickTab(form.tabComissao);
        DataGrid *commissions = form.grdComissao.ifBuilt();
        QVERIFY(commissions);
        QVERIFY(commissions->isVisible());
        QVERIFY(commissions->width() > 100 && commissions->height() > 50);
        QVERIFY(commissions->isEnabled());
        QCOMPARE(commissions->rowCount(), 1);
        // The commission's figures as "###,###0.00".
        for (const auto &[field, shown] : {std::pair{"VALOR_BASE", "3.989,00"}, std::pair{"ALIQUOTA_COMISSAO", "2,00"},
                                           std::pair{"VALOR_COMISSAO", "79,78"}})
            QCOMPARE(commissions->displayText(0, commissions->columnByFieldName(QString::fromLatin1(field))->index()),
                     QString::fromLatin1(shown));

        clickTab(form.tabDistribuicaoRede);
        DataGrid &stores = *form.cxGridDistribuicaoRede;
        QVERIFY(stores.isVisible());
        QVERIFY(stores.isEnabled());
        QCOMPARE(form.btnDestinos->isEnabled(), !locked && !noUpdate);
        QCOMPARE(stores.columnByFieldName(QStringLiteral("QUANTIDADE_1"))->isReadOnly(), locked);

        clickTab(form.TabSheet1);
        DBEdit *promocional = form.DBEdit2.ifBuilt();
        QVERIFY(promocional);
        QVERIFY(promocional->isVisible());
        QVERIFY(promocional->width() > 20);
        QVERIFY(promocional->isEnabled());
        QCOMPARE(promocional->isReadOnly(), locked);
        QVERIFY(form.Label14->isVisible());
        const QList<QWidget *> notGranted{form.DBEdit7.get(), form.Label15.get(), form.DBEdit8.get(), form.Label34.get()};
        for (QWidget *hidden : notGranted)
            QVERIFY2(hidden->isHidden(), qPrintable(hidden->objectName()));

        // A field is read-only in a consultation; a lookup button is locked
        // there and without the update right.
        const auto lookupField = [&](DBEdit *field, SpeedButton *lookup) {
            QVERIFY(field->isVisible());
            QVERIFY(field->width() > 20);
            QCOMPARE(field->isReadOnly(), locked);
            QVERIFY(lookup->isVisible());
            QCOMPARE(lookup->isEnabled(), !locked && !noUpdate);
        };
        // The order has no delivery place of its own: the client's address is
        // ticked; the company makes loading lists from orders, so no load
        // order is typed here; no reserved invoice number, no redelivery.
        clickTab(form.Tab_LocalEntrega);
        QVERIFY(form.DBEdit12.ifBuilt());
        QVERIFY(form.DBEdit12->isVisible());
        QVERIFY(form.DBEdit12->width() > 20);
        QCOMPARE(form.DBEdit12->isReadOnly(), locked);
        QVERIFY(form.pnlOrdem->isHidden());
        QVERIFY(form.pnlNumeroReservado->isHidden());
        QVERIFY(form.check_enderecoprincipal->isVisible());
        QVERIFY(form.check_enderecoprincipal->isChecked());
        QVERIFY(!form.check_outro->isChecked());
        QCOMPARE(form.check_outro->isEnabled(), !locked);
        QVERIFY(form.pnlDistribuirPedidoFilho->isHidden());
        QCOMPARE(form.PgC_LocalEntrega->currentWidget(), form.TbS_Local.get());
        QVERIFY(!form.isPageVisible(form.TbS_HistoricoReentrega));
        QVERIFY(!form.grdHistoricoReentrega.ifBuilt());

        // Without a modality the freight is never charged: the box is locked
        // after the rules enabled the form, and the value read-only.
        clickTab(form.TabFretes);
        QVERIFY(form.chkCobrarFrete.ifBuilt());
        QVERIFY(form.chkCobrarFrete->isVisible());
        QVERIFY(!form.chkCobrarFrete->isEnabled());
        QVERIFY(!form.chkCobrarFrete->isChecked());
        QVERIFY(form.lblValorFrete->isVisible());
        QVERIFY(form.edtValorFrete->isVisible());
        QVERIFY(form.edtValorFrete->isReadOnly());
        QVERIFY(form.dblkModalidadeFrete->isVisible());
        QCOMPARE(form.dblkModalidadeFrete->isEnabled(), !locked);

        clickTab(form.Tab_Exp);
        QVERIFY(form.DBEdit14.ifBuilt());
        lookupField(form.DBEdit14, form.b_porto);
        clickTab(form.tabRemessaContaOrdem);
        QVERIFY(form.DBEdit15.ifBuilt());
        lookupField(form.DBEdit15, form.SpeedButton4);
        QVERIFY(form.tabRemessaContaOrdemPanelSituacaoSEFAZ->isVisible());
        QVERIFY(form.DBMemo6->isVisible());

        clickTab(form.Tab_Produto);
        // Built in another order than they stand, the pages' controls still
        // come in the focus order as the tabs stand, before the memos below.
        QList<QWidget *> chain;
        for (QWidget *w = form.nextInFocusChain(); w != &form; w = w->nextInFocusChain())
            chain.append(w);
        const QList<QWidget *> tabOrder{form.cxGridItens,       form.DBEdit2.get(),
                                        form.DBEdit12.get(),    form.edtValorFrete.get(),
                                        form.DBEdit14.get(),    form.DBEdit15.get(),
                                        form.cxGridDistribuicaoRede.get(), form.grdComissao.get(),
                                        form.DBMemo5};
        for (int i = 1; i < tabOrder.size(); ++i)
            QVERIFY2(chain.indexOf(tabOrder[i - 1]) < chain.indexOf(tabOrder[i]), qPrintable(tabOrder[i]->objectName()));
        QCOMPARE(form.size(), window);
        QCOMPARE(form.PageControl1->size(), tabs);
    });
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_fin.representante SET desconto_promocional = 0; "
                                        "UPDATE kovra_ven.categoria_pedido SET sub_operacao = NULL, gerar_nota_remessa = NULL; "
                                        "DELETE FROM kovra_fin.historico_bloqueio_cliente WHERE codigo_cliente = 1002; "
                                        "UPDATE kovra_ven.parametros SET utiliza_frete_pedido = 0; "
                                        "UPDATE kovra_rh.funcionario SET visualiza_frete_pedido = 0; "
                                        "DELETE FROM kovra.usuario_direito WHERE username = 'VENDEDOR1'")),
             QString());
}

void TestOrderDetailLifeCycle::hiddenPanelsBuiltWhenShown_data()
{
    QTest::addColumn<QString>("origem");
    QTest::addColumn<bool>("shown");
    QTest::newRow("consultation, the company hides both boxes") << QStringLiteral("CO") << false;
    QTest::newRow("order being typed, the company hides both boxes") << QStringLiteral("CA") << false;
    QTest::newRow("consultation, the company shows both boxes") << QStringLiteral("CO") << true;
    QTest::newRow("order being typed, the company shows both boxes") << QStringLiteral("CA") << true;
}

// What the show steps show only by a rule is built when they show it, or
// when code reaches it: the body and invoicing memos by the company's
// parameters, the card payment's panel, re-invoicing's buttons. Built late,
// the memos show the order's text with the lock the rules gave the form, in
// their place in the focus order; the window keeps its designed size.
void TestOrderDetailLifeCycle::hiddenPanelsBuiltWhenShown()
{
    QFETCH(QString, origem);
    QFETCH(bool, shown);
    const bool locked = origem == QLatin1String("CO");
    const qint64 key = seedOrder();
    QVERIFY(key > 0);
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_ven.pedido SET observacao_corpo_nota = 'Mercadoria resfriada', "
                                        "observacao_nota = 'Faturar na entrega' WHERE sequencial_pedido = %1; "
                                        "UPDATE kovra_ven.parametros SET ped_exibir_obs_corpo = %2, "
                                        "ped_exibir_obs_faturamento = %2")
                             .arg(key)
                             .arg(shown ? 1 : 0)),
             QString());
    OrderListStandIn list;
    list.origemValue = origem;
    QVERIFY2(list.open(key), qPrintable(list.error()));
    showInDetail(list, [&](TF_DigitacaoPedidoDetalhe &form) {
        QCOMPARE(form.gbObservacaoCorpoNota->isVisible(), shown);
        QCOMPARE(form.gbObservacaoFaturamento->isVisible(), shown);
        QCOMPARE(form.DBMemo2.ifBuilt() != nullptr, shown);
        QCOMPARE(form.DBMemo3.ifBuilt() != nullptr, shown);
        // Neither a card payment nor a re-invoicing.
        QVERIFY(form.pnlSituacaoPagamento->isHidden());
        QVERIFY(!form.btnSituacaoPagamento.ifBuilt());
        QVERIFY(form.gbAdicionaItensBO->isHidden());
        QVERIFY(!form.B_AdicionaItens.ifBuilt());
        // Nor a section, a return note or a sales team to type.
        for (const auto &[panel, field] :
             {std::pair{form.Panel_Secao, form.DBEdit9.ifBuilt()}, std::pair{form.pnlNotaDevolucao, form.DBNotaDevolucao.ifBuilt()},
              std::pair{form.Panel_EquipeVenda, form.dbEquipeVenda.ifBuilt()}}) {
            QVERIFY2(panel->isHidden(), qPrintable(panel->objectName()));
            QVERIFY2(!field, qPrintable(panel->objectName()));
        }
        // Panels the show hides do not stretch the window past its design.
        QCOMPARE(form.size(), QSize(1016, 742));
        const QSize window = form.size();
        const QSize memos = form.pnObervacao->size();
        const int orderBox = form.gbObservacaoPedido->width();
        for (const auto &[memo, text] : {std::pair{form.DBMemo2.get(), "Mercadoria resfriada"},
                                         std::pair{form.DBMemo3.get(), "Faturar na entrega"}}) {
            QVERIFY(memo);
            QCOMPARE(memo->toPlainText(), QString::fromLatin1(text));
            QCOMPARE(memo->isEnabled(), !locked);
            QCOMPARE(memo->isVisible(), shown);
            if (shown)
                QVERIFY(memo->width() > 50 && memo->height() > 30);
        }
        // The payment history stays usable in a consultation too; re-invoicing's
        // buttons, locked by their panel's rule, follow the form's later rule.
        QVERIFY(form.btnSituacaoPagamento->isEnabled());
        QCOMPARE(form.B_AdicionaItens->isEnabled(), !locked);
        QCOMPARE(form.b_Composicao->isEnabled(), !locked);
        // The section's field, reached: read-only in a consultation, locked
        // where the order is not new (the rule given after the form was
        // enabled), its lookup locked either way; its keys and the return
        // note's bound when built.
        QCOMPARE(form.DBEdit9->isReadOnly(), locked);
        QCOMPARE(form.DBEdit9->isEnabled(), locked);
        QVERIFY(!form.b_secao->isEnabled());
        for (QWidget *field : {static_cast<QWidget *>(form.DBEdit9), static_cast<QWidget *>(form.DBNotaDevolucao),
                               static_cast<QWidget *>(form.dbEquipeVenda)}) {
            QVERIFY2(controlEvents(field).onExit && controlEvents(field).onKeyDown, qPrintable(field->objectName()));
            QVERIFY2(!field->isVisible(), qPrintable(field->objectName()));
        }
        // Reached while hidden, they leave the window as it stood.
        QCOMPARE(form.size(), window);
        QCOMPARE(form.pnObervacao->size(), memos);
        QCOMPARE(form.gbObservacaoPedido->width(), orderBox);
        QList<QWidget *> chain;
        for (QWidget *w = form.nextInFocusChain(); w != &form; w = w->nextInFocusChain())
            chain.append(w);
        const QList<QWidget *> boxOrder{form.DBMemo5, form.DBMemo2.get(), form.DBMemo1, form.DBMemo3.get()};
        for (int i = 1; i < boxOrder.size(); ++i)
            QVERIFY2(chain.indexOf(boxOrder[i - 1]) < chain.indexOf(boxOrder[i]), qPrintable(boxOrder[i]->objectName()));
    });
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_ven.parametros SET ped_exibir_obs_corpo = NULL, "
                                        "ped_exibir_obs_faturamento = NULL")),
             QString());
}

// While it lives the form is the order detail the dialogs read: its own
// header, items and client rows, and the fields the item dialog writes; an
// order detail registered before it (a dialog's stand-in) comes back after it.
void TestOrderDetailLifeCycle::answersAsOrderDetail()
{
    const qint64 key = seedOrder();
    QVERIFY(key > 0);
    OrderListStandIn list;
    list.origemValue = QStringLiteral("CA");
    QVERIFY2(list.open(key), qPrintable(list.error()));
    OrderDetailSeam *before = CurrentOrderDetail::find();
    showInDetail(list, [&](TF_DigitacaoPedidoDetalhe &form) {
        OrderDetailSeam &seam = CurrentOrderDetail::current();
        QCOMPARE(&seam.header(), &list.header());
        QCOMPARE(&seam.items(), form.Q_Item_Pedido);
        QCOMPARE(seam.items().recordCount(), 2);
        QCOMPARE(&seam.itemSource(), form.DSQ_Item_Pedido);
        // The client row of the credit checks is the one the show opened.
        QCOMPARE(&seam.client(), form.Q_Cliente);
        QCOMPARE(seam.client().fieldByName(QStringLiteral("CODIGO_CLIENTE")).value().toLongLong(), qint64(SeedKeys::Client));
        QCOMPARE(&seam.priceTable(), form.Q_TabelaPreco);
        QCOMPARE(&seam.priceRow(), form.Q_PPL_TABELA_PRECO);
        QCOMPARE(&seam.discountCondition(), form.Q_CondicaoDesconto);
        QCOMPARE(&seam.distribution(), form.Q_ItemDistribuicaoRede);
        QCOMPARE(&seam.deliveries(), form.Q_Entregas);
        QCOMPARE(&seam.storeColumns(), form.Q_LocalizaColuna);
        QCOMPARE(seam.alimentaSqlTabelaPreco(QStringLiteral("P")), form.alimentaSqlTabelaPreco(QStringLiteral("P")));
        QCOMPARE(seam.alterarPedido(), form.alterarPedido());
        QCOMPARE(seam.pnlNotaDevolucaoVisivel(), false);
        form.vExigeInfPedidoCompraXML = 1;
        form.vProducaoSobEncomenda = true;
        QCOMPARE(seam.vExigeInfPedidoCompraXML(), 1);
        QCOMPARE(seam.vProducaoSobEncomenda(), true);
        // Back as they were: with the purchase order required, leaving asks for it.
        form.vExigeInfPedidoCompraXML = 0;
        form.vProducaoSobEncomenda = false;
        seam.setOldSequencialProduto(7);
        seam.setSequencialLinha(3);
        seam.setInseriu(true);
        QCOMPARE(form.old_sequencial_produto, qint64(7));
        QCOMPARE(form.sequencial_linha, 3);
        QVERIFY(form.inseriu);
    });
    QCOMPARE(CurrentOrderDetail::find(), before);
    // Created over another order detail, the form gives it back when it goes.
    class Earlier : public OrderDetailStandIn
    {
    public:
        DataSource &itemSource() override { throw Error(QStringLiteral("none")); }
        bool alterarPedido() override { return false; }
    } earlier;
    CurrentOrderDetail::Registration registration(earlier);
    {
        // Built, the form is nobody's detail yet (a detail built ahead);
        // created, it is the current one.
        TF_DigitacaoPedidoDetalhe form;
        QCOMPARE(CurrentOrderDetail::find(), &earlier);
        form.afterConstruction();
        QVERIFY(CurrentOrderDetail::find() != &earlier);
        QVERIFY_THROWS_EXCEPTION(Error, CurrentOrderDetail::current().header());
    }
    QCOMPARE(CurrentOrderDetail::find(), &earlier);
}

// The show steps show and hide tabs through setTabShown, which leaves a tab
// that already is as asked alone and, while a TabsLaidOutOnce lives, lays the
// tab widget out once at its end: two tab widgets, one driven through Qt's
// setTabVisible and one through setTabShown, agree after every step on the
// current tab, the tabs and the pages shown, and on every geometry (at the
// end, when laid out once) and every pixel.
// Steps: "h2" hides tab 2, "s2" shows it, "c2" makes it current.
void TestOrderDetailLifeCycle::tabsShownAsQtShowsThem_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("tall"); // a tab with a tall icon, -1 none
    QTest::newRow("a shown tab hidden, then again") << "h1 h1 h1" << 600 << -1;
    QTest::newRow("the current tab hidden, then again") << "h0 h0" << 600 << -1;
    QTest::newRow("a shown tab shown again") << "s2 s2 s0" << 600 << -1;
    QTest::newRow("a hidden tab shown, then again") << "h3 s3 s3" << 600 << -1;
    QTest::newRow("tabs hidden, a tab shown between") << "h1 h3 s1 h2 h4" << 600 << -1;
    QTest::newRow("every tab hidden, one shown back") << "h0 h1 h2 h3 h4 s2 s2 s1" << 600 << -1;
    QTest::newRow("a hidden tab made current, then hidden") << "h2 c2 h2 h2" << 600 << -1;
    QTest::newRow("a hidden tab made current, a shown one shown") << "h2 c2 s1 s1" << 600 << -1;
    QTest::newRow("the current tab hidden, a shown one shown") << "c3 h3 s0 s3 s3" << 600 << -1;
    QTest::newRow("a bar that scrolls, its last tab current and hidden") << "c4 h4 h0 s4 h3" << 420 << -1;
    QTest::newRow("a bar that scrolls, the current tab hidden and shown") << "c3 h3 s0 s3 s3" << 420 << -1;
    QTest::newRow("a narrow bar that scrolls") << "c4 h1 h0 s1 c3 h4" << 180 << -1;
    QTest::newRow("a tall tab hidden, then another") << "h2 h1 h0" << 600 << 2;
    QTest::newRow("a bar that scrolls, tabs after the current one hidden") << "h2 h3 h4" << 420 << -1;
    QTest::newRow("a bar that scrolls, tabs around the current one hidden") << "c2 h0 h4 h1" << 420 << -1;
    QTest::newRow("a bar that scrolls until it fits, a tab shown between") << "h1 h3 h2 s3 h4" << 420 << -1;
    QTest::newRow("a bar that scrolls, the current tab hidden while a hiding waits") << "h3 h0 h4" << 420 << -1;
    QTest::newRow("a bar that scrolls, another tab made current while a hiding waits") << "h4 c3 h1 c0 h2" << 420 << -1;
    QTest::newRow("a narrow bar that scrolls, tabs after the current one hidden") << "h4 h3 h2" << 180 << -1;
    QTest::newRow("a narrow bar scrolled to its current tab, tabs around it hidden") << "c3 h4 h0 h1" << 180 << -1;
}

void TestOrderDetailLifeCycle::tabsShownAsQtShowsThem()
{
    QFETCH(QString, steps);
    QFETCH(int, width);
    QFETCH(int, tall);
    struct Tabs
    {
        QWidget window;
        QTabWidget *tabs = new QTabWidget(&window);
        Tabs(int width, int tall)
        {
            for (const QString &caption : {QStringLiteral("&Produtos"), QStringLiteral("&Descontos"),
                                           QStringLiteral("E&xportação"), QStringLiteral("&Fretes"),
                                           QStringLiteral("Distribuição Rede")}) {
                auto *page = new QWidget;
                new QLabel(caption + QStringLiteral(" (conteúdo)"), page);
                tabs->addTab(page, caption);
            }
            if (tall >= 0) {
                QPixmap icon(40, 40);
                icon.fill(Qt::darkGreen);
                tabs->setIconSize(icon.size());
                tabs->setTabIcon(tall, QIcon(icon));
            }
            tabs->setGeometry(0, 0, width, 160);
            window.resize(width, 160);
            window.show();
        }
    };
    const auto same = [](Tabs &a, Tabs &b, const QString &step, bool geometry) {
        const auto where = [&](const QString &what) { return qPrintable(step + QStringLiteral(": ") + what); };
        QVERIFY2(a.tabs->currentIndex() == b.tabs->currentIndex(), where(QStringLiteral("current tab")));
        for (int i = 0; i < a.tabs->count(); ++i) {
            QVERIFY2(a.tabs->isTabVisible(i) == b.tabs->isTabVisible(i), where(QStringLiteral("tab %1").arg(i)));
            QVERIFY2(a.tabs->widget(i)->isHidden() == b.tabs->widget(i)->isHidden(),
                     where(QStringLiteral("page %1 shown").arg(i)));
            if (!geometry)
                continue;
            QVERIFY2(a.tabs->widget(i)->geometry() == b.tabs->widget(i)->geometry(),
                     where(QStringLiteral("page %1 geometry").arg(i)));
            QVERIFY2(a.tabs->tabBar()->tabRect(i) == b.tabs->tabBar()->tabRect(i),
                     where(QStringLiteral("tab %1 rectangle").arg(i)));
        }
        if (geometry)
            QVERIFY2(a.tabs->tabBar()->geometry() == b.tabs->tabBar()->geometry(), where(QStringLiteral("tab bar")));
    };
    for (const bool once : {false, true}) {
        const QString mode = once ? QStringLiteral("laid out once, ") : QString();
        Tabs qt(width, tall), ours(width, tall);
        QVERIFY(QTest::qWaitForWindowExposed(&qt.window));
        QVERIFY(QTest::qWaitForWindowExposed(&ours.window));
        {
            std::optional<TabsLaidOutOnce> laidOut;
            if (once)
                laidOut.emplace();
            for (const QString &step : steps.split(QLatin1Char(' '))) {
                const int index = step.mid(1).toInt();
                switch (step.at(0).unicode()) {
                case 'h':
                case 's':
                    qt.tabs->setTabVisible(index, step.at(0) == QLatin1Char('s'));
                    setTabShown(*ours.tabs, index, step.at(0) == QLatin1Char('s'));
                    break;
                case 'c':
                    qt.tabs->setCurrentIndex(index);
                    ours.tabs->setCurrentIndex(index);
                    break;
                }
                same(qt, ours, mode + step, !once);
                if (QTest::currentTestFailed())
                    return;
            }
        }
        same(qt, ours, mode + QStringLiteral("the end"), true);
        if (QTest::currentTestFailed())
            return;
        QCoreApplication::processEvents();
        same(qt, ours, mode + QStringLiteral("after the events"), true);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(ours.window.grab().toImage() == qt.window.grab().toImage(), qPrintable(mode + QStringLiteral("pixels")));
    }
}

QTEST_MAIN(TestOrderDetailLifeCycle)
#include "tst_orderdetaillifecycle.moc"
