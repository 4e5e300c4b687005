#pragma once

#include "SummaryChartWindow.h"

// The line chart: the summary's result (Q_Consulta), one slice per product line.
class TF_ResumoVendasLinhaProdutoGraficoLinha : public SummaryChartWindow
{
    Q_OBJECT
public:
    explicit TF_ResumoVendasLinhaProdutoGraficoLinha(QObject *owner = nullptr);
    ~TF_ResumoVendasLinhaProdutoGraficoLinha() override;

protected:
    const Query *chartData() const override;
};

extern TF_ResumoVendasLinhaProdutoGraficoLinha *F_ResumoVendasLinhaProdutoGraficoLinha;
