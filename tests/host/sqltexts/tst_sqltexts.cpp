// Every SQL and PL/SQL text of the entry points, the data module, the error
// window, the database helper routines, the lookup dialogs and the title sort,
// as the library writes them, run on the stand-in database through the
// database layer: the dialect takes each one and the database accepts it.

#include "tests/host/HostFixture.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QTest>

Q_DECLARE_METATYPE(QVariantMap)

namespace {

// The aliases are quoted because Oracle would otherwise fold them to upper case. The lookup rows
// below wrap this query in a subselect, so that their WHERE and ORDER BY can name the aliases
// instead of the columns.
const QString Lookup = QStringLiteral("SELECT CODIGO_ENTIDADE \"Código\", NOME \"Nome\", ATIVA \"Ativo\" FROM KOVRA_VEN.ENTIDADE");

} // namespace

// runs() is called once per row of runs_data(), with init() and cleanup() around each call. A row
// therefore starts from a new fixture and the records that init() inserts.
class TestSqlTexts : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void runs_data();
    void runs();

private:
    std::unique_ptr<HostFixture> m_fx;
    // Declared after m_fx so that it is destroyed first: it is attached to the fixture's
    // connection.
    std::unique_ptr<Database> m_db;
};

// The inserted keys are the ones the binds use: company 1, category 5, entity 10 with code 100.
// admin() gives back an error text, which is empty when the script ran.
void TestSqlTexts::init()
{
    m_fx = std::make_unique<HostFixture>();
    QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
    QCOMPARE(m_fx->admin(QStringLiteral(
                 "INSERT INTO kovra_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Frigorífico Modelo');"
                 "INSERT INTO kovra_ven.parametros (codigo_empresa, consultar_sefaz_pedido) VALUES (1, 1);"
                 "INSERT INTO kovra_ven.entidade (id_entidade, codigo_entidade, nome) VALUES (10, 100, 'Açougue');"
                 "INSERT INTO kovra_ven.categoria_pedido (sequencial_categoria_pedido, descricao, operacao) "
                 "VALUES (5, 'Venda', 'V');")),
             QString());
    // The Query in runs() finds its database by this name.
    m_db = std::make_unique<Database>(QStringLiteral("Data_Base"));
    m_db->attach(m_fx->connection());
}

void TestSqlTexts::cleanup()
{
    m_db.reset();
    m_fx.reset();
}

// A row gives the SQL as lines, the values by parameter name, and the way to run it. The C++ type
// of a value picks the setter in runs(), so 1.0 and 1 are not interchangeable here.
void TestSqlTexts::runs_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QVariantMap>("binds"); // double: float, int: integer, QString: string, QDateTime: date-time
    QTest::addColumn<bool>("rows");         // opened for rows, else executed

    const QVariantMap none;
    // Entry points.
    QTest::newRow("hand-over rows")
        << QStringList{"select * from kovra.kovra_session where name like '*BDE*%' order by n_value"} << none << true;
    // Oracle lets DELETE stand without FROM, and the dialect has to take that form.
    QTest::newRow("hand-over delete") << QStringList{"delete kovra.kovra_session where name like '*BDE*%'"} << none << false;
    QTest::newRow("server time") << QStringList{"SELECT SYSDATE \"Data\" FROM DUAL"} << none << true;
    // Data module.
    QTest::newRow("role") << QStringList{QStringLiteral("SET ROLE KOVRA_USER IDENTIFIED BY ") + StandInRolePassword}
                          << none << false;
    QTest::newRow("NLS") << QStringList{"BEGIN KOVRA.SET_NLS_PARAMETERS; END;"} << none << false;
    QTest::newRow("company") << QStringList{"BEGIN KOVRA.PKG_KOVRA.SET_EMPRESA(:empresa); END;"}
                             << QVariantMap{{"empresa", 1.0}} << false;
    // Error window.
    QTest::newRow("error wording") << QStringList{"select kovra.pkg_erro.mensagem_erro(:1) mensagem from dual"}
                                   << QVariantMap{{"1", QStringLiteral("ORA-20001: texto")}} << true;
    QTest::newRow("record inconsistencies")
        << QStringList{"BEGIN  KOVRA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;"} << none << false;
    QTest::newRow("inconsistencies")
        << QStringList{"select i.*,", "       substr(i.descricao_erro, 1, 250) descricao",
                       "  from kovra_fis.inconsistencia_contabilizacao i", "order by i.data,", "         i.especie"}
        << none << true;
    // No comma stands between the two literals, so they form one line of SQL. The block mixes a
    // procedure call with a DELETE, and the dialect has to handle both.
    QTest::newRow("clear inconsistencies")
        << QStringList{"BEGIN  KOVRA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;"
                       "  DELETE KOVRA_FIS.INCONSISTENCIA_CONTABILIZACAO;END;"}
        << none << false;
    // Database helper routines.
    QTest::newRow("NomeEmpresa")
        << QStringList{"select RAZAO_SOCIAL NOME from KOVRA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa"}
        << QVariantMap{{"empresa", 1.0}} << true;
    // Takes no bind: the company comes from the package function. An empty result passes too,
    // since runs() checks that the query opens and not what it returns.
    QTest::newRow("LogotipoEmpresa") << QStringList{"SELECT LOGOTIPO FROM KOVRA_FIS.EMPRESA",
                                                    " WHERE CODIGO_EMPRESA = KOVRA.PKG_KOVRA.GET_EMPRESA"}
                                     << none << true;
    QTest::newRow("UsuarioBanco") << QStringList{"select user \"USER\" from dual"} << none << true;
    QTest::newRow("CodigoUsuarioBanco") << QStringList{"select uid \"CODIGO_USER\" from dual"} << none << true;
    // The placeholder :1 is a parameter named 1. Its value is the text 5, compared with a key that
    // init() inserts as the number 5, as Oracle's implicit conversion allows.
    QTest::newRow("BuscaValor") << QStringList{"SELECT DESCRICAO FROM KOVRA_VEN.CATEGORIA_PEDIDO WHERE "
                                               "SEQUENCIAL_CATEGORIA_PEDIDO = :1",
                                               "AND (ativa = 1)"}
                                << QVariantMap{{"1", QStringLiteral("5")}} << true;
    QTest::newRow("BuscaValor of a function")
        << QStringList{"SELECT NVL(PERMITE_LIBERAR_PRECO_VENDA,0) FROM KOVRA_RH.FUNCIONARIO WHERE USERNAME = :1"}
        << QVariantMap{{"1", QStringLiteral("VENDEDOR1")}} << true;
    QTest::newRow("ConfigKovra") << QStringList{"SELECT CODIGO_PAIS_EMPRESA FROM KOVRA.CONFIG_KOVRA"} << none << true;
    QTest::newRow("EmpresaAtual") << QStringList{"select KOVRA.PKG_KOVRA.Get_Empresa EMPRESA from dual"} << none << true;
    QTest::newRow("ProximoSequencial") << QStringList{"SELECT Kovra_Ven.SQ_Pedido.NEXTVAL SEQUENCIAL FROM DUAL"} << none
                                       << true;
    QTest::newRow("LimpaClausulaIn") << QStringList{"DELETE KOVRA.CLAUSULA_IN WHERE CHAVE = :Chave"}
                                     << QVariantMap{{"Chave", 2}} << false;
    // Bound as text with a decimal comma: the conversion for NUMERO has to read 1234,5 as one
    // number.
    QTest::newRow("InsereClausulaIn number")
        << QStringList{"INSERT INTO KOVRA.CLAUSULA_IN ( CHAVE , ", "NUMERO ) ", "VALUES ( :CHAVE , :DADOS )"}
        << QVariantMap{{"CHAVE", 2}, {"DADOS", QStringLiteral("1234,5")}} << false;
    // Day first, with a time. 2024 is a leap year, so the date exists, while reading 29 as the
    // month would be an error.
    QTest::newRow("InsereClausulaIn date")
        << QStringList{"INSERT INTO KOVRA.CLAUSULA_IN ( CHAVE , ", "DATA )", "VALUES ( :CHAVE , :DADOS )"}
        << QVariantMap{{"CHAVE", 2}, {"DADOS", QStringLiteral("29/02/2024 13:45:10")}} << false;
    // The apostrophe would end a literal if the value were pasted into the text; as a bind it is
    // plain data.
    QTest::newRow("InsereClausulaIn text")
        << QStringList{"INSERT INTO KOVRA.CLAUSULA_IN ( CHAVE , ", "CARACTER ) ", "VALUES ( :CHAVE , :DADOS )"}
        << QVariantMap{{"CHAVE", 2}, {"DADOS", QStringLiteral("D'Ávila")}} << false;
    QTest::newRow("CategoriaPedidoAtiva")
        << QStringList{" Select Ativa ", "   from kovra_ven.categoria_pedido ",
                       "  where sequencial_categoria_pedido = :sequencial_categoria_pedido"}
        << QVariantMap{{"sequencial_categoria_pedido", 5.0}} << true;
    QTest::newRow("EntidadeAtiva") << QStringList{" select ativa ", "   from kovra_ven.entidade ",
                                                  "  where id_entidade = :id_entidade "}
                                   << QVariantMap{{"id_entidade", 10.0}} << true;
    // :CODIGO_EMPRESA stands twice in the text but has one entry in the map, and the count check
    // in runs() requires that both become one parameter. With 0.0 bound, NVL gives 0, DECODE
    // matches 0 and the company comes from Get_Empresa; with 1 bound it would be 1 itself.
    QTest::newRow("ConsultaSefazObrigatoria switches")
        << QStringList{"select P.CONSULTAR_SEFAZ_CADASTRO ,          ",
                       "    P.CONSULTAR_SEFAZ_PEDIDO ,               ",
                       "    P.CONSULTAR_SEFAZ_ROMANEIO ,             ",
                       "    P.CONSULTAR_SEFAZ_EXPEDICAO ,            ",
                       "    P.CONSULTAR_SEFAZ_FAT_SAIDA ,            ",
                       "    P.CONSULTAR_SEFAZ_OC_ORIGINACAO ,        ",
                       "    P.CONSULTAR_SEFAZ_FAT_ORIGINACAO         ",
                       "  FROM KOVRA_VEN.PARAMETROS P                ",
                       " WHERE CODIGO_EMPRESA = DECODE( NVL(:CODIGO_EMPRESA , 0 ), 0 , KOVRA.PKG_KOVRA.Get_Empresa, "
                       ":CODIGO_EMPRESA  )  "}
        << QVariantMap{{"CODIGO_EMPRESA", 0.0}} << true;
    QTest::newRow("ConsultaSefazObrigatoria entity")
        << QStringList{"  select ignorar_consulta_sefaz         ", "   from kovra_ven.entidade              ",
                       "   where id_entidade = :id_entidade     "}
        << QVariantMap{{"id_entidade", 10.0}} << true;
    // The title-click sort.
    QTest::newRow("title sort") << QStringList{"SELECT CODIGO_ENTIDADE, NOME FROM KOVRA_VEN.ENTIDADE",
                                               "/* Clausula WHERE */", "/* Clausula ORDER BY */", "ORDER BY \"NOME\""}
                                << none << true;
    // The lookup dialogs: the wrapped text, each comparison and case mode, the sort.
    const QStringList wrapped{"SELECT * FROM (", Lookup, ")", "/* Clausula WHERE */"};
    // The comment lines mark where the WHERE and ORDER BY clauses go. They are sent along with the
    // text, so the dialect must let them through.
    QTest::newRow("lookup") << QStringList(wrapped) + QStringList{"/* Clausula ORDER BY */", "ORDER BY \"Nome\""} << none
                            << true;
    // Operator and case mode on the left, search value on the right, bound as text even against a
    // code. In Oracle, Upper makes the comparison textual, so 100 < 2 holds because 1 sorts before
    // 2; the bare column leaves the conversion to the database.
    const QList<std::pair<const char *, const char *>> conditions{
        {"Upper(\"Nome\") LIKE", "%AÇ%"}, {"Lower(\"Nome\") LIKE", "açou%"}, {"\"Nome\" LIKE", "%gue"},
        {"Upper(\"Código\") =", "100"},   {"Upper(\"Código\") <", "2"},      {"Lower(\"Código\") <=", "100"},
        {"\"Código\" >", "5"},            {"\"Código\" >=", "100"},          {"\"Ativo\" <>", "0"},
        {"\"Código\" LIKE", "10%"}};
    // One row per condition, named after it so that a failure tells which comparison was refused.
    // fromUtf8() is needed because conditions and values may carry accented letters.
    for (const auto &[condition, value] : conditions)
        QTest::addRow("lookup WHERE %s", condition)
            << QStringList(wrapped) + QStringList{QStringLiteral("WHERE %1 :KOVRA_PALAVRA_PESQUISA").arg(QString::fromUtf8(condition)),
                                                  "/* Clausula ORDER BY */", "ORDER BY \"Nome\""}
            << QVariantMap{{"KOVRA_PALAVRA_PESQUISA", QString::fromUtf8(value)}} << true;
    // ATIVO is an unquoted alias, which Oracle folds to upper case, so the quoted "ATIVO" finds
    // it; "Código" is quoted in both places and keeps its case. The ORDER BY marker ends the text
    // with no clause after it.
    QTest::newRow("multi-selection lookup")
        << QStringList{"SELECT T.*  FROM (", "SELECT 0 SEL, CODIGO_ENTIDADE \"Código\", ATIVA ATIVO FROM KOVRA_VEN.ENTIDADE",
                       ") T ", "/* Clausula WHERE */",
                       "WHERE Upper(\"Código\") LIKE :KOVRA_PALAVRA_PESQUISA AND \"ATIVO\" = 1", "/* Clausula ORDER BY */"}
        << QVariantMap{{"KOVRA_PALAVRA_PESQUISA", QStringLiteral("%")}} << true;
    QTest::newRow("oldest lookup sorted")
        << QStringList{"SELECT NOME \"Nome\" FROM KOVRA_VEN.ENTIDADE  where UPPER(NOME) LIKE :WordSearch order by \"Nome\" "
                       "DESC /* ORDER DESC */"}
        << QVariantMap{{"WordSearch", QStringLiteral("%A%")}} << true;
}

void TestSqlTexts::runs()
{
    QFETCH(QStringList, lines);
    QFETCH(QVariantMap, binds);
    QFETCH(bool, rows);
    Query q(QStringLiteral("Data_Base"));
    q.sql().setLines(lines);
    // typeId() tells the values apart: 1.0 goes to setAsFloat(), 2 to setAsInteger(), and the rest
    // to setAsString().
    for (auto it = binds.cbegin(); it != binds.cend(); ++it) {
        Param &p = q.paramByName(it.key());
        switch (it.value().typeId()) {
        case QMetaType::Double:
            p.setAsFloat(it.value().toDouble());
            break;
        case QMetaType::Int:
            p.setAsInteger(it.value().toInt());
            break;
        default:
            p.setAsString(it.value().toString());
            break;
        }
    }
    // A placeholder in the text without a value in the row makes the counts differ, so the row
    // fails before the statement runs.
    QCOMPARE(q.params().count(), int(binds.size()));
    try {
        if (rows) {
            q.open();
            QVERIFY(q.isActive());
        } else {
            q.execSql();
        }
    } catch (const std::exception &e) {
        // Turns a refusal by the dialect or the database into a failed row that shows its message,
        // so the run goes on with the next row.
        QFAIL(e.what());
    }
}

QTEST_MAIN(TestSqlTexts)
#include "tst_sqltexts.moc"
