// The order detail built ahead while the user reads the order list: the
// next opening takes it, and what it shows is what a detail built while the
// user waits shows, whatever the order opened before it had hidden, locked
// or filled. Driven through the real list's "&Altera".

#include "OrderListFixture.h"

#include "tests/support/ModalSteps.h"
#include "tests/support/PixelDifference.h"

#include "orders/OrderDetailSpare.h"
#include "orders/OrderSeams.h"
#include "orders/U_DigitacaoPedido.h"
#include "orders/U_DigitacaoPedidoDetalhe.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/DBMemo.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ModalResult.h"
#include "platform/ui/SpeedButton.h"

#include <QAbstractButton>
#include <QApplication>
#include <QAccessible>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSqlDatabase>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <memory>

using namespace orderlist;

Q_DECLARE_METATYPE(orderlist::OrderSetup)

namespace {

// How each control of the detail looks, in creation order: class, name,
// shown, enabled, where it stands, what accessibility tells of it, and its
// text, state or current page; then the window's
// size, the focused control and the start of the focus order.
QStringList looks(TF_DigitacaoPedidoDetalhe &d)
{
    QStringList out;
    for (QWidget *w : d.findChildren<QWidget *>()) {
        QString line = QString::fromLatin1(w->metaObject()->className()) + QLatin1Char('/') + w->objectName()
                       + (w->isVisibleTo(&d) ? QStringLiteral(" shown") : QStringLiteral(" hidden"))
                       + (w->isEnabled() ? QStringLiteral(" enabled") : QStringLiteral(" disabled"));
        if (w->isVisibleTo(&d)) {
            const QRect r = w->geometry();
            line += QStringLiteral(" at %1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
        }
        // What a screen reader is told of it: its role, name, value and state.
        if (QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w)) {
            const QAccessible::State state = a->state();
            line += QStringLiteral(" [%1 \"%2\" \"%3\"%4%5%6]")
                        .arg(int(a->role()))
                        .arg(a->text(QAccessible::Name), a->text(QAccessible::Value),
                             state.disabled ? QStringLiteral(" disabled") : QString(),
                             state.invisible ? QStringLiteral(" invisible") : QString(),
                             state.checked ? QStringLiteral(" checked") : QString());
        }
        if (auto *label = qobject_cast<QLabel *>(w))
            line += QStringLiteral(" \"%1\"").arg(label->text());
        else if (auto *edit = qobject_cast<QLineEdit *>(w))
            line += QStringLiteral(" \"%1\"%2 %3")
                        .arg(edit->text(), edit->isReadOnly() ? QStringLiteral(" read-only") : QString(),
                             edit->palette().color(QPalette::Base).name());
        else if (auto *memo = qobject_cast<QPlainTextEdit *>(w))
            line += QStringLiteral(" \"%1\"%2").arg(memo->toPlainText(), memo->isReadOnly() ? QStringLiteral(" read-only") : QString());
        else if (auto *button = qobject_cast<QAbstractButton *>(w))
            line += QStringLiteral(" \"%1\"%2").arg(button->text(), button->isChecked() ? QStringLiteral(" ticked") : QString());
        else if (auto *pages = qobject_cast<QTabWidget *>(w)) {
            line += QStringLiteral(" on %1:").arg(pages->currentIndex());
            for (int i = 0; i < pages->count(); ++i)
                line += QStringLiteral(" %1%2").arg(pages->tabText(i), pages->isTabVisible(i) ? QString() : QStringLiteral("(hidden)"));
        }
        out << line;
    }
    out << QStringLiteral("size %1x%2").arg(d.width()).arg(d.height());
    out << QStringLiteral("focus ") + (d.focusWidget() ? d.focusWidget()->objectName() : QString());
    QWidget *w = &d;
    for (int i = 0; i < 12; ++i) {
        w = w->nextInFocusChain();
        out << QStringLiteral("tab ") + w->objectName();
    }
    return out;
}

// The places of the order number, its panel and the item grid, from a look.
QStringList placesAboveTheItems(const QStringList &look)
{
    QStringList places;
    for (const QString &line : look)
        for (const char *name : {"/Panel7 ", "/txtNumeroPedido ", "/cxGridItens "})
            if (line.contains(QLatin1String(name)))
                places << line.section(QLatin1Char(' '), 0, 0) + QLatin1Char(' ') + line.section(QLatin1Char(' '), 3, 5);
    return places;
}

QStringList placesAboveTheItems(TF_DigitacaoPedidoDetalhe &d)
{
    return placesAboveTheItems(looks(d));
}

// The first line where two looks differ, or an empty text.
QString firstDifference(const QStringList &a, const QStringList &b)
{
    for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a.at(i) != b.at(i))
            return QStringLiteral("line %1: \"%2\" against \"%3\"").arg(i).arg(a.at(i), b.at(i));
    if (a.size() != b.size())
        return QStringLiteral("%1 lines against %2").arg(a.size()).arg(b.size());
    return QString();
}

// Runs what is posted until nothing is left: the layouts the show steps
// asked for, the paints they call for.
void settle()
{
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// What the user sees of a detail: the controls' looks in the window's first
// frame, then on every page once the layouts asked for meanwhile have run,
// with the window's pixels.
struct Seen
{
    QStringList firstFrame;
    // Where the panels above the item grid and the grid stand as the show
    // lays them out, before the order's data arrive.
    QStringList atShow;
    QList<QStringList> pages;
    QList<QImage> pixels;
};

// Takes the detail's looks as its first frame is painted.
class FirstFrame : public QObject
{
public:
    FirstFrame() { qApp->installEventFilter(this); }
    ~FirstFrame() override { qApp->removeEventFilter(this); }
    QStringList lines;
    QStringList atShow;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Sent once the show has laid the window out, before its show steps
        // read the order.
        if (event->type() == QEvent::Show && atShow.isEmpty())
            if (auto *d = qobject_cast<TF_DigitacaoPedidoDetalhe *>(watched))
                atShow = placesAboveTheItems(*d);
        if (event->type() == QEvent::Paint && lines.isEmpty())
            if (auto *d = qobject_cast<TF_DigitacaoPedidoDetalhe *>(watched))
                lines = looks(*d);
        return false;
    }
};

} // namespace

class TestOrderDetailSpare : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void nextOrderShowsAsANewlyBuiltDetail_data();
    void nextOrderShowsAsANewlyBuiltDetail();
    void spareLooksAsABuiltDetailFromItsFirstFrame_data();
    void spareLooksAsABuiltDetailFromItsFirstFrame();
    void firstFrameIsTheSettledOne_data();
    void firstFrameIsTheSettledOne();
    void spareIsNobodysDetailUntilTaken();
    void newOrLostConnectionDropsTheSpare();

private:
    qint64 order(const OrderSetup &setup = {}) { return seedOrder(m_fx->test(), setup); }
    // Opens the order key of the shown list with "&Altera" on the road
    // origem; look runs once the detail shows, then the detail is left.
    void open(qint64 key, const QString &origem, const std::function<void(TF_DigitacaoPedidoDetalhe &)> &look);
    // Opens the order and sees it, page by page when everyPage is set (a
    // click on each tab shown).
    Seen see(qint64 key, const QString &origem, bool everyPage);

    std::unique_ptr<HostSessionFixture> m_fx;
    ListPtr m_list;
};

void TestOrderDetailSpare::init()
{
    m_fx = seededSession(QStringLiteral("orderdetailspare_"));
    QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
    QCOMPARE(m_fx->admin(headerRegisters()), QString());
    m_list = createdList();
    m_list->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_list.get()));
}

void TestOrderDetailSpare::cleanup()
{
    m_list.reset();
    orderDetailSpare().drop();
    m_fx.reset();
}

void TestOrderDetailSpare::open(qint64 key, const QString &origem,
                                const std::function<void(TF_DigitacaoPedidoDetalhe &)> &look)
{
    openInDetail(*m_list, key, origem, look);
}

void TestOrderDetailSpare::nextOrderShowsAsANewlyBuiltDetail_data()
{
    QTest::addColumn<QString>("firstRoad");
    QTest::addColumn<OrderSetup>("firstOrder");
    QTest::addColumn<QString>("nextRoad");
    QTest::addColumn<OrderSetup>("nextOrder");

    const OrderSetup invoiced = [](SeededOrder &o) {
        o.fechado(1);
        o.weightItem("10", "38.50");
        o.invoice('I');
    };
    const OrderSetup distributed = [](SeededOrder &o) {
        o.column("distribuicao_rede", "1");
        o.column("observacao_pedido", "'entregar cedo'");
        o.weightItem("10", "38.50");
        o.unitItem("4", "12.00");
    };
    const OrderSetup plain = [](SeededOrder &o) { o.weightItem("5", "20.00"); };
    QTest::newRow("invoiced order consulted, then an order being typed") << "CO" << invoiced << "CA" << plain;
    QTest::newRow("order with a distribution typed, then a plain one consulted") << "CA" << distributed << "CO" << plain;
    QTest::newRow("order being typed, then an invoiced one") << "CA" << plain << "CA" << invoiced;
}

// The first order's show steps hide, lock and fill things; the next order,
// opened from the spare built meanwhile, shows exactly what a detail built
// while the user waits shows for it.
void TestOrderDetailSpare::nextOrderShowsAsANewlyBuiltDetail()
{
    QFETCH(QString, firstRoad);
    QFETCH(OrderSetup, firstOrder);
    QFETCH(QString, nextRoad);
    QFETCH(OrderSetup, nextOrder);
    const qint64 first = order(firstOrder);
    const qint64 next = order(nextOrder);
    QVERIFY(first > 0 && next > 0);

    QPointer<TF_DigitacaoPedidoDetalhe> firstForm;
    open(first, firstRoad, [&](TF_DigitacaoPedidoDetalhe &d) { firstForm = &d; });
    QTRY_VERIFY(!firstForm);
    QTRY_VERIFY(orderDetailSpare().held());
    const Form *spare = orderDetailSpare().held();

    QStringList fromSpare;
    const TF_DigitacaoPedidoDetalhe *taken = nullptr;
    open(next, nextRoad, [&](TF_DigitacaoPedidoDetalhe &d) {
        taken = &d;
        settle();
        fromSpare = looks(d);
    });
    QCOMPARE(static_cast<const Form *>(taken), spare);

    // The same order again, its detail built while the user waits.
    QTRY_VERIFY(orderDetailSpare().held());
    QPointer<const Form> unused = orderDetailSpare().held();
    orderDetailSpare().drop();
    QVERIFY(unused.isNull());
    QStringList built;
    open(next, nextRoad, [&](TF_DigitacaoPedidoDetalhe &d) {
        settle();
        built = looks(d);
    });
    QVERIFY(built.size() > 100);
    QVERIFY2(fromSpare == built, qPrintable(firstDifference(fromSpare, built)));
}

Seen TestOrderDetailSpare::see(qint64 key, const QString &origem, bool everyPage)
{
    Seen seen;
    FirstFrame first;
    open(key, origem, [&](TF_DigitacaoPedidoDetalhe &d) {
        auto look = [&] {
            settle();
            seen.pages << looks(d);
            seen.pixels << d.grab().toImage();
        };
        look();
        QTabBar *tabs = d.PageControl1->tabBar();
        for (int i = 0; everyPage && i < tabs->count(); ++i) {
            if (!tabs->isTabVisible(i) || i == tabs->currentIndex())
                continue;
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
            look();
        }
    });
    seen.firstFrame = first.lines;
    seen.atShow = first.atShow;
    return seen;
}

void TestOrderDetailSpare::spareLooksAsABuiltDetailFromItsFirstFrame_data()
{
    QTest::addColumn<QString>("road");
    QTest::addColumn<OrderSetup>("setup");
    QTest::addColumn<bool>("everyPage");

    const OrderSetup tenItems = [](SeededOrder &o) {
        for (int i = 0; i < 5; ++i) {
            o.weightItem(QString::number(10 + i), "38.50");
            o.unitItem(QString::number(4 + i), "13.90");
        }
    };
    QTest::newRow("ten items being typed") << "CA" << tenItems << false;
    QTest::newRow("one item being typed") << "CA" << OrderSetup([](SeededOrder &o) { o.weightItem("5", "20.00"); })
                                          << false;
    QTest::newRow("ten items consulted, every page") << "CO" << tenItems << true;
    // The observation memo scrolls.
    QTest::newRow("a long observation consulted") << "CO" << OrderSetup([](SeededOrder &o) {
        o.column("observacao_pedido", "repeat('entregar cedo, pela porta dos fundos; ', 40)");
        o.weightItem("5", "20.00");
    }) << false;
}

// From the first frame on, the detail taken from the spare shows what a
// detail built while the user waits shows: every control where it stands,
// and the same pixels, on every page the user turns to.
void TestOrderDetailSpare::spareLooksAsABuiltDetailFromItsFirstFrame()
{
    QFETCH(QString, road);
    QFETCH(OrderSetup, setup);
    QFETCH(bool, everyPage);
    const qint64 key = order(setup);
    QVERIFY(key > 0);

    // The spare built while the list showed, then the one built once that
    // detail was freed (the usual opening), then a detail built at once.
    QList<Seen> fromSpare;
    for (int i = 0; i < 2; ++i) {
        QTRY_VERIFY(orderDetailSpare().held());
        fromSpare << see(key, road, everyPage);
    }
    QTRY_VERIFY(orderDetailSpare().held());
    orderDetailSpare().drop();
    const Seen built = see(key, road, everyPage);

    QVERIFY(built.firstFrame.size() > 100);
    QVERIFY(built.pages.size() > (everyPage ? 3 : 0));
    for (const Seen &spare : fromSpare) {
        QVERIFY2(spare.firstFrame == built.firstFrame, qPrintable(firstDifference(spare.firstFrame, built.firstFrame)));
        QCOMPARE(spare.pages.size(), built.pages.size());
        for (qsizetype i = 0; i < built.pages.size(); ++i) {
            QVERIFY2(spare.pages.at(i) == built.pages.at(i),
                     qPrintable(QStringLiteral("page %1, ").arg(i) + firstDifference(spare.pages.at(i), built.pages.at(i))));
            QVERIFY2(spare.pixels.at(i) == built.pixels.at(i),
                     qPrintable(QStringLiteral("page %1, ").arg(i)
                                + firstPixelDifference(spare.pixels.at(i), built.pixels.at(i))));
        }
    }
}

void TestOrderDetailSpare::firstFrameIsTheSettledOne_data()
{
    QTest::addColumn<bool>("fromSpare");
    QTest::addColumn<int>("items");
    QTest::newRow("built while the user waits, ten items") << false << 10;
    QTest::newRow("taken from the spare, ten items") << true << 10;
    QTest::newRow("taken from the spare, one item") << true << 1;
}

// The window's first frame is the one it settles on. The layout the show
// gives is kept when the order's data arrive: the order number, empty until
// then, already takes the height of a line of its large bold font, so its
// panel does not grow by a pixel, which would shrink the item grid below it
// and, with ten items, show its scroll bar a moment after the first frame
// (or, where nothing lays the window out again, leave it a pixel taller
// than a detail built while the user waits).
void TestOrderDetailSpare::firstFrameIsTheSettledOne()
{
    QFETCH(bool, fromSpare);
    QFETCH(int, items);
    const qint64 key = order([items](SeededOrder &o) {
        for (int i = 0; i < items; ++i)
            o.weightItem(QString::number(10 + i), "38.50");
    });
    QVERIFY(key > 0);
    QTRY_VERIFY(orderDetailSpare().held());
    if (!fromSpare)
        orderDetailSpare().drop();
    const Seen seen = see(key, QStringLiteral("CA"), false);
    QVERIFY(seen.firstFrame.size() > 100);
    QVERIFY2(seen.firstFrame == seen.pages.at(0), qPrintable(firstDifference(seen.firstFrame, seen.pages.at(0))));
    QCOMPARE(seen.atShow.size(), 3);
    QCOMPARE(seen.atShow, placesAboveTheItems(seen.pages.at(0)));
}

// While only the spare exists nothing finds it: not the global, not the
// dialogs' current detail; it has no owner and was never shown. Taken, it is
// the list's detail, above the list, the parent of the boxes it raises; the
// next spare is another form.
void TestOrderDetailSpare::spareIsNobodysDetailUntilTaken()
{
    const qint64 key = order([](SeededOrder &o) { o.weightItem("10", "38.50"); });
    QTRY_VERIFY(orderDetailSpare().held());
    QPointer<const Form> spare = orderDetailSpare().held();
    QCOMPARE(F_DigitacaoPedidoDetalhe, nullptr);
    QCOMPARE(CurrentOrderDetail::find(), nullptr);
    QCOMPARE(spare->owner(), nullptr);
    QVERIFY(!spare->isVisible());
    QVERIFY(!spare->testAttribute(Qt::WA_WState_ExplicitShowHide));
    QCOMPARE(spare->windowHandle(), nullptr);

    QList<ShownMessage> boxes;
    open(key, QStringLiteral("CA"), [&](TF_DigitacaoPedidoDetalhe &d) {
        QCOMPARE(static_cast<const Form *>(&d), spare.data());
        QCOMPARE(F_DigitacaoPedidoDetalhe, &d);
        QVERIFY(CurrentOrderDetail::find());
        QCOMPARE(&CurrentOrderDetail::current().header(), m_list->MainTable);
        QCOMPARE(d.owner(), m_list.get());
        QCOMPARE(d.windowHandle()->transientParent(), m_list->windowHandle());
        // Nothing is built beside an open detail.
        QTest::qWait(30);
        QCOMPARE(orderDetailSpare().held(), nullptr);
        // The item's delete question is the detail's.
        MessageScript script;
        script.answer(ModalResult::No);
        QTest::mouseClick(d.B_Exclui, Qt::LeftButton);
        boxes = script.shown();
        for (const ShownMessage &box : boxes)
            QVERIFY2(box.window == &d, qPrintable(box.text));
    });
    QVERIFY(spare.isNull());
    QVERIFY(!boxes.isEmpty());
    QCOMPARE(F_DigitacaoPedidoDetalhe, nullptr);
    QTRY_VERIFY(orderDetailSpare().held());
    QCOMPARE(CurrentOrderDetail::find(), nullptr);
}

// A spare built for one connection is not taken on another one, nor on a
// lost one; nothing is built while the connection is lost.
void TestOrderDetailSpare::newOrLostConnectionDropsTheSpare()
{
    const qint64 key = order([](SeededOrder &o) { o.weightItem("10", "38.50"); });
    QTRY_VERIFY(orderDetailSpare().held());
    QPointer<const Form> spare = orderDetailSpare().held();
    m_fx->db().detach();
    m_fx->db().attach(m_fx->hostConnection());
    QPointer<const Form> opened;
    open(key, QStringLiteral("CO"), [&](TF_DigitacaoPedidoDetalhe &d) { opened = &d; });
    QVERIFY(spare.isNull());
    QVERIFY(!opened);

    QTRY_VERIFY(orderDetailSpare().held());
    spare = orderDetailSpare().held();
    QSqlDatabase::database(m_fx->hostConnection(), false).close();
    QVERIFY(m_fx->db().isConnectionLost());
    TF_DigitacaoPedidoDetalhe *lost = nullptr;
    QPointer<TF_DigitacaoPedidoDetalhe> built = createForm<TF_DigitacaoPedidoDetalhe>(nullptr, lost, orderDetailSpare());
    QVERIFY(spare.isNull());
    QVERIFY(built);
    built->free();
    prepareOrderDetail();
    QTest::qWait(50);
    QCOMPARE(orderDetailSpare().held(), nullptr);
}

QTEST_MAIN(TestOrderDetailSpare)
#include "tst_orderdetailspare.moc"
