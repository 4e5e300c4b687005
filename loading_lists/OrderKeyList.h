#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// A list of order keys in the session's key-list work table
// (KOVRA.CLAUSULA_IN), filled with one statement whatever its length.
//
// The keys travel as one bound text ("7,12,30,"), which the statement cuts into
// its keys and joins on the order's key, so no key is ever spliced into SQL
// text, a list of any length costs one statement and the order table is not
// scanned. A statement then reads the list with
// condition(): "IN (SELECT NUMERO FROM KOVRA.CLAUSULA_IN WHERE CHAVE = n)".
namespace OrderKeyList {

// The lists of the loading-list forms: 0 the orders the plain form takes out
// of a list, 23 the orders of the batch being put into a list.
enum Key : int { Removal = 0, Batch = 23 };

// Empties list key and writes the keys of keys that name an existing order,
// each once (two statements). An empty keys only empties the list.
void replace(int key, const QList<qint64> &keys);

// " AND <column> IN (SELECT CI.NUMERO FROM KOVRA.CLAUSULA_IN CI WHERE CI.CHAVE = key)"
QString condition(const QString &column, int key);

} // namespace OrderKeyList
