#pragma once

#include "platform/ui/ControlEvents.h"

#include <QLineEdit>

// The numeric entry box. It holds its number as text (Value is always read from
// the text), accepts only the keys that can form a number with Decimals
// decimals, shows the plain fixed-point text while it has the focus and the
// value right-aligned with thousands separators while it does not, and keeps
// the focus while the value lies outside MinValue..MaxValue (both 0: no range).
// Separators are those of FormatSettings::current().
//
// Whatever reaches the text by the user's hand, typed, pasted or dropped,
// must read as a number of the box: a leading minus sign, digits, and with
// Decimals a decimal separator followed by at most Decimals digits; at most
// MaxDigits integer digits; and, as typed text, fitting the box's width.
// Other text is refused with the beep and the text stays as it was.
class TNumEdit : public QLineEdit, public ControlFocusSteps
{
    Q_OBJECT
public:
    explicit TNumEdit(QWidget *parent = nullptr);

    // The number in the text: its digits and first decimal separator, negative
    // when the text begins with a minus sign; 0 for an empty text.
    double Value() const;
    // Writes the value as fixed-point text with Decimals decimals (no thousands
    // separators); selects the whole text when the control has the focus.
    void setValue(double value);

    int Decimals() const { return m_decimals; }
    // Stores the count of decimals and rewrites the text from the current value.
    void setDecimals(int decimals);

    double MinValue() const { return m_minValue; }
    void setMinValue(double value) { m_minValue = value; }
    double MaxValue() const { return m_maxValue; }
    void setMaxValue(double value) { m_maxValue = value; }

    bool ShowSeparator() const { return m_showSeparator; }
    void setShowSeparator(bool show);

    Qt::Alignment Alignment() const { return alignment(); }
    void setAlignment(Qt::Alignment alignment);

    // Called, with the control as sender, when the focus leaves the control while
    // the value is out of range; without it the system beep sounds.
    NotifyEvent OnOutOfRange;

    void Clear() { clear(); }

    // Integer digits the box takes: a double holds that many exactly, so the
    // value is always finite and converts to a 64-bit integer.
    static constexpr int MaxDigits = 15;

    // The number a text reads as in this control (see Value).
    double TextToValue(const QString &text) const;
    // True when the user may leave text in the box (see above), growing from
    // the current text.
    bool acceptsText(const QString &text) const;
    // True when there is no range or MinValue <= Value <= MaxValue.
    bool CheckRange() const;
    // What the control shows now: its text while focused, else the formatted value.
    QString shownText() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

    void beforeEnter() override;
    void afterEnter() override;
    bool beforeExit() override;

private:
    QString fixedText(double value) const;
    bool fitsWidth(const QString &text) const;
    void insertCharacter(QChar key, QKeyEvent *original);

    int m_decimals = 2;
    double m_minValue = 0;
    double m_maxValue = 0;
    bool m_showSeparator = true;
    bool m_selectOnClick = false;
    bool m_reselectOnFocus = false;
};
