#include "platform/ui/KeptText.h"

#include <QCache>
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>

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

struct Caches
{
    QCache<Key, QSize> measurements{8192};
    QCache<Key, QTextLayout> layouts{2048};
    long long measured = 0;
    long long shaped = 0;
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

void drawText(QPainter &painter, const QRect &rect, int flags, const QString &text)
{
    const QFont &font = painter.font();
    // Laid out left to right, or in the painter's automatic direction for a
    // text that starts left to right.
    const Qt::LayoutDirection direction =
        (flags & Qt::TextForceLeftToRight) ? Qt::LeftToRight : painter.layoutDirection();
    const bool leftToRight =
        direction == Qt::LeftToRight || (direction == Qt::LayoutDirectionAuto && !text.isRightToLeft());
    if (text.isEmpty() || (flags & ~PlainFlags) || !leftToRight || font.underline() || font.overline()
        || font.strikeOut() || painter.transform().type() > QTransform::TxTranslate || !plainOneLine(text, flags)) {
        painter.drawText(rect, flags, text);
        return;
    }
    if (painter.pen().style() == Qt::NoPen)
        return;
    Caches &kept = caches();
    Key key{font, dpiOf(painter.device()), int(direction), Kind::Layout, text, {}};
    QTextLayout *layout = kept.layouts.object(key);
    std::unique_ptr<QTextLayout> made;
    if (!layout) {
        // As QPainter lays a text out: in its direction, aligned by the caller,
        // on a line as wide as it gets.
        made = std::make_unique<QTextLayout>(text, font);
        layout = made.get();
        QTextOption option;
        option.setTextDirection(direction);
        option.setAlignment(Qt::AlignLeft);
        layout->setTextOption(option);
        layout->setCacheEnabled(true);
        layout->beginLayout();
        QTextLine line = layout->createLine();
        line.setLineWidth(0x01000000);
        line.setPosition(QPointF(0, 0));
        layout->endLayout();
        ++kept.shaped;
    }
    const QTextLine line = layout->lineAt(0);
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
    if (made)
        kept.layouts.insert(key, made.release());
}

Counts counts()
{
    const Caches &kept = caches();
    return {int(kept.measurements.size()), int(kept.layouts.size()), kept.measured, kept.shaped};
}

void setCaps(int measurements, int layouts)
{
    Caches &kept = caches();
    kept.measurements.setMaxCost(measurements);
    kept.layouts.setMaxCost(layouts);
}

} // namespace KeptText
