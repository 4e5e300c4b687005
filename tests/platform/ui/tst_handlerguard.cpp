/*
 * Checks that an exception thrown inside guarded, or in a slot connected with connectGuarded, does
 * not get out: it goes to the installed handler with its sender, or the default handler turns it
 * into a message box. RecordingHandler installs a handler that notes what it receives as Caught
 * entries, while MessageScript lets a test count the boxes and read the last one. The handler is a
 * global setting, so a test that installs one puts the default back with an empty function.
 */
#include "platform/core/Errors.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/MessageService.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <stdexcept>

namespace {

// What a test wants to know is copied out here, because the exception is gone once the handler has
// returned.
struct Caught
{
    QObject *sender = nullptr;
    QString text;
    bool databaseError = false;
};

// Installs a recording exception handler for one test.
class RecordingHandler
{
public:
    RecordingHandler()
    {
        // The handler holds this, so the object must stay in place until its destructor has taken
        // the handler out again.
        setExceptionHandler([this](QObject *sender, const std::exception &e) {
            Caught c;
            c.sender = sender;
            // An Error carries its text as a QString; other exceptions have just what(), read as
            // UTF-8.
            const auto *error = dynamic_cast<const Error *>(&e);
            c.text = error ? error->message() : QString::fromUtf8(e.what());
            // Works on the object that was thrown: had the guard passed on a copy cut down to
            // Error, this would be false.
            c.databaseError = dynamic_cast<const DatabaseError *>(&e) != nullptr;
            caught.append(c);
        });
    }
    ~RecordingHandler() { setExceptionHandler({}); }
    QList<Caught> caught;
};

// The slots differ in what they take: fail accepts the bool of clicked, the other two accept
// nothing, and connectGuarded has to serve both kinds.
class Receiver : public QObject
{
public:
    void fail(bool) { throw Error(QStringLiteral("falhou no clique")); }
    void failWithoutArguments() { throw DatabaseError(QStringLiteral("ORA-00001: unique constraint"), QStringLiteral("1")); }
    int calls = 0;
    void count() { ++calls; }
};

} // namespace

class TestHandlerGuard : public QObject
{
    Q_OBJECT
private slots:
    void exceptionsReachTheHandler_data();
    void exceptionsReachTheHandler();
    void defaultHandlerShowsTheText();
    void failingHandlerStillShowsAMessage();
    void connectedSlotsRunThroughTheGuard();
    void exceptionFromATimerSlotDoesNotEscape();
};

void TestHandlerGuard::exceptionsReachTheHandler_data()
{
    // kind picks the throw in the test's switch; text and databaseError are read just when
    // reachesHandler is true.
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("reachesHandler");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("databaseError");

    QTest::newRow("silent abort") << 0 << false << QString() << false;
    QTest::newRow("validation error") << 1 << true << "Cliente não informado" << false;
    QTest::newRow("database error keeps its class") << 2 << true << "ORA-01400: cannot insert NULL" << true;
    QTest::newRow("standard exception") << 3 << true << "bad value" << false;
    QTest::newRow("not an exception class") << 4 << true << "Erro desconhecido." << false;
}

void TestHandlerGuard::exceptionsReachTheHandler()
{
    QFETCH(int, kind);
    QFETCH(bool, reachesHandler);
    QFETCH(QString, text);
    QFETCH(bool, databaseError);

    RecordingHandler handler;
    MessageScript script;
    QObject sender;
    const bool ok = guarded(&sender, [&] {
        switch (kind) {
        case 0:
            // Leaves by throwing, so control does not run on into the next case. The row expects
            // silence from the handler, though guarded still returns false.
            abortAction();
        case 1:
            throw Error(QStringLiteral("Cliente não informado"));
        case 2:
            throw DatabaseError(QStringLiteral("ORA-01400: cannot insert NULL"));
        case 3:
            throw std::runtime_error("bad value");
        default:
            // An int has no text and is no std::exception, so the guard must supply both: the row
            // expects "Erro desconhecido."
            throw 42;
        }
    });
    QVERIFY(!ok);
    QCOMPARE(script.count(), 0);
    QCOMPARE(handler.caught.size(), reachesHandler ? 1 : 0);
    if (reachesHandler) {
        QCOMPARE(handler.caught.first().sender, &sender);
        QCOMPARE(handler.caught.first().text, text);
        QCOMPARE(handler.caught.first().databaseError, databaseError);
    }
}

void TestHandlerGuard::defaultHandlerShowsTheText()
{
    MessageScript script;
    // No handler is installed here, so the default one is at work. A body that ends normally gives
    // true and shows no box.
    QVERIFY(guarded(nullptr, [] {}));
    guarded(nullptr, [] { throw Error(QStringLiteral("Pedido já faturado")); });
    guarded(nullptr, [] { abortAction(); });
    QCOMPARE(script.count(), 1);
    QCOMPARE(script.last().text, QStringLiteral("Pedido já faturado"));
    QCOMPARE(script.last().icon, MessageIcon::Error);
    QCOMPARE(script.last().buttons, MessageButtons::Ok);
}

void TestHandlerGuard::failingHandlerStillShowsAMessage()
{
    MessageScript script;
    // The handler fails in its turn: the box shows its text, "sem conexão", and not "original".
    setExceptionHandler([](QObject *, const std::exception &) { throw Error(QStringLiteral("sem conexão")); });
    guarded(nullptr, [] { throw Error(QStringLiteral("original")); });
    // A handler that aborts keeps quiet, so the second failure adds no box and the count below
    // stays at 1.
    setExceptionHandler([](QObject *, const std::exception &) { abortAction(); });
    guarded(nullptr, [] { throw Error(QStringLiteral("calado")); });
    // Reset before the comparisons, since a failing QCOMPARE returns at once and would leave this
    // handler to later tests.
    setExceptionHandler({});
    QCOMPARE(script.count(), 1);
    QCOMPARE(script.last().text, QStringLiteral("sem conexão"));
}

void TestHandlerGuard::connectedSlotsRunThroughTheGuard()
{
    RecordingHandler handler;
    QPushButton button;
    Receiver receiver;
    connectGuarded(&button, &QPushButton::clicked, &receiver, &Receiver::fail);
    connectGuarded(&button, &QPushButton::clicked, &receiver, &Receiver::failWithoutArguments);
    connectGuarded(&button, &QPushButton::clicked, &receiver, &Receiver::count);
    connectGuarded(&button, &QPushButton::clicked, &receiver, [&receiver](bool checked) {
        if (!checked)
            ++receiver.calls;
    });
    // The button is not checkable, so clicked carries false. Two slots throw and are recorded;
    // count and the lambda add one call each, which gives the 2 checked at the end.
    button.click();
    QCOMPARE(handler.caught.size(), 2);
    QCOMPARE(handler.caught.at(0).sender, &button);
    QCOMPARE(handler.caught.at(0).text, QStringLiteral("falhou no clique"));
    QVERIFY(handler.caught.at(1).databaseError);
    // The slots after a failing one still run: each is guarded on its own.
    QCOMPARE(receiver.calls, 2);
}

void TestHandlerGuard::exceptionFromATimerSlotDoesNotEscape()
{
    RecordingHandler handler;
    QTimer timer;
    timer.setSingleShot(true);
    Receiver receiver;
    connectGuarded(&timer, &QTimer::timeout, &receiver, [] { throw std::logic_error("timer"); });
    timer.start(0);
    // Runs the event loop until the timer has fired, so the throw happens inside Qt's event
    // dispatch; single shot keeps the count at 1.
    QTRY_COMPARE(handler.caught.size(), 1);
    QCOMPARE(handler.caught.first().sender, &timer);
}

QTEST_MAIN(TestHandlerGuard)
#include "tst_handlerguard.moc"
