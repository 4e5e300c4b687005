#include "OrderItemSql.h"

#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"

namespace OrderItemSql {

QStringList itemQuery()
{
    // Three levels: the items with their derived columns; the totals over the
    // order, cancelled items left out; the line number. The weight divisions
    // take a weight of 0 as unknown instead of failing the whole query.
    return {
        QStringLiteral("SELECT /*PRG#270*/ TOT.*, ROW_NUMBER() OVER (ORDER BY TOT.SEQUENCIAL_ITEM_PEDIDO) - 1 NUM_LINHA"),
        QStringLiteral("  FROM (SELECT ITE.*,"),
        QStringLiteral("               SUM(CASE WHEN NVL(ITE.ROTULO, ' ') <> 'CANCELADO' THEN ITE.VALOR_TOTAL ELSE 0 END) OVER () VALOR_TOTAL_GERAL_PEDIDO,"),
        QStringLiteral("               SUM(CASE WHEN NVL(ITE.ROTULO, ' ') <> 'CANCELADO' THEN ITE.QUANTIDADE_ITEM_FATOR ELSE 0 END) OVER () TOTAL_QUANTIDADE_ITEM,"),
        QStringLiteral("               SUM(CASE WHEN NVL(ITE.ROTULO, ' ') <> 'CANCELADO' THEN ITE.PRODUTO_ENCOMENDA ELSE 0 END) OVER () TOTAL_PRODUTO_ENCOMENDA"),
        QStringLiteral("          FROM (SELECT IT.SEQUENCIAL_ITEM_PEDIDO, IT.SEQUENCIAL_PRODUTO, IT.SEQUENCIAL_PEDIDO,"),
        QStringLiteral("                       ROUND(IT.QUANTIDADE, 3) QUANTIDADE, ROUND(IT.QUANTIDADE_ORIGINAL, 3) QUANTIDADE_ORIGINAL,"),
        QStringLiteral("                       IT.VALOR_UNITARIO, IT.VALOR_UNITARIO_TABELA, IT.ACRESCIMO_FINANCEIRO, IT.DESCONTO,"),
        QStringLiteral("                       IT.DATA_VALIDADE, IT.MODO_EMBARQUE, IT.PRECO_CUSTO, IT.ROTULO, IT.PESO_MINIMO_EXPEDICAO,"),
        QStringLiteral("                       IT.ID_CONTRATO, IT.ID_TABELA_PCP, IT.COMISSAO, IT.SEQUENCIAL_PRODUTO_FATURAMENTO,"),
        QStringLiteral("                       IT.UNIDADE_MEDIDA_FATURAMENTO, IT.PERMITE_CARREGAR_PRODUCAO_DIA, IT.QUANTIDADE_EXPEDIDO,"),
        QStringLiteral("                       IT.QUANTIDADE_PESO, IT.QUANTIDADE_PESO_BRUTO, IT.QUANTIDADE_FATURAMENTO,"),
        QStringLiteral("                       IT.VALOR_UNITARIO_FATURAMENTO, IT.ID_ORDEM_VENDA, IT.ID_DESTINO_ABATE,"),
        QStringLiteral("                       IT.LIMITE_CREDITO_CLIENTE, IT.PESO_MINIMO_NEGOCIADO, IT.VALOR_UNITARIO_MINIMO,"),
        QStringLiteral("                       IT.CODIGO_ITEM_PEDIDO_CLIENTE, IT.CODIGO_PRODUTO_CLIENTE, IT.QUANTIDADE_AUXILIAR,"),
        QStringLiteral("                       IT.OBSERVACAO, IT.PESO_MEDIO_ESTOQUE, IT.NUMERO_DRAWNBACK,"),
        QStringLiteral("                       PR.QUANTIDADE_EMBALAGEM, PR.CODIGO_PRODUTO, PR.SEQUENCIAL_LINHA, PR.TIPO_CLASSIFICACAO,"),
        QStringLiteral("                       IT.EXPEDIDO EXPEDIDO_ITEM,"),
        QStringLiteral("                       (SELECT COUNT(1) FROM KOVRA_VEN.ITEM_PEDIDO_LOTE L"),
        QStringLiteral("                         WHERE L.SEQUENCIAL_ITEM_PEDIDO = IT.SEQUENCIAL_ITEM_PEDIDO) EXPEDIDO,"),
        QStringLiteral("                       NVL(IT.QUANTIDADE_CORTE, 0) QUANTIDADE_CORTE,"),
        QStringLiteral("                       NVL(IT.DESATIVAR_CONTRATO, 0) DESATIVAR_CONTRATO,"),
        QStringLiteral("                       NVL(IT.TRAVA_QTDE_ITEM_REFATURADO, 0) TRAVA_QTDE_ITEM_REFATURADO,"),
        QStringLiteral("                       NVL(IT.ID_CAMPANHA_FIFO, 0) ID_CAMPANHA_FIFO,"),
        QStringLiteral("                       NVL(IT.PRODUTO_ENCOMENDA, 0) PRODUTO_ENCOMENDA,"),
        QStringLiteral("                       DECODE(IT.PERMITE_CARREGAR_PRODUCAO_DIA, 1, 'Sim', 'Não') SITUACAO_PERMITE_CARREGAR,"),
        QStringLiteral("                       IT.QUANTIDADE_FATURAMENTO * IT.VALOR_UNITARIO_FATURAMENTO VALOR_TOTAL_FATURAMENTO,"),
        QStringLiteral("                       DEST.DESCRICAO DESCRICAO_DESTINO_ABATE, OV.DESCRICAO DESC_ORDEM_VENDA,"),
        QStringLiteral("                       UN.DESCRICAO DESC_UNIDADE_MEDIDA_FAT, UNP.DESCRICAO DESC_UNIDADE_PRODUTO,"),
        QStringLiteral("                       PF.CODIGO_PRODUTO CODIGO_PRODUTO_FATURAMENTO, PF.DESCRICAO NOME_PRODUTO_FATURAMENTO,"),
        QStringLiteral("                       DECODE(IT.TIPO_UNIDADE_MEDIDA, 'U', 'UN', 'P', 'KG', NULL) TIPO_UNIDADE_MEDIDA,"),
        QStringLiteral("                       DECODE(IT.TIPO_UNIDADE_MEDIDA, 'U', 'UNIDADE', 'QUILOS') DESC_UNIDADE,"),
        QStringLiteral("                       PR.DESCRICAO NOME,"),
        QStringLiteral("                       CASE WHEN NVL(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA) = 'KG' THEN PR.PESO_LIQUIDO"),
        QStringLiteral("                            ELSE PR.PESO_LIQUIDO / NULLIF(PR.QUANTIDADE_EMBALAGEM, 0) END PESO_BRUTO,"),
        QStringLiteral("                       NVL(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA) CODIGO_UNIDADE_MEDIDA,"),
        QStringLiteral("                       KOVRA_VEN.PKG_ITEM_PEDIDO.CALCULAR_VALOR_TOTAL(IT.EXPEDIDO, IT.TIPO_UNIDADE_MEDIDA,"),
        QStringLiteral("                           IT.QUANTIDADE_PESO, IT.VALOR_UNITARIO, IT.QUANTIDADE_EXPEDIDO, IT.QUANTIDADE,"),
        QStringLiteral("                           IT.PESO_MEDIO_ESTOQUE, PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA, PR.PESO_LIQUIDO,"),
        QStringLiteral("                           CFG.CODIGO_PAIS_EMPRESA, :V_INDICE_DOLAR, CFG.MOEDA_ESTRANGEIRA1, 2) VALOR_TOTAL,"),
        QStringLiteral("                       IT.VALOR_UNITARIO_US - IT.ACRESCIMO_FINANCEIRO * IT.QUANTIDADE VALOR_TOTAL_US,"),
        QStringLiteral("                       CASE WHEN IT.EXPEDIDO = 1 AND IT.QUANTIDADE_PESO > 0 THEN IT.QUANTIDADE_PESO"),
        QStringLiteral("                            WHEN IT.TIPO_UNIDADE_MEDIDA = 'U'"),
        QStringLiteral("                            THEN IT.QUANTIDADE * NVL(IT.PESO_MEDIO_ESTOQUE, NVL(PR.PESO_LIQUIDO, 0))"),
        QStringLiteral("                            ELSE NVL(IT.QUANTIDADE, 0) END PESO_ITEM,"),
        QStringLiteral("                       CASE WHEN IT.EXPEDIDO = 1 THEN DECODE(NVL(IT.QUANTIDADE_EXPEDIDO, 0), 0, IT.QUANTIDADE, IT.QUANTIDADE_EXPEDIDO)"),
        QStringLiteral("                            WHEN IT.TIPO_UNIDADE_MEDIDA = 'U' THEN NVL(IT.QUANTIDADE, 1)"),
        QStringLiteral("                            WHEN IT.QUANTIDADE / NULLIF(NVL(IT.PESO_MEDIO_ESTOQUE, NVL(PR.PESO_LIQUIDO, 0)), 0) >= 1"),
        QStringLiteral("                            THEN ROUND(IT.QUANTIDADE / NULLIF(NVL(IT.PESO_MEDIO_ESTOQUE, NVL(PR.PESO_LIQUIDO, 0)), 0))"),
        QStringLiteral("                            ELSE 1 END QUANTIDADE_ITEM,"),
        QStringLiteral("                       KOVRA_VEN.PKG_ITEM_PRECO.CALCULA_FATOR(TP.SEQUENCIAL_TABELA_PRECO, IT.SEQUENCIAL_PRODUTO,"),
        QStringLiteral("                           CASE WHEN IT.EXPEDIDO = 1 THEN DECODE(NVL(IT.QUANTIDADE_EXPEDIDO, 0), 0, IT.QUANTIDADE, IT.QUANTIDADE_EXPEDIDO)"),
        QStringLiteral("                                WHEN IT.TIPO_UNIDADE_MEDIDA = 'U' THEN NVL(IT.QUANTIDADE, 0)"),
        QStringLiteral("                                ELSE IT.QUANTIDADE / NULLIF(NVL(IT.PESO_MEDIO_ESTOQUE, NVL(PR.PESO_LIQUIDO, 0)), 0) END) QUANTIDADE_ITEM_FATOR,"),
        QStringLiteral("                       TO_CHAR(0, 'FM9999990D0000') PRECO_MINIMO,"),
        QStringLiteral("                       NVL(IT.PESO_MEDIO_ESTOQUE, PR.PESO_LIQUIDO) PESO_MEDIO,"),
        QStringLiteral("                       CF.DESCRICAO DESCRICAO_CAMPANHA,"),
        QStringLiteral("                       TP.SEQUENCIAL_TABELA_PRECO, TP.NUMERO_TABELA, TP.DESCRICAO DESCRICAO_TABELA"),
        QStringLiteral("                  FROM KOVRA_VEN.ITEM_PEDIDO IT"),
        QStringLiteral("                  JOIN KOVRA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO"),
        QStringLiteral("                  JOIN KOVRA_VEN.PEDIDO PEDIDO ON PEDIDO.SEQUENCIAL_PEDIDO = IT.SEQUENCIAL_PEDIDO"),
        QStringLiteral("                  LEFT JOIN KOVRA_VEN.PRODUTO PF ON PF.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO_FATURAMENTO"),
        QStringLiteral("                  LEFT JOIN KOVRA_VEN.CAMPANHA_FIFO CF ON CF.ID_CAMPANHA_FIFO = IT.ID_CAMPANHA_FIFO"),
        QStringLiteral("                  LEFT JOIN KOVRA_MAT.UNIDADE_MEDIDA UN ON UN.CODIGO_UNIDADE_MEDIDA = IT.UNIDADE_MEDIDA_FATURAMENTO"),
        QStringLiteral("                  LEFT JOIN KOVRA_MAT.UNIDADE_MEDIDA UNP ON UNP.CODIGO_UNIDADE_MEDIDA = PR.CODIGO_UNIDADE_MEDIDA"),
        QStringLiteral("                  LEFT JOIN KOVRA_PEC.DESTINO_ABATE DEST ON DEST.ID_DESTINO_ABATE = IT.ID_DESTINO_ABATE"),
        QStringLiteral("                  LEFT JOIN KOVRA_VEN.ORDEM_VENDA OV ON OV.ID_ORDEM_VENDA = IT.ID_ORDEM_VENDA"),
        QStringLiteral("                  CROSS JOIN KOVRA.CONFIG_KOVRA CFG"),
        QStringLiteral("                  JOIN KOVRA_VEN.TABELA_PRECO TP"),
        QStringLiteral("                    ON TP.SEQUENCIAL_TABELA_PRECO = NVL(IT.SEQUENCIAL_TABELA_PRECO, PEDIDO.SEQUENCIAL_TABELA_PRECO)"),
        QStringLiteral("                 WHERE IT.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"),
        QStringLiteral("                   AND IT.SEQUENCIAL_ITEM_PEDIDO > 0) ITE) TOT"),
        QStringLiteral(" ORDER BY TOT.SEQUENCIAL_ITEM_PEDIDO"),
    };
}

namespace {

// The columns both write statements share, in the insert's order.
const char *const insertColumns[] = {
    "SEQUENCIAL_ITEM_PEDIDO", "SEQUENCIAL_PRODUTO", "SEQUENCIAL_PEDIDO", "QUANTIDADE", "VALOR_UNITARIO",
    "VALOR_UNITARIO_TABELA", "ACRESCIMO_FINANCEIRO", "DESCONTO", "TIPO_UNIDADE_MEDIDA", "MODO_EMBARQUE",
    "PRECO_CUSTO", "EXPEDIDO", "PESO_MINIMO_EXPEDICAO", "COMISSAO", "QUANTIDADE_ORIGINAL",
    "PERMITE_CARREGAR_PRODUCAO_DIA", "PESO_BRUTO", "SEQUENCIAL_PRODUTO_FATURAMENTO", "UNIDADE_MEDIDA_FATURAMENTO",
    "QUANTIDADE_FATURAMENTO", "VALOR_UNITARIO_FATURAMENTO", "DESATIVAR_CONTRATO", "ID_ORDEM_VENDA",
    "LIMITE_CREDITO_CLIENTE", "ID_DESTINO_ABATE", "PESO_MINIMO_NEGOCIADO", "VALOR_UNITARIO_MINIMO",
    "CODIGO_ITEM_PEDIDO_CLIENTE", "CODIGO_PRODUTO_CLIENTE", "QUANTIDADE_AUXILIAR", "OBSERVACAO",
    "PESO_MEDIO_ESTOQUE", "NUMERO_DRAWNBACK", "ID_CAMPANHA_FIFO", "SEQUENCIAL_TABELA_PRECO", "PRODUTO_ENCOMENDA",
};

const char *const modifyColumns[] = {
    "SEQUENCIAL_PRODUTO", "QUANTIDADE", "VALOR_UNITARIO", "VALOR_UNITARIO_TABELA", "ACRESCIMO_FINANCEIRO",
    "DESCONTO", "TIPO_UNIDADE_MEDIDA", "DATA_VALIDADE", "MODO_EMBARQUE", "PRECO_CUSTO", "EXPEDIDO",
    "PESO_MINIMO_EXPEDICAO", "PERMITE_CARREGAR_PRODUCAO_DIA", "PESO_BRUTO", "SEQUENCIAL_PRODUTO_FATURAMENTO",
    "UNIDADE_MEDIDA_FATURAMENTO", "QUANTIDADE_FATURAMENTO", "VALOR_UNITARIO_FATURAMENTO", "DESATIVAR_CONTRATO",
    "ID_ORDEM_VENDA", "LIMITE_CREDITO_CLIENTE", "ID_DESTINO_ABATE", "QUANTIDADE_PESO_BRUTO", "QUANTIDADE_EXPEDIDO",
    "QUANTIDADE_PESO", "PESO_MINIMO_NEGOCIADO", "VALOR_UNITARIO_MINIMO", "CODIGO_ITEM_PEDIDO_CLIENTE",
    "CODIGO_PRODUTO_CLIENTE", "QUANTIDADE_AUXILIAR", "OBSERVACAO", "PESO_MEDIO_ESTOQUE", "NUMERO_DRAWNBACK",
    "SEQUENCIAL_TABELA_PRECO", "PRODUTO_ENCOMENDA",
};

// The value a column is written from: its own field, but the stored
// expedition flag and the first quantity come from other fields, and two
// columns read null as 0.
QString valueOf(const QString &column)
{
    if (column == QLatin1String("EXPEDIDO"))
        return QStringLiteral(":EXPEDIDO_ITEM");
    if (column == QLatin1String("QUANTIDADE_ORIGINAL"))
        return QStringLiteral(":QUANTIDADE");
    if (column == QLatin1String("ACRESCIMO_FINANCEIRO") || column == QLatin1String("DESATIVAR_CONTRATO"))
        return QStringLiteral("NVL(:%1, 0)").arg(column);
    return QLatin1Char(':') + column;
}

} // namespace

QStringList itemInsert()
{
    QStringList columns;
    QStringList values;
    for (const char *c : insertColumns) {
        columns << QLatin1String(c);
        values << valueOf(QLatin1String(c));
    }
    return {QStringLiteral("INSERT /*PRG#270*/ INTO KOVRA_VEN.ITEM_PEDIDO"),
            QStringLiteral("  (") + columns.join(QStringLiteral(", ")) + QLatin1Char(')'),
            QStringLiteral("VALUES"),
            QStringLiteral("  (") + values.join(QStringLiteral(", ")) + QLatin1Char(')')};
}

QStringList itemModify()
{
    QStringList lines{QStringLiteral("UPDATE /*PRG#270*/ KOVRA_VEN.ITEM_PEDIDO SET")};
    const int count = int(std::size(modifyColumns));
    for (int i = 0; i < count; ++i) {
        const QString column = QLatin1String(modifyColumns[i]);
        lines << QStringLiteral("  %1 = %2%3").arg(column, valueOf(column), i + 1 < count ? QStringLiteral(",") : QString());
    }
    lines << QStringLiteral(" WHERE SEQUENCIAL_ITEM_PEDIDO = :OLD_SEQUENCIAL_ITEM_PEDIDO");
    return lines;
}

QStringList itemDelete()
{
    return {QStringLiteral("DELETE /*PRG#270*/ FROM KOVRA_VEN.ITEM_PEDIDO"),
            QStringLiteral(" WHERE SEQUENCIAL_ITEM_PEDIDO = :OLD_SEQUENCIAL_ITEM_PEDIDO")};
}

void prepare(Query &items, UpdateSql &update)
{
    items.sql().setLines(itemQuery());
    update.insertSql().setLines(itemInsert());
    update.modifySql().setLines(itemModify());
    update.deleteSql().setLines(itemDelete());
    items.setCachedUpdates(true);
    items.setUpdateObject(&update);
}

} // namespace OrderItemSql

namespace OrderItemSql {

QStringList priceRowQuery()
{
    return {QStringLiteral("SELECT PPL.*"),
            QStringLiteral("  FROM TABLE(KOVRA_VEN.PKG_TABELA_PRECO.PPL_TABELA_PRECO(:SEQ_TABELA_PRECO, :SEQ_PRODUTO,"),
            QStringLiteral("       :CODIGO_EMPRESA, :CODIGO_CLIENTE, :SEQ_CONDICAO_PAGAMENTO, :DATA, :SEQUENCIAL_LINHA,"),
            QStringLiteral("       :SEQUENCIAL_REGIAO_VENDA, :CODIGO_REPRESENTANTE, :SEQ_ESPECIE_COBRANCA, :ID_SECAO_COMERCIAL,"),
            QStringLiteral("       :PESO, :QUANTIDADE_PREVISTA, :SEQUENCIAL_ITEM_PEDIDO, :ID_CAMPANHA_FIFO)) PPL")};
}

} // namespace OrderItemSql

void AbrePrecoTabelaItem(Query &ppl, const OrderItemPriceArgs &args)
{
    ppl.close();
    if (ppl.sql().lines().isEmpty())
        ppl.sql().setLines(OrderItemSql::priceRowQuery());
    auto number = [&ppl](const char *name, const Decimal &value) {
        ppl.paramByName(QLatin1String(name)).setAsDecimal(value);
    };
    number("SEQ_TABELA_PRECO", args.tabela);
    number("SEQ_PRODUTO", args.produto);
    number("CODIGO_EMPRESA", args.empresa);
    number("CODIGO_CLIENTE", args.cliente);
    number("SEQ_CONDICAO_PAGAMENTO", args.condicao);
    ppl.paramByName(QStringLiteral("DATA")).setAsDateTime(args.data);
    number("SEQUENCIAL_LINHA", args.linha);
    number("SEQUENCIAL_REGIAO_VENDA", args.regiao);
    number("CODIGO_REPRESENTANTE", args.representante);
    number("SEQ_ESPECIE_COBRANCA", args.especie);
    number("ID_SECAO_COMERCIAL", args.secao);
    number("PESO", args.peso);
    number("QUANTIDADE_PREVISTA", args.quantidadePrevista);
    number("SEQUENCIAL_ITEM_PEDIDO", args.itemPedido);
    number("ID_CAMPANHA_FIFO", args.campanhaFifo);
    ppl.open();
}
