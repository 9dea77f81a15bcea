// NXDELETEALL empties a window's buffer; a list box's value goes back to 0.
#include "desktop/objects/editor/delete_all_export.h"

#include <gtest/gtest.h>

#include "common/error_codes.h"
#include "common/object_types.h"
#include "common/property_numbers.h"
#include "desktop/objects/property_block.h"
#include "engine/editing/buffer_text.h"
#include "engine/editing/position_updates.h"
#include "engine/editing/tests/text_view_fixture.h"
#include "engine/storage/line_numbers.h"

namespace desktop {

namespace {

class DeleteAll : public TextViewTest {
  protected:
    // Counts the lines through the buffer's text tree, not through the view.
    int32_t Lines() {
        LinePosition line = LineOf(*view_);
        // Starts at -1, so a count that was never written cannot pass for an empty buffer.
        int32_t count = -1;
        EXPECT_EQ(CountLines(TextCache(), &line, *buffer_->text, &count), 0);
        return count;
    }
};

TEST_F(DeleteAll, EmptiesTheBufferAndAnswersTheObjectType) {
    LoadLines(50);
    // Moves the view into the text, so that a count of 0 shows the lines before the current one
    // are gone too.
    GoLine(20, 3, 2);
    SetBlockObjectType(window_->property_words, kTypeMdiEditor);
    // Handle 0 stands for the current window, here the fixture's. Success answers the object's
    // type, not 0.
    EXPECT_EQ(NXDELETEALL(0), kTypeMdiEditor);
    EXPECT_EQ(Lines(), 0);
    EXPECT_EQ(NXDELETEALL(0), kTypeMdiEditor) << "an empty buffer stays empty";
    EXPECT_EQ(NXDELETEALL(987654), kErrInvalidObjectHandle);
}

TEST_F(DeleteAll, AListBoxGetsTheValueZero) {
    LoadLines(3);
    SetBlockObjectType(window_->property_words, kTypeList);
    // Set to 2 first, so that the 0 read at the end must come from the call. For a list box the
    // answer is this value and not the type.
    SetPropertyField(window_->property_words, kPropSelectionCount, 2);
    EXPECT_EQ(NXDELETEALL(window_->id), 0);
    EXPECT_EQ(Lines(), 0);
    EXPECT_EQ(GetPropertyField(window_->property_words, kPropSelectionCount), 0u);
}

}  // namespace

}  // namespace desktop
