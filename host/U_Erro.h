#pragma once

#include "platform/ui/Form.h"

#include <exception>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class SpeedButton;

// The error window "Mensagem": every exception that escapes a handler of the
// library ends here once DBSync installed Translate. It shows the user's
// wording of the error (the database's kovra.pkg_erro.mensagem_erro) and keeps
// the original text for "Copiar informações técnicas". A lost connection is
// worded here, without the database: "Conexão com o banco de dados perdida.".
// An error of the on-line accounting (its text holds "CTB_ONLINE") lists the
// accounting inconsistencies instead. A COMMIT the database refused without a
// wording of its own is worded here too. The window shows one error at a
// time: another error while it shows is added to its text.
class TF_Erro : public Form
{
    Q_OBJECT
public:
    explicit TF_Erro(QObject *owner = nullptr);
    // Gives the exception handling back to the default handler when Translate is installed.
    ~TF_Erro() override;

    QLabel *Image1;    // background picture
    QLabel *Image2;    // symbol
    QPlainTextEdit *Memo1;
    SpeedButton *SpeedButton1;
    QMenu *PopupMenu1;
    QAction *Copiarinformaestcnicas1;
    QAction *Fechar1;

    // The untranslated text of the last exception shown.
    QString sMensagemTecnica;

    // The application's exception handler. When the database cannot word the
    // error, the window shows its own text. On the accounting road a database
    // or window failure propagates (the inconsistencies are cleared anyway).
    void Translate(QObject *Sender, const std::exception &E);
    // Makes Translate the application's exception handler.
    void installAsExceptionHandler();

    void SpeedButton1Click(QObject *Sender);
    void Copiarinformaestcnicas1Click(QObject *Sender);

    // What "Copiar informações técnicas" puts on the clipboard.
    QString informacoesTecnicas() const;

private:
    // Shows shown (technical for the details), or adds both to the window
    // when it is already showing.
    void mostra(const QString &shown, const QString &technical);
    void processaInconsistencias();
};

extern TF_Erro *F_Erro;
