// Starting the engine headless: the command line and its options, the ini file's macro
// variables, the state file chosen and read, and the order of the first macros.
#include "engine/macro/modules/engine_startup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "common/error_codes.h"
#include "common/messages.h"
#include "common/tests/temp_dir.h"
#include "engine/macro/core/environment.h"
#include "engine/macro/testing/null_engine_start_host.h"
#include "engine/storage/text_storage.h"
#include "engine/storage/testing/text_storage_testing.h"
#include "machine.h"

using namespace ::engine;
using namespace ::common;
using namespace ::platform;

namespace {

// The init record's callbacks, recorded; ini sections read the simple way.
struct StartHost : NullEngineStartHost {
    std::vector<int32_t> errors;
    std::vector<std::string> forwarded;
    // Nonzero stands for a running instance that has taken the command line; with the default 0
    // the start goes on in this process.
    int32_t forward_answer = 0;
    std::vector<int32_t> exits;
    int32_t ForwardCommandLine(std::string_view line) override {
        forwarded.emplace_back(line);
        return forward_answer;
    }
    void ShowErrorMessage(int32_t status) override { errors.push_back(status); }
    // Only records the code. Control returns to the caller, so the code under test must stop by
    // its own return value.
    void ExitEditor(int32_t code) override { exits.push_back(code); }
    std::vector<ScreenGeometry> frames;
    void CreateMainFrames(const ScreenGeometry& geometry) override { frames.push_back(geometry); }
    // Walks the text line by line and collects the lines of the named section unparsed, with their
    // blanks and "=" signs. Empty lines are dropped, and a section that occurs twice yields the
    // lines of both.
    std::vector<std::string> IniSectionLines(std::string_view ini,
                                             std::string_view section) override {
        std::vector<std::string> lines;
        bool inside = false;
        size_t at = 0;
        while (at < ini.size()) {
            // Without a further newline find returns npos, which min cuts down to the text's size;
            // the last line is then taken whole, and the step past its end finishes the loop.
            const size_t end = std::min(ini.find('\n', at), ini.size());
            const std::string line(ini.substr(at, end - at));
            at = end + 1;
            if (line.starts_with('[')) {
                // A line that starts with a bracket either opens the wanted section or closes it,
                // and is itself not collected. The match is exact, so a trailing blank or carriage
                // return would make it fail.
                inside = line == "[" + std::string(section) + "]";
            } else if (inside && !line.empty()) {
                lines.push_back(line);
            }
        }
        return lines;
    }
};

// Three procedures append their mark to log, so its final text gives the order in which they ran.
// init and main are reached through the module's entry lines; _firstinit has no such line. main
// also keeps its parameter in main_arg.
constexpr std::string_view kStartModule = R"(
listing 1
global log = ""
global main_arg = ""
entry defmain main
entry definit init
proc main params 1
body
    push_var 0
    store main_arg
    push_var log
    push_str "main;"
    concat
    store log
    return_void
endproc
proc init
body
    push_var log
    push_str "init;"
    concat
    store log
    return_void
endproc
proc _firstinit command
body
    push_var log
    push_str "first;"
    concat
    store log
    push_short 0
    return
endproc
)";

class EngineStartup : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(InitEnvironment(&env_, nullptr), 0);
        m_.in.env = &env_;
        SetEnvValue(&env_, "PATH", "/usr/bin:/bin");
        Assembly a;
        AssemblyError e;
        ASSERT_TRUE(AssembleListing(kStartModule, &a, &e)) << e.line << ": " << e.message;
        // The file is closed at the end of this statement because the stream is a temporary, so a
        // later start reads it complete.
        std::ofstream(dir_.File("my.sta"), std::ios::binary)
            .write(reinterpret_cast<const char*>(a.file.data()), std::streamsize(a.file.size()));
        ASSERT_NE(getcwd(old_cwd_, sizeof old_cwd_), nullptr);
        // The tests name my.sta without a directory, which works only while the temporary
        // directory is the current one.
        ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    }
    void TearDown() override {
        // The working directory belongs to the whole process, so it must be put back for the tests
        // that follow.
        EXPECT_EQ(chdir(old_cwd_), 0);
        DestroyEnvironment(&env_);
    }

    // Runs a start with the program name put in front as word 0, and returns its status. state_,
    // host_ and env_ keep what an earlier start in the same test left in them.
    int32_t Start(std::vector<const char*> words) {
        words.insert(words.begin(), "nx");
        bool started = false;
        return StartEngine(m_.in, &state_, &host_, "/opt/norvex/bin/nx", int(words.size()),
                           words.data(), &started);
    }
    std::string Env(const char* name) {
        const char* v = GetEnvValue(&env_, name);
        // A std::string must not be built from a null pointer; the marker also makes an unset
        // variable differ from an empty one in a failure message.
        return v ? v : "<unset>";
    }

    TempDir dir_{"nxstart"};
    char old_cwd_[4096];
    EnvTable env_;
    StartHost host_;
    StartupState state_;
    // m_.in.env points at env_, so env_ has to be declared earlier: members are destroyed in
    // reverse order.
    Machine m_;
};

TEST_F(EngineStartup, FirstMacrosRunInOrderWithTheFileArguments) {
    EXPECT_EQ(Start({"-sc", "/cfg", "-x", "my.sta", "file.c"}), 0);
    EXPECT_EQ(Env("NORVEXCONFIG"), "/cfg");
    // The file arguments are gathered with a blank before each word, hence the leading blank here
    // and in the forwarded line.
    EXPECT_EQ(m_.Global("main_arg"), " file.c");
    // _firstinit before every definit, definit before defmain.
    EXPECT_EQ(m_.Global("log"), "first;init;main;");
    EXPECT_TRUE(host_.errors.empty());
    EXPECT_EQ(host_.forwarded, std::vector<std::string>{" file.c"});
    EXPECT_EQ(FindNameBytes(m_.in.names, "default-keys", 12, kNameEventTable), m_.in.default_keys);
    // A failed lookup gives 0, so without this check the comparison above would also hold if the
    // table had never been made.
    EXPECT_GT(m_.in.default_keys, 0);
}

TEST_F(EngineStartup, AMissingStateFileStopsTheStart) {
    // The value of an option may be joined to its letter, as here, or follow as the next word, as
    // in the other tests.
    EXPECT_EQ(Start({"-xmissing.sta", "file.c"}), 1);
    EXPECT_EQ(host_.errors, std::vector<int32_t>{kErrMacroFileNotFound});
    EXPECT_EQ(state_.state_file, "missing.sta");
}

TEST_F(EngineStartup, OptionsFollowFileNamesUntilAWordMatchesNone) {
    const struct {
        // The words come without the program name. norvex is the value for the NORVEX variable,
        // and the remaining fields are what the parse must leave in the state.
        std::vector<const char*> words;
        std::string norvex;
        std::string files;
        bool quiet;
        std::string hand_over;
        std::vector<std::string> unknown;
    } cases[] = {
        {{"-x", "my.sta", "file.c", "-q"}, "", " file.c", true, " file.c", {}},
        // An option nobody knows is left out and reported; it ends nothing.
        {{"-x", "my.sta", "-zz", "file.c", "-q"}, "", " file.c", true, " file.c", {"-zz"}},
        {{"-x", "my.sta", "-dash.txt", "b.c"}, "", " b.c", false, " b.c", {"-dash.txt"}},
        // The edit command's options still reach it.
        {{"-x", "my.sta", "b.c", "+d", "c.c"}, "", " b.c +d c.c", false, " b.c +d c.c", {}},
        // After "--" every word is a file name, quoted for the edit command.
        {{"-x", "my.sta", "--", "-dash.txt", "-q", "+d"}, "",
         " \"-dash.txt\" \"-q\" \"+d\"", false, " \"-dash.txt\" \"-q\" \"+d\"", {}},
        {{"-x", "my.sta", "a b.c"}, "-q", " \"a b.c\"", true, " \"a b.c\"", {}},
    };
    for (const auto& c : cases) {
        // A fresh state per case keeps options and file names from carrying over.
        StartupState state;
        // env_ is not reset between cases, so NORVEX stays "-q" once set. Only the last case sets
        // it; a case added after it would start out quiet.
        if (!c.norvex.empty()) SetEnvValue(&env_, "NORVEX", c.norvex.c_str());
        std::vector<const char*> words = c.words;
        words.insert(words.begin(), "nx");
        ASSERT_TRUE(ParseCommandLine(&state, &env_, &host_, "/opt/nx", int(words.size()),
                                     words.data()));
        EXPECT_EQ(state.file_arguments, c.files);
        EXPECT_EQ(state.quiet, c.quiet);
        EXPECT_EQ(state.hand_over, c.hand_over);
        EXPECT_EQ(state.unknown_options, c.unknown);
        EXPECT_EQ(state.state_file, "my.sta");
    }
    // A running instance that takes the command line ends this one; "+new" keeps it here.
    host_.forward_answer = 1;
    StartupState state;
    const char* words[] = {"nx", "file.c"};
    // False means that the caller must not go on starting; the exit code 0 has been handed to the
    // host.
    EXPECT_FALSE(ParseCommandLine(&state, &env_, &host_, "/opt/nx", 2, words));
    EXPECT_EQ(host_.exits, std::vector<int32_t>{0});
    const char* kept[] = {"nx", "+new", "file.c"};
    // The host would still answer 1, so it is "+new" alone that makes the parse succeed.
    EXPECT_TRUE(ParseCommandLine(&state, &env_, &host_, "/opt/nx", 3, kept));
}

TEST_F(EngineStartup, TheIniFileSetsEnvironmentAndMacroVariables) {
    // Blanks are put around the first "=" on purpose: the one before it is not part of the name
    // WHERE, while the one after it stays in the value.
    std::ofstream(dir_.File("norvex.ini"))
        << "[environment]\nWHERE = %HOME%/x\n[macro variables]\ned=%WHERE%/y\nlog=ini;\n";
    SetEnvValue(&env_, "HOME", "/home/me");
    SetEnvValue(&env_, "NORVEXCONFIG", dir_.path().c_str());
    EXPECT_EQ(Start({"-x", "my.sta"}), 0);
    EXPECT_EQ(Env("WHERE"), " /home/me/x");
    // The environment section takes effect before the macro variables are expanded, so %WHERE%
    // already has its value here, leading blank included.
    EXPECT_EQ(m_.Global("ed"), " /home/me/x/y");
    // The value from the ini file is in place before the first macro runs, and the macros append
    // to it.
    EXPECT_EQ(m_.Global("log"), "ini;first;init;main;");
    // Both come from the program path /opt/norvex/bin/nx: its directory with the slash kept, and
    // the parent of that directory without one.
    EXPECT_EQ(Env("NXDIR"), "/opt/norvex/bin/");
    EXPECT_EQ(Env("NXROOT"), "/opt/norvex");
}

// Without NORVEXCONFIG the settings live where the desktop keeps a user's settings:
// $XDG_CONFIG_HOME/norvex, else ~/.config/norvex; there the ini file is read and the user's own
// state file taken instead of the one beside the program.
TEST_F(EngineStartup, TheConfigurationDirectoryIsTheDesktopsPlaceWithoutNorvexConfig) {
    // GetConfigDir is called here without a start, so the directory it falls back to has to be
    // filled in by hand.
    state_.program_dir = "/opt/norvex/bin/";
    const struct {
        // want is the answer when the last argument is true, want_or_program when it is false.
        // They differ only in the last row, where no variable helps: the first is empty, the
        // second is the program's directory. An empty value counts as unset, and a relative
        // XDG_CONFIG_HOME is passed over for HOME.
        const char *config, *desktop, *home, *want, *want_or_program;
    } cases[] = {
        {"/cfg", "/xdg", "/home/me", "/cfg/", "/cfg/"},
        {nullptr, "/xdg", "/home/me", "/xdg/norvex/", "/xdg/norvex/"},
        {"", "", "/home/me", "/home/me/.config/norvex/", "/home/me/.config/norvex/"},
        {nullptr, "relative", "/home/me", "/home/me/.config/norvex/", "/home/me/.config/norvex/"},
        {nullptr, nullptr, nullptr, "", "/opt/norvex/bin/"},
    };
    for (const auto& c : cases) {
        for (const auto& [name, value] :
             {std::pair{"NORVEXCONFIG", c.config}, std::pair{"XDG_CONFIG_HOME", c.desktop},
              std::pair{"HOME", c.home}}) {
            if (value) {
                SetEnvValue(&env_, name, value);
            } else {
                // The variables are set in each row, if only to empty text, so that none keeps its
                // value from the row before.
                SetEnvValue(&env_, name, "");
            }
        }
        EXPECT_EQ(GetConfigDir(&env_, state_, true), c.want) << c.want_or_program;
        EXPECT_EQ(GetConfigDir(&env_, state_, false), c.want_or_program) << c.want;
    }
    const std::string home = dir_.File("home");
    const std::string settings = home + "/.config/norvex";
    // mkdir makes a single level, so the parents have to come first.
    ASSERT_EQ(mkdir(home.c_str(), 0700), 0);
    ASSERT_EQ(mkdir((home + "/.config").c_str(), 0700), 0);
    ASSERT_EQ(mkdir(settings.c_str(), 0700), 0);
    std::ofstream(settings + "/norvex.ini") << "[macro variables]\nlog=mine;\n";
    // The state file is moved, not copied: with no -x option the start can succeed only by finding
    // norvex.sta among the settings.
    ASSERT_EQ(rename(dir_.File("my.sta").c_str(), (settings + "/norvex.sta").c_str()), 0);
    SetEnvValue(&env_, "HOME", home.c_str());
    SetEnvValue(&env_, "XDG_CONFIG_HOME", "");
    SetEnvValue(&env_, "NORVEXCONFIG", "");
    EXPECT_EQ(Start({}), 0);
    EXPECT_EQ(m_.Global("log"), "mine;first;init;main;");
}

// "sm" sizes the text blocks before any file is loaded: 600 MB of text memory takes the largest
// blocks where the default takes the smallest.
TEST_F(EngineStartup, TheTextMemoryOptionChoosesTheBlockSize) {
    // The block size is shared by the whole process, so the default is set first; otherwise an
    // earlier test could decide the 8192 checked next.
    ASSERT_EQ(InitTextStorage(-1, nullptr, 0), 0);
    ASSERT_EQ(TextBlockDataSize(), 8192);
    EXPECT_EQ(Start({"-sm", "600", "-x", "my.sta"}), 0);
    EXPECT_EQ(TextBlockDataSize(), 53248);
    // Puts the default back for the tests that run later in this process.
    ASSERT_EQ(InitTextStorage(-1, nullptr, 0), 0);
}

TEST(ExpandEnvReferences, ReplacesNamedVariables) {
    EnvTable env;
    ASSERT_EQ(InitEnvironment(&env, nullptr), 0);
    SetEnvValue(&env, "A", "one");
    // Step by step: %A% becomes "one", the doubled sign becomes a single one, %UNSET% becomes
    // nothing, and the last sign, which has no partner, stays with the text after it.
    EXPECT_EQ(ExpandEnvReferences(&env, "x%A%y%%z%UNSET%w%open"), "xoney%zw%open");
    DestroyEnvironment(&env);
}

TEST(ParseScreenLine, RestoresTheStateLetterOnlyOnTheSameScreen) {
    ScreenGeometry g;
    // The line holds the screen's width and height, then x, y, width, height, icon x, icon y and
    // the state letter. The last two arguments are the size of the present screen.
    ParseScreenLine("SCREEN: 800 600 1 2 300 200 5 6 M", &g, 800, 600);
    EXPECT_EQ(g.width, 300);
    EXPECT_EQ(g.state_letter, 'M');
    // The same g is used again, so the letter M from the first line has to be cleared: 1024 by 768
    // is not 800 by 600. The geometry is taken all the same.
    ParseScreenLine("SCREEN: 1024 768 1 2 310 200 5 6 M", &g, 800, 600);
    EXPECT_EQ(g.width, 310);
    EXPECT_EQ(g.state_letter, 0);
    ScreenGeometry untouched;
    // The keyword must match exactly; with "SCREENS:" the line is ignored and the defaults remain.
    ParseScreenLine("SCREENS: 800 600 1 2 300 200 5 6 M", &untouched, 800, 600);
    EXPECT_EQ(untouched.width, kSystemPlacedGeometry);
}

TEST_F(EngineStartup, TheMainFramesAreMadeWithTheRestoredGeometry) {
    // Names the directory in which the start looks for qrestore.nrv; the file does not exist yet.
    SetEnvValue(&env_, "NORVEXRESTORE", dir_.path().c_str());
    EXPECT_EQ(Start({"-x", "my.sta"}), 0);
    ASSERT_EQ(host_.frames.size(), 1u);
    EXPECT_EQ(host_.frames[0].x, kSystemPlacedGeometry) << "nothing saved: the system places it";
    EXPECT_EQ(host_.frames[0].state_letter, 0);

    // The test host's screen is 0 by 0, so a line saved for that size restores its state.
    std::ofstream(dir_.File("qrestore.nrv")) << "SCREEN: 0 0 10 20 300 200 5 6 M\n";
    StartupState again;
    // Replaces what the first start left in state_, so the geometry below can come only from the
    // file.
    state_ = again;
    EXPECT_EQ(Start({"-x", "my.sta"}), 0);
    ASSERT_EQ(host_.frames.size(), 2u);
    const ScreenGeometry& g = host_.frames[1];
    EXPECT_EQ((std::vector<int32_t>{g.x, g.y, g.width, g.height, g.icon_x, g.icon_y}),
              (std::vector<int32_t>{10, 20, 300, 200, 5, 6}));
    EXPECT_EQ(g.state_letter, 'M');
}

}  // namespace
