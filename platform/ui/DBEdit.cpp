#include "platform/ui/DBEdit.h"

#include "platform/db/Field.h"
#include "platform/ui/DataControlKeys.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/MessageService.h"

#include <QKeyEvent>

DBEdit::DBEdit(QWidget *parent) : QLineEdit(parent)
{
    m_link.onDataChange = [this] { showField(); };
    m_link.onUpdateData = [this] { writeField(); };
    connect(this, &QLineEdit::textEdited, this, [this] { textWasEdited(); });
}

DBEdit::~DBEdit() = default;

void DBEdit::showField()
{
    m_loading = true;
    Field *f = m_link.field();
    // QLineEdit sets its text again for a limit, even an unchanged one; the
    // text is set right after anyway.
    const auto limit = [this](int length) {
        if (maxLength() != length)
            setMaxLength(length);
    };
    if (!f) {
        limit(32767);
        clear();
    } else {
        const bool text = f->dataType() == FieldType::String;
        limit(text && f->size() > 0 ? f->size() : 32767);
        setText(hasFocus() ? f->editText() : f->displayText());
    }
    m_loading = false;
}

void DBEdit::writeField()
{
    if (Field *f = m_link.field())
        f->setAsString(text());
}

void DBEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && m_link.isModified()) {
        m_link.reset();
        selectAll();
        event->accept();
        return;
    }
    if (!isReadOnly() && keyChangesText(event) && !startFieldEdit()) {
        beep();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DBEdit::textWasEdited()
{
    if (m_loading)
        return;
    // Text can also arrive without a key (the context menu's paste, a drop).
    if (!m_link.isEditing() && !startFieldEdit()) {
        beep();
        showField();
        return;
    }
    m_link.setModified();
}

void DBEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    if (!m_link.isModified()) {
        showField();
        // Showing the edit text dropped the selection a Tab into the control makes.
        const Qt::FocusReason reason = event->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason)
            selectAll();
    }
}

void DBEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // A pending text stays as typed until the exit step has written it.
    if (!m_link.isModified())
        showField();
}

bool DBEdit::beforeExit()
{
    try {
        m_link.updateRecord();
    } catch (...) {
        selectAll();
        throw;
    }
    return true;
}
