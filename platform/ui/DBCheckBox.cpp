/*
 * The field alone decides the check mark: data changes, new value texts and clicks all end in
 * showField, which reads the field back.
 */
#include "platform/ui/DBCheckBox.h"

#include "platform/db/Field.h"
#include "platform/ui/HandlerGuard.h"

namespace {

// Entries are compared whole and untrimmed, so "Y; Yes" does not match the text "Yes".
bool listHas(const QString &values, const QString &text)
{
    const QStringList list = values.split(QLatin1Char(';'));
    for (const QString &v : list)
        if (v.compare(text, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString firstOf(const QString &values)
{
    return values.section(QLatin1Char(';'), 0, 0);
}

} // namespace

DBCheckBox::DBCheckBox(QWidget *parent) : DBCheckBox(QString(), parent)
{
}

DBCheckBox::DBCheckBox(const QString &caption, QWidget *parent) : QCheckBox(caption, parent)
{
    m_link.onDataChange = [this] { showField(); };
    showField();
}

DBCheckBox::~DBCheckBox() = default;

void DBCheckBox::setValueChecked(const QString &value)
{
    m_valueChecked = value;
    showField();
}

void DBCheckBox::setValueUnchecked(const QString &value)
{
    m_valueUnchecked = value;
    showField();
}

bool DBCheckBox::fieldIsChecked() const
{
    Field *f = m_link.field();
    if (!f || f->isNull())
        return false;
    if (f->dataType() == FieldType::Boolean)
        return f->asBoolean();
    // valueUnchecked is not consulted: a text found in neither list shows as unchecked.
    return listHas(m_valueChecked, f->asString());
}

void DBCheckBox::showField()
{
    const bool checked = fieldIsChecked();
    if (isChecked() != checked)
        setChecked(checked);
}

// Replaces Qt's own toggling, which would change the box before the field had agreed.
void DBCheckBox::nextCheckState()
{
    const bool wanted = !isChecked();
    guarded(this, [&] {
        if (!m_link.edit())
            return;
        Field *f = m_link.field();
        if (f->dataType() == FieldType::Boolean)
            f->setAsBoolean(wanted);
        else
            f->setAsString(firstOf(wanted ? m_valueChecked : m_valueUnchecked));
    });
    // The field decides: a refused click leaves the box as the field is.
    showField();
}
