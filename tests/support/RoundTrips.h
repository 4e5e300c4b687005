/*
 * Puts a counting waiter in front of the installed one and puts that one back at the end, so
 * nested counters must end in reverse order.
 */
#pragma once

#include "platform/db/StatementWait.h"

#include <functional>
#include <utility>

// Counts the statements' round trips while it lives.
struct RoundTrips
{
    int count = 0;
    StatementWait::Waiter previous;
    RoundTrips()
    {
        previous = StatementWait::install([this](const std::function<bool()> &roundTrip, bool movable) {
            ++count;
            // With no earlier waiter the round trip runs directly.
            return previous ? previous(roundTrip, movable) : roundTrip();
        });
    }
    ~RoundTrips() { StatementWait::install(std::move(previous)); }
    RoundTrips(const RoundTrips &) = delete;
    RoundTrips &operator=(const RoundTrips &) = delete;
};
