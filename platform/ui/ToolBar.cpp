/*
 * Lays controls out in a row, with a stretch kept as the layout's last item to take up the spare
 * width. Additions pass through insertControl, which sets a button's height and keeps the control
 * ahead of that stretch.
 */
#include "platform/ui/ToolBar.h"

#include <QAbstractButton>
#include <QFrame>
#include <QHBoxLayout>

ToolBar::ToolBar(QWidget *parent) : QWidget(parent), m_layout(new QHBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addStretch(1);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

void ToolBar::setButtonHeight(int height)
{
    m_buttonHeight = height;
    for (QWidget *control : controls())
        fit(control);
}

// Only buttons are given the common height; any other control keeps its own and is centred
// vertically in the row.
void ToolBar::fit(QWidget *control)
{
    if (qobject_cast<QAbstractButton *>(control))
        control->setFixedHeight(m_buttonHeight);
}

void ToolBar::addControl(QWidget *control)
{
    insertControl(m_layout->count() - 1, control);
}

void ToolBar::insertControl(int index, QWidget *control)
{
    // With three controls the layout counts four items, so an index of 9 becomes 3, just before
    // the stretch.
    index = qBound(0, index, m_layout->count() - 1);
    const bool hidden = control->isHidden();
    control->setParent(this);
    fit(control);
    m_layout->insertWidget(index, control, 0, Qt::AlignVCenter);
    control->setHidden(hidden);
}

int ToolBar::indexOf(QWidget *control) const
{
    return m_layout->indexOf(control);
}

QList<QWidget *> ToolBar::controls() const
{
    QList<QWidget *> list;
    // The stretch is an item without a widget, so it is skipped.
    for (int i = 0; i < m_layout->count(); ++i)
        if (QWidget *w = m_layout->itemAt(i)->widget())
            list << w;
    return list;
}

QFrame *ToolBar::createDivider(const QString &name, int width)
{
    auto *divider = new QFrame(this);
    divider->setObjectName(name);
    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Sunken);
    divider->setFixedWidth(width);
    divider->setFixedHeight(m_buttonHeight);
    return divider;
}

QFrame *ToolBar::addDivider(const QString &name, int width)
{
    QFrame *divider = createDivider(name, width);
    addControl(divider);
    return divider;
}
