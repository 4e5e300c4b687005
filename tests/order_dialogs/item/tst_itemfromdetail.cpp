// The item dialog as the order detail opens it: the detail's add button goes
// through the registry entry the plug-in installs, the dialog is typed through
// its edits, and the item is posted by the detail's own item events, which
// read the dialog through the items' seam while it is open.

#include "tests/orders/detail/DetailFixture.h"
#include "tests/support/ModalSteps.h"
#include "tests/support/SeededOrder.h"

#include "order_dialogs/U_DigitacaoPedidoDetalheProduto.h"
#include "orders/OrderDialogs.h"
#include "orders/OrderItemDialogSeam.h"
#include "orders/U_DigitacaoPedidoDetalhe.h"

#include "platform/core/Decimal.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ModalResult.h"
#include "platform/ui/SpeedButton.h"

#include <QLabel>
#include <QTest>

#include <memory>

class TestItemFromDetail : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void addAnItemThroughTheDialog();
    void escAsksAboutATypedItem_data();
    void escAsksAboutATypedItem();

private:
    std::unique_ptr<HostSessionFixture> m_fx;
};

void TestItemFromDetail::initTestCase()
{
    m_fx = std::make_unique<HostSessionFixture>(QStringLiteral("itemfromdetail_"),
                                                QStringLiteral("tests/support/seeded_order_registers.sql"));
    QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra.config_kovra SET calculo_faturamento = 'METODO_M'; "
                                        "INSERT INTO kovra_ven.linha_representante (sequencial_linha, codigo_representante) "
                                        "VALUES (1, 501); "
                                        "UPDATE kovra_ven.produto SET tipo_unidade_expedicao = 'P' WHERE sequencial_produto = 1")),
             QString());
    OrderDialogs::itemDialog().install(&TF_DigitacaoPedidoDetalheProduto::Executa);
}

void TestItemFromDetail::cleanupTestCase()
{
    OrderDialogs::itemDialog().uninstall();
    m_fx.reset();
}

void TestItemFromDetail::addAnItemThroughTheDialog()
{
    SeededOrder order(m_fx->test());
    order.column(QStringLiteral("condicao_desconto_acrescer"), QStringLiteral("1")); // the item takes the table's price
    order.weightItem(QStringLiteral("10"), QStringLiteral("38.50"));
    const qint64 key = order.write();
    QVERIFY2(order.error().isEmpty(), qPrintable(order.error()));

    OrderInDetail shown;
    shown.list.origemValue = QStringLiteral("CA");
    QVERIFY2(shown.open(key), qPrintable(shown.error()));
    TF_DigitacaoPedidoDetalhe *form = &shown.form();
    form->B_Adiciona->setEnabled(true);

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
    form->B_AdicionaClick(form->B_Adiciona);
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
    SeededOrder order(m_fx->test());
    order.column(QStringLiteral("condicao_desconto_acrescer"), QStringLiteral("1"));
    order.weightItem(QStringLiteral("10"), QStringLiteral("38.50"));
    const qint64 key = order.write();
    QVERIFY2(order.error().isEmpty(), qPrintable(order.error()));

    OrderInDetail shown;
    shown.list.origemValue = QStringLiteral("CA");
    QVERIFY2(shown.open(key), qPrintable(shown.error()));
    TF_DigitacaoPedidoDetalhe *form = &shown.form();
    form->B_Adiciona->setEnabled(true);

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
    form->B_AdicionaClick(form->B_Adiciona);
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

QTEST_MAIN(TestItemFromDetail)
#include "tst_itemfromdetail.moc"
