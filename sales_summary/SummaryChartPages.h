#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTabWidget>

class QChartView;
class QPainter;
class QPrinter;
class Query;

// The five tabs of a chart window of the sales summary ("Peso", "Média",
// "Percentual", "Valor", "Prazo Médio"), one pie chart with a legend on each.
class SummaryChartPages : public QTabWidget
{
    Q_OBJECT
public:
    struct Page
    {
        QString tab;
        QString title;
        QString field;        // the value of each slice
        bool percent = false; // marks and legend show each slice's share of the whole
    };

    explicit SummaryChartPages(QWidget *parent = nullptr);

    // Builds one tab per page, in order.
    void setPages(const QList<Page> &pages);
    // One slice per row of data, named by labelField; a row whose value is not
    // above 0 has no slice (a pie cannot draw it).
    void load(const Query &data, const QString &labelField);
    // The slices of one page: a name and a value each, in order.
    void load(int page, const QList<QPair<QString, double>> &slices);

    QChartView *chartView(int index) const { return m_views.value(index); }
    QChartView *currentChartView() const { return chartView(currentIndex()); }

    // Prints the chart of the current tab on printer, fitted to the page
    // under the heading's lines (what the chart is of: the period, the
    // line). Throws Error when the printer cannot be painted on.
    void printCurrent(QPrinter &printer, const QStringList &heading = {}) const;

private:
    // Shows the marks that have room, largest slice first: a mark is left out
    // when its text would run into a mark already placed or out of the chart,
    // so the small slices of a pie do not pile their marks up. A mark is drawn
    // whole or not at all: the chart cuts a mark's text short at the sides of
    // the pie's area, so the pie is drawn smaller (from 0.7 of the area's
    // smaller side down to 0.5) while the largest slice's mark would not fit
    // between them. The legend carries every slice's mark. Runs again whenever the
    // pie's area changes.
    void placeMarks(int page);

    QList<Page> m_pages;
    QList<QChartView *> m_views;
};
