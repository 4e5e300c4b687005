/*
 * Confirms a user and password for releasing an expedition on top of the general login
 * confirmation. Showing the form fills in the connected user and clears the result; leaving the
 * password field or pressing OK then runs the base class's attempt. The caller reads the result
 * from Conectou after the form closes.
 */
#include "U_ExpedicaoLogin.h"

#include "framework/FuncoesBanco.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/SpeedButton.h"

#include <QLabel>
#include <QLineEdit>

TF_ExpedicaoLogin *F_ExpedicaoLogin = nullptr;

TF_ExpedicaoLogin::TF_ExpedicaoLogin(QObject *owner) : TF_Login_Confirmacao(owner)
{
    setObjectName(QStringLiteral("F_ExpedicaoLogin"));
    nomeConexaoLogin = QStringLiteral("Database_Login");
    // Alt+U and Alt+S go to the user and the password.
    Label2->setText(QString::fromUtf8("&Usuário"));
    Label2->setBuddy(Usuario);
    Label3->setText(QStringLiteral("&Senha"));
    Label3->setBuddy(Senha);
    controlEvents(Senha).onExit = [this](QObject *sender) { SenhaExit(sender); };
    // Esc gives up wherever the focus is.
    setKeyPreview(true);
    onKeyDown = [this](int key, Qt::KeyboardModifiers shift, bool &handled) { FormKeyDown(this, key, shift, handled); };
}

TF_ExpedicaoLogin::~TF_ExpedicaoLogin()
{
    if (F_ExpedicaoLogin == this)
        F_ExpedicaoLogin = nullptr;
}

void TF_ExpedicaoLogin::FormShow(QObject *Sender)
{
    TF_Login_Confirmacao::FormShow(Sender);
    Usuario->setText(UsuarioBanco());
    Senha->setFocus(Qt::OtherFocusReason);
    // A reused form would otherwise still report the success of its previous showing.
    Conectou = false;
}

void TF_ExpedicaoLogin::FormActivate(QObject *)
{
    // The user was set at show; a second activation keeps what was typed.
}

void TF_ExpedicaoLogin::SenhaExit(QObject *)
{
    // Does nothing on a hidden form, during a running attempt, with an empty password or after a
    // success, so leaving the field starts at most one attempt.
    if (isVisible() && !m_tentando && !Senha->text().isEmpty() && !conectou)
        B_OK->click();
}

void TF_ExpedicaoLogin::FormKeyDown(QObject *, int Key, Qt::KeyboardModifiers, bool &Handled)
{
    if (Key == Qt::Key_Escape) {
        Handled = true;
        B_Cancela->click();
    }
}

void TF_ExpedicaoLogin::B_OKClick(QObject *Sender)
{
    m_tentando = true;
    // The destructor resets the flag on every way out, an exception included; left set, it would
    // stop later attempts from the password field.
    struct Fim
    {
        bool &flag;
        ~Fim() { flag = false; }
    } fim{m_tentando};
    TF_Login_Confirmacao::B_OKClick(Sender);
}
