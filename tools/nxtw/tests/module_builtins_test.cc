// The module built-ins: loading, unloading and reloading by file name, and compiling sources
// that are newer than their modules (nxtw stands in for the compiler: the listing is the
// source).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/error_codes.h"
#include "common/tests/temp_dir.h"
#include "machine.h"

using namespace ::common;
using namespace ::platform;

namespace {

// A host whose compiler is the assembler, run in-process.
struct CompilingHost : ScriptedMacroHost {
    std::vector<std::string> compiled;
    int32_t RunCompiler(std::string_view source) override {
        compiled.emplace_back(source);
        std::ifstream in{std::string(source)};
        std::stringstream text;
        text << in.rdbuf();
        Assembly a;
        AssemblyError e;
        if (!AssembleListing(text.str(), &a, &e)) return kErrIncorrectVersion;
        std::ofstream out(CompiledModulePath(source), std::ios::binary);
        out.write(reinterpret_cast<const char*>(a.file.data()), std::streamsize(a.file.size()));
        return 0;
    }
};

class ModuleBuiltins : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(dir_.path().empty());
        m_.in.host = &host_;
    }

    void WriteSource(const std::string& name, int32_t version) {
        std::ofstream f(dir_.File(name));
        f << "listing 1\nproc version\n push_short " << version << "\n return\nendproc\n";
    }
    // Sets the source's modification time `seconds` from now.
    void Touch(const std::string& name, int seconds) {
        std::filesystem::last_write_time(
            dir_.File(name),
            std::filesystem::file_time_type::clock::now() + std::chrono::seconds(seconds));
    }
    // A module that runs the built-ins on a file list (given in `words`).
    void LoadDriver(const std::string& words) {
        ASSERT_TRUE(m_.Load(R"(
global _loadrc
extern version
proc load
    push_str ")" + words + R"("
    load_module 1
    push_var _loadrc
    return
endproc
proc unload
    push_str ")" + words + R"("
    push_str "u"
    load_module 2
    push_var _loadrc
    return
endproc
proc reload_and_call
    push_str ")" + words + R"("
    push_str "R"
    load_module 2
    call 0 version
    return
endproc
proc call_version
    call 0 version
    return
endproc
proc compile
    push_str ")" + words + R"("
    compile_modules 1
    push_var rc
    return
endproc
global rc
)",
                            "driver.ex"));
    }

    TempDir dir_{"nxtw-load-"};
    CompilingHost host_;
    Machine m_;
};

TEST_F(ModuleBuiltins, LoadCompilesAnOldModuleOnceAndRefusesASecondLoad) {
    WriteSource("lib.e", 1);
    {
        std::ofstream old(dir_.File("lib.ex"), std::ios::binary);
        old << "an old module";  // not of this version: compiled again from lib.e
    }
    LoadDriver(dir_.File("lib"));
    EXPECT_EQ(m_.Run("load"), 0);
    ASSERT_EQ(host_.compiled.size(), 1u);
    EXPECT_EQ(host_.compiled[0], dir_.File("lib.e"));
    EXPECT_EQ(m_.Run("call_version"), 1);
    EXPECT_EQ(m_.Run("load"), kErrModuleAlreadyLoaded);
    EXPECT_EQ(m_.Run("unload"), 0);
    EXPECT_EQ(FindModuleIndex(m_.in, dir_.File("lib.ex")), kErrFileNotFound);
    EXPECT_EQ(m_.Run("call_version"), kErrProcedureNotFound);  // the name stays, undefined
    EXPECT_EQ(m_.Run("unload"), kErrFileNotFound);
}

TEST_F(ModuleBuiltins, ReloadWaitsUntilTheMacroHasReturned) {
    WriteSource("lib.e", 1);
    ASSERT_EQ(CompileIfStale(m_.in, dir_.File("lib.e"), false, nullptr), 0);
    LoadDriver(dir_.File("lib"));
    ASSERT_EQ(m_.Run("load"), 0);
    WriteSource("lib.e", 2);
    Touch("lib.e", 5);
    ASSERT_EQ(CompileIfStale(m_.in, dir_.File("lib.e"), false, nullptr), 0);
    // Still the old code while the requesting macro runs; the new one afterwards.
    EXPECT_EQ(m_.Run("reload_and_call", {}, true), 1);
    EXPECT_TRUE(m_.in.reload_queue.empty());
    EXPECT_EQ(m_.Run("call_version"), 2);
}

// The call site that ran the old code before the reload runs the new code after it.
TEST_F(ModuleBuiltins, ACallSiteThatRanTheOldCodeRunsTheReloadedCode) {
    WriteSource("lib.e", 1);
    ASSERT_EQ(CompileIfStale(m_.in, dir_.File("lib.e"), false, nullptr), 0);
    LoadDriver(dir_.File("lib"));
    ASSERT_EQ(m_.Run("load"), 0);
    EXPECT_EQ(m_.Run("call_version"), 1);
    WriteSource("lib.e", 2);
    Touch("lib.e", 5);
    ASSERT_EQ(CompileIfStale(m_.in, dir_.File("lib.e"), false, nullptr), 0);
    m_.Run("reload_and_call", {}, true);
    EXPECT_EQ(m_.Run("call_version"), 2);
}

TEST_F(ModuleBuiltins, CompileRunsOnlyForStaleSources) {
    WriteSource("a.e", 1);
    LoadDriver(dir_.File("a"));
    EXPECT_EQ(m_.Run("compile"), 0);  // no module yet: compiled
    EXPECT_EQ(host_.compiled.size(), 1u);
    Touch("a.e", -60);
    EXPECT_EQ(m_.Run("compile"), 0);  // the module is newer: nothing to do
    EXPECT_EQ(host_.compiled.size(), 1u);
    Touch("a.e", 60);
    EXPECT_EQ(m_.Run("compile"), 0);  // the source is newer
    EXPECT_EQ(host_.compiled.size(), 2u);
    EXPECT_EQ(CompileIfStale(m_.in, dir_.File("a.ex"), true, nullptr), 0);  // a module itself
    EXPECT_EQ(CompileIfStale(m_.in, dir_.File("missing.e"), false, nullptr), kErrFileNotFound);
    EXPECT_EQ(host_.compiled.size(), 2u);
}

}  // namespace
