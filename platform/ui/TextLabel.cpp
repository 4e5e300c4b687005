#include "platform/ui/TextLabel.h"

#include "platform/ui/KeptText.h"

#include <algorithm>

#include <QEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

TextLabel::TextLabel(QWidget *parent) : QLabel(parent) {}

TextLabel::TextLabel(const QString &text, QWidget *parent) : QLabel(text, parent) {}

const TextLabel::Judgement &TextLabel::judged() const
{
    const QString shown = text();
    const int settings = int(textFormat()) | (wordWrap() ? 0x10 : 0) | (int(textInteractionFlags()) << 5);
    // The very characters judged last: the judgement holds them, so they
    // are neither freed nor changed in place (a literal's never are).
    if (settings == m_judged.settings && shown.constData() == m_judged.text.constData()
        && shown.size() == m_judged.text.size())
        return m_judged;
    m_judged.text = shown;
    m_judged.settings = settings;
    m_judged.rightToLeft = shown.isRightToLeft();
    // A label without text (a picture, or no text set yet) is measured by QLabel.
    if (shown.isEmpty() || wordWrap() || shown.contains(QLatin1Char('&'))
        || (textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::TextEditable)))
        m_judged.oneLine = false;
    else if (textFormat() == Qt::PlainText)
        m_judged.oneLine = true;
    else
        m_judged.oneLine = textFormat() == Qt::AutoText && !Qt::mightBeRichText(shown);
    return m_judged;
}

bool TextLabel::measuresItself() const
{
    return judged().oneLine;
}

QSize TextLabel::oneLineSize() const
{
    return oneLineSize(text());
}

QSize TextLabel::oneLineSize(const QString &shown) const
{
    const QFontMetrics metrics = fontMetrics();
    // QLabel keeps tabs expanded; the centring is left out of a measurement.
    const int align = QStyle::visualAlignment(judged().rightToLeft ? Qt::RightToLeft : Qt::LeftToRight, alignment());
    const int flags = (align | Qt::TextExpandTabs) & ~(Qt::AlignVCenter | Qt::AlignHCenter);
    if (m_measuredFlags != flags || shown != m_measuredText) {
        // Without word wrap the text is one line (or one per line break)
        // whatever width it is given.
        m_measured = KeptText::boundingSize(font(), this, flags, shown);
        m_measuredText = shown;
        m_measuredFlags = flags;
    }
    int horizontal = 2 * margin();
    int vertical = horizontal;
    int room = indent();
    if (room < 0 && frameWidth() > 0)
        room = metrics.horizontalAdvance(QLatin1Char('x')) - 2 * margin();
    if (room > 0) {
        if (align & (Qt::AlignLeft | Qt::AlignRight))
            horizontal += room;
        if (align & (Qt::AlignTop | Qt::AlignBottom))
            vertical += room;
    }
    const QMargins contents = contentsMargins();
    return QSize(m_measured.width() + horizontal + contents.left() + contents.right(),
                 m_measured.height() + vertical + contents.top() + contents.bottom())
        .expandedTo(minimumSize());
}

QSize TextLabel::emptyHint(const QSize &fromQLabel) const
{
    // The height of a one-line text (any character: a line is as tall as
    // the font's ascent and descent), with the same margins and minimum.
    return QSize(fromQLabel.width(), std::max(fromQLabel.height(), oneLineSize(QStringLiteral(" ")).height()));
}

QSize TextLabel::sizeHint() const
{
    ensurePolished();
    if (measuresItself())
        return oneLineSize();
    if (m_lineTallWhenEmpty && text().isEmpty())
        return emptyHint(QLabel::sizeHint());
    return QLabel::sizeHint();
}

QSize TextLabel::minimumSizeHint() const
{
    ensurePolished();
    // One line is as narrow and as tall as it ever gets.
    if (measuresItself())
        return oneLineSize();
    if (m_lineTallWhenEmpty && text().isEmpty())
        return emptyHint(QLabel::minimumSizeHint());
    return QLabel::minimumSizeHint();
}

void TextLabel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        m_measuredFlags = -1;
    QLabel::changeEvent(event);
}

bool TextLabel::paintsItself() const
{
    // The style's drawing of an item's text is Fusion's own here: its pen
    // is the palette's brush for the role, whether enabled or not (the
    // palette of a disabled label is already the disabled one).
    static const QByteArray fusion = QByteArrayLiteral("QFusionStyle");
    return measuresItself() && style()->metaObject()->className() == fusion;
}

namespace {

// The render hints a widget's painter begins with, learnt from the first
// label painted with one: a label that only copies its kept text draws
// without a painter, as one beginning so would.
int widgetPainterHints = -1;

} // namespace

bool TextLabel::copiedWithoutPainter(const QRect &area, int flags, const QString &shown, const QColor &pen)
{
    // Painted onto the window's image straight (not into a painter a render
    // shares, nor through an effect's pixmap).
    if (widgetPainterHints < 0 || sharedPainter() || graphicsEffect())
        return false;
    QPoint redirection;
    QPaintDevice *device = redirected(&redirection);
    if (!device || device->devType() != QInternal::Image)
        return false;
    auto *image = static_cast<QImage *>(device);
    QPaintEngine *engine = image->paintEngine();
    if (!engine || engine->isActive())
        return false;
    return KeptText::copyKept(*image, engine->systemClip(), -redirection, font(), logicalDpiY(), pen,
                              widgetPainterHints, area, flags, shown);
}

void TextLabel::paintEvent(QPaintEvent *event)
{
    if (!paintsItself()) {
        QLabel::paintEvent(event);
        return;
    }
    // What QLabel paints for a plain text, with the text drawn from its kept
    // shaping: the frame, then the text in the contents less the margin and
    // the indent, aligned for its direction.
    const QString shown = text();
    QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const Qt::LayoutDirection direction = judged().rightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
    const int align = QStyle::visualAlignment(direction, alignment());
    int room = indent();
    if (room < 0 && frameWidth() > 0)
        room = fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 - margin();
    if (room > 0) {
        if (align & Qt::AlignLeft)
            area.setLeft(area.left() + room);
        if (align & Qt::AlignRight)
            area.setRight(area.right() - room);
        if (align & Qt::AlignTop)
            area.setTop(area.top() + room);
        if (align & Qt::AlignBottom)
            area.setBottom(area.bottom() - room);
    }
    const int flags = align | (direction == Qt::LeftToRight ? Qt::TextForceLeftToRight : Qt::TextForceRightToLeft);
    // The widget's palette is in the colour group of its state, as a style
    // option's copy of it is.
    const QBrush &pen = palette().brush(foregroundRole());
    // Fusion draws nothing for a label without a frame.
    if (frameShape() == QFrame::NoFrame && pen.style() == Qt::SolidPattern
        && copiedWithoutPainter(area, flags, shown, pen.color()))
        return;
    QPainter painter(this);
    if (widgetPainterHints < 0)
        widgetPainterHints = int(painter.renderHints());
    if (frameShape() != QFrame::NoFrame)
        drawFrame(&painter);
    painter.setPen(QPen(pen, painter.pen().widthF()));
    KeptText::drawText(painter, area, flags, shown);
}
