/*
 * Keeps a control in step with one field by listening to its data source. Source events arrive in
 * dataEvent(), which either drops the pending value and calls onDataChange, or, for UpdateRecord,
 * sends that value out through onUpdateData. m_modified decides whether there is anything to
 * write, and m_writing marks the link's own write so that its echo is not taken for an outside
 * change.
 */
#include "platform/ui/FieldDataLink.h"

#include "platform/db/DataEvent.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

FieldDataLink::FieldDataLink() = default;

FieldDataLink::~FieldDataLink()
{
    // m_source is a QPointer, so it reads null once the source is destroyed and no listener is
    // removed then.
    if (m_source)
        m_source->removeListener(m_listener);
}

DataSource *FieldDataLink::dataSource() const
{
    return m_source;
}

void FieldDataLink::setDataSource(DataSource *source)
{
    if (m_source == source)
        return;
    if (m_source)
        m_source->removeListener(m_listener);
    m_source = source;
    m_listener = -1;
    if (source)
        m_listener = source->addListener([this](const DataEvent &e) { dataEvent(e); });
    m_modified = false;
    dataChanged();
}

void FieldDataLink::setFieldName(const QString &name)
{
    if (m_fieldName == name)
        return;
    m_fieldName = name;
    // The cached lookup is keyed by dataset and generation, not by name; without this, field()
    // would keep returning the old name's field.
    m_foundIn = nullptr;
    m_modified = false;
    dataChanged();
}

Field *FieldDataLink::field() const
{
    if (!m_source || m_fieldName.isEmpty())
        return nullptr;
    Query *q = m_source->dataSet();
    if (!q || !q->isActive())
        return nullptr;
    // A failed lookup is cached too: a missing name gives nullptr without another search until the
    // dataset or its generation changes.
    if (q != m_foundIn || q->fieldsGeneration() != m_foundAmong) {
        m_found = q->findField(m_fieldName);
        m_foundIn = q;
        m_foundAmong = q->fieldsGeneration();
    }
    return m_found;
}

bool FieldDataLink::isEditing() const
{
    if (!m_source)
        return false;
    const DatasetState s = m_source->state();
    return s == DatasetState::Edit || s == DatasetState::Insert;
}

bool FieldDataLink::canModify() const
{
    Field *f = field();
    // A non-null field() implies a non-null m_source, so the later tests may dereference it.
    if (!f || f->isReadOnly() || !m_source->isEnabled())
        return false;
    return isEditing() || (m_source->autoEdit() && m_source->state() == DatasetState::Browse);
}

bool FieldDataLink::edit()
{
    if (!canModify())
        return false;
    return m_source->edit();
}

void FieldDataLink::reset()
{
    m_modified = false;
    dataChanged();
}

void FieldDataLink::updateRecord()
{
    // With no field to write to, the value stays pending.
    if (!m_modified || !field())
        return;
    m_writing = true;
    try {
        if (onUpdateData)
            onUpdateData();
    } catch (...) {
        // Left set, this flag would make later FieldChanged events for the field go unnoticed.
        // m_modified is untouched, so the value can be written again.
        m_writing = false;
        throw;
    }
    m_writing = false;
    // Shows the value as the field keeps it (a number typed "1,5" reads "1,50"
    // under a display format), also when writing did not change it.
    m_modified = false;
    dataChanged();
}

void FieldDataLink::dataChanged()
{
    if (onDataChange)
        onDataChange();
}

void FieldDataLink::dataEvent(const DataEvent &event)
{
    using Kind = DataEvent::Kind;
    switch (event.kind) {
    case Kind::ActiveChanged:
    case Kind::DataSetChanged:
    case Kind::Scrolled:
    case Kind::RecordChanged:
    case Kind::RowInserted: // the new record is the current one
    case Kind::RowRemoved:
        m_modified = false;
        dataChanged();
        break;
    case Kind::FieldChanged:
        // An event without a field counts as concerning this one.
        if (!event.field || event.field == field()) {
            if (!m_writing) {
                m_modified = false;
                dataChanged();
            }
        }
        break;
    case Kind::LayoutChanged:
        // Another field's caption or format shows nothing different here.
        if (!m_modified && (!event.field || event.field == field()))
            dataChanged();
        break;
    case Kind::UpdateRecord:
        updateRecord();
        break;
    case Kind::StateChanged: // typing checks the state itself
    case Kind::RowAboutToBeInserted:
    case Kind::RowAboutToBeRemoved:
        break;
    }
}
