#pragma once

#include "platform/report/Report.h"
#include "platform/report/TabularReport.h"

#include <QDate>
#include <memory>
#include <vector>

class Query;
class SummaryHeaderPanel;
class TF_ResumoVendasLinhaProduto;

// The three printed reports of the sales summary (by line, products of a
// line, orders of a product): A4 portrait, margins of 6.35 mm, the company
// logo and the title at the top, the summary's filters as header texts and
// check marks, one row per record, totals and a footer with the issue date.
namespace SummaryReports {

// What the header of a report shows above its columns.
struct Header
{
    QString title;
    std::vector<std::vector<TabularHeaderItem>> lines;
};

// The logo of the session's company, read from the database the first time a
// report's header prints and kept for every later print of the same window; a
// failure leaves it empty, without a message.
std::shared_ptr<ReportImage> companyLogo();

// The check marks "Somente Vendas" (item 0 of the operation kind) and "Vendas
// e Transferências" (item 1); none when the summary's category box
// "Considerar" is ticked.
std::vector<TabularHeaderItem> operationMarks(const TF_ResumoVendasLinhaProduto &summary);

// "Periodo de <DATA_INICIAL> Até <DATA_FINAL>" of the result's first row, or
// of from and to when the result has none.
TabularHeaderItem period(const Query &result, const QDate &from, const QDate &to);

// The header of the products and orders reports: the summary's companies and
// categories, the window's copy of the other filters, last (the line or the
// product), the operation marks and the period of result.
Header drillDownHeader(const QString &title, const TF_ResumoVendasLinhaProduto &summary,
                       const SummaryHeaderPanel &panel, const TabularHeaderItem &last, const Query &result);

// The summary by line over Q_Consulta's columns.
Report summaryReport(const Header &header, std::shared_ptr<ReportImage> logo, const Query &result);
// The products of a line over Q_Produto's columns.
Report productsReport(const Header &header, std::shared_ptr<ReportImage> logo, const Query &result);
// The orders of a product over Q_Pedidos's columns.
Report ordersReport(const Header &header, std::shared_ptr<ReportImage> logo);

} // namespace SummaryReports
