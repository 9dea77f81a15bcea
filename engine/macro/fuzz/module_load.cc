// Compiled modules come from disk and may be damaged: any byte run must be either refused or
// split into parts that lie inside it, and a module that passes must link and unlink without
// reading outside its image or its name pool.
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
    // The image must also link and unlink: every name the symbols point at is read from the
    // name pool with its bounds checked. (Entry procedures are not run: that is executing the
    // module, not reading it.)
    MacroHost host;
    InterimNames names;
    Interpreter in(&host, &names);
    if (in.Init() != 0) return 0;
    ModuleImage* image = CreateModuleImage(view.image, view.image_size, "fuzz");
    if (!image) return 0;
    const int32_t module = LinkModule(in, image, view.name_pool, view.name_pool_size);
    if (module > 0) {
        if (UnloadModule(in, module) != 0) __builtin_trap();
    } else {
        FreeModuleImage(image);
    }
    return 0;
}
