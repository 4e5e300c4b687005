#pragma once

#include "platform/ui/DataGridColumn.h"
#include "platform/ui/KeyHandling.h"
#include "platform/ui/TextFit.h"

#include <QMargins>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QTableView>
#include <QVarLengthArray>

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class DataGridFooter;
class DataGridModel;
class DataSource;
class Field;
class Query;

// The data grid: a table view over a data source. Its model (DataGridModel)
// asks the dataset for every cell the grid paints, so a grid costs what is on
// screen whatever the number of records; the current row and the dataset's
// cursor follow each other. The model answers what a cell holds (text by
// mask, value, alignment) and sums up the footers; the grid paints and takes
// the user's input.
//
// Columns: a grid without columns shows the visible fields of its dataset;
// otherwise it shows its columns (a field name each, with caption, width,
// visibility, display mask, alignment, colours, read-only flag, band, hint,
// check-box editor). Bands group columns under captions (a banded view);
// their captions show when band headers are on. The footer shows summaries
// under columns. Hooks style or draw each cell and give its hint.
//
// Kinds: a Plain grid is a plain data grid for the keyboard convention (Enter
// on a form moves its selected column to the next one, wrapping, and still
// reaches the grid); a TableView or BandedView grid is a grid site (Enter
// reaches it unchanged; with enterMovesToNextCell the grid moves to the next
// cell itself).
//
// Editing: cells are edited in place (typing or F2) unless the grid, the
// column or the field is read-only; a check-box column toggles on a click or
// Space. A read-only grid edits nothing.
//
// Detail level: with setDetailLevel, each master row can be expanded (its
// button in the row header, or setExpanded) to show, under the row, a grid of
// its detail records. Every expansion runs the detail query anew for that
// row: the template query's copy (Query::copy) with the detail key parameter
// set to the master row's key field; the template's beforeOpen, afterOpen and
// onCalcFields run with the copy as their argument. The detail grids take
// every setting of detailView(), a hidden grid to configure once.
//
// Exceptions of the dataset or of hooks never reach Qt: they go through the
// handler guard (from painting, once the paint has finished).
class DataGrid : public QTableView, public DataGridColumnNavigation
{
    Q_OBJECT
public:
    enum class Kind { Plain, TableView, BandedView };

    explicit DataGrid(QWidget *parent = nullptr);
    ~DataGrid() override;

    DataSource *dataSource() const;
    void setDataSource(DataSource *source);
    // The data source's dataset, or nullptr.
    Query *dataSet() const;
    // The grid's item model, for as long as the grid lives.
    DataGridModel *gridModel() const { return m_model; }

    Kind kind() const { return m_kind; }
    void setKind(Kind kind);

    // --- columns ---
    // Adds a column for fieldName; width 0 keeps the default width.
    DataGridColumn *addColumn(const QString &fieldName, const QString &caption = QString(), int width = 0,
                              DataGridBand *band = nullptr);
    // The grid's columns (0 when it shows its dataset's fields by itself).
    int gridColumnCount() const { return int(m_columns.size()); }
    DataGridColumn *column(int index) const;
    // The first column showing fieldName (case ignored), or nullptr.
    DataGridColumn *columnByFieldName(const QString &fieldName) const;
    void clearColumns();
    // Columns shown by the view (the grid's columns, or the dataset's visible fields).
    int columnCount() const;
    // The field a column shows; nullptr when the dataset has none of that name.
    Field *columnField(int column) const;
    QString columnFieldName(int column) const;
    QString columnCaption(int column) const;
    // The mask of a column's shown text: the column's, else its field's display format.
    QString columnDisplayMask(int column) const;
    bool isColumnShown(int column) const;

    // --- bands ---
    DataGridBand *addBand(const QString &caption);
    int bandCount() const { return int(m_bands.size()); }
    DataGridBand *band(int index) const;
    bool bandHeadersVisible() const { return m_bandHeaders; }
    void setBandHeadersVisible(bool visible);

    // --- footer ---
    bool isFooterVisible() const { return m_footerVisible; }
    void setFooterVisible(bool visible);
    // Adds a summary of fieldName, shown under column (nullptr: not shown).
    DataGridSummary *addSummary(const QString &fieldName, Aggregate kind, const QString &displayMask = QString(),
                                DataGridColumn *column = nullptr);
    int summaryCount() const { return int(m_summaries.size()); }
    DataGridSummary *summary(int index) const;
    // What the footer shows under column ("" when no summary is shown there).
    QString footerText(int column) const;

    // --- cells ---
    // Records of the dataset (0 while it is closed).
    int rowCount() const;
    // The value of column (or of the field named fieldName) in row; null out of range.
    QVariant value(int row, int column) const;
    QVariant value(int row, const QString &fieldName) const;
    // The text the grid shows for column in row: the value by the column's
    // mask, else by the field's display format.
    QString displayText(int row, int column) const;

    // The current row (the dataset's current record), -1 when there is none.
    int currentRow() const;
    // Moves the dataset to row; false when it refuses.
    bool setCurrentRow(int row);
    int currentColumn() const;
    void setCurrentColumn(int column);
    // Moves the current cell to the next shown column of the row, the first after the last.
    void selectNextColumn() override;

    bool isReadOnly() const;
    void setReadOnly(bool readOnly);
    bool enterMovesToNextCell() const { return m_enterNextCell; }
    void setEnterMovesToNextCell(bool on) { m_enterNextCell = on; }
    // Whether each reading of the records widens every column to the widest
    // text its cells show (up to ContentsFitWidest pixels, over the first
    // ContentsFitRows rows), besides its caption and footer; off by default.
    bool columnsFitContents() const { return m_fitContents; }
    void setColumnsFitContents(bool on);
    static constexpr int ContentsFitWidest = 480;
    static constexpr int ContentsFitRows = 1000;
    // The width a cell of column needs to show text whole.
    int cellWidthFor(const QString &text) const;
    // Background of the rows with an odd index (invalid: none).
    QColor oddRowColor() const { return m_oddRowColor; }
    void setOddRowColor(const QColor &color);
    int rowHeight() const;
    // The style of the lines between cells. Solid lines (the default) are
    // drawn by the grid itself, as plain rows of pixels; any other style is
    // left to the table view.
    void setGridStyle(Qt::PenStyle style);
    Qt::PenStyle gridStyle() const { return m_gridStyle; }
    // Plain painting (off by default) strokes the one-pixel lines of the
    // frame and footer through the style and QPainter instead of filling
    // them as rectangles of their colour, and has the style draw the column
    // captions instead of drawing them from their kept shapings: the same
    // pixels, for tests comparing the two.
    static void setPlainPainting(bool plain);
    // Plain layout (off by default) lays the grid out every time it is
    // asked, as the table view does, instead of only when what the layout
    // reads has changed: the same geometry, for tests comparing the two.
    static void setPlainLayout(bool plain);
    // Lays a hidden grid out at the size it has now, as its show would (a
    // form built ahead of its show): shown at that size, over the same
    // state, it is not laid out again. A shown grid, or one under plain
    // layout, is left as it is.
    void layOutAhead();

    // What lies at pos (in the grid's own coordinates).
    DataGridHit hitTest(const QPoint &pos) const;
    // The rectangle of a data cell in the grid's own coordinates (empty when not on screen).
    QRect cellRect(int row, int column) const;

    // --- hooks ---
    // Sets the colours, font and alignment of each cell before it is drawn.
    std::function<void(DataGrid &grid, DataGridCell &cell)> onCellStyle;
    // Draws a cell; setting done skips the grid's own drawing of it.
    std::function<void(DataGrid &grid, QPainter &painter, DataGridCell &cell, bool &done)> onCustomDrawCell;
    // The hint of a data cell; an empty text falls back to the column's hint.
    std::function<QString(DataGrid &grid, int row, int column)> onCellHint;

    // --- detail level ---
    // Master rows expand to the records that detailTemplate's copy finds with
    // detailKeyParam set to the row's masterKeyField. nullptr removes the level.
    void setDetailLevel(Query *detailTemplate, const QString &masterKeyField, const QString &detailKeyParam);
    // The settings of every detail grid (nullptr without a detail level).
    DataGrid *detailView() const { return m_detailPrototype.get(); }
    bool isExpanded(int row) const;
    // Expands (running the detail query for the row) or collapses a row. A row
    // without detail records does not expand, and loses its expand button.
    void setExpanded(int row, bool expanded);
    void expandAll();
    void collapseAll();
    // True when row is known to have no detail records.
    bool hasNoDetail(int row) const { return m_noDetail.contains(row); }
    // The detail dataset and grid of an expanded row (nullptr when collapsed;
    // the grid also while it has not been on screen yet).
    Query *detailDataSet(int row) const;
    DataGrid *detailGrid(int row) const;

    // Takes every setting of other: kind, columns, bands, summaries, hooks and
    // options (not its data source nor its detail level).
    void copySettingsFrom(const DataGrid &other);

signals:
    void titleClicked(int column);
    void cellDoubleClicked(int row, int column);
    // The button of a button-edit column's open editor was clicked.
    void editButtonClicked(int row, int column);
    void enterPressed();
    void currentRowChanged(int row);

protected:
    bool event(QEvent *event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    friend class DataGridColumn;
    friend class DataGridBand;
    friend class DataGridSummary;
    friend class DataGridFooter;
    friend class DataGridDelegate;
    friend class DataGridHeader;
    friend class DataGridRowHeader;

    struct DetailRow;

    void columnChanged(DataGridColumn *column, bool layout);
    // Sets the columns' sections; the grid is laid out at once, or, with
    // layOutNow false, once, when it next needs its geometry or at the next
    // turn of the loop.
    void applyColumnLayout(bool layOutNow = true);
    // The section of one column: its width and whether it shows.
    void layOutColumn(int index);
    // Widens a column whose caption or footer figure is wider than the
    // column (never narrower than its designed width), so that neither is cut:
    // every shown column, or the one given.
    enum class FitTo { CaptionsAndFooters, Footers, Everything };
    void fitColumnsToText(FitTo what = FitTo::CaptionsAndFooters);
    void fitColumnToText(int index, FitTo what = FitTo::CaptionsAndFooters);
    // The width a shown column needs for what.
    int neededWidth(int index, FitTo what) const;
    // The header's signal: a column resized by the user keeps the new size as its width.
    void sectionResized(int section, int oldSize, int newSize);
    void modelReset();
    void rowsInserted(int first, int last);
    void rowsRemoved(int first, int last);
    void dataChangedSomewhere();

    bool hasBandRow() const;
    int bandRowHeight() const;
    int footerHeight() const;
    // Runs of shown columns of each band, in header viewport coordinates.
    QList<QPair<DataGridBand *, QRect>> bandRects(int height) const;

    // What every cell of a paint starts from: the palette's colours for the
    // grid's focus, its font, the current cell, and the colour the
    // viewport's own background has already given the pixels under the
    // cells (invalid: not one opaque colour, or not known).
    struct CellDefaults
    {
        QColor base;
        QColor text;
        QColor highlight;
        QColor highlightedText;
        QFont font;
        int currentRow = -1;
        int currentColumn = -1;
        QColor filled;
    };
    CellDefaults cellDefaults() const;
    // What the cells of one paint share: their defaults, each column's
    // field and alignment (looked up for its first cell), the resolution
    // of the painter's device, and the pen colour and font the painter was
    // last given for a cell's text (a cell of the same ones leaves them).
    struct CellPaint
    {
        CellDefaults defaults;
        struct Column
        {
            bool known = false;
            DataGridColumn *gridColumn = nullptr;
            Field *field = nullptr;
            Qt::Alignment alignment;
        };
        QVarLengthArray<Column, 32> columns;
        int dpi = -1;
        bool textStateKnown = false;
        QColor pen;
        QFont font;
    };
    const CellPaint::Column &paintedColumn(CellPaint &paint, int column) const;
    DataGridCell makeCell(int row, int column, const QRect &rect, CellPaint &paint) const;
    // A cell in rect. Under the table view's painting the style has already
    // drawn the item's row panel under it (underPanel); the grid's own
    // painting draws that panel only where the cell does not cover it.
    void paintCell(QPainter *painter, const QRect &rect, int row, int column, bool underPanel, CellPaint &paint);
    // The style's panel under the item at index, as the table view draws it.
    void paintRowPanel(QPainter *painter, const QRect &rect, const QModelIndex &index);
    // The cells of region, in the table view's order and places; false when
    // the view is to paint them (alternating colours, other delegates, plain
    // painting).
    bool paintCells(const QRegion &region);
    // A part of a repainted region, cut to the rows and columns there are,
    // with the visual columns and rows it crosses, as the table view's
    // painting goes through them.
    struct DirtyPart
    {
        QRect area;
        int left;
        int right;
        int top;
        int bottom;
    };
    QList<DirtyPart> dirtyParts(const QRegion &region) const;
    void paintFooter(QPainter *painter, const QRect &area);
    // The solid lines between the cells of region, where the table view
    // draws them.
    void paintGridLines(const QRegion &region);
    // Paints the grid's frame where the style draws it as a one-pixel
    // outline of one opaque colour; false (nothing painted) otherwise.
    bool paintFrame();
    // A cell's or footer's text on one line in inner, elided where it does
    // not fit; dpi is the painter's device's resolution (-1: not known yet).
    // plain: the part of the painter's pixels just covered with plainColour
    // (a cell's background) under the text, if any.
    void drawOneLine(QPainter *painter, const QRect &inner, Qt::Alignment alignment, const QString &text, int dpi = -1,
                     const QRect &plain = QRect(), const QColor &plainColour = QColor());
    void toggleCheck(int row, int column);
    // Reports an exception once the running paint or view request is over. A
    // failure while painting is reported once until the dataset opens again:
    // every repaint would otherwise repeat it.
    void reportLater(std::exception_ptr error, bool painting = false) const;

    // Puts the row header with expand buttons in place of the table's own.
    void useRowHeader();
    int detailHeight(int records) const;
    void layoutDetails();
    void clearDetails();

    // What a layout of the grid reads and what it leaves: the sizes, the
    // margins, the headers' sizes, sections and places, the scroll bars'
    // ranges, steps, values and whether they show, and the footer. The table
    // view lays everything out again whenever it is asked (a model reset, a
    // resize, a resized section, a delayed layout: several times while the
    // data arrive); asked over the state its last layout left, and that
    // layout's scroll bars already where their ranges put them, it would
    // leave everything as it is.
    struct ScrollBarState
    {
        int minimum = 0;
        int maximum = 0;
        int pageStep = 0;
        int singleStep = 0;
        int value = 0;
        bool shown = false;
        // The scroll area shows an as-needed bar exactly when it has a range.
        bool needed() const { return minimum < maximum; }
        bool operator==(const ScrollBarState &) const = default;
    };
    struct LayoutState
    {
        QSize size;
        QRect contents;
        QMargins margins;
        QRect viewport;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        bool columnsHeaderShown = false;
        bool rowsHeaderShown = false;
        int columnsHeaderHeight = 0;
        int rowsHeaderWidth = 0;
        QRect columnsHeader;
        QRect rowsHeader;
        int columns = 0;
        int rows = 0;
        int columnsLength = 0;
        int rowsLength = 0;
        int columnsOffset = 0;
        int rowsOffset = 0;
        // The shown sections from the last one back, as far as the grid
        // reaches: what the table view counts the sections in sight from.
        QVarLengthArray<int, 32> lastColumns;
        QVarLengthArray<int, 32> lastRows;
        ScrollBarState horizontal;
        ScrollBarState vertical;
        int footer = 0;
        QRect footerArea;
        bool footerShown = false;
        bool operator==(const LayoutState &) const = default;
    };
    LayoutState layoutState() const;
    // Lays the grid out, visible or not (updateGeometries: when visible).
    void layOut();
    // Whether nothing but the state decides a layout here: no open editor,
    // no detail grids, scroll bars as needed, no corner widget, no size
    // adjusted to the contents.
    bool layoutDecidedByState() const;
    // The state the last layout left, when a layout asked again over it
    // would change nothing.
    std::optional<LayoutState> m_settledLayout;

    DataGridModel *m_model = nullptr;
    Kind m_kind = Kind::Plain;
    std::vector<std::unique_ptr<DataGridColumn>> m_columns;
    std::vector<std::unique_ptr<DataGridBand>> m_bands;
    std::vector<std::unique_ptr<DataGridSummary>> m_summaries;
    DataGridFooter *m_footer = nullptr;
    bool m_bandHeaders = true;
    bool m_footerVisible = false;
    bool m_enterNextCell = false;
    bool m_fitContents = false;
    QColor m_oddRowColor;
    Qt::PenStyle m_gridStyle = Qt::SolidLine;
    // The colour of the style's frame outline (invalid: not a plain
    // outline) for the palette and state it was found for.
    QColor m_frameColour;
    qint64 m_framePalette = -1;
    int m_frameState = -1;
    bool m_inLayout = false;
    // The layout a hidden grid was asked for, run when it is shown.
    bool m_layoutPending = false;
    bool m_applyingLayout = false;
    mutable bool m_reportPending = false;
    mutable bool m_paintFailureReported = false;
    // A cell's text that surely fits is drawn without eliding it first.
    TextFit m_textFit;

    QPointer<Query> m_detailTemplate;
    QString m_masterKeyField;
    QString m_detailKeyParam;
    std::unique_ptr<DataGrid> m_detailPrototype;
    std::map<int, std::unique_ptr<DetailRow>> m_details;
    QSet<int> m_noDetail;
};
