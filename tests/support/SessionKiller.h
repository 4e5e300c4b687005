#pragma once

#include <atomic>
#include <thread>

class TestDatabase;

// Ends a session of the test database while its statement is in flight, as
// an administrator or a failing server would: from an administrator's
// session of its own, on a thread of its own, it terminates the first
// session found waiting in pg_sleep (a trigger holding an INSERT, or a
// deferred one holding a COMMIT), while the test's thread waits for that
// statement.
class SessionKiller
{
public:
    // Starts watching; gives up after timeoutMs without a sleeping session.
    explicit SessionKiller(const TestDatabase &database, int timeoutMs = 20000);
    // Waits for the watch to end.
    ~SessionKiller();
    SessionKiller(const SessionKiller &) = delete;
    SessionKiller &operator=(const SessionKiller &) = delete;

    // Waits for the watch to end; true when it terminated a session.
    bool killed();

private:
    std::atomic<bool> m_killed{false};
    std::thread m_thread;
};
