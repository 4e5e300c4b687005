#pragma once

#include <QLabel>

// A label for a plain caption or figure that measures its text once per text
// and font. QLabel shapes its text three times for every measurement of its
// size hints (each shaping is a HarfBuzz run), and a form of a few hundred
// labels measures them all while it is laid out. For plain text on one line
// (no markup, no word wrap, no '&' mnemonic, not selectable) the
// hints are the ones QLabel gives, worked out from one measurement that is
// kept until the text, its flags, the font or the style change; any other
// label is measured by QLabel as before. Such a text is also painted from
// a shaping kept for the whole process.
class TextLabel : public QLabel
{
    Q_OBJECT
public:
    explicit TextLabel(QWidget *parent = nullptr);
    explicit TextLabel(const QString &text, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    // An empty text measured as tall as a line of the label's font (QLabel
    // measures it a pixel shorter): a label whose text arrives later, a
    // field's, keeps its height when it does, and the layouts around it
    // are not run again for it.
    void setLineTallWhenEmpty(bool on) { m_lineTallWhenEmpty = on; }

    void changeEvent(QEvent *event) override;
    // A plain one-line text is drawn from its shaping kept for the process
    // (KeptText), where QLabel shapes it again on every paint.
    void paintEvent(QPaintEvent *event) override;

private:
    // True when the hints come from the kept measurement of the text.
    bool measuresItself() const;
    // True when the text is painted here rather than by QLabel.
    bool paintsItself() const;
    // Copies the text's kept pixels straight into the window's image, when
    // they are kept and nothing else is to be drawn; false where a painter
    // is needed.
    bool copiedWithoutPainter(const QRect &area, int flags, const QString &shown, const QColor &pen);
    // The size QLabel gives a one-line plain text: the text's bounding size
    // with the margin, the indent, the contents margins and the minimum size.
    QSize oneLineSize() const;
    QSize oneLineSize(const QString &shown) const;
    // QLabel's hint for an empty text, as tall as a line when so set.
    QSize emptyHint(const QSize &fromQLabel) const;

    // Whether the label's text is measured here, and its direction, judged
    // once per text (the very characters the label holds) and per text
    // format, word wrap and interaction flags: the judgement scans the text,
    // and a label is judged at every measurement and every paint.
    struct Judgement
    {
        QString text;
        int settings = -1;
        bool oneLine = false;
        bool rightToLeft = false;
    };
    const Judgement &judged() const;

    mutable QString m_measuredText;
    mutable int m_measuredFlags = -1;
    mutable QSize m_measured;
    mutable Judgement m_judged;
    bool m_lineTallWhenEmpty = false;
};
