/*
 * Writes 32-bit pictures directly into the memory of the image a painter draws on, and refuses
 * whenever that could differ from what the painter would draw. The painter entry points go through
 * plainImage, which builds on rasterTarget and yields the image, the whole-pixel shift and the
 * system clip. Every check comes before the first write, so after a false result the caller can
 * still draw the picture through the painter. The pixels are then written clip rectangle by clip
 * rectangle, either copied row by row or blended, or, for a picture scanned beforehand by runsOf,
 * run by run.
 */
#include "platform/ui/KeptPixels.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cstring>

namespace KeptPixels {
namespace {

// In put this bounds the whole area of the part, in putRuns only the see-through pixels, so a
// large frame with a thin soft edge still passes there.
constexpr qsizetype kMaxBlended = 2048;

bool plainFormat(QImage::Format format)
{
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied;
}

// d scaled by a / 255 per channel, rounded as the raster engine's blend
// rounds it.
inline quint32 scaled(quint32 d, quint32 a)
{
    // Spreads the four channels into 16-bit lanes so that one multiplication scales them all; a
    // lane reaches at most 255 * 255 = 65025 and cannot spill into the next.
    quint64 t = ((quint64(d) | (quint64(d) << 24)) & 0x00ff00ff00ff00ffull) * a;
    // Divides each lane by 255 with rounding: 200 scaled by 128 gives 25600, plus 100 plus 128 is
    // 25828, and the shift leaves 100.
    t = (t + ((t >> 8) & 0x00ff00ff00ff00ffull) + 0x0080008000800080ull) >> 8;
    t &= 0x00ff00ff00ff00ffull;
    return quint32(t) | quint32(t >> 24);
}

// Blends width premultiplied pixels from source over to.
inline void blend(quint32 *to, const quint32 *source, int width)
{
    for (int x = 0; x < width; ++x) {
        const quint32 s = source[x];
        // An alpha of 255 replaces the pixel and a zero pixel leaves it alone. In between, the
        // plain sum cannot carry across channels because a premultiplied channel never exceeds its
        // alpha: 0x80400000 over 0xff0000ff gives 0xff40007f.
        if (s >= 0xff000000u)
            to[x] = s;
        else if (s != 0)
            to[x] = s + scaled(to[x], 255 - (s >> 24));
    }
}

// Does no clipping: onImage must be non-empty and inside image, and picture must hold as many
// pixels from from onwards.
void putRows(QImage &image, const QRect &onImage, const QImage &picture, const QPoint &from, bool over)
{
    const int width = onImage.width();
    // The image is not shared (the painter on it detached it): its bits are
    // the ones the painter draws on.
    const qsizetype line = image.bytesPerLine();
    const qsizetype pictureLine = picture.bytesPerLine();
    uchar *to = image.bits() + onImage.top() * line + onImage.left() * qsizetype(sizeof(quint32));
    const uchar *source = picture.constBits() + from.y() * pictureLine + from.x() * qsizetype(sizeof(quint32));
    const size_t bytes = size_t(width) * sizeof(quint32);
    const uchar *const end = to + onImage.height() * line;
    if (!over) {
        for (; to != end; to += line, source += pictureLine)
            std::memcpy(to, source, bytes);
        return;
    }
    for (; to != end; to += line, source += pictureLine)
        blend(reinterpret_cast<quint32 *>(to), reinterpret_cast<const quint32 *>(source), width);
}

} // namespace

QImage *rasterTarget(const QPainter &painter, QPoint *shift)
{
    if (!painter.isActive() || painter.opacity() != 1.0
        || painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return nullptr;
    QPaintEngine *engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster)
        return nullptr;
    QPaintDevice *device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return nullptr;
    const QTransform transform = painter.deviceTransform();
    // A move by a fraction, such as 3.5, would need resampling, which copying whole pixels cannot
    // reproduce.
    if (transform.type() > QTransform::TxTranslate || transform.dx() != qRound(transform.dx())
        || transform.dy() != qRound(transform.dy()))
        return nullptr;
    *shift = QPoint(qRound(transform.dx()), qRound(transform.dy()));
    return static_cast<QImage *>(device);
}

QImage *plainImage(const QPainter &painter, QPoint *shift, QRegion *clip)
{
    if (painter.hasClipping())
        return nullptr;
    QImage *image = rasterTarget(painter, shift);
    // The image must not share its data: bits() would then detach it, and the writes would miss
    // the pixels the painter's engine draws on.
    if (!image || !plainFormat(image->format()) || image->devicePixelRatio() != 1.0 || !image->isDetached())
        return nullptr;
    *clip = painter.paintEngine()->systemClip();
    return image;
}

void put(QImage &image, const QRegion &clip, const QPoint &at, const QImage &picture, const QRect &part, bool over)
{
    const QRect placed = QRect(at, part.size()) & image.rect();
    if (placed.isEmpty())
        return;
    auto putWithin = [&](const QRect &within) {
        const QRect onImage = placed & within;
        // What is cut off at the left or top is skipped in the picture too: with at (-3, 5) and
        // part starting at (10, 0), column 0 of the image takes picture column 13.
        if (!onImage.isEmpty())
            putRows(image, onImage, picture, part.topLeft() + (onImage.topLeft() - at), over);
    };
    if (clip.isEmpty()) {
        putWithin(placed);
        return;
    }
    // The rectangles of a QRegion do not overlap, so no pixel is blended twice.
    for (const QRect &rect : clip)
        putWithin(rect);
}

Runs runsOf(const QImage &picture)
{
    Runs made;
    // No runs are made for another format; putRuns refuses such a picture as well.
    if (picture.format() != QImage::Format_ARGB32_Premultiplied)
        return made;
    for (int y = 0; y < picture.height(); ++y) {
        const auto *line = reinterpret_cast<const quint32 *>(picture.constScanLine(y));
        int x = 0;
        while (x < picture.width()) {
            if (line[x] == 0) {
                ++x;
                continue;
            }
            const bool opaque = line[x] >= 0xff000000u;
            const int start = x;
            // A run ends at a clear pixel or where opacity changes: clear, opaque, opaque, half
            // clear gives a run at 1 of width 2 and one at 3 of width 1. Scanning by line, then
            // column, leaves the runs sorted by y, which the search in putRuns relies on.
            while (x < picture.width() && line[x] != 0 && (line[x] >= 0xff000000u) == opaque)
                ++x;
            made.runs.push_back({y, start, x - start, opaque});
            if (!opaque)
                made.seeThrough += x - start;
        }
    }
    return made;
}

// The runs must have been made from this same picture, since their positions are used to read it
// without a check.
bool putRuns(QPainter &painter, const QPoint &at, const QImage &picture, const Runs &runs)
{
    QPoint shift;
    QRegion clip;
    // Blended one pixel at a time: a picture of many see-through pixels (a
    // tinted panel) goes faster through the raster engine's vector blend.
    if (runs.seeThrough > kMaxBlended)
        return false;
    QImage *image = plainImage(painter, &shift, &clip);
    if (!image || picture.devicePixelRatio() != 1.0 || picture.format() != QImage::Format_ARGB32_Premultiplied)
        return false;
    const QPoint origin = at + shift;
    const QRect bounds = image->rect();
    uchar *bits = image->bits();
    const qsizetype line = image->bytesPerLine();
    const uchar *pictureBits = picture.constBits();
    const qsizetype pictureLine = picture.bytesPerLine();
    const QRect placed = QRect(origin, picture.size()) & bounds;
    auto putWithin = [&](const QRect &within) {
        const QRect area = within & placed;
        if (area.isEmpty())
            return;
        // The runs go down the picture line by line: those of the lines
        // within area follow the first of them.
        const int firstLine = area.top() - origin.y();
        auto run = std::lower_bound(runs.runs.begin(), runs.runs.end(), firstLine,
                                    [](const Runs::Run &r, int line) { return r.y < line; });
        for (; run != runs.runs.end() && origin.y() + run->y <= area.bottom(); ++run) {
            const int y = origin.y() + run->y;
            // Cuts the run to the area, both ends inclusive: with the origin at x 10, a run at 2
            // of width 5 covers 12 to 16, and an area from 14 to 15 leaves two pixels, read from
            // picture column 4.
            const int left = std::max(origin.x() + run->x, area.left());
            const int right = std::min(origin.x() + run->x + run->width - 1, area.right());
            if (left > right)
                continue;
            auto *to = reinterpret_cast<quint32 *>(bits + y * line) + left;
            const auto *source =
                reinterpret_cast<const quint32 *>(pictureBits + run->y * pictureLine) + (left - origin.x());
            if (run->opaque)
                std::memcpy(to, source, size_t(right - left + 1) * sizeof(quint32));
            else
                blend(to, source, right - left + 1);
        }
    };
    if (clip.isEmpty())
        putWithin(placed);
    else
        for (const QRect &rect : clip)
            putWithin(rect);
    return true;
}

bool put(QPainter &painter, const QPoint &at, const QImage &picture, const QRect &part, bool over)
{
    // Blended one pixel at a time: a large picture, mostly clear, goes
    // faster through the raster engine's vector blend.
    if (over && qsizetype(part.width()) * part.height() > kMaxBlended)
        return false;
    QPoint shift;
    QRegion clip;
    QImage *image = plainImage(painter, &shift, &clip);
    if (!image || picture.devicePixelRatio() != 1.0 || !picture.rect().contains(part))
        return false;
    const QImage::Format format = picture.format();
    // Blending needs premultiplied pixels. Copying moves the bytes unconverted, so the formats
    // must match, save for a premultiplied picture on RGB32; an RGB32 picture on a premultiplied
    // image is refused.
    if (over ? format != QImage::Format_ARGB32_Premultiplied
             : format != image->format() && format != QImage::Format_ARGB32_Premultiplied)
        return false;
    put(*image, clip, at + shift, picture, part, over);
    return true;
}

} // namespace KeptPixels
