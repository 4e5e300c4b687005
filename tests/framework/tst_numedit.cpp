/*
 * Drives a TNumEdit with key presses, clicks, pastes and focus changes, and compares its text,
 * value, selection and number of beeps. For each test and each data row, init builds a new window
 * with the edit focused between two plain edits, and a new MessageScript, so beep counts start
 * from zero; cleanup drops both. Where a row gives the decimals, they are set before the text,
 * because changing them rewrites what is there.
 */
#include "framework/NumEdit.h"

#include "platform/ui/MessageService.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <cmath>

namespace {

// A window with a numeric edit between two plain edits.
struct Window
{
    // The edits are created in the order Tab visits them, which the focus tests rely on: Tab leads
    // from before to edit and from edit to after.
    Window()
    {
        auto *layout = new QVBoxLayout(&widget);
        before = new QLineEdit(&widget);
        edit = new TNumEdit(&widget);
        edit->setObjectName("NumEdit1");
        after = new QLineEdit(&widget);
        layout->addWidget(before);
        layout->addWidget(edit);
        layout->addWidget(after);
        widget.resize(300, 120);
        widget.show();
    }
    // Owns the three edits as its children, so the pointers below must not be deleted.
    QWidget widget;
    QLineEdit *before;
    TNumEdit *edit;
    QLineEdit *after;
};

// Types keys into the edit: '\b' is Backspace, '\r' Enter, anything else the character.
void type(QWidget *w, const QString &keys)
{
    for (const QChar c : keys) {
        if (c == QLatin1Char('\b'))
            QTest::keyClick(w, Qt::Key_Backspace);
        else if (c == QLatin1Char('\r'))
            QTest::keyClick(w, Qt::Key_Return);
        else
            QTest::keyClick(w, c.toLatin1());
    }
}

} // namespace

class TestNumEdit : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void keystrokes_data();
    void keystrokes();
    void textToValue_data();
    void textToValue();
    void separatorsOnlyWhileUnfocused();
    void enteringRewritesAndSelects();
    void outOfRangeKeepsTheFocus_data();
    void outOfRangeKeepsTheFocus();
    void decimalsRewriteTheText();
    void pastedText_data();
    void pastedText();
    void ctrlASelectsTheWholeText();

private:
    std::unique_ptr<Window> m_window;
    std::unique_ptr<MessageScript> m_script;
};

void TestNumEdit::init()
{
    // Made before the window and dropped after it, so the script is there for the edit's whole
    // life.
    m_script = std::make_unique<MessageScript>();
    m_window = std::make_unique<Window>();
    // A widget has keyboard focus only in the active window, so this wait comes before setFocus.
    // When a check here fails, Qt Test skips the test function.
    QVERIFY(QTest::qWaitForWindowActive(&m_window->widget));
    m_window->edit->setFocus();
    QTRY_VERIFY(m_window->edit->hasFocus());
}

void TestNumEdit::cleanup()
{
    m_window.reset();
    m_script.reset();
}

void TestNumEdit::keystrokes_data()
{
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("start");  // the text before typing
    QTest::addColumn<int>("caret");      // caret position; -1 selects the whole text
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("beeps");

    // The selected 0,00 is replaced, 12,34 fills both decimals, and the 5 is refused with the one
    // beep.
    QTest::newRow("digits and separator, third decimal refused") << 2 << "0,00" << -1 << "12,345" << "12,34" << 1;
    // Inserting 9 at caret 3 gives 12,934, which is cut back to two decimals without a beep,
    // unlike the digit typed at the end in the row above.
    QTest::newRow("digit right after the separator pushes the decimals") << 2 << "12,34" << 3 << "9" << "12,93" << 0;
    QTest::newRow("full stop types the decimal separator") << 2 << "0,00" << -1 << "1.5" << "1,5" << 0;
    // The typed comma only moves the caret from 1 to 3, behind the existing one, so the 9 makes
    // 12,93. Plain insertion would give 1,92,3.
    QTest::newRow("second separator moves behind the first") << 2 << "12,3" << 1 << ",9" << "12,93" << 0;
    // The comma at caret 2 would make 12,345, so the 5 is cut without a beep.
    QTest::newRow("separator cuts what would exceed the decimals") << 2 << "12345" << 2 << "," << "12,34" << 0;
    QTest::newRow("separator refused without decimals") << 0 << "12" << 2 << "," << "12" << 1;
    QTest::newRow("letters refused") << 2 << "12" << 2 << "a" << "12" << 1;
    QTest::newRow("minus makes the value negative") << 2 << "25,00" << 2 << "-" << "-25,00" << 0;
    QTest::newRow("minus twice gives the value back") << 2 << "25,00" << 5 << "--" << "25,00" << 0;
    QTest::newRow("minus on zero does nothing") << 2 << "0,00" << 4 << "-" << "0,00" << 0;
    // With everything selected the minus replaces the text as its first character; with no
    // selection it would flip the sign to -25,00.
    QTest::newRow("minus replaces a selected text") << 2 << "25,00" << -1 << "-3" << "-3" << 0;
    QTest::newRow("nothing typed before the sign") << 2 << "-5,00" << 0 << "1" << "-5,00" << 1;
    QTest::newRow("Enter beeps outside an Enter-as-Tab form") << 2 << "7" << 1 << "\r" << "7" << 1;
    QTest::newRow("Backspace at the end of full decimals") << 2 << "12,34" << 5 << "\b" << "12,3" << 0;
    QTest::newRow("Backspace inside full decimals deletes one character") << 2 << "12,34" << 4 << "\b" << "12,4"
                                                                           << 0;
    QTest::newRow("integer digits are free") << 0 << "1" << 1 << "234567" << "1234567" << 0;
}

void TestNumEdit::keystrokes()
{
    QFETCH(int, decimals);
    QFETCH(QString, start);
    QFETCH(int, caret);
    QFETCH(QString, keys);
    QFETCH(QString, text);
    QFETCH(int, beeps);

    TNumEdit *edit = m_window->edit;
    // Must precede setText: a change of decimals reformats the present text, as 12,3 becomes
    // 12,300 for three decimals.
    edit->setDecimals(decimals);
    edit->setText(start);
    if (caret < 0)
        edit->selectAll();
    else
        edit->setCursorPosition(caret);
    type(edit, keys);
    QCOMPARE(edit->text(), text);
    QCOMPARE(m_script->beeps(), beeps);
}

void TestNumEdit::textToValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("thousands separators skipped") << "1.234,56" << 1234.56;
    QTest::newRow("negative") << "-12" << -12.0;
    // Later commas are skipped like other stray characters, so the digits 2 and 3 both count as
    // decimals.
    QTest::newRow("first separator only") << "1,2,3" << 1.23;
    QTest::newRow("minus inside is skipped") << "12-3" << 123.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("lone minus") << "-" << 0.0;
    QTest::newRow("pasted letters") << "R$ 12,5x" << 12.5;
    // Skipping letters as in the row above would leave 1; a text equal to the object name counts
    // as 0 instead.
    QTest::newRow("the control's own name") << "NumEdit1" << 0.0;
}

void TestNumEdit::textToValue()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    m_window->edit->setText(text);
    QCOMPARE(m_window->edit->Value(), value);
    QCOMPARE(m_window->edit->text(), text);
}

void TestNumEdit::separatorsOnlyWhileUnfocused()
{
    TNumEdit *edit = m_window->edit;
    edit->setValue(1234567.5);
    QCOMPARE(edit->text(), QStringLiteral("1234567,50"));
    QCOMPARE(edit->shownText(), QStringLiteral("1234567,50"));
    // Losing the focus adds separators to shownText() only; text() stays 1234567,50, as checked
    // further down.
    QTest::keyClick(edit, Qt::Key_Tab);
    QVERIFY(m_window->after->hasFocus());
    QCOMPARE(edit->shownText(), QStringLiteral("1.234.567,50"));
    const QImage withSeparators = edit->grab().toImage();
    edit->setShowSeparator(false);
    QCOMPARE(edit->shownText(), QStringLiteral("1234567,50"));
    QVERIFY(edit->grab().toImage() != withSeparators);
    QCOMPARE(edit->text(), QStringLiteral("1234567,50"));
    QCOMPARE(edit->Alignment(), Qt::AlignRight | Qt::AlignVCenter);
}

void TestNumEdit::enteringRewritesAndSelects()
{
    TNumEdit *edit = m_window->edit;
    // The text is set while the edit is unfocused, so it is the entry by Tab that turns 1.234,5
    // into 1234,50.
    m_window->before->setFocus();
    edit->setText("1.234,5");
    QTest::keyClick(m_window->before, Qt::Key_Tab);
    QVERIFY(edit->hasFocus());
    QCOMPARE(edit->text(), QStringLiteral("1234,50"));
    QCOMPARE(edit->selectedText(), edit->text());

    // A click that gives the focus selects the whole text; a click in the focused box does not.
    m_window->after->setFocus();
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(5, edit->height() / 2));
    QVERIFY(edit->hasFocus());
    QCOMPARE(edit->selectedText(), edit->text());
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(5, edit->height() / 2));
    QCOMPARE(edit->selectedText(), QString());
}

void TestNumEdit::outOfRangeKeepsTheFocus_data()
{
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("withHandler");
    QTest::addColumn<bool>("leaves");

    QTest::newRow("above the range, handler called") << 1.0 << 10.0 << "11" << true << false;
    QTest::newRow("above the range, beep") << 1.0 << 10.0 << "11" << false << false;
    QTest::newRow("below the range") << 1.0 << 10.0 << "0" << true << false;
    QTest::newRow("bounds included") << 1.0 << 10.0 << "10" << true << true;
    // Both bounds at 0 switch the check off; taken as a range, 0 to 0 would refuse 11.
    QTest::newRow("no range") << 0.0 << 0.0 << "11" << true << true;
}

void TestNumEdit::outOfRangeKeepsTheFocus()
{
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(QString, typed);
    QFETCH(bool, withHandler);
    QFETCH(bool, leaves);

    TNumEdit *edit = m_window->edit;
    edit->setDecimals(0);
    edit->setMinValue(minimum);
    edit->setMaxValue(maximum);
    QObject *outOfRangeSender = nullptr;
    if (withHandler)
        edit->OnOutOfRange = [&](QObject *sender) { outOfRangeSender = sender; };
    int exits = 0;
    // The exit event must fire only when the focus really goes: once on leaving, not at all when
    // the edit keeps it.
    controlEvents(edit).onExit = [&](QObject *) { ++exits; };
    edit->selectAll();
    type(edit, typed);
    QTest::keyClick(edit, Qt::Key_Tab);
    QCOMPARE(edit->hasFocus(), !leaves);
    QCOMPARE(exits, leaves ? 1 : 0);
    if (!leaves) {
        // The refused number stays selected, so the next digit typed replaces it.
        QCOMPARE(edit->selectedText(), typed);
        QCOMPARE(outOfRangeSender, withHandler ? edit : nullptr);
        QCOMPARE(m_script->beeps(), withHandler ? 0 : 1);
    }
}

void TestNumEdit::decimalsRewriteTheText()
{
    TNumEdit *edit = m_window->edit;
    QCOMPARE(edit->Decimals(), 2);
    edit->setText("12,3");
    edit->setDecimals(3);
    QCOMPARE(edit->text(), QStringLiteral("12,300"));
    QCOMPARE(edit->selectedText(), edit->text());
    edit->setDecimals(0);
    QCOMPARE(edit->text(), QStringLiteral("12"));
    // A negative value that rounds to zero must lose its sign and not read -0.
    edit->setValue(-0.001);
    QCOMPARE(edit->text(), QStringLiteral("0"));
}

void TestNumEdit::pastedText_data()
{
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("caret"); // caret position; -1 selects the whole text
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("beeps");

    // A paste goes in whole or not at all: a refused one leaves the text as it was and beeps once,
    // where typing would keep the valid characters. An accepted one is not padded either, so
    // -1234,5 keeps its single decimal.
    QTest::newRow("a number replaces the selection") << 2 << "0,00" << -1 << "-1234,5" << "-1234,5" << 0;
    QTest::newRow("digits at the caret") << 0 << "12" << 1 << "34" << "1342" << 0;
    QTest::newRow("fifteen digits") << 0 << "0" << -1 << "999999999999999" << "999999999999999" << 0;
    QTest::newRow("SQL text") << 0 << "7" << -1 << "1) OR (1=1" << "7" << 1;
    QTest::newRow("letters around a number") << 2 << "7" << -1 << "R$ 12,5x" << "7" << 1;
    QTest::newRow("sixteen digits") << 0 << "7" << -1 << "9999999999999999" << "7" << 1;
    // 400 nines lie beyond the range of a double, about 1.8e308, and would read as infinity.
    QTest::newRow("400 digits") << 0 << "7" << -1 << QString(400, QLatin1Char('9')) << "7" << 1;
    // The limit of fifteen digits holds for the resulting text: eight digits pasted behind eight
    // would make sixteen.
    QTest::newRow("digits that would make sixteen") << 0 << "99999999" << 8 << "99999999" << "99999999" << 1;
    QTest::newRow("more decimals than the box has") << 2 << "7" << -1 << "1,234" << "7" << 1;
    QTest::newRow("a separator without decimals") << 0 << "7" << -1 << "1,5" << "7" << 1;
    QTest::newRow("a second separator") << 2 << "1,5" << 3 << ",2" << "1,5" << 1;
    QTest::newRow("a minus sign inside") << 0 << "7" << -1 << "12-3" << "7" << 1;
    // setText accepts this form and Value() reads it as 1234.56, but a paste refuses it.
    QTest::newRow("thousands separators") << 2 << "7" << -1 << "1.234,56" << "7" << 1;
}

void TestNumEdit::pastedText()
{
    QFETCH(int, decimals);
    QFETCH(QString, start);
    QFETCH(int, caret);
    QFETCH(QString, pasted);
    QFETCH(QString, text);
    QFETCH(int, beeps);

    TNumEdit *edit = m_window->edit;
    edit->setDecimals(decimals);
    // Ctrl+V, Shift+Insert and the context menu's "Paste" take the same way.
    for (int how = 0; how < 3; ++how) {
        edit->setText(start);
        if (caret < 0)
            edit->selectAll();
        else
            edit->setCursorPosition(caret);
        QGuiApplication::clipboard()->setText(pasted);
        // The script counts on through the three rounds, so each is measured by its difference.
        const int before = m_script->beeps();
        if (how == 0)
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        else if (how == 1)
            QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
        else
            edit->paste();
        QCOMPARE(edit->text(), text);
        QCOMPARE(m_script->beeps() - before, beeps);
        QVERIFY(std::isfinite(edit->Value()));
    }
}

// Ctrl+A selects the whole number, so the next digit replaces it.
void TestNumEdit::ctrlASelectsTheWholeText()
{
    TNumEdit *edit = m_window->edit;
    edit->setDecimals(2);
    edit->setText(QStringLiteral("12,34"));
    // Puts the caret in the middle with nothing selected, so the selection checked below can come
    // only from Ctrl+A.
    edit->setCursorPosition(2);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(edit->selectedText(), QStringLiteral("12,34"));
    type(edit, QStringLiteral("5"));
    QCOMPARE(edit->text(), QStringLiteral("5"));
    // Ctrl+A must not be taken for a typed letter a, which is refused with a beep.
    QCOMPARE(m_script->beeps(), 0);
}

QTEST_MAIN(TestNumEdit)
#include "tst_numedit.moc"
