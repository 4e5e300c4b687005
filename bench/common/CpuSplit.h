#pragma once

#include <QList>
#include <QString>

#include <sched.h>

#include <vector>

// Keeps a database's server processes on CPUs of their own, apart from the
// benchmark's threads, as a database on a host of its own is: the
// benchmark's CPUs are split in two halves, its own threads keep the first
// and the given server processes get the second. On a shared CPU a local
// server woken by the client runs where the client runs, and what the two
// could do side by side is done one after the other. The former CPUs come
// back with undo() or at the end.
class CpuSplit
{
public:
    CpuSplit() = default;
    CpuSplit(const CpuSplit &) = delete;
    CpuSplit &operator=(const CpuSplit &) = delete;
    ~CpuSplit() { undo(); }

    // Moves them; false with why when the machine has fewer than four CPUs
    // for the benchmark or a process may not be moved (nothing stays moved).
    bool apply(const QList<int> &serverPids, QString *why);
    void undo();

private:
    struct Kept
    {
        int pid;
        cpu_set_t cpus;
    };
    bool move(int pid, const cpu_set_t &cpus, QString *why);
    std::vector<Kept> m_kept;
};
