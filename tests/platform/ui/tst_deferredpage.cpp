// A page whose contents are built when first shown or reached: what code
// writes to them before they exist is done after the build in the order it
// was written, rules over the whole page among those writes; a page inside
// a deferred page (a tab of a tab control on it) is reached through the
// outer page.

#include "platform/ui/DeferredPage.h"

#include <QCheckBox>
#include <QLabel>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

class TestDeferredPage : public QObject
{
    Q_OBJECT
private slots:
    void writesWaitInTheirOrder_data();
    void writesWaitInTheirOrder();
    void nestedPageIsReachedThroughItsOuterPage();
    void pageBuiltWhileShownIsLaidOut();
};

namespace {

// A tab control with one plain page and a deferred page holding a box and
// a caption; the build counts itself.
struct Pages
{
    QTabWidget tabs;
    QWidget *first = new QWidget;
    QWidget *page = new QWidget;
    DeferredPage *deferred = nullptr;
    Deferred<QCheckBox> box;
    Deferred<QLabel> caption;
    int builds = 0;

    Pages()
    {
        tabs.addTab(first, QStringLiteral("Primeira"));
        tabs.addTab(page, QStringLiteral("Adiada"));
        deferred = new DeferredPage(page, [this] {
            ++builds;
            auto *stack = new QVBoxLayout(page);
            box = new QCheckBox(QStringLiteral("Marca"), page);
            caption = new QLabel(QStringLiteral("Legenda"), page);
            stack->addWidget(box);
            stack->addWidget(caption);
        });
        box.setPage(deferred);
        caption.setPage(deferred);
    }
};

} // namespace

// Each step writes one thing: "off"/"on" the box's enabled state, "all
// off"/"all on" every box of the page (a rule over the page), "hide" the
// caption.
void TestDeferredPage::writesWaitInTheirOrder_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("captionHidden");
    QTest::newRow("the last write wins") << QStringList{"off", "on", "off"} << false << false;
    QTest::newRow("a write after the rule wins") << QStringList{"all off", "on"} << true << false;
    QTest::newRow("the rule after a write wins") << QStringList{"on", "all off"} << false << false;
    QTest::newRow("writes to other controls keep theirs") << QStringList{"hide", "all off", "all on"} << true << true;
}

void TestDeferredPage::writesWaitInTheirOrder()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, enabled);
    QFETCH(bool, captionHidden);
    Pages pages;
    for (const QString &step : steps) {
        if (step == QLatin1String("off") || step == QLatin1String("on"))
            pages.box.setEnabledWhenBuilt(step == QLatin1String("on"));
        else if (step == QLatin1String("hide"))
            pages.caption.setVisibleWhenBuilt(false);
        else
            pages.deferred->whenBuilt([&pages, on = step == QLatin1String("all on")] {
                for (QCheckBox *b : pages.page->findChildren<QCheckBox *>())
                    b->setEnabled(on);
            });
    }
    QCOMPARE(pages.builds, 0);
    QVERIFY(!pages.box.ifBuilt());
    // Reaching a control builds its page once, with every waiting write done.
    QCOMPARE(pages.box->isEnabled(), enabled);
    QCOMPARE(pages.caption->isHidden(), captionHidden);
    QCOMPARE(pages.builds, 1);
    // Built, a write is done at once.
    pages.box.setEnabledWhenBuilt(!enabled);
    QCOMPARE(pages.box->isEnabled(), !enabled);
    QCOMPARE(pages.builds, 1);
}

void TestDeferredPage::nestedPageIsReachedThroughItsOuterPage()
{
    // The outer page holds a tab control whose second tab is deferred too;
    // the control of the inner page starts on the outer one.
    QTabWidget tabs;
    auto *outer = new QWidget;
    tabs.addTab(new QWidget, QStringLiteral("Primeira"));
    tabs.addTab(outer, QStringLiteral("Entrega"));
    QTabWidget *inner = nullptr;
    QWidget *history = nullptr;
    Deferred<QLabel> deep;
    int innerBuilds = 0;
    auto *outerPage = new DeferredPage(outer, [&] {
        auto *stack = new QVBoxLayout(outer);
        inner = new QTabWidget(outer);
        inner->addTab(new QWidget, QStringLiteral("Local"));
        history = new QWidget;
        inner->addTab(history, QStringLiteral("Histórico"));
        stack->addWidget(inner);
        deep.setPage(new DeferredPage(history, [&] {
            ++innerBuilds;
            deep = new QLabel(QStringLiteral("Fundo"), history);
        }));
    });
    deep.setPage(outerPage);
    // Written before either page exists, the write waits through both builds.
    deep.setVisibleWhenBuilt(false);
    QVERIFY(!inner);
    QLabel *label = deep;
    QVERIFY(label);
    QCOMPARE(innerBuilds, 1);
    QVERIFY(label->isHidden());
    QCOMPARE(label->parentWidget(), history);
}

void TestDeferredPage::pageBuiltWhileShownIsLaidOut()
{
    Pages pages;
    pages.caption.setVisibleWhenBuilt(false);
    pages.tabs.resize(300, 200);
    pages.tabs.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pages.tabs));
    QCOMPARE(pages.builds, 0);
    pages.tabs.setCurrentWidget(pages.page);
    QCOMPARE(pages.builds, 1);
    QCheckBox *box = pages.box.ifBuilt();
    QVERIFY(box);
    QVERIFY(box->isVisible());
    QVERIFY(box->width() > 20);
    QVERIFY(!pages.caption->isVisible());
}

QTEST_MAIN(TestDeferredPage)
#include "tst_deferredpage.moc"
