#pragma once

#include "framework/C_EntryGrid5.h"

class DBLookupComboBox;
class QLabel;
class DataGrid;
class DataSource;
class Query;
class TF_LiberacaoPrecoDetalhe;

// "Liberação de Preço": the price releases of one company. It holds the
// datasets the release detail edits (MainTable, the companies, the chosen
// company's parameters), the defaults of a new release and the save rules
// of a release. The order detail keeps one alive, unseen, and opens the
// release detail through it for an order item (see OrderDialogs).
//
// The chosen company is the current row of Q_Empresa (the combo's key).
class Field;

class TF_LiberacaoPreco : public TF_EntryGrid5
{
    Q_OBJECT
public:
    explicit TF_LiberacaoPreco(QObject *owner = nullptr);
    ~TF_LiberacaoPreco() override;

    QLabel *Label1;
    DBLookupComboBox *DBLookupComboBox1;
    DataGrid *DBGrid1;
    SpeedButton *SpeedButton1;

    Query *Q_Empresa;
    DataSource *DS_Empresa;
    Query *Q_Parametros;
    Query *Q_PermissaoUsuario;
    // The release detail this list created (F_LiberacaoPrecoDetalhe names the
    // last one created).
    TF_LiberacaoPrecoDetalhe *Detalhe = nullptr;

    // The chosen company (0 when none is chosen).
    qint64 empresaEscolhida() const;
    // True when the chosen company's price tables belong to it
    // (TABELA_PRECO_DESCENTRALIZADA 1 in Q_Parametros).
    bool tabelaPrecoDescentralizada() const;
    // Closes and rereads Q_PermissaoUsuario: true when the connected user may
    // release prices beyond his bands.
    bool permiteForaFaixa();

    void FormCreate(QObject *Sender) override;
    void FormShow(QObject *Sender) override;
    void FormDestroy(QObject *Sender) override;
    void B_LocalizaClick(QObject *Sender) override;
    void B_PrintClick(QObject *Sender) override;
    // The change and delete buttons run B_NovoClick, as the new button does.
    void B_AlteraClick(QObject *Sender) override;
    void B_ExcluiClick(QObject *Sender) override;
    void MainTableAfterOpen(Query &DataSet) override;
    // Shared by B_Novo, B_Altera, B_Exclui and the grid's double click.
    virtual void B_NovoClick(QObject *Sender);
    virtual void DBLookupComboBox1CloseUp(QObject *Sender);
    virtual void SpeedButton1Click(QObject *Sender);
    virtual void MainTableAfterInsert(Query &DataSet);
    virtual void MainTableBeforePost(Query &DataSet);

private:
    void carregaParametros();
    void copiaUltimaLiberacao(Query &DataSet);
    // Refuses a new release of an order item that another save released.
    void recusaSegundaLiberacaoDoItem(const Field &item);
};

extern TF_LiberacaoPreco *F_LiberacaoPreco;
