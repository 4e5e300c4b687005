#pragma once

#include <QPoint>

#include <vector>

class QImage;
class QPainter;
class QRect;
class QRegion;

// Kept pictures put straight into the pixels a painter draws on. Each
// QPainter::drawImage of a small kept picture (a caption's glyphs, a frame's
// ring) went through the raster engine's clipping, span and blend machinery,
// which costs more than the picture's few hundred pixels; where the painter
// draws on a 32-bit image by whole pixels, at full opacity, with no clip of
// its own, the pixels are written here within the painter's system clip,
// giving the very pixels drawImage gives.
namespace KeptPixels {

// The image a raster painter draws onto at full opacity, drawing over,
// through a move by whole pixels; shift is where the painter's origin lands
// on it. nullptr for any other painter or device.
QImage *rasterTarget(const QPainter &painter, QPoint *shift);

// The RGB32 or premultiplied ARGB32 image at device pixel ratio 1 that
// painter draws onto through a whole-pixel move at full opacity, drawing
// over, with no clip of its own; shift is where its origin lands there and
// clip the part it may draw on (empty: all of it). nullptr anywhere else.
QImage *plainImage(const QPainter &painter, QPoint *shift, QRegion *clip);

// Writes part of picture with part's top left at at (on image) within clip
// (empty: all of image). Over: as drawImage in CompositionMode_SourceOver
// puts a premultiplied picture; else as CompositionMode_Source puts a
// picture of the image's format (or an opaque premultiplied one on RGB32).
void put(QImage &image, const QRegion &clip, const QPoint &at, const QImage &picture, const QRect &part, bool over);

// Puts part of picture with its top left at at (the painter's coordinates),
// as painter.drawImage(at, picture, part) does over (SourceOver) or in
// place of (Source) the pixels below; false, with nothing drawn, where the
// painter or the picture allow it only through drawImage, or where
// drawImage blends it faster (a large picture over what lies below).
bool put(QPainter &painter, const QPoint &at, const QImage &picture, const QRect &part, bool over);

// The runs of a premultiplied picture's pixels that are not clear, along
// its lines, each all opaque or all see-through: what putting the picture
// over other pixels changes. Worked out once for a kept picture, they let a
// frame's picture, clear but for its edges, be put without going over its
// inside.
struct Runs
{
    struct Run
    {
        int y = 0;
        int x = 0;
        int width = 0;
        bool opaque = false;
    };
    std::vector<Run> runs;
    // How many pixels the runs that are not opaque hold.
    qsizetype seeThrough = 0;
};
Runs runsOf(const QImage &picture);

// Puts picture, whose runs are runs, with its top left at at (the painter's
// coordinates), as painter.drawImage(at, picture) does over the pixels
// below; false, with nothing drawn, where the painter allows it only
// through drawImage, or where drawImage blends it faster (more than 2048
// see-through pixels).
bool putRuns(QPainter &painter, const QPoint &at, const QImage &picture, const Runs &runs);

} // namespace KeptPixels
