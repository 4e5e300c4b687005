#pragma once

#include "framework/C_DetailGrid5.h"
#include "orders/TLiberacaoTelaPedido.h"

#include <vector>

class DBCheckBox;
class DBDateEdit;
class DBEdit;
class DBText;
class DataSource;
class QCheckBox;
class QGroupBox;
class QLabel;
class Query;
class TF_LiberacaoPreco;

// "Detalhes da Liberação de Preço": one price release, new or changed. It
// has no dataset of its own for the release: its controls edit the
// MainTable of the release list that created it (F_LiberacaoPreco), whose
// save rules run when the release is saved.
//
// Opened from an order item, vLiberacaoTelaPedido holds one record: a new
// release takes every field of it, an existing one only the released price;
// then everything but the released price, "Forçar Venda Liberada", "Liberar
// Rede" and the two switches is locked.
class TF_LiberacaoPrecoDetalhe : public TF_DetailGrid5
{
    Q_OBJECT
public:
    // owner must be the release list whose datasets the dialog edits.
    explicit TF_LiberacaoPrecoDetalhe(QObject *owner);
    ~TF_LiberacaoPrecoDetalhe() override;

    std::vector<TLiberacaoTelaPedido> vLiberacaoTelaPedido;
    // The switch handlers act only while true (from the show step to closing).
    bool Ativo = false;

    QFrame *Panel1;
    QFrame *Panel2;
    QFrame *Panel3;
    DBEdit *DBEdit3; // representative entity code
    SpeedButton *SpeedButton2;
    DBText *DBText3;
    DBEdit *DBEdit1; // client entity code
    SpeedButton *SpeedButton8;
    DBText *DBText1;
    DBCheckBox *ckhLiberarRede;
    DBEdit *DBEdit5; // table number
    SpeedButton *SpeedButton3;
    DBText *DBText5;
    DBEdit *DBEdit6; // condition code
    SpeedButton *SpeedButton4;
    DBText *DBText6;
    DBEdit *DBEdit2; // product code
    SpeedButton *SpeedButton1;
    DBText *DBText2;
    DBDateEdit *AdrockDBDateTimeEdit1;
    QGroupBox *grpAcordoComercial;
    QLabel *dblblDescontoFixo;
    QLabel *lblVlrValorTabela;
    QCheckBox *chkDescontoAcrescido;
    DBEdit *DBEdit9; // forecast quantity
    DBText *DBText4; // reference price
    QLabel *Label6;
    DBEdit *DBEdit4; // released price
    DBCheckBox *DBChk_VendaLiberada;
    DBText *DBText8;
    DBEdit *DBEdit8;
    DBCheckBox *cxDBCheckBox1;
    DBEdit *DBEdit7;
    DBCheckBox *AdrockDBCheckBox1;
    DBText *DBText7;

    Query *Q_Entidade;
    Query *qryAcordoComercial;

    void FormShow(QObject *Sender) override;
    void FormClose(QObject *Sender, CloseAction &Action) override;
    virtual void DBEdit3Exit(QObject *Sender);
    virtual void DBEdit1Exit(QObject *Sender);
    virtual void DBEdit5Exit(QObject *Sender);
    virtual void DBEdit6Exit(QObject *Sender);
    virtual void DBEdit2Exit(QObject *Sender);
    virtual void AdrockDBDateTimeEdit1Exit(QObject *Sender);
    virtual void DBEdit9Exit(QObject *Sender);
    virtual void DBEdit4Exit(QObject *Sender);
    virtual void AdrockDBCheckBox1Click(QObject *Sender);
    virtual void cxDBCheckBox1Click(QObject *Sender);
    virtual void SpeedButton2Click(QObject *Sender);
    virtual void SpeedButton8Click(QObject *Sender);
    virtual void SpeedButton3Click(QObject *Sender);
    virtual void SpeedButton4Click(QObject *Sender);
    virtual void SpeedButton1Click(QObject *Sender);
    // F3 in a code edit clicks its lookup button while that button is enabled.
    virtual void DBEdit3KeyDown(QObject *Sender, int Key, Qt::KeyboardModifiers Shift, bool &Handled);
    virtual void DBEdit1KeyDown(QObject *Sender, int Key, Qt::KeyboardModifiers Shift, bool &Handled);
    virtual void DBEdit5KeyDown(QObject *Sender, int Key, Qt::KeyboardModifiers Shift, bool &Handled);
    virtual void DBEdit6KeyDown(QObject *Sender, int Key, Qt::KeyboardModifiers Shift, bool &Handled);
    virtual void DBEdit2KeyDown(QObject *Sender, int Key, Qt::KeyboardModifiers Shift, bool &Handled);

private:
    Query &tabela() const;
    bool novo() const;
    void CarregaLiberacaoTelaPedido();
    void SugereTabelaCondicao();
    void SugereTabelaPreco();
    void SugereCondicaoPagamento();
    void HabilitaCondicao(bool habilitada);
    // Shows or hides the quantity panel; hiding it on a table change
    // (limpa) clears the forecast quantity.
    void ExibeQuantidadePrevista(bool exibe, bool limpa = true);
    void CarregaAcordoComercial();
    void ExibeValorTabela(int acrescido, const Decimal &desconto, const Decimal &preco);
    void aplicaChave(DBCheckBox *chave, DBEdit *edit, const QString &campo, bool focar);
    void travaCabecalho(bool travado);
    // Resolves an entity code into the client or agent code of the release.
    bool resolveEntidade(const QString &campoEntidade, const QString &campoCodigo, const QString &campoNome,
                         const QString &tabelaCodigo, const QString &colunaCodigo, bool aceitaZero,
                         const QString &naoCadastrado, const QString &inativo, DBEdit *edit);
    void lookup(DBEdit *edit, const QString &sql, int resultado, int coluna, int operador, const QString &campo,
                const std::function<void()> &saida);

    TF_LiberacaoPreco *m_lista;
    DataSource *m_fonte;
    bool m_quantidadeVisivel = false;
};

extern TF_LiberacaoPrecoDetalhe *F_LiberacaoPrecoDetalhe;
