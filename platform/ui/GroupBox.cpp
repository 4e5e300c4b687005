#include "platform/ui/GroupBox.h"

#include "platform/ui/KeptText.h"

#include <QEvent>
#include <QStyle>
#include <QStyleOptionGroupBox>

GroupBox::GroupBox(QWidget *parent) : QGroupBox(parent) {}

GroupBox::GroupBox(const QString &title, QWidget *parent) : QGroupBox(title, parent) {}

int GroupBox::titleWidth() const
{
    const QString shown = title();
    if (m_titleWidth < 0 || shown != m_measuredTitle) {
        // The title as it stands, '&' and all, followed by a space.
        m_titleWidth = KeptText::horizontalAdvance(font(), this, shown)
            + KeptText::horizontalAdvance(font(), this, QStringLiteral(" "));
        m_measuredTitle = shown;
    }
    return m_titleWidth;
}

QSize GroupBox::minimumSizeHint() const
{
    if (isCheckable())
        return QGroupBox::minimumSizeHint();
    // The title's room in the style's frame, and no less than the layout
    // needs.
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    const QSize size = style()->sizeFromContents(QStyle::CT_GroupBox, &option,
                                                 QSize(titleWidth(), fontMetrics().height()), this);
    return size.expandedTo(QWidget::minimumSizeHint());
}

void GroupBox::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        m_titleWidth = -1;
    QGroupBox::changeEvent(event);
}
