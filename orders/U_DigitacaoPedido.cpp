/*
 * Builds and drives the sales order list. The constructor creates the queries with their
 * statements, then the screen, and finally registers the form so that dialogs can reach it as the
 * current order list. FormCreate loads the companies, the user's rights and the company's
 * parameters; FormShow resets the period and rereads what may have changed since the form was last
 * shown. Dialogs that act on orders come back through refreshOrders, which searches again and
 * returns to the order that was selected.
 */
#include "U_DigitacaoPedido.h"

#include "OrderDetailSpare.h"

#include "OrderListSefaz.h"
#include "OrderListStatement.h"
#include "OrderRecord.h"

#include "framework/FormToolBar.h"
#include "framework/FuncoesBanco.h"
#include "framework/PreferenciaUsuario.h"

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DataGridColumn.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/ToolBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSet>
#include <QVBoxLayout>

// The destructor clears this pointer when it refers to the form being destroyed, so users must
// expect null.
TF_DigitacaoPedido *F_DigitacaoPedido = nullptr;
// Shared by the whole process rather than kept per form; visualizaPedido writes it and the value
// stays until the next call.
bool ModoVisualizacaoPedido = false;

namespace {

// The shared connection on which the queries created here run.
const QString DataBase = QStringLiteral("Data_Base");

// The state is set while nothing is connected to the new box, so the initial tick triggers no
// handler.
QCheckBox *checkBox(QWidget *parent, QLayout *layout, const QString &name, const QString &caption, bool checked)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    box->setChecked(checked);
    layout->addWidget(box);
    return box;
}

// Callers cast the frame's layout() to QHBoxLayout, so the layout type chosen here must not change
// without changing those casts.
QFrame *panel(QWidget *parent, const QString &name)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(name);
    auto *layout = new QHBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    return frame;
}

} // namespace

// The queries are children of the form and are freed with it. They are created before the screen
// because the company combo needs its data source.
TF_DigitacaoPedido::TF_DigitacaoPedido(QObject *owner) : TF_EntryGrid5(owner)
{
    // FormShow passes this name when it loads the user's saved filter preferences, so renaming the
    // form changes the name they are looked up under.
    setObjectName(QStringLiteral("F_DigitacaoPedido"));
    setWindowTitle(QStringLiteral("Digitação Pedido Venda"));
    resize(1180, 700);

    MainTable->sql().setLines(OrderListStatement::headerQuery());

    Q_Observacoes = new Query(DataBase, this);
    Q_Observacoes->setObjectName(QStringLiteral("Q_Observacoes"));
    // One row of single blanks with the key when the order is not stored yet,
    // so the memos can be typed before the order exists. The blanks are of
    // the memo columns' type: a union of columns of different lengths has no
    // declared length, and the memos would no longer stop at the columns'.
    Q_Observacoes->sql().setLines(
        {QStringLiteral("SELECT /*PRG# 0263*/ OBSERVACAO, OBSERVACAO_NOTA, OBSERVACAO_CORPO_NOTA, OBSERVACAO_CERTIFICADO,"),
         QStringLiteral("       OBSERVACAO_FRETE, OBSERVACAO_PEDIDO, OBSERVACAO_NOTA_REMESSA, SEQUENCIAL_PEDIDO"),
         QStringLiteral("  FROM KOVRA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"),
         QStringLiteral("UNION ALL"),
         QStringLiteral("SELECT CAST(' ' AS VARCHAR(4000)), CAST(' ' AS VARCHAR(4000)), CAST(' ' AS VARCHAR(4000)),"),
         QStringLiteral("       CAST(' ' AS VARCHAR(4000)), CAST(' ' AS VARCHAR(4000)), CAST(' ' AS VARCHAR(4000)),"),
         QStringLiteral("       CAST(' ' AS VARCHAR(4000)), :SEQUENCIAL_PEDIDO FROM DUAL"),
         QStringLiteral(" WHERE NOT EXISTS (SELECT 1 FROM KOVRA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO)")});
    // The key is used three times in the statement, once as a selected column. It is typed as a
    // number so that the column agrees with SEQUENCIAL_PEDIDO in the other half of the union, even
    // while no value is set.
    Q_Observacoes->paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setDataType(FieldType::Float);
    UPD_Observacoes = new UpdateSql(this);
    UPD_Observacoes->setObjectName(QStringLiteral("UPD_Observacoes"));
    // There is no insert or delete statement because the memos are columns of the order row. For
    // an order not stored yet this update matches no row, so the order has to be inserted before
    // the memos are applied.
    UPD_Observacoes->modifySql().setLines(
        {QStringLiteral("UPDATE /*PRG# 0263*/ KOVRA_VEN.PEDIDO SET OBSERVACAO = :OBSERVACAO, OBSERVACAO_NOTA = :OBSERVACAO_NOTA,"),
         QStringLiteral("       OBSERVACAO_CORPO_NOTA = :OBSERVACAO_CORPO_NOTA, OBSERVACAO_CERTIFICADO = :OBSERVACAO_CERTIFICADO,"),
         QStringLiteral("       OBSERVACAO_FRETE = :OBSERVACAO_FRETE, OBSERVACAO_PEDIDO = :OBSERVACAO_PEDIDO,"),
         QStringLiteral("       OBSERVACAO_NOTA_REMESSA = :OBSERVACAO_NOTA_REMESSA"),
         QStringLiteral(" WHERE SEQUENCIAL_PEDIDO = :OLD_SEQUENCIAL_PEDIDO")});
    // Keeps edits in memory until they are applied, which is what lets memos be typed for an order
    // that does not exist yet.
    Q_Observacoes->setCachedUpdates(true);
    Q_Observacoes->setUpdateObject(UPD_Observacoes);
    DS_Observacoes = new DataSource(Q_Observacoes, this);
    DS_Observacoes->setObjectName(QStringLiteral("DS_Observacoes"));

    // The SINTEGRA credentials and proxy settings of the company are not
    // read here: nothing of the list uses them.
    Q_Empresa = new Query(DataBase, this);
    Q_Empresa->setObjectName(QStringLiteral("Q_Empresa"));
    // A company needs a row in the sales parameters to be listed, while missing production
    // parameters just read as 0. TO_CHAR leaves a blank for the sign, which TRIM removes, so
    // company 3 shows as (03) followed by its name. ORDER BY 2 sorts by that label, which starts
    // with the code.
    Q_Empresa->sql().setLines(
        {QStringLiteral("SELECT /*PRG# 0263*/ E.CODIGO_EMPRESA,"),
         QStringLiteral("       '(' || TRIM(TO_CHAR(E.CODIGO_EMPRESA, '09')) || ') ' || E.RAZAO_SOCIAL RAZAO_SOCIAL,"),
         QStringLiteral("       P.FRETE_PADRAO CODIGO_MODALIDADE_FRETE, P.TIPO_NOME_CLIENTE,"),
         QStringLiteral("       DECODE(P.TIPO_NOME_CLIENTE, 'R', 'Razão Social', 'Nome Fantasia') DESC_NOME_CLIENTE,"),
         QStringLiteral("       NVL(P.EXPEDICAO_MANUAL_SIMPLIFICADA, 0) EXPEDICAO_MANUAL_SIMPLIFICADA,"),
         QStringLiteral("       NVL(PCP.UTILIZA_PRODUCAO_ENCOMENDA, 0) UTILIZA_PRODUCAO_ENCOMENDA"),
         QStringLiteral("  FROM KOVRA_FIS.EMPRESA E"),
         QStringLiteral("  JOIN KOVRA_VEN.PARAMETROS P ON P.CODIGO_EMPRESA = E.CODIGO_EMPRESA"),
         QStringLiteral("  LEFT JOIN KOVRA_PCP.PARAMETROS PCP ON PCP.CODIGO_EMPRESA = E.CODIGO_EMPRESA"),
         QStringLiteral(" WHERE E.CODIGO_EMPRESA IN (SELECT EP.CODIGO_EMPRESA FROM KOVRA.EMPRESAS_PERMITIDAS EP)"),
         QStringLiteral(" ORDER BY 2")});
    DsQ_Empresa = new DataSource(Q_Empresa, this);
    DsQ_Empresa->setObjectName(QStringLiteral("DsQ_Empresa"));

    Q_Parametros = new Query(DataBase, this);
    Q_Parametros->setObjectName(QStringLiteral("Q_Parametros"));
    // Returns the row of one company, so the code must be bound before opening. The flags wrapped
    // in NVL read as 0 when unset; the other columns can come back null.
    Q_Parametros->sql().setLines(
        {QStringLiteral("SELECT /*PRG# 0263*/ UTILIZA_ORDEM_CARREGAMENTO, UTILIZA_LIMITE_CREDITO_RPL, CONSULTA_SINTEGRA,"),
         QStringLiteral("       CONSULTA_SINTEGRA_MARCHANT, UTILIZA_FRETE_PEDIDO, DIAS_MAXIMO_ENTREGA, TABELA_PRECO_DESCENTRALIZADA,"),
         QStringLiteral("       FILTRO_DIGITACAO_PEDIDO, VALIDAR_TIPO_FRETE_ROMANEIO, ALTERA_COMISSAO_ITEM_PEDIDO,"),
         QStringLiteral("       CORTE_AUTOMATICO_PEDIDO, NVL(LAYOUT_EXPORTACAO_DADOS, 0) LAYOUT_EXPORTACAO_DADOS,"),
         QStringLiteral("       NVL(EMITIR_ALERTA_PEDIDO_PENDENTE, 0) EMITIR_ALERTA_PEDIDO_PENDENTE,"),
         QStringLiteral("       NVL(EMITIR_ALERT_PEDIDO_DT_FUTURA, 0) EMITIR_ALERT_PEDIDO_DT_FUTURA,"),
         QStringLiteral("       NVL(CANCELAR_AUT_PEDIDOS, 0) CANCELAR_AUT_PEDIDOS,"),
         QStringLiteral("       NVL(BUSCA_ESPECIE_COBRANCA_VENDA, 0) BUSCA_ESPECIE_COBRANCA_VENDA,"),
         QStringLiteral("       NVL(PED_EXIBIR_OBS_CORPO, 0) PED_EXIBIR_OBS_CORPO,"),
         QStringLiteral("       NVL(UTILIZA_ESTOQUE_RESERVADO, 0) UTILIZA_ESTOQUE_RESERVADO,"),
         QStringLiteral("       NVL(PED_EXIBIR_OBS_FATURAMENTO, 0) PED_EXIBIR_OBS_FATURAMENTO,"),
         QStringLiteral("       ID_ESPECIE_COBRANCA_PADRAO, ITEM_PEDIDO_ABAIXO_TABELA,"),
         QStringLiteral("       NVL(TIPO_DIAS_MAXIMO_ENTREGA, 'C') TIPO_DIAS_MAXIMO_ENTREGA, VALIDAR_DUPLICIDADE_PEDIDO"),
         QStringLiteral("  FROM KOVRA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :codigo_empresa")});
    Q_Parametros->paramByName(QStringLiteral("codigo_empresa")).setDataType(FieldType::Float);

    // The user's rights, matched by the exact user name.
    Q_VerificaPermissao = new Query(DataBase, this);
    Q_VerificaPermissao->setObjectName(QStringLiteral("Q_VerificaPermissao"));
    Q_VerificaPermissao->sql().setLines(
        {QStringLiteral("SELECT /*PRG# 0263*/ VISUALIZAR_PEDIDOS, VISUALIZA_PEDIDOS_USUARIO, ALTERAR_PEDIDOS,"),
         QStringLiteral("       ALTERA_PEDIDO_APROVADO, CANCELAR_PEDIDO, VISUALIZAR_REGIOES"),
         QStringLiteral("  FROM KOVRA_RH.FUNCIONARIO WHERE USERNAME = :USUARIO")});

    // Matches the database session's own USER and so needs no parameter, unlike
    // Q_VerificaPermissao, which is given the name by BuscaPermissaoUsuario.
    Q_Funcionario = new Query(DataBase, this);
    Q_Funcionario->setObjectName(QStringLiteral("Q_Funcionario"));
    Q_Funcionario->sql().setLines({QStringLiteral("SELECT /*PRG# 0263*/ PERMITE_LIBERAR_PRECO_VENDA"),
                                   QStringLiteral("  FROM KOVRA_RH.FUNCIONARIO WHERE USERNAME = USER")});

    Q_ItemPedido = new Query(DataBase, this);
    Q_ItemPedido->setObjectName(QStringLiteral("Q_ItemPedido"));
    Q_ItemPedido->sql().setLines(OrderListStatement::itemQuery());
    Q_ItemPedido->setCachedUpdates(true);
    // Typed once here so that the parameters are numbers before the first value is bound.
    for (const char *name : {"SEQUENCIAL_PEDIDO", "codigo_indice", "codigo_empresa"})
        Q_ItemPedido->paramByName(QString::fromLatin1(name)).setDataType(FieldType::Float);
    // Company and currency index are copied from the header row that is current when the items
    // open, so the header must already stand on the right order. The order key is not set here.
    Q_ItemPedido->beforeOpen = [this](Query &q) {
        q.paramByName(QStringLiteral("codigo_empresa")).setValue(MainTable->fieldByName(QStringLiteral("CODIGO_EMPRESA")).value());
        q.paramByName(QStringLiteral("codigo_indice")).setValue(MainTable->fieldByName(QStringLiteral("CODIGO_INDICE")).value());
    };
    DS_ItemPedido = new DataSource(Q_ItemPedido, this);
    DS_ItemPedido->setObjectName(QStringLiteral("DS_ItemPedido"));

    Q_Nota_Saida = new Query(DataBase, this);
    Q_Nota_Saida->setObjectName(QStringLiteral("Q_Nota_Saida"));
    // Cancelled notes are left out, so a result of 0 means no note in force. NOTA_SAIDA in
    // OrderStatusSql differs, because it counts cancelled notes as well.
    Q_Nota_Saida->sql().setLines({QStringLiteral("SELECT /*PRG# 0263*/ COUNT(*) QUANTIDADE FROM KOVRA_MAT.NOTA_SAIDA"),
                                  QStringLiteral(" WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND SITUACAO <> 'C'")});
    Q_VerificaBoletimOcorrencia = new Query(DataBase, this);
    Q_VerificaBoletimOcorrencia->setObjectName(QStringLiteral("Q_VerificaBoletimOcorrencia"));
    // Returns a row only when the order is recorded in BOLETIM_PEDIDO_REFATURADO; an empty result
    // means there is no such link.
    Q_VerificaBoletimOcorrencia->sql().setLines(
        {QStringLiteral("SELECT /*PRG# 0263*/ ID_BOLETIM_OCORRENCIA_DEV FROM KOVRA_VEN.BOLETIM_PEDIDO_REFATURADO"),
         QStringLiteral(" WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO")});

    // The header's writes. The update never changes the situation, origin,
    // closed flag, number, company or loading list: those change only through
    // the statements of the actions that own them (close, reopen, cancel, move,
    // loading lists), so a header read before such an action cannot undo it.
    UPD_MainTable->modifySql().setLines(
        {QStringLiteral("UPDATE /*PRG# 0263*/ KOVRA_VEN.PEDIDO SET"),
         QStringLiteral("       DATA_EMISSAO = :DATA_EMISSAO, SEQUENCIAL_CATEGORIA_PEDIDO = :SEQUENCIAL_CATEGORIA_PEDIDO,"),
         QStringLiteral("       CODIGO_CLIENTE = :CODIGO_CLIENTE, SEQUENCIAL_TABELA_PRECO = :SEQUENCIAL_TABELA_PRECO,"),
         QStringLiteral("       SEQUENCIAL_CONDICAO_PAGAMENTO = :SEQUENCIAL_CONDICAO_PAGAMENTO,"),
         QStringLiteral("       CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE, DATA_CHEGADA = :DATA_CHEGADA,"),
         QStringLiteral("       DESCONTO_PROMOCIONAL = NVL(:DESCONTO_PROMOCIONAL, 0), DESCONTO_CONCEDIDO = NVL(:DESCONTO_CONCEDIDO, 0),"),
         QStringLiteral("       DESCONTO_DUPLICATA = NVL(:DESCONTO_DUPLICATA, 0), DESCONTO_ESPECIAL = NVL(:DESCONTO_ESPECIAL, 0),"),
         QStringLiteral("       PEDIDO_CLIENTE = NVL(:PEDIDO_CLIENTE, 'S/N'), USUARIO_DIGITACAO = :USUARIO_DIGITACAO,"),
         QStringLiteral("       FORMA_PEDIDO = :FORMA_PEDIDO, ID_ESPECIE_COBRANCA = :ID_ESPECIE_COBRANCA,"),
         QStringLiteral("       MERCADO = NVL(:MERCADO, 'I'), ORDEM_CARREGAMENTO = :ORDEM_CARREGAMENTO,"),
         QStringLiteral("       SEQUENCIAL_REGIAO_VENDA = :SEQUENCIAL_REGIAO_VENDA, DATA_CANCELAMENTO = :DATA_CANCELAMENTO,"),
         QStringLiteral("       DATA_ENTREGA = :DATA_ENTREGA, TIPO_FRETE = :TIPO_FRETE,"),
         QStringLiteral("       SEQUENCIAL_LOCAL_ENTREGA = :SEQUENCIAL_LOCAL_ENTREGA, ID_SECAO_COMERCIAL = :ID_SECAO_COMERCIAL,"),
         QStringLiteral("       PEDIDO_PLATAFORMA = NVL(:PEDIDO_PLATAFORMA, 0), ID_EQUIPE_VENDA = :ID_EQUIPE_VENDA,"),
         QStringLiteral("       VALOR_FRETE = :VALOR_FRETE, SITUACAO_SINTEGRA = :SITUACAO_SINTEGRA,"),
         QStringLiteral("       SEQUENCIAL_PORTO = :SEQUENCIAL_PORTO, CODIGO_CLIENTE_REMESSA = :CODIGO_CLIENTE_REMESSA,"),
         QStringLiteral("       CONDICAO_DESCONTO_VALOR = :CONDICAO_DESCONTO_VALOR,"),
         QStringLiteral("       CONDICAO_DESCONTO_ACRESCER = :CONDICAO_DESCONTO_ACRESCER, DATA_EMBARQUE = :DATA_EMBARQUE,"),
         QStringLiteral("       NUMERO_RESERVADO_NOTA = :NUMERO_RESERVADO_NOTA, NOTA_DEVOLUCAO = :NOTA_DEVOLUCAO,"),
         QStringLiteral("       OBS_CONT = :OBS_CONT, SERIE_RESERVADO_NOTA = :SERIE_RESERVADO_NOTA,"),
         QStringLiteral("       QUANTIDADE_PREVISTA = :QUANTIDADE_PREVISTA, DISTRIBUICAO_REDE = :DISTRIBUICAO_REDE,"),
         QStringLiteral("       CODIGO_MODALIDADE_FRETE = :CODIGO_MODALIDADE_FRETE, COBRAR_FRETE_VENDA = :COBRAR_FRETE_VENDA,"),
         QStringLiteral("       REENTREGA = NVL(:REENTREGA, 0), SITUACAO_SEFAZ_REMESSA = :SITUACAO_SEFAZ_REMESSA,"),
         QStringLiteral("       DISTRIBUIR_PEDIDO_FILHO = :DISTRIBUIR_PEDIDO_FILHO, COMISSAO = NVL(:COMISSAO, 0),"),
         QStringLiteral("       SEQUENCIAL_COTA = :SEQUENCIAL_COTA, SEQUENCIAL_REDESPACHO = :SEQUENCIAL_REDESPACHO,"),
         QStringLiteral("       PREFERENCIA_FATURAMENTO = :PREFERENCIA_FATURAMENTO,"),
         QStringLiteral("       CODIGO_NATUREZA_OPERACAO = :CODIGO_NATUREZA_OPERACAO,"),
         QStringLiteral("       CODIGO_NATUREZA_REMESSA = :CODIGO_NATUREZA_REMESSA,"),
         QStringLiteral("       DATA_ALTERACAO = SYSDATE, USUARIO_ALTERACAO = USER"),
         QStringLiteral(" WHERE SEQUENCIAL_PEDIDO = :OLD_SEQUENCIAL_PEDIDO")});
    // Situation, origin, closed flag, number and company get their first values here, since the
    // update never writes them. Columns and values are matched by position, so a column added to
    // one list needs its value at the same place in the other. Creation date and user come from
    // the database, not from the workstation.
    UPD_MainTable->insertSql().setLines(
        {QStringLiteral("INSERT /*PRG# 0263*/ INTO KOVRA_VEN.PEDIDO"),
         QStringLiteral("  (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, DATA_EMISSAO, SEQUENCIAL_CATEGORIA_PEDIDO,"),
         QStringLiteral("   CODIGO_CLIENTE, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_CONDICAO_PAGAMENTO, CODIGO_REPRESENTANTE,"),
         QStringLiteral("   DATA_CHEGADA, DESCONTO_PROMOCIONAL, DESCONTO_CONCEDIDO, DESCONTO_DUPLICATA, DESCONTO_ESPECIAL,"),
         QStringLiteral("   PEDIDO_CLIENTE, USUARIO_DIGITACAO, FORMA_PEDIDO, ID_ESPECIE_COBRANCA, SITUACAO, MERCADO,"),
         QStringLiteral("   ORDEM_CARREGAMENTO, SEQUENCIAL_REGIAO_VENDA, DATA_CANCELAMENTO, DATA_ENTREGA, TIPO_FRETE,"),
         QStringLiteral("   SEQUENCIAL_LOCAL_ENTREGA, ID_SECAO_COMERCIAL, PEDIDO_PLATAFORMA, ID_EQUIPE_VENDA, VALOR_FRETE,"),
         QStringLiteral("   SITUACAO_SINTEGRA, SEQUENCIAL_PORTO, CODIGO_CLIENTE_REMESSA, ORIGEM, CONDICAO_DESCONTO_VALOR,"),
         QStringLiteral("   CONDICAO_DESCONTO_ACRESCER, DATA_EMBARQUE, NUMERO_RESERVADO_NOTA, NOTA_DEVOLUCAO, OBS_CONT,"),
         QStringLiteral("   SERIE_RESERVADO_NOTA, QUANTIDADE_PREVISTA, FECHADO, DISTRIBUICAO_REDE, CODIGO_MODALIDADE_FRETE,"),
         QStringLiteral("   COBRAR_FRETE_VENDA, REENTREGA, SITUACAO_SEFAZ_REMESSA, DISTRIBUIR_PEDIDO_FILHO, COMISSAO,"),
         QStringLiteral("   DATA_CRIACAO, USUARIO_CRIACAO)"),
         QStringLiteral("VALUES (:SEQUENCIAL_PEDIDO, :NUMERO_PEDIDO, :CODIGO_EMPRESA, :DATA_EMISSAO, :SEQUENCIAL_CATEGORIA_PEDIDO,"),
         QStringLiteral("   :CODIGO_CLIENTE, :SEQUENCIAL_TABELA_PRECO, :SEQUENCIAL_CONDICAO_PAGAMENTO, :CODIGO_REPRESENTANTE,"),
         QStringLiteral("   :DATA_CHEGADA, NVL(:DESCONTO_PROMOCIONAL, 0), NVL(:DESCONTO_CONCEDIDO, 0),"),
         QStringLiteral("   NVL(:DESCONTO_DUPLICATA, 0), NVL(:DESCONTO_ESPECIAL, 0), NVL(:PEDIDO_CLIENTE, 'S/N'),"),
         QStringLiteral("   :USUARIO_DIGITACAO, :FORMA_PEDIDO, :ID_ESPECIE_COBRANCA, :SITUACAO, :MERCADO,"),
         QStringLiteral("   :ORDEM_CARREGAMENTO, :SEQUENCIAL_REGIAO_VENDA, :DATA_CANCELAMENTO, :DATA_ENTREGA, :TIPO_FRETE,"),
         QStringLiteral("   :SEQUENCIAL_LOCAL_ENTREGA, :ID_SECAO_COMERCIAL, :PEDIDO_PLATAFORMA, :ID_EQUIPE_VENDA,"),
         QStringLiteral("   NVL(:VALOR_FRETE, 0), :SITUACAO_SINTEGRA, :SEQUENCIAL_PORTO, :CODIGO_CLIENTE_REMESSA, :ORIGEM,"),
         QStringLiteral("   :CONDICAO_DESCONTO_VALOR, :CONDICAO_DESCONTO_ACRESCER, :DATA_EMBARQUE, :NUMERO_RESERVADO_NOTA,"),
         QStringLiteral("   :NOTA_DEVOLUCAO, :OBS_CONT, :SERIE_RESERVADO_NOTA, :QUANTIDADE_PREVISTA, :FECHADO,"),
         QStringLiteral("   :DISTRIBUICAO_REDE, :CODIGO_MODALIDADE_FRETE, :COBRAR_FRETE_VENDA, NVL(:REENTREGA, 0),"),
         QStringLiteral("   :SITUACAO_SEFAZ_REMESSA, :DISTRIBUIR_PEDIDO_FILHO, :COMISSAO, SYSDATE, USER)")});
    // Finds the row by the key it was read with. The tool bar of the list does not offer this
    // delete; see buildScreen.
    UPD_MainTable->deleteSql().setLines(
        {QStringLiteral("DELETE /*PRG# 0263*/ FROM KOVRA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :OLD_SEQUENCIAL_PEDIDO")});

    // buildScreen comes first because the buttons, boxes and editors it creates must exist before
    // bindHandlers connects them.
    buildScreen();
    buildGrid();
    bindHandlers();
    // Done last because from here on a dialog can call current() and ask this form for its queries
    // and widgets. If something above throws, no half-built form stays registered.
    m_registration = std::make_unique<CurrentOrderList::Registration>(static_cast<OrderListSeam &>(*this));
}

TF_DigitacaoPedido::~TF_DigitacaoPedido()
{
    // Ends the registration before any member or child query is destroyed, so current() no longer
    // returns this form while it is being taken down. A list opened earlier becomes the current
    // one again.
    m_registration.reset();
    // Another instance may own the pointer by now, and destroying this form must not clear it.
    if (F_DigitacaoPedido == this)
        F_DigitacaoPedido = nullptr;
}

// Builds the rows from top to bottom: search, period, situations and production, then the bar of
// grid buttons. Several panels depend on later data and are switched elsewhere: the price-release
// filter by FormShow and the production boxes by Q_EmpresaAfterScroll.
void TF_DigitacaoPedido::buildScreen()
{
    B_Novo->setEnabled(false);
    // The list deletes no order from its tool bar: the base's delete does
    // nothing here and is not offered.
    B_Exclui->hide();
    Exclui1->setVisible(false);
    // The base form's search button is reused here for the stock balance, so its caption and hint
    // are replaced before it is shown.
    B_Pesquisa_Principal->setText(QStringLiteral("Est&oque"));
    B_Pesquisa_Principal->setToolTip(QStringLiteral("Consulta Saldo Estoque"));
    B_Pesquisa_Principal->show();
    // The new entry is taken out and inserted again to move it in front of N2 instead of leaving
    // it where createMenuItem put it.
    Estoque1 = createMenuItem(PopupMenu1, QStringLiteral("Estoque1"), QStringLiteral("Estoque"), QKeySequence());
    PopupMenu1->removeAction(Estoque1);
    PopupMenu1->insertAction(N2, Estoque1);

    auto *filtro = new QFrame(this);
    filtro->setObjectName(QStringLiteral("Panel_Filtro"));
    auto *filtroLayout = new QVBoxLayout(filtro);
    formLayout()->addWidget(filtro);

    QFrame *linha1 = panel(filtro, QStringLiteral("pnlPesquisa"));
    filtroLayout->addWidget(linha1);
    // The cast holds because panel() gives its frames a QHBoxLayout.
    auto *l1 = static_cast<QHBoxLayout *>(linha1->layout());
    auto *lbEmpresa = new QLabel(QStringLiteral("Emp&resa"), linha1);
    l1->addWidget(lbEmpresa);
    ComboEmpresa = new DBLookupComboBox(linha1);
    lbEmpresa->setBuddy(ComboEmpresa);
    ComboEmpresa->setObjectName(QStringLiteral("ComboEmpresa"));
    // The list shows RAZAO_SOCIAL but the combo's value is CODIGO_EMPRESA, which codigoEmpresa()
    // returns and FormShow binds to the header query.
    ComboEmpresa->setListSource(DsQ_Empresa);
    ComboEmpresa->setKeyField(QStringLiteral("CODIGO_EMPRESA"));
    ComboEmpresa->setListField(QStringLiteral("RAZAO_SOCIAL"));
    ComboEmpresa->setDropDownRows(5);
    l1->addWidget(ComboEmpresa);
    ComboCampo = new QComboBox(linha1);
    ComboCampo->setObjectName(QStringLiteral("ComboCampo"));
    // Fields, operators and periods come from OrderListStatement, which also supplies the header
    // query, so the choices offered are kept next to the SQL.
    ComboCampo->addItems(OrderListStatement::searchFields());
    l1->addWidget(ComboCampo);
    ComboOperador = new QComboBox(linha1);
    ComboOperador->setObjectName(QStringLiteral("ComboOperador"));
    ComboOperador->addItems(OrderListStatement::searchOperators());
    // Takes effect only if "=" is among the operators just added, since a combo that cannot be
    // edited ignores a text it does not hold.
    ComboOperador->setCurrentText(QStringLiteral("="));
    l1->addWidget(ComboOperador);
    auto *lbPesquisa = new QLabel(QStringLiteral("&Pesquisa"), linha1);
    l1->addWidget(lbPesquisa);
    Word_Search = new QLineEdit(linha1);
    lbPesquisa->setBuddy(Word_Search);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    l1->addWidget(Word_Search);

    // One panel per searchable code: its lookup button and the name label.
    auto lookupPanel = [&](const QString &name, const QString &button, const QString &hint, const QString &label,
                           SpeedButton *&lookup, QLabel *&caption) {
        // The last two parameters are references to the form's own pointers, so each call fills
        // one button member and one label member besides returning the panel.
        QFrame *frame = panel(linha1, name);
        lookup = new SpeedButton(button, QStringLiteral("..."), hint, frame);
        lookup->setFixedSize(24, 22);
        frame->layout()->addWidget(lookup);
        caption = new QLabel(frame);
        caption->setObjectName(label);
        frame->layout()->addWidget(caption);
        // The three lookup panels start hidden, which leaves the row with just the plain search
        // box.
        frame->hide();
        l1->addWidget(frame);
        return frame;
    };
    pnlCliente = lookupPanel(QStringLiteral("pnlCliente"), QStringLiteral("B_PesquisaCliente"),
                             QStringLiteral("Pesquisar Cliente"), QStringLiteral("lbCliente"), B_PesquisaCliente, lbCliente);
    pnlEquipeVenda = lookupPanel(QStringLiteral("pnlEquipeVenda"), QStringLiteral("B_PesquisaEquipeVenda"),
                                 QStringLiteral("Pesquisar Equipe de Vendas"), QStringLiteral("lblEqpVenda"),
                                 B_PesquisaEquipeVenda, lblEqpVenda);
    pnlRegiaoVenda = lookupPanel(QStringLiteral("pnlRegiaoVenda"), QStringLiteral("B_PesquisaRegiaoVenda"),
                                 QStringLiteral("Pesquisar Região de Vendas"), QStringLiteral("lbRegiaoVenda"),
                                 B_PesquisaRegiaoVenda, lbRegiaoVenda);

    QFrame *linha2 = panel(filtro, QStringLiteral("pnlPeriodo"));
    filtroLayout->addWidget(linha2);
    auto *l2 = static_cast<QHBoxLayout *>(linha2->layout());
    // Chooses which date the period applies to, so the two captions and their positions belong
    // together with the code that reads the selection.
    ComboTipoData = new QComboBox(linha2);
    ComboTipoData->setObjectName(QStringLiteral("ComboTipoData"));
    ComboTipoData->addItems({QStringLiteral("Emitidos"), QStringLiteral("Faturados")});
    l2->addWidget(ComboTipoData);
    lblPeriodo = new QLabel(QStringLiteral("Perío&do"), linha2);
    lblPeriodo->setObjectName(QStringLiteral("lblPeriodo"));
    l2->addWidget(lblPeriodo);
    ComboPeriodo = new QComboBox(linha2);
    ComboPeriodo->setObjectName(QStringLiteral("ComboPeriodo"));
    lblPeriodo->setBuddy(ComboPeriodo);
    ComboPeriodo->addItems(OrderListStatement::periods());
    l2->addWidget(ComboPeriodo);
    pnlPeriodoPersonalizado = panel(linha2, QStringLiteral("pnlPeriodoPersonalizado"));
    // These editors hold the search period even while their panel is hidden: data() and
    // dataFinal() read them directly, and FormShow sets both.
    Data = new DateEdit(pnlPeriodoPersonalizado);
    Data->setObjectName(QStringLiteral("Data"));
    DataFinal = new DateEdit(pnlPeriodoPersonalizado);
    DataFinal->setObjectName(QStringLiteral("DataFinal"));
    pnlPeriodoPersonalizado->layout()->addWidget(Data);
    pnlPeriodoPersonalizado->layout()->addWidget(new QLabel(QStringLiteral("a"), pnlPeriodoPersonalizado));
    pnlPeriodoPersonalizado->layout()->addWidget(DataFinal);
    pnlPeriodoPersonalizado->hide();
    l2->addWidget(pnlPeriodoPersonalizado);

    // Built for every user; FormShow shows the panel only to those allowed to release sales
    // prices.
    pnlAguardandoLiberacao = panel(linha2, QStringLiteral("pnlAguardandoLiberacao"));
    cb_somente_aguardando_liberacao = new QCheckBox(QStringLiteral("Somente Pedidos aguardando li&beração de preço"),
                                                    pnlAguardandoLiberacao);
    cb_somente_aguardando_liberacao->setObjectName(QStringLiteral("cb_somente_aguardando_liberacao"));
    pnlAguardandoLiberacao->layout()->addWidget(cb_somente_aguardando_liberacao);
    l2->addWidget(pnlAguardandoLiberacao);

    gbSituacao = new QGroupBox(filtro);
    gbSituacao->setObjectName(QStringLiteral("gbSituacao"));
    auto *gs = new QHBoxLayout(gbSituacao);
    filtroLayout->addWidget(gbSituacao);
    cbTodasSituacoes = checkBox(gbSituacao, gs, QStringLiteral("cbTodasSituacoes"), QStringLiteral(" &Todas Situações "), true);
    // The position here is the index in cbSituacao and the number in the object name: cbSituacao0
    // is Incompleto and cbSituacao7 is Reprovado. Reordering the array would silently change the
    // status an index or a name stands for.
    const OrderStatus statuses[8] = {OrderStatus::Incompleto, OrderStatus::Pendente, OrderStatus::Expedido,
                                     OrderStatus::EmExpedicao, OrderStatus::Aprovado, OrderStatus::Cancelado,
                                     OrderStatus::Faturado, OrderStatus::Reprovado};
    for (int i = 0; i < 8; ++i) {
        cbSituacao[i] = checkBox(gbSituacao, gs, QStringLiteral("cbSituacao%1").arg(i),
                                 orderListStatusCheckBoxCaption(statuses[i]), true);
        // The boxes are the legend of the row colours.
        if (const auto colour = orderListStatusColor(orderStatusText(statuses[i]))) {
            // Works on a copy of the box's palette and changes just the text colour. A status
            // without a colour skips this and keeps the default look.
            QPalette p = cbSituacao[i]->palette();
            p.setColor(QPalette::WindowText, *colour);
            cbSituacao[i]->setPalette(p);
        }
    }

    B_SalvarPreferencia = new SpeedButton(QStringLiteral("B_SalvarPreferencia"), QString(),
                                          QStringLiteral("Salvar personalização de filtros"), gbSituacao);
    gs->addWidget(B_SalvarPreferencia);
    B_SalvarPreferencia->hide();

    pnlProducaoEncomenda = panel(filtro, QStringLiteral("pnlProducaoEncomenda"));
    filtroLayout->addWidget(pnlProducaoEncomenda);
    QLayout *lp = pnlProducaoEncomenda->layout();
    cbProducaoEncomenda = checkBox(pnlProducaoEncomenda, lp, QStringLiteral("cbProducaoEncomenda"),
                                   QStringLiteral("&Produção sob Encomenda"), true);
    // The order fixes the meaning of cbProducao[0] to cbProducao[3], from planning to stock, in
    // the same way as the situation boxes above.
    const QString producao[4] = {QStringLiteral("Planejamento"), QStringLiteral("Produzindo"), QStringLiteral(" Finalizado"),
                                 QStringLiteral(" Estoque")};
    for (int i = 0; i < 4; ++i)
        cbProducao[i] = checkBox(pnlProducaoEncomenda, lp, QStringLiteral("cbProducao%1").arg(i), producao[i], true);
    // Stays hidden until Q_EmpresaAfterScroll meets a company that uses production to order.
    pnlProducaoEncomenda->hide();

    auto *barra = new QFrame(this);
    barra->setObjectName(QStringLiteral("pnlBotoesGrade"));
    auto *lb = new QHBoxLayout(barra);
    // Creates a button and adds it to the bar at once, so the order of the calls below is the
    // order from left to right.
    auto button = [&](const QString &name, const QString &caption, const QString &hint) {
        auto *b = new SpeedButton(name, caption, hint, barra);
        lb->addWidget(b);
        return b;
    };
    B_SelecionarTodos = button(QStringLiteral("B_SelecionarTodos"), QStringLiteral("Selecionar Todos"), QStringLiteral("Selecionar Todos"));
    B_DesmarcarTodos = button(QStringLiteral("B_DesmarcarTodos"), QStringLiteral("Desmarcar Todos"), QStringLiteral("Desmarcar Todos"));
    B_InverterSelecao = button(QStringLiteral("B_InverterSelecao"), QStringLiteral("Inverter Seleção"), QStringLiteral("Inverter Seleção"));
    B_ExportarExcel = button(QStringLiteral("B_ExportarExcel"), QStringLiteral("Exportar para Excel"), QStringLiteral("Exportar para Excel"));
    B_Expandir = button(QStringLiteral("B_Expandir"), QStringLiteral("Expandir Ítens"), QStringLiteral("Expandir Ítens"));
    B_Retrair = button(QStringLiteral("B_Retrair"), QStringLiteral("Retrair Ítens"), QStringLiteral("Retrair Ítens"));
    B_Carregamento = button(QStringLiteral("B_Carregamento"), QStringLiteral("&Gerar Romaneio"), QStringLiteral("Gerar Romaneio"));
    B_Cancela = button(QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"), QStringLiteral("Cancelar Pedido"));
    B_MoverPedido = button(QStringLiteral("B_MoverPedido"), QStringLiteral("&Mover"),
                           QStringLiteral("Mover o pedido para outra Empresa"));
    lb->addStretch();
    // The bar has a parent but is not added to the form's layout here; the pointer is kept so that
    // it can still be placed.
    m_bottomBar = barra;
}

// Closing first makes the query run again with the name just bound. FormCreate calls this before
// it reads CANCELAR_PEDIDO, which would otherwise come from a query that was never opened.
void TF_DigitacaoPedido::BuscaPermissaoUsuario()
{
    Q_VerificaPermissao->close();
    Q_VerificaPermissao->paramByName(QStringLiteral("USUARIO")).setAsString(UsuarioBanco());
    Q_VerificaPermissao->open();
}

// Writes the global flag, not a member, so the change applies to whatever reads it and outlives
// this form.
void TF_DigitacaoPedido::visualizaPedido(bool ativa)
{
    ModoVisualizacaoPedido = ativa;
}

// Loads what the form needs once, in dependent steps: the companies come first, because their
// current row supplies the naming style and the code used to read the parameters.
void TF_DigitacaoPedido::FormCreate(QObject *Sender)
{
    TF_EntryGrid5::FormCreate(Sender);
    // Keeps the item statement as text; FormShow takes this copy again each time the form is
    // shown.
    SqlItemPedido = Q_ItemPedido->sql().text();
    Q_Empresa->close();
    Q_Empresa->open();
    // The first company's naming sets the client column's caption.
    if (!Q_Empresa->isEmpty()) {
        // The lookup can return no column, so it is checked. 'R' captions the column Razão Social
        // and anything else, including an unset value, Nome Fantasia.
        if (DataGridColumn *c = grd_Pedido->columnByFieldName(QStringLiteral("NOME_CLIENTE")))
            c->setCaption(Q_Empresa->fieldByName(QStringLiteral("TIPO_NOME_CLIENTE")).asString() == QStringLiteral("R")
                              ? QStringLiteral("Razão Social")
                              : QStringLiteral("Nome Fantasia"));
    }
    ComboEmpresa->setKeyValue(EmpresaAtual());
    // Keeps a copy of the header statement as it stands before any search from this form.
    MainTableOriginal = MainTable->sql().text();
    m_sefaz = createOrderListSefazLookup(this);
    // Turns the header's checks on when a post happens; while it is off, headerRulesApply tells
    // callers that the rules do not apply.
    validarGravacaoPedido = true;
    BuscaPermissaoUsuario();
    // Cancelling needs an explicit 1; any other value leaves the button disabled.
    B_Cancela->setEnabled(Q_VerificaPermissao->fieldByName(QStringLiteral("CANCELAR_PEDIDO")).asInteger() == 1);
    Q_Parametros->close();
    // The parameters are read for the row Q_Empresa stands on, not for the key value of the combo
    // set above.
    Q_Parametros->paramByName(QStringLiteral("codigo_empresa")).setValue(Q_Empresa->fieldByName(QStringLiteral("CODIGO_EMPRESA")).value());
    Q_Parametros->open();
    // The company's default filter type; setFiltroDigitacaoPedido can replace it afterwards.
    vFiltro_digitacao_pedido = Q_Parametros->fieldByName(QStringLiteral("FILTRO_DIGITACAO_PEDIDO")).asString();
    // A setting that is not a number converts to 0, which hides the loading-list button.
    vGerarRomaneioPedido = ConfigKovra(QStringLiteral("gerar_romaneio_pedido")).toInt();
    B_Carregamento->setVisible(vGerarRomaneioPedido != 0);
}

// Runs whenever the form is shown, so the values set here overwrite whatever an earlier showing
// left behind.
void TF_DigitacaoPedido::FormShow(QObject *Sender)
{
    SqlItemPedido = Q_ItemPedido->sql().text();
    // Resets the origin to order entry. A value set before the form is shown is lost, so a caller
    // that wants another origin must set it afterwards.
    m_origem = QStringLiteral("CA");
    // The server's clock is used, so a wrong date on the workstation does not shift the search.
    // The period starts as a single day, and the end date is copied from the start instead of
    // asking the server twice, which could give two different days around midnight.
    Data->setDate(DataHoraServidor().date());
    DataFinal->setDate(Data->date());
    TF_EntryGrid5::FormShow(Sender);
    Log.clear();
    // Binds the company chosen in the combo, which FormCreate set to the current one.
    MainTable->paramByName(QStringLiteral("CODIGO_EMPRESA")).setValue(ComboEmpresa->keyValue());
    {
        // A local query in its own block, released as soon as the two settings are read. If the
        // configuration table is empty, both members keep the values they had.
        Query config(DataBase);
        config.sql().setLines(
            {QStringLiteral(" select /*PRG# 0263*/ controla_numeracao_pedido, calculo_faturamento from kovra.config_kovra")});
        config.open();
        if (!config.isEmpty()) {
            v_controla_numeracao_pedido = config.fieldByName(QStringLiteral("CONTROLA_NUMERACAO_PEDIDO")).asInteger();
            vCalculoFaturamento = config.fieldByName(QStringLiteral("CALCULO_FATURAMENTO")).asString();
        }
    }
    // Reopened on each showing, so a right granted or withdrawn meanwhile takes effect the next
    // time the list appears.
    Q_Funcionario->close();
    Q_Funcionario->open();
    // Cleared before the panel's visibility is decided; otherwise a tick from an earlier showing
    // could go on filtering from a hidden box.
    cb_somente_aguardando_liberacao->setChecked(false);
    // Emptiness is tested first because a database user without an employee row has no right to
    // read. Such a user does not see the filter.
    pnlAguardandoLiberacao->setVisible(!Q_Funcionario->isEmpty()
                                       && Q_Funcionario->fieldByName(QStringLiteral("PERMITE_LIBERAR_PRECO_VENDA")).asInteger() == 1);
    // Starts lowered; searchAgainKeeping raises it for the length of its own search.
    ChamadaTelaDetalhe = false;
    try {
        // Loads the situation boxes saved under this form's name. A failure here must not keep the
        // list from opening, so it is caught instead of passed on.
        CarregaPreferenciaUsuario(objectName(), gbSituacao);
    } catch (const std::exception &) {
        // A preference that cannot be read leaves the boxes as designed.
    }
    // The detail of the order the user will open is built while the list is read.
    prepareOrderDetail();
}

// The SEFAZ lookup was created with a pointer to this form, so it is released here, while the form
// still exists.
void TF_DigitacaoPedido::FormDestroy(QObject *Sender)
{
    TF_EntryGrid5::FormDestroy(Sender);
    m_sefaz.reset();
}

// Adapts the screen to the company the query has moved to. The production column in the grid and
// the production filter panel follow the same flag, so the user is not offered a filter on a
// column that is not shown. With no company at all, the previous state is kept.
void TF_DigitacaoPedido::Q_EmpresaAfterScroll(Query &DataSet)
{
    if (DataSet.isEmpty())
        return;
    m_ProcessoSimplificadoExpedicaoManual = DataSet.fieldByName(QStringLiteral("EXPEDICAO_MANUAL_SIMPLIFICADA")).asInteger() == 1;
    const bool encomenda = DataSet.fieldByName(QStringLiteral("UTILIZA_PRODUCAO_ENCOMENDA")).asInteger() == 1;
    // The column is checked for null because the lookup by field name may find none.
    if (DataGridColumn *c = grd_Pedido->columnByFieldName(QStringLiteral("DESCRICAO_SITUACAO_PRODUCAO")))
        c->setVisible(encomenda);
    pnlProducaoEncomenda->setVisible(encomenda);
}

// Has to be called after FormCreate, which reads the company's default into the same member and
// would overwrite an earlier value.
void TF_DigitacaoPedido::setFiltroDigitacaoPedido(const QString &tipo)
{
    vFiltro_digitacao_pedido = tipo;
}

qint64 TF_DigitacaoPedido::codigoEmpresa() const
{
    // The key arrives as a variant; an empty one converts to 0, so 0 means that no company is
    // chosen. Whole numbers up to 2^53 pass through the double unchanged.
    return qint64(ComboEmpresa->keyValue().toDouble());
}

QDate TF_DigitacaoPedido::data() const
{
    return Data->date();
}

QDate TF_DigitacaoPedido::dataFinal() const
{
    return DataFinal->date();
}

// Several grid rows can carry the same order key, so each key is kept once, at its first
// appearance, and grid order is preserved. Rows with keys 12, 12, null and 9 give 12 and 9.
QList<qint64> TF_DigitacaoPedido::shownOrders() const
{
    QList<qint64> keys;
    // Makes the duplicate test independent of how many orders are shown, whereas searching the
    // list for each row would slow down as it grows.
    QSet<qint64> seen;
    for (int row = 0; row < grd_Pedido->rowCount(); ++row) {
        // A row without an order key is skipped; converted, it would have become key 0 and been
        // passed on as an order.
        const QVariant v = grd_Pedido->value(row, QStringLiteral("SEQUENCIAL_PEDIDO"));
        if (v.isNull())
            continue;
        const qint64 key = qint64(v.toDouble());
        if (!seen.contains(key)) {
            seen.insert(key);
            keys << key;
        }
    }
    return keys;
}

// The key is read before searching, because the search replaces the rows. With a closed or empty
// header it is 0, which tells searchAgainKeeping not to look for an order.
void TF_DigitacaoPedido::refreshOrders()
{
    const double key = MainTable->isActive() && !MainTable->isEmpty()
                           ? MainTable->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asFloat()
                           : 0;
    searchAgainKeeping(key);
}

// Repeats the user's search by calling the search button's handler, so the current filters apply,
// then moves to the given order. ChamadaTelaDetalhe is raised meanwhile so that other code can
// tell this search from one the user started.
void TF_DigitacaoPedido::searchAgainKeeping(double sequencial)
{
    ChamadaTelaDetalhe = true;
    try {
        B_LocalizaClick(B_Localiza);
    } catch (...) {
        // Lowered on failure too, before the error goes on to the caller; left raised, it would
        // make the next ordinary search look like a refresh.
        ChamadaTelaDetalhe = false;
        throw;
    }
    ChamadaTelaDetalhe = false;
    // The header is checked again because the search may have left it closed. The order may also
    // no longer match the filters, for example after it was cancelled, and the result of locate is
    // not examined.
    if (sequencial != 0 && MainTable->isActive())
        MainTable->locate(QStringLiteral("SEQUENCIAL_PEDIDO"), sequencial);
}
