/*
 * Keeps a source registered with its dataset and passes the dataset's events on, first to
 * listeners and then as Qt signals. Both sides hold a reference to each other, so changing or
 * destroying the source also updates the dataset's list.
 */
#include "DataSource.h"

DataSource::DataSource(QObject *parent) : QObject(parent)
{
}

DataSource::DataSource(Query *dataSet, QObject *parent) : QObject(parent)
{
    setDataSet(dataSet);
}

DataSource::~DataSource()
{
    // The QPointer is null when the dataset was destroyed first, and there is then no list to
    // leave.
    if (m_dataSet)
        m_dataSet->m_dataSources.removeAll(this);
}

void DataSource::setDataSet(Query *dataSet)
{
    if (m_dataSet == dataSet)
        return;
    if (m_dataSet)
        m_dataSet->m_dataSources.removeAll(this);
    m_dataSet = dataSet;
    if (m_dataSet)
        m_dataSet->m_dataSources.append(this);
    // Sent even when the new dataset is null or the source is disabled, so controls learn that
    // their data is gone.
    deliver(DataEvent{DataEvent::Kind::ActiveChanged});
}

void DataSource::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    // Events were held back while disabled, so everything is reloaded.
    if (enabled)
        deliver(DataEvent{DataEvent::Kind::DataSetChanged});
}

DatasetState DataSource::state() const
{
    return m_dataSet ? m_dataSet->state() : DatasetState::Inactive;
}

bool DataSource::edit()
{
    if (!m_dataSet || !m_dataSet->isActive())
        return false;
    const DatasetState s = m_dataSet->state();
    if (s == DatasetState::Edit || s == DatasetState::Insert)
        return true;
    if (!m_autoEdit || s != DatasetState::Browse)
        return false;
    m_dataSet->edit();
    // The state is read again instead of assuming that the call changed it.
    return m_dataSet->state() == DatasetState::Edit || m_dataSet->state() == DatasetState::Insert;
}

int DataSource::addListener(Listener listener)
{
    const int id = m_nextListener++;
    m_listeners.emplace(id, std::move(listener));
    return id;
}

void DataSource::removeListener(int id)
{
    m_listeners.erase(id);
}

void DataSource::deliver(const DataEvent &event)
{
    if (!m_enabled && event.kind != DataEvent::Kind::ActiveChanged)
        return;
    // A listener may remove itself or others while we walk.
    std::vector<int> ids;
    for (const auto &entry : m_listeners)
        ids.push_back(entry.first);
    for (int id : ids) {
        auto found = m_listeners.find(id);
        if (found != m_listeners.end()) {
            // A copy, because a listener that removes itself would otherwise destroy the function
            // while it runs. If it throws, the remaining listeners and the signal are skipped.
            const Listener listener = found->second;
            listener(event);
        }
    }
    switch (event.kind) {
    case DataEvent::Kind::ActiveChanged: emit activeChanged(m_dataSet && m_dataSet->isActive()); break;
    case DataEvent::Kind::DataSetChanged: emit dataSetChanged(); break;
    case DataEvent::Kind::Scrolled: emit scrolled(); break;
    case DataEvent::Kind::FieldChanged: emit dataChanged(event.field); break;
    case DataEvent::Kind::RecordChanged: emit dataChanged(nullptr); break;
    case DataEvent::Kind::StateChanged: emit stateChanged(); break;
    case DataEvent::Kind::RowInserted: emit rowInserted(event.row); break;
    case DataEvent::Kind::RowRemoved: emit rowRemoved(event.row); break;
    case DataEvent::Kind::UpdateRecord: emit updateRecordRequested(); break;
    case DataEvent::Kind::LayoutChanged: emit layoutChanged(); break;
    // These two reach listeners only.
    case DataEvent::Kind::RowAboutToBeInserted:
    case DataEvent::Kind::RowAboutToBeRemoved: break;
    }
}
