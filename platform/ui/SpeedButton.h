#pragma once

#include <QToolButton>

// A tool-bar button: flat, caption under the glyph, bold navy caption, 65 x 26
// pixels, wider only when its caption needs more. It never takes the focus, so clicking it leaves the focused control
// (and its pending edit) where it is. A caption with '&' gives an Alt shortcut.
// click() on a disabled button does nothing.
class SpeedButton : public QToolButton
{
    Q_OBJECT
public:
    explicit SpeedButton(QWidget *parent = nullptr);
    SpeedButton(const QString &name, const QString &caption, const QString &hint, QWidget *parent = nullptr);

    static constexpr int DefaultWidth = 65;
    static constexpr int DefaultHeight = 26;

    void setGlyph(const QIcon &glyph) { setIcon(glyph); }

    // 65 x 26, or as wide as the caption with its margins when that is wider.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void changeEvent(QEvent *event) override;

private:
    // The caption last measured and its width: layouts ask for the size
    // again and again, and measuring a caption shapes its text anew.
    mutable QString m_measuredCaption;
    mutable int m_measuredWidth = -1;
};
