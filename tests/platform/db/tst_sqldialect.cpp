// The PostgreSQL dialect: every construct of its closed set, as text and
// run against the stand-in database; every refused construct fails loudly.

#include "DbFixture.h"
#include "platform/core/Errors.h"
#include "platform/db/DriverError.h"
#include "platform/db/OracleDialect.h"
#include "platform/db/PostgresDialect.h"
#include "platform/db/Query.h"
#include "platform/db/SqlLexer.h"
#include "platform/db/StoredProcedure.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QUuid>

namespace {

// Joins the text pieces with a readable mark for each placeholder between them, so that expected
// texts can be written by name instead of by the numbers of a driver. Two markers of the same
// parameter show the same name: ":A, :a" comes out as "$A, $A", because both placeholders point at
// one entry of parameterNames.
QString render(const SqlPlan &plan, const SqlText &text)
{
    // The pieces surround the placeholders, so there is one piece more than there are
    // placeholders, and a text without placeholders is a single piece. An empty list of pieces
    // breaks first(), and a shorter one breaks at(i + 1) below.
    QString s = text.pieces.first();
    for (int i = 0; i < text.placeholders.size(); ++i) {
        const SqlPlaceholder &ph = text.placeholders.at(i);
        // A placeholder stands for one of three things, told apart by which index is not negative:
        // a bound parameter ($NAME), a variable of the block (@NAME), or else a constant the
        // dialect took out of the text ($c0, $c1). The constant's value is not shown, which the
        // password test relies on.
        if (ph.parameter >= 0)
            s += QLatin1Char('$') + plan.parameterNames.at(ph.parameter);
        else if (ph.variable >= 0)
            s += QLatin1Char('@') + plan.variables.at(ph.variable).name;
        else
            s += QStringLiteral("$c%1").arg(ph.constant);
        s += text.pieces.at(i + 1);
    }
    return s;
}

// Writes the steps of a block one per line, in the order they stand, calling itself for the two
// branches of a condition. Texts pass through simplified(), so line breaks and indentation of the
// source do not count in the expected text of a block, while they do count for a plain statement.
void renderSteps(const SqlPlan &plan, const QList<SqlStep> &steps, QStringList &out)
{
    for (const SqlStep &step : steps) {
        switch (step.kind) {
        case SqlStep::Kind::Execute: out << render(plan, step.sql).simplified(); break;
        case SqlStep::Kind::Commit: out << QStringLiteral("COMMIT"); break;
        case SqlStep::Kind::Assign:
            out << QStringLiteral("@%1 = %2").arg(plan.variables.at(step.variable).name, render(plan, step.sql).simplified());
            break;
        case SqlStep::Kind::Raise:
            out << QStringLiteral("RAISE %1 %2").arg(step.errorCode).arg(render(plan, step.sql).simplified());
            break;
        // The three conditions differ in their heading alone. The FOUND forms carry no text
        // because they ask about the statement run before them, while IfCondition has its own
        // query, whose result decides the branch.
        case SqlStep::Kind::IfNotFound:
        case SqlStep::Kind::IfFound:
        case SqlStep::Kind::IfCondition:
            out << (step.kind == SqlStep::Kind::IfNotFound ? QStringLiteral("IF NOTFOUND")
                    : step.kind == SqlStep::Kind::IfFound  ? QStringLiteral("IF FOUND")
                                                           : QStringLiteral("IF ") + render(plan, step.sql).simplified());
            renderSteps(plan, step.thenSteps, out);
            // An empty list of else steps writes nothing, so in the rendered text a block without
            // ELSE and one whose ELSE holds no steps look alike.
            if (!step.elseSteps.isEmpty()) {
                out << QStringLiteral("ELSE");
                renderSteps(plan, step.elseSteps, out);
            }
            out << QStringLiteral("END IF");
            break;
        }
    }
}

// Chooses between the single text of a Statement plan, returned with its spacing as it is, and the
// steps of other plans, one per line. A Call plan keeps its text in statement, so
// procedureCallTexts renders that member with the two-argument form instead of coming through
// here.
QString render(const SqlPlan &plan)
{
    if (plan.kind == SqlPlan::Kind::Statement)
        return render(plan, plan.statement);
    QStringList lines;
    renderSteps(plan, plan.steps, lines);
    return lines.join(QLatin1Char('\n'));
}

// The dialect is chosen by Qt's driver name, so planning with it needs no open connection. Inside
// rewrites() it must be called as ::postgres(), because a local variable there has the same name.
const SqlDialect &postgres()
{
    return SqlDialect::forDriver(QStringLiteral("QPSQL"));
}

// Binds each value under its name, typed by the value's kind (a null value
// of a kind keeps that kind).
void bind(Params &params, const QVariantMap &values)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        Param &p = params.add(it.key());
        // The kind is read from the variant's type and not from its content.
        // QVariant(QMetaType::fromType<double>()) is null and still a double, so the null binds of
        // the GREATEST and date cases reach the database with the kind they are meant to have.
        p.setDataType(Param::typeOf(it.value()));
        p.setValue(it.value());
    }
}

// The columns of a table of Oracle-versus-PostgreSQL cases.
void addOracleColumns()
{
    // compareRowWithOracle() fetches these columns by name and type. A change here has to be made
    // there too, and a data function that uses it must fill the three columns in this order.
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantMap>("binds");
    QTest::addColumn<QVariant>("oracle"); // Oracle's result; invalid for NULL
}

} // namespace

// All the tests share one fixture, hence one database whose contents carry over from test to test.
// Qt Test runs the slots in the order they are declared, so the rewrites, which really insert,
// update and commit, come before the tests that count rows. Those later tests expect
// KOVRA.TST_LINHA to hold three rows, one of them with a null VALOR, so a new case must leave that
// standing.
class TestSqlDialect : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void rewrites_data();
    void rewrites();
    void refused_data();
    void refused();
    void parameterMarkers_data();
    void parameterMarkers();
    void setRoleBindsThePassword();
    void readsOnlyWhenNothingCanWrite_data();
    void readsOnlyWhenNothingCanWrite();
    void oraclePassesTextsThrough();
    void fieldNamesFoldAsOracle_data();
    void fieldNamesFoldAsOracle();
    void lostConnectionIsRecognisedLocally_data();
    void lostConnectionIsRecognisedLocally();

    void integerDivision_data();
    void integerDivision();
    void greatestAndLeastWithNull_data();
    void greatestAndLeastWithNull();
    void emptyTextIsNull_data();
    void emptyTextIsNull();
    void dateTimeBindsTravelAsQtWritesThem_data();
    void dateTimeBindsTravelAsQtWritesThem();
    void dateBindArithmetic_data();
    void dateBindArithmetic();
    void tableFunctionReturnsItsRows();
    void procedureCallTexts_data();
    void procedureCallTexts();
    void procedureReturnsOutAndInOutValues();
    void procedureNamesArePlainNames();

private:
    // Runs the current row's sql with its binds and compares the first column
    // of the first row with Oracle's result.
    void compareRowWithOracle();

    // Created once in initTestCase and released in cleanupTestCase. The Query and StoredProcedure
    // objects of the tests are not handed this fixture or its database; they find the database
    // themselves, so the fixture has to exist before any of them is used.
    std::unique_ptr<DbFixture> m_fx;
};

// The type of the expected value decides how the result is compared. On a failure the QCOMPARE and
// QVERIFY2 macros return from this function and not from the test that called it, so the callers
// do nothing after the call.
void TestSqlDialect::compareRowWithOracle()
{
    QFETCH(QString, sql);
    QFETCH(QVariantMap, binds);
    QFETCH(QVariant, oracle);
    Params params;
    bind(params, binds);
    QVariant got;
    m_fx->db().run(sql, params, [&](QSqlQuery &q) {
        if (q.next())
            got = q.value(0);
    });
    // An invalid expected value asks for NULL. Date-times are compared as moments and doubles as
    // numbers, so a driver may deliver 2 or 2.0 for 4/2; QCOMPARE allows doubles a tiny relative
    // difference. Anything else is compared as text, where 3.5 and 3.50 differ.
    if (!oracle.isValid())
        QVERIFY2(got.isNull(), qPrintable(QStringLiteral("NULL expected, got ") + got.toString()));
    else if (oracle.metaType().id() == QMetaType::QDateTime)
        QCOMPARE(got.toDateTime(), oracle.toDateTime());
    else if (oracle.metaType().id() == QMetaType::Double)
        QCOMPARE(got.toDouble(), oracle.toDouble());
    else
        QCOMPARE(got.toString(), oracle.toString());
}

void TestSqlDialect::initTestCase()
{
    m_fx = std::make_unique<DbFixture>();
    // When a check fails in initTestCase, Qt Test runs none of the test functions, so a database
    // that cannot be prepared is reported once with the fixture's own message and not as a failure
    // of each case.
    QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
}

void TestSqlDialect::cleanupTestCase()
{
    m_fx.reset();
}

// The postgres column is in the notation of render(), where $NAME and @NAME stand for
// placeholders, and is not the literal text the server receives. The params are named without the
// colon. Each row is also run, so a new one needs tables, columns and routines that exist in the
// test database, and a value for each marker in its text.
void TestSqlDialect::rewrites_data()
{
    QTest::addColumn<QString>("oracle");
    QTest::addColumn<QString>("postgres");
    QTest::addColumn<QVariantMap>("params");

    // STATEMENT_TIMESTAMP() moves on with each statement, while PostgreSQL's NOW() stays at the
    // start of the transaction; SYSDATE moves on too. TIMESTAMP(0) keeps whole seconds, as an
    // Oracle DATE does. The quoted alias has mixed case and stays as written.
    QTest::newRow("SYSDATE") << "SELECT SYSDATE \"Data\" FROM DUAL"
                             << "SELECT CAST(STATEMENT_TIMESTAMP() AS TIMESTAMP(0)) \"Data\" FROM DUAL" << QVariantMap();
    // Only SYSDATE itself is replaced. TRUNC of a timestamp and the adding of a bare number of
    // days stay in the text, so the database has to supply that function and those operators.
    QTest::newRow("SYSDATE arithmetic") << "SELECT TRUNC(SYSDATE) + 1, SYSDATE - 30 FROM DUAL"
                                        << "SELECT TRUNC(CAST(STATEMENT_TIMESTAMP() AS TIMESTAMP(0))) + 1, "
                                           "CAST(STATEMENT_TIMESTAMP() AS TIMESTAMP(0)) - 30 FROM DUAL"
                                        << QVariantMap();
    // The quoted alias becomes lower case along with the rewriting of UID. PostgreSQL stores
    // unquoted names in lower case, so an all-upper-case quoted name has to be lowered to mean the
    // same name as its unquoted form.
    QTest::newRow("UID") << "select uid \"CODIGO_USER\" from dual" << "select oracle.uid() \"codigo_user\" from dual"
                         << QVariantMap();
    // The bare word is rewritten, the quoted one is a name and is merely lowered. SESSION_USER
    // stays the user who logged in even after SET ROLE, whereas CURRENT_USER becomes the role, as
    // the password test below shows.
    QTest::newRow("USER") << "select user \"USER\" from dual" << "select SESSION_USER \"user\" from dual"
                          << QVariantMap();
    QTest::newRow("USER in a condition")
        << "SELECT COUNT(*) FROM KOVRA.TST_LOG WHERE USUARIO = USER"
        << "SELECT COUNT(*) FROM KOVRA.TST_LOG WHERE USUARIO = SESSION_USER" << QVariantMap();
    // PostgreSQL takes the sequence as a text argument, so the qualified name moves into a
    // literal. It is written in lower case whatever the source has, as the mixed-case row after
    // this one shows.
    QTest::newRow("NEXTVAL") << "SELECT KOVRA.SQ_TST.NEXTVAL SEQUENCIAL FROM DUAL"
                             << "SELECT nextval('kovra.sq_tst') SEQUENCIAL FROM DUAL" << QVariantMap();
    QTest::newRow("NEXTVAL, mixed case") << "SELECT Kovra.Sq_Tst.NextVal FROM DUAL"
                                         << "SELECT nextval('kovra.sq_tst') FROM DUAL" << QVariantMap();
    // PostgreSQL refuses currval until nextval has been called for the same sequence in the same
    // session. The row therefore depends on the NEXTVAL rows above having run first on this
    // connection, and it fails when run by itself.
    QTest::newRow("CURRVAL") << "SELECT KOVRA.SQ_TST.CURRVAL FROM DUAL" << "SELECT currval('kovra.sq_tst') FROM DUAL"
                             << QVariantMap();
    // PostgreSQL has no packages, so schema.package.routine becomes schema.package__routine in
    // lower case. The empty parentheses are added because PostgreSQL does not call a function
    // without them, while Oracle lets them be left out.
    QTest::newRow("package function, no parentheses")
        << "select KOVRA.PKG_TST.Empresa EMPRESA from dual" << "select kovra.pkg_tst__empresa() EMPRESA from dual"
        << QVariantMap();
    QTest::newRow("package function with arguments")
        << "SELECT KOVRA.PKG_TST.SOMA(:A, :B) X FROM DUAL" << "SELECT kovra.pkg_tst__soma($A, $B) X FROM DUAL"
        << QVariantMap{{QStringLiteral("A"), 1.5}, {QStringLiteral("B"), 2.0}};
    QTest::newRow("DELETE without FROM") << "DELETE KOVRA.TST_LOG WHERE ID = :ID"
                                         << "DELETE FROM KOVRA.TST_LOG WHERE ID = $ID"
                                         << QVariantMap{{QStringLiteral("ID"), 9.0}};
    QTest::newRow("DELETE with FROM") << "DELETE FROM KOVRA.TST_LOG WHERE ID = 9"
                                      << "DELETE FROM KOVRA.TST_LOG WHERE ID = 9" << QVariantMap();
    // A MERGE that does nothing but update matched rows is the same in both databases and passes
    // unchanged, apart from its markers. NVL stays in the text, so the database must have a
    // function of that name.
    QTest::newRow("MERGE updating matched rows from a numbered source")
        << "MERGE INTO KOVRA.TST_LOG T USING (SELECT ID, ROW_NUMBER() OVER (ORDER BY ID DESC) POSICAO FROM KOVRA.TST_LOG"
           " WHERE USUARIO = :USUARIO) X ON (X.ID = T.ID) WHEN MATCHED THEN UPDATE SET TEXTO = NVL(:PREFIXO, 'n') || X.POSICAO"
        << "MERGE INTO KOVRA.TST_LOG T USING (SELECT ID, ROW_NUMBER() OVER (ORDER BY ID DESC) POSICAO FROM KOVRA.TST_LOG"
           " WHERE USUARIO = $USUARIO) X ON (X.ID = T.ID) WHEN MATCHED THEN UPDATE SET TEXTO = NVL($PREFIXO, 'n') || X.POSICAO"
        << QVariantMap{{QStringLiteral("USUARIO"), QStringLiteral("A")}, {QStringLiteral("PREFIXO"), QStringLiteral("p")}};
    QTest::newRow("WITH reading itself runs recursively")
        << "WITH N (I) AS (SELECT 1 FROM DUAL UNION ALL SELECT I + 1 FROM N WHERE I < 3) SELECT I FROM N"
        << "WITH RECURSIVE N (I) AS (SELECT 1 FROM DUAL UNION ALL SELECT I + 1 FROM N WHERE I < 3) SELECT I FROM N"
        << QVariantMap();
    // RECURSIVE belongs to the whole WITH clause, so it is placed right after WITH although A is a
    // plain query and the second one alone reads itself. The query is declared as n and read as N,
    // so the names are matched without regard to case. With ATE = 3 it yields 1, 2 and 3, inserted
    // as IDs 101 to 103.
    QTest::newRow("WITH whose second query reads itself")
        << "INSERT INTO KOVRA.TST_LOG (ID, TEXTO) WITH A AS (SELECT 1 X FROM DUAL), "
           "n (I) AS (SELECT X FROM A UNION ALL SELECT I + 1 FROM N WHERE I < :ATE) SELECT I + 100, 'n' FROM N"
        << "INSERT INTO KOVRA.TST_LOG (ID, TEXTO) WITH RECURSIVE A AS (SELECT 1 X FROM DUAL), "
           "n (I) AS (SELECT X FROM A UNION ALL SELECT I + 1 FROM N WHERE I < $ATE) SELECT I + 100, 'n' FROM N"
        << QVariantMap{{QStringLiteral("ATE"), 3.0}};
    // The second query reads the first one, not itself, and that is no recursion. The keyword must
    // not appear merely because one query of the clause reads another.
    QTest::newRow("WITH of plain queries stays as written")
        << "WITH L AS (SELECT CODIGO_LINHA FROM KOVRA.TST_LINHA), I AS (SELECT L.CODIGO_LINHA FROM L) "
           "SELECT COUNT(*) FROM I"
        << "WITH L AS (SELECT CODIGO_LINHA FROM KOVRA.TST_LINHA), I AS (SELECT L.CODIGO_LINHA FROM L) "
           "SELECT COUNT(*) FROM I"
        << QVariantMap();
    // Oracle lets a subquery in FROM go without a name. The rewriting gives it a numbered one that
    // the source does not use, placed before the outer WHERE so that the conditions still belong
    // to the outer query.
    QTest::newRow("derived table without alias")
        << "SELECT * FROM (SELECT CODIGO_LINHA FROM KOVRA.TST_LINHA) WHERE CODIGO_LINHA > 1"
        << "SELECT * FROM (SELECT CODIGO_LINHA FROM KOVRA.TST_LINHA) AS derived_table_1 WHERE CODIGO_LINHA > 1"
        << QVariantMap();
    QTest::newRow("derived tables in a join")
        << "SELECT COUNT(*) FROM KOVRA.TST_LINHA L, (SELECT CODIGO_LINHA FROM KOVRA.TST_ITEM) "
           "WHERE L.CODIGO_LINHA = 1"
        << "SELECT COUNT(*) FROM KOVRA.TST_LINHA L, (SELECT CODIGO_LINHA FROM KOVRA.TST_ITEM) AS derived_table_1 "
           "WHERE L.CODIGO_LINHA = 1"
        << QVariantMap();
    QTest::newRow("derived table with alias") << "SELECT T.X FROM (SELECT 1 X FROM DUAL) T"
                                              << "SELECT T.X FROM (SELECT 1 X FROM DUAL) T" << QVariantMap();
    // OFFSET 0 leaves the rows as they are but keeps PostgreSQL's planner from merging the derived
    // table into the outer query. Merged, the outer N > 0 would become a second copy of the
    // counting subquery, worked out again for the same row. The fence goes inside the parentheses,
    // before the alias.
    QTest::newRow("derived table computing a column with a subquery is fenced")
        << "SELECT * FROM (SELECT L.CODIGO_LINHA, (SELECT COUNT(*) FROM KOVRA.TST_ITEM I "
           "WHERE I.CODIGO_LINHA = L.CODIGO_LINHA) N FROM KOVRA.TST_LINHA L) WHERE N > 0"
        << "SELECT * FROM (SELECT L.CODIGO_LINHA, (SELECT COUNT(*) FROM KOVRA.TST_ITEM I "
           "WHERE I.CODIGO_LINHA = L.CODIGO_LINHA) N FROM KOVRA.TST_LINHA L OFFSET 0) AS derived_table_1 WHERE N > 0"
        << QVariantMap();
    // The subquery is found inside a function call and in the second branch of the union. The
    // OFFSET at the end applies to the union as a whole, so one is enough for both branches.
    QTest::newRow("fence: subquery inside a call in one branch of a union")
        << "SELECT X FROM (SELECT 1 X FROM DUAL UNION ALL "
           "SELECT NVL((SELECT MAX(CODIGO_LINHA) FROM KOVRA.TST_LINHA), 0) FROM DUAL) T WHERE X > 0"
        << "SELECT X FROM (SELECT 1 X FROM DUAL UNION ALL "
           "SELECT NVL((SELECT MAX(CODIGO_LINHA) FROM KOVRA.TST_LINHA), 0) FROM DUAL OFFSET 0) T WHERE X > 0"
        << QVariantMap();
    // The subquery here filters rows and is not a column that the outer query could repeat, so the
    // planner stays free to merge the derived table. It still gets its alias.
    QTest::newRow("no fence: subquery in the derived table's conditions")
        << "SELECT * FROM (SELECT CODIGO_LINHA FROM KOVRA.TST_LINHA WHERE CODIGO_LINHA IN (SELECT 1 FROM DUAL)) "
           "WHERE CODIGO_LINHA > 0"
        << "SELECT * FROM (SELECT CODIGO_LINHA FROM KOVRA.TST_LINHA WHERE CODIGO_LINHA IN (SELECT 1 FROM DUAL)) "
           "AS derived_table_1 WHERE CODIGO_LINHA > 0"
        << QVariantMap();
    // A row limit already keeps the planner from merging the derived table, so no second clause is
    // added to it.
    QTest::newRow("no fence: the derived table limits its rows itself")
        << "SELECT * FROM (SELECT (SELECT 1 FROM DUAL) X FROM KOVRA.TST_LINHA FETCH FIRST 2 ROWS ONLY) T"
        << "SELECT * FROM (SELECT (SELECT 1 FROM DUAL) X FROM KOVRA.TST_LINHA FETCH FIRST 2 ROWS ONLY) T"
        << QVariantMap();
    // A subquery used as a value or after IN takes no table alias; adding one after the
    // parentheses of the IN list would not even parse. Being in a FROM list is what calls for the
    // alias, not being in parentheses.
    QTest::newRow("subqueries outside FROM keep no alias")
        << "SELECT (SELECT COUNT(*) FROM KOVRA.TST_ITEM) N FROM KOVRA.TST_LINHA WHERE CODIGO_LINHA IN (SELECT 1 FROM DUAL)"
        << "SELECT (SELECT COUNT(*) FROM KOVRA.TST_ITEM) N FROM KOVRA.TST_LINHA WHERE CODIGO_LINHA IN (SELECT 1 FROM DUAL)"
        << QVariantMap();
    QTest::newRow("upper-case quoted name") << "SELECT CODIGO_LINHA FROM KOVRA.TST_LINHA ORDER BY \"CODIGO_LINHA\""
                                            << "SELECT CODIGO_LINHA FROM KOVRA.TST_LINHA ORDER BY \"codigo_linha\""
                                            << QVariantMap();
    QTest::newRow("qualified upper-case quoted name")
        << "SELECT L.\"DESCRICAO\" FROM KOVRA.TST_LINHA L" << "SELECT L.\"descricao\" FROM KOVRA.TST_LINHA L"
        << QVariantMap();
    // This name has lower-case letters, so it cannot be a folded column name. Its spelling must
    // survive because it comes back as the field's name; see fieldNamesFoldAsOracle.
    QTest::newRow("mixed-case alias kept") << "SELECT DESCRICAO \"Descrição\" FROM KOVRA.TST_LINHA"
                                           << "SELECT DESCRICAO \"Descrição\" FROM KOVRA.TST_LINHA" << QVariantMap();
    // Each comment becomes one space, so words on either side of it do not run together; with the
    // spaces already around it, three remain between Y and FROM. The line break after a "--"
    // comment stays. The markers inside the literal and the comments are not parameters, which
    // leaves P as the one value to bind.
    QTest::newRow("literals and comments untouched")
        << "SELECT ':NAO' X, 'SYSDATE' Y /*PRG# 0263 :nada ?*/ FROM DUAL -- USER :P\nWHERE 1 = :P"
        << "SELECT ':NAO' X, 'SYSDATE' Y   FROM DUAL  \nWHERE 1 = $P" << QVariantMap{{QStringLiteral("P"), 1.0}};
    QTest::newRow("markers are comments")
        << "SELECT CODIGO_LINHA FROM KOVRA.TST_LINHA\n/* Clausula WHERE */\n/* Clausula ORDER BY */\nORDER BY \"CODIGO_LINHA\""
        << "SELECT CODIGO_LINHA FROM KOVRA.TST_LINHA\n \n \nORDER BY \"codigo_linha\"" << QVariantMap();
    // A semicolon at the very end is dropped, while one followed by another statement is refused;
    // see "several statements" below. The condition is false, so the row deletes nothing that
    // later cases count on.
    QTest::newRow("trailing semicolon") << "DELETE KOVRA.TST_LOG WHERE 1 = 0;"
                                        << "DELETE FROM KOVRA.TST_LOG WHERE 1 = 0" << QVariantMap();
    // Oracle treats the empty text as NULL, so the literal of two quotes becomes NULL. The other
    // two literals hold doubled quotes: 'it''s' and '''' contain the same two characters in a row
    // and must not be cut at them.
    QTest::newRow("empty text literal") << "SELECT NVL('', 'vazio') X, 'it''s' Y, '''' Z FROM DUAL"
                                        << "SELECT NVL(NULL, 'vazio') X, 'it''s' Y, '''' Z FROM DUAL" << QVariantMap();
    // PostgreSQL's own GREATEST and LEAST skip nulls, while Oracle's give NULL as soon as one
    // argument is null. Calls go to functions in the oracle schema instead;
    // greatestAndLeastWithNull checks the results.
    QTest::newRow("GREATEST and LEAST") << "SELECT GREATEST(1, 2) G, LEAST(:A, 3) L FROM DUAL"
                                        << "SELECT oracle.greatest_or_null(1, 2) G, oracle.least_or_null($A, 3) L FROM DUAL"
                                        << QVariantMap{{QStringLiteral("A"), 1.5}};
    QTest::newRow("TABLE() of a package function")
        << "SELECT PPL.* FROM TABLE(KOVRA.PKG_TST.ITENS_DA_LINHA(:LINHA)) PPL"
        << "SELECT PPL.* FROM kovra.pkg_tst__itens_da_linha($LINHA) PPL" << QVariantMap{{QStringLiteral("LINHA"), 1.0}};
    // The argument is a column of the table before the comma. PostgreSQL allows that for a
    // function in FROM without the word LATERAL, so taking away the TABLE() wrapper is all that is
    // needed.
    QTest::newRow("TABLE() after a comma, on an earlier table's column")
        << "SELECT COUNT(*) FROM KOVRA.TST_LINHA L, TABLE(KOVRA.PKG_TST.ITENS_DA_LINHA(L.CODIGO_LINHA)) I"
        << "SELECT COUNT(*) FROM KOVRA.TST_LINHA L, kovra.pkg_tst__itens_da_linha(L.CODIGO_LINHA) I" << QVariantMap();
    QTest::newRow("TABLE() in a JOIN")
        << "SELECT COUNT(*) FROM KOVRA.TST_LINHA L JOIN TABLE(KOVRA.PKG_TST.ITENS_DA_LINHA(1)) I ON I.CODIGO_LINHA = L.CODIGO_LINHA"
        << "SELECT COUNT(*) FROM KOVRA.TST_LINHA L JOIN kovra.pkg_tst__itens_da_linha(1) I ON I.CODIGO_LINHA = L.CODIGO_LINHA"
        << QVariantMap();
    // The BEGIN and END of the block disappear and its one step remains. PostgreSQL refuses LOCK
    // TABLE outside a transaction, so this row also needs the block to be run inside one.
    QTest::newRow("LOCK TABLE in a block is no TABLE()")
        << "BEGIN LOCK TABLE KOVRA.TST_LOG IN EXCLUSIVE MODE; END;" << "LOCK TABLE KOVRA.TST_LOG IN EXCLUSIVE MODE"
        << QVariantMap();
    // DISTINCT is refused only when OVER follows that same call. Here the OVER belongs to MAX, so
    // the text passes unchanged.
    QTest::newRow("COUNT(DISTINCT ...) without OVER, COUNT(...) OVER ()")
        << "SELECT COUNT(DISTINCT CODIGO_LINHA), MAX(COUNT(CODIGO_ITEM)) OVER () FROM KOVRA.TST_ITEM GROUP BY CODIGO_LINHA"
        << "SELECT COUNT(DISTINCT CODIGO_LINHA), MAX(COUNT(CODIGO_ITEM)) OVER () FROM KOVRA.TST_ITEM GROUP BY CODIGO_LINHA"
        << QVariantMap();
    QTest::newRow("block calling a two-part procedure") << "BEGIN KOVRA.TST_MARCA; END;"
                                                        << "SELECT kovra.tst_marca()" << QVariantMap();
    // COMMIT is a step of its own kind and not a text to send. The procedure call becomes a SELECT
    // of the function that stands for it, and the comment leaves nothing behind once the step's
    // spaces are simplified.
    QTest::newRow("block calling a package procedure")
        << " BEGIN /*PRG# 0263*/ \n   KOVRA.PKG_TST.REGISTRA(:TEXTO); \n   COMMIT;  \n END;       "
        << "SELECT kovra.pkg_tst__registra($TEXTO)\nCOMMIT" << QVariantMap{{QStringLiteral("TEXTO"), QStringLiteral("x")}};
    // The condition becomes a step that asks whether the UPDATE just before it touched a row.
    // Order matters: a statement put between the two would change what the condition answers.
    // TEXTO is used in both statements and is bound once under one name.
    QTest::newRow("block with IF SQL%NOTFOUND")
        << "BEGIN \n  UPDATE KOVRA.TST_LOG \n     SET TEXTO = :TEXTO \n   WHERE USUARIO = USER \n     AND ID = :ID; \n"
           " IF SQL%NOTFOUND THEN \n   INSERT INTO KOVRA.TST_LOG ( \n     ID, \n     USUARIO, \n     TEXTO) \n"
           "   VALUES ( \n     KOVRA.SQ_TST.NEXTVAL, \n     USER, \n     :TEXTO \n   ); \n END IF; \nEND; "
        << "UPDATE KOVRA.TST_LOG SET TEXTO = $TEXTO WHERE USUARIO = SESSION_USER AND ID = $ID\n"
           "IF NOTFOUND\n"
           "INSERT INTO KOVRA.TST_LOG ( ID, USUARIO, TEXTO) VALUES ( nextval('kovra.sq_tst'), SESSION_USER, $TEXTO )\n"
           "END IF"
        << QVariantMap{{QStringLiteral("TEXTO"), QStringLiteral("preferência")}, {QStringLiteral("ID"), 1.0}};
    // Keywords are recognised in any case, and the marker keeps the spelling of the source, hence
    // $id. Both branches are rendered, with ELSE between them.
    QTest::newRow("block with IF SQL%FOUND ... ELSE and DELETE")
        << "begin delete kovra.tst_log where id = :id; if sql%found then kovra.tst_marca; else commit; end if; end;"
        << "delete FROM kovra.tst_log where id = $id\nIF FOUND\nSELECT kovra.tst_marca()\nELSE\nCOMMIT\nEND IF"
        << QVariantMap{{QStringLiteral("id"), 77.0}};
    // Initial values become assignments ahead of the body, so V_N is set first although V_ERRO is
    // declared before it; V_ERRO has no initial value and gets no step. Assigned values, the
    // condition and the message are each a SELECT for the server to work out. The CASE turns the
    // condition into 1 or 0, and one that is NULL falls to ELSE 0, as PL/SQL does not take an IF
    // on NULL. The doubled colon of "::=" is an escaped colon, not a marker.
    QTest::newRow("block with variables, a condition and RAISE_APPLICATION_ERROR")
        << "DECLARE\n  V_ERRO VARCHAR2(250);\n  V_N NUMBER := 0;\nBEGIN\n"
           "  V_ERRO ::= KOVRA.PKG_TST.VALIDA(:SEQUENCIAL);\n"
           "  IF V_ERRO IS NOT NULL THEN\n    RAISE_APPLICATION_ERROR(-20001, V_ERRO);\n  END IF;\n"
           "  UPDATE KOVRA.TST_LINHA SET VALOR = V_N WHERE CODIGO_LINHA = :SEQUENCIAL;\n"
           "  KOVRA.PKG_TST.REGISTRA('fechada');\n  COMMIT;\nEND;"
        << "@V_N = SELECT 0\n"
           "@V_ERRO = SELECT kovra.pkg_tst__valida($SEQUENCIAL)\n"
           "IF SELECT CASE WHEN (@V_ERRO IS NOT NULL) THEN 1 ELSE 0 END\n"
           "RAISE -20001 SELECT @V_ERRO\n"
           "END IF\n"
           "UPDATE KOVRA.TST_LINHA SET VALOR = @V_N WHERE CODIGO_LINHA = $SEQUENCIAL\n"
           "SELECT kovra.pkg_tst__registra('fechada')\n"
           "COMMIT"
        << QVariantMap{{QStringLiteral("SEQUENCIAL"), 1.0}};
}

void TestSqlDialect::rewrites()
{
    QFETCH(QString, oracle);
    QFETCH(QString, postgres);
    QFETCH(QVariantMap, params);

    // The local variable postgres made by QFETCH hides the function of the same name, hence the
    // leading "::".
    QCOMPARE(render(*::postgres().plan(oracle)), postgres);

    Params binds;
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        binds.add(it.key()).setValue(it.value());
    // The Oracle text is what is run, so the dialect rewrites it again on the real path, and the
    // result must be accepted by PostgreSQL and not just equal the expected text. The rows are
    // read to the end and dropped; their values are checked by other tests. An error becomes a
    // failure that shows the database's own words.
    try {
        m_fx->db().run(oracle, binds, [](QSqlQuery &q) {
            while (q.next()) {
            }
        });
    } catch (const Error &e) {
        QFAIL(qPrintable(QStringLiteral("the database refused the rewritten text: ") + e.message()));
    }
}

// The construct column is a part of the expected message, not the whole of it, so that the
// maintainer of a statement is told what to change. Apart from the construct it is about, a row
// should use what the dialect accepts; otherwise another refusal may come first with another
// message.
void TestSqlDialect::refused_data()
{
    QTest::addColumn<QString>("oracle");
    QTest::addColumn<QString>("construct");

    QTest::newRow("(+) join") << "SELECT * FROM KOVRA.TST_LINHA L, KOVRA.TST_ITEM I WHERE L.CODIGO_LINHA = I.CODIGO_LINHA(+)"
                              << "(+) outer join";
    QTest::newRow("ROWNUM") << "SELECT * FROM KOVRA.TST_LINHA WHERE ROWNUM = 1" << "ROWNUM";
    QTest::newRow("ROWID") << "SELECT ROWID, DESCRICAO FROM KOVRA.TST_LINHA" << "ROWID";
    QTest::newRow("SYSTIMESTAMP") << "SELECT SYSTIMESTAMP FROM DUAL" << "SYSTIMESTAMP";
    QTest::newRow("CONNECT BY") << "SELECT LEVEL FROM DUAL CONNECT BY LEVEL < 3" << "CONNECT BY";
    QTest::newRow("MINUS") << "SELECT 1 FROM DUAL MINUS SELECT 2 FROM DUAL" << "MINUS";
    QTest::newRow("MERGE inserting") << "MERGE INTO KOVRA.TST_LOG T USING DUAL ON (T.ID = 1) WHEN NOT MATCHED THEN "
                                        "INSERT (ID) VALUES (1)"
                                     << "MERGE other than WHEN MATCHED THEN UPDATE SET";
    QTest::newRow("MERGE with both branches")
        << "MERGE INTO KOVRA.TST_LOG T USING DUAL ON (T.ID = 1) WHEN MATCHED THEN UPDATE SET TEXTO = 'a' "
           "WHEN NOT MATCHED THEN INSERT (ID) VALUES (1)"
        << "MERGE other than WHEN MATCHED THEN UPDATE SET";
    // Oracle lets a WHERE after SET choose among the matched rows. PostgreSQL has no such clause
    // in that place, so the text is refused rather than passed on or run without the filter.
    QTest::newRow("MERGE with a WHERE after SET")
        << "MERGE INTO KOVRA.TST_LOG T USING DUAL ON (T.ID = 1) WHEN MATCHED THEN UPDATE SET TEXTO = 'a' WHERE T.ID > 0"
        << "MERGE with a WHERE or DELETE after UPDATE SET";
    // PostgreSQL takes a bare column name on the left of SET in a MERGE, so the form with the
    // table's alias, which Oracle accepts, cannot go through as written.
    QTest::newRow("MERGE setting a qualified column")
        << "MERGE INTO KOVRA.TST_LOG T USING DUAL ON (T.ID = 1) WHEN MATCHED THEN UPDATE SET T.TEXTO = 'a'"
        << "MERGE setting a column named with its table";
    QTest::newRow("database link") << "SELECT * FROM KOVRA.TST_LINHA@REMOTO" << "database link";
    QTest::newRow("q literal") << "SELECT q'[it's]' FROM DUAL" << "q'...' literal";
    QTest::newRow("four-part name") << "SELECT A.B.C.D FROM DUAL" << "four parts";
    // The doubled colon stands for a real colon and does not begin a parameter X. In a block it
    // makes the ":=" of an assignment; in a plain statement there is no place for it.
    QTest::newRow("literal colon") << "SELECT 1 ::X FROM DUAL" << "literal colon";
    QTest::newRow("several statements") << "DELETE KOVRA.TST_LOG; DELETE KOVRA.TST_ITEM" << "several statements";
    QTest::newRow("COMMIT outside a block") << "COMMIT" << "COMMIT outside";
    QTest::newRow("other SET") << "SET TRANSACTION READ ONLY" << "SET other than";
    QTest::newRow("RETURNING INTO") << "UPDATE KOVRA.TST_LOG SET ID = 1 RETURNING ID INTO :X" << "RETURNING";
    QTest::newRow("NULL statement") << "DECLARE V_ERRO VARCHAR2(250); BEGIN NULL; END;" << "NULL statement";
    QTest::newRow("assignment to an undeclared name") << "BEGIN V_ERRO ::= KOVRA.PKG_TST.SOMA(1, 2); END;"
                                                      << "undeclared";
    QTest::newRow("%TYPE") << "DECLARE V KOVRA.TST_LINHA.VALOR%TYPE; BEGIN KOVRA.TST_MARCA; END;" << "%TYPE";
    QTest::newRow("BOOLEAN variable") << "DECLARE V BOOLEAN; BEGIN KOVRA.TST_MARCA; END;" << "type BOOLEAN";
    QTest::newRow("cursor") << "DECLARE CURSOR C IS SELECT 1 FROM DUAL; BEGIN KOVRA.TST_MARCA; END;" << "declaration";
    QTest::newRow("EXCEPTION") << "BEGIN KOVRA.TST_MARCA; EXCEPTION WHEN OTHERS THEN NULL; END;" << "EXCEPTION";
    QTest::newRow("nested block") << "BEGIN BEGIN KOVRA.TST_MARCA; END; END;" << "nested block";
    QTest::newRow("IF without THEN") << "BEGIN IF 1 = 1; KOVRA.TST_MARCA; END IF; END;" << "IF without THEN";
    QTest::newRow("ELSIF") << "BEGIN DELETE KOVRA.TST_LOG; IF SQL%FOUND THEN COMMIT; ELSIF 1 = 1 THEN COMMIT; END IF; END;"
                           << "ELSIF";
    QTest::newRow("SELECT INTO") << "BEGIN SELECT 1 INTO :X FROM DUAL; END;" << "SELECT ... INTO";
    QTest::newRow("loop") << "BEGIN FOR I IN 1..2 LOOP KOVRA.TST_MARCA; END LOOP; END;" << "loop";
    QTest::newRow("ROLLBACK in a block") << "BEGIN ROLLBACK; END;" << "ROLLBACK";
    // The RAISE_APPLICATION_ERROR in front is within the accepted set, so the refusal has to come
    // from the bare RAISE after it. The two must not be confused because one word begins with the
    // other.
    QTest::newRow("RAISE") << "BEGIN RAISE_APPLICATION_ERROR(-20001, 'x'); RAISE; END;" << "RAISE";
    QTest::newRow("block without END") << "BEGIN KOVRA.TST_MARCA;" << "without END";
    QTest::newRow("SQL% outside IF") << "BEGIN INSERT INTO KOVRA.TST_LOG (ID) VALUES (SQL%ROWCOUNT); END;" << "SQL%";
    // PostgreSQL does not implement DISTINCT in window functions. The next row has the same words
    // in lower case and another window, and the message names the construct in the same upper-case
    // form.
    QTest::newRow("COUNT(DISTINCT ...) OVER ()")
        << "SELECT COUNT(DISTINCT(I.CODIGO_LINHA)) OVER () N, I.DESCRICAO FROM KOVRA.TST_ITEM I"
        << "COUNT(DISTINCT ...) OVER (...)";
    QTest::newRow("COUNT(DISTINCT ...) OVER (PARTITION BY ...)")
        << "SELECT count(distinct I.DESCRICAO) over (partition by I.CODIGO_LINHA) FROM KOVRA.TST_ITEM I"
        << "COUNT(DISTINCT ...) OVER (...)";
    QTest::newRow("SUM(DISTINCT ...) OVER ()") << "SELECT SUM(DISTINCT VALOR) OVER () FROM KOVRA.TST_LINHA"
                                               << "SUM(DISTINCT ...) OVER (...)";
    QTest::newRow("TABLE() outside FROM") << "SELECT TABLE(KOVRA.PKG_TST.ITENS_DA_LINHA(1)) FROM DUAL"
                                          << "TABLE() outside a FROM list";
    QTest::newRow("TABLE() of a subquery") << "SELECT * FROM TABLE(SELECT 1 FROM DUAL)" << "TABLE() of anything but";
    // The argument begins with a call that would be accepted alone; the "+ 1" after it makes it an
    // expression, which cannot stand in a FROM list as a function does.
    QTest::newRow("TABLE() of a call and more") << "SELECT * FROM TABLE(KOVRA.PKG_TST.ITENS_DA_LINHA(1) + 1)"
                                                << "TABLE() of anything but";
}

void TestSqlDialect::refused()
{
    QFETCH(QString, oracle);
    QFETCH(QString, construct);
    try {
        // Planning alone must throw, without a connection. QFAIL returns from the test and throws
        // nothing by default, so what the handler below receives is the dialect's own error.
        postgres().plan(oracle);
        QFAIL("the dialect accepted a construct outside its set");
    } catch (const DatabaseError &e) {
        QVERIFY2(e.message().contains(construct), qPrintable(e.message()));
    }
    // Running it fails the same way, before anything reaches the database.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, m_fx->db().execSql(oracle));
}

void TestSqlDialect::parameterMarkers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("names");

    QTest::newRow("named") << ":CODIGO, :Descricao" << QStringList{"CODIGO", "Descricao"};
    QTest::newRow("numbered") << "WHERE X = :1 AND Y = :2" << QStringList{"1", "2"};
    // A name is listed once, at its first appearance and in that spelling: the three markers
    // differ in case alone and give the single name CODIGO_EMPRESA. One value therefore serves
    // them all.
    QTest::newRow("repeated, any case") << ":CODIGO_EMPRESA = DECODE(:codigo_empresa, 0, 1, :Codigo_Empresa)"
                                        << QStringList{"CODIGO_EMPRESA"};
    // In "::=" the two colons are one literal colon and "=" follows, so no name begins there. The
    // single colon before X does begin one.
    QTest::newRow("doubled colon is a colon") << "BEGIN V ::= :X; END;" << QStringList{"X"};
    QTest::newRow("not in literals, names or comments")
        << "SELECT ':A', \"B:C\" /* :D */ FROM DUAL -- :E\n WHERE F = :F" << QStringList{"F"};
}

void TestSqlDialect::parameterMarkers()
{
    QFETCH(QString, text);
    QFETCH(QStringList, names);
    QCOMPARE(SqlLexer::parameterNames(text), names);
}

void TestSqlDialect::readsOnlyWhenNothingCanWrite_data()
{
    // A statement that only reads keeps the statement savepoint where it is
    // in a transaction; anything that may write or lock must not pass.
    QTest::addColumn<QString>("oracle");
    QTest::addColumn<bool>("readsOnly");
    auto row = [](const char *name, const char *text, bool readsOnly) {
        QTest::newRow(name) << QString::fromUtf8(text) << readsOnly;
    };
    row("a plain query", "SELECT CODIGO_LINHA, DESCRICAO FROM KOVRA.TST_LINHA WHERE CODIGO_LINHA = :C", true);
    row("Oracle's functions and aggregates",
        "SELECT NVL(MAX(PRECO), 0), DECODE(:A, 0, 1, 2), COUNT(1), TRUNC(SYSDATE), TO_CHAR(SYSDATE, 'dd/mm/yyyy') "
        "FROM KOVRA.TST_LINHA",
        true);
    row("subqueries, EXISTS, IN, UNION",
        "SELECT 1 FROM KOVRA.TST_LINHA L WHERE EXISTS (SELECT 1 FROM KOVRA.TST_ITEM I WHERE I.CODIGO_LINHA = "
        "L.CODIGO_LINHA) AND L.CODIGO_LINHA IN (1, 2) UNION SELECT 2 FROM DUAL",
        true);
    row("GREATEST, UID and USER", "SELECT GREATEST(1, :A), UID, USER FROM DUAL", true);
    // VARCHAR(40) has the look of a function call, a word followed by parentheses. It must be
    // taken for a type; otherwise this plain query would count as calling an unknown function.
    row("a cast to a sized type", "SELECT CAST(DESCRICAO AS VARCHAR(40)) FROM KOVRA.TST_LINHA", true);
    row("a word of a write inside a literal", "SELECT 'UPDATE' || ' INSERT' FROM DUAL", true);
    // The dialect cannot see what a routine does inside, so any package call counts as one that
    // may write, even if the routine just adds two numbers. The same holds for the routine in FROM
    // and for the unknown function below.
    row("a package routine", "SELECT KOVRA.PKG_TST.SOMA(1, 2) FROM DUAL", false);
    row("a routine in FROM", "SELECT * FROM TABLE(KOVRA.PKG_TST.ITENS_DA_LINHA(1)) X", false);
    row("a function it does not know", "SELECT TST_MARCA() FROM DUAL", false);
    // Taking the next value changes the sequence, although the statement is a SELECT. The FOR
    // UPDATE row below is another SELECT that does not pass, because it locks rows.
    row("a sequence", "SELECT KOVRA.SEQ_TST.NEXTVAL FROM DUAL", false);
    row("rows locked", "SELECT CODIGO_LINHA FROM KOVRA.TST_LINHA FOR UPDATE", false);
    row("an insert", "INSERT INTO KOVRA.TST_LOG (ID) VALUES (:ID)", false);
    row("an update", "UPDATE KOVRA.TST_LINHA SET PRECO = 1", false);
    row("a delete", "DELETE KOVRA.TST_LOG", false);
    row("a block", "BEGIN INSERT INTO KOVRA.TST_LOG (ID) VALUES (1); END;", false);
}

void TestSqlDialect::readsOnlyWhenNothingCanWrite()
{
    QFETCH(QString, oracle);
    QFETCH(bool, readsOnly);
    // The texts are planned and never run, so they may name tables, columns or sequences that the
    // test database does not have.
    QCOMPARE(postgres().plan(oracle)->readsOnly, readsOnly);
}

void TestSqlDialect::setRoleBindsThePassword()
{
    const QString text = QStringLiteral("SET ROLE KOVRA_USER IDENTIFIED BY S3GREDO9");
    const auto plan = postgres().plan(text);
    // Role and password leave the text and become constants 0 and 1, so the statement's text is
    // the same for any password. The statement reads a code and a message from a function instead
    // of running the server's own SET ROLE.
    QCOMPARE(render(*plan), QStringLiteral("SELECT codigo, mensagem FROM kovra.set_role_identified($c0, $c1)"));
    // A refusal comes back as a row and the client raises the error from it. For the server the
    // statement succeeded, so there is no failing statement to be logged together with its values.
    QVERIFY(plan->refusalInResult);
    QCOMPARE(plan->constants.at(0).value.toString(), QStringLiteral("KOVRA_USER"));
    QCOMPARE(plan->constants.at(1).value.toString(), QStringLiteral("S3GREDO9"));
    // The plan holds the password among its constants, so it must not be kept for later use.
    QVERIFY(!plan->cacheable);
    QVERIFY(!render(*plan).contains(QStringLiteral("S3GREDO9")));

    // A password beginning with a digit lexes as several tokens and stays whole.
    QCOMPARE(postgres().plan(QStringLiteral("SET ROLE KOVRA_USER IDENTIFIED BY 9X8Y"))->constants.at(1).value.toString(),
             QStringLiteral("9X8Y"));

    // The server logs a failing statement with its values (here, a bound
    // marker); a refused password must not get there.
    QFile log(TestDatabase::serverLogPath());
    QVERIFY2(log.open(QIODevice::ReadOnly), qPrintable(log.fileName()));
    // The log also holds what was written before this point. The size is kept so that the reading
    // below starts here and sees just the lines of the statements that follow.
    const qint64 logStart = log.size();
    // The unique part makes sure that a match in the log comes from this very run.
    const QString marker = QStringLiteral("MARCA") + QUuid::createUuid().toString(QUuid::Id128);
    Params bound;
    bound.add(QStringLiteral("marca")).setAsString(marker);
    // This is the check of the check: a division by zero with the marker bound has to show up in
    // the log with its value. Without it, a server that logs no values would let the test pass
    // while proving nothing about the password.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, m_fx->db().run(QStringLiteral("SELECT 1 / 0 FROM DUAL WHERE :marca IS NOT NULL"), bound));
    try {
        m_fx->db().execSql(QStringLiteral("SET ROLE KOVRA_USER IDENTIFIED BY ERRADA77"));
        QFAIL("a wrong password was accepted");
    } catch (const DatabaseError &e) {
        // The refusal is worded as Oracle words it, for callers that know that message, and
        // carries PostgreSQL's code for an invalid password.
        QCOMPARE(e.message(), QStringLiteral("ORA-01979: missing or invalid password for role 'KOVRA_USER'"));
        QCOMPARE(e.nativeCode(), QStringLiteral("28P01"));
    }
    // Refused inside a transaction too, which stays usable.
    m_fx->db().startTransaction();
    QVERIFY_THROWS_EXCEPTION(DatabaseError, m_fx->db().execSql(QStringLiteral("SET ROLE KOVRA_USER IDENTIFIED BY ERRADA78")));
    m_fx->db().execSql(QStringLiteral("DELETE FROM KOVRA.TST_LOG"));
    m_fx->db().rollback();
    log.seek(logStart);
    const QString logged = QString::fromUtf8(log.readAll());
    QVERIFY2(logged.contains(marker), "the server's log does not show failing statements");
    // The text searched for is the common beginning of both wrong passwords, so one check covers
    // the refusal outside the transaction and the one inside it.
    QVERIFY2(!logged.contains(QStringLiteral("ERRADA7")), qPrintable(logged));
    // The right password, with the keywords and the role in lower case. The role holds for the
    // session and nothing here sets it back, so the tests declared after this one run under it.
    m_fx->db().execSql(QStringLiteral("set role kovra_user identified by S3GREDO9"));
    Params none;
    QString role;
    m_fx->db().run(QStringLiteral("SELECT CURRENT_USER FROM DUAL"), none, [&](QSqlQuery &q) {
        q.next();
        role = q.value(0).toString();
    });
    QCOMPARE(role, QStringLiteral("KOVRA_USER"));
}

void TestSqlDialect::oraclePassesTextsThrough()
{
    const SqlDialect &oracle = SqlDialect::forDriver(QStringLiteral("QOCI"));
    // The text mixes what the other dialect would rewrite or refuse: SYSDATE, a database link, a
    // package function and an assignment. Here just two things may change: markers become
    // placeholders, with :A and :a as one parameter, and the doubled colon becomes a single one.
    const QString text = QStringLiteral("BEGIN V ::= KOVRA.PKG.F(:A, :a); SELECT SYSDATE FROM DUAL@X; END;");
    const auto plan = oracle.plan(text);
    QCOMPARE(plan->kind, SqlPlan::Kind::Statement);
    QCOMPARE(render(*plan), QStringLiteral("BEGIN V := KOVRA.PKG.F($A, $A); SELECT SYSDATE FROM DUAL@X; END;"));
    // A text with nothing but a comment gives a blank statement, which a caller can recognise with
    // isBlank() before sending it.
    QVERIFY(oracle.plan(QStringLiteral(" /* inserido para permitir alterar */ "))->statement.isBlank());
}

// PostgreSQL reports unquoted names in lower case while callers look fields up by Oracle's
// upper-case names. A name entirely in lower case is raised, accented letters included; one with
// an upper-case letter must have been quoted and stays as it is.
void TestSqlDialect::fieldNamesFoldAsOracle_data()
{
    QTest::addColumn<QString>("reported");
    QTest::addColumn<QString>("field");
    QTest::newRow("unquoted name") << "codigo_linha" << "CODIGO_LINHA";
    QTest::newRow("accented") << "descrição" << "DESCRIÇÃO";
    QTest::newRow("mixed-case alias") << "Código" << "Código";
    QTest::newRow("upper-case alias") << "Data" << "Data";
}

void TestSqlDialect::fieldNamesFoldAsOracle()
{
    QFETCH(QString, reported);
    QFETCH(QString, field);
    QCOMPARE(postgres().fieldName(reported), field);
}

// Two signs count for PostgreSQL: the code, and the state of the connection when there is no code.
// Code 08006 means lost even with the connection still reported open; an empty code means lost
// only if it is closed. Code 57014 begins like 57P01 but is a cancelled statement, so the first
// two characters do not decide.
void TestSqlDialect::lostConnectionIsRecognisedLocally_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QString>("code"); // the native code as the driver reports it
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("open"); // the connection after the failure
    QTest::addColumn<bool>("lost");

    const QString ended = QStringLiteral("FATAL:  terminating connection due to administrator command");
    QTest::newRow("PostgreSQL: administrator ended the session") << "QPSQL" << "57P01" << ended << false << true;
    QTest::newRow("PostgreSQL: server crashed") << "QPSQL" << "57P02" << "FATAL:  terminating connection because of crash of another server process" << false << true;
    QTest::newRow("PostgreSQL: server starting or stopping") << "QPSQL" << "57P03" << "FATAL:  the database system is shutting down" << true << true;
    QTest::newRow("PostgreSQL: connection failure") << "QPSQL" << "08006" << "could not receive data from server" << true << true;
    QTest::newRow("PostgreSQL: connection does not exist") << "QPSQL" << "08003" << "no connection to the server" << true << true;
    QTest::newRow("PostgreSQL: protocol violation") << "QPSQL" << "08P01" << "insufficient data left in message" << true << true;
    QTest::newRow("PostgreSQL: no code, driver closed the connection") << "QPSQL" << "" << "server closed the connection unexpectedly" << false << true;
    QTest::newRow("PostgreSQL: no text, driver closed the connection") << "QPSQL" << "" << "" << false << true;
    QTest::newRow("PostgreSQL: statement cancelled") << "QPSQL" << "57014" << "canceling statement due to statement timeout" << true << false;
    QTest::newRow("PostgreSQL: unique key") << "QPSQL" << "23505" << "duplicate key value violates unique constraint" << true << false;
    QTest::newRow("PostgreSQL: deadlock") << "QPSQL" << "40P01" << "deadlock detected" << true << false;
    QTest::newRow("PostgreSQL: no code, connection open") << "QPSQL" << "" << "something failed" << true << false;
    // The Oracle driver gives the code as a bare number, without the prefix and leading zeros of
    // the message: 3113 for ORA-03113 and 28 for ORA-00028.
    QTest::newRow("Oracle: end-of-file on channel") << "QOCI" << "3113" << "ORA-03113: end-of-file on communication channel" << true << true;
    QTest::newRow("Oracle: session killed") << "QOCI" << "28" << "ORA-00028: your session has been killed" << true << true;
    QTest::newRow("Oracle: not connected") << "QOCI" << "3114" << "ORA-03114: not connected to ORACLE" << true << true;
    QTest::newRow("Oracle: unique key") << "QOCI" << "1" << "ORA-00001: unique constraint violated" << true << false;
    QTest::newRow("Oracle: a system message") << "QOCI" << "20001" << "ORA-20001: Pedido fechado" << true << false;
}

void TestSqlDialect::lostConnectionIsRecognisedLocally()
{
    QFETCH(QString, driver);
    QFETCH(QString, code);
    QFETCH(QString, text);
    QFETCH(bool, open);
    QFETCH(bool, lost);
    // The first text is the driver's, the second the database's. The driver's text is there for
    // the rows whose database text is empty, where the error must still have a message.
    const QSqlError error(QStringLiteral("QPSQL: Unable to create query"), text, QSqlError::StatementError, code);
    try {
        throwDriverError(error, SqlDialect::forDriver(driver), open);
    } catch (const DatabaseError &e) {
        QCOMPARE(isConnectionLost(e), lost);
        QCOMPARE(e.nativeCode(), code);
        // The technical text stays for the details; the driver's own words stand in for a missing one.
        QVERIFY(!e.message().isEmpty());
        // The message has to be the end of the database's text and not the whole of it, which
        // leaves room for dropping a leading label such as "FATAL:" or a code.
        if (!text.isEmpty())
            QVERIFY2(text.endsWith(e.message()), qPrintable(e.message()));
        // Leaving here keeps the QFAIL below for the one case it is meant for, that
        // throwDriverError came back without throwing.
        return;
    }
    QFAIL("nothing was thrown");
}

// PostgreSQL divides two integers to an integer, so 7/2 would be 3 there, while Oracle gives 3.5.
// The cases reach the division with literals, binds, counts and lengths, because each of them is
// an integer for PostgreSQL by a different way.
void TestSqlDialect::integerDivision_data()
{
    addOracleColumns();
    const QVariantMap none;
    QTest::newRow("7/2") << "SELECT 7/2 FROM DUAL" << none << QVariant(3.5);
    QTest::newRow("150/100") << "SELECT 150/100 FROM DUAL" << none << QVariant(1.5);
    QTest::newRow("-7/2") << "SELECT -7/2 FROM DUAL" << none << QVariant(-3.5);
    QTest::newRow("4/2 stays whole") << "SELECT 4/2 FROM DUAL" << none << QVariant(2.0);
    QTest::newRow("integer binds") << "SELECT :A / :B FROM DUAL"
                                   << QVariantMap{{QStringLiteral("A"), 7}, {QStringLiteral("B"), 2}} << QVariant(3.5);
    QTest::newRow("integer bind by a literal") << "SELECT :A / 100 FROM DUAL" << QVariantMap{{QStringLiteral("A"), 150}}
                                               << QVariant(1.5);
    // The table holds three rows at this point, and 3 / 2 must be 1.5. Adding or removing a line
    // in an earlier test changes this result.
    QTest::newRow("a count halved") << "SELECT COUNT(*) / 2 FROM KOVRA.TST_LINHA" << none << QVariant(1.5);
    QTest::newRow("a length by 4") << "SELECT LENGTH(DESCRICAO) / 4 FROM KOVRA.TST_LINHA WHERE CODIGO_LINHA = 2" << none
                                   << QVariant(1.5);
    // Shows that the fraction survives inside a larger expression: 7/2 * 2 is 7, plus 1 is 8. With
    // integer division it would be 3 * 2 + 1 = 7.
    QTest::newRow("inside an expression") << "SELECT 1 + 7/2 * 2 FROM DUAL" << none << QVariant(8.0);
    // The expected value is a text, so the comparison is exact. PostgreSQL's numeric division
    // yields a row of zeros after the 5, which must not show when the number is joined to a text.
    QTest::newRow("as text, no trailing zeros") << "SELECT 7/2 || '' FROM DUAL" << none << QVariant(QStringLiteral("3.5"));
    QTest::newRow("decimals untouched") << "SELECT 7.5/2 FROM DUAL" << none << QVariant(3.75);
}

void TestSqlDialect::integerDivision()
{
    compareRowWithOracle();
}

void TestSqlDialect::greatestAndLeastWithNull_data()
{
    addOracleColumns();
    const QVariantMap none;
    const QVariant null;
    QTest::newRow("GREATEST with NULL") << "SELECT GREATEST(1, NULL) FROM DUAL" << none << null;
    QTest::newRow("LEAST with NULL") << "SELECT LEAST(NULL, 2) FROM DUAL" << none << null;
    // The variant is null but typed as a double, so the bind arrives as a null number. The date
    // case below does the same with a null date-time.
    QTest::newRow("GREATEST with a null bind")
        << "SELECT GREATEST(:A, 2) FROM DUAL" << QVariantMap{{QStringLiteral("A"), QVariant(QMetaType::fromType<double>())}}
        << null;
    QTest::newRow("LEAST of dates with a null date")
        << "SELECT LEAST(SYSDATE, :D) FROM DUAL"
        << QVariantMap{{QStringLiteral("D"), QVariant(QMetaType::fromType<QDateTime>())}} << null;
    // One row has a null VALOR, and it is the one counted. With PostgreSQL's own GREATEST that row
    // would give 0 and the count would be 0.
    QTest::newRow("GREATEST of a column with NULLs")
        << "SELECT COUNT(*) FROM KOVRA.TST_LINHA WHERE GREATEST(VALOR, 0) IS NULL" << none << QVariant(1.0);
    QTest::newRow("GREATEST without NULL") << "SELECT GREATEST(1, 5, 3) FROM DUAL" << none << QVariant(5.0);
    QTest::newRow("LEAST of numbers of two kinds") << "SELECT LEAST(2, 1.5) FROM DUAL" << none << QVariant(1.5);
    QTest::newRow("GREATEST of four") << "SELECT GREATEST(1, 4, 2, 3) FROM DUAL" << none << QVariant(4.0);
    QTest::newRow("LEAST of texts") << "SELECT LEAST('b', 'a') FROM DUAL" << none << QVariant(QStringLiteral("a"));
}

void TestSqlDialect::greatestAndLeastWithNull()
{
    compareRowWithOracle();
}

void TestSqlDialect::emptyTextIsNull_data()
{
    addOracleColumns();
    const QVariantMap none;
    QTest::newRow("'' IS NULL") << "SELECT CASE WHEN '' IS NULL THEN 'nulo' ELSE 'valor' END FROM DUAL" << none
                                << QVariant(QStringLiteral("nulo"));
    QTest::newRow("NVL('', x)") << "SELECT NVL('', 'vazio') FROM DUAL" << none << QVariant(QStringLiteral("vazio"));
    // With '' read as NULL the comparison becomes NULL = NULL, which is not true, so no row passes
    // and the count is 0. The next case is the same with "<>": no DESCRICAO differs from NULL.
    QTest::newRow("'' = '' is not true") << "SELECT COUNT(*) FROM DUAL WHERE '' = ''" << none << QVariant(0.0);
    QTest::newRow("a column <> '' is not true") << "SELECT COUNT(*) FROM KOVRA.TST_LINHA WHERE DESCRICAO <> ''" << none
                                                << QVariant(0.0);
    QTest::newRow("LENGTH('')") << "SELECT LENGTH('') FROM DUAL" << none << QVariant();
    // The empty text becomes NULL, and joining NULL to a text gives NULL in plain PostgreSQL.
    // Oracle gives the other text, so the result here has to be 'a'.
    QTest::newRow("'a' || ''") << "SELECT 'a' || '' FROM DUAL" << none << QVariant(QStringLiteral("a"));
    // PostgreSQL raises an error when it casts an empty text to a number. As NULL the cast passes
    // and NVL supplies the 7.
    QTest::newRow("'' as a number") << "SELECT NVL(CAST('' AS NUMERIC), 7) FROM DUAL" << none << QVariant(7.0);
    QTest::newRow("doubled quote inside a text stays") << "SELECT 'it''s' FROM DUAL" << none
                                                       << QVariant(QStringLiteral("it's"));
    QTest::newRow("a text of one quote stays") << "SELECT '''' FROM DUAL" << none << QVariant(QStringLiteral("'"));
}

void TestSqlDialect::emptyTextIsNull()
{
    compareRowWithOracle();
}

// The cases sit where a hand-written formatter would go wrong: milliseconds that need leading
// zeros (7 is written 007), years shorter or longer than four digits, a negative year, other time
// zones, and an invalid value.
void TestSqlDialect::dateTimeBindsTravelAsQtWritesThem_data()
{
    QTest::addColumn<QDateTime>("moment");
    const QDate day(2024, 3, 9);
    QTest::newRow("an ordinary moment") << QDateTime(day, QTime(14, 5, 7, 42));
    QTest::newRow("midnight") << QDateTime(day, QTime(0, 0));
    QTest::newRow("the last millisecond of a year") << QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59, 999));
    QTest::newRow("a millisecond of one digit") << QDateTime(day, QTime(8, 0, 0, 7));
    QTest::newRow("the year 1") << QDateTime(QDate(1, 1, 1), QTime(1, 2, 3));
    QTest::newRow("a year of three digits") << QDateTime(QDate(987, 6, 5), QTime(4, 3, 2, 10));
    QTest::newRow("the year 9999") << QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999));
    QTest::newRow("the year 10000") << QDateTime(QDate(10000, 1, 1), QTime(0, 0));
    QTest::newRow("a year before Christ") << QDateTime(QDate(-44, 3, 15), QTime(12, 0));
    QTest::newRow("in UTC") << QDateTime(day, QTime(23, 30), Qt::UTC);
    QTest::newRow("at an offset") << QDateTime(day, QTime(22, 15), Qt::OffsetFromUTC, -3 * 3600);
    QTest::newRow("invalid") << QDateTime();
}

// A date-time bind travels as the text Qt writes for it in this pattern,
// whatever the year, its time zone or its milliseconds.
void TestSqlDialect::dateTimeBindsTravelAsQtWritesThem()
{
    QFETCH(QDateTime, moment);
    const QVariant sent = postgres().driverValue(FieldType::DateTime, QVariant(moment));
    // This holds for the invalid date-time too: what is sent is a text, though an empty one, since
    // Qt writes nothing for an invalid value.
    QCOMPARE(sent.metaType().id(), QMetaType::QString);
    // The pattern has no zone, so the clock time is sent as it stands in the value's own zone:
    // 23:30 in UTC goes out as 23:30 and is not converted to local time.
    QCOMPARE(sent.toString(), moment.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
}

void TestSqlDialect::dateBindArithmetic_data()
{
    addOracleColumns();
    // One set of binds serves all the rows, though each text names just a few of them; run() has
    // to accept parameters that the text does not use.
    const QVariantMap binds{{QStringLiteral("D"), QDateTime(QDate(2024, 1, 10), QTime(10, 30))},
                            {QStringLiteral("D2"), QDateTime(QDate(2024, 1, 1), QTime(0, 0))},
                            {QStringLiteral("DIA"), QDate(2024, 1, 10)},
                            {QStringLiteral("N"), 2.25},
                            {QStringLiteral("NADA"), QVariant(QMetaType::fromType<QDateTime>())}};
    auto at = [](int day, int hour, int minute) { return QVariant(QDateTime(QDate(2024, 1, day), QTime(hour, minute))); };
    QTest::newRow("TRUNC(:d)") << "SELECT TRUNC(:D) FROM DUAL" << binds << at(10, 0, 0);
    QTest::newRow(":d + 1") << "SELECT :D + 1 FROM DUAL" << binds << at(11, 10, 30);
    QTest::newRow("1 + :d") << "SELECT 1 + :D FROM DUAL" << binds << at(11, 10, 30);
    QTest::newRow(":d + 0.5") << "SELECT :D + 0.5 FROM DUAL" << binds << at(10, 22, 30);
    QTest::newRow(":d - 1") << "SELECT :D - 1 FROM DUAL" << binds << at(9, 10, 30);
    // Numbers added to a date are days: 2.25 is two days and six hours, so 10 January 10:30
    // becomes 12 January 16:30.
    QTest::newRow(":d + a number bind") << "SELECT :D + :N FROM DUAL" << binds << at(12, 16, 30);
    QTest::newRow("TRUNC(:d) + 1") << "SELECT TRUNC(:D) + 1 FROM DUAL" << binds << at(11, 0, 0);
    // The difference of two dates is a number of days and not an interval: nine days and 10.5
    // hours, and 10.5 / 24 = 0.4375.
    QTest::newRow(":d - :d2 in days") << "SELECT :D - :D2 FROM DUAL" << binds << QVariant(9.4375);
    QTest::newRow("TRUNC(:d) - TRUNC(:d2)") << "SELECT TRUNC(:D) - TRUNC(:D2) FROM DUAL" << binds << QVariant(9.0);
    QTest::newRow("a date bind + 1") << "SELECT :DIA + 1 FROM DUAL" << binds << at(11, 0, 0);
    // A bind that is a date without a time counts as midnight, so this is midnight minus 10:30 on
    // the same day, -10.5 / 24 = -0.4375.
    QTest::newRow("a date bind - a date-time bind") << "SELECT :DIA - :D FROM DUAL" << binds << QVariant(-0.4375);
    QTest::newRow("TRUNC(:d) = a date bind") << "SELECT COUNT(*) FROM DUAL WHERE TRUNC(:D) = :DIA" << binds
                                             << QVariant(1.0);
    QTest::newRow("a date column - :d2") << "SELECT DATA_CADASTRO - :D2 FROM KOVRA.TST_LINHA WHERE CODIGO_LINHA = 2"
                                         << binds << QVariant(19.0);
    QTest::newRow("a null date + 1") << "SELECT :NADA + 1 FROM DUAL" << binds << QVariant();
}

void TestSqlDialect::dateBindArithmetic()
{
    compareRowWithOracle();
}

void TestSqlDialect::tableFunctionReturnsItsRows()
{
    Query q(QStringLiteral("Data_Base"));
    q.sql().add(QStringLiteral("SELECT PPL.* FROM TABLE(KOVRA.PKG_TST.ITENS_DA_LINHA(:LINHA)) PPL ORDER BY 1"));
    q.paramByName(QStringLiteral("LINHA")).setAsFloat(1);
    q.open();
    QStringList rows;
    for (q.first(); !q.eof(); q.next())
        rows << q.fieldByName(QStringLiteral("CODIGO_ITEM")).asString() + QLatin1Char(' ')
                + q.fieldByName(QStringLiteral("DESCRICAO")).asString();
    // The extra parentheses around the list are needed because the preprocessor would otherwise
    // take the comma inside the braces for one between macro arguments.
    QCOMPARE(rows, (QStringList{QStringLiteral("11 Picanha"), QStringLiteral("12 Alcatra")}));

    // Called once per row of the table before it, as Oracle's TABLE() is.
    q.close();
    q.sql().setLines({QStringLiteral("SELECT L.DESCRICAO, COUNT(*) N FROM KOVRA.TST_LINHA L, "
                                     "TABLE(KOVRA.PKG_TST.ITENS_DA_LINHA(L.CODIGO_LINHA)) I "
                                     "GROUP BY L.DESCRICAO ORDER BY 1")});
    q.open();
    rows.clear();
    for (q.first(); !q.eof(); q.next())
        rows << q.fieldByName(QStringLiteral("DESCRICAO")).asString() + QLatin1Char(' ')
                + q.fieldByName(QStringLiteral("N")).asString();
    QCOMPARE(rows, (QStringList{QStringLiteral("Aves 1"), QStringLiteral("Bovinos 2"), QStringLiteral("Suínos 1")}));
}

// For PostgreSQL the output parameter is left out of the arguments and comes back as a column of
// the row that SELECT * reads. Oracle's call names all three in their order. A three-part name is
// joined in lower case, while a two-part name is left as given.
void TestSqlDialect::procedureCallTexts_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QString>("procedure");
    QTest::addColumn<QString>("text");
    QTest::newRow("PostgreSQL, package procedure") << "QPSQL" << "KOVRA.PKG_TST.DOBRA"
                                                   << "SELECT * FROM kovra.pkg_tst__dobra($P_VALOR, $P_CONTADOR)";
    QTest::newRow("PostgreSQL, schema procedure") << "QPSQL" << "KOVRA_VEN.ATUALIZA_HIST"
                                                  << "SELECT * FROM KOVRA_VEN.ATUALIZA_HIST($P_VALOR, $P_CONTADOR)";
    QTest::newRow("Oracle") << "QOCI" << "KOVRA.PKG_TST.DOBRA"
                            << "BEGIN KOVRA.PKG_TST.DOBRA($P_VALOR, $P_DOBRO, $P_CONTADOR); END;";
}

void TestSqlDialect::procedureCallTexts()
{
    QFETCH(QString, driver);
    QFETCH(QString, procedure);
    QFETCH(QString, text);
    Params params;
    params.add(QStringLiteral("P_VALOR"), FieldType::Float);
    params.add(QStringLiteral("P_DOBRO"), FieldType::Float).setDirection(ParamDirection::Output);
    params.add(QStringLiteral("P_CONTADOR"), FieldType::Float).setDirection(ParamDirection::InputOutput);
    const auto plan = SqlDialect::forDriver(driver).callPlan(procedure, params);
    QCOMPARE(plan->kind, SqlPlan::Kind::Call);
    // A Call plan has its text in statement and no steps, so it is rendered directly. The
    // one-argument render() would go through the steps.
    QCOMPARE(render(*plan, plan->statement), text);
    // The in-out parameter is both an argument and an output, so it appears in the call and in
    // this list, which keeps the order in which the parameters were added.
    QCOMPARE(plan->outputs, (QStringList{QStringLiteral("P_DOBRO"), QStringLiteral("P_CONTADOR")}));
}

void TestSqlDialect::procedureReturnsOutAndInOutValues()
{
    StoredProcedure dobra;
    dobra.setProcedureName(QStringLiteral("KOVRA.PKG_TST.DOBRA"));
    dobra.addParam(QStringLiteral("P_VALOR"), ParamDirection::Input, FieldType::Float).setAsFloat(2.25);
    dobra.addParam(QStringLiteral("P_DOBRO"), ParamDirection::Output, FieldType::Float);
    dobra.addParam(QStringLiteral("P_CONTADOR"), ParamDirection::InputOutput, FieldType::Float).setAsFloat(0);
    dobra.execProc();
    // The procedure doubles P_VALOR, 2.25 to 4.5, and adds one to P_CONTADOR, 0 to 1.
    QCOMPARE(dobra.paramByName(QStringLiteral("P_DOBRO")).asFloat(), 4.5);
    QCOMPARE(dobra.paramByName(QStringLiteral("P_CONTADOR")).asFloat(), 1.0);
    // An in-out value goes back as it came.
    dobra.paramByName(QStringLiteral("P_VALOR")).setAsFloat(10);
    dobra.execProc();
    QCOMPARE(dobra.paramByName(QStringLiteral("P_DOBRO")).asFloat(), 20.0);
    // The counter was not set again: the 1 written back by the first call was sent with the
    // second, which returned 2. A call thus replaces the value of an in-out parameter.
    QCOMPARE(dobra.paramByName(QStringLiteral("P_CONTADOR")).asFloat(), 2.0);

    // A schema-level procedure; a failing call inside a transaction leaves it usable.
    StoredProcedure conta;
    conta.setProcedureName(QStringLiteral("KOVRA.TST_CONTA"));
    conta.addParam(QStringLiteral("P_N"), ParamDirection::InputOutput, FieldType::Integer).setAsInteger(1);
    Database &db = m_fx->db();
    db.startTransaction();
    conta.execProc();
    QCOMPARE(conta.paramByName(QStringLiteral("P_N")).asInteger(), 2);
    // The procedure accepts 1 and returns 2, and fails when called again with that 2. The
    // parameter must keep the value it had before the failing call.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, conta.execProc());
    QCOMPARE(conta.paramByName(QStringLiteral("P_N")).asInteger(), 2);
    db.commit();
    // Counted after the commit: the row logged by the first call is there and the second call left
    // none. A failure takes back its own work without losing what came before it in the
    // transaction.
    QCOMPARE(m_fx->scalar(QStringLiteral("select count(*) from kovra.tst_log where texto = 'conta'")).toInt(), 1);

    // A parameter the procedure does not return is an error, not a silent null.
    StoredProcedure wrong;
    wrong.setProcedureName(QStringLiteral("KOVRA.PKG_TST.DOBRA"));
    wrong.addParam(QStringLiteral("P_VALOR"), ParamDirection::Input, FieldType::Float).setAsFloat(1);
    wrong.addParam(QStringLiteral("P_TRIPLO"), ParamDirection::Output, FieldType::Float);
    wrong.addParam(QStringLiteral("P_CONTADOR"), ParamDirection::InputOutput, FieldType::Float).setAsFloat(0);
    try {
        wrong.execProc();
        QFAIL("a missing output was taken as null");
    } catch (const DatabaseError &e) {
        // The procedure returns P_DOBRO and not P_TRIPLO. The message has to name the missing
        // output, so that a misspelled parameter can be found from the error alone.
        QVERIFY2(e.message().contains(QLatin1String("P_TRIPLO")), qPrintable(e.message()));
    }
}

void TestSqlDialect::procedureNamesArePlainNames()
{
    // A routine's name becomes part of the text and cannot travel as a bound value, so callPlan
    // must throw for what is not a plain dotted name: text after the name, four parts, an empty
    // name, or an empty part between two dots.
    for (const QString &name : {QStringLiteral("KOVRA.TST_CONTA(1); DROP TABLE KOVRA.TST_LOG; --"),
                                QStringLiteral("A.B.C.D"), QStringLiteral(""), QStringLiteral("KOVRA..X")}) {
        Params params;
        QVERIFY_THROWS_EXCEPTION(Error, postgres().callPlan(name, params));
    }
    Params params;
    // Parameter names are held to the same rule, since for Oracle and PostgreSQL alike they come
    // in with the call; the routine's name here is a good one, so the refusal is due to the
    // parameter.
    params.add(QStringLiteral("P_N) ; DROP TABLE X; --"));
    QVERIFY_THROWS_EXCEPTION(Error, postgres().callPlan(QStringLiteral("KOVRA.TST_CONTA"), params));
}

// The tests need no window, so the program runs with a QCoreApplication. The class is declared in
// this source file with Q_OBJECT, so its generated code has to be included after it.
QTEST_GUILESS_MAIN(TestSqlDialect)
#include "tst_sqldialect.moc"
