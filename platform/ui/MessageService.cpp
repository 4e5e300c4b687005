/*
 * Shows message boxes, or answers them from a script while one is active. showMessage settles the
 * caption, reports the text to the observer, then either records a ShownMessage in the innermost
 * script or runs a modal QMessageBox. Both paths use messageOwner to pick the window, which relies
 * on the form noted last and on the form whose show is running. This state is global to the
 * process, and the scope objects (MessageScript, ShowingForm, DatabaseWordsShown) change it when
 * built and put it back when destroyed.
 */
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace {

MessageScript *activeScript = nullptr;
// Guarded pointers, since a noted form may be destroyed while it is still recorded here; it then
// reads as null and messageOwner passes on to its next candidate.
QPointer<QWidget> lastActivatedForm;
// The form whose show is running, and the modal window that was up when it began.
QPointer<QWidget> showingForm;
QPointer<QWidget> modalAtShow;
void (*scriptedBoxClosedHook)() = nullptr;
void (*shownMessageObserver)(const QString &, const QString &) = nullptr;
// A count rather than a flag, so that the end of an inner scope doesn't end the outer one.
int databaseWordsDepth = 0;

QString standardCaption(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Warning:
        return QStringLiteral("Aviso");
    case MessageIcon::Error:
        return QStringLiteral("Erro");
    case MessageIcon::Information:
        return QStringLiteral("Informação");
    case MessageIcon::Confirmation:
        return QStringLiteral("Confirmação");
    case MessageIcon::None:
        break;
    }
    return QString();
}

int firstButton(MessageButtons buttons)
{
    return buttons == MessageButtons::YesNo || buttons == MessageButtons::YesNoCancel ? ModalResult::Yes
                                                                                      : ModalResult::Ok;
}

int closedWithoutButton(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::Ok:
        return ModalResult::Ok;
    case MessageButtons::YesNo:
        return ModalResult::No;
    case MessageButtons::OkCancel:
    case MessageButtons::YesNoCancel:
        break;
    }
    return ModalResult::Cancel;
}

QString displayText(QString text)
{
    // The pairs go first: if the lone "\r" were replaced first, "a\r\nb" would become "a\n\nb" and
    // show an empty line.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

int showRealBox(const QString &text, const QString &caption, MessageIcon icon, MessageButtons buttons, QWidget *owner)
{
    QMessageBox::Icon boxIcon = QMessageBox::NoIcon;
    switch (icon) {
    case MessageIcon::Warning:
        boxIcon = QMessageBox::Warning;
        break;
    case MessageIcon::Error:
        boxIcon = QMessageBox::Critical;
        break;
    case MessageIcon::Information:
        boxIcon = QMessageBox::Information;
        break;
    case MessageIcon::Confirmation:
        boxIcon = QMessageBox::Question;
        break;
    case MessageIcon::None:
        break;
    }
    QMessageBox box(boxIcon, caption, displayText(text), QMessageBox::NoButton, messageOwner(owner));
    // A box is never the window whose closing ends the host's application,
    // even when no window of the library is shown to own it.
    box.setAttribute(Qt::WA_QuitOnClose, false);
    // Pairs each Qt button with the code callers compare with. The list gives the buttons to add,
    // the default (its first entry) and the translation of the pressed button back to a result.
    struct Choice
    {
        QMessageBox::StandardButton button;
        int result;
    };
    QList<Choice> choices;
    switch (buttons) {
    case MessageButtons::Ok:
        choices = {{QMessageBox::Ok, ModalResult::Ok}};
        break;
    case MessageButtons::OkCancel:
        choices = {{QMessageBox::Ok, ModalResult::Ok}, {QMessageBox::Cancel, ModalResult::Cancel}};
        break;
    case MessageButtons::YesNo:
        choices = {{QMessageBox::Yes, ModalResult::Yes}, {QMessageBox::No, ModalResult::No}};
        break;
    case MessageButtons::YesNoCancel:
        choices = {{QMessageBox::Yes, ModalResult::Yes},
                   {QMessageBox::No, ModalResult::No},
                   {QMessageBox::Cancel, ModalResult::Cancel}};
        break;
    }
    for (const Choice &c : choices)
        box.addButton(c.button);
    box.setDefaultButton(choices.first().button);
    box.exec();
    // When no button was clicked this is NoButton, which matches no choice, so the result comes
    // from closedWithoutButton.
    const QMessageBox::StandardButton pressed = box.standardButton(box.clickedButton());
    for (const Choice &c : choices)
        if (c.button == pressed)
            return c.result;
    return closedWithoutButton(buttons);
}

} // namespace

QWidget *messageOwner(QWidget *owner)
{
    // Without a widget application (a scripted box in a console program)
    // there is no window to belong to.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return nullptr;
    // Yields the top-level window of a widget, or null when the widget is null or its window is
    // hidden, so each candidate below is tried in turn until one is visible.
    auto shown = [](QWidget *w) { return w && w->window()->isVisible() ? w->window() : nullptr; };
    if (QWidget *w = shown(owner))
        return w;
    // The modal window must be the same as when the show began; none then and none now also counts
    // as the same. If a dialog has opened since, the two differ and the active window is tried
    // instead.
    if (QWidget *w = shown(showingForm.data()); w && QApplication::activeModalWidget() == modalAtShow.data())
        return w;
    // Right after a file or print dialog closed the window manager has not yet
    // activated the window below it, and the active window is none.
    if (QWidget *w = shown(QApplication::activeWindow()))
        return w;
    if (QWidget *w = shown(QApplication::activeModalWidget()))
        return w;
    if (QWidget *w = shown(lastActivatedForm.data()))
        return w;
    return shown(QApplication::focusWidget());
}

void noteActivatedForm(QWidget *window)
{
    lastActivatedForm = window;
}

// The previous pair is kept so that a form shown from within another form's show hands back to the
// outer one when it ends.
detail::ShowingForm::ShowingForm(QWidget *form) : m_previousForm(showingForm), m_previousModal(modalAtShow)
{
    showingForm = form;
    modalAtShow = QApplication::activeModalWidget();
}

detail::ShowingForm::~ShowingForm()
{
    showingForm = m_previousForm;
    modalAtShow = m_previousModal;
}

int showMessage(const QString &text, const QString &caption, MessageIcon icon, MessageButtons buttons, QWidget *owner)
{
    const QString shownCaption = caption.isEmpty() ? standardCaption(icon) : caption;
    // Reported before the box opens, since a real box blocks until it is closed.
    noteShownMessage(text, shownCaption);
    if (MessageScript *script = activeScript) {
        ShownMessage m;
        m.text = text;
        m.caption = shownCaption;
        m.icon = icon;
        m.buttons = buttons;
        // Resolved before the answer is asked for, so an answerer can examine the window the box
        // would belong to.
        m.window = messageOwner(owner);
        if (script->m_answerer)
            m.result = script->m_answerer(m);
        else
            m.result = script->m_answers.isEmpty() ? firstButton(buttons) : script->m_answers.takeFirst();
        // Appended only once answered, so the record carries its result, and an answerer that
        // reads shown() doesn't find the current box there yet.
        script->m_shown.append(m);
        if (scriptedBoxClosedHook)
            scriptedBoxClosedHook();
        return m.result;
    }
    return showRealBox(text, shownCaption, icon, buttons, owner);
}

void noteShownMessage(const QString &text, const QString &caption)
{
    if (shownMessageObserver)
        shownMessageObserver(text, caption);
}

void beep()
{
    if (activeScript) {
        ++activeScript->m_beeps;
        return;
    }
    QApplication::beep();
}

// Scripts form a stack linked through m_previous, with activeScript at its top. They must be
// destroyed in the reverse order of their creation, as local objects are, or activeScript would be
// set to the wrong script.
MessageScript::MessageScript() : m_previous(activeScript)
{
    activeScript = this;
}

MessageScript::~MessageScript()
{
    activeScript = m_previous;
}

MessageScript &MessageScript::answer(int result)
{
    m_answers.append(result);
    return *this;
}

MessageScript &MessageScript::answerWith(std::function<int(const ShownMessage &)> answerer)
{
    m_answerer = std::move(answerer);
    return *this;
}

void detail::setScriptedBoxClosedHook(void (*hook)())
{
    scriptedBoxClosedHook = hook;
}

void detail::setShownMessageObserver(void (*observer)(const QString &, const QString &))
{
    shownMessageObserver = observer;
}

detail::DatabaseWordsShown::DatabaseWordsShown()
{
    ++databaseWordsDepth;
}

detail::DatabaseWordsShown::~DatabaseWordsShown()
{
    --databaseWordsDepth;
}

bool detail::showingDatabaseWords()
{
    return databaseWordsDepth > 0;
}
