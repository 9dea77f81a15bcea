// The editor program on a private X server while other programs change its files: a file
// written in place by dd after the load, a file replaced by a rename, two editors on one file;
// and names that are no regular files or begin with '-'. Keys go in through the X test
// extension, files are checked byte for byte, and the boxes asked are saved as PNGs.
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
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/tests/temp_dir.h"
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

// Whether the process holds a descriptor open on the file: a buffer still reading its file
// lazily does; one that read it all ahead does not.
bool HoldsOpen(pid_t pid, const std::string& path) {
    std::error_code ec;
    const std::filesystem::path fds = "/proc/" + std::to_string(pid) + "/fd";
    for (const auto& entry : std::filesystem::directory_iterator(fds, ec)) {
        std::error_code link_error;
        if (std::filesystem::read_symlink(entry.path(), link_error) == path) return true;
    }
    return false;
}

// The numbered lines a file of about `bytes` holds.
std::string NumberedLines(size_t bytes) {
    std::string text;
    for (int line = 1; text.size() < bytes; ++line) text += "line " + std::to_string(line) + "\n";
    return text;
}

class FilesOnDiskUnderXvfb : public xvfb::NxXvfbFixture {
  protected:
    FilesOnDiskUnderXvfb() : NxXvfbFixture(kScreenWidth, kScreenHeight, "nxdisk") {}

    void TearDown() override {
        for (pid_t pid : editors_) xvfb::AwaitExit(pid, 100);
        NxXvfbFixture::TearDown();
    }

    // An editor of its own (never handing its files to another) on the words.
    pid_t StartEditor(const std::vector<std::string>& words) {
        std::vector<std::string> argv = {std::string(NX_TOOLS_DIR) + "/nx", "+new"};
        argv.insert(argv.end(), words.begin(), words.end());
        const pid_t pid = xvfb::Spawn(argv, -1, false, dir_.path().c_str()).pid;
        if (pid > 0) editors_.push_back(pid);
        return pid;
    }
    // The editor started on the file, once its window has the keys.
    pid_t StartOn(const std::string& name) {
        const pid_t pid = StartEditor({name});
        EXPECT_GT(pid, 0);
        EXPECT_TRUE(WaitFor([&] { return FocusTitle() == "Norvex - " + dir_.File(name); },
                            kPatienceMs))
            << "in front: " << FocusTitle();
        Settle();
        return pid;
    }
    // Leaves the editor, which must end on its own (Alt+F4; nothing is unsaved).
    void Leave(pid_t pid) {
        Press(XK_F4, XK_Alt_L);
        EXPECT_EQ(xvfb::AwaitExit(pid, kPatienceMs), 0);
        std::erase(editors_, pid);
    }

    Window FocusWindow() {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(x_, &focus, &revert);
        return focus;
    }
    // Here the X keyboard focus alone tells whether a window has the keys.
    bool HasKeys(const std::string& title) { return FocusTitle() == title; }

    void Click(int x, int y) {
        XTestFakeMotionEvent(x_, -1, x, y, CurrentTime);
        XTestFakeButtonEvent(x_, 1, True, CurrentTime);
        XTestFakeButtonEvent(x_, 1, False, CurrentTime);
        XFlush(x_);
    }
    void RunCommand(const std::string& command) {
        Click(kCommandLineX, kCommandLineY);
        Settle();
        Type(command);
        Press(XK_Return);
        Settle();
    }
    // Ctrl+S, then the box that asks (captioned `caption`) once it has the keys.
    void SaveAndAwaitBox(const std::string& caption) {
        Press(XK_s, XK_Control_L);
        EXPECT_TRUE(WaitFor([&] { return HasKeys(caption); }, kPatienceMs))
            << "no box \"" << caption << "\"; in front: " << FocusTitle();
        Settle();
    }
    // A box's button chosen by its letter; then the box is gone.
    void Answer(const std::string& caption, KeySym letter) {
        Press(letter, XK_Alt_L);
        EXPECT_TRUE(WaitFor([&] { return !HasKeys(caption); }, kPatienceMs));
        Settle();
    }
    void Screenshot(const std::string& name) {
        Settle();
        const winsys::Surface surface = GrabScreen(0, 0, kScreenWidth, kScreenHeight);
        EXPECT_TRUE(winsys::WritePng(::testing::TempDir() + name, surface));
    }
    // The editor read the whole file ahead: it holds nothing open on it any more.
    void AwaitReadAhead(pid_t pid, const std::string& path) {
        EXPECT_TRUE(WaitFor([&] { return !HoldsOpen(pid, path); }, kPatienceMs))
            << "the file is still read lazily";
    }

    std::vector<pid_t> editors_;
};

// The steps: a file opened, one character typed, then another program writes over its
// start in place (dd conv=notrunc). The buffer still holds every byte it showed: another name
// takes it without a word; the file's own name asks first, and Cancel leaves the other
// program's bytes; Overwrite writes the buffer.
TEST_F(FilesOnDiskUnderXvfb, AFileWrittenInPlaceByAnotherProgramStaysSavable) {
    for (const size_t size : {size_t(10) << 10, size_t(3) << 20}) {
        SCOPED_TRACE(size);
        const std::string name = "inplace" + std::to_string(size) + ".txt";
        const std::string original = NumberedLines(size);
        std::ofstream(dir_.File(name)) << original;
        const pid_t pid = StartOn(name);
        Type("t");
        Settle();
        AwaitReadAhead(pid, dir_.File(name));
        ASSERT_EQ(std::system(("printf 'EXTERNAL EDIT\\n' | dd of=" + dir_.File(name) +
                               " conv=notrunc status=none")
                                  .c_str()),
                  0);
        const std::string theirs = ReadFile(dir_.File(name));
        ASSERT_NE(theirs, original);

        const std::string other = "other" + std::to_string(size) + ".txt";
        RunCommand("save " + other);
        EXPECT_TRUE(WaitFor([&] { return ReadFile(dir_.File(other)) == "t" + original; },
                            kPatienceMs))
            << "other.txt holds " << ReadFile(dir_.File(other)).size() << " bytes";

        SaveAndAwaitBox("Save");
        if (size < 20000) Screenshot("files_on_disk_overwrite_question.png");
        Press(XK_Escape);  // Cancel
        EXPECT_TRUE(WaitFor([&] { return FocusTitle().rfind("Norvex", 0) == 0; }, kPatienceMs));
        Settle();
        EXPECT_EQ(ReadFile(dir_.File(name)), theirs) << "Cancel wrote the file";
        SaveAndAwaitBox("Save");
        Answer("Save", XK_o);
        EXPECT_TRUE(WaitFor([&] { return ReadFile(dir_.File(name)) == "t" + original; },
                            kPatienceMs));
        Leave(pid);
    }
}

// A file replaced by a rename (another program's save): Save As... in the question opens the
// Save As form, and the buffer goes to the name given there; the other program's file stays.
TEST_F(FilesOnDiskUnderXvfb, AFileReplacedByARenameIsNotOverwrittenWithoutAWord) {
    std::ofstream(dir_.File("moved.txt")) << "mine\n";
    const pid_t pid = StartOn("moved.txt");
    Type("x");
    Settle();
    std::ofstream(dir_.File("moved.new")) << "theirs\n";
    ASSERT_EQ(std::rename(dir_.File("moved.new").c_str(), dir_.File("moved.txt").c_str()), 0);
    SaveAndAwaitBox("Save");
    Answer("Save", XK_a);
    EXPECT_TRUE(WaitFor([&] { return HasKeys("Save As"); }, kPatienceMs))
        << "in front: " << FocusTitle();
    Settle();
    Type("kept.txt");
    Press(XK_Return);
    EXPECT_TRUE(WaitFor([&] { return ReadFile(dir_.File("kept.txt")) == "xmine\n"; }, kPatienceMs));
    EXPECT_EQ(ReadFile(dir_.File("moved.txt")), "theirs\n");
    EXPECT_TRUE(WaitFor([&] { return FocusTitle() == "Norvex - " + dir_.File("kept.txt"); },
                        kPatienceMs))
        << "in front: " << FocusTitle();
    Settle();
    Leave(pid);
}

// Two editors on one file. B saves; A, unmodified, coming forward offers the reload, and after
// it saves without a question; B, coming forward again, is offered the reload, says No, and
// its next save asks before it writes over A's text (its cursor stays after its own "b").
TEST_F(FilesOnDiskUnderXvfb, TwoEditorsOnOneFileNeverOverwriteEachOtherSilently) {
    std::ofstream(dir_.File("shared.txt")) << "shared\n";
    const pid_t a = StartOn("shared.txt");
    const Window a_window = FocusWindow();
    const pid_t b = StartEditor({"shared.txt"});
    ASSERT_GT(b, 0);
    ASSERT_TRUE(WaitFor([&] { return FocusWindow() != a_window && HasKeys("Norvex - " + dir_.File("shared.txt")); },
                        kPatienceMs))
        << "in front: " << FocusTitle();
    const Window b_window = FocusWindow();
    Settle();
    Type("b");
    Press(XK_s, XK_Control_L);
    ASSERT_TRUE(WaitFor([&] { return ReadFile(dir_.File("shared.txt")) == "bshared\n"; },
                        kPatienceMs));
    Settle();

    const std::string changed = "File changed on disk";
    XSetInputFocus(x_, a_window, RevertToParent, CurrentTime);
    XFlush(x_);
    ASSERT_TRUE(WaitFor([&] { return HasKeys(changed); }, kPatienceMs))
        << "A offered no reload; in front: " << FocusTitle();
    Screenshot("files_on_disk_reload_question.png");
    Answer(changed, XK_y);
    EXPECT_TRUE(WaitFor([&] { return FocusWindow() == a_window; }, kPatienceMs));
    Settle();
    Type("a");
    Press(XK_s, XK_Control_L);
    EXPECT_TRUE(WaitFor([&] { return ReadFile(dir_.File("shared.txt")) == "abshared\n"; },
                        kPatienceMs))
        << "A saved " << ReadFile(dir_.File("shared.txt"));

    XSetInputFocus(x_, b_window, RevertToParent, CurrentTime);
    XFlush(x_);
    ASSERT_TRUE(WaitFor([&] { return HasKeys(changed); }, kPatienceMs))
        << "B offered no reload; in front: " << FocusTitle();
    Answer(changed, XK_n);
    EXPECT_TRUE(WaitFor([&] { return FocusWindow() == b_window; }, kPatienceMs));
    Settle();
    Type("c");
    SaveAndAwaitBox("Save");
    Press(XK_Escape);
    EXPECT_TRUE(WaitFor([&] { return FocusWindow() == b_window; }, kPatienceMs));
    Settle();
    EXPECT_EQ(ReadFile(dir_.File("shared.txt")), "abshared\n") << "B wrote over A's text";
    SaveAndAwaitBox("Save");
    Answer("Save", XK_o);
    EXPECT_TRUE(WaitFor([&] { return ReadFile(dir_.File("shared.txt")) == "bcshared\n"; },
                        kPatienceMs));
    Leave(b);
    XSetInputFocus(x_, a_window, RevertToParent, CurrentTime);
    XFlush(x_);
    // A is unmodified: it offers the reload of B's last save again; No, and it leaves.
    ASSERT_TRUE(WaitFor([&] { return HasKeys(changed); }, kPatienceMs));
    Answer(changed, XK_n);
    Leave(a);
}

// A FIFO named on the command line: the editor never waits on it. Without a display the start
// ends at once; with one the window comes up with a new document and says why.
TEST_F(FilesOnDiskUnderXvfb, AFifoIsNeverWaitedOn) {
    ASSERT_EQ(mkfifo(dir_.File("pipe").c_str(), 0600), 0);
    setenv("NORVEX_HEADLESS", "1", 1);
    const pid_t headless = StartEditor({"pipe"});
    unsetenv("NORVEX_HEADLESS");
    ASSERT_GT(headless, 0);
    EXPECT_EQ(xvfb::AwaitExit(headless, kPatienceMs), 0) << "the start waited on the FIFO";
    std::erase(editors_, headless);

    const pid_t shown = StartEditor({"pipe"});
    ASSERT_GT(shown, 0);
    EXPECT_TRUE(WaitFor([&] { return FocusTitle().rfind("Norvex", 0) == 0; }, kPatienceMs))
        << "no window; in front: " << FocusTitle();
    Settle();
    Screenshot("files_on_disk_fifo.png");
    Leave(shown);
}

// A file whose name begins with '-' is named after "--"; the same word without it is an
// unknown option, said on the standard error.
TEST_F(FilesOnDiskUnderXvfb, ADashFileIsNamedAfterTwoDashesAndUnknownOptionsAreReported) {
    std::ofstream(dir_.File("-dash.txt")) << "dash\n";
    setenv("NORVEX_HEADLESS", "1", 1);
    const xvfb::Child told = xvfb::Spawn({std::string(NX_TOOLS_DIR) + "/nx", "+new", "-dash.txt"},
                                         2, false, dir_.path().c_str());
    unsetenv("NORVEX_HEADLESS");
    ASSERT_GT(told.pid, 0);
    const std::string said = xvfb::ReadLine(told.fd, kPatienceMs);
    EXPECT_NE(said.find("Unknown option -dash.txt"), std::string::npos) << said;
    close(told.fd);
    EXPECT_EQ(xvfb::AwaitExit(told.pid, kPatienceMs), 0);

    const pid_t pid = StartEditor({"--", "-dash.txt"});
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(WaitFor([&] { return FocusTitle() == "Norvex - " + dir_.File("-dash.txt"); },
                        kPatienceMs))
        << "in front: " << FocusTitle();
    Settle();
    Type("x");
    Press(XK_s, XK_Control_L);
    EXPECT_TRUE(WaitFor([&] { return ReadFile(dir_.File("-dash.txt")) == "xdash\n"; },
                        kPatienceMs));
    Leave(pid);
}

}  // namespace
