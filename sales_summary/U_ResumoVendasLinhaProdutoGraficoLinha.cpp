/*
 * Supplies a chart window with the summary window's query. The constructor hands
 * SummaryChartWindow the window name, the chart entries and the label field LINHA, and chartData
 * lends it the summary's Q_Consulta. No data is queried or kept here, so the chart depends on the
 * summary window being there.
 */
#include "U_ResumoVendasLinhaProdutoGraficoLinha.h"

#include "U_ResumoVendasLinhaProduto.h"

TF_ResumoVendasLinhaProdutoGraficoLinha *F_ResumoVendasLinhaProdutoGraficoLinha = nullptr;

// Percentual charts the same PESO_MEDIO field as Média; only its title and the trailing true set
// it apart.
TF_ResumoVendasLinhaProdutoGraficoLinha::TF_ResumoVendasLinhaProdutoGraficoLinha(QObject *owner)
    : SummaryChartWindow(
          owner, QStringLiteral("F_ResumoVendasLinhaProdutoGraficoLinha"),
          {{QStringLiteral("Peso"), QStringLiteral("Análise de Vendas em Kg por Linha de Produtos"), QStringLiteral("PESO")},
           {QStringLiteral("Média"), QStringLiteral("Média de Vendas Diária em Kg por Linha de Produtos"),
            QStringLiteral("PESO_MEDIO")},
           {QStringLiteral("Percentual"), QStringLiteral("Percentual de Venda Diária em Relação Kg por Linha e Produtos"),
            QStringLiteral("PESO_MEDIO"), true},
           {QStringLiteral("Valor"), QStringLiteral("Análise de Vendas em Valores por Linha de Produtos"),
            QStringLiteral("VALOR")},
           {QStringLiteral("Prazo Médio"), QStringLiteral("Análise de Vendas em Prazo Médio por Linha de Produtos"),
            QStringLiteral("PRAZO_MEDIO")}},
          QStringLiteral("LINHA"))
{
}

TF_ResumoVendasLinhaProdutoGraficoLinha::~TF_ResumoVendasLinhaProdutoGraficoLinha()
{
    // Clears the global only while it points here, so destroying one window does not drop another.
    if (F_ResumoVendasLinhaProdutoGraficoLinha == this)
        F_ResumoVendasLinhaProdutoGraficoLinha = nullptr;
}

const Query *TF_ResumoVendasLinhaProdutoGraficoLinha::chartData() const
{
    return F_ResumoVendasLinhaProduto ? F_ResumoVendasLinhaProduto->Q_Consulta : nullptr;
}
