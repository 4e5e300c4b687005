/*
 * Checks that setting a language switches the texts a table returns, and that an unknown language
 * number falls back to Portuguese. Each row starts from a new dispatcher, whose language is 1, and
 * attaches a table and a signal spy before the switch.
 */
#include "platform/ui/LanguageDispatcher.h"

#include <QSignalSpy>
#include <QTest>

class TestLanguageDispatcher : public QObject
{
    Q_OBJECT
private slots:
    void textsFollowTheActiveLanguage_data();
    void textsFollowTheActiveLanguage();
};

void TestLanguageDispatcher::textsFollowTheActiveLanguage_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("active");
    QTest::addColumn<QString>("text");

    QTest::newRow("portuguese") << 1 << 1 << "Deseja excluir registro?";
    QTest::newRow("spanish") << 2 << 2 << "Desea borrar el registro?";
    QTest::newRow("english") << 3 << 3 << "Do you delete record?";
    QTest::newRow("out of range gives portuguese") << 7 << 1 << "Deseja excluir registro?";
    QTest::newRow("zero gives portuguese") << 0 << 1 << "Deseja excluir registro?";
}

void TestLanguageDispatcher::textsFollowTheActiveLanguage()
{
    QFETCH(int, language);
    QFETCH(int, active);
    QFETCH(QString, text);

    LanguageDispatcher dispatcher;
    QCOMPARE(dispatcher.languages(), QStringList({"Portuguese", "Spanish", "English"}));
    QCOMPARE(dispatcher.activeLanguage(), 1);
    // The table is given the dispatcher once and filled before the switch, so its texts must
    // follow without being added again.
    TextTable table(&dispatcher);
    table.add("IDS_0", "Deseja excluir registro?", "Desea borrar el registro?", "Do you delete record?");
    QSignalSpy changed(&dispatcher, &LanguageDispatcher::languageChanged);
    dispatcher.setActiveLanguage(language);
    QCOMPARE(dispatcher.activeLanguage(), active);
    // The signal marks a real change only: 2 and 3 emit once, while 1, 7 and 0 all end on the
    // starting language 1 and emit nothing.
    QCOMPARE(changed.size(), active == 1 ? 0 : 1);
    QCOMPARE(table.text("IDS_0"), text);
    // An unknown key gives an empty string.
    QCOMPARE(table.text("IDS_9"), QString());
}

QTEST_MAIN(TestLanguageDispatcher)
#include "tst_languagedispatcher.moc"
