/*
 * Supplies the SQL texts behind the order detail, each returned as a list of lines: the item list,
 * the statements that write an item, and the lookups on client, freight, price tables, commission
 * and deliveries. Nothing here touches the database; whoever takes a text binds its named
 * parameters and runs it. The item texts depend on each other: items() chooses column aliases, and
 * the insert and the updates take parameters of those same names, so an alias renamed in one has
 * to be renamed in the others. The weighing-unit expression is shared by items() and weight(), so
 * that both pick the unit alike.
 */
#include "OrderDetailStatements.h"

#include "OrderStatusSql.h"

namespace OrderDetailStatements {

namespace {

// The weighing unit of the item's product (its weight unit, else its unit).
const QString kWeightUnit = QStringLiteral("NVL(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA)");
// The weight of one unit of the item: its average stock weight, else the product's.
const QString kUnitWeight = QStringLiteral("NVL(IT.PESO_MEDIO_ESTOQUE, NVL(PR.PESO_LIQUIDO, 0))");

} // namespace

// Works in three nested levels, since a column alias cannot be used in the level that defines it.
// The innermost works out each line's own values, the middle one adds the order's totals to every
// row, and the outermost numbers the rows from 0. A cancelled line stays in the list but adds
// nothing: lines of 100, 50 (cancelled) and 30 give a total of 130 on all three rows. A null
// ROTULO is not equal to 'CANCELADO', so that line counts. Items numbered 0 or below are left out.
QStringList items()
{
    // The weight of one unit drives two columns. PESO_ITEM is the weighed quantity once shipped,
    // if above zero; otherwise 10 units of 2.5 give 25, and a line sold by weight gives its
    // quantity as it is. QUANTIDADE_ITEM estimates pieces: 50 by weight at 20 each is 2.5, rounded
    // to 3, while 10 at 20 is below one piece and gives 1. The expression falls back to 0, never
    // null, and the test for a weight above zero stands before the division by it.
    const QString unitWeight = kUnitWeight;
    // EXPEDIDO is the count of the item's lots here, while the table's own EXPEDIDO travels as
    // EXPEDIDO_ITEM, the name the write statements bind. CODIGO_UNIDADE_MEDIDA is likewise the
    // weighing unit, not always the product's plain unit. The item's own price table wins over the
    // order's, and that join is an inner one: an item with neither is not listed. The cross join
    // counts on a single configuration row, as two would double every item and none would empty
    // the list. Besides the order, :V_INDICE_DOLAR has to be bound for VALOR_TOTAL.
    return {
        QStringLiteral("SELECT /*PRG#270*/ T.*,"),
        QStringLiteral("       ROW_NUMBER() OVER (ORDER BY T.SEQUENCIAL_ITEM_PEDIDO) - 1 AS NUM_LINHA"),
        QStringLiteral("  FROM (SELECT I.*,"),
        QStringLiteral("               SUM(CASE WHEN I.ROTULO = 'CANCELADO' THEN 0 ELSE I.VALOR_TOTAL END) OVER () AS VALOR_TOTAL_GERAL_PEDIDO,"),
        QStringLiteral("               SUM(CASE WHEN I.ROTULO = 'CANCELADO' THEN 0 ELSE I.QUANTIDADE_ITEM_FATOR END) OVER () AS TOTAL_QUANTIDADE_ITEM,"),
        QStringLiteral("               SUM(CASE WHEN I.ROTULO = 'CANCELADO' THEN 0 ELSE NVL(I.PRODUTO_ENCOMENDA, 0) END) OVER () AS TOTAL_PRODUTO_ENCOMENDA"),
        QStringLiteral("          FROM (SELECT IT.SEQUENCIAL_ITEM_PEDIDO,"),
        QStringLiteral("                       IT.SEQUENCIAL_PRODUTO,"),
        QStringLiteral("                       IT.SEQUENCIAL_PEDIDO,"),
        QStringLiteral("                       ROUND(IT.QUANTIDADE, 3) AS QUANTIDADE,"),
        QStringLiteral("                       ROUND(IT.QUANTIDADE_ORIGINAL, 3) AS QUANTIDADE_ORIGINAL,"),
        QStringLiteral("                       IT.VALOR_UNITARIO,"),
        QStringLiteral("                       IT.VALOR_UNITARIO_TABELA,"),
        QStringLiteral("                       IT.ACRESCIMO_FINANCEIRO,"),
        QStringLiteral("                       IT.DESCONTO,"),
        QStringLiteral("                       IT.DATA_VALIDADE,"),
        QStringLiteral("                       IT.MODO_EMBARQUE,"),
        QStringLiteral("                       IT.PRECO_CUSTO,"),
        QStringLiteral("                       IT.ROTULO,"),
        QStringLiteral("                       IT.PESO_MINIMO_EXPEDICAO,"),
        QStringLiteral("                       IT.ID_CONTRATO,"),
        QStringLiteral("                       IT.ID_TABELA_PCP,"),
        QStringLiteral("                       IT.COMISSAO,"),
        QStringLiteral("                       IT.SEQUENCIAL_PRODUTO_FATURAMENTO,"),
        QStringLiteral("                       IT.UNIDADE_MEDIDA_FATURAMENTO,"),
        QStringLiteral("                       IT.PERMITE_CARREGAR_PRODUCAO_DIA,"),
        QStringLiteral("                       IT.QUANTIDADE_EXPEDIDO,"),
        QStringLiteral("                       IT.QUANTIDADE_PESO,"),
        QStringLiteral("                       IT.QUANTIDADE_PESO_BRUTO,"),
        QStringLiteral("                       IT.QUANTIDADE_FATURAMENTO,"),
        QStringLiteral("                       IT.VALOR_UNITARIO_FATURAMENTO,"),
        QStringLiteral("                       IT.ID_ORDEM_VENDA,"),
        QStringLiteral("                       IT.ID_DESTINO_ABATE,"),
        QStringLiteral("                       IT.LIMITE_CREDITO_CLIENTE,"),
        QStringLiteral("                       IT.PESO_MINIMO_NEGOCIADO,"),
        QStringLiteral("                       IT.VALOR_UNITARIO_MINIMO,"),
        QStringLiteral("                       IT.CODIGO_ITEM_PEDIDO_CLIENTE,"),
        QStringLiteral("                       IT.CODIGO_PRODUTO_CLIENTE,"),
        QStringLiteral("                       IT.QUANTIDADE_AUXILIAR,"),
        QStringLiteral("                       IT.OBSERVACAO,"),
        QStringLiteral("                       IT.PESO_MEDIO_ESTOQUE,"),
        QStringLiteral("                       IT.NUMERO_DRAWNBACK,"),
        QStringLiteral("                       PR.QUANTIDADE_EMBALAGEM,"),
        QStringLiteral("                       PR.CODIGO_PRODUTO,"),
        QStringLiteral("                       PR.SEQUENCIAL_LINHA,"),
        QStringLiteral("                       PR.TIPO_CLASSIFICACAO,"),
        QStringLiteral("                       IT.EXPEDIDO AS EXPEDIDO_ITEM,"),
        QStringLiteral("                       (SELECT COUNT(*) FROM KOVRA_VEN.ITEM_PEDIDO_LOTE L"),
        QStringLiteral("                         WHERE L.SEQUENCIAL_ITEM_PEDIDO = IT.SEQUENCIAL_ITEM_PEDIDO) AS EXPEDIDO,"),
        QStringLiteral("                       NVL(IT.QUANTIDADE_CORTE, 0) AS QUANTIDADE_CORTE,"),
        QStringLiteral("                       NVL(IT.DESATIVAR_CONTRATO, 0) AS DESATIVAR_CONTRATO,"),
        QStringLiteral("                       NVL(IT.TRAVA_QTDE_ITEM_REFATURADO, 0) AS TRAVA_QTDE_ITEM_REFATURADO,"),
        QStringLiteral("                       NVL(IT.ID_CAMPANHA_FIFO, 0) AS ID_CAMPANHA_FIFO,"),
        QStringLiteral("                       NVL(IT.PRODUTO_ENCOMENDA, 0) AS PRODUTO_ENCOMENDA,"),
        QStringLiteral("                       CASE WHEN IT.PERMITE_CARREGAR_PRODUCAO_DIA = 1 THEN 'Sim' ELSE 'Não' END AS SITUACAO_PERMITE_CARREGAR,"),
        QStringLiteral("                       IT.QUANTIDADE_FATURAMENTO * IT.VALOR_UNITARIO_FATURAMENTO AS VALOR_TOTAL_FATURAMENTO,"),
        QStringLiteral("                       DEST.DESCRICAO AS DESCRICAO_DESTINO_ABATE,"),
        QStringLiteral("                       OV.DESCRICAO AS DESC_ORDEM_VENDA,"),
        QStringLiteral("                       UN.DESCRICAO AS DESC_UNIDADE_MEDIDA_FAT,"),
        QStringLiteral("                       UNP.DESCRICAO AS DESC_UNIDADE_PRODUTO,"),
        QStringLiteral("                       PF.CODIGO_PRODUTO AS CODIGO_PRODUTO_FATURAMENTO,"),
        QStringLiteral("                       PF.DESCRICAO AS NOME_PRODUTO_FATURAMENTO,"),
        QStringLiteral("                       DECODE(IT.TIPO_UNIDADE_MEDIDA, 'U', 'UN', 'P', 'KG', NULL) AS TIPO_UNIDADE_MEDIDA,"),
        QStringLiteral("                       CASE WHEN IT.TIPO_UNIDADE_MEDIDA = 'U' THEN 'UNIDADE' ELSE 'QUILOS' END AS DESC_UNIDADE,"),
        QStringLiteral("                       PR.DESCRICAO AS NOME,"),
        QStringLiteral("                       CASE WHEN ") + kWeightUnit + QStringLiteral(" = 'KG' THEN PR.PESO_LIQUIDO"),
        QStringLiteral("                            ELSE PR.PESO_LIQUIDO / PR.QUANTIDADE_EMBALAGEM END AS PESO_BRUTO,"),
        QStringLiteral("                       ") + kWeightUnit + QStringLiteral(" AS CODIGO_UNIDADE_MEDIDA,"),
        QStringLiteral("                       KOVRA_VEN.PKG_ITEM_PEDIDO.CALCULAR_VALOR_TOTAL(IT.EXPEDIDO, IT.TIPO_UNIDADE_MEDIDA,"),
        QStringLiteral("                           IT.QUANTIDADE_PESO, IT.VALOR_UNITARIO, IT.QUANTIDADE_EXPEDIDO, IT.QUANTIDADE,"),
        QStringLiteral("                           IT.PESO_MEDIO_ESTOQUE, PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA,"),
        QStringLiteral("                           PR.PESO_LIQUIDO, CFG.CODIGO_PAIS_EMPRESA, :V_INDICE_DOLAR,"),
        QStringLiteral("                           CFG.MOEDA_ESTRANGEIRA1, 2) AS VALOR_TOTAL,"),
        QStringLiteral("                       IT.VALOR_UNITARIO_US - IT.ACRESCIMO_FINANCEIRO * IT.QUANTIDADE AS VALOR_TOTAL_US,"),
        QStringLiteral("                       CASE WHEN IT.EXPEDIDO = 1 AND IT.QUANTIDADE_PESO > 0 THEN IT.QUANTIDADE_PESO"),
        QStringLiteral("                            WHEN IT.TIPO_UNIDADE_MEDIDA = 'U' THEN IT.QUANTIDADE * ") + unitWeight,
        QStringLiteral("                            ELSE NVL(IT.QUANTIDADE, 0) END AS PESO_ITEM,"),
        QStringLiteral("                       CASE WHEN IT.EXPEDIDO = 1 THEN NVL(NULLIF(IT.QUANTIDADE_EXPEDIDO, 0), IT.QUANTIDADE)"),
        QStringLiteral("                            WHEN IT.TIPO_UNIDADE_MEDIDA = 'U' THEN NVL(IT.QUANTIDADE, 1)"),
        QStringLiteral("                            WHEN ") + unitWeight + QStringLiteral(" > 0 AND IT.QUANTIDADE / ") + unitWeight
            + QStringLiteral(" >= 1"),
        QStringLiteral("                            THEN ROUND(IT.QUANTIDADE / ") + unitWeight + QStringLiteral(")"),
        QStringLiteral("                            ELSE 1 END AS QUANTIDADE_ITEM,"),
        QStringLiteral("                       ")
            + OrderStatusSql::mixItemCount(QStringLiteral("IT"), QStringLiteral("PR"), QStringLiteral("TP.SEQUENCIAL_TABELA_PRECO"))
            + QStringLiteral(" AS QUANTIDADE_ITEM_FATOR,"),
        QStringLiteral("                       TO_CHAR(0, 'FM9999990D0000') AS PRECO_MINIMO,"),
        QStringLiteral("                       NVL(IT.PESO_MEDIO_ESTOQUE, PR.PESO_LIQUIDO) AS PESO_MEDIO,"),
        QStringLiteral("                       CF.DESCRICAO AS DESCRICAO_CAMPANHA,"),
        QStringLiteral("                       TP.SEQUENCIAL_TABELA_PRECO,"),
        QStringLiteral("                       TP.NUMERO_TABELA,"),
        QStringLiteral("                       TP.DESCRICAO AS DESCRICAO_TABELA"),
        QStringLiteral("                  FROM KOVRA_VEN.ITEM_PEDIDO IT"),
        QStringLiteral("                  JOIN KOVRA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO"),
        QStringLiteral("                  JOIN KOVRA_VEN.PEDIDO PEDIDO ON PEDIDO.SEQUENCIAL_PEDIDO = IT.SEQUENCIAL_PEDIDO"),
        QStringLiteral("                  JOIN KOVRA_VEN.TABELA_PRECO TP"),
        QStringLiteral("                    ON TP.SEQUENCIAL_TABELA_PRECO = NVL(IT.SEQUENCIAL_TABELA_PRECO, PEDIDO.SEQUENCIAL_TABELA_PRECO)"),
        QStringLiteral("                  LEFT JOIN KOVRA_VEN.PRODUTO PF ON PF.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO_FATURAMENTO"),
        QStringLiteral("                  LEFT JOIN KOVRA_VEN.CAMPANHA_FIFO CF ON CF.ID_CAMPANHA_FIFO = IT.ID_CAMPANHA_FIFO"),
        QStringLiteral("                  LEFT JOIN KOVRA_MAT.UNIDADE_MEDIDA UN ON UN.CODIGO_UNIDADE_MEDIDA = IT.UNIDADE_MEDIDA_FATURAMENTO"),
        QStringLiteral("                  LEFT JOIN KOVRA_MAT.UNIDADE_MEDIDA UNP ON UNP.CODIGO_UNIDADE_MEDIDA = PR.CODIGO_UNIDADE_MEDIDA"),
        QStringLiteral("                  LEFT JOIN KOVRA_PEC.DESTINO_ABATE DEST ON DEST.ID_DESTINO_ABATE = IT.ID_DESTINO_ABATE"),
        QStringLiteral("                  LEFT JOIN KOVRA_VEN.ORDEM_VENDA OV ON OV.ID_ORDEM_VENDA = IT.ID_ORDEM_VENDA"),
        QStringLiteral("                  CROSS JOIN KOVRA.CONFIG_KOVRA CFG"),
        QStringLiteral("                 WHERE IT.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"),
        QStringLiteral("                   AND IT.SEQUENCIAL_ITEM_PEDIDO > 0) I) T"),
        QStringLiteral(" ORDER BY T.SEQUENCIAL_ITEM_PEDIDO"),
    };
}

// Feeds :QUANTIDADE to both QUANTIDADE and QUANTIDADE_ORIGINAL, so a new item of 12 starts with 12
// in each, and a later itemModify changes only the first. EXPEDIDO is taken from :EXPEDIDO_ITEM
// because the EXPEDIDO that items() returns is a count of lots. The shipped quantity and the
// weighed quantities are not part of the insert; itemModify writes them. ID_CAMPANHA_FIFO is the
// reverse: it is written here and by neither update.
QStringList itemInsert()
{
    // Columns and values pair by position alone, so a column added to the first list needs its
    // parameter at the same place in the second. A null surcharge is stored as 0: items()
    // subtracts ACRESCIMO_FINANCEIRO times the quantity without a guard, and a null there would
    // make VALOR_TOTAL_US null. The statement does not generate the item's key; it comes in as a
    // parameter. TIPO_UNIDADE_MEDIDA is compared with 'U' and 'P' throughout these texts, while
    // items() shows it as 'UN' and 'KG', so the bound value has to be the stored letter.
    return {
        QStringLiteral("INSERT /*PRG#270*/ INTO KOVRA_VEN.ITEM_PEDIDO"),
        QStringLiteral("  (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PRODUTO, SEQUENCIAL_PEDIDO, QUANTIDADE, VALOR_UNITARIO,"),
        QStringLiteral("   VALOR_UNITARIO_TABELA, ACRESCIMO_FINANCEIRO, DESCONTO, TIPO_UNIDADE_MEDIDA, MODO_EMBARQUE,"),
        QStringLiteral("   PRECO_CUSTO, EXPEDIDO, PESO_MINIMO_EXPEDICAO, COMISSAO, QUANTIDADE_ORIGINAL,"),
        QStringLiteral("   PERMITE_CARREGAR_PRODUCAO_DIA, PESO_BRUTO, SEQUENCIAL_PRODUTO_FATURAMENTO,"),
        QStringLiteral("   UNIDADE_MEDIDA_FATURAMENTO, QUANTIDADE_FATURAMENTO, VALOR_UNITARIO_FATURAMENTO,"),
        QStringLiteral("   DESATIVAR_CONTRATO, ID_ORDEM_VENDA, LIMITE_CREDITO_CLIENTE, ID_DESTINO_ABATE,"),
        QStringLiteral("   PESO_MINIMO_NEGOCIADO, VALOR_UNITARIO_MINIMO, CODIGO_ITEM_PEDIDO_CLIENTE,"),
        QStringLiteral("   CODIGO_PRODUTO_CLIENTE, QUANTIDADE_AUXILIAR, OBSERVACAO, PESO_MEDIO_ESTOQUE,"),
        QStringLiteral("   NUMERO_DRAWNBACK, ID_CAMPANHA_FIFO, SEQUENCIAL_TABELA_PRECO, PRODUTO_ENCOMENDA)"),
        QStringLiteral("VALUES"),
        QStringLiteral("  (:SEQUENCIAL_ITEM_PEDIDO, :SEQUENCIAL_PRODUTO, :SEQUENCIAL_PEDIDO, :QUANTIDADE, :VALOR_UNITARIO,"),
        QStringLiteral("   :VALOR_UNITARIO_TABELA, NVL(:ACRESCIMO_FINANCEIRO, 0), :DESCONTO, :TIPO_UNIDADE_MEDIDA, :MODO_EMBARQUE,"),
        QStringLiteral("   :PRECO_CUSTO, :EXPEDIDO_ITEM, :PESO_MINIMO_EXPEDICAO, :COMISSAO, :QUANTIDADE,"),
        QStringLiteral("   :PERMITE_CARREGAR_PRODUCAO_DIA, :PESO_BRUTO, :SEQUENCIAL_PRODUTO_FATURAMENTO,"),
        QStringLiteral("   :UNIDADE_MEDIDA_FATURAMENTO, :QUANTIDADE_FATURAMENTO, :VALOR_UNITARIO_FATURAMENTO,"),
        QStringLiteral("   NVL(:DESATIVAR_CONTRATO, 0), :ID_ORDEM_VENDA, :LIMITE_CREDITO_CLIENTE, :ID_DESTINO_ABATE,"),
        QStringLiteral("   :PESO_MINIMO_NEGOCIADO, :VALOR_UNITARIO_MINIMO, :CODIGO_ITEM_PEDIDO_CLIENTE,"),
        QStringLiteral("   :CODIGO_PRODUTO_CLIENTE, :QUANTIDADE_AUXILIAR, :OBSERVACAO, :PESO_MEDIO_ESTOQUE,"),
        QStringLiteral("   :NUMERO_DRAWNBACK, :ID_CAMPANHA_FIFO, :SEQUENCIAL_TABELA_PRECO, :PRODUTO_ENCOMENDA)"),
    };
}

// Saves an edited item, shipped and weighed quantities included, and leaves COMISSAO,
// QUANTIDADE_ORIGINAL and ID_CAMPANHA_FIFO as they are. An item inserted with 12 and changed to 10
// therefore keeps 12 as its original quantity, which shows what was first ordered.
// itemModifyWithCommission is the variant that moves both the commission and the original
// quantity.
QStringList itemModify()
{
    // Every listed column is written on every call, changed or not: a parameter bound as null
    // clears its column, except ACRESCIMO_FINANCEIRO and DESATIVAR_CONTRATO, which become 0. The
    // row is found by :OLD_SEQUENCIAL_ITEM_PEDIDO, a parameter apart from the new values, and the
    // key itself is not among the columns set, nor is the order the item belongs to.
    return {
        QStringLiteral("UPDATE /*PRG#270*/ KOVRA_VEN.ITEM_PEDIDO SET"),
        QStringLiteral("  SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO,"),
        QStringLiteral("  QUANTIDADE = :QUANTIDADE,"),
        QStringLiteral("  VALOR_UNITARIO = :VALOR_UNITARIO,"),
        QStringLiteral("  VALOR_UNITARIO_TABELA = :VALOR_UNITARIO_TABELA,"),
        QStringLiteral("  ACRESCIMO_FINANCEIRO = NVL(:ACRESCIMO_FINANCEIRO, 0),"),
        QStringLiteral("  DESCONTO = :DESCONTO,"),
        QStringLiteral("  TIPO_UNIDADE_MEDIDA = :TIPO_UNIDADE_MEDIDA,"),
        QStringLiteral("  DATA_VALIDADE = :DATA_VALIDADE,"),
        QStringLiteral("  MODO_EMBARQUE = :MODO_EMBARQUE,"),
        QStringLiteral("  PRECO_CUSTO = :PRECO_CUSTO,"),
        QStringLiteral("  EXPEDIDO = :EXPEDIDO_ITEM,"),
        QStringLiteral("  PESO_MINIMO_EXPEDICAO = :PESO_MINIMO_EXPEDICAO,"),
        QStringLiteral("  PERMITE_CARREGAR_PRODUCAO_DIA = :PERMITE_CARREGAR_PRODUCAO_DIA,"),
        QStringLiteral("  PESO_BRUTO = :PESO_BRUTO,"),
        QStringLiteral("  SEQUENCIAL_PRODUTO_FATURAMENTO = :SEQUENCIAL_PRODUTO_FATURAMENTO,"),
        QStringLiteral("  UNIDADE_MEDIDA_FATURAMENTO = :UNIDADE_MEDIDA_FATURAMENTO,"),
        QStringLiteral("  QUANTIDADE_FATURAMENTO = :QUANTIDADE_FATURAMENTO,"),
        QStringLiteral("  VALOR_UNITARIO_FATURAMENTO = :VALOR_UNITARIO_FATURAMENTO,"),
        QStringLiteral("  DESATIVAR_CONTRATO = NVL(:DESATIVAR_CONTRATO, 0),"),
        QStringLiteral("  ID_ORDEM_VENDA = :ID_ORDEM_VENDA,"),
        QStringLiteral("  LIMITE_CREDITO_CLIENTE = :LIMITE_CREDITO_CLIENTE,"),
        QStringLiteral("  ID_DESTINO_ABATE = :ID_DESTINO_ABATE,"),
        QStringLiteral("  QUANTIDADE_PESO_BRUTO = :QUANTIDADE_PESO_BRUTO,"),
        QStringLiteral("  QUANTIDADE_EXPEDIDO = :QUANTIDADE_EXPEDIDO,"),
        QStringLiteral("  QUANTIDADE_PESO = :QUANTIDADE_PESO,"),
        QStringLiteral("  PESO_MINIMO_NEGOCIADO = :PESO_MINIMO_NEGOCIADO,"),
        QStringLiteral("  VALOR_UNITARIO_MINIMO = :VALOR_UNITARIO_MINIMO,"),
        QStringLiteral("  CODIGO_ITEM_PEDIDO_CLIENTE = :CODIGO_ITEM_PEDIDO_CLIENTE,"),
        QStringLiteral("  CODIGO_PRODUTO_CLIENTE = :CODIGO_PRODUTO_CLIENTE,"),
        QStringLiteral("  QUANTIDADE_AUXILIAR = :QUANTIDADE_AUXILIAR,"),
        QStringLiteral("  OBSERVACAO = :OBSERVACAO,"),
        QStringLiteral("  PESO_MEDIO_ESTOQUE = :PESO_MEDIO_ESTOQUE,"),
        QStringLiteral("  NUMERO_DRAWNBACK = :NUMERO_DRAWNBACK,"),
        QStringLiteral("  SEQUENCIAL_TABELA_PRECO = :SEQUENCIAL_TABELA_PRECO,"),
        QStringLiteral("  PRODUTO_ENCOMENDA = :PRODUTO_ENCOMENDA"),
        QStringLiteral("WHERE SEQUENCIAL_ITEM_PEDIDO = :OLD_SEQUENCIAL_ITEM_PEDIDO"),
    };
}

// Removes one item by its key, bound under the same OLD_ name as in the updates. A key that
// matches no row deletes nothing and raises no error, so only the count of affected rows tells the
// two cases apart.
QStringList itemDelete()
{
    return {
        QStringLiteral("DELETE /*PRG#270*/ FROM KOVRA_VEN.ITEM_PEDIDO"),
        QStringLiteral("WHERE SEQUENCIAL_ITEM_PEDIDO = :OLD_SEQUENCIAL_ITEM_PEDIDO"),
    };
}

// Saves an item together with its commission and restarts its original quantity: changing 12 to 10
// leaves 10 in both QUANTIDADE and QUANTIDADE_ORIGINAL, where itemModify would keep 12. It sets
// fewer columns than itemModify. The shipped and weighed quantities, the client's item and product
// codes, the auxiliary quantity, the observation, the average stock weight, the drawback number,
// the price table and PRODUTO_ENCOMENDA keep their stored values, so edits to those are not saved
// through this text.
QStringList itemModifyWithCommission()
{
    // This list and the one in itemModify are written out separately, with no shared part. A new
    // item column that both should save has to be added to each, and to itemInsert in both of its
    // lists.
    return {
        QStringLiteral("UPDATE /*PRG#270*/ KOVRA_VEN.ITEM_PEDIDO SET"),
        QStringLiteral("  SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO,"),
        QStringLiteral("  QUANTIDADE = :QUANTIDADE,"),
        QStringLiteral("  VALOR_UNITARIO = :VALOR_UNITARIO,"),
        QStringLiteral("  VALOR_UNITARIO_TABELA = :VALOR_UNITARIO_TABELA,"),
        QStringLiteral("  ACRESCIMO_FINANCEIRO = NVL(:ACRESCIMO_FINANCEIRO, 0),"),
        QStringLiteral("  DESCONTO = :DESCONTO,"),
        QStringLiteral("  TIPO_UNIDADE_MEDIDA = :TIPO_UNIDADE_MEDIDA,"),
        QStringLiteral("  DATA_VALIDADE = :DATA_VALIDADE,"),
        QStringLiteral("  MODO_EMBARQUE = :MODO_EMBARQUE,"),
        QStringLiteral("  PRECO_CUSTO = :PRECO_CUSTO,"),
        QStringLiteral("  EXPEDIDO = :EXPEDIDO_ITEM,"),
        QStringLiteral("  PESO_MINIMO_EXPEDICAO = :PESO_MINIMO_EXPEDICAO,"),
        QStringLiteral("  COMISSAO = :COMISSAO,"),
        QStringLiteral("  QUANTIDADE_ORIGINAL = :QUANTIDADE,"),
        QStringLiteral("  PERMITE_CARREGAR_PRODUCAO_DIA = :PERMITE_CARREGAR_PRODUCAO_DIA,"),
        QStringLiteral("  PESO_BRUTO = :PESO_BRUTO,"),
        QStringLiteral("  SEQUENCIAL_PRODUTO_FATURAMENTO = :SEQUENCIAL_PRODUTO_FATURAMENTO,"),
        QStringLiteral("  UNIDADE_MEDIDA_FATURAMENTO = :UNIDADE_MEDIDA_FATURAMENTO,"),
        QStringLiteral("  QUANTIDADE_FATURAMENTO = :QUANTIDADE_FATURAMENTO,"),
        QStringLiteral("  VALOR_UNITARIO_FATURAMENTO = :VALOR_UNITARIO_FATURAMENTO,"),
        QStringLiteral("  DESATIVAR_CONTRATO = NVL(:DESATIVAR_CONTRATO, 0),"),
        QStringLiteral("  ID_ORDEM_VENDA = :ID_ORDEM_VENDA,"),
        QStringLiteral("  LIMITE_CREDITO_CLIENTE = :LIMITE_CREDITO_CLIENTE,"),
        QStringLiteral("  ID_DESTINO_ABATE = :ID_DESTINO_ABATE,"),
        QStringLiteral("  PESO_MINIMO_NEGOCIADO = :PESO_MINIMO_NEGOCIADO,"),
        QStringLiteral("  VALOR_UNITARIO_MINIMO = :VALOR_UNITARIO_MINIMO"),
        QStringLiteral("WHERE SEQUENCIAL_ITEM_PEDIDO = :OLD_SEQUENCIAL_ITEM_PEDIDO"),
    };
}

// Adds up the order's weight from the quantities ordered and the product's net weight. Unlike
// PESO_ITEM in items(), it uses neither the average stock weight nor what was weighed at shipping,
// so the two can differ for the same order.
QStringList weight()
{
    // The cases run in order. A cancelled line weighs 0, and a line sold by weight already holds
    // its weight as quantity. Otherwise a product weighed in KG counts its net weight per unit,
    // 2.5 times 10 giving 25, and in another unit the net weight is that of a package: 12 for a
    // package of 6 is 2 each, so 10 units give 20. The outer NVL turns the null sum of an order
    // without items into 0, and the query returns one row in any case.
    return {
        QStringLiteral("SELECT /*PRG#270*/ NVL(SUM(CASE WHEN IT.ROTULO = 'CANCELADO' THEN 0"),
        QStringLiteral("                                WHEN IT.TIPO_UNIDADE_MEDIDA = 'P' THEN IT.QUANTIDADE"),
        QStringLiteral("                                WHEN ") + kWeightUnit + QStringLiteral(" = 'KG' THEN PR.PESO_LIQUIDO * IT.QUANTIDADE"),
        QStringLiteral("                                ELSE PR.PESO_LIQUIDO / PR.QUANTIDADE_EMBALAGEM * IT.QUANTIDADE END), 0) AS PESO_BRUTO"),
        QStringLiteral("  FROM KOVRA_VEN.ITEM_PEDIDO IT"),
        QStringLiteral("  JOIN KOVRA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO"),
        QStringLiteral(" WHERE IT.SEQUENCIAL_PEDIDO = :sequencial_pedido"),
    };
}

// Starts from the entity and joins the client loosely, so an entity that is not registered as a
// client still gives a row. Its client columns are then null, except
// IGNORAR_LIMITE_CREDITO_MATRIZ, which NVL makes 0. No row at all means that the entity code
// itself does not exist.
QStringList client()
{
    return {
        QStringLiteral("SELECT /*PRG#270*/ E.ID_ENTIDADE, C.CGC_MATRIZ, C.TIPO_LIMITE_PEDIDO, C.CODIGO_CLIENTE, C.UF,"),
        QStringLiteral("       E.NOME, C.EXIGE_INF_PEDIDO_COMPRA_XML, C.TEM_SECAO,"),
        QStringLiteral("       NVL(C.IGNORAR_LIMITE_CREDITO_MATRIZ, 0) AS IGNORAR_LIMITE_CREDITO_MATRIZ"),
        QStringLiteral("  FROM KOVRA_VEN.ENTIDADE E"),
        QStringLiteral("  LEFT JOIN KOVRA_FIN.CLIENTE C ON C.ID_ENTIDADE = E.ID_ENTIDADE"),
        QStringLiteral(" WHERE E.CODIGO_ENTIDADE = :CODIGO_ENTIDADE"),
    };
}

// Turns an entity code into its ID_ENTIDADE without reading the client table, for when client()
// would bring more than is needed. An unknown code gives no row.
QStringList entity()
{
    return {
        QStringLiteral("SELECT /*PRG#270*/ ID_ENTIDADE FROM KOVRA_VEN.ENTIDADE"),
        QStringLiteral(" WHERE CODIGO_ENTIDADE = :CODIGO_ENTIDADE"),
    };
}

// Reads the settings of one order category by its key. The columns come as stored, with no NVL, so
// a setting left null reaches the reader as null and not as 0.
QStringList category()
{
    return {
        QStringLiteral("SELECT /*PRG#270*/ BLOQUEIO_POR_LIMITE, NECESSITA_APROVACAO, SUB_OPERACAO, GERAR_NOTA_REMESSA,"),
        QStringLiteral("       INFORMAR_QTDE_AUX_MOV_ESTOQUE, UTILIZA_COTA_ESTOQUE, PERMITE_DISTRIBUIR_PEDIDO"),
        QStringLiteral("  FROM KOVRA_VEN.CATEGORIA_PEDIDO"),
        QStringLiteral(" WHERE SEQUENCIAL_CATEGORIA_PEDIDO = :SEQUENCIAL_CATEGORIA_PEDIDO"),
    };
}

// Gives one row per delivery place, each repeating the client's own address. The place filter
// stands in the join condition and not in WHERE, so a client without places, or without the
// requested one, still returns one row with the place columns null. SEQUENCIAL_LOCAL_ENTREGA 0
// takes every place of the client, while 7 takes place 7 alone. An unknown client gives no row.
QStringList deliveryPlaces()
{
    // LOCAL_ENTREGA 0: the client's address alone, the place lines null.
    const auto line = [](const QString &prefix, const QString &column, const QString &alias) {
        // Builds the select line of one place column: "UF: " with L.UF gives 'UF: SP' for SP. The
        // null test is needed because Oracle joins a null as empty text, which would leave the
        // bare label 'UF: '. The prefix goes between SQL quotes as it is, so it must not contain a
        // quote. The line ends in a comma, so another column has to follow it.
        return QStringLiteral("       CASE WHEN :LOCAL_ENTREGA = 0 OR ") + column + QStringLiteral(" IS NULL THEN NULL ELSE '")
               + prefix + QStringLiteral("' || ") + column + QStringLiteral(" END AS ") + alias + QStringLiteral(",");
    };
    // The street lines are written out because they join two columns, street and number, which the
    // helper does not do. With :LOCAL_ENTREGA 0 only the labelled place lines turn null:
    // SEQUENCIAL_LOCAL_ENTREGA and DESCRICAO_LOCAL_ENTREGA are still filled, and the number of
    // rows stays the same.
    return {
        QStringLiteral("SELECT /*PRG#270*/"),
        QStringLiteral("       CASE WHEN C.ENDERECO IS NULL THEN NULL ELSE 'Endereço: ' || C.ENDERECO || ', ' || C.NUMERO END AS ENDERECO_CLIENTE,"),
        QStringLiteral("       CASE WHEN C.BAIRRO IS NULL THEN NULL ELSE 'Bairro: ' || C.BAIRRO END AS BAIRRO_CLIENTE,"),
        QStringLiteral("       CASE WHEN C.CIDADE IS NULL THEN NULL ELSE 'Cidade: ' || C.CIDADE END AS CIDADE_CLIENTE,"),
        QStringLiteral("       CASE WHEN C.CEP IS NULL THEN NULL ELSE 'Cep: ' || C.CEP END AS CEP_CLIENTE,"),
        QStringLiteral("       CASE WHEN C.UF IS NULL THEN NULL ELSE 'UF: ' || C.UF END AS UF_CLIENTE,"),
        QStringLiteral("       L.SEQUENCIAL_LOCAL_ENTREGA,"),
        QStringLiteral("       CASE WHEN :LOCAL_ENTREGA = 0 OR L.ENDERECO IS NULL THEN NULL"),
        QStringLiteral("            ELSE 'Endereço: ' || L.ENDERECO || ', ' || L.NUMERO END AS ENDERECO_LOCAL_ENTREGA,"),
        line(QStringLiteral("Bairro: "), QStringLiteral("L.BAIRRO"), QStringLiteral("BAIRRO_LOCAL_ENTREGA")),
        line(QStringLiteral("Cidade: "), QStringLiteral("L.CIDADE"), QStringLiteral("CIDADE_LOCAL_ENTREGA")),
        line(QStringLiteral("Cep: "), QStringLiteral("L.CEP"), QStringLiteral("CEP_LOCAL_ENTREGA")),
        line(QStringLiteral("UF: "), QStringLiteral("L.UF"), QStringLiteral("UF_LOCAL_ENTREGA")),
        QStringLiteral("       KOVRA_FIN.PKG_CLIENTE.RETORNA_LOCAL_ENTREGA(C.CODIGO_CLIENTE, L.SEQUENCIAL_LOCAL_ENTREGA) AS DESCRICAO_LOCAL_ENTREGA"),
        QStringLiteral("  FROM KOVRA_FIN.CLIENTE C"),
        QStringLiteral("  LEFT JOIN KOVRA_FIN.LOCAL_ENTREGA L ON L.CODIGO_CLIENTE = C.CODIGO_CLIENTE"),
        QStringLiteral("   AND (:SEQUENCIAL_LOCAL_ENTREGA = 0 OR L.SEQUENCIAL_LOCAL_ENTREGA = :SEQUENCIAL_LOCAL_ENTREGA)"),
        QStringLiteral(" WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE"),
        QStringLiteral(" ORDER BY L.SEQUENCIAL_LOCAL_ENTREGA"),
    };
}

// Joins two lists: the modalities other than the client's own, with PADRAO 1 on the company's
// default, and then the client's own, with PADRAO 1 and its COBRAR_FRETE_VENDA. The <> test keeps
// a modality from showing twice, and its -1 matters for a client without one: comparing with null
// would drop every row. With company default 1 and client modality 2, the order is 1, 2, then the
// rest by code. The layout rule looks at the first character, so '3.10' excludes 3 and 4, and so
// does a null version. It applies to the first list only.
QStringList freightModalities()
{
    // A modality is allowed when the company's NF-e layout is 4 or later, or,
    // below 4, when it is neither 3 nor 4.
    return {
        QStringLiteral("SELECT /*PRG#270*/ M.* FROM ("),
        QStringLiteral("SELECT MF.CODIGO_MODALIDADE_FRETE,"),
        QStringLiteral("       SUBSTR(MF.CODIGO_MODALIDADE_FRETE || ' - ' || MF.DESCRICAO, 1, 120) AS DESC_MODALIDADE,"),
        QStringLiteral("       CASE WHEN MF.CODIGO_MODALIDADE_FRETE = P.FRETE_PADRAO THEN 1 ELSE 0 END AS PADRAO,"),
        QStringLiteral("       0 AS COBRAR_FRETE_VENDA"),
        QStringLiteral("  FROM KOVRA_FIS.MODALIDADE_FRETE_NFE MF"),
        QStringLiteral("  JOIN KOVRA_VEN.PARAMETROS P ON P.CODIGO_EMPRESA = :CODIGO_EMPRESA"),
        QStringLiteral("  JOIN KOVRA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = :CODIGO_CLIENTE"),
        QStringLiteral(" WHERE MF.CODIGO_MODALIDADE_FRETE <> NVL(C.CODIGO_MODALIDADE_FRETE, -1)"),
        QStringLiteral("   AND (SUBSTR(NVL(P.VERSAO_XML_NFE, '0'), 1, 1) IN ('4', '5', '6', '7', '8', '9')"),
        QStringLiteral("        OR MF.CODIGO_MODALIDADE_FRETE NOT IN (3, 4))"),
        QStringLiteral("UNION ALL"),
        QStringLiteral("SELECT MF.CODIGO_MODALIDADE_FRETE,"),
        QStringLiteral("       SUBSTR(MF.CODIGO_MODALIDADE_FRETE || ' - ' || MF.DESCRICAO, 1, 120) AS DESC_MODALIDADE,"),
        QStringLiteral("       1 AS PADRAO,"),
        QStringLiteral("       C.COBRAR_FRETE_VENDA"),
        QStringLiteral("  FROM KOVRA_FIS.MODALIDADE_FRETE_NFE MF"),
        QStringLiteral("  JOIN KOVRA_FIN.CLIENTE C ON C.CODIGO_MODALIDADE_FRETE = MF.CODIGO_MODALIDADE_FRETE"),
        QStringLiteral(" WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE) M"),
        QStringLiteral(" ORDER BY M.PADRAO DESC, M.CODIGO_MODALIDADE_FRETE"),
    };
}

// Lists only the price tables linked to the client, by number. A client with no link gets an empty
// list, not all tables.
QStringList clientPriceTables()
{
    // Description and number are selected twice on purpose of naming: under quoted, accented
    // aliases that read as captions, and under their plain column names for code that looks fields
    // up. Dropping either pair breaks one of those uses.
    return {
        QStringLiteral("SELECT /*PRG#270*/ T.DESCRICAO \"Descrição\", T.NUMERO_TABELA \"Número\", T.DESCRICAO,"),
        QStringLiteral("       T.SEQUENCIAL_TABELA_PRECO, T.NUMERO_TABELA, T.VARIACAO_UNIDADE_VENDIDA, T.TIPO_QTDE_NEGOCIADA"),
        QStringLiteral("  FROM KOVRA_VEN.TABELA_PRECO T"),
        QStringLiteral("  JOIN KOVRA_FIN.CLIENTE_TABELA_PRECO CL ON CL.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO"),
        QStringLiteral(" WHERE CL.CODIGO_CLIENTE = :CODIGO_CLIENTE"),
        QStringLiteral(" ORDER BY T.NUMERO_TABELA"),
    };
}

// Finds a price table by the number a user knows it by, within one company, so both parameters are
// needed: the number alone could match tables of other companies. It does not check that the table
// is linked to the client; clientPriceTables holds that link.
QStringList priceTable()
{
    return {
        QStringLiteral("SELECT /*PRG#270*/ * FROM KOVRA_VEN.TABELA_PRECO"),
        QStringLiteral(" WHERE NUMERO_TABELA = :NUMERO_TABELA"),
        QStringLiteral("   AND CODIGO_EMPRESA = :CODIGO_EMPRESA"),
    };
}

// Leaves the calculation to the database package, so that the factor's rule is kept in one place.
// Selecting from DUAL gives exactly one row, with FATOR null if the function returns null.
QStringList quantityFactor()
{
    return {
        QStringLiteral("SELECT /*PRG#270*/ KOVRA_VEN.PKG_ITEM_PRECO.CALCULA_FATOR(:sequencial_tabela_preco, :sequencial_produto,"),
        QStringLiteral("       :quantidade) AS FATOR FROM DUAL"),
    };
}

// Cuts the value to four decimals in the database, without rounding: 12.34567 gives 12.3456, where
// ROUND would give 12.3457. The cut goes toward zero, so -1.23456 gives -1.2345. A null value
// comes back as null.
QStringList truncatedValue()
{
    return {QStringLiteral("SELECT /*PRG#270*/ TRUNC(:valor, 4) AS VALOR FROM DUAL")};
}

// Reads a representative's order limit percentage, with the name and the commission type's key.
// The row is returned even when the representative has no commission type; ID_TIPO_COMISSAO is
// then null.
QStringList agentPercentage()
{
    return {
        QStringLiteral("SELECT /*PRG#270*/ R.RAZAO_SOCIAL, R.CODIGO_REPRESENTANTE, R.PERCENTUAL_LIMITE_PEDIDO, R.ID_TIPO_COMISSAO"),
        QStringLiteral("  FROM KOVRA_FIN.REPRESENTANTE R"),
        QStringLiteral(" WHERE R.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE"),
    };
}

// Goes from the representative straight to the composition of its commission type. The join is an
// inner one, so a representative without a type gives no row, and an empty result does not by
// itself mean that the code is unknown.
QStringList commissionType()
{
    return {
        QStringLiteral("SELECT /*PRG#270*/ T.COMPOSICAO"),
        QStringLiteral("  FROM KOVRA_FIN.TIPO_COMISSAO T"),
        QStringLiteral("  JOIN KOVRA_FIN.REPRESENTANTE R ON R.ID_TIPO_COMISSAO = T.ID_TIPO_COMISSAO"),
        QStringLiteral(" WHERE R.CODIGO_REPRESENTANTE = :codigo_representante"),
    };
}

// Tells whether an item has lots: one row with the constant 1 for each lot, three lots giving
// three rows, and an empty result when there is none. These are the same rows that items() counts
// in its EXPEDIDO column, read here at the moment of the call and not when the list was opened.
QStringList itemLots()
{
    return {
        QStringLiteral("SELECT /*PRG#270*/ 1 AS LOTE FROM KOVRA_VEN.ITEM_PEDIDO_LOTE"),
        QStringLiteral(" WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO"),
    };
}

// Reads the type and the integration settings of one charge species by its key. Nulls are passed
// on as stored.
QStringList chargeSpecies()
{
    return {
        QStringLiteral("SELECT /*PRG#270*/ TIPO, ID_INTEGRACAO_API, TIPO_INTEGRACAO_API, ID_AUTO_TEXTO_INTEGRACAO"),
        QStringLiteral("  FROM KOVRA_FIN.ESPECIE_COBRANCA"),
        QStringLiteral(" WHERE ID_ESPECIE_COBRANCA = :ID_ESPECIE_COBRANCA"),
    };
}

// Lists the order's occurrences of operation 'R' with the delivery control entries made for them,
// newest entry first and the bulletin's key deciding between equal dates. Control entries are
// matched on both order and bulletin, so one bulletin with two entries appears twice. All joins
// are inner: a bulletin that has no control entry yet, or whose reason code is not registered, is
// not listed.
QStringList redeliveryHistory()
{
    return {
        QStringLiteral("SELECT /*PRG#270*/ B.SEQUENCIAL_PEDIDO, CP.SEQUENCIAL_ROMANEIO_REENTREGA AS ROMANEIO,"),
        QStringLiteral("       B.ID_BOLETIM_OCORRENCIA_DEV, B.CODIGO_MOTIVO_DEVOLUCAO_VENDA, M.DESCRICAO,"),
        QStringLiteral("       B.CODIGO_MOTIVO_DEVOLUCAO_VENDA || ' - ' || M.DESCRICAO AS MOTIVO_OCORRENCIA,"),
        QStringLiteral("       B.OBSERVACAO, CP.USUARIO, CP.DATA"),
        QStringLiteral("  FROM KOVRA_VEN.BOLETIM_OCORRENCIA_DEV B"),
        QStringLiteral("  JOIN KOVRA_VEN.MOTIVO_DEVOLUCAO_VENDA M"),
        QStringLiteral("    ON M.CODIGO_MOTIVO_DEVOLUCAO_VENDA = B.CODIGO_MOTIVO_DEVOLUCAO_VENDA"),
        QStringLiteral("  JOIN KOVRA_VEN.CONTROLE_PEDIDO_ENTREGAS CP"),
        QStringLiteral("    ON CP.SEQUENCIAL_PEDIDO = B.SEQUENCIAL_PEDIDO"),
        QStringLiteral("   AND CP.ID_BOLETIM_OCORRENCIA_DEV = B.ID_BOLETIM_OCORRENCIA_DEV"),
        QStringLiteral(" WHERE B.OPERACAO = 'R'"),
        QStringLiteral("   AND B.SEQUENCIAL_PEDIDO = :sequencial_pedido"),
        QStringLiteral(" ORDER BY CP.DATA DESC, B.ID_BOLETIM_OCORRENCIA_DEV"),
    };
}

// Lists the commission entries booked for the order and repeats their balance on every row, so the
// total needs no second query. Entries whose species has operation 'C' add and the others
// subtract: 100 and 20 as 'C' with 30 of another operation give 90 on all three rows.
// VALOR_COMISSAO itself keeps its stored sign, so adding up that column would not give the
// balance. An order without entries returns no row, and thus no total of 0.
QStringList commissionEntries()
{
    return {
        QStringLiteral("SELECT /*PRG#270*/ CCA.DATA_CRIACAO, CCA.DATA AS DATA_LIBERACAO, EC.NOME, EC.OPERACAO,"),
        QStringLiteral("       CCA.DOCUMENTO, CCA.SEQUENCIAL_TITULO_LIBERACAO, CCA.VALOR_BASE, CCA.ALIQUOTA_COMISSAO,"),
        QStringLiteral("       CCA.VALOR AS VALOR_COMISSAO,"),
        QStringLiteral("       SUM(CASE WHEN EC.OPERACAO = 'C' THEN CCA.VALOR ELSE -CCA.VALOR END) OVER () AS VALOR_COMISSAO_TOTAL"),
        QStringLiteral("  FROM KOVRA_FIN.CONTA_CORRENTE_AGENTE CCA"),
        QStringLiteral("  JOIN KOVRA_FIN.ESPECIE_COMISSAO EC ON EC.ID_ESPECIE_COMISSAO = CCA.ID_ESPECIE_COMISSAO"),
        QStringLiteral(" WHERE CCA.SEQUENCIAL_PEDIDO = :sequencial_pedido"),
    };
}

} // namespace OrderDetailStatements
