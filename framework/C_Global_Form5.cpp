/*
 * Builds the common top of a plain screen: window flags, font and a vertical layout that starts
 * with the tool-bar panel; a derived screen adds its own controls below through formLayout().
 */
#include "C_Global_Form5.h"

#include "FormToolBar.h"

#include "platform/ui/ToolBar.h"

#include <QFrame>
#include <QVBoxLayout>

TF_Global_Form5::TF_Global_Form5(QObject *owner) : Form(owner)
{
    setObjectName(QStringLiteral("F_Global_Form5"));
    setWindowTitle(QStringLiteral("<Inserir um Título>"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setDesignFont(this);

    m_formLayout = createStackLayout(this);

    // assignTo fills the tool-bar pointers, so ToolBar1 and Panel_ToolBar can be used from here
    // on, not before.
    FormToolBar::create(this, 37, 26, 70).assignTo(*this);
    Panel_Separator_1 = createWhitePanel(QStringLiteral("Panel_Separator_1"), ToolBar1);
    Panel_Separator_1->setFixedWidth(1);
    ToolBar1->addControl(Panel_Separator_1);
    m_formLayout->addWidget(Panel_ToolBar);
}
