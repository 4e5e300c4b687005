#include "platform/ui/DBMemo.h"

#include "Field.h"
#include "platform/ui/DataControlKeys.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/MessageService.h"

#include <QKeyEvent>

DBMemo::DBMemo(QWidget *parent) : QPlainTextEdit(parent)
{
    m_link.onDataChange = [this] { showField(); };
    m_link.onUpdateData = [this] {
        if (Field *f = m_link.field())
            f->setAsString(toPlainText());
    };
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_loading)
            m_link.setModified();
    });
}

DBMemo::~DBMemo() = default;

bool DBMemo::canModify() const
{
    return !isReadOnly() && m_link.canModify();
}

void DBMemo::showField()
{
    m_loading = true;
    Field *f = m_link.field();
    setPlainText(f ? f->asString() : QString());
    m_loading = false;
}

bool DBMemo::startEditing()
{
    if (isReadOnly())
        return false;
    bool editing = false;
    guarded(this, [&] { editing = m_link.edit(); });
    return editing;
}

void DBMemo::keyPressEvent(QKeyEvent *event)
{
    const bool lineBreak = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (event->key() == Qt::Key_Escape && m_link.isModified()) {
        m_link.reset();
        event->accept();
        return;
    }
    if (!isReadOnly() && (keyChangesText(event) || lineBreak) && !startEditing()) {
        beep();
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void DBMemo::insertFromMimeData(const QMimeData *source)
{
    if (!startEditing()) {
        beep();
        return;
    }
    QPlainTextEdit::insertFromMimeData(source);
}

bool DBMemo::beforeExit()
{
    m_link.updateRecord();
    return true;
}
