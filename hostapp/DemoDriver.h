#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QTimer;
class QWidget;

// Drives the screens when the host runs without anybody at the screen: waits
// for the sales summary, sets the period to the current month, presses
// "&Localizar" and saves a screenshot. With an order screenshot it then goes
// down the product's main road, as a user would: the first line's products,
// the first product's orders, the first order's detail (a consultation), and
// saves a screenshot of the order detail. Every window it opened is closed
// again, the summary last.
class DemoDriver : public QObject
{
    Q_OBJECT
public:
    DemoDriver(QString screenshotPath, QString orderScreenshotPath = QString(), QObject *parent = nullptr);

    // Starts watching for the summary window.
    void start();
    // True once every screenshot asked for was written.
    bool done() const { return m_done; }

private:
    // The window each step waits for, in the order of the road.
    enum class Step { Summary, Products, Orders, OrderDetail, Finished };

    void poll();
    void answerMessages();
    void act(QWidget *window);
    void openAnOrder(QPointer<QWidget> orders);
    bool save(QWidget *window, const QString &path);
    void closeAll();

    QString m_screenshotPath;
    QString m_orderScreenshotPath;
    QTimer *m_timer;
    QTimer *m_answer;
    Step m_step = Step::Summary;
    int m_polls = 0;
    int m_closeTries = 0;
    bool m_done = false;
    bool m_acting = false;
};
