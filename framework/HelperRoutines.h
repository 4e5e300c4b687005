#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

class QWidget;

// Switches every control inside container (at any depth) between editable and
// locked. Plain and data edit boxes (QLineEdit and its descendants) become
// read-only when enable is false, so their text can still be selected and
// copied; the numeric edit, masked edits (a QLineEdit with an input mask),
// memos, buttons of every kind (tool buttons, check boxes, radio buttons), date
// and spin edits, combo boxes and grids (item views) get enabled := enable, as
// a whole (their inner parts are left alone). Labels, tab bars and sliders stay
// as they are; panels, group boxes and other containers are walked into.
void HabilitaControles(QWidget *container, bool enable);
// The same, leaving the controls in leftAlone (and what they hold) as they are.
void HabilitaControles(QWidget *container, bool enable, const QList<QWidget *> &leftAlone);

// ifTrue when condition holds, else ifFalse.
template <class T>
T Iif(bool condition, T ifTrue, T ifFalse)
{
    return condition ? ifTrue : ifFalse;
}

// ifTrue when condition converts to true (a non-zero number, true, the texts
// "true" or "1"), else ifFalse.
QVariant Iif(const QVariant &condition, const QVariant &ifTrue, const QVariant &ifFalse);

// value taken with four decimals, truncated toward zero, plus 1 when the part cut
// off is 0.5 or more: positive halves round up, negative values are truncated
// (2.5 gives 3, -2.5 and -2.7 give -2).
int ArredondaInteiro(double value);

// round(value * 10^decimals) / 10^decimals, exact halves going to the even
// neighbour (0.125 with 2 decimals gives 0.12).
double RoundDecimals(double value, int decimals);

// The characters '0' to '9' of text, in their order.
QString DigitsOnly(const QString &text);

// The first day of date's month, at midnight.
QDateTime FirstDayOfMonth(const QDateTime &date);
