#pragma once

// One-off statements of the item dialog and its sub-dialogs, each run on the
// shared connection "Data_Base" by a query that lives as long as this object.
// Values enter the text only as bound parameters.

#include <QStringList>
#include <QVariant>

#include <memory>
#include <utility>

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

// One lookup of the item dialog and its sub-dialogs: the lookup dialog
// (F_PesquisaGlobal5) over lines, with the item's and the header's values
// bound by name (they never enter the text). Gives column resultField of the
// chosen row, null when the user cancels. A caption is shown for this call
// only; the dialog is "Pesquisa" again afterwards.
struct ItemLookup
{
    QStringList lines;
    QList<std::pair<QString, QVariant>> values;
    int resultField = 1;
    int defaultField = 2;
    int defaultOperator = 3;
    bool wordSearch = true;
    QString orderField;
    QString caption;

    QVariant run() const;
};
