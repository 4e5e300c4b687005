#pragma once

#include "framework/C_Consult_Form5.h"

#include <QDateTime>
#include <functional>
#include <memory>

class DataGrid;
class DataSource;
class QLabel;
class Query;
class ReportImage;
class SummaryHeaderPanel;
struct Report;

class TF_ResumoVendasLinhaProdutoDetalhePedido;

// Opens the focused order of the orders window in the order detail form, as a
// consultation. The order screens sit above this module, so they install it;
// until they do, "&Detalhes" opens nothing. prepare, when given, runs once the
// window has shown its orders: the order screens build the detail ahead then,
// while the user reads them.
using OrderDetailOpener = std::function<void(TF_ResumoVendasLinhaProdutoDetalhePedido &window)>;
void setOrderDetailOpener(OrderDetailOpener opener, std::function<void()> prepare = {});

// "Detalhe do Resumo de Vendas Linha Produto  - Pedidos": one row per order
// (and per return) that makes up the figures of the products window's
// current product.
class TF_ResumoVendasLinhaProdutoDetalhePedido : public TF_Consult_Form5
{
    Q_OBJECT
public:
    explicit TF_ResumoVendasLinhaProdutoDetalhePedido(QObject *owner = nullptr);
    ~TF_ResumoVendasLinhaProdutoDetalhePedido() override;

    // The summary's filters and the product (L_Produto).
    SummaryHeaderPanel *Panel_Cabecalho;
    QLabel *L_Produto;
    DataGrid *DBGrid1;
    Query *Q_Pedidos;
    DataSource *DS_Pedidos;

    // The orders report as it prints now.
    Report RelatorioPedidos() const;

    // Fills the header and opens the orders; a failure closes the window.
    void FormShow(QObject *Sender) override;
    virtual void Q_PedidosAfterOpen(Query &DataSet);
    virtual void b_detalheClick(QObject *Sender);
    virtual void DBGrid1DblClick(QObject *Sender);
    virtual void b_imprimeClick(QObject *Sender);

private:
    std::shared_ptr<ReportImage> m_logo;
};

extern TF_ResumoVendasLinhaProdutoDetalhePedido *F_ResumoVendasLinhaProdutoDetalhePedido;
