/*
 * Pushes frames for the entry procedures of modules; nothing runs here, in spite of the function
 * names. Because the last frame pushed runs first, the code pushes in the reverse of the wanted
 * order: defmain, then defload, then definit. RunStartupEntries opens an interpreter level for
 * these frames and closes it again on each failure after that.
 */
#include "engine/macro/modules/startup_entries.h"

#include "common/error_codes.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"

namespace engine {

namespace {

// Pushes one entry of the image (defmain with the argument text); 0 when it has none.
int32_t PushEntry(Interpreter& in, ModuleImage* image, int32_t entry, std::string_view argument) {
    // An offset of 0 in the image header means the module lacks this entry, which is no error.
    const int32_t offset = image->Word(entry);
    if (!offset) return 0;
    int32_t argc = 0;
    if (entry == kEntryDefmain) {
        // The argument must be on the stack before EnterProcedure, which is told through argc to
        // expect one.
        if (PushBytes(in.vm, argument.data(), int32_t(argument.size())) != 0) {
            return kErrRecursionTooDeep;
        }
        argc = 1;
    }
    return in.EnterProcedure(argc, offset, image, 1) == 0 ? 0 : kErrRecursionTooDeep;
}

// The image of a module whose data is in memory, else null.
ModuleImage* LoadedImage(Interpreter& in, int32_t module) {
    const NameEntry* entry = GetNameEntry(in.names, module);
    // The native pointer is taken as an image only when the in-memory bit is set.
    if (!entry || !(entry->state & kEntryInMemory)) return nullptr;
    return static_cast<ModuleImage*>(entry->native);
}

}  // namespace

int32_t RunEntryInAllModules(Interpreter& in, int32_t entry, bool first_only,
                             std::string_view argument) {
    for (int32_t module = FindNextNameMatch(in.names, nullptr, 0, kNameModule); module > 0;
         module = FindNextNameMatch(in.names, nullptr, module, kNameModule)) {
        ModuleImage* image = LoadedImage(in, module);
        // Modules without the entry are passed over before first_only is tested, so "first" means
        // the first module that has it.
        if (!image || !image->Word(entry)) continue;
        if (PushEntry(in, image, entry, argument) != 0) return kErrRecursionTooDeep;
        if (first_only) break;
    }
    return 0;
}

int32_t RunStartupEntries(Interpreter& in, std::string_view argument, bool single, int32_t module,
                          bool module_file) {
    const int32_t levels = in.level_count;
    // Fetched before the level is opened, so a failure here has nothing to undo.
    ModuleImage* image = single ? in.ModuleData(module) : nullptr;
    if (single && !image) return kErrRecursionTooDeep;
    if (in.PushInterpreterLevel() != 0) return kErrRecursionTooDeep;
    // Pops only while the count is above its starting value, so the caller's own level is never
    // closed.
    const auto fail = [&](int32_t status) {
        if (in.level_count > levels) in.PopInterpreterLevel();
        return status;
    };
    // For a module file, defmain of every loaded module goes in first and therefore runs last,
    // after definit and defload.
    if (module_file && !single &&
        RunEntryInAllModules(in, kEntryDefmain, false, argument) != 0) {
        return fail(kErrRecursionTooDeep);
    }
    int32_t status = 0;
    if (single) {
        status = PushEntry(in, image, kEntryDefmain, argument);
        if (status == 0) status = PushEntry(in, image, kEntryDefinit, argument);
    } else {
        status = RunEntryInAllModules(in, module_file ? kEntryDefload : kEntryDefmain, true,
                                      argument);
        if (status == 0) status = RunEntryInAllModules(in, kEntryDefinit, false, argument);
    }
    if (status != 0) return fail(kErrRecursionTooDeep);
    // Tested only now, with definit perhaps already pushed, so the new level has to be popped as
    // well.
    if (single && !image->Word(kEntryDefmain)) return fail(kErrNoMainEntryPoint);
    if (single) {
        in.CurrentLevel().unload_module = module;
        in.SetLevelTag(kLevelModuleStart);
    }
    return 0;
}

}  // namespace engine
