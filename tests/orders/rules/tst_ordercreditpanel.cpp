// The order detail's client situation as the show leaves it and as its
// buttons change it, through the real form over a seeded order: the network's
// or the client's credit columns and the "Distribuição Rede" box, the
// history note and the balance colours, the external analysis's logo, the
// credit-request button (its right, the consultation, the request it opens),
// the refresh button's questions, the purchase-order number of a closed child
// order, and the distribution grid's store columns by the order's state.

#include "tests/orders/detail/DetailFixture.h"
#include "tests/orders/OrderSession.h"
#include "tests/orders/detail/ShownDetail.h"
#include "tests/support/ModalSteps.h"
#include "tests/support/SeededOrder.h"

#include "orders/OrderDialogs.h"
#include "orders/U_DigitacaoPedidoDetalhe.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBText.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DataGridColumn.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ModalResult.h"
#include "platform/ui/SpeedButton.h"

#include <QBuffer>
#include <QCheckBox>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QScopeGuard>
#include <QTest>

#include <functional>
#include <memory>

using OrderSetup = std::function<void(SeededOrder &)>;
// Lets a data table hold the setup function in a QVariant for addColumn and QFETCH. The macro has
// to stand outside any namespace, hence its place above the anonymous one.
Q_DECLARE_METATYPE(OrderSetup)

namespace {

// The statements that give client 1001 an external credit analysis, whose
// type has a logo (a small JPEG).
QString externalAnalysisStatements()
{
    // A real image is encoded in memory, because the test expects the form to decode the stored
    // bytes into a pixmap.
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    // The JPEG travels as hex text that decode() turns back into bytes. ON CONFLICT DO NOTHING is
    // needed because init() does not delete the analysis type and several rows run these
    // statements. The last statement has no semicolon, so a caller adding more must begin with
    // one.
    return QStringLiteral("INSERT INTO kovra_fin.tipo_analise_credito (id_tipo_analise_credito, descricao, "
                          "supplier_logotipo) VALUES (2, 'Externa', decode('%1', 'hex')) "
                          "ON CONFLICT DO NOTHING; "
                          "UPDATE kovra_fin.cliente SET forma_analise_credito = 2 WHERE codigo_cliente = 1001")
        .arg(QString::fromLatin1(jpeg.toHex()));
}

} // namespace

// The tests share one session. init() resets parameters, rights, history and client settings but
// does not delete orders, so those of earlier tests remain in the database; the balance is
// therefore checked by its colour and not by an amount.
class TestOrderCreditPanel : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void creditColumns_data();
    void creditColumns();
    void positionNote_data();
    void positionNote();
    void externalAnalysis();
    void requestButton_data();
    void requestButton();
    void requestOpensTheClientsRequest();
    void refreshButton_data();
    void refreshButton();
    void childOrderPurchaseNumber_data();
    void childOrderPurchaseNumber();
    void distributionColumns_data();
    void distributionColumns();
    void situationPanelAsEveryStepAdjustsIt_data();
    void situationPanelAsEveryStepAdjustsIt();

private:
    qint64 seed(const OrderSetup &setup);
    // Shows the detail on the order (origin given), runs look while it is
    // shown, and leaves with "&Sair".
    int historyRows() const
    {
        // Counts the rows of all clients, so the number means something only because init()
        // empties the table before each test and data row.
        return m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM kovra_ven.historico_limite_credito_rpl")).toInt();
    }

    std::unique_ptr<HostSessionFixture> m_fx;
};

void TestOrderCreditPanel::initTestCase()
{
    m_fx = seededSession(QStringLiteral("ordercreditpanel_"));
    QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
    QVERIFY(SeededOrder(m_fx->test()).write() > 0);  // the registers come with the first order
}

void TestOrderCreditPanel::cleanupTestCase()
{
    m_fx.reset();
}

void TestOrderCreditPanel::init()
{
    // The handler installed by requestOpensTheClientsRequest writes to a local list of that test
    // by reference, so it must not stay installed once the test has returned.
    OrderDialogs::creditRequest().uninstall();
    // Undoes what the data rows change, since Qt Test runs this before each of them. A row that
    // changes another table or column needs its reset added here.
    for (const char *sql : {"UPDATE kovra_ven.parametros SET utiliza_limite_credito_rpl = 0, ativar_controle_anali_credito = 0",
                            "DELETE FROM kovra_ven.permissao_analise_credito",
                            "DELETE FROM kovra_ven.historico_limite_credito_rpl",
                            "UPDATE kovra_fin.cliente SET ignorar_limite_credito_matriz = 0, forma_analise_credito = 1",
                            "UPDATE kovra_fin.cliente SET limite_credito = 3000.00 WHERE codigo_cliente = 1003"})
        QCOMPARE(m_fx->admin(QString::fromLatin1(sql)), QString());
}

// Every order starts with 10 kg at 38.50, worth 385.00, and setup then adds to it or changes it
// before the write. A write error is only printed, and the key is returned as it is.
qint64 TestOrderCreditPanel::seed(const OrderSetup &setup)
{
    SeededOrder order(m_fx->test());
    order.weightItem(QStringLiteral("10"), QStringLiteral("38.50"));
    setup(order);
    const qint64 key = order.write();
    if (!order.error().isEmpty())
        qWarning("%s", qPrintable(order.error()));
    return key;
}

// A branch of a network whose head office's limits count shows the
// network's column and may distribute; any other client shows its own.
void TestOrderCreditPanel::creditColumns_data()
{
    QTest::addColumn<int>("client");
    QTest::addColumn<QString>("admin");
    QTest::addColumn<OrderSetup>("setup");
    QTest::addColumn<bool>("network");
    QTest::addColumn<bool>("distributionEnabled");

    // A setup that does nothing, for the rows that need no change: an empty std::function would
    // throw when seed() calls it.
    const OrderSetup plain = [](SeededOrder &) {};
    QTest::newRow("branch of a network") << SeedKeys::Client << QString() << plain << true << true;
    // Its own column; the control state still lets a client with a head office distribute.
    QTest::newRow("branch that ignores the head office")
        << SeedKeys::Client << QStringLiteral("UPDATE kovra_fin.cliente SET ignorar_limite_credito_matriz = 1") << plain
        << false << true;
    // The order itself is marked as distributed, yet the box stays disabled: the client has no
    // head office, and that decides.
    QTest::newRow("client outside networks, the order distributed")
        << SeedKeys::SoleClient << QString()
        << OrderSetup([](SeededOrder &o) { o.column(QStringLiteral("DISTRIBUICAO_REDE"), QStringLiteral("1")); }) << false
        << false;
}

void TestOrderCreditPanel::creditColumns()
{
    QFETCH(int, client);
    QFETCH(QString, admin);
    QFETCH(OrderSetup, setup);
    QFETCH(bool, network);
    QFETCH(bool, distributionEnabled);

    if (!admin.isEmpty())
        QCOMPARE(m_fx->admin(admin), QString());
    // The client is set before the row's own setup runs, so a setup could still override it.
    const qint64 key = seed([&](SeededOrder &o) {
        o.client(client);
        setup(o);
    });
    // A failed check inside the lambda returns from the lambda only, not from the test function;
    // anything written after this call still runs.
    showOrderInDetail(key, QStringLiteral("CA"), [&](TF_DigitacaoPedidoDetalhe &form) {
        // isHidden() tells whether the widget itself was hidden, whatever its parents do, so a
        // hidden panel around it does not blur the result. These widgets show only for the
        // network: with network true, none may be hidden.
        for (QWidget *w : {form.dbLimiteCreditoR, form.dbDebitoR, form.dbSaldoR, form.dbLimitePedidoR, form.dbPedPendenteR,
                           form.dbTolLimiteCreditoR})
            QVERIFY2(w->isHidden() != network, qPrintable(w->objectName()));
        // The client's own column is the mirror image, hidden while the network's is shown.
        for (QWidget *w : {form.dbLimiteCreditoC, form.dbSaldoC, form.dbLimitePedidoC, form.dbPedPendenteC,
                           form.dbTolLimiteCreditoC})
            QVERIFY2(w->isHidden() == network, qPrintable(w->objectName()));
        // The client's own debt is the exception to the switch and stays shown in both cases,
        // which is why it is missing from the list above.
        QVERIFY(!form.dbDebitoC->isHidden());
        QCOMPARE(form.ckbDistribuicaoRede->isEnabled(), distributionEnabled);
    });
}

// The note of the replicated history and the balance's colour.
void TestOrderCreditPanel::positionNote_data()
{
    // Each row gives the mode, a client and an optional statement, then what the show must leave:
    // whether the note is visible, how it begins, and the colours of note and balance.
    QTest::addColumn<bool>("replicated");
    QTest::addColumn<int>("client");
    QTest::addColumn<QString>("admin");
    QTest::addColumn<bool>("noteShown");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QColor>("noteColour");
    QTest::addColumn<QColor>("balanceColour");

    const QColor navy(0, 0, 128);
    QTest::newRow("online: no note, a positive balance")
        << false << SeedKeys::Client << QString() << false << QStringLiteral(" ") << QColor(Qt::black) << navy;
    // With a credit limit of 0 the client has nothing available, and the balance turns red. init()
    // puts the 3000.00 back.
    QTest::newRow("online: nothing left to buy")
        << false << SeedKeys::SoleClient
        << QStringLiteral("UPDATE kovra_fin.cliente SET limite_credito = 0 WHERE codigo_cliente = 1003")
        << false << QStringLiteral(" ") << QColor(Qt::black) << QColor(Qt::red);
    // The procedure runs at show and its row is the latest.
    QTest::newRow("replicated, refreshed at show")
        << true << SeedKeys::Client << QString() << true << QStringLiteral("Limite atualizado em") << QColor(Qt::black)
        << navy;
    // A later row that reports the head office out of reach stays the latest.
    QTest::newRow("replicated, the latest row out of date")
        << true << SeedKeys::Client
        << QStringLiteral("INSERT INTO kovra_ven.historico_limite_credito_rpl (id_historico_limite_credito, codigo_cliente, "
                          "data_atualizacao, valor_credito_total, valor_disponivel, observacao_atualizacao, "
                          "situacao_atualizacao) VALUES (900, 1001, TIMESTAMP '2099-01-01 00:00:00', 0, 0, "
                          "'Matriz inacessível', 0)")
        << true << QStringLiteral("Matriz inacessível") << QColor(Qt::red) << QColor(Qt::red);
}

void TestOrderCreditPanel::positionNote()
{
    QFETCH(bool, replicated);
    QFETCH(int, client);
    QFETCH(QString, admin);
    QFETCH(bool, noteShown);
    QFETCH(QString, note);
    QFETCH(QColor, noteColour);
    QFETCH(QColor, balanceColour);

    // The mode is read when the form is shown, so the parameter has to be written before that.
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_ven.parametros SET utiliza_limite_credito_rpl = %1").arg(replicated ? 1 : 0)),
             QString());
    if (!admin.isEmpty())
        QCOMPARE(m_fx->admin(admin), QString());
    const qint64 key = seed([&](SeededOrder &o) { o.client(client); });
    showOrderInDetail(key, QStringLiteral("CA"), [&](TF_DigitacaoPedidoDetalhe &form) {
        // The note and the balances are shown from this query, so the checks below mean nothing
        // unless it is open.
        QVERIFY(form.Q_Credito_Cliente->isActive());
        QCOMPARE(!form.dbObsAtualizacaoLimiteCredito->isHidden(), noteShown);
        // The refresh button goes with the note: both appear in replicated mode only.
        QCOMPARE(!form.btnAtualizaLimiteCredito->isHidden(), noteShown);
        // Compared as a prefix, because a refreshed note goes on after its fixed opening words.
        QVERIFY2(form.dbObsAtualizacaoLimiteCredito->text().startsWith(note),
                 qPrintable(form.dbObsAtualizacaoLimiteCredito->text()));
        QCOMPARE(form.dbObsAtualizacaoLimiteCredito->palette().color(QPalette::WindowText), noteColour);
        QCOMPARE(form.dbSaldoC->palette().color(QPalette::WindowText), balanceColour);
        // Both balances get the colour, including the one hidden for this client.
        QCOMPARE(form.dbSaldoR->palette().color(QPalette::WindowText), balanceColour);
        QCOMPARE(form.Q_Credito_Cliente->fieldByName(QStringLiteral("VALOR_CREDITO_TOTAL")).displayFormat(),
                 QStringLiteral("#,###,###,##0.00"));
    });
}

// An external analysis: its logo replaces the note and both buttons.
void TestOrderCreditPanel::externalAnalysis()
{
    // Both switches are turned on, which would otherwise show the note, its button and the credit
    // request; that all three are hidden is then the analysis's doing.
    QCOMPARE(m_fx->admin(externalAnalysisStatements() + QStringLiteral("; UPDATE kovra_ven.parametros SET "
                                                             "utiliza_limite_credito_rpl = 1, "
                                                             "ativar_controle_anali_credito = 1")),
             QString());
    const qint64 key = seed([](SeededOrder &) {});
    showOrderInDetail(key, QStringLiteral("CA"), [&](TF_DigitacaoPedidoDetalhe &form) {
        QVERIFY(!form.pnlLogoAnaliseCredito->isHidden());
        // A pixmap that is not null shows that the stored bytes were read and decoded, not just
        // that the panel was opened.
        QVERIFY(!form.imgFoto->pixmap().isNull());
        QVERIFY(form.dbObsAtualizacaoLimiteCredito->isHidden());
        QVERIFY(form.btnAtualizaLimiteCredito->isHidden());
        QVERIFY(form.B_SolicitaCredito->isHidden());
    });
}

void TestOrderCreditPanel::requestButton_data()
{
    QTest::addColumn<QString>("origem");
    QTest::addColumn<int>("ativar");
    QTest::addColumn<int>("right");  // SOLICITAR_CREDITO of the user (-1: no row)
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("hint");

    const QString may = QStringLiteral("Criar Solicitação de Crédito");
    const QString mayNot = QStringLiteral("Você não possui permissão para Solicitar Crédito!");
    QTest::newRow("analysis on, the user may ask") << "CA" << 1 << 1 << true << true << may;
    QTest::newRow("analysis on, the user may not") << "CA" << 1 << 0 << true << false << mayNot;
    QTest::newRow("analysis on, no right row") << "CA" << 1 << -1 << true << false << mayNot;
    // The switch decides visibility alone; whether the button is enabled, and its hint, still
    // follow the user's right, even while it is hidden.
    QTest::newRow("analysis off") << "CA" << 0 << 1 << false << true << may;
    // A consultation changes nothing, a credit request included.
    QTest::newRow("consultation") << "CO" << 1 << 1 << true << false << mayNot;
}

void TestOrderCreditPanel::requestButton()
{
    QFETCH(QString, origem);
    QFETCH(int, ativar);
    QFETCH(int, right);
    QFETCH(bool, visible);
    QFETCH(bool, enabled);
    QFETCH(QString, hint);

    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_ven.parametros SET ativar_controle_anali_credito = %1").arg(ativar)),
             QString());
    // With -1 nothing is inserted, and init() has deleted earlier rights, so the user has no row
    // at all. The result must be the same as with a right of 0.
    if (right >= 0)
        QCOMPARE(m_fx->admin(QStringLiteral("INSERT INTO kovra_ven.permissao_analise_credito (codigo_empresa, usuario, "
                                            "solicitar_credito) VALUES (1, 'VENDEDOR1', %1)")
                                 .arg(right)),
                 QString());
    const qint64 key = seed([](SeededOrder &) {});
    showOrderInDetail(key, origem, [&](TF_DigitacaoPedidoDetalhe &form) {
        QCOMPARE(!form.B_SolicitaCredito->isHidden(), visible);
        QCOMPARE(form.B_SolicitaCredito->isEnabled(), enabled);
        QCOMPARE(form.B_SolicitaCredito->toolTip(), hint);
    });
}

void TestOrderCreditPanel::requestOpensTheClientsRequest()
{
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_ven.parametros SET ativar_controle_anali_credito = 1; "
                                        "INSERT INTO kovra_ven.permissao_analise_credito (codigo_empresa, usuario, "
                                        "solicitar_credito) VALUES (1, 'VENDEDOR1', 1)")),
             QString());
    QStringList requests;
    // Takes the place of the request dialog and notes each call as client and origin; the third
    // argument is not checked.
    OrderDialogs::creditRequest().install(
        [&](qint64 client, const QString &origem, const QVariant &) {
            requests << QStringLiteral("%1 %2").arg(client).arg(origem);
        });
    const qint64 key = seed([](SeededOrder &) {});
    showOrderInDetail(key, QStringLiteral("CA"), [&](TF_DigitacaoPedidoDetalhe &form) { form.B_SolicitaCredito->click(); });
    // Exactly one call is expected, for the order's client and with the origin PD, although the
    // detail itself was opened with CA.
    QCOMPARE(requests, QStringList{QStringLiteral("1001 PD")});
}

// In replicated mode the show refreshed the history once; the button asks
// whether to refresh at all, then whether to refresh again.
void TestOrderCreditPanel::refreshButton_data()
{
    // The answers are given in the order of the questions. A first No ends it after one question;
    // after a Yes the second question decides, and only a second Yes writes a row to the history.
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<int>("questions");
    QTest::addColumn<int>("newRows");

    QTest::newRow("no") << QList<int>{ModalResult::No} << 1 << 0;
    QTest::newRow("yes, not again") << QList<int>{ModalResult::Yes, ModalResult::No} << 2 << 0;
    QTest::newRow("yes, again") << QList<int>{ModalResult::Yes, ModalResult::Yes} << 2 << 1;
}

void TestOrderCreditPanel::refreshButton()
{
    QFETCH(QList<int>, answers);
    QFETCH(int, questions);
    QFETCH(int, newRows);

    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_ven.parametros SET utiliza_limite_credito_rpl = 1")), QString());
    const qint64 key = seed([](SeededOrder &) {});
    showOrderInDetail(key, QStringLiteral("CA"), [&](TF_DigitacaoPedidoDetalhe &form) {
        // Counted once the form is up, so the row written by the show is not taken for one written
        // by the button.
        const int before = historyRows();
        QCOMPARE(before, 1);  // the show's refresh
        // Created after the show, so its count covers the button's questions alone. The answers
        // have to be queued before the click, because the click asks while it runs.
        MessageScript script;
        for (int answer : answers)
            script.answer(answer);
        form.btnAtualizaLimiteCredito->click();
        QCOMPARE(script.count(), questions);
        QCOMPARE(script.shown().first().text,
                 QStringLiteral("Deseja sincronizar os dados do cliente (Informações de Crédito) de acordo com a Matriz?"));
        // The difference is what the click added: 2 - 1 = 1 after two yeses, 1 - 1 = 0 otherwise.
        QCOMPARE(historyRows() - before, newRows);
    });
}

// A closed child order locks the form; its purchase-order number reopens
// unless the order has an authorised invoice.
void TestOrderCreditPanel::childOrderPurchaseNumber_data()
{
    QTest::addColumn<OrderSetup>("setup");
    QTest::addColumn<QString>("origem");
    QTest::addColumn<bool>("editable");

    // Closed and pointing at an order of origin, which is what makes it a child order. The rows
    // below build on it.
    const OrderSetup child = [](SeededOrder &o) {
        o.fechado(1).column(QStringLiteral("SEQUENCIAL_PEDIDO_ORIGEM"), QStringLiteral("1"));
    };
    QTest::newRow("child order without invoice") << child << "CA" << true;
    QTest::newRow("child order with an authorised invoice")
        << OrderSetup([child](SeededOrder &o) {
               // child is captured by copy: the setup runs in the test function, after this data
               // function and its locals are gone.
               child(o);
               o.invoice('I', 'A');
           })
        << "CA" << false;
    // A denied invoice does not count as an authorised one, so the number stays open for typing.
    QTest::newRow("child order with a denied invoice")
        << OrderSetup([child](SeededOrder &o) {
               child(o);
               o.invoice('I', 'D');
           })
        << "CA" << true;
    // Closed as well but without an order of origin, so nothing reopens the field.
    QTest::newRow("closed order of its own") << OrderSetup([](SeededOrder &o) { o.fechado(1); }) << "CA" << false;
    // The same child order that is editable in the first row stays locked when it is only
    // consulted.
    QTest::newRow("consultation of a child order") << child << "CO" << false;
}

void TestOrderCreditPanel::childOrderPurchaseNumber()
{
    QFETCH(OrderSetup, setup);
    QFETCH(QString, origem);
    QFETCH(bool, editable);

    const qint64 key = seed(setup);
    showOrderInDetail(key, origem, [&](TF_DigitacaoPedidoDetalhe &form) {
        // Both conditions are needed before the user can type: an enabled field may still be
        // read-only.
        QCOMPARE(form.DBEdit12->isEnabled() && !form.DBEdit12->isReadOnly(), editable);
    });
}

// The store columns of a distributed order: typed while it is open, read-only once closed.
void TestOrderCreditPanel::distributionColumns_data()
{
    QTest::addColumn<int>("fechado");
    QTest::addColumn<bool>("readOnly");

    QTest::newRow("open") << 0 << false;
    QTest::newRow("closed") << 1 << true;
}

void TestOrderCreditPanel::distributionColumns()
{
    QFETCH(int, fechado);
    QFETCH(bool, readOnly);

    const qint64 key = seed([&](SeededOrder &o) {
        // The order is marked as distributed in both rows, so the closed flag is the one
        // difference between them.
        o.fechado(fechado).column(QStringLiteral("DISTRIBUICAO_REDE"), QStringLiteral("1"));
    });
    showOrderInDetail(key, QStringLiteral("CA"), [&](TF_DigitacaoPedidoDetalhe &form) {
        // A sample of the numbered store columns, taken from far apart, so that a loop over the
        // columns that stops short is noticed.
        for (int n : {1, 25, 50}) {
            DataGridColumn *column = form.cxGridDistribuicaoRede->columnByFieldName(QStringLiteral("QUANTIDADE_%1").arg(n));
            // Also keeps the next line from using a null pointer if the grid has no such column.
            QVERIFY(column);
            QCOMPARE(column->isReadOnly(), readOnly);
        }
    });
}

// The show sets the situation panel's heights once, where the card panel's
// step asks, instead of at each step that asks: the form ends as adjusting it
// at every step leaves it, every widget in the same place and state and the
// window in the same pixels, whichever panels the client's situation shows.
void TestOrderCreditPanel::situationPanelAsEveryStepAdjustsIt_data()
{
    // The rows combine what can change the panel's height: the card panel, the credit request, the
    // replicated note and the analysis logo. admin holds the statements for the parameters, while
    // card and external act on the order and on the client.
    QTest::addColumn<QString>("admin");
    QTest::addColumn<bool>("card");
    QTest::addColumn<bool>("external");

    // The latest history row is a fixed one: the note reads the same at both shows.
    const QString replicated = QStringLiteral(
        "UPDATE kovra_ven.parametros SET utiliza_limite_credito_rpl = 1; "
        "INSERT INTO kovra_ven.historico_limite_credito_rpl (id_historico_limite_credito, codigo_cliente, "
        "data_atualizacao, valor_credito_total, valor_disponivel, observacao_atualizacao, situacao_atualizacao) "
        "VALUES (901, 1001, TIMESTAMP '2099-01-01 00:00:00', 5000, 4000, 'Limite conferido com a matriz', 1)");
    const QString requests = QStringLiteral("UPDATE kovra_ven.parametros SET ativar_controle_anali_credito = 1");
    QTest::newRow("no request, no note") << QString() << false << false;
    QTest::newRow("paid by card") << QString() << true << false;
    QTest::newRow("the credit request shown") << requests << false << false;
    QTest::newRow("paid by card, the request shown") << requests << true << false;
    QTest::newRow("replicated limits: the note and its button") << replicated << false << false;
    // Two groups of statements joined by a semicolon; the first one must not end with its own.
    QTest::newRow("replicated, paid by card, the request shown")
        << QString(replicated + QStringLiteral("; ") + requests) << true << false;
    // The credit request is switched on here too, so the logo has to replace a button that would
    // otherwise show.
    QTest::newRow("external analysis: its logo") << requests << false << true;
    QTest::newRow("external analysis, paid by card") << requests << true << true;
}

void TestOrderCreditPanel::situationPanelAsEveryStepAdjustsIt()
{
    QFETCH(QString, admin);
    QFETCH(bool, card);
    QFETCH(bool, external);

    // A scope guard, because a failed check returns from the middle of the function. It also
    // clears the fixed row after the last data row, when no further init() follows.
    const auto undo = qScopeGuard([this] {
        m_fx->admin(QStringLiteral("DELETE FROM kovra_ven.historico_limite_credito_rpl"));
    });
    if (!admin.isEmpty())
        QCOMPARE(m_fx->admin(admin), QString());
    if (external) {
        QCOMPARE(m_fx->admin(externalAnalysisStatements()), QString());
    }
    // One order serves both shows, so that a difference between them can come only from the way
    // the panel is adjusted.
    const qint64 key = seed([card](SeededOrder &o) {
        if (card)
            o.species(SeedKeys::CardSpecies);
    });
    // Every widget of the form: where it is, its size limits, whether it
    // shows; and the window's pixels.
    const auto look = [&](bool eachStep, QStringList &widgets, QImage &pixels) {
        // A static switch shared by all instances of the form. It has to be set before the show,
        // which does the adjusting, and the guard turns it off again even when a check fails, so
        // no other show runs with it.
        TF_DigitacaoPedidoDetalhe::setSituationAdjustedEachStep(eachStep);
        const auto reset = qScopeGuard([] { TF_DigitacaoPedidoDetalhe::setSituationAdjustedEachStep(false); });
        MessageScript script; // a card that is not the client's is told
        showOrderInDetail(key, QStringLiteral("CA"), [&](TF_DigitacaoPedidoDetalhe &form) {
            // Confirms that the row really produced the panels it is about; two equal forms that
            // both lack the card panel would prove nothing.
            QCOMPARE(form.pnlSituacaoPagamento->isHidden(), !card);
            QCOMPARE(form.pnlLogoAnaliseCredito->isHidden(), !external);
            // The widgets are listed in the order of the object tree, which is the same for both
            // shows, so the lists can be compared entry by entry.
            for (const QWidget *w : form.findChildren<QWidget *>()) {
                // Positions are taken relative to the form and not to the parent, so a panel that
                // moves also shows in the entries of the widgets inside it.
                const QRect at(w->mapTo(&form, QPoint(0, 0)), w->size());
                // One line of text per widget, so a failed comparison names the widget and its
                // numbers. Here isVisible() is used, which also counts hidden parents: a widget in
                // a hidden panel is listed as hidden.
                widgets << QStringLiteral("%1 %2: %3,%4 %5x%6, height %7..%8%9")
                               .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName())
                               .arg(at.x())
                               .arg(at.y())
                               .arg(at.width())
                               .arg(at.height())
                               .arg(w->minimumHeight())
                               .arg(w->maximumHeight())
                               .arg(w->isVisible() ? QString() : QStringLiteral(", hidden"));
            }
            pixels = form.grab().toImage();
        });
    };
    QStringList everyStep, once;
    QImage everyStepPixels, oncePixels;
    // The show that adjusts at every step gives the reference, and the normal one is measured
    // against it.
    look(true, everyStep, everyStepPixels);
    look(false, once, oncePixels);
    // Guards against an empty comparison: a check that fails inside the lambda leaves the list
    // empty, and two empty lists would be equal.
    QVERIFY(everyStep.size() > 100);
    // The texts are compared before the pixels, because they say which widget differs, while the
    // images only say that something does.
    QCOMPARE(once, everyStep);
    // Two null images compare equal, so at least one must be shown to hold a picture before they
    // are compared.
    QVERIFY(!oncePixels.isNull());
    QVERIFY(oncePixels == everyStepPixels);
}

// The form needs a full widget application, which this macro creates.
QTEST_MAIN(TestOrderCreditPanel)
#include "tst_ordercreditpanel.moc"
