// The callback registry: lists of five in registration order, single hooks per window, buffer
// and program, the prototype hooks the macros call, which window's message-line hooks are
// current, and a library's hooks taken out when the library is unloaded.
#include "desktop/frontend/callback_registry.h"
#include "desktop/frontend/testing/callback_registry_testing.h"

#include <string>
#include <vector>

#include "desktop/frontend/tests/host_services_fixture.h"
#include "engine/editing/buffer_record.h"
#include "engine/macro/exports/names_api.h"
#include "engine/macro/modules/dll_loader.h"

using namespace ::desktop;
using namespace ::engine;
using namespace ::common;
using namespace ::platform;

namespace {

std::vector<std::string> g_calls;

// Each N gives a function with its own address, so entries can be told apart both in the registry
// and in the recorded calls.
template <int N>
void Deleted(int32_t buffer_id) {
    g_calls.push_back("deleted" + std::to_string(N) + " " + std::to_string(buffer_id));
}

void ModeSelected(int32_t, const char*) {
    g_calls.push_back("mode");
}

int32_t SetLineA(int32_t owner, const char* text, int32_t) {
    g_calls.push_back("A " + std::to_string(owner) + " " + text);
    return 0;
}
int32_t SetLineB(int32_t owner, const char* text, int32_t) {
    g_calls.push_back("B " + std::to_string(owner) + " " + text);
    return 0;
}
int32_t SetLineDefault(int32_t owner, const char* text, int32_t) {
    g_calls.push_back("default " + std::to_string(owner) + " " + text);
    return 0;
}

int QueryEnd() {
    return 0;
}

// Accepts any function pointer type, since the registry takes hooks of differing signatures as
// plain pointers.
void* Fn(auto f) {
    return reinterpret_cast<void*>(f);
}

class CallbackRegistry : public HostServicesTest {
  protected:
    void SetUp() override {
        HostServicesTest::SetUp();
        g_calls.clear();
    }
    void TearDown() override {
        // Buffers are freed before the base fixture shuts down what they were created under.
        for (BufferRecord* b : buffers_) FreeBufferRecord(b);
        HostServicesTest::TearDown();
    }
    BufferRecord* NewBuffer() {
        BufferRecord* b = CreateBufferRecord();
        EXPECT_NE(b, nullptr);
        buffers_.push_back(b);
        return b;
    }
    // The first line the current set hook shows.
    void ShowLine(const char* text) {
        // The hook gets the owner chosen along with it, so the recorded call shows both which hook
        // ran and for whom. With no hook current, nothing is recorded.
        const CurrentHostHooks& h = CurrentHooks();
        if (h.set_message_line) h.set_message_line(h.set_owner, text, 1);
    }

  private:
    std::vector<BufferRecord*> buffers_;
};

TEST_F(CallbackRegistry, ListsKeepFiveInOrderAndRemoveTheFirstEqualEntry) {
    EXPECT_EQ(NXCALLBACKADD(0, 2, Fn(&Deleted<1>), 0, 0), 0);
    EXPECT_EQ(NXCALLBACKADD(0, 2, Fn(&Deleted<2>), 0, 0), 0);
    // A duplicate takes a place of its own, so the list is now 1, 2, 1 and two places are left.
    EXPECT_EQ(NXCALLBACKADD(0, 2, Fn(&Deleted<1>), 0, 0), 0);  // the same function twice
    EXPECT_EQ(NXCALLBACKADD(0, 2, Fn(&Deleted<3>), 0, 0), 0);
    EXPECT_EQ(NXCALLBACKADD(0, 2, Fn(&Deleted<4>), 0, 0), 0);
    EXPECT_EQ(NXCALLBACKADD(0, 2, Fn(&Deleted<5>), 0, 0), -2029);  // the sixth
    // This list is separate from list 2, so it accepts an entry although that one is full.
    EXPECT_EQ(NXCALLBACKADD(0, 4, Fn(&ModeSelected), 0, 0), 0);
    BufferRecord buffer{};
    buffer.id = 9;
    CallBufferDeleteHooks(&buffer);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"deleted1 9", "deleted2 9", "deleted1 9",
                                                  "deleted3 9", "deleted4 9"}));
    // One remove takes out the first of the two; the mode list is not touched.
    EXPECT_EQ(NXCALLBACKREMOVE(0, 2, Fn(&Deleted<1>)), 0);
    // The fifth function was refused above, so there is nothing to remove.
    EXPECT_EQ(NXCALLBACKREMOVE(0, 2, Fn(&Deleted<5>)), -3022);
    // The function is registered, but in list 2; a remove looks only in the list it names.
    EXPECT_EQ(NXCALLBACKREMOVE(0, 4, Fn(&Deleted<2>)), -3022);
    g_calls.clear();
    // Taking the first 1 out of 1, 2, 1, 3, 4 leaves 2, 1, 3, 4, which shows that the later
    // duplicate kept its place.
    CallBufferDeleteHooks(&buffer);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"deleted2 9", "deleted1 9", "deleted3 9",
                                                  "deleted4 9"}));
    // The middle one of the buffer's line list goes; the others keep their order.
    BufferRecord* b = NewBuffer();
    // A buffer's id as the first argument selects that buffer's own list, where 0 above meant the
    // program's.
    for (auto f : {&Deleted<1>, &Deleted<2>, &Deleted<3>}) {
        EXPECT_EQ(NXCALLBACKADD(b->id, 0, Fn(f), 0, 0), 0);
    }
    EXPECT_EQ(NXCALLBACKREMOVE(b->id, 0, Fn(&Deleted<2>)), 0);
    ASSERT_EQ(b->inserted_line_callbacks.count, 2);
    // Both sides go through the same cast, because the stored pointer and the test function have
    // different types.
    EXPECT_EQ(Fn(b->inserted_line_callbacks.functions[0]), Fn(&Deleted<1>));
    EXPECT_EQ(Fn(b->inserted_line_callbacks.functions[1]), Fn(&Deleted<3>));
}

TEST_F(CallbackRegistry, BadIdsAndTypesAreRefused) {
    EXPECT_EQ(NXCALLBACKADD(12345, 0, Fn(&Deleted<1>), 0, 0), -2088);
    EXPECT_EQ(NXCALLBACKADD(0, 7, Fn(&Deleted<1>), 0, 0), -3015);
    EXPECT_EQ(NXCALLBACKREMOVE(0, 7, Fn(&Deleted<1>)), -3015);
    // Set reports refusals differently from add: a type it does not know comes back as the number
    // itself, and an unknown id gives 0.
    EXPECT_EQ(NXCALLBACKSET(0, 24, Fn(&Deleted<1>)), 24);
    EXPECT_EQ(NXCALLBACKSET(12345, 13, Fn(&Deleted<1>)), 0);
    EXPECT_EQ(NXCALLBACKSET(777, 4, Fn(&SetLineA)), 0);  // no such window
    // A window that cannot hold hooks says so instead of answering success.
    WindowRecord* label = NewWindow(7);
    EXPECT_EQ(NXCALLBACKSET(label->id, 4, Fn(&SetLineA)), -2073);
    // The refused hook must not have been stored either.
    EXPECT_EQ(WindowHook(label, 4), nullptr);
}

TEST_F(CallbackRegistry, PrototypeHooksAreMacroCallableUntilRemoved) {
    ASSERT_GT(NXCALLBACKSET(0, 6, Fn(&QueryEnd)), -1);
    // Setting the hook also enters a name in the engine's name table, which is how a macro finds
    // it.
    EXPECT_GT(NXFINDINDEX("_QueryEndSession", 17), 0);
    EXPECT_GT(NXCALLBACKSET(0, 6, nullptr), 0);
    EXPECT_EQ(NXFINDINDEX("_QueryEndSession", 17), 0);
    // Clearing answers above 0 only when there was a hook to take out, so the second clear gives
    // 0.
    EXPECT_EQ(NXCALLBACKSET(0, 6, nullptr), 0);
}

TEST_F(CallbackRegistry, MessageLineHooksComeFromTheWindowThenItsFrameThenTheDefaults) {
    HostCallbacks host;
    host.set_message_line = &SetLineDefault;
    SetHostCallbacks(host);
    WindowRecord* frame = NewWindow();
    SetMdiFrameObject(frame);
    PositionRecord* view = AllocPositionRecord();
    WindowRecord* own = NewWindow();
    WindowRecord* hosted = NewWindow();
    WindowRecord* alone = NewWindow();
    // The three windows share one view record, which the test owns and must detach from them
    // before freeing it.
    for (WindowRecord* w : {own, hosted, alone}) w->current_view = view;
    // Only these two are hosted by the frame; the third window has neither a host nor a parent.
    own->host_mdi_frame = hosted->host_mdi_frame = frame;
    own->parent = hosted->parent = frame;
    EXPECT_EQ(NXCALLBACKSET(own->id, 4, Fn(&SetLineA)), 1);
    EXPECT_EQ(NXCALLBACKSET(frame->id, 4, Fn(&SetLineB)), 1);

    SelectHostCallbacks(own);
    ShowLine("own");
    SelectHostCallbacks(hosted);
    ShowLine("frame's");
    // With the frame's hook gone, the same hosted window falls through to the host's default,
    // which is called with owner 0.
    EXPECT_EQ(NXCALLBACKSET(frame->id, 4, nullptr), 1);
    SelectHostCallbacks(hosted);
    ShowLine("default");
    SelectHostCallbacks(alone);  // not hosted, no hooks of its own: no message line
    ShowLine("nothing");
    SetCurrentWindow(own);
    // Activating the window first makes its own hook current, so the following call with 0 has
    // something to replace.
    NXCALLBACKACTIVATE(own->id);
    NXCALLBACKACTIVATE(0);  // the defaults, even though the current window has its own
    ShowLine("activate 0");
    // Five lines were shown but four are expected, because the window that is not hosted has no
    // hook to record its line.
    const std::vector<std::string> want = {
        "A " + std::to_string(own->id) + " own", "B " + std::to_string(frame->id) + " frame's",
        "default 0 default", "default 0 activate 0"};
    EXPECT_EQ(g_calls, want);
    // Detached before the record is freed, so that no window is left pointing at it.
    for (WindowRecord* w : {own, hosted, alone}) w->current_view = nullptr;
    FreePositionRecord(view);
}

TEST_F(CallbackRegistry, UnloadingALibraryLeavesNoHookThatCallsIntoIt) {
    // The variable tells the loader where to look for the library, so it must be in the
    // environment before the load. The string must outlive the entry array, which only points into
    // it.
    const std::string bin = std::string("NORVEXBIN=") + NX_TEST_EXTENSION_DIR;
    const char* entries[] = {bin.c_str(), nullptr};
    ASSERT_EQ(InitEnvironment(EngineEnvironment(), entries), 0);
    // Hooks of others stay.
    NXCALLBACKADD(0, 2, Fn(&Deleted<1>), 0, 0);
    ASSERT_EQ(LoadDllByName(*in, "hooktest", 'L'), 0);
    // Loading alone installs these hooks. They are asserted here because the null checks after the
    // unload would otherwise pass even if nothing had ever been set.
    ASSERT_NE(CurrentKeyHook(), nullptr);
    ASSERT_NE(CurrentMessageBoxHook(), nullptr);
    ASSERT_GT(NXFINDINDEX("_QueryEndSession", 17), 0);
    // Window and buffer slots set with the library's functions.
    const int32_t dll = FindNameBytes(EngineNames(), "hooktest.dll", 12, kNameDll | kNameNoCase);
    ASSERT_GT(dll, 0);
    // The address is taken while the library is loaded; afterwards it must not be called.
    void* key_hook = QueryDllEntry(EngineNames()->entries[dll].native, "HOOKTEST_KEY");
    ASSERT_NE(key_hook, nullptr);
    WindowRecord* w = NewWindow();
    SetMdiFrameObject(w);
    // The library's function now goes into three more kinds of storage: a window hook, a buffer's
    // display hook and a buffer's callback list. The unload has to search each of them.
    EXPECT_EQ(NXCALLBACKSET(w->id, 1, key_hook), 1);
    BufferRecord* b = NewBuffer();
    EXPECT_EQ(NXCALLBACKSET(b->id, 14, key_hook), 1);
    EXPECT_EQ(NXCALLBACKADD(b->id, 1, key_hook, 0, 0), 0);

    ASSERT_EQ(LoadDllByName(*in, "hooktest", 'U'), 0);
    EXPECT_EQ(CurrentKeyHook(), nullptr);
    EXPECT_EQ(CurrentMessageBoxHook(), nullptr);
    EXPECT_EQ(NXFINDINDEX("_QueryEndSession", 17), 0);
    EXPECT_EQ(WindowHook(w, 1), nullptr);
    // A buffer's display hooks are stored from type 12 on, so type 14 sits at index 2.
    EXPECT_EQ(b->display_hooks[14 - 12], nullptr);
    EXPECT_EQ(b->deleted_line_callbacks.count, 0);
    BufferRecord gone{};
    gone.id = 3;
    // Only the test's own callback may answer, which shows that the unload removed the library's
    // entries without emptying the program's list.
    CallBufferDeleteHooks(&gone);
    EXPECT_EQ(g_calls, std::vector<std::string>{"deleted1 3"});
}

}  // namespace
