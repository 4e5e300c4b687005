/*
 * Exercises the Cielo checkout service from end to end: real calls go out over HTTP to a loopback
 * server, and the results are read back from a fixture database. Each test prepares rows and
 * canned answers, makes one or more calls, then compares the returned text, the requests received,
 * the order, its card history and the integration log. Database and server are rebuilt for every
 * data row, and the server must be listening before its address is stored as the API URL. Tests
 * that need an existing link first put order 100 into that state and then apply their own change
 * on top.
 */
#include "ServicesFixture.h"
#include "tests/platform/http/LoopbackHttpServer.h"
#include "tests/platform/http/TestPki.h"

#include "services/Cielo.API.Checkout.h"
#include "services/QuelvaraCheckout.API.Conn.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QTest>

#include <memory>

namespace {

// The price is in cents, so 96690 is 966.90 in the history table. The same bytes are compared with
// the caller's answer and the logged answer, so even a change of spacing here shows up in
// createLink().
const QByteArray kLink = R"({"id":"lnk-1","shortUrl":"https://pague.test/AbC","price":96690,"expirationDate":"2030-01-31T23:59:00Z"})";
// The lifetime of 1200 is what tokenRenewal() measures in the stored validity, and the token text
// tells a renewed bearer from the one the fixture starts with.
const QByteArray kToken = R"({"access_token":"tok-NOVO-987","token_type":"bearer","expires_in":1200})";
// HTTP Basic form of client id and secret, joined by a colon and then base64 encoded. It is the
// expected header of a token request and also one of the texts that must not turn up in a log.
const QString kBasic = QString::fromLatin1(QByteArray("cielo-cliente-id:cielo-segredo-123").toBase64());

// At file scope because a Qt message handler is a plain function pointer and cannot carry state of
// its own.
QStringList captured;

// While installed this takes the place of the previous handler, so messages are collected and not
// printed. The severity is dropped because only the text is searched.
void capture(QtMsgType, const QMessageLogContext &, const QString &text)
{
    captured << text;
}

// Lets a data table name the call to make; run() turns each value into one service method.
enum class Op { Criar, Atualizar, Consultar, Excluir, PagamentoLink, PagamentoPedido, Capturar, Cancelar };

// Builds the payments answer of a link with one order in it. The two-argument arg() fills both
// places in one pass, so text inserted for %1 is not searched again for %2. A null orderNumber
// gives "orderNumber":"", which the Expired row relies on, and toUtf8() keeps accented statuses
// intact.
QByteArray payments(const QString &status, const QString &orderNumber = QStringLiteral("ord-77"))
{
    return QStringLiteral(R"({"$id":"1","productId":"lnk-1","orders":[{"$id":"2","orderNumber":"%1","createdDate":"2024-03-02T10:00:00",)"
                          R"("payment":{"$id":"3","price":96690,"numberOfPayments":"1","createdDate":"2024-03-02T10:05:00","status":"%2"}}]})")
        .arg(orderNumber, status)
        .toUtf8();
}

} // namespace

// Needed before Op can be a data column or be fetched with QFETCH. The macro specialises a Qt
// template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Op)

class TestCheckout : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls initTestCase() once, and init() and cleanup() around each test function and
    // again around each row of its _data table. Requests, routes and database rows therefore never
    // carry over from one row to the next.
    void initTestCase();
    void init();
    void cleanup();

    void createLink();
    void tokenRenewal_data();
    void tokenRenewal();
    void preconditions_data();
    void preconditions();
    void linkOperations_data();
    void linkOperations();
    void resourcesNotConfigured();
    void linkPayments_data();
    void linkPayments();
    void notFoundLinkIsExpiredWhenTheAuthorisationIs_data();
    void notFoundLinkIsExpiredWhenTheAuthorisationIs();
    void paymentByOrderNumber();
    void captureAndVoid_data();
    void captureAndVoid();
    void logBands_data();
    void logBands();
    void redirectToAnotherHostDropsAuthorization();
    void secretsStayOutOfEveryLog();
    void noDataModule();
    void ownConnectionEnablesTheRole();

private:
    QString run(Op op, const QString &id = QStringLiteral("100"), QString *answer = nullptr);
    void withLink(double valorEnviado = 966.90);
    QString value(const QString &sql) const { return m_fx->scalar(sql).toString(); }
    QString order() const
    {
        return value(QStringLiteral("SELECT situacao || '|' || coalesce(cartao_situacao, '') || '|' || coalesce(id_link, '') || '|' || "
                                    "coalesce(url_link, '') || '|' || coalesce(order_number_link, '') FROM kovra_ven.pedido "
                                    "WHERE sequencial_pedido = 100"));
    }
    // The latest history row: operation, status, amount, link.
    QString lastHistory() const
    {
        // The newest row is found by its id, which withLink() also takes from the sequence,
        // because several rows can share the same second. An empty amount or link leaves its place
        // blank: C|5|| has neither.
        return value(QStringLiteral("SELECT operacao || '|' || coalesce(status::text, '') || '|' || coalesce(valor::text, '') || '|' || "
                                    "coalesce(link_preautorizacao, '') FROM kovra_ven.historico_transacao_cartao "
                                    "WHERE sequencial_pedido = 100 ORDER BY id_historico_transacao_cartao DESC LIMIT 1"));
    }
    // Counts the whole table, not just order 100. It starts empty in each row, so a test that
    // calls withLink() begins at 1.
    int historyRows() const
    {
        return m_fx->scalar(QStringLiteral("SELECT count(*) FROM kovra_ven.historico_transacao_cartao")).toInt();
    }
    int logRows() const { return m_fx->scalar(QStringLiteral("SELECT count(*) FROM kovra_mat.integracao_log")).toInt(); }

    // Built once for the whole run; the TLS server in logBands() receives a raw pointer to it.
    std::unique_ptr<TestPki> m_pki;
    std::unique_ptr<ServicesFixture> m_fx;
    std::unique_ptr<LoopbackHttpServer> m_api;
    // Keyed by method, space and target with the query string included. The server's handler looks
    // a route up when the request arrives, so a test may change or remove an entry at any time
    // before its call.
    QMap<QString, CannedAnswer> m_routes;
};

// The error is checked before the authority is used. When initTestCase() fails, Qt Test skips all
// the test functions, so a broken certificate setup is reported once.
void TestCheckout::initTestCase()
{
    m_pki = std::make_unique<TestPki>();
    QVERIFY2(m_pki->error().isEmpty(), qPrintable(m_pki->error()));
    m_pki->trustAuthority();
}

void TestCheckout::init()
{
    m_fx = std::make_unique<ServicesFixture>();
    QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
    m_api = std::make_unique<LoopbackHttpServer>();
    QVERIFY(m_api->start());
    // Default status is 200; the routes that create something pass 201 and the delete passes 204
    // with an empty body.
    const auto json = [](const QByteArray &body, int status = 200) {
        CannedAnswer a = LoopbackHttpServer::ok(body, "application/json; charset=utf-8");
        a.status = status;
        return a;
    };
    m_routes.clear();
    m_routes.insert(QStringLiteral("POST /api/oauth2/token"), json(kToken, 201));
    m_routes.insert(QStringLiteral("POST /api/products"), json(kLink, 201));
    m_routes.insert(QStringLiteral("PUT /api/products/lnk-1"), json(kLink));
    m_routes.insert(QStringLiteral("GET /api/products/lnk-1"), json(kLink));
    m_routes.insert(QStringLiteral("DELETE /api/products/lnk-1"), json(QByteArray(), 204));
    m_routes.insert(QStringLiteral("GET /api/products/lnk-1/payments"), json(payments(QStringLiteral("Paid"))));
    // The three times matter less than finishedDate: paymentByOrderNumber() expects the validity
    // of the authorisation to be counted from 10:06, not from the creation at 10:05.
    m_routes.insert(QStringLiteral("GET /api/orders/ord-9"),
                    json(R"({"cart":{"items":[{"unitPrice":96690}]},"payment":{"createdDate":"2024-03-02T10:05:00",)"
                         R"("finishedDate":"2024-03-02T10:06:00","status":"Authorized","authorizationCode":"A1B2C3","brand":"Visa"}})"));
    m_routes.insert(QStringLiteral("PUT /api/orders/ord-9/capture"), json(R"({"status":2})"));
    // A partial capture or void is a separate route because the amount is part of the key. An
    // amount worked out wrongly finds no route and gets a 404.
    m_routes.insert(QStringLiteral("PUT /api/orders/ord-9/capture?amount=80000"), json(R"({"status":2})"));
    m_routes.insert(QStringLiteral("PUT /api/orders/ord-9/void"), json(R"({"status":5})"));
    m_routes.insert(QStringLiteral("PUT /api/orders/ord-9/void?amount=80000"), json(R"({"status":5})"));
    // Anything without a route is answered with 404 and no body. A wrong path therefore fails
    // visibly, and a test can simulate a link unknown to the provider by removing its route.
    m_api->handler = [this](const RecordedRequest &r) {
        const QString key = QString::fromLatin1(r.method + ' ' + r.target);
        if (m_routes.contains(key))
            return m_routes.value(key);
        CannedAnswer none;
        none.status = 404;
        return none;
    };
    // Runs after start() because the origin contains the server's port. The stored URL ends in a
    // slash while the tests expect targets such as /api/products, so the joined path must hold a
    // single slash.
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_mat.integracao_api SET url = '%1/api/'").arg(m_api->origin())), QString());
}

// Qt Test calls this even when the test function stopped at a failed check, so server and database
// are released in either case.
void TestCheckout::cleanup()
{
    m_api.reset();
    m_fx.reset();
}

// Makes one service call and returns its result text, which is OK or a message. A new
// TCieloCheckout is made each time, so a second call in the same test finds only what the first
// one left in the database. The id is text so that a key such as abc can be passed as well.
QString TestCheckout::run(Op op, const QString &id, QString *answer)
{
    TCieloCheckout checkout;
    // Bounds the wait, so a peer that does not answer cannot hold up the whole run.
    checkout.setTimeout(3000);
    QString body;
    QString result;
    // There is no default branch: an Op added without a case here would fall through and give an
    // empty result.
    switch (op) {
    case Op::Criar:
        result = checkout.CriarLinkPagamento(id, body);
        break;
    case Op::Atualizar:
        result = checkout.AtualizarLinkPagamento(id, body);
        break;
    case Op::Consultar:
        result = checkout.ConsultarLinkPagamento(id, body);
        break;
    case Op::Excluir:
        result = checkout.ExcluirLinkPagamento(id, body);
        break;
    case Op::PagamentoLink:
        result = checkout.ConsultarPagamentoIDLink(id, body);
        break;
    case Op::PagamentoPedido:
        result = checkout.ConsultarPagamentoCheckoutOrderNumber(id, body);
        break;
    case Op::Capturar:
        result = checkout.CapturarTransacao(id, body);
        break;
    case Op::Cancelar:
        result = checkout.CancelarTransacao(id, body);
        break;
    }
    // The body is handed over whatever the result was, so that a test can inspect it after a
    // failure too.
    if (answer)
        *answer = body;
    return result;
}

// Order 100 with its link created: 966.90 sent for pre-authorisation.
void TestCheckout::withLink(double valorEnviado)
{
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_ven.pedido SET id_link = 'lnk-1', url_link = 'https://pague.test/AbC', "
                                        "order_number_link = 'ord-9', cartao_situacao = 'P', situacao = 'E' WHERE sequencial_pedido = 100")),
             QString());
    // The authorisation runs for ten more days, so it counts as valid unless a test moves it. The
    // row has no link, so lastHistory() shows it as A|1|966.90| with a blank end, which sets it
    // apart from a row written by a link call. Format 'f' with two decimals turns 966.9 into
    // 966.90.
    QCOMPARE(m_fx->admin(QStringLiteral("INSERT INTO kovra_ven.historico_transacao_cartao (id_historico_transacao_cartao, "
                                        "sequencial_pedido, operacao, data, data_evento, vigencia_autorizacao, valor, status) VALUES "
                                        "(nextval('kovra_ven.sq_historico_transacao_cartao'), 100, 'A', localtimestamp(0), "
                                        "localtimestamp(0), localtimestamp(0) + interval '10 days', %1, 1)")
                             .arg(valorEnviado, 0, 'f', 2)),
             QString());
}

// Starts from the plain fixture order, without withLink(). The fixture's token is still valid, so
// exactly one request goes out, and it carries the old bearer.
void TestCheckout::createLink()
{
    QString answer;
    QCOMPARE(run(Op::Criar, QStringLiteral("100"), &answer), QStringLiteral("OK"));
    QCOMPARE(answer.toUtf8(), kLink);

    QCOMPARE(m_api->requests.size(), 1);
    const RecordedRequest &r = m_api->requests.first();
    QCOMPARE(r.method + ' ' + r.target, QByteArray("POST /api/products"));
    QCOMPARE(r.header("Authorization"), QByteArray("Bearer token-antigo-xyz"));
    QCOMPARE(r.header("Content-Type"), QByteArray("application/json"));
    // Compared byte for byte, order of fields included. The items add up to 399.00 + 480.00 =
    // 879.00; with the 10 percent pre-authorisation margin checked below that is 966.90, sent as
    // 96690. The weights 10,000 and 20,000 use a decimal comma, so together they are 30 kg, sent
    // as 30000. The delimiter x is needed because the text itself contains a closing bracket
    // followed by a quote, which would end a plain raw string.
    const QByteArray body = R"x({"Type":"Asset","name":"Pedido (5001)","description":)x"
                            R"x("PICANHA BOVINA RESFR - 10,000(KG) - R$ 399,00|LINGUICA TOSCANA     - 20,000(KG) - R$ 480,00|",)x"
                            R"("showDescription":"true","price":"96690","weight":"30000","shipping":{"type":"Free"},)"
                            R"("SoftDescriptor":"Pedido5001"})";
    QCOMPARE(r.body, body);

    // The order number is still blank after creation; linkPayments() shows it arriving with the
    // payments answer.
    QCOMPARE(order(), QStringLiteral("E|P|lnk-1|https://pague.test/AbC|"));
    QCOMPARE(lastHistory(), QStringLiteral("A|1|966.90|https://pague.test/AbC"));
    // The column holds local time without a zone. The first AT TIME ZONE reads it in the session's
    // zone, the second converts it to UTC. With a session at UTC-3 the stored 20:59 becomes 23:59,
    // so the check holds in whatever zone the database runs.
    QCOMPARE(value(QStringLiteral("SELECT to_char(vigencia_autorizacao AT TIME ZONE current_setting('TimeZone') AT TIME ZONE 'UTC', "
                                  "'YYYY-MM-DD HH24:MI') FROM kovra_ven.historico_transacao_cartao")),
             QStringLiteral("2030-01-31 23:59"));
    QCOMPARE(value(QStringLiteral("SELECT url_link FROM kovra_ven.notificacao_link_pgto WHERE sequencial_pedido = 100")),
             QStringLiteral("https://pague.test/AbC"));
    QCOMPARE(value(QStringLiteral("SELECT perc_pre_autorizacao FROM kovra_ven.pedido WHERE sequencial_pedido = 100")).toDouble(), 10.0);

    // There is no WHERE because the single call must have left a single log row. A 0 in
    // resolve_integracao goes with a finished integration; logBands() expects 1 for the failures.
    QCOMPARE(value(QStringLiteral("SELECT id_integracao_recurso || '|' || identificador || '|' || chave || '|' || situacao || '|' || "
                                  "resolve_integracao FROM kovra_mat.integracao_log")),
             QStringLiteral("2|INCLUSÃO|100|Integração Concluida|0"));
    // The log must hold the body exactly as the server received it, and below the answer exactly
    // as it was sent.
    QCOMPARE(value(QStringLiteral("SELECT json_envio FROM kovra_mat.integracao_log")).toUtf8(), body);
    QCOMPARE(value(QStringLiteral("SELECT json_retorno FROM kovra_mat.integracao_log")).toUtf8(), kLink);
    QCOMPARE(value(QStringLiteral("SELECT ultima_mensagem || '|' || CASE WHEN ponteiro_integracao IS NULL THEN 'null' ELSE 'true' END FROM kovra_mat.integracao_recurso "
                                  "WHERE id_integracao_recurso = 2")),
             QStringLiteral("Integração OK|true"));
}

// The validity is an SQL expression pasted unquoted into an UPDATE, which is why NULL can be a
// row. An empty bearer means that no product request is expected at all. The last row shows that
// an expired token is still used when there is no token resource to renew it with.
void TestCheckout::tokenRenewal_data()
{
    QTest::addColumn<QString>("validity");
    QTest::addColumn<int>("tokenStatus");
    QTest::addColumn<bool>("tokenResource");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QByteArray>("bearer");
    QTest::newRow("expired: renewed first") << "localtimestamp(0) - interval '1 minute'" << 200 << true << "OK"
                                            << QByteArray("Bearer tok-NOVO-987");
    QTest::newRow("no validity: renewed first") << "NULL" << 200 << true << "OK" << QByteArray("Bearer tok-NOVO-987");
    QTest::newRow("expired, renewal refused") << "localtimestamp(0) - interval '1 minute'" << 401 << true
                                              << "Falha ao gerar novo token." << QByteArray();
    QTest::newRow("still valid: no renewal") << "localtimestamp(0) + interval '1 minute'" << 200 << true << "OK"
                                             << QByteArray("Bearer token-antigo-xyz");
    QTest::newRow("expired, token resource not configured") << "localtimestamp(0) - interval '1 minute'" << 200 << false << "OK"
                                                            << QByteArray("Bearer token-antigo-xyz");
}

void TestCheckout::tokenRenewal()
{
    QFETCH(QString, validity);
    QFETCH(int, tokenStatus);
    QFETCH(bool, tokenResource);
    QFETCH(QString, result);
    QFETCH(QByteArray, bearer);
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_mat.integracao_api SET validade_token = %1").arg(validity)), QString());
    if (!tokenResource)
        QCOMPARE(m_fx->admin(QStringLiteral("DELETE FROM kovra_mat.integracao_recurso WHERE nome_recurso = 'Token'")), QString());
    // Only the status changes and the body still holds a new token. The refused row therefore
    // shows that the status decides, and that a token in a 401 answer is not stored.
    m_routes[QStringLiteral("POST /api/oauth2/token")].status = tokenStatus;

    QCOMPARE(run(Op::Criar), result);
    // True when a token request must be seen. Both renewed rows match by their bearer and the
    // refused row by its status 401; the valid row and the row without a token resource have the
    // old bearer and 200, so they give false.
    const bool renews = bearer == "Bearer tok-NOVO-987" || tokenStatus != 200;
    // value(0) yields an empty request if none arrived, so the comparisons below fail with a
    // readable message where first() would stop the program.
    const RecordedRequest first = m_api->requests.value(0);
    if (renews) {
        QCOMPARE(first.method + ' ' + first.target, QByteArray("POST /api/oauth2/token"));
        QCOMPARE(first.header("Authorization"), "Basic " + kBasic.toLatin1());
        QCOMPARE(first.body, QByteArray("{}"));
    }
    // A renewed call needs two requests, token and then product. A call with the old token needs
    // one, and a refused renewal also stops at one because the product request is never sent.
    QCOMPARE(m_api->requests.size(), result == QLatin1String("OK") ? (renews ? 2 : 1) : 1);
    if (!bearer.isEmpty())
        QCOMPARE(m_api->requests.last().header("Authorization"), bearer);
    const QString stored = value(QStringLiteral("SELECT token FROM kovra_mat.integracao_api"));
    if (bearer == "Bearer tok-NOVO-987") {
        QCOMPARE(stored, QStringLiteral("tok-NOVO-987"));
        // Both times are taken by the database, so a clock or zone difference with the test
        // process does not matter. From the lifetime of 1200 the lower bound allows some seconds
        // for the call itself, and the upper one allows a second for rounding by
        // localtimestamp(0).
        const qint64 left = m_fx->scalar(QStringLiteral("SELECT extract(epoch FROM validade_token) - extract(epoch FROM localtimestamp(0)) "
                                                        "FROM kovra_mat.integracao_api"))
                                .toLongLong();
        QVERIFY2(left > 1190 && left <= 1201, qPrintable(QString::number(left)));
    } else {
        QCOMPARE(stored, QStringLiteral("token-antigo-xyz"));
    }
    // The token request is never logged; a refused renewal writes nothing at all.
    QCOMPARE(logRows(), result == QLatin1String("OK") ? 1 : 0);
    // The history follows the log: one row for a created link, none when the renewal was refused.
    QCOMPARE(historyRows(), result == QLatin1String("OK") ? 1 : 0);
}

// Each row breaks one condition and names the message that must come back. A key that is no number
// gets the same answer as an order that does not exist.
void TestCheckout::preconditions_data()
{
    QTest::addColumn<Op>("op");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("message");
    QTest::newRow("no such order") << Op::Criar << "999" << "" << "Pedido não foi encontrado, Verifique.";
    QTest::newRow("key that is no number") << Op::Consultar << "abc" << "" << "Pedido não foi encontrado, Verifique.";
    QTest::newRow("charge species not for the checkout") << Op::Criar << "101" << ""
                                                         << "Espécie de Cobrança não configurada para Checkout Cielo, Verifique.";
    // An id made only of spaces has to count as missing, just like the NULL in the next row.
    QTest::newRow("delete without a link") << Op::Excluir << "100" << "UPDATE kovra_ven.pedido SET id_link = '  '"
                                           << "ID Link Checkout Cielo não localizado, Verifique.";
    QTest::newRow("payments without a link") << Op::PagamentoLink << "100" << "UPDATE kovra_ven.pedido SET id_link = NULL"
                                             << "ID Link Checkout Cielo não localizado, Verifique.";
    QTest::newRow("capture without an order number") << Op::Capturar << "100" << "UPDATE kovra_ven.pedido SET order_number_link = NULL"
                                                     << "Order Number Link não gerado para o pedido, Verifique.";
    QTest::newRow("void of a cancelled transaction") << Op::Cancelar << "100" << "UPDATE kovra_ven.pedido SET cartao_situacao = 'C'"
                                                     << "A Transação já está cancelado no sistema Cielo, Verifique.";
    // One title of 1000.00 tied to order 100, which is above the 966.90 that withLink() records as
    // sent. Capture and void must both refuse it.
    const QString maior = QStringLiteral("INSERT INTO kovra_fin.titulo_receber VALUES (1, 1000.00); "
                                         "INSERT INTO kovra_fin.relacionamento_titulo_receber VALUES (1, 100)");
    QTest::newRow("capture above the amount sent") << Op::Capturar << "100" << maior
                                                   << "O Valor Total da Nota Fiscal é maior que o Valor enviado para Pagamento Cartão "
                                                      "de Crédito, Verifique.";
    QTest::newRow("void above the amount sent") << Op::Cancelar << "100" << maior
                                                << "O Valor Total da Nota Fiscal é maior que o Valor enviado para Pagamento Cartão "
                                                   "de Crédito, Verifique.";
}

// The link state is complete before the row's own statement runs, so only the broken condition can
// cause the refusal. The refusal has to come before any request and leave the database alone: the
// single history row is the one from withLink().
void TestCheckout::preconditions()
{
    QFETCH(Op, op);
    QFETCH(QString, id);
    QFETCH(QString, setup);
    QFETCH(QString, message);
    withLink();
    if (!setup.isEmpty())
        QCOMPARE(m_fx->admin(setup), QString());
    // Read after the setup statement, because that statement may itself change the order.
    const QString before = order();
    QCOMPARE(run(op, id), message);
    QVERIFY(m_api->requests.isEmpty());
    QCOMPARE(order(), before);
    QCOMPARE(historyRows(), 1);
}

// Update and query leave the order as it was but still add a history row. Delete clears id and
// address of the link, keeps the order number, and writes a history row without amount or link.
void TestCheckout::linkOperations_data()
{
    QTest::addColumn<Op>("op");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QString>("orderAfter");
    QTest::addColumn<QString>("historyAfter");
    QTest::newRow("update") << Op::Atualizar << QByteArray("PUT /api/products/lnk-1") << "E|P|lnk-1|https://pague.test/AbC|ord-9"
                            << "A|1|966.90|https://pague.test/AbC";
    QTest::newRow("query") << Op::Consultar << QByteArray("GET /api/products/lnk-1") << "E|P|lnk-1|https://pague.test/AbC|ord-9"
                           << "A|1|966.90|https://pague.test/AbC";
    QTest::newRow("delete") << Op::Excluir << QByteArray("DELETE /api/products/lnk-1") << "E|C|||ord-9" << "C|5||";
}

void TestCheckout::linkOperations()
{
    QFETCH(Op, op);
    QFETCH(QByteArray, request);
    QFETCH(QString, orderAfter);
    QFETCH(QString, historyAfter);
    // The earlier history row gets 100.00 on purpose. When 966.90 is read afterwards it can only
    // come from the row the call has just written.
    withLink(100.00);
    QCOMPARE(run(op), QStringLiteral("OK"));
    QCOMPARE(m_api->requests.size(), 1);
    const RecordedRequest &r = m_api->requests.first();
    QCOMPARE(r.method + ' ' + r.target, request);
    // The description flag is sent on creation only, so createLink() expects it and an update must
    // not contain it. Query and delete carry no body.
    if (op == Op::Atualizar) {
        QVERIFY2(!r.body.contains("showDescription"), r.body.constData());
        QVERIFY2(r.body.startsWith(R"x({"Type":"Asset","name":"Pedido (5001)","description":)x"), r.body.constData());
    } else {
        QVERIFY(r.body.isEmpty());
    }
    QCOMPARE(order(), orderAfter);
    QCOMPARE(lastHistory(), historyAfter);
    QCOMPARE(historyRows(), 2);
}

// A missing resource has different effects. Delete still succeeds and cancels the order locally,
// while creation reports an empty answer. Neither sends a request or writes a log row.
void TestCheckout::resourcesNotConfigured()
{
    withLink();
    QCOMPARE(m_fx->admin(QStringLiteral("DELETE FROM kovra_mat.integracao_recurso WHERE nome_recurso IN "
                                        "('ExcluirLinkPagamento', 'CriarLinkPagamento')")),
             QString());
    QCOMPARE(run(Op::Excluir), QStringLiteral("OK"));
    QCOMPARE(order(), QStringLiteral("E|C|||ord-9"));
    QCOMPARE(lastHistory(), QStringLiteral("C|5||"));
    QCOMPARE(run(Op::Criar), QStringLiteral("Retorno da API vazio. Por favor verifique."));
    QVERIFY(m_api->requests.isEmpty());
    QCOMPARE(logRows(), 0);
}

// Columns pair the provider's answer with the expected order and history. Where the history is
// A|1|966.90| it is still the row from withLink(), meaning nothing was written. Paid is accepted
// in lower case too, but the lower-case não finalizado is not recognised and changes nothing.
void TestCheckout::linkPayments_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("orderAfter");
    QTest::addColumn<QString>("historyAfter");
    QTest::newRow("Paid") << payments(QStringLiteral("Paid")) << "A|A|lnk-1|https://pague.test/AbC|ord-77" << "P|2|966.90|";
    QTest::newRow("paid in lower case") << payments(QStringLiteral("paid")) << "A|A|lnk-1|https://pague.test/AbC|ord-77"
                                        << "P|2|966.90|";
    QTest::newRow("Denied") << payments(QStringLiteral("Denied")) << "C|R|lnk-1|https://pague.test/AbC|ord-77" << "C|3|966.90|";
    // An empty order number in the answer must not overwrite the stored one, so ord-9 stays where
    // the other recognised statuses bring ord-77.
    QTest::newRow("Expired, no order number: the one held stays") << payments(QStringLiteral("Expired"), QString())
                                                                  << "C|C|lnk-1|https://pague.test/AbC|ord-9" << "C|4|966.90|";
    QTest::newRow("não finalizado in lower case: not recognised") << payments(QStringLiteral("não finalizado"))
                                                                 << "E|P|lnk-1|https://pague.test/AbC|ord-9" << "A|1|966.90|";
    QTest::newRow("Pending: nothing written") << payments(QStringLiteral("Pending")) << "E|P|lnk-1|https://pague.test/AbC|ord-9"
                                              << "A|1|966.90|";
    QTest::newRow("an empty orders list") << QByteArray(R"({"$id":"1","orders":[]})") << "E|P|lnk-1|https://pague.test/AbC|ord-9"
                                          << "A|1|966.90|";
}

void TestCheckout::linkPayments()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, orderAfter);
    QFETCH(QString, historyAfter);
    withLink();
    // Only the body is replaced, so the route keeps the status 200 given in init().
    m_routes[QStringLiteral("GET /api/products/lnk-1/payments")].body = answer;
    QCOMPARE(run(Op::PagamentoLink), QStringLiteral("OK"));
    QCOMPARE(m_api->requests.value(0).target, QByteArray("/api/products/lnk-1/payments"));
    QCOMPARE(order(), orderAfter);
    QCOMPARE(lastHistory(), historyAfter);
    // The event time must be the payment's own 10:05, not the 10:00 at which the order was
    // created. The change stamp of the order is only checked to be recent, since its exact second
    // cannot be known.
    if (historyAfter.startsWith(QLatin1String("P|"))) {
        QCOMPARE(value(QStringLiteral("SELECT to_char(data_evento, 'YYYY-MM-DD HH24:MI') FROM kovra_ven.historico_transacao_cartao "
                                      "WHERE operacao = 'P'")),
                 QStringLiteral("2024-03-02 10:05"));
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM kovra_ven.pedido WHERE sequencial_pedido = 100 "
                                      "AND data_alteracao >= localtimestamp(0) - interval '1 minute'")),
                 QStringLiteral("1"));
    }
}

void TestCheckout::notFoundLinkIsExpiredWhenTheAuthorisationIs_data()
{
    QTest::addColumn<QString>("validity");
    QTest::addColumn<bool>("expired");
    QTest::newRow("authorisation over") << "localtimestamp(0) - interval '1 hour'" << true;
    QTest::newRow("authorisation still valid") << "localtimestamp(0) + interval '1 hour'" << false;
}

// A 404 for the payments is judged by the stored authorisation. Once that is over, the service
// reports OK, builds an EXPIRED answer itself and cancels the order; while it is still valid, the
// 404 comes back as an error and nothing is written.
void TestCheckout::notFoundLinkIsExpiredWhenTheAuthorisationIs()
{
    QFETCH(QString, validity);
    QFETCH(bool, expired);
    withLink();
    // No WHERE is needed because withLink() has inserted the only history row.
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_ven.historico_transacao_cartao SET vigencia_autorizacao = %1").arg(validity)),
             QString());
    // Without its route the request falls to the handler's 404 with an empty body, which is why
    // the error message below ends right after the space.
    m_routes.remove(QStringLiteral("GET /api/products/lnk-1/payments"));
    QString answer;
    const QString result = run(Op::PagamentoLink, QStringLiteral("100"), &answer);
    if (expired) {
        QCOMPARE(result, QStringLiteral("OK"));
        QVERIFY2(answer.contains(QLatin1String("\"status\":\"EXPIRED\"")), qPrintable(answer));
        QCOMPARE(order(), QStringLiteral("C|C|lnk-1|https://pague.test/AbC|ord-9"));
        // The amount is 0.00 here, unlike the 966.90 of an Expired status sent by the provider,
        // since a 404 brings no price.
        QCOMPARE(lastHistory(), QStringLiteral("C|4|0.00|"));
    } else {
        QCOMPARE(result, QStringLiteral(R"({"errorCode":"404","status":"Erro","message":"Erro ao executar "})"));
        QCOMPARE(order(), QStringLiteral("E|P|lnk-1|https://pague.test/AbC|ord-9"));
        QCOMPARE(historyRows(), 1);
    }
    // The log records the HTTP outcome, so it shows a pending client error in both rows, even
    // where the call itself returned OK.
    QCOMPARE(value(QStringLiteral("SELECT situacao FROM kovra_mat.integracao_log")), QStringLiteral("Integração Pendente (Cliente)"));
}

// The call receives the order key 100, and the service must look up ord-9 for the target. Only the
// card status moves to A; the order itself stays at E, unlike a Paid answer in linkPayments().
void TestCheckout::paymentByOrderNumber()
{
    withLink();
    QCOMPARE(run(Op::PagamentoPedido), QStringLiteral("OK"));
    QCOMPARE(m_api->requests.value(0).method + ' ' + m_api->requests.value(0).target, QByteArray("GET /api/orders/ord-9"));
    QCOMPARE(order(), QStringLiteral("E|A|lnk-1|https://pague.test/AbC|ord-9"));
    // The authorisation is expected to last 15 days from finishedDate: 2024-03-02 10:06 gives
    // 2024-03-17 10:06.
    QCOMPARE(value(QStringLiteral("SELECT operacao || '|' || status || '|' || valor::text || '|' || bandeira || '|' || codigo_autorizacao || '|' "
                                  "|| to_char(vigencia_autorizacao, 'YYYY-MM-DD HH24:MI') FROM kovra_ven.historico_transacao_cartao "
                                  "WHERE operacao = 'F'")),
             QStringLiteral("F|7|966.90|Visa|A1B2C3|2024-03-17 10:06"));
}

// An invoiced value of 0 means no titles are inserted, and then the full amount is used and no
// amount appears in the target. An invoice of 800.00 is sent as 80000 cents. A refused capture and
// a void with an unknown status both leave card and history as they were, but only the capture
// returns an error.
void TestCheckout::captureAndVoid_data()
{
    QTest::addColumn<Op>("op");
    QTest::addColumn<double>("invoiced");
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("historyAfter");
    const QString ok = QStringLiteral("OK");
    QTest::newRow("capture of the amount sent") << Op::Capturar << 0.0 << QByteArray("2") << QByteArray("/api/orders/ord-9/capture") << ok
                                                << "A" << "V|2|966.90|";
    QTest::newRow("capture of a smaller invoice") << Op::Capturar << 800.0 << QByteArray("2")
                                                  << QByteArray("/api/orders/ord-9/capture?amount=80000") << ok << "A" << "V|2|800.00|";
    QTest::newRow("capture refused by the provider") << Op::Capturar << 0.0 << QByteArray("3") << QByteArray("/api/orders/ord-9/capture")
                                                     << "Erro ao capturar a transação: Transação não autorizada" << "P"
                                                     << "A|1|966.90|";
    QTest::newRow("void of the amount sent") << Op::Cancelar << 0.0 << QByteArray("5") << QByteArray("/api/orders/ord-9/void") << ok
                                             << "C" << "C|5|966.90|";
    QTest::newRow("void of a smaller invoice") << Op::Cancelar << 800.0 << QByteArray("5")
                                               << QByteArray("/api/orders/ord-9/void?amount=80000") << ok << "C" << "C|5|800.00|";
    QTest::newRow("void answered with an unknown status") << Op::Cancelar << 0.0 << QByteArray("0") << QByteArray("/api/orders/ord-9/void")
                                                          << ok << "P" << "A|1|966.90|";
}

void TestCheckout::captureAndVoid()
{
    QFETCH(Op, op);
    QFETCH(double, invoiced);
    QFETCH(QByteArray, status);
    QFETCH(QByteArray, target);
    QFETCH(QString, result);
    QFETCH(QString, card);
    QFETCH(QString, historyAfter);
    withLink();
    // The invoice is split over two titles, 500.00 and the rest, so 800.00 becomes 500.00 +
    // 300.00. A service that read only one title would send the wrong amount.
    if (invoiced > 0)
        QCOMPARE(m_fx->admin(QStringLiteral("INSERT INTO kovra_fin.titulo_receber VALUES (1, 500.00), (2, %1); "
                                            "INSERT INTO kovra_fin.relacionamento_titulo_receber VALUES (1, 100), (2, 100)")
                                 .arg(invoiced - 500.0, 0, 'f', 2)),
                 QString());
    // The status is put into the JSON without quotes, as a number. The key must match one of the
    // routes from init(), because operator[] would otherwise create a new entry.
    m_routes[QStringLiteral("PUT ") + QString::fromLatin1(target)].body = R"({"status":)" + status + '}';
    QCOMPARE(run(op), result);
    QCOMPARE(m_api->requests.size(), 1);
    QCOMPARE(m_api->requests.first().method + ' ' + m_api->requests.first().target, "PUT " + target);
    QCOMPARE(value(QStringLiteral("SELECT cartao_situacao FROM kovra_ven.pedido WHERE sequencial_pedido = 100")), card);
    QCOMPARE(lastHistory(), historyAfter);
}

// Who is at the other end in logBands(): the loopback server with a chosen HTTP status, a port
// nobody listens on, or a TLS server whose certificate must be refused. The last two give no HTTP
// status, so their rows use 0.
enum class Peer { Status, ClosedPort, SelfSignedTls };
Q_DECLARE_METATYPE(Peer)

void TestCheckout::logBands_data()
{
    // Each row ties one outcome to three texts or flags: the state in the log, whether it still
    // has to be resolved, and the last message of the resource. Only the closed port counts as no
    // integration at all; a refused certificate is logged as an unknown error.
    QTest::addColumn<Peer>("peer");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("situacao");
    QTest::addColumn<int>("resolve");
    QTest::addColumn<QString>("ultima");
    const QString pendencias = QStringLiteral("Integração com pendências");
    QTest::newRow("200") << Peer::Status << 200 << "Integração Concluida" << 0 << "Integração OK";
    QTest::newRow("404") << Peer::Status << 404 << "Integração Pendente (Cliente)" << 1 << pendencias;
    QTest::newRow("422 lies outside 300-414") << Peer::Status << 422 << "ERRO DESCONHECIDO" << 1 << pendencias;
    QTest::newRow("503") << Peer::Status << 503 << "Integração Pendente (Servidor)" << 1 << pendencias;
    QTest::newRow("closed port") << Peer::ClosedPort << 0 << "Conexão Recusada (Servidor não está online)" << 1
                                 << "Não Houve Integração";
    QTest::newRow("self-signed certificate refused") << Peer::SelfSignedTls << 0 << "ERRO DESCONHECIDO" << 1 << pendencias;
}

void TestCheckout::logBands()
{
    QFETCH(Peer, peer);
    QFETCH(int, status);
    QFETCH(QString, situacao);
    QFETCH(int, resolve);
    QFETCH(QString, ultima);
    withLink();
    // Declared outside the branches so that the TLS server is still alive when run() connects to
    // it.
    std::unique_ptr<LoopbackHttpServer> tls;
    if (peer == Peer::ClosedPort) {
        QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_mat.integracao_api SET url = 'http://127.0.0.1:%1/api'")
                                 .arg(LoopbackHttpServer::closedPort())),
                 QString());
    } else if (peer == Peer::SelfSignedTls) {
        tls = std::make_unique<LoopbackHttpServer>(LoopbackHttpServer::Tls::SelfSigned, m_pki.get());
        QVERIFY(tls->start());
        QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_mat.integracao_api SET url = '%1/api'").arg(tls->origin())), QString());
    } else {
        // A reference into the map, so the changes reach the handler, which reads the map again
        // when the request comes in.
        CannedAnswer &a = m_routes[QStringLiteral("GET /api/products/lnk-1")];
        a.status = status;
        if (status != 200)
            a.body = R"({"message":"recusado"})";
    }
    const QString before = order();
    const QString result = run(Op::Consultar);
    if (status == 200) {
        QCOMPARE(result, QStringLiteral("OK"));
    } else {
        // The provider's body appears inside a JSON string, so its quotes are expected with
        // backslashes. Without an HTTP answer there is no body and the message ends after the
        // space. The errorCode expected is 404 in each failing row, also for 503 and the closed
        // port; the log's situacao tells them apart.
        const QString body = peer == Peer::Status ? QStringLiteral(R"({\"message\":\"recusado\"})") : QString();
        QCOMPARE(result, QStringLiteral(R"({"errorCode":"404","status":"Erro","message":"Erro ao executar %1"})").arg(body));
        QCOMPARE(order(), before);
        QCOMPARE(historyRows(), 1);
        QCOMPARE(value(QStringLiteral("SELECT mensagem_retorno FROM kovra_mat.integracao_log")), result);
    }
    QCOMPARE(value(QStringLiteral("SELECT situacao || '|' || resolve_integracao || '|' || identificador FROM kovra_mat.integracao_log")),
             QStringLiteral("%1|%2|CONSULTA").arg(situacao).arg(resolve));
    // Resource 4 is the one the link query reports to, as resource 2 is for creation.
    QCOMPARE(value(QStringLiteral("SELECT ultima_mensagem FROM kovra_mat.integracao_recurso WHERE id_integracao_recurso = 4")), ultima);
}

// A 307 makes the client repeat the same method and body at the new address. The second server
// must therefore get the full POST but no bearer token, and its answer must still be stored as the
// new link.
void TestCheckout::redirectToAnotherHostDropsAuthorization()
{
    LoopbackHttpServer other;
    QVERIFY(other.start());
    other.answer(LoopbackHttpServer::ok(kLink, "application/json"));
    CannedAnswer moved;
    moved.status = 307;
    // The target differs from the first server in its port at least, which already makes it
    // another origin.
    moved.headers << qMakePair(QByteArray("Location"), QStringLiteral("http://localhost:%1/v2/products").arg(other.serverPort()).toUtf8());
    m_routes.insert(QStringLiteral("POST /api/products"), moved);

    QCOMPARE(run(Op::Criar), QStringLiteral("OK"));
    QCOMPARE(m_api->requests.value(0).header("Authorization"), QByteArray("Bearer token-antigo-xyz"));
    QCOMPARE(other.requests.size(), 1);
    QCOMPARE(other.requests.first().method, QByteArray("POST"));
    QVERIFY(!other.requests.first().hasHeader("Authorization"));
    QVERIFY(other.requests.first().body.startsWith(R"({"Type":"Asset")"));
    QCOMPARE(order(), QStringLiteral("E|P|lnk-1|https://pague.test/AbC|"));
}

// Sends old token, new token and client credentials through success, echoed errors and a refused
// renewal, then searches all output for them.
void TestCheckout::secretsStayOutOfEveryLog()
{
    withLink();
    // Without a validity the first call has to renew, so the Basic credentials and the new token
    // both travel during the test.
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_mat.integracao_api SET validade_token = NULL")), QString());
    // A provider that echoes what it received in its error answers.
    const auto previous = m_api->handler;
    m_api->handler = [previous](const RecordedRequest &r) {
        if (r.target.startsWith("/api/orders/")) {
            CannedAnswer echo;
            echo.status = 400;
            echo.body = "{\"recebido\":\"" + r.header("Authorization") + "\",\"corpo\":" + QByteArray(r.body.isEmpty() ? "null" : r.body) + "}";
            return echo;
        }
        return previous(r);
    };
    // Turns on debug output in the logging categories, so the most detailed messages are searched
    // as well.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true"));
    captured.clear();
    const QtMessageHandler old = qInstallMessageHandler(capture);
    QStringList results;
    // The first call renews the token and uses a normal route. The other two go to /api/orders/,
    // so their 400 answers repeat the Authorization header back to the service.
    results << run(Op::PagamentoLink) << run(Op::Capturar) << run(Op::PagamentoPedido);
    // Together with the cleared validity this makes the next call fail in the renewal itself,
    // which covers the credentials on the error path.
    m_routes[QStringLiteral("POST /api/oauth2/token")].status = 401;
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_mat.integracao_api SET validade_token = NULL")), QString());
    results << run(Op::Consultar);
    qInstallMessageHandler(old);
    QLoggingCategory::setFilterRules(QString());

    QCOMPARE(results.at(3), QStringLiteral("Falha ao gerar novo token."));
    // Entry 1 is the capture. The asterisks show that the echoed header did reach the message and
    // was masked there.
    QVERIFY2(results.at(1).contains(QLatin1String("***")), qPrintable(results.at(1)));
    QVERIFY2(!captured.isEmpty(), "nothing was logged: the log check would prove nothing");
    // Gathers every place a secret could end up: log messages, returned texts, the log table and
    // the resource messages. The coalesce calls keep one NULL column from blanking a whole row and
    // hiding it from the search.
    const QString logs = captured.join(QLatin1Char('\n')) + results.join(QLatin1Char('\n'))
        + value(QStringLiteral("SELECT string_agg(coalesce(json_envio, '') || coalesce(json_retorno, '') || "
                               "coalesce(mensagem_retorno, '') || coalesce(situacao, '') || coalesce(chave, ''), '\n') "
                               "FROM kovra_mat.integracao_log"))
        + value(QStringLiteral("SELECT string_agg(coalesce(ultima_mensagem, ''), '\n') FROM kovra_mat.integracao_recurso"));
    // Proves that the echoed answer is part of the searched text. Without it the search below
    // could succeed merely because the answer was never recorded.
    QVERIFY(logs.contains(QLatin1String("recebido")));
    for (const QString &secret : {QStringLiteral("tok-NOVO-987"), QStringLiteral("token-antigo-xyz"), QStringLiteral("cielo-segredo-123"),
                                  kBasic, QStringLiteral("KOVRAROLESTANDIN0000000000000"), QStringLiteral("vendedor1")})
        QVERIFY2(!logs.contains(secret), qPrintable(secret));
}

// With the data module gone the call must stop at the database message, before any request is
// sent.
void TestCheckout::noDataModule()
{
    m_fx->dropDataModule();
    QCOMPARE(run(Op::Criar), QStringLiteral("Não foi possível conectar ao banco de dados."));
    QVERIFY(m_api->requests.isEmpty());
}

// A wrong role password must surface as the database's own error, without the password in the text
// and without a request to the provider.
void TestCheckout::ownConnectionEnablesTheRole()
{
    const QByteArray saved = qgetenv("KOVRA_ROLE_PASSWORD");
    qputenv("KOVRA_ROLE_PASSWORD", "SENHAERRADA1");
    const QString result = run(Op::Criar);
    // Restored before the checks, because a failed check leaves the function at once and the wrong
    // value would then reach later tests.
    qputenv("KOVRA_ROLE_PASSWORD", saved);
    QVERIFY2(result.contains(QLatin1String("ORA-01979")), qPrintable(result));
    QVERIFY(!result.contains(QLatin1String("SENHAERRADA1")));
    QVERIFY(m_api->requests.isEmpty());
    // The same call works again with the right password, so the failed attempt leaves nothing
    // behind that blocks the next one.
    QCOMPARE(run(Op::Criar), QStringLiteral("OK"));
}

// Creates a QCoreApplication, whose event loop the network classes need, without requiring a
// display. The moc file is included below because the Q_OBJECT class is defined in this source and
// not in a header.
QTEST_GUILESS_MAIN(TestCheckout)
#include "tst_checkout.moc"
