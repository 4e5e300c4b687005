#pragma once

#include <functional>

// Runs work as one transaction of the shared connection: its own when none is
// open (committed at the end, rolled back on any failure, which then goes on
// to the caller), else inside the caller's, which commits or rolls back.
void inOneTransaction(const std::function<void()> &work);
