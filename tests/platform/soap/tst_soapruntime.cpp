/*
 * Checks the SOAP runtime from three sides with the small bindings of the rt namespace: what they
 * register, how objects turn into XML and back, and how calls are written and answers read. The
 * bindings are registered once at the start under a recorder, and the later tests work with those
 * registrations. Object tests go through serialize() and deserialize(). Call tests either run
 * against RecordingServer or use the client's request() and reply() directly, which handle the
 * bytes without a peer.
 */
#include "LoopbackServer.h"
#include "tests/platform/soap/RtContracts.h"
#include "tests/platform/soap/RtPorts.h"
#include "tests/platform/soap/RtRegistration.h"

#include "platform/soap/Registry.h"
#include "platform/soap/SoapDeserializer.h"
#include "platform/soap/SoapErrors.h"
#include "platform/soap/SoapSerializer.h"

#include <QRegularExpression>
#include <QTest>
#include <QXmlStreamReader>

using namespace soap;

namespace {

// Opens the envelope and the body that kEnvelopeEnd closes. faultDetail() uses this half alone to
// build an answer that breaks off.
const QString kEnvelopeStart = QStringLiteral("<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                                              "<s:Body>");
const QString kEnvelopeEnd = QStringLiteral("</s:Body></s:Envelope>");

// Takes the name and namespace of the root element from the object's own type, so a derived object
// is written under its derived name.
QString toXml(const Remotable &o)
{
    return serialize(o, o.xsType().xmlName, o.xsType().xmlNamespace);
}

} // namespace

class TestSoapRuntime : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void registrationsOfOtherBindings();
    void attributeTexts_data();
    void attributeTexts();

    void baseTypeElementsComeFirstInTheirNamespace();
    void derivedObjectsTravelWithXsiType();
    void elementFlags();
    void xmlElementsPassThrough();
    void badValuesAreRejected_data();
    void badValuesAreRejected();

    void documentCallWithUnqualifiedParts();
    void rpcRequestIsEncodedInLatin1();
    void rpcAnswerFillsResultAndOutputs();
    void faultDetail();

private:
    RegistrationRecorder m_recorder;
    // The registrations as text, one line each, taken in initTestCase() and read by
    // registrationsOfOtherBindings().
    QStringList m_log;
};

void TestSoapRuntime::initTestCase()
{
    // The observer has to be in place before the bindings register, or their lines would be
    // missing from the log. It is taken away again so that later registrations do not reach the
    // recorder.
    setRegistrationObserver(&m_recorder);
    rt::registerDocument();
    rt::registerRpc();
    m_log = m_recorder.takeLines();
    setRegistrationObserver(nullptr);
}

// Undoes the registrations in the reverse of their order.
void TestSoapRuntime::cleanupTestCase()
{
    rt::unregisterRpc();
    rt::unregisterDocument();
}

void TestSoapRuntime::registrationsOfOtherBindings()
{
    // On the list, contains() asks for a whole line, so every field between the bars must match,
    // empty ones included. The loop further down searches inside each line instead.
    QVERIFY(m_log.contains("RegisterMethodInfo | ServicoDocumento | Enviar |  | [ReturnName=\"return\"] | 9"));
    QVERIFY(m_log.contains("RegisterParamInfo | ServicoDocumento | Enviar | arg0 |  | [Namespace=\"urn:test-model\"] | 8"));
    QVERIFY(m_log.contains("RegisterParamInfo | ServicoDocumento | Enviar | return |  | "
                           "[Namespace=\"urn:test-model\", ArrayItemName=\"fields\"] | 8"));
    // No method or parameter information where the binding registers none.
    for (const QString &l : m_log)
        QVERIFY2(!l.contains(QLatin1String("| Texto |")) && !l.contains(QLatin1String("| ServicoRpc | Consulta")),
                 qPrintable(l));
    // RPC style: no document option.
    QVERIFY(m_log.contains("RegisterInvokeOptions | ServicoDocumento | document"));
    QVERIFY(!m_log.contains("RegisterInvokeOptions | ServicoRpc | document"));
    QVERIFY(m_log.contains("RegisterInterface | ServicoRpc | urn:test-service | ISO-8859-1 |  | "));
    // An array that is also a global element is registered twice, under one XML name.
    QVERIFY(m_log.contains("RegisterXSInfo | ArrayOfItem | urn:test-model | ArrayOfItem | "));
    // The last field names the type the element stands for, ArrayOfItem, where the plain array
    // above leaves it empty.
    QVERIFY(m_log.contains("RegisterXSInfo | ArrayOfItemElement | urn:test-model | ArrayOfItemElement | ArrayOfItem"));
    QVERIFY(m_log.contains("RegisterXSInfo | ResultadoTexto | urn:test-service | ResultadoTexto | "));
    // The item name given here is the one elementFlags() finds as the Linha elements inside
    // Linhas.
    QVERIFY(m_log.contains("RegisterExternalPropName | Pedido | Linhas | [ArrayItemName=\"Linha\"]"));
    // A client registers what it declares, even when another client did already.
    QCOMPARE(m_log.count("RegisterXSClass | Item | urn:test-model | Item |  | false | default"), 2);
}

void TestSoapRuntime::attributeTexts_data()
{
    QTest::addColumn<QString>("text");
    // The three expected columns are the parts of an attribute text; one that the text does not
    // mention is expected to be empty.
    QTest::addColumn<QString>("returnName");
    QTest::addColumn<QString>("ns");
    QTest::addColumn<QString>("item");
    QTest::newRow("method") << "[ReturnName=\"AgruparCargasResult\"]" << "AgruparCargasResult" << "" << "";
    // Two entries in one text, which must be split at the comma without the blank ending up in the
    // second name.
    QTest::newRow("list parameter") << "[Namespace=\"urn:x\", ArrayItemName=\"int\"]" << "" << "urn:x" << "int";
    QTest::newRow("element") << "[ArrayItemName=\"ModeloVeicular\"]" << "" << "" << "ModeloVeicular";
    QTest::newRow("empty") << "" << "" << "" << "";
}

void TestSoapRuntime::attributeTexts()
{
    QFETCH(QString, text);
    const AttributeText a = AttributeText::parse(text);
    // QTEST compares with the column of that name in the current row, so the expected values need
    // no QFETCH.
    QTEST(a.returnName, "returnName");
    QTEST(a.xmlNamespace, "ns");
    QTEST(a.arrayItemName, "item");
}

void TestSoapRuntime::baseTypeElementsComeFirstInTheirNamespace()
{
    rt::PontoReprogramado p;
    // The derived property is set first on purpose: the base element still has to come first in
    // the XML, so the order follows the types and not the calls.
    p.setStatusPonto(2);
    p.setCodigo(1);
    QCOMPARE(toXml(p), QStringLiteral("<a:PontoReprogramado xmlns:a=\"urn:test-model\" xmlns:b=\"urn:test-base\">"
                                      "<b:Codigo>1</b:Codigo><a:StatusPonto>2</a:StatusPonto></a:PontoReprogramado>"));
    // The static type passed in decides which class is created, which is what makes the cast on
    // the next line valid.
    auto back = deserialize(toXml(p), rt::PontoReprogramado::staticType);
    auto *b = static_cast<rt::PontoReprogramado *>(back.get());
    QCOMPARE(b->Codigo(), 1);
    QCOMPARE(b->StatusPonto(), 2);
    // Nome was never set and never written, so after reading it must still count as not given,
    // which differs from an empty text.
    QVERIFY(!b->Nome_Specified());
}

void TestSoapRuntime::derivedObjectsTravelWithXsiType()
{
    rt::Pedido order;
    // A derived object goes into Origem, which is read back below through a pointer to the base
    // type rt::Ponto.
    auto *origin = new rt::PontoReprogramado;
    origin->setNome(QStringLiteral("Doca 3"));
    origin->setStatusPonto(4);
    order.setOrigem(origin);
    const QString xml = toXml(order);
    // Since the element name does not give the derived type away, i:type has to. The prefixes i
    // and b are declared on this element, where they are first needed; a is already known from the
    // root.
    QVERIFY2(xml.contains(QStringLiteral("<a:Origem xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\" "
                                         "i:type=\"a:PontoReprogramado\" xmlns:b=\"urn:test-base\">"
                                         "<b:Nome>Doca 3</b:Nome><a:StatusPonto>4</a:StatusPonto></a:Origem>")),
             qPrintable(xml));
    auto back = deserialize(xml, rt::Pedido::staticType);
    rt::Ponto *read = static_cast<rt::Pedido *>(back.get())->Origem();
    QVERIFY(read);
    // Compares the addresses of the type objects. This must hold before the cast below, since a
    // plain rt::Ponto has no StatusPonto to read.
    QCOMPARE(&read->xsType(), &rt::PontoReprogramado::staticType);
    QCOMPARE(static_cast<rt::PontoReprogramado *>(read)->StatusPonto(), 4);
}

void TestSoapRuntime::elementFlags()
{
    rt::Pedido order;
    auto item = [](const char *text) {
        auto *i = new rt::Item;
        i->setDescricao(QString::fromUtf8(text));
        return i;
    };
    // The two lists hold the same type but are written differently: Itens repeats its own element
    // for each item, while Linhas is one element with a Linha inside for each.
    order.setItens({item("a"), item("b")});
    order.setLinhas({item("c")});
    // Both numbers sit where a wrong width or sign would show: -300 does not fit in 8 bits, and
    // 200 does not fit in a signed byte.
    order.setSequencia(-300);
    order.setVolume(200);
    // Nota is written without a prefix, outside the namespace of its neighbours, and must be found
    // again that way.
    order.setNota(QStringLiteral("solta"));
    const QString xml = toXml(order);
    // Total appears as 0 although nothing set it, whereas an unset property such as Numero is left
    // out altogether.
    QCOMPARE(xml, QStringLiteral("<a:Pedido xmlns:a=\"urn:test-model\">"
                                 "<a:Itens><a:Descricao>a</a:Descricao></a:Itens>"
                                 "<a:Itens><a:Descricao>b</a:Descricao></a:Itens>"
                                 "<a:Linhas><a:Linha><a:Descricao>c</a:Descricao></a:Linha></a:Linhas>"
                                 "<a:Sequencia>-300</a:Sequencia><a:Volume>200</a:Volume>"
                                 "<Nota>solta</Nota><a:Total>0</a:Total></a:Pedido>"));

    auto back = deserialize(xml, rt::Pedido::staticType);
    auto *b = static_cast<rt::Pedido *>(back.get());
    QCOMPARE(b->Itens().size(), 2);
    QCOMPARE(b->Itens().at(1)->Descricao(), QStringLiteral("b"));
    QCOMPARE(b->Linhas().size(), 1);
    QCOMPARE(b->Sequencia(), qint16(-300));
    QCOMPARE(b->Volume(), quint8(200));
    QCOMPARE(b->Nota(), QStringLiteral("solta"));
    QVERIFY(b->Total());
    QCOMPARE(b->Total()->toString(), QStringLiteral("0"));
    // Writing the object that was read must give the same text, which also covers the elements not
    // compared one by one above.
    QCOMPARE(toXml(*b), xml);
}

void TestSoapRuntime::xmlElementsPassThrough()
{
    rt::Pedido order;
    const QString schema = QStringLiteral("<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" id=\"NewDataSet\">"
                                          "<xs:element name=\"Table\"/></xs:schema>");
    // The schema is handed over as finished XML and must appear in the output unchanged, neither
    // escaped nor given other prefixes.
    order.setschema(schema);
    // 5000000000 lies above 2147483647, the largest 32-bit int, so the value has to travel as
    // x:long and come back in the same width.
    order.setDados(QVariant(qlonglong(5000000000)));
    const QString xml = toXml(order);
    QVERIFY2(xml.contains(schema), qPrintable(xml));
    QVERIFY2(xml.contains(QStringLiteral("<a:Dados xmlns:x=\"http://www.w3.org/2001/XMLSchema\" "
                                         "xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\" i:type=\"x:long\">5000000000</a:Dados>")),
             qPrintable(xml));
    auto back = deserialize(xml, rt::Pedido::staticType);
    auto *b = static_cast<rt::Pedido *>(back.get());
    QCOMPARE(b->Dados(), QVariant(qlonglong(5000000000)));
    QCOMPARE(toXml(*b), xml);
}

void TestSoapRuntime::badValuesAreRejected_data()
{
    QTest::addColumn<QString>("content");
    // Each text is placed inside an otherwise valid Pedido. The numbers lie just outside or well
    // beyond their types: 256 for a byte that ends at 255, 40000 for a short that ends at 32767.
    QTest::newRow("byte above 255") << "<a:Volume>256</a:Volume>";
    QTest::newRow("short overflow") << "<a:Sequencia>40000</a:Sequencia>";
    QTest::newRow("decimal with comma") << "<a:Total>1,5</a:Total>";
    QTest::newRow("date in local form") << "<a:Entrega>01/02/2024</a:Entrega>";
    QTest::newRow("element inside a text") << "<a:Numero><b>x</b></a:Numero>";
    // Opens an element and never closes it, so the closing tag of Pedido no longer matches.
    QTest::newRow("unbalanced") << "<a:Numero>";
}

void TestSoapRuntime::badValuesAreRejected()
{
    QFETCH(QString, content);
    // The Linha ahead of the bad content is valid, so objects already exist when the error
    // strikes. The count of live objects must return to this value, or the exception has leaked
    // them.
    const qint64 before = Remotable::liveCount();
    QVERIFY_THROWS_EXCEPTION(
        SoapError, deserialize(QStringLiteral("<a:Pedido xmlns:a=\"urn:test-model\"><a:Linhas><a:Linha/></a:Linhas>%1"
                                              "</a:Pedido>")
                                   .arg(content),
                               rt::Pedido::staticType));
    QCOMPARE(Remotable::liveCount(), before);
}

void TestSoapRuntime::documentCallWithUnqualifiedParts()
{
    RecordingServer server;
    // The parts return and fields carry no namespace while Descricao does. The second, empty
    // fields element still has to yield an item, hence the size of 2.
    server.answer(200, (kEnvelopeStart
                        + "<n:EnviarResponse xmlns:n=\"urn:test-service\"><return>"
                          "<fields><Descricao xmlns=\"urn:test-model\">k=v</Descricao></fields>"
                          "<fields/></return></n:EnviarResponse>"
                        + kEnvelopeEnd)
                           .toUtf8());
    rt::ServicoDocumento client(server.url(QStringLiteral("/doc")));
    rt::Pedido order;
    order.setNumero(QStringLiteral("42"));
    const ObjectListOf<rt::Item> items = client.Enviar(&order);
    QCOMPARE(items.size(), 2);
    QCOMPARE(items.at(0)->Descricao(), QStringLiteral("k=v"));
    // The list holds bare pointers, and the caller has to delete the items.
    qDeleteAll(items);

    // Refers into the server's own list, so no further request may arrive while it is in use.
    const RecordingServer::Request &r = server.requests().first();
    // The header carries the action inside double quotes; soapAction(), compared in the Latin-1
    // test, gives it without them.
    QCOMPARE(r.headers.value("soapaction"), QByteArray("\"urn:test-service/ServicoDocumento/Enviar\""));
    // The wrapper and arg0 follow different rules: arg0 has no prefix, yet the Numero inside it
    // belongs to the model's namespace.
    QVERIFY2(r.body.contains("<s:Body><a:Enviar xmlns:a=\"urn:test-service\"><arg0 xmlns:b=\"urn:test-model\">"
                             "<b:Numero>42</b:Numero>"),
             r.body.constData());
}

void TestSoapRuntime::rpcRequestIsEncodedInLatin1()
{
    // Nothing needs to listen at this address: the test calls request(), which returns the bytes
    // of the message instead of sending them.
    rt::ServicoRpc client(QUrl(QStringLiteral("http://127.0.0.1:9/rpc")));
    rt::Item item;
    item.setDescricao(QStringLiteral("ação"));
    // The values are matched to the parameters by position: chave, limite, itens and dados. The
    // item lives on the stack and stays the test's own.
    const QByteArray body = client.request(u"Consulta", {Value(QStringLiteral("São Paulo €")), Value(qint64(10)),
                                                         Value(ObjectList{&item}), Value(QVariant(true))});
    QCOMPARE(client.contentType(), QByteArray("text/xml; charset=ISO-8859-1"));
    QCOMPARE(client.soapAction(u"Consulta"), QStringLiteral("urn:test-service#Consulta"));
    QVERIFY(body.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"));
    // The letter ã becomes the single byte E3. The euro sign, U+20AC, has no place in Latin-1 and
    // is written as the reference 8364, its decimal code.
    QVERIFY2(body.contains("<chave i:type=\"x:string\">S\xe3o Paulo &#8364;</chave>"), body.constData());
    QVERIFY2(body.contains("<limite i:type=\"x:int\">10</limite>"), body.constData());
    // The length of the list goes into the array type, so one item gives Item[1]. Unlike in the
    // document style, Descricao has no prefix here and each element states its type.
    QVERIFY2(body.contains("<itens i:type=\"e:Array\" xmlns:b=\"urn:test-model\" e:arrayType=\"b:Item[1]\">"
                           "<item i:type=\"b:Item\"><Descricao i:type=\"x:string\">a\xe7\xe3o</Descricao></item></itens>"),
             body.constData());
    QVERIFY2(body.contains("<dados i:type=\"x:boolean\">true</dados>"), body.constData());
    // total is filled by the answer only, so the request must not mention it.
    QVERIFY2(!body.contains("<total"), body.constData());
    QVERIFY2(body.contains("<a:Consulta xmlns:a=\"urn:test-service\" "
                           "s:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">"),
             body.constData());

    // The peer reads it back as Latin-1.
    QXmlStreamReader check(body);
    // The reader reports an error only on reaching it, so the whole message is read before
    // hasError() is asked.
    while (!check.atEnd())
        check.readNext();
    QVERIFY2(!check.hasError(), qPrintable(check.errorString()));
}

void TestSoapRuntime::rpcAnswerFillsResultAndOutputs()
{
    RecordingServer server;
    // The server labels every answer as UTF-8 in its HTTP header, while these bytes are Latin-1 as
    // their XML declaration says. The text "pão" comes out right only if the declaration decides:
    // E3 followed by an o is not valid UTF-8.
    server.answer(200, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
                       "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                       "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                       "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"><s:Body>"
                       "<n:ConsultaResponse xmlns:n=\"urn:test-service\">"
                       "<return xsi:type=\"n:Array\"><item><Descricao>p\xe3o</Descricao></item>"
                       "<item><Descricao>leite</Descricao><Peso>1.50</Peso></item></return>"
                       "<dados xsi:type=\"xsd:int\">7</dados><total xsi:type=\"xsd:int\">3</total>"
                       "</n:ConsultaResponse></s:Body></s:Envelope>");
    rt::ServicoRpc client(server.url(QStringLiteral("/rpc")));
    // dados goes in as a text and comes back as a number, so type and value are both replaced. The
    // -1 in total shows afterwards whether the call wrote to it.
    QVariant dados = QStringLiteral("in");
    int total = -1;
    const ObjectListOf<rt::Item> items = client.Consulta(QStringLiteral("x"), 2, {}, dados, total);
    QCOMPARE(items.size(), 2);
    QCOMPARE(items.at(0)->Descricao(), QStringLiteral("pão"));
    // The trailing zero has to survive, which a detour through a floating-point number would lose.
    QCOMPARE(items.at(1)->Peso()->toString(), QStringLiteral("1.50"));
    qDeleteAll(items);
    QCOMPARE(dados, QVariant(7));
    QCOMPARE(total, 3);
    QCOMPARE(server.requests().first().headers.value("soapaction"), QByteArray("\"urn:test-service#Consulta\""));

    // Replaces the canned answer for the second call. The response element is empty, and
    // Executar() has to accept that without an exception.
    server.answer(200, (kEnvelopeStart + "<n:ExecutarResponse xmlns:n=\"urn:test-service\"/>" + kEnvelopeEnd).toUtf8());
    client.Executar(QStringLiteral("ok"));
}

void TestSoapRuntime::faultDetail()
{
    // No server is needed, since reply() is handed the bytes of an answer directly.
    rt::ServicoDocumento client(QUrl(QStringLiteral("http://127.0.0.1:9/")));
    const QByteArray body = (kEnvelopeStart
                             + "<s:Fault><faultcode>s:Server</faultcode><faultstring>Falhou</faultstring>"
                               "<detail><erro xmlns=\"urn:e\">42</erro></detail></s:Fault>"
                             + kEnvelopeEnd)
                                .toUtf8();
    try {
        client.reply(u"Texto", body);
        // Reached only if reply() returns normally, which would mean the fault was taken for a
        // result.
        QFAIL("no fault");
    } catch (const SoapFault &f) {
        QCOMPARE(f.faultCode(), QStringLiteral("s:Server"));
        QCOMPARE(f.message(), QStringLiteral("Falhou"));
        // The element's name and namespace may be written in more than one way, so only the text
        // between the tags is compared.
        QVERIFY2(f.detail().contains(QLatin1String(">42</")), qPrintable(f.detail()));
    }
    // A fault that breaks off inside its detail is still the fault, with the
    // detail read up to the break.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
    // The body stops in an element that is never closed and whose prefix a is not declared. Code,
    // text and the erro element come before that point and must survive; from here on a warning
    // fails the test too.
    try {
        client.reply(u"Texto", (kEnvelopeStart + "<s:Fault><faultcode>s:Server</faultcode><faultstring>Falhou</faultstring>"
                                                  "<detail><erro>42</erro><a:x>")
                                   .toUtf8());
        QFAIL("no fault");
    } catch (const SoapFault &f) {
        QCOMPARE(f.message(), QStringLiteral("Falhou"));
        QVERIFY2(f.detail().startsWith(QLatin1String("<erro>42</erro>")), qPrintable(f.detail()));
    }
    // Well-formed markup that is no SOAP envelope counts as a transport error, not as a fault sent
    // by the service.
    QVERIFY_THROWS_EXCEPTION(SoapTransportError, client.reply(u"Texto", "<html/>"));
    // A wrong call is refused while the request is being built: first an unknown method, then a
    // number that Texto does not take, then a missing argument.
    QVERIFY_THROWS_EXCEPTION(SoapError, client.request(u"Inexistente", {}));
    QVERIFY_THROWS_EXCEPTION(SoapError, client.request(u"Texto", {Value(qint64(1))}));
    QVERIFY_THROWS_EXCEPTION(SoapError, client.request(u"Texto", {}));

    const Reply text = client.reply(u"Texto", (kEnvelopeStart + "<n:TextoResponse xmlns:n=\"urn:test-service\">"
                                                                "<n:TextoResult>abc</n:TextoResult></n:TextoResponse>"
                                               + kEnvelopeEnd)
                                                  .toUtf8());
    // std::get throws if the result holds another type, so this line checks the type as well as
    // the text.
    QCOMPARE(std::get<QString>(text.result()), QStringLiteral("abc"));

    // An answer without the result element gives the empty value of the result's type.
    const Reply none = client.reply(u"Texto", (kEnvelopeStart + "<n:TextoResponse xmlns:n=\"urn:test-service\"/>"
                                               + kEnvelopeEnd)
                                                  .toUtf8());
    // A null and an empty QString compare equal, so either satisfies this; what matters is that
    // the result holds a QString at all.
    QCOMPARE(std::get<QString>(none.result()), QString());
}

QTEST_GUILESS_MAIN(TestSoapRuntime)
#include "tst_soapruntime.moc"
