#include "U_ResumoVendasLinhaProduto.h"

TF_ResumoVendasLinhaProduto *F_ResumoVendasLinhaProduto = nullptr;

TF_ResumoVendasLinhaProduto::TF_ResumoVendasLinhaProduto(QObject *owner) : TF_Consult_Form5(owner)
{
    setObjectName(QStringLiteral("F_ResumoVendasLinhaProduto"));
    setWindowTitle(QStringLiteral("Resumo de Vendas por Linha e Produto"));
}

TF_ResumoVendasLinhaProduto::~TF_ResumoVendasLinhaProduto()
{
    if (F_ResumoVendasLinhaProduto == this)
        F_ResumoVendasLinhaProduto = nullptr;
}
