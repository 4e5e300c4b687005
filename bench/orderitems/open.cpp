// Opens an order of 10 and one of 300 items in the order detail as its show does (the
// items with their minimum-price column, the weight) through the library,
// records every statement it sent, replays them through raw QSqlQuery as they
// were sent (outside a transaction, as the library read) and prints the ratio
// of the two times and the number of statements.

#include "ItemBench.h"

#include "platform/db/Field.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>

namespace {

int run(int items)
{
    QTextStream out(stdout);
    ItemBench bench(QStringLiteral("benchitemsopen_"));
    OrderListStandIn list;
    const qint64 order = bench.openSeededOrder(items, list, QStringLiteral("CA"), out);
    if (order <= 0)
        return 1;
    auto form = ItemBench::detail(list);
    auto open = [&] {
        Query &itens = *form->Q_Item_Pedido;
        itens.close();
        itens.paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setValue(order);
        itens.open();
        Query &peso = *form->Q_Peso;
        peso.close();
        peso.paramByName(QStringLiteral("sequencial_pedido")).setValue(order);
        peso.open();
        return itens.recordCount();
    };
    open();  // warm: plans prepared, caches filled

    // One recorded opening; then openings and replays in alternation, each
    // side keeping its best round, so that a busy moment favours neither.
    auto timedOpen = [&] {
        QElapsedTimer timer;
        timer.start();
        const int shown = open();
        return std::pair{timer.nsecsElapsed(), shown};
    };
    bench.recorder().start();
    auto [libraryNs, shown] = timedOpen();
    const QStringList statements = bench.recorder().stop();
    qint64 rawNs = -1;
    // The replay's warm-up, as the library's.
    if (bench.recorder().replay(bench.raw(), statements, 1, StatementRecorder::Rounds::AsSent) <= 0) {
        out << "replay failed: " << bench.recorder().error() << "\n";
        return 1;
    }
    libraryNs = -1;
    for (int round = 0; round < 5 && shown == items; ++round) {
        const qint64 ns = bench.recorder().replay(bench.raw(), statements, 1, StatementRecorder::Rounds::AsSent);
        if (ns <= 0) {
            out << "replay failed: " << bench.recorder().error() << "\n";
            return 1;
        }
        rawNs = rawNs < 0 ? ns : std::min(rawNs, ns);
        const auto [again, count] = timedOpen();
        libraryNs = libraryNs < 0 ? again : std::min(libraryNs, again);
        shown = count;
    }
    if (shown != items) {
        out << "the detail shows " << shown << " items\n";
        return 1;
    }
    return ItemBench::report(QStringLiteral("opening an order in the detail"), items, libraryNs, rawNs,
                             int(statements.size()));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QList<int> sizes = argc > 1 ? QList<int>{QString::fromLocal8Bit(argv[1]).toInt()} : QList<int>{10, 300};
    int status = 0;
    for (int items : sizes)
        status |= run(items);
    return status;
}
