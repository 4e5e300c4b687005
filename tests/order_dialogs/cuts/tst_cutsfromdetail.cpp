// The cut dialogs as the order detail opens them: the detail's cut buttons
// and menu items go through the entries the plug-in installs, the dialogs
// read the detail's own header, items and credit checks while it shows, and
// the detail reads its items and weight back from the database when they
// close, whatever the dialog did.

#include "tests/orders/detail/ShownDetail.h"
#include "tests/support/HostSessionFixture.h"
#include "tests/support/SeededOrder.h"

#include "framework/NumEdit.h"
#include "order_dialogs/OrderDialogUnits.h"
#include "order_dialogs/U_DigitacaoPedidoCorteProduto.h"
#include "order_dialogs/U_DigitacaoPedidoListaCortesProdutos.h"
#include "orders/OrderDialogs.h"
#include "platform/core/Decimal.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBText.h"
#include "platform/ui/LimitedMemo.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/SpeedButton.h"

#include <QAction>
#include <QRadioButton>
#include <QTest>

#include <memory>

// Shows the real order detail over a seeded order and works the real cut dialogs from its buttons
// and menu items. A test seeds its data, then inside showOrderInDetail arms a step with
// whenVisible and only afterwards clicks the button, so that the step is ready to fill in and
// leave the dialog once it appears. When the step is gone, the detail's own queries are compared
// with the expected quantities and weight, and after the detail has closed the database rows are
// compared too. seedOrder sets m_order, which the lookups and the showing rely on, so it comes
// first in each test.
class TestCutsFromDetail : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void cutTheCurrentItem_data();
    void cutTheCurrentItem();
    void leavingTheCutRereadsTheItems();
    void itemInExpeditionIsNotCut();
    void cutsOffDoNothing_data();
    void cutsOffDoNothing();
    void rescueACutOfAnotherOrder();
    void cutThenRescueIntoTheSameOrder();
    void rescueIntoAnOrderWithoutItems();
    void rescueRefusedByTheCredit();

private:
    // The current order of client 1001: 25 kg of product 1 and 10 trays of
    // product 2, each ordered as it stands; cuts on.
    qint64 seedOrder(bool withItems = true);
    // Another order of the same client with a cut of its only item.
    qint64 seedCutElsewhere(char unit, const QString &quantidade, const QString &corte, const QString &pesoMedio);
    // Works because the tests keep a single row per product in an order; the product is enough to
    // name the item.
    qint64 itemOf(qint64 order, int product) const
    {
        return m_fx
            ->scalar(QStringLiteral("SELECT sequencial_item_pedido FROM kovra_ven.item_pedido WHERE sequencial_pedido = %1 "
                                    "AND sequencial_produto = %2")
                         .arg(order)
                         .arg(product))
            .toLongLong();
    }
    QVariant itemColumn(qint64 item, const QString &column) const
    {
        return m_fx->scalar(
            QStringLiteral("SELECT %1 FROM kovra_ven.item_pedido WHERE sequencial_item_pedido = %2").arg(column).arg(item));
    }
    // What the detail's item grid shows of an item.
    static Decimal shown(TF_DigitacaoPedidoDetalhe &form, qint64 item, const char *column)
    {
        Query &items = *form.Q_Item_Pedido;
        // Moves the detail's current item to the one asked for. When the row is missing, -1 is
        // returned, a quantity no test expects, so the comparison fails instead of reading some
        // other row.
        if (!items.locate(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"), item))
            return Decimal(-1);
        return items.fieldByName(QLatin1String(column)).asDecimal();
    }
    // The gross weight comes from the detail's own weight query, so it shows whether the detail
    // read that again after a dialog closed.
    static Decimal weight(TF_DigitacaoPedidoDetalhe &form) { return form.Q_Peso->fieldByName(QStringLiteral("PESO_BRUTO")).asDecimal(); }
    // Selects the open cut of item in the list shown.
    static bool select(TF_DigitacaoPedidoListaCortesProdutos &list, qint64 item)
    {
        Query &q = *list.Q_Pendentes;
        // False means the cut is not in the list, so checking the result also proves that the
        // current filter shows it.
        if (!q.locate(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"), item))
            return false;
        // The mark is a field of the row, so it takes an edit and a post. Without the post the row
        // would be left in edit state when the rescue is clicked.
        q.edit();
        q.fieldByName(QStringLiteral("FLAG")).setAsInteger(1);
        q.post();
        return true;
    }

    std::unique_ptr<HostSessionFixture> m_fx;
    // Key of the order under test, set by seedOrder. Orders made by seedCutElsewhere don't touch
    // it.
    qint64 m_order = 0;
};

void TestCutsFromDetail::init()
{
    m_fx = std::make_unique<HostSessionFixture>(QStringLiteral("cutsfromdetail_"),
                                                QStringLiteral("tests/support/seeded_order_registers.sql"));
    QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
    // Installs the real dialogs behind the detail's entries. Tests that only count openings
    // install their own entry later, and that one is then in force.
    registerOrderSideDialogs();
}

void TestCutsFromDetail::cleanup()
{
    // Taken out before the fixture, so that no dialog entry is left installed once the database
    // session is gone.
    unregisterOrderSideDialogs();
    m_fx.reset();
}

qint64 TestCutsFromDetail::seedOrder(bool withItems)
{
    SeededOrder order(m_fx->test());
    // itemColumn applies to the item added just before it, so each original quantity has to follow
    // its own item. Originals equal to the quantities mean nothing has been cut yet.
    if (withItems)
        order.weightItem(QStringLiteral("25"), QStringLiteral("38.50"))
            .itemColumn(QStringLiteral("QUANTIDADE_ORIGINAL"), QStringLiteral("25"))
            .unitItem(QStringLiteral("10"), QStringLiteral("13.90"))
            .itemColumn(QStringLiteral("QUANTIDADE_ORIGINAL"), QStringLiteral("10"));
    m_order = order.write();
    if (!order.error().isEmpty())
        qWarning("%s", qPrintable(order.error()));
    // Switches the cuts on for the detail to find when it opens. A test that wants them off has to
    // overwrite this after seeding and before showing the order.
    const QString error = m_fx->admin(QStringLiteral("UPDATE kovra_ven.parametros SET corte_automatico_pedido = 1"));
    if (!error.isEmpty())
        qWarning("%s", qPrintable(error));
    return m_order;
}

qint64 TestCutsFromDetail::seedCutElsewhere(char unit, const QString &quantidade, const QString &corte,
                                            const QString &pesoMedio)
{
    SeededOrder other(m_fx->test());
    if (unit == 'P')
        other.weightItem(quantidade, QStringLiteral("38.50"));
    else
        other.unitItem(quantidade, QStringLiteral("13.90"));
    // Writes the cut straight into the row, without a dialog. The quantity is stored as given and
    // the cut is not taken off it; QUANTIDADE_RESGATADA at 0 leaves the whole cut open for rescue.
    // The values are SQL text, which is why the user and the justification carry their own quotes.
    other.itemColumn(QStringLiteral("QUANTIDADE_CORTE"), corte)
        .itemColumn(QStringLiteral("PESO_MEDIO_ESTOQUE"), pesoMedio)
        .itemColumn(QStringLiteral("QUANTIDADE_RESGATADA"), QStringLiteral("0"))
        .itemColumn(QStringLiteral("DATA_CORTE"), QStringLiteral("TIMESTAMP '2025-07-02 10:00:00'"))
        .itemColumn(QStringLiteral("USUARIO_CORTE"), QStringLiteral("'VENDEDOR1'"))
        .itemColumn(QStringLiteral("JUSTIFICATIVA_CORTE"), QStringLiteral("'falta'"));
    const qint64 key = other.write();
    if (!other.error().isEmpty())
        qWarning("%s", qPrintable(other.error()));
    // Returns the key of the cut item, not of its order, since that is what the list is searched
    // by.
    return itemOf(key, unit == 'P' ? SeedKeys::ProductByWeight : SeedKeys::ProductByUnit);
}

// The quantity is typed into the dialog's edit as the user types it; a
// weight item takes kilograms with decimals, a unit item whole units.
void TestCutsFromDetail::cutTheCurrentItem_data()
{
    QTest::addColumn<int>("product");
    QTest::addColumn<bool>("byMenu");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("quantityShown"); // the dialog's "Quantidade"
    QTest::addColumn<QString>("quantity");      // the item's after the cut
    QTest::addColumn<QString>("weightAfter");   // the detail's order weight

    // Before: 25 kg + 10 trays of 0.7 kg = 32 kg.
    QTest::newRow("weight item, by the button") << SeedKeys::ProductByWeight << false << "2,5" << 3 << "25,000" << "22.5"
                                                << "29.5";
    // 4 trays of 0.7 kg are 2.8 kg, so the order goes from 32 to 29.2 kg; in the row above it is
    // 32 - 2.5 = 29.5 kg.
    QTest::newRow("unit item, by the menu item") << SeedKeys::ProductByUnit << true << "4" << 0 << "10" << "6" << "29.2";
}

void TestCutsFromDetail::cutTheCurrentItem()
{
    QFETCH(int, product);
    QFETCH(bool, byMenu);
    QFETCH(QString, typed);
    QFETCH(int, decimals);
    QFETCH(QString, quantityShown);
    QFETCH(QString, quantity);
    QFETCH(QString, weightAfter);

    seedOrder();
    const qint64 item = itemOf(m_order, product);
    // Lives outside the showing, so the count of 0 at the end covers the detail and the dialog
    // alike.
    MessageScript script;
    showOrderInDetail(m_order, [&](TF_DigitacaoPedidoDetalhe &form) {
        QVERIFY(form.btnCortarProdutoPedido->isEnabled());
        QCOMPARE(weight(form), Decimal(32));
        // The dialog cuts the detail's current item, so this choice decides which item is cut.
        QVERIFY(form.Q_Item_Pedido->locate(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"), item));
        const QString formatBefore = form.Q_Item_Pedido->fieldByName(QStringLiteral("QUANTIDADE")).displayFormat();
        // A failing QCOMPARE in the step returns from the step alone and the test would go on. The
        // flag, set after the click, shows that the step ran to its end.
        bool answered = false;
        QPointer<QTimer> step = whenVisible(QStringLiteral("F_DigitacaoPedidoCorteProduto"), [&](QWidget *) {
            TF_DigitacaoPedidoCorteProduto &d = *F_DigitacaoPedidoCorteProduto;
            // The dialog shows the detail's current item.
            QCOMPARE(d.txtQuantidade->text(), quantityShown);
            QCOMPARE(d.nedtQtdeCortar->Decimals(), decimals);
            d.nedtQtdeCortar->setFocus();
            // The comma is the decimal separator: "2,5" is two and a half kilograms. Typing the
            // text, rather than setting a value, puts the edit's own handling of keys under test.
            QTest::keyClicks(d.nedtQtdeCortar, typed);
            d.mmJustificativa->setPlainText(QStringLiteral("falta de estoque"));
            d.btnCortarProduto->click();
            answered = true;
        });
        // Both ways must reach the same dialog with the same effect, so the checks after this
        // don't ask which was used.
        if (byMenu)
            form.CortarProduto1->trigger();
        else
            form.btnCortarProdutoPedido->click();
        // The pointer turns null when the step's timer is destroyed, and the macro keeps events
        // running while it waits for that.
        QTRY_VERIFY(!step);
        QVERIFY(answered);
        QVERIFY(!F_DigitacaoPedidoCorteProduto);

        // The detail shows what the cut wrote, and keeps its own formats.
        const Decimal cut = *Decimal::fromString(typed.replace(QLatin1Char(','), QLatin1Char('.')));
        // The item had no earlier cut, so its cut total is simply the amount typed.
        QCOMPARE(shown(form, item, "QUANTIDADE"), *Decimal::fromString(quantity));
        QCOMPARE(shown(form, item, "QUANTIDADE_CORTE"), cut);
        QCOMPARE(form.Q_Item_Pedido->fieldByName(QStringLiteral("QUANTIDADE")).displayFormat(), formatBefore);
        QCOMPARE(weight(form), *Decimal::fromString(weightAfter));
    });
    QCOMPARE(script.count(), 0);
    // Read again from the database, since the checks above see only what the detail holds.
    QCOMPARE(Decimal::fromVariant(itemColumn(item, QStringLiteral("quantidade"))), *Decimal::fromString(quantity));
    QCOMPARE(itemColumn(item, QStringLiteral("justificativa_corte")).toString(), QStringLiteral("falta de estoque"));
    QCOMPARE(itemColumn(item, QStringLiteral("usuario_corte")).toString(), QStringLiteral("VENDEDOR1"));
}

// "&Sair" writes nothing; the detail still reads its items again, so it
// shows what another user changed meanwhile.
void TestCutsFromDetail::leavingTheCutRereadsTheItems()
{
    seedOrder();
    const qint64 item = itemOf(m_order, SeedKeys::ProductByUnit);
    showOrderInDetail(m_order, [&](TF_DigitacaoPedidoDetalhe &form) {
        QVERIFY(form.Q_Item_Pedido->locate(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"), item));
        QPointer<QTimer> step = whenVisible(QStringLiteral("F_DigitacaoPedidoCorteProduto"), [&](QWidget *) {
            TF_DigitacaoPedidoCorteProduto &d = *F_DigitacaoPedidoCorteProduto;
            // Both fields are filled, so the cut would be accepted if leaving wrote it: the
            // quantity would drop by 3 and a cut date would appear.
            d.nedtQtdeCortar->setValue(3);
            d.mmJustificativa->setPlainText(QStringLiteral("avaria"));
            // Changes the row from outside while the dialog is open; the detail can learn of the 9
            // only by reading its items again.
            QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_ven.item_pedido SET quantidade = 9 WHERE "
                                                "sequencial_item_pedido = %1")
                                     .arg(item)),
                     QString());
            d.B_Sair->click();
        });
        form.btnCortarProdutoPedido->click();
        QTRY_VERIFY(!step);
        QCOMPARE(shown(form, item, "QUANTIDADE"), Decimal(9));
        QCOMPARE(shown(form, item, "QUANTIDADE_CORTE"), Decimal(0));
        // 25 kg and 9 trays of 0.7 kg: 25 + 6.3 = 31.3.
        QCOMPARE(weight(form), *Decimal::fromString(u"31.3"));
    });
    // The cut date stays empty, so the 9 is the outside change and not part of a cut.
    QVERIFY(itemColumn(item, QStringLiteral("data_corte")).isNull());
}

void TestCutsFromDetail::itemInExpeditionIsNotCut()
{
    seedOrder();
    const qint64 item = itemOf(m_order, SeedKeys::ProductByWeight);
    // One lot row is enough to put the item in expedition, however little of it the lot holds:
    // here 20 of the 25 kg.
    QCOMPARE(m_fx->admin(QStringLiteral("INSERT INTO kovra_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, "
                                        "quantidade, peso) VALUES (1, %1, 1, 20)")
                             .arg(item)),
             QString());
    int opened = 0;
    // The entry counts calls instead of opening a dialog, so the clicks below need no step to
    // close anything.
    OrderDialogs::cutItem().install([&opened](Form &) { ++opened; });
    MessageScript script;
    showOrderInDetail(m_order, [&](TF_DigitacaoPedidoDetalhe &form) {
        QVERIFY(form.Q_Item_Pedido->locate(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"), item));
        form.btnCortarProdutoPedido->click();
        // The refusal comes from the detail itself, before it calls the entry.
        QCOMPARE(script.count(), 1);
        QCOMPARE(script.last().text, QStringLiteral("ATENÇÃO: O produto 1005 - Alcatra Bovina encontra-se em expedição! "
                                                    "Não será possível realizar o corte de produtos."));
        // The other item has no lot: it may be cut.
        QVERIFY(form.Q_Item_Pedido->locate(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"), itemOf(m_order, SeedKeys::ProductByUnit)));
        form.btnCortarProdutoPedido->click();
    });
    // The one call belongs to the second click; the refused item never reached the entry.
    QCOMPARE(opened, 1);
}

// With the cuts off in the company's parameters the buttons and menu items
// are not shown; on a closed order they are shown but off, and clicking or
// triggering them opens nothing.
void TestCutsFromDetail::cutsOffDoNothing_data()
{
    QTest::addColumn<int>("corteAutomatico");
    QTest::addColumn<int>("fechado");
    // Two separate reasons, tested apart: here the order is open and only the parameter stops the
    // cuts, while in the next row the parameter allows them and the closed order stops them.
    QTest::newRow("cuts off in the parameters") << 0 << 0;
    QTest::newRow("closed order") << 1 << 1;
}

void TestCutsFromDetail::cutsOffDoNothing()
{
    QFETCH(int, corteAutomatico);
    QFETCH(int, fechado);
    seedOrder();
    // Overwrites the 1 that seedOrder wrote to the parameters, so it must come after it, and
    // before the detail opens and sets up its buttons.
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_ven.parametros SET corte_automatico_pedido = %1; "
                                        "UPDATE kovra_ven.pedido SET fechado = %2 WHERE sequencial_pedido = %3")
                             .arg(corteAutomatico)
                             .arg(fechado)
                             .arg(m_order)),
             QString());
    int opened = 0;
    OrderDialogs::cutItem().install([&opened](Form &) { ++opened; });
    OrderDialogs::cutList().install([&opened](Form &) { ++opened; });
    MessageScript script;
    showOrderInDetail(m_order, [&](TF_DigitacaoPedidoDetalhe &form) {
        for (SpeedButton *button : {form.btnCortarProdutoPedido, form.btnListaCortesProdutos}) {
            // Asks whether the button would show within the form, whatever the state of the
            // windows around it.
            QCOMPARE(button->isVisibleTo(&form), corteAutomatico == 1);
            // A hidden button may have any enabled state; one that shows must be off.
            QVERIFY(!button->isVisibleTo(&form) || !button->isEnabled());
        }
        for (QAction *item : {form.CortarProduto1, form.ListadeCortesdeProdutos1})
            QCOMPARE(item->isVisible(), corteAutomatico == 1);
        // Runs for the closed order alone: with the cuts off in the parameters there is nothing on
        // screen to press.
        if (corteAutomatico == 1) {
            form.CortarProduto1->trigger();
            form.ListadeCortesdeProdutos1->trigger();
            form.btnCortarProdutoPedido->click();
            form.btnListaCortesProdutos->click();
        }
    });
    // Neither entry was called, whether by a button or by a menu item.
    QCOMPARE(opened, 0);
}

// 8 trays cut from another order of the client go into the current order's
// row of the product; the detail shows them at once.
void TestCutsFromDetail::rescueACutOfAnotherOrder()
{
    seedOrder();
    // The 20 trays of the other order are of no account here; the 8 cut ones are what can be
    // rescued.
    const qint64 cut = seedCutElsewhere('U', QStringLiteral("20"), QStringLiteral("8"), QStringLiteral("0.7"));
    const qint64 item = itemOf(m_order, SeedKeys::ProductByUnit);
    MessageScript script;
    showOrderInDetail(m_order, [&](TF_DigitacaoPedidoDetalhe &form) {
        QVERIFY(form.btnListaCortesProdutos->isEnabled());
        // Starts at a count no list can have, so a step that never ran is not mistaken for an
        // empty list.
        int listed = -1;
        QPointer<QTimer> step = whenVisible(QStringLiteral("F_DigitacaoPedidoListaCortesProdutos"), [&](QWidget *) {
            TF_DigitacaoPedidoListaCortesProdutos &l = *F_DigitacaoPedidoListaCortesProdutos;
            // Counted before the rescue. The 1 expected below also shows that the current order's
            // uncut items are not listed.
            listed = l.Q_Pendentes->recordCount();
            QVERIFY(select(l, cut));
            l.btnRecuperar->click();
        });
        form.btnListaCortesProdutos->click();
        QTRY_VERIFY(!step);
        QCOMPARE(listed, 1);
        QVERIFY(!F_DigitacaoPedidoListaCortesProdutos);
        // 10 trays of its own and 8 rescued.
        QCOMPARE(shown(form, item, "QUANTIDADE"), Decimal(18));
        // Still two rows: the rescue added to the product's existing row instead of making
        // another.
        QCOMPARE(form.Q_Item_Pedido->recordCount(), 2);
        // 25 kg and 18 trays of 0.7 kg: 25 + 12.6 = 37.6.
        QCOMPARE(weight(form), *Decimal::fromString(u"37.6"));
        // The dialog works on the detail's own items query, so it must not leave an edit pending
        // there.
        QCOMPARE(form.Q_Item_Pedido->state(), DatasetState::Browse);
    });
    QCOMPARE(script.count(), 0);
    QCOMPARE(itemColumn(item, QStringLiteral("quantidade")).toInt(), 18);
    // All 8 are noted as rescued on the row they were cut from.
    QCOMPARE(itemColumn(cut, QStringLiteral("quantidade_resgatada")).toInt(), 8);
}

// A cut made in the detail is listed under "Meu Pedido" and, rescued, goes
// back to the item it came from.
void TestCutsFromDetail::cutThenRescueIntoTheSameOrder()
{
    seedOrder();
    const qint64 item = itemOf(m_order, SeedKeys::ProductByUnit);
    // seedOrder leaves the average stock weight alone, while seedCutElsewhere gives one to the
    // cuts it makes. This item is to be cut and then rescued, so it gets the same 0.7 here.
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_ven.item_pedido SET peso_medio_estoque = 0.7 WHERE "
                                        "sequencial_item_pedido = %1")
                             .arg(item)),
             QString());
    MessageScript script;
    showOrderInDetail(m_order, [&](TF_DigitacaoPedidoDetalhe &form) {
        QVERIFY(form.Q_Item_Pedido->locate(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"), item));
        QPointer<QTimer> cutStep = whenVisible(QStringLiteral("F_DigitacaoPedidoCorteProduto"), [&](QWidget *) {
            F_DigitacaoPedidoCorteProduto->nedtQtdeCortar->setValue(4);
            F_DigitacaoPedidoCorteProduto->mmJustificativa->setPlainText(QStringLiteral("sem estoque"));
            F_DigitacaoPedidoCorteProduto->btnCortarProduto->click();
        });
        form.btnCortarProdutoPedido->click();
        QTRY_VERIFY(!cutStep);
        // 10 - 4 = 6, and the detail has read it back before the list is opened.
        QCOMPARE(shown(form, item, "QUANTIDADE"), Decimal(6));

        QStringList listed;
        QPointer<QTimer> listStep = whenVisible(QStringLiteral("F_DigitacaoPedidoListaCortesProdutos"), [&](QWidget *) {
            TF_DigitacaoPedidoListaCortesProdutos &l = *F_DigitacaoPedidoListaCortesProdutos;
            // Buttons are counted from 0, so this is the second filter, the one for the order's
            // own cuts.
            QRadioButton *meuPedido = l.rdgTipoFiltro->button(1);
            // A radio button answers only to clicks on its mark or its text. A point near the left
            // edge at half height hits the mark even if the button is stretched wide, where its
            // centre could miss both.
            QTest::mouseClick(meuPedido, Qt::LeftButton, {}, QPoint(8, meuPedido->height() / 2));
            Query &q = *l.Q_Pendentes;
            // The loop leaves the list past its last row; select finds the wanted row again by its
            // key.
            for (q.first(); !q.eof(); q.next())
                listed << q.fieldByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO")).asString() + QLatin1Char(':')
                              + q.fieldByName(QStringLiteral("QTDE_CORTE")).asString();
            QVERIFY(select(l, item));
            l.btnRecuperar->click();
        });
        form.btnListaCortesProdutos->click();
        QTRY_VERIFY(!listStep);
        // A single entry of the form key:quantity, which shows that the filter lists this cut with
        // its 4 trays and nothing else.
        QCOMPARE(listed, QStringList{QStringLiteral("%1:4").arg(item)});
        // The 4 trays come back to the row they left: 6 + 4 = 10.
        QCOMPARE(shown(form, item, "QUANTIDADE"), Decimal(10));
        // The cut total is a record of what was cut and is not lowered by a rescue; the rescued
        // part is kept in quantidade_resgatada, checked below.
        QCOMPARE(shown(form, item, "QUANTIDADE_CORTE"), Decimal(4));
    });
    QCOMPARE(script.count(), 0);
    QCOMPARE(itemColumn(item, QStringLiteral("quantidade_resgatada")).toInt(), 4);
    // The rescue made no new row for a product the order already has.
    QCOMPARE(m_fx->scalar(QStringLiteral("SELECT count(*) FROM kovra_ven.item_pedido WHERE sequencial_pedido = %1").arg(m_order))
                 .toInt(),
             2);
}

// The credit checks note the client's available credit on the detail's
// current item; an order without items yet has none, and the rescue still
// adds its first item.
void TestCutsFromDetail::rescueIntoAnOrderWithoutItems()
{
    // No items, so the detail has no current item when the rescue runs.
    seedOrder(false);
    // 45 kg cut with an average weight of 20 kg. The two are chosen not to divide evenly, which
    // matters for the rescued count at the end.
    const qint64 cut = seedCutElsewhere('P', QStringLiteral("100"), QStringLiteral("45"), QStringLiteral("20"));
    MessageScript script;
    showOrderInDetail(m_order, [&](TF_DigitacaoPedidoDetalhe &form) {
        QVERIFY(form.Q_Item_Pedido->isEmpty());
        QPointer<QTimer> step = whenVisible(QStringLiteral("F_DigitacaoPedidoListaCortesProdutos"), [&](QWidget *) {
            TF_DigitacaoPedidoListaCortesProdutos &l = *F_DigitacaoPedidoListaCortesProdutos;
            QVERIFY(select(l, cut));
            l.btnRecuperar->click();
        });
        form.btnListaCortesProdutos->click();
        QTRY_VERIFY(!step);
        QCOMPARE(form.Q_Item_Pedido->recordCount(), 1);
        // Read without a locate, since the rescued item is the only row.
        QCOMPARE(form.Q_Item_Pedido->fieldByName(QStringLiteral("QUANTIDADE")).asDecimal(), Decimal(45));
        QCOMPARE(weight(form), Decimal(45));
    });
    QCOMPARE(script.count(), 0);
    // Not kilograms: 45 / 20 = 2.25, which is taken up to 3. For the trays of the other tests the
    // count is the quantity itself.
    QCOMPARE(itemColumn(cut, QStringLiteral("quantidade_resgatada")).toInt(), 3);
}

// 300 kg at 38.50 pass the client's credit (10000.00 less 800.00 open): the
// list says so, stays open and writes nothing; the detail is as it was.
void TestCutsFromDetail::rescueRefusedByTheCredit()
{
    seedOrder();
    // 300 x 38.50 = 11550.00, against the 9200.00 still available, so the rescue fails by itself,
    // whatever the order already holds.
    const qint64 cut = seedCutElsewhere('P', QStringLiteral("400"), QStringLiteral("300"), QStringLiteral("20"));
    const qint64 item = itemOf(m_order, SeedKeys::ProductByWeight);
    MessageScript script;
    showOrderInDetail(m_order, [&](TF_DigitacaoPedidoDetalhe &form) {
        // Filled in by the step and checked outside it, after the list has closed, so that a
        // failure can't keep the step from leaving the list.
        bool stayedOpen = false;
        QPointer<QTimer> step = whenVisible(QStringLiteral("F_DigitacaoPedidoListaCortesProdutos"), [&](QWidget *) {
            TF_DigitacaoPedidoListaCortesProdutos &l = *F_DigitacaoPedidoListaCortesProdutos;
            QVERIFY(select(l, cut));
            l.btnRecuperar->click();
            // Has to be read before the next line, which closes the list in any case.
            stayedOpen = l.isVisible();
            // The refused list doesn't close by itself, so the step must leave it or the detail
            // would go on waiting behind it.
            l.B_Sair->click();
        });
        form.btnListaCortesProdutos->click();
        QTRY_VERIFY(!step);
        QVERIFY(stayedOpen);
        QCOMPARE(script.last().text, QStringLiteral("Valor do Pedido Ultrapassou o limite de Crédito do Cliente !"));
        // The same 25 kg as seeded, and no edit left pending by the attempt.
        QCOMPARE(shown(form, item, "QUANTIDADE"), Decimal(25));
        QCOMPARE(form.Q_Item_Pedido->state(), DatasetState::Browse);
    });
    QCOMPARE(itemColumn(item, QStringLiteral("quantidade")).toInt(), 25);
    // The cut stays whole and open, so it can be rescued later.
    QCOMPARE(itemColumn(cut, QStringLiteral("quantidade_resgatada")).toInt(), 0);
}

QTEST_MAIN(TestCutsFromDetail)
#include "tst_cutsfromdetail.moc"
