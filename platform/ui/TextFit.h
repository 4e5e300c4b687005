#pragma once

#include <QFont>
#include <QString>

#include <array>

class QPainter;

// Tells a one-line text that surely fits a width in a painter's font without
// shaping it. A text of Latin-1 letters, digits and signs is never wider than
// the sum of its characters' own advances, each rounded up: kerning and
// ligatures only narrow it. A cell that fits so is drawn as it is, instead of
// being elided first (which shapes the whole text once more, only to give
// it back unchanged). The advances are kept per font and resolution.
class TextFit
{
public:
    // True when text drawn on one line with painter's font is no wider than
    // width; false when it may be wider, or holds a character outside
    // Latin-1's printable ones (the caller then elides it as before).
    bool surelyFits(const QPainter &painter, const QString &text, int width);

private:
    QFont m_font;
    int m_dpi = 0;
    std::array<qint16, 256> m_advances{};
    bool m_known = false;
};
