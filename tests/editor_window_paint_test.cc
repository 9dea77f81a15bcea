// The running program paints its editor windows: started on a small C file with its frames on a
// headless window system, the file's window gets an MDI child whose client shows the text in the
// editor font, with the text cursor at the cursor's place; typed keys show at once.
//
// The text is checked cell by cell: with the monospaced editor font every cell of a character
// holds ink and every blank cell holds none, so what the window shows is the buffer's text at
// the right rows and columns. Each test writes PNGs of the main frame for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "common/tests/temp_dir.h"
#include "desktop/frontend/current_window_keys.h"
#include "desktop/frontend/program_session.h"
#include "desktop/frontend/status/status_line.h"
#include "desktop/frontend/windows/main_frame.h"
#include "engine/display/refresh/refresh_cycle.h"
#include "engine/display/rows/window_top.h"
#include "engine/display/screen/edit_screen.h"
#include "engine/editing/cursor/text_at_cursor.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/user_interface.h"
#include "engine/editing/window_record.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/names_table.h"
#include "tests/program_launch.h"
#include "tools/nxtw/assembler.h"
#include "winsys/base/tick_clock.h"
#include "winsys/core/input.h"
#include "winsys/core/message_loop.h"
#include "winsys/testing/png_io.h"
#include "winsys/core/window.h"
#include "winsys/testing/input_testing.h"

using namespace ::desktop;
using namespace ::engine;
using namespace ::common;
using namespace ::platform;

namespace {

// The start module: defmain opens the file arguments; F2 ends the editor with 3; "a", "b" and
// the blank type themselves through their own commands (an editor window runs
// "key-not-defined" for a key nothing is bound to, and this module has none).
constexpr char kStartListing[] = R"(listing 1
entry defmain main
proc main params 1
body
    push_var 0
    edit
    push_short 0
    return
endproc
proc leave command
body
    push_short 3
    exit_editor 1
    push_short 0
    return
endproc
proc type_a command
body
    push_str "a"
    keyin
    push_short 0
    return
endproc
proc type_b command
body
    push_str "b"
    keyin
    push_short 0
    return
endproc
proc type_blank command
body
    push_str " "
    keyin
    push_short 0
    return
endproc
events "default-keys" parent none 355 leave 97 type_a 98 type_b 32 type_blank
)";

constexpr char kSource[] =
    "/* count to three */\n"
    "int main(void)\n"
    "{\n"
    "    return 3;\n"
    "}\n";

// True when the pixel is not the window's background (white).
// The quiet band the cursor line lies on, as the screen shows it (0xRRGGBB).
constexpr uint32_t kCurrentLineBand = 0xFFFFD7;

// A pixel that is neither the window's white nor the cursor line's band.
bool Ink(uint32_t argb) {
    return (argb & 0xFFFFFF) != 0xFFFFFF && (argb & 0xFFFFFF) != kCurrentLineBand;
}

class EditorWindowPaint : public ProgramTest {
  protected:
    void SetUp() override {
        desktopWidth = 800;
        desktopHeight = 600;
        ProgramTest::SetUp();
        const std::string text_file = dir.File("count.c");
        {
            std::ofstream out(text_file);
            out << kSource;
        }
        // "+w": the file gets an editor window of its own, as the start macros open files.
        ASSERT_NO_FATAL_FAILURE(LaunchFrom(kStartListing, {"+w", text_file}));
        Drain();
    }
    void Drain() {
        winsys::QueueMessage m;
        // Bounded: a window that keeps invalidating itself fails the test instead of hanging it.
        int n = 0;
        while (winsys::PeekMsg(&m, 0, 0, 0, true)) {
            ASSERT_LT(++n, 10000) << "messages keep coming (last " << m.msg << ")";
            winsys::DispatchMsg(m);
            PlayRecordedKeys();
        }
    }
    void WritePng(const std::string& name) {
        winsys::WritePng(::testing::TempDir() + name, winsys::CaptureWindow(session.frame));
    }
    // The window that shows the file: an editor window with a client and a screen record.
    WindowRecord* FileWindow() {
        WindowRecord* w = CurrentWindow();
        if (w == nullptr || w->current_view == nullptr) return nullptr;
        return w;
    }
    // For each text row, the cells (columns) holding ink, as a string: '#' ink, '.' none.
    std::vector<std::string> InkCells(WindowRecord* w, int32_t rows, int32_t columns) {
        const EditScreen& s = *w->edit_screen;
        const winsys::Surface pixels = winsys::CaptureWindow(winsys::Hwnd(w->client_handle));
        std::vector<std::string> out;
        for (int32_t row = 0; row < rows; ++row) {
            std::string cells;
            for (int32_t column = 0; column < columns; ++column) {
                bool ink = false;
                const int32_t left = s.text_margin + column * s.character_width;
                const int32_t top = s.top + row * s.line_height;
                for (int32_t y = top; y < top + s.line_height && !ink; ++y)
                    for (int32_t x = left; x < left + s.character_width && !ink; ++x)
                        ink = Ink(pixels.Row(y)[x]);
                cells += ink ? '#' : '.';
            }
            out.push_back(cells);
        }
        return out;
    }
    // Whether any pixel of the text row has the color (0xRRGGBB).
    bool RowHasColor(WindowRecord* w, int32_t row, uint32_t rgb) {
        const EditScreen& s = *w->edit_screen;
        const winsys::Surface pixels = winsys::CaptureWindow(winsys::Hwnd(w->client_handle));
        const int32_t top = s.top + row * s.line_height;
        for (int32_t y = top; y < top + s.line_height; ++y)
            for (int32_t x = s.text_margin; x < s.width; ++x)
                if ((pixels.Row(y)[x] & 0xFFFFFF) == rgb) return true;
        return false;
    }
    // The same pattern the text should give: ink wherever a character that is not blank is.
    static std::vector<std::string> Expected(const std::vector<std::string>& lines,
                                             int32_t columns) {
        std::vector<std::string> out;
        for (const std::string& line : lines) {
            std::string cells;
            for (int32_t c = 0; c < columns; ++c)
                cells += c < int32_t(line.size()) && line[size_t(c)] != ' ' ? '#' : '.';
            out.push_back(cells);
        }
        return out;
    }
};

TEST_F(EditorWindowPaint, TheFileShowsInItsOwnWindowAndTypedKeysShowAtOnce) {
    WindowRecord* w = FileWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->client_handle, 0u) << "the editor window has no window of its own";
    ASSERT_NE(w->edit_screen, nullptr);
    EXPECT_GT(w->edit_screen->visible_rows, 6);
    EXPECT_EQ(w->text_rows, w->edit_screen->visible_rows);
    WritePng("editor_window_opened.png");

    // The editor colors reach the screen: the cursor's line lies on the current-line band,
    // the others on white, all in black text.
    EXPECT_TRUE(RowHasColor(w, 1, kCurrentLineBand));
    EXPECT_TRUE(RowHasColor(w, 1, 0x000000));
    EXPECT_FALSE(RowHasColor(w, 2, kCurrentLineBand));
    EXPECT_TRUE(RowHasColor(w, 2, 0x000000));

    // Row 0 is the top-of-file line; the file's lines follow, then nothing.
    const int32_t columns = 24;
    std::vector<std::string> lines = {"/* count to three */", "int main(void)", "{",
                                      "    return 3;", "}", ""};
    std::vector<std::string> shown = InkCells(w, 7, columns);
    ASSERT_EQ(shown.size(), 7u);
    EXPECT_NE(shown[0].find('#'), std::string::npos);
    shown.erase(shown.begin());
    EXPECT_EQ(shown, Expected(lines, columns));

    // The cursor: the window system's text cursor in this client, at line 1, column 1.
    winsys::CursorInfo cursor;
    ASSERT_TRUE(winsys::QueryCursorInfo(&cursor));
    EXPECT_EQ(cursor.hwnd, winsys::Hwnd(w->client_handle));
    EXPECT_TRUE(cursor.visible);
    EXPECT_EQ(cursor.rect.left, w->edit_screen->text_margin);
    // Inside row 1 (the cursor's shape may cover a band of the cell), in the window system's
    // bottom-up coordinates.
    winsys::Rect client;
    ASSERT_TRUE(winsys::QueryWindowRect(winsys::Hwnd(w->client_handle), &client));
    const int32_t row_top = client.top - (w->edit_screen->top + w->edit_screen->line_height);
    EXPECT_LE(cursor.rect.top, row_top);
    EXPECT_GE(cursor.rect.bottom, row_top - w->edit_screen->line_height);
    EXPECT_GT(cursor.rect.top, cursor.rect.bottom);

    for (char c : std::string("ab "))
        winsys::InjectChar(c);
    Drain();
    // The keys typed run at the base level, so each is followed by a refresh.
    char text[64] = {};
    ASSERT_GT(NXGETTEXT(0, 20, 0, text), 0);
    EXPECT_EQ(std::string(text).substr(0, 6), "ab /* ");
    EXPECT_EQ(session.in->level_count, 0);
    WritePng("editor_window_typed.png");
    lines[0] = "ab " + lines[0];
    shown = InkCells(w, 7, columns);
    shown.erase(shown.begin());
    EXPECT_EQ(shown, Expected(lines, columns));
    ASSERT_TRUE(winsys::QueryCursorInfo(&cursor));
    EXPECT_EQ(cursor.rect.left, w->edit_screen->text_margin + 3 * w->edit_screen->character_width);
}

}  // namespace

namespace {

// A view scrolled away from the cursor (its top detached) comes back to the cursor when a key
// types: what is typed shows, and the text cursor is in the window again.
TEST_F(EditorWindowPaint, TypingInAScrolledWindowBringsTheCursorBackIntoView) {
    WindowRecord* w = FileWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->edit_screen, nullptr);
    ASSERT_EQ(MoveWindowTop(w, 'D', 4), 0);
    RefreshScreen();
    Drain();
    ASSERT_TRUE(IsTopDetached(w->current_view));
    const int32_t columns = 8;
    // Line 4 is the first row now (line 0 is the top-of-file line); the cursor's line 1 is
    // above the window.
    EXPECT_EQ(InkCells(w, 1, columns), Expected({"    retu"}, columns));
    WritePng("editor_window_scrolled.png");

    // "a" runs a command that, as typing does, needs the cursor in an editor window.
    const int32_t type_a = FindNameBytes(session.in->names, "type_a", 6, kNameCommand);
    ASSERT_GT(type_a, 0);
    ASSERT_EQ(SetNameInfo(session.in->names, type_a, ",65536", 6), 0);
    winsys::InjectChar('a');
    Drain();
    WritePng("editor_window_scrolled_typed.png");
    EXPECT_FALSE(IsTopDetached(w->current_view));
    winsys::CursorInfo cursor;
    ASSERT_TRUE(winsys::QueryCursorInfo(&cursor));
    EXPECT_EQ(cursor.hwnd, winsys::Hwnd(w->client_handle));
    EXPECT_TRUE(cursor.visible);
    // The typed line is on the screen, in the cursor's row.
    const std::vector<std::string> rows = InkCells(w, w->edit_screen->visible_rows, columns);
    const std::string typed = Expected({"a/* coun"}, columns)[0];
    EXPECT_NE(std::find(rows.begin(), rows.end(), typed), rows.end());
}

}  // namespace

namespace {

// The engine's message line goes through the program's own host hooks to the status line and
// reads back from there; a focus left on the main frame's client goes back to the editor window
// at the next refresh.
TEST_F(EditorWindowPaint, TheMessageLineAndTheFocusGoThroughTheProgramsHostHooks) {
    LstrWork text;
    text.assign("Saved count.c");
    Ui().DisplayMessageText(text.get());
    EXPECT_EQ(StatusLine().message, "Saved count.c");
    LstrWork back;
    Ui().GetMessageLineText(&back);
    EXPECT_EQ(back.view(), "Saved count.c");

    WindowRecord* w = FileWindow();
    ASSERT_NE(w, nullptr);
    winsys::SetFocus(MainFrame().client);
    RefreshScreen();
    EXPECT_EQ(winsys::QueryFocus(), winsys::Hwnd(w->client_handle));
}

}  // namespace
