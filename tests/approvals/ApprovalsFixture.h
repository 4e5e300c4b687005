#pragma once

// The seeded registers (company 1, agent 501, clients 1000 to 1003, tables
// "100", "200", "300", products 1005 and 4010), the library's session as
// VENDEDOR1, and helpers to give the user authority bands.

#include "tests/support/HostSessionFixture.h"

#include "framework/C_PesquisaGlobal5.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>
#include <thread>

struct ApprovalsFixture
{
    ApprovalsFixture()
        : fx(std::make_unique<HostSessionFixture>(QStringLiteral("approvals_"),
                                                  QStringLiteral("tests/support/seeded_order_registers.sql")))
    {
    }

    const QString &error() const { return fx->error(); }

    // Bands written "P:0-3,V:2-9" for VENDEDOR1, in place of those he had;
    // permite sets the employee's flag for releases beyond them.
    QString bands(const QString &text, bool permite = false)
    {
        const QString cleared = fx->admin(QStringLiteral("DELETE FROM kovra_ven.faixa_liberacao_preco_user;"
                                                         "DELETE FROM kovra_ven.faixa_liberacao_preco"));
        if (!cleared.isEmpty())
            return cleared;
        int id = 0;
        for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QStringList typeLimits = part.split(QLatin1Char(':'));
            const QStringList limits = typeLimits.at(1).split(QLatin1Char('-'));
            ++id;
            const QString error = fx->admin(
                QStringLiteral("INSERT INTO kovra_ven.faixa_liberacao_preco (id_faixa_liberacao_preco, percentual_minimo,"
                               " percentual_maximo, tipo_faixa) VALUES (%1, %2, %3, '%4');"
                               "INSERT INTO kovra_ven.faixa_liberacao_preco_user VALUES (%1, 'VENDEDOR1')")
                    .arg(id)
                    .arg(limits.at(0), limits.at(1), typeLimits.at(0)));
            if (!error.isEmpty())
                return error;
        }
        return fx->admin(QStringLiteral("UPDATE kovra_rh.funcionario SET permite_prec_fora_fx_liberacao = %1"
                                        " WHERE username = 'VENDEDOR1'")
                             .arg(permite ? 1 : 0));
    }

    QVariant scalar(const QString &sql) const { return fx->scalar(sql); }
    QString admin(const QString &sql) const { return fx->admin(sql); }

    std::unique_ptr<HostSessionFixture> fx;
};

// The lookup dialog, as the library creates it, for one test.
struct DialogoPesquisa
{
    DialogoPesquisa() { createForm<TF_PesquisaGlobal5>(nullptr, F_PesquisaGlobal5); }
    ~DialogoPesquisa()
    {
        TF_PesquisaGlobal5 *dialogo = F_PesquisaGlobal5;
        F_PesquisaGlobal5 = nullptr;
        dialogo->free();
    }
};

// Another user's save in flight, in a session of its own: it runs its
// statements in a transaction, then holds them uncommitted for holdMs before
// it commits, while the test's own save runs. The constructor returns once
// the statements ran; the destructor waits for the commit.
class OtherUsersSave
{
public:
    OtherUsersSave(const TestDatabase &db, const QStringList &statements, int holdMs = 1500)
    {
        m_thread = std::thread([this, &db, statements, holdMs] {
            {
                QSqlDatabase other = db.connectAdmin(QStringLiteral("other_user"));
                QSqlQuery q(other);
                bool ok = q.exec(QStringLiteral("BEGIN"));
                for (const QString &sql : statements)
                    ok = ok && q.exec(sql);
                if (!ok)
                    m_error = q.lastError().text();
                m_held = true;
                QThread::msleep(ulong(holdMs));
                q.exec(ok ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"));
                other.close();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("other_user"));
        });
        QElapsedTimer clock;
        clock.start();
        while (!m_held && clock.elapsed() < 20000)
            QThread::msleep(10);
    }
    ~OtherUsersSave() { m_thread.join(); }
    OtherUsersSave(const OtherUsersSave &) = delete;
    OtherUsersSave &operator=(const OtherUsersSave &) = delete;

    // Empty when its statements ran.
    const QString &error() const { return m_error; }

private:
    std::atomic<bool> m_held{false};
    QString m_error;
    std::thread m_thread;
};
