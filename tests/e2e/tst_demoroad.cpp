// A clerk's road on the shipped demo data, through the real screens with keys
// and clicks: the salesman types a new order in the order list (agent,
// client, three items by weight and by unit) and saves and closes it. Nothing
// on the road may be refused for want of registers: every box the screens
// show is one the road expects.

#include "tests/support/ModalSteps.h"
#include "tests/support/TestDatabase.h"

#include "approvals/ApprovalsDialogs.h"
#include "approvals/U_LiberacaoPrecoDetalhe.h"
#include "approvals/U_Solicita_Alteracao_Limite_Credito_Detalhe.h"
#include "framework/C_PesquisaGlobal5.h"
#include "loading_lists/LoadingListsInstall.h"
#include "loading_lists/U_AdicionaPedidoRomaneioCarregamento.h"
#include "loading_lists/U_ExpedicaoNovoConsultaClienteSefaz.h"
#include "order_dialogs/OrderDialogUnits.h"
#include "order_dialogs/U_DigitacaoPedidoCorteProduto.h"
#include "order_dialogs/U_DigitacaoPedidoDetalheProduto.h"
#include "orders/OrderDialogs.h"
#include "orders/U_DigitacaoPedido.h"
#include "orders/U_DigitacaoPedidoDetalhe.h"

#include "platform/db/Database.h"
#include "framework/NumEdit.h"
#include "platform/db/Query.h"
#include "platform/ui/LimitedMemo.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Form.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SpeedButton.h"

#include <QComboBox>
#include <QScopeGuard>
#include <QSqlDatabase>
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

QString texts(const QList<ShownMessage> &shown)
{
    QStringList out;
    for (const ShownMessage &m : shown)
        out << m.text;
    return out.join(QStringLiteral("\n---\n"));
}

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
    void requestsACreditLimitChange();
    void loadsAndDispatchesTheOrder();

private:
    using ListPtr = std::unique_ptr<TF_DigitacaoPedido, void (*)(TF_DigitacaoPedido *)>;
    ListPtr listOfTheOrder();
    void reopenTheOrder();
    void loginAs(const QString &user);
    QVariant scalar(const QString &sql) const { return m_db.scalarAdmin(sql); }
    TestDatabase m_db;
    QString m_connection = QStringLiteral("demoroad_vendedor1");
    std::unique_ptr<Database> m_dataBase;
    QStringList m_connections;
    qint64 m_order = 0;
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

// The salesman VENDEDOR1 types, for the São Paulo agent 5001, an order of a
// butcher of the agent's region: two products by weight and one by unit.
void TestDemoRoad::typesSavesAndClosesAnOrder()
{
    const int client = scalar(QStringLiteral(
        "SELECT min(c.codigo_cliente) FROM kovra_fin.cliente c JOIN kovra_fin.cliente_representante cr USING (codigo_cliente) "
        "WHERE cr.codigo_representante = 5001 AND c.sequencial_regiao_venda = 1 AND c.cgc_matriz IS NULL "
        "AND c.sequencial_situacao_cliente = 1 AND c.nome_fantazia LIKE 'Açougue%'")).toInt();
    QVERIFY(client > 0);
    const QList<TypedItem> items{{1005, QStringLiteral("44"), QStringLiteral("38,50")},
                                 {1004, QStringLiteral("22"), QStringLiteral("42,90")},
                                 {4010, QStringLiteral("30"), QStringLiteral("13,90")}};

    TF_DigitacaoPedido *list = createForm<TF_DigitacaoPedido>(nullptr, F_DigitacaoPedido);
    const auto freeList = qScopeGuard([&] {
        F_DigitacaoPedido = nullptr;
        list->free();
    });
    list->show();
    QVERIFY(QTest::qWaitForWindowExposed(list));

    MessageScript script;
    script.answer(ModalResult::Yes); // "Fechar o pedido?"
    QStringList steps;
    QPointer<QTimer> detailStep = whenActive(QStringLiteral("F_DigitacaoPedidoDetalhe"), [&](QWidget *w) {
        TF_DigitacaoPedidoDetalhe &d = *F_DigitacaoPedidoDetalhe;
        type(d.DBEdit1, QStringLiteral("5001"));
        type(d.DBEdit4, QString::number(client));
        type(d.DBEdit6, QStringLiteral("28"));
        steps << QStringLiteral("header");
        // One visit to the item dialog: leaving the price of a complete item
        // saves it and makes room for the next one; "&Sair" leaves.
        QPointer<QTimer> itemStep = whenActive(QStringLiteral("F_DigitacaoPedidoDetalheProduto"), [&](QWidget *) {
            TF_DigitacaoPedidoDetalheProduto &p = *F_DigitacaoPedidoDetalheProduto;
            for (const TypedItem &item : items) {
                const int before = script.count();
                type(p.Codigo_Produto, QString::number(item.product));
                type(p.DBEdit2, item.quantity);
                type(p.DBEdit3, item.price);
                const bool saved = script.count() == before
                                   && F_DigitacaoPedidoDetalhe->Q_Item_Pedido->fieldByName(QStringLiteral("CODIGO_PRODUTO")).isNull();
                steps << (saved ? QStringLiteral("item %1").arg(item.product) : QStringLiteral("item %1 refused").arg(item.product));
            }
            QTest::mouseClick(p.B_Sair, Qt::LeftButton);
            if (p.isVisible())
                p.done(0);
        }, 60000);
        QTest::mouseClick(d.B_Adiciona, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!itemStep, 90000);
        QTest::mouseClick(d.B_Grava, Qt::LeftButton);
        m_order = qint64(F_DigitacaoPedido->MainTable->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asFloat());
        steps << QStringLiteral("saved");
        QTest::mouseClick(d.B_Sair, Qt::LeftButton);
        if (w->isVisible())
            w->close();
    }, 60000);
    QTest::mouseClick(list->B_Novo, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!detailStep, 600000);
    QVERIFY2(script.count() == 1, qPrintable(texts(script.shown())));
    QCOMPARE(script.shown().value(0).text, QStringLiteral("Fechar o pedido?"));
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

// The order list as its own window, searched for the typed order by its
// number as the user searches it.
TestDemoRoad::ListPtr TestDemoRoad::listOfTheOrder()
{
    ListPtr list(createForm<TF_DigitacaoPedido>(nullptr, F_DigitacaoPedido), [](TF_DigitacaoPedido *l) {
        F_DigitacaoPedido = nullptr;
        l->free();
    });
    list->show();
    if (!QTest::qWaitForWindowExposed(list.get()))
        return list;
    list->ComboCampo->setCurrentText(QStringLiteral("Número Pedido"));
    list->ComboOperador->setCurrentText(QStringLiteral("="));
    list->Word_Search->setFocus();
    QTest::keyClicks(list->Word_Search, QString::number(m_order));
    QTest::mouseClick(list->B_Localiza, Qt::LeftButton);
    return list;
}

// The manager reopens the closed order with his right ("&Reabrir"); leaving
// the detail saves it open.
void TestDemoRoad::reopenTheOrder()
{
    MessageScript script;
    script.answer(ModalResult::Yes); // "Dados alterados. Deseja gravar o registro?" on leaving
    {
        ListPtr list = listOfTheOrder();
        QVERIFY(list->MainTable->locate(QStringLiteral("SEQUENCIAL_PEDIDO"), double(m_order)));
        QPointer<QTimer> reopen = whenActive(QStringLiteral("F_DigitacaoPedidoDetalhe"), [&](QWidget *w) {
            TF_DigitacaoPedidoDetalhe &d = *F_DigitacaoPedidoDetalhe;
            QCOMPARE(d.B_FecharPedido->text(), QStringLiteral("&Reabrir"));
            QTest::mouseClick(d.B_FecharPedido, Qt::LeftButton);
            QCOMPARE(d.B_FecharPedido->text(), QStringLiteral("&Fechar"));
            QTest::mouseClick(d.B_Sair, Qt::LeftButton);
            if (w->isVisible())
                w->close();
        }, 60000);
        QTest::mouseClick(list->B_Altera, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!reopen, 600000);
    }
    QCOMPARE(texts(script.shown()), QStringLiteral("Dados alterados. Deseja gravar o registro?"));
    QCOMPARE(scalar(QStringLiteral("SELECT fechado FROM kovra_ven.pedido WHERE sequencial_pedido = %1").arg(m_order)).toInt(), 0);
}

// The manager reopens the closed order (his right), and in the order open
// again cuts 6 of the 30 trays of sausage through the detail's cut dialog,
// with the reason; the item keeps 24; he closes the order again.
void TestDemoRoad::cutsAnItem()
{
    QVERIFY(m_order > 0);
    loginAs(QStringLiteral("GERENTE"));
    const qint64 item = scalar(QStringLiteral("SELECT i.sequencial_item_pedido FROM kovra_ven.item_pedido i "
                                              "JOIN kovra_ven.produto pr USING (sequencial_produto) "
                                              "WHERE i.sequencial_pedido = %1 AND pr.codigo_produto = 4010").arg(m_order))
                            .toLongLong();
    QVERIFY(item > 0);
    reopenTheOrder();
    if (QTest::currentTestFailed())
        return;

    bool cutShown = false;
    MessageScript cutting;
    cutting.answer(ModalResult::Yes); // "Fechar o pedido?"
    ListPtr list = listOfTheOrder();
    QVERIFY(list->MainTable->locate(QStringLiteral("SEQUENCIAL_PEDIDO"), double(m_order)));
    QPointer<QTimer> detailStep = whenActive(QStringLiteral("F_DigitacaoPedidoDetalhe"), [&](QWidget *w) {
        TF_DigitacaoPedidoDetalhe &d = *F_DigitacaoPedidoDetalhe;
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
        QTRY_VERIFY_WITH_TIMEOUT(!cutStep, 90000);
        QTest::mouseClick(d.B_Grava, Qt::LeftButton);
        QTest::mouseClick(d.B_Sair, Qt::LeftButton);
        if (w->isVisible())
            w->close();
    }, 60000);
    QTest::mouseClick(list->B_Altera, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!detailStep, 600000);
    QVERIFY(cutShown);
    QCOMPARE(texts(cutting.shown()), QStringLiteral("Fechar o pedido?"));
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
    const qint64 item = scalar(QStringLiteral("SELECT i.sequencial_item_pedido FROM kovra_ven.item_pedido i "
                                              "JOIN kovra_ven.produto pr USING (sequencial_produto) "
                                              "WHERE i.sequencial_pedido = %1 AND pr.codigo_produto = 1005").arg(m_order))
                            .toLongLong();
    QVERIFY(item > 0);
    reopenTheOrder();
    if (QTest::currentTestFailed())
        return;

    bool released = false;
    MessageScript script;
    script.answer(ModalResult::Yes); // "Fechar o pedido?"
    ListPtr list = listOfTheOrder();
    QVERIFY(list->MainTable->locate(QStringLiteral("SEQUENCIAL_PEDIDO"), double(m_order)));
    QPointer<QTimer> detailStep = whenActive(QStringLiteral("F_DigitacaoPedidoDetalhe"), [&](QWidget *w) {
        TF_DigitacaoPedidoDetalhe &d = *F_DigitacaoPedidoDetalhe;
        QVERIFY(d.btnLiberarPrecoVenda->isVisible() && d.btnLiberarPrecoVenda->isEnabled());
        QVERIFY(d.Q_Item_Pedido->locate(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"), double(item)));
        QPointer<QTimer> release = whenModal<TF_LiberacaoPrecoDetalhe>([&](TF_LiberacaoPrecoDetalhe *r) {
            released = true;
            QVERIFY(r->DBEdit4->isEnabled());
            type(r->DBEdit4, QStringLiteral("37,00"));
            QTest::mouseClick(r->B_Grava, Qt::LeftButton);
            // A refused release leaves the dialog open: the road ends here,
            // and the refusal shows among the boxes below.
            if (r->isVisible())
                r->done(0);
        }, 60000);
        QTest::mouseClick(d.btnLiberarPrecoVenda, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!release, 90000);
        QTest::mouseClick(d.B_Grava, Qt::LeftButton);
        QTest::mouseClick(d.B_Sair, Qt::LeftButton);
        if (w->isVisible())
            w->close();
    }, 60000);
    QTest::mouseClick(list->B_Altera, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!detailStep, 600000);
    QVERIFY(released);
    QCOMPARE(texts(script.shown()), QStringLiteral("Fechar o pedido?"));
    QCOMPARE(scalar(QStringLiteral("SELECT l.codigo_empresa || ' ' || l.codigo_cliente || ' ' || l.codigo_representante || ' ' "
                                   "|| trim_scale(l.preco_anterior) || ' ' || trim_scale(l.preco_liberado) || ' ' || l.usuario "
                                   "|| ' ' || l.liberado_preco_fora_alcada FROM kovra_ven.liberacao_preco l "
                                   "WHERE l.sequencial_item_pedido = %1").arg(item)).toString(),
             scalar(QStringLiteral("SELECT codigo_empresa || ' ' || codigo_cliente || ' ' || codigo_representante "
                                   "|| ' 38.5 37 GERENTE 0' FROM kovra_ven.pedido WHERE sequencial_pedido = %1").arg(m_order))
                 .toString());
    QCOMPARE(scalar(QStringLiteral("SELECT fechado FROM kovra_ven.pedido WHERE sequencial_pedido = %1").arg(m_order)).toInt(), 1);
}

// The salesman asks, from the order's detail, for a higher credit limit of
// its client: "Solicitar &Crédito" opens the request, typed and saved.
void TestDemoRoad::requestsACreditLimitChange()
{
    QVERIFY(m_order > 0);
    loginAs(QStringLiteral("VENDEDOR1"));
    ListPtr list = listOfTheOrder();
    QVERIFY(list->MainTable->locate(QStringLiteral("SEQUENCIAL_PEDIDO"), double(m_order)));
    MessageScript script;
    bool requested = false;
    QPointer<QTimer> detailStep = whenActive(QStringLiteral("F_DigitacaoPedidoDetalhe"), [&](QWidget *w) {
        TF_DigitacaoPedidoDetalhe &d = *F_DigitacaoPedidoDetalhe;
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
        QTRY_VERIFY_WITH_TIMEOUT(!request, 90000);
        QTest::mouseClick(d.B_Sair, Qt::LeftButton);
        if (w->isVisible())
            w->close();
    }, 60000);
    QTest::mouseClick(list->B_Altera, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!detailStep, 600000);
    QVERIFY(requested);
    QVERIFY2(script.count() == 0, qPrintable(texts(script.shown())));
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
    ListPtr list = listOfTheOrder();
    QVERIFY(list->MainTable->locate(QStringLiteral("SEQUENCIAL_PEDIDO"), double(m_order)));
    MessageScript script;
    script.answer(ModalResult::Yes); // "Deseja gerar um novo romaneio? "
    QString progress;
    QPointer<QTimer> step = whenActive(QStringLiteral("F_AdicionaPedidoRomaneioCarregamento"), [&](QWidget *w) {
        auto &f = *static_cast<TF_AdicionaPedidoRomaneioCarregamento *>(w);
        QVERIFY(f.Q_Pedidos->isActive());
        QVERIFY(f.Q_Pedidos->locate(QStringLiteral("SEQUENCIAL_PEDIDO"), double(m_order)));
        const QRect row = f.DBGrid1->visualRect(f.DBGrid1->model()->index(f.Q_Pedidos->recNo() - 1, 0));
        QTest::mouseClick(f.DBGrid1->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
        QTest::mouseClick(f.b_Adiciona, Qt::LeftButton);
        progress = QStringLiteral("added: ") + texts(script.shown());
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
        QTRY_VERIFY_WITH_TIMEOUT(!check, 120000);
        progress += QStringLiteral("; sent: ") + texts(script.shown());
        QTest::mouseClick(f.B_Sair, Qt::LeftButton);
        if (w->isVisible())
            w->close();
    }, 60000);
    QTest::mouseClick(list->B_Carregamento, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!step, 600000);
    QCOMPARE(progress, QStringLiteral("added: Deseja gerar um novo romaneio? ; sent: Deseja gerar um novo romaneio? "));
    const qint64 romaneio = scalar(QStringLiteral("SELECT sequencial_romaneio FROM kovra_ven.pedido WHERE sequencial_pedido = %1")
                                       .arg(m_order)).toLongLong();
    QVERIFY2(romaneio > 0, qPrintable(progress));
    QCOMPARE(scalar(QStringLiteral("SELECT expedido FROM kovra_ven.romaneio WHERE sequencial_romaneio = %1").arg(romaneio)).toInt(), 1);
}

QTEST_MAIN(TestDemoRoad)
#include "tst_demoroad.moc"
