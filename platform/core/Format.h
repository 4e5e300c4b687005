#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

class Decimal;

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

// Formats an exact decimal with a display mask as formatFloat does, from its
// own digits: every significant digit is kept (a double keeps only 15) and
// halves round away from zero at the mask's places. An empty mask gives the
// digits without trailing fraction zeros.
QString formatDecimal(const QString &mask, const Decimal &value, const FormatSettings &settings = FormatSettings::current());

// The general text of an exact decimal: every digit, without trailing
// fraction zeros. A value of more than 15 significant digits that is exactly
// the shortest text of a double (a figure computed in binary floating point,
// such as 0.30000000000000004) reads as that double's general text instead.
QString decimalToText(const Decimal &value, const FormatSettings &settings = FormatSettings::current());

// A number as a dataset or a control holds it (a Decimal's text, a double or
// an integer) by mask, from its exact digits; the general text when the mask
// is empty. A double that no Decimal holds (NaN, infinity) goes through
// formatFloat.
QString formatNumberValue(const QString &mask, const QVariant &value,
                          const FormatSettings &settings = FormatSettings::current());

// The sections of a display mask, split at each ';' outside quoted text (the
// quotes stay in the sections). A mask without ';' is one section.
QStringList displayMaskSections(const QString &mask);

// One section of a display mask as formatFloat reads it; quoted text is taken
// without its quotes.
struct NumberMaskSection
{
    QString prefix;       // text before the first digit placeholder
    QString suffix;       // text after it, written after the number
    int minIntDigits = 0; // '0's of the integer part
    int minDecimals = 0;  // decimals up to the last '0'
    int maxDecimals = 0;  // placeholders after the decimal point
    bool thousands = false;
    bool hasDigits = false; // the section has a placeholder at all
};
NumberMaskSection parseNumberMaskSection(const QString &section);

// The general number text: up to 15 significant digits, regional decimal separator.
QString floatToText(double value, const FormatSettings &settings = FormatSettings::current());

// Parses a number typed with the regional separators (thousands separators
// allowed). Returns false when the text is not a number.
bool textToFloat(const QString &text, double *value, const FormatSettings &settings = FormatSettings::current());

// Formats a date-time with a date mask: d dd ddd dddd, m mm mmm mmmm, yy yyyy,
// h hh, n nn (minutes; m right after h also means minutes), s ss, z zzz, quoted
// text; letters are matched without regard to case.
QString formatDateTime(const QString &mask, const QDateTime &value);

// How many letters of a date mask from position i on repeat the letter at i,
// case ignored: the length of a field such as "dd", "MMMM" or "yy".
int dateMaskRunLength(const QString &mask, int i);

// The short date text ("dd/mm/yyyy"), with " hh:nn:ss" when the value has a time.
QString dateTimeToText(const QDateTime &value, const FormatSettings &settings = FormatSettings::current());

// Parses "dd/mm/yyyy" (optionally followed by "hh:nn[:ss]"). Returns an invalid
// QDateTime when the text is not a date.
QDateTime textToDateTime(const QString &text, const FormatSettings &settings = FormatSettings::current());
