/*
 * Enters functions into the names table from their prototype text, for macros through
 * OpRegisterDllFunction and for native code through NXLIBEXPORT. A registration parses the text,
 * settles the owning DLL entry, adds or rekeys the function's name, stores the prototype record in
 * the names heap and finally fills in kind, data and address. Without an address the entry stays
 * unbound until BindDllFunction resolves it on the first call. A DLL index of 0 in the data marks
 * a function given by address, which the loader relies on when it frees a library.
 */
#include "engine/macro/modules/dll_registry.h"

#include <string>

#include "common/error_codes.h"
#include "common/messages.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/modules/dll_prototype.h"

namespace engine {

namespace {

constexpr int32_t kMessagePrototypeMax = 256;

// Sets the message text before halting and hands the status back, so callers can return its result
// directly. An out-of-memory status sets no text.
int32_t Halt(Interpreter& in, int32_t status, std::string_view prototype) {
    if (status == kErrInvalidDllType) {
        // Copied into a string because the view need not end in a null byte; the cut keeps a long
        // prototype from filling the message.
        SetMessageString(1, std::string(prototype.substr(0, kMessagePrototypeMax)).c_str());
    } else if (status == kErrNamedInvalidArgument) {
        SetMessageString(1, "dllexport");
    }
    in.HaltMacroWithError(status);
    return status;
}

bool HasExtension(std::string_view name) {
    const size_t slash = name.rfind('/');
    const size_t dot = name.rfind('.');
    return dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash);
}

// The DLL entry of a library name, created (not loaded) when missing; its index or -3002.
int32_t FindOrAddDll(NamesTable* names, std::string_view library) {
    const int32_t found =
        FindNameBytes(names, library.data(), int32_t(library.size()), kNameDll | kNameNoCase);
    // Any letter case finds the existing entry. A new one has no module yet; the library is loaded
    // when one of its functions is first called.
    return found > 0 ? found : AddDllEntry(names, library, nullptr);
}

}  // namespace

int32_t AddDllEntry(NamesTable* names, std::string_view name, void* handle) {
    const size_t slash = name.rfind('/');
    if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
    std::string file(name);
    if (!HasExtension(file)) file += ".dll";
    NameEntry templ;
    templ.kind = kNameDll;
    templ.native = handle;
    const int32_t index =
        AddNameEntryBytes(names, file.data(), int32_t(file.size()), templ, nullptr, -1);
    // A function entry keeps its DLL index in 16 bits, so an index above 65535 cannot be used and
    // is reported as out of memory.
    return index > 0 && index <= 0xFFFF ? index : kErrInterpreterOutOfMemory;
}

int32_t NXLIBEXPORT(Interpreter& in, std::string_view prototype, const char* info, int32_t number,
                    void* address) {
    DllPrototype p;
    // Parsing comes first, so a bad prototype leaves the names table unchanged.
    if (const int32_t status = ParseDllPrototype(prototype, &p)) return Halt(in, status, prototype);
    NamesTable* names = in.names;
    int32_t dll = 0;
    // With an address, a library named in the prototype is ignored and the index stays 0.
    if (!address) {
        dll = p.library.empty() ? in.current_dll : FindOrAddDll(names, p.library);
        if (dll < 0) return Halt(in, kErrInterpreterOutOfMemory, prototype);
    }
    std::string info_text;
    const bool has_info = info != nullptr || number != 0;
    // "edit" with 2 gives "edit,2", null with 5 gives ",5", and null with 0 gives no info at all.
    if (has_info) info_text = std::string(info ? info : "") + "," + std::to_string(number);
    const uint32_t kind = (p.command ? kNameCommand : kNameProcedure) | kNameDllFunction;
    std::string name = p.function;
    // Names are stored with dashes, so the name must take that form before the lookup or an
    // existing entry would be missed.
    NormalizeNameDashes(name.data(), int32_t(name.size()));
    int32_t index = FindNameBytes(names, name.data(), int32_t(name.size()), kNameCallable);
    if (index <= 0) {
        NameEntry templ;
        templ.kind = kind;
        // A new procedure gets no info even if one is passed; a length of -1 stands for none.
        const bool with_info = p.command && has_info;
        index = AddNameEntryBytes(names, name.data(), int32_t(name.size()), templ,
                                  with_info ? info_text.data() : nullptr,
                                  with_info ? int32_t(info_text.size()) : -1);
        if (index <= 0) return Halt(in, kErrInterpreterOutOfMemory, prototype);
    } else {
        const NameEntry& old = names->entries[index];
        // A command registration sets or clears the info; a procedure without info loses any.
        const bool keep_info = !p.command && has_info;
        // For an existing procedure the info passed in is not stored: giving one only preserves
        // the text the entry already has.
        std::string kept;
        if (keep_info && old.info) {
            char buffer[kNameTextMax + 1];
            kept.assign(buffer, size_t(GetNameInfo(names, index, buffer, sizeof buffer)));
        }
        const std::string& text = p.command ? info_text : kept;
        if (RekeyNameEntry(names, index, kind, text.data(), int32_t(text.size()), nullptr) != 0) {
            return Halt(in, kErrInterpreterOutOfMemory, prototype);
        }
        if (!(old.kind & kNameDllFunction)) names->entries[index].data = 0;
    }
    NameEntry& entry = names->entries[index];
    uint16_t handle = (entry.kind & kNameDllFunction) ? EntryHigh16(entry.data) : 0;
    const std::string record = p.Record();
    // Registering a function again rewrites its heap block. A new block is allocated only when
    // there is no handle or it no longer resolves.
    if (handle == 0 || !NameHeapLstr(names->heap, handle)) {
        handle = AllocNameHeapBlock(names->heap, record.data(), int32_t(record.size()));
        if (handle == 0) return Halt(in, kErrInterpreterOutOfMemory, prototype);
    } else if (SetNameHeapData(names->heap, handle, record.data(), int32_t(record.size())) != 0) {
        return Halt(in, kErrInterpreterOutOfMemory, prototype);
    }
    NameEntry& bound = names->entries[index];
    bound.kind = kind | (bound.info ? uint32_t(kNameHasInfo) : 0u);
    // DLL 3 with handle 0x12 gives 0x00120003.
    bound.data = uint32_t(uint16_t(dll)) | uint32_t(handle) << 16;
    // A null address also drops an earlier binding, so the next call looks the export up again.
    bound.native = address;
    ChangeCallTargets(names);  // a procedure's name may now call the function
    return 0;
}

int32_t NXDLLEXPORT(Interpreter& in, std::string_view prototype, const char* info, int32_t number) {
    return NXLIBEXPORT(in, prototype, info, number, nullptr);
}

void DeleteDllFunctions(NamesTable* names, int32_t dll) {
    // Deleting during a forward walk relies on the other entries keeping their index. Callers pass
    // a `dll` above 0, since 0 would match the functions registered by address.
    for (int32_t i = 1; i < names->count; ++i) {
        const NameEntry& e = names->entries[i];
        if ((e.kind & kNameDllFunction) && !(e.kind & (kNameDll | kNameForm)) &&
            EntryLink16(e.data) == dll) {
            DeleteNameEntry(names, i, false);
        }
    }
}

void OpRegisterDllFunction(Interpreter& in) {
    const int32_t argc = in.FetchByte();
    int32_t number = 0;
    // The last argument is on top of the stack, so the order is number, info, prototype.
    if (argc >= 3 && PopInt(in.vm, &number) != 0) return;
    std::string info;
    bool has_info = false;
    if (argc >= 2) {
        const lstr* text = nullptr;
        if (PopString(in.vm, &text) != 0) return;
        info.assign(text->view());
        // Keeps an empty info apart from a missing one: an empty text with number 0 still
        // registers the info ",0".
        has_info = true;
    }
    const lstr* prototype = nullptr;
    if (PopString(in.vm, &prototype) != 0) return;
    const std::string copy(prototype->view());
    const int32_t status = NXDLLEXPORT(in, copy, has_info ? info.c_str() : nullptr, number);
    // On an error the registration has already halted the macro, so rc is set only on success.
    if (status == 0) in.SetMacroRc(0);
}

}  // namespace engine
