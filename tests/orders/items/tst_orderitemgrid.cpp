// The item grid of the order detail: each item's colours (cancelled, cut to
// nothing, the current row, below its minimum price), the minimum-price
// column priced from the table, the mix order's predicted quantity, and what
// the show leaves of the re-invoicing panel and of an order a transfer order
// generated.

#include "tests/orders/detail/DetailFixture.h"
#include "tests/orders/OrderSession.h"
#include "tests/orders/detail/ShownDetail.h"
#include "tests/support/ModalSteps.h"
#include "tests/support/SeededOrder.h"

#include "orders/U_DigitacaoPedidoDetalhe.h"

#include "framework/C_DetailGrid5.h"
#include "platform/core/Decimal.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DataGridColumn.h"
#include "platform/ui/Form.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SpeedButton.h"

#include <QAction>
#include <QFrame>
#include <QGroupBox>
#include <QHash>
#include <QTest>

#include <functional>
#include <memory>

// Checks what the order detail's handlers leave in grid cells, the note panel, the header record
// and the controls, for orders written to a seeded database. Each test writes its own order
// through seed(). Most then open its header in an OrderListStandIn, pass that to openForm(), which
// opens the items without showing the form, and let drawn() call the custom draw handler on a cell
// built by hand. showByOrigin goes through showOrderInDetail instead and checks inside its
// callback. The tests share one session, m_fx, made before the first and released after the last,
// so each order is reached only by its key.
class TestOrderItemGrid : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cellColours_data();
    void cellColours();
    void eachRowDrawnWithItsOwnFigures();
    void coloursReadTheColumnsWhereverTheyStand();
    void minimumPriceColumn_data();
    void minimumPriceColumn();
    void minimumPricesOfEveryItem();
    void predictedQuantity_data();
    void predictedQuantity();
    void showByOrigin_data();
    void showByOrigin();

private:
    qint64 seed(const std::function<void(SeededOrder &)> &more = {});
    qint64 seedCancelledAndCut();
    std::unique_ptr<TF_DigitacaoPedidoDetalhe> openForm(OrderListStandIn &list);
    // The cell of an item (the first by default) in the column of the field, as the grid draws it.
    DataGridCell drawn(TF_DigitacaoPedidoDetalhe &form, const QString &fieldName, bool selected, int row = 0);

    // Empty until initTestCase() fills it; seed() and the SQL updates use it without a check.
    std::unique_ptr<HostSessionFixture> m_fx;
};

void TestOrderItemGrid::initTestCase()
{
    m_fx = seededSession(QStringLiteral("orderitemgrid_"));
    // A failure here makes Qt Test skip the test functions, so none of them runs on a session that
    // did not start.
    QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
}

void TestOrderItemGrid::cleanupTestCase()
{
    m_fx.reset();
}

// The caller's function adds items and columns before write() sends the order. Returns the key
// given by write(). An error is only a warning here, because QVERIFY expands to a bare return and
// cannot stand in a function with a result, so callers must check that the key is above 0.
qint64 TestOrderItemGrid::seed(const std::function<void(SeededOrder &)> &more)
{
    SeededOrder order(m_fx->test());
    if (more)
        more(order);
    const qint64 key = order.write();
    if (!order.error().isEmpty())
        qWarning("%s", qPrintable(order.error()));
    return key;
}

// An order of two items: one by weight, cut whole (quantity 0, 10 cut), and
// one by unit, cancelled. 0 when the seeding failed.
qint64 TestOrderItemGrid::seedCancelledAndCut()
{
    const qint64 key = seed([](SeededOrder &o) {
        o.weightItem(QStringLiteral("10"), QStringLiteral("38.50")).unitItem(QStringLiteral("4"), QStringLiteral("14.10"));
    });
    if (key <= 0)
        return 0;
    // The unit price tells the two items apart, so 14.10 and 38.50 must stay different and match
    // the seed above. One arg(key) fills both %1 markers.
    const QString error = m_fx->admin(QStringLiteral("UPDATE kovra_ven.item_pedido SET rotulo = 'CANCELADO' "
                                                     "WHERE sequencial_pedido = %1 AND valor_unitario = 14.10; "
                                                     "UPDATE kovra_ven.item_pedido SET quantidade = 0, quantidade_corte = 10 "
                                                     "WHERE sequencial_pedido = %1 AND valor_unitario = 38.50")
                                          .arg(key));
    if (!error.isEmpty())
        qWarning("%s", qPrintable(error));
    return error.isEmpty() ? key : 0;
}

// The form keeps a plain pointer to the list's header, so the list must outlive the form. The
// tests declare the list first, which destroys it last.
std::unique_ptr<TF_DigitacaoPedidoDetalhe> TestOrderItemGrid::openForm(OrderListStandIn &list)
{
    auto form = std::make_unique<TF_DigitacaoPedidoDetalhe>();
    form->MainTable = &list.header();
    // The key is set before open(), as the query reads the items of the order named by this
    // parameter.
    form->Q_Item_Pedido->paramByName(QStringLiteral("SEQUENCIAL_PEDIDO"))
        .setValue(list.header().fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).value());
    form->Q_Item_Pedido->open();
    return form;
}

// Returns the cell as the handler left it. The row is marked current by the flag alone, whatever
// record the dataset stands on, so a test can draw one row while another is current. The field
// must have a column in the grid.
DataGridCell TestOrderItemGrid::drawn(TF_DigitacaoPedidoDetalhe &form, const QString &fieldName, bool selected, int row)
{
    DataGridCell cell;
    cell.row = row;
    cell.gridColumn = form.cxGridItens->columnByFieldName(fieldName);
    cell.column = cell.gridColumn->index();
    cell.selected = selected;
    // Blue is a font colour no test expects, so a black result proves that the handler set it and
    // did not just leave the cell alone.
    cell.foreground = QColor(Qt::blue);
    cell.background = QColor(Qt::white);
    cell.text = form.cxGridItens->displayText(row, cell.column);
    form.cxGridItensDBTVCustomDrawCell(*form.cxGridItens, cell);
    return cell;
}

void TestOrderItemGrid::cellColours_data()
{
    QTest::addColumn<QString>("item");      // SQL literals: rotulo, quantidade, quantidade_corte, valor_unitario
    QTest::addColumn<bool>("mayRelease");   // the user may release sale prices
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QColor>("font");
    QTest::addColumn<bool>("message");      // the note below the grid shows

    // Qt::green is (0, 255, 0), a brighter colour than the one expected, hence the figures.
    const QColor red(Qt::red), green(0, 128, 0), black(Qt::black), white(Qt::white);
    QTest::newRow("an item as any other") << "NULL, 10, 0, 38.50" << true << false << black << false;
    QTest::newRow("a cancelled item") << "'CANCELADO', 10, 0, 38.50" << true << false << red << false;
    QTest::newRow("an item cut to nothing") << "NULL, 0, 10, 38.50" << true << false << green << false;
    QTest::newRow("the current row") << "NULL, 10, 0, 38.50" << true << true << white << false;
    QTest::newRow("below its minimum") << "NULL, 10, 0, 35.90" << true << false << red << true;
    // The red of the price wins over the white font of the current row, while the background is
    // still that of the current row.
    QTest::newRow("below its minimum, current row") << "NULL, 10, 0, 35.90" << true << true << red << true;
    // The limit itself is allowed: 36.00 against a minimum of 36.00 stays black, while 35.90 above
    // turns red and brings up the note.
    QTest::newRow("at its minimum") << "NULL, 10, 0, 36.00" << true << false << black << false;
    // Same price as the red rows; without the permission neither the colour nor the note appears.
    QTest::newRow("below, for a user who may not release") << "NULL, 10, 0, 35.90" << false << false << black << false;
}

void TestOrderItemGrid::cellColours()
{
    QFETCH(QString, item);
    QFETCH(bool, mayRelease);
    QFETCH(bool, selected);
    QFETCH(QColor, font);
    QFETCH(bool, message);
    const qint64 key = seed([](SeededOrder &o) { o.weightItem(QStringLiteral("10"), QStringLiteral("38.50")); });
    QVERIFY(key > 0);
    // The item's text goes into the statement as it is, so that NULL and a quoted label both work;
    // its four values must follow the order of the column list. The update has to run before the
    // list and the form read the order.
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_ven.item_pedido SET (rotulo, quantidade, quantidade_corte, valor_unitario) "
                                        "= (%1) WHERE sequencial_pedido = %2")
                             .arg(item)
                             .arg(key)),
             QString());
    OrderListStandIn list;
    QVERIFY2(list.open(key), qPrintable(list.error()));
    auto form = openForm(list);
    form->vPERMITE_LIBERAR_PRECO_VENDA = mayRelease;
    // Hidden before the draw, so a note seen afterwards comes from the draw. isHidden() is asked
    // because isVisible() is false for any child of a window that is not shown.
    QVERIFY(form->pnlMensagemGrid->isHidden());
    const DataGridCell cell = drawn(*form, QStringLiteral("NOME"), selected);
    QCOMPARE(cell.foreground, font);
    if (selected)
        QCOMPARE(cell.background, QColor(10, 36, 106));
    QCOMPARE(!form->pnlMensagemGrid->isHidden(), message);
}

// Each row is coloured by its own item, whichever row is current, and the
// item being edited by the figures typed into it, not yet posted.
void TestOrderItemGrid::eachRowDrawnWithItsOwnFigures()
{
    const qint64 key = seedCancelledAndCut();
    QVERIFY(key > 0);
    OrderListStandIn list;
    QVERIFY2(list.open(key), qPrintable(list.error()));
    auto form = openForm(list);
    Query &items = *form->Q_Item_Pedido;
    QCOMPARE(items.recordCount(), 2);
    const int price = items.fieldByName(QStringLiteral("VALOR_UNITARIO")).index();
    // The order of the rows is not assumed: the row priced 14.10 is the cancelled one, and with
    // two rows the other is the cut one.
    const int cancelled = items.decimalAt(0, price) == Decimal(1410, 2) ? 0 : 1;
    const int cut = 1 - cancelled;
    const auto colour = [&](int row) { return drawn(*form, QStringLiteral("NOME"), false, row).foreground; };
    // With each row current in turn, a handler that read the current record would give both rows
    // one colour. setRecNo counts from 1, rows from 0. The cut row comes last on purpose of the
    // edit below, which works on the current record.
    for (const int current : {cancelled, cut}) {
        items.setRecNo(current + 1);
        QCOMPARE(colour(cancelled), QColor(Qt::red));
        QCOMPARE(colour(cut), QColor(0, 128, 0));
    }
    // The cut item typed back to a quantity, and the current row.
    items.edit();
    // 3 is only in the edit buffer while the stored quantity is still 0, so black shows that the
    // draw reads the buffer. After cancel() the 0 counts again and the row is green.
    items.fieldByName(QStringLiteral("QUANTIDADE")).setAsDecimal(Decimal(3));
    QCOMPARE(colour(cut), QColor(Qt::black));
    QCOMPARE(colour(cancelled), QColor(Qt::red));
    items.cancel();
    QCOMPARE(colour(cut), QColor(0, 128, 0));
}

// The items opened again by a statement whose columns stand elsewhere (one
// more before them) are coloured by their own figures, not by the columns
// that now stand where theirs stood; and again once they are back.
void TestOrderItemGrid::coloursReadTheColumnsWhereverTheyStand()
{
    const qint64 key = seedCancelledAndCut();
    QVERIFY(key > 0);
    OrderListStandIn list;
    QVERIFY2(list.open(key), qPrintable(list.error()));
    auto form = openForm(list);
    Query &items = *form->Q_Item_Pedido;
    const QStringList own = items.sql().lines();
    // The extra first column moves each item column one place on and leaves its name as it was.
    QStringList shifted{QStringLiteral("SELECT 0 AS DESLOCAMENTO, X.* FROM (")};
    shifted << own << QStringLiteral(") X");
    // The first pass uses the items as openForm() opened them; the second and third change the
    // statement and open it again on the same form, so column positions kept from an earlier
    // opening would be wrong.
    for (const QStringList &lines : {own, shifted, own}) {
        if (items.sql().lines() != lines) {
            items.sql().setLines(lines);
            items.open();
        }
        // The order's key is not set again after the statement changes; two records show that it
        // still applies.
        QCOMPARE(items.recordCount(), 2);
        // Asked again on each pass, since the position differs between the two statements.
        const int price = items.fieldByName(QStringLiteral("VALOR_UNITARIO")).index();
        const int cancelled = items.decimalAt(0, price) == Decimal(1410, 2) ? 0 : 1;
        const auto colour = [&](int row) { return drawn(*form, QStringLiteral("NOME"), false, row).foreground; };
        QCOMPARE(colour(cancelled), QColor(Qt::red));
        QCOMPARE(colour(1 - cancelled), QColor(0, 128, 0));
    }
}

void TestOrderItemGrid::minimumPriceColumn_data()
{
    QTest::addColumn<int>("fechado");
    QTest::addColumn<QString>("shown");
    QTest::newRow("an open order: the table's minimum") << 0 << "36,0000";
    // Same item and table as the row above; only the closed flag turns 36 into 0.
    QTest::newRow("a closed order is not priced") << 1 << "0,0000";
}

// The column shows the price row's minimum; the item row is not touched.
void TestOrderItemGrid::minimumPriceColumn()
{
    QFETCH(int, fechado);
    QFETCH(QString, shown);
    const qint64 key = seed([fechado](SeededOrder &o) {
        o.fechado(fechado).weightItem(QStringLiteral("10"), QStringLiteral("38.50"));
    });
    QVERIFY(key > 0);
    OrderListStandIn list;
    QVERIFY2(list.open(key), qPrintable(list.error()));
    auto form = openForm(list);
    QCOMPARE(drawn(*form, QStringLiteral("PRECO_MINIMO"), false).text, shown);
    // Writing the minimum into the item would have put the dataset in Edit.
    QCOMPARE(form->Q_Item_Pedido->state(), DatasetState::Browse);
}

// Each item priced from its own price row, read together at the opening:
// the item's own table or the order's, each product's minimum, and the
// colour of the items sold below theirs.
void TestOrderItemGrid::minimumPricesOfEveryItem()
{
    // itemColumn applies to the item added just before it, so only the last two items carry their
    // own table. Their prices make the choice visible: 35.50 is below the order table's 36.00 but
    // not below 35.00, and 12.10 is below 12.50 but not below 12.00. Priced from the order's
    // table, both would turn red.
    const qint64 key = seed([](SeededOrder &o) {
        o.weightItem(QStringLiteral("10"), QStringLiteral("38.50"))
            .weightItem(QStringLiteral("20"), QStringLiteral("35.90"))
            .unitItem(QStringLiteral("4"), QStringLiteral("14.10"))
            .weightItem(QStringLiteral("5"), QStringLiteral("35.50"))
            .itemColumn(QStringLiteral("sequencial_tabela_preco"), QString::number(SeedKeys::QuantityTable))
            .unitItem(QStringLiteral("3"), QStringLiteral("12.10"))
            .itemColumn(QStringLiteral("sequencial_tabela_preco"), QString::number(SeedKeys::QuantityTable));
    });
    QVERIFY(key > 0);
    OrderListStandIn list;
    QVERIFY2(list.open(key), qPrintable(list.error()));
    auto form = openForm(list);
    // Needed for the red font: without it an item below its minimum is drawn black.
    form->vPERMITE_LIBERAR_PRECO_VENDA = true;
    Query &items = *form->Q_Item_Pedido;
    QCOMPARE(items.recordCount(), 5);
    // By the unit price, which tells the items apart: the minimum shown and the font.
    const QHash<QString, std::pair<QString, QColor>> expected{
        {QStringLiteral("38.50"), {QStringLiteral("36,0000"), QColor(Qt::black)}},
        {QStringLiteral("35.90"), {QStringLiteral("36,0000"), QColor(Qt::red)}},
        {QStringLiteral("14.10"), {QStringLiteral("12,5000"), QColor(Qt::black)}},
        {QStringLiteral("35.50"), {QStringLiteral("35,0000"), QColor(Qt::black)}},
        {QStringLiteral("12.10"), {QStringLiteral("12,0000"), QColor(Qt::black)}}};
    const int price = items.fieldByName(QStringLiteral("VALOR_UNITARIO")).index();
    for (int row = 0; row < items.recordCount(); ++row) {
        // Rounded to two places so that the text matches the keys of the table above, whatever
        // scale the column has.
        const QString unitPrice = items.decimalAt(row, price).rounded(2).toString();
        // A missing key would give an empty text and an invalid colour; this names the unexpected
        // price instead.
        QVERIFY2(expected.contains(unitPrice), qPrintable(unitPrice));
        QCOMPARE(drawn(*form, QStringLiteral("PRECO_MINIMO"), false, row).text, expected.value(unitPrice).first);
        QCOMPARE(drawn(*form, QStringLiteral("NOME"), false, row).foreground, expected.value(unitPrice).second);
    }
    // One item below its minimum, 35.90 against 36.00, is enough for the note to show once all
    // five rows are drawn.
    QVERIFY(!form->pnlMensagemGrid->isHidden());
    QCOMPARE(items.state(), DatasetState::Browse);
}

void TestOrderItemGrid::predictedQuantity_data()
{
    QTest::addColumn<int>("above");      // the predicted quantity less the items' total
    QTest::addColumn<QString>("remains");
    QTest::newRow("20 more than the items") << 20 << "20";
    // A plain subtraction would give -5 here.
    QTest::newRow("5 less than the items: never below 0") << -5 << "0";
}

void TestOrderItemGrid::predictedQuantity()
{
    QFETCH(int, above);
    QFETCH(QString, remains);
    const qint64 key = seed([](SeededOrder &o) {
        o.priceTable(SeedKeys::MixTable)
            .column(QStringLiteral("quantidade_prevista"), QStringLiteral("100"))
            .weightItem(QStringLiteral("200"), QStringLiteral("38.50"))
            .unitItem(QStringLiteral("4"), QStringLiteral("14.10"));
    });
    QVERIFY(key > 0);
    OrderListStandIn list;
    QVERIFY2(list.open(key), qPrintable(list.error()));
    QVERIFY(list.vExibirQtdeNegociadaMixProduto());
    auto form = openForm(list);
    const Decimal total = form->Q_Item_Pedido->fieldByName(QStringLiteral("TOTAL_QUANTIDADE_ITEM")).asDecimal();
    // Keeps the predicted quantity from going negative in the row that takes 5 off the total.
    QVERIFY(total > 5);
    // Worked from the total the query returns, not from a fixed figure. With a total of 204, say,
    // the two rows would type 224 and 199, leaving 20 and 0.
    const Decimal prevista = total.rounded(0, Decimal::Rounding::HalfEven) + Decimal(above);
    list.header().edit();
    list.header().fieldByName(QStringLiteral("QUANTIDADE_PREVISTA")).setAsDecimal(prevista);
    // Posted so that the header is back in Browse; the Edit state found after the handler can then
    // only come from the handler, which writes the remainder and leaves it unposted.
    list.header().post();
    QCOMPARE(list.header().state(), DatasetState::Browse);
    MessageScript script;
    // Called directly, as leaving the field would do, since the form is not shown and has no focus
    // to lose.
    form->edtQuantidadePrevistaExit(form->edtQuantidadePrevista);
    QCOMPARE(list.header().state(), DatasetState::Edit);
    QCOMPARE(list.header().fieldByName(QStringLiteral("RESTANTE_MIX_PRODUTO")).asDecimal().toString(), remains);
    QCOMPARE(script.count(), 0);
}

void TestOrderItemGrid::showByOrigin_data()
{
    QTest::addColumn<QString>("origem");
    QTest::addColumn<bool>("transfer");   // a transfer order generated the order
    QTest::addColumn<bool>("panel");      // the re-invoicing panel and its menu entries
    QTest::addColumn<bool>("unidade");    // the shipped-units column
    QTest::addColumn<bool>("editable");   // the item grid usable (a view-only order's rows still scroll)

    // This row and the last share an origin and differ only in the transfer order, so the message
    // is tied to that and not to the origin.
    QTest::newRow("order entry") << "CA" << false << false << false << true;
    QTest::newRow("re-invoicing") << "BO" << false << true << true << true;
    QTest::newRow("generated by a transfer order") << "CA" << true << false << false << true;
}

void TestOrderItemGrid::showByOrigin()
{
    QFETCH(QString, origem);
    QFETCH(bool, transfer);
    QFETCH(bool, panel);
    QFETCH(bool, unidade);
    QFETCH(bool, editable);
    const qint64 key = seed([transfer](SeededOrder &o) {
        o.weightItem(QStringLiteral("10"), QStringLiteral("38.50"));
        if (transfer)
            o.fromTransferOrder();
    });
    QVERIFY(key > 0);
    // In place before the form is shown, so that messages raised during the show are recorded.
    MessageScript script;
    // A failed check in the callback returns from the callback only: the test is marked as failed,
    // but the message check below still runs.
    showOrderInDetail(key, origem, [&](TF_DigitacaoPedidoDetalhe &shown) {
        TF_DigitacaoPedidoDetalhe *form = &shown;
        QCOMPARE(!form->gbAdicionaItensBO->isHidden(), panel);
        QCOMPARE(form->IncluirProdutodoBoletimOcorrncia1->isVisible(), panel);
        QCOMPARE(form->IncluirProdutoComposio1->isVisible(), panel);
        if (panel)
            QVERIFY(form->B_AdicionaItens->isEnabled());
        QCOMPARE(form->cxGridItens->columnByFieldName(QStringLiteral("QUANTIDADE_EXPEDIDO"))->isVisible(), unidade);
        // True in all three rows: even the view-only order leaves the grid enabled, so its rows
        // can be scrolled.
        QCOMPARE(form->cxGridItens->isEnabled(), editable);
        QVERIFY(form->B_Sair->isEnabled());
    });
    // Compared whole, accents included, so any change to the form's wording must be made here too.
    const QString viewOnly = QStringLiteral("Pedido Gerado Automaticamente através do processo de Ordem de Transferência. "
                                            "Somente é permitido visualizar os dados");
    bool told = false;
    // Looks for this one text among those shown and passes over others; for an order without a
    // transfer it must be absent.
    for (const ShownMessage &shown : script.shown())
        told = told || shown.text == viewOnly;
    QCOMPARE(told, transfer);
}

// The include after it brings in the meta-object code of the class, which is declared in a .cpp;
// without it the program does not link.
QTEST_MAIN(TestOrderItemGrid)
#include "tst_orderitemgrid.moc"
