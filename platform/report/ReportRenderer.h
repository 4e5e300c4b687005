#pragma once

#include "ReportDocument.h"

#include <QImage>

class QPaintDevice;
class QPainter;
class QPagedPaintDevice;
class QPrinter;

// Paints laid-out pages. Millimetres become device pixels through the scale
// given (pixels per millimetre); fonts keep their point sizes relative to the
// paper, whatever the resolution of the device.
namespace ReportRenderer {

// The font a text operation is drawn with on device, its box boxWidth device
// pixels wide: the operation's font at fontScale, made smaller when the text
// would be wider than its box (a text is never clipped).
QFont fittedFont(const DrawOp &op, double boxWidth, double fontScale, QPaintDevice *device);

// Paints a page with its top-left corner at the painter's origin.
void paintPage(QPainter &painter, const ReportPage &page, double pixelsPerMmX, double pixelsPerMmY);

// The page as a white image at the given resolution (96 dots per inch shows
// it at its real size on a common screen).
QImage pageImage(const ReportDocument &document, int pageIndex, double dotsPerInch);

// Paints pages fromPage..toPage (1-based, inclusive; 0 and 0 for all) on a
// paged device, one page of the report per page of the device. The device's
// page layout is set to the report's paper and orientation without margins, so
// the report's own margins place everything. Throws Error when the device
// cannot be painted on.
void paint(const ReportDocument &document, QPagedPaintDevice &device, int fromPage = 0, int toPage = 0);

// Prints through a printer, honouring its page range and copies.
void print(const ReportDocument &document, QPrinter &printer);

// Writes the pages to a PDF file. Throws Error when the file cannot be written.
void writePdf(const ReportDocument &document, const QString &fileName);

} // namespace ReportRenderer
