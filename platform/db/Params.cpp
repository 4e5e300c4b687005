#include "Params.h"

#include "platform/core/Errors.h"

Param *Params::findParam(const QString &name)
{
    // Folding the case of a name keeps its length: names of another length
    // are passed over without comparing them.
    for (const auto &p : m_params) {
        if (p->name().size() == name.size() && p->name().compare(name, Qt::CaseInsensitive) == 0)
            return p.get();
    }
    return nullptr;
}

const Param *Params::findParam(const QString &name) const
{
    return const_cast<Params *>(this)->findParam(name);
}

Param &Params::paramByName(const QString &name)
{
    if (Param *p = findParam(name))
        return *p;
    throw Error(QStringLiteral("Parâmetro '%1' não encontrado.").arg(name));
}

const Param &Params::paramByName(const QString &name) const
{
    return const_cast<Params *>(this)->paramByName(name);
}

Param &Params::add(const QString &name, FieldType type)
{
    if (Param *p = findParam(name))
        return *p;
    m_params.push_back(std::make_unique<Param>(name, type));
    return *m_params.back();
}

QStringList Params::names() const
{
    QStringList result;
    for (const auto &p : m_params)
        result << p->name();
    return result;
}

void Params::rebuild(const QStringList &names)
{
    std::vector<std::unique_ptr<Param>> old = std::move(m_params);
    m_params.clear();
    for (const QString &name : names) {
        std::unique_ptr<Param> kept;
        for (auto &p : old) {
            if (p && p->name().compare(name, Qt::CaseInsensitive) == 0) {
                kept = std::move(p);
                break;
            }
        }
        m_params.push_back(kept ? std::move(kept) : std::make_unique<Param>(name));
    }
}
