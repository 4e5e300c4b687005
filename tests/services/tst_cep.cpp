/*
 * Runs the postcode form against a local HTTP server that plays the web service, and checks the
 * result code, the data left in the form, the rows written to the city and postcode tables, and
 * the requests that were sent. Each test gets a new database session, server and form, built in
 * that order and taken down in reverse. The service address and key settings reach the tested code
 * through environment variables, which cleanup removes so that no test sees those of another.
 */
#include "CepAnswers.h"
#include "ServicesFixture.h"
#include "tests/platform/http/LoopbackHttpServer.h"

#include "services/U_CEP.h"

#include "platform/ui/SpeedButton.h"

#include <QCryptographicHash>
#include <QLineEdit>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QXmlStreamReader>

#include <memory>

using namespace ceptest;

namespace {

// The arguments of an RPC request: element name and text under the operation.
QMap<QString, QString> arguments(const QByteArray &body)
{
    // A malformed body ends the loop, because atEnd is also true after a read error; the arguments
    // read up to then are returned. If a name occurs twice, the later text wins.
    QMap<QString, QString> out;
    QXmlStreamReader r(body);
    int depth = 0;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            ++depth;
            // Envelope is depth 1, Body 2, the operation 3 and its arguments 4.
            if (depth == 4) {
                const QString name = r.name().toString();
                out.insert(name, r.readElementText());
                // readElementText has already consumed the end tag, so the branch below never sees
                // it. Without this step the next argument would count as depth 5 and be missed.
                --depth;
            }
        } else if (r.isEndElement()) {
            --depth;
        }
    }
    return out;
}

QString operationOf(const RecordedRequest &r)
{
    // The header value comes in quotes: "urn:U_KWQ-IKWQCep#ConsultaCep" becomes ConsultaCep.
    // Without a "#", indexOf gives -1 and the whole text is returned.
    QByteArray action = r.header("SOAPAction");
    action.replace('"', QByteArray());
    return QString::fromLatin1(action.mid(action.indexOf('#') + 1));
}

} // namespace

class TestCep : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void consulta_data();
    void consulta();
    void foundAgainAddsNothing();
    void onlyPostcodesAreSent_data();
    void onlyPostcodesAreSent();
    void requestKeyAndSessionLine();
    void keyValuesAreSettings();
    void noServiceAddress();
    void searchDialog();

private:
    // The table name is joined into the SQL as it stands, so pass only fixed names with their
    // schema.
    int count(const QString &table) const { return m_fx->scalar(QStringLiteral("SELECT count(*) FROM ") + table).toInt(); }

    std::unique_ptr<ServicesFixture> m_fx;
    std::unique_ptr<LoopbackHttpServer> m_server;
    FormPtr<TF_CEP> m_form;
};

void TestCep::initTestCase()
{
    // Runs once, ahead of the first init and so before any form is created.
    registerWS_CEP();
}

void TestCep::init()
{
    m_fx = std::make_unique<ServicesFixture>();
    QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
    m_server = std::make_unique<LoopbackHttpServer>();
    QVERIFY(m_server->start());
    // The origin is taken after start, once the server is listening.
    qputenv("KOVRA_CEP_HOST", m_server->origin().toUtf8());
    m_form.reset(createForm<TF_CEP>());
}

void TestCep::cleanup()
{
    // The form goes first, while the server and the session it works with still exist.
    m_form.reset();
    m_server.reset();
    m_fx.reset();
    for (const char *name : {"KOVRA_CEP_HOST", "KOVRA_CEP_CHAVE_PREFIXO", "KOVRA_CEP_CHAVE_SUFIXO", "KOVRA_CEP_CODIGO_SERVICO"})
        qunsetenv(name);
}

enum class Answer { NewCity, KnownCity, Nothing, Fault, ClosedPort };
// QTest needs the enum as a metatype to carry it in a data column. The macro has to stand at file
// scope, after the enum.
Q_DECLARE_METATYPE(Answer)

void TestCep::consulta_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("newCities");
    QTest::addColumn<int>("newPostcodes");
    // The result column holds 0 for a found address, -1 for an answer without addresses and 9 for
    // a failed call. Only a found address may add rows.
    QTest::newRow("one address in a new city") << Answer::NewCity << 0 << 1 << 1;
    QTest::newRow("one address in a known city: only the postcode") << Answer::KnownCity << 0 << 0 << 1;
    QTest::newRow("empty array") << Answer::Nothing << -1 << 0 << 0;
    QTest::newRow("SOAP fault") << Answer::Fault << 9 << 0 << 0;
    QTest::newRow("closed port") << Answer::ClosedPort << 9 << 0 << 0;
}

void TestCep::consulta()
{
    QFETCH(Answer, answer);
    QFETCH(int, result);
    QFETCH(int, newCities);
    QFETCH(int, newPostcodes);
    // Cities are compared with this starting count, because the fixture already holds some.
    // Postcodes are compared with the expected number itself, which relies on the table being
    // empty at the start.
    const int cities = count(QStringLiteral("kovra_fin.cidade"));
    CannedAnswer canned;
    canned.headers << qMakePair(QByteArray("Content-Type"), QByteArray("text/xml; charset=utf-8"));
    switch (answer) {
    case Answer::NewCity:
        // The namespace is written out because the fetched variable named answer hides the
        // function here.
        canned.body = ceptest::answer(QStringLiteral("ConsultaCep"),
                                      {item(QStringLiteral("5107602"), QStringLiteral("78000000"), QStringLiteral("RUA BARAO DE MELGACO"),
                                            QStringLiteral("MT"), QStringLiteral("CUIABÁ"), QStringLiteral("CENTRO NORTE"))});
        break;
    case Answer::KnownCity:
        canned.body = ceptest::answer(QStringLiteral("ConsultaCep"), {centro()});
        break;
    case Answer::Nothing:
        canned.body = ceptest::answer(QStringLiteral("ConsultaCep"), {});
        break;
    case Answer::Fault:
        // SOAP over HTTP sends a fault with status 500, so the form has to cope with both the
        // error status and the fault body.
        canned.status = 500;
        canned.body = fault(QStringLiteral("Chave de acesso inválida"));
        break;
    case Answer::ClosedPort:
        // The form already exists at this point, so this row works only as long as Consulta reads
        // the address when it is called.
        qputenv("KOVRA_CEP_HOST", QStringLiteral("http://127.0.0.1:%1").arg(LoopbackHttpServer::closedPort()).toUtf8());
        break;
    }
    m_server->answer(canned);

    // The same postcode is asked for in each row. The new city row answers with 78000-000 instead,
    // which shows that the form takes its data from the answer and not from what was typed.
    QCOMPARE(m_form->Consulta(QStringLiteral("74000-000")), result);
    const TDadosCEP &d = m_form->Dados;
    QCOMPARE(count(QStringLiteral("kovra_fin.cidade")), cities + newCities);
    QCOMPARE(count(QStringLiteral("kovra_fin.cep")), newPostcodes);
    // With the closed port the request never reaches this server, so there is nothing recorded to
    // look at.
    if (answer != Answer::ClosedPort) {
        QCOMPARE(m_server->requests.size(), 1);
        QCOMPARE(operationOf(m_server->requests.first()), QStringLiteral("ConsultaCep"));
        QCOMPARE(arguments(m_server->requests.first().body).value(QStringLiteral("cep")), QStringLiteral("74000000"));
    }
    switch (answer) {
    case Answer::NewCity:
        QCOMPARE(d.CEP, QStringLiteral("78000-000"));
        QCOMPARE(d.Municipio, QStringLiteral("CUIABÁ"));
        QCOMPARE(d.UF, QStringLiteral("MT"));
        QCOMPARE(d.CodigoMunicipio, QStringLiteral("5107602"));
        // The new city gets 101 both as its id and as its codigo, and the postcode row below must
        // point to that same number.
        QCOMPARE(d.IDCidade, 101.0);
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT codigo || '|' || descricao || '|' || uf || '|' || codigo_municipio_ibge "
                                             "FROM kovra_fin.cidade WHERE id_cidade = 101"))
                     .toString(),
                 QStringLiteral("101|CUIABÁ|MT|5107602"));
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT logradouro || '|' || codigo_cidade || '|' || bairro FROM kovra_fin.cep "
                                             "WHERE cep = '78000-000'"))
                     .toString(),
                 QStringLiteral("RUA BARAO DE MELGACO|101|CENTRO NORTE"));
        break;
    case Answer::KnownCity:
        // The city is already stored under id 1, so the form must find and reuse it, and the new
        // postcode row must refer to it.
        QCOMPARE(d.IDCidade, 1.0);
        QCOMPARE(d.Endereco, QStringLiteral("AVENIDA GOIAS"));
        QCOMPARE(d.Bairro, QStringLiteral("SETOR CENTRAL"));
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT codigo_cidade FROM kovra_fin.cep WHERE cep = '74000-000'")).toInt(), 1);
        break;
    default:
        // An empty answer, a fault and a closed port all have to leave the form's data empty, with
        // city id 0.
        QVERIFY(d.CEP.isEmpty());
        QVERIFY(d.Municipio.isEmpty());
        QCOMPARE(d.IDCidade, 0.0);
        break;
    }
}

void TestCep::foundAgainAddsNothing()
{
    m_server->answer(LoopbackHttpServer::ok(answer(QStringLiteral("ConsultaCep"), {centro()}), "text/xml"));
    QCOMPARE(m_form->Consulta(QStringLiteral("74000-000")), 0);
    // Counted after the first lookup, so the comparison covers only what the second one adds. The
    // postcode table must still hold the single row from the first.
    const int cities = count(QStringLiteral("kovra_fin.cidade"));
    QCOMPARE(m_form->Consulta(QStringLiteral("74000-000")), 0);
    QCOMPARE(count(QStringLiteral("kovra_fin.cidade")), cities);
    QCOMPARE(count(QStringLiteral("kovra_fin.cep")), 1);
}

void TestCep::onlyPostcodesAreSent_data()
{
    // An empty sent column means that no request may go out.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("sent");
    QTest::newRow("with dash") << "74000-000" << "74000000";
    QTest::newRow("eight digits") << "74000000" << "74000000";
    QTest::newRow("too short") << "74000-00" << "";
    QTest::newRow("letters") << "ABCDE-FGH" << "";
    QTest::newRow("empty") << "" << "";
}

void TestCep::onlyPostcodesAreSent()
{
    QFETCH(QString, typed);
    QFETCH(QString, sent);
    m_server->answer(LoopbackHttpServer::ok(answer(QStringLiteral("ConsultaCep"), {}), "text/xml"));
    // A refused postcode and an empty answer both give -1, so only the number of recorded requests
    // tells them apart. "74000-00" has seven digits and must not be sent.
    QCOMPARE(m_form->Consulta(typed), -1);
    QCOMPARE(m_server->requests.size(), sent.isEmpty() ? 0 : 1);
    if (!sent.isEmpty())
        QCOMPARE(arguments(m_server->requests.first().body).value(QStringLiteral("cep")), sent);
}

void TestCep::requestKeyAndSessionLine()
{
    m_server->answer(LoopbackHttpServer::ok(answer(QStringLiteral("ConsultaCep"), {}), "text/xml"));
    m_form->Consulta(QStringLiteral("74000-000"));
    // value(0) returns an empty request if none was recorded, so the comparisons below fail
    // normally instead of reading past the end of the list.
    const QMap<QString, QString> args = arguments(m_server->requests.value(0).body);
    const QString banco = m_fx->test().name().toUpper();
    // The hashed text is the default prefix KW, the upper-case database name, the company number,
    // the service code C and the default suffix CEPKWQ1, with no separators. The result is
    // compared as upper-case hex.
    const QByteArray keyed = ("KW" + banco + "11222333000181" + "C" + "CEPKWQ1").toUtf8();
    QCOMPARE(args.value(QStringLiteral("pHashAut")),
             QString::fromLatin1(QCryptographicHash::hash(keyed, QCryptographicHash::Md5).toHex()).toUpper());
    // The session line keeps the database name in its own case, unlike the key.
    QCOMPARE(args.value(QStringLiteral("pInfo")),
             QStringLiteral("SR:localhost CL:localhost DB:%1 U: UC:VENDEDOR1").arg(m_fx->test().name()));
    const RecordedRequest &r = m_server->requests.value(0);
    QCOMPARE(r.header("SOAPAction"), QByteArray("\"urn:U_KWQ-IKWQCep#ConsultaCep\""));
    QCOMPARE(r.header("Content-Type"), QByteArray("text/xml; charset=utf-8"));
    // The namespace prefix is left open: the two checks cover the text on either side of it.
    QVERIFY2(r.body.contains(":ConsultaCep xmlns:") && r.body.contains("=\"urn:U_KWQ-IKWQCep\""), r.body.constData());
}

void TestCep::keyValuesAreSettings()
{
    qputenv("KOVRA_CEP_CHAVE_PREFIXO", "ZZ");
    qputenv("KOVRA_CEP_CHAVE_SUFIXO", "1234567");
    qputenv("KOVRA_CEP_CODIGO_SERVICO", "Q");
    // The two literals join into ZZtexto1234567, that is prefix, text and suffix.
    const QString expected = QString::fromLatin1(
        QCryptographicHash::hash("ZZtexto" "1234567", QCryptographicHash::Md5).toHex().toUpper());
    QCOMPARE(GeraChaveHash(QStringLiteral("texto")), expected);
    QCOMPARE(CodigoServicoCep(), QStringLiteral("Q"));
    // The prefix and suffix belong to the hash alone, so this value stays the same under the
    // changed settings.
    QCOMPARE(ChaveBancoEmpresa(), m_fx->test().name().toUpper() + QStringLiteral("11222333000181"));
}

void TestCep::noServiceAddress()
{
    // The form was built while the address was still set, so this too counts on Consulta reading
    // it at call time. A missing address gives 9, like a failed call.
    qunsetenv("KOVRA_CEP_HOST");
    QCOMPARE(m_form->Consulta(QStringLiteral("74000-000")), 9);
}

void TestCep::searchDialog()
{
    // The dialog makes two different calls, so the server answers by operation: the search returns
    // two addresses, and the lookup of the chosen one returns a single address.
    m_server->handler = [](const RecordedRequest &r) {
        if (operationOf(r) == QLatin1String("ConsultaEndereco"))
            return LoopbackHttpServer::ok(answer(QStringLiteral("ConsultaEndereco"),
                                                 {centro(), item(QStringLiteral("5208707"), QStringLiteral("74110010"),
                                                                 QStringLiteral("AVENIDA GOIAS NORTE"), QStringLiteral("GO"),
                                                                 QStringLiteral("GOIÂNIA"), QStringLiteral("SETOR NORTE"))}),
                                          "text/xml");
        return LoopbackHttpServer::ok(answer(QStringLiteral("ConsultaCep"), {centro()}), "text/xml");
    };
    bool checked = false;
    // Pesquisa does not return until the dialog closes, so the steps are queued beforehand and run
    // inside the dialog's event loop.
    QTimer::singleShot(0, this, [&] {
        TF_CEP &f = *m_form;
        f.edtEnd->setText(QStringLiteral("AVENIDA GOIAS"));
        f.edtMunic->setText(QStringLiteral("GOIÂNIA"));
        f.edtUf->setText(QStringLiteral("GO"));
        f.spnLimite->setValue(0);
        f.B_Localiza->click();
        QCOMPARE(f.CDS->rowCount(), 2);
        // The service sends 74110010, and the grid shows it with the dash.
        QCOMPARE(f.CDS->item(1, 0)->text(), QStringLiteral("74110-010"));
        QCOMPARE(f.CDS->item(1, 3)->text(), QStringLiteral("GOIÂNIA"));
        // The second row is chosen so that the lookup that follows can be told from one that
        // simply takes the first.
        f.cxGrid1->setCurrentIndex(f.CDS->index(1, 0));
        f.B_OK->click();
        // Set last, so it is true only if all the steps ran: a failing QCOMPARE leaves just this
        // lambda, not the test.
        checked = true;
    });
    QCOMPARE(m_form->Pesquisa(), 0);
    QVERIFY(checked);
    QCOMPARE(m_server->requests.size(), 2);
    const QMap<QString, QString> search = arguments(m_server->requests.at(0).body);
    QCOMPARE(search.value(QStringLiteral("endereco")), QStringLiteral("AVENIDA GOIAS"));
    QCOMPARE(search.value(QStringLiteral("nome_munic")), QStringLiteral("GOIÂNIA"));
    QCOMPARE(search.value(QStringLiteral("uf")), QStringLiteral("GO"));
    QCOMPARE(search.value(QStringLiteral("limit")), QStringLiteral("0"));
    // The dialog's OK looks up the chosen row again by its postcode, sent as digits only, rather
    // than relying on the search result.
    QCOMPARE(arguments(m_server->requests.at(1).body).value(QStringLiteral("cep")), QStringLiteral("74110010"));

    // Cancel gives -2 and asks nothing.
    QTimer::singleShot(0, this, [&] { m_form->B_Cancela->click(); });
    // The request count is still 2 from the search above, so an unchanged number shows that
    // cancelling sends nothing.
    QCOMPARE(m_form->Pesquisa(), -2);
    QCOMPARE(m_server->requests.size(), 2);
}

QTEST_MAIN(TestCep)
#include "tst_cep.moc"
