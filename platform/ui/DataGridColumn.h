#pragma once

#include "platform/core/Aggregate.h"

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <QVariant>

#include <functional>

class DataGrid;
class Field;

// The colour of a design's colour number, which holds blue, green and red in
// that order from the high byte down ($00BBGGRR): 15458729 is a light blue,
// 15400959 a light yellow.
QColor bgrColor(quint32 value);

class DataGridBand;

// One column of a DataGrid: which field it shows and how. What the column's
// cells hold (field, caption, mask, alignment, read-only, check box) is kept
// by the grid's model, which answers for it; the column keeps how the grid
// draws it. Every setter updates the grid at once. A column belongs to its
// grid and lives as long as it.
class DataGridColumn
{
public:
    enum class Editor { Text, CheckBox };

    DataGridColumn(const DataGridColumn &) = delete;
    DataGridColumn &operator=(const DataGridColumn &) = delete;

    DataGrid *grid() const { return m_grid; }
    // Position among the grid's columns (0-based).
    int index() const { return m_index; }

    QString fieldName() const;
    void setFieldName(const QString &name);
    // The caption set, else the field's display label, else the field name;
    // empty for a column whose caption is hidden.
    QString caption() const;
    QString ownCaption() const;
    void setCaption(const QString &caption);
    // A column without a caption (a selection column): nothing stands over
    // it, not even its field's name.
    void setCaptionHidden(bool hidden);
    // Width in pixels.
    int width() const { return m_width; }
    void setWidth(int width);
    // The column's own visibility; it is shown when its band is visible too.
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);
    bool isShown() const;
    // Mask of the shown text (number or date mask); empty: the field's display format.
    QString displayMask() const;
    void setDisplayMask(const QString &mask);
    // Text alignment; 0: numbers to the right, everything else to the left.
    Qt::Alignment alignment() const;
    void setAlignment(Qt::Alignment alignment);
    // Background and text colour of the column's cells (invalid: the grid's).
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    QColor fontColor() const { return m_fontColor; }
    void setFontColor(const QColor &color);
    bool isReadOnly() const;
    void setReadOnly(bool readOnly);
    DataGridBand *band() const { return m_band; }
    // Puts the column into band (nullptr: none). A band's columns are meant to
    // be added one after the other; the band's caption spans each run of them.
    void setBand(DataGridBand *band);
    // The hint shown over the column's data cells (the grid's onCellHint decides first).
    const QString &hint() const { return m_hint; }
    void setHint(const QString &hint);
    // A button edit: the cell's editor carries a button at its end, whose
    // click the grid tells as editButtonClicked.
    bool hasEditButton() const { return m_editButton; }
    void setEditButton(bool on) { m_editButton = on; }

    Editor editor() const;
    // Shows the column as check boxes: checked when the field's text is one of
    // valueChecked (several texts separated by ';'); a click writes the first
    // of valueChecked or valueUnchecked and, with immediatePost, posts the record.
    void setCheckBox(const QString &valueChecked, const QString &valueUnchecked, bool immediatePost);
    const QString &valueChecked() const { return m_valueChecked; }
    const QString &valueUnchecked() const { return m_valueUnchecked; }
    bool immediatePost() const { return m_immediatePost; }
    // Whether text stands for the checked state.
    bool isCheckedText(const QString &text) const;

private:
    friend class DataGrid;
    DataGridColumn(DataGrid *grid, int index) : m_grid(grid), m_index(index) {}
    void changed(bool layout);

    DataGrid *m_grid;
    int m_index;
    int m_width = 64;
    bool m_visible = true;
    QColor m_color;
    QColor m_fontColor;
    DataGridBand *m_band = nullptr;
    QString m_hint;
    bool m_editButton = false;
    QString m_valueChecked;
    QString m_valueUnchecked;
    bool m_immediatePost = false;
};

// A named group of columns of a banded view; its caption is drawn over its
// columns when the grid shows band headers. A hidden band hides its columns.
class DataGridBand
{
public:
    DataGridBand(const DataGridBand &) = delete;
    DataGridBand &operator=(const DataGridBand &) = delete;

    DataGrid *grid() const { return m_grid; }
    int index() const;
    const QString &caption() const { return m_caption; }
    void setCaption(const QString &caption);
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);

private:
    friend class DataGrid;
    DataGridBand(DataGrid *grid, const QString &caption) : m_grid(grid), m_caption(caption) {}

    DataGrid *m_grid;
    QString m_caption;
    bool m_visible = true;
};

// A footer summary over every record of the grid's dataset: the sum, count
// (of records), average, minimum or maximum of a field (nulls ignored), shown
// under a column with a display mask, or kept without a column for code to
// read. The grid's model sums it up.
class DataGridSummary
{
public:
    DataGridSummary(const DataGridSummary &) = delete;
    DataGridSummary &operator=(const DataGridSummary &) = delete;

    DataGrid *grid() const { return m_grid; }
    int index() const;
    const QString &fieldName() const { return m_fieldName; }
    Aggregate kind() const { return m_kind; }
    const QString &displayMask() const { return m_displayMask; }
    void setDisplayMask(const QString &mask);
    // The column it is shown under; nullptr when it is not shown.
    DataGridColumn *column() const { return m_column; }

    // The value: a number for sum, count and average (sum and count 0 over no
    // records, average null), the field's value for min and max (null over no values).
    QVariant value() const;
    // The footer text: the value by the mask, then onGetText.
    QString text() const;

    // Changes the footer text of a value ("12" becoming "12 Pedidos", "0" becoming "").
    std::function<void(const QVariant &value, QString &text)> onGetText;

private:
    friend class DataGrid;
    DataGridSummary(DataGrid *grid, const QString &fieldName, Aggregate kind, const QString &mask,
                    DataGridColumn *column)
        : m_grid(grid), m_fieldName(fieldName), m_kind(kind), m_displayMask(mask), m_column(column)
    {
    }

    DataGrid *m_grid;
    QString m_fieldName;
    Aggregate m_kind;
    QString m_displayMask;
    DataGridColumn *m_column;
};

// One cell as the drawing hooks see it. The hooks may change background,
// foreground, font and alignment; text is what will be drawn.
struct DataGridCell
{
    int row = -1;
    int column = -1;
    DataGridColumn *gridColumn = nullptr; // nullptr in a grid that shows its dataset's fields by itself
    Field *field = nullptr;
    QVariant value;
    QString text;
    QRect rect;          // in viewport coordinates
    bool selected = false; // the row is the current one
    bool focused = false;  // the cell is the current one
    QColor background;
    QColor foreground;
    QFont font;
    Qt::Alignment alignment;
};

// What lies at a point of a grid.
struct DataGridHit
{
    enum class Area { None, Cell, ColumnHeader, BandHeader, Footer, ExpandButton, Detail };
    Area area = Area::None;
    int row = -1;    // Cell, ExpandButton, Detail
    int column = -1; // Cell, ColumnHeader, Footer (and BandHeader: the column below)
    DataGridBand *band = nullptr;
    QString fieldName; // the column's field (Cell, ColumnHeader, Footer)
};
