/*
 * Ties the date box to its field through two link callbacks, one showing the field and one writing
 * the date, while keys and edits first ask for edit mode.
 */
#include "platform/ui/DBDateEdit.h"

#include "platform/core/Errors.h"
#include "platform/db/Field.h"
#include "platform/ui/DataControlKeys.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/MessageService.h"

#include <QKeyEvent>
#include <QLineEdit>

DBDateEdit::DBDateEdit(QWidget *parent) : DateEdit(parent)
{
    m_link.onDataChange = [this] { showField(); };
    m_link.onUpdateData = [this] { writeField(); };
}

DBDateEdit::~DBDateEdit() = default;

void DBDateEdit::showField()
{
    Field *f = m_link.field();
    setDate(f ? f->asDateTime().date() : QDate());
}

void DBDateEdit::writeField()
{
    Field *f = m_link.field();
    if (!f)
        return;
    // The exception leaves through updateRecord, which lets beforeExit keep the focus.
    if (!hasValidText())
        throw Error(QStringLiteral("A data %1 não é válida.").arg(displayedText().trimmed()));
    const QDate d = date();
    const QDateTime held = f->asDateTime();
    // A field holding 5 May 14:30 keeps its time when the box still says 5 May.
    if (held.isValid() && held.date() == d)
        return;
    f->setAsDateTime(d.isValid() ? d.startOfDay() : QDateTime());
}

bool DBDateEdit::startEditing()
{
    return startFieldEdit();
}

void DBDateEdit::textEdited()
{
    // Catches text changes that did not pass the check in keyPressEvent.
    if (!m_link.isEditing() && !startEditing()) {
        beep();
        showField();
        return;
    }
    m_link.setModified();
}

void DBDateEdit::keyPressEvent(QKeyEvent *event)
{
    // Esc is taken only while a change is pending; otherwise DateEdit gets it.
    if (event->key() == Qt::Key_Escape && m_link.isModified()) {
        m_link.reset();
        event->accept();
        return;
    }
    if (!isReadOnly() && keyChangesText(event) && !startEditing()) {
        beep();
        event->accept();
        return;
    }
    DateEdit::keyPressEvent(event);
}

bool DBDateEdit::beforeExit()
{
    try {
        m_link.updateRecord();
    } catch (...) {
        // The refused text is selected for retyping, and rethrowing makes the exit step fail.
        lineEdit()->selectAll();
        throw;
    }
    return true;
}
