// Loading the test extension library through NORVEXBIN, as the editor would: registration at
// load, binding on the first call through the API library, argument counts, result mends, the
// exit routine at unload, and the errors of missing libraries and exports.
#include "engine/macro/modules/dll_loader.h"
#include "engine/macro/testing/dll_loader_testing.h"

#include <dlfcn.h>

#include <string>
#include <vector>

#include "engine/macro/core/environment.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/names_heap.h"
#include "engine/macro/core/opcode_table.h"
#include "engine/macro/modules/dll_call.h"
#include "engine/macro/modules/dll_registry.h"
#include "engine/macro/testing/eval_stack_testing.h"
#include "engine/macro/testing/scripted_macro_host.h"
#include "value_fixture.h"

namespace engine {

namespace {

class DllLoaderTest : public ValuesTest {
  protected:
    void SetUp() override {
        ValuesTest::SetUp();
        ASSERT_EQ(CreateNameHeap(&heap, 4000, 200), 0);
        ASSERT_EQ(InitNamesTable(&names, &heap), 0);
        // The library's marks go to the engine's environment through the API library.
        const std::string bin = std::string("NORVEXBIN=relative/skipped:") + NX_TEST_EXTENSION_DIR;
        const char* entries[] = {bin.c_str(), nullptr};
        ASSERT_EQ(InitEnvironment(EngineEnvironment(), entries), 0);
        in.break_checking = false;
    }
    void TearDown() override {
        FreeAllDlls(in);
        DestroyNamesTable(&names);
        DestroyNameHeap(&heap);
        ValuesTest::TearDown();
    }

    std::string Env(const char* name) {
        const char* value = GetEnvValue(EngineEnvironment(), name);
        return value ? value : "<unset>";
    }
    int32_t Index(const char* name) {
        return FindNameBytes(&names, name, int32_t(std::strlen(name)), kNameCallable);
    }
    int32_t Rc() { return Cell(&vm, kRcCell).payload; }
    // Calls the function with integer arguments; its status.
    int32_t Call(const char* name, std::vector<int32_t> args) {
        for (int32_t a : args) EXPECT_EQ(PushInt(&vm, a), 0);
        return CallDllFunction(in, int32_t(args.size()), 0, Index(name));
    }
    // Built-in 297 as a macro runs it.
    void LoadBuiltin(const char* library, const char* option) {
        PushZString(&vm, library);
        uint8_t argc = 1;
        if (option) {
            PushZString(&vm, option);
            argc = 2;
        }
        const uint8_t code[1] = {argc};
        in.frame->ip = code;
        kOpcodeTable[297].handler(in);
    }

    NameHeap heap;
    NamesTable names;
    ScriptedMacroHost host;
    Interpreter in{&host, &vm, &names, EngineEnvironment()};
};

TEST(DllFileName, MapsLibraryNamesToSharedObjects) {
    const std::pair<const char*, const char*> cases[] = {
        {"mylib", "libmylib.so"},          {"mylib.dll", "libmylib.so"},
        {"MyLib.DLL", "libMyLib.so"},      {"libnxapi.so", "libnxapi.so"},
        {"/opt/x/tags.dll", "libtags.so"}, {"nxapi", "libnxapi.so"},
        {"libra.dll", "liblibra.so"},
    };
    for (const auto& [name, file] : cases) EXPECT_EQ(DllFileName(name), file) << name;
}

TEST_F(DllLoaderTest, FirstCallLoadsTheLibraryAndBindsTheUpperCaseExport) {
    // A macro registers the function of a library that is not loaded yet.
    ASSERT_EQ(NXDLLEXPORT(in, "int dlltest:my_func(int a, int b, int c)", nullptr, 0), 0);
    const int32_t index = Index("my_func");
    ASSERT_GT(index, 0);
    EXPECT_EQ(names.entries[index].native, nullptr);
    EXPECT_EQ(Env("DLLTEST_STATE"), "<unset>");

    const int32_t depth = StackDepth(&vm);
    ASSERT_EQ(Call("my_func", {1, 2, 3, 4}), 0);  // the fourth argument is ignored
    EXPECT_EQ(Top(), "#123");
    EXPECT_EQ(StackDepth(&vm), depth + 1);
    EXPECT_NE(names.entries[Index("my_func")].native, nullptr);
    // The library's init ran and registered its own prototypes.
    EXPECT_EQ(Env("DLLTEST_STATE"), "started");
    EXPECT_GT(Index("null_text"), 0);

    EXPECT_EQ(Call("my_func", {7, 8}), -3019);  // too few
}

TEST_F(DllLoaderTest, SixteenParametersAreRefusedAndHaltTheCallingRun) {
    ASSERT_EQ(LoadDllByName(in, "dlltest", 'L'), 0);
    const int32_t depth = StackDepth(&vm);
    // The halt reported inside the function ends the run silently once it returns.
    EXPECT_EQ(Call("try_sixteen", {}), 0);
    EXPECT_EQ(Env("DLLTEST_SIXTEEN"), "refused");
    EXPECT_LE(Index("too_many"), 0);
    EXPECT_EQ(Rc(), -3064);
    EXPECT_LE(StackDepth(&vm), depth);
}

TEST_F(DllLoaderTest, LoadBuiltinRegistersAndUnloadRunsTheExitRoutine) {
    LoadBuiltin("dlltest.dll", nullptr);
    EXPECT_EQ(Rc(), 0);
    EXPECT_EQ(Env("DLLTEST_STATE"), "started");
    ASSERT_GT(Index("my_func"), 0);
    ASSERT_EQ(Call("my_func", {4, 5, 6}), 0);
    EXPECT_EQ(Top(), "#456");

    LoadBuiltin("dlltest", "U");
    EXPECT_EQ(Rc(), 0);
    EXPECT_EQ(Env("DLLTEST_STATE"), "ended");
    EXPECT_LE(Index("my_func"), 0);  // its functions left with it

    LoadBuiltin("dlltest", "U");  // nothing left to unload
    EXPECT_EQ(Rc(), -2);
    LoadBuiltin("dlltest", "x");
    EXPECT_EQ(Rc(), -3015);
}

TEST_F(DllLoaderTest, ResultMends) {
    ASSERT_EQ(LoadDllByName(in, "dlltest", 'L'), 0);
    ASSERT_EQ(Call("null_text", {}), 0);
    EXPECT_EQ(Top(), "");  // a null text is the empty text
    EXPECT_EQ(Call("bad_handle", {}), -3072);
    EXPECT_EQ(Rc(), -3072);
}

extern "C" void NothingReturned() {}

TEST_F(DllLoaderTest, VoidFunctionLeavesRcAsTheCommandSetIt) {
    ASSERT_EQ(NXLIBEXPORT(in, "void nothing()", nullptr, 0,
                          reinterpret_cast<void*>(&NothingReturned)),
              0);
    in.SetMacroRc(77);
    ASSERT_EQ(CallDllFunction(in, 0, 1, Index("nothing")), 0);
    EXPECT_EQ(Rc(), 77);
    ASSERT_EQ(Call("nothing", {}), 0);
    EXPECT_EQ(Top(), "#0");  // an integer 0
}

TEST_F(DllLoaderTest, MissingLibraryAndMissingExport) {
    EXPECT_EQ(LoadDllByName(in, "nosuchlib", 'L'), -2);

    ASSERT_EQ(NXDLLEXPORT(in, "int nosuchlib:lost()", nullptr, 0), 0);
    EXPECT_EQ(Call("lost", {}), -2);
    EXPECT_EQ(names.entries[Index("lost")].native, nullptr);

    ASSERT_EQ(LoadDllByName(in, "dlltest", 'L'), 0);
    EXPECT_EQ(Call("missing_export", {}), -3058);
    EXPECT_EQ(Rc(), -3058);
}

TEST_F(DllLoaderTest, FallbackDirectoriesAreSearchedAfterNorvexbin) {
    ASSERT_EQ(EnsureApiLibrary(in), 0);  // loaded once: the search below is for the library
    ASSERT_EQ(SetEnvValue(EngineEnvironment(), "NORVEXBIN", "/nonexistent"), 0);
    EXPECT_EQ(LoadDllByName(in, "dlltest", 'L'), -2);
    SetDllFallbackDirectories({"relative", NX_TEST_EXTENSION_DIR});
    EXPECT_EQ(FindDllFile(in, "dlltest.dll"), NX_TEST_EXTENSION_DIR "/libdlltest.so");
    EXPECT_EQ(LoadDllByName(in, "dlltest", 'L'), 0);
    SetDllFallbackDirectories({});
}

TEST_F(DllLoaderTest, ApiLibraryForwardsToTheEnginesTable) {
    ASSERT_EQ(EnsureApiLibrary(in), 0);
    void* api = dlopen(NX_TEST_EXTENSION_DIR "/libnxapi.so", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(api, nullptr);  // loaded once, by the engine
    auto set_env = reinterpret_cast<int (*)(const char*, const char*)>(dlsym(api, "NXSETENV"));
    auto no_operation = reinterpret_cast<int (*)()>(dlsym(api, "NXGUIQMSH_MOUSEWHEEL"));
    auto top = reinterpret_cast<int (*)(int)>(dlsym(api, "NXTOP"));
    auto editor_name =
        reinterpret_cast<int (*)(int, char*, int, int*)>(dlsym(api, "NXGETEDITORNAME"));
    ASSERT_TRUE(set_env && no_operation && top && editor_name);
    EXPECT_EQ(set_env("FROM_API", "yes"), 0);
    EXPECT_EQ(Env("FROM_API"), "yes");
    EXPECT_EQ(no_operation(), 0);
    // The engine's own operation (no window shows a view here), and a window id that names no
    // window is refused before the operation runs. An export of the front end, which this
    // program does not have, answers the illegal-operation code.
    EXPECT_EQ(top(0), -2073);
    EXPECT_EQ(top(7), -2088);
    char name[8] = "kept";
    EXPECT_EQ(editor_name(0, name, 8, nullptr), -3014);
    EXPECT_STREQ(name, "kept");
    dlclose(api);
}

}  // namespace

}  // namespace engine
