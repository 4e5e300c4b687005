/*
 * Assembles the header and item queries of the order list as lists of lines, and turns a typed
 * search, a period choice and check boxes into conditions and dates. headerQuery() wraps two calls
 * of branch(), one per access rule; branch() takes its select items from branchColumns(), and the
 * status expressions come from OrderStatusSql. No state is kept, so the markers have to be
 * replaced and the parameters bound on the text a call returns. The field, period, status and
 * production lists act as keys: other functions look them up by exact text or by position, so a
 * change in a list has to reach those functions too.
 */
#include "OrderListStatement.h"

#include "OrderRecord.h"
#include "OrderStatusSql.h"

namespace {

// Makes an Oracle string literal by doubling each apostrophe, so D'Agua becomes 'D''Agua'. It
// receives just the fixed texts of statusOrder() and productionOrder(), by way of
// checkedCondition(); typed text travels as a bound value instead.
QString quoted(const QString &text)
{
    QString q = text;
    q.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

// The select items of one branch: the header's columns, the joined and the
// derived ones. teamBranch adds the team's code and description.
QStringList branchColumns(bool teamBranch)
{
    // The outer levels select X.*, Y.* and Z.*, so these names reach the grid and the filters.
    // Columns that several tables share, such as DESCRICAO, therefore need an alias of their own.
    // The last item calls its package function only when :SOMENTE_AGUARDANDO_LIBERACAO is 1 and
    // PERMITE_LIBERAR_PRECO_VENDA is neither null nor 0; otherwise the count is 0 and the call per
    // row is spared.
    QStringList c{
        QStringLiteral("PEDIDO.*"),
        QStringLiteral("EMP.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA"),
        QStringLiteral("RV.NOME REGIAO_VENDA"),
        QStringLiteral("EC.CODIGO_ENTIDADE CODIGO_ENTIDADE_CLIENTE"),
        QStringLiteral("EC.CPF_CNPJ CGC_CLIENTE"),
        QStringLiteral("EC.FANTASIA NOME_FANTASIA_CLIENTE"),
        QStringLiteral("EC.NOME RAZAO_SOCIAL_CLIENTE"),
        QStringLiteral("EC.ID_ENTIDADE ID_ENTIDADE_CLIENTE"),
        QStringLiteral("EC.CEP CLIENTE_CEP"),
        QStringLiteral("EC.CIDADE CLIENTE_CIDADE"),
        QStringLiteral("EC.UF CLIENTE_UF"),
        QStringLiteral("C.SEQUENCIAL_SITUACAO_CLIENTE"),
        QStringLiteral("C.TABELA_CLIENTE"),
        QStringLiteral("C.CGC_MATRIZ"),
        QStringLiteral("C.UF"),
        QStringLiteral("SC.DESCRICAO DESCRICAO_SITUACAO_CLIENTE"),
        QStringLiteral("SUBSTR(CASE WHEN PAR.TIPO_NOME_CLIENTE = 'R' THEN C.RAZAO_SOCIAL ELSE C.NOME_FANTAZIA END, 1, 60) NOME_CLIENTE"),
        QStringLiteral("CASE WHEN C.TIPO_PESSOA = 'F' THEN 'Física' ELSE 'Jurídica' END TIPO_PESSOA"),
        QStringLiteral("C.ENDERECO || ' - ' || C.NUMERO || ' - ' || C.BAIRRO ENDERECO_CLIENTE"),
        QStringLiteral("TP.NUMERO_TABELA"),
        QStringLiteral("TP.TIPO_PRECO"),
        QStringLiteral("TP.TIPO_QTDE_NEGOCIADA"),
        QStringLiteral("TP.VARIACAO_UNIDADE_VENDIDA"),
        QStringLiteral("CASE WHEN CFG.CODIGO_PAIS_EMPRESA = 5860 THEN TP.DESCRICAO || ' - ' || IND.DESCRICAO ELSE TP.DESCRICAO END "
                       "DESCRICAO_TABELA_PRECO"),
        QStringLiteral("IND.CIFRA"),
        QStringLiteral("CP.CODIGO_CONDICAO_PAGAMENTO"),
        QStringLiteral("CP.DESCRICAO DESCRICAO_CONDICAO_PAGAMENTO"),
        QStringLiteral("ER.CODIGO_ENTIDADE CODIGO_ENTIDADE_REPRESENTANTE"),
        QStringLiteral("R.RAZAO_SOCIAL RAZAO_SOCIAL_REPRESENTANTE"),
        QStringLiteral("R.NOME_FANTASIA NOME_FANTASIA_REPRESENTANTE"),
        QStringLiteral("R.CGC_CPF CGC_CPF_REPRESENTANTE"),
        QStringLiteral("ESP.DESCRICAO DESCRICAO_ESPECIE_COBRANCA"),
        QStringLiteral("ESP.TIPO TIPO_ESPECIE_COBRANCA"),
        QStringLiteral("ESP.VALIDA_MINIMO_PARCELAS"),
        QStringLiteral("ESP.VALOR_MINIMO_PARCELA"),
        QStringLiteral("CAT.DESCRICAO DESCRICAO_CATEGORIA"),
        QStringLiteral("CAT.SEQUENCIAL_CATEGORIA_PEDIDO || ' - ' || CAT.DESCRICAO DESCRICAO_CATEGORIA_GRID"),
        QStringLiteral("CAT.TOLERANCIA"),
        QStringLiteral("CAT.UTILIZA_COTA_ESTOQUE"),
        QStringLiteral("CAT.BLOQUEIO_POR_LIMITE"),
        QStringLiteral("CAT.NECESSITA_APROVACAO CATG_NECESSITA_APROVACAO"),
        QStringLiteral("CAT.PERMITE_DISTRIBUIR_PEDIDO"),
        QStringLiteral("NVL(CAT.GERAR_NOTA_REMESSA, 0) GERAR_NOTA_REMESSA"),
        QStringLiteral("CASE WHEN CFG.CALCULO_FATURAMENTO = 'METODO_M' THEN CAT.INFORMAR_QTDE_AUX_MOV_ESTOQUE ELSE 0 END "
                       "INFORMAR_QTDE_AUX_MOV_ESTOQUE"),
        QStringLiteral("ROMANEIO.NUMERO_LACRE"),
        QStringLiteral("ROMANEIO.EXPEDIDO ROM_EXPEDIDO"),
        QStringLiteral("SCOM.DESCRICAO DESCRICAO_SECAO_COMERCIAL"),
        QStringLiteral("PORTO.DESCRICAO DESCRICAO_PORTO"),
        QStringLiteral("CREM.RAZAO_SOCIAL RAZAO_CLIENTE_REMESSA"),
        QStringLiteral("NDEV.NUMERO_NOTA NRO_NOTA_DEV"),
        QStringLiteral("'Nota: ' || NDEV.NUMERO_NOTA || ' Série: ' || NDEV.SERIE DESC_ENTRADA_DEV"),
        QStringLiteral("UF.CODIGO_REGIAO_UF"),
        QStringLiteral("FU.PERMITE_LIBERAR_PRECO_VENDA"),
        QStringLiteral("RV.SEQUENCIAL_SETOR_VENDA"),
        QStringLiteral("PAR.BLOQUEIA_FORMA_EXPEDICAO"),
        QStringLiteral("PAR.MODELO_IMPRESSAO_PEDIDO"),
        QStringLiteral("NS.NR_NF"),
        QStringLiteral("NS.ESPECIE"),
        QStringLiteral("NS.SERIE"),
        QStringLiteral("CASE WHEN NS.ID_NOTA_FISCAL IS NOT NULL THEN DECODE(NF.SITUACAO, 'G', 'Gerada', 'I', 'Autorizada', "
                       "'C', 'Cancelada', 'R', 'Denegada', 'Divergente') END SITUACAO_NF"),
        QStringLiteral("NVL(MNF.CODIGO, MCAT.CODIGO) MODELO_NF"),
        QStringLiteral("CASE WHEN (SELECT COUNT(*) FROM KOVRA_VEN.BOLETIM_PEDIDO_REFATURADO BPR "
                       "WHERE BPR.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO AND BPR.ID_BOLETIM_OCORRENCIA_DEV <> 0) > 0 "
                       "THEN 1 ELSE 0 END PEDIDO_REFATURADO"),
        QStringLiteral("CASE WHEN :SOMENTE_AGUARDANDO_LIBERACAO = 1 THEN CASE WHEN NVL(FU.PERMITE_LIBERAR_PRECO_VENDA, 0) = 0 "
                       "THEN 0 ELSE KOVRA_VEN.PKG_ITEM_PEDIDO.AGUARDANDO_LIBERACAO_PRECO(PEDIDO.SEQUENCIAL_PEDIDO, "
                       "PEDIDO.SEQUENCIAL_TABELA_PRECO, PEDIDO.CODIGO_EMPRESA, PEDIDO.CODIGO_CLIENTE, "
                       "PEDIDO.SEQUENCIAL_CONDICAO_PAGAMENTO, PEDIDO.DATA_EMISSAO, PEDIDO.SEQUENCIAL_REGIAO_VENDA, "
                       "PEDIDO.CODIGO_REPRESENTANTE, PEDIDO.ID_ESPECIE_COBRANCA, PEDIDO.ID_SECAO_COMERCIAL, "
                       "PEDIDO.QUANTIDADE_PREVISTA) END ELSE 0 END QTDE_AGUARDANDO_LIBERACAO"),
    };
    // UNION ALL matches columns by position and needs the same number in both branches, so the
    // branch without EV fills the two places with NULL. A search on CODIGO_EQUIPE_VENDA therefore
    // finds team orders only, since a comparison with NULL is never true.
    if (teamBranch) {
        c << QStringLiteral("EV.CODIGO_EQUIPE_VENDA") << QStringLiteral("EV.DESCRICAO DESCRICAO_EQUIPE_VENDA");
    } else {
        c << QStringLiteral("NULL CODIGO_EQUIPE_VENDA") << QStringLiteral("NULL DESCRICAO_EQUIPE_VENDA");
    }
    // These expressions go into both branches, so they may use only aliases that both of them
    // join, which rules out EV and EVU.
    c << OrderStatusSql::orderListDerivedColumns();
    return c;
}

// Writes one SELECT of the union. Both calls share the main columns, most joins and the company
// filter, and differ in the team joins and in the rule for which orders the session user sees. An
// order either has a team or has none, so it can't come from both branches and UNION ALL needs no
// removal of duplicates.
QStringList branch(bool teamBranch)
{
    QStringList lines;
    const QStringList columns = branchColumns(teamBranch);
    // The first column can take its comma unconditionally because the list always has more; in the
    // loop the last one gets none, as FROM follows it.
    lines << QStringLiteral("        SELECT ") + columns.first() + QLatin1Char(',');
    for (qsizetype i = 1; i < columns.size(); ++i)
        lines << QStringLiteral("               ") + columns.at(i) + (i + 1 < columns.size() ? QStringLiteral(",") : QString());
    // An inner join drops an order that has no match on the other side, so only references every
    // listed order must have belong here. FU is the session user's employee row: a database user
    // without one gets no orders at all.
    lines << QStringLiteral("          FROM KOVRA_VEN.PEDIDO PEDIDO")
          << QStringLiteral("          JOIN KOVRA_RH.FUNCIONARIO FU ON FU.USERNAME = USER")
          << QStringLiteral("          JOIN KOVRA_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = PEDIDO.CODIGO_REPRESENTANTE")
          << QStringLiteral("          JOIN KOVRA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = PEDIDO.CODIGO_CLIENTE")
          << QStringLiteral("          JOIN KOVRA_VEN.TABELA_PRECO TP ON TP.SEQUENCIAL_TABELA_PRECO = PEDIDO.SEQUENCIAL_TABELA_PRECO")
          << QStringLiteral("          JOIN KOVRA_VEN.CONDICAO_PAGAMENTO CP ON CP.SEQUENCIAL_CONDICAO_PAGAMENTO = PEDIDO.SEQUENCIAL_CONDICAO_PAGAMENTO")
          << QStringLiteral("          JOIN KOVRA_VEN.CATEGORIA_PEDIDO CAT ON CAT.SEQUENCIAL_CATEGORIA_PEDIDO = PEDIDO.SEQUENCIAL_CATEGORIA_PEDIDO")
          << QStringLiteral("          JOIN KOVRA_FIN.SITUACAO_CLIENTE SC ON SC.SEQUENCIAL_SITUACAO_CLIENTE = C.SEQUENCIAL_SITUACAO_CLIENTE")
          << QStringLiteral("          JOIN KOVRA_FIN.ESPECIE_COBRANCA ESP ON ESP.ID_ESPECIE_COBRANCA = PEDIDO.ID_ESPECIE_COBRANCA")
          << QStringLiteral("          JOIN KOVRA_VEN.ENTIDADE ER ON ER.ID_ENTIDADE = R.ID_ENTIDADE")
          << QStringLiteral("          JOIN KOVRA_VEN.ENTIDADE EC ON EC.ID_ENTIDADE = C.ID_ENTIDADE")
          << QStringLiteral("          JOIN KOVRA_FIN.REGIAO_VENDA RV ON RV.SEQUENCIAL_REGIAO_VENDA = PEDIDO.SEQUENCIAL_REGIAO_VENDA")
          << QStringLiteral("          JOIN KOVRA_FIS.EMPRESA EMP ON EMP.CODIGO_EMPRESA = PEDIDO.CODIGO_EMPRESA");
    // The inner join on EVU limits this branch to teams the session user belongs to. The WHERE
    // clause below reads EVU.VISUALIZA_PEDIDO_EQUIPE, so the join and that test have to stay under
    // the same flag.
    if (teamBranch)
        lines << QStringLiteral("          JOIN KOVRA_VEN.EQUIPE_VENDA EV ON EV.ID_EQUIPE_VENDA = PEDIDO.ID_EQUIPE_VENDA")
              << QStringLiteral("          JOIN KOVRA_VEN.EQUIPE_VENDA_USUARIO EVU ON EVU.ID_EQUIPE_VENDA = EV.ID_EQUIPE_VENDA "
                                "AND EVU.USERNAME = USER");
    // Left joins keep orders whose optional reference is empty or unmatched. CFG is joined without
    // a key, so its table must hold at most one row or every order would be multiplied. NS can
    // match several invoices and then repeats the order, which ORDEM_NOTA in headerQuery()
    // accounts for; NF and MNF depend on NS and stay null without an invoice. In the WHERE clause,
    // :CONSULTA = 1 also admits orders that have a container, which are otherwise left out.
    lines << QStringLiteral("          LEFT JOIN KOVRA.CONFIG_KOVRA CFG ON 1 = 1")
          << QStringLiteral("          LEFT JOIN KOVRA_VEN.ROMANEIO ROMANEIO ON ROMANEIO.SEQUENCIAL_ROMANEIO = PEDIDO.SEQUENCIAL_ROMANEIO")
          << QStringLiteral("          LEFT JOIN KOVRA_VEN.SECAO_COMERCIAL SCOM ON SCOM.ID_SECAO_COMERCIAL = PEDIDO.ID_SECAO_COMERCIAL")
          << QStringLiteral("          LEFT JOIN KOVRA_VEN.PORTO PORTO ON PORTO.SEQUENCIAL_PORTO = PEDIDO.SEQUENCIAL_PORTO")
          << QStringLiteral("          LEFT JOIN KOVRA_FIN.CLIENTE CREM ON CREM.CODIGO_CLIENTE = PEDIDO.CODIGO_CLIENTE_REMESSA")
          << QStringLiteral("          LEFT JOIN KOVRA_FIN.INDICE IND ON IND.CODIGO_INDICE = TP.CODIGO_INDICE")
          << QStringLiteral("          LEFT JOIN KOVRA_MAT.NOTA_ENTRADA NDEV ON NDEV.SEQUENCIAL_NOTA_ENTRADA = PEDIDO.NOTA_DEVOLUCAO")
          << QStringLiteral("          LEFT JOIN KOVRA_VEN.PARAMETROS PAR ON PAR.CODIGO_EMPRESA = PEDIDO.CODIGO_EMPRESA")
          << QStringLiteral("          LEFT JOIN KOVRA_MAT.ESTADO UF ON UF.UF = C.UF")
          << QStringLiteral("          LEFT JOIN KOVRA_FIN.SETOR_VENDA SETOR ON SETOR.SEQUENCIAL_SETOR_VENDA = RV.SEQUENCIAL_SETOR_VENDA")
          << QStringLiteral("          LEFT JOIN KOVRA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO")
          << QStringLiteral("          LEFT JOIN KOVRA_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NS.ID_NOTA_FISCAL")
          << QStringLiteral("          LEFT JOIN KOVRA_FIS.MODELO_DOCUMENTO_EFD MNF ON MNF.ID_MODELO_DOCUMENTO_EFD = NF.ID_MODELO_DOCUMENTO_EFD")
          << QStringLiteral("          LEFT JOIN KOVRA_FIS.MODELO_DOCUMENTO_EFD MCAT ON MCAT.ID_MODELO_DOCUMENTO_EFD = CAT.ID_MODELO_DOCUMENTO_EFD")
          << QStringLiteral("         WHERE PEDIDO.SEQUENCIAL_PEDIDO > 0")
          << QStringLiteral("           AND PEDIDO.CODIGO_EMPRESA = :CODIGO_EMPRESA")
          << QStringLiteral("           AND (:CONSULTA = 1 OR NOT EXISTS (SELECT 1 FROM KOVRA_VEN.CONTAINER CT "
                            "WHERE CT.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO))");
    // A member with VISUALIZA_PEDIDO_EQUIPE = 1 sees all orders of the team, any other member just
    // the ones they typed in.
    if (teamBranch) {
        lines << QStringLiteral("           AND PEDIDO.ID_EQUIPE_VENDA IS NOT NULL")
              << QStringLiteral("           AND (EVU.VISUALIZA_PEDIDO_EQUIPE = 1 OR PEDIDO.USUARIO_DIGITACAO = USER)");
    } else {
        // Both flag conditions must hold. VISUALIZAR_PEDIDOS = 1 opens every region and 0 only
        // those in REGIAO_USUARIO; VISUALIZA_PEDIDOS_USUARIO = 1 narrows the result to orders the
        // user typed or whose representative is the same entity as the user. With 0 and 1, an
        // order the user typed for a region not assigned to them stays hidden. A null in either
        // flag hides every order of this branch.
        lines << QStringLiteral("           AND PEDIDO.ID_EQUIPE_VENDA IS NULL")
              << QStringLiteral("           AND (FU.VISUALIZAR_PEDIDOS = 1")
              << QStringLiteral("                OR (FU.VISUALIZAR_PEDIDOS = 0")
              << QStringLiteral("                    AND PEDIDO.SEQUENCIAL_REGIAO_VENDA IN (SELECT RU.SEQUENCIAL_REGIAO_VENDA "
                                "FROM KOVRA_FIN.REGIAO_USUARIO RU WHERE RU.USUARIO = USER)))")
              << QStringLiteral("           AND (FU.VISUALIZA_PEDIDOS_USUARIO = 0")
              << QStringLiteral("                OR (FU.VISUALIZA_PEDIDOS_USUARIO = 1")
              << QStringLiteral("                    AND (PEDIDO.USUARIO_DIGITACAO = USER OR FU.ID_ENTIDADE = R.ID_ENTIDADE)))");
    }
    // Each marker follows a complete condition, so a text starting with AND can take its place,
    // and a marker left as it is counts as a plain SQL comment. They occur in both branches, so a
    // replacement must reach both occurrences or half of the union stays unfiltered. The aliases
    // PEDIDO and ROMANEIO are visible here but no longer at the outer levels.
    lines << QStringLiteral("/*FILTRO_DATA*/") << QStringLiteral("/*FILTRO_PEDIDO*/") << QStringLiteral("/*FILTRO_ROMANEIO*/");
    return lines;
}

// " AND column IN (...)" of the texts whose box is checked; empty when all
// or none are (no condition then).
QString checkedCondition(const QString &column, const QStringList &texts, const QList<bool> &checked)
{
    QStringList chosen;
    // The shorter list ends the loop: a text without a flag counts as unchecked, and surplus flags
    // are ignored.
    for (qsizetype i = 0; i < texts.size() && i < checked.size(); ++i)
        if (checked.at(i))
            chosen << quoted(texts.at(i));
    // Leaving the condition out is not the same as naming every text: rows whose column is null or
    // holds some other text then stay in the list, while a partial choice drops them.
    if (chosen.isEmpty() || chosen.size() == texts.size())
        return QString();
    // The two-argument arg() fills both places in one pass, so a percent sign in a text can't be
    // taken for a placeholder.
    return QStringLiteral(" AND %1 IN (%2) ").arg(column, chosen.join(QStringLiteral(", ")));
}

} // namespace

namespace OrderListStatement {

// The levels are nested because a select alias can't be read at the level that defines it. X is
// the union, Y adds the status columns and ORDEM_NOTA, Z derives the footer values from
// ORDEM_NOTA, and the outermost WHERE filters on the names of Z. A new derived column belongs one
// level outside the names it reads.
QStringList headerQuery()
{
    QStringList lines;
    // The period, region and team binds are select items here, so they need values even when no
    // marker is replaced. For an order of 500 with two invoices, VALOR_TOTAL_GRID is 500 on both
    // rows but VALOR_RODAPE is 500 and 0, so the footer adds up to 500 and not to 1000.
    lines << QStringLiteral("SELECT /*PRG# 0263*/ Z.*")
          << QStringLiteral("  FROM (SELECT 0 SELECIONA, Y.*,")
          << QStringLiteral("               Y.VALOR_TOTAL VALOR_TOTAL_GRID,")
          // Rows of one order repeated by its invoices count once in the footers.
          << QStringLiteral("               CASE WHEN Y.ORDEM_NOTA = 1 THEN 1 ELSE 0 END QTD_PEDIDOS,")
          << QStringLiteral("               CASE WHEN Y.ORDEM_NOTA = 1 THEN Y.PESO ELSE 0 END PESO_RODAPE,")
          << QStringLiteral("               CASE WHEN Y.ORDEM_NOTA = 1 THEN Y.TOTAL_DESCONTOS ELSE 0 END DESCONTO_RODAPE,")
          << QStringLiteral("               CASE WHEN Y.ORDEM_NOTA = 1 THEN Y.VALOR_TOTAL ELSE 0 END VALOR_RODAPE,")
          << QStringLiteral("               :DATA DATA, :DATA_FINAL DATA_FINAL, :REGIAO_VENDA RE, :CODIGO_EQUIPE_VENDA EV")
          << QStringLiteral("          FROM (SELECT X.*,");
    const QStringList status = OrderStatusSql::orderListStatusColumns();
    // Every status column can end in a comma because more columns follow, even if the list were
    // empty.
    for (const QString &s : status)
        lines << QStringLiteral("                       ") + s + QLatin1Char(',');
    // The format fixes comma as decimal sign and point as group sign whatever the session's
    // settings, so 1234.5 shows as 1.234,50; TRIM removes the blanks TO_CHAR puts in front.
    // ROW_NUMBER starts at 1 for each order, so an order without an invoice has one row numbered
    // 1. The numbering happens before the outer filters: an outer condition on an invoice column
    // could remove row 1 and with it the order's share of the footers.
    lines << QStringLiteral("                       CASE WHEN X.VALIDA_MINIMO_PARCELAS = 1 THEN TRIM(TO_CHAR(X.VALOR_MINIMO_PARCELA, "
                            "'999G999G990D00', 'NLS_NUMERIC_CHARACTERS='',.''')) ELSE 'Não há' END DESCR_VALOR_MIN_PARCELA,")
          << QStringLiteral("                       TO_CHAR(NVL(X.DATA_CRIACAO, X.DATA_EMISSAO), 'DD/MM/YYYY HH24:mi:ss') CRIACAO,")
          << QStringLiteral("                       TO_CHAR(NVL(X.DATA_CRIACAO, X.DATA_EMISSAO), 'DD/MM/YYYY HH24:mi:ss') DATA_CRIACAO_TRATADA,")
          << QStringLiteral("                       ROW_NUMBER() OVER (PARTITION BY X.SEQUENCIAL_PEDIDO ORDER BY X.NR_NF, X.SERIE) ORDEM_NOTA")
          << QStringLiteral("                  FROM (");
    // The first branch gives the union its column names. The order of the two doesn't affect the
    // list, which is sorted at the end.
    lines << branch(false);
    lines << QStringLiteral("        UNION ALL");
    lines << branch(true);
    // With :SOMENTE_AGUARDANDO_LIBERACAO at 1 only orders with a count above 0 stay, so a user who
    // may not release prices gets an empty list, their count being 0 throughout. The bind must be
    // 0 or 1: null or another number fails both sides and empties the list as well. Sorting by
    // ORDEM_NOTA second puts an order's rows in invoice order.
    lines << QStringLiteral("                       ) X) Y) Z")
          << QStringLiteral(" WHERE ((:SOMENTE_AGUARDANDO_LIBERACAO = 1 AND Z.QTDE_AGUARDANDO_LIBERACAO > 0) "
                            "OR :SOMENTE_AGUARDANDO_LIBERACAO = 0)")
          << QStringLiteral("/*FILTRO*/") << QStringLiteral("/*FILTRO_SITUACAO*/") << QStringLiteral("/*FILTRO_PRODUCAO_ENCOMENDA*/")
          << QStringLiteral(" ORDER BY Z.NUMERO_PEDIDO DESC, Z.ORDEM_NOTA");
    return lines;
}

// P is joined only to check the company, so an order of another company yields no items.
// PESO_LIQUIDO takes the first case that fits: the recorded weight of a dispatched item if above
// 0, then for unit items the quantity times the average stock weight or, lacking that, the
// product's net weight, else the quantity itself. Ten units without an average and with a net
// weight of 2.5 give 25.
QStringList itemQuery()
{
    return {
        QStringLiteral("SELECT /*PRG# 0263*/ I.SEQUENCIAL_ITEM_PEDIDO, I.SEQUENCIAL_PEDIDO, PR.CODIGO_PRODUTO, PR.DESCRICAO NOME,"),
        QStringLiteral("       NVL(I.QUANTIDADE, 0) QUANTIDADE, NVL(I.QUANTIDADE_ORIGINAL, 0) QUANTIDADE_ORIGINAL,"),
        QStringLiteral("       CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN 'Und' ELSE 'Peso' END TIPO_UNIDADE,"),
        QStringLiteral("       I.VALOR_UNITARIO,"),
        QStringLiteral("       CASE WHEN I.EXPEDIDO = 1 AND I.QUANTIDADE_PESO > 0 THEN I.QUANTIDADE_PESO"),
        QStringLiteral("            WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN I.QUANTIDADE * NVL(I.PESO_MEDIO_ESTOQUE, NVL(PR.PESO_LIQUIDO, 0))"),
        QStringLiteral("            ELSE NVL(I.QUANTIDADE, 0) END PESO_LIQUIDO,"),
        QStringLiteral("       KOVRA_VEN.PKG_ITEM_PEDIDO.CALCULAR_VALOR_TOTAL(I.EXPEDIDO, I.TIPO_UNIDADE_MEDIDA, I.QUANTIDADE_PESO,"),
        QStringLiteral("           I.VALOR_UNITARIO, I.QUANTIDADE_EXPEDIDO, I.QUANTIDADE, I.PESO_MEDIO_ESTOQUE, PR.CODIGO_UNIDADE_PESO,"),
        QStringLiteral("           PR.CODIGO_UNIDADE_MEDIDA, PR.PESO_LIQUIDO, CFG.CODIGO_PAIS_EMPRESA, :codigo_indice,"),
        QStringLiteral("           CFG.MOEDA_ESTRANGEIRA1, 2) VALOR_TOTAL"),
        QStringLiteral("  FROM KOVRA_VEN.ITEM_PEDIDO I"),
        QStringLiteral("  JOIN KOVRA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO"),
        QStringLiteral("  JOIN KOVRA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO"),
        QStringLiteral("  LEFT JOIN KOVRA.CONFIG_KOVRA CFG ON 1 = 1"),
        QStringLiteral(" WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"),
        QStringLiteral("   AND P.CODIGO_EMPRESA = :codigo_empresa"),
        QStringLiteral(" ORDER BY I.SEQUENCIAL_ITEM_PEDIDO"),
    };
}

// searchCondition() and searchSkipsPeriod() compare with these texts exactly, accents included, so
// a field renamed here must be renamed there too.
QStringList searchFields()
{
    return {QStringLiteral("Número Pedido"), QStringLiteral("Categoria"), QStringLiteral("Romaneio"), QStringLiteral("Cliente"),
            QStringLiteral("CNPJ/CPF Cliente"), QStringLiteral("Equipe de Venda"), QStringLiteral("Região de Venda")};
}

// The three words become LIKE in searchCondition(), while the signs enter the statement as they
// stand. A new entry must therefore be a valid SQL comparison or get a case of its own there.
QStringList searchOperators()
{
    return {QStringLiteral("Contendo"), QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("="),
            QStringLiteral("<"),        QStringLiteral("<="),       QStringLiteral(">"),          QStringLiteral(">="),
            QStringLiteral("<>")};
}

SearchCondition searchCondition(const QString &field, const QString &op, const QString &text)
{
    struct Target
    {
        const char16_t *field;
        const char16_t *marker;
        const char16_t *column;
    };
    static const Target targets[] = {
        {u"Número Pedido", u"/*FILTRO_PEDIDO*/", u"PEDIDO.NUMERO_PEDIDO"},
        {u"Categoria", u"/*FILTRO*/", u"SEQUENCIAL_CATEGORIA_PEDIDO"},
        {u"Romaneio", u"/*FILTRO_ROMANEIO*/", u"ROMANEIO.SEQUENCIAL_ROMANEIO"},
        {u"Cliente", u"/*FILTRO*/", u"CODIGO_CLIENTE"},
        {u"CNPJ/CPF Cliente", u"/*FILTRO*/", u"CGC_CLIENTE"},
        {u"Equipe de Venda", u"/*FILTRO*/", u"CODIGO_EQUIPE_VENDA"},
        {u"Região de Venda", u"/*FILTRO*/", u"SEQUENCIAL_REGIAO_VENDA"},
    };
    SearchCondition out;
    QString value = text;
    if (field == QStringLiteral("Equipe de Venda")) {
        QString digits;
        // Only the ASCII digits pass, so "Equipe 12" becomes 12 and a text without digits leaves
        // an empty value.
        for (QChar c : value)
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                digits += c;
        value = digits;
    }
    // Only the operators of the combo become SQL text; anything else compares with "=".
    QString comparison = QStringLiteral("=");
    // The wildcards go into the bound value and not into the statement, so the condition reads the
    // same for any typed text.
    if (op == QStringLiteral("Contendo")) {
        comparison = QStringLiteral("LIKE");
        value = QLatin1Char('%') + value + QLatin1Char('%');
    } else if (op == QStringLiteral("Iniciado")) {
        comparison = QStringLiteral("LIKE");
        value += QLatin1Char('%');
    } else if (op == QStringLiteral("Finalizado")) {
        comparison = QStringLiteral("LIKE");
        value = QLatin1Char('%') + value;
    } else if (searchOperators().contains(op)) {
        // The three words are handled above, so just the six comparison signs can arrive here.
        comparison = op;
    }
    for (const Target &t : targets) {
        if (field == QStringView(t.field)) {
            out.marker = QString::fromUtf16(t.marker);
            out.condition = QStringLiteral(" AND %1 %2 :VALOR_PESQUISA ").arg(QString::fromUtf16(t.column), comparison);
            out.value = value;
            return out;
        }
    }
    // A field that isn't in the table gives an empty marker, condition and value.
    return out;
}

bool searchSkipsPeriod(const QString &field, const QString &trimmedText)
{
    // The caller has to trim the text first, since a lone blank would count as a search and lift
    // the period.
    return !trimmedText.isEmpty() && (field == QStringLiteral("Número Pedido") || field == QStringLiteral("Romaneio"));
}

QStringList periods()
{
    // The position in this list is the index period() switches on, so entries and cases must move
    // together; the last entry, 6, is handled by the default.
    return {QStringLiteral("Hoje"),     QStringLiteral("Ontem"),        QStringLiteral("Esta Semana"),
            QStringLiteral("Semana Passada"), QStringLiteral("Este Mês"), QStringLiteral("Mês Passado"),
            QStringLiteral("Periodo Personalizado")};
}

// The current week and month end today and not on their last day, so on a Monday "Esta Semana" is
// a single day.
Period period(int index, const QDate &today, const QDate &data, const QDate &dataFinal)
{
    // dayOfWeek() runs from 1 for Monday to 7 for Sunday. On Wednesday the 15th it is 3, and going
    // back two days gives Monday the 13th; on a Monday nothing moves.
    const QDate monday = today.addDays(1 - today.dayOfWeek());
    const QDate firstOfMonth(today.year(), today.month(), 1);
    switch (index) {
    case 0:
        return {today, today};
    case 1:
        return {today.addDays(-1), today.addDays(-1)};
    case 2:
        return {monday, today};
    case 3: {
        // In the same example, the day before Monday the 13th is Sunday the 12th, and six days
        // earlier is Monday the 6th, a full week.
        const QDate sunday = monday.addDays(-1);
        return {sunday.addDays(1 - sunday.dayOfWeek()), sunday};
    }
    case 4:
        return {firstOfMonth, today};
    case 5: {
        // Stepping back from the first copes with month lengths and leap years. The year is taken
        // from the result because in January the previous month is December of the year before.
        const QDate lastOfPrevious = firstOfMonth.addDays(-1);
        return {QDate(lastOfPrevious.year(), lastOfPrevious.month(), 1), lastOfPrevious};
    }
    default:
        // This also takes an index out of range, such as the -1 of a combo without a selection.
        // The two dates are returned as given, with no check of their order or validity.
        return {data, dataFinal};
    }
}

// statusCondition() matches its flags to this list by index, so the check boxes must be read in
// the same order. It is neither the order of the enum nor that of the table in OrderRecord.cpp.
// None is left out because it has no text to compare.
QStringList statusOrder()
{
    return {orderStatusText(OrderStatus::Incompleto), orderStatusText(OrderStatus::Pendente),
            orderStatusText(OrderStatus::Expedido),   orderStatusText(OrderStatus::EmExpedicao),
            orderStatusText(OrderStatus::Aprovado),   orderStatusText(OrderStatus::Cancelado),
            orderStatusText(OrderStatus::Faturado),   orderStatusText(OrderStatus::Reprovado)};
}

// With only the second and fifth flags set, the condition lists 'Pendente' and 'Aprovado'. The
// bare column name suits the outermost level, where Z is the only row source.
QString statusCondition(const QList<bool> &checked)
{
    return checkedCondition(QStringLiteral("SITUACAO_PED"), statusOrder(), checked);
}

// The first three must equal the texts productionSituationText() gives for its codes, and the last
// is that function's fallback, because the condition compares whole texts.
QStringList productionOrder()
{
    return {QStringLiteral("Planejamento"), QStringLiteral("Produzindo"), QStringLiteral("Finalizado"),
            ProductionStockText.toString()};
}

QString productionCondition(const QList<bool> &checked)
{
    return checkedCondition(QStringLiteral("DESCRICAO_SITUACAO_PRODUCAO"), productionOrder(), checked);
}

} // namespace OrderListStatement
