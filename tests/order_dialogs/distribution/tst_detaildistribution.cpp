// The distribution tab of the real order detail, over a seeded network order:
// the tab and its buttons by the kind of distribution, the quantity columns
// laid out when the tab becomes current, the row total a typed cell makes,
// the cell checks before a row is written and the row written back, the two
// check boxes that exclude each other, and the store selection and delivery
// dates opened from the tab.

#include "DistributionFixture.h"

#include "tests/orders/detail/ShownDetail.h"

#include "order_dialogs/OrderDialogUnits.h"
#include "order_dialogs/U_DigitacaoPedidoDetalheDistribuicaoFilho.h"
#include "order_dialogs/U_DigitacaoPedidoDetalhesRedeLojas.h"
#include "orders/OrderDistribution.h"
#include "orders/U_DigitacaoPedidoDetalhe.h"
#include "platform/core/Decimal.h"
#include "platform/core/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DBMemo.h"
#include "platform/ui/DataGridColumn.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SpeedButton.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QScrollBar>
#include <QImage>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include <functional>

class TestDetailDistribution : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void tabOnEntering_data();
    void tabOnEntering();
    void enteringAlignsTheRows_data();
    void enteringAlignsTheRows();
    void cellsChecked();
    void quantityTypedInACell_data();
    void quantityTypedInACell();
    void leavingTheGridWritesTheRow_data();
    void leavingTheGridWritesTheRow();
    void escapeUndoesTheCell_data();
    void escapeUndoesTheCell();
    void overDistributedRowKeptFromTheDatabase();
    void checkBoxesExcludeEachOther();
    void checkBoxesClicked();
    void deliveryDatesFromTheDetail();
    void deliveryDateTypedThenAnother();
    void storesFromTheDetail();
    void storesTickedInTheirGrid_data();
    void storesTickedInTheirGrid();
    void fiftyStoresByTheMouse();
    void deliveryDatesByTheUser_data();
    void deliveriesAskAboutTypedQuantities_data();
    void closingADistributedOrder_data();
    void closingADistributedOrder();
    void deliveriesAskAboutTypedQuantities();
    void deliveryDatesByTheUser();

private:
    // Shows the order in the detail for a change and runs look while it shows.
    void showDetail(const std::function<void(TF_DigitacaoPedidoDetalhe &)> &look);
    // The captions of the quantity columns the tab shows, in column order.
    static QStringList shownColumns(TF_DigitacaoPedidoDetalhe &form)
    {
        QStringList shown;
        for (int n = 1; n <= OrderDistribution::Colunas; ++n) {
            DataGridColumn *column = form.cxGridDistribuicaoRede->columnByFieldName(QStringLiteral("QUANTIDADE_%1").arg(n));
            if (column && column->isVisible())
                shown << QStringLiteral("%1=%2").arg(n).arg(column->ownCaption());
        }
        return shown;
    }
    QString orderColumns(const QString &assignments) const
    {
        return m_order.fx->admin(
            QStringLiteral("UPDATE kovra_ven.pedido SET %1 WHERE sequencial_pedido = %2").arg(assignments).arg(m_order.order));
    }

    DistributedOrder m_order;
};

namespace {

// How the user opens a cell's editor.
enum class Opening { DoubleClick, F2, Typing };

int gridColumn(DataGrid &grid, const QString &field)
{
    DataGridColumn *column = grid.columnByFieldName(field);
    return column ? column->index() : -1;
}

int gridRow(DataGrid &grid, qint64 item)
{
    for (int row = 0; row < grid.rowCount(); ++row)
        if (grid.value(row, QStringLiteral("SEQUENCIAL_ITEM_PEDIDO")).toLongLong() == item)
            return row;
    return -1;
}

QLineEdit *cellEditor(DataGrid &grid)
{
    return qobject_cast<QLineEdit *>(grid.indexWidget(grid.currentIndex()));
}

// Clicks the item's cell of store column n, opens its editor as the user
// does and types text into it (an editor opened by typing takes the first
// key). Returns the editor, or nullptr when none opened.
QLineEdit *typeIntoCell(DataGrid &grid, qint64 item, int n, Opening how, const QString &text)
{
    const QModelIndex index = grid.model()->index(gridRow(grid, item), gridColumn(grid, QStringLiteral("QUANTIDADE_%1").arg(n)));
    if (!index.isValid())
        return nullptr;
    grid.scrollTo(index);
    const QPoint at = grid.visualRect(index).center();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, at);
    QString rest = text;
    switch (how) {
    case Opening::DoubleClick:
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, at);
        break;
    case Opening::F2:
        QTest::keyClick(&grid, Qt::Key_F2);
        break;
    case Opening::Typing:
        QTest::keyClick(&grid, text.at(0).toLatin1());
        rest = text.mid(1);
        break;
    }
    QLineEdit *editor = cellEditor(grid);
    if (!editor)
        return nullptr;
    if (how != Opening::Typing) {
        // The whole text is selected: what is typed replaces it.
        if (text.isEmpty())
            QTest::keyClick(editor, Qt::Key_Delete);
    }
    QTest::keyClicks(editor, rest);
    return editor;
}

bool inside(DataGrid &grid)
{
    QWidget *focus = QApplication::focusWidget();
    return focus && (focus == &grid || grid.isAncestorOf(focus));
}

// Makes the tab current with a click on its title, as the user does.
void clickTab(QTabWidget &pages, QWidget *page)
{
    pages.window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(pages.window()));
    QTabBar *bar = pages.tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(pages.indexOf(page)).center());
}

// Presses Tab until the focus leaves the grid (an open cell editor takes
// its Tab to the next cell); true when it left.
bool tabOutOf(DataGrid &grid)
{
    for (int step = 0; step < 6 && inside(grid); ++step) {
        QLineEdit *editor = cellEditor(grid);
        QTest::keyClick(editor ? static_cast<QWidget *>(editor) : &grid, Qt::Key_Tab);
    }
    return !inside(grid);
}

} // namespace

void TestDetailDistribution::init()
{
    const QString error = m_order.open(QStringLiteral("detaildistribution_"));
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

void TestDetailDistribution::cleanup()
{
    m_order.fx.reset();
}

void TestDetailDistribution::showDetail(const std::function<void(TF_DigitacaoPedidoDetalhe &)> &look)
{
    showOrderInDetail(m_order.order, look);
}

void TestDetailDistribution::tabOnEntering_data()
{
    QTest::addColumn<bool>("childOrders");
    QTest::addColumn<QString>("tabCaption");
    QTest::addColumn<QStringList>("captions"); // of QUANTIDADE_1 and QUANTIDADE_2; the others hidden

    QTest::newRow("store network: the stores") << false << "Distribuição Rede"
                                               << QStringList{"1001\rBoa Compra ", "1002\rBoa Compra "};
    QTest::newRow("child orders: the delivery dates") << true << "Distribuição Pedido"
                                                      << QStringList{"01/03/2026", "05/03/2026"};
}

void TestDetailDistribution::tabOnEntering()
{
    QFETCH(bool, childOrders);
    QFETCH(QString, tabCaption);
    QFETCH(QStringList, captions);
    QCOMPARE(m_order.distribute({{1, 1001}, {2, 1002}}, {{1, QStringLiteral("4")}}), QString());
    QCOMPARE(orderColumns(childOrders ? QStringLiteral("distribuir_pedido_filho = 1") : QStringLiteral("distribuicao_rede = 1")),
             QString());
    if (childOrders) {
        // Only a category that allows child orders shows their box.
        QCOMPARE(m_order.fx->admin(QStringLiteral("UPDATE kovra_ven.categoria_pedido SET permite_distribuir_pedido = 1 "
                                                  "WHERE sequencial_categoria_pedido = (SELECT sequencial_categoria_pedido "
                                                  "FROM kovra_ven.pedido WHERE sequencial_pedido = %1)")
                                       .arg(m_order.order)),
                 QString());
        QCOMPARE(m_order.fx->admin(QStringLiteral("INSERT INTO kovra_ven.pedido_distrib_rede_entrega (id_pedido_distr_rede_entrega, "
                                                  "sequencial_pedido, data_entrega) VALUES (1, %1, DATE '2026-03-05'), "
                                                  "(2, %1, DATE '2026-03-01')")
                                       .arg(m_order.order)),
                 QString());
    }
    showDetail([&](TF_DigitacaoPedidoDetalhe &form) {
        QTabWidget &pages = *form.PageControl1;
        const int tab = pages.indexOf(form.tabDistribuicaoRede);
        QVERIFY(pages.isTabVisible(tab));
        pages.setCurrentIndex(tab);
        QCOMPARE(form.btnEntregas->isVisibleTo(form.tabDistribuicaoRede), childOrders);
        QCOMPARE(form.btnDestinos->isVisibleTo(form.tabDistribuicaoRede), !childOrders);
        for (SpeedButton *b : {form.btnDestinos.get(), form.btnEntregas.get()})
            QCOMPARE(b->toolTip(), QString::fromUtf8("Adicionar Clientes Distribuição"));
        if (childOrders)
            QCOMPARE(pages.tabText(tab), tabCaption);
        QCOMPARE(form.Q_ItemDistribuicaoRede->recordCount(), 2);
        for (int n = 1; n <= OrderDistribution::Colunas; ++n) {
            DataGridColumn *column = form.cxGridDistribuicaoRede->columnByFieldName(QStringLiteral("QUANTIDADE_%1").arg(n));
            QVERIFY(column);
            QCOMPARE(column->isVisible(), n <= 2);
            if (n <= 2)
                QCOMPARE(column->ownCaption(), captions.at(n - 1));
        }
        // A store's caption shows its code over its name.
        DataGrid &grid = *form.cxGridDistribuicaoRede;
        // The item's band is 531 wide as designed.
        int fixedWidth = 0;
        for (const char *field : {"CODIGO_PRODUTO", "DESCRICAO", "QUANTIDADE_ITEM", "PESO_ITEM", "TIPO_UNIDADE_MEDIDA", "TOTAL_DISTRIBUIDO"})
            fixedWidth += grid.columnByFieldName(QString::fromLatin1(field))->width();
        QCOMPARE(fixedWidth, OrderDistribution::LarguraFixa);
        const int first = grid.columnByFieldName(QStringLiteral("QUANTIDADE_1"))->index();
        const QString shown = grid.model()->headerData(first, Qt::Horizontal).toString();
        QCOMPARE(shown, QString(captions.first()).replace(QLatin1Char('\r'), QLatin1Char('\n')));
        if (!childOrders)
            QVERIFY(grid.horizontalHeader()->height() >= 2 * grid.horizontalHeader()->fontMetrics().height());
    });
}

// Entering the tab gives every item a distribution row and, unless the order
// is cancelled, each used column its store in every row of the order.
void TestDetailDistribution::enteringAlignsTheRows_data()
{
    QTest::addColumn<QString>("situacao");
    QTest::addColumn<QStringList>("before"); // "column=store" pairs per item; "-": no row
    QTest::addColumn<QStringList>("after");  // m_order.row() per item
    QTest::addColumn<int>("rows");

    QTest::newRow("an item added later takes the stores")
        << "A" << QStringList{"1=1001 2=1002", "-"} << QStringList{"1:1001: 2:1002:", "1:1001: 2:1002:"} << 2;
    QTest::newRow("a column only some rows name reaches every row")
        << "A" << QStringList{"1=1001", "3=1000"} << QStringList{"1:1001: 3:1000:", "1:1001: 3:1000:"} << 2;
    QTest::newRow("a cancelled order only gets its missing rows")
        << "C" << QStringList{"1=1001", "-"} << QStringList{"1:1001:", ""} << 2;
}

void TestDetailDistribution::enteringAlignsTheRows()
{
    QFETCH(QString, situacao);
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    QFETCH(int, rows);
    for (int i = 0; i < before.size(); ++i) {
        if (before.at(i) == QLatin1String("-"))
            continue;
        QStringList columns{QStringLiteral("id_pedido_distribuicao_rede"), QStringLiteral("sequencial_item_pedido")};
        QStringList values{QString::number(101 + i), QString::number(m_order.items.at(i))};
        for (const QString &pair : before.at(i).split(QLatin1Char(' '))) {
            columns << QStringLiteral("codigo_cliente_") + pair.section(QLatin1Char('='), 0, 0);
            values << pair.section(QLatin1Char('='), 1, 1);
        }
        QCOMPARE(m_order.fx->admin(QStringLiteral("INSERT INTO kovra_ven.pedido_distribuicao_rede (%1) VALUES (%2)")
                                       .arg(columns.join(QLatin1Char(',')), values.join(QLatin1Char(',')))),
                 QString());
    }
    QCOMPARE(orderColumns(QStringLiteral("distribuicao_rede = 1, situacao = '%1'").arg(situacao)), QString());
    MessageScript script;
    showDetail([&](TF_DigitacaoPedidoDetalhe &form) { form.PageControl1->setCurrentWidget(form.tabDistribuicaoRede); });
    QStringList rowsAfter;
    for (qint64 item : m_order.items)
        rowsAfter << m_order.row(item);
    QCOMPARE(rowsAfter, after);
    QCOMPARE(m_order.fx->scalar(QStringLiteral("SELECT count(*) FROM kovra_ven.pedido_distribuicao_rede")).toInt(), rows);
}

// The first item (25 kg) has 4 kg in store 1001's column.
void TestDetailDistribution::cellsChecked()
{
    QCOMPARE(m_order.distribute({{1, 1001}, {2, 1002}}, {{1, QStringLiteral("4")}}), QString());
    QCOMPARE(orderColumns(QStringLiteral("distribuicao_rede = 1")), QString());
    MessageScript script;
    showDetail([&](TF_DigitacaoPedidoDetalhe &form) {
        form.PageControl1->setCurrentWidget(form.tabDistribuicaoRede);
        Query &rows = *form.Q_ItemDistribuicaoRede;
        QVERIFY(rows.locate(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"), m_order.items.first()));
        // What the row would total with 6 typed into store 1002's column.
        QCOMPARE(form.calculaTotalDistribuido(QVariant(QStringLiteral("6")), 2), Decimal(10));

        // A cell that would take the row over the item's quantity, or below
        // zero, is refused as it is typed; nothing is written.
        const auto typed = [&rows](const Decimal &quantity) {
            rows.edit();
            QString refusal;
            try {
                rows.fieldByName(QStringLiteral("QUANTIDADE_2")).setAsDecimal(quantity);
            } catch (const Error &e) {
                refusal = e.message();
            }
            rows.cancel();
            return refusal;
        };
        QCOMPARE(typed(*Decimal::fromString(u"21.001")), OrderDistribution::textoExcedeQuantidade());
        QCOMPARE(typed(Decimal(-1)),
                 QStringLiteral("Operação não permitida! A quantidade distribuída não pode ser negativa. Por favor verifique."));
        QCOMPARE(m_order.row(m_order.items.first()), QStringLiteral("1:1001:4 2:1002:"));

        // Up to the item's quantity: written at once, the row's total with it.
        rows.edit();
        rows.fieldByName(QStringLiteral("QUANTIDADE_2")).setAsDecimal(Decimal(21));
        rows.post();
        QCOMPARE(rows.fieldByName(QStringLiteral("TOTAL_DISTRIBUIDO")).asDecimal(), Decimal(25));
        QCOMPARE(m_order.row(m_order.items.first()), QStringLiteral("1:1001:4 2:1002:21"));
    });
}

// A quantity typed into a store's cell, committed with Tab, is checked as
// it leaves the editor: up to the item's quantity it is taken, beyond it the
// detail shows why and the cell keeps what it had. The row is written with
// its total once the user moves on.
void TestDetailDistribution::quantityTypedInACell_data()
{
    QTest::addColumn<int>("opening");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("stored"); // the first item's row once the user has left the grid
    QTest::addColumn<QString>("total");  // the row's "Total Distribuido" as shown
    QTest::addColumn<int>("commit");     // the key that commits the cell: Tab unless told

    const QString over = OrderDistribution::textoExcedeQuantidade();
    const int dbl = int(Opening::DoubleClick), f2 = int(Opening::F2), typing = int(Opening::Typing);
    QTest::newRow("double click: 21 makes the 25 kg whole") << dbl << 2 << "21" << "" << "1:1001:4 2:1002:21" << "25,000" << 0;
    QTest::newRow("F2: 21,001 is over the 25 kg") << f2 << 2 << "21,001" << over << "1:1001:4 2:1002:" << "4,000" << 0;
    QTest::newRow("typing: 20,5 with a decimal comma") << typing << 2 << "20,5" << "" << "1:1001:4 2:1002:20.5" << "24,500" << 0;
    QTest::newRow("typing: the 4 replaced by 25") << typing << 1 << "25" << "" << "1:1001:25 2:1002:" << "25,000" << 0;
    QTest::newRow("double click: the 4 replaced by 26") << dbl << 1 << "26" << over << "1:1001:4 2:1002:" << "4,000" << 0;
    QTest::newRow("F2: the cell emptied counts as nothing") << f2 << 1 << "" << "" << "1:1001: 2:1002:" << "0,000" << 0;
    QTest::newRow("F2: a negative quantity")
        << f2 << 2 << "-1" << "Operação não permitida! A quantidade distribuída não pode ser negativa. Por favor verifique."
        << "1:1001:4 2:1002:" << "4,000" << 0;
    const int enter = int(Qt::Key_Return);
    QTest::newRow("F2, Enter: 21 makes the 25 kg whole") << f2 << 2 << "21" << "" << "1:1001:4 2:1002:21" << "25,000" << enter;
    QTest::newRow("typing, Enter: the 4 replaced by 26") << typing << 1 << "26" << over << "1:1001:4 2:1002:" << "4,000" << enter;
}

void TestDetailDistribution::quantityTypedInACell()
{
    QFETCH(int, opening);
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, refusal);
    QFETCH(QString, stored);
    QFETCH(QString, total);
    QFETCH(int, commit);
    QCOMPARE(m_order.distribute({{1, 1001}, {2, 1002}}, {{1, QStringLiteral("4")}}), QString());
    QCOMPARE(orderColumns(QStringLiteral("distribuicao_rede = 1")), QString());
    const QString quantities = m_order.fx->scalar(QStringLiteral("SELECT string_agg(quantidade::text, ' ' ORDER BY "
                                                                 "sequencial_item_pedido) FROM kovra_ven.item_pedido"))
                                   .toString();
    MessageScript script;
    showDetail([&](TF_DigitacaoPedidoDetalhe &form) {
        clickTab(*form.PageControl1, form.tabDistribuicaoRede);
        QCOMPARE(form.PageControl1->currentWidget(), static_cast<QWidget *>(form.tabDistribuicaoRede));
        DataGrid &grid = *form.cxGridDistribuicaoRede;
        const QString field = QStringLiteral("QUANTIDADE_%1").arg(column);
        const QVariant before = grid.value(gridRow(grid, m_order.items.first()), field);
        QLineEdit *editor = typeIntoCell(grid, m_order.items.first(), column, Opening(opening), typed);
        QVERIFY2(editor, "no cell editor opened");
        QTest::keyClick(editor, commit ? Qt::Key(commit) : Qt::Key_Tab);
        if (commit)
            QVERIFY(!cellEditor(grid));
        if (refusal.isEmpty()) {
            QTest::qWait(20);
            QCOMPARE(script.count(), 0);
        } else {
            QTRY_COMPARE(script.count(), 1);
            QCOMPARE(script.last().text, refusal);
            QCOMPARE(script.last().window.data(), static_cast<QWidget *>(&form));
            QCOMPARE(grid.value(gridRow(grid, m_order.items.first()), field), before);
        }
        QVERIFY(tabOutOf(grid));
        QCOMPARE(form.Q_ItemDistribuicaoRede->state(), DatasetState::Browse);
        QCOMPARE(grid.displayText(gridRow(grid, m_order.items.first()), gridColumn(grid, QStringLiteral("TOTAL_DISTRIBUIDO"))),
                 total);
    });
    QCOMPARE(m_order.row(m_order.items.first()), stored);
    QCOMPARE(m_order.row(m_order.items.last()), QStringLiteral("1:1001: 2:1002:"));
    // Only the distribution is written: the items keep their quantities.
    QCOMPARE(m_order.fx->scalar(QStringLiteral("SELECT string_agg(quantidade::text, ' ' ORDER BY sequencial_item_pedido) "
                                               "FROM kovra_ven.item_pedido"))
                 .toString(),
             quantities);
    QCOMPARE(script.count(), refusal.isEmpty() ? 0 : 1);
}

// A quantity typed into the row, then the grid left while the row is still
// being edited: leaving it writes the row, with Tab or by a click on
// another control.
void TestDetailDistribution::leavingTheGridWritesTheRow_data()
{
    QTest::addColumn<bool>("byClick");
    QTest::newRow("the row's product clicked, then Tab out of the grid") << false;
    QTest::newRow("Tab, then a click on the order's observations") << true;
}

void TestDetailDistribution::leavingTheGridWritesTheRow()
{
    QFETCH(bool, byClick);
    QCOMPARE(m_order.distribute({{1, 1001}, {2, 1002}}, {{1, QStringLiteral("4")}}), QString());
    QCOMPARE(orderColumns(QStringLiteral("distribuicao_rede = 1")), QString());
    MessageScript script;
    showDetail([&](TF_DigitacaoPedidoDetalhe &form) {
        clickTab(*form.PageControl1, form.tabDistribuicaoRede);
        DataGrid &grid = *form.cxGridDistribuicaoRede;
        QLineEdit *editor = typeIntoCell(grid, m_order.items.first(), 1, Opening::F2, QStringLiteral("9"));
        QVERIFY(editor);
        const int row = gridRow(grid, m_order.items.first());
        if (byClick) {
            // Tab takes the 9 and opens store 1002's cell of the same row.
            QTest::keyClick(editor, Qt::Key_Tab);
        } else {
            // The click takes the 9 and leaves the row's product current.
            const QModelIndex product = grid.model()->index(row, gridColumn(grid, QStringLiteral("CODIGO_PRODUTO")));
            QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(product).center());
            QVERIFY(!cellEditor(grid));
            QCOMPARE(grid.currentIndex(), product);
        }
        QCOMPARE(form.Q_ItemDistribuicaoRede->state(), DatasetState::Edit);
        QCOMPARE(grid.value(row, QStringLiteral("QUANTIDADE_1")).toString(), QStringLiteral("9"));
        QCOMPARE(m_order.row(m_order.items.first()), QStringLiteral("1:1001:4 2:1002:"));
        if (byClick) {
            QWidget *other = form.DBMemo5;
            QVERIFY(other->isVisible());
            QTest::mouseClick(other, Qt::LeftButton);
            QCOMPARE(QApplication::focusWidget(), other);
        } else {
            QVERIFY(tabOutOf(grid));
        }
        QCOMPARE(form.Q_ItemDistribuicaoRede->state(), DatasetState::Browse);
        QCOMPARE(m_order.row(m_order.items.first()), QStringLiteral("1:1001:9 2:1002:"));
        QCOMPARE(form.Q_ItemDistribuicaoRede->fieldByName(QStringLiteral("TOTAL_DISTRIBUIDO")).asDecimal(), Decimal(9));
    });
    QCOMPARE(script.count(), 0);
}

// Esc in an open cell editor closes it and gives the cell back its text;
// the row is left as it was and nothing reaches the database. Only the next
// Esc, in the grid itself, is the form's.
void TestDetailDistribution::escapeUndoesTheCell_data()
{
    QTest::addColumn<int>("opening");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::newRow("F2 over the 4") << int(Opening::F2) << 1 << "9";
    QTest::newRow("double click on the empty cell") << int(Opening::DoubleClick) << 2 << "21";
    QTest::newRow("typing over the 4") << int(Opening::Typing) << 1 << "30";
}

void TestDetailDistribution::escapeUndoesTheCell()
{
    QFETCH(int, opening);
    QFETCH(int, column);
    QFETCH(QString, typed);
    QCOMPARE(m_order.distribute({{1, 1001}, {2, 1002}}, {{1, QStringLiteral("4")}}), QString());
    QCOMPARE(orderColumns(QStringLiteral("distribuicao_rede = 1")), QString());
    MessageScript script;
    showDetail([&](TF_DigitacaoPedidoDetalhe &form) {
        clickTab(*form.PageControl1, form.tabDistribuicaoRede);
        DataGrid &grid = *form.cxGridDistribuicaoRede;
        const int row = gridRow(grid, m_order.items.first());
        const QString field = QStringLiteral("QUANTIDADE_%1").arg(column);
        const QString shown = grid.displayText(row, gridColumn(grid, field));
        QLineEdit *editor = typeIntoCell(grid, m_order.items.first(), column, Opening(opening), typed);
        QVERIFY2(editor, "no cell editor opened");
        QCOMPARE(editor->text(), typed);
        QTest::keyClick(editor, Qt::Key_Escape);
        QTRY_VERIFY(!cellEditor(grid));
        QVERIFY(form.isVisible());
        QVERIFY(inside(grid));
        QCOMPARE(grid.displayText(row, gridColumn(grid, field)), shown);
        QCOMPARE(grid.displayText(row, gridColumn(grid, QStringLiteral("TOTAL_DISTRIBUIDO"))), QStringLiteral("4,000"));
        QVERIFY(tabOutOf(grid));
        QCOMPARE(form.Q_ItemDistribuicaoRede->state(), DatasetState::Browse);
        // With no editor open, Esc in the grid is the form's: it closes.
        const QModelIndex cell = grid.model()->index(row, gridColumn(grid, field));
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(cell).center());
        QVERIFY(inside(grid));
        QVERIFY(!cellEditor(grid));
        QTest::keyClick(&grid, Qt::Key_Escape);
        QTRY_VERIFY(!form.isVisible());
    });
    QCOMPARE(m_order.row(m_order.items.first()), QStringLiteral("1:1001:4 2:1002:"));
    QCOMPARE(script.count(), 0);
}

// A row stored over its item's quantity (the item lowered after it was
// distributed): a cell that keeps it over is refused, and leaving the grid
// with the row still over is refused at its writing, the focus kept in the
// grid and nothing written; a quantity that brings it down is written.
void TestDetailDistribution::overDistributedRowKeptFromTheDatabase()
{
    QCOMPARE(m_order.distribute({{1, 1001}, {2, 1002}}, {{1, QStringLiteral("20")}, {2, QStringLiteral("10")}}), QString());
    QCOMPARE(orderColumns(QStringLiteral("distribuicao_rede = 1")), QString());
    const QString over = OrderDistribution::textoExcedeQuantidade();
    MessageScript script;
    showDetail([&](TF_DigitacaoPedidoDetalhe &form) {
        clickTab(*form.PageControl1, form.tabDistribuicaoRede);
        DataGrid &grid = *form.cxGridDistribuicaoRede;
        const int row = gridRow(grid, m_order.items.first());
        QLineEdit *editor = typeIntoCell(grid, m_order.items.first(), 2, Opening::F2, QStringLiteral("6"));
        QVERIFY(editor);
        // A click on the row's product takes the 6 out of the editor: 26 kg, refused.
        const QModelIndex product = grid.model()->index(row, gridColumn(grid, QStringLiteral("CODIGO_PRODUTO")));
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(product).center());
        QTRY_COMPARE(script.count(), 1);
        QCOMPARE(script.last().text, over);
        QCOMPARE(grid.value(row, QStringLiteral("QUANTIDADE_2")).toString(), QStringLiteral("10"));

        // Tab out of the grid writes the row, still 30 kg of 25: refused, the focus stays.
        QTest::keyClick(&grid, Qt::Key_Tab);
        QCOMPARE(script.count(), 2);
        QCOMPARE(script.last().text, over);
        QCOMPARE(script.last().icon, MessageIcon::Error);
        QCOMPARE(script.last().window.data(), static_cast<QWidget *>(&form));
        QVERIFY(inside(grid));
        QCOMPARE(form.Q_ItemDistribuicaoRede->state(), DatasetState::Edit);
        QCOMPARE(m_order.row(m_order.items.first()), QStringLiteral("1:1001:20 2:1002:10"));

        // 5 brings it to 25: written as the user moves on.
        editor = typeIntoCell(grid, m_order.items.first(), 2, Opening::Typing, QStringLiteral("5"));
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_Tab);
        QVERIFY(tabOutOf(grid));
        QCOMPARE(m_order.row(m_order.items.first()), QStringLiteral("1:1001:20 2:1002:5"));
        QCOMPARE(form.Q_ItemDistribuicaoRede->state(), DatasetState::Browse);
    });
    QCOMPARE(script.count(), 2);
}

// Ticking the network distribution shows its tab and opens its rows; a
// network distribution is refused while the order splits into child orders.
void TestDetailDistribution::checkBoxesExcludeEachOther()
{
    MessageScript script;
    showDetail([&](TF_DigitacaoPedidoDetalhe &form) {
        const int tab = form.PageControl1->indexOf(form.tabDistribuicaoRede);
        QVERIFY(!form.PageControl1->isTabVisible(tab));
        QVERIFY(form.ckbDistribuicaoRede->isEnabled());
        form.ckbDistribuicaoRede->setChecked(true);
        QVERIFY(form.PageControl1->isTabVisible(tab));
        QCOMPARE(form.PageControl1->tabText(tab), QStringLiteral("Distribuição Rede"));
        QVERIFY(form.Q_ItemDistribuicaoRede->isActive());
        QCOMPARE(form.MainTable->fieldByName(QStringLiteral("DISTRIBUICAO_REDE")).asInteger(), 1);
        form.ckbDistribuicaoRede->setChecked(false);
        QVERIFY(!form.PageControl1->isTabVisible(tab));
        QVERIFY(!form.Q_ItemDistribuicaoRede->isActive());
        QCOMPARE(form.MainTable->fieldByName(QStringLiteral("DISTRIBUICAO_REDE")).asInteger(), 0);

        form.ckbDistribuirPedidoFilho->setChecked(true);
        const int before = script.count();
        form.ckbDistribuicaoRede->setChecked(true);
        QCOMPARE(script.count(), before + 1);
        QVERIFY(script.last().text.startsWith(QStringLiteral("Operação não permitida! Para ativar a Distribuição de Rede")));
        QCOMPARE(form.MainTable->fieldByName(QStringLiteral("DISTRIBUICAO_REDE")).asInteger(), 0);
    });
}

// The two boxes clicked with the mouse on their tabs: each writes its flag
// and shows the tab with its caption; the network box is refused while the
// child-order box is ticked.
void TestDetailDistribution::checkBoxesClicked()
{
    QCOMPARE(m_order.fx->admin(QStringLiteral("UPDATE kovra_ven.categoria_pedido SET permite_distribuir_pedido = 1 "
                                              "WHERE sequencial_categoria_pedido = (SELECT sequencial_categoria_pedido "
                                              "FROM kovra_ven.pedido WHERE sequencial_pedido = %1)")
                                   .arg(m_order.order)),
             QString());
    MessageScript script;
    QStringList steps;
    showDetail([&](TF_DigitacaoPedidoDetalhe &form) {
        QTabWidget &pages = *form.PageControl1;
        const int tab = pages.indexOf(form.tabDistribuicaoRede);
        const auto note = [&](const QString &step) {
            steps << QStringLiteral("%1: rede %2 filho %3, tab %4, boxes %5")
                         .arg(step)
                         .arg(form.MainTable->fieldByName(QStringLiteral("DISTRIBUICAO_REDE")).asInteger())
                         .arg(form.MainTable->fieldByName(QStringLiteral("DISTRIBUIR_PEDIDO_FILHO")).asInteger())
                         .arg(pages.isTabVisible(tab) ? pages.tabText(tab) : QStringLiteral("hidden"))
                         .arg(script.count());
        };
        const auto clickBox = [](QCheckBox *box) {
            QVERIFY(box->isVisible() && box->isEnabled());
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->height() / 2, box->height() / 2));
        };
        clickTab(pages, form.Tab_Produto);
        clickBox(form.ckbDistribuicaoRede);
        note(QStringLiteral("Distribuição Rede ticked"));
        QVERIFY(form.Q_ItemDistribuicaoRede->isActive());
        clickBox(form.ckbDistribuicaoRede);
        note(QStringLiteral("and unticked"));
        clickTab(pages, form.Tab_LocalEntrega);
        clickBox(form.ckbDistribuirPedidoFilho);
        note(QStringLiteral("pedidos filhos ticked"));
        clickTab(pages, form.Tab_Produto);
        clickBox(form.ckbDistribuicaoRede);
        note(QStringLiteral("Distribuição Rede ticked"));
        if (script.count())
            QCOMPARE(script.last().window.data(), static_cast<QWidget *>(&form));
    });
    QCOMPARE(steps, QStringList({"Distribuição Rede ticked: rede 1 filho 0, tab Distribuição Rede, boxes 0",
                                 "and unticked: rede 0 filho 0, tab hidden, boxes 0",
                                 "pedidos filhos ticked: rede 0 filho 1, tab Distribuição Pedido, boxes 0",
                                 "Distribuição Rede ticked: rede 0 filho 1, tab Distribuição Pedido, boxes 1"}));
    // (Leaving the detail then asks to save the changed order.)
    QVERIFY(script.shown().first().text.startsWith(QStringLiteral("Operação não permitida! Para ativar a Distribuição de Rede")));
}

// "Adicionar Entregas" opens the delivery-dates dialog through the registry;
// once it confirms, the tab shows one column per date.
void TestDetailDistribution::deliveryDatesFromTheDetail()
{
    QCOMPARE(orderColumns(QStringLiteral("distribuir_pedido_filho = 1")), QString());
    registerOrderSideDialogs();
    MessageScript script;
    QStringList shown;
    showDetail([&](TF_DigitacaoPedidoDetalhe &form) {
        form.PageControl1->setCurrentWidget(form.tabDistribuicaoRede);
        QVERIFY(form.btnEntregas->isVisibleTo(form.tabDistribuicaoRede));
        bool confirmed = false;
        QPointer<QTimer> dates = whenVisible(QStringLiteral("F_DigitacaoPedidoDetalheDistribuicaoFilho"), [&](QWidget *w) {
            auto &dialog = *static_cast<TF_DigitacaoPedidoDetalheDistribuicaoFilho *>(w);
            for (const QDate &day : {QDate(2025, 7, 20), QDate(2025, 7, 10)}) {
                dialog.B_Adiciona->click();
                dialog.Q_Entregas->fieldByName(QStringLiteral("DATA_ENTREGA")).setAsDateTime(day.startOfDay());
                dialog.Q_Entregas->post();
            }
            dialog.B_Confirma->click();
            confirmed = true;
        });
        form.btnEntregas->click();
        QTRY_VERIFY(!dates);
        QVERIFY(confirmed);
        shown = shownColumns(form);
    });
    unregisterOrderSideDialogs();
    QCOMPARE(shown, QStringList({"1=10/07/2025", "2=20/07/2025"}));
    QCOMPARE(m_order.row(m_order.items.first()), QStringLiteral("1:1001: 2:1001:"));
}

// A date typed into the new row, then "+" without Enter: the date is
// written and the row "+" opened stays for the next date.
void TestDetailDistribution::deliveryDateTypedThenAnother()
{
    QCOMPARE(orderColumns(QStringLiteral("distribuir_pedido_filho = 1")), QString());
    registerOrderSideDialogs();
    MessageScript script;
    QStringList shown;
    bool secondRowStayed = false;
    showDetail([&](TF_DigitacaoPedidoDetalhe &form) {
        form.PageControl1->setCurrentWidget(form.tabDistribuicaoRede);
        QPointer<QTimer> dates = whenVisible(QStringLiteral("F_DigitacaoPedidoDetalheDistribuicaoFilho"), [&](QWidget *w) {
            auto &dialog = *static_cast<TF_DigitacaoPedidoDetalheDistribuicaoFilho *>(w);
            DataGrid &grid = *dialog.cxGridEntregas;
            const int column = grid.columnByFieldName(QStringLiteral("DATA_ENTREGA"))->index();
            const auto typeDate = [&](const QString &day) {
                dialog.setActiveControl(&grid);
                grid.setCurrentColumn(column);
                // The first key opens the cell's editor, which takes the rest.
                QTest::keyClick(&grid, day.at(0).toLatin1());
                const QList<QLineEdit *> editors = grid.findChildren<QLineEdit *>();
                if (!editors.isEmpty())
                    QTest::keyClicks(editors.last(), day.mid(1));
            };
            dialog.B_Adiciona->click();
            typeDate(QStringLiteral("20/07/2025"));
            dialog.B_Adiciona->click();
            QTest::qWait(50);
            secondRowStayed = dialog.Q_Entregas->state() == DatasetState::Insert && dialog.Q_Entregas->recordCount() == 2;
            if (secondRowStayed)
                typeDate(QStringLiteral("10/07/2025"));
            dialog.B_Confirma->click();
            if (dialog.isVisible())
                dialog.B_Sair->click();
        });
        form.btnEntregas->click();
        QTRY_VERIFY(!dates);
        shown = shownColumns(form);
    });
    unregisterOrderSideDialogs();
    QCOMPARE(script.count(), 0);
    QVERIFY(secondRowStayed);
    QCOMPARE(shown, QStringList({"1=10/07/2025", "2=20/07/2025"}));
}

// "Destinos" opens the store selection through the registry on the order
// as saved a moment before (a header field just typed included); what it
// confirms is laid out as the tab's columns when it closes, and "&Sair"
// leaves the columns as they were.
void TestDetailDistribution::storesFromTheDetail()
{
    registerOrderSideDialogs();
    // Ticks and unticks stores in the dialog, as its check-box column does,
    // then leaves it through confirm (or "&Sair").
    const auto answer = [this](const QMap<int, int> &ticks, bool confirm, QStringList *listed = nullptr) {
        return whenVisible(QStringLiteral("F_DigitacaoPedidoDetalhesRedeLojas"), [=, this](QWidget *w) {
            auto &dialog = *static_cast<TF_DigitacaoPedidoDetalhesRedeLojas *>(w);
            Query &stores = *dialog.Q_RedesLojas;
            if (listed) {
                // The dialog reads the order as the detail saved it.
                *listed << m_order.fx->scalar(QStringLiteral("SELECT pedido_cliente FROM kovra_ven.pedido WHERE "
                                                             "sequencial_pedido = %1")
                                                  .arg(m_order.order))
                               .toString();
                for (stores.first(); !stores.eof(); stores.next())
                    *listed << stores.fieldByName(QStringLiteral("CODIGO_CLIENTE")).asString() + QLatin1Char(':')
                                   + stores.fieldByName(QStringLiteral("SELECIONADO")).asString();
            }
            for (auto it = ticks.cbegin(); it != ticks.cend(); ++it) {
                QVERIFY(stores.locate(QStringLiteral("CODIGO_CLIENTE"), it.key()));
                stores.edit();
                stores.fieldByName(QStringLiteral("SELECIONADO")).setAsInteger(it.value());
                stores.post();
            }
            (confirm ? dialog.B_Adicionar : dialog.B_Sair)->click();
        });
    };
    QCOMPARE(orderColumns(QStringLiteral("distribuicao_rede = 1")), QString());
    MessageScript script;
    QStringList listed;
    QStringList afterFirst, afterSecond, afterLeaving;
    showDetail([&](TF_DigitacaoPedidoDetalhe &form) {
        form.MainTable->fieldByName(QStringLiteral("PEDIDO_CLIENTE")).setAsString(QStringLiteral("PC-77"));
        form.PageControl1->setCurrentWidget(form.tabDistribuicaoRede);
        QVERIFY(form.btnDestinos->isVisibleTo(form.tabDistribuicaoRede));
        QVERIFY(shownColumns(form).isEmpty());

        QPointer<QTimer> step = answer({{1001, 1}, {1002, 1}}, true, &listed);
        form.btnDestinos->click();
        QTRY_VERIFY(!step);
        afterFirst = shownColumns(form);

        // 4 kg of the first item for store 1002, then 1001 gives its column to 1000.
        Query &rows = *form.Q_ItemDistribuicaoRede;
        QVERIFY(rows.locate(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"), m_order.items.first()));
        rows.edit();
        rows.fieldByName(QStringLiteral("QUANTIDADE_2")).setAsDecimal(Decimal(4));
        rows.post();
        step = answer({{1001, 0}, {1000, 1}}, true);
        form.btnDestinos->click();
        QTRY_VERIFY(!step);
        afterSecond = shownColumns(form);

        step = answer({{1001, 1}, {1002, 0}}, false);
        form.btnDestinos->click();
        QTRY_VERIFY(!step);
        afterLeaving = shownColumns(form);
    });
    unregisterOrderSideDialogs();
    QCOMPARE(listed, QStringList({"PC-77", "1001:0", "1002:0", "1000:0"}));
    QCOMPARE(afterFirst, QStringList({"1=1001\rBoa Compra ", "2=1002\rBoa Compra "}));
    QCOMPARE(afterSecond, QStringList({"1=1000\rBoa Compra ", "2=1002\rBoa Compra "}));
    QCOMPARE(afterLeaving, afterSecond);
    QCOMPARE(m_order.row(m_order.items.first()), QStringLiteral("1:1000: 2:1002:4"));
    QCOMPARE(m_order.row(m_order.items.last()), QStringLiteral("1:1000: 2:1002:"));
    QCOMPARE(script.count(), 0);
}

// "Destinos" clicked; in the store list, the blocked store drawn in red,
// the user ticks with the mouse on a store's check box and with Space on
// the current cell, each tick counted and a blocked store's refused;
// "&Confirmar" gives the ticked stores their columns in the list's order,
// "&Sair" and Esc write nothing.
void TestDetailDistribution::storesTickedInTheirGrid_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QString>("stored"); // the first item's distribution row
    QTest::newRow("Confirmar clicked") << "confirmar" << QStringList({"1=1001\rBoa Compra ", "2=1000\rBoa Compra "})
                                       << "1:1001: 2:1000:";
    QTest::newRow("Sair clicked") << "sair" << QStringList() << "";
    QTest::newRow("Esc") << "esc" << QStringList() << "";
}

void TestDetailDistribution::storesTickedInTheirGrid()
{
    QFETCH(QString, way);
    QFETCH(QStringList, columns);
    QFETCH(QString, stored);
    QCOMPARE(m_order.fx->admin(QStringLiteral("INSERT INTO kovra_fin.historico_bloqueio_cliente (id_historico_bloqueio, "
                                              "codigo_cliente, data, tipo) VALUES (1, 1002, TIMESTAMP '2025-02-01 00:00:00', 'B')")),
             QString());
    QCOMPARE(orderColumns(QStringLiteral("distribuicao_rede = 1")), QString());
    registerOrderSideDialogs();
    MessageScript script;
    QStringList steps, shown;
    showDetail([&](TF_DigitacaoPedidoDetalhe &form) {
        clickTab(*form.PageControl1, form.tabDistribuicaoRede);
        QPointer<QTimer> stores = whenVisible(QStringLiteral("F_DigitacaoPedidoDetalhesRedeLojas"), [&](QWidget *w) {
            auto &dialog = *static_cast<TF_DigitacaoPedidoDetalhesRedeLojas *>(w);
            DataGrid &grid = *dialog.cxGridRedesLojas;
            const int check = gridColumn(grid, QStringLiteral("SELECIONADO"));
            const auto rowOf = [&grid](int store) {
                for (int row = 0; row < grid.rowCount(); ++row)
                    if (grid.value(row, QStringLiteral("CODIGO_CLIENTE")).toInt() == store)
                        return row;
                return -1;
            };
            // What the list holds after each step: the store's tick, the count, the boxes shown.
            const auto note = [&](const QString &step) {
                QStringList ticks;
                for (int row = 0; row < grid.rowCount(); ++row)
                    ticks << grid.value(row, QStringLiteral("CODIGO_CLIENTE")).toString() + QLatin1Char(':')
                                 + grid.value(row, QStringLiteral("SELECIONADO")).toString();
                steps << QStringLiteral("%1 -> %2 (%3) %4")
                             .arg(step, ticks.join(QLatin1Char(' ')))
                             .arg(dialog.qtdeAdicionada())
                             .arg(script.count());
            };
            const auto clickCheck = [&](int store) {
                const QRect cell = grid.visualRect(grid.model()->index(rowOf(store), check));
                QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
            };
            // The tick column has no caption, and the whole list fits the grid's width.
            QCOMPARE(grid.model()->headerData(check, Qt::Horizontal).toString(), QString());
            QCOMPARE(grid.horizontalScrollBar()->maximum(), 0);
            // Red text in the blocked store's row, none in the others'.
            const QImage drawn = grid.viewport()->grab().toImage();
            QStringList red;
            for (int row = 0; row < grid.rowCount(); ++row) {
                const QRect cell = grid.visualRect(grid.model()->index(row, gridColumn(grid, QStringLiteral("NOME_FANTAZIA"))));
                int reds = 0;
                for (int y = cell.top(); y <= cell.bottom(); ++y)
                    for (int x = cell.left(); x <= cell.right(); ++x) {
                        const QColor c = drawn.pixelColor(x, y);
                        reds += c.red() > 200 && c.green() < 80 && c.blue() < 80;
                    }
                red << grid.value(row, QStringLiteral("CODIGO_CLIENTE")).toString() + (reds ? QStringLiteral(" red") : QString());
            }
            QCOMPARE(red, QStringList({"1001", "1002 red", "1000"}));
            clickCheck(1001);
            note(QStringLiteral("1001 clicked"));
            clickCheck(1002);
            note(QStringLiteral("1002 clicked"));
            if (script.count())
                QCOMPARE(script.last().window.data(), static_cast<QWidget *>(&dialog));
            QTest::keyClick(&grid, Qt::Key_Down); // from 1002's check box to 1000's
            QTest::keyClick(&grid, Qt::Key_Space);
            note(QStringLiteral("Space on 1000"));
            QTest::keyClick(&grid, Qt::Key_Space);
            note(QStringLiteral("Space on 1000 again"));
            QTest::keyClick(&grid, Qt::Key_Space);
            note(QStringLiteral("and again"));
            if (way == QLatin1String("confirmar"))
                QTest::mouseClick(dialog.B_Adicionar, Qt::LeftButton);
            else if (way == QLatin1String("sair"))
                QTest::mouseClick(dialog.B_Sair, Qt::LeftButton);
            else
                QTest::keyClick(&grid, Qt::Key_Escape);
        });
        QTest::mouseClick(form.btnDestinos, Qt::LeftButton);
        QTRY_VERIFY(!stores);
        shown = shownColumns(form);
    });
    unregisterOrderSideDialogs();
    QCOMPARE(steps, QStringList({"1001 clicked -> 1001:1 1002:0 1000:0 (1) 0",
                                 "1002 clicked -> 1001:1 1002:0 1000:0 (1) 1",
                                 "Space on 1000 -> 1001:1 1002:0 1000:1 (2) 1",
                                 "Space on 1000 again -> 1001:1 1002:0 1000:0 (1) 1",
                                 "and again -> 1001:1 1002:0 1000:1 (2) 1"}));
    QCOMPARE(script.shown().first().text, QStringLiteral("ATENÇÃO! O Cliente está Bloqueado. Por favor verifique."));
    QCOMPARE(script.count(), 1);
    QCOMPARE(shown, columns);
    QCOMPARE(m_order.row(m_order.items.first()), stored);
}

// With 50 stores taking part, a click on another store's box is refused
// (the box the dialog's own); a click that unticks one makes room for it.
void TestDetailDistribution::fiftyStoresByTheMouse()
{
    // 48 more stores of the network: with 1000, 1001 and 1002, 51 stores; columns 1 to 50 taken.
    QCOMPARE(m_order.fx->admin(QStringLiteral(
                 "INSERT INTO kovra_ven.entidade (id_entidade, codigo_entidade, nome, tipo_pessoa) "
                 "  SELECT 2000 + n, 2000 + n, 'Loja ' || n, 'J' FROM generate_series(1, 48) n;"
                 "INSERT INTO kovra_fin.cliente (codigo_cliente, id_entidade, razao_social, nome_fantazia, cgc, cgc_matriz, "
                 "tipo_pessoa, uf, sequencial_situacao_cliente) SELECT 2000 + n, 2000 + n, 'Loja ' || n, 'Loja ' || n, "
                 "'cnpj' || n, '33.444.555/0001-10', 'J', 'GO', 1 FROM generate_series(1, 48) n;")),
             QString());
    QMap<int, int> columns{{1, 1000}, {2, 1001}};
    for (int n = 3; n <= 50; ++n)
        columns.insert(n, 2000 + n - 2);
    QCOMPARE(m_order.distribute(columns), QString());
    QCOMPARE(orderColumns(QStringLiteral("distribuicao_rede = 1")), QString());
    registerOrderSideDialogs();
    MessageScript script;
    QStringList steps;
    QStringList shown;
    showDetail([&](TF_DigitacaoPedidoDetalhe &form) {
        clickTab(*form.PageControl1, form.tabDistribuicaoRede);
        QPointer<QTimer> stores = whenVisible(QStringLiteral("F_DigitacaoPedidoDetalhesRedeLojas"), [&](QWidget *w) {
            auto &dialog = *static_cast<TF_DigitacaoPedidoDetalhesRedeLojas *>(w);
            DataGrid &grid = *dialog.cxGridRedesLojas;
            const int check = gridColumn(grid, QStringLiteral("SELECIONADO"));
            const auto clickCheck = [&](int store) {
                for (int row = 0; row < grid.rowCount(); ++row)
                    if (grid.value(row, QStringLiteral("CODIGO_CLIENTE")).toInt() == store) {
                        const QModelIndex cell = grid.model()->index(row, check);
                        grid.scrollTo(cell);
                        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(cell).center());
                    }
                QStringList boxes;
                for (const ShownMessage &m : script.shown())
                    boxes << m.text + (m.window == &dialog ? QString() : QStringLiteral(" (outside the dialog)"));
                steps << QStringLiteral("%1: %2 %3").arg(store).arg(dialog.qtdeAdicionada()).arg(boxes.join(QStringLiteral(" / ")));
            };
            steps << QStringLiteral("shown: %1").arg(dialog.qtdeAdicionada());
            clickCheck(1002);
            clickCheck(2001); // unticked: its column given back
            clickCheck(1002);
            QTest::mouseClick(dialog.B_Adicionar, Qt::LeftButton);
        });
        QTest::mouseClick(form.btnDestinos, Qt::LeftButton);
        QTRY_VERIFY(!stores);
        shown = shownColumns(form);
    });
    unregisterOrderSideDialogs();
    const QString fifty = QStringLiteral("ATENÇÃO! É permitido selecionar apenas 50 Lojas para a distribuição. Por favor verifique.");
    QCOMPARE(steps, QStringList({QStringLiteral("shown: 50"), QStringLiteral("1002: 50 ") + fifty,
                                 QStringLiteral("2001: 49 ") + fifty, QStringLiteral("1002: 50 ") + fifty}));
    QCOMPARE(shown.size(), 50);
    QCOMPARE(shown.at(2), QStringLiteral("3=1002\rBoa Compra "));
}

// "Entregas" clicked; in the delivery dates the user adds dates with "+"
// and types them, has a repeated and an early date refused, changes one with
// "~", deletes one with "-" (No first), then leaves: "&Confirma" keeps the
// dates as the tab's columns, "&Sair" and Esc keep nothing.
void TestDetailDistribution::deliveryDatesByTheUser_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QString>("stored"); // the first item's distribution row
    QTest::newRow("Confirma clicked") << "confirma" << QStringList({"1=10/07/2025", "2=25/07/2025"}) << "1:1001: 2:1001:";
    QTest::newRow("Sair clicked") << "sair" << QStringList() << "";
    QTest::newRow("Esc") << "esc" << QStringList() << "";
}

void TestDetailDistribution::deliveryDatesByTheUser()
{
    QFETCH(QString, way);
    QFETCH(QStringList, columns);
    QFETCH(QString, stored);
    QCOMPARE(orderColumns(QStringLiteral("distribuir_pedido_filho = 1, data_emissao = DATE '2025-07-01'")), QString());
    registerOrderSideDialogs();
    MessageScript script;
    int deletions = 0; // the first "-" answered No, the second Yes
    script.answerWith([&deletions](const ShownMessage &box) {
        if (box.buttons != MessageButtons::YesNo)
            return int(ModalResult::Ok);
        return int(++deletions == 1 ? ModalResult::No : ModalResult::Yes);
    });
    QStringList steps, shown;
    showDetail([&](TF_DigitacaoPedidoDetalhe &form) {
        clickTab(*form.PageControl1, form.tabDistribuicaoRede);
        QPointer<QTimer> dates = whenVisible(QStringLiteral("F_DigitacaoPedidoDetalheDistribuicaoFilho"), [&](QWidget *w) {
            auto &dialog = *static_cast<TF_DigitacaoPedidoDetalheDistribuicaoFilho *>(w);
            DataGrid &grid = *dialog.cxGridEntregas;
            Query &list = *dialog.Q_Entregas;
            const int dateColumn = gridColumn(grid, QStringLiteral("DATA_ENTREGA"));
            // Clicks the current row's date and types over it (the first key opens the editor).
            const auto typeDate = [&](const QString &day) {
                const QModelIndex cell = grid.model()->index(std::max(grid.currentRow(), 0), dateColumn);
                QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(cell).center());
                QTest::keyClick(&grid, day.at(0).toLatin1());
                if (QLineEdit *editor = cellEditor(grid))
                    QTest::keyClicks(editor, day.mid(1));
            };
            const auto clickRowOf = [&](const QString &day) {
                for (int row = 0; row < grid.rowCount(); ++row)
                    if (grid.displayText(row, dateColumn) == day) {
                        const QModelIndex cell = grid.model()->index(row, gridColumn(grid, QStringLiteral("NOME_CLIENTE")));
                        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(cell).center());
                    }
            };
            // The list, its state and the boxes shown since the last step.
            int boxes = 0;
            const auto note = [&](const QString &step) {
                QStringList rows;
                for (int row = 0; row < grid.rowCount(); ++row)
                    rows << grid.displayText(row, gridColumn(grid, QStringLiteral("ORDEM_ENTREGA"))) + QLatin1Char(' ')
                                + grid.displayText(row, dateColumn);
                QStringList shownNow;
                for (; boxes < script.count(); ++boxes)
                    shownNow << script.shown().at(boxes).text
                                    + (script.shown().at(boxes).window == &dialog ? QString() : QStringLiteral(" (outside the dialog)"));
                steps << QStringLiteral("%1: %2 [%3] %4")
                             .arg(step, rows.join(QStringLiteral(", ")))
                             .arg(int(list.state()))
                             .arg(shownNow.join(QStringLiteral(" / ")));
            };
            // The columns fill the grid's width.
            QCOMPARE(grid.horizontalHeader()->length(), grid.viewport()->width());
            QTest::mouseClick(dialog.B_Adiciona, Qt::LeftButton);
            note(QStringLiteral("+"));
            QTest::mouseClick(dialog.B_Adiciona, Qt::LeftButton);
            note(QStringLiteral("+ again"));
            typeDate(QStringLiteral("20/07/2025"));
            QTest::mouseClick(dialog.B_Adiciona, Qt::LeftButton);
            QTest::qWait(20);
            note(QStringLiteral("20/07 and +"));
            typeDate(QStringLiteral("20/07/2025"));
            QTest::mouseClick(dialog.B_Adiciona, Qt::LeftButton);
            note(QStringLiteral("20/07 again and +"));
            typeDate(QStringLiteral("30/06/2025"));
            QTest::mouseClick(dialog.B_Confirma, Qt::LeftButton);
            note(QStringLiteral("30/06 and Confirma"));
            typeDate(QStringLiteral("10/07/2025"));
            QTest::mouseClick(dialog.B_Adiciona, Qt::LeftButton);
            QTest::qWait(20);
            typeDate(QStringLiteral("01/07/2025"));
            clickRowOf(QStringLiteral("20/07/2025")); // writes the issue date on the way
            QTest::qWait(20);
            note(QStringLiteral("10/07, +, 01/07, 20/07 clicked"));
            QTest::mouseClick(dialog.B_Altera, Qt::LeftButton);
            typeDate(QStringLiteral("25/07/2025"));
            clickRowOf(QStringLiteral("01/07/2025"));
            QTest::qWait(20);
            note(QStringLiteral("~ 25/07, 01/07 clicked"));
            clickRowOf(QStringLiteral("01/07/2025"));
            QTest::mouseClick(dialog.B_Exclui, Qt::LeftButton);
            note(QStringLiteral("- No"));
            QTest::mouseClick(dialog.B_Exclui, Qt::LeftButton);
            note(QStringLiteral("- Yes"));
            if (way == QLatin1String("confirma"))
                QTest::mouseClick(dialog.B_Confirma, Qt::LeftButton);
            else if (way == QLatin1String("sair"))
                QTest::mouseClick(dialog.B_Sair, Qt::LeftButton);
            else
                QTest::keyClick(&grid, Qt::Key_Escape);
        });
        QTest::mouseClick(form.btnEntregas, Qt::LeftButton);
        QTRY_VERIFY(!dates);
        shown = shownColumns(form);
    });
    unregisterOrderSideDialogs();
    const QString early = QStringLiteral("Atenção! A Data de Entrega 30/06/2025 não pode ser menor que a data de Emissão 01/07/2025.");
    const QString twice = QStringLiteral("Atenção! A Data de Entrega 20/07/2025 já foi cadastrada. Por favor verifique.");
    QCOMPARE(steps, QStringList({QStringLiteral("+: 1  [3] "),
                                 QStringLiteral("+ again: 1  [3] Atenção é obrigatório informar a Data de Entrega"),
                                 QStringLiteral("20/07 and +: 1 20/07/2025, 2  [3] "),
                                 QStringLiteral("20/07 again and +: 1 20/07/2025, 2 20/07/2025 [3] ") + twice,
                                 QStringLiteral("30/06 and Confirma: 1 20/07/2025, 2 30/06/2025 [3] ") + early,
                                 QStringLiteral("10/07, +, 01/07, 20/07 clicked: 1 01/07/2025, 2 10/07/2025, 3 20/07/2025 [1] "),
                                 QStringLiteral("~ 25/07, 01/07 clicked: 1 01/07/2025, 2 10/07/2025, 3 25/07/2025 [1] "),
                                 QStringLiteral("- No: 1 01/07/2025, 2 10/07/2025, 3 25/07/2025 [1] Deseja excluir registro?"),
                                 QStringLiteral("- Yes: 1 10/07/2025, 2 25/07/2025 [1] Deseja excluir registro?")}));
    QCOMPARE(shown, columns);
    QCOMPARE(m_order.row(m_order.items.first()), stored);
    QCOMPARE(m_order.fx->scalar(QStringLiteral("SELECT count(*) FROM kovra_ven.pedido_distrib_rede_entrega")).toInt(),
             columns.size());
}

// Quantities typed into the grid a moment before "Entregas" is clicked are
// quantities already distributed: confirming new dates asks first, and No
// keeps them, whether the typed row was written or still being edited.
void TestDetailDistribution::deliveriesAskAboutTypedQuantities_data()
{
    QTest::addColumn<bool>("rowWritten");
    QTest::newRow("the row written by Tab to the next one") << true;
    QTest::newRow("the row still being edited") << false;
}

void TestDetailDistribution::deliveriesAskAboutTypedQuantities()
{
    QFETCH(bool, rowWritten);
    QCOMPARE(m_order.distribute({{1, 1001}, {2, 1001}}), QString());
    QCOMPARE(orderColumns(QStringLiteral("distribuir_pedido_filho = 1, data_emissao = DATE '2025-07-01'")), QString());
    QCOMPARE(m_order.fx->admin(QStringLiteral("INSERT INTO kovra_ven.pedido_distrib_rede_entrega (id_pedido_distr_rede_entrega, "
                                              "sequencial_pedido, data_entrega) VALUES (101, %1, DATE '2025-07-05'), "
                                              "(102, %1, DATE '2025-07-10')")
                                   .arg(m_order.order)),
             QString());
    registerOrderSideDialogs();
    MessageScript script;
    script.answer(ModalResult::No);
    QStringList shown;
    showDetail([&](TF_DigitacaoPedidoDetalhe &form) {
        clickTab(*form.PageControl1, form.tabDistribuicaoRede);
        DataGrid &grid = *form.cxGridDistribuicaoRede;
        QLineEdit *editor = typeIntoCell(grid, m_order.items.first(), rowWritten ? 2 : 1, Opening::F2, QStringLiteral("5"));
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_Tab);
        QCOMPARE(form.Q_ItemDistribuicaoRede->state(), rowWritten ? DatasetState::Browse : DatasetState::Edit);
        QPointer<QTimer> dates = whenVisible(QStringLiteral("F_DigitacaoPedidoDetalheDistribuicaoFilho"), [&](QWidget *w) {
            auto &dialog = *static_cast<TF_DigitacaoPedidoDetalheDistribuicaoFilho *>(w);
            DataGrid &list = *dialog.cxGridEntregas;
            QTest::mouseClick(dialog.B_Adiciona, Qt::LeftButton);
            const QModelIndex cell = list.model()->index(list.currentRow(), gridColumn(list, QStringLiteral("DATA_ENTREGA")));
            QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(cell).center());
            QTest::keyClick(&list, Qt::Key_2);
            if (QLineEdit *date = cellEditor(list))
                QTest::keyClicks(date, QStringLiteral("0/07/2025"));
            QTest::mouseClick(dialog.B_Confirma, Qt::LeftButton);
            if (dialog.isVisible())
                QTest::mouseClick(dialog.B_Sair, Qt::LeftButton);
        });
        QTest::mouseClick(form.btnEntregas, Qt::LeftButton);
        QTRY_VERIFY(!dates);
        shown = shownColumns(form);
    });
    unregisterOrderSideDialogs();
    QCOMPARE(script.count(), 1);
    QCOMPARE(script.last().text, QStringLiteral("O Pedido já possui quantidades distribução para algumas datas de entregas. "
                                                "Deseja prosseguir? \r\nEste processo irá limpar as quantidades anteriores."));
    QCOMPARE(shown, QStringList({"1=05/07/2025", "2=10/07/2025"}));
    QCOMPARE(m_order.row(m_order.items.first()), rowWritten ? QStringLiteral("1:1001: 2:1001:5") : QStringLiteral("1:1001:5 2:1001:"));
    QCOMPARE(m_order.fx->scalar(QStringLiteral("SELECT count(*) FROM kovra_ven.pedido_distrib_rede_entrega")).toInt(), 2);
}

// A quantity typed into the grid and "&Fechar" clicked: the close writes
// the row first; an approved order then has its distribution generated and
// is cancelled, one awaiting approval is told it gets it at approval; the
// detail closes either way.
void TestDetailDistribution::closingADistributedOrder_data()
{
    QTest::addColumn<QString>("situacao");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("generated"); // orders made from the distribution: store 1001's, the only one with quantities
    QTest::newRow("approved: generated and cancelled")
        << "A" << "Atenção! A Distribuição Rede foi gerada com sucesso! Este pedido será cancelado." << 1;
    QTest::newRow("awaiting approval")
        << "E"
        << "Atenção! Para gerar a Distribuição o pedido precisa primeiro ser Aprovado, sendo que no momento da aprovação a "
           "distribuição será gerada automativamente!"
        << 0;
}

void TestDetailDistribution::closingADistributedOrder()
{
    QFETCH(QString, situacao);
    QFETCH(QString, message);
    QFETCH(int, generated);
    QCOMPARE(m_order.distribute({{1, 1001}, {2, 1002}}, {{1, QStringLiteral("4")}}), QString());
    QCOMPARE(orderColumns(QStringLiteral("distribuicao_rede = 1, situacao = '%1'").arg(situacao)), QString());
    MessageScript script;
    bool closed = false;
    showDetail([&](TF_DigitacaoPedidoDetalhe &form) {
        clickTab(*form.PageControl1, form.tabDistribuicaoRede);
        DataGrid &grid = *form.cxGridDistribuicaoRede;
        QLineEdit *editor = typeIntoCell(grid, m_order.items.first(), 1, Opening::F2, QStringLiteral("7"));
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_Tab);
        QCOMPARE(form.Q_ItemDistribuicaoRede->state(), DatasetState::Edit);
        QVERIFY(form.B_FecharPedido->isVisible());
        QTest::mouseClick(form.B_FecharPedido, Qt::LeftButton);
        QTRY_VERIFY(!form.isVisible());
        closed = true;
    });
    QVERIFY(closed);
    QStringList texts;
    for (const ShownMessage &m : script.shown())
        texts << m.text;
    QVERIFY2(texts.contains(message), qPrintable(texts.join(QStringLiteral(" | "))));
    QCOMPARE(m_order.row(m_order.items.first()), QStringLiteral("1:1001:7 2:1002:"));
    QCOMPARE(m_order.fx->scalar(QStringLiteral("SELECT situacao FROM kovra_ven.pedido WHERE sequencial_pedido = %1").arg(m_order.order))
                 .toString(),
             generated ? QStringLiteral("C") : situacao);
    QCOMPARE(m_order.fx->scalar(QStringLiteral("SELECT count(*) FROM kovra_ven.pedido WHERE sequencial_pedido_origem = %1")
                                    .arg(m_order.order))
                 .toInt(),
             generated);
}

QTEST_MAIN(TestDetailDistribution)
#include "tst_detaildistribution.moc"
