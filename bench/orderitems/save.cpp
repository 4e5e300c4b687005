// Saves 50 new items into an order through the order detail's item save chain
// (the item dialog's post: the checks and pricing before it, the row written
// at once with its distribution row and the header's totals after it),
// records every statement the library sent, replays them through raw
// QSqlQuery on the order as it was before and prints the ratio of the two
// times and the statements per item.

#include "ItemBench.h"

#include "tests/orders/items/StandInItemDialog.h"
#include "tests/support/SeededOrder.h"

#include "platform/core/Decimal.h"
#include "platform/db/Field.h"
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMap>

#include <algorithm>

#include <exception>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int items = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 50;
    const bool dump = argc > 2 && QString::fromLocal8Bit(argv[2]) == QLatin1String("--dump");
    constexpr int rounds = 5;
    QTextStream out(stdout);
    ItemBench bench(QStringLiteral("benchitemssave_"));
    if (!bench.error().isEmpty()) {
        out << "fixture: " << bench.error() << "\n";
        return 1;
    }
    // The agent sells the products' line.
    if (const QString error = bench.fixture().admin(
            QStringLiteral("INSERT INTO kovra_ven.linha_representante (codigo_representante, sequencial_linha) VALUES (501, 1)"));
        !error.isEmpty()) {
        out << "registers: " << error << "\n";
        return 1;
    }
    // Orders alike: the first warms the library up, each of the others takes
    // one measured round; the first measured round's statements are replayed.
    qint64 orders[rounds + 1] = {};
    for (qint64 &order : orders) {
        SeededOrder seeded(bench.fixture().test());
        order = seeded.write();
        if (order <= 0) {
            out << "seed: " << seeded.error() << "\n";
            return 1;
        }
    }
    // The order without its items again before the replay (the header's
    // writes in the replay set their values whole).
    const QString restore = QStringLiteral("DELETE FROM kovra_ven.pedido_distribuicao_rede WHERE sequencial_item_pedido IN "
                                           "(SELECT sequencial_item_pedido FROM kovra_ven.item_pedido WHERE sequencial_pedido = %1); "
                                           "DELETE FROM kovra_ven.item_pedido WHERE sequencial_pedido = %1")
                                .arg(orders[1]);
    bench.startLogging();
    MessageScript script;
    StandInItemDialog typed;
    CurrentOrderItemDialog::Registration registration(typed);
    auto save = [&](qint64 order, int count) {
        OrderListStandIn list;
        list.origemValue = QStringLiteral("CA");
        list.open(order);
        auto form = ItemBench::detail(list);
        Query &itens = *form->Q_Item_Pedido;
        itens.paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setValue(order);
        itens.open();
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < count; ++i) {
            itens.append();
            itens.fieldByName(QStringLiteral("CODIGO_PRODUTO")).setAsString(QStringLiteral("1005"));
            itens.fieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).setValue(SeedKeys::ProductByWeight);
            itens.fieldByName(QStringLiteral("TIPO_UNIDADE_MEDIDA")).setAsString(QStringLiteral("P"));
            itens.fieldByName(QStringLiteral("QUANTIDADE")).setAsDecimal(Decimal(1));
            itens.fieldByName(QStringLiteral("VALOR_UNITARIO")).setAsDecimal(*Decimal::fromString(u"38.50"));
            itens.fieldByName(QStringLiteral("VALOR_TOTAL")).setAsDecimal(*Decimal::fromString(u"38.50"));
            itens.post();
        }
        return timer.nsecsElapsed();
    };
    qint64 libraryNs = 0;
    qint64 rawNs = -1;
    QStringList statements;
    try {
        save(orders[0], 5);  // warm: plans prepared, caches filled
        bench.recorder().start();
        libraryNs = save(orders[1], items);
        statements = bench.recorder().stop();
        if (const QString error = bench.fixture().admin(restore); !error.isEmpty()) {
            out << "restore: " << error << "\n";
            return 1;
        }
        // The library's further rounds, each on an order of its own, alternate
        // with single replays, so that a busy moment favours neither side.
        for (int round = 1; round <= rounds; ++round) {
            const qint64 ns = bench.recorder().replay(bench.raw(), statements, 1);
            if (ns <= 0) {
                out << "replay failed: " << bench.recorder().error() << "\n";
                return 1;
            }
            rawNs = rawNs < 0 ? ns : std::min(rawNs, ns);
            if (round < rounds)
                libraryNs = std::min(libraryNs, save(orders[round + 1], items));
        }
    } catch (const std::exception &e) {
        out << "an item was refused: " << script.last().text << " (" << e.what() << ")\n";
        return 1;
    }
    if (dump) {
        // Each statement once, the prepared ones by their text, with how often it ran.
        QMap<QString, int> counts;
        for (const QString &s : statements) {
            const QString name = s.section(QLatin1Char(' '), 1, 1);
            counts[s.startsWith(QLatin1String("EXECUTE ")) ? bench.recorder().prepared().value(name, s).section(QLatin1Char(' '), 3)
                                                            : s] += 1;
        }
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            out << it.value() << "\t" << it.key().simplified().left(400) << "\n";
    }
    return ItemBench::report(QStringLiteral("saving new items through the item save chain"), items, libraryNs, rawNs,
                             int(statements.size()));
}
