/*
 * Shows a data source's dataset to Qt views as a table, holding only a row count and a list of
 * field indexes while values are read from the dataset on each call. Changes arrive as events in
 * onEvent(), which turns them into the begin and end calls and signals that views need. A row
 * picked in the bound selection model moves the dataset's cursor through setCurrentRow(), and a
 * cursor move comes back through syncSelection(), with m_syncing keeping the two from answering
 * each other.
 */
#include "DatasetModel.h"

#include "DataSource.h"
#include "platform/core/Errors.h"

#include <QItemSelectionModel>
#include <QtDebug>

DatasetModel::DatasetModel(DataSource *source, QObject *parent) : QAbstractTableModel(parent), m_source(source)
{
    listen();
    rebuildColumns();
}

DatasetModel::~DatasetModel()
{
    // The listener captures this, so it must be removed while the source lives; m_source is
    // already null when the source was destroyed first.
    if (m_source)
        m_source->removeListener(m_listener);
}

void DatasetModel::listen()
{
    if (m_source)
        m_listener = m_source->addListener([this](const DataEvent &e) { onEvent(e); });
}

void DatasetModel::setDataSource(DataSource *source)
{
    if (source == m_source)
        return;
    beginResetModel();
    if (m_source)
        m_source->removeListener(m_listener);
    m_source = source;
    listen();
    rebuildColumns();
    endResetModel();
    emit currentRowChanged(currentRow());
    syncSelection();
}

void DatasetModel::setColumns(const QStringList &fieldNames)
{
    beginResetModel();
    m_chosen = fieldNames;
    rebuildColumns();
    endResetModel();
}

void DatasetModel::rebuildColumns()
{
    m_columns.clear();
    Query *q = m_source ? m_source->dataSet() : nullptr;
    // A closed dataset has no rows here but still gives its columns. With fields 0, 1 and 2 and
    // field 1 hidden, m_columns becomes 0, 2, so column 1 shows field 2.
    m_rows = q && q->isActive() ? q->recordCount() : 0;
    if (!q)
        return;
    if (m_chosen.isEmpty()) {
        for (int i = 0; i < q->fieldCount(); ++i) {
            if (q->field(i).isVisible())
                m_columns << i;
        }
    } else {
        for (const QString &name : std::as_const(m_chosen)) {
            // A chosen field is shown even when it is not visible, and a name the dataset lacks is
            // skipped but stays in m_chosen for the next rebuild.
            if (Field *f = q->findField(name))
                m_columns << f->index();
        }
    }
}

bool DatasetModel::sameShape()
{
    const QList<int> columns = m_columns;
    const int rows = m_rows;
    rebuildColumns();
    const bool same = m_columns == columns && m_rows == rows;
    // The old shape is put back because views go on using it until beginResetModel() is called.
    m_columns = columns;
    m_rows = rows;
    return same;
}

Field *DatasetModel::fieldAt(int column) const
{
    Query *q = m_source ? m_source->dataSet() : nullptr;
    if (!q || column < 0 || column >= m_columns.size() || m_columns.at(column) >= q->fieldCount())
        return nullptr;
    return &q->field(m_columns.at(column));
}

int DatasetModel::rowCount(const QModelIndex &parent) const
{
    // Qt lets the row count change only between the begin and end calls, so the answer is m_rows
    // and not the dataset's own count.
    return parent.isValid() ? 0 : m_rows;
}

int DatasetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DatasetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    Field *f = fieldAt(index.column());
    if (!f)
        return QVariant();
    const QVariant value = f->dataSet()->valueAt(index.row(), f->index());
    return role == Qt::DisplayRole ? QVariant(f->formatValue(value)) : value;
}

bool DatasetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    Field *f = fieldAt(index.column());
    if (!f)
        return false;
    try {
        Query *q = f->dataSet();
        // Rows start at 0 and recNo() at 1: row 4 is record 5.
        if (q->recNo() - 1 != index.row() && !setCurrentRow(index.row()))
            return false;
        if (!m_source->edit())
            return false;
        // Text goes through the field's own string conversion, other types are handed over as they
        // are. dataChanged is left to onEvent(), which emits it when the dataset reports
        // FieldChanged.
        if (value.metaType().id() == QMetaType::QString)
            f->setAsString(value.toString());
        else
            f->setValue(value);
        return true;
    } catch (...) {
        handle(std::current_exception());
        return false;
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Vertical)
        return section + 1;
    Field *f = fieldAt(section);
    return f ? QVariant(f->displayLabel()) : QVariant();
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    Field *f = fieldAt(index.column());
    if (f && !f->isReadOnly() && m_source && m_source->autoEdit())
        flags |= Qt::ItemIsEditable;
    return flags;
}

int DatasetModel::currentRow() const
{
    Query *q = m_source ? m_source->dataSet() : nullptr;
    return q && q->isActive() ? q->recNo() - 1 : -1;
}

bool DatasetModel::setCurrentRow(int row)
{
    Query *q = m_source ? m_source->dataSet() : nullptr;
    if (!q || !q->isActive() || row < 0 || row >= q->recordCount())
        return false;
    if (q->recNo() - 1 == row)
        return true;
    try {
        q->setRecNo(row + 1);
    } catch (...) {
        handle(std::current_exception());
        // The view may already have moved to the refused row, so its selection is brought back to
        // the dataset's record.
        syncSelection();
        return false;
    }
    return q->recNo() - 1 == row;
}

void DatasetModel::bindSelectionModel(QItemSelectionModel *selection)
{
    if (m_selection)
        disconnect(m_selection, nullptr, this, nullptr);
    m_selection = selection;
    if (!selection)
        return;
    connect(selection, &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &current) {
        // While m_syncing is set the change comes from syncSelection(), which is following the
        // cursor, so the cursor must not be moved in reply.
        if (m_syncing || !current.isValid())
            return;
        setCurrentRow(current.row());
    });
    syncSelection();
}

void DatasetModel::syncSelection()
{
    if (!m_selection || m_syncing)
        return;
    const int row = currentRow();
    const QModelIndex current = m_selection->currentIndex();
    // Without a current record the selection stays as it is, and on the right row already it is
    // left alone, which keeps the user's column and selection.
    if (row < 0 || (current.isValid() && current.row() == row))
        return;
    m_syncing = true;
    m_selection->setCurrentIndex(index(row, current.isValid() ? current.column() : 0),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_syncing = false;
}

void DatasetModel::handle(std::exception_ptr error) const
{
    if (m_onException) {
        m_onException(error);
        return;
    }
    // Rethrown only to learn its type: an Abort is dropped in silence, anything else is logged.
    try {
        std::rethrow_exception(error);
    } catch (const Abort &) {
    } catch (const std::exception &e) {
        qWarning("DatasetModel: %s", e.what());
    } catch (...) {
        qWarning("DatasetModel: unknown exception");
    }
}

void DatasetModel::onEvent(const DataEvent &event)
{
    switch (event.kind) {
    case DataEvent::Kind::LayoutChanged:
        // A caption or a format changes what the cells and headers show, not
        // which cells there are: a reset would lay every view out again.
        if (sameShape()) {
            if (const int columns = columnCount(); columns > 0) {
                emit headerDataChanged(Qt::Horizontal, 0, columns - 1);
                // The roles tell the records' own values are as they were.
                if (m_rows > 0)
                    emit dataChanged(index(0, 0), index(m_rows - 1, columns - 1), {Qt::DisplayRole, Qt::TextAlignmentRole});
            }
            break;
        }
        [[fallthrough]];
    case DataEvent::Kind::ActiveChanged:
    case DataEvent::Kind::DataSetChanged:
        beginResetModel();
        rebuildColumns();
        endResetModel();
        emit currentRowChanged(currentRow());
        syncSelection();
        break;
    case DataEvent::Kind::RowAboutToBeInserted:
        beginInsertRows(QModelIndex(), event.row, event.row);
        break;
    case DataEvent::Kind::RowInserted:
        // The count changes between begin and end. With 3 rows and event.row 1, begin announces
        // rows 1 to 1, m_rows becomes 4, and end lets the views ask again.
        ++m_rows;
        endInsertRows();
        break;
    case DataEvent::Kind::RowAboutToBeRemoved:
        beginRemoveRows(QModelIndex(), event.row, event.row);
        break;
    case DataEvent::Kind::RowRemoved:
        --m_rows;
        endRemoveRows();
        // Emitted even when the row number is unchanged, since another record may now stand at
        // that number.
        emit currentRowChanged(currentRow());
        syncSelection();
        break;
    case DataEvent::Kind::Scrolled:
        emit currentRowChanged(currentRow());
        syncSelection();
        break;
    case DataEvent::Kind::FieldChanged:
    case DataEvent::Kind::RecordChanged: {
        // These events refresh the current record's row alone. Naming no roles tells the views
        // that values as well as display texts may have changed.
        const int row = currentRow();
        if (const int columns = columnCount(); row >= 0 && columns > 0)
            emit dataChanged(index(row, 0), index(row, columns - 1));
        break;
    }
    default:
        break;
    }
}
