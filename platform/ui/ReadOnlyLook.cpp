#include "ReadOnlyLook.h"

#include "KeptLook.h"

#include <QLineEdit>
#include <QStyleOption>

namespace {

// The window's kept look, with a read-only line edit's panel filled in one colour.
class ReadOnlyLookStyle : public KeptLookStyle
{
public:
    ReadOnlyLookStyle(const QColor &colour, QObject *owner) : KeptLookStyle(owner), m_colour(colour) {}

    QColor colour() const { return m_colour; }

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        const auto *edit = element == PE_PanelLineEdit ? qobject_cast<const QLineEdit *>(widget) : nullptr;
        const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option);
        if (edit && frame && edit->isReadOnly()) {
            QStyleOptionFrame locked(*frame);
            // The form's edits share a palette: they share its locked copy
            // too, which the kept look then knows by its cache key.
            if (!m_hasLocked || !m_unlocked.isCopyOf(frame->palette)
                || m_unlocked.currentColorGroup() != frame->palette.currentColorGroup()) {
                m_hasLocked = true;
                m_unlocked = frame->palette;
                m_locked = frame->palette;
                m_locked.setColor(QPalette::Base, m_colour);
            }
            locked.palette = m_locked;
            KeptLookStyle::drawPrimitive(element, &locked, painter, widget);
            return;
        }
        KeptLookStyle::drawPrimitive(element, option, painter, widget);
    }

private:
    QColor m_colour;
    // The palette last locked, and its locked copy.
    mutable bool m_hasLocked = false;
    mutable QPalette m_unlocked;
    mutable QPalette m_locked;
};

} // namespace

void drawReadOnlyEditsIn(QWidget *container, const QColor &colour)
{
    // One style per window and colour, living as long as the window.
    QWidget *window = container->window();
    ReadOnlyLookStyle *style = nullptr;
    for (QObject *child : window->children())
        if (auto *candidate = dynamic_cast<ReadOnlyLookStyle *>(child); candidate && candidate->colour() == colour)
            style = candidate;
    if (!style)
        style = new ReadOnlyLookStyle(colour, window);
    for (QLineEdit *edit : container->findChildren<QLineEdit *>())
        if (edit->style() != style)
            edit->setStyle(style);
}
