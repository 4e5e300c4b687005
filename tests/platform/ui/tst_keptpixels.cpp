/*
 * Checks that copying a picture straight into an image's pixels gives exactly what
 * QPainter::drawImage gives. A table of rows pairs image formats with pictures, parts, clips and
 * shifts; for each row the same background is painted by drawImage and by the direct ways, and the
 * results are compared pixel for pixel. A second test covers the cases where the direct copy must
 * return false, which leaves the drawing to the caller, and checks that such a refusal has changed
 * no pixel.
 */
#include "platform/ui/KeptPixels.h"
#include "tests/support/PixelDifference.h"

#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <QTest>

#include <functional>

namespace {

// A premultiplied picture holding every alpha over colours of each level,
// a clear run and an opaque run: every case of a blend.
QImage everyAlpha()
{
    QImage picture(64, 20, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            // Alpha rises by one per pixel, so rows of 64 run through all 256 values every four
            // rows.
            const int alpha = (y * picture.width() + x) % 256;
            // Scaling by alpha keeps each colour at or below it, as a premultiplied pixel
            // requires: at alpha 128 a level of 255 becomes 128.
            const auto part = [&](int salt) { return alpha * ((x * 7 + y * 13 + salt) % 256) / 255; };
            picture.setPixel(x, y, qRgba(part(0), part(85), part(170), alpha));
        }
    for (int x = 0; x < 10; ++x) {
        picture.setPixel(x, 18, 0);
        picture.setPixel(x, 19, qRgba(x * 20, 200, 40, 255));
    }
    return picture;
}

QImage opaqueOf(QImage::Format format)
{
    // At 40 by 12 the largest levels are 234 and 220 and the smallest blue is 138, so no channel
    // leaves 0 to 255. With alpha at 255, a pixel has the same value premultiplied or not.
    QImage picture(40, 12, format);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x * 6, y * 20, 255 - x * 3));
    return picture;
}

// A background of many colours, half of them see-through.
QImage background(QImage::Format format)
{
    QImage image(90, 40, format);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // The condition groups as (RGB32 or odd x + y), so on other formats the see-through
            // pixels form a chequerboard with the opaque ones.
            const int alpha = format == QImage::Format_RGB32 || (x + y) % 2 ? 255 : (x * 3 + y * 5) % 256;
            image.setPixel(x, y, qRgba(alpha * ((x * 11) % 256) / 255, alpha * ((y * 23) % 256) / 255,
                                       alpha * ((x * y) % 256) / 255, alpha));
        }
    return image;
}

// What painter does with the picture on an image of format, the painter's
// origin moved by shift and its device clipped to clip: by drawImage, or by
// a copy straight into the pixels.
enum class Way { DrawImage, Put, PutRuns };

QImage drawn(QImage::Format format, const QImage &picture, const QRect &part, bool over, const QRegion &clip,
             const QPoint &shift, Way way)
{
    QImage image = background(format);
    // The system clip is in device coordinates, so the later translate does not move it. It is set
    // before the painter begins, and an empty region means no clip.
    image.paintEngine()->setSystemClip(clip);
    {
        // The inner scope ends the painter before the clip is reset and the image returned.
        QPainter painter(&image);
        painter.translate(shift);
        const QPoint at(5, 7);
        if (way == Way::Put) {
            // A null image tells the caller that the copy was refused, as opposed to copied with
            // wrong pixels.
            if (!KeptPixels::put(painter, at, picture, part, over))
                return QImage();
        } else if (way == Way::PutRuns) {
            // Neither part nor over reaches this way: it takes the whole picture, blended, so only
            // rows of that kind can be compared with it.
            if (!KeptPixels::putRuns(painter, at, picture, KeptPixels::runsOf(picture)))
                return QImage();
        } else {
            painter.setCompositionMode(over ? QPainter::CompositionMode_SourceOver : QPainter::CompositionMode_Source);
            painter.drawImage(at, picture, part);
        }
    }
    image.paintEngine()->setSystemClip(QRegion());
    return image;
}

} // namespace

class TestKeptPixels : public QObject
{
    Q_OBJECT
private slots:
    void putAsDrawImagePutsIt_data();
    void putAsDrawImagePutsIt();
    void leftToDrawImageWhereItCannotCopy();
};

// Qt Test calls this before the test of the same name, then runs that test once per row. Values
// must be streamed in the order of the columns.
void TestKeptPixels::putAsDrawImagePutsIt_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<QRect>("part");
    QTest::addColumn<bool>("over");
    QTest::addColumn<QRegion>("clip");
    QTest::addColumn<QPoint>("shift");

    const QImage blended = everyAlpha();
    const int formats[] = {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32};
    // Columns 30 to 39 lie in neither rect, so a picture spanning them must leave the background
    // there untouched.
    const QRegion twoRects = QRegion(0, 0, 30, 40) + QRegion(40, 10, 50, 12);
    for (int format : formats) {
        const QByteArray kind = format == QImage::Format_RGB32 ? "RGB32" : "ARGB32";
        auto row = [&](const char *name) -> QTestData & { return QTest::newRow((kind + ", " + name).constData()) << format; };
        row("every alpha over") << blended << blended.rect() << true << QRegion() << QPoint();
        row("every alpha over, moved") << blended << blended.rect() << true << QRegion() << QPoint(9, -3);
        row("part of it over") << blended << QRect(3, 2, 20, 9) << true << QRegion() << QPoint(2, 2);
        row("over, clipped to one rect") << blended << blended.rect() << true << QRegion(12, 9, 30, 8) << QPoint();
        row("over, clipped to two") << blended << blended.rect() << true << twoRects << QPoint(1, 0);
        // The picture lands at (45, 32) on a 90 by 40 image, so only its first 45 columns and 8
        // rows fit.
        row("reaching out of the image") << blended << blended.rect() << true << QRegion() << QPoint(40, 25);
        const QImage own = opaqueOf(QImage::Format(format));
        row("in place") << own << own.rect() << false << QRegion() << QPoint(3, 1);
        row("in place, clipped to two") << own << QRect(2, 1, 30, 10) << false << twoRects << QPoint(3, 1);
    }
    QTest::newRow("ARGB32, see-through in place") << int(QImage::Format_ARGB32_Premultiplied) << blended
                                                   << blended.rect() << false << twoRects << QPoint(2, 0);
    // An opaque premultiplied picture in place of an RGB32 image's pixels.
    const QImage opaque = opaqueOf(QImage::Format_ARGB32_Premultiplied);
    QTest::newRow("RGB32, opaque premultiplied in place")
        << int(QImage::Format_RGB32) << opaque << opaque.rect() << false << twoRects << QPoint(0, 4);
}

void TestKeptPixels::putAsDrawImagePutsIt()
{
    QFETCH(int, format);
    QFETCH(QImage, picture);
    QFETCH(QRect, part);
    QFETCH(bool, over);
    QFETCH(QRegion, clip);
    QFETCH(QPoint, shift);

    const auto f = QImage::Format(format);
    const QImage expected = drawn(f, picture, part, over, clip, shift, Way::DrawImage);
    const QImage straight = drawn(f, picture, part, over, clip, shift, Way::Put);
    // Checked first, so that a refusal is not reported as a pixel difference.
    QVERIFY2(!straight.isNull(), "not copied");
    QVERIFY2(straight == expected, qPrintable(firstPixelDifference(straight, expected)));
    // The whole of a premultiplied picture over the pixels, by its runs.
    if (over && part == picture.rect()) {
        const QImage byRuns = drawn(f, picture, part, over, clip, shift, Way::PutRuns);
        QVERIFY2(!byRuns.isNull(), "not put by its runs");
        QVERIFY2(byRuns == expected, qPrintable(firstPixelDifference(byRuns, expected)));
    }
}

void TestKeptPixels::leftToDrawImageWhereItCannotCopy()
{
    const QImage picture = everyAlpha();
    QImage image = background(QImage::Format_ARGB32_Premultiplied);
    // Painting on image detaches it from this copy, which keeps the pixels as they were.
    const QImage before = image;
    // Each call gets a fresh painter, so one setting cannot cause the next refusal.
    auto refused = [&](const std::function<void(QPainter &)> &set, bool over = true) {
        QPainter painter(&image);
        set(painter);
        return !KeptPixels::put(painter, QPoint(2, 2), picture, picture.rect(), over);
    };
    QVERIFY(refused([](QPainter &p) { p.scale(2, 2); }));
    QVERIFY(refused([](QPainter &p) { p.translate(0.5, 0); }));
    QVERIFY(refused([](QPainter &p) { p.setOpacity(0.5); }));
    QVERIFY(refused([](QPainter &p) { p.setClipRect(0, 0, 10, 10); }));
    QVERIFY(refused([](QPainter &p) { p.setCompositionMode(QPainter::CompositionMode_Multiply); }));
    // A see-through picture in place of pixels of another format.
    QImage rgb = background(QImage::Format_RGB32);
    {
        QPainter painter(&rgb);
        // All alphas here are 255, yet the copy is refused; the table's opaque premultiplied
        // picture is accepted on the same format.
        QVERIFY(!KeptPixels::put(painter, QPoint(), opaqueOf(QImage::Format_ARGB32), QRect(0, 0, 4, 4), false));
    }
    // A large picture blended over what lies below: the raster engine's
    // vector blend is faster. In place, it is copied.
    QImage large(80, 40, QImage::Format_ARGB32_Premultiplied);
    // 3200 pixels, against the 1280 of everyAlpha, which the table expects to be blended directly.
    large.fill(Qt::transparent);
    {
        QPainter painter(&image);
        QVERIFY(!KeptPixels::put(painter, QPoint(), large, large.rect(), true));
    }
    QVERIFY(image == before);
    // By its runs: one of opaque pixels, however long, and a tint of more
    // than 2048 see-through ones, left to drawImage.
    QImage frame = large;
    frame.fill(Qt::transparent);
    for (int x = 0; x < frame.width(); ++x)
        frame.setPixel(x, 0, 0xff204080u);
    // The 80 opaque pixels of the top row make a single unsplit run, and the clear rows below add
    // none.
    QCOMPARE(KeptPixels::runsOf(frame).runs.size(), size_t(1));
    QImage tint = large;
    tint.fill(QColor(0, 0, 0, 8));
    {
        QPainter painter(&image);
        QVERIFY(!KeptPixels::putRuns(painter, QPoint(), tint, KeptPixels::runsOf(tint)));
    }
    QVERIFY(image == before);
    {
        // This one succeeds and changes image, so it has to follow the last comparison with
        // before.
        QPainter painter(&image);
        QVERIFY(KeptPixels::put(painter, QPoint(), large, large.rect(), false));
    }
    // The background had alpha 3 * 3 + 3 * 5 = 24 here, so zero shows that the clear pixel
    // replaced it; a blend would have left it.
    QCOMPARE(image.pixel(3, 3), 0u);
    // Nor onto an image of another format.
    QImage other = background(QImage::Format_ARGB32);
    QPainter painter(&other);
    QVERIFY(!KeptPixels::put(painter, QPoint(), picture, picture.rect(), true));
}

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// here.
QTEST_MAIN(TestKeptPixels)
#include "tst_keptpixels.moc"
