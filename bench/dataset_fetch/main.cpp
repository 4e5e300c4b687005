// How much a dataset costs over the raw driver: open-and-walk time against a
// forward-only QSqlQuery loop that reads every value, and memory per row
// against the raw size of the values.

#include "bench/common/BenchDatabase.h"
#include "bench/common/BestOf.h"
#include "platform/db/Query.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>
#include <malloc.h>

namespace {

QTextStream out(stdout);

// The figure covers the whole process, so it means something only as the difference between two
// calls.
size_t heapInUse()
{
    malloc_trim(0);
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd; // small blocks in the arenas plus mmapped large ones
}

struct RawResult
{
    qint64 ms = 0;
    double bytes = 0; // raw size of all values
};

RawResult rawLoop(const QString &connection, const QString &sql)
{
    RawResult r;
    QElapsedTimer t;
    // Started before the query exists, so that execution and transfer count as well as the reading
    // loop, just as the dataset's time includes its open().
    t.start();
    QSqlQuery q(QSqlDatabase::database(connection));
    q.setForwardOnly(true);
    // As doubles, numeric columns fall under the 8 bytes counted below; as strings they would be
    // counted by their length.
    q.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    q.exec(sql);
    const int columns = q.record().count();
    double bytes = 0;
    while (q.next()) {
        for (int c = 0; c < columns; ++c) {
            const QVariant v = q.value(c);
            // QString holds UTF-16, hence two bytes per unit. A row of this benchmark comes to 74
            // bytes: 42 for the text of 21 characters and 8 for each of the other four values.
            if (v.metaType().id() == QMetaType::QString)
                bytes += 2.0 * double(v.toString().size());
            else
                bytes += 8;
        }
    }
    r.ms = t.elapsed();
    r.bytes = bytes;
    return r;
}

struct DatasetResult
{
    qint64 ms = 0;
    size_t heapBytes = 0;
    qint64 rows = 0;
};

DatasetResult datasetOpenAndWalk(const QString &sql)
{
    DatasetResult r;
    Query q(QStringLiteral("Bench"));
    q.sql().setText(sql);
    // Read once the query and its SQL text exist, so the difference taken at the end leaves them
    // out and shows what open() and the walk added.
    const size_t before = heapInUse();
    QElapsedTimer t;
    t.start();
    q.open();
    // Shows how much of the total is open() alone. The clock runs on, so the result still covers
    // both parts.
    if (qEnvironmentVariableIsSet("BENCH_SPLIT"))
        out << "  fetch " << t.elapsed() << " ms\n";
    const int fields = q.fieldCount();
    double sink = 0;
    for (q.first(); !q.eof(); q.next()) {
        for (int i = 0; i < fields; ++i) {
            const QVariant v = q.field(i).value();
            sink += v.isNull() ? 0 : 1;
        }
        ++r.rows;
    }
    r.ms = t.elapsed();
    // Must be read while q is alive, since its rows are what is being measured. It follows the
    // time reading, so trimming the heap is not timed.
    r.heapBytes = heapInUse() - before;
    if (sink < 0) // keeps the reads from being optimised away
        out << sink;
    return r;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000000;

    // The text is built to a fixed length: 8 characters of "Produto ", 7 digits, a space and 5
    // characters of hash make 21. The library's role does not own the table, hence the GRANT;
    // ANALYZE gives the planner its statistics before the first timed round.
    const QString fill = QStringLiteral(
        "CREATE TABLE kovra.bench_item AS SELECT i::numeric(10) AS codigo_item, "
        "('Produto ' || lpad(i::text, 7, '0') || ' ' || substr(md5(i::text), 1, 5))::varchar(40) AS descricao, "
        "round((random() * 10000)::numeric, 4)::numeric(15,4) AS valor, "
        "(timestamp '2024-01-01' + i * interval '1 minute')::timestamp(0) AS data_pedido, "
        "(i % 7)::numeric(3) AS situacao FROM generate_series(1, %1) AS i; "
        "GRANT SELECT ON kovra.bench_item TO \"KOVRA_USER\"; ANALYZE kovra.bench_item;")
                             .arg(rows);
    const BenchDatabase db(QStringLiteral("Bench"), fill);
    if (!db.error().isEmpty()) {
        out << db.error() << Qt::endl;
        return 1;
    }
    const QString sql = QStringLiteral(
        "SELECT CODIGO_ITEM, DESCRICAO, VALOR, DATA_PEDIDO, SITUACAO FROM KOVRA.BENCH_ITEM ORDER BY CODIGO_ITEM");

    // The key compares times only, but the whole result is kept. If the dataset takes 900, 850 and
    // 870 ms, the second round supplies the time and also the heap bytes and row count printed
    // below.
    const auto [raw, dataset] = bestOfAlternating(
        3, [&] { return rawLoop(BenchDatabase::connection(), sql); }, [&] { return datasetOpenAndWalk(sql); },
        [](const auto &result) { return result.ms; });

    const double rawPerRow = raw.bytes / rows;
    const double datasetPerRow = double(dataset.heapBytes) / rows;
    out << "dataset_fetch: " << rows << " rows of 5 columns (3 numbers, 1 text of 21 characters, 1 date-time)\n";
    out << "time   raw forward-only QSqlQuery loop reading every value: " << raw.ms << " ms\n";
    out << "time   dataset open (fetch into the row store) and walk reading every field: " << dataset.ms << " ms\n";
    out << "time ratio (dataset / raw): " << QString::number(double(dataset.ms) / double(raw.ms), 'f', 2)
        << " (goal <= 1.30)\n";
    out << "memory raw data: " << QString::number(rawPerRow, 'f', 1)
        << " bytes per row (8 bytes per number or date, 2 bytes per text character as Qt holds text)\n";
    out << "memory dataset: " << QString::number(datasetPerRow, 'f', 1)
        << " bytes per row (heap in use after open minus before, malloc_trim'd, measured by mallinfo2)\n";
    out << "memory ratio (dataset / raw): " << QString::number(datasetPerRow / rawPerRow, 'f', 2) << " (goal <= 2.00)\n";
    // A walk that stopped early would look fast, so the count is checked against the rows asked
    // for. A difference is only reported; the exit code stays 0.
    if (dataset.rows != rows)
        out << "warning: the walk saw " << dataset.rows << " rows\n";
    return 0;
}
