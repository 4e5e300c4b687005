// The datasets kept closed for the next run of their text: a query taken
// again is as a new one would be (parameters, rows, fields), two runs of a
// text at once get two queries, and a query used beyond what is promised is
// not kept.

#include "DbFixture.h"
#include "platform/core/Errors.h"
#include "platform/db/KeptQuery.h"
#include "platform/db/Query.h"

#include <QTest>
#include <QThread>

namespace {

// The row "another database" moves a dataset to "Outra"; the next one taken for the same lines has
// to be on this name again.
const QString db = QStringLiteral("Data_Base");

QStringList byCode()
{
    return {QStringLiteral("SELECT CODIGO_LINHA, DESCRICAO FROM KOVRA.TST_LINHA"),
            QStringLiteral(" WHERE CODIGO_LINHA = :CODIGO OR DESCRICAO = :DESCRICAO ORDER BY CODIGO_LINHA")};
}

QStringList codes(Query &q)
{
    QStringList found;
    for (q.first(); !q.eof(); q.next())
        found << q.fieldByName(QStringLiteral("CODIGO_LINHA")).asString();
    return found;
}

} // namespace

class TestKeptQuery : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void takenAgainAsANewQuery();
    void runsOfOneTextAtOnceGetQueriesOfTheirOwn();
    void keptThroughARefusal();
    void notKeptWhenUsedBeyondItsText_data();
    void notKeptWhenUsedBeyondItsText();
    void notKeptOffTheApplicationsThread();

private:
    std::unique_ptr<DbFixture> m_fx;
};

void TestKeptQuery::init()
{
    m_fx = std::make_unique<DbFixture>();
    QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
}

void TestKeptQuery::cleanup()
{
    m_fx.reset();
}

void TestKeptQuery::takenAgainAsANewQuery()
{
    const Query *first = nullptr;
    const Field *descricao = nullptr;
    {
        // The dataset is given back when q goes out of scope, so the block has to end before the
        // count is read and the text is taken again.
        KeptQuery q(db, byCode());
        first = &q.get();
        q->paramByName(QStringLiteral("CODIGO")).setAsFloat(1);
        q->paramByName(QStringLiteral("DESCRICAO")).setAsString(QStringLiteral("Aves"));
        q->open();
        QCOMPARE(codes(*q), (QStringList{"1", "3"}));
        descricao = &q->fieldByName(QStringLiteral("DESCRICAO"));
    }
    const int kept = KeptQuery::keptCount();
    KeptQuery again(db, byCode());
    // The very same object comes back, and while in use it no longer counts as kept, hence one
    // fewer.
    QCOMPARE(&again.get(), first);
    QCOMPARE(KeptQuery::keptCount(), kept - 1);
    QVERIFY(!again->isActive());
    // Nothing of the former run is bound: a parameter left unset is null and
    // has no type, as in a new query.
    for (const QString &name : {QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO")}) {
        QVERIFY(again->paramByName(name).isNull());
        QCOMPARE(again->paramByName(name).dataType(), FieldType::Unknown);
    }
    again->paramByName(QStringLiteral("CODIGO")).setAsFloat(2);
    again->paramByName(QStringLiteral("DESCRICAO")).setAsString(QString());
    again->open();
    QCOMPARE(codes(*again), QStringList{"2"});
    // Compared by address: the second opening fills the same field objects, now with the values of
    // the new row.
    QCOMPARE(&again->fieldByName(QStringLiteral("DESCRICAO")), descricao);
    QCOMPARE(again->fieldByName(QStringLiteral("DESCRICAO")).asString(), QStringLiteral("Suínos"));
}

void TestKeptQuery::runsOfOneTextAtOnceGetQueriesOfTheirOwn()
{
    KeptQuery outer(db, byCode());
    outer->paramByName(QStringLiteral("CODIGO")).setAsFloat(1);
    outer->open();
    {
        KeptQuery inner(db, byCode());
        // The outer dataset is still in use, so it can't be handed out again; the last check shows
        // that its row and parameter were left alone.
        QVERIFY(&inner.get() != &outer.get());
        inner->paramByName(QStringLiteral("CODIGO")).setAsFloat(2);
        inner->open();
        QCOMPARE(codes(*inner), QStringList{"2"});
    }
    QCOMPARE(codes(*outer), QStringList{"1"});
}

void TestKeptQuery::keptThroughARefusal()
{
    const Query *taken = nullptr;
    try {
        KeptQuery q(db, byCode());
        taken = &q.get();
        q->paramByName(QStringLiteral("CODIGO")).setAsFloat(3);
        q->open();
        // Thrown while the dataset is open: the unwinding destroys q, and its dataset is still
        // kept and comes back closed.
        throw Abort();
    } catch (const Abort &) {
    }
    KeptQuery again(db, byCode());
    QCOMPARE(&again.get(), taken);
    QVERIFY(!again->isActive());
}

void TestKeptQuery::notKeptWhenUsedBeyondItsText_data()
{
    // The lambdas are wrapped in std::function because QTest matches a row's value with the exact
    // type of its column, and QFETCH names that type again.
    QTest::addColumn<std::function<void(Query &)>>("use");
    QTest::newRow("a line added") << std::function<void(Query &)>(
        [](Query &q) { q.sql().add(QStringLiteral(" AND 1 = 1")); });
    QTest::newRow("an event set") << std::function<void(Query &)>([](Query &q) { q.afterOpen = [](Query &) {}; });
    QTest::newRow("a calculated field") << std::function<void(Query &)>(
        [](Query &q) { q.addCalculatedField(QStringLiteral("DOBRO"), FieldType::Float); });
    QTest::newRow("cached updates") << std::function<void(Query &)>([](Query &q) { q.setCachedUpdates(true); });
    QTest::newRow("another database") << std::function<void(Query &)>(
        [](Query &q) { q.setDatabaseName(QStringLiteral("Outra")); });
    // The use ends with an edit neither posted nor cancelled.
    QTest::newRow("left in edit") << std::function<void(Query &)>([](Query &q) {
        q.paramByName(QStringLiteral("CODIGO")).setAsFloat(1);
        q.open();
        q.edit();
    });
}

void TestKeptQuery::notKeptWhenUsedBeyondItsText()
{
    QFETCH(std::function<void(Query &)>, use);
    const QStringList lines{QStringLiteral("SELECT CODIGO_LINHA FROM KOVRA.TST_LINHA WHERE CODIGO_LINHA = :CODIGO")};
    {
        KeptQuery q(db, lines);
        use(*q);
    }
    const int kept = KeptQuery::keptCount();
    KeptQuery again(db, lines);
    // Had the dataset been kept, taking it here would have lowered the count by one.
    QCOMPARE(KeptQuery::keptCount(), kept);
    QCOMPARE(again->sql().lines(), lines);
    QVERIFY(!again->afterOpen);
    QCOMPARE(again->databaseName(), db);
    QVERIFY(!again->cachedUpdates());
    QVERIFY(!again->isActive());
    QCOMPARE(again->fieldCount(), 0);
}

void TestKeptQuery::notKeptOffTheApplicationsThread()
{
    {
        // Leaves a dataset with its fields among those kept on this thread; the worker would
        // betray having got it by a field count other than 0.
        KeptQuery warm(db, byCode());
        warm->paramByName(QStringLiteral("CODIGO")).setAsFloat(1);
        warm->open();
    }
    const int kept = KeptQuery::keptCount();
    QVERIFY(kept > 0);
    // Written by the worker and read after wait() has returned true, so the two threads don't
    // touch them at once. The starting values fail the checks if the worker's code did not run.
    int keptThere = -1;
    bool ownQuery = false;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        // Not the one the application's thread keeps (that one has its fields).
        { KeptQuery q(db, byCode()); }
        // The query just dropped in this thread would be the one found here, if the thread kept
        // any.
        KeptQuery again(db, byCode());
        keptThere = KeptQuery::keptCount();
        ownQuery = again->sql().lines() == byCode() && again->fieldCount() == 0;
    }));
    worker->start();
    QVERIFY(worker->wait(10000));
    QCOMPARE(keptThere, 0);
    QVERIFY(ownQuery);
    QCOMPARE(KeptQuery::keptCount(), kept);
}

QTEST_GUILESS_MAIN(TestKeptQuery)
#include "tst_keptquery.moc"
