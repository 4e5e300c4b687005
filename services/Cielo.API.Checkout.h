#pragma once

#include <QObject>
#include <QString>

class TQuelvaraCheckoutConn;

// The client of the card-payment link API. For one order at a time it
// creates, updates, queries and deletes the payment link, queries the payments
// made through it, and captures or voids the card transaction, recording the
// outcome on the order (KOVRA_VEN.PEDIDO) and in the card-transaction history
// (KOVRA_VEN.HISTORICO_TRANSACAO_CARTAO).
//
// Every operation takes the order's SEQUENCIAL_PEDIDO as text, passes the
// API's answer body back in AJsonRetorno and returns "OK", a plain message
// (a failed check, a failed token renewal, an answer that cannot be used) or
// the error JSON text of a failed request. Operations never throw. Each runs
// on a gateway of its own (TQuelvaraCheckoutConn), whose connection closes
// when the operation ends.
class TCieloCheckout : public QObject
{
    Q_OBJECT
public:
    explicit TCieloCheckout(QObject *owner = nullptr);
    ~TCieloCheckout() override;
    Q_DISABLE_COPY(TCieloCheckout)

    QString CriarLinkPagamento(const QString &AIdPedido, QString &AJsonRetorno);
    QString AtualizarLinkPagamento(const QString &AIdPedido, QString &AJsonRetorno);
    QString ConsultarLinkPagamento(const QString &AIdPedido, QString &AJsonRetorno);
    QString ExcluirLinkPagamento(const QString &AIdPedido, QString &AJsonRetorno);
    QString ConsultarPagamentoIDLink(const QString &AIdPedido, QString &AJsonRetorno);
    QString ConsultarPagamentoCheckoutOrderNumber(const QString &AIdPedido, QString &AJsonRetorno);
    QString CapturarTransacao(const QString &AIdPedido, QString &AJsonRetorno);
    QString CancelarTransacao(const QString &AIdPedido, QString &AJsonRetorno);

    // The text of the first pair named value in the JSON object text json.
    static QString getCamposJsonString(const QString &json, const QString &value);

    // The longest wait for the API's whole answer in the operations that follow
    // (30 s unless set).
    void setTimeout(int milliseconds) { m_timeout = milliseconds; }

private:
    enum class Operacao {
        CriarLink,
        AtualizarLink,
        ConsultarLink,
        ExcluirLink,
        PagamentoLink,
        PagamentoPedido,
        Capturar,
        Cancelar,
    };
    struct Pedido;

    // TPedido: the order, its charge species, the amounts and its items'
    // weight and description; false when the order does not exist.
    static bool carregaPedido(TQuelvaraCheckoutConn &conn, double sequencial, Pedido &p);
    QString executa(Operacao operacao, const QString &AIdPedido, QString &AJsonRetorno);
    void ValidaToken(TQuelvaraCheckoutConn &conn, const QString &AIdAPI, const QString &AChave);
    bool AutorizacaoVigente(TQuelvaraCheckoutConn &conn, double sequencialPedido);
    void GravaRetornoLink(TQuelvaraCheckoutConn &conn, double sequencialPedido, const QString &AJsonRetorno, bool excluido);
    void GravaRetornoPagamentoLink(TQuelvaraCheckoutConn &conn, double sequencialPedido, const QString &AJsonRetorno);
    void GravaRetornoPagamentoPedido(TQuelvaraCheckoutConn &conn, double sequencialPedido, const QString &AJsonRetorno);
    void GravaRetornoTransacao(TQuelvaraCheckoutConn &conn, double sequencialPedido, const QString &AJsonRetorno,
                               bool captura, qint64 valorTotalNota);

    int m_timeout = 30000;
};
