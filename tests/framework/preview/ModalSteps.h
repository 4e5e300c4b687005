#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

// Modal windows block the test while they show; these helpers act on them
// from inside their event loop. A step that finds nothing within the time
// closes whatever modal window shows, so a test that waits in vain fails
// instead of hanging; a step whose checks failed closes its window too.

// The visible top-level window named name, or nullptr.
inline QWidget *visibleWindow(const QString &name)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible())
            return w;
    return nullptr;
}

// Calls act(window) once find() gives a window.
inline void whenFound(std::function<QWidget *()> find, std::function<void(QWidget *)> act, int timeoutMs = 10000)
{
    auto *timer = new QTimer;
    auto elapsed = std::make_shared<int>(0);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, find, act, elapsed, timeoutMs] {
        *elapsed += 10;
        if (QWidget *w = find()) {
            timer->stop();
            timer->deleteLater();
            QPointer<QWidget> window = w;
            act(w);
            if (QTest::currentTestFailed() && window && window->isVisible())
                window->close();
        } else if (*elapsed > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
        }
    });
    timer->start();
}

// Calls act(window) once a top-level window named name is visible.
inline void whenVisible(const QString &name, std::function<void(QWidget *)> act, int timeoutMs = 10000)
{
    whenFound([name] { return visibleWindow(name); }, std::move(act), timeoutMs);
}

// Calls act(dialog) once a visible modal window of class T shows.
template <class T>
void whenModal(std::function<void(T *)> act, int timeoutMs = 10000)
{
    whenFound([] { return static_cast<QWidget *>(qobject_cast<T *>(QApplication::activeModalWidget())); },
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
