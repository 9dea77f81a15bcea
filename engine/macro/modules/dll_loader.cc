/*
 * Finds extension libraries on disk, starts them, binds their functions and takes them down again.
 * A library arrives either through LoadDllByName or through the first call of one of its functions
 * in BindDllFunction; both go through FindDllFile and LoadLibraryAs. While a library starts,
 * `current_dll` tells the registry which DLL entry its functions belong to. Take-down runs in a
 * fixed order: functions leave the names table, the unload hook runs, then the exit export, then
 * the module is unmapped. The search settings, the hook and the API flag live in `g_loader`,
 * shared by every interpreter.
 */
#include "engine/macro/modules/dll_loader.h"

#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

#include "api/extension_entries.h"
#include "common/error_codes.h"
#include "common/messages.h"
#include "engine/macro/core/environment.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/exports/api_table.h"
#include "engine/macro/modules/dll_registry.h"
#include "platform/os/os_module.h"
#include "platform/os/os_path.h"
#include "platform/os/os_process.h"

namespace engine {

namespace {

constexpr char kApiLibraryName[] = "nxapi";
constexpr size_t kEntryNameMax = 256;

// The process's loader state: the API library is loaded once and never freed; `api_loaded`
// says whether this start has handed it the export table.
struct DllLoaderState {
    bool api_loaded = false;
    std::vector<std::string> fallback_directories;
    LibraryUnloadHook unload_hook = nullptr;
};

DllLoaderState g_loader;

bool EndsWith(std::string_view text, std::string_view tail) {
    // The size test comes first: it keeps the backward comparison, which is as long as `tail`,
    // inside `text`.
    return text.size() >= tail.size() &&
           std::equal(tail.rbegin(), tail.rend(), text.rbegin(), [](char a, char b) {
               // The cast to uint8_t matters because tolower is undefined for negative char
               // values.
               return std::tolower(uint8_t(a)) == std::tolower(uint8_t(b));
           });
}

std::string ExecutableDirectory() {
    char directory[4096];
    // A failure gives an empty string, which SearchDirectories leaves out of its list.
    return OsExecutableDirectory(directory, sizeof directory) == 0 ? std::string(directory)
                                                                    : std::string();
}

// Built afresh for each search, so a changed NORVEXBIN or fallback list counts from the next
// lookup. The order of the list is the order of precedence.
std::vector<std::string> SearchDirectories(Interpreter& in) {
    std::vector<std::string> directories;
    EnvTable* env = in.env ? in.env : EngineEnvironment();
    if (const char* path = env && env->block ? GetEnvValue(env, "NORVEXBIN") : nullptr) {
        std::string_view rest = path;
        while (!rest.empty()) {
            const size_t colon = rest.find(':');
            const std::string_view dir = rest.substr(0, colon);
            // Empty and relative parts are dropped, so the result does not depend on the working
            // directory: "/a/lib:rel::/b" gives "/a/lib" and "/b".
            if (!dir.empty() && dir[0] == '/') directories.emplace_back(dir);
            // Without a further colon the rest becomes empty, which ends the loop after the last
            // part.
            rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        }
    }
    if (std::string exe = ExecutableDirectory(); !exe.empty()) directories.push_back(exe);
    for (const std::string& dir : g_loader.fallback_directories)
        if (!dir.empty() && dir[0] == '/') directories.push_back(dir);
    return directories;
}

bool IsRegularFile(const std::string& path) {
    OsFileStatus status;
    return OsStatPath(path.c_str(), &status) == 0 && status.is_regular;
}

// The library's init export; false when it answers 0 (the library is freed again).
bool StartLibrary(void* module) {
    auto init = reinterpret_cast<LibraryInitEntry>(QueryDllEntry(module, kLibraryInitEntry));
    // A library without the init export counts as started.
    return init == nullptr || init() != 0;
}

// Functions registered with an address inside the library (NXLIBEXPORT by address, as the
// callback registry does for a library's hooks) leave the names table, then the layers above
// drop their hooks into it.
void ForgetLibraryAddresses(NamesTable* names, void* module) {
    // Link 0 marks a function registered by address. Functions tied to a DLL index are not touched
    // here; DeleteDllFunctions removes those.
    for (int32_t i = 1; i < names->count; ++i) {
        const NameEntry& e = names->entries[i];
        if ((e.kind & kNameDllFunction) && !(e.kind & (kNameDll | kNameForm)) &&
            EntryLink16(e.data) == 0 && e.native && IsAddressInLibrary(e.native, module)) {
            DeleteNameEntry(names, i, false);
        }
    }
    // The hook runs while the module is still mapped, so it can still test addresses with
    // IsAddressInLibrary.
    if (g_loader.unload_hook) g_loader.unload_hook(module);
}

// Callers remove the functions tied to the DLL's index first, since this takes out the ones
// registered by address and nothing more.
void FreeLibrary(NamesTable* names, void* module) {
    // Null is normal here: a DLL entry exists without a module until its library is first needed.
    if (!module) return;
    ForgetLibraryAddresses(names, module);
    if (auto exit = reinterpret_cast<LibraryExitEntry>(QueryDllEntry(module, kLibraryExitEntry)))
        exit();
    OsUnloadModule(module);
}

// Loads the library at `path` as DLL `dll` of the names table: its init registers its functions
// against that DLL, then its registration export runs. The module, or null (a library whose
// start fails is freed without its exit).
void* LoadLibraryAs(Interpreter& in, const std::string& path, int32_t dll) {
    void* module = OsLoadModule(path.c_str(), false);
    if (!module) return nullptr;
    // Lives until the function returns, so it spans the init, the registration export and the
    // clean-up after a failed start.
    ApiInterpreterScope scope(in);
    // NXDLLEXPORT ties a prototype that names no library to `current_dll`. The old value comes
    // back below, so a load triggered by a function call leaves the caller's current library as it
    // was.
    const int32_t saved_dll = std::exchange(in.current_dll, dll);
    const bool started = StartLibrary(module);
    if (started) {
        if (auto reg = reinterpret_cast<RegisterExportsEntry>(
                QueryDllEntry(module, kRegisterExportsEntry))) {
            reg();
        }
    }
    in.current_dll = saved_dll;
    if (!started) {
        DeleteDllFunctions(in.names, dll);  // what it registered before giving up
        // Both clean-ups must come before the unmapping, or the names table would keep addresses
        // into a module that is gone.
        ForgetLibraryAddresses(in.names, module);
        OsUnloadModule(module);
        return nullptr;
    }
    return module;
}

// The DLL entry's name for a library name: without directory, ".dll" added when it has none.
std::string DllEntryName(std::string_view name) {
    // This is the key under which a library is found again for unloading or reloading, so it must
    // give the same text as AddDllEntry stores: "/opt/x/mylib" becomes "mylib.dll".
    const size_t slash = name.rfind('/');
    if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
    std::string entry(name);
    if (entry.rfind('.') == std::string::npos) entry += ".dll";
    return entry;
}

// Every failure here gives the same code; EnsureApiLibrary turns it into its own error.
int32_t LoadApiLibrary(Interpreter& in) {
    const std::string path = FindDllFile(in, kApiLibraryName);
    if (path.empty()) return kErrFileNotFound;
    // Unlike an extension library, this one is loaded with `true`, for global symbols. The handle
    // is not kept, as nothing unloads the library once its init entry is found.
    void* module = OsLoadModule(path.c_str(), true);
    if (!module) return kErrFileNotFound;
    auto init = reinterpret_cast<ApiInitEntry>(QueryDllEntry(module, kApiInitEntry));
    if (!init) {
        OsUnloadModule(module);
        return kErrFileNotFound;
    }
    // The table lives in this stack frame, so the pointer given to init is valid only until this
    // function returns.
    ApiTableEntry table[kApiTableSlots];
    BuildApiTable(table);
    init(reinterpret_cast<const ApiFunction*>(table));
    return 0;
}

}  // namespace

// There is one slot and no chain: a layer that wants the earlier hook to run too must keep the
// returned pointer and call it.
LibraryUnloadHook SetLibraryUnloadHook(LibraryUnloadHook hook) {
    return std::exchange(g_loader.unload_hook, hook);
}

bool IsAddressInLibrary(const void* address, void* module) {
    if (!address || !module) return false;
    return OsModuleHoldsAddress(module, address);
}

void SetDllFallbackDirectories(std::vector<std::string> directories) {
    // Replaces the whole list. Relative entries are accepted here but skipped when the search list
    // is built.
    g_loader.fallback_directories = std::move(directories);
}

std::string DllFileName(std::string_view name) {
    const size_t slash = name.rfind('/');
    if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
    // Tested before the prefix is added, so "libfoo.so" does not become "liblibfoo.so.so". The
    // suffix tests ignore case but the name keeps its own: "MyLib.DLL" gives "libMyLib.so".
    if (EndsWith(name, ".so")) return std::string(name);  // a file name already
    if (EndsWith(name, ".dll")) name.remove_suffix(4);
    return "lib" + std::string(name) + ".so";
}

std::string FindDllFile(Interpreter& in, std::string_view name) {
    const std::string file = DllFileName(name);
    // Only an absolute name fixes the directory, and then no other place is tried. A relative one
    // such as "sub/mylib" loses its directory and is searched for as "libmylib.so".
    if (!name.empty() && name[0] == '/') {
        // A path names its directory; only the file name is mapped.
        const std::string path = std::string(name.substr(0, name.rfind('/') + 1)) + file;
        return IsRegularFile(path) ? path : std::string();
    }
    for (const std::string& dir : SearchDirectories(in)) {
        std::string path = dir + "/" + file;
        // The first hit wins, so a library in NORVEXBIN hides one of the same name beside the
        // executable.
        if (IsRegularFile(path)) return path;
    }
    return {};
}

int32_t EnsureApiLibrary(Interpreter& in) {
    DllLoaderState& state = g_loader;
    if (state.api_loaded) return 0;
    // The flag is set only after success, which is what lets a later call try again.
    if (LoadApiLibrary(in) != 0) {
        in.HaltMacroWithError(kErrApiLibraryNotFound);
        return kErrApiLibraryNotFound;
    }
    state.api_loaded = true;
    return 0;
}

void* QueryDllEntry(void* module, std::string_view name) {
    if (!module) return nullptr;
    // Export names in a library must be upper case to be found: "my_func" is looked up as
    // "MY_FUNC". A longer name is cut to its first 256 bytes.
    std::string upper(name.substr(0, kEntryNameMax));
    for (char& c : upper) c = char(std::toupper(uint8_t(c)));
    return OsModuleEntry(module, upper.c_str());
}

int32_t BindDllFunction(Interpreter& in, int32_t index) {
    NamesTable* names = in.names;
    const NameEntry* entry = GetNameEntry(names, index);
    if (!entry || !(entry->kind & kNameDllFunction)) return kErrInvalidArgument;
    // Already bound, or registered with an address; such functions need no library lookup.
    if (entry->native) return 0;
    const int32_t dll = int32_t(EntryLink16(entry->data));
    const NameEntry* library = GetNameEntry(names, dll);
    if (!library || !(library->kind & kNameDll)) return kErrInvalidArgument;
    if (!library->native) {
        // A copy, because the name is still needed for the search and the error message.
        const std::string library_name(in.NameOf(dll));
        const std::string path = FindDllFile(in, library_name);
        if (path.empty()) {
            SetMessageString(1, library_name.c_str());
            in.HaltMacroWithError(kErrNamedFileNotFound);
            return kErrFileNotFound;
        }
        void* module = LoadLibraryAs(in, path, dll);
        if (!module) {
            SetMessageString(1, path.c_str());
            in.HaltMacroWithError(kErrLoadingDll);
            return kErrLoadingDll;
        }
        // Loading runs the library's registration, which can add names. The entry is therefore
        // reached by index again and not through the `library` pointer taken before.
        names->entries[dll].native = module;
    }
    std::string function(in.NameOf(index));
    // The registry stored the name with dashes, while exports use underscores: "my-func" is turned
    // back into "my_func" before the lookup.
    RestoreNameUnderscores(function.data(), int32_t(function.size()));
    void* address = QueryDllEntry(names->entries[dll].native, function);
    if (!address) {
        SetMessageString(1, function.c_str());
        // The library stays loaded and the function stays unbound, so the next call repeats only
        // the export lookup.
        in.ReportMacroError(kErrDllFunctionNotFound);
        return kErrDllFunctionNotFound;
    }
    names->entries[index].native = address;
    return 0;
}

int32_t LoadDllByName(Interpreter& in, std::string_view name, char option) {
    if (const int32_t status = EnsureApiLibrary(in)) return status;
    NamesTable* names = in.names;
    // Cleared up front, so an unload or a failed load leaves no library current.
    in.current_dll = 0;
    std::string path;
    // The file is looked for before the table is touched: when it is missing, a copy that is
    // already loaded stays in place.
    if (option == 'L') {
        path = FindDllFile(in, name);
        if (path.empty()) return kErrFileNotFound;
    }
    const std::string entry_name = DllEntryName(name);
    int32_t dll =
        FindNameBytes(names, entry_name.data(), int32_t(entry_name.size()), kNameDll | kNameNoCase);
    if (option == 'U') {
        if (dll <= 0) return kErrFileNotFound;
        // Its functions leave the names table before the library's exit runs.
        void* module = names->entries[dll].native;
        DeleteNameEntry(names, dll, true);
        FreeLibrary(names, module);
        return 0;
    }
    // A reload keeps the entry and its index but drops the old functions and module. The handle is
    // already null when the old library's exit runs, and stays null if the new load fails.
    if (dll > 0) {
        DeleteDllFunctions(names, dll);
        FreeLibrary(names, std::exchange(names->entries[dll].native, nullptr));
    } else {
        dll = AddDllEntry(names, entry_name, nullptr);
        if (dll < 0) return kErrInterpreterOutOfMemory;
    }
    // Set outside LoadLibraryAs, which restores what it found: after a successful load this DLL
    // stays current, so later registrations without a library name go to it.
    in.current_dll = dll;
    void* module = LoadLibraryAs(in, path, dll);
    if (!module) {
        in.current_dll = 0;
        return kErrFileNotFound;
    }
    names->entries[dll].native = module;
    return 0;
}

void FreeAllDlls(Interpreter& in) {
    NamesTable* names = in.names;
    for (int32_t i = 1; i < names->count; ++i) {
        NameEntry& entry = names->entries[i];
        if (!(entry.kind & kNameDll) || !entry.native) continue;
        // The DLL entries themselves remain, with a null handle; only their functions and modules
        // go.
        DeleteDllFunctions(names, i);
        FreeLibrary(names, std::exchange(names->entries[i].native, nullptr));
    }
    g_loader.api_loaded = false;
}

void OpLoadDll(Interpreter& in) {
    const int32_t argc = in.FetchByte();
    char option = 'L';
    if (argc >= 2) {
        // Arguments are popped last first, so the option comes off the stack before the library
        // name.
        const lstr* text = nullptr;
        if (PopString(in.vm, &text) != 0) return;
        // Only the first letter counts, in either case: "unload" acts as 'U'. An empty option
        // becomes a blank, which the check below rejects.
        option = text->len > 0 ? char(std::toupper(uint8_t(text->text()[0]))) : ' ';
    }
    const lstr* name = nullptr;
    if (PopString(in.vm, &name) != 0) return;
    const std::string copy(name->view());
    // Checked after both pops, so a bad option leaves no argument behind on the stack.
    if (option != 'L' && option != 'U') {
        in.ReportMacroError(kErrInvalidArgument);
        return;
    }
    const int32_t status = LoadDllByName(in, copy, option);
    if (status == kErrInvalidArgument) {
        in.HaltMacroWithError(status);
        return;
    }
    // For this status EnsureApiLibrary has already halted the macro, so rc is left alone.
    if (status != kErrApiLibraryNotFound) in.SetMacroRc(status);
}

}  // namespace engine
