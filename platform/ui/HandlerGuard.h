#pragma once

#include <QObject>

#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

// The handler guard. Every slot and event handler that runs system code runs
// through it, so Qt never sees an exception:
// - Abort (and anything derived from it) ends the action silently;
// - any other exception goes to the application's exception handler, which the
//   error window replaces once the host has handed over its connection;
// - an exception thrown by that handler itself is shown by the default handler.

using ExceptionHandler = std::function<void(QObject *sender, const std::exception &error)>;

// Installs the application's exception handler. An empty handler restores the
// default one, which shows the exception's text in an error message box.
void setExceptionHandler(ExceptionHandler handler);

// The handler that shows an exception when nobody installed another one.
void showExceptionMessage(QObject *sender, const std::exception &error);

// Hands the exception being caught to the application's exception handler
// (Abort is dropped). Call it only inside a catch block. Never throws.
void handleCurrentException(QObject *sender) noexcept;

// How many guarded handlers are running now, one inside the other.
int handlerDepth() noexcept;

namespace detail {
void enterHandler() noexcept;
void leaveHandler() noexcept;
// Called each time a guarded handler ends, with the depth it returns to.
void setLeaveHandlerHook(void (*hook)(int depth));
} // namespace detail

// Runs f through the guard. Returns true when f ended normally and false when
// it threw (the exception has then been handled as described above).
template <class F>
bool guarded(QObject *sender, F &&f) noexcept
{
    detail::enterHandler();
    bool ok = true;
    try {
        std::forward<F>(f)();
    } catch (...) {
        ok = false;
        handleCurrentException(sender);
    }
    detail::leaveHandler();
    return ok;
}

namespace detail {
template <class Receiver, class Slot, class... Args>
void invokeSlot(Receiver *receiver, Slot &slot, Args &&...args)
{
    if constexpr (std::is_member_function_pointer_v<Slot>) {
        if constexpr (std::is_invocable_v<Slot, Receiver *, Args...>)
            std::invoke(slot, receiver, std::forward<Args>(args)...);
        else
            std::invoke(slot, receiver);
    } else {
        if constexpr (std::is_invocable_v<Slot &, Args...>)
            std::invoke(slot, std::forward<Args>(args)...);
        else
            std::invoke(slot);
    }
}
} // namespace detail

// Connects a signal to a member function or a functor of receiver through the
// guard. The slot receives the signal's arguments when it takes them, else
// none. The connection ends with the receiver, as with QObject::connect.
template <class Sender, class Signal, class Receiver, class Slot>
QMetaObject::Connection connectGuarded(Sender *sender, Signal signal, Receiver *receiver, Slot slot,
                                       Qt::ConnectionType type = Qt::AutoConnection)
{
    QObject *senderObject = const_cast<std::remove_const_t<Sender> *>(sender);
    return QObject::connect(
        sender, signal, receiver,
        [senderObject, receiver, slot](auto &&...args) mutable {
            guarded(senderObject, [&] { detail::invokeSlot(receiver, slot, args...); });
        },
        type);
}
