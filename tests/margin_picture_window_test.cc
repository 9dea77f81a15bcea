// The running program draws the pictures of the names table in its editor windows: with the
// stack picture "_stackex.bmp" loaded, a margin-marked line of a file's window opens the
// picture column and shows the picture there, drawn transparently over the margin; the global
// line-picture switch of a host opens the column in the windows of the buffers that ask for it.
//
// The picture is a two-cell strip, as margin pictures are: cell 0 the image (a red diamond on
// black), cell 1 its mask (black where the diamond is, white around it). The test writes a PNG
// of the main frame for a person to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "common/tests/temp_dir.h"
#include "desktop/controls/controls_install.h"
#include "desktop/controls/tests/bitmap_files.h"
#include "desktop/frontend/callback_registry.h"
#include "desktop/frontend/program_session.h"
#include "desktop/frontend/windows/utility_window.h"
#include "engine/display/refresh/refresh_cycle.h"
#include "engine/display/screen/edit_screen.h"
#include "engine/editing/cursor/line_marks.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/refresh_flags.h"
#include "engine/editing/window_record.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/names_table.h"
#include "tests/program_launch.h"
#include "winsys/base/surface.h"
#include "winsys/base/tick_clock.h"
#include "winsys/core/message_loop.h"
#include "winsys/testing/png_io.h"
#include "winsys/core/window.h"

using namespace ::desktop;
using namespace ::engine;
using namespace ::common;
using namespace ::platform;

namespace {

// defmain opens the file arguments.
constexpr char kStartListing[] = R"(listing 1
entry defmain main
proc main params 1
body
    push_var 0
    edit
    push_short 0
    return
endproc
)";

constexpr int32_t kCell = 12;
constexpr uint32_t kDiamond = 0xE01010;

bool InDiamond(int32_t x, int32_t y) {
    return std::abs(2 * x - (kCell - 1)) + std::abs(2 * y - (kCell - 1)) <= kCell - 1;
}

// 24 x 12, 24 bits: the image cell, then the mask cell.
std::string MarginPictureFile() {
    IndexPicture p{2 * kCell, kCell, {}};
    for (int32_t y = 0; y < kCell; ++y)
        for (int32_t x = 0; x < 2 * kCell; ++x) {
            const bool inside = InDiamond(x % kCell, y);
            p.indexes.push_back(x < kCell ? (inside ? 1 : 0) : (inside ? 0 : 2));
        }
    BitmapDescription s;
    s.width = p.width;
    s.height = p.height;
    s.bit_count = 24;
    s.bits = PackDirect(p, {0x000000, kDiamond, 0xFFFFFF}, 24);
    return AsString(MakeBitmapFile(s));
}

class MarginPictureWindow : public ProgramTest {
  protected:
    void SetUp() override {
        InstallControls();
        desktopWidth = 640;
        desktopHeight = 480;
        ProgramTest::SetUp();
        const std::string text_file = dir.File("marked.c");
        std::ofstream(text_file) << "int marked;\nint plain;\n";
        ASSERT_NO_FATAL_FAILURE(LaunchFrom(kStartListing, {"+w", text_file}));
        DrainMessages();
    }
};

TEST_F(MarginPictureWindow, AMarginMarkedLineShowsTheStackPictureInItsWindow) {
    Interpreter* in = UtilityInterpreter();
    ASSERT_NE(in, nullptr);
    const std::string picture_file = dir.Write("_stackex.bmp", MarginPictureFile());
    const int32_t picture = InsertNameChecked(in->names, picture_file, kNamePicture, nullptr, -1, 0);
    ASSERT_GT(picture, 0);

    WindowRecord* w = CurrentWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->edit_screen, nullptr);
    const int32_t plain_margin = w->edit_screen->text_margin;
    // The cursor is on the file's first line: mark it.
    ASSERT_EQ(NXSETLINEFLAGS(0, 0x200, 0), 0);
    MarkViewRefresh(w->current_view, 0x1);
    RefreshScreen();
    DrainMessages();
    winsys::WritePng(::testing::TempDir() + "margin_picture_window.png",
                     winsys::CaptureWindow(session.frame));

    const EditScreen& s = *w->edit_screen;
    // The column is half the strip and 3 pixels wide.
    EXPECT_EQ(s.picture_width, kCell);
    EXPECT_EQ(s.text_margin, plain_margin + kCell + 3);
    // Row 1 (row 0 is the top-of-file line) shows the diamond in red, and the margin's own
    // color where the mask keeps it; the unmarked row below has no picture.
    const winsys::Surface pixels = winsys::CaptureWindow(winsys::Hwnd(w->client_handle));
    const int32_t top = s.top + s.line_height + s.picture_y_offset;
    const int32_t left = s.picture_column_x;
    const uint32_t margin = pixels.Row(top)[left] & 0xFFFFFF;
    EXPECT_NE(margin, kDiamond);
    int32_t wrong = 0;
    for (int32_t y = 0; y < kCell; ++y)
        for (int32_t x = 0; x < kCell; ++x) {
            const uint32_t shown = pixels.Row(top + y)[left + x] & 0xFFFFFF;
            wrong += shown != (InDiamond(x, y) ? kDiamond : margin);
        }
    EXPECT_EQ(wrong, 0) << "pixels of the picture cell that differ";
    for (int32_t y = 0; y < kCell; ++y)
        for (int32_t x = 0; x < kCell; ++x)
            ASSERT_NE(pixels.Row(top + s.line_height + y)[left + x] & 0xFFFFFF, kDiamond)
                << "a picture in the unmarked row";
}

void LinePictureSwitch() {}

// The switch alone, or a buffer's flag alone, leaves the margin as it is; both open the column.
TEST_F(MarginPictureWindow, TheGlobalLinePictureSwitchOpensTheColumnForABufferThatAsksForIt) {
    Interpreter* in = UtilityInterpreter();
    ASSERT_NE(in, nullptr);
    const std::string picture_file = dir.Write("_stackex.bmp", MarginPictureFile());
    ASSERT_GT(InsertNameChecked(in->names, picture_file, kNamePicture, nullptr, -1, 0), 0);
    WindowRecord* w = CurrentWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->edit_screen, nullptr);
    BufferRecord* buffer = w->current_view->buffer;
    const int32_t plain_margin = w->edit_screen->text_margin;
    struct Case {
        bool switch_set;
        bool buffer_flag;
        bool column;
    };
    for (const Case c : {Case{true, false, false}, Case{false, true, false},
                         Case{true, true, true}, Case{false, false, false}}) {
        EXPECT_EQ(NXCALLBACKSET(0, char(kHookLinePictureSwitch),
                                c.switch_set ? reinterpret_cast<void*>(&LinePictureSwitch)
                                             : nullptr),
                  c.switch_set ? 1 : 0);
        buffer->margin_pictures = c.buffer_flag ? 1 : 0;
        MarkViewRefresh(w->current_view, 0x1);
        RefreshScreen();
        DrainMessages();
        EXPECT_EQ(w->edit_screen->text_margin, c.column ? plain_margin + kCell + 3 : plain_margin)
            << "switch " << c.switch_set << ", buffer flag " << int(c.buffer_flag);
    }
}

}  // namespace
