/*
 * Turns an INI-style byte buffer into one in-memory table of translations and answers lookups from
 * it. loadFile decodes the bytes, counts section headers as it walks the lines and keeps entries
 * of the wanted section; text reads that table while the active flag is set. Loading does not
 * touch the flag, so translations show once a caller has both loaded and activated.
 */
#include "platform/ui/GridLocalizer.h"

#include <QFile>
#include <QStringConverter>

namespace {

QString decode(const QByteArray &bytes)
{
    QByteArray data = bytes;
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    // Stateless makes a sequence cut off at the end count as an error instead of being held for a
    // next chunk.
    auto utf8 = QStringDecoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(data);
    if (utf8.hasError())
        text = QString::fromLatin1(data);
    return text;
}

QString unquote(const QString &raw)
{
    QString value = raw.trimmed();
    // The size check keeps a lone quote from serving as both opening and closing one.
    if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
        value = value.mid(1, value.size() - 2);
    value.replace(QLatin1String("\\n"), QLatin1String("\n"));
    return value;
}

} // namespace

GridLocalizer &GridLocalizer::instance()
{
    static GridLocalizer localizer;
    return localizer;
}

bool GridLocalizer::loadFile(const QString &path, int languageIndex)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QString text = decode(file.readAll());

    QHash<QString, QString> texts;
    QStringList languages;
    // Starts at -1 so that the first header gives section 0.
    int section = -1;
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#')))
            continue;
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            ++section;
            languages << trimmed.mid(1, trimmed.size() - 2).trimmed();
            continue;
        }
        if (section != languageIndex)
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Only the first '=' splits: "a=b=c" gives id "a" and value "b=c".
        if (eq <= 0)
            continue;
        const QString id = line.left(eq).trimmed();
        // A repeated id replaces the earlier entry.
        if (!id.isEmpty())
            texts.insert(id, unquote(line.mid(eq + 1)));
    }
    m_texts = std::move(texts);
    m_languages = std::move(languages);
    return true;
}

QString GridLocalizer::text(const QString &id, const QString &fallback) const
{
    if (!m_active)
        return fallback;
    const auto it = m_texts.constFind(id);
    return it == m_texts.constEnd() ? fallback : *it;
}

void GridLocalizer::clear()
{
    m_texts.clear();
    m_languages.clear();
    m_active = false;
}
