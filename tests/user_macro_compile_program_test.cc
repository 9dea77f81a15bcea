// A user's macro typed by name in the whole program as the default start file starts it: the
// editor compiles a stale source with nxtw, and when nxtw refuses it, the user is shown nxtw's
// own words (file, line and fault), not only the status that the module was not made.
#include <fstream>
#include <string>

#include "engine/macro/core/environment.h"
#include "engine/macro/testing/command_line_testing.h"
#include "tests/default_macros_fixture.h"

using namespace ::engine;
using namespace ::common;
using namespace ::platform;

namespace {

using namespace default_macros;

class UserMacroCompile : public DefaultMacros {
  protected:
    void SetUp() override {
        DefaultMacros::SetUp();
        // The test runs in a process of its own, not beside nx: the editor's programs are
        // found along NORVEXBIN, as a user who installs them elsewhere sets it.
        ASSERT_EQ(SetEnvValue(EngineEnvironment(), "NORVEXBIN", NX_TOOLS_DIR), 0);
    }
    // As a macro's shell call runs a macro file by its path.
    int32_t RunFile(const std::string& path) {
        const int32_t status = ExecuteCommandString(*session.in, path, nullptr);
        Pump();
        return status;
    }
};

// Bad source: the compiler refuses the unknown opcode on line 5.
constexpr char kBadSource[] = R"(listing 1
entry defmain main
proc main params 1
body
    frobnicate 3
    push_short 0
    return
endproc
)";

TEST_F(UserMacroCompile, ARefusedSourceShowsWhatTheCompilerSaid) {
    const std::string source = dir.File("mine.e");
    std::ofstream(source, std::ios::binary) << kBadSource;
    EXPECT_EQ(RunFile(source), -3000);
    bool told = false;
    for (const std::string& box : g_boxes) {
        if (box.find("mine.e:5: unknown opcode 'frobnicate'") != std::string::npos) told = true;
    }
    EXPECT_TRUE(told) << "boxes shown: " << ::testing::PrintToString(g_boxes);
}

TEST_F(UserMacroCompile, AGoodSourceIsCompiledAndRunWithoutAWarning) {
    const std::string source = dir.File("fine.e");
    std::ofstream(source, std::ios::binary) << R"(listing 1
entry defmain main
proc main params 1
body
    push_short 7
    return
endproc
)";
    EXPECT_EQ(RunFile(source), 7);
    EXPECT_TRUE(g_boxes.empty()) << ::testing::PrintToString(g_boxes);
    std::ifstream compiled(dir.File("fine.ex"));
    EXPECT_TRUE(compiled.good());
}

}  // namespace
