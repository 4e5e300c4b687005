/*
 * Creates the shared parts of the forms: white panels, the design font, gapless vertical layouts,
 * the tool-bar panel and menu items. FormToolBar::create combines the panel and layout helpers and
 * returns plain pointers, which a form copies with assignTo. The Qt parents own the widgets, so
 * the struct itself can be dropped.
 */
#include "FormToolBar.h"

#include "platform/ui/ToolBar.h"

#include <QAction>
#include <QFrame>
#include <QMenu>
#include <QVBoxLayout>

QFrame *createWhitePanel(const QString &name, QWidget *parent)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(name);
    // Without this a child widget does not fill its background, and the white set below would not
    // show.
    panel->setAutoFillBackground(true);
    QPalette p = panel->palette();
    p.setColor(QPalette::Window, Qt::white);
    panel->setPalette(p);
    return panel;
}

void setDesignFont(QWidget *form)
{
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPixelSize(11);
    form->setFont(f);
}

QVBoxLayout *createStackLayout(QWidget *widget)
{
    auto *layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

FormToolBar FormToolBar::create(QWidget *parent, int height, int buttonHeight, int buttonWidth)
{
    FormToolBar bar;
    bar.Panel_ToolBar = createWhitePanel(QStringLiteral("Panel_ToolBar"), parent);
    bar.Panel_ToolBar->setFixedHeight(height);
    QVBoxLayout *layout = createStackLayout(bar.Panel_ToolBar);

    bar.Panel_TopToolBar = createWhitePanel(QStringLiteral("Panel_TopToolBar"), bar.Panel_ToolBar);
    bar.Panel_TopToolBar->setFixedHeight(5);

    bar.ToolBar1 = new ToolBar(bar.Panel_ToolBar);
    bar.ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    bar.ToolBar1->setButtonHeight(buttonHeight);
    bar.ToolBar1->setButtonWidth(buttonWidth);

    bar.Bevel_Panel = new QFrame(bar.Panel_ToolBar);
    bar.Bevel_Panel->setObjectName(QStringLiteral("Bevel_Panel"));
    bar.Bevel_Panel->setFrameShape(QFrame::HLine);
    bar.Bevel_Panel->setFrameShadow(QFrame::Sunken);
    bar.Bevel_Panel->setFixedHeight(3);

    layout->addWidget(bar.Panel_TopToolBar);
    // Only the tool bar stretches, so it gets what the fixed strip and line leave: 37 - 5 - 3 = 29
    // pixels in a panel 37 high.
    layout->addWidget(bar.ToolBar1, 1);
    layout->addWidget(bar.Bevel_Panel);
    return bar;
}

QAction *createMenuItem(QMenu *menu, const QString &name, const QString &caption, const QKeySequence &shortcut)
{
    // The menu needs a parent, since the item would otherwise have no owner.
    auto *item = new QAction(caption, menu->parent());
    item->setObjectName(name);
    item->setShortcut(shortcut);
    item->setShortcutContext(Qt::WidgetShortcut);
    menu->addAction(item);
    return item;
}
