// The program's help services: an index command starts its program with the topic as exactly
// one argument, whatever the topic holds, and never through a shell.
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
#include "pm/frontend/help_dispatcher.h"
#include "pm/frontend/help_index.h"
#include "pm/frontend/help_program_services.h"

namespace {

namespace fs = std::filesystem;

// Runs index commands through the services ShowHelp uses, with a private directory holding the
// index files, a script that records its arguments and a macro file. A started program is observed
// through the file it writes, a macro file through the strings the runner callback collects in
// macro_runs_. SetUp installs the services globally before a test calls ShowHelp, and TearDown
// takes them out again.
class HelpProgramServicesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::path(::testing::TempDir()) / ("helprun_" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // Writes each argument on a line of its own, into the file named first.
        const fs::path script = dir_ / "showargs";
        // The text goes to a temporary name and is then renamed, so AwaitFile, which reads as soon
        // as the name exists, cannot catch it half written.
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
        HelpIndexes().Clear();
        setenv(kBookshelfVariable, dir_.c_str(), 1);
    }
    void TearDown() override {
        // SetHelpServices was given a plain pointer while services_ keeps ownership, so it is
        // cleared before the fixture's members are destroyed.
        SetHelpServices(nullptr);
        HelpIndexes().Clear();
        unsetenv(kBookshelfVariable);
        fs::remove_all(dir_);
    }
    // The file's text once it is there (within 10 s).
    std::string AwaitFile(const fs::path& path) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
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
};

TEST_F(HelpProgramServicesTest, TheTopicIsOneArgumentAndNothingElse) {
    const fs::path out = dir_ / "out";
    const fs::path planted = dir_ / "planted";
    std::ofstream(dir_ / "run.ndx") << "(*,showargs " << out.string() << " first ~ last)\n";
    // Quotes, a semicolon, both forms of command substitution and a trailing backslash: a shell
    // parsing this would split it or run touch and create the planted file.
    const std::string topic =
        "it's \"quoted\"; touch " + planted.string() + " $(touch " + planted.string() + ") `x` \\";
    // The topic replaces ~, and the script shifts off the output path, leaving three lines: first,
    // the topic unchanged, last.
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
    // The name helper resolves to helper.ex in the runner's directory and goes to the callback
    // instead of a new process. Here ~ becomes the topic in double quotes, so "helper ~ x" arrives
    // as "macro" x.
    EXPECT_EQ(macro_runs_[0], (dir_ / "helper.ex").string() + " | \"macro\" x");
    // No viewer yet for books and help libraries.
    EXPECT_EQ(ShowHelp("guide.inf", "x", kHelpKey), kErrSystemCallFailed);
}

}  // namespace
