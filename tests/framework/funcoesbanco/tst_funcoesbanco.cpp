// The database helper routines against the stand-in host database, on the
// shared connection "Data_Base" attached to the host's session.

#include "tests/platform/db/DbFixture.h"

#include "framework/FuncoesBanco.h"

#include "platform/core/Errors.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/ui/MessageService.h"
#include "tests/support/RoundTrips.h"

#include <QBuffer>
#include <QSqlQuery>
#include <QImage>
#include <QTest>

namespace {

// Returns the first column of the first row, or an invalid QVariant when there is no row. It runs
// in the host's own session, which the helpers share, so it also sees rows they have written but
// not committed.
QVariant hostScalar(DbFixture &fx, const QString &sql)
{
    QVariant result;
    fx.db().run(sql, Params(), [&](QSqlQuery &q) {
        if (q.next())
            result = q.value(0);
        // Reads the remaining rows and drops them, so the result is at its end when the callback
        // returns.
        while (q.next()) {
        }
    });
    return result;
}

// Makes a real PNG of a known size, which lets the logo test recognise the picture by its
// measurements after it has gone through the database. The fill is needed because a new QImage
// starts with undefined pixels.
QByteArray pngOf(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkRed);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

// Calls the helper routines directly and checks them against rows that init puts into the
// database. The helpers take no connection: they use the shared one that the fixture sets up, so
// m_fx has to exist before any of them is called. init and cleanup run around every data row,
// which means that changed rights, a changed company or a used sequence number do not reach the
// next row.
class TestFuncoesBanco : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void nomeEmpresa_data();
    void nomeEmpresa();
    void logotipoEmpresa_data();
    void logotipoEmpresa();
    void sessionUser();
    void empresaAtual();
    void buscaValor_data();
    void buscaValor();
    void buscaRegistro();
    void namesPutIntoSqlMustBePlain_data();
    void namesPutIntoSqlMustBePlain();
    void configKovra();
    void configKovraReadOnceWhileAScopeLives();
    void configKovraExpectedColumnsReadTogether();
    void substituiTexto_data();
    void substituiTexto();
    void substituiMarcadorSQL();
    void proximoSequencial_data();
    void proximoSequencial();
    void dataHoraServidor();
    void registroAlterado_data();
    void registroAlterado();
    void clausulaIn_data();
    void clausulaIn();
    void clausulaInRefusesOtherTypes_data();
    void clausulaInRefusesOtherTypes();
    void categoriaPedidoAtiva_data();
    void categoriaPedidoAtiva();
    void entidadeAtiva();
    void consultaSefazObrigatoria_data();
    void consultaSefazObrigatoria();

private:
    std::unique_ptr<DbFixture> m_fx;
};

void TestFuncoesBanco::init()
{
    m_fx = std::make_unique<DbFixture>();
    QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
    // The gaps in these rows matter to the tests. Company 3 has no row in parametros; companies 1
    // and 2 have opposite settings; entity 11 is exempt from the query and entity 12 is inactive;
    // category 6 is inactive. Adding a company 9 or 99, an entity 99 or a category 7 would break
    // the tests that count on those being unknown.
    QCOMPARE(m_fx->admin(QStringLiteral(
                 "INSERT INTO kovra_fis.empresa (codigo_empresa, razao_social) VALUES"
                 "  (1, 'Frigorífico Modelo Ltda'), (2, 'Comércio de Carnes Sul S/A'), (3, 'Sem Logo');"
                 "INSERT INTO kovra_ven.parametros (codigo_empresa, consultar_sefaz_pedido, consultar_sefaz_romaneio,"
                 "  consultar_sefaz_fat_originacao) VALUES (1, 1, 0, 1), (2, 0, 1, 0);"
                 "INSERT INTO kovra_ven.entidade (id_entidade, codigo_entidade, nome, ativa, ignorar_consulta_sefaz) VALUES"
                 "  (10, 100, 'Açougue Central', 1, 0), (11, 110, 'Mercado Isento', 1, 1), (12, 120, 'Inativa', 0, 0);"
                 "INSERT INTO kovra_ven.categoria_pedido (sequencial_categoria_pedido, descricao, operacao, ativa) VALUES"
                 "  (5, 'Venda', 'V', 1), (6, 'Bonificação antiga', 'B', 0);")),
             QString());
}

void TestFuncoesBanco::cleanup()
{
    m_fx.reset();
}

void TestFuncoesBanco::nomeEmpresa_data()
{
    QTest::addColumn<double>("codigo");
    QTest::addColumn<QString>("nome");
    QTest::newRow("zero is every company") << 0.0 << "<Todas>";
    QTest::newRow("negative is every company") << -1.0 << "<Todas>";
    // The name is stored in mixed case, and the accented letter must be raised too: é becomes É.
    QTest::newRow("upper case") << 2.0 << "COMÉRCIO DE CARNES SUL S/A";
    // An unknown company gives an empty name, not an error and not "<Todas>".
    QTest::newRow("unknown company") << 99.0 << "";
}

void TestFuncoesBanco::nomeEmpresa()
{
    QFETCH(double, codigo);
    QFETCH(QString, nome);
    QCOMPARE(NomeEmpresa(codigo), nome);
}

void TestFuncoesBanco::logotipoEmpresa_data()
{
    QTest::addColumn<int>("empresa");
    QTest::addColumn<bool>("revokeRights");
    QTest::addColumn<QSize>("size"); // invalid: no logo
    // The session starts on company 1, which gets the same picture, so the company is set to 2
    // before the logo is read.
    QTest::newRow("the current company's logo") << 2 << false << QSize(40, 12);
    QTest::newRow("a company without a logo") << 3 << false << QSize();
    QTest::newRow("no such company") << 9 << false << QSize();
    // The company and its logo exist here, but the right to read the table is taken away. The
    // helper must then answer with a null image and not let the database error through.
    QTest::newRow("a failing query gives no logo") << 2 << true << QSize();
}

void TestFuncoesBanco::logotipoEmpresa()
{
    QFETCH(int, empresa);
    QFETCH(bool, revokeRights);
    QFETCH(QSize, size);
    // Companies 1 and 2 get the picture and company 3 does not. The bytes travel as hexadecimal
    // text that the database decodes.
    QCOMPARE(m_fx->test().execAdmin(QStringLiteral("UPDATE kovra_fis.empresa SET logotipo = decode('%1', 'hex') "
                                                   "WHERE codigo_empresa IN (1, 2)")
                                        .arg(QString::fromLatin1(pngOf(QSize(40, 12)).toHex()))),
             QString());
    if (revokeRights)
        QCOMPARE(m_fx->admin(QStringLiteral("REVOKE SELECT ON kovra_fis.empresa FROM \"KOVRA_USER\"")), QString());
    // LogotipoEmpresa takes no argument: which logo it reads depends on the company set in the
    // session, so this has to come before the call.
    m_fx->db().execSql(QStringLiteral("BEGIN KOVRA.PKG_KOVRA.SET_EMPRESA(%1); END;").arg(empresa));
    const QImage logo = LogotipoEmpresa();
    QCOMPARE(logo.isNull(), !size.isValid());
    if (size.isValid())
        QCOMPARE(logo.size(), size);
}

void TestFuncoesBanco::sessionUser()
{
    QCOMPARE(UsuarioBanco(), QStringLiteral("VENDEDOR1"));
    // The user's code is the oid that the server gives the role, so it is looked up here instead
    // of being written as a fixed number.
    QCOMPARE(CodigoUsuarioBanco(), m_fx->scalar(QStringLiteral("SELECT oid FROM pg_roles WHERE rolname = 'VENDEDOR1'")).toInt());
}

void TestFuncoesBanco::empresaAtual()
{
    // A new session has company 1, and the value must be a real int and not text or a double. The
    // second reading after SET_EMPRESA shows that the helper does not hold on to its first answer.
    const QVariant before = EmpresaAtual();
    QCOMPARE(before.typeId(), int(QMetaType::Int));
    QCOMPARE(before.toInt(), 1);
    m_fx->db().execSql(QStringLiteral("BEGIN KOVRA.PKG_KOVRA.SET_EMPRESA(2); END;"));
    QCOMPARE(EmpresaAtual(), QVariant(2));
}

// The strings go to BuscaValor in the order table, column, key column, extra condition. An invalid
// QVariant as the expected value stands for a null result.
void TestFuncoesBanco::buscaValor_data()
{
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QString>("condicao");
    QTest::addColumn<QVariant>("valorChave");
    QTest::addColumn<QVariant>("esperado");
    QTest::newRow("by a numeric key")
        << "KOVRA.TST_LINHA" << "DESCRICAO" << "CODIGO_LINHA" << "" << QVariant(2.0) << QVariant("Suínos");
    // Names may be in lower case, and a key given as text still finds a row by its numeric column.
    QTest::newRow("key given as text")
        << "kovra.tst_linha" << "descricao" << "codigo_linha" << "" << QVariant("3") << QVariant("Aves");
    QTest::newRow("no row") << "KOVRA.TST_LINHA" << "DESCRICAO" << "CODIGO_LINHA" << "" << QVariant(9) << QVariant();
    // The row exists but its VALOR is null. The answer is the same as for no row at all, so
    // BuscaValor cannot tell the two cases apart; BuscaRegistro can.
    QTest::newRow("null column") << "KOVRA.TST_LINHA" << "VALOR" << "CODIGO_LINHA" << "" << QVariant(3) << QVariant();
    // The condition is added to the key, not used in its place: row 1 has 10.5, which is above 10
    // and gives the value, while the next row asks for more than 20 and gets null.
    QTest::newRow("with the extra condition")
        << "KOVRA.TST_LINHA" << "VALOR" << "CODIGO_LINHA" << "VALOR > 10" << QVariant(1) << QVariant(10.5);
    QTest::newRow("the extra condition excludes the row")
        << "KOVRA.TST_LINHA" << "VALOR" << "CODIGO_LINHA" << "VALOR > 20" << QVariant(1) << QVariant();
    // Row 3 has no VALOR, so NVL turns it into 0 and the result is a value, not null.
    QTest::newRow("a function of the column")
        << "KOVRA.TST_LINHA" << "NVL(VALOR,0)" << "CODIGO_LINHA" << "" << QVariant(3) << QVariant(0.0);
    // Blanks around the table name and inside the function are accepted, and so is a number with a
    // decimal point. The refused "1." further down marks the limit of that rule.
    QTest::newRow("a number in a function, blanks around")
        << " KOVRA.TST_LINHA " << "NVL( VALOR , 1.5 )" << "CODIGO_LINHA" << "" << QVariant(3)
        << QVariant(1.5);
    QTest::newRow("a text key with a quote is only a value")
        << "KOVRA.TST_LINHA" << "DESCRICAO" << "DESCRICAO" << "" << QVariant("x' OR '1'='1") << QVariant();
}

void TestFuncoesBanco::buscaValor()
{
    QFETCH(QString, tabela);
    QFETCH(QString, coluna);
    QFETCH(QString, chave);
    QFETCH(QString, condicao);
    QFETCH(QVariant, valorChave);
    QFETCH(QVariant, esperado);
    const QVariant value = BuscaValor(tabela, coluna, chave, condicao, valorChave);
    // Null is compared first, because a null and an empty text would look alike as strings. Values
    // are then compared as text, so that the number type the database hands back does not matter:
    // 0 and 0.0 both read "0".
    QCOMPARE(value.isNull(), esperado.isNull());
    if (!esperado.isNull())
        QCOMPARE(value.toString(), esperado.toString());
}

// Reads several columns of one row into a Params object, with names in the order they were asked
// for. The same value has two forms: asString gives 10,5 with a decimal comma and the day first in
// dates, while asFloat gives the number 10.5.
void TestFuncoesBanco::buscaRegistro()
{
    const std::unique_ptr<Params> row =
        BuscaRegistro(QStringLiteral("KOVRA.TST_LINHA"), QStringLiteral("DESCRICAO, VALOR, DATA_CADASTRO"),
                      QStringLiteral("CODIGO_LINHA"), QString(), QVariant(1.0));
    QVERIFY(row);
    QCOMPARE(row->names(), QStringList({"DESCRICAO", "VALOR", "DATA_CADASTRO"}));
    QCOMPARE(row->paramByName(QStringLiteral("DESCRICAO")).asString(), QStringLiteral("Bovinos"));
    QCOMPARE(row->paramByName(QStringLiteral("VALOR")).dataType(), FieldType::Float);
    QCOMPARE(row->paramByName(QStringLiteral("VALOR")).asString(), QStringLiteral("10,5"));
    QCOMPARE(row->paramByName(QStringLiteral("VALOR")).asFloat(), 10.5);
    QCOMPARE(row->paramByName(QStringLiteral("DATA_CADASTRO")).dataType(), FieldType::DateTime);
    QCOMPARE(row->paramByName(QStringLiteral("DATA_CADASTRO")).asString(), QStringLiteral("10/01/2024 08:30:00"));

    // Row 3 exists with a null VALOR, so an object comes back whose value reads as empty text. In
    // the call after it the condition rules the row out and the pointer itself is null. Callers
    // have to test the pointer before they read a value.
    const std::unique_ptr<Params> nulls = BuscaRegistro(QStringLiteral("KOVRA.TST_LINHA"), QStringLiteral("VALOR"),
                                                        QStringLiteral("CODIGO_LINHA"), QString(), QVariant(3));
    QVERIFY(nulls);
    QCOMPARE(nulls->paramByName(QStringLiteral("VALOR")).asString(), QString());
    QVERIFY(!BuscaRegistro(QStringLiteral("KOVRA.TST_LINHA"), QStringLiteral("VALOR"), QStringLiteral("CODIGO_LINHA"),
                           QStringLiteral("VALOR IS NOT NULL"), QVariant(3)));
}

// Table and column names cannot be bound as parameters, so they become part of the SQL text and
// are checked first. Each row spoils one name; c, k and t are good ones, which leaves the spoiled
// name as the only ground for a refusal. Rows for ConfigKovra fill only the column, since that
// routine takes nothing else.
void TestFuncoesBanco::namesPutIntoSqlMustBePlain_data()
{
    QTest::addColumn<QString>("routine");
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<QString>("chave");
    const QString t = QStringLiteral("KOVRA.TST_LINHA");
    const QString c = QStringLiteral("DESCRICAO");
    const QString k = QStringLiteral("CODIGO_LINHA");
    QTest::newRow("table with a statement after it") << "BuscaValor" << "KOVRA.TST_LINHA; DROP TABLE KOVRA.TST_ITEM" << c << k;
    QTest::newRow("table with a comment") << "BuscaValor" << "KOVRA.TST_LINHA --" << c << k;
    // A bracketed subquery is refused even though the database would accept it in place of a
    // column.
    QTest::newRow("column reaching another table") << "BuscaValor" << t << "(SELECT SENHA_HASH FROM KOVRA.SENHA_ROLE)" << k;
    QTest::newRow("column with a quote") << "BuscaValor" << t << "DESCRICAO || 'x'" << k;
    QTest::newRow("key column with a condition") << "BuscaValor" << t << c << "CODIGO_LINHA = 1 OR 1";
    QTest::newRow("list with a FROM in it") << "BuscaRegistro" << t << "DESCRICAO FROM KOVRA.TST_ITEM, VALOR" << k;
    QTest::newRow("list ending in a comma") << "BuscaRegistro" << t << "DESCRICAO, VALOR," << k;
    QTest::newRow("function left open") << "BuscaValor" << t << "NVL(VALOR, 0" << k;
    // A function call must be complete: closed, and with something in every argument. NVL(VALOR,
    // 0) passes in buscaValor, while this row and the one before it do not.
    QTest::newRow("function with an empty argument") << "BuscaValor" << t << "NVL(VALOR, )" << k;
    QTest::newRow("column ending in a point") << "BuscaValor" << t << "DESCRICAO." << k;
    QTest::newRow("number ending in a point") << "BuscaValor" << t << "NVL(VALOR, 1.)" << k;
    // The number of parts is limited: four are too many for a column here, and the next row shows
    // that three are too many for a table.
    QTest::newRow("column of four parts") << "BuscaValor" << t << "A.KOVRA.TST_LINHA.VALOR" << k;
    QTest::newRow("table of three parts") << "BuscaValor" << "A.KOVRA.TST_LINHA" << c << k;
    QTest::newRow("key column starting with a digit") << "BuscaValor" << t << c << "1CODIGO";
    // Only ASCII letters count as letters in a name, so the accented Ó is enough for a refusal.
    QTest::newRow("key column with a letter outside ASCII") << "BuscaValor" << t << c << "CÓDIGO";
    QTest::newRow("table with a line after it") << "BuscaValor" << "KOVRA.TST_LINHA\nWHERE" << c << k;
    QTest::newRow("configuration column with a clause") << "ConfigKovra" << "" << "CODIGO_PAIS_EMPRESA, 1 FROM DUAL UNION SELECT 2" << "";
    // ConfigKovra is stricter about parts: a column with schema and table in front of it is
    // refused.
    QTest::newRow("column with two dots") << "ConfigKovra" << "" << "KOVRA.CONFIG_KOVRA.CODIGO_PAIS_EMPRESA" << "";
    QTest::newRow("column starting with a digit") << "ConfigKovra" << "" << "1CODIGO_PAIS_EMPRESA" << "";
    QTest::newRow("column ending in a dot") << "ConfigKovra" << "" << "CONFIG_KOVRA." << "";
    QTest::newRow("column starting with a dot") << "ConfigKovra" << "" << ".CODIGO_PAIS_EMPRESA" << "";
    QTest::newRow("column with a letter outside ASCII") << "ConfigKovra" << "" << "CODIGO_PAÍS_EMPRESA" << "";
    QTest::newRow("blank column") << "ConfigKovra" << "" << "   " << "";
    // A line break within the name is refused, whereas configKovra shows that one at the very end
    // is accepted.
    QTest::newRow("column with a line break inside") << "ConfigKovra" << "" << "CODIGO\nFROM DUAL" << "";
    QTest::newRow("table with a hyphen") << "BuscaValor" << "KOVRA.TST-LINHA" << c << k;
}

void TestFuncoesBanco::namesPutIntoSqlMustBePlain()
{
    QFETCH(QString, routine);
    QFETCH(QString, tabela);
    QFETCH(QString, coluna);
    QFETCH(QString, chave);
    // Three endings are told apart. No exception means the name was accepted; a DatabaseError
    // means the statement got as far as the server; only a plain Error raised before that is the
    // refusal wanted. The DatabaseError handler comes first so that such an error is not taken for
    // a refusal.
    try {
        if (routine == QLatin1String("BuscaValor"))
            BuscaValor(tabela, coluna, chave, QString(), QVariant(1));
        else if (routine == QLatin1String("BuscaRegistro"))
            BuscaRegistro(tabela, coluna, chave, QString(), QVariant(1));
        else
            ConfigKovra(coluna);
        QFAIL("the name was put into the SQL text");
    } catch (const DatabaseError &e) {
        QFAIL(qPrintable(QStringLiteral("the database saw it: ") + e.message()));
    } catch (const Error &e) {
        // Checks only the part of the message that the refusals have in common, so the rows need
        // not carry a full text each.
        QVERIFY2(e.message().contains(QStringLiteral("para a consulta")), qPrintable(e.message()));
    }
    // Some of the names hold a DROP TABLE or reach for this table, so its four rows must still be
    // there.
    QCOMPARE(m_fx->scalar(QStringLiteral("SELECT count(*) FROM kovra.tst_item")).toInt(), 4);
}

void TestFuncoesBanco::configKovra()
{
    // The table is still empty here: no row gives null, just as a null column does further down.
    QVERIFY(ConfigKovra(QStringLiteral("CODIGO_PAIS_EMPRESA")).isNull());
    QCOMPARE(m_fx->admin(QStringLiteral("INSERT INTO kovra.config_kovra (codigo_pais_empresa, calculo_faturamento) "
                                        "VALUES (5860, 'METODO_M')")),
             QString());
    QCOMPARE(ConfigKovra(QStringLiteral("CODIGO_PAIS_EMPRESA")).toInt(), 5860);
    QCOMPARE(ConfigKovra(QStringLiteral("calculo_faturamento")).toString(), QStringLiteral("METODO_M"));
    QVERIFY(ConfigKovra(QStringLiteral("LIMITE_ITENS_PEDIDO")).isNull());
    // A plain name may hold "$" and "#" and end in a line feed: the
    // database is asked (and knows no such column).
    QVERIFY_THROWS_EXCEPTION(DatabaseError, ConfigKovra(QStringLiteral("SEM_COLUNA$#")));
    // The line feed at the end is tolerated and the column is still found.
    QCOMPARE(ConfigKovra(QStringLiteral("CODIGO_PAIS_EMPRESA\n")).toInt(), 5860);
}

// While a ConfigKovraReadOnce object lives, a column once read keeps its value. The test changes
// the row behind the helper's back and tells by the number whether the answer was kept, 5860, or
// read again, 1058.
void TestFuncoesBanco::configKovraReadOnceWhileAScopeLives()
{
    QCOMPARE(m_fx->admin(QStringLiteral("INSERT INTO kovra.config_kovra (codigo_pais_empresa, calculo_faturamento) "
                                        "VALUES (5860, 'METODO_M')")),
             QString());
    // Writes through the fixture's admin call and not through the helpers, so they get no sign
    // that the row has changed.
    const auto change = [this](const char *assignment) {
        QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra.config_kovra SET ") + QLatin1String(assignment)), QString());
    };
    {
        const ConfigKovraReadOnce outer;
        QCOMPARE(ConfigKovra(QStringLiteral("CODIGO_PAIS_EMPRESA")).toInt(), 5860);
        change("codigo_pais_empresa = 1058");
        // The same column, in any case and spacing, is not asked again.
        QCOMPARE(ConfigKovra(QStringLiteral("CODIGO_PAIS_EMPRESA")).toInt(), 5860);
        QCOMPARE(ConfigKovra(QStringLiteral("codigo_pais_empresa\n")).toInt(), 5860);
        // Another column is asked when first read.
        QCOMPARE(ConfigKovra(QStringLiteral("CALCULO_FATURAMENTO")).toString(), QStringLiteral("METODO_M"));
        // A failed read is kept by none: asked again, it fails again.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, ConfigKovra(QStringLiteral("SEM_COLUNA")));
        // The second call has to throw as well. If the failure had been stored as a null value,
        // this one would return quietly.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, ConfigKovra(QStringLiteral("SEM_COLUNA")));
        {
            // One made inside another neither starts afresh nor ends the outer one.
            const ConfigKovraReadOnce inner;
            QCOMPARE(ConfigKovra(QStringLiteral("CODIGO_PAIS_EMPRESA")).toInt(), 5860);
        }
        // The inner scope has ended by now. The old 5860 shows that its end did not throw away
        // what the outer one holds.
        QCOMPARE(ConfigKovra(QStringLiteral("CODIGO_PAIS_EMPRESA")).toInt(), 5860);
    }
    // Without a scope every read asks the database.
    QCOMPARE(ConfigKovra(QStringLiteral("CODIGO_PAIS_EMPRESA")).toInt(), 1058);
    change("codigo_pais_empresa = 5860");
    QCOMPARE(ConfigKovra(QStringLiteral("CODIGO_PAIS_EMPRESA")).toInt(), 5860);
    {
        // A new scope reads anew.
        const ConfigKovraReadOnce again;
        // The change comes after the scope is made but before anything is read in it. The answer
        // 1058 shows that a scope takes its values at the first question, not when it is created.
        change("codigo_pais_empresa = 1058");
        QCOMPARE(ConfigKovra(QStringLiteral("CODIGO_PAIS_EMPRESA")).toInt(), 1058);
    }
}

// The columns a scope expects are read at the first one asked, in one round
// trip, with the values each one's own statement reads; one the database
// refuses fails when it is asked, and those after it are read then.
void TestFuncoesBanco::configKovraExpectedColumnsReadTogether()
{
    QCOMPARE(m_fx->admin(QStringLiteral("INSERT INTO kovra.config_kovra (codigo_pais_empresa, calculo_faturamento) "
                                        "VALUES (5860, 'METODO_M')")),
             QString());
    // Gives all three expected columns new values, so an answer read again after this call would
    // differ from the one read before it.
    const auto change = [this] {
        QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra.config_kovra SET codigo_pais_empresa = 1058, "
                                            "calculo_faturamento = 'METODO_C', limite_itens_pedido = 9")),
                 QString());
    };
    {
        // The names are given in mixed case on purpose and asked for below in another case, so
        // both sides have to be brought to one form before they are compared.
        const ConfigKovraReadOnce settings(
            {QStringLiteral("codigo_pais_empresa"), QStringLiteral("CALCULO_FATURAMENTO"), QStringLiteral("LIMITE_ITENS_PEDIDO")});
        // Counting starts once the scope exists. The 3 found after the first question therefore
        // shows that the columns are read then and not when the scope is made.
        RoundTrips trips;
        QCOMPARE(ConfigKovra(QStringLiteral("CALCULO_FATURAMENTO")).toString(), QStringLiteral("METODO_M"));
        // The three sent together, each answer waited for in turn.
        QCOMPARE(trips.count, 3);
        change();
        trips.count = 0;
        // These two columns were not asked for until now, yet they show the state before the
        // change: 5860 rather than 1058, and null rather than 9. With no round trip counted, the
        // answers can only come from what was read along with the first column.
        QCOMPARE(ConfigKovra(QStringLiteral("CODIGO_PAIS_EMPRESA")).toInt(), 5860);
        QVERIFY(ConfigKovra(QStringLiteral("limite_itens_pedido")).isNull());
        QCOMPARE(trips.count, 0);
        // One not expected is asked when first read.
        QCOMPARE(ConfigKovra(QStringLiteral("TOTAL_ITENS_NOTA")).toInt(), 0);
        QCOMPARE(trips.count, 1);
    }
    {
        // The unknown column stands in the middle. The one before it must be answered without an
        // error, the unknown one must fail only when it is asked for, and the one after it must
        // still be readable. The values are the changed ones because this is a new scope.
        const ConfigKovraReadOnce settings({QStringLiteral("CODIGO_PAIS_EMPRESA"), QStringLiteral("SEM_COLUNA"),
                                            QStringLiteral("CALCULO_FATURAMENTO")});
        QCOMPARE(ConfigKovra(QStringLiteral("CODIGO_PAIS_EMPRESA")).toInt(), 1058);
        QVERIFY_THROWS_EXCEPTION(DatabaseError, ConfigKovra(QStringLiteral("SEM_COLUNA")));
        QCOMPARE(ConfigKovra(QStringLiteral("CALCULO_FATURAMENTO")).toString(), QStringLiteral("METODO_C"));
    }
    // A name that is no plain name is refused by the scope itself.
    QVERIFY_THROWS_EXCEPTION(Error, ConfigKovraReadOnce({QStringLiteral("X FROM DUAL --")}));
}

void TestFuncoesBanco::substituiTexto_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("procurado");
    QTest::addColumn<QString>("substituto");
    QTest::addColumn<QString>("esperado");
    // In aXbXc each X becomes XX once, which gives aXXbXXc. Searching again from the start after
    // each replacement would keep finding the X just put in and never end.
    QTest::newRow("the inserted text is not scanned again") << "aXbXc" << "X" << "XX" << "aXXbXXc";
    QTest::newRow("replaced by nothing") << "aXbXc" << "X" << "" << "abc";
    // An empty search text is found at every position, so it is treated as nothing to replace and
    // the text comes back unchanged.
    QTest::newRow("empty sought text") << "aXbXc" << "" << "Y" << "aXbXc";
    // The search goes on after the match: the four letters hold two separate pairs, giving bb, and
    // not three overlapping ones.
    QTest::newRow("occurrences do not overlap") << "aaaa" << "aa" << "b" << "bb";
    QTest::newRow("case counts") << "WHERE where" << "where" << "and" << "WHERE and";
    QTest::newRow("marker") << "AND 1=1 /*FILTRO*/ ORDER" << "/*FILTRO*/" << "AND X IN (1)" << "AND 1=1 AND X IN (1) ORDER";
}

void TestFuncoesBanco::substituiTexto()
{
    QFETCH(QString, texto);
    QFETCH(QString, procurado);
    QFETCH(QString, substituto);
    QFETCH(QString, esperado);
    QCOMPARE(SubstituiTexto(texto, procurado, substituto), esperado);
}

// The marker appears in two lines and both are replaced. The inserted text brings a parameter that
// the query did not have before, so MINIMO can be set only after the replacement. It then appears
// twice in the statement, and setting it once serves both places: codes above 1 leave rows 2 and
// 3.
void TestFuncoesBanco::substituiMarcadorSQL()
{
    Query q(QStringLiteral("Data_Base"));
    q.sql().setLines({QStringLiteral("SELECT CODIGO_LINHA FROM KOVRA.TST_LINHA"), QStringLiteral("WHERE 1 = 1 /*FILTRO*/"),
                      QStringLiteral("/*FILTRO*/ ORDER BY 1")});
    SubstituiMarcadorSQL(q, QStringLiteral("/*FILTRO*/"), QStringLiteral("AND CODIGO_LINHA > :MINIMO"));
    QCOMPARE(q.sql().lines(), QStringList({"SELECT CODIGO_LINHA FROM KOVRA.TST_LINHA",
                                           "WHERE 1 = 1 AND CODIGO_LINHA > :MINIMO",
                                           "AND CODIGO_LINHA > :MINIMO ORDER BY 1"}));
    q.paramByName(QStringLiteral("MINIMO")).setAsFloat(1);
    q.open();
    QCOMPARE(q.recordCount(), 2);
}

// The fixture's sequence starts at 100 and is made anew for each row, so every valid spelling of
// the name expects the same two numbers.
void TestFuncoesBanco::proximoSequencial_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("erro"); // empty: the next values 100 and 101
    QTest::newRow("blanks around the name") << "  kovra.sq_tst  " << "";
    QTest::newRow("mixed case") << "Kovra.SQ_Tst" << "";
    // The message quotes the name without the blanks around it but in the case in which it was
    // typed.
    QTest::newRow("no such sequence") << " kovra.sq_nao_existe " << "Sequence kovra.sq_nao_existe não existe!";
    // Text that is not a name is reported just like a sequence that does not exist, with the whole
    // text in the message.
    QTest::newRow("not a name") << "kovra.sq_tst FROM DUAL; DROP TABLE kovra.tst_item; --"
                                << "Sequence kovra.sq_tst FROM DUAL; DROP TABLE kovra.tst_item; -- não existe!";
    // Trimming leaves nothing, so the message has two blanks in a row where the name would be.
    QTest::newRow("empty") << "   " << "Sequence  não existe!";
}

void TestFuncoesBanco::proximoSequencial()
{
    QFETCH(QString, nome);
    QFETCH(QString, erro);
    if (erro.isEmpty()) {
        QCOMPARE(ProximoSequencial(nome), 100.0);
        // The second call shows that each one takes a new number from the sequence instead of
        // reading the current one.
        QCOMPARE(ProximoSequencial(nome), 101.0);
        return;
    }
    try {
        ProximoSequencial(nome);
        // Reached only if no exception came. Without it, a bad name that was quietly accepted
        // would pass the test.
        QFAIL("no error");
    } catch (const Error &e) {
        QCOMPARE(e.message(), erro);
    }
    QCOMPARE(m_fx->scalar(QStringLiteral("SELECT count(*) FROM kovra.tst_item")).toInt(), 4);
}

void TestFuncoesBanco::dataHoraServidor()
{
    const QDateTime server = DataHoraServidor();
    QVERIFY(server.isValid());
    // The helper gives whole seconds, so callers can compare and store the time without a
    // fraction.
    QCOMPARE(server.time().msec(), 0);
    const QDateTime database = hostScalar(*m_fx, QStringLiteral("SELECT LOCALTIMESTAMP(0)")).toDateTime();
    // The two times are read one after the other and may fall on either side of a second, so a
    // difference of up to two seconds is accepted.
    QVERIFY2(qAbs(server.secsTo(database)) <= 2, qPrintable(server.toString() + QStringLiteral(" / ") + database.toString()));
}

// The steps are words carried out from left to right on an open query. The word "empty" is not a
// step: it picks the parameter value, so that the query opens without rows. An empty text leaves
// the query browsing.
void TestFuncoesBanco::registroAlterado_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<bool>("alterado");
    QTest::newRow("closed query") << "close" << false;
    QTest::newRow("empty query") << "empty" << false;
    QTest::newRow("browsing") << "" << false;
    QTest::newRow("edit, nothing changed") << "edit" << false;
    // What counts is whether the values differ from those read, not whether something was written
    // to a field.
    QTest::newRow("edit, a value typed and typed back") << "edit typeBack" << false;
    QTest::newRow("edit, a value changed") << "edit change" << true;
    QTest::newRow("edit, a number written as the same number") << "edit sameNumber" << false;
    // A new record counts as changed only once a value is put into it, so an insert left blank can
    // be dropped without a question.
    QTest::newRow("insert, nothing typed") << "insert" << false;
    QTest::newRow("insert, one value") << "insert change" << true;
    // No edit has begun here. A blob marked as modified is enough for the answer to be true.
    QTest::newRow("browsing, blob marked modified") << "blob" << true;
}

void TestFuncoesBanco::registroAlterado()
{
    QFETCH(QString, steps);
    QFETCH(bool, alterado);
    Query q(QStringLiteral("Data_Base"));
    q.sql().setLines({QStringLiteral("SELECT CODIGO_LINHA, DESCRICAO, VALOR, FOTO FROM KOVRA.TST_LINHA "
                                     "WHERE CODIGO_LINHA >= :MINIMO ORDER BY CODIGO_LINHA")});
    q.setCachedUpdates(true);
    // No line has a code of 99 or more, so that value opens the query without rows; 1 lets in
    // every line and puts the cursor on row 1.
    q.paramByName(QStringLiteral("MINIMO")).setAsFloat(steps == QLatin1String("empty") ? 99 : 1);
    q.open();
    // Skipping empty parts matters for the browsing row: splitting an empty text would otherwise
    // give one blank step.
    for (const QString &step : steps.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (step == QLatin1String("close")) {
            q.close();
        } else if (step == QLatin1String("edit")) {
            q.edit();
        } else if (step == QLatin1String("insert")) {
            q.insert();
        } else if (step == QLatin1String("typeBack")) {
            q.fieldByName(QStringLiteral("DESCRICAO")).setAsString(QStringLiteral("Outra"));
            // Bovinos is the text stored in row 1, the row the cursor is on, so the field is back
            // at its original value.
            q.fieldByName(QStringLiteral("DESCRICAO")).setAsString(QStringLiteral("Bovinos"));
        } else if (step == QLatin1String("change")) {
            q.fieldByName(QStringLiteral("DESCRICAO")).setAsString(QStringLiteral("Caprinos"));
        } else if (step == QLatin1String("sameNumber")) {
            q.fieldByName(QStringLiteral("VALOR")).setAsFloat(10.50);
        } else if (step == QLatin1String("blob")) {
            q.fieldByName(QStringLiteral("FOTO")).setModified(true);
        }
    }
    QCOMPARE(RegistroAlterado(&q), alterado);
    // A null pointer must give false, so callers need not check for a query first.
    QVERIFY(!RegistroAlterado(nullptr));
}

// The type of the value decides which of the columns numero, data and caracter receives it. Each
// row names that column and the text its content has when the database casts it.
void TestFuncoesBanco::clausulaIn_data()
{
    QTest::addColumn<QVariant>("valor");
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("integer") << QVariant(5) << "numero" << "5";
    QTest::newRow("small integer") << QVariant::fromValue(short(7)) << "numero" << "7";
    QTest::newRow("byte") << QVariant::fromValue(uchar(200)) << "numero" << "200";
    QTest::newRow("double with decimals") << QVariant(1234.5) << "numero" << "1234.5";
    // As a double, the single-precision 2.1 is about 2.0999999. The expected "2.1" shows that the
    // value is stored by its short decimal form and does not carry that remainder along.
    QTest::newRow("single") << QVariant::fromValue(2.1f) << "numero" << "2.1";
    // A date without a time is stored as midnight of that day.
    QTest::newRow("date") << QVariant(QDate(2024, 2, 29)) << "data" << "2024-02-29 00:00:00";
    QTest::newRow("date and time") << QVariant(QDateTime(QDate(2024, 2, 29), QTime(13, 45, 10))) << "data"
                                   << "2024-02-29 13:45:10";
    QTest::newRow("text") << QVariant(QStringLiteral("D'Ávila")) << "caracter" << "D'Ávila";
}

void TestFuncoesBanco::clausulaIn()
{
    QFETCH(QVariant, valor);
    QFETCH(QString, coluna);
    QFETCH(QString, esperado);
    // A value under a second key, so that the test can see that clearing key 1 leaves the others
    // alone.
    InsereClausulaIn(2, QVariant(999));
    InsereClausulaIn(1, valor);
    const QString where = QStringLiteral(" FROM kovra.clausula_in WHERE chave = 1");
    QCOMPARE(hostScalar(*m_fx, QStringLiteral("SELECT count(*)") + where).toInt(), 1);
    QCOMPARE(hostScalar(*m_fx, QStringLiteral("SELECT CAST(%1 AS text)").arg(coluna) + where).toString(), esperado);
    // Exactly one of the three columns may be filled. A value written to two columns would pass
    // the check before this one.
    QCOMPARE(hostScalar(*m_fx, QStringLiteral("SELECT num_nonnulls(numero, data, caracter)") + where).toInt(), 1);

    LimpaClausulaIn(1);
    QCOMPARE(hostScalar(*m_fx, QStringLiteral("SELECT count(*)") + where).toInt(), 0);
    QCOMPARE(hostScalar(*m_fx, QStringLiteral("SELECT count(*) FROM kovra.clausula_in WHERE chave = 2")).toInt(), 1);
}

// The type is what is refused, not the value: 5 is accepted as an int in clausulaIn but refused
// here as a 64-bit, 16-bit unsigned or 32-bit unsigned number. Code that passes such a value has
// to convert it first.
void TestFuncoesBanco::clausulaInRefusesOtherTypes_data()
{
    QTest::addColumn<QVariant>("valor");
    QTest::newRow("Boolean") << QVariant(true);
    QTest::newRow("64-bit integer") << QVariant(qlonglong(5));
    QTest::newRow("word") << QVariant::fromValue(ushort(5));
    QTest::newRow("unsigned integer") << QVariant(5u);
    QTest::newRow("null") << QVariant();
    QTest::newRow("bytes") << QVariant(QByteArray("abc"));
}

void TestFuncoesBanco::clausulaInRefusesOtherTypes()
{
    QFETCH(QVariant, valor);
    try {
        InsereClausulaIn(1, valor);
        QFAIL("accepted");
    } catch (const Error &e) {
        QCOMPARE(e.message(), QStringLiteral("Tipo de dado inválido!"));
    }
    // The refusal must come before anything is written, so no half-filled row is left behind.
    QCOMPARE(hostScalar(*m_fx, QStringLiteral("SELECT count(*) FROM kovra.clausula_in")).toInt(), 0);
}

void TestFuncoesBanco::categoriaPedidoAtiva_data()
{
    QTest::addColumn<double>("categoria");
    QTest::addColumn<bool>("ativa");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<int>("icone");
    // Category 0 stands for none chosen and passes without a message. The icon given in this row
    // is not looked at, because the test skips those checks when no message is expected.
    QTest::newRow("category 0") << 0.0 << true << "" << int(MessageIcon::None);
    QTest::newRow("active") << 5.0 << true << "" << int(MessageIcon::None);
    QTest::newRow("inactive") << 6.0 << false << "Atenção! Esta categoria está desativada!" << int(MessageIcon::Error);
    // A category that is missing and one that is switched off both give false, but with different
    // texts and icons: a warning here, an error for the inactive one.
    QTest::newRow("unknown") << 7.0 << false << "Categoria não cadastrada!" << int(MessageIcon::Warning);
}

void TestFuncoesBanco::categoriaPedidoAtiva()
{
    QFETCH(double, categoria);
    QFETCH(bool, ativa);
    QFETCH(QString, mensagem);
    QFETCH(int, icone);
    // Has to exist before the call below, because that call may show its message at once.
    MessageScript script;
    QCOMPARE(CategoriaPedidoAtiva(categoria), ativa);
    QCOMPARE(script.count(), mensagem.isEmpty() ? 0 : 1);
    if (!mensagem.isEmpty()) {
        QCOMPARE(script.last().text, mensagem);
        QCOMPARE(script.last().caption, QStringLiteral("Atenção"));
        QCOMPARE(int(script.last().icon), icone);
        QCOMPARE(script.last().buttons, MessageButtons::Ok);
    }
}

// The answer is a number, 1 or 0, and an entity that does not exist counts as inactive.
void TestFuncoesBanco::entidadeAtiva()
{
    QCOMPARE(EntidadeAtiva(10), 1);
    QCOMPARE(EntidadeAtiva(12), 0);
    QCOMPARE(EntidadeAtiva(99), 0);
}

// Three things decide the answer: the context picks a setting, the company says whether it is on,
// and the entity may be exempt. Companies 1 and 2 have opposite settings, so a context that read
// the wrong column would show.
void TestFuncoesBanco::consultaSefazObrigatoria_data()
{
    QTest::addColumn<QString>("contexto");
    QTest::addColumn<double>("empresa");
    QTest::addColumn<double>("entidade");
    QTest::addColumn<bool>("obrigatoria");
    // Company 0 means the session's company, which is 1 in a new session and has the setting for
    // orders on. Entity 0 is no entity, so no exemption applies.
    QTest::newRow("order, session company 1, entity 0") << "PEDIDO" << 0.0 << 0.0 << true;
    QTest::newRow("order, company 1, plain entity") << "PEDIDO" << 1.0 << 10.0 << true;
    // Entity 11 has ignorar_consulta_sefaz set, which outweighs the company's setting. The unknown
    // entity in the next row has no such mark, and the query stays required.
    QTest::newRow("order, company 1, exempt entity") << "PEDIDO" << 1.0 << 11.0 << false;
    QTest::newRow("order, company 1, unknown entity") << "PEDIDO" << 1.0 << 99.0 << true;
    QTest::newRow("order, company 2 has it off") << "PEDIDO" << 2.0 << 10.0 << false;
    // The same company and entity as in the row before, but now true: company 2 has the setting
    // off for orders and on for loading lists.
    QTest::newRow("loading list, company 2") << "ROMANEIO" << 2.0 << 10.0 << true;
    QTest::newRow("livestock invoicing, company 1") << "FATORIGINACAO" << 1.0 << 10.0 << true;
    // Company 3 has no row in parametros, and a missing row counts as switched off.
    QTest::newRow("company without parameters") << "PEDIDO" << 3.0 << 10.0 << false;
    QTest::newRow("unknown context") << "NFE" << 1.0 << 10.0 << false;
    // Contexts are compared with regard to case: the same numbers give true with "PEDIDO". An
    // unknown or misspelt context raises no error, it just answers false.
    QTest::newRow("context in lower case") << "pedido" << 1.0 << 10.0 << false;
}

void TestFuncoesBanco::consultaSefazObrigatoria()
{
    QFETCH(QString, contexto);
    QFETCH(double, empresa);
    QFETCH(double, entidade);
    QFETCH(bool, obrigatoria);
    QCOMPARE(ConsultaSefazObrigatoria(contexto, empresa, entidade), obrigatoria);
}

QTEST_MAIN(TestFuncoesBanco)
#include "tst_funcoesbanco.moc"
