// The data module's grid localizer: the translation file beside the host's
// executable, read when present, translating the grid's built-in texts.

#include "host/DataModule_Library.h"

#include "platform/db/Database.h"
#include "platform/ui/GridLocalizer.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// WriteOnly truncates, so an older file of the same name is replaced. Without the Text flag the
// mixed \n and \r\n endings of the test data reach the disk unchanged, on Windows too. A failed
// write returns -1, which cannot equal the size and so gives false.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    return f.write(bytes) == bytes.size();
}

// Three sections, chosen by position: 0 is English, 1 Português (Brasil), 2 Español. The accented
// letters are spelled as UTF-8 bytes. The \\n before aqui reaches the file as a backslash and an
// n, which the localizer has to turn into a line break.
const QByteArray TwoLanguages = "; grid texts\n"
                                "stray=before any section\n"
                                "[English]\n"
                                "cxSGridNoDataInfoText=<No data to display>\n"
                                "cxSGridSortColumnAsc=Sort Ascending\n"
                                "\n"
                                "[Portugu\xC3\xAAs (Brasil)]\r\n"
                                "cxSGridNoDataInfoText=\"<Nenhum dado para exibir>\"\r\n"
                                "cxSGridSortColumnAsc =  Ordenar crescente  \r\n"
                                "# a comment\r\n"
                                "cxSGridGroupByBoxCaption=\"  Arraste o t\xC3\xADtulo de uma coluna\\naqui  \"\r\n"
                                "[Espa\xC3\xB1ol]\n"
                                "cxSGridNoDataInfoText=<Sin datos>\n";

} // namespace

// The tests share one GridLocalizer::instance(), so what a test loads or activates would reach the
// next one if cleanup() did not reset it.
class TestDataModule : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void readsTheChosenLanguage_data();
    void readsTheChosenLanguage();
    void latin1File();
    void inactiveOrMissingGivesTheFallback();
    void unreadableFileChangesNothing();
    void dataModuleLoadsTheFileBesideTheExecutable();
    void dataModuleWithoutAFileLeavesTheGridTexts();
};

void TestDataModule::cleanup()
{
    // Runs after a failed test too. Without the removal, a file left beside the executable would
    // be picked up by dataModuleWithoutAFileLeavesTheGridTexts().
    GridLocalizer::instance().clear();
    QFile::remove(TDataModule_Library::translationFilePath());
}

void TestDataModule::readsTheChosenLanguage_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("text");
    QTest::newRow("second language, quotes removed")
        << 1 << "cxSGridNoDataInfoText" << "<Nenhum dado para exibir>";
    QTest::newRow("second language, blanks trimmed") << 1 << "cxSGridSortColumnAsc" << "Ordenar crescente";
    QTest::newRow("quoted blanks kept, line break")
        << 1 << "cxSGridGroupByBoxCaption" << "  Arraste o título de uma coluna\naqui  ";
    // Section 2 has no such key: the caller's fallback comes back, not the English text.
    QTest::newRow("an id the language lacks") << 2 << "cxSGridSortColumnAsc" << "fallback";
    QTest::newRow("first language") << 0 << "cxSGridNoDataInfoText" << "<No data to display>";
    QTest::newRow("lines before any section belong to none") << 1 << "stray" << "fallback";
    // Index 5 is past the three sections. readsTheChosenLanguage() still expects loadFile() to
    // return true; it is the lookup that falls back.
    QTest::newRow("a language the file does not have") << 5 << "cxSGridNoDataInfoText" << "fallback";
}

void TestDataModule::readsTheChosenLanguage()
{
    QFETCH(int, language);
    QFETCH(QString, id);
    QFETCH(QString, text);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("traducao.ini"));
    QVERIFY(writeFile(path, TwoLanguages));
    GridLocalizer &l = GridLocalizer::instance();
    // Loading and activating are separate steps: text() gives the fallback until setActive(true).
    QVERIFY(l.loadFile(path, language));
    l.setActive(true);
    QCOMPARE(l.text(id, QStringLiteral("fallback")), text);
    // The list names the sections in file order, whichever language was chosen.
    QCOMPARE(l.languages(), QStringList({"English", "Português (Brasil)", "Español"}));
}

void TestDataModule::latin1File()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("latin1.ini"));
    // 0xEA followed by a plain s is not valid UTF-8, so the localizer has to read these bytes as
    // Latin-1.
    QVERIFY(writeFile(path, "[English]\n[Portugu\xEAs]\ncxSGridNoDataInfoText=N\xE3o h\xE1 dados\n"));
    GridLocalizer &l = GridLocalizer::instance();
    QVERIFY(l.loadFile(path, 1));
    l.setActive(true);
    QCOMPARE(l.text(QStringLiteral("cxSGridNoDataInfoText"), QString()), QStringLiteral("Não há dados"));
}

void TestDataModule::inactiveOrMissingGivesTheFallback()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.ini"));
    QVERIFY(writeFile(path, TwoLanguages));
    GridLocalizer &l = GridLocalizer::instance();
    QVERIFY(l.loadFile(path, 1));
    QCOMPARE(l.text(QStringLiteral("cxSGridNoDataInfoText"), QStringLiteral("grid")), QStringLiteral("grid"));
    l.setActive(true);
    QCOMPARE(l.text(QStringLiteral("cxSGridNaoExiste"), QStringLiteral("grid")), QStringLiteral("grid"));
    // Ids are matched by exact case, so the lower-case spelling finds nothing even in the active
    // language.
    QCOMPARE(l.text(QStringLiteral("cxsgridnodatainfotext"), QStringLiteral("grid")), QStringLiteral("grid"));
    l.clear();
    QVERIFY(!l.isActive());
    QCOMPARE(l.text(QStringLiteral("cxSGridNoDataInfoText"), QStringLiteral("grid")), QStringLiteral("grid"));
}

void TestDataModule::unreadableFileChangesNothing()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.ini"));
    QVERIFY(writeFile(path, TwoLanguages));
    GridLocalizer &l = GridLocalizer::instance();
    QVERIFY(l.loadFile(path, 1));
    l.setActive(true);
    // A failed load must leave the texts and the active state of the earlier load in place.
    QVERIFY(!l.loadFile(dir.filePath(QStringLiteral("nao_existe.ini")), 1));
    QCOMPARE(l.text(QStringLiteral("cxSGridSortColumnAsc"), QString()), QStringLiteral("Ordenar crescente"));
}

void TestDataModule::dataModuleLoadsTheFileBesideTheExecutable()
{
    QCOMPARE(TDataModule_Library::translationFilePath(),
             QCoreApplication::applicationDirPath() + QStringLiteral("/traducaodevexpress.ini"));
    // The module reads the file while it is constructed, so the file has to exist first.
    QVERIFY(writeFile(TDataModule_Library::translationFilePath(), TwoLanguages));
    {
        TDataModule_Library module;
        QVERIFY(module.cxLocalizer->isActive());
        QCOMPARE(module.cxLocalizer->text(QStringLiteral("cxSGridNoDataInfoText"), QString()),
                 QStringLiteral("<Nenhum dado para exibir>"));
        // Found here as data_base and looked for as Data_Base after the block: the registration
        // lasts as long as the module does.
        QCOMPARE(module.Database1, Database::find(QStringLiteral("data_base")));
    }
    // The localizer is the data module's: it goes with it.
    QVERIFY(!GridLocalizer::instance().isActive());
    QVERIFY(!Database::find(QStringLiteral("Data_Base")));
}

// Relies on cleanup() having removed the file that the test above wrote. The module still has a
// localizer, but leaves it inactive.
void TestDataModule::dataModuleWithoutAFileLeavesTheGridTexts()
{
    TDataModule_Library module;
    QVERIFY(!module.cxLocalizer->isActive());
    QCOMPARE(module.cxLocalizer->text(QStringLiteral("cxSGridNoDataInfoText"), QStringLiteral("<No data>")),
             QStringLiteral("<No data>"));
}

QTEST_MAIN(TestDataModule)
#include "tst_datamodule.moc"
