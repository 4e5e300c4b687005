/*
 * Shows the default products in a read-only grid and lets the user add or remove one. The grid's
 * query is for reading alone: each button runs its own insert or delete statement, then closes and
 * reopens that query so the grid shows what the table now holds. Adding goes from the lookup,
 * which returns a product code, to adicionaProduto, which turns the code into a row.
 */
#include "U_LiberacaoPrecoProdutoPadrao.h"

#include "framework/C_PesquisaGlobal5.h"
#include "framework/FuncoesBanco.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SpeedButton.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

TF_LiberacaoPrecoProdutoPadrao *F_LiberacaoPrecoProdutoPadrao = nullptr;

TF_LiberacaoPrecoProdutoPadrao::TF_LiberacaoPrecoProdutoPadrao(QObject *owner) : TF_Single_Form5(owner)
{
    setObjectName(QStringLiteral("F_LiberacaoPrecoProdutoPadrao"));
    setWindowTitle(QStringLiteral("Produtos Padrão"));
    resize(520, 400);

    Q_ProdutosPadrao = new Query(QStringLiteral("Data_Base"), this);
    Q_ProdutosPadrao->setObjectName(QStringLiteral("Q_ProdutosPadrao"));
    // Product codes are text, so the order comes from a number made out of them: as text "10"
    // would sort before "9", as numbers 9 comes first. Where SO_NUMERO gives null, ORDEM is null
    // too and Oracle puts the product last.
    Q_ProdutosPadrao->sql().setText(QStringLiteral(
        "SELECT /*PRG #6575*/ P.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO, P.DESCRICAO,\n"
        "       TO_NUMBER(SUBSTR(KOVRA.SO_NUMERO(P.CODIGO_PRODUTO), 1, 50)) ORDEM\n"
        "  FROM KOVRA_VEN.LIBERACAO_PRECO_PRODUTO LPP\n"
        "  JOIN KOVRA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = LPP.SEQUENCIAL_PRODUTO\n"
        " ORDER BY ORDEM"));
    DS_ProdutosPadrao = new DataSource(Q_ProdutosPadrao, this);

    DBGrid1 = new DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setReadOnly(true);
    DBGrid1->setDataSource(DS_ProdutosPadrao);
    DBGrid1->addColumn(QStringLiteral("CODIGO_PRODUTO"), QStringLiteral("Produto"), 79);
    DBGrid1->addColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 386);
    auto *linha = new QHBoxLayout;
    linha->addWidget(DBGrid1, 1);
    auto *botoes = new QVBoxLayout;
    B_Adiciona = new SpeedButton(QStringLiteral("B_Adiciona"), QStringLiteral("&Incluir"), QString(), this);
    B_Exclui = new SpeedButton(QStringLiteral("B_Exclui"), QStringLiteral("&Excluir"), QString(), this);
    botoes->addWidget(B_Adiciona);
    botoes->addWidget(B_Exclui);
    botoes->addStretch();
    linha->addLayout(botoes);
    formLayout()->addLayout(linha, 1);
    connectGuarded(B_Adiciona, &QAbstractButton::clicked, this, [this] { B_AdicionaClick(B_Adiciona); });
    connectGuarded(B_Exclui, &QAbstractButton::clicked, this, [this] { B_ExcluiClick(B_Exclui); });
}

void TF_LiberacaoPrecoProdutoPadrao::FormShow(QObject *Sender)
{
    TF_Single_Form5::FormShow(Sender);
    // Reopening at each show picks up changes made to the table since the last one.
    Q_ProdutosPadrao->close();
    Q_ProdutosPadrao->open();
}

QString SqlProdutosNaoPadrao()
{
    // The NOT EXISTS keeps a product already on the list from being offered a second time.
    return QStringLiteral("SELECT /*PRG #6575*/ P.CODIGO_PRODUTO \"Código\", P.DESCRICAO \"Descrição\"\n"
                          "  FROM KOVRA_VEN.PRODUTO P\n"
                          " WHERE NOT EXISTS (SELECT 1 FROM KOVRA_VEN.LIBERACAO_PRECO_PRODUTO LPP\n"
                          "                    WHERE LPP.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO)");
}

void TF_LiberacaoPrecoProdutoPadrao::B_AdicionaClick(QObject *)
{
    const QVariant codigo = F_PesquisaGlobal5->Open(SqlProdutosNaoPadrao(), 1, 2, 1, pgWordSearch, QString());
    // A null result means nothing was picked, and the list stays as it is.
    if (!codigo.isNull())
        adicionaProduto(codigo.toString());
}

void TF_LiberacaoPrecoProdutoPadrao::adicionaProduto(const QString &codigoProduto)
{
    Query q(QStringLiteral("Data_Base"));
    // Selecting from PRODUTO turns the code into its SEQUENCIAL_PRODUTO and draws the new id in
    // the same statement. With no matching product the select yields no row, so nothing is
    // inserted and no error is raised.
    q.sql().setText(QStringLiteral(
        "INSERT INTO KOVRA_VEN.LIBERACAO_PRECO_PRODUTO (ID_LIBERACAO_PRECO_PRODUTO, SEQUENCIAL_PRODUTO)\n"
        "SELECT KOVRA_VEN.SQ_LIBERACAO_PRECO_PRODUTO.NEXTVAL, P.SEQUENCIAL_PRODUTO\n"
        "  FROM KOVRA_VEN.PRODUTO P\n"
        " WHERE P.CODIGO_PRODUTO = :CODIGO_PRODUTO"));
    q.paramByName(QStringLiteral("CODIGO_PRODUTO")).setAsString(codigoProduto);
    q.execSql();
    Q_ProdutosPadrao->close();
    Q_ProdutosPadrao->open();
}

void TF_LiberacaoPrecoProdutoPadrao::B_ExcluiClick(QObject *)
{
    // The delete below takes its key from the current row, so there must be an open list with at
    // least one row.
    if (!Q_ProdutosPadrao->isActive() || Q_ProdutosPadrao->isEmpty())
        return;
    if (showMessage(QStringLiteral("Deseja excluir registro?"), QString(), MessageIcon::Confirmation, MessageButtons::YesNo)
        != ModalResult::Yes)
        return;
    Query q(QStringLiteral("Data_Base"));
    q.sql().setText(QStringLiteral(
        "DELETE FROM KOVRA_VEN.LIBERACAO_PRECO_PRODUTO WHERE SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO"));
    // The key has to be read before the query is closed. The delete goes by product because the
    // list does not select the table's own id.
    q.paramByName(QStringLiteral("SEQUENCIAL_PRODUTO"))
        .setValue(Q_ProdutosPadrao->fieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).value());
    q.execSql();
    Q_ProdutosPadrao->close();
    Q_ProdutosPadrao->open();
}
