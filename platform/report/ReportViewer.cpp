/*
 * Shows one page at a time as a cached image and scrolls over it. Navigation and zoom only change
 * the page number, the mode or the percentage and ask for a repaint; paintEvent() then renders the
 * page again if its number or scale differs from the cached one. The scale is worked out from the
 * viewport whenever it is needed, so the scroll ranges must be refreshed after a change of
 * document, zoom or window size. Failures in the two dialog actions go to one handler shared by
 * all viewers.
 */
#include "ReportViewer.h"

#include "ReportRenderer.h"
#include "platform/core/Errors.h"

#include <QFileDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>

namespace {

constexpr int deadSpace = 30; // grey around the page, in screen pixels
constexpr int scrollIncrement = 20;

// The handler lives inside the function so that it exists by the first call, however early in the
// program's start that comes.
std::function<void(const QString &)> &failureHandler()
{
    static std::function<void(const QString &)> handler;
    return handler;
}

} // namespace

ReportViewer::ReportViewer(QWidget *parent) : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent() covers the whole viewport itself, so an automatic fill would only be painted
    // over.
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(scrollIncrement);
    horizontalScrollBar()->setSingleStep(scrollIncrement);
}

ReportViewer::~ReportViewer() = default;

void ReportViewer::setDocument(ReportDocument document)
{
    m_document = std::move(document);
    // Page 0 stands for a document without pages; otherwise the number stays within 1 and
    // pageCount().
    m_page = m_document.pageCount() > 0 ? 1 : 0;
    // The new document may have the same page number and scale as the old one, and the cache would
    // then go on showing the old page.
    m_cachePage = -1;
    updateScrollBars();
    scrollToTop();
    viewport()->update();
    announce();
}

int ReportViewer::zoomPercent() const
{
    // Undoes the scaling of pixelsPerMm(): on a screen of 96 dots per inch, 5 pixels per
    // millimetre are 132 percent.
    return qRound(pixelsPerMm() * 25.4 / logicalDpiX() * 100.0);
}

QString ReportViewer::statusText() const
{
    if (m_page == 0)
        return QString();
    return QStringLiteral("Página %1 de %2").arg(m_page).arg(pageCount());
}

bool ReportViewer::atTop() const
{
    // When the page fits the viewport the range is 0 to 0, so atTop() and atBottom() both hold and
    // a single Page Up or Page Down turns the page.
    return verticalScrollBar()->value() <= verticalScrollBar()->minimum();
}

bool ReportViewer::atBottom() const
{
    return verticalScrollBar()->value() >= verticalScrollBar()->maximum();
}

bool ReportViewer::handleNavigationKey(int key, Qt::KeyboardModifiers modifiers)
{
    // The keypad flag is ignored so that Home and End on the numeric keypad work too; Ctrl with
    // Shift does not count as Ctrl alone.
    const bool ctrlAlone = (modifiers & ~Qt::KeypadModifier) == Qt::ControlModifier;
    switch (key) {
    case Qt::Key_PageUp:
        if (atTop() && m_page > 1) {
            setCurrentPage(m_page - 1);
            // setCurrentPage() has just scrolled to the top, so the jump to the bottom must come
            // after it.
            scrollToBottom();
        } else {
            scrollVertically(-10);
        }
        return true;
    case Qt::Key_PageDown:
        if (atBottom() && m_page < pageCount()) {
            setCurrentPage(m_page + 1);
            scrollToTop();
        } else {
            // On the last page this stops at the end of the scroll range; the key still counts as
            // handled.
            scrollVertically(10);
        }
        return true;
    case Qt::Key_Home:
        if (ctrlAlone)
            firstPage();
        else
            scrollToTop();
        return true;
    case Qt::Key_End:
        if (ctrlAlone)
            lastPage();
        else
            scrollToBottom();
        return true;
    case Qt::Key_Up:
        scrollVertically(-1);
        return true;
    case Qt::Key_Down:
        scrollVertically(1);
        return true;
    case Qt::Key_Left:
        scrollHorizontally(-1);
        return true;
    case Qt::Key_Right:
        scrollHorizontally(1);
        return true;
    default:
        return false;
    }
}

void ReportViewer::printTo(QPrinter &printer) const
{
    ReportRenderer::print(m_document, printer);
}

void ReportViewer::savePdf(const QString &fileName) const
{
    ReportRenderer::writePdf(m_document, fileName);
}

void ReportViewer::setFailureHandler(std::function<void(const QString &)> handler)
{
    failureHandler() = std::move(handler);
}

void ReportViewer::reportFailure(const QString &message)
{
    if (failureHandler())
        failureHandler()(message);
    else
        QMessageBox::warning(nullptr, QStringLiteral("Mensagem"), message);
}

void ReportViewer::setCurrentPage(int page)
{
    if (pageCount() == 0)
        return;
    // priorPage() and nextPage() rely on this clamp: from page 1 the former asks for 0 and gets 1.
    page = std::clamp(page, 1, pageCount());
    // Asking for the page already shown keeps the scroll position and sends no signals.
    if (page == m_page)
        return;
    m_page = page;
    scrollToTop();
    viewport()->update();
    announce();
}

void ReportViewer::firstPage()
{
    setCurrentPage(1);
}

void ReportViewer::priorPage()
{
    setCurrentPage(m_page - 1);
}

void ReportViewer::nextPage()
{
    setCurrentPage(m_page + 1);
}

void ReportViewer::lastPage()
{
    setCurrentPage(pageCount());
}

void ReportViewer::setZoomMode(ZoomMode mode)
{
    // There is no early return for an unchanged mode, because setZoomPercent() comes through here
    // after changing only the percentage.
    m_zoomMode = mode;
    updateScrollBars();
    viewport()->update();
    emit zoomChanged();
}

void ReportViewer::setZoomPercent(int percent)
{
    m_percent = std::clamp(percent, 5, 800);
    setZoomMode(ZoomMode::Percent);
}

void ReportViewer::scrollToTop()
{
    verticalScrollBar()->setValue(verticalScrollBar()->minimum());
}

void ReportViewer::scrollToBottom()
{
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void ReportViewer::scrollVertically(int increments)
{
    QScrollBar *bar = verticalScrollBar();
    // QScrollBar limits the value to its range, so no check is needed. Ten increments of 20 move
    // the page by 200 pixels.
    bar->setValue(bar->value() + increments * bar->singleStep());
}

void ReportViewer::scrollHorizontally(int increments)
{
    QScrollBar *bar = horizontalScrollBar();
    bar->setValue(bar->value() + increments * bar->singleStep());
}

bool ReportViewer::printWithDialog()
{
    if (pageCount() == 0)
        return false;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_document.documentName);
    printer.setFromTo(1, pageCount());
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, pageCount());
    // The range picked in the dialog is stored in the printer, where ReportRenderer::print() looks
    // for it.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    try {
        printTo(printer);
    } catch (const Error &e) {
        reportFailure(e.message());
        return false;
    }
    return true;
}

bool ReportViewer::savePdfWithDialog()
{
    QFileDialog dialog(this, QStringLiteral("Salvar como PDF"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("PDF (*.pdf)"));
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    try {
        savePdf(dialog.selectedFiles().constFirst());
    } catch (const Error &e) {
        reportFailure(e.message());
        return false;
    }
    return true;
}

double ReportViewer::pixelsPerMm() const
{
    const QSizeF paper = m_document.page.paperSize();
    const double realSize = logicalDpiX() / 25.4;
    // The margin is taken off both sides: a viewport 860 pixels wide leaves 800, so A4 at page
    // width gets 3.81 pixels per millimetre. In a viewport narrower than the two margins this goes
    // negative, and the floor of 0.05 keeps the scale above zero.
    const QSize area = viewport()->size() - QSize(2 * deadSpace, 2 * deadSpace);
    switch (m_zoomMode) {
    case ZoomMode::PageWidth:
        return std::max(0.05, area.width() / paper.width());
    case ZoomMode::WholePage:
        // The smaller ratio wins, so that the page fits in both directions.
        return std::max(0.05, std::min(area.width() / paper.width(), area.height() / paper.height()));
    case ZoomMode::Percent:
        break;
    }
    return realSize * m_percent / 100.0;
}

QSize ReportViewer::pageSizePixels() const
{
    const QSizeF paper = m_document.page.paperSize();
    const double scale = pixelsPerMm();
    // Rounded the same way as in ReportRenderer::pageImage(), so that the scroll range matches the
    // image drawn.
    return QSize(qRound(paper.width() * scale), qRound(paper.height() * scale));
}

void ReportViewer::updateScrollBars()
{
    const QSize content = pageSizePixels() + QSize(2 * deadSpace, 2 * deadSpace);
    const QSize area = viewport()->size();
    // Content of 1000 pixels in a viewport of 800 scrolls from 0 to 200; content that fits gets an
    // empty range.
    horizontalScrollBar()->setRange(0, std::max(0, content.width() - area.width()));
    horizontalScrollBar()->setPageStep(area.width());
    verticalScrollBar()->setRange(0, std::max(0, content.height() - area.height()));
    verticalScrollBar()->setPageStep(area.height());
}

void ReportViewer::announce()
{
    // Callers change m_page first, so a slot that asks the viewer back already gets the new page.
    emit currentPageChanged(m_page);
    emit statusTextChanged(statusText());
}

void ReportViewer::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().color(QPalette::Dark));
    if (m_page == 0)
        return;
    const double scale = pixelsPerMm();
    // Scrolling changes neither page nor scale and so reuses the image. The scale is compared with
    // a tolerance because it is computed afresh each time.
    if (m_cachePage != m_page || !qFuzzyCompare(m_cacheScale, scale)) {
        m_cache = ReportRenderer::pageImage(m_document, m_page - 1, scale * 25.4);
        m_cachePage = m_page;
        m_cacheScale = scale;
    }
    // A page narrower than the viewport is centred: 600 pixels in 1000 start at 200. A wider one
    // starts at the margin, shifted by the scroll position.
    const int x = std::max(deadSpace, (viewport()->width() - m_cache.width()) / 2) - horizontalScrollBar()->value();
    const int y = deadSpace - verticalScrollBar()->value();
    // The shadow goes first, so that the page covers all of it but a strip of 3 pixels at the
    // right and bottom.
    painter.fillRect(QRect(x + 3, y + 3, m_cache.width(), m_cache.height()), Qt::black);
    painter.drawImage(x, y, m_cache);
}

void ReportViewer::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // In the two fitting modes the scale itself follows the viewport, so the page size changes
    // along with the room for it.
    updateScrollBars();
}

void ReportViewer::keyPressEvent(QKeyEvent *event)
{
    if (!handleNavigationKey(event->key(), event->modifiers()))
        QAbstractScrollArea::keyPressEvent(event);
}

void ReportViewer::scrollContentsBy(int, int)
{
    // paintEvent() reads the scroll bars itself, so the distances moved are not needed.
    viewport()->update();
}
