// The order list's SEFAZ check of a client with the registry lookup form
// itself, against the loopback document manager of the lookup's own tests:
// from the manager's answer to the order's stamp and the client's rows.

#include "tests/services/SefazAnswers.h"
#include "tests/services/ServicesFixture.h"
#include "tests/platform/http/LoopbackHttpServer.h"

#include "orders/OrderListSefaz.h"
#include "services/U_CEP.h"
#include "services/U_SEFAZ.h"

#include <QTest>

#include <memory>

using namespace sefaztest;

// Runs the SEFAZ check of client 10 against a local HTTP server that returns a canned answer, then
// compares the stamp it gives with the rows it left in the occurrence and blocking tables. The
// database fixture is made anew for every data row, so that the expected counts start from
// nothing. The second test takes the global form away and expects the stamp "N" with no row
// written.
class TestOrderListSefaz : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void answers_data();
    void answers();
    void lookupFormFreedElsewhere();

private:
    int rows(const QString &table) const
    {
        // The table name is pasted into the SQL, so pass literals here; the client is fixed at 10,
        // the same one the tests hand to the check.
        return m_fx->scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE codigo_cliente = 10").arg(table)).toInt();
    }

    std::unique_ptr<ServicesFixture> m_fx;
};

void TestOrderListSefaz::initTestCase()
{
    registerWS_CEP();
}

void TestOrderListSefaz::init()
{
    m_fx = std::make_unique<ServicesFixture>();
    QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
}

void TestOrderListSefaz::cleanup()
{
    m_fx.reset();
}

void TestOrderListSefaz::answers_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("stamp");
    QTest::addColumn<int>("occurrences");
    QTest::addColumn<int>("blockings");

    QTest::newRow("enabled") << 200 << umCadastro(habilitado) << "H" << 1 << 0;
    QTest::newRow("not enabled") << 200 << umCadastro(naoHabilitado) << "B" << 1 << 1;
    QTest::newRow("a status that is no registration")
        << 200 << retorno(QStringLiteral("259"), QStringLiteral("Rejeição: CNPJ da consulta não cadastrado")) << "H" << 1 << 0;
    QTest::newRow("server error: not consulted") << 500 << QStringLiteral("erro") << "N" << 0 << 0;
}

void TestOrderListSefaz::answers()
{
    QFETCH(int, status);
    QFETCH(QString, body);
    LoopbackHttpServer server;
    QVERIFY(server.start());
    CannedAnswer answer = LoopbackHttpServer::ok(body.toUtf8(), "text/xml; charset=utf-8");
    answer.status = status;
    server.answer(answer);
    // The port is known once the server has started, so the parameters are written after start()
    // and before the lookup runs. An empty string from admin() counts as success.
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_nfe.parametros SET edoc_host = '127.0.0.1', edoc_porta = '%1'")
                             .arg(server.url().port())),
             QString());

    QObject owner;
    {
        // The inner block ends the lookup's life early, because F_SEFAZ is expected to be null
        // again right after it.
        SefazFormLookup<TF_SEFAZ> lookup(F_SEFAZ, &owner);
        QVERIFY(F_SEFAZ != nullptr);
        QTEST(QString(orderListSefazCheck(&lookup, 10, 1)), "stamp");
    }
    // The list's lookup form goes with it.
    QVERIFY(F_SEFAZ == nullptr);
    QTEST(rows(QStringLiteral("kovra_fin.ocorrencia_cliente")), "occurrences");
    QTEST(rows(QStringLiteral("kovra_fin.historico_bloqueio_cliente")), "blockings");
    // The server error leaves no occurrence, so in that case there is no stored answer to search.
    if (rows(QStringLiteral("kovra_fin.ocorrencia_cliente")) > 0)
        QVERIFY(m_fx->scalar(QStringLiteral("SELECT arquivo FROM kovra_fin.ocorrencia_cliente")).toString().contains(QStringLiteral("<cStat>")));
}

void TestOrderListSefaz::lookupFormFreedElsewhere()
{
    QObject owner;
    SefazFormLookup<TF_SEFAZ> lookup(F_SEFAZ, &owner);
    // Another screen replaced the global and freed its own form.
    TF_SEFAZ *form = F_SEFAZ;
    F_SEFAZ = nullptr;
    QCOMPARE(orderListSefazCheck(&lookup, 10, 1), QLatin1Char('N'));
    QCOMPARE(rows(QStringLiteral("kovra_fin.ocorrencia_cliente")), 0);
    // Put back while the lookup still exists, so that its end finds the global as its construction
    // left it.
    F_SEFAZ = form;
}

QTEST_MAIN(TestOrderListSefaz)
#include "tst_orderlistsefaz.moc"
