/*
 * Builds the loading-list forms' SQL as lists of lines and runs none of it; the caller joins the
 * lines, binds the parameters and may replace a marker line. The private helpers supply the pieces
 * the two grid statements share: tag, order value, columns and joins. eligibleOrders and
 * listOrders wrap their own columns, conditions and sorting around those pieces. Columns and joins
 * meet through table aliases such as PD, CL and TC, so an alias changed in one piece has to change
 * in the other. pickCandidates stands apart and uses none of the helpers.
 */
#include "RomaneioStatements.h"

namespace RomaneioStatements {

namespace {

// The tag is an SQL comment placed right after SELECT: it tells the two forms' statements apart
// and has no effect on the rows.
QString tag(Form form)
{
    return form == Form::LoadingOrder ? QStringLiteral("/*PRG# 6544*/") : QStringLiteral("/*PRG# 0231*/");
}

// The order's value: each item rounded to cents, an item sold by unit of a
// product weighed in kilograms at its gross weight, another item by unit at
// its expedited quantity once there is one.
QString orderValue(Form form)
{
    // The forms read the product's unit from different columns. For an item sold by unit, a
    // product with weight unit KG and measure unit UN takes the gross-weight branch in the plain
    // form and the expedited-quantity branch in the other.
    const QString unit = form == Form::LoadingOrder ? QStringLiteral("PR.CODIGO_UNIDADE_MEDIDA")
                                                    : QStringLiteral("NVL(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA)");
    // Sums the items of the outer query's order PD. By unit, 3 pieces of 2.5 kg gross at 4.10 give
    // 30.75 for a KG product; for another product, 10 ordered and 8 expedited at 1.25 give 10.00,
    // or 12.50 while the expedited quantity is null or 0. Rounding comes before the sum, so two
    // items of 1.005 make 2.02, not 2.01. SUM skips an item whose amount is null and is itself
    // null when no item has an amount.
    return QStringLiteral("(SELECT SUM(ROUND(CASE WHEN IP.TIPO_UNIDADE_MEDIDA = 'U' AND %1 = 'KG'\n"
                          "                         THEN IP.QUANTIDADE * PR.PESO_BRUTO * IP.VALOR_UNITARIO\n"
                          "                         WHEN IP.TIPO_UNIDADE_MEDIDA = 'U'\n"
                          "                         THEN DECODE(NVL(IP.QUANTIDADE_EXPEDIDO, 0), 0, IP.QUANTIDADE, IP.QUANTIDADE_EXPEDIDO) * IP.VALOR_UNITARIO\n"
                          "                         ELSE IP.QUANTIDADE * IP.VALOR_UNITARIO END, 2))\n"
                          "          FROM KOVRA_VEN.ITEM_PEDIDO IP\n"
                          "          JOIN KOVRA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO\n"
                          "         WHERE IP.SEQUENCIAL_PEDIDO = PD.SEQUENCIAL_PEDIDO)")
        .arg(unit);
}

// The columns every row of both grids carries.
QStringList orderColumns(Form form)
{
    // The last column ends without a comma, so a caller adding columns has to start its next line
    // with one. eligibleOrders also names VALOR_TOTAL, FANTASIA, LOCAL_ENTREGA and others from
    // outside its subquery, so renaming a column here breaks that outer part.
    return {
        QStringLiteral("       PD.SEQUENCIAL_PEDIDO, PD.NUMERO_PEDIDO, PD.CODIGO_EMPRESA, PD.DATA_EMISSAO, PD.DATA_ENTREGA,"),
        QStringLiteral("       PD.CODIGO_CLIENTE, PD.SEQUENCIAL_REGIAO_VENDA, PD.ID_EQUIPE_VENDA, PD.CODIGO_MODALIDADE_FRETE,"),
        QStringLiteral("       PD.SITUACAO, PD.SITUACAO_PRODUCAO, PD.SEQUENCIAL_CATEGORIA_PEDIDO, PD.ORDEM_CARREGAMENTO,"),
        QStringLiteral("       EN.CPF_CNPJ CGC_CLIENTE, EN.NOME RAZAO_SOCIAL_CLIENTE, EN.FANTASIA, CL.BAIRRO, EN.CEP, EN.CIDADE, EN.UF,"),
        QStringLiteral("       CL.SEQUENCIAL_SITUACAO_CLIENTE, SC.DESCRICAO DESCRICAO_SITUACAO_CLIENTE,"),
        QStringLiteral("       TP.NUMERO_TABELA, TP.DESCRICAO DESCRICAO_TABELA_PRECO,"),
        QStringLiteral("       CP.CODIGO_CONDICAO_PAGAMENTO, CP.DESCRICAO DESCRICAO_CONDICAO_PAGAMENTO,"),
        QStringLiteral("       RP.RAZAO_SOCIAL RAZAO_SOCIAL_REPRESENTANTE, EC.DESCRICAO DESCRICAO_ESPECIE_COBRANCA,"),
        QStringLiteral("       CAT.DESCRICAO DESCRICAO_CATEGORIA,"),
        // The order's own delivery place when it names one, else the client's address.
        QStringLiteral("       CASE WHEN LE.SEQUENCIAL_LOCAL_ENTREGA IS NOT NULL"),
        QStringLiteral("            THEN LE.ENDERECO || ' - ' || LE.NUMERO || ' ,' || LE.CIDADE"),
        QStringLiteral("            ELSE CL.ENDERECO || ' - ' || CL.NUMERO || ' ,' || EN.CIDADE END LOCAL_ENTREGA,"),
        QStringLiteral("       DECODE(PD.TIPO_FRETE, 'C', 'CIF', 'F', 'FOB', '') FRETE,"),
        QStringLiteral("       TC.COMPOSICAO,"),
        QStringLiteral("       DECODE(TC.COMPOSICAO, 'S', 'Padrão', 'O', 'Sobre Preço', 'R', 'Repasse', 'M', 'Margem', '') DESCRICAO_COMPOSICAO,"),
        QStringLiteral("       DECODE(TC.COMPOSICAO, 'R', DECODE(RP.ID_ENTIDADE, CL.ID_ENTIDADE, 1, 0), 0) MARCHANT_PEDIDO,"),
        QStringLiteral("       KOVRA_VEN.CALCULA_PESO_ITENS_PEDIDO(PD.SEQUENCIAL_PEDIDO) PESO_TOTAL_PEDIDO,"),
        QStringLiteral("       ") + orderValue(form) + QStringLiteral(" VALOR_TOTAL"),
    };
}

// The inner joins drop an order whose client, entity or agent has no row; the left joins keep it
// and leave their columns null. Each join is meant to match at most one row: a second match would
// repeat the order in the grid and raise the totals listOrders counts. The delivery place is
// therefore matched on the client as well as on its number.
QStringList orderJoins()
{
    return {
        QStringLiteral("  FROM KOVRA_VEN.PEDIDO PD"),
        QStringLiteral("  JOIN KOVRA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = PD.CODIGO_CLIENTE"),
        QStringLiteral("  JOIN KOVRA_VEN.ENTIDADE EN ON EN.ID_ENTIDADE = CL.ID_ENTIDADE"),
        QStringLiteral("  JOIN KOVRA_FIN.REPRESENTANTE RP ON RP.CODIGO_REPRESENTANTE = PD.CODIGO_REPRESENTANTE"),
        QStringLiteral("  LEFT JOIN KOVRA_FIN.TIPO_COMISSAO TC ON TC.ID_TIPO_COMISSAO = RP.ID_TIPO_COMISSAO"),
        QStringLiteral("  LEFT JOIN KOVRA_FIN.SITUACAO_CLIENTE SC ON SC.SEQUENCIAL_SITUACAO_CLIENTE = CL.SEQUENCIAL_SITUACAO_CLIENTE"),
        QStringLiteral("  LEFT JOIN KOVRA_VEN.TABELA_PRECO TP ON TP.SEQUENCIAL_TABELA_PRECO = PD.SEQUENCIAL_TABELA_PRECO"),
        QStringLiteral("  LEFT JOIN KOVRA_VEN.CONDICAO_PAGAMENTO CP ON CP.SEQUENCIAL_CONDICAO_PAGAMENTO = PD.SEQUENCIAL_CONDICAO_PAGAMENTO"),
        QStringLiteral("  LEFT JOIN KOVRA_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = PD.ID_ESPECIE_COBRANCA"),
        QStringLiteral("  LEFT JOIN KOVRA_VEN.CATEGORIA_PEDIDO CAT ON CAT.SEQUENCIAL_CATEGORIA_PEDIDO = PD.SEQUENCIAL_CATEGORIA_PEDIDO"),
        QStringLiteral("  LEFT JOIN KOVRA_FIN.LOCAL_ENTREGA LE"),
        QStringLiteral("    ON LE.CODIGO_CLIENTE = PD.CODIGO_CLIENTE AND LE.SEQUENCIAL_LOCAL_ENTREGA = PD.SEQUENCIAL_LOCAL_ENTREGA"),
    };
}

} // namespace

// The plain form turns null and 0 into 9999, so positions 0, 2, 1 come out as 1, 2, 0. The other
// form sorts by the stored number: 0 comes first and null last, as Oracle sorts nulls last in
// ascending order. The order's key at the end settles ties between equal order numbers.
QString displayOrder(Form form)
{
    return form == Form::LoadingOrder
        ? QStringLiteral("PD.ORDEM_CARREGAMENTO, PD.NUMERO_PEDIDO, PD.SEQUENCIAL_PEDIDO")
        : QStringLiteral("DECODE(NVL(PD.ORDEM_CARREGAMENTO, 0), 0, 9999, PD.ORDEM_CARREGAMENTO), PD.NUMERO_PEDIDO, "
                         "PD.SEQUENCIAL_PEDIDO");
}

QStringList eligibleOrders(Form form, Scope scope, bool deliveryFilter)
{
    const bool plain = form == Form::Plain;
    // The Marchant count: orders of the same company, scope and issue date in
    // no list (and not cancelled), whose agent passes through and sells as the
    // client itself.
    const bool sameDelivery = plain && (scope == Scope::Region || deliveryFilter);
    // The whole query is wrapped as X because the final filter tests computed columns, and SQL
    // does not let a WHERE name the column aliases of its own SELECT.
    QStringList sql{QStringLiteral("SELECT X.* FROM ("),
                    QStringLiteral("SELECT ") + tag(form)};
    sql << orderColumns(form);
    // These columns feed the filter on X at the end, except QTDE_MARCHANT, which is only returned.
    // NVL gives 0 where the left joins below find no minimum or no Marchant group.
    sql << QStringLiteral("     , NVL(ECR.PEDIDO_MINIMO, 0) PEDIDO_MINIMO,")
        << QStringLiteral("       (SELECT COUNT(*) FROM KOVRA_FIN.ESPECIE_COBRANCA_CLIENTE ECC")
        << QStringLiteral("         WHERE ECC.CODIGO_CLIENTE = PD.CODIGO_CLIENTE) QTDE_ESPECIE_CLIENTE,")
        << QStringLiteral("       NVL(MQ.QUANTIDADE, 0) QTDE_MARCHANT");
    sql << orderJoins();
    // The minimum order value depends on both the agent and the kind of collection; a pair without
    // a row leaves the order with a minimum of 0.
    sql << QStringLiteral("  LEFT JOIN KOVRA_FIN.ESPECIE_COBRANCA_REPRES ECR")
        << QStringLiteral("    ON ECR.CODIGO_REPRESENTANTE = PD.CODIGO_REPRESENTANTE AND ECR.ID_ESPECIE_COBRANCA = PD.ID_ESPECIE_COBRANCA");
    // Counted once per group and joined: counted per row, a day of many
    // orders of one region would count that day again for each of them.
    const QString group = scope == Scope::Region ? QStringLiteral("SEQUENCIAL_REGIAO_VENDA") : QStringLiteral("ID_EQUIPE_VENDA");
    // The same key text serves the subquery's SELECT and its GROUP BY, and the ON clause below has
    // to compare every one of these keys. A key grouped but not compared would give several MQ
    // rows per order and so repeat the order in the grid.
    const QString keys = QStringLiteral("P2.CODIGO_EMPRESA, P2.%1, P2.DATA_EMISSAO").arg(group)
        + (sameDelivery ? QStringLiteral(", P2.DATA_ENTREGA") : QString());
    // The subquery uses the company parameter a second time under the same name. It ignores the
    // issue and delivery periods of the main query, so the count covers a group's orders whatever
    // the user filtered. An order without a region or team matches no group, since null equals
    // nothing, and gets 0. The delivery-date condition is appended to the ON line itself.
    sql << QStringLiteral("  LEFT JOIN (SELECT ") + keys + QStringLiteral(", COUNT(*) QUANTIDADE")
        << QStringLiteral("               FROM KOVRA_VEN.PEDIDO P2")
        << QStringLiteral("               JOIN KOVRA_FIN.CLIENTE C2 ON C2.CODIGO_CLIENTE = P2.CODIGO_CLIENTE")
        << QStringLiteral("               JOIN KOVRA_FIN.REPRESENTANTE R2 ON R2.CODIGO_REPRESENTANTE = P2.CODIGO_REPRESENTANTE")
        << QStringLiteral("               JOIN KOVRA_FIN.TIPO_COMISSAO T2 ON T2.ID_TIPO_COMISSAO = R2.ID_TIPO_COMISSAO")
        << QStringLiteral("              WHERE P2.CODIGO_EMPRESA = :CODIGO_EMPRESA")
        << QStringLiteral("                AND P2.SITUACAO <> 'C' AND P2.SEQUENCIAL_ROMANEIO IS NULL")
        << QStringLiteral("                AND T2.COMPOSICAO = 'R' AND R2.ID_ENTIDADE = C2.ID_ENTIDADE")
        << QStringLiteral("              GROUP BY ") + keys + QStringLiteral(") MQ")
        << QStringLiteral("    ON MQ.CODIGO_EMPRESA = PD.CODIGO_EMPRESA AND MQ.%1 = PD.%1 AND MQ.DATA_EMISSAO = PD.DATA_EMISSAO").arg(group)
               + (sameDelivery ? QStringLiteral(" AND MQ.DATA_ENTREGA = PD.DATA_ENTREGA") : QString());
    // Only the team condition below reads EV, so region mode does without the join. As a left join
    // it keeps orders without a team when every team is asked for.
    if (scope == Scope::Team)
        sql << QStringLiteral("  LEFT JOIN KOVRA_VEN.EQUIPE_VENDA EV ON EV.ID_EQUIPE_VENDA = PD.ID_EQUIPE_VENDA");
    // An order already in a list has SEQUENCIAL_ROMANEIO filled and is not offered again.
    sql << QStringLiteral(" WHERE PD.CODIGO_EMPRESA = :CODIGO_EMPRESA")
        << QStringLiteral("   AND PD.SEQUENCIAL_PEDIDO > 0")
        << QStringLiteral("   AND PD.SEQUENCIAL_ROMANEIO IS NULL");
    // The parameter is its own switch: 0, or '0' for teams, makes the first half true for every
    // row, while region 12 leaves only the orders of region 12.
    if (scope == Scope::Region)
        sql << QStringLiteral("   AND (:SEQUENCIAL_REGIAO_VENDA = 0 OR PD.SEQUENCIAL_REGIAO_VENDA = :SEQUENCIAL_REGIAO_VENDA)");
    else
        sql << QStringLiteral("   AND (:CODIGO_EQUIPE_VENDA = '0' OR EV.CODIGO_EQUIPE_VENDA = :CODIGO_EQUIPE_VENDA)");
    // In both forms an order with a null SITUACAO is dropped too, since comparing null is never
    // true.
    if (plain)
        sql << QStringLiteral("   AND PD.SITUACAO NOT IN ('C', 'R', 'E') AND PD.FECHADO = 1");
    else
        sql << QStringLiteral("   AND PD.SITUACAO <> 'C'");
    // Only this first text contains FILTRAR_DATA, so the caller has to bind it in just that case.
    // TRUNC takes the time of day off, which keeps an order issued at 14:30 on the last day inside
    // the period.
    if (plain && !deliveryFilter)
        sql << QStringLiteral("   AND (:FILTRAR_DATA = 0 OR TRUNC(PD.DATA_EMISSAO) BETWEEN :DATA AND :DATA_FINAL)");
    else
        sql << QStringLiteral("   AND TRUNC(PD.DATA_EMISSAO) BETWEEN :DATA AND :DATA_FINAL");
    // An order without a delivery date fails this condition and disappears while the filter is on.
    if (deliveryFilter)
        sql << QStringLiteral("   AND TRUNC(PD.DATA_ENTREGA) BETWEEN :DATA_INICIAL_FILTRO AND :DATA_FINAL_FILTRO");
    // NVL lets an order with a null SITUACAO_SINTEGRA through; a bare NOT IN would drop it. The
    // EXISTS keeps out orders that have no items yet.
    sql << QStringLiteral("   AND NVL(PD.SITUACAO_SINTEGRA, 'X') NOT IN ('N', 'B')")
        << QStringLiteral("   AND EXISTS (SELECT 1 FROM KOVRA_VEN.ITEM_PEDIDO IE WHERE IE.SEQUENCIAL_PEDIDO = PD.SEQUENCIAL_PEDIDO)");
    // USER is the Oracle session's user, so the limit follows the connection and not a name the
    // form passes.
    if (plain)
        sql << QStringLiteral("   AND (:VISUALIZA_PEDIDOS_USUARIO = 0 OR PD.USUARIO_DIGITACAO = USER)");
    // Left as it is, the marker is a comment without effect. It stands inside the inner WHERE, so
    // its replacement has to begin with AND and can name PD.
    if (plain && !deliveryFilter)
        sql << QStringLiteral("/*FILTRO_PEDIDOS*/");
    // With a minimum of 100, an order of 100 stays and one of 80 goes, unless its client has
    // exactly one kind of collection. A null value is taken as the minimum itself and passes.
    sql << QStringLiteral(") X")
        << QStringLiteral(" WHERE NVL(X.VALOR_TOTAL, X.PEDIDO_MINIMO) >= X.PEDIDO_MINIMO OR X.QTDE_ESPECIE_CLIENTE = 1")
        << QStringLiteral("/* Clausula ORDER BY */")
        << QStringLiteral("ORDER BY X.SEQUENCIAL_PEDIDO, X.DATA_EMISSAO, X.VALOR_TOTAL, X.CODIGO_CLIENTE, X.FANTASIA, X.LOCAL_ENTREGA");
    return sql;
}

// Applies none of the eligibility rules: whatever order is in the list is shown, in whatever
// situation. It shares columns and joins with eligibleOrders, so both grids show the same data for
// an order.
QStringList listOrders(Form form)
{
    const bool plain = form == Form::Plain;
    QStringList sql{QStringLiteral("SELECT ") + tag(form)};
    sql << orderColumns(form);
    // Counts lot rows, not items: an order with one item in three lots gives 3, and one with
    // nothing expedited gives 0.
    sql << QStringLiteral("     , (SELECT COUNT(*) FROM KOVRA_VEN.ITEM_PEDIDO_LOTE L")
        << QStringLiteral("          JOIN KOVRA_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_ITEM_PEDIDO = L.SEQUENCIAL_ITEM_PEDIDO")
        << QStringLiteral("         WHERE I.SEQUENCIAL_PEDIDO = PD.SEQUENCIAL_PEDIDO) ITEM_EXPEDIDO,");
    // QDTE_EXPEDIDO has a different reach in each form. For a list of two orders with 3 and 4 lot
    // rows, the plain form gives 7 on both rows, the other form 3 and 4. Both branches end with a
    // comma because the window columns follow.
    if (plain)
        sql << QStringLiteral("       (SELECT COUNT(*) FROM KOVRA_VEN.ITEM_PEDIDO_LOTE L")
            << QStringLiteral("          JOIN KOVRA_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_ITEM_PEDIDO = L.SEQUENCIAL_ITEM_PEDIDO")
            << QStringLiteral("          JOIN KOVRA_VEN.PEDIDO P3 ON P3.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO")
            << QStringLiteral("         WHERE P3.SEQUENCIAL_ROMANEIO = PD.SEQUENCIAL_ROMANEIO) QDTE_EXPEDIDO,")
            << QStringLiteral("       CL.ID_ENTIDADE ID_ENTIDADE_CLIENTE,");
    else
        sql << QStringLiteral("       (SELECT COUNT(*) FROM KOVRA_VEN.ITEM_PEDIDO_LOTE L")
            << QStringLiteral("          JOIN KOVRA_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_ITEM_PEDIDO = L.SEQUENCIAL_ITEM_PEDIDO")
            << QStringLiteral("         WHERE I.SEQUENCIAL_PEDIDO = PD.SEQUENCIAL_PEDIDO) QDTE_EXPEDIDO,");
    // The window functions run over the whole result, so each row carries the list's totals: with
    // 5 orders, 2 of them Marchant, every row says 5 and 2. An empty list returns no row and
    // therefore no totals. The Marchant test is spelled out again because a SELECT cannot use its
    // own alias MARCHANT_PEDIDO.
    sql << QStringLiteral("       COUNT(*) OVER () QUANTIDADE_REGISTROS,")
        << QStringLiteral("       SUM(DECODE(TC.COMPOSICAO, 'R', DECODE(RP.ID_ENTIDADE, CL.ID_ENTIDADE, 1, 0), 0)) OVER () MARCHANT,")
        << QStringLiteral("       ROW_NUMBER() OVER (ORDER BY ") + displayOrder(form) + QStringLiteral(") POSICAO");
    sql << orderJoins();
    // The final ORDER BY takes the same displayOrder text as POSICAO, which keeps the row numbers
    // running 1, 2, 3 down the grid.
    sql << QStringLiteral(" WHERE PD.CODIGO_EMPRESA = :CODIGO_EMPRESA")
        << QStringLiteral("   AND PD.SEQUENCIAL_ROMANEIO = :ROMANEIO")
        << QStringLiteral("/* Clausula WHERE */")
        << QStringLiteral("/* Clausula ORDER BY */")
        << QStringLiteral("ORDER BY ") + displayOrder(form);
    return sql;
}

// Both modes return three columns in the same positions, number, date and a name, because the pick
// dialog passes the same column numbers for either. The marker ends the WHERE, so its replacement
// has to begin with AND.
QStringList pickCandidates(bool byRegion)
{
    // The region is the list's own, so a list without orders is offered here too. TRUNC on both
    // sides counts whole days: on 31 December a list dated 2 October still qualifies, whatever its
    // hour.
    if (byRegion)
        return {QStringLiteral("SELECT /*PRG# 0274*/ DISTINCT R.SEQUENCIAL_ROMANEIO \"Romaneio\", R.DATA \"Data\","),
                QStringLiteral("       RV.NOME \"Região de Venda\""),
                QStringLiteral("  FROM KOVRA_VEN.ROMANEIO R"),
                QStringLiteral("  JOIN KOVRA_FIN.REGIAO_VENDA RV ON RV.SEQUENCIAL_REGIAO_VENDA = R.SEQUENCIAL_REGIAO_VENDA"),
                QStringLiteral("  JOIN KOVRA_FIN.REGIAO_USUARIO RU"),
                QStringLiteral("    ON RU.SEQUENCIAL_REGIAO_VENDA = R.SEQUENCIAL_REGIAO_VENDA AND RU.USUARIO = R.USUARIO_VISTO"),
                QStringLiteral(" WHERE R.NUMERO_LACRE IS NULL"),
                QStringLiteral("   AND TRUNC(R.DATA) >= TRUNC(SYSDATE) - 90"),
                QStringLiteral("/*FILTRO_ROMANEIO*/")};
    // The team comes from the orders, so a list without orders is not offered in this mode.
    // DISTINCT folds ten orders of one team into one row, but a list whose orders belong to two
    // teams of that user appears once for each.
    return {QStringLiteral("SELECT /*PRG# 0274*/ DISTINCT R.SEQUENCIAL_ROMANEIO \"Romaneio\", R.DATA \"Data\","),
            QStringLiteral("       EV.DESCRICAO \"Equipe de Venda\""),
            QStringLiteral("  FROM KOVRA_VEN.ROMANEIO R"),
            QStringLiteral("  JOIN KOVRA_VEN.PEDIDO PD ON PD.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO"),
            QStringLiteral("  JOIN KOVRA_VEN.EQUIPE_VENDA EV ON EV.ID_EQUIPE_VENDA = PD.ID_EQUIPE_VENDA"),
            QStringLiteral("  JOIN KOVRA_VEN.EQUIPE_VENDA_USUARIO EU"),
            QStringLiteral("    ON EU.ID_EQUIPE_VENDA = PD.ID_EQUIPE_VENDA AND EU.USERNAME = R.USUARIO_VISTO"),
            QStringLiteral(" WHERE R.NUMERO_LACRE IS NULL"),
            QStringLiteral("   AND TRUNC(R.DATA) >= TRUNC(SYSDATE) - 90"),
            QStringLiteral("/*FILTRO_ROMANEIO*/")};
}

} // namespace RomaneioStatements
