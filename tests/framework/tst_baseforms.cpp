/*
 * Drives the base forms TF_Single_Form5 and TF_Consult_Form5 through Qt Test, checking their
 * designed look and how they react to Esc, Enter, a search click and a language change. Small
 * subclasses add fields to the base forms and record what happened in a log or a flag, which the
 * tests compare afterwards. Tests of modal forms queue their key presses with afterShow before
 * calling showModal, because that call does not return until the form ends. Tests that type into a
 * form shown with show() first wait for its window to become active, since keyboard focus depends
 * on that.
 */
#include "framework/C_Consult_Form5.h"
#include "framework/C_Single_Form5.h"
#include "framework/NumEdit.h"

#include "platform/core/Errors.h"
#include "platform/ui/LanguageDispatcher.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/PrintDialog.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/ToolBar.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFrame>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A single screen with an edit, a memo, a numeric edit and a last edit.
class TF_Tela : public TF_Single_Form5
{
public:
    explicit TF_Tela(QObject *owner = nullptr) : TF_Single_Form5(owner)
    {
        // The name shows up again in the expected log entry "show F_Tela" and as the current form
        // name.
        setObjectName("F_Tela");
        // Qt chains focus in creation order, so creating the fields as Edit1, Memo1, NumEdit1,
        // Edit2 is what the Enter tests rely on. Swapping two of these lines changes which control
        // comes next.
        Edit1 = new QLineEdit(this);
        Memo1 = new QPlainTextEdit(this);
        NumEdit1 = new TNumEdit(this);
        Edit2 = new QLineEdit(this);
        // The casts give the braced list one element type; without them the range-for could not
        // deduce it from three different pointer classes.
        for (QWidget *w : {static_cast<QWidget *>(Edit1), static_cast<QWidget *>(Memo1),
                           static_cast<QWidget *>(NumEdit1), static_cast<QWidget *>(Edit2)})
            formLayout()->addWidget(w);
    }
    void FormCreate(QObject *Sender) override
    {
        TF_Single_Form5::FormCreate(Sender);
        log << "create";
    }
    void FormShow(QObject *Sender) override
    {
        TF_Single_Form5::FormShow(Sender);
        // Logged after the inherited handler, so the entry holds the form name in force once the
        // base class has done its part.
        log << "show " + currentFormName();
    }
    QLineEdit *Edit1;
    QPlainTextEdit *Memo1;
    TNumEdit *NumEdit1;
    QLineEdit *Edit2;
    QStringList log;
};

TF_Tela *F_Tela = nullptr;

// A reason dialog: the exit button re-captioned as OK, and a close refused
// while the reason is empty.
class TF_Motivo : public TF_Single_Form5
{
public:
    explicit TF_Motivo(QObject *owner = nullptr) : TF_Single_Form5(owner)
    {
        B_Sair->setText("&Ok");
        B_Sair->setToolTip("Ok e Fechar a tela");
        Memo1 = new QPlainTextEdit(this);
        formLayout()->addWidget(Memo1);
        // Refuses a close only when ok is set and the memo is empty; a close that did not come
        // through the exit button passes, because ok is still false. Resetting ok after a refusal
        // means the flag ends up true only if the exit was accepted.
        onClose = [this](Form &, CloseAction &action) {
            if (ok && Memo1->toPlainText().isEmpty()) {
                showMessage("Informe um Motivo!", {}, MessageIcon::Warning);
                ok = false;
                action = CloseAction::None;
            }
        };
    }
    void B_SairClick(QObject *Sender) override
    {
        TF_Single_Form5::B_SairClick(Sender);
        // Must be set before close(), because the onClose handler reads it to tell a confirmation
        // from any other close.
        ok = true;
        close();
    }
    QPlainTextEdit *Memo1;
    bool ok = false;
};

// A query screen whose search runs after the focused field was checked.
class TF_Consulta : public TF_Consult_Form5
{
public:
    explicit TF_Consulta(QObject *owner = nullptr) : TF_Consult_Form5(owner)
    {
        Codigo = new QLineEdit(this);
        formLayout()->addWidget(Codigo);
        // The entry is logged before the text is tested, so a refused code still leaves "exit
        // Codigo" in the log.
        controlEvents(Codigo).onExit = [this](QObject *) {
            log << "exit Codigo";
            if (Codigo->text() == "0")
                abortAction();
        };
    }
    void B_LocalizaClick(QObject *Sender) override
    {
        // The inherited click runs before "search" is logged, so the log shows whether the field's
        // exit check came ahead of the search.
        TF_Consult_Form5::B_LocalizaClick(Sender);
        log << "search";
    }
    QLineEdit *Codigo;
    QStringList log;
};

// Queues f to run once the event loop is turning and the form is active, so call it just before
// showModal. Callers may capture locals by reference, as showModal keeps their scope alive
// meanwhile. With the form as timer context, the callback is dropped if the form is destroyed
// first. If the window never becomes active the form is closed, so showModal can return instead of
// blocking the run.
void afterShow(Form &form, std::function<void()> f)
{
    QTimer::singleShot(0, &form, [&form, f] {
        if (QTest::qWaitForWindowActive(&form))
            f();
        else
            form.close();
    });
}

} // namespace

// Qt Test runs the private slots in declaration order and calls a slot ending in _data first to
// fill the rows for its namesake. The language test, which changes process-wide settings, is
// declared last.
class TestBaseForms : public QObject
{
    Q_OBJECT
private slots:
    void singleDesign();
    void consultDesign_data();
    void consultDesign();
    void handlersAreBoundByName();
    void escClicksTheExitButton_data();
    void escClicksTheExitButton();
    void escFollowsARecaptionedExitButton();
    void menuItemWithEnterTakesPrecedence();
    void enterMovesToTheNextControl_data();
    void enterMovesToTheNextControl();
    void searchFinishesTheFocusedEdit_data();
    void searchFinishesTheFocusedEdit();
    void controlsSpeakTheFormsLanguage();
};

void TestBaseForms::singleDesign()
{
    FormPtr<TF_Single_Form5> form(createForm<TF_Single_Form5>());
    QCOMPARE(form->windowTitle(), QStringLiteral("<Inserir um Título>"));
    QVERIFY(form->keyPreview());
    QCOMPARE(form->Panel_ToolBar->height(), 37);
    QCOMPARE(form->ToolBar1->buttonHeight(), 26);
    QCOMPARE(form->ToolBar1->buttonWidth(), 70);
    QCOMPARE(form->Panel_TopToolBar->height(), 5);
    QCOMPARE(form->Bevel_Panel->height(), 3);
    QCOMPARE(form->Panel_Separator_1->width(), 1);
    QCOMPARE(form->ToolBar1->controls().first(), form->B_Sair);
    QCOMPARE(form->B_Sair->text(), QStringLiteral("&Sair"));
    QCOMPARE(form->B_Sair->toolTip(), QStringLiteral("Fechar a tela"));
    QCOMPARE(form->B_Sair->height(), 26);
    QCOMPARE(form->B_Sair->focusPolicy(), Qt::NoFocus);
    // The popup menu must hold Sair1 and nothing else; its Escape shortcut, checked below, goes
    // with the Esc tests further down.
    QCOMPARE(form->PopupMenu3->actions(), QList<QAction *>({form->Sair1}));
    QCOMPARE(form->Sair1->text(), QStringLiteral("&Sair"));
    QCOMPARE(form->Sair1->shortcut(), QKeySequence(Qt::Key_Escape));
    QVERIFY(!(form->windowFlags() & Qt::WindowMaximizeButtonHint));
}

void TestBaseForms::consultDesign_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<bool>("hidden");

    // The first column is an object name, looked up with findChild, so it must match the button's
    // name exactly, including case.
    QTest::newRow("exit") << "B_Sair" << "&Sair" << "Fechar a janela" << false;
    QTest::newRow("search") << "B_Localiza" << "&Localizar" << "Localiza um registro" << false;
    QTest::newRow("details") << "b_detalhe" << "&Detalhes" << "Exibir detalhes do item selecionado" << false;
    QTest::newRow("print") << "b_imprime" << "&Imprime" << "Imprimir os dados da consulta" << false;
    QTest::newRow("chart") << "b_grafico" << "&Gráfico" << "Exibir o gráfico da consulta" << true;
}

void TestBaseForms::consultDesign()
{
    QFETCH(QString, button);
    QFETCH(QString, caption);
    QFETCH(QString, hint);
    QFETCH(bool, hidden);

    FormPtr<TF_Consult_Form5> form(createForm<TF_Consult_Form5>());
    form->show();
    auto *b = form->findChild<SpeedButton *>(button);
    QVERIFY(b);
    QCOMPARE(b->text(), caption);
    QCOMPARE(b->toolTip(), hint);
    // isHidden reports the button's own hidden state, whereas isVisible would also depend on its
    // parents being shown.
    QCOMPARE(b->isHidden(), hidden);
    QCOMPARE(b->size(), QSize(65, 26));
    const QList<QWidget *> order = form->ToolBar1->controls();
    // The separator must directly follow the exit button; the checks after it only fix the
    // relative order, so other controls may stand in between.
    QCOMPARE(order.indexOf(form->B_Sair) + 1, order.indexOf(form->ToolButton1));
    QVERIFY(order.indexOf(form->ToolButton1) < order.indexOf(form->B_Localiza));
    QVERIFY(order.indexOf(form->B_Localiza) < order.indexOf(form->b_detalhe));
    QVERIFY(order.indexOf(form->b_detalhe) < order.indexOf(form->b_imprime));
    QVERIFY(order.indexOf(form->b_imprime) < order.indexOf(form->b_grafico));
    QCOMPARE(form->ToolButton1->width(), 8);
    QVERIFY(form->PrintDialog1);
    QVERIFY(form->windowFlags() & Qt::WindowMaximizeButtonHint);
}

void TestBaseForms::handlersAreBoundByName()
{
    FormPtr<TF_Tela> form(createForm<TF_Tela>(nullptr, F_Tela));
    // Nothing in this test calls FormCreate, so the entry proves that createForm had already
    // triggered it before returning.
    QCOMPARE(form->log, QStringList({"create"}));
    // Clears the shared name so that the value found after show() cannot be left over from an
    // earlier form.
    setCurrentFormName(QString());
    form->show();
    QCOMPARE(form->log, QStringList({"create", "show F_Tela"}));
    QCOMPARE(currentFormName(), QStringLiteral("F_Tela"));
}

void TestBaseForms::escClicksTheExitButton_data()
{
    QTest::addColumn<bool>("exitEnabled");
    QTest::newRow("exit button enabled") << true;
    QTest::newRow("exit button disabled") << false;
}

void TestBaseForms::escClicksTheExitButton()
{
    QFETCH(bool, exitEnabled);
    FormPtr<TF_Tela> form(createForm<TF_Tela>());
    form->B_Sair->setEnabled(exitEnabled);
    bool openAfterEsc = false;
    afterShow(*form, [&] {
        form->Edit1->setFocus();
        QTest::keyClick(form->Edit1, Qt::Key_Escape);
        // Lets pending events run, so a close triggered by the key has taken effect before
        // visibility is read.
        QTest::qWait(20);
        openAfterEsc = form->isVisible();
        // With the exit button disabled Esc leaves the form open, so the test ends the modal loop
        // itself. The result tells the cases apart: Cancel when Esc closed the form, Ok when this
        // line did.
        if (openAfterEsc)
            form->setModalResult(ModalResult::Ok);
    });
    QCOMPARE(form->showModal(), exitEnabled ? int(ModalResult::Cancel) : int(ModalResult::Ok));
    QCOMPARE(openAfterEsc, !exitEnabled);
}

void TestBaseForms::escFollowsARecaptionedExitButton()
{
    MessageScript script;
    FormPtr<TF_Motivo> form(createForm<TF_Motivo>());
    afterShow(*form, [&] {
        form->Memo1->setFocus();
        // The memo is still empty: the exit click sets ok, onClose shows the warning, clears ok
        // and keeps the form open.
        QTest::keyClick(form->Memo1, Qt::Key_Escape);
        QTest::qWait(20);
        QVERIFY(form->isVisible());
        QTest::keyClicks(form->Memo1, "Cliente ligou");
        // Now the memo has text, so onClose lets the close through and ok stays true. That is why
        // only one message is expected in total.
        QTest::keyClick(form->Memo1, Qt::Key_Escape);
    });
    form->showModal();
    QVERIFY(form->ok);
    QCOMPARE(script.count(), 1);
    QCOMPARE(script.last().text, QStringLiteral("Informe um Motivo!"));
}

void TestBaseForms::menuItemWithEnterTakesPrecedence()
{
    FormPtr<TF_Motivo> form(createForm<TF_Motivo>());
    form->Sair1->setText("C&onfirma");
    form->Sair1->setShortcut(Qt::Key_Return);
    // Text is needed up front, otherwise onClose would refuse the close and showModal would not
    // return.
    form->Memo1->setPlainText("motivo");
    afterShow(*form, [&] {
        form->Memo1->setFocus();
        QTest::keyClick(form->Memo1, Qt::Key_Return);
    });
    form->showModal();
    // Only B_SairClick sets ok, so the menu shortcut must have reached the exit button's handler.
    // The unchanged text then shows that the memo did not also take Enter as a line break.
    QVERIFY(form->ok);
    QCOMPARE(form->Memo1->toPlainText(), QStringLiteral("motivo"));
}

void TestBaseForms::enterMovesToTheNextControl_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("focusAfter");
    QTest::newRow("edit moves on and types nothing") << "Edit1" << "Memo1";
    QTest::newRow("memo keeps Enter") << "Memo1" << "Memo1";
    QTest::newRow("numeric edit moves on without a beep") << "NumEdit1" << "Edit2";
    // Wrapping to Edit1 also means that no toolbar button is a stop on the way round.
    QTest::newRow("last control wraps to the first") << "Edit2" << "Edit1";
}

void TestBaseForms::enterMovesToTheNextControl()
{
    QFETCH(QString, control);
    QFETCH(QString, focusAfter);
    MessageScript script;
    FormPtr<TF_Tela> form(createForm<TF_Tela>());
    // The constructor leaves the fields unnamed; the names serve both findChild and the focus
    // comparison.
    form->Edit1->setObjectName("Edit1");
    form->Memo1->setObjectName("Memo1");
    form->NumEdit1->setObjectName("NumEdit1");
    form->Edit2->setObjectName("Edit2");
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    auto *w = form->findChild<QWidget *>(control);
    w->setFocus();
    QTest::keyClick(w, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget()->objectName(), focusAfter);
    QCOMPARE(form->Edit1->text(), QString());
    // Only the memo may consume Enter: its own row expects a single line break, the other rows an
    // empty memo.
    QCOMPARE(form->Memo1->toPlainText(), control == "Memo1" ? QStringLiteral("\n") : QString());
    QCOMPARE(script.beeps(), 0);
}

void TestBaseForms::searchFinishesTheFocusedEdit_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("keepsFocus");
    QTest::newRow("valid code") << "12" << false;
    QTest::newRow("refused code keeps the focus") << "0" << true;
}

void TestBaseForms::searchFinishesTheFocusedEdit()
{
    QFETCH(QString, code);
    QFETCH(bool, keepsFocus);
    FormPtr<TF_Consulta> form(createForm<TF_Consulta>());
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    form->Codigo->setFocus();
    QTest::keyClicks(form->Codigo, code);
    QTest::mouseClick(form->B_Localiza, Qt::LeftButton);
    // Both rows expect the same log: for "0" the exit handler calls abortAction, yet the search
    // entry still follows. The rows differ only in whether Codigo has the focus afterwards.
    QCOMPARE(form->log, QStringList({"exit Codigo", "search"}));
    QCOMPARE(form->Codigo->hasFocus(), keepsFocus);
}

QTEST_MAIN(TestBaseForms)
// A calendar on a form names its months in the forms' language, whatever the
// machine's locale, and follows when the host names another language.
void TestBaseForms::controlsSpeakTheFormsLanguage()
{
    // A default-constructed QLocale copies the current default, so this has to come before
    // setDefault replaces it.
    const QLocale machine;
    // With an English default the month would read "March", so "março" can only come from the
    // form's language.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    FormPtr<TF_Single_Form5> form(createForm<TF_Single_Form5>());
    auto *calendar = new QCalendarWidget(form.get());
    QCOMPARE(calendar->locale().monthName(3), QStringLiteral("março"));
    // The calendar already exists at this point, so the check covers updating live controls and
    // not just newly created ones.
    LanguageDispatcher::main().setActiveLanguage(2);
    QCOMPARE(calendar->locale().monthName(3), QStringLiteral("marzo"));
    LanguageDispatcher::main().setActiveLanguage(1);
    QCOMPARE(calendar->locale().monthName(3), QStringLiteral("março"));
    QLocale::setDefault(machine);
}

#include "tst_baseforms.moc"
