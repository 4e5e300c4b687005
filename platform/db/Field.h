#pragma once

#include "FieldType.h"
#include "platform/core/Decimal.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

class Query;

// One column of a dataset (or a calculated field). It holds no data: every
// read and write goes to the dataset's current record. A Field belongs to its
// Query and lives as long as the query keeps a column of its name.
class Field
{
public:
    Q_DISABLE_COPY(Field)

    const QString &name() const { return m_name; }
    FieldType dataType() const { return m_type; }
    // Position among the dataset's fields (0-based).
    int index() const { return m_index; }
    // Declared length of a text column; 0 when the database gives none.
    int size() const { return m_size; }
    bool isCalculated() const { return m_calculated; }
    Query *dataSet() const { return m_query; }

    // The column caption for grids; the name unless set.
    QString displayLabel() const { return m_displayLabel.isEmpty() ? m_name : m_displayLabel; }
    void setDisplayLabel(const QString &label);
    // Mask for displayText(): a number mask ("#,##0.00") or a date mask ("dd/mm/yyyy hh:nn").
    const QString &displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString &mask);
    // Mask for editText() of numbers; the plain number when empty.
    const QString &editFormat() const { return m_editFormat; }
    void setEditFormat(const QString &mask) { m_editFormat = mask; }
    // The texts a Boolean field shows and takes back for true and false,
    // "true text;false text" ("Sim;Não" unless set); an empty side shows
    // nothing for that value.
    const QString &displayValues() const { return m_displayValues; }
    void setDisplayValues(const QString &values);
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    // A required field must not be null when its record is posted.
    bool isRequired() const { return m_required; }
    void setRequired(bool required) { m_required = required; }

    // The value in the current record (null QVariant when null or when the
    // dataset has no current record).
    QVariant value() const;
    // Writes value into the current record, converted to the field's type.
    // Throws Error when the dataset is not in edit or insert state, the field
    // is read-only, the value does not convert, or onValidate refuses it.
    void setValue(const QVariant &value);
    bool isNull() const { return value().isNull(); }
    // Sets the value to null (same rules as setValue).
    void clear() { setValue(QVariant()); }

    // The value as text: numbers and dates in the regional format, "" for null.
    QString asString() const;
    // The text asString() gives for any value of this field's type (an old value, say).
    QString textOf(const QVariant &value) const;
    // Parses text by the field's type ("1.234,5", "31/01/2024"); "" gives null
    // (for texts too: Oracle keeps no empty strings).
    // Throws Error when the text is not a value of the type.
    void setAsString(const QString &text);
    // The value as a number (0 for null; a float read as integer rounds halves to even).
    double asFloat() const;
    void setAsFloat(double value) { setValue(value); }
    // The value exactly (zero for null): a NUMBER column's digits as the
    // database holds them, never through a double. Throws Error when the
    // field's value is no number (a text that is none, a date).
    Decimal asDecimal() const;
    // Writes the value exactly into a Float field; an Integer field takes a
    // whole value, a text field its digits. Throws Error as setValue() does,
    // and for a fraction given to an Integer field.
    void setAsDecimal(const Decimal &value);
    int asInteger() const;
    void setAsInteger(int value) { setValue(qint64(value)); }
    bool asBoolean() const;
    void setAsBoolean(bool value) { setValue(value); }
    // The value as a date-time (invalid for null).
    QDateTime asDateTime() const;
    void setAsDateTime(const QDateTime &value) { setValue(value.isValid() ? QVariant(value) : QVariant()); }
    QByteArray asBlob() const;
    void setAsBlob(const QByteArray &value) { setValue(value); }
    QVariant asVariant() const { return value(); }

    // The value as the database holds it for this record: before the cached
    // changes, or before the current edit; null for a new record.
    QVariant oldValue() const;
    // The value being written (the current value).
    QVariant newValue() const { return value(); }

    // Blob and memo fields: whether the value was written since the record
    // was last posted, cancelled or left.
    bool isModified() const;
    void setModified(bool modified);

    // The text grids and read-only controls show, by displayFormat; a
    // number from its exact digits.
    QString displayText() const;
    // The text an edit control starts from (no thousands separators unless
    // editFormat says so); a number with every digit it holds, so that the
    // text typed back gives the same value.
    QString editText() const;
    // The display text of any value of this field's type (a number as a
    // double or as a Decimal's text).
    QString formatValue(const QVariant &value) const;

    // Called after the value changed.
    std::function<void(Field &)> onChange;
    // Called with the new value in place, before the change is accepted; an
    // exception refuses the change and restores the old value.
    std::function<void(Field &)> onValidate;

private:
    friend class Query;
    // value(), but a Float as its Decimal's text when a Decimal holds it.
    QVariant exactValue() const;

    Field(Query *query, const QString &name, FieldType type, int size, bool calculated);

    Query *m_query;
    // A Float field's exact figure formatted by mask as formatNumberValue
    // formats its text, without writing the figure out and reading it back;
    // nullopt for another type, or a value no Decimal holds.
    std::optional<QString> exactFigureText(const QString &mask) const;

    QString m_name;
    FieldType m_type;
    int m_size;
    int m_index = 0;
    int m_column = 0; // column of the dataset's row store
    bool m_calculated;
    QString m_displayLabel;
    QString m_displayFormat;
    QString m_editFormat;
    QString m_displayValues = QStringLiteral("Sim;Não");
    bool m_visible = true;
    bool m_readOnly = false;
    bool m_required = false;
};

// The error of a value that a field cannot take: names the field by its
// caption and says what it takes ("Valor inválido em \"Quantidade\": informe um número.").
class Error;
Error refusedValue(const Field &field, const QString &hint);

