#pragma once

// The store-network distribution rows of an order's items
// (KOVRA_VEN.PEDIDO_DISTRIBUICAO_REDE): every item has one, and every row of
// the order names the same store in the same column.

#include <QString>
#include <QtGlobal>

class Database;

// Gives every item of the order a distribution row, then, unless the order
// is cancelled, sets each used store column of all its rows to the store
// that the order's first row naming that column names (rows in key order):
// a column is one store for the whole order. Runs as one unit: all or nothing.
void syncNetworkDistribution(Database &db, qint64 sequencialPedido, bool cancelled);

// "CODIGO_CLIENTE_<n>" for a store column 1 to 50; any other number raises
// an Error (the number becomes part of a statement's text).
QString storeColumnName(int n);
