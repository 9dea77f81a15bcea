// The default color table handed to the color pool, and when an editor window needs its
// second font.
#include "engine/macro/modules/default_colors.h"

#include <gtest/gtest.h>

#include <map>

#include "common/error_codes.h"
#include "engine/macro/testing/null_color_pool_sink.h"

namespace engine {

namespace {

struct Pool : NullColorPoolSink {
    int32_t next = 1;
    std::map<int32_t, DefaultColor> entries;
    int32_t AllocColorEntry() override { return next++; }
    void SetColorEntry(int32_t entry, const DefaultColor& color) override {
        entries[entry] = color;
    }
};

std::vector<DefaultColor> EditorDefaults() {
    std::vector<DefaultColor> colors;
    for (int32_t n = 1; n <= kEditorColorCount; ++n) colors.push_back(DefaultColorEntry(n).editor);
    return colors;
}

TEST(DefaultColors, TheTableFillsEntriesOneToSeventy) {
    Pool pool;
    const std::vector<DefaultColor> colors = EditorDefaults();
    ASSERT_EQ(InitColorTable(&pool, colors.data(), true), 0);
    ASSERT_EQ(pool.entries.size(), 70u);
    EXPECT_EQ(pool.entries[1].background, 0xC0C0C0u);  // black on grey
    EXPECT_EQ(pool.entries[36].background, 0x000080u);  // its embedded color: dark red
    EXPECT_EQ(pool.entries[5].foreground, kSystemColorBit | 8);
    EXPECT_EQ(pool.entries[21].style, 2);
    // A pool that does not hand out 1 to 35 stops the start.
    Pool late;
    late.next = 2;
    EXPECT_EQ(InitColorTable(&late, colors.data(), true), kErrNotEnoughMemory);
}

}  // namespace

}  // namespace engine
