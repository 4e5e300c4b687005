#include "platform/db/StatementCache.h"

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
void letGo(std::unique_ptr<QSqlQuery> query, bool sessionOpen)
{
    if (!sessionOpen)
        (void)query.release();
}

bool driverOpen(const QSqlQuery &query)
{
    return query.driver() == nullptr || query.driver()->isOpen();
}

} // namespace

StatementCache::StatementCache(int capacity) : m_capacity(capacity > 0 ? capacity : 1) {}

StatementCache::~StatementCache()
{
    for (Entry &entry : m_order)
        if (entry.query)
            m_unfreed.push_back(std::move(entry.query));
    for (std::unique_ptr<QSqlQuery> &query : m_unfreed) {
        const bool open = driverOpen(*query);
        letGo(std::move(query), open);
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
        letGo(std::move(entry.query), false);
    for (std::unique_ptr<QSqlQuery> &query : m_unfreed)
        letGo(std::move(query), false);
    m_unfreed.clear();
    m_order.clear();
    m_bySql.clear();
}

std::unique_ptr<QSqlQuery> StatementCache::take(const QString &sql, const QSqlDatabase &connection)
{
    followSession(connection);
    // The entry stays, without its query, for the put that gives it back:
    // the text is hashed once per run.
    const auto found = m_bySql.constFind(sql);
    if (found == m_bySql.cend())
        return nullptr;
    return std::move(found.value()->query);
}

void StatementCache::put(const QString &sql, std::unique_ptr<QSqlQuery> query, const QSqlDatabase &connection,
                         bool mayFree)
{
    if (sessionOf(connection) != m_session) {
        letGo(std::move(query), false);
        return;
    }
    if (const auto found = m_bySql.constFind(sql); found != m_bySql.cend()) {
        const auto entry = found.value();
        if (entry->query) {
            // A nested run of the text put its own back first.
            m_unfreed.push_back(std::move(query));
        } else {
            entry->query = std::move(query);
            m_order.splice(m_order.begin(), m_order, entry);
        }
    } else {
        m_order.push_front(Entry{sql, std::move(query)});
        m_bySql.insert(sql, m_order.begin());
    }
    if (!mayFree)
        return;
    m_unfreed.clear();
    while (int(m_order.size()) > m_capacity) {
        m_bySql.remove(m_order.back().sql);
        m_order.pop_back();
    }
}
