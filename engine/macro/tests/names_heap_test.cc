/*
 * Tests the store that keeps name texts as blocks in one area, reached through 16-bit handles that
 * index a slot array. A block takes 12 bytes plus its text padded to a multiple of four; replaced
 * or freed blocks stay behind as garbage until compaction. Compaction and growth can move blocks,
 * so a handle stays good where a pointer does not. The tests pin down growth, handle reuse and
 * garbage by exact counts, then saving and the refusal of damaged images, and end with a random
 * run against a plain map.
 */
#include "engine/macro/core/names_heap.h"
#include "engine/macro/testing/names_heap_testing.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/macro/modules/module_format.h"
#include "name_heap_image.h"

namespace engine {

namespace {

class Heap {
  public:
    Heap(int32_t area, int32_t slots) { EXPECT_EQ(CreateNameHeap(&heap, area, slots), 0); }
    // Frees on scope exit, so a failed ASSERT that returns early from a test leaves no heap
    // behind.
    ~Heap() { DestroyNameHeap(&heap); }
    std::string Text(uint16_t handle) {
        const lstr* s = NameHeapLstr(&heap, handle);
        return s == nullptr ? std::string("<none>") : std::string(s->view());
    }
    uint16_t Store(const std::string& text) {
        return AllocNameHeapBlock(&heap, text.data(), int32_t(text.size()));
    }
    NameHeap heap;
};

TEST(NamesHeap, SlotArrayGrowsByDoublingSmallAndByAQuarterLarge) {
    for (auto [initial, grown] : {std::pair{30, 90}, std::pair{40, 90}, std::pair{1000, 2250}}) {
        Heap h(100, initial);
        // Slot 0 is not handed out, so a capacity of 30 gives handles 1 to 29; the next request,
        // number 30, is the one that must grow the array.
        for (int i = 1; i < initial; ++i) ASSERT_EQ(AllocNameHeapHandle(&h.heap), i);
        EXPECT_EQ(h.heap.capacity, initial);
        EXPECT_EQ(AllocNameHeapHandle(&h.heap), initial);
        EXPECT_EQ(h.heap.capacity, grown) << initial;
    }
}

TEST(NamesHeap, HandlesStopAt16BitsInsteadOfWrapping) {
    Heap h(100, 60000);
    for (int i = 1; i < kNameHeapMaxSlots; ++i) ASSERT_EQ(AllocNameHeapHandle(&h.heap), i);
    EXPECT_EQ(h.heap.capacity, kNameHeapMaxSlots);
    // 0 means no handle was left. A 16-bit counter that wrapped would instead hand out numbers
    // still in use.
    EXPECT_EQ(AllocNameHeapHandle(&h.heap), 0);
    FreeNameHeapHandle(&h.heap, 1234);
    EXPECT_EQ(AllocNameHeapHandle(&h.heap), 1234);
}

TEST(NamesHeap, HandleZeroIsNeverHandedOutAndFreedHandlesComeBackFirst) {
    Heap h(100, 4);
    EXPECT_EQ(NameHeapLstr(&h.heap, 0), nullptr);
    // Freeing 0 must do nothing: on the free list it would come back as the first handle, and a
    // would not be 1.
    FreeNameHeapHandle(&h.heap, 0);
    uint16_t a = h.Store("a"), b = h.Store("b"), c = h.Store("c");
    EXPECT_EQ(a, 1);
    FreeNameHeapHandle(&h.heap, b);
    FreeNameHeapHandle(&h.heap, a);
    EXPECT_EQ(AllocNameHeapHandle(&h.heap), a);
    EXPECT_EQ(h.Text(a), "<none>");  // a retaken handle has no block
    EXPECT_EQ(AllocNameHeapHandle(&h.heap), b);
    EXPECT_EQ(AllocNameHeapHandle(&h.heap), 4);
    EXPECT_EQ(h.Text(c), "c");
}

TEST(NamesHeap, StoreKeepsTheBlockWhileTheDataFitsItsPaddedCapacity) {
    Heap h(1000, 10);
    uint16_t a = h.Store("abcde");  // capacity 8
    uint32_t top = NameHeapUsedBytes(&h.heap);
    ASSERT_EQ(SetNameHeapData(&h.heap, a, "abcdefgh", 8), 0);
    EXPECT_EQ(NameHeapUsedBytes(&h.heap), top);
    ASSERT_EQ(SetNameHeapData(&h.heap, a, "xy", 2), 0);
    EXPECT_EQ(NameHeapUsedBytes(&h.heap), top);
    EXPECT_EQ(h.Text(a), "xy");
    ASSERT_EQ(SetNameHeapData(&h.heap, a, "abcdefghi", 9), 0);  // one past the padding
    // Nine characters pad to 12, and 12 more go to the block itself. The old block is still
    // counted until the compaction below drops it.
    EXPECT_EQ(NameHeapUsedBytes(&h.heap), top + 12 + 12);
    EXPECT_EQ(h.Text(a), "abcdefghi");
    CompactNameHeap(&h.heap);
    EXPECT_EQ(NameHeapUsedBytes(&h.heap), 12u + 12u);
    EXPECT_EQ(h.Text(a), "abcdefghi");
}

TEST(NamesHeap, FreedBlocksAreGarbageUntilCompaction) {
    Heap h(1000, 10);
    uint16_t empty = AllocNameHeapHandle(&h.heap);
    FreeNameHeapHandle(&h.heap, empty);
    EXPECT_EQ(NameHeapUsedBytes(&h.heap), 0u);  // no block, no garbage
    uint16_t a = h.Store("first"), b = h.Store("second");
    FreeNameHeapHandle(&h.heap, a);
    EXPECT_EQ(NameHeapUsedBytes(&h.heap), 2u * 20u);
    CompactNameHeap(&h.heap);
    EXPECT_EQ(NameHeapUsedBytes(&h.heap), 20u);
    EXPECT_EQ(h.Text(b), "second");
}

TEST(NamesHeap, FullAreaCompactsFirstAndGrowsToLivePlusAQuarterPlusRequest) {
    Heap h(200, 10);
    uint16_t keep = h.Store(std::string(40, 'k'));  // 52 bytes
    uint16_t churn = h.Store(std::string(40, 'c'));
    // 80 characters do not fit the old 40, so churn gets a new block and its old one becomes
    // garbage: 52 + 52 + 92 is 196, still within 200.
    ASSERT_EQ(SetNameHeapData(&h.heap, churn, std::string(80, 'C').data(), 80), 0);  // 92
    EXPECT_EQ(h.heap.end, 200u);
    // 52 garbage + 52 + 92 used: a 40-byte store must compact; 144 live bytes leave 56 free,
    // not more than 144 + 36 + 52, so the area becomes exactly 232 bytes.
    uint16_t more = h.Store(std::string(40, 'm'));
    ASSERT_NE(more, 0);
    EXPECT_EQ(h.heap.end, 144u + 36u + 52u);
    EXPECT_EQ(NameHeapUsedBytes(&h.heap), 144u + 52u);
    EXPECT_EQ(h.Text(keep), std::string(40, 'k'));
    EXPECT_EQ(h.Text(churn), std::string(80, 'C'));
    EXPECT_EQ(h.Text(more), std::string(40, 'm'));
}

TEST(NamesHeap, SourceInsideTheHeapSurvivesCompactionAndAMovedArea) {
    for (int32_t area : {64, 2000}) {
        // The first two blocks take 32 and 28 bytes. In 64 bytes that leaves 4, too few for the
        // copy's 24; in 2000 the copy fits at the top.
        Heap h(area, 10);
        uint16_t garbage = h.Store(std::string(20, 'g'));
        uint16_t source = h.Store("0123456789abcdef");
        FreeNameHeapHandle(&h.heap, garbage);
        uint16_t copy = AllocNameHeapHandle(&h.heap);
        // The middle of another handle's text, while the store has to compact (and, in the
        // small area, move to a new one).
        ASSERT_EQ(SetNameHeapData(&h.heap, copy, NameHeapData(&h.heap, source) + 4, 10), 0);
        EXPECT_EQ(h.Text(copy), "456789abcd") << area;
        EXPECT_EQ(h.Text(source), "0123456789abcdef");
    }
}

TEST(NamesHeap, WriteThenReadGivesTheSameHeapByteForByte) {
    Heap h(300, 8);
    std::vector<uint16_t> handles;
    for (int i = 0; i < 20; ++i) handles.push_back(h.Store("name-" + std::to_string(i * 37)));
    FreeNameHeapHandle(&h.heap, handles[3]);
    FreeNameHeapHandle(&h.heap, handles[11]);
    uint16_t bare = AllocNameHeapHandle(&h.heap);  // takes 11 back, without a block
    HeapImage first = WriteHeapImage(&h.heap);

    Heap copy(16, 1);
    ASSERT_EQ(ReadHeapImage(&copy.heap, first), 0);
    EXPECT_EQ(copy.heap.capacity, copy.heap.count);
    EXPECT_EQ(copy.heap.end, copy.heap.top);
    // Everything but the capacity and area-end words, which reading trims to what is used.
    HeapImage second = WriteHeapImage(&copy.heap);
    EXPECT_EQ(second.area, first.area);
    EXPECT_EQ(second.slots, first.slots);
    for (size_t at : {12u, 24u}) {
        std::copy_n(first.control.begin() + long(at), 4, second.control.begin() + long(at));
    }
    EXPECT_EQ(second.control, first.control);
    for (uint16_t handle = 1; handle < h.heap.count; ++handle) {
        EXPECT_EQ(copy.Text(handle), h.Text(handle));
    }
    // The free list came along: 3 is handed out next, then a brand-new slot after growth.
    EXPECT_EQ(copy.Text(bare), "<none>");
    EXPECT_EQ(AllocNameHeapHandle(&copy.heap), handles[3]);
    uint16_t fresh = copy.Store("after reading");
    // Handles 1 to 20 were given out and the freed ones are in use again, so the next new number
    // is 21, the first heap's count.
    EXPECT_EQ(fresh, h.heap.count);
    EXPECT_EQ(copy.Text(fresh), "after reading");
}

TEST(NamesHeap, DamagedRecordsAreRefusedAndTheHeapStaysAsItWas) {
    Heap h(300, 8);
    uint16_t a = h.Store("alpha");
    h.Store("beta");
    uint16_t gone = h.Store("gamma");
    FreeNameHeapHandle(&h.heap, gone);
    HeapImage good = WriteHeapImage(&h.heap);

    auto set32 = [](std::vector<uint8_t>& bytes, size_t at, uint32_t v) { PutU32(&bytes[at], v); };
    // Each entry spoils one thing. Slots are four bytes wide, so slot 1 is at byte 4 and the freed
    // slot 3 at byte 12. A free slot holds the complement of the next one's byte offset: ~12 in
    // slot 3 makes the list point at itself. Alpha's block starts the area, with its capacity at
    // byte 4 and its length at byte 8; a length of 9 passes the capacity of 8.
    std::vector<std::pair<const char*, std::function<void(HeapImage&)>>> damages = {
        {"short control", [](HeapImage& i) { i.control.pop_back(); }},
        {"count zero", [&](HeapImage& i) { set32(i.control, 8, 0); }},
        {"area length", [](HeapImage& i) { i.area.pop_back(); }},
        {"capacity past top", [&](HeapImage& i) { set32(i.area, 4, 4000); }},
        {"length past capacity", [&](HeapImage& i) { set32(i.area, 8, 9); }},
        {"slot into a block", [&](HeapImage& i) { set32(i.slots, 4, 12); }},
        {"slot past top", [&](HeapImage& i) { set32(i.slots, 4, 4096); }},
        {"two slots one block", [&](HeapImage& i) { set32(i.slots, 8, 8); }},
        {"slot 0 has a block", [&](HeapImage& i) { set32(i.slots, 0, 8); }},
        {"free list loops", [&](HeapImage& i) { set32(i.slots, 12, ~12u); }},
        {"free head past slots", [&](HeapImage& i) { set32(i.control, 4, 400); }},
        {"free list through a block", [&](HeapImage& i) { set32(i.control, 4, 4); }},
    };
    for (auto& [what, damage] : damages) {
        HeapImage bad = good;
        damage(bad);
        Heap target(100, 4);
        // A text of the target's own shows whether a refused read had already overwritten
        // anything.
        uint16_t mine = target.Store("mine");
        EXPECT_EQ(ReadHeapImage(&target.heap, bad), -3000) << what;
        EXPECT_EQ(target.Text(mine), "mine") << what;
    }
    Heap target(100, 4);
    ASSERT_EQ(ReadHeapImage(&target.heap, good), 0);
    EXPECT_EQ(target.Text(a), "alpha");
}

// Random stores, frees and self-copies against a map of what each handle should hold.
TEST(NamesHeap, RandomOperationsMatchASimpleModel) {
    std::mt19937 rng(7);
    // Tiny sizes force growth and compaction from the first steps.
    Heap h(64, 2);
    std::map<uint16_t, std::string> model;
    auto random_text = [&] { return std::string(rng() % 70, char('a' + rng() % 26)); };
    for (int step = 0; step < 4000; ++step) {
        // Of ten values, 0 to 3 store, 4 and 5 free, 6 and 7 replace, 8 and 9 copy from inside the
        // heap; an empty model forces a store.
        int op = int(rng() % 10);
        if (op < 4 || model.empty()) {
            std::string text = random_text();
            uint16_t handle = h.Store(text);
            ASSERT_NE(handle, 0);
            ASSERT_EQ(model.count(handle), 0u);
            model[handle] = text;
        } else {
            auto it = std::next(model.begin(), long(rng() % model.size()));
            if (op < 6) {
                FreeNameHeapHandle(&h.heap, it->first);
                model.erase(it);
            } else if (op < 8) {
                std::string text = random_text();
                ASSERT_EQ(SetNameHeapData(&h.heap, it->first, text.data(), int(text.size())), 0);
                it->second = text;
            } else {
                auto from = std::next(model.begin(), long(rng() % model.size()));
                // The second half, so "abcde" gives "cde". It is taken before the store because
                // both iterators may stand on the same handle.
                std::string expect = from->second.substr(from->second.size() / 2);
                const char* source = NameHeapData(&h.heap, from->first);
                if (source == nullptr) source = "";
                ASSERT_EQ(SetNameHeapData(&h.heap, it->first, source + from->second.size() / 2,
                                          int(expect.size())),
                          0);
                it->second = expect;
            }
        }
        if (step % 500 == 0) CompactNameHeap(&h.heap);
        // Checks the other handles too, since a bad move damages texts the step did not touch.
        for (auto& [handle, text] : model) {
            ASSERT_EQ(h.Text(handle), text) << "step " << step;
        }
    }
}

}  // namespace

}  // namespace engine
