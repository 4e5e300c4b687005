#include "platform/ui/KeptText.h"

#include "platform/ui/KeptPixels.h"

#include <QCache>
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTextLayout>

#include <cmath>
#include <cstring>
#include <memory>

namespace KeptText {
namespace {

enum class Kind { Bounding, Size, Advance, Layout, Tagged };

struct Key
{
    QFont font;
    int dpi = 0;
    int flags = 0;
    Kind kind = Kind::Bounding;
    QString text;
    QString tag;

    // QFont's own comparison leaves its resolution out.
    bool operator==(const Key &other) const
    {
        return kind == other.kind && dpi == other.dpi && flags == other.flags && text == other.text
            && tag == other.tag && font == other.font;
    }
};

size_t qHash(const Key &key, size_t seed = 0)
{
    return qHashMulti(seed, key.text, key.font, key.dpi, key.flags, int(key.kind), key.tag);
}

// A text drawn alike (font, text, room, alignment, pen, painter's hints)
// onto a plain background of one colour of a 32-bit image gives the same
// pixels wherever it is drawn on whole pixels.
struct PixelKey
{
    Key text;
    QSize room;
    quint64 pen = 0;
    QRgb background = 0;
    int format = 0;
    int hints = 0;

    bool operator==(const PixelKey &other) const
    {
        return pen == other.pen && background == other.background && room == other.room && format == other.format
            && hints == other.hints && text == other.text;
    }
};

// The font is left out of the hash (hashing its description costs as much
// as the rest): texts of one room, colours and background in several fonts
// share a bucket and are told apart by comparing their keys.
size_t qHash(const PixelKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.text.text, key.text.dpi, key.text.flags, int(key.text.kind), key.room.width(),
                      key.room.height(), key.pen, key.background, key.format, key.hints);
}

// What the text changed on its background: the pixels of the smallest
// rectangle holding every changed one, placed from the room's top left. A
// null image: the text was drawn once, not kept yet (or, not keepable, never
// to be kept).
struct Pixels
{
    QImage image;
    QPoint at;
    bool keepable = true;
};

struct Caches
{
    QCache<Key, QTextLayout> layouts{2048};
    QCache<Key, QSize> measurements{8192};
    // Costed in bytes.
    QCache<PixelKey, Pixels> pixels{4 << 20};
    long long measured = 0;
    long long shaped = 0;
    long long rendered = 0;
    long long copied = 0;
    long long copiedStraight = 0;
    bool keepsPixels = true;
};

Caches &caches()
{
    // Kept for the life of the process and never destroyed: the fonts and
    // layouts it holds refer to font engines the application frees when it
    // ends, and would outlive them as statics.
    // The library may be unloaded before the application ends, so nothing
    // of it is left connected to the application either.
    static Caches *kept = new Caches;
    return *kept;
}

int dpiOf(const QPaintDevice *device)
{
    return device ? device->logicalDpiY() : 0;
}

template<typename Measure>
QSize measured(const Key &key, Measure measure)
{
    Caches &kept = caches();
    if (const QSize *size = kept.measurements.object(key))
        return *size;
    const QSize size = measure();
    ++kept.measured;
    kept.measurements.insert(key, new QSize(size));
    return size;
}

// The text drawText lays out alone: one line, nothing that qt_format_text
// would rewrite or break it at.
bool plainOneLine(const QString &text, int flags)
{
    const bool mnemonics = flags & (Qt::TextShowMnemonic | Qt::TextHideMnemonic);
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (code < 0x20 || code == 0x9C || code == 0x2028 || code == 0x2029 || (mnemonics && code == u'&'))
            return false;
    }
    return true;
}

constexpr int PlainFlags = Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter | Qt::AlignAbsolute
    | Qt::AlignVertical_Mask | Qt::TextSingleLine | Qt::TextDontClip | Qt::TextExpandTabs
    | Qt::TextShowMnemonic | Qt::TextHideMnemonic | Qt::TextForceLeftToRight;

QFontMetrics metricsOf(const QFont &font, const QPaintDevice *device)
{
    return device ? QFontMetrics(font, device) : QFontMetrics(font);
}

// The pixels painter draws onto, when they are a 32-bit image it reaches
// through a whole-pixel move at full opacity; else nullptr.
const QImage *plainTarget(QPainter &painter, QPoint &offset)
{
    QPoint shift;
    const QImage *image = KeptPixels::rasterTarget(painter, &shift);
    if (!image)
        return nullptr;
    const QImage::Format format = image->format();
    if ((format != QImage::Format_ARGB32_Premultiplied && format != QImage::Format_RGB32
         && format != QImage::Format_ARGB32)
        || image->devicePixelRatio() != 1.0 || painter.pen().brush().style() != Qt::SolidPattern)
        return nullptr;
    offset = shift;
    return image;
}

// The colour below a text's room (on image) before the text is drawn, read
// at the room's middle, where its glyphs lie: the room's corner is often on
// a border drawn around it (a footer figure's outline, a header's edge),
// while the glyphs fall on the colour inside. False when that point is off
// the image.
bool colourBelow(const QImage &image, const QRect &room, QRgb *colour)
{
    const QPoint middle = room.center();
    if (!image.rect().contains(middle))
        return false;
    *colour = reinterpret_cast<const QRgb *>(image.constScanLine(middle.y()))[middle.x()];
    return true;
}

// True when every pixel of area (inside image) is colour.
bool allOf(const QImage &image, const QRect &area, QRgb colour)
{
    if (!image.rect().contains(area))
        return false;
    const qsizetype line = image.bytesPerLine();
    const uchar *row = image.constBits() + area.top() * line + area.left() * qsizetype(sizeof(QRgb));
    const auto *first = reinterpret_cast<const QRgb *>(row);
    for (int x = 0; x < area.width(); ++x)
        if (first[x] != colour)
            return false;
    // The other lines are compared with the first, a run of bytes at a time.
    const size_t bytes = size_t(area.width()) * sizeof(QRgb);
    const uchar *const end = row + area.height() * line;
    for (row += line; row != end; row += line)
        if (std::memcmp(row, first, bytes) != 0)
            return false;
    return true;
}

} // namespace

QSize boundingSize(const QFont &font, const QPaintDevice *device, int flags, const QString &text)
{
    return measured({font, dpiOf(device), flags, Kind::Bounding, text, {}}, [&] {
        return metricsOf(font, device).boundingRect(0, 0, 2000, 2000, flags, text).size();
    });
}

QSize size(const QFont &font, const QPaintDevice *device, int flags, const QString &text)
{
    return measured({font, dpiOf(device), flags, Kind::Size, text, {}},
                    [&] { return metricsOf(font, device).size(flags, text); });
}

int horizontalAdvance(const QFont &font, const QPaintDevice *device, const QString &text)
{
    return measured({font, dpiOf(device), 0, Kind::Advance, text, {}}, [&] {
               return QSize(metricsOf(font, device).horizontalAdvance(text), 0);
           }).width();
}

QSize keptSize(const QString &tag, const QFont &font, const QPaintDevice *device, const QString &text,
               const std::function<QSize()> &measure)
{
    return measured({font, dpiOf(device), 0, Kind::Tagged, text, tag}, measure);
}

namespace {

QTextLayout *layoutOf(const Key &key, std::unique_ptr<QTextLayout> &made)
{
    Caches &kept = caches();
    if (QTextLayout *layout = kept.layouts.object(key))
        return layout;
    // As QPainter lays a text out: in its direction, aligned by the caller,
    // on a line as wide as it gets.
    made = std::make_unique<QTextLayout>(key.text, key.font);
    QTextOption option;
    option.setTextDirection(Qt::LayoutDirection(key.flags));
    option.setAlignment(Qt::AlignLeft);
    made->setTextOption(option);
    made->setCacheEnabled(true);
    made->beginLayout();
    QTextLine line = made->createLine();
    line.setLineWidth(0x01000000);
    line.setPosition(QPointF(0, 0));
    made->endLayout();
    ++kept.shaped;
    return made.get();
}

// Draws the line of layout in rect as QPainter places it.
void drawLine(QPainter &painter, const QTextLayout &layout, const QRect &rect, int flags)
{
    const QTextLine line = layout.lineAt(0);
    const QRectF r(rect);
    const qreal height = line.ascent() + line.descent();
    const qreal width = line.naturalTextWidth();
    qreal yoff = 0;
    qreal xoff = 0;
    // Placed on whole pixels as QPainter places it.
    if (flags & Qt::AlignBottom) {
        yoff = r.height() - height;
    } else if (flags & Qt::AlignVCenter) {
        yoff = (r.height() - height) / 2;
    }
    if (flags & Qt::AlignRight) {
        xoff = r.width() - width;
    } else if (flags & Qt::AlignHCenter) {
        xoff = (r.width() - width) / 2;
    }
    const bool clip = !(flags & Qt::TextDontClip) && !r.contains(QRectF(r.x() + xoff, r.y() + yoff, width, height));
    if (clip) {
        painter.save();
        painter.setClipRect(r, Qt::IntersectClip);
    }
    const qreal advance = line.horizontalAdvance();
    xoff = 0;
    if (flags & Qt::AlignRight)
        xoff = r.width() - advance;
    else if (flags & Qt::AlignHCenter)
        xoff = (r.width() - advance) / 2;
    line.draw(&painter, QPointF(r.x() + xoff, r.y() + yoff));
    if (clip)
        painter.restore();
}

// The pixels the line of layout changes in its room on a background of
// key's colour: drawn onto that colour with room to spare around the room,
// which none of them may reach (a glyph reaching that far is not kept).
std::unique_ptr<Pixels> render(const QPainter &painter, const QTextLayout &layout, const PixelKey &key, int flags)
{
    const int spare = std::max(8, QFontMetrics(key.text.font).height());
    const QRect room(QPoint(spare, spare), key.room);
    QImage scratch(key.room + QSize(2 * spare, 2 * spare), QImage::Format(key.format));
    // The text's font is the one the painter resolved for its device.
    const int dpm = qRound(key.text.dpi / 0.0254);
    scratch.setDotsPerMeterX(dpm);
    scratch.setDotsPerMeterY(dpm);
    scratch.fill(key.background);
    {
        QPainter on(&scratch);
        on.setRenderHints(painter.renderHints());
        on.setFont(painter.font());
        on.setPen(painter.pen());
        on.setLayoutDirection(painter.layoutDirection());
        drawLine(on, layout, room, flags);
    }
    QRect changed;
    for (int y = 0; y < scratch.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(scratch.constScanLine(y));
        for (int x = 0; x < scratch.width(); ++x)
            if (line[x] != key.background)
                changed |= QRect(x, y, 1, 1);
    }
    auto made = std::make_unique<Pixels>();
    if (changed.isEmpty()) {
        made->image = QImage(1, 1, QImage::Format(key.format));
        made->image.fill(key.background);
        made->at = QPoint(0, 0);
        return made;
    }
    if (!scratch.rect().adjusted(1, 1, -1, -1).contains(changed)) {
        made->keepable = false;
        return made;
    }
    made->image = scratch.copy(changed);
    made->at = changed.topLeft() - room.topLeft();
    return made;
}

// Copies kept pixels into place, onto the background colour they were
// drawn on, when every pixel they cover in target is of that colour.
bool copied(QPainter &painter, const QImage &target, const QPoint &origin, const QRect &rect, const Pixels &pixels,
            QRgb background, const QRect &plainOnImage)
{
    // Pixels within an area the caller covered with the background colour
    // are that colour where the painter draws; outside its clip nothing is
    // written.
    const QRect covered(origin + pixels.at, pixels.image.size());
    if (!plainOnImage.contains(covered) && !allOf(target, covered, background))
        return false;
    if (KeptPixels::put(painter, rect.topLeft() + pixels.at, pixels.image, pixels.image.rect(), false))
        return true;
    const QPainter::CompositionMode mode = painter.compositionMode();
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(rect.topLeft() + pixels.at, pixels.image);
    painter.setCompositionMode(mode);
    return true;
}

} // namespace

namespace {

// Whether drawText lays text out itself (else painter.drawText does), and
// in which direction.
bool laidOutHere(const QFont &font, int flags, const QString &text, Qt::LayoutDirection painterDirection,
                 Qt::LayoutDirection *direction)
{
    // Laid out left to right, or in the painter's automatic direction for a
    // text that starts left to right.
    *direction = (flags & Qt::TextForceLeftToRight) ? Qt::LeftToRight : painterDirection;
    const bool leftToRight =
        *direction == Qt::LeftToRight || (*direction == Qt::LayoutDirectionAuto && !text.isRightToLeft());
    return !text.isEmpty() && !(flags & ~PlainFlags) && leftToRight && !font.underline() && !font.overline()
        && !font.strikeOut() && plainOneLine(text, flags);
}

} // namespace

bool copyKept(QImage &image, const QRegion &clip, const QPoint &shift, const QFont &font, int dpi, const QColor &pen,
              int hints, const QRect &rect, int flags, const QString &text)
{
    Caches &kept = caches();
    const QImage::Format format = image.format();
    if (!kept.keepsPixels || rect.isEmpty() || dpi <= 0 || image.devicePixelRatio() != 1.0
        || (format != QImage::Format_ARGB32_Premultiplied && format != QImage::Format_RGB32))
        return false;
    Qt::LayoutDirection direction;
    if (!(flags & Qt::TextForceLeftToRight) || !laidOutHere(font, flags, text, Qt::LeftToRight, &direction))
        return false;
    const QPoint origin = rect.topLeft() + shift;
    QRgb below = 0;
    if (!colourBelow(image, QRect(origin, rect.size()), &below))
        return false;
    PixelKey pixelKey{{font, dpi, int(direction) | (flags << 2), Kind::Layout, text, {}},
                      rect.size(), quint64(pen.rgba64()), below, int(format), hints};
    const Pixels *pixels = kept.pixels.object(pixelKey);
    if (!pixels || pixels->image.isNull() || !allOf(image, QRect(origin + pixels->at, pixels->image.size()), below))
        return false;
    KeptPixels::put(image, clip, origin + pixels->at, pixels->image, pixels->image.rect(), false);
    ++kept.copiedStraight;
    return true;
}

void drawText(QPainter &painter, const QRect &rect, int flags, const QString &text)
{
    drawText(painter, rect, flags, text, -1, QRect(), QColor());
}

void drawText(QPainter &painter, const QRect &rect, int flags, const QString &text, int dpi, const QRect &plain,
              const QColor &plainColour)
{
    const QFont &font = painter.font();
    Qt::LayoutDirection direction;
    if (!laidOutHere(font, flags, text, painter.layoutDirection(), &direction)
        || painter.transform().type() > QTransform::TxTranslate) {
        painter.drawText(rect, flags, text);
        return;
    }
    if (painter.pen().style() == Qt::NoPen)
        return;
    Caches &kept = caches();
    Key key{font, dpi < 0 ? dpiOf(painter.device()) : dpi, int(direction), Kind::Layout, text, {}};

    // Drawn onto one plain colour, the text's pixels come from a drawing
    // kept from an earlier time: glyphs blended onto their background cost
    // more than the rest of a form's texts together.
    QPoint offset;
    const QImage *target = kept.keepsPixels && !rect.isEmpty() ? plainTarget(painter, offset) : nullptr;
    PixelKey pixelKey;
    Pixels *pixels = nullptr;
    const QPoint origin = rect.topLeft() + offset;
    QRgb below = 0;
    // An area the caller covered with one opaque colour (of 8-bit RGB: its
    // pixels hold it as it is) has that colour below, read or not (outside
    // the clip its pixels are older ones).
    const bool plainBelow = target && plainColour.isValid() && plainColour.alpha() == 255
        && QColor::fromRgb(plainColour.rgb()) == plainColour && plain.contains(rect.center());
    const QRect plainOnImage = plainBelow ? plain.translated(offset) : QRect();
    if (plainBelow)
        below = plainColour.rgba();
    if (target && key.dpi > 0 && (plainBelow || colourBelow(*target, QRect(origin, rect.size()), &below))) {
        pixelKey = {key,   rect.size(), quint64(painter.pen().color().rgba64()), below, int(target->format()),
                    int(painter.renderHints())};
        pixelKey.text.flags = int(direction) | (flags << 2);
        pixels = kept.pixels.object(pixelKey);
        if (pixels && !pixels->image.isNull()) {
            if (copied(painter, *target, origin, rect, *pixels, pixelKey.background, plainOnImage)) {
                ++kept.copied;
                return;
            }
            pixels = nullptr;
            target = nullptr;
        }
    } else {
        target = nullptr;
    }

    std::unique_ptr<QTextLayout> made;
    QTextLayout *layout = layoutOf(key, made);
    // A text is kept as pixels the second time it is drawn alike: most
    // figures are drawn once.
    bool drawn = false;
    if (target && pixels && pixels->keepable) {
        std::unique_ptr<Pixels> rendered = render(painter, *layout, pixelKey, flags);
        ++kept.rendered;
        drawn = rendered->keepable
            && copied(painter, *target, origin, rect, *rendered, pixelKey.background, plainOnImage);
        const qsizetype bytes = rendered->image.sizeInBytes();
        kept.pixels.insert(pixelKey, rendered.release(), int(std::max<qsizetype>(bytes, 1)));
    } else if (target && !pixels) {
        kept.pixels.insert(pixelKey, new Pixels, 1);
    }
    if (!drawn)
        drawLine(painter, *layout, rect, flags);
    if (made)
        kept.layouts.insert(key, made.release());
}

Counts counts()
{
    const Caches &kept = caches();
    return {int(kept.measurements.size()), int(kept.layouts.size()), int(kept.pixels.size()), kept.measured,
            kept.shaped, kept.rendered, kept.copied, kept.copiedStraight};
}

void setCaps(int measurements, int layouts, int pixelBytes)
{
    Caches &kept = caches();
    kept.measurements.setMaxCost(measurements);
    kept.layouts.setMaxCost(layouts);
    kept.pixels.setMaxCost(pixelBytes);
}

void setKeepsPixels(bool on)
{
    Caches &kept = caches();
    kept.keepsPixels = on;
    if (!on)
        kept.pixels.clear();
}

} // namespace KeptText
