#pragma once

// A statement the order rules run once on the shared connection "Data_Base":
// taken from its lines, bound by name, opened or run, and given back with the
// object however the rule ends (kept for the next save: see KeptQuery). Values taken from a header field keep the
// field's type, so a null still binds as a number, a date or a text.

#include "platform/db/KeptQuery.h"

#include <QString>
#include <QStringList>
#include <QVariant>

class Decimal;
class Field;
class Query;

class RulesQuery
{
public:
    explicit RulesQuery(const QStringList &lines);
    ~RulesQuery();
    RulesQuery(const RulesQuery &) = delete;
    RulesQuery &operator=(const RulesQuery &) = delete;

    // A number (exact), a text, a date-time, or a field's value with its type.
    RulesQuery &number(const QString &name, const Decimal &value);
    RulesQuery &number(const QString &name, qint64 value);
    RulesQuery &text(const QString &name, const QString &value);
    RulesQuery &dateTime(const QString &name, const QDateTime &value);
    RulesQuery &field(const QString &name, const Field &value);

    // Opens the statement; true when it returned a row.
    bool open();
    // Runs the statement or block; the rows affected.
    int exec();
    // A column of the current row.
    Field &operator[](const QString &column) const;
    Query &query() const { return *m_query; }

private:
    KeptQuery m_query;
};
