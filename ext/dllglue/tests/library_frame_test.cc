// An extension library on the frame, loaded the way the editor loads one: the API library
// first (with the engine's table), then the library, whose init and exit exports run its own
// start and end, and whose allocations all land in the engine's allocator.
#include <dlfcn.h>
#include <elf.h>
#include <gtest/gtest.h>
#include <link.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "api/api_slots.h"
#include "api/extension_entries.h"

namespace {

// The fake engine: an allocator that knows its live blocks, and a registration that keeps
// the prototypes. Only the slots the sample library uses are filled.
std::set<void*> g_live_blocks;
std::vector<std::string> g_prototypes;

void* EngineAlloc(int64_t size) {
    if (size < 0) return nullptr;
    void* block = std::malloc(static_cast<size_t>(size));
    if (block != nullptr) g_live_blocks.insert(block);
    return block;
}

void EngineFree(void* block) {
    if (block == nullptr) return;
    EXPECT_EQ(g_live_blocks.erase(block), 1u) << "freed a block the engine did not allocate";
    std::free(block);
}

void* EngineRealloc(void* block, int64_t size) {
    if (block == nullptr) return EngineAlloc(size);
    if (size < 0) return nullptr;
    EXPECT_EQ(g_live_blocks.count(block), 1u);
    void* grown = std::realloc(block, static_cast<size_t>(size));
    if (grown == nullptr) return nullptr;
    g_live_blocks.erase(block);
    g_live_blocks.insert(grown);
    return grown;
}

int EngineDllExport(const char* prototype, const char* argument_help, int attributes) {
    EXPECT_EQ(argument_help, nullptr);
    EXPECT_EQ(attributes, 0);
    g_prototypes.emplace_back(prototype);
    return 0;
}

template <typename F>
void Fill(ApiFunction* table, const char* name, F function) {
    table[FindApiExport(name)->slot] = reinterpret_cast<ApiFunction>(function);
}

// Loads the API library once per process with RTLD_GLOBAL, as the editor does, and hands it
// the fake engine's table.
void* LoadApiLibraryOnce() {
    static void* api = nullptr;
    if (api != nullptr) return api;
    api = dlopen(NX_API_LIBRARY_PATH, RTLD_NOW | RTLD_GLOBAL);
    if (api == nullptr) return nullptr;
    ApiFunction table[kApiTableSlots] = {};
    Fill(table, "NXDLLEXPORT", &EngineDllExport);
    Fill(table, "NXALLOC", &EngineAlloc);
    Fill(table, "NXFREE", &EngineFree);
    Fill(table, "NXREALLOC", &EngineRealloc);
    auto init = reinterpret_cast<ApiInitEntry>(dlsym(api, kApiInitEntry));
    if (init == nullptr) return nullptr;
    init(table);
    return api;
}

// The RUNPATH entry of a loaded library's dynamic section, or "" when it has none.
std::string RunPathOf(void* handle) {
    link_map* map = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr) return "";
    const char* strings = nullptr;
    ElfW(Off) runpath = 0;
    bool has_runpath = false;
    for (const ElfW(Dyn)* d = map->l_ld; d->d_tag != DT_NULL; ++d) {
        if (d->d_tag == DT_STRTAB) strings = reinterpret_cast<const char*>(d->d_un.d_ptr);
        if (d->d_tag == DT_RUNPATH) {
            runpath = d->d_un.d_val;
            has_runpath = true;
        }
    }
    return has_runpath && strings != nullptr ? std::string(strings + runpath) : "";
}

class LibraryFrame : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(LoadApiLibraryOnce(), nullptr) << dlerror();
        g_prototypes.clear();
        library_ = dlopen(NX_SAMPLE_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library_, nullptr) << dlerror();
    }
    void TearDown() override {
        if (library_ != nullptr) dlclose(library_);
    }

    template <typename F>
    F Entry(const char* name) {
        void* entry = dlsym(library_, name);
        EXPECT_NE(entry, nullptr) << name;
        return reinterpret_cast<F>(entry);
    }

    void* library_ = nullptr;
};

TEST_F(LibraryFrame, TheLibraryFindsTheApiLibraryBesideItself) {
    EXPECT_EQ(RunPathOf(library_), "$ORIGIN");
}

TEST_F(LibraryFrame, LoadingRunsNothingUntilTheInitExport) {
    EXPECT_EQ(Entry<int (*)()>("SAMPLE_STARTED")(), 0);
    EXPECT_TRUE(g_prototypes.empty());
}

TEST_F(LibraryFrame, InitRegistersAndExitReleasesThroughTheEngine) {
    const size_t blocks_before = g_live_blocks.size();

    ASSERT_EQ(Entry<LibraryInitEntry>(kLibraryInitEntry)(), 1);
    EXPECT_EQ(g_prototypes, std::vector<std::string>{"int sample:sample_twice(int)"});
    EXPECT_EQ(Entry<int (*)()>("SAMPLE_STARTED")(), 1);
    EXPECT_GT(g_live_blocks.size(), blocks_before);  // its list lives in the engine's memory
    EXPECT_EQ(Entry<int (*)(int)>("SAMPLE_TWICE")(21), 42);

    ASSERT_EQ(Entry<LibraryExitEntry>(kLibraryExitEntry)(), 1);
    EXPECT_EQ(Entry<int (*)()>("SAMPLE_STARTED")(), 0);
    EXPECT_EQ(g_live_blocks.size(), blocks_before);  // and went back there at exit
}

TEST_F(LibraryFrame, NewDeleteAndTheForwardersUseTheEngineAllocator) {
    void* array = Entry<void* (*)(int)>("SAMPLE_NEW_ARRAY")(100);
    EXPECT_EQ(g_live_blocks.count(array), 1u);
    Entry<void (*)(void*)>("SAMPLE_DELETE_ARRAY")(array);
    EXPECT_EQ(g_live_blocks.count(array), 0u);

    // A block the engine allocated is grown and freed by the library.
    void* block = EngineAlloc(8);
    std::memcpy(block, "abcdefg", 8);
    void* grown = Entry<void* (*)(void*, int)>("SAMPLE_GROW")(block, 4096);
    ASSERT_EQ(g_live_blocks.count(grown), 1u);
    EXPECT_STREQ(static_cast<char*>(grown), "abcdefg");
    Entry<void (*)(void*)>("SAMPLE_FREE")(grown);
    EXPECT_EQ(g_live_blocks.count(grown), 0u);
    Entry<void (*)(void*)>("SAMPLE_FREE")(nullptr);  // null is allowed
}

}  // namespace
