// The order detail's item actions through its widgets: the item buttons by
// the order's state after each scroll, add and delete through the item
// dialog's registry entry, filled by a stand-in that types the item (add) or
// deletes it with the record-edit base's own delete (delete), the price
// release of an item, and the freight modality's rule on charging freight.

#include "StandInItemDialog.h"
#include "tests/orders/OrderSession.h"

#include "tests/orders/detail/DetailFixture.h"
#include "tests/support/SeededOrder.h"

#include "orders/OrderDialogs.h"
#include "orders/OrderItemDialogSeam.h"
#include "orders/TLiberacaoTelaPedido.h"
#include "orders/U_DigitacaoPedidoDetalhe.h"

#include "framework/C_DetailGrid5.h"
#include "platform/core/Decimal.h"
#include "platform/core/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBCheckBox.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ModalResult.h"
#include "platform/ui/SpeedButton.h"

#include <QScopeGuard>
#include <QTest>

#include <memory>

namespace {

// The registry's item dialog: records each action; a new item is typed and
// saved (100 kg of Alcatra at 38.50); a delete runs the record-edit base's
// delete on the detail's items, answering Yes.
struct ItemDialogStandIn
{
    // One entry per call of the registry's handler, in call order, so a test can compare the whole
    // list and also prove that no dialog opened.
    QStringList actions;
    // Borrowed from the test. It must be set before the first click, because the handler
    // dereferences it without a check.
    TF_DigitacaoPedidoDetalhe *form = nullptr;

    // The installed handler captures this object's address, so the object has to stay where it is
    // until its destructor uninstalls the handler. The tests declare it after the form, so it goes
    // away first and the handler never outlives the form it writes to.
    void install()
    {
        OrderDialogs::itemDialog().install([this](Form &, OrderDialogs::ItemAction action) {
            StandInItemDialog dialog;
            // The registration lasts for this one call and is declared after the dialog, so it is
            // withdrawn before the dialog it refers to is destroyed. It has to be in place before
            // the post or the delete below runs.
            CurrentOrderItemDialog::Registration registration(dialog);
            Query &items = *form->Q_Item_Pedido;
            switch (action) {
            case OrderDialogs::ItemAction::New:
                actions << QStringLiteral("new");
                items.append();
                items.fieldByName(QStringLiteral("CODIGO_PRODUTO")).setAsString(QStringLiteral("1005"));
                items.fieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).setValue(1);
                items.fieldByName(QStringLiteral("TIPO_UNIDADE_MEDIDA")).setAsString(QStringLiteral("P"));
                items.fieldByName(QStringLiteral("QUANTIDADE")).setAsDecimal(Decimal(100));
                items.fieldByName(QStringLiteral("VALOR_UNITARIO")).setAsDecimal(*Decimal::fromString(u"38.50"));
                // The total is typed rather than calculated here: 100 x 38.50 = 3850. Whoever
                // changes the quantity or the price must change this too; the limit test also
                // counts on its size.
                items.fieldByName(QStringLiteral("VALOR_TOTAL")).setAsDecimal(Decimal(3850));
                items.post();
                break;
            case OrderDialogs::ItemAction::Change:
                actions << QStringLiteral("change");
                break;
            case OrderDialogs::ItemAction::Delete: {
                actions << QStringLiteral("delete");
                TF_DetailGrid5 base;
                // The answer is passed in as an argument, which is why the delete test can expect
                // no message at all in its script.
                base.ExcluiRegistro(items, false, ModalResult::Yes);
                break;
            }
            }
        });
    }
    // Without this the registry would keep a handler pointing at a destroyed object, and the next
    // test to click an item button would run it.
    ~ItemDialogStandIn() { OrderDialogs::itemDialog().uninstall(); }
};

} // namespace

class TestOrderItemActions : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void buttonsByState_data();
    void buttonsByState();
    void addAndDeleteThroughTheDialog();
    void orderAndDayLimits_data();
    void orderAndDayLimits();
    void noItemsNoDialog();
    void priceRelease_data();
    void priceRelease();
    void priceReleaseRefusedWhileMixRemains();
    void freightCharge_data();
    void freightCharge();
    void cutOfAnItem_data();
    void cutOfAnItem();
    void calculateMixPrices();

private:
    // Writes an order with one weighed item and returns its key; callers check that the key is
    // positive before using it. The optional function adjusts the order after the item is added
    // and before anything is written.
    qint64 seed(const std::function<void(SeededOrder &)> &more = {});
    // The form over the list's order (its construction binds the item handlers), its items open.
    TF_DigitacaoPedidoDetalhe *openForm(OrderListStandIn &list);

    // Created once for all tests, so a change to shared rows (client, price table, settings) stays
    // visible to the tests that follow unless it is undone.
    std::unique_ptr<HostSessionFixture> m_fx;
};

void TestOrderItemActions::initTestCase()
{
    m_fx = seededSession(QStringLiteral("orderitemactions_"));
    // A failure here makes Qt Test skip the test functions, so none of them runs without a
    // session.
    QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
    // Items are checked by an invoicing method other than "METODO_C", which
    // leaves the buttons as they are; the agent sells the products' line.
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra.config_kovra SET calculo_faturamento = 'METODO_M'; "
                                        "INSERT INTO kovra_ven.linha_representante VALUES (501, 1)")),
             QString());
}

void TestOrderItemActions::cleanupTestCase()
{
    m_fx.reset();
}

qint64 TestOrderItemActions::seed(const std::function<void(SeededOrder &)> &more)
{
    SeededOrder order(m_fx->test());
    // Other tests count on these numbers: the cut leaves 6 of the 10, the price release hands over
    // 38.5, and the limit test starts from 10 x 38.50 = 385.
    order.weightItem(QStringLiteral("10"), QStringLiteral("38.50"));
    if (more)
        more(order);
    const qint64 key = order.write();
    // Only a warning, because QVERIFY returns without a value and cannot be used in a function
    // that returns one. The caller's check of the key is what fails the test.
    if (!order.error().isEmpty())
        qWarning("%s", qPrintable(order.error()));
    return key;
}

TF_DigitacaoPedidoDetalhe *TestOrderItemActions::openForm(OrderListStandIn &list)
{
    // The caller takes ownership. The form keeps the address of the list's header, so the list
    // must outlive it; the tests get this by declaring the list first.
    auto *form = new TF_DigitacaoPedidoDetalhe;
    form->MainTable = &list.header();
    // The items are restricted to the order the list stands on, so the list must already be open,
    // and the parameter must be set before the query opens.
    form->Q_Item_Pedido->paramByName(QStringLiteral("SEQUENCIAL_PEDIDO"))
        .setValue(list.header().fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).value());
    form->Q_Item_Pedido->open();
    return form;
}

void TestOrderItemActions::buttonsByState_data()
{
    QTest::addColumn<QString>("origem");
    QTest::addColumn<QString>("setup");  // administrator SQL on the order (:ORDER) and its item
    // Kept apart from the setup SQL because invoicing is applied to the seeded order before it is
    // written, while the SQL needs the key that writing returns.
    QTest::addColumn<bool>("invoiced");
    // add, change, delete, cuts, grid as 1/0; unnamed ones stay off. The grid
    // stays usable in every state: its rows can always be scrolled and read.
    QTest::addColumn<QString>("enabled");

    QTest::newRow("open order") << "CA" << QString() << false << "11111";
    // Read "01001" digit by digit: add off, change on, delete off, cuts off, grid on.
    QTest::newRow("closed order") << "CA" << "UPDATE kovra_ven.pedido SET fechado = 1 WHERE sequencial_pedido = :ORDER"
                                  << false << "01001";
    QTest::newRow("child order") << "CA"
                                 << "UPDATE kovra_ven.pedido SET sequencial_pedido_origem = 1 WHERE sequencial_pedido = :ORDER"
                                 << false << "01001";
    QTest::newRow("item with lots") << "CA"
                                    << "INSERT INTO kovra_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido) "
                                       "SELECT 1, sequencial_item_pedido FROM kovra_ven.item_pedido WHERE sequencial_pedido = :ORDER"
                                    << false << "01001";
    QTest::newRow("invoiced order") << "CA" << QString() << true << "00001";
    // No SQL is needed: the order is the same as in the first row, and only the origin given to
    // the list differs. That alone turns add and the cuts off while change and delete stay on.
    QTest::newRow("re-invoicing origin") << "BO" << QString() << false << "01101";
}

void TestOrderItemActions::buttonsByState()
{
    QFETCH(QString, origem);
    QFETCH(QString, setup);
    QFETCH(bool, invoiced);
    QFETCH(QString, enabled);
    const qint64 key = invoiced ? seed([](SeededOrder &o) { o.invoice(); }) : seed();
    QVERIFY(key > 0);
    // The key is put in as plain text wherever :ORDER stands, since the statement goes to the
    // server as one string.
    if (!setup.isEmpty())
        QCOMPARE(m_fx->admin(QString(setup).replace(QLatin1String(":ORDER"), QString::number(key))), QString());
    OrderListStandIn list;
    list.origemValue = origem;
    QVERIFY2(list.open(key), qPrintable(list.error()));
    std::unique_ptr<TF_DigitacaoPedidoDetalhe> form(openForm(list));
    // Every button starts off, so each one the rules leave alone shows as off.
    for (SpeedButton *b : {form->B_Adiciona, form->B_Altera, form->B_Exclui, form->btnListaCortesProdutos,
                           form->btnCortarProdutoPedido})
        b->setEnabled(false);
    form->Q_Item_Pedido->first();
    // Called by hand because the query was opened before the buttons were switched off, and
    // first() may have nowhere to move. This way the rules run once after the reset in either
    // case.
    form->Q_Item_PedidoAfterScroll(*form->Q_Item_Pedido);
    // Each flag becomes "1" or "0". The fourth digit covers two buttons and is 1 only when both
    // are on, so a rule that enabled just one of them would read as 0.
    const QString shown = QStringList{QString::number(form->B_Adiciona->isEnabled()),
                                      QString::number(form->B_Altera->isEnabled()),
                                      QString::number(form->B_Exclui->isEnabled()),
                                      QString::number(form->btnListaCortesProdutos->isEnabled()
                                                      && form->btnCortarProdutoPedido->isEnabled()),
                                      QString::number(form->cxGridItens->isEnabled())}
                              .join(QString());
    QCOMPARE(shown, enabled);
}

void TestOrderItemActions::addAndDeleteThroughTheDialog()
{
    const qint64 key = seed();
    QVERIFY(key > 0);
    OrderListStandIn list;
    list.origemValue = QStringLiteral("CA");
    QVERIFY2(list.open(key), qPrintable(list.error()));
    std::unique_ptr<TF_DigitacaoPedidoDetalhe> form(openForm(list));
    ItemDialogStandIn dialog;
    dialog.form = form.get();
    dialog.install();
    form->B_Adiciona->setEnabled(true);
    form->B_Exclui->setEnabled(true);
    // No answers are queued. The count of 0 at the end shows that neither the add nor the delete
    // raised a message.
    MessageScript script;

    form->B_AdicionaClick(form->B_Adiciona);
    QCOMPARE(dialog.actions, QStringList{QStringLiteral("new")});
    const QString items = QStringLiteral("SELECT COUNT(*) FROM kovra_ven.item_pedido WHERE sequencial_pedido = %1").arg(key);
    // One seeded item plus the new one. The database count shows the row was really written, and
    // the record count below shows that the form's own item list has it too.
    QCOMPARE(m_fx->scalar(items).toInt(), 2);
    QCOMPARE(form->Q_Item_Pedido->recordCount(), 2);
    // With items the order's client and agent are fixed.
    QVERIFY(!form->DBEdit4->isEnabled());
    QVERIFY(!form->B_Cliente->isEnabled());
    QVERIFY(!form->b_representante->isEnabled());

    // The delete acts on the current row, so the position is set before the click.
    form->Q_Item_Pedido->last();
    form->B_ExcluiClick(form->B_Exclui);
    QCOMPARE(dialog.actions, (QStringList{QStringLiteral("new"), QStringLiteral("delete")}));
    QCOMPARE(m_fx->scalar(items).toInt(), 1);
    QCOMPARE(form->Q_Item_Pedido->recordCount(), 1);
    QCOMPARE(script.count(), 0);
}

void TestOrderItemActions::orderAndDayLimits_data()
{
    QTest::addColumn<QString>("kind");   // the client's TIPO_LIMITE_PEDIDO
    QTest::addColumn<int>("limit");      // the client's LIMITE_PEDIDO
    QTest::addColumn<QString>("refusal");

    // The seeded item is worth 385, below the limit of 1000. The new one adds 3850, which takes
    // the order to 4235 and passes the limit, whether it is counted per order or per day.
    QTest::newRow("per order, passed") << "P" << 1000 << "Valor do Pedido Ultrapassou o limite por Pedido do Cliente !";
    QTest::newRow("per day, passed") << "D" << 1000 << "Valor do Pedido Ultrapassou o limite por Dia do Cliente !";
    // Last: the accepted item takes the client's credit for the rows after it.
    QTest::newRow("per day, within") << "D" << 100000000 << QString();
}

// A new item is checked against the limit the client's row names (per order
// or per day), as the credit check read it; within the limit it is written.
void TestOrderItemActions::orderAndDayLimits()
{
    QFETCH(QString, kind);
    QFETCH(int, limit);
    QFETCH(QString, refusal);
    const qint64 key = seed();
    QVERIFY(key > 0);
    // The limit is written before the list and the form open, so that it is already there when the
    // client's row is read.
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_fin.cliente SET tipo_limite_pedido = '%1', limite_pedido = %2 "
                                        "WHERE codigo_cliente = 1001")
                             .arg(kind)
                             .arg(limit)),
             QString());
    // The client is shared by the seeded orders, so a limit left behind would refuse items in
    // later tests. The guard also runs when a check returns early, and since it is declared before
    // the list and the form, it acts after both are gone.
    const auto restore = qScopeGuard([this] {
        m_fx->admin(QStringLiteral("UPDATE kovra_fin.cliente SET tipo_limite_pedido = NULL, limite_pedido = NULL "
                                   "WHERE codigo_cliente = 1001"));
    });
    OrderListStandIn list;
    list.origemValue = QStringLiteral("CA");
    QVERIFY2(list.open(key), qPrintable(list.error()));
    std::unique_ptr<TF_DigitacaoPedidoDetalhe> form(openForm(list));
    ItemDialogStandIn dialog;
    dialog.form = form.get();
    dialog.install();
    form->B_Adiciona->setEnabled(true);
    MessageScript script;
    bool refused = false;
    // A refusal reaches the caller as Abort. It is caught here so that the database and the
    // message can still be checked; an exception of an unrelated type would fail the test.
    try {
        form->B_AdicionaClick(form->B_Adiciona);
    } catch (const Abort &) {
        refused = true;
    }
    const QString items = QStringLiteral("SELECT COUNT(*) FROM kovra_ven.item_pedido WHERE sequencial_pedido = %1").arg(key);
    QCOMPARE(refused, !refusal.isEmpty());
    // A refused item must leave no row behind: only the seeded one remains.
    QCOMPARE(m_fx->scalar(items).toInt(), refusal.isEmpty() ? 2 : 1);
    if (refusal.isEmpty()) {
        QCOMPARE(script.count(), 0);
    } else {
        QCOMPARE(script.count(), 1);
        QCOMPARE(script.last().text, refusal);
    }
}

void TestOrderItemActions::noItemsNoDialog()
{
    // Built directly, because seed() puts an item into each order it writes.
    SeededOrder empty(m_fx->test());
    const qint64 key = empty.write();
    QVERIFY(key > 0);
    OrderListStandIn list;
    QVERIFY2(list.open(key), qPrintable(list.error()));
    std::unique_ptr<TF_DigitacaoPedidoDetalhe> form(openForm(list));
    ItemDialogStandIn dialog;
    dialog.form = form.get();
    dialog.install();
    // Both buttons are switched on by hand, so the empty list is what must stop the clicks and not
    // a disabled button.
    form->B_Altera->setEnabled(true);
    form->B_Exclui->setEnabled(true);
    form->B_AlteraClick(form->B_Altera);
    form->B_ExcluiClick(form->B_Exclui);
    QVERIFY(dialog.actions.isEmpty());
}

namespace {

// A number as text without trailing zeros: 38.50 and 38.5 read alike.
QString plain(const Decimal &value)
{
    QString text = value.toString();
    // Zeros are cut only after a decimal point, so 100 stays "100", while "38.50" becomes "38.5"
    // and "39.00" loses its point as well and becomes "39".
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}

// The approvals' price release as the detail opens it: what it was handed.
struct PriceReleaseStandIn
{
    // One line of text per opening, the values joined by single spaces. An empty value leaves two
    // spaces in a row: in "1 81 0 0 0  0 38.5  0 0 -" the gaps are the empty table number and the
    // unset date.
    QStringList calls;
    PriceReleaseStandIn()
    {
        OrderDialogs::priceRelease().install(
            [this](Form &, qint64 empresa, qint64 release, const TLiberacaoTelaPedido *d) {
                // The item's key differs with each seeded order, so the last value only says
                // whether one was handed over: "item" or "-".
                calls << QStringList{QString::number(empresa), QString::number(release),
                                     QString::number(d->CODIGO_CLIENTE), QString::number(d->CODIGO_REPRESENTANTE),
                                     QString::number(d->SEQUENCIAL_TABELA_PRECO), d->NUMERO_TABELA,
                                     QString::number(d->CODIGO_PRODUTO), plain(d->PRECO_LIBERADO),
                                     d->DATA.toString(Qt::ISODate), plain(d->PESO_MINIMO_LIBERACAO),
                                     QString::number(d->SEQUENCIAL_CONDICAO_PAGAMENTO),
                                     d->SEQUENCIAL_ITEM_PEDIDO ? QStringLiteral("item") : QStringLiteral("-")}
                             .join(QLatin1Char(' '));
            });
    }
    // The handler installed by the constructor holds this object's address, so it must be
    // withdrawn before the object goes.
    ~PriceReleaseStandIn() { OrderDialogs::priceRelease().uninstall(); }
};

} // namespace

void TestOrderItemActions::priceRelease_data()
{
    QTest::addColumn<QString>("releases"); // VALUES rows: id, item bound (0/1), due date, minimum quantity
    QTest::addColumn<QString>("opened");
    QTest::addColumn<QString>("forecast"); // the header's forecast quantity, empty: as seeded
    // Release 0 means that none was found, so the data for a new one is handed over in full:
    // company 1, client 1001, agent 501, table 1 with number 100, product 1005, the price, date,
    // minimum quantity and payment condition, and the item. When a release is found, its id is
    // passed and, of the data, only the price is filled.
    const QString fresh = QStringLiteral("1 0 1001 501 1 100 1005 38.5 2025-07-01 0.5 1 item");
    // The seeded table negotiates by item: a release is made with the item's
    // quantity (0.5) and found again by it.
    QTest::newRow("a release bound to the item wins")
        << "(80, 0, DATE '2025-07-01', 0.5), (81, 1, DATE '2025-07-01', 0.5)" << "1 81 0 0 0  0 38.5  0 0 -" << QString();
    QTest::newRow("an unbound release is opened") << "(80, 0, DATE '2025-07-01', 0.5)" << "1 80 0 0 0  0 38.5  0 0 -"
                                                  << QString();
    // The order has no forecast: the release an earlier click made holds the
    // item's quantity, and the next click opens it again.
    QTest::newRow("no forecast: the release made before")
        << "(80, 1, DATE '2025-07-01', 0.5)" << "1 80 0 0 0  0 38.5  0 0 -" << "NULL";
    // Each of the last three rows differs from the item's date or quantity in one value only, here
    // the 2nd instead of the 1st, and that is enough for the release not to be found.
    QTest::newRow("another date: a new release") << "(80, 0, DATE '2025-07-02', 0.5)" << fresh << QString();
    QTest::newRow("another quantity: a new release") << "(80, 0, DATE '2025-07-01', 5)" << fresh << QString();
    QTest::newRow("the forecast's quantity: a new release") << "(80, 0, DATE '2025-07-01', 0)" << fresh << QString();
}

void TestOrderItemActions::priceRelease()
{
    QFETCH(QString, releases);
    QFETCH(QString, opened);
    QFETCH(QString, forecast);
    const qint64 key = seed([&](SeededOrder &o) {
        if (!forecast.isEmpty())
            o.column(QStringLiteral("quantidade_prevista"), forecast);
    });
    QVERIFY(key > 0);
    // The table is emptied first, because the rows reuse ids 80 and 81 and a release left by an
    // earlier row could be found instead. An unbound release gets a NULL item, as the CASE has no
    // ELSE. The stored price is 37, so the 38.5 expected in the call can only come from the item.
    QCOMPARE(m_fx->admin(QStringLiteral(
                 "DELETE FROM kovra_ven.liberacao_preco; "
                 "INSERT INTO kovra_ven.liberacao_preco (id_liberacao_preco, codigo_empresa, codigo_cliente, "
                 "codigo_representante, sequencial_tabela_preco, sequencial_produto, preco_liberado, data_vencimento, "
                 "peso_minimo_liberacao, sequencial_item_pedido) "
                 "SELECT r.id, 1, 1001, 501, 1, 1, 37, r.dia, r.minimo, "
                 "CASE WHEN r.ligada = 1 THEN (SELECT max(sequencial_item_pedido) FROM kovra_ven.item_pedido "
                 "WHERE sequencial_pedido = %1) END FROM (VALUES %2) r(id, ligada, dia, minimo)")
                 .arg(key)
                 .arg(releases)),
             QString());
    OrderListStandIn list;
    list.origemValue = QStringLiteral("CA");
    QVERIFY2(list.open(key), qPrintable(list.error()));
    std::unique_ptr<TF_DigitacaoPedidoDetalhe> form(openForm(list));
    PriceReleaseStandIn approvals;
    // A price changed meanwhile shows once the release closes, also when
    // nothing was released.
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_ven.item_pedido SET valor_unitario = 39 WHERE sequencial_pedido = %1")
                             .arg(key)),
             QString());
    form->btnLiberarPrecoVendaClick(form->btnLiberarPrecoVenda);
    QCOMPARE(approvals.calls.size(), 1);
    QCOMPARE(approvals.calls.first(), opened);
    QCOMPARE(form->Q_Item_Pedido->fieldByName(QStringLiteral("VALOR_UNITARIO")).asDecimal(), Decimal(39));
}

void TestOrderItemActions::priceReleaseRefusedWhileMixRemains()
{
    // 100 units are foreseen and the seeded item brings only 10, so part of the mix is still to be
    // filled.
    const qint64 key = seed([](SeededOrder &o) { o.priceTable(SeedKeys::MixTable).column(QStringLiteral("quantidade_prevista"), QStringLiteral("100")); });
    QVERIFY(key > 0);
    OrderListStandIn list;
    QVERIFY2(list.open(key), qPrintable(list.error()));
    std::unique_ptr<TF_DigitacaoPedidoDetalhe> form(openForm(list));
    // Confirms the condition under test before the click; otherwise a refusal could have some
    // other cause.
    QVERIFY(list.header().fieldByName(QStringLiteral("RESTANTE_MIX_PRODUTO")).asDecimal() > 0);
    PriceReleaseStandIn approvals;
    MessageScript script;
    form->btnLiberarPrecoVendaClick(form->btnLiberarPrecoVenda);
    // The refusal is a message and a normal return, without an exception, and the approvals are
    // never opened.
    QVERIFY(approvals.calls.isEmpty());
    QCOMPARE(script.last().text,
             QStringLiteral("Não é permitido lançar Liberação de Preço enquanto a quantidade restante for maior que zero"));
}

void TestOrderItemActions::freightCharge_data()
{
    QTest::addColumn<int>("modalidade");
    QTest::addColumn<int>("fechado");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("cobrar"); // COBRAR_FRETE_VENDA after the rule
    QTest::newRow("0 on an open order") << 0 << 0 << true << 1;
    QTest::newRow("3 on an open order") << 3 << 0 << true << 1;
    QTest::newRow("1 unticks and locks") << 1 << 0 << false << 0;
    QTest::newRow("4 unticks and locks") << 4 << 0 << false << 0;
    QTest::newRow("9 unticks and locks") << 9 << 0 << false << 0;
    // On a closed order the box is locked but the charge itself is kept, unlike modalities 1, 4
    // and 9, which also clear it.
    QTest::newRow("0 on a closed order stays locked") << 0 << 1 << false << 1;
}

void TestOrderItemActions::freightCharge()
{
    QFETCH(int, modalidade);
    QFETCH(int, fechado);
    QFETCH(bool, enabled);
    QFETCH(int, cobrar);
    const qint64 key = seed([&](SeededOrder &o) {
        // The charge starts ticked, so a 0 at the end is the work of the rule.
        o.fechado(fechado)
            .column(QStringLiteral("codigo_modalidade_frete"), QString::number(modalidade))
            .column(QStringLiteral("cobrar_frete_venda"), QStringLiteral("1"));
    });
    QVERIFY(key > 0);
    OrderListStandIn list;
    QVERIFY2(list.open(key), qPrintable(list.error()));
    std::unique_ptr<TF_DigitacaoPedidoDetalhe> form(openForm(list));
    // Starting from a locked box, the rows that expect it usable show that the rule unlocked it.
    form->chkCobrarFrete->setEnabled(false);
    form->dblkModalidadeFreteCloseUp(form->dblkModalidadeFrete);
    QCOMPARE(form->chkCobrarFrete->isEnabled(), enabled);
    QCOMPARE(list.header().fieldByName(QStringLiteral("COBRAR_FRETE_VENDA")).asInteger(), cobrar);
}

void TestOrderItemActions::cutOfAnItem_data()
{
    QTest::addColumn<bool>("lots");
    QTest::newRow("an item without lots is cut") << false;
    QTest::newRow("an item being shipped is not") << true;
}

void TestOrderItemActions::cutOfAnItem()
{
    QFETCH(bool, lots);
    const qint64 key = seed();
    QVERIFY(key > 0);
    // The order's key serves both as the id of the lot and as the filter. This works because the
    // order has a single item; with two, the SELECT would give both lots the same id.
    if (lots)
        QCOMPARE(m_fx->admin(QStringLiteral("INSERT INTO kovra_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido) "
                                            "SELECT %1, sequencial_item_pedido FROM kovra_ven.item_pedido WHERE sequencial_pedido = %1")
                                 .arg(key)),
                 QString());
    OrderListStandIn list;
    QVERIFY2(list.open(key), qPrintable(list.error()));
    std::unique_ptr<TF_DigitacaoPedidoDetalhe> form(openForm(list));
    form->btnCortarProdutoPedido->setEnabled(true);
    // The cut dialog cuts 4 kg and fails afterwards: the grid shows the cut all the same.
    int opened = 0;
    // The handler refers to this test's local variables, so it has to be uninstalled before they
    // go out of scope.
    OrderDialogs::cutItem().install([&](Form &) {
        ++opened;
        m_fx->admin(QStringLiteral("UPDATE kovra_ven.item_pedido SET quantidade = 6, quantidade_corte = 4 "
                                   "WHERE sequencial_pedido = %1").arg(key));
        // Thrown after the update, so the form must read the items again even when the dialog ends
        // with an error.
        throw Error(QStringLiteral("falha do corte"));
    });
    MessageScript script;
    // With lots, the click is refused by a message and Abort before the dialog opens. Without
    // them, the dialog's own error must pass through to the caller and not be swallowed.
    if (lots)
        QVERIFY_THROWS_EXCEPTION(Abort, form->btnCortarProdutoPedidoClick(form->btnCortarProdutoPedido));
    else
        QVERIFY_THROWS_EXCEPTION(Error, form->btnCortarProdutoPedidoClick(form->btnCortarProdutoPedido));
    OrderDialogs::cutItem().uninstall();
    QCOMPARE(opened, lots ? 0 : 1);
    QCOMPARE(script.count(), lots ? 1 : 0);
    if (lots)
        QCOMPARE(script.last().text, QStringLiteral("ATENÇÃO: O produto 1005 - Alcatra Bovina encontra-se em expedição! "
                                                    "Não será possível realizar o corte de produtos."));
    // Read from the form's items, not from the database: 10 - 4 = 6 after the cut, and the seeded
    // 10 when it was refused.
    QCOMPARE(form->Q_Item_Pedido->fieldByName(QStringLiteral("QUANTIDADE")).asDecimal(), Decimal(lots ? 10 : 6));
}

// A mix order of 100 units foreseen with two items: Calcular answers Yes to
// the foreseen quantity not reached, takes the items' total as the forecast
// and prices each item at its minimum; the tray, whose table row has no
// minimum, keeps its price.
void TestOrderItemActions::calculateMixPrices()
{
    // The seeded 10 and the 4 added here stay below the 100 foreseen, which is what raises the
    // question.
    const qint64 key = seed([](SeededOrder &o) {
        o.priceTable(SeedKeys::MixTable)
            .column(QStringLiteral("quantidade_prevista"), QStringLiteral("100"))
            .unitItem(QStringLiteral("4"), QStringLiteral("14.10"));
    });
    QVERIFY(key > 0);
    // This price row is shared and is not put back. The test is declared last; one added after it
    // would find the row with neither price nor minimum.
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_ven.item_preco SET preco_minimo = 0, preco = 0 WHERE sequencial_item_preco = 6")),
             QString());
    OrderListStandIn list;
    list.origemValue = QStringLiteral("CA"); // typed from the list: the order may be changed
    QVERIFY2(list.open(key), qPrintable(list.error()));
    std::unique_ptr<TF_DigitacaoPedidoDetalhe> form(openForm(list));
    form->btnCalcular->setEnabled(true);
    // The calculation changes fields of the header, such as the forecast, so the header is put
    // into edit before the click.
    list.header().edit();
    MessageScript script;
    // The answer must be queued before the click, because the question is asked while the handler
    // runs.
    script.answer(ModalResult::Yes);
    form->btnCalcularClick(form->btnCalcular);
    QCOMPARE(script.count(), 1);
    // One "price/minimum" pair per item, in the order of their keys. The coalesce is needed
    // because joining text with NULL gives NULL, and string_agg would then leave the item out. The
    // first item goes from 38.50 to its minimum of 35.50; the second keeps 14.10.
    QCOMPARE(m_fx->scalar(QStringLiteral("SELECT string_agg(valor_unitario::text || '/' || coalesce(valor_unitario_minimo::text, '-'), "
                                         "' ' ORDER BY sequencial_item_pedido) FROM kovra_ven.item_pedido WHERE sequencial_pedido = %1")
                              .arg(key))
                 .toString(),
             QStringLiteral("35.50/35.50 14.10/-"));
    // With the forecast lowered to what the items add up to, nothing of the mix remains.
    QCOMPARE(list.header().fieldByName(QStringLiteral("RESTANTE_MIX_PRODUTO")).asDecimal(), Decimal(0));
}

// Provides main() with the application object that widgets need. The moc output is included below
// because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(TestOrderItemActions)
#include "tst_orderitemactions.moc"
