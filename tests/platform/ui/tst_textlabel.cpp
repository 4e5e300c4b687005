/*
 * Compares TextLabel with a plain QLabel given the same settings: size hints, geometry in a
 * layout, and pixels both in an image and on a shown window. The expected values come from the
 * QLabel at run time, so no size or picture is stored that would depend on the machine's fonts or
 * style. A Look holds the settings of one case and dress() puts them on either label through
 * QLabel's interface. The tests of changes and of painting keep using the same labels from step to
 * step, so that something kept from an earlier step and no longer right would show as a
 * difference.
 */
#include "platform/ui/TextLabel.h"
#include "tests/support/PixelDifference.h"

#include "platform/ui/KeptText.h"

#include <QHBoxLayout>
#include <QScreen>
#include <QLineEdit>
#include <QTest>

#include <functional>

namespace {

// One case's settings. The defaults are those of a new QLabel, so a row names only what it
// changes. The rows use designated initialisers, which must follow the order of these fields.
struct Look
{
    QString text;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    int margin = 0;
    // Negative means that QLabel works the indent out itself; 0 would ask for none.
    int indent = -1;
    bool framed = false;
    int minimumWidth = 0;
    bool bold = false;
    bool wordWrap = false;
    Qt::TextFormat format = Qt::AutoText;
    QMargins contents = QMargins();
    bool disabled = false;
    // Read only by the painting tests; the size tests leave the labels unresized.
    QSize size = QSize();
};

// Takes a QLabel so that both kinds of label go through the very same calls. A frame, minimum
// width, bold or contents margins are only ever added, never taken back: a label dressed twice
// must get the same Look again.
void dress(QLabel &label, const Look &look)
{
    label.setText(look.text);
    label.setAlignment(look.alignment);
    label.setMargin(look.margin);
    label.setIndent(look.indent);
    if (look.framed)
        label.setFrameStyle(QFrame::Box | QFrame::Plain);
    if (look.minimumWidth > 0)
        label.setMinimumWidth(look.minimumWidth);
    if (look.bold) {
        // Starts from the label's own font, so that only the weight changes.
        QFont f = label.font();
        f.setBold(true);
        label.setFont(f);
    }
    label.setWordWrap(look.wordWrap);
    label.setTextFormat(look.format);
    if (!look.contents.isNull())
        label.setContentsMargins(look.contents);
    label.setEnabled(!look.disabled);
}

} // namespace

// Lets a Look travel through the data tables; the macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Look)

class TestTextLabel : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs a slot ending in _data first, then its namesake once for each row.
    void sizedAsQLabelSizesIt_data();
    void sizedAsQLabelSizesIt();
    void newTextOrFontIsMeasuredAgain();
    void sameTextWithOtherSettingsIsJudgedAgain();
    void laidOutAsQLabelIsLaidOut();
    void paintedAsQLabelPaintsIt_data();
    void paintedAsQLabelPaintsIt();
    void paintedOnAWindowAsQLabelPaintsIt();
};

void TestTextLabel::sizedAsQLabelSizesIt_data()
{
    QTest::addColumn<Look>("look");
    auto row = [](const char *name, Look look) { QTest::newRow(name) << look; };
    row("a caption", {.text = QStringLiteral("Cliente")});
    row("accents and a figure", {.text = QStringLiteral("Preço unitário R$ 1.234,56")});
    row("spaces at both ends", {.text = QStringLiteral("  Peso  ")});
    row("a tab", {.text = QStringLiteral("Qtd\tPeso")});
    row("two lines", {.text = QStringLiteral("Total do\npedido")});
    row("right aligned", {.text = QStringLiteral("12,50"), .alignment = Qt::AlignRight | Qt::AlignVCenter});
    row("centred at the top", {.text = QStringLiteral("%"), .alignment = Qt::AlignHCenter | Qt::AlignTop});
    row("at the bottom with an indent",
        {.text = QStringLiteral("Frete"), .alignment = Qt::AlignLeft | Qt::AlignBottom, .indent = 6});
    row("margin", {.text = QStringLiteral("Vendedor"), .margin = 3});
    // Without a frame an indent of -1 adds nothing; with one, QLabel derives an indent from the
    // font.
    row("framed, the style's indent", {.text = QStringLiteral("Praça"), .framed = true});
    row("framed with a margin", {.text = QStringLiteral("Praça"), .margin = 2, .framed = true});
    row("a minimum width wider than the text", {.text = QStringLiteral("UF"), .minimumWidth = 80});
    row("a minimum width narrower than the text",
        {.text = QStringLiteral("Descrição do produto"), .minimumWidth = 30});
    row("bold", {.text = QStringLiteral("Situação do Pedido"), .bold = true});
    row("contents margins", {.text = QStringLiteral("Região"), .contents = QMargins(1, 2, 3, 4)});
    // The same text as the markup row below, but the format makes the tags ordinary letters to be
    // measured.
    row("plain text that looks like markup",
        {.text = QStringLiteral("<b>Obs</b>"), .format = Qt::PlainText});
    // Measured by QLabel itself.
    row("a mnemonic", {.text = QStringLiteral("Perío&do")});
    row("markup", {.text = QStringLiteral("<b>Obs</b>")});
    row("word wrap", {.text = QStringLiteral("* Preço unitário venda menor que o preço mínimo permitido"),
                      .wordWrap = true});
    row("empty", {.text = QString()});
}

void TestTextLabel::sizedAsQLabelSizesIt()
{
    QFETCH(Look, look);
    QLabel plain;
    TextLabel label;
    dress(plain, look);
    dress(label, look);
    QCOMPARE(label.sizeHint(), plain.sizeHint());
    QCOMPARE(label.minimumSizeHint(), plain.minimumSizeHint());
}

// Asks for a hint before the first change and after each one, so a size kept from the step before
// would differ from QLabel's.
void TestTextLabel::newTextOrFontIsMeasuredAgain()
{
    QLabel plain(QStringLiteral("Cliente"));
    TextLabel label(QStringLiteral("Cliente"));
    QCOMPARE(label.sizeHint(), plain.sizeHint());

    for (QLabel *l : {&plain, static_cast<QLabel *>(&label)})
        l->setText(QStringLiteral("Cliente de entrega"));
    QCOMPARE(label.sizeHint(), plain.sizeHint());
    // Equal hints alone would not show that the text change mattered; the longer text must also be
    // wider than the first one.
    QVERIFY(label.sizeHint().width() > TextLabel(QStringLiteral("Cliente")).sizeHint().width());

    QFont big = label.font();
    // Needs a default font sized in points: pointSize() is -1 for one sized in pixels.
    big.setPointSize(big.pointSize() * 2);
    for (QLabel *l : {&plain, static_cast<QLabel *>(&label)})
        l->setFont(big);
    QCOMPARE(label.sizeHint(), plain.sizeHint());

    for (QLabel *l : {&plain, static_cast<QLabel *>(&label)})
        l->setAlignment(Qt::AlignRight);
    QCOMPARE(label.minimumSizeHint(), plain.minimumSizeHint());

    // The ampersand makes the C a mnemonic and is not drawn, so the text stops being one to
    // measure letter by letter.
    for (QLabel *l : {&plain, static_cast<QLabel *>(&label)})
        l->setText(QStringLiteral("&Cliente"));
    QCOMPARE(label.sizeHint(), plain.sizeHint());
}

// The same text, once measured, is measured again as QLabel measures it
// when its format, its wrapping or its interaction change.
void TestTextLabel::sameTextWithOtherSettingsIsJudgedAgain()
{
    const QString markup = QStringLiteral("<b>Observação</b> do pedido com um texto longo");
    QLabel plain(markup);
    TextLabel label(markup);
    // Applies each change to both labels, so they go through the same history of settings.
    const auto both = [&](const std::function<void(QLabel &)> &change) {
        change(plain);
        change(label);
    };
    // A failed check returns from this lambda only; the step's name tells which change went wrong.
    const auto same = [&](const char *step) {
        QVERIFY2(label.sizeHint() == plain.sizeHint(), step);
        QVERIFY2(label.minimumSizeHint() == plain.minimumSizeHint(), step);
    };
    both([](QLabel &l) { l.setTextFormat(Qt::PlainText); });
    same("plain text");
    // As plain text the seven characters of the two tags are measured too, so the markup that
    // follows must come out narrower.
    const int asPlain = label.sizeHint().width();
    both([](QLabel &l) { l.setTextFormat(Qt::AutoText); });
    same("markup");
    QVERIFY(label.sizeHint().width() < asPlain);
    both([](QLabel &l) { l.setTextFormat(Qt::PlainText); });
    same("plain text again");
    both([](QLabel &l) { l.setWordWrap(true); });
    same("wrapped");
    both([](QLabel &l) { l.setWordWrap(false); });
    same("one line again");
    both([](QLabel &l) { l.setTextInteractionFlags(Qt::TextSelectableByMouse); });
    same("selectable");
}

// A row of a form, caption beside an edit, takes the same geometry.
void TestTextLabel::laidOutAsQLabelIsLaidOut()
{
    // The window owns the layout, the caption and the edit, so deleting it frees them all. The
    // edit has the only stretch and takes the spare width, which leaves the caption's width to its
    // own hints.
    auto rowOf = [](QLabel *caption) {
        auto *window = new QWidget;
        auto *layout = new QHBoxLayout(window);
        caption->setParent(window);
        layout->addWidget(caption);
        layout->addWidget(new QLineEdit(window), 1);
        window->show();
        return window;
    };
    std::unique_ptr<QWidget> plain(rowOf(new QLabel(QStringLiteral("Condição de Pagamento"))));
    auto *ours = new TextLabel(QStringLiteral("Condição de Pagamento"));
    std::unique_ptr<QWidget> mine(rowOf(ours));
    QVERIFY(QTest::qWaitForWindowExposed(plain.get()));
    QVERIFY(QTest::qWaitForWindowExposed(mine.get()));
    QCOMPARE(mine->size(), plain->size());
    // The plain window holds a single QLabel, its caption, so findChild() can only return that
    // one.
    QCOMPARE(ours->geometry(), plain->findChild<QLabel *>()->geometry());
}

void TestTextLabel::paintedAsQLabelPaintsIt_data()
{
    QTest::addColumn<Look>("look");
    auto row = [](const char *name, Look look) { QTest::newRow(name) << look; };
    const QSize wide(180, 26);
    row("a caption", {.text = QStringLiteral("Cliente"), .size = wide});
    row("accents", {.text = QStringLiteral("Condição de Pagamento"), .size = wide});
    row("bold", {.text = QStringLiteral("Situação do Pedido"), .bold = true, .size = wide});
    row("disabled", {.text = QStringLiteral("Preço unitário"), .disabled = true, .size = wide});
    row("right-aligned figure",
        {.text = QStringLiteral("1.234,56"), .alignment = Qt::AlignRight | Qt::AlignVCenter, .size = wide});
    row("centred at the top", {.text = QStringLiteral("%"), .alignment = Qt::AlignHCenter | Qt::AlignTop, .size = wide});
    row("at the bottom with an indent",
        {.text = QStringLiteral("Frete"), .alignment = Qt::AlignLeft | Qt::AlignBottom, .indent = 6, .size = wide});
    row("right with an indent",
        {.text = QStringLiteral("Frete"), .alignment = Qt::AlignRight | Qt::AlignTop, .indent = 4, .size = wide});
    row("margin", {.text = QStringLiteral("Vendedor"), .margin = 3, .size = wide});
    row("framed, the style's indent", {.text = QStringLiteral("Praça"), .framed = true, .size = wide});
    row("contents margins", {.text = QStringLiteral("Região"), .contents = QMargins(1, 2, 3, 4), .size = wide});
    // The minimum of 30 is below the width of 50, so the resize holds and the text has to be cut.
    row("narrower than its text, cut",
        {.text = QStringLiteral("Descrição do produto"), .minimumWidth = 30, .size = QSize(50, 20)});
    row("lower than its text, cut", {.text = QStringLiteral("Descrição"), .size = QSize(120, 9)});
    // Painted by QLabel itself.
    row("a mnemonic", {.text = QStringLiteral("Perío&do"), .size = wide});
    row("two lines", {.text = QStringLiteral("Total do\npedido"), .size = QSize(120, 40)});
    row("markup", {.text = QStringLiteral("<b>Obs</b>"), .size = wide});
}

// Drawn from the kept shaping, the text lands on the very pixels QLabel puts it on.
void TestTextLabel::paintedAsQLabelPaintsIt()
{
    QFETCH(Look, look);
    QLabel plain;
    TextLabel label;
    // Fills the image first because a new QImage holds undefined pixels, and the parts outside the
    // region would otherwise differ by chance.
    auto drawn = [&](QLabel &l, const QRegion &region, QImage::Format format) {
        dress(l, look);
        l.resize(look.size);
        QImage image(look.size, format);
        image.fill(Qt::white);
        l.render(&image, QPoint(), region);
        return image;
    };
    // Painted as a window paints it (straight onto its image, no painter
    // shared), whole and in part.
    const int w = look.size.width();
    const int h = look.size.height();
    // An empty region makes render() paint the whole label. The other is made of two rectangles:
    // at 180 by 26, the left 90 pixels at full height and 45 pixels from x = 135 in the top 13
    // rows.
    const QRegion parts[] = {QRegion(), QRegion(0, 0, w / 2, h) + QRegion(w * 3 / 4, 0, w / 4, h / 2)};
    for (QImage::Format format : {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32})
        for (const QRegion &part : parts) {
            // Drawn once for each format and region, as the reference for all three rounds.
            const QImage byQLabel = drawn(plain, part, format);
            // Three times: first shaped, then drawn from what was kept and
            // kept as pixels, then copied from those.
            for (int round = 0; round < 3; ++round) {
                const QImage byTextLabel = drawn(label, part, format);
                QVERIFY2(byTextLabel == byQLabel,
                         qPrintable(QStringLiteral("round %1 in format %2%3: ")
                                        .arg(round)
                                        .arg(int(format))
                                        .arg(part.isEmpty() ? QString() : QStringLiteral(", in part"))
                                    + firstPixelDifference(byTextLabel, byQLabel)));
            }
        }
}

// On a shown window a label copies its kept text straight onto the window's
// image, without a painter: the same pixels.
void TestTextLabel::paintedOnAWindowAsQLabelPaintsIt()
{
    auto windowOf = [](QLabel *label, const Look &look) {
        auto *window = new QWidget;
        // Leaves 10 pixels at each side and 8 above and below: a 180 by 26 label sits in a 200 by
        // 42 window, so painting outside the label would show too.
        window->setFixedSize(look.size + QSize(20, 16));
        label->setParent(window);
        dress(*label, look);
        label->setGeometry(QRect(QPoint(10, 8), look.size));
        window->show();
        return window;
    };
    // Reads back what the window shows; rendering the widget anew would test another path. RGB32
    // leaves only the colours to compare.
    auto grabbed = [](QWidget *window) {
        return window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    };
    // WindowText is the role a QLabel draws its text in. A new colour must not bring back pixels
    // kept in the old one.
    auto coloured = [](QLabel *label, const QColor &colour) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, colour);
        label->setPalette(p);
    };
    const Look looks[] = {
        {.text = QStringLiteral("Condição de Pagamento"), .size = QSize(180, 26)},
        {.text = QStringLiteral("1.234,56"), .alignment = Qt::AlignRight | Qt::AlignVCenter, .size = QSize(90, 20)},
        {.text = QStringLiteral("Situação"), .bold = true, .size = QSize(90, 20)},
    };
    for (const Look &look : looks) {
        auto *plainLabel = new QLabel;
        auto *ours = new TextLabel;
        std::unique_ptr<QWidget> plain(windowOf(plainLabel, look));
        std::unique_ptr<QWidget> mine(windowOf(ours, look));
        QVERIFY(QTest::qWaitForWindowExposed(plain.get()));
        QVERIFY(QTest::qWaitForWindowExposed(mine.get()));
        // The count runs on over the looks, so only its rise during this one tells anything.
        const long long before = KeptText::counts().copiedStraight;
        // Shaped, kept as pixels, then copied, in each colour.
        for (const QColor &colour : {QColor(Qt::black), QColor(0x20, 0x40, 0xC0)})
            for (int round = 0; round < 3; ++round) {
                coloured(plainLabel, colour);
                coloured(ours, colour);
                // repaint() paints at once, whereas update() would wait for the event loop and the
                // grab could come too early.
                plainLabel->repaint();
                ours->repaint();
                QCOMPARE(grabbed(mine.get()), grabbed(plain.get()));
            }
        // Equal pixels would also come from painting the usual way; the rise proves that at least
        // one straight copy took place for this look.
        QVERIFY(KeptText::counts().copiedStraight > before);
    }
}

// The test class is declared in a source file, so its moc output has to be included after it.
QTEST_MAIN(TestTextLabel)
#include "tst_textlabel.moc"
