/*
 * Polls the server from a thread of its own, every 20 ms, until a pass has terminated a sleeping
 * session or the time is up.
 */
#include "SessionKiller.h"

#include "TestDatabase.h"

#include <QAtomicInt>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QThread>

SessionKiller::SessionKiller(const TestDatabase &database, int timeoutMs)
{
    static QAtomicInt counter;
    const QString name = database.name() + QStringLiteral("_killer_%1").arg(counter.fetchAndAddRelaxed(1));
    // The thread keeps a reference to database, so the TestDatabase must outlive it; the
    // destructor joins.
    m_thread = std::thread([this, &database, name, timeoutMs] {
        {
            // Opened here because a Qt connection belongs to the thread that created it; the inner
            // block ends its handles before removeDatabase.
            QSqlDatabase admin = database.connectAdmin(name);
            QElapsedTimer clock;
            clock.start();
            while (admin.isOpen() && !m_killed && clock.elapsed() < timeoutMs) {
                QSqlQuery q(admin);
                q.exec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                      "WHERE datname = current_database() AND pid <> pg_backend_pid() "
                                      "AND wait_event = 'PgSleep'"));
                while (q.next())
                    m_killed = m_killed || q.value(0).toBool();
                if (!m_killed)
                    QThread::msleep(20);
            }
            admin.close();
        }
        QSqlDatabase::removeDatabase(name);
    });
}

SessionKiller::~SessionKiller()
{
    if (m_thread.joinable())
        m_thread.join();
}

bool SessionKiller::killed()
{
    // After a first call the thread is no longer joinable, so a second call returns at once.
    if (m_thread.joinable())
        m_thread.join();
    return m_killed;
}
