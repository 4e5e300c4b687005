#pragma once

#include "Report.h"

#include <QStringList>
#include <optional>
#include <vector>

// Most reports of the system are tables: a page header with the company logo,
// the title and lines of header values and check marks; a row of column
// captions; one row per record; group and grand totals under their columns;
// a footer with the issue date, the user and the page number. The builder
// makes such a Report; the result is an ordinary Report that the caller may
// still change (add an element to a band, for instance) before the layout.

struct TabularColumn
{
    TabularColumn() = default;
    TabularColumn(QString caption, QString field, double width, QString mask = QString(),
                  Qt::Alignment alignment = Qt::AlignLeft, bool memo = false)
        : caption(std::move(caption)), field(std::move(field)), width(width), mask(std::move(mask)),
          alignment(alignment), memo(memo)
    {
    }

    QString caption;
    QString field;
    double width = 20; // millimetres
    QString mask;
    Qt::Alignment alignment = Qt::AlignLeft;
    bool memo = false; // the text wraps and the row grows to hold it
};

struct TabularTotal
{
    TabularTotal() = default;
    TabularTotal(QString field, std::optional<Aggregate> aggregate = Aggregate::Sum, QString mask = QString(),
                 QString column = QString())
        : field(std::move(field)), aggregate(aggregate), mask(std::move(mask)), column(std::move(column))
    {
    }

    QString field;
    // Without an aggregate the field's value in the last record of the group
    // (or of the report) is shown: a total the query has already computed.
    std::optional<Aggregate> aggregate = Aggregate::Sum;
    QString mask;   // empty: the column's mask
    QString column; // the column (by field) under which it prints; empty: the column of `field`
};

struct TabularGroup
{
    TabularGroup() = default;
    TabularGroup(QString field, QString caption, std::vector<TabularTotal> totals = {},
                 QString totalsCaption = QString())
        : field(std::move(field)), caption(std::move(caption)), totals(std::move(totals)),
          totalsCaption(std::move(totalsCaption))
    {
    }

    QString field;
    QString caption; // written before the group's value in its header ("Pedido: ")
    QString mask;
    std::vector<TabularTotal> totals;
    QString totalsCaption; // at the left of the group's totals
    bool reprintHeaderOnNewPage = true;
    bool newPageBeforeEach = false;
    bool keepTogether = false;
};

// One item of a header line: a text, or a check mark followed by its caption.
struct TabularHeaderItem
{
    QString text;
    std::optional<bool> check;

    static TabularHeaderItem label(const QString &text) { return {text, std::nullopt}; }
    static TabularHeaderItem checkMark(const QString &caption, bool checked) { return {caption, checked}; }
};

struct TabularFooter
{
    QString caption;                                      // at the left
    QString issueText = QStringLiteral("Emissão: %1");    // %1: print date and time
    QString issueMask = QStringLiteral("dd/mm/yyyy hh:mm");
    QString pageText = QStringLiteral("Página %1 de %2"); // %1 page number, %2 page count
    QString userText = QStringLiteral("Usuário: %1");     // left out when the user name is empty
};

class TabularReport
{
public:
    TabularReport &setTitle(const QString &title);
    TabularReport &setPage(const PageSetup &page);
    TabularReport &setLogo(std::shared_ptr<ReportImage> logo, const QSizeF &size = QSizeF(38.4, 12.4));
    TabularReport &addHeaderLine(const std::vector<TabularHeaderItem> &items);
    TabularReport &addColumn(const TabularColumn &column);
    TabularReport &addGroup(const TabularGroup &group);
    TabularReport &addTotal(const TabularTotal &total);
    TabularReport &setTotalsCaption(const QString &caption);
    TabularReport &setFooter(const TabularFooter &footer);
    TabularReport &setUserName(const QString &userName);
    TabularReport &setPrintDateTime(const QDateTime &when);
    TabularReport &setFontSize(double points);
    TabularReport &setColumnHeaderBackground(const QColor &color);
    // Where the first column starts and the gap between columns, in millimetres.
    TabularReport &setColumnSpacing(double firstOffset, double gap);
    // Columns that do not fit the width of a portrait page turn the page to
    // landscape; a column that does not fit even then is left out, while a
    // later, narrower one may still fit.
    TabularReport &setFitColumnsToPage(bool fit);

    // The report. `dropped` receives the fields of the columns left out.
    // Throws Error for a total whose column is not among the columns.
    Report build(QStringList *dropped = nullptr) const;

private:
    QString m_title;
    PageSetup m_page;
    std::shared_ptr<ReportImage> m_logo;
    QSizeF m_logoSize;
    std::vector<std::vector<TabularHeaderItem>> m_headerLines;
    std::vector<TabularColumn> m_columns;
    std::vector<TabularGroup> m_groups;
    std::vector<TabularTotal> m_totals;
    QString m_totalsCaption = QStringLiteral("TOTAL");
    TabularFooter m_footer;
    QString m_userName;
    QDateTime m_printDateTime;
    double m_fontSize = 8;
    QColor m_columnHeaderBackground;
    double m_firstOffset = 0;
    double m_gap = 1;
    bool m_fit = false;
};
