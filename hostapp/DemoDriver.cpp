#include "DemoDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDate>
#include <QMessageBox>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <cstdio>

DemoDriver::DemoDriver(QString screenshotPath, QObject *parent)
    : QObject(parent), m_screenshotPath(std::move(screenshotPath)), m_timer(new QTimer(this))
{
    m_timer->setInterval(200);
    connect(m_timer, &QTimer::timeout, this, &DemoDriver::poll);
}

void DemoDriver::start()
{
    m_timer->start();
}

void DemoDriver::poll()
{
    ++m_polls;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("F_ResumoVendasLinhaProduto") && w->isVisible()) {
            m_timer->stop();
            drive(w);
            return;
        }
    }
    // A window that never shows (the clock check refused it) ends the wait.
    if (m_polls > 150) {
        m_timer->stop();
        std::fprintf(stderr, "kovra_host: the summary window did not appear\n");
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible())
                w->close();
    }
}

void DemoDriver::drive(QWidget *form)
{
    const QDate today = QDate::currentDate();
    if (QWidget *from = form->findChild<QWidget *>(QStringLiteral("AdrockDateTimeEdit1")))
        from->setProperty("date", QDate(today.year(), today.month(), 1));
    if (QWidget *to = form->findChild<QWidget *>(QStringLiteral("AdrockDateTimeEdit2")))
        to->setProperty("date", today);
    form->resize(qMax(form->width(), 1280), qMax(form->height(), 800));
    // Nobody is at the screen to answer a message the search shows (a company
    // the database does not know, an error): it is noted and closed, and the
    // screenshot shows the screen as the search left it.
    QTimer answer;
    answer.setInterval(100);
    connect(&answer, &QTimer::timeout, form, [form] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal == form)
            return;
        QString text = modal->windowTitle();
        if (auto *box = qobject_cast<QMessageBox *>(modal))
            text = box->text();
        std::fprintf(stderr, "kovra_host: closed the message \"%s\"\n", qPrintable(text));
        modal->close();
    });
    answer.start();
    if (auto *search = form->findChild<QAbstractButton *>(QStringLiteral("B_Localiza")))
        search->click();
    answer.stop();
    QApplication::processEvents();
    const QPixmap shot = form->grab();
    if (shot.save(m_screenshotPath)) {
        m_done = true;
        std::printf("kovra_host: screenshot written to %s\n", qPrintable(m_screenshotPath));
    } else {
        std::fprintf(stderr, "kovra_host: cannot write %s\n", qPrintable(m_screenshotPath));
    }
    form->close();
}
