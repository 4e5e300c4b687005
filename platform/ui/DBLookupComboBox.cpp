#include "platform/ui/DBLookupComboBox.h"

#include "platform/db/DataEvent.h"
#include "platform/db/DataSource.h"
#include "platform/db/DatasetModel.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/HandlerGuard.h"

#include <QStandardItemModel>

#include <utility>

DBLookupComboBox::DBLookupComboBox(QWidget *parent) : QComboBox(parent)
{
    setEditable(false);
    m_link.onDataChange = [this] {
        Field *f = m_link.field();
        m_keyValue = f ? f->value() : QVariant();
        showKey();
    };
    connect(this, &QComboBox::activated, this, [this](int index) { userChose(index); });
}

DBLookupComboBox::~DBLookupComboBox()
{
    if (m_listSource)
        m_listSource->removeListener(m_listListener);
}

DataSource *DBLookupComboBox::listSource() const
{
    return m_listSource;
}

void DBLookupComboBox::setListSource(DataSource *source)
{
    if (m_listSource == source)
        return;
    if (m_listSource)
        m_listSource->removeListener(m_listListener);
    m_listSource = source;
    m_listListener = -1;
    // The combo box deletes the models it owns when it gets another one.
    m_model = nullptr;
    if (source) {
        m_model = new DatasetModel(source, this);
        m_model->setExceptionHandler([this](std::exception_ptr error) {
            guarded(this, [&] { std::rethrow_exception(error); });
        });
        if (!m_listField.isEmpty())
            m_model->setColumns({m_listField});
        // Registered after the model's own listener, so the list is current here.
        m_listListener = source->addListener([this](const DataEvent &e) {
            if (e.kind == DataEvent::Kind::ActiveChanged || e.kind == DataEvent::Kind::DataSetChanged
                || e.kind == DataEvent::Kind::LayoutChanged)
                listEvent();
        });
        setModel(m_model);
    } else {
        setModel(new QStandardItemModel(this));
    }
    showKey();
}

void DBLookupComboBox::setKeyField(const QString &name)
{
    m_keyField = name;
    showKey();
}

void DBLookupComboBox::setListField(const QString &name)
{
    m_listField = name;
    if (m_model)
        m_model->setColumns({name});
    showKey();
}

void DBLookupComboBox::setKeyValue(const QVariant &value)
{
    m_keyValue = value;
    showKey();
}

void DBLookupComboBox::listEvent()
{
    // The model has rebuilt itself already (its listener comes first).
    showKey();
}

void DBLookupComboBox::showKey()
{
    if (m_showing)
        return;
    m_showing = true;
    int row = -1;
    Query *list = m_listSource ? m_listSource->dataSet() : nullptr;
    if (list && list->isActive() && !m_keyValue.isNull() && list->findField(m_keyField)) {
        guarded(this, [&] {
            if (list->locate(m_keyField, m_keyValue))
                row = list->recNo() - 1;
        });
    }
    setCurrentIndex(row);
    m_showing = false;
}

void DBLookupComboBox::userChose(int index)
{
    Query *list = m_listSource ? m_listSource->dataSet() : nullptr;
    bool chosen = false;
    guarded(this, [&] {
        if (!list || !list->isActive() || index < 0)
            return;
        list->setRecNo(index + 1);
        const QVariant key = list->fieldByName(m_keyField).value();
        if (m_link.dataSource()) {
            if (!m_link.edit())
                return;
            m_link.field()->setValue(key);
        }
        m_keyValue = key;
        chosen = true;
    });
    showKey();
    if (chosen)
        emit keyValueChanged(m_keyValue);
    if (std::exchange(m_closingUp, false))
        emit closedUp();
}

void DBLookupComboBox::showPopup()
{
    m_droppedDown = true;
    QComboBox::showPopup();
}

void DBLookupComboBox::hidePopup()
{
    QComboBox::hidePopup();
    if (!std::exchange(m_droppedDown, false))
        return;
    // The record chosen in the list reaches the control only after the list
    // has closed (as its choice, see userChose), and the close-up comes after
    // it; a list left without a choice closes up once the events of its
    // closing have run.
    m_closingUp = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (std::exchange(m_closingUp, false))
                emit closedUp();
        },
        Qt::QueuedConnection);
}
