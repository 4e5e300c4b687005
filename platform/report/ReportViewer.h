#pragma once

#include "ReportDocument.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <functional>

class QPrinter;

// Shows the pages of a laid-out report one at a time on a grey desk, with zoom,
// page navigation and scrolling. A preview window puts its own buttons, page
// box and zoom box around it and forwards the page box's keys to
// handleNavigationKey(), so those keys scroll the page while the box has the
// focus. Pages count from 1.
class ReportViewer : public QAbstractScrollArea
{
    Q_OBJECT

public:
    enum class ZoomMode { PageWidth, WholePage, Percent };

    explicit ReportViewer(QWidget *parent = nullptr);
    ~ReportViewer() override;

    // Shows the document from its first page.
    void setDocument(ReportDocument document);
    const ReportDocument &document() const { return m_document; }

    int pageCount() const { return m_document.pageCount(); }
    // 0 when there are no pages.
    int currentPage() const { return m_page; }

    ZoomMode zoomMode() const { return m_zoomMode; }
    // The zoom in use, in percent of the real size, whatever the mode.
    int zoomPercent() const;

    // "Página N de M" (empty without pages).
    QString statusText() const;

    bool atTop() const;
    bool atBottom() const;

    // The navigation keys: Page Up/Down scroll 10 increments and, at the top or
    // bottom, turn to the bottom of the previous or the top of the next page;
    // Ctrl+Home/Ctrl+End (Ctrl alone) go to the first/last page; Home/End to the
    // top/bottom of the page; the arrows scroll one increment. Returns whether
    // the key was one of them.
    bool handleNavigationKey(int key, Qt::KeyboardModifiers modifiers);

    // Prints through a printer as it is set up (page range included).
    // Throws Error when printing fails.
    void printTo(QPrinter &printer) const;
    // Writes the document to a PDF file. Throws Error when the file cannot be written.
    void savePdf(const QString &fileName) const;

    // Receives the failures of the viewer's own actions (printing and saving
    // from a dialog) so they reach the application's error handling; by
    // default they show in a message box.
    static void setFailureHandler(std::function<void(const QString &message)> handler);
    static void reportFailure(const QString &message);

public slots:
    void setCurrentPage(int page);
    void firstPage();
    void priorPage();
    void nextPage();
    void lastPage();
    void setZoomMode(ReportViewer::ZoomMode mode);
    void setZoomPercent(int percent);
    void scrollToTop();
    void scrollToBottom();
    void scrollVertically(int increments);
    void scrollHorizontally(int increments);
    // Asks for a printer (page numbers allowed) and prints; false when cancelled or failed.
    bool printWithDialog();
    // Asks for a PDF file name and writes it; false when cancelled or failed.
    bool savePdfWithDialog();

signals:
    void currentPageChanged(int page);
    void statusTextChanged(const QString &text);
    void zoomChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    double pixelsPerMm() const;
    QSize pageSizePixels() const;
    void updateScrollBars();
    void announce();

    ReportDocument m_document;
    int m_page = 0;
    ZoomMode m_zoomMode = ZoomMode::PageWidth;
    int m_percent = 100;
    QImage m_cache;
    int m_cachePage = -1;
    double m_cacheScale = 0;
};
