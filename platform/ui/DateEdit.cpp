/*
 * Keeps a date as the text of a masked line edit and parses it anew whenever the date is asked
 * for. Each change of the text, typed or set, reaches textChanged, which compares the result with
 * m_last and emits dateChanged only for a new one. Changes by the user also reach the virtual
 * textEdited, and a step first asks startEditing. Impossible dates are let through while typing
 * and stopped in beforeExit.
 */
#include "platform/ui/DateEdit.h"

#include "platform/core/Errors.h"
#include "platform/ui/MessageService.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionSpinBox>

namespace {

QString digitsOf(const QString &text)
{
    QString digits;
    for (const QChar c : text)
        if (c.isDigit())
            digits += c;
    return digits;
}

QDate parseDate(const QString &text)
{
    const QString d = digitsOf(text);
    if (d.size() != 8)
        return QDate();
    // "15/03/2024" gives "15032024", read as day 15, month 03, year 2024. An impossible day such
    // as 31/02/2026 gives an invalid QDate.
    return QDate(d.mid(4, 4).toInt(), d.mid(2, 2).toInt(), d.left(2).toInt());
}

} // namespace

DateEdit::DateEdit(QWidget *parent) : QAbstractSpinBox(parent)
{
    // The base spin box knows no value type: keyboard tracking off keeps it
    // from interpreting the text itself.
    setKeyboardTracking(false);
    setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    lineEdit()->setInputMask(QStringLiteral("99/99/9999;_"));
    connect(lineEdit(), &QLineEdit::textChanged, this, [this] { textChanged(); });
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] {
        if (!m_loading)
            textEdited();
    });
}

DateEdit::~DateEdit() = default;

QDate DateEdit::date() const
{
    return parseDate(lineEdit()->text());
}

bool DateEdit::isEmpty() const
{
    return digitsOf(lineEdit()->text()).isEmpty();
}

bool DateEdit::hasValidText() const
{
    return isEmpty() || date().isValid();
}

QString DateEdit::displayedText() const
{
    return lineEdit()->displayText();
}

void DateEdit::setDate(const QDate &date)
{
    m_loading = true;
    lineEdit()->setText(date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    m_loading = false;
    // If setText changed the text, the signal has already led here; the comparison with m_last
    // keeps the second call silent.
    textChanged();
}

void DateEdit::textChanged()
{
    const QDate now = date();
    // A half-typed date is not reported as empty: m_last stays, so deleting a digit and typing it
    // again emits nothing.
    if (now == m_last || (!now.isValid() && !isEmpty()))
        return;
    m_last = now;
    emit dateChanged(now);
}

QValidator::State DateEdit::validate(QString &, int &) const
{
    // The mask admits digits only; whether they form a date is checked on exit.
    return QValidator::Acceptable;
}

void DateEdit::stepBy(int steps)
{
    if (isReadOnly() || !startEditing())
        return;
    // An empty or unfinished box counts from today, so one step up gives tomorrow.
    const QDate base = date().isValid() ? date() : QDate::currentDate();
    setDate(base.addDays(steps));
    // Called by hand because setDate counts as loading, not as an edit by the user.
    textEdited();
    lineEdit()->selectAll();
}

QAbstractSpinBox::StepEnabled DateEdit::stepEnabled() const
{
    return isReadOnly() ? StepNone : (StepUpEnabled | StepDownEnabled);
}

QSize DateEdit::sizeHint() const
{
    ensurePolished();
    const QFontMetrics fm(font());
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    const QSize text(fm.horizontalAdvance(QStringLiteral("00/00/00000")) + 6, lineEdit()->sizeHint().height());
    return style()->sizeFromContents(QStyle::CT_SpinBox, &option, text, this);
}

QSize DateEdit::minimumSizeHint() const
{
    return sizeHint();
}

bool DateEdit::startEditing()
{
    return true;
}

void DateEdit::textEdited()
{
}

bool DateEdit::beforeExit()
{
    if (!hasValidText()) {
        lineEdit()->selectAll();
        throw Error(QStringLiteral("A data %1 não é válida.").arg(displayedText().trimmed()));
    }
    return true;
}
