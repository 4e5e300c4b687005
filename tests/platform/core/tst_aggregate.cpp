#include "platform/core/Aggregate.h"

#include <QtTest>

// Footer and report totals add money and weights record by record: the sum
// must be the exact sum of what the records hold, however many records there
// are and whether the driver hands the values over as numbers or as text.
class TestAggregate : public QObject
{
    Q_OBJECT
private slots:
    void sums_data();
    void sums();
    void averageSkipsNullsAndTextThatIsNoNumber();
};

void TestAggregate::sums_data()
{
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QString>("exactSum");

    QVariantList tenths;
    for (int i = 0; i < 10; ++i)
        tenths << 0.1; // a double sum drifts to 0.9999999999999999
    QTest::newRow("ten tenths as doubles") << tenths << "1.0";
    QTest::newRow("numeric text as read") << QVariantList{"0.1", "0.2"} << "0.3";
    QTest::newRow("mixed kinds and a null") << QVariantList{qint64(3), "1.25", QVariant(), 0.75} << "5.00";
    QTest::newRow("negatives cancel") << QVariantList{"1234567.89", "-1234567.89", "0.01"} << "0.01";
    QVariantList cents;
    for (int i = 0; i < 100000; ++i)
        cents << 0.01;
    QTest::newRow("a hundred thousand cents") << cents << "1000.00";
}

void TestAggregate::sums()
{
    QFETCH(QVariantList, values);
    QFETCH(QString, exactSum);

    AggregateAccumulator sum(Aggregate::Sum);
    for (const QVariant &v : values)
        sum.add(v);
    QCOMPARE(sum.sum(), *Decimal::fromString(exactSum));
    QCOMPARE(sum.result().toDouble(), Decimal::fromString(exactSum)->toDouble());
    QCOMPARE(sum.records(), qint64(values.size()));
}

void TestAggregate::averageSkipsNullsAndTextThatIsNoNumber()
{
    AggregateAccumulator average(Aggregate::Average);
    for (const QVariant &v : QVariantList{"0.1", QVariant(), "0.2", "abc"})
        average.add(v);
    QCOMPARE(average.records(), qint64(4));
    QCOMPARE(average.values(), qint64(3)); // the text is a value that adds nothing
    QCOMPARE(average.result().toDouble(), 0.1);

    AggregateAccumulator none(Aggregate::Average);
    none.add(QVariant());
    QVERIFY(none.result().isNull());
}

QTEST_GUILESS_MAIN(TestAggregate)
#include "tst_aggregate.moc"
