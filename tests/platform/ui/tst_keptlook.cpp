/*
 * Paints controls once by the plain style and once with keepLookIn applied, and demands the same
 * pixels. KeptLook keeps pictures of what the style drew and copies them later, so the danger is a
 * picture used where it does not fit; for this reason the rows differ in small ways and pictures
 * are left over from one to the next. buildForm makes the two forms, drawn renders a window over a
 * chosen background, and KeptLook::counts tells whether pictures were made or reused. Pictures and
 * counts are shared between forms and tests, so a test that checks the number of pictures starts
 * with KeptLook::clear.
 */
#include "platform/ui/KeptLook.h"
#include "platform/ui/ReadOnlyLook.h"
#include "tests/support/PixelDifference.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmapCache>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace {

// One control as a form holds it: inside a panel whose palette was set, so
// every widget's palette is an object of its own.
using Build = std::function<QWidget *(QWidget *parent)>;

// The control is a child of the window and is freed with it. The unique_ptr makes the struct
// movable but not copyable.
struct Form
{
    std::unique_ptr<QWidget> window;
    QWidget *control = nullptr;
};

// Apart from kept, both forms of a pair go through the same steps, so a difference in their pixels
// comes from the kept look.
Form buildForm(const Build &build, const QSize &size, bool kept)
{
    Form form;
    form.window = std::make_unique<QWidget>();
    QPalette panel = form.window->palette();
    panel.setColor(QPalette::Window, QColor(0xE8, 0xE4, 0xDC));
    form.window->setPalette(panel);
    auto *layout = new QVBoxLayout(form.window.get());
    // Unequal margins keep the control away from the window's corner: a picture copied to the
    // wrong place, or with x and y mixed up, would show.
    layout->setContentsMargins(3, 5, 3, 5);
    form.control = build(form.window.get());
    form.control->setFixedSize(size);
    layout->addWidget(form.control);
    if (kept)
        keepLookIn(form.window.get());
    // Never shown: two windows on screen would not both be the active one.
    form.window->adjustSize();
    // No show follows that would run the layout, so it is run by hand to give the control its
    // place before it is drawn.
    layout->activate();
    return form;
}

// The window's pixels over background, drawn through painter's transform
// into an image of format (a window's backing store is RGB32 or ARGB32).
QImage drawn(QWidget &window, const QColor &background, const QTransform &transform = QTransform(),
             QImage::Format format = QImage::Format_ARGB32_Premultiplied)
{
    // Twice the window's size leaves room for the transforms in use. The narrowest control is 3
    // wide, its window 9 and the image 18, so even there a shift by 7 ends at 16; a scale of 1.5
    // stays inside as well.
    QImage image(window.size() * 2, format);
    image.fill(background);
    QPainter painter(&image);
    painter.setTransform(transform);
    // DrawChildren without DrawWindowBackground: the window's own fill is left out, and the
    // children are painted straight over the background chosen by the caller.
    window.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    // Ended by hand, so that nothing is still painting on the image when it is returned.
    painter.end();
    return image;
}

// The options of the primitives the style keeps pictures of, as a widget
// would fill them in.
struct Options
{
    QStyleOptionFrame frame;
    QStyleOptionFrame box;
    QStyleOptionTabWidgetFrame tabFrame;

    // Fills the options without a widget, so a test can alter a single field and know that nothing
    // else has changed.
    Options()
    {
        frame.rect = QRect(4, 2, 120, 21);
        frame.state = QStyle::State_Enabled | QStyle::State_Active;
        frame.lineWidth = 1;
        frame.palette = QApplication::palette();
        frame.fontMetrics = QFontMetrics(QApplication::font());
        box = frame;
        box.rect = QRect(4, 2, 200, 90);
        // The base class assignment brings over the state, palette and font metrics; the rectangle
        // is replaced and the tab fields are filled in below.
        tabFrame.QStyleOption::operator=(frame);
        tabFrame.rect = QRect(3, 20, 200, 90);
        tabFrame.lineWidth = 1;
        tabFrame.shape = QTabBar::RoundedNorth;
        tabFrame.tabBarSize = QSize(120, 22);
        tabFrame.tabBarRect = QRect(2, 0, 120, 22);
        tabFrame.selectedTabRect = QRect(2, 0, 50, 22);
    }
    // Line edits and plain frames share one option. The pointer leads into this object, which
    // therefore has to outlive the drawing.
    const QStyleOption *forElement(QStyle::PrimitiveElement element) const
    {
        if (element == QStyle::PE_FrameTabWidget)
            return &tabFrame;
        return element == QStyle::PE_FrameGroupBox ? &box : &frame;
    }
};

using Change = std::function<void(Options &)>;

// No widget is passed, so the option is all the style can go by. The image holds the options even
// after the changes below: the group box widened by 30 ends at 4 + 230 = 234 of 240, and the tab
// frame made taller by 9 ends at 20 + 99 = 119 of 130.
QImage drawnBy(const QStyle &style, QStyle::PrimitiveElement element, const QStyleOption *option)
{
    QImage image(240, 130, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0xE8, 0xE4, 0xDC));
    QPainter painter(&image);
    style.drawPrimitive(element, option, &painter);
    return image;
}

// Nothing at all, two opaque colours and a half see-through white. Soft edges and tints blend
// differently over each, so a picture made over one may be wrong over the next. Entry 1 is the
// panel colour that buildForm sets.
const QColor kBackgrounds[] = {QColor(Qt::transparent), QColor(0xE8, 0xE4, 0xDC), QColor(0x20, 0x60, 0xA0),
                               QColor(255, 255, 255, 128)};

} // namespace

// Works at two levels: whole controls in forms, which get the look through keepLookIn, and single
// primitives drawn by a KeptLookStyle that the test calls itself.
class TestKeptLook : public QObject
{
    Q_OBJECT
private slots:
    void drawsTheStylesPixels_data();
    void drawsTheStylesPixels();
    void keptUnderAllThatDecidesThePixels_data();
    void keptUnderAllThatDecidesThePixels();
    void aScalingPainterGetsTheStylesOwnDrawing();
    void aTintedBoxIsBlendedOverWhatLiesBelowIt();
    void aButtonOverAPatternIsDrawnOverThatPattern();
    void readOnlyEditsKeepTheirLockedColour();
    void aPaletteChangedAfterAPaintIsDrawnInItsColours();
    void widgetsWithAStyleOfTheirOwnKeepIt();
    void framelessPanelsAreNotSentTheirPaintEvent();
};

// A row is a factory and the size its control is forced to. The test runs the factory three times,
// for the plain form, the kept one and a further kept one, so it has to build the same control
// each time.
void TestKeptLook::drawsTheStylesPixels_data()
{
    QTest::addColumn<Build>("build");
    QTest::addColumn<QSize>("size");

    // set runs after the defaults, so a row can replace the caption or the button style given
    // here.
    auto tool = [](std::function<void(QToolButton *)> set) -> Build {
        // Captured by value: the factory is stored with the row and called after this function has
        // returned.
        return [set](QWidget *parent) {
            auto *b = new QToolButton(parent);
            b->setText(QStringLiteral("&Grava"));
            b->setToolButtonStyle(Qt::ToolButtonTextOnly);
            set(b);
            return b;
        };
    };
    // Rows of one size differ in one thing each: a key that left it out
    // would hand the next row the picture of the one before.
    QTest::newRow("tool button") << tool([](QToolButton *) {}) << QSize(75, 25);
    QTest::newRow("tool button, other caption")
        << tool([](QToolButton *b) { b->setText(QStringLiteral("&Sair")); }) << QSize(75, 25);
    // Keeps the caption of the row before, so just the weight of the font tells the two apart.
    QTest::newRow("tool button, other caption, bold") << tool([](QToolButton *b) {
        b->setText(QStringLiteral("&Sair"));
        QFont bold = b->font();
        bold.setBold(true);
        b->setFont(bold);
    }) << QSize(75, 25);
    QTest::newRow("tool button, disabled") << tool([](QToolButton *b) { b->setEnabled(false); }) << QSize(75, 25);
    // Set by hand because no mouse is over a window that is never shown; Qt derives the hover
    // state of the style option from this attribute.
    QTest::newRow("tool button, hovered")
        << tool([](QToolButton *b) { b->setAttribute(Qt::WA_UnderMouse); }) << QSize(75, 25);
    QTest::newRow("tool button, pressed") << tool([](QToolButton *b) { b->setDown(true); }) << QSize(75, 25);
    QTest::newRow("tool button, checked") << tool([](QToolButton *b) {
        b->setCheckable(true);
        b->setChecked(true);
    }) << QSize(75, 25);
    QTest::newRow("tool button, other colour") << tool([](QToolButton *b) {
        QPalette p = b->palette();
        p.setColor(QPalette::Button, QColor(0xC0, 0xE0, 0xC0));
        b->setPalette(p);
    }) << QSize(75, 25);
    QTest::newRow("tool button, with a picture") << tool([](QToolButton *b) {
        // One picture for every form, as a button's glyph is.
        static const QIcon picture = [] {
            QPixmap green(12, 12);
            green.fill(QColor(0x20, 0x80, 0x20));
            return QIcon(green);
        }();
        // Static, so the forms of the row share one icon. A new QIcon for each form would have a
        // cacheKey of its own, while the test ends by demanding that a further form draws nothing
        // anew.
        b->setIcon(picture);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }) << QSize(75, 25);
    // The first row again with the height raised from 25 to 32.
    QTest::newRow("tool button, taller") << tool([](QToolButton *) {}) << QSize(75, 32);
    QTest::newRow("tool button, flat") << tool([](QToolButton *b) { b->setAutoRaise(true); }) << QSize(75, 25);
    QTest::newRow("push button, default") << Build([](QWidget *parent) {
        auto *b = new QPushButton(QStringLiteral("OK"), parent);
        b->setDefault(true);
        return b;
    }) << QSize(75, 25);

    auto box = [](std::function<void(QGroupBox *)> set) -> Build {
        return [set](QWidget *parent) {
            auto *b = new QGroupBox(QStringLiteral("Entrega"), parent);
            auto *inner = new QVBoxLayout(b);
            inner->addWidget(new QWidget(b));
            set(b);
            return b;
        };
    };
    QTest::newRow("group box") << box([](QGroupBox *) {}) << QSize(220, 90);
    QTest::newRow("group box, other title")
        << box([](QGroupBox *b) { b->setTitle(QStringLiteral("Cobran\u00e7a")); }) << QSize(220, 90);
    QTest::newRow("group box, title centred")
        << box([](QGroupBox *b) { b->setAlignment(Qt::AlignHCenter); }) << QSize(220, 90);
    QTest::newRow("group box, untitled") << box([](QGroupBox *b) { b->setTitle(QString()); }) << QSize(220, 90);
    QTest::newRow("group box, checkable") << box([](QGroupBox *b) { b->setCheckable(true); }) << QSize(220, 90);
    // A group box that is made checkable starts out checked, so it takes setChecked(false) to
    // differ from the row before. Qt also disables the box's contents then.
    QTest::newRow("group box, checkable, off") << box([](QGroupBox *b) {
        b->setCheckable(true);
        b->setChecked(false);
    }) << QSize(220, 90);
    QTest::newRow("group box, disabled") << box([](QGroupBox *b) { b->setEnabled(false); }) << QSize(220, 90);
    // A taller title also moves the frame around the contents, not just the letters.
    QTest::newRow("group box, larger font") << box([](QGroupBox *b) {
        QFont f = b->font();
        f.setPointSize(f.pointSize() + 4);
        b->setFont(f);
    }) << QSize(220, 90);
    QTest::newRow("group box, wider") << box([](QGroupBox *) {}) << QSize(300, 90);

    auto edit = [](std::function<void(QLineEdit *)> set) -> Build {
        return [set](QWidget *parent) {
            auto *e = new QLineEdit(QStringLiteral("10.250,00"), parent);
            set(e);
            return e;
        };
    };
    QTest::newRow("line edit") << edit([](QLineEdit *) {}) << QSize(120, 21);
    QTest::newRow("line edit, disabled") << edit([](QLineEdit *e) { e->setEnabled(false); }) << QSize(120, 21);
    QTest::newRow("line edit, white base") << edit([](QLineEdit *e) {
        QPalette p = e->palette();
        p.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0xE0));
        e->setPalette(p);
    }) << QSize(120, 21);
    QTest::newRow("line edit, frameless") << edit([](QLineEdit *e) { e->setFrame(false); }) << QSize(120, 21);
    // The text moves to the other end of the edit while its characters stay the same.
    QTest::newRow("line edit, right to left")
        << edit([](QLineEdit *e) { e->setLayoutDirection(Qt::RightToLeft); }) << QSize(120, 21);

    auto check = [](std::function<void(QCheckBox *)> set) -> Build {
        return [set](QWidget *parent) {
            auto *c = new QCheckBox(QStringLiteral("Bonificado"), parent);
            set(c);
            return c;
        };
    };
    QTest::newRow("check box") << check([](QCheckBox *) {}) << QSize(110, 20);
    QTest::newRow("check box, other caption")
        << check([](QCheckBox *c) { c->setText(QStringLiteral("&Troca")); }) << QSize(110, 20);
    QTest::newRow("check box, ticked") << check([](QCheckBox *c) { c->setChecked(true); }) << QSize(110, 20);
    // Qt has a third state just for a tristate box, drawn with a mark of its own.
    QTest::newRow("check box, partly") << check([](QCheckBox *c) {
        c->setTristate(true);
        c->setCheckState(Qt::PartiallyChecked);
    }) << QSize(110, 20);
    QTest::newRow("check box, ticked, disabled") << check([](QCheckBox *c) {
        c->setChecked(true);
        c->setEnabled(false);
    }) << QSize(110, 20);
    // The caption that fits in 110 pixels does not fit in 48, so it has to be cut exactly where
    // the style cuts it.
    QTest::newRow("check box, caption cut") << check([](QCheckBox *) {}) << QSize(48, 20);
    QTest::newRow("check box, pressed") << check([](QCheckBox *c) { c->setDown(true); }) << QSize(110, 20);
    // The indicator changes sides, so position counts as well as state.
    QTest::newRow("check box, right to left")
        << check([](QCheckBox *c) { c->setLayoutDirection(Qt::RightToLeft); }) << QSize(110, 20);
    QTest::newRow("check box, taller") << check([](QCheckBox *) {}) << QSize(110, 27);

    QTest::newRow("tab widget") << Build([](QWidget *parent) {
        auto *t = new QTabWidget(parent);
        // The pages are made without a parent; addTab hands them to the tab widget, which frees
        // them.
        t->addTab(new QWidget, QStringLiteral("Itens"));
        t->addTab(new QWidget, QStringLiteral("Local de entrega"));
        return t;
    }) << QSize(320, 140);
    // Same tabs and captions as the row before; just the selected one differs, and with it where
    // the bar joins the frame.
    QTest::newRow("tab widget, second tab") << Build([](QWidget *parent) {
        auto *t = new QTabWidget(parent);
        t->addTab(new QWidget, QStringLiteral("Itens"));
        t->addTab(new QWidget, QStringLiteral("Local de entrega"));
        t->setCurrentIndex(1);
        return t;
    }) << QSize(320, 140);
    QTest::newRow("tab widget, tabs below") << Build([](QWidget *parent) {
        auto *t = new QTabWidget(parent);
        t->setTabPosition(QTabWidget::South);
        t->addTab(new QWidget, QStringLiteral("Itens"));
        t->addTab(new QWidget, QStringLiteral("Local de entrega"));
        return t;
    }) << QSize(320, 140);
    QTest::newRow("spin box") << Build([](QWidget *parent) { return new QSpinBox(parent); }) << QSize(80, 22);
    QTest::newRow("combo box") << Build([](QWidget *parent) {
        auto *c = new QComboBox(parent);
        c->addItems({QStringLiteral("CIF"), QStringLiteral("FOB")});
        return c;
    }) << QSize(100, 22);
    // An editable combo box has a line edit inside, so this row also covers a widget nested in the
    // control.
    QTest::newRow("editable combo box") << Build([](QWidget *parent) {
        auto *c = new QComboBox(parent);
        c->setEditable(true);
        c->addItems({QStringLiteral("CIF"), QStringLiteral("FOB")});
        return c;
    }) << QSize(100, 22);
    QTest::newRow("memo") << Build([](QWidget *parent) {
        return new QPlainTextEdit(QStringLiteral("Entregar pela manh\u00e3"), parent);
    }) << QSize(200, 60);
    QTest::newRow("memo, disabled") << Build([](QWidget *parent) {
        auto *m = new QPlainTextEdit(QStringLiteral("Entregar pela manh\u00e3"), parent);
        m->setEnabled(false);
        return m;
    }) << QSize(200, 60);
    auto bar = [](Qt::Orientation orientation, int value, bool enabled) -> Build {
        // Copies orientation, value and enabled into the factory, which is called when this
        // function's locals are gone.
        return [=](QWidget *parent) {
            auto *s = new QScrollBar(orientation, parent);
            s->setRange(0, 100);
            s->setValue(value);
            s->setEnabled(enabled);
            return s;
        };
    };
    // foreground names the palette role that a plain line is drawn in; raised and sunken lines are
    // shaded from other roles.
    auto line = [](QFrame::Shape shape, QFrame::Shadow shadow, int width, int mid,
                   QPalette::ColorRole foreground = QPalette::WindowText) -> Build {
        return [=](QWidget *parent) {
            auto *f = new QFrame(parent);
            f->setFrameShape(shape);
            f->setFrameShadow(shadow);
            f->setLineWidth(width);
            f->setMidLineWidth(mid);
            f->setForegroundRole(foreground);
            return f;
        };
    };
    QTest::newRow("line across") << line(QFrame::HLine, QFrame::Sunken, 1, 0) << QSize(300, 3);
    QTest::newRow("line across, raised") << line(QFrame::HLine, QFrame::Raised, 1, 0) << QSize(300, 3);
    // Plain, in the widget's foreground colour: left to the style.
    QTest::newRow("line across, plain") << line(QFrame::HLine, QFrame::Plain, 1, 0) << QSize(300, 3);
    // Same shape and size as the row before, with another foreground role: a picture found by
    // geometry alone would come out in the wrong colour.
    QTest::newRow("line across, plain, other colour")
        << line(QFrame::HLine, QFrame::Plain, 1, 0, QPalette::Highlight) << QSize(300, 3);
    QTest::newRow("line across, longer") << line(QFrame::HLine, QFrame::Sunken, 1, 0) << QSize(340, 3);
    // A sunken line is twice its line width plus the middle width thick: 2 * 2 + 1 = 5 pixels,
    // which fits in the 7 given. The rows of width 1 need 2 of their 3.
    QTest::newRow("line across, thicker") << line(QFrame::HLine, QFrame::Sunken, 2, 1) << QSize(340, 7);
    QTest::newRow("line down") << line(QFrame::VLine, QFrame::Sunken, 1, 0) << QSize(3, 40);
    // Qt draws the line through the middle of its frame, so the same line has another offset in 6
    // pixels than in 3.
    QTest::newRow("line down, in a wider frame") << line(QFrame::VLine, QFrame::Sunken, 1, 0) << QSize(6, 40);
    QTest::newRow("scroll bar") << bar(Qt::Vertical, 30, true) << QSize(16, 120);
    // The slider moves along the range 0 to 100 while the groove stays the same.
    QTest::newRow("scroll bar, other value") << bar(Qt::Vertical, 70, true) << QSize(16, 120);
    QTest::newRow("scroll bar, longer") << bar(Qt::Vertical, 70, true) << QSize(16, 160);
    QTest::newRow("scroll bar, across") << bar(Qt::Horizontal, 70, true) << QSize(120, 16);
    QTest::newRow("scroll bar, disabled") << bar(Qt::Horizontal, 70, false) << QSize(120, 16);
    // bar returns a factory, which is called at once with parent. Mirrored, the value 70 lies as
    // far from the right end as it did from the left in the row for the bar across.
    QTest::newRow("scroll bar, right to left") << Build([bar](QWidget *parent) {
        QWidget *s = bar(Qt::Horizontal, 70, true)(parent);
        s->setLayoutDirection(Qt::RightToLeft);
        return s;
    }) << QSize(120, 16);
}

void TestKeptLook::drawsTheStylesPixels()
{
    QFETCH(Build, build);
    QFETCH(QSize, size);

    Form plain = buildForm(build, size, false);
    Form kept = buildForm(build, size, true);
    // Makes sure that keepLookIn took hold; otherwise the test would compare the plain style with
    // itself and pass.
    QVERIFY(kept.control->style() != plain.control->style());

    // Both shifts are whole pixels, so a picture can be copied as it is but must follow the
    // painter to its new place.
    const QPoint offsets[] = {QPoint(0, 0), QPoint(7, 3)};
    const QImage::Format formats[] = {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32};
    // 2 formats, 4 backgrounds and 2 offsets make 16 rounds a row, each with three drawings held
    // against the plain one.
    for (QImage::Format format : formats)
    for (const QColor &background : kBackgrounds)
        for (const QPoint &offset : offsets) {
            const QTransform moved = QTransform::fromTranslate(offset.x(), offset.y());
            const QImage expected = drawn(*plain.window, background, moved, format);
            // Warm from the rows before, then cold, then from its own pictures.
            const QImage warm = drawn(*kept.window, background, moved, format);
            // Both caches are emptied: Qt's styles keep pixmaps of their own in QPixmapCache, and
            // with those left in place the next drawing would not start from nothing.
            KeptLook::clear();
            QPixmapCache::clear();
            const QImage cold = drawn(*kept.window, background, moved, format);
            // Nothing has changed since the cold drawing, so whatever pictures that one made are
            // used here.
            const QImage again = drawn(*kept.window, background, moved, format);
            const QString where = QStringLiteral(" over %1 at %2,%3 in format %4")
                                      .arg(background.name(QColor::HexArgb))
                                      .arg(offset.x())
                                      .arg(offset.y())
                                      .arg(int(format));
            QVERIFY2(warm == expected, qPrintable(QStringLiteral("warm") + where + QLatin1Char(' ')
                                                  + firstPixelDifference(warm, expected)));
            QVERIFY2(cold == expected, qPrintable(QStringLiteral("cold") + where + QLatin1Char(' ')
                                                  + firstPixelDifference(cold, expected)));
            QVERIFY2(again == expected, qPrintable(QStringLiteral("again") + where + QLatin1Char(' ')
                                                   + firstPixelDifference(again, expected)));
        }

    // The next form with the same look over the same background draws
    // nothing anew.
    drawn(*kept.window, kBackgrounds[1]);
    // New widgets with the same look: the pictures have to be found by what decides the look, as
    // nothing can be known about these objects yet.
    Form next = buildForm(build, size, true);
    // Read after the form is built and before it is drawn, so that a rise in the counts can come
    // from the drawing alone.
    const KeptLook::Counts before = KeptLook::counts();
    const QImage nextDrawn = drawn(*next.window, kBackgrounds[1]);
    QCOMPARE(KeptLook::counts().drawn, before.drawn);
    // ...and takes every kept case from a picture.
    QCOMPARE(KeptLook::counts().byStyle, before.byStyle);
    // Counts that stand still would not show a wrong picture, so the pixels are compared too.
    QVERIFY(nextDrawn == drawn(*plain.window, kBackgrounds[1]));

    // The next row starts warm from this one's pictures, drawn as its first
    // paint is.
    drawn(*kept.window, kBackgrounds[0], QTransform(), formats[0]);
}

// A row names a primitive and a change to its option. The change must alter the pixels, which the
// test checks, and the altered option must then get a picture of its own.
void TestKeptLook::keptUnderAllThatDecidesThePixels_data()
{
    QTest::addColumn<int>("element");
    QTest::addColumn<Change>("change");

    // The group box option keeps its palette, so this serves the rows about edits, plain frames
    // and tab frames.
    auto colour = [](QPalette::ColorRole role, const QColor &value) -> Change {
        return [=](Options &o) {
            o.frame.palette.setColor(role, value);
            o.tabFrame.palette.setColor(role, value);
        };
    };
    // Touches the option shared by edits and plain frames, and so has no effect on the other two.
    const Change focused = [](Options &o) { o.frame.state |= QStyle::State_HasFocus; };
    const Change wider = [](Options &o) {
        o.frame.rect.setWidth(o.frame.rect.width() + 30);
        o.box.rect.setWidth(o.box.rect.width() + 30);
        o.tabFrame.rect.setWidth(o.tabFrame.rect.width() + 30);
    };
    const Change taller = [](Options &o) {
        o.frame.rect.setHeight(o.frame.rect.height() + 9);
        o.box.rect.setHeight(o.box.rect.height() + 9);
        o.tabFrame.rect.setHeight(o.tabFrame.rect.height() + 9);
    };

    // Carried as an int, which QTest can store without further registration; the test casts it
    // back to the enum.
    const int lineEdit = QStyle::PE_PanelLineEdit;
    QTest::newRow("line edit: base colour") << lineEdit << colour(QPalette::Base, QColor(0xF0, 0xF0, 0xF0));
    // The style mixes the edit's outline from the window colour, so keeping a picture under the
    // base colour alone would not do.
    QTest::newRow("line edit: window colour") << lineEdit << colour(QPalette::Window, QColor(0x70, 0x90, 0xC0));
    QTest::newRow("line edit: focus") << lineEdit << focused;
    QTest::newRow("line edit: wider") << lineEdit << wider;
    QTest::newRow("line edit: taller") << lineEdit << taller;
    QTest::newRow("line edit: no frame line") << lineEdit << Change([](Options &o) { o.frame.lineWidth = 0; });
    // Colours asked for without a group come from the palette's current group. The gray is set
    // first so that switching to the disabled group can be seen.
    QTest::newRow("line edit: disabled group") << lineEdit << Change([](Options &o) {
        o.frame.palette.setColor(QPalette::Disabled, QPalette::Base, Qt::gray);
        o.frame.palette.setCurrentColorGroup(QPalette::Disabled);
    });

    const int groupBox = QStyle::PE_FrameGroupBox;
    // The option holds no title, just the metrics of its font, and the style leaves room above the
    // frame by them: doubled type moves the frame's top edge.
    QTest::newRow("group box: larger title font") << groupBox << Change([](Options &o) {
        QFont big = QApplication::font();
        big.setPointSize(big.pointSize() * 2);
        o.box.fontMetrics = QFontMetrics(big);
    });
    QTest::newRow("group box: wider") << groupBox << wider;
    QTest::newRow("group box: taller") << groupBox << taller;

    const int frame = QStyle::PE_Frame;
    QTest::newRow("frame: window colour") << frame << colour(QPalette::Window, QColor(0x70, 0x90, 0xC0));
    QTest::newRow("frame: wider") << frame << wider;

    const int tabFrame = QStyle::PE_FrameTabWidget;
    // The rectangles stay as they are; just the side that the tabs are said to be on changes.
    QTest::newRow("tab frame: tabs below") << tabFrame << Change([](Options &o) {
        o.tabFrame.shape = QTabBar::RoundedSouth;
    });
    QTest::newRow("tab frame: button colour") << tabFrame << colour(QPalette::Button, QColor(0xC0, 0xE0, 0xC0));
    QTest::newRow("tab frame: taller") << tabFrame << taller;
}

void TestKeptLook::keptUnderAllThatDecidesThePixels()
{
    QFETCH(int, element);
    QFETCH(Change, change);
    const auto primitive = QStyle::PrimitiveElement(element);

    // The yardstick: a KeptLookStyle made without a base style is expected to draw what Fusion
    // draws.
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    KeptLookStyle kept(nullptr);
    // Empties the shared store, so that the counts of 1 and 2 below refer to this row alone.
    KeptLook::clear();
    const Options before;
    Options after;
    change(after);

    const QImage plainBefore = drawnBy(*fusion, primitive, before.forElement(primitive));
    const QImage plainAfter = drawnBy(*fusion, primitive, after.forElement(primitive));
    // Guards the row itself: a change that leaves the pixels alone would prove nothing about what
    // the picture is kept under.
    QVERIFY2(plainBefore != plainAfter, "the change does not show");
    QCOMPARE(drawnBy(kept, primitive, before.forElement(primitive)), plainBefore);
    // The first drawing left exactly one picture, so the altered option meets a store that holds a
    // near match.
    QCOMPARE(KeptLook::counts().pictures, 1);
    // Drawn after the picture of the unchanged one is kept.
    QCOMPARE(drawnBy(kept, primitive, after.forElement(primitive)), plainAfter);
    // A second picture beside the first: the altered option was neither served from the old one
    // nor drawn without being kept.
    QCOMPARE(KeptLook::counts().pictures, 2);
}

void TestKeptLook::aScalingPainterGetsTheStylesOwnDrawing()
{
    const Build box = [](QWidget *parent) { return new QGroupBox(QStringLiteral("Entrega"), parent); };
    Form plain = buildForm(box, QSize(200, 80), false);
    Form kept = buildForm(box, QSize(200, 80), true);
    KeptLook::clear();
    // At a scale of 1.5 one pixel of a picture would cover one and a half of the image, so copying
    // cannot give the style's own lines; the control has to be drawn afresh.
    const QTransform scaled = QTransform::fromScale(1.5, 1.5);
    QCOMPARE(drawn(*kept.window, kBackgrounds[1], scaled), drawn(*plain.window, kBackgrounds[1], scaled));
    // Half a pixel is a shift without a scale, and still no picture made on whole pixels fits it.
    const QTransform halfPixel = QTransform::fromTranslate(0.5, 0);
    QCOMPARE(drawn(*kept.window, kBackgrounds[1], halfPixel), drawn(*plain.window, kBackgrounds[1], halfPixel));
    // Nothing was kept either: a picture made under these transforms would be of no use to a
    // painter without them.
    QCOMPARE(KeptLook::counts().pictures, 0);

    // A box too low for its title: the style draws its frame beyond the
    // rectangle it is given, which no picture of that rectangle holds.
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    KeptLookStyle style(nullptr);
    Options low;
    // The title's font metrics stay as they were, so 12 pixels are too few for the room the style
    // wants above the frame.
    low.box.rect.setHeight(12);
    // The second round would show a picture wrongly kept in the first.
    for (int twice = 0; twice < 2; ++twice)
        QCOMPARE(drawnBy(style, QStyle::PE_FrameGroupBox, &low.box),
                 drawnBy(*fusion, QStyle::PE_FrameGroupBox, &low.box));
    // Still counted from the clear at the start of the test.
    QCOMPARE(KeptLook::counts().pictures, 0);
}

void TestKeptLook::aTintedBoxIsBlendedOverWhatLiesBelowIt()
{
    // A group box's inside is a see-through tint: over one colour it is
    // blended once and copied, over anything else (a pattern, another
    // colour, a part repainted over pixels of another colour beside it)
    // it lands as the style blends it.
    const Build box = [](QWidget *parent) { return new QGroupBox(QStringLiteral("Entrega"), parent); };
    Form plain = buildForm(box, QSize(260, 120), false);
    Form kept = buildForm(box, QSize(260, 120), true);
    // Describes what is painted before the box. part and beside go together: with both set, the
    // image is filled with beside and then part of it gets colour.
    struct Below
    {
        QColor colour;
        bool striped = false;
        // Repainted only within this part, the rest left as it was.
        QRect part;
        // An invalid colour means that there is nothing beside, and the whole image gets colour.
        QColor beside = QColor();
    };
    // Lays down the ground in the order fill, part, stripes, and renders the window over it last,
    // so that the box blends with the finished ground.
    auto drawnOver = [](QWidget &window, const Below &below, QImage::Format format) {
        QImage image(window.size(), format);
        image.fill(below.beside.isValid() ? below.beside : below.colour);
        if (below.part.isValid()) {
            QPainter part(&image);
            // Source replaces the pixels. The default mode would blend a see-through colour with
            // the fill below and give some third colour.
            part.setCompositionMode(QPainter::CompositionMode_Source);
            part.fillRect(below.part, below.colour);
        }
        if (below.striped) {
            QPainter stripes(&image);
            // Stripes two pixels high, seven apart: rows 1 and 2, then 8 and 9, and so on. They
            // are see-through themselves, so the ground has two colours after them.
            for (int y = 1; y < image.height(); y += 7)
                stripes.fillRect(0, y, image.width(), 2, QColor(0x30, 0x50, 0x90, 90));
        }
        QPainter painter(&image);
        window.render(&painter, QPoint(), below.part.isValid() ? QRegion(below.part) : QRegion(), QWidget::DrawChildren);
        painter.end();
        return image;
    };
    const QColor panel(0xE8, 0xE4, 0xDC);
    // The order counts, as the store is not emptied in between: the panel colour comes first, then
    // under stripes, then again after another colour, and a picture left by one case must not leak
    // into the next.
    const Below cases[] = {
        {panel},
        {panel, true},
        {QColor(0x20, 0x60, 0xA0)},
        {panel},
        {panel, false, QRect(0, 0, 130, 120), QColor(0x20, 0x60, 0xA0)},
        {QColor(0x20, 0x60, 0xA0), false, QRect(0, 60, 260, 60), panel},
        {QColor(255, 255, 255, 128)},
    };
    // The second format starts with whatever pictures the first one left, so a mix-up between
    // formats would show as well.
    for (QImage::Format format : {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32})
        for (const Below &below : cases) {
            const QImage expected = drawnOver(*plain.window, below, format);
            const QImage mine = drawnOver(*kept.window, below, format);
            QVERIFY2(mine == expected, qPrintable(below.colour.name(QColor::HexArgb) + QLatin1Char(' ')
                                                  + firstPixelDifference(mine, expected)));
        }
}

void TestKeptLook::aButtonOverAPatternIsDrawnOverThatPattern()
{
    // What lies below a button decides how its caption's glyphs blend: a
    // picture drawn over one pattern is never copied over another.
    const Build tool = [](QWidget *parent) {
        auto *b = new QToolButton(parent);
        b->setText(QStringLiteral("&Fechar"));
        // An auto-raise button at rest has no panel of its own, so its caption lies directly on
        // the pattern.
        b->setAutoRaise(true);
        return b;
    };
    Form plain = buildForm(tool, QSize(75, 25), false);
    Form kept = buildForm(tool, QSize(75, 25), true);
    // topByte: what the top byte of every RGB32 pixel below holds (Qt
    // writes 0xff, and reads any as opaque).
    auto striped = [](QWidget &window, int phase, quint32 topByte = 0xff000000u) {
        QImage image(window.size(), QImage::Format_RGB32);
        image.fill(QColor(0xE8, 0xE4, 0xDC));
        {
            // The inner block ends this painter before the raw pixels are rewritten below.
            QPainter stripes(&image);
            for (int x = phase; x < image.width(); x += 9)
                stripes.fillRect(x, 0, 3, image.height(), QColor(0x30, 0x50, 0x90, 90));
        }
        // Sets the top byte and leaves the colour alone: the mask 0x00ffffff keeps red, green and
        // blue.
        for (int y = 0; y < image.height(); ++y) {
            auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                line[x] = (line[x] & 0x00ffffffu) | topByte;
        }
        QPainter painter(&image);
        window.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        painter.end();
        return image;
    };
    KeptLook::clear();
    // The first 0 makes a picture and the second finds it; 4 does the same with its own; the last
    // 0 finds the first picture still there. Five drawings thus leave two pictures.
    for (int phase : {0, 0, 4, 4, 0})
        QCOMPARE(striped(*kept.window, phase), striped(*plain.window, phase));
    QCOMPARE(KeptLook::counts().pictures, 2);
    // The same pattern with another top byte is the same pattern below.
    for (int phase : {4, 0})
        QCOMPARE(striped(*kept.window, phase, 0), striped(*plain.window, phase, 0));
}

void TestKeptLook::readOnlyEditsKeepTheirLockedColour()
{
    // The locked look and the kept one together: the locked colour is part
    // of what the picture is kept under, so an editable edit of the same
    // size next to it is not drawn locked, nor the other way round.
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *locked = new QLineEdit(&window);
    auto *open = new QLineEdit(&window);
    for (QLineEdit *e : {locked, open}) {
        // Same size and both empty: being read-only is all that sets the edits apart.
        e->setFixedSize(120, 21);
        layout->addWidget(e);
    }
    locked->setReadOnly(true);
    // The read-only look goes on first and the kept look over it, so both are at work when the
    // window is painted.
    drawReadOnlyEditsIn(&window, QColor(0xF0, 0xF0, 0xF0));
    keepLookIn(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QImage lockedImage = locked->grab().toImage();
    const QImage openImage = open->grab().toImage();
    // The point (60, 10) is the middle of an edit of 120 by 21. With no text there, it shows the
    // bare base colour.
    QCOMPARE(QColor(lockedImage.pixel(60, 10)), QColor(0xF0, 0xF0, 0xF0));
    QCOMPARE(QColor(openImage.pixel(60, 10)), open->palette().color(QPalette::Base));
}

// Paints once to fill the store, then recolours both forms step by step and compares them after
// each step.
void TestKeptLook::aPaletteChangedAfterAPaintIsDrawnInItsColours()
{
    // The widgets' palettes are found again by their identity: a palette
    // changed after a paint, the panel around them or the edit itself, is
    // drawn in its new colours, locked or not.
    const Build edits = [](QWidget *parent) {
        auto *panel = new QWidget(parent);
        auto *layout = new QVBoxLayout(panel);
        // The editable edit is made first and the locked one second; findChild below therefore
        // gives the editable one, and last() the locked one.
        for (bool readOnly : {false, true}) {
            auto *e = new QLineEdit(QStringLiteral("10.250,00"), panel);
            e->setReadOnly(readOnly);
            e->setFixedSize(120, 21);
            layout->addWidget(e);
        }
        return panel;
    };
    Form plain = buildForm(edits, QSize(140, 60), false);
    Form kept = buildForm(edits, QSize(140, 60), true);
    // By the style alone, the locked edit's base in the locked colour.
    QLineEdit *plainLocked = plain.control->findChildren<QLineEdit *>().last();
    QPalette lockedPalette = plainLocked->palette();
    lockedPalette.setColor(QPalette::Base, QColor(0xF0, 0xF0, 0xF0));
    // Set on the edit itself, so the base colour stays when the panel's palette changes later.
    plainLocked->setPalette(lockedPalette);
    drawReadOnlyEditsIn(kept.window.get(), QColor(0xF0, 0xF0, 0xF0));
    // Without onEdit the panel is recoloured, and the edits inside take the new colour by
    // inheritance.
    auto recolour = [](Form &form, QPalette::ColorRole role, const QColor &colour, bool onEdit) {
        QWidget *target = onEdit ? form.control->findChild<QLineEdit *>() : form.control;
        QPalette p = target->palette();
        p.setColor(role, colour);
        target->setPalette(p);
    };
    // Has to come before the changes: it makes the pictures, and whatever is remembered about the
    // palettes, that must not be used afterwards.
    QCOMPARE(drawn(*kept.window, kBackgrounds[1]), drawn(*plain.window, kBackgrounds[1]));
    // The changes add up: the third is drawn with the window and text colours of the first two
    // still in place.
    const struct
    {
        QPalette::ColorRole role;
        QColor colour;
        bool onEdit;
    } changes[] = {{QPalette::Window, QColor(0x70, 0x90, 0xC0), false},
                   {QPalette::Text, QColor(0xA0, 0x20, 0x20), false},
                   {QPalette::Base, QColor(0xFF, 0xFF, 0xE0), true}};
    for (const auto &change : changes) {
        recolour(plain, change.role, change.colour, change.onEdit);
        recolour(kept, change.role, change.colour, change.onEdit);
        const QImage expected = drawn(*plain.window, kBackgrounds[1]);
        const QImage got = drawn(*kept.window, kBackgrounds[1]);
        QVERIFY2(got == expected, qPrintable(firstPixelDifference(got, expected)));
    }
}

void TestKeptLook::widgetsWithAStyleOfTheirOwnKeepIt()
{
    // Declared before the window and so destroyed after it: setStyle takes no ownership, and the
    // button uses the style until it goes.
    std::unique_ptr<QStyle> style(QStyleFactory::create(QStringLiteral("Fusion")));
    QWidget window;
    auto *own = new QToolButton(&window);
    auto *label = new QLabel(QStringLiteral("Cliente"), &window);
    auto *button = new QToolButton(&window);
    // Set before keepLookIn runs, which has to notice it and leave the button alone.
    own->setStyle(style.get());
    keepLookIn(&window);
    QCOMPARE(own->style(), style.get());
    // The label stays with the application's style: keepLookIn does not give its own to every
    // widget below the window.
    QCOMPARE(label->style(), QApplication::style());
    QVERIFY(dynamic_cast<KeptLookStyle *>(button->style()));
    // A part built later gets the same style.
    auto *later = new QToolButton(&window);
    // The button did not exist when the window was treated, so keepLookIn is called on the part
    // itself.
    keepLookIn(later);
    // The very same style object, not a second one of the same class.
    QCOMPARE(later->style(), button->style());
}

namespace {

// Counts the paint events that reach each watched object, including those that end up drawing
// nothing.
struct PaintCounter : QObject
{
    QHash<QObject *, int> paints;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints[watched];
        // False lets the event go on to its widget, so counting does not disturb the picture.
        return false;
    }
};

} // namespace

// Compares two panels, one without a frame and one boxed: the frameless one must look right
// without getting a paint event, the boxed one must still get its own.
void TestKeptLook::framelessPanelsAreNotSentTheirPaintEvent()
{
    const Build panels = [](QWidget *parent) {
        auto *holder = new QWidget(parent);
        auto *layout = new QVBoxLayout(holder);
        for (QFrame::Shape shape : {QFrame::NoFrame, QFrame::Box}) {
            auto *panel = new QFrame(holder);
            panel->setObjectName(shape == QFrame::Box ? QStringLiteral("boxed") : QStringLiteral("frameless"));
            panel->setFrameShape(shape);
            // Qt fills the background before it sends the paint event, so a panel without a frame
            // has nothing left to paint in that event.
            panel->setAutoFillBackground(true);
            QPalette p = panel->palette();
            p.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xFF));
            panel->setPalette(p);
            auto *inner = new QVBoxLayout(panel);
            inner->addWidget(new QLabel(QStringLiteral("Cliente"), panel));
            layout->addWidget(panel);
        }
        return holder;
    };
    Form plain = buildForm(panels, QSize(160, 90), false);
    PaintCounter counter;
    const auto build = [&](QWidget *parent) {
        QWidget *holder = panels(parent);
        // Direct children only: a QLabel is a QFrame too, and a full search would also watch the
        // labels inside the panels.
        for (QFrame *panel : holder->findChildren<QFrame *>(Qt::FindDirectChildrenOnly))
            panel->installEventFilter(&counter);
        return holder;
    };
    // buildForm calls keepLookIn after the factory, so the counter is installed first. Qt asks the
    // filter installed last before the others, and the counter would see just what a later one
    // lets through.
    Form kept = buildForm(build, QSize(160, 90), true);
    auto *frameless = kept.control->findChild<QFrame *>(QStringLiteral("frameless"));
    auto *boxed = kept.control->findChild<QFrame *>(QStringLiteral("boxed"));
    QCOMPARE(drawn(*kept.window, kBackgrounds[1]), drawn(*plain.window, kBackgrounds[1]));
    // No paint event arrived, though the comparison above found the panel's pixels in place.
    QCOMPARE(counter.paints.value(frameless), 0);
    // Shows that the counter works, so that the zero for the other panel means something.
    QVERIFY(counter.paints.value(boxed) > 0);
    // Given a frame line later, it is painted again.
    frameless->setFrameShape(QFrame::Panel);
    // The plain form gets the same frame, or the comparison below would set a framed panel against
    // a bare one.
    plain.control->findChild<QFrame *>(QStringLiteral("frameless"))->setFrameShape(QFrame::Panel);
    QCOMPARE(drawn(*kept.window, kBackgrounds[1]), drawn(*plain.window, kBackgrounds[1]));
    // The count was 0 before the frame was set, so these events come from the last drawing.
    QVERIFY(counter.paints.value(frameless) > 0);
}

QTEST_MAIN(TestKeptLook)
#include "tst_keptlook.moc"
