#include "engine/storage/spill_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "common/error_codes.h"
#include "common/tests/temp_dir.h"
#include "engine/storage/testing/spill_file_testing.h"

namespace engine {

namespace {

constexpr int32_t kSlot = 11676;  // the image size of 8192-byte blocks

std::vector<uint8_t> Image(uint32_t seed) {
    std::vector<uint8_t> image(kSlot);
    std::mt19937 rng(seed);
    for (uint8_t& byte : image) byte = uint8_t(rng());
    return image;
}

// Slots written, rewritten and read back in random order, some far apart so that reads need
// the file's view to grow: every read gives the bytes written last, and a rewrite shows at once.
TEST(SpillFileTest, ReadsGiveWhatWasWrittenLastWhereverTheSlotLies) {
    TempDir dir;
    SpillFile spill;
    spill.SetDirectory(dir.path());
    ASSERT_EQ(spill.Create(), 0);
    std::mt19937 rng(54);
    std::vector<int64_t> slots;
    for (int64_t i = 0; i < 24; ++i) slots.push_back(i * kSlot);
    for (int64_t i = 0; i < 8; ++i) slots.push_back((int64_t(6000) + i * 9000) * kSlot);
    std::map<int64_t, uint32_t> model;  // slot -> seed of its image
    std::vector<uint8_t> got(kSlot);
    for (int step = 0; step < 600; ++step) {
        const int64_t slot = slots[rng() % slots.size()];
        if (rng() % 2 == 0 || model.count(slot) == 0) {
            const uint32_t seed = uint32_t(step);
            ASSERT_EQ(spill.Write(slot, Image(seed).data(), kSlot), 0);
            model[slot] = seed;
        } else {
            ASSERT_EQ(spill.Read(slot, got.data(), kSlot), 0) << slot;
            ASSERT_EQ(got, Image(model[slot])) << "slot " << slot / kSlot;
        }
    }
    for (const auto& [slot, seed] : model) {
        ASSERT_EQ(spill.Read(slot, got.data(), kSlot), 0);
        EXPECT_EQ(got, Image(seed)) << "slot " << slot / kSlot;
    }
}

// A file cut short behind the cache's back (what a failing device looks like): the read fails
// with an error, as a read call would, and the process goes on; so does a scan of the slot
// where it lies, stopped by the fault half way.
TEST(SpillFileTest, ASlotTheFileNoLongerHoldsFailsToRead) {
    TempDir dir;
    SpillFile spill;
    spill.SetDirectory(dir.path());
    ASSERT_EQ(spill.Create(), 0);
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(spill.Write(int64_t(i) * kSlot, Image(i).data(), kSlot), 0);
    std::vector<uint8_t> got(kSlot);
    ASSERT_EQ(spill.Read(3 * kSlot, got.data(), kSlot), 0);  // the view is made
    ASSERT_EQ(truncate(SpillFileName(spill).c_str(), kSlot), 0);
    EXPECT_EQ(spill.Read(3 * kSlot, got.data(), kSlot), kErrReadingFile);
    EXPECT_EQ(spill.Read(2 * kSlot, got.data(), kSlot), kErrReadingFile);
    ASSERT_EQ(spill.Read(0, got.data(), kSlot), 0);
    EXPECT_EQ(got, Image(0));

    struct Sum {
        static int Bytes(void* context, const uint8_t* bytes, size_t count) {
            auto* sum = static_cast<uint64_t*>(context);
            for (size_t i = 0; i < count; ++i) *sum += bytes[i];
            return 1;
        }
    };
    uint64_t sum = 0;
    EXPECT_EQ(spill.Scan(0, 0, kSlot, Sum::Bytes, &sum), 1);
    uint64_t want = 0;
    for (uint8_t b : Image(0)) want += b;
    EXPECT_EQ(sum, want);
    EXPECT_EQ(spill.Scan(0, kSlot / 2, kSlot, Sum::Bytes, &sum), -1);  // half past the end
    EXPECT_EQ(spill.Scan(2 * kSlot, 0, kSlot, Sum::Bytes, &sum), -1);
}

}  // namespace

}  // namespace engine
