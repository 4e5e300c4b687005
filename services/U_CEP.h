#pragma once

#include "platform/ui/Form.h"

#include <QString>

#include <memory>

class QAction;
class QLineEdit;
class QMenu;
class QSpinBox;
class QStandardItemModel;
class QTableView;
class SpeedButton;

namespace cep {
class IKWQCep;
}

// The postcode found last.
struct TDadosCEP
{
    double IDCidade = 0; // ID_CIDADE in KOVRA_FIN.CIDADE
    QString CodigoMunicipio;
    QString CEP; // "99999-999"
    QString Endereco;
    QString UF;
    QString Municipio;
    QString Bairro;
};

// The postcode lookup "Pesquisa CEP": asks the postcode web service IKWQCep
// for the address of a postcode (Consulta) or the postcodes of an address
// (the search dialog), and adds the city and postcode it learns to
// KOVRA_FIN.CIDADE and KOVRA_FIN.CEP.
class TF_CEP : public Form
{
    Q_OBJECT
public:
    explicit TF_CEP(QObject *owner = nullptr);
    ~TF_CEP() override;

    TDadosCEP Dados;

    // Looks a postcode up ("99999-999" or eight digits): 0 found (Dados
    // filled, local tables completed), -1 not found or not a postcode, 9 any
    // failure (service unreachable, SOAP fault, database error). Never throws.
    int Consulta(const QString &pCEP);
    // Shows the search dialog; -2 when it is not closed with OK, else Consulta
    // of the chosen row's postcode.
    int Pesquisa();
    // Empties Dados.
    void Inicializa();
    // Adds the city and the postcode of Dados to the local tables when
    // missing, all or nothing; sets Dados.IDCidade.
    void SincronizaTabelas();

    QLineEdit *edtMunic;
    QLineEdit *edtUf;
    QLineEdit *edtEnd;
    QLineEdit *edtBairro;
    QSpinBox *spnLimite;
    QTableView *cxGrid1;
    QStandardItemModel *CDS;
    SpeedButton *B_OK;
    SpeedButton *B_Cancela;
    SpeedButton *B_Localiza;
    QMenu *PopupMenu1;
    QAction *Pesquisar1;
    QAction *OK1;
    QAction *Cancela1;

    virtual void B_LocalizaClick(QObject *Sender);
    virtual void B_OKClick(QObject *Sender);
    virtual void B_CancelaClick(QObject *Sender);
    virtual void cxGrid1DBTableView1DblClick(QObject *Sender);
    virtual void Pesquisar1Click(QObject *Sender);
    virtual void OK1Click(QObject *Sender);
    virtual void Cancela1Click(QObject *Sender);
};

// A client of the postcode service bound to address or, when it is empty, to
// the service's endpoint on the host of the setting KOVRA_CEP_HOST. Throws
// Error when no address is known.
std::unique_ptr<cep::IKWQCep> GetIKWQCep(const QString &address = QString());

// The request key: the MD5 digest, as 32 upper-case hexadecimal digits, of
// the text wrapped in the key's prefix and suffix (settings
// KOVRA_CEP_CHAVE_PREFIXO and KOVRA_CEP_CHAVE_SUFIXO).
QString GeraChaveHash(const QString &texto);
// The service code that ends the keyed text (setting KOVRA_CEP_CODIGO_SERVICO).
QString CodigoServicoCep();
// The database name in upper case followed by the current company's CNPJ
// digits; empty when the company row is missing.
QString ChaveBancoEmpresa();
// "SR:<server> CL:<client> DB:<database> U:<os user> UC:<session user>" of
// the session; empty when the query returns no row.
QString InfoSessao();

// Registers the postcode service's port type IKWQCep and its types CepStruct
// and CepStructArray with the SOAP runtime, once per process (the plug-in's
// load hook); unregisterWS_CEP counts the guard back.
void registerWS_CEP();
void unregisterWS_CEP();

extern TF_CEP *F_CEP;
