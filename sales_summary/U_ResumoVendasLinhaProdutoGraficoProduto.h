#pragma once

#include "SummaryChartWindow.h"

// The product chart: the products window's Q_Grafico, the nine largest
// products of the line and "OUTROS".
class TF_ResumoVendasLinhaProdutoGraficoProduto : public SummaryChartWindow
{
    Q_OBJECT
public:
    explicit TF_ResumoVendasLinhaProdutoGraficoProduto(QObject *owner = nullptr);
    ~TF_ResumoVendasLinhaProdutoGraficoProduto() override;

protected:
    const Query *chartData() const override;
    QStringList printHeading() const override;
};

extern TF_ResumoVendasLinhaProdutoGraficoProduto *F_ResumoVendasLinhaProdutoGraficoProduto;
