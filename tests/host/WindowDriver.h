#pragma once

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

// Acts on a window once it shows: tests drive modal windows, whose showing
// blocks the test until the window closes, from inside their event loop.

// The visible top-level window named name, or nullptr.
inline QWidget *visibleWindow(const QString &name)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible())
            return w;
    return nullptr;
}

// Calls act(window) once a top-level window named name is visible. After
// timeoutMs it gives up and closes the modal window that is showing, so that a
// test that waits in vain fails instead of hanging.
inline void whenVisible(const QString &name, std::function<void(QWidget *)> act, int timeoutMs = 10000)
{
    auto *timer = new QTimer;
    auto elapsed = std::make_shared<int>(0);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, name, act, elapsed, timeoutMs] {
        *elapsed += 10;
        if (QWidget *w = visibleWindow(name)) {
            timer->stop();
            timer->deleteLater();
            act(w);
            // A check that failed inside act leaves the window to nobody.
            if (QTest::currentTestFailed() && w->isVisible())
                w->close();
        } else if (*elapsed > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
        }
    });
    timer->start();
}
