/*
 * Holds a SQL text both as a list of lines and as one joined string, building either form from the
 * other when it is asked for. Two flags tell which form is current, and at least one of them is
 * always set. Edits of single lines go through lineList(), which cuts the text if needed, and then
 * changed(), which drops the joined text and calls the owner; the reverse order would lose a text
 * not yet cut.
 */
#include "SqlLines.h"

#include "platform/core/Errors.h"


namespace {
[[noreturn]] void outOfRange(int index)
{
    throw Error(QStringLiteral("Erro interno: o texto SQL não tem a linha %1.").arg(index),
                QStringLiteral("List index out of bounds (%1)").arg(index));
}
} // namespace

QString SqlLines::at(int index) const
{
    if (index < 0 || index >= count())
        outOfRange(index);
    return lineList().at(index);
}

void SqlLines::set(int index, const QString &line)
{
    if (index < 0 || index >= count())
        outOfRange(index);
    lineList()[index] = line;
    changed();
}

void SqlLines::add(const QString &line)
{
    lineList().append(line);
    changed();
}

void SqlLines::insert(int index, const QString &line)
{
    if (index < 0 || index > count())
        outOfRange(index);
    lineList().insert(index, line);
    changed();
}

void SqlLines::removeAt(int index)
{
    if (index < 0 || index >= count())
        outOfRange(index);
    lineList().removeAt(index);
    changed();
}

void SqlLines::clear()
{
    m_lines.clear();
    m_linesKnown = true;
    changed();
}

namespace {
QStringList splitLines(const QString &text)
{
    // A line ends at CR LF, CR or LF.
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines << text.mid(start, i - start);
        // CR LF counts as one break: without this skip, "a\r\nb" would give an empty line between
        // a and b.
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    lines << text.mid(start);
    // A final break opens no further line, and only one empty piece is dropped: "a\n\n" gives "a"
    // and "", while an empty text gives no lines.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}
} // namespace

QStringList &SqlLines::lineList() const
{
    if (!m_linesKnown) {
        m_lines = splitLines(m_text);
        m_linesKnown = true;
    }
    return m_lines;
}

void SqlLines::setText(const QString &text)
{
    // A text whose lines end in LF only, the last without one, is the text
    // its lines join to: it is kept as it is and cut into lines only if asked.
    if (!text.contains(QLatin1Char('\r')) && !text.endsWith(QLatin1Char('\n'))) {
        m_lines.clear();
        m_linesKnown = false;
        m_text = text;
        m_textKnown = true;
        if (m_changed)
            m_changed();
        return;
    }
    setLines(splitLines(text));
}

void SqlLines::setLines(const QStringList &lines)
{
    m_lines = lines;
    m_linesKnown = true;
    changed();
}

QString SqlLines::text() const
{
    if (!m_textKnown) {
        m_text = m_lines.join(QLatin1Char('\n'));
        m_textKnown = true;
    }
    return m_text;
}

void SqlLines::changed()
{
    m_textKnown = false;
    m_text.clear();
    // Called last, so that an owner who reads text() here gets the new lines joined.
    if (m_changed)
        m_changed();
}
