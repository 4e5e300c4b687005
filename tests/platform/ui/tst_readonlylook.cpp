/*
 * Checks the background colour a line edit is really drawn with after drawReadOnlyEditsIn has been
 * applied to its window. Each row sets the read-only state, may paint the edit white afterwards,
 * then shows the window and measures the result. The drawn pixels are compared because the palette
 * alone would not tell what appears on screen.
 */
#include "platform/ui/ReadOnlyLook.h"
#include "tests/support/DrawnColour.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

namespace {

const QColor kLocked(0xF0, 0xF0, 0xF0);

} // namespace

class TestReadOnlyLook : public QObject
{
    Q_OBJECT
private slots:
    void readOnlyEditsLookLocked_data();
    void readOnlyEditsLookLocked();
};

void TestReadOnlyLook::readOnlyEditsLookLocked_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("paintedWhiteAfterwards");
    QTest::addColumn<QColor>("drawn");
    QTest::newRow("read-only") << true << false << kLocked;
    // The locked colour must win even over a palette set later, as long as the edit is read-only.
    QTest::newRow("read-only, a rule paints it white") << true << true << kLocked;
    QTest::newRow("editable, a rule paints it white") << false << true << QColor(Qt::white);
    QTest::newRow("editable again") << false << false << QColor(Qt::yellow);
}

void TestReadOnlyLook::readOnlyEditsLookLocked()
{
    QFETCH(bool, readOnly);
    QFETCH(bool, paintedWhiteAfterwards);
    QFETCH(QColor, drawn);

    QWidget window;
    // The edit sits one level below the window, so the call has to reach deeper than direct
    // children.
    auto *inner = new QWidget(&window);
    auto *layout = new QVBoxLayout(inner);
    auto *edit = new QLineEdit(inner);
    layout->addWidget(edit);
    QPalette own = edit->palette();
    // Yellow differs from both white and the locked grey, so "editable again" proves that the
    // edit's own colour comes back and not some default.
    own.setColor(QPalette::Base, Qt::yellow);
    edit->setPalette(own);
    drawReadOnlyEditsIn(&window, kLocked);
    // Made read-only first: the row "editable again" is one given back its typing.
    edit->setReadOnly(true);
    edit->setReadOnly(readOnly);
    if (paintedWhiteAfterwards) {
        QPalette white = edit->palette();
        white.setColor(QPalette::Base, Qt::white);
        edit->setPalette(white);
    }
    window.resize(200, 60);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(mostOftenDrawn(*edit), drawn);
}

QTEST_MAIN(TestReadOnlyLook)
#include "tst_readonlylook.moc"
