#include "platform/ui/DataGrid.h"

#include "platform/core/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGridModel.h"
#include "platform/ui/GridLocalizer.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/KeptPixels.h"
#include "platform/ui/KeptText.h"

#include <QAction>
#include <QBitArray>
#include <QApplication>
#include <QHeaderView>
#include <QIcon>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleOption>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <cwchar>

namespace {

// The "..." on the button of a button edit's editor.
QIcon ellipsisIcon(const QWidget *editor)
{
    const int side = std::max(12, editor->fontMetrics().height());
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(editor->palette().color(QPalette::Text));
    painter.setFont(editor->font());
    painter.drawText(pixmap.rect(), Qt::AlignCenter, QStringLiteral("..."));
    return QIcon(pixmap);
}

constexpr int DetailIndent = 12;
constexpr int MaxDetailRows = 20;
constexpr int ExpandBox = 9;
constexpr int TextMargin = 3;

QString firstValue(const QString &values)
{
    return values.section(QLatin1Char(';'), 0, 0);
}

// Off: everything is stroked and drawn by the style and QPainter (for tests).
bool ownPainting = true;

// Off: the grid is laid out every time it is asked (for tests).
bool layoutOnlyOnChange = true;

// The sizes of header's shown sections from its last one back, until they
// add up to more than reach: the table view counts the sections in sight
// from these alone.
void lastSections(const QHeaderView *header, int reach, QVarLengthArray<int, 32> &sizes)
{
    int length = 0;
    for (int visual = header->count() - 1; visual >= 0 && length <= reach; --visual) {
        const int logical = header->logicalIndex(visual);
        if (header->isSectionHidden(logical))
            continue;
        const int size = header->sectionSize(logical);
        sizes.append(size);
        length += size;
    }
}

// Fills rect (in the painter's coordinates) with colour as
// painter.fillRect(rect, colour) does. Where the painter draws by whole
// pixels at full opacity onto a 32-bit image, with no clip of its own, and
// the colour is opaque and of 8-bit channels, the colour's pixel is written
// straight into the image within the painter's system clip: the raster
// engine's fill set up its clipping and spans anew for every line and cell,
// which cost more than the few hundred pixels of a grid line.
void fillSolid(QPainter &painter, const QRect &rect, const QColor &colour)
{
    QPoint shift;
    QRegion clip;
    QImage *image = ownPainting && rect.isValid() && colour.alpha() == 255
            && !painter.testRenderHint(QPainter::Antialiasing)
        ? KeptPixels::plainImage(painter, &shift, &clip)
        : nullptr;
    // A colour given in another model, or with channels finer than 8 bits,
    // differs from its own 8-bit RGB: the raster engine fills it.
    if (!image || QColor::fromRgb(colour.rgb()) != colour) {
        painter.fillRect(rect, colour);
        return;
    }
    const QRect placed = rect.translated(shift) & image->rect();
    if (placed.isEmpty())
        return;
    const quint32 pixel = colour.rgba();
    uchar *bits = image->bits();
    const qsizetype line = image->bytesPerLine();
    const auto fillWithin = [&](const QRect &within) {
        const QRect area = placed & within;
        if (area.width() < 16) {
            for (int y = area.top(); y <= area.bottom(); ++y) {
                auto *to = reinterpret_cast<quint32 *>(bits + y * line) + area.left();
                for (int x = 0; x < area.width(); ++x)
                    to[x] = pixel;
            }
            return;
        }
        // wchar_t is 32 bits wide here: the C library's wide fill is its
        // vector fill of 32-bit words.
        static_assert(sizeof(wchar_t) == sizeof(quint32));
        for (int y = area.top(); y <= area.bottom(); ++y)
            wmemset(reinterpret_cast<wchar_t *>(bits + y * line) + area.left(), wchar_t(pixel), size_t(area.width()));
    };
    if (clip.isEmpty())
        fillWithin(placed);
    else
        for (const QRect &within : clip)
            fillWithin(within);
}

// True when the painter's pen draws a one-pixel line straight onto the
// pixels in one opaque colour, as a filled rectangle one pixel wide does.
bool fillableLines(const QPainter &painter)
{
    const QPen &pen = painter.pen();
    return ownPainting && pen.color().alpha() == 255 && pen.style() == Qt::SolidLine
        && pen.brush().style() == Qt::SolidPattern && pen.widthF() <= 1
        && painter.transform().type() == QTransform::TxNone && !painter.testRenderHint(QPainter::Antialiasing);
}

// A line of the pen from one point to another of a row or column of
// pixels, as painter.drawLine(from, to) draws it.
void drawPixelLine(QPainter &painter, const QPoint &from, const QPoint &to)
{
    if (fillableLines(painter) && (from.x() == to.x() || from.y() == to.y()))
        fillSolid(painter, QRect(from, to).normalized(), painter.pen().color());
    else
        painter.drawLine(from, to);
}

// The outline of rect, one pixel wide on its edge pixels, as
// painter.drawRect(rect.adjusted(0, 0, -1, -1)) draws it.
void drawOutline(QPainter &painter, const QRect &rect)
{
    if (!fillableLines(painter) || rect.width() < 3 || rect.height() < 3) {
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
        return;
    }
    const QColor colour = painter.pen().color();
    fillSolid(painter, QRect(rect.left(), rect.top(), rect.width(), 1), colour);
    fillSolid(painter, QRect(rect.left(), rect.bottom(), rect.width(), 1), colour);
    fillSolid(painter, QRect(rect.left(), rect.top() + 1, 1, rect.height() - 2), colour);
    fillSolid(painter, QRect(rect.right(), rect.top() + 1, 1, rect.height() - 2), colour);
}

} // namespace

// ---------------------------------------------------------------- header with band captions

namespace {

// The application's Fusion, drawing an item's text from its kept shaping
// and pixels (KeptText::drawText) where Fusion has QPainter shape it on
// every paint: the column captions are the same on every form.
class KeptCaptionStyle : public QProxyStyle
{
public:
    explicit KeptCaptionStyle(QObject *owner) : QProxyStyle(QStringLiteral("Fusion")) { setParent(owner); }

    // For the application's Fusion only: it draws as that one does.
    static bool fits()
    {
        static const QByteArray fusion = QByteArrayLiteral("QFusionStyle");
        return QApplication::style()->metaObject()->className() == fusion;
    }

    void drawItemText(QPainter *painter, const QRect &rect, int flags, const QPalette &palette, bool enabled,
                      const QString &text, QPalette::ColorRole textRole) const override
    {
        if (text.isEmpty())
            return;
        if (!ownPainting) {
            QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, textRole);
            return;
        }
        // Fusion's pen for the text: the role's brush at the painter's width,
        // enabled or not (a disabled palette is already the disabled one).
        Q_UNUSED(enabled);
        const QPen saved = painter->pen();
        if (textRole != QPalette::NoRole)
            painter->setPen(QPen(palette.brush(textRole), saved.widthF()));
        KeptText::drawText(*painter, rect, flags, text);
        painter->setPen(saved);
    }
};

// What decides the pixels of a column caption drawn by the captions' style:
// its option and the painter's font, pen width and hints. Every header's
// captions' style draws alike, so the pictures are shared by all of them.
struct SectionLook
{
    QSize size;
    int state = 0;
    int direction = 0;
    int position = 0;
    int selectedPosition = 0;
    int textAlignment = 0;
    int elide = 0;
    int colourGroup = 0;
    int format = 0;
    int dpi = 0;
    int hints = 0;
    qreal penWidth = 0;
    bool dragTarget = false;
    QString text;
    QFont font;
    QPalette palette;

    bool operator==(const SectionLook &other) const
    {
        return size == other.size && state == other.state && direction == other.direction
            && position == other.position && selectedPosition == other.selectedPosition
            && textAlignment == other.textAlignment && elide == other.elide && colourGroup == other.colourGroup
            && format == other.format && dpi == other.dpi && hints == other.hints && penWidth == other.penWidth
            && dragTarget == other.dragTarget && text == other.text && font == other.font
            && (palette.isCopyOf(other.palette) || palette == other.palette);
    }
};

struct KeptSection
{
    SectionLook look;
    // Null when the caption's pixels depend on what lies below it.
    QImage picture;
};

constexpr int kMaxKeptSections = 256;

// Never destroyed, as the kept texts: the host unloads the library before its
// application ends.
std::vector<KeptSection> &keptSections()
{
    static auto *kept = new std::vector<KeptSection>;
    return *kept;
}

} // namespace

class DataGridHeader : public QHeaderView
{
public:
    explicit DataGridHeader(DataGrid *grid) : QHeaderView(Qt::Horizontal, grid), m_grid(grid)
    {
        if (KeptCaptionStyle::fits())
            setStyle(new KeptCaptionStyle(this));
        setSectionsClickable(true);
        setHighlightSections(false);
        setSectionsMovable(false);
    }

    int bandHeight() const { return m_grid->hasBandRow() ? sectionHeight() : 0; }
    // Height of the column captions alone.
    int sectionHeight() const { return QHeaderView::sizeHint().height(); }

    QSize sizeHint() const override
    {
        QSize size = QHeaderView::sizeHint();
        size.rheight() += bandHeight();
        return size;
    }

protected:
    // A caption's size is the style's for its text in the header's bold
    // font, kept for the process: the header works every section's size out
    // again each time a column is resized or added.
    QSize sectionSizeFromContents(int logicalIndex) const override
    {
        if (orientation() != Qt::Horizontal || isSortIndicatorShown() || model() != m_grid->gridModel())
            return QHeaderView::sectionSizeFromContents(logicalIndex);
        ensurePolished();
        const QString text = model()->headerData(logicalIndex, Qt::Horizontal, Qt::DisplayRole).toString();
        if (!m_boldKnown || !(m_boldOf == font())) {
            m_boldKnown = true;
            m_boldOf = font();
            m_bold = m_boldOf;
            m_bold.setBold(true);
            m_sizes.clear();
        }
        if (m_tagStyle != style()) {
            m_sizes.clear();
            m_tagStyle = style();
            // The captions' own style measures as the application's Fusion it
            // stands for: every header shares those sizes.
            const QStyle *measuring =
                dynamic_cast<const KeptCaptionStyle *>(m_tagStyle) ? QApplication::style() : m_tagStyle;
            m_tag = QStringLiteral("header section %1 %2")
                        .arg(QString::fromLatin1(measuring->metaObject()->className()))
                        .arg(quintptr(measuring));
        }
        // The header asks every caption's size again on each of its size
        // hints: a section keeps the one its text had at this resolution.
        if (m_sizes.size() <= size_t(logicalIndex))
            m_sizes.resize(size_t(logicalIndex) + 1);
        KnownSize &known = m_sizes[size_t(logicalIndex)];
        const int dpi = logicalDpiY();
        if (known.dpi != dpi || known.text != text) {
            known.size = KeptText::keptSize(m_tag, m_bold, this, text,
                                            [&] { return QHeaderView::sectionSizeFromContents(logicalIndex); });
            known.text = text;
            known.dpi = dpi;
        }
        return known.size;
    }

    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override
    {
        QRect below = rect;
        below.setTop(rect.top() + bandHeight());
        if (!paintKeptSection(painter, below, logicalIndex))
            QHeaderView::paintSection(painter, below, logicalIndex);
    }

    // A caption drawn by the captions' style covers its rectangle with its
    // own opaque pixels (Fusion's section gradient, then the text over it),
    // the same for every grid whose caption looks alike: drawn once into a
    // picture and copied from it, where the painter copies a picture onto
    // the very pixels it would draw (a raster image, whole-pixel moves, full
    // opacity, drawing over). False when the section is to be drawn as the
    // header draws it.
    bool paintKeptSection(QPainter *painter, const QRect &rect, int logicalIndex) const
    {
        // A section partly out of sight has its text drawn as the part in
        // sight decides: drawn by the header.
        if (!ownPainting || !rect.isValid() || !viewport()->rect().contains(rect)
            || !dynamic_cast<const KeptCaptionStyle *>(style()))
            return false;
        QPoint shift;
        const QImage *target = KeptPixels::rasterTarget(*painter, &shift);
        if (!target || (target->format() != QImage::Format_RGB32 && target->format() != QImage::Format_ARGB32_Premultiplied)
            || target->devicePixelRatio() != 1.0)
            return false;
        // The option as QHeaderView::paintSection builds it.
        QStyleOptionHeaderV2 option;
        initStyleOption(&option);
        const QBrush button = option.palette.brush(QPalette::Button);
        const QBrush window = option.palette.brush(QPalette::Window);
        initStyleOptionForIndex(&option, logicalIndex);
        option.rect = QRect(QPoint(0, 0), rect.size());
        // A brush origin of the section's own, a brush that is not one
        // colour, an icon or a sort indicator: drawn by the header.
        if (option.palette.brush(QPalette::Button) != button || option.palette.brush(QPalette::Window) != window
            || !option.icon.isNull() || option.sortIndicator != QStyleOptionHeader::None
            || option.orientation != Qt::Horizontal)
            return false;
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const Qt::BrushStyle brush = option.palette.brush(QPalette::ColorRole(role)).style();
            if (brush != Qt::SolidPattern && brush != Qt::NoBrush)
                return false;
        }
        SectionLook look;
        look.size = rect.size();
        look.state = int(option.state);
        look.direction = int(option.direction);
        look.position = int(option.position);
        look.selectedPosition = int(option.selectedPosition);
        look.textAlignment = int(option.textAlignment);
        look.elide = int(option.textElideMode);
        look.colourGroup = int(option.palette.currentColorGroup());
        look.format = int(target->format());
        look.dpi = logicalDpiY();
        look.hints = int(painter->renderHints());
        look.penWidth = painter->pen().widthF();
        look.dragTarget = option.isSectionDragTarget;
        look.text = option.text;
        look.font = painter->font();
        look.palette = option.palette;
        auto &kept = keptSections();
        auto found = std::find_if(kept.begin(), kept.end(), [&](const KeptSection &k) { return k.look == look; });
        if (found == kept.end()) {
            // Drawn over black and over white: the same pixels both times
            // are pixels of its own, whatever lies below.
            const auto drawnOver = [&](Qt::GlobalColor below) {
                QImage picture(rect.size(), target->format());
                picture.fill(below);
                QPainter on(&picture);
                on.setRenderHints(painter->renderHints());
                on.setFont(painter->font());
                on.setPen(QPen(painter->pen().color(), painter->pen().widthF()));
                style()->drawControl(QStyle::CE_Header, &option, &on, this);
                return picture;
            };
            const QImage overBlack = drawnOver(Qt::black);
            if (kept.size() >= size_t(kMaxKeptSections))
                kept.clear();
            kept.push_back({look, overBlack == drawnOver(Qt::white) ? overBlack : QImage()});
            found = kept.end() - 1;
        }
        if (found->picture.isNull())
            return false;
        // Every pixel of the picture is opaque: copied in place of those below.
        if (!KeptPixels::put(*painter, rect.topLeft(), found->picture, found->picture.rect(), false))
            painter->drawImage(rect.topLeft(), found->picture);
        return true;
    }

    void paintEvent(QPaintEvent *event) override
    {
        QHeaderView::paintEvent(event);
        const int height = bandHeight();
        if (height == 0)
            return;
        QPainter painter(viewport());
        const auto bands = m_grid->bandRects(height);
        for (const auto &[band, rect] : bands) {
            QStyleOptionHeader option;
            initStyleOption(&option);
            // A band wider than the view, scrolled partly out of it, shows
            // its caption over the part in sight.
            option.rect = rect.intersected(viewport()->rect());
            if (option.rect.isEmpty())
                continue;
            option.text = band ? band->caption() : QString();
            option.textAlignment = Qt::AlignCenter;
            option.position = QStyleOptionHeader::Middle;
            option.section = 0;
            option.state |= QStyle::State_Raised;
            style()->drawControl(QStyle::CE_Header, &option, &painter, this);
        }
    }

    // The band captions take no clicks: resizing and title clicks belong to
    // the column captions. A release always reaches the header, which then
    // finds no press to end when it began on a band.
    void mousePressEvent(QMouseEvent *event) override
    {
        if (!inBandRow(event))
            QHeaderView::mousePressEvent(event);
    }
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        if (!inBandRow(event))
            QHeaderView::mouseDoubleClickEvent(event);
    }

private:
    bool inBandRow(const QMouseEvent *event) const { return event->position().y() < bandHeight(); }

    DataGrid *m_grid;
    // The name the kept caption sizes go under for the style they were measured in.
    mutable const QStyle *m_tagStyle = nullptr;
    mutable QString m_tag;
    // Each section's caption size, for its text and resolution, in this
    // header's font and style.
    struct KnownSize
    {
        QString text;
        int dpi = -1;
        QSize size;
    };
    mutable std::vector<KnownSize> m_sizes;
    // The header's font, and its bold form the captions are measured in.
    mutable bool m_boldKnown = false;
    mutable QFont m_boldOf;
    mutable QFont m_bold;
};

// ---------------------------------------------------------------- row header with expand buttons

class DataGridRowHeader : public QHeaderView
{
public:
    explicit DataGridRowHeader(DataGrid *grid) : QHeaderView(Qt::Vertical, grid), m_grid(grid)
    {
        setSectionsClickable(true);
        setHighlightSections(false);
        setSectionResizeMode(QHeaderView::Fixed);
        setFixedWidth(ExpandBox + 9);
    }

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override
    {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        if (!m_grid->m_detailTemplate || m_grid->hasNoDetail(logicalIndex))
            return;
        const int top = rect.top() + (m_grid->rowHeight() - ExpandBox) / 2;
        const QRect box(rect.left() + (rect.width() - ExpandBox) / 2, top, ExpandBox - 1, ExpandBox - 1);
        painter->save();
        painter->setPen(palette().color(QPalette::Dark));
        painter->setBrush(palette().color(QPalette::Base));
        painter->drawRect(box);
        painter->setPen(palette().color(QPalette::Text));
        const int mid = box.top() + box.height() / 2;
        painter->drawLine(box.left() + 2, mid, box.right() - 2, mid);
        if (!m_grid->isExpanded(logicalIndex)) {
            const int x = box.left() + box.width() / 2;
            painter->drawLine(x, box.top() + 2, x, box.bottom() - 2);
        }
        painter->restore();
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        const int y = int(event->position().y());
        const int row = logicalIndexAt(y);
        const bool onButton = row >= 0 && y - sectionViewportPosition(row) < m_grid->rowHeight();
        QHeaderView::mouseReleaseEvent(event);
        if (onButton && event->button() == Qt::LeftButton && m_grid->m_detailTemplate)
            guarded(m_grid, [&] { m_grid->setExpanded(row, !m_grid->isExpanded(row)); });
    }

private:
    DataGrid *m_grid;
};

// ---------------------------------------------------------------- footer

class DataGridFooter : public QWidget
{
public:
    explicit DataGridFooter(DataGrid *grid) : QWidget(grid), m_grid(grid) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        m_grid->paintFooter(&painter, rect());
    }

private:
    DataGrid *m_grid;
};

// ---------------------------------------------------------------- delegate

class DataGridDelegate : public QStyledItemDelegate
{
public:
    explicit DataGridDelegate(DataGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        DataGrid::CellPaint paint;
        paint.defaults = m_grid->cellDefaults();
        m_grid->paintCell(painter, option.rect, index.row(), index.column(), true, paint);
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        auto *editor = new QLineEdit(parent);
        editor->setFrame(false);
        const DataGridColumn *column = m_grid->column(index.column());
        if (column && column->hasEditButton()) {
            QAction *button = editor->addAction(ellipsisIcon(editor), QLineEdit::TrailingPosition);
            button->setObjectName(QStringLiteral("editButton"));
            DataGrid *grid = m_grid;
            const int row = index.row();
            const int col = index.column();
            QObject::connect(button, &QAction::triggered, grid, [grid, row, col] { emit grid->editButtonClicked(row, col); });
        }
        m_editor = editor;
        return editor;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *line = qobject_cast<QLineEdit *>(editor);
        const Field *field = m_grid->columnField(index.column());
        if (!line || !field)
            return;
        // The record being edited is the current one: its edit text; any other row: the plain value.
        line->setText(index.row() == m_grid->currentRow() ? field->editText()
                                                           : field->textOf(m_grid->value(index.row(), index.column())));
        line->selectAll();
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (auto *line = qobject_cast<QLineEdit *>(editor); line && line->isModified())
            model->setData(index, line->text());
    }

    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        QRect rect = option.rect;
        rect.setHeight(std::min(rect.height(), m_grid->rowHeight()));
        editor->setGeometry(rect);
    }

    bool editorEvent(QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override
    {
        const DataGridColumn *column = m_grid->column(index.column());
        if (!column || column->editor() != DataGridColumn::Editor::CheckBox)
            return false;
        if (event->type() == QEvent::MouseButtonRelease) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton && option.rect.contains(mouse->position().toPoint()))
                m_grid->toggleCheck(index.row(), index.column());
            return true;
        }
        return event->type() == QEvent::MouseButtonDblClick;
    }

    // The cell editor open now (the last one made).
    QLineEdit *openEditor() const { return qobject_cast<QLineEdit *>(m_editor.data()); }

private:
    DataGrid *m_grid;
    mutable QPointer<QWidget> m_editor;
};

// ---------------------------------------------------------------- detail rows

struct DataGrid::DetailRow
{
    std::unique_ptr<Query> query;
    std::unique_ptr<DataSource> source;
    QPointer<DataGrid> view;
    int height = 0;

    ~DetailRow()
    {
        // The view reads the source and the source the query: gone in that order.
        delete view.data();
        source.reset();
        query.reset();
    }
};

// ---------------------------------------------------------------- grid

DataGrid::DataGrid(QWidget *parent) : QTableView(parent)
{
    m_footer = new DataGridFooter(this);
    m_footer->hide();
    setHorizontalHeader(new DataGridHeader(this));
    // The table's own row header stays hidden until a detail level needs
    // the expand buttons (useRowHeader): most grids never have one.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->hide();
    horizontalHeader()->setDefaultSectionSize(64);
    horizontalHeader()->setMinimumSectionSize(4);
    horizontalHeader()->setStretchLastSection(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setWordWrap(false);
    // Tab leaves the grid for the next control, as on every form of the system.
    setTabKeyNavigation(false);
    setItemDelegate(new DataGridDelegate(this));
    setGridStyle(Qt::SolidLine);
    setKind(Kind::Plain);

    m_model = new DataGridModel(nullptr, this);
    m_model->setExceptionHandler([this](std::exception_ptr error) { reportLater(error); });
    setModel(m_model);
    m_model->bindSelectionModel(selectionModel());
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { clearDetails(); });
    connect(m_model, &QAbstractItemModel::modelReset, this, &DataGrid::modelReset);
    connect(m_model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) { rowsInserted(first, last); });
    connect(m_model, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex &, int first, int last) { rowsRemoved(first, last); });
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this] { dataChangedSomewhere(); });
    connect(m_model, &DatasetModel::currentRowChanged, this, [this](int row) { emit currentRowChanged(row); });
    modelReset();

    connect(
        horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) { emit titleClicked(section); });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &DataGrid::sectionResized);
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            emit cellDoubleClicked(index.row(), index.column());
    });
}

DataGrid::~DataGrid()
{
    m_details.clear();
}

DataSource *DataGrid::dataSource() const
{
    return m_model->dataSource();
}

Query *DataGrid::dataSet() const
{
    DataSource *source = dataSource();
    return source ? source->dataSet() : nullptr;
}

void DataGrid::setDataSource(DataSource *source)
{
    // The model's reset collapses the detail rows and lays the columns out again.
    m_model->setDataSource(source);
    const QString linkName = QStringLiteral("DataGridUpdateRecordLink");
    delete findChild<QObject *>(linkName, Qt::FindDirectChildrenOnly);
    if (!source)
        return;
    auto *link = new QObject(this);
    link->setObjectName(linkName);
    // A post (a button that takes no focus, such as "+") takes what is typed
    // in the open cell first, as a data edit's text is; the editor then has
    // nothing left to write into the row the dataset moves to.
    connect(source, &DataSource::updateRecordRequested, link, [this] {
        auto *delegate = dynamic_cast<DataGridDelegate *>(itemDelegate());
        QLineEdit *line = delegate ? delegate->openEditor() : nullptr;
        if (!line || state() != QAbstractItemView::EditingState || !line->isModified())
            return;
        commitData(line);
        line->setModified(false);
    });
}

void DataGrid::setKind(Kind kind)
{
    m_kind = kind;
    setEnterRole(this, kind == Kind::Plain ? EnterRole::PlainDataGrid : EnterRole::GridSite);
}

// ---------------------------------------------------------------- columns

DataGridColumn *DataGrid::addColumn(const QString &fieldName, const QString &caption, int width, DataGridBand *band)
{
    auto column = std::unique_ptr<DataGridColumn>(new DataGridColumn(this, gridColumnCount()));
    if (width > 0)
        column->m_width = width;
    column->m_band = band;
    m_columns.push_back(std::move(column));
    DataGridModel::Column format;
    format.fieldName = fieldName;
    format.caption = caption;
    m_model->appendColumn(format);
    // A reset of the model laid every column out; an inserted one is laid out alone.
    columnChanged(m_columns.back().get(), true);
    return m_columns.back().get();
}

DataGridColumn *DataGrid::column(int index) const
{
    return index >= 0 && index < int(m_columns.size()) ? m_columns[size_t(index)].get() : nullptr;
}

DataGridColumn *DataGrid::columnByFieldName(const QString &fieldName) const
{
    // Letters are compared one for one, case folded: a name of another
    // length is another name.
    const auto &declared = m_model->declaredColumns();
    for (size_t i = 0; i < m_columns.size() && i < declared.size(); ++i) {
        const QString &name = declared[i].fieldName;
        if (name.size() == fieldName.size() && name.compare(fieldName, Qt::CaseInsensitive) == 0)
            return m_columns[i].get();
    }
    return nullptr;
}

void DataGrid::clearColumns()
{
    for (const auto &s : m_summaries)
        s->m_column = nullptr;
    m_columns.clear();
    m_model->setDeclaredColumns({});
}

int DataGrid::columnCount() const
{
    return m_model->columnCount();
}

Field *DataGrid::columnField(int column) const
{
    return m_model->fieldAt(column);
}

QString DataGrid::columnFieldName(int column) const
{
    return m_model->fieldName(column);
}

QString DataGrid::columnCaption(int column) const
{
    return m_model->caption(column);
}

QString DataGrid::columnDisplayMask(int column) const
{
    return m_model->displayMask(column);
}

bool DataGrid::isColumnShown(int column) const
{
    if (const DataGridColumn *c = this->column(column))
        return c->isShown();
    return column >= 0 && column < columnCount();
}

void DataGrid::columnChanged(DataGridColumn *column, bool layout)
{
    if (layout && column && column->index() < columnCount()) {
        // One column's width or visibility: the others keep their sections.
        m_applyingLayout = true;
        layOutColumn(column->index());
        m_applyingLayout = false;
        fitColumnToText(column->index()); // its caption or footer may need more room
    } else if (layout) {
        applyColumnLayout();
    } else if (column && column->index() < columnCount()) {
        // Its caption, mask or colours: the other columns' texts are as they were.
        fitColumnToText(column->index());
    } else {
        fitColumnsToText(); // a new caption may need more room
    }
    // A screen changes several columns in a row: the view lays itself out
    // once, when it next needs its geometry or at the next turn of the loop.
    scheduleDelayedItemsLayout();
    viewport()->update();
    horizontalHeader()->viewport()->update();
    m_footer->update();
}

void DataGrid::applyColumnLayout(bool layOutNow)
{
    m_applyingLayout = true;
    QHeaderView *header = horizontalHeader();
    // Each shown column gets the width it ends with at once: set to its own
    // width and widened to its texts after, its section was resized twice,
    // each time telling the view.
    for (int i = 0; i < columnCount(); ++i) {
        const DataGridColumn *c = column(i);
        setColumnHidden(i, c && !c->isShown());
        const int width = c ? c->width() : header->sectionSize(i);
        header->resizeSection(i, isColumnHidden(i) ? width : std::max(width, neededWidth(i, FitTo::Everything)));
    }
    m_applyingLayout = false;
    verticalHeader()->setVisible(m_detailTemplate != nullptr);
    if (layOutNow)
        updateGeometries();
    else
        scheduleDelayedItemsLayout();
    header->viewport()->update();
    m_footer->update();
}

void DataGrid::layOutColumn(int index)
{
    if (const DataGridColumn *c = column(index)) {
        horizontalHeader()->resizeSection(index, c->width());
        setColumnHidden(index, !c->isShown());
    } else {
        setColumnHidden(index, false);
    }
}

void DataGrid::fitColumnsToText(FitTo what)
{
    for (int i = 0; i < columnCount(); ++i)
        fitColumnToText(i, what);
}

void DataGrid::fitColumnToText(int i, FitTo what)
{
    if (isColumnHidden(i))
        return;
    const int needed = neededWidth(i, what);
    QHeaderView *header = horizontalHeader();
    if (header->sectionSize(i) >= needed)
        return;
    const bool applying = m_applyingLayout;
    m_applyingLayout = true; // the designed width stays the column's own
    header->resizeSection(i, needed);
    m_applyingLayout = applying;
}

int DataGrid::neededWidth(int i, FitTo what) const
{
    const QHeaderView *header = horizontalHeader();
    // The caption with the style's margins.
    int needed = what != FitTo::Footers ? header->sectionSizeHint(i) : 0;
    QString text;
    try {
        text = footerText(i);
    } catch (...) {
        text.clear(); // the footer's painting reports it
    }
    // The cell's frame and the text's margins, as paintFooter draws them.
    if (!text.isEmpty())
        needed = std::max(needed, KeptText::horizontalAdvance(m_footer->font(), m_footer, text) + 2 * TextMargin + 4);
    const DataGridColumn *c = column(i);
    if (what == FitTo::Everything && m_fitContents && !(c && c->editor() == DataGridColumn::Editor::CheckBox)) {
        int widest = 0;
        const int rows = std::min(rowCount(), ContentsFitRows);
        try {
            for (int row = 0; row < rows; ++row)
                widest = std::max(widest, cellWidthFor(displayText(row, i)));
        } catch (...) {
            widest = 0; // the cell's painting reports it
        }
        needed = std::max(needed, std::min(widest, ContentsFitWidest));
    }
    return needed;
}

int DataGrid::cellWidthFor(const QString &text) const
{
    // The text's margins as paintCell draws them, and the grid line.
    return text.isEmpty() ? 0 : KeptText::horizontalAdvance(font(), this, text) + 2 * TextMargin + 2;
}

void DataGrid::setColumnsFitContents(bool on)
{
    m_fitContents = on;
    if (on)
        fitColumnsToText(FitTo::Everything);
}

void DataGrid::sectionResized(int section, int, int newSize)
{
    if (!m_applyingLayout && newSize > 0 && !isColumnHidden(section))
        if (DataGridColumn *c = column(section))
            c->m_width = newSize;
    horizontalHeader()->viewport()->update();
    m_footer->update();
}

void DataGrid::modelReset()
{
    m_paintFailureReported = false;
    m_noDetail.clear();
    // The records arrived: the model tells the selection its current row
    // next, and the view lays itself out for it (the current cell is
    // scrolled to), or at the next turn of the loop. Laid out here too, a
    // shown grid would be laid out once for the records and again for the
    // scroll bar they show.
    applyColumnLayout(!layoutOnlyOnChange);
    viewport()->update();
}

void DataGrid::rowsInserted(int first, int last)
{
    const int count = last - first + 1;
    std::map<int, std::unique_ptr<DetailRow>> moved;
    for (auto &[row, detail] : m_details)
        moved[row >= first ? row + count : row] = std::move(detail);
    m_details = std::move(moved);
    QSet<int> empty;
    for (int row : std::as_const(m_noDetail))
        empty.insert(row >= first ? row + count : row);
    m_noDetail = empty;
    dataChangedSomewhere();
    layoutDetails();
}

void DataGrid::rowsRemoved(int first, int last)
{
    const int count = last - first + 1;
    std::map<int, std::unique_ptr<DetailRow>> kept;
    for (auto &[row, detail] : m_details) {
        if (row < first)
            kept[row] = std::move(detail);
        else if (row > last)
            kept[row - count] = std::move(detail);
    }
    m_details = std::move(kept);
    QSet<int> empty;
    for (int row : std::as_const(m_noDetail)) {
        if (row < first)
            empty.insert(row);
        else if (row > last)
            empty.insert(row - count);
    }
    m_noDetail = empty;
    dataChangedSomewhere();
    layoutDetails();
}

void DataGrid::dataChangedSomewhere()
{
    // A field that is missing from the dataset model's own columns is
    // repainted too: the whole visible area is cheap to redraw.
    viewport()->update();
    // The records changed, the captions did not: only the footers' figures
    // may need more room.
    if (!m_summaries.empty())
        fitColumnsToText(FitTo::Footers);
    m_footer->update();
}

// ---------------------------------------------------------------- bands

DataGridBand *DataGrid::addBand(const QString &caption)
{
    m_bands.push_back(std::unique_ptr<DataGridBand>(new DataGridBand(this, caption)));
    columnChanged(nullptr, false);
    return m_bands.back().get();
}

DataGridBand *DataGrid::band(int index) const
{
    return index >= 0 && index < int(m_bands.size()) ? m_bands[size_t(index)].get() : nullptr;
}

void DataGrid::setBandHeadersVisible(bool visible)
{
    m_bandHeaders = visible;
    columnChanged(nullptr, false);
}

bool DataGrid::hasBandRow() const
{
    return m_bandHeaders && !m_bands.empty();
}

int DataGrid::bandRowHeight() const
{
    return static_cast<const DataGridHeader *>(horizontalHeader())->sectionHeight();
}

QList<QPair<DataGridBand *, QRect>> DataGrid::bandRects(int height) const
{
    QList<QPair<DataGridBand *, QRect>> runs;
    const QHeaderView *header = horizontalHeader();
    bool open = false;
    for (int i = 0; i < columnCount(); ++i) {
        if (isColumnHidden(i))
            continue;
        DataGridBand *b = column(i) ? column(i)->band() : nullptr;
        const QRect rect(header->sectionViewportPosition(i), 0, header->sectionSize(i), height);
        if (open && runs.last().first == b)
            runs.last().second = runs.last().second.united(rect);
        else
            runs.append({b, rect});
        open = true;
    }
    return runs;
}

// ---------------------------------------------------------------- footer

void DataGrid::setFooterVisible(bool visible)
{
    m_footerVisible = visible;
    updateGeometries();
    m_footer->setVisible(visible);
}

int DataGrid::footerHeight() const
{
    return m_footerVisible ? fontMetrics().height() + 8 : 0;
}

DataGridSummary *DataGrid::addSummary(const QString &fieldName, Aggregate kind, const QString &displayMask,
                                      DataGridColumn *column)
{
    m_summaries.push_back(
        std::unique_ptr<DataGridSummary>(new DataGridSummary(this, fieldName, kind, displayMask, column)));
    dataChangedSomewhere();
    return m_summaries.back().get();
}

DataGridSummary *DataGrid::summary(int index) const
{
    return index >= 0 && index < int(m_summaries.size()) ? m_summaries[size_t(index)].get() : nullptr;
}

QString DataGrid::footerText(int column) const
{
    const DataGridColumn *c = this->column(column);
    if (!c)
        return QString();
    for (const auto &s : m_summaries)
        if (s->column() == c)
            return s->text();
    return QString();
}

void DataGrid::paintFooter(QPainter *painter, const QRect &area)
{
    fillSolid(*painter, area, palette().color(QPalette::Button));
    painter->setPen(palette().color(QPalette::Mid));
    drawPixelLine(*painter, area.topLeft(), area.topRight());
    const QHeaderView *header = horizontalHeader();
    const int offset = header->x() - m_footer->x();
    for (int i = 0; i < columnCount(); ++i) {
        if (isColumnHidden(i))
            continue;
        QString text;
        try {
            text = footerText(i);
        } catch (...) {
            reportLater(std::current_exception(), true);
        }
        if (text.isEmpty())
            continue;
        const QRect cell(offset + header->sectionViewportPosition(i) + 1, area.top() + 2, header->sectionSize(i) - 2,
                         area.height() - 4);
        painter->setPen(palette().color(QPalette::Mid));
        drawOutline(*painter, cell);
        painter->setPen(palette().color(QPalette::ButtonText));
        const QRect inner = cell.adjusted(TextMargin, 0, -TextMargin, 0);
        drawOneLine(painter, inner, m_model->alignment(i), text);
    }
}

void DataGrid::drawOneLine(QPainter *painter, const QRect &inner, Qt::Alignment alignment, const QString &text,
                           int dpi, const QRect &plain, const QColor &plainColour)
{
    // Eliding shapes the whole text once more only to give it back whole
    // when it fits, so a text that surely fits is drawn as it is.
    KeptText::drawText(*painter, inner, int(alignment) | Qt::TextSingleLine,
                       m_textFit.surelyFits(*painter, text, inner.width(), dpi)
                           ? text
                           : painter->fontMetrics().elidedText(text, Qt::ElideRight, inner.width()),
                       dpi, plain, plainColour);
}

// ---------------------------------------------------------------- cells

int DataGrid::rowCount() const
{
    return m_model->rowCount();
}

QVariant DataGrid::value(int row, int column) const
{
    return m_model->value(row, column);
}

QVariant DataGrid::value(int row, const QString &fieldName) const
{
    return m_model->value(row, fieldName);
}

QString DataGrid::displayText(int row, int column) const
{
    return m_model->displayText(row, column);
}

DataGrid::CellDefaults DataGrid::cellDefaults() const
{
    CellDefaults defaults;
    const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
    const QPalette &colours = palette();
    defaults.base = colours.color(group, QPalette::Base);
    defaults.text = colours.color(group, QPalette::Text);
    defaults.highlight = colours.color(group, QPalette::Highlight);
    defaults.highlightedText = colours.color(group, QPalette::HighlightedText);
    defaults.font = font();
    const QModelIndex current = currentIndex();
    if (current.isValid()) {
        defaults.currentRow = current.row();
        defaults.currentColumn = current.column();
    }
    return defaults;
}

const DataGrid::CellPaint::Column &DataGrid::paintedColumn(CellPaint &paint, int column) const
{
    if (paint.columns.size() <= column)
        paint.columns.resize(column + 1);
    CellPaint::Column &known = paint.columns[column];
    if (!known.known) {
        known.gridColumn = this->column(column);
        known.field = columnField(column);
        known.alignment = m_model->alignment(column);
        known.known = true;
    }
    return known;
}

DataGridCell DataGrid::makeCell(int row, int column, const QRect &rect, CellPaint &paint) const
{
    const CellDefaults &defaults = paint.defaults;
    const CellPaint::Column &shown = paintedColumn(paint, column);
    DataGridCell cell{.row = row,
                      .column = column,
                      .gridColumn = shown.gridColumn,
                      .field = shown.field,
                      .value = shown.field ? shown.field->dataSet()->valueAt(row, shown.field->index()) : QVariant(),
                      .text = m_model->displayText(row, column, shown.field),
                      .rect = rect,
                      .selected = defaults.currentRow == row,
                      .focused = defaults.currentRow == row && defaults.currentColumn == column,
                      .background = defaults.base,
                      .foreground = defaults.text,
                      .font = defaults.font,
                      .alignment = shown.alignment};
    if (m_oddRowColor.isValid() && row % 2 == 1)
        cell.background = m_oddRowColor;
    if (cell.gridColumn && cell.gridColumn->color().isValid())
        cell.background = cell.gridColumn->color();
    if (cell.gridColumn && cell.gridColumn->fontColor().isValid())
        cell.foreground = cell.gridColumn->fontColor();
    if (cell.selected) {
        cell.background = defaults.highlight;
        cell.foreground = defaults.highlightedText;
    }
    return cell;
}

void DataGrid::paintRowPanel(QPainter *painter, const QRect &rect, const QModelIndex &index)
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = rect;
    if (selectionModel() && selectionModel()->isSelected(index))
        option.state |= QStyle::State_Selected;
    if (option.state & QStyle::State_Enabled) {
        QPalette::ColorGroup group = QPalette::Normal;
        if (!(m_model->flags(index) & Qt::ItemIsEnabled)) {
            option.state &= ~QStyle::State_Enabled;
            group = QPalette::Disabled;
        }
        option.palette.setCurrentColorGroup(group);
    }
    if (index == currentIndex() && (hasFocus() || viewport()->hasFocus()))
        option.state |= QStyle::State_HasFocus;
    style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &option, painter, this);
}

QList<DataGrid::DirtyPart> DataGrid::dirtyParts(const QRegion &region) const
{
    const QHeaderView *vertical = verticalHeader();
    const QHeaderView *horizontal = horizontalHeader();
    const bool rightToLeft = isRightToLeft();
    const int x = horizontal->length() - horizontal->offset() - (rightToLeft ? 0 : 1);
    const int y = vertical->length() - vertical->offset() - 1;
    QList<DirtyPart> parts;
    for (QRect dirty : region) {
        dirty.setBottom(std::min(dirty.bottom(), y));
        if (rightToLeft)
            dirty.setLeft(std::max(dirty.left(), viewport()->width() - x));
        else
            dirty.setRight(std::min(dirty.right(), x));
        if (!dirty.isValid())
            continue;
        int left = horizontal->visualIndexAt(dirty.left());
        int right = horizontal->visualIndexAt(dirty.right());
        if (rightToLeft)
            std::swap(left, right);
        if (left == -1)
            left = 0;
        if (right == -1)
            right = horizontal->count() - 1;
        int bottom = vertical->visualIndexAt(dirty.bottom());
        if (bottom == -1)
            bottom = vertical->count() - 1;
        int top = 0;
        if (alternatingRowColors() && vertical->sectionsHidden()) {
            // The view starts from the first row at its scroll offset here.
            const int offset = vertical->offset();
            for (int at = 0; ((at += vertical->sectionSize(top)) <= offset) && top < bottom; ++top) {
            }
        } else {
            top = vertical->visualIndexAt(dirty.top());
        }
        if (top == -1 || top > bottom)
            continue;
        parts.append({dirty, left, right, top, bottom});
    }
    return parts;
}

bool DataGrid::paintCells(const QRegion &region)
{
    const QHeaderView *vertical = verticalHeader();
    const QHeaderView *horizontal = horizontalHeader();
    // (The grid sets no spans.)
    if (!ownPainting || alternatingRowColors() || !dynamic_cast<DataGridDelegate *>(itemDelegate()))
        return false;
    for (int i = 0; i < horizontal->count(); ++i)
        if (itemDelegateForColumn(i))
            return false;
    if (horizontal->count() == 0 || vertical->count() == 0)
        return true;
    QPainter painter(viewport());
    const bool rightToLeft = isRightToLeft();
    const int gridSize = showGrid() ? 1 : 0;
    const int firstVisualRow = std::max(vertical->visualIndexAt(0), 0);
    int lastVisualRow = vertical->visualIndexAt(vertical->height());
    if (lastVisualRow == -1)
        lastVisualRow = m_model->rowCount() - 1;
    int firstVisualColumn = horizontal->visualIndexAt(0);
    int lastVisualColumn = horizontal->visualIndexAt(horizontal->width());
    if (rightToLeft)
        std::swap(firstVisualColumn, lastVisualColumn);
    if (firstVisualColumn == -1)
        firstVisualColumn = 0;
    if (lastVisualColumn == -1)
        lastVisualColumn = horizontal->count() - 1;
    const int columns = lastVisualColumn - firstVisualColumn + 1;
    QBitArray drawn((lastVisualRow - firstVisualRow + 1) * columns);
    CellPaint paint;
    paint.defaults = cellDefaults();
    CellDefaults &defaults = paint.defaults;
    paint.dpi = painter.device() ? painter.device()->logicalDpiY() : 0;
    // Each column's place, for the first of its cells painted.
    struct Place
    {
        int x = 0;
        int width = -1;
    };
    QVarLengthArray<Place, 32> places(horizontal->count());
    // The viewport has filled the repainted region with its background
    // before this paint (as the table view's cells are painted too): a cell
    // of that very colour has nothing left to fill.
    const QWidget *area = viewport();
    if (area->autoFillBackground() && !area->testAttribute(Qt::WA_OpaquePaintEvent)
        && !area->testAttribute(Qt::WA_NoSystemBackground) && !area->testAttribute(Qt::WA_StyledBackground)) {
        const QBrush &background = area->palette().brush(area->backgroundRole());
        if (background.style() == Qt::SolidPattern && background.color().alpha() == 255)
            defaults.filled = background.color();
    }
    for (const auto &[dirty, left, right, top, bottom] : dirtyParts(region)) {
        for (int visualRow = top; visualRow <= bottom; ++visualRow) {
            const int row = vertical->logicalIndex(visualRow);
            if (vertical->isSectionHidden(row))
                continue;
            const int rowY = rowViewportPosition(row);
            const int rowH = QTableView::rowHeight(row) - gridSize;
            for (int visualColumn = left; visualColumn <= right; ++visualColumn) {
                const int bit = (visualRow - firstVisualRow) * columns + visualColumn - firstVisualColumn;
                if (bit < 0 || bit >= drawn.size() || drawn.testBit(bit))
                    continue;
                drawn.setBit(bit);
                const int col = horizontal->logicalIndex(visualColumn);
                if (horizontal->isSectionHidden(col))
                    continue;
                const QModelIndex index = m_model->index(row, col);
                if (!index.isValid())
                    continue;
                Place &place = places[col];
                if (place.width < 0)
                    place = {columnViewportPosition(col) + (gridSize && rightToLeft ? 1 : 0), columnWidth(col) - gridSize};
                paintCell(&painter, QRect(place.x, rowY, place.width, rowH), row, col, false, paint);
            }
        }
    }
    return true;
}

void DataGrid::paintCell(QPainter *painter, const QRect &rect, int row, int column, bool underPanel, CellPaint &paint)
{
    const CellDefaults &defaults = paint.defaults;
    QRect area = rect;
    if (isExpanded(row))
        area.setHeight(std::min(area.height(), rowHeight()));
    DataGridCell cell = makeCell(row, column, area, paint);
    bool styled = true;
    try {
        if (onCellStyle)
            onCellStyle(*this, cell);
    } catch (...) {
        reportLater(std::current_exception(), true);
        styled = false;
    }
    // The style's row panel shows only where the cell leaves it uncovered:
    // under a custom drawing, a background that is not opaque, or below a
    // cell over an expanded row's details.
    const bool panel =
        !underPanel
        && (onCustomDrawCell || !cell.background.isValid() || cell.background.alpha() != 255 || cell.rect != rect);
    if (panel) {
        paintRowPanel(painter, rect, m_model->index(row, column));
        paint.textStateKnown = false; // the style may have left another pen
    }
    bool saved = false;
    try {
        if (styled && onCustomDrawCell) {
            bool done = false;
            painter->save();
            saved = true;
            onCustomDrawCell(*this, *painter, cell, done);
            saved = false;
            painter->restore();
            if (done)
                return;
        }
    } catch (...) {
        // What the hook set on the painter before it failed is not the
        // other cells' to inherit.
        if (saved)
            painter->restore();
        reportLater(std::current_exception(), true);
    }
    // Nothing has been drawn under a cell of the grid's own painting but
    // the viewport's background, unless its row panel was.
    if (underPanel || panel || cell.background != defaults.filled)
        fillSolid(*painter, cell.rect, cell.background);
    const DataGridColumn *c = cell.gridColumn;
    if (c && c->editor() == DataGridColumn::Editor::CheckBox) {
        QStyleOptionButton option;
        option.initFrom(this);
        const int size = style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, this);
        option.rect = QStyle::alignedRect(layoutDirection(), cell.alignment, QSize(size, size), cell.rect);
        option.state = QStyle::State_Enabled | (c->isCheckedText(cell.text) ? QStyle::State_On : QStyle::State_Off);
        style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, painter, this);
        paint.textStateKnown = false;
        return;
    }
    // The cells of a paint mostly share one font and colour: the painter
    // keeps them from the cell before (a hook's custom drawing is undone by
    // the restore around it).
    if (!paint.textStateKnown || !cell.font.isCopyOf(paint.font)) {
        painter->setFont(cell.font);
        paint.font = cell.font;
    }
    if (!paint.textStateKnown || cell.foreground != paint.pen) {
        painter->setPen(cell.foreground);
        paint.pen = cell.foreground;
    }
    paint.textStateKnown = true;
    const QRect inner = cell.rect.adjusted(TextMargin, 0, -TextMargin, 0);
    // The cell shows its background all over, filled here or by the viewport.
    drawOneLine(painter, inner, cell.alignment, cell.text, paint.dpi, cell.rect, cell.background);
}

void DataGrid::toggleCheck(int row, int column)
{
    const DataGridColumn *c = this->column(column);
    if (isReadOnly() || !c || c->isReadOnly() || c->editor() != DataGridColumn::Editor::CheckBox)
        return;
    guarded(this, [&] {
        Field *f = columnField(column);
        DataSource *source = dataSource();
        if (!f || f->isReadOnly() || !source)
            return;
        if (!m_model->setCurrentRow(row) || !source->edit())
            return;
        const bool checked = c->isCheckedText(displayText(row, column));
        f->setAsString(firstValue(checked ? c->valueUnchecked() : c->valueChecked()));
        if (c->immediatePost())
            f->dataSet()->post();
    });
}

int DataGrid::currentRow() const
{
    return m_model->currentRow();
}

bool DataGrid::setCurrentRow(int row)
{
    return m_model->setCurrentRow(row);
}

int DataGrid::currentColumn() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.column() : -1;
}

void DataGrid::setCurrentColumn(int column)
{
    const int row = std::max(currentRow(), 0);
    if (row < rowCount() && column >= 0 && column < columnCount())
        setCurrentIndex(m_model->index(row, column));
}

void DataGrid::selectNextColumn()
{
    const int columns = columnCount();
    if (columns == 0 || rowCount() == 0)
        return;
    int column = currentColumn();
    for (int step = 0; step < columns; ++step) {
        column = (column + 1) % columns;
        if (!isColumnHidden(column))
            break;
    }
    setCurrentColumn(column);
}

bool DataGrid::isReadOnly() const
{
    return m_model->isReadOnly();
}

void DataGrid::setReadOnly(bool readOnly)
{
    m_model->setReadOnly(readOnly);
    setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                             : QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    viewport()->update();
}

void DataGrid::setOddRowColor(const QColor &color)
{
    m_oddRowColor = color;
    viewport()->update();
}

int DataGrid::rowHeight() const
{
    return verticalHeader()->defaultSectionSize();
}

QRect DataGrid::cellRect(int row, int column) const
{
    if (!m_model || row < 0 || row >= rowCount() || column < 0 || column >= columnCount() || isColumnHidden(column))
        return QRect();
    QRect rect = visualRect(m_model->index(row, column));
    if (isExpanded(row))
        rect.setHeight(std::min(rect.height(), rowHeight()));
    rect = rect.intersected(viewport()->rect());
    return rect.isEmpty() ? QRect() : rect.translated(viewport()->pos());
}

DataGridHit DataGrid::hitTest(const QPoint &pos) const
{
    DataGridHit hit;
    const QHeaderView *header = horizontalHeader();
    auto setColumn = [&](int column) {
        hit.column = column;
        hit.fieldName = column >= 0 ? columnFieldName(column) : QString();
    };
    if (m_footer->isVisible() && m_footer->geometry().contains(pos)) {
        hit.area = DataGridHit::Area::Footer;
        setColumn(header->logicalIndexAt(pos.x() - header->x()));
        return hit;
    }
    if (header->isVisible() && header->geometry().contains(pos)) {
        const QPoint p = pos - header->pos();
        setColumn(header->logicalIndexAt(p.x()));
        if (p.y() < static_cast<const DataGridHeader *>(header)->bandHeight()) {
            hit.area = DataGridHit::Area::BandHeader;
            hit.band = column(hit.column) ? column(hit.column)->band() : nullptr;
        } else {
            hit.area = DataGridHit::Area::ColumnHeader;
        }
        return hit;
    }
    const QHeaderView *rows = verticalHeader();
    if (rows->isVisible() && rows->geometry().contains(pos)) {
        const int y = pos.y() - rows->y();
        const int row = rows->logicalIndexAt(y);
        if (row >= 0 && y - rows->sectionViewportPosition(row) < rowHeight() && !m_noDetail.contains(row)) {
            hit.area = DataGridHit::Area::ExpandButton;
            hit.row = row;
        }
        return hit;
    }
    if (!viewport()->geometry().contains(pos))
        return hit;
    const QPoint p = pos - viewport()->pos();
    const int row = rowAt(p.y());
    if (row < 0)
        return hit;
    if (isExpanded(row) && p.y() >= rowViewportPosition(row) + rowHeight()) {
        hit.area = DataGridHit::Area::Detail;
        hit.row = row;
        return hit;
    }
    const int col = columnAt(p.x());
    if (col < 0)
        return hit;
    hit.area = DataGridHit::Area::Cell;
    hit.row = row;
    setColumn(col);
    return hit;
}

void DataGrid::reportLater(std::exception_ptr error, bool painting) const
{
    if (m_reportPending || (painting && m_paintFailureReported))
        return;
    m_reportPending = true;
    if (painting)
        m_paintFailureReported = true;
    auto *self = const_cast<DataGrid *>(this);
    QTimer::singleShot(0, self, [self, error] {
        self->m_reportPending = false;
        guarded(self, [&] { std::rethrow_exception(error); });
    });
}

// ---------------------------------------------------------------- layout and events

DataGrid::LayoutState DataGrid::layoutState() const
{
    LayoutState state;
    state.size = size();
    state.contents = contentsRect();
    state.margins = viewportMargins();
    state.viewport = viewport()->geometry();
    state.direction = layoutDirection();
    const QHeaderView *columns = horizontalHeader();
    const QHeaderView *rows = verticalHeader();
    // The headers' extents as the table view works them out.
    state.columnsHeaderShown = !columns->isHidden();
    if (state.columnsHeaderShown)
        state.columnsHeaderHeight =
            std::min(std::max(columns->minimumHeight(), columns->sizeHint().height()), columns->maximumHeight());
    state.rowsHeaderShown = !rows->isHidden();
    if (state.rowsHeaderShown)
        state.rowsHeaderWidth = std::min(std::max(rows->minimumWidth(), rows->sizeHint().width()), rows->maximumWidth());
    state.columnsHeader = columns->geometry();
    state.rowsHeader = rows->geometry();
    state.columns = columns->count();
    state.rows = rows->count();
    state.columnsLength = columns->length();
    state.rowsLength = rows->length();
    state.columnsOffset = columns->offset();
    state.rowsOffset = rows->offset();
    lastSections(columns, state.size.width(), state.lastColumns);
    lastSections(rows, state.size.height(), state.lastRows);
    const auto barState = [](const QScrollBar *bar, ScrollBarState &into) {
        into.minimum = bar->minimum();
        into.maximum = bar->maximum();
        into.pageStep = bar->pageStep();
        into.singleStep = bar->singleStep();
        into.value = bar->value();
        // The scroll area shows and hides the bar's container, not the bar.
        into.shown = bar->parentWidget() && !bar->parentWidget()->isHidden();
    };
    barState(horizontalScrollBar(), state.horizontal);
    barState(verticalScrollBar(), state.vertical);
    state.footer = footerHeight();
    state.footerArea = m_footer->geometry();
    state.footerShown = !m_footer->isHidden();
    return state;
}

bool DataGrid::layoutDecidedByState() const
{
    return layoutOnlyOnChange && state() != QAbstractItemView::EditingState && m_details.empty()
        && sizeAdjustPolicy() == QAbstractScrollArea::AdjustIgnored
        && horizontalScrollBarPolicy() == Qt::ScrollBarAsNeeded && verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded
        && !cornerWidget();
}

void DataGrid::setPlainLayout(bool plain)
{
    layoutOnlyOnChange = !plain;
}

void DataGrid::updateGeometries()
{
    // Setting the margins below resizes the viewport, which lays the grid out
    // again: that inner round has nothing to add.
    if (m_inLayout)
        return;
    // A form adds its columns one by one before it is shown, and each change
    // would measure every caption again: a hidden grid is laid out once, when
    // it is shown.
    if (!isVisible()) {
        // Shown over the state its last layout left, it need not be laid
        // out again: that state is kept.
        m_layoutPending = true;
        return;
    }
    layOut();
}

void DataGrid::layOutAhead()
{
    // The table view lays out a shown grid only.
    if (isVisible() || m_inLayout || !layoutOnlyOnChange)
        return;
    // A first layout that shows or hides a scroll bar has the table view's
    // figures worked out for the viewport as it was: the show lays the grid
    // out twice then, as here.
    layOut();
    if (!m_settledLayout)
        layOut();
}

void DataGrid::layOut()
{
    m_layoutPending = false;
    // The table view sets the margins, the headers' places and the scroll
    // bars anew on every request, and every margin set lays the scroll area
    // out again (asking the style for each scroll bar's size several times):
    // over the state the last layout left nothing would change.
    const bool decided = layoutDecidedByState();
    const LayoutState before = decided ? layoutState() : LayoutState();
    if (decided && m_settledLayout && *m_settledLayout == before)
        return;
    m_settledLayout.reset();
    m_inLayout = true;
    QTableView::updateGeometries();
    const int footer = footerHeight();
    const QMargins margins = viewportMargins();
    // The table laid its rows out for the viewport without the footer, and
    // setting the footer's margin below decides the scroll bars on the range
    // they hold then: the vertical one gets the range of the viewport above
    // the footer first. Otherwise rows that fit only without the footer have
    // the bar hidden by the table's range and shown by this one in turn, for
    // ever.
    const auto rowsRange = [this](int height) {
        QScrollBar *bar = verticalScrollBar();
        bar->setRange(0, std::max(0, verticalHeader()->length() - height));
        bar->setPageStep(height);
    };
    if (footer > 0)
        rowsRange(viewport()->height() - (footer - margins.bottom()));
    if (margins.bottom() != footer)
        setViewportMargins(margins.left(), margins.top(), margins.right(), footer);
    const QRect area = viewport()->geometry();
    if (footer > 0) {
        rowsRange(area.height());
        const int rowsWidth = verticalHeader()->isVisible() ? verticalHeader()->width() : 0;
        if (verticalHeader()->isVisible())
            verticalHeader()->setGeometry(area.left() - rowsWidth, area.top(), rowsWidth, area.height());
        m_footer->setGeometry(area.left() - rowsWidth, area.bottom() + 1, area.width() + rowsWidth, footer);
        m_footer->show();
        m_footer->update();
    } else {
        m_footer->hide();
    }
    layoutDetails();
    m_inLayout = false;
    if (!decided)
        return;
    // Settled: the scroll area showed each bar as the ranges before this
    // layout asked (the table view sets the margins before the ranges), and
    // as the ranges it left ask. Then the same request lays everything out
    // the same way again.
    LayoutState after = layoutState();
    if (after.horizontal.shown == before.horizontal.needed() && after.horizontal.shown == after.horizontal.needed()
        && after.vertical.shown == before.vertical.needed() && after.vertical.shown == after.vertical.needed())
        m_settledLayout = std::move(after);
}

void DataGrid::showEvent(QShowEvent *event)
{
    QTableView::showEvent(event);
    if (m_layoutPending)
        updateGeometries();
}

void DataGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    layoutDetails();
    if (dx)
        m_footer->update();
}

void DataGrid::setGridStyle(Qt::PenStyle style)
{
    m_gridStyle = style;
    // The table view strokes every grid line pixel by pixel: the grid's
    // lines of a form cost more than the texts of its cells. Solid ones are
    // drawn here instead, and the view is given no pen for them.
    QTableView::setGridStyle(style == Qt::SolidLine ? Qt::NoPen : style);
}

void DataGrid::setPlainPainting(bool plain)
{
    ownPainting = !plain;
}

bool DataGrid::event(QEvent *event)
{
    // The scroll area's own painting is its frame (and the corner between
    // two scroll bars, left to it).
    if (event->type() == QEvent::Paint && paintFrame())
        return true;
    return QTableView::event(event);
}

bool DataGrid::paintFrame()
{
    static const QByteArray fusion = QByteArrayLiteral("QFusionStyle");
    if (!ownPainting || frameShape() != QFrame::StyledPanel || style()->metaObject()->className() != fusion
        || cornerWidget())
        return false;
    QStyleOptionFrame option;
    initStyleOption(&option);
    if (option.palette.cacheKey() != m_framePalette || int(option.state) != m_frameState) {
        // Fusion strokes a one-pixel outline pixel by pixel: its colour is
        // found once from the style's own drawing of a frame three pixels wide.
        QImage probe(3, 3, QImage::Format_ARGB32_Premultiplied);
        probe.fill(Qt::transparent);
        {
            QPainter painter(&probe);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            QStyleOptionFrame small = option;
            small.rect = probe.rect();
            style()->drawControl(QStyle::CE_ShapedFrame, &small, &painter, this);
        }
        const QRgb colour = probe.pixel(0, 0);
        bool outline = qAlpha(colour) == 255 && probe.pixel(1, 1) == 0;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x)
                if (x != 1 || y != 1)
                    outline = outline && probe.pixel(x, y) == colour;
        m_frameColour = outline ? QColor::fromRgba(colour) : QColor();
        m_framePalette = option.palette.cacheKey();
        m_frameState = int(option.state);
    }
    if (!m_frameColour.isValid())
        return false;
    // Between two scroll bars the scroll area paints the corner first, with
    // a painter of its own.
    const QWidget *horizontal = horizontalScrollBar()->parentWidget();
    const QWidget *vertical = verticalScrollBar()->parentWidget();
    if (horizontal && vertical && horizontal != this && vertical != this && horizontal->isVisible()
        && vertical->isVisible()) {
        QStyleOption corner;
        corner.initFrom(this);
        corner.rect = QRect(vertical->x(), horizontal->y(), vertical->width(), horizontal->height());
        QPainter painter(this);
        style()->drawPrimitive(QStyle::PE_PanelScrollAreaCorner, &corner, &painter, this);
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setPen(m_frameColour);
    drawOutline(painter, option.rect);
    return true;
}

void DataGrid::paintGridLines(const QRegion &region)
{
    const QHeaderView *vertical = verticalHeader();
    const QHeaderView *horizontal = horizontalHeader();
    // Where the view would have stroked them with a solid pen (its own
    // style, if set directly on the view, is its to draw).
    if (!showGrid() || m_gridStyle != Qt::SolidLine || QTableView::gridStyle() != Qt::NoPen
        || horizontal->count() == 0 || vertical->count() == 0 || !itemDelegate())
        return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QColor color = QColor::fromRgba(QRgb(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
    const QPen pen(color, 1, Qt::SolidLine);
    QPainter painter(viewport());
    // A line of a one-pixel pen through the middle of a row of pixels covers
    // that row from its first pixel to its last, as a filled rectangle one
    // pixel high does; a colour that is not opaque, or a painter that does
    // not draw straight onto the pixels, gets the line itself.
    const bool filled = ownPainting && color.alpha() == 255 && painter.transform().type() == QTransform::TxNone;
    const auto line = [&](int x1, int y1, int x2, int y2) {
        if (filled)
            fillSolid(painter, QRect(QPoint(x1, y1), QPoint(x2, y2)), color);
        else
            painter.drawLine(QLineF(x1 + 0.5, y1 + 0.5, x2 + 0.5, y2 + 0.5));
    };
    painter.setPen(pen);
    // The same rows and columns, in the same parts of the region, as the
    // table view's own painting goes through.
    const bool rightToLeft = isRightToLeft();
    const bool drawWhenHidden = style()->styleHint(QStyle::SH_Table_AlwaysDrawLeftTopGridLines, &option, this);
    for (auto [dirty, left, right, top, bottom] : dirtyParts(region)) {
        while (vertical->isSectionHidden(vertical->logicalIndex(bottom)))
            --bottom;
        for (int visual = top; visual <= bottom; ++visual) {
            const int row = vertical->logicalIndex(visual);
            if (vertical->isSectionHidden(row))
                continue;
            const int rowBottom = rowViewportPosition(row) + QTableView::rowHeight(row) - 1;
            line(dirty.left(), rowBottom, dirty.right(), rowBottom);
        }
        for (int visual = left; visual <= right; ++visual) {
            const int col = horizontal->logicalIndex(visual);
            if (horizontal->isSectionHidden(col))
                continue;
            const int at = columnViewportPosition(col) + (rightToLeft ? 0 : columnWidth(col) - 1);
            line(at, dirty.top(), at, dirty.bottom());
        }
        // The first row's and column's outer lines some styles want where the headers are hidden.
        if (drawWhenHidden && horizontal->isHidden()) {
            const int row = vertical->logicalIndex(top);
            if (!vertical->isSectionHidden(row) && rowViewportPosition(row) == dirty.top())
                painter.drawLine(dirty.left(), dirty.top(), dirty.right(), dirty.top());
        }
        if (drawWhenHidden && vertical->isHidden()) {
            const int col = horizontal->logicalIndex(left);
            if (!horizontal->isSectionHidden(col)) {
                int colX = columnViewportPosition(col);
                if (rightToLeft)
                    colX += columnWidth(left) - 1;
                if (colX == (rightToLeft ? dirty.right() : dirty.left()))
                    painter.drawLine(colX, dirty.top(), colX, dirty.bottom());
            }
        }
    }
}

void DataGrid::paintEvent(QPaintEvent *event)
{
    // The table view builds a style option for every cell and has the style
    // draw a row panel under it that the cell's own background then covers.
    if (!paintCells(event->region()))
        QTableView::paintEvent(event);
    paintGridLines(event->region());
    if (rowCount() > 0)
        return;
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    const QRect area = viewport()->rect().adjusted(0, TextMargin * 2, 0, 0);
    painter.drawText(area, Qt::AlignHCenter | Qt::AlignTop,
                     GridLocalizer::instance().text(QString::fromLatin1(GridText::NoDataInfoText),
                                                    QStringLiteral("<Nenhum dado para exibir>")));
}

void DataGrid::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && state() != QAbstractItemView::EditingState) {
        emit enterPressed();
        if (m_kind != Kind::Plain && m_enterNextCell && rowCount() > 0) {
            const int columns = columnCount();
            int row = std::max(currentRow(), 0);
            int column = currentColumn();
            for (int step = 0; step < columns; ++step) {
                if (++column >= columns) {
                    column = 0;
                    if (row + 1 < rowCount())
                        ++row;
                }
                if (!isColumnHidden(column))
                    break;
            }
            setCurrentIndex(m_model->index(row, column));
            event->accept();
            return;
        }
    }
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier
        && state() != QAbstractItemView::EditingState) {
        const DataGridColumn *c = column(currentColumn());
        if (c && c->editor() == DataGridColumn::Editor::CheckBox) {
            toggleCheck(currentRow(), currentColumn());
            event->accept();
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

bool DataGrid::viewportEvent(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QTableView::viewportEvent(event);
    auto *help = static_cast<QHelpEvent *>(event);
    const DataGridHit hit = hitTest(viewport()->mapTo(this, help->pos()));
    QString text;
    if (hit.area == DataGridHit::Area::Cell) {
        try {
            if (onCellHint)
                text = onCellHint(*this, hit.row, hit.column);
        } catch (...) {
            reportLater(std::current_exception());
        }
        if (text.isEmpty() && column(hit.column))
            text = column(hit.column)->hint();
    }
    if (text.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
    } else {
        const QRect cell = cellRect(hit.row, hit.column).translated(-viewport()->pos());
        QToolTip::showText(help->globalPos(), text, viewport(), cell);
    }
    return true;
}

// ---------------------------------------------------------------- detail level

void DataGrid::setDetailLevel(Query *detailTemplate, const QString &masterKeyField, const QString &detailKeyParam)
{
    collapseAll();
    m_noDetail.clear();
    m_detailTemplate = detailTemplate;
    m_masterKeyField = masterKeyField;
    m_detailKeyParam = detailKeyParam;
    if (detailTemplate)
        useRowHeader();
    if (detailTemplate && !m_detailPrototype) {
        m_detailPrototype = std::make_unique<DataGrid>();
        m_detailPrototype->setKind(Kind::TableView);
    } else if (!detailTemplate) {
        m_detailPrototype.reset();
    }
    applyColumnLayout();
}

void DataGrid::useRowHeader()
{
    if (dynamic_cast<DataGridRowHeader *>(verticalHeader()))
        return;
    const int height = rowHeight();
    const bool shown = !verticalHeader()->isHidden();
    auto *rows = new DataGridRowHeader(this);
    setVerticalHeader(rows);
    rows->setDefaultSectionSize(height);
    rows->setVisible(shown);
    connect(rows, &QHeaderView::sectionResized, this, [this] { layoutDetails(); });
}

bool DataGrid::isExpanded(int row) const
{
    return m_details.count(row) > 0;
}

Query *DataGrid::detailDataSet(int row) const
{
    const auto found = m_details.find(row);
    return found == m_details.end() ? nullptr : found->second->query.get();
}

DataGrid *DataGrid::detailGrid(int row) const
{
    const auto found = m_details.find(row);
    return found == m_details.end() ? nullptr : found->second->view.data();
}

int DataGrid::detailHeight(int records) const
{
    const DataGrid &p = *m_detailPrototype;
    int width = 0;
    for (int i = 0; i < p.columnCount(); ++i)
        if (p.isColumnShown(i))
            width += p.column(i) ? p.column(i)->width() : p.horizontalHeader()->defaultSectionSize();
    const int frame = 2 * p.frameWidth();
    int height = p.horizontalHeader()->sizeHint().height() + std::min(records, MaxDetailRows) * p.rowHeight()
        + p.footerHeight() + frame;
    if (width + frame > viewport()->width() - DetailIndent)
        height += p.horizontalScrollBar()->sizeHint().height();
    return height;
}

void DataGrid::setExpanded(int row, bool expanded)
{
    if (!m_detailTemplate || row < 0 || row >= rowCount() || expanded == isExpanded(row))
        return;
    if (!expanded) {
        m_details.erase(row);
        verticalHeader()->resizeSection(row, rowHeight());
        layoutDetails();
        return;
    }
    if (m_noDetail.contains(row))
        return;
    std::unique_ptr<Query> q = m_detailTemplate->copy();
    q->paramByName(m_detailKeyParam).setValue(value(row, m_masterKeyField));
    q->open();
    if (q->isEmpty()) {
        m_noDetail.insert(row);
        verticalHeader()->viewport()->update();
        return;
    }
    auto detail = std::make_unique<DetailRow>();
    detail->height = detailHeight(q->recordCount());
    detail->source = std::make_unique<DataSource>(q.get());
    detail->query = std::move(q);
    const int height = detail->height;
    m_details[row] = std::move(detail);
    verticalHeader()->resizeSection(row, rowHeight() + height);
    layoutDetails();
}

void DataGrid::expandAll()
{
    for (int row = 0; row < rowCount(); ++row)
        setExpanded(row, true);
}

void DataGrid::collapseAll()
{
    const int height = rowHeight();
    for (const auto &entry : m_details)
        if (entry.first < rowCount())
            verticalHeader()->resizeSection(entry.first, height);
    m_details.clear();
}

void DataGrid::clearDetails()
{
    m_details.clear();
}

void DataGrid::layoutDetails()
{
    if (m_details.empty())
        return;
    const QRect area = viewport()->rect();
    for (auto &[row, detail] : m_details) {
        const QRect rect(DetailIndent, rowViewportPosition(row) + rowHeight(),
                         std::max(0, area.width() - DetailIndent), detail->height);
        const bool onScreen = rect.intersects(area);
        if (onScreen && !detail->view) {
            auto *view = new DataGrid(viewport());
            view->copySettingsFrom(*m_detailPrototype);
            view->setDataSource(detail->source.get());
            detail->view = view;
        }
        if (detail->view) {
            detail->view->setGeometry(rect);
            detail->view->setVisible(onScreen);
        }
    }
}

void DataGrid::copySettingsFrom(const DataGrid &other)
{
    if (&other == this)
        return;
    setKind(other.m_kind);
    m_summaries.clear();
    m_columns.clear();
    m_bands.clear();
    for (const auto &b : other.m_bands) {
        m_bands.push_back(std::unique_ptr<DataGridBand>(new DataGridBand(this, b->caption())));
        m_bands.back()->m_visible = b->isVisible();
    }
    for (const auto &c : other.m_columns) {
        auto copy = std::unique_ptr<DataGridColumn>(new DataGridColumn(this, c->index()));
        copy->m_width = c->m_width;
        copy->m_visible = c->m_visible;
        copy->m_color = c->m_color;
        copy->m_fontColor = c->m_fontColor;
        copy->m_band = c->m_band ? band(c->m_band->index()) : nullptr;
        copy->m_hint = c->m_hint;
        copy->m_valueChecked = c->m_valueChecked;
        copy->m_valueUnchecked = c->m_valueUnchecked;
        copy->m_immediatePost = c->m_immediatePost;
        m_columns.push_back(std::move(copy));
    }
    // The model's reset lays the copied columns out.
    m_model->setDeclaredColumns(other.m_model->declaredColumns());
    for (const auto &s : other.m_summaries) {
        DataGridColumn *under = s->column() ? column(s->column()->index()) : nullptr;
        m_summaries.push_back(std::unique_ptr<DataGridSummary>(
            new DataGridSummary(this, s->fieldName(), s->kind(), s->displayMask(), under)));
        m_summaries.back()->onGetText = s->onGetText;
    }
    onCellStyle = other.onCellStyle;
    onCustomDrawCell = other.onCustomDrawCell;
    onCellHint = other.onCellHint;
    m_bandHeaders = other.m_bandHeaders;
    setReadOnly(other.isReadOnly());
    m_enterNextCell = other.m_enterNextCell;
    m_fitContents = other.m_fitContents;
    m_oddRowColor = other.m_oddRowColor;
    setEnterRole(this, enterRole(&other));
    setFooterVisible(other.m_footerVisible);
}
