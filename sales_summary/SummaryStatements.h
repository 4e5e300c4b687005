#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <initializer_list>

class Query;

// The statements of the sales summary and its drill-downs, as the lines of
// their query objects. They share the filters of the summary screen: the
// parameters DATA_INICIAL, DATA_FINAL (dates), GRUPO_VENDA,
// SEQUENCIAL_REGIAO_VENDA, CODIGO_EQUIPE_VENDA, CODIGO_REPRESENTANTE,
// CODIGO_CLIENTE, DESCONTAR_ACORDO_COMERCIAL, INCLUIR_REDE,
// DESCONSIDERAR_DEVOLUCOES, CATEGORIA (numbers), CGC_CLIENTE and OPERACAO
// (texts); the company list 2 and sales-group list 1 of KOVRA.CLAUSULA_IN; and
// the markers "/*FILTRO_CAT*/" (category condition) and, in the summary only,
// "/*FILTRO*/" (line condition), which become conditions on the key lists of
// SummaryKeyLists.
//
// An order's invoice discounts are shared out over the order's items in
// proportion to the items' sale values, so that every figure built from items
// (line, product, order, chart slice) carries its part of them exactly once.
// The sale value (VALOR) carries IPI at the fiscal class's rate and the billed
// IPI and freight of the invoice lines of the item's product; the table value
// (VALORVENDA) only the class's IPI.
namespace SummaryStatements {

// One row per product line (Q_ConsultaLinha).
QStringList summaryByLine();
// One row per product of the line SEQUENCIAL_LINHA (Q_Produto).
QStringList productsOfLine();
// One row per order (and return) of the product CODIGO_PRODUTO in the line
// SEQUENCIAL_LINHA (Q_Pedidos).
QStringList ordersOfProduct();
// The nine products of the line SEQUENCIAL_LINHA with the largest weight
// share, an item sold under a billing product counted under that product, and
// the rest folded into one row "OUTROS" (Q_Grafico).
QStringList productChart();

// The pick dialog's lists: product lines (Q_Linha), the order categories of
// the operation OPERACAO (Q_Categoria), the sales groups not yet in list 1
// (Q_GrupoVenda).
QStringList pickLines();
QStringList pickCategories();
QStringList pickSalesGroups();

// One code ("12", blanks around allowed): one to nine digits, nothing else.
bool parseCode(const QString &text, int *code);

// The codes of a code field ("3,7, 12"): codes as parseCode reads them,
// separated by commas. Returns false, with the offending piece in *bad, for
// anything else (an empty piece, a sign, a letter, a number too large);
// codes then holds nothing.
bool parseCodeList(const QString &text, QList<int> *codes, QString *bad = nullptr);

// Sets the display format of the fields of result that exist.
void setDisplayFormats(Query &result, std::initializer_list<const char *> fields, const QString &format);

} // namespace SummaryStatements
