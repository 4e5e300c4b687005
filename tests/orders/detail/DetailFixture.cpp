/*
 * Builds the datasets an order list hands to the order detail, loads them for one order and puts a
 * detail form on top. The OrderListStandIn constructor only writes the SQL and registers the list;
 * open() then binds the order and fills the queries. OrderInDetail and HeaderInDetail share
 * openDetail(), which opens the list, creates the form, gives it the list's header as MainTable
 * and runs a step that differs by caller. Exceptions thrown while opening are turned into false
 * with an error text, so a suite can report them with QVERIFY2.
 */
#include "DetailFixture.h"

#include "orders/OrderStatusSql.h"
#include "orders/U_DigitacaoPedidoDetalhe.h"

#include "platform/core/Errors.h"
#include "platform/db/UpdateSql.h"

#include <functional>

namespace {

const QString kDatabase = QStringLiteral("Data_Base");

} // namespace

OrderListStandIn::OrderListStandIn()
    : m_header(kDatabase), m_observations(kDatabase), m_company(kDatabase), m_parameters(kDatabase), m_rights(kDatabase)
{
    m_header.setObjectName(QStringLiteral("MainTable"));
    m_header.sql().setLines(headerStatement());
    // The header writes what the detail's header fields edit; a consultation
    // must never reach these statements.
    auto *headerWrites = new UpdateSql(&m_header);
    // Only the order's own columns are written; the descriptions joined into the header are for
    // display. The row is found by the key as it was loaded (OLD_), not by a value edited since.
    // No insert statement is set here.
    headerWrites->modifySql().setLines({
        QStringLiteral("UPDATE KOVRA_VEN.PEDIDO SET CODIGO_CLIENTE = :CODIGO_CLIENTE, CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE,"),
        QStringLiteral(" SEQUENCIAL_CATEGORIA_PEDIDO = :SEQUENCIAL_CATEGORIA_PEDIDO, SEQUENCIAL_TABELA_PRECO = :SEQUENCIAL_TABELA_PRECO,"),
        QStringLiteral(" SEQUENCIAL_CONDICAO_PAGAMENTO = :SEQUENCIAL_CONDICAO_PAGAMENTO, ID_ESPECIE_COBRANCA = :ID_ESPECIE_COBRANCA,"),
        QStringLiteral(" DESCONTO_PROMOCIONAL = :DESCONTO_PROMOCIONAL, DESCONTO_ESPECIAL = :DESCONTO_ESPECIAL,"),
        QStringLiteral(" DESCONTO_DUPLICATA = :DESCONTO_DUPLICATA, PEDIDO_CLIENTE = :PEDIDO_CLIENTE"),
        QStringLiteral(" WHERE SEQUENCIAL_PEDIDO = :OLD_SEQUENCIAL_PEDIDO"),
    });
    // Edits stay in the dataset until they are applied, which lets a test change the header and
    // cancel without touching the stored order.
    m_header.setCachedUpdates(true);
    m_header.setUpdateObject(headerWrites);

    m_observations.setObjectName(QStringLiteral("Q_Observacoes"));
    // The second half supplies a row when the order does not exist. For order 0 the first select
    // finds nothing, NOT EXISTS holds, and the result is one row with 0 and seven blanks. Its
    // columns must match the first select's in number and order.
    m_observations.sql().setLines({
        QStringLiteral("SELECT SEQUENCIAL_PEDIDO, OBSERVACAO, OBSERVACAO_NOTA, OBSERVACAO_CORPO_NOTA, OBSERVACAO_CERTIFICADO,"),
        QStringLiteral("       OBSERVACAO_FRETE, OBSERVACAO_PEDIDO, OBSERVACAO_NOTA_REMESSA"),
        QStringLiteral("  FROM KOVRA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"),
        QStringLiteral("UNION ALL"),
        QStringLiteral("SELECT :SEQUENCIAL_PEDIDO, ' ', ' ', ' ', ' ', ' ', ' ', ' ' FROM DUAL"),
        QStringLiteral(" WHERE NOT EXISTS (SELECT 1 FROM KOVRA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO)"),
    });
    auto *memoWrites = new UpdateSql(&m_observations);
    // OBSERVACAO_CERTIFICADO and OBSERVACAO_FRETE are read above but are not part of this update.
    memoWrites->modifySql().setLines({
        QStringLiteral("UPDATE KOVRA_VEN.PEDIDO SET OBSERVACAO = :OBSERVACAO, OBSERVACAO_NOTA = :OBSERVACAO_NOTA,"),
        QStringLiteral(" OBSERVACAO_CORPO_NOTA = :OBSERVACAO_CORPO_NOTA, OBSERVACAO_PEDIDO = :OBSERVACAO_PEDIDO,"),
        QStringLiteral(" OBSERVACAO_NOTA_REMESSA = :OBSERVACAO_NOTA_REMESSA WHERE SEQUENCIAL_PEDIDO = :OLD_SEQUENCIAL_PEDIDO"),
    });
    m_observations.setCachedUpdates(true);
    m_observations.setUpdateObject(memoWrites);

    m_company.setObjectName(QStringLiteral("Q_Empresa"));
    // Fixed to company 1, as codigoEmpresa() and the parameters below are. The constant column
    // gives the detail a UTILIZA_PRODUCAO_ENCOMENDA field with the value 0.
    m_company.sql().setLines({QStringLiteral("SELECT E.*, 0 AS UTILIZA_PRODUCAO_ENCOMENDA FROM KOVRA_FIS.EMPRESA E"),
                              QStringLiteral(" WHERE E.CODIGO_EMPRESA = 1")});
    m_parameters.setObjectName(QStringLiteral("Q_Parametros"));
    m_parameters.sql().setLines({QStringLiteral("SELECT * FROM KOVRA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = 1")});
    m_rights.setObjectName(QStringLiteral("Q_VerificaPermissao"));
    // Picks the row of the database user the session runs as. open() leaves this query closed, so
    // whoever reads it through userRights() has to open it.
    m_rights.sql().setLines({QStringLiteral("SELECT * FROM KOVRA_RH.FUNCIONARIO WHERE USERNAME = USER")});
    // Registered last, when every query has its statement, so nobody finds a half-built current
    // list. Being the last member, it is also the first to be destroyed.
    m_registration = std::make_unique<CurrentOrderList::Registration>(*this);
}

OrderListStandIn::~OrderListStandIn() = default;

// Builds two levels: the inner select X joins the order to its registers, and the outer one adds
// the status columns. The levels are needed because SQL cannot use a column alias in the select
// list that defines it, whereas the outer expressions can read any column of X.
QStringList OrderListStandIn::headerStatement()
{
    QStringList lines{QStringLiteral("SELECT X.*,")};
    const QStringList status = OrderStatusSql::orderListStatusColumns();
    // Each status column but the last gets a comma, because FROM follows. At least one column is
    // required, since the X.* line already ends with a comma.
    for (int i = 0; i < status.size(); ++i)
        lines << QStringLiteral("       ") + status.at(i) + (i + 1 < status.size() ? QStringLiteral(",") : QString());
    lines << QStringLiteral("  FROM (SELECT PEDIDO.*,");
    // These all end with a comma, as the fixed columns come after them.
    for (const QString &column : OrderStatusSql::orderListDerivedColumns())
        lines << QStringLiteral("               ") + column + QStringLiteral(",");
    // The client and its entity are inner joins, so an order without them gives no row at all; the
    // other registers are left joins and may be missing. CONFIG_KOVRA is joined on 1 = 1 and must
    // hold at most one row, or the order would appear several times.
    lines << QStringLiteral("               EC.CODIGO_ENTIDADE AS CODIGO_ENTIDADE_CLIENTE,")
          << QStringLiteral("               C.RAZAO_SOCIAL AS NOME_CLIENTE,")
          << QStringLiteral("               ER.CODIGO_ENTIDADE AS CODIGO_ENTIDADE_REPRESENTANTE,")
          << QStringLiteral("               R.NOME_FANTASIA AS NOME_FANTASIA_REPRESENTANTE,")
          << QStringLiteral("               CAT.DESCRICAO AS DESCRICAO_CATEGORIA,")
          << QStringLiteral("               CAT.UTILIZA_COTA_ESTOQUE,")
          << QStringLiteral("               TP.NUMERO_TABELA,")
          << QStringLiteral("               TP.DESCRICAO AS DESCRICAO_TABELA_PRECO,")
          << QStringLiteral("               TP.TIPO_PRECO,")
          << QStringLiteral("               TP.VARIACAO_UNIDADE_VENDIDA,")
          << QStringLiteral("               TP.TIPO_QTDE_NEGOCIADA,")
          << QStringLiteral("               CP.CODIGO_CONDICAO_PAGAMENTO,")
          << QStringLiteral("               CP.DESCRICAO AS DESCRICAO_CONDICAO_PAGAMENTO,")
          << QStringLiteral("               ESP.DESCRICAO AS DESCRICAO_ESPECIE_COBRANCA,")
          << QStringLiteral("               ESP.TIPO AS TIPO_ESPECIE_COBRANCA,")
          << QStringLiteral("               RV.NOME AS REGIAO_VENDA,")
          << QStringLiteral("               RV.SEQUENCIAL_SETOR_VENDA,")
          << QStringLiteral("               PAR.BLOQUEIA_FORMA_EXPEDICAO,")
          << QStringLiteral("               CAST(NULL AS VARCHAR(40)) AS DESCR_VALOR_MIN_PARCELA,")
          << QStringLiteral("               TO_CHAR(NVL(PEDIDO.DATA_CRIACAO, PEDIDO.DATA_EMISSAO), 'DD/MM/YYYY HH24:MI:SS') AS CRIACAO,")
          << QStringLiteral("               EQ.CODIGO_EQUIPE_VENDA,")
          << QStringLiteral("               EQ.DESCRICAO AS DESCRICAO_EQUIPE_VENDA,")
          << QStringLiteral("               CASE WHEN CFG.CALCULO_FATURAMENTO = 'METODO_M' THEN CAT.INFORMAR_QTDE_AUX_MOV_ESTOQUE ELSE 0 END")
          << QStringLiteral("                 AS INFORMAR_QTDE_AUX_MOV_ESTOQUE")
          << QStringLiteral("          FROM KOVRA_VEN.PEDIDO PEDIDO")
          << QStringLiteral("          JOIN KOVRA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = PEDIDO.CODIGO_CLIENTE")
          << QStringLiteral("          JOIN KOVRA_VEN.ENTIDADE EC ON EC.ID_ENTIDADE = C.ID_ENTIDADE")
          << QStringLiteral("          LEFT JOIN KOVRA_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = PEDIDO.CODIGO_REPRESENTANTE")
          << QStringLiteral("          LEFT JOIN KOVRA_VEN.ENTIDADE ER ON ER.ID_ENTIDADE = R.ID_ENTIDADE")
          << QStringLiteral("          LEFT JOIN KOVRA_VEN.CATEGORIA_PEDIDO CAT ON CAT.SEQUENCIAL_CATEGORIA_PEDIDO = PEDIDO.SEQUENCIAL_CATEGORIA_PEDIDO")
          << QStringLiteral("          LEFT JOIN KOVRA_VEN.TABELA_PRECO TP ON TP.SEQUENCIAL_TABELA_PRECO = PEDIDO.SEQUENCIAL_TABELA_PRECO")
          << QStringLiteral("          LEFT JOIN KOVRA_VEN.CONDICAO_PAGAMENTO CP ON CP.SEQUENCIAL_CONDICAO_PAGAMENTO = PEDIDO.SEQUENCIAL_CONDICAO_PAGAMENTO")
          << QStringLiteral("          LEFT JOIN KOVRA_FIN.ESPECIE_COBRANCA ESP ON ESP.ID_ESPECIE_COBRANCA = PEDIDO.ID_ESPECIE_COBRANCA")
          << QStringLiteral("          LEFT JOIN KOVRA_FIN.REGIAO_VENDA RV ON RV.SEQUENCIAL_REGIAO_VENDA = PEDIDO.SEQUENCIAL_REGIAO_VENDA")
          << QStringLiteral("          LEFT JOIN KOVRA_VEN.EQUIPE_VENDA EQ ON EQ.ID_EQUIPE_VENDA = PEDIDO.ID_EQUIPE_VENDA")
          << QStringLiteral("          LEFT JOIN KOVRA_VEN.PARAMETROS PAR ON PAR.CODIGO_EMPRESA = PEDIDO.CODIGO_EMPRESA")
          << QStringLiteral("          LEFT JOIN KOVRA.CONFIG_KOVRA CFG ON 1 = 1")
          << QStringLiteral("         WHERE PEDIDO.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO) X");
    return lines;
}

bool OrderListStandIn::open(qint64 sequencialPedido)
{
    try {
        m_header.close();
        m_header.paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setValue(sequencialPedido);
        m_header.open();
        m_observations.close();
        m_observations.paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setValue(sequencialPedido);
        m_observations.open();
        // These take no parameter, but reopening them picks up what a test has changed in the
        // registers since the last open.
        m_company.close();
        m_company.open();
        m_parameters.close();
        m_parameters.open();
        if (!m_header.isEmpty()) {
            // At most one flag is set, and only when the price table lets the sold unit vary.
            // VARIACAO_UNIDADE_VENDIDA 1 with type "P" sets m_mix, 1 with "I" sets m_perItem, and
            // 0 with "P" clears both.
            const QString tipo = m_header.fieldByName(QStringLiteral("TIPO_QTDE_NEGOCIADA")).asString();
            const bool varies = m_header.fieldByName(QStringLiteral("VARIACAO_UNIDADE_VENDIDA")).asInteger() == 1;
            m_mix = varies && tipo == QLatin1String("P");
            m_perItem = varies && tipo == QLatin1String("I");
        }
        return true;
    } catch (const std::exception &e) {
        // The text is not cleared by a later success, so error() has meaning only after a false.
        m_error = QString::fromUtf8(e.what());
        return false;
    }
}

namespace {

// Opens the stand-in list on the order and a detail over its header, then
// runs prepare on it; false with error on a failure.
bool openDetail(OrderListStandIn &list, std::unique_ptr<TF_DigitacaoPedidoDetalhe> &form, qint64 sequencialPedido,
                QString &error, const std::function<void(TF_DigitacaoPedidoDetalhe &)> &prepare)
{
    if (!list.open(sequencialPedido)) {
        error = list.error();
        return false;
    }
    try {
        form = std::make_unique<TF_DigitacaoPedidoDetalhe>();
        // Created as createForm creates it: the dialogs find it as the current detail.
        form->afterConstruction();
        // Assigned before prepare() runs, because the callers' steps bind the form to this header
        // or open its items.
        form->MainTable = &list.header();
        prepare(*form);
        return true;
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
        return false;
    }
}

} // namespace

OrderInDetail::OrderInDetail() = default;

// Defined here, where the form's type is complete; the header only forward-declares it and
// unique_ptr could not delete it there. The form is declared after the list, so it goes first,
// while the header it points to still exists.
OrderInDetail::~OrderInDetail() = default;

bool OrderInDetail::open(qint64 sequencialPedido)
{
    // Opens the items only; the header stays in browse, unlike in HeaderInDetail.
    return openDetail(list, m_form, sequencialPedido, m_error, [sequencialPedido](TF_DigitacaoPedidoDetalhe &form) {
        form.Q_Item_Pedido->paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setValue(sequencialPedido);
        form.Q_Item_Pedido->open();
    });
}

HeaderInDetail::HeaderInDetail() = default;

HeaderInDetail::~HeaderInDetail() = default;

bool HeaderInDetail::open(qint64 sequencialPedido)
{
    // The form is bound before edit(), so it is already attached when the header changes state.
    return openDetail(list, m_form, sequencialPedido, m_error, [this](TF_DigitacaoPedidoDetalhe &form) {
        form.bindOrderList();
        list.header().edit();
    });
}

bool HeaderInDetail::openNew()
{
    // The origin is set before the form exists, so the form meets it from its creation on.
    list.origemValue = QStringLiteral("CA");
    // Order 0 matches no row, which leaves the header empty for the insert.
    return openDetail(list, m_form, 0, m_error, [this](TF_DigitacaoPedidoDetalhe &form) {
        form.bindOrderList();
        list.header().insert();
    });
}
