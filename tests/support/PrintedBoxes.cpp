/*
 * Runs pdftotext on the file, turns its output into one word list per page and goes through the
 * laid-out text operations. For each it gathers the words at its height that start or end in its
 * box, then compares their joined text and common extent with the operation's. Pages are paired by
 * index, so a differing page count ends the check early.
 */
#include "PrintedBoxes.h"

#include <QProcess>
#include <QRegularExpression>

namespace {

struct Word
{
    QRectF box; // millimetres from the page's top-left corner
    QString text;
};

// Gives one list per page. When the run times out or exits with an error it fills *error and
// returns nothing; the caller tests the error first, as a list without pages is also a possible
// result.
QList<QList<Word>> readWords(const QString &pdfFile, QString *error)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdfFile, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        *error = QStringLiteral("pdftotext: ") + QString::fromLocal8Bit(p.readAllStandardError());
        return {};
    }
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression tag(QStringLiteral(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    // PDF points are 1/72 inch: an xMin of 144 becomes 50.8 mm.
    const double mm = 25.4 / 72;
    QList<QList<Word>> pages;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // Each page tag opens a list, so a page without words still counts and the indices stay
        // level with the document's pages.
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            pages.append(QList<Word>());
            continue;
        }
        if (pages.isEmpty())
            continue;
        QString text = m.captured(5);
        text.replace(QLatin1String("&amp;"), QLatin1String("&"))
            .replace(QLatin1String("&lt;"), QLatin1String("<"))
            .replace(QLatin1String("&gt;"), QLatin1String(">"))
            .replace(QLatin1String("&quot;"), QLatin1String("\""));
        const QRectF box(QPointF(m.captured(1).toDouble() * mm, m.captured(2).toDouble() * mm),
                         QPointF(m.captured(3).toDouble() * mm, m.captured(4).toDouble() * mm));
        // The compatibility form splits a ligature glyph into its letters; the expected text goes
        // through the same form before the two are compared.
        pages.last().append({box, text.normalized(QString::NormalizationForm_KC)});
    }
    return pages;
}

} // namespace

QStringList textsOutsideTheirBoxes(const ReportDocument &document, const QString &pdfFile)
{
    QString error;
    const QList<QList<Word>> pages = readWords(pdfFile, &error);
    if (!error.isEmpty())
        return {error};
    if (pages.size() != document.pageCount())
        return {QStringLiteral("%1 pages in the PDF, %2 laid out").arg(pages.size()).arg(document.pageCount())};
    // A fifth of a millimetre: the extents pdftotext gives are the glyphs' advances.
    const double slack = 0.2;
    QStringList faults;
    for (int p = 0; p < document.pageCount(); ++p) {
        for (const DrawOp &op : document.pages[p].ops) {
            if (op.kind != DrawOp::Kind::Text || op.text.trimmed().isEmpty())
                continue;
            QStringList read;
            QRectF extent;
            for (const Word &w : pages[p]) {
                const QPointF centre = w.box.center();
                if (centre.y() < op.rect.top() || centre.y() > op.rect.bottom())
                    continue;
                // A word starting in the box belongs to it; one starting left
                // of it but ending inside is a text that ran over its left edge.
                const bool starts = w.box.left() >= op.rect.left() - slack && w.box.left() < op.rect.right() - slack;
                // With a box of 10..40 mm, a word at 8..12 does not start inside but ends beyond
                // 10.2, so it counts; one ending at 10.1 is left to the neighbouring text.
                const bool ends = w.box.right() > op.rect.left() + slack && w.box.right() <= op.rect.right() + slack;
                if (!starts && !ends)
                    continue;
                read << w.text;
                extent = extent.isNull() ? w.box : extent.united(w.box);
            }
            const QString expected = op.text.simplified().normalized(QString::NormalizationForm_KC);
            const QString whole = read.join(QLatin1Char(' '));
            const QString where = QStringLiteral("page %1, \"%2\" in %3..%4 mm")
                                      .arg(p + 1)
                                      .arg(op.text)
                                      .arg(op.rect.left(), 0, 'f', 1)
                                      .arg(op.rect.right(), 0, 'f', 1);
            // Containment is enough, because words of a neighbouring text may have been gathered
            // too.
            if (!whole.contains(expected))
                faults << QStringLiteral("%1: reads \"%2\"").arg(where, whole);
            else if (extent.left() < op.rect.left() - slack || extent.right() > op.rect.right() + slack)
                faults << QStringLiteral("%1: drawn over %2..%3 mm")
                              .arg(where)
                              .arg(extent.left(), 0, 'f', 1)
                              .arg(extent.right(), 0, 'f', 1);
        }
    }
    return faults;
}
