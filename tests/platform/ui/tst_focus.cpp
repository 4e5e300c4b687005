/*
 * Checks the enter and exit handlers that a form runs as the focus moves between its controls and
 * their group boxes. A small form logs each handler call by object name, and the tests move the
 * focus by key, by setFocus() or through the active control, then compare the log with the
 * expected order. Refused exits are checked too: the focus must stay where it was, and a script
 * object counts the messages reported. Each test starts with the first edit focused and an empty
 * log.
 */
#include "platform/core/Errors.h"
#include "platform/ui/Form.h"
#include "platform/ui/MessageService.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A control with its own exit step: it refuses to lose the focus while empty.
class RequiredEdit : public QLineEdit, public ControlFocusSteps
{
public:
    using QLineEdit::QLineEdit;
    // Returning false refuses the exit, and the control's onExit handler is then not run.
    bool beforeExit() override { return !text().isEmpty(); }
};

// Three edits, the first two inside a group box, the third in a second box.
class Screen : public Form
{
public:
    Screen()
    {
        auto *layout = new QVBoxLayout(this);
        boxA = new QGroupBox(this);
        boxA->setObjectName("boxA");
        auto *aLayout = new QVBoxLayout(boxA);
        first = new QLineEdit(boxA);
        first->setObjectName("first");
        second = new QLineEdit(boxA);
        second->setObjectName("second");
        aLayout->addWidget(first);
        aLayout->addWidget(second);
        boxB = new QGroupBox(this);
        boxB->setObjectName("boxB");
        auto *bLayout = new QVBoxLayout(boxB);
        third = new RequiredEdit(boxB);
        third->setObjectName("third");
        bLayout->addWidget(third);
        layout->addWidget(boxA);
        layout->addWidget(boxB);
        // Boxes get the same recording handlers as the edits, so the log shows when the focus
        // crosses a container border. The object names set above are what the expected lists are
        // written in.
        for (QWidget *w : {static_cast<QWidget *>(boxA), static_cast<QWidget *>(first),
                           static_cast<QWidget *>(second), static_cast<QWidget *>(boxB),
                           static_cast<QWidget *>(third)}) {
            controlEvents(w).onEnter = [this](QObject *s) { log << "enter " + s->objectName(); };
            controlEvents(w).onExit = [this](QObject *s) { log << "exit " + s->objectName(); };
        }
    }
    QGroupBox *boxA;
    QGroupBox *boxB;
    QLineEdit *first;
    QLineEdit *second;
    RequiredEdit *third;
    QStringList log;
};

} // namespace

class TestFocus : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void handlersRunInContainerOrder();
    void refusedExitKeepsTheFocus_data();
    void refusedExitKeepsTheFocus();
    void controlStepRefusesWithoutRunningOnExit();
    void leavingTheActiveControl();
    void exitHandlerCanBeTakenOffForAMoment();
    void otherWindowsRunNothing();

private:
    // Declared before the form and reset after it in cleanup(), so it is still there while the
    // form is being destroyed.
    std::unique_ptr<MessageScript> m_script;
    FormPtr<Screen> m_screen;
};

void TestFocus::init()
{
    m_script = std::make_unique<MessageScript>();
    m_screen.reset(new Screen);
    m_screen->show();
    // A control gets the keyboard focus only in the active window, so the test waits for
    // activation before relying on hasFocus().
    QVERIFY(QTest::qWaitForWindowActive(m_screen.get()));
    m_screen->first->setFocus();
    QTRY_VERIFY(m_screen->first->hasFocus());
    // Drops whatever the opening focus logged, so each test sees only its own moves.
    m_screen->log.clear();
}

void TestFocus::cleanup()
{
    m_screen.reset();
    m_script.reset();
}

void TestFocus::handlersRunInContainerOrder()
{
    Screen &s = *m_screen;
    QTest::keyClick(s.first, Qt::Key_Tab);
    QVERIFY(s.second->hasFocus());
    // Both edits share boxA, so moving between them runs no box handler.
    QCOMPARE(s.log, QStringList({"exit first", "enter second"}));
    s.log.clear();
    s.third->setText("x");
    s.third->setFocus();
    // Across boxes, exits run from the inside out and enters from the outside in.
    QCOMPARE(s.log, QStringList({"exit second", "exit boxA", "enter boxB", "enter third"}));
}

void TestFocus::refusedExitKeepsTheFocus_data()
{
    QTest::addColumn<bool>("silent");
    QTest::newRow("validation message then abort") << true;
    QTest::newRow("error") << false;
}

void TestFocus::refusedExitKeepsTheFocus()
{
    QFETCH(bool, silent);
    Screen &s = *m_screen;
    // Replaces the recording handler, so it writes the log entry itself. With the edit empty it
    // refuses in one of two ways: show a message and abort, or throw an Error whose text is then
    // reported.
    controlEvents(s.first).onExit = [&](QObject *) {
        s.log << "exit first";
        if (s.first->text().isEmpty()) {
            if (silent) {
                showMessage("Cliente não informado", {}, MessageIcon::Warning);
                abortAction();
            }
            throw Error("Código inválido");
        }
    };
    QTest::keyClick(s.first, Qt::Key_Tab);
    QVERIFY(s.first->hasFocus());
    // Either way exactly one message appears: the abort adds none to the one already shown, and
    // the Error is shown once.
    QCOMPARE(m_script->count(), 1);
    QCOMPARE(m_script->last().text, silent ? QStringLiteral("Cliente não informado") : QStringLiteral("Código inválido"));
    QCOMPARE(s.log, QStringList({"exit first"}));

    // Once the field is valid the focus moves on as usual.
    s.log.clear();
    QTest::keyClicks(s.first, "12");
    QTest::keyClick(s.first, Qt::Key_Tab);
    QVERIFY(s.second->hasFocus());
    QCOMPARE(s.log, QStringList({"exit first", "enter second"}));
}

void TestFocus::controlStepRefusesWithoutRunningOnExit()
{
    Screen &s = *m_screen;
    // The third edit is left empty here, so its own exit step refuses when the first edit asks for
    // the focus. No handler and no message may follow.
    s.third->setFocus();
    s.log.clear();
    s.first->setFocus();
    QVERIFY(s.third->hasFocus());
    QCOMPARE(s.log, QStringList());
    QCOMPARE(m_script->count(), 0);
}

void TestFocus::leavingTheActiveControl()
{
    Screen &s = *m_screen;
    // Clearing the active control counts as leaving it and its box, and returns true when no exit
    // refuses.
    QVERIFY(s.setActiveControl(nullptr));
    QCOMPARE(s.log, QStringList({"exit first", "exit boxA"}));
    QCOMPARE(s.activeControl(), nullptr);
    // Nothing more runs until a control gets the focus again.
    s.log.clear();
    s.setActiveControl(nullptr);
    QCOMPARE(s.log, QStringList());
    s.second->setFocus();
    // The box was left as well, so it is entered again before the edit.
    QCOMPARE(s.log, QStringList({"enter boxA", "enter second"}));

    // A refusing exit keeps the control focused; the refusal has been reported.
    controlEvents(s.second).onExit = [](QObject *) { throw Error("Data inválida"); };
    QVERIFY(!s.setActiveControl(nullptr));
    QCOMPARE(s.activeControl(), s.second);
    QVERIFY(s.second->hasFocus());
    QCOMPARE(m_script->count(), 1);
}

void TestFocus::exitHandlerCanBeTakenOffForAMoment()
{
    Screen &s = *m_screen;
    try {
        // While this object lives, the edit's onExit handler is off and can be reached through
        // handler().
        SuspendedExitHandler suspended(s.first);
        QVERIFY(suspended.handler());
        s.setActiveControl(nullptr);
        QCOMPARE(s.log, QStringList({"exit boxA"}));
        // Run by hand, the handler logs after the box, the reverse of the usual order. The throw
        // then leaves the scope early, to show that the handler is put back during unwinding as
        // well.
        suspended.handler()(s.first);
        throw Error("a failing exit handler run by hand");
    } catch (const Error &) {
    }
    QCOMPARE(s.log, QStringList({"exit boxA", "exit first"}));
    s.first->setFocus();
    s.log.clear();
    QTest::keyClick(s.first, Qt::Key_Tab);
    // The exit is logged by the focus move again, so the handler is back in place.
    QCOMPARE(s.log, QStringList({"exit first", "enter second"}));
}

void TestFocus::otherWindowsRunNothing()
{
    Screen &s = *m_screen;
    // A top-level edit outside the form. Activating it takes the keyboard away from the form, but
    // that must not count as leaving the first edit.
    QLineEdit elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
    elsewhere.setFocus();
    s.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&s));
    // Focus comes back to the same edit on reactivation, and the log must still be empty, with
    // neither an exit nor an enter.
    QTRY_VERIFY(s.first->hasFocus());
    QCOMPARE(s.log, QStringList());
}

QTEST_MAIN(TestFocus)
#include "tst_focus.moc"
