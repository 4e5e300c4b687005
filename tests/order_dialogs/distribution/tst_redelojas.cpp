// The store selection of a network distribution: the stores of the client's
// network with those taking part ticked, the refusals of a blocked store and
// of a 51st, and what the confirmation writes: the lowest free column for a
// new store, the column and its quantities taken from an unticked one, and no
// distribution at all when no store stays ticked.

#include "DistributionFixture.h"

#include "order_dialogs/U_DigitacaoPedidoDetalhesRedeLojas.h"
#include "platform/db/Field.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DataGridColumn.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SpeedButton.h"

#include <QTest>

class TestRedeLojas : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void stores();
    void ticks();
    void confirm();
    void untickingEveryStoreDeletesTheRows();
    void rowColours();

private:
    void openDialog();
    // Ticks or unticks a store as the grid's check box does; returns the message shown, if any.
    QString tick(int store, int value);

    DistributedOrder m_order;
    std::unique_ptr<DistributionOrderDetail> m_detail;
    std::unique_ptr<CurrentOrderDetail::Registration> m_registration;
    FormPtr<TF_DigitacaoPedidoDetalhesRedeLojas> m_form;
};

void TestRedeLojas::init()
{
    const QString error = m_order.open(QStringLiteral("redelojas_"));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    m_detail = std::make_unique<DistributionOrderDetail>(m_order.order);
    m_registration = std::make_unique<CurrentOrderDetail::Registration>(*m_detail);
}

void TestRedeLojas::cleanup()
{
    m_form.reset();
    m_registration.reset();
    m_detail.reset();
    m_order.fx.reset();
}

void TestRedeLojas::openDialog()
{
    m_form.reset(createForm<TF_DigitacaoPedidoDetalhesRedeLojas>(nullptr, F_DigitacaoPedidoDetalhesRedeLojas));
    m_form->show();
}

QString TestRedeLojas::tick(int store, int value)
{
    Query &q = *m_form->Q_RedesLojas;
    if (!q.locate(QStringLiteral("CODIGO_CLIENTE"), store))
        return QStringLiteral("store not listed");
    MessageScript script;
    try {
        q.edit();
        q.fieldByName(QStringLiteral("SELECIONADO")).setAsInteger(value);
        q.post();
    } catch (const Abort &) {
        q.cancel();
    }
    return script.last().text;
}

void TestRedeLojas::stores()
{
    QCOMPARE(m_order.distribute({{2, 1002}}), QString());
    openDialog();
    Query &q = *m_form->Q_RedesLojas;
    QStringList listed;
    for (q.first(); !q.eof(); q.next())
        listed << QStringLiteral("%1:%2:%3")
                      .arg(q.fieldByName(QStringLiteral("CODIGO_CLIENTE")).asString(),
                           q.fieldByName(QStringLiteral("SELECIONADO")).asString(),
                           q.fieldByName(QStringLiteral("COLUNA")).asString());
    // The store with a column first, then by name; the order's own client among them.
    QCOMPARE(listed, QStringList({"1002:1:2", "1001:0:", "1000:0:"}));
    QCOMPARE(m_form->qtdeAdicionada(), 1);
}

void TestRedeLojas::ticks()
{
    // 1002 is blocked by its latest history row; 47 more stores join the network.
    QCOMPARE(m_order.fx->admin(QStringLiteral(
                 "INSERT INTO kovra_fin.historico_bloqueio_cliente (id_historico_bloqueio, codigo_cliente, data, tipo) VALUES "
                 "(1, 1002, TIMESTAMP '2025-01-01 00:00:00', 'D'), (2, 1002, TIMESTAMP '2025-02-01 00:00:00', 'B'),"
                 "(3, 1001, TIMESTAMP '2025-02-01 00:00:00', 'B'), (4, 1001, TIMESTAMP '2025-03-01 00:00:00', 'D');"
                 "INSERT INTO kovra_ven.entidade (id_entidade, codigo_entidade, nome, tipo_pessoa) "
                 "  SELECT 2000 + n, 2000 + n, 'Loja ' || n, 'J' FROM generate_series(1, 47) n;"
                 "INSERT INTO kovra_fin.cliente (codigo_cliente, id_entidade, razao_social, nome_fantazia, cgc, cgc_matriz, "
                 "tipo_pessoa, uf, sequencial_situacao_cliente) SELECT 2000 + n, 2000 + n, 'Loja ' || n, 'Loja ' || n, "
                 "'cnpj' || n, '33.444.555/0001-10', 'J', 'GO', 1 FROM generate_series(1, 47) n;")),
             QString());
    openDialog();
    QCOMPARE(tick(1002, 1), QStringLiteral("ATENÇÃO! O Cliente está Bloqueado. Por favor verifique."));
    QCOMPARE(m_form->Q_RedesLojas->fieldByName(QStringLiteral("SELECIONADO")).asInteger(), 0);
    QCOMPARE(m_form->qtdeAdicionada(), 0);

    for (int store = 2001; store <= 2047; ++store)
        QCOMPARE(tick(store, 1), QString());
    QCOMPARE(tick(1000, 1), QString());
    QCOMPARE(tick(1001, 1), QString()); // released again by its latest row
    QCOMPARE(m_form->qtdeAdicionada(), 49);
    // One more makes 50; a 51st is refused; unticking one makes room again.
    QCOMPARE(m_order.fx->admin(QStringLiteral("INSERT INTO kovra_ven.entidade (id_entidade, codigo_entidade, nome, tipo_pessoa) "
                                              "VALUES (2100, 2100, 'Loja 100', 'J'), (2101, 2101, 'Loja 101', 'J');"
                                              "INSERT INTO kovra_fin.cliente (codigo_cliente, id_entidade, razao_social, cgc, "
                                              "cgc_matriz, tipo_pessoa, uf, sequencial_situacao_cliente) VALUES "
                                              "(2100, 2100, 'Loja 100', 'x100', '33.444.555/0001-10', 'J', 'GO', 1),"
                                              "(2101, 2101, 'Loja 101', 'x101', '33.444.555/0001-10', 'J', 'GO', 1);")),
             QString());
    m_form.reset();
    openDialog();
    for (int store = 2001; store <= 2047; ++store)
        tick(store, 1);
    tick(1000, 1);
    tick(1001, 1);
    QCOMPARE(tick(2100, 1), QString());
    QCOMPARE(m_form->qtdeAdicionada(), 50);
    QCOMPARE(tick(2101, 1), QStringLiteral("ATENÇÃO! É permitido selecionar apenas 50 Lojas para a distribuição. Por favor verifique."));
    QCOMPARE(m_form->qtdeAdicionada(), 50);
    QCOMPARE(tick(2001, 0), QString());
    QCOMPARE(tick(2101, 1), QString());
    QCOMPARE(m_form->qtdeAdicionada(), 50);
}

void TestRedeLojas::confirm()
{
    // 1000 in column 1, 1002 in column 3 with quantities; column 2 free.
    QCOMPARE(m_order.distribute({{1, 1000}, {3, 1002}}, {{1, QStringLiteral("4")}, {2, QStringLiteral("9")}, {3, QStringLiteral("5")}}),
             QString());
    openDialog();
    QCOMPARE(tick(1001, 1), QString()); // takes column 2, whose stray quantity goes
    QCOMPARE(tick(1002, 0), QString()); // gives column 3 back with its quantity
    m_form->B_Adicionar->click();
    QVERIFY(!m_form->isVisible());
    QCOMPARE(m_order.row(m_order.items.first()), QStringLiteral("1:1000:4 2:1001:"));
    QCOMPARE(m_order.row(m_order.items.last()), QStringLiteral("1:1000: 2:1001:"));
}

void TestRedeLojas::untickingEveryStoreDeletesTheRows()
{
    QCOMPARE(m_order.distribute({{1, 1000}}, {{1, QStringLiteral("4")}}), QString());
    openDialog();
    QCOMPARE(tick(1000, 0), QString());
    m_form->B_Adicionar->click();
    QCOMPARE(m_order.fx->scalar(QStringLiteral("SELECT count(*) FROM kovra_ven.pedido_distribuicao_rede")).toInt(), 0);
}

// Blocked stores are drawn in red, the others in black; the current row is
// white on dark blue whichever it is.
void TestRedeLojas::rowColours()
{
    QCOMPARE(m_order.fx->admin(QStringLiteral("INSERT INTO kovra_fin.historico_bloqueio_cliente (id_historico_bloqueio, "
                                              "codigo_cliente, data, tipo) VALUES (1, 1002, TIMESTAMP '2025-02-01 00:00:00', 'B')")),
             QString());
    openDialog();
    DataGrid &grid = *m_form->cxGridRedesLojas;
    QVERIFY(grid.onCellStyle);
    QStringList drawn;
    for (int row = 0; row < grid.rowCount(); ++row)
        for (bool selected : {false, true}) {
            DataGridCell cell;
            cell.row = row;
            cell.column = 3;
            cell.selected = selected;
            grid.onCellStyle(grid, cell);
            drawn << QStringLiteral("%1%2:%3/%4")
                         .arg(grid.value(row, QStringLiteral("CODIGO_CLIENTE")).toString(), selected ? "*" : "",
                              cell.foreground.name(), cell.background.isValid() ? cell.background.name() : QString());
        }
    QCOMPARE(drawn, QStringList({"1001:#000000/", "1001*:#ffffff/#0a246a", "1002:#ff0000/", "1002*:#ffffff/#0a246a",
                                 "1000:#000000/", "1000*:#ffffff/#0a246a"}));
}

QTEST_MAIN(TestRedeLojas)
#include "tst_redelojas.moc"
