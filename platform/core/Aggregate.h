#pragma once

#include "platform/core/Decimal.h"

#include <QVariant>

// The summaries of a column of records that grid footers and report totals show.
enum class Aggregate { Sum, Count, Average, Min, Max };

// Sums up a column record by record, for one kind of summary. A null (or
// invalid) value counts as a record but not as a value. Grid footers and
// report totals both take their figures from here, so a footer and a printed
// total over the same records agree.
class AggregateAccumulator
{
public:
    explicit AggregateAccumulator(Aggregate kind) : m_kind(kind) {}

    Aggregate kind() const { return m_kind; }
    // Adds one record with its value.
    void add(const QVariant &value);
    // Starts again with no records.
    void clear();

    qint64 records() const { return m_records; }
    qint64 values() const { return m_values; }

    // Sum: the sum of the values as a number (0 over none). Count: the number
    // of records. Average: the sum over the number of values (null over none).
    // Min, Max: the lowest or highest value as it came (numbers, dates, texts;
    // null over none). Sums and averages are added up exactly and become a
    // double only here, once, for display.
    QVariant result() const;
    // Sum and Average: the exact sum of the values. A value that is no number
    // (a text that does not read as one) adds nothing.
    const Decimal &sum() const { return m_sum; }
    // Sum: the exact sum; Average: the sum over the number of values, rounded
    // at the places averages keep (0 over none). For printing with a mask.
    Decimal exactResult() const;

private:
    Aggregate m_kind;
    qint64 m_records = 0;
    qint64 m_values = 0;
    Decimal m_sum;
    QVariant m_best;
};
