// The distribution grid's rows and checks and its column layout: the item's
// quantity and weight, the row and order totals, the quantity a cell may take
// (exact decimals, no negatives), the quantities written back, and which
// quantity columns show, with what captions and band width.

#include "DistributionFixture.h"

#include "orders/OrderDistribution.h"
#include "platform/db/Field.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DataGridColumn.h"

#include <QTest>

using namespace OrderDistribution;

// Checks the distribution query, the quantity check, the write-back and the column layout against
// rows in a real database. Qt Test runs init and cleanup around each test function and each data
// row, so changes made to the order's items in one case don't reach the next. A test first puts
// stores and quantities in place through m_order, then calls openRows, since the query reads what
// is stored at that moment, and moves to an item with toItem before reading fields.
class TestDistribuicao : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void rows();
    void cellQuantity_data();
    void cellQuantity();
    void quantitiesWrittenBack();
    void layout_data();
    void layout();

private:
    void openRows();
    void toItem(qint64 item) { QVERIFY(m_rows->locate(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"), item)); }

    DistributedOrder m_order;
    std::unique_ptr<Query> m_rows;
    // The query is given only a raw pointer to this object, so it has to outlive m_rows.
    std::unique_ptr<UpdateSql> m_update;
};

void TestDistribuicao::init()
{
    // An empty string means success, here and in the admin and distribute calls; a failure in init
    // makes Qt Test skip the test function.
    const QString error = m_order.open(QStringLiteral("distribuicao_"));
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

void TestDistribuicao::cleanup()
{
    // The query goes first: it points at m_update and works on the order's data, which is released
    // last.
    m_rows.reset();
    m_update.reset();
    m_order.fx.reset();
}

// Can be called again within a test: assigning the new query destroys the previous one before its
// update object is replaced, and the caller has to locate its item again.
void TestDistribuicao::openRows()
{
    m_rows = std::make_unique<Query>(QStringLiteral("Data_Base"));
    m_rows->sql().setText(sqlItemDistribuicaoRede());
    m_update = std::make_unique<UpdateSql>();
    m_update->modifySql().setText(sqlAtualizaQuantidades());
    // Edits are held back until applyUpdates, which writes them with the modify SQL above.
    m_rows->setCachedUpdates(true);
    m_rows->setUpdateObject(m_update.get());
    m_rows->paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setValue(m_order.order);
    m_rows->open();
}

void TestDistribuicao::rows()
{
    // Only the weight item has a row yet: 4 kg to store 1001, 3 to 1002.
    QCOMPARE(m_order.fx->admin(QStringLiteral("INSERT INTO kovra_ven.pedido_distribuicao_rede (id_pedido_distribuicao_rede, "
                                              "sequencial_item_pedido, codigo_cliente_1, quantidade_1, codigo_cliente_2, quantidade_2) "
                                              "VALUES (1, %1, 1001, 4, 1002, 3)")
                                   .arg(m_order.items.first())),
             QString());
    openRows();
    QCOMPARE(m_rows->recordCount(), 2); // the item without a row is listed too
    toItem(m_order.items.first());
    // The same item shows 2.5 units and 25 kg, so one unit stands for 10 kg.
    QCOMPARE(m_rows->fieldByName(QStringLiteral("QUANTIDADE_ITEM")).asDecimal(), *Decimal::fromString(u"2.5"));
    QCOMPARE(m_rows->fieldByName(QStringLiteral("PESO_ITEM")).asDecimal(), Decimal(25));
    QCOMPARE(m_rows->fieldByName(QStringLiteral("TIPO_UNIDADE_MEDIDA")).asString(), QStringLiteral("KG"));
    QCOMPARE(m_rows->fieldByName(QStringLiteral("TOTAL_DISTRIBUIDO")).asDecimal(), Decimal(7));
    // This total covers the whole order: the second item, which has no row, shows the same 7
    // further down.
    QCOMPARE(m_rows->fieldByName(QStringLiteral("TOTAL_DISTRIBUIDO_GERAL")).asDecimal(), Decimal(7));
    QCOMPARE(m_rows->fieldByName(QStringLiteral("NOME_FANTASIA_2")).asString(), QStringLiteral("Boa Compra Norte"));
    toItem(m_order.items.last());
    QVERIFY(m_rows->fieldByName(QStringLiteral("ID_PEDIDO_DISTRIBUICAO_REDE")).isNull());
    QCOMPARE(m_rows->fieldByName(QStringLiteral("QUANTIDADE_ITEM")).asDecimal(), Decimal(10));
    QCOMPARE(m_rows->fieldByName(QStringLiteral("PESO_ITEM")).asDecimal(), Decimal(7)); // 10 trays of 0.7 kg
    QCOMPARE(m_rows->fieldByName(QStringLiteral("TOTAL_DISTRIBUIDO_GERAL")).asDecimal(), Decimal(7));

    // A weight item lighter than one unit shows one unit.
    QCOMPARE(m_order.fx->admin(QStringLiteral("UPDATE kovra_ven.item_pedido SET quantidade = 7 WHERE sequencial_item_pedido = %1")
                                   .arg(m_order.items.first())),
             QString());
    // The open query was read before the update, so it is opened afresh. At 10 kg to a unit, 7 kg
    // would be 0.7, and 1 is expected instead.
    openRows();
    toItem(m_order.items.first());
    QCOMPARE(m_rows->fieldByName(QStringLiteral("QUANTIDADE_ITEM")).asDecimal(), Decimal(1));
}

// Each case gives the stored item quantity, what column 1 already holds, the value typed into
// column 2 and the expected refusal, empty when the value is accepted.
void TestDistribuicao::cellQuantity_data()
{
    QTest::addColumn<QString>("itemQuantity");
    QTest::addColumn<QString>("column1");
    QTest::addColumn<QVariant>("typed"); // into column 2
    QTest::addColumn<QString>("refusal");

    const QString over = textoExcedeQuantidade();
    // 4 + 6 = 10 reaches the limit exactly and is accepted. The item is sold by weight, so the
    // limit is its 10 kg and not its unit count, which would be 1.
    QTest::newRow("up to the item's quantity") << "10" << "4" << QVariant(QStringLiteral("6")) << "";
    QTest::newRow("just over it") << "10" << "4" << QVariant(QStringLiteral("6.001")) << over;
    QTest::newRow("a cleared cell counts as 0") << "4" << "4" << QVariant(QString()) << "";
    // In binary floating point 0.1 + 0.2 comes out slightly above 0.3 and would be refused, so
    // this case holds the sum to exact decimals.
    QTest::newRow("0.1 and 0.2 of 0.3") << "0.3" << "0.1" << QVariant(QStringLiteral("0.2")) << "";
    // 4 - 1 = 3 is well within 10, so only a separate check on the sign can refuse it.
    QTest::newRow("negative") << "10" << "4" << QVariant(QStringLiteral("-1"))
                              << "Operação não permitida! A quantidade distribuída não pode ser negativa. Por favor verifique.";
}

void TestDistribuicao::cellQuantity()
{
    QFETCH(QString, itemQuantity);
    QFETCH(QString, column1);
    QFETCH(QVariant, typed);
    QFETCH(QString, refusal);
    QCOMPARE(m_order.fx->admin(QStringLiteral("UPDATE kovra_ven.item_pedido SET quantidade = %1 WHERE sequencial_item_pedido = %2")
                                   .arg(itemQuantity)
                                   .arg(m_order.items.first())),
             QString());
    // Column 2 gets a store but no quantity, so the sum is column 1 plus the typed value.
    QCOMPARE(m_order.distribute({{1, 1001}, {2, 1002}}, {{1, column1}}), QString());
    openRows();
    toItem(m_order.items.first());
    QCOMPARE(recusaQuantidade(*m_rows, typed, 2), refusal);
}

// Columns 1 and 3 are used and 2 is left out, so a quantity written to the wrong column would show
// in the row read back.
void TestDistribuicao::quantitiesWrittenBack()
{
    QCOMPARE(m_order.distribute({{1, 1001}, {3, 1002}}), QString());
    openRows();
    toItem(m_order.items.first());
    m_rows->edit();
    m_rows->fieldByName(QStringLiteral("QUANTIDADE_1")).setAsDecimal(*Decimal::fromString(u"12.345"));
    m_rows->fieldByName(QStringLiteral("QUANTIDADE_3")).setAsDecimal(Decimal(5));
    m_rows->post();
    m_rows->applyUpdates();
    m_rows->commitUpdates();
    QCOMPARE(m_order.row(m_order.items.first()), QStringLiteral("1:1001:12.345 3:1002:5"));
    // The other item's quantities stay empty, which shows that the update touches only the edited
    // row.
    QCOMPARE(m_order.row(m_order.items.last()), QStringLiteral("1:1001: 3:1002:"));
}

void TestDistribuicao::layout_data()
{
    QTest::addColumn<QList<int>>("used");
    QTest::addColumn<bool>("childOrders");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<int>("bandWidth");

    // The caption is the store code, a carriage return and the first 11 characters of the name,
    // trailing space included: "Boa Compra Norte" becomes "Boa Compra ". Each used column adds 80
    // to the band, so 3 give 240 and 50 give 4000.
    QTest::newRow("network, columns 1, 2 and 7")
        << QList<int>{1, 2, 7} << false
        << QStringList{"1001\rBoa Compra ", "1002\rBoa Compra ", "1000\rBoa Compra "} << 240;
    QTest::newRow("no column used") << QList<int>{} << false << QStringList{} << 0;
    QList<int> all;
    QStringList allCaptions;
    for (int n = 1; n <= 50; ++n) {
        all << n;
        allCaptions << QStringLiteral("1001\rBoa Compra ");
    }
    QTest::newRow("all 50") << all << false << allCaptions << 4000;
    // Deliveries 1, 2 and 3 are inserted with 5, 1 and 10 March, so captions in delivery number
    // order would fail here.
    QTest::newRow("child orders: the dates in order")
        << QList<int>{1, 2, 3} << true << QStringList{"01/03/2026", "05/03/2026", "10/03/2026"} << 240;
}

void TestDistribuicao::layout()
{
    QFETCH(QList<int>, used);
    QFETCH(bool, childOrders);
    QFETCH(QStringList, captions);
    QFETCH(int, bandWidth);

    QMap<int, int> stores;
    const int network[] = {1001, 1002, 1000};
    // The three-store list is used only for the network case with exactly three columns, which
    // keeps the index in range; otherwise every column gets store 1001.
    for (int i = 0; i < used.size(); ++i)
        stores.insert(used.at(i), used.size() == 3 && !childOrders ? network[i] : 1001);
    QCOMPARE(m_order.distribute(stores), QString());
    std::unique_ptr<Query> deliveries;
    if (childOrders) {
        QCOMPARE(m_order.fx->admin(QStringLiteral("INSERT INTO kovra_ven.pedido_distrib_rede_entrega VALUES "
                                                  "(1, %1, DATE '2026-03-05'), (2, %1, DATE '2026-03-01'), (3, %1, DATE '2026-03-10')")
                                       .arg(m_order.order)),
                 QString());
        deliveries = std::make_unique<Query>(QStringLiteral("Data_Base"));
        deliveries->sql().setText(sqlEntregas());
        deliveries->paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setValue(m_order.order);
        deliveries->open();
        QCOMPARE(deliveries->fieldByName(QStringLiteral("MAIOR_ENTREGA")).asInteger(), 3);
    }
    openRows();
    // Without child orders the deliveries pointer is null, and the captions come from the stores
    // in the rows.
    const Layout result = montaLayout(*m_rows, deliveries.get());
    QCOMPARE(result.colunas, used);
    QCOMPARE(result.titulos, captions);
    QCOMPARE(result.larguraBanda, bandWidth);

    // On the grid: the used columns shown with their captions, the band with them.
    DataGrid grid;
    grid.setKind(DataGrid::Kind::BandedView);
    DataGridBand *band = grid.addBand(QStringLiteral("Distribuição"));
    // All 50 columns are added without a caption, so the ones checked below come from
    // aplicaLayout.
    for (int n = 1; n <= 50; ++n)
        grid.addColumn(QStringLiteral("QUANTIDADE_%1").arg(n), QString(), 100, band);
    aplicaLayout(grid, result);
    QCOMPARE(band->isVisible(), !used.isEmpty());
    for (int n = 1; n <= 50; ++n) {
        DataGridColumn *column = grid.columnByFieldName(QStringLiteral("QUANTIDADE_%1").arg(n));
        QCOMPARE(column->isVisible(), used.contains(n));
        // Captions follow the position in the used list, not the column number: column 7 is third
        // in 1, 2, 7 and takes the third caption.
        if (used.contains(n))
            QCOMPARE(column->ownCaption(), captions.at(used.indexOf(n)));
    }
}

// The moc include after this has to stay, because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestDistribuicao)
#include "tst_distribuicao.moc"
