/*
 * Holds a result's rows in memory as a dataset with a cursor, editable fields and change events,
 * and writes edits back through the statements of an UpdateSql. Opening plans the SQL, runs it,
 * builds the fields from the columns and fills m_store; the cursor is a position that rowAt turns
 * into a store row, so inserts and deletes change the order and not the rows' numbers. An edit
 * works in m_buffer until post writes it to the database or, with cached updates, notes it in
 * m_changes for applyUpdates. m_state decides whether a field reads the buffer, the store or
 * nothing. Column layouts are shared across the process, behind mutexes.
 */
#include "Query.h"

#include "CellReader.h"
#include "DataSource.h"
#include "Database.h"
#include "SqlDialect.h"
#include "SqlExecutor.h"
#include "SqlLexer.h"
#include "UpdateSql.h"
#include "platform/core/Errors.h"

#include <QMutex>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <utility>

namespace {

// A column of a type without a field type of its own reads as text.
FieldType typeOfColumn(const QMetaType &type)
{
    const FieldType fieldType = fieldTypeOf(type);
    return fieldType == FieldType::Unknown ? FieldType::String : fieldType;
}

bool editing(DatasetState s)
{
    return s == DatasetState::Edit || s == DatasetState::Insert;
}

bool isLong(FieldType t)
{
    return t == FieldType::Blob || t == FieldType::Memo;
}

// Copies of a record (the edit buffer, the change log) hold a Float value
// exactly, as its text (RowStore::exactValue, Field::setAsDecimal), or as the
// double code set; the record's accessors hand out a double, like every Float.
QVariant outward(FieldType type, const QVariant &v)
{
    // Values that are no Float, and Floats already held as doubles, pass through untouched; the
    // work below is for a Float held as text.
    if (type != FieldType::Float || v.metaType().id() != QMetaType::QString)
        return v;
    // The text's exact number rounded to the nearest double, which is what
    // the text's own conversion gives, without the general parser (a save's
    // checks read the header's figures this way many times); a zero keeps the
    // sign the text gives it.
    const QString &text = *static_cast<const QString *>(v.constData());
    if (const std::optional<Decimal> exact = Decimal::fromString(text)) {
        // Every text of a zero converts to a zero of the text's sign.
        const double d = exact->toDouble();
        return QVariant(d != 0 ? d : text.startsWith(u'-') ? -0.0 : 0.0);
    }
    // A text that Decimal does not take goes through Qt's own conversion, which gives 0 for what
    // is no number.
    return QVariant(v.toDouble());
}

// Equal values of a field of the type; Floats by their numbers, whatever form
// each side holds (text or double).
bool sameValue(FieldType type, const QVariant &a, const QVariant &b)
{
    // Nulls stay out of the number comparison, so that a null cannot pass for a zero.
    if (type != FieldType::Float || a.isNull() || b.isNull())
        return a == b;
    try {
        // The text "1.50" and the double 1.5 are the same number here, though as QVariants they
        // differ in type.
        return Decimal::fromVariant(a) == Decimal::fromVariant(b);
    } catch (const Error &) {
        return a == b; // NaN or a number beyond a Decimal, held as a double
    }
}

} // namespace

// A result's columns as the driver's record gives them, and the fields they
// make; the same for every result the server describes alike (every run of a
// statement), so they are worked out once per description.
struct Query::ResultLayout
{
    std::vector<int> metaTypes;                                 // the driver's, of each column
    // Compared with Query::m_columns at a reopening, to tell whether the fields can stay.
    QList<QPair<QString, QPair<FieldType, int>>> columns;      // as the driver names them
    QList<QPair<QString, QPair<FieldType, int>>> fieldColumns; // as the fields are named
    // The fields' index (Query::m_fieldIndex) when the fields are these
    // columns and no other: shared by every dataset that reads them.
    QHash<QString, int> fieldIndex;
};

// Looks the layout up by the bytes the cell reader describes the result with. Without such a
// description the layout is worked out from the driver's record at each call and is not kept.
std::shared_ptr<const Query::ResultLayout> Query::resultLayout(const QSqlQuery &q, const SqlDialect &dialect,
                                                             const CellReader &cells)
{
    // A few hundred descriptions at most. Not per thread: the library may be
    // unloaded while its thread lives on, and a thread's objects would then
    // be destroyed by code no longer there.
    static QMutex guard;
    static QHash<QByteArray, std::shared_ptr<const ResultLayout>> known;
    QByteArray description;
    int row = 0;
    const void *rows = cells && cells.layout ? cells.rows(q, &row) : nullptr;
    if (rows && cells.layout(rows, &description)) {
        // Field names are the dialect's.
        const quintptr owner = quintptr(&dialect);
        // The dialect's address becomes part of the key, since two dialects may name the fields of
        // the same columns differently.
        description.append(reinterpret_cast<const char *>(&owner), sizeof owner);
        const QMutexLocker lock(&guard);
        if (const auto found = known.constFind(description); found != known.constEnd())
            return found.value();
    } else {
        // Whatever a failed description left behind must go: an empty key is what tells the end of
        // the method not to store this layout.
        description.clear();
    }
    // Built outside the lock, so two threads may work out the same layout at once; the later
    // insert replaces the earlier, and both results are equal.
    auto layout = std::make_shared<ResultLayout>();
    const QSqlRecord record = q.record();
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField f = record.field(i);
        layout->metaTypes.push_back(f.metaType().id());
        const FieldType type = typeOfColumn(f.metaType());
        // A size is kept for text columns whose length the driver knows; everything else gets 0.
        const int size = type == FieldType::String && f.length() > 0 ? int(f.length()) : 0;
        layout->columns.append({f.name(), {type, size}});
        layout->fieldColumns.append({dialect.fieldName(f.name()), {type, size}});
    }
    // As Query::findField builds it: the first field of a name wins.
    for (qsizetype i = layout->fieldColumns.size(); i-- > 0;)
        layout->fieldIndex.insert(layout->fieldColumns.at(i).first.toUpper(), int(i));
    if (!description.isEmpty()) {
        const QMutexLocker lock(&guard);
        // The whole table goes when 512 descriptions are reached. Queries that use a layout hold
        // it through their own shared_ptr, so it outlives the table.
        if (known.size() >= 512)
            known.clear();
        known.insert(description, layout);
    }
    return layout;
}

namespace {

// The columns each plan's last result had, for the datasets made ahead of
// their opening; a plan that went is known by its own weak pointer no more.
struct LastLayouts
{
    QMutex guard;
    // The layout is held without its type and lastLayout casts it back, so nothing but a
    // ResultLayout may be put here.
    QHash<const SqlPlan *, std::pair<std::weak_ptr<const SqlPlan>, std::shared_ptr<const void>>> byPlan;
};

LastLayouts &lastLayouts()
{
    static LastLayouts layouts;
    return layouts;
}

} // namespace

void Query::rememberLayout(const std::shared_ptr<const SqlPlan> &plan, const std::shared_ptr<const ResultLayout> &layout)
{
    // A plan that is not cacheable would leave an entry that no later opening could find again.
    if (!plan || !plan->cacheable)
        return;
    LastLayouts &layouts = lastLayouts();
    const QMutexLocker lock(&layouts.guard);
    auto found = layouts.byPlan.find(plan.get());
    // An expired entry is replaced even if its layout is the same: the plan it spoke of is gone,
    // and this plan merely sits at the same address.
    if (found != layouts.byPlan.end() && found->second == layout && !found->first.expired())
        return;
    if (layouts.byPlan.size() >= 512)
        layouts.byPlan.clear();
    layouts.byPlan.insert(plan.get(), {plan, layout});
}

std::shared_ptr<const Query::ResultLayout> Query::lastLayout(const std::shared_ptr<const SqlPlan> &plan)
{
    LastLayouts &layouts = lastLayouts();
    const QMutexLocker lock(&layouts.guard);
    const auto found = layouts.byPlan.constFind(plan.get());
    // A dead plan's weak pointer locks to null, which differs from plan, so an entry left at a
    // reused address is not given out.
    if (found == layouts.byPlan.constEnd() || found->first.lock() != plan)
        return nullptr;
    return std::static_pointer_cast<const ResultLayout>(found->second);
}

namespace {

// A value no set of fields of the process had before (none is 0, the value
// of a hint never made).
quint32 nextFieldsGeneration()
{
    static std::atomic<quint32> last{0};
    // The counter may wrap around; 0 is then skipped, because empty hints carry it and would
    // otherwise match.
    quint32 next = ++last;
    while (next == 0)
        next = ++last;
    return next;
}

// The refusal of a field a screen keeps read-only: the user reads the caption.
Error notModifiable(const Field &field)
{
    return Error(QStringLiteral("O campo \"%1\" não pode ser alterado.").arg(field.displayLabel()),
                 QStringLiteral("Field '%1' cannot be modified").arg(field.name()));
}

} // namespace

// A change of the SQL text calls back into sqlChanged. The field generation starts above 0, so
// that the hints, still empty, match no lookup.
Query::Query(QObject *parent)
    : QObject(parent), m_sql([this] { sqlChanged(); }), m_fieldsChanged(nextFieldsGeneration())
{
}

Query::Query(const QString &databaseName, QObject *parent) : Query(parent)
{
    m_databaseName = databaseName;
}

// Leaves without close events. The master's listener, the database's registration and the data
// sources' pointers are taken back, since each would otherwise go on pointing at a destroyed
// query.
Query::~Query()
{
    if (m_master)
        m_master->removeListener(m_masterListener);
    if (m_openOn)
        m_openOn->unregisterDataset(this);
    for (DataSource *ds : std::as_const(m_dataSources))
        ds->m_dataSet = nullptr;
}

QString Query::label() const
{
    return objectName().isEmpty() ? QStringLiteral("Query") : objectName();
}

// An open query is closed first, because its rows belong to the old database. The pointer is then
// cleared, as database() prefers it to the name.
void Query::setDatabaseName(const QString &name)
{
    if (isActive())
        close();
    m_databaseName = name;
    m_database = nullptr;
}

void Query::setDatabase(Database *db)
{
    if (isActive())
        close();
    m_database = db;
}

// A database set by pointer wins over one set by name; with neither, the query cannot run and the
// caller gets an error.
Database &Query::database() const
{
    if (m_database)
        return *m_database;
    if (m_databaseName.isEmpty())
        throw Error(QStringLiteral("Erro interno: a consulta %1 não tem banco de dados.").arg(label()));
    return Database::byName(m_databaseName);
}

void Query::sqlChanged()
{
    // Closed before the parameters are rebuilt: the rows in memory came from the old text.
    close();
    m_params.rebuild(SqlLexer::parameterNames(m_sql.text()));
}

void Query::runEvent(const Event &event)
{
    if (event)
        event(*this);
}

void Query::notify(const DataEvent &event)
{
    // Events are dropped while controls are disabled, not queued; the flag makes enableControls
    // send one DataSetChanged in their place.
    if (m_disableCount > 0) {
        m_changedWhileDisabled = true;
        return;
    }
    // A copy is walked because a listener may attach or detach sources while it is told. The
    // contains test then skips a source detached in the meantime, which may no longer exist.
    const QList<DataSource *> sources = m_dataSources;
    for (DataSource *ds : sources) {
        if (m_dataSources.contains(ds))
            ds->deliver(event);
    }
}

void Query::notifyKind(int kind, Field *field, int row)
{
    notify(DataEvent{DataEvent::Kind(kind), field, row});
}

// ---------------------------------------------------------------- fields

Field *Query::findField(const QString &name) const
{
    // The slot comes from the address of the name's characters, so repeated lookups of the same
    // string skip the hash. The hint keeps its own QString, which shares the characters, so that
    // address cannot pass to another name while the hint stands.
    FieldHint &hint = m_fieldHints[(quintptr(name.constData()) / sizeof(QChar)) % m_fieldHints.size()];
    if (hint.fields == m_fieldsChanged && hint.name.constData() == name.constData() && hint.name.size() == name.size())
        return hint.field;
    Field *const found = lookUpField(name);
    // Failed lookups are not kept, so a name that is missing is looked up in full each time.
    if (found && !name.isNull())
        hint = {name, found, m_fieldsChanged};
    return found;
}

Field *Query::lookUpField(const QString &name) const
{
    // Built at the first lookup after the fields change. Filling from the last field down lets the
    // first one win: for A, B, A the key A ends at 0.
    if (m_fieldIndex.isEmpty()) {
        for (size_t i = m_fields.size(); i-- > 0;)
            m_fieldIndex.insert(m_fields[i]->name().toUpper(), int(i));
    }
    // Names are written in capitals almost always: such a name is a key as
    // it stands (every key is its own capitals), found without folding it.
    auto found = m_fieldIndex.constFind(name);
    if (found == m_fieldIndex.constEnd())
        found = m_fieldIndex.constFind(name.toUpper());
    if (found != m_fieldIndex.constEnd())
        return m_fields[size_t(found.value())].get();
    // Capitals and case folding differ only outside ASCII.
    const bool ascii = std::all_of(name.cbegin(), name.cend(), [](QChar c) { return c.unicode() < 0x80; });
    // A scan with case folding can match names that toUpper keeps apart; for a pure ASCII name the
    // index has already given the final answer.
    if (!ascii) {
        for (const auto &f : m_fields) {
            if (f->name().compare(name, Qt::CaseInsensitive) == 0)
                return f.get();
        }
    }
    return nullptr;
}

Field *Query::findField(QLatin1StringView name) const
{
    // The address is multiplied to spread it, and its top four bits, 0 to 15, choose the slot;
    // neighbouring literals would crowd together otherwise.
    const quint64 at = quint64(quintptr(name.data())) * 0x9E3779B97F4A7C15ull;
    // The test below compares spelling exactly, so a name written in another case than the field's
    // passes the hint by and takes the full lookup.
    Latin1FieldHint &hint = m_latin1FieldHints[size_t(at >> 60) % m_latin1FieldHints.size()];
    // The text at that address may be another name now: the field's own name
    // tells (the first field of a name is the one every lookup finds).
    if (hint.fields == m_fieldsChanged && hint.name == name.data() && hint.field->name() == name)
        return hint.field;
    // Widened on the stack: the lookup keeps nothing of the name.
    std::array<char16_t, 64> wide;
    Field *found = nullptr;
    // Up to 64 characters need no heap. The string made here borrows the array, so it must go to
    // lookUpField and not to findField, whose hint would outlive the array.
    if (name.size() <= qsizetype(wide.size())) {
        std::transform(name.begin(), name.end(), wide.begin(), [](char c) { return char16_t(uchar(c)); });
        found = lookUpField(QString::fromRawData(reinterpret_cast<const QChar *>(wide.data()), name.size()));
    } else {
        found = lookUpField(QString(name));
    }
    const bool ascii = std::all_of(name.begin(), name.end(), [](char c) { return uchar(c) < 0x80; });
    if (found && ascii && name.data())
        hint = {name.data(), found, m_fieldsChanged};
    return found;
}

Field &Query::fieldByName(QLatin1StringView name) const
{
    if (Field *f = findField(name))
        return *f;
    throw Error(QStringLiteral("Campo '%1' não encontrado.").arg(name));
}

Field &Query::fieldByName(const QString &name) const
{
    if (Field *f = findField(name))
        return *f;
    throw Error(QStringLiteral("Campo '%1' não encontrado.").arg(name));
}

// Calculated fields are declared before the opening, which lays out the store with one column for
// each field, these included.
Field &Query::addCalculatedField(const QString &name, FieldType type, int size)
{
    if (isActive())
        throw Error(QStringLiteral("Erro interno: campos calculados de %1 são declarados com a consulta fechada.").arg(label()));
    if (findField(name))
        throw Error(QStringLiteral("Campo repetido: '%1'.").arg(name));
    m_fields.push_back(std::unique_ptr<Field>(new Field(this, name, type, size, true)));
    m_fieldIndex.clear();
    m_fieldsChanged = nextFieldsGeneration();
    Field &f = *m_fields.back();
    // A provisional place: buildFields puts the data fields in front and numbers all of them
    // again.
    f.m_index = f.m_column = int(m_fields.size() - 1);
    f.m_displayFormat = m_declaredFormats.value(name.toUpper());
    return f;
}

void Query::declareDisplayFormat(const QString &name, const QString &mask)
{
    m_declaredFormats.insert(name.toUpper(), mask);
    // Fields made ahead already carry the masks of their time, so they are thrown away; the next
    // planAhead or opening makes them with the new one.
    m_readyFields.clear();
    m_readyLayout.reset();
    if (Field *f = findField(name))
        f->setDisplayFormat(mask);
}

// Makes a data field that is not yet part of m_fields; buildFields or planAhead takes it over and
// gives it its place later.
std::unique_ptr<Field> Query::newField(const QString &name, FieldType type, int size) const
{
    std::unique_ptr<Field> field(new Field(const_cast<Query *>(this), name, type, size, false));
    // Made with its declared mask: no control has drawn it yet.
    if (!m_declaredFormats.isEmpty()) {
        // Column names come in capitals: such a name is a key as it stands.
        auto declared = m_declaredFormats.constFind(name);
        // A name without small letters and without characters outside ASCII equals its own
        // capitals, so a second search with toUpper could find nothing new.
        const bool capitals = std::none_of(name.cbegin(), name.cend(), [](QChar c) {
            return c.unicode() >= 0x80 || (c.unicode() >= 'a' && c.unicode() <= 'z');
        });
        if (declared == m_declaredFormats.constEnd() && !capitals)
            declared = m_declaredFormats.constFind(name.toUpper());
        if (declared != m_declaredFormats.constEnd())
            field->m_displayFormat = declared.value();
    }
    return field;
}

// Puts the data fields first, in column order, and the calculated ones after them. m_dataFields
// marks the border, and calculating, posting and applying updates rely on that split. Fields
// passed in ready are taken as they are, without matching them to the columns.
void Query::buildFields(const Columns &columns, std::vector<std::unique_ptr<Field>> ready)
{
    std::vector<std::unique_ptr<Field>> data = std::move(ready);
    std::vector<std::unique_ptr<Field>> calculated;
    for (auto &f : m_fields) {
        if (f->isCalculated())
            calculated.push_back(std::move(f));
    }
    if (data.empty()) {
        data.reserve(size_t(columns.size()));
        for (const auto &[name, typeAndSize] : columns) {
            std::unique_ptr<Field> kept;
            for (auto &f : m_fields) {
                // A field of the same name is used again, so pointers to it stay good across a
                // reopening. Fields already moved out are null here, so a second column of one
                // name gets another field.
                if (f && !f->isCalculated() && f->name().compare(name, Qt::CaseInsensitive) == 0) {
                    kept = std::move(f);
                    break;
                }
            }
            if (!kept)
                kept = newField(name, typeAndSize.first, typeAndSize.second);
            kept->m_type = typeAndSize.first;
            kept->m_size = typeAndSize.second;
            data.push_back(std::move(kept));
        }
    }
    // A held layout change may name a field that goes now: all are told.
    if (m_layoutHeld)
        m_severalLayoutsHeld = true;
    // Old data fields that no column claimed are destroyed at this point; the others have been
    // moved out already.
    m_fields.clear();
    m_fieldIndex.clear();
    // A new generation makes every earlier hint miss, including those that point to fields just
    // destroyed.
    m_fieldsChanged = nextFieldsGeneration();
    m_dataFields = int(data.size());
    m_fields.reserve(data.size() + calculated.size());
    for (auto &f : data)
        m_fields.push_back(std::move(f));
    for (auto &f : calculated)
        m_fields.push_back(std::move(f));
    // Index and store column are the same number, because resetStore lays the store out in the
    // order of m_fields.
    for (size_t i = 0; i < m_fields.size(); ++i)
        m_fields[i]->m_index = m_fields[i]->m_column = int(i);
    resetStore();
}

// Empties the rows and gives the store one column per field, calculated ones included; the
// long-value flags start again with the same count.
void Query::resetStore()
{
    std::vector<FieldType> types;
    types.reserve(m_fields.size());
    for (const auto &f : m_fields)
        types.push_back(f->dataType());
    m_store.reset(types);
    m_blobModified.assign(m_fields.size(), false);
}

// Reads exact values, a Float as its text, because these copies are what edits are compared with
// and what is written back.
std::vector<QVariant> Query::rowValues(int row) const
{
    std::vector<QVariant> values(m_fields.size());
    for (size_t i = 0; i < m_fields.size(); ++i)
        values[i] = m_store.exactValue(row, int(i));
    return values;
}

QVariant Query::fieldValue(const Field &field) const
{
    // While calculating, a field reads the record being calculated and not the one under the
    // cursor: the edit buffer when one is set, else the store row m_calcRow.
    if (m_state == DatasetState::CalcFields)
        return m_calcBuffer ? outward(field.dataType(), (*m_calcBuffer)[size_t(field.m_index)])
                            : m_store.value(m_calcRow, field.m_column);
    if (editing(m_state))
        return outward(field.dataType(), m_buffer[size_t(field.m_index)]);
    // A closed query and one without records answer null instead of failing.
    if (m_state == DatasetState::Inactive || m_cursor < 0)
        return QVariant();
    return m_store.value(rowAt(m_cursor), field.m_column);
}

// Picks its source by state as fieldValue does, but reads the held text directly, so a Float's
// digits do not pass through a double.
Decimal Query::fieldDecimal(const Field &field) const
{
    if (field.dataType() != FieldType::Float)
        return Decimal::fromVariant(fieldValue(field));
    if (m_state == DatasetState::CalcFields && m_calcBuffer)
        return Decimal::fromVariant((*m_calcBuffer)[size_t(field.m_index)]);
    if (m_state == DatasetState::CalcFields)
        return m_store.decimal(m_calcRow, field.m_column);
    if (editing(m_state))
        return Decimal::fromVariant(m_buffer[size_t(field.m_index)]);
    if (m_state == DatasetState::Inactive || m_cursor < 0)
        return Decimal();
    return m_store.decimal(rowAt(m_cursor), field.m_column);
}

// row is a position in the current order, not a store row. The record being edited shows its
// buffer, so a grid sees unposted values.
QVariant Query::valueAt(int row, int fieldIndex) const
{
    if (!isActive() || row < 0 || row >= recordCount())
        return QVariant();
    if (editing(m_state) && row == m_cursor)
        return outward(m_fields[size_t(fieldIndex)]->dataType(), m_buffer[size_t(fieldIndex)]);
    return m_store.value(rowAt(row), fieldIndex);
}

// Hands out the form the value is held in, so a Float may come as text here where valueAt gives a
// double.
QVariant Query::exactValueAt(int row, int fieldIndex) const
{
    if (!isActive() || row < 0 || row >= recordCount())
        return QVariant();
    if (editing(m_state) && row == m_cursor)
        return m_buffer[size_t(fieldIndex)];
    return m_store.exactValue(rowAt(row), fieldIndex);
}

Decimal Query::decimalAt(int row, int fieldIndex) const
{
    if (!isActive() || row < 0 || row >= recordCount())
        return Decimal();
    if (editing(m_state) && row == m_cursor)
        return Decimal::fromVariant(valueAt(row, fieldIndex));
    return m_store.decimal(rowAt(row), fieldIndex);
}

void Query::setFieldValue(Field &field, const QVariant &value)
{
    // A value that was given but converts to null is refused below, so a text that is no number
    // cannot silently empty a numeric field. Empty texts are dealt with first, as they do count as
    // null.
    QVariant converted = Param::convert(value, field.dataType());
    if ((field.dataType() == FieldType::String || field.dataType() == FieldType::Memo) && !converted.isNull()
        && converted.toString().isEmpty())
        converted = QVariant(); // Oracle keeps no empty texts: '' is NULL
    else if (!value.isNull() && converted.isNull())
        throw refusedValue(field, QStringLiteral("valor de outro tipo"));
    assignFieldValue(field, converted);
}

void Query::setFieldDecimal(Field &field, const Decimal &value)
{
    // Held as its text, so that no digit is lost (see outward()).
    assignFieldValue(field, QVariant(value.toString()));
}

void Query::assignFieldValue(Field &field, const QVariant &converted)
{
    if (m_state == DatasetState::CalcFields) {
        // A calculating handler may set calculated fields alone; a change to a data field there
        // would slip past validation and the change log.
        if (!field.isCalculated())
            throw notModifiable(field);
        if (m_calcBuffer)
            (*m_calcBuffer)[size_t(field.m_index)] = converted;
        else
            m_store.setValue(m_calcRow, field.m_column, converted);
        return;
    }
    if (!editing(m_state))
        throw Error(QStringLiteral("O registro não está em alteração nem em inclusão: o valor de \"%1\" não pode ser "
                                   "mudado.")
                        .arg(field.displayLabel()),
                    QStringLiteral("%1: dataset not in edit or insert mode").arg(label()));
    if (field.isReadOnly())
        throw notModifiable(field);
    QVariant &slot = m_buffer[size_t(field.m_index)];
    // The new value is put in place before onValidate, so the handler reads it through the field;
    // if it throws, the old one comes back and nobody has been told of a change.
    const QVariant old = slot;
    slot = converted;
    if (field.onValidate) {
        try {
            field.onValidate(field);
        } catch (...) {
            m_buffer[size_t(field.m_index)] = old;
            throw;
        }
    }
    // This flag makes checkBrowseMode post the record instead of cancelling it when the cursor
    // leaves.
    m_recordModified = true;
    if (isLong(field.dataType()))
        m_blobModified[size_t(field.m_index)] = true;
    // Done before the event, so listeners already see matching calculated values. A calculated
    // field is left out because the recalculation would clear what was just assigned.
    if (!field.isCalculated())
        calculateBuffer();
    notify(DataEvent{DataEvent::Kind::FieldChanged, &field});
    if (field.onChange)
        field.onChange(field);
}

// With a logged change this is the value from before the first change, however many posts
// followed; otherwise it is the store's value, which an unposted edit has not touched. A record
// being inserted has no old value.
QVariant Query::fieldOldValue(const Field &field) const
{
    if (!isActive() || m_cursor < 0 || m_state == DatasetState::Insert)
        return QVariant();
    if (field.isCalculated())
        return fieldValue(field);
    const int row = rowAt(m_cursor);
    const auto found = m_changes.find(row);
    if (found != m_changes.end()) {
        const auto &original = found->second.original;
        // A new record in the change log carries an empty original, which reads as null here.
        return size_t(field.m_index) < original.size() ? outward(field.dataType(), original[size_t(field.m_index)])
                                                        : QVariant();
    }
    return m_store.value(row, field.m_column);
}

bool Query::fieldModified(const Field &field) const
{
    return size_t(field.m_index) < m_blobModified.size() && m_blobModified[size_t(field.m_index)];
}

void Query::setFieldModified(Field &field, bool modified)
{
    if (size_t(field.m_index) < m_blobModified.size())
        m_blobModified[size_t(field.m_index)] = modified;
}

void Query::calculateRow(int row)
{
    if (!onCalcFields || m_dataFields == int(m_fields.size()))
        return;
    const DatasetState saved = m_state;
    // Cleared first, so that a field the handler leaves unset is null and does not keep the result
    // of an earlier run.
    for (size_t i = size_t(m_dataFields); i < m_fields.size(); ++i)
        m_store.setValue(row, int(i), QVariant());
    // In this state field reads and writes go to m_calcRow, which lets the handler use the fields
    // as if the cursor stood there.
    m_state = DatasetState::CalcFields;
    m_calcRow = row;
    try {
        onCalcFields(*this);
    } catch (...) {
        // Put back on failure as well, or every later field access would still go to the row being
        // calculated.
        m_state = saved;
        m_calcRow = -1;
        throw;
    }
    m_state = saved;
    m_calcRow = -1;
}

// The same calculation for the record being edited: results go to m_buffer, and the store keeps
// its values until post.
void Query::calculateBuffer()
{
    if (!onCalcFields || m_dataFields == int(m_fields.size()))
        return;
    const DatasetState saved = m_state;
    for (size_t i = size_t(m_dataFields); i < m_fields.size(); ++i)
        m_buffer[i] = QVariant();
    m_state = DatasetState::CalcFields;
    // A buffer set here takes precedence over m_calcRow in the reads and assignments the handler
    // makes.
    m_calcBuffer = &m_buffer;
    try {
        onCalcFields(*this);
    } catch (...) {
        m_state = saved;
        m_calcBuffer = nullptr;
        throw;
    }
    m_state = saved;
    m_calcBuffer = nullptr;
}

// ---------------------------------------------------------------- open and close

void Query::fillFromMaster()
{
    // Without an open master the parameters keep the values set by hand. With one, each parameter
    // named like a master's field takes that field's current value, and the others are left alone.
    if (!m_master || !m_master->dataSet() || !m_master->dataSet()->isActive())
        return;
    Query *master = m_master->dataSet();
    Params &own = params();
    for (int i = 0; i < own.count(); ++i) {
        Param &p = own.at(i);
        if (Field *f = master->findField(p.name())) {
            // A type already declared stays; the field's type fills in when nothing is known, so
            // that a null value still has a type to be bound with.
            if (p.dataType() == FieldType::Unknown)
                p.setDataType(f->dataType());
            p.setValue(f->value());
        }
    }
}

// Shared by open and refresh. Columns and rows are read in the callback while the query is open;
// what belonged to the earlier rows is reset after it.
void Query::fetchAll()
{
    Database &db = database();
    const SqlDialect &dialect = db.dialect();
    bool gotRows = false;
    const std::shared_ptr<const SqlPlan> plan = dialect.plan(m_sql.text());
    db.executor().run(*plan, params(), [&](QSqlQuery &q) {
        gotRows = true;
        const CellReader cells = dialect.cellReader();
        std::shared_ptr<const ResultLayout> layout = resultLayout(q, dialect, cells);
        // Equal layout pointers settle it at once; otherwise the names, types and sizes are
        // compared. The count test makes sure that the data fields there now were made for
        // m_columns.
        if (int(m_columns.size()) == m_dataFields && (layout == m_layout || layout->columns == m_columns)) {
            // Opened again on the same columns: the fields stay as they are.
            resetStore();
        } else {
            m_columns = layout->columns;
            // Fields made ahead serve only when they come from this very layout object; on
            // another, their names or types could differ.
            if (layout == m_readyLayout && int(m_readyFields.size()) == layout->fieldColumns.size())
                buildFields(layout->fieldColumns, std::move(m_readyFields));
            else
                buildFields(layout->fieldColumns);
            // The shared index gives positions in the column list, so it fits when there are no
            // calculated fields and each field bears the column's exact name. Otherwise
            // lookUpField builds one of its own.
            if (m_fields.size() == size_t(layout->fieldColumns.size())
                && std::equal(m_fields.cbegin(), m_fields.cend(), layout->fieldColumns.cbegin(),
                              [](const std::unique_ptr<Field> &f, const auto &column) { return f->name() == column.first; }))
                m_fieldIndex = layout->fieldIndex;
        }
        m_readyFields.clear();
        m_readyLayout.reset();
        rememberLayout(plan, layout);
        m_layout = std::move(layout);
        m_store.fetch(q, m_dataFields, cells, &m_layout->metaTypes);
        db.executor().rowsRead(m_store.rowCount());
    });
    // The callback did not run, so the statement produced no result set, which is different from a
    // result with no rows.
    if (!gotRows) {
        m_store.reset({});
        throw Error(QStringLiteral("Erro interno: a instrução de %1 não devolve registros.").arg(label()));
    }
    // After a fetch, position and store row are the same number, so no order list is needed until
    // an insert or a delete breaks that.
    m_identity = true;
    m_identityCount = m_store.rowCount();
    m_order.clear();
    // A refresh forgets cached changes that were not applied: the rows they spoke of have been
    // replaced.
    m_changes.clear();
    m_hasBaseOrder = false;
    m_baseOrder.clear();
    m_transactionUndo.clear();
    m_buffer.clear();
    m_recordModified = false;
    for (int row = 0; row < m_store.rowCount(); ++row)
        calculateRow(row);
    // The registration moves only if the database is another one than before; a refresh on the
    // same database keeps it.
    if (m_openOn != &db) {
        if (m_openOn)
            m_openOn->unregisterDataset(this);
        m_openOn = &db;
        db.registerDataset(this);
    }
}

// Gives the plan and its database for work before the opening, or null when the query is open, no
// dialect is held yet or the text is refused. *database is written together with a plan, and not
// otherwise.
std::shared_ptr<const SqlPlan> Query::planWhileClosed(Database **database) const
{
    Database *db = m_database ? m_database.data() : Database::find(m_databaseName);
    const SqlDialect *dialect = db ? db->heldDialect() : nullptr;
    if (!dialect || isActive())
        return nullptr;
    try {
        std::shared_ptr<const SqlPlan> plan = dialect->plan(m_sql.text());
        *database = db;
        return plan;
    } catch (const std::exception &) {
        // The opening meets the refusal and reports it.
        return nullptr;
    }
}

void Query::planAhead()
{
    Database *db = nullptr;
    const std::shared_ptr<const SqlPlan> plan = planWhileClosed(&db);
    if (!plan)
        return;
    // Its data fields, from the columns the plan's last result had, when it
    // has none of its own yet (a dataset that has some keeps them as ever).
    if (m_dataFields > 0 || std::any_of(m_fields.cbegin(), m_fields.cend(), [](const auto &f) { return !f->isCalculated(); }))
        return;
    std::shared_ptr<const ResultLayout> layout = lastLayout(plan);
    // Earlier prepared fields go even when no layout is known, since the SQL or the masks may have
    // changed since they were made.
    m_readyFields.clear();
    m_readyLayout.reset();
    if (!layout)
        return;
    m_readyFields.reserve(size_t(layout->fieldColumns.size()));
    for (const auto &[name, typeAndSize] : layout->fieldColumns)
        m_readyFields.push_back(newField(name, typeAndSize.first, typeAndSize.second));
    // Kept beside the fields because fetchAll takes them only if the result has this same layout.
    m_readyLayout = std::move(layout);
}

void Query::readAhead(bool readsOnly)
{
    readAheadTogether({this}, readsOnly);
}

void Query::readAheadTogether(const std::vector<Query *> &queries, bool readsOnly)
{
    Database *db = nullptr;
    std::vector<std::shared_ptr<const SqlPlan>> plans;
    std::vector<SqlExecutor::AheadStatement> statements;
    for (Query *q : queries) {
        Database *own = nullptr;
        std::shared_ptr<const SqlPlan> plan = q->planWhileClosed(&own);
        // The first query that has a plan decides the database; those on another one, or without a
        // plan, are left out and read their rows at their own opening.
        if (!plan || (db && own != db))
            continue;
        db = own;
        // The statement holds a bare pointer, so plans must keep its owner until readAhead
        // returns. Moving the shared_ptr into the list leaves the plan where it is.
        statements.push_back({plan.get(), &q->params(), readsOnly});
        plans.push_back(std::move(plan));
    }
    if (statements.empty())
        return;
    try {
        db->executor().readAhead(statements);
    } catch (const std::exception &) {
        // The openings meet the failure and report it.
    }
}

void Query::open()
{
    if (isActive())
        return;
    // Runs before the parameters are filled, so for a name both of them set, the master's value
    // replaces the handler's.
    runEvent(beforeOpen);
    fillFromMaster();
    m_state = DatasetState::Browse; // calculated fields read the rows while they are fetched
    try {
        fetchAll();
    } catch (...) {
        // A failed opening leaves the query closed and without rows, so that it can be tried
        // again.
        m_state = DatasetState::Inactive;
        m_store.reset({});
        throw;
    }
    // An empty result has no current record: the cursor is -1, and both end flags are set.
    m_cursor = recordCount() > 0 ? 0 : -1;
    m_bof = true;
    m_eof = recordCount() == 0;
    notifyKind(int(DataEvent::Kind::ActiveChanged));
    // Comes after the controls have been told of the opening, so the layout changes the handler
    // makes reach controls that already know the fields.
    runAfterOpen();
    if (!isEmpty())
        runEvent(afterScroll);
}

// Display changes made by the afterOpen handler are held and sent together when it ends, also when
// it throws.
void Query::runAfterOpen()
{
    ++m_layoutBatch;
    try {
        runEvent(afterOpen);
    } catch (...) {
        endLayoutBatch();
        throw;
    }
    endLayoutBatch();
}

void Query::endLayoutBatch()
{
    // Batches may nest: the outermost end alone sends, and a batch in which nothing changed sends
    // nothing.
    if (--m_layoutBatch > 0 || !m_layoutHeld)
        return;
    // A grid lays out its captions and footers once for all of them; a
    // control bound to the one field that changed is the only one told.
    Field *field = m_severalLayoutsHeld ? nullptr : m_heldLayoutField;
    // Cleared before the event goes out, so that a layout change made by a listener is not mixed
    // with the one just taken.
    m_layoutHeld = m_severalLayoutsHeld = false;
    m_heldLayoutField = nullptr;
    notify(DataEvent{DataEvent::Kind::LayoutChanged, field});
}

// Drops an edit in progress and unapplied cached changes without posting them; whoever wants them
// kept must post and apply first.
void Query::close()
{
    if (!isActive())
        return;
    runEvent(beforeClose);
    // Set before the rows go, so that a field read from here on answers null and does not reach
    // for a missing row.
    m_state = DatasetState::Inactive;
    // The rows go; the columns are made again by the next opening, for the
    // fields as they are then.
    m_store.reset({});
    m_identity = true;
    m_identityCount = 0;
    m_order.clear();
    m_order.shrink_to_fit();
    m_cursor = -1;
    m_bof = m_eof = true;
    m_buffer.clear();
    m_changes.clear();
    m_hasBaseOrder = false;
    m_baseOrder.clear();
    m_transactionUndo.clear();
    if (m_openOn)
        m_openOn->unregisterDataset(this);
    m_openOn = nullptr;
    notifyKind(int(DataEvent::Kind::ActiveChanged));
    runEvent(afterClose);
}

int Query::execSql()
{
    return database().run(m_sql.text(), params());
}

void Query::refresh()
{
    checkWritable();
    checkBrowseMode();
    const int pos = m_cursor;
    fetchAll();
    const int count = recordCount();
    // The position is kept, not the record: with the cursor at 7 and five rows left it ends at 4;
    // from no record, -1, it goes to 0.
    m_cursor = count == 0 ? -1 : std::min(std::max(pos, 0), count - 1);
    m_bof = m_cursor <= 0;
    m_eof = count == 0;
    notifyKind(int(DataEvent::Kind::DataSetChanged));
    notifyKind(int(DataEvent::Kind::Scrolled));
}

void Query::checkWritable() const
{
    if (!isActive())
        throw Error(QStringLiteral("Erro interno: a consulta %1 não está aberta.").arg(label()));
}

// ---------------------------------------------------------------- cursor

int Query::recordCount() const
{
    if (!isActive())
        return 0;
    // While position and store row agree, the count is all there is; m_order holds the list after
    // that.
    return m_identity ? m_identityCount : int(m_order.size());
}

// Writes out the order that was implied, 0, 1, 2 and so on. It must run before a position is
// inserted or erased in m_order, which is empty until then.
void Query::materializeOrder()
{
    if (!m_identity)
        return;
    m_order.resize(size_t(m_identityCount));
    for (int i = 0; i < m_identityCount; ++i)
        m_order[size_t(i)] = i;
    m_identity = false;
}

void Query::saveBaseOrder()
{
    // The order is saved once, before the first cached change; a second save would take inserted
    // or deleted rows for the original state.
    if (!m_cachedUpdates || m_hasBaseOrder)
        return;
    materializeOrder();
    m_baseOrder = m_order;
    m_hasBaseOrder = true;
}

void Query::first()
{
    checkWritable();
    checkBrowseMode();
    runEvent(beforeScroll);
    m_cursor = recordCount() > 0 ? 0 : -1;
    m_bof = true;
    m_eof = recordCount() == 0;
    // The flags tell which long values of the current record were changed, so they start again
    // whenever the cursor moves.
    m_blobModified.assign(m_fields.size(), false);
    notifyKind(int(DataEvent::Kind::Scrolled));
    runEvent(afterScroll);
}

void Query::last()
{
    checkWritable();
    checkBrowseMode();
    runEvent(beforeScroll);
    // With no rows this gives -1, the same mark for no record that first sets.
    m_cursor = recordCount() - 1;
    m_eof = true;
    m_bof = recordCount() == 0;
    m_blobModified.assign(m_fields.size(), false);
    notifyKind(int(DataEvent::Kind::Scrolled));
    runEvent(afterScroll);
}

int Query::moveBy(int distance)
{
    checkWritable();
    checkBrowseMode();
    runEvent(beforeScroll);
    // Already beyond that end, or asked to move by 0: nothing changes and no scroll event follows,
    // though beforeScroll has run by now.
    if (!((distance > 0 && !m_eof) || (distance < 0 && !m_bof)))
        return 0;
    const int count = recordCount();
    // Arriving on the last row does not set m_eof; only a step past it does. A loop that calls
    // next until the end therefore still visits the last row.
    m_bof = m_eof = false;
    int target = m_cursor + distance;
    // With five rows, the cursor at 3 and a distance of 4, the target 7 is cut to 4, m_eof is set
    // and the answer is 1, the distance really moved.
    if (target >= count) {
        target = count - 1;
        m_eof = true;
    }
    if (target < 0) {
        target = count > 0 ? 0 : -1;
        m_bof = true;
    }
    const int moved = target - m_cursor;
    m_cursor = target;
    m_blobModified.assign(m_fields.size(), false);
    notifyKind(int(DataEvent::Kind::Scrolled));
    runEvent(afterScroll);
    return moved;
}

void Query::next()
{
    moveBy(1);
}

void Query::prior()
{
    moveBy(-1);
}

void Query::setRecNo(int recNo)
{
    checkWritable();
    // Record numbers start at 1 and are brought into range: with five rows, 0 goes to position 0
    // and 99 to position 4.
    const int target = std::clamp(recNo, 1, std::max(recordCount(), 1)) - 1;
    if (target != m_cursor && recordCount() > 0)
        moveBy(target - m_cursor);
}

// The callers have checked that pos exists and have ended any edit; neither is tested again here.
void Query::scrollTo(int pos)
{
    runEvent(beforeScroll);
    m_cursor = pos;
    m_bof = m_eof = false;
    m_blobModified.assign(m_fields.size(), false);
    notifyKind(int(DataEvent::Kind::Scrolled));
    runEvent(afterScroll);
}

bool Query::locate(const QString &fieldNames, const QVariant &values, LocateOptions options)
{
    checkWritable();
    // An edit in progress is posted or cancelled first, so the search below can read everything
    // from the store.
    checkBrowseMode();
    QList<Field *> fields;
    for (const QString &name : fieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        fields << &fieldByName(name.trimmed());
    // One field takes its value bare or in a list; several fields need a list, with as many values
    // as names.
    const QVariantList wanted = fields.size() > 1 || values.metaType().id() == QMetaType::QVariantList
        ? values.toList()
        : QVariantList{values};
    if (wanted.size() != fields.size())
        throw Error(QStringLiteral("Erro interno: a busca em %1 precisa de um valor por campo.").arg(label()));
    const Qt::CaseSensitivity cs = options.testFlag(CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    auto matches = [&](const Field *f, const QVariant &have, const QVariant &want) {
        // Null finds null and nothing else, so a missing value is not mistaken for an empty text
        // or a zero.
        if (want.isNull())
            return have.isNull();
        if (have.isNull())
            return false;
        if (f->dataType() == FieldType::String || f->dataType() == FieldType::Memo) {
            const QString a = have.toString();
            const QString b = want.toString();
            return options.testFlag(PartialKey) ? a.startsWith(b, cs) : a.compare(b, cs) == 0;
        }
        // The wanted value is brought to the field's type, so "10" finds the number 10; one that
        // cannot be converted matches no record.
        const QVariant w = Param::convert(want, f->dataType());
        return !w.isNull() && QVariant::compare(have, w) == QPartialOrdering::Equivalent;
    };
    const int count = recordCount();
    // The search starts at the first record, wherever the cursor is, and stops at the first match.
    // Without a match the cursor stays where it was.
    for (int pos = 0; pos < count; ++pos) {
        const int row = rowAt(pos);
        bool all = true;
        for (int i = 0; i < fields.size() && all; ++i)
            all = matches(fields.at(i), m_store.value(row, fields.at(i)->m_column), wanted.at(i));
        if (all) {
            scrollTo(pos);
            return true;
        }
    }
    return false;
}

Bookmark Query::bookmark() const
{
    // Holds the store row and not the position, so it still finds its record after others are
    // inserted or deleted before it.
    return Bookmark{isActive() && m_cursor >= 0 ? rowAt(m_cursor) : -1};
}

bool Query::bookmarkValid(const Bookmark &bookmark) const
{
    if (bookmark.isNull() || !isActive())
        return false;
    if (m_identity)
        return bookmark.row < m_identityCount;
    // A deleted row keeps its place in the store but is gone from the order, which is what makes
    // its bookmark invalid.
    return std::find(m_order.begin(), m_order.end(), bookmark.row) != m_order.end();
}

void Query::gotoBookmark(const Bookmark &bookmark)
{
    checkWritable();
    if (!bookmarkValid(bookmark))
        throw Error(QStringLiteral("Registro não encontrado em %1.").arg(label()));
    checkBrowseMode();
    const int pos = m_identity ? bookmark.row
                               : int(std::find(m_order.begin(), m_order.end(), bookmark.row) - m_order.begin());
    scrollTo(pos);
}

void Query::disableControls()
{
    // Calls nest, and the outermost one forgets changes seen before it.
    if (m_disableCount++ == 0)
        m_changedWhileDisabled = false;
}

void Query::enableControls()
{
    // A call without its disableControls is ignored, so the count does not fall below zero.
    if (m_disableCount == 0)
        return;
    if (--m_disableCount == 0 && m_changedWhileDisabled) {
        m_changedWhileDisabled = false;
        notifyKind(int(DataEvent::Kind::DataSetChanged));
    }
}

// ---------------------------------------------------------------- editing

void Query::edit()
{
    checkWritable();
    if (editing(m_state))
        return;
    // There is no record to change, so the edit becomes the insertion of a first one.
    if (isEmpty()) {
        insert();
        return;
    }
    runEvent(beforeEdit);
    m_editRow = rowAt(m_cursor);
    // The copy serves as the state before the edit: post compares with it and takes the old values
    // of an update from it.
    m_editOriginal = rowValues(m_editRow);
    m_buffer = m_editOriginal;
    m_recordModified = false;
    m_blobModified.assign(m_fields.size(), false);
    m_state = DatasetState::Edit;
    notifyKind(int(DataEvent::Kind::StateChanged));
    runEvent(afterEdit);
}

void Query::insert()
{
    insertRecord(false);
}

void Query::append()
{
    insertRecord(true);
}

void Query::insertRecord(bool atEnd)
{
    checkWritable();
    checkBrowseMode();
    runEvent(beforeInsert);
    runEvent(beforeScroll);
    // A new record goes before the current one, or behind the last when appending; with no current
    // record it takes position 0.
    const int pos = atEnd ? recordCount() : std::max(m_cursor, 0);
    // Must come before the row enters the order, so that cancelUpdates returns to a list without
    // it.
    saveBaseOrder();
    notifyKind(int(DataEvent::Kind::RowAboutToBeInserted), nullptr, pos);
    const int row = m_store.appendRow();
    // Appending to three untouched rows gives row 3 at position 3, so the count alone grows. An
    // insert at position 1 gives the order 0, 3, 1, 2 and needs the list.
    if (m_identity && pos == m_identityCount && row == m_identityCount) {
        ++m_identityCount;
    } else {
        materializeOrder();
        m_order.insert(m_order.begin() + pos, row);
    }
    m_cursor = pos;
    m_bof = m_eof = false;
    m_buffer.assign(m_fields.size(), QVariant());
    m_blobModified.assign(m_fields.size(), false);
    m_state = DatasetState::Insert;
    notifyKind(int(DataEvent::Kind::RowInserted), nullptr, pos);
    notifyKind(int(DataEvent::Kind::StateChanged));
    try {
        // A handler that fails takes the new row with it: the order, cursor and state below return
        // to browsing, and the error goes on to the caller.
        runEvent(onNewRecord);
        calculateBuffer();
    } catch (...) {
        m_state = DatasetState::Browse;
        notifyKind(int(DataEvent::Kind::RowAboutToBeRemoved), nullptr, pos);
        materializeOrder();
        m_order.erase(m_order.begin() + pos);
        m_buffer.clear();
        const int count = recordCount();
        m_cursor = count == 0 ? -1 : std::min(pos, count - 1);
        m_eof = count == 0;
        m_bof = m_cursor <= 0;
        notifyKind(int(DataEvent::Kind::RowRemoved), nullptr, pos);
        notifyKind(int(DataEvent::Kind::StateChanged));
        throw;
    }
    // Defaults set in onNewRecord do not count as changes, so leaving a new record that nobody
    // touched cancels it.
    m_recordModified = false;
    runEvent(afterInsert);
    runEvent(afterScroll);
}

// Gives the row's entry in the change log, made at its first change. original stays as it was
// then, for cancelUpdates, while db follows what the database holds as updates are applied.
Query::RowChange &Query::changeFor(int row)
{
    auto found = m_changes.find(row);
    if (found != m_changes.end())
        return found->second;
    saveBaseOrder();
    RowChange change;
    change.status = UpdateStatus::Modified;
    std::vector<QVariant> values = editOriginal(row) ? std::vector<QVariant>(m_editOriginal.begin(),
                                                                                m_editOriginal.begin() + m_dataFields)
                                                      : rowValues(row);
    values.resize(size_t(m_dataFields));
    change.original = values;
    change.db = DbState{true, values};
    // Numbered by first change, so applyUpdates writes the rows in the order in which they were
    // first touched.
    change.sequence = ++m_changeSequence;
    return m_changes.emplace(row, std::move(change)).first->second;
}

// Picks the statement by kind and binds its parameters by name: OLD_X takes field X from what the
// database holds, any other name takes the new value.
void Query::writeRow(UpdateStatus kind, const std::vector<QVariant> &values, const DbState &db)
{
    if (!m_updateObject)
        throw Error(QStringLiteral("Erro interno: o registro de %1 não pode ser gravado, a consulta não tem instruções de "
                                "gravação.")
                        .arg(label()));
    const SqlLines &lines = kind == UpdateStatus::Inserted ? m_updateObject->insertSql()
        : kind == UpdateStatus::Modified                  ? m_updateObject->modifySql()
                                                           : m_updateObject->deleteSql();
    const QString text = lines.text();
    Params binds;
    for (const QString &name : SqlLexer::parameterNames(text)) {
        const bool old = name.startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive);
        const Field *f = findField(old ? name.mid(4) : name);
        // No field bears the shortened name, so the whole name is tried, for a column that really
        // begins with OLD_.
        if (!f && old)
            f = findField(name);
        if (!f)
            throw Error(QStringLiteral("Erro interno: a instrução de gravação de %1 cita o campo inexistente '%2'.").arg(label(), name));
        // With a field ID, OLD_ID reads the database's value; when the field itself is called
        // OLD_ID, it is an ordinary field and reads the new one.
        const bool fromDb = old && f->name().compare(name, Qt::CaseInsensitive) != 0;
        const std::vector<QVariant> &source = fromDb ? db.values : values;
        Param &p = binds.add(name, f->dataType());
        // A deletion passes no new values, so a name that is not an OLD_ one binds null there.
        const QVariant value = size_t(f->index()) < source.size() ? source[size_t(f->index())] : QVariant();
        if (f->dataType() == FieldType::Float && value.metaType().id() == QMetaType::QString)
            p.setAsDecimal(Decimal::fromVariant(value)); // every digit
        else
            p.setValue(value);
    }
    database().run(text, binds);
}

// A row the database lacks must be written; another is written if a data field differs from what
// the database holds. A value changed and then changed back costs no statement.
bool Query::rowNeedsWrite(const RowChange &change, const std::vector<QVariant> &values) const
{
    if (!change.db.exists)
        return true;
    for (int i = 0; i < m_dataFields; ++i) {
        if (!sameValue(m_fields[size_t(i)]->dataType(), values[size_t(i)], change.db.values[size_t(i)]))
            return true;
    }
    return false;
}

// Tells whether m_editOriginal speaks of this row: the copy is good during an edit, for the row
// being edited, and with one value per present field.
bool Query::editOriginal(int row) const
{
    return m_state == DatasetState::Edit && row == m_editRow && m_editOriginal.size() == m_fields.size();
}

void Query::post()
{
    if (!editing(m_state))
        return;
    // Lets controls hand over text still being typed, so that the handler and the checks below see
    // it in the buffer.
    notifyKind(int(DataEvent::Kind::UpdateRecord));
    runEvent(beforePost);
    for (int i = 0; i < int(m_fields.size()); ++i) {
        const Field &f = *m_fields[size_t(i)];
        // Thrown before anything is written, so the record stays in edit with its values and the
        // user can complete it.
        if (f.isRequired() && m_buffer[size_t(i)].isNull())
            throw Error(QStringLiteral("O campo \"%1\" deve ser preenchido.").arg(f.displayLabel()),
                        QStringLiteral("Field '%1' must have a value").arg(f.name()));
    }
    const int row = rowAt(m_cursor);
    std::vector<QVariant> data(m_buffer.begin(), m_buffer.begin() + m_dataFields);
    if (m_cachedUpdates) {
        if (m_state == DatasetState::Insert) {
            RowChange change;
            change.status = UpdateStatus::Inserted;
            // This mark makes applyUpdates insert the row and lets deleteRecord forget it without
            // a statement.
            change.db.exists = false;
            change.sequence = ++m_changeSequence;
            m_changes[row] = std::move(change);
        } else {
            // A long value that was assigned counts as changed without being compared; the other
            // fields are compared until one differs.
            bool changed = std::any_of(m_blobModified.begin(), m_blobModified.end(), [](bool b) { return b; });
            const bool known = editOriginal(row);
            for (int i = 0; i < m_dataFields && !changed; ++i)
                changed = !sameValue(m_fields[size_t(i)]->dataType(),
                                     known ? m_editOriginal[size_t(i)] : m_store.exactValue(row, i), data[size_t(i)]);
            if (changed)
                changeFor(row);
        }
    } else if (m_state == DatasetState::Insert) {
        // Written before the store is touched: if the database refuses, the record is still in
        // edit and the rows in memory are as they were.
        writeRow(UpdateStatus::Inserted, data, DbState{false, {}});
    } else {
        std::vector<QVariant> current = editOriginal(row) ? m_editOriginal : rowValues(row);
        current.resize(size_t(m_dataFields));
        writeRow(UpdateStatus::Modified, data, DbState{true, current});
    }
    // A value the edit left as it read it is in the store already.
    const bool known = editOriginal(row);
    for (size_t i = 0; i < m_buffer.size(); ++i) {
        const QVariant &value = m_buffer[i];
        // The type is compared along with the value, so a Float that went from text to an equal
        // double is still stored in its new form.
        if (known && value.metaType() == m_editOriginal[i].metaType() && value == m_editOriginal[i])
            continue;
        m_store.setValue(row, int(i), value);
    }
    m_state = DatasetState::Browse;
    m_buffer.clear();
    m_editOriginal.clear();
    m_recordModified = false;
    m_blobModified.assign(m_fields.size(), false);
    notifyKind(int(DataEvent::Kind::RecordChanged));
    notifyKind(int(DataEvent::Kind::StateChanged));
    runEvent(afterPost);
}

void Query::cancel()
{
    if (!editing(m_state))
        return;
    runEvent(beforeCancel);
    const bool wasInsert = m_state == DatasetState::Insert;
    const int pos = m_cursor;
    m_state = DatasetState::Browse;
    m_buffer.clear();
    m_editOriginal.clear();
    m_recordModified = false;
    m_blobModified.assign(m_fields.size(), false);
    if (wasInsert) {
        notifyKind(int(DataEvent::Kind::RowAboutToBeRemoved), nullptr, pos);
        const int row = rowAt(pos);
        // The last row of an untouched order leaves by lowering the count. In the other cases the
        // order must be written out before one position is erased.
        if (m_identity && pos == m_identityCount - 1 && row == pos) {
            --m_identityCount;
        } else {
            materializeOrder();
            m_order.erase(m_order.begin() + pos);
        }
        const int count = recordCount();
        // The cursor stays at the same position, now on the record that followed, or moves to the
        // new last one.
        m_cursor = count == 0 ? -1 : std::min(pos, count - 1);
        m_eof = count == 0;
        m_bof = count == 0;
        notifyKind(int(DataEvent::Kind::RowRemoved), nullptr, pos);
    }
    notifyKind(int(DataEvent::Kind::RecordChanged));
    notifyKind(int(DataEvent::Kind::StateChanged));
    runEvent(afterCancel);
}

void Query::deleteRecord()
{
    checkWritable();
    // A record not yet posted exists in the buffer and the order alone, so cancelling it is the
    // whole deletion.
    if (m_state == DatasetState::Insert) {
        cancel();
        return;
    }
    if (isEmpty())
        throw Error(QStringLiteral("Não há registro para excluir."),
                    QStringLiteral("%1: cannot perform this operation on an empty dataset").arg(label()));
    runEvent(beforeDelete);
    runEvent(beforeScroll);
    const int pos = m_cursor;
    const int row = rowAt(pos);
    if (m_cachedUpdates) {
        saveBaseOrder();
        // A new row the database never got leaves the log without a trace. One already logged
        // keeps its original and db state and is marked deleted, and a row without an entry gets
        // one first.
        auto found = m_changes.find(row);
        if (found == m_changes.end())
            changeFor(row).status = UpdateStatus::Deleted;
        else if (found->second.status == UpdateStatus::Inserted && !found->second.db.exists)
            m_changes.erase(found);
        else
            found->second.status = UpdateStatus::Deleted;
    } else {
        std::vector<QVariant> current = rowValues(row);
        current.resize(size_t(m_dataFields));
        // Without cached updates the database deletes first; if it refuses, the row is still in
        // the list.
        writeRow(UpdateStatus::Deleted, {}, DbState{true, current});
    }
    const bool wasEditing = editing(m_state);
    m_state = DatasetState::Browse;
    m_buffer.clear();
    m_recordModified = false;
    notifyKind(int(DataEvent::Kind::RowAboutToBeRemoved), nullptr, pos);
    // The store keeps the row and just its position goes, which is how cancelUpdates can bring it
    // back.
    materializeOrder();
    m_order.erase(m_order.begin() + pos);
    const int count = recordCount();
    m_cursor = count == 0 ? -1 : std::min(pos, count - 1);
    m_bof = m_eof = count == 0;
    m_blobModified.assign(m_fields.size(), false);
    notifyKind(int(DataEvent::Kind::RowRemoved), nullptr, pos);
    if (wasEditing)
        notifyKind(int(DataEvent::Kind::StateChanged));
    notifyKind(int(DataEvent::Kind::Scrolled));
    runEvent(afterDelete);
    runEvent(afterScroll);
}

void Query::updateRecord()
{
    if (editing(m_state))
        notifyKind(int(DataEvent::Kind::UpdateRecord));
}

void Query::checkBrowseMode()
{
    if (!editing(m_state))
        return;
    // Controls hand over their text before the flag is read, because that text may be the record's
    // first change.
    notifyKind(int(DataEvent::Kind::UpdateRecord));
    if (m_recordModified)
        post();
    else
        cancel();
}

// ---------------------------------------------------------------- cached updates

void Query::setCachedUpdates(bool cached)
{
    // Switching the mode discards the change log without writing it, so pending changes must be
    // applied before.
    if (cached == m_cachedUpdates)
        return;
    if (editing(m_state))
        throw Error(QStringLiteral("Erro interno: o modo de gravação de %1 não muda durante uma alteração.").arg(label()));
    m_cachedUpdates = cached;
    m_changes.clear();
    m_hasBaseOrder = false;
    m_baseOrder.clear();
    m_transactionUndo.clear();
}

UpdateSql *Query::updateObject() const
{
    return m_updateObject;
}

void Query::fieldLayoutChanged(Field *field)
{
    if (m_layoutBatch > 0) {
        // Two changes of one field stay a change of that field; a second field turns the held
        // event into one for all of them.
        if (m_layoutHeld && m_heldLayoutField != field)
            m_severalLayoutsHeld = true;
        m_layoutHeld = true;
        m_heldLayoutField = field;
        return;
    }
    notify(DataEvent{DataEvent::Kind::LayoutChanged, field});
}

void Query::setUpdateObject(UpdateSql *updateSql)
{
    m_updateObject = updateSql;
}

// Writes the logged changes that the database lacks, all or none. The log stays afterwards, with
// db brought up to date, until commitUpdates forgets it, so a rollback can still be made good.
void Query::applyUpdates()
{
    if (!m_cachedUpdates)
        throw Error(QStringLiteral("Erro interno: a consulta %1 não guarda alterações pendentes.").arg(label()));
    if (!isActive())
        return;
    if (editing(m_state))
        post();
    // Each row to write is read once: what it is compared with is what is written.
    std::vector<std::pair<quint64, int>> pending;
    std::unordered_map<int, std::vector<QVariant>> rows;
    for (const auto &[row, change] : m_changes) {
        if (change.status == UpdateStatus::Deleted) {
            // A deleted row the database does not hold, such as one whose deletion was applied
            // before, needs no statement.
            if (change.db.exists)
                pending.emplace_back(change.sequence, row);
            continue;
        }
        std::vector<QVariant> values = rowValues(row);
        values.resize(size_t(m_dataFields));
        if (rowNeedsWrite(change, values)) {
            pending.emplace_back(change.sequence, row);
            rows.emplace(row, std::move(values));
        }
    }
    if (pending.empty())
        return;
    // The log is not kept in order of change; the sequence comes first in each pair, so sorting
    // puts the earliest change in front.
    std::sort(pending.begin(), pending.end());
    Database &db = database();
    std::vector<std::pair<int, DbState>> undo;
    try {
        db.atomically([&] {
            for (const auto &[sequence, row] : pending) {
                RowChange &change = m_changes.at(row);
                // Taken before the write, so that a failure can return each row to what the
                // database held when this call began.
                undo.emplace_back(row, change.db);
                if (change.status == UpdateStatus::Deleted) {
                    writeRow(UpdateStatus::Deleted, {}, change.db);
                    change.db = DbState{false, {}};
                } else {
                    const std::vector<QVariant> &values = rows.at(row);
                    // What the database holds decides, not the row's status: a new row that was
                    // applied and then edited again is updated, not inserted twice.
                    writeRow(change.db.exists ? UpdateStatus::Modified : UpdateStatus::Inserted, values, change.db);
                    change.db = DbState{true, values};
                }
            }
        });
    } catch (...) {
        // The rows written before the failure were undone in the database, so their db states go
        // back too; otherwise the next call would take them for saved.
        for (auto it = undo.rbegin(); it != undo.rend(); ++it) {
            auto found = m_changes.find(it->first);
            if (found != m_changes.end())
                found->second.db = it->second;
        }
        throw;
    }
    if (db.inTransaction()) {
        // Remember what the database held before this transaction, in case it rolls back.
        for (auto &[row, state] : undo) {
            // The first state of a transaction counts: if a row is applied twice, a rollback
            // returns to what it was before the first of them.
            const bool known = std::any_of(m_transactionUndo.begin(), m_transactionUndo.end(),
                                           [row = row](const auto &entry) { return entry.first == row; });
            if (!known)
                m_transactionUndo.emplace_back(row, std::move(state));
        }
    }
}

void Query::transactionEnded(bool committed)
{
    // After a rollback the rows count as unwritten again, so the next applyUpdates sends them once
    // more.
    if (!committed) {
        for (auto &[row, state] : m_transactionUndo) {
            auto found = m_changes.find(row);
            if (found != m_changes.end())
                found->second.db = state;
        }
    }
    m_transactionUndo.clear();
    // The request is cleared whatever the outcome, so one made in a transaction that failed does
    // not act on a later one.
    if (std::exchange(m_commitUpdatesWithTransaction, false) && committed)
        commitUpdates();
}

void Query::commitUpdatesWithTransaction()
{
    // Inside a transaction the log is still needed in case of a rollback, so forgetting it waits
    // for transactionEnded.
    if (database().inTransaction())
        m_commitUpdatesWithTransaction = true;
    else
        commitUpdates();
}

// Writes nothing to the database: it takes the rows as they stand for the new starting point,
// after which cancelUpdates has nothing to go back to.
void Query::commitUpdates()
{
    m_commitUpdatesWithTransaction = false;
    m_changes.clear();
    m_hasBaseOrder = false;
    m_baseOrder.clear();
    m_transactionUndo.clear();
}

void Query::cancelUpdates()
{
    if (editing(m_state))
        cancel();
    if (!isActive())
        return;
    for (const auto &[row, change] : m_changes) {
        if (change.original.size() < size_t(m_dataFields))
            continue; // a new record: it leaves with the order below
        for (int i = 0; i < m_dataFields; ++i)
            m_store.setValue(row, i, change.original[size_t(i)]);
        // Calculated values are not part of the original, so they are worked out again from the
        // restored ones.
        calculateRow(row);
    }
    // The saved order lacks the inserted rows and still has the deleted ones, so setting it back
    // undoes both at once.
    if (m_hasBaseOrder) {
        m_order = m_baseOrder;
        m_identity = false;
    }
    m_changes.clear();
    m_hasBaseOrder = false;
    m_baseOrder.clear();
    m_transactionUndo.clear();
    const int count = recordCount();
    m_cursor = count == 0 ? -1 : std::clamp(m_cursor, 0, count - 1);
    m_bof = m_cursor <= 0;
    m_eof = count == 0;
    notifyKind(int(DataEvent::Kind::DataSetChanged));
    notifyKind(int(DataEvent::Kind::Scrolled));
}

// During an insertion the record is not in the log yet, so the state answers first; otherwise a
// row without a log entry is unmodified.
UpdateStatus Query::updateStatus() const
{
    if (m_state == DatasetState::Insert)
        return UpdateStatus::Inserted;
    if (!isActive() || m_cursor < 0)
        return UpdateStatus::Unmodified;
    const auto found = m_changes.find(rowAt(m_cursor));
    return found == m_changes.end() ? UpdateStatus::Unmodified : found->second.status;
}

// ---------------------------------------------------------------- master and detail

DataSource *Query::masterSource() const
{
    return m_master;
}

void Query::setMasterSource(DataSource *master)
{
    // The old listener is removed first, or the former master would go on reopening this query.
    if (m_master)
        m_master->removeListener(m_masterListener);
    m_master = master;
    m_masterListener = -1;
    if (master)
        m_masterListener = master->addListener([this](const DataEvent &e) { masterEvent(e); });
}

void Query::masterEvent(const DataEvent &event)
{
    // These events can mean another current record or other values in it; a mere field change
    // before the post does not reopen the detail.
    switch (event.kind) {
    case DataEvent::Kind::Scrolled:
    case DataEvent::Kind::DataSetChanged:
    case DataEvent::Kind::ActiveChanged:
    case DataEvent::Kind::RecordChanged:
    case DataEvent::Kind::RowInserted:
    case DataEvent::Kind::RowRemoved:
        break;
    default:
        return;
    }
    // The flag stops events that arrive while this query is being reopened from starting a second
    // reopening inside the first.
    if (!isActive() || m_refreshingFromMaster || !m_master || !m_master->dataSet() || !m_master->dataSet()->isActive())
        return;
    m_refreshingFromMaster = true;
    // Closing and opening would reach the controls as separate events; held back, they arrive as
    // one DataSetChanged at the end.
    disableControls();
    try {
        // Comes before close, which would drop a changed record without posting it.
        checkBrowseMode();
        close();
        open();
    } catch (...) {
        enableControls();
        m_refreshingFromMaster = false;
        throw;
    }
    enableControls();
    m_refreshingFromMaster = false;
}

// Gives a closed query with the same database, text, parameter values, calculated fields, masks
// and the three handlers set below. Rows, update statements, master and cached changes are not
// carried over.
std::unique_ptr<Query> Query::copy() const
{
    auto q = std::make_unique<Query>();
    if (m_database)
        q->setDatabase(m_database);
    else
        q->setDatabaseName(m_databaseName);
    // Set before the parameters are copied, because a change of text rebuilds the list that the
    // values below are looked up in.
    q->sql().setText(m_sql.text());
    const Params &own = params();
    for (int i = 0; i < own.count(); ++i) {
        const Param &p = own.at(i);
        if (Param *copy = q->params().findParam(p.name())) {
            copy->setDataType(p.dataType());
            copy->setValue(p.value());
        }
    }
    for (const auto &f : m_fields) {
        if (f->isCalculated())
            q->addCalculatedField(f->name(), f->dataType(), f->size());
    }
    q->m_declaredFormats = m_declaredFormats;
    q->beforeOpen = beforeOpen;
    q->afterOpen = afterOpen;
    q->onCalcFields = onCalcFields;
    return q;
}
