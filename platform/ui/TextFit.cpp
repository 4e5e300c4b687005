#include "platform/ui/TextFit.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>

#include <vector>

namespace {

constexpr size_t kMaxKeptFonts = 64;

// The advances of every font and resolution measured, for the process. Never
// destroyed: the host unloads the library before its application ends, and
// the fonts refer to the application's font engines.
std::vector<std::shared_ptr<TextFit::Advances>> &keptAdvances()
{
    static auto *kept = new std::vector<std::shared_ptr<TextFit::Advances>>;
    return *kept;
}

std::shared_ptr<TextFit::Advances> advancesOf(const QFont &font, int dpi)
{
    auto &kept = keptAdvances();
    for (const auto &advances : kept)
        if (advances->dpi == dpi && advances->font == font)
            return advances;
    if (kept.size() >= kMaxKeptFonts)
        kept.clear(); // the grids that hold theirs keep them
    auto made = std::make_shared<TextFit::Advances>();
    made->font = font;
    made->dpi = dpi;
    made->advances.fill(-1);
    kept.push_back(made);
    return made;
}

} // namespace

bool TextFit::surelyFits(const QPainter &painter, const QString &text, int width, int dpi)
{
    const QFont &font = painter.font();
    if (dpi < 0)
        dpi = painter.device() ? painter.device()->logicalDpiY() : 0;
    if (!m_advances || m_dpi != dpi || !(m_font == font)) {
        m_advances = advancesOf(font, dpi);
        m_font = font;
        m_dpi = dpi;
    }
    auto &advances = m_advances->advances;
    int total = 0;
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (code < 0x20 || (code >= 0x7F && code < 0xA0) || code > 0xFF)
            return false;
        qint16 &advance = advances[code];
        if (advance < 0)
            advance = qint16(painter.fontMetrics().horizontalAdvance(c));
        // Rounded up: each advance was rounded to the nearest pixel.
        total += advance + 1;
        if (total > width)
            return false;
    }
    return true;
}
