/*
 * Finds the symbol store library at run time and fills a table of function pointers from it.
 * BindSymstore resets the binding, picks a module according to the search mode, then has
 * LookUpSymstoreEntries resolve each name through LookUp and QueryProcByName. A library or symbol
 * that can't be found raises no error but leaves null pointers, so test an entry before calling
 * through it. The binding owns one dlopen reference, which UnbindSymstore gives back; unbind
 * before binding again, because the reset doesn't close the old handle.
 */
#include "ext/dllglue/symstore_binding.h"

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string_view>
#include <vector>

#include "api/extension_entries.h"
#include "api/nxapi.h"

namespace dllglue {
namespace {

constexpr char kSymstoreFile[] = "libsymstore.so";
constexpr size_t kNameBufferSize = 256;
constexpr int kEditorProgramPath = 2;  // NXGETEDITORNAME: the editor program's full path

// "/opt/ed/bin/prog" gives "/opt/ed/bin"; a path with no slash, or with its only slash in front,
// gives "".
std::string DirectoryOf(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash));
}

// The directory of the editor program, "" when unknown.
std::string EditorDirectory() {
    char path[4096] = {};
    int length = 0;
    if (NXGETEDITORNAME(kEditorProgramPath, path, int(sizeof path), &length) != 0) return {};
    // A negative length would turn into a huge size_t, so it is raised to 0.
    return DirectoryOf(std::string_view(path, size_t(std::max(length, 0))));
}

// The directory of the library this code is part of.
std::string OwnDirectory() {
    Dl_info info{};
    // dladdr maps an address to the loaded object that contains it, so a function defined here
    // leads to this library's own path.
    if (dladdr(reinterpret_cast<void*>(&BindSymstore), &info) == 0 || !info.dli_fname) return {};
    return DirectoryOf(info.dli_fname);
}

// The absolute directories of NORVEXBIN, in order.
std::vector<std::string> NorvexBinDirectories() {
    std::vector<std::string> directories;
    const char* value = NXGETENV("NORVEXBIN");
    std::string_view rest = value != nullptr ? value : "";
    while (!rest.empty()) {
        const size_t colon = rest.find(':');
        const std::string_view dir = rest.substr(0, colon);
        // Empty and relative entries are dropped: "/a::lib:/b" yields "/a" and "/b".
        if (!dir.empty() && dir[0] == '/') directories.emplace_back(dir);
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
    return directories;
}

// Upper-cases the name before the lookup, so "tag_end_context" is sought as "TAG_END_CONTEXT". The
// copy stops at 255 characters, which keeps the final zero.
template <typename Fn>
void LookUp(void* module, const char* name, Fn* cell) {
    char upper[kNameBufferSize] = {};
    for (size_t i = 0; i + 1 < sizeof upper && name[i] != '\0'; ++i)
        upper[i] = char(std::toupper(uint8_t(name[i])));
    *cell = reinterpret_cast<Fn>(QueryProcByName(module, upper));
}

}  // namespace

void* LoadModuleFromDir(const std::string& file_name, const std::string& directory) {
    const std::string path = directory.empty() ? file_name : directory + "/" + file_name;
    // With no directory the bare file name would make dlopen search the system's library paths;
    // this test refuses that too.
    if (path.empty() || path[0] != '/') return nullptr;  // never relative to the current dir
    return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void* QueryProcByName(void* module, const char* name) {
    // dlsym can take a null handle as a search of the whole program and return a same-named symbol
    // from elsewhere.
    if (module == nullptr || name == nullptr) return nullptr;
    return dlsym(module, name);
}

void FreeModuleHandle(void* module) {
    if (module != nullptr) dlclose(module);
}

void BindSymstore(SymstoreBinding* binding, SymstoreSearch search) {
    *binding = SymstoreBinding{};
    if (search == SymstoreSearch::kBesideEditor) {
        const std::string editor = EditorDirectory();
        // This mode tries a single directory and runs no init entry.
        if (!editor.empty()) binding->module = LoadModuleFromDir(kSymstoreFile, editor);
        LookUpSymstoreEntries(binding);
        return;
    }
    // The module the editor already holds (by its file name, without loading anything).
    binding->module = dlopen(kSymstoreFile, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    // The first directory that loads wins. If none does, the null module yields a null init, which
    // is skipped.
    if (binding->module == nullptr) {
        std::vector<std::string> directories = NorvexBinDirectories();
        directories.push_back(EditorDirectory());
        directories.push_back(OwnDirectory());
        for (const std::string& dir : directories) {
            if (dir.empty()) continue;
            binding->module = LoadModuleFromDir(kSymstoreFile, dir);
            if (binding->module != nullptr) break;
        }
        // A first load starts the library as the editor's loader would.
        if (auto init = reinterpret_cast<LibraryInitEntry>(
                QueryProcByName(binding->module, kLibraryInitEntry)))
            init();
    }
    LookUpSymstoreEntries(binding);
}

void LookUpSymstoreEntries(SymstoreBinding* binding) {
    void* m = binding->module;
    SymstoreEntries& e = binding->entries;
    LookUp(m, "tag_insert_simple", &e.insert_simple);
    LookUp(m, "tag_insert_instance", &e.insert_instance);
    LookUp(m, "tag_match_instance", &e.match_instance);
    LookUp(m, "tag_insert_reference", &e.insert_reference);
    LookUp(m, "tag_tree_insert_tag", &e.tree_insert_tag);
    LookUp(m, "tag_list_insert_tag", &e.list_insert_tag);
    LookUp(m, "tag_set_inheritance", &e.set_inheritance);
    LookUp(m, "tag_insert_context", &e.insert_context);
    LookUp(m, "tag_end_context", &e.end_context);
    LookUp(m, "tag_clear_context", &e.clear_context);
    LookUp(m, "tag_set_context_parents", &e.set_context_parents);
    LookUp(m, "tag_insert_local2", &e.insert_local2);
    LookUp(m, "tag_clear_locals", &e.clear_locals);
    LookUp(m, "tag_set_local_parents", &e.set_local_parents);
}

void UnbindSymstore(SymstoreBinding* binding) {
    // Close before the reset, which wipes the handle.
    FreeModuleHandle(binding->module);
    *binding = SymstoreBinding{};
}

}  // namespace dllglue
