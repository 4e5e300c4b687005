// Opens an order of 10 and one of 300 items in the order detail as the sales summary's road
// does (a consultation): from the form's creation until it is shown (its
// show steps run and the events they posted handled), records every statement
// the library sent meanwhile, replays them through raw QSqlQuery (as they
// were sent: the consultation reads outside a transaction) and prints
// the ratio of the two times (the best of several rounds of each, run in
// alternation) and the number of statements.
// Both sides are warmed alike (a library opening, a replay) and nothing is
// logged while they are timed.
// Under callgrind, one opening's own instructions (creation to shown, nothing
// of the replay or the set-up) are one dump each:
//   valgrind --tool=callgrind --zero-before=benchOpeningStarts \
//            --dump-before=benchOpeningShown orderdetail_show 10 3
//   orderdetail_show [items] [rounds]   (without items: 10, then 300)

#include "bench/orderitems/ItemBench.h"

#include "orders/U_DigitacaoPedidoDetalhe.h"
#include "platform/db/Field.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SpeedButton.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

// Marks for callgrind's --zero-before/--dump-before; they do nothing.
extern "C" {
__attribute__((noinline)) void benchOpeningStarts() { asm volatile(""); }
__attribute__((noinline)) void benchOpeningShown() { asm volatile(""); }
}

namespace {

int run(int items, int rounds)
{
    QTextStream out(stdout);
    ItemBench bench(QStringLiteral("benchdetailshow_"));
    OrderListStandIn list;
    const qint64 order = bench.openSeededOrder(items, list, QStringLiteral("CO"), out);
    if (order <= 0)
        return 1;
    MessageScript script;

    // Creation to shown; the form leaves through "&Sair" once shown.
    struct Shown
    {
        qint64 ns = -1;
        int items = 0;
        QStringList statements;
    };
    auto show = [&](bool record) {
        Shown shown;
        if (record)
            bench.recorder().start();
        benchOpeningStarts();
        QElapsedTimer timer;
        timer.start();
        auto *form = createForm<TF_DigitacaoPedidoDetalhe>(nullptr, F_DigitacaoPedidoDetalhe);
        // The first turn of the form's event loop, then one more for what the
        // show steps posted.
        QTimer::singleShot(0, form, [&, form] {
            QTimer::singleShot(0, form, [&, form] {
                shown.ns = timer.nsecsElapsed();
                benchOpeningShown();
                shown.items = form->Q_Item_Pedido->recordCount();
                if (record)
                    shown.statements = bench.recorder().stop();
                form->B_Sair->click();
            });
        });
        form->AlteraRegistro(list.header());
        form->free();
        return shown;
    };
    show(false);  // warm: plans prepared, caches filled
    const Shown recorded = show(true);
    if (recorded.items != items || recorded.ns < 0) {
        out << "the detail shows " << recorded.items << " items\n";
        return 1;
    }
    if (script.count() != 0) {
        out << "the detail asked: " << script.last().text << "\n";
        return 1;
    }
    qint64 libraryNs = -1;
    qint64 rawNs = -1;
    // The replay's warm-up: its statements prepared, its caches filled.
    if (bench.recorder().replay(bench.raw(), recorded.statements, 1, StatementRecorder::Rounds::AsSent) <= 0) {
        out << "replay failed: " << bench.recorder().error() << "\n";
        return 1;
    }
    for (int round = 0; round < rounds; ++round) {
        const qint64 ns = bench.recorder().replay(bench.raw(), recorded.statements, 1, StatementRecorder::Rounds::AsSent);
        if (ns <= 0) {
            out << "replay failed: " << bench.recorder().error() << "\n";
            return 1;
        }
        rawNs = rawNs < 0 ? ns : std::min(rawNs, ns);
        const qint64 shownNs = show(false).ns;
        libraryNs = libraryNs < 0 ? shownNs : std::min(libraryNs, shownNs);
    }
    return ItemBench::report(QStringLiteral("opening an order in the detail, creation to shown"), items, libraryNs,
                             rawNs, int(recorded.statements.size()));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QList<int> sizes = argc > 1 ? QList<int>{QString::fromLocal8Bit(argv[1]).toInt()} : QList<int>{10, 300};
    const int rounds = argc > 2 ? std::max(1, QString::fromLocal8Bit(argv[2]).toInt()) : 10;
    int status = 0;
    for (int items : sizes)
        status |= run(items, rounds);
    return status;
}
