// The preview window: Execute, the paging buttons, the page box and its keys,
// the zoom box, the pop-up menu's keys and printing through the print dialog.

#include "tests/support/ModalSteps.h"

#include "framework/NumEdit.h"
#include "framework/U_Preview.h"
#include "platform/core/Errors.h"
#include "platform/report/ReportDataSource.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/TabularReport.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ModalResult.h"
#include "platform/ui/SpeedButton.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Drives the preview window from inside its own modal loop, over a listing of this many clients.
// init builds the listing, lays it out into m_document and insists on three pages, which the
// expected texts and page numbers rely on. Most tests then go through execute, which creates the
// form, schedules an act for when the window shows, and blocks until the window closes. A failed
// check inside an act leaves only that lambda, so execute can still close the window. Errors that
// reach the exception handler collect in m_errors and fail the test in cleanup.
constexpr int Rows = 130;

// A listing of Rows clients, three pages long.
struct Listing
{
    // The header labels are the same names the report columns give as their field, which ties a
    // column to its data. Codes run from 1 to 130 and the names from Cliente 1 to Cliente 130; the
    // print test looks for the first and the last.
    Listing() : model(Rows, 2)
    {
        model.setHorizontalHeaderLabels({QStringLiteral("CODIGO"), QStringLiteral("NOME")});
        for (int r = 0; r < Rows; ++r) {
            model.setData(model.index(r, 0), r + 1);
            model.setData(model.index(r, 1), QStringLiteral("Cliente %1").arg(r + 1));
        }
        TabularReport b;
        b.setTitle(QStringLiteral("Listagem Clientes"))
            .addColumn({QStringLiteral("Código"), QStringLiteral("CODIGO"), 20, QString(), Qt::AlignRight})
            .addColumn({QStringLiteral("Nome"), QStringLiteral("NOME"), 80});
        report = b.build();
        report.documentName = QStringLiteral("Listagem Clientes");
    }

    // Data sources are built over a pointer to this model, so the listing must outlive them.
    QStandardItemModel model;
    Report report;
};

// Types a key into whatever has the focus in the window, as the user would.
void press(QWidget *window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // focusWidget() is null while no child has been given the focus; the window itself then gets
    // the key.
    QWidget *target = window->focusWidget() ? window->focusWidget() : window;
    QTest::keyClick(target, Qt::Key(key), modifiers);
}

// Needs a focused child, as there is no fallback here. Characters outside Latin-1 would turn into
// 0, so the text must be plain; the tests type digits only. The focus is looked up again for each
// character.
void typeInto(QWidget *window, const QString &text)
{
    for (const QChar c : text)
        QTest::keyClick(window->focusWidget(), c.toLatin1());
}

} // namespace

class TestPreview : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void executeShowsTheFirstPageMaximised();
    void executeLaysTheReportOutFirst();
    void previewReleasesTheWindow();
    void pagingButtons_data();
    void pagingButtons();
    void pageBoxGoesToTheTypedPage_data();
    void pageBoxGoesToTheTypedPage();
    void keysInThePageBox_data();
    void keysInThePageBox();
    void leftAndRightScrollSideways();
    void zoomBox_data();
    void zoomBox();
    void menuKeys();
    void printsThroughThePrintDialog();
    void cancelledPrintDialogPrintsNothing();

private:
    // Runs Execute on the listing; act runs while the window shows and closes it.
    int execute(std::function<void(TF_Preview &)> act);

    std::unique_ptr<Listing> m_listing;
    ReportDocument m_document;
    std::unique_ptr<MessageScript> m_script;
    // Texts of the exceptions that reached the handler set in init; cleanup demands that it is
    // empty.
    QStringList m_errors;
};

void TestPreview::init()
{
    m_listing = std::make_unique<Listing>();
    // Lives only until init returns, so the document has to stand on its own once it is laid out.
    const ItemModelDataSource data(&m_listing->model);
    m_document = layoutReport(m_listing->report, &data);
    // Checked here so that a change in layout shows up as a wrong page count and not as many
    // failed page texts.
    QCOMPARE(m_document.pageCount(), 3);
    m_script = std::make_unique<MessageScript>();
    m_errors.clear();
    // The handler captures this object, so cleanup has to take it away again. Messages carry
    // accented text, hence the decoding from UTF-8.
    setExceptionHandler([this](QObject *, const std::exception &e) { m_errors << QString::fromUtf8(e.what()); });
}

// The window goes first, while the handler and the message script are still in place for whatever
// its destruction triggers. The check comes last because a failing QVERIFY2 returns at once and
// would skip the steps after it.
void TestPreview::cleanup()
{
    // Already null when the test went through TF_Preview::preview, which releases the window
    // itself.
    if (F_Preview) {
        F_Preview->free();
        F_Preview = nullptr;
    }
    setExceptionHandler({});
    m_script.reset();
    QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(QLatin1Char('\n'))));
}

// The act has to be scheduled before Execute, which does not return while the window shows.
// Callers may capture their locals by reference, because those outlive this blocking call. Returns
// the modal result of the window.
int TestPreview::execute(std::function<void(TF_Preview &)> act)
{
    createForm(nullptr, F_Preview);
    whenVisible(QStringLiteral("F_Preview"), [act](QWidget *w) {
        auto *preview = static_cast<TF_Preview *>(w);
        act(*preview);
        // Still open when the act did not close it, or when a failed check left the act early;
        // without this Execute would keep blocking.
        if (preview->isVisible())
            preview->close();
    });
    return F_Preview->Execute(m_document);
}

void TestPreview::executeShowsTheFirstPageMaximised()
{
    const int result = execute([](TF_Preview &p) {
        QCOMPARE(p.windowTitle(), QStringLiteral("Visualização"));
        QVERIFY(p.windowState() & Qt::WindowMaximized);
        QVERIFY(p.isShowingModal());
        QCOMPARE(p.L_Status->text(), QStringLiteral("Página 1 de 3"));
        // Viewer, status label, page box and zoom box must agree from the start: page 1 of 3,
        // fitted to the page width.
        QCOMPARE(p.ppViewer1->currentPage(), 1);
        QCOMPARE(p.NumEdit1->Value(), 1.0);
        QCOMPARE(p.AdrockComboBox1->currentText(), QStringLiteral("Largura da Página"));
        QCOMPARE(p.ppViewer1->zoomMode(), ReportViewer::ZoomMode::PageWidth);
        QCOMPARE(p.AdrockComboBox1->count(), TF_Preview::zoomItems().size());
        QCOMPARE(p.B_Sair->text(), QStringLiteral("&Sair"));
        QCOMPARE(p.B_Sair->toolTip(), QStringLiteral("Fechar a janela"));
        QCOMPARE(p.B_Imprime->toolTip(), QStringLiteral("Imprimir o relatório"));
        QCOMPARE(p.NumEdit1->toolTip(), QStringLiteral("Ir para a página ..."));
        QCOMPARE(p.B_Sair->size(), QSize(87, 50));
        p.B_Sair->click();
    });
    // Leaving by the button, by Esc or by close() is expected to give Cancel in each of these
    // tests.
    QCOMPARE(result, int(ModalResult::Cancel));
}

void TestPreview::executeLaysTheReportOutFirst()
{
    // The convenience form lays the report out over the rows.
    createForm(nullptr, F_Preview);
    // Read while the window shows and compared after Execute has returned, so that the comparison
    // can end the test itself.
    QString status;
    whenVisible(QStringLiteral("F_Preview"), [&status](QWidget *w) {
        status = static_cast<TF_Preview *>(w)->L_Status->text();
        w->close();
    });
    const ItemModelDataSource data(&m_listing->model);
    F_Preview->Execute(m_listing->report, data);
    QCOMPARE(status, QStringLiteral("Página 1 de 3"));

    // A report naming a field the rows lack shows nothing.
    Report broken = m_listing->report;
    // The report is a copy, so the shared listing keeps its valid columns. The model has no header
    // of this name.
    broken.detail.addField(QRectF(0, 0, 10, 4), QStringLiteral("NAO_EXISTE"));
    bool shown = false;
    const QPointer<QTimer> step = whenVisible(QStringLiteral("F_Preview"), [&shown](QWidget *w) {
        shown = true;
        w->close();
    }, 300);
    // The layout runs before anything shows, so the missing field has to surface as an exception
    // from Execute itself. Had it gone to the exception handler, m_errors would fail the test in
    // cleanup.
    QVERIFY_THROWS_EXCEPTION(Error, F_Preview->Execute(broken, data));
    QTRY_VERIFY(!step);
    QVERIFY(!shown);
}

void TestPreview::previewReleasesTheWindow()
{
    // A QPointer turns null when its object is destroyed, which lets the test see the release of a
    // window it does not own.
    QPointer<QWidget> window;
    whenVisible(QStringLiteral("F_Preview"), [&window](QWidget *w) {
        window = w;
        QCOMPARE(F_Preview, w);
        w->close();
    });
    QCOMPARE(TF_Preview::preview(nullptr, m_document), int(ModalResult::Cancel));
    QVERIFY(!F_Preview);
    // No event loop runs between the return and this check, so a window merely queued for deletion
    // after the call would still be set here.
    QVERIFY(!window);
}

void TestPreview::pagingButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");

    QTest::newRow("first page") << "SpeedButton3" << 3 << 1;
    QTest::newRow("previous page") << "SpeedButton4" << 3 << 2;
    // The two edge rows, this one and next on the last page, must stay where they are: 1 stays 1
    // and 3 stays 3.
    QTest::newRow("previous on the first page") << "SpeedButton4" << 1 << 1;
    QTest::newRow("next page") << "SpeedButton5" << 1 << 2;
    QTest::newRow("next on the last page") << "SpeedButton5" << 3 << 3;
    QTest::newRow("last page") << "SpeedButton6" << 1 << 3;
}

void TestPreview::pagingButtons()
{
    QFETCH(QString, button);
    QFETCH(int, from);
    QFETCH(int, to);
    execute([&](TF_Preview &p) {
        p.ppViewer1->setCurrentPage(from);
        // Found by object name, so a name in the data table has to match a SpeedButton of the
        // form; otherwise this is a null pointer.
        p.findChild<SpeedButton *>(button)->click();
        QCOMPARE(p.ppViewer1->currentPage(), to);
        // The click moves the viewer; the label and the page box have to follow it.
        QCOMPARE(p.L_Status->text(), QStringLiteral("Página %1 de 3").arg(to));
        QCOMPARE(p.NumEdit1->Value(), double(to));
    });
}

void TestPreview::pageBoxGoesToTheTypedPage_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("leaveBy"); // the key that ends the typing
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("box");

    QTest::newRow("Enter") << "2" << int(Qt::Key_Return) << 2 << "2";
    QTest::newRow("keypad Enter") << "3" << int(Qt::Key_Enter) << 3 << "3";
    QTest::newRow("leaving the box") << "3" << int(Qt::Key_Tab) << 3 << "3";
    // 99 is cut to the last page, 3, and the box is rewritten to show 3. In the same way 0 becomes
    // page 1 in the next row.
    QTest::newRow("beyond the last page") << "99" << int(Qt::Key_Return) << 3 << "3";
    QTest::newRow("page zero") << "0" << int(Qt::Key_Return) << 1 << "1";
}

void TestPreview::pageBoxGoesToTheTypedPage()
{
    QFETCH(QString, typed);
    QFETCH(int, leaveBy);
    QFETCH(int, page);
    QFETCH(QString, box);
    execute([&](TF_Preview &p) {
        press(&p, Qt::Key_G, Qt::ControlModifier);
        QCOMPARE(p.focusWidget(), p.NumEdit1);
        // Without the selection, a 2 typed beside the shown 1 would read 12 or 21, and the window
        // would end on page 3.
        QVERIFY(p.NumEdit1->hasSelectedText()); // typing replaces the shown page
        typeInto(&p, typed);
        // The typed number takes effect only with this key: either Enter, or Tab, which ends the
        // typing by moving the focus away.
        press(&p, leaveBy);
        QCOMPARE(p.ppViewer1->currentPage(), page);
        QCOMPARE(p.L_Status->text(), QStringLiteral("Página %1 de 3").arg(page));
        // Compares the text and not the value, so the box has to show the page reached and not
        // what was typed.
        QCOMPARE(p.NumEdit1->text(), box);
    });
}

void TestPreview::keysInThePageBox_data()
{
    QTest::addColumn<int>("startPage");
    QTest::addColumn<QString>("startAt"); // "top" or "bottom" of the start page
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("position"); // "top", "bottom", "down" (one step or more below the top), "middle"

    const int none = Qt::NoModifier;
    const int ctrl = Qt::ControlModifier;
    QTest::newRow("Page Down scrolls") << 1 << "top" << int(Qt::Key_PageDown) << none << 1 << "down";
    // Turning forward lands at the top of the next page and turning back, two rows below, at the
    // bottom of the previous one, so reading goes on without a gap.
    QTest::newRow("Page Down at the bottom turns") << 1 << "bottom" << int(Qt::Key_PageDown) << none << 2 << "top";
    QTest::newRow("Page Down at the end stays") << 3 << "bottom" << int(Qt::Key_PageDown) << none << 3 << "bottom";
    QTest::newRow("Page Up at the top turns back") << 2 << "top" << int(Qt::Key_PageUp) << none << 1 << "bottom";
    QTest::newRow("Page Up scrolls") << 2 << "bottom" << int(Qt::Key_PageUp) << none << 2 << "middle";
    QTest::newRow("Ctrl+End") << 1 << "top" << int(Qt::Key_End) << ctrl << 3 << "top";
    QTest::newRow("Ctrl+Home") << 3 << "bottom" << int(Qt::Key_Home) << ctrl << 1 << "top";
    // The extra Shift makes it a different key from Ctrl+End: the page stays 1 and only the scroll
    // position goes to the bottom.
    QTest::newRow("Ctrl+Shift+End is End") << 1 << "top" << int(Qt::Key_End) << int(Qt::ControlModifier | Qt::ShiftModifier)
                                           << 1 << "bottom";
    QTest::newRow("End") << 2 << "top" << int(Qt::Key_End) << none << 2 << "bottom";
    QTest::newRow("Home") << 2 << "bottom" << int(Qt::Key_Home) << none << 2 << "top";
    QTest::newRow("Down") << 2 << "top" << int(Qt::Key_Down) << none << 2 << "down";
    QTest::newRow("Up") << 2 << "bottom" << int(Qt::Key_Up) << none << 2 << "middle";
}

void TestPreview::keysInThePageBox()
{
    QFETCH(int, startPage);
    QFETCH(QString, startAt);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, page);
    QFETCH(QString, position);
    execute([&](TF_Preview &p) {
        p.ppViewer1->setZoomPercent(150);
        QScrollBar *bar = p.ppViewer1->verticalScrollBar();
        // The down and middle rows need room, since one key press has to end strictly between the
        // two ends of the bar.
        QVERIFY2(bar->maximum() > 20 * bar->singleStep(), "the page must be taller than the window");
        p.ppViewer1->setCurrentPage(startPage);
        // Comes after the page is set, because the position is meant on the start page and a page
        // change can move the bar.
        startAt == QLatin1String("top") ? p.ppViewer1->scrollToTop() : p.ppViewer1->scrollToBottom();
        p.NumEdit1->setFocus();
        // The box may change only when the page does, so its text is kept for the rows that stay
        // on their page.
        const QString before = p.NumEdit1->text();
        press(&p, key, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(p.ppViewer1->currentPage(), page);
        QCOMPARE(p.L_Status->text(), QStringLiteral("Página %1 de 3").arg(page));
        if (position == QLatin1String("top"))
            QCOMPARE(bar->value(), bar->minimum());
        else if (position == QLatin1String("bottom"))
            QCOMPARE(bar->value(), bar->maximum());
        else if (position == QLatin1String("down"))
            QVERIFY(bar->value() > bar->minimum() && bar->value() < bar->maximum());
        else
            QVERIFY(bar->value() < bar->maximum() && bar->value() > bar->minimum());
        // The keys move the page, not the caret or the text of the box.
        if (page == startPage)
            QCOMPARE(p.NumEdit1->text(), before);
    });
}

void TestPreview::leftAndRightScrollSideways()
{
    execute([](TF_Preview &p) {
        p.ppViewer1->setZoomPercent(150);
        QScrollBar *bar = p.ppViewer1->horizontalScrollBar();
        // With less than two steps of range, the move by one step could be cut short by the end of
        // the bar.
        QVERIFY(bar->maximum() > 2 * bar->singleStep());
        p.NumEdit1->setFocus();
        // From position 0, a Right that the edit handled itself would move the caret to 1, and the
        // check below would see it.
        p.NumEdit1->setCursorPosition(0);
        press(&p, Qt::Key_Right);
        QCOMPARE(bar->value(), bar->singleStep());
        QCOMPARE(p.NumEdit1->cursorPosition(), 0);
        press(&p, Qt::Key_Left);
        QCOMPARE(bar->value(), 0);
    });
}

void TestPreview::zoomBox_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("percent"); // 0: not a fixed percentage

    QTest::newRow("page width") << "Largura da Página" << int(ReportViewer::ZoomMode::PageWidth) << 0;
    QTest::newRow("whole page") << "Página Inteira" << int(ReportViewer::ZoomMode::WholePage) << 0;
    // The one named entry that stands for a fixed percentage, 100, and not for a fit to the
    // window.
    QTest::newRow("normal size") << "Tamanho Normal" << int(ReportViewer::ZoomMode::Percent) << 100;
    QTest::newRow("10%") << "10%" << int(ReportViewer::ZoomMode::Percent) << 10;
    QTest::newRow("75%") << "75%" << int(ReportViewer::ZoomMode::Percent) << 75;
    QTest::newRow("150%") << "150%" << int(ReportViewer::ZoomMode::Percent) << 150;
}

void TestPreview::zoomBox()
{
    QFETCH(QString, item);
    QFETCH(int, mode);
    QFETCH(int, percent);
    execute([&](TF_Preview &p) {
        // Start from another zoom, so that every row changes something.
        p.ppViewer1->setZoomPercent(item == QLatin1String("25%") ? 50 : 25);
        press(&p, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(p.focusWidget(), p.AdrockComboBox1);
        const int index = p.AdrockComboBox1->findText(item);
        QVERIFY(index >= 0);
        p.AdrockComboBox1->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which Qt sends only for a choice by the user,
        // so the test sends it itself.
        emit p.AdrockComboBox1->activated(index);
        QCOMPARE(int(p.ppViewer1->zoomMode()), mode);
        // The fitted modes have no percentage known in advance, so their rows carry 0 and only the
        // mode is compared.
        if (percent)
            QCOMPARE(p.ppViewer1->zoomPercent(), percent);
        // After a choice the focus goes back to the page box, so the paging keys work again at
        // once.
        QCOMPARE(p.focusWidget(), p.NumEdit1);
    });
}

void TestPreview::menuKeys()
{
    // Ctrl+G and Ctrl+Z work from anywhere in the window; Esc closes it.
    const int result = execute([](TF_Preview &p) {
        p.AdrockComboBox1->setFocus();
        press(&p, Qt::Key_G, Qt::ControlModifier);
        QCOMPARE(p.focusWidget(), p.NumEdit1);
        press(&p, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(p.focusWidget(), p.AdrockComboBox1);
        // Only the assignment is compared here; pressing the key would open the print dialog,
        // which the printing test does.
        QCOMPARE(p.Imprime1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
        press(&p, Qt::Key_Escape);
    });
    QCOMPARE(result, int(ModalResult::Cancel));
}

void TestPreview::printsThroughThePrintDialog()
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("impresso.pdf"));
    int minPage = 0, maxPage = 0;
    bool pageRange = false;
    execute([&](TF_Preview &p) {
        // The printer of the window prints to a file here.
        p.printer()->setOutputFormat(QPrinter::PdfFormat);
        p.printer()->setOutputFileName(pdf);
        // Scheduled before the key press, which blocks in the print dialog until this step accepts
        // it. The range and the option are copied out because the dialog is only at hand inside
        // the step.
        whenModal<QPrintDialog>([&](QPrintDialog *dialog) {
            minPage = dialog->minPage();
            maxPage = dialog->maxPage();
            pageRange = dialog->testOption(QAbstractPrintDialog::PrintPageRange);
            dialog->accept();
        });
        press(&p, Qt::Key_P, Qt::ControlModifier);
        // Printing must leave the preview open.
        QVERIFY(p.isVisible());
    });
    QCOMPARE(minPage, 1);
    QCOMPARE(maxPage, 3);
    QVERIFY(pageRange);
    QVERIFY2(QFileInfo::exists(pdf), "nothing was printed");
    QProcess text;
    // The trailing dash sends the text to standard output. The tool must be installed; otherwise
    // waitForFinished returns false and the test fails.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(text.waitForFinished(10000));
    const QString out = QString::fromUtf8(text.readAllStandardOutput());
    // Cliente 1 is also the start of Cliente 10 and Cliente 130, so the character after it is part
    // of the search.
    QVERIFY2(out.contains(QStringLiteral("Cliente 1\n")) || out.contains(QStringLiteral("Cliente 1 ")), qPrintable(out.left(400)));
    QVERIFY(out.contains(QStringLiteral("Cliente 130")));
    // pdftotext ends each page with a form feed, so three of them mean that all three pages were
    // printed.
    QCOMPARE(out.count(QLatin1Char('\f')), 3);
}

void TestPreview::cancelledPrintDialogPrintsNothing()
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("nada.pdf"));
    execute([&](TF_Preview &p) {
        p.printer()->setOutputFormat(QPrinter::PdfFormat);
        p.printer()->setOutputFileName(pdf);
        // Set up before the click for the same reason as in the test above. The button is used
        // here where that test used Ctrl+P, so both ways into printing are covered.
        whenModal<QPrintDialog>([](QPrintDialog *dialog) { dialog->reject(); });
        p.B_Imprime->click();
    });
    QVERIFY(!QFileInfo::exists(pdf));
}

QTEST_MAIN(TestPreview)
#include "tst_preview.moc"
