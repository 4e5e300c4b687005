// The error window's database side: KOVRA.PKG_ERRO.MENSAGEM_ERRO turns an
// error text into the user's wording, and the accounting inconsistencies are
// recorded, listed and cleared per session.

#include "DbSession.h"
#include "tests/support/TestDatabase.h"

#include <QTest>

// Feeds error texts to the database routine and compares the wording that comes back, first with
// texts written out in the data functions, then with texts caught from statements that really
// fail. A last test follows accounting inconsistencies through two sessions open side by side. The
// tests open their own named DbSession on the shared m_db, so initTestCase has to find that
// database valid first. Qt Test pairs a test with its rows by the _data suffix, so both names must
// change together.
class TestErrorWording : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void wording_data();
    void wording();
    void nullTextGivesNull();
    void wordingOfRealErrors_data();
    void wordingOfRealErrors();
    void inconsistenciesRecordedAndCleared();

private:
    QString wordingOf(const DbSession &s, const QString &text) const;
    // Lives as long as the test object, so rows that one test commits can still be there when a
    // later one runs.
    TestDatabase m_db;
};

// When this fails, Qt Test skips the test functions, so an unusable database is reported once,
// with its own error text.
void TestErrorWording::initTestCase()
{
    QVERIFY2(m_db.isValid(), qPrintable(m_db.error()));
}

// The text goes in as a bound value, so its quotes, backslashes and line breaks need no escaping.
// A null result would become an empty string here, which is why nullTextGivesNull asks the server
// instead of calling this helper.
QString TestErrorWording::wordingOf(const DbSession &s, const QString &text) const
{
    return s.scalar("select kovra.pkg_erro__mensagem_erro(?) mensagem from dual", {text}).toString();
}

// The rows pair a raw error text with the exact wording expected. Oracle and PostgreSQL forms of
// the same failure share one expected text, so the user reads the same sentence whichever server
// style the message has.
void TestErrorWording::wording_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // The tail the Qt driver adds to a server message, with the SQLSTATE in place of %1:
    // arg("23503") gives a new line reading "(23503) QPSQL: Unable to create query". None of it
    // may reach the user.
    const QString driver = QStringLiteral("\n(%1) QPSQL: Unable to create query");
    // The code in front and the ORA-06512 stack line go; the sentence between them stays.
    QTest::newRow("system message keeps its words")
        << "ORA-20001: Pedido já está fechado.\nORA-06512: at \"KOVRA_VEN.PKG_PEDIDO\", line 12"
        << "Pedido já está fechado.";
    QTest::newRow("system message raised in PostgreSQL")
        << "ERROR:  ORA-20010: Limite de crédito excedido\nCONTEXT:  PL/pgSQL function f() line 5 at RAISE" + driver.arg("P0001")
        << "Limite de crédito excedido";
    // The second line is part of the message, so cutting at the first line break would lose it.
    // The text ends where the ORA-06512 line begins.
    QTest::newRow("two-line system message")
        << "ORA-20002: Cliente bloqueado.\nProcure o financeiro.\nORA-06512: at line 1"
        << "Cliente bloqueado.\nProcure o financeiro.";
    // The bracketed prefixes stand before the ORA code, so the code can't be expected at the start
    // of the text.
    QTest::newRow("ODBC wrapping")
        << "[Oracle][ODBC][Ora]ORA-20005: Romaneio já expedido" << "Romaneio já expedido";
    // This constraint has a wording of its own. PostgreSQL reports its name in lower case and
    // Oracle, in the next row, in upper case with the schema in front; both must find the same
    // sentence.
    QTest::newRow("known constraint, PostgreSQL")
        << "ERROR:  update or delete on table \"pedido\" violates foreign key constraint \"fk_item_pedido_pedido\" "
           "on table \"item_pedido\"\nDETAIL:  Key (sequencial_pedido)=(7) is still referenced from table \"item_pedido\"."
               + driver.arg("23503")
        << "O pedido possui itens e não pode ser excluído.";
    QTest::newRow("known constraint, Oracle")
        << "ORA-02292: integrity constraint (KOVRA_VEN.FK_ITEM_PEDIDO_PEDIDO) violated - child record found"
        << "O pedido possui itens e não pode ser excluído.";
    QTest::newRow("duplicate key, PostgreSQL")
        << "ERROR:  duplicate key value violates unique constraint \"pk_linha\"\nDETAIL:  Key (sequencial_linha)=(1) "
           "already exists." + driver.arg("23505")
        << "Registro já cadastrado.";
    // The ORA code is on the second line here, behind a general heading that must not be shown.
    QTest::newRow("duplicate key, Oracle")
        << "General SQL error.\nORA-00001: unique constraint (KOVRA_VEN.PK_LINHA) violated" << "Registro já cadastrado.";
    // FK_X has no wording of its own, so the general sentence for dependent records is the
    // fallback.
    QTest::newRow("unknown child record")
        << "ORA-02292: integrity constraint (KOVRA_VEN.FK_X) violated - child record found"
        << "O registro não pode ser excluído ou alterado: existem registros que dependem dele.";
    // PostgreSQL uses "violates foreign key constraint" for both directions. "insert or update"
    // means the parent is missing, while "update or delete", as in the known constraint row, means
    // children still exist.
    QTest::newRow("missing parent record")
        << "ERROR:  insert or update on table \"x\" violates foreign key constraint \"fk_x\"" << "Registro relacionado não cadastrado.";
    // The column name is put in upper case: codigo_cliente becomes CODIGO_CLIENTE, the same result
    // as the Oracle row gives.
    QTest::newRow("mandatory field, PostgreSQL")
        << "ERROR:  null value in column \"codigo_cliente\" of relation \"pedido\" violates not-null constraint"
        << "Campo obrigatório não informado (CODIGO_CLIENTE).";
    // Oracle names schema, table and column; the last of the three is the one shown.
    QTest::newRow("mandatory field, Oracle")
        << "ORA-01400: cannot insert NULL into (\"KOVRA_VEN\".\"PEDIDO\".\"CODIGO_CLIENTE\")"
        << "Campo obrigatório não informado (CODIGO_CLIENTE).";
    QTest::newRow("check constraint") << "ORA-02290: check constraint (KOVRA_VEN.CK_X) violated" << "Valor inválido para o campo.";
    QTest::newRow("text too long") << "ERROR:  value too long for type character varying(30)"
                                   << "Texto maior que o tamanho permitido para o campo.";
    QTest::newRow("number too large") << "ORA-01438: value larger than specified precision allowed for this column"
                                      << "Valor maior que o permitido para o campo.";
    QTest::newRow("invalid number") << "ORA-01722: invalid number" << "Número inválido.";
    // The role check answers its refusal and the library raises this text.
    QTest::newRow("wrong role password") << "ORA-01979: missing or invalid password for role 'KOVRA_USER'"
                                         << "Senha da role do sistema inválida. Verifique a configuração.";
    QTest::newRow("invalid date") << "ORA-01843: not a valid month" << "Data inválida.";
    QTest::newRow("locked record") << "ORA-00054: resource busy and acquire with NOWAIT specified"
                                   << "Registro em uso por outro usuário. Tente novamente.";
    // This text has neither an ERROR prefix nor a code, so it has to be recognised by its words.
    QTest::newRow("lost connection") << "server closed the connection unexpectedly" << "Conexão com o banco de dados perdida.";
    // An error without a special wording keeps its own sentence, but loses the prefix, the LINE
    // excerpt with its caret and the driver's tail.
    QTest::newRow("other database error is cleaned")
        << "ERROR:  relation \"kovra.xyz\" does not exist\nLINE 1: select * from kovra.xyz\n                      ^"
               + driver.arg("42P01")
        << "relation \"kovra.xyz\" does not exist";
    QTest::newRow("library message unchanged") << "Sequence KOVRA.SQ_X não existe!" << "Sequence KOVRA.SQ_X não existe!";
    QTest::newRow("marker word in lower case is a plain text") << "erro ctb_online" << "erro ctb_online";
}

void TestErrorWording::wording()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    DbSession s(m_db, QStringLiteral("wording"));
    QVERIFY(s.isOpen());
    QCOMPARE(wordingOf(s, text), expected);
}

// The null test is done in SQL because a null and an empty string would look alike once converted
// to QString.
void TestErrorWording::nullTextGivesNull()
{
    DbSession s(m_db, QStringLiteral("null"));
    QVERIFY(s.isOpen());
    QVERIFY(s.scalar("SELECT kovra.pkg_erro__mensagem_erro(NULL) IS NULL").toBool());
}

// The rows hold statements that must fail, so the texts come from the server and driver in use and
// not from samples. The expected wordings match those in wording_data.
void TestErrorWording::wordingOfRealErrors_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected");

    // Repeats the user and form that wordingOfRealErrors inserts beforehand. The id comes from the
    // sequence, so the clash is on user and form.
    QTest::newRow("duplicate preference") << "INSERT INTO kovra.preferencia_usuario (id_preferencia_usuario, username, form) "
                                             "VALUES (nextval('kovra.sq_preferencia_usuario'), 'VENDEDOR1', 'F_Dup')"
                                          << "Registro já cadastrado.";
    QTest::newRow("missing form name") << "INSERT INTO kovra.preferencia_usuario (id_preferencia_usuario, username, form) "
                                          "VALUES (nextval('kovra.sq_preferencia_usuario'), 'VENDEDOR1', NULL)"
                                       << "Campo obrigatório não informado (FORM).";
    // repeat builds a name of 101 characters, which the column refuses.
    QTest::newRow("form name too long") << "INSERT INTO kovra.preferencia_usuario (id_preferencia_usuario, username, form) "
                                           "VALUES (nextval('kovra.sq_preferencia_usuario'), 'VENDEDOR1', repeat('F', 101))"
                                        << "Texto maior que o tamanho permitido para o campo.";
    // February has no day 31, and 31 is no month either, so the cast fails whether the session
    // reads day or month first.
    QTest::newRow("text that is no date") << "SELECT '31/02/2024'::timestamp"
                                          << "Data inválida.";
    QTest::newRow("no permission") << "SELECT * FROM kovra.senha_role" << "Usuário sem permissão para esta operação.";
}

// The text the driver reports for a real failure, as the error window passes it.
void TestErrorWording::wordingOfRealErrors()
{
    QFETCH(QString, sql);
    QFETCH(QString, expected);
    DbSession s(m_db, QStringLiteral("real"));
    QVERIFY(s.isOpen());
    // Makes sure the row for the duplicate case exists. The statement runs before every data row,
    // so ON CONFLICT DO NOTHING lets it succeed when the row is already there.
    QCOMPARE(s.exec("INSERT INTO kovra.preferencia_usuario (id_preferencia_usuario, username, form) "
                    "VALUES (nextval('kovra.sq_preferencia_usuario'), 'VENDEDOR1', 'F_Dup') ON CONFLICT DO NOTHING"),
             QString());
    // exec returns the error text, empty on success. The check that follows stops a statement that
    // unexpectedly succeeds from being judged by its wording.
    const QString error = s.exec(sql);
    QVERIFY(!error.isEmpty());
    QCOMPARE(wordingOf(s, error), expected);
}

// Session a collects two entries and b one, all in the same pending table. Each must see, record
// and clear its own entries without touching those of the other.
void TestErrorWording::inconsistenciesRecordedAndCleared()
{
    DbSession a(m_db, QStringLiteral("ctb_a"));
    DbSession b(m_db, QStringLiteral("ctb_b"));
    QVERIFY(a.isOpen() && b.isOpen());
    // The key is the one part that varies, filled in through %1, so a result shows which session
    // its rows came from.
    const QString collect = QStringLiteral(
        "INSERT INTO kovra_fis.inconsistencia_contabil_pendente (codigo_empresa, data, chave, especie, documento, descricao_erro) "
        "VALUES (1, '2024-03-01', '%1', 'NFE', '1001', 'Conta contábil não informada para o CFOP 5101')");
    QCOMPARE(a.exec(collect.arg("A1")), QString());
    QCOMPARE(a.exec(collect.arg("A2")), QString());
    QCOMPARE(b.exec(collect.arg("B1")), QString());

    QCOMPARE(a.exec("SELECT kovra_fis.pkg_inconsistencia_contabil__grava_inconsistencia()"), QString());
    // The entries share date and kind, so the key decides the order: A1, then A2. The query
    // selects two columns but the comparison covers the keys alone. The extra parentheses keep the
    // comma in the braces from splitting the macro's arguments.
    QCOMPARE(a.column("select i.chave, substr(i.descricao_erro, 1, 250) descricao "
                      "from kovra_fis.inconsistencia_contabilizacao i order by i.data, i.especie, i.chave"),
             (QVariantList{"A1", "A2"}));
    // a has recorded its entries, yet b, which has recorded nothing so far, must find an empty
    // list.
    QCOMPARE(b.scalar("SELECT count(*) FROM kovra_fis.inconsistencia_contabilizacao").toInt(), 0);

    // Clearing takes two steps, the package routine and a DELETE on the recorded list; afterwards
    // a must find nothing in either table.
    QCOMPARE(a.exec("SELECT kovra_fis.pkg_inconsistencia_contabil__zera_inconsistencia()"), QString());
    QCOMPARE(a.exec("DELETE FROM kovra_fis.inconsistencia_contabilizacao"), QString());
    QCOMPARE(a.scalar("SELECT count(*) FROM kovra_fis.inconsistencia_contabil_pendente").toInt(), 0);
    QCOMPARE(a.scalar("SELECT count(*) FROM kovra_fis.inconsistencia_contabilizacao").toInt(), 0);

    // Recording after the clearing finds nothing; the other session's list is untouched.
    QCOMPARE(a.exec("SELECT kovra_fis.pkg_inconsistencia_contabil__grava_inconsistencia()"), QString());
    QCOMPARE(a.scalar("SELECT count(*) FROM kovra_fis.inconsistencia_contabilizacao").toInt(), 0);
    // B1 was collected before a cleared its lists. That it can still be recorded now shows that
    // the clearing stopped at a's own entries.
    QCOMPARE(b.exec("SELECT kovra_fis.pkg_inconsistencia_contabil__grava_inconsistencia()"), QString());
    QCOMPARE(b.column("SELECT chave FROM kovra_fis.inconsistencia_contabilizacao"), QVariantList{"B1"});
}

// Runs the tests without a GUI application, so no display is needed. The moc include below is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestErrorWording)
#include "tst_errorwording.moc"
