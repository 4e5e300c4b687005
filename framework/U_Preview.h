#pragma once

#include "platform/report/ReportViewer.h"
#include "platform/ui/Form.h"

#include <memory>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QPrinter;
struct Report;
class ReportDataSource;
class SpeedButton;
class TNumEdit;
class ToolBar;

// The preview window of a report: the pages in a viewer, the paging buttons,
// the page box, the zoom box and the status line. A caller creates it into
// F_Preview, calls Execute and releases it afterwards, also when Execute
// throws:
//
//     createForm(this, F_Preview);
//     ... F_Preview->Execute(layoutReport(report, &data)) ...
//     F_Preview->release(); F_Preview = nullptr;
//
// or lets TF_Preview::preview() do all three.
//
// The window has no key preview: the navigation keys work while the page box
// has the focus; its pop-up menu gives Ctrl+P (print), Ctrl+G (page box),
// Ctrl+Z (zoom box) and Esc (close) anywhere in the window.
class TF_Preview : public Form
{
    Q_OBJECT
public:
    explicit TF_Preview(QObject *owner = nullptr);
    ~TF_Preview() override;

    ReportViewer *ppViewer1;
    QFrame *Panel1;
    QLabel *L_Status;
    ToolBar *ToolBar1;
    SpeedButton *B_Sair;
    SpeedButton *B_Imprime;
    QFrame *ToolButton1;
    QFrame *Panel_Paginacao;
    SpeedButton *SpeedButton3;
    SpeedButton *SpeedButton4;
    SpeedButton *SpeedButton5;
    SpeedButton *SpeedButton6;
    QLabel *Label1;
    TNumEdit *NumEdit1;
    QFrame *Panel_Zoom;
    QLabel *Label2;
    QComboBox *AdrockComboBox1;
    QMenu *PopupMenu1;
    QAction *Imprime1;
    QAction *Irparapgina1;
    QAction *Zoom1;
    QAction *Sair1;

    // Shows the laid-out report from its first page, maximised and modally;
    // returns the modal result. The caller releases the window afterwards.
    int Execute(const ReportDocument &document);
    // Lays the report out over data and shows it as above. Throws Error when the
    // report names a field that data does not have (nothing is shown then).
    int Execute(const Report &report, const ReportDataSource &data);

    // Creates the window into F_Preview (owner: owner), shows the document with
    // Execute, then frees it and clears F_Preview, however Execute ends.
    static int preview(QObject *owner, const ReportDocument &document);

    // The zoom box's items, in order.
    static QStringList zoomItems();

    // The printer of the print action; its settings (printer, copies, file)
    // stay for the next print from this window.
    QPrinter *printer();

    virtual void FormShow(QObject *Sender);
    // Prints through the viewer: the printer dialog (page numbers allowed), then
    // the printer. A failure to print propagates.
    virtual void B_ImprimeClick(QObject *Sender);
    virtual void B_SairClick(QObject *Sender);
    // Kept for screens that bind them: print and close.
    virtual void SpeedButton1Click(QObject *Sender);
    virtual void SpeedButton2Click(QObject *Sender);
    // First, previous, next and last page.
    virtual void SpeedButton3Click(QObject *Sender);
    virtual void SpeedButton4Click(QObject *Sender);
    virtual void SpeedButton5Click(QObject *Sender);
    virtual void SpeedButton6Click(QObject *Sender);
    // The first entry makes every page known (the box's range).
    virtual void NumEdit1Enter(QObject *Sender);
    // Goes to the page whose number the box holds.
    virtual void NumEdit1Exit(QObject *Sender);
    // Enter and the navigation keys of the viewer.
    virtual void NumEdit1KeyDown(QObject *Sender, int Key, Qt::KeyboardModifiers Shift, bool &Handled);
    // Applies the chosen zoom, then puts the focus in the page box.
    virtual void AdrockComboBox1Change(QObject *Sender);
    virtual void ppViewer1PageChange(QObject *Sender);
    virtual void ppViewer1StatusChange(QObject *Sender);
    virtual void Imprime1Click(QObject *Sender);
    virtual void Irparapgina1Click(QObject *Sender);
    virtual void Zoom1Click(QObject *Sender);
    virtual void Sair1Click(QObject *Sender);

private:
    void goToTypedPage();

    bool Executed = false;
    std::unique_ptr<QPrinter> m_printer;
};

extern TF_Preview *F_Preview;
