#pragma once

#include "platform/http/HttpClient.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class Database;

enum TAutenticacao { BASIC, OAUTH2 };

// The gateway of the configured REST services: a database connection of its
// own (the main connection's server and login, the role KOVRA_USER enabled,
// the session formats set), which API and resource to call from
// KOVRA_MAT.INTEGRACAO_API and INTEGRACAO_RECURSO, one JSON request with basic
// or bearer authentication, and the request log KOVRA_MAT.INTEGRACAO_LOG.
//
// One instance serves one operation: create it, use its connection for all of
// the operation's database work, and free it; the connection closes with it.
// Passwords and tokens never reach the request log, a message or a log line:
// every text that leaves the gateway is masked for them.
class TQuelvaraCheckoutConn : public QObject
{
    Q_OBJECT
public:
    explicit TQuelvaraCheckoutConn(QObject *owner = nullptr);
    ~TQuelvaraCheckoutConn() override;
    Q_DISABLE_COPY(TQuelvaraCheckoutConn)

    // The gateway's connection, connected on first use. Throws Error "Não foi
    // possível conectar ao banco de dados." when the main data module's
    // connection "Data_Base" does not exist, DatabaseError when the server
    // refuses.
    Database &FDConnection();

    // One request to the API AIdAPI: method by the letter AOperacao (I POST,
    // U PUT, G GET, D DELETE, anything else PATCH), path AServico [+ "/" +
    // AParametro] after the API's URL, body AJson (a JSON text, sent as
    // application/json), authentication by AAutenticacao. Logged under the
    // resource ARecurso with the key Aid_integracao and the operation word of
    // AMetodoLog. Returns "OK" when the exchange completed with a status up
    // to 299, otherwise an error JSON text; never throws. AStatusCode receives
    // the HTTP status, AJsonRetorno the answer body. With AVerificaVigencia,
    // an empty 404 for an authorisation no longer valid (ADataVigente false)
    // is the expired-link answer.
    QString RequestJson(const QString &AIdAPI, const QString &AOperacao, const QString &AServico, const QString &ARecurso,
                        const QString &Aid_integracao, const QString &AJson, const QString &AParametro, int &AStatusCode,
                        QString &AJsonRetorno, const QString &AMetodoLog, TAutenticacao AAutenticacao,
                        bool AVerificaVigencia, bool ADataVigente);

    // True when the API has the resource (name compared in upper case) and a URL.
    bool RecursoHabilitado(const QString &AIdAPI, const QString &ANomeRecurso);
    // The resource's service path; ANomeRecurso itself when there is none.
    QString RetornaNomeServico(const QString &AIdAPI, const QString &ANomeRecurso);
    // "delete" for D, "insert" for I, "update" for anything else.
    static QString RetornaOperacao(const QString &AOperacao);
    // {"documento": ..., "operacao": ..., "id_integracao": <number>}
    static QString RetornaHeadJson(const QString &ADocumento, const QString &AOperacao, const QString &Aid_integracao);

    // The longest wait for the API's whole answer (30 s unless set).
    void setTimeout(int milliseconds) { m_timeout = milliseconds; }

private:
    static int RetornaMetodo(const QString &AOperacao);
    static QString RetornaJsonErro(const QString &AMensagem);
    static QString RetornaJsonLinkExpirado();
    void GravaLogIntegracao(const QString &AIdAPI, const QString &ANomeRecurso, const QString &ARetorno,
                            const QString &AJsonEnvio, const QString &AChave, int AStatusCode, const QString &AOperacao);
    double ProximoSequencial(const QString &ASequencia);
    void FDConnectionBeforeConnect();
    static void FDConnectionAfterConnect(Database &connection);
    QString masked(const QString &text) const;

    std::unique_ptr<Database> m_connection;
    http::Client m_client;
    QStringList m_secrets;
    int m_timeout = 30000;
};
