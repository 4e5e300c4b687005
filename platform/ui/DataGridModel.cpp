/*
 * Turns the records of a dataset into grid cells, headers and footer summaries. Reads by column go
 * through fieldAt, which finds the column's field: by way of the base model while no columns are
 * declared, else by name with m_bindings as its cache. Cell text is then written by
 * formatWithMask, while footers go through summary and aggregateText, which keep their results in
 * m_summaries. Const reads fill both caches and the model's own change signals empty them, so a
 * change that sends no signal would leave old footers on show.
 */
#include "platform/ui/DataGridModel.h"

#include "platform/core/Format.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

namespace {

bool isNumber(FieldType type)
{
    return type == FieldType::Float || type == FieldType::Integer;
}

bool isDate(FieldType type)
{
    return type == FieldType::Date || type == FieldType::DateTime;
}

// A value of field as text by mask; the field's display format when there is no mask.
QString formatWithMask(const Field *field, const QVariant &value, const QString &mask)
{
    if (value.isNull() || !field)
        return QString();
    if (mask.isEmpty())
        return field->formatValue(value);
    if (isNumber(field->dataType()))
        return formatNumberValue(mask, value);
    // The formatter gets a date and time in both cases, so a plain date is widened to the start of
    // its day.
    if (isDate(field->dataType()))
        return formatDateTime(mask, field->dataType() == FieldType::Date ? value.toDate().startOfDay()
                                                                         : value.toDateTime());
    // A mask has no effect on the remaining field types, such as text.
    return field->formatValue(value);
}

} // namespace

DataGridModel::DataGridModel(DataSource *source, QObject *parent) : DatasetModel(source, parent)
{
    // Field positions are looked up again after every change of the dataset's
    // shape; summaries are summed up again after every change of the records.
    connect(this, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        // Done before the reset ends, so a view that reads again on modelReset already finds both
        // caches empty.
        m_bindings.clear();
        forgetSummaries();
    });
    connect(this, &QAbstractItemModel::rowsInserted, this, &DataGridModel::forgetSummaries);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &DataGridModel::forgetSummaries);
    // A caption or a format (only how the values show) keeps them.
    connect(this, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &, const QModelIndex &, const QList<int> &roles) {
                // By Qt's convention an empty role list means that everything may have changed,
                // values included.
                if (roles.isEmpty() || roles.contains(Qt::EditRole))
                    forgetSummaries();
            });
}

DataGridModel::~DataGridModel() = default;

// ---------------------------------------------------------------- declared columns

void DataGridModel::reset()
{
    // Callers change m_declared first; the empty pair then clears both caches through the
    // constructor's connection and makes the views read everything again.
    beginResetModel();
    endResetModel();
}

void DataGridModel::setDeclaredColumns(std::vector<Column> columns)
{
    m_declared = std::move(columns);
    reset();
}

void DataGridModel::appendColumn(const Column &column)
{
    const int at = declaredColumnCount();
    // With three dataset fields shown and none declared, 3 differs from 0: the new column replaces
    // those three, which an insertion cannot express. When the dataset shows no fields either, 0
    // equals 0 and the plain insertion is right.
    if (columnCount() != at) {
        // The dataset's own fields were shown until now.
        m_declared.push_back(column);
        reset();
        return;
    }
    beginInsertColumns(QModelIndex(), at, at);
    m_declared.push_back(column);
    endInsertColumns();
}

void DataGridModel::setColumn(int index, const Column &column)
{
    // at() throws std::out_of_range for an index outside the declared columns.
    Column &current = m_declared.at(size_t(index));
    // Compared before the assignment below, which overwrites the old name.
    const bool otherField = current.fieldName != column.fieldName;
    current = column;
    if (otherField) {
        // Another field brings other values and makes the cached binding wrong, so nothing less
        // than a reset will do.
        reset();
        return;
    }
    emit headerDataChanged(Qt::Horizontal, index, index);
    // The roles leave out EditRole on purpose: the handler in the constructor then keeps the
    // summaries, and a new caption or mask does not cost another pass over the records.
    if (const int rows = rowCount(); rows > 0)
        emit dataChanged(this->index(0, index), this->index(rows - 1, index), {Qt::DisplayRole, Qt::TextAlignmentRole});
}

void DataGridModel::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
}

// ---------------------------------------------------------------- what a column shows

Field *DataGridModel::fieldAt(int column) const
{
    if (m_declared.empty())
        return DatasetModel::fieldAt(column);
    if (column < 0 || column >= declaredColumnCount())
        return nullptr;
    Query *q = dataSource() ? dataSource()->dataSet() : nullptr;
    if (!q)
        return nullptr;
    // The sizes differ after a reset has cleared the bindings and after appendColumn has added a
    // column; all of them then start unbound.
    if (m_bindings.size() != m_declared.size())
        m_bindings.assign(m_declared.size(), Binding());
    // Only position and name are kept, never a pointer, so a field that has since been destroyed
    // is not touched. If the binding says 3 and "CITY" but field 3 is now "NAME", the test fails
    // and the name is looked up again.
    Binding &b = m_bindings[size_t(column)];
    // A field keeps its name; a field at another address under that name is as good.
    if (b.index >= 0 && b.index < q->fieldCount() && q->field(b.index).name() == b.name)
        return &q->field(b.index);
    Field *f = q->findField(m_declared[size_t(column)].fieldName);
    // The field's own name is stored, not the declared one, so the test above still succeeds if
    // the two are spelled differently. A failed lookup leaves index -1 and is tried again at the
    // next call.
    b = f ? Binding{f->index(), f->name()} : Binding();
    return f;
}

QString DataGridModel::fieldName(int column) const
{
    // A declared column answers with its declared name even when the dataset has no such field.
    if (column >= 0 && column < declaredColumnCount())
        return m_declared[size_t(column)].fieldName;
    const Field *f = fieldAt(column);
    return f ? f->name() : QString();
}

QString DataGridModel::caption(int column) const
{
    if (column >= 0 && column < declaredColumnCount()) {
        const Column &c = m_declared[size_t(column)];
        // Tested before the caption, since an empty caption alone means falling back to the
        // field's label.
        if (c.captionHidden)
            return QString();
        if (!c.caption.isEmpty())
            return c.caption;
        const Field *f = fieldAt(column);
        return f ? f->displayLabel() : c.fieldName;
    }
    const Field *f = fieldAt(column);
    return f ? f->displayLabel() : QString();
}

QString DataGridModel::displayMask(int column) const
{
    if (column >= 0 && column < declaredColumnCount() && !m_declared[size_t(column)].displayMask.isEmpty())
        return m_declared[size_t(column)].displayMask;
    const Field *f = fieldAt(column);
    return f ? f->displayFormat() : QString();
}

Qt::Alignment DataGridModel::alignment(int column) const
{
    if (column >= 0 && column < declaredColumnCount()) {
        const Column &c = m_declared[size_t(column)];
        // A missing vertical part is filled in: AlignRight becomes AlignRight with AlignVCenter,
        // while AlignRight with AlignTop stays as it is.
        if (c.alignment)
            return c.alignment | ((c.alignment & Qt::AlignVertical_Mask) ? Qt::Alignment() : Qt::AlignVCenter);
        if (c.checkBox)
            return Qt::AlignCenter;
    }
    const Field *f = fieldAt(column);
    const bool right = f && isNumber(f->dataType());
    return (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

QVariant DataGridModel::value(int row, int column) const
{
    const Field *f = fieldAt(column);
    return f ? f->dataSet()->valueAt(row, f->index()) : QVariant();
}

QVariant DataGridModel::value(int row, const QString &fieldName) const
{
    const Query *q = dataSource() ? dataSource()->dataSet() : nullptr;
    const Field *f = q ? q->findField(fieldName) : nullptr;
    return f ? q->valueAt(row, f->index()) : QVariant();
}

QString DataGridModel::displayText(int row, int column) const
{
    return displayText(row, column, fieldAt(column));
}

QString DataGridModel::displayText(int row, int column, const Field *f) const
{
    if (!f)
        return QString();
    const QString mask = column < declaredColumnCount() ? m_declared[size_t(column)].displayMask : QString();
    // Text is written from the exact value, whereas value(), and with it EditRole, reads valueAt.
    return formatWithMask(f, f->dataSet()->exactValueAt(row, f->index()), mask);
}

// ---------------------------------------------------------------- summaries

const DataGridModel::Summary &DataGridModel::summary(const QString &fieldName, Aggregate kind) const
{
    // Names match without regard to case, so "Total" and "TOTAL" share one entry. The reference
    // returned points into m_summaries and holds only until another summary is added or the cache
    // is cleared.
    for (const Summary &s : m_summaries)
        if (s.kind == kind && s.fieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return s;
    const Query *q = dataSource() ? dataSource()->dataSet() : nullptr;
    const Field *f = q ? q->findField(fieldName) : nullptr;
    // Sums and averages add up the records' own digits, not their doubles.
    const bool exact = f && f->dataType() == FieldType::Float && (kind == Aggregate::Sum || kind == Aggregate::Average);
    AggregateAccumulator sum(kind);
    const int rows = rowCount();
    // Without such a field a null is added for each row, so the accumulator still sees every row.
    for (int row = 0; row < rows; ++row)
        sum.add(!f ? QVariant() : exact ? q->exactValueAt(row, f->index()) : q->valueAt(row, f->index()));
    // An average has an exact result only if at least one value was counted. Kinds other than sum
    // and average leave it unset and are written from value.
    const bool summed = kind == Aggregate::Sum || (kind == Aggregate::Average && sum.values() > 0);
    m_summaries.push_back({fieldName, kind, sum.result(), summed ? std::optional<Decimal>(sum.exactResult()) : std::nullopt, {}, {}, {}});
    return m_summaries.back();
}

QVariant DataGridModel::aggregate(const QString &fieldName, Aggregate kind) const
{
    return summary(fieldName, kind).value;
}

QString DataGridModel::aggregateText(const QString &fieldName, Aggregate kind, const QString &mask) const
{
    const Summary &s = summary(fieldName, kind);
    const FormatSettings &settings = FormatSettings::current();
    // Only the text is written again when the mask or one of these settings changes, for example
    // the decimal separator; the summary itself is not recomputed.
    if (!s.text || s.textMask != mask || s.textSettings.decimalSeparator != settings.decimalSeparator
        || s.textSettings.thousandSeparator != settings.thousandSeparator
        || s.textSettings.shortDateFormat != settings.shortDateFormat
        || s.textSettings.longTimeFormat != settings.longTimeFormat) {
        s.text = summaryText(s, fieldName, kind, mask);
        s.textMask = mask;
        s.textSettings = settings;
    }
    return *s.text;
}

QString DataGridModel::summaryText(const Summary &s, const QString &fieldName, Aggregate kind, const QString &mask) const
{
    const QVariant &v = s.value;
    if (v.isNull())
        return QString();
    const Query *q = dataSource() ? dataSource()->dataSet() : nullptr;
    const Field *f = q ? q->findField(fieldName) : nullptr;
    // Comes before the tests of the field's type: a count over a date field is a number such as
    // 12, not a date.
    if (kind == Aggregate::Count)
        return mask.isEmpty() ? QString::number(v.toLongLong()) : formatDecimal(mask, Decimal(v.toLongLong()));
    if (f && isDate(f->dataType()))
        return formatWithMask(f, v, mask); // the latest or earliest date
    // Preferred to the value below, which would go through a double and could lose digits.
    if (s.exact && (!f || isNumber(f->dataType())))
        return mask.isEmpty() ? decimalToText(*s.exact) : formatDecimal(mask, *s.exact);
    // The field's type matters here because a string variant also claims to convert to double: the
    // smallest text "007" has to stay text.
    if (v.canConvert<double>() && (!f || isNumber(f->dataType())))
        return formatNumberValue(mask, v);
    return v.toString();
}

// ---------------------------------------------------------------- item model

int DataGridModel::columnCount(const QModelIndex &parent) const
{
    // Cells have no children; the model is a table, not a tree.
    if (parent.isValid())
        return 0;
    return m_declared.empty() ? DatasetModel::columnCount(parent) : declaredColumnCount();
}

QVariant DataGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return displayText(index.row(), index.column());
    case Qt::EditRole:
        return value(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(alignment(index.column()));
    default:
        return QVariant();
    }
}

bool DataGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Code that calls setData directly is held to the same rules as the view. Check box columns
    // are refused too, so a view that toggles them has to write by another way.
    if (!(flags(index) & Qt::ItemIsEditable))
        return false;
    return DatasetModel::setData(index, value, role);
}

QVariant DataGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    // A carriage return in a caption breaks its line, as the system's grids show it.
    QString text = caption(section);
    if (text.contains(QLatin1Char('\r'))) {
        // The pair is replaced first; otherwise "\r\n" would end up as two line breaks.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    }
    return text;
}

Qt::ItemFlags DataGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (m_readOnly)
        return result;
    if (index.column() < declaredColumnCount()) {
        const Column &c = m_declared[size_t(index.column())];
        if (c.readOnly || c.checkBox)
            return result;
    }
    const Field *f = fieldAt(index.column());
    // A column whose field is missing can still be selected, but not edited.
    if (f && !f->isReadOnly() && dataSource() && dataSource()->autoEdit())
        result |= Qt::ItemIsEditable;
    return result;
}
