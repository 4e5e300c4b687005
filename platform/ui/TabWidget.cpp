#include "platform/ui/TabWidget.h"

#include <QEvent>
#include <QStyleOptionTab>

TabBar::TabBar(QWidget *parent) : QTabBar(parent) {}

bool TabBar::shown(int index) const
{
    return isTabVisible(index);
}

int TabBar::firstShown() const
{
    for (int i = 0; i < count(); ++i)
        if (shown(i))
            return i;
    return -1;
}

int TabBar::lastShown() const
{
    for (int i = count() - 1; i >= 0; --i)
        if (shown(i))
            return i;
    return -1;
}

void TabBar::initStyleOption(QStyleOptionTab *option, int tabIndex) const
{
    const QString caption = tabText(tabIndex);
    // A caption holding variants (U+009C) is cut to its first one by the
    // elision, which the caption as it stands would not be.
    if (!fillsOptionsItself() || !option || tabIndex < 0 || tabIndex >= count() || caption.contains(QChar(0x9c))) {
        QTabBar::initStyleOption(option, tabIndex);
        return;
    }
    option->initFrom(this);
    option->state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
    option->rect = tabRect(tabIndex);
    const int current = currentIndex();
    const bool isCurrent = tabIndex == current;
    option->row = 0;
    if (isCurrent)
        option->state |= QStyle::State_Selected;
    if (isCurrent && hasFocus())
        option->state |= QStyle::State_HasFocus;
    if (!isTabEnabled(tabIndex))
        option->state &= ~QStyle::State_Enabled;
    if (isActiveWindow())
        option->state |= QStyle::State_Active;
    // QTabBar tells the tab under the mouse by its rectangle, which is null
    // until the mouse comes, as a hidden tab's is.
    if (option->rect == QRect())
        option->state |= QStyle::State_MouseOver;
    option->shape = shape();
    option->text = caption;
    const QColor textColor = tabTextColor(tabIndex);
    if (textColor.isValid())
        option->palette.setColor(foregroundRole(), textColor);
    option->icon = tabIcon(tabIndex);
    option->iconSize = iconSize();
    const QWidget *left = tabButton(tabIndex, LeftSide);
    const QWidget *right = tabButton(tabIndex, RightSide);
    option->leftButtonSize = left ? left->size() : QSize();
    option->rightButtonSize = right ? right->size() : QSize();
    option->documentMode = documentMode();

    if (tabIndex > 0 && tabIndex - 1 == current)
        option->selectedPosition = QStyleOptionTab::PreviousIsSelected;
    else if (tabIndex + 1 < count() && tabIndex + 1 == current)
        option->selectedPosition = QStyleOptionTab::NextIsSelected;
    else
        option->selectedPosition = QStyleOptionTab::NotAdjacent;

    const bool beginning = tabIndex == firstShown();
    const bool end = tabIndex == lastShown();
    if (beginning)
        option->position = end ? QStyleOptionTab::OnlyOneTab : QStyleOptionTab::Beginning;
    else
        option->position = end ? QStyleOptionTab::End : QStyleOptionTab::Middle;

    if (const auto *tabs = qobject_cast<const QTabWidget *>(parentWidget())) {
        option->features |= QStyleOptionTab::HasFrame;
        if (tabs->cornerWidget(Qt::TopLeftCorner) || tabs->cornerWidget(Qt::BottomLeftCorner))
            option->cornerWidgets |= QStyleOptionTab::LeftCornerWidget;
        if (tabs->cornerWidget(Qt::TopRightCorner) || tabs->cornerWidget(Qt::BottomRightCorner))
            option->cornerWidgets |= QStyleOptionTab::RightCornerWidget;
    }
    option->tabIndex = tabIndex;
}

bool TabBar::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
    case QEvent::HoverLeave:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::DragEnter:
    case QEvent::DragMove:
        m_pointed = true;
        break;
    default:
        break;
    }
    return QTabBar::event(event);
}

void TabBar::tabInserted(int index)
{
    if (m_hadTabs) {
        // QTabBar keeps the first shown tab's number as it was; that is
        // still the first shown tab only when the new tab lies after it or
        // takes its very place.
        int others = -1;
        for (int i = 0; i < count(); ++i)
            if (i != index && shown(i)) {
                others = i;
                break;
            }
        if (others < 0 || (others > index && index != others - 1))
            m_positionsFollowed = false;
    }
    m_hadTabs = true;
    QTabBar::tabInserted(index);
}

void TabBar::tabRemoved(int index)
{
    // A removal makes QTabBar look for the first and last shown tabs again;
    // with none left, the next tab added finds no first one.
    m_positionsFollowed = count() > 0;
    QTabBar::tabRemoved(index);
}

void TabBar::tabLayoutChange()
{
    if (count() > 0 && firstShown() < 0)
        m_positionsFollowed = false;
    QTabBar::tabLayoutChange();
}

TabWidget::TabWidget(QWidget *parent) : QTabWidget(parent)
{
    // As QTabWidget dresses its own bar.
    auto *bar = new TabBar(this);
    bar->setObjectName(QStringLiteral("qt_tabwidget_tabbar"));
    bar->setDrawBase(false);
    setTabBar(bar);
}
