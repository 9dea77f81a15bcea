// What the engine's start sets up besides the first macros: the lexer color maps of main and
// embedded-language text, and the spell checker's file names.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <map>

#include "common/tests/temp_dir.h"
#include "engine/editing/spelling/spell_checker.h"
#include "engine/macro/core/environment.h"
#include "engine/macro/modules/engine_startup.h"
#include "engine/macro/testing/null_engine_start_host.h"
#include "machine.h"

using namespace ::engine;
using namespace ::common;
using namespace ::platform;

namespace {

// Keeps the last color given for a slot, keyed by slot, so the order of the calls does not matter
// to the test but a missing or extra slot does.
struct ColorMapHost : NullEngineStartHost {
    std::map<int32_t, int32_t> main, embedded;
    std::vector<int32_t> errors;
    void SetLexerColorMap(int32_t slot, int32_t color) override { main[slot] = color; }
    void SetEmbeddedColorMap(int32_t slot, int32_t color) override { embedded[slot] = color; }
    void ShowErrorMessage(int32_t status) override { errors.push_back(status); }
};

// The smallest module the start needs here: one definit entry that does nothing, so that what the
// test sees comes from the engine's own set-up.
constexpr std::string_view kModule = R"(
listing 1
entry definit init
proc init
body
    return_void
endproc
)";

TEST(EngineStartSetUp, LexerColorMapsAndSpellFileNames) {
    TempDir dir{"nxstartcolours"};
    Assembly a;
    AssemblyError e;
    ASSERT_TRUE(AssembleListing(kModule, &a, &e)) << e.line << ": " << e.message;
    const std::string state_file = dir.File("start.sta");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before StartEngine reads it.
    std::ofstream(state_file, std::ios::binary)
        .write(reinterpret_cast<const char*>(a.file.data()), std::streamsize(a.file.size()));
    EnvTable env;
    ASSERT_EQ(InitEnvironment(&env, nullptr), 0);
    SetEnvValue(&env, "PATH", "/usr/bin:/bin");
    Machine m;
    m.in.env = &env;
    // The spell checker is shared by the whole process. Emptying this name makes the check below
    // show that the start fills it in, not that it was still there.
    TheSpellChecker().file_names[kSpellUser2].clear();  // as if a macro had emptied it

    ColorMapHost host;
    StartupState state;
    const char* words[] = {"nx", "-x", state_file.c_str()};
    bool started = false;
    EXPECT_EQ(StartEngine(m.in, &state, &host, "/opt/norvex/bin/nx", 3, words, &started), 0);
    EXPECT_TRUE(started);
    EXPECT_TRUE(host.errors.empty());

    const std::map<int32_t, int32_t> main = {{0, 2},   {1, 12},  {2, 17},  {3, 19},  {4, 20},
                                             {5, 21},  {6, 22},  {7, 18},  {8, 23},  {9, 24},
                                             {10, 25}, {11, 26}, {12, 28}, {13, 32}};
    EXPECT_EQ(host.main, main);
    // An embedded slot takes the embedded color (n + 35) of its main slot's entry.
    ASSERT_EQ(host.embedded.size(), main.size());
    // Slot 0 has main color 2 and so embedded color 37; slot 13 has 32 and 67. A slot missing from
    // the embedded map would be inserted as 0 by the lookup and fail the comparison.
    for (const auto& [slot, color] : main) EXPECT_EQ(host.embedded[slot], color + 35) << slot;
    EXPECT_EQ(TheSpellChecker().file_names[kSpellUser2], "userdct2.lst");
    EXPECT_EQ(TheSpellChecker().file_names[kSpellCommon], "scommon.lst");
    DestroyEnvironment(&env);
}

}  // namespace
