#include "SummaryChartPages.h"

#include "platform/core/Errors.h"
#include "platform/core/Format.h"
#include "platform/db/Query.h"

#include <QChart>
#include <QChartView>
#include <QLegend>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QPrinter>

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
        const Page &page = m_pages.at(i);
        QChart *chart = m_views.at(i)->chart();
        chart->removeAllSeries();
        auto *series = new QPieSeries;
        series->setName(page.title);
        if (data.isActive()) {
            const int label = data.fieldByName(labelField).index();
            const int value = data.fieldByName(page.field).index();
            for (int row = 0; row < data.recordCount(); ++row) {
                const double v = data.valueAt(row, value).toDouble();
                if (v > 0)
                    series->append(data.valueAt(row, label).toString().trimmed(), v);
            }
        }
        // A mark shows the value, or the slice's share of the whole; the
        // legend repeats it after the slice's name.
        for (QPieSlice *slice : series->slices()) {
            const QString mark = page.percent
                                     ? formatFloat(QStringLiteral("0.00 %"), slice->percentage() * 100)
                                     : formatFloat(QStringLiteral("#,##0.00"), slice->value());
            slice->setLabel(slice->label() + QStringLiteral(": ") + mark);
            slice->setLabelVisible(true);
        }
        chart->addSeries(series);
    }
}

void SummaryChartPages::printCurrent(QPrinter &printer) const
{
    QChartView *view = currentChartView();
    if (!view)
        return;
    printer.setPageOrientation(QPageLayout::Landscape);
    QPainter painter;
    if (!painter.begin(&printer))
        throw Error(QStringLiteral("Não foi possível imprimir o gráfico."));
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    QRect target(QPoint(0, 0), page.size());
    QSize source = view->size();
    if (source.isEmpty())
        source = QSize(1000, 700);
    target.setSize(source.scaled(target.size(), Qt::KeepAspectRatio));
    view->render(&painter, target, QRect(QPoint(0, 0), source));
    painter.end();
}
