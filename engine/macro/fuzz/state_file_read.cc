// State files come from disk and may be damaged or foreign: reading one must refuse it or
// build tables that every later use can trust. After a read, every on-demand entry is paged
// in, every global's value is turned into text, and the state is written out again and read
// back by a second interpreter.
#include <sys/mman.h>
#include <unistd.h>

#include <string>

#include "engine/macro/builtins/values/names_builtins.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/names_heap.h"
#include "engine/macro/modules/module_cache.h"
#include "engine/macro/modules/state_file.h"
#include "engine/macro/testing/null_macro_host.h"
#include "fuzz/replay.h"

namespace engine {

namespace {

struct Engine {
    ValueMemory vm;
    NameHeap heap;
    NamesTable names;
    NullMacroHost host;
    Interpreter* in = nullptr;
    bool ok = false;
    Engine() {
        ok = InitValueMemory(&vm, kStackMaximum) == 0 && CreateNameHeap(&heap, 20000, 1000) == 0 &&
             InitNamesTable(&names, &heap) == 0;
        if (ok) {
            in = new Interpreter(&host, &vm, &names);
            ok = in->Init() == 0;
        }
    }
    ~Engine() {
        delete in;
        DestroyNamesTable(&names);
        DestroyNameHeap(&heap);
        DestroyValueMemory(&vm);
    }
};

void Exercise(Engine& e) {
    for (int32_t i = 1; i < e.names.count; ++i) {
        const NameEntry& entry = e.names.entries[i];
        if (entry.kind & kNameOnDemandKinds) LoadNameData(&e.names, i);
        if (entry.kind & kNameGlobal) {
            const int32_t cell = GlobalVariableCell(&e.vm, &e.names, i);
            LstrBuf<16> buffer;
            const lstr* text = nullptr;
            if (cell > 0) ValueToText(&e.vm, cell, &text, &buffer);
        }
    }
}

}  // namespace

NX_FUZZ_TARGET(const uint8_t* data, size_t size) {
    const int fd = memfd_create("state", 0);
    if (fd < 0) return 0;
    if (write(fd, data, size) != ssize_t(size)) {
        close(fd);
        return 0;
    }
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    Engine first;
    if (first.ok && ReadStateFile(*first.in, path.c_str()) == 0) {
        Exercise(first);
        std::string dir = nx::fuzz::TempPath("nx-state-fuzz.XXXXXX");
        if (mkdtemp(dir.data())) {
            const std::string copy = dir + "/norvex.sta";
            if (WriteStateFile(*first.in, copy.c_str()) == 0) {
                Engine second;
                if (second.ok && ReadStateFile(*second.in, copy.c_str()) != 0) __builtin_trap();
                Exercise(second);
                ClosePagingFile(second.in->cache);
                unlink(copy.c_str());
            }
            ClosePagingFile(first.in->cache);
            rmdir(dir.c_str());
        }
    }
    close(fd);
    return 0;
}

}  // namespace engine
