/*
 * Turns an exception caught around a handler into a message for the user and tracks how deeply
 * handlers nest. handleCurrentException finds the type by rethrowing, and deliver passes it to the
 * installed handler or the default one. If that fails too, the message box and then the log are
 * the fallbacks. The handler, depth and hook are unsynchronised globals shared by all callers.
 */
#include "platform/ui/HandlerGuard.h"

#include "platform/core/Errors.h"
#include "platform/ui/MessageService.h"

#include <QtGlobal>

#include <optional>

namespace {

ExceptionHandler installedHandler;
int depth = 0;
void (*leaveHook)(int) = nullptr;

QString messageOf(const std::exception &error)
{
    if (const auto *e = dynamic_cast<const Error *>(&error))
        return e->message();
    return QString::fromUtf8(error.what());
}

void deliver(QObject *sender, const std::exception &error) noexcept
{
    try {
        if (installedHandler)
            installedHandler(sender, error);
        else
            showExceptionMessage(sender, error);
        return;
    } catch (const Abort &) {
        // An Abort thrown by the handler itself is dropped as well.
        return;
    } catch (const std::exception &inner) {
        // The application's handler failed on its own (for instance the error
        // window could not reach the database): the user still gets a message.
        try {
            showExceptionMessage(sender, inner);
        } catch (...) {
            qWarning("kovra: the exception handler failed: %s", inner.what());
        }
    } catch (...) {
        qWarning("kovra: the exception handler failed");
    }
}

} // namespace

void setExceptionHandler(ExceptionHandler handler)
{
    installedHandler = std::move(handler);
}

void showExceptionMessage(QObject *, const std::exception &error)
{
    // Held in an optional so that it exists only for database errors, yet outlives the showMessage
    // call.
    std::optional<detail::DatabaseWordsShown> databaseWords;
    if (dynamic_cast<const DatabaseError *>(&error))
        databaseWords.emplace();
    showMessage(messageOf(error), QString(), MessageIcon::Error, MessageButtons::Ok);
}

void handleCurrentException(QObject *sender) noexcept
{
    try {
        // Without an exception in flight, this bare throw terminates the program.
        throw;
    } catch (const Abort &) {
    } catch (const std::exception &e) {
        deliver(sender, e);
    } catch (...) {
        deliver(sender, Error(QStringLiteral("Erro desconhecido.")));
    }
}

int handlerDepth() noexcept
{
    return depth;
}

void detail::enterHandler() noexcept
{
    ++depth;
}

void detail::leaveHandler() noexcept
{
    --depth;
    // Runs after the decrement, so the outermost handler reports 0. A hook that throws terminates
    // the program, as this function is noexcept.
    if (leaveHook)
        leaveHook(depth);
}

void detail::setLeaveHandlerHook(void (*hook)(int))
{
    leaveHook = hook;
}
