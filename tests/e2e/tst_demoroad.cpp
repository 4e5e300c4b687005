// A clerk's road on the shipped demo data, through the real screens with keys
// and clicks: the salesman types a new order in the order list (agent,
// client, three items by weight and by unit) and saves and closes it; the
// manager cuts an item, releases a price and puts the order on a loading
// list. Nothing on the road may be refused for want of registers: every box
// and window the screens show is one the road expects, and any other ends
// the step at once with the box's text or the window's name.

#include "tests/support/ModalSteps.h"
#include "tests/support/TestDatabase.h"

#include "approvals/ApprovalsDialogs.h"
#include "approvals/U_LiberacaoPreco.h"
#include "approvals/U_LiberacaoPrecoDetalhe.h"
#include "approvals/U_LiberacaoPrecoProduto.h"
#include "approvals/U_Solicita_Alteracao_Limite_Credito_Detalhe.h"
#include "framework/C_PesquisaGlobal5.h"
#include "loading_lists/LoadingListsInstall.h"
#include "loading_lists/U_AdicionaPedidoRomaneioCarregamento.h"
#include "loading_lists/U_ExpedicaoNovoConsultaClienteSefaz.h"
#include "order_dialogs/OrderDialogUnits.h"
#include "order_dialogs/U_DigitacaoPedidoCancelamento.h"
#include "order_dialogs/U_DigitacaoPedidoConsultaSaldo.h"
#include "order_dialogs/U_DigitacaoPedidoCorteProduto.h"
#include "order_dialogs/U_DigitacaoPedidoDetalheDistribuicaoFilho.h"
#include "order_dialogs/U_DigitacaoPedidoDetalheProduto.h"
#include "order_dialogs/U_DigitacaoPedidoMover.h"
#include "order_dialogs/U_DigitacaoPedidoParametroRelatorio.h"
#include "orders/OrderDialogs.h"
#include "orders/U_DigitacaoPedido.h"
#include "orders/U_DigitacaoPedidoDetalhe.h"

#include "platform/db/Database.h"
#include "framework/NumEdit.h"
#include "platform/db/Query.h"
#include "platform/ui/LimitedMemo.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/PrintDialog.h"
#include "platform/ui/Form.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SpeedButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Calls act(window) once the top-level window named name is the active one:
// the form's show and activation steps have run, as before the user's first key.
QPointer<QTimer> whenActive(const QString &name, std::function<void(QWidget *)> act, int timeoutMs)
{
    return whenFound(
        [name] {
            QWidget *w = visibleWindow(name);
            return w && QApplication::activeWindow() == w ? w : nullptr;
        },
        std::move(act), timeoutMs);
}

// Types text into a control as the user does: into the control, then Tab,
// so that its exit step runs.
void type(QWidget *control, const QString &text)
{
    control->setFocus(Qt::TabFocusReason);
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        edit->selectAll();
    QTest::keyClicks(control, text);
    QTest::keyClick(control, Qt::Key_Tab);
}

// Leaves a window as the user does, with its "&Sair"; a window that stays
// (its leaving was refused, and the refusal has failed the test) is closed.
void leave(QWidget *window, QWidget *exitButton)
{
    QPointer<QWidget> shown = window;
    QTest::mouseClick(exitButton, Qt::LeftButton);
    if (shown && shown->isVisible())
        shown->close();
}

// Types text into the cell of the grid's current row and column field as the
// user does: a click on the cell, the first key opens its editor, which takes
// the rest; the text stays in the editor until the user moves on.
void typeInCell(DataGrid &grid, const QString &field, const QString &text)
{
    const int column = grid.columnByFieldName(field)->index();
    const QRect cell = grid.visualRect(grid.model()->index(grid.currentRow(), column));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QTest::keyClick(&grid, text.at(0).toLatin1());
    const QList<QLineEdit *> editors = grid.findChildren<QLineEdit *>();
    if (!editors.isEmpty())
        QTest::keyClicks(editors.last(), text.mid(1));
}

// Shows a page of a tab widget as the user does: a click on its tab.
void showTab(QTabWidget &tabs, QWidget *page)
{
    QTabBar &bar = *tabs.tabBar();
    QTest::mouseClick(&bar, Qt::LeftButton, Qt::NoModifier, bar.tabRect(tabs.indexOf(page)).center());
}

QString texts(const QList<ShownMessage> &shown)
{
    QStringList out;
    for (const ShownMessage &m : shown)
        out << m.text;
    return out.join(QStringLiteral("\n---\n"));
}

// The boxes a step expects, in the order they come, each with its answer.
// Any other box fails the test at once and is answered No (or Cancel, or
// Ok), so that the refused action ends instead of going on.
class RoadBoxes
{
public:
    RoadBoxes(QList<QPair<QString, int>> expected = {}) : m_expected(std::move(expected))
    {
        m_script.answerWith([this](const ShownMessage &m) {
            const int next = m_script.count();
            if (next < m_expected.size() && m.text == m_expected.at(next).first)
                return m_expected.at(next).second;
            if (!QTest::currentTestFailed())
                QTest::qFail(qPrintable(QStringLiteral("unexpected box: ") + m.text), __FILE__, __LINE__);
            // No to a question, so that a window asking whether to save on
            // leaving is left without saving.
            return m.buttons == MessageButtons::Ok         ? int(ModalResult::Ok)
                   : m.buttons == MessageButtons::OkCancel ? int(ModalResult::Cancel)
                                                           : int(ModalResult::No);
        });
    }
    QString texts() const { return ::texts(m_script.shown()); }
    int count() const { return m_script.count(); }

private:
    QList<QPair<QString, int>> m_expected;
    MessageScript m_script;
};

// Waits until the step has ended (at once when the test failed meanwhile)
// and leaves the calling function when the test has failed.
#define AWAIT_STEP(step, timeoutMs)                                                                                    \
    QTRY_VERIFY_WITH_TIMEOUT(!(step), timeoutMs);                                                                      \
    if (QTest::currentTestFailed())                                                                                    \
    return

// One item of the order as the clerk types it in the item dialog.
struct TypedItem
{
    int product;      // the product's code
    QString quantity; // kilograms for a product sold by weight, units otherwise
    QString price;    // per kilogram or per unit, as typed
};

} // namespace

class TestDemoRoad : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void typesSavesAndClosesAnOrder();
    void cutsAnItem();
    void releasesAPrice();
    void releasesPricesOnTheSheet();
    void requestsACreditLimitChange();
    void loadsAndDispatchesTheOrder();
    void printsTheOrder();
    void showsTheStockBalance();
    void cancelsAnOrder();
    void movesAnOrder();
    void splitsAnOrderIntoChildOrders();

private:
    using ListPtr = std::unique_ptr<TF_DigitacaoPedido, void (*)(TF_DigitacaoPedido *)>;
    ListPtr listOfOrder(qint64 order);
    // Opens the order (the road's when 0) from its list with "&Altera", runs
    // act in the detail once it is active, and leaves the detail with "&Sair".
    void inDetail(const std::function<void(TF_DigitacaoPedidoDetalhe &)> &act, qint64 order = 0);
    qint64 itemOfProduct(int product) const;
    int roadClient() const;
    void typeAnOrder(int agent, int client, const QList<TypedItem> &items, QStringList &steps, qint64 &order,
                     const std::function<void(TF_DigitacaoPedidoDetalhe &)> &beforeSaving = {},
                     const QStringList &windowsBeforeSaving = {});
    void typeAnotherOrder(qint64 &order);
    void reopenTheOrder();
    void loginAs(const QString &user);
    QVariant scalar(const QString &sql) const { return m_db.scalarAdmin(sql); }
    TestDatabase m_db;
    QString m_connection = QStringLiteral("demoroad_vendedor1");
    std::unique_ptr<Database> m_dataBase;
    QStringList m_connections;
    qint64 m_order = 0;
    QTemporaryDir m_dir;
};

void TestDemoRoad::initTestCase()
{
    QVERIFY2(m_db.isValid(), qPrintable(m_db.error()));
    const QString loaded = m_db.loadDemo();
    QVERIFY2(loaded.isEmpty(), qPrintable(loaded));
    QVERIFY(m_db.connect(m_connection, QStringLiteral("VENDEDOR1")).isOpen());
    m_dataBase = std::make_unique<Database>(QStringLiteral("Data_Base"));
    m_dataBase->attach(m_connection);
    OrderDialogs::itemDialog().install(&TF_DigitacaoPedidoDetalheProduto::Executa);
    registerOrderSideDialogs();
    installApprovalsDialogs();
    LoadingLists::install();
    createForm<TF_PesquisaGlobal5>(nullptr, F_PesquisaGlobal5);
}

void TestDemoRoad::cleanupTestCase()
{
    if (F_PesquisaGlobal5) {
        TF_PesquisaGlobal5 *lookup = F_PesquisaGlobal5;
        F_PesquisaGlobal5 = nullptr;
        lookup->free();
    }
    LoadingLists::uninstall();
    uninstallApprovalsDialogs();
    unregisterOrderSideDialogs();
    OrderDialogs::itemDialog().uninstall();
    m_dataBase.reset();
    for (const QString &name : m_connections + QStringList{m_connection}) {
        if (!QSqlDatabase::contains(name))
            continue;
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
}

// A butcher of São Paulo served by the agent 5001, in good standing.
int TestDemoRoad::roadClient() const
{
    return scalar(QStringLiteral(
        "SELECT min(c.codigo_cliente) FROM kovra_fin.cliente c JOIN kovra_fin.cliente_representante cr USING (codigo_cliente) "
        "WHERE cr.codigo_representante = 5001 AND c.sequencial_regiao_venda = 1 AND c.cgc_matriz IS NULL "
        "AND c.sequencial_situacao_cliente = 1 AND c.nome_fantazia LIKE 'Açougue%'")).toInt();
}

// The order list's "&Novo": the agent, the client and condition 28 typed in
// the header, the items in one visit to the item dialog, then beforeSaving's
// steps in the detail (which may show windowsBeforeSaving), "&Grava" closing
// the order. steps names what was done; order is the saved order's key.
void TestDemoRoad::typeAnOrder(int agent, int client, const QList<TypedItem> &items, QStringList &steps, qint64 &order,
                               const std::function<void(TF_DigitacaoPedidoDetalhe &)> &beforeSaving,
                               const QStringList &windowsBeforeSaving)
{
    TF_DigitacaoPedido *list = createForm<TF_DigitacaoPedido>(nullptr, F_DigitacaoPedido);
    const auto freeList = qScopeGuard([&] {
        F_DigitacaoPedido = nullptr;
        list->free();
    });
    list->show();
    QVERIFY(QTest::qWaitForWindowExposed(list));

    RoadBoxes boxes({{QStringLiteral("Fechar o pedido?"), ModalResult::Yes}});
    UnexpectedWindows windows(QStringList{QStringLiteral("F_DigitacaoPedidoDetalhe"), QStringLiteral("F_DigitacaoPedidoDetalheProduto")}
                              + windowsBeforeSaving);
    QPointer<QTimer> detailStep = whenActive(QStringLiteral("F_DigitacaoPedidoDetalhe"), [&](QWidget *w) {
        TF_DigitacaoPedidoDetalhe &d = *F_DigitacaoPedidoDetalhe;
        type(d.DBEdit1, QString::number(agent));
        type(d.DBEdit4, QString::number(client));
        type(d.DBEdit6, QStringLiteral("28"));
        steps << QStringLiteral("header");
        // One visit to the item dialog: leaving the price of a complete item
        // saves it and makes room for the next one; "&Sair" leaves.
        QPointer<QTimer> itemStep = whenActive(QStringLiteral("F_DigitacaoPedidoDetalheProduto"), [&](QWidget *) {
            TF_DigitacaoPedidoDetalheProduto &p = *F_DigitacaoPedidoDetalheProduto;
            for (const TypedItem &item : items) {
                type(p.Codigo_Produto, QString::number(item.product));
                type(p.DBEdit2, item.quantity);
                type(p.DBEdit3, item.price);
                if (QTest::currentTestFailed())
                    return;
                const bool saved = F_DigitacaoPedidoDetalhe->Q_Item_Pedido->fieldByName(QStringLiteral("CODIGO_PRODUTO")).isNull();
                steps << (saved ? QStringLiteral("item %1").arg(item.product) : QStringLiteral("item %1 refused").arg(item.product));
            }
            QTest::mouseClick(p.B_Sair, Qt::LeftButton);
            if (p.isVisible())
                p.done(0);
        }, 60000);
        QTest::mouseClick(d.B_Adiciona, Qt::LeftButton);
        AWAIT_STEP(itemStep, 90000);
        if (beforeSaving) {
            beforeSaving(d);
            if (QTest::currentTestFailed())
                return;
        }
        QTest::mouseClick(d.B_Grava, Qt::LeftButton);
        order = qint64(F_DigitacaoPedido->MainTable->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asFloat());
        steps << QStringLiteral("saved");
        leave(w, d.B_Sair);
    }, 60000);
    QTest::mouseClick(list->B_Novo, Qt::LeftButton);
    AWAIT_STEP(detailStep, 600000);
    QCOMPARE(boxes.texts(), QStringLiteral("Fechar o pedido?"));
}

// The salesman VENDEDOR1 types, for the São Paulo agent 5001, an order of a
// butcher of the agent's region: two products by weight and one by unit.
void TestDemoRoad::typesSavesAndClosesAnOrder()
{
    const int client = roadClient();
    QVERIFY(client > 0);
    QStringList steps;
    typeAnOrder(5001, client,
                {{1005, QStringLiteral("44"), QStringLiteral("38,50")},
                 {1004, QStringLiteral("22"), QStringLiteral("42,90")},
                 {4010, QStringLiteral("30"), QStringLiteral("13,90")}},
                steps, m_order);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(steps, (QStringList{"header", "item 1005", "item 1004", "item 4010", "saved"}));

    // The order is stored closed, for the client and agent typed, with its three items.
    QVERIFY(m_order > 0);
    QCOMPARE(scalar(QStringLiteral("SELECT codigo_cliente || ' ' || codigo_representante || ' ' || fechado || ' ' || situacao "
                                   "FROM kovra_ven.pedido WHERE sequencial_pedido = %1").arg(m_order)).toString(),
             QStringLiteral("%1 5001 1 A").arg(client));
    QCOMPARE(scalar(QStringLiteral("SELECT string_agg(pr.codigo_produto || ' ' || i.tipo_unidade_medida || ' ' "
                                   "|| trim_scale(i.quantidade), ', ' ORDER BY i.sequencial_item_pedido) "
                                   "FROM kovra_ven.item_pedido i JOIN kovra_ven.produto pr USING (sequencial_produto) "
                                   "WHERE i.sequencial_pedido = %1").arg(m_order)).toString(),
             QStringLiteral("1005 P 44, 1004 P 22, 4010 U 30"));
}

// The library's connection becomes a session of user, as when that user
// starts the host program.
void TestDemoRoad::loginAs(const QString &user)
{
    const QString name = QStringLiteral("demoroad_") + user.toLower();
    if (!QSqlDatabase::contains(name))
        QVERIFY(m_db.connect(name, user).isOpen());
    m_dataBase->detach();
    m_dataBase->attach(name);
    m_connections << name;
}

// The order list as its own window, searched for the order by its number as
// the user searches it.
TestDemoRoad::ListPtr TestDemoRoad::listOfOrder(qint64 order)
{
    ListPtr list(createForm<TF_DigitacaoPedido>(nullptr, F_DigitacaoPedido), [](TF_DigitacaoPedido *l) {
        F_DigitacaoPedido = nullptr;
        l->free();
    });
    list->show();
    if (!QTest::qWaitForWindowExposed(list.get()))
        return list;
    // The period of the order's day, typed into the period's dates.
    const QDate day = scalar(QStringLiteral("SELECT data_emissao::date FROM kovra_ven.pedido WHERE sequencial_pedido = %1")
                                 .arg(order)).toDate();
    list->ComboPeriodo->setCurrentText(QStringLiteral("Periodo Personalizado"));
    for (DateEdit *edit : {list->Data, list->DataFinal}) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, day.toString(QStringLiteral("dd/MM/yyyy")));
    }
    list->ComboCampo->setCurrentText(QStringLiteral("Número Pedido"));
    list->ComboOperador->setCurrentText(QStringLiteral("="));
    list->Word_Search->setFocus();
    QTest::keyClicks(list->Word_Search, QString::number(order));
    QTest::mouseClick(list->B_Localiza, Qt::LeftButton);
    return list;
}

void TestDemoRoad::inDetail(const std::function<void(TF_DigitacaoPedidoDetalhe &)> &act, qint64 order)
{
    const qint64 key = order ? order : m_order;
    ListPtr list = listOfOrder(key);
    QVERIFY(list->MainTable->locate(QStringLiteral("SEQUENCIAL_PEDIDO"), double(key)));
    QPointer<QTimer> step = whenActive(QStringLiteral("F_DigitacaoPedidoDetalhe"), [&](QWidget *w) {
        QPointer<QWidget> window = w;
        TF_DigitacaoPedidoDetalhe *d = F_DigitacaoPedidoDetalhe;
        act(*d);
        if (window && !QTest::currentTestFailed())
            leave(window, d->B_Sair);
        else if (window && window->isVisible())
            window->close();
    }, 60000);
    QTest::mouseClick(list->B_Altera, Qt::LeftButton);
    AWAIT_STEP(step, 600000);
}

qint64 TestDemoRoad::itemOfProduct(int product) const
{
    return scalar(QStringLiteral("SELECT i.sequencial_item_pedido FROM kovra_ven.item_pedido i "
                                 "JOIN kovra_ven.produto pr USING (sequencial_produto) "
                                 "WHERE i.sequencial_pedido = %1 AND pr.codigo_produto = %2").arg(m_order).arg(product))
        .toLongLong();
}

// The manager reopens the closed order with his right ("&Reabrir"); leaving
// the detail saves it open.
void TestDemoRoad::reopenTheOrder()
{
    RoadBoxes boxes({{QStringLiteral("Dados alterados. Deseja gravar o registro?"), ModalResult::Yes}});
    {
        UnexpectedWindows windows({QStringLiteral("F_DigitacaoPedidoDetalhe")});
        inDetail([&](TF_DigitacaoPedidoDetalhe &d) {
            QCOMPARE(d.B_FecharPedido->text(), QStringLiteral("&Reabrir"));
            QTest::mouseClick(d.B_FecharPedido, Qt::LeftButton);
            QCOMPARE(d.B_FecharPedido->text(), QStringLiteral("&Fechar"));
        });
    }
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(boxes.texts(), QStringLiteral("Dados alterados. Deseja gravar o registro?"));
    QCOMPARE(scalar(QStringLiteral("SELECT fechado FROM kovra_ven.pedido WHERE sequencial_pedido = %1").arg(m_order)).toInt(), 0);
}

// The manager reopens the closed order (his right), and in the order open
// again cuts 6 of the 30 trays of sausage through the detail's cut dialog,
// with the reason; the item keeps 24; he closes the order again.
void TestDemoRoad::cutsAnItem()
{
    QVERIFY(m_order > 0);
    loginAs(QStringLiteral("GERENTE"));
    const qint64 item = itemOfProduct(4010);
    QVERIFY(item > 0);
    reopenTheOrder();
    if (QTest::currentTestFailed())
        return;

    bool cutShown = false;
    RoadBoxes boxes({{QStringLiteral("Fechar o pedido?"), ModalResult::Yes}});
    UnexpectedWindows windows({QStringLiteral("F_DigitacaoPedidoDetalhe"), QStringLiteral("F_DigitacaoPedidoCorteProduto")});
    inDetail([&](TF_DigitacaoPedidoDetalhe &d) {
        QVERIFY(d.btnCortarProdutoPedido->isVisible() && d.btnCortarProdutoPedido->isEnabled());
        QVERIFY(d.Q_Item_Pedido->locate(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"), double(item)));
        QPointer<QTimer> cutStep = whenActive(QStringLiteral("F_DigitacaoPedidoCorteProduto"), [&](QWidget *) {
            TF_DigitacaoPedidoCorteProduto &c = *F_DigitacaoPedidoCorteProduto;
            cutShown = true;
            c.nedtQtdeCortar->setFocus();
            QTest::keyClicks(c.nedtQtdeCortar, QStringLiteral("6"));
            c.mmJustificativa->setFocus();
            QTest::keyClicks(c.mmJustificativa, QStringLiteral("Falta de produto no estoque"));
            QTest::mouseClick(c.btnCortarProduto, Qt::LeftButton);
        }, 60000);
        QTest::mouseClick(d.btnCortarProdutoPedido, Qt::LeftButton);
        AWAIT_STEP(cutStep, 90000);
        QTest::mouseClick(d.B_Grava, Qt::LeftButton);
    });
    QVERIFY(cutShown);
    QCOMPARE(boxes.texts(), QStringLiteral("Fechar o pedido?"));
    QCOMPARE(scalar(QStringLiteral("SELECT trim_scale(quantidade) || ' ' || trim_scale(quantidade_corte) || ' ' || justificativa_corte "
                                   "|| ' ' || usuario_corte FROM kovra_ven.item_pedido WHERE sequencial_item_pedido = %1").arg(item))
                 .toString(),
             QStringLiteral("24 6 Falta de produto no estoque GERENTE"));
    QCOMPARE(scalar(QStringLiteral("SELECT fechado FROM kovra_ven.pedido WHERE sequencial_pedido = %1").arg(m_order)).toInt(), 1);
}

// The manager releases, from the item's "Liberar Preço" of the reopened
// order, a lower price of the rump steak: 37,00 instead of the table's 38,50,
// inside his band of up to 5 %; the release is stored for the item, and he
// closes the order again.
void TestDemoRoad::releasesAPrice()
{
    QVERIFY(m_order > 0);
    loginAs(QStringLiteral("GERENTE"));
    const qint64 item = itemOfProduct(1005);
    QVERIFY(item > 0);
    reopenTheOrder();
    if (QTest::currentTestFailed())
        return;

    bool released = false;
    RoadBoxes boxes({{QStringLiteral("Fechar o pedido?"), ModalResult::Yes}});
    UnexpectedWindows windows({QStringLiteral("F_DigitacaoPedidoDetalhe"), QStringLiteral("F_LiberacaoPrecoDetalhe")});
    inDetail([&](TF_DigitacaoPedidoDetalhe &d) {
        QVERIFY(d.btnLiberarPrecoVenda->isVisible() && d.btnLiberarPrecoVenda->isEnabled());
        QVERIFY(d.Q_Item_Pedido->locate(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"), double(item)));
        QPointer<QTimer> release = whenModal<TF_LiberacaoPrecoDetalhe>([&](TF_LiberacaoPrecoDetalhe *r) {
            released = true;
            QVERIFY(r->DBEdit4->isEnabled());
            type(r->DBEdit4, QStringLiteral("37,00"));
            QTest::mouseClick(r->B_Grava, Qt::LeftButton);
        }, 60000);
        QTest::mouseClick(d.btnLiberarPrecoVenda, Qt::LeftButton);
        AWAIT_STEP(release, 90000);
        QTest::mouseClick(d.B_Grava, Qt::LeftButton);
    });
    QVERIFY(released);
    QCOMPARE(boxes.texts(), QStringLiteral("Fechar o pedido?"));
    QCOMPARE(scalar(QStringLiteral("SELECT l.codigo_empresa || ' ' || l.codigo_cliente || ' ' || l.codigo_representante || ' ' "
                                   "|| trim_scale(l.preco_anterior) || ' ' || trim_scale(l.preco_liberado) || ' ' || l.usuario "
                                   "|| ' ' || l.liberado_preco_fora_alcada FROM kovra_ven.liberacao_preco l "
                                   "WHERE l.sequencial_item_pedido = %1").arg(item)).toString(),
             scalar(QStringLiteral("SELECT codigo_empresa || ' ' || codigo_cliente || ' ' || codigo_representante "
                                   "|| ' 38.5 37 GERENTE 0' FROM kovra_ven.pedido WHERE sequencial_pedido = %1").arg(m_order))
                 .toString());
    QCOMPARE(scalar(QStringLiteral("SELECT fechado FROM kovra_ven.pedido WHERE sequencial_pedido = %1").arg(m_order)).toInt(), 1);
}

// The manager opens the price-release list as its own window and its
// "Planilha de Liberação": for the butcher (his code typed, his agent found)
// and the head office's table 100, today, he adds a row with the rump steak
// at 34,90 and ends it with Tab; the release is stored at once.
void TestDemoRoad::releasesPricesOnTheSheet()
{
    loginAs(QStringLiteral("GERENTE"));
    const int client = roadClient();
    const QString entity = scalar(QStringLiteral("SELECT e.codigo_entidade FROM kovra_fin.cliente c JOIN kovra_ven.entidade e "
                                                 "USING (id_entidade) WHERE c.codigo_cliente = %1").arg(client)).toString();
    QVERIFY(!entity.isEmpty());
    FormPtr<TF_LiberacaoPreco> releases(createForm<TF_LiberacaoPreco>(nullptr, F_LiberacaoPreco));
    const auto forget = qScopeGuard([] { F_LiberacaoPreco = nullptr; });
    releases->show();
    QVERIFY(QTest::qWaitForWindowExposed(releases.get()));
    RoadBoxes boxes;
    UnexpectedWindows windows({QStringLiteral("F_LiberacaoPrecoProduto")});
    QString shown;
    QPointer<QTimer> step = whenActive(QStringLiteral("F_LiberacaoPrecoProduto"), [&](QWidget *w) {
        TF_LiberacaoPrecoProduto &p = *F_LiberacaoPrecoProduto;
        QCOMPARE(p.dblEmpresa->keyValue().toInt(), 1);
        type(p.NumEdit2, entity);
        type(p.NumEdit3, QStringLiteral("100"));
        // The head office's table prices by the unit: it takes no payment
        // condition, and "Executar" shows the sheet.
        QVERIFY(!p.NumEdit4->isEnabled());
        QTest::mouseClick(p.b_execute, Qt::LeftButton);
        shown = QStringLiteral("%1 | %2 | %3").arg(p.Label5->text(), p.Label2->text(), p.Label6->text());
        QVERIFY(p.B_Adiciona->isEnabled());
        QTest::mouseClick(p.B_Adiciona, Qt::LeftButton);
        DataGrid &grid = *p.DTVProduto;
        typeInCell(grid, QStringLiteral("CODIGO_PRODUTO"), QStringLiteral("1005"));
        typeInCell(grid, QStringLiteral("PRECO_LIBERADO"), QStringLiteral("34,90"));
        const QRect commission = grid.visualRect(
            grid.model()->index(grid.currentRow(), grid.columnByFieldName(QStringLiteral("COMISSAO"))->index()));
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, commission.center());
        QTest::keyClick(&grid, Qt::Key_Tab);
        if (QTest::currentTestFailed())
            return;
        leave(w, p.B_Sair);
    }, 60000);
    QTest::mouseClick(releases->SpeedButton1, Qt::LeftButton);
    AWAIT_STEP(step, 120000);
    QCOMPARE(boxes.texts(), QString());
    QVERIFY2(!shown.startsWith(QLatin1Char(' ')) && !shown.contains(QStringLiteral("|  |")) && !shown.endsWith(QLatin1Char(' ')),
             qPrintable(shown));
    // Below the table's price, inside his band of up to 5 %.
    QCOMPARE(scalar(QStringLiteral("SELECT l.codigo_empresa || ' ' || l.codigo_cliente || ' ' || trim_scale(l.preco_liberado) || ' ' "
                                   "|| l.usuario || ' ' || (l.data_vencimento = current_date) || ' ' "
                                   "|| (l.preco_liberado BETWEEN 0.95 * l.preco_anterior AND l.preco_anterior) || ' ' "
                                   "|| coalesce(l.liberado_preco_fora_alcada, 0) "
                                   "FROM kovra_ven.liberacao_preco l JOIN kovra_ven.produto pr USING (sequencial_produto) "
                                   "WHERE pr.codigo_produto = 1005 AND l.codigo_cliente = %1 AND l.sequencial_item_pedido IS NULL")
                        .arg(client)).toString(),
             QStringLiteral("1 %1 34.9 GERENTE t t 0").arg(client));
}

// The salesman asks, from the order's detail, for a higher credit limit of
// its client: "Solicitar &Crédito" opens the request, typed and saved.
void TestDemoRoad::requestsACreditLimitChange()
{
    QVERIFY(m_order > 0);
    loginAs(QStringLiteral("VENDEDOR1"));
    RoadBoxes boxes;
    UnexpectedWindows windows(
        {QStringLiteral("F_DigitacaoPedidoDetalhe"), QStringLiteral("F_Solicita_Alteracao_Limite_Credito_Detalhe")});
    bool requested = false;
    inDetail([&](TF_DigitacaoPedidoDetalhe &d) {
        QVERIFY(d.B_SolicitaCredito->isVisible() && d.B_SolicitaCredito->isEnabled());
        QPointer<QTimer> request = whenModal<TF_Solicita_Alteracao_Limite_Credito_Detalhe>(
            [&](TF_Solicita_Alteracao_Limite_Credito_Detalhe *r) {
                requested = true;
                r->DBE_ValorSolicitado->setFocus();
                QTest::keyClicks(r->DBE_ValorSolicitado, QStringLiteral("36000"));
                r->DBM_Motivo->setFocus();
                QTest::keyClicks(r->DBM_Motivo, QStringLiteral("Compras maiores para o fim de ano"));
                QTest::mouseClick(r->B_Grava, Qt::LeftButton);
            }, 60000);
        QTest::mouseClick(d.B_SolicitaCredito, Qt::LeftButton);
        AWAIT_STEP(request, 90000);
    });
    QVERIFY(requested);
    QCOMPARE(boxes.texts(), QString());
    QCOMPARE(scalar(QStringLiteral("SELECT codigo_cliente || ' ' || situacao || ' ' || usuario || ' ' || trim_scale(valor_solicitado) "
                                   "|| ' ' || motivo FROM kovra_fin.limite_solicitacao")).toString(),
             QStringLiteral("%1 P VENDEDOR1 36000 Compras maiores para o fim de ano")
                 .arg(scalar(QStringLiteral("SELECT codigo_cliente FROM kovra_ven.pedido WHERE sequencial_pedido = %1").arg(m_order)).toInt()));
}

// The manager makes a loading list from the order list: "&Gerar Romaneio"
// opens the loading orders of the head office with the shown order, a click
// on its row and ">" put it on a new list, "&Enviar Expedição" sends the list.
void TestDemoRoad::loadsAndDispatchesTheOrder()
{
    QVERIFY(m_order > 0);
    loginAs(QStringLiteral("GERENTE"));
    ListPtr list = listOfOrder(m_order);
    QVERIFY(list->MainTable->locate(QStringLiteral("SEQUENCIAL_PEDIDO"), double(m_order)));
    RoadBoxes boxes({{QStringLiteral("Deseja gerar um novo romaneio? "), ModalResult::Yes}});
    UnexpectedWindows windows({QStringLiteral("F_AdicionaPedidoRomaneioCarregamento"),
                               QStringLiteral("F_ExpedicaoNovoConsultaClienteSefaz")});
    QString progress;
    QPointer<QTimer> step = whenActive(QStringLiteral("F_AdicionaPedidoRomaneioCarregamento"), [&](QWidget *w) {
        auto &f = *static_cast<TF_AdicionaPedidoRomaneioCarregamento *>(w);
        QVERIFY(f.Q_Pedidos->isActive());
        QVERIFY(f.Q_Pedidos->locate(QStringLiteral("SEQUENCIAL_PEDIDO"), double(m_order)));
        const QRect row = f.DBGrid1->visualRect(f.DBGrid1->model()->index(f.Q_Pedidos->recNo() - 1, 0));
        QTest::mouseClick(f.DBGrid1->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
        QTest::mouseClick(f.b_Adiciona, Qt::LeftButton);
        progress = QStringLiteral("added: ") + boxes.texts();
        // The send shows the SEFAZ check of the list's clients; the user
        // closes it once its table is complete.
        QPointer<QTimer> check = whenFound(
            []() -> QWidget * {
                auto *c = qobject_cast<TF_ExpedicaoNovoConsultaClienteSefaz *>(
                    visibleWindow(QStringLiteral("F_ExpedicaoNovoConsultaClienteSefaz")));
                if (!c)
                    return nullptr;
                const QStringList lines = c->linhasResultado();
                return lines.size() >= 5 && lines.last().startsWith(QLatin1Char('+')) ? c : nullptr;
            },
            [](QWidget *c) { c->close(); }, 120000);
        QTest::mouseClick(f.b_Enviar, Qt::LeftButton);
        AWAIT_STEP(check, 120000);
        progress += QStringLiteral("; sent: ") + boxes.texts();
        leave(w, f.B_Sair);
    }, 60000);
    QTest::mouseClick(list->B_Carregamento, Qt::LeftButton);
    AWAIT_STEP(step, 600000);
    QCOMPARE(progress, QStringLiteral("added: Deseja gerar um novo romaneio? ; sent: Deseja gerar um novo romaneio? "));
    const qint64 romaneio = scalar(QStringLiteral("SELECT sequencial_romaneio FROM kovra_ven.pedido WHERE sequencial_pedido = %1")
                                       .arg(m_order)).toLongLong();
    QVERIFY2(romaneio > 0, qPrintable(progress));
    QCOMPARE(scalar(QStringLiteral("SELECT expedido FROM kovra_ven.romaneio WHERE sequencial_romaneio = %1").arg(romaneio)).toInt(), 1);
}

// The salesman prints his order from the order list: "Imprimir" shows the
// list's listing first (closed), then the order print, whose "Imprimir" goes
// through the printer dialog; the printer of this machine writes a PDF file.
void TestDemoRoad::printsTheOrder()
{
    QVERIFY(m_order > 0);
    loginAs(QStringLiteral("VENDEDOR1"));
    const QString pdf = m_dir.filePath(QStringLiteral("pedido.pdf"));
    ListPtr list = listOfOrder(m_order);
    QVERIFY(list->MainTable->locate(QStringLiteral("SEQUENCIAL_PEDIDO"), double(m_order)));
    RoadBoxes boxes;
    UnexpectedWindows windows({QStringLiteral("F_Preview"), QStringLiteral("F_DigitacaoPedidoParametroRelatorio"),
                               QStringLiteral("QPrintDialog")});
    QPointer<QTimer> listing = whenActive(QStringLiteral("F_Preview"), [](QWidget *w) { w->close(); }, 60000);
    QPointer<QTimer> step = whenActive(QStringLiteral("F_DigitacaoPedidoParametroRelatorio"), [&](QWidget *w) {
        auto &f = *static_cast<TF_DigitacaoPedidoParametroRelatorio *>(w);
        QPrinter &printer = *f.PrintDialog1->printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        QPointer<QTimer> accept = whenFound([] { return qobject_cast<QPrintDialog *>(QApplication::activeModalWidget()); },
                                            [](QWidget *d) { static_cast<QPrintDialog *>(d)->accept(); }, 60000);
        QTest::mouseClick(f.B_Imprime, Qt::LeftButton);
        AWAIT_STEP(accept, 120000);
        leave(w, f.B_Sair);
    }, 90000);
    QVERIFY(list->B_Print->isVisible() && list->B_Print->isEnabled());
    QTest::mouseClick(list->B_Print, Qt::LeftButton);
    AWAIT_STEP(listing, 120000);
    AWAIT_STEP(step, 300000);
    QCOMPARE(boxes.texts(), QString());
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(tool.waitForFinished(30000));
    const QString text = QString::fromUtf8(tool.readAllStandardOutput());
    const QString client = scalar(QStringLiteral("SELECT c.razao_social FROM kovra_ven.pedido p JOIN kovra_fin.cliente c "
                                                 "USING (codigo_cliente) WHERE p.sequencial_pedido = %1").arg(m_order)).toString();
    for (const QString &shown : {QStringLiteral("Pedidos de Venda"), QStringLiteral("Número Pedido: %1").arg(m_order),
                                 QStringLiteral("Cliente: ") + client, QStringLiteral("Alcatra")})
        QVERIFY2(text.contains(shown), qPrintable(shown + QStringLiteral(" not in:\n") + text.left(2000)));
}

// The salesman searches his list by the sales region of São Paulo and opens
// the stock balance ("Est&oque"): the day's allocation of every product to
// the region, what is sold and what is left.
void TestDemoRoad::showsTheStockBalance()
{
    loginAs(QStringLiteral("VENDEDOR1"));
    ListPtr list(createForm<TF_DigitacaoPedido>(nullptr, F_DigitacaoPedido), [](TF_DigitacaoPedido *l) {
        F_DigitacaoPedido = nullptr;
        l->free();
    });
    list->show();
    QVERIFY(QTest::qWaitForWindowExposed(list.get()));
    list->ComboCampo->setCurrentText(QStringLiteral("Região de Venda"));
    list->Word_Search->setFocus();
    QTest::keyClicks(list->Word_Search, QStringLiteral("1"));
    QTest::mouseClick(list->B_Localiza, Qt::LeftButton);
    RoadBoxes boxes;
    UnexpectedWindows windows({QStringLiteral("F_DigitacaoPedidoConsultaSaldo")});
    QStringList lines;
    QPointer<QTimer> step = whenActive(QStringLiteral("F_DigitacaoPedidoConsultaSaldo"), [&](QWidget *w) {
        DataGrid &grid = *F_DigitacaoPedidoConsultaSaldo->cxGrid1;
        for (int row = 0; row < grid.rowCount(); ++row) {
            const Decimal allocated = Decimal::fromVariant(grid.value(row, QStringLiteral("ESTOQUE")));
            const Decimal sold = Decimal::fromVariant(grid.value(row, QStringLiteral("VENDIDOS")));
            const Decimal left = Decimal::fromVariant(grid.value(row, QStringLiteral("DISPONIVEL")));
            lines << grid.value(row, QStringLiteral("DESCRICAO_PRODUTO")).toString()
                         + (allocated > Decimal() && left == allocated - sold ? QString() : QStringLiteral(" wrong"));
        }
        leave(w, F_DigitacaoPedidoConsultaSaldo->B_Sair);
    }, 60000);
    QVERIFY(list->B_Pesquisa_Principal->isVisible() && list->B_Pesquisa_Principal->isEnabled());
    QTest::mouseClick(list->B_Pesquisa_Principal, Qt::LeftButton);
    AWAIT_STEP(step, 120000);
    QCOMPARE(boxes.texts(), QString());
    const int allocated = scalar(QStringLiteral(
        "SELECT count(*) FROM kovra_ven.disponibilidade_regiao r JOIN kovra_ven.disponibilidade_produto p USING "
        "(id_disponibilidade_produto) JOIN kovra_ven.disponibilidade_venda v USING (id_disponibilidade_venda) "
        "WHERE v.codigo_empresa = 1 AND v.data = current_date AND r.sequencial_regiao_venda = 1")).toInt();
    QVERIFY(allocated > 5);
    QCOMPARE(lines.size(), allocated);
    QVERIFY2(lines.filter(QStringLiteral(" wrong")).isEmpty(), qPrintable(lines.join(QLatin1Char('\n'))));
}

// Another order of the butcher, typed by the salesman as the road's first
// one: a box of rump steak.
void TestDemoRoad::typeAnotherOrder(qint64 &order)
{
    loginAs(QStringLiteral("VENDEDOR1"));
    QStringList steps;
    typeAnOrder(5001, roadClient(), {{1005, QStringLiteral("20"), QStringLiteral("38,50")}}, steps, order);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(steps, (QStringList{"header", "item 1005", "saved"}));
    QVERIFY(order > 0 && order != m_order);
}

// The manager cancels an order the salesman typed, from the order list (his
// right): he confirms, chooses the reason in the cancellation dialog with the
// keys and confirms it; the order is cancelled with that reason.
void TestDemoRoad::cancelsAnOrder()
{
    qint64 order = 0;
    typeAnotherOrder(order);
    if (QTest::currentTestFailed())
        return;
    loginAs(QStringLiteral("GERENTE"));
    ListPtr list = listOfOrder(order);
    QVERIFY(list->MainTable->locate(QStringLiteral("SEQUENCIAL_PEDIDO"), double(order)));
    RoadBoxes boxes({{QStringLiteral("Deseja cancelar o pedido selecionado ?"), ModalResult::Yes}});
    UnexpectedWindows windows({QStringLiteral("F_DigitacaoPedidoCancelamento")});
    QString offered;
    QPointer<QTimer> step = whenActive(QStringLiteral("F_DigitacaoPedidoCancelamento"), [&](QWidget *) {
        TF_DigitacaoPedidoCancelamento &c = *F_DigitacaoPedidoCancelamento;
        for (int i = 0; i < c.cmbMotivo->count(); ++i)
            offered += c.cmbMotivo->itemText(i).trimmed() + QLatin1Char('|');
        c.cmbMotivo->setFocus();
        QTest::keyClick(c.cmbMotivo, Qt::Key_Down);
        QTest::mouseClick(c.btnConfirmar, Qt::LeftButton);
    }, 60000);
    QVERIFY(list->B_Cancela->isVisible() && list->B_Cancela->isEnabled());
    QTest::mouseClick(list->B_Cancela, Qt::LeftButton);
    AWAIT_STEP(step, 120000);
    QCOMPARE(boxes.texts(), QStringLiteral("Deseja cancelar o pedido selecionado ?"));
    const QString reasons = scalar(QStringLiteral("SELECT string_agg(descricao, '|' ORDER BY sequencial_motivo_cancelamento) "
                                                  "FROM kovra_ven.motivo_cancelamento WHERE sequencial_motivo_cancelamento <> 1"))
                                .toString();
    QCOMPARE(offered, QStringLiteral("|") + reasons + QLatin1Char('|'));
    QCOMPARE(scalar(QStringLiteral("SELECT p.situacao || ' ' || m.descricao FROM kovra_ven.pedido p JOIN kovra_ven.motivo_cancelamento m "
                                   "USING (sequencial_motivo_cancelamento) WHERE p.sequencial_pedido = %1").arg(order)).toString(),
             QStringLiteral("C ") + reasons.section(QLatin1Char('|'), 0, 0));
}

// The salesman moves an order he typed at the head office to the Mato Grosso
// plant: "&Mover", the plant chosen, confirmed; the order is cancelled at the
// head office and typed again, with its items, at the plant.
void TestDemoRoad::movesAnOrder()
{
    qint64 order = 0;
    typeAnotherOrder(order);
    if (QTest::currentTestFailed())
        return;
    ListPtr list = listOfOrder(order);
    QVERIFY(list->MainTable->locate(QStringLiteral("SEQUENCIAL_PEDIDO"), double(order)));
    const QString question = QStringLiteral("O Pedido %1 será cancelado na Empresa 1 e será movido para a Empresa 2. "
                                            "Confirma a operação?").arg(order);
    RoadBoxes boxes({{question, ModalResult::Yes}});
    UnexpectedWindows windows({QStringLiteral("F_DigitacaoPedidoMover")});
    QPointer<QTimer> step = whenActive(QStringLiteral("F_DigitacaoPedidoMover"), [&](QWidget *) {
        TF_DigitacaoPedidoMover &m = *F_DigitacaoPedidoMover;
        m.ComboEmpresa->setFocus();
        while (m.ComboEmpresa->keyValue().toInt() != 2 && m.ComboEmpresa->currentIndex() + 1 < m.ComboEmpresa->count())
            QTest::keyClick(m.ComboEmpresa, Qt::Key_Down);
        QCOMPARE(m.ComboEmpresa->keyValue().toInt(), 2);
        QTest::mouseClick(m.B_Confirmar, Qt::LeftButton);
    }, 60000);
    QVERIFY(list->B_MoverPedido->isVisible() && list->B_MoverPedido->isEnabled());
    QTest::mouseClick(list->B_MoverPedido, Qt::LeftButton);
    AWAIT_STEP(step, 120000);
    QCOMPARE(boxes.texts(), question);
    QCOMPARE(scalar(QStringLiteral("SELECT situacao FROM kovra_ven.pedido WHERE sequencial_pedido = %1").arg(order)).toString(),
             QStringLiteral("C"));
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) || ' ' || min(c.codigo_empresa_movido) || ' ' || "
                                   "(SELECT count(*) FROM kovra_ven.item_pedido i WHERE i.sequencial_pedido = min(c.sequencial_pedido)) "
                                   "FROM kovra_ven.pedido c WHERE c.codigo_empresa = 2 AND c.numero_pedido = %1").arg(order)).toString(),
             QStringLiteral("1 1 %1").arg(scalar(QStringLiteral("SELECT count(*) FROM kovra_ven.item_pedido WHERE sequencial_pedido = %1")
                                                  .arg(order)).toInt()));
}

// The salesman types an order of a supermarket store for the networks' agent
// and splits it into two child orders of the store: he ticks "Dividir em
// pedidos filhos", adds two delivery dates in "Adicionar Entregas", types how
// much of the rump steak goes on each date and saves closing the order. The
// order gives way to one child order per date, each with its share.
void TestDemoRoad::splitsAnOrderIntoChildOrders()
{
    loginAs(QStringLiteral("VENDEDOR1"));
    const int agent = 5024;
    const int store = scalar(QStringLiteral(
        "SELECT min(c.codigo_cliente) FROM kovra_fin.cliente c JOIN kovra_fin.cliente_representante cr USING (codigo_cliente) "
        "WHERE cr.codigo_representante = %1 AND c.cgc_matriz IS NOT NULL AND c.sequencial_situacao_cliente = 1 "
        "AND c.sequencial_regiao_venda IN (SELECT sequencial_regiao_venda FROM kovra_fin.regiao_usuario WHERE usuario = 'VENDEDOR1')")
                                  .arg(agent)).toInt();
    QVERIFY(store > 0);
    const QList<QDate> days{QDate::currentDate().addDays(2), QDate::currentDate().addDays(9)};
    QStringList steps;
    qint64 order = 0;
    bool datesConfirmed = false;
    typeAnOrder(agent, store, {{1005, QStringLiteral("40"), QStringLiteral("38,50")}}, steps, order,
                [&](TF_DigitacaoPedidoDetalhe &d) {
        showTab(*d.PageControl1, d.Tab_LocalEntrega);
        QVERIFY(d.pnlDistribuirPedidoFilho->isVisible());
        QTest::mouseClick(d.ckbDistribuirPedidoFilho, Qt::LeftButton);
        QVERIFY(d.ckbDistribuirPedidoFilho->isChecked());
        showTab(*d.PageControl1, d.tabDistribuicaoRede);
        QCOMPARE(d.PageControl1->currentWidget(), d.tabDistribuicaoRede);
        QPointer<QTimer> dates = whenActive(QStringLiteral("F_DigitacaoPedidoDetalheDistribuicaoFilho"), [&](QWidget *) {
            TF_DigitacaoPedidoDetalheDistribuicaoFilho &f = *F_DigitacaoPedidoDetalheDistribuicaoFilho;
            for (const QDate &day : days) {
                QTest::mouseClick(f.B_Adiciona, Qt::LeftButton);
                typeInCell(*f.cxGridEntregas, QStringLiteral("DATA_ENTREGA"), day.toString(QStringLiteral("dd/MM/yyyy")));
            }
            QTest::mouseClick(f.B_Confirma, Qt::LeftButton);
            datesConfirmed = true;
        }, 60000);
        QVERIFY(d.btnEntregas->isVisible());
        QTest::mouseClick(d.btnEntregas, Qt::LeftButton);
        AWAIT_STEP(dates, 90000);
        DataGrid &grid = *d.cxGridDistribuicaoRede;
        for (const auto &[column, quantity] : {std::pair{1, QStringLiteral("24")}, std::pair{2, QStringLiteral("16")}}) {
            typeInCell(grid, QStringLiteral("QUANTIDADE_%1").arg(column), quantity);
            const QList<QLineEdit *> editors = grid.findChildren<QLineEdit *>();
            if (!editors.isEmpty())
                QTest::keyClick(editors.last(), Qt::Key_Return);
        }
    }, {QStringLiteral("F_DigitacaoPedidoDetalheDistribuicaoFilho")});
    if (QTest::currentTestFailed())
        return;
    QVERIFY(datesConfirmed);
    QCOMPARE(steps, (QStringList{"header", "item 1005", "saved"}));
    QVERIFY(order > 0);
    QCOMPARE(scalar(QStringLiteral("SELECT situacao FROM kovra_ven.pedido WHERE sequencial_pedido = %1").arg(order)).toString(),
             QStringLiteral("C"));
    QCOMPARE(scalar(QStringLiteral("SELECT string_agg(to_char(f.data_entrega, 'DD/MM/YYYY') || ' ' || f.codigo_cliente || ' ' "
                                   "|| trim_scale(i.quantidade), ', ' ORDER BY f.data_entrega) FROM kovra_ven.pedido f "
                                   "JOIN kovra_ven.item_pedido i USING (sequencial_pedido) WHERE f.sequencial_pedido_origem = %1")
                        .arg(order)).toString(),
             QStringLiteral("%1 %3 24, %2 %3 16").arg(days.at(0).toString(QStringLiteral("dd/MM/yyyy")),
                                                      days.at(1).toString(QStringLiteral("dd/MM/yyyy"))).arg(store));
}

QTEST_MAIN(TestDemoRoad)
#include "tst_demoroad.moc"
