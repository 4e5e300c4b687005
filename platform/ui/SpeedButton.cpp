#include "platform/ui/SpeedButton.h"

namespace {

// Room the style keeps on each side of a tool button's caption.
constexpr int CaptionMargin = 4;

} // namespace

SpeedButton::SpeedButton(QWidget *parent) : QToolButton(parent)
{
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFixedHeight(DefaultHeight);
    QFont f = font();
    f.setBold(true);
    setFont(f);
    QPalette p = palette();
    p.setColor(QPalette::Active, QPalette::ButtonText, QColor(0, 0, 128));
    p.setColor(QPalette::Inactive, QPalette::ButtonText, QColor(0, 0, 128));
    setPalette(p);
    resize(sizeHint());
}

SpeedButton::SpeedButton(const QString &name, const QString &caption, const QString &hint, QWidget *parent)
    : SpeedButton(parent)
{
    setObjectName(name);
    setText(caption);
    setToolTip(hint);
    resize(sizeHint());
}

QSize SpeedButton::sizeHint() const
{
    QString caption = text();
    caption.replace(QLatin1String("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&')).replace(QChar(1), QLatin1Char('&'));
    const int needed = fontMetrics().horizontalAdvance(caption) + 2 * CaptionMargin;
    return QSize(qMax(DefaultWidth, needed), DefaultHeight);
}
