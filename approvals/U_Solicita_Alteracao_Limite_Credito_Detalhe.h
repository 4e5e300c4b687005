#pragma once

#include "framework/C_DetailGrid5.h"

#include <QString>
#include <QVariant>

class DBEdit;
class DBText;
class DataSource;
class QGroupBox;
class QLabel;
class Query;

// "Detalhes Solicitação de Limite de Crédito": one credit-limit change
// request with the client's credit position. Its controls edit the current
// row of the request list's MainTable (F_Solicita_Alteracao_Limite_Credito),
// which must exist while it is used.
class TF_Solicita_Alteracao_Limite_Credito_Detalhe : public TF_DetailGrid5
{
    Q_OBJECT
public:
    explicit TF_Solicita_Alteracao_Limite_Credito_Detalhe(QObject *owner = nullptr);
    ~TF_Solicita_Alteracao_Limite_Credito_Detalhe() override;

    DBEdit *DBE_Codigo;
    SpeedButton *B_ProcuraCliente;
    QLabel *lblCGC;
    DBText *DBE_CGC;
    QLabel *lblRazaoSocial;
    DBText *DBE_RazaoSocial;
    DBText *DBE_NomeFantasia;
    DBEdit *DBE_ValorSolicitado;
    DBEdit *DBM_Motivo;
    QGroupBox *grpEstaSolicitacao;
    DBText *DBT_InfoSituacao;
    DBText *DBT_Usuario;
    DBText *DBT_DataSituacao;
    DBText *DBT_UsuarioAprovacao;
    DBText *DBT_Origem;
    QGroupBox *grpSituacaoCliente;
    DBText *dbLimitePedidoC;
    DBText *dbLimitePedidoR;
    DBText *dbLimiteCreditoC;
    DBText *dbLimiteCreditoR;
    DBText *dbTolLimiteCreditoC;
    DBText *dbTolLimiteCreditoR;
    DBText *dbDebitoC;
    DBText *dbDebitoR;
    DBText *dbPedPendenteC;
    DBText *dbPedPendenteR;
    DBText *dbSaldoC;
    DBText *dbSaldoR;
    DBText *dbDescricaoSituacao;
    Query *Q_Situacao_Cliente;
    DataSource *DS_Situacao_Cliente;

    // A new request of the client with this origin, shown modally; returns
    // when the detail closes. The client cannot be changed there.
    // The order's category (null from the list) counts its tolerance in the
    // client's balance, so the request shows the balance the order showed.
    void DadosCliente(double ACodigoCliente, const QString &AOrigem, const QVariant &ACategoria = QVariant());

    void FormShow(QObject *Sender) override;
    void FormClose(QObject *Sender, CloseAction &Action) override;
    virtual void DBE_CodigoExit(QObject *Sender);
    virtual void B_ProcuraClienteClick(QObject *Sender);
    virtual void Q_Situacao_ClienteAfterOpen(Query &DataSet);
    void ConfiguraMascaraValorSolicitado();

private:
    void ConfiguraTipoPessoa(const QString &tipoPessoa);
    void bind();

    bool m_pendente = false;
    double m_codigoCliente = 0;
    QString m_origem;
    QVariant m_categoria;
};

extern TF_Solicita_Alteracao_Limite_Credito_Detalhe *F_Solicita_Alteracao_Limite_Credito_Detalhe;
