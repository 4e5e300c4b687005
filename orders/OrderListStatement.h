#pragma once

// The order list's statements and the pieces its search puts into them.
//
// The header query (MainTable) is the system's Oracle text, kept as designed
// at creation; each search starts again from that text and replaces its
// comment markers with conditions. Typed values never become SQL text: each
// condition compares a column with the bound value :VALOR_PESQUISA, and the
// status and production lists are made of the system's own texts.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace OrderListStatement {

// The header query: two branches (orders of the user's regions, orders of
// the user's teams), the status level around them, the grid's columns, and
// the markers "/*FILTRO_DATA*/", "/*FILTRO_PEDIDO*/", "/*FILTRO_ROMANEIO*/"
// (each branch), "/*FILTRO*/", "/*FILTRO_SITUACAO*/" and
// "/*FILTRO_PRODUCAO_ENCOMENDA*/" (outermost), each on a line of its own.
// An order with two output invoices comes once per invoice; its repeated
// rows carry 0 in the footer columns (QTD_PEDIDOS, PESO_RODAPE,
// DESCONTO_RODAPE, VALOR_RODAPE), so footers count each order once.
QStringList headerQuery();

// The item query of the grid's item level (Q_ItemPedido): parameters
// SEQUENCIAL_PEDIDO, codigo_indice, codigo_empresa.
QStringList itemQuery();

// The search fields of ComboCampo, in order.
QStringList searchFields();
// The operators of ComboOperador, in order.
QStringList searchOperators();

// The condition a typed text adds: where it goes, what it says and the value
// bound to :VALOR_PESQUISA.
struct SearchCondition
{
    QString marker;
    QString condition;
    QString value;
};
// For a field of searchFields() and an operator of searchOperators() and a
// non-empty trimmed text. "Equipe de Venda" keeps only the digits of text.
SearchCondition searchCondition(const QString &field, const QString &op, const QString &text);

// True when the field searched ignores the period and the status boxes
// ("Número Pedido" or "Romaneio" with a text).
bool searchSkipsPeriod(const QString &field, const QString &trimmedText);

// The period of ComboPeriodo's item index ("Hoje" 0 ... "Periodo
// Personalizado" 6), today being the server's date; the custom period is
// data..dataFinal. Weeks start on Monday.
struct Period
{
    QDate data;
    QDate dataFinal;
};
QStringList periods();
Period period(int index, const QDate &today, const QDate &data, const QDate &dataFinal);

// The status texts in the order the condition lists them.
QStringList statusOrder();
// " AND SITUACAO_PED IN (...)" for the checked statuses (checked is indexed
// like statusOrder()); empty with all or none checked.
QString statusCondition(const QList<bool> &checked);
// The production texts, in order ("Planejamento", "Produzindo", "Finalizado", "Estoque").
QStringList productionOrder();
// " AND DESCRICAO_SITUACAO_PRODUCAO IN (...)" for one to three checked; empty otherwise.
QString productionCondition(const QList<bool> &checked);

} // namespace OrderListStatement
