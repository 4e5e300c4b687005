// The order items' save chain against PostgreSQL: a seeded order, the item
// dataset with the detail's own statements, a small host standing for the
// order detail (its credit checks answer as each case says) and a stand-in
// item dialog. Each case starts from a fresh database.

#include "tests/orders/detail/DetailFixture.h"
#include "tests/orders/OrderSession.h"
#include "tests/support/HostSessionFixture.h"
#include "tests/support/SeededOrder.h"
#include "tests/support/SessionKiller.h"

#include "orders/OrderItemDialogSeam.h"
#include "orders/OrderItemDistribution.h"
#include "orders/OrderItemPosting.h"
#include "orders/OrderItemSql.h"
#include "orders/OrderSeams.h"

#include "platform/core/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/MessageService.h"

#include <QTest>

#include <functional>
#include <memory>

namespace {

// The parse result is dereferenced at once, so callers must pass text that is a well-formed
// decimal. Figures are kept as text up to this point so that 38.123456 or 3850.005 reaches the
// checks exactly, with no binary rounding from a double.
Decimal dec(const QString &text)
{
    return *Decimal::fromString(text);
}

// The item dialog as the chain reads it: its figures are set by the case.
class TestDialog : public OrderItemDialogSeam
{
public:
    QString media = QStringLiteral("0");
    int mediaQuantidade = 0;
    Decimal mediaPeso;
    Decimal quantidade;
    // Off by default, so only a case that sets it offers stock figures. cutNotice switches it on
    // and fills in the two amounts below.
    bool stockRow = false;
    Decimal caixa;
    Decimal peso;
    // Log of the calls whose effect on a real dialog would be visible. The cases search it by
    // whole entries.
    QStringList calls;

    QString lbMediaCaption() const override { return media; }
    int MediaQuantidade() const override { return mediaQuantidade; }
    Decimal MediaPeso() const override { return mediaPeso; }
    Decimal xPeso() const override { return Decimal(20); }
    Decimal Quantidade() const override { return quantidade; }
    QString vUnidadeMedida() const override { return QStringLiteral("U"); }
    int vVisualizaCriterioFat() const override { return 0; }
    bool isDialogVisible() const override { return true; }
    bool hasStockRow() const override { return stockRow; }
    Decimal DISPONIVEL_CAIXA() const override { return caixa; }
    Decimal DISPONIVEL_PESO() const override { return peso; }
    void VerificaExpedicao() override { calls << QStringLiteral("VerificaExpedicao"); }
    // This and the price table answer below stay true, so a refused save has to come from the
    // check that the case breaks.
    bool ValidaPermissaoUsuario(const Decimal &) override { return true; }
    bool validaTabelaPrecoItem() override { return true; }
    void FocaEditAposMensagem() override { calls << QStringLiteral("foco"); }
    // The edit's number is part of the entry, so focusing one edit gives "foco 2", for example,
    // and never the bare "foco" of FocaEditAposMensagem. refusalsInOrder looks for the bare entry
    // and is not satisfied by this one.
    void focusEdit(Edit edit) override { calls << QStringLiteral("foco %1").arg(int(edit)); }
};

// The order detail as the chain needs it, over the seeded order.
class TestHost : public OrderItemHost
{
public:
    // Builds the three datasets on the same named connection, gives them their statements and
    // handlers, and opens them last. The fixture's database and the order must therefore exist
    // before a host is made, and the rows it loads are those of that moment. What a case changes
    // in the database afterwards is not in them.
    explicit TestHost(qint64 order)
        : m_header(QStringLiteral("Data_Base")), m_items(QStringLiteral("Data_Base")), m_ppl(QStringLiteral("Data_Base")),
          posting(*this)
    {
        // The header's value is the stored VALOR, so a test sees what its
        // save wrote.
        m_header.sql().setLines({QStringLiteral("SELECT P.*, NVL(P.VALOR, 0) VALOR_TOTAL FROM KOVRA_VEN.PEDIDO P"),
                                 QStringLiteral(" WHERE P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO")});
        m_header.paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setValue(order);
        // Posting the header writes the shown VALOR_TOTAL back into VALOR, the column it was read
        // from. This closes the loop between the total that the chain changes on screen and the
        // one stored.
        m_headerUpdate.modifySql().setLines({QStringLiteral("UPDATE KOVRA_VEN.PEDIDO SET VALOR = :VALOR_TOTAL"),
                                             QStringLiteral(" WHERE SEQUENCIAL_PEDIDO = :OLD_SEQUENCIAL_PEDIDO")});
        m_header.setUpdateObject(&m_headerUpdate);
        // This gives the item dataset its SQL, so it has to come before the next statement, which
        // sets a parameter of that SQL.
        OrderItemSql::prepare(m_items, m_itemUpdate);
        m_items.paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setValue(order);
        // The six handlers tie the dataset's events to the chain. The cases never call these steps
        // themselves: append() runs the insert pair, post() the post pair and deleteRecord() the
        // delete pair. An Abort thrown in beforePost stops the post and leaves the row in Insert
        // or Edit.
        m_items.beforeInsert = [this](Query &) { posting.beforeInsert(); };
        m_items.afterInsert = [this](Query &) { posting.afterInsert(); };
        m_items.beforePost = [this](Query &) { posting.beforePost(); };
        m_items.afterPost = [this](Query &) { posting.afterPost(); };
        m_items.beforeDelete = [this](Query &) { posting.beforeDelete(); };
        m_items.afterDelete = [this](Query &) { posting.afterDelete(); };
        m_list.origemValue = QStringLiteral("CA");
        m_list.open(order);
        m_header.open();
        m_items.open();
    }

    Query &header() override { return m_header; }
    Query &items() override { return m_items; }
    Query &priceRow() override { return m_ppl; }
    OrderListSeam &list() override { return m_list; }
    OrderItemSettings settings() override { return m_settings; }
    qint64 oldSequencialProduto() override { return m_oldProduto; }
    void setOldSequencialProduto(qint64 produto) override { m_oldProduto = produto; }
    void clearCreditHistoryDone() override {}
    void setNecessitaAprovacao(bool value) override { necessitaAprovacao = value; }
    bool ValidaTabelaPreco() override { return true; }
    // Counts the stored rows with a query of its own, so an item still being typed is not
    // included. With the one seeded item and a limit of 1, the answer is 1 and the second item is
    // already refused.
    Decimal QuantidadeItensPedido(qint64 seqPedido) override
    {
        Query count(QStringLiteral("Data_Base"));
        count.sql().setLines({QStringLiteral("SELECT COUNT(1) N FROM KOVRA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = :P")});
        count.paramByName(QStringLiteral("P")).setValue(seqPedido);
        count.open();
        return count.fieldByName(QStringLiteral("N")).asDecimal();
    }
    void reopenAgent() override {}
    // A fixed answer. The pricing case that sets calculo_faturamento in kovra.config_kovra changes
    // the database only, not what the host returns here.
    QString calculoFaturamento() override { return QStringLiteral("METODO_M"); }
    void closeCreditPosition() override {}
    QString clientLimitKind() override { return tipoLimite; }
    // The amount is logged before the answer is given, so a refused attempt leaves an entry too.
    // An empty log therefore means that the check was not asked at all.
    bool UltrapassouLimiteCredito(const Decimal &v, bool) override
    {
        credit << v.toString();
        return creditRefuses;
    }
    // The order and day limits never refuse, which leaves creditRefuses as the only switch for a
    // refusal over the client's limits.
    bool UltrapassouLimitePedido(const Decimal &) override { return false; }
    bool UltrapassouLimiteDia(const Decimal &) override { return false; }
    void refreshWeight() override {}
    void HabilitaCondicaoPagamento() override {}
    bool returnNotePanelVisible() override { return !header().fieldByName(QStringLiteral("NOTA_DEVOLUCAO")).isNull(); }
    void refreshCredit() override {}
    // Posts the header if it is being changed and then opens it for editing again, so it is in
    // Edit state on return whichever state it came in. A header that was only being browsed is not
    // posted. No transaction is started or ended here, that is left to the caller.
    void saveHeaderInTransaction() override
    {
        if (m_header.state() == DatasetState::Edit || m_header.state() == DatasetState::Insert)
            m_header.post();
        m_header.edit();
    }

    // The record-edit base's delete: a transaction around the delete and its
    // events, rolled back (and the row given back) on any failure.
    void deleteCurrent()
    {
        // The chain receives the whole transaction as a callable and runs it inside its own guard.
        // The callable gives back only the item row on failure and does not touch the header, yet
        // the killed connection case also expects the header total to be back at 585.
        posting.deleteGuarded([this] {
            Database &db = m_items.database();
            db.startTransaction();
            try {
                // The delete events run inside the transaction, so whatever they change in other
                // tables is committed or rolled back together with the item.
                m_items.deleteRecord();
                m_items.applyUpdates();
                db.commit();
            } catch (...) {
                try {
                    // On a dead connection the rollback can fail as well. Its error is swallowed
                    // so that the rows are still given back below and the caller gets the first
                    // error, the one that tells what went wrong.
                    db.rollback();
                } catch (const std::exception &) {
                }
                // Drops the pending delete, so the row shows again in the dataset. Without it the
                // screen would lack an item that the database still has.
                m_items.cancelUpdates();
                throw;
            }
            // The pending changes are forgotten only after the commit has succeeded. It stands
            // outside the try block, so an error here cannot start a rollback of work already
            // committed.
            m_items.commitUpdates();
        });
    }

    // Reads the field of the open dataset, not the database. Cases that need both sides compare it
    // with a separate query on pedido.
    Decimal headerTotal() const { return m_header.fieldByName(QStringLiteral("VALOR_TOTAL")).asDecimal(); }

    // The members from here to the credit log are public so that a case can set an answer before
    // the save and read what the chain reported after it.
    OrderItemSettings m_settings;
    QString tipoLimite = QStringLiteral("P");
    bool creditRefuses = false;
    bool necessitaAprovacao = false;
    QStringList credit;

private:
    Query m_header;
    UpdateSql m_headerUpdate;
    Query m_items;
    UpdateSql m_itemUpdate;
    Query m_ppl;
    OrderListStandIn m_list;
    qint64 m_oldProduto = 0;

public:
    // Declared after the datasets, so it is constructed last and destroyed first. The chain holds
    // a reference to the host, and the datasets it reaches through it exist for its whole life.
    OrderItemPosting posting;
};

// One new item typed into the dataset as the item dialog types it.
struct NewItem
{
    QString produto = QStringLiteral("1005"); // Alcatra, by weight
    QString unidade = QStringLiteral("P");
    // The three figures agree: 100 at 38.50 makes 3850.00. The total is typed, not computed, so a
    // case that changes the quantity or the price has to set the total as well.
    QString quantidade = QStringLiteral("100");
    QString valorUnitario = QStringLiteral("38.50");
    QString valorTotal = QStringLiteral("3850.00");
};

// Leaves the new row in Insert state without posting it, so the caller decides whether the post
// should succeed or throw.
void typeItem(Query &items, const NewItem &item)
{
    items.append();
    items.fieldByName(QStringLiteral("CODIGO_PRODUTO")).setAsString(item.produto);
    // The product's code and its key are two fields that have to match: code 1005 has key 1, and
    // any other code is taken as key 2. The refusal setups change product 1 and its price row for
    // the same reason.
    items.fieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).setValue(item.produto == QLatin1String("1005") ? 1 : 2);
    items.fieldByName(QStringLiteral("TIPO_UNIDADE_MEDIDA")).setAsString(item.unidade);
    items.fieldByName(QStringLiteral("QUANTIDADE")).setAsDecimal(dec(item.quantidade));
    items.fieldByName(QStringLiteral("VALOR_UNITARIO")).setAsDecimal(dec(item.valorUnitario));
    items.fieldByName(QStringLiteral("VALOR_TOTAL")).setAsDecimal(dec(item.valorTotal));
}

// A fixture step of a refusal case: changes the database or the host.
using Setup = std::function<void(HostSessionFixture &, TestHost &, NewItem &)>;

// One check of the save: how to break it, the exact message it shows and whether the dialog's
// field is focused afterwards. Leaving out the third value in the list below means true.
struct RefusalCase
{
    Setup setup;
    QString message;
    bool focus = true; // the dialog's field gets the focus after the message
};

// Every check of the item save, in the order the save runs them.
const QList<RefusalCase> &refusalChecks()
{
    // The setups capture nothing and work only on their arguments, so one list built on first use
    // serves every row. They have to stay combinable, because a row runs its own setup and all
    // later ones on the same database. A failed QCOMPARE inside a lambda marks the test as failed
    // but normally leaves only the lambda.
    static const QList<RefusalCase> checks{
        {[](HostSessionFixture &, TestHost &host, NewItem &) { host.m_settings.limiteItensPedido = 1; },
         QStringLiteral("Quantidade de itens maior que a quantidade permitida.")},
        {[](HostSessionFixture &, TestHost &, NewItem &item) { item.quantidade = QStringLiteral("0"); },
         QStringLiteral("Valor inválido para o campo quantidade.\rValor informado: 0")},
        {[](HostSessionFixture &fx, TestHost &, NewItem &) { QCOMPARE(fx.admin(QStringLiteral("DELETE FROM kovra_ven.linha_representante")), QString()); },
         QStringLiteral("Este produto pertence a uma linha que não está liberada para o agente.\rVerifique as "
                        "preferências do cadastro do agente.")},
        {[](HostSessionFixture &fx, TestHost &, NewItem &) {
             QCOMPARE(fx.admin(QStringLiteral("UPDATE kovra_ven.produto SET peso_liquido = 0 WHERE sequencial_produto = 1")), QString());
         },
         QStringLiteral("Produto sem Peso Líquido Cadastrado!")},
        {[](HostSessionFixture &fx, TestHost &, NewItem &) {
             // This has to run before the next setup, which copies the prices and then deletes the
             // original row. In that order the copy also carries venda_liberada = 0, so the price
             // routine still finds the product and the release check speaks first. When the next
             // setup runs alone, the copy keeps the release and the missing product is reported.
             QCOMPARE(fx.admin(QStringLiteral("UPDATE kovra_ven.item_preco SET venda_liberada = 0 WHERE sequencial_item_preco = 1")), QString());
         },
         QStringLiteral("Este produto não está liberado na tabela de preço ! ")},
        // Offered by the price routine although the table lacks the product.
        {[](HostSessionFixture &fx, TestHost &, NewItem &) {
             // The host's price routine still offers the product (from a
             // copy of the prices) while the table's own rows lack it.
             QCOMPARE(fx.admin(QStringLiteral(
                 "CREATE TABLE kovra_ven.tst_item_preco AS SELECT * FROM kovra_ven.item_preco; "
                 "CREATE OR REPLACE FUNCTION kovra_ven.item_preco_da_condicao(p_sequencial_tabela_preco numeric, "
                 "p_sequencial_produto numeric, p_sequencial_condicao_pagamento numeric) "
                 "RETURNS kovra_ven.item_preco LANGUAGE sql STABLE AS $$ SELECT ip.* FROM kovra_ven.tst_item_preco ip "
                 "WHERE ip.sequencial_tabela_preco = p_sequencial_tabela_preco "
                 "AND ip.sequencial_produto = p_sequencial_produto LIMIT 1 $$; "
                 "DELETE FROM kovra_ven.item_preco WHERE sequencial_item_preco = 1")), QString());
         },
         QStringLiteral("Este produto não pertence à esta tabela! ")},
        {[](HostSessionFixture &fx, TestHost &, NewItem &) {
             // The host has already loaded its header when this runs. The refusal therefore shows
             // that the save looks at the order's current state in the database and does not rely
             // on the row on screen.
             QCOMPARE(fx.admin(QStringLiteral("UPDATE kovra_ven.pedido SET situacao = 'F'")), QString());
         },
         QStringLiteral("Alteração não permitida! O Pedido já foi faturado!"), false},
        {[](HostSessionFixture &, TestHost &host, NewItem &) {
             host.m_settings.codigoPaisEmpresa = 5860;
             // The limit is repeated in the expected message. One item is already stored, so the
             // typed one would be the second.
             host.m_settings.totalItensNota = 1;
         },
         QStringLiteral("Este pedido excedeu o total de 1 itens! Por favor, gere um novo pedido! ")},
    };
    return checks;
}

// The order of the delete cases, valued 585, and its last item's export and
// distribution rows.
const QString kDeleteFixture = QStringLiteral(
    "UPDATE kovra_ven.pedido SET valor = 585; "
    "INSERT INTO kovra_ven.item_pedido_exportacao (id_item_pedido_exportacao, sequencial_item_pedido) "
    "SELECT 1, max(sequencial_item_pedido) FROM kovra_ven.item_pedido; "
    "INSERT INTO kovra_ven.pedido_distribuicao_rede (id_pedido_distribuicao_rede, sequencial_item_pedido) "
    "SELECT 1, max(sequencial_item_pedido) FROM kovra_ven.item_pedido");

} // namespace

// Lets Qt Test carry a NewItem as a column of the pricing table and fetch it again. The macro has
// to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(NewItem)

class TestOrderItemPosting : public QObject
{
    Q_OBJECT
private slots:
    void refusalsInOrder_data();
    void refusalsInOrder();
    void pricing_data();
    void pricing();
    void headerTotalAndCredit();
    void writtenAtOnceWithDistributionRow();
    void cutNotice_data();
    void cutNotice();
    void deleteIsOneTransaction();
    void deleteAtomicUnderKilledConnection();
    void networkSync_data();
    void networkSync();

private:
    // A fresh database with the seeded registers, the agent's line and an
    // order of the client with one item of 10 kg at 38.50 (385.00).
    qint64 freshOrder(const std::function<void(SeededOrder &)> &more = {});
    int count(const QString &sql) { return m_fx->scalar(sql).toInt(); }

    // Owns the database of the current case and is replaced by each freshOrder call. The hosts are
    // locals of the test functions, so they are gone before the database they use is.
    std::unique_ptr<HostSessionFixture> m_fx;
};

qint64 TestOrderItemPosting::freshOrder(const std::function<void(SeededOrder &)> &more)
{
    // The old fixture is released before the next one is built. A plain assignment would build the
    // new one first, and both would exist at the same time.
    m_fx.reset();
    m_fx = seededSession(QStringLiteral("orderitems_"));
    // A failed step gives 0 instead of an order key. Every caller checks for a key above 0 before
    // it goes on, so a broken fixture is not mistaken for a failure of the chain.
    if (!m_fx->error().isEmpty())
        return 0;
    if (!m_fx->admin(QStringLiteral("INSERT INTO kovra_ven.linha_representante (codigo_representante, sequencial_linha) "
                                    "VALUES (501, 1)")).isEmpty())
        return 0;
    SeededOrder order(m_fx->test());
    // The order's value is set by hand to match its item: 10 at 38.50 is 385. Items added through
    // the callback do not raise it, so a case that needs a matching total has to set valor itself.
    order.weightItem(QStringLiteral("10"), QStringLiteral("38.50")).column(QStringLiteral("valor"), QStringLiteral("385"));
    if (more)
        more(order);
    return order.write();
}

void TestOrderItemPosting::refusalsInOrder_data()
{
    // Row k breaks check k and every check after it, so each row also shows
    // that its check comes before the later ones.
    QTest::addColumn<int>("first");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("focus");
    // The names are matched to refusalChecks() by position. A check added, removed or moved there
    // needs the same change here, otherwise a row gets the wrong name or the index runs past the
    // array.
    const char *names[] = {"item limit", "quantity", "product line", "net weight",
                           "release in the table", "product in the table", "invoiced order", "items per invoice"};
    const QList<RefusalCase> &checks = refusalChecks();
    for (int k = 0; k < checks.size(); ++k)
        QTest::newRow(names[k]) << k << checks[k].message << checks[k].focus;
}

void TestOrderItemPosting::refusalsInOrder()
{
    QFETCH(int, first);
    QFETCH(QString, message);
    QFETCH(bool, focus);
    const qint64 order = freshOrder();
    QVERIFY(order > 0);
    TestHost host(order);
    TestDialog dialog;
    CurrentOrderItemDialog::Registration registration(dialog);
    NewItem item;
    item.valorUnitario = QStringLiteral("38.50");
    const QList<RefusalCase> &checks = refusalChecks();
    // Starts at the row's own check and leaves the earlier ones intact. Row 3, for instance,
    // breaks the net weight and everything after it, while the item limit, quantity and product
    // line still pass. This has to come before typeItem, because some setups change the item or
    // the settings.
    for (int k = first; k < checks.size(); ++k)
        checks[k].setup(*m_fx, host, item);

    MessageScript script;
    typeItem(host.items(), item);
    QVERIFY_THROWS_EXCEPTION(Abort, host.items().post());
    // Exactly one message proves that the save stopped at the first broken check, although the
    // later ones are broken too.
    QCOMPARE(script.count(), 1);
    QCOMPARE(script.last().text, message);
    // The typed row is kept, so the user can correct it and save again. The checks below show that
    // nothing of the refused save reached the tables or the total.
    QCOMPARE(host.items().state(), DatasetState::Insert);
    QCOMPARE(dialog.calls.contains(QStringLiteral("foco")), focus);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM kovra_ven.item_pedido")), 1);
    QCOMPARE(host.headerTotal(), dec(QStringLiteral("385")));
    // A difference left pending here would be added to the order's total by the next save that
    // succeeds.
    QVERIFY(!host.posting.pendingTotalChange());
}

void TestOrderItemPosting::pricing_data()
{
    QTest::addColumn<QString>("setup");      // administrator SQL before the item is typed
    QTest::addColumn<NewItem>("item");
    QTest::addColumn<QString>("message");    // the one box shown; empty: none
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("written");    // VALOR_UNITARIO stored when saved

    // Changes the price and the total only, the quantity stays at the default of 100.
    auto priced = [](const char *price, const char *total) {
        NewItem item;
        item.valorUnitario = QString::fromLatin1(price);
        item.valorTotal = QString::fromLatin1(total);
        return item;
    };
    // Table "100": Alcatra minimum 36.00, maximum 45.00.
    QTest::newRow("equal to the 4-place minimum") << QString() << priced("36.0000", "3600") << QString() << true << "36";
    // Rounded to four places this is 35.9999, still under 36, so it is refused. The row above
    // shows that the minimum itself is allowed.
    QTest::newRow("a hair below the minimum")
        << QString() << priced("35.99994", "3599.99") << "Valor unitário não pode ser menor que 36,0000 !" << false << QString();
    // Rounding 38.123456 to four places would give 38.1235. The stored 38.1234 shows that the
    // extra places are dropped.
    QTest::newRow("more places are cut, never rounded up")
        << QString() << priced("38.123456", "3812.35") << QString() << true << "38.1234";
    QTest::newRow("above the maximum")
        << QString() << priced("45.01", "4501") << "O valor máximo permitido é de R$ 45,0000" << false << QString();
    // Here the message is a notice and not a refusal: the box appears, the save goes through and
    // 45.01 is stored unchanged.
    QTest::newRow("above the maximum, category sends it for approval")
        << QStringLiteral("UPDATE kovra_ven.categoria_pedido SET necessita_aprovacao = 'S'; "
                          "UPDATE kovra.config_kovra SET calculo_faturamento = 'METODO_O'")
        << priced("45.01", "4501") << "O valor máximo permitido é de R$ 45,0000. O Pedido será enviado para Aprovação!"
        << true << "45.01";
    // A FIFO campaign of the company at 40.00: 39.99996 rounds to it and is
    // raised to it exactly; 39.99994 does not.
    const QString fifo = QStringLiteral(
        "INSERT INTO kovra_ven.campanha_fifo VALUES (7, 1, 'Campanha', DATE '2025-01-01', DATE '2025-12-31'); "
        "INSERT INTO kovra_ven.campanha_fifo_item VALUES (7, 1, 40)");
    // Cutting would leave 39.9999, so the campaign price has to be compared by rounding, unlike
    // the plain price above.
    NewItem fifoItem = priced("39.99996", "4000");
    QTest::newRow("FIFO price reached by rounding") << fifo << fifoItem << QString() << true << "40";
    // Well above the table's minimum of 36, so only the campaign can refuse it.
    fifoItem.valorUnitario = QStringLiteral("39.99994");
    QTest::newRow("below the FIFO price")
        << fifo << fifoItem << "Valor unitário não pode ser menor que o valor cadastrado na Campanha Fifo (R$ 40,0000 ) !"
        << false << QString();
}

void TestOrderItemPosting::pricing()
{
    QFETCH(QString, setup);
    QFETCH(NewItem, item);
    QFETCH(QString, message);
    QFETCH(bool, saved);
    QFETCH(QString, written);
    const qint64 order = freshOrder();
    QVERIFY(order > 0);
    // Runs before the host opens its datasets, so they load what the setup wrote.
    if (!setup.isEmpty())
        QCOMPARE(m_fx->admin(setup), QString());
    TestHost host(order);
    TestDialog dialog;
    CurrentOrderItemDialog::Registration registration(dialog);
    MessageScript script;
    typeItem(host.items(), item);
    // The row's name decides whether the item is tied to campaign 7, the one its setup inserts. A
    // campaign row needs "FIFO" in its name, in capitals, or it would be tested as an ordinary
    // price.
    if (QString(QTest::currentDataTag()).contains(QLatin1String("FIFO")))
        host.items().fieldByName(QStringLiteral("ID_CAMPANHA_FIFO")).setValue(7);
    if (saved) {
        host.items().post();
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM kovra_ven.item_pedido")), 2);
        // The new item has the highest key, so the descending order picks it and not the seeded
        // one. The text is compared as a Decimal so that trailing zeros from the column do not
        // matter.
        QCOMPARE(dec(m_fx->scalar(QStringLiteral("SELECT valor_unitario::text FROM kovra_ven.item_pedido "
                                                 "ORDER BY sequencial_item_pedido DESC LIMIT 1"))
                         .toString()),
                 dec(written));
    } else {
        QVERIFY_THROWS_EXCEPTION(Abort, host.items().post());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM kovra_ven.item_pedido")), 1);
    }
    QCOMPARE(script.count(), message.isEmpty() ? 0 : 1);
    if (!message.isEmpty())
        QCOMPARE(script.last().text, message);
}

// One order goes through four saves, each building on the total left by the one before: 385, then
// 4235, 4158 and 4312. A step added or removed in the middle changes every later figure.
void TestOrderItemPosting::headerTotalAndCredit()
{
    const qint64 order = freshOrder();
    QVERIFY(order > 0);
    TestHost host(order);
    TestDialog dialog;
    CurrentOrderItemDialog::Registration registration(dialog);
    MessageScript script;
    Query &items = host.items();

    // A new item refused by the credit check leaves the total as it was.
    host.creditRefuses = true;
    NewItem item;
    // Exactly half a cent, to show the rounding: halves to even give 3850.00, while rounding
    // halves up would give 3850.01.
    item.valorTotal = QStringLiteral("3850.005");
    typeItem(items, item);
    QVERIFY_THROWS_EXCEPTION(Abort, items.post());
    QCOMPARE(script.last().text, QStringLiteral("Valor do Pedido Ultrapassou o limite de Crédito do Cliente !"));
    QCOMPARE(script.last().caption, QStringLiteral(".:: Advertência ::."));
    QCOMPARE(host.headerTotal(), dec(QStringLiteral("385")));

    // Accepted, it adds its value rounded to cents (halves to even), once.
    host.creditRefuses = false;
    // The refused row is still in Insert state, so it is posted again as it is. The credit log
    // then has two equal entries, one from the refused attempt and one from this.
    items.post();
    QCOMPARE(host.credit, (QStringList{QStringLiteral("3850.00"), QStringLiteral("3850.00")}));
    QCOMPARE(host.headerTotal(), dec(QStringLiteral("4235")));

    // A change that lowers the value runs no credit check and subtracts.
    host.credit.clear();
    // Moves from the new item back to the seeded one, worth 385. At 8 it is worth 308, so the
    // total falls by 77, from 4235 to 4158.
    items.first();
    items.edit();
    items.fieldByName(QStringLiteral("QUANTIDADE")).setAsDecimal(Decimal(8));
    items.fieldByName(QStringLiteral("VALOR_TOTAL")).setAsDecimal(dec(QStringLiteral("308")));
    items.post();
    QVERIFY(host.credit.isEmpty());
    QCOMPARE(host.headerTotal(), dec(QStringLiteral("4158")));
    // A change that raises it checks only the difference.
    items.edit();
    items.fieldByName(QStringLiteral("QUANTIDADE")).setAsDecimal(Decimal(12));
    items.fieldByName(QStringLiteral("VALOR_TOTAL")).setAsDecimal(dec(QStringLiteral("462")));
    items.post();
    // The difference is taken from the last saved value: 462 less 308 is 154. Measured from the
    // 385 the order began with, it would be 77. The log is compared as text, so the number of
    // decimal places counts too.
    QCOMPARE(host.credit, QStringList{QStringLiteral("154")});
    QCOMPARE(host.headerTotal(), dec(QStringLiteral("4312")));
    // The unit letters are written back from the words the query shows.
    QCOMPARE(m_fx->scalar(QStringLiteral("SELECT string_agg(tipo_unidade_medida, ',' ORDER BY sequencial_item_pedido) "
                                         "FROM kovra_ven.item_pedido"))
                 .toString(),
             QStringLiteral("P,P"));
}

void TestOrderItemPosting::writtenAtOnceWithDistributionRow()
{
    const qint64 order = freshOrder([](SeededOrder &o) { o.column(QStringLiteral("distribuicao_rede"), QStringLiteral("1")); });
    QVERIFY(order > 0);
    // Gives the seeded item a row to copy the stores from. Its fixed id of 500 lets the query
    // below leave it out and read only the row made by the save.
    QCOMPARE(m_fx->admin(QStringLiteral(
                 "INSERT INTO kovra_ven.pedido_distribuicao_rede (id_pedido_distribuicao_rede, sequencial_item_pedido, "
                 "codigo_cliente_1, codigo_cliente_2, codigo_cliente_3) SELECT 500, sequencial_item_pedido, 1001, 1002, 1003 "
                 "FROM kovra_ven.item_pedido")),
             QString());
    TestHost host(order);
    TestDialog dialog;
    CurrentOrderItemDialog::Registration registration(dialog);
    MessageScript script;
    typeItem(host.items(), NewItem());
    host.items().post();
    // Written without any commit of the caller, and its row names the same stores.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM kovra_ven.item_pedido")), 2);
    // concat_ws skips NULLs, so unused columns leave no gap. A store wrongly written to column 4
    // or 50 would show up as an extra entry.
    const QString stores = QStringLiteral(
        "SELECT concat_ws(',', codigo_cliente_1, codigo_cliente_2, codigo_cliente_3, codigo_cliente_4, codigo_cliente_50) "
        "FROM kovra_ven.pedido_distribuicao_rede WHERE id_pedido_distribuicao_rede <> 500");
    QCOMPARE(m_fx->scalar(stores).toString(), QStringLiteral("1001,1002,1003"));
    // Saving it again adds no second row.
    host.items().edit();
    host.items().fieldByName(QStringLiteral("QUANTIDADE")).setAsDecimal(Decimal(90));
    host.items().fieldByName(QStringLiteral("VALOR_TOTAL")).setAsDecimal(dec(QStringLiteral("3465")));
    host.items().post();
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM kovra_ven.pedido_distribuicao_rede")), 2);
}

void TestOrderItemPosting::cutNotice_data()
{
    QTest::addColumn<QString>("quantidade");
    QTest::addColumn<bool>("notice");
    // The item had 10 and 3 more are free: up to 13 is covered.
    QTest::newRow("13 is covered") << "13" << false;
    QTest::newRow("14 is not") << "14" << true;
}

void TestOrderItemPosting::cutNotice()
{
    QFETCH(QString, quantidade);
    QFETCH(bool, notice);
    const qint64 order = freshOrder();
    QVERIFY(order > 0);
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_ven.parametros SET corte_automatico_pedido = 1")), QString());
    TestHost host(order);
    host.m_settings.modificaItem = true;
    TestDialog dialog;
    dialog.stockRow = true;
    // The item is sold by weight, so the 3 free by weight have to count. The 100 boxes would cover
    // both quantities, and the notice for 14 would be missing if the chain read that figure
    // instead.
    dialog.peso = Decimal(3);
    dialog.caixa = Decimal(100);
    CurrentOrderItemDialog::Registration registration(dialog);
    MessageScript script;
    Query &items = host.items();
    items.first();
    items.edit();
    items.fieldByName(QStringLiteral("QUANTIDADE")).setAsDecimal(dec(quantidade));
    items.fieldByName(QStringLiteral("VALOR_TOTAL")).setAsDecimal(dec(quantidade) * dec(QStringLiteral("38.5")));
    // The post has to succeed in both rows, since an Abort would end the test here. The notice
    // informs and does not stop the save.
    items.post();
    QCOMPARE(script.count(), notice ? 1 : 0);
    if (notice)
        QCOMPARE(script.last().text, QStringLiteral("Estoque disponível insuficiente, a quantidade remanescente será "
                                                    "incluída no corte de pedidos!"));
}

void TestOrderItemPosting::deleteIsOneTransaction()
{
    // The second item is worth 5 times 40, which is 200. Together with the seeded 385 this makes
    // the 585 that kDeleteFixture stores, and deleting it has to bring the order back to 385.
    const qint64 order = freshOrder([](SeededOrder &o) { o.weightItem(QStringLiteral("5"), QStringLiteral("40")); });
    QVERIFY(order > 0);
    QCOMPARE(m_fx->admin(kDeleteFixture), QString());
    TestHost host(order);
    // The fixture hangs the export and distribution rows on the item with the highest key, so the
    // delete has to hit the last one.
    host.items().last();
    host.deleteCurrent();
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM kovra_ven.item_pedido")), 1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM kovra_ven.item_pedido_exportacao")), 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM kovra_ven.pedido_distribuicao_rede")), 0);
    QCOMPARE(m_fx->scalar(QStringLiteral("SELECT valor::text FROM kovra_ven.pedido")).toString(), QStringLiteral("385.00"));
    QCOMPARE(host.headerTotal(), dec(QStringLiteral("385")));
}

void TestOrderItemPosting::deleteAtomicUnderKilledConnection()
{
    const qint64 order = freshOrder([](SeededOrder &o) {
        // The inner quotes belong to the value, because it goes into the SQL as written. The
        // trigger's condition below compares with the same word, so only this item's delete
        // sleeps.
        o.weightItem(QStringLiteral("5"), QStringLiteral("40")).itemColumn(QStringLiteral("observacao"), QStringLiteral("'espera'"));
    });
    QVERIFY(order > 0);
    // Deleting the item marked 'espera' sleeps until the session is ended.
    QCOMPARE(m_fx->admin(kDeleteFixture + QStringLiteral(
                 "; CREATE FUNCTION kovra.tst_item_dorme() RETURNS trigger LANGUAGE plpgsql AS "
                 "$$ BEGIN PERFORM pg_sleep(60); RETURN OLD; END $$; "
                 "CREATE TRIGGER tst_item_dorme BEFORE DELETE ON kovra_ven.item_pedido FOR EACH ROW "
                 "WHEN (OLD.observacao = 'espera') EXECUTE FUNCTION kovra.tst_item_dorme()")),
             QString());
    TestHost host(order);
    host.items().last();
    {
        // Has to exist before the delete starts, because the delete blocks this thread until its
        // session is ended. The sleep keeps the transaction open long enough for the kill to land
        // in the middle of it.
        SessionKiller killer(m_fx->test());
        QVERIFY_THROWS_EXCEPTION(Error, host.deleteCurrent());
        QVERIFY(killer.killed());
    }
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM kovra_ven.item_pedido")), 2);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM kovra_ven.item_pedido_exportacao")), 1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM kovra_ven.pedido_distribuicao_rede")), 1);
    // The text shows the number as it was stored: 585 is what the fixture wrote, while a completed
    // delete leaves its total with cents, as 385.00.
    QCOMPARE(m_fx->scalar(QStringLiteral("SELECT valor::text FROM kovra_ven.pedido")).toString(), QStringLiteral("585"));
    // The screen shows the order as the database kept it.
    QCOMPARE(host.headerTotal(), dec(QStringLiteral("585")));
    // The dataset has its row back too, through the cancelUpdates in deleteCurrent.
    QCOMPARE(host.items().recordCount(), 2);
}

void TestOrderItemPosting::networkSync_data()
{
    QTest::addColumn<bool>("cancelled");
    QTest::addColumn<bool>("callerRollsBack"); // runs inside the caller's transaction, which is rolled back
    QTest::addColumn<QString>("stores"); // per item in key order: stores of columns 1, 2 and 50
    // The first item names stores 1001 and 1002; the second has 1003 in
    // column 1 and nothing in 2; the third has no row at all.
    // A column is one store for the whole order: every item gets the store
    // the first row names in it, a row naming another store included.
    QTest::newRow("open order: every row aligned on the first row's stores")
        << false << false << "1001,1002,-|1001,1002,-|1001,1002,-";
    QTest::newRow("cancelled order: only the missing row") << true << false << "1001,1002,-|1003,-,-|-,-,-";
    // Inside a save's transaction the sync commits nothing of its own: the
    // caller's rollback takes its rows back too.
    QTest::newRow("inside the caller's transaction") << false << true << "1001,1002,-|1003,-,-|-,-,-";
}

void TestOrderItemPosting::networkSync()
{
    QFETCH(bool, cancelled);
    QFETCH(bool, callerRollsBack);
    QFETCH(QString, stores);
    const qint64 order = freshOrder([](SeededOrder &o) {
        o.weightItem(QStringLiteral("5"), QStringLiteral("40")).unitItem(QStringLiteral("3"), QStringLiteral("13.90"));
    });
    QVERIFY(order > 0);
    // Rows are matched to items by their position in key order, which gives ids 701 and 702 to the
    // first two. The third item finds no partner in the VALUES list and stays without a row.
    QCOMPARE(m_fx->admin(QStringLiteral(
                 "INSERT INTO kovra_ven.pedido_distribuicao_rede (id_pedido_distribuicao_rede, sequencial_item_pedido, "
                 "codigo_cliente_1, codigo_cliente_2) "
                 "SELECT 700 + n, i, c1, c2 FROM (SELECT sequencial_item_pedido i, "
                 "row_number() OVER (ORDER BY sequencial_item_pedido) n FROM kovra_ven.item_pedido) x "
                 "JOIN (VALUES (1, 1001, 1002), (2, 1003, NULL)) v(k, c1, c2) ON v.k = x.n")),
             QString());
    if (callerRollsBack) {
        m_fx->db().startTransaction();
        syncNetworkDistribution(m_fx->db(), order, cancelled);
        // Still in the caller's transaction: the sync has neither committed nor rolled it back, so
        // the rollback below can undo its rows.
        QVERIFY(m_fx->db().inTransaction());
        m_fx->db().rollback();
    } else {
        // No transaction is open here, so the sync's changes have to be in the tables when it
        // returns.
        syncNetworkDistribution(m_fx->db(), order, cancelled);
    }
    // The left join keeps items without a row in the result. An item with no row and one whose row
    // names no store both read as -,-,-.
    QCOMPARE(m_fx->scalar(QStringLiteral(
                              "SELECT string_agg(concat_ws(',', coalesce(r.codigo_cliente_1::text, '-'), "
                              "coalesce(r.codigo_cliente_2::text, '-'), coalesce(r.codigo_cliente_50::text, '-')), '|' "
                              "ORDER BY i.sequencial_item_pedido) FROM kovra_ven.item_pedido i "
                              "LEFT JOIN kovra_ven.pedido_distribuicao_rede r ON r.sequencial_item_pedido = i.sequencial_item_pedido"))
                 .toString(),
             stores);
    // A column number outside the 50 never reaches a statement.
    QVERIFY_THROWS_EXCEPTION(Error, storeColumnName(0));
    // 0 and 51 are the nearest numbers outside the range, and 50 below is the last one inside it.
    // The number becomes part of a column name and cannot be passed as a parameter, hence the
    // strict range.
    QVERIFY_THROWS_EXCEPTION(Error, storeColumnName(51));
    QCOMPARE(storeColumnName(50), QStringLiteral("CODIGO_CLIENTE_50"));
}

// Runs the cases with a core application and no window system, which works because the dialog, the
// list and the message boxes are all replaced here. The include below is needed because the
// Q_OBJECT class is defined in this source and not in a header.
QTEST_GUILESS_MAIN(TestOrderItemPosting)
#include "tst_orderitemposting.moc"
