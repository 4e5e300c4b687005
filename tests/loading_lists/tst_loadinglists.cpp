// The loading-list forms over seeded orders: which orders may go into a list,
// the pick dialog's window of days, adding orders (each refusal, a batch of
// more than a thousand), the loading order through its rules, and removing
// orders and deleting the emptied list; two clerks on the same orders.

#include "LoadingListFixture.h"

#include "tests/support/ModalSteps.h"

#include "loading_lists/LoadingListsInstall.h"
#include "loading_lists/U_AdicionaPedidoRomaneio.h"
#include "loading_lists/U_AdicionaPedidoRomaneioCarregamento.h"
#include "loading_lists/U_DigitacaoPedidoSelecionaRomaneio.h"

#include "framework/NumEdit.h"
#include "orders/OrderDialogs.h"
#include "platform/core/Errors.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SpeedButton.h"

#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace {

// The form of that kind, shown's steps run (not shown on screen).
FormPtr<TCF_AdicionaPedidoRomaneio> openForm(Kind kind)
{
    return loadingListForm(kind, false);
}


// Puts orders on a list as the expedition would have, with these loading orders.
void placeOnList(LoadingListFixture &fx, qint64 romaneio, const QList<qint64> &orders, const QList<int> &loading)
{
    // Runs one UPDATE per order. value(i) gives 0 where the loading list is shorter than the
    // orders, and spare numbers at its end are ignored, so a caller may pass {1, 2, 3} for a
    // single order. QCOMPARE in a helper leaves just this helper: on failure the test is marked
    // failed, but the calling test function goes on.
    for (int i = 0; i < orders.size(); ++i)
        QCOMPARE(fx.admin(QStringLiteral("UPDATE kovra_ven.pedido SET sequencial_romaneio = %1, ordem_carregamento = %2 "
                                         "WHERE sequencial_pedido = %3")
                              .arg(romaneio)
                              .arg(loading.value(i))
                              .arg(orders.at(i))),
                 QString());
}

// Agent 2001 passes through ("Repasse") and sells as client 2001 itself: its
// orders for that client are Marchant orders.
constexpr int MarchantClient = 2001;

// One key, 2001, serves the entity, the client and the agent; the agent and the client sharing an
// entity is what makes them the same party. The entity is inserted before the two rows that refer
// to it. admin's error text is handed back, not compared here, because QCOMPARE needs a function
// without a return value; the callers compare it with an empty string.
QString seedMarchantAgent(LoadingListFixture &fx)
{
    return fx.admin(QStringLiteral("INSERT INTO kovra_fin.tipo_comissao (id_tipo_comissao, descricao, composicao) VALUES (9, 'Repasse', 'R');"
                                   "INSERT INTO kovra_ven.entidade (id_entidade, codigo_entidade, nome, tipo_pessoa) "
                                   "VALUES (2001, 2001, 'Marchant', 'J');"
                                   "INSERT INTO kovra_fin.cliente (codigo_cliente, id_entidade, razao_social, tipo_pessoa) "
                                   "VALUES (2001, 2001, 'Marchant', 'J');"
                                   "INSERT INTO kovra_fin.representante (codigo_representante, id_entidade, razao_social, id_tipo_comissao) "
                                   "VALUES (2001, 2001, 'Marchant', 9)"));
}

// Overrides the agent and the client together, since an order needs both to be a Marchant order.
// seedMarchantAgent has to run first, as it inserts the agent and client this order refers to.
qint64 marchantOrder(LoadingListFixture &fx)
{
    return fx.order({{QStringLiteral("codigo_representante"), QStringLiteral("2001")}}, MarchantClient);
}

} // namespace

// Test slots paired with a _data slot run once per row of it. Several of them insert fixed keys,
// such as list 999 or agent 2001, or count whole tables, so each run relies on starting from a
// database without the previous run's rows. m_fx seeds and reads the database, m_script answers
// and records the message boxes; both come from the base class.
class TestLoadingLists : public LoadingListSuite
{
    Q_OBJECT
private slots:
    void eligibleOrders_data();
    void eligibleOrders();
    void shownOrdersOnly();
    void pickWindow_data();
    void pickWindow();
    void refusals_data();
    void refusals();
    void numbering_data();
    void numbering();
    void descriptiveColumns_data();
    void descriptiveColumns();
    void pickedThroughTheDialog();
    void marchantRules_data();
    void marchantRules();
    void marchantNoticeForTheFocusedOrder_data();
    void marchantNoticeForTheFocusedOrder();
    void moveUpAndDown();
    void batchBeyondAThousand();
    void bottomBarShowsEachFigureBesideItsCaption();
    void removal_data();
    void removal();
    void orderTakenMeanwhileIsRefused();
    void listLeftWithoutOrdersIsNotSent();
};

void TestLoadingLists::eligibleOrders_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("change"); // admin SQL on order %1
    QTest::addColumn<bool>("listed");

    // An empty change means the seeded order is tested as it is: the test skips the SQL.
    const QString none;
    QTest::newRow("plain: a closed order of the period") << Kind::Plain << none << true;
    QTest::newRow("plain: an open order") << Kind::Plain << "UPDATE kovra_ven.pedido SET fechado = 0 WHERE sequencial_pedido = %1"
                                          << false;
    // Same SQL as the row above with the opposite result: the plain form wants closed orders,
    // while the loading-order form also takes open ones. The next pair shows the same split for
    // situacao 'E'; a cancelled order is refused even by the wider form.
    QTest::newRow("ordered: an open order") << Kind::LoadingOrder
                                            << "UPDATE kovra_ven.pedido SET fechado = 0 WHERE sequencial_pedido = %1" << true;
    QTest::newRow("plain: an order being typed") << Kind::Plain
                                                 << "UPDATE kovra_ven.pedido SET situacao = 'E' WHERE sequencial_pedido = %1"
                                                 << false;
    QTest::newRow("ordered: an order being typed")
        << Kind::LoadingOrder << "UPDATE kovra_ven.pedido SET situacao = 'E' WHERE sequencial_pedido = %1" << true;
    QTest::newRow("ordered: a cancelled order")
        << Kind::LoadingOrder << "UPDATE kovra_ven.pedido SET situacao = 'C' WHERE sequencial_pedido = %1" << false;
    QTest::newRow("blocked at SINTEGRA") << Kind::Plain
                                         << "UPDATE kovra_ven.pedido SET situacao_sintegra = 'B' WHERE sequencial_pedido = %1"
                                         << false;
    // The day before July begins. The tests' clock stands at 2025-07-02, as the inclusion stamp
    // checked in refusals shows, so this date is recent and still falls outside the period.
    QTest::newRow("issued before the period")
        << Kind::LoadingOrder << "UPDATE kovra_ven.pedido SET data_emissao = DATE '2025-06-30' WHERE sequencial_pedido = %1"
        << false;
    // Two statements in one change: list 999 is created first so that the order can point to it.
    // The marker appears only in the second, so arg() fills just that one.
    QTest::newRow("already on a list")
        << Kind::Plain
        << "INSERT INTO kovra_ven.romaneio (sequencial_romaneio, codigo_empresa, data) VALUES (999, 1, localtimestamp);"
           "UPDATE kovra_ven.pedido SET sequencial_romaneio = 999 WHERE sequencial_pedido = %1"
        << false;
    QTest::newRow("without items") << Kind::Plain << "DELETE FROM kovra_ven.item_pedido WHERE sequencial_pedido = %1" << false;
    // Quantity 1 brings the order's value down. This row and the next have the same small value
    // and differ in the client alone: one with a charge species is still listed, client 1002
    // without one is not.
    QTest::newRow("below the agent's minimum, client with one charge species")
        << Kind::Plain << "UPDATE kovra_ven.item_pedido SET quantidade = 1 WHERE sequencial_pedido = %1" << true;
    QTest::newRow("below the agent's minimum, client with none")
        << Kind::Plain
        << "UPDATE kovra_ven.item_pedido SET quantidade = 1 WHERE sequencial_pedido = %1;"
           "UPDATE kovra_ven.pedido SET codigo_cliente = 1002 WHERE sequencial_pedido = %1"
        << false;
    // Differs from the row above only in the unit price: 1 x 100 = 100 is enough for client 1002,
    // so reaching the minimum exactly counts as meeting it.
    QTest::newRow("at the agent's minimum, client with none")
        << Kind::Plain
        << "UPDATE kovra_ven.item_pedido SET quantidade = 1, valor_unitario = 100 WHERE sequencial_pedido = %1;"
           "UPDATE kovra_ven.pedido SET codigo_cliente = 1002 WHERE sequencial_pedido = %1"
        << true;
}

void TestLoadingLists::eligibleOrders()
{
    QFETCH(Kind, kind);
    QFETCH(QString, change);
    QFETCH(bool, listed);
    const qint64 key = m_fx->order();
    // The order's key is known only after seeding, so the rows carry a marker that is filled here.
    // The change has to be in the database before the form opens, because the form reads its
    // eligible orders on opening.
    if (!change.isEmpty())
        QCOMPARE(m_fx->admin(change.arg(key)), QString());
    auto form = openForm(kind);
    QCOMPARE(form->pedidosDisponiveis().contains(key), listed);
    // The seeded order is the only one in the table, so the add button is enabled exactly when
    // that order is listed; with a second eligible order this comparison would no longer hold.
    QCOMPARE(form->b_Adiciona->isEnabled(), listed);
}

void TestLoadingLists::shownOrdersOnly()
{
    // The plain form limited by the order list to its shown orders offers
    // those alone, whatever their issue date.
    const qint64 shown = m_fx->order({{QStringLiteral("data_emissao"), QStringLiteral("DATE '2025-05-01'")}});
    // An ordinary order that the period rule would offer. Its absence from the result shows that
    // the shown-orders limit replaces the period, while the May order shows that the limit is not
    // combined with it.
    const qint64 other = m_fx->order();
    QCOMPARE(m_fx->admin(QStringLiteral("SELECT 1")), QString());
    // Written over the application's own connection, Data_Base, and not through admin. The row has
    // to exist before the form opens. The key is bound as a double, which holds whole numbers
    // exactly up to 2^53.
    Query key(QStringLiteral("Data_Base"));
    key.sql().add(QStringLiteral("INSERT INTO KOVRA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (2, :N)"));
    key.paramByName(QStringLiteral("N")).setAsFloat(double(shown));
    key.execSql();

    // Opened as the order list opens it: through the installed registry entry.
    LoadingLists::install();
    // QCOMPARE and QVERIFY return from the function on failure; the guard takes the registry entry
    // out on those paths too, so it can't leak into the next test.
    auto uninstall = qScopeGuard([] { LoadingLists::uninstall(); });
    Form owner;
    // A start value that no real result equals: if the step below never runs, the comparison fails
    // instead of passing on an empty list.
    QList<qint64> offered{-1};
    // Registered before the form is opened, so that it is waiting when the form appears. The
    // QPointer turns null once the timer is deleted, which the test takes as the sign that the
    // step has run; the wait further down also keeps the captured local alive until then.
    QPointer<QTimer> step = whenVisible(QStringLiteral("F_AdicionaPedidoRomaneio"), [&](QWidget *w) {
        // The cast has no run-time check: it relies on the widget name given to whenVisible
        // belonging to this form class.
        offered = static_cast<TF_AdicionaPedidoRomaneio *>(w)->pedidosDisponiveis();
        w->close();
    });
    OrderDialogs::loadingLists()(owner, OrderDialogs::LoadingListForm::Plain, QStringLiteral("R"), true);
    QTRY_VERIFY(!step);
    QCOMPARE(offered, QList<qint64>{shown});
    QVERIFY(other > 0);
}

// The window includes its last day: a list created 90 days ago can be picked, one of 91 days
// cannot. The other rows use a list created today, so that age can't be the reason for their
// result.
void TestLoadingLists::pickWindow_data()
{
    QTest::addColumn<QString>("creator");
    QTest::addColumn<int>("daysAgo");
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("offered");

    QTest::newRow("created 90 days ago") << "VENDEDOR1" << 90 << QString() << true;
    QTest::newRow("created 91 days ago") << "VENDEDOR1" << 91 << QString() << false;
    QTest::newRow("created today") << "VENDEDOR1" << 0 << QString() << true;
    // No WHERE clause is needed in these changes: the test creates a single list, and the UPDATE
    // reaches just that one.
    QTest::newRow("sealed") << "VENDEDOR1" << 0 << "UPDATE kovra_ven.romaneio SET numero_lacre = 'L-1'" << false;
    QTest::newRow("sent to expedition, unsealed") << "VENDEDOR1" << 0 << "UPDATE kovra_ven.romaneio SET expedido = 1" << true;
    // The same list as in the accepted row of today, but for its creator: GERENTE's list is turned
    // down with the same "not found" box as one that is too old.
    QTest::newRow("creator outside the list's region") << "GERENTE" << 0 << QString() << false;
}

void TestLoadingLists::pickWindow()
{
    QFETCH(QString, creator);
    QFETCH(int, daysAgo);
    QFETCH(QString, change);
    QFETCH(bool, offered);
    const qint64 romaneio = m_fx->loadingList(creator, daysAgo);
    if (!change.isEmpty())
        QCOMPARE(m_fx->admin(change), QString());

    auto target = openForm(Kind::Plain);
    // Declared after its target, so it is destroyed first, while the form it is parented to and
    // writes into still exists.
    FormPtr<TF_DigitacaoPedidoSelecionaRomaneio> pick(
        createForm<TF_DigitacaoPedidoSelecionaRomaneio>(target.get(), F_DigitacaoPedidoSelecionaRomaneio));
    // The dialog reports its choice by writing into this form: existe_romaneio and
    // sequencial_romaneio are checked on the target below, not on the dialog.
    pick->target = target.get();
    pick->NumEdit1->setValue(double(romaneio));
    // runAction gives "-" when the action ran to its end, an empty string when it stopped after
    // its own message box, and the error's text when one reached the caller. A refused pick is the
    // second case, hence the empty string.
    QCOMPARE(runAction([&] { pick->B_SairClick(pick->B_Sair); }), offered ? QStringLiteral("-") : QString());
    // cancela is left set on a refused pick, and the target's two fields stay at false and empty,
    // so a caller can't mistake a failed choice for an earlier one.
    QCOMPARE(pick->cancela, !offered);
    QCOMPARE(target->existe_romaneio, offered);
    QCOMPARE(target->sequencial_romaneio, offered ? QString::number(romaneio) : QString());
    if (!offered)
        QCOMPARE(m_script->last().text, QStringLiteral("Atenção! Romaneio não encontrado."));
}

// What sets the second order apart from the first, which stays ordinary in each row.
// ProductionReleased and ProductionNotToOrder are near misses: they resemble Production, but both
// orders must go in.
enum class Refusal { None, Production, ProductionReleased, ProductionNotToOrder, Overdue, CostObject };
// Lets the enum travel through the data table's columns. The macro has to stand outside any
// namespace, which is why this enum is not in the unnamed one above.
Q_DECLARE_METATYPE(Refusal)

void TestLoadingLists::refusals_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<Refusal>("refusal");
    QTest::addColumn<int>("included");   // of the two selected orders
    QTest::addColumn<QString>("message"); // what the user read last (empty: nothing)

    QTest::newRow("nothing refused") << Kind::Plain << Refusal::None << 2 << QString();
    // A production refusal drops just the order concerned: the first still goes in, hence 1. The
    // text uses marker %2 for the order's key; arg() fills the lowest marker present, so a single
    // arg(second) is enough.
    QTest::newRow("second order in production")
        << Kind::Plain << Refusal::Production << 1
        << "Atenção! Pedido %2 está em produção! É necessário fazer a Liberação para Expedição antes de incluir no Romaneio.";
    QTest::newRow("production released for expedition") << Kind::LoadingOrder << Refusal::ProductionReleased << 2 << QString();
    QTest::newRow("company does not produce to order") << Kind::Plain << Refusal::ProductionNotToOrder << 2 << QString();
    // The message stays empty because this row checks no box text: the overdue client's order is
    // left out and the click still runs through.
    QTest::newRow("second order's client overdue, not confirmed") << Kind::Plain << Refusal::Overdue << 1 << QString();
    // Unlike the production and overdue cases, this refusal stops the whole click: not even the
    // first order goes in, and the text arrives as an error, not as a box.
    QTest::newRow("ordered: second order of another cost object")
        << Kind::LoadingOrder << Refusal::CostObject << 0
        << "A categoria do pedido (%2) não possui o mesmo objeto de custo do romaneio!";
}

void TestLoadingLists::refusals()
{
    QFETCH(Kind, kind);
    QFETCH(Refusal, refusal);
    QFETCH(int, included);
    QFETCH(QString, message);

    const qint64 first = m_fx->order();
    // The overdue rule goes by client, so in that row the second order belongs to another client;
    // with the same client for both, the first order would be refused as well.
    const qint64 second = m_fx->order({}, refusal == Refusal::Overdue ? SeedKeys::OtherStore : SeedKeys::Client);
    // Production and ProductionNotToOrder mark the second order in the same way below; this flag
    // alone, 1 or 0, decides between one and two orders included.
    QCOMPARE(m_fx->admin(QStringLiteral("INSERT INTO kovra_pcp.parametros (codigo_empresa, utiliza_producao_encomenda) VALUES (1, %1)")
                             .arg(refusal == Refusal::ProductionNotToOrder ? 0 : 1)),
             QString());
    switch (refusal) {
    case Refusal::Production:
    case Refusal::ProductionNotToOrder:
        QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_ven.pedido SET situacao_producao = 'PR' WHERE sequencial_pedido = %1").arg(second)),
                 QString());
        break;
    // Same column as the case above, with 'ES' in place of 'PR': the production stage alone no
    // longer holds the order back, although the company produces to order.
    case Refusal::ProductionReleased:
        QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_ven.pedido SET situacao_producao = 'ES' WHERE sequencial_pedido = %1").arg(second)),
                 QString());
        break;
    case Refusal::Overdue:
        m_fx->orders().refusedClients.insert(SeedKeys::OtherStore);
        // Client 1002 pays by slip only through its own charge species row.
        QCOMPARE(m_fx->admin(QStringLiteral("INSERT INTO kovra_fin.especie_cobranca_cliente (codigo_cliente, id_especie_cobranca, padrao) "
                                            "VALUES (1002, 1, 1)")),
                 QString());
        break;
    // A second category with its own cost object is attached to the second order only. The first
    // keeps the seeded category, so the two orders of one click disagree.
    case Refusal::CostObject:
        QCOMPARE(m_fx->admin(QStringLiteral(
                     "INSERT INTO kovra_ven.categoria_pedido (sequencial_categoria_pedido, descricao, operacao, codigo_objeto_custo) "
                     "VALUES (2, 'Venda Filial', 'V', 5);"
                     "UPDATE kovra_ven.pedido SET sequencial_categoria_pedido = 2 WHERE sequencial_pedido = %1")
                                 .arg(second)),
                 QString());
        break;
    default:
        break;
    }
    m_fx->orders().reopen();
    auto form = openForm(kind);
    // The keys are passed in a fixed order: the ordinary one first, so that a partial result of 1
    // means the first went in and the second did not.
    const QString outcome = runAction([&] { form->adicionaPedidos({first, second}); });
    const QString expected = message.isEmpty() ? QString() : message.arg(second);
    // An error leaves runAction as its text; the other refusals are handled inside the click,
    // which then ends normally.
    if (refusal == Refusal::CostObject)
        QCOMPARE(outcome, expected);
    else
        QCOMPARE(outcome, QStringLiteral("-"));
    if (refusal == Refusal::Production)
        QCOMPARE(m_script->last().text, expected);
    // A list is expected in each row, also where no order was included: the form creates it before
    // it checks the cost object, and does not take it back.
    const qint64 romaneio = form->romaneioAtual();
    QVERIFY(romaneio > 0);
    QCOMPARE(m_fx->scalar(QStringLiteral("SELECT count(*) FROM kovra_ven.pedido WHERE sequencial_romaneio = %1").arg(romaneio)).toInt(),
             included);
    // A list created by a refused click stays, empty and pending for its creator.
    QCOMPARE(m_fx->scalar(QStringLiteral("SELECT usuario_visto FROM kovra_ven.romaneio WHERE sequencial_romaneio = %1").arg(romaneio))
                 .toString(),
             QStringLiteral("VENDEDOR1"));
    // The first order is the one sure to be on the list whenever anything was included. The exact
    // minute can be compared because the tests' clock is fixed.
    if (included > 0)
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT usuario_inclusao_romaneio || ' ' || to_char(data_inclusao_romaneio, 'YYYY-MM-DD HH24:MI') "
                                             "FROM kovra_ven.pedido WHERE sequencial_pedido = %1")
                                  .arg(first))
                     .toString(),
                 QStringLiteral("VENDEDOR1 2025-07-02 08:00"));
}

// How the list stands before the click.
enum class Before { None, Picked, CreatedHere };
// Selected hands the form an explicit set of keys through adicionaPedidos; All calls
// adicionaTodos, which takes whatever the eligible list holds. The numbering and the Marchant
// rules differ between the two.
enum class Click { Selected, All };
Q_DECLARE_METATYPE(Before)
Q_DECLARE_METATYPE(Click)

void TestLoadingLists::numbering_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<Before>("before");
    QTest::addColumn<Click>("click");
    QTest::addColumn<QList<int>>("numbers");  // order numbers of the new orders, in key order
    QTest::addColumn<QList<int>>("expected"); // their loading orders, in key order

    // The orders are created in the sequence 700, 702, 701, so their keys and their order numbers
    // disagree. The result 1, 3, 2 shows that the order number decides: 701 has the highest key
    // but comes second.
    QTest::newRow("ordered, new list: by order number")
        << Kind::LoadingOrder << Before::None << Click::Selected << QList<int>{700, 702, 701} << QList<int>{1, 3, 2};
    // A selection in the loading-order form gives its orders one shared number, the highest on the
    // list plus the number of orders added: 4 + 2 = 6 for both. They don't get consecutive
    // numbers.
    QTest::newRow("ordered, picked list at 4, two selected: both 6")
        << Kind::LoadingOrder << Before::Picked << Click::Selected << QList<int>{800, 801} << QList<int>{6, 6};
    // Adding everything counts on one by one even in this form: 4 + 1 = 5, then 6.
    QTest::newRow("ordered, picked list at 4, all of two: 5 and 6")
        << Kind::LoadingOrder << Before::Picked << Click::All << QList<int>{800, 801} << QList<int>{5, 6};
    // The shared number again, now on a list created on the screen: 3 + 2 = 5 for both.
    QTest::newRow("ordered, list of 3 created here, two selected: both 5")
        << Kind::LoadingOrder << Before::CreatedHere << Click::Selected << QList<int>{800, 801} << QList<int>{5, 5};
    QTest::newRow("plain, picked list at 4, two selected: 5 and 6")
        << Kind::Plain << Before::Picked << Click::Selected << QList<int>{800, 801} << QList<int>{5, 6};
    QTest::newRow("plain, picked list at 4, all of two: 5 and 6")
        << Kind::Plain << Before::Picked << Click::All << QList<int>{800, 801} << QList<int>{5, 6};
    // The higher order number is created first here. The plain form continues after 3 by order
    // number: 800 gets 4 and 801 gets 5, which in key order reads 5, 4.
    QTest::newRow("plain, list of 3 created here, two selected: after them")
        << Kind::Plain << Before::CreatedHere << Click::Selected << QList<int>{801, 800} << QList<int>{5, 4};
    QTest::newRow("plain, new list, all: 1, 2, 3")
        << Kind::Plain << Before::None << Click::All << QList<int>{900, 901, 902} << QList<int>{1, 2, 3};
}

void TestLoadingLists::numbering()
{
    QFETCH(Kind, kind);
    QFETCH(Before, before);
    QFETCH(Click, click);
    QFETCH(QList<int>, numbers);
    QFETCH(QList<int>, expected);

    auto form = openForm(kind);
    qint64 romaneio = 0;
    // Puts the starting state in place: either four orders written straight to the database, or
    // three added through the form itself, since a list the form created may be treated
    // differently from one that was picked.
    if (before == Before::Picked) {
        romaneio = m_fx->loadingList();
        QList<qint64> old;
        for (int i = 0; i < 4; ++i)
            old << m_fx->order();
        placeOnList(*m_fx, romaneio, old, {1, 2, 3, 4});
    } else if (before == Before::CreatedHere) {
        QList<qint64> first;
        for (int i = 0; i < 3; ++i)
            first << m_fx->order({{QStringLiteral("numero_pedido"), QString::number(100 + i)}});
        // The form was opened before these orders existed, so its show handler runs again to load
        // them into the eligible list.
        form->FormShow(form.get());
        QCOMPARE(runAction([&] { form->adicionaPedidos(first); }), QStringLiteral("-"));
        romaneio = form->romaneioAtual();
        QCOMPARE(m_fx->loadingOrders(romaneio).size(), 3);
    }
    QList<qint64> added;
    for (int number : numbers)
        added << m_fx->order({{QStringLiteral("numero_pedido"), QString::number(number)}});
    // Reloads the eligible list with the orders just created. For All this is essential, as
    // adicionaTodos takes its orders from there and not from the added list.
    form->FormShow(form.get());
    if (before == Before::CreatedHere) {
        // The list stays current on the screen after the first click.
        form->sequencial_romaneio = QString::number(romaneio);
        form->abreRomaneio(romaneio);
        // The pick dialog sets this flag when it finds a list; false therefore marks the current
        // list as one created here. It comes after abreRomaneio, so that whatever that call leaves
        // in the flag does not count.
        form->existe_romaneio = false;
    }

    QPointer<QTimer> step;
    if (before == Before::Picked) {
        if (kind == Kind::LoadingOrder) {
            form->abreRomaneio(romaneio); // the "Romaneio" button's choice
        } else {
            // The answer and the dialog step are both prepared before the click, because the
            // question and the dialog come up while the click is still running.
            m_script->answer(ModalResult::No); // no new list: pick one
            step = whenVisible(QStringLiteral("F_DigitacaoPedidoSelecionaRomaneio"), [romaneio](QWidget *w) {
                auto *pick = static_cast<TF_DigitacaoPedidoSelecionaRomaneio *>(w);
                pick->NumEdit1->setValue(double(romaneio));
                // In the pick dialog this button confirms the number typed, despite its name;
                // pickWindow calls its handler for the same purpose.
                pick->B_Sair->click();
            });
        }
    }
    QCOMPARE(runAction([&] {
                 if (click == Click::All)
                     form->adicionaTodos();
                 else
                     form->adicionaPedidos(added);
             }),
             QStringLiteral("-"));
    romaneio = form->romaneioAtual();
    QStringList got;
    // Pairs each new order with its expected number by position, so a row's numbers and expected
    // lists must have the same length. The format is the one loadingOrders returns, key and
    // loading order joined by a colon.
    for (int i = 0; i < added.size(); ++i)
        got << QStringLiteral("%1:%2").arg(added.at(i)).arg(expected.at(i));
    QStringList all = m_fx->loadingOrders(romaneio);
    // Looks for the new orders among all those on the list rather than comparing whole lists,
    // since the earlier three or four orders are on it too.
    for (const QString &want : got)
        QVERIFY2(all.contains(want), qPrintable(all.join(' ') + " lacks " + want));
    QCOMPARE(form->temRomaneioAtual(), true);
    // The label counts the whole list, not just this click: six for two orders added to a picked
    // list of four.
    QCOMPARE(form->Label4->text(), QString::number(all.size()));
    // While a list is current the form can't be left by its exit button, but the list can be sent;
    // removal checks the reverse once no list is current.
    QVERIFY(!form->B_Sair->isEnabled());
    QVERIFY(form->b_Enviar->isEnabled());
    // Not each row opens the dialog, and where it did the timer may be gone already; the wait is
    // needed only if the pointer is still set.
    if (step)
        QTRY_VERIFY(!step);
}

void TestLoadingLists::descriptiveColumns_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("place");    // the order's delivery place: "own", "foreign" (another client's) or none
    QTest::addColumn<QString>("expected"); // LOCAL_ENTREGA

    // Expected form: street, " - ", number, " ,", city, with the space before the comma. The
    // comparison is exact, so the spacing counts.
    const QString clientAddress = QStringLiteral("Rua 3 - 45 ,Goiânia");
    QTest::newRow("plain, no delivery place: the client's address") << Kind::Plain << QString() << clientAddress;
    QTest::newRow("ordered, no delivery place") << Kind::LoadingOrder << QString() << clientAddress;
    QTest::newRow("plain, the client's own delivery place")
        << Kind::Plain << QStringLiteral("own") << QStringLiteral("Rodovia GO-060 - 1500 ,Trindade");
    QTest::newRow("ordered, the client's own delivery place")
        << Kind::LoadingOrder << QStringLiteral("own") << QStringLiteral("Rodovia GO-060 - 1500 ,Trindade");
    // The order points to a delivery place that exists but belongs to client 1002. The form then
    // falls back to the client's address and does not show another client's.
    QTest::newRow("a place of another client is not the order's") << Kind::Plain << QStringLiteral("foreign") << clientAddress;
}

void TestLoadingLists::descriptiveColumns()
{
    QFETCH(Kind, kind);
    QFETCH(QString, place);
    QFETCH(QString, expected);

    // Place 71 is the ordering client's and 72 another client's; both are inserted in each row, so
    // only the order's own column decides the result. The district and state are filled in but do
    // not appear in the expected text.
    QCOMPARE(m_fx->admin(QStringLiteral("INSERT INTO kovra_fin.local_entrega (sequencial_local_entrega, codigo_cliente, endereco, "
                                        "numero, bairro, cidade, uf) VALUES "
                                        "(71, 1001, 'Rodovia GO-060', '1500', 'Distrito Industrial', 'Trindade', 'GO'),"
                                        "(72, 1002, 'Avenida Anhanguera', '10', 'Centro', 'Inhumas', 'GO')")),
             QString());
    // Stays empty when the row names no place, so the order is seeded without a delivery place.
    QList<QPair<QString, QString>> columns;
    if (place == QLatin1String("own"))
        columns << qMakePair(QStringLiteral("sequencial_local_entrega"), QStringLiteral("71"));
    else if (place == QLatin1String("foreign"))
        columns << qMakePair(QStringLiteral("sequencial_local_entrega"), QStringLiteral("72"));
    const qint64 key = m_fx->order(columns);
    auto form = openForm(kind);

    // The eligible list's row, then the same order on a list: both grids
    // carry the same descriptive columns.
    const QList<QPair<const char *, QString>> wanted{
        {"SEQUENCIAL_SITUACAO_CLIENTE", QStringLiteral("1")},
        {"DESCRICAO_SITUACAO_CLIENTE", QStringLiteral("Ativo")},
        {"NUMERO_TABELA", QStringLiteral("100")},
        {"DESCRICAO_TABELA_PRECO", QStringLiteral("Tabela Varejo")},
        {"CODIGO_CONDICAO_PAGAMENTO", QStringLiteral("30")},
        {"DESCRICAO_CONDICAO_PAGAMENTO", QStringLiteral("30 DDL")},
        {"RAZAO_SOCIAL_REPRESENTANTE", QStringLiteral("Representações Quinhentos e Um Ltda")},
        {"DESCRICAO_ESPECIE_COBRANCA", QStringLiteral("Boleto Bancário")},
        {"DESCRICAO_CATEGORIA", QStringLiteral("Venda Mercado Interno")},
        {"LOCAL_ENTREGA", expected},
    };
    // The sequence of the two queries matters: the eligible list has to be read while the order is
    // still in it, because adding the order to a list takes it out of there.
    for (Query *q : {form->Q_Pedidos, form->Q_Pedido_Romaneio}) {
        // Adds the order between the two passes, so that the second pass finds it in the list's
        // query.
        if (q == form->Q_Pedido_Romaneio)
            QCOMPARE(runAction([&] { form->adicionaPedidos({key}); }), QStringLiteral("-"));
        // Moves the query to the order's row, from which fieldByName then reads; without a match
        // the test stops here and does not compare some other row.
        QVERIFY(q->locate(QStringLiteral("SEQUENCIAL_PEDIDO"), double(key)));
        for (const auto &[name, value] : wanted)
            QCOMPARE(q->fieldByName(QLatin1String(name)).asString(), value);
    }
}

void TestLoadingLists::pickedThroughTheDialog()
{
    // Refused after the dialog closed: a picked list holding a Marchant order.
    QCOMPARE(seedMarchantAgent(*m_fx), QString());
    const qint64 romaneio = m_fx->loadingList();
    const qint64 marchant = marchantOrder(*m_fx);
    // Written straight to the database, so the form can't know before the pick that this list
    // already holds a Marchant order.
    placeOnList(*m_fx, romaneio, {marchant}, {1});
    const qint64 key = m_fx->order();
    auto form = openForm(Kind::Plain);
    // "No" to creating a new list leads to the pick dialog, so the answer must be waiting before
    // the click.
    m_script->answer(ModalResult::No);
    QPointer<QTimer> step = whenVisible(QStringLiteral("F_DigitacaoPedidoSelecionaRomaneio"), [romaneio](QWidget *w) {
        auto *pick = static_cast<TF_DigitacaoPedidoSelecionaRomaneio *>(w);
        pick->NumEdit1->setValue(double(romaneio));
        QTest::keyClick(pick->NumEdit1, Qt::Key_Return); // Enter confirms like "&Ok"
    });
    // The dialog accepts the list, and the Marchant rule stops the click afterwards; the empty
    // outcome means it stopped after a box, and the order below is still on no list.
    QCOMPARE(runAction([&] { form->adicionaPedidos({key}); }), QString());
    QTRY_VERIFY(!step);
    QCOMPARE(m_script->last().text,
             QStringLiteral(" É necessário criar um Romaneio para cada Pedido de Representante do tipo Marchant ! "));
    QVERIFY(m_fx->scalar(QStringLiteral("SELECT sequencial_romaneio FROM kovra_ven.pedido WHERE sequencial_pedido = %1").arg(key)).isNull());

    // A cancelled pick changes nothing.
    m_script->answer(ModalResult::No);
    step = whenVisible(QStringLiteral("F_DigitacaoPedidoSelecionaRomaneio"),
                       [](QWidget *w) { static_cast<TF_DigitacaoPedidoSelecionaRomaneio *>(w)->SpeedButton3->click(); });
    // Counted after the refused attempt, so the comparison below covers the cancelled pick alone:
    // no list may be created as a fallback when the user backs out.
    const int lists = m_fx->scalar(QStringLiteral("SELECT count(*) FROM kovra_ven.romaneio")).toInt();
    // A cancelled pick stops the click quietly, giving the same empty outcome as a refusal.
    QCOMPARE(runAction([&] { form->adicionaPedidos({key}); }), QString());
    QTRY_VERIFY(!step);
    QCOMPARE(m_fx->scalar(QStringLiteral("SELECT count(*) FROM kovra_ven.romaneio")).toInt(), lists);
}

// What the current list holds before the click.
enum class Holding { Nothing, Marchant, Ordinary };
Q_DECLARE_METATYPE(Holding)

void TestLoadingLists::marchantRules_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<Holding>("holding");
    QTest::addColumn<Click>("click");
    QTest::addColumn<int>("marchant");     // Marchant orders listed (all selected with a selection click)
    QTest::addColumn<int>("others");       // ordinary orders listed
    QTest::addColumn<QString>("outcome");  // runAction's: "" for a stop (after its box), "-" through
    QTest::addColumn<QString>("message");  // the box the user read about it ("%M": the Marchant keys); empty: none
    QTest::addColumn<int>("marchantOn");   // Marchant orders on the list afterwards
    QTest::addColumn<int>("othersOn");     // ordinary orders on the list afterwards

    // The texts are compared character by character. This one ends in "Marchant ! " with a space
    // before the mark, while the notice below has none; that difference tells a full stop from
    // orders merely left out.
    const QString refused = QStringLiteral(" É necessário criar um Romaneio para cada Pedido de Representante do tipo Marchant ! ");
    // No space follows %M because the key list ends in ", " itself: for keys 12 and 13 the text
    // reads "Os pedidos: 12, 13, não serão ...".
    const QString notice = QStringLiteral(" É necessário criar um Romaneio para cada Pedido de Representante do tipo Marchant! "
                                          "Os pedidos: %Mnão serão incluidos no romaneio!");
    // The two forms word this box differently, so each has a text of its own to compare with.
    const QString holdsPlain = QStringLiteral("O Romaneio já possui um representante Marchant. Crie um novo Romaneio!! ");
    const QString holdsOrdered = QStringLiteral("O Romaneio já possui um represente Marchant. Crie um novo Romaneio!! ");
    const QString through = QStringLiteral("-");

    QTest::newRow("ordered: one Marchant order alone makes a list of it")
        << Kind::LoadingOrder << Holding::Nothing << Click::Selected << 1 << 0 << through << QString() << 1 << 0;
    // The loading-order form refuses the whole click when a Marchant order comes with any other
    // order: the ordinary one stays out as well, and no list is created.
    QTest::newRow("ordered: a Marchant order with another is refused")
        << Kind::LoadingOrder << Holding::Nothing << Click::Selected << 1 << 1 << QString() << refused << 0 << 0;
    QTest::newRow("ordered: two Marchant orders are refused")
        << Kind::LoadingOrder << Holding::Nothing << Click::Selected << 2 << 0 << QString() << refused << 0 << 0;
    QTest::newRow("ordered: a list holding a Marchant order refuses another")
        << Kind::LoadingOrder << Holding::Marchant << Click::Selected << 1 << 0 << QString() << holdsOrdered << 1 << 0;
    // The rule works in one direction in this form: a further Marchant order is refused by such a
    // list, an ordinary one joins it. The plain form turns the ordinary one away too, as its
    // matching row shows.
    QTest::newRow("ordered: a list holding a Marchant order takes an ordinary one")
        << Kind::LoadingOrder << Holding::Marchant << Click::Selected << 0 << 1 << through << QString() << 1 << 1;
    QTest::newRow("ordered, all: two Marchant orders of the day are refused")
        << Kind::LoadingOrder << Holding::Nothing << Click::All << 2 << 1 << QString() << refused << 0 << 0;
    QTest::newRow("plain: one Marchant order alone makes a list of it")
        << Kind::Plain << Holding::Nothing << Click::Selected << 1 << 0 << through << QString() << 1 << 0;
    // With nothing but Marchant orders there is no remainder to add, so the plain form gives the
    // full refusal and not the notice naming the orders left out.
    QTest::newRow("plain: two Marchant orders alone are refused")
        << Kind::Plain << Holding::Nothing << Click::Selected << 2 << 0 << QString() << refused << 0 << 0;
    // Where the loading-order form would stop, the plain form sorts the Marchant orders out, names
    // them and adds what remains: 0 of 2 Marchant orders and 1 of 1 ordinary.
    QTest::newRow("plain: two Marchant orders and another: only the other goes")
        << Kind::Plain << Holding::Nothing << Click::Selected << 2 << 1 << through << notice << 0 << 1;
    QTest::newRow("plain: a list holding a Marchant order takes no other")
        << Kind::Plain << Holding::Marchant << Click::Selected << 0 << 1 << QString() << holdsPlain << 1 << 0;
    // The 2 counts the ordinary order already on the list and the one just added.
    QTest::newRow("plain: a Marchant order joining a list among others is left out")
        << Kind::Plain << Holding::Ordinary << Click::Selected << 1 << 1 << through << notice << 0 << 2;
    // The notice appears, yet the outcome is a stop: once the Marchant order is left out nothing
    // remains to add, and the list keeps the one order it had.
    QTest::newRow("plain: a Marchant order alone does not join a list")
        << Kind::Plain << Holding::Ordinary << Click::Selected << 1 << 0 << QString() << notice << 0 << 1;
    QTest::newRow("plain, all: the Marchant orders are left out")
        << Kind::Plain << Holding::Nothing << Click::All << 2 << 1 << through << notice << 0 << 1;
}

void TestLoadingLists::marchantRules()
{
    QFETCH(Kind, kind);
    QFETCH(Holding, holding);
    QFETCH(Click, click);
    QFETCH(int, marchant);
    QFETCH(int, others);
    QFETCH(QString, outcome);
    QFETCH(QString, message);
    QFETCH(int, marchantOn);
    QFETCH(int, othersOn);

    QCOMPARE(seedMarchantAgent(*m_fx), QString());
    qint64 romaneio = 0;
    // The list is put in place through the database, with one order on it; without a holding the
    // key stays 0, which later means that the click has to create the list.
    if (holding != Holding::Nothing) {
        romaneio = m_fx->loadingList();
        placeOnList(*m_fx, romaneio, {holding == Holding::Marchant ? marchantOrder(*m_fx) : m_fx->order()}, {1});
    }
    // The Marchant orders first: the eligible list's cursor starts on one.
    QList<qint64> keys;
    QString marchantKeys;
    // Collects the keys in creation order, each followed by ", ", the way the notice prints them.
    for (int i = 0; i < marchant; ++i) {
        keys << marchantOrder(*m_fx);
        marchantKeys += QString::number(keys.last()) + QStringLiteral(", ");
    }
    for (int i = 0; i < others; ++i)
        keys << m_fx->order();
    // Taken after a possible picked list was created, so that list is part of the base count.
    const int lists = m_fx->scalar(QStringLiteral("SELECT count(*) FROM kovra_ven.romaneio")).toInt();

    auto form = openForm(kind);
    if (romaneio)
        form->abreRomaneio(romaneio);
    QCOMPARE(runAction([&] {
                 if (click == Click::All)
                     form->adicionaTodos();
                 else
                     form->adicionaPedidos(keys);
             }),
             outcome);

    // Gathers just the boxes that speak of Marchant; others the click may show do not disturb the
    // comparison. Comparing whole lists also fails if the same notice comes twice.
    QStringList marchantTexts;
    for (const ShownMessage &m : m_script->shown())
        if (m.text.contains(QStringLiteral("Marchant")))
            marchantTexts << m.text;
    QCOMPARE(marchantTexts, message.isEmpty() ? QStringList() : QStringList{QString(message).replace(QStringLiteral("%M"), marchantKeys)});

    // A stop without a current list must leave no trace. The counts further down need a list key,
    // which does not exist here, so the test ends at this point.
    if (outcome != QLatin1String("-") && holding == Holding::Nothing) {
        // Refused before anything was written: no list was created.
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT count(*) FROM kovra_ven.romaneio")).toInt(), lists);
        QVERIFY(!form->temRomaneioAtual());
        return;
    }
    // With nothing picked, the click created the list; its key is taken from the form.
    if (!romaneio)
        romaneio = form->romaneioAtual();
    QVERIFY(romaneio > 0);
    // arg() fills the lowest marker each time: the list key now, the operator and the client
    // number below. Client 2001 tells the two kinds apart, since the ordinary orders here belong
    // to another client.
    const QString onList = QStringLiteral("SELECT count(*) FROM kovra_ven.pedido WHERE sequencial_romaneio = %1 AND codigo_cliente %2 %3")
                               .arg(romaneio);
    QCOMPARE(m_fx->scalar(onList.arg(QStringLiteral("=")).arg(MarchantClient)).toInt(), marchantOn);
    QCOMPARE(m_fx->scalar(onList.arg(QStringLiteral("<>")).arg(MarchantClient)).toInt(), othersOn);
}

void TestLoadingLists::marchantNoticeForTheFocusedOrder_data()
{
    QTest::addColumn<bool>("focusOnMarchant"); // the row clicked last
    QTest::newRow("focus on the ordinary order: no notice") << false;
    QTest::newRow("focus on the Marchant order: the notice") << true;
}

// The plain form with a current list: a Marchant order selected with an
// ordinary one stays out; the user is told only when it is the focused row.
void TestLoadingLists::marchantNoticeForTheFocusedOrder()
{
    QFETCH(bool, focusOnMarchant);
    QCOMPARE(seedMarchantAgent(*m_fx), QString());
    const qint64 romaneio = m_fx->loadingList();
    placeOnList(*m_fx, romaneio, {m_fx->order()}, {1});
    const qint64 marchant = marchantOrder(*m_fx);
    const qint64 ordinary = m_fx->order();

    auto form = openForm(Kind::Plain);
    // Makes the list current without the pick dialog, so the click below meets an existing list
    // holding an ordinary order.
    form->abreRomaneio(romaneio);
    form->show();
    // Real mouse clicks need the window on screen and laid out; before that the cell rectangles
    // used below are not dependable.
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    DataGrid *grid = form->DBGrid1;
    // Finds the grid row of an order, or -1 if it is not shown. The grid gives the key as a number
    // in double form, so it is converted back before the comparison.
    auto rowOf = [grid](qint64 key) {
        for (int row = 0; row < grid->rowCount(); ++row)
            if (qint64(grid->value(row, QStringLiteral("SEQUENCIAL_PEDIDO")).toDouble()) == key)
                return row;
        return -1;
    };
    // The row clicked last gets the focus, so the parameter just decides the sequence of the two
    // clicks; the selection is the same in both rows of the data.
    const int first = rowOf(focusOnMarchant ? ordinary : marchant);
    const int last = rowOf(focusOnMarchant ? marchant : ordinary);
    QVERIFY(first >= 0 && last >= 0);
    // Mouse events go to the viewport, whose origin lies below the header, so the cell's centre is
    // translated from the grid's coordinates.
    auto at = [grid](int row) { return grid->viewport()->mapFrom(grid, grid->cellRect(row, 0).center()); };
    // A plain click starts a new selection and the Ctrl click adds to it. The two checks that
    // follow make sure that both rows are selected and the focus is where the case needs it.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at(first));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, at(last));
    QCOMPARE(grid->selectionModel()->selectedRows().size(), 2);
    QCOMPARE(grid->currentRow(), last);
    QTest::mouseClick(form->b_Adiciona, Qt::LeftButton);

    QStringList marchantTexts;
    for (const ShownMessage &m : m_script->shown())
        if (m.text.contains(QStringLiteral("Marchant")))
            marchantTexts << m.text;
    const QStringList expected{QStringLiteral(" É necessário criar um Romaneio para cada Pedido de Representante do tipo "
                                              "Marchant! Os pedidos: %1, não serão incluidos no romaneio!")
                                   .arg(marchant)};
    // Both cases leave the Marchant order out; only the box differs. An empty expectation means
    // that no box mentioning Marchant may appear.
    QCOMPARE(marchantTexts, focusOnMarchant ? expected : QStringList());
    // A count for one order on one list gives 1 or 0, so it reads as a yes or no for each of the
    // two orders.
    const QString onList = QStringLiteral("SELECT count(*) FROM kovra_ven.pedido WHERE sequencial_romaneio = %1 AND sequencial_pedido = %2");
    QCOMPARE(m_fx->scalar(onList.arg(romaneio).arg(ordinary)).toInt(), 1);
    QCOMPARE(m_fx->scalar(onList.arg(romaneio).arg(marchant)).toInt(), 0);
}

void TestLoadingLists::moveUpAndDown()
{
    const qint64 romaneio = m_fx->loadingList();
    QList<qint64> orders;
    for (int i = 0; i < 3; ++i)
        orders << m_fx->order();
    placeOnList(*m_fx, romaneio, orders, {1, 2, 3});
    auto form = openForm(Kind::LoadingOrder);
    form->abreRomaneio(romaneio);
    // The grid's buttons follow the current row, so the cursor is put on the first order before
    // they are checked: it can't go up, but it can go down.
    form->Q_Pedido_Romaneio->first();
    QVERIFY(!form->b_Sobe->isEnabled()); // on loading order 1
    QVERIFY(form->b_Desce->isEnabled());
    // The second argument is the direction, true for up. The third order goes from 3 to 2, and the
    // second, which held 2, takes 3; the first keeps 1.
    form->moveOrdem(orders.at(2), true);
    QCOMPARE(m_fx->loadingOrders(romaneio),
             (QStringList{QStringLiteral("%1:1").arg(orders[0]), QStringLiteral("%1:3").arg(orders[1]),
                          QStringLiteral("%1:2").arg(orders[2])}));
    // The cursor came back to the moved order.
    QCOMPARE(form->Q_Pedido_Romaneio->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asFloat(), double(orders.at(2)));
    // Down this time: the first order goes from 1 to 2. loadingOrders returns its entries in key
    // order, so the lowest key is still the first entry although its loading order has changed.
    form->moveOrdem(orders.at(0), false);
    QCOMPARE(m_fx->loadingOrders(romaneio).first(), QStringLiteral("%1:2").arg(orders[0]));
    form->Q_Pedido_Romaneio->last();
    QVERIFY(!form->b_Desce->isEnabled()); // on the highest
}

void TestLoadingLists::batchBeyondAThousand()
{
    const qint64 first = m_fx->order();
    // One order and 1099 copies make 1100, enough to pass the thousand within a single click.
    const QList<qint64> copies = m_fx->copies(first, 1099);
    QCOMPARE(copies.size(), 1099);
    auto form = openForm(Kind::Plain);
    QCOMPARE(form->pedidosDisponiveis().size(), 1100);
    QCOMPARE(runAction([&] { form->adicionaTodos(); }), QStringLiteral("-"));
    const qint64 romaneio = form->romaneioAtual();
    QCOMPARE(m_fx->scalar(QStringLiteral("SELECT count(*) FROM kovra_ven.pedido WHERE sequencial_romaneio = %1").arg(romaneio)).toInt(),
             1100);
    // Numbered 1 to 1100 without gaps, in the order of the keys.
    QCOMPARE(m_fx->scalar(QStringLiteral("SELECT count(*) FROM (SELECT ordem_carregamento, row_number() OVER (ORDER BY sequencial_pedido) r "
                                         "FROM kovra_ven.pedido WHERE sequencial_romaneio = %1) x WHERE ordem_carregamento = r")
                              .arg(romaneio))
                 .toInt(),
             1100);
    // One client: one overdue-client check.
    QCOMPARE(m_fx->orders().overdueCalls, 1);
    QCOMPARE(form->Label4->text(), QStringLiteral("1100"));
    // 1100 orders of 10 kg each; the figure is written with a point for thousands and a comma
    // before three decimals.
    QCOMPARE(form->Label5->text(), QStringLiteral("11.000,000 KG"));
}

// "Quantidade Pedidos 0   Peso 0,000 KG": no caption runs into a figure.
void TestLoadingLists::bottomBarShowsEachFigureBesideItsCaption()
{
    auto form = openForm(Kind::Plain);
    form->show();
    // Positions and text widths are measured below, so the form has to be laid out first.
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QCOMPARE(form->Label4->text(), QStringLiteral("0"));
    QCOMPARE(form->Label5->text(), QStringLiteral("0,000 KG"));
    // Listed from left to right as they stand in the bar, so each label is measured against its
    // left neighbour.
    const QList<QLabel *> run{form->Label2, form->Label4, form->Label3, form->Label5};
    for (int i = 1; i < run.size(); ++i) {
        // Measures from the end of the drawn text, not from the label's right edge: a label may be
        // wider or narrower than its text, and only the text can run into the next figure. The gap
        // is negative when they overlap.
        const int gap = run[i]->x() - (run[i - 1]->x() + run[i - 1]->fontMetrics().horizontalAdvance(run[i - 1]->text()));
        QVERIFY2(gap >= 6, qPrintable(QStringLiteral("%1 | %2: %3 px").arg(run[i - 1]->text(), run[i]->text()).arg(gap)));
    }
}

// The cases with "Last" start from a list of one order, the others from three. Each stands for a
// different reason why orders, or the emptied list, go or stay.
enum class Removal { OneOfThree, LastOfOwn, LastOfOthers, LastWithItemRows, Invoiced, AllWithPickedLots };
Q_DECLARE_METATYPE(Removal)

void TestLoadingLists::removal_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<Removal>("removal");
    QTest::addColumn<int>("left");          // orders left on the list
    QTest::addColumn<bool>("listKept");
    QTest::addColumn<QStringList>("loading"); // loading orders left, by position of the seeded orders ("1:2": second order, 2)

    // Of the orders numbered 1, 2, 3 the middle one leaves. The first keeps 1 and the third moves
    // from 3 to 2, so no gap remains.
    QTest::newRow("one of three: the rest renumbered") << Kind::Plain << Removal::OneOfThree << 2 << true
                                                       << QStringList{"0:1", "2:2"};
    QTest::newRow("ordered, one of three") << Kind::LoadingOrder << Removal::OneOfThree << 2 << true << QStringList{"0:1", "2:2"};
    QTest::newRow("the last of the user's list deletes it") << Kind::Plain << Removal::LastOfOwn << 0 << false << QStringList{};
    // Same removal as the row above, except that the list was created by GERENTE: the list row
    // survives, empty.
    QTest::newRow("the last of another user's list keeps it") << Kind::Plain << Removal::LastOfOthers << 0 << true << QStringList{};
    QTest::newRow("plain: a list with item rows is kept") << Kind::Plain << Removal::LastWithItemRows << 0 << true << QStringList{};
    QTest::newRow("ordered: a list with item rows is kept")
        << Kind::LoadingOrder << Removal::LastWithItemRows << 0 << true << QStringList{};
    // Removal is all or nothing with regard to invoiced orders: one of them among three keeps the
    // other two on the list, with their numbers unchanged.
    QTest::newRow("an invoiced order among them: nothing leaves")
        << Kind::Plain << Removal::Invoiced << 3 << true << QStringList{"0:1", "1:2", "2:3"};
    // Picked lots work order by order: the first and third leave, the second stays and is
    // renumbered from 2 to 1.
    QTest::newRow("ordered, all: orders with picked lots stay")
        << Kind::LoadingOrder << Removal::AllWithPickedLots << 1 << true << QStringList{"1:1"};
}

void TestLoadingLists::removal()
{
    QFETCH(Kind, kind);
    QFETCH(Removal, removal);
    QFETCH(int, left);
    QFETCH(bool, listKept);
    QFETCH(QStringList, loading);

    const qint64 romaneio = m_fx->loadingList(removal == Removal::LastOfOthers ? QStringLiteral("GERENTE") : QStringLiteral("VENDEDOR1"));
    const int count = (removal == Removal::OneOfThree || removal == Removal::Invoiced || removal == Removal::AllWithPickedLots) ? 3 : 1;
    QList<qint64> orders;
    for (int i = 0; i < count; ++i)
        orders << m_fx->order();
    // For the single-order cases placeOnList uses the first number only, so the same three numbers
    // serve both sizes.
    placeOnList(*m_fx, romaneio, orders, {1, 2, 3});
    if (removal == Removal::LastWithItemRows)
        QCOMPARE(m_fx->admin(QStringLiteral("INSERT INTO kovra_ven.item_romaneio VALUES (1, %1)").arg(romaneio)), QString());
    // The invoiced order is the last of the three, so a form that removed orders one by one would
    // already have taken two off before meeting it; the check that all three stay catches that.
    if (removal == Removal::Invoiced)
        QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_ven.pedido SET situacao = 'F' WHERE sequencial_pedido = %1").arg(orders[2])),
                 QString());
    // Adds a lot row for each item of the second order. That order is in the middle on purpose:
    // its number has to change once the first is gone.
    if (removal == Removal::AllWithPickedLots)
        QCOMPARE(m_fx->admin(QStringLiteral("INSERT INTO kovra_ven.item_pedido_lote SELECT 1, sequencial_item_pedido FROM "
                                            "kovra_ven.item_pedido WHERE sequencial_pedido = %1")
                                 .arg(orders[1])),
                 QString());

    auto form = openForm(kind);
    form->abreRomaneio(romaneio);
    QString outcome;
    // The invoiced and picked-lot cases go through the "all" command; the rest name their orders,
    // and the cases with one order name the whole list.
    switch (removal) {
    case Removal::OneOfThree:
        outcome = runAction([&] { form->removePedidos({orders[1]}); });
        break;
    case Removal::Invoiced:
    case Removal::AllWithPickedLots:
        outcome = runAction([&] { form->removeTodos(); });
        break;
    default:
        outcome = runAction([&] { form->removePedidos(orders); });
        break;
    }
    // The invoiced order stops the click after its box, and the list stays current on the screen,
    // ready for another attempt.
    if (removal == Removal::Invoiced) {
        QCOMPARE(outcome, QString());
        QCOMPARE(m_script->last().text, QStringLiteral("Operação não Permitida! O Pedido (%1), está Faturado!").arg(orders[2]));
        QVERIFY(form->temRomaneioAtual());
    } else {
        QCOMPARE(outcome, QStringLiteral("-"));
    }
    QCOMPARE(m_fx->scalar(QStringLiteral("SELECT count(*) FROM kovra_ven.pedido WHERE sequencial_romaneio = %1").arg(romaneio)).toInt(),
             left);
    QCOMPARE(m_fx->scalar(QStringLiteral("SELECT count(*) FROM kovra_ven.romaneio WHERE sequencial_romaneio = %1").arg(romaneio)).toInt(),
             listKept ? 1 : 0);
    // Turns the row's positions into real keys: "2:2" becomes the third order's key with loading
    // order 2. Comparing the whole list also proves that nothing else is left on it.
    QStringList expected;
    for (const QString &l : loading)
        expected << QStringLiteral("%1:%2").arg(orders.at(l.section(':', 0, 0).toInt())).arg(l.section(':', 1, 1));
    QCOMPARE(m_fx->loadingOrders(romaneio), expected);
    if (removal != Removal::Invoiced) {
        // Orders that left carry no loading order.
        for (qint64 o : orders)
            if (!m_fx->loadingOrders(romaneio).join(' ').contains(QString::number(o) + ':'))
                QCOMPARE(m_fx->scalar(QStringLiteral("SELECT ordem_carregamento FROM kovra_ven.pedido WHERE sequencial_pedido = %1").arg(o))
                             .toInt(),
                         0);
    }
    // The screen lets go of the list when it is empty, and also after removing all when an order
    // with picked lots stays behind; the box title and the buttons return to their state without a
    // list.
    if (left == 0 || removal == Removal::AllWithPickedLots) {
        QVERIFY(!form->temRomaneioAtual());
        QCOMPARE(form->GroupBox2->title(), QStringLiteral("Romaneio"));
        QVERIFY(form->B_Sair->isEnabled());
        QVERIFY(!form->b_Enviar->isEnabled());
    }
}

namespace {

// Clerk B, in a session of its own, puts the order on a new list of its own
// and commits; returns the list's key (0 on a failure, with a warning).
qint64 otherClerkTakes(const TestDatabase &db, qint64 order)
{
    // The inner block ends the lives of the query and the connection object before removeDatabase
    // is called; Qt requires that no object still uses a connection when it is removed.
    qint64 romaneio = 0;
    {
        QSqlDatabase b = db.connect(QStringLiteral("clerk_b"));
        QSqlQuery q(b);
        // The key comes from the sequence, so a list created later with a key from the same
        // sequence gets a higher one.
        if (!q.exec(QStringLiteral("SELECT nextval('kovra_ven.sq_romaneio')")) || !q.next()) {
            qWarning("%s", qPrintable(q.lastError().text()));
        } else {
            romaneio = q.value(0).toLongLong();
            // The UPDATE takes the order only while it is on no list, and exactly one changed row
            // counts as success: had someone else taken it, no row would match and the function
            // would return 0.
            if (!q.exec(QStringLiteral("INSERT INTO kovra_ven.romaneio (sequencial_romaneio, codigo_empresa, data) "
                                       "VALUES (%1, 1, localtimestamp)")
                            .arg(romaneio))
                || !q.exec(QStringLiteral("UPDATE kovra_ven.pedido SET sequencial_romaneio = %1, ordem_carregamento = 1 "
                                          "WHERE sequencial_pedido = %2 AND sequencial_romaneio IS NULL")
                               .arg(romaneio)
                               .arg(order))
                || q.numRowsAffected() != 1) {
                qWarning("%s", qPrintable(q.lastError().text()));
                romaneio = 0;
            }
        }
        b.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("clerk_b"));
    return romaneio;
}

} // namespace

// Clerk A's form lists orders X and Y; clerk B puts X on a list first. A's
// click is refused naming X and B's list, and nothing of it is written: no
// list of A's, Y still free; A's eligible list no longer offers X.
void TestLoadingLists::orderTakenMeanwhileIsRefused()
{
    const qint64 x = m_fx->order();
    const qint64 y = m_fx->order();
    // The form reads its eligible orders now, before clerk B acts, so what it shows is out of date
    // by the time of the click.
    auto form = openForm(Kind::Plain);
    QVERIFY(form->pedidosDisponiveis().contains(x) && form->pedidosDisponiveis().contains(y));
    const qint64 taken = otherClerkTakes(m_fx->fx().test(), x);
    QVERIFY(taken > 0);

    form->DBGrid1->selectAll();
    // guarded wraps the click as the application does for its handlers, so a refusal raised as an
    // error ends up as a message box, which m_script records.
    guarded(form.get(), [&] { form->b_Adiciona->click(); });

    // The box has a heading and then a line per order taken, separated by a carriage return. Y is
    // not named, although it was part of the same click.
    QCOMPARE(m_script->last().text, QStringLiteral("Nenhum pedido foi incluído: o(s) pedido(s) abaixo já está(ão) em "
                                                   "outro romaneio.\rPedido %1 no romaneio %2")
                                        .arg(x)
                                        .arg(taken));
    // The one list is clerk B's. This refusal must come before A's list is kept, unlike the cost
    // object case, where an empty list stays behind.
    QCOMPARE(m_fx->scalar(QStringLiteral("SELECT count(*) FROM kovra_ven.romaneio")).toInt(), 1);
    // Reads the whole table as one string, such as "7:3 8:-" for order 7 on list 3 and order 8 on
    // none, so a change to either order shows.
    QCOMPARE(m_fx->scalar(QStringLiteral("SELECT string_agg(sequencial_pedido || ':' || coalesce(sequencial_romaneio::text, '-'), ' ' "
                                         "ORDER BY sequencial_pedido) FROM kovra_ven.pedido"))
                 .toString(),
             QStringLiteral("%1:%2 %3:-").arg(x).arg(taken).arg(y));
    QCOMPARE(form->romaneioAtual(), 0);
    // The refused click also has to refresh the eligible list; otherwise the next select-all would
    // pick X again and be refused again.
    QCOMPARE(form->pedidosDisponiveis(), QList<qint64>{y});

    // Y alone goes in at the next click, on a list of A's own.
    form->DBGrid1->selectAll();
    guarded(form.get(), [&] { form->b_Adiciona->click(); });
    // List keys rise with the sequence, so a higher key proves that this is a new list and not
    // clerk B's.
    QVERIFY(form->romaneioAtual() > taken);
    QCOMPARE(m_fx->scalar(QStringLiteral("SELECT sequencial_romaneio FROM kovra_ven.pedido WHERE sequencial_pedido = %1").arg(y))
                 .toLongLong(),
             form->romaneioAtual());
}

// A list whose orders another clerk took away meanwhile is not sent to the
// expedition: there is nothing to load.
void TestLoadingLists::listLeftWithoutOrdersIsNotSent()
{
    const qint64 x = m_fx->order();
    auto form = openForm(Kind::Plain);
    form->DBGrid1->selectAll();
    guarded(form.get(), [&] { form->b_Adiciona->click(); });
    const qint64 romaneio = form->romaneioAtual();
    QVERIFY(romaneio > 0);
    // Takes the order off behind the form's back: the form still believes that its list holds one
    // order.
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_ven.pedido SET sequencial_romaneio = NULL WHERE sequencial_pedido = %1").arg(x)),
             QString());

    // The button still reflects the old state, so the form can't rely on it and has to look at the
    // database when the click comes.
    QVERIFY(form->b_Enviar->isEnabled());
    guarded(form.get(), [&] { form->b_Enviar->click(); });
    QCOMPARE(m_script->last().text,
             QStringLiteral("O romaneio %1 não possui pedidos e não pode ser enviado para a expedição.").arg(romaneio));
    // The refusal must leave the list unmarked: expedido is still 0, so it does not count as sent
    // to the expedition.
    QCOMPARE(m_fx->scalar(QStringLiteral("SELECT expedido FROM kovra_ven.romaneio WHERE sequencial_romaneio = %1").arg(romaneio))
                 .toInt(),
             0);
}

// Builds a main() with a QApplication, which the forms need as widgets. The .moc include after it
// is required because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TestLoadingLists)
#include "tst_loadinglists.moc"
