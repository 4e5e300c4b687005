#include "platform/ui/DataGridColumn.h"

#include "Field.h"
#include "platform/ui/DataGrid.h"

QColor bgrColor(quint32 value)
{
    return QColor(int(value & 0xff), int((value >> 8) & 0xff), int((value >> 16) & 0xff));
}

// ---------------------------------------------------------------- column

DataGridColumn::DataGridColumn(DataGrid *grid, const QString &fieldName) : m_grid(grid), m_fieldName(fieldName)
{
}

int DataGridColumn::index() const
{
    for (int i = 0; i < m_grid->gridColumnCount(); ++i)
        if (m_grid->column(i) == this)
            return i;
    return -1;
}

void DataGridColumn::changed(bool layout)
{
    m_grid->columnChanged(this, layout);
}

void DataGridColumn::setFieldName(const QString &name)
{
    m_fieldName = name;
    m_grid->columnsChanged();
}

QString DataGridColumn::caption() const
{
    if (!m_caption.isEmpty())
        return m_caption;
    if (const Field *f = m_grid->columnField(index()))
        return f->displayLabel();
    return m_fieldName;
}

void DataGridColumn::setCaption(const QString &caption)
{
    m_caption = caption;
    changed(false);
}

void DataGridColumn::setWidth(int width)
{
    m_width = std::max(0, width);
    changed(true);
}

void DataGridColumn::setVisible(bool visible)
{
    m_visible = visible;
    changed(true);
}

bool DataGridColumn::isShown() const
{
    return m_visible && (!m_band || m_band->isVisible());
}

void DataGridColumn::setDisplayMask(const QString &mask)
{
    m_displayMask = mask;
    changed(false);
}

void DataGridColumn::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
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

void DataGridColumn::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    changed(false);
}

void DataGridColumn::setBand(DataGridBand *band)
{
    m_band = band;
    changed(true);
}

void DataGridColumn::setHint(const QString &hint)
{
    m_hint = hint;
}

void DataGridColumn::setCheckBox(const QString &valueChecked, const QString &valueUnchecked, bool immediatePost)
{
    m_editor = Editor::CheckBox;
    m_valueChecked = valueChecked;
    m_valueUnchecked = valueUnchecked;
    m_immediatePost = immediatePost;
    changed(false);
}

bool DataGridColumn::isCheckedText(const QString &text) const
{
    if (text.isEmpty())
        return false;
    const QStringList values = m_valueChecked.split(QLatin1Char(';'));
    for (const QString &v : values)
        if (v.compare(text, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// ---------------------------------------------------------------- band

int DataGridBand::index() const
{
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
    return m_grid->summaryValue(this);
}

QString DataGridSummary::text() const
{
    return m_grid->summaryText(this);
}
