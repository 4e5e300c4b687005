/*
 * Lists the card-payment events of one order in a read-only grid. The constructor builds the
 * query, its data source and the grid and links them, but reads nothing. SetSequencialPedido only
 * stores the order number, and FormShow binds it and opens the query, which runs the after-open
 * handler that formats the amounts. The number has to be set before the form is shown: otherwise
 * the query runs for order 0.
 */
#include "U_HistoricoTransacaoPagamento.h"

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"

#include <QHeaderView>
#include <QVBoxLayout>

TF_HistoricoTransacaoPagamento *F_HistoricoTransacaoPagamento = nullptr;

TF_HistoricoTransacaoPagamento::TF_HistoricoTransacaoPagamento(QObject *owner) : TF_Single_Form5(owner)
{
    setObjectName(QStringLiteral("F_HistoricoTransacaoPagamento"));
    setWindowTitle(QStringLiteral("Histórico Transação Pagamento"));
    resize(900, 400);

    Q_HistoricoTransacaoPagamento = new Query(QStringLiteral("Data_Base"), this);
    Q_HistoricoTransacaoPagamento->setObjectName(QStringLiteral("Q_HistoricoTransacaoPagamento"));
    // The stored codes become captions in the SQL itself. STATUS 3 reads 'Negado', and a value
    // outside 1 to 7, null included, takes the last argument, 'Chargeback'. The outer join keeps
    // an event whose MOTIVO matches no response code, with an empty reason.
    Q_HistoricoTransacaoPagamento->sql().setText(QStringLiteral(
        "SELECT DECODE(HTC.OPERACAO, 'A', 'Pré-Autorização Crédito', 'C', 'Cancelamento', 'P', 'Consulta Pré-Autorização',\n"
        "              'F', 'Consulta Faturamento', 'V', 'Captura de Valor', '') OPERACAO,\n"
        "       HTC.DATA, HTC.DATA_EVENTO, HTC.VIGENCIA_AUTORIZACAO, HTC.VALOR,\n"
        "       DECODE(HTC.STATUS, 1, 'Pendente', 2, 'Pago', 3, 'Negado', 4, 'Expirado', 5, 'Cancelado',\n"
        "              6, 'Não Finalizado', 7, 'Autorizado', 'Chargeback') STATUS,\n"
        "       M.SIGNIFICADO MOTIVO\n"
        "  FROM KOVRA_VEN.HISTORICO_TRANSACAO_CARTAO HTC\n"
        "  LEFT OUTER JOIN KOVRA_VEN.MOTIVO_AUTORIZACAO_PAGAMENTO M ON M.CODIGO_RESPOSTA = HTC.MOTIVO\n"
        " WHERE HTC.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO\n"
        " ORDER BY HTC.DATA, HTC.DATA_EVENTO"));
    // Set once, this runs again on each opening, so the format also holds after FormShow reopens
    // the query.
    Q_HistoricoTransacaoPagamento->afterOpen = [this](Query &q) { Q_HistoricoTransacaoPagamentoAfterOpen(q); };

    DS_HistoricoTransacaoPagamento = new DataSource(Q_HistoricoTransacaoPagamento, this);
    DS_HistoricoTransacaoPagamento->setObjectName(QStringLiteral("DS_HistoricoTransacaoPagamento"));

    cxGrid1 = new DataGrid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setKind(DataGrid::Kind::TableView);
    cxGrid1->setDataSource(DS_HistoricoTransacaoPagamento);
    cxGrid1->setReadOnly(true);
    cxGrid1->addColumn(QStringLiteral("OPERACAO"), QStringLiteral("Operação"));
    cxGrid1->addColumn(QStringLiteral("DATA"), QStringLiteral("Data"));
    cxGrid1->addColumn(QStringLiteral("DATA_EVENTO"), QStringLiteral("Data Evento"));
    cxGrid1->addColumn(QStringLiteral("VIGENCIA_AUTORIZACAO"), QStringLiteral("Vigência"));
    cxGrid1->addColumn(QStringLiteral("VALOR"), QStringLiteral("Valor"));
    cxGrid1->addColumn(QStringLiteral("STATUS"), QStringLiteral("Status"));
    cxGrid1->addColumn(QStringLiteral("MOTIVO"), QStringLiteral("Motivo"));
    cxGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    cxGrid1->setWordWrap(true);
    formLayout()->addWidget(cxGrid1, 1);
}

void TF_HistoricoTransacaoPagamento::SetSequencialPedido(double ASequencialPedido)
{
    VSequencialPedido = ASequencialPedido;
}

void TF_HistoricoTransacaoPagamento::FormShow(QObject *Sender)
{
    TF_Single_Form5::FormShow(Sender);
    // Closed first so that showing the same form again reads the history anew, for the number set
    // last.
    Q_HistoricoTransacaoPagamento->close();
    Q_HistoricoTransacaoPagamento->paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setAsFloat(VSequencialPedido);
    Q_HistoricoTransacaoPagamento->open();
}

void TF_HistoricoTransacaoPagamento::Q_HistoricoTransacaoPagamentoAfterOpen(Query &DataSet)
{
    // Changes how the amount is shown, not the field's value: digits grouped, two decimals.
    DataSet.fieldByName(QStringLiteral("VALOR")).setDisplayFormat(QStringLiteral(",0.00"));
}
