#pragma once

// One-off statements of the item dialog and its sub-dialogs, each run on the
// shared connection "Data_Base" by a query that lives as long as this object.
// Values enter the text only as bound parameters.

#include <QStringList>
#include <QVariant>

#include <memory>

class Decimal;
class Query;

class ItemDialogSql
{
public:
    explicit ItemDialogSql(const QStringList &lines);
    ~ItemDialogSql();
    ItemDialogSql(const ItemDialogSql &) = delete;
    ItemDialogSql &operator=(const ItemDialogSql &) = delete;

    ItemDialogSql &bind(const QString &name, const QVariant &value);
    ItemDialogSql &bind(const QString &name, const Decimal &value);
    ItemDialogSql &bind(const QString &name, qint64 value) { return bind(name, QVariant(value)); }

    // Opens the query and gives it to read.
    Query &open();
    // The first column of the first row; null without a row.
    QVariant value();
    // The same as an exact decimal; 0 for null or no row.
    Decimal decimal();
    // True when the statement gives a row.
    bool exists();
    // Runs a statement that gives no rows; the rows affected.
    int exec();

private:
    std::unique_ptr<Query> m_query;
};
