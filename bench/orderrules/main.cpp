// Saves an order header through the record-edit base and the header's full
// check chain, records every statement the library sent for those saves (the
// server logs them with their values, as Qt's driver sends them), replays the
// same statements through raw QSqlQuery on a session of its own, and prints
// the ratio of the two times (the best of several rounds of each, run in
// alternation) and the number of statements per save.
//   orderrules_save [saves per round] [rounds]

#include "bench/common/BestOf.h"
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
#include <type_traits>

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

    // One round of the library's saves is recorded; then library rounds and
    // raw replays run in alternation and each keeps its best round, so that a
    // busy moment of the machine favours neither side.
    const qint64 offset = QFile(logPath).size();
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
    auto libraryRound = [&] {
        waited = 0;
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < saves; ++i)
            save();
        return std::pair{timer.nsecsElapsed(), waited};
    };
    libraryRound();  // recorded; its time counts as warm-up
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

    QSqlQuery rq(raw);
    rq.setForwardOnly(true);
    for (const QString &text : std::as_const(prepared))
        if (!rq.exec(text))
            out << "prepare failed: " << rq.lastError().text() << "\n";
    // The replay runs the saves' own BEGIN and COMMIT; statements outside a
    // save's transaction get one of their own, rolled back.
    const bool openedTransaction = !replay.isEmpty() && !replay.first().startsWith(QLatin1String("BEGIN"));
    auto rawRound = [&] {
        if (openedTransaction)
            rq.exec(QStringLiteral("BEGIN"));
        QElapsedTimer t;
        t.start();
        for (const QString &s : std::as_const(replay))
            if (!rq.exec(s)) {
                out << "replay failed: " << rq.lastError().text() << "\n  " << s.left(200) << "\n";
                return qint64(-1);
            }
        const qint64 ns = t.nsecsElapsed();
        if (openedTransaction)
            rq.exec(QStringLiteral("ROLLBACK"));
        return ns;
    };
    if (rawRound() < 0) // warms the replay as the saves above warmed the library
        return 1;
    // A failed replay round answers -1, which the best of them keeps.
    const auto [library, rawNs] = bestOfAlternating(rounds, libraryRound, rawRound, [](const auto &r) {
        if constexpr (std::is_same_v<std::decay_t<decltype(r)>, qint64>)
            return r;
        else
            return r.first;
    });
    const auto [libraryNs, libraryWaitedNs] = library;
    if (rawNs <= 0 || script.count() != 0)
        return 1;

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
    fx.admin(StatementRecorder::allowStatementLog(QStringLiteral("VENDEDOR1"), false));
    return 0;
}
