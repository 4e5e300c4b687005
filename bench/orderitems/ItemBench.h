#pragma once

// What both item benchmarks stand on: a fresh database with the seeded
// registers whose every statement the server logs, the library's session
// ("Data_Base") and a raw session for the replay, the order list over an
// order and the order detail over its header; and the printed result.

#include "bench/common/StatementLog.h"
#include "tests/orders/detail/DetailFixture.h"
#include "tests/support/HostSessionFixture.h"
#include "tests/support/SeededOrder.h"

#include "orders/U_DigitacaoPedidoDetalhe.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QProcess>
#include <QSqlDatabase>
#include <QTextStream>

#include <memory>

class ItemBench
{
public:
    explicit ItemBench(const QString &prefix)
    {
        if (qEnvironmentVariableIsEmpty("KOVRA_PG_DIR"))
            qputenv("KOVRA_PG_DIR", KOVRA_DEFAULT_PG_DIR);
        if (qEnvironmentVariableIsEmpty("KOVRA_SOURCE_DIR"))
            qputenv("KOVRA_SOURCE_DIR", KOVRA_DEFAULT_SOURCE_DIR);
        QProcess::execute(QStringLiteral(KOVRA_DEFAULT_SOURCE_DIR "/scripts/pg-cluster.sh"),
                          {QStringLiteral("start"), qEnvironmentVariable("KOVRA_PG_DIR")});
        m_fx = std::make_unique<HostSessionFixture>(prefix, QStringLiteral("tests/support/seeded_order_registers.sql"));
    }

    // Empty when the database is ready.
    QString error() const { return m_fx->error(); }
    HostSessionFixture &fixture() { return *m_fx; }

    // The library's session ("Data_Base") and the raw one, connected anew;
    // the library's statements are logged from now on until the recorder
    // stops, and no other session's.
    void startLogging()
    {
        m_fx->admin(StatementRecorder::allowStatementLog(QStringLiteral("VENDEDOR1"), true));
        m_fx->dropDataModule();
        m_session = m_fx->test().connect(QStringLiteral("bench_library"));
        m_db = std::make_unique<Database>(QStringLiteral("Data_Base"));
        m_db->attach(QStringLiteral("bench_library"));
        m_raw = m_fx->test().connect(QStringLiteral("bench_raw"));
        m_recorder = std::make_unique<StatementRecorder>(m_session);
    }

    // An order of the given number of items, weight and unit items in turn
    // over a few products; its key, or 0 with error set.
    qint64 seedOrder(int items, QString *error)
    {
        SeededOrder seeded(m_fx->test());
        for (int i = 0; i < items; ++i) {
            if (i % 2 == 0)
                seeded.weightItem(QString::number(10 + i % 7), QStringLiteral("38.50"));
            else
                seeded.unitItem(QString::number(4 + i % 5), QStringLiteral("13.90"));
        }
        const qint64 order = seeded.write();
        if (order <= 0)
            *error = seeded.error();
        return order > 0 ? order : 0;
    }

    // What both opening benchmarks start from: an order of the given number
    // of items seeded, the library's statements logged from now on and list
    // opened on the order as a list of origem shows it. The order's key, or 0
    // once out says what failed.
    qint64 openSeededOrder(int items, OrderListStandIn &list, const QString &origem, QTextStream &out)
    {
        if (!error().isEmpty()) {
            out << "fixture: " << error() << "\n";
            return 0;
        }
        QString seedError;
        const qint64 order = seedOrder(items, &seedError);
        if (order <= 0) {
            out << "seed: " << seedError << "\n";
            return 0;
        }
        startLogging();
        list.origemValue = origem;
        if (!list.open(order)) {
            out << "order list: " << list.error() << "\n";
            return 0;
        }
        return order;
    }

    StatementRecorder &recorder() { return *m_recorder; }
    const QSqlDatabase &raw() const { return m_raw; }
    // The server processes of the library's session and of the raw one.
    QList<int> serverPids() const { return {backendPid(m_session), backendPid(m_raw)}; }

    // The order detail over the list's order, as the order list hands it over.
    static std::unique_ptr<TF_DigitacaoPedidoDetalhe> detail(OrderListStandIn &list)
    {
        auto form = std::make_unique<TF_DigitacaoPedidoDetalhe>();
        form->MainTable = &list.header();
        form->bindOrderList();
        return form;
    }

    // Prints the times per unit (items) and the ratio against the replay.
    static int report(const QString &what, int units, qint64 libraryNs, qint64 rawNs, int statements)
    {
        QTextStream out(stdout);
        out << what << ": " << units << " items\n";
        out << "  statements: " << statements << " (" << QString::number(double(statements) / units, 'f', 2)
            << " per item)\n";
        out << "  library: " << QString::number(libraryNs / 1e6, 'f', 2) << " ms\n";
        out << "  raw replay: " << QString::number(rawNs / 1e6, 'f', 2) << " ms\n";
        out << "  ratio (library / raw): " << QString::number(double(libraryNs) / double(rawNs), 'f', 2)
            << " (goal <= 1.3)\n";
        return 0;
    }

    ~ItemBench()
    {
        m_recorder.reset();
        m_db.reset();
        if (m_fx)
            m_fx->admin(StatementRecorder::allowStatementLog(QStringLiteral("VENDEDOR1"), false));
    }

private:
    std::unique_ptr<HostSessionFixture> m_fx;
    QSqlDatabase m_session;
    QSqlDatabase m_raw;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<StatementRecorder> m_recorder;
};
