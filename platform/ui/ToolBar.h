#pragma once

#include <QWidget>

class QFrame;
class QHBoxLayout;

// A white tool bar that lines its controls up from the left, in order.
// Buttons added to it take the bar's button height.
class ToolBar : public QWidget
{
    Q_OBJECT
public:
    explicit ToolBar(QWidget *parent = nullptr);

    int buttonHeight() const { return m_buttonHeight; }
    void setButtonHeight(int height);
    // The width of the bar's own buttons; buttons brought by the screens keep theirs.
    int buttonWidth() const { return m_buttonWidth; }
    void setButtonWidth(int width) { m_buttonWidth = width; }

    // Appends a control (a button, a divider, a panel) at the right end.
    void addControl(QWidget *control);
    // Puts a control at position index (0 is the leftmost).
    void insertControl(int index, QWidget *control);
    // Position of a control on the bar, -1 when it is not on it.
    int indexOf(QWidget *control) const;
    // The controls from left to right.
    QList<QWidget *> controls() const;

    // Appends a divider: a vertical line in the middle of width pixels.
    QFrame *addDivider(const QString &name, int width = 8);
    // A divider not yet placed (for insertControl).
    QFrame *createDivider(const QString &name, int width = 8);

private:
    void fit(QWidget *control);

    QHBoxLayout *m_layout;
    int m_buttonHeight = 22;
    int m_buttonWidth = 23;
};
