#include "platform/core/Errors.h"
#include "platform/ui/Form.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace {

class TF_Probe;
TF_Probe *F_Probe = nullptr;

class TF_Probe : public Form
{
public:
    explicit TF_Probe(QObject *owner = nullptr) : Form(owner)
    {
        ++built;
        onCreate = [this](QObject *) { globalSeenOnCreate = F_Probe; ++creates; };
    }
    TF_Probe *globalSeenOnCreate = nullptr;
    int creates = 0;
    int beforeCreates = 0;
    TF_Probe *globalSeenBeforeCreate = nullptr;
    static inline int built = 0;

protected:
    void beforeCreate() override
    {
        ++beforeCreates;
        globalSeenBeforeCreate = F_Probe;
    }
};

// A form with one edit and an OK button that sets the modal result.
class Dialog : public Form
{
public:
    explicit Dialog(QObject *owner = nullptr) : Form(owner)
    {
        auto *layout = new QVBoxLayout(this);
        edit = new QLineEdit(this);
        ok = new QPushButton(QStringLiteral("OK"), this);
        layout->addWidget(edit);
        layout->addWidget(ok);
        connectGuarded(ok, &QPushButton::clicked, this, [this] {
            setModalResult(ModalResult::Ok);
            if (afterSettingResult)
                afterSettingResult();
        });
    }
    QLineEdit *edit;
    QPushButton *ok;
    std::function<void()> afterSettingResult;
};

// Runs f once the modal loop of form is running.
void whenShown(Form &form, std::function<void()> f)
{
    QTimer::singleShot(0, &form, [&form, f] {
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        f();
    });
}

} // namespace

class TestForm : public QObject
{
    Q_OBJECT
private slots:
    void createFormSetsTheGlobalBeforeOnCreate();
    void showModalReturnsTheModalResult();
    void boxesOfTheShowBelongToTheForm_data();
    void boxesOfTheShowBelongToTheForm();
    void closeOfAModalFormGivesCancel();
    void modalCloseWaitsForTheRunningHandler();
    void closeCanBeRefused_data();
    void closeCanBeRefused();
    void lostConnectionDoesNotKeepTheForm_data();
    void lostConnectionDoesNotKeepTheForm();
    void closeActionFreeReleasesTheForm();
    void modelessCloseHidesByDefault();
    void eventsCanBeSavedAndRestored();
    void ownerFreesItsForms();
    void formPtrAndReleaseRunOnDestroy();
    void escAndEnterDoNothingByThemselves();
    void activationRunsOnActivate();
    void spareIsTakenAsANewForm();
    void spareIsDroppedWhenItCannotServe();
};

void TestForm::createFormSetsTheGlobalBeforeOnCreate()
{
    FormPtr<TF_Probe> form(createForm<TF_Probe>(nullptr, F_Probe));
    QCOMPARE(F_Probe, form.get());
    QCOMPARE(form->globalSeenOnCreate, form.get());
    form->show();
    QCOMPARE(form->creates, 1);

    // A form made without createForm still runs onCreate, once, before it is first shown.
    FormPtr<TF_Probe> plain(new TF_Probe);
    QCOMPARE(plain->creates, 0);
    plain->show();
    plain->hide();
    plain->show();
    QCOMPARE(plain->creates, 1);
}

void TestForm::showModalReturnsTheModalResult()
{
    FormPtr<Dialog> form(new Dialog);
    QStringList log;
    form->onShow = [&](QObject *) { log << "show"; };
    form->onClose = [&](Form &f, CloseAction &) { log << QStringLiteral("close %1").arg(f.modalResult()); };
    whenShown(*form, [&] { QTest::mouseClick(form->ok, Qt::LeftButton); });
    QCOMPARE(form->showModal(), int(ModalResult::Ok));
    QCOMPARE(log, QStringList({"show", "close 1"}));
    QVERIFY(!form->isVisible());
    QVERIFY(!form->isShowingModal());
}

void TestForm::boxesOfTheShowBelongToTheForm_data()
{
    QTest::addColumn<bool>("fromInnerDialog");
    QTest::newRow("a box of the show") << false;
    QTest::newRow("a box of a dialog the show opened") << true;
}

// The show runs before its form is the active window: a box it raises without
// naming its owner belongs to the form, not to the window the user left; a
// dialog the show opens owns its own boxes.
void TestForm::boxesOfTheShowBelongToTheForm()
{
    QFETCH(bool, fromInnerDialog);
    FormPtr<Dialog> caller(new Dialog);
    caller->show();
    caller->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(caller.get()));
    FormPtr<Dialog> form(new Dialog(caller.get()));
    FormPtr<Dialog> inner(new Dialog(form.get()));
    MessageScript script;
    inner->onShow = [&](QObject *) {
        whenShown(*inner, [&] {
            showMessage(QStringLiteral("do diálogo"), QString(), MessageIcon::Information);
            inner->close();
        });
    };
    form->onShow = [&](QObject *) {
        if (fromInnerDialog)
            inner->showModal();
        else
            showMessage(QStringLiteral("da abertura"), QString(), MessageIcon::Information);
        whenShown(*form, [&] { form->close(); });
    };
    form->showModal();
    QCOMPARE(script.count(), 1);
    QCOMPARE(script.last().window.data(), static_cast<QWidget *>(fromInnerDialog ? inner.get() : form.get()));
}

void TestForm::closeOfAModalFormGivesCancel()
{
    FormPtr<Dialog> form(new Dialog);
    whenShown(*form, [&] { form->close(); });
    QCOMPARE(form->showModal(), int(ModalResult::Cancel));
    // A modal result left from an earlier showing does not end the next one.
    form->setModalResult(ModalResult::Ok);
    whenShown(*form, [&] {
        QVERIFY(form->isVisible());
        form->close();
    });
    QCOMPARE(form->showModal(), int(ModalResult::Cancel));
}

void TestForm::modalCloseWaitsForTheRunningHandler()
{
    // The handler sets the result and then waits in an inner event loop (as a
    // message box would): the form must stay open until the handler returns.
    FormPtr<Dialog> form(new Dialog);
    bool visibleInsideHandler = false;
    form->afterSettingResult = [&] {
        QTest::qWait(50);
        visibleInsideHandler = form->isVisible();
    };
    whenShown(*form, [&] { form->ok->click(); });
    QCOMPARE(form->showModal(), int(ModalResult::Ok));
    QVERIFY(visibleInsideHandler);
}

void TestForm::closeCanBeRefused_data()
{
    QTest::addColumn<int>("refusal");
    QTest::newRow("close query says no") << 0;
    QTest::newRow("close action none") << 1;
    QTest::newRow("close handler fails") << 2;
}

void TestForm::closeCanBeRefused()
{
    QFETCH(int, refusal);
    MessageScript script;
    FormPtr<Dialog> form(new Dialog);
    int attempts = 0;
    form->onCloseQuery = [&](Form &, bool &canClose) {
        if (refusal == 0 && attempts++ == 0)
            canClose = false;
    };
    form->onClose = [&](Form &, CloseAction &action) {
        if (refusal == 0 || attempts++ > 0)
            return;
        if (refusal == 1)
            action = CloseAction::None;
        if (refusal == 2)
            throw Error(QStringLiteral("Informe um Motivo!"));
    };
    bool openAfterRefusal = false;
    int resultAfterRefusal = -1;
    whenShown(*form, [&] {
        form->ok->click();
        QTest::qWait(20);
        openAfterRefusal = form->isVisible();
        resultAfterRefusal = form->modalResult();
        form->ok->click();
    });
    QCOMPARE(form->showModal(), int(ModalResult::Ok));
    QVERIFY(openAfterRefusal);
    QCOMPARE(resultAfterRefusal, int(ModalResult::None));
    QCOMPARE(script.count(), refusal == 2 ? 1 : 0);
}

void TestForm::lostConnectionDoesNotKeepTheForm_data()
{
    QTest::addColumn<bool>("inCloseQuery"); // else in onClose
    QTest::addColumn<bool>("modal");
    QTest::newRow("close query of a modal form") << true << true;
    QTest::newRow("close handler of a modal form") << false << true;
    QTest::newRow("close query of a modeless form") << true << false;
    QTest::newRow("close handler of a modeless form") << false << false;
}

// The checks of the way out cannot read a database that is gone: the form is
// left at the first attempt, without the loss being shown again.
void TestForm::lostConnectionDoesNotKeepTheForm()
{
    QFETCH(bool, inCloseQuery);
    QFETCH(bool, modal);
    MessageScript script;
    FormPtr<Dialog> form(new Dialog);
    const auto lost = [] { throw ConnectionLostError(QStringLiteral("terminating connection due to administrator command")); };
    form->onCloseQuery = [&](Form &, bool &) {
        if (inCloseQuery)
            lost();
    };
    form->onClose = [&](Form &, CloseAction &) {
        if (!inCloseQuery)
            lost();
    };
    if (modal) {
        bool closedAtOnce = false;
        whenShown(*form, [&] {
            form->close();
            QTest::qWait(20);
            closedAtOnce = !form->isVisible();
            if (!closedAtOnce)
                form->QDialog::done(0);
        });
        QCOMPARE(form->showModal(), int(ModalResult::Cancel));
        QVERIFY(closedAtOnce);
    } else {
        form->show();
        form->close();
        QVERIFY(!form->isVisible());
    }
    QCOMPARE(script.count(), 0);
}

void TestForm::closeActionFreeReleasesTheForm()
{
    QPointer<Dialog> form = new Dialog;
    bool destroyed = false;
    form->onDestroy = [&](QObject *) { destroyed = true; };
    form->onClose = [](Form &, CloseAction &action) { action = CloseAction::Free; };
    whenShown(*form, [&] { form->ok->click(); });
    QCOMPARE(form->showModal(), int(ModalResult::Ok));
    QTRY_VERIFY(form.isNull());
    QVERIFY(destroyed);
}

void TestForm::modelessCloseHidesByDefault()
{
    FormPtr<Dialog> form(new Dialog);
    form->show();
    QVERIFY(form->isVisible());
    form->close();
    QVERIFY(!form->isVisible());
    form->onCloseQuery = [](Form &, bool &canClose) { canClose = false; };
    form->show();
    form->close();
    QVERIFY(form->isVisible());
}

void TestForm::eventsCanBeSavedAndRestored()
{
    FormPtr<Dialog> form(new Dialog);
    int shows = 0;
    form->onShow = [&](QObject *) { ++shows; };
    NotifyEvent saved = std::exchange(form->onShow, NotifyEvent());
    form->show();
    form->hide();
    QCOMPARE(shows, 0);
    form->onShow = saved;
    form->show();
    QCOMPARE(shows, 1);
    // Run again by hand, with another sender, as a save-and-new does.
    form->onShow(form->ok);
    QCOMPARE(shows, 2);
}

void TestForm::ownerFreesItsForms()
{
    QStringList log;
    auto *owner = new QObject;
    QPointer<Form> first = new Form(owner);
    first->onDestroy = [&](QObject *) { log << "first"; };
    auto *ownerForm = new Form;
    QPointer<Form> second = new Form(ownerForm);
    second->onDestroy = [&](QObject *) { log << "second"; };
    // A form freed before its owner does not come back when the owner goes.
    QPointer<Form> early = new Form(owner);
    early->onDestroy = [&](QObject *) { log << "early"; };
    early->free();
    QVERIFY(early.isNull());

    delete owner;
    QVERIFY(first.isNull());
    ownerForm->free();
    QVERIFY(second.isNull());
    QCOMPARE(log, QStringList({"early", "first", "second"}));
}

void TestForm::formPtrAndReleaseRunOnDestroy()
{
    int destroyed = 0;
    {
        FormPtr<Form> form(new Form);
        form->onDestroy = [&](QObject *) { ++destroyed; };
    }
    QCOMPARE(destroyed, 1);
    QPointer<Form> released = new Form;
    released->onDestroy = [&](QObject *) { ++destroyed; };
    released->release();
    QVERIFY(!released.isNull());
    QTRY_VERIFY(released.isNull());
    QCOMPARE(destroyed, 2);
}

void TestForm::escAndEnterDoNothingByThemselves()
{
    FormPtr<Dialog> form(new Dialog);
    int clicks = 0;
    connectGuarded(form->ok, &QPushButton::clicked, form.get(), [&] { ++clicks; });
    form->ok->setDefault(true);
    bool stillOpen = false;
    whenShown(*form, [&] {
        form->edit->setFocus();
        QTest::keyClick(form->edit, Qt::Key_Escape);
        QTest::keyClick(form->edit, Qt::Key_Return);
        QTest::qWait(20);
        stillOpen = form->isVisible();
        form->close();
    });
    QCOMPARE(form->showModal(), int(ModalResult::Cancel));
    QVERIFY(stillOpen);
    QCOMPARE(clicks, 0);
}

void TestForm::activationRunsOnActivate()
{
    FormPtr<Dialog> form(new Dialog);
    int activations = 0;
    form->onActivate = [&](QObject *) { ++activations; };
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QTRY_COMPARE(activations, 1);
    // A scripted message box closing activates the form again, as a real one does.
    MessageScript script;
    showMessage("Senha e usuário não combinam !", {}, MessageIcon::Error);
    QCOMPARE(activations, 2);

    // An activation that meets a lost connection shows nothing: shown, the
    // error's box would activate the form again when it closed, and again.
    form->onActivate = [&](QObject *) {
        ++activations;
        throw ConnectionLostError(QStringLiteral("no connection to the server"));
    };
    showMessage("Informe um Motivo!", {}, MessageIcon::Error);
    QCOMPARE(activations, 3);
    QCOMPARE(script.count(), 2);
}

// A spare is built once the event loop has nothing queued, one at most, and
// taken exactly as a newly built form: the owner given (freed with it, kept
// above its window), its creation steps still to run, after the global is
// set; a form taken is not the spare any more.
void TestForm::spareIsTakenAsANewForm()
{
    TF_Probe::built = 0;
    FormSpare spare([] { return new TF_Probe; }, [] { return QVariant(1); });
    spare.prepare();
    spare.prepare();
    QCOMPARE(TF_Probe::built, 0);
    QTRY_VERIFY(spare.held());
    QTest::qWait(20);
    spare.prepare();
    QTest::qWait(20);
    QCOMPARE(TF_Probe::built, 1);
    QPointer<const Form> built = spare.held();
    QVERIFY(!built->isVisible());
    QCOMPARE(built->owner(), nullptr);
    QCOMPARE(static_cast<const TF_Probe *>(built.data())->beforeCreates, 0);
    QCOMPARE(static_cast<const TF_Probe *>(built.data())->creates, 0);

    auto *ownerWindow = new Form;
    ownerWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(ownerWindow));
    QPointer<TF_Probe> form = createForm<TF_Probe>(ownerWindow, F_Probe, spare);
    QCOMPARE(form.data(), built.data());
    QCOMPARE(spare.held(), nullptr);
    QCOMPARE(F_Probe, form.data());
    QCOMPARE(form->globalSeenBeforeCreate, form.data());
    QCOMPARE(form->globalSeenOnCreate, form.data());
    QCOMPARE(form->beforeCreates, 1);
    QCOMPARE(form->creates, 1);
    QCOMPARE(form->owner(), ownerWindow);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    QCOMPARE(form->windowHandle()->transientParent(), ownerWindow->windowHandle());
    QCOMPARE(form->creates, 1);
    QCOMPARE(form->beforeCreates, 1);
    // Without a spare the form is built on the spot.
    TF_Probe *second = nullptr;
    QPointer<TF_Probe> onTheSpot = createForm<TF_Probe>(ownerWindow, second, spare);
    QCOMPARE(TF_Probe::built, 2);
    QCOMPARE(onTheSpot->creates, 1);
    ownerWindow->free();
    QVERIFY(form.isNull());
    QVERIFY(onTheSpot.isNull());
    F_Probe = nullptr;
}

// A spare built against other state than the taking's, or whose state says
// nothing may be built, is freed and the caller builds its own; a build that
// fails leaves nothing; dropAll frees the spares of every kind.
void TestForm::spareIsDroppedWhenItCannotServe()
{
    int state = 1;
    bool failing = false;
    FormSpare spare(
        [&]() -> Form * {
            if (failing)
                throw Error(QStringLiteral("no"));
            return new TF_Probe;
        },
        [&] { return state > 0 ? QVariant(state) : QVariant(); });
    const auto built = [&] {
        spare.prepare();
        QTest::qWait(20);
        return QPointer<const Form>(spare.held());
    };

    QPointer<const Form> old = built();
    QVERIFY(old);
    state = 2;
    QCOMPARE(spare.take(nullptr), nullptr);
    QVERIFY(old.isNull());

    old = built();
    QVERIFY(old);
    state = 0;
    QCOMPARE(spare.take(nullptr), nullptr);
    QVERIFY(old.isNull());
    QVERIFY(!built());

    state = 3;
    failing = true;
    QVERIFY(!built());
    failing = false;

    FormSpare other([] { return new Form; }, [] { return QVariant(true); });
    other.prepare();
    old = built();
    QTRY_VERIFY(other.held());
    QPointer<const Form> otherForm = other.held();
    FormSpare::dropAll();
    QVERIFY(old.isNull());
    QVERIFY(otherForm.isNull());
    QCOMPARE(spare.take(nullptr), nullptr);
    // A drop also cancels a build that was due.
    spare.prepare();
    spare.drop();
    QTest::qWait(20);
    QCOMPARE(spare.held(), nullptr);
}

QTEST_MAIN(TestForm)
#include "tst_form.moc"
