#pragma once

#include "ReportViewer.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;

// The report engine's own preview window ("Visualização"): a tool bar with
// close, print, save as PDF (optional), first/previous/next/last page, the page
// box and the zoom box; the pages; the status line. Keys: Ctrl+P prints,
// Ctrl+G goes to the page box, Ctrl+Z to the zoom box, Esc closes. While the
// page box has the focus, Enter (or leaving it) goes to the typed page and the
// navigation keys of ReportViewer scroll the page.
class PreviewDialog : public QDialog
{
    Q_OBJECT

public:
    // The zoom box's choices, in its order.
    static QStringList zoomChoices();

    explicit PreviewDialog(ReportDocument document, QWidget *parent = nullptr);
    ~PreviewDialog() override;

    ReportViewer *viewer() const { return m_viewer; }
    QLineEdit *pageBox() const { return m_pageBox; }
    QComboBox *zoomBox() const { return m_zoomBox; }
    QLabel *statusLabel() const { return m_status; }

    void setSaveVisible(bool visible);
    // Selects a zoom box choice by its text, as if the user chose it.
    void chooseZoom(const QString &choice);

    // Shows the document maximised and modally.
    static void preview(ReportDocument document, QWidget *parent = nullptr,
                        ReportViewer::ZoomMode zoom = ReportViewer::ZoomMode::PageWidth, bool allowSave = true);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void goToTypedPage();
    void applyZoom(int index);

    ReportViewer *m_viewer;
    QLineEdit *m_pageBox;
    QComboBox *m_zoomBox;
    QLabel *m_status;
    QAction *m_save;
};
