// The editor program on a private X server, about a buffer's read-only state and failed saves:
// a click on the status line's RO/RW field switches the state (where the file allows it); a
// read-only buffer refuses every key that would change its text (typing, Enter, Backspace,
// Delete, Tab, Ctrl+V, Ctrl+X), the replace commands and undo, and keeps its bytes; Save As to a writable place makes it
// read-write again; "name" retitles the window at once; a save that fails says so in a box that
// names the file, the cause and that the buffer still holds the text. PNGs show the status line
// and the box.
#include "winsys/tests/xvfb_server.h"
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
// clang-format on

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "common/tests/temp_dir.h"
#include "platform/os/tests/scoped_tmpdir.h"
#include "tests/nx_xvfb_fixture.h"
#include "winsys/base/surface.h"
#include "winsys/testing/png_io.h"

using namespace ::common;
using namespace ::platform;

namespace {

constexpr int kScreenWidth = 800, kScreenHeight = 600;
using xvfb::kPatienceMs;
// A point on the status line's command-line part: a click there opens the command line.
constexpr int kCommandLineX = 200, kCommandLineY = 461;
// The status line's RO/RW field (its middle, and the part of the screen it takes), and the
// whole status line.
constexpr int kReadOnlyFieldX = 548, kReadOnlyFieldY = 461;
constexpr int kFieldLeft = 538, kFieldTop = 453, kFieldWidth = 20, kFieldHeight = 16;
constexpr int kStatusTop = 448, kStatusHeight = 28;

class ReadOnlyUnderXvfb : public xvfb::NxXvfbFixture {
  protected:
    ReadOnlyUnderXvfb() : NxXvfbFixture(kScreenWidth, kScreenHeight, "nxro") {}

    void Click(int x, int y) {
        XTestFakeMotionEvent(x_, -1, x, y, CurrentTime);
        XTestFakeButtonEvent(x_, 1, True, CurrentTime);
        XTestFakeButtonEvent(x_, 1, False, CurrentTime);
        XFlush(x_);
        Settle();
    }
    void RunCommand(const std::string& command) {
        Click(kCommandLineX, kCommandLineY);
        Type(command);
        Press(XK_Return);
        Settle();
    }
    // The screen (or a part of it) as it is now, written as a PNG beside the test's output.
    winsys::Surface Shot(const std::string& name, int x = 0, int y = 0, int width = kScreenWidth,
                         int height = kScreenHeight) {
        Settle();
        const winsys::Surface surface = GrabScreen(x, y, width, height);
        EXPECT_TRUE(winsys::WritePng(png_dir_ + name, surface));
        return surface;
    }
    // The RO/RW field as it is now; the whole status line goes to the PNG.
    winsys::Surface StatusField(const std::string& name) {
        Shot(name, 0, kStatusTop, kScreenWidth, kStatusHeight);
        return Shot("field_" + name, kFieldLeft, kFieldTop, kFieldWidth, kFieldHeight);
    }

    // Where the PNGs go, taken before a test points TMPDIR into its own folder.
    const std::string png_dir_ = ::testing::TempDir();
};

TEST_F(ReadOnlyUnderXvfb, AReadOnlyBufferRefusesEveryChangeAndFollowsItsNewFile) {
    const std::string text = "alpha\nbeta\n";
    std::ofstream(dir_.File("ro.txt")) << text;
    StartHoldingKeys("ro.txt");
    // Something on the clipboard to paste: the first line, copied in the editor.
    Press(XK_Down, XK_Shift_L);
    Press(XK_c, XK_Control_L);
    Press(XK_Home, XK_Control_L);
    const winsys::Surface writable = StatusField("nx_read_only_rw_field.png");

    Click(kReadOnlyFieldX, kReadOnlyFieldY);  // read-only now
    const winsys::Surface read_only = StatusField("nx_read_only_ro_field.png");
    EXPECT_NE(writable, read_only) << "the field shows the state";
    Press(XK_v, XK_Control_L);
    Press(XK_Insert, XK_Shift_L);
    Type("typed");
    Press(XK_Return);
    Press(XK_Tab);
    Press(XK_Delete);
    Press(XK_End);
    Press(XK_BackSpace);
    Press(XK_Down, XK_Shift_L);
    Press(XK_x, XK_Control_L);
    // Ctrl+S is refused too: the file is not written again, not even with the same bytes.
    struct stat before, after;
    ASSERT_EQ(stat(dir_.File("ro.txt").c_str(), &before), 0);
    Press(XK_s, XK_Control_L);
    Settle();
    Shot("nx_read_only_refused.png");
    EXPECT_EQ(ReadFile(dir_.File("ro.txt")), text) << "nothing changed the text";
    ASSERT_EQ(stat(dir_.File("ro.txt").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "Ctrl+S in read-only mode replaced the file";
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);

    // Read-write again with a click: the keys change the text.
    Click(kReadOnlyFieldX, kReadOnlyFieldY);
    Press(XK_Home, XK_Control_L);
    Type("w");
    Press(XK_s, XK_Control_L);
    EXPECT_TRUE(WaitFor([&] { return ReadFile(dir_.File("ro.txt")) == "w" + text; }, kPatienceMs))
        << ReadFile(dir_.File("ro.txt"));

    // Read-only, then saved under a new name in a writable place: read-write with the new file.
    Click(kReadOnlyFieldX, kReadOnlyFieldY);
    RunCommand("save_as copy.txt");
    EXPECT_TRUE(WaitFor([&] { return ReadFile(dir_.File("copy.txt")) == "w" + text; }, kPatienceMs));
    EXPECT_EQ(StatusField("nx_read_only_after_save_as.png"), writable);
    Press(XK_Home, XK_Control_L);
    Type("c");
    Press(XK_s, XK_Control_L);
    EXPECT_TRUE(
        WaitFor([&] { return ReadFile(dir_.File("copy.txt")) == "cw" + text; }, kPatienceMs))
        << ReadFile(dir_.File("copy.txt"));

    // "name" retitles the window at once, before any save.
    RunCommand("name renamed.txt");
    EXPECT_TRUE(WaitFor([&] { return FocusTitle() == "Norvex - " + dir_.File("renamed.txt"); },
                        kPatienceMs))
        << FocusTitle();
    Leave();
}

// In read-only mode the replace commands change nothing, from the command line, the key
// (Ctrl+H) or the Search menu (Alt+S, R), and neither do undo and Ctrl+S: the message line says
// why. Back in read-write mode, Ctrl+S writes what was typed before read-only mode came on.
TEST_F(ReadOnlyUnderXvfb, TheReplaceCommandsAndUndoAreRefusedInReadOnlyMode) {
    std::string text;
    for (int line = 1; line <= 170; ++line) text += "line " + std::to_string(line) + "\n";
    std::ofstream(dir_.File("lines.txt")) << text;
    StartHoldingKeys("lines.txt");
    Type("w");
    Click(kReadOnlyFieldX, kReadOnlyFieldY);  // read-only now
    RunCommand("replace /line/LINE/");
    Shot("nx_read_only_replace_refused.png");
    RunCommand("replace_asking /line/LINE/");
    Press(XK_h, XK_Control_L);
    Press(XK_s, XK_Alt_L);
    Settle();
    Press(XK_r);
    Press(XK_z, XK_Control_L);
    Settle();
    // (The title ends with the mark of unsaved changes.)
    EXPECT_EQ(FocusTitle().rfind("Norvex - " + dir_.File("lines.txt"), 0), 0u)
        << "a form asked: " << FocusTitle();
    Press(XK_s, XK_Control_L);
    Settle();
    Shot("nx_read_only_undo_refused.png");
    EXPECT_EQ(ReadFile(dir_.File("lines.txt")), text) << "Ctrl+S wrote in read-only mode";
    EXPECT_EQ(FocusTitle().rfind("Norvex - " + dir_.File("lines.txt"), 0), 0u)
        << "a box came up: " << FocusTitle();
    Click(kReadOnlyFieldX, kReadOnlyFieldY);  // read-write again
    Press(XK_s, XK_Control_L);
    EXPECT_TRUE(WaitFor([&] { return ReadFile(dir_.File("lines.txt")) == "w" + text; },
                        kPatienceMs))
        << ReadFile(dir_.File("lines.txt")).substr(0, 40);
    Leave();
}

// A save whose folder went away fails: a box says which file was not saved, why, and that the
// buffer still holds the text; after it the text is still there and saves under another name.
// The file went with its folder, so the save first asks whether to write it all the same:
// Overwrite (Alt+O) goes on to the write that fails.
TEST_F(ReadOnlyUnderXvfb, AFailedSaveSaysSoInABox) {
    const std::string folder = dir_.File("gone");
    std::filesystem::create_directory(folder);
    std::ofstream(folder + "/f.txt") << "old\n";
    StartHoldingKeys("gone/f.txt");
    Type("new ");
    std::filesystem::remove_all(folder);
    Press(XK_s, XK_Control_L);
    ASSERT_TRUE(WaitFor([&] { return HasKeys("Save"); }, kPatienceMs))
        << "no question before writing over a file that changed; in front: " << FocusTitle();
    Press(XK_o, XK_Alt_L);
    EXPECT_TRUE(WaitFor([&] { return HasKeys("Not saved"); }, kPatienceMs))
        << "in front: " << FocusTitle();
    Shot("nx_save_failed_box.png");
    Press(XK_Return);
    EXPECT_TRUE(WaitFor([&] { return FocusTitle().rfind("Norvex", 0) == 0; }, kPatienceMs));
    RunCommand("save_as kept.txt");
    EXPECT_TRUE(
        WaitFor([&] { return ReadFile(dir_.File("kept.txt")) == "new old\n"; }, kPatienceMs))
        << ReadFile(dir_.File("kept.txt"));
    Leave();
}

// An editor that is gone left the new text of a save that did not finish in a temporary file,
// with its note: the next start offers it in a box, Yes opens it, and it is offered no more
// (the text itself stays where the box said).
TEST_F(ReadOnlyUnderXvfb, TheNextStartOffersTheTextOfASaveThatDidNotFinish) {
    const std::string per_user = dir_.path() + "/norvex-" + std::to_string(getuid());
    ASSERT_EQ(mkdir(per_user.c_str(), 0700), 0);
    const ScopedTmpDir own_tmpdir(dir_.path());
    const std::string file = dir_.File("doc.txt");
    std::ofstream(file) << "old\n";
    const std::string temp = per_user + "/$nrvsv.0";
    std::ofstream(temp) << "new\nold\n";
    struct stat st;
    ASSERT_EQ(stat(temp.c_str(), &st), 0);
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    waitpid(gone, nullptr, 0);
    const std::string note = per_user + "/$nrvus." + std::to_string(gone) + "." +
                             std::to_string(st.st_dev) + "." + std::to_string(st.st_ino);
    std::ofstream(note) << temp.size() << "\n" << temp << "\n" << file.size() << "\n" << file << "\n";

    editor_ = xvfb::Spawn({std::string(NX_TOOLS_DIR) + "/nx", "doc.txt"}, -1, false,
                          dir_.path().c_str())
                  .pid;
    ASSERT_GT(editor_, 0);
    EXPECT_TRUE(WaitFor([&] { return HasKeys("Unfinished save"); }, kPatienceMs))
        << "in front: " << FocusTitle();
    Shot("nx_unfinished_save_offer.png");
    Press(XK_Return);  // Yes
    EXPECT_TRUE(WaitFor([&] { return FocusTitle() == "Norvex - " + temp; }, kPatienceMs))
        << "in front: " << FocusTitle();
    EXPECT_FALSE(std::filesystem::exists(note));
    EXPECT_EQ(ReadFile(temp), "new\nold\n");
    EXPECT_EQ(ReadFile(file), "old\n");
    Leave();
}

// The same offer answered No: the text stays where the box said, and the note goes with the
// answer, so that no later start offers it again.
TEST_F(ReadOnlyUnderXvfb, ATextOfferedAtStartAndDeclinedIsNotOfferedAgain) {
    const std::string per_user = dir_.path() + "/norvex-" + std::to_string(getuid());
    ASSERT_EQ(mkdir(per_user.c_str(), 0700), 0);
    setenv("TMPDIR", dir_.path().c_str(), 1);
    const std::string file = dir_.File("doc.txt");
    std::ofstream(file) << "old\n";
    const std::string temp = per_user + "/$nrvsv.0";
    std::ofstream(temp) << "new\nold\n";
    struct stat st;
    ASSERT_EQ(stat(temp.c_str(), &st), 0);
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    waitpid(gone, nullptr, 0);
    const std::string note = per_user + "/$nrvus." + std::to_string(gone) + "." +
                             std::to_string(st.st_dev) + "." + std::to_string(st.st_ino);
    std::ofstream(note) << temp.size() << "\n" << temp << "\n" << file.size() << "\n" << file << "\n";

    editor_ = xvfb::Spawn({std::string(NX_TOOLS_DIR) + "/nx", "doc.txt"}, -1, false,
                          dir_.path().c_str())
                  .pid;
    ASSERT_GT(editor_, 0);
    EXPECT_TRUE(WaitFor([&] { return HasKeys("Unfinished save"); }, kPatienceMs))
        << "in front: " << FocusTitle();
    Shot("nx_unfinished_save_offer_declined.png");
    Press(XK_n, XK_Alt_L);  // No
    EXPECT_TRUE(WaitFor([&] { return !std::filesystem::exists(note); }, kPatienceMs))
        << "the answer No left the offer for the next start";
    EXPECT_TRUE(WaitFor([&] { return FocusTitle().rfind("Norvex - " + file, 0) == 0; },
                        kPatienceMs))
        << "in front: " << FocusTitle();
    EXPECT_EQ(ReadFile(temp), "new\nold\n") << "the text stays where the box said";
    EXPECT_EQ(ReadFile(file), "old\n");
    Leave();
    unsetenv("TMPDIR");
}

}  // namespace
