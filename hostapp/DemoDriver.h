#pragma once

#include <QObject>
#include <QString>

class QTimer;
class QWidget;

// Drives the summary screen when the host runs without anybody at the screen:
// waits for the window, sets the period to the current month, presses
// "&Localizar", saves a screenshot and closes the window.
class DemoDriver : public QObject
{
    Q_OBJECT
public:
    DemoDriver(QString screenshotPath, QObject *parent = nullptr);

    // Starts watching for the summary window.
    void start();
    // True once the screenshot was written.
    bool done() const { return m_done; }

private:
    void poll();
    void drive(QWidget *form);

    QString m_screenshotPath;
    QTimer *m_timer;
    int m_polls = 0;
    bool m_done = false;
};
