#pragma once

#include <QGroupBox>
#include <QList>
#include <QStringList>

class QButtonGroup;
class QGridLayout;
class QRadioButton;

// A framed group of radio buttons made from a list of captions, laid out in
// columns (filled top to bottom, then left to right). itemIndex is the chosen
// item, -1 for none; itemIndexChanged is emitted whenever it changes, by a
// click or by setItemIndex; clicked only when the user chose another item and
// the choice was taken (a data-bound group's field already holds it), never
// for setItemIndex or a change of the field.
class RadioGroup : public QGroupBox
{
    Q_OBJECT
public:
    explicit RadioGroup(QWidget *parent = nullptr);
    RadioGroup(const QString &caption, QWidget *parent = nullptr);
    ~RadioGroup() override;

    QStringList items() const { return m_items; }
    // Replaces the buttons; the chosen item becomes -1 (a data-bound group
    // chooses its field's item again).
    virtual void setItems(const QStringList &items);
    int columns() const { return m_columns; }
    void setColumns(int columns);

    int itemIndex() const { return m_index; }
    // Chooses item index (-1 or an index out of range: none).
    void setItemIndex(int index);

    // The button of item index, or nullptr.
    QRadioButton *button(int index) const;

signals:
    void itemIndexChanged(int index);
    void clicked(int index);

protected:
    // Called when the user picks item index; returning false keeps the item
    // chosen before.
    virtual bool acceptClick(int index);

private:
    void buttonClicked(int index);
    void check(int index);
    void relayout();

    QStringList m_items;
    QList<QRadioButton *> m_buttons;
    QButtonGroup *m_group;
    QGridLayout *m_layout;
    int m_columns = 1;
    int m_index = -1;
};
