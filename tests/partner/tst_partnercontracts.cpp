/*
 * Checks the message classes and clients of four partner contracts: the text of requests, the
 * reading of answers, and who frees which object. Request tests compare a client's output byte for
 * byte with a fixed text, table tests walk the ComplexType tables of the contracts, and
 * destruction tests build trees of Logged objects and read the order of freeing from a log. The
 * live counts of Remotable, XsDecimal and XsDateTime are shared by the whole program, so a test
 * notes them before it creates objects and compares with that start.
 */
#include "PartnerTestSupport.h"
#include "services/partner/FreightPorts.h"
#include "services/partner/InterfacesPorts.h"
#include "services/partner/PartnerServices.h"
#include "services/partner/RiskPorts.h"
#include "services/partner/TrackingPorts.h"

#include "platform/soap/SoapDeserializer.h"
#include "platform/soap/SoapErrors.h"

#include <QTest>

#include <functional>

using namespace soap;
namespace risk = partner::risk;
namespace tracking = partner::tracking;
namespace freight = partner::freight;
namespace interfaces = partner::interfaces;

namespace {

// Common start of the risk contract's namespaces; readFlagsTellWhatThePeerSent appends the part
// that differs.
const QString kDc = QStringLiteral("http://schemas.datacontract.org/2004/07/");
// The clients need an address to be constructed, but the tests only take the message text from
// request() or hand an answer's text to reply().
const QUrl kNowhere(QStringLiteral("http://127.0.0.1:9/svc"));

// Compares a message with its expected text, showing the whole of it when
// they differ.
bool sameText(const QByteArray &actual, const QByteArray &expected)
{
    if (actual == expected)
        return true;
    qWarning("actual:   %s", actual.constData());
    qWarning("expected: %s", expected.constData());
    return false;
}

// Returns a heap copy, because the setters of the contract classes take a pointer and the object
// then frees it. The text must be a valid decimal, as the parse result is dereferenced unchecked.
XsDecimal *decimal(const char16_t *text)
{
    return new XsDecimal(*XsDecimal::fromString(text));
}

// Same contract as decimal(): the text must parse, and the object whose setter receives the
// pointer becomes its owner.
XsDateTime *dateTime(const char16_t *text)
{
    return new XsDateTime(*XsDateTime::fromString(text));
}

// A contract class that writes its tag into a log when destroyed, with the
// decimals and date-times alive at that moment (counted from the test's
// start): what its container has not freed yet.
struct LiveBase
{
    // Kept outside the template so that every Logged<T> subtracts the same start values; static
    // members of Logged itself would exist once per T.
    static inline qint64 decimals = 0, dates = 0;
    // Call this before the test creates its first decimal or date-time. Values created earlier
    // would become part of the start and be missing from the logged numbers.
    static void reset()
    {
        decimals = XsDecimal::liveCount();
        dates = XsDateTime::liveCount();
    }
};

// The destructor body runs before the destructor of T, so the entry is written while everything
// the object owns is still alive. A parent therefore appears in the log before its children, and
// its own values are still counted in its entry. The log is a plain pointer and has to outlive the
// object.
template <class T>
class Logged : public T
{
public:
    Logged(QString tag, QStringList *log) : m_tag(std::move(tag)), m_log(log) {}
    ~Logged() override
    {
        // An entry reads like "Carga d2 t3": the tag, then two decimals and three date-times
        // created since reset() and not yet freed.
        m_log->append(QStringLiteral("%1 d%2 t%3")
                          .arg(m_tag)
                          .arg(XsDecimal::liveCount() - LiveBase::decimals)
                          .arg(XsDateTime::liveCount() - LiveBase::dates));
    }

private:
    QString m_tag;
    QStringList *m_log;
};

// Every complex type of the four contracts.
QList<const ComplexType *> allComplexTypes()
{
    QList<const ComplexType *> out;
    for (const ComplexType *t : risk::complexTypes())
        out << t;
    for (const ComplexType *t : tracking::complexTypes())
        out << t;
    for (const ComplexType *t : freight::complexTypes())
        out << t;
    for (const ComplexType *t : interfaces::complexTypes())
        out << t;
    return out;
}

// Adds the part of the namespace after its last slash, so that types with equal names in different
// contracts get different row names. A namespace without a slash is used whole.
QString typeRowName(const ComplexType *t)
{
    return t->internalName.toString() + QLatin1Char('@') + t->xmlNamespace.toString().section(QLatin1Char('/'), -1);
}

} // namespace

using Build = std::function<QByteArray()>;
// Lets a function stand in a data column. The row stores how to build the message, and the
// building happens inside the test, between its two readings of the live count.
Q_DECLARE_METATYPE(Build)

class TestPartnerContracts : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this once, ahead of the first test and its data function, so the services are
    // registered before any client or type is used.
    void initTestCase();

    void requestPerPortType_data();
    void requestPerPortType();
    void referenceElementPassesThrough();
    void nfeStructWritesAllFourteenElements();
    void resultsWriteInheritedElementsFirst();
    void filtersAreItemsOfTheirList();

    void newObjectWritesRequiredElementsOnly_data();
    void newObjectWritesRequiredElementsOnly();
    void fullObjectsRoundTrip_data();
    void fullObjectsRoundTrip();
    void riskElementsStandInOrdinalOrder();
    void elementFlagsOfTheTables();
    void readFlagsTellWhatThePeerSent();

    void destroyingAnSmpFreesEverythingOnceInOrder();
    void derivedResultFreesItsOwnThenTheBase();
    void nestedDocumentsAreFreedDepthFirst();
    void freeingATripFreesItsDeliveriesInvoicesAndItems();
    void freeingARequestFreesItsFields();
};

void TestPartnerContracts::initTestCase()
{
    registerPartnerServices();
}

// One row for each port, covering the wire styles in use: document/literal, form text, unqualified
// parts, and RPC with typed parts. The lambdas create and drop all their objects themselves, which
// requestPerPortType relies on when it compares live counts.
void TestPartnerContracts::requestPerPortType_data()
{
    QTest::addColumn<Build>("build");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("ISMP, document/literal, a list parameter with its item name")
        << Build([] {
               risk::ISMP client(kNowhere);
               // The points stay owned by these two pointers. The list passed to request() holds
               // bare pointers and must not free them, or they would be freed twice.
               auto first = std::make_unique<risk::SMPPontoModeloIntegracao>();
               first->setCNPJ(QStringLiteral("12345678000199"));
               // Zero is written because the setter was called: the first point carries
               // IdTipoPontoSMP 0, while the second, where it was never set, has no such element.
               first->setIdTipoPontoSMP(0);
               auto second = std::make_unique<risk::SMPPontoModeloIntegracao>();
               second->setIdentificador(QStringLiteral("Doca 2"));
               // 5000000000 does not fit into 32 bits, so the row also shows that idSMP passes
               // through as a 64-bit number.
               return client.request(u"InserePontoSMP", {Value(qint64(77)), Value(ObjectList{first.get(), second.get()}),
                                                         Value(qint64(5000000000))});
           })
        << QByteArray(R"(<?xml version="1.0" encoding="utf-8"?><s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/" xmlns:i="http://www.w3.org/2001/XMLSchema-instance"><s:Body><a:InserePontoSMP xmlns:a="http://tempuri.org/"><a:token>77</a:token><a:listPontoSMP xmlns:b="http://schemas.datacontract.org/2004/07/ApisulLog.Integracao.Modelo"><b:SMPPontoModeloIntegracao><b:CNPJ>12345678000199</b:CNPJ><b:IdTipoPontoSMP>0</b:IdTipoPontoSMP></b:SMPPontoModeloIntegracao><b:SMPPontoModeloIntegracao><b:Identificador>Doca 2</b:Identificador></b:SMPPontoModeloIntegracao></a:listPontoSMP><a:idSMP>5000000000</a:idSMP></a:InserePontoSMP></s:Body></s:Envelope>)");

    QTest::newRow("ISMP, token alone")
        << Build([] { return risk::ISMP(kNowhere).request(u"BuscaListaSMP", {Value(qint64(-1))}); })
        << QByteArray(R"(<?xml version="1.0" encoding="utf-8"?><s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/" xmlns:i="http://www.w3.org/2001/XMLSchema-instance"><s:Body><a:BuscaListaSMP xmlns:a="http://tempuri.org/"><a:token>-1</a:token></a:BuscaListaSMP></s:Body></s:Envelope>)");

    // Only three fields are set; the rest shows what required elements write when left alone:
    // numbers give 0, EstimativaFim gives 0001-01-01T00:00:00, and Valor gives an element marked
    // nil. Entregas is optional and stays away. Elements follow the type's table, not the order of
    // the setter calls.
    QTest::newRow("tracking SOAP port, required and nillable elements")
        << Build([] {
               tracking::SiviraFullWebServiceSoap client(kNowhere);
               tracking::Viagem trip;
               trip.setIdentificador(QStringLiteral("V-1"));
               trip.setEstimativaInicio(dateTime(u"2024-05-01T08:00:00"));
               // The trailing zeros come back in the message as 1250.500, so the scale of the text
               // is kept and not normalised to 1250.5.
               trip.setPeso(decimal(u"1250.500"));
               // The trip lives on the stack, so the parameter may only refer to it. Its
               // destructor frees the date and the decimal when the lambda ends.
               return client.request(u"ImportarViagem",
                                     {Value(QStringLiteral("usuário")), Value(QStringLiteral("s3nh@")), Value(&trip)});
           })
        << QByteArray(R"(<?xml version="1.0" encoding="utf-8"?><s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/" xmlns:i="http://www.w3.org/2001/XMLSchema-instance"><s:Body><a:ImportarViagem xmlns:a="http://sivirafull.example/sivirafull/Service.asmx"><a:Login>usuário</a:Login><a:Senha>s3nh@</a:Senha><a:Viagem><a:Identificador>V-1</a:Identificador><a:EstimativaInicio>2024-05-01T08:00:00</a:EstimativaInicio><a:EstimativaFim>0001-01-01T00:00:00</a:EstimativaFim><a:IdCliente>0</a:IdCliente><a:IdEmbarcador>0</a:IdEmbarcador><a:IdUnidade>0</a:IdUnidade><a:IdCooperativa>0</a:IdCooperativa><a:IdTransportadora>0</a:IdTransportadora><a:TemperaturaMinima>0</a:TemperaturaMinima><a:TemperaturaMaxima>0</a:TemperaturaMaxima><a:Peso>1250.500</a:Peso><a:Valor i:nil="true"/><a:Cubagem i:nil="true"/><a:ViagemPrioritaria>0</a:ViagemPrioritaria><a:QtdCaixas>0</a:QtdCaixas><a:PossuiOrdemEspecial>false</a:PossuiOrdemEspecial><a:InicioCarregamento i:nil="true"/><a:FimCarregamento i:nil="true"/><a:InicioPreFrio i:nil="true"/></a:Viagem></a:ImportarViagem></s:Body></s:Envelope>)");

    // Values are percent-encoded as UTF-8: "á" becomes the two bytes %C3%A1, and "&", "=" and "+"
    // are escaped so that they cannot be taken for separators or a space. The space itself becomes
    // %20, not "+".
    QTest::newRow("tracking HTTP POST port, every parameter as text")
        << Build([] {
               tracking::SiviraFullWebServiceHttpPost client(kNowhere);
               return client.request(u"RetornarStatusVeiculo", {Value(QStringLiteral("usuário")),
                                                                Value(QStringLiteral("a&b=c+d")),
                                                                Value(QStringLiteral("ABC 1D23"))});
           })
        << QByteArray("Login=usu%C3%A1rio&Senha=a%26b%3Dc%2Bd&Placa=ABC%201D23");

    QTest::newRow("WSTransacional, unqualified parts, fields without wrapper")
        << Build([] {
               freight::WSTransacional client(kNowhere);
               freight::requestTO request;
               request.setcontext(QStringLiteral("pagamento"));
               auto *a = new freight::fieldTO;
               a->setkey(QStringLiteral("cnpj"));
               a->setvalue_(QStringLiteral("123"));
               auto *b = new freight::fieldTO;
               b->setkey(QStringLiteral("obs"));
               // A null string still counts as set and gives an empty value element. The third
               // field never calls the setter, so it has no value element at all.
               b->setvalue_(QString());
               auto *c = new freight::fieldTO;
               c->setkey(QStringLiteral("sem valor"));
               // The request takes over the three fields and frees them with itself. They are
               // written as repeated "fields" elements directly inside arg0, without an element
               // around the list.
               request.setfields({a, b, c});
               return client.request(u"execute", {Value(&request)});
           })
        << QByteArray(R"(<?xml version="1.0" encoding="utf-8"?><s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/" xmlns:i="http://www.w3.org/2001/XMLSchema-instance"><s:Body><a:execute xmlns:a="http://transacional.example/"><arg0><context>pagamento</context><fields><key>cnpj</key><value>123</value></fields><fields><key>obs</key><value/></fields><fields><key>sem valor</key></fields></arg0></a:execute></s:Body></s:Envelope>)");

    // The document travels as text inside the xml parameter, so its angle brackets and quotes are
    // escaped and do not become elements of the message.
    QTest::newRow("LeitorCarnesWS, document")
        << Build([] {
               return interfaces::LeitorCarnesWS(kNowhere).request(
                   u"xml", {Value(QStringLiteral("<carne id=\"1\"/>")), Value(QStringLiteral("7")), Value(QStringLiteral("x"))});
           })
        << QByteArray(R"(<?xml version="1.0" encoding="utf-8"?><s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/" xmlns:i="http://www.w3.org/2001/XMLSchema-instance"><s:Body><a:xml xmlns:a="http://leitorcarnes.example/"><a:xml>&lt;carne id=&quot;1&quot;/&gt;</a:xml><a:codigoEmpresa>7</a:codigoEmpresa><a:senha>x</a:senha></a:xml></s:Body></s:Envelope>)");

    QTest::newRow("InvoiceCareServicesSoap, document")
        << Build([] {
               return interfaces::InvoiceCareServicesSoap(kNowhere).request(
                   u"ObterListagemNFe", {Value(QStringLiteral("u")), Value(QStringLiteral("p")), Value(qint64(2)),
                                         Value(QStringLiteral("05/2024"))});
           })
        << QByteArray(R"(<?xml version="1.0" encoding="utf-8"?><s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/" xmlns:i="http://www.w3.org/2001/XMLSchema-instance"><s:Body><a:ObterListagemNFe xmlns:a="http://tempuri.org/"><a:userName>u</a:userName><a:Password>p</a:Password><a:tipoNfe>2</a:tipoNfe><a:PeriodoMesAno>05/2024</a:PeriodoMesAno></a:ObterListagemNFe></s:Body></s:Envelope>)");

    // In RPC style each part names its type. For a variant that type comes from the value it
    // holds: a qlonglong is sent as x:long. The parts carry no namespace; only the operation
    // element does.
    QTest::newRow("IKWQ, RPC with a variant going both ways")
        << Build([] {
               return interfaces::IKWQ(kNowhere).request(
                   u"AS_GetParams", {Value(QStringLiteral("dspNotas")), Value(QVariant(qlonglong(12)))});
           })
        << QByteArray(R"(<?xml version="1.0" encoding="utf-8"?><s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/" xmlns:i="http://www.w3.org/2001/XMLSchema-instance" xmlns:x="http://www.w3.org/2001/XMLSchema" xmlns:e="http://schemas.xmlsoap.org/soap/encoding/"><s:Body><a:AS_GetParams xmlns:a="urn:U_KWQ-IKWQ" s:encodingStyle="http://schemas.xmlsoap.org/soap/encoding/"><ProviderName i:type="x:string">dspNotas</ProviderName><OwnerData i:type="x:long">12</OwnerData></a:AS_GetParams></s:Body></s:Envelope>)");

    QTest::newRow("VisiLog_Rotas_PRO_WSSoap, document")
        << Build([] {
               return interfaces::VisiLog_Rotas_PRO_WSSoap(kNowhere).request(
                   u"deletePedidosLote",
                   {Value(QStringLiteral("k")), Value(QStringLiteral("L1")), Value(QStringLiteral("cancelado"))});
           })
        << QByteArray(R"(<?xml version="1.0" encoding="utf-8"?><s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/" xmlns:i="http://www.w3.org/2001/XMLSchema-instance"><s:Body><a:deletePedidosLote xmlns:a="http://tempuri.org/"><a:SeacAut>k</a:SeacAut><a:Lote>L1</a:Lote><a:Justificativa>cancelado</a:Justificativa></a:deletePedidosLote></s:Body></s:Envelope>)");

    // The message is encoded in Latin-1, as its declaration says: "á" is the single byte E1 and
    // "ã" is E3. The euro sign has no place in Latin-1 and is written as the character reference
    // 8364. Raw strings do not process escapes, which is why the two bytes stand in ordinary
    // literals between them.
    QTest::newRow("ATMWebSvrPortType, RPC in Latin-1")
        << Build([] {
               return interfaces::ATMWebSvrPortType(kNowhere).request(
                   u"averbaCTe", {Value(QStringLiteral("usuário")), Value(QStringLiteral("senha")),
                                  Value(QStringLiteral("0001")), Value(QStringLiteral("<CTe>São Paulo €</CTe>"))});
           })
        << QByteArray(R"(<?xml version="1.0" encoding="ISO-8859-1"?><s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/" xmlns:i="http://www.w3.org/2001/XMLSchema-instance" xmlns:x="http://www.w3.org/2001/XMLSchema" xmlns:e="http://schemas.xmlsoap.org/soap/encoding/"><s:Body><a:averbaCTe xmlns:a="urn:ATMWebSvr" s:encodingStyle="http://schemas.xmlsoap.org/soap/encoding/"><usuario i:type="x:string">usu)"
                         "\xe1" R"(rio</usuario><senha i:type="x:string">senha</senha><codatm i:type="x:string">0001</codatm><xmlCTe i:type="x:string">&lt;CTe&gt;S)" "\xe3"
                         R"(o Paulo &#8364;&lt;/CTe&gt;</xmlCTe></a:averbaCTe></s:Body></s:Envelope>)");
}

void TestPartnerContracts::requestPerPortType()
{
    QFETCH(Build, build);
    QFETCH(QByteArray, expected);
    // Read before build() runs, since the lambda creates and destroys its message objects during
    // that call. A higher count afterwards means the request kept or leaked one.
    const qint64 objects = Remotable::liveCount();
    QVERIFY(sameText(build(), expected));
    QCOMPARE(Remotable::liveCount(), objects);
}

// Follows an element that belongs to a foreign namespace and is held as XML text: written into the
// message unchanged, read back unchanged, and freed with the object that holds it.
void TestPartnerContracts::referenceElementPassesThrough()
{
    const qint64 objects = Remotable::liveCount();
    const QString schema = QStringLiteral("<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" id=\"NewDataSet\">"
                                          "<xs:element name=\"Table\"/></xs:schema>");
    auto result = std::make_unique<tracking::sgrAdicionarProgramacaoResult>();
    result->setReturnID(3);
    result->setReturnDescription(QStringLiteral("ok"));
    auto *dataset = new tracking::ReturnDataset_Svc;
    // The text brings its own prefix xs and its own declaration. It stands directly inside
    // ReturnDataset, with no further element named after the property.
    dataset->setschema(schema);
    result->setReturnDataset(dataset);
    const QString xml = toXml(*result);
    QVERIFY(sameText(xml.toUtf8(),
                     R"(<a:sgrAdicionarProgramacaoResult xmlns:a="http://sivirafull.example/sivirafull/Service.asmx">)"
                     R"(<a:ReturnID>3</a:ReturnID><a:ReturnDescription>ok</a:ReturnDescription><a:ReturnDataset>)"
                     R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" id="NewDataSet"><xs:element name="Table"/>)"
                     R"(</xs:schema></a:ReturnDataset></a:sgrAdicionarProgramacaoResult>)"));

    // The peer's own prefixes come back as they went.
    std::unique_ptr<Remotable> back = deserialize(xml, tracking::sgrAdicionarProgramacaoResult::staticType);
    // The cast relies on the type handed to deserialize(), which decides the class of the object
    // that comes back.
    auto *read = static_cast<tracking::sgrAdicionarProgramacaoResult *>(back.get());
    QCOMPARE(read->ReturnDataset()->schema(), schema);
    // Writing the object again must give the same text, so nothing was lost or renamed on the way
    // in.
    QCOMPARE(toXml(*read), xml);

    // Freeing the result frees its dataset object, which drops the document.
    result.reset();
    back.reset();
    QCOMPARE(Remotable::liveCount(), objects);
}

// An untouched structure still writes all its elements: eleven strings as empty elements and the
// three numbers nnf, codnf and eventos as 0.
void TestPartnerContracts::nfeStructWritesAllFourteenElements()
{
    interfaces::NFeStruct nfe;
    QVERIFY(sameText(toXml(nfe).toUtf8(),
                     R"(<a:NFeStruct xmlns:a="urn:U_KWQ"><a:chave/><a:situacao/><a:serie/><a:dtautorizacao/>)"
                     R"(<a:dtemissao/><a:dtcancelamento/><a:docdestinatario/><a:nomedestinatario/><a:cnpj/>)"
                     R"(<a:nnf>0</a:nnf><a:codnf>0</a:codnf><a:xmldestinatario/><a:eventos>0</a:eventos><a:email/>)"
                     R"(</a:NFeStruct>)"));

    // In an RPC answer the structures come as a SOAP-encoded array.
    interfaces::IKWQ client(kNowhere);
    // The answer uses other prefixes than the client's own messages, and the members inside each
    // item carry no namespace, although toXml writes them qualified. Reading has to cope with
    // both.
    const Reply reply = client.reply(
        u"ConsultaNotasDestinadas",
        R"(<?xml version="1.0" encoding="utf-8"?><SOAP-ENV:Envelope xmlns:SOAP-ENV="http://schemas.xmlsoap.org/soap/envelope/" )"
        R"(xmlns:xsd="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" )"
        R"(xmlns:SOAP-ENC="http://schemas.xmlsoap.org/soap/encoding/"><SOAP-ENV:Body )"
        R"(SOAP-ENV:encodingStyle="http://schemas.xmlsoap.org/soap/encoding/"><NS1:ConsultaNotasDestinadasResponse )"
        R"(xmlns:NS1="urn:U_KWQ-IKWQ" xmlns:NS2="urn:U_KWQ"><return xsi:type="SOAP-ENC:Array" )"
        R"(SOAP-ENC:arrayType="NS2:NFeStruct[2]"><item xsi:type="NS2:NFeStruct"><chave xsi:type="xsd:string">3524</chave>)"
        R"(<nnf xsi:type="xsd:int">101</nnf><eventos xsi:type="xsd:int">2</eventos></item><item xsi:type="NS2:NFeStruct">)"
        R"(<chave xsi:type="xsd:string">3525</chave></item></return></NS1:ConsultaNotasDestinadasResponse>)"
        R"(</SOAP-ENV:Body></SOAP-ENV:Envelope>)");
    // std::get throws if the result holds something other than a list, so the casts below are not
    // reached with a wrong kind of value.
    const auto &list = std::get<ObjectList>(reply.result());
    QCOMPARE(list.size(), 2);
    const auto *first = static_cast<const interfaces::NFeStruct *>(list.at(0));
    QCOMPARE(first->chave(), QStringLiteral("3524"));
    QCOMPARE(first->nnf(), 101);
    QCOMPARE(first->eventos(), 2);
    // The second item was sent without nnf, which then reads as the default 0.
    QCOMPARE(static_cast<const interfaces::NFeStruct *>(list.at(1))->nnf(), 0);
}

// Shows that the order in the XML comes from the type tables, inherited elements first, whatever
// the order of the setter calls.
void TestPartnerContracts::resultsWriteInheritedElementsFirst()
{
    // Returns a bare pointer; the list setter that receives it makes the result its owner.
    auto message = [](int code) {
        auto *m = new risk::RetornoMensagem;
        m->setCodigo(code);
        return m;
    };
    risk::RetornoInserePontoSMP result;
    result.setMensagensSucesso({message(3)});
    // An empty list that was set is not the same as one never set: it writes an empty
    // MensagensAviso element.
    result.setMensagensAviso({});
    result.setTransacaoOk(true);
    result.setMensagensErro({message(1)});
    // The root stands in the namespace of the derived type, but its inherited elements keep the
    // namespace of the type that declares them, hence the two prefixes.
    QVERIFY(sameText(
        toXml(result).toUtf8(),
        R"(<a:RetornoInserePontoSMP xmlns:a="http://schemas.datacontract.org/2004/07/ApisulLog.Integracao.Modelo.Retorno" )"
        R"(xmlns:b="http://schemas.datacontract.org/2004/07/ApisulLog.Modelo.Retorno"><b:MensagensErro>)"
        R"(<b:RetornoMensagem><b:Codigo>1</b:Codigo></b:RetornoMensagem></b:MensagensErro><b:TransacaoOk>true</b:TransacaoOk>)"
        R"(<b:MensagensAviso/><b:MensagensSucesso><b:RetornoMensagem><b:Codigo>3</b:Codigo></b:RetornoMensagem>)"
        R"(</b:MensagensSucesso></a:RetornoInserePontoSMP>)"));

    risk::RetornoBuscaSMP found;
    found.setSMP(new risk::SMPModeloIntegracao);
    found.setTransacaoOk(false);
    // TransacaoOk comes from the base and precedes SMP, although SMP was set first and sorts
    // first.
    QCOMPARE(childNames(toXml(found)), (QStringList{"TransacaoOk", "SMP"}));

    risk::SMPPontoReprogramacaoModeloIntegracao point;
    point.setStatusPonto(2);
    point.setTempoPermanencia(30);
    point.setApelido(QStringLiteral("CD"));
    // StatusPonto sorts before TempoPermanencia yet is written after it, because the inherited
    // elements go first.
    QCOMPARE(childNames(toXml(point)), (QStringList{"Apelido", "TempoPermanencia", "StatusPonto"}));

    risk::SMPModeloIntegracao smp;
    smp.setPontos({});
    smp.setCNPJEmbarcador(QStringLiteral("1"));
    QCOMPARE(childNames(toXml(smp)), (QStringList{"CNPJEmbarcador", "Pontos"}));
    risk::VeiculoModeloIntegracao vehicle;
    vehicle.setAltura(0);
    // A null string still marks ANTT as set, so the element appears. It precedes Altura because
    // capital N sorts before small l.
    vehicle.setANTT(QString());
    QCOMPARE(childNames(toXml(vehicle)), (QStringList{"ANTT", "Altura"}));
}

// The list element belongs to the namespace of the query and its items to that of the filter type,
// so the second prefix is declared on the list element.
void TestPartnerContracts::filtersAreItemsOfTheirList()
{
    risk::BuscaSMPPlanoViagemModeloIntegracao query;
    auto filter = [](qint16 year, int number) {
        auto *f = new risk::FiltroBuscaSMPPlanoViagem;
        f->setAnoSMP(year);
        f->setNumeroSMP(number);
        return f;
    };
    // The second filter sets both numbers to 0 and still writes them, as a set zero is not treated
    // as missing.
    query.setBuscaSMPPlanoViagem({filter(2024, 15), filter(0, 0)});
    QVERIFY(sameText(
        toXml(query).toUtf8(),
        R"(<a:BuscaSMPPlanoViagemModeloIntegracao xmlns:a="http://schemas.datacontract.org/2004/07/ApisulLog.Integracao.Modelo.Chamada">)"
        R"(<a:BuscaSMPPlanoViagem xmlns:b="http://schemas.datacontract.org/2004/07/ApisulLog.Modelo.Filtro.SMPPlanoViagem">)"
        R"(<b:FiltroBuscaSMPPlanoViagem><b:AnoSMP>2024</b:AnoSMP><b:NumeroSMP>15</b:NumeroSMP></b:FiltroBuscaSMPPlanoViagem>)"
        R"(<b:FiltroBuscaSMPPlanoViagem><b:AnoSMP>0</b:AnoSMP><b:NumeroSMP>0</b:NumeroSMP></b:FiltroBuscaSMPPlanoViagem>)"
        R"(</a:BuscaSMPPlanoViagem></a:BuscaSMPPlanoViagemModeloIntegracao>)"));
}

// One row per type; fullObjectsRoundTrip_data calls this function too, so both tests cover the
// same types.
void TestPartnerContracts::newObjectWritesRequiredElementsOnly_data()
{
    QTest::addColumn<const ComplexType *>("type");
    for (const ComplexType *t : allComplexTypes())
        QTest::newRow(qPrintable(typeRowName(t))) << t;
}

// Walks the type's table and builds the list of names the XML should have, then compares it with
// what an untouched object writes. A type whose elements are all optional expects an empty list.
void TestPartnerContracts::newObjectWritesRequiredElementsOnly()
{
    QFETCH(const ComplexType *, type);
    std::unique_ptr<Remotable> o = createObject(*type);
    QStringList required;
    for (int i = 0; i < type->elementCount; ++i) {
        // On a new object no optional element may be marked as set; otherwise it would be written
        // without anyone having set it.
        QVERIFY(!type->elements[i].isOptional() || !o->isSpecified(i));
        // A required element is always written, but for an XML document
        // that holds none: it carries its own element, which is absent.
        if (!type->elements[i].isOptional() && type->elements[i].type.kind != Kind::Xml)
            required << type->elements[i].name.toString();
    }
    // Compares order as well as names, since both lists follow the element table.
    QCOMPARE(childNames(toXml(*o)), required);
}

void TestPartnerContracts::fullObjectsRoundTrip_data()
{
    newObjectWritesRequiredElementsOnly_data();
}

// The type comes from the row, so populate and the check have to work from the type's table alone
// and not from a concrete class.
void TestPartnerContracts::fullObjectsRoundTrip()
{
    QFETCH(const ComplexType *, type);
    checkFullObjectRoundTrip(*type, 3, populate);
}

// Guards the order of the risk tables, which decides the order in which elements are written.
void TestPartnerContracts::riskElementsStandInOrdinalOrder()
{
    // Capitals before small letters: ANTT before Altura, CNPJ before Cargas.
    for (const ComplexType *t : risk::complexTypes())
        for (int i = t->ownFirst + 1; i < t->elementCount; ++i)
            QVERIFY2(t->elements[i - 1].name.compare(t->elements[i].name, Qt::CaseSensitive) < 0,
                     qPrintable(t->xmlName.toString() + QLatin1Char('.') + t->elements[i].name.toString()));
}

// Samples where similar types differ: Autonomo, for example, may be nil in a pre-SMP vehicle but
// not in an SMP vehicle. Flags are compared for equality, so an extra flag fails just as a missing
// one does.
void TestPartnerContracts::elementFlagsOfTheTables()
{
    struct Row
    {
        const ComplexType *type;
        const char16_t *element;
        int flags;
        const char16_t *ns; // namespace the element is written in, when it matters
    };
    const QString xsd = QStringLiteral("http://www.w3.org/2001/XMLSchema");
    const Row rows[] = {
        {&risk::SMPModeloIntegracao::staticType, u"AnoSMP", Optional, nullptr},
        {&risk::SMPModeloIntegracao::staticType, u"CNPJEmbarcador", Optional | Nillable, nullptr},
        {&risk::VeiculoModeloIntegracao::staticType, u"Autonomo", Optional, nullptr},
        {&risk::PreSMPVeiculoModeloIntegracao::staticType, u"Autonomo", Optional | Nillable, nullptr},
        {&risk::VeiculoModeloIntegracao::staticType, u"IdTipoClassificacao", Optional, nullptr},
        {&risk::PreSMPVeiculoModeloIntegracao::staticType, u"IdTipoClassificacao", Optional | Nillable, nullptr},
        {&risk::VeiculoModeloIntegracao::staticType, u"Emblemado", Optional, nullptr},
        {&risk::PreSMPVeiculoModeloIntegracao::staticType, u"Emblemado", Optional | Nillable, nullptr},
        {&risk::RetornoInsereSMP::staticType, u"MensagensErro", Optional | Nillable,
         u"http://schemas.datacontract.org/2004/07/ApisulLog.Modelo.Retorno"},
        {&tracking::Viagem::staticType, u"IdCliente", Nillable, nullptr},
        {&tracking::Viagem::staticType, u"Entregas", Optional, nullptr},
        {&tracking::Item::staticType, u"ValidoAte", Nillable, nullptr},
        {&tracking::Item::staticType, u"Quantidade", 0, nullptr},
        {&tracking::Retorno::staticType, u"Id", 0, nullptr},
        {&tracking::Retorno::staticType, u"Mensagem", Optional, nullptr},
        {&tracking::ReturnDataset_Local::staticType, u"schema", GlobalRef, u"http://www.w3.org/2001/XMLSchema"},
        {&freight::requestTO::staticType, u"context", Optional | Unqualified, nullptr},
        {&freight::requestTO::staticType, u"fields", Optional | Unbounded | Nillable | Unqualified, nullptr},
        {&freight::fieldTO::staticType, u"value", Optional | Unqualified, nullptr},
        {&interfaces::NFeStruct::staticType, u"nnf", 0, nullptr},
    };
    for (const Row &r : rows) {
        const QString what = r.type->xmlName.toString() + QLatin1Char('.') + QStringView(r.element).toString();
        // Stays -1 when the type has no such element; the check after the loop must come before
        // the index is used.
        int found = -1;
        for (int i = 0; i < r.type->elementCount; ++i)
            if (r.type->elements[i].name == QStringView(r.element))
                found = i;
        QVERIFY2(found >= 0, qPrintable(what));
        QVERIFY2(r.type->elements[found].flags == r.flags, qPrintable(what));
        // The namespace is compared only for rows that give one; nullptr means it is not checked.
        if (r.ns)
            QVERIFY2(r.type->elements[found].xmlNamespace == QStringView(r.ns), qPrintable(what));
    }
    // The fields of a request are named "fields", like the element.
    const ElementInfo &fields = freight::requestTO::staticType.elements[1];
    QCOMPARE(fields.itemName.toString(), QStringLiteral("fields"));
}

// A getter alone cannot tell a missing element from a sent default: TransacaoOk reads false in
// both answers below. Only the _Specified flag shows whether the peer sent it.
void TestPartnerContracts::readFlagsTellWhatThePeerSent()
{
    const QString retorno = kDc + QLatin1String("ApisulLog.Integracao.Modelo.Retorno");
    const QString modelo = kDc + QLatin1String("ApisulLog.Modelo.Retorno");
    // Wraps the content in an answer where prefix a stands for the derived type's namespace and b
    // for that of its base. Content has to use b for inherited elements such as TransacaoOk.
    auto cancel = [&](const QString &content) {
        return deserialize(QStringLiteral("<a:RetornoCancelaSMP xmlns:a=\"%1\" xmlns:b=\"%2\">%3</a:RetornoCancelaSMP>")
                               .arg(retorno, modelo, content),
                           risk::RetornoCancelaSMP::staticType);
    };
    auto absent = cancel(QStringLiteral("<a:SMPCancelada>true</a:SMPCancelada>"));
    auto *a = static_cast<risk::RetornoCancelaSMP *>(absent.get());
    QVERIFY(!a->TransacaoOk_Specified());
    QVERIFY(!a->TransacaoOk());
    QVERIFY(a->SMPCancelada_Specified());
    QVERIFY(!a->MensagensErro_Specified());

    // A list sent as nil counts as sent and reads as empty, so emptiness alone does not show that
    // the element was absent.
    auto present = cancel(QStringLiteral("<b:TransacaoOk>false</b:TransacaoOk><b:MensagensErro i:nil=\"true\" "
                                         "xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\"/>"));
    auto *p = static_cast<risk::RetornoCancelaSMP *>(present.get());
    QVERIFY(p->TransacaoOk_Specified());
    QVERIFY(!p->TransacaoOk());
    QVERIFY(p->MensagensErro_Specified());
    QVERIFY(p->MensagensErro().isEmpty());

    // A pre-SMP vehicle may carry nil where an SMP vehicle carries a value.
    auto vehicle = deserialize(QStringLiteral("<a:PreSMPVeiculoModeloIntegracao xmlns:a=\"%1ApisulLog.Negocio.Integracao."
                                              "Modelo.REST.PreSMP\" xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\">"
                                              "<a:Autonomo i:nil=\"true\"/><a:Emblemado>true</a:Emblemado>"
                                              "</a:PreSMPVeiculoModeloIntegracao>")
                                   .arg(kDc),
                               risk::PreSMPVeiculoModeloIntegracao::staticType);
    auto *v = static_cast<risk::PreSMPVeiculoModeloIntegracao *>(vehicle.get());
    // Nil marks Autonomo as sent, though its value reads false; IdTipoClassificacao, which is not
    // in the text, stays unmarked.
    QVERIFY(v->Autonomo_Specified());
    QVERIFY(!v->Autonomo());
    QVERIFY(v->Emblemado());
    QVERIFY(!v->IdTipoClassificacao_Specified());
}

// Builds a trip with two decimals and four date-times spread over its tree, deletes only the trip,
// and reads from the log when each part went.
void TestPartnerContracts::destroyingAnSmpFreesEverythingOnceInOrder()
{
    QStringList log;
    const qint64 objects = Remotable::liveCount();
    // Has to come before the first date or decimal below, so that the log counts exactly the
    // values of this tree.
    LiveBase::reset();
    // The trip itself is not a Logged object, so the log starts with its first child.
    auto *smp = new risk::SMPModeloIntegracao;
    auto *driver = new Logged<risk::MotoristaModeloIntegracao>(QStringLiteral("Motorista"), &log);
    driver->setDataInclusao(dateTime(u"2020-01-01T00:00:00"));
    auto *point = new Logged<risk::SMPPontoModeloIntegracao>(QStringLiteral("Ponto"), &log);
    auto *cargo = new Logged<risk::SMPPontoCargaModeloIntegracao>(QStringLiteral("Carga"), &log);
    cargo->setValorCarga(decimal(u"1000.00"));
    auto *document = new Logged<risk::SMPPontoDocumentoSMPModeloIntegracao>(QStringLiteral("Documento"), &log);
    document->setValor(decimal(u"50.00"));
    point->setCargas({cargo});
    point->setCoordenadas({new Logged<risk::Coordenada>(QStringLiteral("Coordenada"), &log)});
    point->setDocumentos({document});
    point->setJanelaFinal(dateTime(u"2024-05-02T18:00:00"));
    point->setPrevisaoChegada(dateTime(u"2024-05-02T12:00:00"));
    auto *vehicle = new Logged<risk::VeiculoModeloIntegracao>(QStringLiteral("Veiculo"), &log);
    vehicle->setRastreadores({new Logged<risk::RastreadorModeloIntegracao>(QStringLiteral("Rastreador do veiculo"), &log)});
    smp->setMotoristas({driver});
    smp->setPontos({point});
    smp->setRastreadores({new Logged<risk::RastreadorModeloIntegracao>(QStringLiteral("Rastreador"), &log)});
    smp->setVeiculos({vehicle});
    smp->setDataInicioViagem(dateTime(u"2024-05-01T08:00:00"));
    delete smp;

    // Lists first, in element order, each item with what it owns; the
    // trip's start date last. Inside a point: its lists, then its dates.
    QCOMPARE(log, (QStringList{"Motorista d2 t4", "Ponto d2 t3", "Carga d2 t3", "Coordenada d1 t3", "Documento d1 t3",
                               "Rastreador d0 t1", "Veiculo d0 t1", "Rastreador do veiculo d0 t1"}));
    // The log shows the order; these counts show that nothing was left over, including the trip,
    // which has no entry.
    QCOMPARE(Remotable::liveCount(), objects);
    QCOMPARE(XsDecimal::liveCount(), LiveBase::decimals);
    QCOMPARE(XsDateTime::liveCount(), LiveBase::dates);
}

// C++ destroys the derived part of an object before its base part, so lists a derived result
// declares go before the inherited messages. This is the reverse of the writing order, where the
// base comes first.
void TestPartnerContracts::derivedResultFreesItsOwnThenTheBase()
{
    QStringList log;
    const qint64 objects = Remotable::liveCount();
    LiveBase::reset();
    auto message = [&](const QString &tag) { return new Logged<risk::RetornoMensagem>(tag, &log); };

    auto *found = new risk::RetornoBuscaSMP;
    found->setMensagensErro({message(QStringLiteral("Erro 1")), message(QStringLiteral("Erro 2"))});
    found->setSMP(new Logged<risk::SMPModeloIntegracao>(QStringLiteral("SMP"), &log));
    delete found;
    // SMP belongs to the derived class and goes first, although the messages were set before it.
    // Within one list the items go from front to back.
    QCOMPARE(log, (QStringList{"SMP d0 t0", "Erro 1 d0 t0", "Erro 2 d0 t0"}));

    // The log is shared by the three cases and has to be emptied between them.
    log.clear();
    auto *inserted = new risk::RetornoInsereSMP;
    inserted->setMensagensErro({message(QStringLiteral("Erro"))});
    inserted->setMensagensSucesso({message(QStringLiteral("Sucesso"))});
    inserted->setMensagensAviso({message(QStringLiteral("Aviso"))});
    delete inserted;
    // In XML such a result begins with MensagensErro; here that list goes last, since it belongs
    // to the base.
    QCOMPARE(log, (QStringList{"Aviso d0 t0", "Sucesso d0 t0", "Erro d0 t0"}));

    log.clear();
    auto *plans = new risk::RetornoBuscaSMPPlanoViagem;
    auto *plan = new Logged<risk::SMPPlanoViagemModeloIntegracao>(QStringLiteral("Plano"), &log);
    plan->setPontosInteresse({new Logged<risk::SMPPlanoViagemPontoInteresseModeloIntegracao>(QStringLiteral("Interesse"), &log)});
    plan->setVeiculos({new Logged<risk::VeiculoModeloIntegracao>(QStringLiteral("Veiculo"), &log)});
    plan->setPrevisaoChegada(dateTime(u"2024-05-02T12:00:00"));
    plan->setPrevisaoInicio(dateTime(u"2024-05-01T08:00:00"));
    plans->setListaSMPPlanoViagem({plan});
    plans->setMensagensErro({message(QStringLiteral("Erro"))});
    delete plans;
    // The plan's two dates are still alive while its lists are freed, hence t2 on three entries.
    // They go with the plan, so the message of the base sees t0.
    QCOMPARE(log, (QStringList{"Plano d0 t2", "Interesse d0 t2", "Veiculo d0 t2", "Erro d0 t0"}));
    QCOMPARE(Remotable::liveCount(), objects);
    QCOMPARE(XsDateTime::liveCount(), LiveBase::dates);
}

// Documents can hold documents. A holds B and C, and B holds D; each of the four owns one decimal,
// which makes the depth of the freeing visible in the counts.
void TestPartnerContracts::nestedDocumentsAreFreedDepthFirst()
{
    QStringList log;
    LiveBase::reset();
    auto document = [&](const QString &tag) {
        auto *d = new Logged<risk::SMPPontoDocumentoSMPModeloIntegracao>(tag, &log);
        d->setValor(decimal(u"1.5"));
        return d;
    };
    auto *a = document(QStringLiteral("A"));
    auto *b = document(QStringLiteral("B"));
    b->setListDocumentoSMP({document(QStringLiteral("D"))});
    a->setListDocumentoSMP({b, document(QStringLiteral("C"))});
    delete a;
    // A's own value is still alive while C goes: the list before the value.
    QCOMPARE(log, (QStringList{"A d4 t0", "B d4 t0", "D d4 t0", "C d2 t0"}));
    QCOMPARE(XsDecimal::liveCount(), LiveBase::decimals);
}

// Three levels below the trip, each with values of its own. Decimals: two items, two invoices and
// the trip make 5. Dates: two items, two deliveries and the trip make 5.
void TestPartnerContracts::freeingATripFreesItsDeliveriesInvoicesAndItems()
{
    QStringList log;
    const qint64 objects = Remotable::liveCount();
    LiveBase::reset();
    auto *trip = new tracking::Viagem;
    tracking::Entrega *deliveries[2];
    for (int e = 0; e < 2; ++e) {
        auto *delivery = new Logged<tracking::Entrega>(QStringLiteral("Entrega %1").arg(e + 1), &log);
        auto *invoice = new Logged<tracking::NotaFiscal>(QStringLiteral("Nota %1").arg(e + 1), &log);
        auto *item = new Logged<tracking::Item>(QStringLiteral("Item %1").arg(e + 1), &log);
        item->setQuantidade(decimal(u"2"));
        item->setValidoAte(dateTime(u"2024-12-31T00:00:00"));
        invoice->setItens({item});
        invoice->setPeso(decimal(u"10.5"));
        delivery->setNotasFiscais({invoice});
        delivery->setEstimativaInicio(dateTime(u"2024-05-01T08:00:00"));
        // Keeps the delivery until the trip takes both at once; setEntregas receives the whole
        // list.
        deliveries[e] = delivery;
    }
    trip->setEntregas({deliveries[0], deliveries[1]});
    trip->setPeso(decimal(u"21"));
    trip->setInicioCarregamento(dateTime(u"2024-05-01T06:00:00"));
    delete trip;
    // Each delivery takes two decimals and two dates with it, so the second starts at d3 t3 and
    // leaves the trip's own pair. The start of d5 t5 also shows that required fields left unset,
    // such as EstimativaFim, hold no live value object.
    QCOMPARE(log, (QStringList{"Entrega 1 d5 t5", "Nota 1 d5 t5", "Item 1 d5 t5", "Entrega 2 d3 t3", "Nota 2 d3 t3",
                               "Item 2 d3 t3"}));
    QCOMPARE(Remotable::liveCount(), objects);
    QCOMPARE(XsDecimal::liveCount(), LiveBase::decimals);
    QCOMPARE(XsDateTime::liveCount(), LiveBase::dates);
}

// Frees a repeated list that has no element around it in the XML; in memory its items belong to
// the request like those of other lists.
void TestPartnerContracts::freeingARequestFreesItsFields()
{
    QStringList log;
    const qint64 objects = Remotable::liveCount();
    LiveBase::reset();
    auto *request = new freight::requestTO;
    request->setfields({new Logged<freight::fieldTO>(QStringLiteral("1"), &log),
                        new Logged<freight::fieldTO>(QStringLiteral("2"), &log),
                        new Logged<freight::fieldTO>(QStringLiteral("3"), &log)});
    // Four objects: the request and its three fields. Checking this first proves that the later
    // return to the start is a real change.
    QCOMPARE(Remotable::liveCount(), objects + 4);
    delete request;
    QCOMPARE(log, (QStringList{"1 d0 t0", "2 d0 t0", "3 d0 t0"}));
    QCOMPARE(Remotable::liveCount(), objects);
}

// Runs the tests with a core application object, so no display is needed.
QTEST_GUILESS_MAIN(TestPartnerContracts)
#include "tst_partnercontracts.moc"
