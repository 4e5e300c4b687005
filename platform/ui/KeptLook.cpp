#include "KeptLook.h"

#include "KeptPixels.h"
#include "KeptText.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHash>
#include <QImage>
#include <QLineEdit>
#include <QPaintEngine>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QThread>
#include <QVarLengthArray>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

namespace {

// ---- One palette per set of colours -------------------------------------

// Palettes handed to the style in place of the widgets' own. Each is a
// palette of its own (its own cache key), one per set of brushes and current
// colour group, so that what the style keeps under a palette's key is shared
// by every widget whose palette has the same colours, and by nothing else.
struct SharedPalette
{
    QPalette palette;
    // Every brush of every group a plain colour: pictures drawn with it do
    // not depend on where they are drawn.
    bool plain = false;
};

constexpr int kMaxSharedPalettes = 48;

// Never destroyed, as the kept texts: the host unloads the library before its
// application ends.
std::vector<SharedPalette> &sharedPalettes()
{
    static auto *palettes = new std::vector<SharedPalette>;
    return *palettes;
}

bool allBrushesPlain(const QPalette &palette)
{
    for (int group = 0; group < QPalette::NColorGroups; ++group)
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const Qt::BrushStyle style =
                palette.brush(QPalette::ColorGroup(group), QPalette::ColorRole(role)).style();
            if (style != Qt::SolidPattern && style != Qt::NoBrush)
                return false;
        }
    return true;
}

// The index of the shared palette with palette's brushes and current group;
// -1 when the table is full and this one is new.
int sharedPaletteIndex(const QPalette &palette)
{
    auto &palettes = sharedPalettes();
    const int count = int(palettes.size());
    for (int i = 0; i < count; ++i)
        if (palettes[i].palette.isCopyOf(palette))
            return i;
    // The widgets of a form share their parent's palette's brushes: they are
    // compared once, and found again by the palette's cache key (the same
    // for palettes of the same brushes, another once a brush changes) and
    // current group.
    static auto *found = new QHash<QPair<qint64, int>, int>;
    const QPair<qint64, int> identity(palette.cacheKey(), int(palette.currentColorGroup()));
    if (const auto known = found->constFind(identity); known != found->constEnd())
        return *known;
    if (found->size() >= 1024)
        found->clear();
    for (int i = 0; i < count; ++i) {
        const QPalette &candidate = palettes[i].palette;
        if (candidate.currentColorGroup() == palette.currentColorGroup() && candidate == palette) {
            found->insert(identity, i);
            return i;
        }
    }
    if (count >= kMaxSharedPalettes)
        return -1;
    found->insert(identity, count);
    // A copy of its own: changing one brush and putting it back detaches it,
    // so it gets a cache key no widget's palette has.
    QPalette own = palette;
    const QBrush window = own.brush(QPalette::Active, QPalette::Window);
    own.setBrush(QPalette::Active, QPalette::Window, QBrush(Qt::transparent, Qt::Dense7Pattern));
    own.setBrush(QPalette::Active, QPalette::Window, window);
    own.setCurrentColorGroup(palette.currentColorGroup());
    palettes.push_back({own, allBrushesPlain(own)});
    return count;
}

// ---- Kept pictures --------------------------------------------------------

struct KeptPicture
{
    // Null for a case the style draws beyond the option's rectangle: that
    // one is drawn by the style every time.
    QImage image;
    // When only a border of this many pixels holds anything, only the border
    // is copied: the clear inside leaves the pixels below as they are.
    int ring = 0;
    // The image's pixels that are not clear, put over those below without
    // the raster engine where the painter allows.
    KeptPixels::Runs runs;
    // Drawn over the pixels it is copied onto, and copied in their place.
    bool replaces = false;
    // Those pixels.
    QImage below;
    // A picture of many see-through pixels (a group box's tinted inside) as
    // it lands over pixels of one colour, in the format of the image it was
    // put on, and that colour.
    mutable QImage overPlain;
    mutable quint32 plainColour = 0;
};

constexpr qsizetype kMaxKeptBytes = 16 * 1024 * 1024;

// A key of its own to keep, where key may be a writer's words.
QByteArray owned(const QByteArray &key)
{
    return QByteArray(key.constData(), key.size());
}

struct PictureStore
{
    QHash<QByteArray, KeptPicture> pictures;
    qsizetype bytes = 0;
    long long drawn = 0;
    // Kept cases found with no picture and drawn by the style.
    long long byStyle = 0;

    // Keeps a picture just drawn under key; beyond the cap every picture
    // kept so far is dropped first.
    QHash<QByteArray, KeptPicture>::const_iterator keep(const QByteArray &key, const KeptPicture &picture)
    {
        const qsizetype size = picture.image.sizeInBytes() + picture.below.sizeInBytes() + key.size();
        if (bytes + size > kMaxKeptBytes) {
            pictures.clear();
            bytes = 0;
        }
        bytes += size;
        ++drawn;
        return pictures.insert(owned(key), picture);
    }
};

// Sets drawing to draw as painter does: its hints, pen, brush and origin,
// font and direction.
void drawLike(QPainter &drawing, const QPainter &painter)
{
    drawing.setRenderHints(painter.renderHints());
    drawing.setPen(painter.pen());
    drawing.setBrush(painter.brush());
    drawing.setBrushOrigin(painter.brushOrigin());
    drawing.setFont(painter.font());
    drawing.setLayoutDirection(painter.layoutDirection());
}

PictureStore &store()
{
    static auto *kept = new PictureStore;
    return *kept;
}

// Set while a picture is being drawn: the style's nested calls for the same
// element (a line edit's panel asks for its frame) belong to that picture.
int drawingPicture = 0;

// Whether a picture drawn at the origin of a fresh image and copied through
// painter lands on the same pixels the style would draw through it.
bool copiesExactly(const QPainter *painter)
{
    if (!painter->isActive() || painter->opacity() != 1.0
        || painter->compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    const QPaintEngine *engine = painter->paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster)
        return false;
    const QTransform transform = painter->deviceTransform();
    return transform.type() <= QTransform::TxTranslate && transform.dx() == qRound(transform.dx())
        && transform.dy() == qRound(transform.dy());
}

// Gathers the words that decide a picture's pixels; key() is the picture's
// name in the store.
class KeyWriter
{
public:
    KeyWriter &operator<<(qint64 value)
    {
        m_words.append(value);
        return *this;
    }
    KeyWriter &operator<<(const QRect &rect) { return *this << rect.x() << rect.y() << rect.width() << rect.height(); }
    KeyWriter &operator<<(const QSize &size) { return *this << size.width() << size.height(); }
    // What of a painter's state decides the pixels it draws: its hints, pen,
    // brush and brush origin.
    KeyWriter &operator<<(const QPainter &painter)
    {
        const QPen pen = painter.pen();
        const QBrush brush = painter.brush();
        const QPointF origin = painter.brushOrigin();
        return *this << qint64(painter.renderHints()) << qint64(pen.style()) << qint64(pen.color().rgba64())
                     << qint64(pen.widthF() * 1000) << qint64(pen.isCosmetic()) << qint64(brush.style())
                     << qint64(brush.color().rgba64()) << qint64(origin.x() * 1000) << qint64(origin.y() * 1000);
    }
    // The font's height and resolution, which decide where a text's glyphs fall.
    KeyWriter &operator<<(const QFontMetrics &metrics)
    {
        return *this << metrics.height() << qint64(metrics.fontDpi() * 1000);
    }
    // A text, with its length so that two texts cannot run into each other.
    KeyWriter &operator<<(const QString &text)
    {
        *this << text.size();
        const qsizetype at = m_words.size();
        m_words.resize(at + (text.size() + 3) / 4);
        auto *chars = reinterpret_cast<char *>(m_words.data() + at);
        std::memset(chars, 0, size_t(m_words.size() - at) * sizeof(qint64));
        std::memcpy(chars, text.constData(), size_t(text.size()) * sizeof(QChar));
        return *this;
    }
    // The words as they stand, to look a picture up with: valid while the
    // writer lives and is not written to; a key kept is copied (owned()).
    QByteArray key() const
    {
        return QByteArray::fromRawData(reinterpret_cast<const char *>(m_words.constData()),
                                       m_words.size() * qsizetype(sizeof(qint64)));
    }

private:
    QVarLengthArray<qint64, 64> m_words;
};


// The option as its kind when it carries a shared palette of plain colours,
// with the words every picture of element starts with written into words;
// nullptr when the style draws it itself.
template <typename Option>
const Option *pictureOption(const QStyleOption *option, qint64 element, KeyWriter &words)
{
    const auto *typed = qstyleoption_cast<const Option *>(option);
    if (!typed)
        return nullptr;
    const int index = sharedPaletteIndex(typed->palette);
    if (index < 0 || !sharedPalettes()[index].plain)
        return nullptr;
    words << element << qint64(typed->state) << qint64(typed->direction) << index;
    return typed;
}

// The index of font among those met so far, so that a key names a font by a
// number; -1 when the table is full and this one is new. Never destroyed,
// as the kept texts.
int fontIndex(const QFont &font)
{
    static auto *fonts = new std::vector<QFont>;
    const int count = int(fonts->size());
    for (int i = 0; i < count; ++i)
        if ((*fonts)[i] == font && (*fonts)[i].resolveMask() == font.resolveMask())
            return i;
    if (count >= 64)
        return -1;
    fonts->push_back(font);
    return count;
}

bool drawOverBackground(QPainter *painter, const QRect &rect, KeyWriter &words,
                        const std::function<void(QPainter *, const QPoint &)> &draw, int reach = 0);

// What of an option's font metrics decides the pixels drawn with font, as
// words for a key that names font by its index: their resolution when they
// are font's own (their height is then font's, and working it out for a
// font whose engine was not looked up yet costs a font cache search), else
// their height too.
qint64 fontWords(const QFontMetrics &metrics, const QFont &font)
{
    const qint64 dpi = qint64(metrics.fontDpi() * 1000);
    if (metrics == QFontMetrics(font))
        return dpi;
    return -(dpi * 4096 + metrics.height());
}

// The clear margin a picture is drawn with, to see that nothing lands
// beyond the option's rectangle.
constexpr int kMargin = 8;

// Whether nothing of image outside inside differs from clear.
bool onlyInside(const QImage &image, const QRect &inside, quint32 clear = 0)
{
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const quint32 *>(image.constScanLine(y));
        const bool row = y >= inside.top() && y <= inside.bottom();
        for (int x = 0; x < image.width(); ++x) {
            if (row && x == inside.left()) {
                x = inside.right();
                continue;
            }
            if (line[x] != clear)
                return false;
        }
    }
    return true;
}

// The ring of pixels around a clear inside, or 0.
int clearInsideRing(const QImage &image)
{
    static constexpr int rings[] = {1, 2, 3, 4, 6, 8};
    for (int ring : rings) {
        const int w = image.width() - 2 * ring;
        const int h = image.height() - 2 * ring;
        if (w < 8 || h < 8)
            return 0;
        bool clear = true;
        for (int y = ring; clear && y < ring + h; ++y) {
            const auto *line = reinterpret_cast<const quint32 *>(image.constScanLine(y)) + ring;
            for (int x = 0; x < w; ++x)
                if (line[x] != 0) {
                    clear = false;
                    break;
                }
        }
        if (clear)
            return ring;
    }
    return 0;
}

// Puts a picture of many see-through pixels over pixels below it of one
// colour, within the part repainted, as drawImage blends it there: blended
// once over that colour by the raster engine (the very blend drawImage
// does, on an image of the same format) and copied in place of those
// pixels. The raster engine blends a large picture on the GUI thread pool's
// threads and waits for them; copying costs a fraction of it. False, with
// nothing drawn, where the pixels below are not all of one colour or the
// painter allows it only through drawImage.
bool copiedOverPlainColour(QPainter *painter, const QPoint &at, const KeptPicture &kept)
{
    const QImage &picture = kept.image;
    if (picture.devicePixelRatio() != 1.0 || picture.format() != QImage::Format_ARGB32_Premultiplied)
        return false;
    QPoint shift;
    QRegion clip;
    QImage *target = KeptPixels::plainImage(*painter, &shift, &clip);
    if (!target)
        return false;
    const QRect placed(at + shift, picture.size());
    if (!target->rect().contains(placed))
        return false;
    const QRegion within = clip.isEmpty() ? QRegion(placed) : clip & placed;
    if (within.isEmpty())
        return true;
    const uchar *bits = target->constBits();
    const qsizetype line = target->bytesPerLine();
    const QPoint first = within.begin()->topLeft();
    const quint32 colour = reinterpret_cast<const quint32 *>(bits + first.y() * line)[first.x()];
    // Every line of the part repainted against a line of that colour.
    const std::vector<quint32> plain(size_t(placed.width()), colour);
    for (const QRect &part : within) {
        const size_t bytes = size_t(part.width()) * sizeof(quint32);
        for (int y = part.top(); y <= part.bottom(); ++y)
            if (std::memcmp(bits + y * line + part.left() * qsizetype(sizeof(quint32)), plain.data(), bytes) != 0)
                return false;
    }
    if (kept.overPlain.isNull() || kept.plainColour != colour || kept.overPlain.format() != target->format()) {
        QImage blended(picture.size(), target->format());
        blended.fill(colour);
        {
            QPainter blending(&blended);
            blending.drawImage(0, 0, picture);
        }
        PictureStore &pictures = store();
        pictures.bytes += blended.sizeInBytes() - kept.overPlain.sizeInBytes();
        kept.overPlain = blended;
        kept.plainColour = colour;
    }
    KeptPixels::put(*target, clip, placed.topLeft(), kept.overPlain, kept.overPlain.rect(), false);
    return true;
}

void copyPicture(QPainter *painter, const QPoint &at, const KeptPicture &kept)
{
    const QImage &image = kept.image;
    if (KeptPixels::putRuns(*painter, at, image, kept.runs))
        return;
    if (copiedOverPlainColour(painter, at, kept))
        return;
    if (kept.ring == 0) {
        if (!KeptPixels::put(*painter, at, image, image.rect(), true))
            painter->drawImage(at, image);
        return;
    }
    const int r = kept.ring;
    const int w = image.width();
    const int h = image.height();
    const qreal dpr = image.devicePixelRatio();
    auto part = [&](int x, int y, int pw, int ph) {
        if (!KeptPixels::put(*painter, at + QPoint(x, y), image, QRect(x, y, pw, ph), true))
            painter->drawImage(at + QPointF(x / dpr, y / dpr), image, QRect(x, y, pw, ph));
    };
    part(0, 0, w, r);
    part(0, h - r, w, r);
    part(0, r, r, h - 2 * r);
    part(w - r, r, r, h - 2 * r);
}

} // namespace

// ---- The style ----------------------------------------------------------------

namespace {

// Draws draw(option) with option's palette replaced by its shared one, when
// option is one of the kinds the style is known to keep pictures of.
template <typename Option, typename Draw>
bool drawAs(const QStyleOption *option, const QPalette &shared, Draw &&draw)
{
    const auto *typed = qstyleoption_cast<const Option *>(option);
    if (!typed)
        return false;
    Option copy(*typed);
    copy.palette = shared;
    draw(&copy);
    return true;
}

bool onGuiThread()
{
    return QThread::currentThread() == qApp->thread();
}

// The kinds of option whose palette is replaced by its shared one: those
// the style is known to keep pictures of.
template <typename... Options>
struct OptionKinds
{
    static bool contain(int type) { return ((type == int(Options::Type)) || ...); }

    template <typename Draw>
    static bool drawShared(const QStyleOption *option, const QPalette &shared, Draw &&draw)
    {
        return (drawAs<Options>(option, shared, draw) || ...);
    }
};

using SharedPaletteKinds = OptionKinds<QStyleOptionToolButton, QStyleOptionButton, QStyleOptionSpinBox,
                                       QStyleOptionComboBox, QStyleOptionSlider, QStyleOptionFrame,
                                       QStyleOptionGroupBox, QStyleOptionTab, QStyleOptionTabWidgetFrame,
                                       QStyleOptionTabBarBase>;

template <typename Draw>
void drawWithSharedPalette(const QStyleOption *option, Draw &&draw)
{
    if (!SharedPaletteKinds::contain(option->type) || !onGuiThread()) {
        draw(option);
        return;
    }
    const int index = sharedPaletteIndex(option->palette);
    if (index < 0 || sharedPalettes()[index].palette.isCopyOf(option->palette)) {
        draw(option);
        return;
    }
    if (!SharedPaletteKinds::drawShared(option, sharedPalettes()[index].palette, draw))
        draw(option);
}

// The words, beyond those every picture has, that decide the pixels of
// element; false for an element or a case the style keeps no picture of.
bool primitiveKey(QStyle::PrimitiveElement element, const QStyleOption *option, const QWidget *widget,
                  KeyWriter &key)
{
    switch (element) {
    case QStyle::PE_FrameGroupBox:
    case QStyle::PE_PanelLineEdit:
    case QStyle::PE_Frame: {
        const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option);
        if (!frame)
            return false;
        if (element == QStyle::PE_PanelLineEdit && widget && widget->parentWidget()
            && (qobject_cast<const QComboBox *>(widget->parentWidget())
                || qobject_cast<const QAbstractSpinBox *>(widget->parentWidget())))
            return false; // drawn by the box around it
        if (element == QStyle::PE_Frame && widget && widget->inherits("QComboBoxPrivateContainer"))
            return false;
        key << frame->lineWidth << frame->midLineWidth << int(frame->features) << int(frame->frameShape);
        if (element == QStyle::PE_FrameGroupBox) {
            // The style makes room for the title from the box itself.
            const auto *box = qobject_cast<const QGroupBox *>(widget);
            key << (box ? 1 + int(box->isCheckable()) * 2 + int(box->title().isEmpty()) * 4 : 0);
        }
        return true;
    }
    case QStyle::PE_FrameTabWidget: {
        const auto *frame = qstyleoption_cast<const QStyleOptionTabWidgetFrame *>(option);
        if (!frame)
            return false;
        key << frame->lineWidth << frame->midLineWidth << int(frame->shape) << frame->tabBarSize
            << frame->rightCornerWidgetSize << frame->leftCornerWidgetSize << frame->tabBarRect
            << frame->selectedTabRect;
        return true;
    }
    default:
        // Check-box indicators among them: their gradient lands one step
        // apart on some pixels when drawn at another place.
        return false;
    }
}

} // namespace

KeptLookStyle::KeptLookStyle(QObject *owner) : QProxyStyle(QApplication::style()->name())
{
    setParent(owner);
}

namespace {

// Draws draw(drawing, origin), the style's drawing of shared's rectangle
// moved to origin, once into a picture kept under words (with what decides
// every such picture added) and copies it through painter; the style draws
// it itself where painter cannot take a copy, and every time where the style
// draws beyond the rectangle.
void drawKept(QPainter *painter, const QStyleOption *shared, KeyWriter &words,
              const std::function<void(QPainter *, const QPoint &)> &draw,
              const std::function<void()> &drawByStyle)
{
    if (drawingPicture > 0 || shared->rect.isEmpty() || !copiesExactly(painter) || !onGuiThread()) {
        drawByStyle();
        return;
    }
    const int index = sharedPaletteIndex(shared->palette);
    if (index < 0 || !sharedPalettes()[index].plain) {
        drawByStyle();
        return;
    }
    const qreal dpr = painter->device()->devicePixelRatio();
    words << shared->rect.size() << qint64(shared->state) << qint64(shared->direction) << index
          << qint64(dpr * 1000) << shared->fontMetrics << *painter;
    const QByteArray key = words.key();

    PictureStore &kept = store();
    auto found = kept.pictures.constFind(key);
    if (found == kept.pictures.constEnd()) {
        // Drawn with a clear margin around it, which must stay clear.
        const QSize size = shared->rect.size();
        QImage image((size + QSize(2 * kMargin, 2 * kMargin)) * dpr, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        image.fill(Qt::transparent);
        {
            QPainter drawing(&image);
            drawLike(drawing, *painter);
            ++drawingPicture;
            draw(&drawing, QPoint(kMargin, kMargin));
            --drawingPicture;
        }
        KeptPicture picture;
        const QRect inside(QPoint(kMargin, kMargin) * dpr, size * dpr);
        if (onlyInside(image, inside)) {
            picture.image = image.copy(inside);
            picture.image.setDevicePixelRatio(dpr);
            picture.ring = clearInsideRing(picture.image);
            if (dpr == 1.0)
                picture.runs = KeptPixels::runsOf(picture.image);
        }
        found = kept.keep(key, picture);
    }
    if (found->image.isNull()) {
        ++kept.byStyle;
        drawByStyle();
    } else
        copyPicture(painter, shared->rect.topLeft(), *found);
}

} // namespace

void KeptLookStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                  const QWidget *widget) const
{
    drawWithSharedPalette(option, [&](const QStyleOption *shared) {
        auto byStyle = [&] { QProxyStyle::drawPrimitive(element, shared, painter, widget); };
        KeyWriter words;
        words << qint64(element);
        if (drawingPicture > 0 || !primitiveKey(element, shared, widget, words)) {
            byStyle();
            return;
        }
        drawKept(
            painter, shared, words,
            [&](QPainter *drawing, const QPoint &origin) {
                // The option is copied whole, whatever its kind, with its
                // rectangle moved to the picture's origin.
                auto drawAtOrigin = [&](auto &copy) {
                    copy.rect.moveTo(origin);
                    QProxyStyle::drawPrimitive(element, &copy, drawing, widget);
                };
                if (const auto *frame = qstyleoption_cast<const QStyleOptionTabWidgetFrame *>(shared)) {
                    QStyleOptionTabWidgetFrame copy(*frame);
                    drawAtOrigin(copy);
                } else if (const auto *plainFrame = qstyleoption_cast<const QStyleOptionFrame *>(shared)) {
                    QStyleOptionFrame copy(*plainFrame);
                    drawAtOrigin(copy);
                }
            },
            byStyle);
    });
}

void KeptLookStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                                const QWidget *widget) const
{
    drawWithSharedPalette(option, [&](const QStyleOption *shared) {
        if (element == CE_TabBarTab && drawingPicture == 0 && onGuiThread()
            && drawTabOverBackground(shared, painter, widget))
            return;
        if (element == CE_CheckBox && drawingPicture == 0 && onGuiThread()
            && drawCheckBoxOverBackground(shared, painter, widget))
            return;
        auto byStyle = [&] { QProxyStyle::drawControl(element, shared, painter, widget); };
        // A shaded line across a form (the bevel under its tool bar, a
        // divider between buttons) is stroked pixel by pixel along its
        // length. A plain one reaches a pixel beyond its rectangle.
        const auto *line = element == CE_ShapedFrame ? qstyleoption_cast<const QStyleOptionFrame *>(shared) : nullptr;
        if (!line || (line->frameShape != QFrame::HLine && line->frameShape != QFrame::VLine)
            || !(line->state & (State_Sunken | State_Raised))) {
            byStyle();
            return;
        }
        KeyWriter words;
        words << qint64(-2000 - CE_ShapedFrame) << qint64(line->frameShape) << line->lineWidth << line->midLineWidth
              << qint64(line->features);
        drawKept(
            painter, shared, words,
            [&](QPainter *drawing, const QPoint &origin) {
                QStyleOptionFrame moved(*line);
                moved.rect.moveTo(origin);
                QProxyStyle::drawControl(CE_ShapedFrame, &moved, drawing, widget);
            },
            byStyle);
    });
}

// A tab, its shape and caption, over the bar's background and its
// neighbours.
bool KeptLookStyle::drawTabOverBackground(const QStyleOption *option, QPainter *painter,
                                               const QWidget *widget) const
{
    KeyWriter words;
    const auto *tab = pictureOption<QStyleOptionTab>(option, -1 - CE_TabBarTab, words);
    if (!tab)
        return false;
    words << qint64(tab->shape) << qint64(tab->icon.cacheKey()) << tab->row << qint64(tab->position)
          << qint64(tab->selectedPosition) << qint64(tab->cornerWidgets) << tab->iconSize
          << qint64(tab->documentMode) << tab->leftButtonSize << tab->rightButtonSize << qint64(tab->features)
          << tab->tabIndex << tab->fontMetrics
          << tab->text;
    // A tab overlaps the next one, and the selected one reaches into its
    // page as far as the bar lets it.
    return drawOverBackground(
        painter, tab->rect, words,
        [&](QPainter *drawing, const QPoint &offset) {
            QStyleOptionTab moved(*tab);
            moved.rect.translate(offset);
            QProxyStyle::drawControl(CE_TabBarTab, &moved, drawing, widget);
        },
        kMargin);
}

// A check box, its indicator and caption, over the panel below it. The
// indicator's gradient is worked out from where it lies in the painter's
// coordinates (another place gives some of its pixels one step apart): the
// picture is drawn at the very coordinates, the painter moved instead.
bool KeptLookStyle::drawCheckBoxOverBackground(const QStyleOption *option, QPainter *painter,
                                               const QWidget *widget) const
{
    KeyWriter words;
    const auto *button = pictureOption<QStyleOptionButton>(option, -1 - CE_CheckBox, words);
    if (!button)
        return false;
    words << button->rect << qint64(button->features) << qint64(button->icon.cacheKey()) << button->iconSize
          << fontWords(button->fontMetrics, painter->font()) << button->text;
    return drawOverBackground(painter, button->rect, words, [&](QPainter *drawing, const QPoint &offset) {
        drawing->translate(offset);
        QProxyStyle::drawControl(CE_CheckBox, button, drawing, widget);
    });
}

void KeptLookStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                       QPainter *painter, const QWidget *widget) const
{
    drawWithSharedPalette(option, [&](const QStyleOption *shared) {
        const auto *complex = static_cast<const QStyleOptionComplex *>(shared);
        if (control == CC_ToolButton && drawingPicture == 0 && onGuiThread()
            && drawToolButtonOverBackground(complex, painter, widget))
            return;
        if (control == CC_ScrollBar && drawingPicture == 0 && onGuiThread()
            && drawScrollBarOverBackground(complex, painter, widget))
            return;
        QProxyStyle::drawComplexControl(control, complex, painter, widget);
    });
}

namespace {

// Draws what draw(painter, offset) draws (at offset from where it belongs)
// over the pixels below rect: once over a copy of them into a picture kept
// under words, what decides the painter's drawing and those pixels, then
// copied in their place wherever the same pixels lie below. What blends with
// the pixels below (a caption's glyphs, a tab over its neighbours) lands on
// the same pixels only when drawn over the very pixels it is copied onto.
// False, with nothing drawn, where it cannot be done so.
bool drawOverBackgroundOnce(QPainter *painter, const QRect &rect, KeyWriter &words,
                            const std::function<void(QPainter *, const QPoint &)> &draw, int reach)
{
    if (rect.isEmpty())
        return false;
    QPoint shift;
    QImage *target = KeptPixels::rasterTarget(*painter, &shift);
    if (!target || (target->format() != QImage::Format_RGB32 && target->format() != QImage::Format_ARGB32_Premultiplied)
        || target->devicePixelRatio() != 1.0)
        return false;
    const QRect onDevice = rect.translated(shift);
    // area: the pixels the picture is put in place of; canvas: where the
    // style's drawing is watched for landing outside area.
    QRect area = onDevice;
    QRect canvas = onDevice.adjusted(-kMargin, -kMargin, kMargin, kMargin);
    if (reach > 0) {
        // The style draws up to reach beyond rect, or as far as the clip
        // lets it (a selected tab over its page): the picture covers that
        // reach within the clip, and the drawing is watched over the whole
        // clip, beyond which nothing lands either way.
        if (painter->hasClipping())
            return false;
        const QRegion system = painter->paintEngine()->systemClip();
        if (!system.isEmpty() && system.rectCount() != 1)
            return false;
        canvas = (system.isEmpty() ? target->rect() : system.boundingRect()) & target->rect();
        area = onDevice.adjusted(-reach, -reach, reach, reach) & canvas;
        if (area.isEmpty())
            return false;
    }
    if (!target->rect().contains(area))
        return false;
    // The pixels below, as the picture is drawn over them: premultiplied
    // (an RGB32 pixel is an opaque one). Mostly a panel's background of one
    // colour, named by that colour; otherwise copied, named by their hash
    // and compared whole.
    const quint32 opaque = target->format() == QImage::Format_RGB32 ? 0xff000000u : 0u;
    const uchar *targetBits = target->constBits();
    const qsizetype targetLine = target->bytesPerLine();
    const auto *firstLine = reinterpret_cast<const quint32 *>(targetBits + area.top() * targetLine) + area.left();
    const quint32 first = firstLine[0];
    bool plain = std::all_of(firstLine, firstLine + area.width(), [first](quint32 pixel) { return pixel == first; });
    // The other lines are compared with the first, a run of bytes at a time.
    const size_t lineBytes = size_t(area.width()) * sizeof(quint32);
    for (int y = area.top() + 1; plain && y <= area.bottom(); ++y)
        plain = std::memcmp(targetBits + y * targetLine + area.left() * qsizetype(sizeof(quint32)), firstLine,
                            lineBytes) == 0;
    auto lineAt = [&](int y) {
        return reinterpret_cast<const quint32 *>(targetBits + (area.top() + y) * targetLine) + area.left();
    };
    if (plain) {
        words << 1 << qint64(first | opaque);
    } else {
        // Named by a hash of every third line as it is (Qt writes RGB32
        // pixels opaque): two backgrounds under one name are told apart by
        // comparing them whole below.
        size_t hash = 0;
        for (int y = 0; y < area.height(); y += 3)
            hash = qHashBits(lineAt(y), lineBytes, hash);
        words << 2 << qint64(hash);
    }
    const int font = fontIndex(painter->font());
    if (font < 0)
        return false;
    words << qint64(target->format()) << rect.size() << area.translated(-onDevice.topLeft()) << font
          << qint64(painter->layoutDirection()) << *painter;
    const QByteArray key = words.key();

    PictureStore &kept = store();
    auto found = kept.pictures.constFind(key);
    if (found != kept.pictures.constEnd() && found->image.isNull())
        return false;
    if (found != kept.pictures.constEnd() && !plain) {
        // The pixels below as the picture's were, premultiplied: an RGB32
        // pixel counts as opaque whatever its top byte holds.
        const QImage &was = found->below;
        for (int y = 0; y < area.height(); ++y) {
            const quint32 *now = lineAt(y);
            const auto *then = reinterpret_cast<const quint32 *>(was.constScanLine(y));
            if (std::memcmp(now, then, lineBytes) == 0)
                continue;
            for (int x = 0; x < area.width(); ++x)
                if ((now[x] | opaque) != then[x])
                    return false; // another background with the same hash: drawn by the style
        }
    }
    if (found == kept.pictures.constEnd()) {
        QImage below;
        if (!plain) {
            below = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
            for (int y = 0; y < area.height(); ++y) {
                const quint32 *from = lineAt(y);
                auto *to = reinterpret_cast<quint32 *>(below.scanLine(y));
                for (int x = 0; x < area.width(); ++x)
                    to[x] = from[x] | opaque;
            }
        }
        QImage image(canvas.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        const QRect inside = area.translated(-canvas.topLeft());
        for (int y = 0; y < inside.height(); ++y) {
            auto *to = reinterpret_cast<quint32 *>(image.scanLine(inside.top() + y)) + inside.left();
            if (plain)
                std::fill(to, to + inside.width(), first | opaque);
            else
                std::memcpy(to, below.constScanLine(y), size_t(inside.width()) * 4);
        }
        {
            QPainter drawing(&image);
            drawLike(drawing, *painter);
            ++drawingPicture;
            draw(&drawing, shift - canvas.topLeft());
            --drawingPicture;
        }
        KeptPicture picture;
        if (onlyInside(image, inside)) {
            picture.image = image.copy(inside);
            picture.below = below;
            picture.replaces = true;
        }
        found = kept.keep(key, picture);
    }
    if (found->image.isNull())
        return false;
    // Opaque on an RGB32 image: drawn over its opaque pixels.
    if (KeptPixels::put(*painter, area.topLeft() - shift, found->image, found->image.rect(), false))
        return true;
    const QPainter::CompositionMode mode = painter->compositionMode();
    painter->setCompositionMode(QPainter::CompositionMode_Source);
    painter->drawImage(area.topLeft() - shift, found->image);
    painter->setCompositionMode(mode);
    return true;
}

bool drawOverBackground(QPainter *painter, const QRect &rect, KeyWriter &words,
                        const std::function<void(QPainter *, const QPoint &)> &draw, int reach)
{
    if (drawOverBackgroundOnce(painter, rect, words, draw, reach))
        return true;
    ++store().byStyle;
    return false;
}

} // namespace

// A tool button, its panel, caption and icon, over the bar or panel below it.
bool KeptLookStyle::drawToolButtonOverBackground(const QStyleOptionComplex *option, QPainter *painter,
                                                      const QWidget *widget) const
{
    if (widget && widget->inherits("QDockWidgetTitleButton"))
        return false;
    KeyWriter words;
    const auto *button = pictureOption<QStyleOptionToolButton>(option, -1 - CC_ToolButton, words);
    const int font = button ? fontIndex(button->font) : -1;
    if (font < 0)
        return false;
    words << qint64(button->subControls) << qint64(button->activeSubControls) << qint64(button->features)
          << qint64(button->icon.cacheKey()) << button->iconSize << qint64(button->arrowType)
          << qint64(button->toolButtonStyle) << fontWords(button->fontMetrics, button->font) << font
          << button->text;
    return drawOverBackground(painter, button->rect, words, [&](QPainter *drawing, const QPoint &offset) {
        QStyleOptionToolButton moved(*button);
        moved.rect.translate(offset);
        QProxyStyle::drawComplexControl(CC_ToolButton, &moved, drawing, widget);
    });
}

// A scroll bar, its groove, handle and arrows (drawn with a pen the
// raster engine fills as a path), over what lies below it.
bool KeptLookStyle::drawScrollBarOverBackground(const QStyleOptionComplex *option, QPainter *painter,
                                                const QWidget *widget) const
{
    KeyWriter words;
    const auto *bar = pictureOption<QStyleOptionSlider>(option, -1 - CC_ScrollBar, words);
    if (!bar)
        return false;
    words << qint64(bar->subControls) << qint64(bar->activeSubControls) << qint64(bar->orientation)
          << bar->minimum << bar->maximum << bar->sliderPosition << bar->sliderValue << bar->singleStep
          << bar->pageStep << qint64(bar->upsideDown) << qint64(bar->tickPosition) << bar->tickInterval
          << qint64(bar->notchTarget * 1000) << qint64(bar->dialWrapping) << qint64(bar->keyboardModifiers)
          << bar->fontMetrics;
    // Part of it is drawn where the widget's rectangle puts it, whatever the
    // option's: the painter is moved instead. The handle's edge reaches out
    // of the bar, where only the clip holds it.
    return drawOverBackground(
        painter, bar->rect, words,
        [&](QPainter *drawing, const QPoint &offset) {
            drawing->translate(offset);
            QProxyStyle::drawComplexControl(CC_ScrollBar, bar, drawing, widget);
        },
        kMargin);
}

// A group box's title, frame and check box sit where its title's measured
// size puts them, and the box asks for them on every paint and resize. They
// are kept per box size, state, title, font and the option's fields, for the
// box's own font (the one its option was measured with).
QRect KeptLookStyle::subControlRect(ComplexControl control, const QStyleOptionComplex *option,
                                    SubControl subControl, const QWidget *widget) const
{
    const auto *box = control == CC_GroupBox ? qstyleoption_cast<const QStyleOptionGroupBox *>(option) : nullptr;
    if (!box || !widget || !onGuiThread() || !(box->fontMetrics == widget->fontMetrics()))
        return QProxyStyle::subControlRect(control, option, subControl, widget);
    const int font = fontIndex(widget->font());
    if (font < 0)
        return QProxyStyle::subControlRect(control, option, subControl, widget);
    KeyWriter words;
    words << qint64(subControl) << box->rect << qint64(box->state) << qint64(box->direction)
          << qint64(box->features) << box->lineWidth << box->midLineWidth << qint64(box->textAlignment)
          << qint64(box->subControls) << qint64(box->activeSubControls) << font
          << qint64(box->fontMetrics.fontDpi() * 1000) << box->text;
    static auto *rects = new QHash<QByteArray, QRect>;
    const QByteArray key = words.key();
    const auto found = rects->constFind(key);
    if (found != rects->constEnd())
        return *found;
    const QRect rect = QProxyStyle::subControlRect(control, option, subControl, widget);
    if (rects->size() >= 4096)
        rects->clear();
    rects->insert(owned(key), rect);
    return rect;
}

// A caption (of a group box, a check box), over what lies below it.
void KeptLookStyle::drawItemText(QPainter *painter, const QRect &rect, int flags, const QPalette &palette,
                                 bool enabled, const QString &text, QPalette::ColorRole textRole) const
{
    if (!text.isEmpty() && drawingPicture == 0 && onGuiThread()) {
        const int index = sharedPaletteIndex(palette);
        if (index >= 0 && sharedPalettes()[index].plain) {
            // The text may stand out of its rectangle (a bold title in the
            // room of a plain one), and a glyph out of its advance (a "T"
            // leans one pixel left): the picture holds them all.
            const QSize size = KeptText::size(painter->font(), painter->device(), flags, text);
            const QRect picture =
                (rect | QStyle::alignedRect(painter->layoutDirection(), Qt::Alignment(flags & (Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask)),
                                            size, rect))
                    .adjusted(-2, 0, 2, 0);
            KeyWriter words;
            words << qint64(-1000) << qint64(flags) << index << qint64(enabled) << qint64(textRole)
                  << (rect.topLeft() - picture.topLeft()).x() << (rect.topLeft() - picture.topLeft()).y()
                  << rect.size() << text;
            if (drawOverBackground(painter, picture, words, [&](QPainter *drawing, const QPoint &offset) {
                    QProxyStyle::drawItemText(drawing, rect.translated(offset), flags, palette, enabled, text,
                                              textRole);
                }))
                return;
        }
    }
    QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, textRole);
}

namespace {

// The kinds whose drawing the kept look saves on.
bool drawnByKeptLook(const QWidget *widget)
{
    if (qobject_cast<const QAbstractItemView *>(widget))
        return false;
    // A plain frame drawn as a line; not a label nor a panel, which the
    // style draws with less work than a picture is copied.
    if (widget->metaObject() == &QFrame::staticMetaObject) {
        const QFrame::Shape shape = static_cast<const QFrame *>(widget)->frameShape();
        return shape == QFrame::HLine || shape == QFrame::VLine;
    }
    return qobject_cast<const QAbstractButton *>(widget) || qobject_cast<const QGroupBox *>(widget)
        || qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QTabWidget *>(widget)
        || qobject_cast<const QTabBar *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget)
        || qobject_cast<const QComboBox *>(widget) || qobject_cast<const QScrollBar *>(widget)
        || qobject_cast<const QAbstractScrollArea *>(widget);
}

} // namespace

namespace {

// A plain frame that paints nothing in its paint event.
bool paintsNothing(const QWidget *widget)
{
    static const QByteArray fusion = QByteArrayLiteral("QFusionStyle");
    return widget->metaObject() == &QFrame::staticMetaObject
        && static_cast<const QFrame *>(widget)->frameShape() == QFrame::NoFrame
        && !widget->testAttribute(Qt::WA_SetStyle) && widget->style()->metaObject()->className() == fusion;
}

} // namespace

bool KeptLookStyle::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && watched->isWidgetType() && paintsNothing(static_cast<QWidget *>(watched)))
        return true;
    return QProxyStyle::eventFilter(watched, event);
}

void keepLookIn(QWidget *container)
{
    // One style per window, living as long as the window.
    QWidget *window = container->window();
    KeptLookStyle *style = nullptr;
    for (QObject *child : window->children())
        if (auto *candidate = dynamic_cast<KeptLookStyle *>(child); candidate && typeid(*candidate) == typeid(KeptLookStyle))
            style = candidate;
    if (!style)
        style = new KeptLookStyle(window);
    auto give = [style](QWidget *widget) {
        if (!widget->testAttribute(Qt::WA_SetStyle) && drawnByKeptLook(widget))
            widget->setStyle(style);
        else if (paintsNothing(widget))
            widget->installEventFilter(style);
    };
    give(container);
    const auto widgets = container->findChildren<QWidget *>();
    for (QWidget *widget : widgets)
        give(widget);
}

namespace KeptLook {

Counts counts()
{
    int pictures = 0;
    for (const KeptPicture &picture : std::as_const(store().pictures))
        pictures += picture.image.isNull() ? 0 : 1;
    return {pictures, store().drawn, store().byStyle};
}

void clear()
{
    store().pictures.clear();
    store().bytes = 0;
}

} // namespace KeptLook
