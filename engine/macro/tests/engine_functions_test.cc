// The engine's functions after the start: the ones macros call like library functions, the
// server-name query, and the break query of long searches.
#include "engine/macro/modules/engine_functions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/names_heap.h"
#include "engine/macro/core/value_cell.h"
#include "engine/macro/modules/dll_call.h"
#include "engine/macro/modules/dll_loader.h"
#include "engine/macro/modules/dll_registry.h"
#include "engine/macro/testing/null_engine_start_host.h"
#include "engine/macro/testing/scripted_macro_host.h"

namespace engine {

namespace {

struct ScreenHost : NullEngineStartHost {
    bool focus = false;
    std::string server = "Norvex 2";
    void GetScreenSize(int32_t* width, int32_t* height) override {
        *width = 1920;
        *height = 1080;
    }
    bool AppHasFocus() override { return focus; }
    std::string ServerName() override { return server; }
};

// On the engine's value memory: the functions set variables through the variable API, which
// works on it.
class EngineFunctionsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(InitValueMemory(&vm, kStackMaximum), 0);
        ASSERT_EQ(CreateNameHeap(&heap, 4000, 200), 0);
        ASSERT_EQ(InitNamesTable(&names, &heap), 0);
        ASSERT_EQ(in.Init(), 0);
        in.break_checking = false;
        InstallEngineStartHost(&start_host);
        RegisterEngineFunctions(in);
    }
    void TearDown() override {
        InstallEngineStartHost(nullptr);
        FreeAllDlls(in);
        DestroyNamesTable(&names);
        DestroyNameHeap(&heap);
        DestroyValueMemory(&vm);
    }
    int32_t Index(const char* name) {
        return FindNameBytes(&names, name, int32_t(std::strlen(name)), kNameCallable);
    }
    // Calls the function with the result into rc; rc's integer.
    int32_t CallIntoRc(const char* name, int32_t argc) {
        EXPECT_EQ(CallDllFunction(in, argc, 1, Index(name)), 0) << name;
        return Cell(&vm, kRcCell).payload;
    }

    int32_t Int(int32_t value) {
        const int32_t cell = AllocCell(&vm);
        Cell(&vm, cell) = ValueCell{kCellEmpty, 0};
        SetCellInt(&vm, cell, value);
        return cell;
    }

    ValueMemory& vm = *EngineValues();
    NameHeap heap;
    NamesTable names;
    ScriptedMacroHost host;
    ScreenHost start_host;
    Interpreter in{&host, &vm, &names};
};

TEST_F(EngineFunctionsTest, VisibleScreenSetsTheCallersFourVariables) {
    int32_t vars[4];
    for (int32_t& v : vars) {
        v = Int(-7);
        ASSERT_EQ(PushReference(&vm, v), 0);
    }
    ASSERT_GT(Index("_GetVisibleScreen"), 0);
    ASSERT_EQ(CallDllFunction(in, 4, 1, Index("_GetVisibleScreen")), 0);
    const int32_t expected[4] = {0, 0, 1920, 1080};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Cell(&vm, vars[i]).type, kCellInt) << i;
        EXPECT_EQ(Cell(&vm, vars[i]).payload, expected[i]) << i;
    }
}

TEST_F(EngineFunctionsTest, FocusFollowsTheHostAndDragDropDoesNothing) {
    EXPECT_EQ(CallIntoRc("_AppHasFocus", 0), 0);
    start_host.focus = true;
    EXPECT_EQ(CallIntoRc("_AppHasFocus", 0), 1);
    ASSERT_EQ(PushInt(&vm, 5), 0);
    EXPECT_EQ(CallIntoRc("_DragDropStart", 1), 0);
    // Without a host the neutral one answers: the program has the focus.
    InstallEngineStartHost(nullptr);
    EXPECT_EQ(CallIntoRc("_AppHasFocus", 0), 1);
}

std::string g_dumped_file;
int RecordDump(const char* help_file) {
    g_dumped_file = help_file;
    return 7;
}

TEST_F(EngineFunctionsTest, HelpKeywordDumpCallsTheInstalledReader) {
    // Nothing installed: the call is refused.
    ASSERT_EQ(PushZString(&vm, "a.inf"), 0);
    EXPECT_EQ(CallIntoRc("_DumpHelpKeywords", 1), -3015);
    // The installed reader gets the file name and gives the answer.
    InstallHelpKeywordDump(&RecordDump);
    ASSERT_EQ(PushZString(&vm, "/help/b.inf"), 0);
    EXPECT_EQ(CallIntoRc("_DumpHelpKeywords", 1), 7);
    EXPECT_EQ(g_dumped_file, "/help/b.inf");
    InstallHelpKeywordDump(nullptr);
}

TEST(EngineServerName, CopiesTheNameCutToTheBuffer) {
    ScreenHost host;
    InstallEngineStartHost(&host);
    char buffer[16];
    int length = 0;
    EXPECT_EQ(NXGETSERVERNAME(buffer, sizeof buffer, &length), 0);
    EXPECT_STREQ(buffer, "Norvex 2");
    EXPECT_EQ(length, 9);
    std::memset(buffer, 'x', sizeof buffer);
    NXGETSERVERNAME(buffer, 4, &length);
    EXPECT_STREQ(buffer, "Nor");
    EXPECT_EQ(length, 9);  // the whole name's length, whatever the buffer took
    length = 0;
    NXGETSERVERNAME(nullptr, 0, &length);
    EXPECT_EQ(length, 9);
    InstallEngineStartHost(nullptr);
    NXGETSERVERNAME(buffer, sizeof buffer, &length);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(length, 1);
}

TEST_F(EngineFunctionsTest, BreakQueryReportsNothingAndIgnoresTheLevelMarker) {
    in.RequestBreak();
    EXPECT_FALSE(in.IsBreakKeyPressed());  // break checking off: the request waits
    in.break_checking = true;
    ASSERT_EQ(in.PushInterpreterLevel(), 0);
    in.CurrentLevel().break_marker = -1;
    EXPECT_TRUE(in.IsBreakKeyPressed());
    EXPECT_FALSE(in.IsBreakKeyPressed());  // the request was taken
    in.PopInterpreterLevel();
}

}  // namespace

}  // namespace engine
