#include "SummaryChartPages.h"

#include "platform/core/Errors.h"
#include "platform/core/Format.h"
#include "platform/db/Query.h"

#include <QChart>
#include <QChartView>
#include <QFontMetricsF>
#include <QLegend>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QPrinter>
#include <QtMath>

#include <algorithm>
#include <cmath>

SummaryChartPages::SummaryChartPages(QWidget *parent) : QTabWidget(parent)
{
    setObjectName(QStringLiteral("PageControl1"));
}

void SummaryChartPages::setPages(const QList<Page> &pages)
{
    clear();
    qDeleteAll(m_views);
    m_views.clear();
    m_pages = pages;
    for (int i = 0; i < pages.size(); ++i) {
        auto *chart = new QChart;
        chart->setTitle(pages.at(i).title);
        QFont titleFont = chart->titleFont();
        titleFont.setBold(true);
        titleFont.setPointSize(12);
        chart->setTitleFont(titleFont);
        chart->legend()->setVisible(true);
        chart->legend()->setAlignment(Qt::AlignRight);
        chart->setAnimationOptions(QChart::NoAnimation);
        connect(chart, &QChart::plotAreaChanged, this, [this, i] { placeMarks(i); });
        auto *view = new QChartView(chart, this);
        view->setObjectName(QStringLiteral("DBChart%1").arg(i + 1));
        view->setRenderHint(QPainter::Antialiasing);
        m_views << view;
        addTab(view, pages.at(i).tab);
    }
}

void SummaryChartPages::load(const Query &data, const QString &labelField)
{
    for (int i = 0; i < m_pages.size(); ++i) {
        QList<QPair<QString, double>> slices;
        if (data.isActive()) {
            const int label = data.fieldByName(labelField).index();
            const int value = data.fieldByName(m_pages.at(i).field).index();
            for (int row = 0; row < data.recordCount(); ++row)
                slices << qMakePair(data.valueAt(row, label).toString().trimmed(), data.valueAt(row, value).toDouble());
        }
        load(i, slices);
    }
}

void SummaryChartPages::load(int page, const QList<QPair<QString, double>> &slices)
{
    const Page &p = m_pages.at(page);
    QChart *chart = m_views.at(page)->chart();
    chart->removeAllSeries();
    auto *series = new QPieSeries;
    series->setName(p.title);
    for (const auto &[label, value] : slices) {
        if (value > 0)
            series->append(label, value);
    }
    // A mark shows the value, or the slice's share of the whole; the legend
    // repeats it after the slice's name.
    for (QPieSlice *slice : series->slices()) {
        const QString mark = p.percent ? formatFloat(QStringLiteral("0.00 %"), slice->percentage() * 100)
                                       : formatFloat(QStringLiteral("#,##0.00"), slice->value());
        slice->setLabel(slice->label() + QStringLiteral(": ") + mark);
    }
    chart->addSeries(series);
    placeMarks(page);
}

void SummaryChartPages::placeMarks(int page)
{
    QChart *chart = m_views.at(page)->chart();
    const QList<QAbstractSeries *> all = chart->series();
    if (all.isEmpty())
        return;
    auto *series = static_cast<QPieSeries *>(all.first());
    const QRectF area = chart->plotArea();
    if (area.isEmpty())
        return;

    // The pie as the chart draws it: centred in the plot area, its diameter the
    // series' share of the area's smaller side; a mark sits at the end of its
    // arm, above a line drawn to the right of the arm on the right half of the
    // pie and to the left on the left half, and is one line of text. The
    // chart cuts a mark short at the plot area's sides.
    const QPointF centre(area.left() + area.width() * series->horizontalPosition(),
                         area.top() + area.height() * series->verticalPosition());
    // The chart draws a mark as a text item with a margin on each side, a
    // few pixels past the arm's end.
    constexpr double itemMargin = 12;
    const QRectF room(area.left() + itemMargin, 0, area.width() - 2 * itemMargin, chart->size().height());
    const auto markOf = [&](const QPieSlice *slice, double pieSize) {
        const QFontMetricsF metrics(slice->labelFont());
        const double radius = std::min(area.width(), area.height()) / 2 * pieSize;
        // Angles clockwise from the top; an arm never points straight down.
        double angle = slice->startAngle() + slice->angleSpan() / 2;
        if (angle > 170 && angle < 180)
            angle = 170;
        else if (angle > 180 && angle < 190)
            angle = 190;
        const double middle = qDegreesToRadians(angle);
        const double reach = radius * (1 + slice->labelArmLengthFactor());
        const QPointF armEnd(centre.x() + reach * std::sin(middle), centre.y() - reach * std::cos(middle));
        const double width = metrics.horizontalAdvance(slice->label());
        return angle < 180 ? QRectF(armEnd.x(), armEnd.y() - metrics.height(), width, metrics.height())
                           : QRectF(armEnd.x() - width, armEnd.y() - metrics.height(), width, metrics.height());
    };

    QList<QPieSlice *> bySize = series->slices();
    std::stable_sort(bySize.begin(), bySize.end(),
                     [](const QPieSlice *a, const QPieSlice *b) { return a->value() > b->value(); });
    if (bySize.isEmpty())
        return;
    // The chart's own size of a pie, smaller while the largest mark would be cut.
    constexpr double fullPie = 0.7, smallestPie = 0.5, step = 0.02;
    double pieSize = fullPie;
    while (pieSize - step >= smallestPie - 1e-9 && !room.contains(markOf(bySize.first(), pieSize)))
        pieSize -= step;
    if (!qFuzzyCompare(series->pieSize(), pieSize))
        series->setPieSize(pieSize);
    QList<QRectF> placed;
    for (QPieSlice *slice : bySize) {
        const QRectF text = markOf(slice, pieSize);
        // A little air around each mark, so that two never touch.
        const QRectF taken = text.adjusted(-4, -2, 4, 2);
        bool free = room.contains(text);
        for (const QRectF &other : placed)
            free = free && !other.intersects(taken);
        slice->setLabelVisible(free);
        if (free)
            placed << taken;
    }
}

void SummaryChartPages::printCurrent(QPrinter &printer, const QStringList &heading) const
{
    QChartView *view = currentChartView();
    if (!view)
        return;
    printer.setPageOrientation(QPageLayout::Landscape);
    QPainter painter;
    if (!painter.begin(&printer))
        throw Error(QStringLiteral("Não foi possível imprimir o gráfico."));
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    int top = 0;
    if (!heading.isEmpty()) {
        QFont font = painter.font();
        font.setPointSize(11);
        font.setBold(true);
        painter.setFont(font);
        const int lineHeight = painter.fontMetrics().height();
        for (const QString &line : heading) {
            painter.drawText(QRect(0, top, page.width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter, line);
            top += lineHeight;
        }
        top += lineHeight / 2;
    }
    QRect target(QPoint(0, top), QSize(page.width(), page.height() - top));
    QSize source = view->size();
    if (source.isEmpty())
        source = QSize(1000, 700);
    target.setSize(source.scaled(target.size(), Qt::KeepAspectRatio));
    view->render(&painter, target, QRect(QPoint(0, 0), source));
    painter.end();
}
