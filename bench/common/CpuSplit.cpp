/*
 * Splits the CPUs this process may use between its own threads and the given server processes,
 * through the Linux affinity calls. apply() works out the two halves and hands each process or
 * thread to move(), which saves the old mask before it sets the new one. undo() plays the saved
 * masks back, both on request and when apply() fails halfway.
 */
#include "bench/common/CpuSplit.h"

#include <QDir>

#include <cerrno>
#include <cstring>

namespace {

QList<int> ownThreads()
{
    QList<int> threads;
    for (const QString &name : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        threads << name.toInt();
    return threads;
}

} // namespace

bool CpuSplit::move(int pid, const cpu_set_t &cpus, QString *why)
{
    Kept kept{pid, {}};
    // The old mask is read first, and an entry is kept only once both calls succeed, so undo()
    // touches nothing that was not moved.
    if (sched_getaffinity(pid, sizeof kept.cpus, &kept.cpus) != 0
        || sched_setaffinity(pid, sizeof cpus, &cpus) != 0) {
        *why = QStringLiteral("process %1 may not be moved: %2").arg(pid).arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    m_kept.push_back(kept);
    return true;
}

bool CpuSplit::apply(const QList<int> &serverPids, QString *why)
{
    // Without this a second apply() would halve the already halved CPUs.
    undo();
    cpu_set_t own;
    if (sched_getaffinity(0, sizeof own, &own) != 0) {
        *why = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    std::vector<int> cpus;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &own))
            cpus.push_back(cpu);
    if (cpus.size() < 4) {
        *why = QStringLiteral("%1 CPUs, fewer than four").arg(cpus.size());
        return false;
    }
    cpu_set_t client, server;
    CPU_ZERO(&client);
    CPU_ZERO(&server);
    // With five CPUs the client gets the first two and the server the other three.
    for (size_t i = 0; i < cpus.size(); ++i)
        CPU_SET(cpus[i], i < cpus.size() / 2 ? &client : &server);
    for (int pid : serverPids)
        if (!move(pid, server, why)) {
            undo();
            return false;
        }
    for (int thread : ownThreads())
        if (!move(thread, client, why)) {
            undo();
            return false;
        }
    return true;
}

void CpuSplit::undo()
{
    // Newest first: for a pid moved twice, the oldest mask is set last and wins.
    for (auto kept = m_kept.rbegin(); kept != m_kept.rend(); ++kept)
        sched_setaffinity(kept->pid, sizeof kept->cpus, &kept->cpus);
    m_kept.clear();
}
