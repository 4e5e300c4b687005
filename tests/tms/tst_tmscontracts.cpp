/*
 * Checks the transport-management contracts without a network: how objects are written to XML,
 * read back and freed. The first three tests run once per complex type in the contract table,
 * going from a new object, through one optional element at a time, to a fully populated tree. The
 * later ones fix particular messages: element order, types that share an XML name, enumerations,
 * number ranges, locale, nil, lists and base64 bodies. The last group compares the live-object
 * counters before and after, to pin down who frees what. Client registration runs first, because
 * the stream test builds a client.
 */
#include "TmsTestSupport.h"

#include "tms/TmsContracts.h"
#include "tms/TmsPorts.h"
#include "tms/TransportManagementClients.h"

#include "platform/soap/SoapErrors.h"

#include <QTest>

#include <clocale>

using namespace soap;

// Lets a test table hold the type pointer in a column, from which QFETCH takes it back.
Q_DECLARE_METATYPE(const soap::ComplexType *)

namespace {

const QString kSvc = QStringLiteral("http://tempuri.org/");
// Common start of the contract namespaces; the tests append the rest, such as VUD.WebService.
const QString kDc = QStringLiteral("http://schemas.datacontract.org/2004/07/");

// The text a zero-like value is written with, or "nil".
QString zeroText(const ElementInfo &e)
{
    // An empty list is written as an empty element, so its text is empty whatever the item kind.
    if (e.type.list)
        return QString();
    switch (e.type.kind) {
    case Kind::Int:
    case Kind::Long:
    case Kind::Short:
    case Kind::UnsignedByte:
    case Kind::Double:
    case Kind::Decimal:
        return QStringLiteral("0");
    case Kind::Boolean:
        return QStringLiteral("false");
    case Kind::DateTime:
        return QStringLiteral("0001-01-01T00:00:00");
    case Kind::Enum:
        // The zero of an enumeration is ordinal 0, which travels as the first name in its list
        // rather than as a number.
        return enumName(*static_cast<const EnumType *>(e.type.type), 0).toString();
    case Kind::Object:
    // For these two kinds the zero value is an absent one, which goes out as an element marked
    // nil.
    case Kind::AnySimple:
        return QStringLiteral("nil");
    default:
        return QString();
    }
}

// A value that sets an element without giving it any content. Its cases must stay in step with
// zeroText, which holds the text expected for each kind.
Value zeroValue(const ElementInfo &e)
{
    // Decimals and date-times are assigned by pointer, so their zero has to be a real object. The
    // element it is assigned to takes it over. A list of either kind goes through defaultValue
    // like the rest.
    if (e.type.kind == Kind::Decimal && !e.type.list)
        return new XsDecimal();
    if (e.type.kind == Kind::DateTime && !e.type.list)
        return new XsDateTime();
    return defaultValue(e.type);
}

// The text (or "nil", or "<n children>") of the named child of the document element.
QString childContent(const QString &xml, const QString &name)
{
    QXmlStreamReader r(xml);
    r.readNextStartElement();
    // Only direct children are compared. Skipping an unwanted child whole keeps a deeper element
    // of the same name from being taken for the one asked for.
    while (r.readNextStartElement()) {
        if (r.name() != name) {
            r.skipCurrentElement();
            continue;
        }
        // The attribute has to be looked at before the text is read, because reading the text
        // moves the reader past the start tag.
        if (r.attributes().value(QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"), QStringLiteral("nil"))
            == QLatin1String("true"))
            return QStringLiteral("nil");
        // Text of nested elements is run together instead of being treated as an error, so an
        // element with children can be asked for too.
        return r.readElementText(QXmlStreamReader::IncludeChildElements);
    }
    // Kept apart from the empty string, which stands for an element that is present but empty.
    return QStringLiteral("<absent>");
}

} // namespace

// Qt Test calls the private slots in order of declaration, with initTestCase before the others. A
// slot ending in _data fills the table for the test of the same name, which then runs once per
// row.
class TestTmsContracts : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void newObjectWritesRequiredElementsOnly_data();
    void newObjectWritesRequiredElementsOnly();
    void zeroValuesAreWrittenOnceSet_data();
    void zeroValuesAreWrittenOnceSet();
    void fullObjectsRoundTrip_data();
    void fullObjectsRoundTrip();

    void bookingIsWrittenWholeInTableOrder();
    void namesakesKeepTheirNamespaces();
    void namesakesAreReadIntoTheirOwnClasses();
    void enumerationsWithAccentsTravelAsUtf8();
    void enumerationsOutsideTheirListAreRejected();
    void longsAboveInt32();
    void decimalsAndDateTimesUnderBrazilianLocale();
    void nilForNillableNumbersSetsZero();
    void listsOfBuiltInItems();
    void streamBodyIsBase64InLinesOf76();

    void freeingAnEnvelopeFreesItsListItems();
    void freeingAPageOfIntsFreesOnlyThePage();
    void replacedObjectStaysWithTheCaller();
    void freeingAReceivedTreeFreesEverything();
    void badMessagesLeaveNothingBehind();
};

void TestTmsContracts::initTestCase()
{
    // A client can only be constructed for a registered port type, and
    // streamBodyIsBase64InLinesOf76 constructs one.
    registerTransportManagementClients();
}

// One row per contract, shared by three tests. Rows carry the internal name because XML names
// repeat: two contracts here are both written as Protocolos.
void TestTmsContracts::newObjectWritesRequiredElementsOnly_data()
{
    QTest::addColumn<const ComplexType *>("type");
    for (const ComplexType *t : tms::complexTypes())
        QTest::newRow(qPrintable(t->internalName.toString())) << t;
}

// A fresh object must have no optional element flagged, and its XML must list exactly the required
// elements in table order. For a contract whose elements are all optional that is an element
// without children.
void TestTmsContracts::newObjectWritesRequiredElementsOnly()
{
    QFETCH(const ComplexType *, type);
    std::unique_ptr<Remotable> o = createObject(*type);
    QStringList required;
    for (int i = 0; i < type->elementCount; ++i) {
        QVERIFY(!type->elements[i].isOptional() || !o->isSpecified(i));
        if (!type->elements[i].isOptional())
            required << type->elements[i].name.toString();
    }
    QCOMPARE(childNames(toXml(*o)), required);
}

// Reuses the rows above, so a contract added to the table is covered by all three tests.
void TestTmsContracts::zeroValuesAreWrittenOnceSet_data()
{
    newObjectWritesRequiredElementsOnly_data();
}

// Tells "set to zero" from "never set". Each optional element is given its zero value, which must
// raise the flag and write that one element with the text from zeroText.
void TestTmsContracts::zeroValuesAreWrittenOnceSet()
{
    QFETCH(const ComplexType *, type);
    for (int i = 0; i < type->elementCount; ++i) {
        const ElementInfo &e = type->elements[i];
        // Required elements are written whether set or not, so they have no flag to prove. A
        // contract that mixed both sorts would fail below, since its required elements would
        // appear beside the one under test.
        if (!e.isOptional())
            continue;
        // A new object for each element keeps the flags raised by earlier turns out of the XML.
        std::unique_ptr<Remotable> o = createObject(*type);
        o->assign(i, zeroValue(e));
        QVERIFY2(o->isSpecified(i), qPrintable(e.name.toString()));
        const QString xml = toXml(*o);
        QCOMPARE(childNames(xml), QStringList{e.name.toString()});
        QCOMPARE(childContent(xml, e.name.toString()), zeroText(e));
    }
}

void TestTmsContracts::fullObjectsRoundTrip_data()
{
    newObjectWritesRequiredElementsOnly_data();
}

void TestTmsContracts::fullObjectsRoundTrip()
{
    QFETCH(const ComplexType *, type);
    // Two levels of nested objects are filled; below that an object element is set to an absent
    // one, which also ends the descent in contracts that contain themselves.
    checkFullObjectRoundTrip(*type, 2, populate);
}

// Compares a whole message, because all elements of this contract are required. Those left unset
// show their empty forms: an empty element for a string, 0 for a number, nil for an object.
void TestTmsContracts::bookingIsWrittenWholeInTableOrder()
{
    tms::Booking booking;
    booking.setReference(QStringLiteral("REF-1"));
    booking.setModeOfTransport(2);
    auto *status = new tms::BookingStatus;
    status->setShipmentStatus(5);
    // The booking owns the status from here on and frees it when it goes out of scope.
    booking.setStatus(status);

    const QString ns = kDc + QLatin1String("Dominio.ObjetosDeValor.WebService.Carga");
    QCOMPARE(toXml(booking),
             QStringLiteral("<a:Booking xmlns:a=\"%1\">"
                            "<a:ProtocolReferenceIntegration/>"
                            "<a:ClientReference/>"
                            "<a:Reference>REF-1</a:Reference>"
                            "<a:ModeOfTransport>2</a:ModeOfTransport>"
                            "<a:TypeOfTransport>0</a:TypeOfTransport>"
                            "<a:Status>"
                            "<a:ShipmentStatus>5</a:ShipmentStatus>"
                            "<a:StatusMaritme xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\" i:nil=\"true\"/>"
                            "<a:StatusAir xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\" i:nil=\"true\"/>"
                            "</a:Status>"
                            "<a:Portage xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\" i:nil=\"true\"/>"
                            "<a:Container xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\" i:nil=\"true\"/>"
                            "</a:Booking>")
                 .arg(ns));

    // A required date-time nobody set goes out as the peer's default date.
    tms::BookingStatusAir air;
    // The extra parentheses keep the commas inside the braces from being taken as separate macro
    // arguments.
    QCOMPARE(childNames(toXml(air)), (QStringList{"StatusCode", "StatusDateTime", "UTCTimeDifference",
                                                  "StatusLocation"}));
    QCOMPARE(childContent(toXml(air), "StatusDateTime"), QStringLiteral("0001-01-01T00:00:00"));

    // Wire order is the table's, not the alphabet's.
    tms::CargaCancelamento_WsCarga cancel;
    cancel.setUsuarioERP(QStringLiteral("joao"));
    cancel.setUsuarioDediridivuvuz(QStringLiteral("maria"));
    const QStringList order = childNames(toXml(cancel));
    // Sorted by name, the two would come out the other way round, since D precedes E.
    QCOMPARE(order, (QStringList{"UsuarioERP", "UsuarioDediridivuvuz"}));
}

// Two contracts may share an XML name and differ only in namespace. The prefix is the same in both
// messages, so the declared namespace alone tells them apart.
void TestTmsContracts::namesakesKeepTheirNamespaces()
{
    tms::Protocolos_WsCarga load;
    load.setprotocoloIntegracaoCarga(12);
    tms::Protocolos_EmbDocumentos documents;
    documents.setProtocolo(13);
    QCOMPARE(toXml(load), QStringLiteral("<a:Protocolos xmlns:a=\"%1Dominio.ObjetosDeValor.WebService.Carga\">"
                                         "<a:protocoloIntegracaoCarga>12</a:protocoloIntegracaoCarga>"
                                         "</a:Protocolos>")
                              .arg(kDc));
    QCOMPARE(toXml(documents), QStringLiteral("<a:Protocolos xmlns:a=\"%1Dominio.ObjetosDeValor.Embarcador.Documentos\">"
                                              "<a:Protocolo>13</a:Protocolo>"
                                              "</a:Protocolos>")
                                   .arg(kDc));

    // The enumeration UnidadeMedida and the complex type UnidadeMedida side by side.
    tms::QuantidadeCarga quantity;
    // The element Unidade holds an enumeration and is written as a name, while the element
    // UnidadeMedida holds an object and is written with children.
    quantity.setUnidade(tms::UnidadeMedida_Enumeradores::M3_ST);
    auto *unit = new tms::UnidadeMedida_EmbCTe;
    unit->setCodigo(4);
    quantity.setUnidadeMedida(unit);
    QCOMPARE(toXml(quantity), QStringLiteral("<a:QuantidadeCarga xmlns:a=\"%1Dominio.ObjetosDeValor.Embarcador.CTe\">"
                                             "<a:Unidade>M3_ST</a:Unidade>"
                                             "<a:UnidadeMedida><a:Codigo>4</a:Codigo></a:UnidadeMedida>"
                                             "</a:QuantidadeCarga>")
                                  .arg(kDc));
    // The same name in two namespaces means that a lookup by name alone could not choose between
    // them.
    QCOMPARE(tms::xs::UnidadeMedida_Enumeradores.xmlName, tms::UnidadeMedida_EmbCTe::staticType.xmlName);
    QVERIFY(tms::xs::UnidadeMedida_Enumeradores.xmlNamespace != tms::UnidadeMedida_EmbCTe::staticType.xmlNamespace);
}

// Two envelopes with the same element Objeto must each build their own CTe class. The class comes
// from the element table of the type handed to deserialize, which is also why a root called r is
// accepted.
void TestTmsContracts::namesakesAreReadIntoTheirOwnClasses()
{
    const QString vud = kDc + QLatin1String("VUD.WebService");
    const QString embCte = kDc + QLatin1String("Dominio.ObjetosDeValor.Embarcador.CTe");
    const QString wsCte = kDc + QLatin1String("Dominio.ObjetosDeValor.WebService.CTe");

    auto embedded = deserialize(QStringLiteral("<r xmlns:a=\"%1\" xmlns:b=\"%2\"><a:Objeto><b:Chave>K1</b:Chave></a:Objeto></r>")
                                    .arg(vud, embCte),
                                tms::RetornoOfCTe_S2VakUsz::staticType);
    // The cast relies on deserialize having built an object of the type it was given.
    auto *e = static_cast<tms::RetornoOfCTe_S2VakUsz *>(embedded.get());
    QVERIFY(e->Objeto());
    // Comparing addresses checks for the very same type descriptor. Equal names would prove
    // nothing, as the two classes are namesakes.
    QCOMPARE(&e->Objeto()->xsType(), &tms::CTe_EmbCTe::staticType);

    auto web = deserialize(QStringLiteral("<r xmlns:a=\"%1\" xmlns:b=\"%2\"><a:Objeto><b:Chave>K2</b:Chave></a:Objeto></r>")
                               .arg(vud, wsCte),
                           tms::RetornoOfCTepIzbOyUQ::staticType);
    auto *w = static_cast<tms::RetornoOfCTepIzbOyUQ *>(web.get());
    QVERIFY(w->Objeto());
    QCOMPARE(&w->Objeto()->xsType(), &tms::CTe_WsCTe::staticType);

    auto page = deserialize(QStringLiteral("<r xmlns:a=\"%1\" xmlns:b=\"%2Dominio.ObjetosDeValor.Embarcador.Documentos\">"
                                           "<a:Itens><b:Protocolos><b:Protocolo>1</b:Protocolo></b:Protocolos></a:Itens></r>")
                                .arg(vud, kDc),
                            tms::PaginacaoOfProtocolosoGuvdyq5::staticType);
    // The same holds for list items: the page's table decides which of the two Protocolos classes
    // is created.
    const auto items = static_cast<tms::PaginacaoOfProtocolosoGuvdyq5 *>(page.get())->Itens();
    QCOMPARE(items.size(), 1);
    QCOMPARE(&items.first()->xsType(), &tms::Protocolos_EmbDocumentos::staticType);
    QCOMPARE(items.first()->Protocolo(), 1);
}

// The C++ enumerator is spelt without the accent, while the name on the wire carries it.
void TestTmsContracts::enumerationsWithAccentsTravelAsUtf8()
{
    tms::DadosBancarios bank;
    bank.setTipoContaBanco(tms::TipoContaBanco::Poupanca);
    QCOMPARE(int(bank.TipoContaBanco()), 2);
    const QByteArray utf8 = toXml(bank).toUtf8();
    // Hex escapes make the expected bytes independent of the encoding in which this source is
    // read.
    QVERIFY(utf8.contains(QByteArray("\x50\x6F\x75\x70\x61\x6E\xC3\xA7\x61")));

    auto back = deserialize(QString::fromUtf8(utf8), tms::DadosBancarios::staticType);
    QCOMPARE(static_cast<tms::DadosBancarios *>(back.get())->TipoContaBanco(), tms::TipoContaBanco::Poupanca);

    // Ordinals run from 0, so 15 is the last of sixteen names, and 16 falls outside the list and
    // yields an empty name instead of failing.
    QCOMPARE(enumName(tms::xs::InformacaoManuseio, 15), QStringView(u"Im99"));
    QVERIFY(enumName(tms::xs::InformacaoManuseio, 16).isEmpty());
    QCOMPARE(enumName(tms::xs::TipoComponenteFrete, 0), QStringView(u"TODOS"));
    QCOMPARE(enumName(tms::xs::ParametroRateioFormula, 0), QStringView(u"todos"));
    QCOMPARE(enumOrdinal(tms::xs::TipoCarroceria, u"Todos"), 7);
    QCOMPARE(enumOrdinal(tms::xs::TipoModeloVeicularCarga, u"Todos"), 1);
}

void TestTmsContracts::enumerationsOutsideTheirListAreRejected()
{
    const QString ns = kDc + QLatin1String("Dominio.ObjetosDeValor.Embarcador.Pessoas");
    // Names have to match exactly: one lacks the accent, one has the wrong case and one is in no
    // form part of the list. Each must raise an error rather than fall back to ordinal 0.
    for (const char *name : {"Poupanca", "poupança", "Inexistente"}) {
        const QString xml = QStringLiteral("<a:DadosBancarios xmlns:a=\"%1\"><a:TipoContaBanco>%2</a:TipoContaBanco>"
                                           "</a:DadosBancarios>")
                                .arg(ns, QString::fromUtf8(name));
        QVERIFY_THROWS_EXCEPTION(SoapError, deserialize(xml, tms::DadosBancarios::staticType));
    }
}

void TestTmsContracts::longsAboveInt32()
{
    tms::Protocolos_EmbDocumentos p;
    // More than four times the 32-bit maximum of 2147483647, so any narrowing on the way out or
    // back would change it.
    p.setProtocolo(Q_INT64_C(9000000000));
    const QString xml = toXml(p);
    QCOMPARE(childContent(xml, "Protocolo"), QStringLiteral("9000000000"));
    auto back = deserialize(xml, tms::Protocolos_EmbDocumentos::staticType);
    QCOMPARE(static_cast<tms::Protocolos_EmbDocumentos *>(back.get())->Protocolo(), Q_INT64_C(9000000000));

    // An int element does not take a long.
    const QString ns = kDc + QLatin1String("Dominio.ObjetosDeValor.WebService.Carga");
    // One above the 32-bit maximum. The reader must refuse it, where a wrapped value would come
    // back as -2147483648.
    QVERIFY_THROWS_EXCEPTION(
        SoapError, deserialize(QStringLiteral("<a:Protocolos xmlns:a=\"%1\"><a:protocoloIntegracaoCarga>2147483648"
                                              "</a:protocoloIntegracaoCarga></a:Protocolos>")
                                   .arg(ns),
                               tms::Protocolos_WsCarga::staticType));
}

// Brazilian number formats use a decimal comma and a grouping point, neither of which may reach
// the XML. Both the Qt default and the C library locale are switched, since a conversion could go
// through either.
void TestTmsContracts::decimalsAndDateTimesUnderBrazilianLocale()
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const char *cSaved = std::setlocale(LC_ALL, nullptr);
    // The text is copied because the pointer from setlocale may be overwritten by the next call to
    // it.
    const std::string cLocale = cSaved ? cSaved : "C";
    // Where this locale is not installed the call changes nothing, and only the Qt half of the
    // switch is exercised.
    std::setlocale(LC_ALL, "pt_BR.UTF-8");

    tms::CTeFatura invoice;
    // Nineteen digits before the point and four after are more than a double can hold, and the
    // trailing zeros must survive as well.
    invoice.setValorTotal(new XsDecimal(*XsDecimal::fromString(u"1234567890123456789.0100")));
    // Unscaled value and number of decimals: 123456 with 2 decimals is 1234.56.
    invoice.setDesconto(new XsDecimal(123456, 2));
    invoice.setDataEmissaoFatura(new XsDateTime(*XsDateTime::fromString(u"2024-01-31T23:59:59.1234567-03:00")));
    const QString xml = toXml(invoice);
    QCOMPARE(childContent(xml, "ValorTotal"), QStringLiteral("1234567890123456789.0100"));
    QCOMPARE(childContent(xml, "Desconto"), QStringLiteral("1234.56"));
    QCOMPARE(childContent(xml, "DataEmissaoFatura"), QStringLiteral("2024-01-31T23:59:59.1234567-03:00"));

    auto back = deserialize(xml, tms::CTeFatura::staticType);
    auto *b = static_cast<tms::CTeFatura *>(back.get());
    QCOMPARE(b->ValorTotal()->toString(), QStringLiteral("1234567890123456789.0100"));
    QCOMPARE(b->DataEmissaoFatura()->zone(), XsDateTime::Zone::Offset);
    // Writing the object that was read must give the same text again, so nothing was lost that the
    // single checks above would miss.
    QCOMPARE(toXml(*b), xml);

    // The forms must come back as they went in: no zone, Z and +00:00 remain three different
    // things, and .5 is not padded to seven digits.
    for (const char *text : {"2024-06-01T08:00:00", "2024-06-01T08:00:00Z", "2024-06-01T08:00:00+00:00",
                             "2024-06-01T08:00:00.5Z", "0001-01-01T00:00:00"}) {
        tms::CTeFatura f;
        f.setDataEmissaoFatura(new XsDateTime(*XsDateTime::fromString(QString::fromLatin1(text))));
        auto r = deserialize(toXml(f), tms::CTeFatura::staticType);
        QCOMPARE(static_cast<tms::CTeFatura *>(r.get())->DataEmissaoFatura()->toString(), QString::fromLatin1(text));
    }

    tms::SubareaCliente area;
    // This one is a double, which takes a different path from the decimals above and must also be
    // written with a point.
    area.setCodigoCliente(1234.5);
    QCOMPARE(childContent(toXml(area), "CodigoCliente"), QStringLiteral("1234.5"));

    std::setlocale(LC_ALL, cLocale.c_str());
    QLocale::setDefault(saved);
}

// Three states are told apart: nil raises the flag and leaves the empty value, 0 for a number and
// null for an object; a missing element leaves the flag down; a written 0 raises it.
void TestTmsContracts::nilForNillableNumbersSetsZero()
{
    const QString ns = kDc + QLatin1String("Dominio.ObjetosDeValor.Embarcador.Carga");
    const QString xsi = QStringLiteral("xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\"");
    auto o = deserialize(QStringLiteral("<a:DivisaoCapacidadeModeloVeicular xmlns:a=\"%1\" %2>"
                                        "<a:Coluna i:nil=\"true\"/><a:Descricao i:nil=\"true\"/>"
                                        "<a:UnidadeDeMedida i:nil=\"true\"/></a:DivisaoCapacidadeModeloVeicular>")
                             .arg(ns, xsi),
                         tms::DivisaoCapacidadeModeloVeicular::staticType);
    auto *d = static_cast<tms::DivisaoCapacidadeModeloVeicular *>(o.get());
    QVERIFY(d->Coluna_Specified());
    QCOMPARE(d->Coluna(), 0);
    QVERIFY(d->Descricao_Specified());
    QVERIFY(d->UnidadeDeMedida_Specified());
    QVERIFY(!d->UnidadeDeMedida());
    // Piso and Capacidade do not occur in the message, so their flags stay down.
    QVERIFY(!d->Piso_Specified());
    QVERIFY(!d->Capacidade_Specified());

    // Of the envelope, Objeto absent and Objeto 0 are told apart.
    const QString vud = kDc + QLatin1String("VUD.WebService");
    auto none = deserialize(QStringLiteral("<r xmlns:a=\"%1\"><a:Status>true</a:Status></r>").arg(vud),
                            tms::RetornoOfint::staticType);
    auto zero = deserialize(QStringLiteral("<r xmlns:a=\"%1\"><a:Objeto>0</a:Objeto></r>").arg(vud),
                            tms::RetornoOfint::staticType);
    QVERIFY(!static_cast<tms::RetornoOfint *>(none.get())->Objeto_Specified());
    QVERIFY(static_cast<tms::RetornoOfint *>(zero.get())->Objeto_Specified());
}

// A list is one element wrapping its items. Each item is named after its type and lies in that
// type's namespace, not in the one of the contract around it.
void TestTmsContracts::listsOfBuiltInItems()
{
    tms::TipoOperacao op;
    op.setCNPJsDaOperacao({QStringLiteral("1"), QStringLiteral("2")});
    QCOMPARE(toXml(op), QStringLiteral("<a:TipoOperacao xmlns:a=\"%1Dominio.ObjetosDeValor.Embarcador.Carga\">"
                                       "<a:CNPJsDaOperacao xmlns:b=\"http://schemas.microsoft.com/2003/10/Serialization/Arrays\">"
                                       "<b:string>1</b:string><b:string>2</b:string></a:CNPJsDaOperacao>"
                                       "</a:TipoOperacao>")
                            .arg(kDc));

    // A list whose flag is set but which is empty is an empty element.
    tms::TipoOperacao empty;
    empty.setCNPJsDaOperacao({});
    QCOMPARE(childContent(toXml(empty), "CNPJsDaOperacao"), QString());
    // The empty list still appears as an element, because the setter raises the flag whatever it
    // is given.
    QCOMPARE(childNames(toXml(empty)), QStringList{"CNPJsDaOperacao"});

    tms::CargaIntegracao load;
    // Enumeration items travel by name, in the namespace of the enumeration.
    load.setDiasRestricaoEntrega({tms::DiaSemana::Segunda, tms::DiaSemana::Sexta});
    const QString xml = toXml(load);
    QVERIFY2(xml.contains(QStringLiteral("<a:DiasRestricaoEntrega xmlns:b=\"%1Dominio.ObjetosDeValor.Embarcador.Enumeradores\">"
                                         "<b:DiaSemana>Segunda</b:DiaSemana><b:DiaSemana>Sexta</b:DiaSemana>"
                                         "</a:DiasRestricaoEntrega>")
                              .arg(kDc)),
             qPrintable(xml));
}

void TestTmsContracts::streamBodyIsBase64InLinesOf76()
{
    // The test only looks at the bytes returned by request, so nothing needs to listen on this
    // port.
    tms::INFe client(QUrl(QStringLiteral("http://127.0.0.1:9/")));
    QByteArray bytes;
    // The product passes 255 and wraps, for example 37 * 7 = 259 becomes 3, so bytes from the
    // whole range occur.
    for (int i = 0; i < 60; ++i)
        bytes.append(char(i * 7));
    const QByteArray request = client.request(u"EnviarStreamImagemCanhoto", {Value(bytes)});
    const QByteArray b64 = bytes.toBase64();
    // 60 bytes make 20 groups of three, each written as four characters: 80 in all, one line of 76
    // and a rest of 4.
    QCOMPARE(b64.size(), 80);
    QVERIFY2(request.contains("<a:imagem>" + b64.left(76) + "\r\n" + b64.mid(76) + "</a:imagem>"), request.constData());

    const QByteArray empty = client.request(u"EnviarStreamImagemCanhoto", {Value(QByteArray())});
    QVERIFY2(empty.contains("<a:imagem/>"), empty.constData());

    QByteArray exact(57, 'x');   // 76 characters: one line, no break after it
    // 57 / 3 * 4 = 76. The check covers the whole message, so no other part of it may contain a
    // line break of this kind either.
    QVERIFY(!client.request(u"EnviarStreamImagemCanhoto", {Value(exact)}).contains("\r\n"));
}

// Deleting the envelope has to reach its list items and, through them, their decimals.
void TestTmsContracts::freeingAnEnvelopeFreesItsListItems()
{
    // Counts are compared with a starting value, so objects that are alive for other reasons do
    // not disturb the result.
    const qint64 before = Remotable::liveCount();
    const qint64 decimalsBefore = XsDecimal::liveCount();
    auto *envelope = new tms::RetornoOfArrayOfCargaIntegracaoVQbIXuKl;
    ObjectListOf<tms::CargaIntegracao> loads;
    for (int i = 0; i < 3; ++i) {
        auto *load = new tms::CargaIntegracao;
        load->setCubagemTotal(new XsDecimal(10, 0));
        loads.append(load);
    }
    envelope->setObjeto(loads);
    // The envelope and its three loads make four; each load holds one decimal.
    QCOMPARE(Remotable::liveCount(), before + 4);
    QCOMPARE(XsDecimal::liveCount(), decimalsBefore + 3);
    delete envelope;
    QCOMPARE(Remotable::liveCount(), before);
    QCOMPARE(XsDecimal::liveCount(), decimalsBefore);
}

void TestTmsContracts::freeingAPageOfIntsFreesOnlyThePage()
{
    const qint64 before = Remotable::liveCount();
    auto *page = new tms::PaginacaoOfint;
    page->setItens({1, 2, 3});
    QCOMPARE(page->Itens(), (QList<int>{1, 2, 3}));
    // The integers are plain values, so the page is the only object counted.
    QCOMPARE(Remotable::liveCount(), before + 1);
    delete page;
    QCOMPARE(Remotable::liveCount(), before);
}

// A setter takes over the new object but does not free the one it replaces. Whoever replaces an
// object must therefore keep the old pointer and delete it.
void TestTmsContracts::replacedObjectStaysWithTheCaller()
{
    const qint64 before = Remotable::liveCount();
    auto *driver = new tms::Motorista_EmbCarga;
    auto *first = new tms::Endereco;
    auto *second = new tms::Endereco;
    driver->setEndereco(first);
    driver->setEndereco(second);
    QCOMPARE(driver->Endereco(), second);
    delete driver;
    QCOMPARE(Remotable::liveCount(), before + 1);   // first is still the caller's
    // Writing to the replaced object shows that it is still usable after its former owner is gone.
    first->setBairro(QStringLiteral("Centro"));
    delete first;
    QCOMPARE(Remotable::liveCount(), before);

    // An absent object set through the setter still raises the flag.
    tms::Motorista_EmbCarga d;
    d.setEndereco(nullptr);
    QVERIFY(d.Endereco_Specified());
}

void TestTmsContracts::freeingAReceivedTreeFreesEverything()
{
    const qint64 before = Remotable::liveCount();
    const qint64 datesBefore = XsDateTime::liveCount();
    const QString vud = kDc + QLatin1String("VUD.WebService");
    // The inner block makes the received objects go out of scope before the final counts are
    // taken.
    const QString carga = kDc + QLatin1String("Dominio.ObjetosDeValor.Embarcador.Carga");
    {
        auto envelope = deserialize(
            QStringLiteral("<r xmlns:a=\"%1\" xmlns:b=\"%2\"><a:Objeto><a:Itens>"
                           "<b:TipoOperacao><b:Descricao>x</b:Descricao></b:TipoOperacao>"
                           "<b:TipoOperacao/></a:Itens><a:NumeroTotalDeRegistro>2</a:NumeroTotalDeRegistro>"
                           "</a:Objeto></r>")
                .arg(vud, carga),
            tms::RetornoOfPaginacaoOfTipoOperacaoYCIsJlsP51p1vPsU::staticType);
        // The envelope, the page and two operations make four. The empty TipoOperacao element
        // counts as well, since it still yields an object.
        QCOMPARE(Remotable::liveCount(), before + 4);
        auto *page = static_cast<tms::RetornoOfPaginacaoOfTipoOperacaoYCIsJlsP51p1vPsU *>(envelope.get())->Objeto();
        QCOMPARE(page->Itens().size(), 2);
        QCOMPARE(page->Itens().at(0)->Descricao(), QStringLiteral("x"));

        auto mdfe = deserialize(QStringLiteral("<r xmlns:a=\"%1Dominio.ObjetosDeValor.WebService.MDFe\">"
                                               "<a:DataAutorizacao>2024-01-01T00:00:00</a:DataAutorizacao>"
                                               "<a:DataAutorizacao>2024-01-02T00:00:00</a:DataAutorizacao></r>")
                                    .arg(kDc),
                                tms::MDFe::staticType);
        // The repeated element replaced the first value, which the reader freed.
        QCOMPARE(XsDateTime::liveCount(), datesBefore + 1);
    }
    QCOMPARE(Remotable::liveCount(), before);
    QCOMPARE(XsDateTime::liveCount(), datesBefore);
}

// When reading fails no object is returned, so the caller has nothing to delete. The reader itself
// must free the part of the tree built before the error.
void TestTmsContracts::badMessagesLeaveNothingBehind()
{
    const qint64 before = Remotable::liveCount();
    const QString vud = kDc + QLatin1String("VUD.WebService");
    const QString carga = kDc + QLatin1String("Dominio.ObjetosDeValor.Embarcador.Carga");
    const QStringList bad = {
        // a number that is not one, deep in the tree
        QStringLiteral("<r xmlns:a=\"%1\" xmlns:b=\"%2\"><a:Objeto><a:Itens><b:TipoOperacao/>"
                       "<b:TipoOperacao><b:Atualizar>talvez</b:Atualizar></b:TipoOperacao></a:Itens></a:Objeto></r>"),
        // a document that ends in the middle
        QStringLiteral("<r xmlns:a=\"%1\" xmlns:b=\"%2\"><a:Objeto><a:Itens><b:TipoOperacao>"),
    };
    // Both texts share the two placeholders. In the first, one item is already complete when
    // talvez turns up where a boolean is expected.
    for (const QString &xml : bad)
        QVERIFY_THROWS_EXCEPTION(SoapError,
                                 deserialize(xml.arg(vud, carga),
                                             tms::RetornoOfPaginacaoOfTipoOperacaoYCIsJlsP51p1vPsU::staticType));
    QCOMPARE(Remotable::liveCount(), before);
}

// Runs without a GUI, so no display is needed. The moc output is included below because the class
// with Q_OBJECT is declared in this source file.
QTEST_GUILESS_MAIN(TestTmsContracts)
#include "tst_tmscontracts.moc"
