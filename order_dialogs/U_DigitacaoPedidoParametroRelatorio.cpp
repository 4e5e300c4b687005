/*
 * Builds the printout of the order list's orders and sends it to the preview or the printer. One
 * order query feeds every layout: the matrix one walks it order by order and opens the items of
 * each, while the other two embed its text in a larger query that yields one row per item, grouped
 * by order number. The group is built by TabularReport and its header, footer and page breaks are
 * then reworked by hand, so those helpers run only after build(). When the order list asks for
 * print model "B", that model overrides the choices on the form.
 */
#include "U_DigitacaoPedidoParametroRelatorio.h"

#include "ImpressaoMatricial.h"

#include "framework/FuncoesBanco.h"
#include "framework/U_Preview.h"
#include "orders/OrderSeams.h"
#include "orders/OrderStatusSql.h"
#include "platform/core/Decimal.h"
#include "platform/core/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportRenderer.h"
#include "platform/report/TabularReport.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/PrintDialog.h"
#include "platform/ui/RadioGroup.h"

#include <QCheckBox>
#include <QLabel>
#include <QPrinter>
#include <QRegularExpression>
#include <QVBoxLayout>

TF_DigitacaoPedidoParametroRelatorio *F_DigitacaoPedidoParametroRelatorio = nullptr;

namespace {

// The values are the item indexes of RadioGroup1, so this order has to match the captions given to
// setItems in the constructor.
enum Layout { Venda = 0, VendaMatricial = 1, Distribuicao = 2 };
// The values are the item indexes of RadioGroup2, in the order of its captions. The matrix layout
// accepts only the last two; the forms' handlers keep Continuo away from it.
enum Formato { Continuo = 0, UmPorPagina = 1, DoisPorPagina = 2 };

// The items of the orders, one row each with what the reports print of it.
// The raw value follows the item's shipping state and unit (the weighed
// weight or shipped units once shipped); the value shown prices a "KG"
// product not shipped yet by its net weight; the ICMS rate comes from the
// product's ICMS group row for the order's category and the destination
// region of the client's state, and its absence marks the item with "*"; the
// IPI and the freight share (freight type "C": the order's freight spread
// over the items by value) make the item's total.
QString sqlItens()
{
    // Each nested level computes from the aliases of the one inside it. With freight type "C", an
    // order freight of 30 and two shipped items of 100 and 200, the first gets 100 * 30 / 300 =
    // 10.00 of freight; at 10% IPI its tax is 10 + 1.00 on the freight, and its total 100 + 10 +
    // 11 = 121. NULLIF with NVL turns an order worth zero into a zero share instead of a division
    // error. A client without a known state matches no ICMS row, so the item gets "*", rate 0 and
    // no IPI.
    return QStringLiteral(
        "SELECT W.*, W.VALOR_BRUTO + W.VALOR_FRETE_ITEM + W.VALOR_IPI TOTAL_ITEM\n"
        "  FROM (SELECT V.*,\n"
        "               V.VALOR_BRUTO * V.ALIQ_IPI / 100\n"
        "                 + CASE WHEN V.ALIQ_IPI <> 0 AND V.TIPO_FRETE = 'C' THEN ROUND(V.VALOR_FRETE_ITEM * V.ALIQ_IPI / 100, 2)\n"
        "                        ELSE 0 END VALOR_IPI\n"
        "  FROM (SELECT B.*,\n"
        "               CASE WHEN B.TIPO_FRETE = 'C' THEN NVL(ROUND(B.VALOR_TOTAL * B.VALOR_FRETE\n"
        "                      / NULLIF(SUM(B.VALOR_BRUTO) OVER (PARTITION BY B.SEQUENCIAL_PEDIDO), 0), 2), 0) ELSE 0 END VALOR_FRETE_ITEM\n"
        "          FROM (SELECT A.*,\n"
        "                       CASE WHEN A.EXPEDIDO = 0 AND A.CODIGO_UNIDADE_PESO = 'KG'\n"
        "                            THEN ROUND(A.PESO_LIQUIDO * A.VALOR_UNITARIO, 2) ELSE A.VALOR_BRUTO END VALOR_TOTAL,\n"
        "                       NVL(A.ALIQUOTA_ICMS, 0) ALIQ_ICMS,\n"
        "                       CASE WHEN A.GRUPOS_ICMS > 0 AND A.RECUPERA_IPI = 1 AND A.INCIDE_IPI = 1\n"
        "                            THEN NVL(A.ALIQUOTA_CLASSIFICACAO, 0) ELSE 0 END ALIQ_IPI,\n"
        "                       CASE WHEN A.GRUPOS_ICMS = 0 THEN '*' ELSE ' ' END PROBLEMA_CADASTRAL\n"
        "                  FROM (SELECT IP.SEQUENCIAL_PEDIDO, IP.SEQUENCIAL_ITEM_PEDIDO, PR.CODIGO_PRODUTO, PR.DESCRICAO NOME,\n"
        "                               PR.CODIGO_PRODUTO || ' ' || PR.DESCRICAO COD_NOME_PRODUTO, NVL(IP.QUANTIDADE, 0) QUANTIDADE,\n"
        "                               DECODE(IP.TIPO_UNIDADE_MEDIDA, 'U', 'Und', 'Peso') TIPO_UNIDADE,\n"
        "                               CASE WHEN IP.TIPO_UNIDADE_MEDIDA = 'U'\n"
        "                                    THEN DECODE(PR.TIPO_CLASSIFICACAO, 'CCO', 'PC', 'CX')\n"
        "                                    ELSE PR.CODIGO_UNIDADE_PESO END TIPO_UNIDADE_MEDIDA_PRODUTO,\n"
        "                               DECODE(IP.TIPO_UNIDADE_MEDIDA, 'U', PR.PESO_LIQUIDO * IP.QUANTIDADE, IP.QUANTIDADE) PESO_LIQUIDO,\n"
        "                               DECODE(IP.TIPO_UNIDADE_MEDIDA, 'U', PR.PESO_BRUTO * IP.QUANTIDADE, IP.QUANTIDADE_PESO_BRUTO) PESO_BRUTO,\n"
        "                               IP.VALOR_UNITARIO, NVL(IP.EXPEDIDO, 0) EXPEDIDO, PR.CODIGO_UNIDADE_PESO,\n"
        "                               NVL(ROUND(CASE WHEN NVL(IP.EXPEDIDO, 0) = 1 THEN\n"
        "                                   CASE WHEN IP.TIPO_UNIDADE_MEDIDA = 'U' AND PR.CODIGO_UNIDADE_PESO = 'KG'\n"
        "                                        THEN NVL(NULLIF(IP.QUANTIDADE_PESO, 0), IP.QUANTIDADE * NVL(IP.PESO_MEDIO_ESTOQUE, PR.PESO_LIQUIDO))\n"
        "                                        WHEN IP.TIPO_UNIDADE_MEDIDA = 'U' THEN NVL(NULLIF(IP.QUANTIDADE_EXPEDIDO, 0), IP.QUANTIDADE)\n"
        "                                        ELSE NVL(NULLIF(IP.QUANTIDADE_PESO, 0), IP.QUANTIDADE) END\n"
        "                                 ELSE\n"
        "                                   CASE WHEN IP.TIPO_UNIDADE_MEDIDA = 'U' AND PR.CODIGO_UNIDADE_PESO = 'KG'\n"
        "                                        THEN IP.QUANTIDADE * NVL(IP.PESO_MEDIO_ESTOQUE, PR.PESO_LIQUIDO)\n"
        "                                        ELSE IP.QUANTIDADE END\n"
        "                                 END * IP.VALOR_UNITARIO, 2), 0) VALOR_BRUTO,\n"
        "                               (SELECT COUNT(*) FROM KOVRA_VEN.ITEM_GRUPO_ICMS IG\n"
        "                                 WHERE IG.SEQUENCIAL_GRUPO_ICMS = PR.SEQUENCIAL_GRUPO_ICMS\n"
        "                                   AND IG.SEQUENCIAL_CATEGORIA_PEDIDO = PE.SEQUENCIAL_CATEGORIA_PEDIDO\n"
        "                                   AND IG.DESTINO = UF.CODIGO_REGIAO_UF) GRUPOS_ICMS,\n"
        "                               (SELECT MAX(IG.ALIQUOTA) FROM KOVRA_VEN.ITEM_GRUPO_ICMS IG\n"
        "                                 WHERE IG.SEQUENCIAL_GRUPO_ICMS = PR.SEQUENCIAL_GRUPO_ICMS\n"
        "                                   AND IG.SEQUENCIAL_CATEGORIA_PEDIDO = PE.SEQUENCIAL_CATEGORIA_PEDIDO\n"
        "                                   AND IG.DESTINO = UF.CODIGO_REGIAO_UF) ALIQUOTA_ICMS,\n"
        "                               CF.ALIQUOTA_IPI ALIQUOTA_CLASSIFICACAO,\n"
        "                               NVL((SELECT MAX(CFG.RECUPERA_IPI) FROM KOVRA.CONFIG_KOVRA CFG), 0) RECUPERA_IPI,\n"
        "                               NVL(EM.INCIDE_IPI, 0) INCIDE_IPI, NVL(PE.TIPO_FRETE, ' ') TIPO_FRETE,\n"
        "                               NVL(PE.VALOR_FRETE, 0) VALOR_FRETE\n"
        "                          FROM KOVRA_VEN.ITEM_PEDIDO IP\n"
        "                          JOIN KOVRA_VEN.PEDIDO PE ON PE.SEQUENCIAL_PEDIDO = IP.SEQUENCIAL_PEDIDO\n"
        "                          JOIN KOVRA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO\n"
        "                          LEFT OUTER JOIN KOVRA_FIS.EMPRESA EM ON EM.CODIGO_EMPRESA = PE.CODIGO_EMPRESA\n"
        "                          LEFT OUTER JOIN KOVRA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = PE.CODIGO_CLIENTE\n"
        "                          LEFT OUTER JOIN KOVRA_MAT.ESTADO UF ON UF.UF = CL.UF\n"
        "                          LEFT OUTER JOIN KOVRA_FIS.CLASSIFICACAO_FISCAL CF\n"
        "                            ON CF.ID_CLASSIFICACAO_FISCAL = PR.ID_CLASSIFICACAO_FISCAL) A) B) V) W");
}

// The item columns the reports read, after the order's.
const char *const colunasItem =
    "I.SEQUENCIAL_ITEM_PEDIDO, I.CODIGO_PRODUTO, I.NOME, I.COD_NOME_PRODUTO, I.QUANTIDADE, I.TIPO_UNIDADE,\n"
    "       I.TIPO_UNIDADE_MEDIDA_PRODUTO, I.PESO_LIQUIDO, I.PESO_BRUTO, I.VALOR_UNITARIO, I.VALOR_TOTAL, I.ALIQ_ICMS,\n"
    "       I.ALIQ_IPI, I.VALOR_IPI, I.VALOR_FRETE_ITEM, I.TOTAL_ITEM, I.PROBLEMA_CADASTRAL";

// The order columns the reports read.
const char *const colunasPedido =
    "P.SEQUENCIAL_PEDIDO, P.NUMERO_PEDIDO, P.DATA_EMISSAO, P.DATA_ENTREGA, P.DATA_FATURAMENTO, P.SITUACAO_PED,\n"
    "       P.SEQUENCIAL_ROMANEIO, P.ORDEM_CARREGAMENTO, P.RAZAO_SOCIAL_EMPRESA, P.CNPJ_EMPRESA,\n"
    "       P.RAZAO_SOCIAL_REPRESENTANTE, P.NOME_CLIENTE, P.CGC_CLIENTE, P.ENDERECO_CLIENTE, P.CLIENTE_CIDADE,\n"
    "       P.CLIENTE_UF, P.CLIENTE_CEP, P.DESCRICAO_CATEGORIA, P.DESCRICAO_TABELA_PRECO,\n"
    "       P.DESCRICAO_CONDICAO_PAGAMENTO, P.DESCRICAO_ESPECIE_COBRANCA, P.USUARIO_DIGITACAO,\n"
    "       P.OBSERVACAO_PEDIDO, P.OBSERVACAO, P.OBSERVACAO_NOTA";

// One row per item of the orders to print, with its order's columns: the
// reports group them by order.
QString sqlRelatorio(const QString &pedidos, bool somenteNaoImpressos)
{
    // The order query becomes the inline view P, so its columns must include those of
    // colunasPedido and IMPRESSO. The join drops orders that have no items. A null IMPRESSO counts
    // as not printed. Sorting by order number first keeps the rows of an order together, which the
    // grouping of the reports depends on.
    return QStringLiteral("SELECT ") + QLatin1String(colunasPedido) + QStringLiteral(",\n       ")
           + QLatin1String(colunasItem) + QStringLiteral("\n  FROM (") + pedidos + QStringLiteral(") P\n  JOIN (")
           + sqlItens() + QStringLiteral(") I ON I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO\n")
           + (somenteNaoImpressos ? QStringLiteral(" WHERE NVL(P.IMPRESSO, 0) = 0\n") : QString())
           + QStringLiteral(" ORDER BY P.NUMERO_PEDIDO, I.SEQUENCIAL_ITEM_PEDIDO");
}

// Copies one order into the structure the matrix printer takes. The caller must have p on the
// order's row and itens opened for that same order; p stays where it is, while itens is read
// through to its end.
ImpressaoMatricial::Pedido pedidoMatricial(const Query &p, Query &itens)
{
    ImpressaoMatricial::Pedido pedido;
    const auto texto = [&p](const char *campo) { return p.fieldByName(QLatin1String(campo)).asString(); };
    pedido.numeroPedido = texto("NUMERO_PEDIDO");
    // Only the day is kept; the time of the issue is dropped.
    pedido.dataEmissao = p.fieldByName(QStringLiteral("DATA_EMISSAO")).asDateTime().date();
    pedido.codigoCliente = texto("CODIGO_CLIENTE");
    pedido.nomeCliente = texto("NOME_CLIENTE");
    pedido.nomeFantasiaRepresentante = texto("NOME_FANTASIA_REPRESENTANTE");
    pedido.enderecoNumero = texto("CLIENTE_ENDERECO_NUMERO");
    pedido.bairro = texto("CLIENTE_BAIRRO");
    pedido.cidade = texto("CLIENTE_CIDADE");
    pedido.uf = texto("CLIENTE_UF");
    pedido.fone = texto("FONE_CLIENTE");
    pedido.condicaoPagamento = texto("DESCRICAO_CONDICAO_PAGAMENTO");
    pedido.especieCobranca = texto("ESPECIE_COBRANCA");
    // A null quantity or price becomes a default Decimal, so asDecimal is not called on a null
    // field.
    const auto decimal = [](const Field &f) { return f.isNull() ? Decimal() : f.asDecimal(); };
    // Starts from the first row wherever the cursor stands, so every item is copied in the query's
    // order, by item sequence.
    for (itens.first(); !itens.eof(); itens.next())
        pedido.itens << ImpressaoMatricial::Item{itens.fieldByName(QStringLiteral("CODIGO_PRODUTO")).asString(),
                                                 itens.fieldByName(QStringLiteral("NOME")).asString(),
                                                 itens.fieldByName(QStringLiteral("TIPO_UNIDADE_MEDIDA_PRODUTO")).asString(),
                                                 decimal(itens.fieldByName(QStringLiteral("QUANTIDADE"))),
                                                 decimal(itens.fieldByName(QStringLiteral("VALOR_UNITARIO")))};
    return pedido;
}

// A label and the value of an order's field, at x millimetres, w wide.
struct CampoPedido
{
    QString rotulo;
    // Column name in the report row, which has to be among those the report's query returns.
    QString campo;
    double x;
    double largura;
    // Display mask, empty for plain text. mascaraCnpj is also a switch: textoCampo compares
    // against it to choose the digits-only treatment.
    QString mascara = QString();
};

const QString mascaraCnpj = QStringLiteral("99.999.999/9999-99;0;_");
const QString mascaraData = QStringLiteral("dd/mm/yyyy");
// Height in millimetres of one line of text in the order's header and footer; blocoPedido and
// rodapePedido add it up to place their lines.
constexpr double alturaLinha = 4.5;

// Turns the field's value into the text printed after its caption. The CNPJ mask takes a route of
// its own, and dates and plain values go through the general report formatting.
QString textoCampo(const ReportRow &linha, const CampoPedido &c)
{
    const QVariant valor = linha.value(c.campo);
    if (c.mascara == mascaraCnpj) {
        // Stored with or without its punctuation: only the digits fill the mask.
        QString digitos = valor.toString();
        // Both "12345678000190" and "12.345.678/0001-90" are reduced to the same 14 digits and
        // print as 12.345.678/0001-90. A null or digitless value gives an empty text, not a mask
        // full of blanks.
        digitos.remove(QRegularExpression(QStringLiteral("\\D")));
        return digitos.isEmpty() ? QString() : formatMaskText(c.mascara, digitos);
    }
    // With an empty mask the value is displayed without a format of its own.
    return reportDisplayText(valor, c.mascara);
}

// The order's block at the head of its group: one line of labelled values
// per entry; the first line in bold.
void blocoPedido(ReportBand &banda, double largura, const std::vector<std::vector<CampoPedido>> &linhas,
                 double pontosPrimeira = 0)
{
    // Whatever build() put in this band is thrown away, so the block has to be laid out after
    // build() and before anything else is added to the band.
    banda.elements.clear();
    double y = 0;
    for (size_t i = 0; i < linhas.size(); ++i) {
        // Only a caller that asks for a larger type gets the taller 6 mm first line; with
        // pontosPrimeira at 0 all lines are 4.5 mm high.
        const double altura = i == 0 && pontosPrimeira > 0 ? 6 : alturaLinha;
        for (const CampoPedido &c : linhas[i]) {
            // A field ends short of the next one, so that a long text, drawn
            // smaller to fit its box, never runs into the next caption.
            constexpr double separacao = 2;
            // The city, at 0 and 90 wide, is cut to 88 and so leaves 2 mm before the UF at 90. A
            // field that reaches the right edge has no neighbour there and keeps its full width.
            const double ate = c.x + c.largura >= largura ? c.largura : c.largura - separacao;
            // The field and mask are given to the element, but the text function set next decides
            // what is printed, since the caption and the value share one box. It captures c by
            // copy because it runs during layout, when the list of lines passed in no longer
            // exists.
            ReportElement &e = banda.addField(QRectF(c.x, y, ate, altura), c.campo, c.mascara);
            e.textFunction = [c](const ReportRow &linha) { return c.rotulo + QLatin1Char(' ') + textoCampo(linha, c); };
            if (i == 0) {
                e.withBold();
                if (pontosPrimeira > 0)
                    e.withPointSize(pontosPrimeira);
            }
        }
        y += altura;
    }
    // The rule sits half a millimetre under the last line and the band ends one millimetre below
    // it. The distribution header, one line of 6 and three of 4.5, reaches 19.5, so its rule is at
    // 20 and its height 21.
    banda.addLine(QPointF(0, y + 0.5), QPointF(largura, y + 0.5));
    banda.height = y + 1.5;
}

// Under the order's totals: "Observações", the order's observations and, when
// asked, the registration-problem notice.
void rodapePedido(ReportBand &banda, double largura, const QString &rotulo, bool aviso, const QString &usuario = QString())
{
    // Continues from the height the band already has, so the totals placed by build() stay above.
    // Unlike the header block, nothing is cleared here.
    double y = banda.height + 1;
    banda.addText(QRectF(0, y, 40, alturaLinha), rotulo).withBold();
    y += alturaLinha;
    // Created with no text of its own: the three observations come from the row being printed,
    // through the function below.
    ReportElement &obs = banda.addMemoText(QRectF(0, y, largura, alturaLinha), QString());
    obs.textFunction = [](const ReportRow &linha) {
        return observacoesConcatenadas(linha.value(QStringLiteral("OBSERVACAO_PEDIDO")).toString(),
                                       linha.value(QStringLiteral("OBSERVACAO")).toString(),
                                       linha.value(QStringLiteral("OBSERVACAO_NOTA")).toString());
    };
    y += alturaLinha;
    // The flag holds for the whole print, so when it is set the notice goes under every order and
    // not just under the one with the marked item.
    if (aviso) {
        banda.addText(QRectF(0, y, largura, alturaLinha),
                      QStringLiteral("* Divergência: Favor Verificar ! Produto com problemas cadastrais (Ex: Grupo de ICMS)"))
            .withBold();
        y += alturaLinha;
    }
    // This is the name of a column, not a user's name. An empty one leaves the line out.
    if (!usuario.isEmpty()) {
        ReportElement &u = banda.addField(QRectF(0, y, largura, alturaLinha), usuario);
        u.textFunction = [usuario](const ReportRow &linha) {
            return QStringLiteral("Usuário: ") + linha.value(usuario).toString();
        };
        y += alturaLinha;
    }
    // The new height has to take in all that was added. Heading and observations alone add 11 mm
    // to the band; the notice and the user line add 4.5 mm each, up to 20.
    banda.height = y + 1;
}

// The page set-up of the three reports: A4 with 6.35 mm margins.
PageSetup paginaRelatorio()
{
    PageSetup pagina;
    // On A4 this leaves 210 - 12.7 = 197.3 mm of width, within which the header fields are placed.
    pagina.margins = QMarginsF(6.35, 6.35, 6.35, 6.35);
    return pagina;
}

// "Um por Página" breaks before every order; "Dois por Página" before every
// other one, so that two orders share a page.
void quebraPagina(TabularGroup &grupo, int formato)
{
    // Set for all three formats, the continuous one included: an order is to stay on one page
    // where it can.
    grupo.keepTogether = true;
    // Two per page cannot be said with this flag, which is all or nothing. That format leaves it
    // false and is handled by quebraDoisPorPagina once the report is built.
    grupo.newPageBeforeEach = formato == UmPorPagina;
}

// Works on the built group, not on the TabularGroup, so it must be called after build(). Even
// ordinals start a page and odd ones do not: order 3 follows order 2 on its page and order 4 opens
// the next. For the other formats the group is left as it was.
void quebraDoisPorPagina(ReportGroup &grupo, int formato)
{
    if (formato == DoisPorPagina)
        grupo.newPageBefore = [](int ordinal) { return ordinal % 2 == 0; };
}

} // namespace

// Joins the observations that have some text, each under its own caption, with a blank line
// between them. "Entregar cedo", a blank and "Nota única" give "PEDIDO: Entregar cedo", a blank
// line and "FATURAMENTO: Nota única". Three blanks give an empty string.
QString observacoesConcatenadas(const QString &pedido, const QString &expedicao, const QString &faturamento)
{
    QStringList partes;
    // Trimming serves the test only; the text is added with its own spaces and line breaks.
    if (!pedido.trimmed().isEmpty())
        partes << QStringLiteral("PEDIDO: ") + pedido;
    if (!expedicao.trimmed().isEmpty())
        partes << QStringLiteral("EXPEDIÇÃO: ") + expedicao;
    if (!faturamento.trimmed().isEmpty())
        partes << QStringLiteral("FATURAMENTO: ") + faturamento;
    return partes.join(QStringLiteral("\n\n"));
}

namespace {

// Per order (by its number), the decimal digits its unit prices need.
QHash<QString, int> casasPorPedido(Query &dados)
{
    // Walks the whole result once before the layout, because the first item of an order already
    // has to know what its later prices need.
    QHash<QString, int> casas;
    for (dados.first(); !dados.eof(); dados.next()) {
        const Field &preco = dados.fieldByName(QStringLiteral("VALOR_UNITARIO"));
        // A new order number is inserted with 0, so an order whose prices are all null ends at 0.
        // Being a reference, it lets the maximum be updated in place: prices needing 2, 3 and 2
        // digits leave 3.
        int &maior = casas[dados.fieldByName(QStringLiteral("NUMERO_PEDIDO")).asString()];
        if (!preco.isNull())
            maior = qMax(maior, ImpressaoMatricial::casasDecimais(preco.asDecimal()));
    }
    // The same query feeds the report afterwards, so the cursor is put back on the first row.
    dados.first();
    return casas;
}

// The plain table is described first and built, then the header, footer and page breaks of its
// single group are changed on the result. Neither tax nor price columns appear in this layout, so
// it needs no decimals map and no registration notice.
Report relatorioDistribuicao(int formato, const std::shared_ptr<ReportImage> &logo)
{
    TabularReport relatorio;
    relatorio.setTitle(QStringLiteral("Pedidos de Venda")).setPage(paginaRelatorio()).setLogo(logo);
    relatorio.addColumn(TabularColumn(QStringLiteral("Produto"), QStringLiteral("CODIGO_PRODUTO"), 20))
        .addColumn(TabularColumn(QStringLiteral("Descrição"), QStringLiteral("NOME"), 100))
        .addColumn(TabularColumn(QStringLiteral("Qtde. Solicitada"), QStringLiteral("QUANTIDADE"), 30, QStringLiteral("#,0.000"),
                                 Qt::AlignRight))
        .addColumn(TabularColumn(QStringLiteral("Unid."), QStringLiteral("TIPO_UNIDADE"), 15));
    TabularGroup grupo(QStringLiteral("NUMERO_PEDIDO"), QString(), {TabularTotal(QStringLiteral("QUANTIDADE"))},
                       QStringLiteral("TOTAL"));
    // Has to come before addGroup, as does everything else set on grupo, so that build() sees it.
    quebraPagina(grupo, formato);
    relatorio.addGroup(grupo);
    Report r = relatorio.build();
    const double largura = r.page.contentWidth();
    // The only header printed with a larger first line: the order number stands alone on it in 12
    // points.
    blocoPedido(r.groups.front().header, largura,
                {{{QStringLiteral("Número Pedido:"), QStringLiteral("NUMERO_PEDIDO"), 0, largura}},
                 {{QStringLiteral("Cliente:"), QStringLiteral("NOME_CLIENTE"), 0, largura}},
                 {{QStringLiteral("Cidade:"), QStringLiteral("CLIENTE_CIDADE"), 0, 90},
                  {QStringLiteral("UF:"), QStringLiteral("CLIENTE_UF"), 90, 25},
                  {QStringLiteral("CEP:"), QStringLiteral("CLIENTE_CEP"), 115, 40}},
                 {{QStringLiteral("Data Emissão:"), QStringLiteral("DATA_EMISSAO"), 0, 60, mascaraData},
                  {QStringLiteral("Data Entrega:"), QStringLiteral("DATA_ENTREGA"), 60, 60, mascaraData},
                  {QStringLiteral("Data Embarque:"), QStringLiteral("DATA_FATURAMENTO"), 120, 60, mascaraData}}},
                12);
    // No notice and no user line here, so the footer ends with the observations.
    rodapePedido(r.groups.front().footer, largura, QStringLiteral("Observações:"), false);
    quebraDoisPorPagina(r.groups.front(), formato);
    return r;
}

// "Venda" and the tax-detailed model "B": the same order block (model "B"
// words three labels its own way), their own item columns.
Report relatorioVenda(bool modeloB, int formato, const QHash<QString, int> &casas, bool aviso,
                      const std::shared_ptr<ReportImage> &logo)
{
    TabularReport relatorio;
    relatorio.setTitle(QStringLiteral("Pedidos de Venda")).setPage(paginaRelatorio()).setLogo(logo);
    // The totals are left for the branches below, since each model sums its own columns. They are
    // set before addGroup hands the group over.
    TabularGroup grupo(QStringLiteral("NUMERO_PEDIDO"), QString());
    grupo.totalsCaption = QStringLiteral("TOTAL");
    quebraPagina(grupo, formato);
    // Despite its name this mask also formats the rates and, in model "B", the quantities, which
    // therefore show two decimals there and three in the other model.
    const QString dinheiro = QStringLiteral("#,0.00");
    const QString peso = QStringLiteral("#,0.000");
    if (modeloB) {
        // The smaller type makes room for thirteen columns, against eight in the other model.
        relatorio.setFontSize(7)
            .addColumn(TabularColumn(QStringLiteral("Item"), QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"), 7, QString(), Qt::AlignRight))
            .addColumn(TabularColumn(QStringLiteral("Produto"), QStringLiteral("COD_NOME_PRODUTO"), 42))
            .addColumn(TabularColumn(QStringLiteral("Quantidade"), QStringLiteral("QUANTIDADE"), 14, dinheiro, Qt::AlignRight))
            .addColumn(TabularColumn(QString(), QStringLiteral("TIPO_UNIDADE"), 7))
            .addColumn(TabularColumn(QStringLiteral("Valor Un."), QStringLiteral("VALOR_UNITARIO"), 13, dinheiro, Qt::AlignRight))
            .addColumn(TabularColumn(QStringLiteral("Total Produto"), QStringLiteral("VALOR_TOTAL"), 16, dinheiro, Qt::AlignRight))
            .addColumn(TabularColumn(QStringLiteral("ICMS (%)"), QStringLiteral("ALIQ_ICMS"), 10, dinheiro, Qt::AlignRight))
            .addColumn(TabularColumn(QStringLiteral("IPI (%)"), QStringLiteral("ALIQ_IPI"), 9, dinheiro, Qt::AlignRight))
            .addColumn(TabularColumn(QStringLiteral("Valor IPI"), QStringLiteral("VALOR_IPI"), 12, dinheiro, Qt::AlignRight))
            .addColumn(TabularColumn(QStringLiteral("Total Item"), QStringLiteral("TOTAL_ITEM"), 16, dinheiro, Qt::AlignRight))
            .addColumn(TabularColumn(QStringLiteral("Peso Bruto"), QStringLiteral("PESO_BRUTO"), 14, peso, Qt::AlignRight))
            .addColumn(TabularColumn(QStringLiteral("Peso Líquido"), QStringLiteral("PESO_LIQUIDO"), 14, peso, Qt::AlignRight))
            .addColumn(TabularColumn(QStringLiteral("Div"), QStringLiteral("PROBLEMA_CADASTRAL"), 5));
        // Each name here is also a column of this model. Rates and unit prices are not totalled,
        // as their sum would mean nothing.
        grupo.totals = {TabularTotal(QStringLiteral("VALOR_TOTAL")), TabularTotal(QStringLiteral("VALOR_IPI")),
                        TabularTotal(QStringLiteral("TOTAL_ITEM")), TabularTotal(QStringLiteral("PESO_BRUTO")),
                        TabularTotal(QStringLiteral("PESO_LIQUIDO"))};
    } else {
        relatorio.addColumn(TabularColumn(QStringLiteral("Produto"), QStringLiteral("CODIGO_PRODUTO"), 18))
            .addColumn(TabularColumn(QStringLiteral("Descrição"), QStringLiteral("NOME"), 62))
            .addColumn(TabularColumn(QStringLiteral("Quantidade"), QStringLiteral("QUANTIDADE"), 22, peso, Qt::AlignRight))
            .addColumn(TabularColumn(QStringLiteral("Peso"), QStringLiteral("PESO_LIQUIDO"), 22, peso, Qt::AlignRight))
            .addColumn(TabularColumn(QStringLiteral("Un."), QStringLiteral("TIPO_UNIDADE"), 10))
            .addColumn(TabularColumn(QStringLiteral("Val.Unitário"), QStringLiteral("VALOR_UNITARIO"), 20, dinheiro, Qt::AlignRight))
            .addColumn(TabularColumn(QStringLiteral("Valor Total"), QStringLiteral("VALOR_TOTAL"), 22, dinheiro, Qt::AlignRight))
            .addColumn(TabularColumn(QStringLiteral("Div"), QStringLiteral("PROBLEMA_CADASTRAL"), 8));
        // The same choice for the shorter table: quantities, weights and values are summed and the
        // unit price is not.
        grupo.totals = {TabularTotal(QStringLiteral("QUANTIDADE")), TabularTotal(QStringLiteral("PESO_LIQUIDO")),
                        TabularTotal(QStringLiteral("VALOR_TOTAL"))};
    }
    relatorio.addGroup(grupo);
    Report r = relatorio.build();

    // These two columns need more than a column description offers, so their elements are looked
    // up by field name after build(). Renaming a field above without doing it here would silently
    // lose the special treatment.
    for (ReportElement &e : r.detail.elements) {
        if (e.field == QLatin1String("SEQUENCIAL_ITEM_PEDIDO")) {
            // The item's running number within its order.
            e.type = ReportElement::Type::Total;
            // Counting rows instead of printing the field hides gaps in the stored sequence: items
            // 1, 4 and 7 of an order print as 01, 02 and 03.
            e.aggregate = Aggregate::Count;
            e.mask = QStringLiteral("00");
            // Group 0 is the order group, the only one in the report, so the count starts again
            // with each order.
            e.resetGroup = 0;
        } else if (e.field == QLatin1String("VALOR_UNITARIO") && !modeloB) {
            // Four decimals for the whole order when any of its prices needs three or more.
            e.textFunction = [casas](const ReportRow &linha) {
                // Looked up under the same order number casasPorPedido used as key. If the order's
                // greatest need is 3 digits, a price of 12.5 in it also shows four decimals; an
                // order not found counts as 0 and shows two. The map is captured by copy because
                // it is a temporary of the caller and this runs later, during layout.
                const QString pedido = linha.value(QStringLiteral("NUMERO_PEDIDO")).toString();
                return reportDisplayText(linha.value(QStringLiteral("VALOR_UNITARIO")),
                                         casas.value(pedido) < 3 ? QStringLiteral("#,0.00") : QStringLiteral("#,0.0000"));
            };
        }
    }

    // Fields that start at 130 take what is left, about 67 mm on this page, so they follow the
    // page width if the margins change.
    const double largura = r.page.contentWidth();
    const bool b = modeloB;
    // Nine lines of 4.5 mm, with no larger first line, make a header 42 mm high with its rule.
    blocoPedido(r.groups.front().header, largura,
                {{{QStringLiteral("Número Pedido:"), QStringLiteral("NUMERO_PEDIDO"), 0, 45},
                  {QStringLiteral("Romaneio:"), QStringLiteral("SEQUENCIAL_ROMANEIO"), 45, 40},
                  {b ? QStringLiteral("Ordem Entrega:") : QStringLiteral("Ordem de Entrega:"), QStringLiteral("ORDEM_CARREGAMENTO"), 85, 45},
                  {QStringLiteral("Situação:"), QStringLiteral("SITUACAO_PED"), 130, largura - 130}},
                 {{QStringLiteral("Empresa:"), QStringLiteral("RAZAO_SOCIAL_EMPRESA"), 0, 130},
                  {QStringLiteral("CNPJ:"), QStringLiteral("CNPJ_EMPRESA"), 130, largura - 130, mascaraCnpj}},
                 {{QStringLiteral("Agente:"), QStringLiteral("RAZAO_SOCIAL_REPRESENTANTE"), 0, largura}},
                 {{b ? QStringLiteral("Emissão:") : QStringLiteral("Data Emissão:"), QStringLiteral("DATA_EMISSAO"), 0, 60, mascaraData},
                  {QStringLiteral("Data Entrega:"), QStringLiteral("DATA_ENTREGA"), 60, 60, mascaraData}},
                 {{QStringLiteral("Cliente:"), QStringLiteral("NOME_CLIENTE"), 0, 130},
                  {QStringLiteral("CNPJ:"), QStringLiteral("CGC_CLIENTE"), 130, largura - 130, mascaraCnpj}},
                 {{QStringLiteral("Endereço:"), QStringLiteral("ENDERECO_CLIENTE"), 0, largura}},
                 {{QStringLiteral("Cidade:"), QStringLiteral("CLIENTE_CIDADE"), 0, 90},
                  {QStringLiteral("UF:"), QStringLiteral("CLIENTE_UF"), 90, 25},
                  {QStringLiteral("CEP:"), QStringLiteral("CLIENTE_CEP"), 115, 40}},
                 {{QStringLiteral("Categoria:"), QStringLiteral("DESCRICAO_CATEGORIA"), 0, largura}},
                 {{b ? QStringLiteral("Tabela de Preço:") : QStringLiteral("Tabela Preço:"), QStringLiteral("DESCRICAO_TABELA_PRECO"), 0, 65},
                  {QStringLiteral("Condição Pgto:"), QStringLiteral("DESCRICAO_CONDICAO_PAGAMENTO"), 65, 65},
                  {QStringLiteral("Espécie Pgto:"), QStringLiteral("DESCRICAO_ESPECIE_COBRANCA"), 130, largura - 130}}});
    // The name of who typed the order is printed by model "B" only; the other model passes an
    // empty column name, which leaves the line out.
    rodapePedido(r.groups.front().footer, largura, QStringLiteral("Observações"), aviso,
                 modeloB ? QStringLiteral("USUARIO_DIGITACAO") : QString());
    quebraDoisPorPagina(r.groups.front(), formato);
    return r;
}

} // namespace

TF_DigitacaoPedidoParametroRelatorio::TF_DigitacaoPedidoParametroRelatorio(QObject *owner) : TF_Print_Form5(owner)
{
    setObjectName(QStringLiteral("F_DigitacaoPedidoParametroRelatorio"));
    setWindowTitle(QStringLiteral("Impressão de Pedidos"));
    resize(420, 300);

    lblEmpresa = new QLabel(this);
    lblEmpresa->setObjectName(QStringLiteral("lblEmpresa"));
    formLayout()->addWidget(new QLabel(QStringLiteral("Empresa"), this));
    formLayout()->addWidget(lblEmpresa);
    RadioGroup1 = new RadioGroup(QStringLiteral("Layout"), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1->setItems({QStringLiteral("Venda"), QStringLiteral("Venda (Matricial)"), QStringLiteral("Distribuição")});
    // Both starting choices are made before the handlers are connected at the end, so they run no
    // click logic.
    RadioGroup1->setItemIndex(Venda);
    RadioGroup2 = new RadioGroup(QStringLiteral("Formato Página"), this);
    RadioGroup2->setObjectName(QStringLiteral("RadioGroup2"));
    RadioGroup2->setItems({QStringLiteral("Contínuo"), QStringLiteral("Um por Página"), QStringLiteral("Dois por Página")});
    RadioGroup2->setItemIndex(Continuo);
    CheckBox2 = new QCheckBox(QStringLiteral("Somente Pedidos não Impressos"), this);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    formLayout()->addWidget(RadioGroup1);
    formLayout()->addWidget(RadioGroup2);
    formLayout()->addWidget(CheckBox2);
    formLayout()->addStretch(1);

    // The order list's header query, the orders' columns the prints read.
    Q_Pedidos = new Query(QStringLiteral("Data_Base"), this);
    Q_Pedidos->setObjectName(QStringLiteral("Q_Pedidos"));
    // The status columns are computed in the outer SELECT because they can then read, as X's plain
    // columns, what the inner one derives.
    QStringList pedidos{QStringLiteral("SELECT X.*,")};
    const QStringList situacao = OrderStatusSql::orderListStatusColumns();
    // The last status column goes without a comma, as FROM comes next. The line above already ends
    // in one, so at least one status column is needed for valid SQL.
    for (int i = 0; i < situacao.size(); ++i)
        pedidos << QStringLiteral("       ") + situacao.at(i) + (i + 1 < situacao.size() ? QStringLiteral(",") : QString());
    pedidos << QStringLiteral("  FROM (SELECT PEDIDO.*,");
    for (const QString &coluna : OrderStatusSql::orderListDerivedColumns())
        pedidos << QStringLiteral("               ") + coluna + QStringLiteral(",");
    // The derived columns each end in a comma because these always follow. The company is required
    // by an inner join, while representative, client, entity, category, price table, payment terms
    // and collection kind are outer joins: an order lacking one of them still prints, with blanks
    // in its place.
    pedidos << QStringLiteral("               E.CODIGO_EMPRESA || ' - ' || E.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA, E.CNPJ CNPJ_EMPRESA,")
            << QStringLiteral("               R.RAZAO_SOCIAL RAZAO_SOCIAL_REPRESENTANTE, R.NOME_FANTASIA NOME_FANTASIA_REPRESENTANTE,")
            << QStringLiteral("               C.RAZAO_SOCIAL NOME_CLIENTE, C.CGC CGC_CLIENTE, EN.FONE FONE_CLIENTE,")
            << QStringLiteral("               C.ENDERECO || ' - ' || C.NUMERO || ' - ' || C.BAIRRO ENDERECO_CLIENTE,")
            << QStringLiteral("               C.ENDERECO || ', ' || C.NUMERO CLIENTE_ENDERECO_NUMERO, C.BAIRRO CLIENTE_BAIRRO,")
            << QStringLiteral("               EN.CIDADE CLIENTE_CIDADE, C.UF CLIENTE_UF, EN.CEP CLIENTE_CEP, CP.DESCRICAO DESCRICAO_CATEGORIA,")
            << QStringLiteral("               TP.DESCRICAO DESCRICAO_TABELA_PRECO, COND.DESCRICAO DESCRICAO_CONDICAO_PAGAMENTO,")
            << QStringLiteral("               EC.DESCRICAO ESPECIE_COBRANCA,")
            << QStringLiteral("               EC.ID_ESPECIE_COBRANCA || ' - ' || EC.DESCRICAO DESCRICAO_ESPECIE_COBRANCA")
            << QStringLiteral("          FROM KOVRA_VEN.PEDIDO PEDIDO")
            << QStringLiteral("          JOIN KOVRA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = PEDIDO.CODIGO_EMPRESA")
            << QStringLiteral("          LEFT OUTER JOIN KOVRA_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = PEDIDO.CODIGO_REPRESENTANTE")
            << QStringLiteral("          LEFT OUTER JOIN KOVRA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = PEDIDO.CODIGO_CLIENTE")
            << QStringLiteral("          LEFT OUTER JOIN KOVRA_VEN.ENTIDADE EN ON EN.ID_ENTIDADE = C.ID_ENTIDADE")
            << QStringLiteral("          LEFT OUTER JOIN KOVRA_VEN.CATEGORIA_PEDIDO CP")
            << QStringLiteral("            ON CP.SEQUENCIAL_CATEGORIA_PEDIDO = PEDIDO.SEQUENCIAL_CATEGORIA_PEDIDO")
            << QStringLiteral("          LEFT OUTER JOIN KOVRA_VEN.TABELA_PRECO TP ON TP.SEQUENCIAL_TABELA_PRECO = PEDIDO.SEQUENCIAL_TABELA_PRECO")
            << QStringLiteral("          LEFT OUTER JOIN KOVRA_VEN.CONDICAO_PAGAMENTO COND")
            << QStringLiteral("            ON COND.SEQUENCIAL_CONDICAO_PAGAMENTO = PEDIDO.SEQUENCIAL_CONDICAO_PAGAMENTO")
            << QStringLiteral("          LEFT OUTER JOIN KOVRA_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = PEDIDO.ID_ESPECIE_COBRANCA")
            << QStringLiteral("         WHERE 1 = 1")
            << QStringLiteral("         /*FILTRO*/) X")
            << QStringLiteral(" ORDER BY X.NUMERO_PEDIDO");
    // The always-true WHERE lets conditions starting with AND be placed at the FILTRO mark; as set
    // here the query is unfiltered. The ORDER BY has to stay last and keep its leading space,
    // since documento() finds it by that text and cuts it off.
    Q_Pedidos->sql().setLines(pedidos);
    Q_ItemPedido = new Query(QStringLiteral("Data_Base"), this);
    Q_ItemPedido->setObjectName(QStringLiteral("Q_ItemPedido"));
    // Shares sqlItens() with the larger reports, so both routes value an item alike. The filter is
    // on the order, which is also what the freight share is partitioned by, so it never changes
    // the sum the share is divided by.
    Q_ItemPedido->sql().setText(QStringLiteral("SELECT I.* FROM (") + sqlItens()
                                + QStringLiteral(") I\n WHERE I.SEQUENCIAL_PEDIDO = :sequencial_pedido\n"
                                                 " ORDER BY I.SEQUENCIAL_ITEM_PEDIDO"));

    // One image object for the life of the form, shared with each report built from it; the logo
    // itself comes from LogotipoEmpresa.
    m_logo = std::make_shared<ReportImage>([] { return LogotipoEmpresa(); });
    // From here on a change of index made by code runs the handlers as well as one made by the
    // user, which FormShow and the handlers themselves have to allow for.
    connectGuarded(RadioGroup1, &RadioGroup::itemIndexChanged, this, [this] { RadioGroup1Click(RadioGroup1); });
    connectGuarded(RadioGroup2, &RadioGroup::itemIndexChanged, this, [this] { RadioGroup2Click(RadioGroup2); });
}

TF_DigitacaoPedidoParametroRelatorio::~TF_DigitacaoPedidoParametroRelatorio() = default;

// Tells whether the order list's current row asks for model "B". With no order list, or a header
// without that column, the answer is false and the choices on the form apply.
bool TF_DigitacaoPedidoParametroRelatorio::modeloB() const
{
    const OrderListSeam *lista = CurrentOrderList::find();
    if (!lista)
        return false;
    // header() is not a const method, hence the cast; the field is only read.
    const Field *modelo = const_cast<OrderListSeam *>(lista)->header().findField(QStringLiteral("MODELO_IMPRESSAO_PEDIDO"));
    return modelo && modelo->asString() == QLatin1String("B");
}

void TF_DigitacaoPedidoParametroRelatorio::FormShow(QObject *Sender)
{
    TF_Print_Form5::FormShow(Sender);
    // Model "B" has one layout and one page format, so both groups are set to show it and locked.
    // documento() does not rely on this and asks modeloB() again.
    if (modeloB()) {
        RadioGroup1->setItemIndex(Venda);
        RadioGroup2->setItemIndex(UmPorPagina);
        RadioGroup1->setEnabled(false);
        RadioGroup2->setEnabled(false);
    }
    // The form expects an order list to be current when it is shown; its company gives the
    // caption.
    lblEmpresa->setText(CurrentOrderList::current().company().fieldByName(QStringLiteral("RAZAO_SOCIAL")).asString());
    // Comes after the choices above, whose handler also sets this box. Picking "Distribuição" is
    // what enables it.
    CheckBox2->setEnabled(false);
}

void TF_DigitacaoPedidoParametroRelatorio::RadioGroup1Click(QObject *)
{
    // Disabling the box does not clear its tick, which is why documento() checks the layout too
    // before it applies the filter.
    CheckBox2->setEnabled(RadioGroup1->itemIndex() == Distribuicao);
    // Moves the format off "Contínuo", which the matrix layout refuses. It does so even when "Um
    // por Página" was selected; that one can be picked again afterwards.
    if (RadioGroup1->itemIndex() == VendaMatricial)
        RadioGroup2->setItemIndex(DoisPorPagina);
}

void TF_DigitacaoPedidoParametroRelatorio::RadioGroup2Click(QObject *)
{
    // Set while the code below puts the format back, so that the change signal it raises returns
    // here at once.
    if (m_ajustandoFormato)
        return;
    // Reached when "Contínuo" is picked with the matrix layout already selected: the user is told
    // and the choice falls back to two per page.
    if (RadioGroup2->itemIndex() == Continuo && RadioGroup1->itemIndex() == VendaMatricial) {
        showMessage(QStringLiteral("Opção não permitida para \"Venda (Matricial)\""), QString(), MessageIcon::Information);
        m_ajustandoFormato = true;
        RadioGroup2->setItemIndex(DoisPorPagina);
        m_ajustandoFormato = false;
    }
}

// Turns the form's choices into a finished document, the same for preview and for paper. The
// registration notice is settled first, then the matrix layout goes order by order through
// ImpressaoMatricial, and the other two run one joined query through the report engine.
ReportDocument TF_DigitacaoPedidoParametroRelatorio::documento()
{
    // Reopened on every call, so a second print from the same form reads the orders anew.
    Q_Pedidos->close();
    Q_Pedidos->open();
    // Opens the items of the order Q_Pedidos stands on, so the order query must be on a row when
    // it is called. Closing first lets the new parameter value take effect.
    const auto abreItens = [this] {
        Q_ItemPedido->close();
        Q_ItemPedido->paramByName(QStringLiteral("sequencial_pedido"))
            .setAsDecimal(Q_Pedidos->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asDecimal());
        Q_ItemPedido->open();
    };
    // Only the first order's items decide the notice, for the whole print.
    m_problemaCadastral = false;
    // With no orders there is no row to take the key from, and the notice stays off.
    if (!Q_Pedidos->isEmpty()) {
        Q_Pedidos->first();
        abreItens();
        for (Q_ItemPedido->first(); !Q_ItemPedido->eof(); Q_ItemPedido->next())
            m_problemaCadastral = m_problemaCadastral
                                  || Q_ItemPedido->fieldByName(QStringLiteral("PROBLEMA_CADASTRAL")).asString() == QLatin1String("*");
    }

    const bool b = modeloB();
    // Model "B" decides here whatever the radio groups hold, so the result is right even if they
    // were changed by code.
    const int layout = b ? Venda : RadioGroup1->itemIndex();
    const int formato = b ? UmPorPagina : RadioGroup2->itemIndex();
    if (layout == VendaMatricial) {
        QList<ImpressaoMatricial::Pedido> pedidos;
        // Begins again from the first order and runs one item query per order. The matrix layout
        // prints no registration notice, so the flag found above is not passed on.
        for (Q_Pedidos->first(); !Q_Pedidos->eof(); Q_Pedidos->next()) {
            abreItens();
            pedidos << pedidoMatricial(*Q_Pedidos, *Q_ItemPedido);
        }
        // Anything but one per page becomes two per page, which also covers "Contínuo" should it
        // get this far.
        return ImpressaoMatricial::toDocument(
            ImpressaoMatricial::imprime(pedidos, formato == UmPorPagina ? ImpressaoMatricial::Formato::UmPorPagina
                                                                        : ImpressaoMatricial::Formato::DoisPorPagina),
            QStringLiteral("Impressão de Pedidos"));
    }

    // The current text is taken, with any filter placed in it, so the report covers the same
    // orders as Q_Pedidos.
    QString pedidos = Q_Pedidos->sql().text();
    // The last ORDER BY is the outer one, so any inside the status or derived columns survive. The
    // sorting is given back by sqlRelatorio, which orders by number and item. If none were found,
    // left() with a negative length would keep the whole text.
    pedidos = pedidos.left(pedidos.lastIndexOf(QStringLiteral(" ORDER BY")));
    Query dados;
    // Runs on the same database object as the order query, instead of choosing one by name.
    dados.setDatabase(&Q_Pedidos->database());
    // Only the distribution layout can skip orders already printed; for the others a leftover tick
    // is ignored.
    dados.sql().setText(sqlRelatorio(pedidos, layout == Distribuicao && CheckBox2->isChecked()));
    dados.open();
    // Reads from dados rather than holding rows of its own, so both have to live until the layout
    // below is done.
    const QueryReportSource fonte(dados);
    // Building the sales report first runs dados to its end to find the decimals and then rewinds
    // it, all before the layout starts reading.
    Report relatorio = layout == Distribuicao
                           ? relatorioDistribuicao(formato, m_logo)
                           : relatorioVenda(b, formato, casasPorPedido(dados), m_problemaCadastral, m_logo);
    return layoutReport(relatorio, &fonte);
}

// Common end of both buttons. The document is complete before the preview or the print dialog
// opens, so what was read does not change while the user decides.
void TF_DigitacaoPedidoParametroRelatorio::imprime(bool visualiza)
{
    const ReportDocument doc = documento();
    if (visualiza) {
        TF_Preview::preview(this, doc);
        return;
    }
    // The user chooses the printer (a PDF file among them) and the pages;
    // giving up the dialog prints nothing.
    QPrinter &printer = *PrintDialog1->printer();
    // Set before the dialog so that the job, or a file made from it, already carries this name.
    printer.setDocName(QStringLiteral("Impressão de Pedidos"));
    if (!PrintDialog1->execute(this))
        return;
    // Prints with the printer the dialog has just set up, since printer is a reference to the
    // dialog's own object.
    ReportRenderer::print(doc, printer);
}

void TF_DigitacaoPedidoParametroRelatorio::B_VisualizaClick(QObject *Sender)
{
    // The base form's handling runs before the document is built, here as in the print button.
    TF_Print_Form5::B_VisualizaClick(Sender);
    imprime(true);
}

void TF_DigitacaoPedidoParametroRelatorio::B_ImprimeClick(QObject *Sender)
{
    TF_Print_Form5::B_ImprimeClick(Sender);
    imprime(false);
}
