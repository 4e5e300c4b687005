/*
 * Sends real calls through the tracking and freight clients to a RecordingServer on the local
 * machine, then checks both the parsed result and the request that was recorded. A test first
 * queues a status and a body with answer(), then builds a client on the server's url(), makes the
 * call and reads requests(). The cancel test runs one table of rows, so the same expected result
 * covers the SOAP, POST and GET bindings. Several tests compare Remotable::liveCount() before and
 * after, which shows that a call leaves no contract objects behind, even when it fails.
 * registerPartnerServices() runs once, before the first test.
 */
#include "services/partner/FreightPorts.h"
#include "services/partner/PartnerServices.h"
#include "services/partner/TrackingPorts.h"

#include "platform/soap/SoapErrors.h"

#include "tests/platform/soap/LoopbackServer.h"

#include <QTest>
#include <QUrlQuery>

#include <functional>

using namespace soap;
namespace tracking = partner::tracking;

// Calls of the partner services against a local server that plays the
// provider: what goes out on the wire and what comes back into the contracts.

namespace {

const QString kSvc = QStringLiteral("http://sivirafull.example/sivirafull/Service.asmx");
const QString kPath = QStringLiteral("/sivirafull/Service.asmx");

// Wraps the content in an operationResult element inside an operationResponse element, the shape
// of a document-style SOAP answer. The three-argument arg() fills the markers in one pass, so a
// percent sign in the content is not taken for a marker. The content goes in as it is and must
// already be well-formed XML.
QByteArray soapAnswer(const QString &operation, const QString &resultContent)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
                          "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><%1Response xmlns=\"%2\">"
                          "<%1Result>%3</%1Result></%1Response></soap:Body></soap:Envelope>")
        .arg(operation, kSvc, resultContent)
        .toUtf8();
}

// The answer of the HTTP bindings: the result's global element alone.
QByteArray documentAnswer(const QString &element, const QString &content)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><%1 xmlns=\"%2\">%3</%1>")
        .arg(element, kSvc, content)
        .toUtf8();
}

// The accented letters make the test cover UTF-8 decoding as well as the mapping of elements to
// fields.
const QString kCancelled = QStringLiteral("<Codigo>7</Codigo><Mensagem>Programação cancelada</Mensagem>");

// The parameters of sgrCancelaProgramacao as the HTTP bindings send them.
const QList<QPair<QString, QString>> kFormFields = {
    {"Login", "usuário"},     {"Senha", "p&ss=1+2"},      {"CNPJUnidade", "12345678000199"},
    {"IdUnidade", "42"},      {"cdProgramacao", "PRG 9"}, {"cdMotivoCancelaProg", "3"},
    {"dsDetalhamentoCancela", "Cliente desistiu"},         {"dsEmail", "logistica@example.com"},
};

// Turns a form body or query string back into decoded name and value pairs, in wire order, so a
// test can compare order as well as content. Percent decoding leaves a plus sign alone, so a space
// matches only if it was sent as %20. Empty input gives one pair of empty strings, not an empty
// list.
QList<QPair<QString, QString>> formFields(const QByteArray &encoded)
{
    QList<QPair<QString, QString>> out;
    // Splitting has to come before decoding: the password p&ss=1+2 holds an ampersand and an
    // equals sign that belong to the value, and they are still %26 and %3D here.
    for (const QByteArray &pair : encoded.split('&')) {
        const qsizetype eq = pair.indexOf('=');
        out.append({QString::fromUtf8(QByteArray::fromPercentEncoding(pair.left(eq))),
                    QString::fromUtf8(QByteArray::fromPercentEncoding(pair.mid(eq + 1)))});
    }
    return out;
}

} // namespace

using Call = std::function<std::unique_ptr<tracking::sgrCancelaProgramacaoResult>(const QUrl &)>;
// QTest::addColumn stores values through the meta type system, so the function type has to be
// declared to it, at global scope.
Q_DECLARE_METATYPE(Call)

class TestPartnerLoopback : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    // Qt Test pairs this slot with the test of the same name by its _data suffix and runs that
    // test once per row.
    void cancelScheduleOverEachBinding_data();
    void cancelScheduleOverEachBinding();
    void listResultOverHttpPost();
    void httpErrorStatusFailsTheCall();
    void freightPaymentReadsTheFieldsOfItsReturn();
};

void TestPartnerLoopback::initTestCase()
{
    registerPartnerServices();
}

void TestPartnerLoopback::cancelScheduleOverEachBinding_data()
{
    // Each row holds the body to serve, the call to make, and the HTTP method, path and kind of
    // result object to expect.
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<Call>("call");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("element"); // the result is the global element's class

    QTest::newRow("SOAP") << soapAnswer(QStringLiteral("sgrCancelaProgramacao"), kCancelled)
                          << Call([](const QUrl &url) {
                                 // The client dies when the lambda returns, so the result must
                                 // stand on its own. IdUnidade is a number on this binding, while
                                 // the HTTP bindings take it as the text "42".
                                 tracking::SiviraFullWebServiceSoap client(url);
                                 return client.sgrCancelaProgramacao(
                                     QStringLiteral("usuário"), QStringLiteral("p&ss=1+2"), QStringLiteral("12345678000199"),
                                     42, QStringLiteral("PRG 9"), QStringLiteral("3"), QStringLiteral("Cliente desistiu"),
                                     QStringLiteral("logistica@example.com"));
                             })
                          << QByteArray("POST") << kPath << false;

    // A generic lambda, because the GET and POST clients are separate types with the same method
    // signature. The values are those of kFormFields, in the same order.
    auto overHttp = [](auto client) {
        return client.sgrCancelaProgramacao(QStringLiteral("usuário"), QStringLiteral("p&ss=1+2"),
                                            QStringLiteral("12345678000199"), QStringLiteral("42"), QStringLiteral("PRG 9"),
                                            QStringLiteral("3"), QStringLiteral("Cliente desistiu"),
                                            QStringLiteral("logistica@example.com"));
    };
    // For the HTTP bindings the operation name is appended to the service path, and the answer is
    // the bare result element without an envelope.
    QTest::newRow("HTTP POST") << documentAnswer(QStringLiteral("sgrCancelaProgramacaoResult"), kCancelled)
                               << Call([overHttp](const QUrl &url) {
                                      // The result is put into a unique_ptr of the common type, so
                                      // that the three bindings fit the one Call signature.
                                      return std::unique_ptr<tracking::sgrCancelaProgramacaoResult>(
                                          overHttp(tracking::SiviraFullWebServiceHttpPost(url)));
                                  })
                               << QByteArray("POST") << kPath + QLatin1String("/sgrCancelaProgramacao") << true;
    QTest::newRow("HTTP GET") << documentAnswer(QStringLiteral("sgrCancelaProgramacaoResult"), kCancelled)
                              << Call([overHttp](const QUrl &url) {
                                     return std::unique_ptr<tracking::sgrCancelaProgramacaoResult>(
                                         overHttp(tracking::SiviraFullWebServiceHttpGet(url)));
                                 })
                              << QByteArray("GET") << kPath + QLatin1String("/sgrCancelaProgramacao") << true;
}

void TestPartnerLoopback::cancelScheduleOverEachBinding()
{
    QFETCH(QByteArray, answer);
    QFETCH(Call, call);
    RecordingServer server;
    server.answer(200, answer);
    // Counted before the call, so that anything the call and the parser create is included in the
    // comparison below.
    const qint64 objects = Remotable::liveCount();
    {
        // The result lives only in this block; it has to be destroyed before the live count is
        // compared again.
        const std::unique_ptr<tracking::sgrCancelaProgramacaoResult> result = call(server.url(kPath));
        QVERIFY(result);
        QCOMPARE(result->Codigo(), 7);
        QVERIFY(result->Mensagem_Specified());
        QCOMPARE(result->Mensagem(), QStringLiteral("Programação cancelada"));
        QFETCH(bool, element);
        // SOAP yields the plain result class, whereas the HTTP bindings yield the class of the
        // global element.
        QCOMPARE(dynamic_cast<tracking::sgrCancelaProgramacaoResultElement *>(result.get()) != nullptr, element);
    }
    QCOMPARE(Remotable::liveCount(), objects);

    // One call must cause exactly one request. This also guards the first() below against an empty
    // list.
    QCOMPARE(server.requests().size(), 1);
    const RecordingServer::Request &r = server.requests().first();
    QTEST(r.method, "method");
    // For GET the recorded path still carries the query, so it is parsed as a URL to compare the
    // path alone.
    const QUrl target(QString::fromLatin1(r.path));
    QTEST(target.path(), "path");
    if (QTest::currentDataTag() == QLatin1String("SOAP")) {
        QCOMPARE(r.headers.value("soapaction"), ("\"" + kSvc + "/sgrCancelaProgramacao\"").toUtf8());
        QCOMPARE(r.headers.value("content-type"), QByteArray("text/xml; charset=utf-8"));
        // Looking for both elements in one string checks their order and the absence of anything
        // between them, along with the number written as text.
        QVERIFY2(r.body.contains("<a:IdUnidade>42</a:IdUnidade><a:cdProgramacao>PRG 9</a:cdProgramacao>"),
                 r.body.constData());
        // In XML only the ampersand of the password needs escaping; the equals and plus signs go
        // out unchanged.
        QVERIFY2(r.body.contains("<a:Senha>p&amp;ss=1+2</a:Senha>"), r.body.constData());
        return;
    }
    // The HTTP bindings have no SOAP action; their parameters are form fields.
    QVERIFY(!r.headers.contains("soapaction"));
    if (r.method == "POST") {
        QCOMPARE(r.headers.value("content-type"), QByteArray("application/x-www-form-urlencoded"));
        QCOMPARE(formFields(r.body), kFormFields);
        // The parameters, credentials included, travel in the body and must not show up in the
        // URL.
        QVERIFY(target.query().isEmpty());
    } else {
        QVERIFY(r.body.isEmpty());
        // The query has to stay fully encoded until formFields() has split it; a decoded ampersand
        // in the password would be taken for a separator.
        QCOMPARE(formFields(target.query(QUrl::FullyEncoded).toLatin1()), kFormFields);
    }
}

void TestPartnerLoopback::listResultOverHttpPost()
{
    RecordingServer server;
    // The root element is the array itself. The second note has just a NotaFiscal, so the parser
    // must cope with the other elements being absent.
    server.answer(200, documentAnswer(QStringLiteral("ArrayOfNotaEntregue"),
                                      QStringLiteral("<NotaEntregue><Identificador>V-1</Identificador><IdViagem>10</IdViagem>"
                                                     "<NotaFiscal>123</NotaFiscal><Serie>1</Serie>"
                                                     "<InicioEntrega>2024-05-01T09:00:00</InicioEntrega>"
                                                     "<ConclusaoEntrega>2024-05-01T09:30:00</ConclusaoEntrega>"
                                                     "<EntregaManual>false</EntregaManual><IdOperador>0</IdOperador>"
                                                     "</NotaEntregue><NotaEntregue><NotaFiscal>124</NotaFiscal>"
                                                     "</NotaEntregue>")));
    tracking::SiviraFullWebServiceHttpPost client(server.url(kPath));
    // The HTTP binding takes its parameters as text, the flag and the number of hours included.
    const soap::ObjectListOf<tracking::NotaEntregue> notes = client.RetornarNFsEntregues(
        QStringLiteral("u"), QStringLiteral("p"), QStringLiteral("123"), QStringLiteral("true"), QStringLiteral("24"));
    QCOMPARE(notes.size(), 2);
    QCOMPARE(notes.at(0)->IdViagem(), 10);
    QCOMPARE(notes.at(0)->ConclusaoEntrega()->toString(), QStringLiteral("2024-05-01T09:30:00"));
    QCOMPARE(notes.at(1)->NotaFiscal(), QStringLiteral("124"));
    // The list holds plain pointers and the caller owns the objects behind them.
    qDeleteAll(notes);
    QCOMPARE(formFields(server.requests().first().body),
             (QList<QPair<QString, QString>>{{"Login", "u"}, {"Senha", "p"}, {"CNPJEmissor", "123"},
                                             {"viagemFechadas", "true"}, {"periodoHoras", "24"}}));
}

void TestPartnerLoopback::httpErrorStatusFailsTheCall()
{
    RecordingServer server;
    // The body is plain text, so the failure has to come from the status and not from parsing a
    // result.
    server.answer(500, "System.InvalidOperationException: Missing parameter: Placa.");
    const qint64 objects = Remotable::liveCount();
    tracking::SiviraFullWebServiceHttpPost client(server.url(kPath));
    try {
        client.RetornarStatusVeiculo(QStringLiteral("u"), QStringLiteral("p"), QString());
        // Reached only if the call returned normally; without it a missing exception would pass
        // unnoticed.
        QFAIL("no failure on HTTP 500");
    } catch (const SoapTransportError &e) {
        QCOMPARE(e.httpStatus(), 500);
        QVERIFY2(e.message().contains(QLatin1String("RetornarStatusVeiculo")), qPrintable(e.message()));
    }
    // An answer that is no XML fails the call as well, leaving nothing behind.
    server.answer(200, "<StatusVeiculo xmlns=\"x\"><Placa>AB");
    // The status is 200 this time, but the text breaks off inside Placa, after the root element
    // has begun. Objects created up to that point must be released while the exception unwinds,
    // which the count below checks for both failed calls.
    QVERIFY_THROWS_EXCEPTION(SoapError, client.RetornarStatusVeiculo(QStringLiteral("u"), QStringLiteral("p"),
                                                                     QStringLiteral("ABC1D23")));
    QCOMPARE(Remotable::liveCount(), objects);

    // The query of a GET carries the credentials: a failure does not repeat it.
    tracking::SiviraFullWebServiceHttpGet unreachable(QUrl(QStringLiteral("http://127.0.0.1:1/sivirafull/Service.asmx")));
    try {
        // Nothing is expected to listen on port 1, so the call fails before any HTTP answer
        // exists. That is why the status compared below is 0.
        unreachable.Autenticar(QStringLiteral("u"), QStringLiteral("segredo"));
        QFAIL("no failure on a closed port");
    } catch (const SoapTransportError &e) {
        QVERIFY2(!e.message().contains(QLatin1String("segredo")), qPrintable(e.message()));
        QCOMPARE(e.httpStatus(), 0);
    }
}

void TestPartnerLoopback::freightPaymentReadsTheFieldsOfItsReturn()
{
    RecordingServer server;
    // The prefixes S and ns2 differ from those the client writes itself, so the parser must go by
    // namespace and local name. The second entry has a key but no value element.
    server.answer(200, "<S:Envelope xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\"><S:Body>"
                       "<ns2:executeResponse xmlns:ns2=\"http://transacional.example/\"><return>"
                       "<fields><key>status</key><value>APROVADO</value></fields>"
                       "<fields><key>mensagem</key></fields></return></ns2:executeResponse></S:Body></S:Envelope>");
    partner::freight::WSTransacional client(server.url(QStringLiteral("/WSTransacional")));
    partner::freight::requestTO request;
    request.setcontext(QStringLiteral("consulta"));
    // The return element is not an object of its own: its repeated fields elements become the list
    // directly. The request stays on the stack and remains the caller's.
    const soap::ObjectListOf<partner::freight::fieldTO> answer = client.execute(&request);
    QCOMPARE(answer.size(), 2);
    QCOMPARE(answer.at(0)->key(), QStringLiteral("status"));
    QCOMPARE(answer.at(0)->value_(), QStringLiteral("APROVADO"));
    // The Specified flag tells a missing element from one that is present but empty.
    QVERIFY(!answer.at(1)->value__Specified());
    qDeleteAll(answer);
    const RecordingServer::Request &r = server.requests().first();
    // This service has an empty default action, which is sent as a pair of quotes and not left
    // out.
    QCOMPARE(r.headers.value("soapaction"), QByteArray("\"\""));
    // Only execute carries the namespace prefix; arg0 and context are unqualified, unlike the
    // parameters of the tracking service. The fields list was not set and does not appear.
    QVERIFY2(r.body.contains("<a:execute xmlns:a=\"http://transacional.example/\"><arg0><context>consulta</context>"
                             "</arg0></a:execute>"),
             r.body.constData());
}

// The guiless main creates a QCoreApplication, which Qt networking needs, without requiring a
// display.
QTEST_GUILESS_MAIN(TestPartnerLoopback)
#include "tst_partnerloopback.moc"
