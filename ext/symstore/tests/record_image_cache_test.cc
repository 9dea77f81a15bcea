// Copies of stored records for key comparisons: found only for the position they were kept
// for and only until forgotten or cleared; records too long are not kept; copies of a record's
// leading bytes serve comparisons but never a read of the whole record.
#include "ext/symstore/blocks/record_image_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <random>
#include <unordered_map>
#include <vector>

#include "ext/symstore/le_bytes.h"
#include "ext/symstore/testing/record_image_cache_testing.h"

namespace symstore {
namespace {

const uint8_t kBytes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

// A key digest is found for its position and tag only, and goes with anything that may change
// the record there: a forget, a new copy of the position, a clear; a later position that shares
// its slot takes the slot over.
TEST(RecordImageCache, DigestsGoWheneverTheRecordMayHaveChanged) {
    RecordImageCache copies;
    uint64_t digest = 0;
    EXPECT_FALSE(copies.FindDigest(100, 7, &digest));
    copies.SetDigest(100, 7, 0x1234);
    copies.SetDigest(8300, 7, 0);
    ASSERT_TRUE(copies.FindDigest(100, 7, &digest));
    EXPECT_EQ(digest, 0x1234u);
    EXPECT_FALSE(copies.FindDigest(100, 8, &digest));  // another index's keys
    EXPECT_FALSE(copies.FindDigest(101, 7, &digest));
    ASSERT_TRUE(copies.FindDigest(8300, 7, &digest));
    EXPECT_EQ(digest, 0u);

    copies.Forget(100);
    EXPECT_FALSE(copies.FindDigest(100, 7, &digest));
    EXPECT_TRUE(copies.FindDigest(8300, 7, &digest));
    copies.Put(8300, kBytes, sizeof kBytes);
    EXPECT_FALSE(copies.FindDigest(8300, 7, &digest));
    copies.SetDigest(8300, 7, 5);
    copies.PutLeading(8300, kBytes, sizeof kBytes, 4);  // the copy kept serves: no change
    EXPECT_TRUE(copies.FindDigest(8300, 7, &digest));
    copies.Clear();
    EXPECT_FALSE(copies.FindDigest(8300, 7, &digest));

    // Positions sharing a slot: the newest is kept, the other is not found.
    std::vector<int32_t> positions;
    for (int32_t p = 4; positions.size() < 64; p += 4) positions.push_back(p);
    for (int32_t p : positions) copies.SetDigest(p, 1, static_cast<uint64_t>(p));
    int found = 0;
    for (int32_t p : positions) {
        if (!copies.FindDigest(p, 1, &digest)) continue;
        EXPECT_EQ(digest, static_cast<uint64_t>(p));
        ++found;
    }
    EXPECT_GT(found, 0);
    copies.Release();
    EXPECT_FALSE(copies.FindDigest(positions.back(), 1, &digest));
}

TEST(RecordImageCache, KeepsForgetsAndClears) {
    RecordImageCache copies;
    EXPECT_EQ(copies.Find(100), nullptr);
    copies.Put(100, kBytes, sizeof kBytes);
    copies.Put(8300, kBytes + 2, 4);
    ASSERT_NE(copies.Find(100), nullptr);
    EXPECT_EQ(std::memcmp(copies.Find(100), kBytes, sizeof kBytes), 0);
    EXPECT_EQ(copies.Find(8300)[0], 3);
    EXPECT_EQ(copies.Find(101), nullptr);

    copies.Forget(100);
    EXPECT_EQ(copies.Find(100), nullptr);
    EXPECT_NE(copies.Find(8300), nullptr);
    copies.Forget(555);  // a position never kept: nothing happens

    copies.Clear();
    EXPECT_EQ(copies.Find(8300), nullptr);
    copies.Put(8300, kBytes, 1);
    EXPECT_EQ(copies.Find(8300)[0], 1);
    copies.Release();
    EXPECT_EQ(copies.Find(8300), nullptr);
}

TEST(RecordImageCache, RefusesLongRecordsAndBadPositions) {
    RecordImageCache copies;
    std::vector<uint8_t> longest(RecordImageCache::kImageBytes, 7);
    copies.Put(200, longest.data(), int32_t(longest.size()));
    EXPECT_NE(copies.Find(200), nullptr);
    std::vector<uint8_t> too_long(RecordImageCache::kImageBytes + 1, 7);
    copies.Put(300, too_long.data(), int32_t(too_long.size()));
    EXPECT_EQ(copies.Find(300), nullptr);
    copies.Put(0, kBytes, 1);
    EXPECT_EQ(copies.Find(0), nullptr);
}

// A copy of leading bytes is found by FindLeading with the bytes it holds, never by Find; a
// copy holding at least as many bytes stays in place of a shorter one, a longer one replaces
// it, and links set on it land where they would in the stored record.
TEST(RecordImageCache, LeadingCopiesServeComparisonsOnly) {
    RecordImageCache copies;
    int32_t held = -1;
    copies.PutLeading(100, kBytes, sizeof kBytes, 4);
    EXPECT_EQ(copies.Find(100), nullptr);
    const uint8_t* copy = copies.FindLeading(100, &held);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(held, 4);
    EXPECT_EQ(std::memcmp(copy, kBytes, 4), 0);

    bool whole = true;
    ASSERT_NE(copies.FindLeading(100, &held, &whole), nullptr);
    EXPECT_FALSE(whole);

    copies.PutLeading(100, kBytes, sizeof kBytes, 8);  // more bytes: replaces
    ASSERT_NE(copies.FindLeading(100, &held), nullptr);
    EXPECT_EQ(held, 8);
    copies.PutLeading(100, kBytes, sizeof kBytes, 6);  // fewer: the longer copy stays
    ASSERT_NE(copies.FindLeading(100, &held), nullptr);
    EXPECT_EQ(held, 8);
    copies.SetLink(100, 4, 0x01020304);
    EXPECT_EQ(GetI32(copies.FindLeading(100, &held) + 4), 0x01020304);

    copies.PutLeading(100, kBytes, sizeof kBytes, sizeof kBytes);  // all of them: whole
    int32_t length = 0;
    ASSERT_NE(copies.Find(100, &length), nullptr);
    EXPECT_EQ(length, int32_t(sizeof kBytes));
    ASSERT_NE(copies.FindLeading(100, &held, &whole), nullptr);
    EXPECT_TRUE(whole);
    EXPECT_EQ(held, int32_t(sizeof kBytes));
    copies.PutLeading(100, kBytes, sizeof kBytes, 2);  // a whole copy is never cut back
    EXPECT_NE(copies.Find(100), nullptr);

    // A link outside the bytes held cannot be set: the copy goes.
    copies.PutLeading(200, kBytes, sizeof kBytes, 6);
    copies.SetLink(200, 4, 7);
    EXPECT_EQ(copies.FindLeading(200, &held), nullptr);

    // Refused: more bytes than the record has, or than any copy keeps.
    copies.PutLeading(300, kBytes, 4, 5);
    EXPECT_EQ(copies.FindLeading(300, &held), nullptr);
    std::vector<uint8_t> longest(RecordImageCache::kImageBytes + 40, 7);
    copies.PutLeading(400, longest.data(), int32_t(longest.size()), RecordImageCache::kImageBytes);
    EXPECT_NE(copies.FindLeading(400, &held), nullptr);
    copies.PutLeading(500, longest.data(), int32_t(longest.size()),
                      RecordImageCache::kImageBytes + 1);
    EXPECT_EQ(copies.FindLeading(500, &held), nullptr);
}

// Two positions that share an entry: the later one takes it, the earlier is no longer found.
TEST(RecordImageCache, ALaterPositionTakesASharedEntry) {
    RecordImageCache copies;
    std::vector<uint8_t> mark = {42};
    copies.Put(1, kBytes, 1);
    int32_t other = 2;
    for (; other < (1 << 24); ++other) {
        copies.Put(other, mark.data(), 1);
        if (copies.Find(1) == nullptr) break;
    }
    ASSERT_LT(other, 1 << 24);
    EXPECT_EQ(copies.Find(other)[0], 42);
}

}  // namespace
}  // namespace symstore

namespace symstore {
namespace {

// Random keeps, offers, forgets and clears against a model of what was kept last for each position,
// through several laps of the ring and, with positions spread wide and records short, through
// the table's limit: a copy found always holds the bytes kept last for its position, nothing
// forgotten or cleared is found, and the copies kept most recently are all still there.
TEST(RecordImageCache, AgreesWithAModelThroughLapsAndTheTableLimit) {
    struct Phase {
        int32_t positions;
        int32_t longest;
        int64_t operations;
    };
    const Phase phases[] = {{5'000, RecordImageCache::kImageBytes, 600'000},
                            {3'000'000, 4, 600'000}};
    std::mt19937 random(11);
    RecordImageCache copies;
    // What is kept for each position: the record's bytes and how many of them the copy holds.
    struct Kept {
        std::vector<uint8_t> bytes;
        size_t held;
    };
    std::unordered_map<int32_t, Kept> kept;
    std::deque<int32_t> recent;  // positions kept most recently, newest last
    constexpr size_t kRecent = 1'000;
    auto check = [&](int32_t position) {
        int32_t held = -1;
        const uint8_t* copy = copies.FindLeading(position, &held);
        auto it = kept.find(position);
        if (!copy) return it == kept.end() ? 0 : 1;  // 1: evicted
        EXPECT_NE(it, kept.end()) << "found a copy never kept (or forgotten) at " << position;
        if (it == kept.end()) return 2;
        const Kept& model = it->second;
        EXPECT_EQ(held, int32_t(model.held));
        EXPECT_TRUE(std::equal(model.bytes.begin(), model.bytes.begin() + model.held, copy))
            << position;
        int32_t length = -1;
        const uint8_t* whole = copies.Find(position, &length);
        if (model.held < model.bytes.size()) {
            EXPECT_EQ(whole, nullptr) << "a copy of leading bytes read as whole at " << position;
        } else {
            EXPECT_EQ(whole, copy);
            EXPECT_EQ(length, int32_t(model.bytes.size()));
        }
        return 0;
    };
    for (const Phase& phase : phases) {
        for (int64_t step = 0; step < phase.operations; ++step) {
            const int32_t position = 1 + int32_t(random() % uint32_t(phase.positions));
            const uint32_t what = random() % 1000;
            if (what < 900) {
                bool refused = false;
                std::vector<uint8_t> bytes(random() % uint32_t(phase.longest + 1));
                for (uint8_t& b : bytes) b = uint8_t(random());
                if (what < 400) {
                    copies.Put(position, bytes.data(), int32_t(bytes.size()));
                    kept[position] = {bytes, bytes.size()};
                } else if (what < 600) {
                    // An offer is kept whole; only once the copies are full may it be refused,
                    // and then what was kept stays as it was.
                    auto it = kept.find(position);
                    if (it != kept.end() && check(position) == 1) kept.erase(it);
                    const bool full = copies.Full();
                    copies.Offer(position, bytes.data(), int32_t(bytes.size()));
                    int32_t length = -1;
                    const uint8_t* whole = copies.Find(position, &length);
                    if (whole && length == int32_t(bytes.size()) &&
                        std::equal(bytes.begin(), bytes.end(), whole)) {
                        kept[position] = {bytes, bytes.size()};
                    } else {
                        ASSERT_TRUE(full) << "an offer refused while there was room";
                        ASSERT_EQ(check(position), 0);
                        refused = true;
                    }
                } else {
                    // The record grows past what a whole copy keeps; only its leading bytes
                    // are held, unless a copy of at least as many is there already.
                    const size_t held = bytes.size();
                    bytes.resize(held + random() % 200);
                    auto it = kept.find(position);
                    if (it != kept.end() && check(position) == 1) it = kept.erase(it);
                    copies.PutLeading(position, bytes.data(), int32_t(bytes.size()),
                                      int32_t(held));
                    if (it == kept.end() || it->second.held < held)
                        kept[position] = {bytes, held};
                }
                if (!refused) {
                    recent.push_back(position);
                    if (recent.size() > kRecent) recent.pop_front();
                }
                ASSERT_EQ(check(position), 0);
            } else if (what < 999) {
                copies.Forget(position);
                kept.erase(position);
                ASSERT_EQ(copies.Find(position), nullptr);
            } else if (random() % 50 == 0) {
                copies.Clear();
                kept.clear();
                recent.clear();
                ASSERT_EQ(CopyCount(copies), 0);
            }
            if (step % 100'000 == 0) {
                // Copies that were pushed out leave the model too.
                for (auto it = kept.begin(); it != kept.end();) {
                    const int result = check(it->first);
                    ASSERT_NE(result, 2);
                    it = result == 1 ? kept.erase(it) : std::next(it);
                }
                EXPECT_EQ(CopyCount(copies), int32_t(kept.size()));
                for (int32_t at : recent)
                    if (kept.count(at)) ASSERT_EQ(check(at), 0) << "a recent copy went";
            }
        }
    }
}

// A walk over twice as many records as the copies hold, repeated, each record read offered:
// were every offer kept, each copy would be pushed out before the walk came back to it and
// none would serve. Once full, only some offers are kept, so a lasting share of the records
// stays and serves every later walk; every copy found is the record's own.
TEST(RecordImageCache, RepeatedWalksLargerThanTheCopiesAreServedInPart) {
    constexpr int32_t kLength = 100;
    constexpr int32_t kCopyBytes = 8 + kLength;
    const int32_t records = 2 * int32_t(RecordImageCache::kRingBytes / kCopyBytes);
    uint8_t bytes[kLength];
    auto fill = [&](int32_t position) {
        for (int32_t i = 0; i < kLength; ++i) bytes[i] = uint8_t(position * 7 + i);
    };
    RecordImageCache copies;
    int32_t found = 0;
    for (int walk = 0; walk < 6; ++walk) {
        found = 0;
        for (int32_t k = 0; k < records; ++k) {
            const int32_t position = 8 * (k + 1);
            fill(position);
            int32_t length = 0;
            if (const uint8_t* copy = copies.Find(position, &length)) {
                ++found;
                ASSERT_EQ(length, kLength);
                ASSERT_EQ(std::memcmp(bytes, copy, kLength), 0) << position;
            } else {
                copies.Offer(position, bytes, kLength);
            }
        }
        if (walk == 0) EXPECT_EQ(found, 0);
    }
    EXPECT_TRUE(copies.Full());
    EXPECT_GT(found, records / 4) << "of " << records;
}

}  // namespace
}  // namespace symstore

namespace symstore {
namespace {

// Key heads go with their copies: random keeps (whole or leading bytes), heads set, forgets
// and clears against a model, over positions spread wide so that the table grows, fills to
// its limit and moves entries as copies go. A head is found only beside the copy it was set
// for: a copy kept anew for its position starts without one, a shorter leading copy that
// leaves the copy in place keeps it, and setting a head where no copy is changes nothing. The
// head and copy found in one look (FindCopyAndHead) are those FindHead and FindLeading find.
TEST(RecordImageCache, HeadsGoWithTheirCopies) {
    std::mt19937_64 random(5);
    RecordImageCache copies;
    std::unordered_map<int32_t, std::pair<size_t, uint64_t>> kept;  // position: held, head
    auto check = [&](int32_t position) {
        int32_t held = 0;
        bool whole = false;
        const uint8_t* leading = copies.FindLeading(position, &held, &whole);
        const bool found = leading != nullptr;
        // One look at the table gives the same head and the same bytes.
        uint64_t head = 1;
        const uint8_t* handle = copies.FindCopyAndHead(position, &head);
        EXPECT_EQ(head, FindHead(copies, position)) << position;
        EXPECT_EQ(handle != nullptr, found) << position;
        if (handle) {
            int32_t handle_held = -1;
            bool handle_whole = !whole;
            EXPECT_EQ(RecordImageCache::LeadingBytes(handle, &handle_held, &handle_whole),
                      leading);
            EXPECT_EQ(handle_held, held);
            EXPECT_EQ(handle_whole, whole);
        }
        auto it = kept.find(position);
        if (!found) {
            EXPECT_EQ(FindHead(copies, position), 0u) << position;
            if (it != kept.end()) kept.erase(it);  // pushed out
            return;
        }
        ASSERT_NE(it, kept.end()) << position;
        EXPECT_EQ(size_t(held), it->second.first) << position;
        EXPECT_EQ(FindHead(copies, position), it->second.second) << position;
    };
    const uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    for (int step = 0; step < 800'000; ++step) {
        const int32_t position = 1 + int32_t(random() % 2'000'000);
        const uint32_t what = uint32_t(random() % 100);
        if (what < 40) {
            const auto length = int32_t(random() % 9);
            copies.Put(position, bytes, length);
            kept[position] = {size_t(length), 0};
        } else if (what < 60) {
            const auto held = int32_t(random() % 5);
            check(position);  // a copy pushed out leaves the model first
            auto it = kept.find(position);
            copies.PutLeading(position, bytes, 8, held);
            if (it == kept.end() || it->second.first < size_t(held))
                kept[position] = {size_t(held), 0};
        } else if (what < 90) {
            const uint64_t head = random() | 1;
            copies.SetHead(position, head);
            auto it = kept.find(position);
            if (it != kept.end()) it->second.second = head;
        } else if (what < 99) {
            copies.Forget(position);
            kept.erase(position);
        } else if (random() % 200 == 0) {
            copies.Clear();
            kept.clear();
        }
        check(position);
        if (step % 100'000 == 0)
            for (auto it = kept.begin(); it != kept.end();) {
                const int32_t at = (it++)->first;
                check(at);
            }
    }
}

}  // namespace
}  // namespace symstore
