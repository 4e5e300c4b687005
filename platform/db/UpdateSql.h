#pragma once

#include "SqlLines.h"

#include <QObject>

// The statements that write a dataset's records: one for a new record, one
// for a changed record and one for a deleted record. In them ":FIELD" stands
// for the record's value of FIELD and ":OLD_FIELD" for the value the
// database holds; each is bound with the field's type. A blank statement (or
// one made only of comments) writes nothing.
class UpdateSql : public QObject
{
    Q_OBJECT

public:
    explicit UpdateSql(QObject *parent = nullptr);
    Q_DISABLE_COPY(UpdateSql)

    SqlLines &insertSql() { return m_insert; }
    SqlLines &modifySql() { return m_modify; }
    SqlLines &deleteSql() { return m_delete; }
    const SqlLines &insertSql() const { return m_insert; }
    const SqlLines &modifySql() const { return m_modify; }
    const SqlLines &deleteSql() const { return m_delete; }

private:
    SqlLines m_insert;
    SqlLines m_modify;
    SqlLines m_delete;
};
