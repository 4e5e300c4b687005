/*
 * Puts a GroupBox and a plain QGroupBox in twin windows and demands the same hints, geometry and
 * pixels from both. A data row is a Case: the look both boxes start with and, for some rows, a
 * change made after they have been shown. windowOf dresses a box and shows its window; the test
 * compares the pair, applies the change to both, lets the windows resize and compares again. The
 * plain box goes through the same steps on the same machine, so no expected sizes need to be
 * written down.
 */
#include "platform/ui/GroupBox.h"
#include "tests/support/PixelDifference.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace {

using Change = std::function<void(QGroupBox &)>;

// An aggregate, so that a row names just the members in which it departs from the defaults.
// Designated initializers must follow the order of declaration: moving a member here can break the
// rows below.
struct Case
{
    QString title;
    // A box with a label inside, laid out; else an empty box.
    bool content = true;
    bool bold = false;
    bool flat = false;
    bool checkable = false;
    Qt::Alignment alignment = Qt::AlignLeft;
    // Made to both boxes once they are shown and measured.
    Change change = nullptr;
};

// A window holding box, dressed as the case says; box's minimum size
// decides the window's.
std::unique_ptr<QWidget> windowOf(QGroupBox *box, const Case &look)
{
    auto window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(window.get());
    // From here the window owns the box, and the label with it, so the caller's raw pointer is
    // good for as long as the returned window lives.
    box->setParent(window.get());
    layout->addWidget(box);
    box->setTitle(look.title);
    if (look.content) {
        auto *inside = new QHBoxLayout(box);
        inside->addWidget(new QLabel(QStringLiteral("1"), box));
    }
    if (look.bold) {
        QFont f = box->font();
        f.setBold(true);
        box->setFont(f);
    }
    box->setFlat(look.flat);
    box->setCheckable(look.checkable);
    box->setAlignment(look.alignment);
    window->show();
    return window;
}

} // namespace

// Lets a Case travel in a QVariant, which is how QTest stores the rows; it has to stand outside
// the unnamed namespace.
Q_DECLARE_METATYPE(Case)

class TestGroupBox : public QObject
{
    Q_OBJECT
private slots:
    void sizedAndPaintedAsQGroupBox_data();
    void sizedAndPaintedAsQGroupBox();
};

void TestGroupBox::sizedAndPaintedAsQGroupBox_data()
{
    QTest::addColumn<Case>("look");
    auto row = [](const char *name, Case look) { QTest::newRow(name) << look; };
    const QString client = QStringLiteral("Situação do Cliente ");
    row("a title", {.title = client});
    row("an empty box", {.title = QStringLiteral("Situação Cliente Sefaz"), .content = false});
    row("no title", {.title = QString()});
    row("a mnemonic", {.title = QStringLiteral("&Observação")});
    row("bold", {.title = client, .bold = true});
    row("flat", {.title = client, .flat = true});
    row("checkable", {.title = client, .checkable = true});
    row("centred", {.title = client, .alignment = Qt::AlignHCenter});
    // Both titles have ten characters, but W is far wider than i in a proportional font: a width
    // remembered by the title's length would be wrong here.
    row("a new title, as long", {.title = QStringLiteral("iiiiiiiiii"), .change = [](QGroupBox &box) {
             box.setTitle(QStringLiteral("WWWWWWWWWW"));
         }});
    row("a shorter title", {.title = client, .change = [](QGroupBox &box) { box.setTitle(QStringLiteral("Sefaz")); }});
    row("a larger font", {.title = client, .change = [](QGroupBox &box) {
             QFont f = box.font();
             f.setPointSize(f.pointSize() * 2);
             box.setFont(f);
         }});
    // The box itself gets no setFont call: the larger font reaches it by inheritance from its
    // window.
    row("the window's font", {.title = client, .change = [](QGroupBox &box) {
             QFont f = box.window()->font();
             f.setPointSize(f.pointSize() + 5);
             box.window()->setFont(f);
         }});
    row("made flat", {.title = client, .change = [](QGroupBox &box) { box.setFlat(true); }});
    row("made checkable", {.title = client, .change = [](QGroupBox &box) { box.setCheckable(true); }});
    // The room taken by the check mark has to be given back.
    row("no longer checkable", {.title = client, .checkable = true, .change = [](QGroupBox &box) {
             box.setCheckable(false);
         }});
    row("another style", {.title = client, .change = [](QGroupBox &box) {
             // The box owns no style it is given; the window keeps it.
             QStyle *windows = QStyleFactory::create(QStringLiteral("Windows"));
             windows->setParent(box.window());
             box.setStyle(windows);
         }});
    row("a style sheet", {.title = client, .change = [](QGroupBox &box) {
             box.setStyleSheet(QStringLiteral("QGroupBox { font-size: 18px; padding: 6px; }"));
         }});
}

// Hints, geometry and pixels are QGroupBox's, before and after the box
// changes.
void TestGroupBox::sizedAndPaintedAsQGroupBox()
{
    QFETCH(Case, look);
    auto *plainBox = new QGroupBox;
    auto *ours = new GroupBox;
    const std::unique_ptr<QWidget> plain = windowOf(plainBox, look);
    const std::unique_ptr<QWidget> mine = windowOf(ours, look);
    QVERIFY(QTest::qWaitForWindowExposed(plain.get()));
    QVERIFY(QTest::qWaitForWindowExposed(mine.get()));

    const auto same = [&](const char *when) {
        // Delivers the pending layout requests now, so that the sizes compared below are settled
        // ones.
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QByteArray at(when);
        QVERIFY2(ours->minimumSizeHint() == plainBox->minimumSizeHint(), at + ": minimum size hint");
        // Asks the base class about the same object, which tells a wrong hint apart from two boxes
        // that merely differ in state.
        QVERIFY2(ours->minimumSizeHint() == ours->QGroupBox::minimumSizeHint(), at + ": its own QGroupBox's hint");
        QVERIFY2(ours->sizeHint() == plainBox->sizeHint(), at + ": size hint");
        QVERIFY2(mine->size() == plain->size(), at + ": window size");
        QVERIFY2(ours->geometry() == plainBox->geometry(), at + ": geometry");
        const QString difference = firstPixelDifference(mine->grab().toImage(), plain->grab().toImage());
        QVERIFY2(difference.isEmpty(), (at + ": pixels " + difference.toUtf8()).constData());
    };
    same("as shown");
    if (!look.change)
        return;
    // Comes after a full comparison, so the hints have been asked for and anything remembered from
    // the old look would show.
    look.change(*plainBox);
    look.change(*ours);
    // The windows grow to the boxes' new minimum, as a form's layout would.
    for (QWidget *window : {plain.get(), mine.get()}) {
        // adjustSize goes by the layout's hint, so the request that the change posted is handled
        // first.
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        window->adjustSize();
    }
    same("changed");
}

QTEST_MAIN(TestGroupBox)
#include "tst_groupbox.moc"
