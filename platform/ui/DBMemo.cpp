#include "platform/ui/DBMemo.h"

#include "platform/db/Field.h"
#include "platform/ui/DataControlKeys.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/MessageService.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTextDocument>

DBMemo::DBMemo(QWidget *parent) : LimitedMemo(UnknownLengthLimit, parent)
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

int DBMemo::maxLength() const
{
    const Field *f = m_link.field();
    return f && f->size() > 0 ? f->size() : UnknownLengthLimit;
}

void DBMemo::showField()
{
    m_loading = true;
    Field *f = m_link.field();
    const QString text = f ? f->asString() : QString();
    // An untouched empty memo shown empty again stays as it is: nothing to lay out.
    const QTextDocument *shown = document();
    if (!text.isEmpty() || !shown->isEmpty() || shown->isUndoAvailable() || shown->isRedoAvailable())
        setPlainText(text);
    m_loading = false;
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
    if (!isReadOnly() && (keyChangesText(event) || lineBreak)) {
        // A paste too long for the column is refused before the record goes
        // into edit.
        if (!keyFits(event)
            || (event->matches(QKeySequence::Paste) && !pasteFits(QGuiApplication::clipboard()->mimeData()))) {
            event->accept();
            return;
        }
        if (!startFieldEdit()) {
            beep();
            event->accept();
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

void DBMemo::insertFromMimeData(const QMimeData *source)
{
    // Refused before the dataset goes into edit and before any layout: a
    // text longer than the column would freeze the window for nothing.
    if (!pasteFits(source))
        return;
    if (!startFieldEdit()) {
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
