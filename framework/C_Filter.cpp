/*
 * Builds a dialog whose tool bar holds two buttons, and routes their clicks and every key press to
 * virtual handlers. The lambdas call the handlers when the event comes, so a descendant's override
 * runs without being bound again.
 */
#include "C_Filter.h"

#include "FormToolBar.h"

#include "platform/ui/HandlerGuard.h"
#include "platform/ui/KeyHandling.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/ToolBar.h"

#include <QFrame>
#include <QVBoxLayout>

TFilter::TFilter(QObject *owner) : Form(owner)
{
    setObjectName(QStringLiteral("Filter"));
    setWindowTitle(QStringLiteral("Filter"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setKeyPreview(true);
    setDesignFont(this);

    // The layout has to exist before the panel can be added to it. assignTo fills the tool bar
    // fields, so Panel_ToolBar and ToolBar1 may only be used after this step.
    m_formLayout = createStackLayout(this);
    FormToolBar::create(this, 37, 25, 67).assignTo(*this);
    m_formLayout->addWidget(Panel_ToolBar);

    B_OK = new SpeedButton(QStringLiteral("B_OK"), QStringLiteral("&OK"), QString(), this);
    B_OK->setFixedSize(67, 25);
    ToolBar1->addControl(B_OK);
    B_Cancela = new SpeedButton(QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"), QString(), this);
    B_Cancela->setFixedSize(67, 25);
    ToolBar1->addControl(B_Cancela);

    connectGuarded(B_OK, &QAbstractButton::clicked, this, [this] { B_OKClick(B_OK); });
    connectGuarded(B_Cancela, &QAbstractButton::clicked, this, [this] { B_CancelaClick(B_Cancela); });
    onKeyPress = [this](QChar &key) { FormKeyPress(this, key); };
}

TFilter::~TFilter() = default;

void TFilter::B_OKClick(QObject *)
{
    close();
}

void TFilter::B_CancelaClick(QObject *)
{
    close();
}

void TFilter::FormKeyPress(QObject *, QChar &Key)
{
    enterAsTab(*this, Key, EnterExclusions::editScreen());
}
