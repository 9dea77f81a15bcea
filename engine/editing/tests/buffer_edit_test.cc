// What an edit of a real buffer tells the buffer: modified flag, refresh, color range and the
// line callbacks of extension libraries.
#include <string>
#include <vector>

#include "engine/editing/refresh_flags.h"
#include "text_view_fixture.h"

namespace engine {

namespace {

// The callbacks are plain function pointers and cannot carry state, so they write to a global,
// which the test clears before its edits.
std::vector<std::string> g_calls;

void OnInserted(int32_t buffer, int32_t first, int32_t count) {
    g_calls.push_back("ins " + std::to_string(buffer) + " " + std::to_string(first) + " " +
                      std::to_string(count));
}
void OnDeleted(int32_t buffer, int32_t first, int32_t count) {
    g_calls.push_back("del " + std::to_string(buffer) + " " + std::to_string(first) + " " +
                      std::to_string(count));
}

class BufferEditHooks : public TextViewTest {};

TEST_F(BufferEditHooks, EditsMarkTheBufferAndCallTheLineCallbacks) {
    LoadLines(5);
    buffer_->modified = 0;
    buffer_->refresh_flags = 0;
    // The largest start with a zero end is an empty range, so the first edit has to set both ends.
    buffer_->modified_start = INT64_MAX;
    buffer_->modified_end = 0;
    buffer_->inserted_line_callbacks = {1, {&OnInserted}};
    buffer_->deleted_line_callbacks = {1, {&OnDeleted}};
    g_calls.clear();

    BufferEdit edit(buffer_);
    const LinePosition third = Line(3);
    const uint8_t text[] = "xy";
    ASSERT_EQ(hInsertLineText(edit.edit(), third, 0, text, 2, nullptr), 0);
    EXPECT_EQ(buffer_->modified & 1, 1);
    EXPECT_NE(buffer_->refresh_flags & 0x2, 0u) << "the modified indicator is drawn again";
    EXPECT_EQ(buffer_->modified_start, third.block_base + third.line_offset);
    EXPECT_GE(buffer_->modified_end, buffer_->modified_start);

    LinePosition p = Line(2);
    ASSERT_EQ(hinsertlineb(edit.edit(), &p, text, 2, true, nullptr), 0);
    LinePosition q = Line(4);
    ASSERT_EQ(hdeleteline(edit.edit(), &q), 0);
    const std::string id = std::to_string(buffer_->id);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"ins " + id + " 3 1", "del " + id + " 4 1"}));
    // Takes the functions off the buffer again, so that nothing done to it after this test body is
    // recorded.
    buffer_->inserted_line_callbacks = {};
    buffer_->deleted_line_callbacks = {};
}

}  // namespace

}  // namespace engine
