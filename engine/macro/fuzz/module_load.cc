// Compiled modules come from disk and may be damaged: any byte run must be either refused or
// split into parts that lie inside it, and a module that passes must link and unlink without
// reading outside its image or its name pool.
#include "common/error_codes.h"
#include "common/suballoc.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/names_heap.h"
#include "engine/macro/modules/module_event_tables.h"
#include "engine/macro/modules/module_format.h"
#include "engine/macro/modules/module_loader.h"
#include "engine/macro/testing/null_macro_host.h"
#include "fuzz/replay.h"

namespace engine {

NX_FUZZ_TARGET(const uint8_t* data, size_t size) {
    ModuleFileView view;
    if (ParseModuleFile(data, size, &view) != 0) return 0;
    if (view.image < data || view.image + view.image_size > data + size) __builtin_trap();
    if (view.name_pool &&
        (view.name_pool < data || view.name_pool + view.name_pool_size > data + size)) {
        __builtin_trap();
    }
    // The image must also link and unlink: every name the symbols point at is read from the
    // name pool with its bounds checked. (Entry procedures are not run: that is executing the
    // module, not reading it.)
    ValueMemory vm;
    NameHeap heap;
    NamesTable names;
    if (InitValueMemory(&vm, kStackMaximum) == 0 && CreateNameHeap(&heap, 20000, 1000) == 0 &&
        InitNamesTable(&names, &heap) == 0) {
        NullMacroHost host;
        Interpreter in(&host, &vm, &names);
        ModuleImage* image =
            in.Init() == 0 ? CreateModuleImage(view.image, view.image_size) : nullptr;
        if (image) {
            const int32_t module =
                LinkModule(in, image, "fuzz", view.name_pool, view.name_pool_size);
            if (module > 0) {
                // The module's event tables merge into the table or are refused whole.
                MergeModuleEventTables(&names, data, size, view.name_pool, view.name_pool_size);
                if (UnloadModule(in, module) != 0) __builtin_trap();
            } else {
                PoolFree(image);
            }
        }
    }
    DestroyNamesTable(&names);
    DestroyNameHeap(&heap);
    DestroyValueMemory(&vm);
    return 0;
}

}  // namespace engine
