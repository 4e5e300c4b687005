/*
 * Keeps the chosen item and the bound field in step. A change of field, values or captions runs
 * showField, which searches for the field's text through valueOf; a click runs acceptClick, which
 * writes valueOf's text back.
 */
#include "platform/ui/DBRadioGroup.h"

#include "platform/db/Field.h"
#include "platform/ui/HandlerGuard.h"

DBRadioGroup::DBRadioGroup(QWidget *parent) : DBRadioGroup(QString(), parent)
{
}

DBRadioGroup::DBRadioGroup(const QString &caption, QWidget *parent) : RadioGroup(caption, parent)
{
    m_link.onDataChange = [this] { showField(); };
}

DBRadioGroup::~DBRadioGroup() = default;

void DBRadioGroup::setValues(const QStringList &values)
{
    m_values = values;
    showField();
}

void DBRadioGroup::setItems(const QStringList &items)
{
    RadioGroup::setItems(items);
    showField();
}

QString DBRadioGroup::valueOf(int index) const
{
    // With values {A} and items {Yes, No}, index 0 gives A and index 1 gives No.
    if (index >= 0 && index < m_values.size())
        return m_values.at(index);
    return index >= 0 && index < items().size() ? items().at(index) : QString();
}

void DBRadioGroup::showField()
{
    Field *f = m_link.field();
    int index = -1;
    if (f && !f->isNull()) {
        const QString text = f->asString();
        // The search stops at the first match: of two items with equal values, the lower index is
        // chosen.
        for (int i = 0; i < items().size() && index < 0; ++i)
            if (valueOf(i) == text)
                index = i;
    }
    setItemIndex(index);
}

bool DBRadioGroup::acceptClick(int index)
{
    bool written = false;
    guarded(this, [&] {
        if (!m_link.edit())
            return;
        m_link.field()->setAsString(valueOf(index));
        // Stays false when the edit is refused or the write throws.
        written = true;
    });
    // Writing showed the field already; the group only follows when it did not.
    return written && itemIndex() != index;
}
