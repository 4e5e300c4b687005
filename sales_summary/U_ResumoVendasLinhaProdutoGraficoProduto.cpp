/*
 * Supplies a chart window with the products window's Q_Grafico, labelled by NOME. The constructor
 * passes the chart entries to SummaryChartWindow; chartData and printHeading then read the
 * products window through its global pointer each time they are called, so both have to cope with
 * that window being gone.
 */
#include "U_ResumoVendasLinhaProdutoGraficoProduto.h"

#include "U_ResumoVendasLinhaProdutoDetalhe.h"

#include "platform/ui/DBText.h"

TF_ResumoVendasLinhaProdutoGraficoProduto *F_ResumoVendasLinhaProdutoGraficoProduto = nullptr;

// Percentual reads a PERCENTUAL field of its own here, so Q_Grafico has to deliver it.
TF_ResumoVendasLinhaProdutoGraficoProduto::TF_ResumoVendasLinhaProdutoGraficoProduto(QObject *owner)
    : SummaryChartWindow(
          owner, QStringLiteral("F_ResumoVendasLinhaProdutoGraficoProduto"),
          {{QStringLiteral("Peso"), QStringLiteral("Análise de Vendas em KG por Produto"), QStringLiteral("PESO")},
           {QStringLiteral("Média"), QStringLiteral("Média de Vendas Diária em KG por Produto"), QStringLiteral("PESO_MEDIO")},
           {QStringLiteral("Percentual"), QStringLiteral("Percentual de Venda Diária em KG por Produto"),
            QStringLiteral("PERCENTUAL"), true},
           {QStringLiteral("Valor"), QStringLiteral("Análise de Vendas em Valores por Produto"), QStringLiteral("VALOR")},
           {QStringLiteral("Prazo Médio"), QStringLiteral("Análise de Vendas em Prazo Médio por Produto"),
            QStringLiteral("PRAZO_MEDIO")}},
          QStringLiteral("NOME"))
{
}

TF_ResumoVendasLinhaProdutoGraficoProduto::~TF_ResumoVendasLinhaProdutoGraficoProduto()
{
    // Another window may already have taken the global; it is then left alone.
    if (F_ResumoVendasLinhaProdutoGraficoProduto == this)
        F_ResumoVendasLinhaProdutoGraficoProduto = nullptr;
}

const Query *TF_ResumoVendasLinhaProdutoGraficoProduto::chartData() const
{
    // Null while no products window exists.
    return F_ResumoVendasLinhaProdutoDetalhe ? F_ResumoVendasLinhaProdutoDetalhe->Q_Grafico : nullptr;
}

QStringList TF_ResumoVendasLinhaProdutoGraficoProduto::printHeading() const
{
    // The base heading comes first; the product line is appended only when its window can name it.
    QStringList heading = SummaryChartWindow::printHeading();
    if (F_ResumoVendasLinhaProdutoDetalhe)
        heading << QStringLiteral("Linha: ") + F_ResumoVendasLinhaProdutoDetalhe->DBText_Linha->text();
    return heading;
}
