#pragma once

#include "Field.h"
#include "Params.h"
#include "RowStore.h"
#include "SqlLines.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class Database;
class DataSource;
class QSqlQuery;
class SqlDialect;
struct SqlPlan;
class UpdateSql;
struct CellReader;
struct DataEvent;

enum class DatasetState { Inactive, Browse, Edit, Insert, CalcFields };

// Where a record stands in the cached-update log.
enum class UpdateStatus { Unmodified, Modified, Inserted, Deleted };

// A position in a dataset that survives reopening while the row exists.
struct Bookmark
{
    int row = -1;
    bool isNull() const { return row < 0; }
};

// The dataset: an SQL query with its lines, typed parameters, fetched rows, a
// cursor, edit states, events and cached updates. It runs on the Database
// named by databaseName() (or set with setDatabase()).
//
// Events run on the calling thread inside the operation. An exception thrown
// by a before-event (Abort included) cancels the operation and propagates;
// the dataset stays as it was.
class Query : public QObject
{
    Q_OBJECT

public:
    enum LocateOption { CaseInsensitive = 0x1, PartialKey = 0x2 };
    Q_DECLARE_FLAGS(LocateOptions, LocateOption)

    using Event = std::function<void(Query &)>;

    explicit Query(QObject *parent = nullptr);
    Query(const QString &databaseName, QObject *parent = nullptr);
    ~Query() override;
    Q_DISABLE_COPY(Query)

    // --- connection ---
    QString databaseName() const { return m_databaseName; }
    void setDatabaseName(const QString &name);
    // Uses db directly instead of the registry.
    void setDatabase(Database *db);
    // The database the query runs on; throws Error when there is none.
    Database &database() const;

    // --- SQL and parameters ---
    // The SQL lines; any change closes the dataset and re-reads the parameter
    // names, keeping the values of the parameters whose names remain.
    SqlLines &sql() { return m_sql; }
    const SqlLines &sql() const { return m_sql; }
    Params &params() { return m_params; }
    const Params &params() const { return m_params; }
    // Throws Error "Parameter 'name' not found" when absent.
    Param &paramByName(const QString &name) { return m_params.paramByName(name); }

    // --- open and close ---
    // Runs the query and fetches its rows. Does nothing when open. Throws
    // DatabaseError (and stays closed) when the database refuses.
    void open();
    // Plans the text for the database's dialect ahead of its opening (a
    // form built ahead while the user reads); nothing is sent, and nothing
    // happens without a connection. A text the dialect refuses is refused
    // by the opening, as before.
    void planAhead();
    // Sends the statement with the values the parameters hold now, so that
    // the server answers it while the caller does something else; the
    // opening that follows with those very values takes the answer (see
    // SqlExecutor::readAhead: the conditions, and what drops an answer).
    // The parameters are taken as they stand: the before-open event and a
    // master's values are the opening's. readsOnly: the routines the text
    // calls write nothing. Nothing happens without a connection, or when the
    // text, its values or the session allow no sending; a failure to send
    // is left to the opening, which meets it again and reports it.
    void readAhead(bool readsOnly = false);
    // Sends the statements of closed datasets of one database together, in
    // one round trip, each as readAhead() sends one (the datasets of another
    // database than the first one's are left out).
    static void readAheadTogether(const std::vector<Query *> &queries, bool readsOnly = false);
    // Discards the rows, any edit and any cached update. Does nothing when closed.
    void close();
    bool isActive() const { return m_state != DatasetState::Inactive; }
    void setActive(bool active) { active ? open() : close(); }
    // Runs the SQL as a statement or PL/SQL block; returns the rows affected.
    int execSql();
    // Fetches the rows again, staying on the same record number when it exists.
    void refresh();
    DatasetState state() const { return m_state; }

    // --- fields ---
    int fieldCount() const { return int(m_fields.size()); }
    Field &field(int index) const { return *m_fields.at(size_t(index)); }
    // The field named name (case ignored), or nullptr.
    Field *findField(const QString &name) const;
    // The field named name; throws Error "Field 'name' not found".
    Field &fieldByName(const QString &name) const;
    // The same for a name in Latin-1 (a literal, mostly), found again by the
    // address of its text without a QString made of it each time.
    Field *findField(QLatin1StringView name) const;
    Field &fieldByName(QLatin1StringView name) const;
    // Tells the dataset's fields apart: the same value, on the same dataset
    // or any other, means the very same Field objects, in the same places.
    quint32 fieldsGeneration() const { return m_fieldsChanged; }
    // Declares a calculated field, filled by onCalcFields; only while closed
    // (throws Error when open or when the name is taken).
    Field &addCalculatedField(const QString &name, FieldType type, int size = 0);
    // The display format the field named name (case ignored) takes when the
    // dataset makes it, at an opening that brings a column of that name; a
    // field that exists already takes it at once (Field::setDisplayFormat).
    // A screen that sets its masks in afterOpen declares them as it is built
    // too: its bound controls then draw the first opening's values once, in
    // their format, and the setting in afterOpen changes nothing.
    void declareDisplayFormat(const QString &name, const QString &mask);

    // --- cursor ---
    void first();
    void last();
    void next();
    void prior();
    // Moves distance records (negative: back); returns how many it moved.
    int moveBy(int distance);
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    // The current record's number (1-based); 0 when there is none.
    int recNo() const { return m_cursor + 1; }
    // Moves to record number recNo (1-based, clamped to the records).
    void setRecNo(int recNo);
    int recordCount() const;
    bool isEmpty() const { return recordCount() == 0; }
    // Moves to the first record whose fields (names separated by ';') match
    // values (one value, or a QVariantList for several fields). Returns
    // false, without moving, when no record matches.
    bool locate(const QString &fieldNames, const QVariant &values, LocateOptions options = {});
    Bookmark bookmark() const;
    bool bookmarkValid(const Bookmark &bookmark) const;
    // Throws Error "Record not found" when the bookmark is not valid.
    void gotoBookmark(const Bookmark &bookmark);

    // While disabled (calls nest), data sources are not told of changes;
    // enableControls tells them everything changed.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disableCount > 0; }

    // --- editing ---
    // Edit state on the current record; on an empty dataset, insert().
    void edit();
    // A new record before the current one.
    void insert();
    // A new record at the end.
    void append();
    // Writes the record being edited (into the cache with cached updates,
    // else through the update object). Throws Error for a required field left
    // null or when there is no update object; the record stays in edit.
    void post();
    // Drops the record being edited or inserted.
    void cancel();
    // Deletes the current record (into the cache, or through the update object).
    void deleteRecord();
    // Posts a changed record, cancels an unchanged one.
    void checkBrowseMode();
    // Has the bound controls write their pending text into the record being
    // edited, as a post does first: for figures worked out from the fields
    // before a save that no control's exit preceded.
    void updateRecord();
    // True when a field was written since edit/insert.
    bool isModified() const { return m_recordModified; }

    // --- cached updates ---
    bool cachedUpdates() const { return m_cachedUpdates; }
    // Switching it off or on drops pending updates; throws Error while editing.
    void setCachedUpdates(bool cached);
    UpdateSql *updateObject() const;
    void setUpdateObject(UpdateSql *updateSql);
    bool updatesPending() const { return !m_changes.empty(); }
    // Writes the cached changes, in the order they were made, with the update
    // object's statements, all or nothing. The log stays as it is until
    // commitUpdates(), so after a failure (or a rolled-back transaction) a
    // second apply writes everything again, and after success it writes nothing
    // twice. Throws DatabaseError or Error.
    void applyUpdates();
    // Empties the update log: every record becomes unmodified.
    void commitUpdates();
    // commitUpdates() once the database's explicit transaction commits (at
    // once outside one); a transaction that rolls back, or whose COMMIT is
    // refused, leaves the log as it is, the applied records due again.
    void commitUpdatesWithTransaction();
    // Undoes every cached change, the current edit included.
    void cancelUpdates();
    // The update status of the current record.
    UpdateStatus updateStatus() const;

    // --- master and detail ---
    // Parameters named like the master's fields take the master's current
    // values, and the query reopens whenever the master moves or reopens.
    void setMasterSource(DataSource *master);
    DataSource *masterSource() const;

    // Value of fieldIndex in row (0-based record number); for grids.
    QVariant valueAt(int row, int fieldIndex) const;
    // The same value as an exact number (0 when null or out of range).
    Decimal decimalAt(int row, int fieldIndex) const;
    // valueAt(), but a Float as its Decimal's text (every digit the record
    // holds), or as its double when no Decimal holds it.
    QVariant exactValueAt(int row, int fieldIndex) const;

    // A closed query that opens as this one would: on the same database, with
    // the same text, parameter types and values, calculated fields and the
    // events that take part in opening (beforeOpen, afterOpen, onCalcFields,
    // which receive the copy). Rows, edits, cached updates, the master source
    // and the other events stay behind. A grid's detail level runs one per
    // expanded row.
    std::unique_ptr<Query> copy() const;

    Event beforeOpen, afterOpen, beforeClose, afterClose;
    Event beforeInsert, afterInsert, beforeEdit, afterEdit;
    Event beforePost, afterPost, beforeCancel, afterCancel;
    Event beforeDelete, afterDelete, beforeScroll, afterScroll;
    Event onNewRecord, onCalcFields;

private:
    friend class Field;
    friend class Database;
    friend class DataSource;

    struct DbState
    {
        bool exists = true;
        std::vector<QVariant> values;
    };
    struct RowChange
    {
        UpdateStatus status = UpdateStatus::Unmodified;
        std::vector<QVariant> original; // as fetched or last committed
        DbState db;                     // what the database holds, as far as we know
        quint64 sequence = 0;
    };

    QString label() const;
    void sqlChanged();
    void runEvent(const Event &event);
    void notify(const DataEvent &event);
    void notifyKind(int kind, Field *field = nullptr, int row = -1);
    // Columns of a result: name, type and size.
    using Columns = QList<QPair<QString, QPair<FieldType, int>>>;
    // The data fields of columns (made anew, or those of ready when given:
    // made ahead from the same columns), after them the calculated ones.
    void buildFields(const Columns &columns, std::vector<std::unique_ptr<Field>> ready = {});
    std::unique_ptr<Field> newField(const QString &name, FieldType type, int size) const;
    // Empties the rows for the fields as they are (their types).
    void resetStore();
    void fetchAll();
    void calculateRow(int row);
    void calculateBuffer();
    void fillFromMaster();
    void masterEvent(const DataEvent &event);
    void transactionEnded(bool committed);
    void fieldLayoutChanged(Field *field);
    // The after-open event, with the layout changes it makes (formats,
    // captions, visibility: screens set them there on every opening) told
    // to the data sources once, when it ends.
    void runAfterOpen();
    void endLayoutBatch();

    int rowAt(int pos) const { return m_identity ? pos : m_order[size_t(pos)]; }
    void materializeOrder();
    void saveBaseOrder();
    void scrollTo(int pos);
    void insertRecord(bool atEnd);
    int dataFieldCount() const { return m_dataFields; }
    std::vector<QVariant> rowValues(int row) const;
    RowChange &changeFor(int row);
    void writeRow(UpdateStatus kind, const std::vector<QVariant> &values, const DbState &db);
    // A row not deleted, read as values, differs from what the database holds.
    bool rowNeedsWrite(const RowChange &change, const std::vector<QVariant> &values) const;
    // True when row is the one being edited and m_editOriginal holds it as
    // the store does (its data columns change only when the edit is posted).
    bool editOriginal(int row) const;
    void checkWritable() const;

    QVariant fieldValue(const Field &field) const;
    Decimal fieldDecimal(const Field &field) const;
    void setFieldValue(Field &field, const QVariant &value);
    void setFieldDecimal(Field &field, const Decimal &value);
    void assignFieldValue(Field &field, const QVariant &converted);
    QVariant fieldOldValue(const Field &field) const;
    bool fieldModified(const Field &field) const;
    void setFieldModified(Field &field, bool modified);

    QString m_databaseName;
    QPointer<Database> m_database;
    QPointer<Database> m_openOn;
    SqlLines m_sql;
    Params m_params;
    DatasetState m_state = DatasetState::Inactive;

    std::vector<std::unique_ptr<Field>> m_fields;
    // Upper-case field names to their index (the first field of a name),
    // built by the first lookup after the fields change.
    mutable QHash<QString, int> m_fieldIndex;
    // The fields last found by a name, by the address of the name's text: a
    // handler or a grid's paint asks for the same fields by the same literal
    // over and over. A hint holds its name, so that its text stays where it
    // is, and stands while the fields are those it was found among.
    struct FieldHint
    {
        QString name;
        Field *field = nullptr;
        quint32 fields = 0;
    };
    mutable std::array<FieldHint, 16> m_fieldHints;
    // The same for Latin-1 names, which hold no text of their own: a hint
    // stands only for a text that is still its field's name.
    struct Latin1FieldHint
    {
        const char *name = nullptr;
        Field *field = nullptr;
        quint32 fields = 0;
    };
    mutable std::array<Latin1FieldHint, 16> m_latin1FieldHints;
    Field *lookUpField(const QString &name) const;
    // Tells the fields apart: drawn anew, from a count of the process, at
    // every change of m_fields (a hint of another value is stale).
    quint32 m_fieldsChanged;
    int m_dataFields = 0;
    // declareDisplayFormat(): upper-case field names to their masks.
    QHash<QString, QString> m_declaredFormats;
    // The columns the data fields were built from, as the driver named them.
    Columns m_columns;
    // The description of the result they came from (one per description in
    // the process, so the same pointer means the same columns).
    struct ResultLayout;
    static std::shared_ptr<const ResultLayout> resultLayout(const QSqlQuery &q, const SqlDialect &dialect,
                                                            const CellReader &cells);
    std::shared_ptr<const ResultLayout> m_layout;
    // The plan of the text for the database's dialect, and the database in
    // *database, while the dataset is closed and a connection is held;
    // nullptr otherwise, or when the dialect refuses the text.
    std::shared_ptr<const SqlPlan> planWhileClosed(Database **database) const;
    // Data fields made ahead (planAhead()) from the columns the same plan's
    // last result had, for a dataset that has none: taken by the opening
    // whose result has those very columns, dropped by any other opening or
    // by a declared mask that comes after them. No lookup sees them before.
    std::shared_ptr<const ResultLayout> m_readyLayout;
    static void rememberLayout(const std::shared_ptr<const SqlPlan> &plan, const std::shared_ptr<const ResultLayout> &layout);
    static std::shared_ptr<const ResultLayout> lastLayout(const std::shared_ptr<const SqlPlan> &plan);
    std::vector<std::unique_ptr<Field>> m_readyFields;
    RowStore m_store;
    bool m_identity = true; // record i is store row i
    int m_identityCount = 0;
    std::vector<int> m_order;
    int m_cursor = -1;
    bool m_bof = true;
    bool m_eof = true;

    std::vector<QVariant> m_buffer;
    // The edited row as edit() read it, and its store row.
    std::vector<QVariant> m_editOriginal;
    int m_editRow = -1;
    std::vector<bool> m_blobModified;
    bool m_recordModified = false;
    int m_calcRow = -1;
    std::vector<QVariant> *m_calcBuffer = nullptr;

    bool m_cachedUpdates = false;
    QPointer<UpdateSql> m_updateObject;
    std::unordered_map<int, RowChange> m_changes;
    quint64 m_changeSequence = 0;
    bool m_hasBaseOrder = false;
    std::vector<int> m_baseOrder;
    std::vector<std::pair<int, DbState>> m_transactionUndo;
    bool m_commitUpdatesWithTransaction = false;

    QList<DataSource *> m_dataSources;
    int m_disableCount = 0;
    bool m_changedWhileDisabled = false;

    // Layout changes held while the after-open event runs: the field when
    // only one changed, and whether any did or several did.
    int m_layoutBatch = 0;
    Field *m_heldLayoutField = nullptr;
    bool m_layoutHeld = false;
    bool m_severalLayoutsHeld = false;

    QPointer<DataSource> m_master;
    int m_masterListener = -1;
    bool m_refreshingFromMaster = false;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(Query::LocateOptions)
