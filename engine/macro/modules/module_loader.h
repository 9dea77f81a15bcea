// Loading a compiled module: read the file, check it (module_format.h), keep its image in
// memory, link its symbols against the names table and schedule its entry procedures.
//
// Linking resolves procedures and commands defined by the module, calls to procedures elsewhere
// (created undefined when missing), global and static variables with their initial values,
// static procedures, event-table references (created empty when missing), bindings of static
// procedures to event-table slots and form references (cached when the form exists). The
// module's image is on-demand data of the module cache (module_cache.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/macro/modules/module_format.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

class Interpreter;

// A module's image in memory. One sub-allocator block, kept as the module entry's data (the
// names table frees it with the entry's data): this header, then the image bytes, then a few
// bytes of 44 ("halt"), so code that runs off the end of a damaged image stops there. The
// module's name is its names entry's name.
struct ModuleImage {
    int32_t size = 0;
    int32_t names_index = 0;
    bool resident = false;
    uint8_t* bytes = nullptr;  // just after this header

    uint16_t Word(int32_t offset) const { return uint16_t(bytes[offset] | bytes[offset + 1] << 8); }
    int32_t LastSymbol() const { return Word(kImageLastSymbol); }
    const uint8_t* SymbolAt(int32_t n) const {
        return bytes + Word(kImageSymbolTable) + kSymbolSize * n;
    }
    uint8_t* SymbolAt(int32_t n) { return bytes + Word(kImageSymbolTable) + kSymbolSize * n; }
    // The record of the string constant at a pool offset (its key in the constant texts).
    const void* ConstantRecord(uint16_t offset) const {
        return bytes + uint32_t(Word(kImageConstantPool)) + offset;
    }
};

inline constexpr int32_t kImageTailPadding = 8;

// A copy of the checked image bytes; null when memory is short. Freed with PoolFree.
ModuleImage* CreateModuleImage(const uint8_t* image, int32_t size);

// A new global variable (or the existing one) with a fresh cell: its names index, or -3012
// "Out of string space" / -3002 when no cell or entry can be had.
int32_t CreateGlobalVariable(Interpreter& in, std::string_view stored_name);

// Links the image: a module entry named `name` (the file name without directory) is added
// with the image as its data, and every symbol is resolved. Returns the module's names index,
// or an error after undoing what was done (the image stays the caller's then).
int32_t LinkModule(Interpreter& in, ModuleImage* image, std::string_view name,
                   const uint8_t* name_pool, int32_t name_pool_size);
// Procedures of the module become undefined; its static cells are released.
void UnlinkModule(Interpreter& in, int32_t module);

// Parses, links and schedules a module given as file bytes. `name` is the file name without
// directory. 0 or an error (reported): -2114 for a module with defmain unless a module of that
// name is loaded already. Calls with too few arguments or uninitialised variables are posted
// as warnings (once per module) and the module loads. The module's index goes to `*index`.
int32_t LoadModuleBytes(Interpreter& in, const uint8_t* data, size_t size, std::string_view name,
                        int32_t* index);
// The first half of LoadModuleBytes: parses and links the module (with `allow_defmain`, a module
// with defmain is accepted under any name) and schedules nothing. 0 with the index and image,
// or the error, not reported: the caller says what it means (a start file that is no state
// file is named as such, a stale module is compiled again first).
int32_t LinkModuleBytes(Interpreter& in, const uint8_t* data, size_t size, std::string_view name,
                        int32_t* index, bool allow_defmain, ModuleImage** linked);
// The same for a file: the file layer's error when it cannot be read. With a source extension,
// a file of the wrong version (-3000) is compiled from its source once (CompileIfStale, forced)
// and read again; -3000 when that fails.
int32_t LoadModuleFile(Interpreter& in, const char* path, int32_t* index,
                       const char* source_extension = nullptr);

// The names index of the loaded module with that file name (directory ignored, any case), or
// -2 "File not found".
int32_t FindModuleIndex(Interpreter& in, std::string_view path);
// Unloads a module (0, or -3007 while it is in use), or with `reload` queues it to be loaded
// again from `path` once the running macro has returned (a second request while one waits does
// nothing).
int32_t UnloadOrQueueModule(Interpreter& in, int32_t module, bool reload, std::string_view path);
// Carries out one queued reload (called by the dispatch loop): 0 or the error (reported).
int32_t PerformQueuedReload(Interpreter& in, int32_t module, const std::string& path);

// When the source of a module is newer than its compiled file (or `force`), runs the compiler
// ("nxtw -q -w <source>", through the host). With a source extension the path's extension is
// replaced by it first; a path ending in "x" (a compiled module) is left alone. 0, the source's
// date error (-2 for a missing source), or the compiler's result.
int32_t CompileIfStale(Interpreter& in, std::string_view path, bool force,
                       const char* source_extension);
// The compiled module of a macro file: the path itself when it ends in "x" (a compiled module),
// else the path with its extension replaced by the compiled extension ("m.e" gives "m.ex").
std::string CompiledModulePathOf(std::string_view path);

// The module built-ins: 285 (file list [, option L, R or U]) and 286 (file list): compile
// what is stale. Each takes the argument-count byte.
void OpLoadModule(Interpreter& in);
void OpCompileModules(Interpreter& in);
// Late binding of the running module's form (92) and event-table (93) references: the symbol
// operand is resolved (and cached) again when its cached index no longer names one; 92 pushes
// form index << 16 or halts with -3042, 93 pushes the table's index or halts with -3048.
void OpFormReference(Interpreter& in);
void OpEventTableReference(Interpreter& in);

inline constexpr const char* kSourceExtension = ".e";
inline constexpr const char* kCompiledExtension = ".ex";

// Installs the names-table services that need the loaded modules (which procedures they define,
// which entries their symbols link to) and the global cells (freed with their entries), with
// the interpreter as their context.
void InstallModuleNameServices(Interpreter& in);
void RemoveModuleNameServices(Interpreter& in);

// True when no frame, level or queued reload uses the module.
bool IsModuleIdle(Interpreter& in, int32_t module);
// Unlinks a module, deletes its entry and frees its image; -3007 "Can't remove module" while it is
// in use.
int32_t UnloadModule(Interpreter& in, int32_t module);

}  // namespace engine
