// A clerk typing items into an order: the item dialog opened by the real
// order detail's "Adiciona" or "Altera", the product, quantity and keys
// typed as a clerk types them, and what the dialog shows on the way: the
// order's total, the stock of the product and where Tab takes the focus.

#include "ItemDialogSession.h"
#include "tests/orders/detail/DetailFixture.h"
#include "tests/orders/detail/ShownDetail.h"
#include "tests/support/ModalSteps.h"
#include "tests/support/SeededOrder.h"

#include "order_dialogs/U_DigitacaoPedidoDetalheProduto.h"
#include "orders/OrderDialogs.h"
#include "orders/U_DigitacaoPedidoDetalhe.h"
#include "platform/core/Decimal.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBText.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ModalResult.h"
#include "platform/ui/SpeedButton.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// The product's code typed into its edit and left with a key, as a clerk does.
void typeProduct(TF_DigitacaoPedidoDetalheProduto &d, const QString &product, Qt::Key leaving = Qt::Key_Tab)
{
    d.setActiveControl(d.Codigo_Produto);
    QTest::keyClicks(d.Codigo_Produto, product);
    QTest::keyClick(d.Codigo_Produto, leaving);
}

} // namespace

class TestItemTyping : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void totalOfTheOrder_data();
    void totalOfTheOrder();
    void stockOfTheNextItem_data();
    void stockOfTheNextItem();
    void tabAfterTheProduct_data();
    void tabAfterTheProduct();
    void enterAfterTheProduct();
    void priceTypedAndSavedAtOnce_data();
    void priceTypedAndSavedAtOnce();
    void generalTabButtonsShowACaption();
    void expeditedWeightOfAReinvoicedItem_data();
    void expeditedWeightOfAReinvoicedItem();

private:
    // An order of the seed with the given kilograms of the weight product
    // at 38.50 (none when empty).
    qint64 order(const QString &kilos);
    // Opens the order in the detail and its item dialog by "Adiciona" (a
    // new item) or "Altera" (the first item), runs act while the dialog
    // shows, and leaves the dialog by Esc, answering "Não" to what it asks.
    void onItemDialog(qint64 key, bool add, const std::function<void(TF_DigitacaoPedidoDetalheProduto &)> &act);
    // Types the product code and the quantity, each left with Tab.
    static void typeItem(TF_DigitacaoPedidoDetalheProduto &d, const QString &product, const QString &quantity);

    std::unique_ptr<HostSessionFixture> m_fx;
};

void TestItemTyping::initTestCase()
{
    QCOMPARE(openItemDialogSession(m_fx, QStringLiteral("itemtyping_"),
                                   // The weight product is sold by the kilo.
                                   QStringLiteral("UPDATE kovra_ven.produto SET tipo_unidade_expedicao = 'P' WHERE sequencial_produto = 1")), QString());
}

void TestItemTyping::cleanupTestCase()
{
    closeItemDialogSession(m_fx);
}

qint64 TestItemTyping::order(const QString &kilos)
{
    SeededOrder order(m_fx->test());
    order.column(QStringLiteral("condicao_desconto_acrescer"), QStringLiteral("1"));
    if (!kilos.isEmpty())
        order.weightItem(kilos, QStringLiteral("38.50"));
    const qint64 key = order.write();
    if (!order.error().isEmpty())
        qWarning("%s", qPrintable(order.error()));
    return order.error().isEmpty() ? key : 0;
}

void TestItemTyping::onItemDialog(qint64 key, bool add, const std::function<void(TF_DigitacaoPedidoDetalheProduto &)> &act)
{
    OrderInDetail shown;
    shown.list.origemValue = QStringLiteral("CA");
    QVERIFY2(shown.open(key), qPrintable(shown.error()));
    TF_DigitacaoPedidoDetalhe &form = shown.form();
    form.Q_Item_Pedido->first();
    SpeedButton *opener = add ? form.B_Adiciona : form.B_Altera;
    opener->setEnabled(true);
    bool reached = false;
    QPointer<QTimer> step = whenVisible(QStringLiteral("F_DigitacaoPedidoDetalheProduto"), [&](QWidget *w) {
        QPointer<TF_DigitacaoPedidoDetalheProduto> d = static_cast<TF_DigitacaoPedidoDetalheProduto *>(w);
        reached = true;
        d->activateWindow();
        QTest::qWait(20);
        act(*d);
        if (!d || !d->isVisible())
            return;
        MessageScript leave;
        leave.answer(ModalResult::No);
        QTest::keyClick(d, Qt::Key_Escape);
        QTest::qWait(50);
        if (d && d->isVisible())
            d->done(0);
    });
    opener->click();
    QTRY_VERIFY(!step);
    QVERIFY(reached);
    QVERIFY(!F_DigitacaoPedidoDetalheProduto);
}

void TestItemTyping::typeItem(TF_DigitacaoPedidoDetalheProduto &d, const QString &product, const QString &quantity)
{
    typeProduct(d, product);
    d.setActiveControl(d.DBEdit2);
    QTest::keyClicks(d.DBEdit2, quantity);
    QTest::keyClick(d.DBEdit2, Qt::Key_Tab);
}

// "Total do Pedido" shows the total of the order's items saved so far: on a
// new item (the order's first one too) before anything is typed, and on the
// next one a save with Ins starts, where it counts the item just saved; on a
// stored item opened for a change, the order's total as it was read.
void TestItemTyping::totalOfTheOrder_data()
{
    QTest::addColumn<QString>("kilos"); // the order's stored item, empty for none
    QTest::addColumn<bool>("add");
    QTest::addColumn<QStringList>("shown"); // on showing, then after 2 kg typed and Ins
    QTest::newRow("the first item of an order") << QString() << true << QStringList({"0,00", "77,00"});
    QTest::newRow("a new item beside a stored one") << QStringLiteral("10") << true << QStringList({"385,00", "462,00"});
    QTest::newRow("the stored item changed") << QStringLiteral("10") << false << QStringList({"385,00"});
}

void TestItemTyping::totalOfTheOrder()
{
    QFETCH(QString, kilos);
    QFETCH(bool, add);
    QFETCH(QStringList, shown);
    const qint64 key = order(kilos);
    QVERIFY(key);
    QStringList seen;
    QStringList boxes;
    onItemDialog(key, add, [&](TF_DigitacaoPedidoDetalheProduto &d) {
        MessageScript script;
        seen << d.DBTextValorTotalPedido->text();
        if (add) {
            typeItem(d, QStringLiteral("1005"), QStringLiteral("2"));
            QTest::keyClick(d.DBEdit3, Qt::Key_Insert);
            QTRY_VERIFY(d.Codigo_Produto->text().isEmpty());
            seen << d.DBTextValorTotalPedido->text();
        }
        for (const ShownMessage &m : script.shown())
            boxes << m.text;
    });
    QCOMPARE(boxes, QStringList());
    QCOMPARE(seen, shown);
}

// "Estoque Comercial" shows the typed product's stock; the next item a save
// starts, by Ins or by Tab out of the price, shows none until its own
// product is typed.
void TestItemTyping::stockOfTheNextItem_data()
{
    QTest::addColumn<int>("key"); // pressed in the price edit to save and start the next item
    QTest::newRow("Ins") << int(Qt::Key_Insert);
    QTest::newRow("Tab out of the price") << int(Qt::Key_Tab);
}

void TestItemTyping::stockOfTheNextItem()
{
    QFETCH(int, key);
    const qint64 stored = order(QStringLiteral("10"));
    QVERIFY(stored);
    QStringList seen;
    QStringList boxes;
    onItemDialog(stored, true, [&](TF_DigitacaoPedidoDetalheProduto &d) {
        MessageScript script;
        const auto figures = [&d] { return d.lblEstoqueCaixa->text() + QLatin1Char('|') + d.lblEstoquePeso->text(); };
        seen << figures();
        typeItem(d, QStringLiteral("1005"), QStringLiteral("2"));
        seen << figures();
        d.setActiveControl(d.DBEdit3);
        QTest::keyClick(d.DBEdit3, Qt::Key(key));
        QTRY_VERIFY(d.Codigo_Produto->text().isEmpty());
        QTest::qWait(50);
        seen << figures();
        for (const ShownMessage &m : script.shown())
            boxes << m.text;
    });
    QCOMPARE(boxes, QStringList());
    QCOMPARE(seen, QStringList({"|", "50,000|1.010,000 KG", "|"}));
}

// The unit group is one tab stop: Tab out of the product lands on its
// chosen button (the product's unit), so the arrows choose the other one and
// the digits typed after the next Tab reach the quantity.
void TestItemTyping::tabAfterTheProduct_data()
{
    QTest::addColumn<QString>("previous"); // an item typed (2 of it, Tab through the group) and saved with Ins first
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("unit"); // the chosen button, where the focus lands
    QTest::addColumn<int>("arrow");    // pressed there, 0 for none
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("total"); // "Total do Item" after 2 typed into the quantity
    QTest::newRow("a product sold by the kilo") << QString() << QStringLiteral("1005") << QStringLiteral("Quilos") << 0
                                                << QStringLiteral("P") << QStringLiteral("77,00");
    QTest::newRow("a product sold by the unit") << QString() << QStringLiteral("4010") << QStringLiteral("Unidade") << 0
                                                << QStringLiteral("U") << QStringLiteral("27,80");
    QTest::newRow("the other unit by the arrow") << QString() << QStringLiteral("1005") << QStringLiteral("Quilos") << int(Qt::Key_Up)
                                                 << QStringLiteral("U") << QStringLiteral("1.540,00");
    QTest::newRow("by the unit after an item by the kilo") << QStringLiteral("1005") << QStringLiteral("4010")
                                                           << QStringLiteral("Unidade") << 0 << QStringLiteral("U")
                                                           << QStringLiteral("27,80");
}

void TestItemTyping::tabAfterTheProduct()
{
    QFETCH(QString, previous);
    QFETCH(QString, product);
    QFETCH(QString, unit);
    QFETCH(int, arrow);
    QFETCH(QString, chosen);
    QFETCH(QString, total);
    const qint64 stored = order(QStringLiteral("10"));
    QVERIFY(stored);
    QString focused;
    QString typedUnit;
    QString itemTotal;
    QStringList boxes;
    onItemDialog(stored, true, [&](TF_DigitacaoPedidoDetalheProduto &d) {
        MessageScript script;
        const auto tabToTheQuantity = [&d] {
            for (int i = 0; i < 5 && QApplication::focusWidget() != d.DBEdit2; ++i)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        };
        if (!previous.isEmpty()) {
            typeProduct(d, previous);
            tabToTheQuantity();
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert);
            QTRY_VERIFY(d.Codigo_Produto->text().isEmpty());
        }
        typeProduct(d, product);
        QWidget *focus = QApplication::focusWidget();
        auto *button = qobject_cast<QAbstractButton *>(focus);
        focused = button ? button->text() + (button->isChecked() ? QStringLiteral(" (chosen)") : QString())
                         : focus ? focus->objectName() : QString();
        if (arrow)
            QTest::keyClick(focus, Qt::Key(arrow));
        typedUnit = d.MainTable->fieldByName(QStringLiteral("TIPO_UNIDADE_MEDIDA")).asString();
        // Tab on to the quantity, past the shipping mode's chosen button.
        tabToTheQuantity();
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        itemTotal = d.DBTextValorTotal->text();
        for (const ShownMessage &m : script.shown())
            boxes << m.text;
    });
    QCOMPARE(boxes, QStringList());
    QCOMPARE(focused, unit + QStringLiteral(" (chosen)"));
    QCOMPARE(typedUnit, chosen);
    QCOMPARE(itemTotal, total);
}

// Enter passes the radio groups over, the unit's and the shipping mode's
// one after the other: the digits typed after Enter out of the product are
// the quantity.
void TestItemTyping::enterAfterTheProduct()
{
    const qint64 stored = order(QStringLiteral("10"));
    QVERIFY(stored);
    QString focused;
    QString quantidade;
    onItemDialog(stored, true, [&](TF_DigitacaoPedidoDetalheProduto &d) {
        MessageScript script;
        typeProduct(d, QStringLiteral("1005"), Qt::Key_Return);
        focused = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("25"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        quantidade = d.MainTable->fieldByName(QStringLiteral("QUANTIDADE")).asString();
    });
    QCOMPARE(focused, QStringLiteral("DBEdit2"));
    QCOMPARE(quantidade, QStringLiteral("25"));
}

// A price typed over the table's and saved at once, by Ins or a click on
// "Novo", the price edit not left: the item's total, the order's total the
// next item shows and the order's total the credit checks count are those of
// the typed price.
void TestItemTyping::priceTypedAndSavedAtOnce_data()
{
    QTest::addColumn<bool>("click"); // "Novo" clicked, else Ins pressed in the price edit
    QTest::newRow("Ins") << false;
    QTest::newRow("a click on Novo") << true;
}

void TestItemTyping::priceTypedAndSavedAtOnce()
{
    QFETCH(bool, click);
    const qint64 stored = order(QStringLiteral("10"));
    QVERIFY(stored);
    QString nextTotal;
    QStringList boxes;
    Decimal orderTotal;
    {
        OrderInDetail shown;
        shown.list.origemValue = QStringLiteral("CA");
        QVERIFY2(shown.open(stored), qPrintable(shown.error()));
        TF_DigitacaoPedidoDetalhe &form = shown.form();
        form.B_Adiciona->setEnabled(true);
        QPointer<QTimer> step = whenVisible(QStringLiteral("F_DigitacaoPedidoDetalheProduto"), [&](QWidget *w) {
            QPointer<TF_DigitacaoPedidoDetalheProduto> d = static_cast<TF_DigitacaoPedidoDetalheProduto *>(w);
            MessageScript script;
            typeItem(*d, QStringLiteral("1005"), QStringLiteral("5"));
            d->setActiveControl(d->DBEdit3);
            QTest::keyClick(d->DBEdit3, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(d->DBEdit3, QStringLiteral("40"));
            if (click)
                QTest::mouseClick(d->B_Novo, Qt::LeftButton);
            else
                QTest::keyClick(d->DBEdit3, Qt::Key_Insert);
            QTest::qWait(50);
            if (d && d->isVisible())
                nextTotal = d->DBTextValorTotalPedido->text();
            for (const ShownMessage &m : script.shown())
                boxes << m.text;
            if (d && d->isVisible()) {
                MessageScript leave;
                leave.answer(ModalResult::No);
                QTest::keyClick(d, Qt::Key_Escape);
                QTest::qWait(50);
                if (d && d->isVisible())
                    d->done(0);
            }
        });
        form.B_Adiciona->click();
        QTRY_VERIFY(!step);
        orderTotal = form.MainTable->fieldByName(QStringLiteral("VALOR_TOTAL")).asDecimal();
    }
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join(QLatin1Char('|'))));
    QCOMPARE(nextTotal, QStringLiteral("585,00"));
    // 10 kg at 38.50 and 5 kg at the typed 40.00.
    QVERIFY2(orderTotal == Decimal(585), qPrintable(orderTotal.toString()));
    QCOMPARE(m_fx->scalar(QStringLiteral("SELECT trim_scale(max(valor_unitario)) FROM kovra_ven.item_pedido "
                                         "WHERE sequencial_pedido = %1").arg(stored)).toString(),
             QStringLiteral("40"));
}

// Every button the general tab shows a clerk says what it is: the product's
// lookup and the stock box's refresh were drawn as empty, flat buttons.
void TestItemTyping::generalTabButtonsShowACaption()
{
    const qint64 stored = order(QStringLiteral("10"));
    QVERIFY(stored);
    QStringList blank;
    QStringList shown;
    onItemDialog(stored, true, [&](TF_DigitacaoPedidoDetalheProduto &d) {
        typeProduct(d, QStringLiteral("1005"));
        for (SpeedButton *b : d.TabSheet1->findChildren<SpeedButton *>()) {
            if (!b->isVisible())
                continue;
            shown << b->objectName();
            if (b->text().isEmpty() && b->icon().isNull())
                blank << b->objectName();
        }
    });
    QVERIFY(shown.contains(QStringLiteral("B_Produto")));
    QVERIFY(shown.contains(QStringLiteral("btnAtualizaEstoque")));
    QCOMPARE(blank, QStringList());
}

QTEST_MAIN(TestItemTyping)
// A re-invoiced order's weight item shows the expedited weight: typed and
// left with Tab, it stays in the item; leaving it checks the item's sold
// quantity against what was expedited by then, as the quantity edit does.
void TestItemTyping::expeditedWeightOfAReinvoicedItem_data()
{
    QTest::addColumn<QString>("kilos");     // sold
    QTest::addColumn<QString>("expedited"); // weighed out already
    QTest::addColumn<QString>("meanwhile"); // weighed out in all while the clerk types; empty: nothing more
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::newRow("within what was sold") << "12" << "10.5" << QString() << "11" << QString();
    QTest::newRow("weighed out beyond the sale meanwhile")
        << "12" << "10.5" << "12.5" << "11"
        << QString::fromUtf8("Este Item está Expedido. Somente quantidades maiores do que a expedida (12,500) serão aceitas.");
}

void TestItemTyping::expeditedWeightOfAReinvoicedItem()
{
    QFETCH(QString, kilos);
    QFETCH(QString, expedited);
    QFETCH(QString, meanwhile);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    SeededOrder seeded(m_fx->test());
    seeded.column(QStringLiteral("condicao_desconto_acrescer"), QStringLiteral("1"));
    seeded.weightItem(kilos, QStringLiteral("38.50")).partlyExpedited(QString(), expedited);
    const qint64 key = seeded.write();
    QVERIFY2(seeded.error().isEmpty(), qPrintable(seeded.error()));
    // The order was made of a return.
    QCOMPARE(m_fx->admin(QStringLiteral("INSERT INTO kovra_ven.devolucao_pedido VALUES (%1, %1); "
                                        "INSERT INTO kovra_ven.devolucao_pedido_refaturado VALUES (%1, %1)")
                             .arg(key)),
             QString());
    bool shown = false;
    QStringList before;
    QStringList after;
    QString stored;
    QString quantity;
    QString left;
    onItemDialog(key, false, [&](TF_DigitacaoPedidoDetalheProduto &d) {
        shown = d.pnlRefaturamento->isVisible() && d.edtQtdeExpedido->isEnabled();
        MessageScript script;
        QTest::mouseClick(d.edtQtdeExpedido, Qt::LeftButton);
        for (const ShownMessage &m : script.shown())
            before << m.text;
        QTest::keyClick(d.edtQtdeExpedido, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(d.edtQtdeExpedido, typed);
        if (!meanwhile.isEmpty())
            QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_ven.item_pedido SET quantidade_peso = %1 "
                                                "WHERE sequencial_pedido = %2")
                                     .arg(meanwhile)
                                     .arg(key)),
                     QString());
        QTest::keyClick(d.edtQtdeExpedido, Qt::Key_Tab);
        for (const ShownMessage &m : script.shown().mid(before.size()))
            after << m.text;
        stored = d.MainTable->fieldByName(QStringLiteral("QUANTIDADE_EXPEDIDO")).asString();
        quantity = d.MainTable->fieldByName(QStringLiteral("QUANTIDADE")).asString();
        left = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    });
    QVERIFY(shown);
    QCOMPARE(before, QStringList());
    QCOMPARE(after, message.isEmpty() ? QStringList() : QStringList({message}));
    QCOMPARE(stored, typed);
    QCOMPARE(quantity, kilos);
    QVERIFY(left != QLatin1String("edtQtdeExpedido") || !message.isEmpty());
}

#include "tst_itemtyping.moc"
