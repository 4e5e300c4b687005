// Opens an order of 10 and one of 300 items in the order detail as the sales summary's road
// does (a consultation): from the opener's creation of the form until it is
// shown (its show steps run and the events they posted handled), records
// every statement the library sent meanwhile, replays them through raw
// QSqlQuery (as they were sent: the consultation reads outside a
// transaction) and prints the ratio of the two times (the best of several
// rounds of each, run in alternation) and the number of statements, and the
// median of the rounds' own ratios (an opening against the replay of its
// round), which holds better than the best of each on a busy machine.
// Two openings are timed: the usual one, which takes the form built ahead
// while the user read the list (between openings the event loop runs idle
// for 100 ms, as it does while the user reads), and the first one, whose
// form is built while the user waits.
// Both sides are warmed alike (a library opening, a replay) and nothing is
// logged while they are timed.
// The rounds run twice: with the database's processes where the system puts
// them (a local server woken by the client is put on the client's CPU, and
// what the two could do side by side is done one after the other), then
// with them on CPUs of their own, as a database on a host of its own (the
// benchmark's CPUs halved: its threads on one half, the two sessions'
// server processes on the other; not measured where it has fewer than
// four CPUs or may not move the server's processes).
// Under callgrind, one opening's own instructions (creation to shown, nothing
// of the replay, the set-up or the idle building) are one dump each:
//   valgrind --tool=callgrind --zero-before=benchOpeningStarts
//            --dump-before=benchOpeningShown orderdetail_show 10 3   (one line)
// Dumps in order: the cold first opening, the recorded prepared one, then per
// round a first opening and a prepared one; then, with the processes on CPUs
// apart, a warm prepared one and the rounds again (the last dump is a warm
// prepared opening, the one before it a warm first opening).
//   orderdetail_show [items] [rounds]   (without items: 10, then 300)

#include "bench/common/CpuSplit.h"
#include "bench/orderitems/ItemBench.h"

#include "orders/OrderDetailSpare.h"
#include "orders/U_DigitacaoPedidoDetalhe.h"
#include "platform/db/Field.h"
#include "platform/db/StatementWait.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SpeedButton.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <malloc.h>
#include <vector>

// Marks for callgrind's --zero-before/--dump-before; they do nothing.
extern "C" {
__attribute__((noinline)) void benchOpeningStarts() { asm volatile(""); }
__attribute__((noinline)) void benchOpeningShown() { asm volatile(""); }
}

namespace {

// The user reading the list: the event loop runs with nothing to do.
void idle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The time the opening waits in its statements' round trips (the driver's
// call, the server's work and the result's arrival), so that what the
// library itself spends is told apart.
struct RoundTrips
{
    qint64 ns = 0;
    int count = 0;
    StatementWait::Waiter previous;
    RoundTrips()
    {
        previous = StatementWait::install([this](const std::function<bool()> &roundTrip, bool movable) {
            QElapsedTimer t;
            t.start();
            const bool ok = previous ? previous(roundTrip, movable) : roundTrip();
            ns += t.nsecsElapsed();
            ++count;
            return ok;
        });
    }
    ~RoundTrips() { StatementWait::install(std::move(previous)); }
    void reset() { ns = 0, count = 0; }
};

struct Times
{
    std::vector<qint64> ns;
    void add(qint64 value) { ns.push_back(value); }
    qint64 best() const { return ns.empty() ? -1 : *std::min_element(ns.begin(), ns.end()); }
    qint64 worst() const { return ns.empty() ? -1 : *std::max_element(ns.begin(), ns.end()); }
    qint64 median() const
    {
        if (ns.empty())
            return -1;
        std::vector<qint64> sorted = ns;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    }
};

// The bytes the heap has handed out and not taken back.
qint64 heapInUse()
{
    return qint64(mallinfo2().uordblks);
}

QString ms(qint64 ns)
{
    return QString::number(ns / 1e6, 'f', 2);
}

void spread(QTextStream &out, const char *what, const Times &times, qint64 rawNs)
{
    out << "  " << what << ": best " << ms(times.best()) << " ms (ratio "
        << QString::number(double(times.best()) / double(rawNs), 'f', 2) << "), median " << ms(times.median())
        << " ms, worst " << ms(times.worst()) << " ms over " << times.ns.size() << " rounds\n";
}

int run(int items, int rounds)
{
    QTextStream out(stdout);
    ItemBench bench(QStringLiteral("benchdetailshow_"));
    OrderListStandIn list;
    const qint64 order = bench.openSeededOrder(items, list, QStringLiteral("CO"), out);
    if (order <= 0)
        return 1;
    MessageScript script;

    // The opener's creation to shown; the form leaves through "&Sair" once
    // shown and is freed as the opener frees it, which prepares the next one.
    RoundTrips trips;
    struct Shown
    {
        qint64 ns = -1;
        qint64 waitedNs = -1;
        int trips = 0;
        int items = 0;
        bool prepared = false;
        QStringList statements;
    };
    auto show = [&](bool record, bool prepared) {
        Shown shown;
        if (prepared) {
            prepareOrderDetail();
            idle(100);
            shown.prepared = orderDetailSpare().held() != nullptr;
        } else {
            orderDetailSpare().drop();
        }
        if (record)
            bench.recorder().start();
        trips.reset();
        benchOpeningStarts();
        QElapsedTimer timer;
        timer.start();
        TF_DigitacaoPedidoDetalhe *form = createOrderDetail(nullptr);
        // The first turn of the form's event loop, then one more for what the
        // show steps posted.
        QTimer::singleShot(0, form, [&, form] {
            QTimer::singleShot(0, form, [&, form] {
                shown.ns = timer.nsecsElapsed();
                benchOpeningShown();
                shown.waitedNs = trips.ns;
                shown.trips = trips.count;
                shown.items = form->Q_Item_Pedido->recordCount();
                if (record)
                    shown.statements = bench.recorder().stop();
                form->B_Sair->click();
            });
        });
        form->AlteraRegistro(list.header());
        F_DigitacaoPedidoDetalhe = nullptr;
        form->free();
        return shown;
    };
    show(false, false); // warm: plans prepared, caches filled
    const Shown recorded = show(true, true);
    if (recorded.items != items || recorded.ns < 0) {
        out << "the detail shows " << recorded.items << " items\n";
        return 1;
    }
    if (!recorded.prepared) {
        out << "no form was built ahead\n";
        return 1;
    }
    if (script.count() != 0) {
        out << "the detail asked: " << script.last().text << "\n";
        return 1;
    }
    // What one spare holds: its objects, and the heap it takes.
    {
        orderDetailSpare().drop();
        idle(20);
        const qint64 before = heapInUse();
        prepareOrderDetail();
        idle(100);
        const qint64 after = heapInUse();
        if (const Form *spare = orderDetailSpare().held())
            out << "one spare: " << spare->findChildren<QWidget *>().size() << " widgets, "
                << spare->findChildren<QObject *>().size() << " objects, " << (after - before) / 1024
                << " kB of heap\n";
    }
    // One replay of the recorded statements: its time, or -1 once out says
    // what failed.
    const auto replayOnce = [&]() -> qint64 {
        const qint64 ns = bench.recorder().replay(bench.raw(), recorded.statements, 1, StatementRecorder::Rounds::AsSent);
        if (ns <= 0) {
            out << "replay failed: " << bench.recorder().error() << "\n";
            return -1;
        }
        return ns;
    };
    // The replay's warm-up: its statements prepared, its caches filled.
    if (replayOnce() < 0)
        return 1;
    // The rounds of one placement of the processes on the CPUs.
    struct Rounds
    {
        Times raw, first, prepared, firstWait, preparedWait;
        // Each round's usual opening against the replay just before it (the
        // two ran moments apart, on a machine in the same state): their
        // median and quartiles.
        QString medianRatio() const
        {
            std::vector<double> sorted;
            for (size_t i = 0; i < prepared.ns.size(); ++i)
                sorted.push_back(double(prepared.ns[i]) / double(raw.ns[i]));
            std::sort(sorted.begin(), sorted.end());
            const auto quartile = [&](size_t q) { return QString::number(sorted[(sorted.size() - 1) * q / 4], 'f', 2); };
            return QStringLiteral("median ratio %1 (quartiles %2 and %3)").arg(quartile(2), quartile(1), quartile(3));
        }
    };
    const auto measure = [&](Rounds &r) {
        for (int round = 0; round < rounds; ++round) {
            // The replay starts as the usual opening does, after the user read
            // the list for a while: a server that sat idle answers its first
            // statement later than one that has just answered another.
            idle(100);
            const qint64 ns = replayOnce();
            if (ns < 0)
                return false;
            r.raw.add(ns);
            const Shown cold = show(false, false);
            r.first.add(cold.ns);
            r.firstWait.add(cold.waitedNs);
            const Shown usual = show(false, true);
            if (!usual.prepared) {
                out << "no form was built ahead\n";
                return false;
            }
            r.prepared.add(usual.ns);
            r.preparedWait.add(usual.waitedNs);
            if (cold.trips != usual.trips) {
                out << "the openings made " << cold.trips << " and " << usual.trips << " round trips\n";
                return false;
            }
        }
        return true;
    };
    const auto print = [&](const Rounds &r) {
        spread(out, "prepared", r.prepared, r.raw.best());
        out << "  prepared against the replay of its own round: " << r.medianRatio() << "\n";
        spread(out, "first", r.first, r.raw.best());
        out << "  of the openings, waiting in the statements' round trips: prepared best " << ms(r.preparedWait.best())
            << " ms, median " << ms(r.preparedWait.median()) << " ms; first best " << ms(r.firstWait.best())
            << " ms, median " << ms(r.firstWait.median()) << " ms\n";
        out << "  raw replay: best " << ms(r.raw.best()) << " ms, median " << ms(r.raw.median()) << " ms, worst "
            << ms(r.raw.worst()) << " ms\n";
    };
    Rounds shared;
    if (!measure(shared))
        return 1;
    ItemBench::report(QStringLiteral("opening with a prepared form (the usual opening), creation to shown"), items,
                      shared.prepared.best(), shared.raw.best(), int(recorded.statements.size()));
    ItemBench::report(QStringLiteral("first opening (form built while the user waits), creation to shown"), items,
                      shared.first.best(), shared.raw.best(), int(recorded.statements.size()));
    out << "spread (the database's processes on the benchmark's CPUs):\n";
    print(shared);
    // The same rounds with the database on CPUs of its own, as on a host of
    // its own: the server works beside the client instead of after it, and
    // the replay's round trips each wake another CPU.
    CpuSplit split;
    QString why;
    if (split.apply(bench.serverPids(), &why)) {
        Rounds apart;
        // Warm again where the processes now run.
        if (replayOnce() < 0)
            return 1;
        show(false, true);
        const bool measured = measure(apart);
        split.undo();
        if (!measured)
            return 1;
        out << "the database's processes on CPUs of their own (the benchmark's halved), over " << rounds
            << " rounds:\n";
        print(apart);
    } else {
        out << "the database's processes on CPUs of their own: not measured (" << why << ")\n";
    }
    orderDetailSpare().drop();
    return 0;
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
