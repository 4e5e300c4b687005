/*
 * Builds column totals one record at a time, keeping a record count, a value count, an exact
 * decimal sum and the best value so far. The kind chosen at construction decides which of these a
 * new value updates and which one the result reads. Sums stay exact until the result turns them
 * into a double.
 */
#include "platform/core/Aggregate.h"

#include "platform/core/Errors.h"

namespace {

// Averages keep this many fraction digits before they become a double.
constexpr int AveragePlaces = 12;

} // namespace

void AggregateAccumulator::add(const QVariant &value)
{
    ++m_records;
    if (!value.isValid() || value.isNull())
        return;
    ++m_values;
    switch (m_kind) {
    case Aggregate::Sum:
    case Aggregate::Average:
        try {
            // A throw here leaves m_sum as it was, because the new sum is built before it is
            // assigned.
            m_sum += Decimal::fromVariant(value);
        } catch (const Error &) {
            // A text that is no number adds nothing, as it always did.
        }
        break;
    case Aggregate::Count:
        break;
    case Aggregate::Min:
    case Aggregate::Max: {
        if (m_best.isNull()) {
            m_best = value;
            break;
        }
        // Equal or unordered values leave m_best alone, so the first of several equals is kept.
        const QPartialOrdering order = QVariant::compare(value, m_best);
        if (order == (m_kind == Aggregate::Min ? QPartialOrdering::Less : QPartialOrdering::Greater))
            m_best = value;
        break;
    }
    }
}

void AggregateAccumulator::clear()
{
    *this = AggregateAccumulator(m_kind);
}

QVariant AggregateAccumulator::result() const
{
    switch (m_kind) {
    case Aggregate::Sum:
        return m_sum.toDouble();
    case Aggregate::Count:
        return m_records;
    case Aggregate::Average:
        return m_values > 0 ? QVariant(exactResult().toDouble()) : QVariant();
    case Aggregate::Min:
    case Aggregate::Max:
        return m_best;
    }
    return QVariant();
}

Decimal AggregateAccumulator::exactResult() const
{
    if (m_kind == Aggregate::Average)
        return m_values > 0 ? m_sum.divided(Decimal(m_values), AveragePlaces) : Decimal();
    return m_sum;
}
