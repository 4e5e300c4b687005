#pragma once

#include "framework/C_Single_Form5.h"

#include <QDate>

class DataGrid;
class DataSource;
class Query;
class SpeedButton;
class UpdateSql;

// "Distribuição Pedidos Filhos - Entregas": the delivery dates of a
// child-order distribution (at most 50, none before the order's issue date,
// no day twice). The changes of one showing are written as they are posted,
// inside one transaction: "&Confirma" commits it and lays the order's
// distribution columns out again (column k the k-th date, for the order's
// client, every quantity emptied); every other way out rolls it back.
class TF_DigitacaoPedidoDetalheDistribuicaoFilho : public TF_Single_Form5
{
    Q_OBJECT
public:
    explicit TF_DigitacaoPedidoDetalheDistribuicaoFilho(QObject *owner = nullptr);
    ~TF_DigitacaoPedidoDetalheDistribuicaoFilho() override;

    // Set by the caller before showing.
    double SequencialPedidoOrigem = 0;
    QDate DataEmissaoPedidoOrigem;
    double CodigoClienteOrigem = 0;
    QString NomeClienteOrigem;
    bool PossuiDistribuicao = false;

    SpeedButton *B_Confirma;
    SpeedButton *B_Adiciona;
    SpeedButton *B_Altera;
    SpeedButton *B_Exclui;
    Query *Q_Entregas;
    UpdateSql *UPD_Entregas;
    DataSource *DS_Entregas;
    DataGrid *cxGridEntregas;

    void FormShow(QObject *Sender) override;
    void FormDestroy(QObject *Sender) override;
    virtual void B_AdicionaClick(QObject *Sender);
    virtual void B_AlteraClick(QObject *Sender);
    virtual void B_ExcluiClick(QObject *Sender);
    virtual void Q_EntregasAfterInsert(Query &DataSet);
    virtual void Q_EntregasBeforePost(Query &DataSet);
    virtual void Q_EntregasAfterPost(Query &DataSet);
    virtual void B_ConfirmaClick(QObject *Sender);
    void B_SairClick(QObject *Sender) override;

private:
    void reabre();
    // Numbers the list by date again once the dataset rests: a row posted on
    // the way to a new one ("+" while a date is being typed) must not take
    // the new row with it.
    void releQuandoLivre();
    void desfazTransacao();

    bool m_transacao = false; // the transaction this showing began is open
    bool m_releitura = false; // a posted row waits for the list to be read again
};

extern TF_DigitacaoPedidoDetalheDistribuicaoFilho *F_DigitacaoPedidoDetalheDistribuicaoFilho;
