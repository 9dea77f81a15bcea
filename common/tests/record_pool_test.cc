/*
 * Exercises a pool of equal-sized records and a growable array, both of which enlarge their
 * storage as items are taken. Growing a pool may move its records, so an owner holding a pointer
 * gets the distance through a callback and corrects it. Freed records are handed out again before
 * unused ones.
 */
#include "common/record_pool.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/grow_array.h"

namespace common {

namespace {

// The pool sets in_use itself, although Make is told just the record size; it can find that word
// only by its place, so the order of these fields matters.
struct Timer {
    int32_t in_use;
    int32_t next_free;
    int64_t payload;
};

// The owner's pointer into the pool, kept right by the relocation callback.
Timer* g_watched = nullptr;
int g_relocations = 0;
// The distance is in bytes, hence the step through char*; adding it to a Timer* would scale it by
// the record size.
void FixWatched(ptrdiff_t distance) {
    ++g_relocations;
    g_watched = reinterpret_cast<Timer*>(reinterpret_cast<char*>(g_watched) + distance);
}

struct ScopedPool {
    RecordPool pool;
    ScopedPool(int32_t growth, RecordRelocateFn relocate = nullptr)
        : pool(RecordPool::Make(sizeof(Timer), growth, relocate)) {}
    ~ScopedPool() { ReleaseRecordPool(&pool); }
    Timer* Alloc() { return static_cast<Timer*>(AllocPoolRecord(&pool)); }
};

TEST(RecordPool, GrowsByItsStepAndTellsTheOwnerWhereTheRecordsWent) {
    ScopedPool p(5, FixWatched);
    g_relocations = 0;
    g_watched = p.Alloc();
    EXPECT_EQ(PoolRecordIndex(&p.pool, g_watched), 0);
    EXPECT_EQ(g_watched->in_use, 1);
    g_watched->payload = 1234;
    for (int i = 1; i < 40; ++i) {
        Timer* t = p.Alloc();
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(PoolRecordIndex(&p.pool, t), i);
        t->payload = i;
    }
    EXPECT_EQ(p.pool.capacity, 40);
    EXPECT_EQ(p.pool.high_water, 40);
    // Whether or not the C heap moved the array, the owner's pointer is right.
    EXPECT_EQ(g_watched, PoolRecordAt(&p.pool, 0));
    EXPECT_EQ(g_watched->payload, 1234);
    for (int i = 1; i < 40; ++i) {
        EXPECT_EQ(static_cast<Timer*>(PoolRecordAt(&p.pool, i))->payload, i);
    }
}

TEST(RecordPool, PercentGrowthAddsAShareOfTheCapacity) {
    ScopedPool p(RecordPoolGrowthPercent(50, 4));
    std::vector<int32_t> capacities;
    for (int i = 0; i < 14; ++i) {
        p.Alloc();
        if (capacities.empty() || capacities.back() != p.pool.capacity) {
            capacities.push_back(p.pool.capacity);
        }
    }
    // Half the capacity is added each time, rounded down: 4+2=6, 6+3=9, 9+4=13, 13+6=19.
    EXPECT_EQ(capacities, (std::vector<int32_t>{4, 6, 9, 13, 19}));
    ScopedPool tiny(RecordPoolGrowthPercent(10, 1));  // 10% of 1 is still one record
    tiny.Alloc();
    tiny.Alloc();
    EXPECT_EQ(tiny.pool.capacity, 2);
}

TEST(RecordPool, FreedRecordsComeBackFirstAndValidityFollowsTheInUseWord) {
    ScopedPool p(10);
    Timer* a = p.Alloc();
    Timer* b = p.Alloc();
    Timer* c = p.Alloc();
    c->payload = 77;
    EXPECT_FALSE(IsPoolRecordValid(&p.pool, -1));
    EXPECT_FALSE(IsPoolRecordValid(&p.pool, 3));  // below the capacity, never used
    EXPECT_FALSE(IsPoolRecordValid(&p.pool, 10));
    FreePoolRecord(&p.pool, a);
    FreePoolRecord(&p.pool, c);
    // Ignoring the second free keeps the record from being handed out twice.
    FreePoolRecord(&p.pool, c);  // not valid any more: ignored
    EXPECT_FALSE(IsPoolRecordValid(&p.pool, 2));
    EXPECT_TRUE(IsPoolRecordValid(&p.pool, 1));
    Timer* again = p.Alloc();
    // The last record freed comes back first, so c precedes a. Its payload of 77 is zeroed on the
    // way. With both reused, the next record is the untouched index 3.
    EXPECT_EQ(again, c);
    EXPECT_EQ(again->payload, 0);
    EXPECT_EQ(p.Alloc(), a);
    EXPECT_EQ(PoolRecordIndex(&p.pool, p.Alloc()), 3);
    (void)b;
}

TEST(GrowArray, AppendsZeroedItemsAndPops) {
    GrowArray array = GrowArray::Make(sizeof(int64_t), 3);
    for (int64_t i = 0; i < 10; ++i) {
        auto* item = static_cast<int64_t*>(AllocArrayItem(&array));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(*item, 0);
        *item = i * i;
    }
    EXPECT_EQ(array.count, 10);
    // Steps of 3 give 3, 6, 9, 12, the first capacity that holds ten items.
    EXPECT_EQ(array.capacity, 12);
    EXPECT_EQ(*static_cast<int64_t*>(ArrayItem(&array, 7)), 49);
    ReleaseGrowArray(&array);
}

}  // namespace

}  // namespace common
