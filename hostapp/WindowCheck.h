#pragma once

#include <QObject>

// With --check-windows the host program reports on standard error each window
// of the application as it shows ("kovra_host: window shown: NAME "TITLE""),
// and each button on it that shows neither a caption nor a picture: the
// windows of a road driven from outside (the real-window suite) are checked
// as the suite checks its own.
class WindowCheck : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
