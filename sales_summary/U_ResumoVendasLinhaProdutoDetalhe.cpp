/*
 * Shows the products sold within the summary's current product line and leads on to their orders,
 * a chart and a printed report. FormShow copies the summary's filters into the header and runs the
 * search, which loads Q_Produto with the summary's parameters and category rule. The grid, the
 * report and the orders window all work from Q_Produto, and the chart statement takes its category
 * value from it. The summary must stay open meanwhile, since the search, chart and report each
 * reach it through currentSummary.
 */
#include "U_ResumoVendasLinhaProdutoDetalhe.h"

#include "SummaryHeaderPanel.h"
#include "SummaryReports.h"
#include "SummaryStatements.h"
#include "U_ResumoVendasLinhaProduto.h"
#include "U_ResumoVendasLinhaProdutoDetalhePedido.h"
#include "U_ResumoVendasLinhaProdutoGraficoProduto.h"

#include "framework/C_Print_Form5.h"
#include "framework/U_Preview.h"

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/BusyWork.h"
#include "platform/report/ReportLayout.h"
#include "platform/ui/DBText.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/SpeedButton.h"

#include <QCheckBox>
#include <QVBoxLayout>

TF_ResumoVendasLinhaProdutoDetalhe *F_ResumoVendasLinhaProdutoDetalhe = nullptr;

TF_ResumoVendasLinhaProdutoDetalhe::TF_ResumoVendasLinhaProdutoDetalhe(QObject *owner)
    : TCF_ResumoVendasLinhaProdutoDetalhe(owner)
{
    setObjectName(QStringLiteral("F_ResumoVendasLinhaProdutoDetalhe"));
    setWindowTitle(QStringLiteral("Detalhe do Resumo de Vendas Linha Produto "));
    resize(1180, 620);

    Q_Produto = new Query(QStringLiteral("Data_Base"), this);
    Q_Produto->setObjectName(QStringLiteral("Q_Produto"));
    Q_Produto->sql().setLines(SummaryStatements::productsOfLine());
    Q_Produto->afterOpen = [this](Query &q) { Q_ProdutoAfterOpen(q); };
    DS_Produto = new DataSource(Q_Produto, this);
    DS_Produto->setObjectName(QStringLiteral("DS_Produto"));
    Q_Grafico = new Query(QStringLiteral("Data_Base"), this);
    Q_Grafico->setObjectName(QStringLiteral("Q_Grafico"));
    Q_Grafico->sql().setLines(SummaryStatements::productChart());

    cxGrid1 = new DataGrid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setKind(DataGrid::Kind::BandedView);
    cxGrid1->setBandHeadersVisible(false);
    cxGrid1->setReadOnly(true);
    cxGrid1->setFooterVisible(true);
    const QColor valueColor = bgrColor(15458729);
    const QColor averageColor = bgrColor(15400959);
    DataGridBand *band = cxGrid1->addBand(QString());
    // Every column goes into the one band, whose header is hidden. Leaving out the colour passes
    // an invalid QColor, and setColor is then skipped, so the column keeps the grid's own colour.
    auto column = [&](const char *field, const QString &caption, int width, const QColor &color = QColor()) {
        DataGridColumn *c = cxGrid1->addColumn(QString::fromLatin1(field), caption, width, band);
        if (color.isValid())
            c->setColor(color);
        return c;
    };
    column("CODIGO_PRODUTO", QStringLiteral("Código"), 60);
    column("NOME", QStringLiteral("Produto"), 220);
    column("CODIGO_UNIDADE_MEDIDA", QStringLiteral("Und"), 40);
    DataGridColumn *quantity = column("QUANTIDADE", QStringLiteral("Qtde"), 75);
    DataGridColumn *weight = column("PESO", QStringLiteral("Peso"), 90);
    column("PESO_MEDIO", QStringLiteral("Peso Md. Diário"), 95, averageColor);
    column("PERCENTUAL_PESO", QStringLiteral("(%) Peso"), 75, valueColor);
    DataGridColumn *value = column("VALOR", QStringLiteral("R$ Venda"), 100, valueColor);
    DataGridColumn *tableValue = column("VALORVENDA", QStringLiteral("R$ Tabela"), 100, valueColor);
    column("PRECO_MEDIO", QStringLiteral("Preço Md."), 75, averageColor);
    column("PERCENTUAL_VALOR", QStringLiteral("(%) Valor"), 75, valueColor);
    column("PRAZO_MEDIO", QStringLiteral("Prazo Md."), 70);
    // Only quantities, weights and amounts get a footer sum. The averages and percentages have
    // none: two products with average prices of 10 and 20 would add up to 30, which is no average
    // of anything.
    cxGrid1->addSummary(QStringLiteral("QUANTIDADE"), Aggregate::Sum, QStringLiteral("##,###,##0.0"), quantity);
    cxGrid1->addSummary(QStringLiteral("PESO"), Aggregate::Sum, QStringLiteral("##,###,##0.0"), weight);
    cxGrid1->addSummary(QStringLiteral("VALOR"), Aggregate::Sum, QStringLiteral("##,###,##0.00"), value);
    cxGrid1->addSummary(QStringLiteral("VALORVENDA"), Aggregate::Sum, QStringLiteral("##,###,##0.00"), tableValue);
    cxGrid1->setDataSource(DS_Produto);
    formLayout()->addWidget(cxGrid1, 1);

    m_logo = SummaryReports::companyLogo();

    connectGuarded(b_detalhe, &QAbstractButton::clicked, this, [this] { b_detalheClick(b_detalhe); });
    connectGuarded(b_grafico, &QAbstractButton::clicked, this, [this] { b_graficoClick(b_grafico); });
    connectGuarded(b_imprime, &QAbstractButton::clicked, this, [this] { b_imprimeClick(b_imprime); });
}

TF_ResumoVendasLinhaProdutoDetalhe::~TF_ResumoVendasLinhaProdutoDetalhe()
{
    // A newer window may already have taken the global, so it is cleared only while it still
    // points to this one.
    if (F_ResumoVendasLinhaProdutoDetalhe == this)
        F_ResumoVendasLinhaProdutoDetalhe = nullptr;
}

void TF_ResumoVendasLinhaProdutoDetalhe::FormShow(QObject *Sender)
{
    TCF_ResumoVendasLinhaProdutoDetalhe::FormShow(Sender);
    try {
        TF_ResumoVendasLinhaProduto &s = currentSummary();
        Panel_Cabecalho->showSummaryFilters(s);
        // Bound to the summary's own data source rather than copied, so the line shown is that of
        // the current row of Q_Consulta, the same row setSummaryParams takes SEQUENCIAL_LINHA
        // from.
        DBText_Linha->setDataSource(s.DS_Consulta);
        DBText_Linha->setDataField(QStringLiteral("LINHA"));
        if (s.CheckBox1->isChecked()) {
            cxRadioGroup1->hide();
        } else {
            // "Todas Categorias" has no item here: none is chosen then.
            cxRadioGroup1->setItemIndex(s.cxRadioGroup1->itemIndex());
            // Shown for information only: the search takes the operation from the summary's
            // controls, not from this group.
            cxRadioGroup1->setEnabled(false);
            cxRadioGroup1->show();
        }
        // Called directly rather than through a click, so that a failing search throws into the
        // catch below and closes the window.
        B_LocalizaClick(B_Localiza);
    } catch (...) {
        // A window that cannot show its products goes away; the error is reported.
        close();
        throw;
    }
}

void TF_ResumoVendasLinhaProdutoDetalhe::B_LocalizaClick(QObject *Sender)
{
    TCF_ResumoVendasLinhaProdutoDetalhe::B_LocalizaClick(Sender);
    TF_ResumoVendasLinhaProduto &s = currentSummary();
    BusyWork busy(this, QStringLiteral("Pesquisando os produtos da linha..."));
    Q_Produto->close();
    Q_Produto->sql().setLines(SummaryStatements::productsOfLine());
    s.setSummaryParams(*Q_Produto);
    s.applyCategoryRule(*Q_Produto, *s.Q_Consulta);
    Q_Produto->open();
}

void TF_ResumoVendasLinhaProdutoDetalhe::Q_ProdutoAfterOpen(Query &DataSet)
{
    using SummaryStatements::setDisplayFormats;
    // Runs after each open of Q_Produto through the afterOpen hook set in the constructor.
    // Percentages get four decimals, against one for quantities and weights and two for prices and
    // amounts.
    setDisplayFormats(DataSet, {"QUANTIDADE", "PESO", "PESO_MEDIO"}, QStringLiteral("##,###,##0.0"));
    setDisplayFormats(DataSet, {"PERCENTUAL_PESO", "PERCENTUAL_VALOR"}, QStringLiteral("0.0000"));
    setDisplayFormats(DataSet, {"VALOR", "VALORVENDA", "PRECO_MEDIO", "PRAZO_MEDIO"}, QStringLiteral("##,###,##0.00"));
}

void TF_ResumoVendasLinhaProdutoDetalhe::b_detalheClick(QObject *)
{
    FormPtr<TF_ResumoVendasLinhaProdutoDetalhePedido> window(
        createForm(this, F_ResumoVendasLinhaProdutoDetalhePedido));
    window->showModal();
}

void TF_ResumoVendasLinhaProdutoDetalhe::b_graficoClick(QObject *)
{
    TF_ResumoVendasLinhaProduto &s = currentSummary();
    {
        // The inner block ends the busy state before the chart window opens; without it the state
        // would last as long as that modal window.
        BusyWork busy(this, QStringLiteral("Pesquisando os valores do gráfico..."));
        Q_Grafico->close();
        Q_Grafico->sql().setLines(SummaryStatements::productChart());
        s.setSummaryParams(*Q_Grafico);
        // The category value comes from Q_Produto here, not from Q_Consulta, so with an empty
        // category field the chart repeats the value the product list was searched with. With a
        // category field filled in, CATEGORIA is 1 whatever the source.
        s.applyCategoryRule(*Q_Grafico, *Q_Produto);
        Q_Grafico->open();
    }
    FormPtr<TF_ResumoVendasLinhaProdutoGraficoProduto> window(
        createForm(this, F_ResumoVendasLinhaProdutoGraficoProduto));
    window->showModal();
}

void TF_ResumoVendasLinhaProdutoDetalhe::b_imprimeClick(QObject *)
{
    const Report report = RelatorioProdutos();
    // Handed to the layout by address, so it has to stay alive until layoutReport has returned.
    const QueryReportSource data(*Q_Produto);
    TF_Preview::preview(this, layoutReport(report, &data));
}

Report TF_ResumoVendasLinhaProdutoDetalhe::RelatorioProdutos() const
{
    // The line and the filter header are taken from this window's own controls, so FormShow must
    // have filled them first. currentSummary throws Error if the summary has been closed.
    const SummaryReports::Header header = SummaryReports::drillDownHeader(
        QStringLiteral("Resumo de Vendas por Linha de Produto"), currentSummary(), *Panel_Cabecalho,
        TabularHeaderItem::label(QStringLiteral("Linha: ") + DBText_Linha->text()), *Q_Produto);
    return SummaryReports::productsReport(header, m_logo, *Q_Produto);
}
