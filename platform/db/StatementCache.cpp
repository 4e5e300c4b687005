#include "platform/db/StatementCache.h"

#include "platform/db/PreparedText.h"
#include "platform/db/SqlLines.h"

#include <QSqlDriver>
#include <QSqlQuery>

namespace {

// What tells one session of a connection from the next: the driver and its
// native handle (the driver keeps its object when a connection is closed and
// opened again, but the handle is new).
const void *sessionOf(const QSqlDatabase &connection)
{
    if (!connection.isOpen())
        return nullptr;
    const QVariant handle = connection.driver()->handle();
    // The drivers hand their handle over as a pointer.
    if (!handle.isValid() || handle.metaType().sizeOf() != sizeof(void *))
        return connection.driver();
    return *static_cast<void *const *>(handle.constData());
}

// Frees query, which deallocates its statement, when its session is still
// open; a statement of a session that is gone went with it, and sending its
// DEALLOCATE (to a closed connection, or to the next session of the same
// driver, whose open transaction the failure would abort) would only fail:
// the query object is then let go of without a word to the server.
// A statement of our own naming is not the driver's: its query is freed
// without a word to the server either way.
void letGo(std::unique_ptr<QSqlQuery> query, bool sessionOpen, const QString &ownName = QString())
{
    if (!sessionOpen && ownName.isEmpty())
        (void)query.release();
}

bool driverOpen(const QSqlQuery &query)
{
    return query.driver() == nullptr || query.driver()->isOpen();
}

// Frees a statement the cache no longer keeps: one of our own naming is
// deallocated through its query, as the driver deallocates its own.
void release(std::unique_ptr<QSqlQuery> query, const QString &name)
{
    if (query && !name.isEmpty() && query->driver() && query->driver()->isOpen())
        query->exec(deallocateStatementText(name));
    query.reset();
}

} // namespace

StatementCache::StatementCache(int capacity) : m_capacity(capacity > 0 ? capacity : 1) {}

StatementCache::~StatementCache()
{
    // Statements of our own naming stay with the session (freeAll() frees
    // them beforehand where the session goes on).
    for (Entry &entry : m_order)
        if (entry.query)
            m_unfreed.push_back({std::move(entry.query), entry.name});
    for (Unfreed &unfreed : m_unfreed) {
        const bool open = driverOpen(*unfreed.query);
        letGo(std::move(unfreed.query), open, unfreed.name);
    }
}

void StatementCache::followSession(const QSqlDatabase &connection)
{
    const void *session = sessionOf(connection);
    if (session != m_session) {
        forgetSession();
        m_session = session;
    }
}

void StatementCache::forgetSession()
{
    for (Entry &entry : m_order)
        letGo(std::move(entry.query), false, entry.name);
    for (Unfreed &unfreed : m_unfreed)
        letGo(std::move(unfreed.query), false, unfreed.name);
    m_unfreed.clear();
    m_hasTaken = false;
    m_order.clear();
    m_bySql.clear();
}

std::list<StatementCache::Entry>::iterator StatementCache::findEntry(const QString &sql)
{
    if (m_hasTaken && isSameText(m_taken->sql, sql))
        return m_taken;
    const auto found = m_bySql.constFind(sql);
    return found == m_bySql.cend() ? m_order.end() : found.value();
}

std::unique_ptr<QSqlQuery> StatementCache::take(const QString &sql, const QSqlDatabase &connection, QString *name,
                                                LastValues *last)
{
    followSession(connection);
    // The entry stays, without its query, for the put that gives it back:
    // the text is hashed once per run.
    const auto found = findEntry(sql);
    if (found == m_order.end())
        return nullptr;
    m_taken = found;
    m_hasTaken = true;
    if (!found->query)
        return nullptr;
    if (name)
        *name = found->name;
    if (last)
        *last = std::move(found->last);
    return std::move(found->query);
}

void StatementCache::put(const QString &sql, std::unique_ptr<QSqlQuery> query, const QSqlDatabase &connection,
                         bool mayFree, const QString &name, LastValues last)
{
    if (sessionOf(connection) != m_session) {
        letGo(std::move(query), false, name);
        return;
    }
    if (const auto entry = findEntry(sql); entry != m_order.end()) {
        if (entry->query) {
            // A nested run of the text put its own back first.
            m_unfreed.push_back({std::move(query), name});
        } else {
            entry->query = std::move(query);
            entry->name = name;
            entry->last = std::move(last);
            m_order.splice(m_order.begin(), m_order, entry);
        }
    } else {
        m_order.push_front(Entry{sql, std::move(query), name, std::move(last)});
        m_bySql.insert(sql, m_order.begin());
    }
    if (!mayFree)
        return;
    freeUnfreed();
    while (int(m_order.size()) > m_capacity) {
        m_hasTaken = false;
        Entry &last = m_order.back();
        m_bySql.remove(last.sql);
        release(std::move(last.query), last.name);
        m_order.pop_back();
    }
}

void StatementCache::drop(std::unique_ptr<QSqlQuery> query, const QString &name, bool mayFree)
{
    m_unfreed.push_back({std::move(query), name});
    if (mayFree)
        freeUnfreed();
}

void StatementCache::freeUnfreed()
{
    // Taken out first: freeing one runs a statement, which may come back here.
    std::vector<Unfreed> unfreed = std::move(m_unfreed);
    m_unfreed.clear();
    for (Unfreed &u : unfreed)
        release(std::move(u.query), u.name);
}

void StatementCache::freeAll()
{
    for (Entry &entry : m_order)
        if (entry.query)
            m_unfreed.push_back({std::move(entry.query), entry.name});
    m_hasTaken = false;
    m_order.clear();
    m_bySql.clear();
    freeUnfreed();
}
