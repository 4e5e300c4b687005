// The checks and derivations an order header goes through before it is
// saved, against the stand-in database and through the record-edit save:
// each refusal with its message and the save undone (the reserved number and
// the SEFAZ rows the earlier steps wrote, the store-network rows a later step
// deleted), the fields a passing save derives, and the duplicate-order question.

#include "RulesFixture.h"
#include "tests/orders/OrderSession.h"
#include "tests/support/SeededOrder.h"

#include "framework/C_DetailGrid5.h"
#include "orders/OrderHeaderBeforePost.h"
#include "orders/OrderSeams.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/ui/MessageService.h"

#include <QTest>

#include <functional>
#include <memory>

namespace {

using RulesFixture::FakeDetail;
using RulesFixture::FakeList;

using Setup = std::function<void(Query &header, FakeDetail &detail)>;

} // namespace

// Q_DECLARE_METATYPE has to stand outside the anonymous namespace. It lets QtTest carry a Setup in
// a QVariant, which addColumn, the row streaming and QFETCH all depend on.
Q_DECLARE_METATYPE(Setup)

class TestOrderHeaderRules : public QObject
{
    Q_OBJECT
private slots:
    // QtTest runs the private slots in the order they are declared here. initTestCase and
    // cleanupTestCase run once around the whole set, while init runs before each test function and
    // again before each row of a _data table.
    void initTestCase();
    void cleanupTestCase();
    void init();
    void refusals_data();
    void refusals();
    void derivedFieldsOfAPassingSave();
    void cardPaymentSkipsTheClientBlock();
    void blockedPriceTable_data();
    void blockedPriceTable();
    void duplicateOrder();
    void selectionTickRunsNoCheck();

private:
    // Writes a fresh order with one item and one store-network row and returns its key. A failure
    // is only logged here, because the QVERIFY macros return without a value and so cannot be used
    // in a function that returns one.
    qint64 newOrder();
    // Saves the header through the record-edit base; returns the error text
    // of a failure other than the silent abort, "abort" for the abort.
    QString save(FakeList &list, FakeDetail &detail, OrderHeaderListHooks *hooks = nullptr);
    // Counts the rows that the steps before the post leave in efeito_teste. The tests read the
    // count as a trace: 0 after a refusal that was rolled back, 1 after a passing save with SEFAZ
    // off, 0 when the checks did not run.
    int effects() const { return m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM kovra.efeito_teste")).toInt(); }

    // One session and database for all test functions, owned here from initTestCase to
    // cleanupTestCase. Whatever a test commits is still there for the next one unless init puts it
    // back.
    std::unique_ptr<HostSessionFixture> m_fx;
};

// Opens the seeded session and then writes the registers into it, in that order since the second
// step needs the first. Both report failure as text, and a failed check here makes QtTest skip the
// test functions.
void TestOrderHeaderRules::initTestCase()
{
    m_fx = seededSession(QStringLiteral("orderheaderrules_"));
    QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
    const QString error = RulesFixture::writeRegisters(*m_fx);
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

// Ends the session while QtTest is still running; the pointer is left empty, so the test object's
// destructor has nothing more to release.
void TestOrderHeaderRules::cleanupTestCase()
{
    m_fx.reset();
}

// Undoes the register changes the cases make, so a row that adds a new kind of change needs its
// reset here too. Orders of earlier cases are not deleted, which is why the duplicate check is
// switched off by default and turned on only in duplicateOrder. admin returns an empty text on
// success.
void TestOrderHeaderRules::init()
{
    // Each case starts from the registers as seeded.
    QCOMPARE(m_fx->admin(QStringLiteral(
                 "DELETE FROM kovra.efeito_teste; DELETE FROM kovra_fin.historico_bloqueio_cliente;"
                 "DELETE FROM kovra_ven.ocorrencia_tabela_preco; UPDATE kovra_fin.cliente SET sequencial_regiao_venda = 10,"
                 " suframa = NULL, data_validade_suframa = NULL; UPDATE kovra_ven.categoria_pedido SET valida_suframa = 0;"
                 "UPDATE kovra_ven.tabela_preco SET tipo_preco = 'UN' WHERE sequencial_tabela_preco = 1;"
                 "UPDATE kovra_ven.entidade SET ativa = 1;"
                 "UPDATE kovra_ven.parametros SET validar_duplicidade_pedido = 0, layout_exportacao_dados = 0,"
                 " filtro_categoria_pedido = 0;"
                 "DELETE FROM kovra_fin.condicao_situacao; INSERT INTO kovra_fin.condicao_situacao"
                 " (sequencial_situacao_cliente, sequencial_condicao_pagamento) VALUES (1, 1), (1, 2);")),
             QString());
}

qint64 TestOrderHeaderRules::newOrder()
{
    // The distribution flag starts at 1 so that a test can switch it to 0 and trigger the deletion
    // of the store-network rows. The delivery date is the one that duplicateOrder gives its other
    // order.
    SeededOrder order(m_fx->test());
    order.column(QStringLiteral("DISTRIBUICAO_REDE"), QStringLiteral("1"))
        .column(QStringLiteral("DATA_ENTREGA"), QStringLiteral("DATE '2025-07-10'"))
        .weightItem(QStringLiteral("10"), QStringLiteral("38.50"));
    // The order must be written before the INSERT below, which finds the item through the order
    // key. The item key also serves as the key of the new row, so rows of different orders do not
    // collide.
    const qint64 key = order.write();
    if (!order.error().isEmpty())
        qWarning() << order.error();
    // A store-network row of its item, which switching the distribution off deletes.
    m_fx->admin(QStringLiteral("INSERT INTO kovra_ven.pedido_distribuicao_rede (id_pedido_distribuicao_rede, "
                               "sequencial_item_pedido) SELECT sequencial_item_pedido, sequencial_item_pedido "
                               "FROM kovra_ven.item_pedido WHERE sequencial_pedido = %1")
                    .arg(key));
    return key;
}

// Installs the header checks as the beforePost handler of the fake list's header, then runs Grava
// on a form whose main table is that header. The outcome comes back as text: empty for a save that
// went through, "abort" for a refusal, otherwise the error message.
QString TestOrderHeaderRules::save(FakeList &list, FakeDetail &detail, OrderHeaderListHooks *hooks)
{
    TF_DetailGrid5 form;
    form.MainTable = &list.header();
    // Without separate hooks the list serves as its own, so an override in a class derived from
    // FakeList is reached through this reference, as selectionTickRunsNoCheck needs.
    OrderHeaderListHooks &h = hooks ? *hooks : list;
    // The handler holds references to the caller's list and detail and stays installed after save
    // returns. Both must outlive any later post of this header; a further save replaces the
    // handler.
    list.header().beforePost = [&](Query &) { orderHeaderBeforePost(list, h, detail); };
    try {
        form.Grava();
    } catch (const Abort &) {
        return QStringLiteral("abort");
    } catch (const Error &e) {
        return e.message();
    }
    return QString();
}

// Each row gives SQL to run on the registers once the order exists, a change to the header or the
// fake detail made in edit state, and the exact message expected. An empty SQL text means that the
// registers stay as init left them.
void TestOrderHeaderRules::refusals_data()
{
    QTest::addColumn<QString>("admin");
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QString>("message");

    // Declared as Setup and not with auto, because QtTest checks the type of each streamed value
    // against its column, and a bare lambda has a type of its own. The other rows wrap their
    // lambdas in Setup(...) for the same reason.
    const Setup none = [](Query &, FakeDetail &) {};
    // Every refusal comes after the reservation (the panel shows) and most
    // after the SEFAZ row, and every case switches the store-network
    // distribution off; nothing of it may stay.
    QTest::newRow("client without a sales region")
        << QStringLiteral("UPDATE kovra_fin.cliente SET sequencial_regiao_venda = NULL WHERE codigo_cliente = 1001")
        << Setup([](Query &h, FakeDetail &) { h.fieldByName(QStringLiteral("SEQUENCIAL_REGIAO_VENDA")).clear(); })
        << QStringLiteral(" Este cliente não tem uma região de venda cadastrada.\r Cadastre uma região para o cliente "
                          "ou informe uma região \r na tela de seleção de pedidos.");
    // The history holds a D row of 1 June and a B row of 2 June. A check that read only the oldest
    // row would miss the block.
    QTest::newRow("blocked client")
        << QStringLiteral("INSERT INTO kovra_fin.historico_bloqueio_cliente (id_historico_bloqueio, codigo_cliente, data, tipo, tipo_motivo) VALUES (1, 1001, DATE '2025-06-01', 'D', 1),"
                          " (2, 1001, DATE '2025-06-02', 'B', 3)")
        << none << QStringLiteral("Não é possível realizar esta operação com um Cliente Bloqueado!");
    // init allows conditions 1 and 2 for the situation. Removing 1 leaves 2 in place, so the
    // refusal is tested against a list that is not empty.
    QTest::newRow("condition not allowed for the client")
        << QStringLiteral("DELETE FROM kovra_fin.condicao_situacao WHERE sequencial_condicao_pagamento = 1") << none
        << QStringLiteral("Esta Condição de Pagamento não é autorizada para este Cliente!");
    QTest::newRow("condition missing in a table priced by condition")
        << QStringLiteral("UPDATE kovra_ven.tabela_preco SET tipo_preco = 'CA' WHERE sequencial_tabela_preco = 1") << none
        << QStringLiteral("Esta Condição de Pagamento não está cadastrada para a tabela de preço informada !");
    // The ceiling is 5 and the header asks for 5.01, one hundredth above it.
    // derivedFieldsOfAPassingSave covers the other side with exactly 5, so the two together fix
    // the comparison as strictly greater. The value is read from text to keep it an exact decimal.
    QTest::newRow("promotional discount above its ceiling")
        << QString()
        << Setup([](Query &h, FakeDetail &d) {
               d.promocional = Decimal(5);
               h.fieldByName(QStringLiteral("DESCONTO_PROMOCIONAL")).setAsDecimal(*Decimal::fromString(u"5.01"));
           })
        << QStringLiteral("O desconto promocional informado é maior que o desconto promocional máximo permitido.");
    // The credit limit is not set up in the registers: the overrun is a flag on the fake detail,
    // as it is for the per-order limit in the next row.
    QTest::newRow("credit limit") << QString()
                                  << Setup([](Query &h, FakeDetail &d) {
                                         d.overCredit = true;
                                         h.fieldByName(QStringLiteral("CODIGO_CLIENTE")).setValue(1001.0);
                                         h.fieldByName(QStringLiteral("VALOR_TOTAL")).setValue(99999.0);
                                     })
                                  << QStringLiteral("Valor do Pedido Ultrapassou o limite de Crédito do Cliente !");
    QTest::newRow("per-order limit") << QString() << Setup([](Query &, FakeDetail &d) { d.overOrderLimit = true; })
                                     << QStringLiteral("Valor do Pedido Ultrapassou o limite por pedido do Cliente !");
    // Two settings are needed, a category that validates SUFRAMA and a client with a number. init
    // leaves the validity date null, so the expected message has nothing between "dia" and the
    // exclamation mark where a date would stand.
    QTest::newRow("SUFRAMA without a validity date")
        << QStringLiteral("UPDATE kovra_ven.categoria_pedido SET valida_suframa = 1;"
                          "UPDATE kovra_fin.cliente SET suframa = '200400500' WHERE codigo_cliente = 1001")
        << none
        << QStringLiteral("A data de validade SUFRAMA deste cliente venceu dia !\r\nAtualize o cadastro do Cliente ou "
                          "escolha outra Categoria de Pedido que não valide clientes suframa.");
    // newOrder writes a delivery date, so the row has to clear it as well as choose layout 5.
    QTest::newRow("delivery date required by the export layout")
        << QStringLiteral("UPDATE kovra_ven.parametros SET layout_exportacao_dados = 5")
        << Setup([](Query &h, FakeDetail &) { h.fieldByName(QStringLiteral("DATA_ENTREGA")).clear(); })
        << QStringLiteral("É necessário informar a data de entrega!");
    // Only entity 1001 is made inactive here. The next row does the reverse: the order's own
    // entity stays active and 1002 is inactive, so a check that used the entity read with the
    // header would let that save through.
    QTest::newRow("inactive client")
        << QStringLiteral("UPDATE kovra_ven.entidade SET ativa = 0 WHERE id_entidade = 1001") << none
        << QStringLiteral("Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ");
    // The header carries the entity of the client it was read with; a client
    // typed in its place is checked by its own entity.
    QTest::newRow("inactive client typed in place of the order's")
        << QStringLiteral("UPDATE kovra_ven.entidade SET ativa = 0 WHERE id_entidade = 1002")
        << Setup([](Query &h, FakeDetail &) { h.fieldByName(QStringLiteral("CODIGO_CLIENTE")).setValue(1002.0); })
        << QStringLiteral("Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ");
    QTest::newRow("category by client with no client link")
        << QStringLiteral("UPDATE kovra_ven.parametros SET filtro_categoria_pedido = 1") << none
        << QStringLiteral("Categoria de Pedido inválida para o Cliente ou não permitida para a empresa do  Pedido!");
    // Both fields are set because the rule concerns the pair: charging is refused for modality 1,
    // while the passing save further down uses modality 4 with charging off.
    QTest::newRow("freight charged with modality 1")
        << QString()
        << Setup([](Query &h, FakeDetail &) {
               h.fieldByName(QStringLiteral("CODIGO_MODALIDADE_FRETE")).setValue(1);
               h.fieldByName(QStringLiteral("COBRAR_FRETE_VENDA")).setValue(1);
           })
        << QStringLiteral("Atenção! Só é permitido cobrar frete do cliente caso a modalidade for ZERO ou TRÊS! ");
}

// Runs one row of refusals_data. After the refused save it looks at three places: the messages
// shown, the header still open in memory, and the stored rows, which must be as they were before
// the save.
void TestOrderHeaderRules::refusals()
{
    QFETCH(QString, admin);
    QFETCH(Setup, setup);
    QFETCH(QString, message);

    const qint64 order = newOrder();
    QVERIFY(order > 0);
    // The registers change after the order is written and before the list is built on it, so the
    // order is created under the normal registers and the save meets the changed ones.
    if (!admin.isEmpty())
        QCOMPARE(m_fx->admin(admin), QString());
    FakeList list(order);
    FakeDetail detail;
    Query &h = list.header();
    h.edit();
    // The stored flag is 1, so 0 makes the save delete the store-network row. That gives the
    // rollback a deletion to undo as well as insertions.
    h.fieldByName(QStringLiteral("DISTRIBUICAO_REDE")).setValue(0);
    // Writes the client code back unchanged. The row's setup runs afterwards and can still replace
    // it, as the row that types client 1002 does.
    h.fieldByName(QStringLiteral("CODIGO_CLIENTE")).setValue(h.fieldByName(QStringLiteral("CODIGO_CLIENTE")).value());
    setup(h, detail);

    // The script must exist before the save so that it can receive the message. The count of 1
    // also proves that the checks stop at the first refusal.
    MessageScript script;
    QCOMPARE(save(list, detail), QStringLiteral("abort"));
    QCOMPARE(script.count(), 1);
    QCOMPARE(script.last().text, message);
    // A refused header stays in edit state, so the user can correct it and save again without
    // losing what was typed.
    QCOMPARE(h.state(), DatasetState::Edit);
    QCOMPARE(effects(), 0);
    const QString key = QString::number(order);
    // newOrder made one item with one store-network row. A count of 0 would mean that the deletion
    // had outlived the refused save.
    QCOMPARE(m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM kovra_ven.pedido_distribuicao_rede d JOIN "
                                         "kovra_ven.item_pedido i USING (sequencial_item_pedido) WHERE i.sequencial_pedido = ")
                          + key)
                 .toInt(),
             1);
    // The header in memory holds 0 at this point, but the stored order must still hold 1.
    QCOMPARE(m_fx->scalar(QStringLiteral("SELECT distribuicao_rede FROM kovra_ven.pedido WHERE sequencial_pedido = ") + key)
                 .toInt(),
             1);
}

// One save that meets several derivations at once. Fields are cleared or given values the save
// must replace, and the stored row is then compared column by column.
void TestOrderHeaderRules::derivedFieldsOfAPassingSave()
{
    const qint64 order = newOrder();
    // The financial discount is 0 and the instruction discount 1.5, with opposite added flags of 1
    // and 0. The stored pair must be 1.5 and 0, both taken from the instruction columns, so mixing
    // up the two kinds would show in either value.
    QCOMPARE(m_fx->admin(QStringLiteral(
                 "INSERT INTO kovra_ven.condicao_desconto (id_condicao_desconto, codigo_cliente, desconto_financeiro,"
                 " desconto_instrucao, desconto_financeiro_acrescido, desconto_instrucao_acrescido) VALUES"
                 " (1, 1001, 0, 1.5, 1, 0)")),
             QString());
    // The status is emptied before the list is built, so the H expected at the end can only come
    // from the save.
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_ven.pedido SET situacao_sintegra = NULL WHERE sequencial_pedido = ")
                         + QString::number(order)),
             QString());
    FakeList list(order);
    FakeDetail detail;
    // With SEFAZ off, the effects count at the end is 1, for the reservation alone.
    detail.sefaz = false;
    detail.promocional = Decimal(5);
    Query &h = list.header();
    h.edit();
    h.fieldByName(QStringLiteral("DISTRIBUICAO_REDE")).setValue(0);
    h.fieldByName(QStringLiteral("SEQUENCIAL_REGIAO_VENDA")).clear();  // the client's region is taken
    // Modality 4 without charging must give freight type F in the stored order.
    h.fieldByName(QStringLiteral("CODIGO_MODALIDADE_FRETE")).setValue(4);
    h.fieldByName(QStringLiteral("COBRAR_FRETE_VENDA")).setValue(0);
    h.fieldByName(QStringLiteral("DESCONTO_PROMOCIONAL")).setValue(5);  // equal to the ceiling
    h.fieldByName(QStringLiteral("SEQUENCIAL_TABELA_PRECO")).setValue(2);  // the number "100" decides
    h.fieldByName(QStringLiteral("ID_SECAO_COMERCIAL")).setValue(1);      // the client has no sections
    // A new payment condition: its key follows the code, and the agreed
    // discount condition is looked up again.
    h.fieldByName(QStringLiteral("CODIGO_CONDICAO_PAGAMENTO")).setValue(QStringLiteral("3060"));

    MessageScript script;
    QCOMPARE(save(list, detail), QString());
    QCOMPARE(script.count(), 0);
    // Keys are column names and values the text PostgreSQL gives for them. The empty entry for
    // id_secao_comercial stands for a null column: the section 1 typed above must be dropped.
    const QVariantMap expected{
        {QStringLiteral("tipo_frete"), QStringLiteral("F")},
        {QStringLiteral("situacao_sintegra"), QStringLiteral("H")},
        {QStringLiteral("sequencial_regiao_venda"), QStringLiteral("10")},
        {QStringLiteral("sequencial_tabela_preco"), QStringLiteral("1")},
        {QStringLiteral("id_secao_comercial"), QString()},
        {QStringLiteral("condicao_desconto_valor"), QStringLiteral("1.5")},
        {QStringLiteral("condicao_desconto_acrescer"), QStringLiteral("0")},
        {QStringLiteral("distribuicao_rede"), QStringLiteral("0")},
        {QStringLiteral("sequencial_condicao_pagamento"), QStringLiteral("2")},
    };
    // The cast to text lets one comparison serve numbers and strings alike. Null is turned into an
    // empty text first, and the column name is the failure message, since the loop would otherwise
    // not show which field differed.
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        const QVariant stored = m_fx->scalar(QStringLiteral("SELECT %1::text FROM kovra_ven.pedido WHERE sequencial_pedido = %2")
                                                 .arg(it.key())
                                                 .arg(order));
        QVERIFY2((stored.isNull() ? QString() : stored.toString()) == it.value().toString(), qPrintable(it.key()));
    }
    // The sales sector is read from the header in memory, not from the stored order like the
    // columns above.
    QCOMPARE(h.fieldByName(QStringLiteral("SEQUENCIAL_SETOR_VENDA")).asInteger(), 1);
    // The reservation stays with the save; switching the distribution off
    // deleted the store-network row.
    QCOMPARE(effects(), 1);
    QCOMPARE(m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM kovra_ven.pedido_distribuicao_rede d JOIN "
                                         "kovra_ven.item_pedido i USING (sequencial_item_pedido) WHERE i.sequencial_pedido = %1")
                              .arg(order))
                 .toInt(),
             0);
}

// The client gets a B row like the one that refuses the save in refusals, but the order is paid
// with charge kind 2, and the save must pass without a message.
void TestOrderHeaderRules::cardPaymentSkipsTheClientBlock()
{
    const qint64 order = newOrder();
    // init does not clear especie_cobranca_repres, so the insert for representative 501 is guarded
    // by NOT EXISTS and also works when the row is already there. The order is updated before the
    // list is built on it.
    QCOMPARE(m_fx->admin(QStringLiteral("INSERT INTO kovra_fin.historico_bloqueio_cliente (id_historico_bloqueio, codigo_cliente, data, tipo, tipo_motivo) VALUES (1, 1001, DATE "
                                        "'2025-06-01', 'B', 3); INSERT INTO kovra_fin.especie_cobranca_repres "
                                        "(codigo_representante, id_especie_cobranca, pedido_minimo) "
                                        "SELECT 501, 2, 0 WHERE NOT EXISTS (SELECT 1 FROM kovra_fin.especie_cobranca_repres "
                                        "WHERE codigo_representante = 501 AND id_especie_cobranca = 2);"
                                        "UPDATE kovra_ven.pedido SET id_especie_cobranca = 2 WHERE sequencial_pedido = ")
                             + QString::number(order)),
             QString());
    FakeList list(order);
    FakeDetail detail;
    list.header().edit();
    // The remark is the only field this test edits, so the result does not depend on a changed
    // client or payment condition.
    list.header().fieldByName(QStringLiteral("OBS_CONT")).setValue(QStringLiteral("loja 3"));
    MessageScript script;
    QCOMPARE(save(list, detail), QString());
    QCOMPARE(script.count(), 0);
}

// Each row lists whole value tuples: key, price table, date and situation. The first two rows hold
// the same dates with A and B swapped, so the later date has to decide and not the mere presence
// of a B.
void TestOrderHeaderRules::blockedPriceTable_data()
{
    QTest::addColumn<QString>("occurrences");
    QTest::addColumn<bool>("refused");
    QTest::newRow("latest occurrence blocks") << QStringLiteral("(9001, 1, DATE '2025-06-01', 'A'), (9002, 1, DATE '2025-06-05', 'B')")
                                              << true;
    QTest::newRow("released after the block") << QStringLiteral("(9001, 1, DATE '2025-06-01', 'B'), (9002, 1, DATE '2025-06-05', 'A')")
                                              << false;
    // Another table blocked on the same day as this table's release does not block this one.
    QTest::newRow("another table blocked the same day")
        << QStringLiteral("(9001, 2, DATE '2025-06-05', 'B'), (9002, 1, DATE '2025-06-05', 'A')") << false;
}

// The order is on price table 1, and the occurrences are added before the list is built. The same
// two comparisons serve refused and passing rows.
void TestOrderHeaderRules::blockedPriceTable()
{
    QFETCH(QString, occurrences);
    QFETCH(bool, refused);
    const qint64 order = newOrder();
    // The statement ends at VALUES and the row's text is appended as it stands, so one row can
    // insert several occurrences.
    QCOMPARE(m_fx->admin(QStringLiteral("INSERT INTO kovra_ven.ocorrencia_tabela_preco (id_ocorrencia_tabela_preco, sequencial_tabela_preco, data, situacao) "
                                        "VALUES ")
                         + occurrences),
             QString());
    FakeList list(order);
    FakeDetail detail;
    list.header().edit();
    MessageScript script;
    // On passing rows no message is shown, and the comparison below relies on last() giving an
    // empty text in that case.
    QCOMPARE(save(list, detail), refused ? QStringLiteral("abort") : QString());
    QCOMPARE(script.last().text,
             refused ? QStringLiteral("Não é possível realizar esta operação com uma Tabela Bloqueada!") : QString());
}

// Three saves of the same list in sequence: answered No, repeated, then answered Yes. The list
// keeps the refusal between them, so the blocks depend on their order, while each has its own
// script so that message counts start again from zero.
void TestOrderHeaderRules::duplicateOrder()
{
    // Another open order of the client for the same delivery day.
    SeededOrder other(m_fx->test());
    // The same day as in newOrder; the messages show it as 10/07/2025.
    other.column(QStringLiteral("DATA_ENTREGA"), QStringLiteral("DATE '2025-07-10'"));
    QVERIFY(other.write() > 0);
    const qint64 order = newOrder();
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_ven.parametros SET validar_duplicidade_pedido = 1")), QString());
    FakeList list(order);
    FakeDetail detail;
    // edit is called once for all three saves, because a refused save leaves the header in edit
    // state.
    list.header().edit();
    list.header().fieldByName(QStringLiteral("OBS_CONT")).setValue(QStringLiteral("loja 3"));
    {
        MessageScript script;
        // 7 is the answer No to the question, and 6 further down is Yes.
        script.answer(7);
        QCOMPARE(save(list, detail), QStringLiteral("abort"));
        QVERIFY(script.last().text.startsWith(QStringLiteral("Esse cliente já possui pedido para a entrega no dia 10/07/2025.")));
        // The refusal is remembered on the list, and this is what turns the next save into a plain
        // message instead of a second question.
        QVERIFY(list.vValidouDuplicidadePedido());
    }
    {
        // Saved again after No: refused again, with the reason, the edits kept.
        MessageScript script;
        // No answer is scripted here: the second attempt must not ask again, only state why the
        // order was not saved.
        QCOMPARE(save(list, detail), QStringLiteral("abort"));
        QCOMPARE(script.count(), 1);
        QCOMPARE(script.last().text,
                 QStringLiteral("Pedido não gravado: esse cliente já possui pedido para a entrega no dia 10/07/2025."));
        QCOMPARE(list.header().state(), DatasetState::Edit);
        QCOMPARE(list.header().fieldByName(QStringLiteral("OBS_CONT")).asString(), QStringLiteral("loja 3"));
    }
    {
        // The list resets the refusal after a post; Yes saves.
        list.setValidouDuplicidadePedido(false);
        MessageScript script;
        // With the remembered refusal reset above, the question comes back once, and Yes lets the
        // same edits through.
        script.answer(6);
        QCOMPARE(save(list, detail), QString());
        QCOMPARE(script.count(), 1);
    }
}

// A post made while the list reports a selection must skip the header checks and the steps that go
// with them. Every entity is made inactive, so a check that did run would show itself by a
// refusal.
void TestOrderHeaderRules::selectionTickRunsNoCheck()
{
    const qint64 order = newOrder();
    // The client is inactive: a validated post would refuse it.
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_ven.entidade SET ativa = 0")), QString());
    // A local class that inherits FakeList's constructors and changes only vSelecao. save takes it
    // as a FakeList reference and uses it as the hooks too, so the virtual call reaches this
    // override.
    struct SelectionHooks : FakeList
    {
        using FakeList::FakeList;
        bool vSelecao() const override { return true; }
    } list(order);
    FakeDetail detail;
    list.header().edit();
    list.header().fieldByName(QStringLiteral("OBS_CONT")).setValue(QStringLiteral("loja 3"));
    MessageScript script;
    QCOMPARE(save(list, detail), QString());
    QCOMPARE(script.count(), 0);
    // A validated save leaves at least the reservation, as the count of 1 in
    // derivedFieldsOfAPassingSave shows. Zero here means that the handler stopped before reserving
    // anything.
    QCOMPARE(effects(), 0);
}

// Generates main for this test program. The moc include after it is needed because the Q_OBJECT
// class is defined in a source file and not in a header.
QTEST_MAIN(TestOrderHeaderRules)
#include "tst_orderheaderrules.moc"
