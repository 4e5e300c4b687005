/*
 * Runs the generated clients against an HTTP server inside the test process. Each table row holds
 * a canned answer, the expected SOAPAction, the expected element paths of the request and a
 * function that makes the call and checks the decoded result. The test body starts a server, hands
 * its address to that function and then examines what was recorded. Separate tests cover faults,
 * HTTP errors, unreachable or unsuitable addresses and a port type nobody registered. Registration
 * has to come before any client is built.
 */
#include "tms/TmsContracts.h"
#include "tms/TmsPorts.h"
#include "tms/TransportManagementClients.h"

#include "platform/soap/SoapErrors.h"

#include "tests/platform/soap/LoopbackServer.h"

#include <QTcpServer>
#include <QTest>
#include <QXmlStreamReader>

#include <functional>

using namespace soap;

namespace {

const QString kDc = QStringLiteral("http://schemas.datacontract.org/2004/07/");
const QString kVud = kDc + QLatin1String("VUD.WebService");

// Builds a successful answer around the given content. The prefixes a and i are declared on the
// result element, so content may use them freely but must declare others, such as b, itself.
QByteArray envelope(const QString &operation, const QString &resultContent)
{
    return QStringLiteral("<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>"
                          "<%1Response xmlns=\"http://tempuri.org/\"><%1Result xmlns:a=\"%2\" "
                          "xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\">%3</%1Result></%1Response>"
                          "</s:Body></s:Envelope>")
        .arg(operation, kVud, resultContent)
        .toUtf8();
}

// Path of every element under the operation element (name@namespace, nested
// with '/'), in document order: what the peer's parser walks through.
QStringList bodyElements(const QByteArray &request)
{
    // The stack holds the open elements from the operation downwards; each start tag adds one
    // joined path to the result.
    QStringList out, stack;
    QXmlStreamReader r(request);
    int depth = 0;
    // The loop also ends on malformed XML, and the result then holds only the paths met before the
    // error.
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            ++depth;
            // Envelope is at depth 1 and Body at 2, so the operation at depth 3 is the first to be
            // recorded.
            if (depth >= 3) {
                stack << r.name().toString() + QLatin1Char('@') + r.namespaceUri().toString();
                out << stack.join(QLatin1Char('/'));
            }
        } else if (r.isEndElement()) {
            // The test comes before the decrement, so an element is popped at the depth at which
            // it was pushed.
            if (depth >= 3)
                stack.removeLast();
            --depth;
        }
    }
    return out;
}

} // namespace

// The table-driven test covers one operation for each of four port types; the other tests need no
// table.
class TestTmsLoopback : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void oneOperationPerPortType_data();
    void oneOperationPerPortType();
    void faultsAndTransportErrors();
    void unregisteredPortTypeIsRefused();
};

void TestTmsLoopback::initTestCase()
{
    // Without this the client constructors in the tests would throw, as the last test shows for an
    // unknown port type.
    registerTransportManagementClients();
}

using Exchange = std::function<void(const QUrl &)>;
// Allows a function to be a table column, so that each row can bring its own typed call and
// checks.
Q_DECLARE_METATYPE(Exchange)

void TestTmsLoopback::oneOperationPerPortType_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("soapAction");
    QTest::addColumn<QStringList>("elements");
    QTest::addColumn<Exchange>("exchange");

    const QString svc = QStringLiteral("http://tempuri.org/");
    const QString carga = kDc + QLatin1String("Dominio.ObjetosDeValor.WebService.Carga");
    const QString pessoas = kDc + QLatin1String("Dominio.ObjetosDeValor.Embarcador.Pessoas");

    // The list holds two contracts, so the path of PostagemCorreios is expected twice, each time
    // followed by the one element that was set. Elements left unset must not be sent.
    QTest::newRow("ICargas, misspelt operation, list of contracts")
        << envelope("AtualizarPLPeObejtoPostalCorreios",
                    "<a:CodigoMensagem>200</a:CodigoMensagem><a:DataRetorno>01/02/2024 10:00:00</a:DataRetorno>"
                    "<a:Mensagem i:nil=\"true\"/><a:Objeto>true</a:Objeto><a:Status>true</a:Status>")
        << QStringLiteral("\"http://tempuri.org/ICargas/AtualizarPLPeObejtoPostalCorreios\"")
        << QStringList{"AtualizarPLPeObejtoPostalCorreios@" + svc,
                       "AtualizarPLPeObejtoPostalCorreios@" + svc + "/postagensCorreios@" + svc,
                       "AtualizarPLPeObejtoPostalCorreios@" + svc + "/postagensCorreios@" + svc + "/PostagemCorreios@" + carga,
                       "AtualizarPLPeObejtoPostalCorreios@" + svc + "/postagensCorreios@" + svc + "/PostagemCorreios@" + carga
                           + "/NumeroEtiqueta@" + carga,
                       "AtualizarPLPeObejtoPostalCorreios@" + svc + "/postagensCorreios@" + svc + "/PostagemCorreios@" + carga,
                       "AtualizarPLPeObejtoPostalCorreios@" + svc + "/postagensCorreios@" + svc + "/PostagemCorreios@" + carga
                           + "/NumeroPedidoEmbarcador@" + carga}
        << Exchange([](const QUrl &url) {
               tms::ICargas client(url);
               auto *first = new tms::PostagemCorreios;
               first->setNumeroEtiqueta(QStringLiteral("JT123456789BR"));
               auto *second = new tms::PostagemCorreios;
               second->setNumeroPedidoEmbarcador(QStringLiteral("P-9"));
               const ObjectListOf<tms::PostagemCorreios> items{first, second};
               std::unique_ptr<tms::RetornoOfboolean> r = client.AtualizarPLPeObejtoPostalCorreios(items);
               // The items can go as soon as the call returns, because the answer does not refer
               // to them.
               qDeleteAll(items); // arguments stay the caller's
               QVERIFY(r);
               QCOMPARE(r->CodigoMensagem(), 200);
               QCOMPARE(r->DataRetorno(), QStringLiteral("01/02/2024 10:00:00"));
               // Mensagem came as nil: its flag is raised although the text is empty.
               QVERIFY(r->Mensagem_Specified());
               QVERIFY(r->Mensagem().isEmpty());
               QVERIFY(r->Objeto());
               QVERIFY(r->Status());
           });

    // Mixes a single contract with a list in one request. The children of each argument lie in the
    // namespace of their own contract, while the arguments themselves lie in that of the service.
    QTest::newRow("INFe, contract and list of contracts")
        << envelope("IntegrarNotasFiscais", "<a:Objeto>false</a:Objeto><a:Status>false</a:Status>")
        << QStringLiteral("\"http://tempuri.org/INFe/IntegrarNotasFiscais\"")
        << QStringList{"IntegrarNotasFiscais@" + svc, "IntegrarNotasFiscais@" + svc + "/protocolo@" + svc,
                       "IntegrarNotasFiscais@" + svc + "/protocolo@" + svc + "/protocoloIntegracaoCarga@" + carga,
                       "IntegrarNotasFiscais@" + svc + "/TokensXMLNotasFiscais@" + svc,
                       "IntegrarNotasFiscais@" + svc + "/TokensXMLNotasFiscais@" + svc + "/TokenNF@" + kDc
                           + "Dominio.ObjetosDeValor.Embarcador.NFe",
                       "IntegrarNotasFiscais@" + svc + "/TokensXMLNotasFiscais@" + svc + "/TokenNF@" + kDc
                           + "Dominio.ObjetosDeValor.Embarcador.NFe/Token@" + kDc + "Dominio.ObjetosDeValor.Embarcador.NFe"}
        << Exchange([](const QUrl &url) {
               tms::INFe client(url);
               tms::Protocolos_WsCarga protocol;
               protocol.setprotocoloIntegracaoCarga(77);
               // The list passed below holds a bare pointer, so the token stays owned here and
               // must outlive the call.
               auto token = std::make_unique<tms::TokenNF>();
               token->setToken(QStringLiteral("abc"));
               auto r = client.IntegrarNotasFiscais(&protocol, {token.get()});
               // A false that was sent differs from a value that was not: Objeto has its flag up,
               // CodigoMensagem does not.
               QVERIFY(r->Objeto_Specified());
               QVERIFY(!r->Objeto());
               QVERIFY(!r->CodigoMensagem_Specified());
           });

    // The answer nests one contract in another from a different namespace, so prefixes b and c are
    // declared on the elements that introduce them.
    QTest::newRow("ICTe, answer in the CT-e of the document model")
        << envelope("BuscarCTePorChave",
                    QStringLiteral("<a:Objeto xmlns:b=\"%1Dominio.ObjetosDeValor.Embarcador.CTe\"><b:Chave>3524</b:Chave>"
                                   "<b:Emitente xmlns:c=\"%2\"><c:CNPJ>123</c:CNPJ></b:Emitente></a:Objeto>"
                                   "<a:Status>true</a:Status>")
                        .arg(kDc, pessoas))
        << QStringLiteral("\"http://tempuri.org/ICTe/BuscarCTePorChave\"")
        << QStringList{"BuscarCTePorChave@" + svc, "BuscarCTePorChave@" + svc + "/chaveCTe@" + svc}
        << Exchange([](const QUrl &url) {
               tms::ICTe client(url);
               auto r = client.BuscarCTePorChave(QStringLiteral("3524"));
               QVERIFY(r->Objeto());
               // The envelope used here must yield the CTe of this namespace and not its namesake
               // from the web-service one.
               QCOMPARE(&r->Objeto()->xsType(), &tms::CTe_EmbCTe::staticType);
               QCOMPARE(r->Objeto()->Chave(), QStringLiteral("3524"));
               QVERIFY(r->Objeto()->Emitente());
               QCOMPARE(r->Objeto()->Emitente()->CNPJ(), QStringLiteral("123"));
           });

    // Six arguments must appear in the order of the operation's table. The empty string is among
    // them and still gets its element.
    QTest::newRow("IMDFe, enumeration payload and parameters in order")
        << envelope("AtualizarSituacaoMDFeAquaviario", "<a:Objeto>true</a:Objeto>")
        << QStringLiteral("\"http://tempuri.org/IMDFe/AtualizarSituacaoMDFeAquaviario\"")
        << QStringList{"AtualizarSituacaoMDFeAquaviario@" + svc,
                       "AtualizarSituacaoMDFeAquaviario@" + svc + "/chaveMDFe@" + svc,
                       "AtualizarSituacaoMDFeAquaviario@" + svc + "/statusMDFe@" + svc,
                       "AtualizarSituacaoMDFeAquaviario@" + svc + "/protocolo@" + svc,
                       "AtualizarSituacaoMDFeAquaviario@" + svc + "/dataEvento@" + svc,
                       "AtualizarSituacaoMDFeAquaviario@" + svc + "/mensagemRetornoSefaz@" + svc,
                       "AtualizarSituacaoMDFeAquaviario@" + svc + "/motivo@" + svc}
        << Exchange([](const QUrl &url) {
               tms::IMDFe client(url);
               // The offset is in minutes, so -180 is -03:00. The object lives on the stack and is
               // passed by address; the call must not take it over.
               XsDateTime when(QDate(2024, 5, 2), 13, 45, 0, 0, XsDateTime::Zone::Offset, -180);
               auto r = client.AtualizarSituacaoMDFeAquaviario(QStringLiteral("K"), tms::StatusMDFe::Encerrado,
                                                               QStringLiteral("P"), &when, QString(),
                                                               QStringLiteral("ok"));
               QVERIFY(r->Objeto());
           });
}

void TestTmsLoopback::oneOperationPerPortType()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, soapAction);
    QFETCH(QStringList, elements);
    QFETCH(Exchange, exchange);

    // A new server for each row, so the request count below concerns this row alone.
    RecordingServer server;
    // The answer has to be in place before the call, since the call waits for it.
    server.answer(200, answer);
    exchange(server.url());
    // A failed check inside the function leaves only that function. Without this test the row
    // would go on to compare a request that may never have been sent.
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(server.requests().size(), 1);
    const RecordingServer::Request &r = server.requests().first();
    QCOMPARE(r.method, QByteArray("POST"));
    // The path is the same for all four port types; the SOAPAction header is what tells them
    // apart.
    QCOMPARE(r.path, QByteArray("/Cargas.svc"));
    // Header names are looked up in lower case. The quotes belong to the SOAPAction value and are
    // part of the comparison.
    QCOMPARE(QString::fromUtf8(r.headers.value("soapaction")), soapAction);
    QCOMPARE(r.headers.value("content-type"), QByteArray("text/xml; charset=utf-8"));
    QVERIFY(r.body.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>"));
    QCOMPARE(bodyElements(r.body), elements);
}

void TestTmsLoopback::faultsAndTransportErrors()
{
    RecordingServer server;
    // One client serves the first three cases, which also shows that it can be used again after a
    // failed call.
    tms::ICargas client(server.url());

    // Status 500 with a Fault in the body must surface as the fault itself, with its code and
    // text, and not as a mere HTTP error.
    server.answer(500, "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><s:Fault>"
                       "<faultcode>s:Client</faultcode><faultstring xml:lang=\"pt-BR\">Carga não encontrada</faultstring>"
                       "</s:Fault></s:Body></s:Envelope>");
    // Caught by hand because the contents of the exception are checked; the macro used further
    // down only checks its type.
    try {
        client.FecharCarga(5);
        QFAIL("no fault");
    } catch (const SoapFault &f) {
        QCOMPARE(f.faultCode(), QStringLiteral("s:Client"));
        QCOMPARE(f.faultString(), QStringLiteral("Carga não encontrada"));
    }

    // The body is not SOAP, so the HTTP status is all there is to report.
    server.answer(404, "<html>not here</html>");
    try {
        client.FecharCarga(5);
        QFAIL("no error");
    } catch (const SoapTransportError &e) {
        QCOMPARE(e.httpStatus(), 404);
    }

    // An answer of another operation carries no result: the envelope is absent.
    server.answer(200, envelope("OutraOperacao", "<a:Status>true</a:Status>"));
    QVERIFY(!client.FecharCarga(5));

    // Nobody listening.
    quint16 port;
    {
        // Port 0 makes the system pick a free port. Closing the probe at the end of the block
        // leaves that port with no listener, so the connection below is refused.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        port = probe.serverPort();
    }
    tms::ICargas nowhere(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port)));
    QVERIFY_THROWS_EXCEPTION(SoapTransportError, nowhere.FecharCarga(1));

    // The address is well formed but its scheme is not HTTP, which must end in a transport error
    // instead of a file being read.
    tms::ICargas wrongScheme(QUrl(QStringLiteral("file:///etc/passwd")));
    QVERIFY_THROWS_EXCEPTION(SoapTransportError, wrongScheme.FecharCarga(1));
}

void TestTmsLoopback::unregisteredPortTypeIsRefused()
{
    // A descriptor without operations that was never registered.
    static const InterfaceType stranger{u"IStranger", nullptr, 0};
    // The constructor itself throws, so the error appears before any call is made and nothing has
    // to listen at the address.
    QVERIFY_THROWS_EXCEPTION(SoapError, RemoteInterface(stranger, QUrl(QStringLiteral("http://127.0.0.1:9/"))));
}

// A core application is enough here: it provides the event handling that sockets need, without a
// GUI.
QTEST_GUILESS_MAIN(TestTmsLoopback)
#include "tst_tmsloopback.moc"
