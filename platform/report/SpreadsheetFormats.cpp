/*
 * Translates the display masks of numbers and dates into the format codes of spreadsheets. A
 * number mask is split into sections, each parsed and built anew from its digit counts. A date
 * mask is walked from left to right, one run of equal characters at a time, and the shorthand
 * letters are expanded by translating the matching regional format through the same function. Both
 * send literal text through appendLiteral(), so that a spreadsheet does not read it as format
 * letters.
 */
#include "SpreadsheetFormats.h"

#include "platform/core/Format.h"

#include <QStringList>

namespace {

// Literal text in a spreadsheet format. Signs, brackets and blanks stand for
// themselves; any other text is quoted, with quotes themselves escaped.
void appendLiteral(QString &out, const QString &text)
{
    static const QString plain = QStringLiteral("$-+/():!^&'~{}<>= ");
    bool quote = false;
    // One character outside the list gets the whole text quoted, blanks included: a suffix of a
    // blank and kg is quoted as one piece, while a blank and a closing bracket stay bare.
    for (const QChar c : text)
        quote = quote || !plain.contains(c);
    if (!quote) {
        out += text;
        return;
    }
    QString run;
    // An escaped quote has to stand outside the quoted runs, so the run before it is closed first.
    // An empty run writes nothing, which avoids a stray pair of quotes.
    auto flush = [&] {
        if (!run.isEmpty())
            out += QLatin1Char('"') + run + QLatin1Char('"');
        run.clear();
    };
    for (const QChar c : text) {
        if (c == QLatin1Char('"')) {
            flush();
            out += QLatin1String("\\\"");
        } else {
            run += c;
        }
    }
    flush();
}

// The spreadsheet number format of one section of a display mask.
QString numberSection(const QString &section)
{
    const NumberMaskSection m = parseNumberMaskSection(section);
    QString out;
    appendLiteral(out, m.prefix);
    if (m.hasDigits) {
        // A thousands separator needs at least four places to sit between, and any other number at
        // least one. The mask ,0.000 asks for one digit, so length is 4, the places are ###0 and
        // the comma after the first makes #,##0.
        const int length = std::max(m.minIntDigits, m.thousands ? 4 : 1);
        QString integer = QString(length - m.minIntDigits, QLatin1Char('#')) + QString(m.minIntDigits, QLatin1Char('0'));
        if (m.thousands)
            integer.insert(1, QLatin1Char(','));
        out += integer;
        // Required decimals become 0 and optional ones #: at least one and at most three give
        // .0##.
        if (m.maxDecimals > 0)
            out += QLatin1Char('.') + QString(m.minDecimals, QLatin1Char('0'))
                   + QString(m.maxDecimals - m.minDecimals, QLatin1Char('#'));
    }
    appendLiteral(out, m.suffix);
    return out;
}

} // namespace

QString spreadsheetNumberFormat(const QString &displayMask)
{
    if (displayMask.isEmpty())
        return QStringLiteral("General");
    // The first three sections cover positive, negative and zero; a fourth would apply to text in
    // a spreadsheet.
    QStringList sections = displayMaskSections(displayMask).mid(0, 3);
    QStringList out;
    for (const QString &section : std::as_const(sections))
        out << numberSection(section);
    return out.join(QLatin1Char(';'));
}

QString spreadsheetDateFormat(const QString &dateMask)
{
    const FormatSettings &settings = FormatSettings::current();
    if (dateMask.isEmpty())
        return spreadsheetDateFormat(settings.shortDateFormat);
    QString out;
    // Tells minutes from months. Separators leave it set, so in dd/mm hh:mm the first mm is the
    // month and the second the minutes.
    bool afterHour = false;
    for (int i = 0; i < dateMask.size();) {
        const QChar c = dateMask.at(i);
        const QChar lower = c.toLower();
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const int end = dateMask.indexOf(c, i + 1);
            appendLiteral(out, dateMask.mid(i + 1, end < 0 ? -1 : end - i - 1));
            // A quote that is never closed takes the rest of the mask as literal text.
            i = end < 0 ? int(dateMask.size()) : end + 1;
            continue;
        }
        // Both markers are looked for before the runs of letters, or the m in am/pm would be taken
        // for a month or minutes.
        if (dateMask.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
            out += QLatin1String("AM/PM");
            i += 5;
            continue;
        }
        if (dateMask.mid(i, 3).compare(QLatin1String("a/p"), Qt::CaseInsensitive) == 0) {
            out += QLatin1String("A/P");
            i += 3;
            continue;
        }
        const int n = dateMaskRunLength(dateMask, i);
        switch (lower.unicode()) {
        case 'd':
            // One to four d are the same in both notations; five or more stand for the short date
            // format.
            out += n <= 4 ? QString(n, QLatin1Char('d')) : spreadsheetDateFormat(settings.shortDateFormat);
            afterHour = false;
            break;
        case 'm':
            // Right after an hour, m is the minutes in both notations.
            out += QString(std::min(n, afterHour ? 2 : 4), QLatin1Char('m'));
            afterHour = false;
            break;
        case 'n':
            // Spreadsheets have no letter n for minutes; they read m as minutes next to hours or
            // seconds.
            out += QString(std::min(n, 2), QLatin1Char('m'));
            afterHour = false;
            break;
        case 'y':
            out += n <= 2 ? QLatin1String("yy") : QLatin1String("yyyy");
            break;
        case 'h':
            out += QString(std::min(n, 2), QLatin1Char('h'));
            afterHour = true;
            break;
        case 's':
            out += QString(std::min(n, 2), QLatin1Char('s'));
            break;
        case 'z':
            // Fractions of a second are written as zeros: ss.zzz becomes ss.000, and one or two z
            // give a single zero.
            out += QString(n >= 3 ? 3 : 1, QLatin1Char('0'));
            break;
        case 't':
            // A single t is hours and minutes, and a longer run is the long time format.
            out += spreadsheetDateFormat(n == 1 ? QStringLiteral("hh:nn") : settings.longTimeFormat);
            afterHour = false;
            break;
        case 'c':
            out += spreadsheetDateFormat(settings.shortDateFormat) + QLatin1Char(' ')
                   + spreadsheetDateFormat(settings.longTimeFormat);
            break;
        case '/':
        case ':':
        case ' ':
        case '-':
        case '.':
        case ',':
            out += QString(n, c);
            break;
        default:
            appendLiteral(out, QString(n, c));
            break;
        }
        i += n;
    }
    return out;
}
