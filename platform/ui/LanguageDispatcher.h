#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <array>

// The language of the texts that the forms take from their text tables:
// 1 Portuguese, 2 Spanish, 3 English (the order of languages()).
class LanguageDispatcher : public QObject
{
    Q_OBJECT
public:
    explicit LanguageDispatcher(QObject *parent = nullptr);

    // The library's dispatcher, to which every form's text table is linked.
    static LanguageDispatcher &main();

    // "Portuguese", "Spanish", "English".
    QStringList languages() const;

    // The active language, 1-based; 1 until somebody sets another.
    int activeLanguage() const { return m_active; }

    // Makes a language active; a number outside 1..3 selects language 1.
    // Emits languageChanged when the language changes.
    void setActiveLanguage(int language);

signals:
    void languageChanged(int language);

private:
    int m_active = 1;
};

// The texts of one form by id (such as "IDS_0"), one per language, following
// the active language of its dispatcher.
class TextTable
{
public:
    explicit TextTable(LanguageDispatcher *dispatcher = &LanguageDispatcher::main());

    void add(const QString &id, const QString &portuguese, const QString &spanish, const QString &english);

    // The text of id in the active language; an empty text for an unknown id.
    QString text(const QString &id) const;

private:
    QPointer<LanguageDispatcher> m_dispatcher;
    QHash<QString, std::array<QString, 3>> m_texts;
};
