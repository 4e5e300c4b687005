#pragma once

#include <QString>
#include <QStringList>

// The statement texts of the loading-list forms, built in one place for both
// forms and both ways of working (by sales region or by sales team).
namespace RomaneioStatements {

// Which of the two forms: the plain one, or the one of companies that keep a
// loading order.
enum class Form { Plain, LoadingOrder };
enum class Scope { Region, Team };

// The eligible orders. Parameters: CODIGO_EMPRESA, DATA, DATA_FINAL, and
// SEQUENCIAL_REGIAO_VENDA (region, 0 every region) or CODIGO_EQUIPE_VENDA
// (team, "0" every team); the plain form also FILTRAR_DATA (1 applies the
// issue-date period) and VISUALIZA_PEDIDOS_USUARIO (1 only the session user's
// orders); with deliveryFilter also DATA_INICIAL_FILTRO and DATA_FINAL_FILTRO
// (delivery dates; the issue-date period always applies then). The plain
// form's texts without the delivery filter carry the line "/*FILTRO_PEDIDOS*/",
// which the order list may replace by a condition on its selection.
QStringList eligibleOrders(Form form, Scope scope, bool deliveryFilter);

// The orders of one list (parameters CODIGO_EMPRESA, ROMANEIO) in display
// order, with POSICAO their row number in it.
QStringList listOrders(Form form);

// The display order of a list's orders as an ORDER BY list over PEDIDO PD:
// the plain form puts orders without a loading order (0) last.
QString displayOrder(Form form);

// The lists the pick dialog offers, by mode; the line "/*FILTRO_ROMANEIO*/"
// narrows to one list when replaced (parameter SEQUENCIAL_ROMANEIO).
QStringList pickCandidates(bool byRegion);

} // namespace RomaneioStatements
