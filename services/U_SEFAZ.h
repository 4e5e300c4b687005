#pragma once

#include "SefazAnswer.h"

#include "platform/http/HttpClient.h"
#include "platform/ui/Form.h"

#include <QString>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QRadioButton;
class SpeedButton;
class TF_CEP;

// The registry lookup "Consulta Cadastro": asks the state tax authority's
// taxpayer registry (SEFAZ) for the registration of a CNPJ in a state and
// keeps the answer in XMLCadastro. The registry is reached, per company
// (KOVRA_NFE.PARAMETROS.MENSAGEIRO), through the electronic-document manager's
// HTTP interface or through the registry's own web service with the company's
// A1 certificate. Answers are cached for a day in KOVRA.CACHE_CADASTRO.
//
// Screens call ConsultaCNPJ without showing the form; ConsultaNovoCNPJ shows
// it as a dialog that also checks the answer's postcode.
class TF_SEFAZ : public Form
{
    Q_OBJECT
public:
    explicit TF_SEFAZ(QObject *owner = nullptr);
    ~TF_SEFAZ() override;

    // The last answer. XML is emptied at the start of every lookup.
    TXMLCadastro XMLCadastro;

    // Looks the CNPJ up in the state UF with the current company's settings
    // (CodigoEmpresa is not used to choose them) and fills XMLCadastro:
    //  0  registration enabled
    //  1  registration not enabled
    // -1  no usable registration answer (a status other than 111 or 112, an
    //     answer the registry or the manager refused, settings missing)
    //  2  the state has no registry web service configured
    //  9  the registry or the manager could not be reached (network error,
    //     timeout, TLS failure, HTTP 5xx): the client was not checked.
    // Never throws.
    int ConsultaCNPJ(double CodigoEmpresa, const QString &CNPJ, const QString &UF);
    // Shows the form as a dialog for the CNPJ and returns its result (0, 1 or
    // 3 for an answer the user confirmed; -1, 2 or 9 when the user gave up).
    int ConsultaNovoCNPJ(double CodigoEmpresa, const QString &CNPJ);
    // Empties XMLCadastro; the result becomes -1.
    void Inicializa(double CodigoEmpresa);
    QString NomeDocumento() const;
    bool FindString(const QString &sSubString, const QString &sString) const;
    QString GetValueTag(const QString &sTag, const QString &sXML) const;

    QLabel *LTipoDocumento;
    QLineEdit *edDocumento;
    QComboBox *cmbUF;
    SpeedButton *cxButton1;
    QLabel *LProgresso;
    QFrame *Panel1;
    QLabel *L_nome;
    QRadioButton *R_endereco1;
    QRadioButton *R_endereco2;
    QLabel *L_cep;
    SpeedButton *b_confirmar;

    virtual void FormCreate(QObject *Sender);
    virtual void FormDestroy(QObject *Sender);
    virtual void FormShow(QObject *Sender);
    virtual void cmbUFKeyPress(QObject *Sender, QChar &Key);
    virtual void cxButton1Click(QObject *Sender);
    virtual void b_confirmarClick(QObject *Sender);

    // The postcode form of the dialog.
    TF_CEP *postcodeForm() const { return _F_CEP; }

private:
    enum class Desfecho { Resposta, SemServico, Inacessivel };

    Desfecho ConsultaCadastroSefaz(const QString &CNPJ, const QString &UF, TXMLCadastro &cadastro);
    QString cidadePorCodigo(const QString &codigoMunicipio, const QString &uf) const;
    void progresso(const QString &texto);
    void mostraRotulos(const sefaz::Rotulos &rotulos);

    double _CodigoEmpresa = 0;
    TTipoDocumentoConsulta _TipoDocumento = tdCNPJ;
    QString _Documento;
    int _Resultado = -1;
    TF_CEP *_F_CEP = nullptr;
    int v_Height = 0;
    // Keeps the manager's cookies between lookups.
    http::Client IdHTTP1;
};

extern TF_SEFAZ *F_SEFAZ;
