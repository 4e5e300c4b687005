#pragma once

#include <QFont>
#include <QString>

#include <array>
#include <memory>

class QPainter;

// Tells a one-line text that surely fits a width in a painter's font without
// shaping it. A text of Latin-1 letters, digits and signs is never wider than
// the sum of its characters' own advances, each rounded up: kerning and
// ligatures only narrow it. A cell that fits so is drawn as it is, instead of
// being elided first (which shapes the whole text once more, only to give
// it back unchanged). The advances are kept per font and resolution for the
// process (every grid of a form is built anew and shows the same fonts).
class TextFit
{
public:
    // True when text drawn on one line with painter's font is no wider than
    // width; false when it may be wider, or holds a character outside
    // Latin-1's printable ones (the caller then elides it as before). dpi is
    // the logical resolution of the painter's device, when the caller knows
    // it (-1: asked of the device).
    bool surelyFits(const QPainter &painter, const QString &text, int width, int dpi = -1);

    // The advances of one font at one resolution (-1: not measured yet).
    struct Advances
    {
        QFont font;
        int dpi = 0;
        std::array<qint16, 256> advances;
    };

private:
    std::shared_ptr<Advances> m_advances;
    // The painter's font they were found for: a painter's font is mostly a
    // copy of the one before, which compares at once.
    QFont m_font;
    int m_dpi = 0;
};
