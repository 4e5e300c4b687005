/*
 * Tests the editing shortcuts first, then the deletion keys, then whether the key types a
 * printable character.
 */
#include "platform/ui/DataControlKeys.h"

#include <QKeyEvent>
#include <QKeySequence>

bool keyChangesText(const QKeyEvent *event)
{
    if (event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut)
        || event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)
        || event->matches(QKeySequence::DeleteEndOfWord) || event->matches(QKeySequence::DeleteStartOfWord)
        || event->matches(QKeySequence::DeleteEndOfLine))
        return true;
    switch (event->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        return true;
    default:
        break;
    }
    // Must follow the shortcut tests: Ctrl+V carries Ctrl too and would be turned away here.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = event->text();
    // Enter gives a control character, not a printable one, so DBMemo tests line breaks itself.
    return !text.isEmpty() && text.at(0).isPrint();
}
