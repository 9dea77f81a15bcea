// The program's help services: an index command starts its program with the topic as exactly
// one argument, whatever the topic holds, and never through a shell; books (found on the shelf)
// and help libraries go to the help viewer.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "common/error_codes.h"
#include "desktop/frontend/help/help_dispatcher.h"
#include "desktop/frontend/help/help_index.h"
#include "desktop/frontend/help/help_program_services.h"
#include "desktop/frontend/help/help_viewer_services.h"

namespace desktop {

namespace {

namespace fs = std::filesystem;

class HelpProgramServicesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::path(::testing::TempDir()) / ("helprun_" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // Writes each argument on a line of its own, into the file named first.
        const fs::path script = dir_ / "showargs";
        std::ofstream(script) << "#!/bin/sh\nout=$1\nshift\nprintf '%s\\n' \"$@\" > \"$out.tmp\"\n"
                                 "mv \"$out.tmp\" \"$out\"\n";
        chmod(script.c_str(), 0755);
        HelpCommandRunner runner;
        runner.directories = [this] { return dir_.string(); };
        runner.run_macro_file = [this](const std::string& file, std::string_view arguments) {
            macro_runs_.push_back(file + " | " + std::string(arguments));
            return 0;
        };
        services_ = MakeProgramHelpServices(std::move(runner));
        SetHelpServices(services_.get());
        // The test decides which viewer there is: the program's, installed with the controls
        // by an earlier test of this process, needs a running window system.
        saved_viewer_ = CurrentHelpViewerServices();
        SetHelpViewerServices(nullptr);
        HelpIndexes().Clear();
        setenv(kBookshelfVariable, dir_.c_str(), 1);
    }
    void TearDown() override {
        SetHelpServices(nullptr);
        SetHelpViewerServices(saved_viewer_);
        HelpIndexes().Clear();
        unsetenv(kBookshelfVariable);
        fs::remove_all(dir_);
    }
    // The file's text once it is there (within 30 s: a loaded machine may be slow to start the
    // program that writes it).
    std::string AwaitFile(const fs::path& path) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!fs::exists(path) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path dir_;
    std::unique_ptr<HelpServices> services_;
    std::vector<std::string> macro_runs_;
    HelpViewerServices* saved_viewer_ = nullptr;
};

TEST_F(HelpProgramServicesTest, TheTopicIsOneArgumentAndNothingElse) {
    const fs::path out = dir_ / "out";
    const fs::path planted = dir_ / "planted";
    std::ofstream(dir_ / "run.ndx") << "(*,showargs " << out.string() << " first ~ last)\n";
    const std::string topic =
        "it's \"quoted\"; touch " + planted.string() + " $(touch " + planted.string() + ") `x` \\";
    ASSERT_EQ(ShowHelp("run.ndx", topic, kHelpKey), 0);
    EXPECT_EQ(AwaitFile(out), "first\n" + topic + "\nlast\n");
    EXPECT_FALSE(fs::exists(planted));
}

TEST_F(HelpProgramServicesTest, UnknownProgramsAndMacroFiles) {
    std::ofstream(dir_ / "run.ndx") << "(gone,nosuchprogram ~)(macro,helper ~ x)\n";
    EXPECT_EQ(ShowHelp("run.ndx", "gone", kHelpKey), kErrUnknownCommand);
    std::ofstream(dir_ / "helper.ex") << "compiled";
    EXPECT_EQ(ShowHelp("run.ndx", "macro", kHelpKey), 0);
    ASSERT_EQ(macro_runs_.size(), 1u);
    EXPECT_EQ(macro_runs_[0], (dir_ / "helper.ex").string() + " | \"macro\" x");
}

// The viewer double: what it was asked to show, and its answers.
class RecordingViewer final : public HelpViewerServices {
  public:
    int32_t ShowBookTopic(const std::vector<std::string>& books, std::string_view topic) override {
        std::string line;
        for (const std::string& b : books) line += fs::path(b).filename().string() + " ";
        calls.push_back("book " + line + "@ " + std::string(topic));
        return 0;
    }
    bool CreateHelpInstance(std::string_view library, std::string_view title) override {
        calls.push_back("instance " + fs::path(library).filename().string() + " " +
                        std::string(title));
        return accept_instance;
    }
    bool ShowHelpContents() override { return Call("contents"); }
    bool ShowHelpForHelp() override { return Call("help for help"); }
    bool ShowHelpIndex() override { return Call("index"); }
    bool ShowHelpPanel(int32_t n) override { return Call("panel " + std::to_string(n)); }
    bool ShowHelpPanelNamed(std::string_view name) override {
        return Call("panel " + std::string(name));
    }

    std::vector<std::string> calls;
    bool accept_instance = true;

  private:
    bool Call(const std::string& what) {
        calls.push_back(what);
        return true;
    }
};

TEST_F(HelpProgramServicesTest, BooksAndLibrariesGoToTheHelpViewer) {
    // Without a viewer, books and help libraries are unavailable; a missing book is missing.
    std::ofstream(dir_ / "guide.inf") << "book";
    EXPECT_EQ(ShowHelp("guide.inf", "x", kHelpKey), kErrSystemCallFailed);
    EXPECT_EQ(ShowHelp("gone.inf", "x", kHelpKey), kErrFileNotFound);

    RecordingViewer viewer;
    SetHelpViewerServices(&viewer);
    std::ofstream(dir_ / "another.inf") << "book";
    std::ofstream(dir_ / "notes.txt") << "no book";
    std::ofstream(dir_ / "lib.hlp") << "library";
    setenv("HELP", dir_.c_str(), 1);
    // A book found on the shelf; "/" is every book of the shelf, sorted by name.
    EXPECT_EQ(ShowHelp("guide.inf", "Some topic", kHelpKey), 0);
    EXPECT_EQ(ShowHelp("/", "x y", kHelpKey), 0);
    EXPECT_EQ(ShowHelp("/", "x", kHelpContents), kErrStringNotFound);  // books take topics only
    // A library: the instance, then the request; the instance refused is -2087.
    EXPECT_EQ(ShowHelp("lib.hlp", "", kHelpContents), 0);
    EXPECT_EQ(ShowHelp("lib.hlp", "", kHelpIndex), 0);
    EXPECT_EQ(ShowHelp("lib.hlp", "", kHelpHelpOnHelp), 0);
    EXPECT_EQ(ShowHelp("lib.hlp", "12", kHelpKey), 0);
    EXPECT_EQ(ShowHelp("lib.hlp", "Keys", kHelpKey), 0);
    viewer.accept_instance = false;
    EXPECT_EQ(ShowHelp("lib.hlp", "", kHelpContents), kErrSystemCallFailed);
    SetHelpViewerServices(nullptr);
    unsetenv("HELP");
    EXPECT_EQ(viewer.calls,
              (std::vector<std::string>{
                  "book guide.inf @ Some topic", "book another.inf guide.inf @ x y",
                  "instance lib.hlp Norvex", "contents", "instance lib.hlp Norvex", "index",
                  "instance lib.hlp Norvex", "help for help", "instance lib.hlp Norvex",
                  "panel 12", "instance lib.hlp Norvex", "panel Keys", "instance lib.hlp Norvex"}));
}

}  // namespace

}  // namespace desktop
