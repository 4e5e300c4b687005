// The product cuts list: which cuts are open and how they show, the
// discard, and the rescue into the current order with the credit checks
// first, what a partial and a repeated rescue put back, and a rescue that
// fails part-way leaving nothing behind.

#include "CutsFixture.h"

#include "tests/support/HostSessionFixture.h"
#include "tests/support/SeededOrder.h"

#include "order_dialogs/U_DigitacaoPedidoListaCortesProdutos.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/SpeedButton.h"

#include <QRadioButton>
#include <QTest>

namespace {

// Cut state written straight into an item.
struct Cut
{
    // The numbers are text because cutState pastes them into SQL as they are. An empty string
    // there becomes NULL, so a row can tell "nothing rescued yet" as NULL from a stored 0.
    QString corte;      // QUANTIDADE_CORTE
    QString pesoMedio;  // PESO_MEDIO_ESTOQUE
    QString resgatada;  // QUANTIDADE_RESGATADA
    bool descartado = false;
};

} // namespace

// QTest carries each data row's columns in QVariants, so Cut has to be a known metatype before
// addColumn and QFETCH can use it.
Q_DECLARE_METATYPE(Cut)

class TestListaCortes : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void openCuts_data();
    void openCuts();
    void openGridCaptions();
    void discard();
    void rescueChecksComeFirst_data();
    void rescueChecksComeFirst();
    void rescueAddsWhatIsStillCut();
    void rescueOfAProductTheOrderLacksAddsAnItem();
    void failedRescueLeavesNothing();

private:
    // The current order (client 1001, 10 trays of product 2) and another
    // order of the same client holding the cut item; returns the cut item.
    qint64 seedCut(char unit, const Cut &cut);
    // Overwrites the cut, rescue and discard columns of an existing item in one UPDATE, so calling
    // it again on the same item replaces the whole state.
    void cutState(qint64 item, const Cut &cut);
    void openList();
    void select(qint64 item);
    QVariant scalar(const QString &sql) const { return m_fx->scalar(sql); }
    QVariant itemColumn(qint64 item, const QString &column) const
    {
        return scalar(QStringLiteral("SELECT %1 FROM kovra_ven.item_pedido WHERE sequencial_item_pedido = %2").arg(column).arg(item));
    }
    // Sums over all the rows of the product, so it gives the same answer whether a rescue raises
    // an existing item or adds a second one. Without such rows the sum is NULL, which the tests
    // compare with a default Decimal.
    Decimal currentOrderQuantity(int product) const
    {
        return Decimal::fromVariant(scalar(QStringLiteral("SELECT sum(quantidade) FROM kovra_ven.item_pedido "
                                                          "WHERE sequencial_pedido = %1 AND sequencial_produto = %2")
                                               .arg(m_current)
                                               .arg(product)));
    }

    // The members below are declared in the order they depend on each other, and cleanup releases
    // them in reverse.
    std::unique_ptr<HostSessionFixture> m_fx;
    std::unique_ptr<CutsOrderDetail> m_detail;
    std::unique_ptr<CurrentOrderDetail::Registration> m_registration;
    FormPtr<TF_DigitacaoPedidoListaCortesProdutos> m_form;
    qint64 m_current = 0;
    qint64 m_other = 0;
};

void TestListaCortes::init()
{
    m_fx = std::make_unique<HostSessionFixture>(QStringLiteral("cortes_"),
                                                QStringLiteral("tests/support/seeded_order_registers.sql"));
    QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
}

void TestListaCortes::cleanup()
{
    // The registration is built from a reference to the detail, so it must go before the detail
    // does. The fixture goes last, as it provides the session the others were created in.
    m_form.reset();
    m_registration.reset();
    m_detail.reset();
    m_fx.reset();
}

void TestListaCortes::cutState(qint64 item, const Cut &cut)
{
    // Anything not empty goes in without quotes, so a Cut may hold only numeric literals such as
    // 7.001.
    const auto literal = [](const QString &v) { return v.isEmpty() ? QStringLiteral("NULL") : v; };
    // The five-argument arg fills %1 to %5 and the next one %6. admin returns the error text,
    // hence the comparison with an empty string. A failed QCOMPARE returns from this helper only:
    // the test is marked as failed, but its caller runs on.
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_ven.item_pedido SET quantidade_corte = %1, peso_medio_estoque = %2, "
                                        "quantidade_resgatada = %3, data_corte = TIMESTAMP '2025-07-02 10:00:00', "
                                        "usuario_corte = 'VENDEDOR1', justificativa_corte = 'falta', "
                                        "data_descarte = %4, usuario_descarte = %5 WHERE sequencial_item_pedido = %6")
                             .arg(literal(cut.corte), literal(cut.pesoMedio), literal(cut.resgatada),
                                  cut.descartado ? QStringLiteral("TIMESTAMP '2025-07-03 08:00:00'") : QStringLiteral("NULL"),
                                  cut.descartado ? QStringLiteral("'GERENTE'") : QStringLiteral("NULL"))
                             .arg(item)),
             QString());
}

qint64 TestListaCortes::seedCut(char unit, const Cut &cut)
{
    // Ten units at 13.90 are the starting point for the quantities checked later: 10 untouched, 18
    // after 8 are put back.
    SeededOrder current(m_fx->test());
    m_current = current.unitItem(QStringLiteral("10"), QStringLiteral("13.90")).write();
    SeededOrder other(m_fx->test());
    if (unit == 'P')
        other.weightItem(QStringLiteral("100"), QStringLiteral("38.50"));
    else
        other.unitItem(QStringLiteral("20"), QStringLiteral("13.90"));
    m_other = other.write();
    // QVERIFY2 fails with a bare return, which a function returning qint64 can't contain, so it
    // sits in a lambda. The failure is recorded and seeding still continues after it.
    [&] { QVERIFY2(current.error().isEmpty() && other.error().isEmpty(), qPrintable(current.error() + other.error())); }();
    // The other order was written with a single item, so its order key is enough to find the cut
    // item.
    const qint64 item =
        scalar(QStringLiteral("SELECT sequencial_item_pedido FROM kovra_ven.item_pedido WHERE sequencial_pedido = %1").arg(m_other))
            .toLongLong();
    cutState(item, cut);
    // The detail needs the key of the current order, so it comes after both orders are written. It
    // must be registered before openList, because the dialog's credit checks arrive at this object
    // and are read back from its calls.
    m_detail = std::make_unique<CutsOrderDetail>(m_current);
    m_registration = std::make_unique<CurrentOrderDetail::Registration>(*m_detail);
    return item;
}

void TestListaCortes::openList()
{
    // Each call replaces the previous form with a new one, so a test that opens the list again
    // sees what the database holds by then.
    m_form.reset(createForm<TF_DigitacaoPedidoListaCortesProdutos>(nullptr, F_DigitacaoPedidoListaCortesProdutos));
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
}

void TestListaCortes::select(qint64 item)
{
    // Marks one row as selected by setting its FLAG to 1, leaving the other rows alone. The locate
    // is verified first, since an edit after a miss would mark whichever row happened to be
    // current.
    Query &q = *m_form->Q_Pendentes;
    QVERIFY(q.locate(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"), item));
    q.edit();
    q.fieldByName(QStringLiteral("FLAG")).setAsInteger(1);
    q.post();
}

void TestListaCortes::openCuts_data()
{
    QTest::addColumn<QChar>("unit");
    QTest::addColumn<Cut>("cut");
    QTest::addColumn<int>("filter");
    QTest::addColumn<bool>("stock");
    QTest::addColumn<QString>("qtde");   // shown as open; empty: not open
    QTest::addColumn<QString>("peso");
    QTest::addColumn<bool>("discarded"); // listed under "Descartados"

    // The weight shown is the open units times the average weight: 8 x 0.7 = 5.6.
    QTest::newRow("units of another order of the client, all orders")
        << QChar('U') << Cut{"8", "0.7", "0"} << 0 << true << "8" << "5.6" << false;
    // The cut sits in the second order that seedCut writes, not in the current one, so filter 1
    // leaves nothing to show and both buttons are disabled.
    QTest::newRow("the same cut, only my order") << QChar('U') << Cut{"8", "0.7", "0"} << 1 << true << "" << "" << false;
    // For a weight item the units are the cut weight over the average weight, brought up to a
    // whole unit. 7.001 / 1 is a thousandth over 7 and gives 8, while the 7.0004 of the next row
    // is too little to count. The weight itself stays unrounded in both. The empty third value is
    // a NULL rescued quantity and counts as none.
    QTest::newRow("weight, 7.001 units rounds up") << QChar('P') << Cut{"7.001", "1", ""} << 0 << true << "8" << "7.001" << false;
    QTest::newRow("weight, 7.0004 units stays") << QChar('P') << Cut{"7.0004", "1", ""} << 0 << true << "7" << "7.0004" << false;
    // 40 / 20 = 2 boxes cut and 2 rescued leave 0 open. The rescued quantity counts boxes here,
    // not kilos.
    QTest::newRow("weight, 40 kg of 20 kg boxes, both rescued: closed")
        << QChar('P') << Cut{"40", "20", "2"} << 0 << true << "" << "" << false;
    // 8 - 5 = 3 units are still open, and their weight follows them: 3 x 0.7 = 2.1.
    QTest::newRow("units, rescued in part: the rest is open")
        << QChar('U') << Cut{"8", "0.7", "5"} << 0 << true << "3" << "2.1" << false;
    QTest::newRow("units, rescued whole: closed") << QChar('U') << Cut{"8", "0.7", "8"} << 0 << true << "" << "" << false;
    // A discarded cut changes lists: it leaves the open ones, though none of it was rescued, and
    // appears among the discarded.
    QTest::newRow("discarded") << QChar('U') << Cut{"8", "0.7", "0", true} << 0 << true << "" << "" << true;
    QTest::newRow("no stock row today: not listed") << QChar('U') << Cut{"8", "0.7", "0"} << 0 << false << "" << "" << false;
}

void TestListaCortes::openCuts()
{
    QFETCH(QChar, unit);
    QFETCH(Cut, cut);
    QFETCH(int, filter);
    QFETCH(bool, stock);
    QFETCH(QString, qtde);
    QFETCH(QString, peso);
    QFETCH(bool, discarded);

    const qint64 item = seedCut(unit.toLatin1(), cut);
    // The stock row has to be gone before the list is opened, so that the dialog's first query
    // already runs without it.
    if (!stock)
        QCOMPARE(m_fx->admin(QStringLiteral("DELETE FROM kovra_mat.saldo_estoque WHERE codigo_material = 900002")), QString());
    openList();
    // The filter chosen as the user chooses it: a click on its circle.
    QRadioButton *choice = m_form->rdgTipoFiltro->button(filter);
    // A radio button reacts to clicks on its circle and label only, so the click goes 8 pixels
    // from the left edge at mid height; the centre of a wide button could fall on empty space.
    QTest::mouseClick(choice, Qt::LeftButton, {}, QPoint(8, choice->height() / 2));

    Query &pendentes = *m_form->Q_Pendentes;
    QCOMPARE(pendentes.recordCount(), qtde.isEmpty() ? 0 : 1);
    // Both actions need an open cut to work on, so they are enabled exactly when the list has a
    // row.
    QCOMPARE(m_form->btnRecuperar->isEnabled(), !qtde.isEmpty());
    QCOMPARE(m_form->btnDescartar->isEnabled(), !qtde.isEmpty());
    if (!qtde.isEmpty()) {
        QCOMPARE(pendentes.fieldByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO")).value().toLongLong(), item);
        QCOMPARE(pendentes.fieldByName(QStringLiteral("QTDE_CORTE")).asDecimal(), *Decimal::fromString(qtde));
        QCOMPARE(pendentes.fieldByName(QStringLiteral("PESO_CORTE")).asDecimal(), *Decimal::fromString(peso));
        QCOMPARE(pendentes.fieldByName(QStringLiteral("FLAG")).asInteger(), 0);
    }
    QCOMPARE(m_form->Q_Descartados->recordCount(), discarded ? 1 : 0);
    if (discarded)
        QCOMPARE(m_form->Q_Descartados->fieldByName(QStringLiteral("USUARIO_DESCARTE")).asString(), QStringLiteral("GERENTE"));
}

// The open grid's header as the clerk reads it: the selection column has no
// caption of its own, not its field's name either.
void TestListaCortes::openGridCaptions()
{
    seedCut('U', Cut{"8", "0.7", "0"});
    openList();
    // Hidden columns are skipped and the rest compared in order. "Qtde" and "KG" each occur twice,
    // so only their position tells the two pairs apart.
    DataGrid &grid = *m_form->cxGridPendentes;
    QStringList shown;
    for (int i = 0; i < grid.columnCount(); ++i)
        if (grid.isColumnShown(i))
            shown << grid.model()->headerData(i, Qt::Horizontal).toString();
    QCOMPARE(shown, (QStringList{QString(), "Código", "Descrição", "Pedido", "Qtde", "KG", "Unid.", "Vlr. Unit.",
                                 "Vlr. Total Item", "Qtde", "KG", "Data Corte", "Usuário Corte", "Justificativa Corte"}));
}

void TestListaCortes::discard()
{
    const qint64 item = seedCut('U', Cut{"8", "0.7", "0"});
    openList();
    // The script stands in for the user at the message boxes: it gives the prepared answers and
    // keeps each box's text, buttons and caption for the checks.
    MessageScript script;
    m_form->btnDescartar->click();
    QCOMPARE(script.last().text, QStringLiteral("Não há itens selecionados para realizar o descarte!"));

    select(item);
    // Answering No must leave the item undiscarded in the database and still listed.
    script.answer(ModalResult::No);
    m_form->btnDescartar->click();
    QCOMPARE(script.last().buttons, MessageButtons::YesNo);
    QVERIFY(itemColumn(item, QStringLiteral("data_descarte")).isNull());
    QCOMPARE(m_form->Q_Pendentes->recordCount(), 1);

    // The selection buttons: all, none, the other way round.
    m_form->btnDesmarcarTodos->click();
    QCOMPARE(m_form->Q_Pendentes->fieldByName(QStringLiteral("FLAG")).asInteger(), 0);
    // Inverting turns the 0 just checked back into 1, which also selects the cut again for the
    // discard that follows.
    m_form->btnInverterSelecao->click();
    QCOMPARE(m_form->Q_Pendentes->fieldByName(QStringLiteral("FLAG")).asInteger(), 1);

    script.answer(ModalResult::Yes);
    m_form->btnDescartar->click();
    // The dialog writes VENDEDOR1 as the user of the discard; the GERENTE of cutState appears only
    // in states written by hand. The row then moves from one list to the other, and the form stays
    // open, unlike after a completed rescue.
    QCOMPARE(itemColumn(item, QStringLiteral("usuario_descarte")).toString(), QStringLiteral("VENDEDOR1"));
    QVERIFY(itemColumn(item, QStringLiteral("data_descarte")).toDateTime().isValid());
    QCOMPARE(m_form->Q_Pendentes->recordCount(), 0);
    QCOMPARE(m_form->Q_Descartados->recordCount(), 1);
    QVERIFY(m_form->isVisible());
}

void TestListaCortes::rescueChecksComeFirst_data()
{
    QTest::addColumn<bool>("overCredit");
    QTest::addColumn<bool>("overOrder");
    QTest::addColumn<bool>("overDay");
    QTest::addColumn<QString>("tipoLimite");
    QTest::addColumn<bool>("selectCut");
    QTest::addColumn<QString>("message");
    // The checks the order detail must receive, in order, each with the value of the selected
    // cuts. A check missing from the list must not have been reached.
    QTest::addColumn<QStringList>("calls");

    // The credit check runs even with no cut selected, with a value of 0, and its refusal ends the
    // rescue: neither the order limit nor the missing selection is looked at.
    QTest::newRow("over the credit limit, nothing selected: the credit refusal")
        << true << false << false << "P" << false << "Valor do Pedido Ultrapassou o limite de Crédito do Cliente !"
        << QStringList{"credito 0 true"};
    // 8 units at 13.90 make 111.20. Credit passes with that value and the order limit then refuses
    // it.
    QTest::newRow("over the order limit with the cut's value")
        << false << true << false << "P" << true << "Valor do Pedido Ultrapassou o limite por Pedido do Cliente !"
        << QStringList{"credito 111.20 true", "pedido 111.20"};
    // With the client's limit type "D" the day check takes the place of the order check, so
    // "pedido" is absent from the calls.
    QTest::newRow("a daily limit is checked by day")
        << false << false << true << "D" << true << "Valor do Pedido Ultrapassou o limite por Dia do Cliente !"
        << QStringList{"credito 111.20 true", "dia 111.20"};
    // Only when every limit has passed is the empty selection reported.
    QTest::newRow("within the limits, nothing selected")
        << false << false << false << "P" << false << "Não há itens selecionados para recuperar!"
        << QStringList{"credito 0 true", "pedido 0"};
}

void TestListaCortes::rescueChecksComeFirst()
{
    QFETCH(bool, overCredit);
    QFETCH(bool, overOrder);
    QFETCH(bool, overDay);
    QFETCH(QString, tipoLimite);
    QFETCH(bool, selectCut);
    QFETCH(QString, message);
    QFETCH(QStringList, calls);

    const qint64 item = seedCut('U', Cut{"8", "0.7", "0"});
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_fin.cliente SET tipo_limite_pedido = '%1' WHERE codigo_cliente = 1001")
                             .arg(tipoLimite)),
             QString());
    // These switches decide which check of the registered detail refuses. They are set before the
    // click, as the checks run inside it.
    m_detail->overCredit = overCredit;
    m_detail->overOrder = overOrder;
    m_detail->overDay = overDay;
    openList();
    if (selectCut)
        select(item);
    MessageScript script;
    m_form->btnRecuperar->click();

    QCOMPARE(script.last().text, message);
    if (message.contains(QStringLiteral("limite")))
        QCOMPARE(script.last().caption, QStringLiteral(".:: Advertência ::."));
    QCOMPARE(m_detail->calls, calls);
    QCOMPARE(m_detail->client().fieldByName(QStringLiteral("CODIGO_CLIENTE")).asInteger(), 1001);
    // Whatever the reason for the refusal, the order keeps its 10 units, the cut has nothing
    // rescued and the list stays open. A NULL rescued quantity also passes as 0 here.
    QCOMPARE(currentOrderQuantity(2), Decimal(10));
    QVERIFY(itemColumn(item, QStringLiteral("quantidade_resgatada")).toInt() == 0);
    QVERIFY(m_form->isVisible());
}

void TestListaCortes::rescueAddsWhatIsStillCut()
{
    // 8 trays cut, 5 in stock.
    const qint64 item = seedCut('U', Cut{"8", "0.7", "0"});
    // With 5 in stock against 8 cut, the quantity put into the order and the quantity recorded as
    // rescued come apart, which is what the checks below look at.
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_mat.saldo_estoque SET quantidade = 5 WHERE codigo_material = 900002")),
             QString());
    openList();
    select(item);
    MessageScript script;
    m_form->btnRecuperar->click();
    QCOMPARE(script.count(), 0);
    QVERIFY(!m_form->isVisible());
    // 10 + 8 = 18 in the order, but only the 5 in stock are recorded as rescued. The cut quantity
    // keeps its 8, so 8 - 5 = 3 remain open for another rescue.
    QCOMPARE(currentOrderQuantity(2), Decimal(18)); // the whole cut, whatever the stock
    QCOMPARE(itemColumn(item, QStringLiteral("quantidade_resgatada")).toInt(), 5);
    QCOMPARE(itemColumn(item, QStringLiteral("quantidade_corte")).toInt(), 8);
    QCOMPARE(m_detail->calls, QStringList({"credito 111.20 true", "pedido 111.20"}));

    // Stock arrives: the second rescue puts back the 3 still cut, not 8 again.
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_mat.saldo_estoque SET quantidade = 400 WHERE codigo_material = 900002")),
             QString());
    // The detail outlives the form and would keep the first rescue's checks, so they are cleared
    // to compare the second rescue's alone.
    m_detail->calls.clear();
    openList();
    QCOMPARE(m_form->Q_Pendentes->recordCount(), 1);
    QCOMPARE(m_form->Q_Pendentes->fieldByName(QStringLiteral("QTDE_CORTE")).asInteger(), 3);
    select(item);
    m_form->btnRecuperar->click();
    QCOMPARE(script.count(), 0);
    // 18 + 3 = 21, and 5 + 3 = 8 rescued. The checks get the value of the remainder only, 3 x
    // 13.90 = 41.70. With 8 of 8 rescued the cut is closed, and the list opened last is empty.
    QCOMPARE(currentOrderQuantity(2), Decimal(21));
    QCOMPARE(itemColumn(item, QStringLiteral("quantidade_resgatada")).toInt(), 8);
    QCOMPARE(m_detail->calls, QStringList({"credito 41.70 true", "pedido 41.70"}));
    openList();
    QCOMPARE(m_form->Q_Pendentes->recordCount(), 0);
}

void TestListaCortes::rescueOfAProductTheOrderLacksAddsAnItem()
{
    // A weight cut of 45 kg (boxes of 20 kg: 3 boxes) into an order without that product.
    const qint64 item = seedCut('P', Cut{"45", "20", ""});
    openList();
    select(item);
    MessageScript script;
    m_form->btnRecuperar->click();
    QCOMPARE(script.count(), 0);
    // The order receives the weight, 45 kg, while the cut records boxes: 45 / 20 = 2.25, brought
    // up to 3.
    QCOMPARE(currentOrderQuantity(1), Decimal(45));
    // The new item must carry the weight unit and the 38.50 price that the cut item has.
    QCOMPARE(scalar(QStringLiteral("SELECT tipo_unidade_medida || ' ' || valor_unitario FROM kovra_ven.item_pedido "
                                   "WHERE sequencial_pedido = %1 AND sequencial_produto = 1")
                        .arg(m_current))
                 .toString(),
             QStringLiteral("P 38.5"));
    QCOMPARE(itemColumn(item, QStringLiteral("quantidade_resgatada")).toInt(), 3);
}

void TestListaCortes::failedRescueLeavesNothing()
{
    const qint64 first = seedCut('U', Cut{"8", "0.7", "0"});
    // A second cut, of the weight product, whose rescued units the server refuses.
    SeededOrder third(m_fx->test());
    const qint64 order = third.weightItem(QStringLiteral("60"), QStringLiteral("38.50")).write();
    QVERIFY2(third.error().isEmpty(), qPrintable(third.error()));
    const qint64 second =
        scalar(QStringLiteral("SELECT sequencial_item_pedido FROM kovra_ven.item_pedido WHERE sequencial_pedido = %1").arg(order))
            .toLongLong();
    // 20 kg in boxes of 20 kg is one open box, so the list offers this cut beside the first.
    cutState(second, Cut{"20", "20", "0"});
    // The trigger fires on any UPDATE that sets quantidade_resgatada, so it is created after
    // cutState, which sets that column on this very item and would be refused. It raises for the
    // second item alone and lets the first cut's update through.
    QCOMPARE(m_fx->admin(QStringLiteral(
                 "CREATE FUNCTION kovra_ven.recusa_resgate() RETURNS trigger LANGUAGE plpgsql AS $$\n"
                 "BEGIN IF NEW.sequencial_item_pedido = %1 THEN RAISE EXCEPTION 'resgate recusado'; END IF; RETURN NEW; END; $$;\n"
                 "CREATE TRIGGER recusa_resgate BEFORE UPDATE OF quantidade_resgatada ON kovra_ven.item_pedido\n"
                 "  FOR EACH ROW EXECUTE FUNCTION kovra_ven.recusa_resgate();")
                             .arg(second)),
             QString());
    openList();
    QCOMPARE(m_form->Q_Pendentes->recordCount(), 2);
    m_form->btnSelecionarTodos->click();
    MessageScript script;
    m_form->btnRecuperar->click();

    // The server's own message has to reach the user, and the form stays open.
    QVERIFY(script.last().text.contains(QStringLiteral("resgate recusado")));
    QVERIFY(m_form->isVisible());
    // The first cut is acceptable by itself, so its 8 units would show as 18 here if the rescue
    // kept part of its work. Nothing of product 1 may be there either: no row, hence the default
    // Decimal.
    QCOMPARE(currentOrderQuantity(2), Decimal(10));
    QCOMPARE(currentOrderQuantity(1), Decimal());
    QCOMPARE(itemColumn(first, QStringLiteral("quantidade_resgatada")).toInt(), 0);
    // The rollback must also end the transaction; one left open would take in whatever the session
    // does next.
    QVERIFY(!m_fx->db().inTransaction());
}

QTEST_MAIN(TestListaCortes)
#include "tst_listacortes.moc"
