// The memo that holds a bounded text: pasted, dropped and typed text past its
// limit is refused before it reaches the box, with a message or the beep.

#include "platform/ui/LimitedMemo.h"
#include "platform/ui/MessageService.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>

class TestLimitedMemo : public QObject
{
    Q_OBJECT

private slots:
    void pastedText_data();
    void pastedText();
    void droppedText();
    void typedText_data();
    void typedText();
};

void TestLimitedMemo::pastedText_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<bool>("selectAll");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<bool>("taken");

    QTest::newRow("within the limit") << "1\n" << false << "22\n333" << true;
    // Line breaks count as characters: "1\n2\n" has 4 and the pasted text 6, which makes exactly
    // the limit of 10. The next row pastes 7, making 11, and is refused.
    QTest::newRow("exactly up to the limit") << "1\n2\n" << false << "3\n45\n6" << true;
    QTest::newRow("one character past the limit") << "1\n2\n" << false << "3\n45\n67" << false;
    // The 9 selected characters are replaced, so 9 - 9 + 10 = 10 fits, although 9 + 10 would not.
    QTest::newRow("the selection makes room") << "1\n2\n3\n4\n5" << true << "9\n8\n7\n6\n54" << true;
    QTest::newRow("one line of a megabyte") << "1" << false << QString(1 << 20, QLatin1Char('7')) << false;
}

void TestLimitedMemo::pastedText()
{
    QFETCH(QString, start);
    QFETCH(bool, selectAll);
    QFETCH(QString, pasted);
    QFETCH(bool, taken);

    // While it lives, the script records message boxes and answers them, so a refusal does not
    // stop the test at a real box.
    MessageScript script;
    LimitedMemo memo(10);
    memo.show();
    memo.setPlainText(start);
    memo.moveCursor(QTextCursor::End);
    if (selectAll)
        memo.selectAll();
    QGuiApplication::clipboard()->setText(pasted);
    QTest::keyClick(&memo, Qt::Key_V, Qt::ControlModifier);
    // A paste is taken whole or not at all: a refused one leaves the start text as it was, with no
    // part of the paste cut to fit.
    QCOMPARE(memo.toPlainText(), taken ? (selectAll ? pasted : start + pasted) : start);
    QCOMPARE(script.count(), taken ? 0 : 1);
    if (!taken) {
        QCOMPARE(script.last().text,
                 QStringLiteral("O texto colado é longo demais para este campo: cabem no máximo 10 caracteres."));
        QCOMPARE(script.last().icon, MessageIcon::Warning);
    }
}

void TestLimitedMemo::droppedText()
{
    // A drop hands its text over the same way as a paste.
    struct Memo : LimitedMemo
    {
        using LimitedMemo::LimitedMemo;
        using LimitedMemo::insertFromMimeData;
    };
    MessageScript script;
    Memo memo(10);
    memo.setPlainText(QStringLiteral("12"));
    memo.moveCursor(QTextCursor::End);
    QMimeData data;
    // 2 characters are there and 11 more would make 13. The text dropped after it has 3, making 5,
    // so a refusal does not block a later drop that fits.
    data.setText(QStringLiteral("\n3456789012"));
    // Called directly instead of simulating a drag; the local struct makes the protected method
    // public for this.
    memo.insertFromMimeData(&data);
    QCOMPARE(memo.toPlainText(), QStringLiteral("12"));
    QCOMPARE(script.count(), 1);
    data.setText(QStringLiteral("\n34"));
    memo.insertFromMimeData(&data);
    QCOMPARE(memo.toPlainText(), QStringLiteral("12\n34"));
}

void TestLimitedMemo::typedText_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("typed"); // '\r' is Enter
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("beeps");

    QTest::newRow("up to the limit") << "12345678" << "9\r" << "123456789\n" << 0;
    // Enter counts as one character and brings 9 to 10, so it is accepted. The 1 and the 2 are
    // each refused with one beep.
    QTest::newRow("past the limit") << "123456789" << "\r12" << "123456789\n" << 2;
}

void TestLimitedMemo::typedText()
{
    QFETCH(QString, start);
    QFETCH(QString, typed);
    QFETCH(QString, text);
    QFETCH(int, beeps);

    MessageScript script;
    LimitedMemo memo(10);
    memo.show();
    memo.setPlainText(start);
    memo.moveCursor(QTextCursor::End);
    for (const QChar c : typed) {
        if (c == QLatin1Char('\r'))
            QTest::keyClick(&memo, Qt::Key_Return);
        else
            QTest::keyClick(&memo, c.toLatin1());
    }
    QCOMPARE(memo.toPlainText(), text);
    QCOMPARE(script.beeps(), beeps);
    // Refused typing gives the beep alone; the message box is kept for pasted and dropped text.
    QCOMPARE(script.count(), 0);
}

QTEST_MAIN(TestLimitedMemo)
#include "tst_limitedmemo.moc"
