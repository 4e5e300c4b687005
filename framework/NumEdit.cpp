/*
 * Runs a numeric entry box whose text is the only store of its number: each read parses the text
 * and each write formats it again. A typed character passes through keyPressEvent, which turns it
 * into a separator, sign change or digit and adjusts the text around the caret, then through
 * insertCharacter, which tests the outcome with acceptsText before QLineEdit sees it. Paste and
 * drop meet the same test through the validator. Painting swaps in the formatted value while the
 * focus is elsewhere, and the enter and exit steps tidy the text and hold the focus on an
 * out-of-range value.
 */
#include "NumEdit.h"

#include "platform/core/Format.h"
#include "platform/ui/MessageService.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QValidator>

namespace {

// Control characters as keyboards report them: Ctrl with a letter gives the letter's place in the
// alphabet, so V, the 22nd, is 0x16.
constexpr char16_t Backspace = 0x08;
constexpr char16_t CtrlC = 0x03;
constexpr char16_t CtrlV = 0x16;
constexpr char16_t CtrlX = 0x18;

QChar decimalSeparator()
{
    return FormatSettings::current().decimalSeparator;
}

// ASCII digits only; QChar::isDigit would also let in the digits of other scripts.
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// 2 gives ".00"; 0 gives no dot at all, so the mask ends at its integer part.
QString decimalsMask(int decimals)
{
    return decimals > 0 ? QStringLiteral(".") + QString(decimals, QLatin1Char('0')) : QString();
}

// Holds every edit of the user's to the box's own check: QLineEdit asks it
// for typing, pasting, dropping and deleting alike, never for setText.
class NumEditValidator : public QValidator
{
public:
    // The cast only serves to make the edit the QObject parent, which then deletes the validator.
    explicit NumEditValidator(const TNumEdit *edit) : QValidator(const_cast<TNumEdit *>(edit)), m_edit(edit) {}

    // Never answers Intermediate: half-typed texts such as "-" or an empty box must count as
    // acceptable, or the user could not get past them.
    State validate(QString &input, int &) const override
    {
        return m_edit->acceptsText(input) ? Acceptable : Invalid;
    }

private:
    const TNumEdit *m_edit;
};

} // namespace

TNumEdit::TNumEdit(QWidget *parent) : QLineEdit(parent)
{
    QLineEdit::setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QLineEdit::setText(fixedText(0));
    setValidator(new NumEditValidator(this));
    // A refused paste or drop sounds like a refused key.
    connect(this, &QLineEdit::inputRejected, this, [] { beep(); });
}

// Walks the text once with a single position. With '.' and 2 decimals, "-12.34" goes past the
// sign, two digits, the separator and two more digits and ends at the text's end; "12.345" fails
// on its third decimal, and "1a" fails because a character is left over.
bool TNumEdit::acceptsText(const QString &candidate) const
{
    qsizetype at = candidate.startsWith(QLatin1Char('-')) ? 1 : 0;
    // Skips the digits from at on and says how many there were.
    auto digits = [&candidate, &at] {
        const qsizetype from = at;
        while (at < candidate.size() && isDigit(candidate.at(at)))
            ++at;
        return at - from;
    };
    if (digits() > MaxDigits)
        return false;
    if (at < candidate.size() && candidate.at(at) == decimalSeparator() && m_decimals > 0) {
        ++at;
        if (digits() > m_decimals)
            return false;
    }
    if (at < candidate.size())
        return false;
    // Shrinking never fails on the width: only what grows must fit.
    return candidate.size() <= text().size() || fitsWidth(candidate);
}

double TNumEdit::TextToValue(const QString &text) const
{
    // A text equal to the control's own name counts as empty; otherwise a box named Edit1 would
    // read as 1.
    if (!objectName().isEmpty() && text == objectName())
        return 0;
    const QChar separator = decimalSeparator();
    QString number = QStringLiteral("0");
    bool hasSeparator = false;
    for (const QChar c : text) {
        if (isDigit(c)) {
            number += c;
        } else if (c == separator && !hasSeparator) {
            number += QLatin1Char('.');
            hasSeparator = true;
        }
    }
    double value = number.toDouble();
    if (number.size() > 1 && text.startsWith(QLatin1Char('-')))
        value = -value;
    // Turns the negative zero that "-0.00" yields into plain zero.
    return value == 0 ? 0.0 : value;
}

double TNumEdit::Value() const
{
    return TextToValue(text());
}

QString TNumEdit::fixedText(double value) const
{
    return formatFloat(QStringLiteral("0") + decimalsMask(m_decimals), value);
}

void TNumEdit::setValue(double value)
{
    QLineEdit::setText(fixedText(value));
    if (hasFocus())
        selectAll();
    update();
}

// The number lives only in the text, so decimals beyond a smaller count are lost for good.
void TNumEdit::setDecimals(int decimals)
{
    m_decimals = qBound(0, decimals, 255);
    setValue(Value());
}

void TNumEdit::setShowSeparator(bool show)
{
    if (show == m_showSeparator)
        return;
    m_showSeparator = show;
    update();
}

void TNumEdit::setAlignment(Qt::Alignment alignment)
{
    if (alignment == this->alignment())
        return;
    QLineEdit::setAlignment(alignment);
    if (hasFocus())
        selectAll();
}

// Both bounds are inclusive. Setting just MaxValue to 100 leaves MinValue at 0 and so rules out
// negative values as well.
bool TNumEdit::CheckRange() const
{
    if (m_minValue == 0 && m_maxValue == 0)
        return true;
    const double value = Value();
    return m_minValue <= value && value <= m_maxValue;
}

QString TNumEdit::shownText() const
{
    if (hasFocus())
        return text();
    const QString mask = (m_showSeparator ? QStringLiteral(",0") : QStringLiteral("0")) + decimalsMask(m_decimals);
    return formatFloat(mask, Value());
}

// A hidden box accepts any length, as its size may not be settled yet. The 4 pixels taken off are
// the 2 on each side that paintEvent also leaves free.
bool TNumEdit::fitsWidth(const QString &candidate) const
{
    // The box does not scroll sideways: what does not fit is not typed.
    if (!isVisible())
        return true;
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    const QMargins margins = textMargins();
    const int width = contents.width() - margins.left() - margins.right() - 4;
    return fontMetrics().horizontalAdvance(candidate) <= width;
}

// The order of the steps matters: the sign and separator cases return or rewrite the text first,
// and the check for a full decimal part works on what they leave.
void TNumEdit::keyPressEvent(QKeyEvent *event)
{
    // Ctrl+A selects the whole text, as in every other edit box.
    if (event->matches(QKeySequence::SelectAll)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    QChar key = keyPressChar(event);
    if (key.isNull()) {
        // Keys that type no character (arrows, Delete, Home, End...) edit as usual.
        QLineEdit::keyPressEvent(event);
        return;
    }
    const QChar separator = decimalSeparator();
    QString current = text();
    int caret = hasSelectedText() ? selectionStart() : cursorPosition();
    int selected = int(selectedText().size());
    // Also true for an empty text (0 of 0), so a minus typed there is inserted as a first
    // character instead of toggling a sign.
    const bool allSelected = selected == current.size();

    // Comma and dot both stand for the configured separator, so either key works.
    if (key == QLatin1Char(',') || key == QLatin1Char('.'))
        key = separator;
    const bool editingKey = key == QChar(Backspace) || key == QChar(CtrlC) || key == QChar(CtrlV) || key == QChar(CtrlX);
    const bool accepted = isDigit(key) || key == separator || key == QLatin1Char('-') || editingKey;
    // With the caret before the minus of a negative number, a digit would give "3-5"; only the
    // minus key is taken there.
    if (!accepted || (Value() < 0 && caret == 0 && selected == 0 && key != QLatin1Char('-'))
        || (key == separator && m_decimals == 0)) {
        beep();
        return;
    }

    // The minus key toggles the sign wherever the caret is: "-12.50" with the caret at 3 becomes
    // "12.50" with the caret at 2. A zero value stays unsigned. The caret is read beforehand
    // because setText moves it.
    if (key == QLatin1Char('-') && !allSelected) {
        const double value = Value();
        const int position = cursorPosition();
        if (value < 0) {
            QLineEdit::setText(current.mid(1));
            setCursorPosition(qMax(0, position - 1));
        } else if (value > 0) {
            QLineEdit::setText(QLatin1Char('-') + current);
            setCursorPosition(position + 1);
        }
        return;
    }

    // A second separator is never inserted: the caret jumps behind the existing one. Without one,
    // digits that would exceed the decimals are cut first: "12345" with the caret at 1 and 2
    // decimals becomes "123", and the insertion then makes "1.23".
    if (key == separator && !allSelected) {
        const int existing = int(current.indexOf(separator));
        if (existing >= 0) {
            setCursorPosition(existing + 1);
            return;
        }
        if (current.size() - caret > m_decimals) {
            QLineEdit::setText(current.left(caret + m_decimals));
            setCursorPosition(caret);
            current = text();
            selected = 0;
        }
    }

    // At most Decimals digits after the separator: a digit typed inside a full
    // decimal part pushes the last one out; at the end it is refused.
    const int separatorAt = int(current.indexOf(separator)) + 1;
    // separatorAt is 0 without a separator. In "1.23" with the caret at 2, typing 9 first shortens
    // the text to "1.2" and then gives "1.92". Editing keys skip the shortening, or Backspace
    // would remove two characters.
    if (separatorAt > 0 && caret >= separatorAt && selected == 0 && current.size() - separatorAt >= m_decimals) {
        if (caret < current.size()) {
            if (!editingKey) {
                QLineEdit::setText(current.left(current.size() - 1));
                setCursorPosition(caret);
            }
        } else if (key != QChar(Backspace)) {
            beep();
            return;
        }
    }
    insertCharacter(key, event);
}

// Editing keys go on as the original event. Other characters need a new event, since the key may
// have been changed from the one pressed, as from comma to dot.
void TNumEdit::insertCharacter(QChar key, QKeyEvent *original)
{
    if (key == QChar(Backspace) || key == QChar(CtrlC) || key == QChar(CtrlV) || key == QChar(CtrlX)) {
        QLineEdit::keyPressEvent(original);
        return;
    }
    QString candidate = text();
    const int start = hasSelectedText() ? selectionStart() : cursorPosition();
    candidate.replace(start, selectedText().size(), key);
    if (!acceptsText(candidate)) {
        beep();
        return;
    }
    QKeyEvent typed(QEvent::KeyPress, Qt::Key(key.unicode()), Qt::NoModifier, QString(key));
    QLineEdit::keyPressEvent(&typed);
}

// Draws the formatted value itself instead of putting it into the text, so text() stays plain and
// no change signal is sent.
void TNumEdit::paintEvent(QPaintEvent *event)
{
    if (hasFocus()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame option;
    initStyleOption(&option);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
    QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    r = r.marginsRemoved(textMargins()).adjusted(2, 0, -2, 0);
    painter.setClipRect(r);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    painter.drawText(r, int(alignment()), shownText());
}

// The click that brings the focus selects the whole text, after the base class has placed its
// caret; later clicks place the caret as usual.
void TNumEdit::mousePressEvent(QMouseEvent *event)
{
    if (m_selectOnClick && event->button() == Qt::LeftButton) {
        m_selectOnClick = false;
        if (hasFocus()) {
            QLineEdit::mousePressEvent(event);
            selectAll();
        }
        return;
    }
    QLineEdit::mousePressEvent(event);
}

// The flag is set anew at each focus-in, so one left from an earlier visit cannot affect a later
// click.
void TNumEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    m_selectOnClick = event->reason() == Qt::MouseFocusReason;
    if (m_reselectOnFocus) {
        m_reselectOnFocus = false;
        selectAll();
    }
}

void TNumEdit::beforeEnter()
{
    QLineEdit::setText(fixedText(Value()));
}

void TNumEdit::afterEnter()
{
    selectAll();
}

// Returning false refuses the exit. The handler runs from a copy, so it may replace OnOutOfRange;
// it must not delete the control, which is still used afterwards. The selection is made now and
// again at the next focus-in.
bool TNumEdit::beforeExit()
{
    if (CheckRange()) {
        update();
        return true;
    }
    if (OnOutOfRange) {
        const NotifyEvent handler = OnOutOfRange;
        handler(this);
    } else {
        beep();
    }
    selectAll();
    m_reselectOnFocus = true;
    return false;
}
