#pragma once

#include <QString>

// The spreadsheet number format that shows a number as a field's display mask
// does (see formatFloat): "#,0.00;(#,0.00)" -> "#,##0.00;(#,##0.00)",
// ",0.000" -> "#,##0.000", "0.0000 %" -> "0.0000\" %\"" (the mask's '%' is plain
// text, not a percentage). An empty mask gives "General".
QString spreadsheetNumberFormat(const QString &displayMask);

// The spreadsheet date format for a date mask (see formatDateTime):
// "dd/mm/yyyy hh:nn" -> "dd/mm/yyyy hh:mm". An empty mask gives the short date
// format of the regional settings.
QString spreadsheetDateFormat(const QString &dateMask);
