#pragma once

#include "platform/ui/ModalResult.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

// The one place where message boxes are shown. In normal use each call is a real
// modal QMessageBox; while a MessageScript lives, the boxes are recorded and
// answered from the script instead, so tests read what the user would have read.

enum class MessageIcon { None, Warning, Error, Information, Confirmation };

enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };

// Shows a message box and returns the button pressed as a ModalResult code
// (Ok 1, Cancel 2, Yes 6, No 7). A "\r" (or "\r\n") in the text breaks the line.
// An empty caption gives the standard caption of the icon ("Aviso", "Erro",
// "Informação", "Confirmação"). Closing the box without a button answers Cancel,
// or No when the box has no Cancel button, or Ok for an OK box.
//
// The box belongs to the window of owner (the form that raised it); without
// one, to the form the user works in: the active window, else the topmost
// modal window, else the library's form activated last that is still shown.
// Closing a box never ends the application.
int showMessage(const QString &text, const QString &caption, MessageIcon icon,
                MessageButtons buttons = MessageButtons::Ok, QWidget *owner = nullptr);

// The window a box or dialog raised from owner (nullptr: from no known
// control) belongs to, as showMessage chooses it; nullptr when no window is shown.
QWidget *messageOwner(QWidget *owner = nullptr);

// Records window as the library's form activated last (the form layer calls it).
void noteActivatedForm(QWidget *window);

// The system beep of a refused key or a refused exit.
void beep();

// Reports a message the user is shown to the observer (see
// detail::setShownMessageObserver). showMessage reports every box, scripted or
// real; a window that shows a message of its own (the error window) reports
// it when it shows.
void noteShownMessage(const QString &text, const QString &caption);

struct ShownMessage
{
    QString text;    // as the caller passed it, "\r" included
    QString caption; // as shown (the standard caption when the caller gave none)
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::Ok;
    int result = ModalResult::None;
    QPointer<QWidget> window; // the window the box belongs to (see messageOwner)
};

// Scripts the message boxes while it lives (scripts nest; the innermost wins).
// Answers are used in the order given; a box shown when no answer is left gets
// its first button (Ok, or Yes). When a scripted box "closes", the form that was
// active is activated again, as it is after a real box.
class MessageScript
{
public:
    MessageScript();
    ~MessageScript();
    MessageScript(const MessageScript &) = delete;
    MessageScript &operator=(const MessageScript &) = delete;

    // Queues the answer of the next box (a ModalResult code).
    MessageScript &answer(int result);
    // Answers every box by calling answerer with it, queued answers unused: a
    // test that must stop at the first box it does not expect.
    MessageScript &answerWith(std::function<int(const ShownMessage &)> answerer);

    // Every box shown since the script began, in order.
    const QList<ShownMessage> &shown() const { return m_shown; }
    int count() const { return int(m_shown.size()); }
    // The last box shown; an empty message when none was.
    ShownMessage last() const { return m_shown.isEmpty() ? ShownMessage() : m_shown.last(); }
    // Answers queued and not used yet.
    int pendingAnswers() const { return int(m_answers.size()); }
    // How many times the system beep sounded.
    int beeps() const { return m_beeps; }

private:
    friend int showMessage(const QString &, const QString &, MessageIcon, MessageButtons, QWidget *);
    friend void beep();

    MessageScript *m_previous = nullptr;
    QList<int> m_answers;
    std::function<int(const ShownMessage &)> m_answerer;
    QList<ShownMessage> m_shown;
    int m_beeps = 0;
};

namespace detail {
// Called after a scripted box was answered (the form layer reactivates the active form).
void setScriptedBoxClosedHook(void (*hook)());
// Called with the text and caption of every message noted as shown (the test
// suites read them for English words); nullptr removes it.
void setShownMessageObserver(void (*observer)(const QString &text, const QString &caption));

// While one lives, the messages shown are the database's own words as it
// gave them: a failure of the database shown by the default exception
// handler, which only a suite without the error window (the library's
// handler once the host connected, which words them) still meets.
class DatabaseWordsShown
{
public:
    DatabaseWordsShown();
    ~DatabaseWordsShown();
    DatabaseWordsShown(const DatabaseWordsShown &) = delete;
    DatabaseWordsShown &operator=(const DatabaseWordsShown &) = delete;
};
// Whether a DatabaseWordsShown lives.
bool showingDatabaseWords();

// While one lives, form's show is running (the form layer makes one around
// its show handler): a box raised without an owner belongs to form, which is
// shown but not yet the active window, unless a modal window has come up
// since the show began (a dialog the show opened owns its own boxes).
class ShowingForm
{
public:
    explicit ShowingForm(QWidget *form);
    ~ShowingForm();
    ShowingForm(const ShowingForm &) = delete;
    ShowingForm &operator=(const ShowingForm &) = delete;

private:
    QPointer<QWidget> m_previousForm;
    QPointer<QWidget> m_previousModal;
};
} // namespace detail
