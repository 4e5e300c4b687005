#pragma once

#include <functional>
#include <utility>

// Runs two measurements in alternation, `rounds` times, and keeps the best
// (least by `key`) result of each, so that a warm cache or a busy machine
// favours neither side.
template <class First, class Second, class Key = std::identity>
auto bestOfAlternating(int rounds, First &&first, Second &&second, Key key = {})
{
    auto bestFirst = first();
    auto bestSecond = second();
    for (int round = 1; round < rounds; ++round) {
        if (auto r = first(); key(r) < key(bestFirst))
            bestFirst = r;
        if (auto r = second(); key(r) < key(bestSecond))
            bestSecond = r;
    }
    return std::pair{bestFirst, bestSecond};
}
