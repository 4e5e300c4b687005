#pragma once

#include "framework/C_Single_Form5.h"

class DataGrid;
struct DataGridCell;
class DataSource;
class Field;
class Query;
class SpeedButton;
class UpdateSql;

// "Redes Lojas": the stores of the network of the order's client, those that
// take part in the order's distribution ticked. The user ticks and unticks
// stores (at most 50, never a blocked one); "&Confirmar" gives each newly
// ticked store the lowest column no store of the order uses (its quantities
// emptied) and takes the column, with its quantities, from each unticked
// store. Unticking every store deletes the order's distribution rows.
class TF_DigitacaoPedidoDetalhesRedeLojas : public TF_Single_Form5
{
    Q_OBJECT
public:
    explicit TF_DigitacaoPedidoDetalhesRedeLojas(QObject *owner = nullptr);

    SpeedButton *B_Adicionar;
    Query *Q_RedesLojas;
    UpdateSql *UPD_RedesLojas;
    DataSource *DS_RedesLojas;
    Query *Q_LocalizaColuna;
    DataGrid *cxGridRedesLojas;

    void FormShow(QObject *Sender) override;
    // A tick or untick of a store, with the new value in place; a refusal
    // takes the tick back.
    virtual void cxGridRedesLojasDBTVSELECIONADOPropertiesChange(Field &SELECIONADO);
    // The colours of a store's cells.
    virtual void cxGridRedesLojasDBTVCustomDrawCell(DataGrid &Sender, DataGridCell &cell);
    virtual void B_AdicionarClick(QObject *Sender);

    // The number of stores ticked now.
    int qtdeAdicionada() const { return m_qtdeAdicionada; }

private:
    void GravaDistribuicaoLojas();

    int m_qtdeAdicionada = 0;
};

extern TF_DigitacaoPedidoDetalhesRedeLojas *F_DigitacaoPedidoDetalhesRedeLojas;
