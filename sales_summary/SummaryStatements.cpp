#include "SummaryStatements.h"

#include "platform/db/Query.h"

#include <QRegularExpression>

namespace SummaryStatements {

namespace {

// The texts are assembled from the pieces below once, at first use; the
// statements differ from the summary's only where the screens need it.

QStringList lines(const QString &text)
{
    QStringList all = text.split(QLatin1Char('\n'));
    while (!all.isEmpty() && all.last().trimmed().isEmpty())
        all.removeLast();
    while (!all.isEmpty() && all.first().trimmed().isEmpty())
        all.removeFirst();
    return all;
}

const QString PeriodColumns = QStringLiteral(R"(
               TO_DATE(TO_CHAR(:DATA_INICIAL, 'DD/MM/YY'), 'DD/MM/YY') DATA_INICIAL,
               TO_DATE(TO_CHAR(:DATA_FINAL, 'DD/MM/YY'), 'DD/MM/YY') DATA_FINAL)");

// Days of the period as the daily average divides by them.
const QString PeriodDays = QStringLiteral(
    "CASE WHEN DATA_FINAL - DATA_INICIAL = 0 THEN 1 ELSE DATA_FINAL - DATA_INICIAL END");

// The sale value of an item as the order's discounts are shared out by it
// (item is the item's alias).
QString shareBase(const QString &item)
{
    return QStringLiteral("NVL(%1.VALOR_UNITARIO * CASE WHEN %1.TIPO_UNIDADE_MEDIDA = 'P' THEN %1.QUANTIDADE_PESO "
                          "ELSE %1.QUANTIDADE_EXPEDIDO END, 0)")
        .arg(item);
}

// The part of the order's invoice discounts (DN.VALOR) that falls on item I:
// the discounts times the item's share of the sale value of all the order's
// items (DN.BASE).
const QString DiscountShare = QStringLiteral(R"(CASE WHEN NVL(DN.VALOR, 0) = 0 THEN 0
                    ELSE NVL(DN.VALOR * %1 / NULLIF(DN.BASE, 0), 0) END)")
                                  .arg(shareBase(QStringLiteral("I")));

// The day a sales branch selects its orders by, on the order of the given alias.
QString salesPeriod(const QString &order)
{
    return QStringLiteral("TRUNC(%1.DATA_FATURAMENTO) BETWEEN :DATA_INICIAL AND :DATA_FINAL").arg(order);
}

// The IPI and freight of the item's product on the order's invoices (all of
// them, whatever their state): FR is summed by order and product, so two items
// of one product in an order each carry the product's whole sum, and an item
// whose product is on no invoice carries 0.
const QString InvoiceIpiAndFreight = QStringLiteral("NVL(FR.VALOR, 0)");

// The table FR of InvoiceIpiAndFreight: the invoice lines of the period's
// orders only, so a short period does not sum every invoice; condition narrows
// it further to the products the statement can show (on S, the invoice line).
QString invoiceIpiAndFreightJoin(const QString &condition)
{
    return QStringLiteral(R"(
          LEFT JOIN (SELECT N.SEQUENCIAL_PEDIDO, S.SEQUENCIAL_PRODUTO,
                            NVL(SUM(S.VALOR_IPI), 0) + NVL(SUM(S.VALOR_FRETE), 0) VALOR
                       FROM KOVRA_VEN.PEDIDO PF
                       JOIN KOVRA_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_PEDIDO = PF.SEQUENCIAL_PEDIDO
                       JOIN KOVRA_VEN.ITEM_SAIDA_PRODUTO S ON S.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA
                      WHERE %1%2
                      GROUP BY N.SEQUENCIAL_PEDIDO, S.SEQUENCIAL_PRODUTO) FR
                 ON FR.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO AND FR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO)")
        .arg(salesPeriod(QStringLiteral("PF")),
             condition.isEmpty() ? QString() : QStringLiteral("\n                        AND ") + condition);
}

// The order's average payment term, PZ.PRAZO, is the host's function of the
// order: it is called once per order of the period (PZ) rather than once per
// item row. The GROUP BY keeps the call in PZ.
const QString OrderTermJoin = QStringLiteral(R"(
          JOIN (SELECT PP.SEQUENCIAL_PEDIDO, KOVRA_VEN.PRAZO_MEDIO_PEDIDO(PP.SEQUENCIAL_PEDIDO) PRAZO
                  FROM KOVRA_VEN.PEDIDO PP
                 WHERE )") + salesPeriod(QStringLiteral("PP")) + QStringLiteral(R"(
                 GROUP BY PP.SEQUENCIAL_PEDIDO) PZ ON PZ.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO)");

// The term of the order P (a return's order, or an order of a branch of few
// rows), called for each row.
const QString OrderTerm = QStringLiteral("KOVRA_VEN.PRAZO_MEDIO_PEDIDO(P.SEQUENCIAL_PEDIDO) PRAZO");

// The products of the line a drill-down shows, as a condition on the invoice
// line S of invoiceIpiAndFreightJoin.
const QString ProductsOfLine = QStringLiteral(
    "S.SEQUENCIAL_PRODUTO IN (SELECT LP.SEQUENCIAL_PRODUTO FROM KOVRA_VEN.PRODUTO LP "
    "WHERE LP.SEQUENCIAL_LINHA = :SEQUENCIAL_LINHA)");

// The sale value of the item at the sale price, with IPI at the fiscal class's rate.
const QString SaleValue = QStringLiteral(R"(NVL(CASE WHEN PR.CODIGO_UNIDADE_MEDIDA = 'KG'
                        THEN ROUND(I.QUANTIDADE_PESO * I.VALOR_UNITARIO, 2)
                        ELSE ROUND(ROUND(I.QUANTIDADE_EXPEDIDO, 2) * I.VALOR_UNITARIO, 2) END
                   * (1 + NVL(CF.ALIQUOTA_IPI, 0) / 100), 0))");

// The value of the item at the table price, with IPI at the fiscal class's rate.
const QString TableValue = QStringLiteral(R"(NVL(CASE WHEN PR.CODIGO_UNIDADE_MEDIDA = 'KG' THEN
                          CASE WHEN NVL(CF.ALIQUOTA_IPI, 0) = 0
                               THEN ROUND(ROUND(I.QUANTIDADE_PESO, 2) * I.VALOR_UNITARIO_TABELA, 2)
                               ELSE ROUND(I.QUANTIDADE_PESO * I.VALOR_UNITARIO_TABELA, 2)
                                    + ROUND(ROUND(I.QUANTIDADE_PESO, 2) * I.VALOR_UNITARIO_TABELA, 2)
                                      * CF.ALIQUOTA_IPI / 100 END
                        ELSE I.QUANTIDADE_EXPEDIDO * I.VALOR_UNITARIO_TABELA * (1 + NVL(CF.ALIQUOTA_IPI, 0) / 100) END, 0))");

// The chart's value of the item: at the table price for an agent whose
// commission already holds the agreement (COMPOSICAO 'O'), else at the sale price.
const QString ChartValue = QStringLiteral(R"(NVL(CASE WHEN PR.CODIGO_UNIDADE_MEDIDA = 'KG'
                        THEN ROUND(ROUND(I.QUANTIDADE_PESO, 2)
                                   * CASE WHEN TC.COMPOSICAO = 'O' THEN I.VALOR_UNITARIO_TABELA ELSE I.VALOR_UNITARIO END, 2)
                        ELSE I.QUANTIDADE_EXPEDIDO
                             * CASE WHEN TC.COMPOSICAO = 'O' THEN I.VALOR_UNITARIO_TABELA ELSE I.VALOR_UNITARIO END END
                   * (1 + NVL(CF.ALIQUOTA_IPI, 0) / 100), 0))");

const QString SummaryAgreement = QStringLiteral(
    "CASE WHEN :DESCONTAR_ACORDO_COMERCIAL = 0 OR TC.COMPOSICAO = 'O' THEN 0 "
    "ELSE NVL(I.DESCONTO_CONTRATUAL, 0) / 100 END");
const QString ChartAgreement = QStringLiteral(
    "CASE WHEN :DESCONTAR_ACORDO_COMERCIAL = 0 THEN 0 "
    "ELSE ROUND(CASE WHEN TC.COMPOSICAO = 'O' THEN 0 ELSE NVL(I.DESCONTO_CONTRATUAL, 0) / 100 END, 2) END");
const QString OrderAgreement = QStringLiteral(
    "CASE WHEN :DESCONTAR_ACORDO_COMERCIAL = 0 THEN 0 ELSE ROUND(NVL(I.DESCONTO_CONTRATUAL, 0) / 100, 2) END");
const QString ReturnAgreement = QStringLiteral(
    "CASE WHEN :DESCONTAR_ACORDO_COMERCIAL = 0 OR NVL(P.DEVOLUCAO_VENDA, 0) = 0 THEN 0 "
    "ELSE ROUND(NVL(P.DESCONTO_FINANCEIRO_DEVOLUCAO, 0) / P.DEVOLUCAO_VENDA, 4) END");

// The tables of a sales branch. product is the join condition of PR.
QString salesTables(const QString &productJoin, bool withClient)
{
    QString t = QStringLiteral(R"(
          FROM KOVRA_VEN.PEDIDO P
          JOIN KOVRA_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO
          JOIN KOVRA_VEN.PRODUTO PR ON %1
          JOIN KOVRA_VEN.LINHA L ON L.SEQUENCIAL_LINHA = PR.SEQUENCIAL_LINHA
          JOIN KOVRA_VEN.CATEGORIA_PEDIDO CP ON CP.SEQUENCIAL_CATEGORIA_PEDIDO = P.SEQUENCIAL_CATEGORIA_PEDIDO
          JOIN KOVRA_FIN.REGIAO_VENDA RV ON RV.SEQUENCIAL_REGIAO_VENDA = P.SEQUENCIAL_REGIAO_VENDA
          JOIN KOVRA_FIN.REPRESENTANTE RE ON RE.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE)")
                    .arg(productJoin);
    if (withClient)
        t += QStringLiteral(R"(
          JOIN KOVRA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE)");
    t += QStringLiteral(R"(
          LEFT JOIN KOVRA_FIS.CLASSIFICACAO_FISCAL CF ON CF.ID_CLASSIFICACAO_FISCAL = PR.ID_CLASSIFICACAO_FISCAL
          LEFT JOIN KOVRA_FIN.TIPO_COMISSAO TC ON TC.ID_TIPO_COMISSAO = RE.ID_TIPO_COMISSAO
          LEFT JOIN KOVRA_VEN.EQUIPE_VENDA EV ON EV.ID_EQUIPE_VENDA = P.ID_EQUIPE_VENDA
          LEFT JOIN (SELECT DS.SEQUENCIAL_PEDIDO, DS.VALOR, SUM(%1) BASE
                       FROM (SELECT N.SEQUENCIAL_PEDIDO, SUM(D.VALOR) VALOR
                               FROM KOVRA_MAT.NOTA_SAIDA N
                               JOIN KOVRA_MAT.NOTA_SAIDA_DESCONTO D ON D.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA
                              GROUP BY N.SEQUENCIAL_PEDIDO) DS
                       JOIN KOVRA_VEN.ITEM_PEDIDO I2 ON I2.SEQUENCIAL_PEDIDO = DS.SEQUENCIAL_PEDIDO
                      GROUP BY DS.SEQUENCIAL_PEDIDO, DS.VALOR) DN ON DN.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO
          JOIN KOVRA_RH.FUNCIONARIO FU ON FU.USERNAME = USER)")
             .arg(shareBase(QStringLiteral("I2")));
    return t;
}

const QString ReturnTables = QStringLiteral(R"(
          FROM KOVRA_VEN.V_DEVOLUCAO_VENDA P
          JOIN KOVRA_MAT.ITEM_ENTRADA E ON E.SEQUENCIAL_NOTA_ENTRADA = P.SEQUENCIAL_NOTA_ENTRADA
                                       AND E.CODIGO_MATERIAL = P.CODIGO_MATERIAL
          JOIN KOVRA_RH.FUNCIONARIO FU ON FU.USERNAME = USER)");

// Where the columns of the conditions come from in a branch.
struct Columns
{
    QString period;    // the date the period selects on
    QString teamCode;  // the team's code, null as 0
    QString group;     // the sales group, null as 0
    QString operation; // the category's operation
};

const Columns SalesColumns{QStringLiteral("TRUNC(P.DATA_FATURAMENTO)"), QStringLiteral("NVL(EV.CODIGO_EQUIPE_VENDA, 0)"),
                           QStringLiteral("NVL(RV.ID_GRUPO_REGIAO_VENDA, NVL(EV.ID_GRUPO_REGIAO_VENDA, 0))"),
                           QStringLiteral("CP.OPERACAO")};
const Columns ReturnColumns{QStringLiteral("P.DATA_LIVRO"), QStringLiteral("NVL(P.CODIGO_EQUIPE_VENDA, 0)"),
                            QStringLiteral("NVL(P.ID_GRUPO_REGIAO_VENDA, 0)"), QStringLiteral("P.OPERACAO")};

struct Rules
{
    // A user who sees every team's orders (VISUALIZAR_PEDIDOS) sees them here too.
    bool teamVisibilityException = true;
    // An order without a team passes a team filter when its agent is a member of the team.
    bool teamMembers = true;
    // The line-code marker "/*FILTRO*/".
    bool lineMarker = false;
};

// The conditions both branches share (P is the order, or the return).
QString commonConditions(const Columns &c, const Rules &rules)
{
    QString t = QStringLiteral(R"(
         WHERE (FU.VISUALIZAR_REGIOES = 1
                OR P.SEQUENCIAL_REGIAO_VENDA IN (SELECT RU.SEQUENCIAL_REGIAO_VENDA
                                                   FROM KOVRA_FIN.REGIAO_USUARIO RU
                                                  WHERE RU.USUARIO = USER))
           AND ()");
    if (rules.teamVisibilityException)
        t += QStringLiteral("FU.VISUALIZAR_PEDIDOS = 1\n                OR ");
    t += QStringLiteral(R"(P.ID_EQUIPE_VENDA IS NULL
                OR P.ID_EQUIPE_VENDA IN (SELECT EU.ID_EQUIPE_VENDA
                                           FROM KOVRA_VEN.EQUIPE_VENDA_USUARIO EU
                                          WHERE EU.USERNAME = TRIM(USER)))
           AND (NVL(P.CODIGO_EMPRESA, 0) IN (SELECT CI.NUMERO FROM KOVRA.CLAUSULA_IN CI WHERE CI.CHAVE = 2)
                OR 0 IN (SELECT CI.NUMERO FROM KOVRA.CLAUSULA_IN CI WHERE CI.CHAVE = 2))
           AND P.CODIGO_EMPRESA IN (SELECT EP.CODIGO_EMPRESA FROM KOVRA.EMPRESAS_PERMITIDAS EP)
           AND %1 BETWEEN :DATA_INICIAL AND :DATA_FINAL
           AND (:SEQUENCIAL_REGIAO_VENDA = 0 OR P.SEQUENCIAL_REGIAO_VENDA = :SEQUENCIAL_REGIAO_VENDA)
           AND (:GRUPO_VENDA = 0
                OR %2 IN (SELECT CI.NUMERO FROM KOVRA.CLAUSULA_IN CI WHERE CI.CHAVE = 1))
           AND (:CODIGO_REPRESENTANTE = 0 OR P.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE)
           AND ((:INCLUIR_REDE = 0 AND P.CODIGO_CLIENTE = :CODIGO_CLIENTE)
                OR :CODIGO_CLIENTE = 0
                OR (:INCLUIR_REDE = 1
                    AND P.CODIGO_CLIENTE IN (SELECT RC.CODIGO_CLIENTE
                                               FROM KOVRA_FIN.CLIENTE RC
                                              WHERE RC.CGC = :CGC_CLIENTE
                                                 OR RC.CGC_MATRIZ IN (SELECT MC.CGC_MATRIZ FROM KOVRA_FIN.CLIENTE MC
                                                                       WHERE MC.CGC = :CGC_CLIENTE)
                                                 OR RC.CGC IN (SELECT MC.CGC_MATRIZ FROM KOVRA_FIN.CLIENTE MC
                                                                WHERE MC.CGC = :CGC_CLIENTE)
                                                 OR RC.CGC_MATRIZ = :CGC_CLIENTE)))
)")
             .arg(c.period, c.group);
    if (rules.teamMembers) {
        t += QStringLiteral(R"(           AND ((P.ID_EQUIPE_VENDA IS NOT NULL
                 AND (:CODIGO_EQUIPE_VENDA = 0 OR %1 = :CODIGO_EQUIPE_VENDA))
                OR (P.ID_EQUIPE_VENDA IS NULL
                    AND (:CODIGO_EQUIPE_VENDA = 0
                         OR P.CODIGO_REPRESENTANTE IN (SELECT M.CODIGO_REPRESENTANTE
                                                         FROM KOVRA_VEN.EQUIPE_VENDA_MEMBRO M
                                                         JOIN KOVRA_VEN.EQUIPE_VENDA EM ON EM.ID_EQUIPE_VENDA = M.ID_EQUIPE_VENDA
                                                        WHERE EM.CODIGO_EQUIPE_VENDA = :CODIGO_EQUIPE_VENDA))))
)")
                 .arg(c.teamCode);
    } else {
        t += QStringLiteral("           AND (:CODIGO_EQUIPE_VENDA = 0 OR %1 = :CODIGO_EQUIPE_VENDA)\n").arg(c.teamCode);
    }
    t += QStringLiteral(R"(           AND ((:CATEGORIA = 0
                 AND (%1 = :OPERACAO OR :OPERACAO = '0' OR (:OPERACAO = 'VR' AND %1 IN ('V', 'R'))))
                OR (:CATEGORIA = 1 /*FILTRO_CAT*/))
)")
             .arg(c.operation);
    if (rules.lineMarker)
        t += QStringLiteral("           /*FILTRO*/\n");
    return t;
}

// The invoicing rule of a sales branch: an order of an agent who invoices
// (FATURAR 1) counts only with an issued invoice. withDefault reads a missing
// FATURAR as 0; without it such an agent's orders do not count.
QString invoicing(bool withDefault)
{
    const QString faturar = withDefault ? QStringLiteral("NVL(RE.FATURAR, 0)") : QStringLiteral("RE.FATURAR");
    return QStringLiteral(R"(           AND (%1 = 0
                OR (%1 = 1
                    AND EXISTS (SELECT 1 FROM KOVRA_MAT.NOTA_SAIDA NS
                                 WHERE NS.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO AND NS.SITUACAO = 'I'))))")
        .arg(faturar);
}

// The columns of the grouped figures, over detail rows with QUANTIDADE, PESO,
// VALOR, VALORVENDA, PORCENTAGEM_ABATIMENTO and PRAZO (the order's average
// payment term; each item row carries its order's).
const QString NetValue = QStringLiteral("(SUM(VALOR) - SUM(VALOR * PORCENTAGEM_ABATIMENTO))");

QString groupedFigures()
{
    return QStringLiteral(R"(
               SUM(QUANTIDADE) QUANTIDADE,
               %1 VALOR,
               SUM(VALORVENDA) VALORVENDA,
               SUM(PESO) PESO,
               DATA_INICIAL,
               DATA_FINAL,
               SUM(SUM(QUANTIDADE)) OVER () QUANTIDADE_TOTAL,
               SUM(%1) OVER () VALOR_TOTAL,
               SUM(SUM(VALORVENDA)) OVER () VALOR_TOTAL_VENDA,
               SUM(SUM(PESO)) OVER () PESO_TOTAL,
               ROUND(SUM(PESO) / %2, 2) PESO_MEDIO,
               CASE WHEN SUM(PESO) = 0 OR SUM(SUM(PESO)) OVER () = 0 THEN 0
                    ELSE ROUND(SUM(PESO) * 100 / SUM(SUM(PESO)) OVER (), 4) END PERCENTUAL_PESO,
               CASE WHEN SUM(VALOR) = 0 OR SUM(%1) OVER () = 0 THEN 0
                    ELSE ROUND(%1 * 100 / SUM(%1) OVER (), 4) END PERCENTUAL_VALOR,
               CASE WHEN SUM(PESO) = 0 THEN 0 ELSE ROUND(%1 / SUM(PESO), 2) END PRECO_MEDIO,
               CASE WHEN SUM(PESO) = 0 THEN 0
                    ELSE ROUND(AVG(PRAZO), 2) END PRAZO_MEDIO)")
        .arg(NetValue, PeriodDays);
}

// The value columns of a sales detail row of the summary and the products.
QString salesValueColumns()
{
    return QStringLiteral(R"(
               TRUNC(NVL(I.QUANTIDADE_EXPEDIDO, 0), 2) QUANTIDADE,
               NVL(ROUND(I.QUANTIDADE_PESO, 2), 0) PESO,
               %1
               - %2 VALORVENDA,
               %3
               - %2
               + %4 VALOR,
               %5 PORCENTAGEM_ABATIMENTO,)")
        .arg(TableValue, DiscountShare, SaleValue, InvoiceIpiAndFreight, SummaryAgreement)
        + PeriodColumns;
}

const QString ReturnValueColumns = QStringLiteral(R"(
               -NVL(P.QUANTIDADE, 0) QUANTIDADE,
               -NVL(P.DEVOLUCAO_PESO, 0) PESO,
               -NVL(P.DEVOLUCAO_VENDA, 0) VALORVENDA,
               -NVL(P.DEVOLUCAO_VENDA, 0) VALOR,
               )") + ReturnAgreement + QStringLiteral(" PORCENTAGEM_ABATIMENTO,") + PeriodColumns;

const QString LineText = QStringLiteral("TO_CHAR(%1, '000') || ' - ' || %2 LINHA");

QString summaryByLineText()
{
    const Rules rules{.lineMarker = true};
    QString t = QStringLiteral(R"(
SELECT /*PRG 335*/ *
  FROM (SELECT USER USUARIO,
               SEQUENCIAL_LINHA,
               LINHA,)") + groupedFigures()
                + QStringLiteral(R"(
          FROM (SELECT L.SEQUENCIAL_LINHA,
               PZ.PRAZO,
               )") + LineText.arg(QStringLiteral("L.CODIGO_LINHA"), QStringLiteral("L.DESCRICAO")) + QLatin1Char(',')
                + salesValueColumns()
                + salesTables(QStringLiteral("PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO"), false) + OrderTermJoin
                + invoiceIpiAndFreightJoin(QString()) + commonConditions(SalesColumns, rules) + invoicing(true)
                + QStringLiteral(R"(
        UNION ALL
        SELECT P.SEQUENCIAL_LINHA,
               )") + OrderTerm + QStringLiteral(R"(,
               )") + LineText.arg(QStringLiteral("P.CODIGO_LINHA"), QStringLiteral("P.DESCRICAO_LINHA"))
                + QLatin1Char(',') + ReturnValueColumns + ReturnTables + commonConditions(ReturnColumns, rules)
                + QStringLiteral(R"(           AND :DESCONSIDERAR_DEVOLUCOES = 0)
         WHERE VALOR <> 0 OR VALORVENDA <> 0
         GROUP BY SEQUENCIAL_LINHA, LINHA, DATA_INICIAL, DATA_FINAL)
 ORDER BY PERCENTUAL_PESO DESC
)");
    return t;
}

QString productsOfLineText()
{
    const Rules rules;
    QString t = QStringLiteral(R"(
SELECT /*PRG 335*/ * FROM(
        SELECT USER USUARIO,
               CODIGO_PRODUTO,
               SEQUENCIAL_PRODUTO,
               NOME,
               NOME_1,
               DESCRICAO,
               CODIGO_UNIDADE_MEDIDA,
               LINHA,
               SEQUENCIAL_LINHA,)") + groupedFigures()
                + QStringLiteral(R"(
          FROM (SELECT L.SEQUENCIAL_LINHA,
               PZ.PRAZO,
               )") + LineText.arg(QStringLiteral("L.CODIGO_LINHA"), QStringLiteral("L.DESCRICAO"))
                + QStringLiteral(R"(,
               PR.CODIGO_PRODUTO,
               I.SEQUENCIAL_PRODUTO,
               PR.DESCRICAO NOME,
               PR.CODIGO_PRODUTO || ' - ' || PR.DESCRICAO NOME_1,
               PR.CODIGO_UNIDADE_MEDIDA,
               PR.DESCRICAO DESCRICAO,)")
                + salesValueColumns()
                + salesTables(QStringLiteral("PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO"), false) + OrderTermJoin
                + invoiceIpiAndFreightJoin(ProductsOfLine) + commonConditions(SalesColumns, rules)
                + QStringLiteral("           AND L.SEQUENCIAL_LINHA = :SEQUENCIAL_LINHA\n") + invoicing(false)
                + QStringLiteral(R"(
        UNION ALL
        SELECT P.SEQUENCIAL_LINHA,
               )") + OrderTerm + QStringLiteral(R"(,
               )") + LineText.arg(QStringLiteral("P.CODIGO_LINHA"), QStringLiteral("P.DESCRICAO_LINHA"))
                + QStringLiteral(R"(,
               P.CODIGO_PRODUTO,
               P.SEQUENCIAL_PRODUTO,
               P.DESCRICAO_PRODUTO NOME,
               P.CODIGO_PRODUTO || ' - ' || P.DESCRICAO_PRODUTO NOME_1,
               P.CODIGO_UNIDADE_MEDIDA,
               P.DESCRICAO_PRODUTO DESCRICAO,)")
                + ReturnValueColumns + ReturnTables + commonConditions(ReturnColumns, rules)
                + QStringLiteral(R"(           AND P.SEQUENCIAL_LINHA = :SEQUENCIAL_LINHA
           AND :DESCONSIDERAR_DEVOLUCOES = 0)
         WHERE VALOR <> 0 OR VALORVENDA <> 0
         GROUP BY LINHA, SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, NOME, NOME_1, DATA_INICIAL, DATA_FINAL,
                  CODIGO_UNIDADE_MEDIDA, DESCRICAO, SEQUENCIAL_LINHA)
 ORDER BY DESCRICAO
)");
    return t;
}

QString ordersOfProductText()
{
    const Rules rules{.teamVisibilityException = false};
    QString t = QStringLiteral(R"(
SELECT /*PRG 335*/ * FROM(
        SELECT DATA_EMISSAO,
               NUMERO_PEDIDO,
               SEQUENCIAL_PEDIDO,
               CODIGO_EMPRESA,
               CODIGO_REPRESENTANTE,
               REPRESENTANTE,
               CODIGO_CLIENTE,
               CLIENTE,
               DATA_INICIAL,
               DATA_FINAL,
               SUM(PESO) PESO,
               SUM(VALOR) VALOR,
               SUM(VALOR_TOTAL) - SUM(VALOR_TOTAL * PORCENTAGEM_ABATIMENTO) VALOR_TOTAL,
               CASE WHEN SUM(PESO) = 0 THEN 0 ELSE ROUND(MAX(PRAZO_MEDIO), 2) END PRAZO_MEDIO,
               CASE WHEN SUM(PESO) = 0 THEN 0
                    ELSE ROUND((SUM(VALOR_TOTAL) - SUM(VALOR_TOTAL * PORCENTAGEM_ABATIMENTO)) / SUM(PESO), 2) END VALOR_MEDIO
          FROM (SELECT P.DATA_EMISSAO,
               P.NUMERO_PEDIDO,
               P.SEQUENCIAL_PEDIDO,
               P.CODIGO_EMPRESA,
               P.CODIGO_REPRESENTANTE,
               RE.RAZAO_SOCIAL REPRESENTANTE,
               P.CODIGO_CLIENTE,
               C.RAZAO_SOCIAL CLIENTE,
               NVL(ROUND(I.QUANTIDADE_PESO, 2), 0) PESO,
               I.VALOR_UNITARIO VALOR,
               )") + SaleValue + QStringLiteral("\n               - ") + DiscountShare
                + QStringLiteral("\n               + ") + InvoiceIpiAndFreight + QStringLiteral(R"( VALOR_TOTAL,
               )") + OrderAgreement + QStringLiteral(R"( PORCENTAGEM_ABATIMENTO,
               KOVRA_VEN.PRAZO_MEDIO_PEDIDO(P.SEQUENCIAL_PEDIDO) PRAZO_MEDIO,)")
                + PeriodColumns
                + salesTables(QStringLiteral("PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO"), true)
                + invoiceIpiAndFreightJoin(QStringLiteral("S.SEQUENCIAL_PRODUTO = :CODIGO_PRODUTO"))
                + commonConditions(SalesColumns, rules)
                + QStringLiteral(R"(           AND I.SEQUENCIAL_PRODUTO = :CODIGO_PRODUTO
           AND L.SEQUENCIAL_LINHA = :SEQUENCIAL_LINHA
)") + invoicing(false)
                + QStringLiteral(R"(
        UNION ALL
        SELECT P.DATA_EMISSAO,
               P.NUMERO_PEDIDO,
               P.SEQUENCIAL_PEDIDO,
               P.CODIGO_EMPRESA,
               P.CODIGO_REPRESENTANTE,
               P.RAZAO_SOCIAL_REPRESENTANTE REPRESENTANTE,
               P.CODIGO_CLIENTE,
               P.RAZAO_SOCIAL_CLIENTE CLIENTE,
               -NVL(P.DEVOLUCAO_PESO, 0) PESO,
               E.VALOR_UNITARIO_ITEM VALOR,
               -NVL(P.DEVOLUCAO_VENDA, 0) VALOR_TOTAL,
               )") + ReturnAgreement + QStringLiteral(R"( PORCENTAGEM_ABATIMENTO,
               0 PRAZO_MEDIO,)")
                + PeriodColumns + ReturnTables + commonConditions(ReturnColumns, rules)
                + QStringLiteral(R"(           AND P.SEQUENCIAL_PRODUTO = :CODIGO_PRODUTO
           AND P.SEQUENCIAL_LINHA = :SEQUENCIAL_LINHA
           AND :DESCONSIDERAR_DEVOLUCOES = 0)
         GROUP BY DATA_EMISSAO, NUMERO_PEDIDO, SEQUENCIAL_PEDIDO, CODIGO_REPRESENTANTE, CODIGO_EMPRESA,
                  REPRESENTANTE, CODIGO_CLIENTE, CLIENTE, DATA_INICIAL, DATA_FINAL
        HAVING SUM(VALOR_TOTAL) - SUM(VALOR_TOTAL * PORCENTAGEM_ABATIMENTO) <> 0)
)");
    return t;
}

QString productChartText()
{
    const Rules rules{.teamVisibilityException = false, .teamMembers = false};
    // The items billed as themselves carry the IPI and freight of their
    // product's invoice lines and take their order's term from PZ; the few
    // billed as another product carry neither freight nor PZ's join (with it
    // the planner estimates a row or two and loops over the discounts'
    // derived table) and call the term function per row.
    auto salesBranch = [&](const QString &productJoin, const QString &billing, bool billedAsItself) {
        QString b = QStringLiteral(R"(
        SELECT L.SEQUENCIAL_LINHA,
               )") + LineText.arg(QStringLiteral("L.CODIGO_LINHA"), QStringLiteral("L.DESCRICAO"))
                    + QStringLiteral(R"(,
               PR.SEQUENCIAL_PRODUTO,
               PR.DESCRICAO NOME,
               PR.CODIGO_UNIDADE_MEDIDA,
               )") + (billedAsItself ? QStringLiteral("PZ.PRAZO") : OrderTerm) + QStringLiteral(R"(,
               TRUNC(NVL(I.QUANTIDADE_EXPEDIDO, 0), 2) QUANTIDADE,
               NVL(ROUND(I.QUANTIDADE_PESO, 2), 0) PESO,
               )") + ChartValue + QStringLiteral("\n               - ") + DiscountShare;
        if (billedAsItself)
            b += QStringLiteral("\n               + ") + InvoiceIpiAndFreight;
        b += QStringLiteral(" VALOR,\n               ") + ChartAgreement + QStringLiteral(" PORCENTAGEM_ABATIMENTO,")
             + PeriodColumns + salesTables(productJoin, false)
             + (billedAsItself ? OrderTermJoin + invoiceIpiAndFreightJoin(ProductsOfLine) : QString())
             + commonConditions(SalesColumns, rules)
             + QStringLiteral("           AND ") + billing
             + QStringLiteral("\n           AND L.SEQUENCIAL_LINHA = :SEQUENCIAL_LINHA\n") + invoicing(false);
        return b;
    };
    QString t = QStringLiteral(R"(
WITH PRODUTOS AS (
        SELECT SEQUENCIAL_LINHA,
               LINHA,
               SEQUENCIAL_PRODUTO,
               NOME,
               CODIGO_UNIDADE_MEDIDA,
               SUM(QUANTIDADE) QUANTIDADE,
               SUM(PESO) PESO,
               SUM(VALOR) - SUM(VALOR * PORCENTAGEM_ABATIMENTO) VALOR,
               DATA_INICIAL,
               DATA_FINAL,
               CASE WHEN SUM(PESO) = 0 THEN 0
                    ELSE ROUND(AVG(PRAZO), 2) END PRAZO_MEDIO,
               ROUND(SUM(PESO) / )") + PeriodDays + QStringLiteral(R"(, 2) PESO_MEDIO,
               CASE WHEN SUM(SUM(PESO)) OVER () = 0 THEN 0
                    ELSE ROUND(SUM(PESO) * 100 / SUM(SUM(PESO)) OVER (), 4) END PERCENTUAL
          FROM ()") + salesBranch(QStringLiteral("PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO"),
                              QStringLiteral("I.SEQUENCIAL_PRODUTO_FATURAMENTO IS NULL"), true)
                + QStringLiteral("\n        UNION ALL")
                + salesBranch(QStringLiteral("PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO_FATURAMENTO"),
                              QStringLiteral("I.SEQUENCIAL_PRODUTO_FATURAMENTO IS NOT NULL"), false)
                + QStringLiteral(R"(
        UNION ALL
        SELECT P.SEQUENCIAL_LINHA,
               )") + LineText.arg(QStringLiteral("P.CODIGO_LINHA"), QStringLiteral("P.DESCRICAO_LINHA"))
                + QStringLiteral(R"(,
               P.SEQUENCIAL_PRODUTO,
               P.DESCRICAO_PRODUTO NOME,
               P.CODIGO_UNIDADE_MEDIDA,
               )") + OrderTerm + QStringLiteral(R"(,
               -NVL(P.QUANTIDADE, 0) QUANTIDADE,
               -NVL(P.DEVOLUCAO_PESO, 0) PESO,
               -NVL(P.DEVOLUCAO_VENDA, 0) VALOR,
               )") + ReturnAgreement + QStringLiteral(" PORCENTAGEM_ABATIMENTO,") + PeriodColumns + ReturnTables
                + commonConditions(ReturnColumns, rules)
                + QStringLiteral(R"(           AND P.SEQUENCIAL_LINHA = :SEQUENCIAL_LINHA
           AND :DESCONSIDERAR_DEVOLUCOES = 0) DET
         WHERE VALOR <> 0
         GROUP BY SEQUENCIAL_LINHA, LINHA, SEQUENCIAL_PRODUTO, NOME, DATA_INICIAL, DATA_FINAL, CODIGO_UNIDADE_MEDIDA),
ORDENADOS AS (
        SELECT PRODUTOS.*,
               ROW_NUMBER() OVER (ORDER BY PERCENTUAL DESC, SEQUENCIAL_PRODUTO) POSICAO
          FROM PRODUTOS)
SELECT /*PRG 335*/ SEQUENCIAL_LINHA, LINHA, SEQUENCIAL_PRODUTO, NOME, CODIGO_UNIDADE_MEDIDA, QUANTIDADE, PESO,
       VALOR, DATA_INICIAL, DATA_FINAL, PRAZO_MEDIO, PESO_MEDIO, PERCENTUAL
  FROM ORDENADOS
 WHERE POSICAO <= 9
UNION ALL
SELECT SEQUENCIAL_LINHA, LINHA, 0, 'OUTROS', NULL, SUM(QUANTIDADE), SUM(PESO),
       SUM(VALOR), DATA_INICIAL, DATA_FINAL, SUM(PRAZO_MEDIO), SUM(PESO_MEDIO), SUM(PERCENTUAL)
  FROM ORDENADOS
 WHERE POSICAO >= 10
 GROUP BY SEQUENCIAL_LINHA, LINHA, DATA_INICIAL, DATA_FINAL
 ORDER BY PERCENTUAL DESC
)");
    return t;
}

// The statement texts are built once, at first use.
template <QString (*build)()>
QStringList built()
{
    static const QStringList text = lines(build());
    return text;
}

} // namespace

QStringList summaryByLine()
{
    return built<summaryByLineText>();
}

QStringList productsOfLine()
{
    return built<productsOfLineText>();
}

QStringList ordersOfProduct()
{
    return built<ordersOfProductText>();
}

QStringList productChart()
{
    return built<productChartText>();
}

QStringList pickLines()
{
    return {QStringLiteral("Select * "), QStringLiteral("  From (select l.codigo_linha, l.descricao, l.sigla"),
            QStringLiteral("  from kovra_ven.linha l"), QStringLiteral("order by l.descricao)")};
}

QStringList pickCategories()
{
    return {QStringLiteral("Select * "),
            QStringLiteral("  From (select c.sequencial_categoria_pedido codigo_categoria, c.descricao"),
            QStringLiteral("  from kovra_ven.categoria_pedido c"),
            QStringLiteral(" where (c.operacao = :OPERACAO or :OPERACAO = '0'"),
            QStringLiteral("        or (:OPERACAO = 'VR' and c.operacao in ('V', 'R')))"),
            QStringLiteral("order by c.descricao)")};
}

QStringList pickSalesGroups()
{
    return {QStringLiteral("select id_grupo_regiao_venda , descricao  from kovra_fin.grupo_regiao_venda Where "
                           "grupo_regiao_venda.id_grupo_regiao_venda not in (select numero from kovra.clausula_in "
                           "where chave = 1)")};
}

bool parseCode(const QString &text, int *code)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    const QString trimmed = text.trimmed();
    if (!digits.match(trimmed).hasMatch())
        return false;
    *code = trimmed.toInt();
    return true;
}

bool parseCodeList(const QString &text, QList<int> *codes, QString *bad)
{
    QList<int> parsed;
    for (const QString &piece : text.split(QLatin1Char(','))) {
        int code = 0;
        if (!parseCode(piece, &code)) {
            if (bad)
                *bad = piece.trimmed();
            codes->clear();
            return false;
        }
        parsed << code;
    }
    *codes = parsed;
    return true;
}

void setDisplayFormats(Query &result, std::initializer_list<const char *> fields, const QString &format)
{
    for (const char *name : fields) {
        if (Field *f = result.findField(QString::fromLatin1(name)))
            f->setDisplayFormat(format);
    }
}

} // namespace SummaryStatements
