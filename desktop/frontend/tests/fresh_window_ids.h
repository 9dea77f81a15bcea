// Window ids as a fresh process hands them out, before every test of a program that includes
// this header. The engine's window table is process-wide and gives freed ids out again
// last-freed first, so the ids a test got would depend on the order the tests before it freed
// theirs; tests name the engine's fixed records by their ids (1 to 6) and expect the lowest
// free id first. Before each test the free ids are taken and given back highest first.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "desktop/frontend/desktop_namespace.h"
#include "engine/editing/record_tables.h"

namespace desktop {

// Puts the free window ids in ascending order: the next AllocWindowRecord returns the lowest.
// Costs one never-used id per call (the one that shows every freed id was taken).
inline void OrderFreeWindowIds() {
    const int32_t high_water = WindowTableHighWater();
    std::vector<WindowRecord*> taken;
    while (WindowRecord* w = AllocWindowRecord()) {
        if (w->id >= high_water) {
            FreeWindowRecord(w);
            break;
        }
        taken.push_back(w);
    }
    std::sort(taken.begin(), taken.end(),
              [](const WindowRecord* a, const WindowRecord* b) { return a->id > b->id; });
    for (WindowRecord* w : taken) FreeWindowRecord(w);
}

class FreshWindowIds : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { OrderFreeWindowIds(); }
};

// Registered once per program, however many files include this header.
inline const bool kFreshWindowIdsListening = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshWindowIds);
    return true;
}();

}  // namespace desktop
