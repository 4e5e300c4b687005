#pragma once

#include "Param.h"

#include <QStringList>
#include <memory>
#include <vector>

// The parameters of a query, in the order of their first marker. Names are
// matched without regard to case. A Param keeps its address for as long as
// its name stays in the list.
class Params
{
public:
    Params() = default;
    Q_DISABLE_COPY(Params)

    int count() const { return int(m_params.size()); }
    // The i-th parameter (0-based).
    Param &at(int i) { return *m_params.at(i); }
    const Param &at(int i) const { return *m_params.at(i); }

    // The parameter named name, or nullptr.
    Param *findParam(const QString &name);
    const Param *findParam(const QString &name) const;
    // The parameter named name; throws Error "Parameter 'name' not found" when absent.
    Param &paramByName(const QString &name);
    const Param &paramByName(const QString &name) const;

    // Adds a parameter, or returns the one already named so.
    Param &add(const QString &name, FieldType type = FieldType::Unknown);
    void clear() { m_params.clear(); }
    QStringList names() const;

    // Makes the list exactly names (in that order), keeping the Param objects
    // (type and value) of the names that were already there.
    void rebuild(const QStringList &names);

private:
    std::vector<std::unique_ptr<Param>> m_params;
};
