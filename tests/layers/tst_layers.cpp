// The layers the build keeps: every source file includes only headers of its
// own layer or of the layers below it (KOVRA_LAYERS of the top-level
// CMakeLists.txt, bottom-up), by their path from the source root; and the
// table of docs/architecture.md names the same folders as the list.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <map>

namespace {

// The layer list as the build declares it, comma-separated.
QStringList buildLayers()
{
    return QString::fromUtf8(KOVRA_LAYERS).split(QLatin1Char(','), Qt::SkipEmptyParts);
}

// Ranks a folder by its index in m_layers, so "lower layer" means "smaller index". The constructor
// indexes the tree once; after that both checks only read and report their findings as text, one
// string per problem, which lets a test show them all together.
class LayerCheck
{
public:
    // sourceFiles() reads m_root, which the initialiser list has set by the time the body runs.
    // The files must be on disk before construction, because the index is not refreshed:
    // platform/core/Errors.h is stored as Errors.h -> platform/core.
    LayerCheck(const QString &root, const QStringList &layers) : m_root(QDir(root)), m_layers(layers)
    {
        for (const QString &file : sourceFiles())
            m_folderOf.insert({QFileInfo(file).fileName(), QFileInfo(file).path()});
    }

    // One line per include that breaks the layers, and per source file that
    // belongs to no layer; empty when the tree keeps them.
    QStringList includeViolations() const
    {
        QStringList violations;
        for (const QString &file : sourceFiles()) {
            // A file without a layer has no rank to compare its includes with, so it is reported
            // once and its lines are not read.
            const int layer = layerOf(file);
            if (layer < 0) {
                violations << file + QStringLiteral(": the folder is not in the layer list");
                continue;
            }
            QFile f(m_root.filePath(file));
            if (!f.open(QIODevice::ReadOnly)) {
                violations << file + QStringLiteral(": cannot be read");
                continue;
            }
            int lineNo = 0;
            while (!f.atEnd()) {
                // Each line is judged by itself and conditional blocks are not evaluated, so an
                // include counts whichever platform it is meant for.
                const QString line = QString::fromUtf8(f.readLine());
                ++lineNo;
                const QString why = includeProblem(file, layer, line);
                // The two-string arg fills %3 and %4 in one pass, so a percent sign in the quoted
                // source line cannot be taken for the marker of the reason.
                if (!why.isEmpty())
                    violations << QStringLiteral("%1:%2: %3 (%4)").arg(file).arg(lineNo).arg(line.trimmed(), why);
            }
        }
        return violations;
    }

    // What is wrong with the folder table of section 3 of the architecture
    // notes: its first block must name the layers in order, and every folder
    // named at the start of a line of its other blocks must exist.
    QStringList docsViolations(const QString &docsFile) const
    {
        QFile f(m_root.filePath(docsFile));
        if (!f.open(QIODevice::ReadOnly))
            return {docsFile + QStringLiteral(": cannot be read")};
        const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        QStringList violations;
        QList<QStringList> blocks;
        bool inSection = false;
        bool inBlock = false;
        for (const QString &line : lines) {
            // Any second-level heading ends the section unless it starts with "## 3." itself. A
            // "### " heading does not match, as its third character is no space, so subsections
            // stay inside.
            if (line.startsWith(QLatin1String("## ")))
                inSection = line.startsWith(QLatin1String("## 3."));
            if (!inSection)
                continue;
            // The same fence opens and closes a block, so the state is toggled. Fences of other
            // sections never get here and cannot upset the pairing.
            if (line.startsWith(QLatin1String("```"))) {
                inBlock = !inBlock;
                if (inBlock)
                    blocks.append(QStringList());
                continue;
            }
            // Indented lines carry on the description of the folder above and name nothing. From
            // "platform/core  errors" the part before the first space is kept, and "framework/"
            // loses its slash to match the spelling of the layer list.
            if (inBlock && !line.isEmpty() && !line.at(0).isSpace()) {
                QString folder = line.section(QLatin1Char(' '), 0, 0);
                if (folder.endsWith(QLatin1Char('/')))
                    folder.chop(1);
                // The list has an element here, since inBlock turns true only together with the
                // append above.
                blocks.last() << folder;
            }
        }
        // A missing section ends here too. The early return is needed because the comparison below
        // takes the first block.
        if (blocks.isEmpty())
            return {docsFile + QStringLiteral(": section 3 has no table of folders")};
        // The lists must be equal in order as well as in content, so two swapped layers are a
        // violation although both folders exist.
        if (blocks.first() != m_layers)
            violations << QStringLiteral("%1: section 3 names the layers %2, the build %3")
                              .arg(docsFile, blocks.first().join(QLatin1Char(' ')), m_layers.join(QLatin1Char(' ')));
        // The first block is checked again here, so an unknown folder in it gives two messages:
        // one for the differing list and one for the missing folder.
        for (const QStringList &block : blocks)
            for (const QString &folder : block)
                if (!QFileInfo(m_root.filePath(folder)).isDir())
                    violations << QStringLiteral("%1: section 3 names %2, which does not exist").arg(docsFile, folder);
        return violations;
    }

private:
    // The C++ files of the tree, relative to the root, leaving out hidden
    // folders and build trees (which may sit inside the source tree).
    QStringList sourceFiles() const
    {
        QStringList files;
        // A queue of folders still to visit, each relative to the root; the empty string stands
        // for the root itself.
        QStringList pending{QString()};
        while (!pending.isEmpty()) {
            const QString folder = pending.takeFirst();
            const QDir dir(m_root.filePath(folder));
            // Skipping before the subfolders are queued drops the whole build tree, not just its
            // top folder.
            if (dir.exists(QStringLiteral("CMakeCache.txt")))
                continue;
            const auto prefix = folder.isEmpty() ? QString() : folder + QLatin1Char('/');
            // Without QDir::Hidden in the filter, entryList leaves out hidden folders.
            for (const QString &sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
                pending << prefix + sub;
            for (const QString &file : dir.entryList({QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files))
                files << prefix + file;
        }
        // The walk goes level by level; sorting by full path gives the violations a stable order.
        files.sort();
        return files;
    }

    // The index of the layer a path belongs to: the longest listed folder it
    // lies in, -1 for none.
    int layerOf(const QString &path) const
    {
        int best = -1;
        for (int i = 0; i < m_layers.size(); ++i) {
            const QString &folder = m_layers.at(i);
            // The added slash keeps a folder such as platform/core2 from counting as
            // platform/core. Taking the longest match makes a nested layer win over its parent
            // wherever the two stand in the list.
            if (path.startsWith(folder + QLatin1Char('/'))
                && (best < 0 || folder.size() > m_layers.at(best).size()))
                best = i;
        }
        return best;
    }

    // Returns the reason an include line is refused, or an empty string when it is acceptable or
    // no include at all. The order of the tests matters: spelling first, then a header beside the
    // includer, then bare names, and only then the ranks.
    QString includeProblem(const QString &file, int layer, const QString &line) const
    {
        // The anchor at the line start keeps commented-out includes from matching, while blanks
        // around the hash are allowed. "  #  include <framework/Form.h>" captures the opening
        // bracket and framework/Form.h. Being static, the pattern is built once for all lines.
        static const QRegularExpression include(QStringLiteral(R"(^\s*#\s*include\s*(["<])([^">]+)[">])"));
        const QRegularExpressionMatch m = include.match(line);
        if (!m.hasMatch())
            return {};
        const bool quoted = m.captured(1) == QLatin1String("\"");
        const QString name = m.captured(2);
        const QString folder = QFileInfo(file).path();
        // Tested before the lookup on disk, because "../core/Errors.h" does exist as seen from
        // platform/db and would otherwise be given the other reason.
        if (name.contains(QLatin1String("../")))
            return QStringLiteral("a relative path: name the header by its path from the source root");
        // Only the quoted form is looked up beside the includer. A bare name found there is fine,
        // since a folder shares its own layer; "forms/Form.h" from framework/Base.cpp is found
        // too, but refused for its slash.
        if (quoted && QFileInfo::exists(m_root.filePath(folder + QLatin1Char('/') + name))) {
            if (name.contains(QLatin1Char('/')))
                return QStringLiteral("a path relative to the folder: name the header by its path from the source root");
            return {};
        }
        if (!name.contains(QLatin1Char('/'))) {
            // The header is not beside the includer, so a match lies in another folder. If several
            // folders have a file of that name, the message names just one of them.
            const auto other = m_folderOf.find(name);
            if (quoted && other != m_folderOf.end())
                return QStringLiteral("a header of %1: name it by its path from the source root").arg(other->second);
            return {}; // a library's header, or one generated beside the includer
        }
        // A path from the source root; a generated header has none in the
        // tree and belongs to the folder that generates it.
        const bool inTree = QFileInfo::exists(m_root.filePath(name));
        // The rank comes from the path alone, so a header that is not on disk is ranked too:
        // framework/FormPorts.h gets 2 with the fixture layers, above the 1 of platform/db.
        const int target = layerOf(name);
        // A path that is in no layer and not in the tree is taken for a library's header and
        // accepted.
        if (target < 0)
            return inTree ? QStringLiteral("a header outside every layer") : QString();
        // Equal ranks pass, so files of one layer may include each other across its subfolders.
        if (target > layer)
            return QStringLiteral("%1 is above %2").arg(m_layers.at(target), m_layers.at(layer));
        return {};
    }

    QDir m_root;
    // Bottom-up; the position is the rank, so reordering the list changes which includes are
    // allowed.
    QStringList m_layers;
    // A multimap, because the same file name may occur in several folders.
    std::multimap<QString, QString> m_folderOf; // file name -> folder
};

// Writes entries of the form "path=content", split at the first equals sign, so the content may
// hold more of them and may be empty. A failing QVERIFY leaves only this helper: the caller goes
// on, with the test already marked as failed.
void writeTree(const QDir &root, const QStringList &files)
{
    for (const QString &entry : files) {
        const QString path = entry.section(QLatin1Char('='), 0, 0);
        const QString content = entry.section(QLatin1Char('='), 1);
        QVERIFY(root.mkpath(QFileInfo(path).path()));
        QFile f(root.filePath(path));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content.toUtf8());
    }
}

// Ranks 0 to 3, bottom-up. The two platform folders are layers of their own, so platform/core may
// not include from platform/db.
const QStringList FixtureLayers{QStringLiteral("platform/core"), QStringLiteral("platform/db"),
                                QStringLiteral("framework"), QStringLiteral("tests")};

} // namespace

// Two tests run the checks on the real source tree; the other two feed them small made-up trees to
// prove that the checks themselves catch what they should. QtTest pairs each of those with the
// slot of the same name ending in _data.
class TestLayers : public QObject
{
    Q_OBJECT

private slots:
    void sourceTreeKeepsTheLayers();
    void docsNameTheLayers();
    void check_data();
    void check();
    void docs_data();
    void docs();
};

void TestLayers::sourceTreeKeepsTheLayers()
{
    // The layers are compiled in, but the root is read from the environment at run time, so
    // whatever runs the test has to set it. An unset variable gives an empty path, which QDir
    // takes as the current directory.
    const LayerCheck check(qEnvironmentVariable("KOVRA_SOURCE_DIR"), buildLayers());
    const QStringList violations = check.includeViolations();
    QVERIFY2(violations.isEmpty(), qPrintable(violations.join(QLatin1Char('\n'))));
}

void TestLayers::docsNameTheLayers()
{
    const LayerCheck check(qEnvironmentVariable("KOVRA_SOURCE_DIR"), buildLayers());
    const QStringList violations = check.docsViolations(QStringLiteral("docs/architecture.md"));
    QVERIFY2(violations.isEmpty(), qPrintable(violations.join(QLatin1Char('\n'))));
}

// Each row: files of a small tree ("path=content") and the violation expected,
// empty when the tree keeps the layers.
void TestLayers::check_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("expected");

    const QString errors = QStringLiteral("platform/core/Errors.h=#pragma once\n");
    const QString form = QStringLiteral("framework/Form.h=#pragma once\n");
    QTest::newRow("a layer below, by its path")
        << QStringList{errors, QStringLiteral("platform/db/Query.cpp=#include \"platform/core/Errors.h\"\n")} << QString();
    QTest::newRow("the own folder, bare")
        << QStringList{QStringLiteral("platform/db/Query.h=#pragma once\n"),
                       QStringLiteral("platform/db/Query.cpp=#include \"Query.h\"\n#include <QString>\n")}
        << QString();
    QTest::newRow("a platform file includes a framework header")
        << QStringList{form, QStringLiteral("platform/db/Query.cpp=\n#include \"framework/Form.h\"\n")}
        << QStringLiteral("platform/db/Query.cpp:2: #include \"framework/Form.h\" (framework is above platform/db)");
    QTest::newRow("the same, indented and with angle brackets")
        << QStringList{form, QStringLiteral("platform/db/Query.cpp=  #  include <framework/Form.h>\n")}
        << QStringLiteral("framework is above platform/db");
    // The header is deliberately not among the files, so only its path can give it away.
    QTest::newRow("a generated header of a layer above")
        << QStringList{QStringLiteral("platform/db/Query.cpp=#include \"framework/FormPorts.h\"\n")}
        << QStringLiteral("framework is above platform/db");
    QTest::newRow("a header of a layer below, bare")
        << QStringList{errors, QStringLiteral("platform/db/Query.cpp=#include \"Errors.h\"\n")}
        << QStringLiteral("a header of platform/core: name it by its path from the source root");
    QTest::newRow("a relative path out of the folder")
        << QStringList{errors, QStringLiteral("platform/db/Query.cpp=#include \"../core/Errors.h\"\n")}
        << QStringLiteral("a relative path");
    QTest::newRow("a relative path into a subfolder")
        << QStringList{QStringLiteral("framework/forms/Form.h=#pragma once\n"),
                       QStringLiteral("framework/Base.cpp=#include \"forms/Form.h\"\n")}
        << QStringLiteral("a path relative to the folder");
    QTest::newRow("an include in a comment")
        << QStringList{form, QStringLiteral("platform/db/Query.cpp=// #include \"framework/Form.h\"\n")} << QString();
    QTest::newRow("tests include any layer")
        << QStringList{form, QStringLiteral("tests/framework/tst_form.cpp=#include \"framework/Form.h\"\n")} << QString();
    QTest::newRow("a source file outside every layer")
        << QStringList{QStringLiteral("tools/Tool.cpp=int main() {}\n")}
        << QStringLiteral("tools/Tool.cpp: the folder is not in the layer list");
    // Were the build folder walked, its source file would be reported as belonging to no layer.
    QTest::newRow("a build tree inside the source tree")
        << QStringList{QStringLiteral("build/CMakeCache.txt="),
                       QStringLiteral("build/platform/db/moc_Query.cpp=#include \"framework/Form.h\"\n")}
        << QString();
}

void TestLayers::check()
{
    QFETCH(QStringList, files);
    QFETCH(QString, expected);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    // The tree has to be written before LayerCheck is constructed, as the constructor indexes the
    // headers.
    writeTree(QDir(root.path()), files);
    const QStringList violations = LayerCheck(root.path(), FixtureLayers).includeViolations();
    if (expected.isEmpty()) {
        QVERIFY2(violations.isEmpty(), qPrintable(violations.join(QLatin1Char('\n'))));
        return;
    }
    // Exactly one violation is wanted, so a row also fails when one mistake is reported twice. The
    // text is only searched for, which lets rows give just the telling part.
    QCOMPARE(violations.size(), 1);
    QVERIFY2(violations.first().contains(expected), qPrintable(violations.first()));
}

void TestLayers::docs_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("expected");

    // A second block, naming the one folder besides the layers that docs() creates.
    const QString others = QStringLiteral("\n```\nscripts/   set-up\n```\n");
    // Puts a description, a continuation line and a trailing slash into the first block; all must
    // reduce to the four plain layer names.
    QTest::newRow("the layers in order")
        << QStringLiteral("```\nplatform/core  errors\n               and more\nplatform/db\nframework/\ntests\n```\n")
               + others
        << QString();
    QTest::newRow("a folder that does not exist")
        << QStringLiteral("```\nplatform/core\nplatform/db\nframework\norders\ntests\n```\n") + others
        << QStringLiteral("names the layers platform/core platform/db framework orders tests");
    QTest::newRow("two layers swapped")
        << QStringLiteral("```\nplatform/db\nplatform/core\nframework\ntests\n```\n") + others
        << QStringLiteral("names the layers platform/db platform/core");
    // The first block is right here, so only the existence check of the later blocks can produce
    // the message.
    QTest::newRow("another folder that does not exist")
        << QStringLiteral("```\nplatform/core\nplatform/db\nframework\ntests\n```\n\n```\nlogistics/  gone\n```\n")
        << QStringLiteral("names logistics, which does not exist");
}

void TestLayers::docs()
{
    QFETCH(QString, section);
    QFETCH(QString, expected);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QDir dir(root.path());
    // These folders must exist, or even the correct table would fail the existence check.
    for (const QString &folder : FixtureLayers + QStringList{QStringLiteral("scripts")})
        QVERIFY(dir.mkpath(folder));
    // The block under the next heading names a folder that is never created, so the good row fails
    // if section 3 is read past its end.
    writeTree(dir, {QStringLiteral("docs/architecture.md=# Architecture\n\n## 3. Layers\n\n") + section
                    + QStringLiteral("\n## 4. Next\n\n```\nelsewhere\n```\n")});
    // Joined into one text because a row may give several messages, of which the expected one need
    // only be among them.
    const QString violations = LayerCheck(root.path(), FixtureLayers)
                                   .docsViolations(QStringLiteral("docs/architecture.md"))
                                   .join(QLatin1Char('\n'));
    if (expected.isEmpty())
        QVERIFY2(violations.isEmpty(), qPrintable(violations));
    else
        QVERIFY2(violations.contains(expected), qPrintable(violations));
}

// Needs no display: the guiless main sets up a core application only.
QTEST_GUILESS_MAIN(TestLayers)
#include "tst_layers.moc"
