// The item dialog as the order detail opens it: the detail's add button goes
// through the registry entry the plug-in installs, the dialog is typed through
// its edits, and the item is posted by the detail's own item events, which
// read the dialog through the items' seam while it is open. A connection lost
// in the middle of the item's save lets both windows be left.

#include "ItemDialogSession.h"
#include "tests/orders/detail/DetailFixture.h"
#include "tests/orders/detail/ShownDetail.h"
#include "tests/support/ModalSteps.h"
#include "tests/support/SeededOrder.h"
#include "tests/support/SessionKiller.h"

#include "order_dialogs/U_DigitacaoPedidoDetalheProduto.h"
#include "orders/OrderDialogs.h"
#include "orders/OrderItemDialogSeam.h"
#include "orders/U_DigitacaoPedidoDetalhe.h"

#include "platform/core/Decimal.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBRadioGroup.h"
#include "platform/ui/DBText.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ModalResult.h"
#include "platform/ui/SpeedButton.h"

#include <QLabel>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>

#include <functional>
#include <memory>

class TestItemFromDetail : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void addAnItemThroughTheDialog();
    void auxiliaryQuantityWhenManual_data();
    void auxiliaryQuantityWhenManual();
    void unitChangeClearsTheQuantity();
    void escAsksAboutATypedItem_data();
    void escAsksAboutATypedItem();
    void escLeavesAnUntouchedStoredItem_data();
    void escLeavesAnUntouchedStoredItem();
    void lostConnectionInTheItemSaveLeavesBothWindows_data();
    void lostConnectionInTheItemSaveLeavesBothWindows();

private:
    // Seeds an order of one weight item, shows it in the order detail and
    // adds an item through the dialog, where step types it; the dialog is
    // left when step leaves it open. Returns the new order's key; messages
    // gets the texts of the boxes shown while the dialog was open.
    qint64 addItem(const std::function<void(TF_DigitacaoPedidoDetalheProduto &)> &step, QStringList &messages);
    QString stored(qint64 order, const QString &columns)
    {
        return m_fx->scalar(QStringLiteral("SELECT string_agg(%1, ', ' ORDER BY sequencial_item_pedido) "
                                           "FROM kovra_ven.item_pedido WHERE sequencial_pedido = %2")
                                .arg(columns)
                                .arg(order))
            .toString();
    }
    // An order of one weight item (10 kg at 38.50) whose new items take the
    // table's price; 0 when it could not be written.
    qint64 weightOrder()
    {
        SeededOrder order(m_fx->test());
        order.column(QStringLiteral("condicao_desconto_acrescer"), QStringLiteral("1"));
        order.weightItem(QStringLiteral("10"), QStringLiteral("38.50"));
        const qint64 key = order.write();
        if (!order.error().isEmpty())
            qWarning("%s", qPrintable(order.error()));
        return order.error().isEmpty() ? key : 0;
    }
    // Shows the order in the order detail, its "Adiciona" enabled (the order
    // list stand-in grants no rights of its own).
    static bool openForAdding(OrderInDetail &shown, qint64 key)
    {
        shown.list.origemValue = QStringLiteral("CA");
        if (!shown.open(key)) {
            qWarning("%s", qPrintable(shown.error()));
            return false;
        }
        shown.form().B_Adiciona->setEnabled(true);
        return true;
    }
    static void click(QAbstractButton *button)
    {
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }

    std::unique_ptr<HostSessionFixture> m_fx;
};

void TestItemFromDetail::init()
{
    QCOMPARE(openItemDialogSession(m_fx, QStringLiteral("itemfromdetail_"),
                                   QStringLiteral("UPDATE kovra_ven.produto SET tipo_unidade_expedicao = 'P' WHERE sequencial_produto = 1")), QString());
}

void TestItemFromDetail::cleanup()
{
    closeItemDialogSession(m_fx);
}

void TestItemFromDetail::addAnItemThroughTheDialog()
{
    const qint64 key = weightOrder();
    QVERIFY(key);

    OrderInDetail shown;
    QVERIFY(openForAdding(shown, key));
    TF_DigitacaoPedidoDetalhe *form = &shown.form();

    bool dialogAnswered = false;
    QString average;
    QPointer<QTimer> step = whenVisible(QStringLiteral("F_DigitacaoPedidoDetalheProduto"), [&](QWidget *) {
        TF_DigitacaoPedidoDetalheProduto &d = *F_DigitacaoPedidoDetalheProduto;
        // While the dialog is open the detail's item events reach it.
        OrderItemDialogSeam *seam = CurrentOrderItemDialog::find();
        dialogAnswered = seam && seam->isDialogVisible();
        d.setActiveControl(d.Codigo_Produto);
        QTest::keyClicks(d.Codigo_Produto, QStringLiteral("1005"));
        d.setActiveControl(d.DBEdit2);
        QTest::keyClicks(d.DBEdit2, QStringLiteral("2"));
        d.setActiveControl(d.Codigo_Produto);
        average = seam ? seam->lbMediaCaption() : QString();
        d.B_Grava->click();
        // A refused save keeps the dialog open: leave it so the test ends.
        if (d.isVisible()) {
            d.B_Sair->click();
            if (d.isVisible())
                d.done(0);
        }
    });
    MessageScript script;
    form->B_Adiciona->click();
    QTRY_VERIFY(!step);
    QVERIFY(dialogAnswered);
    QVERIFY(!average.isEmpty());
    QVERIFY(!F_DigitacaoPedidoDetalheProduto);
    QVERIFY(!CurrentOrderItemDialog::find());
    for (const ShownMessage &m : script.shown())
        qWarning("message: %s", qPrintable(m.text));
    QCOMPARE(script.count(), 0);

    // The new item is stored with the product, the quantity and the table's
    // price (38.50), and the detail shows it with its total.
    const QString stored = m_fx->scalar(QStringLiteral(
        "SELECT string_agg(sequencial_produto || ' ' || trim_scale(quantidade) || ' ' || trim_scale(valor_unitario) "
        ", ', ' ORDER BY sequencial_item_pedido) FROM kovra_ven.item_pedido "
        "WHERE sequencial_pedido = %1").arg(key)).toString();
    QCOMPARE(stored, QStringLiteral("1 10 38.5, 1 2 38.5"));
    QCOMPARE(form->Q_Item_Pedido->recordCount(), 2);
    form->Q_Item_Pedido->last();
    QCOMPARE(form->Q_Item_Pedido->fieldByName(QStringLiteral("VALOR_TOTAL")).asDecimal(), Decimal(77));
    QVERIFY(form->inseriu);
}

qint64 TestItemFromDetail::addItem(const std::function<void(TF_DigitacaoPedidoDetalheProduto &)> &step,
                                   QStringList &messages)
{
    const qint64 key = weightOrder();
    if (!key)
        return 0;
    bool closed = false;
    // The detail asks to keep its header when it is left.
    MessageScript detail;
    showOrderInDetail(key, [&](TF_DigitacaoPedidoDetalhe &form) {
        QPointer<QTimer> dialog = whenVisible(QStringLiteral("F_DigitacaoPedidoDetalheProduto"), [&](QWidget *) {
            TF_DigitacaoPedidoDetalheProduto &d = *F_DigitacaoPedidoDetalheProduto;
            MessageScript script;
            step(d);
            for (const ShownMessage &m : script.shown())
                messages << m.text;
            if (d.isVisible()) {
                d.B_Sair->click();
                if (d.isVisible())
                    d.done(0);
            }
        });
        form.B_Adiciona->click();
        closed = QTest::qWaitFor([&] { return !dialog; }, 20000);
    });
    return closed ? key : 0;
}

// An order whose category asks for the auxiliary quantity shows its edit as
// soon as the item's shipping mode becomes "Manual", by the product's default
// or by the user's click, so that the item can be saved with it.
void TestItemFromDetail::auxiliaryQuantityWhenManual_data()
{
    QTest::addColumn<QString>("formaPadrao"); // the product's default shipping mode
    QTest::addColumn<bool>("clicksManual");

    QTest::newRow("the product's default is Manual") << QString() << false;
    QTest::newRow("a reader product the user switches to Manual") << QStringLiteral("L") << true;
}

void TestItemFromDetail::auxiliaryQuantityWhenManual()
{
    QFETCH(QString, formaPadrao);
    QFETCH(bool, clicksManual);
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_ven.categoria_pedido SET informar_qtde_aux_mov_estoque = 1; "
                                        "UPDATE kovra_ven.produto SET forma_expedicao_padrao = %1 WHERE sequencial_produto = 1")
                             .arg(formaPadrao.isEmpty() ? QStringLiteral("NULL") : QLatin1Char('\'') + formaPadrao + QLatin1Char('\''))),
             QString());
    const auto restore = qScopeGuard([this] {
        m_fx->admin(QStringLiteral("UPDATE kovra_ven.categoria_pedido SET informar_qtde_aux_mov_estoque = 0; "
                                   "UPDATE kovra_ven.produto SET forma_expedicao_padrao = NULL WHERE sequencial_produto = 1"));
    });
    QStringList messages;
    bool shownAfterProduct = false;
    bool hiddenByReader = false;
    bool shownForManual = false;
    const qint64 key = addItem([&](TF_DigitacaoPedidoDetalheProduto &d) {
        d.setActiveControl(d.Codigo_Produto);
        QTest::keyClicks(d.Codigo_Produto, QStringLiteral("1005"));
        d.setActiveControl(d.DBEdit2);
        shownAfterProduct = d.pnlItemPedidoQtdeAuxiliar->isVisible();
        QTest::keyClicks(d.DBEdit2, QStringLiteral("2"));
        if (clicksManual) {
            d.setActiveControl(d.AdrockDBRadioGroup2->button(1));
            click(d.AdrockDBRadioGroup2->button(1));
            shownForManual = d.pnlItemPedidoQtdeAuxiliar->isVisible();
            click(d.AdrockDBRadioGroup2->button(0));
            hiddenByReader = !d.pnlItemPedidoQtdeAuxiliar->isVisible();
            click(d.AdrockDBRadioGroup2->button(1));
        }
        if (!d.pnlItemPedidoQtdeAuxiliar->isVisible())
            return;
        d.setActiveControl(d.DBEdit10);
        QTest::keyClicks(d.DBEdit10, QStringLiteral("3"));
        d.setActiveControl(d.Codigo_Produto);
        d.B_Grava->click();
    }, messages);
    QVERIFY(key);
    if (clicksManual) {
        QVERIFY(!shownAfterProduct);
        QVERIFY(shownForManual);
        QVERIFY(hiddenByReader);
    } else {
        QVERIFY(shownAfterProduct);
    }
    QCOMPARE(messages, QStringList());
    QCOMPARE(stored(key, QStringLiteral("modo_embarque || ' ' || trim_scale(quantidade) || ' ' || "
                                        "COALESCE(trim_scale(quantidade_auxiliar)::text, '-')")),
             QStringLiteral("L 10 -, B 2 3"));
}

// Switching the unit of a new item clears the quantity typed for the other
// unit and shows the new unit beside it: ten units switched to "Quilos" are
// not saved as 10 kg.
void TestItemFromDetail::unitChangeClearsTheQuantity()
{
    QStringList messages;
    QString afterClick;
    QString unitText;
    const qint64 key = addItem([&](TF_DigitacaoPedidoDetalheProduto &d) {
        d.setActiveControl(d.Codigo_Produto);
        QTest::keyClicks(d.Codigo_Produto, QStringLiteral("4010"));
        d.setActiveControl(d.DBEdit2);
        QTest::keyClicks(d.DBEdit2, QStringLiteral("10"));
        d.setActiveControl(d.dbRgTipoUnidadeMedida->button(1));
        click(d.dbRgTipoUnidadeMedida->button(1));
        afterClick = d.DBEdit2->text();
        d.setActiveControl(d.DBEdit2);
        unitText = d.DBTextDescUnidade->text();
        QTest::keyClicks(d.DBEdit2, QStringLiteral("7"));
        d.setActiveControl(d.Codigo_Produto);
        d.B_Grava->click();
    }, messages);
    QVERIFY(key);
    QCOMPARE(afterClick, QString());
    QCOMPARE(unitText, QStringLiteral("QUILOS"));
    QCOMPARE(messages, QStringList());
    QCOMPARE(stored(key, QStringLiteral("sequencial_produto || ' ' || tipo_unidade_medida || ' ' || trim_scale(quantidade)")),
             QStringLiteral("1 P 10, 2 P 7"));
}

// Esc leaves the dialog as its close box does: a typed item is not thrown
// away without the question; Cancel keeps the dialog open with what was
// typed, No discards it. An item nobody typed closes without a question.
void TestItemFromDetail::escAsksAboutATypedItem_data()
{
    QTest::addColumn<bool>("typed");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<int>("items"); // in the detail once the dialog is gone
    const QString question = QStringLiteral("Dados alterados. Deseja gravar o registro?");
    QTest::newRow("nothing typed: no question") << false << QList<int>{} << QStringList{} << 1;
    QTest::newRow("typed, Cancel then No") << true << QList<int>{ModalResult::Cancel, ModalResult::No}
                                           << QStringList{question, question} << 1;
}

void TestItemFromDetail::escAsksAboutATypedItem()
{
    QFETCH(bool, typed);
    QFETCH(QList<int>, answers);
    QFETCH(QStringList, boxes);
    QFETCH(int, items);
    const qint64 key = weightOrder();
    QVERIFY(key);

    OrderInDetail shown;
    QVERIFY(openForAdding(shown, key));
    TF_DigitacaoPedidoDetalhe *form = &shown.form();

    MessageScript script;
    for (int answer : answers)
        script.answer(answer);
    bool openAfterCancel = false;
    QString keptCode;
    QPointer<QTimer> step = whenVisible(QStringLiteral("F_DigitacaoPedidoDetalheProduto"), [&](QWidget *) {
        TF_DigitacaoPedidoDetalheProduto &d = *F_DigitacaoPedidoDetalheProduto;
        if (typed) {
            d.setActiveControl(d.Codigo_Produto);
            QTest::keyClicks(d.Codigo_Produto, QStringLiteral("1005"));
            d.setActiveControl(d.DBEdit2);
            QTest::keyClicks(d.DBEdit2, QStringLiteral("2"));
            QTest::keyClick(&d, Qt::Key_Escape);
            // Cancel: still open, the item as typed.
            QTest::qWait(200);
            openAfterCancel = d.isVisible();
            keptCode = d.Codigo_Produto->text();
        }
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    form->B_Adiciona->click();
    QTRY_VERIFY(!step);
    QTRY_VERIFY(!F_DigitacaoPedidoDetalheProduto);
    QStringList texts;
    for (const ShownMessage &m : script.shown())
        texts << m.text;
    QCOMPARE(texts, boxes);
    if (typed) {
        QVERIFY(openAfterCancel);
        QCOMPARE(keptCode, QStringLiteral("1005"));
    }
    QCOMPARE(form->Q_Item_Pedido->recordCount(), items);
    QCOMPARE(m_fx->scalar(QStringLiteral("SELECT count(*) FROM kovra_ven.item_pedido WHERE sequencial_pedido = %1").arg(key))
                 .toInt(),
             1);
}

// A stored item opened with "Altera" and left with Esc, nothing typed,
// closes without the save question, whether the order can be changed or
// only looked at; the stored item stays as it was.
void TestItemFromDetail::escLeavesAnUntouchedStoredItem_data()
{
    QTest::addColumn<QString>("origem");
    QTest::addColumn<int>("closed");
    QTest::addColumn<bool>("typed"); // a quantity typed before Esc: the question, answered No
    QTest::newRow("pending order") << "CA" << 0 << false;
    QTest::newRow("closed order") << "CA" << 1 << false;
    QTest::newRow("consultation") << "CO" << 0 << false;
    QTest::newRow("pending order, quantity typed") << "CA" << 0 << true;
}

void TestItemFromDetail::escLeavesAnUntouchedStoredItem()
{
    QFETCH(QString, origem);
    QFETCH(int, closed);
    QFETCH(bool, typed);
    SeededOrder order(m_fx->test());
    order.fechado(closed).weightItem(QStringLiteral("10"), QStringLiteral("38.50"));
    const qint64 key = order.write();
    QVERIFY2(order.error().isEmpty(), qPrintable(order.error()));
    const QString columns = QStringLiteral("quantidade || ' ' || valor_unitario || ' ' || coalesce(tipo_unidade_medida, '-')");
    const QString before = stored(key, columns);

    OrderInDetail shown;
    shown.list.origemValue = origem;
    QVERIFY2(shown.open(key), qPrintable(shown.error()));
    TF_DigitacaoPedidoDetalhe &form = shown.form();
    form.Q_Item_Pedido->first();
    form.B_Altera->setEnabled(true);

    MessageScript script;
    if (typed)
        script.answer(ModalResult::No);
    bool reached = false;
    QPointer<QTimer> step = whenVisible(QStringLiteral("F_DigitacaoPedidoDetalheProduto"), [&](QWidget *w) {
        reached = true;
        if (typed) {
            TF_DigitacaoPedidoDetalheProduto &d = *F_DigitacaoPedidoDetalheProduto;
            d.setActiveControl(d.DBEdit2);
            QTest::keyClick(d.DBEdit2, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(d.DBEdit2, QStringLiteral("5"));
        }
        // A question left unanswered would keep the dialog: end it so the test ends.
        QTimer::singleShot(3000, w, [w] { static_cast<QDialog *>(w)->QDialog::done(0); });
        QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, Qt::Key_Escape);
    });
    click(form.B_Altera);
    QTRY_VERIFY(!step);
    QTRY_VERIFY(!F_DigitacaoPedidoDetalheProduto);
    QVERIFY(reached);
    QStringList texts;
    for (const ShownMessage &m : script.shown())
        texts << m.text;
    QCOMPARE(texts, typed ? QStringList{QStringLiteral("Dados alterados. Deseja gravar o registro?")} : QStringList());
    QCOMPARE(stored(key, columns), before);
}

void TestItemFromDetail::lostConnectionInTheItemSaveLeavesBothWindows_data()
{
    QTest::addColumn<QString>("leave"); // how the user leaves the item dialog
    QTest::newRow("Sair") << "Sair";
    QTest::newRow("Esc") << "Esc";
}

// The session ends while the new item is being inserted: the item dialog and
// then the order detail are each left with one click or key, and the order
// keeps only the item it had.
void TestItemFromDetail::lostConnectionInTheItemSaveLeavesBothWindows()
{
    QFETCH(QString, leave);
    const qint64 key = weightOrder();
    QVERIFY(key);
    QCOMPARE(m_fx->admin(QStringLiteral("CREATE FUNCTION kovra_ven.tst_dorme() RETURNS trigger LANGUAGE plpgsql AS "
                                        "$$ BEGIN PERFORM pg_sleep(60); RETURN NEW; END $$; "
                                        "CREATE TRIGGER tst_dorme BEFORE INSERT ON kovra_ven.item_pedido FOR EACH ROW "
                                        "WHEN (NEW.quantidade = 2) EXECUTE FUNCTION kovra_ven.tst_dorme()")),
             QString());

    OrderInDetail shown;
    QVERIFY(openForAdding(shown, key));
    TF_DigitacaoPedidoDetalhe *form = &shown.form();
    form->show();

    MessageScript script;
    bool killed = false;
    bool stayed = false;
    QPointer<QTimer> step = whenVisible(QStringLiteral("F_DigitacaoPedidoDetalheProduto"), [&](QWidget *w) {
        TF_DigitacaoPedidoDetalheProduto &d = *F_DigitacaoPedidoDetalheProduto;
        d.setActiveControl(d.Codigo_Produto);
        QTest::keyClicks(d.Codigo_Produto, QStringLiteral("1005"));
        d.setActiveControl(d.DBEdit2);
        QTest::keyClicks(d.DBEdit2, QStringLiteral("2"));
        d.setActiveControl(d.Codigo_Produto);
        {
            SessionKiller killer(m_fx->test());
            d.B_Grava->click();
            killed = killer.killed();
        }
        // A dialog that stays is ended after a while, so that the test ends.
        QTimer::singleShot(3000, w, [w, &stayed] {
            stayed = true;
            static_cast<QDialog *>(w)->QDialog::done(0);
        });
        if (leave == QLatin1String("Sair"))
            d.B_Sair->click();
        else
            QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, Qt::Key_Escape);
    });
    guarded(form, [&] { form->B_Adiciona->click(); });
    QTRY_VERIFY(!step);
    QVERIFY(killed);
    QVERIFY2(!stayed, "the item dialog stayed open after the connection was lost");
    QVERIFY(!F_DigitacaoPedidoDetalheProduto);

    form->B_Sair->click();
    QTRY_VERIFY(!form->isVisible());
    for (const ShownMessage &m : script.shown())
        QVERIFY2(m.buttons == MessageButtons::Ok, qPrintable(m.text));
    QCOMPARE(m_fx->scalar(QStringLiteral("SELECT count(*) FROM kovra_ven.item_pedido WHERE sequencial_pedido = %1").arg(key))
                 .toInt(),
             1);
}

QTEST_MAIN(TestItemFromDetail)
#include "tst_itemfromdetail.moc"
