#pragma once

#include "platform/db/FieldType.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <list>
#include <memory>
#include <vector>

class QSqlQuery;

// The prepared statements of one connection, kept by their text, so that
// running a text again only binds and executes it: no PREPARE before, no
// DEALLOCATE after.
//
// A query is taken out while it runs and put back when it is done, so a text
// that runs again while its first run is still reading rows (a nested
// statement) prepares a query of its own, and a query that failed is simply
// not put back (its next run prepares the text afresh). The cache keeps the
// most recently used texts up to its capacity; the least recently used one
// beyond it is freed (deallocated) when the caller allows (not inside a
// transaction, where a failing DEALLOCATE would abort it). It belongs to one session: when the
// connection is closed or opened again, the statements of the old session are
// gone with it and the cache starts empty.
//
// A statement is prepared either by the driver (its query deallocates it when
// freed) or by the executor under a name of its own (PreparedText), which the
// cache keeps beside the query and deallocates itself when it frees the
// statement; never in a destructor.
class StatementCache
{
public:
    static constexpr int DefaultCapacity = 100;

    // What a kept statement's last run bound: each placeholder's type, its
    // value as the run gave it, and that value as the dialect made it for the
    // driver. A run whose value is the same takes the made one again.
    struct LastValues
    {
        QList<FieldType> types;
        QVariantList sources;
        QVariantList values;
    };

    explicit StatementCache(int capacity = DefaultCapacity);
    ~StatementCache();
    Q_DISABLE_COPY_MOVE(StatementCache)

    // The query prepared for sql on connection's session, taken out of the
    // cache; nullptr when there is none. name gets the statement's own name
    // (empty when the driver prepared it).
    std::unique_ptr<QSqlQuery> take(const QString &sql, const QSqlDatabase &connection, QString *name = nullptr,
                                    LastValues *last = nullptr);
    // Keeps query, prepared for sql on connection's session, for the next
    // run of sql, and, when mayFree, frees the least recently used queries
    // beyond the capacity. When the cache already holds sql (a nested run put
    // its own back first), query is freed instead, or kept aside until a
    // put that may free.
    void put(const QString &sql, std::unique_ptr<QSqlQuery> query, const QSqlDatabase &connection, bool mayFree,
             const QString &name = QString(), LastValues last = {});
    // Frees a statement that is not to run again (its run failed): now when
    // mayFree, else at the next put that may free.
    void drop(std::unique_ptr<QSqlQuery> query, const QString &name, bool mayFree);
    // Frees every statement while the session is still open (a connection
    // the library leaves to its owner).
    void freeAll();

    int size() const { return int(m_order.size()); }
    int capacity() const { return m_capacity; }

private:
    struct Entry
    {
        QString sql;
        std::unique_ptr<QSqlQuery> query;
        QString name;
        LastValues last;
    };
    struct Unfreed
    {
        std::unique_ptr<QSqlQuery> query;
        QString name;
    };
    void freeUnfreed();

    // Forgets the statements when connection is not the session they were
    // prepared on.
    void followSession(const QSqlDatabase &connection);
    void forgetSession();

    int m_capacity;
    // Most recently used first.
    std::list<Entry> m_order;
    QHash<QString, std::list<Entry>::iterator> m_bySql;
    // Queries waiting for a put that may free them.
    std::vector<Unfreed> m_unfreed;
    const void *m_session = nullptr;
    // The entry the last take() found, for the put() that gives its query
    // back: a run finds its text once. Unset whenever an entry goes.
    std::list<Entry>::iterator m_taken;
    bool m_hasTaken = false;
    std::list<Entry>::iterator findEntry(const QString &sql);
};
