// The client's credit position on the order detail and its three limit
// checks against the stand-in client package and credit history: what is
// available with the category's tolerance, the debt and the pending orders;
// the client's and the head office's per-order limits; the per-day limit;
// the card exception; the replicated history, its "LIMITE DESATUALIZADO!!!"
// and the procedure that never commits the caller's transaction; and the
// limit checks failing closed on a database error.

#include "RulesFixture.h"
#include "tests/orders/OrderSession.h"
#include "tests/support/SeededOrder.h"

#include "orders/OrderRulesCredit.h"
#include "platform/core/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"

#include <QTest>

#include <memory>

namespace {

// The text must be a valid number: the parse result is dereferenced without a check, so a
// malformed literal here breaks the test itself instead of failing a comparison.
Decimal dec(const char *text)
{
    return *Decimal::fromString(QString::fromLatin1(text));
}

// One order's header with the position's datasets around it.
struct Position
{
    // Ties one OrderCredit to its own header and four private datasets, so two positions in the
    // same test, such as a slip order and a card order, do not overwrite each other's figures.
    explicit Position(qint64 order)
        : header(RulesFixture::headerOf(order, nullptr)), position(QStringLiteral("Data_Base")),
          client(QStringLiteral("Data_Base")), category(QStringLiteral("Data_Base")), day(QStringLiteral("Data_Base")),
          credit(*header, position, client, category, day, nullptr)
    {
        // Opened here because the tests read VALOR_TOTAL and SEQUENCIAL_PEDIDO straight from the
        // header.
        header->open();
        // No wait between tries; otherwise the test in which the procedure keeps failing would sit
        // through the pauses.
        credit.retryPauseMs = 0;
    }

    // The declaration order matters: members are built from top to bottom and credit is built from
    // the header and the four queries, so they must stay above it. They are also destroyed after
    // it.
    std::unique_ptr<Query> header;
    Query position, client, category, day;
    OrderCredit credit;
};

} // namespace

class TestOrderCredit : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void creditLimit_data();
    void creditLimit();
    void orderLimit_data();
    void orderLimit();
    void dayLimit_data();
    void dayLimit();
    void limitChecksFailClosed();
    void replicatedHistoryOutOfDate();
    void historyRefreshStaysInsideTheSave();

private:
    // An order of the client with one item of kilograms at price (none when empty).
    qint64 order(int client, const QString &kilograms = QString(), const QString &price = QStringLiteral("100.00"),
                 int species = SeedKeys::SlipSpecies, const QString &emitted = QStringLiteral("2025-07-01"),
                 char situacao = 'A');
    // One session for the whole run, so what a test writes or alters in the database stays for the
    // next one unless init() or the test itself puts it back.
    std::unique_ptr<HostSessionFixture> m_fx;
};

// Runs once, before the first init(). The order written at the end brings the registers that the
// UPDATEs of init() rely on: an UPDATE that matches no row reports no error, and the tests would
// then run on wrong limits.
void TestOrderCredit::initTestCase()
{
    m_fx = seededSession(QStringLiteral("ordercredit_"));
    QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
    const QString error = RulesFixture::writeRegisters(*m_fx);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // The registers are written with the first order.
    QVERIFY(SeededOrder(m_fx->test()).write() > 0);
}

void TestOrderCredit::cleanupTestCase()
{
    m_fx.reset();
}

// Qt Test calls this before each data row as well, so a row may change limits and flags without
// undoing them. It restores table contents only: a test that alters a function or a constraint has
// to undo that itself.
void TestOrderCredit::init()
{
    // No orders, no history; the seeded limits and titles.
    for (const char *sql :
         {"DELETE FROM kovra_ven.item_pedido", "DELETE FROM kovra_ven.pedido", "DELETE FROM kovra_ven.historico_limite_credito_rpl",
          "UPDATE kovra_fin.cliente SET limite_pedido = 5000.00 WHERE codigo_cliente = 1000",
          "UPDATE kovra_fin.cliente SET limite_pedido = 0, bloqueio_limite = 1 WHERE codigo_cliente = 1001",
          "UPDATE kovra_ven.categoria_pedido SET bloqueio_por_limite = 1",
          "UPDATE kovra_fin.titulo_receber SET valor = 1000.00, valor_pago = 200.00 WHERE sequencial_titulo_receber = 1"})
        QCOMPARE(m_fx->admin(QString::fromLatin1(sql)), QString());
}

// Writes an order and returns its key. With empty kilograms the order has no item and price is
// ignored, so it adds nothing to the client's pending amount. A write error is only printed as a
// warning; callers that depend on the order check that the key is above zero.
qint64 TestOrderCredit::order(int client, const QString &kilograms, const QString &price, int species,
                              const QString &emitted, char situacao)
{
    SeededOrder o(m_fx->test());
    o.client(client).species(species).situacao(situacao).emitted(QDate::fromString(emitted, Qt::ISODate));
    if (!kilograms.isEmpty())
        o.weightItem(kilograms, price);
    const qint64 key = o.write();
    if (!o.error().isEmpty())
        qWarning() << o.error();
    return key;
}

void TestOrderCredit::creditLimit_data()
{
    QTest::addColumn<QString>("pending");
    QTest::addColumn<QString>("admin");
    QTest::addColumn<int>("species");
    QTest::addColumn<bool>("exceeds");

    // Limit 10000.00, tolerance 10 %, debt 8000.00, pending orders 2000.00: 1000.00 available.
    QTest::newRow("up to what is available") << QStringLiteral("1000.00") << QString() << SeedKeys::SlipSpecies << false;
    // The comparison is strict: 1000.00 against 1000.00 available passes, 1000.01 does not.
    QTest::newRow("one cent beyond") << QStringLiteral("1000.01") << QString() << SeedKeys::SlipSpecies << true;
    // The check needs both flags. With either the category's or the client's set to 0, the same
    // 1000.01 that was refused above goes through.
    QTest::newRow("category does not block")
        << QStringLiteral("1000.01") << QStringLiteral("UPDATE kovra_ven.categoria_pedido SET bloqueio_por_limite = 0")
        << SeedKeys::SlipSpecies << false;
    QTest::newRow("client not blocked by its limit")
        << QStringLiteral("1000.01") << QStringLiteral("UPDATE kovra_fin.cliente SET bloqueio_limite = 0")
        << SeedKeys::SlipSpecies << false;
    // Five times what is available, and still accepted because the order is paid by card.
    QTest::newRow("card order") << QStringLiteral("5000.00") << QString() << SeedKeys::CardSpecies << false;
}

void TestOrderCredit::creditLimit()
{
    QFETCH(QString, pending);
    QFETCH(QString, admin);
    QFETCH(int, species);
    QFETCH(bool, exceeds);

    // 8200.00 less the 200.00 that init() leaves as paid makes the debt of 8000.00.
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_fin.titulo_receber SET valor = 8200.00 WHERE sequencial_titulo_receber = 1")),
             QString());
    QVERIFY(order(SeedKeys::Client, QStringLiteral("20"), QStringLiteral("100.00")) > 0);  // 2000.00 pending
    if (!admin.isEmpty())
        QCOMPARE(m_fx->admin(admin), QString());
    // The order under test has no items, so the 2000.00 above stays the whole pending amount.
    Position p(order(SeedKeys::Client, QString(), QString(), species));
    // This call has to come before the field is read below, since nothing else in the test loads
    // the position dataset.
    QCOMPARE(p.credit.exceedsCredit(*Decimal::fromString(pending), false), exceeds);
    // The rows that switch a flag off expect the same 1000.00: the flags change the verdict, not
    // the figure. The card order's figure is not checked.
    if (species == SeedKeys::SlipSpecies)
        QCOMPARE(p.position.fieldByName(QStringLiteral("VALOR_DISPONIVEL")).asDecimal(), dec("1000.00"));
}

void TestOrderCredit::orderLimit_data()
{
    QTest::addColumn<QString>("own");         // the client's LIMITE_PEDIDO, SQL literal
    QTest::addColumn<QString>("headOffice");  // the head office's
    QTest::addColumn<QString>("pending");
    QTest::addColumn<bool>("exceeds");

    // The order is worth 4000.00.
    QTest::newRow("own 0: the head office's 5000.00") << "0" << "5000.00" << "1500.00" << true;
    // 4000.00 + 1000.00 is exactly 5000.00, and reaching the limit is not exceeding it; with
    // 1500.00 the total is 5500.00 and is refused.
    QTest::newRow("up to the head office's limit") << "0" << "5000.00" << "1000.00" << false;
    QTest::newRow("own null: the head office's") << "NULL" << "5000.00" << "1500.00" << true;
    // Unlike 0 and null, -1 does not fall back to the head office: 94000.00 passes although the
    // head office stops at 5000.00.
    QTest::newRow("own -1: no limit") << "-1" << "5000.00" << "90000.00" << false;
    // The total of 5500.00 is above the head office's limit but below the client's own 6000.00,
    // which decides.
    QTest::newRow("own limit first") << "6000.00" << "5000.00" << "1500.00" << false;
    // 4500.01 is one cent over the client's own limit; the head office's higher one does not
    // rescue it.
    QTest::newRow("own limit passed") << "4500.00" << "99999.00" << "500.01" << true;
    QTest::newRow("neither has a limit") << "0" << "0" << "90000.00" << false;
}

void TestOrderCredit::orderLimit()
{
    QFETCH(QString, own);
    QFETCH(QString, headOffice);
    QFETCH(QString, pending);
    QFETCH(bool, exceeds);

    // The value goes into the statement unquoted, which lets a row pass NULL as well as a number.
    // Client 1001 is the branch, 1000 its head office.
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_fin.cliente SET limite_pedido = %1 WHERE codigo_cliente = 1001").arg(own)),
             QString());
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_fin.cliente SET limite_pedido = %1 WHERE codigo_cliente = 1000")
                             .arg(headOffice)),
             QString());
    Position p(order(SeedKeys::Client, QStringLiteral("40"), QStringLiteral("100.00")));
    // Pins the 4000.00 on which the sums of the rows rest: 40 kg at 100.00.
    QCOMPARE(p.header->fieldByName(QStringLiteral("VALOR_TOTAL")).asDecimal(), dec("4000.00"));
    QCOMPARE(p.credit.exceedsOrderLimit(*Decimal::fromString(pending)), exceeds);

    // A card order is never refused by its per-order limit.
    Position card(order(SeedKeys::Client, QStringLiteral("40"), QStringLiteral("100.00"), SeedKeys::CardSpecies));
    QCOMPARE(card.credit.exceedsOrderLimit(dec("99999.00")), false);
}

void TestOrderCredit::dayLimit_data()
{
    QTest::addColumn<QString>("otherDay");
    QTest::addColumn<char>("otherSituacao");
    QTest::addColumn<int>("species");
    QTest::addColumn<QString>("pending");
    QTest::addColumn<bool>("exceeds");

    // Client 1003: 1500.00 a day; another order of 1500.00 on the same day.
    QTest::newRow("the day's limit reached, nothing more") << "2025-07-01" << 'A' << SeedKeys::SlipSpecies << "0" << false;
    // 1500.00 already ordered that day + 0.01 = 1500.01, over the limit; with 0 more the day
    // stands exactly at 1500.00 and passes.
    QTest::newRow("one cent more") << "2025-07-01" << 'A' << SeedKeys::SlipSpecies << "0.01" << true;
    QTest::newRow("no exception for cards") << "2025-07-01" << 'A' << SeedKeys::CardSpecies << "0.01" << true;
    // The other order falls outside the day, so the whole 1500.00 is still free. The cancelled
    // order below leaves it free in the same way.
    QTest::newRow("another day's order") << "2025-06-30" << 'A' << SeedKeys::SlipSpecies << "1500.00" << false;
    QTest::newRow("a cancelled order") << "2025-07-01" << 'C' << SeedKeys::SlipSpecies << "1500.00" << false;
}

void TestOrderCredit::dayLimit()
{
    QFETCH(QString, otherDay);
    QFETCH(char, otherSituacao);
    QFETCH(int, species);
    QFETCH(QString, pending);
    QFETCH(bool, exceeds);

    // 15 kg at 100.00 make the other order's 1500.00.
    QVERIFY(order(SeedKeys::SoleClient, QStringLiteral("15"), QStringLiteral("100.00"), SeedKeys::SlipSpecies, otherDay,
                  otherSituacao)
            > 0);
    // Emitted on the default date, 2025-07-01, and without items, so the day's total comes from
    // the other order and the pending amount alone.
    Position p(order(SeedKeys::SoleClient, QString(), QString(), species));
    QCOMPARE(p.credit.exceedsDayLimit(*Decimal::fromString(pending)), exceeds);
}

// Renaming the debt function makes the position's query fail. Both checks must then let the
// DatabaseError out instead of answering false, which a caller would take as within the limit.
void TestOrderCredit::limitChecksFailClosed()
{
    Position p(order(SeedKeys::Client, QStringLiteral("40"), QStringLiteral("100.00")));
    QCOMPARE(m_fx->admin(QStringLiteral("ALTER FUNCTION kovra_fin.pkg_cliente__valor_debito(numeric) RENAME TO valor_debito_fora")),
             QString());
    bool refusedWithAnError = false;
    try {
        p.credit.exceedsOrderLimit(Decimal(0));
    } catch (const DatabaseError &) {
        refusedWithAnError = true;
    }
    try {
        p.credit.exceedsDayLimit(Decimal(0));
        // Reached only when the second check returns normally. It clears the flag again, so the
        // final check passes only if both calls threw.
        refusedWithAnError = false;
    } catch (const DatabaseError &) {
    }
    // Renamed back before the verdict is checked: a failed QVERIFY returns at once, and init()
    // does not restore functions, so later tests would run without it.
    QCOMPARE(m_fx->admin(QStringLiteral("ALTER FUNCTION kovra_fin.valor_debito_fora(numeric) RENAME TO pkg_cliente__valor_debito")),
             QString());
    QVERIFY(refusedWithAnError);
}

// A CHECK (false) refuses every insert into the history. It can be added only while the table is
// empty, as PostgreSQL validates existing rows too; init() has just emptied it.
void TestOrderCredit::replicatedHistoryOutOfDate()
{
    // The procedure fails on every try: the history stays empty.
    QCOMPARE(m_fx->admin(QStringLiteral("ALTER TABLE kovra_ven.historico_limite_credito_rpl ADD CONSTRAINT nunca CHECK (false)")),
             QString());
    Position p(order(SeedKeys::Client, QStringLiteral("10"), QStringLiteral("100.00")));
    p.credit.replicated = true;
    p.credit.refresh();
    // Dropped before the checks, so that a failure cannot leave it behind, and so that a second
    // call of the procedure would be able to write a row and show up in the count at the end.
    QCOMPARE(m_fx->admin(QStringLiteral("ALTER TABLE kovra_ven.historico_limite_credito_rpl DROP CONSTRAINT nunca")), QString());
    // Set even though the procedure failed: the visit's one refresh is used up by failing too.
    QVERIFY(p.credit.historyRefreshed);
    QCOMPARE(p.position.fieldByName(QStringLiteral("OBSERVACAO_ATUALIZACAO")).asString(), QStringLiteral("LIMITE DESATUALIZADO!!!"));
    QCOMPARE(p.position.fieldByName(QStringLiteral("SITUACAO_ATUALIZACAO")).asInteger(), 0);
    for (const char *column : {"VALOR_CREDITO_TOTAL", "VALOR_TOLERANCIA_CTG", "VALOR_DISPONIVEL"})
        QVERIFY2(p.position.fieldByName(QLatin1String(column)).asDecimal().isZero(), column);

    // Once per visit: the next refresh does not call the procedure again.
    p.credit.refresh();
    QCOMPARE(m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM kovra_ven.historico_limite_credito_rpl")).toInt(), 0);
}

void TestOrderCredit::historyRefreshStaysInsideTheSave()
{
    Position p(order(SeedKeys::Client, QStringLiteral("10"), QStringLiteral("100.00")));
    p.credit.replicated = true;
    Database &db = Database::byName(QStringLiteral("Data_Base"));
    // Stands for the save, which refreshes the position inside a transaction of its own.
    db.startTransaction();
    p.credit.refresh();
    // The save's transaction is still the caller's to commit or roll back.
    QVERIFY(db.inTransaction());
    QCOMPARE(p.position.fieldByName(QStringLiteral("SITUACAO_ATUALIZACAO")).asInteger(), 1);
    // 10000.00 + 10 % - 800.00 debt - 1000.00 pending (this order).
    QCOMPARE(p.position.fieldByName(QStringLiteral("VALOR_DISPONIVEL")).asDecimal(), dec("9200.00"));
    // Takes the history row away with it; a row left over would mean the refresh had committed on
    // its own.
    db.rollback();
    QCOMPARE(m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM kovra_ven.historico_limite_credito_rpl")).toInt(), 0);

    // Outside a save it commits its own short transaction.
    Position again(p.header->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asInteger());
    again.credit.replicated = true;
    again.credit.refresh();
    QVERIFY(!db.inTransaction());
    QCOMPARE(m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM kovra_ven.historico_limite_credito_rpl")).toInt(), 1);
}

QTEST_GUILESS_MAIN(TestOrderCredit)
#include "tst_ordercredit.moc"
