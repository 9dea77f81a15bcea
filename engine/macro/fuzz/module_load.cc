// Compiled modules come from disk and may be damaged: any byte run must be either refused or
// split into parts that lie inside it, and a module that passes must link, load and unload
// without reading outside its image.
#include "common/error_codes.h"
#include "engine/macro/interim_names.h"
#include "engine/macro/interpreter.h"
#include "engine/macro/module_format.h"
#include "engine/macro/module_loader.h"
#include "fuzz/replay.h"

NX_FUZZ_TARGET(const uint8_t* data, size_t size) {
    ModuleFileView view;
    if (ParseModuleFile(data, size, &view) != 0) return 0;
    if (view.image < data || view.image + view.image_size > data + size) __builtin_trap();
    if (view.name_pool && (view.name_pool < data || view.name_pool + view.name_pool_size > data + size)) {
        __builtin_trap();
    }
    MacroHost host;
    InterimNames names;
    Interpreter in(&host, &names);
    if (in.Init() != 0) return 0;
    int32_t index = 0;
    // Entry procedures are scheduled, not run: the loader's own work is what is fuzzed here.
    if (LoadModuleBytes(in, data, size, "fuzz", &index) == 0) {
        in.UnwindToLevelBase();
        UnloadModule(in, index);
    }
    return 0;
}
