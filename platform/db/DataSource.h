#pragma once

#include "DataEvent.h"
#include "Query.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <map>

// Links a dataset to data-aware controls, grids and detail datasets. The
// dataset tells its sources of every change; a source passes the news on as
// Qt signals (for display only: a slot must not throw) and to its listeners
// (plain callbacks, which may throw into the operation that caused them, as
// a control refusing its pending text on UpdateRecord does).
class DataSource : public QObject
{
    Q_OBJECT

public:
    using Listener = std::function<void(const DataEvent &)>;

    explicit DataSource(QObject *parent = nullptr);
    explicit DataSource(Query *dataSet, QObject *parent = nullptr);
    ~DataSource() override;
    Q_DISABLE_COPY(DataSource)

    Query *dataSet() const { return m_dataSet; }
    void setDataSet(Query *dataSet);

    // A disabled source passes nothing on.
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    // Whether a control's typing may put the dataset into edit state.
    bool autoEdit() const { return m_autoEdit; }
    void setAutoEdit(bool autoEdit) { m_autoEdit = autoEdit; }

    // The dataset's state; Inactive without a dataset.
    DatasetState state() const;
    // Makes the dataset editable for a control that starts typing: true when
    // it is in edit or insert state afterwards. With autoEdit a browsing
    // dataset goes into edit (a before-edit exception propagates).
    bool edit();

    // Adds a listener; returns its id for removeListener.
    int addListener(Listener listener);
    void removeListener(int id);

signals:
    void activeChanged(bool active);
    void dataSetChanged();
    void scrolled();
    // field is nullptr when the whole record changed.
    void dataChanged(Field *field);
    void stateChanged();
    void rowInserted(int row);
    void rowRemoved(int row);
    void updateRecordRequested();
    // A field's caption, display format or visibility changed.
    void layoutChanged();

private:
    friend class Query;
    void deliver(const DataEvent &event);

    QPointer<Query> m_dataSet;
    bool m_enabled = true;
    bool m_autoEdit = true;
    std::map<int, Listener> m_listeners;
    int m_nextListener = 1;
};
