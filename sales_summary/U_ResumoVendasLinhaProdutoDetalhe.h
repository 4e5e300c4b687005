#pragma once

#include "C_ResumoVendasLinhaProdutoDetalhe.h"

#include <memory>

class DataGrid;
class DataSource;
class Query;
class ReportImage;
struct Report;

// "Detalhe do Resumo de Vendas Linha Produto ": the products of the summary's
// current line, with the summary's filters and the same figures per product.
// From here the orders of a product, the product chart and the report.
class TF_ResumoVendasLinhaProdutoDetalhe : public TCF_ResumoVendasLinhaProdutoDetalhe
{
    Q_OBJECT
public:
    explicit TF_ResumoVendasLinhaProdutoDetalhe(QObject *owner = nullptr);
    ~TF_ResumoVendasLinhaProdutoDetalhe() override;

    DataGrid *cxGrid1;
    Query *Q_Produto;
    DataSource *DS_Produto;
    // The product chart's statement.
    Query *Q_Grafico;

    // The products report as it prints now.
    Report RelatorioProdutos() const;

    // Fills the header and searches; a failure closes the window.
    void FormShow(QObject *Sender) override;
    void B_LocalizaClick(QObject *Sender) override;
    virtual void Q_ProdutoAfterOpen(Query &DataSet);
    virtual void b_detalheClick(QObject *Sender);
    virtual void b_graficoClick(QObject *Sender);
    virtual void b_imprimeClick(QObject *Sender);

private:
    std::shared_ptr<ReportImage> m_logo;
};

extern TF_ResumoVendasLinhaProdutoDetalhe *F_ResumoVendasLinhaProdutoDetalhe;
