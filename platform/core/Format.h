#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// Number and date texts as the users see them: display masks such as
// "#,##0.00", "#,0.00;(#,0.00)" or "0.0000 %" and date masks such as
// "dd/mm/yyyy hh:nn", with the regional separators of the user.

struct FormatSettings
{
    QChar decimalSeparator = QLatin1Char(',');
    QChar thousandSeparator = QLatin1Char('.');
    QString shortDateFormat = QStringLiteral("dd/mm/yyyy");
    QString longTimeFormat = QStringLiteral("hh:nn:ss");

    // The settings every conversion of the library uses (Brazilian by default).
    static FormatSettings &current();
};

// Formats a number with a display mask. Sections are separated by ';':
// positive;negative;zero. '0' is a digit that is always shown, '#' a digit shown
// when significant, the first '.' the decimal point, a ',' in the integer part
// turns thousands separators on; text before and after the digits, and text in
// quotes, is copied. A negative number with a single section gets a '-'.
// Halves round away from zero. An empty mask gives the general number text.
QString formatFloat(const QString &mask, double value, const FormatSettings &settings = FormatSettings::current());

// The general number text: up to 15 significant digits, regional decimal separator.
QString floatToText(double value, const FormatSettings &settings = FormatSettings::current());

// Parses a number typed with the regional separators (thousands separators
// allowed). Returns false when the text is not a number.
bool textToFloat(const QString &text, double *value, const FormatSettings &settings = FormatSettings::current());

// Formats a date-time with a date mask: d dd ddd dddd, m mm mmm mmmm, yy yyyy,
// h hh, n nn (minutes; m right after h also means minutes), s ss, z zzz, quoted
// text; letters are matched without regard to case.
QString formatDateTime(const QString &mask, const QDateTime &value);

// The short date text ("dd/mm/yyyy"), with " hh:nn:ss" when the value has a time.
QString dateTimeToText(const QDateTime &value, const FormatSettings &settings = FormatSettings::current());

// Parses "dd/mm/yyyy" (optionally followed by "hh:nn[:ss]"). Returns an invalid
// QDateTime when the text is not a date.
QDateTime textToDateTime(const QString &text, const FormatSettings &settings = FormatSettings::current());
