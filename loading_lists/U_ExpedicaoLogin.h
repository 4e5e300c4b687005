#pragma once

#include "framework/U_Login_Confirmacao.h"

// "Login" of the expedition's release: proves a typed user and password by
// opening a second, short-lived connection, as the password confirmation of
// the order list does (the password taken exactly as typed, never kept,
// shown or logged, and wiped from the second connection's parameters after
// the attempt). The user starts as the connected one with the focus on the
// password; leaving a filled password field tries the connection at once.
class TF_ExpedicaoLogin : public TF_Login_Confirmacao
{
    Q_OBJECT
public:
    explicit TF_ExpedicaoLogin(QObject *owner = nullptr);
    ~TF_ExpedicaoLogin() override;

    // The typed user and password opened a connection.
    bool &Conectou = conectou;

    void FormShow(QObject *Sender) override;
    void FormActivate(QObject *Sender) override;
    virtual void SenhaExit(QObject *Sender);
    // Esc presses "Cancela".
    virtual void FormKeyDown(QObject *Sender, int Key, Qt::KeyboardModifiers Shift, bool &Handled);
    void B_OKClick(QObject *Sender) override;

private:
    // An attempt is under way: its refusal message takes the focus from the
    // password field, which must not start another attempt.
    bool m_tentando = false;
};

extern TF_ExpedicaoLogin *F_ExpedicaoLogin;
