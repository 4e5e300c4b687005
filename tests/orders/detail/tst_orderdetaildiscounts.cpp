// The discounts tab: what the agent, the client's SUFRAMA registration and the
// commercial terms allow or impose on an order's header, and the ceilings the
// header save checks.

#include "DetailFixture.h"
#include "tests/orders/OrderSession.h"

#include "tests/support/SeededOrder.h"

#include "orders/U_DigitacaoPedidoDetalhe.h"

#include "platform/core/Decimal.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBEdit.h"

#include <QLabel>
#include <QTest>

#include <memory>

class TestOrderDetailDiscounts : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void discounts_data();
    void discounts();

private:
    // Owns the database session from initTestCase() to cleanupTestCase(); the rows change data
    // through its admin(), which returns an empty string on success.
    std::unique_ptr<HostSessionFixture> m_fx;
    // Key of the one seeded order, 0 until initTestCase() has written it.
    qint64 m_order = 0;
};

void TestOrderDetailDiscounts::initTestCase()
{
    // A failure in this method stops the whole run, since QtTest skips the test functions when
    // initTestCase() fails. That is why the session, the order and the rate rows are each checked
    // here.
    m_fx = seededSession(QStringLiteral("orderdetaildiscounts_"));
    QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
    // An order of the branch (GO, region code 5) emitted on 2025-07-01, with
    // discounts already typed, and the category's SUFRAMA rate for GO.
    SeededOrder order(m_fx->test());
    // Three different non-zero values, so that a discount that is kept, zeroed or replaced can be
    // told apart in every field.
    order.column(QStringLiteral("DESCONTO_PROMOCIONAL"), QStringLiteral("1.5"))
        .column(QStringLiteral("DESCONTO_ESPECIAL"), QStringLiteral("2"))
        .column(QStringLiteral("DESCONTO_DUPLICATA"), QStringLiteral("0.5"));
    m_order = order.write();
    QVERIFY2(order.error().isEmpty(), qPrintable(order.error()));
    // The second rate, 12 for region code 3, is there to be ignored: a lookup that forgets the
    // region could return it instead of the 7.25 of region code 5.
    QCOMPARE(m_fx->admin(QStringLiteral("INSERT INTO kovra_ven.item_grupo_icms VALUES (1, 1, 5, 7.25), (2, 1, 3, 12)")),
             QString());
}

void TestOrderDetailDiscounts::cleanupTestCase()
{
    m_fx.reset();
}

// When tab is false, discounts() skips the field checks, so shown, locked and note have no effect
// in those rows. Values and ceilings are compared in every row.
void TestOrderDetailDiscounts::discounts_data()
{
    QTest::addColumn<QString>("setup");       // SQL run as the administrator before the call
    QTest::addColumn<QString>("situacao");    // the order's SITUACAO
    QTest::addColumn<bool>("tab");            // "&Descontos" shown
    QTest::addColumn<QString>("shown");       // promotional, special, financial fields shown: "PEF" letters
    QTest::addColumn<QString>("locked");      // the shown fields that are disabled
    QTest::addColumn<bool>("note");           // the SUFRAMA note
    QTest::addColumn<QString>("values");      // promotional, special, financial after the call
    QTest::addColumn<QString>("ceilings");    // promocional_ate, especial_ate, financeiro_ate

    // Ends just before VALUES, so a row appends its own tuple. The order is id, client, then an
    // imposed value and its ceiling for promotional, special and financial: (1, 1001, 3, 5, 0, 0,
    // 0, 0) imposes 3 with a ceiling of 5 on the promotional discount.
    const QString terms = QStringLiteral(
        "INSERT INTO kovra_ven.condicao_desconto_pedido (id_condicao_desconto_pedido, codigo_cliente, desconto_promocional, "
        "desconto_promocional_ate, desconto_especial, desconto_especial_ate, desconto_financeiro, desconto_financeiro_ate) ");

    QTest::newRow("no right, no SUFRAMA, no terms: tab hidden, header kept")
        << QString() << "A" << false << "PEF" << "" << false << "1.5 2 0.5" << "0 0 0";
    // The validity date equals the order's date, so the limit is inclusive. The typed 1.5 becomes
    // 7.25, while special and financial, granted by nobody, drop to 0.
    QTest::newRow("SUFRAMA valid through the day of the order: the state's rate, locked")
        << QStringLiteral("UPDATE kovra_fin.cliente SET suframa = '200100300', data_validade_suframa = DATE '2025-07-01' "
                          "WHERE codigo_cliente = 1001")
        << "A" << true << "P" << "P" << true << "7.25 0 0" << "0 0 0";
    QTest::newRow("SUFRAMA expired the day before: nothing to grant")
        << QStringLiteral("UPDATE kovra_fin.cliente SET suframa = '200100300', data_validade_suframa = DATE '2025-06-30' "
                          "WHERE codigo_cliente = 1001")
        << "A" << false << "PEF" << "" << false << "1.5 2 0.5" << "0 0 0";
    // Both sources apply here: the state's rate would give 7.25, but the imposed 3 is taken. The
    // note still shows, because the registration is valid.
    QTest::newRow("terms impose 3 on a SUFRAMA client: the terms win")
        << QStringLiteral("UPDATE kovra_fin.cliente SET suframa = '200100300', data_validade_suframa = DATE '2025-12-31' "
                          "WHERE codigo_cliente = 1001; ")
               + terms + QStringLiteral("VALUES (1, 1001, 3, 5, 0, 0, 0, 0)")
        << "A" << true << "P" << "P" << true << "3 0 0" << "5 0 0";
    // The terms row has a NULL client and still supplies the ceilings for client 1001. Its imposed
    // values are 0, so nothing is locked and the typed discounts stay.
    QTest::newRow("agent grants all, client accepts special: fields open, ceilings kept")
        << QStringLiteral("UPDATE kovra_fin.representante SET desconto_promocional = 1, desconto_concedido = 1, "
                          "desconto_especial = 1 WHERE codigo_representante = 501; "
                          "UPDATE kovra_fin.cliente SET permitir_desconto_especial = 1 WHERE codigo_cliente = 1001; ")
               + terms + QStringLiteral("VALUES (1, NULL, 0, 4.5, 0, 2.75, 0, 1.125)")
        << "A" << true << "PEF" << "" << false << "1.5 2 0.5" << "4.5 2.75 1.125";
    // Special needs both the agent's and the client's flag, and the reset leaves the client's at
    // 0. The typed 2 therefore becomes 0, as does the financial 0.5, which this agent does not
    // grant.
    QTest::newRow("special allowed by the agent but not by the client: hidden and zeroed")
        << QStringLiteral("UPDATE kovra_fin.representante SET desconto_promocional = 1, desconto_especial = 1 "
                          "WHERE codigo_representante = 501")
        << "A" << true << "P" << "" << false << "1.5 0 0" << "0 0 0";
    QTest::newRow("imposed financial and special lock their fields")
        << QStringLiteral("UPDATE kovra_fin.representante SET desconto_concedido = 1, desconto_especial = 1 "
                          "WHERE codigo_representante = 501; "
                          "UPDATE kovra_fin.cliente SET permitir_desconto_especial = 1 WHERE codigo_cliente = 1001; ")
               + terms + QStringLiteral("VALUES (1, 1001, 0, 0, 1.25, 1.25, 0.75, 0.75)")
        << "A" << true << "EF" << "EF" << false << "0 1.25 0.75" << "0 1.25 0.75";
    // Special shows although neither agent nor client allows it, because the terms impose 9. In
    // situation F the header keeps its typed 2 instead of taking that 9.
    QTest::newRow("invoiced order: fields follow the rules, the header is not written")
        << QStringLiteral("UPDATE kovra_fin.representante SET desconto_promocional = 1 WHERE codigo_representante = 501; ")
               + terms + QStringLiteral("VALUES (1, 1001, 0, 0, 9, 0, 0, 0)")
        << "F" << true << "PE" << "E" << false << "1.5 2 0.5" << "0 0 0";
}

void TestOrderDetailDiscounts::discounts()
{
    QFETCH(QString, setup);
    QFETCH(QString, situacao);
    QFETCH(bool, tab);
    QFETCH(QString, shown);
    QFETCH(QString, locked);
    QFETCH(bool, note);
    QFETCH(QString, values);
    QFETCH(QString, ceilings);

    // Rows share one database, so whatever an earlier setup changed is undone before this row's
    // own SQL runs. The situation is set here because it differs by row.
    QCOMPARE(m_fx->admin(QStringLiteral(
                 "UPDATE kovra_fin.representante SET desconto_promocional = 0, desconto_concedido = 0, desconto_especial = 0; "
                 "UPDATE kovra_fin.cliente SET suframa = NULL, data_validade_suframa = NULL, permitir_desconto_especial = 0; "
                 "DELETE FROM kovra_ven.condicao_desconto_pedido; UPDATE kovra_ven.pedido SET situacao = '%1'")
                             .arg(situacao)),
             QString());
    if (!setup.isEmpty())
        QCOMPARE(m_fx->admin(setup), QString());

    // Declared before the form, so it is destroyed after it: the form's MainTable points into this
    // object.
    OrderListStandIn list;
    QVERIFY2(list.open(m_order), qPrintable(list.error()));
    TF_DigitacaoPedidoDetalhe form;
    form.MainTable = &list.header();
    form.bindOrderList();
    // The header must be in edit state before the call, since Visualiza_Descontos() may write
    // discounts into it.
    list.header().edit();
    form.Visualiza_Descontos();

    QCOMPARE(form.isPageVisible(form.TabSheet1), tab);
    if (tab) {
        const struct
        {
            QChar letter;
            QLabel *caption;
            DBEdit *edit;
        } fields[] = {{u'P', form.Label14, form.DBEdit2}, {u'E', form.Label15, form.DBEdit7}, {u'F', form.Label16, form.DBEdit8}};
        // isHidden() reads the widget's own flag, so the check does not depend on the form being
        // on screen, as isVisible() would. Caption and edit must agree, and the lock is compared
        // for shown fields alone.
        for (const auto &f : fields) {
            QCOMPARE(!f.edit->isHidden(), shown.contains(f.letter));
            QCOMPARE(!f.caption->isHidden(), shown.contains(f.letter));
            if (shown.contains(f.letter))
                QCOMPARE(!f.edit->isEnabled(), locked.contains(f.letter));
        }
        QCOMPARE(!form.Label34->isHidden(), note);
    }
    const auto text = [](const Decimal &d) { return d.toString(); };
    const auto column = [&](const char *name) {
        const Field &f = list.header().fieldByName(QString::fromLatin1(name));
        return f.isNull() ? QStringLiteral("null") : text(f.asDecimal());
    };
    const QStringList expected = values.split(QLatin1Char(' '));
    const QStringList got{column("DESCONTO_PROMOCIONAL"), column("DESCONTO_ESPECIAL"), column("DESCONTO_DUPLICATA")};
    // Compared as decimals, not as text, so the expected strings need not match the way a value is
    // formatted.
    for (int i = 0; i < 3; ++i)
        QVERIFY2(*Decimal::fromString(got.at(i)) == *Decimal::fromString(expected.at(i)),
                 qPrintable(got.join(' ') + QStringLiteral(" != ") + values));
    const QStringList limits = ceilings.split(QLatin1Char(' '));
    // The ceilings live in the form's members, not in the header, in the same promotional,
    // special, financial order as the expected list.
    const Decimal ceilingsGot[] = {form.promocional_ate, form.especial_ate, form.financeiro_ate};
    for (int i = 0; i < 3; ++i)
        QVERIFY2(ceilingsGot[i] == *Decimal::fromString(limits.at(i)),
                 qPrintable(QStringLiteral("ceiling %1: %2, expected %3").arg(i).arg(text(ceilingsGot[i]), limits.at(i))));
    // Showing what is already there never marks the header as changed.
    if (values == QLatin1String("1.5 2 0.5"))
        QVERIFY(!list.header().isModified());
    list.header().cancel();
}

QTEST_MAIN(TestOrderDetailDiscounts)
#include "tst_orderdetaildiscounts.moc"
