/*
 * Drives a PreviewDialog with simulated keys and checks the page, scroll position, zoom and focus
 * that result. init() lays out a three-page listing and opens a new dialog on it before each test
 * function or data row, and cleanup() destroys it, so no state passes from one test to the next.
 * The tests act through press() or the dialog's own widgets, then read the status label, the page
 * box and the viewer's scroll bars.
 */
#include "platform/report/PreviewDialog.h"
#include "platform/report/ReportDataSource.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/TabularReport.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

namespace {

// A three-page listing.
ReportDocument threePages()
{
    // The row count decides the page count. init() insists on three pages and the tests name pages
    // 1 to 3, so a change here or in the layout must still give three.
    QStandardItemModel model(130, 2);
    model.setHorizontalHeaderLabels({QStringLiteral("CODIGO"), QStringLiteral("NOME")});
    for (int r = 0; r < model.rowCount(); ++r) {
        model.setData(model.index(r, 0), r + 1);
        model.setData(model.index(r, 1), QStringLiteral("Cliente %1").arg(r + 1));
    }
    TabularReport b;
    b.setTitle(QStringLiteral("Listagem Clientes"))
        .addColumn({QStringLiteral("Código"), QStringLiteral("CODIGO"), 20, QString(), Qt::AlignRight})
        .addColumn({QStringLiteral("Nome"), QStringLiteral("NOME"), 80});
    // The model, the report and this source are locals, so the layout has to be complete on
    // return: the document is used after they are gone.
    ItemModelDataSource data(&model);
    return layoutReport(b.build(), &data);
}

} // namespace

class TestReportPreview : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void opensOnFirstPageAtPageWidth();
    void pageDownScrollsThenTurns();
    void pageUpAtTopShowsBottomOfPreviousPage();
    void homeEndAndCtrl_data();
    void homeEndAndCtrl();
    void arrowsScrollOneIncrement();
    void pageBoxGoesToTypedPage();
    void zoomBox_data();
    void zoomBox();
    void shortcuts();

private:
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    QString status() const { return m_dialog->statusLabel()->text(); }

    std::unique_ptr<PreviewDialog> m_dialog;
};

void TestReportPreview::init()
{
    const ReportDocument doc = threePages();
    QCOMPARE(doc.pageCount(), 3);
    m_dialog = std::make_unique<PreviewDialog>(doc);
    // The scroll tests depend on this size: at page width the page must be taller than the view,
    // and at 150% wider.
    m_dialog->resize(800, 600);
    m_dialog->show();
    // A widget gets the keyboard focus only while its window is active, so without this wait the
    // hasFocus() checks could fail by timing.
    QVERIFY(QTest::qWaitForWindowActive(m_dialog.get()));
    m_dialog->pageBox()->setFocus();
}

void TestReportPreview::cleanup()
{
    m_dialog.reset();
}

// The keys go to the page box, as the user leaves the focus there.
void TestReportPreview::press(int key, Qt::KeyboardModifiers modifiers)
{
    // The event goes straight to the page box even if another widget has the focus. The cast
    // selects the Qt::Key overload, as the data table holds keys as plain int.
    QTest::keyClick(m_dialog->pageBox(), Qt::Key(key), modifiers);
}

void TestReportPreview::opensOnFirstPageAtPageWidth()
{
    QCOMPARE(status(), QStringLiteral("Página 1 de 3"));
    QCOMPARE(m_dialog->pageBox()->text(), QStringLiteral("1"));
    QCOMPARE(m_dialog->zoomBox()->currentText(), QStringLiteral("Largura da Página"));
    QCOMPARE(m_dialog->viewer()->zoomMode(), ReportViewer::ZoomMode::PageWidth);
    QVERIFY(m_dialog->viewer()->atTop());
}

void TestReportPreview::pageDownScrollsThenTurns()
{
    ReportViewer *viewer = m_dialog->viewer();
    QScrollBar *bar = viewer->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    int presses = 0;
    while (!viewer->atBottom()) {
        const int before = bar->value();
        press(Qt::Key_PageDown);
        // A press moves ten single steps but stops at the end: with a step of 20 and a maximum of
        // 450 the values would be 200, 400 and 450.
        QCOMPARE(bar->value(), std::min(bar->maximum(), before + 10 * bar->singleStep()));
        QCOMPARE(status(), QStringLiteral("Página 1 de 3"));
        // Ends the test if atBottom() stays false, instead of looping for ever.
        QVERIFY(++presses < 100);
    }
    press(Qt::Key_PageDown);
    QCOMPARE(status(), QStringLiteral("Página 2 de 3"));
    QCOMPARE(m_dialog->pageBox()->text(), QStringLiteral("2"));
    QVERIFY(viewer->atTop());
}

void TestReportPreview::pageUpAtTopShowsBottomOfPreviousPage()
{
    m_dialog->viewer()->setCurrentPage(2);
    // Page 2 has to open at its top for one PageUp to turn the page; further down it would just
    // scroll.
    press(Qt::Key_PageUp);
    QCOMPARE(status(), QStringLiteral("Página 1 de 3"));
    QVERIFY(m_dialog->viewer()->atBottom());
    // At the top of the first page there is nowhere to go.
    press(Qt::Key_Home);
    press(Qt::Key_PageUp);
    QCOMPARE(status(), QStringLiteral("Página 1 de 3"));
}

void TestReportPreview::homeEndAndCtrl_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("atTop");
    QTest::addColumn<bool>("atBottom");
    // Starting from page 2, scrolled a little.
    QTest::newRow("Ctrl+Home: first page") << int(Qt::Key_Home) << Qt::KeyboardModifiers(Qt::ControlModifier) << 1 << true << false;
    // Ctrl+End shows the top of the last page, unlike plain End, which goes to the bottom of the
    // current one.
    QTest::newRow("Ctrl+End: last page") << int(Qt::Key_End) << Qt::KeyboardModifiers(Qt::ControlModifier) << 3 << true << false;
    QTest::newRow("Home: top of the page") << int(Qt::Key_Home) << Qt::KeyboardModifiers() << 2 << true << false;
    QTest::newRow("End: bottom of the page") << int(Qt::Key_End) << Qt::KeyboardModifiers() << 2 << false << true;
    QTest::newRow("Ctrl+Shift+Home is not Ctrl alone")
        << int(Qt::Key_Home) << (Qt::ControlModifier | Qt::ShiftModifier) << 2 << true << false;
    QTest::newRow("Ctrl+Shift+End is not Ctrl alone")
        << int(Qt::Key_End) << (Qt::ControlModifier | Qt::ShiftModifier) << 2 << false << true;
}

void TestReportPreview::homeEndAndCtrl()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, page);
    QFETCH(bool, atTop);
    QFETCH(bool, atBottom);
    m_dialog->viewer()->setCurrentPage(2);
    // Moves off the top, so that the rows expecting the top of page 2 fail if the key is ignored.
    press(Qt::Key_Down);
    press(key, modifiers);
    QCOMPARE(status(), QStringLiteral("Página %1 de 3").arg(page));
    QCOMPARE(m_dialog->viewer()->atTop(), atTop);
    QCOMPARE(m_dialog->viewer()->atBottom(), atBottom);
}

void TestReportPreview::arrowsScrollOneIncrement()
{
    m_dialog->chooseZoom(QStringLiteral("150%")); // wider than the window: both bars move
    m_dialog->pageBox()->setFocus();
    ReportViewer *viewer = m_dialog->viewer();
    QScrollBar *v = viewer->verticalScrollBar();
    QScrollBar *h = viewer->horizontalScrollBar();
    QVERIFY(h->maximum() > 0);
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    // The bar starts at 0, so the value counts the steps: two down make 2 * singleStep(), and one
    // up leaves a single step.
    QCOMPARE(v->value(), 2 * v->singleStep());
    press(Qt::Key_Up);
    QCOMPARE(v->value(), v->singleStep());
    press(Qt::Key_Right);
    QCOMPARE(h->value(), h->singleStep());
    press(Qt::Key_Left);
    QCOMPARE(h->value(), 0);
    QCOMPARE(m_dialog->pageBox()->text(), QStringLiteral("1")); // the keys did not edit the box
}

void TestReportPreview::pageBoxGoesToTypedPage()
{
    QLineEdit *box = m_dialog->pageBox();
    // The typed digit replaces the selected text; without the selection it would be added to the
    // "1" in the box.
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("3"));
    QCOMPARE(status(), QStringLiteral("Página 1 de 3")); // not before Enter
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(status(), QStringLiteral("Página 3 de 3"));

    // Leaving the box goes to its page too.
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("2"));
    // No Enter is sent: losing the focus is what commits the 2. The viewer is on page 3 by now, so
    // the status has to change.
    m_dialog->viewer()->setFocus();
    QTRY_COMPARE(status(), QStringLiteral("Página 2 de 3"));

    // A page button writes its page into the box.
    m_dialog->viewer()->nextPage();
    QCOMPARE(box->text(), QStringLiteral("3"));
}

void TestReportPreview::zoomBox_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<ReportViewer::ZoomMode>("mode");
    QTest::addColumn<int>("percent"); // 0: depends on the window
    QTest::newRow("whole page") << "Página Inteira" << ReportViewer::ZoomMode::WholePage << 0;
    QTest::newRow("normal size") << "Tamanho Normal" << ReportViewer::ZoomMode::Percent << 100;
    QTest::newRow("10%") << "10%" << ReportViewer::ZoomMode::Percent << 10;
    QTest::newRow("75%") << "75%" << ReportViewer::ZoomMode::Percent << 75;
    QTest::newRow("150%") << "150%" << ReportViewer::ZoomMode::Percent << 150;
}

// Choosing in the zoom box with the keyboard sets the zoom and gives the focus
// back to the page box.
void TestReportPreview::zoomBox()
{
    QFETCH(QString, choice);
    QFETCH(ReportViewer::ZoomMode, mode);
    QFETCH(int, percent);
    QComboBox *zoom = m_dialog->zoomBox();
    QTest::keyClick(m_dialog->pageBox(), Qt::Key_Z, Qt::ControlModifier);
    QTRY_VERIFY(zoom->hasFocus());
    const int target = zoom->findText(choice);
    // findText() gives -1 for a missing entry. Index 0 is ruled out too, as the loop would then
    // press nothing and leave the zoom unchanged.
    QVERIFY(target > 0);
    for (int i = 0; i < target; ++i)
        QTest::keyClick(zoom, Qt::Key_Down);
    QCOMPARE(zoom->currentText(), choice);
    QCOMPARE(m_dialog->viewer()->zoomMode(), mode);
    if (percent)
        QCOMPARE(m_dialog->viewer()->zoomPercent(), percent);
    QTRY_VERIFY(m_dialog->pageBox()->hasFocus());

    // The whole page fits the window; page width fills its width.
    if (mode == ReportViewer::ZoomMode::WholePage) {
        QCOMPARE(m_dialog->viewer()->verticalScrollBar()->maximum(), 0);
        const int whole = m_dialog->viewer()->zoomPercent();
        m_dialog->chooseZoom(QStringLiteral("Largura da Página"));
        QVERIFY(m_dialog->viewer()->zoomPercent() > whole);
        QCOMPARE(m_dialog->viewer()->horizontalScrollBar()->maximum(), 0);
    }
}

void TestReportPreview::shortcuts()
{
    m_dialog->viewer()->setFocus();
    QTest::keyClick(m_dialog->viewer(), Qt::Key_G, Qt::ControlModifier);
    QTRY_VERIFY(m_dialog->pageBox()->hasFocus());
    // Created after the focus moves, so it counts what Ctrl+End causes: one signal for the jump
    // from page 1 to 3, not one per page passed.
    QSignalSpy pages(m_dialog->viewer(), &ReportViewer::currentPageChanged);
    QTest::keyClick(m_dialog->viewer(), Qt::Key_End, Qt::ControlModifier); // the viewer's own keys
    QCOMPARE(pages.count(), 1);
    QCOMPARE(pages.at(0).at(0).toInt(), 3);
    QTest::keyClick(m_dialog->pageBox(), Qt::Key_Escape);
    QTRY_VERIFY(!m_dialog->isVisible());
}

// The dialog is made of widgets, so the test needs the full QApplication that this macro sets up.
QTEST_MAIN(TestReportPreview)
#include "tst_report_preview.moc"
