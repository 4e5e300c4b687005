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
    for (const QChar c : text)
        quote = quote || !plain.contains(c);
    if (!quote) {
        out += text;
        return;
    }
    QString run;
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

QStringList maskSections(const QString &mask)
{
    QStringList sections;
    QString current;
    QChar quote;
    for (const QChar c : mask) {
        if (!quote.isNull()) {
            current += c;
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            current += c;
        } else if (c == QLatin1Char(';')) {
            sections << current;
            current.clear();
        } else {
            current += c;
        }
    }
    sections << current;
    return sections;
}

// One section of a display mask, read as formatFloat reads it.
QString numberSection(const QString &section)
{
    QString prefix, suffix, pending;
    int minInt = 0, minDec = 0, maxDec = 0;
    bool thousands = false, digits = false, inDecimals = false, seen = false;
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const int end = section.indexOf(c, i + 1);
            (seen ? pending : prefix) += section.mid(i + 1, end < 0 ? -1 : end - i - 1);
            i = end < 0 ? int(section.size()) : end;
            continue;
        }
        const bool placeholder = c == QLatin1Char('0') || c == QLatin1Char('#');
        if (!placeholder && c != QLatin1Char('.') && c != QLatin1Char(',')) {
            (seen ? pending : prefix) += c;
            continue;
        }
        suffix += pending;
        pending.clear();
        seen = true;
        if (c == QLatin1Char('.')) {
            inDecimals = true;
        } else if (c == QLatin1Char(',')) {
            thousands = thousands || !inDecimals;
        } else {
            digits = true;
            if (inDecimals) {
                ++maxDec;
                if (c == QLatin1Char('0'))
                    minDec = maxDec;
            } else if (c == QLatin1Char('0')) {
                ++minInt;
            }
        }
    }
    suffix += pending;

    QString out;
    appendLiteral(out, prefix);
    if (digits) {
        const int length = std::max(minInt, thousands ? 4 : 1);
        QString integer = QString(length - minInt, QLatin1Char('#')) + QString(minInt, QLatin1Char('0'));
        if (thousands)
            integer.insert(1, QLatin1Char(','));
        out += integer;
        if (maxDec > 0)
            out += QLatin1Char('.') + QString(minDec, QLatin1Char('0')) + QString(maxDec - minDec, QLatin1Char('#'));
    }
    appendLiteral(out, suffix);
    return out;
}

int runLength(const QString &mask, int i)
{
    const QChar c = mask.at(i).toLower();
    int n = 1;
    while (i + n < mask.size() && mask.at(i + n).toLower() == c)
        ++n;
    return n;
}

} // namespace

QString spreadsheetNumberFormat(const QString &displayMask)
{
    if (displayMask.isEmpty())
        return QStringLiteral("General");
    QStringList sections = maskSections(displayMask).mid(0, 3);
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
    bool afterHour = false;
    for (int i = 0; i < dateMask.size();) {
        const QChar c = dateMask.at(i);
        const QChar lower = c.toLower();
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const int end = dateMask.indexOf(c, i + 1);
            appendLiteral(out, dateMask.mid(i + 1, end < 0 ? -1 : end - i - 1));
            i = end < 0 ? int(dateMask.size()) : end + 1;
            continue;
        }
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
        const int n = runLength(dateMask, i);
        switch (lower.unicode()) {
        case 'd':
            out += n <= 4 ? QString(n, QLatin1Char('d')) : spreadsheetDateFormat(settings.shortDateFormat);
            afterHour = false;
            break;
        case 'm':
            // Right after an hour, m is the minutes in both notations.
            out += QString(std::min(n, afterHour ? 2 : 4), QLatin1Char('m'));
            afterHour = false;
            break;
        case 'n':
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
            out += QString(n >= 3 ? 3 : 1, QLatin1Char('0'));
            break;
        case 't':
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
