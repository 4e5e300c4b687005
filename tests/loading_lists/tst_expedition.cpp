// Sending a loading list to expedition: the SEFAZ check of its clients
// (against a loopback registry manager: each answer to its stamp, rows and
// line of the fixed-width table), the refusal for blocked clients, the
// password-confirmed release of a list whose clients could not be checked,
// and the send as one transaction, reversal of the loading order included.

#include "LoadingListFixture.h"

#include "tests/platform/http/LoopbackHttpServer.h"
#include "tests/services/SefazAnswers.h"
#include "tests/support/ModalSteps.h"
#include "tests/support/SessionKiller.h"

#include "loading_lists/U_AdicionaPedidoRomaneio.h"
#include "loading_lists/U_AdicionaPedidoRomaneioCarregamento.h"
#include "loading_lists/U_ExpedicaoLogin.h"
#include "loading_lists/U_ExpedicaoNovoConsultaClienteSefaz.h"

#include "platform/core/Errors.h"
#include "platform/db/Database.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SpeedButton.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QLabel>
#include <QTest>

namespace {

// A role belongs to the whole PostgreSQL server and not to one test database, so initTestCase
// makes it once and the release rows can log in as this second user in whichever database their
// fixture works on.
const QString Expedidor = QStringLiteral("TST_EXPEDIDOR");
const QString SenhaExpedidor = QStringLiteral("Exp-Senha7y");


} // namespace

class TestExpedition : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    // Qt Test calls init and cleanup around each data row and not just around each test function,
    // so no row inherits the blocks, stamps or occurrences of the row before it.
    void init();
    void cleanup();

    void sefazTable_data();
    void sefazTable();
    void noCheckWhenNoCategoryAsks();
    void blockedClientRefusesTheSend();
    void release_data();
    void release();
    void sendReversesInOneTransaction();
    void killedConnectionLeavesTheListAsItWas();

private:
    // A list of VENDEDOR1 holding one order of client; returns the list.
    qint64 listWithOrder(int client = SeedKeys::Client);
    // A list of three orders loaded 1, 2, 3 of a company that delivers in reverse.
    qint64 reverseDeliveryList(QList<qint64> &orders);
    // The form shown, with the list as its current one.
    void openOn(TCF_AdicionaPedidoRomaneio &form, qint64 romaneio);
    void pointManagerTo(const LoopbackHttpServer &server);
    // Closes the check window once its table is complete.
    QPointer<QTimer> closeCheckWhenDone();

    // Members are destroyed in reverse order, so even without cleanup the message script would go
    // before the fixture.
    std::unique_ptr<LoadingListFixture> m_fx;
    std::unique_ptr<MessageScript> m_script;
    // Key of the order that listWithOrder made last, kept for the stamp and table checks of
    // sefazTable. reverseDeliveryList does not set it; it hands its keys back through its
    // parameter.
    qint64 m_order = 0;
};

void TestExpedition::initTestCase()
{
    // This database serves only to reach the server: the role made through it remains when it goes
    // out of scope.
    TestDatabase db;
    QVERIFY2(db.isValid(), qPrintable(db.error()));
    // CREATE ROLE has no IF NOT EXISTS, hence the lookup in pg_roles. A role left by an earlier
    // run gets its password set again, so the logins of release() match. The exception branch
    // covers two test processes that both find the role absent and create it at once: the loser
    // carries on with the winner's role. An empty string from execAdmin means no error.
    QCOMPARE(db.execAdmin(QStringLiteral("DO $$ BEGIN "
                                         "  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = '%1') THEN "
                                         "    CREATE ROLE \"%1\" LOGIN PASSWORD '%2' IN ROLE \"KOVRA_USER\"; "
                                         "  ELSE "
                                         "    ALTER ROLE \"%1\" PASSWORD '%2'; "
                                         "  END IF; "
                                         "EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL; "
                                         "END $$")
                             .arg(Expedidor, SenhaExpedidor)),
             QString());
}

void TestExpedition::init()
{
    m_fx = std::make_unique<LoadingListFixture>();
    QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
    // The server is given as host:port/database. VENDEDOR1 is the connected user: release()
    // expects the login dialog to propose that name, and reads these parameters again afterwards
    // to look for the typed password.
    m_fx->fx().db().setParams({QStringLiteral("SERVER NAME=%1:%2/%3")
                                   .arg(TestDatabase::host())
                                   .arg(TestDatabase::port())
                                   .arg(m_fx->fx().test().name()),
                               QStringLiteral("USER NAME=VENDEDOR1"), QStringLiteral("PASSWORD=vendedor1"),
                               QStringLiteral("LANGUAGE=1")});
    // Gives company 1 its account at the registry manager and makes all order categories ask for
    // the check. The manager's host and port are still missing here; pointManagerTo fills them in
    // once a test has its server running.
    QCOMPARE(m_fx->admin(QStringLiteral("INSERT INTO kovra_nfe.parametros (codigo_empresa, edoc_grupo, edoc_usuario, edoc_senha, mensageiro) "
                                        "VALUES (1, 'grupo1', 'edoc-usuario', 'edoc-senha', 'M');"
                                        "UPDATE kovra_ven.categoria_pedido SET consulta_sit_cliente_sefaz = 1")),
             QString());
    m_script = std::make_unique<MessageScript>();
}

void TestExpedition::cleanup()
{
    // Torn down in the reverse order of init: the script first, then the fixture it was set up on.
    m_script.reset();
    m_fx.reset();
}

qint64 TestExpedition::listWithOrder(int client)
{
    // The list must exist first, because the order is inserted already pointing to it at loading
    // position 1.
    const qint64 romaneio = m_fx->loadingList();
    // The values are SQL expressions, so NULL is a real null and not a word. Starting from a null
    // stamp means that any stamp found later was written by the check.
    m_order = m_fx->order({{QStringLiteral("situacao_sefaz_expedicao"), QStringLiteral("NULL")},
                           {QStringLiteral("sequencial_romaneio"), QString::number(romaneio)},
                           {QStringLiteral("ordem_carregamento"), QStringLiteral("1")}},
                          client);
    return romaneio;
}

qint64 TestExpedition::reverseDeliveryList(QList<qint64> &orders)
{
    // Only printed, because QCOMPARE leaves the function with a bare return and so cannot be used
    // where a value is returned. Without this switch the send would not reverse the positions, and
    // the comparisons in the tests would show it.
    if (const QString error = m_fx->admin(QStringLiteral("UPDATE kovra_ven.parametros SET utiliza_ordem_entrega = 1")); !error.isEmpty())
        qWarning("%s", qPrintable(error));
    const qint64 romaneio = m_fx->loadingList();
    // orders[0] gets position 1 and orders[2] position 3; the callers rely on this match between
    // index and position.
    for (int i = 1; i <= 3; ++i)
        orders << m_fx->order({{QStringLiteral("sequencial_romaneio"), QString::number(romaneio)},
                               {QStringLiteral("ordem_carregamento"), QString::number(i)}});
    return romaneio;
}

void TestExpedition::openOn(TCF_AdicionaPedidoRomaneio &form, qint64 romaneio)
{
    // The filter is set before FormShow so that the handler finds it in place. abreRomaneio comes
    // last and makes the list the current one, which b_Enviar then sends.
    form.vFiltro_digitacao_pedido = QStringLiteral("R");
    form.FormShow(&form);
    form.abreRomaneio(romaneio);
}

void TestExpedition::pointManagerTo(const LoopbackHttpServer &server)
{
    // The server must have been started, since its port goes into the row, and this must run
    // before the check looks the address up. A failed comparison leaves only this helper: the
    // failure is recorded, but the calling test goes on.
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_nfe.parametros SET edoc_host = '127.0.0.1', edoc_porta = '%1'").arg(server.url().port())),
             QString());
}

QPointer<QTimer> TestExpedition::closeCheckWhenDone()
{
    // Polled, never waited for: the check runs its lookups in event loops of
    // its own, under which a waiting step would stall it.
    return whenFound(
        []() -> QWidget * {
            // A null result, for no such window yet or one of another type, makes the poll try
            // again.
            auto *check = qobject_cast<TF_ExpedicaoNovoConsultaClienteSefaz *>(
                visibleWindow(QStringLiteral("F_ExpedicaoNovoConsultaClienteSefaz")));
            if (!check)
                return nullptr;
            const QStringList lines = check->linhasResultado();
            // Looking for a closing frame alone would end too early, because the third line is a
            // frame as well. One order gives frame, header, frame, order, frame: five lines. With
            // two orders the fifth line starts with "|", so the poll goes on to the sixth.
            return lines.size() >= 5 && lines.last().startsWith(QLatin1Char('+')) ? check : nullptr;
        },
        [](QWidget *w) { w->close(); });
}

// What sefazTable changes before the check. Blocked adds an earlier block to the client's history,
// NotLegalPerson takes another seeded client, and NoRegistryService changes the company's
// mensageiro.
enum class Before { Nothing, Blocked, NotLegalPerson, NoRegistryService };
// Lets QFETCH and addColumn carry the enum in a QVariant. It has to stand at namespace scope,
// outside the test class.
Q_DECLARE_METATYPE(Before)

void TestExpedition::sefazTable_data()
{
    using namespace sefaztest;
    QTest::addColumn<Before>("before");
    QTest::addColumn<int>("status");      // of the manager's answer
    QTest::addColumn<QString>("answer");  // its body
    QTest::addColumn<QString>("stamp");   // SITUACAO_SEFAZ_EXPEDICAO afterwards ("" null)
    // 31 characters: 17 of situation, a bar, 12 of blocked mark and a bar. With the prefix of 42
    // this makes the full 73.
    QTest::addColumn<QString>("suffix");  // the line after its 42-character prefix
    // Rows of type 'Z' in the client's occurrences: the record left by a check that was made or
    // attempted.
    QTest::addColumn<int>("occurrences");
    // Rows of type 'B' in the client's block history, counting one that the test put there itself.
    QTest::addColumn<int>("blocks");
    QTest::addColumn<bool>("bloqueado");
    // Expected qtdeNaoConsultado. It counts lookups that failed, not lines that read NAO
    // CONSULTADO: the client blocked before shows that text and still counts 0.
    QTest::addColumn<int>("naoConsultados");
    // Requests that reached the loopback server; 0 proves that the client was settled without a
    // lookup.
    QTest::addColumn<int>("requests");

    QTest::newRow("0 enabled") << Before::Nothing << 200 << umCadastro(habilitado) << "H" << " HABILITADO      |     NÃO    |" << 1
                               << 0 << false << 0 << 1;
    // No block exists beforehand, so the one counted here was written by the check itself.
    QTest::newRow("1 not enabled: blocked") << Before::Nothing << 200 << umCadastro(naoHabilitado) << "B"
                                            << " BLOQUEADO       |     SIM    |" << 1 << 1 << true << 0 << 1;
    // The manager did answer, with a rejection in place of a registration. That counts as
    // consulted: the order is stamped H and the client is not blocked.
    QTest::newRow("-1 no usable answer: exempt")
        << Before::Nothing << 200 << retorno(QStringLiteral("259"), QStringLiteral("Rejeição: CNPJ da consulta não cadastrado"))
        << "H" << " ISENTO          |     NÃO    |" << 1 << 0 << false << 0 << 1;
    // A 503 stands for the unreachable registry. The order is stamped N, an occurrence is still
    // written, and the client is counted as not consulted, which is what leads to the release
    // question in release().
    QTest::newRow("9 registry unreachable: not consulted")
        << Before::Nothing << 503 << QString() << "N" << " NAO CONSULTADO  |     NÃO    |" << 1 << 0 << false << 1 << 1;
    // The text fills all 17 characters of its column, so it has no leading blank. An occurrence is
    // recorded although no request is sent.
    QTest::newRow("2 state without a registry service")
        << Before::NoRegistryService << 200 << QString() << "H" << "UF sem Webservice|     NÃO    |" << 1 << 0 << false << 0 << 0;
    // The prepared answer says enabled, so a lookup made by mistake would show as HABILITADO with
    // stamp H. The single block is the one inserted by the test: the check must not add a second.
    QTest::newRow("blocked before: no lookup, no stamp")
        << Before::Blocked << 200 << umCadastro(habilitado) << "" << " NAO CONSULTADO  |     SIM    |" << 0 << 1 << true << 0 << 0;
    // The prepared answer says not enabled, so the enabled result can only come from skipping the
    // lookup. The order is stamped, but no occurrence is written.
    QTest::newRow("not a legal person: enabled without a lookup")
        << Before::NotLegalPerson << 200 << umCadastro(naoHabilitado) << "H" << " HABILITADO      |     NÃO    |" << 0 << 0 << false
        << 0 << 0;
}

void TestExpedition::sefazTable()
{
    QFETCH(Before, before);
    QFETCH(int, status);
    QFETCH(QString, answer);
    QFETCH(QString, stamp);
    QFETCH(QString, suffix);
    QFETCH(int, occurrences);
    QFETCH(int, blocks);
    QFETCH(bool, bloqueado);
    QFETCH(int, naoConsultados);
    QFETCH(int, requests);

    const int client = before == Before::NotLegalPerson ? SeedKeys::SoleClient : SeedKeys::Client;
    const qint64 romaneio = listWithOrder(client);
    LoopbackHttpServer server;
    QVERIFY(server.start());
    CannedAnswer canned = LoopbackHttpServer::ok(answer.toUtf8(), "text/xml; charset=utf-8");
    // ok() builds an answer with status 200; the row's status replaces it while the body and
    // content type stay.
    canned.status = status;
    server.answer(canned);
    pointManagerTo(server);
    // Dated yesterday, so that the block is already in force when the check reads the history.
    if (before == Before::Blocked)
        QCOMPARE(m_fx->admin(QStringLiteral("INSERT INTO kovra_fin.historico_bloqueio_cliente (id_historico_bloqueio, codigo_cliente, "
                                            "data, tipo) VALUES (1, %1, localtimestamp - interval '1 day', 'B')")
                                 .arg(client)),
                 QString());
    if (before == Before::NoRegistryService)
        QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_nfe.parametros SET mensageiro = 'N'")), QString());

    FormPtr<TF_ExpedicaoNovoConsultaClienteSefaz> check(
        createForm<TF_ExpedicaoNovoConsultaClienteSefaz>(nullptr, F_ExpedicaoNovoConsultaClienteSefaz));
    // Called directly, past the decision of gerenciaConsultaClienteSefaz whether to check at all.
    // The key travels as a double, which holds whole numbers exactly up to 2^53.
    check->consultaClientesRomaneio(double(romaneio));

    QCOMPARE(check->bloqueado, bloqueado);
    QCOMPARE(check->qtdeNaoConsultado, double(naoConsultados));
    // sMsg collects the codes of the blocked clients; the refusal in blockedClientRefusesTheSend
    // shows the same code after its sentence.
    QCOMPARE(check->sMsg, bloqueado ? QString::number(client) : QString());
    QCOMPARE(server.requests.size(), requests);
    // coalesce turns a null stamp into the empty string that the data row uses for "not stamped".
    QCOMPARE(m_fx->scalar(QStringLiteral("SELECT coalesce(situacao_sefaz_expedicao, '') FROM kovra_ven.pedido WHERE sequencial_pedido = %1")
                              .arg(m_order))
                 .toString(),
             stamp);
    QCOMPARE(m_fx->scalar(QStringLiteral("SELECT count(*) FROM kovra_fin.ocorrencia_cliente WHERE codigo_cliente = %1 AND tipo_consulta = 'Z'")
                              .arg(client))
                 .toInt(),
             occurrences);
    QCOMPARE(m_fx->scalar(QStringLiteral("SELECT count(*) FROM kovra_fin.historico_bloqueio_cliente WHERE codigo_cliente = %1 AND tipo = 'B'")
                              .arg(client))
                 .toInt(),
             blocks);
    if (naoConsultados > 0)
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT historico FROM kovra_fin.ocorrencia_cliente")).toString(),
                 QStringLiteral("Não foi possível efetuar a consulta na Sefaz no momento da Expedição por problemas com conexão na Internet."));
    // Holds for the three rows in which the manager gave a usable HTTP answer, the rejection
    // included. The file name is the client's CNPJ followed by the day, so 5 March 2025 gives
    // "33.444.555/0002-00" + "05032025" + ".xml".
    if (status == 200 && requests == 1)
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT nome_arquivo || '|' || historico || '|' || usuario FROM kovra_fin.ocorrencia_cliente"))
                     .toString(),
                 QStringLiteral("33.444.555/0002-00") + QDate::currentDate().toString(QStringLiteral("ddMMyyyy"))
                     + QStringLiteral(".xml|Consulta Automática Sefaz|VENDEDOR1"));

    // The table: frame, header, frame, one line per order, frame; 73 characters each.
    const QString nome = m_fx->scalar(QStringLiteral("SELECT coalesce(nome_fantazia, '') FROM kovra_fin.cliente WHERE codigo_cliente = %1").arg(client))
                             .toString()
                             .leftJustified(22, QLatin1Char(' '), true);
    const QString frame = QStringLiteral("+--------+-------------------------------+-----------------+------------+");
    // Order 12 of client 345 starts "|      12|     345-", which is 19 characters. The name,
    // padded or cut to 22, and a bar bring it to 42, where the suffix begins.
    const QStringList expected{frame, QStringLiteral("| PEDIDO | CLIENTE                       | SITUAÇÃO SEFAZ  |  BLOQUEADO |"), frame,
                               QString::asprintf("|%8lld|%8d-", m_order, client) + nome + QStringLiteral("|") + suffix, frame};
    QCOMPARE(check->linhasResultado(), expected);
    // QString counts UTF-16 units, so each accented letter of the header counts as one; in UTF-8
    // bytes the lines would differ in length.
    for (const QString &line : check->linhasResultado())
        QCOMPARE(line.size(), 73);
}

void TestExpedition::noCheckWhenNoCategoryAsks()
{
    // Categories that ask for no check: nothing is looked up, even for a
    // remittance client, and the window is not shown.
    const qint64 romaneio = listWithOrder();
    // The remittance client is a second candidate for a lookup, so the test also fails if
    // remittance alone were enough to start the check.
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_ven.categoria_pedido SET consulta_sit_cliente_sefaz = 0, gerar_nota_remessa = 1;"
                                        "UPDATE kovra_ven.pedido SET codigo_cliente_remessa = 1002")),
             QString());
    LoopbackHttpServer server;
    QVERIFY(server.start());
    // Not enabled on purpose: if a lookup slipped through, the client would come out blocked.
    server.answer(LoopbackHttpServer::ok(sefaztest::umCadastro(sefaztest::naoHabilitado).toUtf8()));
    pointManagerTo(server);
    FormPtr<TF_ExpedicaoNovoConsultaClienteSefaz> check(
        createForm<TF_ExpedicaoNovoConsultaClienteSefaz>(nullptr, F_ExpedicaoNovoConsultaClienteSefaz));
    // Set beforehand to show that the call clears the result of an earlier check even when it
    // looks nothing up. Otherwise a blocked list would go on refusing the lists after it.
    check->bloqueado = true;
    check->gerenciaConsultaClienteSefaz(double(romaneio));
    QVERIFY(!check->bloqueado);
    QCOMPARE(check->qtdeNaoConsultado, 0.0);
    QVERIFY(server.requests.isEmpty());
    QVERIFY(!check->isVisible());
}

void TestExpedition::blockedClientRefusesTheSend()
{
    // The ordered form checks even with the company's switch off.
    const qint64 romaneio = listWithOrder();
    LoopbackHttpServer server;
    QVERIFY(server.start());
    server.answer(LoopbackHttpServer::ok(sefaztest::umCadastro(sefaztest::naoHabilitado).toUtf8()));
    pointManagerTo(server);
    FormPtr<TF_AdicionaPedidoRomaneioCarregamento> form(
        createForm<TF_AdicionaPedidoRomaneioCarregamento>(nullptr, F_AdicionaPedidoRomaneioCarregamento));
    openOn(*form, romaneio);
    // Armed before the click, because the check window opens while the click is being handled. The
    // pointer turns null once the step has run, which is what the wait after the click looks for.
    QPointer<QTimer> step = closeCheckWhenDone();
    QTest::mouseClick(form->b_Enviar, Qt::LeftButton);
    QTRY_VERIFY(!step);
    QCOMPARE(m_script->last().text, QStringLiteral("OPERAÇÃO NÃO PERMITIDA! O Romaneio (%1) possui Cliente(s) Bloqueado(s). \r%2")
                                        .arg(romaneio)
                                        .arg(SeedKeys::Client));
    QCOMPARE(m_script->last().icon, MessageIcon::Error);
    // A refusal changes nothing: the list is not marked as sent and stays current on the form.
    QCOMPARE(m_fx->scalar(QStringLiteral("SELECT expedido FROM kovra_ven.romaneio WHERE sequencial_romaneio = %1").arg(romaneio)).toInt(), 0);
    QVERIFY(form->temRomaneioAtual());
}

// What the login step types. With Nothing no step is installed, as the refusal must come before
// any dialog opens.
enum class Typed { Nothing, WrongThenEsc, Right, OtherUserWithoutRight, OtherUserWithRight };
Q_DECLARE_METATYPE(Typed)

void TestExpedition::release_data()
{
    // Written to VENDEDOR1's libera_pedido_sem_sintegra before the form is created.
    QTest::addColumn<bool>("connectedMayRelease");
    QTest::addColumn<Typed>("typed");
    QTest::addColumn<bool>("sent");
    // Empty when the release question must be the only box shown.
    QTest::addColumn<QString>("message"); // the last box, after the release question

    QTest::newRow("connected user without the right") << false << Typed::Nothing << false
                                                      << "Usuário sem permissão para Liberar Romaneio";
    QTest::newRow("a wrong password keeps the dialog; Esc gives up") << true << Typed::WrongThenEsc << false
                                                                    << "Senha e usuário não combinam !";
    QTest::newRow("the right password releases") << true << Typed::Right << true << QString();
    // The connected user has the right here and the password is correct, yet the release is
    // refused: the right that counts is that of the user typed in the dialog. This one has a
    // database role but no employee row.
    QTest::newRow("another user without the right is refused") << true << Typed::OtherUserWithoutRight << false
                                                               << "Usuário sem permissão para Liberar Romaneio";
    QTest::newRow("another user with the right releases") << true << Typed::OtherUserWithRight << true << QString();
}

void TestExpedition::release()
{
    QFETCH(bool, connectedMayRelease);
    QFETCH(Typed, typed);
    QFETCH(bool, sent);
    QFETCH(QString, message);

    const qint64 romaneio = listWithOrder();
    LoopbackHttpServer server;
    QVERIFY(server.start());
    CannedAnswer unavailable = LoopbackHttpServer::ok(QByteArray());
    // With 503 the client stays unchecked but not blocked, the only state that leads to the
    // release question; a blocked client would end the send earlier.
    unavailable.status = 503;
    server.answer(unavailable);
    pointManagerTo(server);
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_rh.funcionario SET libera_pedido_sem_sintegra = %1 WHERE username = 'VENDEDOR1'")
                             .arg(connectedMayRelease ? 1 : 0)),
             QString());
    // The role exists since initTestCase; the employee row that carries the right belongs to this
    // row's database only.
    if (typed == Typed::OtherUserWithRight)
        QCOMPARE(m_fx->admin(QStringLiteral("INSERT INTO kovra_rh.funcionario (id_funcionario, username, libera_pedido_sem_sintegra) "
                                            "VALUES (77, '%1', 1)")
                                 .arg(Expedidor)),
                 QString());

    FormPtr<TF_AdicionaPedidoRomaneioCarregamento> form(
        createForm<TF_AdicionaPedidoRomaneioCarregamento>(nullptr, F_AdicionaPedidoRomaneioCarregamento));
    openOn(*form, romaneio);
    QPointer<QTimer> check = closeCheckWhenDone();
    // Queued before the click, since the question is asked while the click is being handled.
    m_script->answer(ModalResult::Yes); // release the list with unchecked clients
    // Written by the login step through a reference, so it has to be declared outside that step
    // and outlive it.
    bool stayed = false;
    QPointer<QTimer> login;
    if (typed != Typed::Nothing)
        login = whenVisible(QStringLiteral("F_ExpedicaoLogin"), [&](QWidget *w) {
            auto *dialog = static_cast<TF_ExpedicaoLogin *>(w);
            // The dialog proposes the connected user, who then needs to type only a password.
            QCOMPARE(dialog->Usuario->text(), QStringLiteral("VENDEDOR1"));
            QCOMPARE(dialog->Label2->text(), QString::fromUtf8("&Usuário"));
            QCOMPARE(dialog->Label2->buddy(), dialog->Usuario);
            QCOMPARE(dialog->Label3->text(), QStringLiteral("&Senha"));
            // The "&" in a label gives its shortcut, and the buddy is the field that receives the
            // focus.
            QCOMPARE(dialog->Label3->buddy(), dialog->Senha);
            const bool other = typed == Typed::OtherUserWithoutRight || typed == Typed::OtherUserWithRight;
            if (other)
                dialog->Usuario->setText(Expedidor);
            dialog->Senha->setText(typed == Typed::WrongThenEsc ? QStringLiteral("errada")
                                   : other                      ? SenhaExpedidor
                                                                : QStringLiteral("vendedor1"));
            dialog->B_OK->click();
            if (typed == Typed::WrongThenEsc) {
                // Gives the event loop time to process a close, so that isVisible tells whether
                // the dialog really stayed.
                QTest::qWait(20);
                stayed = dialog->isVisible();
                QTest::keyClick(dialog->Usuario, Qt::Key_Escape);
                QTest::qWait(20);
                // A dialog left open would keep the send waiting and hang the test. Cancelling it
                // lets the send end, and clearing stayed makes the check after the send fail.
                if (dialog->isVisible()) {
                    stayed = false; // Esc did not leave it
                    dialog->B_Cancela->click();
                }
            }
        });
    QTest::mouseClick(form->b_Enviar, Qt::LeftButton);
    QTRY_VERIFY(!check);
    // Still set only while the login step is outstanding; it is null when no step was installed or
    // when the step has already run.
    if (login)
        QTRY_VERIFY(!login);
    // A refusal ends the send with its own box only: no error reaches the window.
    for (const ShownMessage &m : m_script->shown())
        QVERIFY2(m.icon != MessageIcon::Error || m.text == message, qPrintable(m.text));
    QCOMPARE(m_script->shown().at(0).text,
             QStringLiteral("Existem pedidos que não puderam ser consultados na Sefaz. Deseja Liberar o Romaneio para Expedição?"));
    if (!message.isEmpty())
        QCOMPARE(m_script->last().text, message);
    else
        QCOMPARE(m_script->count(), 1);
    if (typed == Typed::WrongThenEsc)
        QVERIFY(stayed);
    QCOMPARE(m_fx->scalar(QStringLiteral("SELECT expedido FROM kovra_ven.romaneio WHERE sequencial_romaneio = %1").arg(romaneio)).toInt(),
             sent ? 1 : 0);
    // The second connection is gone, and the typed password is nowhere in the shared profile.
    QVERIFY(!Database::find(QStringLiteral("Database_Login")));
    QVERIFY(!m_fx->fx().db().params().join(' ').contains(SenhaExpedidor));
}

void TestExpedition::sendReversesInOneTransaction()
{
    // The plain form, the company's SEFAZ switch off, delivering in reverse.
    QList<qint64> orders;
    const qint64 romaneio = reverseDeliveryList(orders);
    FormPtr<TF_AdicionaPedidoRomaneio> form(createForm<TF_AdicionaPedidoRomaneio>(nullptr, F_AdicionaPedidoRomaneio));
    openOn(*form, romaneio);

    // A freight mix the company forbids stops it before anything.
    m_fx->orders().freightOk = false;
    // The refusal must leave the list unsent and current, because the same form sends it a few
    // lines further on.
    QTest::mouseClick(form->b_Enviar, Qt::LeftButton);
    QCOMPARE(m_fx->scalar(QStringLiteral("SELECT expedido FROM kovra_ven.romaneio WHERE sequencial_romaneio = %1").arg(romaneio)).toInt(), 0);
    m_fx->orders().freightOk = true;

    QTest::keyClicks(form->Edit1, QStringLiteral("Carga refrigerada"));
    QTest::mouseClick(form->b_Enviar, Qt::LeftButton);
    // Both columns are read as one value: the sent mark and the text typed in Edit1, which the
    // send stores as the list's remarks.
    QCOMPARE(m_fx->scalar(QStringLiteral("SELECT expedido || ' ' || observacoes FROM kovra_ven.romaneio WHERE sequencial_romaneio = %1")
                              .arg(romaneio))
                 .toString(),
             QStringLiteral("1 Carga refrigerada"));
    // With three orders, position p becomes 4 - p: 1 turns into 3, 2 stays, and 3 turns into 1.
    QCOMPARE(m_fx->loadingOrders(romaneio), (QStringList{QStringLiteral("%1:3").arg(orders[0]), QStringLiteral("%1:2").arg(orders[1]),
                                                        QStringLiteral("%1:1").arg(orders[2])}));
    QVERIFY(form->Edit1->text().isEmpty());
    QVERIFY(!form->temRomaneioAtual());
    QCOMPARE(form->GroupBox2->title(), QStringLiteral("Romaneio"));
    QVERIFY(!form->b_Romaneio->isVisible() && !form->b_Romaneio->isEnabled()); // no other pending list
    // The rows above show that the changes were stored; this shows that the send also closed its
    // transaction on the shared connection.
    QVERIFY(!Database::byName(QStringLiteral("Data_Base")).inTransaction());
}

void TestExpedition::killedConnectionLeavesTheListAsItWas()
{
    QList<qint64> orders;
    // Made before the trigger below, which fires on updates of the list only. The positions are
    // stored on the orders, so the reversal passes freely and the send stops for up to 30 seconds
    // at marking the list, with the reversal done but not committed.
    const qint64 romaneio = reverseDeliveryList(orders);
    // Marking the list waits: the connection is killed meanwhile, after the reversal ran.
    QCOMPARE(m_fx->admin(QStringLiteral("CREATE FUNCTION kovra_ven.tst_espera() RETURNS trigger LANGUAGE plpgsql AS "
                                        "$$ BEGIN PERFORM pg_sleep(30); RETURN NEW; END $$;"
                                        "CREATE TRIGGER tst_espera BEFORE UPDATE ON kovra_ven.romaneio FOR EACH ROW "
                                        "EXECUTE FUNCTION kovra_ven.tst_espera()")),
             QString());
    FormPtr<TF_AdicionaPedidoRomaneio> form(createForm<TF_AdicionaPedidoRomaneio>(nullptr, F_AdicionaPedidoRomaneio));
    openOn(*form, romaneio);
    form->Edit1->setText(QStringLiteral("não deve ficar"));
    {
        // Has to exist before the click, which does not return while the update sleeps. killed()
        // then confirms that the session was really cut, so an ordinary failure of the send cannot
        // pass for a lost connection.
        SessionKiller killer(m_fx->fx().test());
        QTest::mouseClick(form->b_Enviar, Qt::LeftButton);
        QVERIFY(killer.killed());
    }
    // The lost connection reaches the user as an error box.
    QVERIFY(m_script->count() > 0);
    QCOMPARE(m_script->last().icon, MessageIcon::Error);
    QVERIFY(!m_script->last().text.isEmpty());
    // "0|" means not sent and without remarks. coalesce is needed because joining a null with ||
    // would make the whole value null.
    QCOMPARE(m_fx->scalar(QStringLiteral("SELECT expedido || '|' || coalesce(observacoes, '') FROM kovra_ven.romaneio "
                                         "WHERE sequencial_romaneio = %1")
                              .arg(romaneio))
                 .toString(),
             QStringLiteral("0|"));
    // Still 1, 2, 3: the reversal was rolled back with the rest. Had it been committed on its own,
    // the positions would read 3, 2, 1.
    QCOMPARE(m_fx->loadingOrders(romaneio), (QStringList{QStringLiteral("%1:1").arg(orders[0]), QStringLiteral("%1:2").arg(orders[1]),
                                                        QStringLiteral("%1:3").arg(orders[2])}));
    // The list stays current on the form after the failure, in step with the database, where it is
    // still unsent.
    QVERIFY(form->temRomaneioAtual());
}

// Supplies main() with the application object that the forms need. The moc file is included after
// it because the Q_OBJECT class is declared in a .cpp and not in a header.
QTEST_MAIN(TestExpedition)
#include "tst_expedition.moc"
