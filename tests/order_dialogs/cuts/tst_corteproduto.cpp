// Cutting an order item: the room left by earlier cuts, the new quantity and
// expedition flag, the running cut total, the refusals, Enter as the action,
// and the replication switch given back when the write fails.

#include "CutsFixture.h"

#include "tests/support/HostSessionFixture.h"
#include "tests/support/SeededOrder.h"

#include "framework/NumEdit.h"
#include "order_dialogs/U_DigitacaoPedidoCorteProduto.h"
#include "platform/ui/LimitedMemo.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SpeedButton.h"

#include <QTest>

class TestCorteProduto : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void cut_data();
    void cut();
    void unitFormats_data();
    void unitFormats();
    void enterCutsOnlyWhenBothAreFilled();
    void failedWriteRestoresReplication();

private:
    // One item order; returns the item's key.
    qint64 seedItem(char unit, const QString &quantidade, const QString &original, const QString &corte);
    void openDialog();
    QVariant item(const QString &column) const;

    // Declared so that each member outlives the ones below that use it: the registration refers to
    // the detail, and the detail's queries need the fixture's database.
    std::unique_ptr<HostSessionFixture> m_fx;
    std::unique_ptr<CutsOrderDetail> m_detail;
    std::unique_ptr<CurrentOrderDetail::Registration> m_registration;
    FormPtr<TF_DigitacaoPedidoCorteProduto> m_form;
    // Key of the item row, set by seedItem and used by item(). It is not the value seedItem
    // returns, which is the key of the order.
    qint64 m_item = 0;
};

void TestCorteProduto::init()
{
    // Qt Test calls init before every test function and again for every data row, so a cut written
    // by one row is never the starting point of the next.
    m_fx = std::make_unique<HostSessionFixture>(QStringLiteral("corte_"), QStringLiteral("tests/support/seeded_order_registers.sql"));
    QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
}

void TestCorteProduto::cleanup()
{
    // The dialog goes first because it still gives formats back to the detail's items as it closes
    // down. A failed check can leave it open, so this can't be left to the tests.
    m_form.reset();
    m_registration.reset();
    m_detail.reset();
    m_fx.reset();
}

qint64 TestCorteProduto::seedItem(char unit, const QString &quantidade, const QString &original, const QString &corte)
{
    SeededOrder order(m_fx->test());
    // Only 'P' gives a weight item; any other letter seeds a unit item.
    if (unit == 'P')
        order.weightItem(quantidade, QStringLiteral("38.50"));
    else
        order.unitItem(quantidade, QStringLiteral("13.90"));
    // The values are SQL text, so an empty corte becomes NULL, an item never cut, as distinct from
    // a stored 0. The 2 in QUANTIDADE_RESGATADA is a marker: a written cut sets it to 0, a refused
    // one leaves it.
    order.itemColumn(QStringLiteral("QUANTIDADE_ORIGINAL"), original)
        .itemColumn(QStringLiteral("QUANTIDADE_CORTE"), corte.isEmpty() ? QStringLiteral("NULL") : corte)
        .itemColumn(QStringLiteral("QUANTIDADE_RESGATADA"), QStringLiteral("2"));
    const qint64 key = order.write();
    // Only a warning, since QVERIFY returns without a value and can't be used in a function that
    // returns one.
    if (!order.error().isEmpty())
        qWarning("%s", qPrintable(order.error()));
    m_detail = std::make_unique<CutsOrderDetail>(key);
    m_registration = std::make_unique<CurrentOrderDetail::Registration>(*m_detail);
    // The order has a single item, so the row the query opens on is the right one.
    m_item = m_detail->items().fieldByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO")).value().toLongLong();
    return key;
}

void TestCorteProduto::openDialog()
{
    m_form.reset(createForm<TF_DigitacaoPedidoCorteProduto>(nullptr, F_DigitacaoPedidoCorteProduto));
    m_form->show();
}

QVariant TestCorteProduto::item(const QString &column) const
{
    // column goes into the statement as text, which lets callers pass an expression such as
    // coalesce(expedido, 0) as well as a plain name.
    return m_fx->scalar(QStringLiteral("SELECT %1 FROM kovra_ven.item_pedido WHERE sequencial_item_pedido = %2")
                            .arg(column)
                            .arg(m_item));
}

void TestCorteProduto::cut_data()
{
    QTest::addColumn<QChar>("unit");
    QTest::addColumn<QString>("quantidade");
    QTest::addColumn<QString>("original");
    QTest::addColumn<QString>("jaCortado");
    QTest::addColumn<double>("corte");
    QTest::addColumn<QString>("justificativa");
    QTest::addColumn<QString>("message");       // empty: the cut is written
    QTest::addColumn<QString>("novaQuantidade");
    QTest::addColumn<int>("expedido");
    QTest::addColumn<QString>("totalCortado");

    const QString semSaldo = QStringLiteral("Operação não permitida! A Quantidade de Corte não pode ser maior que a "
                                            "Quantidade Original do item do pedido!");
    // Room is 10 original less 4 already cut = 6, so a cut of 6 just fits: the quantity goes 10 -
    // 6 = 4 and the cut total 4 + 6 = 10.
    QTest::newRow("weight item, cut equal to the room")
        << QChar('P') << "10" << "10" << "4" << 6.0 << "falta de estoque" << "" << "4" << 0 << "10";
    // 6.001 passes the room of 6 by the smallest step a weight item's three decimals allow.
    // Quantity and total stay as seeded.
    QTest::newRow("weight item, cut just above the room")
        << QChar('P') << "10" << "10" << "4" << 6.001 << "falta de estoque" << semSaldo << "10" << 0 << "4";
    // The room comes from the original 10, not from the 3 left, so 5 is accepted. 3 - 5 would be
    // negative and is held at 0, which also sets expedido to 1. The total starts from NULL and
    // becomes 5.
    QTest::newRow("reduced item: the room is the original, the quantity stops at zero")
        << QChar('U') << "3" << "10" << "" << 5.0 << "cliente pediu" << "" << "0" << 1 << "5";
    QTest::newRow("a cut that leaves a quantity keeps the item to ship")
        << QChar('U') << "10" << "10" << "0" << 3.0 << "x" << "" << "7" << 0 << "3";
    // The text is not trimmed, neither for the check nor when stored: the three blanks are
    // expected back from the row.
    QTest::newRow("justification of blanks is a justification")
        << QChar('U') << "10" << "10" << "0" << 1.0 << "   " << "" << "9" << 0 << "1";
    QTest::newRow("nothing to cut")
        << QChar('U') << "10" << "10" << "0" << 0.0 << "x" << "A quantidade à cortar deve ser maior que zero!" << "10"
        << 0 << "0";
    // The cut of 2 is within the room, so the missing justification is the sole reason for the
    // refusal.
    QTest::newRow("no justification")
        << QChar('U') << "10" << "10" << "0" << 2.0 << "" << "A Justificativa deve ser preenchida!" << "10" << 0 << "0";
}

void TestCorteProduto::cut()
{
    QFETCH(QChar, unit);
    QFETCH(QString, quantidade);
    QFETCH(QString, original);
    QFETCH(QString, jaCortado);
    QFETCH(double, corte);
    QFETCH(QString, justificativa);
    QFETCH(QString, message);
    QFETCH(QString, novaQuantidade);
    QFETCH(int, expedido);
    QFETCH(QString, totalCortado);

    seedItem(unit.toLatin1(), quantidade, original, jaCortado);
    openDialog();
    m_form->nedtQtdeCortar->setValue(corte);
    m_form->mmJustificativa->setPlainText(justificativa);
    // Has to exist before the click to catch the message. Rows that write the cut expect the last
    // text to be empty, meaning no message came.
    MessageScript script;
    m_form->btnCortarProduto->click();

    QCOMPARE(script.last().text, message);
    QCOMPARE(m_form->isVisible(), !message.isEmpty()); // a refusal leaves it open for another try
    QCOMPARE(Decimal::fromVariant(item("quantidade")), *Decimal::fromString(novaQuantidade));
    // Coalesced so that an item never cut and one with a stored 0 both read as 0.
    QCOMPARE(Decimal::fromVariant(item("coalesce(quantidade_corte, 0)")), *Decimal::fromString(totalCortado));
    QCOMPARE(item("coalesce(expedido, 0)").toInt(), expedido);
    if (message.isEmpty()) {
        // Back to 0 from the seeded 2: a new cut starts with nothing rescued.
        QCOMPARE(item("quantidade_resgatada").toInt(), 0);
        QCOMPARE(item("usuario_corte").toString(), QStringLiteral("VENDEDOR1"));
        QCOMPARE(item("justificativa_corte").toString(), justificativa);
        QVERIFY(item("data_corte").toDateTime().isValid());
    } else {
        // The seeded 2 and the missing date show that the refusal left the row alone, not just its
        // quantity.
        QCOMPARE(item("quantidade_resgatada").toInt(), 2);
        QVERIFY(item("data_corte").isNull());
    }
}

void TestCorteProduto::unitFormats_data()
{
    QTest::addColumn<QChar>("unit");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("shown");
    // 1234.5 without decimals is rounded up to 1.235, where the point groups thousands. The weight
    // row keeps three decimals after a comma.
    QTest::newRow("unit item") << QChar('U') << 0 << "1.235";
    QTest::newRow("weight item") << QChar('P') << 3 << "1.234,500";
}

void TestCorteProduto::unitFormats()
{
    QFETCH(QChar, unit);
    QFETCH(int, decimals);
    QFETCH(QString, shown);
    seedItem(unit.toLatin1(), QStringLiteral("1234.5"), QStringLiteral("1234.5"), QString());
    // Taken before the dialog opens, because the dialog changes the format on the detail's own
    // field.
    const QString formatBefore = m_detail->items().fieldByName(QStringLiteral("QUANTIDADE")).displayFormat();
    openDialog();
    QCOMPARE(m_form->nedtQtdeCortar->Decimals(), decimals);
    // The edit starts blank, not at zero.
    QCOMPARE(m_form->nedtQtdeCortar->text(), QString());
    QCOMPARE(m_detail->items().fieldByName(QStringLiteral("QUANTIDADE")).displayText(), shown);
    // The detail's own grid gets its formats back when the dialog goes.
    m_form.reset();
    QCOMPARE(m_detail->items().fieldByName(QStringLiteral("QUANTIDADE")).displayFormat(), formatBefore);
}

void TestCorteProduto::enterCutsOnlyWhenBothAreFilled()
{
    seedItem('U', QStringLiteral("10"), QStringLiteral("10"), QStringLiteral("0"));
    openDialog();
    m_form->nedtQtdeCortar->setValue(4);
    m_form->FormKeyUp(m_form.get(), Qt::Key_Return);
    // The quantity alone is not enough: without a justification the key writes nothing and the
    // dialog waits.
    QCOMPARE(item("quantidade").toInt(), 10);
    QVERIFY(m_form->isVisible());

    m_form->mmJustificativa->setPlainText(QStringLiteral("avaria"));
    m_form->FormKeyUp(m_form.get(), Qt::Key_Tab);
    // With both filled the key does the cut, 10 - 4 = 6, and closes the dialog.
    QCOMPARE(item("quantidade").toInt(), 6);
    QCOMPARE(item("quantidade_corte").toInt(), 4);
    QVERIFY(!m_form->isVisible());
}

void TestCorteProduto::failedWriteRestoresReplication()
{
    seedItem('U', QStringLiteral("10"), QStringLiteral("10"), QStringLiteral("0"));
    // The cut's write off replication fails on the server.
    QCOMPARE(m_fx->admin(QStringLiteral(
                 "CREATE FUNCTION kovra_ven.recusa_corte() RETURNS trigger LANGUAGE plpgsql AS $$\n"
                 "BEGIN RAISE EXCEPTION 'corte recusado'; END; $$;\n"
                 "CREATE TRIGGER recusa_corte BEFORE UPDATE OF justificativa_corte ON kovra_ven.item_pedido\n"
                 "  FOR EACH ROW EXECUTE FUNCTION kovra_ven.recusa_corte();")),
             QString());
    // The trigger fires only for an UPDATE that names justificativa_corte, so an update of the
    // quantity by itself gets through and has to be undone when the later one fails.
    openDialog();
    m_form->nedtQtdeCortar->setValue(4);
    m_form->mmJustificativa->setPlainText(QStringLiteral("avaria"));
    MessageScript script;
    m_form->btnCortarProduto->click();

    QVERIFY(m_form->isVisible());
    QCOMPARE(item("quantidade").toInt(), 10); // the quantity's update went with the rest
    // The setting belongs to a database session, so it is asked for through Data_Base, the name
    // the detail's queries use. The TRUE argument makes PostgreSQL answer NULL instead of failing
    // when the setting was never made, and NULL passes the check below as "not off".
    Query modo(QStringLiteral("Data_Base"));
    modo.sql().setText(QStringLiteral("SELECT CURRENT_SETTING('kovra.sem_replicacao', TRUE) MODO FROM DUAL"));
    modo.open();
    QVERIFY(modo.fieldByName(QStringLiteral("MODO")).asString() != QLatin1String("1"));
}

QTEST_MAIN(TestCorteProduto)
#include "tst_corteproduto.moc"
