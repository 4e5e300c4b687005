/*
 * Sends real key events to shown forms and checks which handler sees them, in what order, and what
 * becomes of text, focus and button clicks. Each test builds its own form from a data row, waits
 * until the window is active, focuses one control and then sends the key; focus and shortcuts
 * depend on the active window, so that order matters. The handlers and event filters write to
 * counters, flags or a log, which can be compared straight after QTest::keyClick because it
 * delivers the events before it returns. Screen serves the two Enter tests, while the others build
 * a small form in place.
 */
#include "platform/ui/Form.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/KeyHandling.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SpeedButton.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Counts the Enter keys a widget receives.
class EnterCounter : public QObject
{
public:
    using QObject::QObject;
    int count = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        // The type is tested before the cast, since a filter is handed events of other classes
        // too. The release that keyClick also sends is not counted, so one click adds one.
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Return)
            ++count;
        // False lets the event go on to the watched widget, so counting does not change the
        // behaviour under test.
        return false;
    }
};

// A screen with one control of each kind the Enter handling tells apart.
class Screen : public Form
{
public:
    explicit Screen(EnterExclusions exclusions)
    {
        // Without key preview the form's onKeyPress is skipped, as the row "preview off skips the
        // form" in keyOrder shows, and enterAsTab would not be called at all.
        setKeyPreview(true);
        // The exclusions are captured by copy because the constructor's parameter is gone by the
        // time a key arrives.
        onKeyPress = [this, exclusions](QChar &key) { enterAsTab(*this, key, exclusions); };
        auto *layout = new QVBoxLayout(this);
        // Qt's default tab order follows the order of creation: edit, memo, grid, site, last. The
        // expected next control in enterAsTabPerBase rests on it, so a control added in between
        // changes those results.
        edit = new QLineEdit(this);
        memo = new QPlainTextEdit(this);
        // Three columns let the plain grid test see Enter step through 1 and 2 and then wrap to 0.
        grid = new QTableWidget(2, 3, this);
        // Both tables are QTableWidgets, so the class alone cannot tell them apart; the role set
        // here and on the site does.
        setEnterRole(grid, EnterRole::PlainDataGrid);
        site = new QTableWidget(2, 2, this);
        setEnterRole(site, EnterRole::GridSite);
        last = new QLineEdit(this);
        for (QWidget *w : {static_cast<QWidget *>(edit), static_cast<QWidget *>(memo),
                           static_cast<QWidget *>(grid), static_cast<QWidget *>(site),
                           static_cast<QWidget *>(last)})
            layout->addWidget(w);
        // The counters watch the tables themselves, where the key events go, and belong to the
        // screen like the controls do.
        gridEnters = new EnterCounter(this);
        grid->installEventFilter(gridEnters);
        siteEnters = new EnterCounter(this);
        site->installEventFilter(siteEnters);
    }
    // These pointers do not own anything: the screen is the Qt parent, so they are valid only as
    // long as it lives.
    QLineEdit *edit;
    QPlainTextEdit *memo;
    QTableWidget *grid;
    QTableWidget *site;
    QLineEdit *last;
    EnterCounter *gridEnters;
    EnterCounter *siteEnters;
};

// Unscoped, so that a value compares directly with the int fetched from the data table. The plain
// grid has no entry because its Enter is checked by a test of its own.
enum Control { Edit, Memo, Site };

} // namespace

class TestKeyHandling : public QObject
{
    Q_OBJECT
private slots:
    void enterAsTabPerBase_data();
    void enterAsTabPerBase();
    void enterInAPlainGridMovesColumnsAndReachesTheGrid_data();
    void enterInAPlainGridMovesColumnsAndReachesTheGrid();
    void keyOrder_data();
    void keyOrder();
    void menuShortcutsFollowTheButton_data();
    void menuShortcutsFollowTheButton();
    void altWithALetterTypesNothing_data();
    void altWithALetterTypesNothing();
};

// The rows spell out the three presets: singleScreen keeps Enter in the memo and the grid site,
// listScreen in neither, editScreen in the memo alone. The edit moves on under all three.
void TestKeyHandling::enterAsTabPerBase_data()
{
    QTest::addColumn<EnterExclusions>("exclusions");
    QTest::addColumn<int>("control");
    QTest::addColumn<bool>("moves");

    const EnterExclusions single = EnterExclusions::singleScreen();
    const EnterExclusions list = EnterExclusions::listScreen();
    const EnterExclusions edit = EnterExclusions::editScreen();
    QTest::newRow("single: edit moves on") << single << int(Edit) << true;
    QTest::newRow("single: memo keeps Enter") << single << int(Memo) << false;
    QTest::newRow("single: grid site keeps Enter") << single << int(Site) << false;
    QTest::newRow("list: edit moves on") << list << int(Edit) << true;
    QTest::newRow("list: memo moves on") << list << int(Memo) << true;
    QTest::newRow("list: grid site moves on") << list << int(Site) << true;
    QTest::newRow("record edit: edit moves on") << edit << int(Edit) << true;
    QTest::newRow("record edit: memo keeps Enter") << edit << int(Memo) << false;
    QTest::newRow("record edit: grid site moves on") << edit << int(Site) << true;
}

void TestKeyHandling::enterAsTabPerBase()
{
    QFETCH(EnterExclusions, exclusions);
    QFETCH(int, control);
    QFETCH(bool, moves);

    FormPtr<Screen> screen(new Screen(exclusions));
    screen->show();
    QVERIFY(QTest::qWaitForWindowActive(screen.get()));
    QWidget *target = control == Edit ? static_cast<QWidget *>(screen->edit)
        : control == Memo             ? static_cast<QWidget *>(screen->memo)
                                      : static_cast<QWidget *>(screen->site);
    // The control after the target in tab order. With the list preset and Memo, for example, the
    // target is the memo and the focus must end on the grid.
    QWidget *next = control == Edit ? static_cast<QWidget *>(screen->memo)
        : control == Memo           ? static_cast<QWidget *>(screen->grid)
                                    : static_cast<QWidget *>(screen->last);
    target->setFocus();
    QTest::keyClick(target, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), moves ? next : target);
    QCOMPARE(screen->edit->text(), QString());
    // A memo that keeps Enter gains a line break. One that passes it on must stay empty, which
    // shows that the key was consumed and not merely followed by a move of focus.
    QCOMPARE(screen->memo->toPlainText(), control == Memo && !moves ? QStringLiteral("\n") : QString());
    // The site's filter sees the press only where the site keeps Enter; where the focus moves on,
    // the form has taken the key before the table gets it.
    QCOMPARE(screen->siteEnters->count, control == Site && !moves ? 1 : 0);
}

void TestKeyHandling::enterInAPlainGridMovesColumnsAndReachesTheGrid_data()
{
    // All three presets are listed with no expected value, because the plain grid must behave the
    // same whichever one the screen uses.
    QTest::addColumn<EnterExclusions>("exclusions");
    QTest::newRow("single") << EnterExclusions::singleScreen();
    QTest::newRow("list") << EnterExclusions::listScreen();
    QTest::newRow("record edit") << EnterExclusions::editScreen();
}

void TestKeyHandling::enterInAPlainGridMovesColumnsAndReachesTheGrid()
{
    QFETCH(EnterExclusions, exclusions);
    FormPtr<Screen> screen(new Screen(exclusions));
    screen->show();
    QVERIFY(QTest::qWaitForWindowActive(screen.get()));
    QTableWidget *grid = screen->grid;
    grid->setFocus();
    grid->setCurrentCell(1, 0);
    QList<int> columns;
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(grid, Qt::Key_Return);
        columns << grid->currentColumn();
    }
    // From column 0 four Enters give 1, 2, 0, 1: the third wraps to the first column of the same
    // row instead of going to another row or leaving the grid.
    QCOMPARE(columns, QList<int>({1, 2, 0, 1}));
    QCOMPARE(grid->currentRow(), 1);
    // Unlike a grid site that moves on, the plain grid still receives each of the four presses,
    // besides having its column moved.
    QCOMPARE(screen->gridEnters->count, 4);
    QVERIFY(grid->hasFocus());
}

void TestKeyHandling::keyOrder_data()
{
    QTest::addColumn<bool>("keyPreview");
    QTest::addColumn<int>("key");
    // Empty leaves the character alone and "-" clears it to a null QChar.
    QTest::addColumn<QString>("formPressChanges"); // the form's key-press handler turns 'a' into this
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<QString>("text");

    // With preview on, both key-down handlers run before either key-press handler, and at each
    // stage the form comes before the control.
    const QStringList all{"form down", "control down", "form press a", "control press a"};
    QTest::newRow("character passes every handler") << true << int(Qt::Key_A) << QString() << all << "a";
    QTest::newRow("preview off skips the form")
        << false << int(Qt::Key_A) << QString() << QStringList({"control down", "control press a"}) << "a";
    QTest::newRow("form changes the character")
        << true << int(Qt::Key_A) << "b" << QStringList({"form down", "control down", "form press a", "control press b"})
        << "b";
    QTest::newRow("form consumes the character")
        << true << int(Qt::Key_A) << "-" << QStringList({"form down", "control down", "form press a"}) << "";
    // F3 is marked handled by the control's key-down handler, so neither key-press handler runs.
    // The form's key-down has already been logged by then.
    QTest::newRow("key handled in key-down never reaches the control")
        << true << int(Qt::Key_F3) << QString() << QStringList({"form down", "control down"}) << "";
    // Not even the form's key-down is logged: the shortcut takes F5 before any of the key
    // handlers.
    QTest::newRow("menu shortcut takes the whole key") << true << int(Qt::Key_F5) << QString()
                                                       << QStringList({"menu"}) << "";
}

void TestKeyHandling::keyOrder()
{
    QFETCH(bool, keyPreview);
    QFETCH(int, key);
    QFETCH(QString, formPressChanges);
    QFETCH(QStringList, log);
    QFETCH(QString, text);

    FormPtr<Form> form(new Form);
    auto *edit = new QLineEdit(form.get());
    (new QVBoxLayout(form.get()))->addWidget(edit);
    auto *menu = new QMenu(form.get());
    auto *item = new QAction("Atualizar", form.get());
    item->setShortcut(Qt::Key_F5);
    menu->addAction(item);
    // The menu is attached to the form but never opened, so the F5 row proves that its shortcuts
    // work while it is closed.
    setPopupMenu(form.get(), menu);
    QStringList seen;
    connectGuarded(item, &QAction::triggered, form.get(), [&] { seen << "menu"; });
    form->setKeyPreview(keyPreview);
    // The handled flag is left untouched, so the key goes on to the control.
    form->onKeyDown = [&](int, Qt::KeyboardModifiers, bool &) { seen << "form down"; };
    // The character comes by reference, and what is left in it is what the control gets. It is
    // logged before the change: with "b" the log reads "form press a", then "control press b", and
    // the edit holds "b".
    form->onKeyPress = [&](QChar &c) {
        seen << QStringLiteral("form press %1").arg(c);
        if (formPressChanges == "-")
            c = QChar();
        else if (!formPressChanges.isEmpty())
            c = formPressChanges.at(0);
    };
    controlEvents(edit).onKeyDown = [&](QObject *sender, int k, Qt::KeyboardModifiers, bool &handled) {
        // Inside a lambda a failed QCOMPARE leaves just the lambda; QTest has noted the failure
        // all the same, and the missing "control down" then shows up in the log too.
        QCOMPARE(sender, edit);
        seen << "control down";
        handled = k == Qt::Key_F3;
    };
    controlEvents(edit).onKeyPress = [&](QObject *, QChar &c) { seen << QStringLiteral("control press %1").arg(c); };
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    edit->setFocus();
    // Key_A without modifiers arrives as a lower-case 'a', the letter the expected logs use.
    QTest::keyClick(edit, Qt::Key(key));
    QCOMPARE(seen, log);
    QCOMPARE(edit->text(), text);
}

void TestKeyHandling::menuShortcutsFollowTheButton_data()
{
    QTest::addColumn<bool>("buttonEnabled");
    QTest::addColumn<bool>("itemEnabled");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<bool>("keyReachesControl");

    QTest::newRow("both enabled") << true << true << 1 << false;
    // The item is enabled, so it still takes Ctrl+S and the edit does not see the key, but click()
    // on a disabled button emits nothing: no click and no key.
    QTest::newRow("button disabled") << false << true << 0 << false;
    // A disabled item does not take its shortcut, so the key goes to the focused control as an
    // ordinary key-down.
    QTest::newRow("item disabled") << true << false << 0 << true;
}

void TestKeyHandling::menuShortcutsFollowTheButton()
{
    QFETCH(bool, buttonEnabled);
    QFETCH(bool, itemEnabled);
    QFETCH(int, clicks);
    QFETCH(bool, keyReachesControl);

    FormPtr<Form> form(new Form);
    auto *layout = new QVBoxLayout(form.get());
    auto *button = new SpeedButton("B_Grava", "&Grava", "Gravar e fechar a tela", form.get());
    auto *edit = new QLineEdit(form.get());
    layout->addWidget(button);
    layout->addWidget(edit);
    auto *menu = new QMenu(form.get());
    auto *item = new QAction("&Grava", form.get());
    item->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    menu->addAction(item);
    setPopupMenu(form.get(), menu);
    // The item goes through button->click() instead of doing the work itself, so the button's
    // enabled state governs both ways of starting the action.
    connectGuarded(item, &QAction::triggered, form.get(), [button] { button->click(); });
    int clicked = 0;
    connectGuarded(button, &QAbstractButton::clicked, form.get(), [&] { ++clicked; });
    bool reached = false;
    // Ctrl can arrive as a key of its own, so the flag is joined with its former value and another
    // key cannot clear it.
    controlEvents(edit).onKeyDown = [&](QObject *, int key, Qt::KeyboardModifiers, bool &) {
        reached = reached || key == Qt::Key_S;
    };
    button->setEnabled(buttonEnabled);
    item->setEnabled(itemEnabled);
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_S, Qt::ControlModifier);
    // Compared before the mouse click below, which would add another click where the button is
    // enabled.
    QCOMPARE(clicked, clicks);
    QCOMPARE(reached, keyReachesControl);
    // Clicking the button never takes the focus from the control.
    if (buttonEnabled)
        QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(edit->hasFocus());
}

void TestKeyHandling::altWithALetterTypesNothing_data()
{
    QTest::addColumn<bool>("memo");
    QTest::addColumn<int>("modifiers");
    // Held as int in the table and turned back into Qt::KeyboardModifiers when the key is sent.
    QTest::addColumn<QString>("text");

    QTest::newRow("Alt+J in an edit") << false << int(Qt::AltModifier) << "12";
    QTest::newRow("Alt+J in a memo") << true << int(Qt::AltModifier) << "12";
    QTest::newRow("Alt+Shift+J in a memo") << true << int(Qt::AltModifier | Qt::ShiftModifier) << "12";
    QTest::newRow("J in an edit") << false << int(Qt::NoModifier) << "12j";
    // Ctrl must cancel the Alt rule: where AltGr is reported as Ctrl+Alt, dropping the letter
    // would make AltGr characters impossible to type.
    QTest::newRow("Ctrl+Alt+J in a memo (AltGr on some keyboards)")
        << true << int(Qt::ControlModifier | Qt::AltModifier) << "12j";
}

// An accelerator the window does not have (Alt with a letter) types no
// letter in the focused control; the form's key-down handler still sees it.
void TestKeyHandling::altWithALetterTypesNothing()
{
    QFETCH(bool, memo);
    QFETCH(int, modifiers);
    QFETCH(QString, text);

    FormPtr<Form> form(new Form);
    auto *layout = new QVBoxLayout(form.get());
    auto *edit = new QLineEdit(QStringLiteral("12"), form.get());
    auto *box = new QPlainTextEdit(QStringLiteral("12"), form.get());
    layout->addWidget(edit);
    layout->addWidget(box);
    int seen = 0;
    form->setKeyPreview(true);
    // Adds one for J and nothing for other keys, so a modifier arriving as its own key does not
    // disturb the expected total of 1. Handled stays false, so the form is not what stops the
    // letter.
    form->onKeyDown = [&](int key, Qt::KeyboardModifiers, bool &) { seen += key == Qt::Key_J; };
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QWidget *target = memo ? static_cast<QWidget *>(box) : static_cast<QWidget *>(edit);
    target->setFocus();
    // A QPlainTextEdit starts with its cursor before the text, where J would give "j12". The line
    // edit built with a text already has its cursor at the end.
    box->moveCursor(QTextCursor::End);
    QTest::keyClick(target, Qt::Key_J, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(memo ? box->toPlainText() : edit->text(), text);
    QCOMPARE(seen, 1);
}

QTEST_MAIN(TestKeyHandling)
#include "tst_keyhandling.moc"
