/*
 * Sends requests to web APIs whose base URL and credentials are rows of KOVRA_MAT.INTEGRACAO_API,
 * and logs how each one ended in KOVRA_MAT.INTEGRACAO_LOG. RequestJson is the main path: it reads
 * the API's row, builds and sends the request, turns the result into "OK" or an error JSON text,
 * and hands both outcomes to GravaLogIntegracao. The database work goes through FDConnection,
 * which opens this object's own connection on first use, with parameters copied from the main one.
 * The credentials of the latest request stay in m_secrets, so that masked can strip them from
 * error texts and log rows.
 */
#include "QuelvaraCheckout.API.Conn.h"

#include "CheckoutAnswers.h"

#include "platform/core/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/http/Json.h"
#include "platform/settings/LibrarySettings.h"

#include <QAtomicInt>
#include <QDateTime>
#include <QRegularExpression>
#include <QSqlDatabase>

namespace {

const QString kSemUrl = QStringLiteral("URL API não informado.");

// Reads a numeric key passed as text. Blank or malformed text gives 0 instead of an error, so the
// query that binds it runs with key 0.
double numero(const QString &texto)
{
    bool ok = false;
    const double n = texto.trimmed().toDouble(&ok);
    return ok ? n : 0;
}

// How one range of statuses is written to the log: situacao and resolve go to the INTEGRACAO_LOG
// row, ultimaMensagem to the resource's row. resolve is 0 only for the success range and 1 for the
// others.
struct Faixa
{
    QString situacao;
    QString ultimaMensagem;
    int resolve;
};

// Ranges are tested in order and include both ends: 204 gives the concluded texts with 0, 404 the
// client texts with 1, 503 the server texts with 1. A status outside them, such as 0, falls
// through to the last return.
Faixa faixaDoStatus(int status)
{
    if (status >= 200 && status <= 299)
        return {QStringLiteral("Integração Concluida"), QStringLiteral("Integração OK"), 0};
    if (status >= 300 && status <= 414)
        return {QStringLiteral("Integração Pendente (Cliente)"), QStringLiteral("Integração com pendências"), 1};
    if (status >= 500 && status <= 511)
        return {QStringLiteral("Integração Pendente (Servidor)"), QStringLiteral("Integração com pendências"), 1};
    if (status == 10061)
        return {QStringLiteral("Conexão Recusada (Servidor não está online)"), QStringLiteral("Não Houve Integração"), 1};
    return {QStringLiteral("ERRO DESCONHECIDO"), QStringLiteral("Integração com pendências"), 1};
}

// The log status of a refused connection: the band "Conexão Recusada".
constexpr int kConexaoRecusada = 10061;

} // namespace

TQuelvaraCheckoutConn::TQuelvaraCheckoutConn(QObject *owner) : QObject(owner)
{
    setObjectName(QStringLiteral("QuelvaraCheckoutConn"));
}

TQuelvaraCheckoutConn::~TQuelvaraCheckoutConn()
{
    // The connection exists only if some method asked for it, so an object that never touched the
    // database has nothing to close.
    if (m_connection)
        m_connection->close();
}

// Creates the connection once and reopens it whenever it is found closed. Methods here call this
// rather than use m_connection directly, since the pointer is null until the first call. It throws
// when the main connection is not registered.
Database &TQuelvaraCheckoutConn::FDConnection()
{
    if (!m_connection) {
        // The counter is shared by all instances and atomic, so objects created at the same time
        // on different threads still get distinct connection names, ending in 0, 1, 2 and so on.
        static QAtomicInt counter;
        m_connection = std::make_unique<Database>(
            QStringLiteral("QuelvaraCheckoutConn_%1").arg(counter.fetchAndAddRelaxed(1)));
        // The hook is set before open() so that the very first session already gets its role and
        // NLS settings.
        m_connection->setAfterConnect(&TQuelvaraCheckoutConn::FDConnectionAfterConnect);
    }
    if (!m_connection->isConnected()) {
        FDConnectionBeforeConnect();
        m_connection->open();
    }
    return *m_connection;
}

// Copies server, user and password from the connection registered as "Data_Base". It runs before
// every open, so a reopened connection picks up the main one's current parameters. m_connection
// must already exist.
void TQuelvaraCheckoutConn::FDConnectionBeforeConnect()
{
    Database *main = Database::find(QStringLiteral("Data_Base"));
    if (!main)
        throw Error(QStringLiteral("Não foi possível conectar ao banco de dados."));
    QStringList params;
    for (const QString &name : {QStringLiteral("SERVER NAME"), QStringLiteral("USER NAME"), QStringLiteral("PASSWORD")})
        params << name + QLatin1Char('=') + main->param(name);
    m_connection->setParams(params);
    // A live main connection tells which driver it really uses; otherwise the configured name is
    // taken.
    m_connection->setDriverName(main->isConnected() ? main->connection().driverName() : main->driverName());
}

// In Oracle an enabled role and NLS settings belong to the session, so both statements must run
// again for every new one.
void TQuelvaraCheckoutConn::FDConnectionAfterConnect(Database &connection)
{
    connection.execSql(QStringLiteral("SET ROLE KOVRA_USER IDENTIFIED BY ") + LibrarySettings::rolePassword());
    connection.execSql(QStringLiteral(" BEGIN KOVRA.SET_NLS_PARAMETERS; END;"));
}

QString TQuelvaraCheckoutConn::masked(const QString &text) const
{
    return maskSecrets(text, m_secrets);
}

// Maps the first letter of the operation to an index into the metodos and palavras arrays of
// RequestJson, whose order must match: "U" gives 1, hence PUT and ALTERAÇÃO. The comparison is
// case-sensitive, and any other text, the empty one included, gives 4, PATCH.
int TQuelvaraCheckoutConn::RetornaMetodo(const QString &AOperacao)
{
    const QString letra = AOperacao.left(1);
    if (letra == QLatin1String("I"))
        return 0;
    if (letra == QLatin1String("U"))
        return 1;
    if (letra == QLatin1String("G"))
        return 2;
    if (letra == QLatin1String("D"))
        return 3;
    return 4;
}

// Only "D" and "I" have words of their own; any other first letter, and empty text, counts as an
// update.
QString TQuelvaraCheckoutConn::RetornaOperacao(const QString &AOperacao)
{
    const QString letra = AOperacao.left(1);
    if (letra == QLatin1String("D"))
        return QStringLiteral("delete");
    if (letra == QLatin1String("I"))
        return QStringLiteral("insert");
    return QStringLiteral("update");
}

QString TQuelvaraCheckoutConn::RetornaHeadJson(const QString &ADocumento, const QString &AOperacao,
                                               const QString &Aid_integracao)
{
    bool ok = false;
    const qlonglong id = Aid_integracao.trimmed().toLongLong(&ok);
    // The id goes out as an unquoted JSON number, so it is parsed and printed again: " 042"
    // becomes 42, and text that is not a whole number becomes 0. Passing all six values to one
    // arg() call keeps a "%1" inside a value from being taken for a placeholder.
    return QStringLiteral("{%1:%2,%3:%4,%5:%6}")
        .arg(json::quoted(QStringLiteral("documento")), json::quoted(ADocumento), json::quoted(QStringLiteral("operacao")),
             json::quoted(AOperacao), json::quoted(QStringLiteral("id_integracao")),
             ok ? QString::number(id) : QStringLiteral("0"));
}

QString TQuelvaraCheckoutConn::RetornaJsonErro(const QString &AMensagem)
{
    return checkout::jsonErro(AMensagem);
}

// The time passed on is this machine's local time, not the database's.
QString TQuelvaraCheckoutConn::RetornaJsonLinkExpirado()
{
    return checkout::jsonLinkExpirado(QDateTime::currentDateTime());
}

// Draws the next value of an Oracle sequence. The value is used up even if the caller's
// transaction rolls back, so gaps in the numbering are normal. Whatever goes wrong, from a bad
// name to a lost connection, reaches the caller as the same message.
double TQuelvaraCheckoutConn::ProximoSequencial(const QString &ASequencia)
{
    const QString nome = ASequencia.trimmed();
    // A sequence name cannot be a bind parameter and is joined into the SQL text, so only a plain
    // identifier with at most one schema prefix passes: "kovra_mat.sq_integracao_log" does,
    // "a.b.c" does not.
    static const QRegularExpression identificador(QStringLiteral("^[A-Za-z][A-Za-z0-9_$#]*(\\.[A-Za-z][A-Za-z0-9_$#]*)?$"));
    try {
        if (!identificador.match(nome).hasMatch())
            throw Error(nome);
        Query q;
        q.setDatabase(&FDConnection());
        q.sql().add(QStringLiteral("SELECT ") + nome + QStringLiteral(".NEXTVAL SEQUENCIAL FROM DUAL"));
        q.open();
        return q.fieldByName(QStringLiteral("SEQUENCIAL")).asFloat();
    } catch (const std::exception &) {
        throw Error(QStringLiteral("Sequence %1 não existe!").arg(nome));
    }
}

// A resource counts as enabled when it is registered for the API, upper or lower case alike, and
// that API has a URL. No separate flag is read.
bool TQuelvaraCheckoutConn::RecursoHabilitado(const QString &AIdAPI, const QString &ANomeRecurso)
{
    Query q;
    q.setDatabase(&FDConnection());
    q.sql().setText(QStringLiteral(
        "SELECT R.ID_INTEGRACAO_RECURSO\n"
        "  FROM KOVRA_MAT.INTEGRACAO_RECURSO R, KOVRA_MAT.INTEGRACAO_API A\n"
        " WHERE A.ID_INTEGRACAO_API = R.ID_INTEGRACAO_API\n"
        "   AND UPPER(R.NOME_RECURSO) = UPPER(:NOME_RECURSO)\n"
        "   AND R.ID_INTEGRACAO_API = :ID_INTEGRACAO_API\n"
        "   AND A.URL IS NOT NULL"));
    q.paramByName(QStringLiteral("NOME_RECURSO")).setAsString(ANomeRecurso);
    q.paramByName(QStringLiteral("ID_INTEGRACAO_API")).setAsFloat(numero(AIdAPI));
    q.open();
    return !q.isEmpty();
}

// Finds the service configured for a resource under the same conditions as RecursoHabilitado. With
// several matching rows the lowest ID_INTEGRACAO_RECURSO wins; with none, the resource name itself
// serves as the service.
QString TQuelvaraCheckoutConn::RetornaNomeServico(const QString &AIdAPI, const QString &ANomeRecurso)
{
    Query q;
    q.setDatabase(&FDConnection());
    q.sql().setText(QStringLiteral(
        "SELECT R.STORED_PROCEDURE\n"
        "  FROM KOVRA_MAT.INTEGRACAO_RECURSO R, KOVRA_MAT.INTEGRACAO_API A\n"
        " WHERE A.ID_INTEGRACAO_API = R.ID_INTEGRACAO_API\n"
        "   AND UPPER(R.NOME_RECURSO) = UPPER(:NOME_RECURSO)\n"
        "   AND R.ID_INTEGRACAO_API = :ID_INTEGRACAO_API\n"
        "   AND A.URL IS NOT NULL\n"
        " ORDER BY R.ID_INTEGRACAO_RECURSO"));
    q.paramByName(QStringLiteral("NOME_RECURSO")).setAsString(ANomeRecurso);
    q.paramByName(QStringLiteral("ID_INTEGRACAO_API")).setAsInteger(int(numero(AIdAPI)));
    q.open();
    if (q.isEmpty())
        return ANomeRecurso;
    return q.fieldByName(QStringLiteral("STORED_PROCEDURE")).asString();
}

// Failures derived from std::exception do not leave this method: they come back as error JSON in
// the result. AOperacao picks the HTTP method, while AMetodoLog separately picks the word written
// to the log. AStatusCode is both input and output, and keeps the caller's value when no answer
// arrives.
QString TQuelvaraCheckoutConn::RequestJson(const QString &AIdAPI, const QString &AOperacao, const QString &AServico,
                                           const QString &ARecurso, const QString &Aid_integracao, const QString &AJson,
                                           const QString &AParametro, int &AStatusCode, QString &AJsonRetorno,
                                           const QString &AMetodoLog, TAutenticacao AAutenticacao, bool AVerificaVigencia,
                                           bool ADataVigente)
{
    static const char *const metodos[] = {"POST", "PUT", "GET", "DELETE", "PATCH"};
    static const QString palavras[] = {QStringLiteral("INCLUSÃO"), QStringLiteral("ALTERAÇÃO"), QStringLiteral("CONSULTA"),
                                       QStringLiteral("EXCLUSÃO"), QStringLiteral("PATCH")};
    const QString operacaoLog = palavras[RetornaMetodo(AMetodoLog)];
    AJsonRetorno.clear();
    QString resultado = QStringLiteral("OK");
    // Until an answer or a known failure replaces it, the log uses the status the caller passed
    // in.
    int statusLog = AStatusCode;
    try {
        Query dados;
        dados.setDatabase(&FDConnection());
        dados.sql().setText(QStringLiteral(
            "SELECT URL, USUARIO, SENHA, TOKEN FROM KOVRA_MAT.INTEGRACAO_API WHERE ID_INTEGRACAO_API = :ID_INTEGRACAO_API"));
        dados.paramByName(QStringLiteral("ID_INTEGRACAO_API")).setAsFloat(numero(AIdAPI));
        dados.open();
        // A missing API row and a null URL are treated alike: nothing is sent, and status 500 goes
        // to both the caller and the log.
        if (dados.isEmpty() || dados.fieldByName(QStringLiteral("URL")).isNull()) {
            AStatusCode = 500;
            statusLog = 500;
            AJsonRetorno = RetornaJsonErro(kSemUrl);
            throw Error(kSemUrl);
        }
        QString url = dados.fieldByName(QStringLiteral("URL")).asString();
        if (url.endsWith(QLatin1Char('/')))
            url.chop(1);
        const QString usuario = dados.fieldByName(QStringLiteral("USUARIO")).asString().trimmed();
        const QString senha = dados.fieldByName(QStringLiteral("SENHA")).asString().trimmed();
        const QString token = dados.fieldByName(QStringLiteral("TOKEN")).asString().trimmed();
        // Set before sending, so that an answer echoing a credential is already covered when its
        // text is masked. The Base64 entry is the form in which Basic authentication carries user
        // and password.
        m_secrets = {token, senha, QString::fromLatin1((usuario + QLatin1Char(':') + senha).toUtf8().toBase64())};

        http::Request request;
        request.method = metodos[RetornaMetodo(AOperacao)];
        QString recurso = AServico;
        if (!AParametro.isEmpty())
            recurso += QLatin1Char('/') + AParametro;
        // Together with the chop above, this leaves exactly one slash at the join: a base ending
        // in "/" with service "/links" and parameter "7" ends in "/links/7". It also covers an
        // empty service, where the text starts as "/7".
        while (recurso.startsWith(QLatin1Char('/')))
            recurso.remove(0, 1);
        request.url = QUrl(url + QLatin1Char('/') + recurso, QUrl::TolerantMode);
        request.body = AJson.toUtf8();
        request.contentType = "application/json";
        request.timeouts.answer = m_timeout;
        request.credentials = AAutenticacao == OAUTH2 ? http::Credentials::bearer(token)
                                                      : http::Credentials::basic(usuario, senha);

        const http::Response answer = m_client.send(request);
        if (!answer.answered()) {
            // A refused connection has no HTTP status, so the log gets 10061 instead. AStatusCode
            // is left untouched.
            if (answer.failure == http::Failure::ConnectionRefused)
                statusLog = kConexaoRecusada;
            throw Error(QStringLiteral("Erro ao executar "));
        }
        // Body and status are handed over before the status is judged, so the caller has them even
        // when the result is an error.
        AJsonRetorno = QString::fromUtf8(answer.body);
        AStatusCode = answer.status;
        statusLog = answer.status;
        if (answer.status > 299) {
            // A 404 with an empty body, for a caller that asked for the validity check and
            // reported the period as over, is read as an expired link: a JSON text is made up for
            // the caller and the result stays "OK". The log still receives 404 and so records a
            // pending integration. Any other status above 299, redirects included, is an error.
            if (AVerificaVigencia && AJsonRetorno.isEmpty() && answer.status == 404 && !ADataVigente)
                AJsonRetorno = RetornaJsonLinkExpirado();
            else
                throw Error(QStringLiteral("Erro ao executar ") + AJsonRetorno);
        }
        // GravaLogIntegracao swallows its own exceptions, so a failed log write here cannot fall
        // into the catch below and turn a good answer into an error.
        GravaLogIntegracao(AIdAPI, ARecurso, AJsonRetorno, AJson, Aid_integracao, statusLog, operacaoLog);
    } catch (const std::exception &e) {
        // Error carries its message as a QString; other exceptions only offer what(), which is
        // decoded in the local 8-bit encoding.
        const Error *error = dynamic_cast<const Error *>(&e);
        resultado = RetornaJsonErro(masked(error ? error->message() : QString::fromLocal8Bit(e.what())));
        GravaLogIntegracao(AIdAPI, ARecurso, resultado, AJson, Aid_integracao, statusLog, operacaoLog);
    }
    return resultado;
}

// Records one request and updates its resource's row. A blank resource name, or one not registered
// for the API, leaves no log entry and raises nothing.
void TQuelvaraCheckoutConn::GravaLogIntegracao(const QString &AIdAPI, const QString &ANomeRecurso, const QString &ARetorno,
                                               const QString &AJsonEnvio, const QString &AChave, int AStatusCode,
                                               const QString &AOperacao)
{
    if (ANomeRecurso.trimmed().isEmpty())
        return;
    try {
        Database &db = FDConnection();
        Query recurso;
        recurso.setDatabase(&db);
        recurso.sql().setText(QStringLiteral(
            "SELECT ID_INTEGRACAO_RECURSO FROM KOVRA_MAT.INTEGRACAO_RECURSO\n"
            " WHERE UPPER(NOME_RECURSO) = UPPER(:NOME_RECURSO) AND ID_INTEGRACAO_API = :ID_INTEGRACAO_API\n"
            " ORDER BY ID_INTEGRACAO_RECURSO"));
        recurso.paramByName(QStringLiteral("NOME_RECURSO")).setAsString(ANomeRecurso);
        recurso.paramByName(QStringLiteral("ID_INTEGRACAO_API")).setAsFloat(numero(AIdAPI));
        recurso.open();
        if (recurso.isEmpty())
            return;
        const double idRecurso = recurso.fieldByName(QStringLiteral("ID_INTEGRACAO_RECURSO")).asFloat();
        const Faixa faixa = faixaDoStatus(AStatusCode);
        // The three statements form one unit, so the resource's pointer does not move without its
        // log row. The insert must come first, because the next update finds the row by idLog.
        db.atomically([&] {
            const double idLog = ProximoSequencial(QStringLiteral("kovra_mat.sq_integracao_log"));
            Query insere;
            insere.setDatabase(&db);
            insere.sql().setText(QStringLiteral(
                "INSERT INTO KOVRA_MAT.INTEGRACAO_LOG\n"
                "  (ID_INTEGRACAO_LOG, ID_INTEGRACAO_RECURSO, TIMESTAMP_LOG, IDENTIFICADOR, CHAVE, SITUACAO, RESOLVE_INTEGRACAO)\n"
                "VALUES (:ID_INTEGRACAO_LOG, :ID_INTEGRACAO_RECURSO, SYSDATE, :IDENTIFICADOR, :CHAVE, :SITUACAO, :RESOLVE_INTEGRACAO)"));
            insere.paramByName(QStringLiteral("ID_INTEGRACAO_LOG")).setAsFloat(idLog);
            insere.paramByName(QStringLiteral("ID_INTEGRACAO_RECURSO")).setAsFloat(idRecurso);
            // IDENTIFICADOR holds the operation word, such as CONSULTA; the caller's integration
            // id goes to CHAVE.
            insere.paramByName(QStringLiteral("IDENTIFICADOR")).setAsString(AOperacao);
            insere.paramByName(QStringLiteral("CHAVE")).setAsString(AChave);
            insere.paramByName(QStringLiteral("SITUACAO")).setAsString(faixa.situacao);
            insere.paramByName(QStringLiteral("RESOLVE_INTEGRACAO")).setAsInteger(faixa.resolve);
            insere.execSql();

            Query textos;
            textos.setDatabase(&db);
            textos.sql().setText(QStringLiteral(
                "UPDATE KOVRA_MAT.INTEGRACAO_LOG\n"
                "   SET JSON_ENVIO = :JSON_ENVIO, JSON_RETORNO = :JSON_RETORNO, MENSAGEM_RETORNO = :MENSAGEM_RETORNO\n"
                " WHERE ID_INTEGRACAO_LOG = :ID_INTEGRACAO_LOG"));
            textos.paramByName(QStringLiteral("JSON_ENVIO")).setAsMemo(masked(AJsonEnvio));
            // On success ARetorno is the API's raw body, so it has to be masked here; error texts
            // arrive masked already.
            textos.paramByName(QStringLiteral("JSON_RETORNO")).setAsMemo(masked(ARetorno));
            textos.paramByName(QStringLiteral("MENSAGEM_RETORNO")).setAsMemo(masked(ARetorno));
            textos.paramByName(QStringLiteral("ID_INTEGRACAO_LOG")).setAsFloat(idLog);
            textos.execSql();

            Query ponteiro;
            ponteiro.setDatabase(&db);
            ponteiro.sql().setText(QStringLiteral(
                "UPDATE KOVRA_MAT.INTEGRACAO_RECURSO\n"
                "   SET PONTEIRO_INTEGRACAO = SYSDATE, ULTIMA_MENSAGEM = :ULTIMA_MENSAGEM\n"
                " WHERE ID_INTEGRACAO_RECURSO = :ID_INTEGRACAO_RECURSO"));
            // The resource's row keeps only the latest outcome, overwritten by each logged
            // request; the history stays in INTEGRACAO_LOG.
            ponteiro.paramByName(QStringLiteral("ULTIMA_MENSAGEM")).setAsString(faixa.ultimaMensagem);
            ponteiro.paramByName(QStringLiteral("ID_INTEGRACAO_RECURSO")).setAsFloat(idRecurso);
            ponteiro.execSql();
        });
    } catch (...) {
        // The log never fails a request.
    }
}
