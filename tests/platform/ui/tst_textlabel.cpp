#include "platform/ui/TextLabel.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QTest>

namespace {

struct Look
{
    QString text;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    int margin = 0;
    int indent = -1;
    bool framed = false;
    int minimumWidth = 0;
    bool bold = false;
    bool wordWrap = false;
    Qt::TextFormat format = Qt::AutoText;
    QMargins contents = QMargins();
    bool disabled = false;
    QSize size = QSize();
};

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

Q_DECLARE_METATYPE(Look)

class TestTextLabel : public QObject
{
    Q_OBJECT
private slots:
    void sizedAsQLabelSizesIt_data();
    void sizedAsQLabelSizesIt();
    void newTextOrFontIsMeasuredAgain();
    void laidOutAsQLabelIsLaidOut();
    void paintedAsQLabelPaintsIt_data();
    void paintedAsQLabelPaintsIt();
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
    row("framed, the style's indent", {.text = QStringLiteral("Praça"), .framed = true});
    row("framed with a margin", {.text = QStringLiteral("Praça"), .margin = 2, .framed = true});
    row("a minimum width wider than the text", {.text = QStringLiteral("UF"), .minimumWidth = 80});
    row("a minimum width narrower than the text",
        {.text = QStringLiteral("Descrição do produto"), .minimumWidth = 30});
    row("bold", {.text = QStringLiteral("Situação do Pedido"), .bold = true});
    row("contents margins", {.text = QStringLiteral("Região"), .contents = QMargins(1, 2, 3, 4)});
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

void TestTextLabel::newTextOrFontIsMeasuredAgain()
{
    QLabel plain(QStringLiteral("Cliente"));
    TextLabel label(QStringLiteral("Cliente"));
    QCOMPARE(label.sizeHint(), plain.sizeHint());

    for (QLabel *l : {&plain, static_cast<QLabel *>(&label)})
        l->setText(QStringLiteral("Cliente de entrega"));
    QCOMPARE(label.sizeHint(), plain.sizeHint());
    QVERIFY(label.sizeHint().width() > TextLabel(QStringLiteral("Cliente")).sizeHint().width());

    QFont big = label.font();
    big.setPointSize(big.pointSize() * 2);
    for (QLabel *l : {&plain, static_cast<QLabel *>(&label)})
        l->setFont(big);
    QCOMPARE(label.sizeHint(), plain.sizeHint());

    for (QLabel *l : {&plain, static_cast<QLabel *>(&label)})
        l->setAlignment(Qt::AlignRight);
    QCOMPARE(label.minimumSizeHint(), plain.minimumSizeHint());

    for (QLabel *l : {&plain, static_cast<QLabel *>(&label)})
        l->setText(QStringLiteral("&Cliente"));
    QCOMPARE(label.sizeHint(), plain.sizeHint());
}

// A row of a form, caption beside an edit, takes the same geometry.
void TestTextLabel::laidOutAsQLabelIsLaidOut()
{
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
    auto drawn = [&](QLabel &l) {
        dress(l, look);
        l.resize(look.size);
        QImage image(look.size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        l.render(&image);
        return image;
    };
    const QImage byQLabel = drawn(plain);
    // Three times: first shaped, then drawn from what was kept and kept as
    // pixels, then copied from those.
    for (int round = 0; round < 3; ++round) {
        const QImage byTextLabel = drawn(label);
        QVERIFY2(byTextLabel == byQLabel, qPrintable(QStringLiteral("round %1").arg(round)));
    }
}

QTEST_MAIN(TestTextLabel)
#include "tst_textlabel.moc"
