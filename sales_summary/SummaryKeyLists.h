#pragma once

#include <QList>
#include <QString>

// The key lists of KOVRA.CLAUSULA_IN through which the sales summary hands
// the codes a user chose to its statements, and the one-statement lookups and
// writes of such lists.
//
// A list of codes travels as one bound text (",3,7,12,") and a statement
// picks the rows of a table whose code is in it, so one statement text serves
// every list and a list of any length costs one statement, not one per code.
namespace SummaryKeyLists {

// The lists of the summary (the companies and sales groups are the system's
// own; the category and line codes of the markers are this module's).
enum Key : int { SalesGroups = 1, Companies = 2, Categories = 3, Lines = 4 };

// The codes as the text the statements bind: ",3,7,12," (",," for none).
QString boundCodes(const QList<int> &codes);

// The condition true for a row whose column is one of the codes bound as
// parameter (":CODIGOS"): "INSTR(:CODIGOS, ',' || column || ',') > 0".
QString codeMatch(const QString &column, const QString &parameter);

// Adds to list key, with one statement, the codes of table.column that are
// among codes (a code without a row is left out: it matches nothing either
// way). The list is not emptied first.
void insertCodes(int key, const QString &table, const QString &column, const QList<int> &codes);

// " AND <column> IN (SELECT ... list key)" or, excluding, "NOT IN": the
// condition that replaces a marker. Its text depends only on the column,
// the list and the exclusion, never on the codes.
QString listCondition(const QString &column, int key, bool exclude);

} // namespace SummaryKeyLists
