/*
 * Hands round trips to one waiter shared by the whole process, or runs them directly while none is
 * installed.
 */
#include "platform/db/StatementWait.h"

#include <utility>

namespace {

StatementWait::Waiter &installed()
{
    // Created on first use, so install() works even during static initialisation.
    static StatementWait::Waiter waiter;
    return waiter;
}

} // namespace

namespace StatementWait {

Waiter install(Waiter waiter)
{
    return std::exchange(installed(), std::move(waiter));
}

bool run(const std::function<bool()> &roundTrip, bool movable)
{
    if (const Waiter &waiter = installed())
        return waiter(roundTrip, movable);
    return roundTrip();
}

} // namespace StatementWait
