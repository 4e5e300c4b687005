/*
 * Checks a typed database user and password by logging in with them on a second connection.
 * B_OKClick copies the settings of the shared connection, which it reaches through Query1,
 * replaces user and password, and opens the copy. The outcome goes to conectou and current_user,
 * which stay readable after the dialog closes, while FormClose drops the second connection.
 * permiteClienteDevRomaneio reads the user name box and queries the shared connection, so it needs
 * the dialog object but not the login connection.
 */
#include "U_Login_Confirmacao.h"

#include "FuncoesBanco.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SpeedButton.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>

TF_Login_Confirmacao *F_Login_Confirmacao = nullptr;

TF_Login_Confirmacao::TF_Login_Confirmacao(QObject *owner) : TFilter(owner)
{
    setObjectName(QStringLiteral("F_Login_Confirmacao"));
    setWindowTitle(QStringLiteral("Login"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    auto *body = new QWidget(this);
    auto *grid = new QGridLayout(body);
    Image1 = new QLabel(body);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(48, 48);
    Label1 = new QLabel(QStringLiteral("Digite o nome do usuário e a senha"), body);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral("Usuário"), body);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label3 = new QLabel(QStringLiteral("Senha"), body);
    Label3->setObjectName(QStringLiteral("Label3"));
    Usuario = new QLineEdit(body);
    Usuario->setObjectName(QStringLiteral("Usuario"));
    Senha = new QLineEdit(body);
    Senha->setObjectName(QStringLiteral("Senha"));
    Senha->setEchoMode(QLineEdit::Password);
    grid->addWidget(Image1, 0, 0, 3, 1);
    grid->addWidget(Label1, 0, 1, 1, 2);
    grid->addWidget(Label2, 1, 1);
    grid->addWidget(Usuario, 1, 2);
    grid->addWidget(Label3, 2, 1);
    grid->addWidget(Senha, 2, 2);
    formLayout()->addWidget(body);
    setTabOrder(Usuario, Senha);

    Query1 = new Query(QStringLiteral("Data_Base"), this);
    Query1->setObjectName(QStringLiteral("Query1"));
    // The row is not read; FormShow and B_OKClick open the query to get at the shared connection.
    Query1->sql().add(QStringLiteral("SELECT /*PRG #4760*/ * FROM DUAL"));

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Ok1 = new QAction(QStringLiteral("Ok"), this);
    Ok1->setObjectName(QStringLiteral("Ok1"));
    Ok1->setShortcut(QKeySequence(Qt::Key_Return));
    // Keeps Enter and Esc from firing for the whole window, so that the key handlers of the two
    // edits below receive them.
    Ok1->setShortcutContext(Qt::WidgetShortcut);
    Cancel1 = new QAction(QStringLiteral("Cancel"), this);
    Cancel1->setObjectName(QStringLiteral("Cancel1"));
    Cancel1->setShortcut(QKeySequence(Qt::Key_Escape));
    Cancel1->setShortcutContext(Qt::WidgetShortcut);
    PopupMenu1->addAction(Ok1);
    PopupMenu1->addAction(Cancel1);
    connectGuarded(Cancel1, &QAction::triggered, this, [this] { BitBtn2Click(Cancel1); });

    // The user name is typed in upper case.
    controlEvents(Usuario).onKeyPress = [](QObject *, QChar &key) { key = key.toUpper(); };
    controlEvents(Usuario).onExit = [this](QObject *sender) { UsuarioExit(sender); };
    controlEvents(Usuario).onKeyDown = [this](QObject *sender, int key, Qt::KeyboardModifiers shift, bool &handled) {
        UsuarioKeyDown(sender, key, shift, handled);
    };
    controlEvents(Senha).onKeyDown = [this](QObject *sender, int key, Qt::KeyboardModifiers shift, bool &handled) {
        SenhaKeyDown(sender, key, shift, handled);
    };

    onShow = [this](QObject *sender) { FormShow(sender); };
    onActivate = [this](QObject *sender) { FormActivate(sender); };
    onClose = [this](Form &, CloseAction &action) { FormClose(this, action); };
}

// Covers a dialog destroyed without having gone through FormClose.
TF_Login_Confirmacao::~TF_Login_Confirmacao()
{
    disconnectLogin();
}

void TF_Login_Confirmacao::disconnectLogin()
{
    m_login.reset();
}

void TF_Login_Confirmacao::FormShow(QObject *)
{
    Query1->open();
}

void TF_Login_Confirmacao::FormActivate(QObject *)
{
    Usuario->setText(UsuarioBanco());
}

void TF_Login_Confirmacao::FormClose(QObject *, CloseAction &)
{
    disconnectLogin();
}

// Catches what the key handler does not see, such as a name pasted with the mouse.
// permiteClienteDevRomaneio compares this text with USERNAME.
void TF_Login_Confirmacao::UsuarioExit(QObject *)
{
    Usuario->setText(Usuario->text().toUpper());
}

// Esc goes through the button's click and so takes the same path as the mouse. Enter is left
// unhandled here.
void TF_Login_Confirmacao::UsuarioKeyDown(QObject *, int Key, Qt::KeyboardModifiers, bool &Handled)
{
    if (Key == Qt::Key_Escape) {
        Handled = true;
        B_Cancela->click();
    }
}

void TF_Login_Confirmacao::SenhaKeyDown(QObject *, int Key, Qt::KeyboardModifiers, bool &Handled)
{
    // Qt gives the main Enter key and the keypad one different codes.
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
        Handled = true;
        B_OK->click();
    } else if (Key == Qt::Key_Escape) {
        Handled = true;
        B_Cancela->click();
    }
}

void TF_Login_Confirmacao::B_OKClick(QObject *)
{
    bool connected = false;
    try {
        // The order matters: Query1 is opened before its database serves as the template, and the
        // connection of an earlier attempt goes before a new one takes the same name.
        Query1->open();
        disconnectLogin();
        Database &shared = Query1->database();
        m_login = std::make_unique<Database>(nomeConexaoLogin);
        m_login->setDriverName(shared.driverName());
        // The shared settings come first because the user and password set below must replace the
        // shared ones.
        m_login->setParams(shared.params());
        m_login->setParam(QStringLiteral("SERVER NAME"), shared.param(QStringLiteral("SERVER NAME")));
        m_login->setParam(QStringLiteral("USER NAME"), Usuario->text());
        m_login->setParam(QStringLiteral("PASSWORD"), Senha->text());
        m_login->open();
        connected = m_login->isConnected();
    } catch (...) {
        // Every failure of the attempt (a wrong password, an unknown or locked
        // user, no server) is the same refusal for the user.
    }
    // Runs after success and failure alike, so the typed password does not stay in the
    // connection's settings while the object lives.
    if (m_login)
        m_login->setParam(QStringLiteral("PASSWORD"), QString());
    if (connected) {
        // Set only on success. After a refusal it may still hold an earlier accepted name, so
        // conectou is to be read first.
        current_user = Usuario->text();
        conectou = true;
        close();
        return;
    }
    // The dialog stays open for another attempt, without the refused connection.
    disconnectLogin();
    conectou = false;
    showMessage(QStringLiteral("Senha e usuário não combinam !"), QString(), MessageIcon::Error);
    Senha->setFocus(Qt::OtherFocusReason);
}

// Clearing conectou matters when the same dialog object accepted a login before.
void TF_Login_Confirmacao::B_CancelaClick(QObject *Sender)
{
    TFilter::B_CancelaClick(Sender);
    conectou = false;
    close();
}

void TF_Login_Confirmacao::BitBtn2Click(QObject *)
{
    conectou = false;
    close();
}

void TF_Login_Confirmacao::FormKeyPress(QObject *, QChar &) {}

// Looks at the dialog in F_Login_Confirmacao when there is one, otherwise at this object. Just the
// first row counts, and its value has to equal 1; a 0 gives false.
bool TF_Login_Confirmacao::permiteClienteDevRomaneio()
{
    const TF_Login_Confirmacao *dialog = F_Login_Confirmacao ? F_Login_Confirmacao : this;
    Query q(QStringLiteral("Data_Base"));
    q.sql().add(QStringLiteral("SELECT PERMITE_CLIENTE_DEV_ROMANEIO"));
    q.sql().add(QStringLiteral("  FROM KOVRA_RH.FUNCIONARIO"));
    q.sql().add(QStringLiteral(" WHERE USERNAME = :USUARIO"));
    q.paramByName(QStringLiteral("USUARIO")).setAsString(dialog->Usuario->text());
    q.open();
    return !q.isEmpty() && q.field(0).asFloat() == 1;
}
