#pragma once

#include "framework/C_Single_Form5.h"

#include <QColor>
#include <QString>

class QLabel;
class QProgressBar;
class QTextEdit;
class TF_SEFAZ;

// "Consulta Cliente Sefaz": before a loading list goes to expedition, the
// registration of every client of its orders (and of every remittance client)
// is looked up at SEFAZ through a registry-lookup form of its own. Each
// outcome is stamped on the order (SITUACAO_SEFAZ_EXPEDICAO, or
// SITUACAO_SEFAZ_REMESSA for a remittance client: "H" enabled, "B" blocked,
// "N" not consulted), an answered lookup is recorded in the client's
// occurrences, a client found not enabled is blocked, and a fixed-width table
// shows one line per order.
//
// A lookup that could not reach the registry (answer 9) counts as not
// consulted: it never stamps a client enabled or blocked; the send then asks
// for a password-confirmed release (validarPedidosSemConsulta).
class TF_ExpedicaoNovoConsultaClienteSefaz : public TF_Single_Form5
{
    Q_OBJECT
public:
    explicit TF_ExpedicaoNovoConsultaClienteSefaz(QObject *owner = nullptr);
    ~TF_ExpedicaoNovoConsultaClienteSefaz() override;

    // Some client of the list is blocked (found not enabled now, or before).
    bool bloqueado = false;
    // Orders whose client could not be checked.
    double qtdeNaoConsultado = 0;
    // The codes of the blocked clients, one per line ("\r" between lines).
    QString sMsg;
    double romaneioConsulta = 0;

    QLabel *lblConsultandoRomaneio;
    QProgressBar *barraProgressoConsulta;
    QTextEdit *redtResultado;

    // Checks the list: shows the window (the check runs as it is first
    // activated) when some order's category asks for the check; otherwise
    // leaves bloqueado false and qtdeNaoConsultado 0.
    void gerenciaConsultaClienteSefaz(double romaneio);
    void executaConsultaSefaz();
    // The release of a list with unchecked clients: true when the connected
    // user (and the user whose password is typed) holds the right and the
    // password opened a connection. Without the right: a warning and a silent
    // abort of the caller.
    bool validarPedidosSemConsulta();

    // The registry-lookup form every lookup of the check goes through.
    TF_SEFAZ *sefaz() const { return m_sefaz; }
    // The table's lines as shown.
    QStringList linhasResultado() const;

    void FormCreate(QObject *Sender) override;
    void FormShow(QObject *Sender) override;
    void FormDestroy(QObject *Sender) override;
    virtual void FormActivate(QObject *Sender);

    // The check itself (what executaConsultaSefaz runs), without the window.
    void consultaClientesRomaneio(double romaneio);
    bool romaneioExigeConsulta(double romaneio);

private:
    void limpaResultado();
    void adicionaLinhaResultado(const QString &text, const QColor &colour);
    void situacaoBloqueioCliente(double cliente, QString &situacao);
    void registraOcorrencia(double cliente, const QString &cgc, const QString &historico, const QString &xml);
    void registraBloqueio(double cliente);
    void carimba(double pedido, int tipoConsulta, const QString &situacao);

    TF_SEFAZ *m_sefaz = nullptr;
    bool m_consultou = false;
};

extern TF_ExpedicaoNovoConsultaClienteSefaz *F_ExpedicaoNovoConsultaClienteSefaz;
