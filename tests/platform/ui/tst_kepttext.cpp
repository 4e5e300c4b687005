/*
 * Checks that text measured and drawn through KeptText matches what QFontMetrics and QPainter
 * give, and that repeated requests are served from what was kept. The drawing tests paint the same
 * scene once with QPainter as the reference and then three times through KeptText, because
 * shaping, keeping pixels and copying them happen on successive drawings. Differences in
 * KeptText's running counters show which of those paths was taken, since the pixels alone would
 * look the same. What is kept lives for the whole process, so texts, fonts, caps and kept pixels
 * from one test can affect the next. The last two tests apply the same comparison to the size
 * hints of grid headers and tool-bar buttons.
 */
#include "platform/ui/DataGrid.h"
#include "platform/ui/KeptText.h"
#include "platform/ui/SpeedButton.h"
#include "tests/support/PixelDifference.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QStandardItemModel>
#include <QTest>
#include <QWidget>

namespace {

// Fonts that differ from the widget's in one property each, measured one
// after the other in one process: a property the kept numbers were not told
// apart by would give the previous font's figure.
QList<QPair<QString, QFont>> fonts(const QFont &base)
{
    QList<QPair<QString, QFont>> made;
    // Each entry starts from a fresh copy of the base font, so changes never add up: "italic" is
    // not also bold. The names are looked up by the rows of drawnAsQtDrawsIt, so renaming one here
    // means renaming it there.
    auto with = [&](const char *name, auto change) {
        QFont f = base;
        change(f);
        made.append({QString::fromLatin1(name), f});
    };
    with("plain", [](QFont &) {});
    with("bold", [](QFont &f) { f.setBold(true); });
    with("italic", [](QFont &f) { f.setItalic(true); });
    with("7 pt", [](QFont &f) { f.setPointSize(7); });
    with("16 pt", [](QFont &f) { f.setPointSize(16); });
    // A pixel size replaces the point size, so unlike the "7 pt" and "16 pt" entries this font
    // does not scale with the device's resolution.
    with("13 px", [](QFont &f) { f.setPixelSize(13); });
    with("spaced 130%", [](QFont &f) { f.setLetterSpacing(QFont::PercentageSpacing, 130); });
    with("spaced 2 px", [](QFont &f) { f.setLetterSpacing(QFont::AbsoluteSpacing, 2); });
    with("word spacing", [](QFont &f) { f.setWordSpacing(5); });
    with("small caps", [](QFont &f) { f.setCapitalization(QFont::SmallCaps); });
    with("upper case", [](QFont &f) { f.setCapitalization(QFont::AllUppercase); });
    with("no kerning", [](QFont &f) { f.setKerning(false); });
    with("monospace", [](QFont &f) { f.setFamily(QStringLiteral("Monospace")); f.setStyleHint(QFont::Monospace); });
    with("condensed", [](QFont &f) { f.setStretch(QFont::Condensed); });
    return made;
}

// Each text strains a different part of measuring: accents, kerned pairs, spaces at both ends, a
// tab, a line break, an ampersand that counts only without mnemonics, and ligature characters and
// symbols that the font may have to borrow from another one.
const QStringList Texts = {
    QStringLiteral("Cliente"),
    QStringLiteral("Preço unitário R$ 1.234,56"),
    QStringLiteral("AVAVAV To Wa"),
    QStringLiteral("  Peso  "),
    QStringLiteral("Qtd\tPeso"),
    QStringLiteral("Total do\npedido"),
    QStringLiteral("M&M Frigorífico"),
    QStringLiteral("ﬁ fi ffl — ✓"),
};

// What the image holds before the text is drawn. Opaque32 also changes the image's format, not
// just its colour.
enum class Below { White, Translucent, Stripes, Opaque32 };

// Makes the starting image for a drawing. Two calls with the same arguments give equal images,
// which lets a test compare a painted image with a new blank one to see whether anything was drawn
// at all.
QImage blank(const QSize &size, Below below = Below::White)
{
    QImage image(size, below == Below::Opaque32 ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    image.fill(below == Below::Translucent ? QColor(40, 90, 200, 120)
                   : below == Below::Opaque32  ? QColor(236, 236, 236)
                                               : QColor(Qt::white));
    if (below == Below::Stripes) {
        // One line of another colour under the text's glyphs.
        QPainter painter(&image);
        // Row 14 lies inside the default room of Look, which spans rows 3 to 24, so a vertically
        // centred text crosses the red line.
        painter.fillRect(QRect(0, 14, size.width(), 1), QColor(200, 0, 0));
    }
    return image;
}

// Used only to word a failure message. It walks the size of the first image, so both images must
// be equally large.
int differingPixels(const QImage &a, const QImage &b)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y);
    return count;
}

// One row of the drawing table: what to draw, where, and onto what. The rows name only the fields
// that differ from these defaults. Designated initialisers must follow the order of declaration,
// so moving a field here can stop the rows from compiling.
struct Look
{
    QString text;
    int flags = Qt::AlignLeft | Qt::AlignVCenter;
    QRect rect = QRect(4, 3, 150, 22);
    // A name from fonts(), not a family. The font itself is looked up when the test runs.
    QString font = QStringLiteral("plain");
    QColor pen = Qt::black;
    QPoint translation = QPoint();
    Below below = Below::White;
    // Left to QPainter, which shapes it on each drawing.
    bool byQPainter = false;
};

} // namespace

// Lets QTest store a Look in a table column and fetch it back. The macro has to stand outside any
// namespace, hence its place after the unnamed one closes.
Q_DECLARE_METATYPE(Look)

class TestKeptText : public QObject
{
    Q_OBJECT
private slots:
    // QTest runs these slots in the order they are declared, and a slot ending in _data fills the
    // table for the one it is named after. As kept texts outlive a test, reordering or adding
    // slots can change what is already kept when a later one counts shapings or renderings.
    void measuredAsQtMeasures();
    void measuredForTheDevicesResolution();
    void drawnAsQtDrawsIt_data();
    void drawnAsQtDrawsIt();
    void placedAsQtPlacesItInEveryRoom();
    void copiedStraightWithinTheClip();
    void keptUnderTheColourItsGlyphsFallOn_data();
    void keptUnderTheColourItsGlyphsFallOn();
    void copiedOverWhatTheCallerCovered();
    void oldestGoBeyondTheCap();
    void captionsSizedAsTheHeaderSizesThem();
    void speedButtonsAsWideAsTheirCaptions();
};

void TestKeptText::measuredAsQtMeasures()
{
    QWidget widget;
    // The sets differ in what they do to the texts above: tabs are expanded only by the first, an
    // ampersand is swallowed only by the third, and the line break in "Total do\npedido" starts no
    // new line under the last.
    const int flagSets[] = {Qt::AlignLeft | Qt::TextExpandTabs, Qt::AlignRight, Qt::TextShowMnemonic,
                            Qt::AlignLeft | Qt::TextSingleLine};
    // Twice: the second round comes from what the first kept.
    for (int round = 0; round < 2; ++round) {
        for (const auto &[name, font] : fonts(widget.font())) {
            const QFontMetrics metrics(font, &widget);
            for (const QString &text : Texts) {
                const QByteArray where = (name + QStringLiteral(" / ") + text).toUtf8();
                QCOMPARE_EQ(KeptText::horizontalAdvance(font, &widget, text), metrics.horizontalAdvance(text));
                for (const int flags : flagSets) {
                    QVERIFY2(KeptText::size(font, &widget, flags, text) == metrics.size(flags, text), where);
                    // The room of 2000 by 2000 is far larger than any of the texts, so the
                    // bounding size depends on the text, font and flags and not on a lack of
                    // space.
                    QVERIFY2(KeptText::boundingSize(font, &widget, flags, text)
                                 == metrics.boundingRect(0, 0, 2000, 2000, flags, text).size(),
                             where);
                }
            }
        }
    }
}

// The same font and text are measured for two devices of different resolution. If the kept widths
// were not told apart by resolution, the second call would return the first one's figure.
void TestKeptText::measuredForTheDevicesResolution()
{
    QWidget widget;
    QImage fine(10, 10, QImage::Format_ARGB32_Premultiplied);
    // QImage takes its resolution in dots per metre, and an inch is 0.0254 m. For a widget at 96
    // dpi this is 96 * 2 / 0.0254, rounded to 7559, which reads back as 192 dpi.
    fine.setDotsPerMeterX(qRound(widget.logicalDpiX() * 2 / 0.0254));
    fine.setDotsPerMeterY(qRound(widget.logicalDpiY() * 2 / 0.0254));
    QFont font = widget.font();
    // The size must be in points for the width to follow the resolution; with a size in pixels
    // both devices would measure about alike.
    font.setPointSize(10);
    const QString text = QStringLiteral("Quantidade pedida");
    const int onScreen = KeptText::horizontalAdvance(font, &widget, text);
    const int onFine = KeptText::horizontalAdvance(font, &fine, text);
    QCOMPARE_EQ(onScreen, QFontMetrics(font, &widget).horizontalAdvance(text));
    QCOMPARE_EQ(onFine, QFontMetrics(font, &fine).horizontalAdvance(text));
    // Twice the resolution should give about twice the width, but hinting and rounding keep it
    // from being exact. Half as much again is enough to tell the two figures apart: 100 on screen
    // needs more than 150 on the fine image.
    QVERIFY(onFine > onScreen * 3 / 2);
}

void TestKeptText::drawnAsQtDrawsIt_data()
{
    QTest::addColumn<Look>("look");
    // A row that does not set byQPainter is expected to be shaped exactly once, so its text and
    // font together must not have been drawn through KeptText by an earlier row. "Pedido" may
    // appear twice because its two rows use different fonts.
    auto row = [](const char *name, Look look) { QTest::newRow(name) << look; };
    const int cell = Qt::TextSingleLine;
    row("a caption", {.text = QStringLiteral("Cliente")});
    row("accents", {.text = QStringLiteral("Preço unitário, Situação, Região")});
    row("bold", {.text = QStringLiteral("Situação do Pedido"), .font = QStringLiteral("bold")});
    row("16 pt, coloured", {.text = QStringLiteral("Total"), .font = QStringLiteral("16 pt"), .pen = QColor(0x80, 0x10, 0x20)});
    row("7 pt", {.text = QStringLiteral("Peso líquido"), .font = QStringLiteral("7 pt")});
    row("right-aligned figure", {.text = QStringLiteral("1.234,56"), .flags = Qt::AlignRight | Qt::AlignVCenter | cell});
    row("right-aligned with trailing spaces", {.text = QStringLiteral("12,50  "), .flags = Qt::AlignRight | Qt::AlignVCenter});
    row("centred", {.text = QStringLiteral("UF"), .flags = Qt::AlignCenter | cell});
    row("centred, odd room", {.text = QStringLiteral("Sim"), .flags = Qt::AlignCenter, .rect = QRect(3, 2, 41, 17)});
    row("top", {.text = QStringLiteral("Frete"), .flags = Qt::AlignLeft | Qt::AlignTop});
    row("bottom", {.text = QStringLiteral("Fretes"), .flags = Qt::AlignLeft | Qt::AlignBottom});
    // A room only 9 pixels high cuts the glyphs at top and bottom, as the flags lack TextDontClip.
    row("taller than its room, clipped", {.text = QStringLiteral("Vendedor"), .rect = QRect(4, 6, 150, 9)});
    row("wider than its room, clipped",
        {.text = QStringLiteral("Descrição do produto muito longa"), .rect = QRect(4, 3, 61, 22)});
    row("wider, right-aligned, clipped",
        {.text = QStringLiteral("123.456.789,00"), .flags = Qt::AlignRight | Qt::AlignVCenter | cell, .rect = QRect(4, 3, 40, 22)});
    // With TextDontClip the text runs on past the room's right edge, so pixels outside the
    // rectangle must match too.
    row("wider, not clipped", {.text = QStringLiteral("Descrição do produto"), .flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, .rect = QRect(4, 3, 50, 22)});
    row("elided", {.text = QStringLiteral("Frigorífico Santa…"), .flags = Qt::AlignLeft | Qt::AlignVCenter | cell});
    row("ligatures and kerning", {.text = QStringLiteral("AVAV To ﬁ ffl office")});
    row("an ampersand without mnemonics", {.text = QStringLiteral("M&M Ltda"), .flags = Qt::AlignLeft | Qt::AlignVCenter | cell});
    row("painter moved", {.text = QStringLiteral("Preço"), .translation = QPoint(7, 3)});
    row("spaced letters", {.text = QStringLiteral("Pedido"), .font = QStringLiteral("spaced 130%")});
    row("small caps", {.text = QStringLiteral("Pedido"), .font = QStringLiteral("small caps")});
    row("onto a translucent background", {.text = QStringLiteral("Cliente de entrega"), .below = Below::Translucent});
    row("onto an opaque 32-bit image", {.text = QStringLiteral("Preço de tabela"), .pen = QColor(0, 0, 128), .below = Below::Opaque32});
    row("onto a line of another colour", {.text = QStringLiteral("Situação"), .below = Below::Stripes});
    // The half-pixel move is not in the Look: the test recognises this row by its name and moves
    // the painter itself.
    row("moved half a pixel", {.text = QStringLiteral("Total")});
    // These go to QPainter itself: they must still be drawn.
    row("mnemonic", {.text = QStringLiteral("&Produtos"), .flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, .byQPainter = true});
    row("two lines", {.text = QStringLiteral("Total do\npedido"), .rect = QRect(4, 3, 150, 34), .byQPainter = true});
    row("a tab", {.text = QStringLiteral("Qtd\tPeso"), .flags = Qt::AlignLeft | Qt::TextExpandTabs, .byQPainter = true});
    row("right to left", {.text = QStringLiteral("שלום 12"), .flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextForceRightToLeft, .byQPainter = true});
    row("word wrap", {.text = QStringLiteral("Observação do pedido"), .flags = Qt::AlignLeft | Qt::TextWordWrap, .rect = QRect(4, 3, 60, 34), .byQPainter = true});
}

void TestKeptText::drawnAsQtDrawsIt()
{
    QFETCH(Look, look);
    QWidget widget;
    QFont font;
    // A name that matches no entry leaves the default font in place without any failure, so a
    // misspelt name would quietly test the wrong font.
    for (const auto &[name, f] : fonts(widget.font()))
        if (name == look.font)
            font = f;
    const QSize size(170, 40);
    // This string must stay equal to the row's name in the table; otherwise the painter is not
    // moved and the count of renderings expected below changes.
    const bool halfPixel = QTest::currentDataTag() == QByteArray("moved half a pixel");
    // Both ways of drawing share the same image, translation, font and pen, so any difference in
    // pixels comes from the drawing call alone.
    auto paint = [&](bool kept) {
        QImage image = blank(size, look.below);
        QPainter painter(&image);
        painter.translate(look.translation);
        if (halfPixel)
            painter.translate(0.5, 0);
        painter.setFont(font);
        painter.setPen(look.pen);
        if (kept)
            KeptText::drawText(painter, look.rect, look.flags, look.text);
        else
            painter.drawText(look.rect, look.flags, look.text);
        return image;
    };
    const QImage byQt = paint(false);
    // Guards against an empty comparison: if QPainter drew nothing, a KeptText that drew nothing
    // would pass as well.
    QVERIFY(byQt != blank(size, look.below));
    // The counters run on through the whole process, so only their growth over the three rounds
    // below says anything about this row.
    const long long shaped = KeptText::counts().shaped;
    const long long rendered = KeptText::counts().rendered;
    // The first drawing shapes the text, the second draws what was kept and
    // keeps its pixels, the third copies them.
    for (int round = 0; round < 3; ++round) {
        const QImage byKept = paint(true);
        QVERIFY2(byKept == byQt, qPrintable(QStringLiteral("round %1: %2 pixels differ")
                                                .arg(round)
                                                .arg(differingPixels(byKept, byQt))));
    }
    // A plain one-line text is drawn from one shaping; any other by QPainter.
    QCOMPARE_EQ(KeptText::counts().shaped - shaped, look.byQPainter ? 0 : 1);
    // Its pixels are worked out once, onto a plain background on whole pixels.
    const bool keepable = !look.byQPainter && !halfPixel;
    // Of the row's settings only byQPainter and the half-pixel move decide this. The background
    // does not: the rows over a translucent colour or the red line also expect one rendering in
    // three rounds.
    QCOMPARE_EQ(KeptText::counts().rendered - rendered, keepable ? 1 : 0);
}

// Centring and clipping over rooms of every height and a few widths, even
// and odd, narrower and wider than the text.
void TestKeptText::placedAsQtPlacesItInEveryRoom()
{
    QWidget widget;
    const int alignments[] = {Qt::AlignCenter, Qt::AlignRight | Qt::AlignVCenter, Qt::AlignLeft | Qt::AlignBottom,
                              Qt::AlignHCenter | Qt::AlignTop};
    const QString text = QStringLiteral("Preço R$ 12,50");
    for (const auto &[name, font] : fonts(widget.font())) {
        // With the 14 fonts, 29 heights, 5 widths and 4 alignments this makes 8120 rooms, each
        // drawn three times through KeptText. The neighbouring widths 41 and 42 make the space
        // left over odd in one case and even in the other, where centring has to round the same
        // way as Qt.
        for (int height = 6; height <= 34; ++height) {
            for (const int width : {20, 41, 42, 97, 150}) {
                for (const int flags : alignments) {
                    const QRect rect(5, 2, width, height);
                    auto paint = [&](bool kept) {
                        // The largest room, 150 by 34 at (5, 2), ends at column 154 and row 35, so
                        // it is the room and not the image's edge that cuts the text.
                        QImage image = blank(QSize(170, 40));
                        QPainter painter(&image);
                        painter.setFont(font);
                        if (kept)
                            KeptText::drawText(painter, rect, flags | Qt::TextSingleLine, text);
                        else
                            painter.drawText(rect, flags | Qt::TextSingleLine, text);
                        return image;
                    };
                    const QImage byQt = paint(false);
                    // Drawn, drawn and kept, copied from what was kept.
                    for (int round = 0; round < 3; ++round)
                        QVERIFY2(paint(true) == byQt, qPrintable(QStringLiteral("%1, %2 x %3, flags %4, round %5")
                                                                     .arg(name)
                                                                     .arg(width)
                                                                     .arg(height)
                                                                     .arg(flags)
                                                                     .arg(round)));
                }
            }
        }
    }
}

// A text's kept pixels copied without a painter land where a painter on the
// same image, moved and clipped alike, draws them, and nowhere else.
void TestKeptText::copiedStraightWithinTheClip()
{
    const QFont font = QApplication::font();
    const QString text = QStringLiteral("Condi\u00e7\u00e3o 1.234,56");
    const QRect rect(6, 4, 150, 22);
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextForceLeftToRight;
    const QColor pen(0x20, 0x40, 0xC0);
    const QColor panel(0xE8, 0xE4, 0xDC);
    for (QImage::Format format : {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32}) {
        // A new image in the format under test, all of one colour. The pixels are kept for this
        // colour, so the copies below succeed on the panel colour and are refused on white.
        auto fresh = [&](const QColor &colour) {
            QImage image(170, 32, format);
            image.fill(colour);
            return image;
        };
        int hints = 0;
        int dpi = 0;
        // Drawn alike three times: kept as pixels.
        for (int round = 0; round < 3; ++round) {
            QImage image = fresh(panel);
            QPainter painter(&image);
            painter.setFont(font);
            painter.setPen(pen);
            KeptText::drawText(painter, rect, flags, text);
            // copyKept has no painter to ask, so it is handed the render hints and resolution the
            // text was drawn with. They are read from a real painter here because the request has
            // to match what was kept.
            hints = int(painter.renderHints());
            dpi = painter.device()->logicalDpiY();
        }
        // An empty region stands for no clip. The other leaves columns 60 to 99 uncovered and, to
        // their right, only the top 14 rows, so the text is cut both across and down.
        const QRegion clips[] = {QRegion(), QRegion(0, 0, 60, 32) + QRegion(100, 0, 70, 14)};
        const QPoint shifts[] = {QPoint(), QPoint(3, 2)};
        for (const QRegion &clip : clips)
            for (const QPoint &shift : shifts) {
                QImage expected = fresh(panel);
                // The system clip is in the image's own coordinates and is not moved by the
                // painter's translation. That matches copyKept, which takes clip and shift
                // separately.
                expected.paintEngine()->setSystemClip(clip);
                {
                    QPainter painter(&expected);
                    painter.translate(shift);
                    painter.setFont(font);
                    painter.setPen(pen);
                    painter.drawText(rect, flags, text);
                }
                // The painter's scope has ended by now; the clip must stay in force while it draws
                // and is taken off only afterwards.
                expected.paintEngine()->setSystemClip(QRegion());
                QImage straight = fresh(panel);
                QVERIFY(KeptText::copyKept(straight, clip, shift, font, dpi, pen, hints, rect, flags, text));
                QVERIFY2(straight == expected, qPrintable(firstPixelDifference(straight, expected)));
            }
        // Onto another background, in another colour, another text: drawn
        // by a painter.
        QImage white = fresh(Qt::white);
        QVERIFY(!KeptText::copyKept(white, QRegion(), QPoint(), font, dpi, pen, hints, rect, flags, text));
        QImage image = fresh(panel);
        QVERIFY(!KeptText::copyKept(image, QRegion(), QPoint(), font, dpi, Qt::black, hints, rect, flags, text));
        QVERIFY(!KeptText::copyKept(image, QRegion(), QPoint(), font, dpi, pen, hints, rect, flags,
                                    QStringLiteral("Outro texto")));
        // A refused copy must also leave the image untouched, since the caller will then draw the
        // text onto it with a painter.
        QVERIFY(image == fresh(panel));
    }
}

namespace {

// What lies around and under a figure's room before the figure is drawn.
enum class Around { Outline, LineAlongTheTop, TwoColoursUnderTheGlyphs };

} // namespace

void TestKeptText::keptUnderTheColourItsGlyphsFallOn_data()
{
    // The enum travels as an int because Around is not declared as a metatype; the test casts it
    // back.
    QTest::addColumn<int>("around");
    QTest::addColumn<bool>("copies");
    // A footer figure: the outline of its box runs along its room's top.
    QTest::newRow("an outline around the room") << int(Around::Outline) << true;
    QTest::newRow("a line along the room's top") << int(Around::LineAlongTheTop) << true;
    QTest::newRow("two colours under the glyphs") << int(Around::TwoColoursUnderTheGlyphs) << false;
}

// A text whose room's corner lies on a border drawn around it is kept under
// the colour its glyphs fall on and copied from then on, by drawText and by
// copyKept alike; glyphs over two colours are drawn every time. Either way
// the pixels are QPainter's.
void TestKeptText::keptUnderTheColourItsGlyphsFallOn()
{
    QFETCH(int, around);
    QFETCH(bool, copies);
    const QFont font = QApplication::font();
    const QString text = QStringLiteral("2.842,50");
    const QRect box(10, 2, 82, 18);
    // The room is narrower than the box by 3 pixels on each side but shares its top and bottom
    // rows. Its corner, at (13, 2), therefore lies on the outline and not on the inside colour.
    const QRect room = box.adjusted(3, 0, -3, 0);
    const int flags = Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextForceLeftToRight;
    const QColor inside(0xEF, 0xEF, 0xEF);
    const QColor line(0xB8, 0xB8, 0xB8);
    const QColor pen(0x10, 0x10, 0x30);
    auto background = [&] {
        QImage image(110, 24, QImage::Format_ARGB32_Premultiplied);
        image.fill(inside);
        QPainter painter(&image);
        switch (Around(around)) {
        case Around::Outline:
            painter.setPen(line);
            // A one-pixel pen draws a rectangle one pixel wider and higher than given, so taking
            // one off each keeps the outline within the box: columns 10 to 91 and rows 2 to 19.
            painter.drawRect(box.adjusted(0, 0, -1, -1));
            break;
        case Around::LineAlongTheTop:
            painter.fillRect(QRect(0, room.top(), image.width(), 1), line);
            break;
        case Around::TwoColoursUnderTheGlyphs:
            // The room spans columns 13 to 88, so the second colour starts at column 50 and runs
            // to the image's right edge.
            painter.fillRect(QRect(room.center().x(), 0, image.width(), image.height()), QColor(0xFB, 0xFB, 0xFB));
            break;
        }
        return image;
    };
    int hints = 0;
    int dpi = 0;
    auto paint = [&](bool kept) {
        QImage image = background();
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(pen);
        if (kept)
            KeptText::drawText(painter, room, flags, text);
        else
            painter.drawText(room, flags, text);
        hints = int(painter.renderHints());
        dpi = painter.device()->logicalDpiY();
        return image;
    };
    const QImage byQt = paint(false);
    // From no kept pixels (an earlier row kept this very text).
    KeptText::setKeepsPixels(false);
    KeptText::setKeepsPixels(true);
    const long long copied = KeptText::counts().copied;
    // Drawn, drawn and kept, then copied from what was kept.
    for (int round = 0; round < 3; ++round) {
        const QImage byKept = paint(true);
        QVERIFY2(byKept == byQt, qPrintable(QStringLiteral("round %1: %2").arg(round).arg(firstPixelDifference(byKept, byQt))));
    }
    // Of the three rounds only the last can copy, hence one and not three. The count is compared
    // before copyKept is called, so it covers drawText alone.
    QCOMPARE_EQ(KeptText::counts().copied - copied, copies ? 1 : 0);
    QImage straight = background();
    QCOMPARE_EQ(KeptText::copyKept(straight, QRegion(), QPoint(), font, dpi, pen, hints, room, flags, text), copies);
    // Where nothing could be copied, the image must still be the bare background.
    QVERIFY2(straight == (copies ? byQt : background()), qPrintable(firstPixelDifference(straight, byQt)));
}

// A cell covered with its colour within the part repainted, older pixels
// of another colour around that part: the text is copied from its kept
// pixels, and the pixels are what a painter draws within that part (and
// only there). A colour that is not opaque, or not plain 8-bit RGB, is
// not taken as covering anything: the pixels below are looked at.
void TestKeptText::copiedOverWhatTheCallerCovered()
{
    const QFont font = QApplication::font();
    const QString text = QStringLiteral("1.234,5600");
    const QRect cell(8, 3, 90, 18);
    const QRect room = cell.adjusted(3, 0, -3, 0);
    const int flags = Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextForceLeftToRight;
    const QColor stale(0x30, 0x90, 0x30);
    // The last field says whether the caller's colour is taken at its word. It is not the whole
    // expectation, as the final count also depends on the part repainted.
    const struct
    {
        const char *name;
        QColor colour;
        bool copies;
    } cases[] = {
        {"opaque", QColor(0xFB, 0xFB, 0xFB), true},
        {"given in HSV", QColor::fromHsv(200, 30, 250), false},
        {"see-through", QColor(0xFB, 0xFB, 0xFB, 200), false},
    };
    // The second region leaves out columns 60 to 69 entirely and, right of them, the rows above
    // 10. The stale colour shows there inside the cell, which covers rows 3 to 20.
    const QRegion parts[] = {QRegion(), QRegion(0, 0, 60, 30) + QRegion(70, 10, 40, 20)};
    for (const auto &c : cases)
        for (const QRegion &part : parts) {
            // Each combination starts without kept pixels; left in place, those of the case before
            // could be copied a round too early and upset the count.
            KeptText::setKeepsPixels(false);
            KeptText::setKeepsPixels(true);
            auto paint = [&](bool kept) {
                QImage image(110, 26, QImage::Format_ARGB32_Premultiplied);
                image.fill(stale);
                image.paintEngine()->setSystemClip(part);
                {
                    QPainter painter(&image);
                    painter.fillRect(cell, c.colour);
                    painter.setFont(font);
                    painter.setPen(Qt::black);
                    // The last two arguments tell drawText which rectangle was just covered and
                    // with what colour, so that it need not judge by the pixels below, some of
                    // which are stale.
                    if (kept)
                        KeptText::drawText(painter, room, flags, text, painter.device()->logicalDpiY(), cell, c.colour);
                    else
                        painter.drawText(room, flags, text);
                }
                image.paintEngine()->setSystemClip(QRegion());
                return image;
            };
            const QImage byQt = paint(false);
            const long long copied = KeptText::counts().copied;
            for (int round = 0; round < 3; ++round) {
                const QImage byKept = paint(true);
                QVERIFY2(byKept == byQt, qPrintable(QStringLiteral("%1, %2 parts, round %3: %4")
                                                        .arg(QLatin1String(c.name))
                                                        .arg(part.rectCount())
                                                        .arg(round)
                                                        .arg(firstPixelDifference(byKept, byQt))));
            }
            // Otherwise copied only where the pixels below are looked at
            // and found all of one colour: not across the older ones.
            QCOMPARE_EQ(KeptText::counts().copied - copied, c.copies || part.isEmpty() ? 1 : 0);
        }
}

void TestKeptText::oldestGoBeyondTheCap()
{
    QWidget widget;
    const QFont font = widget.font();
    const QFontMetrics metrics(font, &widget);
    // At most 3 measurements and 2 layouts may now be kept. The ten different texts below, "Item
    // 0" to "Item 9999", go past both caps.
    KeptText::setCaps(3, 2);
    for (int i = 0; i < 10; ++i) {
        const QString text = QStringLiteral("Item %1").arg(i * 1111);
        QCOMPARE_EQ(KeptText::horizontalAdvance(font, &widget, text), metrics.horizontalAdvance(text));
        QImage image = blank(QSize(80, 20));
        QPainter painter(&image);
        KeptText::drawText(painter, image.rect(), Qt::AlignLeft | Qt::AlignVCenter, text);
    }
    QVERIFY(KeptText::counts().measurements <= 3);
    QVERIFY(KeptText::counts().layouts <= 2);
    // The most recent one is still kept.
    const long long measured = KeptText::counts().measured;
    QCOMPARE_EQ(KeptText::horizontalAdvance(font, &widget, QStringLiteral("Item 9999")),
                metrics.horizontalAdvance(QStringLiteral("Item 9999")));
    QCOMPARE_EQ(KeptText::counts().measured, measured);
    // The caps hold for the whole process, so they are raised again for the tests that follow.
    KeptText::setCaps(8192, 2048);
}

void TestKeptText::captionsSizedAsTheHeaderSizesThem()
{
    const QStringList captions = {QStringLiteral("Produto"), QStringLiteral("Descrição"), QStringLiteral("Qtd"),
                                  QStringLiteral("Preço Unitário"), QStringLiteral("Total\nLíquido")};
    QFont big;
    big.setPointSize(15);
    // A null pointer leaves both headers with the font they come with; the second pass sets 15 pt
    // on both.
    for (const QFont *font : std::initializer_list<const QFont *>{nullptr, &big}) {
        // Two grids: the second one's captions come from what the first kept.
        for (int round = 0; round < 2; ++round) {
            DataGrid grid;
            QStandardItemModel model(0, int(captions.size()));
            // A plain QHeaderView over a model with the same captions serves as the reference. The
            // model needs columns but no rows, since only the header is measured.
            QHeaderView plain(Qt::Horizontal);
            plain.setModel(&model);
            if (font) {
                grid.setFont(*font);
                plain.setFont(*font);
            }
            for (int i = 0; i < captions.size(); ++i) {
                grid.addColumn(QStringLiteral("F%1").arg(i), captions[i]);
                model.setHeaderData(i, Qt::Horizontal, QString(captions[i]));
            }
            // Sizes are compared only after all captions are set. Section i is the same caption on
            // both sides because columns and header data are filled in the same order.
            for (int i = 0; i < captions.size(); ++i)
                QCOMPARE_EQ(grid.horizontalHeader()->sectionSizeHint(i), plain.sectionSizeHint(i));
        }
    }
}

// A tool-bar button is as wide as Qt measures its caption (mnemonics taken
// out) with its margins, never narrower than 65: for a second button with the
// same caption, and after the font changes.
void TestKeptText::speedButtonsAsWideAsTheirCaptions()
{
    // Each pair holds the caption as given and the text that remains visible: a single ampersand
    // marks the next letter and disappears, while a doubled one leaves one, so "M&&M Frigorí&fico"
    // is measured as "M&M Frigorífico".
    const QList<QPair<QString, QString>> captions = {
        {QStringLiteral("&Grava"), QStringLiteral("Grava")},
        {QStringLiteral("Consulta Situação do Cliente"), QStringLiteral("Consulta Situação do Cliente")},
        {QStringLiteral("&Adicionar Itens"), QStringLiteral("Adicionar Itens")},
        {QStringLiteral("M&&M Frigorí&fico"), QStringLiteral("M&M Frigorífico")},
        {QStringLiteral("AVAVAVAVAVAV"), QStringLiteral("AVAVAVAVAVAV")},
    };
    for (const auto &[caption, shown] : captions) {
        for (int round = 0; round < 2; ++round) {
            SpeedButton button(QStringLiteral("b"), caption, QString());
            // Zero keeps the button's own font. The change to 15 pt is made on the same button, so
            // a width it had remembered from the first font would show up here.
            for (const int points : {0, 15}) {
                if (points) {
                    QFont f = button.font();
                    f.setPointSize(points);
                    button.setFont(f);
                }
                // The 8 is what the button adds to its caption's width. A caption measured at 40
                // gives 48 and falls back to the default width, while one measured at 120 gives
                // 128.
                const int width = QFontMetrics(button.font(), &button).horizontalAdvance(shown) + 8;
                QCOMPARE_EQ(button.sizeHint(), QSize(qMax(SpeedButton::DefaultWidth, width), SpeedButton::DefaultHeight));
            }
        }
    }
}

QTEST_MAIN(TestKeptText)
#include "tst_kepttext.moc"
