/*
 * Turns laid-out pages, whose drawing operations are measured in millimetres, into paint calls on
 * an image, a printer or a PDF. Each route ends in paintPage(), which needs only a painter and the
 * pixels per millimetre on each axis: pageImage() works these out from the resolution asked for,
 * paint() from the device's logical resolution. print() and writePdf() set up their device and
 * hand it to paint(), which sets the paper, starts the painter and asks for a new page between two
 * pages. Nothing is remembered from one call to the next.
 */
#include "ReportRenderer.h"

#include "platform/core/Errors.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPrinter>

namespace ReportRenderer {

QFont fittedFont(const DrawOp &op, double boxWidth, double fontScale, QPaintDevice *device)
{
    QFont font = op.font;
    // QFont accepts only sizes above zero, hence the floor here and in the loop below.
    font.setPointSizeF(std::max(0.1, op.font.pointSizeF() * fontScale));
    // Hinting snaps glyphs to whole pixels, which would make the text's width relative to its box
    // differ between screen and print.
    font.setHintingPreference(QFont::PreferNoHinting);
    const double width = QFontMetricsF(font, device).horizontalAdvance(op.text);
    // A box without width gives nothing to fit to, so the font keeps its full size. A text 200
    // pixels wide at 12 points in a box of 150 is tried at 9 points, then at 8.82.
    if (width > boxWidth && boxWidth > 0) {
        // Glyph advances do not scale exactly with the size: step down until it fits.
        double size = font.pointSizeF() * boxWidth / width;
        // The tries are bounded: the eighth uses about 87% of the first estimate, and its size is
        // kept even if the text is still wider.
        for (int i = 0; i < 8; ++i) {
            font.setPointSizeF(std::max(0.1, size));
            if (QFontMetricsF(font, device).horizontalAdvance(op.text) <= boxWidth)
                break;
            size *= 0.98;
        }
    }
    return font;
}

void paintPage(QPainter &painter, const ReportPage &page, double sx, double sy)
{
    // Point sizes follow the paper, not the device: a font of p points spans
    // p/72 inch of paper at any scale.
    const double fontScale = sy * 25.4 / painter.device()->logicalDpiY();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const DrawOp &op : page.ops) {
        const QRectF r(op.rect.x() * sx, op.rect.y() * sy, op.rect.width() * sx, op.rect.height() * sy);
        // Thin pens are raised to one device pixel so they stay visible at low zoom: 0.1 mm at
        // 3.78 pixels per millimetre would be only 0.38.
        const QPen pen(op.color, std::max(op.penWidth * sx, 1.0));
        switch (op.kind) {
        case DrawOp::Kind::Text: {
            painter.setFont(fittedFont(op, r.width(), fontScale, painter.device()));
            painter.setPen(op.color);
            // Never clipped: a figure cut at its box would read as another number.
            painter.drawText(r, int(op.alignment) | Qt::TextSingleLine | Qt::TextDontClip, op.text);
            break;
        }
        case DrawOp::Kind::Line:
            painter.setPen(pen);
            // A line is the diagonal of its box, so a box without height gives a horizontal line.
            painter.drawLine(r.topLeft(), r.bottomRight());
            break;
        case DrawOp::Kind::Rectangle:
            // Here a pen width of zero means no outline, although `pen` itself has been raised to
            // one pixel.
            painter.setPen(op.penWidth > 0 ? pen : QPen(Qt::NoPen));
            painter.setBrush(op.fill.isValid() ? QBrush(op.fill) : QBrush(Qt::NoBrush));
            painter.drawRect(r);
            painter.setBrush(Qt::NoBrush);
            break;
        case DrawOp::Kind::Image:
            painter.drawImage(r, op.image);
            break;
        case DrawOp::Kind::CheckBox: {
            painter.setPen(pen);
            // drawPath() fills with the current brush, so it must be off before the tick is drawn.
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(r);
            if (op.checked) {
                QPainterPath mark;
                // The tick is set in fractions of the box: in a box of 10 by 10 it runs from (2,
                // 5) through (4.2, 7.5) to (8, 2.5).
                mark.moveTo(r.left() + r.width() * 0.2, r.top() + r.height() * 0.5);
                mark.lineTo(r.left() + r.width() * 0.42, r.top() + r.height() * 0.75);
                mark.lineTo(r.left() + r.width() * 0.8, r.top() + r.height() * 0.25);
                QPen markPen = pen;
                markPen.setWidthF(pen.widthF() * 1.5);
                painter.setPen(markPen);
                painter.drawPath(mark);
            }
            break;
        }
        }
    }
    painter.restore();
}

QImage pageImage(const ReportDocument &document, int pageIndex, double dotsPerInch)
{
    const double scale = dotsPerInch / 25.4;
    const QSizeF paper = document.page.paperSize();
    // A QImage without width or height is null and cannot be painted on, hence at least one pixel
    // each way. A4 at 96 dots per inch gives 794 by 1123.
    QImage image(std::max(1, qRound(paper.width() * scale)), std::max(1, qRound(paper.height() * scale)),
                 QImage::Format_RGB32);
    // paintPage() derives its font scale from the image's logical resolution, which Qt takes from
    // these values, so they must be set before painting.
    const int dotsPerMeter = qRound(dotsPerInch / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    // An index outside the document leaves the page blank and white.
    if (pageIndex >= 0 && pageIndex < document.pageCount()) {
        QPainter painter(&image);
        paintPage(painter, document.pages[pageIndex], scale, scale);
    }
    return image;
}

void paint(const ReportDocument &document, QPagedPaintDevice &device, int fromPage, int toPage)
{
    const QPageLayout layout(document.page.size, document.page.orientation, QMarginsF(), QPageLayout::Millimeter);
    if (!device.setPageLayout(layout)) {
        device.setPageSize(document.page.size);
        device.setPageOrientation(document.page.orientation);
    }
    const int first = fromPage > 0 ? fromPage : 1;
    // With five pages, 2 to 9 paints 2 to 5, and 3 to 0 paints 3 to 5.
    const int last = toPage > 0 ? std::min(toPage, document.pageCount()) : document.pageCount();
    QPainter painter;
    if (!painter.begin(&device))
        throw Error(QStringLiteral("Não foi possível iniciar a impressão de \"%1\".").arg(document.documentName));
    const double sx = device.logicalDpiX() / 25.4;
    const double sy = device.logicalDpiY() / 25.4;
    for (int number = first; number <= last; ++number) {
        // The device already stands on its first page once the painter has begun; asking for one
        // there too would put an empty sheet in front.
        if (number > first && !device.newPage()) {
            painter.end();
            throw Error(QStringLiteral("Não foi possível iniciar a página %1 de \"%2\".")
                            .arg(number)
                            .arg(document.documentName));
        }
        paintPage(painter, document.pages[number - 1], sx, sy);
    }
    if (!painter.end())
        throw Error(QStringLiteral("Não foi possível concluir a impressão de \"%1\".").arg(document.documentName));
}

void print(const ReportDocument &document, QPrinter &printer)
{
    // In full page mode the origin is the corner of the paper, not of the printable area.
    printer.setFullPage(true);
    printer.setDocName(document.documentName);
    int from = 0;
    int to = 0;
    if (printer.printRange() == QPrinter::PageRange) {
        from = printer.fromPage();
        to = printer.toPage();
    }
    paint(document, printer, from, to);
}

void writePdf(const ReportDocument &document, const QString &fileName)
{
    QPdfWriter writer(fileName);
    writer.setTitle(document.documentName);
    writer.setCreator(QStringLiteral("KOVRA"));
    // paint() reads this back as the logical resolution, about 47.2 pixels per millimetre, so it
    // must be set first.
    writer.setResolution(1200);
    try {
        paint(document, writer);
    } catch (const Error &) {
        // The message from paint() speaks of printing, so it is replaced by one that names the
        // file.
        throw Error(QStringLiteral("Não foi possível gravar o arquivo PDF \"%1\".").arg(fileName));
    }
}

} // namespace ReportRenderer
