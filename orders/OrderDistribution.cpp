/*
 * Builds the SQL for spreading an order's item quantities over numbered client columns, checks a
 * typed quantity against the item's quantity, and fits the grid to the columns in use. The
 * statements and the loops run from 1 to Colunas, so field names such as QUANTIDADE_1 must exist
 * up to that number in the table and in the datasets. For display, montaLayout reads the open
 * datasets into a Layout and aplicaLayout then carries it to the grid. The quantity checks work on
 * the distribution dataset's current row.
 */
#include "OrderDistribution.h"

#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DataGridColumn.h"

namespace OrderDistribution {

namespace {

// Repeats a template once per column, and arg() replaces every %1 in it with the column number.
// "NVL(D.QUANTIDADE_%1, 0)" joined by " + " gives "NVL(D.QUANTIDADE_1, 0) + NVL(D.QUANTIDADE_2,
// 0)" and so on.
QString lista(const QString &modelo, const QString &separador)
{
    QStringList partes;
    for (int n = 1; n <= Colunas; ++n)
        partes << modelo.arg(n);
    return partes.join(separador);
}

// The order's distribution rows.
const QString kLinhasDoPedido = QStringLiteral(
    "SEQUENCIAL_ITEM_PEDIDO IN (SELECT I.SEQUENCIAL_ITEM_PEDIDO FROM KOVRA_VEN.ITEM_PEDIDO I "
    "WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO)");

} // namespace

// The outer join keeps items that have no distribution row yet; their total is 0. For unshipped
// items not sold by unit, QUANTIDADE_ITEM divides the quantity by the unit weight: 50 at 20 gives
// 2.5, while 10 at 20 gives 0.5 and is raised to 1.
QString sqlItemDistribuicaoRede()
{
    const QString total = lista(QStringLiteral("NVL(D.QUANTIDADE_%1, 0)"), QStringLiteral(" + "));
    // NULLIF turns a zero weight into null, so the division yields null instead of an Oracle error
    // and the CASE falls through to 1.
    const QString pesoUnidade = QStringLiteral("NULLIF(NVL(IP.PESO_MEDIO_ESTOQUE, P.PESO_LIQUIDO), 0)");
    return QStringLiteral("SELECT D.ID_PEDIDO_DISTRIBUICAO_REDE, IP.SEQUENCIAL_ITEM_PEDIDO,\n")
           + lista(QStringLiteral("       D.CODIGO_CLIENTE_%1, D.QUANTIDADE_%1,\n"
                                  "       (SELECT C.NOME_FANTAZIA FROM KOVRA_FIN.CLIENTE C "
                                  "WHERE C.CODIGO_CLIENTE = D.CODIGO_CLIENTE_%1) NOME_FANTASIA_%1"),
                   QStringLiteral(",\n"))
           + QStringLiteral(",\n       ") + total + QStringLiteral(" TOTAL_DISTRIBUIDO,\n       SUM(") + total
           + QStringLiteral(") OVER () TOTAL_DISTRIBUIDO_GERAL,\n"
                            "       P.CODIGO_PRODUTO, P.DESCRICAO, IP.QUANTIDADE,\n"
                            "       CASE WHEN IP.EXPEDIDO = 1 THEN NVL(NULLIF(IP.QUANTIDADE_EXPEDIDO, 0), IP.QUANTIDADE)\n"
                            "            WHEN IP.TIPO_UNIDADE_MEDIDA = 'U' THEN NVL(IP.QUANTIDADE, 1)\n"
                            "            WHEN NVL(IP.QUANTIDADE, 0) / ")
           + pesoUnidade + QStringLiteral(" >= 1 THEN IP.QUANTIDADE / ") + pesoUnidade
           + QStringLiteral("\n            ELSE 1 END QUANTIDADE_ITEM,\n"
                            "       CASE WHEN IP.EXPEDIDO = 1 THEN NVL(NULLIF(IP.QUANTIDADE_PESO, 0), IP.QUANTIDADE)\n"
                            "            WHEN IP.TIPO_UNIDADE_MEDIDA = 'U' THEN IP.QUANTIDADE * NVL(NVL(IP.PESO_MEDIO_ESTOQUE, "
                            "P.PESO_LIQUIDO), 0)\n"
                            "            ELSE NVL(IP.QUANTIDADE, 0) END PESO_ITEM,\n"
                            "       DECODE(IP.TIPO_UNIDADE_MEDIDA, 'U', 'UN', 'KG') TIPO_UNIDADE_MEDIDA\n"
                            "  FROM KOVRA_VEN.ITEM_PEDIDO IP\n"
                            "  JOIN KOVRA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO\n"
                            "  LEFT OUTER JOIN KOVRA_VEN.PEDIDO_DISTRIBUICAO_REDE D ON D.SEQUENCIAL_ITEM_PEDIDO = "
                            "IP.SEQUENCIAL_ITEM_PEDIDO\n"
                            " WHERE IP.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO");
}

// Writes the quantities alone, leaving the client codes as they are; the row is found by the old
// key value.
QString sqlAtualizaQuantidades()
{
    return QStringLiteral("UPDATE KOVRA_VEN.PEDIDO_DISTRIBUICAO_REDE\n   SET ")
           + lista(QStringLiteral("QUANTIDADE_%1 = :QUANTIDADE_%1"), QStringLiteral(", "))
           + QStringLiteral("\n WHERE ID_PEDIDO_DISTRIBUICAO_REDE = :OLD_ID_PEDIDO_DISTRIBUICAO_REDE");
}

// One SELECT per column, taken from the order's lowest-numbered distribution row that has a client
// in that column, so a column without clients returns nothing. The trailing "F." qualifies the
// column name that opens kLinhasDoPedido.
QString sqlLocalizaColuna()
{
    return lista(QStringLiteral("SELECT D.CODIGO_CLIENTE_%1 CODIGO_CLIENTE, %1 COLUNA FROM KOVRA_VEN.PEDIDO_DISTRIBUICAO_REDE D\n"
                                " WHERE D.ID_PEDIDO_DISTRIBUICAO_REDE = (SELECT MIN(F.ID_PEDIDO_DISTRIBUICAO_REDE) "
                                "FROM KOVRA_VEN.PEDIDO_DISTRIBUICAO_REDE F\n"
                                "   WHERE F.CODIGO_CLIENTE_%1 IS NOT NULL AND F.")
                     + kLinhasDoPedido + QStringLiteral(")"),
                 QStringLiteral("\nUNION ALL\n"))
           + QStringLiteral("\nORDER BY 2");
}

// Wraps the statement above after cutting off its final ORDER BY. The text measured here must stay
// identical to that ending, or the cut leaves broken SQL.
QString sqlLocalizaColunaCliente()
{
    return QStringLiteral("SELECT X.CODIGO_CLIENTE, X.COLUNA FROM (\n")
           + sqlLocalizaColuna().chopped(QStringLiteral("\nORDER BY 2").size())
           + QStringLiteral(") X\n WHERE X.CODIGO_CLIENTE = :CODIGO_CLIENTE\n ORDER BY X.COLUNA");
}

// ORDEM_ENTREGA numbers the deliveries by date and MAIOR_ENTREGA repeats their count on every row:
// three deliveries give 1, 2, 3, with 3 beside each.
QString sqlEntregas()
{
    return QStringLiteral(
        "SELECT E.ID_PEDIDO_DISTR_REDE_ENTREGA, E.SEQUENCIAL_PEDIDO, E.DATA_ENTREGA,\n"
        "       ROW_NUMBER() OVER (ORDER BY E.DATA_ENTREGA) ORDEM_ENTREGA,\n"
        "       COUNT(*) OVER () MAIOR_ENTREGA,\n"
        "       P.CODIGO_CLIENTE,\n"
        "       SUBSTR(KOVRA_FIN.PKG_CLIENTE.RETORNA_NOME_CLIENTE(P.CODIGO_CLIENTE, P.CODIGO_EMPRESA), 1, 60) NOME_CLIENTE\n"
        "  FROM KOVRA_VEN.PEDIDO_DISTRIB_REDE_ENTREGA E\n"
        "  JOIN KOVRA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = E.SEQUENCIAL_PEDIDO\n"
        " WHERE E.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO\n"
        " ORDER BY E.DATA_ENTREGA");
}

// Sums the current row as it would stand with novoValor in place of the stored value of coluna.
// With 10, 20 and 5 stored, typing 8 in column 2 gives 23. A coluna outside the range leaves the
// stored values as they are.
Decimal totalDistribuido(const Query &distribuicao, const QVariant &novoValor, int coluna)
{
    if (!distribuicao.isActive() || distribuicao.isEmpty())
        return Decimal();
    Decimal total;
    for (int n = 1; n <= Colunas; ++n) {
        if (n == coluna) {
            // Null or blank input counts as zero, so clearing a cell frees its quantity.
            const QString texto = novoValor.toString().trimmed();
            if (!novoValor.isNull() && !texto.isEmpty())
                total += Decimal::fromVariant(novoValor);
            continue;
        }
        const Field &campo = distribuicao.fieldByName(QStringLiteral("QUANTIDADE_%1").arg(n));
        if (!campo.isNull())
            total += campo.asDecimal();
    }
    return total;
}

QString textoExcedeQuantidade()
{
    return QStringLiteral("Operação não permitida! A quantidade total distribuída não pode ultrapassar a quantidade do "
                          "pedido. Por favor verifique.");
}

// Returns the refusal message, or an empty string when the value is accepted. A total equal to the
// item's quantity passes: with 100 ordered, 100 is accepted and 101 refused.
QString recusaQuantidade(const Query &distribuicao, const QVariant &novoValor, int coluna)
{
    // Tested apart from the total, because a negative value would lower the sum and pass the
    // limit.
    if (!novoValor.isNull() && !novoValor.toString().trimmed().isEmpty() && Decimal::fromVariant(novoValor).isNegative())
        return QStringLiteral("Operação não permitida! A quantidade distribuída não pode ser negativa. Por favor verifique.");
    if (!distribuicao.isActive() || distribuicao.isEmpty())
        return QString();
    const Field &quantidade = distribuicao.fieldByName(QStringLiteral("QUANTIDADE"));
    // A null quantity becomes a limit of zero, which refuses any positive total.
    const Decimal limite = quantidade.isNull() ? Decimal() : quantidade.asDecimal();
    if (totalDistribuido(distribuicao, novoValor, coluna) > limite)
        return textoExcedeQuantidade();
    return QString();
}

// The first distribution row decides which columns are shown. Both datasets are moved, so a caller
// that needs its position must restore it. Without entregas the titles come from the clients,
// otherwise from the delivery dates.
Layout montaLayout(Query &distribuicao, Query *entregas)
{
    Layout layout;
    if (!distribuicao.isActive() || distribuicao.isEmpty())
        return layout;
    distribuicao.first();
    if (entregas)
        entregas->first();
    for (int n = 1; n <= Colunas; ++n) {
        const Field &codigo = distribuicao.fieldByName(QStringLiteral("CODIGO_CLIENTE_%1").arg(n));
        // Skipping before the delivery cursor advances pairs dates with filled columns: if 1 and 3
        // are filled, they take the first and second dates.
        if (codigo.isNull())
            continue;
        QString titulo;
        if (entregas) {
            // With fewer deliveries than filled columns, the remaining columns keep an empty
            // title.
            if (!entregas->eof())
                titulo = entregas->fieldByName(QStringLiteral("DATA_ENTREGA")).asDateTime().toString(QStringLiteral("dd/MM/yyyy"));
            entregas->next();
        } else {
            titulo = codigo.asString() + QLatin1Char('\r')
                     + distribuicao.fieldByName(QStringLiteral("NOME_FANTASIA_%1").arg(n)).asString().left(11);
        }
        layout.colunas << n;
        layout.titulos << titulo;
    }
    layout.larguraBanda = LarguraColuna * int(layout.colunas.size());
    return layout;
}

// Columns are found by field name and those the grid lacks are passed over. Columns outside the
// layout are hidden, so an empty layout hides them all.
void aplicaLayout(DataGrid &grid, const Layout &layout)
{
    DataGridBand *banda = nullptr;
    for (int n = 1; n <= Colunas; ++n) {
        DataGridColumn *coluna = grid.columnByFieldName(QStringLiteral("QUANTIDADE_%1").arg(n));
        if (!coluna)
            continue;
        banda = coluna->band();
        // The position in colunas also indexes titulos, since montaLayout appends to both
        // together. For columns 1 and 3, column 3 has position 1; a column not listed gives -1.
        const int i = int(layout.colunas.indexOf(n));
        coluna->setVisible(i >= 0);
        if (i >= 0) {
            coluna->setCaption(layout.titulos.at(i));
            coluna->setWidth(LarguraColuna);
        }
    }
    // Uses the band of the last column found, which relies on the quantity columns sharing one
    // band.
    if (banda)
        banda->setVisible(!layout.colunas.isEmpty());
}

} // namespace OrderDistribution
