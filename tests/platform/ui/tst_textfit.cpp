#include "platform/ui/TextFit.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTest>

namespace {

// Texts of the grids: codes, descriptions, figures, and pairs that fonts
// kern or join.
const QStringList kLatinTexts = {
    QStringLiteral("10"), QStringLiteral("Picanha bovina resfriada"), QStringLiteral("1.234.567,89"),
    QStringLiteral("Coxa e sobrecoxa de frango congelada"), QStringLiteral("AÇÃO"), QStringLiteral("  R$ 0,50  "),
    QStringLiteral("WWWWWWWW"), QStringLiteral("iiiiiiii"), QStringLiteral("AV To Ta Yo LT"),
    QStringLiteral("fi fl ffi ff"), QStringLiteral("São José dos Pinhais - PR"), QStringLiteral("Kg/Cx. 12×1"),
};

QFont fontOf(bool bold, int pointSize)
{
    QFont f;
    f.setBold(bold);
    f.setPointSize(pointSize);
    return f;
}

} // namespace

class TestTextFit : public QObject
{
    Q_OBJECT
private slots:
    void fitsOnlyWhatQtLeavesWhole_data();
    void fitsOnlyWhatQtLeavesWhole();
    void otherCharactersAreLeftToEliding();
    void advancesSharedOnlyAtTheirResolution();
};

void TestTextFit::fitsOnlyWhatQtLeavesWhole_data()
{
    QTest::addColumn<QFont>("font");
    QTest::newRow("the grids' font") << QFont();
    QTest::newRow("bold") << fontOf(true, QFont().pointSize());
    QTest::newRow("large") << fontOf(false, 16);
    QTest::newRow("small") << fontOf(false, 7);
}

// Whatever it calls a fit Qt would have drawn whole, at every width around
// the text's own; and a little room more than an unkerned text is a fit.
void TestTextFit::fitsOnlyWhatQtLeavesWhole()
{
    QFETCH(QFont, font);
    QImage image(10, 10, QImage::Format_ARGB32);
    QPainter painter(&image);
    TextFit fit;
    // A first font whose advances must not stay for the next.
    painter.setFont(fontOf(false, 5));
    QVERIFY(fit.surelyFits(painter, kLatinTexts.at(1), 1000));
    painter.setFont(font);
    const QFontMetrics metrics = painter.fontMetrics();
    for (const QString &text : kLatinTexts) {
        const int own = metrics.horizontalAdvance(text);
        for (int width = own - 4; width <= own + int(text.size()) + 4; ++width) {
            if (fit.surelyFits(painter, text, width))
                QVERIFY2(metrics.elidedText(text, Qt::ElideRight, width) == text,
                         qPrintable(QStringLiteral("%1 at %2 px").arg(text).arg(width)));
        }
        // Kerned pairs are drawn narrower than their letters' advances: only
        // the soundness above holds for them.
        if (!text.startsWith(QLatin1String("AV")))
            QVERIFY2(fit.surelyFits(painter, text, own + 2 * int(text.size())), qPrintable(text));
    }
}

void TestTextFit::otherCharactersAreLeftToEliding()
{
    QImage image(10, 10, QImage::Format_ARGB32);
    QPainter painter(&image);
    TextFit fit;
    for (const QString &text : {QStringLiteral("Entrega ✓"), QStringLiteral("Preço — à vista"), QStringLiteral("linha\tnova"),
                                QStringLiteral("日本")})
        QVERIFY2(!fit.surelyFits(painter, text, 1000), qPrintable(text));
    QVERIFY(fit.surelyFits(painter, QString(), 0));
}

// Every grid's fit shares the advances of a font at a resolution: a device
// of twice the resolution draws the same text twice as wide, whichever fit
// measured the font first.
void TestTextFit::advancesSharedOnlyAtTheirResolution()
{
    const QString text = kLatinTexts.at(1);
    QImage normal(10, 10, QImage::Format_ARGB32);
    QImage fine(10, 10, QImage::Format_ARGB32);
    fine.setDotsPerMeterX(normal.dotsPerMeterX() * 2);
    fine.setDotsPerMeterY(normal.dotsPerMeterY() * 2);
    QPainter onNormal(&normal);
    QPainter onFine(&fine);
    const QFont font = fontOf(false, 11);
    onNormal.setFont(font);
    onFine.setFont(font);
    const int room = onNormal.fontMetrics().horizontalAdvance(text) + 2 * int(text.size());
    QVERIFY(onFine.fontMetrics().horizontalAdvance(text) > room);
    TextFit first;
    TextFit second;
    QVERIFY(first.surelyFits(onNormal, text, room));
    QVERIFY(!second.surelyFits(onFine, text, room));
    QVERIFY(second.surelyFits(onNormal, text, room));
    QVERIFY(!first.surelyFits(onFine, text, room, fine.logicalDpiY()));
    QVERIFY(!first.surelyFits(onFine, text, room));
}

QTEST_MAIN(TestTextFit)
#include "tst_textfit.moc"
