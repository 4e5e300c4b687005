// Opens an order of 300 items in the order detail as its show does (the
// items with their minimum-price column, the weight) through the library,
// records every statement it sent, replays them through raw QSqlQuery and
// prints the ratio of the two times and the number of statements.

#include "ItemBench.h"

#include "tests/support/SeededOrder.h"

#include "platform/db/Field.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int items = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 300;
    QTextStream out(stdout);
    ItemBench bench(QStringLiteral("benchitemsopen_"));
    if (!bench.error().isEmpty()) {
        out << "fixture: " << bench.error() << "\n";
        return 1;
    }
    SeededOrder seeded(bench.fixture().test());
    for (int i = 0; i < items; ++i) {
        if (i % 2 == 0)
            seeded.weightItem(QString::number(10 + i % 7), QStringLiteral("38.50"));
        else
            seeded.unitItem(QString::number(4 + i % 5), QStringLiteral("13.90"));
    }
    const qint64 order = seeded.write();
    if (order <= 0) {
        out << "seed: " << seeded.error() << "\n";
        return 1;
    }
    bench.startLogging();
    OrderListStandIn list;
    list.origemValue = QStringLiteral("CA");
    if (!list.open(order)) {
        out << "order list: " << list.error() << "\n";
        return 1;
    }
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

    qint64 libraryNs = 0;
    QStringList statements;
    for (int round = 0; round < 3; ++round) {
        bench.recorder().start();
        QElapsedTimer timer;
        timer.start();
        const int shown = open();
        const qint64 ns = timer.nsecsElapsed();
        const QStringList sent = bench.recorder().stop();
        if (shown != items) {
            out << "the detail shows " << shown << " items\n";
            return 1;
        }
        if (round == 0 || ns < libraryNs) {
            libraryNs = ns;
            statements = sent;
        }
    }
    const qint64 rawNs = bench.recorder().replay(bench.raw(), statements);
    if (rawNs <= 0) {
        out << "replay failed: " << bench.recorder().error() << "\n";
        return 1;
    }
    return ItemBench::report(QStringLiteral("opening an order in the detail"), items, libraryNs, rawNs,
                             int(statements.size()));
}
