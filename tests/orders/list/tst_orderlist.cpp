// The order list against PostgreSQL: who sees which orders, the search and
// its bound values, the grid's footers and selection, the change action with
// its rights, and the sales summary's road into an order.

#include "OrderListFixture.h"

#include "tests/support/ModalSteps.h"

#include "orders/OrderListOpener.h"
#include "orders/OrderListStatement.h"
#include "orders/U_DigitacaoPedidoDetalhe.h"

#include "platform/core/Errors.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SpeedButton.h"
#include "sales_summary/U_ResumoVendasLinhaProduto.h"
#include "sales_summary/U_ResumoVendasLinhaProdutoDetalhePedido.h"

#include <QAction>
#include <QPointer>
#include <QScopeGuard>
#include <QTest>

#include <functional>
#include <memory>

using namespace orderlist;

Q_DECLARE_METATYPE(orderlist::OrderSetup)

class TestOrderList : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void visibility_data();
    void visibility();
    void orderNumberSkipsPeriodAndStatus();
    void statusBoxes();
    void typedValuesStayBound();
    void footersCountEachOrderOnce();
    void columnsShowTheirWholeTexts_data();
    void columnsShowTheirWholeTexts();
    void changeAction_data();
    void changeAction();
    void summaryRoad_data();
    void summaryRoad();

private:
    qint64 order(const OrderSetup &setup = {}) { return seedOrder(m_fx->test(), setup); }

    std::unique_ptr<HostSessionFixture> m_fx;
};

void TestOrderList::init()
{
    m_fx = seededSession(QStringLiteral("orderlist_"));
    QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
    // A second region the seller is not a user of, and a second seller.
    QCOMPARE(m_fx->admin(QStringLiteral("INSERT INTO kovra_fin.regiao_venda (sequencial_regiao_venda, nome) VALUES (20, 'Região Norte')")),
             QString());
}

void TestOrderList::cleanup()
{
    setExceptionHandler({});
    m_fx.reset();
}

void TestOrderList::visibility_data()
{
    QTest::addColumn<QString>("rights");       // run as the administrator before the search
    QTest::addColumn<QStringList>("expected"); // labels of the orders found

    QTest::newRow("own regions, every user's orders, the teams he belongs to")
        << QString() << QStringList{"A", "D", "E"};
    QTest::newRow("every region")
        << "UPDATE kovra_rh.funcionario SET visualizar_pedidos = 1" << QStringList{"A", "B", "C", "D", "E"};
    QTest::newRow("every region, only what he typed")
        << "UPDATE kovra_rh.funcionario SET visualizar_pedidos = 1, visualiza_pedidos_usuario = 1"
        << QStringList{"C", "D", "E"};
    QTest::newRow("only what he typed or sold as the agent's entity")
        << "UPDATE kovra_rh.funcionario SET visualizar_pedidos = 1, visualiza_pedidos_usuario = 1, id_entidade = 501"
        << QStringList{"A", "B", "C", "D", "E"};
    QTest::newRow("team member who sees only his own team orders")
        << "UPDATE kovra_ven.equipe_venda_usuario SET visualiza_pedido_equipe = 0" << QStringList{"A", "E"};
    QTest::newRow("region rights null: no region orders")
        << "UPDATE kovra_rh.funcionario SET visualizar_pedidos = NULL" << QStringList{"D", "E"};
    QTest::newRow("typed-only right null: no region orders")
        << "UPDATE kovra_rh.funcionario SET visualiza_pedidos_usuario = NULL" << QStringList{"D", "E"};
    QTest::newRow("no rights row: nothing")
        << "DELETE FROM kovra_rh.funcionario" << QStringList{};
}

void TestOrderList::visibility()
{
    QFETCH(QString, rights);
    QFETCH(QStringList, expected);
    const QString other = QStringLiteral("'OUTRO'");
    QMap<qint64, QString> label;
    label[order([&](SeededOrder &o) { o.column("usuario_digitacao", other); })] = "A";
    label[order([&](SeededOrder &o) { o.column("usuario_digitacao", other).column("sequencial_regiao_venda", "20"); })] = "B";
    label[order([&](SeededOrder &o) { o.column("sequencial_regiao_venda", "20"); })] = "C";
    label[order([&](SeededOrder &o) { o.onTeam().column("usuario_digitacao", other); })] = "D";
    label[order([&](SeededOrder &o) { o.onTeam(); })] = "E";
    QVERIFY(!label.contains(0));
    if (!rights.isEmpty())
        QCOMPARE(m_fx->admin(rights), QString());

    ListPtr list = createdList();
    search(*list);
    QStringList found;
    for (qint64 k : keys(*list))
        found << label.value(k, QStringLiteral("?"));
    QCOMPARE(found, expected);
    // "&Cancela" follows the right read with the search.
    if (expected.isEmpty())
        QVERIFY(!list->B_Cancela->isEnabled());
}

void TestOrderList::orderNumberSkipsPeriodAndStatus()
{
    const qint64 old = order([](SeededOrder &o) { o.emitted(QDate(2024, 1, 10)).situacao('C'); });
    const qint64 now = order({});
    ListPtr list = createdList();
    for (QCheckBox *box : list->cbSituacao)
        box->setChecked(false);
    list->cbSituacao[4]->setChecked(true); // " Aprovados" only
    search(*list, QStringLiteral("Número Pedido"), QStringLiteral("="), QString::number(old));
    QCOMPARE(keys(*list), QList<qint64>{old});
    // "Romaneio" with a text skips them too; an empty text does not.
    search(*list, QStringLiteral("Romaneio"), QStringLiteral("="), QString());
    QCOMPARE(keys(*list), QList<qint64>{});
    Q_UNUSED(now);
}

void TestOrderList::statusBoxes()
{
    const qint64 incompleto = order({});
    const qint64 cancelado = order([](SeededOrder &o) { o.situacao('C'); });
    // A closed 'E' order below the minimum whose client has one species of
    // its own has no status text at all.
    const qint64 semTexto = order([](SeededOrder &o) { o.situacao('E').fechado(1).weightItem("2", "38.50"); });
    ListPtr list = createdList();

    search(*list);
    QCOMPARE(keys(*list), (QList<qint64>{incompleto, cancelado, semTexto}));

    for (QCheckBox *box : list->cbSituacao)
        box->setChecked(false);
    search(*list);
    QCOMPARE(keys(*list), (QList<qint64>{incompleto, cancelado, semTexto}));

    list->cbSituacao[5]->setChecked(true); // " Cancelados"
    search(*list);
    QCOMPARE(keys(*list), QList<qint64>{cancelado});

    for (QCheckBox *box : list->cbSituacao)
        box->setChecked(true);
    list->cbSituacao[5]->setChecked(false); // seven boxes: the textless order goes too
    search(*list);
    QCOMPARE(keys(*list), QList<qint64>{incompleto});
}

// Every field with every operator kind and texts that would change the
// statement if they were written into it: the statement's text is the one a
// plain number gives, and the search finds nothing or fails in the database
// (a number column compared with such a text), never every order.
void TestOrderList::typedValuesStayBound()
{
    order({});
    ListPtr list = createdList();
    const QStringList texts{QStringLiteral("'"), QStringLiteral("1) OR (1=1"), QStringLiteral("1' OR '1'='1"),
                            QStringLiteral("%' OR CODIGO_CLIENTE LIKE '%")};
    for (const QString &field : OrderListStatement::searchFields()) {
        for (const QString &op : {QStringLiteral("Contendo"), QStringLiteral("=")}) {
            search(*list, field, op, QStringLiteral("7"));
            const QString plain = list->MainTable->sql().text();
            for (const QString &text : texts) {
                const QByteArray what = (field + QLatin1Char(' ') + op + QLatin1Char(' ') + text).toUtf8();
                try {
                    search(*list, field, op, text);
                    QVERIFY2(list->MainTable->recordCount() == 0, what.constData());
                } catch (const DatabaseError &) {
                    QVERIFY2(!list->MainTable->isActive(), what.constData());
                }
                QVERIFY2(list->MainTable->sql().text() == plain, what.constData());
            }
        }
    }
}

void TestOrderList::footersCountEachOrderOnce()
{
    // 100 kg at 38.50: 3,850.00, with two invoices it comes on two rows.
    const qint64 twice = order([](SeededOrder &o) { o.weightItem("100", "38.50").invoice().invoice(); });
    order([](SeededOrder &o) { o.weightItem("10", "38.50"); });
    ListPtr list = createdList();
    search(*list);
    QCOMPARE(list->MainTable->recordCount(), 3);
    DataGrid *grid = list->grd_Pedido;
    const auto footer = [grid](const char *field) {
        return grid->footerText(grid->columnByFieldName(QString::fromLatin1(field))->index());
    };
    QCOMPARE(footer("NUMERO_PEDIDO"), QStringLiteral("2 Pedidos"));
    QCOMPARE(footer("VALOR_TOTAL_GRID"), QStringLiteral("4.235,00"));
    QCOMPARE(footer("PESO"), QStringLiteral("110,000"));

    list->MarcaSelecaoPedidos(1);
    QCOMPARE(list->QuantidadePedidosSelecionados(), 2);
    list->MarcaSelecaoPedidos(0);
    list->MainTable->locate(QStringLiteral("SEQUENCIAL_PEDIDO"), double(twice));
    list->InverteSelecaoPedidos();
    list->InverteSelecaoPedidos();
    QCOMPARE(list->QuantidadePedidosSelecionados(), 0);
    // The ticks never wait to be written with a later save.
    QVERIFY(!list->MainTable->updatesPending());

    // No order: the count's footer is empty.
    search(*list, QStringLiteral("Número Pedido"), QStringLiteral("="), QStringLiteral("999999"));
    QCOMPARE(footer("NUMERO_PEDIDO"), QString());
}

void TestOrderList::columnsShowTheirWholeTexts_data()
{
    QTest::addColumn<QSize>("window");
    QTest::newRow("1280 wide") << QSize(1280, 800);
    QTest::newRow("1024 wide") << QSize(1024, 768);
}

// Every cell of the list, the items of an expanded order included, shows
// its whole text at either width: a column is as wide as its longest value
// ("Incompleto" was cut to "Incompl…"), and the grid scrolls sideways.
void TestOrderList::columnsShowTheirWholeTexts()
{
    QFETCH(QSize, window);
    // An open order (Incompleto), a closed and a shipped one, with their items.
    const qint64 open = order([](SeededOrder &o) { o.weightItem(QStringLiteral("100"), QStringLiteral("38.50")); });
    order([](SeededOrder &o) { o.fechado(1).weightItem(QStringLiteral("12345.678"), QStringLiteral("38.50")); });
    order([](SeededOrder &o) { o.situacao('E').fechado(1).unitItem(QStringLiteral("10"), QStringLiteral("13.90")); });
    ListPtr list = shownListOn(open);
    QVERIFY(list);
    list->resize(window);
    QVERIFY(QTest::qWaitForWindowExposed(list.get()));
    DataGrid *grid = list->grd_Pedido;
    QCOMPARE(grid->displayText(grid->currentRow(), grid->columnByFieldName(QStringLiteral("SITUACAO_PED"))->index()),
             QStringLiteral("Incompleto"));
    grid->expandAll();
    QList<DataGrid *> grids{grid};
    for (int row = 0; row < grid->rowCount(); ++row)
        if (grid->isExpanded(row))
            grids << grid->detailGrid(row);
    QVERIFY2(grids.size() > 1, "no order showed its items");
    QStringList cut;
    for (DataGrid *g : grids) {
        QVERIFY(g);
        // The cell's text as paintCell draws it: inside 3 pixels each side.
        const QFontMetrics metrics(g->font());
        for (int c = 0; c < g->columnCount(); ++c) {
            if (g->isColumnHidden(c))
                continue;
            for (int row = 0; row < g->rowCount(); ++row) {
                const QString text = g->displayText(row, c);
                if (metrics.elidedText(text, Qt::ElideRight, g->columnWidth(c) - 6) != text)
                    cut << QStringLiteral("%1 column %2: \"%3\" in %4 px").arg(g->objectName()).arg(c).arg(text).arg(g->columnWidth(c));
            }
        }
    }
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
}

void TestOrderList::changeAction_data()
{
    QTest::addColumn<QString>("origem");
    QTest::addColumn<QString>("rights");
    QTest::addColumn<OrderSetup>("setup");
    QTest::addColumn<QString>("warning"); // empty: the detail opens

    const QString expedited =
        QStringLiteral("ATENÇÃO! Usuário sem permissão para alterar pedido Expedido! Verifique as permissões do funcionário!");
    const QString approved =
        QStringLiteral("ATENÇÃO! Usuário sem permissão para alterar pedido Aprovado! Verifique as permissões do funcionário!");
    const OrderSetup onList = [](SeededOrder &o) { o.weightItem("100", "38.50").onLoadingList(); };
    const OrderSetup handShipped = [](SeededOrder &o) { o.weightItem("100", "38.50").itemColumn("modo_embarque", "'B'"); };
    const OrderSetup approvedClosed = [](SeededOrder &o) { o.fechado(1).weightItem("100", "38.50"); };
    const QString needsApproval = QStringLiteral("UPDATE kovra_ven.categoria_pedido SET necessita_aprovacao = 'S'; ");

    QTest::newRow("on a loading list, without the right")
        << "CA" << "UPDATE kovra_rh.funcionario SET alterar_pedidos = 0" << onList << expedited;
    QTest::newRow("on a loading list, with the right") << "CA" << QString() << onList << QString();
    QTest::newRow("an item shipped by hand counts as expedited")
        << "CA" << "UPDATE kovra_rh.funcionario SET alterar_pedidos = 0" << handShipped << expedited;
    QTest::newRow("approved, its category needs approval, without the right")
        << "CA" << needsApproval + "UPDATE kovra_rh.funcionario SET altera_pedido_aprovado = 0" << approvedClosed << approved;
    QTest::newRow("approved, its category needs none")
        << "CA" << "UPDATE kovra_rh.funcionario SET altera_pedido_aprovado = 0" << approvedClosed << QString();
    QTest::newRow("consultation: no rights check")
        << "CO" << needsApproval + "UPDATE kovra_rh.funcionario SET alterar_pedidos = 0, altera_pedido_aprovado = 0" << onList
        << QString();
}

void TestOrderList::changeAction()
{
    QFETCH(QString, origem);
    QFETCH(QString, rights);
    QFETCH(OrderSetup, setup);
    QFETCH(QString, warning);
    const qint64 other = order({});
    const qint64 key = order(setup);
    if (!rights.isEmpty())
        QCOMPARE(m_fx->admin(rights), QString());

    ListPtr list = createdList();
    list->setOrigem(origem);
    search(*list);
    QVERIFY(list->MainTable->locate(QStringLiteral("SEQUENCIAL_PEDIDO"), double(key)));

    MessageScript messages;
    double shownKey = 0;
    bool sawNovo = true, sawAltera = false;
    QPointer<QTimer> step = whenVisible(
        QStringLiteral("F_DigitacaoPedidoDetalhe"),
        [&](QWidget *w) {
            shownKey = F_DigitacaoPedido->MainTable->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asFloat();
            sawNovo = F_DigitacaoPedido->novo;
            sawAltera = F_DigitacaoPedido->altera;
            // Leaving an open order that sits on a loading list closes it,
            // which the header rules' suites cover; here only the opening
            // matters, so the order leaves the list before the detail closes.
            QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_ven.pedido SET sequencial_romaneio = NULL "
                                                "WHERE sequencial_pedido = %1")
                                     .arg(qint64(shownKey))),
                     QString());
            w->close();
        },
        warning.isEmpty() ? 10000 : 300);
    list->B_AlteraClick(list->B_Altera);
    QTRY_VERIFY(!step);

    QVERIFY(list->log().startsWith(QStringLiteral("(Alteração): Pedido: %1 - Usuário: VENDEDOR1; Data: ").arg(key)));
    QVERIFY(F_DigitacaoPedidoDetalhe == nullptr);
    if (warning.isEmpty()) {
        QCOMPARE(messages.count(), 0);
        QCOMPARE(qint64(shownKey), key);
        QCOMPARE(sawNovo, false);
        QCOMPARE(sawAltera, origem == QStringLiteral("CA"));
    } else {
        QCOMPARE(shownKey, 0.0);
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().text, warning);
        QCOMPARE(messages.last().icon, MessageIcon::Warning);
        QVERIFY(!list->B_Altera->isEnabled());
    }
    // Searched again with its own filters, back on the order.
    QCOMPARE(qint64(list->MainTable->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asFloat()), key);
    QVERIFY(!list->ChamadaTelaDetalhe);
    Q_UNUSED(other);
}

void TestOrderList::summaryRoad_data()
{
    QTest::addColumn<OrderSetup>("setup");
    QTest::addColumn<int>("dayShift"); // the window's emission day against the order's
    QTest::addColumn<bool>("opens");
    QTest::newRow("the chosen order") << OrderSetup([](SeededOrder &o) { o.weightItem("10", "38.50"); }) << 0 << true;
    // The opening query leaves export orders out (only the re-search after
    // the detail lists them).
    QTest::newRow("an export order: nothing opens")
        << OrderSetup([](SeededOrder &o) { o.weightItem("10", "38.50"); }) << 0 << false;
    // "&Altera" is disabled for an order of a contract; the summary's click opens it all the same.
    QTest::newRow("an order of a contract")
        << OrderSetup([](SeededOrder &o) { o.weightItem("10", "38.50").column("id_contrato", "77"); }) << 0 << true;
    QTest::newRow("another emission day: nothing opens") << OrderSetup({}) << 1 << false;
    QTest::newRow("an order the user may not see: nothing opens")
        << OrderSetup([](SeededOrder &o) { o.column("sequencial_regiao_venda", "20"); }) << 0 << false;
}

void TestOrderList::summaryRoad()
{
    QFETCH(OrderSetup, setup);
    QFETCH(int, dayShift);
    QFETCH(bool, opens);
    const qint64 key = order(setup);
    if (QString::fromLatin1(QTest::currentDataTag()).contains(QLatin1String("export")))
        QCOMPARE(m_fx->admin(QStringLiteral("INSERT INTO kovra_ven.container (id_container, sequencial_pedido) VALUES (1, %1)").arg(key)),
                 QString());

    // The summary and its orders window, as the drill-down leaves them.
    FormPtr<TF_ResumoVendasLinhaProduto> summary(createForm<TF_ResumoVendasLinhaProduto>(nullptr, F_ResumoVendasLinhaProduto));
    auto forget = qScopeGuard([] { F_ResumoVendasLinhaProduto = nullptr; });
    FormPtr<TF_ResumoVendasLinhaProdutoDetalhePedido> window(createForm<TF_ResumoVendasLinhaProdutoDetalhePedido>(nullptr));
    window->Q_Pedidos->sql().setLines(
        {QStringLiteral("SELECT TRUNC(DATA_EMISSAO) + %1 DATA_EMISSAO, SEQUENCIAL_PEDIDO, CODIGO_EMPRESA FROM KOVRA_VEN.PEDIDO").arg(dayShift),
         QStringLiteral(" WHERE SEQUENCIAL_PEDIDO = %1").arg(key)});
    window->Q_Pedidos->open();
    QCOMPARE(window->Q_Pedidos->recordCount(), 1);

    QStringList errors;
    setExceptionHandler([&errors](QObject *, const std::exception &e) { errors << QString::fromUtf8(e.what()); });
    setOrderDetailOpener(openOrderFromSummary);
    auto uninstall = qScopeGuard([] { setOrderDetailOpener({}); });

    double shownKey = 0;
    QString shownOrigin;
    QPointer<TF_DigitacaoPedido> listSeen;
    QPointer<QTimer> step = whenVisible(
        QStringLiteral("F_DigitacaoPedidoDetalhe"),
        [&](QWidget *w) {
            listSeen = F_DigitacaoPedido;
            shownKey = F_DigitacaoPedido->MainTable->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asFloat();
            shownOrigin = F_DigitacaoPedido->origem();
            QVERIFY(!F_DigitacaoPedido->isVisible());
            w->close();
        },
        opens ? 10000 : 300);
    window->b_detalheClick(window->b_detalhe);
    QTRY_VERIFY(!step);

    QCOMPARE(errors, QStringList());
    QCOMPARE(qint64(shownKey), opens ? key : 0);
    if (opens)
        QCOMPARE(shownOrigin, QStringLiteral("CO"));
    // Both forms are gone, each global cleared.
    QVERIFY(F_DigitacaoPedido == nullptr);
    QVERIFY(F_DigitacaoPedidoDetalhe == nullptr);
    QVERIFY(listSeen.isNull());
}

QTEST_MAIN(TestOrderList)
#include "tst_orderlist.moc"
