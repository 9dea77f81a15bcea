// Held positions against a model (a map of lists): every list gives back exactly the positions
// held for its head, in order; the allowance is charged with what the lists take and gets it
// all back once they are gone, and counts the lists held; a position is refused only when
// holding it needs more memory and the allowance is used up.
#include "ext/symstore/blocks/pending_positions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

#include "common/error_codes.h"

using namespace ::common;
using namespace ::platform;

namespace symstore {
namespace {

TEST(PendingPositions, HoldsTakesAndFreesAgainstAModel) {
    std::mt19937 random(69);
    for (int round = 0; round < 40; ++round) {
        PendingAllowance allowance;
        // Small limits make the allowance run out (a chunk alone passes them); large ones
        // let tables grow and chunks fill.
        allowance.limit = round % 4 == 0 ? 1 : round % 4 == 1 ? 40000 : 400000;
        PendingPositions pending;
        std::map<int32_t, std::vector<int32_t>> model;
        const int32_t heads = 1 + static_cast<int32_t>(random() % (round % 2 ? 3000 : 40));
        std::vector<int32_t> taken;
        for (int step = 0; step < 20000; ++step) {
            // Heads as a file gives them: positions of sets, often sharing low bits.
            const int32_t head = 8196 * (1 + static_cast<int32_t>(random() % heads)) + 4;
            const uint32_t what = random() % 100;
            if (what < 80) {
                const int32_t position = static_cast<int32_t>(random() % 1000000) + 1;
                const bool room = pending.HasRoomFor(head);
                const bool full = allowance.Full();
                const int rc = pending.Hold(allowance, head, position);
                ASSERT_TRUE(rc == kOk || rc == kErrInsufficientMemory) << rc;
                if (rc == kOk) {
                    model[head].push_back(position);
                } else {
                    EXPECT_FALSE(room);
                    // Used up, or a new list would have needed the table to grow past the
                    // limit.
                    EXPECT_TRUE(full || model.count(head) == 0);
                }
                if (room) EXPECT_EQ(rc, kOk);
                ASSERT_LE(allowance.used, allowance.limit + PendingPositions::kMostBytesPastLimit);
            } else if (what < 98) {
                pending.Take(head, &taken);
                auto it = model.find(head);
                if (it == model.end()) {
                    EXPECT_TRUE(taken.empty());
                } else {
                    ASSERT_EQ(taken, it->second);
                    model.erase(it);
                }
            } else if (what < 99) {
                pending.Clear();
                model.clear();
            }
            ASSERT_EQ(pending.Holds(head), model.count(head) != 0);
            ASSERT_EQ(pending.Empty(), model.empty());
            ASSERT_EQ(allowance.used, pending.Bytes());
            ASSERT_EQ(allowance.lists, int64_t(model.size()));
            if (model.empty()) ASSERT_EQ(allowance.used, 0);
        }
        std::vector<int32_t> heads_held = pending.Heads();
        std::sort(heads_held.begin(), heads_held.end());
        std::vector<int32_t> expected;
        for (const auto& [head, list] : model) expected.push_back(head);
        EXPECT_EQ(heads_held, expected);
        for (const auto& [head, list] : model) {
            pending.Take(head, &taken);
            EXPECT_EQ(taken, list);
        }
        EXPECT_TRUE(pending.Empty());
        EXPECT_EQ(allowance.used, 0);
    }
}

TEST(PendingPositions, ListsOfOneIndexShareItsAllowanceOnly) {
    PendingAllowance first, second;
    PendingPositions pending;
    ASSERT_EQ(pending.Hold(first, 100, 7), kOk);
    // Its memory is charged to the allowance it began with.
    EXPECT_EQ(pending.Hold(second, 200, 8), kErrInsufficientMemory);
    EXPECT_EQ(second.used, 0);
    EXPECT_GT(first.used, 0);
    pending.Clear();
    EXPECT_EQ(first.used, 0);
    EXPECT_EQ(pending.Hold(second, 200, 8), kOk);
    EXPECT_GT(second.used, 0);
}

}  // namespace
}  // namespace symstore
