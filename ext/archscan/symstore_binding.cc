#include "ext/archscan/symstore_binding.h"

#include <dlfcn.h>

#include <cctype>
#include <string>
#include <vector>

#include "api/nxapi.h"
#include "common/dir_paths.h"
#include "common/file_names.h"
#include "ext/archscan/symstore_calls.h"

namespace archscan {
namespace {

constexpr int kEditorProgramPath = 2;  // NXGETEDITORNAME: the editor program's full path
constexpr size_t kNameBytes = 256;

// The loaded tag library (null: none); lives from this library's start to its end.
void*& SymstoreModule() {
    static void* module = nullptr;
    return module;
}

template <typename Fn>
void Bind(void* module, const char* lower_name, Fn* cell) {
    std::string name(lower_name);
    for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
    *cell = reinterpret_cast<Fn>(QueryProcByName(module, name.c_str()));
}

}  // namespace

void* LoadModuleFromDir(const char* module_name, const char* directory) {
    if (module_name == nullptr) return nullptr;
    std::vector<char> absolute(4096 + std::char_traits<char>::length(module_name));
    if (MakeAbsolutePath(absolute.data(), int(absolute.size()), module_name) != 0) return nullptr;
    return dlopen(absolute.data(), RTLD_NOW | RTLD_LOCAL);
}

void* QueryProcByName(void* module, const char* name) {
    if (module == nullptr || name == nullptr) return nullptr;
    return dlsym(module, name);
}

void FreeModuleHandle(void* module) {
    if (module != nullptr) dlclose(module);
}

void BindSymstoreFrom(std::string_view directory) {
    UnbindSymstore();
    // Without a folder the module would be looked for in the current one, where anybody may
    // have put a file of that name: nothing is loaded then.
    if (directory.empty()) return;
    std::string folder(directory.substr(0, kNameBytes - 1));
    if (folder.back() != '/') folder += '/';
    const std::string path = (folder + kSymstoreModule).substr(0, kNameBytes - 1);
    void* module = LoadModuleFromDir(path.c_str(), folder.c_str());
    SymstoreModule() = module;
    SymstoreCalls& calls = BoundSymstore();
    Bind(module, "tag_insert_instance", &calls.insert_instance);
    Bind(module, "tag_match_instance", &calls.match_instance);
    Bind(module, "tag_insert_reference", &calls.insert_reference);
    Bind(module, "tag_insert_simple", &calls.insert_simple);
    Bind(module, "tag_set_inheritance", &calls.set_inheritance);
}

void BindSymstore() {
    char program[kNameBytes] = {};
    int length = 0;
    NXGETEDITORNAME(kEditorProgramPath, program, int(sizeof program), &length);
    // The answer is the program's path, or its folder ending in '/': either way the folder is
    // everything up to the last '/'.
    const std::string_view path(program);
    BindSymstoreFrom(path.substr(0, size_t(PathPartLength(path))));
}

void UnbindSymstore() {
    FreeModuleHandle(SymstoreModule());
    SymstoreModule() = nullptr;
    BoundSymstore() = SymstoreCalls{};
}

}  // namespace archscan
