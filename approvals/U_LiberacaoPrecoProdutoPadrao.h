#pragma once

#include "framework/C_Single_Form5.h"

class DataGrid;
class DataSource;
class Query;

// "Produtos Padrão": the products that always show on the release sheet,
// for every company.
class TF_LiberacaoPrecoProdutoPadrao : public TF_Single_Form5
{
    Q_OBJECT
public:
    explicit TF_LiberacaoPrecoProdutoPadrao(QObject *owner = nullptr);

    DataGrid *DBGrid1;
    SpeedButton *B_Adiciona;
    SpeedButton *B_Exclui;
    Query *Q_ProdutosPadrao;
    DataSource *DS_ProdutosPadrao;

    void FormShow(QObject *Sender) override;
    virtual void B_AdicionaClick(QObject *Sender);
    virtual void B_ExcluiClick(QObject *Sender);

    // Adds the product with this code to the default products (a code
    // without a product adds nothing) and rereads the list.
    void adicionaProduto(const QString &codigoProduto);
};

// The lookup of the products that are not default products yet ("Código",
// "Descrição"): what the default-products dialog adds and what the release
// sheet's rows take.
QString SqlProdutosNaoPadrao();

extern TF_LiberacaoPrecoProdutoPadrao *F_LiberacaoPrecoProdutoPadrao;
