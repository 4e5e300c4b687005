// The item dialog's arithmetic on a seeded order: the price sources in their
// order, the weight the price row is asked with, the item total read back
// from the database, and the average units or weight.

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

// Checks the item dialog's figures against hand-computed values. Prices and totals are obtained by
// calling the dialog's methods after it opens, while the average figures are read just as opening
// leaves them. Expected numbers are kept as text and compared as decimals, labels or database
// text, so binary floating point plays no part in the expectations.
class TestItemPrice : public QObject, protected ItemDialogFixture
{
    Q_OBJECT
private slots:
    void init() { fixtureInit(); }
    void cleanup() { fixtureCleanup(); }
    void priceOrder_data();
    void priceOrder();
    void priceWeight_data();
    void priceWeight();
    void itemTotal_data();
    void itemTotal();
    void averageFigures_data();
    void averageFigures();
};

// ---- Price ----------------------------------------------------------------

void TestItemPrice::priceOrder_data()
{
    // Pasted as it stands into an SQL VALUES list, so the order of the five numbers matters. A 0
    // means that the source has no price.
    QTest::addColumn<QString>("prices"); // minimum, table, released, promotion, agreement
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("tablePrice");
    QTest::addColumn<QString>("caption");

    // The released price wins by rank, not by being cheapest: 10.00 is taken although the
    // agreement offers 9.50 and the promotion 9.00.
    QTest::newRow("released beats agreement, promotion and table")
        << "0, 12.00, 10.00, 9.00, 9.50" << "10" << "12" << S("(*Preço Liberado*) - Valor Tabela: 12,0000");
    // Again the higher price wins, 9.50 over a promotion of 9.00, which rules out a plain minimum
    // of the two.
    QTest::newRow("agreement beats promotion") << "0, 12.00, 0, 9.00, 9.50" << "9.5" << "12"
                                               << S("(*Acordo Comercial sobre Preço Tabela*) - Valor Tabela: 12,0000");
    QTest::newRow("promotion beats the table") << "0, 12.00, 0, 9.00, 0" << "9" << "12"
                                               << S("(*Preço Promocional*) - Valor Tabela: 12,0000");
    QTest::newRow("the table price at 4 places") << "0, 12.34567, 0, 0, 0" << "12.3457" << "12.3457" << QString();
    // The digit before the tie is 6, already even, so 12.34565 stays at 12.3456; rounding half up
    // would give 12.3457.
    QTest::newRow("4 places, ties to even") << "0, 12.34565, 0, 0, 0" << "12.3456" << "12.3456" << QString();
    // The minimum of 11.5 replaces 12.00 as the table price in the field and the caption, but the
    // price charged is still the released 10.
    QTest::newRow("a minimum above 0 is the table price shown")
        << "11.5, 12.00, 10.00, 0, 0" << "10" << "11.5" << S("(*Preço Liberado*) - Valor Tabela: 11,5000");
    QTest::newRow("no price at all") << "0, 0, 0, 0, 0" << "0" << "0" << QString();
}

void TestItemPrice::priceOrder()
{
    QFETCH(QString, prices);
    QFETCH(QString, price);
    QFETCH(QString, tablePrice);
    QFETCH(QString, caption);
    // The price table is emptied first, so the inserted row is the only one that can answer the
    // dialog's request.
    admin(QStringLiteral("DELETE FROM kovra_ven.tst_preco_item; INSERT INTO kovra_ven.tst_preco_item VALUES (1, 1, %1)").arg(prices));
    SeededOrder order(m_fx->test());
    // The seeded price of 1.00 equals none of the expected prices, so a result cannot come from
    // the item's old value.
    order.weightItem(QStringLiteral("10"), QStringLiteral("1.00"));
    open(order);

    // Has to be the first check: this call also sets the table price and the caption examined
    // after it.
    QCOMPARE(m_dialog->RetornaPrecoUnitario(), dec(price.toLatin1()));
    QCOMPARE(m_dialog->v_preco_tabela, dec(tablePrice.toLatin1()));
    QCOMPARE(m_dialog->lb_descricao_preco->text(), caption);
}

// The weight the price row is asked with: a unit item of a product weighed in
// kilograms counts its average weight.
void TestItemPrice::priceWeight_data()
{
    QTest::addColumn<int>("product");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("weight");

    QTest::newRow("kilo item: its kilograms") << 1 << "P" << "7" << "7";
    // 10 units at an average of 20 kg ask for the price of 200 kg.
    QTest::newRow("unit item of a product weighed in kg: units times 20 kg") << 1 << "U" << "10" << "200";
    QTest::newRow("unit item of a product counted in units: the units") << 2 << "U" << "10" << "10";
}

void TestItemPrice::priceWeight()
{
    QFETCH(int, product);
    QFETCH(QString, unit);
    QFETCH(QString, quantity);
    QFETCH(QString, weight);
    SeededOrder order(m_fx->test());
    // Product 1 is weighed and product 2 is counted, and each has its own seeding call.
    if (product == 1)
        order.weightItem(quantity, QStringLiteral("1"));
    else
        order.unitItem(quantity, QStringLiteral("1"));
    // Overrides the unit type the seeding call chose, which is how product 1 becomes a unit item.
    // The value is passed as SQL text, hence the added quotes.
    order.itemColumn(QStringLiteral("tipo_unidade_medida"), QLatin1Char('\'') + unit + QLatin1Char('\''));
    open(order);
    // The returned price is ignored; the call is made for the price row it loads, whose requested
    // weight is compared next.
    m_dialog->RetornaPrecoUnitario();
    QCOMPARE(m_order->detail.priceRow().fieldByName(QStringLiteral("PESO_PEDIDO")).asDecimal(), dec(weight.toLatin1()));
}

// ---- Totals ---------------------------------------------------------------

void TestItemPrice::itemTotal_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<int>("product");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("discount");
    QTest::addColumn<qint64>("tableCurrency");
    QTest::addColumn<QString>("stored");

    // 10 units of 2.5 kg make 25 kg, at 4.00 that is 100, and 10 % off leaves 90.
    QTest::newRow("unit item of a kg product: 10 units of 2.5 kg at 4.00 less 10 %")
        << "UPDATE kovra_ven.produto SET peso_liquido = 2.5 WHERE sequencial_produto = 1" << 1 << "U" << "10" << "4.00"
        << "10" << qint64(0) << "90";
    // 100 kg at 38.50 is 3850; 2.5 % of it is 96.25, leaving 3753.75.
    QTest::newRow("kilo item less 2.5 %") << QString() << 1 << "P" << "100" << "38.50" << "2.5" << qint64(0) << "3753.75";
    QTest::newRow("unit item of a unit product: units times price") << QString() << 2 << "U" << "3" << "13.90" << "0"
                                                                     << qint64(0) << "41.7";
    // 0.125 lies midway between 0.12 and 0.13 and goes down to the even 2. The next row lies
    // midway between 0.13 and 0.14 and goes up to the even 4, so the pair excludes both truncation
    // and half up.
    QTest::newRow("a tie at the cent goes to even: 0.125") << QString() << 1 << "P" << "0.125" << "1" << "0" << qint64(0)
                                                           << "0.12";
    QTest::newRow("a tie at the cent goes to even: 0.135") << QString() << 1 << "P" << "0.135" << "1" << "0" << qint64(0)
                                                           << "0.14";
    // Both the country and the currency must match: the table's currency 2 equals the first
    // foreign currency, so the third decimal survives. The following row differs only in currency
    // 1 and falls back to 0.12.
    QTest::newRow("country 5860, table in the first foreign currency: more places kept")
        << "UPDATE kovra.config_kovra SET codigo_pais_empresa = 5860, moeda_estrangeira1 = 2" << 1 << "P" << "0.125" << "1"
        << "0" << qint64(2) << "0.125";
    QTest::newRow("country 5860, table in another currency: cents")
        << "UPDATE kovra.config_kovra SET codigo_pais_empresa = 5860, moeda_estrangeira1 = 2" << 1 << "P" << "0.125" << "1"
        << "0" << qint64(1) << "0.12";
}

void TestItemPrice::itemTotal()
{
    QFETCH(QString, setup);
    QFETCH(int, product);
    QFETCH(QString, unit);
    QFETCH(QString, quantity);
    QFETCH(QString, price);
    QFETCH(QString, discount);
    QFETCH(qint64, tableCurrency);
    QFETCH(QString, stored);
    if (!setup.isEmpty())
        admin(setup);
    SeededOrder order(m_fx->test());
    if (product == 1)
        order.weightItem(quantity, price);
    else
        order.unitItem(quantity, price);
    // Unit type and discount are set on the seeded order before the dialog opens, so it loads them
    // with the item.
    order.itemColumn(QStringLiteral("tipo_unidade_medida"), QLatin1Char('\'') + unit + QLatin1Char('\''))
        .itemColumn(QStringLiteral("desconto"), discount);
    open(order);
    // Set on the open order, ahead of the calculation, because the number of places kept depends
    // on it.
    m_order->detail.indice = tableCurrency;

    // The total is computed first and then saved; the check reads the stored column rather than
    // the dialog's dataset.
    m_dialog->Valor_Total();
    m_dialog->Grava();
    // trim_scale drops trailing zeros, so a stored 41.70 compares equal to the text 41.7.
    QCOMPARE(scalar(QStringLiteral("SELECT trim_scale(valor_total)::text FROM kovra_ven.item_pedido WHERE sequencial_pedido = %1")
                        .arg(m_key)),
             stored);
}

void TestItemPrice::averageFigures_data()
{
    // Holds a function that seeds the item, since the rows need different chains of seeding calls.
    QTest::addColumn<OrderSetup>("setup");
    QTest::addColumn<QString>("productWeight");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("figure");
    QTest::addColumn<int>("mediaQuantidade");

    QTest::newRow("kilo item of 7 kg, 2 kg a unit: 3.5 goes up to 4")
        << OrderSetup([](SeededOrder &o) { o.weightItem("7", "1"); }) << "2" << S("Unidade Média :") << "4" << 4;
    // 0.4 / 2 gives 0.2, which would round to 0; the figure is raised to 1 instead.
    QTest::newRow("kilo item of 0.4 kg, 2 kg a unit: 0.2 counts 1, never 0")
        << OrderSetup([](SeededOrder &o) { o.weightItem("0.4", "1"); }) << "2" << S("Unidade Média :") << "1" << 1;
    QTest::newRow("kilo item of 7 kg, 3 kg a unit: 2.3333 stays 2")
        << OrderSetup([](SeededOrder &o) { o.weightItem("7", "1"); }) << "3" << S("Unidade Média :") << "2" << 2;
    QTest::newRow("unit item of a kg product: its unit weight")
        << OrderSetup([](SeededOrder &o) { o.weightItem("10", "1").itemColumn("tipo_unidade_medida", "'U'"); }) << "2.5"
        << S("Peso Médio :") << "2,500" << 0;
    QTest::newRow("unit item of a unit product: no weight")
        << OrderSetup([](SeededOrder &o) { o.unitItem("10", "1"); }) << QString() << S("Peso Médio :") << "0,000" << 0;
    // Expedited figures take precedence: 12 units are shown, not the 125 that 250 kg at 2 kg a
    // unit would give.
    QTest::newRow("expedited kilo item: the units expedited")
        << OrderSetup([](SeededOrder &o) { o.weightItem("250", "1").expedited("12", "251.5"); }) << "2"
        << S("Unidade Média :") << "12" << 12;
    // 205 kg over 10 units gives 20.5, shown with three places; the product's own weight of 2 is
    // not used.
    QTest::newRow("expedited unit item of a kg product: weight over units")
        << OrderSetup([](SeededOrder &o) { o.weightItem("10", "1").itemColumn("tipo_unidade_medida", "'U'").expedited("10", "205"); })
        << "2" << S("Peso Médio :") << "20,500" << 0;
}

void TestItemPrice::averageFigures()
{
    QFETCH(OrderSetup, setup);
    QFETCH(QString, productWeight);
    QFETCH(QString, caption);
    QFETCH(QString, figure);
    QFETCH(int, mediaQuantidade);
    // An empty weight leaves the product register as seeded.
    if (!productWeight.isEmpty())
        admin(QStringLiteral("UPDATE kovra_ven.produto SET peso_liquido = %1 WHERE sequencial_produto = 1").arg(productWeight));
    SeededOrder order(m_fx->test());
    setup(order);
    // Opening alone must fill the labels and MediaQuantidade, as no calculating method is called
    // afterwards. For unit items the label shows a weight and MediaQuantidade stays 0.
    open(order);
    QCOMPARE(m_dialog->lbDescMedia->text(), caption);
    QCOMPARE(m_dialog->lbMedia->text(), figure);
    QCOMPARE(m_dialog->MediaQuantidade, mediaQuantidade);
}

QTEST_MAIN(TestItemPrice)
#include "tst_itemprice.moc"
