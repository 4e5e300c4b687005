// The marks of the summary's pie charts as they are drawn: on a pie with a
// few large and several small slices, no two drawn marks cover each other,
// the large slices keep theirs, no mark is cut short, and the legend carries
// every slice's value.

#include "sales_summary/SummaryChartPages.h"

#include <QChart>
#include <QChartView>
#include <QImage>
#include <QLegend>
#include <QLegendMarker>
#include <QPieSeries>
#include <QPieSlice>
#include <QSet>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QTest>

#include <algorithm>

namespace {

using Slices = QList<QPair<QString, double>>;

// Seven product lines, five of them small, in the order the summary lists
// them (largest share first), so that the small ones sit side by side.
const Slices SevenLines{
    {QStringLiteral("001 - Bovinos"), 4210.5},        {QStringLiteral("002 - Suínos"), 2875.25},
    {QStringLiteral("003 - Miúdos"), 98.4},           {QStringLiteral("004 - Embutidos Finos"), 75.1},
    {QStringLiteral("005 - Brindes"), 61.0},          {QStringLiteral("006 - Aves Congeladas"), 40.35},
    {QStringLiteral("007 - Cortes Especiais"), 22.8},
};

QPieSeries *seriesOf(QChartView *view)
{
    return static_cast<QPieSeries *>(view->chart()->series().first());
}

QImage picture(QChartView *view)
{
    return view->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The pixels that the mark of one slice adds to the picture without marks:
// its text and its arm.
QList<QPoint> markPixels(QChartView *view, QPieSlice *slice, const QImage &bare)
{
    slice->setLabelVisible(true);
    const QImage marked = picture(view);
    slice->setLabelVisible(false);
    QList<QPoint> pixels;
    for (int y = 0; y < bare.height(); ++y)
        for (int x = 0; x < bare.width(); ++x)
            if (bare.pixel(x, y) != marked.pixel(x, y))
                pixels << QPoint(x, y);
    return pixels;
}

// Pairs of the given slices whose drawn marks share a pixel, as "a / b".
QStringList overlappingMarks(QChartView *view, const QList<QPieSlice *> &marked)
{
    QPieSeries *series = seriesOf(view);
    for (QPieSlice *s : series->slices())
        s->setLabelVisible(false);
    const QImage bare = picture(view);
    QList<QSet<quint64>> drawn;
    for (QPieSlice *s : marked) {
        QSet<quint64> set;
        for (const QPoint &p : markPixels(view, s, bare))
            set.insert(quint64(p.x()) << 32 | quint32(p.y()));
        drawn << set;
    }
    QStringList pairs;
    for (int i = 0; i < marked.size(); ++i)
        for (int j = i + 1; j < marked.size(); ++j)
            if (drawn.at(i).intersects(drawn.at(j)))
                pairs << marked.at(i)->label() + QStringLiteral(" / ") + marked.at(j)->label();
    for (QPieSlice *s : marked)
        s->setLabelVisible(true);
    return pairs;
}

// The product lines of the demo's December, long names on a large slice.
const Slices DemoLines{
    {QStringLiteral("001 - Bovinos In Natura"), 61667.25},  {QStringLiteral("003 - Miúdos"), 8465.54},
    {QStringLiteral("002 - Suínos In Natura"), 4082.43},    {QStringLiteral("004 - Embutidos"), 2365.50},
    {QStringLiteral("006 - Cortes Especiais"), 888.39},     {QStringLiteral("007 - Charque e Salgados"), 181.67},
    {QStringLiteral("005 - Industrializados"), 24.50},
};

// The weight chart of lines in a window of size, shown and laid out; its view in *view.
bool showChart(SummaryChartPages &pages, QSize size, bool percent, const Slices &lines, QChartView **view)
{
    pages.setPages({{QStringLiteral("Peso"), QStringLiteral("Análise de Vendas em Kg por Linha de Produtos"),
                     QStringLiteral("PESO"), percent}});
    pages.resize(size);
    pages.show();
    if (!QTest::qWaitForWindowExposed(&pages))
        return false;
    pages.load(0, lines);
    *view = pages.chartView(0);
    if (!QTest::qWaitFor([&] { return !(*view)->chart()->plotArea().isEmpty(); }))
        return false;
    QCoreApplication::processEvents();
    return true;
}

// The slices' marks as the chart draws them (the legend's texts left out).
QStringList drawnMarks(QChartView *view)
{
    QStringList texts;
    for (QGraphicsItem *item : view->scene()->items())
        if (const auto *text = dynamic_cast<QGraphicsTextItem *>(item);
            text && text->isVisible() && !view->chart()->legend()->isAncestorOf(item) && item->parentItem()
            && item->parentItem() != view->chart())
            texts << text->toPlainText();
    return texts;
}

} // namespace

class TestSummaryCharts : public QObject
{
    Q_OBJECT

private slots:
    void smallSlicesDoNotPileTheirMarksUp_data();
    void smallSlicesDoNotPileTheirMarksUp();
    void marksAreDrawnWhole_data();
    void marksAreDrawnWhole();
};

void TestSummaryCharts::smallSlicesDoNotPileTheirMarksUp_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("percent");
    QTest::addColumn<int>("largeMarked"); // of the two large lines, how many keep their marks
    QTest::newRow("maximised window, values") << QSize(1200, 760) << false << 2;
    QTest::newRow("maximised window, shares") << QSize(1200, 760) << true << 2;
    // Neither large line's mark fits beside the pie: the legend carries them.
    QTest::newRow("small window, values") << QSize(640, 420) << false << 0;
}

void TestSummaryCharts::smallSlicesDoNotPileTheirMarksUp()
{
    QFETCH(QSize, size);
    QFETCH(bool, percent);
    QFETCH(int, largeMarked);
    SummaryChartPages pages;
    QChartView *view = nullptr;
    QVERIFY(showChart(pages, size, percent, SevenLines, &view));
    QPieSeries *series = seriesOf(view);
    QCOMPARE(series->count(), 7);

    QList<QPieSlice *> shown;
    for (QPieSlice *s : series->slices())
        if (s->isLabelVisible())
            shown << s;
    // Every mark on, the small slices' marks would cover each other.
    QVERIFY(!overlappingMarks(view, series->slices()).isEmpty());
    QCOMPARE(overlappingMarks(view, shown), QStringList());
    // The large lines keep their marks where they have room.
    QCOMPARE(int(series->slices().at(0)->isLabelVisible()) + int(series->slices().at(1)->isLabelVisible()),
             largeMarked);
    if (largeMarked > 0)
        QVERIFY(series->slices().at(0)->isLabelVisible());
    QVERIFY(shown.size() < 7);

    // The legend names every line with its mark.
    const QList<QLegendMarker *> markers = view->chart()->legend()->markers(series);
    QCOMPARE(markers.size(), 7);
    for (int i = 0; i < 7; ++i) {
        QVERIFY(view->chart()->legend()->isVisible());
        QVERIFY(markers.at(i)->label().startsWith(SevenLines.at(i).first + QStringLiteral(": ")));
    }
    QCOMPARE(markers.at(6)->label(),
             percent ? QStringLiteral("007 - Cortes Especiais: 0,31 %") : QStringLiteral("007 - Cortes Especiais: 22,80"));
}

void TestSummaryCharts::marksAreDrawnWhole_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("percent");
    QTest::addColumn<bool>("largeMarked"); // whether the largest slice keeps its mark
    // The chart window on a 1024x768 screen: the large slice's mark would end
    // past the pie's area on the right, where the legend begins.
    QTest::newRow("the window on a small screen, values") << QSize(1024, 690) << false << true;
    QTest::newRow("the window on a small screen, shares") << QSize(1024, 690) << true << true;
    QTest::newRow("maximised on a large screen") << QSize(1900, 1000) << false << true;
    // No pie leaves the large mark room beside it: the legend carries it.
    QTest::newRow("a small window") << QSize(640, 420) << false << false;
}

// The chart draws the whole mark of every slice whose mark is shown, and no
// other (a mark cut short ends in an ellipsis); the largest slice keeps its
// own where a pie drawn smaller leaves it room.
void TestSummaryCharts::marksAreDrawnWhole()
{
    QFETCH(QSize, size);
    QFETCH(bool, percent);
    SummaryChartPages pages;
    QChartView *view = nullptr;
    QVERIFY(showChart(pages, size, percent, DemoLines, &view));
    QPieSeries *series = seriesOf(view);
    QFETCH(bool, largeMarked);
    const QStringList drawn = drawnMarks(view);
    QStringList shown;
    for (QPieSlice *slice : series->slices())
        if (slice->isLabelVisible())
            shown << slice->label();
    std::sort(shown.begin(), shown.end());
    QStringList whole = drawn;
    std::sort(whole.begin(), whole.end());
    QCOMPARE(whole, shown);
    QCOMPARE(series->slices().at(0)->isLabelVisible(), largeMarked);
}

QTEST_MAIN(TestSummaryCharts)
#include "tst_summarycharts.moc"
