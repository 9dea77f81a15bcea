// A scroll bar on a form in the running editor: setting its minimum or maximum (properties 77
// and 78) moves the bar's own range at once, and the thumb stays where it was when the new range
// still holds it.
#include <gtest/gtest.h>

#include <utility>

#include "common/object_types.h"
#include "common/property_numbers.h"
#include "desktop/frontend/windows/scroll_bars.h"
#include "desktop/objects/properties/property_dispatch.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/windows/object_windows.h"
#include "tests/control_program_fixture.h"
#include "winsys/core/window.h"

namespace {

// Puts a horizontal and then a vertical bar on one form, sets range properties by handle and reads
// the result back from the bar's window. Set drains the queue after each change, so Range and the
// position queries see the settled state. Range asks the window itself and not the property block,
// which is what makes the check meaningful.
class ScrollBarRangeProgram : public ControlProgramTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(Launch(kIdleStartListing));
        form = NewObject(kTypeForm, nullptr, 40, 40, 300, 200);
        ASSERT_EQ(CreateObjectWindow(*in, form, nullptr, kWindowTopLevel), 0);
    }
    WindowRecord* NewBar(int32_t type) {
        WindowRecord* bar = NewObject(type, form, 10, 10, 200, 16);
        // A gtest ASSERT fits only a void function, so a failed creation is noted here and the bar
        // is still returned.
        EXPECT_EQ(CreateObjectWindow(*in, bar, form, kWindowChild), 0);
        EXPECT_NE(bar->frame_handle, 0u);
        DrainMessages();
        return bar;
    }
    static std::pair<int32_t, int32_t> Range(const WindowRecord* bar) {
        // No range expected here holds -1, so a query that filled in nothing would fail the
        // comparison.
        int32_t first = -1, last = -1;
        GetScrollBarRange(winsys::Hwnd(bar->frame_handle), &first, &last, 0);
        return {first, last};
    }
    void Set(WindowRecord* bar, int32_t property, int32_t value) {
        ASSERT_EQ(SetPropertyByHandle(*in, bar->id, property, nullptr, value), 0);
        DrainMessages();
    }

    WindowRecord* form = nullptr;
};

TEST_F(ScrollBarRangeProgram, TheBarsWindowTakesTheRangeItsPropertiesSet) {
    for (const int32_t type : {kTypeHScroll, kTypeVScroll}) {
        SCOPED_TRACE(type);
        WindowRecord* bar = NewBar(type);
        const winsys::Hwnd window = winsys::Hwnd(bar->frame_handle);
        Set(bar, kPropMaximum, 50);
        EXPECT_EQ(Range(bar), std::make_pair(0, 50));
        // The thumb is placed by a message to the window, past the properties; 20 lies inside 10
        // to 50 but outside 10 to 15.
        winsys::SendMsg(window, winsys::SBM_SETPOS, 20, 0);

        Set(bar, kPropMinimum, 10);
        EXPECT_EQ(Range(bar), std::make_pair(10, 50));
        EXPECT_EQ(GetScrollBarPos(window, 0), 20) << "a position inside the new range is kept";

        Set(bar, kPropMaximum, 15);
        EXPECT_EQ(Range(bar), std::make_pair(10, 15));
        EXPECT_EQ(GetScrollBarPos(window, 0), 15) << "one past the end is drawn in";
        EXPECT_EQ(GetPropertyField(bar->property_words, kPropMaximum), 15u);
    }
}

}  // namespace
