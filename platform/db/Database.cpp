#include "Database.h"

#include "Query.h"
#include "SqlDialect.h"
#include "SqlPlan.h"
#include "platform/core/Errors.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace {

QHash<QString, Database *> &registry()
{
    static QHash<QString, Database *> databases;
    return databases;
}

// The database's own message, without the driver's decoration.
DatabaseError databaseError(const QSqlError &error)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    static const QRegularExpression sqlState(QStringLiteral("\\s*\\(\\w{5}\\)$"));
    text.remove(sqlState);
    static const QRegularExpression prefix(QStringLiteral("^(ERROR|FATAL):\\s+"));
    text.remove(prefix);
    return DatabaseError(text.trimmed(), error.nativeErrorCode());
}

// Splits a libpq connection list ("host=/tmp port=5432 dbname='x y'").
QList<QPair<QString, QString>> conninfoPairs(const QString &text)
{
    QList<QPair<QString, QString>> pairs;
    int i = 0;
    const int n = int(text.size());
    while (i < n) {
        while (i < n && text.at(i).isSpace())
            ++i;
        const int eq = int(text.indexOf(QLatin1Char('='), i));
        if (eq < 0)
            break;
        const QString key = text.mid(i, eq - i).trimmed();
        i = eq + 1;
        while (i < n && text.at(i).isSpace())
            ++i;
        QString value;
        if (i < n && text.at(i) == QLatin1Char('\'')) {
            ++i;
            while (i < n && text.at(i) != QLatin1Char('\'')) {
                if (text.at(i) == QLatin1Char('\\') && i + 1 < n)
                    ++i;
                value += text.at(i++);
            }
            ++i;
        } else {
            while (i < n && !text.at(i).isSpace())
                value += text.at(i++);
        }
        pairs.append({key, value});
    }
    return pairs;
}

} // namespace

Database::Database(const QString &name, QObject *parent) : QObject(parent), m_name(name)
{
    const QString key = name.toLower();
    if (registry().contains(key))
        throw Error(QStringLiteral("Duplicate database name '%1'").arg(name));
    registry().insert(key, this);
}

Database::~Database()
{
    try {
        close();
    } catch (...) {
        // A destructor must not throw; the connection is gone either way.
    }
    registry().remove(m_name.toLower());
}

Database *Database::find(const QString &name)
{
    return registry().value(name.toLower(), nullptr);
}

Database &Database::byName(const QString &name)
{
    if (Database *db = find(name))
        return *db;
    throw Error(QStringLiteral("Unknown database: '%1'").arg(name));
}

QString Database::param(const QString &name) const
{
    for (const QString &line : m_params) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QString key = eq < 0 ? line : line.left(eq);
        if (key.trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return eq < 0 ? QString() : line.mid(eq + 1);
    }
    return QString();
}

bool Database::hasParam(const QString &name) const
{
    for (const QString &line : m_params) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if ((eq < 0 ? line : line.left(eq)).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void Database::setParam(const QString &name, const QString &value)
{
    for (QString &line : m_params) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if ((eq < 0 ? line : line.left(eq)).trimmed().compare(name, Qt::CaseInsensitive) == 0) {
            line = (eq < 0 ? line : line.left(eq)) + QLatin1Char('=') + value;
            return;
        }
    }
    m_params.append(name + QLatin1Char('=') + value);
}

void Database::attach(const QString &qtConnectionName)
{
    if (!QSqlDatabase::contains(qtConnectionName) || !QSqlDatabase::database(qtConnectionName, false).isOpen())
        throw Error(QStringLiteral("The connection '%1' is not open").arg(qtConnectionName));
    if (!m_ownName.isEmpty())
        close();
    m_attachedName = qtConnectionName;
    m_inTransaction = false;
}

void Database::detach()
{
    m_attachedName.clear();
    m_inTransaction = false;
}

bool Database::isConnected() const
{
    return isAttached() || !m_ownName.isEmpty();
}

void Database::configure(QSqlDatabase &db) const
{
    const QString server = param(QStringLiteral("SERVER NAME")).trimmed();
    QStringList options;
    if (server.contains(QLatin1Char('='))) {
        for (const auto &[key, value] : conninfoPairs(server)) {
            if (key == QLatin1String("host") || key == QLatin1String("hostaddr"))
                db.setHostName(value);
            else if (key == QLatin1String("port"))
                db.setPort(value.toInt());
            else if (key == QLatin1String("dbname"))
                db.setDatabaseName(value);
            else if (key == QLatin1String("user"))
                db.setUserName(value);
            else if (key == QLatin1String("password"))
                db.setPassword(value);
            else
                options << key + QLatin1Char('=') + value;
        }
    } else if (!server.isEmpty()) {
        const qsizetype slash = server.lastIndexOf(QLatin1Char('/'));
        QString host = slash < 0 ? QString() : server.left(slash);
        db.setDatabaseName(slash < 0 ? server : server.mid(slash + 1));
        const qsizetype colon = host.lastIndexOf(QLatin1Char(':'));
        if (colon >= 0) {
            bool ok = false;
            const int port = host.mid(colon + 1).toInt(&ok);
            if (ok) {
                db.setPort(port);
                host.truncate(colon);
            }
        }
        if (!host.isEmpty())
            db.setHostName(host);
    }
    if (hasParam(QStringLiteral("USER NAME")))
        db.setUserName(param(QStringLiteral("USER NAME")));
    if (hasParam(QStringLiteral("PASSWORD")))
        db.setPassword(param(QStringLiteral("PASSWORD")));
    if (!options.isEmpty())
        db.setConnectOptions(options.join(QLatin1Char(';')));
}

void Database::open()
{
    if (isConnected())
        return;
    const QString connectionName =
        QStringLiteral("kovra_db_%1_%2").arg(m_name).arg(quintptr(this), 0, 16);
    QString failure;
    QString code;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(m_driverName, connectionName);
        configure(db);
        if (!db.open()) {
            const DatabaseError e = databaseError(db.lastError());
            failure = e.message().isEmpty() ? QStringLiteral("Cannot connect to the database") : e.message();
            code = e.nativeCode();
        }
    }
    if (!failure.isNull()) {
        QSqlDatabase::removeDatabase(connectionName);
        throw DatabaseError(failure, code);
    }
    m_ownName = connectionName;
    m_inTransaction = false;
    if (m_afterConnect) {
        try {
            m_afterConnect(*this);
        } catch (...) {
            close();
            throw;
        }
    }
}

void Database::close()
{
    closeDatasets();
    if (m_inTransaction) {
        try {
            rollback();
        } catch (const Error &) {
            m_inTransaction = false;
        }
    }
    releaseFailedQueries();
    if (isAttached()) {
        detach();
        return;
    }
    if (m_ownName.isEmpty())
        return;
    const QString name = m_ownName;
    m_ownName.clear();
    QSqlDatabase::database(name, false).close();
    QSqlDatabase::removeDatabase(name);
}

void Database::closeDatasets()
{
    const QList<Query *> datasets = m_datasets;
    for (Query *q : datasets)
        q->close();
}

void Database::registerDataset(Query *query)
{
    if (!m_datasets.contains(query))
        m_datasets.append(query);
}

void Database::unregisterDataset(Query *query)
{
    m_datasets.removeAll(query);
}

QSqlDatabase Database::connection()
{
    if (isAttached()) {
        QSqlDatabase db = QSqlDatabase::database(m_attachedName, false);
        if (!db.isOpen())
            throw Error(QStringLiteral("The connection '%1' is not open").arg(m_attachedName));
        return db;
    }
    if (m_ownName.isEmpty())
        open();
    return QSqlDatabase::database(m_ownName, false);
}

const SqlDialect &Database::dialect()
{
    return SqlDialect::forDriver(connection().driverName());
}

void Database::execRaw(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw databaseError(q.lastError());
}

void Database::releaseFailedQueries()
{
    m_failedQueries.clear();
}

void Database::startTransaction()
{
    if (m_inTransaction)
        throw Error(QStringLiteral("A transaction is already active"));
    QSqlDatabase db = connection();
    if (!db.transaction())
        throw databaseError(db.lastError());
    m_inTransaction = true;
}

void Database::commit()
{
    if (!m_inTransaction)
        throw Error(QStringLiteral("No transaction is active"));
    QSqlDatabase db = liveConnectionOrEndTransaction();
    const bool ok = db.commit();
    // PostgreSQL ends the transaction even when COMMIT fails (it rolls back).
    releaseFailedQueries();
    endTransaction(ok);
    if (!ok)
        throw databaseError(db.lastError());
}

void Database::rollback()
{
    if (!m_inTransaction)
        throw Error(QStringLiteral("No transaction is active"));
    QSqlDatabase db = liveConnectionOrEndTransaction();
    const bool ok = db.rollback();
    releaseFailedQueries();
    endTransaction(false);
    if (!ok)
        throw databaseError(db.lastError());
}

QSqlDatabase Database::liveConnectionOrEndTransaction()
{
    try {
        return connection();
    } catch (...) {
        // A session that is gone took its transaction with it: nothing of it
        // was committed, and the datasets must know so.
        releaseFailedQueries();
        endTransaction(false);
        throw;
    }
}

void Database::endTransaction(bool committed)
{
    m_inTransaction = false;
    const QList<Query *> datasets = m_datasets;
    for (Query *q : datasets)
        q->transactionEnded(committed);
}

void Database::atomically(const std::function<void()> &work)
{
    QSqlDatabase db = connection();
    const bool savepoint = m_inTransaction;
    if (savepoint) {
        if (dialect().needsStatementSavepoints())
            execRaw(db, QStringLiteral("SAVEPOINT kovra_atomic"));
    } else if (!db.transaction()) {
        throw databaseError(db.lastError());
    }
    ++m_ownTransactions;
    try {
        work();
    } catch (...) {
        --m_ownTransactions;
        if (savepoint) {
            if (dialect().needsStatementSavepoints()) {
                execRaw(db, QStringLiteral("ROLLBACK TO SAVEPOINT kovra_atomic"));
                execRaw(db, QStringLiteral("RELEASE SAVEPOINT kovra_atomic"));
            }
        } else {
            db.rollback();
        }
        releaseFailedQueries();
        throw;
    }
    --m_ownTransactions;
    if (savepoint) {
        if (dialect().needsStatementSavepoints())
            execRaw(db, QStringLiteral("RELEASE SAVEPOINT kovra_atomic"));
    } else if (!db.commit()) {
        throw databaseError(db.lastError());
    }
}

int Database::runText(QSqlDatabase &db, const SqlPlan &plan, const SqlText &text, const Params &params,
                      const QVariantList *variables, const std::function<void(QSqlQuery &)> &onRows)
{
    if (text.isBlank())
        return 0;
    const SqlDialect &d = SqlDialect::forDriver(db.driverName());
    QString sql = text.pieces.first();
    QVariantList values;
    for (int i = 0; i < text.placeholders.size(); ++i) {
        const SqlPlaceholder &ph = text.placeholders.at(i);
        FieldType type = FieldType::Unknown;
        QVariant value;
        if (ph.constant >= 0) {
            type = plan.constants.at(ph.constant).type;
            value = plan.constants.at(ph.constant).value;
        } else if (ph.variable >= 0) {
            type = plan.variables.at(ph.variable).type;
            value = variables ? variables->at(ph.variable) : QVariant();
        } else {
            const QString &name = plan.parameterNames.at(ph.parameter);
            const Param *p = params.findParam(name);
            if (!p)
                throw Error(QStringLiteral("No value for parameter '%1'").arg(name));
            type = p->dataType();
            value = p->value();
            if (type == FieldType::Unknown && !value.isNull())
                type = Param::typeOf(value);
        }
        // Oracle stores the empty string as NULL, and the texts rely on it.
        if ((type == FieldType::String || type == FieldType::Memo) && !value.isNull() && value.toString().isEmpty())
            value = QVariant();
        sql += d.placeholder(type);
        sql += text.pieces.at(i + 1);
        values.append(d.driverValue(type, value));
    }

    auto query = std::make_unique<QSqlQuery>(db);
    QSqlQuery &q = *query;
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    bool ok;
    if (values.isEmpty()) {
        ok = q.exec(sql);
    } else {
        ok = q.prepare(sql);
        if (ok) {
            for (const QVariant &v : values)
                q.addBindValue(v);
            ok = q.exec();
        }
    }
    if (!ok) {
        const DatabaseError error = databaseError(q.lastError());
        if (m_inTransaction || m_ownTransactions > 0)
            m_failedQueries.push_back(std::move(query));
        throw error;
    }
    if (q.isSelect()) {
        if (onRows)
            onRows(q);
        q.finish();
        return -1;
    }
    return q.numRowsAffected();
}

QVariant Database::evaluate(QSqlDatabase &db, const SqlPlan &plan, const SqlText &text, const Params &params,
                           const QVariantList &variables)
{
    QVariant value;
    runText(db, plan, text, params, &variables, [&](QSqlQuery &q) {
        if (q.next())
            value = q.value(0);
    });
    return value;
}

void Database::runSteps(QSqlDatabase &db, const SqlPlan &plan, const QList<SqlStep> &steps, const Params &params,
                        QVariantList &variables, int &lastChanged, bool &ownTransaction)
{
    auto branch = [&](bool condition, const SqlStep &step) {
        runSteps(db, plan, condition ? step.thenSteps : step.elseSteps, params, variables, lastChanged, ownTransaction);
    };
    for (const SqlStep &step : steps) {
        switch (step.kind) {
        case SqlStep::Kind::Execute: {
            const int rows = runText(db, plan, step.sql, params, &variables, {});
            if (step.changesRows)
                lastChanged = rows;
            break;
        }
        case SqlStep::Kind::IfNotFound:
            branch(lastChanged == 0, step);
            break;
        case SqlStep::Kind::IfFound:
            branch(lastChanged > 0, step);
            break;
        case SqlStep::Kind::IfCondition:
            branch(evaluate(db, plan, step.sql, params, variables).toInt() == 1, step);
            break;
        case SqlStep::Kind::Assign:
            variables[step.variable] =
                Param::convert(evaluate(db, plan, step.sql, params, variables), plan.variables.at(step.variable).type);
            break;
        case SqlStep::Kind::Raise: {
            // Oracle's own form, which the error window recognises as the system's message.
            const QString message = evaluate(db, plan, step.sql, params, variables).toString();
            throw DatabaseError(QStringLiteral("ORA-%1: %2").arg(qAbs(step.errorCode)).arg(message),
                                QString::number(step.errorCode));
        }
        case SqlStep::Kind::Commit:
            if (ownTransaction) {
                if (!db.commit())
                    throw databaseError(db.lastError());
            } else {
                // The block's COMMIT ends the caller's transaction, as on Oracle.
                execRaw(db, QStringLiteral("RELEASE SAVEPOINT kovra_block"));
                commit();
                ownTransaction = true;
            }
            if (!db.transaction())
                throw databaseError(db.lastError());
            break;
        }
    }
}

void Database::runBlock(QSqlDatabase &db, const SqlPlan &plan, const Params &params)
{
    bool ownTransaction = !m_inTransaction;
    if (ownTransaction) {
        if (!db.transaction())
            throw databaseError(db.lastError());
    } else {
        execRaw(db, QStringLiteral("SAVEPOINT kovra_block"));
    }
    int lastChanged = -1; // SQL%FOUND and SQL%NOTFOUND are null before the first change
    QVariantList variables(plan.variables.size());
    ++m_ownTransactions;
    try {
        runSteps(db, plan, plan.steps, params, variables, lastChanged, ownTransaction);
    } catch (...) {
        --m_ownTransactions;
        if (ownTransaction) {
            db.rollback();
        } else {
            execRaw(db, QStringLiteral("ROLLBACK TO SAVEPOINT kovra_block"));
            execRaw(db, QStringLiteral("RELEASE SAVEPOINT kovra_block"));
        }
        releaseFailedQueries();
        throw;
    }
    --m_ownTransactions;
    if (ownTransaction) {
        if (!db.commit())
            throw databaseError(db.lastError());
    } else {
        execRaw(db, QStringLiteral("RELEASE SAVEPOINT kovra_block"));
    }
}

int Database::run(const QString &sql, const Params &params, const std::function<void(QSqlQuery &)> &onRows)
{
    QSqlDatabase db = connection();
    const SqlDialect &d = SqlDialect::forDriver(db.driverName());
    const std::shared_ptr<const SqlPlan> plan = d.plan(sql);
    if (plan->kind == SqlPlan::Kind::Block) {
        runBlock(db, *plan, params);
        return 0;
    }
    if (!m_inTransaction || !d.needsStatementSavepoints() || plan->statement.isBlank())
        return runText(db, *plan, plan->statement, params, nullptr, onRows);
    // A failing statement leaves the transaction usable, as on Oracle.
    execRaw(db, QStringLiteral("SAVEPOINT kovra_statement"));
    int rows = 0;
    try {
        rows = runText(db, *plan, plan->statement, params, nullptr, onRows);
    } catch (...) {
        execRaw(db, QStringLiteral("ROLLBACK TO SAVEPOINT kovra_statement"));
        execRaw(db, QStringLiteral("RELEASE SAVEPOINT kovra_statement"));
        releaseFailedQueries();
        throw;
    }
    execRaw(db, QStringLiteral("RELEASE SAVEPOINT kovra_statement"));
    return rows;
}

int Database::execSql(const QString &sql)
{
    const Params none;
    return run(sql, none);
}
