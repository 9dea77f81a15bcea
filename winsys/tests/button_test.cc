// Push buttons as a person sees them: the one with the keyboard focus carries a dotted mark, so
// that after Tab a user knows which button Space (or Enter) presses.
#include "winsys/controls/button.h"

#include <string>

#include "winsys/core/input.h"
#include "winsys/testing/png_io.h"
#include "winsys/core/window.h"
#include "winsys_fixture.h"

namespace {

using namespace winsys;

MResult PlainProc(Hwnd hwnd, uint32_t msg, MParam mp1, MParam mp2) {
    return DefWindowProc(hwnd, msg, mp1, mp2);
}

class ButtonTest : public WinsysTest {};

// Two buttons alike but for their place: the focused one differs from the other by its mark,
// the mark follows the focus, and a button that loses the focus looks as it did before it had
// it. Written as PNGs, one for each focus.
TEST_F(ButtonTest, TheFocusedPushButtonShowsADottedMarkThatFollowsTheFocus) {
    ASSERT_TRUE(RegisterClass("plain", PlainProc, 0, 0));
    const Hwnd form = CreateWindow(kDesktop, "plain", "", WS_VISIBLE, 10, 10, 220, 60, 0,
                                   HWND_TOP, 1, nullptr);
    ASSERT_NE(form, 0u);
    const Hwnd first = CreateWindow(form, kButtonClass, "~Go", WS_VISIBLE, 10, 15, 90, 28, form,
                                    HWND_TOP, 11, nullptr);
    const Hwnd second = CreateWindow(form, kButtonClass, "~Go", WS_VISIBLE, 120, 15, 90, 28, form,
                                     HWND_TOP, 12, nullptr);
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    Drain();
    const Surface plain = CaptureWindow(first);
    EXPECT_TRUE(CaptureWindow(second) == plain);

    SetFocus(first);
    Drain();
    WritePng(::testing::TempDir() + "button_focus_first.png", CaptureWindow(form));
    const Surface focused = CaptureWindow(first);
    EXPECT_FALSE(focused == plain) << "the focused button looks like any other";
    EXPECT_TRUE(CaptureWindow(second) == plain);
    // The mark is an outline of dots inside the face: every other pixel of a rectangle a few
    // pixels in from the edges, none on the face's own edge.
    int dots = 0;
    for (int32_t y = 0; y < focused.Height(); ++y)
        for (int32_t x = 0; x < focused.Width(); ++x) {
            if (((focused.Row(y)[x] ^ plain.Row(y)[x]) & 0xFFFFFF) == 0) continue;
            ++dots;
            EXPECT_TRUE(x > 1 && y > 1 && x < focused.Width() - 2 && y < focused.Height() - 2)
                << x << "," << y;
        }
    EXPECT_GT(dots, (90 - 8) + (28 - 8)) << "too few dots for an outline";  // half its pixels

    SetFocus(second);
    Drain();
    WritePng(::testing::TempDir() + "button_focus_second.png", CaptureWindow(form));
    EXPECT_TRUE(CaptureWindow(first) == plain) << "the mark stayed when the focus left";
    EXPECT_TRUE(CaptureWindow(second) == focused);
}

}  // namespace
