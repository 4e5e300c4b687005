/*
 * Builds on TF_Global_Form5 a dialog that is left by an exit button or by Esc. Both ways meet at
 * the button: Sair1Click clicks B_Sair, whose handler closes the form. The constructor adds these
 * controls to the inherited tool bar and binds the form's events to virtual methods, so a
 * descendant's overrides are the ones that run.
 */
#include "C_Single_Form5.h"

#include "platform/ui/HandlerGuard.h"
#include "platform/ui/KeyHandling.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/ToolBar.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

TF_Single_Form5::TF_Single_Form5(QObject *owner) : TF_Global_Form5(owner)
{
    setObjectName(QStringLiteral("F_Single_Form5"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setKeyPreview(true);

    B_Sair = new SpeedButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fechar a tela"), this);
    // Position 0 puts the exit button ahead of whatever the base constructor placed on ToolBar1.
    ToolBar1->insertControl(0, B_Sair);

    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    Sair1 = new QAction(QStringLiteral("&Sair"), this);
    Sair1->setObjectName(QStringLiteral("Sair1"));
    Sair1->setShortcut(QKeySequence(Qt::Key_Escape));
    Sair1->setShortcutContext(Qt::WidgetShortcut);
    PopupMenu3->addAction(Sair1);
    setPopupMenu(this, PopupMenu3);

    connectGuarded(B_Sair, &QAbstractButton::clicked, this, [this] { B_SairClick(B_Sair); });
    connectGuarded(Sair1, &QAction::triggered, this, [this] { Sair1Click(Sair1); });
    onCreate = [this](QObject *sender) { FormCreate(sender); };
    onShow = [this](QObject *sender) { FormShow(sender); };
    onDestroy = [this](QObject *sender) { FormDestroy(sender); };
    onKeyPress = [this](QChar &key) { FormKeyPress(this, key); };
}

void TF_Single_Form5::B_SairClick(QObject *)
{
    close();
}

void TF_Single_Form5::Sair1Click(QObject *)
{
    // Goes through the button instead of calling B_SairClick, so a disabled B_Sair also stops Esc:
    // click() does nothing on a disabled button.
    B_Sair->click();
}

void TF_Single_Form5::FormCreate(QObject *)
{
    QCoreApplication::processEvents();
}

void TF_Single_Form5::FormShow(QObject *)
{
    setCurrentFormName(objectName());
}

void TF_Single_Form5::FormDestroy(QObject *) {}

void TF_Single_Form5::FormKeyPress(QObject *, QChar &Key)
{
    enterAsTab(*this, Key, EnterExclusions::singleScreen());
}
