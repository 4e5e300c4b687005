// The re-invoicing routines on a seeded return-occurrence bulletin: the
// re-invoicing order goes into the bulletin's reusable loading list or a new
// one, already released and sent, and is linked to the bulletin; undoing it
// removes the order; each routine is one transaction.

#include "LoadingListFixture.h"

#include "loading_lists/U_RefaturamentoBoletim.h"

#include "platform/core/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

#include <QTest>

// Qt Test case that runs TF_RefaturamentoBoletim against a database fixture and checks the rows it
// leaves behind. Before each test or data row, init() builds a new fixture, seeds bulletin 50 and
// lends the routines three queries owned by the test: order, vehicle and bulletin. The order query
// stays closed there, because its parameter is known only once a test has created an order; tests
// that generate a list bind and open it first. Results are read back with SQL through the fixture,
// and undo() also checks the bulletin query's current row.
class TestReinvoicing : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void plates_data();
    void plates();
    void generate();
    void failureLeavesNothing();
    void undo_data();
    void undo();

private:
    // Both arguments are pasted into the SQL as text, so pass only literals built by the test. The
    // default condition keeps the WHERE clause valid when the whole table is counted.
    int count(const QString &table, const QString &where = QStringLiteral("1 = 1")) const
    {
        return m_fx->scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(table, where)).toInt();
    }

    // Declared before the queries, so that implicit destruction, which runs in reverse order, also
    // drops them ahead of the fixture.
    std::unique_ptr<LoadingListFixture> m_fx;
    std::unique_ptr<Query> m_pedido;
    std::unique_ptr<Query> m_veiculo;
    std::unique_ptr<Query> m_boletim;
    TF_RefaturamentoBoletim m_routines;
};

void TestReinvoicing::init()
{
    m_fx = std::make_unique<LoadingListFixture>();
    QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
    // admin() hands back an error text, so equality with an empty QString means the insert worked.
    // The bulletin starts with pendente_refaturamento at 1, which lets undo() tell a cleared flag
    // from a kept one.
    QCOMPARE(m_fx->admin(QStringLiteral("INSERT INTO kovra_ven.boletim_ocorrencia_dev (id_boletim_ocorrencia_dev, refaturamento, "
                                        "pendente_refaturamento) VALUES (50, 1, 1)")),
             QString());
    m_pedido = std::make_unique<Query>(QStringLiteral("Data_Base"));
    m_pedido->sql().add(QStringLiteral("SELECT * FROM KOVRA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :P"));
    m_veiculo = std::make_unique<Query>(QStringLiteral("Data_Base"));
    // One constant row stands in for a vehicle record. The plate has surrounding blanks, so
    // generate() also covers trimming on the way into the list. The NULLs are cast to give those
    // columns a definite type.
    m_veiculo->sql().add(QStringLiteral("SELECT 'GO' UF_PLACA, 12 CODIGO_VEICULO, ' abc1234 ' PLACA_VEICULO, 'CARRETA-1' PLACA_CARRETA,"
                                        " CAST(NULL AS VARCHAR(10)) PLACA_CARRETA2, 'L-77' NUMERO_LACRE,"
                                        " CAST(NULL AS NUMERIC) SEQUENCIAL_TRANSPORTADORA FROM DUAL"));
    m_veiculo->open();
    m_boletim = std::make_unique<Query>(QStringLiteral("Data_Base"));
    // DESC_RAFATURAMENTO is a constant of this query and not a table column, so a different value
    // in undo() can only have been set on the open row.
    m_boletim->sql().add(QStringLiteral("SELECT ID_BOLETIM_OCORRENCIA_DEV, PENDENTE_REFATURAMENTO, 'NÃO' DESC_RAFATURAMENTO"
                                        "  FROM KOVRA_VEN.BOLETIM_OCORRENCIA_DEV WHERE ID_BOLETIM_OCORRENCIA_DEV = 50"));
    m_boletim->open();
    // A new object per run keeps manterPendente, which undo() changes, from leaking into the next
    // data row.
    m_routines = TF_RefaturamentoBoletim();
    m_routines.pedido = m_pedido.get();
    m_routines.veiculo = m_veiculo.get();
    m_routines.boletim = m_boletim.get();
}

void TestReinvoicing::cleanup()
{
    // The queries go before the fixture they depend on. m_routines keeps its raw pointers until
    // init() replaces them.
    m_boletim.reset();
    m_veiculo.reset();
    m_pedido.reset();
    m_fx.reset();
}

void TestReinvoicing::plates_data()
{
    QTest::addColumn<QString>("placa");
    QTest::addColumn<QString>("gravada");
    QTest::newRow("seven characters") << "ABC1234" << "ABC 1234";
    // Nine characters become seven after trimming, and the blank goes in after the third: "abc
    // 1234". Letter case is kept.
    QTest::newRow("seven after trimming") << " abc1234 " << "abc 1234";
    QTest::newRow("Mercosul plate") << "BRA2E19" << "BRA 2E19";
    QTest::newRow("another length stays") << "CARRETA-1" << "CARRETA-1";
}

void TestReinvoicing::plates()
{
    QFETCH(QString, placa);
    QFETCH(QString, gravada);
    QCOMPARE(TF_RefaturamentoBoletim::formataPlaca(placa), gravada);
}

void TestReinvoicing::generate()
{
    const qint64 first = m_fx->order();
    m_pedido->paramByName(QStringLiteral("P")).setAsFloat(double(first));
    m_pedido->open();
    m_routines.GeraRomaneioRefaturamento(50, double(first));
    const qint64 romaneio =
        m_fx->scalar(QStringLiteral("SELECT sequencial_romaneio FROM kovra_ven.pedido WHERE sequencial_pedido = %1").arg(first)).toLongLong();
    QVERIFY(romaneio > 0);
    // concat_ws skips NULL arguments, so the nullable columns are coalesced to 'null' to hold
    // their place in the expected text. The plate ' abc1234 ' arrives as 'abc 1234', while the
    // nine-character 'CARRETA-1' is unchanged.
    QCOMPARE(m_fx->scalar(QStringLiteral("SELECT concat_ws('|', codigo_empresa, to_char(data_saida, 'YYYY-MM-DD'), sequencial_regiao_venda, "
                                         "usuario_visto, placa_veiculo, placa_carreta, coalesce(placa_carreta2, 'null'), uf_placa, "
                                         "numero_lacre, coalesce(sequencial_transportadora::text, 'null'), codigo_veiculo, liberado, expedido) "
                                         "FROM kovra_ven.romaneio WHERE sequencial_romaneio = %1")
                              .arg(romaneio))
                 .toString(),
             QStringLiteral("1|2025-07-01|10|VENDEDOR1|abc 1234|CARRETA-1|null|GO|L-77|null|12|1|1"));
    QCOMPARE(m_fx->scalar(QStringLiteral("SELECT fechado || '|' || ordem_carregamento FROM kovra_ven.pedido WHERE sequencial_pedido = %1")
                              .arg(first))
                 .toString(),
             QStringLiteral("1|0"));
    QCOMPARE(count(QStringLiteral("kovra_ven.boletim_pedido_refaturado"),
                   QStringLiteral("id_boletim_ocorrencia_dev = 50 AND sequencial_romaneio = %1 AND sequencial_pedido = %2")
                       .arg(romaneio)
                       .arg(first)),
             1);

    // A second order of the bulletin travels on the same list; linking twice adds no row.
    const qint64 second = m_fx->order();
    m_routines.GeraRomaneioRefaturamento(50, double(second));
    // The call above has already linked this order, so this is the repeat. Two link rows in total,
    // one per order, show that it added nothing.
    m_routines.VinculaPedidoBoletim(double(romaneio), double(second), 50);
    QCOMPARE(m_fx->scalar(QStringLiteral("SELECT sequencial_romaneio FROM kovra_ven.pedido WHERE sequencial_pedido = %1").arg(second))
                 .toLongLong(),
             romaneio);
    QCOMPARE(count(QStringLiteral("kovra_ven.boletim_pedido_refaturado")), 2);
    QCOMPARE(count(QStringLiteral("kovra_ven.romaneio")), 1);

    // Once its orders are invoiced, the list is no longer reused.
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_ven.pedido SET situacao = 'F'")), QString());
    QCOMPARE(m_routines.BuscaRomaneioBoletim(50), 0.0);
    const qint64 third = m_fx->order();
    m_routines.GeraRomaneioRefaturamento(50, double(third));
    QCOMPARE(count(QStringLiteral("kovra_ven.romaneio")), 2);
}

void TestReinvoicing::failureLeavesNothing()
{
    const qint64 order = m_fx->order();
    m_pedido->paramByName(QStringLiteral("P")).setAsFloat(double(order));
    m_pedido->open();
    // An order that does not exist: the link fails after the list was inserted.
    try {
        // The open order query still points to a real order; only the number passed in is unknown.
        // Zero rows in both tables afterwards show that the list insert was rolled back along with
        // the link.
        m_routines.GeraRomaneioRefaturamento(50, 987654321.0);
        QFAIL("the link of an order that does not exist was accepted");
    } catch (const Error &e) {
        // Only the fixed start of the message is compared, since the text after the carriage
        // return may vary.
        QVERIFY2(e.message().startsWith(QStringLiteral("Problemas ao Relacionar o Pedido Refaturado ao Boletim de Ocorrência! \r")),
                 qPrintable(e.message()));
    }
    QCOMPARE(count(QStringLiteral("kovra_ven.romaneio")), 0);
    QCOMPARE(count(QStringLiteral("kovra_ven.boletim_pedido_refaturado")), 0);
}

void TestReinvoicing::undo_data()
{
    QTest::addColumn<bool>("manterPendente");
    QTest::addColumn<int>("pendente");
    QTest::addColumn<QString>("descricao");
    // The flag and its description move together: 0 goes with "SIM" and 1 with "NÃO", the state
    // seeded by init().
    QTest::newRow("switch off: the bulletin is no longer pending") << false << 0 << "SIM";
    QTest::newRow("switch on: the bulletin stays pending") << true << 1 << "NÃO";
}

void TestReinvoicing::undo()
{
    QFETCH(bool, manterPendente);
    QFETCH(int, pendente);
    QFETCH(QString, descricao);
    const qint64 order = m_fx->order();
    // Never linked to the bulletin; it must survive, proving that the undo deletes just the order
    // it is given.
    const qint64 other = m_fx->order();
    m_pedido->paramByName(QStringLiteral("P")).setAsFloat(double(order));
    m_pedido->open();
    m_routines.GeraRomaneioRefaturamento(50, double(order));
    m_routines.manterPendente = manterPendente;
    // The bulletin row is put in edit state before the undo, whose new values are checked below on
    // this same open row without reopening the query.
    m_boletim->edit();
    m_routines.DesfazPedidoRefaturamento(double(order));

    QCOMPARE(count(QStringLiteral("kovra_ven.pedido"), QStringLiteral("sequencial_pedido = %1").arg(order)), 0);
    QCOMPARE(count(QStringLiteral("kovra_ven.item_pedido"), QStringLiteral("sequencial_pedido = %1").arg(order)), 0);
    QCOMPARE(count(QStringLiteral("kovra_ven.boletim_pedido_refaturado")), 0);
    QCOMPARE(count(QStringLiteral("kovra_ven.pedido"), QStringLiteral("sequencial_pedido = %1").arg(other)), 1);
    // The flag is checked twice, in the table and in the open query, because either could be
    // updated without the other.
    QCOMPARE(m_fx->scalar(QStringLiteral("SELECT pendente_refaturamento FROM kovra_ven.boletim_ocorrencia_dev")).toInt(), pendente);
    QCOMPARE(m_boletim->fieldByName(QStringLiteral("PENDENTE_REFATURAMENTO")).asInteger(), pendente);
    QCOMPARE(m_boletim->fieldByName(QStringLiteral("DESC_RAFATURAMENTO")).asString(), descricao);
}

QTEST_MAIN(TestReinvoicing)
#include "tst_reinvoicing.moc"
