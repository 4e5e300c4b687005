#include "WindowCheck.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cstdio>

bool WindowCheck::eventFilter(QObject *watched, QEvent *event)
{
    auto *window = qobject_cast<QWidget *>(watched);
    // Windows, dialogs and tool windows only: no pop-up menu, list or tooltip.
    if (event->type() != QEvent::Show || !window || !window->isWindow() || window->windowType() == Qt::Popup
        || window->windowType() == Qt::ToolTip)
        return false;
    // Once the show is done: a form's show steps set captions and hide controls.
    QTimer::singleShot(0, window, [w = QPointer<QWidget>(window)] {
        if (!w || !w->isVisible())
            return;
        const QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
        std::fprintf(stderr, "kovra_host: window shown: %s \"%s\"\n", qPrintable(name), qPrintable(w->windowTitle()));
        // A grid's corner button is no button of the window's.
        for (QAbstractButton *b : w->findChildren<QAbstractButton *>())
            if (b->isVisibleTo(w) && b->text().isEmpty() && b->icon().isNull()
                && !qobject_cast<QAbstractItemView *>(b->parentWidget()))
                std::fprintf(stderr, "kovra_host: window %s: its button %s shows neither caption nor picture\n",
                             qPrintable(name), qPrintable(b->objectName()));
        std::fflush(stderr);
    });
    return false;
}
