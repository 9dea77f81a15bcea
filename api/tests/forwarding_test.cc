// Every export forwards to its own engine slot, once, with its arguments unchanged, and
// returns the engine's result; window-id exports switch the window around the call.
//
// The checks are made from the export list itself: for each export a fake engine function of
// the engine's signature records which slot was called and with what, and the export is
// called with argument values that differ per slot and per position.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

#include "api/api_slots.h"
#include "api/nxapi.h"

namespace {

struct EngineCall {
    int slot;
    std::vector<uint64_t> args;
};

std::vector<EngineCall> g_calls;
int g_switch_result = 0;         // what the fake window switch answers
int g_window_before_switch = 0;  // what it stores in the saved-view word

template <typename T>
T ArgValue(int slot, int position) {
    if constexpr (std::is_pointer_v<T>)
        return reinterpret_cast<T>(uintptr_t{0x7f0000100000} + uintptr_t(slot) * 0x100 +
                                   position * 8);
    else
        return static_cast<T>(slot * 37 + position + 3);
}

template <typename T>
uint64_t Bits(T value) {
    if constexpr (std::is_pointer_v<T>)
        return reinterpret_cast<uintptr_t>(value);
    else
        return static_cast<uint64_t>(static_cast<int64_t>(value));
}

constexpr int kResultPosition = 99;

template <int Slot, typename R, typename... A>
struct FakeEngine {
    static R Call(A... args) {
        g_calls.push_back({Slot, {Bits(args)...}});
        if constexpr (!std::is_void_v<R>) return ArgValue<R>(Slot, kResultPosition);
    }
};

int FakeSelectWindow(int window, int* saved_view) {
    g_calls.push_back({kSelectWindowSlot, {Bits(window), Bits(saved_view)}});
    if (g_switch_result == 0) *saved_view = g_window_before_switch;
    return g_switch_result;
}

int FakeRestoreWindow(int* saved_view) {
    g_calls.push_back({kRestoreWindowSlot, {Bits(saved_view), Bits(*saved_view)}});
    return -1;  // never the export's result
}

void InstallFakeEngineOnce() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    ApiFunction table[kApiTableSlots] = {};
#define NX_API(result, name, ordinal, slot, words, ...) \
    table[slot] =                                       \
        reinterpret_cast<ApiFunction>(&FakeEngine<slot, result __VA_OPT__(, __VA_ARGS__)>::Call);
#define NX_API_W NX_API
#include "api/api_export_list.h"
#undef NX_API
#undef NX_API_W
    table[kSelectWindowSlot] = reinterpret_cast<ApiFunction>(&FakeSelectWindow);
    table[kRestoreWindowSlot] = reinterpret_cast<ApiFunction>(&FakeRestoreWindow);
    ASSERT_EQ(NXAPI_INIT(table), table);  // the table is not kept: it dies with this frame
}

template <int Slot, typename R, typename... A, size_t... I>
void CheckForward(R (*export_fn)(A...), std::index_sequence<I...>) {
    g_calls.clear();
    if constexpr (std::is_void_v<R>)
        export_fn(ArgValue<A>(Slot, I)...);
    else
        EXPECT_EQ(Bits(export_fn(ArgValue<A>(Slot, I)...)),
                  Bits(ArgValue<R>(Slot, kResultPosition)));
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].slot, Slot);
    EXPECT_EQ(g_calls[0].args, (std::vector<uint64_t>{Bits(ArgValue<A>(Slot, I))...}));
}

template <int Slot, typename R, typename... A>
void CheckForward(R (*export_fn)(A...)) {
    CheckForward<Slot>(export_fn, std::index_sequence_for<A...>{});
}

// Window 0: the engine function alone, without the window id, the current view untouched.
// Another window: switch, operation, restore with the word the switch filled.
template <int Slot, typename R, typename... A, size_t... I>
void CheckWindowForward(R (*export_fn)(int, A...), std::index_sequence<I...>) {
    const std::vector<uint64_t> args{Bits(ArgValue<A>(Slot, I))...};
    const uint64_t result = Bits(ArgValue<R>(Slot, kResultPosition));

    g_calls.clear();
    EXPECT_EQ(Bits(export_fn(0, ArgValue<A>(Slot, I)...)), result);
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].slot, Slot);
    EXPECT_EQ(g_calls[0].args, args);

    g_calls.clear();
    g_switch_result = 0;
    g_window_before_switch = 3;
    EXPECT_EQ(Bits(export_fn(7, ArgValue<A>(Slot, I)...)), result);
    ASSERT_EQ(g_calls.size(), 3u);
    EXPECT_EQ(g_calls[0].slot, kSelectWindowSlot);
    EXPECT_EQ(g_calls[0].args[0], 7u);
    EXPECT_EQ(g_calls[1].slot, Slot);
    EXPECT_EQ(g_calls[1].args, args);
    EXPECT_EQ(g_calls[2].slot, kRestoreWindowSlot);
    EXPECT_EQ(g_calls[2].args, (std::vector<uint64_t>{g_calls[0].args[1], 3u}));
}

template <int Slot, typename R, typename... A>
void CheckWindowForward(R (*export_fn)(int, A...)) {
    CheckWindowForward<Slot>(export_fn, std::index_sequence_for<A...>{});
}

class ApiForwarding : public testing::Test {
  protected:
    void SetUp() override {
        InstallFakeEngineOnce();
        g_switch_result = 0;
    }
};

TEST_F(ApiForwarding, EveryExportReachesItsOwnSlotOnceWithItsArgumentsAndResult){
#define NX_API(result, name, ordinal, slot, words, ...) \
    {                                                   \
        SCOPED_TRACE(#name);                            \
        CheckForward<slot>(&name);                      \
    }
#define NX_API_W(result, name, ordinal, slot, words, ...) \
    {                                                     \
        SCOPED_TRACE(#name);                              \
        CheckWindowForward<slot>(&name);                  \
    }
#include "api/api_export_list.h"
#undef NX_API
#undef NX_API_W
}

TEST_F(ApiForwarding, EveryExportIsFoundByItsNameInTheLibrary) {
    for (const ApiExport& e : kApiExports) {
        std::string name(e.name);
        EXPECT_NE(dlsym(RTLD_DEFAULT, name.c_str()), nullptr) << name;
    }
    EXPECT_NE(dlsym(RTLD_DEFAULT, "NXAPI_INIT"), nullptr);
}

TEST_F(ApiForwarding, ASwitchErrorIsReturnedBeforeTheOperationRuns) {
    for (int error : {-2088, -2082}) {
        g_switch_result = error;
        g_calls.clear();
        char text[] = "unchanged";
        EXPECT_EQ(NXINSERTLINE(70000, text, 4), error);
        ASSERT_EQ(g_calls.size(), 1u);  // the switch only: no operation, no restore
        EXPECT_EQ(g_calls[0].slot, kSelectWindowSlot);
        EXPECT_STREQ(text, "unchanged");
    }
}

TEST_F(ApiForwarding, AFailedSwitchLeavesAnEmptyLineInTheLineBuffer) {
    g_switch_result = -2088;
    char line[] = "old text";
    EXPECT_EQ(NXGETLINE(12, line, sizeof line), -2088);
    EXPECT_EQ(line[0], '\0');
    EXPECT_EQ(std::memcmp(line + 1, "ld text", 8), 0);  // only the first byte is touched
}

}  // namespace
