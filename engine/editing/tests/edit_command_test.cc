/*
 * Runs whole edit commands through EditFiles or NXLOADFILES and checks the result code together
 * with what the command leaves behind: the buffer on show, the ring of buffers and the windows.
 * The fixture starts each test with one scratch buffer in one window, so later buffer counts are
 * measured from 1. Commands within a test build on each other, because a loaded file stays in the
 * ring and a later command naming it finds that buffer again. The EditCommandMdi tests put a frame
 * around the window and record where further windows are asked to appear.
 */
#include "engine/editing/files/edit_command.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/error_codes.h"
#include "common/tests/temp_dir.h"
#include "engine/editing/buffer_text.h"
#include "engine/editing/files/buffer_load.h"
#include "engine/editing/position_updates.h"
#include "engine/editing/record_rings.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/records/engine_block_heap.h"
#include "engine/editing/records/fixed_records.h"
#include "engine/editing/settings/buffer_word_chars.h"
#include "engine/editing/settings/default_options.h"
#include "engine/editing/testing/scripted_macro_services.h"
#include "engine/editing/testing/scripted_user_interface.h"
#include "engine/editing/testing/scripted_window_host.h"
#include "engine/editing/tests/edit_window_fixture.h"
#include "engine/editing/windows/buffer_attach.h"
#include "engine/editing/windows/view_id.h"
#include "engine/editing/windows/window_names.h"
#include "engine/storage/line_reading.h"
#include "engine/storage/text_storage.h"
#include "engine/storage/text_store.h"

namespace engine {

namespace {

// An editor window showing a scratch buffer, the current window, as the edit command expects.
class EditCommandTest : public EditWindowTest {
  protected:
    BufferRecord* Shown() const { return CurrentBuffer(); }
};

TEST_F(EditCommandTest, BlanksOnlyChangeNothing) {
    EXPECT_EQ(EditFiles("   "), 0);
    EXPECT_EQ(Shown(), scratch_);
    EXPECT_EQ(Buffers().size(), 1u);
}

// kErrNewFile is a notice rather than a failure here: the command still makes a buffer with the
// full name and shows it. Since no file was opened, the text has no source handle.
TEST_F(EditCommandTest, MissingFileGivesNewFileAndAnEmptyBuffer) {
    const std::string name = dir_.File("missing.txt");
    EXPECT_EQ(EditFiles(name), kErrNewFile);
    ASSERT_NE(Shown(), scratch_);
    EXPECT_EQ(Shown()->file_name.view(), name);
    EXPECT_EQ(Shown()->text->source_handle, kNoSourceHandle);
    // "+t" makes the same kind of buffer without looking at the disk, and without -2016.
    EXPECT_EQ(EditFiles("+t " + dir_.File("other.txt")), 0);
    EXPECT_EQ(Shown()->file_name.view(), dir_.File("other.txt"));
}

// The file is written with CR LF ends while the command asks for LF alone, so detection would give
// 13 and 10 instead of the expected 10 and 10. The size is 10 either way: two lines of three
// letters plus two end bytes each.
TEST_F(EditCommandTest, ExistingFileLoadsWithTheCommandsOptions) {
    const std::string name = Write("a.txt", "one\r\ntwo\r\n");
    EXPECT_EQ(EditFiles("+fU +u:3 \"" + name + "\""), 0);
    BufferRecord* a = Shown();
    ASSERT_NE(a, scratch_);
    EXPECT_EQ(a->file_name.view(), name);
    EXPECT_EQ(a->text->first_line_end, 10);  // given, not detected
    EXPECT_EQ(a->text->last_line_end, 10);
    EXPECT_EQ(a->undo.undoMaxSteps, 3);
    EXPECT_EQ(a->text->size, 10);
}

// Buffers are matched by the file they stand for, not by the spelling of the name, so a symbolic
// link and a path through ".." both lead back to the first buffer.
TEST_F(EditCommandTest, AnotherNameOfALoadedFileShowsItsBuffer) {
    const std::string name = Write("real.c", "x\n");
    ASSERT_EQ(symlink(name.c_str(), dir_.File("link.c").c_str()), 0);
    ASSERT_EQ(EditFiles(name), 0);
    BufferRecord* real = Shown();
    // Moves the window off the real buffer, so that the next command has to bring it back. The
    // scratch buffer is named plain "scratch", and the absolute name built here does not match it,
    // hence a new file.
    ASSERT_EQ(EditFiles("scratch"), kErrNewFile);  // a relative name is made absolute
    ASSERT_EQ(EditFiles(dir_.File("link.c")), 0);
    EXPECT_EQ(Shown(), real);
    ASSERT_EQ(EditFiles(dir_.File("sub/../real.c")), 0);
    EXPECT_EQ(Shown(), real);
    const size_t count = Buffers().size();
    ASSERT_EQ(EditFiles("+d " + dir_.File("link.c")), 0);  // a duplicate is a new buffer
    EXPECT_NE(Shown(), real);
    EXPECT_EQ(Buffers().size(), count + 1);
}

// Words are carried out from left to right with no undoing: kept.txt is already loaded when "+e:1"
// fails, and never.txt is not reached. That leaves two buffers, scratch and kept.txt.
TEST_F(EditCommandTest, OptionErrorsEndTheCommandAndKeepEarlierFiles) {
    const std::string name = Write("kept.txt", "k\n");
    EXPECT_EQ(EditFiles(name + " +e:1 " + dir_.File("never.txt")), kErrInvalidOption);
    EXPECT_EQ(Shown()->file_name.view(), name);
    EXPECT_EQ(Buffers().size(), 2u);
    // "+b" takes all the text after it as one name, blanks included, so this looks for a single
    // buffer called "no such buffer".
    EXPECT_EQ(EditFiles("+b no such buffer"), kErrFileNotFound);
    EXPECT_EQ(EditFiles("+bi 999"), kErrInvalidArgument);
}

TEST_F(EditCommandTest, ShowByNameAndById) {
    const std::string name = Write("b.txt", "b\n");
    ASSERT_EQ(EditFiles(name), 0);
    BufferRecord* b = Shown();
    ASSERT_EQ(EditFiles("+bi " + std::to_string(scratch_->id)), 0);
    EXPECT_EQ(Shown(), scratch_);
    ASSERT_EQ(EditFiles("+b " + name), 0);
    EXPECT_EQ(Shown(), b);
}

// With no name after it, "+t" itself makes the buffer, and its file name stays empty.
TEST_F(EditCommandTest, UnnamedBufferFromAFinalNewFileWord) {
    const size_t count = Buffers().size();
    ASSERT_EQ(EditFiles("+c +t"), 0);
    EXPECT_EQ(Buffers().size(), count + 1);
    EXPECT_EQ(Shown()->file_name.view(), "");
}

// The host refuses to create the window, and the command must then not leave a buffer for w.txt in
// the ring, where no window would show it.
TEST_F(EditCommandTest, WindowThatCannotBeMadeLeavesNoBuffer) {
    const std::string name = Write("w.txt", "w\n");
    const size_t count = Buffers().size();
    host_.create_result = -1;
    EXPECT_EQ(EditFiles("+i " + name), kErrTooManyWindows);
    EXPECT_EQ(Buffers().size(), count);
}

// The result code comes back with or without "+q", but the run-time error reaches the macro
// services only with it. The second call needs a fresh name, since api.txt already has a buffer
// after the first and would no longer count as new.
TEST_F(EditCommandTest, ApiExportReportsOnlyWithQuiet) {
    const std::string missing = dir_.File("api.txt");
    EXPECT_EQ(NXLOADFILES(missing.c_str()), kErrNewFile);
    EXPECT_TRUE(macros_.log.empty());
    EXPECT_EQ(NXLOADFILES(("+q " + dir_.File("api2.txt")).c_str()), kErrNewFile);
    // The log is never cleared in between, so one entry also confirms that the first call added
    // none.
    ASSERT_EQ(macros_.log.size(), 1u);
    EXPECT_EQ(macros_.log[0], "run-time-error -2016");
    while (window_->current_view != nullptr) RemoveWindowCurrentView(window_);
    // With its last view removed the current window shows no buffer, and the call is turned down
    // before the name matters.
    EXPECT_EQ(NXLOADFILES(missing.c_str()), kErrNotAllowedOnObject);
}

// A host that remembers where new windows were asked to appear.
class PlacingHost : public ScriptedWindowHost {
  public:
    // Keeps the window's id and a copy of the placement, so an entry can still be read after the
    // window record is gone.
    void PlaceNewWindow(WindowRecord* window, const WindowPlacement& p) override {
        placed.push_back({window->id, p});
    }
    std::vector<std::pair<int32_t, WindowPlacement>> placed;
};

// The fixture's window as the only child of an MDI frame.
class EditCommandMdi : public EditCommandTest {
  protected:
    // The base SetUp has to run first because it makes window_, which is linked below the frame
    // here. Both records are sibling rings of one, each pointing to itself.
    void SetUp() override {
        EditCommandTest::SetUp();
        frame_ = AllocWindowRecord();
        frame_->sibling_next = frame_->sibling_prev = frame_;
        SetMdiFrameObject(frame_);
        frame_->first_child = window_;
        window_->parent = window_->host_mdi_frame = frame_;
    }
    // The frame object is cleared first, because the base TearDown frees the window records and
    // would leave it pointing to a freed one.
    void TearDown() override {
        SetMdiFrameObject(nullptr);
        EditCommandTest::TearDown();
    }
    // Counts the frame's direct children. The callback returns false each time so that the search
    // never stops early and passes over the whole table.
    int32_t Windows() const {
        int32_t n = 0;
        FindWindowInTableOrder([&](WindowRecord* w) {
            n += w->parent == frame_ ? 1 : 0;
            return false;
        });
        return n;
    }
    // Takes the place of the fixture's host_ for these tests. It must be declared before the scope
    // that points to it, so that it is built earlier and destroyed later.
    PlacingHost placing_;
    ScopedWindowHost placing_scope_{&placing_};
    WindowRecord* frame_ = nullptr;
};

TEST_F(EditCommandMdi, ShowWhereShownUsesTheWindowThatShowsTheFile) {
    const std::string a = Write("a.txt", "a\n");
    const std::string b = Write("b.txt", "b\n");
    ASSERT_EQ(EditFiles("+i " + a), 0);
    WindowRecord* shows_a = CurrentWindow();
    ASSERT_EQ(EditFiles("+i " + b), 0);
    // The fixture's window and the two opened by "+i".
    ASSERT_EQ(Windows(), 3);
    EXPECT_EQ(FindWindowShowingName(a, kWindowMatchWhole), shows_a);
    EXPECT_EQ(FindWindowShowingName(dir_.File("a"), 0), shows_a);  // the start of the name
    EXPECT_EQ(FindWindowShowingName(dir_.File("a"), kWindowMatchWhole), nullptr);

    // From the scratch window: the window showing a becomes current, nothing new is made.
    SetCurrentWindow(window_);
    ASSERT_EQ(EditFiles("+w " + a), 0);
    EXPECT_EQ(CurrentWindow(), shows_a);
    EXPECT_EQ(Windows(), 3);
    // Its own window keeps showing a file it already shows.
    ASSERT_EQ(EditFiles("+w " + a), 0);
    EXPECT_EQ(CurrentWindow(), shows_a);
    // A file no window shows, and a duplicate, get new windows.
    const std::string c = Write("c.txt", "c\n");
    ASSERT_EQ(EditFiles("+w " + c), 0);
    EXPECT_EQ(Windows(), 4);
    // "+d" wins over "+w": a.txt is on show in a window already, yet the duplicate is a different
    // buffer and gets a window of its own.
    ASSERT_EQ(EditFiles("+w +d " + a), 0);
    EXPECT_EQ(Windows(), 5);
    EXPECT_NE(CurrentWindow(), shows_a);
    // Every new window was placed before its frame was made.
    EXPECT_EQ(placing_.placed.size(), 4u);
}

// Covers three sources of a placement: the open_maximized option, numbers given in the command,
// and the default. The option changed here does not reach other tests, as SetUp resets the
// options.
TEST_F(EditCommandMdi, NewWindowsArePlacedAsTheCommandAsks) {
    const std::string a = Write("a.txt", "a\n");
    const std::string b = Write("b.txt", "b\n");
    Options().open_maximized = 1;
    ASSERT_EQ(EditFiles("+i " + a), 0);  // joins a single window: maximized
    ASSERT_EQ(EditFiles("+i:10 20 300 200 icon " + b), 0);
    ASSERT_EQ(EditFiles("+i +d " + a), 0);  // three windows already: default
    ASSERT_EQ(placing_.placed.size(), 3u);
    EXPECT_EQ(placing_.placed[0].second.state, 'M');
    EXPECT_FALSE(placing_.placed[0].second.given);
    // Refers into the placed vector, so no command that opens a window may run before its last
    // use; a push_back could move the elements.
    const WindowPlacement& given = placing_.placed[1].second;
    EXPECT_TRUE(given.given);
    EXPECT_EQ(std::vector<int32_t>({given.x, given.y, given.width, given.height}),
              std::vector<int32_t>({10, 20, 300, 200}));
    EXPECT_EQ(given.state, 'I');
    EXPECT_EQ(placing_.placed[2].second.state, 'N');
}

TEST_F(EditCommandTest, ALoadedBufferHasTheDefaultWordCharacters) {
    // The heap is started before the file is loaded, and the load then gives the buffer a non-zero
    // word_chars that BufferWordChars can turn into the set.
    ASSERT_EQ(InitEngineBlockHeap(20, 2), 0);
    ASSERT_EQ(EditFiles(Write("w.txt", "w\n")), 0);
    EXPECT_NE(Shown()->word_chars, 0);
    EXPECT_EQ(BufferWordChars(Shown()), "A-Za-z0-9_$");
}

// A pattern is expanded to the files that match, so "*.c" adds two buffers and leaves c.h out.
TEST_F(EditCommandTest, WildcardNamesEditEveryMatchingFile) {
    const std::string a = Write("a.c", "a\n");
    const std::string b = Write("b.c", "b\n");
    Write("c.h", "c\n");
    const size_t count = Buffers().size();
    ASSERT_EQ(EditFiles(dir_.File("*.c")), 0);
    EXPECT_EQ(Buffers().size(), count + 2);
    EXPECT_EQ(Shown()->file_name.view(), b);  // name order: b comes last
    // Again: the buffers are found, not loaded twice.
    ASSERT_EQ(EditFiles(dir_.File("?.c")), 0);
    EXPECT_EQ(Buffers().size(), count + 2);
    // Nothing matches: -2 ends the command.
    EXPECT_EQ(EditFiles(dir_.File("*.zz") + " " + dir_.File("c.h")), kErrFileNotFound);
    // The unchanged count shows that c.h, named after the failing pattern, was not loaded.
    EXPECT_EQ(Buffers().size(), count + 2);
    // A new file is never looked for: the name stays as it is.
    ASSERT_EQ(EditFiles("+t " + dir_.File("*.q")), 0);
    EXPECT_EQ(Shown()->file_name.view(), dir_.File("*.q"));
}

// Replacing swaps the text and the name but keeps the buffer record, its id and the window's view,
// so pointers held to them stay good.
TEST_F(EditCommandTest, ReplaceGivesTheShownBufferTheFilesText) {
    const std::string old_name = Write("old.txt", "one\ntwo\nthree\n");
    const std::string new_name = Write("new.txt", "alpha\r\nbeta\r\n");
    ASSERT_EQ(EditFiles(old_name), 0);
    BufferRecord* b = Shown();
    const int32_t id = b->id;
    PositionRecord* view = window_->current_view;
    const size_t count = Buffers().size();

    ASSERT_EQ(EditFiles("+r " + new_name), 0);
    EXPECT_EQ(Shown(), b);
    EXPECT_EQ(b->id, id);
    EXPECT_EQ(window_->current_view, view);
    EXPECT_EQ(Buffers().size(), count);  // the loaded record was freed
    EXPECT_EQ(b->file_name.view(), new_name);
    EXPECT_EQ(b->text->first_line_end, 13);
    // "alpha" and "beta" with two end bytes each: 7 + 6 = 13.
    EXPECT_EQ(b->text->size, 13);
    EXPECT_EQ(view->column, 0);
    const uint8_t* text = nullptr;
    // The length returned leaves out the line end, and the text is compared by that length rather
    // than as a terminated string.
    ASSERT_EQ(GetLineText(TextCache(), &text, false, LineOf(*view), *b->text), 5);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(text), 5), "alpha");

    // A protected buffer (the process output, say) is never replaced: the file gets a buffer
    // of its own.
    host_.protected_buffers.insert(scratch_);
    ASSERT_EQ(EditFiles("+bi " + std::to_string(scratch_->id)), 0);
    ASSERT_EQ(EditFiles("+r " + old_name), 0);
    EXPECT_NE(Shown(), scratch_);
    EXPECT_EQ(scratch_->file_name.view(), "scratch");
    // The first buffer now carries the name new.txt, so old.txt is not found in the ring and has
    // to be loaded again, which adds one.
    EXPECT_EQ(Buffers().size(), count + 1);
}

}  // namespace

}  // namespace engine
