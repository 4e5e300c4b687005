#pragma once

#include "tests/support/TestDatabase.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

// One database session as a login role, closed and unregistered when it goes.
class DbSession
{
public:
    DbSession(const TestDatabase &database, const QString &name, const QString &user = QStringLiteral("VENDEDOR1"))
        : m_name(name)
    {
        m_db = database.connect(name, user);
    }
    ~DbSession()
    {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    Q_DISABLE_COPY(DbSession)

    bool isOpen() const { return m_db.isOpen(); }
    QSqlDatabase db() const { return m_db; }

    // Runs a statement; returns the error text, empty on success.
    QString exec(const QString &sql, const QVariantList &binds = {}) const
    {
        QSqlQuery q(m_db);
        if (!q.prepare(sql))
            return q.lastError().text();
        for (const QVariant &b : binds)
            q.addBindValue(b);
        if (!q.exec())
            return q.lastError().text();
        return QString();
    }

    // First column of the first row; an invalid QVariant on error or no row.
    QVariant scalar(const QString &sql, const QVariantList &binds = {}) const
    {
        QSqlQuery q(m_db);
        q.prepare(sql);
        for (const QVariant &b : binds)
            q.addBindValue(b);
        if (!q.exec() || !q.next())
            return QVariant();
        return q.value(0);
    }

    // Every row's first column.
    QVariantList column(const QString &sql) const
    {
        QVariantList values;
        QSqlQuery q(m_db);
        if (q.exec(sql))
            while (q.next())
                values << q.value(0);
        return values;
    }

private:
    QString m_name;
    QSqlDatabase m_db;
};
