/*
 * Checks each insertion by key, paste or drop against the limit before the base class sees it.
 * Both checks rest on lengthWith, which works out the resulting length without changing the
 * document; a refused event simply isn't passed on.
 */
#include "LimitedMemo.h"

#include "MessageService.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>

LimitedMemo::LimitedMemo(int maxLength, QWidget *parent) : QPlainTextEdit(parent), m_maxLength(maxLength) {}

// The selection is subtracted because the insertion replaces it: 10 characters with 3 selected and
// 1 typed give 11 - 1 - 3 + 1 = 8.
qsizetype LimitedMemo::lengthWith(qsizetype inserted) const
{
    const QTextCursor cursor = textCursor();
    // characterCount() counts the paragraph separator that ends the document.
    return document()->characterCount() - 1 - (cursor.selectionEnd() - cursor.selectionStart()) + inserted;
}

bool LimitedMemo::keyFits(const QKeyEvent *event)
{
    const QString typed = event->text();
    // Keys such as Backspace carry an unprintable text and must pass even when the box is full, or
    // nothing could be deleted.
    const bool types = !typed.isEmpty() && (typed.at(0).isPrint() || event->key() == Qt::Key_Return
                                            || event->key() == Qt::Key_Enter);
    if (types && !isReadOnly() && !(event->modifiers() & Qt::ControlModifier) && lengthWith(typed.size()) > maxLength()) {
        beep();
        return false;
    }
    return true;
}

bool LimitedMemo::pasteFits(const QMimeData *source)
{
    // The length is read from the data's text without laying it out.
    if (source && source->hasText() && lengthWith(source->text().size()) > maxLength()) {
        showMessage(QStringLiteral("O texto colado é longo demais para este campo: cabem no máximo %1 caracteres.")
                        .arg(maxLength()),
                    QString(), MessageIcon::Warning);
        return false;
    }
    return true;
}

void LimitedMemo::keyPressEvent(QKeyEvent *event)
{
    if (keyFits(event))
        QPlainTextEdit::keyPressEvent(event);
}

void LimitedMemo::insertFromMimeData(const QMimeData *source)
{
    if (pasteFits(source))
        QPlainTextEdit::insertFromMimeData(source);
}
