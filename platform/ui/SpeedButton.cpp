/*
 * Builds a flat, fixed-height button whose size hint follows its caption. The hint may be asked
 * for often, so the caption's width is kept until the text differs or changeEvent drops it on a
 * font or style change.
 */
#include "platform/ui/SpeedButton.h"

#include "platform/ui/KeptText.h"

#include <QEvent>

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
    // The delegated constructor sized the button while its caption was still empty.
    resize(sizeHint());
}

QSize SpeedButton::sizeHint() const
{
    const QString shown = text();
    if (m_measuredWidth < 0 || shown != m_measuredCaption) {
        QString caption = shown;
        // A doubled ampersand counts as one and a mnemonic mark as none: "Save && E&xit" is
        // measured as "Save & Exit".
        caption.replace(QLatin1String("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&')).replace(QChar(1), QLatin1Char('&'));
        m_measuredWidth = KeptText::horizontalAdvance(font(), this, caption);
        m_measuredCaption = shown;
    }
    // A caption 57 pixels wide still gives 65; one of 70 gives 78.
    return QSize(qMax(DefaultWidth, m_measuredWidth + 2 * CaptionMargin), DefaultHeight);
}

void SpeedButton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        m_measuredWidth = -1;
    QToolButton::changeEvent(event);
}
