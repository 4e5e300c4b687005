#pragma once

#include "C_Filter.h"

#include <memory>

class Database;
class Query;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;

// Asks for a database user and password and proves them by opening a second,
// short-lived connection with them on the server of the shared connection.
// The caller shows it modally, reads conectou (and current_user) and may then
// check that user's rights (permiteClienteDevRomaneio).
//
// The password is taken exactly as typed (database passwords are
// case-sensitive); it serves the connection attempt only: it is neither kept,
// shown nor written anywhere. The second connection is closed when the
// dialog closes, and is never open without the dialog.
class TF_Login_Confirmacao : public TFilter
{
    Q_OBJECT
public:
    explicit TF_Login_Confirmacao(QObject *owner = nullptr);
    ~TF_Login_Confirmacao() override;

    QLabel *Image1;
    QLabel *Label1; // "Digite o nome do usuário e a senha"
    QLabel *Label2; // "Usuário"
    QLabel *Label3; // "Senha"
    QLineEdit *Usuario;
    QLineEdit *Senha;
    // Reaches the shared connection "Data_Base".
    Query *Query1;
    // Its shortcuts act nowhere: the menu is attached to no control.
    QMenu *PopupMenu1;
    QAction *Ok1;
    QAction *Cancel1;

    // The typed user and password were accepted.
    bool conectou = false;
    // The accepted user.
    QString current_user;
    int codigo_user = 0;

    // The second connection while the dialog is open after an accepted
    // attempt; nullptr otherwise.
    Database *Database_Login() const { return m_login.get(); }

    // True when the user typed in the dialog of F_Login_Confirmacao has the
    // loading-list right for clients with overdue titles (no row: false).
    bool permiteClienteDevRomaneio();

    virtual void FormShow(QObject *Sender);
    virtual void FormActivate(QObject *Sender);
    virtual void FormClose(QObject *Sender, CloseAction &Action);
    virtual void UsuarioExit(QObject *Sender);
    virtual void UsuarioKeyDown(QObject *Sender, int Key, Qt::KeyboardModifiers Shift, bool &Handled);
    virtual void SenhaKeyDown(QObject *Sender, int Key, Qt::KeyboardModifiers Shift, bool &Handled);
    void B_OKClick(QObject *Sender) override;
    void B_CancelaClick(QObject *Sender) override;
    virtual void BitBtn2Click(QObject *Sender);
    // Enter is not turned into Tab here.
    void FormKeyPress(QObject *Sender, QChar &Key) override;

protected:
    // The name of the second connection (a descendant may name its own).
    QString nomeConexaoLogin = QStringLiteral("Database_Senha");

private:
    void disconnectLogin();

    std::unique_ptr<Database> m_login;
};

extern TF_Login_Confirmacao *F_Login_Confirmacao;
