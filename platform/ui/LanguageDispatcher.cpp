/*
 * Keeps the active language number and serves each text in that language. A TextTable holds no
 * language of its own: it asks its dispatcher at every lookup, so a switch takes effect at the
 * next call of text.
 */
#include "platform/ui/LanguageDispatcher.h"

LanguageDispatcher::LanguageDispatcher(QObject *parent) : QObject(parent) {}

LanguageDispatcher &LanguageDispatcher::main()
{
    static LanguageDispatcher dispatcher;
    return dispatcher;
}

QStringList LanguageDispatcher::languages() const
{
    return {QStringLiteral("Portuguese"), QStringLiteral("Spanish"), QStringLiteral("English")};
}

void LanguageDispatcher::setActiveLanguage(int language)
{
    if (language < 1 || language > int(languages().size()))
        language = 1;
    if (language == m_active)
        return;
    // Stored before the signal, so slots that look texts up again already get the new language.
    m_active = language;
    emit languageChanged(language);
}

TextTable::TextTable(LanguageDispatcher *dispatcher) : m_dispatcher(dispatcher) {}

void TextTable::add(const QString &id, const QString &portuguese, const QString &spanish, const QString &english)
{
    m_texts.insert(id, {portuguese, spanish, english});
}

QString TextTable::text(const QString &id) const
{
    const auto it = m_texts.constFind(id);
    if (it == m_texts.constEnd())
        return QString();
    // Falls back to language 1 once the dispatcher is destroyed. Language 3 reads index 2.
    const int language = m_dispatcher ? m_dispatcher->activeLanguage() : 1;
    return it->at(std::size_t(language - 1));
}
