#pragma once

#include "framework/C_Consult_Form5.h"

// "Resumo de Vendas por Linha e Produto", the screen the host opens through
// Ex_F_ResumoVendasLinhaProduto.
class TF_ResumoVendasLinhaProduto : public TF_Consult_Form5
{
    Q_OBJECT
public:
    explicit TF_ResumoVendasLinhaProduto(QObject *owner = nullptr);
    // A freed summary is no longer the one the drill-downs read.
    ~TF_ResumoVendasLinhaProduto() override;
};

// The summary created last (the drill-down windows read its filters).
extern TF_ResumoVendasLinhaProduto *F_ResumoVendasLinhaProduto;
