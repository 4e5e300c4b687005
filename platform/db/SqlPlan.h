#pragma once

#include "FieldType.h"

#include <QList>
#include <QStringList>
#include <QVariant>

class SqlDialect;

// Where a value goes into a statement text: a parameter of the statement
// (by its index in SqlPlan::parameterNames), a constant of the plan or a
// variable of a PL/SQL block.
struct SqlPlaceholder
{
    int parameter = -1;
    int constant = -1;
    int variable = -1;
};

// A statement as it goes to the driver: text pieces with placeholders between
// them (pieces.size() == placeholders.size() + 1).
class SqlText
{
public:
    SqlText() : pieces(1) {}

    void append(const QString &text)
    {
        pieces.last() += text;
        m_writtenBy = nullptr;
    }
    void appendParameter(int index);
    void appendConstant(int index);
    void appendVariable(int index);
    // True when the text holds nothing but blanks (a statement that does nothing).
    bool isBlank() const;

    // The text as it goes to the driver: the pieces with each placeholder
    // written by dialect for the type of its value (types, one per
    // placeholder). The text last written is kept with its types: a plan's
    // text runs again and again with values of the same types.
    const QString &written(const SqlDialect &dialect, const QList<FieldType> &types) const;

    QStringList pieces;
    QList<SqlPlaceholder> placeholders;

private:
    mutable QString m_written;
    mutable QList<FieldType> m_writtenTypes;
    mutable const SqlDialect *m_writtenBy = nullptr;
};

// One step of a PL/SQL block run statement by statement.
struct SqlStep
{
    enum class Kind {
        Execute,     // a statement, or a procedure call run as a SELECT
        IfNotFound,  // IF SQL%NOTFOUND THEN ... [ELSE ...] END IF
        IfFound,     // IF SQL%FOUND THEN ... [ELSE ...] END IF
        IfCondition, // IF <condition> THEN ...: sql is SELECT CASE WHEN condition THEN 1 ELSE 0 END
        Assign,      // variable := expression: sql is SELECT expression
        Raise,       // RAISE_APPLICATION_ERROR(code, message): sql is SELECT message
        Commit,
    };

    Kind kind = Kind::Execute;
    SqlText sql;
    bool changesRows = false; // INSERT, UPDATE or DELETE: sets SQL%FOUND
    int variable = -1;        // Assign: the variable
    int errorCode = 0;        // Raise: the error number (-20000 to -20999)
    QList<SqlStep> thenSteps;
    QList<SqlStep> elseSteps;
};

// A variable declared by a PL/SQL block.
struct SqlVariable
{
    QString name;
    FieldType type = FieldType::String;
};

// A value the dialect took out of the text to bind it (the role password).
struct SqlConstant
{
    FieldType type = FieldType::String;
    QVariant value;
};

// What a dialect makes of one SQL text of the library.
struct SqlPlan
{
    enum class Kind {
        Statement, // one statement for the driver
        Block,     // a PL/SQL block run step by step
        Call,      // a stored procedure's call: statement, and outputs read back
    };

    Kind kind = Kind::Statement;
    SqlText statement;
    QList<SqlStep> steps;
    // The parameter names of the text, each once (compared without regard to case).
    QStringList parameterNames;
    QList<SqlConstant> constants;
    QList<SqlVariable> variables;
    // Call: the parameters that receive what the procedure returns (output
    // and in-out ones), in the order of the call.
    QStringList outputs;
    // False when the plan holds a secret and must not be kept.
    bool cacheable = true;
    // The statement answers a refusal instead of failing, so that the server
    // (which logs a failing statement with its values) never logs the secret
    // it carries: its one row holds the refusal's SQLSTATE and message, both
    // null when it went through. Its executor raises the refusal.
    bool refusalInResult = false;
    // The statement only reads: it writes nothing, locks no rows and calls
    // no routine that might write (the dialect tells; when unsure, false).
    // A statement savepoint set before it still stands after it.
    bool readsOnly = false;

    // Returns the index of name in parameterNames, adding it when new.
    int parameterIndex(const QString &name);
};
