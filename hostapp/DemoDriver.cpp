#include "DemoDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDate>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QTableView>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace {

const char *windowOf(int step)
{
    static const char *const names[] = {"F_ResumoVendasLinhaProduto", "F_ResumoVendasLinhaProdutoDetalhe",
                                        "F_ResumoVendasLinhaProdutoDetalhePedido", "F_DigitacaoPedidoDetalhe"};
    return names[step];
}

QWidget *visibleWindow(const char *name)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(name) && w->isVisible())
            return w;
    return nullptr;
}

// Presses a window's "&Detalhes" once the current event is done: the window
// it opens is modal, and the driver must keep polling meanwhile.
void pressDetails(QWidget *window)
{
    QPointer<QAbstractButton> button = window->findChild<QAbstractButton *>(QStringLiteral("b_detalhe"));
    QTimer::singleShot(0, window, [button] {
        if (button)
            button->click();
    });
}

} // namespace

DemoDriver::DemoDriver(QString screenshotPath, QString orderScreenshotPath, QObject *parent)
    : QObject(parent), m_screenshotPath(std::move(screenshotPath)), m_orderScreenshotPath(std::move(orderScreenshotPath)),
      m_timer(new QTimer(this)), m_answer(new QTimer(this))
{
    m_timer->setInterval(200);
    connect(m_timer, &QTimer::timeout, this, &DemoDriver::poll);
    // Nobody is at the screen to answer a message a screen shows (a company
    // the database does not know, an error): it is noted and closed, and the
    // road goes on with the screen as the message left it.
    m_answer->setInterval(100);
    connect(m_answer, &QTimer::timeout, this, &DemoDriver::answerMessages);
}

void DemoDriver::start()
{
    m_timer->start();
    m_answer->start();
}

void DemoDriver::answerMessages()
{
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box)
        return;
    std::fprintf(stderr, "kovra_host: closed the message \"%s\"\n", qPrintable(box->text()));
    box->close();
}

void DemoDriver::poll()
{
    // The screens keep painting (and timers keep running) while they wait for
    // the database: a poll that comes meanwhile waits for the step in hand.
    if (m_acting)
        return;
    ++m_polls;
    if (m_step == Step::Finished)
        return;
    if (QWidget *window = visibleWindow(windowOf(int(m_step)))) {
        m_polls = 0;
        m_acting = true;
        act(window);
        m_acting = false;
        return;
    }
    // A window that never shows (the clock check refused the summary, a line
    // without products, an order the user may not see) ends the road.
    if (m_polls > 150) {
        std::fprintf(stderr, "kovra_host: the window %s did not appear\n", windowOf(int(m_step)));
        closeAll();
    }
}

void DemoDriver::act(QWidget *window)
{
    switch (m_step) {
    case Step::Summary: {
        const QDate today = QDate::currentDate();
        if (QWidget *from = window->findChild<QWidget *>(QStringLiteral("AdrockDateTimeEdit1")))
            from->setProperty("date", QDate(today.year(), today.month(), 1));
        if (QWidget *to = window->findChild<QWidget *>(QStringLiteral("AdrockDateTimeEdit2")))
            to->setProperty("date", today);
        window->resize(qMax(window->width(), 1280), qMax(window->height(), 800));
        if (auto *search = window->findChild<QAbstractButton *>(QStringLiteral("B_Localiza")))
            search->click();
        QApplication::processEvents();
        if (!save(window, m_screenshotPath) || m_orderScreenshotPath.isEmpty()) {
            closeAll();
            return;
        }
        m_done = false; // the order detail's screenshot is still to come
        m_step = Step::Products;
        pressDetails(window);
        return;
    }
    case Step::Products:
        m_step = Step::Orders;
        pressDetails(window);
        return;
    case Step::Orders: {
        m_step = Step::OrderDetail;
        QPointer<QWidget> orders = window;
        QTimer::singleShot(0, this, [this, orders] { openAnOrder(orders); });
        return;
    }
    case Step::OrderDetail:
        QApplication::processEvents();
        m_done = save(window, m_orderScreenshotPath);
        closeAll();
        return;
    case Step::Finished:
        return;
    }
}

// The orders window lists every order of the product; the user may not see
// them all (another team's, another region's), and "&Detalhes" opens nothing
// then. The orders are tried from the first until one opens.
void DemoDriver::openAnOrder(QPointer<QWidget> orders)
{
    auto *grid = orders ? orders->findChild<QTableView *>(QStringLiteral("DBGrid1")) : nullptr;
    auto *button = orders ? orders->findChild<QAbstractButton *>(QStringLiteral("b_detalhe")) : nullptr;
    const int rows = grid && grid->model() ? qMin(grid->model()->rowCount(), 200) : 0;
    for (int row = 0; row < rows && button && m_step == Step::OrderDetail && orders && orders->isVisible(); ++row) {
        grid->setCurrentIndex(grid->model()->index(row, 0));
        button->click(); // returns once the order's detail, if it opened, is closed
    }
    if (m_step == Step::OrderDetail) {
        std::fprintf(stderr, "kovra_host: none of the product's orders opened\n");
        closeAll();
    }
}

bool DemoDriver::save(QWidget *window, const QString &path)
{
    if (!window->grab().save(path)) {
        std::fprintf(stderr, "kovra_host: cannot write %s\n", qPrintable(path));
        m_done = false;
        return false;
    }
    m_done = true;
    std::printf("kovra_host: screenshot written to %s\n", qPrintable(path));
    return true;
}

// Closes the road's windows from the last opened to the summary, each once
// the window above it has gone (a modal window's close ends its own loop
// first).
void DemoDriver::closeAll()
{
    m_step = Step::Finished;
    m_timer->stop();
    if (++m_closeTries > 100) {
        std::fprintf(stderr, "kovra_host: a window refuses to close\n");
        return;
    }
    for (int step = int(Step::OrderDetail); step >= int(Step::Summary); --step) {
        if (QWidget *window = visibleWindow(windowOf(step))) {
            window->close();
            QTimer::singleShot(100, this, &DemoDriver::closeAll);
            return;
        }
    }
    m_answer->stop();
}
