#include "platform/ui/TextFit.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>

bool TextFit::surelyFits(const QPainter &painter, const QString &text, int width)
{
    const QFont &font = painter.font();
    const int dpi = painter.device() ? painter.device()->logicalDpiY() : 0;
    if (!m_known || m_dpi != dpi || !(m_font == font)) {
        m_font = font;
        m_dpi = dpi;
        m_advances.fill(-1);
        m_known = true;
    }
    int total = 0;
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (code < 0x20 || (code >= 0x7F && code < 0xA0) || code > 0xFF)
            return false;
        qint16 &advance = m_advances[code];
        if (advance < 0)
            advance = qint16(painter.fontMetrics().horizontalAdvance(c));
        // Rounded up: each advance was rounded to the nearest pixel.
        total += advance + 1;
        if (total > width)
            return false;
    }
    return true;
}
