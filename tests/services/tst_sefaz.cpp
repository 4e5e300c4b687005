/*
 * Drives the taxpayer registry lookup of TF_SEFAZ against local HTTP servers and a test database.
 * A test first sets up the settings, cache rows and canned answer it needs, then calls
 * ConsultaCNPJ or, for the dialog, ConsultaNovoCNPJ. The lookup tries the cache table, then asks
 * either a manager by GET or, when mensageiro is 'N', the state's web service by SOAP. Outcomes
 * are read from the result code, XMLCadastro, the labels, the cache table and the requests the
 * server recorded. Fixture and form are new for each data row, while the certificates in m_pki
 * serve the whole run.
 */
#include "CepAnswers.h"
#include "SefazAnswers.h"
#include "ServicesFixture.h"
#include "tests/platform/http/LoopbackHttpServer.h"
#include "tests/platform/http/TestPki.h"

#include "services/U_CEP.h"
#include "services/U_SEFAZ.h"

#include "platform/ui/MessageService.h"
#include "platform/ui/SpeedButton.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>
#include <QXmlStreamReader>

#include <memory>

using namespace sefaztest;

namespace {

// Digits only. Other tests pass the same number as "22.333.444/0001-55" to show that the manager
// gets it as given and the web service gets the digits.
const QString kCnpj = QStringLiteral("22333444000155");

QString longo(int n)
{
    // Adds n + 13 characters counting the tags, so longo(4100) is 4113 long and alone takes an
    // answer past the 4000 characters named in the row that uses it.
    return QStringLiteral("<xObs>") + QString(n, QLatin1Char('x')) + QStringLiteral("</xObs>");
}

// The answer as the registry's web service sends it: SOAP 1.2, every element
// of the answer with a namespace prefix.
QByteArray soapRegistro(const QString &retorno)
{
    QString prefixed = retorno;
    prefixed.replace(QRegularExpression(QStringLiteral("<(/?)([A-Za-z])")), QStringLiteral("<\\1n:\\2"));
    // Binds the prefix added above. With the default xmlns left in place, n: would be undeclared
    // and the answer no longer namespace-well-formed.
    prefixed.replace(QStringLiteral(" xmlns=\""), QStringLiteral(" xmlns:n=\""));
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\">"
                           "<env:Body><r:nfeResultMsg xmlns:r=\"http://www.portalfiscal.inf.br/nfe/wsdl/CadConsultaCadastro4\">")
            + prefixed + QStringLiteral("</r:nfeResultMsg></env:Body></env:Envelope>"))
        .toUtf8();
}

// Every element of an XML text in document order: "{namespace}name", with
// its attributes ("name=value") and its text (": text") when it has them.
QStringList elementsOf(const QByteArray &xml)
{
    QStringList out;
    QXmlStreamReader r(xml);
    // atEnd is also true after a parse error, so malformed text ends the loop too.
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            QString e = QStringLiteral("{%1}%2").arg(r.namespaceUri(), r.name());
            // The reader keeps xmlns declarations out of attributes(), so two texts that differ
            // only in prefixes give the same list.
            for (const QXmlStreamAttribute &a : r.attributes())
                e += QStringLiteral(" %1=%2").arg(a.qualifiedName(), a.value());
            out << e;
        } else if (r.isCharacters() && !r.isWhitespace() && !out.isEmpty()) {
            // Text goes to the element opened last, which fits documents where text sits only in
            // elements without children. Blank text between tags is dropped.
            out.last() += QStringLiteral(": %1").arg(r.text());
        }
    }
    // A parse error becomes an extra entry, so the list cannot match and the reason appears in the
    // failure output.
    if (r.hasError())
        out << QStringLiteral("error: ") + r.errorString();
    return out;
}

} // namespace

class TestSefaz : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void managerAnswers_data();
    void managerAnswers();
    void unreachableManager_data();
    void unreachableManager();
    void managerRequestCarriesTheSettings_data();
    void managerRequestCarriesTheSettings();
    void missingSettings();
    void cachedAnswerNeedsNoNetwork();
    void cacheRowsThatDoNotCount_data();
    void cacheRowsThatDoNotCount();
    void storePurgesOldRows();
    void severalRegistrations_data();
    void severalRegistrations();
    void registryWebService_data();
    void registryWebService();
    void dialog_data();
    void dialog();

private:
    void pointManagerTo(const LoopbackHttpServer &server, bool withScheme = false);
    void pointManagerTo(const QString &host, quint16 port);
    int cacheRows(const QString &where = QString()) const;

    // Servers take this as a raw pointer, so it must outlive them; members are destroyed in
    // reverse order, form first and certificates last.
    std::unique_ptr<TestPki> m_pki;
    std::unique_ptr<ServicesFixture> m_fx;
    FormPtr<TF_SEFAZ> m_form;
};

void TestSefaz::initTestCase()
{
    m_pki = std::make_unique<TestPki>();
    QVERIFY2(m_pki->error().isEmpty(), qPrintable(m_pki->error()));
    // After this the client accepts servers signed by the test authority, which the web service
    // rows with the setting unset depend on. Self-signed servers stay refused.
    m_pki->trustAuthority();
    registerWS_CEP();
}

void TestSefaz::init()
{
    m_fx = std::make_unique<ServicesFixture>();
    QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
    m_form.reset(createForm<TF_SEFAZ>());
}

void TestSefaz::cleanup()
{
    m_form.reset();
    m_fx.reset();
}

void TestSefaz::pointManagerTo(const QString &host, quint16 port)
{
    // Without a WHERE each settings row is changed, whatever company it belongs to. admin answers
    // with an error text, so an empty one means success.
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_nfe.parametros SET edoc_host = '%1', edoc_porta = '%2'").arg(host).arg(port)),
             QString());
}

void TestSefaz::pointManagerTo(const LoopbackHttpServer &server, bool withScheme)
{
    const QUrl url = server.url();
    pointManagerTo(withScheme ? url.scheme() + QStringLiteral("://127.0.0.1") : QStringLiteral("127.0.0.1"), url.port());
}

int TestSefaz::cacheRows(const QString &where) const
{
    return m_fx->scalar(QStringLiteral("SELECT count(*) FROM kovra.cache_cadastro") + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where))
        .toInt();
}

// Result 0 means an enabled registration, 1 one that is not, -1 an answer without a registration
// to use, and 9 a request that failed. delay is in milliseconds; cached says whether the answer
// must be in the table afterwards.
void TestSefaz::managerAnswers_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("body");
    QTest::addColumn<int>("delay");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("situacao");
    QTest::addColumn<QString>("motivo");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("cidade");
    QTest::addColumn<QString>("cep");
    QTest::addColumn<bool>("cached");

    const QString um = QStringLiteral("Consulta cadastro com uma ocorrência");
    QTest::newRow("111 enabled") << 200 << umCadastro(habilitado) << 0 << 0 << "111" << um
                                 << "ATACADO DO CENTRO LTDA" << "GOIANIA" << "74000-000" << true;
    QTest::newRow("111 not enabled") << 200 << umCadastro(naoHabilitado) << 0 << 1 << "111" << um
                                     << "ATACADO DO CENTRO LTDA" << "GOIANIA" << "74000-000" << true;
    // Cached in spite of -1: the answer carries a status code. The exception text in the next row
    // has none and is not stored.
    QTest::newRow("unknown status") << 200
                                    << retorno(QStringLiteral("259"), QStringLiteral("Rejeição: CNPJ da consulta não cadastrado"))
                                    << 0 << -1 << "259" << "Rejeição: CNPJ da consulta não cadastrado" << "" << "" << "" << true;
    // What remains as the message is the part after the exception's class name without the final
    // semicolon, hence the leading colon.
    QTest::newRow("exception text") << 200 << "EXCEPTION|EspdManNFeException: Certificado vencido;" << 0 << -1 << ""
                                    << ": Certificado vencido" << "" << "" << "" << false;
    QTest::newRow("over 4000 characters: used, not cached")
        << 200
        << retorno(QStringLiteral("111"), um, longo(4100) + infCad(QStringLiteral("1"), habilitado, QStringLiteral("LONGA"), enderecoPadrao()))
        << 0 << 0 << "111" << um << "LONGA" << "GOIANIA" << "74000-000" << false;
    // The accent tells where the city came from: the usual answers here say GOIANIA, while looking
    // up code 5208707 gives GOIÂNIA.
    QTest::newRow("city \"-\" taken by its code in the registration's state")
        << 200
        << umCadastro(habilitado, QStringLiteral("X"),
                      ender(QStringLiteral("RUA 1"), QStringLiteral("1"), QString(), QStringLiteral("CENTRO"), QStringLiteral("5208707"),
                            QStringLiteral("-"), QStringLiteral("74000000")))
        << 0 << 0 << "111" << um << "X" << "GOIÂNIA" << "74000-000" << true;
    // The answer has no city, so the code is looked up together with this state text. Taken as a
    // plain value it matches no state and the city stays empty; read as part of the SQL it would
    // match and name one. The cache row is still filed under GO, the state that was asked for.
    QTest::newRow("a state that would change the city query stays a value")
        << 200
        << retorno(QStringLiteral("111"), um,
                   infCad(QStringLiteral("1"), habilitado, QStringLiteral("X"),
                          ender(QStringLiteral("RUA 1"), QStringLiteral("1"), QString(), QStringLiteral("CENTRO"),
                                QStringLiteral("5208707"), QString(), QStringLiteral("74000000")),
                          QStringLiteral("GO' OR '1'='1")))
        << 0 << 0 << "111" << um << "X" << "" << "74000-000" << true;
    QTest::newRow("postcode with a dash") << 200 << umCadastro(habilitado, QStringLiteral("X"), enderecoPadrao(QStringLiteral("74000-000")))
                                          << 0 << 0 << "111" << um << "X" << "GOIANIA" << "74000-000" << true;
    // &Ccedil; and &Atilde; are HTML names that XML does not define, so a plain XML parse would
    // stop at them. &amp; must end as a single &.
    QTest::newRow("HTML references in names")
        << 200 << umCadastro(habilitado, QStringLiteral("A&amp;B CONCEI&Ccedil;&Atilde;O &#199;&#xE7;"))
        << 0 << 0 << "111" << um << "A&B CONCEIÇÃO Çç" << "GOIANIA" << "74000-000" << true;
    // A refused login gives -1, a server error 9. In both the HTTP status line is the message and
    // the body is not kept.
    QTest::newRow("401") << 401 << "negado" << 0 << -1 << "" << "HTTP/1.1 401 Unauthorized" << "" << "" << "" << false;
    QTest::newRow("500") << 500 << "erro" << 0 << 9 << "" << "HTTP/1.1 500 Internal Server Error" << "" << "" << "" << false;
    // The delay has to exceed the form's waiting time, which the elapsed-time check in
    // managerAnswers puts between 11.5 and 13 seconds.
    QTest::newRow("13 seconds of silence") << 200 << umCadastro(habilitado) << 13000 << 9 << "" << "" << "" << "" << ""
                                           << false;
}

void TestSefaz::managerAnswers()
{
    QFETCH(int, status);
    QFETCH(QString, body);
    QFETCH(int, delay);
    QFETCH(int, result);
    QFETCH(QString, situacao);
    QFETCH(QString, motivo);
    QFETCH(QString, nome);
    QFETCH(QString, cidade);
    QFETCH(QString, cep);
    QFETCH(bool, cached);

    LoopbackHttpServer server;
    QVERIFY(server.start());
    CannedAnswer answer = LoopbackHttpServer::ok(body.toUtf8(), "text/xml; charset=utf-8");
    answer.status = status;
    answer.delay = delay;
    server.answer(answer);
    pointManagerTo(server);

    QElapsedTimer clock;
    clock.start();
    QCOMPARE(m_form->ConsultaCNPJ(1, kCnpj, QStringLiteral("GO")), result);
    const TXMLCadastro &c = m_form->XMLCadastro;
    QCOMPARE(c.SituacaoRetorno, situacao);
    // For the silent server the time is judged, not the message, so the row's empty motivo is no
    // expectation. The upper bound shows that the client gave up before the answer was due.
    if (delay > 0)
        QVERIFY2(clock.elapsed() >= 11500 && clock.elapsed() < 13000, qPrintable(QString::number(clock.elapsed())));
    else
        QCOMPARE(c.MotivoRetorno, motivo);
    QCOMPARE(c.Nome, nome);
    QCOMPARE(c.Cidade, cidade);
    QCOMPARE(c.CEP, cep);
    // XML keeps the body exactly as received, even when it is no XML, and stays empty for an error
    // status or a timeout.
    QCOMPARE(c.XML, status == 200 && delay == 0 ? body : QString());
    QCOMPARE(cacheRows(), cached ? 1 : 0);
    if (cached)
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT xml FROM kovra.cache_cadastro WHERE cnpj = '%1' AND uf = 'GO'").arg(kCnpj)).toString(), body);
    if (result == 0 || result == 1) {
        QCOMPARE(m_form->L_nome->text(), nome);
        QCOMPARE(m_form->L_cep->text(), cep);
        QCOMPARE(m_form->LProgresso->text(), QStringLiteral("Retorno: 111 - ") + motivo);
    }
}

enum class Unreachable { ClosedPort, SelfSignedCertificate };
// Makes the enum usable as a QTest column. It has to stand at namespace scope, before the first
// addColumn or QFETCH that uses it.
Q_DECLARE_METATYPE(Unreachable)

void TestSefaz::unreachableManager_data()
{
    QTest::addColumn<Unreachable>("how");
    QTest::newRow("closed port") << Unreachable::ClosedPort;
    QTest::newRow("self-signed server certificate") << Unreachable::SelfSignedCertificate;
}

void TestSefaz::unreachableManager()
{
    QFETCH(Unreachable, how);
    std::unique_ptr<LoopbackHttpServer> server;
    if (how == Unreachable::ClosedPort) {
        pointManagerTo(QStringLiteral("127.0.0.1"), LoopbackHttpServer::closedPort());
    } else {
        // Signed by itself and not by the test authority, so the TLS handshake fails. The answer
        // set below would give 0 if it ever got through.
        server = std::make_unique<LoopbackHttpServer>(LoopbackHttpServer::Tls::SelfSigned, m_pki.get());
        QVERIFY(server->start());
        server->answer(LoopbackHttpServer::ok(umCadastro(habilitado).toUtf8()));
        pointManagerTo(*server, true);
    }
    // The previous answer does not outlive a failed lookup.
    m_form->XMLCadastro.XML = QStringLiteral("resposta anterior");
    QCOMPARE(m_form->ConsultaCNPJ(1, kCnpj, QStringLiteral("GO")), 9);
    QVERIFY(m_form->XMLCadastro.XML.isEmpty());
    QVERIFY(m_form->XMLCadastro.SituacaoRetorno.isEmpty());
    QVERIFY(!m_form->XMLCadastro.MotivoRetorno.isEmpty());
    QCOMPARE(cacheRows(), 0);
    // The server recorded no request at all: the client broke off during the handshake, before any
    // HTTP was sent.
    if (server)
        QVERIFY(server->requests.isEmpty());
}

void TestSefaz::managerRequestCarriesTheSettings_data()
{
    QTest::addColumn<QString>("mensageiro");
    QTest::addColumn<bool>("authenticated");
    // Of the two letters only M adds the login headers. 'N' is not among the rows because it
    // selects the web service, tested in registryWebService.
    QTest::newRow("M: manager with authentication") << "M" << true;
    QTest::newRow("other: manager without") << "X" << false;
}

void TestSefaz::managerRequestCarriesTheSettings()
{
    QFETCH(QString, mensageiro);
    QFETCH(bool, authenticated);
    LoopbackHttpServer server;
    QVERIFY(server.start());
    server.answer(LoopbackHttpServer::ok(umCadastro(habilitado).toUtf8()));
    pointManagerTo(server, true);
    // The group is full of characters that mean something in a URL: unescaped, "&" would cut it to
    // "g" and "#" would end the query. The server's decoded value must match it in full.
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_nfe.parametros SET mensageiro = '%1', edoc_grupo = 'g&1 =+/#?'").arg(mensageiro)),
             QString());
    const QString cnpj = QStringLiteral("22.333.444/0001-55");
    QCOMPARE(m_form->ConsultaCNPJ(1, cnpj, QStringLiteral("GO")), 0);

    QCOMPARE(server.requests.size(), 1);
    const RecordedRequest &r = server.requests.first();
    QCOMPARE(r.method, QByteArray("GET"));
    QCOMPARE(r.path(), QStringLiteral("/ManagerAPIWeb/nfe/conscad"));
    QCOMPARE(r.queryValue(QStringLiteral("grupo")), QStringLiteral("g&1 =+/#?"));
    // cnpj is the asking company's own number; CNPJConsCad is the one being looked up and keeps
    // its punctuation.
    QCOMPARE(r.queryValue(QStringLiteral("cnpj")), QStringLiteral("11.222.333/0001-81"));
    QCOMPARE(r.queryValue(QStringLiteral("CNPJConsCad")), cnpj);
    QCOMPARE(r.queryValue(QStringLiteral("UF")), QStringLiteral("GO"));
    QCOMPARE(r.header("Accept"), QByteArray("text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"));
    QCOMPARE(r.header("User-Agent"), QByteArray("Mozilla/3.0 (compatible; Indy Library)"));
    QCOMPARE(r.hasHeader("Authorization"), authenticated);
    QCOMPARE(r.hasHeader("encode"), authenticated);
    if (authenticated) {
        QCOMPARE(r.header("Authorization"), "Basic " + QByteArray("edoc-usuario:edoc-senha-secreta").toBase64());
        QCOMPARE(r.header("encode"), QByteArray("true"));
        QCOMPARE(r.header("cnpj"), QByteArray("11.222.333/0001-81"));
        QCOMPARE(r.header("grupo"), QByteArray("g&1 =+/#?"));
    }
}

void TestSefaz::missingSettings()
{
    QCOMPARE(m_fx->admin(QStringLiteral("DELETE FROM kovra_nfe.parametros")), QString());
    // No server is started: without a settings row the lookup ends before it has an address to
    // ask.
    QCOMPARE(m_form->ConsultaCNPJ(1, kCnpj, QStringLiteral("GO")), -1);
    QCOMPARE(m_form->XMLCadastro.MotivoRetorno, QStringLiteral("Parametros NFE não configurado para a empresa"));
}

void TestSefaz::cachedAnswerNeedsNoNetwork()
{
    LoopbackHttpServer server;
    QVERIFY(server.start());
    pointManagerTo(server);
    // Not enabled on purpose: result 1 has to come from the cached text, as the server has been
    // given no answer.
    const QString cached = umCadastro(naoHabilitado, QStringLiteral("DO CACHE"));
    // 23 hours is just inside the one-day limit, measured on the database's clock. The 25-hour row
    // of the next test is just outside.
    QCOMPARE(m_fx->admin(QStringLiteral("INSERT INTO kovra.cache_cadastro (cnpj, uf, xml, data) VALUES ('%1', 'GO', '%2', "
                                        "localtimestamp(0) - interval '23 hours')")
                             .arg(kCnpj, cached)),
             QString());
    QCOMPARE(m_form->ConsultaCNPJ(1, kCnpj, QStringLiteral("GO")), 1);
    QCOMPARE(m_form->XMLCadastro.Nome, QStringLiteral("DO CACHE"));
    QCOMPARE(m_form->XMLCadastro.XML, cached);
    QVERIFY(server.requests.isEmpty());
    QCOMPARE(cacheRows(), 1);
}

void TestSefaz::cacheRowsThatDoNotCount_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("age");
    QTest::newRow("no status in the cached text") << "<retConsCad><xMotivo>sem status</xMotivo></retConsCad>" << "1 hour";
    QTest::newRow("older than a day") << umCadastro(naoHabilitado) << "25 hours";
    // Empty xml is a marker: cacheRowsThatDoNotCount then files a good answer under SP instead,
    // and the lookup for GO must pass it by.
    QTest::newRow("another state") << "" << "1 hour";
}

void TestSefaz::cacheRowsThatDoNotCount()
{
    QFETCH(QString, xml);
    QFETCH(QString, age);
    LoopbackHttpServer server;
    QVERIFY(server.start());
    const QString fresh = umCadastro(habilitado, QStringLiteral("DA REDE"));
    server.answer(LoopbackHttpServer::ok(fresh.toUtf8()));
    pointManagerTo(server);
    const QString uf = xml.isEmpty() ? QStringLiteral("SP") : QStringLiteral("GO");
    QCOMPARE(m_fx->admin(QStringLiteral("INSERT INTO kovra.cache_cadastro (cnpj, uf, xml, data) VALUES ('%1', '%2', '%3', "
                                        "localtimestamp(0) - interval '%4')")
                             .arg(kCnpj, uf, xml.isEmpty() ? umCadastro(naoHabilitado) : xml, age)),
             QString());
    QCOMPARE(m_form->ConsultaCNPJ(1, kCnpj, QStringLiteral("GO")), 0);
    QCOMPARE(m_form->XMLCadastro.Nome, QStringLiteral("DA REDE"));
    QCOMPARE(server.requests.size(), 1);
    // The state's row now holds the new answer, alone.
    QCOMPARE(cacheRows(QStringLiteral("cnpj = '%1' AND uf = 'GO'").arg(kCnpj)), 1);
    QCOMPARE(m_fx->scalar(QStringLiteral("SELECT xml FROM kovra.cache_cadastro WHERE uf = 'GO'")).toString(), fresh);
}

void TestSefaz::storePurgesOldRows()
{
    LoopbackHttpServer server;
    QVERIFY(server.start());
    server.answer(LoopbackHttpServer::ok(umCadastro(habilitado).toUtf8()));
    pointManagerTo(server);
    const QString insert = QStringLiteral("INSERT INTO kovra.cache_cadastro (cnpj, uf, xml, data) VALUES ('%1', 'GO', 'x', %2)");
    // The purge limit is a midnight, not 48 hours: with today the 10th it is the 8th at 00:00. A
    // row from 23:59 on the 7th goes, one at exactly 00:00 goes too, and one from 00:01 stays.
    const QString midnightTwoDaysAgo = QStringLiteral("date_trunc('day', localtimestamp(0)) - interval '2 days'");
    QCOMPARE(m_fx->admin(insert.arg(QStringLiteral("antes"), midnightTwoDaysAgo + QStringLiteral(" - interval '1 minute'"))), QString());
    QCOMPARE(m_fx->admin(insert.arg(QStringLiteral("meia-noite"), midnightTwoDaysAgo)), QString());
    QCOMPARE(m_fx->admin(insert.arg(QStringLiteral("depois"), midnightTwoDaysAgo + QStringLiteral(" + interval '1 minute'"))), QString());
    // Too old to answer a lookup, yet kept: at any hour of the day, 30 hours back falls after that
    // midnight.
    QCOMPARE(m_fx->admin(insert.arg(QStringLiteral("ontem"), QStringLiteral("localtimestamp(0) - interval '30 hours'"))), QString());

    // The lookup finds nothing to use, asks the server and stores the answer; storing is what
    // clears the old rows.
    QCOMPARE(m_form->ConsultaCNPJ(1, kCnpj, QStringLiteral("GO")), 0);
    QCOMPARE(cacheRows(QStringLiteral("cnpj IN ('antes', 'meia-noite')")), 0);
    QCOMPARE(cacheRows(QStringLiteral("cnpj IN ('depois', 'ontem')")), 2);
    QCOMPARE(cacheRows(QStringLiteral("cnpj = '%1'").arg(kCnpj)), 1);
}

void TestSefaz::severalRegistrations_data()
{
    QTest::addColumn<QString>("registros");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("ie");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("cidade");
    QTest::addColumn<QString>("cep");
    const QString e = enderecoPadrao(QStringLiteral("74000-000"));
    // "-" as city and a postcode without a dash: if this registration is chosen, the city must
    // come from the code and the postcode be written as 74100-100.
    const QString semCidade = ender(QStringLiteral("RUA 3"), QStringLiteral("3"), QString(), QStringLiteral("B"),
                                    QStringLiteral("5208707"), QStringLiteral("-"), QStringLiteral("74100100"));
    // The client's stored registration is "10.111.222-3".
    const QString cliente = infCad(QStringLiteral("101112223"), naoHabilitado, QStringLiteral("DO CLIENTE"), e);
    const QString a = infCad(QStringLiteral("111"), naoHabilitado, QStringLiteral("PRIMEIRA"), e);
    const QString b = infCad(QStringLiteral("222"), habilitado, QStringLiteral("SEGUNDA"), e);
    const QString c = infCad(QStringLiteral("333"), naoHabilitado, QStringLiteral("TERCEIRA"), semCidade);
    // The walk takes registrations in order and stops at the first that is enabled or the client's
    // own; failing both, the last one is used. Here 111 is passed over, 222 ends the walk, and 333
    // is not reached.
    QTest::newRow("three, the second enabled: the walk stops at it") << a + b + c << 0 << "222" << "SEGUNDA" << "GOIANIA" << "74000-000";
    QTest::newRow("none enabled, none the client's: the third") << a + c + c << 1 << "333" << "TERCEIRA" << "GOIÂNIA" << "74100-100";
    // 101112223 is the stored 10.111.222-3 without punctuation. Being the client's outweighs being
    // enabled: the enabled 222 behind it is not chosen, and the result is 1.
    QTest::newRow("the client's, not enabled, ends the walk") << cliente + b << 1 << "101112223" << "DO CLIENTE" << "GOIANIA"
                                                              << "74000-000";
    // Status 112 announces several registrations; with none inside, the result is -1 and the
    // fields stay empty.
    QTest::newRow("no registration at all") << QString() << -1 << "" << "" << "" << "";
}

void TestSefaz::severalRegistrations()
{
    QFETCH(QString, registros);
    QFETCH(int, result);
    QFETCH(QString, ie);
    QFETCH(QString, nome);
    QFETCH(QString, cidade);
    QFETCH(QString, cep);
    LoopbackHttpServer server;
    QVERIFY(server.start());
    server.answer(LoopbackHttpServer::ok(retorno(QStringLiteral("112"), QStringLiteral("Consulta cadastro com mais de uma ocorrência"), registros).toUtf8()));
    pointManagerTo(server);
    QCOMPARE(m_form->ConsultaCNPJ(1, QStringLiteral("22.333.444/0001-55"), QStringLiteral("GO")), result);
    const TXMLCadastro &x = m_form->XMLCadastro;
    QCOMPARE(x.SituacaoRetorno, QStringLiteral("112"));
    QCOMPARE(x.IE, ie);
    QCOMPARE(x.Nome, nome);
    QCOMPARE(x.Cidade, cidade);
    QCOMPARE(x.CEP, cep);
    if (result >= 0)
        QCOMPARE(m_form->L_cep->text(), cep);
}

enum class Registry { Answers, NoServiceForTheState, WrongCertificatePassword, Fault500, SelfSigned };
Q_DECLARE_METATYPE(Registry)

// What KOVRA_SEFAZ_CA_CERTIFICATES names.
enum class Trust { Unset, ServerCertificate, NoCertificates };
Q_DECLARE_METATYPE(Trust)

void TestSefaz::registryWebService_data()
{
    QTest::addColumn<Registry>("registry");
    QTest::addColumn<Trust>("trust");
    QTest::addColumn<int>("result");
    // A piece of the lookup's message.
    QTest::addColumn<QString>("motivo");
    QTest::newRow("answers the client certificate's holder") << Registry::Answers << Trust::Unset << 0 << QString();
    QTest::newRow("a state without a service") << Registry::NoServiceForTheState << Trust::Unset << 2 << QString();
    QTest::newRow("certificate that cannot be opened") << Registry::WrongCertificatePassword << Trust::Unset << -1
                                                       << QStringLiteral("certificado");
    // The reason text inside the fault must end up in MotivoRetorno even though the HTTP status is
    // 500.
    QTest::newRow("SOAP fault with 500") << Registry::Fault500 << Trust::Unset << 9 << QStringLiteral("Servico paralisado");
    // These last three rows meet the same self-signed server and differ only in the setting:
    // unset, naming a file without certificates, and naming the server's own certificate, which
    // alone lets the lookup through.
    QTest::newRow("unknown server authority, setting unset: the setting named")
        << Registry::SelfSigned << Trust::Unset << 9
        << QStringLiteral("Causa provável: a configuração KOVRA_SEFAZ_CA_CERTIFICATES não está definida");
    QTest::newRow("the setting's file holds no certificate: the file named")
        << Registry::SelfSigned << Trust::NoCertificates << 9
        << QStringLiteral("da configuração KOVRA_SEFAZ_CA_CERTIFICATES não pôde ser lido");
    QTest::newRow("the server's authority given by the setting") << Registry::SelfSigned << Trust::ServerCertificate << 0
                                                                 << QString();
}

void TestSefaz::registryWebService()
{
    QFETCH(Registry, registry);
    QFETCH(Trust, trust);
    QFETCH(int, result);
    QFETCH(QString, motivo);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString trustFile = folder.filePath(QStringLiteral("autoridades.pem"));
    if (trust != Trust::Unset) {
        QFile pem(trustFile);
        QVERIFY(pem.open(QIODevice::WriteOnly));
        pem.write(trust == Trust::ServerCertificate ? m_pki->selfSignedCertificate().toPem() : QByteArray("sem certificados\n"));
        pem.close();
        qputenv("KOVRA_SEFAZ_CA_CERTIFICATES", QFile::encodeName(trustFile));
    }
    // Runs on each way out, including a failed check that returns early. A value left behind would
    // reach the following rows, which count on the setting being unset.
    const auto unsetTrust = qScopeGuard([] { qunsetenv("KOVRA_SEFAZ_CA_CERTIFICATES"); });
    // Apart from the self-signed rows the server insists on a client certificate, so an answer
    // proves that the one from the settings was presented.
    LoopbackHttpServer server(registry == Registry::SelfSigned ? LoopbackHttpServer::Tls::SelfSigned
                                                               : LoopbackHttpServer::Tls::RequireClientCertificate,
                              m_pki.get());
    QVERIFY(server.start());
    CannedAnswer answer = LoopbackHttpServer::ok(soapRegistro(umCadastro(habilitado, QStringLiteral("M&amp;M LTDA"))),
                                                 "application/soap+xml; charset=utf-8");
    if (registry == Registry::Fault500) {
        answer.status = 500;
        answer.body = "<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\"><env:Body><env:Fault>"
                      "<env:Code><env:Value>env:Receiver</env:Value></env:Code><env:Reason><env:Text xml:lang=\"pt\">"
                      "Servico paralisado</env:Text></env:Reason></env:Fault></env:Body></env:Envelope>";
    }
    server.answer(answer);
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_nfe.parametros SET mensageiro = 'N', caminho_certificado = '%1', "
                                        "senha_certificado = '%2'")
                             .arg(m_pki->clientPkcs12Path(),
                                  registry == Registry::WrongCertificatePassword ? QStringLiteral("errada")
                                                                                 : TestPki::clientPkcs12Password())),
             QString());
    if (registry != Registry::NoServiceForTheState)
        QCOMPARE(m_fx->admin(QStringLiteral("INSERT INTO kovra_nfe.sefaz_consulta_cadastro (uf, url) VALUES ('GO', '%1')")
                                 .arg(server.url(QStringLiteral("/ws/cadconsultacadastro4.asmx")).toString())),
                 QString());

    QCOMPARE(m_form->ConsultaCNPJ(1, QStringLiteral("22.333.444/0001-55"), QStringLiteral("GO")), result);
    const TXMLCadastro &x = m_form->XMLCadastro;
    // contains() is true for an empty text, so rows with an empty motivo check nothing here.
    QVERIFY2(x.MotivoRetorno.contains(motivo), qPrintable(x.MotivoRetorno));
    if (registry == Registry::SelfSigned) {
        QCOMPARE(server.requests.size(), result == 0 ? 1 : 0);
        if (result == 0)
            QCOMPARE(x.Nome, QStringLiteral("M&M LTDA"));
        else
            QVERIFY2(x.MotivoRetorno.contains(QStringLiteral("cadeia de certificados das autoridades certificadoras da SEFAZ")),
                     qPrintable(x.MotivoRetorno));
        if (trust == Trust::NoCertificates)
            QVERIFY2(x.MotivoRetorno.contains(trustFile), qPrintable(x.MotivoRetorno));
        return;
    }
    switch (registry) {
    case Registry::Answers: {
        QCOMPARE(x.Nome, QStringLiteral("M&M LTDA"));
        QCOMPARE(x.CEP, QStringLiteral("74000-000"));
        // soapRegistro sent <n:retConsCad xmlns:n=...>, so the envelope and the prefixes must have
        // been taken off before the text is kept.
        QVERIFY2(x.XML.startsWith(QLatin1String("<retConsCad xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"2.00\"><infCons>")),
                 qPrintable(x.XML));
        QCOMPARE(cacheRows(), 1);
        QCOMPARE(server.requests.size(), 1);
        const RecordedRequest &r = server.requests.first();
        QVERIFY(r.clientCertificate);
        QCOMPARE(r.method, QByteArray("POST"));
        // SOAP 1.2 carries the action in the media type.
        QCOMPARE(r.header("Content-Type"), QByteArray("application/soap+xml; charset=utf-8; "
                                                      "action=\"http://www.portalfiscal.inf.br/nfe/wsdl/CadConsultaCadastro4/consultaCadastro\""));
        // Each element by its namespace, whatever prefixes the text uses.
        const QString soap12 = QStringLiteral("http://www.w3.org/2003/05/soap-envelope");
        const QString wsdl = QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/CadConsultaCadastro4");
        const QString nfe = QStringLiteral("http://www.portalfiscal.inf.br/nfe");
        // The list fixes order as well as names: envelope, body, message, then the query. The
        // number was passed with punctuation and must arrive as bare digits.
        QCOMPARE(elementsOf(r.body), (QStringList{
                                         QLatin1Char('{') + soap12 + QStringLiteral("}Envelope"),
                                         QLatin1Char('{') + soap12 + QStringLiteral("}Body"),
                                         QLatin1Char('{') + wsdl + QStringLiteral("}nfeDadosMsg"),
                                         QLatin1Char('{') + nfe + QStringLiteral("}ConsCad versao=2.00"),
                                         QLatin1Char('{') + nfe + QStringLiteral("}infCons"),
                                         QLatin1Char('{') + nfe + QStringLiteral("}xServ: CONS-CAD"),
                                         QLatin1Char('{') + nfe + QStringLiteral("}UF: GO"),
                                         QLatin1Char('{') + nfe + QStringLiteral("}CNPJ: 22333444000155"),
                                     }));
        // elementsOf hides prefixes and spacing, so the query itself is also compared literally:
        // default namespace, no prefix, no white space between the tags.
        QVERIFY2(r.body.contains("<ConsCad xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"2.00\"><infCons><xServ>CONS-CAD"
                                 "</xServ><UF>GO</UF><CNPJ>22333444000155</CNPJ></infCons></ConsCad>"),
                 r.body.constData());
        break;
    }
    case Registry::NoServiceForTheState:
    case Registry::WrongCertificatePassword:
        // Both fail before a request is made: no address in one case, no usable certificate in the
        // other.
        QVERIFY(server.requests.isEmpty());
        QVERIFY(x.XML.isEmpty());
        // The message must not reveal the password that was tried.
        if (registry == Registry::WrongCertificatePassword)
            QVERIFY(!x.MotivoRetorno.contains(QStringLiteral("errada")));
        break;
    case Registry::Fault500:
        // A fault is no answer about the taxpayer, so it must not be stored for later lookups.
        QCOMPARE(cacheRows(), 0);
        break;
    case Registry::SelfSigned:
        break;
    }
}

enum class Postcode { Found, NotFound, SefazUnreachable };
Q_DECLARE_METATYPE(Postcode)

void TestSefaz::dialog_data()
{
    QTest::addColumn<Postcode>("postcode");
    QTest::addColumn<int>("result");
    QTest::newRow("postcode found: the user takes its address") << Postcode::Found << 0;
    // 3 is returned although the user confirms: the registry's address is taken, only the postcode
    // brought nothing.
    QTest::newRow("postcode not found") << Postcode::NotFound << 3;
    QTest::newRow("registry unreachable: asked again, then given up") << Postcode::SefazUnreachable << 9;
}

void TestSefaz::dialog()
{
    QFETCH(Postcode, postcode);
    QFETCH(int, result);
    LoopbackHttpServer sefaz, cepService;
    QVERIFY(sefaz.start());
    QVERIFY(cepService.start());
    sefaz.answer(LoopbackHttpServer::ok(umCadastro(habilitado).toUtf8()));
    cepService.answer(LoopbackHttpServer::ok(
        ceptest::answer(QStringLiteral("ConsultaCep"), postcode == Postcode::Found ? QStringList{ceptest::centro()} : QStringList{}),
        "text/xml; charset=utf-8"));
    // Points the postcode lookup at cepService; unset again after the dialog, before the checks
    // that could return early.
    qputenv("KOVRA_CEP_HOST", cepService.origin().toUtf8());
    if (postcode == Postcode::SefazUnreachable)
        pointManagerTo(QStringLiteral("127.0.0.1"), LoopbackHttpServer::closedPort());
    else
        pointManagerTo(sefaz);

    MessageScript script;
    // Used by the unreachable row, where each failed lookup asks a question: Yes to the first, No
    // to the second.
    script.answer(ModalResult::Yes).answer(ModalResult::No);
    bool checked = false;
    // ConsultaNovoCNPJ blocks while the dialog is open, so the user's part is queued beforehand
    // and runs once its event loop turns. A failed check in here leaves only the lambda; checked
    // then stays false and is tested after the call.
    QTimer::singleShot(0, this, [&] {
        TF_SEFAZ &f = *m_form;
        QVERIFY(!f.Panel1->isVisible());
        QCOMPARE(f.edDocumento->text(), kCnpj);
        QCOMPARE(f.LTipoDocumento->text(), QStringLiteral("CNPJ"));
        f.cmbUF->setCurrentText(QStringLiteral("GO"));
        f.cxButton1->click();
        if (postcode == Postcode::SefazUnreachable) {
            // Yes: the dialog stays for another try; No: it closes.
            QVERIFY(f.isVisible());
            QCOMPARE(script.count(), 1);
            // The second failed lookup asks again; this time No closes the dialog and
            // ConsultaNovoCNPJ returns 9.
            f.cxButton1->click();
            QCOMPARE(script.last().text, QStringLiteral("Deseja efetuar nova consulta?"));
            checked = true;
            return;
        }
        QVERIFY(f.Panel1->isVisible());
        QVERIFY(f.b_confirmar->isEnabled());
        QCOMPARE(f.L_nome->text(), QStringLiteral("ATACADO DO CENTRO LTDA"));
        QCOMPARE(f.R_endereco1->text(), QStringLiteral("RUA 10, QD 5 LT 7 250 SETOR OESTE GOIANIA-GO"));
        if (postcode == Postcode::Found) {
            QCOMPARE(f.R_endereco2->text(), QStringLiteral("AVENIDA GOIAS SETOR CENTRAL GOIÂNIA-GO"));
            QCOMPARE(f.LProgresso->text(), QStringLiteral("Escolha o endereço e clique em \"Confirmar\"."));
            // Without this the registry's address would be taken, as the not-found row shows.
            f.R_endereco2->setChecked(true);
        } else {
            QCOMPARE(f.R_endereco2->text(), QStringLiteral("CEP não encontrado!"));
            QVERIFY(!f.R_endereco2->isEnabled());
        }
        f.b_confirmar->click();
        checked = true;
    });
    const int r = m_form->ConsultaNovoCNPJ(1, kCnpj);
    qunsetenv("KOVRA_CEP_HOST");
    QVERIFY(checked);
    QCOMPARE(r, result);
    QVERIFY(!m_form->isVisible());
    const TXMLCadastro &x = m_form->XMLCadastro;
    if (postcode == Postcode::Found) {
        QCOMPARE(x.Endereco, QStringLiteral("AVENIDA GOIAS"));
        QCOMPARE(x.Bairro, QStringLiteral("SETOR CENTRAL"));
        QCOMPARE(x.Cidade, QStringLiteral("GOIÂNIA"));
        QCOMPARE(x.UF, QStringLiteral("GO"));
        // The number 250 belongs to the registry's street, so it must not follow the address
        // chosen by postcode.
        QVERIFY(x.Numero.isEmpty());
        QCOMPARE(m_form->modalResult(), int(ModalResult::Ok));
    } else if (postcode == Postcode::NotFound) {
        QCOMPARE(x.Endereco, QStringLiteral("RUA 10, QD 5 LT 7"));
        QCOMPARE(x.Numero, QStringLiteral("250"));
    } else {
        QCOMPARE(script.count(), 2);
        // Without a registry answer there is no postcode to look up.
        QVERIFY(cepService.requests.isEmpty());
    }
}

QTEST_MAIN(TestSefaz)
#include "tst_sefaz.moc"
