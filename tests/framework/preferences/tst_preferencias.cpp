// Per-user check-box preferences kept as INI text in KOVRA.PREFERENCIA_USUARIO:
// store inserts then updates the user's one row, restore ticks the boxes back,
// other users' rows are never read or changed.

#include "tests/platform/db/DbFixture.h"

#include "framework/PreferenciaUsuario.h"

#include "platform/ui/DBCheckBox.h"

#include <QCheckBox>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

namespace {

// Stores and restores the ticks of a group of boxes against the fixture's database and checks the
// table and the boxes after each call. init gives each test and data row its own DbFixture; the
// test builds a Situacoes, passes its group with Form as the key, then reads the result through
// scalar or ticks. The calls name no user, and the tests expect the row under VENDEDOR1. Rows the
// functions did not write are inserted directly, on the host connection for that user and through
// admin for another.
const QString Form = QStringLiteral("F_DigitacaoPedido");

// The order list's group box of situations: two boxes directly inside, one in
// a panel inside, and a data-aware check box that takes no part.
struct Situacoes
{
    // The panel has to exist before cancelado, which takes it as parent. The stored text is
    // expected to list its sections in this same order, the box in the panel last.
    Situacoes()
    {
        aberto = box(QStringLiteral("CB_Aberto"), &group);
        fechado = box(QStringLiteral("CB_Fechado"), &group);
        panel = new QFrame(&group);
        cancelado = box(QStringLiteral("CB_Cancelado"), panel);
        dataAware = new DBCheckBox(&group);
        // Named like the others, so a store that did not skip it would add a section of its own
        // and break the exact text comparison.
        dataAware->setObjectName(QStringLiteral("DBCheckBox1"));
    }

    // The name serves as caption and as object name; the object name is what the tests expect as
    // the section name in the stored text.
    static QCheckBox *box(const QString &name, QWidget *parent)
    {
        auto *b = new QCheckBox(name, parent);
        b->setObjectName(name);
        return b;
    }

    void set(bool a, bool f, bool c)
    {
        aberto->setChecked(a);
        fechado->setChecked(f);
        cancelado->setChecked(c);
    }

    // One digit per box in the order aberto, fechado, cancelado, so set(true, false, true) reads
    // back as 101.
    QString ticks() const
    {
        return QStringLiteral("%1%2%3").arg(int(aberto->isChecked())).arg(int(fechado->isChecked()))
            .arg(int(cancelado->isChecked()));
    }

    // Owns the widgets below through Qt parenting, so the raw pointers die with it and must not be
    // deleted.
    QGroupBox group;
    QCheckBox *aberto;
    QCheckBox *fechado;
    QFrame *panel;
    QCheckBox *cancelado;
    DBCheckBox *dataAware;
};

} // namespace

class TestPreferencias : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void storeInsertsThenUpdatesTheSameRow();
    void restore_data();
    void restore();
    void anotherUsersRowIsNeverReadNorChanged();
    void restoreWritesNoFile();

private:
    QString storedText(const QString &user = QStringLiteral("VENDEDOR1")) const;

    std::unique_ptr<DbFixture> m_fx;
};

void TestPreferencias::init()
{
    m_fx = std::make_unique<DbFixture>();
    QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
}

void TestPreferencias::cleanup()
{
    m_fx.reset();
}

// The column holds bytes, hence the conversion from UTF-8. Both names go into the SQL text as they
// are, so they must not contain a quote.
QString TestPreferencias::storedText(const QString &user) const
{
    return m_fx->scalar(QStringLiteral("SELECT convert_from(preferencia, 'UTF8') FROM kovra.preferencia_usuario "
                                       "WHERE username = '%1' AND form = '%2'")
                            .arg(user, Form))
        .toString();
}

void TestPreferencias::storeInsertsThenUpdatesTheSameRow()
{
    Situacoes s;
    s.set(true, false, true);
    GravaPreferenciaUsuario(Form, &s.group);

    QCOMPARE(m_fx->scalar("SELECT count(*) FROM kovra.preferencia_usuario").toInt(), 1);
    // A delete followed by an insert would also leave one row; only an unchanged id shows that the
    // second store updated it.
    const QVariant id = m_fx->scalar("SELECT id_preferencia_usuario FROM kovra.preferencia_usuario");
    QCOMPARE(storedText(), QStringLiteral("[CB_Aberto]\r\nChecked=True\r\n"
                                          "[CB_Fechado]\r\nChecked=False\r\n"
                                          "[CB_Cancelado]\r\nChecked=True\r\n"));

    // The exact opposite of the first state, so each box has to change in the stored text.
    s.set(false, true, false);
    GravaPreferenciaUsuario(Form, &s.group);

    QCOMPARE(m_fx->scalar("SELECT count(*) FROM kovra.preferencia_usuario").toInt(), 1);
    QCOMPARE(m_fx->scalar("SELECT id_preferencia_usuario FROM kovra.preferencia_usuario"), id);
    QVERIFY(storedText().contains(QLatin1String("[CB_Fechado]\r\nChecked=True")));
    QCOMPARE(m_fx->scalar("SELECT username FROM kovra.preferencia_usuario").toString(), QStringLiteral("VENDEDOR1"));
}

// What a restore does to boxes ticked "111", by the stored text.
void TestPreferencias::restore_data()
{
    QTest::addColumn<QString>("stored"); // empty: no row
    QTest::addColumn<QString>("ticks");

    // From 111, two sections untick their boxes and the Fechado one leaves its box ticked, which
    // gives 010.
    QTest::newRow("as stored, the box in the panel too")
        << "[CB_Aberto]\r\nChecked=False\r\n[CB_Fechado]\r\nChecked=True\r\n[CB_Cancelado]\r\nChecked=False\r\n"
        << "010";
    QTest::newRow("no row: nothing changes") << QString() << "111";
    QTest::newRow("a box renamed since: it keeps its state") << "[CB_Aberto_Antigo]\r\nChecked=False\r\n"
                                                             << "111";
    // talvez is rejected, so aberto stays 1; fechado becomes 0; cancelado has no section and stays
    // 1.
    QTest::newRow("a value that is no Boolean: that box keeps its state, the others follow")
        << "[CB_Aberto]\r\nChecked=talvez\r\n[CB_Fechado]\r\nChecked=False\r\n" << "101";
    QTest::newRow("names and words in any case, lines ended by LF")
        << "[cb_aberto]\nchecked=FALSE\n[CB_CANCELADO]\nChecked=false\n" << "010";
    QTest::newRow("numbers as Booleans") << "[CB_Aberto]\r\nChecked=0\r\n[CB_Fechado]\r\nChecked=1\r\n" << "011";
}

void TestPreferencias::restore()
{
    QFETCH(QString, stored);
    QFETCH(QString, ticks);

    // Only a null text means no row; an empty one that is not null would insert a row without
    // sections.
    if (!stored.isNull()) {
        QSqlQuery q(QSqlDatabase::database(m_fx->hostConnection()));
        QVERIFY(q.prepare(QStringLiteral("INSERT INTO kovra.preferencia_usuario VALUES "
                                         "(nextval('kovra.sq_preferencia_usuario'), 'VENDEDOR1', ?, ?)")));
        q.addBindValue(Form);
        q.addBindValue(stored.toUtf8());
        QVERIFY(q.exec());
    }
    Situacoes s;
    s.set(true, true, true);
    s.dataAware->setChecked(true);

    CarregaPreferenciaUsuario(Form, &s.group);

    QCOMPARE(s.ticks(), ticks);
    QVERIFY(s.dataAware->isChecked());
}

void TestPreferencias::anotherUsersRowIsNeverReadNorChanged()
{
    // Reading this row by mistake would untick two boxes and show 001 instead of 111.
    const QString other = QStringLiteral("[CB_Aberto]\r\nChecked=False\r\n[CB_Fechado]\r\nChecked=False\r\n");
    // The line ends are written as escapes that the E'' literal turns back into CR and LF. The
    // text is copied first because replace changes it in place and the original is compared below.
    // An empty result from admin is expected.
    QCOMPARE(m_fx->admin(QStringLiteral("INSERT INTO kovra.preferencia_usuario VALUES "
                                        "(nextval('kovra.sq_preferencia_usuario'), 'VENDEDOR2', '%1', "
                                        "convert_to(E'%2', 'UTF8'))")
                             .arg(Form, QString(other).replace("\r", "\\r").replace("\n", "\\n"))),
             QString());
    Situacoes s;
    s.set(true, true, true);
    CarregaPreferenciaUsuario(Form, &s.group);
    QCOMPARE(s.ticks(), QStringLiteral("111"));

    GravaPreferenciaUsuario(Form, &s.group);
    QCOMPARE(storedText(QStringLiteral("VENDEDOR2")), other);
    QCOMPARE(m_fx->scalar("SELECT count(*) FROM kovra.preferencia_usuario").toInt(), 2);

    // The same user's row of another form is another row.
    GravaPreferenciaUsuario(QStringLiteral("F_LiberacaoPreco"), &s.group);
    QCOMPARE(m_fx->scalar("SELECT count(*) FROM kovra.preferencia_usuario WHERE username = 'VENDEDOR1'").toInt(), 2);
}

void TestPreferencias::restoreWritesNoFile()
{
    // No separator is added here, so the folder must end in one; the last check of the test holds
    // it to that.
    const QString legacy = DiretorioTemporario() + Form + QStringLiteral(".INI");
    // A file left by something else would make the check below fail.
    QFile::remove(legacy);
    Situacoes s;
    GravaPreferenciaUsuario(Form, &s.group);
    CarregaPreferenciaUsuario(Form, &s.group);
    QVERIFY(!QFile::exists(legacy));
    QVERIFY(DiretorioTemporario().endsWith(QDir::separator()));
}

QTEST_MAIN(TestPreferencias)
#include "tst_preferencias.moc"
