#include "platform/ui/DataGridModel.h"

#include "DataSource.h"
#include "Field.h"
#include "Query.h"
#include "platform/ui/DataGrid.h"

DataGridModel::DataGridModel(DataGrid *grid, DataSource *source) : DatasetModel(source), m_grid(grid)
{
    // Field positions are looked up again after every change of the dataset's shape.
    connect(this, &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_bindings.clear(); });
    columnsChanged();
}

DataGridModel::~DataGridModel() = default;

bool DataGridModel::explicitColumns() const
{
    return m_grid->gridColumnCount() > 0;
}

void DataGridModel::columnsChanged()
{
    QStringList names;
    for (int i = 0; i < m_grid->gridColumnCount(); ++i)
        names << m_grid->column(i)->fieldName();
    // The dataset model resets itself (and so the bindings).
    setColumns(names);
}

Field *DataGridModel::field(int column) const
{
    if (!explicitColumns())
        return fieldAt(column);
    if (column < 0 || column >= m_grid->gridColumnCount())
        return nullptr;
    Query *q = dataSource() ? dataSource()->dataSet() : nullptr;
    if (!q)
        return nullptr;
    if (m_bindings.size() != size_t(m_grid->gridColumnCount()))
        m_bindings.assign(size_t(m_grid->gridColumnCount()), Binding());
    Binding &b = m_bindings[size_t(column)];
    // A field keeps its name; a field at another address under that name is as good.
    if (b.index >= 0 && b.index < q->fieldCount() && q->field(b.index).name() == b.name)
        return &q->field(b.index);
    Field *f = q->findField(m_grid->column(column)->fieldName());
    b = f ? Binding{f->index(), f->name()} : Binding();
    return f;
}

int DataGridModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return explicitColumns() ? m_grid->gridColumnCount() : DatasetModel::columnCount(parent);
}

QVariant DataGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return m_grid->displayText(index.row(), index.column());
    case Qt::EditRole:
        return m_grid->value(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(m_grid->columnAlignment(index.column()));
    default:
        return QVariant();
    }
}

bool DataGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!explicitColumns())
        return DatasetModel::setData(index, value, role);
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    Field *f = field(index.column());
    if (!f)
        return false;
    try {
        if (currentRow() != index.row() && !setCurrentRow(index.row()))
            return false;
        if (!dataSource()->edit())
            return false;
        if (value.metaType().id() == QMetaType::QString)
            f->setAsString(value.toString());
        else
            f->setValue(value);
        return true;
    } catch (...) {
        m_grid->reportLater(std::current_exception());
        return false;
    }
}

QVariant DataGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    return m_grid->columnCaption(section);
}

Qt::ItemFlags DataGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (m_grid->isReadOnly())
        return result;
    const DataGridColumn *column = explicitColumns() ? m_grid->column(index.column()) : nullptr;
    if (column && (column->isReadOnly() || column->editor() == DataGridColumn::Editor::CheckBox))
        return result;
    const Field *f = field(index.column());
    if (f && !f->isReadOnly() && dataSource() && dataSource()->autoEdit())
        result |= Qt::ItemIsEditable;
    return result;
}
