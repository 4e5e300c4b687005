#include "platform/ui/SpeedButton.h"

SpeedButton::SpeedButton(QWidget *parent) : QToolButton(parent)
{
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setFixedSize(DefaultWidth, DefaultHeight);
    QFont f = font();
    f.setBold(true);
    setFont(f);
    QPalette p = palette();
    p.setColor(QPalette::Active, QPalette::ButtonText, QColor(0, 0, 128));
    p.setColor(QPalette::Inactive, QPalette::ButtonText, QColor(0, 0, 128));
    setPalette(p);
}

SpeedButton::SpeedButton(const QString &name, const QString &caption, const QString &hint, QWidget *parent)
    : SpeedButton(parent)
{
    setObjectName(name);
    setText(caption);
    setToolTip(hint);
}
