#pragma once

#include <QPointer>
#include <QString>
#include <QVariant>

class QAbstractItemModel;

// The rows a report or an export reads: a table of typed values (double,
// integer, QDate/QDateTime, QString, bool; an invalid QVariant for null) with
// one name per field. Reports never change it.
class ReportDataSource
{
public:
    virtual ~ReportDataSource();

    virtual int rowCount() const = 0;
    virtual int fieldCount() const = 0;
    virtual QString fieldName(int field) const = 0;
    virtual QVariant value(int row, int field) const = 0;

    // The field of that name, compared without regard to case; -1 when none.
    int fieldIndex(const QString &name) const;
};

// Any Qt item model as report rows: each column is a field named by its
// horizontal header (under nameRole), each row a record whose values are read
// under valueRole (the raw value, not the display text, by default).
class ItemModelDataSource final : public ReportDataSource
{
public:
    explicit ItemModelDataSource(const QAbstractItemModel *model, int valueRole = Qt::EditRole,
                                 int nameRole = Qt::DisplayRole);

    int rowCount() const override;
    int fieldCount() const override;
    QString fieldName(int field) const override;
    QVariant value(int row, int field) const override;

private:
    QPointer<const QAbstractItemModel> m_model;
    int m_valueRole;
    int m_nameRole;
};
