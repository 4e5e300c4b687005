#pragma once

#include <functional>

// How the executor waits for the server. By default a statement's round trip
// runs on the calling thread, which waits in the driver. While a waiter is
// installed (the user-interface layer's busy work), the round trip is handed
// to it, so that the windows stay painted while the server works.
namespace StatementWait {

// Runs a statement's round trip (true when it succeeded). movable says that
// the round trip may run on another thread while the calling one waits (the
// driver does nothing bound to its thread in it); the waiter runs it exactly
// once and returns only when it has ended.
using Waiter = std::function<bool(const std::function<bool()> &roundTrip, bool movable)>;

// Installs waiter (an empty one: round trips run on the calling thread) and
// returns the one installed before.
Waiter install(Waiter waiter);

// Runs roundTrip through the installed waiter, or at once without one.
bool run(const std::function<bool()> &roundTrip, bool movable);

} // namespace StatementWait
