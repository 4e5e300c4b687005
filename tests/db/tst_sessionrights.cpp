// What a session may do and which company it works in: KOVRA.PKG_KOVRA's
// session company and generic rights, the company permissions, the role
// password check of SET ROLE ... IDENTIFIED BY and the NLS set-up.

#include "DbSession.h"
#include "tests/support/TestDatabase.h"

#include <QTest>

namespace {

// The environment variable wins when it is set, even to an empty value; the default applies when
// it is unset. The wrong password row uses the lower-case form of this value, so it must contain
// an upper-case letter for the two to differ.
QString rolePassword()
{
    return qEnvironmentVariable("KOVRA_ROLE_PASSWORD", QStringLiteral("KOVRAROLESTANDIN0000000000000"));
}

} // namespace

// Opens sessions as different database users and checks what the server lets them see and do. The
// expectations rest on the rows that initTestCase inserts as administrator, so a change there must
// be carried into the data functions and companyPermissions. Sessions opened without a user name
// run as VENDEDOR1. Session state such as the company or the role is set in a session local to the
// test, so it doesn't leak into the next one.
class TestSessionRights : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void defaultCompany_data();
    void defaultCompany();
    void companyIsPerSession();
    void genericRights_data();
    void genericRights();
    void companyPermissions();
    void usersCannotGrantThemselvesRights_data();
    void usersCannotGrantThemselvesRights();
    void setRoleIdentified_data();
    void setRoleIdentified();
    void nlsParameters();

private:
    TestDatabase m_db;
};

void TestSessionRights::initTestCase()
{
    QVERIFY2(m_db.isValid(), qPrintable(m_db.error()));
    // The gaps matter as much as the rows. VENDEDOR1 has no staff row, and VENDEDOR2 has one but
    // neither generic rights nor permitted companies. KOVRA has a null no_update flag. Company 2
    // exists but is granted to nobody.
    const QString fixture = QStringLiteral(
        "INSERT INTO kovra_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Matriz'), (2, 'Filial'), (3, 'Suínos');"
        "INSERT INTO kovra_rh.funcionario (id_funcionario, username, codigo_empresa) VALUES (1, 'VENDEDOR2', 3);"
        "INSERT INTO kovra.usuario_direito (username, no_insert, no_update, no_delete) "
        "  VALUES ('GERENTE', 0, 0, 0), ('VENDEDOR1', 0, 0, 1), ('KOVRA', 1, NULL, 0);"
        "INSERT INTO kovra.usuario_empresa (username, codigo_empresa) VALUES ('VENDEDOR1', 1), ('VENDEDOR1', 3);");
    // Inserted through the administrator, since ordinary users are refused writes to the rights
    // tables, as usersCannotGrantThemselvesRights checks.
    QCOMPARE(m_db.execAdmin(fixture), QString());
}

void TestSessionRights::defaultCompany_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<int>("company");

    QTest::newRow("user without staff row works in company 1") << "VENDEDOR1" << 1;
    QTest::newRow("staff row names the user's company") << "VENDEDOR2" << 3;
}

void TestSessionRights::defaultCompany()
{
    QFETCH(QString, user);
    QFETCH(int, company);
    DbSession s(m_db, QStringLiteral("default"), user);
    QVERIFY(s.isOpen());
    QCOMPARE(s.scalar("SELECT kovra.pkg_kovra__get_empresa()").toInt(), company);
}

// Two sessions of the same user are open together, so a company kept per user instead of per
// session would show up in b.
void TestSessionRights::companyIsPerSession()
{
    DbSession a(m_db, QStringLiteral("company_a"));
    DbSession b(m_db, QStringLiteral("company_b"));
    QVERIFY(a.isOpen() && b.isOpen());

    // The number is bound as a double, and the getter must still answer 2. Session b stays at 1,
    // the default for a user without a staff row.
    QCOMPARE(a.exec("SELECT kovra.pkg_kovra__set_empresa(?)", {2.0}), QString());
    QCOMPARE(a.scalar("SELECT kovra.pkg_kovra__get_empresa()").toInt(), 2);
    QCOMPARE(b.scalar("SELECT kovra.pkg_kovra__get_empresa()").toInt(), 1);

    // The company outlives the statement and the transaction that set it.
    QVERIFY(a.db().transaction());
    QCOMPARE(a.exec("SELECT kovra.pkg_kovra__set_empresa(3)"), QString());
    QVERIFY(a.db().commit());
    QCOMPARE(a.scalar("SELECT kovra.pkg_kovra__get_empresa()").toInt(), 3);

    // Null doesn't leave the session without a company: it drops the 3 set before and brings back
    // the user's default, 1.
    QCOMPARE(a.exec("SELECT kovra.pkg_kovra__set_empresa(NULL)"), QString());
    QCOMPARE(a.scalar("SELECT kovra.pkg_kovra__get_empresa()").toInt(), 1);
}

// The flags are negative: 1 withholds the right and 0 grants it. A null QVariant stands for a flag
// that the database must return as null.
void TestSessionRights::genericRights_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QVariant>("noInsert");
    QTest::addColumn<QVariant>("noUpdate");
    QTest::addColumn<QVariant>("noDelete");

    const QVariant none;
    QTest::newRow("every right") << "GERENTE" << QVariant(0) << QVariant(0) << QVariant(0);
    QTest::newRow("delete withheld") << "VENDEDOR1" << QVariant(0) << QVariant(0) << QVariant(1);
    QTest::newRow("no row: nothing recorded") << "VENDEDOR2" << none << none << none;
    QTest::newRow("row with a null flag") << "KOVRA" << QVariant(1) << none << QVariant(0);
}

// The raw flags may be null; the library's own query reads null as granted.
void TestSessionRights::genericRights()
{
    QFETCH(QString, user);
    QFETCH(QVariant, noInsert);
    QFETCH(QVariant, noUpdate);
    QFETCH(QVariant, noDelete);

    DbSession s(m_db, QStringLiteral("rights"), user);
    QVERIFY(s.isOpen());
    // A plain QSqlQuery is used because three columns of one row are read together.
    QSqlQuery q(s.db());
    QVERIFY(q.exec("SELECT kovra.pkg_kovra__get_no_insert(), kovra.pkg_kovra__get_no_update(), "
                   "kovra.pkg_kovra__get_no_delete()"));
    QVERIFY(q.next());
    const QVariant expected[] = {noInsert, noUpdate, noDelete};
    // Nullness is compared first, because toInt turns null into 0 and would hide the difference
    // between a recorded 0 and no record.
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(q.value(i).isNull(), expected[i].isNull());
        if (!expected[i].isNull())
            QCOMPARE(q.value(i).toInt(), expected[i].toInt());
    }

    // With NVL the nulls become 0, and toInt on a null expectation gives 0 as well, so the same
    // array serves again. For KOVRA the raw flags 1, null, 0 must now read 1, 0, 0.
    QVERIFY(q.exec("SELECT NVL(kovra.pkg_kovra__get_no_insert(),0) NO_INSERT, NVL(kovra.pkg_kovra__get_no_update(),0) "
                   "NO_UPDATE, NVL(kovra.pkg_kovra__get_no_delete(),0) NO_DELETE from DUAL"));
    QVERIFY(q.next());
    for (int i = 0; i < 3; ++i)
        QCOMPARE(q.value(i).toInt(), expected[i].toInt());
}

// VENDEDOR1 may work in companies 1 and 3. Company 2 exists without a grant and 99 is not in the
// fixture; both must answer 0 rather than fail.
void TestSessionRights::companyPermissions()
{
    DbSession v1(m_db, QStringLiteral("perm_v1"), QStringLiteral("VENDEDOR1"));
    DbSession v2(m_db, QStringLiteral("perm_v2"), QStringLiteral("VENDEDOR2"));
    QVERIFY(v1.isOpen() && v2.isOpen());

    QCOMPARE(v1.scalar("SELECT kovra.permissao_empresa(1)").toInt(), 1);
    QCOMPARE(v1.scalar("SELECT kovra.permissao_empresa(2)").toInt(), 0);
    QCOMPARE(v1.scalar("SELECT kovra.permissao_empresa(99)").toInt(), 0);
    QCOMPARE(v1.column("SELECT codigo_empresa FROM kovra.empresas_permitidas ORDER BY 1"), (QVariantList{1, 3}));

    // The staff row makes 3 the default company of VENDEDOR2, but that is no permission: without a
    // row in usuario_empresa the answer is 0 and the list is empty.
    QCOMPARE(v2.scalar("SELECT kovra.permissao_empresa(3)").toInt(), 0);
    QCOMPARE(v2.scalar("SELECT count(*) FROM kovra.empresas_permitidas").toInt(), 0);
}

// The statements cover the tables that decide rights, plus reading the password hash. PostgreSQL
// checks table privileges before it looks at rows, so the UPDATE and DELETE must fail even if no
// row would be affected.
void TestSessionRights::usersCannotGrantThemselvesRights_data()
{
    QTest::addColumn<QString>("sql");

    QTest::newRow("generic rights") << "UPDATE kovra.usuario_direito SET no_delete = 0";
    // Company 2 is one that the fixture doesn't give this user.
    QTest::newRow("companies") << "INSERT INTO kovra.usuario_empresa (username, codigo_empresa) VALUES ('VENDEDOR1', 2)";
    QTest::newRow("screen rights") << "UPDATE kovra_rh.funcionario SET visualizar_regioes = 1";
    QTest::newRow("regions") << "INSERT INTO kovra_fin.regiao_usuario (usuario, sequencial_regiao_venda) VALUES ('VENDEDOR1', 1)";
    QTest::newRow("teams") << "DELETE FROM kovra_ven.equipe_venda_usuario";
    QTest::newRow("role password hash") << "SELECT * FROM kovra.senha_role";
}

void TestSessionRights::usersCannotGrantThemselvesRights()
{
    QFETCH(QString, sql);
    DbSession s(m_db, QStringLiteral("grant"));
    QVERIFY(s.isOpen());
    const QString error = s.exec(sql);
    // Looks for the server's English words, so it depends on the message language. It also tells a
    // refusal from another failure, such as a missing table.
    QVERIFY2(error.contains(QLatin1String("permission denied")), qPrintable(error));
    // Reading the staff table must still work: the refusal of its UPDATE concerns writing, and the
    // session stays usable after the error.
    QCOMPARE(s.exec("SELECT * FROM kovra_rh.funcionario"), QString());
}

// An empty error column means that the role change must succeed. currentUser is the role in force
// afterwards; after a refusal it must still be VENDEDOR1.
void TestSessionRights::setRoleIdentified_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<QVariant>("password");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("currentUser");

    const QVariant right(rolePassword());
    QTest::newRow("right password") << "KOVRA_USER" << right << QString() << "KOVRA_USER";
    // Follows Oracle's rule for unquoted names. PostgreSQL itself would fold to lower case, which
    // the quoted lower-case row shows to be a different role.
    QTest::newRow("unquoted name folds to upper case") << "kovra_user" << right << QString() << "KOVRA_USER";
    QTest::newRow("quoted name as written") << "\"KOVRA_USER\"" << right << QString() << "KOVRA_USER";
    QTest::newRow("quoted lower-case name is another role") << "\"kovra_user\"" << right << "ORA-01924" << "VENDEDOR1";
    QTest::newRow("wrong password") << "KOVRA_USER" << QVariant(rolePassword().toLower()) << "ORA-01979" << "VENDEDOR1";
    QTest::newRow("empty password") << "KOVRA_USER" << QVariant(QStringLiteral("")) << "ORA-01979" << "VENDEDOR1";
    // An invalid QVariant is bound as SQL NULL, and the answer must be the same as for a wrong
    // password.
    QTest::newRow("no password") << "KOVRA_USER" << QVariant() << "ORA-01979" << "VENDEDOR1";
    // GERENTE has no password to compare with, so it is refused with the same code as an unknown
    // role.
    QTest::newRow("role without password") << "GERENTE" << right << "ORA-01924" << "VENDEDOR1";
}

void TestSessionRights::setRoleIdentified()
{
    QFETCH(QString, role);
    QFETCH(QVariant, password);
    QFETCH(QString, error);
    QFETCH(QString, currentUser);

    DbSession s(m_db, QStringLiteral("role"));
    QVERIFY(s.isOpen());
    // A refusal is the routine's answer, never an error the server would log
    // with the password in it.
    QSqlQuery q(s.db());
    QVERIFY(q.prepare(QStringLiteral("SELECT codigo, mensagem FROM kovra.set_role_identified(?, ?)")));
    q.addBindValue(role);
    q.addBindValue(password);
    // A row is expected in both outcomes, so a failing exec or a missing row is an error of the
    // test itself. On success both of its columns are null.
    QVERIFY2(q.exec() && q.next(), qPrintable(q.lastError().text()));
    if (error.isEmpty()) {
        QVERIFY(q.value(0).isNull() && q.value(1).isNull());
    } else {
        QVERIFY2(q.value(1).toString().contains(error), qPrintable(q.value(1).toString()));
        // The first column carries the matching PostgreSQL state: 28P01, invalid password, for
        // ORA-01979 and 42704, undefined object, for the ORA-01924 rows.
        QCOMPARE(q.value(0).toString(), QString(error == QLatin1String("ORA-01979") ? "28P01" : "42704"));
    }
    // Releases the result before the session runs further queries.
    q.finish();
    // Changing the role alters current_user alone. session_user keeps the login name even when the
    // change succeeds.
    QCOMPARE(s.scalar("SELECT current_user").toString(), currentUser);
    QCOMPARE(s.scalar("SELECT session_user").toString(), QStringLiteral("VENDEDOR1"));
}

void TestSessionRights::nlsParameters()
{
    DbSession s(m_db, QStringLiteral("nls"));
    QVERIFY(s.isOpen());
    QCOMPARE(s.exec("SELECT kovra.set_nls_parameters()"), QString());
    // The text has the day first. Read month first, 25 would be no valid month and the cast would
    // fail, so this depends on the set-up call above.
    QCOMPARE(s.scalar("SELECT '25/12/2024 13:45:00'::timestamp").toDateTime(),
             QDateTime(QDate(2024, 12, 25), QTime(13, 45)));
    // No format is passed, so the output shows the session's default format, including the time of
    // day.
    QCOMPARE(s.scalar("SELECT oracle.to_char(timestamp '2024-12-25 13:45:00')").toString(),
             QStringLiteral("25/12/2024 13:45:00"));
}

QTEST_GUILESS_MAIN(TestSessionRights)
#include "tst_sessionrights.moc"
