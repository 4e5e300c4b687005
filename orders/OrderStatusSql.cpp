/*
 * Builds Oracle select items and one complete query as strings; nothing here runs them. Small
 * helpers return a fragment for a given row alias or column prefix: PEDIDO or P where figures are
 * computed, nothing or "X." at the level around it. The figures come first and the status rules
 * then read them by column name, so an alias renamed in one place must be renamed in the rules
 * too. The rules are branches of a CASE, which takes the first match, so their order decides the
 * status.
 */
#include "OrderStatusSql.h"

#include "OrderRecord.h"

namespace {

// Writes a text as an Oracle string literal, doubling apostrophes so they do not end it: D'AGUA
// becomes 'D''AGUA'.
QString literal(QStringView text)
{
    QString quoted = text.toString();
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// The SQL yields the very text of orderStatusText, which the order list also uses to look up a
// status colour. A wording typed here by hand could stop matching that lookup.
QString statusLiteral(OrderStatus status)
{
    return literal(orderStatusText(status));
}

// CASE column WHEN code THEN text ... [ELSE otherwise] END
QString codeTexts(const QString &column, std::span<const CodeText> rows, QStringView otherwise = {})
{
    // This form of CASE compares with equality, so a null column matches no WHEN. It then takes
    // the ELSE text, or gives null when no ELSE is written.
    QString sql = QStringLiteral("CASE ") + column;
    for (const CodeText &row : rows)
        sql += QStringLiteral(" WHEN %1 THEN %2").arg(literal(row.code), literal(row.text));
    // Tests for null, not for empty: leaving the argument out writes no ELSE, while an empty but
    // non-null text would still write one.
    if (!otherwise.isNull())
        sql += QStringLiteral(" ELSE ") + literal(otherwise);
    return sql + QStringLiteral(" END");
}

// The items of the order o (an alias of KOVRA_VEN.PEDIDO) with their products.
QString itemsOf(const QString &o)
{
    // The inner join drops an item whose product does not exist. The fragment ends inside its
    // WHERE, so a caller can append further AND conditions, as mixRemainder does.
    return QStringLiteral("FROM KOVRA_VEN.ITEM_PEDIDO IP JOIN KOVRA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO "
                          "WHERE IP.SEQUENCIAL_PEDIDO = %1.SEQUENCIAL_PEDIDO")
        .arg(o);
}

// Per-order figures that the order list and the detail's status query share.
QStringList sharedFigures(const QString &o)
{
    // Ends inside the WHERE for the same reason: COUNT_EXPEDIDO adds its own AND. No product is
    // joined, so these counts include items that itemsOf would drop.
    const QString items = QStringLiteral("FROM KOVRA_VEN.ITEM_PEDIDO IP WHERE IP.SEQUENCIAL_PEDIDO = %1.SEQUENCIAL_PEDIDO").arg(o);
    // COUNT gives 0 for an order without items, but SUM gives null, hence the NVL around the sums.
    // PEDIDO_MINIMO falls back to 0 when the agent has no row for the charge species, so a total
    // of 0 already reaches the minimum. That lookup is a scalar subquery and fails in Oracle if it
    // finds two rows.
    return {
        QStringLiteral("(SELECT COUNT(*) %1) QUANTIA_ITENS").arg(items),
        QStringLiteral("(SELECT COUNT(*) %1 AND IP.EXPEDIDO = 1) COUNT_EXPEDIDO").arg(items),
        QStringLiteral("NVL((SELECT SUM(IP.QUANTIDADE_PESO) %1), 0) QUANTIDADE_PESO").arg(items),
        QStringLiteral("NVL((SELECT SUM(IP.QUANTIDADE_EXPEDIDO) %1), 0) QUANTIDADE_EXPEDIDO").arg(items),
        QStringLiteral("(SELECT COUNT(*) FROM KOVRA_MAT.NOTA_SAIDA NS WHERE NS.SEQUENCIAL_PEDIDO = %1.SEQUENCIAL_PEDIDO) NOTA_SAIDA")
            .arg(o),
        QStringLiteral("NVL((SELECT ECR.PEDIDO_MINIMO FROM KOVRA_FIN.ESPECIE_COBRANCA_REPRES ECR "
                       "WHERE ECR.CODIGO_REPRESENTANTE = %1.CODIGO_REPRESENTANTE "
                       "AND ECR.ID_ESPECIE_COBRANCA = %1.ID_ESPECIE_COBRANCA), 0) PEDIDO_MINIMO")
            .arg(o),
        QStringLiteral("CASE WHEN %1.PEDIDO_PLATAFORMA = 1 AND EXISTS (SELECT 1 FROM KOVRA_VEN.ITEM_DISTRIBUICAO_PEDIDO IDP "
                       "WHERE IDP.SEQUENCIAL_PEDIDO = %1.SEQUENCIAL_PEDIDO) THEN 1 ELSE 0 END V_PEDIDO_PLATAFORMA")
            .arg(o),
    };
}

// A mix order's remainder, by the rule of the detail (restanteMix): the
// forecast less the count of the order's items that are not cancelled,
// taken to a whole number with halves to the even neighbour, never below 0.
// The sum is one aggregate, so the rounding reads it without summing again.
QString mixRemainder(const QString &o)
{
    // A cancelled item adds 0; an item with a null ROTULO goes to the ELSE and is counted. The
    // item's own price table is used when it has one, otherwise the order's.
    const QString n = QStringLiteral("SUM(CASE WHEN IP.ROTULO = 'CANCELADO' THEN 0 ELSE %1 END)")
                          .arg(OrderStatusSql::mixItemCount(
                              QStringLiteral("IP"), QStringLiteral("PR"),
                              QStringLiteral("NVL(IP.SEQUENCIAL_TABELA_PRECO, %1.SEQUENCIAL_TABELA_PRECO)").arg(o)));
    // Oracle's ROUND takes halves away from zero, so an odd result that came from an exact half is
    // moved back by one. 2.5 rounds to 3, which is odd, and becomes 2; 3.5 rounds to 4 and stays;
    // -2.5 rounds to -3 and becomes -2.
    const QString halfEven = QStringLiteral("ROUND(%1) - CASE WHEN ABS(%1 - TRUNC(%1)) = 0.5 AND MOD(ROUND(%1), 2) <> 0 "
                                            "THEN SIGN(%1) ELSE 0 END")
                                 .arg(n);
    // With a forecast of 10 and a sum of 7.5, the sum rounds to 8 and the remainder is 2; a sum of
    // 12 would give -2 and is held at 0. Both inner NVLs are needed because GREATEST returns null
    // as soon as one argument is null, and the sum is null for an order without items.
    return QStringLiteral("GREATEST(NVL(%1.QUANTIDADE_PREVISTA, 0) - NVL((SELECT %2 %3 AND IP.SEQUENCIAL_ITEM_PEDIDO > 0), 0), "
                          "0) RESTANTE_MIX_PRODUTO")
        .arg(o, halfEven, itemsOf(o));
}

// PEDIDO_MIX from the price table t: 0 for a table whose price does not
// vary with the quantity or varies per item, 1 for a mix negotiated per
// order, null otherwise.
QString pedidoMix(const QString &t)
{
    // A null TIPO_QTDE_NEGOCIADA with VARIACAO_UNIDADE_VENDIDA = 1 satisfies neither branch, since
    // comparing null is never true. The resulting null then matches neither 0 nor 1 in
    // pendenteRule, so such an order cannot become Pendente.
    return QStringLiteral("CASE WHEN (%1.TIPO_QTDE_NEGOCIADA <> 'P' AND %1.VARIACAO_UNIDADE_VENDIDA = 1) "
                          "OR %1.VARIACAO_UNIDADE_VENDIDA = 0 THEN 0 "
                          "WHEN %1.TIPO_QTDE_NEGOCIADA = 'P' AND %1.VARIACAO_UNIDADE_VENDIDA = 1 THEN 1 END")
        .arg(t);
}

// The rule both queries put first: a closed order awaiting approval, with
// items, of a mix-free (or closed mix) table, reaching the minimum value or
// cut automatically. Column names unqualified or prefixed with x; fechado is
// the closed flag's expression.
QString pendenteRule(const QString &x, const QString &fechado)
{
    // A closed order in situation 'E' with 3 items, a total of 500 and a minimum of 400 matches.
    // With a total of 300 it matches only under automatic cutting; otherwise the later rules
    // decide. The arguments are filled in one pass, so a percent sign inside one of them is not
    // expanded again.
    return QStringLiteral("WHEN %2 = 1 AND %1SITUACAO = 'E' AND %1QUANTIA_ITENS > 0 "
                          "AND (%1PEDIDO_MIX = 0 OR (%1PEDIDO_MIX = 1 AND %2 = 1)) "
                          "AND (%1VALOR_TOTAL >= %1PEDIDO_MINIMO OR %1CORTE_AUTOMATICO_PEDIDO = 1) THEN %3")
        .arg(x, fechado, statusLiteral(OrderStatus::Pendente));
}

// Stands last in both queries, where the situation letter alone decides because no finer rule
// matched. 'E' has no branch here, and a CASE without ELSE gives null when nothing matches.
QString closingRules(const QString &x)
{
    return QStringLiteral("WHEN %1SITUACAO = 'A' THEN %2 WHEN %1SITUACAO = 'C' THEN %3 "
                          "WHEN %1SITUACAO = 'F' THEN %4 WHEN %1SITUACAO = 'R' THEN %5")
        .arg(x, statusLiteral(OrderStatus::Aprovado), statusLiteral(OrderStatus::Cancelado),
             statusLiteral(OrderStatus::Faturado), statusLiteral(OrderStatus::Reprovado));
}

// Ignores the closed flag and automatic cutting, so it can differ from SITUACAO_PED: an open order
// with items, a total of 500 and a minimum of 400 is Complete here but Incompleto there. Cancelled
// is tested first because a cancelled order may still reach its minimum.
QString situacaoPedido(const QString &x)
{
    return QStringLiteral("CASE WHEN %1SITUACAO = 'C' THEN %2 WHEN %1QUANTIA_ITENS > 0 AND %1VALOR_TOTAL >= %1PEDIDO_MINIMO "
                          "THEN %3 ELSE %4 END SITUACAO_PEDIDO")
        .arg(x, literal(ShortSituation::Cancelled), literal(ShortSituation::Complete), literal(ShortSituation::Incomplete));
}

// The order of the tests matters: a cancelled order stays Cancelled even with an outgoing note,
// and an invoiced one stays Invoiced even on a loading list. A 100 percent special discount in
// situation 'F' counts as invoiced without any note.
QString condicaoPedido(const QString &x)
{
    return QStringLiteral("CASE WHEN %1SITUACAO = 'C' THEN %2 "
                          "WHEN %1NOTA_SAIDA > 0 OR %1V_PEDIDO_PLATAFORMA = 1 OR (%1DESCONTO_ESPECIAL = 100 AND %1SITUACAO = 'F') "
                          "THEN %3 WHEN %1SEQUENCIAL_ROMANEIO IS NULL THEN %4 ELSE %5 END CONDICAO_PEDIDO")
        .arg(x, literal(OrderCondition::Cancelled), literal(OrderCondition::Invoiced), literal(OrderCondition::Open),
             literal(OrderCondition::Dispatched));
}

} // namespace

namespace OrderStatusSql {

// For an unexpedited weight item of 100, an average stock weight of 12.5 gives 8. With no average
// and a net weight of 20 it gives 5, and with both 0 the divisor is 1 and it gives 100. The result
// is what CALCULA_FATOR receives as its last argument.
QString mixItemCount(const QString &it, const QString &pr, const QString &table)
{
    // NVL replaces null but keeps a stored 0, so the CASE on %4 = 0 below is still needed to avoid
    // a division by zero.
    const QString unitWeight = QStringLiteral("NVL(%1.PESO_MEDIO_ESTOQUE, NVL(%2.PESO_LIQUIDO, 0))").arg(it, pr);
    return QStringLiteral("KOVRA_VEN.PKG_ITEM_PRECO.CALCULA_FATOR(%3, %1.SEQUENCIAL_PRODUTO, "
                          "CASE WHEN %1.EXPEDIDO = 1 THEN CASE WHEN NVL(%1.QUANTIDADE_EXPEDIDO, 0) = 0 THEN %1.QUANTIDADE "
                          "ELSE %1.QUANTIDADE_EXPEDIDO END WHEN %1.TIPO_UNIDADE_MEDIDA = 'U' THEN NVL(%1.QUANTIDADE, 0) "
                          "ELSE %1.QUANTIDADE / CASE WHEN %4 = 0 THEN NVL(NULLIF(%2.PESO_LIQUIDO, 0), 1) ELSE %4 END END)")
        .arg(it, pr, table, unitWeight);
}

// Figures taken from other tables are subqueries tied to the header row by its alias, so the query
// that receives these columns must name that row PEDIDO.
QStringList orderListDerivedColumns()
{
    const QString o = QStringLiteral("PEDIDO");
    const QString unitWeight = QStringLiteral("NVL(IP.PESO_MEDIO_ESTOQUE, NVL(PR.PESO_LIQUIDO, 0))");
    // The joins to the price table and configuration are outer joins, so an item is still summed
    // when either is missing. The configuration is joined on 1 = 1, so the total relies on
    // CONFIG_KOVRA holding a single row. For PESO, 10 unexpedited units of 12.5 weigh 125, while a
    // weight item adds its quantity as it stands.
    QStringList columns = {
        QStringLiteral("NVL((SELECT SUM(KOVRA_VEN.PKG_ITEM_PEDIDO.CALCULAR_VALOR_TOTAL(IP.EXPEDIDO, IP.TIPO_UNIDADE_MEDIDA, "
                       "IP.QUANTIDADE_PESO, IP.VALOR_UNITARIO, IP.QUANTIDADE_EXPEDIDO, IP.QUANTIDADE, IP.PESO_MEDIO_ESTOQUE, "
                       "PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA, PR.PESO_LIQUIDO, CFG.CODIGO_PAIS_EMPRESA, "
                       "TP.CODIGO_INDICE, CFG.MOEDA_ESTRANGEIRA1, 2)) %1 "
                       "LEFT JOIN KOVRA_VEN.TABELA_PRECO TP ON TP.SEQUENCIAL_TABELA_PRECO = %2.SEQUENCIAL_TABELA_PRECO "
                       "LEFT JOIN KOVRA.CONFIG_KOVRA CFG ON 1 = 1 WHERE IP.SEQUENCIAL_PEDIDO = %2.SEQUENCIAL_PEDIDO), 0) VALOR_TOTAL")
            .arg(QStringLiteral("FROM KOVRA_VEN.ITEM_PEDIDO IP JOIN KOVRA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO"),
                 o),
        QStringLiteral("NVL((SELECT SUM(CASE WHEN IP.EXPEDIDO = 1 AND IP.QUANTIDADE_PESO > 0 THEN IP.QUANTIDADE_PESO "
                       "WHEN IP.TIPO_UNIDADE_MEDIDA = 'U' THEN IP.QUANTIDADE * %1 ELSE NVL(IP.QUANTIDADE, 0) END) %2), 0) PESO")
            .arg(unitWeight, itemsOf(o)),
    };
    columns << sharedFigures(o);
    // Two of these columns are counts despite their names: MODO_EMBARQUE counts the items with
    // mode 'B', and ESPCOB_CLIENTE the client's charge species, which the status rule compares
    // with 1. The four discounts are made non-null one by one, because a sum with a null term is
    // null: 5, null, 2 and 0 give 7.
    columns << QStringLiteral("(SELECT COUNT(*) FROM KOVRA_VEN.ITEM_PEDIDO IP WHERE IP.SEQUENCIAL_PEDIDO = %1.SEQUENCIAL_PEDIDO "
                              "AND IP.MODO_EMBARQUE = 'B') MODO_EMBARQUE")
                   .arg(o)
            << mixRemainder(o)
            << QStringLiteral("(SELECT COUNT(*) FROM KOVRA_FIN.ESPECIE_COBRANCA_CLIENTE ECC "
                              "WHERE ECC.CODIGO_CLIENTE = %1.CODIGO_CLIENTE) ESPCOB_CLIENTE")
                   .arg(o)
            << QStringLiteral("NVL((SELECT PAR.CORTE_AUTOMATICO_PEDIDO FROM KOVRA_VEN.PARAMETROS PAR "
                              "WHERE PAR.CODIGO_EMPRESA = %1.CODIGO_EMPRESA), 0) CORTE_AUTOMATICO_PEDIDO")
                   .arg(o)
            << QStringLiteral("(SELECT %1 FROM KOVRA_VEN.TABELA_PRECO TP WHERE TP.SEQUENCIAL_TABELA_PRECO = "
                              "%2.SEQUENCIAL_TABELA_PRECO) PEDIDO_MIX")
                   .arg(pedidoMix(QStringLiteral("TP")), o)
            << QStringLiteral("NVL(%1.DESCONTO_PROMOCIONAL, 0) + NVL(%1.DESCONTO_CONCEDIDO, 0) + NVL(%1.DESCONTO_ESPECIAL, 0) "
                              "+ NVL(%1.DESCONTO_DUPLICATA, 0) TOTAL_DESCONTOS")
                   .arg(o);
    return columns;
}

// Reads the derived columns by name, which Oracle allows only from a level outside the one that
// defines them. Expedido is tested before Em Expedição: an approved order with 3 of 3 items
// expedited is Expedido, with 2 of 3 and some weight recorded it is Em Expedição, and with nothing
// recorded it falls to closingRules and is Aprovado.
QStringList orderListStatusColumns()
{
    // FECHADO reads as 0 when null.
    const QString rules =
        QStringLiteral("CASE %1 WHEN SITUACAO NOT IN ('C', 'F', 'R') AND (NVL(FECHADO, 0) = 0 OR QUANTIA_ITENS = 0 "
                       "OR (ESPCOB_CLIENTE <> 1 AND VALOR_TOTAL < PEDIDO_MINIMO AND CORTE_AUTOMATICO_PEDIDO = 0) "
                       "OR SITUACAO_SINTEGRA = 'N') THEN %2 "
                       "WHEN SITUACAO = 'A' AND QUANTIA_ITENS = COUNT_EXPEDIDO THEN %3 "
                       "WHEN SITUACAO = 'A' AND (QUANTIDADE_EXPEDIDO <> 0 OR QUANTIDADE_PESO <> 0) THEN %4 %5 END SITUACAO_PED")
            .arg(pendenteRule(QString(), QStringLiteral("NVL(FECHADO, 0)")), statusLiteral(OrderStatus::Incompleto), statusLiteral(OrderStatus::Expedido),
                 statusLiteral(OrderStatus::EmExpedicao), closingRules(QString()));
    // Only the production column has an ELSE: a null or unlisted code reads as the stock text
    // there, while the SINTEGRA, SEFAZ and card columns stay null.
    return {
        rules,
        codeTexts(QStringLiteral("SITUACAO_SINTEGRA"), sefazStampTexts()) + QStringLiteral(" DESCRICAO_SITUACAO_SINTEGRA"),
        codeTexts(QStringLiteral("SITUACAO_SEFAZ_REMESSA"), sefazStampTexts()) + QStringLiteral(" DESCR_SITUACAO_SEFAZ_REMESSA"),
        codeTexts(QStringLiteral("CARTAO_SITUACAO"), cardSituationTexts()) + QStringLiteral(" DESCRICAO_CARTAO_SITUACAO"),
        situacaoPedido(QString()),
        condicaoPedido(QString()),
        codeTexts(QStringLiteral("SITUACAO_PRODUCAO"), productionSituationTexts(), ProductionStockText)
            + QStringLiteral(" DESCRICAO_SITUACAO_PRODUCAO"),
    };
}

// Built in two levels: the inner SELECT computes the figures of one order and the outer one,
// aliased X, applies the rules to them. X.* also hands the raw figures to the caller.
QStringList orderDetailStatusQuery()
{
    const QString x = QStringLiteral("X.");
    // The value of an item, rounded to 2 decimals, as the detail computes it.
    const QString unitWeight = QStringLiteral("NVL(IP.PESO_MEDIO_ESTOQUE, NVL(PR.PESO_LIQUIDO, 0))");
    // An item is priced by weight when the product's weight unit, or its measure unit if it has
    // none, is KG.
    const QString weighed = QStringLiteral("NVL(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA) = 'KG'");
    // An expedited unit item sold by KG with 80 recorded at a price of 10 is worth 800; without a
    // recorded weight, 10 units of 12.5 give 1250. A unit item not in KG is priced by its count.
    const QString itemValue =
        QStringLiteral("CASE WHEN IP.EXPEDIDO = 1 THEN CASE "
                       "WHEN IP.TIPO_UNIDADE_MEDIDA = 'U' AND %1 THEN CASE WHEN NVL(IP.QUANTIDADE_PESO, 0) <> 0 "
                       "THEN IP.QUANTIDADE_PESO ELSE IP.QUANTIDADE * %2 END * IP.VALOR_UNITARIO "
                       "WHEN IP.TIPO_UNIDADE_MEDIDA = 'U' THEN CASE WHEN NVL(IP.QUANTIDADE_EXPEDIDO, 0) <> 0 "
                       "THEN IP.QUANTIDADE_EXPEDIDO ELSE IP.QUANTIDADE END * IP.VALOR_UNITARIO "
                       "ELSE CASE WHEN NVL(IP.QUANTIDADE_PESO, 0) <> 0 THEN IP.QUANTIDADE_PESO ELSE IP.QUANTIDADE END "
                       "* IP.VALOR_UNITARIO END "
                       "ELSE CASE WHEN IP.TIPO_UNIDADE_MEDIDA = 'U' AND %1 THEN IP.QUANTIDADE * %2 * IP.VALOR_UNITARIO "
                       "WHEN IP.TIPO_UNIDADE_MEDIDA = 'U' THEN IP.QUANTIDADE * IP.VALOR_UNITARIO "
                       "ELSE NVL(IP.QUANTIDADE, 0) * IP.VALOR_UNITARIO END END")
            .arg(weighed, unitWeight);

    // The closed flag is made non-null here because the outer rules test both X.FECHADO = 1 and
    // X.FECHADO = 0, and a null would match neither. Items are rounded before they are added: two
    // of 10.004 give 20.00, not 20.01.
    QStringList inner = {
        QStringLiteral("P.SEQUENCIAL_PEDIDO"),
        QStringLiteral("P.SITUACAO"),
        QStringLiteral("P.SITUACAO_SINTEGRA"),
        QStringLiteral("P.SEQUENCIAL_ROMANEIO"),
        QStringLiteral("P.DESCONTO_ESPECIAL"),
        QStringLiteral("NVL(P.FECHADO, 0) FECHADO"),
        QStringLiteral("NVL(PAR.CORTE_AUTOMATICO_PEDIDO, 0) CORTE_AUTOMATICO_PEDIDO"),
        QStringLiteral("NVL((SELECT SUM(NVL(ROUND(%1, 2), 0)) %2), 0) VALOR_TOTAL").arg(itemValue, itemsOf(QStringLiteral("P"))),
    };
    inner << sharedFigures(QStringLiteral("P"));
    inner << pedidoMix(QStringLiteral("T")) + QStringLiteral(" PEDIDO_MIX");

    // Here Em Expedição comes before Expedido because it is the narrower test; swapped, it would
    // never be reached. An order with 3 of 3 items expedited and 80 recorded is Em Expedição, and
    // with nothing recorded Expedido. With 2 of 3 it matches neither and ends as Aprovado.
    QStringList lines;
    lines << QStringLiteral("SELECT /*PRG#270*/ X.*,")
          << QStringLiteral("       CASE %1").arg(pendenteRule(x, QStringLiteral("X.FECHADO")))
          << QStringLiteral("            WHEN X.SITUACAO <> 'C' AND (X.FECHADO = 0 OR X.QUANTIA_ITENS = 0 "
                            "OR (X.VALOR_TOTAL < X.PEDIDO_MINIMO AND X.CORTE_AUTOMATICO_PEDIDO = 0) "
                            "OR X.SITUACAO_SINTEGRA = 'N') THEN %1")
                 .arg(statusLiteral(OrderStatus::Incompleto))
          << QStringLiteral("            WHEN X.SITUACAO = 'A' AND (X.QUANTIDADE_EXPEDIDO <> 0 OR X.QUANTIDADE_PESO <> 0) "
                            "AND X.QUANTIA_ITENS = X.COUNT_EXPEDIDO AND X.VALOR_TOTAL >= X.PEDIDO_MINIMO THEN %1")
                 .arg(statusLiteral(OrderStatus::EmExpedicao))
          << QStringLiteral("            WHEN X.SITUACAO = 'A' AND X.QUANTIA_ITENS = X.COUNT_EXPEDIDO "
                            "AND X.VALOR_TOTAL >= X.PEDIDO_MINIMO THEN %1")
                 .arg(statusLiteral(OrderStatus::Expedido))
          << QStringLiteral("            %1 END SITUACAO_PED,").arg(closingRules(x))
          << QStringLiteral("       %1,").arg(situacaoPedido(x))
          << QStringLiteral("       %1").arg(condicaoPedido(x))
          << QStringLiteral("  FROM (SELECT %1,").arg(inner.takeFirst());
    // The first item already shares the SELECT line and the last must carry no comma, so both are
    // taken off the list before the loop writes the rest with one.
    const QString last = inner.takeLast();
    for (const QString &item : std::as_const(inner))
        lines << QStringLiteral("               %1,").arg(item);
    // The price table is an inner join, so an order without one returns no row. The parameters are
    // an outer join, and a company without them simply counts as not cutting automatically.
    lines << QStringLiteral("               %1").arg(last)
          << QStringLiteral("          FROM KOVRA_VEN.PEDIDO P")
          << QStringLiteral("          JOIN KOVRA_VEN.TABELA_PRECO T ON T.SEQUENCIAL_TABELA_PRECO = P.SEQUENCIAL_TABELA_PRECO")
          << QStringLiteral("          LEFT JOIN KOVRA_VEN.PARAMETROS PAR ON PAR.CODIGO_EMPRESA = P.CODIGO_EMPRESA")
          << QStringLiteral("         WHERE P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO")
          << QStringLiteral("           AND P.SEQUENCIAL_PEDIDO > 0) X");
    return lines;
}

} // namespace OrderStatusSql
