/*
 * Shows a laid-out report in a window with paging, zoom and printing. preview creates a form for
 * one showing and frees it afterwards; Execute hands the document to ppViewer1 and runs the window
 * modally. The viewer holds the current page: the buttons and the page box ask it to move, and its
 * change signal writes the page number back into the box. Menu items press the matching button or
 * move the focus, so they repeat no logic. The printer is created at the first print and kept with
 * the form.
 */
#include "U_Preview.h"

#include "FormToolBar.h"
#include "NumEdit.h"

#include "platform/report/ReportDataSource.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportRenderer.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/ToolBar.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QVBoxLayout>

#include <cmath>

TF_Preview *F_Preview = nullptr;

namespace {

// Also given to ToolBar1, so that the toolbar and the buttons placed in it agree in size.
constexpr int ButtonWidth = 87;
constexpr int ButtonHeight = 50;

// The layout made here is required by pagingButton and the constructor, which add controls through
// panel->layout().
QFrame *barPanel(const QString &name, QWidget *parent)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFixedHeight(ButtonHeight);
    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setSpacing(2);
    return panel;
}

SpeedButton *barButton(const QString &name, const QString &caption, const QString &hint, QWidget *parent)
{
    auto *button = new SpeedButton(name, caption, hint, parent);
    button->setFixedSize(ButtonWidth, ButtonHeight);
    return button;
}

// Appends to the panel's layout, so the order of the calls is the order on screen. The panel must
// own a layout already, as those from barPanel do.
SpeedButton *pagingButton(const QString &name, const QString &caption, const QString &hint, QFrame *panel)
{
    auto *button = new SpeedButton(name, caption, hint, panel);
    button->setFixedSize(32, 32);
    panel->layout()->addWidget(button);
    return button;
}

} // namespace

// AdrockComboBox1Change depends on this order: entries 0 to 2 are chosen by index, while later
// ones are read as a whole number once the percent sign is removed. A new percentage can go at the
// end without a change to the handler.
QStringList TF_Preview::zoomItems()
{
    return {QStringLiteral("Largura da Página"), QStringLiteral("Página Inteira"), QStringLiteral("Tamanho Normal"),
            QStringLiteral("10%"),  QStringLiteral("25%"),  QStringLiteral("50%"),
            QStringLiteral("75%"),  QStringLiteral("100%"), QStringLiteral("150%")};
}

// Controls get their starting values before any signal is connected, so setting page 1 or the zoom
// mode here runs no handler.
TF_Preview::TF_Preview(QObject *owner) : Form(owner)
{
    setObjectName(QStringLiteral("F_Preview"));
    setWindowTitle(QStringLiteral("Visualização"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    resize(900, 700);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    ToolBar1 = new ToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setButtonHeight(ButtonHeight);
    ToolBar1->setButtonWidth(ButtonWidth);

    B_Sair = barButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"), this);
    ToolBar1->addControl(B_Sair);
    B_Imprime = barButton(QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                          QStringLiteral("Imprimir o relatório"), this);
    ToolBar1->addControl(B_Imprime);
    ToolButton1 = ToolBar1->addDivider(QStringLiteral("ToolButton1"), 8);

    Panel_Paginacao = barPanel(QStringLiteral("Panel_Paginacao"), ToolBar1);
    SpeedButton3 = pagingButton(QStringLiteral("SpeedButton3"), QStringLiteral("|<"),
                                QStringLiteral("Primeira página"), Panel_Paginacao);
    SpeedButton4 = pagingButton(QStringLiteral("SpeedButton4"), QStringLiteral("<"),
                                QStringLiteral("Página anterior"), Panel_Paginacao);
    SpeedButton5 = pagingButton(QStringLiteral("SpeedButton5"), QStringLiteral(">"),
                                QStringLiteral("Próxima página"), Panel_Paginacao);
    SpeedButton6 = pagingButton(QStringLiteral("SpeedButton6"), QStringLiteral(">|"),
                                QStringLiteral("Última página"), Panel_Paginacao);
    Label1 = new QLabel(QStringLiteral("Paginação"), Panel_Paginacao);
    Label1->setObjectName(QStringLiteral("Label1"));
    Panel_Paginacao->layout()->addWidget(Label1);
    NumEdit1 = new TNumEdit(Panel_Paginacao);
    NumEdit1->setObjectName(QStringLiteral("NumEdit1"));
    NumEdit1->setToolTip(QStringLiteral("Ir para a página ..."));
    NumEdit1->setAlignment(Qt::AlignCenter);
    NumEdit1->setDecimals(0);
    NumEdit1->setShowSeparator(true);
    NumEdit1->setValue(1);
    NumEdit1->setFixedWidth(60);
    Panel_Paginacao->layout()->addWidget(NumEdit1);
    ToolBar1->addControl(Panel_Paginacao);

    Panel_Zoom = barPanel(QStringLiteral("Panel_Zoom"), ToolBar1);
    Label2 = new QLabel(QStringLiteral("Zoom"), Panel_Zoom);
    Label2->setObjectName(QStringLiteral("Label2"));
    Panel_Zoom->layout()->addWidget(Label2);
    AdrockComboBox1 = new QComboBox(Panel_Zoom);
    AdrockComboBox1->setObjectName(QStringLiteral("AdrockComboBox1"));
    AdrockComboBox1->setToolTip(QStringLiteral("Zoom"));
    AdrockComboBox1->addItems(zoomItems());
    Panel_Zoom->layout()->addWidget(AdrockComboBox1);
    ToolBar1->addControl(Panel_Zoom);

    ppViewer1 = new ReportViewer(this);
    ppViewer1->setObjectName(QStringLiteral("ppViewer1"));
    {
        QPalette p = ppViewer1->palette();
        p.setColor(QPalette::Dark, palette().color(QPalette::Window));
        ppViewer1->setPalette(p);
    }
    // Corresponds to entry 0 of the zoom list, which FormShow selects.
    ppViewer1->setZoomMode(ReportViewer::ZoomMode::PageWidth);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    auto *statusLayout = new QHBoxLayout(Panel1);
    statusLayout->setContentsMargins(6, 2, 6, 2);
    L_Status = new QLabel(Panel1);
    L_Status->setObjectName(QStringLiteral("L_Status"));
    statusLayout->addWidget(L_Status);

    layout->addWidget(ToolBar1);
    layout->addWidget(ppViewer1, 1);
    layout->addWidget(Panel1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Imprime1 = createMenuItem(PopupMenu1, QStringLiteral("Imprime1"), QStringLiteral("Imprime"),
                        QKeySequence(Qt::CTRL | Qt::Key_P));
    PopupMenu1->addSeparator();
    Irparapgina1 = createMenuItem(PopupMenu1, QStringLiteral("Irparapgina1"), QStringLiteral("Ir para página ..."),
                            QKeySequence(Qt::CTRL | Qt::Key_G));
    Zoom1 = createMenuItem(PopupMenu1, QStringLiteral("Zoom1"), QStringLiteral("Zoom"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    PopupMenu1->addSeparator();
    Sair1 = createMenuItem(PopupMenu1, QStringLiteral("Sair1"), QStringLiteral("Sair"), QKeySequence(Qt::Key_Escape));
    setPopupMenu(this, PopupMenu1);

    connectGuarded(B_Sair, &QAbstractButton::clicked, this, [this] { B_SairClick(B_Sair); });
    connectGuarded(B_Imprime, &QAbstractButton::clicked, this, [this] { B_ImprimeClick(B_Imprime); });
    connectGuarded(SpeedButton3, &QAbstractButton::clicked, this, [this] { SpeedButton3Click(SpeedButton3); });
    connectGuarded(SpeedButton4, &QAbstractButton::clicked, this, [this] { SpeedButton4Click(SpeedButton4); });
    connectGuarded(SpeedButton5, &QAbstractButton::clicked, this, [this] { SpeedButton5Click(SpeedButton5); });
    connectGuarded(SpeedButton6, &QAbstractButton::clicked, this, [this] { SpeedButton6Click(SpeedButton6); });
    // activated comes only from a choice by the user, including the same entry again. FormShow can
    // therefore set the index without running the handler, which would also move the focus.
    connectGuarded(AdrockComboBox1, &QComboBox::activated, this,
                   [this] { AdrockComboBox1Change(AdrockComboBox1); });
    // Keeps the page box right whether the page changed by button, key or typed number.
    connectGuarded(ppViewer1, &ReportViewer::currentPageChanged, this, [this] { ppViewer1PageChange(ppViewer1); });
    connectGuarded(ppViewer1, &ReportViewer::statusTextChanged, this,
                   [this] { ppViewer1StatusChange(ppViewer1); });
    connectGuarded(Imprime1, &QAction::triggered, this, [this] { Imprime1Click(Imprime1); });
    connectGuarded(Irparapgina1, &QAction::triggered, this, [this] { Irparapgina1Click(Irparapgina1); });
    connectGuarded(Zoom1, &QAction::triggered, this, [this] { Zoom1Click(Zoom1); });
    connectGuarded(Sair1, &QAction::triggered, this, [this] { Sair1Click(Sair1); });

    ControlEvents &pageBox = controlEvents(NumEdit1);
    pageBox.onEnter = [this](QObject *sender) { NumEdit1Enter(sender); };
    pageBox.onExit = [this](QObject *sender) { NumEdit1Exit(sender); };
    pageBox.onKeyDown = [this](QObject *sender, int key, Qt::KeyboardModifiers shift, bool &handled) {
        NumEdit1KeyDown(sender, key, shift, handled);
    };
    onShow = [this](QObject *sender) { FormShow(sender); };
}

TF_Preview::~TF_Preview() = default;

int TF_Preview::Execute(const ReportDocument &document)
{
    ppViewer1->setDocument(document);
    setWindowState(windowState() | Qt::WindowMaximized);
    return showModal();
}

// The layout runs to its end before the window opens; the viewer then works from the finished
// document.
int TF_Preview::Execute(const Report &report, const ReportDataSource &data)
{
    return Execute(layoutReport(report, &data));
}

int TF_Preview::preview(QObject *owner, const ReportDocument &document)
{
    TF_Preview *form = createForm(owner, F_Preview);
    // The destructor runs on a normal return and also when Execute throws, so the form is freed in
    // both cases. The result of Execute is already taken by then.
    struct Release
    {
        TF_Preview *form;
        ~Release()
        {
            // Cleared only while it still points to this form; a pointer that another preview has
            // taken over is left alone.
            if (F_Preview == form)
                F_Preview = nullptr;
            form->free();
        }
    } release{form};
    return form->Execute(document);
}

// Created on first use and owned by the form. Keeping one printer lets settings chosen in one
// print dialog serve the next.
QPrinter *TF_Preview::printer()
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return m_printer.get();
}

void TF_Preview::FormShow(QObject *)
{
    Executed = false;
    AdrockComboBox1->setCurrentIndex(0);
}

void TF_Preview::B_ImprimeClick(QObject *)
{
    const int pages = ppViewer1->pageCount();
    // An empty document ends here, before a dialog with the impossible range 1 to 0 is set up.
    if (pages == 0)
        return;
    QPrinter &target = *printer();
    target.setDocName(ppViewer1->document().documentName);
    // The printer is kept between prints, so an earlier choice has to be undone: after printing
    // pages 2 to 3 of 5, the next dialog starts again with all pages and 1 to 5. This must happen
    // before the dialog is built on the printer.
    target.setPrintRange(QPrinter::AllPages);
    target.setFromTo(1, pages);
    QPrintDialog dialog(&target, this);
    dialog.setMinMax(1, pages);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (dialog.exec() != QDialog::Accepted)
        return;
    ppViewer1->printTo(target);
}

void TF_Preview::B_SairClick(QObject *)
{
    close();
}

void TF_Preview::SpeedButton1Click(QObject *Sender)
{
    B_ImprimeClick(Sender);
}

void TF_Preview::SpeedButton2Click(QObject *)
{
    close();
}

void TF_Preview::SpeedButton3Click(QObject *)
{
    // The page box is not set here or in the three methods below: when the page changes, the
    // viewer's signal runs ppViewer1PageChange.
    ppViewer1->firstPage();
}

void TF_Preview::SpeedButton4Click(QObject *)
{
    ppViewer1->priorPage();
}

void TF_Preview::SpeedButton5Click(QObject *)
{
    ppViewer1->nextPage();
}

void TF_Preview::SpeedButton6Click(QObject *)
{
    ppViewer1->lastPage();
}

void TF_Preview::NumEdit1Enter(QObject *)
{
    // Every page of a laid-out document is known already, so the last page
    // number needs no further work here.
    Executed = true;
}

void TF_Preview::NumEdit1Exit(QObject *)
{
    // Leaving the box applies the number just as Enter does.
    goToTypedPage();
}

void TF_Preview::NumEdit1KeyDown(QObject *, int Key, Qt::KeyboardModifiers Shift, bool &Handled)
{
    // Enter applies the number but leaves Handled false, so the key goes on to its usual
    // processing.
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
        goToTypedPage();
        return;
    }
    // Lets the viewer be steered while the focus is in the box; a key it does not use stays
    // unhandled and remains available to the edit.
    if (ppViewer1->handleNavigationKey(Key, Shift))
        Handled = true;
}

void TF_Preview::AdrockComboBox1Change(QObject *)
{
    switch (AdrockComboBox1->currentIndex()) {
    case 0:
        ppViewer1->setZoomMode(ReportViewer::ZoomMode::PageWidth);
        break;
    case 1:
        ppViewer1->setZoomMode(ReportViewer::ZoomMode::WholePage);
        break;
    case 2:
        ppViewer1->setZoomPercent(100);
        break;
    default: {
        // The entry "75%" becomes 75 here. With no entry selected the text is empty, toInt fails,
        // and the zoom stays as it was.
        QString text = AdrockComboBox1->currentText();
        text.remove(QLatin1Char('%'));
        bool ok = false;
        const int percent = text.trimmed().toInt(&ok);
        if (ok)
            ppViewer1->setZoomPercent(percent);
        break;
    }
    }
    // With the focus back in the page box, navigation keys go through NumEdit1KeyDown to the
    // viewer instead of changing the zoom entry.
    NumEdit1->setFocus(Qt::OtherFocusReason);
}

void TF_Preview::ppViewer1PageChange(QObject *)
{
    NumEdit1->setValue(ppViewer1->currentPage());
}

void TF_Preview::ppViewer1StatusChange(QObject *)
{
    L_Status->setText(ppViewer1->statusText());
}

void TF_Preview::Imprime1Click(QObject *)
{
    // click() on a disabled button does nothing, so the menu item follows the button's state.
    B_Imprime->click();
}

void TF_Preview::Irparapgina1Click(QObject *)
{
    // Moving the focus is enough: the jump follows when the user presses Enter or leaves the box.
    NumEdit1->setFocus(Qt::ShortcutFocusReason);
}

void TF_Preview::Zoom1Click(QObject *)
{
    AdrockComboBox1->setFocus(Qt::ShortcutFocusReason);
}

void TF_Preview::Sair1Click(QObject *)
{
    B_Sair->click();
}

// Caps the typed number, asks the viewer to move, then brings the box in line with it. With page 5
// of 5 shown, typing 12 ends with 5 in the box again. When the viewer has no current page, the
// last step is skipped.
void TF_Preview::goToTypedPage()
{
    const double typed = NumEdit1->Value();
    // Converting a double beyond the range of int has no defined result, hence the cap at INT_MAX
    // before the rounding.
    const int page = typed > INT_MAX ? INT_MAX : int(std::lround(typed));
    ppViewer1->setCurrentPage(page);
    // A page beyond the document (or one already shown) leaves the box showing
    // the page the viewer actually shows.
    if (ppViewer1->currentPage() > 0 && page != ppViewer1->currentPage())
        NumEdit1->setValue(ppViewer1->currentPage());
}
