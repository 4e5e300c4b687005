#pragma once

#include <QPlainTextEdit>

// A plain multi-line text box that holds at most maxLength() characters (line
// breaks included). A paste or drop that would take it past the limit is
// refused whole, with a message naming the limit, before the text reaches the
// box: laying a huge text out would freeze the window. A typed character past
// the limit is refused with the beep. Text set by the program is not limited.
class LimitedMemo : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit LimitedMemo(int maxLength, QWidget *parent = nullptr);

    virtual int maxLength() const { return m_maxLength; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    // False, after the message, when pasting or dropping source would take
    // the text past maxLength().
    bool pasteFits(const QMimeData *source);
    // False, after the beep, when the key types a character past maxLength().
    bool keyFits(const QKeyEvent *event);

private:
    // The length the text would have with the selection replaced by inserted.
    qsizetype lengthWith(qsizetype inserted) const;

    int m_maxLength;
};
