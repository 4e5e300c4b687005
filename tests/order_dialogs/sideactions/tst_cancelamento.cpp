// Cancelling an order: the reason, the checkout calls that undo a card
// payment and their order (against the checkout's loopback fake), a void the
// checkout refuses, and the cancellation written last.

#include "tests/platform/http/LoopbackHttpServer.h"
#include "tests/services/ServicesFixture.h"

#include "order_dialogs/CheckoutCartao.h"
#include "order_dialogs/U_DigitacaoPedidoCancelamento.h"
#include "platform/db/Query.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SpeedButton.h"
#include "services/Cielo.API.Checkout.h"

#include <QTest>

namespace {

// The status is overwritten after ok() has built the answer, so a refusal such as 400 still
// carries a JSON body and content type.
CannedAnswer json(const QByteArray &body, int status = 200)
{
    CannedAnswer a = LoopbackHttpServer::ok(body, "application/json; charset=utf-8");
    a.status = status;
    return a;
}

// One link with one paid order. Its orderNumber, ord-9, is where a cancellation that knows only
// the link gets the order to void. The price 96690 is the 966.90 of the seeded card history, in
// cents.
const QByteArray kPayments = R"({"$id":"1","productId":"lnk-1","orders":[{"$id":"2","orderNumber":"ord-9",)"
                             R"("createdDate":"2024-03-02T10:00:00","payment":{"$id":"3","price":96690,)"
                             R"("numberOfPayments":"1","createdDate":"2024-03-02T10:05:00","status":"Paid"}}]})";

} // namespace

// QtTest calls init() and cleanup() around each data row, so every row starts from a newly built
// fixture, server and route table, and a row may change them freely.
class TestCancelamento : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void reasons();
    void cancel_data();
    void cancel();

private:
    void openDialog(qint64 order);
    // Reads the stored state as "situation|reason", for example "A|" before and "C|2" after a
    // cancellation with reason 2. The coalesce is needed because concatenating a null reason would
    // make the whole text null.
    QString order(qint64 key) const
    {
        return m_fx->scalar(QStringLiteral("SELECT situacao || '|' || coalesce(sequencial_motivo_cancelamento::text, '') "
                                           "FROM kovra_ven.pedido WHERE sequencial_pedido = %1")
                                .arg(key))
            .toString();
    }

    std::unique_ptr<ServicesFixture> m_fx;
    std::unique_ptr<LoopbackHttpServer> m_api;
    // Keyed by "METHOD target", exactly as the request arrives. The handler looks routes up at
    // each request, so a test can still replace or remove one after init().
    QMap<QString, CannedAnswer> m_routes;
    FormPtr<TF_DigitacaoPedidoCancelamento> m_form;
};

void TestCancelamento::init()
{
    m_fx = std::make_unique<ServicesFixture>();
    QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
    // Reason 1 is seeded so that reasons() can prove it is left out of the list. Payment species 1
    // becomes the card one, the species that the "nointegration" row later changes.
    QCOMPARE(m_fx->admin(QStringLiteral(
                 "INSERT INTO kovra_ven.motivo_cancelamento (sequencial_motivo_cancelamento, descricao) VALUES "
                 "(1, 'Movido para outra empresa'), (2, 'Cliente desistiu'), (3, 'Sem estoque');"
                 "UPDATE kovra_fin.especie_cobranca SET tipo = 'CT' WHERE id_especie_cobranca = 1;"
                 "UPDATE kovra_fin.especie_cobranca SET tipo = 'BO' WHERE id_especie_cobranca = 2;")),
             QString());
    m_api = std::make_unique<LoopbackHttpServer>();
    QVERIFY(m_api->start());
    m_routes.clear();
    m_routes.insert(QStringLiteral("GET /api/products/lnk-1/payments"), json(kPayments));
    m_routes.insert(QStringLiteral("PUT /api/orders/ord-9/void"), json(R"({"status":5})"));
    m_routes.insert(QStringLiteral("DELETE /api/products/lnk-1"), json(QByteArray(), 204));
    m_api->handler = [this](const RecordedRequest &r) {
        const QString key = QString::fromLatin1(r.method + ' ' + r.target);
        // A request without a route gets 404. The "nopayments" row relies on this: it removes the
        // payments route instead of scripting an answer.
        if (m_routes.contains(key))
            return m_routes.value(key);
        CannedAnswer none;
        none.status = 404;
        return none;
    };
    // This must follow start(), because the server's origin goes into the stored URL. The stored
    // base ends in /api/, which is why the route keys begin with that path.
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_mat.integracao_api SET url = '%1/api/'").arg(m_api->origin())), QString());
    // The plug-in's checkout: each call on a checkout object of its own.
    const auto operacao = [](QString (TCieloCheckout::*chamada)(const QString &, QString &)) {
        // Turns a member function into a plain callable. Since the checkout is a local of the
        // call, no state passes from one operation to the next.
        return [chamada](const QString &idPedido, QString &answer) {
            TCieloCheckout checkout;
            checkout.setTimeout(3000);
            return (checkout.*chamada)(idPedido, answer);
        };
    };
    instalaCheckoutCartao({operacao(&TCieloCheckout::ConsultarPagamentoIDLink), operacao(&TCieloCheckout::CancelarTransacao),
                           operacao(&TCieloCheckout::ExcluirLinkPagamento), &TCieloCheckout::getCamposJsonString});
}

void TestCancelamento::cleanup()
{
    // The form goes first, while the database and server it may use still exist. The installed
    // checkout functions live outside this object, so they are replaced by an empty set before the
    // next test.
    m_form.reset();
    instalaCheckoutCartao({});
    m_api.reset();
    m_fx.reset();
}

void TestCancelamento::openDialog(qint64 order)
{
    m_form.reset(createForm<TF_DigitacaoPedidoCancelamento>(nullptr, F_DigitacaoPedidoCancelamento));
    // The key is set before the form is shown. It travels as a double, which holds whole numbers
    // exactly up to 2^53.
    m_form->pedido = double(order);
    m_form->show();
}

void TestCancelamento::reasons()
{
    openDialog(101);
    QList<int> keys;
    // Walks the dialog's own query, so both the filter and the order of the entries are checked.
    for (m_form->Q_Motivo->first(); !m_form->Q_Motivo->eof(); m_form->Q_Motivo->next())
        keys << m_form->Q_Motivo->fieldByName(QStringLiteral("SEQUENCIAL_MOTIVO_CANCELAMENTO")).asInteger();
    QCOMPARE(keys, QList<int>({0, 2, 3})); // the blank entry first, reason 1 never
    QCOMPARE(m_form->cmbMotivo->keyValue().toInt(), 0);

    // The script has to exist before the click, because the warning is raised while click() runs.
    // With the blank entry chosen, the dialog stays open and the order is not written.
    MessageScript script;
    m_form->btnConfirmar->click();
    QCOMPARE(script.last().text, QStringLiteral("É Necessário Informar o Motivo de Cancelamento!"));
    QVERIFY(m_form->isVisible());
    QCOMPARE(order(101), QStringLiteral("A|"));
}

void TestCancelamento::cancel_data()
{
    QTest::addColumn<qint64>("key");
    QTest::addColumn<QString>("card");      // SQL setting the order's card columns, empty: none
    // Two more values pick a scenario: "nopayments" removes the payments answer, and
    // "nointegration" takes the card species out of the checkout.
    QTest::addColumn<QString>("voidAnswer"); // "refuse": the checkout refuses the void
    QTest::addColumn<QStringList>("requests");
    QTest::addColumn<QString>("message");   // empty: none
    QTest::addColumn<QString>("result");

    QTest::newRow("bank slip: no checkout call") << qint64(101) << "" << "" << QStringList() << "" << "C|2";
    QTest::newRow("card without a payment link") << qint64(100) << "" << "" << QStringList() << "" << "C|2";
    QTest::newRow("card with link and checkout order: void, delete link, cancel")
        << qint64(100) << "id_link = 'lnk-1', order_number_link = 'ord-9'" << ""
        << QStringList{"PUT /api/orders/ord-9/void", "DELETE /api/products/lnk-1"} << "" << "C|2";
    // The order has no order number of its own, so the ord-9 in the PUT can come only from the
    // answer to the GET.
    QTest::newRow("card with link only: the payments are asked first")
        << qint64(100) << "id_link = 'lnk-1'" << ""
        << QStringList{"GET /api/products/lnk-1/payments", "PUT /api/orders/ord-9/void", "DELETE /api/products/lnk-1"}
        << "" << "C|2";
    // A failed lookup does not stop the cancellation: without an order number there is nothing to
    // void, but the link is still deleted and the order ends as "C|2".
    QTest::newRow("card with link only, payments not found: no void, link deleted")
        << qint64(100) << "id_link = 'lnk-1'" << "nopayments"
        << QStringList{"GET /api/products/lnk-1/payments", "DELETE /api/products/lnk-1"} << "" << "C|2";
    // The refusal ends the sequence before the DELETE, so the link survives together with the
    // order. The expected message is just the beginning of the text shown.
    QTest::newRow("the checkout refuses the void: the order stays")
        << qint64(100) << "id_link = 'lnk-1', order_number_link = 'ord-9'" << "refuse"
        << QStringList{"PUT /api/orders/ord-9/void"} << "Erro cancelamento Cielo (CancelarTransacao) \r" << "A|";
    QTest::newRow("card species outside the checkout: the order stays, and says so")
        << qint64(100) << "id_link = 'lnk-1', order_number_link = 'ord-9'" << "nointegration" << QStringList()
        << "O pagamento em cartão deste pedido não é integrado ao checkout" << "A|";
}

void TestCancelamento::cancel()
{
    QFETCH(qint64, key);
    QFETCH(QString, card);
    QFETCH(QString, voidAnswer);
    QFETCH(QStringList, requests);
    QFETCH(QString, message);
    QFETCH(QString, result);

    // The card text is pasted into the UPDATE's SET list, so it must be valid assignments without
    // a trailing comma. The order is also put back to situation A, the state the refused rows
    // expect to find unchanged.
    if (!card.isEmpty()) {
        QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_ven.pedido SET %1, url_link = 'https://pague.test/AbC', "
                                            "cartao_situacao = 'P', situacao = 'A' WHERE sequencial_pedido = %2")
                                 .arg(card)
                                 .arg(key)),
                 QString());
        // What was sent for pre-authorisation, as the void's check reads it.
        QCOMPARE(m_fx->admin(QStringLiteral(
                     "INSERT INTO kovra_ven.historico_transacao_cartao (id_historico_transacao_cartao, sequencial_pedido, "
                     "operacao, data, data_evento, vigencia_autorizacao, valor, status) VALUES "
                     "(nextval('kovra_ven.sq_historico_transacao_cartao'), %1, 'A', localtimestamp(0), localtimestamp(0), "
                     "localtimestamp(0) + interval '10 days', 966.90, 1)")
                                 .arg(key)),
                 QString());
    }
    // Inserting under an existing key replaces the successful void set up by init(). These
    // scenario changes come before the dialog is opened, so it meets them from the start.
    if (voidAnswer == QLatin1String("refuse"))
        m_routes.insert(QStringLiteral("PUT /api/orders/ord-9/void"), json(R"({"message":"Transacao nao autorizada"})", 400));
    if (voidAnswer == QLatin1String("nopayments"))
        m_routes.remove(QStringLiteral("GET /api/products/lnk-1/payments"));
    if (voidAnswer == QLatin1String("nointegration"))
        QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_fin.especie_cobranca SET tipo_integracao_api = 0 "
                                            "WHERE id_especie_cobranca = 1")),
                 QString());

    openDialog(key);
    m_form->cmbMotivo->setKeyValue(2);
    MessageScript script;
    m_form->btnConfirmar->click();

    // Token requests are left out, so the comparison covers just the payment calls. Comparing
    // whole lists checks their order and number as well as their targets.
    QStringList sent;
    for (const RecordedRequest &r : m_api->requests)
        if (!r.target.contains("oauth2"))
            sent << QString::fromLatin1(r.method + ' ' + r.target);
    QCOMPARE(sent, requests);
    if (message.isEmpty())
        QCOMPARE(script.count(), 0);
    else
        QVERIFY2(script.last().text.startsWith(message), qPrintable(script.last().text));
    // Read back from the database rather than the form, so it proves what was written, or that a
    // refused cancellation wrote nothing.
    QCOMPARE(order(key), result);
    // This holds for the refused rows too, unlike a confirmation without a reason, which keeps the
    // dialog open.
    QVERIFY(!m_form->isVisible()); // the dialog closes after confirming
}

QTEST_MAIN(TestCancelamento)
#include "tst_cancelamento.moc"
