#pragma once

#include "framework/C_Single_Form5.h"

#include <QtGlobal>

class DBLookupComboBox;
class DataGrid;
class DataSource;
class DateEdit;
class QAction;
class QCheckBox;
class QGroupBox;
class QMenu;
class QLabel;
class QLineEdit;
class Query;
class TNumEdit;

// "Planilha de Liberação": price releases of many products at once, for one
// company, client, agent, price table, payment condition and validity range.
// Each posted row is written at once: the release whose range holds the
// sheet's range is updated, else one is added. Default products always show.
//
// The sheet writes for the company chosen in its company box; "<Todas>" is
// refused for writing.
class TF_LiberacaoPrecoProduto : public TF_Single_Form5
{
    Q_OBJECT
public:
    explicit TF_LiberacaoPrecoProduto(QObject *owner = nullptr);

    DBLookupComboBox *dblEmpresa;
    TNumEdit *NumEdit2; // client entity code
    SpeedButton *SpeedButton8;
    QLabel *Label5;
    TNumEdit *NumEdit1; // agent entity code
    SpeedButton *SpeedButton2;
    QLabel *Label2;
    QLineEdit *NumEdit3; // table number
    SpeedButton *SpeedButton3;
    QLabel *Label6;
    QLineEdit *NumEdit4; // condition code
    SpeedButton *SpeedButton4;
    QLabel *Label9;
    QCheckBox *CheckBox1; // "Rede"
    DateEdit *AdrockDateTimeEdit1;
    DateEdit *AdrockDateTimeEdit2;
    SpeedButton *b_execute;
    QAction *Execute1; // "Execute" (F9) of the form's pop-up menu
    QGroupBox *GroupBox1; // " Produtos "
    DataGrid *DTVProduto;
    SpeedButton *B_Adiciona;
    SpeedButton *B_Exclui;
    SpeedButton *b_produtos;
    QLabel *Panel1;
    QMenu *PopupMenu1; // the product group's pop-up menu
    QAction *Incluir1;
    QAction *Excluir1;
    QAction *ProdutosPadrao1;

    Query *QEmpresa;
    DataSource *DS_Empresa;
    Query *Q_Produtos;
    DataSource *DS_Produtos;
    Query *Q_Entidade;
    Query *Q_Parametros;

    // The header as resolved (0: not set).
    qint64 v_codigo_representante = 0;
    qint64 v_codigo_cliente = 0;
    qint64 v_sequencial_tabela_preco = 0;
    qint64 v_sequencial_condicao_pagamento = 0;
    int v_variacao_unidade_vendida = 0;

    // The company of the company box (0: "<Todas>" or none).
    qint64 empresaEscolhida() const;

    void FormShow(QObject *Sender) override;
    void B_SairClick(QObject *Sender) override;
    virtual void NumEdit2Exit(QObject *Sender);
    virtual void NumEdit1Exit(QObject *Sender);
    virtual void NumEdit3Exit(QObject *Sender);
    virtual void NumEdit4Exit(QObject *Sender);
    // The lookups of the header fields: a pick goes into the edit and the
    // edit's exit step runs.
    virtual void SpeedButton8Click(QObject *Sender);
    virtual void SpeedButton2Click(QObject *Sender);
    virtual void SpeedButton3Click(QObject *Sender);
    virtual void SpeedButton4Click(QObject *Sender);
    virtual void CheckBox1Click(QObject *Sender);
    virtual void b_executeClick(QObject *Sender);
    virtual void b_produtosClick(QObject *Sender);
    virtual void B_AdicionaClick(QObject *Sender);
    virtual void B_ExcluiClick(QObject *Sender);
    // F3 in a header edit clicks its lookup button.
    virtual void NumEdit2KeyDown(QObject *Sender, int Key, Qt::KeyboardModifiers Shift, bool &Handled);
    virtual void NumEdit1KeyDown(QObject *Sender, int Key, Qt::KeyboardModifiers Shift, bool &Handled);
    virtual void NumEdit3KeyDown(QObject *Sender, int Key, Qt::KeyboardModifiers Shift, bool &Handled);
    virtual void NumEdit4KeyDown(QObject *Sender, int Key, Qt::KeyboardModifiers Shift, bool &Handled);
    // Leaving the end date and choosing a company both refresh the sheet.
    virtual void AdrockDateTimeEdit2Exit(QObject *Sender);
    virtual void dblEmpresaClick(QObject *Sender);
    virtual void Q_ProdutosBeforeOpen(Query &DataSet);
    virtual void Q_ProdutosAfterOpen(Query &DataSet);
    virtual void Q_ProdutosAfterScroll(Query &DataSet);
    virtual void Q_ProdutosAfterInsert(Query &DataSet);
    virtual void Q_ProdutosBeforePost(Query &DataSet);
    // The product of the current row: its code typed or picked.
    virtual void DTVProdutoCODIGO_PRODUTOPropertiesValidate(const QString &codigo);
    // The product lookup of the code column (also F3 there).
    virtual void DTVProdutoCODIGO_PRODUTOPropertiesButtonClick(QObject *Sender);
    virtual void DTVProdutoKeyDown(int key);
    // The hint panel follows the focused cell.
    virtual void DTVProdutoFocusedItemChanged();
    // Tab or Enter in the commission column of a row being added: the row is
    // posted and a new one appended, its first column focused. Returns true
    // when the key was taken.
    virtual bool FormKeyUp(int key);
    // The forecast quantity typed for a quantity-priced table.
    virtual void DTVProdutoPESO_MINIMOPropertiesValidate(const QString &texto);

private:
    void postaPendente();
    void carregaParametros();
    bool cabecalhoDefinido() const;
    bool liberaPesoMinimo() const;
    void resolveRepresentante();
    // The client or agent code (tabela.coluna) of an entity code into codigo
    // (0 without one) and the entity's trade name into nome; false when the
    // entity is missing or inactive.
    bool leEntidade(qint64 codigoEntidade, const QString &tabela, const QString &coluna, qint64 &codigo, QLabel *nome);
    // Opens the lookup dialog; the chosen value, or null when none was chosen.
    QVariant pesquisa(QWidget *edit, const QString &sql, int resultado, int coluna, int operador);
    // A header lookup: the pick goes into the edit and the edit's exit step runs.
    void pesquisaCampo(QWidget *edit, const QString &sql, int resultado, int coluna, int operador);

    // While a product is being loaded into the row: its own writes of the
    // code do not load it again.
    bool m_carregandoProduto = false;
    bool m_validandoPeso = false;
};

extern TF_LiberacaoPrecoProduto *F_LiberacaoPrecoProduto;
