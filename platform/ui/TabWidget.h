#pragma once

#include <QTabBar>
#include <QTabWidget>

// A tab bar that gives its tabs' captions to the style without measuring
// them. QTabBar::initStyleOption elides every caption at every paint, and
// eliding shapes the caption (a HarfBuzz run for its mnemonic) even where
// the bar never elides: with Qt::ElideNone the result is the caption as it
// stands. Where the bar does not elide and nothing of the mouse has reached
// it (no hover, press or drag, whose state QTabBar keeps to itself), the
// option is filled here from the bar's public state, field for field as
// QTabBar fills it; anywhere else QTabBar fills it.
class TabBar : public QTabBar
{
    Q_OBJECT
public:
    explicit TabBar(QWidget *parent = nullptr);

    // The option exactly as QTabBar itself fills it, for comparison.
    void initStyleOptionAsQt(QStyleOptionTab *option, int tabIndex) const
    {
        QTabBar::initStyleOption(option, tabIndex);
    }
    // Whether the bar fills its tabs' options itself as things stand (a
    // caption with variants aside).
    bool fillsOptionsItself() const { return !m_pointed && m_positionsFollowed && elideMode() == Qt::ElideNone; }

    void initStyleOption(QStyleOptionTab *option, int tabIndex) const override;

protected:
    bool event(QEvent *event) override;
    void tabInserted(int index) override;
    void tabRemoved(int index) override;
    void tabLayoutChange() override;

private:
    int firstShown() const;
    int lastShown() const;
    bool shown(int index) const;

    // QTabBar's idea of the first shown tab, which sets a tab's position in
    // the row, is the real first shown tab except after a few sequences it
    // does not follow (every tab hidden, a tab added before the first shown
    // one, every tab removed and added again): after any of them QTabBar
    // fills the option itself.
    bool m_positionsFollowed = true;
    bool m_hadTabs = false;
    bool m_pointed = false;
};

// A tab widget whose bar is a TabBar; otherwise QTabWidget.
class TabWidget : public QTabWidget
{
    Q_OBJECT
public:
    explicit TabWidget(QWidget *parent = nullptr);
};
