// Two editor programs on one private X server share the editor's own clipboard formats through
// the X clipboard: the description of a text copy made in the first with Ctrl+C reaches a
// second one, and form controls copied in the first paste into a form of the second. Small
// compiled macros run from the editors' command lines make the copies and show what the second
// editor found as the titles of forms, which the test reads off the X screen.
// The fixture brings the X headers after the test framework's, whose names they would spoil.
#include "tests/nx_xvfb_fixture.h"
// clang-format off
#include <signal.h>
#include <sys/wait.h>

#include <fstream>
#include <string>
#include <vector>
// clang-format on
#include "tools/nxtw/assembler.h"
#include "winsys/testing/png_io.h"

namespace {

using xvfb::kPatienceMs;

// Run from the first editor's command line: a form in design mode with one button, the button
// selected and given a default name, then copied.
constexpr char kCopyControls[] = R"(listing 1
global rc
global form
entry defmain main
proc main params 1
body
    push_short 2
    push_short 3
    push_str "Source"
    push_short 1500
    push_short 1500
    push_short 5000
    push_short 3000
    push_short 8320
    create_object 8
    push_var rc
    store form
    push_short 5
    push_var form
    push_str "Copied OK"
    push_short 300
    push_short 300
    push_short 1500
    push_short 450
    push_short 8256
    create_object 8
    push_short 1
    set_property 73
    default_control_name 0
    copy_controls 0
    push_short 0
    return
endproc
)";

// Run from the second editor's command line: a form in design mode, the clipboard's controls
// pasted into it, and a form titled with the pasted control's caption.
constexpr char kPasteControls[] = R"(listing 1
global rc
global caption
entry defmain main
proc main params 1
body
    push_short 2
    push_short 3
    push_str "Target"
    push_short 1500
    push_short 6000
    push_short 5000
    push_short 3000
    push_short 8320
    create_object 8
    paste 0
    get_property 29
    store caption
    push_short 2
    push_short 3
    push_var caption
    push_short 7500
    push_short 1500
    push_short 3000
    push_short 1500
    push_short 128
    create_object 8
    push_short 0
    return
endproc
)";

// Run from the second editor's command line: a form titled with the description beside the
// clipboard's text ("NXTEXT").
constexpr char kShowDescription[] = R"(listing 1
global rc
entry defmain main
proc main params 1
body
    push_short 2
    push_short 3
    push_str "NXTEXT"
    clipboard_format 1
    push_short 1500
    push_short 1500
    push_short 5000
    push_short 1500
    push_short 128
    create_object 8
    push_short 0
    return
endproc
)";

class ClipboardBetweenEditors : public xvfb::NxXvfbFixture {
  protected:
    ClipboardBetweenEditors() : NxXvfbFixture(800, 600, "nxclip") {}

    void TearDown() override {
        for (pid_t pid : others_) Stop(pid);
        if (editor_ > 0) {
            Stop(editor_);
            editor_ = -1;
        }
        NxXvfbFixture::TearDown();
    }
    // Assembles a listing into a module of the test folder; its path.
    std::string Module(const char* listing, const std::string& name) {
        Assembly module;
        AssemblyError error;
        if (!AssembleListing(listing, &module, &error)) {
            ADD_FAILURE() << name << " line " << error.line << ": " << error.message;
            return {};
        }
        const std::string path = dir_.File(name + ".ex");
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(module.file.data()),
                   std::streamsize(module.file.size()));
        return path;
    }
    // A second editor of its own, on a document of the test folder.
    pid_t StartSecond(const std::string& file) {
        const pid_t pid =
            xvfb::Spawn({std::string(NX_TOOLS_DIR) + "/nx", "+new", file}, -1, false,
                        dir_.path().c_str())
                .pid;
        if (pid > 0) others_.push_back(pid);
        return pid;
    }
    static void Stop(pid_t pid) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    // The targets the clipboard's owner offers, as xclip lists them.
    static std::string OfferedTargets() {
        const xvfb::Child c =
            xvfb::Spawn({"xclip", "-selection", "clipboard", "-t", "TARGETS", "-o"}, 1, false);
        if (c.pid < 0) return "<no xclip>";
        std::string out;
        char buffer[4096];
        for (ssize_t n; (n = read(c.fd, buffer, sizeof buffer)) > 0;) out.append(buffer, size_t(n));
        close(c.fd);
        waitpid(c.pid, nullptr, 0);
        return out;
    }
    bool Offers(const std::string& target) {
        return WaitFor([&] { return OfferedTargets().find(target) != std::string::npos; },
                       kPatienceMs);
    }
    // Gives the X keyboard focus to the editor whose main window shows the document, as a
    // click on it would; true once it has it.
    bool FocusEditorOf(const std::string& document) {
        const auto shows = [&](const std::string& title) {
            return title.rfind("Norvex", 0) == 0 && title.size() >= document.size() &&
                   title.compare(title.size() - document.size(), document.size(), document) == 0;
        };
        return WaitFor(
            [&] {
                Window root = 0, parent = 0, *children = nullptr;
                unsigned int count = 0;
                if (!XQueryTree(x_, DefaultRootWindow(x_), &root, &parent, &children, &count))
                    return false;
                for (unsigned int i = 0; i < count; ++i) {
                    char* name = nullptr;
                    XWindowAttributes a;
                    if (XGetWindowAttributes(x_, children[i], &a) && a.map_state == IsViewable &&
                        XFetchName(x_, children[i], &name) && name != nullptr && shows(name))
                        XSetInputFocus(x_, children[i], RevertToParent, CurrentTime);
                    if (name != nullptr) XFree(name);
                }
                if (children != nullptr) XFree(children);
                XFlush(x_);
                return shows(FocusTitle());
            },
            kPatienceMs);
    }
    // Runs a compiled macro file of the test folder from the focused editor's command line.
    void RunMacroFile(const std::string& name) {
        Press(XK_Escape);
        Settle();
        Type(name);
        Press(XK_Return);
        Settle();
    }
    void SaveScreen(const std::string& name) {
        winsys::WritePng(::testing::TempDir() + name, GrabScreen(0, 0, 800, 600));
    }

    std::vector<pid_t> others_;
};

TEST_F(ClipboardBetweenEditors, TheTextDescriptionAndCopiedControlsReachASecondEditor) {
    std::ofstream(dir_.File("a.txt")) << "hello\n";
    std::ofstream(dir_.File("b.txt")) << "second\n";
    ASSERT_FALSE(Module(kCopyControls, "copyctl").empty());
    ASSERT_FALSE(Module(kPasteControls, "pastectl").empty());
    ASSERT_FALSE(Module(kShowDescription, "showdesc").empty());
    setenv("VURIZORAVA", dir_.path().c_str(), 1);
    StartHoldingKeys("a.txt");

    // A text copy: the text for every program, the description for editors.
    Press(XK_Home);
    Press(XK_End, XK_Shift_L);
    Press(XK_c, XK_Control_L);
    Settle();
    ASSERT_TRUE(Offers("NORVEX_FORMAT:NORVEX TEXT")) << OfferedTargets();
    EXPECT_EQ(ClipboardOfOthers(), "hello");
    const std::string description = "pid=" + std::to_string(editor_) + " char";
    ASSERT_GT(StartSecond("b.txt"), 0);
    ASSERT_TRUE(FocusEditorOf("b.txt")) << "the second editor never took the keyboard";
    Settle();
    RunMacroFile("showdesc");
    EXPECT_TRUE(WaitFor([&] { return WindowShown(description); }, kPatienceMs))
        << "no form titled \"" << description << "\"";
    SaveScreen("clipboard_description.png");

    // Controls copied by a macro of the first editor paste into a form of the second one.
    ASSERT_TRUE(FocusEditorOf("a.txt"));
    Settle();
    RunMacroFile("copyctl");
    ASSERT_TRUE(Offers("NORVEX_FORMAT:NORVEX CONTROLS")) << OfferedTargets();
    EXPECT_EQ(OfferedTargets().find("UTF8_STRING"), std::string::npos)
        << "controls alone offer no text";
    ASSERT_TRUE(FocusEditorOf("b.txt"));
    Settle();
    RunMacroFile("pastectl");
    EXPECT_TRUE(WaitFor([&] { return WindowShown("Copied OK"); }, kPatienceMs))
        << "the pasted control's caption";
    EXPECT_TRUE(WindowShown("Target"));
    SaveScreen("clipboard_controls.png");
}

}  // namespace
