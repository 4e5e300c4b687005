// Saves an order header through the record-edit base and the header's full
// check chain, records every statement the library sent for those saves (the
// server logs them with their values, as Qt's driver sends them), replays the
// same statements through raw QSqlQuery on a session of its own, and prints
// the ratio of the two times (the best of several rounds of each; in a round
// each save is followed by its replay) and the number of statements per save.
//   orderrules_save [saves per round] [rounds]

#include "bench/common/StatementLog.h"
#include "tests/orders/rules/RulesFixture.h"
#include "tests/support/HostSessionFixture.h"
#include "tests/support/SeededOrder.h"

#include "framework/C_DetailGrid5.h"
#include "orders/OrderHeaderBeforePost.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/StatementWait.h"
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

#include <algorithm>

// Marks for callgrind around each timed save of the library, so that one
// save's own instructions are one dump:
//   valgrind --tool=callgrind --zero-before=benchSaveStarts
//            --dump-before=benchSaveDone orderrules_save 5 2   (one line)
extern "C" {
__attribute__((noinline)) void benchSaveStarts() { asm volatile(""); }
__attribute__((noinline)) void benchSaveDone() { asm volatile(""); }
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int saves = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 50;
    const int rounds = argc > 2 ? std::max(2, QString::fromLocal8Bit(argv[2]).toInt()) : 5;
    if (qEnvironmentVariableIsEmpty("KOVRA_PG_DIR"))
        qputenv("KOVRA_PG_DIR", KOVRA_DEFAULT_PG_DIR);
    if (qEnvironmentVariableIsEmpty("KOVRA_SOURCE_DIR"))
        qputenv("KOVRA_SOURCE_DIR", KOVRA_DEFAULT_SOURCE_DIR);
    QProcess::execute(QStringLiteral(KOVRA_DEFAULT_SOURCE_DIR "/scripts/pg-cluster.sh"),
                      {QStringLiteral("start"), qEnvironmentVariable("KOVRA_PG_DIR")});
    QTextStream out(stdout);

    HostSessionFixture fx(QStringLiteral("benchrules_"), QStringLiteral("tests/support/seeded_order_registers.sql"));
    if (!fx.error().isEmpty() || !RulesFixture::writeRegisters(fx).isEmpty()) {
        out << "fixture: " << fx.error() << "\n";
        return 1;
    }
    SeededOrder seeded(fx.test());
    seeded.weightItem(QStringLiteral("10"), QStringLiteral("38.50")).unitItem(QStringLiteral("20"), QStringLiteral("13.90"));
    const qint64 order = seeded.write();
    // The library's session logs its own statements until its saves are
    // recorded; nothing is logged while the rounds are timed.
    fx.admin(StatementRecorder::allowStatementLog(QStringLiteral("VENDEDOR1"), true));
    fx.dropDataModule();
    const QSqlDatabase session = fx.test().connect(QStringLiteral("bench_library"));
    Database db(QStringLiteral("Data_Base"));
    db.attach(QStringLiteral("bench_library"));
    const QSqlDatabase raw = fx.test().connect(QStringLiteral("bench_raw"));
    const int pid = backendPid(session);
    const QString logPath = TestDatabase::serverLogPath();
    const qint64 loggedFrom = QFile(logPath).size();
    if (QSqlQuery logging(session); !logging.exec(QStringLiteral("SET log_statement = 'all'"))) {
        out << "the session may not log its statements: " << logging.lastError().text() << "\n";
        return 1;
    }

    RulesFixture::FakeList list(order);
    RulesFixture::FakeDetail detail;
    detail.sefaz = false;
    TF_DetailGrid5 form;
    form.MainTable = &list.header();
    list.header().beforePost = [&](Query &) { orderHeaderBeforePost(list, list, detail); };
    MessageScript script;
    int round = 0;
    auto save = [&] {
        list.header().edit();
        list.header().fieldByName(QStringLiteral("OBS_CONT")).setValue(QStringLiteral("loja %1").arg(++round));
        form.Grava();
    };
    for (int i = 0; i < 3; ++i)
        save();  // warm: plans prepared, caches filled

    // One round of the library's saves is recorded; then each timed round
    // runs the library's saves and their replays in alternation, save by
    // save, so that a busy moment of the machine falls on both sides alike;
    // each side keeps its best round.
    const qint64 offset = QFile(logPath).size();
    for (int i = 0; i < saves; ++i)
        save(); // recorded; its time counts as warm-up
    if (script.count() != 0) {
        out << "a save was refused: " << script.last().text << "\n";
        return 1;
    }
    // Let the server write its log.
    QSqlQuery(session).exec(QStringLiteral("SELECT pg_sleep(0.2)"));

    QSqlQuery(session).exec(QStringLiteral("SET log_statement = 'none'"));

    QHash<QString, QString> prepared;
    statementsOf(entriesOf(logPath, loggedFrom, pid), &prepared);  // every PREPARE of the session
    const QList<LogEntry> entries = entriesOf(logPath, offset, pid);
    const QStringList recorded = statementsOf(entries, &prepared);
    QStringList replay;
    for (const QString &s : recorded)
        if (!s.startsWith(QLatin1String("SELECT pg_sleep")) && !s.startsWith(QLatin1String("DEALLOCATE"))
            && !s.startsWith(QLatin1String("SET log_statement")))
            replay << s;
    // Each save runs in a transaction of its own: its statements begin with
    // its BEGIN and end with its COMMIT, which the replay runs too.
    QList<QStringList> replayOfSave;
    for (const QString &s : std::as_const(replay)) {
        if (replayOfSave.isEmpty() || s.startsWith(QLatin1String("BEGIN")))
            replayOfSave.append(QStringList());
        replayOfSave.last() << s;
    }
    if (replayOfSave.size() != saves || !replay.first().startsWith(QLatin1String("BEGIN"))) {
        out << "the recorded statements are not " << saves << " transactions, one per save\n";
        return 1;
    }

    QSqlQuery rq(raw);
    rq.setForwardOnly(true);
    for (const QString &text : std::as_const(prepared))
        if (!rq.exec(text))
            out << "prepare failed: " << rq.lastError().text() << "\n";
    bool replayFailed = false;
    auto replaySave = [&](int i) {
        for (const QString &s : std::as_const(replayOfSave.at(i)))
            if (!rq.exec(s)) {
                out << "replay failed: " << rq.lastError().text() << "\n  " << s.left(200) << "\n";
                replayFailed = true;
                return;
            }
    };
    for (int i = 0; i < saves && !replayFailed; ++i)
        replaySave(i); // warms the replay as the saves above warmed the library
    if (replayFailed)
        return 1;

    // The time the saves wait in the round trips the executor makes (the
    // driver's call, the server's work, the result's arrival), so that the
    // library's own part is told apart; the transaction's and the statement
    // savepoints' statements are not among them.
    qint64 waited = 0;
    StatementWait::install([&](const std::function<bool()> &roundTrip, bool) {
        QElapsedTimer t;
        t.start();
        const bool ok = roundTrip();
        waited += t.nsecsElapsed();
        return ok;
    });
    struct Round
    {
        qint64 library = 0;
        qint64 waited = 0;
        qint64 raw = 0;
    };
    QList<Round> timed;
    for (int r = 0; r < rounds && !replayFailed; ++r) {
        Round round;
        waited = 0;
        QElapsedTimer t;
        for (int i = 0; i < saves && !replayFailed; ++i) {
            t.start();
            benchSaveStarts();
            save();
            benchSaveDone();
            round.library += t.nsecsElapsed();
            t.start();
            replaySave(i);
            round.raw += t.nsecsElapsed();
        }
        round.waited = waited;
        timed.append(round);
    }
    if (replayFailed || script.count() != 0)
        return 1;
    const Round bestLibrary = *std::min_element(timed.cbegin(), timed.cend(), [](const Round &a, const Round &b) {
        return a.library < b.library;
    });
    const qint64 libraryNs = bestLibrary.library;
    const qint64 libraryWaitedNs = bestLibrary.waited;
    const qint64 rawNs = std::min_element(timed.cbegin(), timed.cend(), [](const Round &a, const Round &b) {
                             return a.raw < b.raw;
                         })->raw;
    // How far the rounds spread: each round's own ratio, its two sides timed
    // side by side.
    QList<double> roundRatios;
    for (const Round &round : std::as_const(timed))
        roundRatios.append(double(round.library) / double(round.raw));
    std::sort(roundRatios.begin(), roundRatios.end());

    out << "order header saves through the full check chain: " << saves << " per round, best of " << rounds
        << " rounds\n";
    out << "  statements per save: " << QString::number(double(replay.size()) / saves, 'f', 1) << "\n";
    // What the count is made of: the statement guard's savepoints around each
    // statement in the transaction, and the prepares the raw replay does once.
    const auto perSave = [saves](qsizetype n) { return QString::number(double(n) / saves, 'f', 1); };
    const qsizetype guards = std::count_if(replay.cbegin(), replay.cend(), [](const QString &s) {
        return s.endsWith(QLatin1String("SAVEPOINT kovra_statement"));
    });
    qsizetype prepares = 0;
    for (const LogEntry &e : entries)
        prepares += e.message.startsWith(QLatin1String("statement: PREPARE")) ? 1 : 0;
    out << "    of which statement savepoints (set and released): " << perSave(guards) << "\n";
    out << "  prepares per save (each with its deallocate; not replayed): " << perSave(prepares) << "\n";
    out << "  library: " << QString::number(libraryNs / 1e6 / saves, 'f', 2) << " ms per save\n";
    out << "    of which in the executor's round trips: " << QString::number(libraryWaitedNs / 1e6 / saves, 'f', 2)
        << " ms per save\n";
    out << "  raw replay: " << QString::number(rawNs / 1e6 / saves, 'f', 2) << " ms per save\n";
    out << "  ratio (library / raw): " << QString::number(double(libraryNs) / double(rawNs), 'f', 2) << " (goal <= 1.3)\n";
    out << "  ratio of each round, its saves and their replays alternating: least "
        << QString::number(roundRatios.first(), 'f', 2) << ", median "
        << QString::number(roundRatios.at(roundRatios.size() / 2), 'f', 2) << ", most "
        << QString::number(roundRatios.last(), 'f', 2) << "\n";
    fx.admin(StatementRecorder::allowStatementLog(QStringLiteral("VENDEDOR1"), false));
    return 0;
}
