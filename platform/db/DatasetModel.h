#pragma once

#include "platform/db/DataSource.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QStringList>
#include <exception>
#include <functional>

class Field;
class QItemSelectionModel;
struct DataEvent;

// A table model over a data source, for grids: one row per record, one
// column per visible field (or per field of a chosen list). It keeps no copy
// of the data: every call asks the dataset. The dataset's cursor and the
// bound selection model's current row follow each other.
class DatasetModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit DatasetModel(DataSource *source, QObject *parent = nullptr);
    ~DatasetModel() override;
    Q_DISABLE_COPY(DatasetModel)

    DataSource *dataSource() const { return m_source; }
    // Shows the records of another data source (nullptr: none); the columns chosen stay.
    void setDataSource(DataSource *source);
    // Shows exactly these fields, in this order; an empty list shows the visible fields.
    void setColumns(const QStringList &fieldNames);
    // The field shown in column, or nullptr.
    virtual Field *fieldAt(int column) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    // DisplayRole: the field's display text; EditRole: its value.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // Moves to the row's record, puts the dataset into edit (when the source
    // allows it) and writes the value; false when the dataset refuses.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // The dataset's current record as a row; -1 when there is none.
    int currentRow() const;
    // Moves the dataset to row; false when the dataset refuses (an event threw).
    bool setCurrentRow(int row);
    // Keeps the selection model's current row and the dataset's cursor in step.
    void bindSelectionModel(QItemSelectionModel *selection);

    // Receives the exceptions that the dataset throws while the model serves
    // a view (Qt must never see them). Without a handler they are logged.
    void setExceptionHandler(std::function<void(std::exception_ptr)> handler) { m_onException = std::move(handler); }

signals:
    void currentRowChanged(int row);

private:
    void listen();
    void onEvent(const DataEvent &event);
    void rebuildColumns();
    // Whether the dataset still has the columns and rows the model shows.
    bool sameShape();
    void handle(std::exception_ptr error) const;
    void syncSelection();

    QPointer<DataSource> m_source;
    int m_listener = -1;
    QStringList m_chosen;
    QList<int> m_columns; // field indexes
    int m_rows = 0;
    QPointer<QItemSelectionModel> m_selection;
    bool m_syncing = false;
    std::function<void(std::exception_ptr)> m_onException;
};
