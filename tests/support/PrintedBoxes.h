#pragma once

#include "platform/report/ReportDocument.h"

#include <QStringList>

// Reads a report written to PDF back with pdftotext -bbox and holds every
// drawn text against the box its operation gave it: the words that fall in a
// text box must lie inside it (a cut figure's glyphs run past its box, while
// the PDF's text layer still holds the whole number) and read back as the
// whole text. Returns one line per fault, empty when every text fits; a line
// "pdftotext: ..." when the file could not be read.
QStringList textsOutsideTheirBoxes(const ReportDocument &document, const QString &pdfFile);
