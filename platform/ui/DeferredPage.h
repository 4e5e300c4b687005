#pragma once

#include <QObject>

#include <functional>

class QWidget;

// The contents of a page (of a tab control, say) built the first time the
// page shows, or earlier when code reaches one of its controls through a
// Deferred member: a window opens without building what it does not show.
// The object belongs to the page.
class DeferredPage : public QObject
{
public:
    // build fills page; afterBuild (may be empty) runs once it has.
    DeferredPage(QWidget *page, std::function<void()> build, std::function<void(QWidget *)> afterBuild = {});

    bool isBuilt() const { return m_built; }
    // Builds the contents unless they are built; a page already shown shows
    // them at once, laid out.
    void build();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_page;
    std::function<void()> m_build;
    std::function<void(QWidget *)> m_afterBuild;
    bool m_built = false;
};

// A control of a deferred page: reaching it builds the page first. Assigned
// the control's pointer by the page's build.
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
        if (!m_control && m_page)
            m_page->build();
        return m_control;
    }
    T *operator->() const { return get(); }
    T &operator*() const { return *get(); }
    operator T *() const { return get(); }
    // The control if its page is built, else nullptr (and nothing is built).
    T *ifBuilt() const { return m_control; }

private:
    T *m_control = nullptr;
    DeferredPage *m_page = nullptr;
};
