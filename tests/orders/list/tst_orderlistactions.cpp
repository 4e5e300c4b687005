// The order list's toolbar against PostgreSQL: the buttons by rights and
// order, loading lists and their two checks, cancelling, moving, printing,
// and deleting orders all or nothing. The dialogs other modules build are
// test doubles installed in the registries.

#include "OrderListFixture.h"

#include "tests/support/ModalSteps.h"
#include "tests/support/SessionKiller.h"

#include "orders/OrderDialogs.h"

#include "platform/core/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SpeedButton.h"

#include <QAction>
#include <QPointer>
#include <QTest>

#include <functional>
#include <memory>

using namespace orderlist;

// Calls the form's handlers against a seeded database and checks three channels: rows read back
// with SQL, texts caught by MessageScript, and m_opened, where the dialog doubles leave a line
// when called. A typical test seeds its orders, adjusts rights or parameters through admin, then
// creates and searches the form, so the form meets the finished state. admin is expected to return
// an empty string, which stops a test at a failed setup statement. The data-driven tests carry an
// OrderSetup, the function that shapes a seeded order, in their rows; QVariant can hold it because
// of this declaration.
Q_DECLARE_METATYPE(orderlist::OrderSetup)

class TestOrderListActions : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void buttonsByRights_data();
    void buttonsByRights();
    void contractOrderOpensOnDoubleClick();
    void loadingLists();
    void freightCheck_data();
    void freightCheck();
    void overdueClient();
    void cancelRefusals_data();
    void cancelRefusals();
    void moveRefusals_data();
    void moveRefusals();
    void printsTickedOrFocused();
    void deleteRemovesEverything();
    void deleteIsAllOrNothing();

private:
    // Returns the new order's key, which the tests use to locate rows, fill in SQL and build
    // expected texts. Expected key lists are written in seeding order, so keys have to rise from
    // one call to the next.
    qint64 order(const OrderSetup &setup = {}) { return seedOrder(m_fx->test(), setup); }
    QVariant scalar(const QString &sql) { return m_fx->scalar(sql); }
    QList<qint64> keyList2();

    // Replaced by init for each data row. Tests that count whole tables depend on that:
    // deleteIsAllOrNothing expects exactly two orders, so rows left from another test would break
    // it.
    std::unique_ptr<HostSessionFixture> m_fx;
    QStringList m_opened; // what the dialog doubles received
};

// QtTest runs this before each test function and again before each data row, so rights and
// parameters changed by one row have to be set up anew by the next.
void TestOrderListActions::init()
{
    m_fx = seededSession(QStringLiteral("orderlistact_"));
    QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
    // The test object lives through the whole run, so lines recorded by the previous row would
    // otherwise still be here and spoil the comparison.
    m_opened.clear();
    // The doubles capture this and write into m_opened. The registries are reached through static
    // functions and not through the fixture, which is why cleanup has to take the doubles out
    // explicitly.
    OrderDialogs::cancellation().install([this](qint64 pedido) { m_opened << QStringLiteral("cancel %1").arg(pedido); });
    OrderDialogs::move().install([this](Form &, bool undo) { m_opened << (undo ? QStringLiteral("undo move") : QStringLiteral("move")); });
    OrderDialogs::print().install([this](Form &) { m_opened << QStringLiteral("print"); });
    // Three facts go into one line so that a single comparison checks them together: which form
    // was asked for, the filter letter, and whether the list was filtered. For example "loading
    // plain R filtered".
    OrderDialogs::loadingLists().install([this](Form &, OrderDialogs::LoadingListForm form, const QString &filtro, bool filtered) {
        m_opened << QStringLiteral("loading %1 %2 %3")
                        .arg(form == OrderDialogs::LoadingListForm::Plain ? "plain" : "loading-order", filtro,
                             filtered ? "filtered" : "all");
    });
}

// Also runs after a test that failed halfway, because a failing QCOMPARE just returns from the
// test function. The doubles therefore never depend on a test reaching its end.
void TestOrderListActions::cleanup()
{
    OrderDialogs::cancellation().uninstall();
    OrderDialogs::move().uninstall();
    OrderDialogs::print().uninstall();
    OrderDialogs::loadingLists().uninstall();
    m_fx.reset();
}

// Reads back key list 2, through which the form hands the chosen orders to the loading-list and
// print dialogs. The ORDER BY gives ascending keys whatever the order of insertion, so expected
// lists must be ascending too.
QList<qint64> TestOrderListActions::keyList2()
{
    Query q(QStringLiteral("Data_Base"));
    q.sql().setLines({QStringLiteral("SELECT NUMERO FROM KOVRA.CLAUSULA_IN WHERE CHAVE = 2 ORDER BY NUMERO")});
    q.open();
    QList<qint64> out;
    // The keys come back as floating-point numbers and are turned into whole ones here, so that
    // they compare equal with what order() returned.
    for (q.first(); !q.eof(); q.next())
        out << qint64(q.field(0).asFloat());
    return out;
}

// Each row names an SQL statement for the rights, the shape of the order, and the expected state
// of three buttons. An empty statement leaves the seeded rights alone. The UPDATE statements have
// no WHERE clause, so the session user is covered without being named.
void TestOrderListActions::buttonsByRights_data()
{
    QTest::addColumn<QString>("rights");
    QTest::addColumn<OrderSetup>("setup");
    QTest::addColumn<bool>("novo");
    QTest::addColumn<bool>("cancela");
    QTest::addColumn<bool>("romaneio");

    const OrderSetup plain;
    QTest::newRow("every right") << QString() << plain << true << true << true;
    QTest::newRow("cancel right 0") << "UPDATE kovra_rh.funcionario SET cancelar_pedido = 0" << plain << true << false << true;
    // NULL must count as a withheld right, the same as 0.
    QTest::newRow("cancel right null") << "UPDATE kovra_rh.funcionario SET cancelar_pedido = NULL" << plain << true << false << true;
    QTest::newRow("a cancelled order, whatever the right")
        << QString() << OrderSetup([](SeededOrder &o) { o.situacao('C'); }) << true << false << false;
    // Only the loading button depends on the loading list here: the cancel button stays enabled in
    // this row, and the next row shows that a list not yet expedited blocks neither.
    QTest::newRow("on an expedited loading list")
        << QString() << OrderSetup([](SeededOrder &o) { o.onLoadingList(true); }) << true << true << false;
    QTest::newRow("on a loading list not yet expedited")
        << QString() << OrderSetup([](SeededOrder &o) { o.onLoadingList(false); }) << true << true << true;
    // In usuario_direito the first number after the user name differs between the withheld and the
    // granted row: 1 turns the new-order button off, 0 leaves it on.
    QTest::newRow("insert withheld") << "INSERT INTO kovra.usuario_direito VALUES ('VENDEDOR1', 1, 0, 0)" << plain << false << true
                                     << true;
    QTest::newRow("insert granted") << "INSERT INTO kovra.usuario_direito VALUES ('VENDEDOR1', 0, 0, 0)" << plain << true << true
                                    << true;
}

// Runs one row: the order is written first, then the rights, and the form is created last so that
// it starts from both.
void TestOrderListActions::buttonsByRights()
{
    QFETCH(QString, rights);
    QFETCH(OrderSetup, setup);
    order(setup);
    if (!rights.isEmpty())
        QCOMPARE(m_fx->admin(rights), QString());
    ListPtr list = createdList();
    // A child widget reports itself visible only when its window is shown, so the isVisible check
    // at the end needs this call.
    list->show();
    search(*list);
    // Called directly so that the button states are worked out for the focused order before they
    // are compared.
    list->view_PedidoFocusedRecordChanged();
    QTEST(list->B_Novo->isEnabled(), "novo");
    // The popup item must follow its button, so it is compared with the button and not with the
    // column.
    QCOMPARE(list->Novo1->isEnabled(), list->B_Novo->isEnabled());
    QTEST(list->B_Cancela->isEnabled(), "cancela");
    QTEST(list->B_Carregamento->isEnabled(), "romaneio");
    QVERIFY(list->B_Carregamento->isVisible()); // the installation generates loading lists
}

// An order with a contract cannot be altered, so the alter button and its popup item are off, yet
// a double click must still open it for viewing.
void TestOrderListActions::contractOrderOpensOnDoubleClick()
{
    const qint64 key = order([](SeededOrder &o) { o.column("id_contrato", "77"); });
    ListPtr list = createdList();
    search(*list);
    list->view_PedidoFocusedRecordChanged();
    QVERIFY(!list->B_Altera->isEnabled());
    QVERIFY(!list->Altera1->isEnabled());
    double shown = 0;
    // Armed before the double click, because the order number has to be read while the detail
    // window is open and the window must then be closed. If it never opened, shown would stay 0
    // and the last comparison would fail.
    QPointer<QTimer> step = whenVisible(QStringLiteral("F_DigitacaoPedidoDetalhe"), [&](QWidget *w) {
        shown = F_DigitacaoPedido->MainTable->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asFloat();
        w->close();
    });
    list->view_PedidoDblClick();
    // QPointer turns null when its timer is destroyed, which is how the test knows that the step
    // is over.
    QTRY_VERIFY(!step);
    QCOMPARE(qint64(shown), key);
}

// One form goes through three states in turn: right withheld, right granted, and loading orders
// switched on with an empty result. The order of the blocks matters, since each builds on the
// database state left by the one before.
void TestOrderListActions::loadingLists()
{
    const qint64 a = order();
    const qint64 b = order();
    ListPtr list = createdList();

    // Without the right: the warning, and the key list stays as it was.
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_rh.funcionario SET permite_gerar_rom_tela_pedido = 0")), QString());
    search(*list);
    {
        // Scoped to this block, so the script is gone before the later clicks, which are expected
        // to reach the dialog double instead.
        MessageScript script;
        list->B_CarregamentoClick(list->B_Carregamento);
        QCOMPARE(script.last().text, QStringLiteral("Atenção! Usuário sem permissão para gerar romaneio! Verifique!"));
        QCOMPARE(m_opened, QStringList());
    }

    // The right changes while the form is open and nothing is searched again: the next click must
    // already obey the new value.
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_rh.funcionario SET permite_gerar_rom_tela_pedido = 1")), QString());
    list->B_CarregamentoClick(list->B_Carregamento);
    QCOMPARE(m_opened, QStringList{QStringLiteral("loading plain R filtered")});
    // No order was ticked, and both orders found by the search are handed over, not just the
    // focused one.
    QCOMPARE(keyList2(), (QList<qint64>{a, b}));

    // Loading orders; an empty list offers the form's own orders.
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_ven.parametros SET utiliza_ordem_carregamento = 1")), QString());
    // The form already holds the parameters in an open query, so the changed switch reaches it
    // only after the query is run again.
    list->Q_Parametros->close();
    list->Q_Parametros->open();
    // No seeded order is expected to have this number, so the result is empty. The double must
    // then receive "all" in place of "filtered", and key list 2 must be empty, without a and b
    // from the click before.
    search(*list, QStringLiteral("Número Pedido"), QStringLiteral("="), QStringLiteral("999999"));
    m_opened.clear();
    list->B_CarregamentoClick(list->B_Carregamento);
    QCOMPARE(m_opened, QStringList{QStringLiteral("loading loading-order R all")});
    QCOMPARE(keyList2(), QList<qint64>{});
}

// The modalities are pasted into SQL as they stand, so "NULL" means a real null. Nulls count as a
// value of their own: two nulls are one modality and pass, while a null beside 1 makes two and is
// refused.
void TestOrderListActions::freightCheck_data()
{
    QTest::addColumn<QString>("validate");
    QTest::addColumn<QStringList>("modalities"); // of the loading list's orders, SQL literals
    QTest::addColumn<bool>("ok");
    QTest::newRow("switch off") << "0" << QStringList{"1", "2"} << true;
    QTest::newRow("one modality") << "1" << QStringList{"1", "1"} << true;
    QTest::newRow("all null: one modality") << "1" << QStringList{"NULL", "NULL"} << true;
    QTest::newRow("no order") << "1" << QStringList{} << true;
    QTest::newRow("two modalities") << "1" << QStringList{"1", "2"} << false;
    QTest::newRow("null beside a modality") << "1" << QStringList{"NULL", "1"} << false;
}

// Puts one order per listed modality on loading list 50 and asks the form about that list. No
// search is needed, since the check is called with the list's number.
void TestOrderListActions::freightCheck()
{
    QFETCH(QString, validate);
    QFETCH(QStringList, modalities);
    QFETCH(bool, ok);
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_ven.parametros SET validar_tipo_frete_romaneio = %1; "
                                        "INSERT INTO kovra_ven.romaneio (sequencial_romaneio, codigo_empresa, data) "
                                        "VALUES (50, 1, DATE '2025-07-01')")
                             .arg(validate)),
             QString());
    for (const QString &m : modalities)
        order([&](SeededOrder &o) { o.column("sequencial_romaneio", "50").column("codigo_modalidade_frete", m); });
    ListPtr list = createdList();
    MessageScript script;
    QCOMPARE(list->ValidaTipoFretePedidoRomaneio(50), ok);
    if (ok) {
        // A passing check must also be a silent one.
        QCOMPARE(script.count(), 0);
    } else {
        QCOMPARE(script.last().text, QStringLiteral("Atenção!\rNão podem ser misturados em um mesmo Romaneio pedidos com "
                                                    "Modalidades de Frete diferentes. Verifique!"));
        QCOMPARE(script.last().caption, QStringLiteral("Atenção"));
    }
}

// Calls the overdue check directly with a client and a company and follows the answer No. The
// answer Yes leads on to a supervisor's login, which the filter tests cover.
void TestOrderListActions::overdueClient()
{
    ListPtr list = createdList();
    const QDate today = QDate::currentDate();
    // Three things must agree before the seeded titles count: the switch is on, their collection
    // kind has type CO, and they belong to company 1, the one passed to the check.
    QCOMPARE(m_fx->admin(QStringLiteral(
                 "UPDATE kovra_ven.parametros SET valida_cliente_dev_romaneio = 1; "
                 "UPDATE kovra_fin.especie_cobranca SET tipo = 'CO' WHERE id_especie_cobranca = 1; "
                 "UPDATE kovra_fin.titulo_receber SET codigo_empresa_local = 1, id_especie_cobranca = 1")),
             QString());
    // Client 1001's open title fell due on 2025-06-01.
    MessageScript script;
    // The answer is queued before the call because the question is asked inside it. The returned
    // false is the user's No.
    script.answer(ModalResult::No);
    QCOMPARE(list->validaClienteInadimplenteRomaneio(1001, 1), false);
    QCOMPARE(script.last().text, QStringLiteral("O cliente \"1001 - Rede Boa Compra Loja Centro Ltda\" possui título vencido "
                                                "desde 01/06/2025. Confirma a inclusão deste pedido no Romaneio?"));
    QCOMPARE(script.last().caption, QStringLiteral(".:Aviso:."));

    // A returned cheque counts too, with its own due date when it is older.
    QCOMPARE(m_fx->admin(QStringLiteral(
                 "INSERT INTO kovra_fin.motivo_devolucao VALUES (1, 'Sem fundos'); "
                 "INSERT INTO kovra_fin.cheque_pre VALUES (1, 1002, 1, 4455, DATE '2025-05-10', 300, NULL); "
                 "INSERT INTO kovra_fin.movimento_cheque_pre VALUES (1, 1, 2, 1)")),
             QString());
    script.answer(ModalResult::No);
    QCOMPARE(list->validaClienteInadimplenteRomaneio(1002, 1), false);
    // The cheque's date 2025-05-10 must appear as 10/05/2025, day first.
    QVERIFY(script.last().text.contains(QStringLiteral("desde 10/05/2025.")));

    // No debts: true, the session user and the server time recorded.
    const int before = script.count();
    // The script keeps counting across calls, so silence is shown by an unchanged count and not by
    // zero.
    QCOMPARE(list->validaClienteInadimplenteRomaneio(1003, 1), true);
    QCOMPARE(script.count(), before);
    QCOMPARE(list->usuarioInclusaoRomaneio(), QStringLiteral("VENDEDOR1"));
    QCOMPARE(list->dataInclusaoRomaneio().date(), today);

    // The switch off: nothing is checked.
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_ven.parametros SET valida_cliente_dev_romaneio = 0")), QString());
    // Client 1001 still has the overdue title that raised the question above, so true can only
    // come from the switch.
    QCOMPARE(list->validaClienteInadimplenteRomaneio(1001, 1), true);
}

// The answers are given in the order the questions appear, and messages lists the full expected
// sequence, the first question included. A refusal shows as a text after the first question
// together with opens being false.
void TestOrderListActions::cancelRefusals_data()
{
    QTest::addColumn<QString>("afterWrite"); // %1: the order's key
    QTest::addColumn<OrderSetup>("setup");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("opens");

    const QString ask = QStringLiteral("Deseja cancelar o pedido selecionado ?");
    const OrderSetup plain;
    QTest::newRow("plain order") << QString() << plain << QList<int>{ModalResult::Yes} << QStringList{ask} << true;
    QTest::newRow("No to the question") << QString() << plain << QList<int>{ModalResult::No} << QStringList{ask} << false;
    QTest::newRow("tied to an occurrence bulletin")
        << "INSERT INTO kovra_ven.boletim_pedido_refaturado VALUES (1, 808, %1)" << plain << QList<int>{ModalResult::Yes}
        << QStringList{ask, "Não é possivel Cancelar o Pedido %1, ele esta vinculado ao Boletim de Ocorrencia 808"} << false;
    QTest::newRow("invoiced, an invoice still issued")
        << QString() << OrderSetup([](SeededOrder &o) { o.invoice('I'); }) << QList<int>{ModalResult::Yes}
        << QStringList{ask, "É necessário cancelar a(s) nota(s) referente(s) a este pedido! "} << false;
    // Once the invoices are cancelled the refusal turns into a second question, so this row needs
    // two answers where the row above needs one.
    QTest::newRow("invoiced, its invoices cancelled")
        << QString() << OrderSetup([](SeededOrder &o) { o.invoice('C'); }) << QList<int>{ModalResult::Yes, ModalResult::Yes}
        << QStringList{ask, "Confirma o cancelamento do pedido?"} << true;
    const QString routing = QStringLiteral("O pedido que está tentando cancelar está vinculado ao roteirizador 31, deseja "
                                           "realmente cancelar o pedido?");
    // The second value, 31, is the routing number that has to appear in the question; the order's
    // key goes in third place.
    QTest::newRow("tied to the routing system, Yes")
        << "INSERT INTO kovra_ven.retorno_roteirizador_pedido VALUES (7, 31, %1, 1)" << plain
        << QList<int>{ModalResult::Yes, ModalResult::Yes} << QStringList{ask, routing} << true;
    QTest::newRow("tied to the routing system, No")
        << "INSERT INTO kovra_ven.retorno_roteirizador_pedido VALUES (7, 31, %1, 1)" << plain
        << QList<int>{ModalResult::Yes, ModalResult::No} << QStringList{ask, routing} << false;
}

// The extra statement runs after the order is written because it needs the key. The dialog counts
// as opened when its double recorded "cancel" with that same key.
void TestOrderListActions::cancelRefusals()
{
    QFETCH(QString, afterWrite);
    QFETCH(OrderSetup, setup);
    QFETCH(QList<int>, answers);
    QFETCH(QStringList, messages);
    QFETCH(bool, opens);
    const qint64 key = order(setup);
    if (!afterWrite.isEmpty())
        QCOMPARE(m_fx->admin(afterWrite.arg(key)), QString());
    ListPtr list = createdList();
    search(*list);
    list->view_PedidoFocusedRecordChanged();
    MessageScript script;
    for (int a : answers)
        script.answer(a);
    // The handler may leave through Abort. It is swallowed here because the outcome is judged by
    // the messages and by m_opened.
    try {
        list->B_CancelaClick(list->B_Cancela);
    } catch (const Abort &) {
    }
    QStringList shown;
    for (const ShownMessage &m : script.shown())
        shown << m.text;
    // Texts without a %1 come back from arg unchanged, so the same loop serves the fixed questions
    // and those naming the order.
    for (QString &m : messages)
        m = m.arg(key);
    // The whole sequence is compared, so a question too many fails as surely as a missing one.
    QCOMPARE(shown, messages);
    QCOMPARE(m_opened, opens ? QStringList{QStringLiteral("cancel %1").arg(key)} : QStringList{});
}

// Either message or opened is filled in each row, never both: a refusal says why, and otherwise
// the double records which kind of move was asked for.
void TestOrderListActions::moveRefusals_data()
{
    QTest::addColumn<OrderSetup>("setup");
    QTest::addColumn<QString>("message"); // %1: the loading list; empty: the dialog opens
    QTest::addColumn<QString>("opened");

    QTest::newRow("on a loading list") << OrderSetup([](SeededOrder &o) { o.fechado(1).onLoadingList(); })
                                       << "Atenção! Não é possível mover este pedido pois o mesmo já foi adicionado no Romaneio %1! Por favor verifique."
                                       << QString();
    QTest::newRow("cancelled") << OrderSetup([](SeededOrder &o) { o.fechado(1).situacao('C'); })
                               << "Atenção! Não é possível mover este pedido pois o mesmo encontra-se cancelado! Por favor verifique."
                               << QString();
    QTest::newRow("open") << OrderSetup({})
                          << "Atenção! Não é possível mover este pedido pois o mesmo encontra-se aberto! Por favor verifique."
                          << QString();
    QTest::newRow("closed") << OrderSetup([](SeededOrder &o) { o.fechado(1); }) << QString() << "move";
    // The order carries another company's code in codigo_empresa_movido and the status A, and the
    // same button must now offer to undo the move.
    QTest::newRow("moved here: the undo")
        << OrderSetup([](SeededOrder &o) { o.fechado(1).column("codigo_empresa_movido", "2").column("situacao_movido", "'A'"); })
        << QString() << "undo move";
    // The setup alone does not produce this case. The test function recognises the row by the
    // words "another company" in its name and adds the copy, so renaming the row would drop that
    // step.
    QTest::newRow("moved from here to another company")
        << OrderSetup([](SeededOrder &o) { o.fechado(1); })
        << "Atenção, este pedido foi movido da Empresa 1 para a empresa 2. Desfaça a movimentação inicial para que seja possível movê-lo para outra empresa."
        << QString();
}

void TestOrderListActions::moveRefusals()
{
    QFETCH(OrderSetup, setup);
    QFETCH(QString, message);
    QFETCH(QString, opened);
    QCOMPARE(m_fx->admin(QStringLiteral("INSERT INTO kovra_fis.empresa (codigo_empresa, razao_social) VALUES (2, 'Filial Dois')")),
             QString());
    // In the special case key stays the original order in company 1, while the copy is seeded like
    // any closed order and then rewritten to company 2 with the original's number.
    const qint64 key = order(setup);
    if (QString::fromLatin1(QTest::currentDataTag()).contains(QLatin1String("another company"))) {
        // The copy in company 2 carries the same number and where it came from.
        const qint64 copy = order([](SeededOrder &o) { o.fechado(1); });
        QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_ven.pedido SET codigo_empresa = 2, numero_pedido = %1, "
                                            "codigo_empresa_movido = 1 WHERE sequencial_pedido = %2")
                                 .arg(key)
                                 .arg(copy)),
                 QString());
    }
    ListPtr list = createdList();
    search(*list);
    // The move acts on the current record, so the cursor is put on the wanted order explicitly;
    // the special row seeds two.
    QVERIFY(list->MainTable->locate(QStringLiteral("SEQUENCIAL_PEDIDO"), double(key)));
    MessageScript script;
    try {
        list->B_MoverPedidoClick(list->B_MoverPedido);
    } catch (const Abort &) {
    }
    // The loading list's number is read from the database because the setup does not fix it. For
    // an order on no list the text is empty, and the messages of those rows have no %1 to fill.
    const QString romaneio = list->MainTable->isEmpty()
                                 ? QString()
                                 : scalar(QStringLiteral("SELECT sequencial_romaneio FROM kovra_ven.pedido WHERE sequencial_pedido = %1")
                                              .arg(key))
                                       .toString();
    QCOMPARE(script.last().text, message.isEmpty() ? QString() : message.arg(romaneio));
    QCOMPARE(m_opened, opened.isEmpty() ? QStringList{} : QStringList{opened});
}

// The button prints the ticked orders, or the focused one when nothing is ticked. Both cases run
// on one form, and key list 2 shows what was handed over each time.
void TestOrderListActions::printsTickedOrFocused()
{
    const qint64 a = order();
    const qint64 b = order();
    const qint64 c = order();
    ListPtr list = createdList();
    search(*list);
    list->MainTable->locate(QStringLiteral("SEQUENCIAL_PEDIDO"), double(b));
    list->B_PrintClick(list->B_Print);
    // Nothing is ticked yet, so the focused order b is the whole list.
    QCOMPARE(keyList2(), QList<qint64>{b});

    for (qint64 k : {a, c}) {
        list->MainTable->locate(QStringLiteral("SEQUENCIAL_PEDIDO"), double(k));
        list->InverteSelecaoPedidos();
        list->MarcaSelecaoPedidos(0);
    }
    list->MarcaSelecaoPedidos(1);
    // Focus returns to b and its tick is written as 0, leaving a and c ticked. The result {a, c}
    // then proves two things: ticks win over focus, and list 2 no longer holds b from the first
    // print.
    list->MainTable->locate(QStringLiteral("SEQUENCIAL_PEDIDO"), double(b));
    list->MainTable->edit();
    list->MainTable->fieldByName(QStringLiteral("SELECIONA")).setAsString(QStringLiteral("0"));
    list->MainTable->post();
    list->B_PrintClick(list->B_Print);
    QCOMPARE(keyList2(), (QList<qint64>{a, c}));
    QCOMPARE(m_opened, (QStringList{QStringLiteral("print"), QStringLiteral("print")}));
}

// Deletes two of three orders and checks the tables that refer to them as well as the order table
// itself.
void TestOrderListActions::deleteRemovesEverything()
{
    const qint64 a = order([](SeededOrder &o) { o.weightItem("10", "38.50"); });
    const qint64 b = order([](SeededOrder &o) { o.weightItem("10", "38.50"); });
    // A bystander with an item of its own: a delete that forgot to filter by key would bring the
    // order count to 0 instead of 1.
    const qint64 keep = order([](SeededOrder &o) { o.weightItem("10", "38.50"); });
    // Both places marked %1 receive a from the first arg call, and %2 receives b from the second.
    QCOMPARE(m_fx->admin(QStringLiteral("INSERT INTO kovra_ven.pedido_integracao VALUES (1, %1), (2, %2); "
                                        "INSERT INTO kovra_ven.retorno_roteirizador_pedido VALUES (5, 30, %1, 1)")
                             .arg(a)
                             .arg(b)),
             QString());
    ListPtr list = createdList();
    list->excluiPedidos({a, b});
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM kovra_ven.pedido")).toInt(), 1);
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM kovra_ven.item_pedido WHERE sequencial_pedido <> %1").arg(keep)).toInt(), 0);
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM kovra_ven.pedido_integracao")).toInt(), 0);
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM kovra_ven.retorno_roteirizador_pedido")).toInt(), 0);
}

// The connection dies while the second order's header is being deleted:
// the first order, already gone in the transaction, comes back with it.
void TestOrderListActions::deleteIsAllOrNothing()
{
    const qint64 a = order([](SeededOrder &o) { o.weightItem("10", "38.50"); });
    const qint64 b = order([](SeededOrder &o) { o.weightItem("10", "38.50"); });
    // The trigger sleeps for 60 seconds on the header of b alone, which holds the deletion open at
    // a known point. The keys are pasted in as literals because the WHEN clause belongs to the
    // trigger's definition.
    QCOMPARE(m_fx->admin(QStringLiteral(
                 "INSERT INTO kovra_ven.pedido_integracao VALUES (1, %1), (2, %2); "
                 "CREATE FUNCTION kovra_ven.tst_dorme() RETURNS trigger LANGUAGE plpgsql AS "
                 "$$ BEGIN PERFORM pg_sleep(60); RETURN OLD; END $$; "
                 "CREATE TRIGGER tst_dorme BEFORE DELETE ON kovra_ven.pedido FOR EACH ROW "
                 "WHEN (OLD.sequencial_pedido = %2) EXECUTE FUNCTION kovra_ven.tst_dorme()")
                             .arg(a)
                             .arg(b)),
             QString());
    ListPtr list = createdList();
    QString message;
    {
        // In place before the call, since excluiPedidos blocks this thread while the server
        // sleeps.
        SessionKiller killer(m_fx->test());
        try {
            list->excluiPedidos({a, b});
        } catch (const Error &e) {
            message = e.message();
        }
        // Without this, an error of another kind could leave the rows in place and let the counts
        // below pass for the wrong reason.
        QVERIFY(killer.killed());
    }
    // The text is PostgreSQL's own, in English, so the server has to report its messages in that
    // language.
    QVERIFY2(message.startsWith(QLatin1String("terminating connection due to administrator command")), qPrintable(message));
    // The form's session has been terminated, so the counts go through scalarAdmin instead of the
    // usual helper. Two everywhere means that the first order's header, item and integration row
    // all came back.
    QCOMPARE(m_fx->test().scalarAdmin(QStringLiteral("SELECT count(*) FROM kovra_ven.pedido")).toInt(), 2);
    QCOMPARE(m_fx->test().scalarAdmin(QStringLiteral("SELECT count(*) FROM kovra_ven.item_pedido")).toInt(), 2);
    QCOMPARE(m_fx->test().scalarAdmin(QStringLiteral("SELECT count(*) FROM kovra_ven.pedido_integracao")).toInt(), 2);
}

// The macro creates the application object that widgets need. The moc file is included below
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestOrderListActions)
#include "tst_orderlistactions.moc"
