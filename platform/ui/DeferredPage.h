#pragma once

#include <QObject>

#include <functional>
#include <vector>

class QWidget;

// The contents of a page (of a tab control, say) built the first time the
// page shows, or earlier when code reaches one of their controls through a
// Deferred member: a window opens without building what it does not show.
// What code writes to the contents before they exist waits in the page
// (whenBuilt) and is done, in the order it was written, right after the
// build. The object belongs to the page.
class DeferredPage : public QObject
{
public:
    // build fills page; afterBuild (may be empty) runs once it has and the
    // waiting changes are done.
    DeferredPage(QWidget *page, std::function<void()> build, std::function<void(QWidget *)> afterBuild = {});

    QWidget *page() const { return m_page; }
    bool isBuilt() const { return m_built; }
    // Builds the contents unless they are built; a page already shown shows
    // them at once, laid out.
    void build();
    // Runs change now when the contents are built, else right after their
    // build, after the changes given before it.
    void whenBuilt(std::function<void()> change);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_page;
    std::function<void()> m_build;
    std::function<void(QWidget *)> m_afterBuild;
    std::vector<std::function<void()>> m_waiting;
    bool m_built = false;
};

// A control of a deferred page: reaching it builds the page first. Assigned
// the control's pointer by the page's build. A control of a page inside
// another deferred page (a tab of a tab control on a deferred page) starts
// on the outer page, and the outer page's build moves it to its own.
template <class T>
class Deferred
{
public:
    Deferred() = default;
    Q_DISABLE_COPY(Deferred)

    void setPage(DeferredPage *page) { m_page = page; }
    Deferred &operator=(T *control)
    {
        m_control = control;
        return *this;
    }

    T *get() const
    {
        while (!m_control && m_page && !m_page->isBuilt())
            m_page->build();
        return m_control;
    }
    T *operator->() const { return get(); }
    T &operator*() const { return *get(); }
    operator T *() const { return get(); }
    // The control if its page is built, else nullptr (and nothing is built).
    T *ifBuilt() const { return m_control; }

    // A write that needs no build: change runs on the control now when it
    // exists, else once its page is built, in order with the page's other
    // waiting changes. Nothing is built for it.
    void whenBuilt(std::function<void(T &)> change)
    {
        if (!m_control && m_page && !m_page->isBuilt()) {
            m_page->whenBuilt([this, change = std::move(change)]() mutable { whenBuilt(std::move(change)); });
            return;
        }
        if (m_control)
            change(*m_control);
    }

    // The commonest such writes.
    void setVisibleWhenBuilt(bool visible)
    {
        whenBuilt([visible](T &control) { control.setVisible(visible); });
    }
    void setEnabledWhenBuilt(bool enabled)
    {
        whenBuilt([enabled](T &control) { control.setEnabled(enabled); });
    }

private:
    T *m_control = nullptr;
    DeferredPage *m_page = nullptr;
};
