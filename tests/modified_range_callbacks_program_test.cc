// A library's modified-range callback in the program as nx starts it: registered for a buffer
// through the callback list of type 3, it hears the byte range an edit changed when the screen
// is next refreshed, once, and nothing more until the text changes again.
#include <fstream>
#include <string>
#include <vector>

#include "desktop/frontend/callback_registry.h"
#include "engine/display/refresh/refresh_cycle.h"
#include "engine/editing/cursor/line_primitives.h"
#include "tests/files_program_fixture.h"

namespace {

struct RangeCall {
    int32_t buffer, window, first, last;
};
std::vector<RangeCall> g_ranges;

void HearRange(int32_t buffer, int32_t window, int32_t first, int32_t last) {
    g_ranges.push_back({buffer, window, first, last});
}

class ModifiedRangeCallbacks : public FilesProgram {
  protected:
    void SetUp() override {
        g_ranges.clear();
        document = dir.File("doc.txt");
        std::ofstream(document, std::ios::binary) << "first\nsecond\nthird\n";
        StartEditing({document});
        window = WindowOf(document);
        buffer = GetWindowRecord(window)->current_view->buffer;
    }

    std::string document;
    int32_t window = 0;
    BufferRecord* buffer = nullptr;
};

TEST_F(ModifiedRangeCallbacks, TheRefreshHandsTheEditedRangeToTheLibrarysCallback) {
    RefreshScreen();  // whatever the load left to tell goes before the callback is there
    ASSERT_EQ(NXCALLBACKADD(buffer->id, 3, reinterpret_cast<void*>(&HearRange), 0, 0), 0);
    RefreshScreen();
    EXPECT_TRUE(g_ranges.empty());  // no edit, no call

    GoToLine(window, 2);  // "second" starts at byte 6
    ASSERT_EQ(NXINSERTLINE("new", 3), 0);
    RefreshScreen();
    ASSERT_EQ(g_ranges.size(), 1u);
    EXPECT_EQ(g_ranges[0].buffer, buffer->id);
    EXPECT_EQ(g_ranges[0].window, window);
    EXPECT_LE(g_ranges[0].first, 13);  // the new line follows "second\n"
    EXPECT_GE(g_ranges[0].last, 13);

    RefreshScreen();
    EXPECT_EQ(g_ranges.size(), 1u);  // told once

    ASSERT_EQ(NXCALLBACKREMOVE(buffer->id, 3, reinterpret_cast<void*>(&HearRange)), 0);
    ASSERT_EQ(NXINSERTLINE("more", 4), 0);
    RefreshScreen();
    EXPECT_EQ(g_ranges.size(), 1u);
}

}  // namespace
