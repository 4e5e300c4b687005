#pragma once

#include "SqlDialect.h"

// The stand-in database: PostgreSQL 15 with orafce. The texts stay Oracle's;
// a closed set of constructs is rewritten and every other construct that the
// dialect recognises as Oracle-only fails with a DatabaseError naming it.
//
// Rewritten:
//   SYSDATE                          CAST(STATEMENT_TIMESTAMP() AS TIMESTAMP(0))
//   UID                              oracle.uid()
//   USER                             SESSION_USER
//   [schema.]seq.NEXTVAL / CURRVAL   nextval('schema.seq') / currval(...)
//   SCHEMA.PKG.ROUTINE[(...)]        schema.pkg__routine(...)
//   DELETE table ...                 DELETE FROM table ...
//   FROM (SELECT ...) without alias  an alias is added
//   "UPPER_CASE" quoted name         "upper_case"
//   :name markers                    typed placeholders, CAST(? AS type)
//   SET ROLE r IDENTIFIED BY p       SELECT codigo, mensagem FROM kovra.set_role_identified(r, p),
//                                    both bound; a refusal comes back as a row, raised by PostgresExecutor
//                                    (r as written; the routine folds it)
//   '' (the empty text)              NULL, as Oracle reads it
//   GREATEST(...), LEAST(...)        oracle.greatest_or_null(...), oracle.least_or_null(...)
//                                    (NULL when any argument is NULL)
//   FROM TABLE(routine(args))        FROM routine(args), a set-returning function
//                                    (integer / integer gives Oracle's exact quotient
//                                    in the database, db/schema/003_oracle_arithmetic.sql)
//   [DECLARE ...] BEGIN ... END; blocks, run step by step: SQL statements,
//   procedure calls (run as SELECT f(...)), COMMIT;, IF SQL%NOTFOUND /
//   SQL%FOUND / <condition> THEN ... [ELSE ...] END IF;, scalar variables
//   (VARCHAR2, CHAR, NUMBER, INTEGER, DATE) with "v ::= expression;"
//   assignments, and RAISE_APPLICATION_ERROR(-20nnn, message);
// Refused: (+) joins, ROWNUM, ROWID, SYSTIMESTAMP, CONNECT BY, MINUS, MERGE,
// database links, q'' literals, names of four parts, several statements in one
// text, transaction control outside blocks, other SET statements,
// aggregate(DISTINCT ...) OVER (...), TABLE() outside FROM or of anything but a
// routine call, and in
// blocks EXCEPTION, nested blocks, cursors, %TYPE, ELSIF, loops, RAISE,
// RETURN, SELECT ... INTO, EXECUTE IMMEDIATE and ROLLBACK.
class PostgresDialect : public SqlDialect
{
public:
    QString name() const override { return QStringLiteral("PostgreSQL"); }
    QString placeholder(FieldType type) const override;
    QVariant driverValue(FieldType type, const QVariant &value) const override;
    // Oracle reports unquoted names in upper case: a column name without any
    // upper-case letter is upper-cased; a mixed-case alias keeps its case.
    QString fieldName(const QString &columnName) const override;
    std::unique_ptr<SqlExecutor> createExecutor(Database &database) const override;
    // Qt's driver result is libpq's: its cells are read as the server wrote them.
    CellReader cellReader() const override;
    // SQLSTATE class 08 (connection exception), 57P01 (administrator
    // shutdown), 57P02 (crash shutdown), 57P03 (cannot connect now).
    bool isConnectionLost(const QString &nativeCode) const override;
    // Changed: 0A000 ("cached plan must not change result type": a table
    // that a kept statement reads got other columns). Gone: 26000 (the
    // session does not know the statement: a new session, DISCARD ALL).
    StaleStatement staleStatement(const QString &nativeCode) const override;

protected:
    SqlPlan buildPlan(const QString &text) const override;
    // SELECT * FROM procedure(:in, :inout, ...): every package routine is a
    // function, and one with OUT or INOUT parameters returns their values as
    // its row (the output-only ones are no arguments of the call).
    QString callText(const QString &procedure, const Params &params) const override;
};
