#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class Query;

// A dataset of one statement run now and then with the same text (a check,
// a lookup): while the handle lives it is a closed Query on the database
// named databaseName with lines as its text and every parameter as a new
// query has it (no type, no value); when the handle ends the query is closed
// and kept, closed, for the next handle of the same text, so that a
// statement run again is not built again (its object, the markers of
// its text, its fields as the last opening left them). Only the parameters,
// opening and running, the rows and the fields' values may be used: a query
// whose text, database, events or fields are changed is not kept. Queries
// are kept on the application's thread only (elsewhere each handle has a new
// one) and go with the library or the application, whichever ends first.
class KeptQuery
{
public:
    KeptQuery(const QString &databaseName, const QStringList &lines);
    ~KeptQuery();
    KeptQuery(const KeptQuery &) = delete;
    KeptQuery &operator=(const KeptQuery &) = delete;

    Query &operator*() const { return *m_query; }
    Query *operator->() const { return m_query.get(); }
    Query &get() const { return *m_query; }

    // How many queries are kept now (none off the application's thread); for tests.
    static int keptCount();

private:
    std::unique_ptr<Query> m_query;
    QString m_databaseName;
    QStringList m_lines;
    // Where the thread keeps the queries of this text; none past the cap.
    std::vector<std::unique_ptr<Query>> *m_slot = nullptr;
};
