#pragma once

#include <QApplication>
#include <QDeadlineTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

// Modal windows block the test while they show; these helpers act on them
// from inside their event loop. A step that finds nothing within the time
// (wall-clock time, however slowly its polls come) closes whatever modal
// window shows, so a test that waits in vain fails instead of hanging; a step
// whose checks failed closes its window too, and a step still waiting when
// the test has failed ends at once, closing the modal window. A step is a
// timer that deletes itself when it ends: a test that expects it to find
// nothing waits until it has ended (QTRY_VERIFY(!step)), so that it never
// acts in a later test.

// The visible top-level window named name, or nullptr.
inline QWidget *visibleWindow(const QString &name)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible())
            return w;
    return nullptr;
}

// Calls act(window) once find() gives a window; returns the step.
inline QPointer<QTimer> whenFound(std::function<QWidget *()> find, std::function<void(QWidget *)> act,
                                  int timeoutMs = 10000)
{
    auto *timer = new QTimer;
    const QDeadlineTimer deadline(timeoutMs);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, find, act, deadline] {
        if (QWidget *w = find()) {
            timer->stop();
            timer->deleteLater();
            QPointer<QWidget> window = w;
            act(w);
            if (QTest::currentTestFailed() && window && window->isVisible())
                window->close();
        } else if (deadline.hasExpired() || QTest::currentTestFailed()) {
            timer->stop();
            timer->deleteLater();
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
        }
    });
    timer->start();
    return timer;
}

// Calls act(window) once a top-level window named name is visible.
inline QPointer<QTimer> whenVisible(const QString &name, std::function<void(QWidget *)> act, int timeoutMs = 10000)
{
    return whenFound([name] { return visibleWindow(name); }, std::move(act), timeoutMs);
}

// Calls act(dialog) once a visible modal window of class T shows.
template <class T>
QPointer<QTimer> whenModal(std::function<void(T *)> act, int timeoutMs = 10000)
{
    return whenFound([] { return static_cast<QWidget *>(qobject_cast<T *>(QApplication::activeModalWidget())); },
              [act](QWidget *w) { act(qobject_cast<T *>(w)); }, timeoutMs);
}

// Types a file name into a (non-native) file dialog and accepts it, as the
// user would: the folder is chosen, the name typed, the button pressed.
inline bool typeFileAndAccept(QFileDialog *fileDialog, const QString &folder, const QString &typedName)
{
    fileDialog->setDirectory(folder);
    auto *edit = fileDialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    if (!edit)
        return false;
    edit->setText(typedName);
    QMetaObject::invokeMethod(fileDialog, "accept");
    return true;
}

// While it lives, a modal window that is none of the expected ones (by object
// name, or by class for a window of Qt's own) fails the running test at once, naming the window, and is closed; once
// the test has failed, every modal window that shows is closed, so a refusal
// met halfway ends the test instead of leaving a window that waits for the
// suite's timeout.
class UnexpectedWindows
{
public:
    explicit UnexpectedWindows(const QStringList &expected) : m_expected(expected.cbegin(), expected.cend())
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { look(); });
        m_timer.start();
    }

private:
    void look()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        if (!m_expected.contains(modal->objectName())
            && !m_expected.contains(QString::fromLatin1(modal->metaObject()->className())) && !QTest::currentTestFailed()) {
            const QString what = QStringLiteral("unexpected window %1 (%2) \"%3\"")
                                     .arg(modal->objectName(), QString::fromLatin1(modal->metaObject()->className()),
                                          modal->windowTitle());
            QTest::qFail(qPrintable(what), __FILE__, __LINE__);
        }
        if (QTest::currentTestFailed())
            modal->close();
    }

    QSet<QString> m_expected;
    QTimer m_timer;
};
