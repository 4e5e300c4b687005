/*
 * Carries an order item through insert, post and delete, working on the item and header queries of
 * the host. beforePost validates and derives in a fixed order and leaves the item's change of
 * value in m_pendingTotal; afterPost adds it to the header total once the row is written.
 * m_oldQuantity travels the same way. Refusals abort or raise, and steps that need the item dialog
 * are skipped when none is open. A delete lowers the header total before the row goes, so it
 * should run through deleteGuarded, which restores the total on a failure.
 */
#include "OrderItemPosting.h"

#include "OrderItemDecimals.h"
#include "OrderItemDialogSeam.h"
#include "OrderItemPricing.h"
#include "OrderItemSql.h"
#include "OrderSeams.h"

#include "framework/FuncoesBanco.h"
#include "platform/core/Errors.h"
#include "platform/core/Format.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/MessageService.h"

#include <QRegularExpression>

namespace {

using Edit = OrderItemDialogSeam::Edit;

Field &F(const Query &q, const char *name)
{
    return q.fieldByName(QLatin1String(name));
}

Decimal D(const Query &q, const char *name)
{
    return F(q, name).asDecimal();
}

// The field's value from before the current edit; set against D it shows what the edit changed.
Decimal oldD(const Query &q, const char *name)
{
    return Decimal::fromVariant(F(q, name).oldValue());
}

// Cuts the fraction before going through text, because toLongLong reads whole numbers only and
// would answer 0 for a text such as 12.5.
qint64 key(const Decimal &value)
{
    return value.truncated(0).toString().toLongLong();
}

// A statement of its own on the items' database, freed when it goes.
class Statement
{
public:
    // Takes over the database of the query it is given, so the statement runs on the same
    // connection as the items and inside a transaction sees what that transaction has written.
    Statement(Query &like, const QStringList &lines)
    {
        m_query.setDatabase(&like.database());
        m_query.sql().setLines(lines);
    }
    Statement &bind(const char *name, const Decimal &value)
    {
        m_query.paramByName(QLatin1String(name)).setAsDecimal(value);
        return *this;
    }
    Statement &bindText(const char *name, const QString &value)
    {
        m_query.paramByName(QLatin1String(name)).setAsString(value);
        return *this;
    }
    // The query returned is a member of this object, so a reference to it is good only while the
    // Statement lives. Callers therefore name the Statement and read the row within the same
    // block.
    Query &open()
    {
        m_query.open();
        return m_query;
    }
    void exec() { m_query.execSql(); }

private:
    Query m_query;
};

bool inserting(const Query &items)
{
    return items.state() == DatasetState::Insert;
}

bool editing(const Query &items)
{
    return items.state() == DatasetState::Edit;
}

// A header already in edit or insert is left as it is, so changes the user has not saved yet stay
// in place.
void putInEdit(Query &header)
{
    if (header.state() == DatasetState::Browse)
        header.edit();
}

// The number in the dialog's average label, its thousands separators taken
// out first; nothing when the label holds no number.
std::optional<Decimal> averageLabelNumber(QString caption)
{
    // With a decimal comma the dots are thousands marks, so 1.234,56 becomes 1234.56. With any
    // other separator the commas are dropped, and 1,234.56 gives the same number.
    const QChar decimal = FormatSettings::current().decimalSeparator;
    if (decimal == QLatin1Char(','))
        caption.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
    else
        caption.remove(QLatin1Char(','));
    // Static, so the pattern is built once. It is not anchored: text around the number is passed
    // over and the first number counts, so "12.5 kg" gives 12.5.
    static const QRegularExpression number(QStringLiteral("[-+]?\\d+(\\.\\d+)?"));
    const QRegularExpressionMatch match = number.match(caption);
    if (!match.hasMatch())
        return std::nullopt;
    return Decimal::fromString(match.captured(0));
}

} // namespace

OrderItemPosting::OrderItemPosting(OrderItemHost &host) : m_host(host) {}

namespace {

// Null when no dialog is open, which is a normal case here. The dialog lives for one item action,
// so the pointer is asked for in each event and not stored in the object.
OrderItemDialogSeam *openDialog()
{
    return CurrentOrderItemDialog::find();
}

// A null dialog counts as not visible, so a true answer also allows the pointer to be used.
bool visible(OrderItemDialogSeam *dialog)
{
    return dialog && dialog->isDialogVisible();
}

// Shows the refusal, moves the dialog's focus (to `edit`, or where the dialog
// chooses) and aborts the post.
[[noreturn]] void refuseWith(const QString &text, MessageIcon icon, std::optional<Edit> edit = std::nullopt)
{
    showMessage(text, QString(), icon);
    OrderItemDialogSeam *dialog = openDialog();
    if (visible(dialog)) {
        if (edit)
            dialog->focusEdit(*edit);
        else
            dialog->FocaEditAposMensagem();
    }
    // This call must not return: the function is declared noreturn, and the switch over the
    // pricing focus in beforePost has cases that rely on it instead of a break.
    abortAction();
}

// The focus move for refusals that do not go through refuseWith, because they raise an Error or
// show their message with another title or in another order.
void focusDefault()
{
    if (OrderItemDialogSeam *dialog = openDialog(); visible(dialog))
        dialog->FocaEditAposMensagem();
}

} // namespace

void OrderItemPosting::beforeInsert()
{
    Query &header = m_host.header();
    // Both checks need the header alone and run before the row is created, so a refused insert
    // does not reach afterInsert and draws no number from the item sequence.
    if (F(header, "SITUACAO_SINTEGRA").asString() == QLatin1String("B")) {
        showMessage(QStringLiteral("Operação não permitida! O Cliente está com a Situação Bloqueado na Sefaz"),
                    QString(), MessageIcon::Error);
        abortAction();
    }
    // For such a price list beforePost counts the larger of the item's quantity and this forecast
    // when it looks for the price, so the forecast has to be there before the first item.
    if (m_host.list().vExibirQtdeNegociadaMixProduto() && D(header, "QUANTIDADE_PREVISTA") <= 0) {
        showMessage(QStringLiteral("Operação não permitida, foi utilizado Tabela de Preço que possui Quantidade "
                                   "Negociada por Pedido (Mix de Produtos) e não foi informado a Quantidade Prevista!"),
                    QString(), MessageIcon::Error);
        abortAction();
    }
}

void OrderItemPosting::afterInsert()
{
    Query &items = m_host.items();
    Query &header = m_host.header();
    OrderListSeam &list = m_host.list();
    // The key is drawn now because beforePost already binds it, in the price lookup and in the
    // count of the other items, before the row is written. afterPost uses it again for the
    // distribution row.
    F(items, "SEQUENCIAL_ITEM_PEDIDO").setValue(qint64(ProximoSequencial(QStringLiteral("kovra_ven.SQ_ITEM_PEDIDO"))));
    F(items, "SEQUENCIAL_PEDIDO").setAsDecimal(D(header, "SEQUENCIAL_PEDIDO"));
    // A starting value that beforePost depends on: with U the typed quantity is taken as pieces
    // and the weight comes from the dialog's estimate.
    F(items, "TIPO_UNIDADE_MEDIDA").setAsString(QStringLiteral("U"));
    F(items, "DESCONTO").setAsDecimal(Decimal(0));
    F(items, "PRODUTO_ENCOMENDA").setAsDecimal(Decimal(0));
    // Either condition is enough for B. The letter decides later steps: beforePost derives
    // EXPEDIDO_ITEM from it and may ask for the auxiliary quantity on B, while afterPost compares
    // with the stock on L only.
    const bool manual = list.ProcessoSimplificadoExpedicaoManual() || m_host.returnNotePanelVisible();
    F(items, "MODO_EMBARQUE").setAsString(manual ? QStringLiteral("B") : QStringLiteral("L"));
    F(items, "PRECO_CUSTO").setAsDecimal(Decimal(0));
    F(items, "DESATIVAR_CONTRATO").setAsDecimal(Decimal(0));
    F(items, "PERMITE_CARREGAR_PRODUCAO_DIA")
        .setAsDecimal(m_host.calculoFaturamento() == QLatin1String("METODO_J")
                          ? Decimal(1)
                          : Decimal(0));
    m_host.refreshCredit();
}

// One pass in which later steps read what earlier ones wrote: step 11 sets the product key that
// the price lookups bind, step 13 reads the prices that 16, 17 and 24 use, and steps 21 to 23
// settle EXPEDIDO_ITEM by overwriting one another. Values written before a refusal are not taken
// back here, so moving a step can change the result as well as what the user finds in the fields
// after a refusal.
void OrderItemPosting::beforePost()
{
    Query &items = m_host.items();
    Query &header = m_host.header();
    OrderListSeam &list = m_host.list();
    const OrderItemSettings settings = m_host.settings();
    OrderItemDialogSeam *dialog = openDialog();
    const bool isNew = inserting(items);
    const bool isChange = editing(items);
    const QString origem = list.origem();
    // An earlier post may have passed its checks and then failed to write, leaving its amount
    // here. Dropping it first keeps a later afterPost from adding it to the header total.
    m_pendingTotal.reset();
    // Zero for a new item. The value is compared in steps 12, 31 and 33, and afterPost adds it
    // back to the available stock when an item is modified.
    m_oldQuantity = isChange ? oldD(items, "QUANTIDADE") : Decimal(0);

    // 1. The item's price table: the header's unless the item names another.
    Decimal tabela = D(header, "SEQUENCIAL_TABELA_PRECO");
    // The item's own field is kept only when it differs from the header's table, so null means "as
    // the header". An equal table is cleared and needs no check by the dialog. In both cases
    // tabela holds the table in force, and the queries below bind that variable, not the field.
    if (!F(items, "SEQUENCIAL_TABELA_PRECO").isNull()) {
        tabela = D(items, "SEQUENCIAL_TABELA_PRECO");
        if (tabela == D(header, "SEQUENCIAL_TABELA_PRECO"))
            F(items, "SEQUENCIAL_TABELA_PRECO").clear();
        if (dialog && !F(items, "SEQUENCIAL_TABELA_PRECO").isNull())
            dialog->validaTabelaPrecoItem();
    }

    // 2. The average label's number.
    const std::optional<Decimal> media = dialog ? averageLabelNumber(dialog->lbMediaCaption()) : std::nullopt;

    // 3. A new or re-valued item makes the next credit refresh run the history again.
    if (isNew || D(items, "VALOR_TOTAL") != oldD(items, "VALOR_TOTAL"))
        m_host.clearCreditHistoryDone();

    // 4. The item limit counts the items already written.
    const Decimal pedido = D(header, "SEQUENCIAL_PEDIDO");
    // The new item is not in the count yet, so the count must be below the limit: with a limit of
    // 20, 19 written items admit one more and 20 refuse it. A limit of zero or less switches the
    // check off, and changes to existing items are not counted.
    if (settings.limiteItensPedido > 0 && isNew
        && !(m_host.QuantidadeItensPedido(key(pedido)) < Decimal(settings.limiteItensPedido)))
        refuseWith(QStringLiteral("Quantidade de itens maior que a quantidade permitida."), MessageIcon::Warning);

    // 5.
    if (m_host.oldSequencialProduto() == 0)
        m_host.setOldSequencialProduto(key(D(items, "SEQUENCIAL_PRODUTO")));

    // 6. The shipping mode of an item with lots stays.
    const QString item = D(items, "SEQUENCIAL_ITEM_PEDIDO").toString();
    // The lots are queried only when an existing item's mode really changed; a new item cannot
    // have lots under its fresh key.
    if (isChange && F(items, "MODO_EMBARQUE").asString() != F(items, "MODO_EMBARQUE").oldValue().toString()) {
        Statement lots(items, {QStringLiteral("SELECT /*PRG#270*/ 1 FROM KOVRA_VEN.ITEM_PEDIDO_LOTE"),
                               QStringLiteral(" WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO")});
        if (!lots.bind("SEQUENCIAL_ITEM_PEDIDO", D(items, "SEQUENCIAL_ITEM_PEDIDO")).open().isEmpty()) {
            // The focus moves before the throw, since nothing after it runs. The text travels in
            // the Error and is not shown here.
            focusDefault();
            throw Error(QStringLiteral("Existe Expedição efetuada para este item!\rFaça o estorno para poder alterar a "
                                       "\"Forma de Expedição\"!"));
        }
    }

    // 7. Quantity.
    if (D(items, "QUANTIDADE") <= 0)
        refuseWith(QStringLiteral("Valor inválido para o campo quantidade.\rValor informado: ")
                       + F(items, "QUANTIDADE").asString(),
                   MessageIcon::Warning);

    // 8. The product's line released for the agent.
    {
        // Asks only whether a row exists. The inner join means that an unknown product code, or a
        // product without a line, finds nothing and is refused like a line that is not released.
        Statement line(items, {QStringLiteral("SELECT /*PRG#270*/ 1 FROM KOVRA_VEN.PRODUTO P"),
                               QStringLiteral("  JOIN KOVRA_VEN.LINHA_REPRESENTANTE L ON L.SEQUENCIAL_LINHA = P.SEQUENCIAL_LINHA"),
                               QStringLiteral(" WHERE L.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE"),
                               QStringLiteral("   AND P.CODIGO_PRODUTO = :CODIGO_PRODUTO")});
        line.bind("CODIGO_REPRESENTANTE", D(header, "CODIGO_REPRESENTANTE"))
            .bind("CODIGO_PRODUTO", D(items, "CODIGO_PRODUTO"));
        if (line.open().isEmpty())
            refuseWith(QStringLiteral("Este produto pertence a uma linha que não está liberada para o agente.\r"
                                      "Verifique as preferências do cadastro do agente."),
                       MessageIcon::Warning);
    }

    // 9.
    m_host.reopenAgent();

    // 10. Pieces and weight of the item.
    const QString unidade = F(items, "TIPO_UNIDADE_MEDIDA").asString();
    // Worked out here but written to the item in step 37, after the last check that can refuse.
    // One figure is the typed quantity and the other the dialog's estimate: 10 pieces with an
    // estimated weight of 25 give 10 and 25. Without a dialog the estimate is 0.
    Decimal pecas;
    Decimal peso;
    if (unidade == QLatin1String("U")) {
        pecas = D(items, "QUANTIDADE");
        peso = dialog ? dialog->MediaPeso() : Decimal(0);
    } else {
        pecas = dialog ? Decimal(dialog->MediaQuantidade()) : Decimal(0);
        peso = D(items, "QUANTIDADE");
    }

    // 11. The product and its net weight.
    {
        Statement product(items, {QStringLiteral("SELECT /*PRG#270*/ P.sequencial_produto SEQUENCIAL, P.PESO_LIQUIDO , M.TIPO_MATERIAL"),
                                  QStringLiteral("  FROM KOVRA_VEN.Produto P"),
                                  QStringLiteral("  JOIN KOVRA_MAT.MATERIAL M ON M.codigo_material = P.codigo_material"),
                                  QStringLiteral(" WHERE P.Codigo_Produto = :cod")});
        Query &row = product.bindText("cod", F(items, "CODIGO_PRODUTO").asString()).open();
        if (!row.isEmpty()) {
            // Sets the key from the typed code on each post, so the price, table and weight
            // queries below work on the product the user sees and not on one chosen before.
            F(items, "SEQUENCIAL_PRODUTO").setAsDecimal(D(row, "SEQUENCIAL"));
            // A net weight of zero or less is refused, except for a material whose TIPO_MATERIAL
            // is S.
            if (D(row, "PESO_LIQUIDO") <= 0 && F(row, "TIPO_MATERIAL").asString() != QLatin1String("S"))
                refuseWith(QStringLiteral("Produto sem Peso Líquido Cadastrado!"), MessageIcon::Warning);
        }
    }

    // 12. The quantity the price table counts.
    Decimal fator;
    // The quantity comes from one of three places. A mix order takes the larger of quantity and
    // forecast: 30 against a forecast of 100 counts as 100. A new item or a changed quantity asks
    // the database function. An unchanged one reuses the figure stored on the item and spares the
    // call.
    if (list.vExibirQtdeNegociadaMixProduto()) {
        fator = std::max(D(items, "QUANTIDADE"), D(header, "QUANTIDADE_PREVISTA"));
    } else if (isNew || (isChange && D(items, "QUANTIDADE") != m_oldQuantity)) {
        // The test looks for the unit inside the text "KG,P". An empty unit has to be ruled out
        // first, because every string contains the empty one.
        const bool weight = !unidade.isEmpty() && QStringLiteral("KG,P").contains(unidade);
        // A weight item is counted by the number in the dialog's average label instead of its
        // weight; without a dialog or a number in the label it counts as 0.
        const Decimal base = weight ? media.value_or(Decimal(0)) : D(items, "QUANTIDADE");
        Statement factor(items, {QStringLiteral("SELECT kovra_ven.pkg_item_preco.calcula_fator(:sequencial_tabela_preco, "
                                                ":sequencial_produto, :quantidade) quantidade_fator FROM dual")});
        fator = D(factor.bind("sequencial_tabela_preco", tabela)
                      .bind("sequencial_produto", D(items, "SEQUENCIAL_PRODUTO"))
                      .bind("quantidade", base)
                      .open(),
                  "QUANTIDADE_FATOR");
    } else {
        fator = D(items, "QUANTIDADE_ITEM_FATOR");
    }

    // 13. The item's price-table row.
    Query &ppl = m_host.priceRow();
    // The lookup gets the table in force from step 1, the product key from step 11 and, as
    // quantidadePrevista, the counted quantity from step 12. Steps 1, 11 and 12 must therefore be
    // done before the row is opened.
    OrderItemPriceArgs args;
    args.tabela = tabela;
    args.produto = D(items, "SEQUENCIAL_PRODUTO");
    args.empresa = D(list.company(), "CODIGO_EMPRESA");
    args.cliente = D(header, "CODIGO_CLIENTE");
    args.condicao = D(header, "SEQUENCIAL_CONDICAO_PAGAMENTO");
    args.linha = Decimal(settings.sequencialLinha);
    args.regiao = D(header, "SEQUENCIAL_REGIAO_VENDA");
    args.representante = D(header, "CODIGO_REPRESENTANTE");
    args.especie = D(header, "ID_ESPECIE_COBRANCA");
    args.secao = D(header, "ID_SECAO_COMERCIAL");
    args.quantidadePrevista = fator;
    args.itemPedido = D(items, "SEQUENCIAL_ITEM_PEDIDO");
    args.campanhaFifo = D(items, "ID_CAMPANHA_FIFO");
    args.data = F(header, "DATA_EMISSAO").asDateTime();
    AbrePrecoTabelaItem(ppl, args);
    // Takes the open row over into a structure, which the release check, the pricing rules and
    // step 17 then read instead of the query's fields.
    const OrderItemPriceRow priceRow = OrderItemPriceRow::read(ppl);

    // 14. Release in the price table.
    if (priceRow.vendaLiberada != 1) {
        focusDefault();
        showMessage(QStringLiteral("Este produto não está liberado na tabela de preço ! "), QString(),
                    MessageIcon::Warning);
        abortAction();
    }

    // 15, 16. FIFO floor, price floors and maximum.
    OrderItemPricingInput pricing;
    // The rules receive plain values and two callbacks, so priceOrderItem itself touches neither
    // the item nor the dialog. It hands back a result, and the writing, the messages and the focus
    // are done here.
    pricing.valorUnitario = D(items, "VALOR_UNITARIO");
    pricing.codigoProduto = key(D(items, "CODIGO_PRODUTO"));
    pricing.idCampanhaFifo = key(D(items, "ID_CAMPANHA_FIFO"));
    pricing.itemAbaixoTabela = !D(list.parameters(), "ITEM_PEDIDO_ABAIXO_TABELA").isZero();
    pricing.condicaoDescontoAcrescer = D(header, "CONDICAO_DESCONTO_ACRESCER") == 1;
    pricing.validaTabelaPreco = [this] { return m_host.ValidaTabelaPreco(); };
    // The category is queried only if the rules ask. The call has a side effect: it records in the
    // host whether the category needs approval, even when the answer is false because the
    // invoicing method is not METODO_O. It refers to this method's local references, so it must
    // not be kept after the pricing call.
    pricing.aprovacaoPorPrecoMaximo = [this, &items, &header] {
        Statement category(items, {QStringLiteral("SELECT /*PRG#270*/ NECESSITA_APROVACAO FROM KOVRA_VEN.CATEGORIA_PEDIDO"),
                                   QStringLiteral(" WHERE SEQUENCIAL_CATEGORIA_PEDIDO = :SEQUENCIAL_CATEGORIA_PEDIDO")});
        Query &row = category.bind("SEQUENCIAL_CATEGORIA_PEDIDO", D(header, "SEQUENCIAL_CATEGORIA_PEDIDO")).open();
        const bool necessita = !row.isEmpty() && F(row, "NECESSITA_APROVACAO").asString() == QLatin1String("S");
        m_host.setNecessitaAprovacao(necessita);
        return necessita && ConfigKovra(QStringLiteral("CALCULO_FATURAMENTO")).toString() == QLatin1String("METODO_O");
    };
    const OrderItemPricingResult priced = priceOrderItem(pricing, priceRow);
    // Shown before the refusal is looked at, so the user gets the approval warnings even when the
    // item is refused right after them.
    for (const QString &warning : priced.approvalWarnings)
        showMessage(warning, QString(), MessageIcon::Warning);
    if (priced.refused) {
        // Some refusals also empty the two fields. That happens before the message, as refuseWith
        // does not come back.
        if (priced.clearQuantityAndPrice) {
            F(items, "QUANTIDADE").clear();
            F(items, "VALOR_UNITARIO").clear();
        }
        // The first two cases need no break because refuseWith never returns. Default leaves the
        // switch and reaches the refusal below it, where the dialog chooses the focus itself.
        switch (priced.focus) {
        case OrderItemFocus::UnitPrice:
            refuseWith(priced.message, MessageIcon::Warning, Edit::DBEdit3);
        case OrderItemFocus::ProductCode:
            refuseWith(priced.message, MessageIcon::Warning, Edit::Codigo_Produto);
        case OrderItemFocus::Default:
            break;
        }
        refuseWith(priced.message, MessageIcon::Warning);
    }
    // Each of the three figures is optional: when the rules give none, the item keeps the value it
    // had and is not set to zero.
    if (priced.valorUnitarioTabela)
        F(items, "VALOR_UNITARIO_TABELA").setAsDecimal(*priced.valorUnitarioTabela);
    if (priced.valorUnitarioMinimo)
        F(items, "VALOR_UNITARIO_MINIMO").setAsDecimal(*priced.valorUnitarioMinimo);
    if (priced.pesoMinimoNegociado)
        F(items, "PESO_MINIMO_NEGOCIADO").setAsDecimal(*priced.pesoMinimoNegociado);

    // 17. The table price of agents whose commission is composed.
    {
        Statement commission(items, {QStringLiteral("SELECT /*PRG#270*/ T.COMPOSICAO FROM KOVRA_FIN.TIPO_COMISSAO T"),
                                     QStringLiteral("  JOIN KOVRA_FIN.REPRESENTANTE R ON R.ID_TIPO_COMISSAO = T.ID_TIPO_COMISSAO"),
                                     QStringLiteral(" WHERE R.CODIGO_REPRESENTANTE = :codigo_representante")});
        Query &row = commission.bind("codigo_representante", D(header, "CODIGO_REPRESENTANTE")).open();
        // For an agent with composition O this replaces the table price that step 16 may just have
        // written, so it has to come after it. For other agents, or when no commission type is
        // found, that price stays.
        if (!row.isEmpty() && F(row, "COMPOSICAO").asString() == QLatin1String("O")) {
            // With the setting at T the database works the price out from table, product, line,
            // terms, client and region. With another value the minimum price of the row read in
            // step 13 is used.
            if (ConfigKovra(QStringLiteral("valor_unitario_tabela_preco")).toString() == QLatin1String("T")) {
                Statement table(items, {QStringLiteral("SELECT /*PRG#270*/ KOVRA_VEN.PKG_TABELA_PRECO.valor_unitario_tabela("
                                                       ":SEQUENCIAL_TABELA_PRECO, :SEQUENCIAL_PRODUTO, :SEQUENCIAL_LINHA, "
                                                       ":SEQUENCIAL_CONDICAO_PAGAMENTO, :CODIGO_CLIENTE, "
                                                       ":SEQUENCIAL_REGIAO_VENDA) valor_tabela FROM DUAL")});
                Query &value = table.bind("SEQUENCIAL_TABELA_PRECO", tabela)
                                   .bind("SEQUENCIAL_PRODUTO", D(items, "SEQUENCIAL_PRODUTO"))
                                   .bind("SEQUENCIAL_LINHA", Decimal(settings.sequencialLinha))
                                   .bind("SEQUENCIAL_CONDICAO_PAGAMENTO", D(header, "SEQUENCIAL_CONDICAO_PAGAMENTO"))
                                   .bind("CODIGO_CLIENTE", D(header, "CODIGO_CLIENTE"))
                                   .bind("SEQUENCIAL_REGIAO_VENDA", D(header, "SEQUENCIAL_REGIAO_VENDA"))
                                   .open();
                F(items, "VALOR_UNITARIO_TABELA").setAsDecimal(D(value, "VALOR_TABELA"));
            } else {
                F(items, "VALOR_UNITARIO_TABELA").setAsDecimal(priceRow.precoMinimoTabela);
            }
        }
    }

    // 18. Credit, for a new item and for an item whose value grows.
    const Decimal change = ArredondaDecimais(
        2, isNew ? D(items, "VALOR_TOTAL") : D(items, "VALOR_TOTAL") - oldD(items, "VALOR_TOTAL"));
    // A new item weighs in with its whole value, a changed one with the difference: from 100.00 to
    // 130.00 it is 30.00. A change of zero or less skips the limits, yet it still reaches the
    // header total through m_pendingTotal, so a cheaper item lowers the total.
    if (isNew || (isChange && change > 0)) {
        // Ends in abortAction, so the checks below need no return after calling it.
        auto creditRefusal = [](const QString &text) {
            showMessage(text, QStringLiteral(".:: Advertência ::."), MessageIcon::Warning);
            focusDefault();
            abortAction();
        };
        // The credit check reads the client and its position once, anew; the
        // limit kind comes from the client row it read.
        m_host.closeCreditPosition();
        if (m_host.UltrapassouLimiteCredito(change, true))
            creditRefusal(QStringLiteral("Valor do Pedido Ultrapassou o limite de Crédito do Cliente !"));
        const QString tipoLimite = m_host.clientLimitKind();
        // The credit limit above is checked for every kind of client. After it just one further
        // limit applies: the daily one for kind D, the one per order for the others.
        if (tipoLimite == QLatin1String("D")) {
            if (m_host.UltrapassouLimiteDia(change))
                creditRefusal(QStringLiteral("Valor do Pedido Ultrapassou o limite por Dia do Cliente !"));
        } else if (m_host.UltrapassouLimitePedido(change)) {
            creditRefusal(QStringLiteral("Valor do Pedido Ultrapassou o limite por Pedido do Cliente !"));
        }
    }

    // 20. The product belongs to the table.
    {
        // Looks in the table in force, so an item that names its own table is searched there and
        // not in the header's.
        Statement inTable(items, {QStringLiteral(" select /*PRG#270*/ * from kovra_ven.item_preco "),
                                  QStringLiteral("  where sequencial_produto = :sequencial_produto "),
                                  QStringLiteral("    and sequencial_tabela_preco = :sequencial_tabela_preco ")});
        if (inTable.bind("sequencial_produto", D(items, "SEQUENCIAL_PRODUTO"))
                .bind("sequencial_tabela_preco", tabela)
                .open()
                .isEmpty())
            refuseWith(QStringLiteral("Este produto não pertence à esta tabela! "), MessageIcon::Warning);
    }

    // 21. What the expedition recorded is kept only for an item with lots.
    if (origem != QLatin1String("BO")) {
        // Reads the stored row and not the edit, so figures the expedition wrote after the item
        // was opened are not replaced by older ones. The left join returns an item without lots
        // with a count of 0, and a new item returns no row; both take the branch that writes
        // zeros.
        Statement state(items, {QStringLiteral("SELECT /*PRG#270*/ ip.expedido, ip.quantidade_expedido, ip.quantidade_peso,"),
                                QStringLiteral("       COUNT(ipl.id_item_pedido_lote) tem_item_lote"),
                                QStringLiteral("  FROM KOVRA_VEN.ITEM_PEDIDO ip"),
                                QStringLiteral("  JOIN KOVRA_VEN.PRODUTO p ON p.sequencial_produto = ip.sequencial_produto"),
                                QStringLiteral("  LEFT JOIN KOVRA_VEN.ITEM_PEDIDO_LOTE ipl ON ipl.sequencial_item_pedido = ip.sequencial_item_pedido"),
                                QStringLiteral(" WHERE ip.sequencial_item_pedido = :sequencial_item_pedido"),
                                QStringLiteral(" GROUP BY ip.expedido, ip.quantidade_expedido, ip.quantidade_peso")});
        Query &row = state.bind("sequencial_item_pedido", D(items, "SEQUENCIAL_ITEM_PEDIDO")).open();
        if (!row.isEmpty() && D(row, "TEM_ITEM_LOTE") > 0) {
            F(items, "QUANTIDADE_EXPEDIDO").setValue(F(row, "QUANTIDADE_EXPEDIDO").value());
            F(items, "QUANTIDADE_PESO").setValue(F(row, "QUANTIDADE_PESO").value());
            F(items, "EXPEDIDO_ITEM").setValue(F(row, "EXPEDIDO").value());
        } else {
            F(items, "QUANTIDADE_EXPEDIDO").setAsDecimal(Decimal(0));
            F(items, "QUANTIDADE_PESO").setAsDecimal(Decimal(0));
            F(items, "EXPEDIDO_ITEM").setAsDecimal(Decimal(0));
        }
    }

    // 22, 23. The stored expedition flag.
    if (dialog && D(items, "QUANTIDADE") > dialog->Quantidade())
        F(items, "EXPEDIDO_ITEM").setAsDecimal(Decimal(0));
    // Reads the quantities step 21 has just settled, so it must follow it. B sets the flag to 1
    // even if the grown quantity cleared it a moment ago. L clears it only when neither pieces nor
    // weight were expedited; with one of them present, the flag keeps what the steps above gave
    // it.
    if (!list.ProcessoSimplificadoExpedicaoManual()) {
        const QString modo = F(items, "MODO_EMBARQUE").asString();
        if (modo == QLatin1String("B"))
            F(items, "EXPEDIDO_ITEM").setAsDecimal(Decimal(1));
        else if (modo == QLatin1String("L") && D(items, "QUANTIDADE_EXPEDIDO").isZero()
                 && D(items, "QUANTIDADE_PESO").isZero())
            F(items, "EXPEDIDO_ITEM").setAsDecimal(Decimal(0));
    }

    // 24. The unit price: a FIFO item's raised to its FIFO price, any other cut to 4 places.
    F(items, "VALOR_UNITARIO")
        .setAsDecimal(normalizedUnitPrice(D(items, "VALOR_UNITARIO"), priced.precoFifo,
                                          key(D(items, "ID_CAMPANHA_FIFO"))));

    // 25. A zero price.
    if (D(items, "VALOR_UNITARIO").isZero()) {
        // The test is made on the price after step 24, so a typed 0.00004 that the cut to 4 places
        // turns into zero is refused here as well.
        showMessage(QStringLiteral("O item está com o valor unitário zerado. Verifique!"), QString(), MessageIcon::Error);
        if (visible(dialog))
            dialog->focusEdit(Edit::DBEdit3);
        abortAction();
    }

    // 26. The invoicing product.
    if (F(items, "CODIGO_PRODUTO_FATURAMENTO").isNull()) {
        // The key follows the code on each post: without a code it is emptied, otherwise it is
        // looked up anew. A key left over from a code the user has removed would go on naming the
        // old product.
        F(items, "SEQUENCIAL_PRODUTO_FATURAMENTO").clear();
    } else {
        F(items, "SEQUENCIAL_PRODUTO_FATURAMENTO")
            .setValue(BuscaValor(QStringLiteral("kovra_ven.produto"), QStringLiteral("sequencial_produto"),
                                 QStringLiteral("codigo_produto"), QString(),
                                 F(items, "CODIGO_PRODUTO_FATURAMENTO").asString()));
    }

    // 27. The invoicing unit must be one of the product's conversions.
    const QString unidadeFaturamento = F(items, "UNIDADE_MEDIDA_FATURAMENTO").asString().trimmed();
    // A blank unit means that none was chosen for invoicing, and there is nothing to check.
    if (!unidadeFaturamento.isEmpty()) {
        QString codigo = F(items, "CODIGO_PRODUTO_FATURAMENTO").asString().trimmed();
        // The conversions belong to the material of the product that is invoiced. When no separate
        // one is named, that is the item's own product.
        if (codigo.isEmpty())
            codigo = F(items, "CODIGO_PRODUTO").asString().trimmed();
        Statement unit(items, {QStringLiteral(" SELECT /*PRG #271 */ U.DESCRICAO"),
                               QStringLiteral("   FROM KOVRA_MAT.UNIDADE_MEDIDA U, KOVRA_MAT.CONVERSAO_UNIDADE C, KOVRA_VEN.PRODUTO P"),
                               QStringLiteral("  WHERE U.CODIGO_UNIDADE_MEDIDA = C.UNIDADE_MEDIDA_CONVERSAO"),
                               QStringLiteral("    AND C.UNIDADE_MEDIDA_CONVERSAO = :CODIGO_UNIDADE_FATURAMENTO"),
                               QStringLiteral("    AND C.CODIGO_MATERIAL = P.CODIGO_MATERIAL"),
                               QStringLiteral("    AND P.CODIGO_PRODUTO = :CODIGO_PRODUTO")});
        if (unit.bindText("CODIGO_UNIDADE_FATURAMENTO", unidadeFaturamento)
                .bindText("CODIGO_PRODUTO", codigo)
                .open()
                .isEmpty())
            refuseWith(QStringLiteral("Unidade de Medida não permitida! É preciso cadastrar esta unidade de medida nas "
                                      "conversões de unidade do cadastro de produto."),
                       MessageIcon::Warning);
    }

    // 28. The invoicing criterion's unit differs from the general one.
    if (dialog && dialog->vVisualizaCriterioFat() == 1
        && F(items, "UNIDADE_MEDIDA_FATURAMENTO").asString() == dialog->vUnidadeMedida()) {
        showMessage(QStringLiteral("A unidade de medida do critério de faturamento tem que ser diferente da unidade de "
                                   "medida informada no folder geral opção \"Tipo de Medida\"."),
                    QString(), MessageIcon::Error);
        dialog->focusEdit(Edit::DBEdit6);
        abortAction();
    }

    // 29, 30. The dialog's own checks.
    if (dialog) {
        // The two checks refuse in different ways: VerificaExpedicao raises by itself, while
        // ValidaPermissaoUsuario shows its message and answers false, so the abort has to follow
        // here. The commission right is asked only for a changed item outside origin BO.
        dialog->VerificaExpedicao();
        if (isChange && origem != QLatin1String("BO") && !dialog->ValidaPermissaoUsuario(D(items, "COMISSAO")))
            abortAction();
    }

    // 31. Orders grouped by the grouping program.
    if (isChange) {
        // For keys and units the field values are compared as they stand. The amounts below are
        // compared as decimals, so that two spellings of the same number do not count as a change.
        auto differs = [&items](const char *name) { return F(items, name).value() != F(items, name).oldValue(); };
        const bool criterio = dialog && dialog->vVisualizaCriterioFat() == 1;
        // Only a change to one of these fields is held against the grouping; other fields of a
        // grouped order's item can still be saved. The unit price counts only while the
        // invoicing-criterion tab is in use.
        const bool changed = differs("SEQUENCIAL_PRODUTO_FATURAMENTO") || differs("UNIDADE_MEDIDA_FATURAMENTO")
                             || D(items, "QUANTIDADE_FATURAMENTO") != oldD(items, "QUANTIDADE_FATURAMENTO")
                             || D(items, "VALOR_UNITARIO_FATURAMENTO") != oldD(items, "VALOR_UNITARIO_FATURAMENTO")
                             || D(items, "SEQUENCIAL_PRODUTO") != oldD(items, "SEQUENCIAL_PRODUTO")
                             || D(items, "QUANTIDADE") != m_oldQuantity
                             || (criterio && D(items, "VALOR_UNITARIO") != oldD(items, "VALOR_UNITARIO"));
        // The change is tested first, so the setting is read only when it matters.
        if (changed && ConfigKovra(QStringLiteral("utiliza_pedido_plataforma")).toString() == QLatin1String("1")) {
            // The grouping leaves its trace in two places. An order marked with PEDIDO_PLATAFORMA
            // 1 is looked for among the items of the distributions, as one that was gathered into
            // another order. An unmarked one is looked for as the order a distribution produced.
            if (D(header, "PEDIDO_PLATAFORMA") == 1) {
                // A distribution without an invoice counts in TEM_NOTA too: the left join leaves
                // SITUACAO null there, and NVL turns it into X, which is not C. Only rows of
                // invoices in situation C add nothing.
                Statement grouped(items, {QStringLiteral("SELECT /*PRG#270*/ X.TEM_DISTRIBUICAO, X.TEM_NOTA"),
                                          QStringLiteral("  FROM (SELECT COUNT(1) TEM_DISTRIBUICAO,"),
                                          QStringLiteral("               SUM(CASE WHEN NVL(N.SITUACAO, 'X') <> 'C' THEN 1 ELSE 0 END) TEM_NOTA"),
                                          QStringLiteral("          FROM KOVRA_VEN.DISTRIBUICAO_PEDIDO D"),
                                          QStringLiteral("          JOIN KOVRA_VEN.ITEM_DISTRIBUICAO_PEDIDO I ON I.ID_DISTRIBUICAO_PEDIDO = D.ID_DISTRIBUICAO_PEDIDO"),
                                          QStringLiteral("          LEFT JOIN KOVRA_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_PEDIDO = D.SEQUENCIAL_PEDIDO"),
                                          QStringLiteral("         WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO) X"),
                                          QStringLiteral(" WHERE X.TEM_DISTRIBUICAO <> 0 AND X.TEM_NOTA = 1")});
                if (!grouped.bind("SEQUENCIAL_PEDIDO", pedido).open().isEmpty()) {
                    showMessage(QStringLiteral("Alteração não permitida! O Pedido já foi agrupado pelo programa de "
                                               "Agrupamento de Pedidos!"),
                                QString(), MessageIcon::Error);
                    abortAction();
                }
            } else {
                Statement grouping(items, {QStringLiteral("SELECT /*PRG#270*/ 1 FROM KOVRA_VEN.DISTRIBUICAO_PEDIDO"),
                                           QStringLiteral(" WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO")});
                if (!grouping.bind("SEQUENCIAL_PEDIDO", pedido).open().isEmpty()) {
                    showMessage(QStringLiteral("Alteração não permitida! Este Pedido foi gerado pelo Agrupamento de "
                                               "Pedidos. É necessário Desfazer o Agrupamento para efetuar a alteração!"),
                                QString(), MessageIcon::Error);
                    abortAction();
                }
            }
        }
    }

    // 32. An invoiced order takes no item change.
    {
        // Asks the database and not the open header, so an order that was invoiced after it was
        // opened on this screen is still noticed.
        Statement situation(items, {QStringLiteral("SELECT P.SITUACAO FROM KOVRA_VEN.PEDIDO P"),
                                    QStringLiteral(" WHERE P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO")});
        Query &row = situation.bind("SEQUENCIAL_PEDIDO", pedido).open();
        if (!row.isEmpty() && F(row, "SITUACAO").asString() == QLatin1String("F")) {
            showMessage(QStringLiteral("Alteração não permitida! O Pedido já foi faturado!"), QString(),
                        MessageIcon::Error);
            abortAction();
        }
    }

    // 33. Weights of a re-invoiced item.
    if (origem == QLatin1String("BO") && D(items, "QUANTIDADE") != m_oldQuantity) {
        // Step 21 leaves origin BO out, so here the expedited figures are derived from the new
        // quantity instead of being read from the stored row. An unchanged quantity keeps them as
        // they are.
        const Decimal quantidade = D(items, "QUANTIDADE");
        // The quantity is a weight, so the pieces are found by dividing it by the gross weight, to
        // a whole number with halves to even: 100 over 8 is 12.5 and gives 12. A gross weight of
        // zero gives 0 pieces and avoids the division.
        if (F(items, "TIPO_UNIDADE_MEDIDA").asString() == QLatin1String("P")) {
            F(items, "QUANTIDADE_PESO").setAsDecimal(quantidade);
            const Decimal pesoBruto = D(items, "PESO_BRUTO");
            F(items, "QUANTIDADE_EXPEDIDO")
                .setAsDecimal(pesoBruto.isZero() ? Decimal(0)
                                                 : quantidade.divided(pesoBruto, 0, Decimal::Rounding::HalfEven));
        } else {
            F(items, "QUANTIDADE_EXPEDIDO").setAsDecimal(quantidade);
            // The quantity is a count, so the weight is found by multiplying: 20 at a gross weight
            // of 6 gives 120. If CODIGO_UNIDADE_MEDIDA is not P, this is divided by the packing
            // quantity, so a packing of 12 leaves 10. A packing quantity of zero skips the
            // division.
            Decimal pesoItem = quantidade * D(items, "PESO_BRUTO");
            const Decimal embalagem = D(items, "QUANTIDADE_EMBALAGEM");
            if (F(items, "CODIGO_UNIDADE_MEDIDA").asString() != QLatin1String("P") && !embalagem.isZero())
                pesoItem = pesoItem.divided(embalagem, 6, Decimal::Rounding::HalfEven);
            F(items, "QUANTIDADE_PESO").setAsDecimal(pesoItem);
        }
        Statement gross(items, {QStringLiteral(" SELECT kovra_ven.peso_bruto_produto(:p_sequencial_produto,"
                                               ":p_peso_refaturar,0,:p_quantidade_refaturar) qtde_peso_bruto "),
                                QStringLiteral(" FROM dual")});
        // Binds QUANTIDADE_EXPEDIDO as just written by the branches above, so the call has to stay
        // after them.
        const Decimal bruto = D(gross.bind("p_sequencial_produto", D(items, "SEQUENCIAL_PRODUTO"))
                                    .bind("p_peso_refaturar", D(items, "QUANTIDADE"))
                                    .bind("p_quantidade_refaturar", D(items, "QUANTIDADE_EXPEDIDO"))
                                    .open(),
                                "QTDE_PESO_BRUTO");
        // A result of zero or less leaves the item's gross weight as it was.
        if (bruto > 0)
            F(items, "QUANTIDADE_PESO_BRUTO").setAsDecimal(bruto);
    }

    // 34. Items per invoice.
    if (settings.codigoPaisEmpresa == 5860 && settings.totalItensNota > 0) {
        // Counts the order's other items and adds one for this item, so the same statement serves
        // new and changed items. With 10 others the result is 11, which a limit of 10 refuses;
        // with 9 others the item passes.
        Statement count(items, {QStringLiteral(" select count(1) + 1 quantidade_itens"),
                                QStringLiteral("   from kovra_ven.item_pedido"),
                                QStringLiteral("  where sequencial_pedido = :sequencial_pedido"),
                                QStringLiteral("    and sequencial_item_pedido <> :sequencial_item_pedido")});
        const Decimal quantidade = D(count.bind("sequencial_pedido", pedido)
                                         .bind("sequencial_item_pedido", D(items, "SEQUENCIAL_ITEM_PEDIDO"))
                                         .open(),
                                     "QUANTIDADE_ITENS");
        if (quantidade > Decimal(settings.totalItensNota)) {
            showMessage(QStringLiteral("Este pedido excedeu o total de %1 itens! Por favor, gere um novo pedido! ")
                            .arg(settings.totalItensNota),
                        QString(), MessageIcon::Error);
            focusDefault();
            abortAction();
        }
    }

    // 35. The client's purchase-order data.
    if (settings.exigeInfPedidoCompraXML == 1) {
        const QString itemCliente = F(items, "CODIGO_ITEM_PEDIDO_CLIENTE").asString().trimmed();
        // A number must be above zero, but the reference need not be a number: a text such as A-12
        // passes, while an empty field and "0" are refused.
        const std::optional<Decimal> numero = Decimal::fromString(itemCliente);
        if (itemCliente.isEmpty() || (numero && *numero <= 0))
            refuseWith(QStringLiteral("ATENÇÃO! É obrigatório informar o Item Pedido Cliente. Por favor verifique!"),
                       MessageIcon::Warning, Edit::edtItemPedidoCliente);
        if (F(items, "CODIGO_PRODUTO_CLIENTE").asString().trimmed().isEmpty())
            refuseWith(QStringLiteral("ATENÇÃO! É obrigatório informar o Código Produto Cliente. Por favor verifique!"),
                       MessageIcon::Warning, Edit::edtCodigoProdutoCliente);
    }

    // 36. The auxiliary quantity.
    if (settings.exigeInfQtdeAuxiliar == 1 && F(items, "MODO_EMBARQUE").asString() == QLatin1String("B")
        && D(items, "QUANTIDADE_AUXILIAR") <= 0)
        refuseWith(QStringLiteral("ATENÇÃO! É obrigatório informar a Quantidade Auxiliar. Por favor verifique!"),
                   MessageIcon::Warning, Edit::DBEdit10);

    // 37, 38. Average weight, pieces and weight, and the unit letter.
    if (F(items, "TIPO_UNIDADE_MEDIDA").asString() == QLatin1String("P") && dialog)
        F(items, "PESO_MEDIO_ESTOQUE").setAsDecimal(dialog->xPeso());
    // The figures of step 10 are written only now, because nothing below can refuse the item any
    // more.
    F(items, "QUANTIDADE_ITEM").setAsDecimal(pecas);
    F(items, "PESO_ITEM").setAsDecimal(peso);
    // Brings the two longer spellings down to one letter, KG to P and UN to U. afterPost compares
    // with U to choose between the stock in boxes and the stock in weight, so it depends on this
    // having been done.
    if (F(items, "TIPO_UNIDADE_MEDIDA").asString() == QLatin1String("KG"))
        F(items, "TIPO_UNIDADE_MEDIDA").setAsString(QStringLiteral("P"));
    else if (F(items, "TIPO_UNIDADE_MEDIDA").asString() == QLatin1String("UN"))
        F(items, "TIPO_UNIDADE_MEDIDA").setAsString(QStringLiteral("U"));

    // 19. The header total moves by the item's change once every check passed;
    // the after-post applies it when the row is written.
    m_pendingTotal = change;
}

void OrderItemPosting::afterPost()
{
    Query &items = m_host.items();
    Query &header = m_host.header();
    OrderListSeam &list = m_host.list();

    // 1. The row reaches the database at once. Written outside a
    // transaction it is committed already, so the row's old values become
    // the ones written (a second save of the same row compares with them);
    // inside one, the save that owns the transaction ends the update log.
    if (items.updatesPending()) {
        // Done before everything else in this method, so the distribution row below refers to an
        // item that is already in the database.
        items.applyUpdates();
        if (!items.database().inTransaction())
            items.commitUpdates();
    }
    // Holds an amount only when beforePost ran to its end. The amount is cleared once added, so a
    // second run of this event cannot add it twice. The header stays in edit with the new total;
    // it is not saved here.
    if (m_pendingTotal) {
        putInEdit(header);
        F(header, "VALOR_TOTAL").setAsDecimal(D(header, "VALOR_TOTAL") + *m_pendingTotal);
        m_pendingTotal.reset();
    }

    // 2, 3.
    m_host.refreshWeight();
    // The flag has to be cleared before refreshCredit, which otherwise would not run the credit
    // history again for the item just written.
    m_host.clearCreditHistoryDone();
    m_host.HabilitaCondicaoPagamento();
    m_host.refreshCredit();

    // 4. The stock cannot cover the item: the rest goes to the automatic cut.
    OrderItemDialogSeam *dialog = openDialog();
    if (dialog && D(list.parameters(), "CORTE_AUTOMATICO_PEDIDO") == 1
        && F(items, "MODO_EMBARQUE").asString() == QLatin1String("L")) {
        // Stays 0 when the product has no stock row, so the item then counts as not covered.
        Decimal disponivel;
        // Quantity and stock must be in the same measure: boxes for an item in U, weight for the
        // others.
        if (dialog->hasStockRow())
            disponivel = F(items, "TIPO_UNIDADE_MEDIDA").asString() == QLatin1String("U") ? dialog->DISPONIVEL_CAIXA()
                                                                                         : dialog->DISPONIVEL_PESO();
        // The item's former quantity is given back before comparing: with 5 available and 10 held
        // by the item before, a new quantity of 15 is covered and 16 is not.
        if (m_host.settings().modificaItem)
            disponivel += m_oldQuantity;
        // A notice only: the row is already written, and its quantity is not reduced here.
        if (D(items, "QUANTIDADE") > disponivel)
            showMessage(QStringLiteral("Estoque disponível insuficiente, a quantidade remanescente será incluída no "
                                       "corte de pedidos!"),
                        QString(), MessageIcon::Information);
    }

    // 5. The item's distribution row, with the stores the order's rows name.
    if (D(header, "DISTRIBUICAO_REDE") == 1 || D(header, "DISTRIBUIR_PEDIDO_FILHO") == 1) {
        // Three lists of the same 50 columns in the same order: the insert's targets, the outer
        // select over F and the inner select over R. The matching order is what keeps each store
        // in its own column.
        QStringList stores;
        QStringList first;
        for (int n = 1; n <= 50; ++n) {
            stores << QStringLiteral("CODIGO_CLIENTE_%1").arg(n);
            first << QStringLiteral("F.CODIGO_CLIENTE_%1").arg(n);
        }
        QStringList inner;
        for (int n = 1; n <= 50; ++n)
            inner << QStringLiteral("R.CODIGO_CLIENTE_%1").arg(n);
        // The update sets the key to itself merely to find out whether the item has a row; an item
        // that has one keeps its stores. Otherwise a row is inserted with the stores of the
        // order's first row by key. Starting from DUAL with a left join still yields one row, with
        // null stores, when the order has no distribution row yet.
        Statement block(items, {
            QStringLiteral("BEGIN"),
            QStringLiteral("  UPDATE KOVRA_VEN.PEDIDO_DISTRIBUICAO_REDE"),
            QStringLiteral("     SET SEQUENCIAL_ITEM_PEDIDO = SEQUENCIAL_ITEM_PEDIDO"),
            QStringLiteral("   WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO;"),
            QStringLiteral("  IF SQL%NOTFOUND THEN"),
            QStringLiteral("    INSERT INTO KOVRA_VEN.PEDIDO_DISTRIBUICAO_REDE"),
            QStringLiteral("      (ID_PEDIDO_DISTRIBUICAO_REDE, SEQUENCIAL_ITEM_PEDIDO, ") + stores.join(QStringLiteral(", ")) + QStringLiteral(")"),
            QStringLiteral("    SELECT KOVRA_VEN.SQ_PEDIDO_DISTRIBUICAO_REDE.NEXTVAL, :SEQUENCIAL_ITEM_PEDIDO, ") + first.join(QStringLiteral(", ")),
            QStringLiteral("      FROM DUAL"),
            QStringLiteral("      LEFT JOIN (SELECT ") + inner.join(QStringLiteral(", ")) + QStringLiteral(","),
            QStringLiteral("                        ROW_NUMBER() OVER (ORDER BY R.ID_PEDIDO_DISTRIBUICAO_REDE) ORDEM"),
            QStringLiteral("                   FROM KOVRA_VEN.PEDIDO_DISTRIBUICAO_REDE R"),
            QStringLiteral("                   JOIN KOVRA_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_ITEM_PEDIDO = R.SEQUENCIAL_ITEM_PEDIDO"),
            QStringLiteral("                  WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO) F ON F.ORDEM = 1;"),
            QStringLiteral("  END IF;"),
            QStringLiteral("END;"),
        });
        block.bind("SEQUENCIAL_ITEM_PEDIDO", D(items, "SEQUENCIAL_ITEM_PEDIDO"))
            .bind("SEQUENCIAL_PEDIDO", D(items, "SEQUENCIAL_PEDIDO"))
            .exec();
    }
}

void OrderItemPosting::beforeDelete()
{
    Query &items = m_host.items();
    Query &header = m_host.header();
    // Read while the item is still the current row; after the delete its product could no longer
    // be taken from it.
    m_host.setOldSequencialProduto(key(D(items, "SEQUENCIAL_PRODUTO")));
    putInEdit(header);
    // Takes off the item's whole value, not a difference. If the delete fails later, nothing in
    // this method puts it back; that is the work of deleteGuarded.
    F(header, "VALOR_TOTAL").setAsDecimal(D(header, "VALOR_TOTAL") - D(items, "VALOR_TOTAL"));
    // The lowered total is saved ahead of the item's own removal, so a failure further on needs
    // the database rolled back as well as the total on the screen restored.
    if (header.state() == DatasetState::Edit || header.state() == DatasetState::Insert)
        m_host.saveHeaderInTransaction();
    // The rows that refer to the item by its key go before the item itself, and the key is taken
    // while the item is still there to be read.
    const Decimal item = D(items, "SEQUENCIAL_ITEM_PEDIDO");
    Statement exportRows(items, {QStringLiteral("delete"), QStringLiteral("  from kovra_ven.item_pedido_exportacao  "),
                                 QStringLiteral(" where sequencial_item_pedido = :sequencial_item_pedido ")});
    exportRows.bind("sequencial_item_pedido", item).exec();
    Statement distribution(items, {QStringLiteral("begin "),
                                   QStringLiteral(" DELETE FROM KOVRA_VEN.PEDIDO_DISTRIBUICAO_REDE  "),
                                   QStringLiteral("  WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO;  "),
                                   QStringLiteral("end;")});
    distribution.bind("SEQUENCIAL_ITEM_PEDIDO", item).exec();
}

void OrderItemPosting::afterDelete()
{
    Query &items = m_host.items();
    // Sends the removal to the database before the payment terms and the credit are refreshed, so
    // these no longer meet the deleted item there.
    if (items.updatesPending())
        items.applyUpdates();
    m_host.HabilitaCondicaoPagamento();
    // Cleared before the refresh, as in afterPost, so that the credit history is run again without
    // the item.
    m_host.clearCreditHistoryDone();
    m_host.refreshCredit();
}

// Repairs the header dataset only. The database is the business of deleteAction, which must have
// rolled its transaction back by the time its exception arrives here.
void OrderItemPosting::deleteGuarded(const std::function<void()> &deleteAction)
{
    Query &header = m_host.header();
    // Kept as the raw value and not as a decimal, so a total that was null is put back as null and
    // not as zero.
    const QVariant total = F(header, "VALOR_TOTAL").value();
    try {
        deleteAction();
    } catch (...) {
        // The transaction rolled back: the order keeps the item and its old
        // total, in the database and on the screen.
        if (F(header, "VALOR_TOTAL").value() != total) {
            // Reached only if the total really moved, so a delete refused before that leaves the
            // header's state alone. Saving the lowered total may have ended the header's edit,
            // hence the edit is opened again before the old value is written.
            putInEdit(header);
            F(header, "VALOR_TOTAL").setValue(total);
        }
        // Passes the same exception on, so the caller still learns that the item was not deleted.
        throw;
    }
}
