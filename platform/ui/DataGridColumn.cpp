/*
 * Implements the setters and getters of a grid's columns, bands and summaries. What a column's
 * cells hold lives in the grid's model under the column's index, so those getters read it there
 * and the setters write a changed copy back. Width, visibility, colours and band stay in the
 * column itself. Setters then tell the grid through columnChanged, whose flag says whether
 * sections must be laid out again or the look alone has changed.
 */
#include "platform/ui/DataGridColumn.h"

#include "platform/ui/DataGrid.h"
#include "platform/ui/DataGridModel.h"

QColor bgrColor(quint32 value)
{
    // Red is the lowest byte: 15458729 is 0xEBE1A9, giving red 169, green 225, blue 235. Bits
    // above the third byte are dropped.
    return QColor(int(value & 0xff), int((value >> 8) & 0xff), int((value >> 16) & 0xff));
}

// ---------------------------------------------------------------- column

namespace {

// The column's index is its key in the model, so the grid's columns and the model's declared
// columns must keep the same order.
const DataGridModel::Column &formatOf(const DataGridColumn &column)
{
    return column.grid()->gridModel()->declaredColumn(column.index());
}

// Changes what the model keeps of the column.
template <class Change>
void changeFormat(const DataGridColumn &column, Change change)
{
    // setColumn takes the whole description, so the change is made on a full copy; the members it
    // leaves alone keep their values.
    DataGridModel::Column format = formatOf(column);
    change(format);
    column.grid()->gridModel()->setColumn(column.index(), format);
}

} // namespace

void DataGridColumn::changed(bool layout)
{
    m_grid->columnChanged(this, layout);
}

QString DataGridColumn::fieldName() const
{
    return formatOf(*this).fieldName;
}

void DataGridColumn::setFieldName(const QString &name)
{
    // The model starts again with the new field, and the grid with it.
    changeFormat(*this, [&](DataGridModel::Column &f) { f.fieldName = name; });
}

QString DataGridColumn::caption() const
{
    return m_grid->gridModel()->caption(m_index);
}

QString DataGridColumn::ownCaption() const
{
    return formatOf(*this).caption;
}

void DataGridColumn::setCaption(const QString &caption)
{
    changeFormat(*this, [&](DataGridModel::Column &f) { f.caption = caption; });
    changed(false);
}

void DataGridColumn::setCaptionHidden(bool hidden)
{
    changeFormat(*this, [&](DataGridModel::Column &f) { f.captionHidden = hidden; });
    changed(false);
}

void DataGridColumn::setWidth(int width)
{
    // A negative width is stored as 0.
    m_width = std::max(0, width);
    changed(true);
}

void DataGridColumn::setVisible(bool visible)
{
    // Screens set their columns' visibility again on every opening.
    if (m_visible == visible)
        return;
    m_visible = visible;
    changed(true);
}

bool DataGridColumn::isShown() const
{
    // The column's own flag is untouched by its band, so a column hidden with its band comes back
    // when the band does.
    return m_visible && (!m_band || m_band->isVisible());
}

QString DataGridColumn::displayMask() const
{
    return formatOf(*this).displayMask;
}

void DataGridColumn::setDisplayMask(const QString &mask)
{
    changeFormat(*this, [&](DataGridModel::Column &f) { f.displayMask = mask; });
    changed(false);
}

Qt::Alignment DataGridColumn::alignment() const
{
    return formatOf(*this).alignment;
}

void DataGridColumn::setAlignment(Qt::Alignment alignment)
{
    changeFormat(*this, [&](DataGridModel::Column &f) { f.alignment = alignment; });
    changed(false);
}

void DataGridColumn::setColor(const QColor &color)
{
    m_color = color;
    changed(false);
}

void DataGridColumn::setFontColor(const QColor &color)
{
    m_fontColor = color;
    changed(false);
}

bool DataGridColumn::isReadOnly() const
{
    return formatOf(*this).readOnly;
}

void DataGridColumn::setReadOnly(bool readOnly)
{
    changeFormat(*this, [&](DataGridModel::Column &f) { f.readOnly = readOnly; });
    changed(false);
}

void DataGridColumn::setBand(DataGridBand *band)
{
    m_band = band;
    // Needs a layout because a hidden band hides the column, and leaving it can show the column
    // again.
    changed(true);
}

void DataGridColumn::setHint(const QString &hint)
{
    m_hint = hint;
}

DataGridColumn::Editor DataGridColumn::editor() const
{
    return formatOf(*this).checkBox ? Editor::CheckBox : Editor::Text;
}

void DataGridColumn::setCheckBox(const QString &valueChecked, const QString &valueUnchecked, bool immediatePost)
{
    // The model gets the flag that editor() reads; the texts stay here for isCheckedText().
    changeFormat(*this, [](DataGridModel::Column &f) { f.checkBox = true; });
    m_valueChecked = valueChecked;
    m_valueUnchecked = valueUnchecked;
    m_immediatePost = immediatePost;
    changed(false);
}

bool DataGridColumn::isCheckedText(const QString &text) const
{
    // An empty text is unchecked even when the list has an empty entry, as "S;" does once split.
    if (text.isEmpty())
        return false;
    // Entries are compared whole, ignoring case but not spaces: with "S;Y", "y" is checked; with
    // "S; Y" it is not.
    const QStringList values = m_valueChecked.split(QLatin1Char(';'));
    for (const QString &v : values)
        if (v.compare(text, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// ---------------------------------------------------------------- band

int DataGridBand::index() const
{
    // A band stores no position, so it is searched for by address; -1 means the grid does not list
    // it.
    for (int i = 0; i < m_grid->bandCount(); ++i)
        if (m_grid->band(i) == this)
            return i;
    return -1;
}

void DataGridBand::setCaption(const QString &caption)
{
    m_caption = caption;
    m_grid->columnChanged(nullptr, false);
}

void DataGridBand::setVisible(bool visible)
{
    m_visible = visible;
    // No single column is named, as the change can show or hide each column of the band.
    m_grid->columnChanged(nullptr, true);
}

// ---------------------------------------------------------------- summary

int DataGridSummary::index() const
{
    for (int i = 0; i < m_grid->summaryCount(); ++i)
        if (m_grid->summary(i) == this)
            return i;
    return -1;
}

void DataGridSummary::setDisplayMask(const QString &mask)
{
    m_displayMask = mask;
    m_grid->dataChangedSomewhere();
}

QVariant DataGridSummary::value() const
{
    return m_grid->gridModel()->aggregate(m_fieldName, m_kind);
}

QString DataGridSummary::text() const
{
    QString text = m_grid->gridModel()->aggregateText(m_fieldName, m_kind, m_displayMask);
    // The hook gets the raw value and edits the masked text in place; without a hook the value is
    // not asked for separately.
    if (onGetText)
        onGetText(value(), text);
    return text;
}
