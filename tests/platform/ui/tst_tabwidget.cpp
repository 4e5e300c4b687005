/*
 * Compares TabWidget with a plain QTabWidget through many appearances, by style options and by
 * pixels. For each row windowOf builds one window per widget from the same Case, and the same
 * changes are made to both. The options are compared within our own bar, its own filling against
 * the one Qt does, while the pixels are compared between the two windows. Each row also states
 * whether the bar should still be filling the options itself at the end.
 */
#include "platform/ui/TabWidget.h"
#include "tests/support/PixelDifference.h"

#include <QApplication>
#include <QHoverEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyleOptionTab>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace {

using Change = std::function<void(QTabWidget &)>;

// One appearance to compare. The defaults give three captions and no changes, so a row names only
// what differs from them.
struct Case
{
    QStringList captions = {QStringLiteral("&Produtos"), QStringLiteral("Local de Entrega"), QStringLiteral("Obs.")};
    // Made to both tab widgets before they are shown, then once shown.
    Change before = nullptr;
    Change after = nullptr;
    // Whether the bar fills the options itself once the changes are made.
    bool itself = true;
    // False where the mouse, which stays with the last window it reached,
    // makes the two windows differ.
    bool pixels = true;
};

// Builds the same window for either widget, so that a difference can come only from the tab widget
// itself. The window becomes the parent of the tabs and deletes them with itself, which is why
// callers keep the returned pointer alive while using them.
std::unique_ptr<QWidget> windowOf(QTabWidget *tabs, const Case &look)
{
    auto window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(window.get());
    tabs->setParent(window.get());
    layout->addWidget(tabs);
    for (const QString &caption : look.captions) {
        auto *page = new QWidget;
        new QLabel(caption, page);
        tabs->addTab(page, caption);
    }
    // Run once the tabs exist, since the changes address them by index, and before show(), so that
    // the first layout already includes them.
    if (look.before)
        look.before(*tabs);
    // The same fixed size for both windows, as their images are compared pixel by pixel.
    window->resize(420, 160);
    window->show();
    return window;
}

// Returns the names of the fields that differ, separated by spaces, or an empty array when all
// agree. Naming them lets a failure show at once which part of the option went wrong.
QByteArray differenceOf(const QStyleOptionTab &mine, const QStyleOptionTab &qt)
{
    QByteArray d;
    const auto check = [&d](bool same, const char *what) {
        if (!same)
            d += QByteArray(what) + ' ';
    };
    check(mine.version == qt.version && mine.type == qt.type, "kind");
    check(mine.state == qt.state, "state");
    check(mine.direction == qt.direction, "direction");
    check(mine.rect == qt.rect, "rect");
    check(mine.fontMetrics == qt.fontMetrics, "font metrics");
    // Two palettes can have equal colours and still differ in which of them were set explicitly.
    // The resolve mask holds that, and it matters when palettes are merged.
    check(mine.palette == qt.palette && mine.palette.resolveMask() == qt.palette.resolveMask(), "palette");
    check(mine.styleObject == qt.styleObject, "style object");
    check(mine.shape == qt.shape, "shape");
    check(mine.text == qt.text, "text");
    // QIcon has no equality operator; copies of one icon share a cache key.
    check(mine.icon.cacheKey() == qt.icon.cacheKey(), "icon");
    check(mine.row == qt.row, "row");
    check(mine.position == qt.position, "position");
    check(mine.selectedPosition == qt.selectedPosition, "selected position");
    check(mine.cornerWidgets == qt.cornerWidgets, "corner widgets");
    check(mine.iconSize == qt.iconSize, "icon size");
    check(mine.documentMode == qt.documentMode, "document mode");
    check(mine.leftButtonSize == qt.leftButtonSize, "left button size");
    check(mine.rightButtonSize == qt.rightButtonSize, "right button size");
    check(mine.features == qt.features, "features");
    check(mine.tabIndex == qt.tabIndex, "tab index");
    return d;
}

void hide(QTabWidget &tabs, int index)
{
    tabs.setTabVisible(index, false);
}

} // namespace

// Needed for a Case to be a column of the test data, and has to stand outside any namespace.
Q_DECLARE_METATYPE(Case)

class TestTabWidget : public QObject
{
    Q_OBJECT
private slots:
    void optionsAndPixelsAsQTabWidget_data();
    void optionsAndPixelsAsQTabWidget();
};

void TestTabWidget::optionsAndPixelsAsQTabWidget_data()
{
    QTest::addColumn<Case>("look");
    // The typed parameter lets the rows below pass plain braces, whose type the streaming operator
    // could not deduce.
    auto row = [](const char *name, Case look) { QTest::newRow(name) << look; };
    row("first current", {});
    row("middle current", {.before = [](QTabWidget &t) { t.setCurrentIndex(1); }});
    row("last current, changed once shown", {.after = [](QTabWidget &t) { t.setCurrentIndex(2); }});
    row("a disabled tab", {.before = [](QTabWidget &t) { t.setTabEnabled(1, false); }});
    row("all disabled", {.before = [](QTabWidget &t) { t.setEnabled(false); }});
    row("first hidden", {.before = [](QTabWidget &t) { hide(t, 0); }});
    row("last hidden once shown", {.after = [](QTabWidget &t) { hide(t, 2); }});
    row("one shown", {.before = [](QTabWidget &t) {
             hide(t, 0);
             hide(t, 2);
         }});
    row("hidden and shown again", {.before = [](QTabWidget &t) { hide(t, 0); }, .after = [](QTabWidget &t) {
                                        t.setTabVisible(0, true);
                                    }});
    // Hides the tab through the bar, past the QTabWidget, so the layout may still be pending when
    // the change returns. Tab 1 is made current first so that the hidden tab is not the current
    // one.
    row("hidden on the bar, laid out later", {.after = [](QTabWidget &t) {
             t.setCurrentIndex(1);
             t.tabBar()->setTabVisible(0, false);
         }});
    row("a coloured caption", {.before = [](QTabWidget &t) { t.tabBar()->setTabTextColor(1, Qt::red); }});
    row("an icon", {.before = [](QTabWidget &t) {
             // The change runs once for each widget and makes an icon each time. That does no harm
             // to the cache key check, which compares two options of the same bar.
             QPixmap glyph(16, 16);
             glyph.fill(Qt::blue);
             t.setTabIcon(0, QIcon(glyph));
         }});
    // One button on the left of tab 0 and one on the right of tab 1, so both button sizes in the
    // option are put to use.
    row("tab buttons", {.before = [](QTabWidget &t) {
             t.tabBar()->setTabButton(0, QTabBar::LeftSide, new QToolButton);
             t.tabBar()->setTabButton(1, QTabBar::RightSide, new QToolButton);
         }});
    row("closable", {.before = [](QTabWidget &t) { t.setTabsClosable(true); }});
    row("corner widgets", {.before = [](QTabWidget &t) {
             t.setCornerWidget(new QPushButton(QStringLiteral("<")), Qt::TopLeftCorner);
             t.setCornerWidget(new QPushButton(QStringLiteral(">")), Qt::TopRightCorner);
         }});
    row("document mode", {.before = [](QTabWidget &t) { t.setDocumentMode(true); }});
    row("below", {.before = [](QTabWidget &t) { t.setTabPosition(QTabWidget::South); }});
    row("at the side", {.before = [](QTabWidget &t) { t.setTabPosition(QTabWidget::West); }});
    row("triangular", {.before = [](QTabWidget &t) { t.setTabShape(QTabWidget::Triangular); }});
    row("right to left", {.before = [](QTabWidget &t) { t.setLayoutDirection(Qt::RightToLeft); }});
    row("focused", {.after = [](QTabWidget &t) {
             t.activateWindow();
             t.tabBar()->setFocus();
         }});
    row("bold font", {.after = [](QTabWidget &t) {
             QFont f = t.font();
             f.setBold(true);
             t.setFont(f);
         }});
    // Has both a mnemonic and a doubled ampersand, which stands for a literal one.
    row("a new caption", {.after = [](QTabWidget &t) { t.setTabText(1, QStringLiteral("&Histórico && Reentrega")); }});
    // With tab 0 hidden the first shown tab is 1; inserting at 2 leaves it where it is, so the bar
    // is expected to go on filling the options itself.
    row("a tab added after the first shown", {.before = [](QTabWidget &t) { hide(t, 0); }, .after = [](QTabWidget &t) {
                                                   t.insertTab(2, new QWidget, QStringLiteral("Nova"));
                                               }});
    // The cases QTabBar's own first shown tab does not follow.
    row("a tab added before the first shown", {.before = [](QTabWidget &t) {
                                                    hide(t, 0);
                                                    hide(t, 1);
                                                },
                                                .after = [](QTabWidget &t) {
                                                    t.insertTab(0, new QWidget, QStringLiteral("Nova"));
                                                },
                                                .itself = false});
    // For a moment no tab is shown at all, and the one shown again, 1, is not the first by index.
    row("every tab hidden, one shown again", {.after = [](QTabWidget &t) {
                                                   for (int i = 0; i < t.count(); ++i)
                                                       hide(t, i);
                                                   t.setTabVisible(1, true);
                                               },
                                               .itself = false});
    row("every tab removed and one added", {.after = [](QTabWidget &t) {
                                                 // Removing a tab shifts the others down, so taking
                                                 // index 0 until none is left clears them all.
                                                 while (t.count() > 0)
                                                     t.removeTab(0);
                                                 t.addTab(new QWidget, QStringLiteral("Nova"));
                                             },
                                             .itself = false});
    // Hiding all and showing 2 again is a case not followed, like the one above, but the removal
    // that comes after must bring the bar back to filling the options itself.
    row("a tab removed after a case not followed", {.after = [](QTabWidget &t) {
                                                         for (int i = 0; i < t.count(); ++i)
                                                             hide(t, i);
                                                         t.setTabVisible(2, true);
                                                         t.removeTab(0);
                                                     }});
    // Captions that the elision changes, and the mouse's state.
    row("caption variants", {.captions = {QStringLiteral("Longo\x9c") + QStringLiteral("Curto"), QStringLiteral("B")}});
    // Without scroll buttons and at most 200 pixels wide, the bar has to shorten these captions,
    // which is the state wanted here.
    row("elided", {.captions = {QStringLiteral("Um título bem longo que não cabe"), QStringLiteral("Outro título longo demais")},
                   .before = [](QTabWidget &t) {
                       t.setElideMode(Qt::ElideRight);
                       t.setUsesScrollButtons(false);
                       t.setMaximumWidth(200);
                   },
                   .itself = false});
    // The hover is sent as an event instead of moving the pointer, so both bars get the same one
    // wherever the real mouse is.
    row("the mouse over a tab", {.after = [](QTabWidget &t) {
                                      const QPoint at = t.tabBar()->tabRect(1).center();
                                      QHoverEvent move(QEvent::HoverMove, at, t.tabBar()->mapToGlobal(at), QPoint(-1, -1));
                                      QApplication::sendEvent(t.tabBar(), &move);
                                  },
                                  .itself = false});
    // Pressed and not released, so the tab is still down while the options are compared.
    row("a tab pressed", {.after = [](QTabWidget &t) {
                               QTest::mousePress(t.tabBar(), Qt::LeftButton, {}, t.tabBar()->tabRect(2).center());
                           },
                           .itself = false,
                           .pixels = false});
}

// Every tab's option is the one QTabBar fills, and the window's pixels are a
// plain QTabWidget's, as shown and after the changes.
void TestTabWidget::optionsAndPixelsAsQTabWidget()
{
    QFETCH(Case, look);
    auto *plainTabs = new QTabWidget;
    auto *ours = new TabWidget;
    const std::unique_ptr<QWidget> plain = windowOf(plainTabs, look);
    const std::unique_ptr<QWidget> mine = windowOf(ours, look);
    QVERIFY(QTest::qWaitForWindowExposed(plain.get()));
    QVERIFY(QTest::qWaitForWindowExposed(mine.get()));
    auto *bar = qobject_cast<TabBar *>(ours->tabBar());
    // Checked before the bar is used: the cast gives null if the widget does not have a TabBar
    // installed.
    QVERIFY(bar);
    QCOMPARE(bar->objectName(), plainTabs->tabBar()->objectName());
    QCOMPARE(bar->drawBase(), plainTabs->tabBar()->drawBase());

    // Runs the whole comparison for one moment in the window's life. A failed check leaves just
    // this lambda, but QTest has recorded the failure, so the test still fails.
    const auto same = [&](const char *when) {
        // Delivers the pending layout requests of all widgets now, so that the rectangles and
        // sizes read below are those after the change.
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QByteArray at(when);
        for (int i = 0; i < bar->count(); ++i) {
            QStyleOptionTab mineOption;
            QStyleOptionTab qtOption;
            bar->initStyleOption(&mineOption, i);
            bar->initStyleOptionAsQt(&qtOption, i);
            const QByteArray difference = differenceOf(mineOption, qtOption);
            QVERIFY2(difference.isEmpty(), at + ": tab " + QByteArray::number(i) + ": " + difference);
        }
        // The options have been checked by this point; only the image comparison is skipped.
        if (!look.pixels)
            return;
        const QString difference = firstPixelDifference(mine->grab().toImage(), plain->grab().toImage());
        QVERIFY2(difference.isEmpty(), (at + ": pixels " + difference.toUtf8()).constData());
    };
    same("as shown");
    if (look.after) {
        // Both widgets get the same change before anything is compared, or the pixels would differ
        // for that reason alone.
        look.after(*plainTabs);
        look.after(*ours);
        same("changed");
    }
    // Read last, because the row states what should hold once its changes have been made.
    QCOMPARE(bar->fillsOptionsItself(), look.itself);
}

QTEST_MAIN(TestTabWidget)
#include "tst_tabwidget.moc"
