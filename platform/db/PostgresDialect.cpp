/*
 * Turns SQL written for Oracle into plans that PostgreSQL can run, and reads result cells straight
 * from libpq. A translator takes the lexer's tokens, refuses the constructs it knows it cannot
 * carry over, notes an action for each significant token and then writes the text out in one pass.
 * A PL/SQL block becomes a list of steps that share the plan's parameters and variables. A
 * finished single statement is scanned once more to learn whether it only reads. The dialect's
 * other methods choose casts, value texts and the meaning of error codes.
 */
#include "PostgresDialect.h"

#include "SqlLexer.h"
#include "platform/core/Decimal.h"
#include "platform/core/Errors.h"
#include "platform/db/Libpq.h"
#include "platform/db/PostgresExecutor.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QSet>
#include <QSqlQuery>
#include <QSqlResult>
#include <QVarLengthArray>
#include <algorithm>
#include <cstring>
#include <QDateTime>
#include <QLocale>

namespace {

using Kind = SqlToken::Kind;

// Refusals end here as a DatabaseError, so no half-translated plan is returned. Since it never
// returns, functions such as closingParen may end with a call to it and need no return value after
// it.
[[noreturn]] void unsupported(const QString &construct)
{
    throw DatabaseError(QStringLiteral("Construção SQL não suportada no PostgreSQL: %1").arg(construct));
}

// A quoted name that Oracle and PostgreSQL would both fold the same way once
// lower-cased: letters all upper case ("CODIGO_LINHA", "USER").
bool isUpperCaseName(const QString &name)
{
    // A name without letters gives false: namePart then keeps its quoted spelling, and
    // plainNamePart refuses it.
    bool hasLetter = false;
    for (const QChar c : name) {
        if (c.isLower())
            return false;
        if (c.isLetter())
            hasLetter = true;
    }
    return hasLetter;
}

QString quoted(const QString &name)
{
    // A quote inside the name is doubled, as SQL requires: A"B is written "A""B".
    QString inner = name;
    inner.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

// The text of one part of a dotted name as PostgreSQL must see it.
QString namePart(const SqlToken &t)
{
    // Oracle folds unquoted names to upper case and PostgreSQL to lower case, so "USER" in quotes
    // must become "user" to meet a table created without quotes. The quotes stay because the name
    // may be a reserved word. "MixedCase" is left alone, and an unquoted name is folded by the
    // server itself.
    if (t.kind == Kind::QuotedIdentifier) {
        const QString name = t.identifierName();
        return isUpperCaseName(name) ? quoted(name.toLower()) : t.text;
    }
    return t.text;
}

// The lower-case name of a part of a routine or sequence name.
QString plainNamePart(const SqlToken &t)
{
    // The result is returned without quotes, so that parts can be joined into one name such as
    // pkg__calc. A mixed-case name would lose its spelling that way and is refused.
    if (t.kind == Kind::QuotedIdentifier) {
        const QString name = t.identifierName();
        if (!isUpperCaseName(name))
            unsupported(QStringLiteral("a mixed-case quoted routine or sequence name"));
        return name.toLower();
    }
    return t.text.toLower();
}

bool isName(const SqlToken &t)
{
    return t.kind == Kind::Identifier || t.kind == Kind::QuotedIdentifier;
}

bool isAnyWord(const SqlToken &t, std::initializer_list<const char *> words)
{
    for (const char *w : words) {
        if (t.isWord(QLatin1StringView(w)))
            return true;
    }
    return false;
}

// Whether a statement as it goes to the server only reads: a query that
// writes nothing, locks no rows and calls no routine that might write. A
// savepoint set before such a statement still stands for the data after it.
// Anything this cannot tell is taken for a write.
bool readsOnly(const SqlText &text)
{
    // Words that may stand before an opening parenthesis without calling anything.
    static const QSet<QString> syntax = {
        QStringLiteral("select"), QStringLiteral("from"), QStringLiteral("where"), QStringLiteral("and"),
        QStringLiteral("or"), QStringLiteral("not"), QStringLiteral("in"), QStringLiteral("exists"),
        QStringLiteral("on"), QStringLiteral("join"), QStringLiteral("using"), QStringLiteral("as"),
        QStringLiteral("over"), QStringLiteral("filter"), QStringLiteral("within"), QStringLiteral("any"),
        QStringLiteral("all"), QStringLiteral("some"), QStringLiteral("union"), QStringLiteral("intersect"),
        QStringLiteral("except"), QStringLiteral("by"), QStringLiteral("distinct"), QStringLiteral("when"),
        QStringLiteral("then"), QStringLiteral("else"), QStringLiteral("case"), QStringLiteral("like"),
        QStringLiteral("between"), QStringLiteral("is"), QStringLiteral("having"), QStringLiteral("with"),
        QStringLiteral("lateral"), QStringLiteral("recursive"), QStringLiteral("cast"),
        // type names with a length or precision
        QStringLiteral("varchar"), QStringLiteral("char"), QStringLiteral("numeric"), QStringLiteral("decimal"),
        QStringLiteral("timestamp"), QStringLiteral("varchar2"), QStringLiteral("number"),
    };
    // Functions that compute a value and change nothing (orafce's and the
    // stand-in's Oracle functions included).
    static const QSet<QString> pure = {
        QStringLiteral("count"), QStringLiteral("sum"), QStringLiteral("max"), QStringLiteral("min"),
        QStringLiteral("avg"), QStringLiteral("nvl"), QStringLiteral("nvl2"), QStringLiteral("decode"),
        QStringLiteral("coalesce"), QStringLiteral("nullif"), QStringLiteral("extract"), QStringLiteral("trunc"),
        QStringLiteral("round"), QStringLiteral("abs"), QStringLiteral("sign"), QStringLiteral("mod"),
        QStringLiteral("floor"), QStringLiteral("ceil"), QStringLiteral("upper"), QStringLiteral("lower"),
        QStringLiteral("trim"), QStringLiteral("ltrim"), QStringLiteral("rtrim"), QStringLiteral("lpad"),
        QStringLiteral("rpad"), QStringLiteral("substr"), QStringLiteral("length"), QStringLiteral("instr"),
        QStringLiteral("replace"), QStringLiteral("to_char"), QStringLiteral("to_date"),
        QStringLiteral("to_number"), QStringLiteral("add_months"), QStringLiteral("last_day"),
        QStringLiteral("statement_timestamp"), QStringLiteral("row_number"), QStringLiteral("rank"),
        QStringLiteral("dense_rank"), QStringLiteral("lag"), QStringLiteral("lead"),
        QStringLiteral("string_agg"),
    };
    // The stand-in's own functions the adapter writes, schema-qualified.
    static const QSet<QString> pureInOracleSchema = {
        QStringLiteral("greatest_or_null"), QStringLiteral("least_or_null"), QStringLiteral("uid"),
    };
    // The pieces are the text between the bound values. Joining them with a question mark gives
    // the lexer one text again, with a harmless mark where each value goes.
    const QList<SqlToken> tokens = SqlLexer::tokenize(text.pieces.join(QLatin1Char('?')));
    // Holds pointers into tokens, which is const and must outlive this list.
    QList<const SqlToken *> sig;
    for (const SqlToken &t : tokens)
        if (t.isSignificant())
            sig.append(&t);
    // An empty text, or one that begins with another word, counts as a write.
    if (sig.isEmpty() || !isAnyWord(*sig.first(), {"SELECT", "WITH"}))
        return false;
    for (int i = 0; i < sig.size(); ++i) {
        const SqlToken &t = *sig.at(i);
        // A quoted name before a parenthesis could be any routine, so it is not looked up in the
        // lists.
        if (t.kind == Kind::QuotedIdentifier && i + 1 < sig.size() && sig.at(i + 1)->isSymbol(QLatin1StringView("(")))
            return false;
        if (t.kind != Kind::Identifier)
            continue;
        // Writes inside a query (a data-modifying WITH, SELECT ... INTO), row locks.
        if (isAnyWord(t, {"INSERT", "UPDATE", "DELETE", "MERGE", "INTO", "SHARE", "LOCK", "NOWAIT"}))
            return false;
        // From here on only a name directly before a parenthesis matters; other names, such as
        // columns and tables, pass.
        if (i + 1 >= sig.size() || !sig.at(i + 1)->isSymbol(QLatin1StringView("(")))
            continue;
        const QString name = t.text.toLower();
        const bool qualified = i > 0 && sig.at(i - 1)->isSymbol(QLatin1StringView("."));
        if (qualified) {
            // The one qualified form accepted is oracle.name with a listed name. oracle.uid()
            // passes, while app.uid() and db.oracle.uid() count as writes; the last one is caught
            // by the dot three tokens back.
            if (i < 2 || !sig.at(i - 2)->isWord(QLatin1StringView("oracle")) || !pureInOracleSchema.contains(name)
                || (i > 2 && sig.at(i - 3)->isSymbol(QLatin1StringView("."))))
                return false;
        } else if (!syntax.contains(name) && !pure.contains(name)) {
            // An unlisted name makes the statement a write. nextval is left out of the lists, so a
            // query that draws from a sequence is not taken for a read. A new function belongs in
            // pure only if it changes nothing.
            return false;
        }
    }
    return true;
}

// Words after which a subquery in a FROM list has no alias.
const std::initializer_list<const char *> clauseWords = {
    "WHERE", "GROUP", "ORDER", "HAVING", "UNION", "INTERSECT", "MINUS", "EXCEPT", "JOIN", "LEFT",
    "RIGHT", "INNER", "FULL", "CROSS", "NATURAL", "ON", "USING", "CONNECT", "START", "FOR",
    "WINDOW", "LIMIT", "OFFSET", "FETCH", "RETURNING"};

// Makes one plan from one text and is then used up, since m_plan and m_derivedTables only grow.
// Positions such as k, pos, begin and end count significant tokens, and end is exclusive. m_sig
// maps them to indexes in m_tokens, where blanks and comments are kept for the output.
class Translator
{
public:
    explicit Translator(const QString &text) : m_tokens(SqlLexer::tokenize(text))
    {
        for (int i = 0; i < m_tokens.size(); ++i) {
            if (m_tokens.at(i).isSignificant())
                m_sig.append(i);
        }
    }

    SqlPlan run();

private:
    // Statement is a whole text, which may end in a semicolon. BlockStatement is a piece of a
    // block, cut before its semicolon. Call is a routine call in a block: its first name is the
    // routine, which gets parentheses if it has none.
    enum class Mode { Statement, BlockStatement, Call };

    // What the output pass does with one significant token. A parameter goes before a variable, a
    // variable before drop, and drop before replace. The text in after is written in each of these
    // cases, even behind a dropped token.
    struct Action
    {
        bool drop = false;
        bool replace = false;
        QString text;
        QString after;
        // An index into the plan's parameters, as variable is into its variables; -1 means none,
        // because 0 is a valid index.
        int parameter = -1;
        int variable = -1;
    };

    int count() const { return int(m_sig.size()); }
    const SqlToken &sig(int i) const { return m_tokens.at(m_sig.at(i)); }
    // False for a position before the first token or past the last, as symbol is too, so the
    // parsers may look ahead and back freely. sig has no such check and needs a valid position.
    bool word(int i, const char *w) const { return i >= 0 && i < count() && sig(i).isWord(QLatin1StringView(w)); }
    bool symbol(int i, const char *s) const { return i >= 0 && i < count() && sig(i).isSymbol(QLatin1StringView(s)); }

    void checkRefused(int begin, int end) const;
    SqlText translate(int begin, int end, Mode mode, const QString &prefix = QString());
    void markDerivedTables(int begin, int end, QList<Action> &actions);
    void tableFunction(int k, int begin, QList<Action> &actions);
    bool refersToItself(int with, int end) const;
    void setRole();
    void checkMerge() const;
    QList<SqlStep> parseSteps(int &pos, bool inIf);
    QList<SqlStep> parseDeclarations(int &pos);
    int statementEnd(int pos) const;
    int closingParen(int open) const;
    int variableIndex(const SqlToken &t) const;
    bool isAssignment(int pos) const;

    QList<SqlToken> m_tokens;
    QList<int> m_sig;
    // Its variables are added while the declarations are read, so a name is recognised as a
    // variable only after its own declaration.
    SqlPlan m_plan;
    // Runs on through the whole plan, so each step of a block gets fresh alias numbers.
    int m_derivedTables = 0;
};

SqlPlan Translator::run()
{
    // A text of blanks and comments gives the default plan with an empty statement.
    if (count() == 0)
        return m_plan;
    if (word(0, "BEGIN") || word(0, "DECLARE")) {
        m_plan.kind = SqlPlan::Kind::Block;
        int pos = 0;
        if (word(0, "DECLARE")) {
            // Skips DECLARE; parseDeclarations then leaves pos on BEGIN or at the end of the text,
            // which the next test tells apart.
            pos = 1;
            m_plan.steps = parseDeclarations(pos);
        }
        if (!word(pos, "BEGIN"))
            unsupported(QStringLiteral("a PL/SQL block without BEGIN"));
        ++pos;
        // Appended, not assigned: the initial values of the declarations are already in steps and
        // must run before the body.
        m_plan.steps += parseSteps(pos, false);
        // parseSteps stops at the block's END.
        ++pos;
        if (pos < count() && isName(sig(pos)) && !symbol(pos, ";"))
            ++pos; // END label
        if (symbol(pos, ";"))
            ++pos;
        if (pos < count())
            unsupported(QStringLiteral("text after the end of a PL/SQL block"));
        return m_plan;
    }
    if (word(0, "SET")) {
        setRole();
        return m_plan;
    }
    if (isAnyWord(sig(0), {"COMMIT", "ROLLBACK", "SAVEPOINT"}))
        unsupported(QStringLiteral("%1 outside a PL/SQL block").arg(sig(0).text.toUpper()));
    if (word(0, "MERGE"))
        checkMerge();
    m_plan.statement = translate(0, count(), Mode::Statement);
    return m_plan;
}

// MERGE INTO table alias USING source alias ON (condition) WHEN MATCHED THEN
// UPDATE SET column = expression, ...: the one form both databases run alike
// (PostgreSQL 15 takes it as written). Oracle's own clauses (a WHERE or a
// DELETE after the UPDATE SET list, an INSERT WHERE) and a WHEN NOT MATCHED
// branch are refused, and so are target columns named with their table, which
// PostgreSQL refuses.
void Translator::checkMerge() const
{
    // Counts open parentheses. Only tokens at depth 0 belong to the MERGE itself, so a WHERE
    // inside the source subquery does not count.
    int depth = 0;
    int whens = 0;
    bool inSet = false;
    for (int k = 1; k < count(); ++k) {
        if (symbol(k, "(")) {
            ++depth;
            continue;
        }
        if (symbol(k, ")")) {
            --depth;
            continue;
        }
        if (depth != 0)
            continue;
        if (word(k, "WHEN")) {
            ++whens;
            if (!(word(k + 1, "MATCHED") && word(k + 2, "THEN") && word(k + 3, "UPDATE") && word(k + 4, "SET")))
                unsupported(QStringLiteral("MERGE other than WHEN MATCHED THEN UPDATE SET"));
            // Moves on to SET; the loop's own step then reaches the first target column, with SET
            // just before it as the column test below expects.
            k += 4;
            inSet = true;
            continue;
        }
        if (inSet && (word(k, "WHERE") || word(k, "DELETE")))
            unsupported(QStringLiteral("MERGE with a WHERE or DELETE after UPDATE SET"));
        // After SET, or after a comma at depth 0, comes a target column. In "SET T.VALOR = 1" the
        // dot behind T shows a column named with its table; commas between function arguments lie
        // deeper and are not seen.
        if (inSet && (word(k - 1, "SET") || symbol(k - 1, ",")) && symbol(k + 1, "."))
            unsupported(QStringLiteral("MERGE setting a column named with its table"));
    }
    // Two WHEN MATCHED branches are refused just as none is.
    if (whens != 1)
        unsupported(QStringLiteral("MERGE other than WHEN MATCHED THEN UPDATE SET"));
}

void Translator::setRole()
{
    // The shortest accepted form has six tokens: SET, ROLE, the role, IDENTIFIED, BY and the
    // password at position 5.
    if (!word(1, "ROLE") || count() < 6 || !isName(sig(2)) || !word(3, "IDENTIFIED") || !word(4, "BY"))
        unsupported(QStringLiteral("SET other than SET ROLE ... IDENTIFIED BY"));
    // The role goes as written (quoted or not): the routine folds it as Oracle does.
    const QString roleName = sig(2).text;
    int last = count() - 1;
    if (symbol(last, ";"))
        --last;
    QString password;
    // One quoted token is the whole password, and identifierName gives it without the quotes.
    if (last == 5 && sig(5).kind == Kind::QuotedIdentifier) {
        password = sig(5).identifierName();
    } else {
        // An unquoted password may lex as several tokens ("9AB" is a number and a name).
        for (int raw = m_sig.at(5); raw <= m_sig.at(last); ++raw) {
            // The loop walks the raw tokens because blanks do not show among the significant ones.
            // "9 AB" is refused here rather than joined into "9AB".
            if (!m_tokens.at(raw).isSignificant())
                unsupported(QStringLiteral("a password with blanks in SET ROLE"));
            password += m_tokens.at(raw).text;
        }
    }
    // Role and password are kept beside the statement as constants 0 and 1 and are not written
    // into its text, so quotes in them need no escaping.
    m_plan.constants = {SqlConstant{FieldType::String, roleName}, SqlConstant{FieldType::String, password}};
    // The plan holds the password among its constants and is marked not to be cached.
    m_plan.cacheable = false;
    // The routine answers with a row of codigo and mensagem. The flag also keeps buildPlan from
    // marking this SELECT as a plain read, although it begins like one.
    m_plan.refusalInResult = true;
    m_plan.statement.append(QStringLiteral("SELECT codigo, mensagem FROM kovra.set_role_identified("));
    m_plan.statement.appendConstant(0);
    m_plan.statement.append(QStringLiteral(", "));
    m_plan.statement.appendConstant(1);
    m_plan.statement.append(QStringLiteral(")"));
}

void Translator::checkRefused(int begin, int end) const
{
    for (int k = begin; k < end; ++k) {
        const SqlToken &t = sig(k);
        // Only unquoted words are tested: a column quoted as "ROWID" is an ordinary name.
        if (t.kind == Kind::Identifier) {
            if (isAnyWord(t, {"ROWNUM", "ROWID", "SYSTIMESTAMP", "MINUS"}))
                unsupported(t.text.toUpper());
            if (t.isWord(QLatin1StringView("CONNECT")) && word(k + 1, "BY"))
                unsupported(QStringLiteral("CONNECT BY"));
            if (t.isWord(QLatin1StringView("RETURNING")))
                unsupported(QStringLiteral("RETURNING ... INTO"));
            // Looks at the very next raw token, so the text must touch the letter: q'[x]' is
            // refused, while an ordinary name Q with a blank before a text is not.
            if (isAnyWord(t, {"Q", "NQ"}) && m_sig.at(k) + 1 < m_tokens.size()
                && m_tokens.at(m_sig.at(k) + 1).kind == Kind::String)
                unsupported(QStringLiteral("a q'...' literal"));
            // parseSteps handles IF SQL%FOUND and IF SQL%NOTFOUND before it calls translate, so an
            // SQL% met here stands somewhere else.
            if (t.isWord(QLatin1StringView("SQL")) && symbol(k + 1, "%"))
                unsupported(QStringLiteral("SQL% outside IF SQL%NOTFOUND / SQL%FOUND"));
            // For COUNT(DISTINCT X) OVER (...), closingParen finds the end of the arguments and
            // OVER must be the next token. Without OVER the aggregate passes.
            if (symbol(k + 1, "(") && word(k + 2, "DISTINCT") && word(closingParen(k + 1) + 1, "OVER"))
                unsupported(QStringLiteral("%1(DISTINCT ...) OVER (...)").arg(t.text.toUpper()));
        } else if (t.isSymbol(QLatin1StringView("(")) && symbol(k + 1, "+") && symbol(k + 2, ")")) {
            // Matched as three tokens, so "( + )" with blanks is found as well.
            unsupported(QStringLiteral("the (+) outer join"));
        } else if (t.isSymbol(QLatin1StringView("@"))) {
            unsupported(QStringLiteral("a database link (@)"));
        }
    }
}

// Names a subquery in a FROM list that has no alias (PostgreSQL 15 needs
// one), and fences a derived table whose select list computes a column with a
// subquery: without the fence (OFFSET 0) the planner merges the derived table
// into the outer query and copies the subquery into every outer condition on
// that column ("WHERE VALOR <> 0"), running it twice per row; the price is
// that outer conditions no longer reach inside such a derived table.
void Translator::markDerivedTables(int begin, int end, QList<Action> &actions)
{
    // The state of one open parenthesis. The bottom entry stands for the range itself and is never
    // taken off.
    struct Level
    {
        bool inFrom = false;
        bool fromSubquery = false;
        // In SELECT NVL((SELECT ...), 0) the range is level 0, NVL's parenthesis is level 1 with
        // query 0, and the subquery is level 2 with query 2. The subquery is thus credited to the
        // select list of level 0, although a function call lies between.
        int query = 0;             // the level of the query this parenthesis belongs to
        bool inSelectList = false; // of a query level: between SELECT and its FROM
        bool subqueryInSelectList = false;
        bool limited = false;      // of a query level: has its own OFFSET, LIMIT or FETCH
    };
    QList<Level> stack{Level{}};
    for (int k = begin; k < end; ++k) {
        const SqlToken &t = sig(k);
        if (t.isSymbol(QLatin1StringView("("))) {
            const bool subquery = word(k + 1, "SELECT") || word(k + 1, "WITH");
            Level level;
            // A comma counts only while this level is inside FROM, as in "FROM A, (SELECT ...)". A
            // subquery after IN or a comparison is no derived table and must get no alias.
            level.fromSubquery = stack.last().inFrom && k > begin
                && (word(k - 1, "FROM") || word(k - 1, "JOIN") || symbol(k - 1, ",")) && subquery;
            // Refers to an element of stack and must not be used after the append below, which may
            // move the elements.
            Level &owner = stack[stack.last().query];
            if (subquery && owner.inSelectList)
                owner.subqueryInSelectList = true;
            // The size before the append is the index the new level will have, so a subquery
            // points to itself.
            level.query = subquery ? int(stack.size()) : stack.last().query;
            stack.append(level);
        } else if (t.isSymbol(QLatin1StringView(")"))) {
            // An unmatched closing parenthesis must not take off the bottom level, which the code
            // reads through last().
            if (stack.size() < 2)
                continue;
            const Level level = stack.takeLast();
            if (!level.fromSubquery)
                continue;
            // Hung on the token before the closing parenthesis so that it lands inside it:
            // "(SELECT ... FROM T)" becomes "(SELECT ... FROM T OFFSET 0)". A query with its own
            // OFFSET, LIMIT or FETCH is skipped, since that already keeps the planner from merging
            // it.
            if (level.subqueryInSelectList && !level.limited)
                actions[k - 1 - begin].after += QStringLiteral(" OFFSET 0");
            bool hasAlias = false;
            if (k + 1 < end) {
                const SqlToken &next = sig(k + 1);
                // An unquoted word after the parenthesis is an alias unless it starts or continues
                // a clause. "(SELECT ...) X WHERE" has one, while "(SELECT ...) WHERE" gets AS
                // derived_table_1.
                hasAlias = next.kind == Kind::QuotedIdentifier || next.isWord(QLatin1StringView("AS"))
                    || (next.kind == Kind::Identifier && !isAnyWord(next, clauseWords));
            }
            if (!hasAlias)
                actions[k - begin].after += QStringLiteral(" AS derived_table_%1").arg(++m_derivedTables);
        } else if (t.isWord(QLatin1StringView("FROM"))) {
            stack.last().inFrom = true;
            // EXTRACT(YEAR FROM D) has its FROM in a parenthesis that is no query level, so the
            // select list around it goes on.
            if (stack.last().query == stack.size() - 1)
                stack.last().inSelectList = false;
        } else if (t.kind == Kind::Identifier && (isAnyWord(t, clauseWords) || t.isWord(QLatin1StringView("SELECT")))
                   && !isAnyWord(t, {"JOIN", "LEFT", "RIGHT", "INNER", "FULL", "CROSS", "NATURAL", "ON", "USING"})) {
            // The join words excluded above keep inFrom set, because more tables may follow them.
            // Words such as WHERE, GROUP or UNION end the list, and a SELECT starts before its own
            // FROM.
            stack.last().inFrom = false;
            if (stack.last().query == stack.size() - 1) {
                // SELECT opens the select list, and the other clause words that get here close it.
                // After a UNION the next SELECT opens it again, while limited stays set for the
                // whole level.
                stack.last().inSelectList = t.isWord(QLatin1StringView("SELECT"));
                if (isAnyWord(t, {"OFFSET", "LIMIT", "FETCH"}))
                    stack.last().limited = true;
            }
        }
    }
}

// TABLE(routine(args)) in a FROM list: PostgreSQL calls a set-returning
// function in FROM as it is, so TABLE and its parentheses go; the routine's
// name then follows the usual rules. A function in FROM may refer to the FROM
// items before it, as TABLE() may on Oracle.
void Translator::tableFunction(int k, int begin, QList<Action> &actions)
{
    // The token before TABLE must show a FROM item; at the start of the range there is none to
    // look at.
    if (k == begin || !(word(k - 1, "FROM") || word(k - 1, "JOIN") || symbol(k - 1, ",")))
        unsupported(QStringLiteral("TABLE() outside a FROM list"));
    // Counting from FROM as 0, "FROM TABLE(PKG.LISTA(1))" has TABLE at 1, close at 9 and last
    // starting at 3. The loop moves last to LISTA at 5, its argument list moves it to 8, and 8 + 1
    // equals close, so the routine call fills the parentheses exactly.
    const int close = closingParen(k + 1);
    int last = k + 2;
    if (!isName(sig(last)))
        unsupported(QStringLiteral("TABLE() of anything but a routine call"));
    while (symbol(last + 1, ".") && isName(sig(last + 2)))
        last += 2;
    if (symbol(last + 1, "("))
        last = closingParen(last + 1);
    if (last + 1 != close)
        unsupported(QStringLiteral("TABLE() of anything but a routine call"));
    // Only TABLE and its two parentheses go. The loop in translate then reaches the routine's name
    // in its turn and treats it like any other.
    for (int j : {k, k + 1, close}) {
        actions[j - begin].drop = true;
    }
}

// Whether the WITH at with names a query that reads itself (Oracle's
// recursive subquery factoring, which PostgreSQL runs as WITH RECURSIVE).
bool Translator::refersToItself(int with, int end) const
{
    // Each round checks one query of the WITH list: its name, an optional column list, AS and the
    // parenthesised body. Any other shape ends the search with false, so the WITH of "TIMESTAMP
    // WITH TIME ZONE" gets no RECURSIVE.
    int pos = with + 1;
    while (pos < end && isName(sig(pos))) {
        const SqlToken &name = sig(pos);
        int k = pos + 1;
        if (symbol(k, "("))
            k = closingParen(k) + 1;
        if (!word(k, "AS") || !symbol(k + 1, "("))
            return false;
        const int close = closingParen(k + 1);
        for (int j = k + 2; j < close; ++j) {
            const SqlToken &t = sig(j);
            // In a body of T, "FROM T" counts as a reference to itself, but T.CODIGO does not,
            // because a name beside a dot is a qualifier or a part of another name. Quoted names
            // must match exactly, unquoted ones regardless of case.
            if (t.kind == name.kind && !symbol(j - 1, ".") && !symbol(j + 1, ".")
                && (t.kind == Kind::QuotedIdentifier ? t.text == name.text
                                                     : t.text.compare(name.text, Qt::CaseInsensitive) == 0))
                return true;
        }
        if (!symbol(close + 1, ","))
            return false;
        // Steps over the closing parenthesis and the comma to the next query's name.
        pos = close + 2;
    }
    return false;
}

SqlText Translator::translate(int begin, int end, Mode mode, const QString &prefix)
{
    // Refusals come first, over the whole range, before any action is noted.
    checkRefused(begin, end);
    // One entry for each significant token of the range, counted from begin and not from the start
    // of the text.
    QList<Action> actions(end - begin);
    auto action = [&](int k) -> Action & { return actions[k - begin]; };

    // Oracle accepts "DELETE LINHA"; PostgreSQL needs "DELETE FROM LINHA".
    if (begin < end && sig(begin).isWord(QLatin1StringView("DELETE")) && !word(begin + 1, "FROM"))
        action(begin).after = QStringLiteral(" FROM");
    markDerivedTables(begin, end, actions);

    for (int k = begin; k < end; ++k) {
        const SqlToken &t = sig(k);
        switch (t.kind) {
        case Kind::Parameter:
            action(k).parameter = m_plan.parameterIndex(t.parameterName());
            break;
        case Kind::String:
            // Oracle's empty text is NULL.
            if (t.text == QLatin1String("''")) {
                action(k).replace = true;
                action(k).text = QStringLiteral("NULL");
            }
            break;
        case Kind::EscapedColon:
            unsupported(mode == Mode::Statement ? QStringLiteral("a literal colon (\"::\")")
                                                : QStringLiteral("an assignment in a PL/SQL block"));
        case Kind::QuotedIdentifier:
        case Kind::Identifier: {
            if (symbol(k - 1, ".") && k > begin)
                break; // inside a dotted name that began before this range
            if (t.kind == Kind::Identifier && t.isWord(QLatin1StringView("WITH")) && refersToItself(k, end))
                action(k).after += QStringLiteral(" RECURSIVE");
            // The positions of the names in a dotted name, two apart because of the dots: A.B.C at
            // k gives k, k + 2 and k + 4.
            QList<int> parts{k};
            while (parts.last() + 2 < end && symbol(parts.last() + 1, ".") && isName(sig(parts.last() + 2)))
                parts.append(parts.last() + 2);
            const int last = parts.last();
            const bool called = symbol(last + 1, "(");
            const bool isCall = mode == Mode::Call && k == begin;
            // Writes the new text at the first token and drops the rest of the dotted name. Text
            // hung on the last token still appears, which is how "()" follows a collapsed name.
            auto collapse = [&](const QString &text) {
                action(k).replace = true;
                action(k).text = text;
                for (int j = k + 1; j <= last; ++j)
                    action(j).drop = true;
            };
            if (parts.size() >= 4)
                unsupported(QStringLiteral("a name of four parts"));
            if (parts.size() >= 2 && isAnyWord(sig(last), {"NEXTVAL", "CURRVAL"})) {
                // S.SEQ.NEXTVAL becomes nextval('s.seq'). The name is read from a text literal and
                // folded there, so a mixed-case quoted part keeps its quotes, as in
                // nextval('s."Seq"'), and a single quote in it is doubled.
                QStringList seq;
                for (int j = 0; j + 1 < parts.size(); ++j) {
                    const SqlToken &p = sig(parts.at(j));
                    seq << (p.kind == Kind::QuotedIdentifier && !isUpperCaseName(p.identifierName())
                                ? p.text
                                : plainNamePart(p));
                }
                QString literal = seq.join(QLatin1Char('.'));
                literal.replace(QLatin1Char('\''), QLatin1String("''"));
                collapse(QStringLiteral("%1('%2')").arg(sig(last).text.toLower(), literal));
            } else if (parts.size() == 3) {
                // Any other three-part name is taken for schema, package and routine:
                // S.PKG.CALC(1) becomes s.pkg__calc(1). Without arguments it gets "()", since
                // PostgreSQL calls no function without parentheses.
                collapse(QStringLiteral("%1.%2__%3").arg(plainNamePart(sig(parts.at(0))), plainNamePart(sig(parts.at(1))),
                                                        plainNamePart(sig(parts.at(2)))));
                if (!called)
                    action(last).after += QStringLiteral("()");
            } else if (isCall) {
                // A routine call of one or two parts keeps its dots: the block statement
                // "S.GRAVA;" becomes "SELECT s.grava()".
                QStringList name;
                for (int p : parts)
                    name << plainNamePart(sig(p));
                collapse(name.join(QLatin1Char('.')));
                if (!called)
                    action(last).after += QStringLiteral("()");
            } else if (parts.size() == 1 && t.kind == Kind::Identifier && variableIndex(t) >= 0) {
                // Tested before the names below, so a declared variable wins over a built-in name
                // such as UID. Quoted and dotted names are never variables.
                action(k).variable = variableIndex(t);
            } else if (parts.size() == 1 && t.kind == Kind::Identifier && called && t.isWord(QLatin1StringView("TABLE"))) {
                tableFunction(k, begin, actions);
            } else if (parts.size() == 1 && t.kind == Kind::Identifier) {
                // Oracle's GREATEST and LEAST give null as soon as one argument is null, while
                // PostgreSQL's pass over nulls, hence the functions in schema oracle. SYSDATE
                // advances from statement to statement and has whole seconds: STATEMENT_TIMESTAMP
                // does the first, where NOW would stand still for the transaction, and the cast to
                // TIMESTAMP(0) does the second.
                if (called && isAnyWord(t, {"GREATEST", "LEAST"}))
                    collapse(QStringLiteral("oracle.%1_or_null").arg(t.text.toLower()));
                else if (t.isWord(QLatin1StringView("SYSDATE")))
                    collapse(QStringLiteral("CAST(STATEMENT_TIMESTAMP() AS TIMESTAMP(0))"));
                else if (t.isWord(QLatin1StringView("USER")) && !called)
                    collapse(QStringLiteral("SESSION_USER"));
                else if (t.isWord(QLatin1StringView("UID")) && !called)
                    collapse(QStringLiteral("oracle.uid()"));
            } else {
                // What is left are ordinary names. Only their quoted parts are rewritten; unquoted
                // ones go as written for the server to fold.
                for (int p : parts) {
                    if (sig(p).kind == Kind::QuotedIdentifier) {
                        action(p).replace = true;
                        action(p).text = namePart(sig(p));
                    }
                }
            }
            // Jumps to the last part so that the parts of a dotted name are not examined again on
            // their own.
            k = last;
            break;
        }
        case Kind::Symbol:
            if (t.isSymbol(QLatin1StringView(";"))) {
                // Only a whole statement may have a semicolon, and only as its last token. It is
                // dropped from the text.
                if (k + 1 < end || mode != Mode::Statement)
                    unsupported(QStringLiteral("several statements in one text"));
                action(k).drop = true;
            }
            break;
        default:
            break;
        }
    }

    SqlText out;
    out.append(prefix);
    if (begin >= end)
        return out;
    // Advances once for each token that is neither blank nor comment, and so keeps the actions in
    // step with the raw tokens.
    int k = begin;
    for (int raw = m_sig.at(begin); raw <= m_sig.at(end - 1); ++raw) {
        const SqlToken &t = m_tokens.at(raw);
        if (t.kind == Kind::Whitespace) {
            out.append(t.text);
            continue;
        }
        if (t.kind == Kind::Comment) {
            // The blank also keeps the words on both sides of the comment apart.
            out.append(QStringLiteral(" ")); // comments never reach the driver's placeholder scan
            continue;
        }
        const Action &a = action(k++);
        if (a.parameter >= 0)
            out.appendParameter(a.parameter);
        else if (a.variable >= 0)
            out.appendVariable(a.variable);
        else if (!a.drop)
            out.append(a.replace ? a.text : t.text);
        out.append(a.after);
    }
    return out;
}

int Translator::variableIndex(const SqlToken &t) const
{
    if (t.kind != Kind::Identifier)
        return -1;
    for (int i = 0; i < m_plan.variables.size(); ++i) {
        if (m_plan.variables.at(i).name.compare(t.text, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// "name ::= ..." as the texts write it, or "name := ...".
bool Translator::isAssignment(int pos) const
{
    // The lexer gives "V ::= 1" as V, "::", "=" and "V := 1" as V, ":", "=". Both have three
    // tokens before the value, so the value starts at pos + 3.
    return pos + 2 < count() && isName(sig(pos))
        && (sig(pos + 1).kind == Kind::EscapedColon || symbol(pos + 1, ":")) && symbol(pos + 2, "=");
}

int Translator::closingParen(int open) const
{
    // open must be the position of an opening parenthesis. The search runs to the end of the text,
    // not to the end of a caller's range, and throws when nothing closes it, so callers need not
    // test the result.
    int depth = 0;
    for (int k = open; k < count(); ++k) {
        if (symbol(k, "("))
            ++depth;
        else if (symbol(k, ")") && --depth == 0)
            return k;
    }
    unsupported(QStringLiteral("a '(' without ')'"));
}

QList<SqlStep> Translator::parseDeclarations(int &pos)
{
    QList<SqlStep> steps;
    while (pos < count() && !word(pos, "BEGIN")) {
        const SqlToken &name = sig(pos);
        // The min keeps the look ahead on the last token when the name ends the text, since sig
        // checks no range.
        if (name.kind != Kind::Identifier || !isName(sig(std::min(pos + 1, count() - 1))))
            unsupported(QStringLiteral("a declaration other than a variable"));
        if (isAnyWord(name, {"CURSOR", "TYPE", "PRAGMA", "FUNCTION", "PROCEDURE", "SUBTYPE"}))
            unsupported(QStringLiteral("a declaration other than a variable"));
        // Throws when no semicolon follows, so end is a real position below.
        const int end = statementEnd(pos);
        for (int k = pos; k < end; ++k) {
            if (symbol(k, "%"))
                unsupported(QStringLiteral("%TYPE or %ROWTYPE"));
        }
        const SqlToken &type = sig(pos + 1);
        SqlVariable variable;
        variable.name = name.text;
        if (isAnyWord(type, {"VARCHAR2", "VARCHAR", "CHAR", "NVARCHAR2", "NCHAR", "CLOB", "LONG"}))
            variable.type = FieldType::String;
        else if (isAnyWord(type, {"NUMBER", "NUMERIC", "DECIMAL", "FLOAT"}))
            variable.type = FieldType::Float;
        else if (isAnyWord(type, {"INTEGER", "INT", "PLS_INTEGER", "BINARY_INTEGER"}))
            variable.type = FieldType::Integer;
        else if (type.isWord(QLatin1StringView("DATE")))
            variable.type = FieldType::DateTime;
        else
            unsupported(QStringLiteral("a variable of type %1").arg(type.text.toUpper()));
        int k = pos + 2;
        // A length or precision such as VARCHAR2(30) is read over and not kept in the plan, and so
        // is NOT NULL.
        if (symbol(k, "("))
            k = closingParen(k) + 1;
        if (word(k, "NOT") && word(k + 1, "NULL"))
            k += 2;
        if (variableIndex(name) >= 0)
            unsupported(QStringLiteral("a variable declared twice"));
        // Must come before the initial value is handled: the step's variable index is taken as the
        // last entry of this list.
        m_plan.variables.append(variable);
        int init = -1;
        // Finds the first token of the initial value after "::=", ":=" or DEFAULT. A declaration
        // with none of these must end right here, at its semicolon.
        if ((k + 1 < end) && (sig(k).kind == Kind::EscapedColon || symbol(k, ":")) && symbol(k + 1, "="))
            init = k + 2;
        else if (word(k, "DEFAULT"))
            init = k + 1;
        else if (k != end)
            unsupported(QStringLiteral("a variable declaration with options"));
        if (init >= 0) {
            SqlStep step;
            step.kind = SqlStep::Kind::Assign;
            step.variable = int(m_plan.variables.size() - 1);
            // "V NUMBER(5) ::= 3;" becomes an Assign step with the query "SELECT 3". A value may
            // use variables declared earlier, because the steps keep the order of the
            // declarations.
            step.sql = translate(init, end, Mode::BlockStatement, QStringLiteral("SELECT "));
            steps.append(step);
        }
        pos = end + 1;
    }
    return steps;
}

int Translator::statementEnd(int pos) const
{
    // A semicolon counts only outside parentheses.
    int depth = 0;
    for (int k = pos; k < count(); ++k) {
        if (symbol(k, "("))
            ++depth;
        else if (symbol(k, ")"))
            --depth;
        else if (depth == 0 && symbol(k, ";"))
            return k;
    }
    unsupported(QStringLiteral("a statement without ';' in a PL/SQL block"));
}

QList<SqlStep> Translator::parseSteps(int &pos, bool inIf)
{
    // Reads steps until END, or until ELSE inside an IF, and leaves pos on that word for the
    // caller to step over. The branches of an IF are read by calling itself with inIf set.
    QList<SqlStep> steps;
    while (true) {
        if (pos >= count())
            unsupported(QStringLiteral("a PL/SQL block without END"));
        const SqlToken &t = sig(pos);
        if (t.isWord(QLatin1StringView("END"))) {
            // Inside an IF the END must be followed by IF, and in the block's body it must not be;
            // either mismatch is refused.
            if (inIf != word(pos + 1, "IF"))
                unsupported(inIf ? QStringLiteral("END without IF inside IF") : QStringLiteral("END IF without IF"));
            return steps;
        }
        if (t.isWord(QLatin1StringView("ELSE"))) {
            if (!inIf)
                unsupported(QStringLiteral("ELSE without IF"));
            return steps;
        }
        if (t.isWord(QLatin1StringView("IF"))) {
            SqlStep step;
            if (word(pos + 1, "SQL") && symbol(pos + 2, "%") && (word(pos + 3, "NOTFOUND") || word(pos + 3, "FOUND"))
                && word(pos + 4, "THEN")) {
                // The condition asks only about the preceding statement's rows, so it needs no
                // query. IF, SQL, %, FOUND and THEN are the five tokens stepped over.
                step.kind = word(pos + 3, "NOTFOUND") ? SqlStep::Kind::IfNotFound : SqlStep::Kind::IfFound;
                pos += 5;
            } else {
                // Searches for the THEN outside parentheses that ends the condition. An empty
                // condition, with THEN right after IF, is refused below.
                int then = pos + 1;
                int depth = 0;
                while (then < count() && !(depth == 0 && word(then, "THEN"))) {
                    if (symbol(then, "("))
                        ++depth;
                    else if (symbol(then, ")"))
                        --depth;
                    else if (depth == 0 && symbol(then, ";"))
                        unsupported(QStringLiteral("IF without THEN"));
                    ++then;
                }
                if (then >= count() || then == pos + 1)
                    unsupported(QStringLiteral("IF without THEN"));
                step.kind = SqlStep::Kind::IfCondition;
                // "IF V > 1 THEN" is asked as "SELECT CASE WHEN (V > 1) THEN 1 ELSE 0 END", with V
                // as a variable. A null condition gives 0, as PL/SQL takes the ELSE branch for it.
                step.sql = translate(pos + 1, then, Mode::BlockStatement, QStringLiteral("SELECT CASE WHEN ("));
                step.sql.append(QStringLiteral(") THEN 1 ELSE 0 END"));
                pos = then + 1;
            }
            step.thenSteps = parseSteps(pos, true);
            if (word(pos, "ELSE")) {
                ++pos;
                step.elseSteps = parseSteps(pos, true);
                if (word(pos, "ELSE"))
                    unsupported(QStringLiteral("a second ELSE"));
            }
            // parseSteps stopped at END IF.
            if (!symbol(pos + 2, ";"))
                unsupported(QStringLiteral("END IF without ';'"));
            // Steps over END, IF and the semicolon.
            pos += 3;
            steps.append(step);
            continue;
        }
        if (t.isWord(QLatin1StringView("COMMIT"))) {
            ++pos;
            if (word(pos, "WORK"))
                ++pos;
            if (!symbol(pos, ";"))
                unsupported(QStringLiteral("COMMIT with options"));
            ++pos;
            SqlStep step;
            step.kind = SqlStep::Kind::Commit;
            steps.append(step);
            continue;
        }
        if (t.kind == Kind::Identifier) {
            // Words that begin a statement the steps cannot express, each with the text for the
            // refusal. They are tested only at the start of a statement, so a CASE inside an
            // expression still passes.
            static const std::initializer_list<std::pair<const char *, const char *>> refused = {
                {"DECLARE", "a nested block"},
                {"BEGIN", "a nested block"},
                {"EXCEPTION", "an EXCEPTION section"},
                {"ELSIF", "ELSIF"},
                {"LOOP", "a loop"},
                {"FOR", "a loop"},
                {"WHILE", "a loop"},
                {"RAISE", "RAISE"},
                {"RETURN", "RETURN"},
                {"EXECUTE", "EXECUTE IMMEDIATE"},
                {"ROLLBACK", "ROLLBACK in a PL/SQL block"},
                {"SAVEPOINT", "SAVEPOINT in a PL/SQL block"},
                {"NULL", "the NULL statement"},
                {"GOTO", "GOTO"},
                {"CASE", "a CASE statement"},
                {"OPEN", "a cursor"},
                {"FETCH", "a cursor"},
                {"CLOSE", "a cursor"},
                {"MERGE", "MERGE"},
                {"SELECT", "SELECT ... INTO"},
                {"WITH", "SELECT ... INTO"},
            };
            for (const auto &[w, construct] : refused) {
                if (t.isWord(QLatin1StringView(w)))
                    unsupported(QString::fromLatin1(construct));
            }
        }
        if (symbol(pos, "<") && symbol(pos + 1, "<"))
            unsupported(QStringLiteral("a label"));
        if (!isName(t))
            unsupported(QStringLiteral("'%1' in a PL/SQL block").arg(t.text));
        const int end = statementEnd(pos);
        if (isAssignment(pos)) {
            SqlStep step;
            step.kind = SqlStep::Kind::Assign;
            // A quoted target is not looked up as a variable, gives -1 and is refused like an
            // undeclared one.
            step.variable = variableIndex(t);
            if (step.variable < 0)
                unsupported(QStringLiteral("an assignment to an undeclared name"));
            step.sql = translate(pos + 3, end, Mode::BlockStatement, QStringLiteral("SELECT "));
            steps.append(step);
            pos = end + 1;
            continue;
        }
        if (t.isWord(QLatin1StringView("RAISE_APPLICATION_ERROR")) && symbol(pos + 1, "(")) {
            const int close = closingParen(pos + 1);
            int k = pos + 2;
            // The lexer gives the minus sign as a token of its own: -20001 is "-" and 20001, and
            // the sign is put back when errorCode is set.
            const bool negative = symbol(k, "-");
            if (negative)
                ++k;
            if (k >= close || sig(k).kind != Kind::Number || !symbol(k + 1, ","))
                unsupported(QStringLiteral("RAISE_APPLICATION_ERROR without a literal error number"));
            SqlStep step;
            step.kind = SqlStep::Kind::Raise;
            step.errorCode = (negative ? -1 : 1) * sig(k).text.toInt();
            // Ends at the first comma outside parentheses or at the call's closing parenthesis, so
            // commas inside a function call in the message do not cut it short.
            int messageEnd = k + 2;
            for (int depth = 0; messageEnd < close; ++messageEnd) {
                if (symbol(messageEnd, "("))
                    ++depth;
                else if (symbol(messageEnd, ")"))
                    --depth;
                else if (depth == 0 && symbol(messageEnd, ","))
                    break; // the optional third argument changes nothing here
            }
            // The message may be any expression, such as 'Erro ' || V, so it is evaluated by a
            // query when the step runs.
            step.sql = translate(k + 2, messageEnd, Mode::BlockStatement, QStringLiteral("SELECT "));
            if (close + 1 != end)
                unsupported(QStringLiteral("text after RAISE_APPLICATION_ERROR(...)"));
            steps.append(step);
            pos = end + 1;
            continue;
        }
        // Catches assignments that isAssignment does not recognise, such as "REC.CAMPO := 1",
        // before they are taken for a routine call.
        for (int k = pos; k < end; ++k) {
            if ((sig(k).kind == Kind::EscapedColon || sig(k).isSymbol(QLatin1StringView(":"))) && symbol(k + 1, "="))
                unsupported(QStringLiteral("an assignment in a PL/SQL block"));
        }
        SqlStep step;
        // INSERT, UPDATE and DELETE are marked as changing rows. LOCK goes as a statement without
        // that mark. Any other name is taken for a routine, so "S.GRAVA(1);" becomes "SELECT
        // s.grava(1)".
        if (isAnyWord(t, {"INSERT", "UPDATE", "DELETE"})) {
            step.changesRows = true;
            step.sql = translate(pos, end, Mode::BlockStatement);
        } else if (isAnyWord(t, {"LOCK"})) {
            step.sql = translate(pos, end, Mode::BlockStatement);
        } else {
            step.sql = translate(pos, end, Mode::Call, QStringLiteral("SELECT "));
        }
        steps.append(step);
        pos = end + 1;
    }
}

} // namespace

QString PostgresDialect::placeholder(FieldType type) const
{
    // driverValue sends these values as text, or a blob as bytes, and the cast gives the server
    // the type: an Integer 5 arrives as the text 5 in CAST(? AS integer). Boolean is cast to
    // integer because it travels as 1 or 0. The two methods must be changed together.
    switch (type) {
    case FieldType::Unknown: return QStringLiteral("?");
    case FieldType::String:
    case FieldType::Memo: return QStringLiteral("CAST(? AS text)");
    case FieldType::Integer:
    case FieldType::Boolean: return QStringLiteral("CAST(? AS integer)");
    case FieldType::Float: return QStringLiteral("CAST(? AS numeric)");
    // Named with its schema because orafce has a date type of its own, oracle.date, which a plain
    // "date" could mean when that schema comes first in the search path.
    case FieldType::Date: return QStringLiteral("CAST(? AS pg_catalog.date)");
    case FieldType::DateTime: return QStringLiteral("CAST(? AS timestamp)");
    case FieldType::Blob: return QStringLiteral("CAST(? AS bytea)");
    }
    return QStringLiteral("?");
}

namespace {

// A date-time's text as QDateTime::toString("yyyy-MM-ddTHH:mm:ss.zzz") gives
// it, without reading the format on every bind; years outside 1..9999 (and
// an invalid value) take Qt's own way.
QString dateTimeText(const QDateTime &moment)
{
    const QDate date = moment.date();
    const QTime time = moment.time();
    // The fixed layout below has room for a four-digit year without a sign only.
    if (!date.isValid() || !time.isValid() || date.year() < 1 || date.year() > 9999)
        return moment.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    char16_t text[23];
    // Writes value into count places from the right and fills up with zeros: digits(5, 7, 2) puts
    // "07" at positions 5 and 6. A value with more digits than count would lose its leading ones.
    const auto digits = [&text](int at, int value, int count) {
        for (int i = count - 1; i >= 0; --i, value /= 10)
            text[at + i] = char16_t(u'0' + value % 10);
    };
    digits(0, date.year(), 4);
    text[4] = u'-';
    digits(5, date.month(), 2);
    text[7] = u'-';
    digits(8, date.day(), 2);
    text[10] = u'T';
    digits(11, time.hour(), 2);
    text[13] = u':';
    digits(14, time.minute(), 2);
    text[16] = u':';
    digits(17, time.second(), 2);
    text[19] = u'.';
    digits(20, time.msec(), 3);
    return QString(reinterpret_cast<const QChar *>(text), 23);
}

} // namespace

QVariant PostgresDialect::driverValue(FieldType type, const QVariant &value) const
{
    // Every value but a blob travels as text and is cast by its placeholder,
    // so that no driver or time-zone conversion changes it on the way.
    if (type == FieldType::Blob)
        return value.isNull() ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(value.toByteArray());
    // A null text, which the placeholder's cast turns into a null of the right type.
    if (value.isNull())
        return QVariant(QMetaType::fromType<QString>());
    switch (type) {
    case FieldType::Integer: return QString::number(value.toLongLong());
    case FieldType::Boolean: return QString::number(value.toBool() ? 1 : 0);
    case FieldType::Float:
        // An exact number (Param::setAsDecimal) goes as its digits.
        if (value.metaType().id() == QMetaType::QString && Decimal::fromString(value.toString()))
            return value.toString();
        // The shortest text that reads back as the same double: 0.1 goes as "0.1", without a tail
        // of binary digits.
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case FieldType::Date: return value.toDate().toString(Qt::ISODate);
    case FieldType::DateTime:
        return dateTimeText(value.toDateTime());
    default: return value.toString();
    }
}

QString PostgresDialect::fieldName(const QString &columnName) const
{
    // PostgreSQL reports unquoted names in lower case and Oracle in upper case, so codigo is
    // returned as CODIGO. A name that holds an upper-case letter must have been quoted and keeps
    // its spelling.
    for (const QChar c : columnName) {
        // Column names are ASCII almost always: no look-up of the character's
        // properties for those.
        const char16_t u = c.unicode();
        if (u < 0x80 ? u >= u'A' && u <= u'Z' : c.isUpper())
            return columnName;
    }
    return columnName.toUpper();
}

std::unique_ptr<SqlExecutor> PostgresDialect::createExecutor(Database &database) const
{
    return std::make_unique<PostgresExecutor>(database, *this);
}

bool PostgresDialect::isConnectionLost(const QString &nativeCode) const
{
    // Codes beginning with 08 are connection failures. The three others say that the server is
    // being shut down, is restarting after a crash or does not accept connections yet.
    return nativeCode.startsWith(QLatin1String("08")) || nativeCode == QLatin1String("57P01")
        || nativeCode == QLatin1String("57P02") || nativeCode == QLatin1String("57P03");
}

StaleStatement PostgresDialect::staleStatement(const QString &nativeCode) const
{
    // PostgreSQL uses this general "not supported" code also when a prepared statement's result
    // columns have changed since it was prepared. 26000 means that the prepared statement no
    // longer exists in the session.
    if (nativeCode == QLatin1String("0A000"))
        return StaleStatement::Changed;
    if (nativeCode == QLatin1String("26000"))
        return StaleStatement::Gone;
    return StaleStatement::No;
}

QString PostgresDialect::callText(const QString &procedure, const Params &params) const
{
    // Called in FROM, so that a function's output parameters come back as the columns of a row.
    return QStringLiteral("SELECT * FROM %1(%2)").arg(procedure, argumentMarkers(params, false));
}

SqlPlan PostgresDialect::buildPlan(const QString &text) const
{
    SqlPlan plan = Translator(text).run();
    // Blocks and SET ROLE are never marked as reads. The scan takes the translated text, where
    // S.SEQ.NEXTVAL already shows as a call of nextval and so counts as a write.
    plan.readsOnly = plan.kind == SqlPlan::Kind::Statement && !plan.refusalInResult && readsOnly(plan.statement);
    return plan;
}

namespace {

const void *postgresRows(const QSqlQuery &query, int *row)
{
    const QSqlResult *result = query.result();
    if (!result)
        return nullptr;
    // The handle is a variant that holds the driver's result pointer. Its type must be checked
    // before the raw data is read as a PGresult pointer below; with another driver the type
    // differs and the caller gets nullptr.
    const QVariant handle = result->handle();
    static const QMetaType pgResult = QMetaType::fromName("pg_result*");
    if (!pgResult.isValid() || handle.metaType() != pgResult)
        return nullptr;
    // Only once a result came: by then the driver has loaded libpq.
    if (!Libpq::get().cells)
        return nullptr;
    // A forward-only result holds one row at a time (libpq's single-row mode).
    *row = query.isForwardOnly() ? 0 : query.at();
    // The result still belongs to the driver: it is lent to the caller and not cleared here. row
    // is set only on this way out.
    return *static_cast<PGresult *const *>(handle.constData());
}

const char *postgresCellText(const void *rows, int row, int column, bool *isNull, int *length)
{
    // Tests no function pointer: rows must come from postgresRows, which gives them only once the
    // cell functions were found.
    const Libpq &pq = Libpq::get();
    const auto *result = static_cast<const PGresult *>(rows);
    // Null for a row or column out of range.
    const char *text = pq.getvalue(result, row, column);
    // isNull and length stay unset in this case, so the caller must test the returned pointer
    // first.
    if (!text)
        return nullptr;
    // libpq gives a null cell as an empty text: a cell with text is no null.
    *isNull = *text == '\0' && pq.getisnull(result, row, column) != 0;
    *length = pq.getlength(result, row, column);
    // Points into the result itself and is valid only as long as that result is.
    return text;
}

bool postgresExactNumber(const void *rows, int column)
{
    constexpr Oid numericType = 1700;
    return Libpq::get().ftype(static_cast<const PGresult *>(rows), column) == numericType;
}

// The driver's record is made of each column's name, type, size and type
// modifier (a text's length, a number's precision and scale) and nothing else
// of a forward-only result: the same values give the same record.
bool postgresLayout(const void *rows, QByteArray *layout)
{
    const Libpq &pq = Libpq::get();
    // layout is left untouched on failure.
    if (!pq.cells)
        return false;
    const auto *result = static_cast<const PGresult *>(rows);
    const int count = pq.nfields(result);
    // Written into a buffer of its own and copied once: a header row of some
    // 150 columns is described at every run of its statement.
    QVarLengthArray<char, 4096> text;
    for (int i = 0; i < count; ++i) {
        // Three numbers of 4 bytes go before each name. A column "id" takes 12 bytes for them and
        // 3 for its name with the closing NUL, 15 in all.
        const qint32 numbers[] = {qint32(pq.ftype(result, i)), qint32(pq.fmod(result, i)), qint32(pq.fsize(result, i))};
        const char *name = pq.fname(result, i);
        // Names hold no NUL: it ends each one.
        const size_t length = std::strlen(name) + 1;
        const qsizetype at = text.size();
        text.resize(at + qsizetype(sizeof numbers + length));
        // Copied as bytes because names of any length leave the next column's numbers unaligned:
        // after "id" they start at offset 15.
        std::memcpy(text.data() + at, numbers, sizeof numbers);
        std::memcpy(text.data() + at + sizeof numbers, name, length);
    }
    layout->clear();
    layout->reserve(text.size() + 16); // room for what the caller adds to tell layouts apart
    layout->append(text.constData(), text.size());
    return true;
}

} // namespace

CellReader PostgresDialect::cellReader() const
{
    // Filled by position, so the order must follow the members of CellReader. The functions keep
    // no state of the dialect.
    return {&postgresRows, &postgresCellText, &postgresExactNumber, &postgresLayout};
}
