// Position sets: sorted insert and remove in one set, growth into a whole block, chains that
// gain a front set when every set is full, removal that frees emptied sets, and a randomized
// check of chains against a plain set of positions.
#include "ext/symstore/database/position_set.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

#include "common/error_codes.h"
#include "ext/symstore/blocks/block_kind.h"
#include "ext/symstore/database/position_chain.h"
#include "ext/symstore/database/storage_allocation.h"
#include "ext/symstore/le_bytes.h"
#include "ext/symstore/testing/block_cache_testing.h"
#include "test_database.h"

using namespace ::common;
using namespace ::platform;

namespace symstore {
namespace {

using namespace position_set;

// A set of `capacity` holding `count` ascending positions starting at `first`, stepping by 8.
int32_t MakeSet(TestDatabase& db, int32_t capacity, int32_t count, int32_t first = 8) {
    // `count` must not pass `capacity`, or the inserts are refused. MakeSet(db, 10, 3, 1000) holds
    // 1000, 1008 and 1016 with seven slots free.
    int32_t position = 0;
    EXPECT_EQ(NewPositionSet(db.Header(), db.Cache(), capacity, nullptr, nullptr, &position), 0);
    PositionSetBlock set;
    EXPECT_EQ(LoadPositionSet(db.Header(), db.Cache(), set, position), 0);
    set.MarkObjectDirty();
    for (int32_t i = 0; i < count; ++i) EXPECT_EQ(set.InsertPosition(first + 8 * i), 0);
    return position;
}

// Stepping through the chain from its first position forward, and from its last backward,
// meets the positions in ordinal order and ends with -3953.
void ExpectStepsVisitInOrder(TestDatabase& db, int32_t head, int32_t count) {
    if (count == 0) return;
    for (bool forward : {true, false}) {
        ChainPlace place;
        int32_t ordinal = forward ? 0 : count - 1;
        // The lookup fills `place`, and each step then moves on from it and updates it. The loop
        // checks every stop against a lookup that starts at the head without a place, so the two
        // ways through the chain must agree.
        int32_t at = PositionAtOrdinal(db.Header(), db.Cache(), head, ordinal, &place);
        for (;;) {
            ASSERT_EQ(at, PositionAtOrdinal(db.Header(), db.Cache(), head, ordinal));
            at = StepInChain(db.Header(), db.Cache(), at, forward, &place);
            ordinal += forward ? 1 : -1;
            if (ordinal < 0 || ordinal >= count) break;
        }
        EXPECT_EQ(at, kErrDbSeekPositionNotInSet) << forward;
    }
}

TEST(PositionSet, InsertsKeepOrderAndRefuseDuplicatesAndOverflow) {
    // The set works on plain bytes here, without a database: the zeroed image gives a count of 0,
    // and links of -1 mean no neighbour on either side.
    std::vector<uint8_t> image(ImageSizeFor(4), 0);
    PutU16(image.data() + kCapacity, 4);
    PutI32(image.data() + kNext, -1);
    PutI32(image.data() + kPrevious, -1);
    PositionSetBlock set;
    set.AttachImage(image.data(), static_cast<int32_t>(image.size()));
    ASSERT_EQ(set.Validate(), 0);
    for (int32_t p : {1, 3, 2}) ASSERT_EQ(set.InsertPosition(p), 0);
    EXPECT_EQ(set.PositionAt(0), 1);
    EXPECT_EQ(set.PositionAt(1), 2);
    EXPECT_EQ(set.PositionAt(2), 3);
    EXPECT_EQ(set.PositionAt(3), kErrDbSeekPositionNotInSet);
    // The duplicate is tried while a slot is still free, so its error cannot come from a full set;
    // 9 then takes the fourth and last slot and 5 no longer fits.
    EXPECT_EQ(set.InsertPosition(2), kErrDbSeekPositionInSet);
    EXPECT_EQ(set.InsertPosition(9), 0);
    EXPECT_EQ(set.InsertPosition(5), kErrDbTooManySeekPositions);
    EXPECT_EQ(set.FindPosition(9), 3);
    EXPECT_EQ(set.RemovePosition(4), kErrDbSeekPositionNotInSet);
    // Removing 1 moves 2, 3 and 9 down one slot. The freed slot is the fourth, 12 bytes into the
    // positions of 4 bytes each, and is set back to 0.
    EXPECT_EQ(set.RemovePosition(1), 0);
    EXPECT_EQ(set.PositionAt(0), 2);
    EXPECT_EQ(GetI32(image.data() + kPositions + 12), 0);  // the freed last slot
    PositionSetBlock empty;
    EXPECT_EQ(empty.InsertPosition(1), kErrDbInternal);
    // A count above the capacity is a damaged set.
    PutU16(image.data() + kCount, 5);
    EXPECT_EQ(set.Validate(), kErrDbTooManySeekPositions);
}

TEST(PositionSet, GrowingPastThreeQuartersMakesAWholeBlock) {
    TestDatabase db(8192);
    ASSERT_EQ(db.InitResult(), 0);
    EXPECT_EQ(MaxCapacity(8192), 2044);
    int32_t before = MakeSet(db, 10, 3, 1000);
    int32_t position = MakeSet(db, 1500, 1500);
    int32_t after = MakeSet(db, 10, 3, 90000);
    // Chain before <-> position <-> after.
    {
        // Links are stored in both directions and set by hand here, so that growth has two
        // neighbours to correct. The one object is loaded again for each set.
        PositionSetBlock set;
        ASSERT_EQ(LoadPositionSet(db.Header(), db.Cache(), set, position), 0);
        set.SetPrevious(before);
        set.SetNext(after);
        ASSERT_EQ(LoadPositionSet(db.Header(), db.Cache(), set, before), 0);
        set.SetNext(position);
        ASSERT_EQ(LoadPositionSet(db.Header(), db.Cache(), set, after), 0);
        set.SetPrevious(position);
    }
    // Growth writes the new place into `position`, so the old one is kept to show that no set can
    // be loaded from it afterwards.
    int32_t old_position = position;
    PositionSetBlock set;
    // 1500 + 64 makes 1564, past three quarters of the largest capacity (2044 - 511 = 1533), so
    // the set moves to a block of its own and gets all 2044 slots, not just the 64 asked for.
    ASSERT_EQ(GrowPositionSet(db.Header(), db.Cache(), set, &position, 64, nullptr), 0);
    EXPECT_EQ(position % 8192, 4);
    EXPECT_EQ(KindOfBlock(set.Block()), BlockKind::kPositionSet);
    EXPECT_EQ(set.Capacity(), 2044);
    EXPECT_EQ(set.Count(), 1500);
    EXPECT_EQ(set.PositionAt(1499), 8 + 8 * 1499);
    EXPECT_EQ(set.Previous(), before);
    EXPECT_EQ(set.Next(), after);
    PositionSetBlock neighbour;
    ASSERT_EQ(LoadPositionSet(db.Header(), db.Cache(), neighbour, before), 0);
    EXPECT_EQ(neighbour.Next(), position);
    ASSERT_EQ(LoadPositionSet(db.Header(), db.Cache(), neighbour, after), 0);
    EXPECT_EQ(neighbour.Previous(), position);
    EXPECT_NE(LoadPositionSet(db.Header(), db.Cache(), neighbour, old_position), 0);
    EXPECT_EQ(GrowPositionSet(db.Header(), db.Cache(), set, &position, 4, nullptr),
              kErrDbTooManySeekPositions);
}

TEST(PositionSet, FullChainGetsANewFrontSet) {
    TestDatabase db(8192);
    ASSERT_EQ(db.InitResult(), 0);
    int32_t head = MakeSet(db, 10, 0);
    PositionSetBlock set;
    // Capacity 10 plus 2034 gives the full 2044, and the loop then fills every slot with the
    // positions 8 to 16,352.
    ASSERT_EQ(GrowPositionSet(db.Header(), db.Cache(), set, &head, 2034, nullptr), 0);
    set.MarkObjectDirty();
    for (int32_t i = 0; i < 2044; ++i) ASSERT_EQ(set.InsertPosition(8 + 8 * i), 0);
    int32_t full = head;
    // The only set is full and already has the largest capacity, so a new set of 250 goes in front
    // of it and `head` is changed to that one. Callers must go on with the changed head.
    ASSERT_EQ(AddPositionToChain(db.Header(), db.Cache(), &head, 4, nullptr), 0);
    EXPECT_NE(head, full);
    ASSERT_EQ(LoadPositionSet(db.Header(), db.Cache(), set, head), 0);
    EXPECT_EQ(set.Capacity(), 250);
    EXPECT_EQ(set.Count(), 1);
    EXPECT_EQ(set.Next(), full);
    EXPECT_EQ(set.Previous(), -1);
    EXPECT_EQ(CountChainPositions(db.Header(), db.Cache(), head), 2045);
    EXPECT_EQ(OrdinalInChain(db.Header(), db.Cache(), head, 16), 2);
    EXPECT_EQ(PositionAtOrdinal(db.Header(), db.Cache(), head, 0), 4);
    EXPECT_EQ(PositionAtOrdinal(db.Header(), db.Cache(), head, 2045), kErrDbSeekPositionNotInSet);
    // A step crosses from the front set into the full one; a place that no longer holds the
    // position it was taken for is refused rather than followed.
    ChainPlace place;
    ASSERT_EQ(PositionAtOrdinal(db.Header(), db.Cache(), head, 0, &place), 4);
    // This copy keeps the slot of 4 in the front set while `place` moves on, so a step from 16
    // with it does not match what that slot holds.
    ChainPlace front = place;
    EXPECT_EQ(StepInChain(db.Header(), db.Cache(), 4, true, &place), 8);
    EXPECT_EQ(place.set, full);
    EXPECT_EQ(place.index, 0);
    EXPECT_EQ(StepInChain(db.Header(), db.Cache(), 8, false, &place), 4);
    EXPECT_EQ(StepInChain(db.Header(), db.Cache(), 16, true, &front), kErrDbBlockInvalid);
    ExpectStepsVisitInOrder(db, head, 2045);
    // Removing the only position of the head frees it; its successor becomes the head.
    ASSERT_EQ(RemovePositionFromChain(db.Header(), db.Cache(), &head, 4, nullptr), 0);
    EXPECT_EQ(head, full);
    ASSERT_EQ(LoadPositionSet(db.Header(), db.Cache(), set, head), 0);
    EXPECT_EQ(set.Previous(), -1);
    // Removing a position the chain does not hold succeeds and changes nothing, unlike
    // RemovePosition on a single set, which returns an error.
    EXPECT_EQ(RemovePositionFromChain(db.Header(), db.Cache(), &head, 3, nullptr), 0);
    EXPECT_EQ(CountChainPositions(db.Header(), db.Cache(), head), 2044);
}

TEST(PositionSet, SmallBlocksStillGetFrontSetsThatFitAnItem) {
    EXPECT_EQ(FrontSetCapacity(8192), 250);
    for (int32_t size : {512, 768, 1024}) {
        // A front set has to stay below the three-quarter mark at which a set is turned into a
        // whole block, also where blocks are as small as 512 bytes.
        int32_t capacity = FrontSetCapacity(size);
        int32_t m = MaxCapacity(size);
        EXPECT_LT(capacity, m - m / 4) << size;
        EXPECT_LE(ImageSizeFor(capacity), size - 22) << size;
    }
}

TEST(PositionSet, RandomChainOperationsAgreeWithASetOfPositions) {
    for (int32_t size : {512, 2048}) {
        SCOPED_TRACE(size);
        TestDatabase db(size, 64 * size);
        ASSERT_EQ(db.InitResult(), 0);
        std::mt19937 random(static_cast<uint32_t>(size));
        std::set<int32_t> model;
        int32_t head = MakeSet(db, 4, 0);
        for (int step = 0; step < 3000; ++step) {
            // Only 1,500 positions are possible, the multiples of 4 from 4 to 6,000, so repeats
            // are common: a repeated add is skipped, and a removal may ask for a position that is
            // absent.
            int32_t p = 4 + static_cast<int32_t>(random() % 1500) * 4;
            if (random() % 4 != 0) {
                if (model.count(p)) continue;
                ASSERT_EQ(AddPositionToChain(db.Header(), db.Cache(), &head, p, nullptr), 0);
                model.insert(p);
            } else {
                ASSERT_EQ(RemovePositionFromChain(db.Header(), db.Cache(), &head, p, nullptr), 0);
                model.erase(p);
                // Removing the last position frees the last set and leaves no valid head, so a new
                // empty set takes its place before the next operation.
                if (head <= 0) head = MakeSet(db, 4, 0);  // the index keeps one set per key
            }
            if (step % 100 != 0) continue;
            ASSERT_EQ(CountChainPositions(db.Header(), db.Cache(), head),
                      static_cast<int32_t>(model.size()));
            // Reading by ordinal and asking for the ordinal of the result must lead back to `i`.
            // Gathering in a set makes the check independent of the order in which the chain lists
            // positions.
            std::set<int32_t> seen;
            for (int32_t i = 0; i < static_cast<int32_t>(model.size()); ++i) {
                int32_t at = PositionAtOrdinal(db.Header(), db.Cache(), head, i);
                ASSERT_EQ(OrdinalInChain(db.Header(), db.Cache(), head, at), i);
                seen.insert(at);
            }
            ASSERT_EQ(seen, model);
            ExpectStepsVisitInOrder(db, head, static_cast<int32_t>(model.size()));
            // Any run of the first set's positions, from any index on, as the chain lists them.
            std::vector<int32_t> first(static_cast<size_t>(MaxCapacity(size)));
            const int32_t in_first = ReadSetPositions(db.Header(), db.Cache(), head,
                                                      first.data(), MaxCapacity(size));
            ASSERT_GE(in_first, model.empty() ? 0 : 1);
            // With ten positions in the first set the runs start at 0, 5, 9, 10 and 13 and give 8,
            // 5, 1, 0 and 0 positions, since a run is cut at eight and ends with the set.
            for (int32_t from : {0, in_first / 2, in_first - 1, in_first, in_first + 3}) {
                int32_t run[8] = {};
                const int32_t n = ReadSetPositionsFrom(db.Header(), db.Cache(), head, from, run, 8);
                ASSERT_EQ(n, std::clamp(in_first - from, 0, 8)) << from;
                for (int32_t i = 0; i < n; ++i)
                    ASSERT_EQ(run[i], PositionAtOrdinal(db.Header(), db.Cache(), head, from + i));
            }
            std::string why;
            ASSERT_TRUE(CheckNodePoolInvariants(db.Pool(), &why)) << why;
        }
    }
}

}  // namespace
}  // namespace symstore
