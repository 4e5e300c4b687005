#pragma once

#include "platform/ui/ControlEvents.h"

#include <QAbstractSpinBox>
#include <QDate>

// A date box with masked "dd/mm/yyyy" input. It may be empty (a null date).
// Up and Down move the date by a day. Leaving the box with a text that is
// neither empty nor a date keeps the focus and reports "A data 31/02/2026
// não é válida.".
class DateEdit : public QAbstractSpinBox, public ControlFocusSteps
{
    Q_OBJECT
public:
    explicit DateEdit(QWidget *parent = nullptr);
    ~DateEdit() override;

    // The date shown; a null QDate when the box is empty or its text is no date.
    QDate date() const;
    // Shows date (a null date empties the box).
    void setDate(const QDate &date);
    void clear() override { setDate(QDate()); }
    // True when the box is empty (no digit typed).
    bool isEmpty() const;
    // True when the text is empty or a whole, valid date.
    bool hasValidText() const;
    // The text as the user sees it ("15/03/2024", "  /  /    " when empty).
    QString displayedText() const;

    QValidator::State validate(QString &input, int &pos) const override;
    void stepBy(int steps) override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The box holds another date (or became empty).
    void dateChanged(const QDate &date);

protected:
    StepEnabled stepEnabled() const override;
    bool beforeExit() override;
    // Whether the user may change the date now; a data-bound box asks its field.
    virtual bool startEditing();
    // The user changed the text.
    virtual void textEdited();

private:
    void textChanged();

    QDate m_last;
    bool m_loading = false;
};
