/*
 * Runs the card checkout operations for an order against the payment provider and records the
 * outcome in the database. The public operations all go through executa, which loads the order,
 * applies the refusals, sends the request over a connection made for that call and passes the
 * answer to the matching GravaRetorno method. These update the order and add a row to the card
 * history, and carregaPedido later reads the newest row back as the amount sent. Callers get "OK"
 * or a message text; exceptions thrown on the way are turned into that text.
 */
#include "Cielo.API.Checkout.h"

#include "CheckoutAnswers.h"
#include "QuelvaraCheckout.API.Conn.h"

#include "platform/core/Errors.h"
#include "platform/core/Format.h"
#include "platform/db/Database.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/http/HttpClient.h"
#include "platform/http/Json.h"

#include <QDateTime>

#include <cmath>
#include <memory>

namespace {

// How long a link or an authorisation is taken as valid when the provider
// does not say.
constexpr qint64 kVigenciaSegundos = 360 * 3600;

const QString kVazio = QStringLiteral("Retorno da API vazio. Por favor verifique.");

// Rounds instead of truncating: 19.99 * 100 is slightly below 1999 in binary and would otherwise
// lose a cent.
qint64 emCentavos(double valor)
{
    return qRound64(valor * 100.0);
}

QString digitos(qint64 valor)
{
    return QString::number(valor);
}

// Empty or unreadable text counts as 0, so an order id that is no number is simply looked up as 0.
double numero(const QString &texto)
{
    bool ok = false;
    const double n = texto.trimmed().toDouble(&ok);
    return ok ? n : 0;
}

// Adds 360 hours, that is 15 days; a null start stays null, so no validity is made up from a date
// that was not given.
QDateTime somaVigencia(const QDateTime &inicio)
{
    return inicio.isValid() ? inicio.addSecs(kVigenciaSegundos) : QDateTime();
}

// Runs one statement or PL/SQL block on the gateway's connection.
class Comando
{
public:
    // Keeps a reference to the connection's database, so the connection has to outlive the
    // command. The SQL is set here because the setters look parameters up by name. They return the
    // command itself, which allows chaining.
    explicit Comando(TQuelvaraCheckoutConn &conn, const QString &sql) : m_db(conn.FDConnection())
    {
        m_query.setDatabase(&m_db);
        m_query.sql().setText(sql);
    }
    Comando &numero(const QString &nome, double valor)
    {
        m_query.paramByName(nome).setAsFloat(valor);
        return *this;
    }
    Comando &texto(const QString &nome, const QString &valor)
    {
        m_query.paramByName(nome).setAsString(valor);
        return *this;
    }
    Comando &data(const QString &nome, const QDateTime &valor)
    {
        m_query.paramByName(nome).setAsDateTime(valor);
        return *this;
    }
    // The type is set before clearing, so that the null is bound with a known type.
    Comando &nulo(const QString &nome, FieldType tipo)
    {
        Param &p = m_query.paramByName(nome);
        p.setDataType(tipo);
        p.clear();
        return *this;
    }
    Comando &inteiro(const QString &nome, int valor)
    {
        m_query.paramByName(nome).setAsInteger(valor);
        return *this;
    }
    void executa() { m_query.execSql(); }
    // The returned query is a member of this object: callers that read rows keep the Comando in a
    // named variable, as a temporary would take the query with it.
    Query &abre()
    {
        m_query.open();
        return m_query;
    }

private:
    Database &m_db;
    Query m_query;
};

// One history insert, meant to stand inside a BEGIN ... END block. %1 receives the SQL expression
// for DATA_EVENTO, either SYSDATE or the parameter :DATA_EVENTO; only in the second case may and
// must the caller bind that name. The ids come from a sequence, and carregaPedido relies on the
// highest one being the newest row.
const QString kInsereHistorico = QStringLiteral(
    "  INSERT INTO KOVRA_VEN.HISTORICO_TRANSACAO_CARTAO\n"
    "    (ID_HISTORICO_TRANSACAO_CARTAO, SEQUENCIAL_PEDIDO, OPERACAO, DATA, DATA_EVENTO, VIGENCIA_AUTORIZACAO,\n"
    "     VALOR, STATUS, BANDEIRA, CODIGO_AUTORIZACAO, LINK_PREAUTORIZACAO)\n"
    "  VALUES (KOVRA_VEN.SQ_HISTORICO_TRANSACAO_CARTAO.NEXTVAL, :SEQUENCIAL_PEDIDO, :OPERACAO, SYSDATE, %1,\n"
    "     :VIGENCIA_AUTORIZACAO, :VALOR, :STATUS, :BANDEIRA, :CODIGO_AUTORIZACAO, :LINK_PREAUTORIZACAO);\n");

} // namespace

// The order as carregaPedido reads it once per operation; executa takes its checks, the path and
// the request body from it.
struct TCieloCheckout::Pedido
{
    double sequencial = 0;
    QString numeroPedido;
    QString idLink;
    QString orderNumberLink;
    QString cartaoSituacao;
    // executa goes on only when this is 1.
    int tipoIntegracaoApi = 0;
    QString idIntegracaoApi;
    qint64 valorTotal = 0;     // cents
    // VALOR of the order's newest history row, 0 when there is none or it is null.
    qint64 valorEnviado = 0;   // cents
    // Sum of the order's receivable titles, or valorEnviado when it has none.
    qint64 valorTotalNota = 0; // cents
    qint64 peso = 0;           // grams
    QString descricaoProdutos;
};

TCieloCheckout::TCieloCheckout(QObject *owner) : QObject(owner)
{
    setObjectName(QStringLiteral("CieloCheckout"));
}

TCieloCheckout::~TCieloCheckout() = default;

QString TCieloCheckout::getCamposJsonString(const QString &json, const QString &value)
{
    return checkout::getCamposJsonString(json, value);
}

QString TCieloCheckout::CriarLinkPagamento(const QString &AIdPedido, QString &AJsonRetorno)
{
    return executa(Operacao::CriarLink, AIdPedido, AJsonRetorno);
}

QString TCieloCheckout::AtualizarLinkPagamento(const QString &AIdPedido, QString &AJsonRetorno)
{
    return executa(Operacao::AtualizarLink, AIdPedido, AJsonRetorno);
}

QString TCieloCheckout::ConsultarLinkPagamento(const QString &AIdPedido, QString &AJsonRetorno)
{
    return executa(Operacao::ConsultarLink, AIdPedido, AJsonRetorno);
}

QString TCieloCheckout::ExcluirLinkPagamento(const QString &AIdPedido, QString &AJsonRetorno)
{
    return executa(Operacao::ExcluirLink, AIdPedido, AJsonRetorno);
}

QString TCieloCheckout::ConsultarPagamentoIDLink(const QString &AIdPedido, QString &AJsonRetorno)
{
    return executa(Operacao::PagamentoLink, AIdPedido, AJsonRetorno);
}

QString TCieloCheckout::ConsultarPagamentoCheckoutOrderNumber(const QString &AIdPedido, QString &AJsonRetorno)
{
    return executa(Operacao::PagamentoPedido, AIdPedido, AJsonRetorno);
}

QString TCieloCheckout::CapturarTransacao(const QString &AIdPedido, QString &AJsonRetorno)
{
    return executa(Operacao::Capturar, AIdPedido, AJsonRetorno);
}

QString TCieloCheckout::CancelarTransacao(const QString &AIdPedido, QString &AJsonRetorno)
{
    return executa(Operacao::Cancelar, AIdPedido, AJsonRetorno);
}

// The order of the steps matters: refusals come before any request, the token is checked before
// the call, and the answer is recorded only after an "OK". A failure while recording is also
// returned as text, although the provider has answered by then.
QString TCieloCheckout::executa(Operacao operacao, const QString &AIdPedido, QString &AJsonRetorno)
{
    // A refused operation thus leaves no answer from an earlier call in the caller's variable.
    AJsonRetorno.clear();
    auto conn = std::make_unique<TQuelvaraCheckoutConn>();
    conn->setTimeout(m_timeout);
    try {
        // Runs and commits before carregaPedido, so the order is loaded with whatever the
        // procedure changed. An empty id or "0" skips it.
        if (operacao == Operacao::CriarLink && !AIdPedido.isEmpty() && AIdPedido != QLatin1String("0")) {
            Comando(*conn, QStringLiteral("BEGIN\n"
                                          "  KOVRA_VEN.PKG_PEDIDO.ATUALIZA_PERC_PRE_AUTORIZACAO(:SEQUENCIAL_PEDIDO);\n"
                                          "  COMMIT;\n"
                                          "END;"))
                .numero(QStringLiteral("SEQUENCIAL_PEDIDO"), numero(AIdPedido))
                .executa();
        }

        Pedido p;
        if (!carregaPedido(*conn, numero(AIdPedido), p))
            return QStringLiteral("Pedido não foi encontrado, Verifique.");
        if (p.tipoIntegracaoApi != 1)
            return QStringLiteral("Espécie de Cobrança não configurada para Checkout Cielo, Verifique.");
        const bool usaLink = operacao == Operacao::AtualizarLink || operacao == Operacao::ConsultarLink
            || operacao == Operacao::ExcluirLink || operacao == Operacao::PagamentoLink;
        const bool usaOrderNumber = operacao == Operacao::PagamentoPedido || operacao == Operacao::Capturar
            || operacao == Operacao::Cancelar;
        // A link id made of blanks counts as none, in line with the trimming done for the path
        // below.
        if (usaLink && p.idLink.trimmed().isEmpty())
            return QStringLiteral("ID Link Checkout Cielo não localizado, Verifique.");
        if (usaOrderNumber && p.orderNumberLink.isEmpty())
            return QStringLiteral("Order Number Link não gerado para o pedido, Verifique.");
        // Only a repeated cancellation is refused here; capture does not look at this state.
        if (operacao == Operacao::Cancelar && p.cartaoSituacao == QLatin1String("C"))
            return QStringLiteral("A Transação já está cancelado no sistema Cielo, Verifique.");
        // The invoice may not exceed the amount sent: with 10000 cents sent, 12000 is refused and
        // 8000 goes on as a partial amount.
        if ((operacao == Operacao::Capturar || operacao == Operacao::Cancelar) && p.valorTotalNota > p.valorEnviado)
            return QStringLiteral("O Valor Total da Nota Fiscal é maior que o Valor enviado para Pagamento Cartão de Crédito, Verifique.");

        // The provider's ids go into the path as one encoded segment each.
        const QString link = QString::fromLatin1(http::percentEncoded(p.idLink.trimmed()));
        const QString orderNumber = QString::fromLatin1(http::percentEncoded(p.orderNumberLink));
        // The amount is given only when it differs from the one sent: 15000 sent and 12000
        // invoiced give "?amount=12000", equal values give nothing. Only capture and void use it.
        const QString quantia = p.valorEnviado != p.valorTotalNota ? QStringLiteral("?amount=") + digitos(p.valorTotalNota)
                                                                   : QString();
        QString recurso, letra, parametro;
        // recurso is the name under which the connection looks up whether the operation is enabled
        // and which service serves it. letra goes to RequestJson twice, and parametro is the part
        // of the path that names the link or order.
        switch (operacao) {
        case Operacao::CriarLink:
            recurso = QStringLiteral("CriarLinkPagamento");
            letra = QStringLiteral("I");
            break;
        case Operacao::AtualizarLink:
            recurso = QStringLiteral("AtualizarLinkPagamento");
            letra = QStringLiteral("U");
            parametro = link;
            break;
        case Operacao::ConsultarLink:
            recurso = QStringLiteral("ConsultarLinkPagamento");
            letra = QStringLiteral("G");
            parametro = link;
            break;
        case Operacao::ExcluirLink:
            recurso = QStringLiteral("ExcluirLinkPagamento");
            letra = QStringLiteral("D");
            parametro = link;
            break;
        case Operacao::PagamentoLink:
            recurso = QStringLiteral("ConsultarPagamentoIDLink");
            // parametro carries the suffix unencoded: only the id was encoded above, so the slash
            // stays a separator.
            letra = QStringLiteral("G");
            parametro = link + QStringLiteral("/payments");
            break;
        case Operacao::PagamentoPedido:
            recurso = QStringLiteral("ConsultarPagamentoCheckoutOrderNumber");
            letra = QStringLiteral("G");
            parametro = orderNumber;
            break;
        case Operacao::Capturar:
            recurso = QStringLiteral("CapturarTransacao");
            letra = QStringLiteral("U");
            parametro = orderNumber + QStringLiteral("/capture") + quantia;
            break;
        case Operacao::Cancelar:
            recurso = QStringLiteral("CancelarTransacao");
            letra = QStringLiteral("U");
            parametro = orderNumber + QStringLiteral("/void") + quantia;
            break;
        }

        // With the resource disabled no request is made, yet the recording step below still runs.
        // The readers then fail on the empty answer, while a deletion, which reads no answer, is
        // recorded.
        QString resultado = QStringLiteral("OK");
        if (conn->RecursoHabilitado(p.idIntegracaoApi, recurso)) {
            // Comes before the OAUTH2 request so that an expired token is renewed first; it throws
            // when that fails.
            ValidaToken(*conn, p.idIntegracaoApi, AIdPedido);
            const QString servico = conn->RetornaNomeServico(p.idIntegracaoApi, recurso);
            QString corpo = QStringLiteral("{}");
            // Only create and update describe the order; the other operations send the empty
            // object.
            if (operacao == Operacao::CriarLink || operacao == Operacao::AtualizarLink) {
                json::ObjectWriter body;
                body.add(QStringLiteral("Type"), QStringLiteral("Asset"))
                    .add(QStringLiteral("name"), QStringLiteral("Pedido (") + p.numeroPedido + QLatin1Char(')'))
                    .add(QStringLiteral("description"), p.descricaoProdutos);
                if (operacao == Operacao::CriarLink)
                    body.add(QStringLiteral("showDescription"), QStringLiteral("true"));
                // Numbers go out as digit texts in the smallest unit: 19.99 as "1999" cents and
                // 12.5 kg as "12500" grams.
                body.add(QStringLiteral("price"), digitos(p.valorTotal))
                    .add(QStringLiteral("weight"), digitos(p.peso))
                    .add(QStringLiteral("shipping"), json::ObjectWriter().add(QStringLiteral("type"), QStringLiteral("Free")))
                    .add(QStringLiteral("SoftDescriptor"), QStringLiteral("Pedido") + p.numeroPedido);
                corpo = body.text();
            }
            // The authorisation's validity is looked up only for the payments query of a link; the
            // other operations pass true and spare the database call.
            const bool verifica = operacao == Operacao::PagamentoLink;
            const bool vigente = verifica ? AutorizacaoVigente(*conn, p.sequencial) : true;
            int status = 0;
            resultado = conn->RequestJson(p.idIntegracaoApi, letra, servico, recurso, AIdPedido, corpo, parametro, status,
                                          AJsonRetorno, letra, OAUTH2, verifica, vigente);
        }
        // A failed request changes nothing on the order; its message goes straight to the caller.
        if (resultado != QLatin1String("OK"))
            return resultado;

        // Create, update and query share one recording, so a mere link query also adds a history
        // row and calls the notification procedure.
        switch (operacao) {
        case Operacao::CriarLink:
        case Operacao::AtualizarLink:
        case Operacao::ConsultarLink:
            GravaRetornoLink(*conn, p.sequencial, AJsonRetorno, false);
            break;
        case Operacao::ExcluirLink:
            GravaRetornoLink(*conn, p.sequencial, AJsonRetorno, true);
            break;
        case Operacao::PagamentoLink:
            GravaRetornoPagamentoLink(*conn, p.sequencial, AJsonRetorno);
            break;
        case Operacao::PagamentoPedido:
            GravaRetornoPagamentoPedido(*conn, p.sequencial, AJsonRetorno);
            break;
        case Operacao::Capturar:
            GravaRetornoTransacao(*conn, p.sequencial, AJsonRetorno, true, p.valorTotalNota);
            break;
        case Operacao::Cancelar:
            GravaRetornoTransacao(*conn, p.sequencial, AJsonRetorno, false, p.valorTotalNota);
            break;
        }
        return resultado;
    } catch (const Error &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what());
    }
}

// Renews the stored token when it has run out. AIdAPI picks the integration row, AChave is only
// passed on with the request. Returns quietly when the token is still valid or the Token resource
// is disabled.
void TCieloCheckout::ValidaToken(TQuelvaraCheckoutConn &conn, const QString &AIdAPI, const QString &AChave)
{
    Comando leitura(conn, QStringLiteral("SELECT VALIDADE_TOKEN FROM KOVRA_MAT.INTEGRACAO_API\n"
                                         " WHERE ID_INTEGRACAO_API = :ID_INTEGRACAO_API"));
    Query &api = leitura.numero(QStringLiteral("ID_INTEGRACAO_API"), numero(AIdAPI)).abre();
    // No row gives a null time, which is not valid and therefore leads to a renewal, as does a
    // null column.
    const QDateTime validade = api.isEmpty() ? QDateTime() : api.fieldByName(QStringLiteral("VALIDADE_TOKEN")).asDateTime();
    // Taken before the request, so the stored expiry errs on the early side: asked at 10:00:00
    // with 1200 seconds, it ends at 10:20:00 even if the answer took a few seconds.
    const QDateTime agora = QDateTime::currentDateTime();
    if (validade.isValid() && agora < validade)
        return;
    if (!conn.RecursoHabilitado(AIdAPI, QStringLiteral("Token")))
        return;
    try {
        int status = 0;
        QString retorno;
        // Authenticates with BASIC, unlike the operations in executa, since the bearer token is
        // what is being fetched here.
        const QString resultado = conn.RequestJson(AIdAPI, QStringLiteral("I"), conn.RetornaNomeServico(AIdAPI, QStringLiteral("Token")),
                                                   QString(), AChave, QStringLiteral("{}"), QString(), status, retorno,
                                                   QStringLiteral("I"), BASIC, false, true);
        // Both are required: the call must report "OK" and the HTTP status must lie between 200
        // and 299.
        if (resultado != QLatin1String("OK") || status < 200 || status > 299)
            throw Error(QStringLiteral("Falha ao gerar o Token de Autenticação."));
        const checkout::RespostaToken token = checkout::lerToken(retorno);
        Comando(conn, QStringLiteral("UPDATE KOVRA_MAT.INTEGRACAO_API\n"
                                     "   SET TOKEN = :TOKEN, VALIDADE_TOKEN = :VALIDADE_TOKEN\n"
                                     " WHERE ID_INTEGRACAO_API = :ID_INTEGRACAO_API"))
            .texto(QStringLiteral("TOKEN"), token.accessToken)
            .data(QStringLiteral("VALIDADE_TOKEN"), agora.addMSecs(token.expiresIn * 1000))
            .numero(QStringLiteral("ID_INTEGRACAO_API"), numero(AIdAPI))
            .executa();
    } catch (const std::exception &) {
        // Replaces whatever went wrong, be it the request, the reading or the update, by one
        // message that executa returns to its caller.
        throw Error(QStringLiteral("Falha ao gerar novo token."));
    }
}

// Tells whether a link recorded with operation 'A', as GravaRetornoLink writes it, is still within
// its validity.
bool TCieloCheckout::AutorizacaoVigente(TQuelvaraCheckoutConn &conn, double sequencialPedido)
{
    // The inner aggregate yields one row even without history, hence the QTDE test. The delivery
    // date stands in only when none of the rows has a validity, and the newest validity counts
    // otherwise. The outer COUNT returns 0 or 1.
    Comando leitura(conn, QStringLiteral(
                                 "SELECT COUNT(*) VIGENTE\n"
                                 "  FROM (SELECT NVL(MAX(H.VIGENCIA_AUTORIZACAO), MAX(P.DATA_ENTREGA)) VIGENCIA, COUNT(*) QTDE\n"
                                 "          FROM KOVRA_VEN.HISTORICO_TRANSACAO_CARTAO H, KOVRA_VEN.PEDIDO P\n"
                                 "         WHERE P.SEQUENCIAL_PEDIDO = H.SEQUENCIAL_PEDIDO\n"
                                 "           AND H.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO\n"
                                 "           AND H.OPERACAO = 'A')\n"
                                 " WHERE QTDE > 0 AND VIGENCIA >= SYSDATE"));
    Query &q = leitura.numero(QStringLiteral("SEQUENCIAL_PEDIDO"), sequencialPedido).abre();
    // No check for an empty result is needed, because a COUNT without grouping always returns a
    // row.
    return q.fieldByName(QStringLiteral("VIGENTE")).asInteger() > 0;
}

// Records a link answer. With excluido true the answer is not read at all; otherwise it must be a
// readable link, or the reader throws before anything is written.
void TCieloCheckout::GravaRetornoLink(TQuelvaraCheckoutConn &conn, double sequencialPedido, const QString &AJsonRetorno,
                                      bool excluido)
{
    if (excluido) {
        // Clears the link from the order and marks the card state 'C', which makes a later
        // cancellation be refused. The history row has a null VALOR, so as the newest row it makes
        // valorEnviado 0.
        Comando(conn, QStringLiteral("BEGIN\n"
                                     "  UPDATE KOVRA_VEN.PEDIDO SET ID_LINK = NULL, URL_LINK = NULL, CARTAO_SITUACAO = 'C'\n"
                                     "   WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO;\n")
                          + kInsereHistorico.arg(QStringLiteral("SYSDATE")) + QStringLiteral("END;"))
            .numero(QStringLiteral("SEQUENCIAL_PEDIDO"), sequencialPedido)
            .texto(QStringLiteral("OPERACAO"), QStringLiteral("C"))
            .data(QStringLiteral("VIGENCIA_AUTORIZACAO"), QDateTime())
            .nulo(QStringLiteral("VALOR"), FieldType::Float)
            .inteiro(QStringLiteral("STATUS"), 5)
            .texto(QStringLiteral("BANDEIRA"), QString())
            .texto(QStringLiteral("CODIGO_AUTORIZACAO"), QString())
            .texto(QStringLiteral("LINK_PREAUTORIZACAO"), QString())
            .executa();
        return;
    }
    const checkout::RespostaLink r = checkout::lerRespostaLink(AJsonRetorno);
    // The provider's own expiry wins; without one the link counts as valid for 15 days from now.
    // AutorizacaoVigente later reads this value.
    const QDateTime vigencia = r.expiration.isValid() ? r.expiration : somaVigencia(QDateTime::currentDateTime());
    // Order, history and notification are handled in one block, with the notification last so that
    // it finds the new link on the order. The short address is bound once and fills both URL_LINK
    // and the history's LINK_PREAUTORIZACAO. Cents become currency units again: 1999 is stored as
    // 19.99.
    Comando(conn, QStringLiteral("BEGIN\n"
                                 "  UPDATE KOVRA_VEN.PEDIDO\n"
                                 "     SET ID_LINK = :ID_LINK, URL_LINK = :LINK_PREAUTORIZACAO, SITUACAO = 'E', CARTAO_SITUACAO = 'P'\n"
                                 "   WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO;\n")
                      + kInsereHistorico.arg(QStringLiteral("SYSDATE"))
                      + QStringLiteral("  KOVRA_VEN.PKG_PEDIDO.INSERIR_NOTIFICACAO_LINK_PGTO(:SEQUENCIAL_PEDIDO);\n"
                                       "END;"))
        .texto(QStringLiteral("ID_LINK"), r.id)
        .numero(QStringLiteral("SEQUENCIAL_PEDIDO"), sequencialPedido)
        .texto(QStringLiteral("OPERACAO"), QStringLiteral("A"))
        .data(QStringLiteral("VIGENCIA_AUTORIZACAO"), vigencia)
        .numero(QStringLiteral("VALOR"), double(r.price) / 100.0)
        .inteiro(QStringLiteral("STATUS"), 1)
        .texto(QStringLiteral("BANDEIRA"), QString())
        .texto(QStringLiteral("CODIGO_AUTORIZACAO"), QString())
        .texto(QStringLiteral("LINK_PREAUTORIZACAO"), r.shortUrl)
        .executa();
}

// Records the first payment found on a link, moving both the order's state and its card state.
void TCieloCheckout::GravaRetornoPagamentoLink(TQuelvaraCheckoutConn &conn, double sequencialPedido,
                                               const QString &AJsonRetorno)
{
    const checkout::RespostaPagamentoLink r = checkout::lerPagamentoLink(AJsonRetorno);
    // No order on the link means that nobody has paid yet: nothing is written and the operation
    // still returns "OK".
    if (!r.temPedido)
        return;
    QString situacao, cartao, operacao;
    // Denied gives card state 'R'; expired, voided and chargeback give 'C'; paid and authorised
    // approve the order with 'A'. The statuses 0, 1 and 6 are not final and leave everything as it
    // was.
    switch (r.status) {
    case 3:
        situacao = QStringLiteral("C"), cartao = QStringLiteral("R"), operacao = QStringLiteral("C");
        break;
    case 4:
    case 5:
    case 8:
        situacao = QStringLiteral("C"), cartao = QStringLiteral("C"), operacao = QStringLiteral("C");
        break;
    case 2:
    case 7:
        situacao = QStringLiteral("A"), cartao = QStringLiteral("A"), operacao = QStringLiteral("P");
        break;
    default:
        return;
    }
    // The update and the insert run between enabling and disabling the replication mode and are
    // committed together. Oracle treats an empty text as null, so NVL keeps the order number
    // already stored when the answer has none, as with the text of jsonLinkExpirado.
    Comando(conn, QStringLiteral("BEGIN\n"
                                 "  KOVRA.PKG_RPL.ENABLE_REPLICATION_MODE;\n"
                                 "  UPDATE KOVRA_VEN.PEDIDO\n"
                                 "     SET ORDER_NUMBER_LINK = NVL(:ORDER_NUMBER_LINK, ORDER_NUMBER_LINK), SITUACAO = :SITUACAO,\n"
                                 "         CARTAO_SITUACAO = :CARTAO_SITUACAO, DATA_ALTERACAO = SYSDATE\n"
                                 "   WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO;\n")
                      + kInsereHistorico.arg(QStringLiteral(":DATA_EVENTO"))
                      + QStringLiteral("  KOVRA.PKG_RPL.DISABLE_REPLICATION_MODE;\n"
                                       "  COMMIT;\n"
                                       "END;"))
        .texto(QStringLiteral("ORDER_NUMBER_LINK"), r.orderNumber)
        .texto(QStringLiteral("SITUACAO"), situacao)
        .texto(QStringLiteral("CARTAO_SITUACAO"), cartao)
        .numero(QStringLiteral("SEQUENCIAL_PEDIDO"), sequencialPedido)
        .texto(QStringLiteral("OPERACAO"), operacao)
        .data(QStringLiteral("DATA_EVENTO"), r.createdDate)
        .data(QStringLiteral("VIGENCIA_AUTORIZACAO"), somaVigencia(QDateTime::currentDateTime()))
        .numero(QStringLiteral("VALOR"), double(r.price) / 100.0)
        .inteiro(QStringLiteral("STATUS"), r.status)
        .texto(QStringLiteral("BANDEIRA"), QString())
        .texto(QStringLiteral("CODIGO_AUTORIZACAO"), QString())
        .texto(QStringLiteral("LINK_PREAUTORIZACAO"), QString())
        .executa();
}

// Records a payment queried by order number. Unlike the link version it changes only the card
// state, leaves SITUACAO alone and also stores the brand and authorisation code.
void TCieloCheckout::GravaRetornoPagamentoPedido(TQuelvaraCheckoutConn &conn, double sequencialPedido,
                                                 const QString &AJsonRetorno)
{
    const checkout::RespostaPagamentoPedido r = checkout::lerPagamentoPedido(AJsonRetorno);
    QString cartao, operacao;
    // Same grouping of statuses as for the link, but a paid or authorised payment is logged as
    // operation 'F' instead of 'P'.
    switch (r.status) {
    case 3:
        cartao = QStringLiteral("R"), operacao = QStringLiteral("C");
        break;
    case 4:
    case 5:
    case 8:
        cartao = QStringLiteral("C"), operacao = QStringLiteral("C");
        break;
    case 2:
    case 7:
        cartao = QStringLiteral("A"), operacao = QStringLiteral("F");
        break;
    default:
        return;
    }
    // The order is touched only if the state differs; NVL is needed because comparing a null with
    // <> is not true in SQL and would skip the row. The history row is added either way. Its
    // validity runs 15 days from the finish time and stays null without one.
    Comando(conn, QStringLiteral("BEGIN\n"
                                 "  UPDATE KOVRA_VEN.PEDIDO SET CARTAO_SITUACAO = :CARTAO_SITUACAO\n"
                                 "   WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND NVL(CARTAO_SITUACAO, ' ') <> :CARTAO_SITUACAO;\n")
                      + kInsereHistorico.arg(QStringLiteral(":DATA_EVENTO")) + QStringLiteral("END;"))
        .texto(QStringLiteral("CARTAO_SITUACAO"), cartao)
        .numero(QStringLiteral("SEQUENCIAL_PEDIDO"), sequencialPedido)
        .texto(QStringLiteral("OPERACAO"), operacao)
        .data(QStringLiteral("DATA_EVENTO"), r.createdDate)
        .data(QStringLiteral("VIGENCIA_AUTORIZACAO"), somaVigencia(r.finishedDate))
        .numero(QStringLiteral("VALOR"), double(r.unitPrice) / 100.0)
        .inteiro(QStringLiteral("STATUS"), r.status)
        .texto(QStringLiteral("BANDEIRA"), r.brand)
        .texto(QStringLiteral("CODIGO_AUTORIZACAO"), r.authorizationCode)
        .texto(QStringLiteral("LINK_PREAUTORIZACAO"), QString())
        .executa();
}

// Records a capture or a void. VALOR is taken from valorTotalNota, as the answer is only read for
// its status.
void TCieloCheckout::GravaRetornoTransacao(TQuelvaraCheckoutConn &conn, double sequencialPedido, const QString &AJsonRetorno,
                                           bool captura, qint64 valorTotalNota)
{
    const int status = checkout::lerStatusTransacao(AJsonRetorno);
    // Only a capture can be turned down by its status: the Error leaves the order unchanged and
    // its text becomes the result of executa. Statuses 2 and 7 give no reason and go on.
    if (captura) {
        QString motivo;
        switch (status) {
        case 1:
        case 6:
            motivo = QStringLiteral("Transação em processamento");
            break;
        case 3:
            motivo = QStringLiteral("Transação não autorizada");
            break;
        case 4:
            motivo = QStringLiteral("Transação expirada");
            break;
        case 5:
            motivo = QStringLiteral("Transação cancelada pelo logista");
            break;
        case 8:
            motivo = QStringLiteral("Transação cancelada pelo cliente");
            break;
        default:
            break;
        }
        if (!motivo.isEmpty())
            throw Error(QStringLiteral("Erro ao capturar a transação: ") + motivo);
    }
    // lerStatusTransacao lets through 0 to 99, but only the known numbers 1 to 8 are recorded; 0
    // or 50 ends here without a change.
    if (status < 1 || status > 8)
        return;
    // A capture of 12000 cents sets 'A' and logs 'V' with 120.00. As the newest history row, that
    // value is the next valorEnviado, so a void of the same invoice total then needs no amount in
    // its path.
    Comando(conn, QStringLiteral("BEGIN\n"
                                 "  UPDATE KOVRA_VEN.PEDIDO SET CARTAO_SITUACAO = :CARTAO_SITUACAO\n"
                                 "   WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO;\n")
                      + kInsereHistorico.arg(QStringLiteral("SYSDATE")) + QStringLiteral("END;"))
        .texto(QStringLiteral("CARTAO_SITUACAO"), captura ? QStringLiteral("A") : QStringLiteral("C"))
        .numero(QStringLiteral("SEQUENCIAL_PEDIDO"), sequencialPedido)
        .texto(QStringLiteral("OPERACAO"), captura ? QStringLiteral("V") : QStringLiteral("C"))
        .data(QStringLiteral("VIGENCIA_AUTORIZACAO"), QDateTime())
        .numero(QStringLiteral("VALOR"), double(valorTotalNota) / 100.0)
        .inteiro(QStringLiteral("STATUS"), status)
        .texto(QStringLiteral("BANDEIRA"), QString())
        .texto(QStringLiteral("CODIGO_AUTORIZACAO"), QString())
        .texto(QStringLiteral("LINK_PREAUTORIZACAO"), QString())
        .executa();
}

namespace {

// The item's quantities as the link's weight and description count them.
struct Item
{
    double quantidade = 0;
    double quantidadePeso = 0;
    double quantidadeExpedido = 0;
    bool expedido = false;
    bool porUnidade = false;
    bool produtoEmKg = false;
    bool embalagemL = false;
    // Kept as variants, because a null has to be told from a weight of 0.
    QVariant pesoMedioEstoque;
    QVariant pesoLiquido;
    double valorUnitario = 0;
    QString descricao;

    // The average stock weight has priority even when it is 0; the product's net weight is used
    // only if the former is null, and 0 if both are.
    double pesoUnitario() const
    {
        if (!pesoMedioEstoque.isNull())
            return pesoMedioEstoque.toDouble();
        if (!pesoLiquido.isNull())
            return pesoLiquido.toDouble();
        return 0;
    }
    // The weight counted in PESO.
    double peso() const
    {
        // A weighed quantity of 0 means the item has none, so the ordered quantity is used.
        if (expedido)
            return quantidadePeso != 0 ? quantidadePeso : quantidade;
        // Items sold by unit are converted: 10 units of 1.25 kg weigh 12.5. Otherwise the quantity
        // is already the weight.
        return porUnidade ? quantidade * pesoUnitario() : quantidade;
    }
    // The weight shown in the description: the weighed quantity of an
    // expedited item only for packing "L".
    double pesoDescricao() const
    {
        if (expedido)
            return embalagemL && quantidadePeso != 0 ? quantidadePeso : quantidade;
        // For an item not yet expedited both weights are the same.
        return peso();
    }
    // Chooses the quantity the unit price applies to. A product priced by KG but ordered by unit
    // is charged by weight: 10 units of 1.25 kg at 8.00 give 100.00. If its own unit is not KG,
    // the 10 units give 80.00. Once expedited, the expedited or weighed quantity replaces the
    // ordered one unless it is 0.
    double valor() const
    {
        double q = quantidade;
        if (expedido) {
            if (porUnidade && produtoEmKg)
                q = pesoDescricao();
            else if (porUnidade)
                q = quantidadeExpedido != 0 ? quantidadeExpedido : quantidade;
            else
                q = quantidadePeso != 0 ? quantidadePeso : quantidade;
        } else if (porUnidade && produtoEmKg) {
            q = pesoDescricao();
        }
        return RoundHalfEven2(q * valorUnitario);
    }
    static double RoundHalfEven2(double v)
    {
        const double scaled = v * 100.0;
        // nearbyint rounds ties to the even neighbour in the default rounding mode: 0.125 becomes
        // 0.12 and 0.375 becomes 0.38.
        return std::nearbyint(scaled) / 100.0;
    }
};

} // namespace

// Fills p with the order head and the totals of its items. Returns false only when the order does
// not exist; an order without items loads with weight 0 and an empty description.
bool TCieloCheckout::carregaPedido(TQuelvaraCheckoutConn &conn, double sequencial, Pedido &p)
{
    // The LEFT JOIN keeps an order without a collection kind, so that executa can refuse it with
    // its own message instead of reporting it as not found. VALOR_ENVIADO comes from the history
    // row with the highest id, and VALOR_TITULOS stays null when no title is linked.
    Comando pedido(conn, QStringLiteral(
                                 "SELECT P.SEQUENCIAL_PEDIDO, P.NUMERO_PEDIDO, P.ID_LINK, P.ORDER_NUMBER_LINK, P.CARTAO_SITUACAO,\n"
                                 "       EC.TIPO_INTEGRACAO_API, EC.ID_INTEGRACAO_API,\n"
                                 "       NVL(KOVRA_VEN.PKG_PEDIDO.BUSCA_VALOR_PRE_AUTORIZACAO(P.SEQUENCIAL_PEDIDO), 0) VALOR_TOTAL,\n"
                                 "       NVL((SELECT H.VALOR FROM KOVRA_VEN.HISTORICO_TRANSACAO_CARTAO H\n"
                                 "             WHERE H.ID_HISTORICO_TRANSACAO_CARTAO =\n"
                                 "                   (SELECT MAX(H2.ID_HISTORICO_TRANSACAO_CARTAO) FROM KOVRA_VEN.HISTORICO_TRANSACAO_CARTAO H2\n"
                                 "                     WHERE H2.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO)), 0) VALOR_ENVIADO,\n"
                                 "       (SELECT SUM(T.VALOR) FROM KOVRA_FIN.TITULO_RECEBER T, KOVRA_FIN.RELACIONAMENTO_TITULO_RECEBER R\n"
                                 "         WHERE R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER\n"
                                 "           AND R.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO) VALOR_TITULOS\n"
                                 "  FROM KOVRA_VEN.PEDIDO P\n"
                                 "  LEFT JOIN KOVRA_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = P.ID_ESPECIE_COBRANCA\n"
                                 " WHERE P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"));
    Query &q = pedido.numero(QStringLiteral("SEQUENCIAL_PEDIDO"), sequencial).abre();
    if (q.isEmpty())
        return false;
    p.sequencial = q.fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asFloat();
    // Goes through an integer so that the text has neither decimals nor an exponent.
    p.numeroPedido = QString::number(qint64(q.fieldByName(QStringLiteral("NUMERO_PEDIDO")).asFloat()));
    p.idLink = q.fieldByName(QStringLiteral("ID_LINK")).asString();
    p.orderNumberLink = q.fieldByName(QStringLiteral("ORDER_NUMBER_LINK")).asString();
    p.cartaoSituacao = q.fieldByName(QStringLiteral("CARTAO_SITUACAO")).asString();
    p.tipoIntegracaoApi = q.fieldByName(QStringLiteral("TIPO_INTEGRACAO_API")).asInteger();
    p.idIntegracaoApi = QString::number(qint64(q.fieldByName(QStringLiteral("ID_INTEGRACAO_API")).asFloat()));
    p.valorTotal = emCentavos(q.fieldByName(QStringLiteral("VALOR_TOTAL")).asFloat());
    p.valorEnviado = emCentavos(q.fieldByName(QStringLiteral("VALOR_ENVIADO")).asFloat());
    const Field &titulos = q.fieldByName(QStringLiteral("VALOR_TITULOS"));
    // Without titles the invoice total equals the amount sent, so the limit check in executa
    // passes and no amount is put into the path.
    p.valorTotalNota = titulos.isNull() ? p.valorEnviado : emCentavos(titulos.asFloat());

    Comando leituraItens(conn, QStringLiteral(
                                     "SELECT I.QUANTIDADE, I.QUANTIDADE_PESO, I.QUANTIDADE_EXPEDIDO, I.EXPEDIDO, I.TIPO_UNIDADE_MEDIDA,\n"
                                     "       I.PESO_MEDIO_ESTOQUE, I.VALOR_UNITARIO, I.EMBALAGEM,\n"
                                     "       PR.DESCRICAO, PR.PESO_LIQUIDO, PR.CODIGO_UNIDADE_MEDIDA\n"
                                     "  FROM KOVRA_VEN.ITEM_PEDIDO I, KOVRA_VEN.PRODUTO PR\n"
                                     " WHERE PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO\n"
                                     "   AND I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO\n"
                                     " ORDER BY I.SEQUENCIAL_ITEM_PEDIDO"));
    Query &itens = leituraItens.numero(QStringLiteral("SEQUENCIAL_PEDIDO"), sequencial).abre();
    double pesoTotal = 0;
    QString descricao;
    for (itens.first(); !itens.eof(); itens.next()) {
        Item i;
        i.quantidade = itens.fieldByName(QStringLiteral("QUANTIDADE")).asFloat();
        i.quantidadePeso = itens.fieldByName(QStringLiteral("QUANTIDADE_PESO")).asFloat();
        i.quantidadeExpedido = itens.fieldByName(QStringLiteral("QUANTIDADE_EXPEDIDO")).asFloat();
        i.expedido = itens.fieldByName(QStringLiteral("EXPEDIDO")).asInteger() == 1;
        i.porUnidade = itens.fieldByName(QStringLiteral("TIPO_UNIDADE_MEDIDA")).asString() == QLatin1String("U");
        i.produtoEmKg = itens.fieldByName(QStringLiteral("CODIGO_UNIDADE_MEDIDA")).asString().trimmed() == QLatin1String("KG");
        i.embalagemL = itens.fieldByName(QStringLiteral("EMBALAGEM")).asString() == QLatin1String("L");
        i.pesoMedioEstoque = itens.fieldByName(QStringLiteral("PESO_MEDIO_ESTOQUE")).value();
        i.pesoLiquido = itens.fieldByName(QStringLiteral("PESO_LIQUIDO")).value();
        i.valorUnitario = itens.fieldByName(QStringLiteral("VALOR_UNITARIO")).asFloat();
        i.descricao = itens.fieldByName(QStringLiteral("DESCRICAO")).asString();
        // The total uses peso() and the text pesoDescricao(); the two can differ for an expedited
        // item whose packing is not "L".
        pesoTotal += i.peso();
        // Each item becomes one entry closed by "|". The name is cut or padded to 20 characters,
        // so that the entries line up: a name of 6 letters gets 14 blanks.
        descricao += i.descricao.left(20).leftJustified(20, QLatin1Char(' ')) + QStringLiteral(" - ")
            + formatFloat(QStringLiteral("0.000"), i.pesoDescricao()) + QStringLiteral("(KG) - ")
            + formatFloat(QStringLiteral("\"R$ \"#,##0.00"), i.valor()) + QLatin1Char('|');
    }
    // Rounded to grams once, after adding up, so that fractions of single items are not lost.
    p.peso = qRound64(pesoTotal * 1000.0);
    // Limits the text to 512 characters, which may cut the last entry short.
    p.descricaoProdutos = descricao.left(512);
    return true;
}
