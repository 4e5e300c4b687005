#pragma once

#include <QProxyStyle>

class QWidget;

// The application's style for the widgets of one window, drawing the same
// pixels with less work. Every form's widgets carry palettes of their own, so
// the pictures the style keeps itself (button bevels, spin boxes), keyed on
// the palette's identity, were drawn again for every new form: here the
// style is handed one shared palette per set of colours, and the next form
// finds them. A few primitives the style draws afresh every time (group-box
// frames, line-edit panels, framed areas, tab-widget frames) are drawn once per size, state, colours and the other things
// that decide their pixels into a kept picture and copied from it, where the
// painter is a plain one (moves by whole pixels, full opacity, drawing over)
// on a raster device. A tool button, a tab, a scroll bar, a check box or a caption, whose glyphs blend
// with what lies below them, is drawn once over a copy of the pixels below
// it and its picture put in place of those pixels wherever the same pixels
// lie below.
// Anywhere else the style draws as it always did.
class KeptLookStyle : public QProxyStyle
{
public:
    // A style over a new instance of the application's style, owned by owner.
    explicit KeptLookStyle(QObject *owner);

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl subControl,
                         const QWidget *widget = nullptr) const override;
    void drawItemText(QPainter *painter, const QRect &rect, int flags, const QPalette &palette, bool enabled,
                      const QString &text, QPalette::ColorRole textRole = QPalette::NoRole) const override;

protected:
    // A plain frame without a frame line (a form's panel) paints nothing of
    // its own under Fusion, its background being filled before its paint
    // event: that event is not sent, nor a painter begun for it.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool drawToolButtonOverBackground(const QStyleOptionComplex *option, QPainter *painter,
                                           const QWidget *widget) const;
    bool drawTabOverBackground(const QStyleOption *option, QPainter *painter, const QWidget *widget) const;
    bool drawCheckBoxOverBackground(const QStyleOption *option, QPainter *painter, const QWidget *widget) const;
    bool drawScrollBarOverBackground(const QStyleOptionComplex *option, QPainter *painter,
                                     const QWidget *widget) const;
};

// Gives container and the widgets inside it the window's kept look, except
// those with a style of their own (a kept look of another kind among them)
// and the kinds it has nothing to save for (labels, grids). Call it again
// for a part built later.
void keepLookIn(QWidget *container);

namespace KeptLook {

// What the kept pictures hold, for tests: pictures, how many were drawn,
// and how often a kept case had no picture and was drawn by the style.
struct Counts
{
    int pictures = 0;
    long long drawn = 0;
    long long byStyle = 0;
};
Counts counts();
// Drops every kept picture; for tests that compare a first and a later paint.
void clear();

} // namespace KeptLook
