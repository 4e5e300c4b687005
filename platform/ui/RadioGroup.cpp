#include "platform/ui/RadioGroup.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

#include <algorithm>

RadioGroup::RadioGroup(QWidget *parent) : RadioGroup(QString(), parent)
{
}

RadioGroup::RadioGroup(const QString &caption, QWidget *parent)
    : QGroupBox(caption, parent), m_group(new QButtonGroup(this)), m_layout(new QGridLayout(this))
{
    m_group->setExclusive(true);
    connect(m_group, &QButtonGroup::idClicked, this, [this](int id) { buttonClicked(id); });
}

RadioGroup::~RadioGroup() = default;

void RadioGroup::setItems(const QStringList &items)
{
    qDeleteAll(m_buttons);
    m_buttons.clear();
    m_items = items;
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items.at(i), this);
        m_group->addButton(b, i);
        m_buttons << b;
    }
    relayout();
    check(-1);
    const bool changed = m_index != -1;
    m_index = -1;
    if (changed)
        emit itemIndexChanged(-1);
}

void RadioGroup::setColumns(int columns)
{
    m_columns = std::max(1, columns);
    relayout();
}

void RadioGroup::relayout()
{
    for (QRadioButton *b : std::as_const(m_buttons))
        m_layout->removeWidget(b);
    const int count = int(m_buttons.size());
    const int perColumn = std::max(1, (count + m_columns - 1) / m_columns);
    for (int i = 0; i < count; ++i)
        m_layout->addWidget(m_buttons.at(i), i % perColumn, i / perColumn);
}

QRadioButton *RadioGroup::button(int index) const
{
    return index >= 0 && index < m_buttons.size() ? m_buttons.at(index) : nullptr;
}

void RadioGroup::check(int index)
{
    // An exclusive group never lets the last button go by itself.
    m_group->setExclusive(false);
    for (int i = 0; i < m_buttons.size(); ++i) {
        QRadioButton *b = m_buttons.at(i);
        const QSignalBlocker block(b);
        b->setChecked(i == index);
        // The group is one tab stop, its chosen button (the first while none
        // is): Qt moves the stop only to a button that takes the focus, and
        // these are chosen by their field, so every button would stay a stop
        // and Tab would land on the first, chosen or not.
        const Qt::FocusPolicy policy = b->focusPolicy();
        const bool stop = i == std::max(index, 0);
        b->setFocusPolicy(Qt::FocusPolicy(stop ? policy | Qt::TabFocus : policy & ~Qt::TabFocus));
    }
    m_group->setExclusive(true);
    // A choice made while the focus is on another of the buttons (Tab came
    // in before the previous control's exit chose the item) takes the focus
    // along, so the group is entered at its chosen button.
    QRadioButton *stop = button(std::max(index, 0));
    QWidget *focused = QApplication::focusWidget();
    if (stop && focused != stop && m_buttons.contains(focused) && stop->isEnabled() && stop->isVisible())
        stop->setFocus(Qt::TabFocusReason);
}

void RadioGroup::setItemIndex(int index)
{
    if (index < 0 || index >= m_buttons.size())
        index = -1;
    check(index);
    if (m_index == index)
        return;
    m_index = index;
    emit itemIndexChanged(index);
}

bool RadioGroup::acceptClick(int)
{
    return true;
}

void RadioGroup::buttonClicked(int index)
{
    if (index == m_index)
        return;
    if (acceptClick(index))
        setItemIndex(index);
    else
        check(m_index);
    // A data-bound group has followed its field already when it took the click.
    if (m_index == index)
        emit clicked(index);
}
