#pragma once

#include "DataSource.h" // DatasetModel.h reads it inline
#include "DatasetModel.h"

class DataGrid;

// The item model of a DataGrid: the dataset model's rows (records, kept in
// step with the cursor) with the grid's columns. A grid without columns shows
// the dataset's visible fields, as the dataset model does; a grid with columns
// shows exactly them, also while the dataset is closed or lacks a field (that
// column stays empty).
class DataGridModel : public DatasetModel
{
    Q_OBJECT
public:
    DataGridModel(DataGrid *grid, DataSource *source);
    ~DataGridModel() override;

    // The grid's columns changed (count, order or fields).
    void columnsChanged();
    // The field of column, or nullptr.
    Field *field(int column) const;

    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    struct Binding
    {
        int index = -1;
        QString name;
    };

    bool explicitColumns() const;

    DataGrid *m_grid;
    mutable std::vector<Binding> m_bindings;
};
