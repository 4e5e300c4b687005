#pragma once

#include <QGroupBox>

// A group box that measures its title once per title and font. QGroupBox
// shapes the title again (a HarfBuzz run) for every measurement of its
// minimum size hint, and the forms that adjust their panels to their
// contents ask for it several times while they are shown. The hint is the
// one QGroupBox gives, worked out from the title's advance kept until the
// title, the font or the style change; a checkable box (whose indicator
// the style measures) is measured by QGroupBox as before. Painting and
// every other behaviour are QGroupBox's.
class GroupBox : public QGroupBox
{
    Q_OBJECT
public:
    explicit GroupBox(QWidget *parent = nullptr);
    explicit GroupBox(const QString &title, QWidget *parent = nullptr);

    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent *event) override;

private:
    // The title's advance and a space's, as QGroupBox measures them.
    int titleWidth() const;

    mutable QString m_measuredTitle;
    mutable int m_titleWidth = -1;
};
