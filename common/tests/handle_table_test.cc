/*
 * Drives a handle table through allocation, lookup, freeing and growth, and checks that handles
 * are dense integers from 0 and that record addresses stay fixed. Records come from AllocHandle,
 * are looked up by number with GetHandleRecord, and go back through FreeHandle by pointer.
 * ScopedTable owns the table for one test, so record pointers are valid only while it lives. The
 * last test replays the same rules at random against a simple model.
 */
#include "common/handle_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <set>
#include <vector>

namespace common {

namespace {

// The tests never set handle themselves: AllocHandle fills it in, and the tests read it to learn
// the number they were given.
struct Record {
    int32_t handle;
    int32_t value;
    void* link;
};

struct ScopedTable {
    HandleTable table;
    explicit ScopedTable(int32_t initial) : table(HandleTable::Make(sizeof(Record), initial)) {}
    ~ScopedTable() { ReleaseHandleTable(&table); }
    Record* Alloc() { return static_cast<Record*>(AllocHandle(&table)); }
};

TEST(HandleTable, HandsOutHandlesFromZeroAndReusesFreedOnes) {
    ScopedTable t(50);
    std::vector<Record*> records;
    for (int32_t i = 0; i < 3; ++i) {
        Record* r = t.Alloc();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->handle, i);
        EXPECT_EQ(GetHandleRecord(&t.table, i), r);
        records.push_back(r);
    }
    records[1]->value = 99;
    FreeHandle(&t.table, records[1]);
    EXPECT_FALSE(IsHandleValid(&t.table, 1));
    EXPECT_EQ(GetHandleRecord(&t.table, 1), nullptr);
    Record* again = t.Alloc();
    EXPECT_EQ(again, records[1]);  // the same memory, zeroed
    EXPECT_EQ(again->handle, 1);
    EXPECT_EQ(again->value, 0);
    // The one freed handle is used up, so this comes from above the highest handle so far, 2.
    EXPECT_EQ(t.Alloc()->handle, 3);
}

TEST(HandleTable, ValidityChecksTheRangeAndTheInUseFlag) {
    ScopedTable t(4);
    EXPECT_FALSE(IsHandleValid(&t.table, 0));  // nothing allocated yet
    Record* a = t.Alloc();
    t.Alloc();
    EXPECT_TRUE(IsHandleValid(&t.table, 0));
    EXPECT_TRUE(IsHandleValid(&t.table, 1));
    EXPECT_FALSE(IsHandleValid(&t.table, -1));
    EXPECT_FALSE(IsHandleValid(&t.table, 2));  // below the capacity, above the high water
    FreeHandle(&t.table, a);
    EXPECT_FALSE(IsHandleValid(&t.table, 0));
}

// Callers may hold record pointers across a growth, so the old addresses are compared after the
// capacity goes from 50 to 100.
TEST(HandleTable, TheFiftyFirstRecordDoublesTheTableAndNoRecordMoves) {
    ScopedTable t(50);
    std::vector<Record*> records;
    for (int32_t i = 0; i < 50; ++i) {
        Record* r = t.Alloc();
        r->value = i * 3;
        records.push_back(r);
    }
    EXPECT_EQ(t.table.capacity, 50);
    Record* fifty_first = t.Alloc();
    ASSERT_NE(fifty_first, nullptr);
    EXPECT_EQ(fifty_first->handle, 50);
    EXPECT_EQ(t.table.capacity, 100);
    for (int32_t i = 0; i < 50; ++i) {
        EXPECT_EQ(GetHandleRecord(&t.table, i), records[i]);
        EXPECT_EQ(records[i]->handle, i);
        EXPECT_EQ(records[i]->value, i * 3);
    }
    // Handle 100 is the 101st record, one more than the capacity of 100, so the last pass of this
    // loop forces the second doubling.
    for (int32_t i = 51; i <= 100; ++i) EXPECT_EQ(t.Alloc()->handle, i);
    EXPECT_EQ(t.table.capacity, 200);
}

TEST(HandleTable, FreeingARecordTwiceIsRefused) {
    ScopedTable t(2);
    Record* a = t.Alloc();
    Record* b = t.Alloc();
    FreeHandle(&t.table, a);
#ifdef NDEBUG
    FreeHandle(&t.table, a);
#else
    // The death test runs the second free in a child process, so the table here is unchanged and
    // the checks below hold in both builds.
    EXPECT_DEATH(FreeHandle(&t.table, a), "not in use");
#endif
    // Handle 0 is on the free list once: the next two allocations give 0 and then a new handle.
    EXPECT_EQ(t.Alloc()->handle, 0);
    // Had the second free put handle 0 on the list again, it would come out here a second time
    // while still in use.
    EXPECT_EQ(t.Alloc()->handle, 2);
    EXPECT_TRUE(IsHandleValid(&t.table, 1));
    (void)b;
}

// Random allocations and frees against a set of live handles: handles stay unique, records
// keep their contents and never move, and freed handles come back most recent first.
TEST(HandleTable, RandomizedAgainstAModel) {
    ScopedTable t(3);
    std::mt19937 rng(42);
    std::vector<Record*> by_handle;
    std::set<int32_t> live;
    std::vector<int32_t> freed;  // a stack: the free list's order
    for (int step = 0; step < 5000; ++step) {
        // About two steps in three allocate, so the live set keeps growing and the table has to
        // grow many times from its capacity of 3.
        if (live.empty() || rng() % 3 != 0) {
            Record* r = t.Alloc();
            ASSERT_NE(r, nullptr);
            // With nothing freed, the next handle equals the number of records ever created, since
            // by_handle gains one entry per new handle.
            int32_t expected = freed.empty() ? int32_t(by_handle.size()) : freed.back();
            ASSERT_EQ(r->handle, expected);
            if (!freed.empty()) {
                freed.pop_back();
                ASSERT_EQ(by_handle[size_t(expected)], r);
            } else {
                by_handle.push_back(r);
            }
            // The value is derived from the handle, so the final loop can check the contents
            // without storing them in the model.
            r->value = expected ^ 0x5a5a;
            live.insert(expected);
        } else {
            auto it = live.begin();
            std::advance(it, rng() % live.size());
            FreeHandle(&t.table, by_handle[size_t(*it)]);
            freed.push_back(*it);
            live.erase(it);
        }
    }
    for (int32_t h = 0; h < int32_t(by_handle.size()); ++h) {
        ASSERT_EQ(IsHandleValid(&t.table, h), live.count(h) == 1);
        if (live.count(h)) {
            ASSERT_EQ(by_handle[size_t(h)]->value, h ^ 0x5a5a);
        }
    }
}

}  // namespace

}  // namespace common
