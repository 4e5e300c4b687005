// The dataset: fields, cursor, states and events, cached updates with their
// update statements, the record-edit save protocol, master and detail.

#include "DbFixture.h"
#include "platform/core/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/PostgresDialect.h"
#include "platform/db/Query.h"
#include "platform/db/RowStore.h"
#include "platform/db/SqlLines.h"
#include "platform/db/UpdateSql.h"

#include <QSignalSpy>
#include <cmath>
#include <cstring>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlQuery>
#include <QTest>

#include <cmath>
#include <functional>

namespace {

// The order by key fixes the record numbers the tests count on: 1 Bovinos with VALOR 10.5, 2
// Suínos with 20.25, 3 Aves with VALOR null. The column names are also the parameter names of the
// statements in setUpdates.
const QString linhas = QStringLiteral("SELECT CODIGO_LINHA, DESCRICAO, VALOR, DATA_CADASTRO, FOTO FROM KOVRA.TST_LINHA "
                                      "ORDER BY CODIGO_LINHA");

// The update statements a list screen gives its header dataset.
void setUpdates(UpdateSql &u)
{
    // Parameters are matched with fields by name, so a column added here needs its field in the
    // result of the select above.
    u.insertSql().add(QStringLiteral("INSERT INTO KOVRA.TST_LINHA (CODIGO_LINHA, DESCRICAO, VALOR, DATA_CADASTRO, FOTO)"));
    u.insertSql().add(QStringLiteral("VALUES (:CODIGO_LINHA, :DESCRICAO, :VALOR, :DATA_CADASTRO, :FOTO)"));
    u.modifySql().add(QStringLiteral("UPDATE KOVRA.TST_LINHA SET CODIGO_LINHA = :CODIGO_LINHA, DESCRICAO = :DESCRICAO,"));
    u.modifySql().add(QStringLiteral("  VALOR = :VALOR, DATA_CADASTRO = :DATA_CADASTRO, FOTO = :FOTO"));
    // The row is found by the OLD_ value, the key as the database holds it, while the SET list
    // writes the new one. This is what lets a key change: from 50 to 51 the statement sets 51
    // where the key is 50.
    u.modifySql().add(QStringLiteral("WHERE CODIGO_LINHA = :OLD_CODIGO_LINHA"));
    // DELETE without FROM is Oracle's form. PostgreSQL's own grammar asks for FROM, so the text
    // has to be translated on its way to the server.
    u.deleteSql().add(QStringLiteral("DELETE KOVRA.TST_LINHA WHERE CODIGO_LINHA = :OLD_CODIGO_LINHA"));
}

// Names the events of a dataset in the order they run.
struct EventLog
{
    // The names seen since the last take(), oldest first.
    QStringList names;

    // Puts a logging handler in each event below, in place of the handler it had. onCalcFields is
    // left out, so calculations don't appear in the log.
    void watch(Query &q)
    {
        // on(name) builds a handler that remembers the log and the pointer to the name. Keeping
        // the bare pointer is enough, as the names are string literals, which last as long as the
        // program.
        auto on = [this](const char *name) { return [this, name](Query &) { names << QString::fromLatin1(name); }; };
        q.beforeOpen = on("BeforeOpen");
        q.afterOpen = on("AfterOpen");
        q.beforeClose = on("BeforeClose");
        q.afterClose = on("AfterClose");
        q.beforeInsert = on("BeforeInsert");
        q.afterInsert = on("AfterInsert");
        q.beforeEdit = on("BeforeEdit");
        q.afterEdit = on("AfterEdit");
        q.beforePost = on("BeforePost");
        q.afterPost = on("AfterPost");
        q.beforeCancel = on("BeforeCancel");
        q.afterCancel = on("AfterCancel");
        q.beforeDelete = on("BeforeDelete");
        q.afterDelete = on("AfterDelete");
        q.beforeScroll = on("BeforeScroll");
        q.afterScroll = on("AfterScroll");
        q.onNewRecord = on("NewRecord");
    }
    // Empties the log as it hands it over, so that the events of a preparation, such as the
    // opening in eventOrder, can be dropped before the action under test.
    QStringList take()
    {
        const QStringList result = names;
        names.clear();
        return result;
    }
};

} // namespace

// QTest runs init and cleanup around each test, and around each row of the tests with a _data
// function, so a test may change the tables and the dataset without a trace in the next one. The
// shared members are the fixture with its database, the dataset m_q and the update statements
// m_upd; most tests that write open them together through openLinhas.
class TestQuery : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void fieldsComeFromTheResult();
    void sqlEditsKeepParameterValues();
    void parametersFoundWhateverTheCase_data();
    void parametersFoundWhateverTheCase();
    void parametersTakeExactFiguresAsTheirText_data();
    void parametersTakeExactFiguresAsTheirText();
    void sqlTextFollowsEveryEdit();
    void reopeningKeepsTheFieldsOfTheSameColumns();
    void fieldsFoundByNameInEveryResult_data();
    void fieldsFoundByNameInEveryResult();
    void fieldsFollowTheColumnsOfEachResult_data();
    void fieldsFollowTheColumnsOfEachResult();
    void fieldsFoundAgainByTheSameName();
    void fieldsMadeAheadOpenAsTheResultsFields_data();
    void fieldsMadeAheadOpenAsTheResultsFields();
    void cursorMoves();
    void locateAndBookmarks();
    void eventOrder_data();
    void eventOrder();
    void beforeEventsCancel_data();
    void beforeEventsCancel();
    void fieldRulesAndTexts();
    void booleanFieldsReadInPortuguese();
    void oldAndNewValues();
    void blobModifiedFlag();
    void cachedUpdatesApplyOnceInOrder();
    void failedApplyWritesNothingAndRetries();
    void recordEditSaveProtocol();
    void applyInsideSaveWritesOnce();
    void cancelUpdatesRevertsEverything();
    void withoutCacheWritesAtOnce();
    void postComparesWithTheRowAsItsEditRead_data();
    void postComparesWithTheRowAsItsEditRead();
    void masterDetail();
    void calculatedFields();
    void copyOpensAsTheOriginal();
    void refreshAndControls();
    void numbersAreExact();
    void figuresInAnEditReadAsTheirText_data();
    void figuresInAnEditReadAsTheirText();
    void datesReadAsTheDriverReadsThem();
    void cellsReadAsTheDriverReadsThem();
    void textsKeptWhateverTheirSizes();
    void columnsGrowFromAFewRowsToMany();

private:
    Query &openLinhas(bool cached = true);

    std::unique_ptr<DbFixture> m_fx;
    std::unique_ptr<Query> m_q;
    std::unique_ptr<UpdateSql> m_upd;
};

void TestQuery::init()
{
    // The fixture comes first, as the datasets find their database through it. When it reports an
    // error the macro returns at once, and QTest skips the test.
    m_fx = std::make_unique<DbFixture>();
    QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
    // Written in small letters here and as "Data_Base" in other tests: the database is found by
    // its name whatever the case.
    m_q = std::make_unique<Query>(QStringLiteral("data_base"));
    // fieldRulesAndTexts looks for this name in the details of a refused change.
    m_q->setObjectName(QStringLiteral("Q_Linha"));
    m_upd = std::make_unique<UpdateSql>();
    setUpdates(*m_upd);
}

void TestQuery::cleanup()
{
    // The dataset goes first: it holds a plain pointer to the update statements and works on the
    // fixture's database, so both have to outlive it.
    m_q.reset();
    m_upd.reset();
    m_fx.reset();
}

// Opens the three lines on m_q with the update statements attached and stays on the first record.
// With cached true a post goes to the dataset's log and waits for applyUpdates; with false the
// post itself writes to the database.
Query &TestQuery::openLinhas(bool cached)
{
    m_q->sql().setText(linhas);
    m_q->setCachedUpdates(cached);
    m_q->setUpdateObject(m_upd.get());
    m_q->open();
    return *m_q;
}

void TestQuery::fieldsComeFromTheResult()
{
    Query &q = *m_q;
    q.sql().add(QStringLiteral("SELECT L.CODIGO_LINHA, L.DESCRICAO, L.VALOR, L.DATA_CADASTRO, L.FOTO, L.OBSERVACAO,"));
    // An alias in quotes keeps its accents and small letters as the field's name, while the bare
    // names come in capitals. The type pg_catalog.date holds a day without a time, so that DIA and
    // DATA_CADASTRO, read from one column, have to come as two field types.
    q.sql().add(QStringLiteral("  L.DESCRICAO \"Descrição\", COUNT(*) OVER () N, CAST(L.DATA_CADASTRO AS pg_catalog.date) DIA"));
    q.sql().add(QStringLiteral("FROM KOVRA.TST_LINHA L ORDER BY \"CODIGO_LINHA\""));
    q.open();
    QCOMPARE(q.fieldCount(), 9);
    QStringList names;
    for (int i = 0; i < q.fieldCount(); ++i)
        names << q.field(i).name();
    QCOMPARE(names, (QStringList{"CODIGO_LINHA", "DESCRICAO", "VALOR", "DATA_CADASTRO", "FOTO", "OBSERVACAO",
                                 "Descrição", "N", "DIA"}));
    // A numeric column gives a Float field, while the count N below, a bigint, gives an Integer
    // one. The lookup in small letters finds the name in capitals.
    QCOMPARE(q.fieldByName(QStringLiteral("codigo_linha")).dataType(), FieldType::Float);
    QCOMPARE(q.fieldByName(QStringLiteral("DESCRICAO")).dataType(), FieldType::String);
    // The size of a text field is the length declared for its column.
    QCOMPARE(q.fieldByName(QStringLiteral("DESCRICAO")).size(), 40);
    QCOMPARE(q.fieldByName(QStringLiteral("DATA_CADASTRO")).dataType(), FieldType::DateTime);
    QCOMPARE(q.fieldByName(QStringLiteral("FOTO")).dataType(), FieldType::Blob);
    QCOMPARE(q.fieldByName(QStringLiteral("N")).dataType(), FieldType::Integer);
    QCOMPARE(q.fieldByName(QStringLiteral("DIA")).dataType(), FieldType::Date);
    QCOMPARE(q.fieldByName(QStringLiteral("Descrição")).asString(), QStringLiteral("Bovinos"));
    QCOMPARE(q.fieldByName(QStringLiteral("valor")).asFloat(), 10.5);
    QCOMPARE(q.fieldByName(QStringLiteral("DATA_CADASTRO")).asDateTime(), QDateTime(QDate(2024, 1, 10), QTime(8, 30)));
    // The two lookups differ on an absent name: findField returns null, fieldByName throws an
    // Error the user can read. Code that may meet a missing column has to use the first.
    QCOMPARE(q.findField(QStringLiteral("NADA")), nullptr);
    try {
        q.fieldByName(QStringLiteral("NADA"));
        QFAIL("an absent field was found");
    } catch (const Error &e) {
        QCOMPARE(e.message(), QStringLiteral("Campo 'NADA' não encontrado."));
    }
}

void TestQuery::sqlEditsKeepParameterValues()
{
    Query &q = *m_q;
    q.sql().add(QStringLiteral("SELECT CODIGO_LINHA, DESCRICAO FROM KOVRA.TST_LINHA"));
    q.sql().add(QStringLiteral("WHERE CODIGO_LINHA >= :MINIMO AND DESCRICAO <> :EXCLUIDA"));
    q.sql().add(QStringLiteral("/* Clausula ORDER BY */"));
    q.sql().add(QStringLiteral("ORDER BY CODIGO_LINHA"));
    q.paramByName(QStringLiteral("minimo")).setAsFloat(2);
    q.paramByName(QStringLiteral("EXCLUIDA")).setAsString(QStringLiteral("x"));
    q.open();
    QCOMPARE(q.recordCount(), 2);

    // The title-click sort: cut from the ORDER BY marker, append the new clause.
    const int marker = int(q.sql().lines().indexOf(QStringLiteral("/* Clausula ORDER BY */")));
    while (q.sql().count() > marker)
        q.sql().removeAt(marker);
    // Changing the text of an open dataset closes it, so the caller has to open it again.
    QVERIFY(!q.isActive());
    q.sql().add(QStringLiteral("/* Clausula ORDER BY */"));
    q.sql().add(QStringLiteral("ORDER BY \"DESCRICAO\""));
    // Both parameters stood in the lines that were not touched, and keep their values through the
    // removals and additions.
    QCOMPARE(q.params().count(), 2);
    QCOMPARE(q.paramByName(QStringLiteral("MINIMO")).asFloat(), 2.0);
    q.open();
    // Sorted by text, Aves now comes before Suínos; the filter still gives two rows.
    QCOMPARE(q.fieldByName(QStringLiteral("DESCRICAO")).asString(), QStringLiteral("Aves"));
    QCOMPARE(q.recordCount(), 2);

    // A parameter whose name goes away is dropped; a new one starts null.
    q.sql().set(1, QStringLiteral("WHERE CODIGO_LINHA >= :minimo AND :NOVO IS NULL"));
    // The text now says :minimo in small letters and is still served by the parameter MINIMO with
    // its value 2. NOVO takes the place of EXCLUIDA, so the count stays at two.
    QCOMPARE(q.params().count(), 2);
    QVERIFY(q.params().findParam(QStringLiteral("novo")));
    QCOMPARE(q.paramByName(QStringLiteral("MINIMO")).asFloat(), 2.0);
    QVERIFY(q.paramByName(QStringLiteral("NOVO")).isNull());
    QVERIFY_THROWS_EXCEPTION(Error, q.paramByName(QStringLiteral("EXCLUIDA")));
}

// The joined text is kept between edits; every edit gives the new text.
void TestQuery::parametersFoundWhateverTheCase_data()
{
    // The rows on '[' and '_' guard a quick comparison of letters: in ASCII a capital differs from
    // its small letter by the bit 0x20, and so does '[' (0x5B) from '{' (0x7B) and '_' (0x5F) from
    // DEL (0x7F). Ignoring that bit for characters that are not letters would join names that
    // differ.
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QString>("found"); // the parameter's own name, "" for none

    QTest::newRow("as written") << "CODIGO_LINHA" << "CODIGO_LINHA";
    QTest::newRow("lower case") << "codigo_linha" << "CODIGO_LINHA";
    QTest::newRow("mixed case, digits") << "Valor_2" << "VALOR_2";
    QTest::newRow("accents, other case") << "situação" << "SITUAÇÃO";
    QTest::newRow("accents, same case") << "SITUAÇÃO" << "SITUAÇÃO";
    QTest::newRow("one letter apart") << "CODIGO_LINHO" << "";
    QTest::newRow("not a letter: '[' and '{'") << "A{" << "";
    QTest::newRow("not a letter: '_' and DEL") << (QStringLiteral("VALOR") + QChar(0x7f) + QLatin1Char('2')) << "";
    QTest::newRow("an accent against its plain letter") << "SITUACAO" << "";
}

void TestQuery::parametersFoundWhateverTheCase()
{
    QFETCH(QString, asked);
    QFETCH(QString, found);

    Params params;
    // Decoded as UTF-8 since one of the names has accents.
    for (const char *name : {"A[", "CODIGO_LINHA", "VALOR_2", "SITUAÇÃO"})
        params.add(QString::fromUtf8(name), FieldType::String);
    const Param *p = params.findParam(asked);
    // A parameter not found gives a null QString, which compares equal to the empty text of the
    // table.
    QCOMPARE(p ? p->name() : QString(), found);
}

// An exact figure binds as its digits, scale and all, whatever the parameter
// held before (the same digits, the same number written otherwise, another type).
void TestQuery::parametersTakeExactFiguresAsTheirText_data()
{
    // The parameter's content beforehand, as text, integer, double or null. The rows with 12.50
    // and 12.5 are equal as numbers but not as texts, so a shortcut that keeps the former value
    // when the number is the same would leave the wrong scale.
    QTest::addColumn<QVariant>("before");
    QTest::addColumn<QString>("figure");
    QTest::newRow("the same digits") << QVariant(QStringLiteral("12.50")) << "12.50";
    QTest::newRow("the same number, another scale") << QVariant(QStringLiteral("12.50")) << "12.5";
    QTest::newRow("a longer text") << QVariant(QStringLiteral("12.5")) << "12.50";
    QTest::newRow("a negative") << QVariant(QStringLiteral("7")) << "-7";
    QTest::newRow("an integer before") << QVariant(qint64(3)) << "3";
    QTest::newRow("a double before") << QVariant(0.5) << "0.5";
    QTest::newRow("null before") << QVariant() << "0";
}

void TestQuery::parametersTakeExactFiguresAsTheirText()
{
    QFETCH(QVariant, before);
    QFETCH(QString, figure);
    // Declared as a text on purpose: taking a figure has to turn the type into Float, while the
    // value itself stays a QString of digits and does not pass through a double.
    Param p(QStringLiteral("P"), FieldType::String);
    p.setValue(before);
    // fromString may give nothing for a text that is no number; the figures of the table are well
    // formed, so the result is used unchecked.
    p.setAsDecimal(*Decimal::fromString(figure));
    QCOMPARE(p.dataType(), FieldType::Float);
    QCOMPARE(p.value().metaType().id(), int(QMetaType::QString));
    QCOMPARE(p.value().toString(), figure);
}

void TestQuery::sqlTextFollowsEveryEdit()
{
    SqlLines lines;
    lines.setLines({QStringLiteral("SELECT 1"), QStringLiteral("FROM DUAL")});
    // The cases are steps of one story on the same lines object: each starts from the text the one
    // before left, so their order matters. For example "insert" expects the SELECT 2 of "set" and
    // the WHERE of "add".
    const struct
    {
        const char *edit;
        std::function<void()> apply;
        QString text;
    } cases[] = {
        {"set", [&] { lines.set(0, QStringLiteral("SELECT 2")); }, QStringLiteral("SELECT 2\nFROM DUAL")},
        {"add", [&] { lines.add(QStringLiteral("WHERE 1 = 1")); }, QStringLiteral("SELECT 2\nFROM DUAL\nWHERE 1 = 1")},
        {"insert", [&] { lines.insert(1, QStringLiteral(", 3")); },
         QStringLiteral("SELECT 2\n, 3\nFROM DUAL\nWHERE 1 = 1")},
        {"removeAt", [&] { lines.removeAt(3); }, QStringLiteral("SELECT 2\n, 3\nFROM DUAL")},
        {"setText", [&] { lines.setText(QStringLiteral("SELECT 4\r\nFROM DUAL\n")); }, QStringLiteral("SELECT 4\nFROM DUAL")},
        {"setText, lone CR and blank line", [&] { lines.setText(QStringLiteral("SELECT 6\rFROM DUAL\n\r\nWHERE 1 = 1")); },
         QStringLiteral("SELECT 6\nFROM DUAL\n\nWHERE 1 = 1")},
        {"clear", [&] { lines.clear(); }, QString()},
        {"setLines", [&] { lines.setLines({QStringLiteral("SELECT 5")}); }, QStringLiteral("SELECT 5")},
        {"setText, LF only", [&] { lines.setText(QStringLiteral("SELECT 7\nFROM DUAL")); }, QStringLiteral("SELECT 7\nFROM DUAL")},
        {"set a line of a text set whole", [&] { lines.set(1, QStringLiteral("FROM T")); }, QStringLiteral("SELECT 7\nFROM T")},
        {"add to a text set whole",
         [&] {
             // Two edits in a row with no reading between them: the add has to work on the lines
             // of a text that was set whole and not yet asked for by line.
             lines.setText(QStringLiteral("SELECT 8\n\nWHERE 1 = 1"));
             lines.add(QStringLiteral("AND 2 = 2"));
         },
         QStringLiteral("SELECT 8\n\nWHERE 1 = 1\nAND 2 = 2")},
        {"remove from a text set whole",
         [&] {
             lines.setText(QStringLiteral("SELECT 9\nFROM DUAL"));
             lines.removeAt(0);
         },
         QStringLiteral("FROM DUAL")},
        {"setText, empty", [&] { lines.setText(QString()); }, QString()},
    };
    for (const auto &c : cases) {
        // Reading the text before the edit makes sure a joined text exists by then. If an edit
        // forgot to discard it, the comparison after apply() would meet this old one.
        const QString before = lines.text();
        QCOMPARE(lines.text(), before);
        c.apply();
        QVERIFY2(lines.text() == c.text, c.edit);
        // The lines are the text's, however it was set.
        QVERIFY2(lines.lines().join(QLatin1Char('\n')) == c.text, c.edit);
        // A text has one line more than it has line breaks, and an empty one has none. "SELECT 6",
        // "FROM DUAL", an empty line and the WHERE make 3 breaks and 4 lines.
        QVERIFY2(lines.count() == (c.text.isEmpty() ? 0 : int(c.text.count(QLatin1Char('\n'))) + 1), c.edit);
    }
}

// Opened again on the same columns a dataset keeps its fields (controls and
// code hold them); other columns, in another order or of another type, are
// taken as the result gives them.
void TestQuery::reopeningKeepsTheFieldsOfTheSameColumns()
{
    Query &q = *m_q;
    q.sql().add(QStringLiteral("SELECT CODIGO_LINHA, DESCRICAO FROM KOVRA.TST_LINHA"));
    q.sql().add(QStringLiteral("WHERE CODIGO_LINHA >= :MINIMO ORDER BY CODIGO_LINHA"));
    // Calculated fields are added while the dataset is closed; once it is open, adding one throws.
    q.addCalculatedField(QStringLiteral("DOBRO"), FieldType::Float);
    q.onCalcFields = [](Query &ds) {
        ds.fieldByName(QStringLiteral("DOBRO")).setAsDecimal(ds.fieldByName(QStringLiteral("CODIGO_LINHA")).asDecimal() * 2);
    };
    q.paramByName(QStringLiteral("MINIMO")).setAsFloat(1);
    q.open();
    const int rows = q.recordCount();
    // The addresses are kept to be compared after each reopening, as a control on a form would
    // hold them.
    Field *descricao = &q.fieldByName(QStringLiteral("DESCRICAO"));
    Field *dobro = &q.fieldByName(QStringLiteral("DOBRO"));
    q.close();
    q.paramByName(QStringLiteral("MINIMO")).setAsFloat(2);
    q.open();
    QCOMPARE(&q.fieldByName(QStringLiteral("DESCRICAO")), descricao);
    QCOMPARE(&q.fieldByName(QStringLiteral("DOBRO")), dobro);
    // MINIMO went from 1 to 2, which leaves out one line.
    QCOMPARE(q.recordCount(), rows - 1);
    QCOMPARE(q.fieldByName(QStringLiteral("CODIGO_LINHA")).asDecimal(), Decimal(2));
    // decimalAt takes a row number counted from 0, unlike recNo, and reads the cell without moving
    // the cursor.
    QCOMPARE(q.decimalAt(0, q.fieldByName(QStringLiteral("CODIGO_LINHA")).index()), Decimal(2));
    // Read through the pointer taken before the dataset was closed: 2 * 2 calculated for the new
    // first row.
    QCOMPARE(dobro->asDecimal(), Decimal(4));

    // Another order of the columns: each field where the result puts it.
    q.sql().set(0, QStringLiteral("SELECT DESCRICAO, CODIGO_LINHA FROM KOVRA.TST_LINHA"));
    q.open();
    // With the columns swapped, the index of a field has to follow the result, or code that reads
    // by index would take a code for a description.
    QCOMPARE(q.field(0).name(), QStringLiteral("DESCRICAO"));
    QCOMPARE(q.field(0).index(), 0);
    QCOMPARE(q.fieldByName(QStringLiteral("CODIGO_LINHA")).index(), 1);
    QCOMPARE(q.fieldByName(QStringLiteral("CODIGO_LINHA")).asDecimal(), Decimal(2));
    // The two columns of the result and DOBRO. The calculated field outlives a change of columns,
    // so the old pointer still serves.
    QCOMPARE(q.fieldCount(), 3);
    QCOMPARE(dobro->asDecimal(), Decimal(4));

    // The same names, one of another type.
    q.sql().set(0, QStringLiteral("SELECT CODIGO_LINHA + 0.5 DESCRICAO, CODIGO_LINHA FROM KOVRA.TST_LINHA"));
    q.open();
    // The name DESCRICAO now stands for 2 + 0.5. A text field kept because the name matched would
    // read the figure with the wrong type.
    QCOMPARE(q.fieldByName(QStringLiteral("DESCRICAO")).dataType(), FieldType::Float);
    QCOMPARE(q.fieldByName(QStringLiteral("DESCRICAO")).asDecimal(), *Decimal::fromString(u"2.5"));
}

void TestQuery::fieldsFoundByNameInEveryResult_data()
{
    QTest::addColumn<QString>("select"); // the columns of a result
    QTest::addColumn<QString>("name");   // as a screen asks for it
    QTest::addColumn<int>("index");      // of the field found; -1: none

    // These selects need no table of their own; each column is a constant whose position tells
    // which field was found.
    QTest::newRow("a name in capitals") << "1 CODIGO, 2 DESCRICAO" << "DESCRICAO" << 1;
    QTest::newRow("a name in small letters") << "1 CODIGO, 2 DESCRICAO" << "descricao" << 1;
    // A doubled name gives two fields, and the lookup has to settle on the first one, index 0.
    QTest::newRow("two columns of one name: the first") << "1 VALOR, 2 VALOR, 3 X" << "valor" << 0;
    QTest::newRow("an alias in mixed case") << "1 \"Quantidade\", 2 X" << "QUANTIDADE" << 0;
    QTest::newRow("an accented alias in other letters") << "1 X, 2 \"Descrição\"" << "DESCRIÇÃO" << 1;
    QTest::newRow("an absent name") << "1 CODIGO" << "NADA" << -1;
}

void TestQuery::fieldsFoundByNameInEveryResult()
{
    QFETCH(QString, select);
    QFETCH(QString, name);
    QFETCH(int, index);

    // The same result read by several datasets, one of them with a
    // calculated field of its own, and by a dataset that read another result
    // before: each finds its fields by name.
    const QString text = QStringLiteral("SELECT ") + select + QStringLiteral(" FROM DUAL");
    Query first(QStringLiteral("data_base")), second(QStringLiteral("data_base")), calculated(QStringLiteral("data_base"));
    // A field of one dataset alone. The others run the same text and must not find EXTRA, which
    // would happen if what is known of a result's names were shared together with one dataset's
    // own fields.
    Field &extra = calculated.addCalculatedField(QStringLiteral("EXTRA"), FieldType::Integer);
    Query &reused = *m_q;
    // The former result has the names that must be gone later: OUTRO and EXTRA, checked in the
    // loop, and NADA, which is the absent name of the last row.
    reused.sql().setText(QStringLiteral("SELECT 1 OUTRO, 2 NADA, 3 EXTRA FROM DUAL"));
    reused.open();
    QVERIFY(reused.findField(QStringLiteral("OUTRO")));
    for (Query *q : {&first, &second, &calculated, &reused}) {
        q->sql().setText(text);
        q->open();
        // A lookup that finds nothing counts as -1, so one comparison covers the found and the
        // absent names.
        const Field *found = q->findField(name);
        QCOMPARE(found ? found->index() : -1, index);
        if (found)
            QCOMPARE(found, &q->field(index));
        QCOMPARE(q->findField(QStringLiteral("OUTRO")), nullptr);
        // Compared by address with the field returned by addCalculatedField: the opening did not
        // replace it.
        QCOMPARE(q->findField(QStringLiteral("EXTRA")), q == &calculated ? &extra : nullptr);
    }
}

void TestQuery::fieldsFollowTheColumnsOfEachResult_data()
{
    // The change is the tail of an ALTER TABLE statement.
    QTest::addColumn<QString>("change"); // of the table, by another session
    QTest::addColumn<QString>("field");
    // Kept as an int so that QTest can hold and print it without knowing the enumeration.
    QTest::addColumn<int>("type");       // FieldType
    QTest::addColumn<int>("size");

    QTest::newRow("a longer text") << "ALTER COLUMN usuario TYPE varchar(60)" << "USUARIO"
                                   << int(FieldType::String) << 60;
    // PostgreSQL does not turn text into numbers by itself in such a change, so USING has to say
    // what becomes of the values. A number's field has size 0.
    QTest::newRow("a text becomes a number") << "ALTER COLUMN usuario TYPE numeric(10) USING NULL" << "USUARIO"
                                            << int(FieldType::Float) << 0;
    QTest::newRow("a column renamed") << "RENAME COLUMN usuario TO operador" << "OPERADOR"
                                      << int(FieldType::String) << 30;
}

void TestQuery::fieldsFollowTheColumnsOfEachResult()
{
    QFETCH(QString, change);
    QFETCH(QString, field);
    QFETCH(int, type);
    QFETCH(int, size);

    // The same text, run again after its table changed, describes other
    // columns: each dataset, new or reopened, takes them as they are now.
    const QString text = QStringLiteral("SELECT * FROM KOVRA.TST_LOG");
    Query &q = *m_q;
    q.sql().setText(text);
    q.open();
    QCOMPARE(q.fieldByName(QStringLiteral("USUARIO")).size(), 30);
    q.close();
    // admin returns the error text of the statement; an empty one means it went through.
    QCOMPARE(m_fx->admin(QStringLiteral("ALTER TABLE kovra.tst_log ") + change), QString());
    Query fresh(QStringLiteral("data_base"));
    fresh.sql().setText(text);
    // The new dataset opens first and the one with a history after it, so both ways of coming by
    // the fields meet the changed table.
    for (Query *dataset : {&fresh, &q}) {
        dataset->open();
        QCOMPARE(dataset->fieldCount(), 4);
        Field *f = dataset->findField(field);
        QVERIFY(f);
        QCOMPARE(int(f->dataType()), type);
        QCOMPARE(f->size(), size);
        QCOMPARE(f->index(), 2);
        // After the renaming the old name has to be gone, not left beside the new one; in the
        // other rows the name is still USUARIO.
        QCOMPARE(dataset->findField(QStringLiteral("USUARIO")) != nullptr, field == QLatin1String("USUARIO"));
    }
}

void TestQuery::fieldsMadeAheadOpenAsTheResultsFields_data()
{
    // Together the rows cover a plan that still holds, one that lacks a later mask, and two that
    // the table has outgrown.
    QTest::addColumn<QString>("change");  // of the table, by another session, after the planning
    QTest::addColumn<bool>("maskAfter");  // a mask declared after the planning
    QTest::addColumn<QString>("field");   // the third column's field
    QTest::addColumn<int>("size");

    QTest::newRow("the columns of the last result") << QString() << false << "USUARIO" << 30;
    QTest::newRow("a mask declared after") << QString() << true << "USUARIO" << 30;
    QTest::newRow("a longer text") << "ALTER COLUMN usuario TYPE varchar(60)" << false << "USUARIO" << 60;
    QTest::newRow("a column renamed") << "RENAME COLUMN usuario TO operador" << false << "OPERADOR" << 30;
}

// A dataset planned ahead of its opening (a form built while the user
// reads) opens with the fields of the result it reads, whatever changed
// since the planning; until then it has none.
void TestQuery::fieldsMadeAheadOpenAsTheResultsFields()
{
    QFETCH(QString, change);
    QFETCH(bool, maskAfter);
    QFETCH(QString, field);
    QFETCH(int, size);

    const QString text = QStringLiteral("SELECT * FROM KOVRA.TST_LOG WHERE ID = 7");
    QCOMPARE(m_fx->admin(QStringLiteral("INSERT INTO kovra.tst_log (id, texto, usuario) VALUES (7, 'x', 'ana')")),
             QString());
    {
        // Run and closed beforehand so that the text has a last result for the planning to go by.
        Query last(QStringLiteral("data_base")); // the text's last result
        last.sql().setText(text);
        last.open();
    }
    Query q(QStringLiteral("data_base"));
    q.sql().setText(text);
    // One mask is declared before the planning and, in one row, another after it. Both have to
    // reach the fields when the dataset opens.
    q.declareDisplayFormat(QStringLiteral("ID"), QStringLiteral("0.00"));
    q.addCalculatedField(QStringLiteral("DOBRO"), FieldType::Float);
    q.onCalcFields = [](Query &ds) {
        ds.fieldByName(QStringLiteral("DOBRO")).setAsDecimal(ds.fieldByName(QStringLiteral("ID")).asDecimal() * 2);
    };
    q.planAhead();
    // What was planned stays out of sight: before the opening the one field that can be found or
    // counted is the calculated one.
    QVERIFY(!q.findField(QStringLiteral("USUARIO")));
    QCOMPARE(q.fieldCount(), 1);
    if (maskAfter)
        q.declareDisplayFormat(QStringLiteral("DATA"), QStringLiteral("dd/mm/yyyy"));
    // The table changes between planning and opening, so the planned columns are wrong by the time
    // the result arrives.
    if (!change.isEmpty())
        QCOMPARE(m_fx->admin(QStringLiteral("ALTER TABLE kovra.tst_log ") + change), QString());
    q.open();
    // Four columns of the table and the calculated field, which comes after them with index 4.
    QCOMPARE(q.fieldCount(), 5);
    QCOMPARE(q.field(2).name(), field);
    QCOMPARE(q.field(2).size(), size);
    // Reading the value too shows that the third field is tied to the third column's cells, not
    // just named after it.
    QCOMPARE(q.field(2).asString(), QStringLiteral("ana"));
    QCOMPARE(q.fieldByName(QStringLiteral("ID")).displayFormat(), QStringLiteral("0.00"));
    QCOMPARE(q.fieldByName(QStringLiteral("DATA")).displayFormat(), maskAfter ? QStringLiteral("dd/mm/yyyy") : QString());
    QCOMPARE(q.fieldByName(QStringLiteral("DOBRO")).index(), 4);
    // 7 * 2, calculated from the ID of the row inserted above.
    QCOMPARE(q.fieldByName(QStringLiteral("DOBRO")).asDecimal(), Decimal(14));

    // Without a connection nothing is planned, and nothing fails.
    Query elsewhere(QStringLiteral("no_such_base"));
    elsewhere.sql().setText(text);
    // Planning is a help in advance and may fall away: with an unknown database the call returns
    // quietly and leaves the dataset without fields.
    elsewhere.planAhead();
    QCOMPARE(elsewhere.fieldCount(), 0);
}

// A name asked again and again finds the field of the columns the dataset
// has now, whatever it found by that very text before.
void TestQuery::fieldsFoundAgainByTheSameName()
{
    // The names are kept in variables so that the very same string is asked for again and again,
    // which is the case a remembered lookup would serve.
    const QString a = QStringLiteral("A"), b = QStringLiteral("B"), calculated = QStringLiteral("CALCULADO");
    Query &q = *m_q;
    // Closes, changes the text and opens: the fields of the former result are out of date from
    // here on.
    const auto reopen = [&q](const QString &text) {
        q.close();
        q.sql().setText(text);
        q.open();
    };
    reopen(QStringLiteral("SELECT 1 AS A, 2 AS B FROM DUAL"));
    QCOMPARE(q.findField(b)->asInteger(), 2);
    QCOMPARE(q.findField(b)->asInteger(), 2);
    // The same name from another string and in other letters has to lead to the same field object.
    QCOMPARE(q.findField(QString(b).toLower()), q.findField(b));
    reopen(QStringLiteral("SELECT 3 AS B FROM DUAL"));
    // B was at index 1 before. A lookup answered from memory would point past the single column of
    // this result.
    QCOMPARE(q.findField(b)->index(), 0);
    QCOMPARE(q.findField(b)->asInteger(), 3);
    QVERIFY(!q.findField(a));
    reopen(QStringLiteral("SELECT 4 AS A FROM DUAL"));
    QVERIFY(!q.findField(b));
    QCOMPARE(q.findField(a)->asInteger(), 4);
    q.close();
    // A name that was not found may exist a moment later: the failed lookup must not be remembered
    // once the calculated field is added.
    QVERIFY(!q.findField(calculated));
    q.addCalculatedField(calculated, FieldType::Integer);
    QCOMPARE(q.findField(calculated)->name(), calculated);

    // A Latin-1 name is found by the text its address holds now: one buffer
    // naming one field, then another, then one of no field.
    reopen(QStringLiteral("SELECT 5 AS A, 6 AS B, 7 AS AB FROM DUAL"));
    // Three bytes, counting the end the compiler adds: room for the two letters of "AB" and its
    // end, the longest text copied in below.
    char name[] = "B\0";
    // The value expected for each text, with 0 for a name that has no field. Repeats and changes
    // alternate, so the same address names the same field twice and then another.
    const std::pair<const char *, int> asked[] = {{"B", 6}, {"B", 6}, {"A", 5}, {"b", 6}, {"AB", 7}, {"A", 5}, {"C", 0}};
    for (const auto &[text, value] : asked) {
        std::strcpy(name, text);
        // QLatin1String copies nothing and points at the buffer, so the address stays the same
        // while the name changes. A memory that went by the address alone would answer B for A.
        Field *found = q.findField(QLatin1String(name));
        QCOMPARE(found ? found->asInteger() : 0, value);
        // Asked through a string of its own, the name gives the same field, or none in both cases.
        QCOMPARE(found, q.findField(QString::fromLatin1(name)));
    }
    std::strcpy(name, "B");
    QCOMPARE(q.fieldByName(QLatin1String(name)).asInteger(), 6);
    reopen(QStringLiteral("SELECT 8 AS B FROM DUAL"));
    // fieldByName with the same buffer and the same text, but on a new result: it has to read 8,
    // not the 6 of the former one.
    QCOMPARE(q.fieldByName(QLatin1String(name)).asInteger(), 8);
    std::strcpy(name, "A");
    // The buffer now names a column this result lacks, and the lookup throws although the address
    // found a field just before.
    QVERIFY_THROWS_EXCEPTION(Error, q.fieldByName(QLatin1String(name)));
}

void TestQuery::cursorMoves()
{
    Query &q = openLinhas();
    QCOMPARE(q.recordCount(), 3);
    QVERIFY(q.bof());
    QVERIFY(!q.eof());
    QCOMPARE(q.recNo(), 1);
    q.next();
    q.next();
    QCOMPARE(q.recNo(), 3);
    // Standing on the last record is not yet the end. eof turns true when a move tries to go past
    // it, and the cursor then stays on record 3.
    QVERIFY(!q.eof());
    q.next();
    QVERIFY(q.eof());
    QCOMPARE(q.recNo(), 3);
    q.prior();
    QCOMPARE(q.recNo(), 2);
    // The return is the distance really moved: from record 2 there is one record to go back, so -5
    // gives -1 and sets bof.
    QCOMPARE(q.moveBy(-5), -1);
    QVERIFY(q.bof());
    // last() sets eof at once, unlike reaching the last record by next().
    q.last();
    QVERIFY(q.eof());
    QCOMPARE(q.fieldByName(QStringLiteral("DESCRICAO")).asString(), QStringLiteral("Aves"));
    q.setRecNo(2);
    QCOMPARE(q.fieldByName(QStringLiteral("CODIGO_LINHA")).asInteger(), 2);

    // Walking the way the screens do visits every record once.
    QList<int> seen;
    // This loop needs the late eof: if it turned true on arriving at record 3, that record would
    // be left out.
    for (q.first(); !q.eof(); q.next())
        seen << q.fieldByName(QStringLiteral("CODIGO_LINHA")).asInteger();
    QCOMPARE(seen, (QList<int>{1, 2, 3}));

    q.close();
    q.sql().setText(QStringLiteral("SELECT * FROM KOVRA.TST_LINHA WHERE 1 = 0"));
    q.open();
    QVERIFY(q.isEmpty());
    // An empty result is at both ends at once and has no record number, and its fields read as
    // null instead of failing.
    QVERIFY(q.bof() && q.eof());
    QCOMPARE(q.recNo(), 0);
    QVERIFY(q.fieldByName(QStringLiteral("DESCRICAO")).isNull());
    q.edit(); // an edit of an empty dataset is an insert
    QCOMPARE(q.state(), DatasetState::Insert);
}

void TestQuery::locateAndBookmarks()
{
    Query &q = openLinhas();
    // "suí" matches Suínos as a beginning and in other letters, so it takes both options. Without
    // CaseInsensitive the capital S stands in the way, and "aves" without options does not find
    // Aves.
    QVERIFY(q.locate(QStringLiteral("DESCRICAO"), QStringLiteral("suí"), Query::CaseInsensitive | Query::PartialKey));
    QCOMPARE(q.recNo(), 2);
    QVERIFY(!q.locate(QStringLiteral("DESCRICAO"), QStringLiteral("suí"), Query::PartialKey));
    QVERIFY(!q.locate(QStringLiteral("DESCRICAO"), QStringLiteral("aves")));
    // A search that fails leaves the cursor where it was.
    QCOMPARE(q.recNo(), 2);
    QVERIFY(q.locate(QStringLiteral("codigo_linha"), 3));
    QCOMPARE(q.recNo(), 3);
    // Several fields are given in one text, parted by semicolons, with the values in a list in the
    // same order. The record has to match them all.
    QVERIFY(q.locate(QStringLiteral("CODIGO_LINHA;DESCRICAO"), QVariantList{1, QStringLiteral("Bovinos")}));
    QCOMPARE(q.recNo(), 1);
    QVERIFY(q.locate(QStringLiteral("VALOR"), QVariant()));
    QCOMPARE(q.recNo(), 3);

    q.setRecNo(2);
    const Bookmark mark = q.bookmark();
    q.close();
    q.open();
    // The bookmark was taken before the dataset was closed and still finds its record in the new
    // opening.
    QVERIFY(q.bookmarkValid(mark));
    q.gotoBookmark(mark);
    QCOMPARE(q.recNo(), 2);
    q.deleteRecord();
    // With its record deleted the bookmark is no longer valid, even though the delete is merely
    // logged so far. Going to it throws, so callers ask bookmarkValid first.
    QVERIFY(!q.bookmarkValid(mark));
    QVERIFY_THROWS_EXCEPTION(Error, q.gotoBookmark(mark));
}

void TestQuery::eventOrder_data()
{
    // One or more steps parted by commas, run in that order by eventOrder.
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("events");
    // Opening lands on the first record, which counts as a scroll without a BeforeScroll, as there
    // was no record to leave.
    QTest::newRow("open") << "open" << QStringList{"BeforeOpen", "AfterOpen", "AfterScroll"};
    QTest::newRow("next") << "next" << QStringList{"BeforeScroll", "AfterScroll"};
    QTest::newRow("edit and post") << "edit,set,post" << QStringList{"BeforeEdit", "AfterEdit", "BeforePost", "AfterPost"};
    // NewRecord comes before AfterInsert, so default values are in place by the time AfterInsert
    // runs.
    QTest::newRow("insert and cancel")
        << "insert,cancel"
        << QStringList{"BeforeInsert", "BeforeScroll", "NewRecord", "AfterInsert", "AfterScroll", "BeforeCancel", "AfterCancel"};
    QTest::newRow("append") << "append" << QStringList{"BeforeInsert", "BeforeScroll", "NewRecord", "AfterInsert", "AfterScroll"};
    QTest::newRow("delete") << "delete" << QStringList{"BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"};
    // Leaving a record under edit ends the edit before the move: a changed one is posted, an
    // untouched one is cancelled, and the scroll events come after either.
    QTest::newRow("moving posts a changed record")
        << "edit,set,next" << QStringList{"BeforeEdit", "AfterEdit", "BeforePost", "AfterPost", "BeforeScroll", "AfterScroll"};
    QTest::newRow("moving cancels an untouched record")
        << "edit,next" << QStringList{"BeforeEdit", "AfterEdit", "BeforeCancel", "AfterCancel", "BeforeScroll", "AfterScroll"};
    QTest::newRow("close") << "close" << QStringList{"BeforeClose", "AfterClose"};
}

void TestQuery::eventOrder()
{
    QFETCH(QString, action);
    QFETCH(QStringList, events);
    EventLog log;
    Query &q = *m_q;
    log.watch(q);
    q.sql().setText(linhas);
    // The log takes the posts and deletes, so this test needs no update statements.
    q.setCachedUpdates(true);
    // The other actions start from an open dataset, and the events of that opening are taken out
    // of the log first.
    if (action != QLatin1String("open")) {
        q.open();
        log.take();
    }
    for (const QString &step : action.split(QLatin1Char(','))) {
        // A step that is not in this chain passes without effect, so a new action in the table
        // needs its branch here.
        if (step == QLatin1String("open")) q.open();
        else if (step == QLatin1String("next")) q.next();
        else if (step == QLatin1String("edit")) q.edit();
        else if (step == QLatin1String("set")) q.fieldByName(QStringLiteral("DESCRICAO")).setAsString(QStringLiteral("x"));
        else if (step == QLatin1String("post")) q.post();
        else if (step == QLatin1String("insert")) q.insert();
        else if (step == QLatin1String("append")) q.append();
        else if (step == QLatin1String("cancel")) q.cancel();
        else if (step == QLatin1String("delete")) q.deleteRecord();
        else if (step == QLatin1String("close")) q.close();
    }
    QCOMPARE(log.take(), events);
}

void TestQuery::beforeEventsCancel_data()
{
    QTest::addColumn<QString>("event");
    for (const char *e : {"beforeOpen", "beforeClose", "beforeEdit", "beforeInsert", "beforePost", "beforeCancel",
                          "beforeDelete", "beforeScroll"})
        QTest::newRow(e) << QString::fromLatin1(e);
}

void TestQuery::beforeEventsCancel()
{
    QFETCH(QString, event);
    Query &q = *m_q;
    q.sql().setText(linhas);
    q.setCachedUpdates(true);
    // abortAction throws Abort, the quiet refusal a handler uses. Each branch checks that the
    // exception reaches the caller and that the dataset is as it was before the action.
    const Query::Event refuse = [](Query &) { abortAction(); };
    if (event == QLatin1String("beforeOpen")) {
        q.beforeOpen = refuse;
        QVERIFY_THROWS_EXCEPTION(Abort, q.open());
        QVERIFY(!q.isActive());
        // The remaining events need an open dataset, and this one has just refused to open.
        return;
    }
    q.open();
    if (event == QLatin1String("beforeClose")) {
        q.beforeClose = refuse;
        QVERIFY_THROWS_EXCEPTION(Abort, q.close());
        QVERIFY(q.isActive());
    } else if (event == QLatin1String("beforeEdit")) {
        q.beforeEdit = refuse;
        QVERIFY_THROWS_EXCEPTION(Abort, q.edit());
        QCOMPARE(q.state(), DatasetState::Browse);
    } else if (event == QLatin1String("beforeInsert")) {
        q.beforeInsert = refuse;
        QVERIFY_THROWS_EXCEPTION(Abort, q.insert());
        QCOMPARE(q.state(), DatasetState::Browse);
        QCOMPARE(q.recordCount(), 3);
    } else if (event == QLatin1String("beforePost")) {
        q.beforePost = refuse;
        // The refused post keeps the record in edit with the typed value, so the user loses
        // nothing, and the log stays empty.
        q.edit();
        q.fieldByName(QStringLiteral("DESCRICAO")).setAsString(QStringLiteral("Novo"));
        QVERIFY_THROWS_EXCEPTION(Abort, q.post());
        QCOMPARE(q.state(), DatasetState::Edit);
        QCOMPARE(q.fieldByName(QStringLiteral("DESCRICAO")).asString(), QStringLiteral("Novo"));
        QVERIFY(!q.updatesPending());
    } else if (event == QLatin1String("beforeCancel")) {
        q.beforeCancel = refuse;
        // An insert to have something to cancel; the refusal leaves it standing in the Insert
        // state.
        q.insert();
        QVERIFY_THROWS_EXCEPTION(Abort, q.cancel());
        QCOMPARE(q.state(), DatasetState::Insert);
    } else if (event == QLatin1String("beforeDelete")) {
        q.beforeDelete = refuse;
        QVERIFY_THROWS_EXCEPTION(Abort, q.deleteRecord());
        QCOMPARE(q.recordCount(), 3);
        QVERIFY(!q.updatesPending());
    } else if (event == QLatin1String("beforeScroll")) {
        // Set after the opening, so the refusal falls on next() and the cursor has to stay on
        // record 1.
        q.beforeScroll = refuse;
        QVERIFY_THROWS_EXCEPTION(Abort, q.next());
        QCOMPARE(q.recNo(), 1);
    }
}

void TestQuery::fieldRulesAndTexts()
{
    Query &q = openLinhas();
    Field &valor = q.fieldByName(QStringLiteral("VALOR"));
    Field &data = q.fieldByName(QStringLiteral("DATA_CADASTRO"));
    Field &descricao = q.fieldByName(QStringLiteral("DESCRICAO"));

    QVERIFY_THROWS_EXCEPTION(Error, valor.setAsFloat(1)); // browsing
    // The mask is written with a comma for groups and a point for decimals, but shows them the
    // Portuguese way: 10.5 becomes "10,50". asString leaves the mask aside and gives "10,5".
    valor.setDisplayFormat(QStringLiteral("#,##0.00"));
    QCOMPARE(valor.displayText(), QStringLiteral("10,50"));
    QCOMPARE(valor.asString(), QStringLiteral("10,5"));
    QCOMPARE(data.displayText(), QStringLiteral("10/01/2024 08:30:00"));
    data.setDisplayFormat(QStringLiteral("dd/mm/yyyy"));
    QCOMPARE(data.displayText(), QStringLiteral("10/01/2024"));

    q.edit();
    // Typed text is read the Portuguese way: the point parts the thousands and the comma starts
    // the decimals, so this is 1234.5. The text offered for editing has no group point.
    valor.setAsString(QStringLiteral("1.234,5"));
    QCOMPARE(valor.asFloat(), 1234.5);
    QCOMPARE(valor.displayText(), QStringLiteral("1.234,50"));
    QCOMPARE(valor.editText(), QStringLiteral("1234,5"));
    // A text that can't be read throws before anything is stored; the former figure is still
    // there.
    QVERIFY_THROWS_EXCEPTION(Error, valor.setAsString(QStringLiteral("abc")));
    QCOMPARE(valor.asFloat(), 1234.5);
    // Emptying a number's text makes the field null, not zero.
    valor.setAsString(QString());
    QVERIFY(valor.isNull());
    // A date typed without a time is midnight of that day, and a day the month does not have is
    // refused.
    data.setAsString(QStringLiteral("31/01/2024"));
    QCOMPARE(data.asDateTime(), QDateTime(QDate(2024, 1, 31), QTime(0, 0)));
    QVERIFY_THROWS_EXCEPTION(Error, data.setAsString(QStringLiteral("31/02/2024")));

    QStringList changes;
    descricao.onChange = [&](Field &f) { changes << f.asString(); };
    // The check reads the new value through the field itself, so the value is already visible when
    // onValidate runs.
    descricao.onValidate = [](Field &f) {
        if (f.asString().isEmpty())
            throw Error(QStringLiteral("Descrição obrigatória"));
    };
    descricao.setAsString(QStringLiteral("Bovinos de corte"));
    // The throw from onValidate puts the former text back, and onChange is not called: the list
    // holds the one accepted change.
    QVERIFY_THROWS_EXCEPTION(Error, descricao.setAsString(QString()));
    QCOMPARE(descricao.asString(), QStringLiteral("Bovinos de corte"));
    QCOMPARE(changes, QStringList{QStringLiteral("Bovinos de corte")});

    // Refusals name the caption the user reads; the column only in the details.
    descricao.setReadOnly(true);
    descricao.setDisplayLabel(QStringLiteral("Descrição"));
    try {
        descricao.setAsString(QStringLiteral("x"));
        QFAIL("a read-only field took a value");
    } catch (const Error &e) {
        QCOMPARE(e.message(), QStringLiteral("O campo \"Descrição\" não pode ser alterado."));
        QVERIFY2(e.details().contains(QLatin1String("DESCRICAO")), qPrintable(e.details()));
    }
    descricao.setReadOnly(false);
    // Posting returns the record to browsing; the next value is refused for that reason, and the
    // details name the dataset given in init.
    q.post();
    try {
        descricao.setAsString(QStringLiteral("x"));
        QFAIL("a field took a value while its record was not in edit");
    } catch (const Error &e) {
        QCOMPARE(e.message(), QStringLiteral("O registro não está em alteração nem em inclusão: o valor de \"Descrição\" "
                                             "não pode ser mudado."));
        QVERIFY2(e.details().contains(QLatin1String("Q_Linha")), qPrintable(e.details()));
    }
    q.edit();

    // Oracle keeps no empty texts, and a float read as an integer rounds halves to even.
    descricao.onValidate = nullptr;
    descricao.setAsString(QString());
    QVERIFY(descricao.isNull());
    descricao.setAsString(QStringLiteral("Bovinos de corte"));
    // 2.5 lies halfway between 2 and 3 and goes to the even 2; 3.5 goes to 4.
    valor.setAsFloat(2.5);
    QCOMPARE(valor.asInteger(), 2);
    valor.setAsFloat(3.5);
    QCOMPARE(valor.asInteger(), 4);
    // Leaves VALOR null so that the post meets the required field empty.
    valor.clear();

    valor.setRequired(true);
    try {
        q.post();
        QFAIL("a required field was left null");
    } catch (const Error &e) {
        // No caption was given to this field, so the message falls back on the column's name.
        QCOMPARE(e.message(), QStringLiteral("O campo \"VALOR\" deve ser preenchido."));
    }
    // The failed post leaves the record in edit: filling the field and posting again is enough.
    QCOMPARE(q.state(), DatasetState::Edit);
    valor.setAsFloat(3);
    q.post();
    QCOMPARE(q.state(), DatasetState::Browse);
    QCOMPARE(descricao.asString(), QStringLiteral("Bovinos de corte"));
}

// A yes-or-no column shows, is edited and is typed back in the user's words,
// or in the words a screen gives it.
void TestQuery::booleanFieldsReadInPortuguese()
{
    Query &q = *m_q;
    q.sql().setText(QStringLiteral("SELECT CODIGO_LINHA, VALOR > 10 ACIMA FROM KOVRA.TST_LINHA ORDER BY CODIGO_LINHA"));
    q.setCachedUpdates(true);
    q.open();
    Field &acima = q.fieldByName(QStringLiteral("ACIMA"));
    QCOMPARE(acima.dataType(), FieldType::Boolean);
    QVERIFY(acima.asBoolean());
    QCOMPARE(acima.displayText(), QStringLiteral("Sim"));
    QCOMPARE(acima.editText(), QStringLiteral("Sim"));
    q.edit();
    const struct
    {
        const char *typed;
        // Full words, single letters and the English form, in whatever case. The value alternates,
        // so a text passed over in silence would leave the former value and be noticed.
        bool value;
    } typedTexts[] = {{"Não", false}, {"sim", true}, {"NÃO", false}, {"S", true}, {"N", false}, {"True", true}};
    for (const auto &t : typedTexts) {
        acima.setAsString(QString::fromUtf8(t.typed));
        QCOMPARE(acima.asBoolean(), t.value);
        QCOMPARE(acima.displayText(), t.value ? QStringLiteral("Sim") : QStringLiteral("Não"));
    }
    try {
        acima.setAsString(QStringLiteral("talvez"));
        QFAIL("a text that is neither yes nor no was taken");
    } catch (const Error &e) {
        QCOMPARE(e.message(), QStringLiteral("Valor inválido em \"ACIMA\": informe Sim ou Não."));
    }

    acima.setDisplayValues(QStringLiteral("Ativo;Inativo"));
    // Still true from the last accepted text: the refused "talvez" did not change the field.
    QCOMPARE(acima.displayText(), QStringLiteral("Ativo"));
    acima.setAsString(QStringLiteral("inativo"));
    QVERIFY(!acima.asBoolean());
    QCOMPARE(acima.displayText(), QStringLiteral("Inativo"));
    QCOMPARE(acima.editText(), QStringLiteral("Inativo"));
    // The word for true comes first and the one for false after the semicolon. An empty second
    // word is allowed and shows nothing for false.
    acima.setDisplayValues(QStringLiteral("X;"));
    acima.setAsBoolean(false);
    QCOMPARE(acima.displayText(), QString());
    q.cancel();
}

void TestQuery::oldAndNewValues()
{
    Query &q = openLinhas();
    Field &descricao = q.fieldByName(QStringLiteral("DESCRICAO"));
    q.edit();
    descricao.setAsString(QStringLiteral("Bois"));
    // During the edit both values can be read: the one the database gave and the one typed.
    QCOMPARE(descricao.oldValue().toString(), QStringLiteral("Bovinos"));
    QCOMPARE(descricao.newValue().toString(), QStringLiteral("Bois"));
    q.post();
    QCOMPARE(q.updateStatus(), UpdateStatus::Modified);
    q.edit();
    descricao.setAsString(QStringLiteral("Gado"));
    q.post();
    // Cached changes keep the value the database gave.
    QCOMPARE(descricao.oldValue().toString(), QStringLiteral("Bovinos"));
    // Empties the log without any applyUpdates, so nothing reaches the database. The current
    // values become the old ones, and the status goes back to Unmodified.
    q.commitUpdates();
    QCOMPARE(descricao.oldValue().toString(), QStringLiteral("Gado"));
    QCOMPARE(q.updateStatus(), UpdateStatus::Unmodified);
    q.insert();
    // A new record has no former row, so its old values are null.
    QVERIFY(descricao.oldValue().isNull());
    QCOMPARE(q.updateStatus(), UpdateStatus::Inserted);
}

void TestQuery::blobModifiedFlag()
{
    Query &q = openLinhas();
    Field &foto = q.fieldByName(QStringLiteral("FOTO"));
    Field &descricao = q.fieldByName(QStringLiteral("DESCRICAO"));
    q.edit();
    QVERIFY(!foto.isModified());
    descricao.setAsString(QStringLiteral("x"));
    // The flag of a field speaks for blobs: a changed text does not raise it. The dataset's own
    // isModified covers the whole record.
    QVERIFY(!descricao.isModified());
    // The length is given because the bytes are data, not text; the database is asked for the same
    // 4 below.
    foto.setAsBlob(QByteArray("\x89PNG", 4));
    QVERIFY(foto.isModified());
    QVERIFY(q.isModified());
    q.post();
    // The post takes the blob into the log and lowers the field's flag.
    QVERIFY(!foto.isModified());
    q.applyUpdates();
    QCOMPARE(m_fx->scalar(QStringLiteral("select length(foto) from kovra.tst_linha where codigo_linha = 1")).toInt(), 4);

    // Writing the same bytes again still counts as a change of the blob.
    q.commitUpdates();
    q.edit();
    foto.setAsBlob(QByteArray("\x89PNG", 4));
    q.post();
    QVERIFY(q.updatesPending());
}

void TestQuery::cachedUpdatesApplyOnceInOrder()
{
    QVERIFY(m_fx->admin(QStringLiteral("insert into kovra.tst_linha (codigo_linha, descricao) values (4, 'Ovinos')")).isEmpty());
    Query &q = openLinhas();
    // Renumber a key (the modify finds the row by its old key), add one, delete one.
    q.first();
    q.edit();
    q.fieldByName(QStringLiteral("CODIGO_LINHA")).setAsFloat(1);
    q.fieldByName(QStringLiteral("DESCRICAO")).setAsString(QStringLiteral("Bovinos Premium"));
    q.post();
    q.append();
    q.fieldByName(QStringLiteral("CODIGO_LINHA")).setAsFloat(50);
    q.fieldByName(QStringLiteral("DESCRICAO")).setAsString(QStringLiteral("Caprinos"));
    q.fieldByName(QStringLiteral("DATA_CADASTRO")).setAsDateTime(QDateTime(QDate(2024, 3, 1), QTime(9, 15)));
    q.post();
    QVERIFY(q.locate(QStringLiteral("CODIGO_LINHA"), 4));
    q.deleteRecord();
    QVERIFY(q.updatesPending());
    // Four lines, one added and one deleted make four in the dataset. The database has four as
    // well, but still the original ones, as nothing was applied.
    QCOMPARE(q.recordCount(), 4);
    QCOMPARE(m_fx->scalar(QStringLiteral("select count(*) from kovra.tst_linha")).toInt(), 4);

    q.applyUpdates();
    QCOMPARE(m_fx->scalar(QStringLiteral("select string_agg(codigo_linha || ':' || descricao, ',' order by codigo_linha) "
                                         "from kovra.tst_linha"))
                 .toString(),
             QStringLiteral("1:Bovinos Premium,2:Suínos,3:Aves,50:Caprinos"));
    QCOMPARE(m_fx->scalar(QStringLiteral("select data_cadastro::text from kovra.tst_linha where codigo_linha = 50")).toString(),
             QStringLiteral("2024-03-01 09:15:00"));
    // The log stays until committed, and applying it again writes nothing twice.
    QVERIFY(q.updatesPending());
    q.applyUpdates();
    q.commitUpdates();
    QVERIFY(!q.updatesPending());

    // A renumbered row is found by the key the database now holds.
    QVERIFY(q.locate(QStringLiteral("CODIGO_LINHA"), 50));
    q.edit();
    // After the commit the old key is 50, the value this dataset wrote itself. The modify has to
    // look for that one, and the list below shows 51 alone, with no second row.
    q.fieldByName(QStringLiteral("CODIGO_LINHA")).setAsFloat(51);
    q.post();
    q.applyUpdates();
    QCOMPARE(m_fx->scalar(QStringLiteral("select string_agg(codigo_linha::text, ',') from kovra.tst_linha "
                                         "where descricao = 'Caprinos'"))
                 .toString(),
             QStringLiteral("51"));
}

void TestQuery::failedApplyWritesNothingAndRetries()
{
    Query &q = openLinhas();
    // The insert and the change are logged ahead of the delete, so they have run on the server by
    // the time the delete fails.
    q.append();
    q.fieldByName(QStringLiteral("CODIGO_LINHA")).setAsFloat(60);
    q.fieldByName(QStringLiteral("DESCRICAO")).setAsString(QStringLiteral("Peixes"));
    q.post();
    q.first();
    q.edit();
    q.fieldByName(QStringLiteral("DESCRICAO")).setAsString(QStringLiteral("Bovinos 2"));
    q.post();
    QVERIFY(q.locate(QStringLiteral("CODIGO_LINHA"), 3)); // has an item: the delete breaks a foreign key
    q.deleteRecord();

    QVERIFY_THROWS_EXCEPTION(DatabaseError, q.applyUpdates());
    // Neither the insert nor the change is left: the apply is one unit, undone as a whole when one
    // statement fails.
    QCOMPARE(m_fx->scalar(QStringLiteral("select count(*) from kovra.tst_linha where codigo_linha = 60 "
                                         "or descricao = 'Bovinos 2'"))
                 .toInt(),
             0);
    // The entries are still in the log, unmarked, so the same call can be made again once the
    // cause is gone.
    QVERIFY(q.updatesPending());

    QVERIFY(m_fx->admin(QStringLiteral("delete from kovra.tst_item where codigo_linha = 3")).isEmpty());
    q.applyUpdates();
    QCOMPARE(m_fx->scalar(QStringLiteral("select string_agg(codigo_linha || ':' || descricao, ',' order by codigo_linha) "
                                         "from kovra.tst_linha"))
                 .toString(),
             QStringLiteral("1:Bovinos 2,2:Suínos,60:Peixes"));
}

void TestQuery::recordEditSaveProtocol()
{
    // Save: start a transaction when none is active, post, apply, the screen's
    // commit hook, commit, then empty the log; on error roll back and edit again.
    Query &q = openLinhas();
    Database &db = m_fx->db();
    bool hookFails = true;
    // The screen's own statement runs on the same connection inside the save's transaction, so a
    // rollback takes its row away too.
    auto onCommit = [&] {
        db.execSql(QStringLiteral("INSERT INTO KOVRA.TST_LOG (ID, TEXTO) VALUES (1, 'observações')"));
        if (hookFails)
            throw Error(QStringLiteral("Observação recusada"));
    };
    auto save = [&] {
        // The transaction starts before the post, so that writes made during the post would belong
        // to it as well.
        if (!db.inTransaction())
            db.startTransaction();
        try {
            q.post();
            q.applyUpdates();
            onCommit();
            if (db.inTransaction())
                db.commit();
        } catch (...) {
            // A failed statement or the hook itself may have ended the transaction, so it is asked
            // for before the rollback.
            if (db.inTransaction())
                db.rollback();
            // The post may have taken the record out of edit; putting it back lets the user
            // correct it and save again. The exception goes on to the screen.
            q.edit();
            throw;
        }
        // Emptied after the commit has succeeded. Done earlier, a failed commit would leave the
        // record out of both the database and the log.
        q.commitUpdates();
    };

    q.append();
    q.fieldByName(QStringLiteral("CODIGO_LINHA")).setAsFloat(70);
    q.fieldByName(QStringLiteral("DESCRICAO")).setAsString(QStringLiteral("Bubalinos"));
    QVERIFY_THROWS_EXCEPTION(Error, save());
    // The appended record is now under Edit, but its entry in the log is still an insert, which is
    // why the next save can create the row.
    QCOMPARE(q.state(), DatasetState::Edit);
    QVERIFY(q.updatesPending());
    QCOMPARE(m_fx->scalar(QStringLiteral("select count(*) from kovra.tst_linha where codigo_linha = 70")).toInt(), 0);
    QCOMPARE(m_fx->scalar(QStringLiteral("select count(*) from kovra.tst_log")).toInt(), 0);

    hookFails = false;
    q.fieldByName(QStringLiteral("DESCRICAO")).setAsString(QStringLiteral("Búfalos"));
    save();
    QCOMPARE(q.state(), DatasetState::Browse);
    QVERIFY(!q.updatesPending());
    // One row with the corrected text: the retry inserted the record, once, as it stands after the
    // second edit.
    QCOMPARE(m_fx->scalar(QStringLiteral("select count(*) || ' ' || max(descricao) from kovra.tst_linha "
                                         "where codigo_linha = 70"))
                 .toString(),
             QStringLiteral("1 Búfalos"));
    // The row of the first try went with the rollback; the one of the second is left.
    QCOMPARE(m_fx->scalar(QStringLiteral("select count(*) from kovra.tst_log")).toInt(), 1);
}

void TestQuery::applyInsideSaveWritesOnce()
{
    // An item dataset applies its update in its after-post event, and the
    // record-edit save then applies again: the row is written once.
    Query &q = openLinhas();
    // Applies inside the post itself, so the applyUpdates of the save that follows finds the entry
    // already written.
    q.afterPost = [](Query &self) {
        if (self.updatesPending())
            self.applyUpdates();
    };
    Database &db = m_fx->db();
    db.startTransaction();
    q.append();
    q.fieldByName(QStringLiteral("CODIGO_LINHA")).setAsFloat(80);
    q.post();
    q.applyUpdates();
    // The row is gone from the database, so the marks of what was written have to fall with the
    // transaction. If they stayed, the second save would take the insert as done and write
    // nothing, or update a row that is not there.
    db.rollback(); // the save failed after the writes
    q.edit();
    q.fieldByName(QStringLiteral("DESCRICAO")).setAsString(QStringLiteral("Equinos"));
    db.startTransaction();
    q.post();
    q.applyUpdates();
    db.commit();
    q.commitUpdates();
    // One row with the text of the second save: neither lost by the rollback nor written twice.
    QCOMPARE(m_fx->scalar(QStringLiteral("select count(*) || ' ' || max(descricao) from kovra.tst_linha "
                                         "where codigo_linha = 80"))
                 .toString(),
             QStringLiteral("1 Equinos"));
}

void TestQuery::cancelUpdatesRevertsEverything()
{
    Query &q = openLinhas();
    q.first();
    q.edit();
    q.fieldByName(QStringLiteral("DESCRICAO")).setAsString(QStringLiteral("mudado"));
    q.post();
    q.append();
    q.fieldByName(QStringLiteral("CODIGO_LINHA")).setAsFloat(90);
    q.post();
    // Deletes a line from the middle, so that the reverting has to put it back in its place and
    // not at the end.
    q.setRecNo(2);
    q.deleteRecord();
    q.first();
    q.edit();
    // Left in edit without a post: cancelUpdates has to drop this value together with the logged
    // changes.
    q.fieldByName(QStringLiteral("VALOR")).setAsFloat(99);
    q.cancelUpdates();
    QCOMPARE(q.state(), DatasetState::Browse);
    QVERIFY(!q.updatesPending());
    QStringList rows;
    for (q.first(); !q.eof(); q.next())
        rows << q.fieldByName(QStringLiteral("DESCRICAO")).asString() + QLatin1Char('=') + q.fieldByName(QStringLiteral("VALOR")).asString();
    // The added line is gone, the deleted one is second again, and the null VALOR of Aves reads as
    // an empty text.
    QCOMPARE(rows, (QStringList{"Bovinos=10,5", "Suínos=20,25", "Aves="}));
    // With the log empty, applying writes nothing.
    q.applyUpdates();
    QCOMPARE(m_fx->scalar(QStringLiteral("select count(*) from kovra.tst_linha")).toInt(), 3);
}

void TestQuery::withoutCacheWritesAtOnce()
{
    Query &q = openLinhas(false);
    q.first();
    q.edit();
    q.fieldByName(QStringLiteral("DESCRICAO")).setAsString(QStringLiteral("Bovinos já"));
    // No applyUpdates follows: without the cache the post runs the statement.
    q.post();
    QCOMPARE(m_fx->scalar(QStringLiteral("select descricao from kovra.tst_linha where codigo_linha = 1")).toString(),
             QStringLiteral("Bovinos já"));

    q.append();
    q.fieldByName(QStringLiteral("CODIGO_LINHA")).setAsFloat(2); // the key is taken
    QVERIFY_THROWS_EXCEPTION(DatabaseError, q.post());
    // The database refused the row, and the record stays in insertion with its values. A free key
    // and another post are enough.
    QCOMPARE(q.state(), DatasetState::Insert);
    q.fieldByName(QStringLiteral("CODIGO_LINHA")).setAsFloat(95);
    q.post();
    QCOMPARE(m_fx->scalar(QStringLiteral("select count(*) from kovra.tst_linha where codigo_linha = 95")).toInt(), 1);
    // The cursor is on the record just posted, and the delete too reaches the database at once.
    q.deleteRecord();
    QCOMPARE(m_fx->scalar(QStringLiteral("select count(*) from kovra.tst_linha where codigo_linha = 95")).toInt(), 0);

    // Without a cache or update statements a post has nowhere to go. It must refuse and stay in
    // edit, not drop the change in silence.
    q.setUpdateObject(nullptr);
    q.first();
    q.edit();
    q.fieldByName(QStringLiteral("DESCRICAO")).setAsString(QStringLiteral("sem destino"));
    try {
        q.post();
        QFAIL("a record without update statements was posted");
    } catch (const Error &e) {
        QVERIFY2(e.message().contains(QStringLiteral("não tem instruções de gravação")), qPrintable(e.message()));
    }
    QCOMPARE(q.state(), DatasetState::Edit);
}

void TestQuery::postComparesWithTheRowAsItsEditRead_data()
{
    // What an edit does before its post; then what is pending, the old value
    // of DESCRICAO, and the rows the database holds once applied.
    QTest::addColumn<bool>("cached");
    // The steps leave a record in edit; the test itself reads the old value and posts.
    QTest::addColumn<std::function<void(Query &)>>("edits");
    QTest::addColumn<bool>("pending");
    QTest::addColumn<QString>("oldDescricao");
    QTest::addColumn<QString>("rows");
    // The rows run after this function has returned, so they capture the helper by copy ([=]), not
    // by reference.
    auto field = [](Query &q, const char *name) -> Field & { return q.fieldByName(QLatin1String(name)); };
    // VALOR keeps four decimals in the database, hence 10.5000.
    const QString unchanged = QStringLiteral("1:Bovinos:10.5000,2:Suínos:20.2500,3:Aves:");
    QTest::newRow("the same text again") << true << std::function<void(Query &)>([=](Query &q) {
        q.edit();
        field(q, "DESCRICAO").setAsString(QStringLiteral("Bovinos"));
    }) << false << QStringLiteral("Bovinos") << unchanged;
    // 10.50 and 10.5000 are the same number in other digits, so the post finds nothing changed.
    QTest::newRow("the same figure written otherwise") << true << std::function<void(Query &)>([=](Query &q) {
        q.edit();
        field(q, "VALOR").setAsDecimal(*Decimal::fromString(u"10.50"));
    }) << false << QStringLiteral("Bovinos") << unchanged;
    // A difference in the fourth decimal is a change; a comparison with some tolerance would lose
    // it.
    QTest::newRow("a figure changed in its last digit") << true << std::function<void(Query &)>([=](Query &q) {
        q.edit();
        field(q, "VALOR").setAsDecimal(*Decimal::fromString(u"10.5001"));
    }) << true << QStringLiteral("Bovinos") << QStringLiteral("1:Bovinos:10.5001,2:Suínos:20.2500,3:Aves:");
    QTest::newRow("cancelled, then another row edited") << true << std::function<void(Query &)>([=](Query &q) {
        q.edit();
        field(q, "DESCRICAO").setAsString(QStringLiteral("Bois"));
        q.cancel();
        q.next();
        q.edit();
        field(q, "DESCRICAO").setAsString(QStringLiteral("Porcos"));
    }) << true << QStringLiteral("Suínos") << QStringLiteral("1:Bovinos:10.5000,2:Porcos:20.2500,3:Aves:");
    // With the cache, the old value goes back to what the database gave, across two edits:
    // Bovinos, not Bois.
    QTest::newRow("posted, then edited again") << true << std::function<void(Query &)>([=](Query &q) {
        q.edit();
        field(q, "DESCRICAO").setAsString(QStringLiteral("Bois"));
        q.post();
        q.edit();
        field(q, "DESCRICAO").setAsString(QStringLiteral("Gado"));
    }) << true << QStringLiteral("Bovinos") << QStringLiteral("1:Gado:10.5000,2:Suínos:20.2500,3:Aves:");
    // Without the cache the first post already changed the database, so the second edit starts
    // from Frangos. Nothing is left pending either way.
    QTest::newRow("written at once, edited twice") << false << std::function<void(Query &)>([=](Query &q) {
        q.last();
        q.edit();
        field(q, "DESCRICAO").setAsString(QStringLiteral("Frangos"));
        q.post();
        q.edit();
        field(q, "DESCRICAO").setAsString(QStringLiteral("Galinhas"));
    }) << false << QStringLiteral("Frangos") << QStringLiteral("1:Bovinos:10.5000,2:Suínos:20.2500,3:Galinhas:");
}

void TestQuery::postComparesWithTheRowAsItsEditRead()
{
    QFETCH(bool, cached);
    QFETCH(std::function<void(Query &)>, edits);
    QFETCH(bool, pending);
    QFETCH(QString, oldDescricao);
    QFETCH(QString, rows);
    Query &q = openLinhas(cached);
    q.first();
    edits(q);
    // Read before the post, while the edit is still open.
    QCOMPARE(q.fieldByName(QStringLiteral("DESCRICAO")).oldValue().toString(), oldDescricao);
    q.post();
    QCOMPARE(q.updatesPending(), pending);
    if (cached)
        q.applyUpdates();
    QCOMPARE(m_fx->scalar(QStringLiteral("select string_agg(codigo_linha || ':' || descricao || ':' || "
                                         "coalesce(valor::text, ''), ',' order by codigo_linha) from kovra.tst_linha"))
                 .toString(),
             rows);
}

void TestQuery::masterDetail()
{
    Query &master = openLinhas();
    DataSource ds(&master);
    Query detail(QStringLiteral("Data_Base"));
    detail.sql().add(QStringLiteral("SELECT CODIGO_ITEM, DESCRICAO FROM KOVRA.TST_ITEM"));
    detail.sql().add(QStringLiteral("WHERE CODIGO_LINHA = :CODIGO_LINHA ORDER BY CODIGO_ITEM"));
    // The link goes by name: the parameter CODIGO_LINHA of the detail takes the value of the
    // master's field of that name.
    detail.setMasterSource(&ds);
    detail.open();
    // Walks the detail as it stands; the test does not reopen it, so a changed list means the
    // master's move did.
    auto items = [&] {
        QStringList names;
        for (detail.first(); !detail.eof(); detail.next())
            names << detail.fieldByName(QStringLiteral("DESCRICAO")).asString();
        return names.join(QLatin1Char(','));
    };
    QCOMPARE(items(), QStringLiteral("Picanha,Alcatra"));
    master.next();
    QCOMPARE(items(), QStringLiteral("Lombo"));
    QVERIFY(master.locate(QStringLiteral("CODIGO_LINHA"), 3));
    QCOMPARE(items(), QStringLiteral("Frango"));
    master.insert();
    QCOMPARE(items(), QString());
    master.cancel();
    QCOMPARE(items(), QStringLiteral("Frango"));
    master.close();
    master.open();
    QCOMPARE(items(), QStringLiteral("Picanha,Alcatra"));
}

void TestQuery::calculatedFields()
{
    Query &q = *m_q;
    q.sql().setText(linhas);
    q.setCachedUpdates(true);
    Field &dobro = q.addCalculatedField(QStringLiteral("DOBRO"), FieldType::Float);
    Field &rotulo = q.addCalculatedField(QStringLiteral("ROTULO"), FieldType::String, 60);
    // Counts the runs of the handler, to show that opening calculates once per row, three times
    // here.
    int calls = 0;
    q.onCalcFields = [&](Query &self) {
        ++calls;
        self.fieldByName(QStringLiteral("DOBRO")).setAsFloat(self.fieldByName(QStringLiteral("VALOR")).asFloat() * 2);
        self.fieldByName(QStringLiteral("ROTULO")).setAsString(QStringLiteral("(%1) %2").arg(
            self.fieldByName(QStringLiteral("CODIGO_LINHA")).asInteger()).arg(self.fieldByName(QStringLiteral("DESCRICAO")).asString()));
    };
    q.open();
    QCOMPARE(calls, 3);
    QVERIFY(dobro.isCalculated());
    QCOMPARE(dobro.asFloat(), 21.0);
    QCOMPARE(rotulo.asString(), QStringLiteral("(1) Bovinos"));
    q.next();
    // 20.25 * 2: the value belongs to the row, so it changes with the cursor.
    QCOMPARE(dobro.asFloat(), 40.5);
    QVERIFY_THROWS_EXCEPTION(Error, q.addCalculatedField(QStringLiteral("OUTRO"), FieldType::Float));
    q.edit();
    q.fieldByName(QStringLiteral("VALOR")).setAsFloat(1);
    // Recalculated as soon as VALOR is set, before the post: 1 * 2.
    QCOMPARE(dobro.asFloat(), 2.0);
    // The comma makes two steps of one expression: a new handler is set, then a value, which runs
    // it. A handler may write calculated fields; writing VALOR, a column of the result, is
    // refused.
    QVERIFY_THROWS_EXCEPTION(Error, q.onCalcFields = [](Query &self) {
        self.fieldByName(QStringLiteral("VALOR")).setAsFloat(0);
    }, q.fieldByName(QStringLiteral("VALOR")).setAsFloat(3));
    q.cancel();
    // The handler now in place does not set DOBRO, so 40.5 has to come back with the cancelled row
    // and not from a new calculation.
    QCOMPARE(dobro.asFloat(), 40.5);
}

void TestQuery::copyOpensAsTheOriginal()
{
    Query &q = *m_q;
    q.sql().setText(QStringLiteral("SELECT CODIGO_LINHA, VALOR FROM KOVRA.TST_LINHA\n"
                                   " WHERE DATA_CADASTRO >= :DESDE ORDER BY CODIGO_LINHA"));
    Param &desde = q.paramByName(QStringLiteral("DESDE"));
    desde.setDataType(FieldType::DateTime);
    desde.setValue(QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
    q.addCalculatedField(QStringLiteral("DOBRO"), FieldType::Float);
    // Records which dataset the handler is given: the copy has to pass itself, not the original.
    QList<Query *> opened;
    q.afterOpen = [&](Query &self) { opened << &self; };
    q.onCalcFields = [](Query &self) {
        self.fieldByName(QStringLiteral("DOBRO")).setAsFloat(self.fieldByName(QStringLiteral("VALOR")).asFloat() * 2);
    };
    q.beforeScroll = [](Query &) { abortAction(); }; // not part of opening: it stays behind

    std::unique_ptr<Query> copy = q.copy();
    QVERIFY(!copy->isActive());
    // The parameter's type goes along with its value, before anything is opened.
    QCOMPARE(copy->paramByName(QStringLiteral("DESDE")).dataType(), FieldType::DateTime);
    copy->open();
    // Opening the copy leaves the original closed.
    QVERIFY(!q.isActive());
    QCOMPARE(opened, QList<Query *>{copy.get()});
    QCOMPARE(copy->recordCount(), 2); // the line without a date stays out
    QCOMPARE(copy->fieldByName(QStringLiteral("DOBRO")).asFloat(), 21.0);
    // Would throw Abort if the original's beforeScroll had been copied.
    copy->next();
    QCOMPARE(copy->fieldByName(QStringLiteral("DOBRO")).asFloat(), 40.5);

    // The copy's parameters are its own.
    copy->paramByName(QStringLiteral("DESDE")).setValue(QDateTime(QDate(2024, 1, 15), QTime(0, 0)));
    // Moving the copy's date to the 15th leaves the reference taken from the original at the 1st.
    QCOMPARE(desde.value().toDateTime(), QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
}

void TestQuery::refreshAndControls()
{
    Query &q = openLinhas();
    DataSource ds(&q);
    QSignalSpy scrolled(&ds, &DataSource::scrolled);
    QSignalSpy changed(&ds, &DataSource::dataSetChanged);
    q.setRecNo(2);
    QCOMPARE(scrolled.count(), 1);

    // Changed behind the dataset's back, so that the new text can come from a fresh reading alone.
    QVERIFY(m_fx->admin(QStringLiteral("update kovra.tst_linha set descricao = 'Porcos' where codigo_linha = 2")).isEmpty());
    q.refresh();
    // The refresh reads the rows again and returns to the record the cursor was on.
    QCOMPARE(q.recNo(), 2);
    QCOMPARE(q.fieldByName(QStringLiteral("DESCRICAO")).asString(), QStringLiteral("Porcos"));

    scrolled.clear();
    changed.clear();
    // Disabled twice, so it takes two calls of enableControls to let the signals through again.
    // The walk between them sends none.
    q.disableControls();
    q.disableControls();
    for (q.first(); !q.eof(); q.next()) {
    }
    q.enableControls();
    QCOMPARE(scrolled.count() + changed.count(), 0);
    q.enableControls();
    QCOMPARE(scrolled.count(), 0);
    // The many moves are summed up in a single dataSetChanged when the last of the two calls
    // comes.
    QCOMPARE(changed.count(), 1);

    Query del(QStringLiteral("Data_Base"));
    del.sql().add(QStringLiteral("DELETE KOVRA.TST_ITEM WHERE CODIGO_LINHA = :L"));
    del.paramByName(QStringLiteral("L")).setAsFloat(1);
    QCOMPARE(del.execSql(), 2);
}

void TestQuery::numbersAreExact()
{
    // A NUMERIC column without a scale holds what was written: the digits of
    // a price, a division's twenty fraction digits, more digits than a double
    // has, the scale as typed, NaN.
    QVERIFY(m_fx->admin(QStringLiteral(
                            "create table kovra.tst_numero (id numeric(3) primary key, descricao varchar(20), valor numeric); "
                            "insert into kovra.tst_numero values (1, 'a', 12.3456), (2, 'b', 1.13), (3, 'c', 1.50), "
                            "(4, 'd', 123456789012345678.123456789012), (5, 'e', 1::numeric / 3), (6, 'f', null), "
                            "(7, 'g', -0.005), (8, 'h', 'NaN'); "
                            "grant all on kovra.tst_numero to \"KOVRA_USER\""))
                .isEmpty());
    // What rows 1 to 7 must give, in order of ID. Row 6 is null and reads as 0; row 8, the NaN, is
    // checked after the loop.
    const QStringList held = {QStringLiteral("12.3456"), QStringLiteral("1.13"), QStringLiteral("1.50"),
                              QStringLiteral("123456789012345678.123456789012"),
                              QStringLiteral("0.33333333333333333333"), QStringLiteral("0"), QStringLiteral("-0.005")};
    UpdateSql updates;
    updates.modifySql().add(QStringLiteral("UPDATE KOVRA.TST_NUMERO SET DESCRICAO = :DESCRICAO, VALOR = :VALOR"));
    // The old VALOR is part of the condition on purpose: a digit lost on the way to the parameter
    // and the update would find no row.
    updates.modifySql().add(QStringLiteral("WHERE ID = :OLD_ID AND VALOR = :OLD_VALOR"));
    Query &q = *m_q;
    q.sql().setText(QStringLiteral("SELECT ID, DESCRICAO, VALOR FROM KOVRA.TST_NUMERO ORDER BY ID"));
    q.setCachedUpdates(true);
    q.setUpdateObject(&updates);
    q.open();
    Field &valor = q.fieldByName(QStringLiteral("VALOR"));
    QCOMPARE(valor.dataType(), FieldType::Float);
    for (const QString &text : held) {
        QCOMPARE(valor.asDecimal().toString(), text);
        QCOMPARE(valor.asFloat(), text.toDouble());
        q.next();
    }
    // The loop has stopped on row 8. NaN exists as a double but has no Decimal, so the exact
    // reading throws.
    QVERIFY(std::isnan(valor.asFloat()));
    QVERIFY_THROWS_EXCEPTION(Error, valor.asDecimal());

    // Editing another field writes every digit back, and the old value finds the row.
    QVERIFY(q.locate(QStringLiteral("ID"), 4));
    q.edit();
    q.fieldByName(QStringLiteral("DESCRICAO")).setAsString(QStringLiteral("editado"));
    // Thirty digits, about twice what a double carries, are unchanged while another field is
    // edited.
    QCOMPARE(valor.asDecimal().toString(), held.at(3));
    q.post();
    // Set exactly, read back exactly while editing and after the post.
    QVERIFY(q.locate(QStringLiteral("ID"), 5));
    q.edit();
    const Decimal big = *Decimal::fromString(u"98765432109876543.21");
    // This row held one third with twenty decimals, which also has to be matched exactly as the
    // old value.
    valor.setAsDecimal(big);
    QCOMPARE(valor.asDecimal(), big);
    QCOMPARE(valor.asFloat(), big.toDouble());
    q.post();
    QCOMPARE(valor.asDecimal().toString(), big.toString());
    q.applyUpdates();
    q.commitUpdates();
    // Both rows were found and written, with the digits of VALOR intact: those only carried along
    // and those set.
    QCOMPARE(m_fx->scalar(QStringLiteral("select string_agg(id || ':' || descricao || ':' || valor, ',' order by id) "
                                         "from kovra.tst_numero where id in (4, 5)"))
                 .toString(),
             QStringLiteral("4:editado:123456789012345678.123456789012,5:e:98765432109876543.21"));

    // An integer column reads as a Decimal too.
    Query counts(QStringLiteral("data_base"));
    counts.sql().setText(QStringLiteral("SELECT COUNT(*) N FROM KOVRA.TST_NUMERO"));
    counts.open();
    QCOMPARE(counts.fieldByName(QStringLiteral("N")).asDecimal(), Decimal(8));
}

void TestQuery::figuresInAnEditReadAsTheirText_data()
{
    QTest::addColumn<QString>("text");
    // Among them are both signs of zero, fractions with no exact double, and 9007199254740993,
    // which is 2 to the 53rd plus 1: no double holds it, and it converts to 9007199254740992.
    for (const char *text : {"0", "-0", "0.000", "1.5", "-2.675", "0.1", "0.3", "123456789012345", "9007199254740993",
                             "1234567890.123456789", "0.000000000000000000000001", "-99999999999999999999.99",
                             "12345678901234567890123456789012345678", "1"})
        QTest::newRow(text) << QString::fromLatin1(text);
}

void TestQuery::figuresInAnEditReadAsTheirText()
{
    QFETCH(QString, text);

    // A figure written exactly during an edit is held as its text; read as a
    // double it is the very double the text converts to, bit for bit.
    Query &q = openLinhas(true);
    q.edit();
    Field &valor = q.fieldByName(QStringLiteral("VALOR"));
    valor.setAsDecimal(*Decimal::fromString(text));
    // The text is the Decimal's own form of the figure, which may differ from the one typed, and
    // the expected double is taken from it.
    const QString held = Decimal::fromString(text)->toString(); // as the edit holds it
    const double expected = held.toDouble();
    const double read = valor.value().toDouble();
    // Zero and minus zero compare as equal, so the sign is looked at by itself; the comparison of
    // the bytes then covers the rest.
    QCOMPARE(std::signbit(read), std::signbit(expected));
    QCOMPARE(std::memcmp(&read, &expected, sizeof read), 0);
    QCOMPARE(valor.asFloat(), expected);
    q.cancel();
}

void TestQuery::datesReadAsTheDriverReadsThem()
{
    // Dates and timestamps the dataset reads from the server's text, and the
    // forms it leaves to the driver (a time zone, a fraction finer than a
    // millisecond, another era, infinity), each as the driver's own value.
    const QStringList values = {
        QStringLiteral("TIMESTAMP '2024-01-10 08:30:00'"), QStringLiteral("TIMESTAMP '2024-02-29 23:59:59.5'"),
        QStringLiteral("TIMESTAMP '1999-12-31 00:00:00.123'"), QStringLiteral("TIMESTAMP '2024-03-01 10:00:00.1234567'"),
        QStringLiteral("TIMESTAMP '2024-03-01 10:00:00.9999'"), QStringLiteral("TIMESTAMP '0044-03-15 12:00:00 BC'"),
        QStringLiteral("TIMESTAMPTZ '2024-05-06 07:08:09+03'"), QStringLiteral("CAST(NULL AS TIMESTAMP)"),
        QStringLiteral("TIMESTAMP 'infinity'"), QStringLiteral("DATE '2024-07-08'"), QStringLiteral("DATE '0010-01-01 BC'"),
        QStringLiteral("CAST(NULL AS DATE)"), QStringLiteral("TIMESTAMP '12345-01-01 00:00:00'"),
    };
    QStringList columns;
    // Aliases C0, C1 and on give each expression a column name of its own.
    for (int i = 0; i < values.size(); ++i)
        columns << values.at(i) + QStringLiteral(" C%1").arg(i);
    // The series repeats the same values in two rows, so the dataset's second row can be compared
    // with the first one of the raw query.
    const QString sql = QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM generate_series(1, 2)");
    // Runs on the connection itself, past the dataset, to have the driver's own values to compare
    // with.
    QSqlQuery raw(QSqlDatabase::database(m_fx->hostConnection()));
    raw.setForwardOnly(true);
    QVERIFY2(raw.exec(sql) && raw.next(), qPrintable(raw.lastError().text()));
    Query &q = *m_q;
    q.sql().setText(sql);
    q.open();
    QCOMPARE(q.recordCount(), 2);
    q.last();
    for (int i = 0; i < values.size(); ++i) {
        const QVariant expected = raw.value(i);
        const Field &f = q.field(i);
        QVERIFY2(f.isNull() == expected.isNull(), qPrintable(values.at(i)));
        // A day has no time to compare, so it is taken as a date and the others with their time.
        if (f.dataType() == FieldType::Date)
            QCOMPARE(f.value().toDate(), expected.toDate());
        else
            QCOMPARE(f.value().toDateTime(), expected.toDateTime());
        // Two QDateTimes are equal when they mean the same instant, even in different time zones,
        // so the kind of time has to be compared separately.
        QCOMPARE(f.value().toDateTime().timeSpec(), expected.toDateTime().timeSpec());
        QCOMPARE(f.asString(), f.formatValue(expected));
    }
}

void TestQuery::cellsReadAsTheDriverReadsThem()
{
    // Rows read from the cells' texts hold exactly what the driver's values
    // give: texts (ASCII, accented, blank-padded, empty), integers at their
    // limits (and an OID past a 32-bit int, which the driver wraps), booleans,
    // exact numbers of every width, and the types still read as values.
    const QStringList values = {
        QStringLiteral("'Açougue São João'"), QStringLiteral("'Frigorifico Sul'::varchar(40)"), QStringLiteral("'x'::char(3)"),
        QStringLiteral("''::text"), QStringLiteral("NULL::text"), QStringLiteral("'00000000-0000-0000-0000-000000000001'::uuid"),
        QStringLiteral("(-32768)::int2"), QStringLiteral("2147483647::int4"), QStringLiteral("(-5)::int4"),
        QStringLiteral("9223372036854775807::int8"), QStringLiteral("(-9223372036854775808)::int8"), QStringLiteral("NULL::int8"),
        QStringLiteral("4294967295::oid"), QStringLiteral("true"), QStringLiteral("false"), QStringLiteral("NULL::bool"),
        QStringLiteral("0::numeric"), QStringLiteral("(-12.3400)::numeric"), QStringLiteral("12345678901234567890.5::numeric"),
        QStringLiteral("0.000000000000000000000000000001::numeric"), QStringLiteral("repeat('9', 70)::numeric"),
        QStringLiteral("'NaN'::numeric"), QStringLiteral("NULL::numeric(12,2)"), QStringLiteral("1234.50::numeric(12,2)"),
        QStringLiteral("999999999999999999::numeric"), QStringLiteral("(-999999999999999999)::numeric"),
        QStringLiteral("9999999999999999999::numeric"), QStringLiteral("(-9223372036854775808)::numeric"),
        QStringLiteral("0.000000000000000001::numeric"), QStringLiteral("0.0000000000000000001::numeric"),
        QStringLiteral("123456789.123456789::numeric"), QStringLiteral("(-0.50)::numeric"), QStringLiteral("(-0.00)::numeric"),
        QStringLiteral("7.000::numeric(10,3)"), QStringLiteral("1e20::numeric"), QStringLiteral("'-Infinity'::numeric"),
        QStringLiteral("0.1::float8"), QStringLiteral("'Infinity'::float8"), QStringLiteral("'10:20:30'::time"),
        QStringLiteral("'\\x0102'::bytea"),
    };
    QStringList columns;
    for (int i = 0; i < values.size(); ++i)
        columns << values.at(i) + QStringLiteral(" C%1").arg(i);
    // Three equal rows, so that reading goes on past the first row of the result.
    const QString sql = QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM generate_series(1, 3)");
    const CellReader cells = PostgresDialect().cellReader();
    // The driver moves through a forward-only result in another way than through one it holds
    // whole, and the cell reader has to find the right row in both.
    for (const bool forwardOnly : {true, false}) {
        // The first store is filled from the driver's values, the second from the cells' texts,
        // with the same column types.
        RowStore stores[2];
        for (RowStore &store : stores) {
            QSqlQuery raw(QSqlDatabase::database(m_fx->hostConnection()));
            raw.setForwardOnly(forwardOnly);
            // Asks the driver for exact numbers as text; as doubles, the long ones would already
            // be rounded before the comparison.
            raw.setNumericalPrecisionPolicy(QSql::HighPrecision);
            QVERIFY2(raw.exec(sql), qPrintable(raw.lastError().text()));
            std::vector<FieldType> types;
            const QSqlRecord record = raw.record();
            for (int i = 0; i < record.count(); ++i) {
                const FieldType t = fieldTypeOf(record.field(i).metaType());
                // A type without a field type of its own is stored as text.
                types.push_back(t == FieldType::Unknown ? FieldType::String : t);
            }
            store.reset(types);
            if (&store == &stores[0]) {
                store.fetch(raw, record.count());
            } else {
                QVERIFY(raw.next());
                int row = -1;
                // Makes sure this result can be read from its texts at all. Without the check both
                // stores might be filled from the driver's values and agree for no reason.
                QVERIFY(cells.rows(raw, &row)); // the texts are read indeed
                // Run again because next() has used up a row, and a forward-only result can't go
                // back to it.
                QVERIFY(raw.exec(sql));
                store.fetch(raw, record.count(), cells);
            }
        }
        const RowStore &driver = stores[0], &texts = stores[1];
        QCOMPARE(texts.rowCount(), 3);
        QCOMPARE(driver.rowCount(), 3);
        for (int row = 0; row < 3; ++row) {
            for (int i = 0; i < values.size(); ++i) {
                const QByteArray what = values.at(i).toUtf8() + (forwardOnly ? " (forward only)" : "");
                const QVariant expected = driver.exactValue(row, i), got = texts.exactValue(row, i);
                // The types are compared first, since two QVariants of different number types may
                // still be equal by value.
                QVERIFY2(got.metaType() == expected.metaType(), what.constData());
                // NaN is not equal to itself, so it needs a check of its own.
                if (expected.metaType().id() == QMetaType::Double && std::isnan(expected.toDouble()))
                    QVERIFY2(std::isnan(got.toDouble()), what.constData());
                else
                    QVERIFY2(got == expected, (what + ": " + got.toString().toUtf8() + " != " + expected.toString().toUtf8()).constData());
                QCOMPARE(texts.isNull(row, i), driver.isNull(row, i));
            }
        }
    }
}

void TestQuery::textsKeptWhateverTheirSizes()
{
    // Texts of every size, read from their cells and as the driver's values:
    // short ones by the hundred (past many chunk ends), accented ones, empty
    // ones, one exactly a chunk long and one longer, and short ones after
    // them. A store holding a few short texts stays small.
    const QString sql = QStringLiteral(
        "SELECT CASE WHEN n = 150 THEN repeat('a', 1048576) WHEN n = 151 THEN repeat('b', 1048581)"
        " WHEN n % 7 = 0 THEN repeat('ç', n * 37 % 3001) ELSE repeat(chr(65 + n % 26), n * 37 % 3001) END"
        " FROM generate_series(1, 300) n ORDER BY n");
    const CellReader cells = PostgresDialect().cellReader();
    QSqlQuery raw(QSqlDatabase::database(m_fx->hostConnection()));
    raw.setForwardOnly(true);
    QVERIFY2(raw.exec(sql), qPrintable(raw.lastError().text()));
    QStringList expected;
    // Uses up the result, so the query is run again before each store reads it.
    while (raw.next())
        expected << raw.value(0).toString();
    QCOMPARE(expected.size(), 300);
    // One round per way of reading: through the cell reader, and with no reader given, through the
    // driver's values.
    for (const bool fromCells : {true, false}) {
        RowStore store;
        QVERIFY2(raw.exec(sql), qPrintable(raw.lastError().text()));
        store.reset({FieldType::String});
        if (fromCells)
            store.fetch(raw, 1, cells);
        else
            store.fetch(raw, 1);
        QCOMPARE(store.rowCount(), 300);
        for (int row = 0; row < 300; ++row)
            QVERIFY2(store.value(row, 0).toString() == expected.at(row),
                     qPrintable(QStringLiteral("row %1 (%2)").arg(row).arg(fromCells ? "cells" : "values")));
    }
    QVERIFY2(raw.exec(QStringLiteral("SELECT 'Frigorifico Sul' FROM generate_series(1, 3)")),
             qPrintable(raw.lastError().text()));
    RowStore small;
    small.reset({FieldType::String});
    small.fetch(raw, 1, cells);
    QCOMPARE(small.value(2, 0).toString(), QStringLiteral("Frigorifico Sul"));
    // Three texts of 15 letters in less than 64 KiB: a store that took room for a whole megabyte
    // of text at its first short one would fail.
    QVERIFY2(small.memoryUsage() < 64 * 1024, qPrintable(QString::number(small.memoryUsage())));
}

void TestQuery::columnsGrowFromAFewRowsToMany()
{
    // A store read with one row, then with many (its columns' arrays
    // outgrowing their first small room, or taking room for the rows of a
    // result the driver holds whole), then with one row again: every value,
    // null or not, where it was read, as the driver's values give it.
    const QString sql = QStringLiteral(
        "SELECT n::int4 I, CASE WHEN n % 5 = 0 THEN NULL ELSE n * 1.25 END V,"
        " CASE WHEN n % 3 = 0 THEN NULL ELSE repeat(chr(192 + n % 40), n % 9) END T,"
        " timestamp '2024-02-28 23:59:59.5' + n * interval '1 hour' D, n % 2 = 0 B"
        " FROM generate_series(1, %1) n ORDER BY n");
    // The reader is made once and serves the results of the five runs.
    const CellReader cells = PostgresDialect().cellReader();
    // One store for the five runs: what a larger or smaller result left in it must not show in the
    // next.
    RowStore store;
    // The single rows before and after the large results check the growth from the first small
    // room and the way back.
    for (const int rows : {1, 3000, 1, 2999, 1}) {
        QSqlQuery raw(QSqlDatabase::database(m_fx->hostConnection()));
        // For 2999 rows the driver holds the whole result and can tell its size beforehand; the
        // forward-only runs can't, and give -1 below.
        const bool whole = rows == 2999;
        raw.setForwardOnly(!whole);
        raw.setNumericalPrecisionPolicy(QSql::HighPrecision);
        QVERIFY2(raw.exec(sql.arg(rows)), qPrintable(raw.lastError().text()));
        QList<QVariantList> expected;
        while (raw.next())
            expected.append({raw.value(0), raw.value(1), raw.value(2), raw.value(3), raw.value(4)});
        QCOMPARE(expected.size(), rows);
        QVERIFY(raw.exec(sql.arg(rows)));
        // Five types, as each may keep its values in another way. For row 15 both V and T are
        // null; for row 1 they are 1.25 and one accented letter.
        store.reset({FieldType::Integer, FieldType::Float, FieldType::String, FieldType::DateTime, FieldType::Boolean});
        store.fetch(raw, 5, cells);
        QCOMPARE(store.rowCount(), rows);
        QCOMPARE(raw.size(), whole ? rows : -1);
        for (int row = 0; row < rows; ++row) {
            const QVariantList &want = expected.at(row);
            const QByteArray where = QByteArray::number(row) + " of " + QByteArray::number(rows);
            QVERIFY2(store.value(row, 0) == want.at(0).toLongLong(), where.constData());
            // The null marks are compared before the values: a mark shifted by one row when the
            // arrays grow would show here.
            QVERIFY2(store.isNull(row, 1) == want.at(1).isNull(), where.constData());
            // Compared as exact figures; a null has no text to convert, so it is left out.
            if (!want.at(1).isNull())
                QVERIFY2(store.decimal(row, 1) == *Decimal::fromString(want.at(1).toString()), where.constData());
            QVERIFY2(store.isNull(row, 2) == want.at(2).isNull(), where.constData());
            QVERIFY2(store.value(row, 2).toString() == want.at(2).toString(), where.constData());
            QVERIFY2(store.value(row, 3).toDateTime() == want.at(3).toDateTime(), where.constData());
            QVERIFY2(store.value(row, 4).toBool() == want.at(4).toBool(), where.constData());
        }
    }
    // The last run had one row, so the room taken for 2999 has to have been given back.
    QVERIFY2(store.memoryUsage() < 16 * 1024, qPrintable(QString::number(store.memoryUsage())));
}

// Runs with a QCoreApplication: the tests need an application object but no screen.
QTEST_GUILESS_MAIN(TestQuery)
#include "tst_query.moc"
