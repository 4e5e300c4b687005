#pragma once

// Every message a suite shows (a box, scripted or real, the error window) is
// read for English words, by the rules of the window walk (EnglishTexts.h):
// a message with one fails the test function that showed it. The suites
// labelled gui link this check; it needs nothing from them. A failure of the
// database shown by the default exception handler (in a suite without the
// error window, which words it for the user) is not read.

#include <QString>
#include <QStringList>

// Takes a message with English words ("caption: text (words)"): the current
// scope below collects it, else the running test function fails with it.
void noteEnglishMessage(const QString &message);

// While it lives, messages with English words are collected here instead of
// failing the test: a test that shows such a message on purpose (a text of
// its own, the database's untranslated words) reads what was caught.
class EnglishMessagesCaught
{
public:
    EnglishMessagesCaught();
    ~EnglishMessagesCaught();
    EnglishMessagesCaught(const EnglishMessagesCaught &) = delete;
    EnglishMessagesCaught &operator=(const EnglishMessagesCaught &) = delete;

    // "caption: text (words)" of each message caught, in order.
    const QStringList &messages() const { return m_messages; }

private:
    friend void noteEnglishMessage(const QString &);
    EnglishMessagesCaught *m_previous = nullptr;
    QStringList m_messages;
};

// Whether the check is installed in this program (it is in every gui suite).
bool englishMessageCheckInstalled();
