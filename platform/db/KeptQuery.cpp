#include "platform/db/KeptQuery.h"

#include "platform/db/Query.h"

#include <QCoreApplication>
#include <QHash>
#include <QThread>

#include <unordered_map>
#include <vector>

namespace {

struct Key
{
    QString databaseName;
    QStringList lines;
    bool operator==(const Key &other) const = default;
};

// The first line and the lines' lengths: texts differ there almost always,
// and texts that do not are told apart by comparing them.
struct KeyHash
{
    size_t operator()(const Key &key) const
    {
        size_t h = qHashMulti(0, key.databaseName.size(), key.lines.size());
        if (!key.lines.isEmpty())
            h = qHashMulti(h, key.lines.first());
        for (const QString &line : key.lines)
            h = qHashMulti(h, line.size());
        return h;
    }
};

// The closed queries by their text, on the application's thread only. The
// texts are the program's own (checks and lookups written in it), so few;
// the caps only bound a caller that builds texts without end. A text's place
// stays where it is (the map's nodes do not move and are never erased), so a
// handle finds it again without a lookup. The queries go when the library is
// unloaded (the host unloads it before its application ends) or, when the
// application ends first, with the application.
struct Kept
{
    static constexpr int cap = 128;
    static constexpr size_t textCap = 512;
    std::unordered_map<Key, std::vector<std::unique_ptr<Query>>, KeyHash> byText;
    int count = 0;

    Kept() { qAddPostRoutine(drop); }
    ~Kept() { qRemovePostRoutine(drop); }
    Kept(const Kept &) = delete;
    Kept &operator=(const Kept &) = delete;

    static Kept &instance()
    {
        static Kept queries;
        return queries;
    }
    static void drop()
    {
        Kept &k = instance();
        for (auto &[key, queries] : k.byText)
            queries.clear();
        k.count = 0;
    }
};

// The kept queries, or none off the application's thread (or without one).
Kept *kept()
{
    const QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return nullptr;
    return &Kept::instance();
}

bool editing(DatasetState state)
{
    return state == DatasetState::Edit || state == DatasetState::Insert || state == DatasetState::CalcFields;
}

// Used as the handle promises: nothing of it would make a next opening of
// its text differ from a new query's.
bool reusable(const Query &q, const QString &databaseName)
{
    if (q.databaseName() != databaseName || q.cachedUpdates() || q.masterSource() || editing(q.state()))
        return false;
    for (const Query::Event *event :
         {&q.beforeOpen, &q.afterOpen, &q.beforeClose, &q.afterClose, &q.beforeInsert, &q.afterInsert, &q.beforeEdit,
          &q.afterEdit, &q.beforePost, &q.afterPost, &q.beforeCancel, &q.afterCancel, &q.beforeDelete, &q.afterDelete,
          &q.beforeScroll, &q.afterScroll, &q.onNewRecord, &q.onCalcFields})
        if (*event)
            return false;
    for (int i = 0; i < q.fieldCount(); ++i)
        if (q.field(i).isCalculated())
            return false;
    return true;
}

} // namespace

KeptQuery::KeptQuery(const QString &databaseName, const QStringList &lines)
    : m_databaseName(databaseName), m_lines(lines)
{
    if (Kept *k = kept()) {
        Key key{databaseName, lines};
        auto found = k->byText.find(key);
        if (found == k->byText.end() && k->byText.size() < Kept::textCap)
            found = k->byText.emplace(std::move(key), std::vector<std::unique_ptr<Query>>()).first;
        if (found != k->byText.end()) {
            m_slot = &found->second;
            if (!m_slot->empty()) {
                m_query = std::move(m_slot->back());
                m_slot->pop_back();
                --k->count;
                Params &params = m_query->params();
                for (int i = 0; i < params.count(); ++i)
                    params.at(i) = Param(params.at(i).name());
                return;
            }
        }
    }
    m_query = std::make_unique<Query>(databaseName);
    m_query->sql().setLines(lines);
}

KeptQuery::~KeptQuery()
{
    // Any other query goes as a query goes: without its close events.
    if (!m_slot)
        return;
    Kept &k = Kept::instance();
    if (k.count >= Kept::cap || !reusable(*m_query, m_databaseName))
        return;
    // A text changed after it was taken would be kept under a text nobody
    // asks for; the lines set whole are those taken (shared, not copied).
    const QStringList &now = m_query->sql().lines();
    if (now.constData() != m_lines.constData() && now != m_lines)
        return;
    m_query->close();
    m_slot->push_back(std::move(m_query));
    ++k.count;
}

int KeptQuery::keptCount()
{
    const Kept *k = kept();
    return k ? k->count : 0;
}
