#pragma once

#include "framework/C_Single_Form5.h"

#include <memory>

class DataGrid;
class DataSource;
class Query;
class ReportImage;
class SpeedButton;
struct ReportDocument;

// "Consulta Saldo Estoque": for the order list's company and day, each
// product's allocation to the searched sales region (scope "R") or sales team
// (scope "E"), what of it is sold and what is left for sale; "&Imprime"
// previews it as the report "Saldo Estoque".
class TF_DigitacaoPedidoConsultaSaldo : public TF_Single_Form5
{
    Q_OBJECT
public:
    explicit TF_DigitacaoPedidoConsultaSaldo(QObject *owner = nullptr);

    QString vFiltro_digitacao_pedido;

    SpeedButton *SpeedButton1;
    Query *Q_ConsultaEstoqueR;
    Query *Q_ConsultaEstoqueE;
    DataSource *DS_ConsultaEstoque;
    DataGrid *cxGrid1;

    void FormShow(QObject *Sender) override;
    virtual void SpeedButton1Click(QObject *Sender);

    // The report of the scope's dataset; false (nothing built) for another
    // scope or when the show could not open the dataset.
    bool montaRelatorio(ReportDocument &documento);

private:
    std::shared_ptr<ReportImage> m_logo;
};

extern TF_DigitacaoPedidoConsultaSaldo *F_DigitacaoPedidoConsultaSaldo;
