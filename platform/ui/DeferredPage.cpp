#include "DeferredPage.h"

#include <QEvent>
#include <QLayout>
#include <QWidget>

DeferredPage::DeferredPage(QWidget *page, std::function<void()> build, std::function<void(QWidget *)> afterBuild)
    : QObject(page), m_page(page), m_build(std::move(build)), m_afterBuild(std::move(afterBuild))
{
    page->installEventFilter(this);
}

void DeferredPage::build()
{
    if (m_built)
        return;
    m_built = true;
    m_page->removeEventFilter(this);
    m_build();
    // Built, the page takes a change at once: one made while these run
    // follows them.
    const std::vector<std::function<void()>> waiting = std::move(m_waiting);
    m_waiting.clear();
    for (const std::function<void()> &change : waiting)
        change();
    if (m_page->isVisible()) {
        // Children added to a shown widget stay hidden until shown; a layout
        // would show them only at the next turn of the event loop.
        for (QObject *child : m_page->children()) {
            auto *w = qobject_cast<QWidget *>(child);
            if (w && !w->isWindow() && !(w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide)))
                w->show();
        }
        if (QLayout *layout = m_page->layout())
            layout->activate();
    }
    if (m_afterBuild)
        m_afterBuild(m_page);
}

void DeferredPage::whenBuilt(std::function<void()> change)
{
    if (m_built)
        change();
    else
        m_waiting.push_back(std::move(change));
}

bool DeferredPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_page && event->type() == QEvent::Show)
        build();
    return QObject::eventFilter(watched, event);
}
