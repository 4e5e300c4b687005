// The order list's header dataset against PostgreSQL: a new order's key,
// number and defaults with the alerts on older orders, the SEFAZ check of a
// client, the delivery term after a post, the memos (a refused COMMIT and a
// lost connection in the middle of the detail's save included), the reserved
// NF-e number and the audit log.

#include "OrderListFixture.h"

#include "tests/support/ModalSteps.h"
#include "tests/support/SessionKiller.h"

#include "orders/OrderListSefaz.h"
#include "orders/U_DigitacaoPedidoDetalhe.h"

#include "platform/core/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/DBMemo.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ModalResult.h"
#include "platform/ui/SpeedButton.h"
#include "approvals/ApprovalsDialogs.h"
#include "approvals/U_LiberacaoPreco.h"
#include "approvals/U_LiberacaoPrecoDetalhe.h"
#include "approvals/U_Solicita_Alteracao_Limite_Credito_Detalhe.h"
#include "platform/ui/DBText.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QScopeGuard>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <memory>

using namespace orderlist;

// QTest::addColumn and QFETCH carry a row's values through QVariant, which needs the type
// registered here. The macro has to stand at global scope, so it comes before the anonymous
// namespace; without it the alerts rows, whose setup column is an OrderSetup, do not compile.
Q_DECLARE_METATYPE(orderlist::OrderSetup)

namespace {

// The registry lookup with a scripted answer (or failure) and answer text.
class ScriptedLookup : public OrderListSefazLookup
{
public:
    // Read when fails is false. sefazCheck_data holds the meaning the check gives to the values: 0
    // stamps 'H', 1 stamps 'B' and adds a blocking, 9 and 5 stamp 'N'.
    int answer = 0;
    bool fails = false;
    // Holds a bare LF in the middle and no line end at the close. sefazCheck expects the stored
    // copy with CR LF after both lines, so this shape shows the conversion as well as the added
    // last line end.
    QString xml = QStringLiteral("<retConsCad><cStat>111</cStat>\n<xMotivo>ok</xMotivo></retConsCad>");
    int calls = 0;
    int ConsultaCNPJ(double, const QString &, const QString &) override
    {
        // Counted before the throw, so a lookup that fails still reads as one call; the row "the
        // lookup fails" expects calls to be 1.
        ++calls;
        if (fails)
            throw Error(QStringLiteral("SOAP fault"));
        return answer;
    }
    QString answerXml() const override { return xml; }
};

QString iso(const QDate &d)
{
    // ISO format gives the literal PostgreSQL reads the same way under each DateStyle setting: 10
    // March 2025 becomes DATE '2025-03-10'. The result is SQL text, which the alerts rows hand to
    // column() as the value of a date column.
    return QStringLiteral("DATE '%1'").arg(d.toString(Qt::ISODate));
}

} // namespace

// Qt Test runs each private slot as a test, with init() before and cleanup() after every data row;
// a slot ending in _data supplies the rows of the slot it is named after. Several tests count
// whole tables or insert fixed ids, so they depend on init() giving them a session without rows
// left by the row before. A test that opens the detail blocks in its modal loop, so its steps are
// set up beforehand as a timer and its values are compared after the loop ends.
class TestOrderListHeader : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void newOrderDefaults();
    void newOrderSequenceNames_data();
    void newOrderSequenceNames();
    void alerts_data();
    void alerts();
    void sefazCheck_data();
    void sefazCheck();
    void sefazRowsGoWithARefusedSave();
    void deliveryTerm_data();
    void deliveryTerm();
    void memosFollowTheHeader();
    void memosStopAtTheirColumnsLength_data();
    void memosStopAtTheirColumnsLength();
    void saveThroughTheDetail_data();
    void saveThroughTheDetail();
    void headerWriteKeepsWhatActionsOwn();
    void resavedOrderKeepsItsDeliveryPlace();
    void memoTypedIntoTheBlankIsStoredWithoutIt_data();
    void memoTypedIntoTheBlankIsStoredWithoutIt();
    void reopenedOrderKeepsTheCreditRequestRight();
    void headerChecksThroughTheSave_data();
    void headerChecksThroughTheSave();
    void refusedSaveOnLeavingAsksOnce();
    void refusedFieldStillLetsTheClerkLeave_data();
    void refusedFieldStillLetsTheClerkLeave();
    void reservedNumber();
    void auditLog();
    void lostConnectionInTheSaveLeavesTheDetail_data();
    void lostConnectionInTheSaveLeavesTheDetail();
    void refusedCommitThenSavingAgainStoresTheMemo();
    void creditRequestShowsTheOrdersBalance();
    void secondPriceReleaseOpensTheFirst();
    void ctrlSInThePriceReleaseSavesOnlyTheRelease_data();
    void ctrlSInThePriceReleaseSavesOnlyTheRelease();

private:
    // Returns the key of the seeded order, which the tests use as SEQUENCIAL_PEDIDO in their
    // queries. The setup callable changes the order before it is stored; the default one is empty
    // and leaves the seed as it is.
    qint64 order(const OrderSetup &setup = {}) { return seedOrder(m_fx->test(), setup); }
    QVariant scalar(const QString &sql) { return m_fx->scalar(sql); }

    // Owned for the length of one data row: init() fills it and cleanup() empties it. Lists are
    // locals of the tests, so they are gone before the session they read from.
    std::unique_ptr<HostSessionFixture> m_fx;
};

// A session that could not be prepared is reported with its own error text here; Qt Test then
// skips the test function, so the tests need not check the fixture again.
void TestOrderListHeader::init()
{
    m_fx = seededSession(QStringLiteral("orderlisthdr_"));
    QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
}

void TestOrderListHeader::cleanup()
{
    // Ends the old session before the next init(). The assignment there builds the new fixture
    // first and destroys the old one afterwards, so without this reset two of them would be alive
    // at once.
    m_fx.reset();
}

// Presses "Novo", reads the defaults of the new header from the list's dataset while the detail is
// open, cancels the insert and closes. The defaults are then compared with the parameters written
// at the start, and the database is asked what the cancelled order left behind.
void TestOrderListHeader::newOrderDefaults()
{
    // Each setting here comes back in a comparison below: the sequence starting at 5000 gives the
    // key, and frete_padrao = 2 gives CODIGO_MODALIDADE_FRETE. The GRANT is needed because the
    // sequence is created by the admin statement, while the order's key is drawn in the session of
    // the user. An empty result means that the statements ran.
    QCOMPARE(m_fx->admin(QStringLiteral("CREATE SEQUENCE kovra_ven.sq_pedido_emp1 START 5000; "
                                        "GRANT USAGE, SELECT ON kovra_ven.sq_pedido_emp1 TO \"KOVRA_USER\"; "
                                        "UPDATE kovra_ven.parametros SET sq_pedido = 'KOVRA_VEN.SQ_PEDIDO_EMP1', frete_padrao = 2; "
                                        "UPDATE kovra.config_kovra SET controla_numeracao_pedido = 1")),
             QString());
    ListPtr list = createdList();
    list->show();
    // Read once, so the date given to the list and the dates expected further down rest on the
    // same day.
    const QDate today = QDate::currentDate();
    // A period starting in the future dates the order at that day.
    list->Data->setDate(today.addDays(2));

    // The values are copied out because the inserted row is gone after the cancel. They are
    // compared outside the step on purpose: a failing QCOMPARE returns only from the function it
    // stands in, and inside the lambda that would skip the close and leave the detail's modal loop
    // running.
    QVariantMap seen;
    // The detail is read once it is the active window: its activation has
    // run on the new order, as the user's first look at it would.
    QPointer<QTimer> step = whenFound(
        [] {
            // Both conditions matter: a visible window that is not active yet has not run its
            // activation. The null result means not found, and the search goes on.
            QWidget *w = visibleWindow(QStringLiteral("F_DigitacaoPedidoDetalhe"));
            return w && QApplication::activeWindow() == w ? w : nullptr;
        },
        [&](QWidget *w) {
        // F_DigitacaoPedido is the global pointer to the list form, whose MainTable the detail
        // edits. The values are therefore read from the dataset itself and not from the text of
        // the controls.
        Query &m = *F_DigitacaoPedido->MainTable;
        for (const char *f : {"SEQUENCIAL_PEDIDO", "NUMERO_PEDIDO", "CODIGO_EMPRESA", "USUARIO_DIGITACAO", "SEQUENCIAL_REGIAO_VENDA",
                              "MERCADO", "SITUACAO", "DATA_CHEGADA", "DATA_EMISSAO", "ORDEM_CARREGAMENTO", "TIPO_FRETE",
                              "DESCONTO_PROMOCIONAL", "DESCONTO_CONCEDIDO", "FECHADO", "VALOR_FRETE", "CODIGO_MODALIDADE_FRETE",
                              "SITUACAO_PED", "DESCRICAO_CARTAO_SITUACAO", "ID_EQUIPE_VENDA", "ORIGEM"})
            seen.insert(QString::fromLatin1(f), m.fieldByName(QString::fromLatin1(f)).value());
        // Read before the cancel, while the insert is still in progress.
        seen.insert(QStringLiteral("novo"), F_DigitacaoPedido->novo);
        // The cancel comes before the close, so that the close does not meet an unsaved row. No
        // message script is set up here to answer a save question.
        m.cancel();
        w->close();
    });
    list->B_NovoClick(list->B_Novo);
    // The pointer turns null once the step's timer is gone, so this waits for the step to have
    // run. It fails when the detail never became the active window, in which case the comparisons
    // below would only see missing values.
    QTRY_VERIFY(!step);

    // 5000 is the START value of the sequence named in PARAMETROS.SQ_PEDIDO. The number equals the
    // key because the first order typed takes both from the same draw.
    QCOMPARE(seen.value("SEQUENCIAL_PEDIDO").toDouble(), 5000.0);
    QCOMPARE(seen.value("NUMERO_PEDIDO").toDouble(), 5000.0);
    QCOMPARE(seen.value("CODIGO_EMPRESA").toInt(), 1);
    QCOMPARE(seen.value("USUARIO_DIGITACAO").toString(), QStringLiteral("VENDEDOR1"));
    QCOMPARE(seen.value("SEQUENCIAL_REGIAO_VENDA").toInt(), 0);
    QCOMPARE(seen.value("MERCADO").toString(), QStringLiteral("I"));
    QCOMPARE(seen.value("SITUACAO").toString(), QStringLiteral("A"));
    // The two dates differ on purpose: the arrival is the day of typing, the emission the day set
    // in the list, here two days later. With the list left at today the test could not tell one
    // from the other.
    QCOMPARE(seen.value("DATA_CHEGADA").toDateTime(), QDateTime(today, QTime()));
    QCOMPARE(seen.value("DATA_EMISSAO").toDateTime(), QDateTime(today.addDays(2), QTime()));
    QCOMPARE(seen.value("ORDEM_CARREGAMENTO").toInt(), 0);
    // A new order starts with freight type 'C' although its modality is 2. The type is derived
    // from the modality on saving, where the row "2 a carrier's modality" in
    // headerChecksThroughTheSave_data expects 'F' for the same 2.
    QCOMPARE(seen.value("TIPO_FRETE").toString(), QStringLiteral("C"));
    QCOMPARE(seen.value("DESCONTO_PROMOCIONAL").toDouble(), 0.0);
    QVERIFY(seen.value("DESCONTO_CONCEDIDO").isNull());
    QCOMPARE(seen.value("FECHADO").toInt(), 0);
    QCOMPARE(seen.value("VALOR_FRETE").toDouble(), 0.0);
    QCOMPARE(seen.value("CODIGO_MODALIDADE_FRETE").toInt(), 2);
    QCOMPARE(seen.value("SITUACAO_PED").toString(), QStringLiteral("Incompleto"));
    QCOMPARE(seen.value("DESCRICAO_CARTAO_SITUACAO").toString(), QStringLiteral("Aguardando geração do link."));
    QVERIFY(seen.value("ID_EQUIPE_VENDA").isNull());
    QVERIFY(seen.value("ORIGEM").isNull());
    QCOMPARE(seen.value("novo").toBool(), true);
    // The cancelled order leaves its number's occurrence row, and no order.
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM kovra_ven.ocorrencia_pedido WHERE sequencial_pedido = 5000 "
                                   "AND codigo_empresa = 1 AND usuario_ult_alt_pedido = 'VENDEDOR1' AND status_pedido = 0"))
                 .toInt(),
             1);
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM kovra_ven.pedido WHERE sequencial_pedido = 5000")).toInt(), 0);
    // The global pointer must be back at null after the close. The tests use it as the sign that
    // the detail is gone.
    QVERIFY(F_DigitacaoPedidoDetalhe == nullptr);
}

void TestOrderListHeader::newOrderSequenceNames_data()
{
    QTest::addColumn<QString>("sqPedido"); // SQL literal of PARAMETROS.SQ_PEDIDO
    QTest::addColumn<QString>("error");    // empty: the key comes from KOVRA_VEN.SQ_PEDIDO
    QTest::newRow("no name: the installation's sequence") << "NULL" << QString();
    QTest::newRow("a name that is no sequence")
        << "'KOVRA_VEN.SQ_NADA'" << QStringLiteral("Sequence KOVRA_VEN.SQ_NADA não existe!");
    QTest::newRow("a name that is SQL, refused before it runs")
        << "'kovra_ven.sq_pedido; DELETE FROM kovra_ven.pedido'"
        << QStringLiteral("Sequence kovra_ven.sq_pedido; DELETE FROM kovra_ven.pedido não existe!");
}

// Takes the key of a new order in the three cases of the parameter. Without a name the next key
// follows the one of the seeded order; with an unusable name the insert throws the given text. The
// insert is made on the list's dataset directly, so no detail opens and no step is needed.
void TestOrderListHeader::newOrderSequenceNames()
{
    QFETCH(QString, sqPedido);
    QFETCH(QString, error);
    // The seeded order does two things: its key is the base for existing + 1, and its row is what
    // the DELETE hidden in the third name would remove.
    const qint64 existing = order();
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_ven.parametros SET sq_pedido = %1").arg(sqPedido)), QString());
    ListPtr list = createdList();
    search(*list);
    list->MainTable->open();
    if (error.isEmpty()) {
        list->MainTable->insert();
        // Holds as long as nothing draws from the sequence between order() and the insert. The key
        // is read as a double, which keeps whole numbers exact up to 2^53.
        QCOMPARE(qint64(list->MainTable->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asFloat()), existing + 1);
        list->MainTable->cancel();
    } else {
        try {
            list->MainTable->insert();
            // Reached when the insert raises nothing. QFAIL returns from the test, so the count
            // below is not read in that case.
            QFAIL("the insert went on");
        } catch (const Error &e) {
            QCOMPARE(e.message(), error);
        }
        // One row means two things: the refused insert stored nothing, and the DELETE in the
        // parameter's text did not run.
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM kovra_ven.pedido")).toInt(), 1);
    }
}

void TestOrderListHeader::alerts_data()
{
    // SQL run after the order is seeded and before the list is created. The settings, the order
    // and the expected texts of a row belong together; the texts stand in the order in which
    // alerts() calls the two checks, pending first and future second.
    QTest::addColumn<QString>("settings");
    QTest::addColumn<OrderSetup>("setup");
    QTest::addColumn<QStringList>("messages");

    const QDate today = QDate::currentDate();
    const QString pending = QStringLiteral("Atenção! Existem pedidos pendentes digitados em dias anteriores, verifique para "
                                           "atualizar as infromações.");
    const QString future = QStringLiteral("Atenção! Existem pedidos digitados em dias anteriores com data entrega futura, "
                                          "verifique os pedidos para evitar futuros problemas!");
    // Links the employee to entity 501, which makes the user an agent for the alerts. The last row
    // takes this statement out again and expects silence.
    const QString agent = QStringLiteral("UPDATE kovra_rh.funcionario SET id_entidade = 501; ");
    // Ends inside the SET list, without a semicolon, so that a row can go on with ",
    // cancelar_aut_pedidos = 1" in the same UPDATE. Adding a WHERE or a semicolon here would break
    // those rows.
    const QString both = agent + "UPDATE kovra_ven.parametros SET emitir_alerta_pedido_pendente = 1, "
                                 "emitir_alert_pedido_dt_futura = 1, dias_cancelamento_pedido = 2";
    // Emitted and typed yesterday, to be delivered today: old enough to be pending, but with no
    // future delivery. The rows that use it therefore expect the pending text alone, or nothing.
    const OrderSetup yesterdayForToday = [today](SeededOrder &o) {
        o.emitted(today.addDays(-1)).column("data_entrega", iso(today)).column("data_criacao", iso(today.addDays(-1)));
    };

    QTest::newRow("switches off") << agent << yesterdayForToday << QStringList{};
    QTest::newRow("pending, no automatic cancellation") << both << yesterdayForToday << QStringList{pending};
    // The 2 in the text is dias_cancelamento_pedido from the settings above, for an order emitted
    // yesterday.
    QTest::newRow("pending, cancelled in the company's days")
        << both + ", cancelar_aut_pedidos = 1" << yesterdayForToday
        << QStringList{pending + " Não havendo atualizações o pedido será cancelado em 2 dias!"};
    // The exception row for agent 501 carries 5 days, and the text shows 5 instead of the
    // company's 2: the agent's own figure wins.
    QTest::newRow("the agent's own days")
        << both + ", cancelar_aut_pedidos = 1; INSERT INTO kovra_ven.parametros_excecao_agente_can VALUES (501, 1, 5)"
        << yesterdayForToday << QStringList{pending + " Não havendo atualizações o pedido será cancelado em 5 dias!"};
    // Emitted ten days ago with two days allowed, the limit lies in the past. The text then shows
    // 0 and no negative number of days.
    QTest::newRow("a limit already passed reads 0")
        << both + ", cancelar_aut_pedidos = 1"
        << OrderSetup([today](SeededOrder &o) { o.emitted(today.addDays(-10)).column("data_criacao", iso(today)); })
        << QStringList{pending + " Não havendo atualizações o pedido será cancelado em 0 dias!"};
    // The delivery lies three days ahead and the order was typed the day before, so both checks
    // speak, each with its own message.
    QTest::newRow("typed yesterday for a future day")
        << both
        << OrderSetup([today](SeededOrder &o) {
               o.emitted(today.addDays(-1)).column("data_criacao", iso(today.addDays(-1))).column("data_entrega", iso(today.addDays(3)));
           })
        << QStringList{pending, future};
    // Differs from the row above only in being typed and emitted today. That silences both alerts,
    // since they concern orders of earlier days.
    QTest::newRow("typed today for a future day")
        << both
        << OrderSetup([today](SeededOrder &o) {
               o.emitted(today).column("data_criacao", iso(today)).column("data_entrega", iso(today.addDays(3)));
           })
        << QStringList{};
    // The same dates that give two messages above give none once the order is on a loading list.
    QTest::newRow("on a loading list") << both << OrderSetup([today](SeededOrder &o) {
        o.emitted(today.addDays(-1)).column("data_criacao", iso(today.addDays(-1))).column("data_entrega", iso(today.addDays(3))).onLoadingList();
    }) << QStringList{};
    QTest::newRow("cancelled") << both << OrderSetup([today](SeededOrder &o) {
        o.emitted(today.addDays(-1)).situacao('C');
    }) << QStringList{};
    // Removes the agent's UPDATE from the front of the settings. The switches stay on, so the
    // silence comes from the missing link to the entity.
    QTest::newRow("a user who is no agent")
        << QString(both).replace(agent, QString()) << yesterdayForToday << QStringList{};
}

// Runs the two checks directly, in place of starting the screen, and compares the complete list of
// texts. An extra message, a missing one or a changed order all fail.
void TestOrderListHeader::alerts()
{
    QFETCH(QString, settings);
    QFETCH(OrderSetup, setup);
    QFETCH(QStringList, messages);
    order(setup);
    QCOMPARE(m_fx->admin(settings), QString());
    ListPtr list = createdList();
    // Reads the parameters again, so that the checks work with the row the settings have just
    // written.
    list->Q_Parametros->close();
    list->Q_Parametros->open();
    // Has to exist before the checks run, because it collects the messages they show; without it
    // they would have no one to answer them.
    MessageScript script;
    list->verificaPedidoPedentes();
    list->verificaPedidoEntregaFutura();
    QStringList shown;
    for (const ShownMessage &m : script.shown()) {
        shown << m.text;
        QCOMPARE(m.icon, MessageIcon::Warning);
    }
    // For the silent rows this compares two empty lists, and the icon check in the loop above has
    // nothing to look at.
    QCOMPARE(shown, messages);
}

// Three stamps come out. 'H' follows an enabled client, an answer of -1 or 2, and clients that are
// not asked at all; 'B' follows an answer of 1; 'N' follows 9, an answer without meaning and a
// failing lookup. An occurrence is written when the registry was asked and the stamp is not 'N', a
// blocking with 'B'.
void TestOrderListHeader::sefazCheck_data()
{
    QTest::addColumn<int>("client");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<QString>("stamp");
    QTest::addColumn<int>("occurrences");
    QTest::addColumn<int>("blockings");
    QTest::addColumn<int>("calls");

    QTest::newRow("enabled") << 1001 << 0 << false << "H" << 1 << 0 << 1;
    // The one row that writes to both tables: the occurrence of the query and the blocking with
    // its motive.
    QTest::newRow("not enabled") << 1001 << 1 << false << "B" << 1 << 1 << 1;
    QTest::newRow("no usable answer") << 1001 << -1 << false << "H" << 1 << 0 << 1;
    QTest::newRow("no registry service for the state") << 1001 << 2 << false << "H" << 1 << 0 << 1;
    // 'N' leaves no occurrence behind, although the call was made. The count of calls is what
    // separates this row from the clients that are not asked.
    QTest::newRow("registry not reached") << 1001 << 9 << false << "N" << 0 << 0 << 1;
    QTest::newRow("an answer of no meaning") << 1001 << 5 << false << "N" << 0 << 0 << 1;
    QTest::newRow("the lookup fails") << 1001 << 0 << true << "N" << 0 << 0 << 1;
    // The scripted answer 1 would stamp 'B' if it were used. The expected 'H' with no call shows
    // that the client's kind is decided before the lookup is touched.
    QTest::newRow("a natural person is not asked") << 1003 << 1 << false << "H" << 0 << 0 << 0;
    QTest::newRow("a client that does not exist is not asked") << 4242 << 1 << false << "H" << 0 << 0 << 0;
}

// Calls the check with a scripted lookup in place of the registry and then reads the two tables it
// may write. The WHERE clauses name the fixed texts and codes of the rows, so a row written with
// another text counts as missing.
void TestOrderListHeader::sefazCheck()
{
    QFETCH(int, client);
    QFETCH(int, answer);
    QFETCH(bool, fails);
    ScriptedLookup lookup;
    lookup.answer = answer;
    lookup.fails = fails;
    // QTEST compares with the column of the given name and wants the same type on both sides,
    // hence the QString made from the single character.
    QTEST(QString(orderListSefazCheck(&lookup, client, 1)), "stamp");
    QTEST(lookup.calls, "calls");
    QTEST(scalar(QStringLiteral("SELECT count(*) FROM kovra_fin.ocorrencia_cliente WHERE codigo_cliente = %1 AND tipo_consulta = 'Z' "
                                "AND tipo_ocorrencia = 0 AND historico = 'Consulta Automática Sefaz' AND usuario = 'VENDEDOR1'")
                     .arg(client))
              .toInt(),
          "occurrences");
    QTEST(scalar(QStringLiteral("SELECT count(*) FROM kovra_fin.historico_bloqueio_cliente WHERE codigo_cliente = %1 "
                                "AND motivo = 'NEGATIVADO - INATIVO NA SEFAZ' AND tipo = 'B' AND tipo_motivo = 7")
                     .arg(client))
              .toInt(),
          "blockings");
    // Rows stamped 'N' and clients that are not asked leave the table empty, so the file name and
    // text are compared only where an occurrence exists. Those rows are all for client 1001, which
    // is why one fixed CGC is enough.
    if (scalar(QStringLiteral("SELECT count(*) FROM kovra_fin.ocorrencia_cliente")).toInt() > 0) {
        // The client's CGC as stored, the day, ".xml"; the answer as CR LF lines.
        QCOMPARE(scalar(QStringLiteral("SELECT nome_arquivo FROM kovra_fin.ocorrencia_cliente")).toString(),
                 QStringLiteral("33.444.555/0002-00") + QDate::currentDate().toString(QStringLiteral("ddMMyyyy")) + ".xml");
        QCOMPARE(scalar(QStringLiteral("SELECT arquivo FROM kovra_fin.ocorrencia_cliente")).toString(),
                 QStringLiteral("<retConsCad><cStat>111</cStat>\r\n<xMotivo>ok</xMotivo></retConsCad>\r\n"));
    }
    // Without a lookup (another screen freed it) nothing is asked: 'N'.
    QCOMPARE(orderListSefazCheck(nullptr, 1001, 1), QLatin1Char('N'));
}

// Shows that the check writes inside the transaction of its caller and commits nothing itself:
// after the rollback both tables are empty. A commit within the check would leave an occurrence
// and a blocking for an order that was never saved.
void TestOrderListHeader::sefazRowsGoWithARefusedSave()
{
    ScriptedLookup lookup;
    // The answer that writes to both tables, so one run covers the occurrence and the blocking.
    lookup.answer = 1;
    Database &db = m_fx->db();
    db.startTransaction();
    QCOMPARE(orderListSefazCheck(&lookup, 1001, 1), QLatin1Char('B'));
    db.rollback();
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM kovra_fin.ocorrencia_cliente")).toInt(), 0);
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM kovra_fin.historico_bloqueio_cliente")).toInt(), 0);
}

void TestOrderListHeader::deliveryTerm_data()
{
    QTest::addColumn<QString>("kind"); // TIPO_DIAS_MAXIMO_ENTREGA
    QTest::addColumn<QString>("days"); // DIAS_MAXIMO_ENTREGA as SQL
    QTest::addColumn<QDate>("emissao");
    QTest::addColumn<QDate>("entrega");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<QString>("refusal");

    // Fixed days keep the weekend where the rows need it. From Thursday 13 March three working
    // days are Friday 14, Monday 17 and Tuesday 18, so the 18th passes and the 19th is late.
    const QDate monday(2025, 3, 10), thursday(2025, 3, 13);
    const QString three = QStringLiteral("Data de Entrega ultrapassou o limite permitido de 3 dias! Verificar o Parametro "
                                         "\"Dias Máximo Entrega\" nos cadastro de Parametro Comercial!");
    const QString threeWorking = QStringLiteral("Data de Entrega ultrapassou o limite permitido de 3 dias úteis! Verificar o "
                                                "Parametro \"Dias Máximo Entrega\" nos cadastro de Parametro Comercial!");
    // The replacement takes the blank before the figure along, so that it meets just the one place
    // in the text. A term of NULL and one of 0 both mean the emission day itself.
    const QString zero = QString(three).replace(QStringLiteral(" 3 dias"), QStringLiteral(" 0 dias"));
    QTest::newRow("calendar, last day") << "C" << "3" << monday << monday.addDays(3) << true << QString();
    QTest::newRow("calendar, a day late") << "C" << "3" << monday << monday.addDays(4) << true << three;
    // A delivery before the emission is refused with the text of the exceeded limit; there is no
    // message of its own for it.
    QTest::newRow("before the emission") << "C" << "3" << monday << monday.addDays(-1) << true << three;
    // QDate() is invalid, and deliveryTerm() turns it into a null field value. An empty date is
    // refused like a late one.
    QTest::newRow("no delivery date") << "C" << "3" << monday << QDate() << true << three;
    QTest::newRow("no term: the emission day passes") << "C" << "NULL" << monday << monday << true << QString();
    QTest::newRow("no term: the next day is late") << "C" << "0" << monday << monday.addDays(1) << true << zero;
    QTest::newRow("working days over a weekend") << "U" << "3" << thursday << QDate(2025, 3, 18) << true << QString();
    QTest::newRow("working days, a day late") << "U" << "3" << thursday << QDate(2025, 3, 19) << true << threeWorking;
    // Thirty days against a limit of three passes, because the unticked box switches the check
    // off.
    QTest::newRow("box not ticked: no term") << "C" << "3" << monday << monday.addDays(30) << false << QString();
}

// Calls the handler that runs after a post, without a post. The dates are put into a row in edit,
// the handler judges them and either returns or raises Abort after its message, and the cancel at
// the end drops the edit, so the order is not changed.
void TestOrderListHeader::deliveryTerm()
{
    QFETCH(QString, kind);
    QFETCH(QString, days);
    QFETCH(QDate, emissao);
    QFETCH(QDate, entrega);
    QFETCH(bool, ticked);
    QFETCH(QString, refusal);
    order();
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_ven.parametros SET tipo_dias_maximo_entrega = '%1', dias_maximo_entrega = %2")
                             .arg(kind, days)),
             QString());
    ListPtr list = createdList();
    // The term was written by the admin statement above; the reopened dataset is where the handler
    // finds it.
    list->Q_Parametros->close();
    list->Q_Parametros->open();
    search(*list);
    // The detail is created but not shown, which is enough for the handler to find its tick box
    // through the global pointer.
    FormPtr<TF_DigitacaoPedidoDetalhe> detail(createForm<TF_DigitacaoPedidoDetalhe>(list.get(), F_DigitacaoPedidoDetalhe));
    // Declared after the detail, so it runs before the detail is destroyed: the global pointer is
    // already null when the form goes and does not point at freed memory afterwards.
    auto forget = qScopeGuard([] { F_DigitacaoPedidoDetalhe = nullptr; });
    // Supplies the box when the created form does not have it yet. The detail becomes its parent
    // and deletes it.
    if (!detail->CheckBox1)
        detail->CheckBox1 = new QCheckBox(detail.get());
    detail->CheckBox1->setChecked(ticked);

    Query &m = *list->MainTable;
    m.edit();
    m.fieldByName(QStringLiteral("DATA_EMISSAO")).setAsDateTime(QDateTime(emissao, QTime()));
    // An invalid QDateTime empties the field, which is the case of the row "no delivery date".
    m.fieldByName(QStringLiteral("DATA_ENTREGA")).setAsDateTime(entrega.isValid() ? QDateTime(entrega, QTime()) : QDateTime());
    MessageScript script;
    bool aborted = false;
    try {
        list->MainTableAfterPost(m);
    } catch (const Abort &) {
        aborted = true;
    }
    // Ties the two signs of a refusal together: a message without Abort would let the save go on,
    // and an Abort without a message would leave the user without a reason.
    QCOMPARE(aborted, !refusal.isEmpty());
    // Also covers the rows that pass, where the last text must be empty.
    QCOMPARE(script.last().text, refusal);
    if (!refusal.isEmpty())
        QCOMPARE(script.last().icon, MessageIcon::Error);
    m.cancel();
}

// Follows the memo dataset through three situations: posted, cancelled together with the header,
// and opened for a key that has no order. The memos are a dataset of their own over the same
// order, so the parameter has to carry the order's key before the open.
void TestOrderListHeader::memosFollowTheHeader()
{
    const qint64 key = order();
    ListPtr list = createdList();
    search(*list);
    Query &memos = *list->Q_Observacoes;
    memos.paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setAsFloat(double(key));
    memos.open();

    // Posted memos reach the order at once.
    list->MainTable->edit();
    memos.edit();
    memos.fieldByName(QStringLiteral("OBSERVACAO_PEDIDO")).setAsString(QStringLiteral("Entregar pela manhã"));
    memos.post();
    // The header is cancelled after the memos were posted, and the text is in the database all the
    // same. The post itself wrote it; the header's fate no longer matters.
    list->MainTable->cancel();
    QCOMPARE(scalar(QStringLiteral("SELECT observacao_pedido FROM kovra_ven.pedido WHERE sequencial_pedido = %1").arg(key)).toString(),
             QStringLiteral("Entregar pela manhã"));

    // Cancelling the header discards the memo edits with it.
    list->MainTable->edit();
    memos.edit();
    memos.fieldByName(QStringLiteral("OBSERVACAO_PEDIDO")).setAsString(QStringLiteral("Outra coisa"));
    // This time the memos are not posted. The cancel of the header has to reach them, so the old
    // text is back and no update is pending that a later save could still write.
    list->MainTable->cancel();
    QCOMPARE(memos.fieldByName(QStringLiteral("OBSERVACAO_PEDIDO")).asString(), QStringLiteral("Entregar pela manhã"));
    QVERIFY(!memos.updatesPending());

    // An order not stored yet: one row of blanks carrying the key.
    memos.close();
    memos.paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setAsFloat(987654);
    memos.open();
    QCOMPARE(memos.recordCount(), 1);
    QCOMPARE(memos.fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asFloat(), 987654.0);
    // The blank stands in for an empty memo. memoTypedIntoTheBlankIsStoredWithoutIt shows what
    // becomes of it when the clerk types.
    QCOMPARE(memos.fieldByName(QStringLiteral("OBSERVACAO")).asString(), QStringLiteral(" "));
}

// The registers every header check needs: a city with its IBGE code, the
// CEPs of every entity and client, and the clients' region.
void TestOrderListHeader::memosStopAtTheirColumnsLength_data()
{
    QTest::addColumn<bool>("stored");
    QTest::newRow("a stored order") << true;
    QTest::newRow("a new order") << false;
}

// Every memo of the detail holds the 4,000 characters of its column, for an
// order not stored yet too (its memos come from the row of blanks): a longer
// paste is refused before the save, with the limit named.
void TestOrderListHeader::memosStopAtTheirColumnsLength()
{
    QFETCH(bool, stored);
    const qint64 key = order();
    ListPtr list = createdList();
    list->show();
    search(*list);
    QVERIFY(list->MainTable->locate(QStringLiteral("SEQUENCIAL_PEDIDO"), double(key)));

    // One line for each paste, put together from the memo's name, the length, the outcome and the
    // message. Comparing the whole list at the end names the memo that behaves differently.
    QStringList seen;
    QPointer<QTimer> step = whenVisible(QStringLiteral("F_DigitacaoPedidoDetalhe"), [&](QWidget *w) {
        TF_DigitacaoPedidoDetalhe &d = *F_DigitacaoPedidoDetalhe;
        for (DBMemo *memo : {d.DBMemo1, d.DBMemo2.get(), d.DBMemo3.get(), d.DBMemo5, d.DBMemo6.get()}) {
            // The length that is one too many comes first and the exact limit second, so the same
            // memo shows that a refused paste does not hinder the next one.
            for (int length : {4001, 4000}) {
                memo->setFocus();
                // The paste has to replace the whole content. A new order's memos start with one
                // blank, and 4000 characters added to it would make 4001 and be refused.
                memo->selectAll();
                QGuiApplication::clipboard()->setText(QString(length, QLatin1Char('x')));
                // A script for each paste, so that last() gives an empty text when this paste
                // raised nothing and not the message of the one before.
                MessageScript script;
                QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
                seen << QStringLiteral("%1 %2 %3 %4")
                            .arg(memo->objectName())
                            .arg(length)
                            .arg(memo->toPlainText().size() == length ? QStringLiteral("taken") : QStringLiteral("refused"))
                            .arg(script.last().text);
            }
        }
        // The taken pastes have changed the order, so the close asks about saving; No leaves the
        // database as it was.
        MessageScript closing;
        closing.answer(ModalResult::No);
        w->close();
    });
    if (stored)
        guarded(list.get(), [&] { list->B_AlteraClick(list->B_Altera); });
    else
        guarded(list.get(), [&] { list->B_NovoClick(list->B_Novo); });
    QTRY_VERIFY(!step);

    QStringList expected;
    // The line for 4000 characters ends in a blank: the pattern in the step puts one before the
    // message, and the message is empty there.
    for (const char *memo : {"DBMemo1", "DBMemo2", "DBMemo3", "DBMemo5", "DBMemo6"})
        expected << QStringLiteral("%1 4001 refused O texto colado é longo demais para este campo: cabem no máximo 4000 "
                                   "caracteres.").arg(QLatin1String(memo))
                 << QStringLiteral("%1 4000 taken ").arg(QLatin1String(memo));
    QCOMPARE(seen, expected);
}

void TestOrderListHeader::saveThroughTheDetail_data()
{
    QTest::addColumn<QString>("registers"); // run before the list opens
    QTest::addColumn<QString>("refusal");   // the box that stops the save, empty: saved
    QTest::addColumn<int>("remittance");    // the remittance client typed in the detail, 0: none
    QTest::addColumn<QString>("remessa");   // SITUACAO_SEFAZ_REMESSA stored after a save

    // The postcodes, cities and regions that the header's checks look up. The row without them
    // stops at the postcode check, which is how it gets its refusal.
    const QString addresses = headerRegisters();
    QTest::newRow("every check passes: saved with the memos") << addresses << QString() << 0 << QString();
    QTest::newRow("a refused check: nothing written")
        << QString() << "Verifique o cadastro de CEP!\rCidade não informada para o CEP da entidade do cliente!\rCEP: 74000-100"
        << 0 << QString();
    // A new remittance client is checked through the detail's SEFAZ rule:
    // the company does not ask SEFAZ for orders, so the old stamp goes.
    QTest::newRow("a new remittance client the company does not check")
        << addresses + QStringLiteral("UPDATE kovra_ven.categoria_pedido SET gerar_nota_remessa = 1;"
                                      "UPDATE kovra_ven.pedido SET codigo_cliente_remessa = 1001, situacao_sefaz_remessa = 'B';")
        << QString() << 1002 << QString();
    // Same registers as the row above, but no client is typed. The stored 'B' survives, which
    // shows that a change of the remittance client is what triggers the check.
    QTest::newRow("the same remittance client is not checked again")
        << addresses + QStringLiteral("UPDATE kovra_ven.categoria_pedido SET gerar_nota_remessa = 1;"
                                      "UPDATE kovra_ven.pedido SET codigo_cliente_remessa = 1001, situacao_sefaz_remessa = 'B';")
        << QString() << 0 << QStringLiteral("B");
}

// Opens the order from the list, changes a memo and perhaps the remittance client, and saves
// through the handler of "Gravar". The texts shown and the stored memo are compared after the
// detail has closed. The memo is the marker for the whole save: it is there after a success and
// missing after a refusal.
void TestOrderListHeader::saveThroughTheDetail()
{
    QFETCH(QString, registers);
    QFETCH(QString, refusal);
    QFETCH(int, remittance);
    QFETCH(QString, remessa);
    const qint64 key = order([](SeededOrder &o) { o.weightItem("10", "38.50"); });
    if (!registers.isEmpty())
        QCOMPARE(m_fx->admin(registers), QString());
    ListPtr list = shownListOn(key);
    QVERIFY(list);

    QList<ShownMessage> shown;
    QString memoState;
    QPointer<QTimer> step = whenVisible(QStringLiteral("F_DigitacaoPedidoDetalhe"), [&](QWidget *w) {
        TF_DigitacaoPedidoDetalhe *detail = F_DigitacaoPedidoDetalhe;
        // The memos belong to the list form, not to the detail. Writing to the field directly
        // leaves the controls out of it; the typing of memos has its own test.
        Query &memos = *F_DigitacaoPedido->Q_Observacoes;
        // The memos wait in edit while the detail is open.
        memoState = memos.state() == DatasetState::Edit ? QStringLiteral("edit") : QStringLiteral("other");
        memos.fieldByName(QStringLiteral("OBSERVACAO_PEDIDO")).setAsString(QStringLiteral("Entregar pela manhã"));
        if (remittance != 0)
            F_DigitacaoPedido->MainTable->fieldByName(QStringLiteral("CODIGO_CLIENTE_REMESSA")).setAsInteger(remittance);
        {
            MessageScript script;
            script.answer(ModalResult::No); // "Fechar o pedido?": saved open
            try {
                // The handler is called as a plain function, so the exception of a refused save
                // comes out here. It must not travel on into Qt's event loop, and nothing is lost
                // by dropping it: the boxes shown before it are what the test compares.
                detail->B_GravaClick(detail->B_Grava);
            } catch (const std::exception &) {
            }
            shown = script.shown();
        }
        // A new script for the way out, so that a question asked on closing does not mix with the
        // messages of the save.
        MessageScript closing;
        closing.answer(ModalResult::No);
        w->close();
    });
    list->B_AlteraClick(list->B_Altera);
    QTRY_VERIFY(!step);

    QCOMPARE(memoState, QStringLiteral("edit"));
    QStringList texts;
    for (const ShownMessage &m : shown)
        texts << m.text;
    const QString memo =
        scalar(QStringLiteral("SELECT observacao_pedido FROM kovra_ven.pedido WHERE sequencial_pedido = %1").arg(key)).toString();
    // The question about closing the order comes first in both outcomes, before the checks have
    // their say.
    QCOMPARE(texts.value(0), QStringLiteral("Fechar o pedido?"));
    if (refusal.isEmpty()) {
        // A saved order shows that single box. The joined texts in the failure message tell which
        // check spoke up.
        QVERIFY2(texts.size() == 1, qPrintable(texts.join(QLatin1Char('\n'))));
        QCOMPARE(memo, QStringLiteral("Entregar pela manhã"));
        // The coalesce turns a removed stamp into an empty text, so it can be compared with the
        // column of the row.
        QCOMPARE(scalar(QStringLiteral("SELECT coalesce(situacao_sefaz_remessa, '') FROM kovra_ven.pedido "
                                       "WHERE sequencial_pedido = %1")
                            .arg(key))
                     .toString(),
                 remessa);
    } else {
        QVERIFY2(texts.contains(refusal), qPrintable(texts.join(QLatin1Char('\n'))));
        QVERIFY(memo != QStringLiteral("Entregar pela manhã"));
    }
    QVERIFY(F_DigitacaoPedidoDetalhe == nullptr);
}

// The header's write carries what the user edits; the number, company,
// situation, origin, closed flag and loading list belong to the actions that
// change them, so a save from a header read before such an action keeps
// what the action wrote. The child-order split ticked in the detail is stored.
void TestOrderListHeader::headerWriteKeepsWhatActionsOwn()
{
    const qint64 key = order([](SeededOrder &o) { o.weightItem("10", "38.50"); });
    QCOMPARE(m_fx->admin(headerRegisters()), QString());
    ListPtr list = shownListOn(key);
    QVERIFY(list);
    // Another screen acts on the order after the list read it.
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_ven.pedido SET origem = 'Z', numero_pedido = 777001 "
                                        "WHERE sequencial_pedido = %1")
                             .arg(key)),
             QString());

    QPointer<QTimer> step = whenVisible(QStringLiteral("F_DigitacaoPedidoDetalhe"), [&](QWidget *w) {
        TF_DigitacaoPedidoDetalhe *detail = F_DigitacaoPedidoDetalhe;
        // The user's own change. Without one the save might have nothing to write, and the test
        // would prove nothing about the columns it leaves alone.
        F_DigitacaoPedido->MainTable->fieldByName(QStringLiteral("DISTRIBUIR_PEDIDO_FILHO")).setAsInteger(1);
        {
            MessageScript script;
            script.answer(ModalResult::No); // "Fechar o pedido?": saved open
            try {
                detail->B_GravaClick(detail->B_Grava);
            } catch (const std::exception &) {
            }
        }
        MessageScript closing;
        closing.answer(ModalResult::No);
        w->close();
    });
    list->B_AlteraClick(list->B_Altera);
    QTRY_VERIFY(!step);

    // Read as one text: 'Z' and 777001 are what the other screen wrote, 0 is the closed flag left
    // open by the answer No, and 1 is the split ticked in the detail. A save that wrote back the
    // number and origin it had read would change the first part.
    QCOMPARE(scalar(QStringLiteral("SELECT origem || numero_pedido || ':' || fechado || ':' || distribuir_pedido_filho "
                                   "FROM kovra_ven.pedido WHERE sequencial_pedido = %1")
                        .arg(key))
                 .toString(),
             QStringLiteral("Z777001:0:1"));
}

// An order of a client with several delivery places keeps the place it
// shows when the clerk changes something else and saves.
void TestOrderListHeader::resavedOrderKeepsItsDeliveryPlace()
{
    const qint64 key = order([](SeededOrder &o) { o.weightItem("10", "38.50"); });
    // Two places, and the order holds the second. With place 5 stored, a detail that falls back to
    // the client's first place would go unnoticed.
    QCOMPARE(m_fx->admin(headerRegisters()
                         + QStringLiteral("INSERT INTO kovra_fin.local_entrega (sequencial_local_entrega, codigo_cliente, endereco, "
                                          "numero, bairro, cidade, cep, uf) VALUES "
                                          "(5, 1001, 'Rua 1', '10', 'Centro', 'Goiânia', '74000-100', 'GO'), "
                                          "(7, 1001, 'Rua 9', '90', 'Setor Sul', 'Goiânia', '74000-900', 'GO');"
                                          "UPDATE kovra_ven.pedido SET sequencial_local_entrega = 7 WHERE sequencial_pedido = %1")
                               .arg(key)),
             QString());
    ListPtr list = shownListOn(key);
    QVERIFY(list);

    QVariant shownPlace;
    QStringList boxes;
    QPointer<QTimer> step = whenVisible(QStringLiteral("F_DigitacaoPedidoDetalhe"), [&](QWidget *) {
        TF_DigitacaoPedidoDetalhe *detail = F_DigitacaoPedidoDetalhe;
        // Read before anything is typed, so it is the place shown on opening and not one set by a
        // later step.
        shownPlace = detail->DBLookupComboBox2->keyValue();
        // Another purchase-order number, typed; then "&Grava".
        detail->DBEdit12->setFocus();
        // Ctrl+A selects the old number, so the typed text replaces it instead of being added to
        // it.
        QTest::keyClick(detail->DBEdit12, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(detail->DBEdit12, QStringLiteral("PC-77"));
        MessageScript script;
        script.answer(ModalResult::No); // "Fechar o pedido?": saved open
        QTest::mouseClick(detail->B_Grava, Qt::LeftButton);
        for (const ShownMessage &m : script.shown())
            boxes << m.text;
    });
    list->B_AlteraClick(list->B_Altera);
    QTRY_VERIFY(!step);
    // A successful save closes the detail by itself, and the form is destroyed a little later in
    // the event loop; hence the wait in place of a direct check.
    QTRY_VERIFY(!F_DigitacaoPedidoDetalhe);

    QCOMPARE(shownPlace.toInt(), 7);
    // One box and no other: the unchanged place raises neither a question nor a refusal.
    QCOMPARE(boxes, QStringList{QStringLiteral("Fechar o pedido?")});
    QCOMPARE(scalar(QStringLiteral("SELECT pedido_cliente || ':' || sequencial_local_entrega FROM kovra_ven.pedido "
                                   "WHERE sequencial_pedido = %1")
                        .arg(key))
                 .toString(),
             QStringLiteral("PC-77:7"));
}

// A memo not written yet holds one blank; the observation the clerk types
// before or after it is stored as typed, without that blank.
void TestOrderListHeader::memoTypedIntoTheBlankIsStoredWithoutIt_data()
{
    // The caret is sent to one end of the blank or the other, so the editor holds " Entregar cedo"
    // or "Entregar cedo " before the save.
    QTest::addColumn<int>("caretKey");
    QTest::newRow("typed after the blank") << int(Qt::Key_End);
    QTest::newRow("typed before the blank") << int(Qt::Key_Home);
}

void TestOrderListHeader::memoTypedIntoTheBlankIsStoredWithoutIt()
{
    QFETCH(int, caretKey);
    const qint64 key = order([](SeededOrder &o) { o.weightItem("10", "38.50"); });
    // Stores the single blank in the order itself, so that the memo opens with it like one that
    // was never written.
    QCOMPARE(m_fx->admin(headerRegisters()
                         + QStringLiteral("UPDATE kovra_ven.pedido SET observacao_pedido = ' ' WHERE sequencial_pedido = %1")
                               .arg(key)),
             QString());
    ListPtr list = shownListOn(key);
    QVERIFY(list);
    QPointer<QTimer> step = whenVisible(QStringLiteral("F_DigitacaoPedidoDetalhe"), [&](QWidget *) {
        TF_DigitacaoPedidoDetalhe *detail = F_DigitacaoPedidoDetalhe;
        // A text edit takes mouse events on its viewport and not on the outer widget. The click
        // gives the memo the focus, as the clerk's click would.
        QTest::mouseClick(detail->DBMemo5->viewport(), Qt::LeftButton);
        // With Ctrl the key moves to the end or start of the whole text, wherever the click has
        // put the caret.
        QTest::keyClick(detail->DBMemo5, Qt::Key(caretKey), Qt::ControlModifier);
        QTest::keyClicks(detail->DBMemo5, QStringLiteral("Entregar cedo"));
        MessageScript script;
        script.answer(ModalResult::No); // "Fechar o pedido?": saved open
        QTest::mouseClick(detail->B_Grava, Qt::LeftButton);
    });
    list->B_AlteraClick(list->B_Altera);
    QTRY_VERIFY(!step);
    QTRY_VERIFY(!F_DigitacaoPedidoDetalhe);
    QCOMPARE(scalar(QStringLiteral("SELECT observacao_pedido FROM kovra_ven.pedido WHERE sequencial_pedido = %1").arg(key))
                 .toString(),
             QStringLiteral("Entregar cedo"));
}

// Reopening enables the whole form; the credit request still follows the
// user's right, so a clerk without it can neither click it nor write a request.
void TestOrderListHeader::reopenedOrderKeepsTheCreditRequestRight()
{
    // Seeded as closed, so the detail opens with "&Reabrir" on its button and its fields disabled.
    const qint64 key = order([](SeededOrder &o) { o.fechado(1).weightItem("10", "38.50"); });
    // The user may reopen orders but may not ask for credit: solicitar_credito is 0 while the
    // credit control is on. Both halves are needed, since reopening is what enables the form.
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_rh.funcionario SET permite_reabrir_pedido = 1; "
                                        "UPDATE kovra_ven.parametros SET ativar_controle_anali_credito = 1; "
                                        "INSERT INTO kovra_ven.permissao_analise_credito (codigo_empresa, usuario, "
                                        "solicitar_credito) VALUES (1, 'VENDEDOR1', 0)")),
             QString());
    ListPtr list = shownListOn(key);
    QVERIFY(list);

    QString closeCaption;
    // Each flag starts at the opposite of what is expected, so a step that never ran cannot pass
    // the checks below.
    bool shown = false, enabledBefore = true, enabledAfter = true;
    QString hint;
    // Stands outside the step, because the question on leaving comes from the close and the script
    // is read after the detail is gone.
    MessageScript script;
    script.answer(ModalResult::No); // the save question on leaving
    QPointer<QTimer> step = whenVisible(QStringLiteral("F_DigitacaoPedidoDetalhe"), [&](QWidget *) {
        TF_DigitacaoPedidoDetalhe *detail = F_DigitacaoPedidoDetalhe;
        closeCaption = detail->B_FecharPedido->text();
        shown = !detail->B_SolicitaCredito->isHidden();
        enabledBefore = detail->B_SolicitaCredito->isEnabled();
        QTest::mouseClick(detail->B_FecharPedido, Qt::LeftButton);
        // Read after the click on "&Reabrir" has returned, when the form has been enabled again.
        enabledAfter = detail->B_SolicitaCredito->isEnabled();
        hint = detail->B_SolicitaCredito->toolTip();
        if (!enabledAfter) // an enabled button would open the request's own window
            QTest::mouseClick(detail->B_SolicitaCredito, Qt::LeftButton);
        detail->close();
    });
    list->B_AlteraClick(list->B_Altera);
    QTRY_VERIFY(!step);
    QTRY_VERIFY(!F_DigitacaoPedidoDetalhe);

    QStringList boxes;
    for (const ShownMessage &m : script.shown())
        boxes << m.text;
    // The click on the disabled button left no message, and the reopening asked nothing: the one
    // box is the question on leaving.
    QCOMPARE(boxes, QStringList{QStringLiteral("Dados alterados. Deseja gravar o registro?")});
    QCOMPARE(closeCaption, QStringLiteral("&Reabrir"));
    QVERIFY(shown);
    QVERIFY(!enabledBefore);
    // The order is open in the database although the question on leaving was answered with No: the
    // reopening is stored by its own action and not by the header's save.
    QCOMPARE(scalar(QStringLiteral("SELECT fechado FROM kovra_ven.pedido WHERE sequencial_pedido = %1").arg(key)).toInt(), 0);
    QVERIFY2(!enabledAfter, "the reopened order offers the credit request to a user without the right");
    QCOMPARE(hint, QStringLiteral("Você não possui permissão para Solicitar Crédito!"));
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM kovra_fin.limite_solicitacao")).toInt(), 0);
}

namespace {

const QString kSaveQuestion = QStringLiteral("Dados alterados. Deseja gravar o registro?");

// Counts the save question by its exact text, so refusals and other boxes in the same script do
// not disturb the count.
int questionsAmong(const MessageScript &script)
{
    int n = 0;
    for (const ShownMessage &m : script.shown())
        n += m.text == kSaveQuestion ? 1 : 0;
    return n;
}

} // namespace

namespace {

// What a clerk does in the detail before "&Grava", once the purchase-order
// number is typed.
using ClerkSteps = std::function<void(TF_DigitacaoPedidoDetalhe &)>;

// Types text over a field of the detail (a DBEdit, or one of a page built
// when first shown) and leaves it with Tab, as a clerk does.
template <class Edit>
ClerkSteps typed(Edit TF_DigitacaoPedidoDetalhe::*field, const QString &text)
{
    // The field is held as a pointer to member and looked up when the step runs. The data function
    // builds its rows before a detail exists, so there is no edit yet that could be captured.
    return [field, text](TF_DigitacaoPedidoDetalhe &d) {
        // Taking a DBEdit pointer out of the member serves plain pointers and the guarded kind
        // alike. On a page built when first shown it is valid only after the page was opened,
        // which onTab() sees to.
        DBEdit *edit = d.*field;
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        // Typing an empty text would press no key and leave the selected content in place, so
        // clearing a field needs Delete.
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            QTest::keyClicks(edit, text);
        // Leaving the field runs its own check and handling, which may show a box of its own.
        // headerChecksThroughTheSave counts those apart from the boxes of the save.
        QTest::keyClick(edit, Qt::Key_Tab);
    };
}

// The client pays by slip (species 1) or by a second slip (3); the order's
// condition 1 does not allow species 1, which only condition 2 takes.
const QString kClientSpeciesOutsideTheCondition = QStringLiteral(
    "INSERT INTO kovra_fin.especie_cobranca (id_especie_cobranca, descricao, tipo, valida_minimo_parcelas) "
    "VALUES (3, 'Boleto Caixa', 'BO', 0);"
    "INSERT INTO kovra_fin.especie_cobranca_cliente (codigo_cliente, id_especie_cobranca, padrao) VALUES (1001, 3, 0);"
    "INSERT INTO kovra_fin.especie_cobranca_condicao (id_especie_cobranca, sequencial_condicao_pagamento) VALUES (1, 2)");

// Clicks the tab of a page of the detail's page control, then does steps.
ClerkSteps onTab(QWidget *TF_DigitacaoPedidoDetalhe::*page, const ClerkSteps &steps)
{
    return [page, steps](TF_DigitacaoPedidoDetalhe &d) {
        QTabBar *bar = d.PageControl1->tabBar();
        // The tab is found by the page's index and clicked at the middle of its rectangle, so a
        // page moved to another position is still found. The steps follow the click, because some
        // pages build their fields on being shown.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(d.PageControl1->indexOf(d.*page)).center());
        steps(d);
    };
}

// One header check through the save: the condition written before the list
// is shown, what the clerk does and what another user writes meanwhile, the
// box that refuses with nothing written (or, saved, the value the save
// derives and stores), and a question of the checks with its answer.
struct HeaderCase
{
    // SQL run after headerRegisters() and the seeding of the order, so it can undo or change what
    // they wrote.
    QString condition;
    QString refusal;   // empty: saved
    QString stored;    // an expression over the order P, read after the save
    // The text expected from the stored expression. Numbers are compared in the form PostgreSQL
    // prints them, such as "3/2.5/1".
    QString value;
    ClerkSteps clerk;
    QString meanwhile; // written while the order is open, before "&Grava"
    QString asked;     // a question of the checks before the refusal or the save
    // Given to a Yes/No box that is neither the question about closing the order nor the save
    // question on leaving; those two are answered with No in each row.
    int answer = ModalResult::Yes;
    // For the check on the price table, which looks at the table only while the order has no
    // items.
    bool withoutItems = false;
    int registryAnswer = -1; // the SEFAZ registry's answer (-1: no registry to ask)
};

} // namespace

// Lets a whole case travel as the single column of the table. The struct lives in an anonymous
// namespace, but the macro must stand outside of it.
Q_DECLARE_METATYPE(HeaderCase)

// The header's checks on save, each through "&Grava" of the detail opened
// from the list: the condition (registers and the stored order), the exact
// box that refuses with nothing written, or the value the save derives and
// stores. Rows with two failing conditions refuse with the earlier step.
void TestOrderListHeader::headerChecksThroughTheSave_data()
{
    // One column with a struct in place of ten columns: a row names the fields it needs and the
    // rest keep their defaults. The number that opens a row's name is the step of the check, which
    // the last three rows use to state which of two failures is reported.
    QTest::addColumn<HeaderCase>("check");
    const auto add = [](const char *name, const HeaderCase &c) { QTest::newRow(name) << c; };

    // Ends with a semicolon like the other shared fragments, so that rows can join them with +.
    const QString entityCep = QStringLiteral("UPDATE kovra_ven.entidade SET cep = NULL WHERE id_entidade = "
                                             "(SELECT id_entidade FROM kovra_fin.cliente WHERE codigo_cliente = 1001);");
    // The history holds a 'D' of 1 June and a later 'B' of 2 June, and the client counts as
    // blocked. The older entry shows that a single 'D' in the history does not clear the client.
    const QString blocked = QStringLiteral("INSERT INTO kovra_fin.historico_bloqueio_cliente (id_historico_bloqueio, codigo_cliente, "
                                           "data, tipo, tipo_motivo) VALUES (1, 1001, DATE '2025-06-01', 'D', 1), "
                                           "(2, 1001, DATE '2025-06-02', 'B', 3);");
    const QString inactiveClient = QStringLiteral("UPDATE kovra_ven.entidade SET ativa = 0 WHERE id_entidade = "
                                                  "(SELECT id_entidade FROM kovra_fin.cliente WHERE codigo_cliente = 1001);");
    // Gives the second client a blocking with motive 7, the one the SEFAZ check writes, and makes
    // it the remittance client of the order. The order's own client 1001 stays free, so step 12
    // does not get in the way.
    const QString remittanceBlocked =
        QStringLiteral("UPDATE kovra_ven.categoria_pedido SET gerar_nota_remessa = 1 WHERE sequencial_categoria_pedido = 1;"
                       "UPDATE kovra_ven.pedido SET codigo_cliente_remessa = 1002;"
                       "INSERT INTO kovra_fin.historico_bloqueio_cliente (id_historico_bloqueio, codigo_cliente, data, tipo, "
                       "tipo_motivo) VALUES (1, 1002, DATE '2025-06-01', 'B', 7);");
    // A second category the agent may order in, with the first one's figures.
    const QString secondCategory = QStringLiteral(
        "INSERT INTO kovra_ven.categoria_pedido (sequencial_categoria_pedido, descricao, operacao, tolerancia, "
        "bloqueio_por_limite, necessita_aprovacao, id_modelo_documento_efd) VALUES (2, 'Venda Atacado', 'V', 10, 1, 'N', 1);"
        "INSERT INTO kovra_ven.categoria_pedido_representante (sequencial_categoria_pedido, codigo_representante) "
        "VALUES (2, 501);");
    // Several checks run on a change of category alone. Their rows type the new one through this
    // step in place of storing it beforehand, when the save would see no change.
    const ClerkSteps toSecondCategory = typed(&TF_DigitacaoPedidoDetalhe::DBEdit3, QStringLiteral("2"));
    // A team order under team scope.
    const QString teamScope = QStringLiteral("UPDATE kovra_ven.parametros SET filtro_digitacao_pedido = 'E';"
                                             "UPDATE kovra_ven.pedido SET id_equipe_venda = 1;");
    // Another open order of the client for the same delivery day, typed on 30/06.
    const QString duplicate = QStringLiteral(
        "UPDATE kovra_ven.parametros SET validar_duplicidade_pedido = 1;"
        "UPDATE kovra_ven.pedido SET data_entrega = DATE '2025-07-03';"
        "CREATE TEMP TABLE outro AS SELECT * FROM kovra_ven.pedido;"
        "UPDATE outro SET sequencial_pedido = sequencial_pedido + 1000, numero_pedido = numero_pedido + 1000, "
        "data_emissao = DATE '2025-06-30';"
        "INSERT INTO kovra_ven.pedido SELECT * FROM outro;");
    // A company whose categories reserve invoice numbers for orders.
    const QString reservedNumbers = QStringLiteral("UPDATE kovra.config_kovra SET codigo_pais_empresa = 5860;"
                                                   "UPDATE kovra_ven.categoria_pedido SET utiliza_numeracao_nf_reservada = 1;");
    // The dates come from the fragment above in Brazilian form: the delivery DATE '2025-07-03'
    // reads 03/07/2025 and the other order's emission DATE '2025-06-30' reads 30/06/2025.
    const QString duplicateQuestion = QStringLiteral(
        "Esse cliente já possui pedido para a entrega no dia 03/07/2025. Este pedido foi digitado em 30/06/2025! Deseja continuar?");

    // The category is switched off after the clerk has typed it and left the field. The field's
    // own check has passed by then, so the refusal must come from the save.
    add("1 category deactivated after the clerk chose it",
        {.condition = secondCategory, .refusal = "Atenção! Esta categoria está desativada!", .clerk = toSecondCategory,
         .meanwhile = "UPDATE kovra_ven.categoria_pedido SET ativa = 0 WHERE sequencial_categoria_pedido = 2"});
    add("2 a carrier's modality: freight type 'F'",
        {.condition = "UPDATE kovra_ven.pedido SET codigo_modalidade_frete = 2", .stored = "P.TIPO_FRETE", .value = "F"});
    // Stores 'F' first, so that the 'C' read afterwards has to come from the save and not from the
    // seed.
    add("2 the sender's own transport: freight type 'C'",
        {.condition = "UPDATE kovra_ven.pedido SET codigo_modalidade_frete = 3, tipo_frete = 'F'", .stored = "P.TIPO_FRETE",
         .value = "C"});
    // Group G7 has an entry for category 1 and destination 5, none for category 2. The change to
    // category 2 therefore finds product 1005 without its group, and the box names category,
    // destination, group and product.
    add("3 new category without the product's ICMS group for the destination",
        {.condition = secondCategory
                      + "INSERT INTO kovra_ven.grupo_icms (sequencial_grupo_icms, codigo_grupo_icms, descricao) "
                        "VALUES (7, 'G7', 'Carnes');"
                        "UPDATE kovra_ven.produto SET sequencial_grupo_icms = 7;"
                        "INSERT INTO kovra_ven.item_grupo_icms (id_item_grupo_icms, sequencial_grupo_icms, destino, "
                        "sequencial_categoria_pedido) VALUES (1, 7, 5, 1);",
         .refusal = "Operação cancelada! Os seguintes itens não possuem grupo de icms informado para a categoria 2 e "
                    "destino 5\rGrupo ICMS: G7\rProdutos: \r1005 Alcatra Bovina",
         .clerk = toSecondCategory});
    add("4 entity without a postcode",
        {.condition = entityCep, .refusal = "Verifique o cadastro de entidade!\rCEP da entidade do cliente não informado!"});
    add("5 client without a postcode",
        {.condition = "UPDATE kovra_fin.cliente SET cep = NULL WHERE codigo_cliente = 1001",
         .refusal = "Verifique o detalhe do cliente no cadastro de entidade!\rCEP do cliente não informado!"});
    add("6 an empty stamp becomes 'H'",
        {.condition = "UPDATE kovra_ven.pedido SET situacao_sintegra = NULL", .stored = "P.SITUACAO_SINTEGRA", .value = "H"});
    add("8 reserved number without its series",
        {.condition = reservedNumbers + "UPDATE kovra_ven.pedido SET numero_reservado_nota = 150, serie_reservado_nota = NULL",
         .refusal = "O Campo Número Nota  Fiscal Reservado foi preenchido e o campo série está vazio! Por Favor Verifique!"});
    // Reads back series, first and last number of the reservation: a single number is kept as the
    // range from 150 to 150.
    add("8 reserved number and series: the number is kept for the order",
        {.condition = reservedNumbers + "UPDATE kovra_ven.pedido SET numero_reservado_nota = 150, serie_reservado_nota = '1'",
         .stored = "(SELECT I.SERIE || '-' || I.NUMERO_INICIAL || '-' || I.NUMERO_FINAL FROM kovra_mat.inutilizacao_nfe I "
                   "WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO)",
         .value = "1-150-150"});
    // The region is taken away after the list has shown the order. Removed earlier, it could keep
    // the order from being opened at all.
    add("9 region taken from the user while the order is open",
        {.refusal = "Região de Venda não permitida para o usuário! ", .meanwhile = "DELETE FROM kovra_fin.regiao_usuario"});
    add("10 team scope: the team field cleared",
        {.condition = teamScope,
         .refusal = "Atenção! É Obrigatório informar a Equipe de Venda. Por favor verifique.",
         .clerk = typed(&TF_DigitacaoPedidoDetalhe::dbEquipeVenda, QString())});
    add("10 team scope: the user taken off the team while the order is open",
        {.condition = teamScope,
         .refusal = "O usuário \"VENDEDOR1\" não possui permissão de cadastro de pedidos\rna Equipe de Venda informada ou a "
                    "equipe de venda não existe.\r\rInforme uma Equipe de Venda válida!",
         .meanwhile = "DELETE FROM kovra_ven.equipe_venda_usuario"});
    add("10 team scope: an agent not of the team",
        {.condition = teamScope + "DELETE FROM kovra_ven.equipe_venda_membro",
         .refusal = "Este representante não existe ou não está relacionado\rcom a Equipe de Venda informada !"});
    // The question itself is the last box here. Answered with No it ends the save, and the row in
    // the database must be the same as before.
    add("11 duplicate order: No keeps it unsaved",
        {.condition = duplicate, .refusal = duplicateQuestion, .answer = ModalResult::No});
    // The same question with Yes: it stands in asked, no refusal follows, and the typed
    // purchase-order number is stored.
    add("11 duplicate order: Yes saves it",
        {.condition = duplicate, .stored = "P.PEDIDO_CLIENTE", .value = "PC-1", .asked = duplicateQuestion});
    add("12 blocked client", {.condition = blocked, .refusal = "Não é possível realizar esta operação com um Cliente Bloqueado!"});
    add("13 remittance client blocked at SEFAZ",
        {.condition = remittanceBlocked,
         .refusal = "Não é possível gravar o Pedido porque o Cliente da Nota de Remessa está \"NEGATIVADO - INATIVO NA SEFAZ\"!"});
    add("14 client of another agent",
        {.condition = "DELETE FROM kovra_fin.cliente_representante WHERE codigo_cliente = 1001",
         .refusal = "Esse Cliente não é deste Representante!"});
    // Nothing but the purchase-order number is changed, so the two keys must come through the save
    // as they were.
    add("15 and 18 keys of the table and the condition",
        {.stored = "P.SEQUENCIAL_TABELA_PRECO || '/' || P.SEQUENCIAL_CONDICAO_PAGAMENTO", .value = "1/1"});
    // The table was released in January and blocked in February; the later entry decides.
    add("16 blocked price table",
        {.condition = "INSERT INTO kovra_ven.ocorrencia_tabela_preco VALUES (1, 1, DATE '2025-01-01', 'L'), "
                      "(2, 1, DATE '2025-02-01', 'B')",
         .refusal = "Não é possível realizar esta operação com uma Tabela Bloqueada!"});
    // The table can be chosen only while the order has no items.
    add("17 price table neither of the agent nor of the client",
        {.condition = "DELETE FROM kovra_ven.tabela_preco_representante; DELETE FROM kovra_fin.cliente_tabela_preco",
         .refusal = "Essa Tabela de Preço não pertence a este Representante!", .withoutItems = true});
    // The counterpart of the row above with the same condition: with an item on the order the
    // missing links no longer refuse it.
    add("17 an order with items keeps its table unchecked",
        {.condition = "DELETE FROM kovra_ven.tabela_preco_representante; DELETE FROM kovra_fin.cliente_tabela_preco",
         .stored = "P.SEQUENCIAL_TABELA_PRECO", .value = "1"});
    add("19 condition not allowed for the client",
        {.condition = "DELETE FROM kovra_fin.condicao_situacao",
         .refusal = "Esta Condição de Pagamento não é autorizada para este Cliente!"});
    // Step 19 already asks for an instalment, so 20 never refuses on its own.
    add("20 condition without instalments: 19 refuses it first",
        {.condition = "DELETE FROM kovra_ven.parcela_condicao",
         .refusal = "Esta Condição de Pagamento não é autorizada para este Cliente!"});
    add("21 table priced by condition without the order's",
        {.condition = "UPDATE kovra_ven.tabela_preco SET tipo_preco = 'CA' WHERE sequencial_tabela_preco = 1",
         .refusal = "Esta Condição de Pagamento não está cadastrada para a tabela de preço informada !"});
    add("22 the client's species not allowed for the condition",
        {.condition = kClientSpeciesOutsideTheCondition,
         .refusal = "Essa Espécie Cobrança não é autorizada para este Cliente ou não permitida para a Condição de Pagamento!"});
    // Client 1002 gets the text that speaks of the agent, where client 1001 in the row above gets
    // the one that speaks of the client. The link of species 1 to condition 2 is the same in both.
    add("22 the agent's species not allowed for the condition",
        {.condition = "UPDATE kovra_ven.pedido SET codigo_cliente = 1002;"
                      "INSERT INTO kovra_fin.especie_cobranca_condicao (id_especie_cobranca, sequencial_condicao_pagamento) "
                      "VALUES (1, 2)",
         .refusal = "Essa Espécie Cobrança não é desse Representante ou não permitida para a Condição de Pagamento!"});
    // Region 10 is given a list with species 2 alone, which shuts out the species of the order.
    add("23 species not allowed in the region",
        {.condition = "INSERT INTO kovra_fin.regiao_especie_cobranca (sequencial_regiao_venda, id_especie_cobranca) VALUES (10, 2)",
         .refusal = "Espécie de Cobrança não permitida para esta Região de Venda! "});
    add("24 an agent not of the region, for a user of its orders",
        {.condition = "DELETE FROM kovra_fin.regiao_representante",
         .refusal = "Este não é um agente válido ou \rRegião de Venda não permitida para o usuário! "});
    // The same missing link as in the row above. visualizar_pedidos = 1 changes the way the check
    // is made and with it the text.
    add("24 an agent not of the region, for a user of every order",
        {.condition = "UPDATE kovra_rh.funcionario SET visualizar_pedidos = 1; DELETE FROM kovra_fin.regiao_representante",
         .refusal = "Este agente não é permitido para a região do cliente!"});
    add("24 a region not the user's, for a user of every order",
        {.condition = "UPDATE kovra_rh.funcionario SET visualizar_pedidos = 1; DELETE FROM kovra_fin.regiao_usuario",
         .refusal = "Região de Venda não permitida para o usuário!\rUsuário sem permissão de visualizar todas as regiões de venda"});
    add("25 category not linked to the agent",
        {.condition = "DELETE FROM kovra_ven.categoria_pedido_representante",
         .refusal = "Categoria de Pedido inválida para o Agente ou não permitida para a empresa do  Pedido!"});
    add("27 third party's processing without its stock place",
        {.condition = "UPDATE kovra_ven.categoria_pedido SET retorno_benef_terceiro = 1",
         .refusal = "Não existe almoxarifado cadastrado com o tipo 'Estoque de Terceiro' para o terceiro 1001 - Rede Boa Compra "
                    "Loja Centro Ltda"});
    add("27 third party's processing with its stock place",
        {.condition = "UPDATE kovra_ven.categoria_pedido SET retorno_benef_terceiro = 1;"
                      "INSERT INTO kovra_mat.almoxarifado (codigo_almoxarifado, codigo_empresa, descricao, "
                      "id_entidade_relacionada) VALUES (2, 1, 'Estoque de Terceiro 1001', 1001)",
         .stored = "P.PEDIDO_CLIENTE", .value = "PC-1"});
    add("29 new category beyond the client's credit",
        {.condition = secondCategory + "UPDATE kovra_fin.cliente SET limite_credito = 1000 WHERE codigo_cliente = 1001",
         .refusal = "Valor do Pedido Ultrapassou o limite de Crédito do Cliente !", .clerk = toSecondCategory});
    add("30 beyond the client's per-order limit",
        {.condition = "UPDATE kovra_fin.cliente SET limite_pedido = 100 WHERE codigo_cliente IN (1000, 1001)",
         .refusal = "Valor do Pedido Ultrapassou o limite por pedido do Cliente !"});
    // A ceiling of 2 with 5 typed is refused; the next row types 2 and is saved, so the ceiling
    // itself is still allowed.
    add("31 promotional discount above its ceiling",
        {.condition = "UPDATE kovra_fin.representante SET desconto_promocional = 1;"
                      "INSERT INTO kovra_ven.condicao_desconto_pedido (id_condicao_desconto_pedido, codigo_cliente, "
                      "desconto_promocional_ate) VALUES (1, 1001, 2)",
         .refusal = "O desconto promocional informado é maior que o desconto promocional máximo permitido.",
         .clerk = onTab(&TF_DigitacaoPedidoDetalhe::TabSheet1, typed(&TF_DigitacaoPedidoDetalhe::DBEdit2, "5"))});
    add("31 promotional discount at its ceiling",
        {.condition = "UPDATE kovra_fin.representante SET desconto_promocional = 1;"
                      "INSERT INTO kovra_ven.condicao_desconto_pedido (id_condicao_desconto_pedido, codigo_cliente, "
                      "desconto_promocional_ate) VALUES (1, 1001, 2)",
         .stored = "P.DESCONTO_PROMOCIONAL", .value = "2",
         .clerk = onTab(&TF_DigitacaoPedidoDetalhe::TabSheet1, typed(&TF_DigitacaoPedidoDetalhe::DBEdit2, "2"))});
    add("33 section not of the client",
        {.condition = "INSERT INTO kovra_ven.secao_comercial (id_secao_comercial, descricao) VALUES (1, 'Açougue'), (2, 'Frios');"
                      "INSERT INTO kovra_ven.secao_comercial_cliente (codigo_cliente, id_secao_comercial) VALUES (1001, 1);"
                      "UPDATE kovra_ven.pedido SET id_secao_comercial = 2",
         .refusal = "Seção inválida para o cliente informado !"});
    // The coalesce gives the cleared section a visible value. A bare null would make the whole
    // concatenated result null and the comparison would say nothing.
    add("33 a client without sections: the section is cleared",
        {.condition = "INSERT INTO kovra_ven.secao_comercial (id_secao_comercial, descricao) VALUES (2, 'Frios');"
                      "UPDATE kovra_ven.pedido SET id_secao_comercial = 2",
         .stored = "COALESCE(P.ID_SECAO_COMERCIAL::text, 'none')", .value = "none"});
    // The date in the text is the stored validity, 2025-01-31. The line break here is CR LF, where
    // the other refusals use a lone CR, so it has to be kept as it stands.
    add("34 SUFRAMA expired",
        {.condition = "UPDATE kovra_ven.categoria_pedido SET valida_suframa = 1;"
                      "UPDATE kovra_fin.cliente SET suframa = '200100300', data_validade_suframa = DATE '2025-01-31' "
                      "WHERE codigo_cliente = 1001",
         .refusal = "A data de validade SUFRAMA deste cliente venceu dia 31/01/2025!\r\nAtualize o cadastro do Cliente ou "
                    "escolha outra Categoria de Pedido que não valide clientes suframa."});
    // Builds the chain that the check follows: a grouping, its item for the order and an issued
    // invoice. The switch in config_kovra and the flag on the order are both set, to make it a
    // platform order.
    add("35 a platform order already grouped and invoiced",
        {.condition = "UPDATE kovra.config_kovra SET utiliza_pedido_plataforma = 1;"
                      "UPDATE kovra_ven.pedido SET pedido_plataforma = 1;"
                      "INSERT INTO kovra_ven.distribuicao_pedido (id_distribuicao_pedido, sequencial_pedido) "
                      "SELECT 1, sequencial_pedido FROM kovra_ven.pedido;"
                      "INSERT INTO kovra_ven.item_distribuicao_pedido (id_item_distribuicao_pedido, id_distribuicao_pedido, "
                      "sequencial_pedido) SELECT 1, 1, sequencial_pedido FROM kovra_ven.pedido;"
                      "INSERT INTO kovra_mat.nota_saida (sequencial_nota_saida, codigo_empresa, sequencial_pedido, nr_nf, "
                      "serie, data_emissao, situacao) SELECT 1, 1, sequencial_pedido, 501, '1', DATE '2025-07-02', 'I' "
                      "FROM kovra_ven.pedido",
         .refusal = "Alteração não permitida! O Pedido já foi agrupado pelo programa de Agrupamento de Pedidos!"});
    add("37 export order with a port that does not exist",
        {.condition = "UPDATE kovra_ven.categoria_pedido SET venda_exportacao_indireta = 1;"
                      "UPDATE kovra_fin.cliente SET uf = 'EX' WHERE codigo_cliente = 1001",
         .refusal = "ATENÇÃO: O campo Porto de Origem na aba Exportação precisa ser preenchido com um valor válido! Por "
                    "favor verifique.",
         .clerk = onTab(&TF_DigitacaoPedidoDetalhe::Tab_Exp, typed(&TF_DigitacaoPedidoDetalhe::DBEdit14, "99"))});
    // The company checks its clients at SEFAZ on orders; a new category
    // stamps the order's client again.
    const QString sefazOnOrders = secondCategory + "UPDATE kovra_ven.parametros SET consultar_sefaz_pedido = 1;";
    // registryAnswer stays at -1, so no factory is installed and the check has no lookup to ask.
    // That gives the 'N' that sefazCheck sees for a null lookup, and the save goes through all the
    // same.
    add("38 new category, the registry cannot be asked: 'N'",
        {.condition = sefazOnOrders, .stored = "P.SITUACAO_SINTEGRA", .value = "N", .clerk = toSecondCategory});
    // The answer 1 stamps the order and writes one blocking with motive 7. The save itself is not
    // refused by it; the order is stored with 'B'.
    add("38 new category, the registry answers the client is not enabled: 'B' and its blocking",
        {.condition = sefazOnOrders,
         .stored = "P.SITUACAO_SINTEGRA || '/' || (SELECT count(*) FROM kovra_fin.historico_bloqueio_cliente H "
                   "WHERE H.CODIGO_CLIENTE = P.CODIGO_CLIENTE AND H.TIPO = 'B' AND H.TIPO_MOTIVO = 7)",
         .value = "B/1", .clerk = toSecondCategory, .registryAnswer = 1});
    // The typed client 1002 gets a stamp in a column of its own, SITUACAO_SEFAZ_REMESSA, apart
    // from the one of the order's client.
    add("39 a remittance client typed: its own SEFAZ stamp, enabled",
        {.condition = "UPDATE kovra_ven.parametros SET consultar_sefaz_pedido = 1;"
                      "UPDATE kovra_ven.categoria_pedido SET gerar_nota_remessa = 1",
         .stored = "P.CODIGO_CLIENTE_REMESSA || '/' || P.SITUACAO_SEFAZ_REMESSA", .value = "1002/H",
         .clerk = onTab(&TF_DigitacaoPedidoDetalhe::tabRemessaContaOrdem, typed(&TF_DigitacaoPedidoDetalhe::DBEdit15, "1002")),
         .registryAnswer = 0});
    // The discount row belongs to client 1002 and species 3. Choosing that species copies its two
    // figures, 2.5 and 1, into the order.
    add("41 another species: the agreed discount of that species",
        {.condition = "UPDATE kovra_ven.pedido SET codigo_cliente = 1002;"
                      "INSERT INTO kovra_fin.especie_cobranca (id_especie_cobranca, descricao, tipo, valida_minimo_parcelas) "
                      "VALUES (3, 'Boleto Caixa', 'BO', 0);"
                      "INSERT INTO kovra_fin.especie_cobranca_repres (codigo_representante, id_especie_cobranca, pedido_minimo) "
                      "VALUES (501, 3, 0);"
                      "INSERT INTO kovra_ven.condicao_desconto (id_condicao_desconto, codigo_cliente, sequencial_especie_cobranca, "
                      "desconto_financeiro, desconto_financeiro_acrescido) VALUES (1, 1002, 3, 2.5, 1)",
         .stored = "P.ID_ESPECIE_COBRANCA || '/' || P.CONDICAO_DESCONTO_VALOR || '/' || P.CONDICAO_DESCONTO_ACRESCER",
         .value = "3/2.5/1", .clerk = typed(&TF_DigitacaoPedidoDetalhe::DBEdit11, QStringLiteral("3"))});
    add("42 return invoice the category asks for",
        {.condition = secondCategory + "UPDATE kovra_ven.categoria_pedido SET faturamento_produto_falta = 1 "
                                       "WHERE sequencial_categoria_pedido = 2",
         .refusal = "Atenção! Categoria utilizada exige que a nota de devolução seja informada! Por Favor verifique!",
         .clerk = toSecondCategory});
    // Clicked near the left edge, where the box is drawn. The middle of a wide check box may lie
    // beside its label, where Qt does not count the click.
    add("44 store-network distribution switched off: its rows go",
        {.condition = "UPDATE kovra_ven.pedido SET distribuicao_rede = 1;"
                      "INSERT INTO kovra_ven.pedido_distribuicao_rede (id_pedido_distribuicao_rede, sequencial_item_pedido, "
                      "codigo_cliente_1, quantidade_1) SELECT 1, sequencial_item_pedido, 1002, 5 FROM kovra_ven.item_pedido",
         .stored = "P.DISTRIBUICAO_REDE || '/' || (SELECT count(*) FROM kovra_ven.pedido_distribuicao_rede)", .value = "0/0",
         .clerk = [](TF_DigitacaoPedidoDetalhe &d) { QTest::mouseClick(d.ckbDistribuicaoRede, Qt::LeftButton, {}, QPoint(5, 5)); }});
    add("45 no delivery date where the export layout needs one",
        {.condition = "UPDATE kovra_ven.parametros SET layout_exportacao_dados = 3; UPDATE kovra_ven.pedido SET data_entrega = NULL",
         .refusal = "É necessário informar a data de entrega!"});
    add("46 inactive client",
        {.condition = inactiveClient,
         .refusal = "Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "});
    add("47 inactive agent",
        {.condition = "UPDATE kovra_ven.entidade SET ativa = 0 WHERE id_entidade = "
                      "(SELECT id_entidade FROM kovra_fin.representante WHERE codigo_representante = 501)",
         .refusal = "Atenção! Esse Agente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "});
    // The detail unticks and locks "Cobrar Frete do Cliente" under any other
    // modality than 0 or 3, so step 48 finds nothing to refuse.
    add("48 freight charged to the client under a carrier's modality: the detail takes the charge off",
        {.condition = "UPDATE kovra_ven.pedido SET codigo_modalidade_frete = 1, cobrar_frete_venda = 1",
         .stored = "P.CODIGO_MODALIDADE_FRETE || '/' || P.COBRAR_FRETE_VENDA", .value = "1/0"});
    // The counterpart of the row above: under modality 3 the charge is allowed and stays at 1.
    add("48 freight charged to the client under the sender's own transport",
        {.condition = "UPDATE kovra_ven.pedido SET codigo_modalidade_frete = 3, cobrar_frete_venda = 1",
         .stored = "P.CODIGO_MODALIDADE_FRETE || '/' || P.COBRAR_FRETE_VENDA", .value = "3/1"});
    // Both conditions fail here. The postcode is looked at first, so the blocking is not
    // mentioned; the two rows below fix the order of other steps in the same way.
    add("4 before 12",
        {.condition = entityCep + blocked,
         .refusal = "Verifique o cadastro de entidade!\rCEP da entidade do cliente não informado!"});
    add("12 before 46", {.condition = blocked + inactiveClient,
                         .refusal = "Não é possível realizar esta operação com um Cliente Bloqueado!"});
    // Deleting the instalments is what makes step 19 refuse, as the row for step 20 shows. The
    // blocked remittance client must be reported before it.
    add("13 before 19",
        {.condition = remittanceBlocked + "DELETE FROM kovra_ven.parcela_condicao",
         .refusal = "Não é possível gravar o Pedido porque o Cliente da Nota de Remessa está \"NEGATIVADO - INATIVO NA SEFAZ\"!"});
}

// Runs one case: seed, registers and condition, then the detail opened from the list, the clerk's
// typing, the change from outside and "&Grava". The boxes of the save are collected in the step
// and judged after the detail has gone. A refusal must leave the order's row as it was, a save
// must store the typed number together with the derived value.
void TestOrderListHeader::headerChecksThroughTheSave()
{
    QFETCH(HeaderCase, check);
    const qint64 key = order([&check](SeededOrder &o) {
        if (!check.withoutItems)
            o.weightItem("10", "38.50");
    });
    // Run before the row's own condition, because many conditions delete or change what is set up
    // here.
    QCOMPARE(m_fx->admin(headerRegisters()), QString());
    if (!check.condition.isEmpty())
        QCOMPARE(m_fx->admin(check.condition), QString());
    // The whole row as one text, so that a refused save is caught changing any column, also one
    // the case did not think of.
    const QString before = scalar(QStringLiteral("SELECT P::text FROM kovra_ven.pedido P WHERE sequencial_pedido = %1").arg(key))
                               .toString();
    // Installed before the list is shown, so that it is in place whenever the screens ask for a
    // lookup. The lambda refers to the local check, which therefore has to outlive the factory.
    if (check.registryAnswer >= 0)
        setOrderListSefazFactory([&check](QObject *) -> std::unique_ptr<OrderListSefazLookup> {
            auto lookup = std::make_unique<ScriptedLookup>();
            lookup->answer = check.registryAnswer;
            return lookup;
        });
    // Takes the factory away on each way out, a failed comparison included. Declared after check,
    // it runs before check is destroyed and keeps the reference in the factory from dangling.
    const auto noRegistry = qScopeGuard([] { setOrderListSefazFactory({}); });
    ListPtr list = shownListOn(key);
    QVERIFY(list);

    QStringList boxes;
    QString meanwhileError;
    bool left = false;
    QPointer<QTimer> step = whenVisible(QStringLiteral("F_DigitacaoPedidoDetalhe"), [&](QWidget *w) {
        TF_DigitacaoPedidoDetalhe *detail = F_DigitacaoPedidoDetalhe;
        // One script until the detail is gone: its close runs after the click.
        MessageScript script;
        // Answers by the text and buttons of a box and not by its position, since the number of
        // boxes differs from row to row. A question a row did not foresee gets its answer too and
        // shows up in the comparison later.
        script.answerWith([&](const ShownMessage &m) {
            if (m.text == QStringLiteral("Fechar o pedido?") || m.text == kSaveQuestion)
                return int(ModalResult::No); // saved open; left without saving
            return m.buttons == MessageButtons::YesNo ? check.answer : int(ModalResult::Ok);
        });
        // The clerk types into the window in front, where Tab moves the focus on.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        detail->DBEdit12->setFocus();
        // PC-1 makes sure that there is a change to save, and it is read back afterwards as proof
        // that the save took place.
        QTest::keyClick(detail->DBEdit12, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(detail->DBEdit12, QStringLiteral("PC-1"));
        if (check.clerk)
            check.clerk(*detail);
        // Runs after the clerk's fields were left and before the click, so the save is the first
        // to meet the change. The error is kept and compared outside, where a failure can end the
        // test.
        if (!check.meanwhile.isEmpty())
            meanwhileError = m_fx->admin(check.meanwhile);
        const int typing = script.count(); // the boxes of the clerk's own steps are not the save's
        QTest::mouseClick(detail->B_Grava, Qt::LeftButton);
        // Gives the event loop time for what the click leaves behind, such as the close of a saved
        // detail, before the boxes are read.
        QTest::qWait(100);
        // Whether the order is closed is not a header check.
        for (const ShownMessage &m : script.shown().mid(typing))
            if (m.text != QStringLiteral("Fechar o pedido?"))
                boxes << m.text;
        // After a refusal the detail is still open. Esc leads to the save question, which the
        // script answers with No.
        if (w->isVisible())
            QTest::keyClick(w, Qt::Key_Escape);
        left = QTest::qWaitFor([w] { return !w->isVisible(); }, 3000);
        if (!left)
            w->hide(); // ends the detail's modal loop, so that the test goes on
    });
    list->B_AlteraClick(list->B_Altera);
    QTRY_VERIFY(!step);
    QTRY_VERIFY(!F_DigitacaoPedidoDetalhe);
    // Checked first among the results: if the change from outside failed, the rest would be judged
    // on the wrong state.
    QCOMPARE(meanwhileError, QString());
    QVERIFY2(left, "the detail could not be left with Esc");

    QStringList expected;
    if (!check.asked.isEmpty())
        expected << check.asked;
    if (!check.refusal.isEmpty()) {
        // An asked question comes before the refusal in the list. The comparison is exact, so a
        // second refusal after the first would fail as well.
        QCOMPARE(boxes, expected << check.refusal);
        QCOMPARE(scalar(QStringLiteral("SELECT P::text FROM kovra_ven.pedido P WHERE sequencial_pedido = %1").arg(key)).toString(),
                 before);
        return;
    }
    QVERIFY2(boxes == expected, qPrintable(boxes.join(QLatin1Char('|'))));
    // The expression of the row is put in place of the first mark and the key in place of the
    // second, so the expression must not contain a percent mark followed by a digit. It must not
    // be null either, since joining with a null makes the whole text null.
    QCOMPARE(scalar(QStringLiteral("SELECT P.PEDIDO_CLIENTE || ':' || (%1) FROM kovra_ven.pedido P WHERE sequencial_pedido = %2")
                        .arg(check.stored)
                        .arg(key))
                 .toString(),
             QStringLiteral("PC-1:") + check.value);
}

// Leaving a changed order: Yes to the question and a refused save keep the
// detail open with the refusal shown, and the question is not asked again
// until the clerk leaves again.
void TestOrderListHeader::refusedSaveOnLeavingAsksOnce()
{
    // No addresses registered: the header's checks refuse the save.
    const qint64 key = order([](SeededOrder &o) { o.weightItem("10", "38.50"); });
    ListPtr list = shownListOn(key);
    QVERIFY(list);

    QStringList afterYes;
    bool openAfterRefusal = false;
    // Stays at -1 when the second leaving was not reached, which the expected 1 then reports.
    int questionsAfterNo = -1;
    QPointer<QTimer> step = whenVisible(QStringLiteral("F_DigitacaoPedidoDetalhe"), [&](QWidget *w) {
        TF_DigitacaoPedidoDetalhe *detail = F_DigitacaoPedidoDetalhe;
        detail->DBEdit12->setFocus();
        QTest::keyClick(detail->DBEdit12, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(detail->DBEdit12, QStringLiteral("PC-9"));
        {
            MessageScript script;
            // Yes goes to the save question and Ok to the refusal that follows it. The answers are
            // used up in this order.
            script.answer(ModalResult::Yes).answer(ModalResult::Ok);
            QTest::keyClick(w, Qt::Key_Escape);
            // Waits long enough for a repeated question to appear. It would land in this script as
            // a third box and fail the check on exactly two.
            QTest::qWait(500);
            for (const ShownMessage &m : script.shown())
                afterYes << m.text;
            openAfterRefusal = w->isVisible();
        }
        // A separate script for the second attempt, begun after the first one has ended, so that
        // its questions are counted alone.
        MessageScript leaving;
        leaving.answer(ModalResult::No);
        QTest::keyClick(w, Qt::Key_Escape);
        QTRY_VERIFY(!w->isVisible());
        questionsAfterNo = questionsAmong(leaving);
    });
    list->B_AlteraClick(list->B_Altera);
    QTRY_VERIFY(!step);
    QTRY_VERIFY(!F_DigitacaoPedidoDetalhe);

    // Two boxes, the question and a refusal about a missing register. The beginning of the text is
    // enough here; the full refusals are compared in headerChecksThroughTheSave.
    QVERIFY2(afterYes.size() == 2 && afterYes.at(0) == kSaveQuestion && afterYes.at(1).startsWith(QStringLiteral("Verifique")),
             qPrintable(afterYes.join(QLatin1Char('|'))));
    QVERIFY(openAfterRefusal);
    QCOMPARE(questionsAfterNo, 1);
    // The purchase-order number of the seed. The typed PC-9 was refused the first time and given
    // up the second time.
    QCOMPARE(scalar(QStringLiteral("SELECT pedido_cliente FROM kovra_ven.pedido WHERE sequencial_pedido = %1").arg(key))
                 .toString(),
             QStringLiteral("S/N"));
}

// A refused save puts the focus on a field whose own check refuses what it
// holds (the species the condition does not allow): the clerk can still
// leave by Esc, "&Sair" or the close box. The question decides: No leaves
// without saving; Yes runs the field's check again and keeps the clerk in
// the order.
void TestOrderListHeader::refusedFieldStillLetsTheClerkLeave_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("leaves");
    QTest::newRow("Esc, not saved") << "Esc" << int(ModalResult::No) << true;
    QTest::newRow("Sair, not saved") << "Sair" << int(ModalResult::No) << true;
    QTest::newRow("close box, not saved") << "close box" << int(ModalResult::No) << true;
    // The one row in which the first attempt keeps the clerk in the order. The test then leaves a
    // second time with No, so that the detail does close.
    QTest::newRow("Esc, saved: the field refuses again") << "Esc" << int(ModalResult::Yes) << false;
}

void TestOrderListHeader::refusedFieldStillLetsTheClerkLeave()
{
    QFETCH(QString, way);
    QFETCH(int, answer);
    QFETCH(bool, leaves);
    const qint64 key = order([](SeededOrder &o) { o.weightItem("10", "38.50"); });
    QCOMPARE(m_fx->admin(headerRegisters() + kClientSpeciesOutsideTheCondition), QString());
    const QString before = scalar(QStringLiteral("SELECT P::text FROM kovra_ven.pedido P WHERE sequencial_pedido = %1").arg(key))
                               .toString();
    ListPtr list = shownListOn(key);
    QVERIFY(list);

    QString refusal, lastOnLeaving;
    QString focusAfterRefusal;
    bool left = false, stillOpen = false;
    QPointer<QTimer> step = whenVisible(QStringLiteral("F_DigitacaoPedidoDetalhe"), [&](QWidget *w) {
        TF_DigitacaoPedidoDetalhe *detail = F_DigitacaoPedidoDetalhe;
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        MessageScript script;
        // Holds the answer for the next save question. After its first use it becomes No, so a
        // second leaving ends the visit also in the row that says Yes.
        int leavingAnswer = answer;
        script.answerWith([&](const ShownMessage &m) {
            if (m.text == QStringLiteral("Fechar o pedido?"))
                return int(ModalResult::No);
            if (m.text == kSaveQuestion) {
                const int a = leavingAnswer;
                leavingAnswer = ModalResult::No; // the second time, the clerk gives up
                return a;
            }
            return int(ModalResult::Ok);
        });
        detail->DBEdit12->setFocus();
        // Typed into the field without selecting its content first; the test needs a changed order
        // here and does not read the number back.
        QTest::keyClicks(detail->DBEdit12, QStringLiteral("PC-7"));
        QTest::mouseClick(detail->B_Grava, Qt::LeftButton);
        QTest::qWait(100);
        refusal = script.last().text;
        // Taken after the wait, when the focus has settled. DBEdit11 is the field of the species,
        // the one the refusal speaks of.
        focusAfterRefusal = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
        // The boxes up to here belong to the refused save. lastOnLeaving is filled only when
        // leaving has shown a new one, so an old text cannot pass for the question.
        const int shown = script.count();
        const auto leave = [&] {
            // A pressed key goes to the widget with the focus, here the field that refuses its
            // content. Sending Esc straight to the window would go round the situation being
            // tested.
            if (way == QStringLiteral("Esc"))
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, Qt::Key_Escape);
            else if (way == QStringLiteral("Sair"))
                QTest::mouseClick(detail->B_Sair, Qt::LeftButton);
            else
                w->close();
        };
        leave();
        // Waits for the window to go, up to three seconds. In the row that stays this runs its
        // full length before the second attempt.
        left = QTest::qWaitFor([w] { return !w->isVisible(); }, 3000);
        if (script.count() > shown)
            lastOnLeaving = script.last().text;
        if (!left) {
            stillOpen = true;
            leave(); // No this time
            left = QTest::qWaitFor([w] { return !w->isVisible(); }, 3000);
        }
        if (!left)
            w->hide(); // ends the detail's modal loop, so that the test goes on
    });
    list->B_AlteraClick(list->B_Altera);
    QTRY_VERIFY(!step);
    QTRY_VERIFY(!F_DigitacaoPedidoDetalhe);

    QCOMPARE(refusal,
             QStringLiteral("Essa Espécie Cobrança não é autorizada para este Cliente ou não permitida para a Condição de "
                            "Pagamento!"));
    QCOMPARE(focusAfterRefusal, QStringLiteral("DBEdit11"));
    QVERIFY2(left, "the detail could not be left");
    // In the rows that leave, the first attempt must be enough; in the row that stays, the detail
    // must still have been open after it.
    QCOMPARE(stillOpen, !leaves);
    // Where the order is left, the question is the last box: no refusal of the field comes after
    // the No.
    if (leaves)
        QCOMPARE(lastOnLeaving, kSaveQuestion);
    QCOMPARE(scalar(QStringLiteral("SELECT P::text FROM kovra_ven.pedido P WHERE sequencial_pedido = %1").arg(key)).toString(),
             before);
}

// Follows the reservations of two orders through the method that writes them: saved twice, asked
// for by another order, inside a skipped range, released with 0 and removed with the order. The
// method reads series and number from the row in edit, so no save is needed.
void TestOrderListHeader::reservedNumber()
{
    const qint64 a = order();
    const qint64 b = order();
    ListPtr list = createdList();
    search(*list);
    Query &m = *list->MainTable;
    // Puts series and number into the order's row, runs the reservation and gives back the
    // refusal, or an empty text when it went through. The edit is cancelled on both ways, so the
    // order itself stays unchanged and just the rows in inutilizacao_nfe remain.
    const auto reserve = [&](qint64 key, const QString &serie, int numero) -> QString {
        m.locate(QStringLiteral("SEQUENCIAL_PEDIDO"), double(key));
        m.edit();
        m.fieldByName(QStringLiteral("SERIE_RESERVADO_NOTA")).setAsString(serie);
        m.fieldByName(QStringLiteral("NUMERO_RESERVADO_NOTA")).setAsFloat(numero);
        MessageScript script;
        try {
            list->geraRegistroNumeroReservado();
        } catch (const Abort &) {
            m.cancel();
            return script.last().text;
        }
        m.cancel();
        return QString();
    };
    const auto rows = [&](qint64 key) {
        return scalar(QStringLiteral("SELECT count(*) FROM kovra_mat.inutilizacao_nfe WHERE sequencial_pedido = %1").arg(key)).toInt();
    };

    QCOMPARE(reserve(a, QStringLiteral("1"), 150), QString());
    QCOMPARE(reserve(a, QStringLiteral("1"), 150), QString());
    QCOMPARE(rows(a), 1); // saved twice, reserved once
    QCOMPARE(scalar(QStringLiteral("SELECT numero_inicial || '-' || numero_final || ' ' || motivo || ' ' || usuario_criacao "
                                   "FROM kovra_mat.inutilizacao_nfe WHERE sequencial_pedido = %1")
                        .arg(a))
                 .toString(),
             QStringLiteral("150-150 Numeração Reservada para o Pedido %1 VENDEDOR1").arg(a));

    // Order b asks for the number that order a holds in the same series. The text of a's
    // reservation, which names its key, is quoted in the refusal.
    QCOMPARE(reserve(b, QStringLiteral("1"), 150),
             QStringLiteral("Numeração de Nota Fiscal Reservada não permitida! Numeração Reservada para o Pedido %1! Verifique!").arg(a));
    QCOMPARE(rows(b), 0);
    // The same number in series 2 is free: a number is taken within its series only.
    QCOMPARE(reserve(b, QStringLiteral("2"), 150), QString());
    QCOMPARE(rows(b), 1);

    // A skipped range of other origin refuses its ends and its inside.
    QCOMPARE(m_fx->admin(QStringLiteral("INSERT INTO kovra_mat.inutilizacao_nfe (id_inutilizacao_nfe, serie, numero_inicial, "
                                        "numero_final, motivo) VALUES (900, '3', 100, 200, 'Inutilização de faixa')")),
             QString());
    const QString range = QStringLiteral("Numeração de Nota Fiscal Reservada não permitida! Inutilização de faixa! Verifique!");
    // Both ends of the range 100 to 200 and a number inside it are refused, and 201, the first one
    // after it, is accepted.
    QCOMPARE(reserve(b, QStringLiteral("3"), 100), range);
    QCOMPARE(reserve(b, QStringLiteral("3"), 150), range);
    QCOMPARE(reserve(b, QStringLiteral("3"), 200), range);
    QCOMPARE(reserve(b, QStringLiteral("3"), 201), QString());

    // A number of 0 releases the order's reservation.
    QCOMPARE(reserve(b, QStringLiteral("3"), 0), QString());
    QCOMPARE(rows(b), 0);

    // Deleting the order removes its reservation.
    m.locate(QStringLiteral("SEQUENCIAL_PEDIDO"), double(a));
    // The handler that runs before a delete is called by itself. The order is not deleted here,
    // but its reservation has to be gone.
    list->MainTableBeforeDelete(m);
    QCOMPARE(rows(a), 0);
    // What remains is the range inserted by hand with id 900, so neither the release nor the
    // delete touched a row of other origin.
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM kovra_mat.inutilizacao_nfe")).toInt(), 1);
}

// Writes log entries with the switch in both positions, inside a transaction and with a text that
// does not fit. The text is passed by reference, and whether it is emptied afterwards is part of
// what is compared.
void TestOrderListHeader::auditLog()
{
    ListPtr list = createdList();
    const auto rows = [&] { return scalar(QStringLiteral("SELECT count(*) FROM kovra.log_kovra")).toInt(); };

    QString log = QStringLiteral("(Alteração): Pedido: 1");
    // With ativa_log_auditoria at 1 no entry is written and the text stays as it was; the value 0
    // further down is the one that writes.
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra.config_kovra SET ativa_log_auditoria = 1")), QString());
    list->Registra_Log_Kovra(log, QStringLiteral("Alteração"), QStringLiteral("F_DigitacaoPedido"));
    QCOMPARE(rows(), 0);
    QCOMPARE(log, QStringLiteral("(Alteração): Pedido: 1"));

    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra.config_kovra SET ativa_log_auditoria = 0")), QString());
    list->Registra_Log_Kovra(log, QStringLiteral("Alteração"), QStringLiteral("F_DigitacaoPedido"));
    QCOMPARE(rows(), 1);
    // The text is emptied after the entry was written, so a caller that goes on collecting starts
    // anew.
    QVERIFY(log.isEmpty());
    QCOMPARE(scalar(QStringLiteral("SELECT usuario || ' ' || form || ' ' || action || ' ' || observacao FROM kovra.log_kovra")).toString(),
             QStringLiteral("VENDEDOR1 F_DigitacaoPedido Alteração (Alteração): Pedido: 1"));

    // Inside a save it commits nothing: rolled back with the save.
    Database &db = m_fx->db();
    db.startTransaction();
    log = QStringLiteral("dentro");
    list->Registra_Log_Kovra(log, QStringLiteral("Alteração"), QStringLiteral("F_DigitacaoPedido"));
    // The transaction must still be open after the call. A commit or rollback inside would end the
    // save that the entry belongs to.
    QVERIFY(db.inTransaction());
    db.rollback();
    QCOMPARE(rows(), 1);

    // A failing insert is silent (a text longer than the column).
    log = QString(5000, QLatin1Char('x'));
    list->Registra_Log_Kovra(log, QStringLiteral("Alteração"), QStringLiteral("F_DigitacaoPedido"));
    QCOMPARE(rows(), 1);
    // The text is emptied although nothing was stored, so the too long entry is not tried again
    // with the next one.
    QVERIFY(log.isEmpty());
}

void TestOrderListHeader::lostConnectionInTheSaveLeavesTheDetail_data()
{
    QTest::addColumn<QString>("leave"); // how the user leaves the detail afterwards
    QTest::newRow("Sair") << "Sair";
    QTest::newRow("Esc") << "Esc";
    QTest::newRow("close box") << "close";
}

// The session ends while the save writes the memos, after the header's
// update: the detail is left with one click or key, asking nothing it would
// have to read, and the database holds nothing of the save.
void TestOrderListHeader::lostConnectionInTheSaveLeavesTheDetail()
{
    // Three ways out are tried, because a button, a key and the close box reach the form through
    // different handlers.
    QFETCH(QString, leave);
    const qint64 key = order([](SeededOrder &o) { o.weightItem("10", "38.50"); });
    // The trigger sleeps for a minute when a row is written with the memo 'espera'. The header's
    // update still carries the old memo and passes; the write of the memos hangs, which gives the
    // killer time to end the session at that very point.
    QCOMPARE(m_fx->admin(headerRegisters()
                         + QStringLiteral("CREATE FUNCTION kovra_ven.tst_dorme() RETURNS trigger LANGUAGE plpgsql AS "
                                          "$$ BEGIN PERFORM pg_sleep(60); RETURN NEW; END $$; "
                                          "CREATE TRIGGER tst_dorme BEFORE UPDATE ON kovra_ven.pedido FOR EACH ROW "
                                          "WHEN (NEW.observacao_pedido = 'espera') EXECUTE FUNCTION kovra_ven.tst_dorme()")),
             QString());
    ListPtr list = shownListOn(key);
    QVERIFY(list);

    bool killed = false;
    bool stayed = false;
    // Every box of the visit: the save's question and failure, and what the
    // screens behind meet afterwards on the dead connection.
    MessageScript script;
    QPointer<QTimer> step = whenVisible(QStringLiteral("F_DigitacaoPedidoDetalhe"), [&](QWidget *w) {
        TF_DigitacaoPedidoDetalhe *detail = F_DigitacaoPedidoDetalhe;
        F_DigitacaoPedido->Q_Observacoes->fieldByName(QStringLiteral("OBSERVACAO_PEDIDO")).setAsString(QStringLiteral("espera"));
        // A change of the header in the same save. It is written before the memos, and the final
        // query shows that it was lost together with them.
        F_DigitacaoPedido->MainTable->fieldByName(QStringLiteral("DISTRIBUIR_PEDIDO_FILHO")).setAsInteger(1);
        script.answer(ModalResult::No); // "Fechar o pedido?": saved open
        {
            // Lives around the click alone: it has to be at work before the save starts and is
            // asked for its result when the click has returned.
            SessionKiller killer(m_fx->test());
            detail->B_Grava->click();
            killed = killer.killed();
        }
        // A detail that stays is ended after a while, so that the test ends.
        QTimer::singleShot(3000, w, [w, &stayed] {
            stayed = true;
            // The qualified call goes to QDialog directly and passes by whatever the form does on
            // closing, which is the part that may be stuck. The timer has the window as its
            // context, so it is dropped when the window is destroyed first.
            static_cast<QDialog *>(w)->QDialog::done(0);
        });
        if (leave == QLatin1String("Sair"))
            detail->B_Sair->click();
        else if (leave == QLatin1String("Esc"))
            QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, Qt::Key_Escape);
        else
            w->close();
    });
    // Reading on the dead connection can fail after the detail has gone, and guarded() takes the
    // place of the handler that would receive such an error in the running program.
    guarded(list.get(), [&] { list->B_AlteraClick(list->B_Altera); });
    QTRY_VERIFY(!step);

    // Without a killed session the rest would pass for the wrong reason, so this is checked first.
    QVERIFY(killed);
    QVERIFY2(!stayed, "the detail stayed open after the connection was lost");
    QVERIFY(F_DigitacaoPedidoDetalhe == nullptr);
    // The question of the save, then its failure; nothing asked on the way out.
    QStringList texts;
    for (const ShownMessage &m : script.shown()) {
        texts << m.text;
        // From the second box on there must be an Ok button alone. A Yes/No box here would be a
        // question asked on the way out.
        if (texts.size() > 1)
            QVERIFY2(m.buttons == MessageButtons::Ok, qPrintable(m.text));
    }
    QCOMPARE(texts.value(0), QStringLiteral("Fechar o pedido?"));
    // The beginning of the message PostgreSQL sends to a session ended from outside. The box thus
    // shows the true cause and not a later error.
    QVERIFY2(texts.value(1).startsWith(QLatin1String("terminating connection")), qPrintable(texts.join(QLatin1Char('|'))));
    // 0 and the dash are the values before the save: the header's update was part of the same
    // transaction and went with it.
    QCOMPARE(scalar(QStringLiteral("SELECT distribuir_pedido_filho || ':' || coalesce(observacao_pedido, '-') "
                                   "FROM kovra_ven.pedido WHERE sequencial_pedido = %1")
                        .arg(key))
                 .toString(),
             QStringLiteral("0:-"));
}

// The database refuses the save's COMMIT once (a deferred check): the memo is
// still due, and the user's second "Gravar" stores it with the header.
void TestOrderListHeader::refusedCommitThenSavingAgainStoresTheMemo()
{
    const qint64 key = order([](SeededOrder &o) { o.weightItem("10", "38.50"); });
    // A deferred constraint trigger runs at COMMIT, so the updates themselves succeed. nextval is
    // not undone by a rollback: the first commit draws 1 and raises, later ones draw 2 and up and
    // pass. SECURITY DEFINER lets the trigger use the new sequence without a grant to the user.
    QCOMPARE(m_fx->admin(headerRegisters()
                         + QStringLiteral("CREATE SEQUENCE kovra_ven.tst_recusa; "
                                          "CREATE FUNCTION kovra_ven.tst_recusa() RETURNS trigger LANGUAGE plpgsql "
                                          "SECURITY DEFINER AS $$ BEGIN IF nextval('kovra_ven.tst_recusa') = 1 THEN "
                                          "RAISE EXCEPTION 'could not serialize access due to concurrent update' "
                                          "USING ERRCODE = '40001'; END IF; RETURN NULL; END $$; "
                                          "CREATE CONSTRAINT TRIGGER tst_recusa AFTER UPDATE ON kovra_ven.pedido "
                                          "DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION kovra_ven.tst_recusa()")),
             QString());
    ListPtr list = shownListOn(key);
    QVERIFY(list);

    QStringList texts;
    bool openAfterRefusal = false;
    QPointer<QTimer> step = whenVisible(QStringLiteral("F_DigitacaoPedidoDetalhe"), [&](QWidget *w) {
        TF_DigitacaoPedidoDetalhe *detail = F_DigitacaoPedidoDetalhe;
        F_DigitacaoPedido->Q_Observacoes->fieldByName(QStringLiteral("OBSERVACAO_PEDIDO"))
            .setAsString(QStringLiteral("Entregar pela manhã"));
        F_DigitacaoPedido->MainTable->fieldByName(QStringLiteral("DISTRIBUIR_PEDIDO_FILHO")).setAsInteger(1);
        MessageScript script;
        script.answer(ModalResult::No); // "Fechar o pedido?" of the refused save
        detail->B_Grava->click();
        // The refused save must not close the detail, or the second click would have nothing to
        // press.
        openAfterRefusal = w->isVisible();
        script.answer(ModalResult::No); // and of the second save
        detail->B_Grava->click();
        for (const ShownMessage &m : script.shown())
            texts << m.text;
        // After a successful second save the detail has closed by itself. This way out is for a
        // save that was refused again, so that the modal loop ends and the checks can report it.
        if (w->isVisible()) {
            MessageScript closing;
            closing.answer(ModalResult::No);
            w->close();
        }
    });
    guarded(list.get(), [&] { list->B_AlteraClick(list->B_Altera); });
    QTRY_VERIFY(!step);

    QVERIFY(openAfterRefusal);
    // Question, refusal of the commit, question again; a fourth box would mean that the second
    // save failed too.
    QVERIFY2(texts.size() == 3 && texts.at(1).contains(QLatin1String("could not serialize")),
             qPrintable(texts.join(QLatin1Char('|'))));
    // Header and memo are both stored. A memo dataset that had marked its row as written at the
    // first attempt would leave the text out here.
    QCOMPARE(scalar(QStringLiteral("SELECT distribuir_pedido_filho || ':' || observacao_pedido "
                                   "FROM kovra_ven.pedido WHERE sequencial_pedido = %1")
                        .arg(key))
                 .toString(),
             QStringLiteral("1:Entregar pela manhã"));
}

// The request opened from an order shows the client's balance as the order
// does: the order category's tolerance counts in both.
void TestOrderListHeader::creditRequestShowsTheOrdersBalance()
{
    const qint64 key = order([](SeededOrder &o) { o.weightItem("10", "38.50"); });
    // Gives the user the right to ask for credit and the client a limit of 3000, from which the
    // tolerance below is worked out.
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_ven.parametros SET ativar_controle_anali_credito = 1; "
                                        "INSERT INTO kovra_ven.permissao_analise_credito (codigo_empresa, usuario, "
                                        "solicitar_credito) VALUES (1, 'VENDEDOR1', 1); "
                                        "UPDATE kovra_fin.cliente SET limite_credito = 3000.00 WHERE codigo_cliente = 1001")),
             QString());
    // The detail reaches the approval dialogs through what is installed here; the guard on the
    // next line removes it again, so that the other tests run without them.
    installApprovalsDialogs();
    auto uninstall = qScopeGuard([] { uninstallApprovalsDialogs(); });
    ListPtr list = shownListOn(key);
    QVERIFY(list);

    QString orderTolerance, orderBalance, requestTolerance, requestBalance;
    // Declared outside the step because the dialog is awaited in a loop nested inside it.
    QPointer<QTimer> request;
    QPointer<QTimer> step = whenVisible(QStringLiteral("F_DigitacaoPedidoDetalhe"), [&](QWidget *) {
        TF_DigitacaoPedidoDetalhe *detail = F_DigitacaoPedidoDetalhe;
        orderTolerance = detail->dbTolLimiteCreditoC->text();
        orderBalance = detail->dbSaldoC->text();
        // Set up before the click, since the click does not return until the dialog is closed. The
        // dialog's texts are copied while it is open, and "Sair" ends it without a request.
        request = whenModal<TF_Solicita_Alteracao_Limite_Credito_Detalhe>([&](TF_Solicita_Alteracao_Limite_Credito_Detalhe *d) {
            requestTolerance = d->dbTolLimiteCreditoC->text();
            requestBalance = d->dbSaldoC->text();
            QTest::mouseClick(d->B_Sair, Qt::LeftButton);
        });
        QTest::mouseClick(detail->B_SolicitaCredito, Qt::LeftButton);
        QTRY_VERIFY(!request);
        detail->close();
    });
    list->B_AlteraClick(list->B_Altera);
    QTRY_VERIFY(!step);
    QTRY_VERIFY(!F_DigitacaoPedidoDetalhe);

    // Ten per cent of the limit of 3000,00, in the Brazilian number format of the control.
    QCOMPARE(orderTolerance, QStringLiteral("300,00"));
    QCOMPARE(requestTolerance, orderTolerance);
    // Two empty texts would be equal, so the balance must first show something.
    QVERIFY(!orderBalance.isEmpty());
    QCOMPARE(requestBalance, orderBalance);
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM kovra_fin.limite_solicitacao")).toInt(), 0);
}

// The release an item's first "Liberar Preço" made is the one its second
// opens, also on an order without a forecast quantity.
void TestOrderListHeader::secondPriceReleaseOpensTheFirst()
{
    // Without a forecast quantity the stored value is null, and a comparison with null finds no
    // row in SQL. The first release must be found again all the same.
    const qint64 key = order([](SeededOrder &o) {
        o.weightItem("10", "38.50").column(QStringLiteral("quantidade_prevista"), QStringLiteral("NULL"));
    });
    // Removes the releases that exist already, so that the counts after each click start from
    // none.
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_rh.funcionario SET permite_liberar_preco_venda = 1, "
                                        "permite_prec_fora_fx_liberacao = 1; DELETE FROM kovra_ven.liberacao_preco")),
             QString());
    installApprovalsDialogs();
    auto uninstall = qScopeGuard([] { uninstallApprovalsDialogs(); });
    ListPtr list = shownListOn(key);
    QVERIFY(list);

    QList<bool> inserting;
    QList<int> releases;
    MessageScript script;
    QPointer<QTimer> step = whenVisible(QStringLiteral("F_DigitacaoPedidoDetalhe"), [&](QWidget *) {
        TF_DigitacaoPedidoDetalhe *detail = F_DigitacaoPedidoDetalhe;
        for (int click = 0; click < 2; ++click) {
            QPointer<QTimer> dialog = whenModal<TF_LiberacaoPrecoDetalhe>([&](TF_LiberacaoPrecoDetalhe *d) {
                // An insert means a new release, another state an existing one that was opened.
                // Read before "Grava", which ends the state.
                inserting << (F_LiberacaoPreco->MainTable->state() == DatasetState::Insert);
                QTest::mouseClick(d->B_Grava, Qt::LeftButton);
            });
            QTest::mouseClick(detail->btnLiberarPrecoVenda, Qt::LeftButton);
            QTRY_VERIFY(!dialog);
            releases << scalar(QStringLiteral("SELECT COUNT(*) FROM kovra_ven.liberacao_preco")).toInt();
        }
        detail->close();
    });
    list->B_AlteraClick(list->B_Altera);
    QTRY_VERIFY(!step);
    QTRY_VERIFY(!F_DigitacaoPedidoDetalhe);

    // The first click creates the release and the second opens it: true then false, with one row
    // in the table after both.
    QCOMPARE(inserting, (QList<bool>{true, false}));
    QCOMPARE(releases, (QList<int>{1, 1}));
}

// Ctrl+S in the price release saves the release and closes it; the order
// behind it stays open as the clerk left it, neither saved nor closed, also
// when the keys are held a moment and repeat once the release has gone.
void TestOrderListHeader::ctrlSInThePriceReleaseSavesOnlyTheRelease_data()
{
    QTest::addColumn<int>("repeats"); // repeated presses after the release closed
    QTest::newRow("pressed") << 0;
    QTest::newRow("held") << 3;
}

void TestOrderListHeader::ctrlSInThePriceReleaseSavesOnlyTheRelease()
{
    QFETCH(int, repeats);
    const qint64 key = order([](SeededOrder &o) { o.weightItem("10", "38.50"); });
    // The header's registers are in place, so a save of the order set off by mistake would succeed
    // and be seen in the stored number.
    QCOMPARE(m_fx->admin(headerRegisters()
                         + QStringLiteral("UPDATE kovra_rh.funcionario SET permite_liberar_preco_venda = 1, "
                                          "permite_prec_fora_fx_liberacao = 1; DELETE FROM kovra_ven.liberacao_preco")),
             QString());
    installApprovalsDialogs();
    auto uninstall = qScopeGuard([] { uninstallApprovalsDialogs(); });
    ListPtr list = shownListOn(key);
    QVERIFY(list);

    bool releaseClosed = false;
    bool detailShown = false;
    QString typedNumber;
    int releases = 0;
    MessageScript script;
    QPointer<QTimer> step = whenVisible(QStringLiteral("F_DigitacaoPedidoDetalhe"), [&](QWidget *) {
        TF_DigitacaoPedidoDetalhe *detail = F_DigitacaoPedidoDetalhe;
        // A change the order has not saved yet.
        detail->DBEdit12->setFocus();
        QTest::keyClick(detail->DBEdit12, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(detail->DBEdit12, QStringLiteral("PC-88"));
        QPointer<QTimer> dialog = whenModal<TF_LiberacaoPrecoDetalhe>([&](TF_LiberacaoPrecoDetalhe *d) {
            // The key goes to the control with the focus when it belongs to the dialog, and
            // otherwise to the dialog itself. Sent to a control of the order behind, it would test
            // another window.
            QWidget *focused = QApplication::focusWidget();
            QTest::keyClick(focused && focused->window() == d ? focused : static_cast<QWidget *>(d), Qt::Key_S,
                            Qt::ControlModifier);
            // Waits inside the dialog's step, so the close is seen as the effect of the key and
            // not of something done later.
            releaseClosed = QTest::qWaitFor([d] { return !d->isVisible(); }, 3000);
        });
        QTest::mouseClick(detail->btnLiberarPrecoVenda, Qt::LeftButton);
        QTRY_VERIFY(!dialog);
        // The window system repeats a held key to whatever has the focus now.
        for (int i = 0; i < repeats; ++i) {
            QWidget *focused = QApplication::focusWidget() ? QApplication::focusWidget() : static_cast<QWidget *>(detail);
            // Built by hand because keyClick sends no repeats: the last argument marks the event
            // as an automatic one. The text is 0x13, the control character of Ctrl+S, S being the
            // 19th letter.
            QKeyEvent repeat(QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier, QString(QChar(0x13)), true);
            QApplication::sendEvent(focused, &repeat);
        }
        // Leaves time for a save or a close that the repeated keys may have started but not
        // finished.
        QTest::qWait(300);
        detailShown = detail->isVisible();
        typedNumber = detail->DBEdit12->text();
        releases = scalar(QStringLiteral("SELECT COUNT(*) FROM kovra_ven.liberacao_preco")).toInt();
        MessageScript leaving;
        // More answers than the close should need, so that a further question does not stay
        // unanswered and hold up the end of the test.
        for (int i = 0; i < 4; ++i)
            leaving.answer(ModalResult::No);
        detail->close();
    });
    list->B_AlteraClick(list->B_Altera);
    QTRY_VERIFY(!step);
    QTRY_VERIFY(!F_DigitacaoPedidoDetalhe);

    QVERIFY(releaseClosed);
    QCOMPARE(releases, 1);
    QVERIFY(detailShown);
    QCOMPARE(typedNumber, QStringLiteral("PC-88"));
    // The stored number must not be the typed one: neither the key in the dialog nor its repeats
    // have saved the order.
    QVERIFY(scalar(QStringLiteral("SELECT pedido_cliente FROM kovra_ven.pedido WHERE sequencial_pedido = %1").arg(key))
                .toString()
            != QStringLiteral("PC-88"));
}

// Supplies main() with a QApplication, which the forms need. The class is declared in this source
// file, so its generated meta-object code is included right after.
QTEST_MAIN(TestOrderListHeader)
#include "tst_orderlistheader.moc"
