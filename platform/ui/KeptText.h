#pragma once

#include <QSize>
#include <QString>

#include <functional>

class QColor;
class QFont;
class QImage;
class QPaintDevice;
class QPoint;
class QRegion;
class QPainter;
class QRect;

// Measurements and shapings of one-line texts kept for the whole process.
// Every form shows the same captions, column titles and many of the same
// figures, and each opening measured and shaped them again (each a HarfBuzz
// run). The numbers are Qt's own, worked out once per font (with the
// resolution of the device it is used on), flags and text; nothing needs to
// invalidate them, since the font's description holds everything that
// changes its metrics (the application's fonts are all installed before its
// first window). The least recently used ones go when a cap is
// reached.
namespace KeptText {

// QFontMetrics(font, device).boundingRect(rect, flags, text).size() for a
// rect the text has room in: for flags without word wrap or justification
// the size does not depend on the rect.
QSize boundingSize(const QFont &font, const QPaintDevice *device, int flags, const QString &text);
// QFontMetrics(font, device).size(flags, text).
QSize size(const QFont &font, const QPaintDevice *device, int flags, const QString &text);
// QFontMetrics(font, device).horizontalAdvance(text).
int horizontalAdvance(const QFont &font, const QPaintDevice *device, const QString &text);

// A size measure works out for text in font on device, kept under tag: the
// caller's name for its kind of measurement and whatever else (a style)
// the size depends on.
QSize keptSize(const QString &tag, const QFont &font, const QPaintDevice *device, const QString &text,
               const std::function<QSize()> &measure);

// Draws as painter.drawText(rect, flags, text) does, shaping the text once
// per font and text: the same glyphs at the same place, clipped alike. A text
// on more than one line, with mnemonics, tabs or control characters, word
// wrap, justification, a right-to-left layout, a decorated font or a painter
// that scales goes to painter.drawText itself.
// A text drawn a second time alike (font, text, room, flags, pen colour,
// hints) onto a background of one colour of a 32-bit image, on whole pixels
// at full opacity, is copied from the pixels its drawing gave the first time
// it was kept: the glyphs' blending is worked out once. Where the pixels
// below it are not all of that colour it is drawn.
void drawText(QPainter &painter, const QRect &rect, int flags, const QString &text);
// The same, for a caller that knows the painter's device's resolution
// (logicalDpiY; -1: not known), which asking the device for on every text
// costs, and that has just covered plain (in the painter's coordinates,
// within its clip) with plainColour, an opaque colour: the pixels kept for
// a text over that colour are copied there without looking at the pixels
// below first.
void drawText(QPainter &painter, const QRect &rect, int flags, const QString &text, int dpi, const QRect &plain,
              const QColor &plainColour);

// Copies text's kept pixels straight into image within clip (empty: all of
// it), where drawText through a painter on image that moves by shift, with
// font (at dpi), a pen of pen's colour and hints, would copy them: true when
// done; false, with nothing drawn, where drawText is needed (no pixels kept
// yet, other pixels below, a text or an image drawText draws otherwise).
// Saves a widget that draws only a kept text its painter.
bool copyKept(QImage &image, const QRegion &clip, const QPoint &shift, const QFont &font, int dpi, const QColor &pen,
              int hints, const QRect &rect, int flags, const QString &text);

// What the caches hold, for tests: entries, and how many were worked out.
struct Counts
{
    int measurements = 0;
    int layouts = 0;
    int pixels = 0;
    long long measured = 0;
    long long shaped = 0;
    long long rendered = 0;
    // Copied from kept pixels by drawText.
    long long copied = 0;
    // Copied by copyKept, without a painter.
    long long copiedStraight = 0;
};
Counts counts();
// The caps on entries and on the bytes of kept pixels (the oldest go
// first); for tests.
void setCaps(int measurements, int layouts, int pixelBytes = 4 << 20);
// Whether texts are copied from kept pixels (on by default); off draws
// every one, for tests comparing the two.
void setKeepsPixels(bool on);

} // namespace KeptText
