#pragma once

#include "framework/C_EntryGrid5.h"

#include <QString>
#include <QVariant>
#include <QtGlobal>

class DataGrid;
class DateEdit;
class QLabel;
class Query;
class TNumEdit;

// "Solicitação de Limite de Crédito": the credit-limit change requests of a
// period, of every client or of one. Its creation creates the request detail
// (F_Solicita_Alteracao_Limite_Credito_Detalhe), which edits this list's
// current row. The order detail creates the list unseen and asks the detail
// for a new request of the order's client (DadosCliente).
class TF_Solicita_Alteracao_Limite_Credito : public TF_EntryGrid5
{
    Q_OBJECT
public:
    explicit TF_Solicita_Alteracao_Limite_Credito(QObject *owner = nullptr);
    ~TF_Solicita_Alteracao_Limite_Credito() override;

    DateEdit *edtDataInicio;
    DateEdit *edtDataFinal;
    TNumEdit *edtCliente;
    SpeedButton *B_ClienteSolicitaLimite;
    QLabel *lblNomeCliente;
    DataGrid *gridManutencaoCreditoDBBandedTableView1;
    Query *Q_ValidaUsuario;

    void FormCreate(QObject *Sender) override;
    void FormShow(QObject *Sender) override;
    void FormClose(QObject *Sender, CloseAction &Action) override;
    void B_LocalizaClick(QObject *Sender) override;
    void B_AlteraClick(QObject *Sender) override;
    void B_ExcluiClick(QObject *Sender) override;
    void B_PrintClick(QObject *Sender) override;
    void MainTableAfterOpen(Query &DataSet) override;
    virtual void B_NovoClick(QObject *Sender);
    virtual void B_ClienteSolicitaLimiteClick(QObject *Sender);
    virtual void edtClienteExit(QObject *Sender);
    virtual void MainTableAfterInsert(Query &DataSet);

    // Binds the client filter and the period and reopens the list.
    void recarrega();
    // Refuses the list to users the company's credit analysis does not allow:
    // the message, then the list closes itself. True when allowed.
    bool ValidaPermissaoCredito();

private:
    // The client filter and the period into the list's parameters.
    void ligaFiltro();
    void gridManutencaoCreditoDBBandedTableView1CustomDrawCell(DataGrid &grid, struct DataGridCell &cell);
};

extern TF_Solicita_Alteracao_Limite_Credito *F_Solicita_Alteracao_Limite_Credito;

// The lookup of a client of the request forms: its code, or null on cancel.
QVariant PesquisaClienteLimiteCredito();
// The text of a request's origin code ("PD": "Pedido Desktop"); empty for an
// unknown code.
QString TextoOrigemSolicitacao(const QString &origem);
