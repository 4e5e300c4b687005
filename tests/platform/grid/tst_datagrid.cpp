// The data grid: columns, bands and footer summaries over a dataset, cell
// drawing hooks, hit testing, title clicks, Enter, the current row, a detail
// level and a large dataset.

#include "GridFixture.h"
#include "tests/support/PixelDifference.h"
#include "platform/core/Errors.h"
#include "platform/core/Format.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Form.h"
#include "platform/ui/GridLocalizer.h"
#include "platform/ui/KeyHandling.h"
#include "platform/ui/KeptText.h"
#include "platform/ui/MessageService.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <functional>
#include <QTabWidget>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

enum Col { Numero, Cliente, Situacao, Imprime, Peso, Valor, Entrega };

// The order grid of the tests: three bands over seven columns.
void addOrderColumns(DataGrid &grid)
{
    DataGridBand *pedido = grid.addBand("Pedido");
    DataGridBand *valores = grid.addBand("Valores");
    grid.addColumn("NUMERO_PEDIDO", "Nº Pedido", 70, pedido);
    grid.addColumn("CLIENTE", "Cliente", 150, pedido);
    grid.addColumn("SITUACAO", "Situação", 60, pedido);
    grid.addColumn("SELECIONA", "Imprime", 50, valores)->setCheckBox("1", "0", true);
    grid.addColumn("PESO", "Peso Total", 90, valores)->setDisplayMask(",0.000;(,0.000)");
    grid.addColumn("VALOR", "Valor Total", 90, valores)->setDisplayMask(",0.00");
    grid.addColumn("DATA_ENTREGA", "Data Entrega", 90)->setDisplayMask("dd/mm/yyyy");
}

// A form with a grid between two edits, Enter as Tab by the given base.
class Screen : public Form
{
public:
    explicit Screen(EnterExclusions exclusions)
    {
        setKeyPreview(true);
        onKeyPress = [this, exclusions](QChar &key) { enterAsTab(*this, key, exclusions); };
        auto *layout = new QVBoxLayout(this);
        first = new QLineEdit(this);
        grid = new DataGrid(this);
        last = new QLineEdit(this);
        layout->addWidget(first);
        layout->addWidget(grid);
        layout->addWidget(last);
        resize(800, 400);
    }
    QLineEdit *first;
    DataGrid *grid;
    QLineEdit *last;
};

// The middle of a cell, in viewport coordinates (where mouse clicks go).
QPoint cellPoint(const DataGrid &grid, int row, int column)
{
    return grid.cellRect(row, column).center() - grid.viewport()->pos();
}

// The grid with everything painted into an image of the window's pixel
// format, only the parts given (all of it when empty).
QImage painted(DataGrid &grid, const QRegion &parts = QRegion())
{
    QImage image(grid.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(12, 34, 56));
    grid.render(&image, QPoint(), parts.isEmpty() ? QRegion(grid.rect()) : parts);
    return image;
}

QColor pixelAt(const QImage &image, const QPoint &point)
{
    return image.pixelColor(point);
}

QString rectText(const QRect &rect)
{
    return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

// Where everything of a grid is: each of its widgets' place and whether it
// shows, the headers' sections and offsets, the scroll bars' ranges, steps
// and values.
QStringList layoutOf(DataGrid &grid)
{
    QStringList layout{QStringLiteral("grid %1").arg(rectText(grid.geometry()))};
    const auto widgets = grid.findChildren<QWidget *>();
    for (const QWidget *widget : widgets)
        layout << QStringLiteral("%1 %2 %3%4")
                      .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName(),
                           rectText(widget->geometry()), widget->isHidden() ? QStringLiteral(" hidden") : QString());
    for (const QScrollBar *bar : {grid.horizontalScrollBar(), grid.verticalScrollBar()})
        layout << QStringLiteral("bar %1..%2 page %3 step %4 at %5")
                      .arg(bar->minimum())
                      .arg(bar->maximum())
                      .arg(bar->pageStep())
                      .arg(bar->singleStep())
                      .arg(bar->value());
    for (const QHeaderView *header : {grid.horizontalHeader(), grid.verticalHeader()}) {
        QString sections;
        for (int i = 0; i < header->count(); ++i)
            sections += QStringLiteral(" %1%2").arg(header->sectionSize(i)).arg(header->isSectionHidden(i) ? "h" : "");
        layout << QStringLiteral("header at %1 of %2:%3").arg(header->offset()).arg(header->length()).arg(sections);
    }
    return layout;
}

} // namespace

class TestDataGrid : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void colourNumbersOfTheDesigns();
    void columnsBandsAndShownText();
    void gridWithoutColumnsShowsTheVisibleFields();
    void emptyGridTextComesFromTheLocalizer();
    void footerSummaries_data();
    void footerSummaries();
    void footerFollowsEditsInsertsAndDeletes();
    void footerFigureWidensItsColumn();
    void captionWidensItsColumn();
    void columnDraggedWiderKeepsItsWidth();
    void cellStyleAndCustomDrawHooks();
    void aDrawingHookThatFailsLeavesTheOtherCellsAlone();
    void hitTest();
    void titleClickSignalsAndSurvivesAReopen();
    void enterInTheGrid_data();
    void enterInTheGrid();
    void currentRowFollowsTheDatasetAndBack();
    void checkColumnPostsAndReadOnlyRefuses();
    void hints();
    void detailLevelRunsTheDetailQueryPerExpandedRow();
    void hundredThousandRowsCostWhatIsOnScreen();
    void bandCaptionShowsOverItsPartInSight_data();
    void bandCaptionShowsOverItsPartInSight();
    void hiddenGridIsLaidOutWhenShown();
    void rowsThatFitOnlyWithoutTheFooterKeepTheScrollBarStill();
    void paintedAsPlainPaintingPaintsIt();
    void laidOutAsEveryRequestLaysItOut();

private:
    // A grid of the orders, shown.
    DataGrid *showGrid();

    std::unique_ptr<GridFixture> m_fx;
    std::unique_ptr<MessageScript> m_script;
    std::unique_ptr<Query> m_orders;
    std::unique_ptr<DataSource> m_source;
    std::unique_ptr<DataGrid> m_grid;
};

void TestDataGrid::init()
{
    m_fx = std::make_unique<GridFixture>();
    QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
    m_script = std::make_unique<MessageScript>();
    m_orders = GridFixture::query(GridFixture::ordersSql());
    m_source = std::make_unique<DataSource>(m_orders.get());
}

void TestDataGrid::cleanup()
{
    m_grid.reset();
    m_source.reset();
    m_orders.reset();
    m_script.reset();
    m_fx.reset();
}

DataGrid *TestDataGrid::showGrid()
{
    m_grid = std::make_unique<DataGrid>();
    addOrderColumns(*m_grid);
    m_grid->setDataSource(m_source.get());
    m_grid->resize(760, 260);
    m_orders->open();
    m_grid->show();
    if (!QTest::qWaitForWindowExposed(m_grid.get()))
        return nullptr;
    return m_grid.get();
}

void TestDataGrid::colourNumbersOfTheDesigns()
{
    QCOMPARE(bgrColor(15458729), QColor(169, 225, 235)); // light blue
    QCOMPARE(bgrColor(15400959), QColor(255, 255, 234)); // light yellow
    QCOMPARE(bgrColor(0x006A240A), QColor(10, 36, 106));
}

void TestDataGrid::columnsBandsAndShownText()
{
    DataGrid *grid = showGrid();
    QVERIFY(grid);
    QCOMPARE(grid->columnCount(), 7);
    QCOMPARE(grid->columnCaption(Peso), QStringLiteral("Peso Total"));
    QCOMPARE(grid->model()->headerData(Peso, Qt::Horizontal).toString(), QStringLiteral("Peso Total"));
    QCOMPARE(grid->horizontalHeader()->sectionSize(Cliente), 150);

    // The column's mask wins over the field's display format; the field's format serves the others.
    m_orders->fieldByName("VALOR").setDisplayFormat("0.0");
    m_orders->fieldByName("NUMERO_PEDIDO").setDisplayFormat("000000");
    QCOMPARE(grid->displayText(0, Valor), QStringLiteral("15.000,00"));
    QCOMPARE(grid->displayText(0, Numero), QStringLiteral("001001"));
    QCOMPARE(grid->displayText(1, Entrega), QStringLiteral("11/03/2024"));
    QCOMPARE(grid->displayText(2, Peso), QString());
    QCOMPARE(grid->model()->data(grid->model()->index(1, Cliente)).toString(), QStringLiteral("Mercado Norte"));
    m_orders->setRecNo(2);
    m_orders->edit();
    m_orders->fieldByName("PESO").setAsFloat(-5);
    QCOMPARE(grid->displayText(1, Peso), QStringLiteral("(5,000)"));
    m_orders->cancel();
    QCOMPARE(grid->value(1, "PESO").toDouble(), 300.25);
    QCOMPARE(grid->value(1, Peso).toDouble(), 300.25);

    // A hidden band hides its columns; a hidden column stays hidden when its band shows again.
    grid->column(Cliente)->setVisible(false);
    grid->band(1)->setVisible(false);
    for (int c : {Imprime, Peso, Valor, Cliente})
        QVERIFY(grid->isColumnHidden(c));
    grid->band(1)->setVisible(true);
    QVERIFY(!grid->isColumnHidden(Peso));
    QVERIFY(grid->isColumnHidden(Cliente));

    // Band captions take a row of their own in the header, only while shown.
    const int withBands = grid->horizontalHeader()->height();
    grid->setBandHeadersVisible(false);
    QVERIFY(grid->horizontalHeader()->sizeHint().height() < withBands);

    // The columns and their layout survive a reopen.
    m_orders->close();
    QCOMPARE(grid->columnCount(), 7);
    QCOMPARE(grid->rowCount(), 0);
    m_orders->open();
    QVERIFY(grid->isColumnHidden(Cliente));
    QCOMPARE(grid->horizontalHeader()->sectionSize(Peso), 90);
}

void TestDataGrid::gridWithoutColumnsShowsTheVisibleFields()
{
    DataGrid grid;
    grid.setDataSource(m_source.get());
    m_orders->afterOpen = [](Query &q) {
        q.fieldByName("SEQUENCIAL_PEDIDO").setVisible(false);
        q.fieldByName("CLIENTE").setDisplayLabel("Razão Social");
    };
    m_orders->open();
    QCOMPARE(grid.columnCount(), m_orders->fieldCount() - 1);
    QCOMPARE(grid.columnFieldName(0), QStringLiteral("NUMERO_PEDIDO"));
    QCOMPARE(grid.columnCaption(1), QStringLiteral("Razão Social"));
    QCOMPARE(grid.displayText(2, 1), QStringLiteral("Açougue Central"));
}

void TestDataGrid::emptyGridTextComesFromTheLocalizer()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("textos.ini");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[English]\ncxSGridNoDataInfoText=<No data to display>\n"
               "[Portugues]\ncxSGridNoDataInfoText=<Nenhum pedido encontrado para os filtros informados>\n");
    file.close();
    DataGrid grid;
    addOrderColumns(grid);
    grid.resize(400, 200);
    const QImage fallback = grid.grab().toImage();
    QVERIFY(GridLocalizer::instance().loadFile(path, 1));
    GridLocalizer::instance().setActive(true);
    const QImage translated = grid.grab().toImage();
    GridLocalizer::instance().clear();
    QVERIFY(translated != fallback);
    QCOMPARE(grid.grab().toImage(), fallback);
}

void TestDataGrid::footerSummaries_data()
{
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<bool>("ordersText");
    QTest::addColumn<bool>("noOrders");
    QTest::addColumn<QString>("expected");
    QTest::newRow("sum of weights") << "PESO" << int(Aggregate::Sum) << ",0.000" << false << false << "1.550,750";
    QTest::newRow("sum of values") << "VALOR" << int(Aggregate::Sum) << ",0.00" << false << false << "20.180,50";
    QTest::newRow("count followed by Pedidos") << "NUMERO_PEDIDO" << int(Aggregate::Count) << ",0" << true << false
                                               << "3 Pedidos";
    QTest::newRow("no orders: empty count") << "NUMERO_PEDIDO" << int(Aggregate::Count) << ",0" << true << true << "";
    QTest::newRow("no orders: the sum is zero") << "PESO" << int(Aggregate::Sum) << ",0.000" << false << true
                                                << "0,000";
    QTest::newRow("text in the mask") << "NUMERO_PEDIDO" << int(Aggregate::Count) << "Total:,0" << false << false
                                      << "Total:3";
    QTest::newRow("average ignores nulls") << "PESO" << int(Aggregate::Average) << "0.00" << false << false
                                           << "775,38";
    QTest::newRow("no orders: no average") << "PESO" << int(Aggregate::Average) << "0.00" << false << true << "";
    QTest::newRow("lowest value") << "VALOR" << int(Aggregate::Min) << ",0.00" << false << false << "980,00";
    QTest::newRow("latest date") << "DATA_ENTREGA" << int(Aggregate::Max) << "dd/mm/yyyy" << false << false
                                 << "11/03/2024";
}

void TestDataGrid::footerSummaries()
{
    QFETCH(QString, fieldName);
    QFETCH(int, kind);
    QFETCH(QString, mask);
    QFETCH(bool, ordersText);
    QFETCH(bool, noOrders);
    QFETCH(QString, expected);
    DataGrid grid;
    addOrderColumns(grid);
    grid.setFooterVisible(true);
    DataGridSummary *s = grid.addSummary(fieldName, Aggregate(kind), mask, grid.column(Numero));
    if (ordersText)
        s->onGetText = [](const QVariant &, QString &text) { text = text == "0" ? QString() : text + " Pedidos"; };
    grid.setDataSource(m_source.get());
    if (noOrders)
        m_orders->sql().setText("SELECT * FROM KOVRA.TST_PEDIDO WHERE 1 = 0");
    m_orders->open();
    QCOMPARE(s->text(), expected);
    QCOMPARE(grid.footerText(Numero), expected);
    QCOMPARE(grid.footerText(Cliente), QString());

    // Written again for other regional settings, and for another mask.
    FormatSettings &settings = FormatSettings::current();
    const FormatSettings brazilian = settings;
    settings.decimalSeparator = QLatin1Char('.');
    settings.thousandSeparator = QLatin1Char(',');
    QString swapped = expected;
    for (QChar &c : swapped)
        c = c == QLatin1Char(',') ? QLatin1Char('.') : c == QLatin1Char('.') ? QLatin1Char(',') : c;
    const QString elsewhere = grid.footerText(Numero);
    settings = brazilian;
    QCOMPARE(elsewhere, swapped);
    QCOMPARE(grid.footerText(Numero), expected);
    if (!ordersText && !expected.isEmpty()) {
        s->setDisplayMask(mask + QStringLiteral("'!'"));
        QCOMPARE(grid.footerText(Numero), expected + QLatin1Char('!'));
    }
}

// A figure wider than its column ("34 Pedi…", "12.492.88…") widens the
// column; a column wide enough keeps its designed width.
void TestDataGrid::footerFigureWidensItsColumn()
{
    DataGrid *grid = showGrid();
    QVERIFY(grid);
    grid->setFooterVisible(true);
    grid->addSummary("VALOR", Aggregate::Sum, ",0.00", grid->column(Valor));
    DataGridSummary *count = grid->addSummary("NUMERO_PEDIDO", Aggregate::Count, ",0", grid->column(Numero));
    count->onGetText = [](const QVariant &, QString &text) { text += " Pedidos"; };
    QCOMPARE(grid->columnWidth(Valor), 90);

    m_orders->edit();
    m_orders->fieldByName("VALOR").setAsString("123456789012345,67");
    m_orders->post();
    const QFontMetrics metrics(grid->font());
    for (int c : {int(Valor), int(Numero)}) {
        const QString text = grid->footerText(c);
        QVERIFY2(grid->columnWidth(c) >= metrics.horizontalAdvance(text) + 6, qPrintable(text));
    }
    QCOMPARE(grid->footerText(Valor), QStringLiteral("123.456.789.017.526,17"));
    QCOMPARE(grid->column(Valor)->width(), 90); // the designed width stays the column's own
    QCOMPARE(grid->columnWidth(Cliente), 150);
}

// A caption wider than its column ("azão Socia", "Data Entreg") widens it;
// the designed width stays the column's own, and a column wide enough keeps it.
void TestDataGrid::captionWidensItsColumn()
{
    DataGrid *grid = showGrid();
    QVERIFY(grid);
    grid->column(Entrega)->setWidth(40);
    grid->column(Entrega)->setCaption(QStringLiteral("Data Prevista de Entrega ao Cliente"));
    const QFontMetrics titles(grid->horizontalHeader()->font());
    QVERIFY(grid->columnWidth(Entrega) > titles.horizontalAdvance(QStringLiteral("Data Prevista de Entrega ao Cliente")));
    QCOMPARE(grid->column(Entrega)->width(), 40);
    QCOMPARE(grid->columnWidth(Cliente), 150);
}

// The user drags a caption's right edge: the column keeps the width it was
// dragged to, also when the records are read again (which lays every column
// out at its own width).
void TestDataGrid::columnDraggedWiderKeepsItsWidth()
{
    DataGrid *grid = showGrid();
    QVERIFY(grid);
    QHeaderView *header = grid->horizontalHeader();
    const int before = header->sectionSize(Cliente);
    QCOMPARE(grid->column(Cliente)->width(), before);
    QWidget *captions = header->viewport();
    const int y = header->height() / 2;
    QPoint edge(header->sectionViewportPosition(Cliente) + before - 1, y);
    for (const int step : {30, 25}) {
        QTest::mousePress(captions, Qt::LeftButton, Qt::NoModifier, edge);
        QTest::mouseMove(captions, edge + QPoint(step / 2, 0));
        QTest::mouseMove(captions, edge + QPoint(step, 0));
        QTest::mouseRelease(captions, Qt::LeftButton, Qt::NoModifier, edge + QPoint(step, 0));
        edge += QPoint(step, 0);
    }
    QCOMPARE(header->sectionSize(Cliente), before + 55);
    QCOMPARE(grid->column(Cliente)->width(), before + 55);
    m_orders->close();
    m_orders->open();
    QCOMPARE(header->sectionSize(Cliente), before + 55);
}

void TestDataGrid::footerFollowsEditsInsertsAndDeletes()
{
    DataGrid *grid = showGrid();
    QVERIFY(grid);
    grid->setFooterVisible(true);
    DataGridSummary *peso = grid->addSummary("PESO", Aggregate::Sum, ",0.000", grid->column(Peso));
    DataGridSummary *count = grid->addSummary("NUMERO_PEDIDO", Aggregate::Count);
    QCOMPARE(grid->footerText(Peso), QStringLiteral("1.550,750"));
    QCOMPARE(count->value().toInt(), 3);

    // The record being edited counts with its new value before it is posted.
    m_orders->setRecNo(3);
    m_orders->edit();
    m_orders->fieldByName("PESO").setAsFloat(1000);
    QCOMPARE(grid->footerText(Peso), QStringLiteral("2.550,750"));
    m_orders->post();
    m_orders->append();
    QCOMPARE(count->value().toInt(), 4);
    m_orders->cancel();
    m_orders->first();
    m_orders->deleteRecord();
    QCOMPARE(peso->text(), QStringLiteral("1.300,250"));
    QCOMPARE(count->value().toInt(), 2);

    // The footer is drawn under the grid, above nothing else.
    const QRect viewport = grid->viewport()->geometry();
    const DataGridHit hit = grid->hitTest(QPoint(grid->cellRect(0, Peso).center().x(), viewport.bottom() + 4));
    QCOMPARE(hit.area, DataGridHit::Area::Footer);
    QCOMPARE(hit.column, int(Peso));
}

void TestDataGrid::cellStyleAndCustomDrawHooks()
{
    DataGrid *grid = showGrid();
    QVERIFY(grid);
    const QColor odd = bgrColor(0x00F4F4F4);
    const QColor selected = bgrColor(0x006A240A);
    grid->setOddRowColor(odd);
    grid->column(Valor)->setColor(bgrColor(15458729));
    int styled = 0;
    grid->onCellStyle = [&](DataGrid &g, DataGridCell &cell) {
        ++styled;
        if (cell.selected) {
            cell.background = selected;
            cell.foreground = Qt::white;
        } else if (cell.column == Cliente && g.value(cell.row, "SITUACAO").toString() == "C") {
            cell.background = Qt::red;
        }
    };
    grid->onCustomDrawCell = [](DataGrid &, QPainter &painter, DataGridCell &cell, bool &done) {
        if (cell.column == Numero && cell.row == 2) {
            painter.fillRect(cell.rect, Qt::green);
            done = true;
        }
    };
    m_orders->setRecNo(1);
    const QImage image = grid->grab().toImage();
    QVERIFY(styled > 0);
    // Sample each cell away from its text: left-aligned texts at the right edge, numbers at the left.
    auto right = [&](int row, int col) {
        const QRect r = grid->cellRect(row, col);
        return QPoint(r.right() - 4, r.center().y());
    };
    auto left = [&](int row, int col) {
        const QRect r = grid->cellRect(row, col);
        return QPoint(r.left() + 3, r.center().y());
    };
    QCOMPARE(pixelAt(image, right(0, Situacao)), selected);      // current row, by the hook
    QCOMPARE(pixelAt(image, right(1, Cliente)), QColor(Qt::red)); // per row and column, by the hook
    QCOMPARE(pixelAt(image, right(1, Situacao)), odd);           // odd rows
    QCOMPARE(pixelAt(image, left(1, Valor)), bgrColor(15458729)); // the column's colour beats the odd rows
    QCOMPARE(pixelAt(image, right(2, Situacao)), grid->palette().color(QPalette::Base));
    QCOMPARE(pixelAt(image, left(2, Numero)), QColor(Qt::green)); // drawn by the hook alone
    QCOMPARE(pixelAt(image, right(2, Numero)), QColor(Qt::green));

    // A hook that throws is reported once the painting is over, never to Qt.
    grid->onCellStyle = [](DataGrid &, DataGridCell &) { throw Error("Falha ao desenhar"); };
    grid->grab();
    QCOMPARE(m_script->count(), 0);
    QTRY_COMPARE(m_script->count(), 1);
    QCOMPARE(m_script->last().text, QStringLiteral("Falha ao desenhar"));
    // Every repaint would fail again: the failure is reported once.
    grid->viewport()->repaint();
    QTest::qWait(50);
    QCOMPARE(m_script->count(), 1);
}

// A drawing hook that fails halfway through, its pen, font and clip set,
// leaves the grid to draw that cell and every other one as it would have
// with a hook that draws nothing.
void TestDataGrid::aDrawingHookThatFailsLeavesTheOtherCellsAlone()
{
    DataGrid *grid = showGrid();
    QVERIFY(grid);
    grid->onCustomDrawCell = [](DataGrid &, QPainter &, DataGridCell &, bool &) {};
    const QImage expected = painted(*grid);
    grid->onCustomDrawCell = [](DataGrid &, QPainter &painter, DataGridCell &cell, bool &) {
        if (cell.row != 0 || cell.column != Cliente)
            return;
        painter.setPen(QColor(Qt::red));
        QFont bold = painter.font();
        bold.setBold(true);
        painter.setFont(bold);
        painter.setClipRect(QRect(0, 0, 1, 1));
        throw Error("Falha ao desenhar");
    };
    const QImage failed = painted(*grid);
    QVERIFY2(firstPixelDifference(failed, expected).isEmpty(), qPrintable(firstPixelDifference(failed, expected)));
    QTRY_COMPARE(m_script->count(), 1);
    QCOMPARE(m_script->last().text, QStringLiteral("Falha ao desenhar"));
}

void TestDataGrid::hitTest()
{
    DataGrid *grid = showGrid();
    QVERIFY(grid);
    grid->setFooterVisible(true);
    const QHeaderView *header = grid->horizontalHeader();
    auto headerX = [&](int col) {
        return header->x() + header->sectionViewportPosition(col) + header->sectionSize(col) / 2;
    };

    DataGridHit hit = grid->hitTest(grid->cellRect(1, Situacao).center());
    QCOMPARE(hit.area, DataGridHit::Area::Cell);
    QCOMPARE(hit.row, 1);
    QCOMPARE(hit.column, int(Situacao));
    QCOMPARE(hit.fieldName, QStringLiteral("SITUACAO"));

    hit = grid->hitTest(QPoint(headerX(Peso), header->y() + header->height() - 3));
    QCOMPARE(hit.area, DataGridHit::Area::ColumnHeader);
    QCOMPARE(hit.column, int(Peso));
    hit = grid->hitTest(QPoint(headerX(Peso), header->y() + 2));
    QCOMPARE(hit.area, DataGridHit::Area::BandHeader);
    QCOMPARE(hit.band, grid->band(1));

    // Below the last record and outside the grid there is nothing.
    const QRect lastRow = grid->cellRect(2, Cliente);
    QCOMPARE(grid->hitTest(QPoint(lastRow.center().x(), lastRow.bottom() + 20)).area, DataGridHit::Area::None);
    QCOMPARE(grid->hitTest(QPoint(-5, -5)).area, DataGridHit::Area::None);

    grid->setBandHeadersVisible(false);
    QCOMPARE(grid->hitTest(QPoint(headerX(Peso), header->y() + 2)).area, DataGridHit::Area::ColumnHeader);
}

void TestDataGrid::titleClickSignalsAndSurvivesAReopen()
{
    DataGrid *grid = showGrid();
    QVERIFY(grid);
    QSignalSpy clicked(grid, &DataGrid::titleClicked);
    // The title sort of the screens: a new ORDER BY, and the query opened again inside the handler.
    connect(grid, &DataGrid::titleClicked, this, [&](int column) {
        Query *q = grid->dataSet();
        q->sql().setText("SELECT * FROM KOVRA.TST_PEDIDO\n/* Clausula ORDER BY */\nORDER BY \""
                         + grid->columnFieldName(column) + "\"");
        q->open();
    });
    QHeaderView *header = grid->horizontalHeader();
    const QPoint title(header->sectionViewportPosition(Cliente) + 20, header->height() - 4);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, title);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toInt(), int(Cliente));
    QCOMPARE(grid->displayText(0, Cliente), QStringLiteral("Açougue Central"));
    QCOMPARE(header->sectionSize(Cliente), 150);

    // The band captions above take no clicks.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(title.x(), 2));
    QCOMPARE(clicked.count(), 1);
}

void TestDataGrid::enterInTheGrid_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("listScreen");
    QTest::addColumn<bool>("nextCell");
    QTest::addColumn<QList<int>>("columns"); // current cell (row * 10 + column) after each Enter
    QTest::addColumn<bool>("keepsFocus");
    QTest::newRow("plain grid: next column, hidden skipped, wrapping")
        << int(DataGrid::Kind::Plain) << false << false << QList<int>{5, 0, 1} << true;
    QTest::newRow("plain grid on a list screen") << int(DataGrid::Kind::Plain) << true << false << QList<int>{5, 0}
                                                 << true;
    QTest::newRow("grid site: Enter reaches it unchanged")
        << int(DataGrid::Kind::BandedView) << false << false << QList<int>{4, 4} << true;
    QTest::newRow("grid site moving to the next cell")
        << int(DataGrid::Kind::TableView) << false << true << QList<int>{5, 10, 11} << true;
    QTest::newRow("grid site on a list screen: next control")
        << int(DataGrid::Kind::TableView) << true << false << QList<int>{4} << false;
}

void TestDataGrid::enterInTheGrid()
{
    QFETCH(int, kind);
    QFETCH(bool, listScreen);
    QFETCH(bool, nextCell);
    QFETCH(QList<int>, columns);
    QFETCH(bool, keepsFocus);
    FormPtr<Screen> screen(new Screen(listScreen ? EnterExclusions::listScreen() : EnterExclusions::singleScreen()));
    DataGrid *grid = screen->grid;
    addOrderColumns(*grid);
    grid->column(Entrega)->setVisible(false);
    grid->setKind(DataGrid::Kind(kind));
    grid->setEnterMovesToNextCell(nextCell);
    grid->setDataSource(m_source.get());
    m_orders->open();
    screen->show();
    QVERIFY(QTest::qWaitForWindowActive(screen.get()));
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, Peso));
    QSignalSpy enters(grid, &DataGrid::enterPressed);

    for (int i = 0; i < columns.size(); ++i) {
        QTest::keyClick(grid, Qt::Key_Return);
        if (!keepsFocus) {
            QVERIFY(screen->last->hasFocus());
            QCOMPARE(enters.count(), 0);
            return;
        }
        QCOMPARE(grid->currentRow() * 10 + grid->currentColumn(), columns.at(i));
        QCOMPARE(enters.count(), i + 1);
    }
    QVERIFY(grid->hasFocus());
    QCOMPARE(m_orders->recNo(), grid->currentRow() + 1);
}

void TestDataGrid::currentRowFollowsTheDatasetAndBack()
{
    DataGrid *grid = showGrid();
    QVERIFY(grid);
    QSignalSpy moved(grid, &DataGrid::currentRowChanged);
    m_orders->setRecNo(3);
    QCOMPARE(grid->currentRow(), 2);
    QCOMPARE(grid->currentIndex().row(), 2);
    QVERIFY(moved.count() > 0);

    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellPoint(*grid, 0, Cliente));
    QCOMPARE(m_orders->recNo(), 1);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Down);
    QCOMPARE(m_orders->recNo(), 2);
    QVERIFY(grid->setCurrentRow(2));
    QCOMPARE(m_orders->recNo(), 3);
    QSignalSpy doubleClicked(grid, &DataGrid::cellDoubleClicked);
    // The first click of a double click comes as a click of its own.
    const QPoint second = cellPoint(*grid, 1, Peso);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, second);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, second);
    QCOMPARE(doubleClicked.count(), 1);
    QCOMPARE(doubleClicked.at(0), (QList<QVariant>{1, int(Peso)}));
    QCOMPARE(m_orders->recNo(), 2);

    // A dataset that refuses to move keeps the grid on its record.
    m_orders->beforeScroll = [](Query &) { abortAction(); };
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellPoint(*grid, 0, Cliente));
    QCOMPARE(m_orders->recNo(), 2);
    QCOMPARE(grid->currentIndex().row(), 1);
    QCOMPARE(m_script->count(), 0);
}

void TestDataGrid::checkColumnPostsAndReadOnlyRefuses()
{
    DataGrid *grid = showGrid();
    QVERIFY(grid);
    auto click = [&](int row, int col) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellPoint(*grid, row, col));
    };
    click(1, Imprime);
    QCOMPARE(m_orders->recNo(), 2);
    QCOMPARE(m_orders->fieldByName("SELECIONA").asString(), QStringLiteral("1"));
    QCOMPARE(m_orders->state(), DatasetState::Browse); // posted at once
    QVERIFY(m_orders->updatesPending());
    click(1, Imprime);
    QCOMPARE(m_orders->fieldByName("SELECIONA").asString(), QStringLiteral("0"));

    // In-place editing follows the grid's, the column's and the field's read-only flags.
    const QModelIndex cliente = grid->model()->index(0, Cliente);
    QVERIFY(grid->model()->flags(cliente) & Qt::ItemIsEditable);
    QVERIFY(grid->model()->setData(cliente, QStringLiteral("Outro")));
    QCOMPARE(m_orders->fieldByName("CLIENTE").asString(), QStringLiteral("Outro"));
    m_orders->cancel();
    grid->column(Cliente)->setReadOnly(true);
    QVERIFY(!(grid->model()->flags(cliente) & Qt::ItemIsEditable));
    QVERIFY(!grid->model()->setData(cliente, QStringLiteral("Outro")));

    grid->setReadOnly(true);
    QVERIFY(!(grid->model()->flags(grid->model()->index(0, Peso)) & Qt::ItemIsEditable));
    click(1, Imprime);
    QCOMPARE(m_orders->fieldByName("SELECIONA").asString(), QStringLiteral("0"));
    grid->setReadOnly(false);
    grid->column(Imprime)->setReadOnly(true);
    click(1, Imprime);
    QCOMPARE(m_orders->fieldByName("SELECIONA").asString(), QStringLiteral("0"));
}

void TestDataGrid::hints()
{
    DataGrid *grid = showGrid();
    QVERIFY(grid);
    grid->column(Peso)->setHint("Base de calculo para variação de preços por unidade vendida");
    grid->onCellHint = [](DataGrid &g, int row, int column) {
        return column == Cliente ? "Pedido " + g.displayText(row, Numero) : QString();
    };
    auto hintAt = [&](int row, int col) {
        const QPoint pos = cellPoint(*grid, row, col);
        QHelpEvent event(QEvent::ToolTip, pos, grid->viewport()->mapToGlobal(pos));
        QApplication::sendEvent(grid->viewport(), &event);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    QCOMPARE(hintAt(1, Cliente), QStringLiteral("Pedido 1002"));
    QCOMPARE(hintAt(0, Peso), QStringLiteral("Base de calculo para variação de preços por unidade vendida"));
    hintAt(0, Situacao);
    QTRY_VERIFY(!QToolTip::isVisible());
}

void TestDataGrid::detailLevelRunsTheDetailQueryPerExpandedRow()
{
    auto items = GridFixture::query("SELECT SEQUENCIAL_ITEM, PRODUTO, QUANTIDADE, VALOR_TOTAL\n"
                                    "  FROM KOVRA.TST_ITEM_PEDIDO\n"
                                    " WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO\n"
                                    "   AND VALOR_TOTAL >= :MINIMO\n"
                                    " ORDER BY SEQUENCIAL_ITEM");
    items->paramByName("MINIMO").setAsFloat(0);
    QList<QVariant> keysSeen;
    QList<Query *> openedBy;
    items->beforeOpen = [&](Query &q) {
        keysSeen << q.paramByName("SEQUENCIAL_PEDIDO").value();
        openedBy << &q;
    };
    items->afterOpen = [](Query &q) { q.fieldByName("VALOR_TOTAL").setDisplayFormat("#,##0.00"); };

    DataGrid *grid = showGrid();
    QVERIFY(grid);
    grid->resize(760, 400);
    const int rowHeight = grid->rowHeight();
    // The row header with the expand buttons takes the rows as they were.
    grid->setDetailLevel(items.get(), "SEQUENCIAL_PEDIDO", "SEQUENCIAL_PEDIDO");
    QCOMPARE(grid->rowHeight(), rowHeight);
    QCOMPARE(grid->rowViewportPosition(1) - grid->rowViewportPosition(0), rowHeight);
    DataGrid *itemView = grid->detailView();
    itemView->addColumn("PRODUTO", "Produto", 120);
    itemView->addColumn("VALOR_TOTAL", "Total", 90);
    itemView->addSummary("VALOR_TOTAL", Aggregate::Sum, ",0.00", itemView->column(1));
    itemView->setFooterVisible(true);

    grid->setExpanded(0, true);
    QVERIFY(grid->isExpanded(0));
    Query *first = grid->detailDataSet(0);
    QVERIFY(first && first != items.get());
    QCOMPARE(first->recordCount(), 2);
    QCOMPARE(keysSeen, QList<QVariant>{1.0});
    QCOMPARE(openedBy, QList<Query *>{first});
    QVERIFY(!items->isActive()); // the template itself never opens
    QVERIFY(grid->rowViewportPosition(1) - grid->rowViewportPosition(0) > rowHeight);
    DataGrid *firstView = grid->detailGrid(0);
    QVERIFY(firstView && firstView->isVisible());
    QCOMPARE(firstView->displayText(1, 0), QStringLiteral("Alcatra"));
    QCOMPARE(firstView->displayText(0, 1), QStringLiteral("850,00"));
    QCOMPARE(firstView->footerText(1), QStringLiteral("2.050,00"));
    const QPoint detailPoint = firstView->geometry().center() + grid->viewport()->pos();
    QCOMPARE(grid->hitTest(detailPoint).area, DataGridHit::Area::Detail);
    QCOMPARE(grid->hitTest(detailPoint).row, 0);

    // The expand button of the second order, in the row header.
    QHeaderView *rows = grid->verticalHeader();
    QVERIFY(rows->isVisible());
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {},
                      QPoint(rows->width() / 2, rows->sectionViewportPosition(1) + rowHeight / 2));
    QVERIFY(grid->isExpanded(1));
    QCOMPARE(grid->detailDataSet(1)->recordCount(), 1);
    QCOMPARE(keysSeen.last(), QVariant(2.0));
    QCOMPARE(grid->detailDataSet(0), first); // the first stays as it was

    // An order without items does not expand and loses its button.
    grid->setExpanded(2, true);
    QVERIFY(!grid->isExpanded(2));
    QVERIFY(grid->hasNoDetail(2));

    // Collapsing and expanding again runs the query anew, with the template's text of now.
    grid->setExpanded(0, false);
    QVERIFY(!grid->detailDataSet(0));
    QCOMPARE(grid->rowViewportPosition(1) - grid->rowViewportPosition(0), rowHeight);
    items->paramByName("MINIMO").setAsFloat(1000);
    grid->setExpanded(0, true);
    QCOMPARE(keysSeen.size(), 4);
    QCOMPARE(grid->detailDataSet(0)->recordCount(), 1);
    QCOMPARE(grid->detailDataSet(0)->fieldByName("PRODUTO").asString(), QStringLiteral("Alcatra"));

    // The master opening again collapses everything.
    m_orders->close();
    m_orders->open();
    QVERIFY(!grid->isExpanded(0));
    QVERIFY(!grid->isExpanded(1));
    QVERIFY(!grid->hasNoDetail(2));
    items->paramByName("MINIMO").setAsFloat(0);
    grid->expandAll();
    QVERIFY(grid->isExpanded(0) && grid->isExpanded(1) && !grid->isExpanded(2));
    grid->collapseAll();
    QVERIFY(!grid->isExpanded(0));
}

void TestDataGrid::hundredThousandRowsCostWhatIsOnScreen()
{
    const QString error = m_fx->db().admin(
        "CREATE TABLE kovra.tst_grande AS SELECT n::numeric(10) AS codigo, 'Item ' || n AS descricao,"
        " (n * 1.5)::numeric(15,2) AS valor FROM generate_series(1, 100000) n;"
        "GRANT ALL ON kovra.tst_grande TO \"KOVRA_USER\";");
    QVERIFY2(error.isEmpty(), qPrintable(error));
    auto big = GridFixture::query("SELECT CODIGO, DESCRICAO, VALOR FROM KOVRA.TST_GRANDE ORDER BY CODIGO");
    DataSource source(big.get());
    big->open();
    QCOMPARE(big->recordCount(), 100000);

    QElapsedTimer timer;
    timer.start();
    DataGrid grid;
    grid.addColumn("CODIGO", "Código", 80);
    grid.addColumn("DESCRICAO", "Descrição", 160);
    grid.addColumn("VALOR", "Valor", 100)->setDisplayMask(",0.00");
    grid.setFooterVisible(true);
    DataGridSummary *sum = grid.addSummary("VALOR", Aggregate::Sum, ",0.00", grid.column(2));
    int cells = 0;
    grid.onCellStyle = [&](DataGrid &, DataGridCell &) { ++cells; };
    grid.resize(500, 400);
    grid.setDataSource(&source);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QCOMPARE(grid.rowCount(), 100000);

    const int visibleRows = grid.viewport()->height() / grid.rowHeight() + 2;
    cells = 0;
    grid.grab();
    QVERIFY2(cells > 0 && cells <= visibleRows * 3, qPrintable(QString::number(cells)));

    cells = 0;
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(big->recNo(), 100000);
    QCOMPARE(grid.currentRow(), 99999);
    grid.grab();
    QVERIFY2(cells > 0 && cells <= 2 * visibleRows * 3, qPrintable(QString::number(cells)));
    QCOMPARE(grid.displayText(99999, 1), QStringLiteral("Item 100000"));
    // The last record shows whole above the footer.
    const QRect lastRow = grid.visualRect(grid.model()->index(99999, 1));
    QVERIFY(lastRow.top() >= 0 && lastRow.bottom() < grid.viewport()->height());
    QCOMPARE(grid.hitTest(grid.cellRect(99999, 1).center()).row, 99999);

    big->setRecNo(50000);
    QCOMPARE(grid.currentIndex().row(), 49999);
    QCOMPARE(sum->text(), QStringLiteral("7.500.075.000,00"));
    QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
}

// A band wider than the view shows its caption over its part in sight,
// whichever way the grid is scrolled ("Condições Comerciais" of the order
// list showed blank at 1024 wide, centred over its columns out of sight).
void TestDataGrid::bandCaptionShowsOverItsPartInSight_data()
{
    QTest::addColumn<bool>("scrolledToTheEnd");
    QTest::newRow("the band starts in sight and runs out of it") << false;
    QTest::newRow("the band starts out of sight") << true;
}

void TestDataGrid::bandCaptionShowsOverItsPartInSight()
{
    QFETCH(bool, scrolledToTheEnd);
    DataGrid grid;
    DataGridBand *first = grid.addBand("Pedido");
    DataGridBand *wide = grid.addBand("Condições Comerciais");
    grid.addColumn("NUMERO_PEDIDO", "Nº Pedido", 150, first);
    grid.addColumn("CLIENTE", "Cliente", 400, wide);
    grid.addColumn("PESO", "Peso Total", 400, wide);
    grid.addColumn("VALOR", "Valor Total", 400, wide);
    grid.setDataSource(m_source.get());
    m_orders->open();
    grid.resize(400, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    if (scrolledToTheEnd)
        grid.horizontalScrollBar()->setValue(grid.horizontalScrollBar()->maximum());
    // The band row in sight, drawn with the caption and without it.
    QHeaderView *header = grid.horizontalHeader();
    const int bandRow = header->height() / 2 - 2;
    const int from = header->sectionViewportPosition(1) > 0 ? header->sectionViewportPosition(1) : 0;
    const QRect inSight(from, 0, header->viewport()->width() - from, bandRow);
    const QImage withCaption = header->viewport()->grab(inSight).toImage();
    wide->setCaption(QString());
    QApplication::processEvents();
    const QImage without = header->viewport()->grab(inSight).toImage();
    QVERIFY2(withCaption != without, "the band's caption is drawn out of sight");
}

// A grid on a page that is not shown is laid out when the page shows: its
// band and caption rows, its footer under the rows and its scroll range, as
// for a grid built in sight; and again for what changed while it was hidden.
void TestDataGrid::hiddenGridIsLaidOutWhenShown()
{
    QTabWidget pages;
    pages.addTab(new QWidget, QStringLiteral("Um"));
    auto *page = new QWidget;
    pages.addTab(page, QStringLiteral("Dois"));
    auto *grid = new DataGrid(page);
    grid->setGeometry(0, 0, 300, 200);
    addOrderColumns(*grid);
    grid->setFooterVisible(true);
    grid->addSummary("PESO", Aggregate::Sum, ",0.000", grid->column(Peso));
    grid->setDataSource(m_source.get());
    m_orders->open();
    pages.resize(400, 300);
    pages.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pages));
    QVERIFY(!grid->isVisible());

    const auto laidOut = [grid] {
        QHeaderView *header = grid->horizontalHeader();
        QCOMPARE(header->height(), header->sizeHint().height());
        QVERIFY(header->height() > 2 * grid->fontMetrics().height()); // band row and caption row
        // Each shown column at its width, or wider where its caption needs it.
        int width = 0;
        for (int c = 0; c < grid->columnCount(); ++c)
            width += grid->isColumnHidden(c) ? 0 : std::max(grid->column(c)->width(), header->sectionSizeHint(c));
        QCOMPARE(header->length(), width);
        QCOMPARE(grid->horizontalScrollBar()->maximum(), width - grid->viewport()->width());
        const QRect viewport = grid->viewport()->geometry();
        QVERIFY(viewport.bottom() < grid->height() - grid->fontMetrics().height());
        const QPoint belowRows(grid->cellRect(0, Numero).center().x(), viewport.bottom() + 4);
        QCOMPARE(grid->hitTest(belowRows).area, DataGridHit::Area::Footer);
    };
    pages.setCurrentIndex(1);
    QVERIFY(grid->isVisible());
    laidOut();
    if (QTest::currentTestFailed())
        return;

    pages.setCurrentIndex(0);
    grid->column(Cliente)->setWidth(400);
    grid->column(Entrega)->setVisible(false);
    pages.setCurrentIndex(1);
    QCOMPARE(grid->horizontalHeader()->sectionSize(Cliente), 400);
    laidOut();
}

QTEST_MAIN(TestDataGrid)
// Rows that would fit in the view without the footer but not above it: the
// vertical scroll bar is needed and stays shown. It used to be hidden and
// shown again for ever (the table's own range, worked out without the
// footer, and the grid's one took turns), which froze the window it was in.
void TestDataGrid::rowsThatFitOnlyWithoutTheFooterKeepTheScrollBarStill()
{
    DataGrid *grid = showGrid();
    QVERIFY(grid);
    grid->setFooterVisible(true);
    grid->addSummary("VALOR", Aggregate::Sum, ",0.00", grid->column(Valor));
    // Wide enough for every column: only the vertical bar is in question.
    grid->resize(grid->horizontalHeader()->length() + 80, grid->height());
    QTest::qWait(50);
    const int footer = grid->height() - grid->viewport()->geometry().bottom() - 1
                       - (grid->horizontalScrollBar()->isVisible() ? grid->horizontalScrollBar()->height() : 0);
    QVERIFY(footer > 4);
    const int rows = grid->verticalHeader()->length();
    grid->resize(grid->width(), grid->height() + rows - footer / 2 - grid->viewport()->height());
    QTest::qWait(50);

    QWidget *bar = grid->verticalScrollBar()->parentWidget();
    int turns = 0;
    struct Counter : QObject
    {
        int *turns;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Show || e->type() == QEvent::Hide)
                ++*turns;
            return false;
        }
    } counter;
    counter.turns = &turns;
    bar->installEventFilter(&counter);
    QTest::qWait(300);
    bar->removeEventFilter(&counter);
    QVERIFY2(turns <= 2, qPrintable(QStringLiteral("the scroll bar was shown or hidden %1 times").arg(turns)));
    QVERIFY(grid->verticalScrollBar()->isVisible());
    QCOMPARE(grid->verticalScrollBar()->maximum(), rows - grid->viewport()->height());
}

// The grid's own drawing of its lines, frame and footer outlines, its
// captions' texts from their kept shapings and its texts copied from kept
// pixels give the pixels of the plain painting (the table view and the
// style stroking the lines and drawing the captions, every text drawn), over
// values, the current row with and without
// focus, a cut text, footers, hidden and scrolled columns, odd-row colours,
// a viewport background of another colour or none, captions of another
// colour, a right-to-left grid and a repaint of parts of it.
void TestDataGrid::paintedAsPlainPaintingPaintsIt()
{
    struct Look
    {
        const char *name;
        std::function<void(DataGrid &)> set;
        QRegion parts;
    };
    const Look looks[] = {
        {"values", [](DataGrid &) {}, {}},
        {"focused", [](DataGrid &grid) { grid.setFocus(); }, {}},
        {"another row current",
         [this](DataGrid &grid) {
             m_orders->setRecNo(3);
             grid.setFocus();
         },
         {}},
        {"cut text", [](DataGrid &grid) { grid.column(Cliente)->setWidth(38); }, {}},
        {"footer",
         [](DataGrid &grid) {
             grid.setFooterVisible(true);
             grid.addSummary("VALOR", Aggregate::Sum, ",0.00", grid.column(Valor));
             grid.addSummary("NUMERO_PEDIDO", Aggregate::Count, ",0", grid.column(Numero));
         },
         {}},
        {"hidden column", [](DataGrid &grid) { grid.column(Situacao)->setVisible(false); }, {}},
        {"scrolled",
         [](DataGrid &grid) {
             grid.resize(300, 200);
             grid.horizontalScrollBar()->setValue(37);
         },
         {}},
        {"both scroll bars", [](DataGrid &grid) { grid.resize(300, 92); }, {}},
        {"drawn by a hook over the row's panel",
         [](DataGrid &grid) {
             grid.onCustomDrawCell = [](DataGrid &, QPainter &painter, DataGridCell &cell, bool &done) {
                 if (cell.column != Cliente)
                     return;
                 painter.drawText(cell.rect, Qt::AlignCenter, cell.text.left(3));
                 done = true;
             };
         },
         {}},
        // Fonts and colours of their own on some cells, the others' between them.
        {"cells styled by a hook",
         [](DataGrid &grid) {
             grid.onCellStyle = [](DataGrid &, DataGridCell &cell) {
                 if (cell.column == Cliente)
                     cell.font.setBold(true);
                 if (cell.row == 1)
                     cell.foreground = QColor(200, 0, 0);
                 if (cell.column == Valor && cell.row == 2)
                     cell.font.setItalic(true);
             };
         },
         {}},
        {"a see-through column colour",
         [](DataGrid &grid) { grid.column(Peso)->setColor(QColor(255, 0, 0, 90)); }, {}},
        {"odd rows", [](DataGrid &grid) { grid.setOddRowColor(QColor(255, 255, 234)); }, {}},
        // The cells over a background of another colour, or none.
        {"a viewport of another colour",
         [](DataGrid &grid) {
             QPalette palette = grid.viewport()->palette();
             palette.setColor(QPalette::Base, QColor(230, 240, 255));
             grid.viewport()->setPalette(palette);
         },
         {}},
        {"a viewport that fills nothing", [](DataGrid &grid) { grid.viewport()->setAutoFillBackground(false); }, {}},
        // Captions alike but for their colours: not the earlier grids' pictures.
        {"captions of another colour",
         [](DataGrid &grid) {
             QPalette palette = grid.palette();
             palette.setColor(QPalette::Button, QColor(200, 225, 200));
             grid.setPalette(palette);
         },
         {}},
        {"right to left", [](DataGrid &grid) { grid.setLayoutDirection(Qt::RightToLeft); }, {}},
        {"parts", [](DataGrid &) {}, QRegion(QRect(0, 30, 200, 25)) + QRegion(QRect(150, 60, 300, 70))},
        {"no rows",
         [this](DataGrid &) {
             m_orders->close();
             m_orders->sql().setText("SELECT * FROM KOVRA.TST_PEDIDO WHERE 1 = 0");
             m_orders->open();
         },
         {}},
    };
    for (const Look &look : looks) {
        cleanup();
        init();
        DataGrid *grid = showGrid();
        QVERIFY(grid);
        look.set(*grid);
        QApplication::processEvents();
        if (QByteArrayView(look.name) == "both scroll bars")
            QVERIFY(grid->horizontalScrollBar()->isVisible() && grid->verticalScrollBar()->isVisible());
        // The table view strokes the lines itself with its solid pen.
        static_cast<QTableView *>(grid)->setGridStyle(Qt::SolidLine);
        KeptText::setKeepsPixels(false);
        DataGrid::setPlainPainting(true);
        const QImage plain = painted(*grid, look.parts);
        DataGrid::setPlainPainting(false);
        KeptText::setKeepsPixels(true);
        grid->setGridStyle(Qt::SolidLine);
        QCOMPARE(grid->gridStyle(), Qt::SolidLine);
        // Texts drawn, then drawn and kept, then copied.
        QImage own;
        for (int round = 0; round < 3; ++round) {
            own = painted(*grid, look.parts);
            QVERIFY2(firstPixelDifference(own, plain).isEmpty(),
                     qPrintable(QStringLiteral("%1, round %2: %3").arg(look.name).arg(round).arg(firstPixelDifference(own, plain))));
        }
        // Without lines the grid looks otherwise: the comparison saw them.
        grid->setShowGrid(false);
        if (grid->rowCount() > 0)
            QVERIFY2(painted(*grid, look.parts) != own, look.name);
    }
}

// A grid laid out only when what its layout reads has changed is where a
// grid laid out on every request of the table view is, widget for widget,
// section for section, scroll bar for scroll bar and pixel for pixel: as its
// rows arrive (none, some, more than fit), as columns are hidden and shown,
// with a footer, resized after its data and right to left.
void TestDataGrid::laidOutAsEveryRequestLaysItOut()
{
    using Step = std::pair<const char *, std::function<void(DataGrid &)>>;
    struct Case
    {
        const char *name;
        QString sql;
        QSize size;
        std::function<void(DataGrid &)> before;
        std::vector<Step> steps;
    };
    const QString many = QStringLiteral(
        "SELECT g AS SEQUENCIAL_PEDIDO, 1000 + g AS NUMERO_PEDIDO, 'Cliente ' || g AS CLIENTE, 'A' AS SITUACAO,\n"
        "       g % 2 AS SELECIONA, 'S' AS ATIVO, g * 1.5 AS PESO, g * 10.25 AS VALOR,\n"
        "       CAST(NULL AS timestamp) AS DATA_ENTREGA, CAST(NULL AS text) AS OBSERVACAO\n"
        "  FROM generate_series(1, 40) g ORDER BY g");
    const auto open = [this](DataGrid &) { m_orders->open(); };
    const auto footer = [](DataGrid &grid) {
        grid.setFooterVisible(true);
        grid.addSummary("VALOR", Aggregate::Sum, ",0.00", grid.column(Valor));
    };
    const Case cases[] = {
        {"rows arriving", {}, {760, 260}, {}, {{"open", open}, {"closed", [this](DataGrid &) { m_orders->close(); }}, {"again", open}}},
        {"no rows", QStringLiteral("SELECT * FROM KOVRA.TST_PEDIDO WHERE 1 = 0"), {760, 260}, {}, {{"open", open}}},
        {"more rows than fit",
         many,
         {500, 160},
         {},
         {{"open", open},
          {"scrolled to the end", [](DataGrid &grid) { grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum()); }},
          {"taller", [](DataGrid &grid) { grid.resize(500, 900); }},
          {"back", [](DataGrid &grid) { grid.resize(500, 160); }}}},
        {"columns hidden",
         {},
         {400, 260},
         {},
         {{"open", open},
          // As wide as before, one column fewer in sight from the last one.
          {"one wider, one narrower",
           [](DataGrid &grid) {
               const QHeaderView *header = grid.horizontalHeader();
               const int wider = header->sectionSize(Situacao) + 40;
               const int narrower = header->sectionSize(Cliente) - 40;
               grid.column(Situacao)->setWidth(wider);
               grid.column(Cliente)->setWidth(narrower);
           }},
          {"one hidden", [](DataGrid &grid) { grid.column(Situacao)->setVisible(false); }},
          {"shown again", [](DataGrid &grid) { grid.column(Situacao)->setVisible(true); }}}},
        {"footer",
         many,
         {760, 200},
         footer,
         {{"open", open}, {"no footer", [](DataGrid &grid) { grid.setFooterVisible(false); }}, {"footer again", [](DataGrid &grid) { grid.setFooterVisible(true); }}}},
        {"footer, rows arriving", {}, {760, 260}, footer, {{"open", open}}},
        // A form built ahead lays its hidden grid out before the show; the
        // column layout the grid had asked for comes while it is still hidden.
        {"laid out ahead, hidden",
         {},
         {420, 260},
         [footer](DataGrid &grid) {
             footer(grid);
             grid.ensurePolished(); // as a form built ahead is
             grid.layOutAhead();
             QApplication::processEvents();
         },
         {{"shown", [](DataGrid &) {}}, {"open", open}, {"one hidden", [](DataGrid &grid) { grid.column(Situacao)->setVisible(false); }}}},
        {"laid out ahead with its rows",
         many,
         {500, 160},
         [this, footer](DataGrid &grid) {
             footer(grid);
             m_orders->open();
             grid.ensurePolished();
             grid.layOutAhead();
         },
         {{"shown", [](DataGrid &) {}}, {"scrolled to the end", [](DataGrid &grid) { grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum()); }}}},
        {"resized after the data",
         many,
         {760, 260},
         footer,
         {{"open", open},
          {"narrower", [](DataGrid &grid) { grid.resize(300, 260); }},
          {"lower", [](DataGrid &grid) { grid.resize(300, 90); }},
          {"wide and tall", [](DataGrid &grid) { grid.resize(900, 1000); }},
          {"back", [](DataGrid &grid) { grid.resize(760, 260); }}}},
        {"right to left",
         {},
         {300, 120},
         [](DataGrid &grid) { grid.setLayoutDirection(Qt::RightToLeft); },
         {{"open", open}, {"scrolled", [](DataGrid &grid) { grid.horizontalScrollBar()->setValue(40); }}}},
    };
    for (const Case &c : cases) {
        std::vector<std::pair<QStringList, QImage>> seen[2];
        for (const bool plain : {true, false}) {
            cleanup();
            init();
            if (!c.sql.isEmpty())
                m_orders->sql().setText(c.sql);
            DataGrid::setPlainLayout(plain);
            m_grid = std::make_unique<DataGrid>();
            addOrderColumns(*m_grid);
            m_grid->setDataSource(m_source.get());
            m_grid->resize(c.size);
            if (c.before)
                c.before(*m_grid);
            m_grid->show();
            QVERIFY(QTest::qWaitForWindowExposed(m_grid.get()));
            for (const Step &step : c.steps) {
                step.second(*m_grid);
                for (int turn = 0; turn < 3; ++turn)
                    QApplication::processEvents();
                seen[plain].emplace_back(layoutOf(*m_grid), painted(*m_grid));
            }
            DataGrid::setPlainLayout(false);
        }
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const QString where = QStringLiteral("%1, %2").arg(c.name, c.steps[i].first);
            const QStringList &own = seen[false][i].first;
            const QStringList &plain = seen[true][i].first;
            for (qsizetype line = 0; line < std::max(own.size(), plain.size()); ++line)
                QVERIFY2(own.value(line) == plain.value(line),
                         qPrintable(QStringLiteral("%1: %2 instead of %3").arg(where, own.value(line), plain.value(line))));
            QVERIFY2(firstPixelDifference(seen[false][i].second, seen[true][i].second).isEmpty(),
                     qPrintable(where + QStringLiteral(": ") + firstPixelDifference(seen[false][i].second, seen[true][i].second)));
        }
    }
}

#include "tst_datagrid.moc"
