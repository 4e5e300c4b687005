#include "platform/core/Aggregate.h"

void AggregateAccumulator::add(const QVariant &value)
{
    ++m_records;
    if (!value.isValid() || value.isNull())
        return;
    ++m_values;
    switch (m_kind) {
    case Aggregate::Sum:
    case Aggregate::Average:
        m_sum += value.toDouble();
        break;
    case Aggregate::Count:
        break;
    case Aggregate::Min:
    case Aggregate::Max: {
        if (m_best.isNull()) {
            m_best = value;
            break;
        }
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
        return m_sum;
    case Aggregate::Count:
        return m_records;
    case Aggregate::Average:
        return m_values > 0 ? QVariant(m_sum / double(m_values)) : QVariant();
    case Aggregate::Min:
    case Aggregate::Max:
        return m_best;
    }
    return QVariant();
}
