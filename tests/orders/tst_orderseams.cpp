// The seams between the order forms and their dialogs: the registries of the
// forms other modules build, the current order list and order detail, and a
// small dialog that reads a seeded order through the order-detail seam with no
// order form open.

#include "tests/support/HostSessionFixture.h"
#include "tests/support/SeededOrder.h"

#include "orders/OrderDialogs.h"
#include "tests/support/OrderDetailStandIn.h"

#include "orders/OrderSeams.h"

#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Form.h"

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <type_traits>

namespace {

// One registry entry, driven without knowing its signature: install a
// recorder that writes what it received, uninstall, and call with known
// arguments.
struct EntryProbe
{
    // The recorder keeps a reference to received, so that list has to live until uninstall is
    // called.
    std::function<void(QStringList &received)> install;
    std::function<void()> uninstall;
    // Takes an owner for all entries alike; those whose signature has no form ignore it.
    std::function<void(Form &owner)> call;
    QString expected; // what the recorder must receive
};

// Args is deduced from entry alone. std::type_identity_t keeps the other two parameters out of the
// deduction, because a lambda is not a std::function and would make it fail; this way it is simply
// converted.
template <typename... Args>
EntryProbe probe(DialogEntry<void(Args...)> &entry, std::type_identity_t<std::function<QString(Args...)>> describe,
                 std::type_identity_t<std::function<void(DialogEntry<void(Args...)> &, Form &)>> call, QString expected)
{
    // The entry is captured by reference, as install and uninstall must act on the registry
    // itself, while describe and call are copied so that the probe can be stored in a test row.
    return EntryProbe{
        [&entry, describe](QStringList &received) {
            // Adds one text per call, so the length of received also tells how often the entry
            // ran.
            entry.install([&received, describe](Args... args) { received << describe(args...); });
        },
        [&entry] { entry.uninstall(); },
        [&entry, call](Form &owner) { call(entry, owner); },
        std::move(expected),
    };
}

// Shaped as a plain function so that it can serve directly as the describe argument for entries
// that take nothing but the owner.
QString ownerName(Form &owner)
{
    return owner.objectName();
}

// The order detail's seam filled from the seeded order's rows: header,
// items and client, as the order detail holds them.
class SeededOrderDetail : public OrderDetailStandIn
{
public:
    // The header must be opened before the client, whose key is read from the header's current
    // row.
    explicit SeededOrderDetail(qint64 order)
        : m_header(QStringLiteral("Data_Base")), m_items(QStringLiteral("Data_Base")),
          m_client(QStringLiteral("Data_Base")), m_itemSource(&m_items)
    {
        m_header.sql().setLines({QStringLiteral("SELECT * FROM KOVRA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO")});
        m_header.paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setValue(order);
        m_header.open();
        // The order by key makes the row reached by last() predictable; the dialog test counts on
        // it being the item by unit.
        m_items.sql().setLines({QStringLiteral("SELECT * FROM KOVRA_VEN.ITEM_PEDIDO"),
                                QStringLiteral(" WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"),
                                QStringLiteral(" ORDER BY SEQUENCIAL_ITEM_PEDIDO")});
        m_items.paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setValue(order);
        m_items.open();
        m_client.sql().setLines({QStringLiteral("SELECT * FROM KOVRA_FIN.CLIENTE WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE")});
        m_client.paramByName(QStringLiteral("CODIGO_CLIENTE"))
            .setValue(m_header.fieldByName(QStringLiteral("CODIGO_CLIENTE")).value());
        m_client.open();
    }

    // These accessors hand out references to members, valid only as long as this object lives.
    Query &header() override { return m_header; }
    Query &items() override { return m_items; }
    DataSource &itemSource() override { return m_itemSource; }
    Query &client() override { return m_client; }
    void setOldSequencialProduto(qint64 sequencialProduto) override { oldProduto = sequencialProduto; }

    // Stays 0 until a dialog reports a product, which lets the test see that opening for a new
    // item reports none.
    qint64 oldProduto = 0;

private:
    Query m_header;
    Query m_items;
    Query m_client;
    // Declared after m_items, to which it points: it is built after that query and destroyed
    // before it.
    DataSource m_itemSource;
};

// A dialog as the order-side dialogs are built: it knows only the seam. It
// shows the order's number and client and binds a grid to the order's items;
// opening it on a changed item records the item's product as the item
// dialog does.
class OrderItemsDialog : public Form
{
public:
    // Everything is read while the dialog is being built, so an order detail has to be registered
    // by then.
    explicit OrderItemsDialog(Form &owner, OrderDialogs::ItemAction action) : Form(&owner)
    {
        setObjectName(QStringLiteral("F_TesteItensPedido"));
        // Throws when no order is open, before any widget exists; the error leaves the constructor
        // and reaches whoever opened the dialog.
        OrderDetailSeam &order = CurrentOrderDetail::current();
        title = new QLabel(this);
        // Both texts are put in by one arg() call, so a percent sign in the client's name is not
        // taken for a place marker.
        title->setText(QStringLiteral("Pedido %1 - %2")
                           .arg(order.header().fieldByName(QStringLiteral("NUMERO_PEDIDO")).asString(),
                                order.client().fieldByName(QStringLiteral("RAZAO_SOCIAL")).asString()));
        grid = new DataGrid(this);
        // The grid shares the data source of the order detail, which therefore has to outlive the
        // dialog.
        grid->setDataSource(&order.itemSource());
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(title);
        layout->addWidget(grid);
        // Reads the product from the row the items query stands on, so the caller must have moved
        // to the item before opening the dialog.
        if (action == OrderDialogs::ItemAction::Change)
            order.setOldSequencialProduto(order.items().fieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).value().toLongLong());
    }

    QLabel *title;
    DataGrid *grid;
};

} // namespace

// Lets a test row carry the probe as a QVariant. The macro has to stand at global scope, outside
// the unnamed namespace, and needs a type that can be default-built and copied.
Q_DECLARE_METATYPE(EntryProbe)

class TestOrderSeams : public QObject
{
    Q_OBJECT
private slots:
    void registryEntries_data();
    void registryEntries();
    void currentSeams();
    void dialogOnSeededOrder();
};

void TestOrderSeams::registryEntries_data()
{
    using namespace OrderDialogs;
    using Action = ItemAction;
    // The expected text travels inside the probe; caption is the start of the message shown when
    // the entry is not installed.
    QTest::addColumn<EntryProbe>("entry");
    QTest::addColumn<QString>("caption");

    // ItemAction::Delete is written as its number, hence the 2 after the owner's name.
    QTest::newRow("item dialog") << probe<Form &, ItemAction>(
        itemDialog(), [](Form &o, ItemAction a) { return ownerName(o) + " " + QString::number(int(a)); },
        [](auto &e, Form &o) { e(o, Action::Delete); }, "F_Dono 2") << "O detalhe de itens do pedido";
    QTest::newRow("cut list") << probe<Form &>(cutList(), ownerName, [](auto &e, Form &o) { e(o); }, "F_Dono")
                              << "A lista de cortes de produtos";
    QTest::newRow("cut item") << probe<Form &>(cutItem(), ownerName, [](auto &e, Form &o) { e(o); }, "F_Dono")
                              << "O corte de produto";
    // Takes no owner. The key is above 4294967295, so cutting it to 32 bits anywhere on the way
    // would show.
    QTest::newRow("cancellation") << probe<qint64>(
        cancellation(), [](qint64 k) { return QString::number(k); }, [](auto &e, Form &) { e(9000000001LL); },
        "9000000001") << "O cancelamento de pedido";
    // Passes true, the value that is not the default of a bool, so a flag lost on the way would
    // read "mover".
    QTest::newRow("move, undo") << probe<Form &, bool>(
        move(), [](Form &o, bool undo) { return ownerName(o) + (undo ? " desfazer" : " mover"); },
        [](auto &e, Form &o) { e(o, true); }, "F_Dono desfazer") << "A movimentação de pedido";
    QTest::newRow("print") << probe<Form &>(print(), ownerName, [](auto &e, Form &o) { e(o); }, "F_Dono")
                           << "A impressão de pedidos";
    QTest::newRow("stock balance") << probe<Form &>(stockBalance(), ownerName, [](auto &e, Form &o) { e(o); }, "F_Dono")
                                   << "A consulta de saldo de estoque";
    // The four arguments have different types and are joined in their order, so a swapped or
    // dropped one changes the text.
    QTest::newRow("loading lists by loading order, filtered by team")
        << probe<Form &, LoadingListForm, const QString &, bool>(
               loadingLists(),
               [](Form &o, LoadingListForm f, const QString &filtro, bool shown) {
                   return QStringList{ownerName(o), QString::number(int(f)), filtro, shown ? "shown" : "all"}.join(' ');
               },
               [](auto &e, Form &o) { e(o, LoadingListForm::LoadingOrder, QStringLiteral("E"), true); },
               "F_Dono 1 E shown")
        << "O romaneio";
    // The data pointer is null here and is described only by its presence; the recorder never
    // reads through it.
    QTest::newRow("price release of an existing release")
        << probe<Form &, qint64, qint64, const TLiberacaoTelaPedido *>(
               priceRelease(),
               [](Form &o, qint64 company, qint64 release, const TLiberacaoTelaPedido *data) {
                   return QStringList{ownerName(o), QString::number(company), QString::number(release),
                                      data ? "dados" : "sem dados"}
                       .join(' ');
               },
               [](auto &e, Form &o) { e(o, 3, 77, nullptr); }, "F_Dono 3 77 sem dados")
        << "A liberação de preço";
    // The category passes as a QVariant and is compared by its text, so 4 becomes "4".
    QTest::newRow("credit request") << probe<qint64, const QString &, const QVariant &>(
        creditRequest(),
        [](qint64 client, const QString &origem, const QVariant &categoria) {
            return QString::number(client) + " " + origem + " " + categoria.toString();
        },
        [](auto &e, Form &) { e(1001, QStringLiteral("PD"), QVariant(4)); }, "1001 PD 4") << "A solicitação de limite de crédito";
}

// The registry entries are shared by the whole program, so a row starts and ends with its entry
// uninstalled and leaves nothing to the next one.
void TestOrderSeams::registryEntries()
{
    QFETCH(EntryProbe, entry);
    QFETCH(QString, caption);
    Form owner;
    // This name is what the expected texts of the rows repeat through ownerName().
    owner.setObjectName(QStringLiteral("F_Dono"));

    // Nobody installed it: a clear error, and nothing runs.
    entry.uninstall();
    try {
        entry.call(owner);
        QFAIL("an uninstalled entry opened nothing and said nothing");
    } catch (const Error &e) {
        QCOMPARE(e.message(), caption + QStringLiteral(" não está disponível."));
    }

    // Installed: called once, with the arguments as given.
    QStringList received;
    entry.install(received);
    entry.call(owner);
    // Comparing the whole list checks two things at once: a single call and the right arguments.
    QCOMPARE(received, QStringList{entry.expected});

    entry.uninstall();
    // Uninstalling brings the error back, and the unchanged count below shows that the old
    // recorder was not run again.
    QVERIFY_THROWS_EXCEPTION(Error, entry.call(owner));
    QCOMPARE(received.size(), 1);
}

namespace {

// The smallest list a registration needs; only its identity matters here.
class NoOrderList : public OrderListSeam
{
public:
    // Throws because there is no query to refer to; the four accessors below go through it, so
    // reading any of them ends in an Error.
    Query &header() override { throw Error(QStringLiteral("unused")); }
    Query &observations() override { return header(); }
    Query &company() override { return header(); }
    Query &parameters() override { return header(); }
    Query &userRights() override { return header(); }
    qint64 codigoEmpresa() const override { return 0; }
    QDate data() const override { return {}; }
    QDate dataFinal() const override { return {}; }
    QString EqpVenda() const override { return QStringLiteral("0"); }
    QString RegVenda() const override { return QStringLiteral("0"); }
    QString origem() const override { return QStringLiteral("CA"); }
    bool vExibirQtdeNegociadaMixProduto() const override { return false; }
    bool vQtdeNegociadaPorItem() const override { return false; }
    bool ProcessoSimplificadoExpedicaoManual() const override { return false; }
    QList<qint64> shownOrders() const override { return {}; }
    bool ValidaTipoFretePedidoRomaneio(qint64) override { return true; }
    bool validaClienteInadimplenteRomaneio(qint64, qint64) override { return true; }
    QString usuarioInclusaoRomaneio() const override { return {}; }
    QDateTime dataInclusaoRomaneio() const override { return {}; }
    void refreshOrders() override {}
};

} // namespace

void TestOrderSeams::currentSeams()
{
    // find() answers null when nothing is registered, while current() throws; callers choose by
    // whether a missing list is an error to them.
    QVERIFY(!CurrentOrderList::find());
    try {
        CurrentOrderList::current();
        QFAIL("no order list is open");
    } catch (const Error &e) {
        QCOMPARE(e.message(), QStringLiteral("A lista de pedidos não está aberta."));
    }

    // Two separate objects, so that comparing addresses shows which one is current.
    NoOrderList first, second;
    {
        // Registers for as long as the variable lives; leaving the block is what takes the list
        // out again.
        CurrentOrderList::Registration outer(first);
        QCOMPARE(&CurrentOrderList::current(), &first);
        {
            // A list opened over another: the later one is current while it
            // lives, then the earlier one comes back.
            CurrentOrderList::Registration inner(second);
            QCOMPARE(&CurrentOrderList::current(), &second);
        }
        QCOMPARE(&CurrentOrderList::current(), &first);
        // The list and the detail are separate seams.
        QVERIFY(!CurrentOrderDetail::find());
    }
    // With both registrations gone the seam is empty again, as at the start.
    QVERIFY(!CurrentOrderList::find());

    // Registrations ending out of order never leave a dead one current.
    {
        // Held by a pointer so that it can end before the inner one; plain locals are always
        // destroyed in reverse order.
        auto outer = std::make_unique<CurrentOrderList::Registration>(first);
        CurrentOrderList::Registration inner(second);
        // Ending the earlier registration must not disturb the later one, which stays current.
        outer.reset();
        QCOMPARE(&CurrentOrderList::current(), &second);
    }
}

void TestOrderSeams::dialogOnSeededOrder()
{
    HostSessionFixture fx(QStringLiteral("orderseams_"), QStringLiteral("tests/support/seeded_order_registers.sql"));
    QVERIFY2(fx.error().isEmpty(), qPrintable(fx.error()));
    SeededOrder seeded(fx.test());
    const qint64 key = seeded.weightItem(QStringLiteral("100"), QStringLiteral("38.50"))
                           .unitItem(QStringLiteral("10"), QStringLiteral("13.90"))
                           .write();
    QVERIFY2(seeded.error().isEmpty(), qPrintable(seeded.error()));

    Form owner;
    owner.setObjectName(QStringLiteral("F_Dono"));
    // The handler replaces the real item dialog. A QCOMPARE or QVERIFY that fails inside it leaves
    // only the lambda, so nothing is thrown and openItems returns an empty text, which then fails
    // the comparison in the test.
    OrderDialogs::itemDialog().install([](Form &o, OrderDialogs::ItemAction action) {
        OrderItemsDialog dialog(o, action);
        QCOMPARE(dialog.grid->model()->rowCount(), 2);
        QVERIFY(dialog.title->text().startsWith(QStringLiteral("Pedido ")));
        throw Error(dialog.title->text()); // hands the shown title back to the test
    });
    // Turns either outcome into a text: the title thrown by the handler, or the message of the
    // seam when no order is open. The dialog is already destroyed when the text is compared.
    const auto openItems = [&owner](OrderDialogs::ItemAction action) {
        try {
            OrderDialogs::itemDialog()(owner, action);
        } catch (const Error &e) {
            return e.message();
        }
        return QString();
    };

    // Without an open order the dialog says so instead of reading nothing.
    QCOMPARE(openItems(OrderDialogs::ItemAction::New), QStringLiteral("Nenhum pedido está aberto no detalhe do pedido."));

    // Created only after the first attempt, which needed the seam to be empty.
    SeededOrderDetail order(key);
    // Declared after order, so it ends first and the seam never points to a destroyed order
    // detail.
    CurrentOrderDetail::Registration registration(order);
    QCOMPARE(order.items().recordCount(), 2);
    const QString client =
        fx.scalar(QStringLiteral("SELECT razao_social FROM kovra_fin.cliente WHERE codigo_cliente = %1").arg(SeedKeys::Client))
            .toString();
    // The number in the title equals the key returned by write(), and the client's name is fetched
    // separately from the register instead of being copied from the dialog.
    QCOMPARE(openItems(OrderDialogs::ItemAction::New), QStringLiteral("Pedido %1 - %2").arg(key).arg(client));
    // Opening for a new item must not report a product.
    QCOMPARE(order.oldProduto, 0);

    // A change records the current item's product back in the order detail.
    order.items().last();
    QCOMPARE(openItems(OrderDialogs::ItemAction::Change), QStringLiteral("Pedido %1 - %2").arg(key).arg(client));
    // last() moved to the item by unit, the second one written; the first item would have reported
    // another product.
    QCOMPARE(order.oldProduto, qint64(SeedKeys::ProductByUnit));
    // The entry outlives this test, so the handler is taken out before the slot ends.
    OrderDialogs::itemDialog().uninstall();
}

// Forms, labels and grids are widgets and need the full QApplication that this macro creates.
QTEST_MAIN(TestOrderSeams)
#include "tst_orderseams.moc"
