// The order detail's screen and datasets: every statement the form holds runs
// on the stand-in database, the item statement derives the figures the grid
// and the header checks read, and the form shows a seeded order through its
// bound controls.

#include "DetailFixture.h"
#include "tests/orders/OrderSession.h"
#include "ShownDetail.h"

#include "tests/support/ModalSteps.h"
#include "tests/support/SeededOrder.h"

#include "orders/U_DigitacaoPedidoDetalhe.h"

#include "platform/core/Decimal.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBText.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SpeedButton.h"

#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QScopeGuard>
#include <QSet>
#include <QTest>

#include <memory>

class TestOrderDetailScreen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void statementsRun_data();
    void statementsRun();
    void itemFigures();
    void weightLeavesCancelledItemsOut();
    void itemWrites();
    void showsTheOrder();
    void captionsFit();
    void showPricesEachItemOnce();
    void showReadsEachSettingOnce();
    void showReadsAheadOnceEach_data();
    void showReadsAheadOnceEach();
    void itemChangeStatementFollowsTheCommissionSetting();

private:
    qint64 seedOrder(int species = SeedKeys::SlipSpecies, bool fromTransferOrder = false);

    std::unique_ptr<HostSessionFixture> m_fx;
};

void TestOrderDetailScreen::initTestCase()
{
    m_fx = seededSession(QStringLiteral("orderdetailscreen_"));
    QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
}

void TestOrderDetailScreen::cleanupTestCase()
{
    m_fx.reset();
}

// An order of the network branch: 100 kg at 38.50, 10 trays at 13.90 and a
// cancelled tray line that no total may count.
qint64 TestOrderDetailScreen::seedOrder(int species, bool fromTransferOrder)
{
    SeededOrder order(m_fx->test());
    if (fromTransferOrder)
        order.fromTransferOrder();
    order.species(species)
        .weightItem(QStringLiteral("100"), QStringLiteral("38.50"))
        .unitItem(QStringLiteral("10"), QStringLiteral("13.90"))
        .unitItem(QStringLiteral("4"), QStringLiteral("13.90"))
        .itemColumn(QStringLiteral("ROTULO"), QStringLiteral("'CANCELADO'"));
    const qint64 key = order.write();
    if (!order.error().isEmpty())
        qWarning("%s", qPrintable(order.error()));
    return key;
}

// Each statement of the form and of its item writes, with every parameter null:
// a missing table or column, or a construct the database refuses, fails here
// rather than on the user's screen.
void TestOrderDetailScreen::statementsRun_data()
{
    QTest::addColumn<QString>("dataset");
    QTest::addColumn<int>("which"); // 0 the query's own, 2 modify, 3 delete of its update object
    TF_DigitacaoPedidoDetalhe form;
    for (Query *q : form.findChildren<Query *>()) {
        if (q->sql().text().trimmed().isEmpty())
            continue;
        QTest::newRow(qPrintable(q->objectName())) << q->objectName() << 0;
    }
    QTest::newRow("UpdQ_Item_Pedido modify") << QStringLiteral("Q_Item_Pedido") << 2;
    QTest::newRow("UpdQ_Item_Pedido delete") << QStringLiteral("Q_Item_Pedido") << 3;
}

void TestOrderDetailScreen::statementsRun()
{
    QFETCH(QString, dataset);
    QFETCH(int, which);
    TF_DigitacaoPedidoDetalhe form;
    auto *source = form.findChild<Query *>(dataset);
    QVERIFY(source);
    Query q(QStringLiteral("Data_Base"));
    switch (which) {
    case 0: q.sql().setLines(source->sql().lines()); break;
    case 2: q.sql().setLines(source->updateObject()->modifySql().lines()); break;
    default: q.sql().setLines(source->updateObject()->deleteSql().lines()); break;
    }
    // Untyped nulls: the database infers each parameter's type from its place.
    for (int i = 0; i < q.params().count(); ++i)
        q.params().at(i).clear();
    const bool select = q.sql().text().trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive);
    try {
        if (select)
            q.open();
        else
            q.execSql();
    } catch (const std::exception &e) {
        QFAIL(e.what());
    }
}

namespace {

// True when field holds the number expected (compared as numbers: 3850 and
// 3850.00 are equal); a failure names both.
bool sameNumber(const Query &q, const char *field, const char *expected, QString &message)
{
    const Decimal value = q.fieldByName(QString::fromLatin1(field)).asDecimal();
    const Decimal wanted = *Decimal::fromString(QString::fromLatin1(expected));
    message = QStringLiteral("%1: %2, expected %3").arg(QString::fromLatin1(field), value.toString(),
                                                        QString::fromLatin1(expected));
    return value == wanted;
}

#define COMPARE_NUMBER(q, field, expected)                                                                             \
    do {                                                                                                               \
        QString message_;                                                                                              \
        QVERIFY2(sameNumber(q, field, expected, message_), qPrintable(message_));                                      \
    } while (false)

} // namespace

// The item statement of a seeded order: per-row figures by the unit sold,
// the order total that leaves the cancelled line out, and the line numbers.
void TestOrderDetailScreen::itemFigures()
{
    const qint64 key = seedOrder();
    QVERIFY(key > 0);
    TF_DigitacaoPedidoDetalhe form;
    Query &items = *form.Q_Item_Pedido;
    items.paramByName(QStringLiteral("V_INDICE_DOLAR")).setValue(qint64(0));
    items.paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setValue(key);
    items.open();
    QCOMPARE(items.recordCount(), 3);

    struct Row
    {
        const char *unit, *total, *weight, *pieces, *grossWeight;
    };
    const Row rows[] = {
        {"KG", "3850", "100", "5", "20"},   // 100 kg in boxes of 20 kg
        {"UN", "139", "7", "10", "0.7"},    // 10 trays of 0.7 kg
        {"UN", "55.6", "2.8", "4", "0.7"},  // cancelled: listed, never counted
    };
    for (int i = 0; i < 3; ++i) {
        items.setRecNo(i + 1);
        const Row &r = rows[i];
        QCOMPARE(items.fieldByName(QStringLiteral("NUM_LINHA")).asInteger(), i);
        QCOMPARE(items.fieldByName(QStringLiteral("TIPO_UNIDADE_MEDIDA")).asString(), QString::fromLatin1(r.unit));
        COMPARE_NUMBER(items, "VALOR_TOTAL", r.total);
        COMPARE_NUMBER(items, "PESO_ITEM", r.weight);
        COMPARE_NUMBER(items, "QUANTIDADE_ITEM", r.pieces);
        COMPARE_NUMBER(items, "PESO_BRUTO", r.grossWeight);
        COMPARE_NUMBER(items, "VALOR_TOTAL_GERAL_PEDIDO", "3989");
        QCOMPARE(items.fieldByName(QStringLiteral("NUMERO_TABELA")).asString(), QStringLiteral("100"));
    }
}

void TestOrderDetailScreen::weightLeavesCancelledItemsOut()
{
    const qint64 key = seedOrder();
    QVERIFY(key > 0);
    TF_DigitacaoPedidoDetalhe form;
    form.Q_Peso->paramByName(QStringLiteral("sequencial_pedido")).setValue(key);
    form.Q_Peso->open();
    COMPARE_NUMBER(*form.Q_Peso, "PESO_BRUTO", "107");
}

// The item writes, through a copy of the item query with the form's update
// statements: a change writes the changed quantity and keeps the price digit
// for digit, an insert stores the quantity as the original quantity too, a
// delete removes the row.
void TestOrderDetailScreen::itemWrites()
{
    const qint64 key = seedOrder();
    QVERIFY(key > 0);
    TF_DigitacaoPedidoDetalhe form;
    Query items(QStringLiteral("Data_Base"));
    items.sql().setLines(form.Q_Item_Pedido->sql().lines());
    UpdateSql writes;
    writes.insertSql().setLines(form.UpdQ_Item_Pedido->insertSql().lines());
    writes.modifySql().setLines(form.UpdQ_Item_Pedido->modifySql().lines());
    writes.deleteSql().setLines(form.UpdQ_Item_Pedido->deleteSql().lines());
    items.setCachedUpdates(true);
    items.setUpdateObject(&writes);
    items.paramByName(QStringLiteral("V_INDICE_DOLAR")).setValue(qint64(0));
    items.paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setValue(key);
    items.open();
    const auto stored = [&](const QString &sql) { return m_fx->scalar(sql.arg(key)).toString(); };
    const auto letterOf = [&items] {
        // The query shows the unit as a word; the row is written with its letter.
        Field &unit = items.fieldByName(QStringLiteral("TIPO_UNIDADE_MEDIDA"));
        unit.setAsString(unit.asString() == QLatin1String("KG") ? QStringLiteral("P") : QStringLiteral("U"));
    };

    items.first();
    items.edit();
    items.fieldByName(QStringLiteral("QUANTIDADE")).setAsDecimal(*Decimal::fromString(u"120.5"));
    letterOf();
    items.post();
    items.applyUpdates();
    items.commitUpdates();
    QCOMPARE(stored(QStringLiteral("SELECT count(*) FROM kovra_ven.item_pedido WHERE sequencial_pedido = %1 "
                                   "AND quantidade = 120.5 AND valor_unitario = 38.50 AND tipo_unidade_medida = 'P'")),
             QStringLiteral("1"));

    const qint64 newItem = m_fx->scalar(QStringLiteral("SELECT max(sequencial_item_pedido) + 100 FROM kovra_ven.item_pedido"))
                               .toLongLong();
    items.append();
    items.fieldByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO")).setValue(newItem);
    items.fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setValue(key);
    items.fieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).setValue(qint64(SeedKeys::ProductByUnit));
    items.fieldByName(QStringLiteral("QUANTIDADE")).setAsDecimal(*Decimal::fromString(u"6"));
    items.fieldByName(QStringLiteral("VALOR_UNITARIO")).setAsDecimal(*Decimal::fromString(u"13.95"));
    items.fieldByName(QStringLiteral("TIPO_UNIDADE_MEDIDA")).setAsString(QStringLiteral("U"));
    items.fieldByName(QStringLiteral("EXPEDIDO_ITEM")).setValue(qint64(0));
    items.post();
    items.applyUpdates();
    items.commitUpdates();
    QCOMPARE(m_fx->scalar(QStringLiteral("SELECT count(*) FROM kovra_ven.item_pedido WHERE sequencial_item_pedido = %1 "
                                         "AND quantidade = 6 AND quantidade_original = 6 AND valor_unitario = 13.95 "
                                         "AND acrescimo_financeiro = 0 AND desativar_contrato = 0")
                              .arg(newItem))
                 .toInt(),
             1);

    QVERIFY(items.locate(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"), newItem));
    items.deleteRecord();
    items.applyUpdates();
    items.commitUpdates();
    QCOMPARE(m_fx->scalar(QStringLiteral("SELECT count(*) FROM kovra_ven.item_pedido WHERE sequencial_item_pedido = %1")
                              .arg(newItem))
                 .toInt(),
             0);
}

// The form over the order list stand-in: the bound header controls show the
// order, the grid its items and the footer their total.
void TestOrderDetailScreen::showsTheOrder()
{
    const qint64 key = seedOrder();
    QVERIFY(key > 0);
    QString number, client;
    showOrderInDetail(key, [&](TF_DigitacaoPedidoDetalhe &form) {
        number = form.findChild<DBText *>(QStringLiteral("txtNumeroPedido"))->text();
        client = form.DBEdit4->text();
    });
    QCOMPARE(number, QString::number(key));
    QCOMPARE(client, QString::number(SeedKeys::Client));
}

// At the form's default size every caption shows whole: each button's caption
// fits its width (those of the panels the order hides too), a visible button
// lies inside the window, the texts of the number and status row and of the
// side panels fit their labels, and the order number is set large.
void TestOrderDetailScreen::captionsFit()
{
    // Paid by card: the payment situation's panel shows as well.
    SeededOrder order(m_fx->test());
    order.species(SeedKeys::CardSpecies).weightItem(QStringLiteral("100"), QStringLiteral("38.50"));
    const qint64 key = order.write();
    QVERIFY2(order.error().isEmpty(), qPrintable(order.error()));
    MessageScript script; // the card is not the client's: the show tells it
    QStringList cut;
    showOrderInDetail(key, [&](TF_DigitacaoPedidoDetalhe &shown) {
        TF_DigitacaoPedidoDetalhe *form = &shown;
        const QRect window = form->rect();
        const auto fits = [&](QWidget *w, const QString &caption, int margin) {
            const int needed = w->fontMetrics().size(Qt::TextShowMnemonic, caption).width() + margin;
            // A hidden panel's button has its width but no place yet.
            const QRect where(w->mapTo(form, QPoint(0, 0)), w->size());
            if (needed > w->width() || (w->isVisible() && !window.contains(where)))
                cut << QStringLiteral("%1 \"%2\": needs %3, has %4 at %5,%6")
                           .arg(w->objectName(), caption)
                           .arg(needed)
                           .arg(w->width())
                           .arg(where.x())
                           .arg(where.y());
        };
        for (SpeedButton *b : form->findChildren<SpeedButton *>())
            if (!b->text().isEmpty())
                fits(b, b->text(), 4);
        if (!form->pnlSituacaoPagamento->isVisible())
            cut << QStringLiteral("the payment situation's panel is hidden");
        for (QWidget *panel : {static_cast<QWidget *>(form->Panel7), static_cast<QWidget *>(form->gbSituacaoCliente),
                               static_cast<QWidget *>(form->gbConsultaSefaz)})
            for (QLabel *text : panel->findChildren<QLabel *>())
                if (text->isVisible() && !text->wordWrap())
                    fits(text, text->text(), 0);
        // The number stands out from the form's own font.
        auto *number = form->findChild<DBText *>(QStringLiteral("txtNumeroPedido"));
        if (QFontInfo(number->font()).pointSizeF() < QFontInfo(form->font()).pointSizeF() + 5)
            cut << QStringLiteral("the order number is set in %1 points").arg(QFontInfo(number->font()).pointSizeF());
    });
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
}

// The show prices the minimum-price column when the items open and again at
// its own step with the same arguments: each item's price row is read once
// per show, and read again by the next show. The price-row function is
// wrapped to count its calls.
void TestOrderDetailScreen::showPricesEachItemOnce()
{
    const QString signature = QStringLiteral(
        "numeric, numeric, numeric, numeric, numeric, timestamp, numeric, numeric, numeric, numeric, numeric, numeric, "
        "numeric, numeric, numeric");
    QCOMPARE(m_fx->admin(QStringLiteral(
                 "CREATE SEQUENCE kovra_ven.sq_conta_preco; "
                 "ALTER FUNCTION kovra_ven.pkg_tabela_preco__ppl_tabela_preco(%1) RENAME TO ppl_tabela_preco_contada; "
                 "CREATE FUNCTION kovra_ven.pkg_tabela_preco__ppl_tabela_preco(a numeric, b numeric, c numeric, d numeric, "
                 "e numeric, f timestamp, g numeric, h numeric, i numeric, j numeric, k numeric, l numeric, m numeric, "
                 "n numeric, o numeric) RETURNS TABLE (venda_liberada numeric, preco_fifo numeric, preco_tabela numeric, "
                 "preco_liberado numeric, preco_acordo numeric, preco_maximo numeric, preco_minimo numeric, "
                 "preco_minimo_tabela numeric, tabela_preco_base numeric, numero_tabela_base varchar, "
                 "sequencial_produto_base numeric, preco_base numeric, preco_promocao numeric, "
                 "peso_minimo_negociado numeric) LANGUAGE sql VOLATILE AS "
                 "$$ SELECT nextval('kovra_ven.sq_conta_preco'); "
                 "SELECT * FROM kovra_ven.ppl_tabela_preco_contada(a, b, c, d, e, f, g, h, i, j, k, l, m, n, o) $$")
                             .arg(signature)),
             QString());
    const auto restore = qScopeGuard([&] {
        m_fx->admin(QStringLiteral("DROP FUNCTION kovra_ven.pkg_tabela_preco__ppl_tabela_preco(%1); "
                                   "ALTER FUNCTION kovra_ven.ppl_tabela_preco_contada(%1) RENAME TO "
                                   "pkg_tabela_preco__ppl_tabela_preco; DROP SEQUENCE kovra_ven.sq_conta_preco")
                        .arg(signature));
    });
    const auto calls = [this] {
        return m_fx->scalar(QStringLiteral("SELECT CASE WHEN is_called THEN last_value ELSE 0 END "
                                           "FROM kovra_ven.sq_conta_preco"))
            .toLongLong();
    };
    const qint64 key = seedOrder(); // three items
    QVERIFY(key > 0);
    OrderListStandIn list;
    QVERIFY2(list.open(key), qPrintable(list.error()));
    auto *form = createForm<TF_DigitacaoPedidoDetalhe>(nullptr, F_DigitacaoPedidoDetalhe);
    for (const qint64 expected : {3, 6}) {
        QPointer<QTimer> step =
            whenVisible(QStringLiteral("F_DigitacaoPedidoDetalhe"), [&](QWidget *) { form->B_Sair->click(); });
        MessageScript script;
        form->AlteraRegistro(list.header());
        QTRY_VERIFY(!step);
        QCOMPARE(calls(), expected);
    }
    form->free();
}

// The show steps read the country and the invoicing method in several
// places: one show asks the configuration for each setting once, and the next
// show asks again (a setting changed between two shows is seen).
void TestOrderDetailScreen::showReadsEachSettingOnce()
{
    QCOMPARE(m_fx->admin(QStringLiteral(
                 "CREATE TABLE kovra.tst_leituras_config (n serial, texto text); "
                 "ALTER TABLE kovra.config_kovra RENAME TO config_kovra_lida; "
                 "CREATE FUNCTION kovra.tst_le_config() RETURNS SETOF kovra.config_kovra_lida LANGUAGE plpgsql "
                 "VOLATILE SECURITY DEFINER AS $$ BEGIN "
                 "INSERT INTO kovra.tst_leituras_config (texto) VALUES (current_query()); "
                 "RETURN QUERY SELECT * FROM kovra.config_kovra_lida; END $$; "
                 "CREATE VIEW kovra.config_kovra AS SELECT * FROM kovra.tst_le_config(); "
                 "GRANT SELECT ON kovra.config_kovra TO PUBLIC")),
             QString());
    const auto restore = qScopeGuard([&] {
        m_fx->admin(QStringLiteral("DROP VIEW kovra.config_kovra; DROP FUNCTION kovra.tst_le_config(); "
                                   "ALTER TABLE kovra.config_kovra_lida RENAME TO config_kovra; "
                                   "DROP TABLE kovra.tst_leituras_config"));
    });
    // The statements that asked for one setting, in order, since the last
    // call (others join the configuration, or call functions that read it).
    qint64 seen = 0;
    const auto reads = [&] {
        const QString texts = m_fx->scalar(QStringLiteral("SELECT string_agg(texto, E'\\x1f' ORDER BY n) "
                                                          "FROM kovra.tst_leituras_config WHERE n > %1 "
                                                          "AND texto ILIKE 'SELECT % FROM KOVRA.CONFIG_KOVRA'")
                                               .arg(seen))
                                  .toString();
        seen = m_fx->scalar(QStringLiteral("SELECT coalesce(max(n), 0) FROM kovra.tst_leituras_config")).toLongLong();
        return texts.isEmpty() ? QStringList() : texts.split(QChar(0x1f));
    };
    const qint64 key = seedOrder();
    QVERIFY(key > 0);
    OrderListStandIn list;
    QVERIFY2(list.open(key), qPrintable(list.error()));
    reads();
    auto *form = createForm<TF_DigitacaoPedidoDetalhe>(nullptr, F_DigitacaoPedidoDetalhe);
    const auto show = [&] {
        QPointer<QTimer> step =
            whenVisible(QStringLiteral("F_DigitacaoPedidoDetalhe"), [&](QWidget *) { form->B_Sair->click(); });
        MessageScript script;
        form->AlteraRegistro(list.header());
        QTRY_VERIFY(!step);
    };
    QStringList first;
    for (int round = 0; round < 2; ++round) {
        show();
        const QStringList texts = reads();
        QVERIFY2(texts.size() >= 3, qPrintable(texts.join(QLatin1Char('\n'))));
        QSet<QString> asked;
        for (const QString &text : texts) {
            QVERIFY2(!asked.contains(text.toUpper()), qPrintable(QStringLiteral("asked again: ") + text));
            asked.insert(text.toUpper());
        }
        if (round == 0)
            first = texts;
        else
            QCOMPARE(texts, first);
    }
    form->free();
}

void TestOrderDetailScreen::showReadsAheadOnceEach_data()
{
    QTest::addColumn<bool>("transfer");
    QTest::addColumn<int>("species");
    QTest::addColumn<QStringList>("messages");
    const QString locked = QStringLiteral("Pedido Gerado Automaticamente através do processo de Ordem de Transferência. "
                                          "Somente é permitido visualizar os dados");
    const QString notTheClients = QStringLiteral("Essa Espécie Cobrança não é autorizada para este Cliente!");
    QTest::newRow("an order typed by the user") << false << SeedKeys::SlipSpecies << QStringList();
    QTest::newRow("an order generated by a transfer order") << true << SeedKeys::SlipSpecies << QStringList{locked};
    QTest::newRow("a card, not the client's species") << false << SeedKeys::CardSpecies << QStringList{notTheClients};
}

// The steps after the items read the weight, the client's charge species,
// the session user's agent, the SEFAZ switches, the transfer order and the
// company's credit-request switches (a second time), and
// the activation checks the charge species against the client's. The
// shows send them to the server ahead (as soon as the items are read; at the
// end of the show), and each step takes its own answer: every table is read
// as often as by a show inside a transaction, where nothing is sent ahead,
// and the steps decide on what they read (an order of a transfer order is
// locked and says so; a species the client does not have is refused). Each table is put behind a view that logs its reads.
void TestOrderDetailScreen::showReadsAheadOnceEach()
{
    QFETCH(bool, transfer);
    QFETCH(int, species);
    QFETCH(QStringList, messages);
    const QStringList tables{QStringLiteral("kovra_pcp.ordem_transferencia"),
                             QStringLiteral("kovra_fin.especie_cobranca_cliente"), QStringLiteral("kovra_rh.funcionario"),
                             QStringLiteral("kovra_ven.parametros")};
    QString logged = QStringLiteral("CREATE TABLE kovra.tst_leituras (tabela text); ");
    QString restored;
    for (const QString &table : tables) {
        const QString plain = table.section(QLatin1Char('.'), 1);
        const QString schema = table.section(QLatin1Char('.'), 0, 0);
        logged += QStringLiteral("ALTER TABLE %1 RENAME TO %3_lida; "
                                 "CREATE FUNCTION %2.tst_le_%3() RETURNS SETOF %2.%3_lida LANGUAGE plpgsql "
                                 "VOLATILE SECURITY DEFINER AS $$ BEGIN "
                                 "INSERT INTO kovra.tst_leituras VALUES ('%3'); "
                                 "RETURN QUERY SELECT * FROM %2.%3_lida; END $$; "
                                 "CREATE VIEW %1 AS SELECT * FROM %2.tst_le_%3(); "
                                 "GRANT SELECT ON %1 TO PUBLIC; ")
                      .arg(table, schema, plain);
        restored += QStringLiteral("DROP VIEW %1; DROP FUNCTION %2.tst_le_%3(); ALTER TABLE %2.%3_lida RENAME TO %3; ")
                        .arg(table, schema, plain);
    }
    const qint64 key = seedOrder(species, transfer);
    QVERIFY(key > 0);
    QCOMPARE(m_fx->admin(logged), QString());
    const auto restore =
        qScopeGuard([&] { m_fx->admin(restored + QStringLiteral("DROP TABLE kovra.tst_leituras")); });
    const auto reads = [&] {
        const QString counts = m_fx->scalar(QStringLiteral("SELECT string_agg(tabela || ' ' || n, ', ' ORDER BY tabela) "
                                                           "FROM (SELECT tabela, count(*) n FROM kovra.tst_leituras "
                                                           "GROUP BY tabela) c"))
                                   .toString();
        m_fx->admin(QStringLiteral("DELETE FROM kovra.tst_leituras"));
        return counts;
    };
    OrderListStandIn list;
    QVERIFY2(list.open(key), qPrintable(list.error()));
    auto *form = createForm<TF_DigitacaoPedidoDetalhe>(nullptr, F_DigitacaoPedidoDetalhe);
    // The first show warms what a session reads once; the second runs inside
    // a transaction, where nothing is sent ahead: what every show reads.
    QString baseline;
    for (int round = 0; round < 4; ++round) {
        reads();
        if (round == 1)
            m_fx->db().startTransaction();
        QPointer<QTimer> step =
            whenVisible(QStringLiteral("F_DigitacaoPedidoDetalhe"), [&](QWidget *) { form->B_Sair->click(); });
        MessageScript script;
        form->AlteraRegistro(list.header());
        QTRY_VERIFY(!step);
        if (round == 1)
            m_fx->db().commit(); // the logged reads with it; the show wrote nothing else
        const QString seen = reads();
        // The transfer order is read by its step; the client's species by
        // step 22 and twice by the activation (the client's own, the order's
        // among them).
        QVERIFY2(seen.contains(QStringLiteral("ordem_transferencia 1")), qPrintable(seen));
        QVERIFY2(seen.contains(QStringLiteral("especie_cobranca_cliente 3")), qPrintable(seen));
        if (round == 1)
            baseline = seen;
        else if (round > 1)
            QCOMPARE(seen, baseline);
        QCOMPARE(form->v_gerado_automatico_ordem_transferencia, transfer);
        QStringList texts;
        for (const ShownMessage &m : script.shown()) {
            texts << m.text;
            QCOMPARE(m.window.data(), static_cast<QWidget *>(form));
        }
        QCOMPARE(texts, messages);
    }
    form->free();
}

// The item change statement follows the company's commission setting at
// every show of one form: the one writing the commission while commissions
// change per item, the form's own again once they do not.
void TestOrderDetailScreen::itemChangeStatementFollowsTheCommissionSetting()
{
    const qint64 key = seedOrder();
    QVERIFY(key > 0);
    OrderListStandIn list;
    QVERIFY2(list.open(key), qPrintable(list.error()));
    auto *form = createForm<TF_DigitacaoPedidoDetalhe>(nullptr, F_DigitacaoPedidoDetalhe);
    const QString designed = form->UpdQ_Item_Pedido->modifySql().text();
    const QString commission = form->Q_UpdateItemPedido->sql().text();
    QVERIFY(designed != commission);
    const auto restore = qScopeGuard(
        [&] { m_fx->admin(QStringLiteral("UPDATE kovra_ven.parametros SET altera_comissao_item_pedido = 0")); });
    for (const int setting : {0, 1, 0, 0, 1}) {
        QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_ven.parametros SET altera_comissao_item_pedido = %1").arg(setting)),
                 QString());
        QVERIFY2(list.open(key), qPrintable(list.error()));
        QPointer<QTimer> step =
            whenVisible(QStringLiteral("F_DigitacaoPedidoDetalhe"), [&](QWidget *) { form->B_Sair->click(); });
        MessageScript script;
        form->AlteraRegistro(list.header());
        QTRY_VERIFY(!step);
        QCOMPARE(form->UpdQ_Item_Pedido->modifySql().text(), setting ? commission : designed);
    }
    form->free();
}

QTEST_MAIN(TestOrderDetailScreen)
#include "tst_orderdetailscreen.moc"
