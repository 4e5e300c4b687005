#include "ReadOnlyLook.h"

#include <QApplication>
#include <QLineEdit>
#include <QProxyStyle>
#include <QStyleOption>

namespace {

// The application's style, with a read-only line edit's panel filled in one colour.
class ReadOnlyLookStyle : public QProxyStyle
{
public:
    ReadOnlyLookStyle(const QColor &colour, QObject *owner)
        : QProxyStyle(QApplication::style()->name()), m_colour(colour)
    {
        setParent(owner);
    }

    QColor colour() const { return m_colour; }

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        const auto *edit = element == PE_PanelLineEdit ? qobject_cast<const QLineEdit *>(widget) : nullptr;
        const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option);
        if (edit && frame && edit->isReadOnly()) {
            QStyleOptionFrame locked(*frame);
            locked.palette.setColor(QPalette::Base, m_colour);
            QProxyStyle::drawPrimitive(element, &locked, painter, widget);
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

private:
    QColor m_colour;
};

} // namespace

void drawReadOnlyEditsIn(QWidget *container, const QColor &colour)
{
    // One style per window and colour, living as long as the window.
    QWidget *window = container->window();
    ReadOnlyLookStyle *style = nullptr;
    for (auto *candidate : window->findChildren<ReadOnlyLookStyle *>(Qt::FindDirectChildrenOnly))
        if (candidate->colour() == colour)
            style = candidate;
    if (!style)
        style = new ReadOnlyLookStyle(colour, window);
    for (QLineEdit *edit : container->findChildren<QLineEdit *>())
        if (edit->style() != style)
            edit->setStyle(style);
}
