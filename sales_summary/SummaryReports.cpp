/*
 * Assembles the three printed reports from a header, a logo and, for two of them, the query
 * result. Each report function calls start() for the page, title and header lines, adds its
 * columns and totals, sets the footer and calls build(). The summary and products reports print
 * grand totals already present in their rows and get a second caption after build(), while the
 * orders report sums its own rows. drillDownHeader() prepares the header of the drill-down reports
 * with help from operationMarks() and period().
 */
#include "SummaryReports.h"

#include "SummaryHeaderPanel.h"
#include "U_ResumoVendasLinhaProduto.h"

#include "framework/FuncoesBanco.h"
#include "platform/core/Format.h"
#include "platform/db/Query.h"
#include "platform/ui/RadioGroup.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace SummaryReports {

namespace {

// The part after the semicolon is for negative values: Amount puts them in parentheses, Average
// gives them a minus sign. Returns make negative figures possible.
const QString Amount = QStringLiteral("#,0.00;(#,0.00)");
const QString Average = QStringLiteral("#,0.00;-#,0.00");
// The statements already multiply the shares by 100 and round them to four places, which these
// four decimals show in full.
const QString Percent = QStringLiteral("0.0000 %");
const QString OrderMoney = QStringLiteral("#,##0.00");

constexpr Qt::Alignment Right = Qt::AlignRight;

PageSetup a4()
{
    PageSetup page;
    page.size = QPageSize(QPageSize::A4);
    page.orientation = QPageLayout::Portrait;
    page.margins = QMarginsF(6.35, 6.35, 6.35, 6.35);
    return page;
}

TabularReport start(const Header &header, std::shared_ptr<ReportImage> logo)
{
    TabularReport r;
    r.setTitle(header.title).setPage(a4()).setFontSize(7).setColumnSpacing(0, 1);
    // A null logo is accepted and leaves the report without one.
    if (logo)
        r.setLogo(std::move(logo));
    for (const auto &line : header.lines)
        r.addHeaderLine(line);
    return r;
}

// The session user as the result names it (USUARIO), else the database's.
QString userOf(const Query &result)
{
    // The field is read only from an open result with a row. A closed or empty result, or one
    // without the column, falls through to the database's user.
    if (result.isActive() && !result.isEmpty()) {
        if (const Field *f = result.findField(QStringLiteral("USUARIO")))
            return f->asString();
    }
    return UsuarioBanco();
}

// The totals of the summary band: "KG TOTAL" before the weight total and
// "R$ TOTAL" before the value totals, which the statement has already summed.
void addTotals(TabularReport &r)
{
    r.setTotalsCaption(QStringLiteral("KG TOTAL"));
    // No aggregate is given because the statement repeats the grand total on each row: summing
    // three rows that carry a total of 100 would print 300.
    r.addTotal(TabularTotal(QStringLiteral("PESO_TOTAL"), std::nullopt, Amount, QStringLiteral("PESO")));
    r.addTotal(TabularTotal(QStringLiteral("VALOR_TOTAL"), std::nullopt, Amount, QStringLiteral("VALOR")));
    r.addTotal(TabularTotal(QStringLiteral("VALOR_TOTAL_VENDA"), std::nullopt, Amount, QStringLiteral("VALORVENDA")));
}

// Runs on a built report, because the caption is placed from the position of the VALOR_TOTAL
// element. With that element's left edge at 95, the caption spans 64 to 94, a gap of 1 before the
// figure. A report without the element gets no caption.
void addValueCaption(Report &report)
{
    for (const ReportElement &e : report.summary.elements) {
        if (e.field == QLatin1String("VALOR_TOTAL")) {
            const QRectF at(e.rect.left() - 31, e.rect.top(), 30, e.rect.height());
            report.summary.addText(at, QStringLiteral("R$ TOTAL"), Qt::AlignRight | Qt::AlignVCenter).withBold();
            // Stops at the first match, so one caption is added and the loop does not continue
            // over a band that has just changed.
            return;
        }
    }
}

// The %1 marks stay in the texts here; this function puts no value in them. Without withUser the
// user text is empty.
TabularFooter footer(const QString &pageText, bool withUser)
{
    TabularFooter f;
    f.issueText = QStringLiteral("Emissão: %1");
    f.issueMask = QStringLiteral("dd/mm/yyyy hh:mm");
    f.pageText = pageText;
    f.userText = withUser ? QStringLiteral("Usuário: %1") : QString();
    return f;
}

} // namespace

std::shared_ptr<ReportImage> companyLogo()
{
    // The lambda puts off the call to LogotipoEmpresa(), so creating the image object does not
    // itself read the logo.
    return std::make_shared<ReportImage>([] { return LogotipoEmpresa(); });
}

std::vector<TabularHeaderItem> operationMarks(const TF_ResumoVendasLinhaProduto &summary)
{
    if (summary.CheckBox1->isChecked())
        return {};
    const int kind = summary.cxRadioGroup1->itemIndex();
    // Both marks are returned whichever is ticked: kind 1 leaves the first clear and ticks the
    // second, and an index other than 0 or 1 leaves both clear.
    return {TabularHeaderItem::checkMark(QStringLiteral("Somente Vendas"), kind == 0),
            TabularHeaderItem::checkMark(QStringLiteral("Vendas e Transferências"), kind == 1)};
}

TabularHeaderItem period(const Query &result, const QDate &from, const QDate &to)
{
    // The dates passed in are the starting values, and each is replaced on its own when the result
    // has its field, so a missing column affects only its own end of the period.
    QString first = formatDateTime(QStringLiteral("dd/mm/yyyy"), from.startOfDay());
    QString last = formatDateTime(QStringLiteral("dd/mm/yyyy"), to.startOfDay());
    if (result.isActive() && !result.isEmpty()) {
        if (const Field *f = result.findField(QStringLiteral("DATA_INICIAL")))
            first = formatDateTime(QStringLiteral("dd/mm/yyyy"), f->asDateTime());
        if (const Field *f = result.findField(QStringLiteral("DATA_FINAL")))
            last = formatDateTime(QStringLiteral("dd/mm/yyyy"), f->asDateTime());
    }
    return TabularHeaderItem::label(QStringLiteral("Periodo de %1 Até %2").arg(first, last));
}

// The panel's filter labels must exist and be filled before this is called, as their texts are
// read directly. Companies, categories and operation marks come from the summary as it stands now,
// so they can differ from the panel's copy if the summary has changed since.
Header drillDownHeader(const QString &title, const TF_ResumoVendasLinhaProduto &summary,
                       const SummaryHeaderPanel &panel, const TabularHeaderItem &last, const Query &result)
{
    Header header;
    header.title = title;
    // Each inner list is one header line. The operation marks keep their place as a line even when
    // operationMarks() returns no items.
    header.lines = {
        {TabularHeaderItem::label(QStringLiteral("Empresa: ") + summary.GrupoEmpresaCabecalho),
         TabularHeaderItem::label(QStringLiteral("Grupo de Venda: ") + panel.L_GrupoVenda->text())},
        {TabularHeaderItem::label(QStringLiteral("Região de Venda: ") + panel.L_RegiaoVenda->text()),
         TabularHeaderItem::label(QStringLiteral("Equipe de Venda: ") + panel.L_EquipeVenda->text())},
        {TabularHeaderItem::label(QStringLiteral("Cliente: ") + panel.L_Cliente->text()),
         TabularHeaderItem::label(QStringLiteral("Agente de Vendas: ") + panel.L_Agente->text())},
        {TabularHeaderItem::label(QStringLiteral("Categoria: ") + summary.Edit3->text()), last},
        operationMarks(summary),
        {period(result, summary.AdrockDateTimeEdit1->date(), summary.AdrockDateTimeEdit2->date())},
    };
    return header;
}

// The column widths add up to 189 mm of the 197.3 mm that A4 leaves between its margins (210 less
// twice 6.35), so there is little room to widen a column without narrowing another.
Report summaryReport(const Header &header, std::shared_ptr<ReportImage> logo, const Query &result)
{
    TabularReport r = start(header, std::move(logo));
    // Widths in millimetres; each column holds its title in the bold caption
    // font ("Peso Md. Diário" takes 22 mm) and its values.
    r.addColumn({QStringLiteral("Linha"), QStringLiteral("LINHA"), 34.5, QString(), Qt::AlignLeft, true});
    r.addColumn({QStringLiteral("Peso"), QStringLiteral("PESO"), 19, Amount, Right});
    r.addColumn({QStringLiteral("Peso Md. Diário"), QStringLiteral("PESO_MEDIO"), 23.5, Average, Right});
    r.addColumn({QStringLiteral("(%) Peso"), QStringLiteral("PERCENTUAL_PESO"), 18, Percent, Right});
    r.addColumn({QStringLiteral("R$ Venda"), QStringLiteral("VALOR"), 22, Amount, Right});
    r.addColumn({QStringLiteral("R$ Tabela"), QStringLiteral("VALORVENDA"), 22, Amount, Right});
    r.addColumn({QStringLiteral("Preço Md."), QStringLiteral("PRECO_MEDIO"), 16, Average, Right});
    r.addColumn({QStringLiteral("(%) Valor"), QStringLiteral("PERCENTUAL_VALOR"), 18, Percent, Right});
    r.addColumn({QStringLiteral("Prazo Md."), QStringLiteral("PRAZO_MEDIO"), 16, Average, Right});
    addTotals(r);
    // The user name is taken from result at this point, so result must be open with its rows
    // before the report is assembled.
    r.setFooter(footer(QStringLiteral("Página: %1"), true)).setUserName(userOf(result));
    Report report = r.build();
    addValueCaption(report);
    return report;
}

// The ten columns take 187.5 mm of the same 197.3 mm. Averages and prices use Amount here, so a
// negative one prints in parentheses, unlike in summaryReport().
Report productsReport(const Header &header, std::shared_ptr<ReportImage> logo, const Query &result)
{
    TabularReport r = start(header, std::move(logo));
    r.addColumn({QStringLiteral("Produto"), QStringLiteral("NOME_1"), 34, QString(), Qt::AlignLeft, true});
    r.addColumn({QStringLiteral("Qtde"), QStringLiteral("QUANTIDADE"), 13, Amount, Right});
    r.addColumn({QStringLiteral("Peso"), QStringLiteral("PESO"), 17, Amount, Right});
    r.addColumn({QStringLiteral("Peso Md. Diário"), QStringLiteral("PESO_MEDIO"), 23.5, Amount, Right});
    r.addColumn({QStringLiteral("(%) Peso"), QStringLiteral("PERCENTUAL_PESO"), 16, Percent, Right});
    r.addColumn({QStringLiteral("R$ Venda"), QStringLiteral("VALOR"), 19, Amount, Right});
    r.addColumn({QStringLiteral("R$ Tabela"), QStringLiteral("VALORVENDA"), 19, Amount, Right});
    r.addColumn({QStringLiteral("Preço Md."), QStringLiteral("PRECO_MEDIO"), 15, Amount, Right});
    r.addColumn({QStringLiteral("(%) Valor"), QStringLiteral("PERCENTUAL_VALOR"), 16, Percent, Right});
    r.addColumn({QStringLiteral("Prazo Md."), QStringLiteral("PRAZO_MEDIO"), 15, Amount, Right});
    addTotals(r);
    r.setFooter(footer(QStringLiteral("Página: %1"), true)).setUserName(userOf(result));
    Report report = r.build();
    addValueCaption(report);
    return report;
}

Report ordersReport(const Header &header, std::shared_ptr<ReportImage> logo)
{
    TabularReport r = start(header, std::move(logo));
    r.addColumn({QStringLiteral("Data"), QStringLiteral("DATA_EMISSAO"), 15});
    // The plain "0" mask prints codes as whole numbers without thousands separators.
    r.addColumn({QStringLiteral("Agente"), QStringLiteral("CODIGO_REPRESENTANTE"), 11, QStringLiteral("0"), Right});
    r.addColumn({QStringLiteral("Razão Social"), QStringLiteral("REPRESENTANTE"), 40, QString(), Qt::AlignLeft, true});
    r.addColumn({QStringLiteral("Cliente"), QStringLiteral("CODIGO_CLIENTE"), 11, QStringLiteral("0"), Right});
    r.addColumn({QStringLiteral("Razão Social"), QStringLiteral("CLIENTE"), 42, QString(), Qt::AlignLeft, true});
    r.addColumn({QStringLiteral("Peso"), QStringLiteral("PESO"), 17, OrderMoney, Right});
    r.addColumn({QStringLiteral("Valor Méd."), QStringLiteral("VALOR_MEDIO"), 16, OrderMoney, Right});
    r.addColumn({QStringLiteral("Valor Total"), QStringLiteral("VALOR_TOTAL"), 18, OrderMoney, Right});
    r.addColumn({QStringLiteral("Prazo Md."), QStringLiteral("PRAZO_MEDIO"), 15, OrderMoney, Right});
    r.setTotalsCaption(QStringLiteral("TOTAL"));
    r.addTotal(TabularTotal(QStringLiteral("PESO"), Aggregate::Sum, OrderMoney));
    // VALOR_TOTAL in this result is one order's net value, not a grand total as in the other two
    // reports, so it is summed over the rows.
    r.addTotal(TabularTotal(QStringLiteral("VALOR_TOTAL"), Aggregate::Sum, OrderMoney));
    // No user line is asked for, which is why this function needs no result to read a name from.
    r.setFooter(footer(QStringLiteral("Pag.: %1"), false));
    return r.build();
}

} // namespace SummaryReports
