// From the summary down: the products of a line and the orders of a product,
// whose figures add up to the row they come from (within the differences the
// windows' own rules make); the two chart windows, their slices and the print
// of each tab; the opening of an order.

#include "SummaryDriver.h"
#include "SummaryFixture.h"

#include "tests/support/EnglishTexts.h"
#include "tests/support/ModalSteps.h"

#include "sales_summary/SummaryChartPages.h"
#include "sales_summary/SummaryHeaderPanel.h"
#include "sales_summary/U_ResumoVendasLinhaProdutoDetalhe.h"
#include "sales_summary/U_ResumoVendasLinhaProdutoDetalhePedido.h"
#include "sales_summary/U_ResumoVendasLinhaProdutoGraficoLinha.h"
#include "sales_summary/U_ResumoVendasLinhaProdutoGraficoProduto.h"

#include "platform/ui/DBText.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/PrintDialog.h"

#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QPieSeries>
#include <QPieSlice>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTest>

namespace {

// A product of the products window: key, quantity, weight, value, table value.
struct ProductFigures
{
    // Key 0 stands for no product at all, so a summed record and a summary row can be compared
    // through the same operator without a real product number on either side.
    int product = 0;
    double quantity = 0, weight = 0, value = 0, tableValue = 0;
    // Gives QCOMPARE a tolerant comparison for whole lists. Figures that went through sums of
    // doubles may differ in the last bits, so two amounts count as equal when they are less than
    // half a cent (or 0.005 kg) apart: 155.01 against 155.0100001 passes, 155.01 against 155.02
    // fails. The key has to match exactly.
    bool operator==(const ProductFigures &o) const
    {
        auto same = [](double a, double b) { return qAbs(a - b) < 0.005; };
        return product == o.product && same(quantity, o.quantity) && same(weight, o.weight) && same(value, o.value)
               && same(tableValue, o.tableValue);
    }
};
using Products = QList<ProductFigures>;

// An order of the orders window: order, weight, unit prices, total, term, average.
struct OrderFigures
{
    int order = 0;
    // The initialisers in ordersOf() and in the data rows are positional, so the order of these
    // fields is part of their meaning. Moving one would swap figures silently, since they are
    // plain doubles.
    double weight = 0, prices = 0, total = 0, term = 0, average = 0;
    // Same tolerance as for products. It also lets the data rows state an average as 30 where
    // 1500.18 / 50.01 gives 29.9976.
    bool operator==(const OrderFigures &o) const
    {
        auto same = [](double a, double b) { return qAbs(a - b) < 0.005; };
        return order == o.order && same(weight, o.weight) && same(prices, o.prices) && same(total, o.total)
               && same(term, o.term) && same(average, o.average);
    }
};
using Orders = QList<OrderFigures>;

// Reads one cell by row number and column name. The column is looked up by name on each call, so
// the helpers don't depend on the column order of the window's SELECT. A value that can't be
// converted to a number comes back as 0.
double at(const Query &q, int row, const char *field)
{
    return q.valueAt(row, q.fieldByName(QString::fromLatin1(field)).index()).toDouble();
}

Products productsOf(const Query &q)
{
    Products p;
    // The isActive() test makes a query that was not opened yield an empty list, which then fails
    // the comparison with the expected rows instead of reading from a closed data set.
    for (int row = 0; q.isActive() && row < q.recordCount(); ++row)
        p << ProductFigures{int(at(q, row, "SEQUENCIAL_PRODUTO")), at(q, row, "QUANTIDADE"), at(q, row, "PESO"),
                            at(q, row, "VALOR"), at(q, row, "VALORVENDA")};
    return p;
}

Orders ordersOf(const Query &q)
{
    Orders o;
    // VALOR here fills the unit prices and VALOR_TOTAL the order's total, unlike the products
    // query, where VALOR is the line's money value. Mixing the two up would break the sums that
    // ordersOfAProduct() makes.
    for (int row = 0; q.isActive() && row < q.recordCount(); ++row)
        o << OrderFigures{int(at(q, row, "SEQUENCIAL_PEDIDO")), at(q, row, "PESO"), at(q, row, "VALOR"),
                          at(q, row, "VALOR_TOTAL"), at(q, row, "PRAZO_MEDIO"), at(q, row, "VALOR_MEDIO")};
    return o;
}

// The summary of the filters, searched, on the given line.
FormPtr<TF_ResumoVendasLinhaProduto> searched(const Filters &f, int line)
{
    auto form = openSummary();
    search(*form, f);
    if (line)
        form->Q_Consulta->locate(QStringLiteral("SEQUENCIAL_LINHA"), line);
    return form;
}

// The slices of a chart: name and value.
QList<QPair<QString, double>> slices(QChartView *view)
{
    QList<QPair<QString, double>> all;
    const auto series = view->chart()->series();
    // A chart without series gives an empty list, so a test sees missing slices rather than a
    // crash in first().
    if (series.isEmpty())
        return all;
    // The cast is unchecked: this helper is for charts whose first series is a pie. A label reads
    // "name: mark", and the part before the first ": " is kept, so "001 - Bovinos: ..." gives "001
    // - Bovinos". A name that itself held ": " would be cut short.
    for (QPieSlice *s : static_cast<QPieSeries *>(series.first())->slices())
        all << qMakePair(s->label().section(QStringLiteral(": "), 0, 0), s->value());
    return all;
}

// The English words a window shows: its controls' texts, its rows and
// footers, and its charts' titles, legends and slices.
QStringList englishShownOn(QWidget *window)
{
    TextWalk walk(TextWalk::WithoutShortcuts);
    walk.walk(window);
    QStringList faults = walk.faults();
    // Chart titles, series names and slice labels belong to graphics items inside the view, not to
    // child widgets, so they are read from the chart objects and added to what the widget walk
    // found.
    for (QChartView *view : window->findChildren<QChartView *>()) {
        QStringList texts{view->chart()->title()};
        for (QAbstractSeries *series : view->chart()->series()) {
            texts << series->name();
            // A series of another kind still has its name examined; slice labels exist for pies
            // alone.
            if (auto *pie = qobject_cast<QPieSeries *>(series))
                for (QPieSlice *slice : pie->slices())
                    texts << slice->label();
        }
        // Each fault names the window, the whole text and the words that gave it away, so that a
        // failure can be traced without running the window by hand.
        for (const QString &text : texts)
            if (const QStringList words = englishIn(text); !words.isEmpty())
                faults << QStringLiteral("%1/chart: \"%2\" (%3)").arg(window->objectName(), text, words.join(QLatin1Char(',')));
    }
    return faults;
}

// Accepts the print dialog once it shows.
void acceptPrintDialog()
{
    // The click that opens the print dialog doesn't return until the dialog is closed, so the
    // answer has to come from inside the dialog's own event loop. The timer is therefore started
    // before the click and looks every 10 ms.
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer] {
        // Other modal widgets are passed over by the cast, and the timer goes on ticking until a
        // QPrintDialog is the active one.
        if (auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget())) {
            // Stopped before accept(), because accepting may run events and a second tick must not
            // accept again. deleteLater() is used since the timer is still inside its own signal
            // at this point.
            timer->stop();
            timer->deleteLater();
            dialog->accept();
        }
    });
    timer->start();
}

// Needs the pdftotext program on the search path. The last argument "-" sends the text to standard
// output. If the program can't start or gives nothing within 20 seconds, the result is empty or
// partial and the caller's contains() checks fail.
QString pdfText(const QString &file)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

// Lets addColumn() and QFETCH carry these lists inside a QVariant. The declarations have to stand
// at global scope and before the first use as a column type.
Q_DECLARE_METATYPE(Products)
Q_DECLARE_METATYPE(Orders)

class TestSummaryDrillDown : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() and cleanup() around each data row, not just around each function, so
    // rows can't see what another row left behind.
    void init();
    void cleanup();

    void productsOfALine_data();
    void productsOfALine();
    void operationKindOfTheProducts_data();
    void operationKindOfTheProducts();
    void productsBeforeASearch();
    void ordersOfAProduct_data();
    void ordersOfAProduct();
    void ordersSortByTitle();
    void openingAnOrder();
    void lineChart();
    void chartSearchesWhenTheCompaniesChanged();
    void productChart_data();
    void productChart();
    void printsTheActiveChart_data();
    void printsTheActiveChart();
    void windowsWithDataReadPortuguese();

private:
    // Created in init() and released in cleanup(); a test body can rely on it being there and
    // without an error.
    std::unique_ptr<SummaryFixture> m_fx;
};

void TestSummaryDrillDown::init()
{
    m_fx = std::make_unique<SummaryFixture>();
    // A failure here makes Qt Test skip the test body, so a fixture that didn't come up is
    // reported once with its own message instead of as wrong figures.
    QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
}

void TestSummaryDrillDown::cleanup()
{
    // The opener outlives the test that set it, and openingAnOrder() installs one that holds a
    // reference to a local list. Clearing it here covers the case where a failed check leaves that
    // test early.
    setOrderDetailOpener({});
    m_fx.reset();
}

void TestSummaryDrillDown::productsOfALine_data()
{
    QTest::addColumn<Filters>("filters");
    QTest::addColumn<int>("line");
    QTest::addColumn<Products>("products");
    QTest::addColumn<bool>("addUp"); // the products make up the summary's row

    const Filters sales;
    QTest::newRow("Bovinos: the return counts under its product")
        << sales << 1 << Products{{101, 6, 140.01, 3280.18, 3580.32}, {102, 1, 15, 300, 300}} << true;
    // Each later row starts again from the plain sales filters with f = sales, so a flag set for
    // one row doesn't leak into the next.
    Filters f = sales;
    f.operation = 1;
    QTest::newRow("Suínos with transfers: an agent without FATURAR counts only in the summary")
        << f << 2 << Products{{202, 100, 50, 1195, 1200}} << false;
    f = sales;
    f.categoryBox = 1;
    f.categories = QStringLiteral("3");
    QTest::newRow("the summary's categories") << f << 1 << Products{{102, 3, 30, 600, 600}} << true;
    // Against the first row, product 101 gains 1 unit and 10 kg (140.01 to 150.01), while 102
    // keeps its figures.
    f = sales;
    f.agreement = true;
    f.withoutReturns = true;
    QTest::newRow("agreement, no returns")
        << f << 1 << Products{{101, 7, 150.01, 3381.18, 3780.32}, {102, 1, 15, 300, 300}} << true;
}

void TestSummaryDrillDown::productsOfALine()
{
    QFETCH(Filters, filters);
    QFETCH(int, line);
    QFETCH(Products, products);
    QFETCH(bool, addUp);
    // Has to exist before the first action: it records the messages shown, and the count of 0
    // checked later proves that the drill-down ran without one.
    MessageScript script;
    auto summary = searched(filters, line);
    const Query &s = *summary->Q_Consulta;
    Products shown;
    double shares = 0;
    QString header;
    // The callback is registered before the click because click() comes back when the products
    // window has closed; closing it is the callback's job. The figures are copied into locals here
    // since the window is gone by the time they are compared. A QCOMPARE in the callback leaves
    // the callback, not the test function.
    whenVisible(QStringLiteral("F_ResumoVendasLinhaProdutoDetalhe"), [&](QWidget *w) {
        auto *window = static_cast<TF_ResumoVendasLinhaProdutoDetalhe *>(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Detalhe do Resumo de Vendas Linha Produto "));
        shown = productsOf(*window->Q_Produto);
        shares = columnSum(*window->Q_Produto, QStringLiteral("PERCENTUAL_PESO"));
        header = QStringList{window->Panel_Cabecalho->L_Empresa->text(), window->Panel_Cabecalho->L_Periodo->text(),
                             window->Panel_Cabecalho->L_RegiaoVenda->text(),
                             window->DBText_Linha->text().trimmed()}
                     .join(QLatin1Char('|'));
        // Checks the grid as well as its query: the same rows have to reach the screen.
        QCOMPARE(window->cxGrid1->rowCount(), products.size());
        w->close();
    });
    summary->b_detalhe->click();
    QCOMPARE(script.count(), 0);
    QCOMPARE(shown, products);
    // The weight shares are percentages of this line's own products, so they have to make 100
    // whatever the filters; the margin leaves room for rounded shares.
    QVERIFY(qAbs(shares - 100) < 0.001);
    QCOMPARE(header, QStringLiteral("<Todas>|01/07/2025 à 31/07/2025|Todas|%1")
                         .arg(s.fieldByName(QStringLiteral("LINHA")).asString().trimmed()));
    // Adds up the products for comparison with the summary row. For Bovinos the weight is 140.01 +
    // 15 = 155.01 and the value 3280.18 + 300 = 3580.18.
    ProductFigures sum;
    for (const ProductFigures &p : shown) {
        sum.quantity += p.quantity;
        sum.weight += p.weight;
        sum.value += p.value;
        sum.tableValue += p.tableValue;
    }
    sum.product = 0;
    // Read from the row that searched() located, with key 0 to match the sum, because the
    // comparison includes the key.
    const ProductFigures row{0, s.fieldByName(QStringLiteral("QUANTIDADE")).asFloat(),
                             s.fieldByName(QStringLiteral("PESO")).asFloat(), s.fieldByName(QStringLiteral("VALOR")).asFloat(),
                             s.fieldByName(QStringLiteral("VALORVENDA")).asFloat()};
    // Tested in both directions. A data row marked false demands that the figures differ, so it
    // fails too if the two windows start to agree.
    QCOMPARE(sum == row, addUp);
    // The window's global pointer has to be cleared on closing.
    QCOMPARE(F_ResumoVendasLinhaProdutoDetalhe, nullptr);
}

void TestSummaryDrillDown::operationKindOfTheProducts_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<bool>("categoriesConsidered");
    QTest::addColumn<bool>("visible");
    // -1 means that neither item is chosen. In the hidden case the value is not compared.
    QTest::addColumn<int>("item");
    QTest::newRow("sales only") << 0 << false << true << 0;
    QTest::newRow("sales and transfers") << 1 << false << true << 1;
    QTest::newRow("every category: neither item") << 2 << false << true << -1;
    QTest::newRow("categories considered: hidden") << 0 << true << false << 0;
}

void TestSummaryDrillDown::operationKindOfTheProducts()
{
    QFETCH(int, operation);
    QFETCH(bool, categoriesConsidered);
    QFETCH(bool, visible);
    QFETCH(int, item);
    Filters f;
    f.operation = operation;
    if (categoriesConsidered) {
        f.categoryBox = 1;
        f.categories = QStringLiteral("1");
    }
    auto summary = searched(f, 1);
    // The starting values are ones the checks reject in the visible cases: if the callback didn't
    // run, shown would stay false, and -2 can't be mistaken for the valid "neither item" value of
    // -1.
    bool shown = false, enabled = true;
    int chosen = -2;
    whenVisible(QStringLiteral("F_ResumoVendasLinhaProdutoDetalhe"), [&](QWidget *w) {
        auto *window = static_cast<TF_ResumoVendasLinhaProdutoDetalhe *>(w);
        shown = window->cxRadioGroup1->isVisible();
        enabled = window->cxRadioGroup1->isEnabled();
        chosen = window->cxRadioGroup1->itemIndex();
        w->close();
    });
    summary->b_detalhe->click();
    QCOMPARE(shown, visible);
    if (visible) {
        // The group repeats the summary's choice for information; it is disabled so that it can't
        // be changed from here.
        QVERIFY(!enabled);
        QCOMPARE(chosen, item);
    }
}

void TestSummaryDrillDown::productsBeforeASearch()
{
    MessageScript script;
    // Opened without a search, so there is no current line. The click has to end in one error
    // message and open no window.
    auto summary = openSummary();
    summary->b_detalhe->click();
    QCOMPARE(script.count(), 1);
    QCOMPARE(script.last().icon, MessageIcon::Error);
    QCOMPARE(script.last().text, QStringLiteral("Nenhuma linha do resumo escolhida: faça a pesquisa primeiro."));
    QCOMPARE(F_ResumoVendasLinhaProdutoDetalhe, nullptr);
    // The pointer and the visible windows are checked separately, so neither a window left on
    // screen nor a stale pointer goes unnoticed.
    QVERIFY(!visibleWindow(QStringLiteral("F_ResumoVendasLinhaProdutoDetalhe")));
}

void TestSummaryDrillDown::ordersOfAProduct_data()
{
    QTest::addColumn<Filters>("filters");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("product");
    QTest::addColumn<Orders>("orders");
    QTest::addColumn<QString>("productText");
    // For Alcatra the orders give 90 + 50.01 = 140.01 kg and 1780 + 1500.18 = 3280.18, the figures
    // of product 101 in the products window. Order 1's average is 1780 / 90 = 19.78.
    QTest::addColumn<bool>("addUp");
    // The return of order 1 is a row of that order.
    QTest::newRow("Alcatra") << Filters() << 1 << 101
                             << Orders{{1, 90, 40, 1780, 30, 19.78}, {2, 50.01, 30, 1500.18, 60, 30}}
                             << "101 - Alcatra" << true;
    // Order 8 belongs to a team the manager sees through VISUALIZAR_PEDIDOS
    // but does not work in.
    QTest::newRow("Fígado: an order of a team the manager is not a user of")
        << Filters() << 3 << 301 << Orders{{2, 20, 10, 200, 60, 10}} << "301 - Fígado" << false;
}

void TestSummaryDrillDown::ordersOfAProduct()
{
    QFETCH(Filters, filters);
    QFETCH(int, line);
    QFETCH(int, product);
    QFETCH(Orders, orders);
    QFETCH(QString, productText);
    QFETCH(bool, addUp);
    MessageScript script;
    auto summary = searched(filters, line);
    Orders shown;
    double productWeight = 0, productValue = 0;
    QString header;
    whenVisible(QStringLiteral("F_ResumoVendasLinhaProdutoDetalhe"), [&](QWidget *w) {
        auto *products = static_cast<TF_ResumoVendasLinhaProdutoDetalhe *>(w);
        // The orders window shows the orders of the row the products query stands on, so the
        // locate has to succeed before the button is clicked. The product's own weight and value
        // are taken at the same moment, for the sums below.
        QVERIFY(products->Q_Produto->locate(QStringLiteral("SEQUENCIAL_PRODUTO"), product));
        productWeight = products->Q_Produto->fieldByName(QStringLiteral("PESO")).asFloat();
        productValue = products->Q_Produto->fieldByName(QStringLiteral("VALOR")).asFloat();
        // Nested in the same way as the outer callback: registered while the products window is
        // open, before the click that brings up the orders. The inner window closes first, its
        // click returns, and then the products window closes.
        whenVisible(QStringLiteral("F_ResumoVendasLinhaProdutoDetalhePedido"), [&](QWidget *o) {
            auto *window = static_cast<TF_ResumoVendasLinhaProdutoDetalhePedido *>(o);
            QCOMPARE(o->windowTitle(), QStringLiteral("Detalhe do Resumo de Vendas Linha Produto  - Pedidos"));
            shown = ordersOf(*window->Q_Pedidos);
            header = window->L_Produto->text();
            // Money with two decimals in every row: unit, average and total values.
            static const QRegularExpression money(QStringLiteral("^-?\\d{1,3}(\\.\\d{3})*,\\d{2}$"));
            // The check is on the displayed text, not the stored number: "1.780,00" passes, while
            // "1780", "1780,00" and "1.780,0" fail.
            for (int row = 0; row < window->Q_Pedidos->recordCount(); ++row)
                for (int column : {7, 8, 9})
                    QVERIFY2(money.match(window->DBGrid1->displayText(row, column)).hasMatch(),
                             qPrintable(window->DBGrid1->displayText(row, column)));
            o->close();
        });
        products->b_detalhe->click();
        w->close();
    });
    summary->b_detalhe->click();
    QCOMPARE(script.count(), 0);
    QCOMPARE(shown, orders);
    QCOMPARE(header, productText);
    double weight = 0, value = 0;
    for (const OrderFigures &o : shown) {
        weight += o.weight;
        value += o.total;
    }
    // Both sums have to agree for the row to add up; as with the products, a false expectation
    // requires a real difference.
    QCOMPARE(qAbs(weight - productWeight) < 0.005 && qAbs(value - productValue) < 0.005, addUp);
    QCOMPARE(F_ResumoVendasLinhaProdutoDetalhePedido, nullptr);
}

void TestSummaryDrillDown::ordersSortByTitle()
{
    auto summary = searched(Filters(), 1);
    QList<double> totals;
    int orderByLines = 0;
    whenVisible(QStringLiteral("F_ResumoVendasLinhaProdutoDetalhe"), [&](QWidget *w) {
        auto *products = static_cast<TF_ResumoVendasLinhaProdutoDetalhe *>(w);
        products->Q_Produto->locate(QStringLiteral("SEQUENCIAL_PRODUTO"), 101);
        whenVisible(QStringLiteral("F_ResumoVendasLinhaProdutoDetalhePedido"), [&](QWidget *o) {
            auto *window = static_cast<TF_ResumoVendasLinhaProdutoDetalhePedido *>(o);
            // Found by field name, so the test goes on sorting the total even if the columns are
            // rearranged.
            const int column = window->DBGrid1->columnByFieldName(QStringLiteral("VALOR_TOTAL"))->index();
            // The signal is emitted directly, without a mouse position on the title. Two clicks
            // show that a second sort works on a statement that already carries the first one's
            // clause.
            emit window->DBGrid1->titleClicked(column);
            emit window->DBGrid1->titleClicked(column);
            for (const OrderFigures &f : ordersOf(*window->Q_Pedidos))
                totals << f.total;
            // Counts the lines of the SQL that begin with ORDER BY. One line means that the second
            // sort replaced the clause; two would be a statement with a clause appended each time.
            for (const QString &l : window->Q_Pedidos->sql().lines())
                orderByLines += l.trimmed().startsWith(QLatin1String("ORDER BY")) ? 1 : 0;
            o->close();
        });
        products->b_detalhe->click();
        w->close();
    });
    summary->b_detalhe->click();
    // The window opens with order 1 (1780) before order 2 (1500.18), so this sequence can't come
    // from a sort that did nothing.
    QCOMPARE(totals, QList<double>({1500.18, 1780}));
    QCOMPARE(orderByLines, 1);
}

void TestSummaryDrillDown::openingAnOrder()
{
    auto summary = searched(Filters(), 1);
    QList<double> opened;
    // Takes the place of the real opening of an order and notes which order was current when it
    // was called.
    setOrderDetailOpener([&opened](TF_ResumoVendasLinhaProdutoDetalhePedido &w) {
        opened << w.Q_Pedidos->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asFloat();
    });
    whenVisible(QStringLiteral("F_ResumoVendasLinhaProdutoDetalhe"), [&](QWidget *w) {
        auto *products = static_cast<TF_ResumoVendasLinhaProdutoDetalhe *>(w);
        products->Q_Produto->locate(QStringLiteral("SEQUENCIAL_PRODUTO"), 101);
        whenVisible(QStringLiteral("F_ResumoVendasLinhaProdutoDetalhePedido"), [&](QWidget *o) {
            auto *window = static_cast<TF_ResumoVendasLinhaProdutoDetalhePedido *>(o);
            // Order 2 is not the first row, so an opener that was given the first row instead of
            // the current one would record 1.
            window->Q_Pedidos->locate(QStringLiteral("SEQUENCIAL_PEDIDO"), 2);
            // The button and the double click on the grid have to lead to the same opener, hence
            // the two equal entries expected at the end.
            window->b_detalhe->click();
            window->DBGrid1DblClick(window->DBGrid1);
            o->close();
        });
        products->b_detalhe->click();
        w->close();
    });
    summary->b_detalhe->click();
    QCOMPARE(opened, QList<double>({2, 2}));
}

void TestSummaryDrillDown::lineChart()
{
    // No line is located, since this chart covers the whole summary and not the current row.
    auto summary = searched(Filters(), 0);
    QStringList tabs, titles;
    int current = -1;
    QList<QPair<QString, double>> weight, share;
    QStringList shareMarks;
    whenVisible(QStringLiteral("F_ResumoVendasLinhaProdutoGraficoLinha"), [&](QWidget *w) {
        auto *window = static_cast<TF_ResumoVendasLinhaProdutoGraficoLinha *>(w);
        current = window->PageControl1->currentIndex();
        for (int i = 0; i < window->PageControl1->count(); ++i) {
            tabs << window->PageControl1->tabText(i);
            titles << window->PageControl1->chartView(i)->chart()->title();
        }
        weight = slices(window->PageControl1->chartView(0));
        share = slices(window->PageControl1->chartView(2));
        // Takes the other half of the label, after the first ": ", which slices() drops.
        for (QPieSlice *s : static_cast<QPieSeries *>(window->PageControl1->chartView(2)->chart()->series().first())->slices())
            shareMarks << s->label().section(QStringLiteral(": "), 1);
        QVERIFY(window->PageControl1->chartView(0)->chart()->legend()->isVisible());
        w->close();
    });
    summary->b_grafico->click();
    QCOMPARE(tabs, QStringList({"Peso", "Média", "Percentual", "Valor", "Prazo Médio"}));
    QCOMPARE(titles, QStringList({"Análise de Vendas em Kg por Linha de Produtos",
                                  "Média de Vendas Diária em Kg por Linha de Produtos",
                                  "Percentual de Venda Diária em Relação Kg por Linha e Produtos",
                                  "Análise de Vendas em Valores por Linha de Produtos",
                                  "Análise de Vendas em Prazo Médio por Linha de Produtos"}));
    QCOMPARE(current, 0);
    QCOMPARE(weight.size(), 3);
    QCOMPARE(weight.at(0).first, QStringLiteral("001 - Bovinos"));
    // The same 155.01 kg that the two products of Bovinos add up to in productsOfALine().
    QCOMPARE(weight.at(0).second, 155.01);
    QCOMPARE(weight.at(2).second, 30.0);
    // The daily averages' shares are the weight shares.
    QCOMPARE(share.at(0).second, 5.17);
    // The marks follow from the rounded averages: 5.17 is 65,94 % of a total of 7.84, and the
    // other two averages, 1.67 and 1.00, give 21,30 % and 12,76 %.
    QCOMPARE(shareMarks, QStringList({"65,94 %", "21,30 %", "12,76 %"}));
}

void TestSummaryDrillDown::chartSearchesWhenTheCompaniesChanged()
{
    Filters f;
    f.companies = QStringLiteral("1");
    auto summary = searched(f, 0);
    // Empties the company field after the search and doesn't search again, so the summary's rows
    // still belong to company 1. The chart button has to notice the change and search before it
    // draws.
    summary->dbeEmpresa->setPlainText(QString());
    QList<QPair<QString, double>> weight;
    whenVisible(QStringLiteral("F_ResumoVendasLinhaProdutoGraficoLinha"), [&](QWidget *w) {
        weight = slices(static_cast<TF_ResumoVendasLinhaProdutoGraficoLinha *>(w)->PageControl1->chartView(0));
        w->close();
    });
    summary->b_grafico->click();
    QCOMPARE(summary->GrupoEmpresaCabecalho, QStringLiteral("<Todas>"));
    QCOMPARE(weight.last().second, 30.0); // Miúdos of every company, not company 1's 20 kg
}

void TestSummaryDrillDown::productChart_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<int>("line");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<double>>("weights");
    // -1 says that the chart has no OUTROS row; it is also the value the test starts from when the
    // locate finds nothing.
    QTest::addColumn<double>("othersShare");
    // Item 12 is Costela billed as Alcatra: the chart counts it under Alcatra.
    QTest::newRow("billing product, a single slice") << QDate(2025, 7, 1) << QDate(2025, 7, 31) << 1
                                                     << QStringList{"Alcatra"} << QList<double>{155.01} << -1.0;
    // Cuts of 120, 110 ... 10 kg: the nine largest, and the last three (60 kg)
    // as OUTROS, whose share (7,6924, the sum of three rounded shares) comes
    // just before the 60 kg cut's (7,6923).
    QStringList names;
    QList<double> weights;
    // Corte 01 weighs (13 - 1) * 10 = 120 kg and Corte 09 weighs 40. OUTROS goes in just before
    // Corte 07, which also weighs 60 kg. The whole is 780 kg, so the last three shares are 3.8462,
    // 2.5641 and 1.2821, together 7.6924, against 7.6923 for a single 60 kg cut.
    for (int n = 1; n <= 9; ++n) {
        if (n == 7) {
            names << QStringLiteral("OUTROS");
            weights << 60.0;
        }
        names << QStringLiteral("Corte %1").arg(n, 2, 10, QLatin1Char('0'));
        weights << (13 - n) * 10.0;
    }
    QTest::newRow("twelve products: nine and OUTROS")
        << QDate(2025, 9, 1) << QDate(2025, 9, 30) << 5 << names << weights << 7.6924;
}

void TestSummaryDrillDown::productChart()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(int, line);
    QFETCH(QStringList, names);
    QFETCH(QList<double>, weights);
    QFETCH(double, othersShare);
    MessageScript script;
    Filters f;
    f.from = from;
    f.to = to;
    auto summary = searched(f, line);
    QList<QPair<QString, double>> weight;
    double others = -1;
    QStringList productsListed;
    whenVisible(QStringLiteral("F_ResumoVendasLinhaProdutoDetalhe"), [&](QWidget *w) {
        auto *products = static_cast<TF_ResumoVendasLinhaProdutoDetalhe *>(w);
        // The names in the products window are kept to show that it lists products as sold, while
        // the chart groups them by billing product.
        for (int row = 0; row < products->Q_Produto->recordCount(); ++row)
            productsListed << products->Q_Produto->valueAt(row, products->Q_Produto->fieldByName("NOME").index()).toString();
        whenVisible(QStringLiteral("F_ResumoVendasLinhaProdutoGraficoProduto"), [&](QWidget *c) {
            auto *chart = static_cast<TF_ResumoVendasLinhaProdutoGraficoProduto *>(c);
            QCOMPARE(chart->PageControl1->currentIndex(), 0);
            weight = slices(chart->PageControl1->chartView(0));
            // The chart's data set belongs to the products window, not to the chart window, and is
            // read while the chart is open.
            if (products->Q_Grafico->locate(QStringLiteral("NOME"), QStringLiteral("OUTROS")))
                others = products->Q_Grafico->fieldByName(QStringLiteral("PERCENTUAL")).asFloat();
            c->close();
        });
        products->b_grafico->click();
        w->close();
    });
    summary->b_detalhe->click();
    QCOMPARE(script.count(), 0);
    QStringList shownNames;
    QList<double> shownWeights;
    for (const auto &[name, value] : weight) {
        shownNames << name;
        shownWeights << value;
    }
    // The lists are compared in sequence, so the order of the slices is checked along with their
    // contents.
    QCOMPARE(shownNames, names);
    QCOMPARE(shownWeights, weights);
    QCOMPARE(others, othersShare);
    // Alcatra and Costela are two rows in the window but one slice in the chart: 140.01 + 15 =
    // 155.01 kg.
    if (line == 1)
        QCOMPARE(productsListed, QStringList({"Alcatra", "Costela"}));
}

void TestSummaryDrillDown::printsTheActiveChart_data()
{
    QTest::addColumn<bool>("products");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("title");
    const QStringList lineTitles{"Análise de Vendas em Kg por Linha de Produtos",
                                 "Média de Vendas Diária em Kg por Linha de Produtos",
                                 "Percentual de Venda Diária em Relação Kg por Linha e Produtos",
                                 "Análise de Vendas em Valores por Linha de Produtos",
                                 "Análise de Vendas em Prazo Médio por Linha de Produtos"};
    for (int tab = 0; tab < lineTitles.size(); ++tab)
        QTest::addRow("lines, tab %d", tab) << false << tab << lineTitles.at(tab);
    QTest::newRow("products, Prazo Médio") << true << 4 << "Análise de Vendas em Prazo Médio por Produto";
    // The products' title spells KG in capitals where the lines' title has Kg; the search in the
    // printed text is case-sensitive.
    QTest::newRow("products, Peso") << true << 0 << "Análise de Vendas em KG por Produto";
}

void TestSummaryDrillDown::printsTheActiveChart()
{
    QFETCH(bool, products);
    QFETCH(int, tab);
    QFETCH(QString, title);
    // Removes itself and the PDF when the test function ends, whichever way it ends.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("grafico.pdf"));
    auto summary = searched(Filters(), 1);
    // Built from what the summary's date fields display, so the print has to show the period in
    // the same format as the screen.
    const QString period = QStringLiteral("Período: ") + summary->AdrockDateTimeEdit1->displayedText()
        + QStringLiteral(" à ") + summary->AdrockDateTimeEdit2->displayedText();
    QString line;
    // The order matters: the tab is chosen first because the active one is printed, the printer is
    // turned to a PDF file before the dialog shows, and the dialog's answer is armed before the
    // click that waits for it.
    auto print = [&](QWidget *w, SummaryChartPages *pages, PrintDialog *dialog, SpeedButton *button) {
        pages->setCurrentIndex(tab);
        dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog->printer()->setOutputFileName(pdf);
        acceptPrintDialog();
        button->click();
        w->close();
    };
    // The product chart is reached through the products window and the line chart straight from
    // the summary; both end in the same print steps.
    if (products) {
        whenVisible(QStringLiteral("F_ResumoVendasLinhaProdutoDetalhe"), [&](QWidget *w) {
            auto *window = static_cast<TF_ResumoVendasLinhaProdutoDetalhe *>(w);
            line = QStringLiteral("Linha: ") + window->DBText_Linha->text();
            whenVisible(QStringLiteral("F_ResumoVendasLinhaProdutoGraficoProduto"), [&](QWidget *c) {
                auto *chart = static_cast<TF_ResumoVendasLinhaProdutoGraficoProduto *>(c);
                print(c, chart->PageControl1, chart->PrintDialog1, chart->b_imprime);
            });
            window->b_grafico->click();
            w->close();
        });
        summary->b_detalhe->click();
    } else {
        whenVisible(QStringLiteral("F_ResumoVendasLinhaProdutoGraficoLinha"), [&](QWidget *c) {
            auto *chart = static_cast<TF_ResumoVendasLinhaProdutoGraficoLinha *>(c);
            print(c, chart->PageControl1, chart->PrintDialog1, chart->b_imprime);
        });
        summary->b_grafico->click();
    }
    QVERIFY2(QFileInfo::exists(pdf), "nothing was printed");
    // pdftotext pads its layout with runs of spaces and line breaks. simplified() folds them into
    // single spaces, so a title can be found even if it was broken over two lines.
    const QString text = pdfText(pdf).simplified();
    QVERIFY2(text.contains(title), qPrintable(text.left(300)));
    // The chart says what it is of.
    QVERIFY2(text.contains(period), qPrintable(period + QStringLiteral(" | ") + text.left(300)));
    if (products) {
        // "Linha: " is 7 characters long, so this asks for a line name after it. Without a name,
        // the search below would be satisfied by the bare heading.
        QVERIFY(line.size() > 7);
        QVERIFY2(text.contains(line.simplified()), qPrintable(line + QStringLiteral(" | ") + text.left(300)));
    }
}

// The summary searched, its products, the orders of a product and both
// charts, each with the texts its show steps and its data set, read in
// Portuguese; so does every message shown on the way.
void TestSummaryDrillDown::windowsWithDataReadPortuguese()
{
    MessageScript script;
    auto summary = searched(Filters(), 1);
    QStringList faults = englishShownOn(summary.get());
    // Starts at 1 for the summary itself, which is read before the others open. With the products,
    // the orders and the two charts it reaches 5, so a window that didn't open can't pass for one
    // without faults.
    int windows = 1;
    auto look = [&](QWidget *w) {
        faults << englishShownOn(w);
        ++windows;
    };
    whenVisible(QStringLiteral("F_ResumoVendasLinhaProdutoDetalhe"), [&](QWidget *w) {
        auto *products = static_cast<TF_ResumoVendasLinhaProdutoDetalhe *>(w);
        look(w);
        // Product 101 has orders to show, so the orders window is read with rows in it.
        products->Q_Produto->locate(QStringLiteral("SEQUENCIAL_PRODUTO"), 101);
        whenVisible(QStringLiteral("F_ResumoVendasLinhaProdutoDetalhePedido"), [&](QWidget *o) {
            look(o);
            o->close();
        });
        // Sends real mouse events here, where the other tests call click(). The orders window is
        // closed by the time this returns, so the callback for the product chart can be set up
        // next from the same products window.
        QTest::mouseClick(products->b_detalhe, Qt::LeftButton);
        whenVisible(QStringLiteral("F_ResumoVendasLinhaProdutoGraficoProduto"), [&](QWidget *c) {
            look(c);
            c->close();
        });
        QTest::mouseClick(products->b_grafico, Qt::LeftButton);
        w->close();
    });
    QTest::mouseClick(summary->b_detalhe, Qt::LeftButton);
    whenVisible(QStringLiteral("F_ResumoVendasLinhaProdutoGraficoLinha"), [&](QWidget *c) {
        look(c);
        c->close();
    });
    QTest::mouseClick(summary->b_grafico, Qt::LeftButton);
    QCOMPARE(windows, 5);
    // Caption and text are joined by a space, so one scan covers both without running the last
    // word of one into the first of the other.
    for (const ShownMessage &m : script.shown())
        if (const QStringList words = englishIn(m.caption + QLatin1Char(' ') + m.text); !words.isEmpty())
            faults << QStringLiteral("message: \"%1\" (%2)").arg(m.text, words.join(QLatin1Char(',')));
    // Faults are gathered over the whole walk and reported together, one per line, instead of
    // stopping at the first window that has one.
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

// Supplies main() with the application object that widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestSummaryDrillDown)
#include "tst_summarydrilldown.moc"
