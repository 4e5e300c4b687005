/*
 * Registers the four SOAP clients once, captures what they tell the runtime as text lines, and
 * checks those lines against the contract tables and against literal cases. The recorder is
 * drained after each client, so each log holds one client's calls in the order they were made. The
 * later tests read these shared logs, which have to be filled before the data functions run. The
 * last two tests look at the live registries and at repeated registration, and so depend on the
 * process-wide state left by the setup.
 */
#include "tms/TmsContracts.h"
#include "tms/TmsPorts.h"
#include "tms/TmsRegistration.h"
#include "tms/TransportManagementClients.h"

#include "platform/soap/Registry.h"

#include <QTest>

using namespace soap;

namespace {

const QString kSvc = QStringLiteral("http://tempuri.org/");
// Prefix for the data contract namespaces. It ends in a slash, so the CLR-style namespace is
// appended directly.
const QString kDc = QStringLiteral("http://schemas.datacontract.org/2004/07/");
// Namespace expected on the result entry of an operation, whatever the operation returns.
const QString kVud = kDc + QLatin1String("VUD.WebService");

struct ClientLog
{
    QString port;
    // Not owned; points at the port type object in tms::xs, whose method table supplies the
    // expected operations and parameters.
    const InterfaceType *type;
    QStringList lines;
};

// One registration call, split into its name and arguments.
struct Call
{
    QString name;
    QStringList args;
};

Call split(const QString &line)
{
    // Empty fields are kept, so argument positions stay fixed. The RegisterInterface line, which
    // ends in two empty fields, splits into the name and five arguments, the last two empty.
    QStringList parts = line.split(QStringLiteral(" | "));
    // A braced list is evaluated left to right, so takeFirst has already removed the name when
    // parts is copied into args. Building the two in the other order would leave the name in args
    // and shift the indexes used by the tests.
    Call c{parts.takeFirst(), parts};
    return c;
}

QMap<QString, int> countByCall(const QStringList &lines)
{
    // A call name that does not occur has no key, and value() then reads it as 0.
    QMap<QString, int> n;
    for (const QString &l : lines)
        ++n[split(l).name];
    return n;
}

} // namespace

// Qt Test runs the slots in declaration order, with initTestCase before the data functions, which
// already read m_logs. The log tests do not change the logs and can be reordered among themselves.
class TestTmsRegistration : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void callCounts_data();
    void callCounts();
    void portTypeComesFirst_data();
    void portTypeComesFirst();
    void operationsInOrderWithResultLast_data();
    void operationsInOrderWithResultLast();
    void parameterInformationFollowsTheRules_data();
    void parameterInformationFollowsTheRules();
    void parameterInformationCases_data();
    void parameterInformationCases();
    void typeRegistrations_data();
    void typeRegistrations();
    void namesakesGetTheirOwnNames();

    void registryKnowsWhatWasRegistered();
    void secondRegistrationRegistersNothing();

private:
    // Installed by address as the process-wide observer, so it has to live until cleanupTestCase
    // detaches it.
    RegistrationRecorder m_recorder;
    // The append order is a contract with the data rows: 0 is ICargas, 1 INFe, 2 ICTe, 3 IMDFe.
    QList<ClientLog> m_logs;
};

void TestTmsRegistration::initTestCase()
{
    // Has to come before the first registration. The clients register once per process, so lines
    // missed here could not be produced again by calling the routines a second time.
    setRegistrationObserver(&m_recorder);
    tms::registerICargas();
    // Draining the recorder here separates the clients; without it the INFe log would begin with
    // the ICargas lines.
    m_logs.append({"ICargas", &tms::xs::ICargas, m_recorder.takeLines()});
    tms::registerINFe();
    m_logs.append({"INFe", &tms::xs::INFe, m_recorder.takeLines()});
    tms::registerICTe();
    m_logs.append({"ICTe", &tms::xs::ICTe, m_recorder.takeLines()});
    tms::registerIMDFe();
    m_logs.append({"IMDFe", &tms::xs::IMDFe, m_recorder.takeLines()});
}

void TestTmsRegistration::cleanupTestCase()
{
    // Detaches the recorder while it still exists, since it is destroyed together with the test
    // object.
    setRegistrationObserver(nullptr);
}

void TestTmsRegistration::callCounts_data()
{
    QTest::addColumn<int>("client");
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("methods");
    QTest::addColumn<int>("params");
    QTest::addColumn<int>("classes");
    QTest::addColumn<int>("xsInfos");
    QTest::addColumn<int>("itemNames");
    // The columns add up to the total once the three calls for the port type are included: 3 + 101
    // + 187 + 468 + 180 + 117 = 1056. The parameter count includes one result entry per operation,
    // so ICargas has 187 - 101 = 86 entries for real parameters. A contract change has to be
    // carried into the total as well as its own column.
    QTest::newRow("ICargas") << 0 << 1056 << 101 << 187 << 468 << 180 << 117;
    QTest::newRow("INFe") << 1 << 405 << 34 << 82 << 174 << 80 << 32;
    QTest::newRow("ICTe") << 2 << 557 << 42 << 110 << 238 << 111 << 53;
    QTest::newRow("IMDFe") << 3 << 206 << 11 << 28 << 94 << 49 << 21;
}

void TestTmsRegistration::callCounts()
{
    QFETCH(int, client);
    const QStringList &lines = m_logs.at(client).lines;
    QFETCH(int, total);
    QCOMPARE(lines.size(), total);
    const QMap<QString, int> n = countByCall(lines);
    // These three calls describe the port type as a whole, so a second one in the same log is as
    // wrong as a missing one.
    QCOMPARE(n.value("RegisterInterface"), 1);
    QCOMPARE(n.value("RegisterDefaultSOAPAction"), 1);
    QCOMPARE(n.value("RegisterInvokeOptions"), 1);
    QFETCH(int, methods);
    QCOMPARE(n.value("RegisterMethodInfo"), methods);
    QFETCH(int, params);
    QCOMPARE(n.value("RegisterParamInfo"), params);
    QFETCH(int, classes);
    QCOMPARE(n.value("RegisterXSClass"), classes);
    QFETCH(int, xsInfos);
    QCOMPARE(n.value("RegisterXSInfo"), xsInfos);
    QFETCH(int, itemNames);
    QCOMPARE(n.value("RegisterExternalPropName"), itemNames);
}

// One row per client, named after its port. Three other data functions call this one, so a change
// to the column or the rows reaches their tests too.
void TestTmsRegistration::portTypeComesFirst_data()
{
    QTest::addColumn<int>("client");
    for (int i = 0; i < 4; ++i)
        QTest::newRow(qPrintable(m_logs.at(i).port)) << i;
}

void TestTmsRegistration::portTypeComesFirst()
{
    QFETCH(int, client);
    const ClientLog &log = m_logs.at(client);
    QCOMPARE(log.lines.at(0), QStringLiteral("RegisterInterface | %1 | %2 | utf-8 |  | ").arg(log.port, kSvc));
    // The two-argument arg() fills both places in one pass and leaves %operationName% alone,
    // because no digit follows that percent sign. For ICargas the text is kSvc followed by
    // ICargas/%operationName%, the template behind the action checked in
    // registryKnowsWhatWasRegistered.
    QCOMPARE(log.lines.at(1),
             QStringLiteral("RegisterDefaultSOAPAction | %1 | %2%1/%operationName%").arg(log.port, kSvc));
    QCOMPARE(log.lines.at(2), QStringLiteral("RegisterInvokeOptions | %1 | document").arg(log.port));
}

void TestTmsRegistration::operationsInOrderWithResultLast_data()
{
    portTypeComesFirst_data();
}

void TestTmsRegistration::operationsInOrderWithResultLast()
{
    QFETCH(int, client);
    const ClientLog &log = m_logs.at(client);
    // Method information, then parameters, then the result pseudo-parameter, per operation.
    int line = 3;
    for (int m = 0; m < log.type->methodCount; ++m) {
        const QString op = log.type->methods[m].name.toString();
        QCOMPARE(log.lines.at(line++), QStringLiteral("RegisterMethodInfo | %1 | %2 |  | [ReturnName=\"%2Result\"] | 5")
                                           .arg(log.port, op));
        // Looks at the result name without moving the cursor. The loop cannot count to paramCount,
        // because parameters with default information have no entry. If the result entry were
        // absent, the loop would reach the next operation's RegisterMethodInfo line and fail on
        // the call name.
        while (split(log.lines.at(line)).args.value(2) != op + QLatin1String("Result")) {
            const Call c = split(log.lines.at(line++));
            QCOMPARE(c.name, QStringLiteral("RegisterParamInfo"));
            QCOMPARE(c.args.at(1), op);
        }
        QCOMPARE(log.lines.at(line++), QStringLiteral("RegisterParamInfo | %1 | %2 | %2Result |  | [Namespace=\"%3\"] | 4")
                                           .arg(log.port, op, kVud));
    }
    // The cursor now stands behind the last result entry. For ICargas that is index 3 + 101 + 187
    // = 291, where type registrations have to begin; another method or parameter line here would
    // belong to an operation the contract does not list.
    QVERIFY(!log.lines.at(line).startsWith(QLatin1String("RegisterMethodInfo")));
    QVERIFY(!log.lines.at(line).startsWith(QLatin1String("RegisterParamInfo")));
}

void TestTmsRegistration::parameterInformationFollowsTheRules_data()
{
    portTypeComesFirst_data();
}

// Derives the expected attribute text and flags from each parameter's contract type. Parameters
// that need no special information are left out of the log, so absence is itself a result to
// check.
void TestTmsRegistration::parameterInformationFollowsTheRules()
{
    QFETCH(int, client);
    const ClientLog &log = m_logs.at(client);
    QHash<QString, QStringList> entries; // operation + parameter -> arguments
    for (const QString &l : log.lines) {
        const Call c = split(l);
        if (c.name == QLatin1String("RegisterParamInfo"))
            entries.insert(c.args.at(1) + QLatin1Char('.') + c.args.at(2), c.args);
    }
    for (int m = 0; m < log.type->methodCount; ++m) {
        const MethodType &method = log.type->methods[m];
        for (int p = 0; p < method.paramCount; ++p) {
            const ParameterType &param = method.params[p];
            const QString key = method.name.toString() + QLatin1Char('.') + param.name.toString();
            // A parameter without an entry yields an empty list, and value() on that list yields
            // an empty string. The cases below that expect a namespace therefore also fail when
            // the entry is missing.
            const QStringList args = entries.value(key);
            const TypeRef &t = param.type;
            QVERIFY2(args.isEmpty() || args.at(3).isEmpty(), qPrintable(key)); // no external name
            // Lists come first because kind describes the item, not the array.
            // AgruparCargas.ProtocoloCargas is a list with kind Int: it needs the array's
            // namespace and the item name int.
            if (t.list) {
                // Items with a contract type use its XML name; the others are named by kind, with
                // string for whatever is not Int.
                const QString item = t.type ? t.type->xmlName.toString()
                                            : (t.kind == Kind::Int ? QStringLiteral("int") : QStringLiteral("string"));
                QCOMPARE(args.value(4), QStringLiteral("[Namespace=\"%1\", ArrayItemName=\"%2\"]")
                                            .arg(t.array->xmlNamespace.toString(), item));
                QCOMPARE(args.value(5), QStringLiteral("4"));
                // Without this the list would go on to the switch, where a list of int would fail
                // the rule that an int has no entry.
                continue;
            }
            switch (t.kind) {
            case Kind::Object:
                QCOMPARE(args.value(4), QStringLiteral("[Namespace=\"%1\"]").arg(t.type->xmlNamespace.toString()));
                QCOMPARE(args.value(5), QStringLiteral("4"));
                break;
            // Same text as for an object but with flags 0 instead of 4. The type must be set for
            // Bytes too, since its namespace is read here; the stream parameter imagem is such a
            // case.
            case Kind::Enum:
            case Kind::Bytes:
                QCOMPARE(args.value(4), QStringLiteral("[Namespace=\"%1\"]").arg(t.type->xmlNamespace.toString()));
                QCOMPARE(args.value(5), QStringLiteral("0"));
                break;
            case Kind::String:
                // An absent entry and an entry without attributes both read as empty text, so
                // presence is checked first, with the parameter named on failure.
                QVERIFY2(!args.isEmpty(), qPrintable(key));
                QCOMPARE(args.value(4), QString());
                QCOMPARE(args.value(5), QStringLiteral("4"));
                break;
            case Kind::Int:
                QVERIFY2(args.isEmpty(), qPrintable(key));
                break;
            // The contract type does not tell which operations carry the mark, so both outcomes
            // pass here. parameterInformationCases pins down individual ones.
            default: // boolean, decimal, dateTime: only where the operation marks them nillable
                if (!args.isEmpty()) {
                    QCOMPARE(args.value(4), QString());
                    QCOMPARE(args.value(5), QStringLiteral("4"));
                }
                break;
            }
        }
    }
}

// Literal expectations that do not pass through the contract tables, so a mistake shared by tables
// and registration still shows. An entry is written as operation.parameter.
void TestTmsRegistration::parameterInformationCases_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("expected"); // attribute text | flags, or "none"

    const QString arrays = QStringLiteral("http://schemas.microsoft.com/2003/10/Serialization/Arrays");
    QTest::newRow("list of int") << "ICargas" << "AgruparCargas.ProtocoloCargas"
                                 << QStringLiteral("[Namespace=\"%1\", ArrayItemName=\"int\"] | 4").arg(arrays);
    QTest::newRow("the one enumeration of ICargas") << "ICargas" << "AverbarCarga.forma"
                                                    << QStringLiteral("[Namespace=\"%1Dominio.Enumeradores\"] | 0").arg(kDc);
    QTest::newRow("unmarked decimal") << "ICargas" << "AverbarCarga.novoValorMercadoria" << "none";
    QTest::newRow("int") << "ICargas" << "AverbarCarga.codigoBooking" << "none";
    // Empty attribute text joined to the flags gives a leading space: an empty string, then the
    // separator, then 4.
    QTest::newRow("nillable boolean") << "ICargas" << "BuscarCargasPorTransportadorV2.naoRetornarCargasComplementares"
                                      << " | 4";
    QTest::newRow("plain boolean") << "ICargas" << "InformarSeparacaoMercadoria.separacaoMercadoriaConfirmada"
                                   << "none";
    // The same parameter name and kind differ by operation: creating has no entry, updating has
    // one with flags 4. The mark belongs to the operation, not to the type.
    QTest::newRow("decimal, create") << "ICargas" << "CriarFaixaTemperatura.faixaInicial" << "none";
    QTest::newRow("decimal, update") << "ICargas" << "AtualizarFaixaTemperatura.faixaInicial" << " | 4";
    // This row and the next share the parameter name protocolo, but their types live in different
    // namespaces. Mixing up the two Protocolos types would show here.
    QTest::newRow("documents protocol")
        << "ICargas" << "BuscarDocumentacao.protocolo"
        << QStringLiteral("[Namespace=\"%1Dominio.ObjetosDeValor.Embarcador.Documentos\"] | 4").arg(kDc);
    QTest::newRow("load protocol") << "ICargas" << "BuscarCarga.protocolo"
                                   << QStringLiteral("[Namespace=\"%1Dominio.ObjetosDeValor.WebService.Carga\"] | 4")
                                          .arg(kDc);
    // The spelling is part of the service contract. It appears in the entry and in the SOAP
    // action, so correcting it on the client side would change the name that is sent.
    QTest::newRow("misspelt operation") << "ICargas" << "AtualizarPLPeObejtoPostalCorreios.postagensCorreios"
                                        << QStringLiteral("[Namespace=\"%1Dominio.ObjetosDeValor.WebService.Carga\", "
                                                          "ArrayItemName=\"PostagemCorreios\"] | 4")
                                               .arg(kDc);
    QTest::newRow("nillable dateTime") << "INFe" << "EnviarImagemCanhoto.dataEntregaNotaCliente" << " | 4";
    QTest::newRow("plain decimal") << "INFe" << "EnvioNFeColeta.taraContainer" << "none";
    QTest::newRow("stream") << "INFe" << "EnviarStreamImagemCanhoto.imagem"
                            << "[Namespace=\"http://schemas.microsoft.com/Message\"] | 0";
    QTest::newRow("list of strings") << "INFe" << "EnvioNFeColeta.listaLacres"
                                     << QStringLiteral("[Namespace=\"%1\", ArrayItemName=\"string\"] | 4").arg(arrays);
    QTest::newRow("document return") << "ICTe" << "BuscarCTes.tipoDocumentoRetorno"
                                     << QStringLiteral("[Namespace=\"%1Dominio.ObjetosDeValor.Embarcador.Enumeradores\"] | 0")
                                            .arg(kDc);
    QTest::newRow("CT-e list") << "ICTe" << "IntegrarDadosCTesAnteriores.Ctes"
                               << QStringLiteral("[Namespace=\"%1Dominio.ObjetosDeValor.Embarcador.CTe\", "
                                                 "ArrayItemName=\"CTe\"] | 4")
                                      .arg(kDc);
    QTest::newRow("MDF-e status") << "IMDFe" << "AtualizarSituacaoMDFeAquaviario.statusMDFe"
                                  << QStringLiteral("[Namespace=\"%1Dominio.Enumeradores\"] | 0").arg(kDc);
    QTest::newRow("plain dateTime") << "IMDFe" << "AtualizarSituacaoMDFeAquaviario.dataEvento" << "none";
}

void TestTmsRegistration::parameterInformationCases()
{
    QFETCH(QString, port);
    QFETCH(QString, entry);
    QFETCH(QString, expected);
    const ClientLog *log = nullptr;
    // The pointer refers to an element of m_logs and stays valid because the list does not grow
    // after the setup. A row with an unknown port leaves it null and fails the check below.
    for (const ClientLog &l : m_logs)
        if (l.port == port)
            log = &l;
    QVERIFY(log);
    const QString op = entry.section('.', 0, 0), param = entry.section('.', 1);
    // Stays in place when no entry matches, which is how a row states that a parameter must not be
    // registered.
    QString found = QStringLiteral("none");
    for (const QString &l : log->lines) {
        const Call c = split(l);
        // The call name has to be tested first: RegisterInvokeOptions has two arguments, so at(2)
        // would be out of range on its line.
        if (c.name == QLatin1String("RegisterParamInfo") && c.args.at(1) == op && c.args.at(2) == param)
            found = c.args.at(4) + QLatin1String(" | ") + c.args.at(5);
    }
    QCOMPARE(found, expected);
}

void TestTmsRegistration::typeRegistrations_data()
{
    portTypeComesFirst_data();
}

// Checks the type entries in one pass over the log, so a class counts as known only from its own
// line onward. That makes the order part of the test: a type class precedes its element class and
// its array item names.
void TestTmsRegistration::typeRegistrations()
{
    QFETCH(int, client);
    const ClientLog &log = m_logs.at(client);
    QSet<QString> classes, seen;
    QHash<QString, QString> pairs; // class -> namespace and XML name
    for (const QString &l : log.lines) {
        const Call c = split(l);
        if (c.name == QLatin1String("RegisterXSClass")) {
            const QString internal = c.args.at(0);
            // The XML name is the external name if there is one, otherwise the internal name.
            // Protocolos_WsCarga is paired with Protocolos, CargaIntegracao with its own name.
            const QString pair = c.args.at(1) + QLatin1Char(' ') + (c.args.at(3).isEmpty() ? c.args.at(2) : c.args.at(3));
            QVERIFY2(!seen.contains(l), qPrintable(l));
            if (internal.endsWith(QLatin1String("Element"))) {
                // Element class: after its type class, under the same namespace and XML name.
                const QString typeClass = internal.chopped(7);
                QVERIFY2(classes.contains(typeClass), qPrintable(l));
                // The internal name carries the suffix, which must not appear in the XML, so an
                // element class needs an external name.
                QVERIFY2(!c.args.at(3).isEmpty(), qPrintable(l));
                QCOMPARE(pair, pairs.value(typeClass));
            }
            QCOMPARE(c.args.at(4), QStringLiteral("false"));
            QCOMPARE(c.args.at(5), QStringLiteral("default"));
            classes.insert(internal);
            pairs.insert(internal, pair);
        } else if (c.name == QLatin1String("RegisterExternalPropName")) {
            QVERIFY2(classes.contains(c.args.at(0)), qPrintable(l));
            QVERIFY(c.args.at(2).startsWith(QLatin1String("[ArrayItemName=\"")));
        } else if (c.name == QLatin1String("RegisterXSInfo")) {
            QVERIFY2(!seen.contains(l), qPrintable(l));
        }
        // Added after the checks, otherwise each class line would be reported as a repeat of
        // itself.
        seen.insert(l);
    }
    // Every type class of the client has its element class.
    for (const QString &cls : classes)
        if (!cls.endsWith(QLatin1String("Element")))
            QVERIFY2(classes.contains(cls + QLatin1String("Element")), qPrintable(cls));
}

// Types with the same XML name in different namespaces get a suffix on the internal name and keep
// the XML name as external name. Renaming one inside the program must not alter what goes over the
// wire.
void TestTmsRegistration::namesakesGetTheirOwnNames()
{
    const QStringList &cargas = m_logs.at(0).lines;
    const QString carga = kDc + QLatin1String("Dominio.ObjetosDeValor.WebService.Carga");
    const QString docs = kDc + QLatin1String("Dominio.ObjetosDeValor.Embarcador.Documentos");
    QVERIFY(cargas.contains(
        QStringLiteral("RegisterXSClass | Protocolos_WsCarga | %1 | Protocolos_WsCarga | Protocolos | false | default")
            .arg(carga)));
    QVERIFY(cargas.contains(QStringLiteral("RegisterXSClass | Protocolos_EmbDocumentos | %1 | Protocolos_EmbDocumentos | "
                                           "Protocolos | false | default")
                                .arg(docs)));
    QVERIFY(cargas.contains(QStringLiteral("RegisterXSClass | Motorista_EmbCargaElement | %1Dominio.ObjetosDeValor.Embarcador."
                                           "Carga | Motorista_EmbCargaElement | Motorista | false | default")
                                .arg(kDc)));
    // Not a namesake: no external name.
    QVERIFY(cargas.contains(QStringLiteral("RegisterXSClass | CargaIntegracao | %1 | CargaIntegracao |  | false | default")
                                .arg(carga)));
    // Enumerations follow the same naming through RegisterXSInfo, where the external name is the
    // last field.
    QVERIFY(cargas.contains(QStringLiteral("RegisterXSInfo | UnidadeMedida_Enumeradores | %1Dominio.Enumeradores | "
                                           "UnidadeMedida_Enumeradores | UnidadeMedida")
                                .arg(kDc)));
    QVERIFY(cargas.contains(QStringLiteral("RegisterExternalPropName | ModeloVeicular | DivisaoCapacidade | "
                                           "[ArrayItemName=\"DivisaoCapacidadeModeloVeicular\"]")));
}

// Looks at the registries themselves instead of the log: types are found by namespace and XML
// name, not by internal name.
void TestTmsRegistration::registryKnowsWhatWasRegistered()
{
    const RemotableTypeRegistry &types = remotableTypeRegistry();
    const QString carga = kDc + QLatin1String("Dominio.ObjetosDeValor.WebService.Carga");
    const QString docs = kDc + QLatin1String("Dominio.ObjetosDeValor.Embarcador.Documentos");
    QCOMPARE(types.findClass(carga, u"Protocolos"), &tms::xs::Protocolos_WsCarga_class);
    QCOMPARE(types.findClass(docs, u"Protocolos"), &tms::xs::Protocolos_EmbDocumentos_class);
    QVERIFY(types.isRegistered(tms::xs::Protocolos_WsCargaElement_class));
    QCOMPARE(types.findType(kDc + QLatin1String("Dominio.Enumeradores"), u"UnidadeMedida"),
             &tms::xs::UnidadeMedida_Enumeradores);
    // In this namespace UnidadeMedida is a class, while the lookup above finds an enumeration of
    // that name. The namespace alone tells them apart.
    QCOMPARE(types.findClass(kDc + QLatin1String("Dominio.ObjetosDeValor.Embarcador.CTe"), u"UnidadeMedida"),
             &tms::xs::UnidadeMedida_EmbCTe_class);
    QCOMPARE(types.arrayItemName(tms::xs::TipoOperacao_class, u"CNPJsDaOperacao"), QStringLiteral("string"));

    const RegisteredInterface cargas = invokableRegistry().find(tms::xs::ICargas);
    QVERIFY(cargas.document);
    QCOMPARE(cargas.methods.size(), 101);
    const RegisteredMethod *m = cargas.method(u"AgruparCargas");
    QVERIFY(m);
    QCOMPARE(m->attributes.returnName, QStringLiteral("AgruparCargasResult"));
    // The result is stored as the last parameter, matching the order of the recorded lines.
    QCOMPARE(m->params.last().name, QStringLiteral("AgruparCargasResult"));
    QCOMPARE(m->param(u"ProtocoloCargas")->attributes.arrayItemName, QStringLiteral("int"));

    // Used just to compute an action text; no operation is invoked on it.
    tms::ICargas client(QUrl(QStringLiteral("http://127.0.0.1:9/")));
    QCOMPARE(client.soapAction(u"AtualizarPLPeObejtoPostalCorreios"),
             QStringLiteral("http://tempuri.org/ICargas/AtualizarPLPeObejtoPostalCorreios"));
}

// Relies on initTestCase having registered the clients, and on the recorder still being attached:
// an empty list would prove nothing without an observer.
void TestTmsRegistration::secondRegistrationRegistersNothing()
{
    registerTransportManagementClients();
    QCOMPARE(m_recorder.takeLines(), QStringList());
    // Unloading only counts the guards back: with two registrations behind
    // them, one unload leaves the clients registered and a new call inert.
    unregisterTransportManagementClients();
    registerTransportManagementClients();
    QCOMPARE(m_recorder.takeLines(), QStringList());
    // IMDFe is the first client the unload counts back, and it is still found afterwards.
    QVERIFY(invokableRegistry().find(tms::xs::IMDFe).type);
}

// Runs the tests with a core application, without a GUI. The moc include below is needed because
// the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestTmsRegistration)
#include "tst_tmsregistration.moc"
