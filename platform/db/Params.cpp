#include "Params.h"

#include "platform/core/Errors.h"

namespace {

// Two names of the same length alike but for case. Names are ASCII almost
// always: those are folded here, without the look-up of each character's
// case that a general comparison makes.
bool sameName(const QString &a, const QString &b)
{
    const QChar *x = a.constData();
    const QChar *y = b.constData();
    for (qsizetype i = 0, n = a.size(); i < n; ++i) {
        char16_t c = x[i].unicode();
        char16_t d = y[i].unicode();
        if (c == d)
            continue;
        if (c >= 0x80 || d >= 0x80)
            return a.compare(b, Qt::CaseInsensitive) == 0;
        if (c >= u'a' && c <= u'z')
            c -= 32;
        if (d >= u'a' && d <= u'z')
            d -= 32;
        if (c != d)
            return false;
    }
    return true;
}

} // namespace

Param *Params::findParam(const QString &name)
{
    // Folding the case of a name keeps its length: names of another length
    // are passed over without comparing them.
    for (const auto &p : m_params) {
        if (p->name().size() == name.size() && sameName(p->name(), name))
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
