#include "engine/macro/modules/module_loader.h"

#include <cstring>
#include <new>
#include <vector>

#include "common/dir_paths.h"
#include "common/error_codes.h"
#include "common/file_info.h"
#include "common/file_time.h"
#include "common/messages.h"
#include "common/object_types.h"
#include "common/small_file.h"
#include "common/suballoc.h"
#include "common/varint.h"
#include "engine/macro/builtins/values/names_builtins.h"
#include "engine/macro/core/containers.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/pointer_array.h"
#include "engine/macro/modules/event_table.h"
#include "engine/macro/modules/form_template.h"
#include "engine/macro/modules/module_cache.h"
#include "engine/macro/modules/module_event_tables.h"
#include "engine/macro/modules/module_format.h"

namespace engine {

namespace {

constexpr int32_t kBad = kErrIncorrectVersion;
std::string_view BaseName(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

void SetWord(uint8_t* p, uint16_t v) {
    PutU16(p, v);
}

// The names entry of a procedure or command this module defines at `code`: the module index
// and code offset in the data word, and from the procedure's head the argument-bit mask
// (with the bits beyond its parameters set) and the required count.
void BindProcedure(NameEntry* entry, const ModuleImage* image, int32_t module, int32_t code) {
    entry->data = uint32_t(uint16_t(module)) | uint32_t(code) << 16;
    const uint8_t* head = image->bytes + code;
    const int32_t count = head[1] & 0x7F;
    const int32_t shift = (head[1] & kHeadHasDefaults) ? head[4] : count;
    const uint32_t mask = GetU16(head + 2);
    entry->state = uint16_t(mask | (shift > 31 ? 0u : 0xFFFFu << shift));
    entry->extra = uint8_t(count);
}

// Defines (or takes over) a procedure or command, or, with module 0, finds or adds an
// undefined one. The index or a negative error.
int32_t DefineProcedure(Interpreter& in, std::string_view name, uint32_t kind, int32_t module,
                        const ModuleImage* image, int32_t code) {
    int32_t index = FindNameBytes(in.names, name.data(), int32_t(name.size()), kNameCallable);
    if (module == 0 && index > 0) return index;
    if (index > 0) {
        NameEntry* entry = GetNameEntry(in.names, index);
        if (entry->kind != kind) {
            const int status = RekeyNameEntry(in.names, index, kind, nullptr, 0, nullptr);
            if (status != 0) return status;
            entry = GetNameEntry(in.names, index);
        }
        entry->native = nullptr;  // a DLL binding it may have had is dropped
        BindProcedure(entry, image, module, code);
        ChangeCallTargets(in.names);
        return index;
    }
    NameEntry templ;
    templ.kind = kind;
    index = AddNameEntryBytes(in.names, name.data(), int32_t(name.size()), templ, nullptr, -1);
    if (index > 0 && module) {
        BindProcedure(GetNameEntry(in.names, index), image, module, code);
        ChangeCallTargets(in.names);
    }
    return index;
}

// A fresh cell in a new slot of the global-cell table: the slot, or 0.
int32_t NewGlobalSlot(Interpreter& in) {
    const int32_t cell = AllocCell(in.vm);
    if (cell == 0) return 0;
    Cell(in.vm, cell) = ValueCell{kCellEmpty, 0};
    const int32_t slot = AllocPointerSlot(&in.vm->globals);
    if (slot <= 0) {
        ReleaseCellSlot(in.vm, cell);
        return 0;
    }
    in.vm->globals.slots[slot] = cell;
    return slot;
}

void FreeGlobalSlot(Interpreter& in, int32_t slot) {
    if (slot <= 0 || slot >= in.vm->globals.count) return;
    FreeCell(in.vm, in.vm->globals.slots[slot]);
    FreePointerSlot(&in.vm->globals, slot);
}

}  // namespace

ModuleImage* CreateModuleImage(const uint8_t* image, int32_t size) {
    void* block = PoolAlloc(int64_t(sizeof(ModuleImage)) + size + kImageTailPadding);
    if (!block) return nullptr;
    auto* m = new (block) ModuleImage;
    m->bytes = static_cast<uint8_t*>(block) + sizeof(ModuleImage);
    std::memcpy(m->bytes, image, size_t(size));
    std::memset(m->bytes + size, 44, kImageTailPadding);
    m->size = size;
    return m;
}

int32_t CreateGlobalVariable(Interpreter& in, std::string_view stored_name) {
    const int32_t found =
        FindNameBytes(in.names, stored_name.data(), int32_t(stored_name.size()), kNameGlobal);
    if (found > 0) return found;
    const int32_t slot = NewGlobalSlot(in);
    if (slot == 0) return kErrOutOfStringSpace;
    NameEntry templ;
    templ.kind = kNameGlobal;
    templ.data = uint32_t(slot);
    const int32_t index = AddNameEntryBytes(in.names, stored_name.data(),
                                            int32_t(stored_name.size()), templ, nullptr, -1);
    if (index <= 0) {
        FreeGlobalSlot(in, slot);
        return kErrInterpreterOutOfMemory;
    }
    return index;
}

namespace {

// Frees the static cells of symbols kFirstSymbol .. before `end` (the ones linked so far).
void FreeStatics(Interpreter& in, ModuleImage* image, int32_t end) {
    for (int32_t n = kFirstSymbol; n < end; ++n) {
        const uint8_t* s = image->SymbolAt(n);
        const uint8_t kind = uint8_t(GetU16(s + 2) & kSymbolKindMask);
        if (kind == kSymbolStatic || kind == (kSymbolStatic | kSymbolKindExtra)) {
            FreeGlobalSlot(in, GetU16(s + 6));
        }
    }
}

// A name of the image's constant pool.
bool ConstantName(const ModuleImage* image, int32_t offset, std::string_view* out) {
    const int32_t pool = image->Word(kImageConstantPool);
    return ReadPoolString(image->bytes + pool, image->size - pool, offset, out) && !out->empty() &&
           out->size() <= size_t(kNameTextMax);
}

// Kind 37: the event table named in the constant pool, created empty when missing; word 6
// caches its index. The index or -3002.
int32_t ResolveEventTableSymbol(Interpreter& in, const ModuleImage* image, uint8_t* s) {
    std::string_view name;
    if (!ConstantName(image, GetU16(s), &name)) return kBad;
    const int32_t table = FindOrCreateEventTable(in.names, name.data(), int32_t(name.size()));
    if (table > 0) {
        in.host->BindEventTableByName(name, table);
        SetWord(s + 6, uint16_t(table));
    }
    return table;
}

// Kinds 1 to 24: the form named in the constant pool, when it exists, is cached in word 6
// (resolved again at run time otherwise).
int32_t ResolveFormSymbol(Interpreter& in, const ModuleImage* image, uint8_t* s) {
    std::string_view name;
    if (!ConstantName(image, GetU16(s), &name)) return 0;
    const int32_t form = FindNameBytes(in.names, name.data(), int32_t(name.size()), kNameForm);
    const int32_t plain = form > 0 ? form >> 16 : 0;
    SetWord(s + 6, uint16_t(plain));
    return plain;
}

// Kind 44: slot word 4 of the table named by word 0 (name pool) is bound to the static
// procedure of symbol word 6. Word 0 becomes the table's index, 0 when it cannot be had.
int32_t BindModuleEventHandler(Interpreter& in, ModuleImage* image, int32_t module, uint8_t* s,
                               const uint8_t* name_pool, int32_t name_pool_size, int32_t* last_name,
                               int32_t* last_table) {
    const int32_t name_offset = GetU16(s);
    int32_t table = *last_table;
    if (name_offset != *last_name) {
        std::string_view name;
        if (!ReadPoolString(name_pool, name_pool_size, name_offset, &name) || name.empty() ||
            name.size() > size_t(kNameTextMax)) {
            return kBad;
        }
        table = FindOrCreateEventTable(in.names, name.data(), int32_t(name.size()));
        if (table < 0) table = 0;
        *last_name = name_offset;
        *last_table = table;
    }
    const int32_t slot = GetU16(s + 4);
    const int32_t symbol = GetU16(s + 6);
    (void)image;
    uint8_t* data = table > 0 ? EventTableData(in.names, table) : nullptr;
    if (!data || slot >= kEventSlotCount) {
        SetWord(s, 0);
        return 0;
    }
    // Open forms and the templates of the table's name use it.
    const std::string table_name(in.NameOf(table));
    in.host->BindEventTableByName(table_name, table);
    BindFormEventTable(in, table_name, table);
    data = EventTableData(in.names, table);
    if (!data) {
        SetWord(s, 0);
        return 0;
    }
    const uint32_t binding = uint32_t(module) << 16 | uint32_t(symbol);
    if (GetEventSlot(data, slot) != binding) {
        PutEventSlot(data, slot, binding);
        MakeNameDataResident(in.names, table);
    }
    SetWord(s, uint16_t(table));
    return 0;
}

// Unbinds the module's event handlers whose slots still hold them.
void UnbindModuleEventHandlers(Interpreter& in, ModuleImage* image, int32_t module, int32_t end) {
    for (int32_t n = kFirstSymbol; n < end; ++n) {
        const uint8_t* s = image->SymbolAt(n);
        if (uint8_t(GetU16(s + 2) & kSymbolKindMask) != kSymbolEventBinding) continue;
        const int32_t table = GetU16(s);
        const int32_t slot = GetU16(s + 4);
        if (table == 0 || slot >= kEventSlotCount) continue;
        uint8_t* data = EventTableData(in.names, table);
        if (!data) continue;
        if (GetEventSlot(data, slot) == (uint32_t(module) << 16 | GetU16(s + 6))) {
            PutEventSlot(data, slot, 0);
            MakeNameDataResident(in.names, table);
        }
    }
}

// Posts a link problem about a call from `module` to `callee` (names shown with '_').
void ReportLinkProblem(Interpreter& in, int32_t code, int32_t module, int32_t callee) {
    std::string callee_name(in.NameOf(callee));
    RestoreNameUnderscores(callee_name.data(), int32_t(callee_name.size()));
    SetMessageString(1, std::string(in.NameOf(module)).c_str());
    SetMessageString(2, callee_name.c_str());
    in.host->PostWarning(GetErrorMessage(code, nullptr));
}

// Checks a call (kind 35: word 4's low byte the arguments passed, word 6 the arguments passed
// as uninitialised variables) against the defined procedure or command it links to. True when
// a problem was reported; the link goes on either way.
bool CheckCall(Interpreter& in, int32_t module, int32_t callee, const uint8_t* s) {
    const NameEntry* entry = GetNameEntry(in.names, callee);
    if (!entry || (entry->kind & kNameDllFunction) || EntryLink16(entry->data) == 0) return false;
    const int32_t passed = GetU16(s + 4) & 0xFF;
    const uint16_t uninitialised = GetU16(s + 6);
    if (entry->kind & kNameCommand) {
        if (!uninitialised) return false;
        ReportLinkProblem(in, kErrCallWithUninitializedVariable, module, callee);
        return true;
    }
    if (uninitialised & entry->state) {
        ReportLinkProblem(in, kErrCallWithUninitializedVariable, module, callee);
        return true;
    }
    if (passed < entry->extra) {
        ReportLinkProblem(in, kErrCallWithTooFewArguments, module, callee);
        return true;
    }
    return false;
}

// Resolves every symbol. On an error the statics taken so far are given back.
int32_t LinkSymbols(Interpreter& in, ModuleImage* image, int32_t module, const uint8_t* name_pool,
                    int32_t name_pool_size, std::vector<int32_t>* existing_globals) {
    int32_t status = 0;
    const int32_t last = image->LastSymbol();
    // Consecutive bindings of one table look its name up once.
    int32_t last_table_name = -1;
    int32_t last_table = 0;
    // Problems of calls are reported once per module.
    bool reported_call = false;
    int32_t n = kFirstSymbol;
    for (; n <= last && status == 0; ++n) {
        uint8_t* s = image->SymbolAt(n);
        const uint16_t kind_word = GetU16(s + 2);
        const uint8_t kind = uint8_t(kind_word & kSymbolKindMask);
        std::string_view name;
        switch (kind) {
            case kSymbolProcedure:
            case kSymbolCall:
            case kSymbolCommand:
            case kSymbolCommand | kSymbolKindExtra: {
                if (!ReadPoolString(name_pool, name_pool_size, GetU16(s), &name) || name.empty() ||
                    name.size() > size_t(kNameTextMax)) {
                    status = kBad;
                    break;
                }
                int32_t index = 0;
                if (kind == kSymbolCall) {
                    index = DefineProcedure(in, name, kNameProcedure, 0, image, 0);
                    if (index > 0 && !reported_call) {
                        reported_call = CheckCall(in, module, index, s);
                    }
                    if (index > 0) SetWord(s + 4, uint16_t(module));
                } else {
                    const uint32_t bits = kind == kSymbolProcedure ? kNameProcedure : kNameCommand;
                    index = DefineProcedure(in, name, bits, module, image, GetU16(s + 6));
                }
                if (index <= 0 || index > 0xFFFF) {
                    status = index < 0 ? index : kErrInterpreterOutOfMemory;
                    break;
                }
                SetWord(s, uint16_t(index));
                break;
            }
            case kSymbolGlobal:
            case kSymbolGlobal | kSymbolKindExtra: {
                if (!ReadPoolString(name_pool, name_pool_size, GetU16(s), &name) || name.empty() ||
                    name.size() > size_t(kNameTextMax)) {
                    status = kBad;
                    break;
                }
                if (FindNameBytes(in.names, name.data(), int32_t(name.size()), kNameGlobal) > 0) {
                    existing_globals->push_back(n);
                }
                const int32_t index = CreateGlobalVariable(in, name);
                if (index < 0) {
                    status = index;
                    break;
                }
                const uint32_t slot = GetNameEntry(in.names, index)->data;
                if (index > 0xFFFF || slot > 0xFFFF) {
                    status = kErrOutOfStringSpace;
                    break;
                }
                SetWord(s, uint16_t(index));
                SetWord(s + 6, uint16_t(slot));
                break;
            }
            case kSymbolStatic:
            case kSymbolStatic | kSymbolKindExtra: {
                const int32_t slot = NewGlobalSlot(in);
                if (slot == 0 || slot > 0xFFFF) {
                    FreeGlobalSlot(in, slot);
                    status = kErrOutOfStringSpace;
                    break;
                }
                SetWord(s + 6, uint16_t(slot));
                break;
            }
            case kSymbolStaticProcedure:
                SetWord(s + 4, uint16_t(module));
                break;
            case kSymbolEventTableRef: {
                const int32_t table = ResolveEventTableSymbol(in, image, s);
                if (table < 0) status = table;
                break;
            }
            case kSymbolEventBinding:
                status = BindModuleEventHandler(in, image, module, s, name_pool, name_pool_size,
                                                &last_table_name, &last_table);
                break;
            case kSymbolFormControls: {
                const int32_t at = GetU16(s);
                if (!name_pool || at >= name_pool_size ||
                    !CheckFormControlRefs(in, in.NameOf(module), name_pool + at,
                                          name_pool + name_pool_size)) {
                    status = kBad;
                }
                break;
            }
            default:
                if (kind >= kTypeMdiEditor && kind <= kLastObjectType) {
                    ResolveFormSymbol(in, image, s);
                }
                break;  // control lists are checked with forms; initial values come after
        }
        SetWord(s + 2, uint16_t(kind_word | kSymbolLinking));
    }
    for (int32_t k = kFirstSymbol; k <= last; ++k) {
        uint8_t* s = image->SymbolAt(k);
        SetWord(s + 2, uint16_t(GetU16(s + 2) & ~kSymbolLinking));
    }
    // The failing symbol (n - 1) took nothing that outlives it.
    if (status != 0) {
        FreeStatics(in, image, n - 1);
        UnbindModuleEventHandlers(in, image, module, n - 1);
    }
    return status;
}

void UndefineProcedures(Interpreter& in, int32_t module) {
    ChangeCallTargets(in.names);
    for (int32_t i = 1; i < in.names->count; ++i) {
        NameEntry& e = in.names->entries[i];
        if ((e.kind & kNameCallable) && !(e.kind & kNameDllFunction) && e.data != 0 &&
            EntryLink16(e.data) == module) {
            e.data = 0;
        }
    }
}

// Serialised initial values (kinds 164 and 167, the value at the name-pool offset in word 4).
// A value starts with a varint V: 0 to 0xFFF8 a string of V bytes; 0xFFFA a reference to
// symbol n (a varint follows): a procedure or command gives a function pointer, a global or
// static a reference to its cell, a static procedure the pointer module << 16 | n; 0xFFFB
// nothing; 0xFFFC a hash table of (varint key length, key, value) pairs up to a key length of
// 0xFFFF; 0xFFFD an array of values for 0, 1, 2 ..., where 0xFFF9 and a varint index moves to
// that index and 0xFFFF ends it; 0xFFFE the empty value. Values are applied after every symbol
// is linked, so references find the cells of the module's own globals and statics.
class InitialValueReader {
  public:
    InitialValueReader(Interpreter& in, ModuleImage* image, int32_t module, const uint8_t* pool,
                       int32_t size)
        : in_(in), image_(image), module_(module), pool_(pool), end_(pool + size) {}

    // Applies the value at `offset` to the cell; with `forced_only`, only a value marked
    // 0xFFFB (then the value after the mark) is applied. 0, -3000 or -3002.
    int32_t Apply(int32_t offset, int32_t cell, bool forced_only) {
        if (!pool_ || offset >= end_ - pool_) return kBad;
        p_ = pool_ + offset;
        uint32_t v = 0;
        if (!Next(&v)) return kBad;
        if (v == kKeep) {
            if (!Next(&v)) return kBad;
        } else if (forced_only) {
            return 0;
        }
        return Value(v, cell, 0);
    }

  private:
    static constexpr uint32_t kMaxString = 0xFFF8;
    static constexpr uint32_t kMoveIndex = 0xFFF9;
    static constexpr uint32_t kReference = 0xFFFA;
    static constexpr uint32_t kKeep = 0xFFFB;
    static constexpr uint32_t kHash = 0xFFFC;
    static constexpr uint32_t kArray = 0xFFFD;
    static constexpr uint32_t kEmpty = 0xFFFE;
    static constexpr uint32_t kEnd = 0xFFFF;
    // Nested containers deeper than this are a damaged pool, not a value.
    static constexpr int32_t kMaxDepth = 64;

    bool Next(uint32_t* out) {
        const VarintValue v = ReadVarint(p_, end_);
        if (!v.next) return false;
        p_ = v.next;
        *out = v.value;
        return true;
    }

    int32_t Value(uint32_t v, int32_t cell, int32_t depth) {
        if (depth > kMaxDepth) return kBad;
        if (v <= kMaxString) {
            if (v > uint32_t(end_ - p_)) return kBad;
            const int32_t rc =
                SetCellBytes(in_.vm, cell, reinterpret_cast<const char*>(p_), int32_t(v));
            p_ += v;
            return rc == 0 ? 0 : kErrInterpreterOutOfMemory;
        }
        switch (v) {
            case kReference:
                return Reference(cell);
            case kHash:
                return Hash(cell, depth);
            case kArray:
                return Array(cell, depth);
            case kEmpty:
                SetCellEmpty(in_.vm, cell);
                return 0;
            case kKeep:
            case kMoveIndex:
            case kEnd:
                return 0;
            default:
                return kBad;
        }
    }

    int32_t Reference(int32_t cell) {
        uint32_t n = 0;
        if (!Next(&n)) return kBad;
        if (n < uint32_t(kFirstSymbol) || n > uint32_t(image_->LastSymbol())) return 0;
        const uint8_t* s = image_->SymbolAt(int32_t(n));
        switch (uint8_t(GetU16(s + 2) & kSymbolKindMask)) {
            case kSymbolProcedure:
            case kSymbolCall:
            case kSymbolCommand:
            case kSymbolCommand | kSymbolKindExtra:
                SetCellFuncPointer(in_.vm, cell, GetU16(s));
                return 0;
            case kSymbolGlobal:
            case kSymbolGlobal | kSymbolKindExtra:
            case kSymbolStatic:
            case kSymbolStatic | kSymbolKindExtra: {
                const int32_t slot = GetU16(s + 6);
                if (slot < 1 || slot >= in_.vm->globals.count) return 0;
                const int32_t target = in_.vm->globals.slots[slot];
                // A reference that would lead back to the cell itself is no value.
                if (Deref(in_.vm, target) != cell) SetCellReference(in_.vm, cell, target);
                return 0;
            }
            case kSymbolStaticProcedure:
                SetCellFuncPointer(in_.vm, cell, module_ << 16 | int32_t(n));
                return 0;
            default:
                return 0;
        }
    }

    int32_t Hash(int32_t cell, int32_t depth) {
        for (;;) {
            uint32_t length = 0;
            if (!Next(&length)) return kBad;
            if (length == kEnd) return 0;
            if (length > uint32_t(end_ - p_) || length > kMaxString) return kBad;
            const char* key = reinterpret_cast<const char*>(p_);
            p_ += length;
            const int32_t element = GetHashElement(in_.vm, cell, key, int32_t(length));
            if (element == 0) return kErrInterpreterOutOfMemory;
            uint32_t v = 0;
            if (!Next(&v)) return kBad;
            if (const int32_t rc = Value(v, element, depth + 1)) return rc;
        }
    }

    int32_t Array(int32_t cell, int32_t depth) {
        int64_t index = 0;
        for (;;) {
            uint32_t v = 0;
            if (!Next(&v)) return kBad;
            if (v == kEnd) return 0;
            if (v == kMoveIndex) {
                uint32_t to = 0;
                if (!Next(&to)) return kBad;
                index = to;
                continue;
            }
            if (index > INT32_MAX) return kBad;
            const int32_t element = GetArrayElement(in_.vm, cell, int32_t(index));
            if (element == 0) return kErrInterpreterOutOfMemory;
            if (const int32_t rc = Value(v, element, depth + 1)) return rc;
            ++index;
        }
    }

    Interpreter& in_;
    ModuleImage* image_;
    int32_t module_;
    const uint8_t* pool_;
    const uint8_t* end_;
    const uint8_t* p_ = nullptr;
};

// Gives the module's globals and statics with an initial value their values. A global that
// existed before this module keeps its value unless the value is marked 0xFFFB.
int32_t ApplyInitialValues(Interpreter& in, ModuleImage* image, int32_t module,
                           const uint8_t* name_pool, int32_t name_pool_size,
                           const std::vector<int32_t>& existing_globals) {
    InitialValueReader reader(in, image, module, name_pool, name_pool_size);
    for (int32_t n = kFirstSymbol; n <= image->LastSymbol(); ++n) {
        const uint8_t* s = image->SymbolAt(n);
        const uint8_t kind = uint8_t(GetU16(s + 2) & kSymbolKindMask);
        if (kind != (kSymbolGlobal | kSymbolKindExtra) &&
            kind != (kSymbolStatic | kSymbolKindExtra)) {
            continue;
        }
        const int32_t slot = GetU16(s + 6);
        if (slot < 1 || slot >= in.vm->globals.count) continue;
        bool existed = false;
        for (int32_t e : existing_globals) existed = existed || e == n;
        const int32_t rc = reader.Apply(GetU16(s + 4), in.vm->globals.slots[slot], existed);
        if (rc != 0) return rc;
    }
    return 0;
}

// Adds the module entry whose data is the image; the index or an error.
int32_t AddModuleEntry(Interpreter& in, ModuleImage* image, std::string_view name) {
    NameEntry templ;
    templ.kind = kNameModule;
    templ.state = kEntryInMemory | kEntryMemoryOnly;
    if (image->resident) templ.state |= kEntryResident;
    if (image->Word(kImageDefinit)) templ.state |= kEntryHasDefinit;
    if (image->Word(kImageDefmain)) templ.state |= kEntryHasDefmain;
    templ.native = image;
    const int32_t index =
        AddNameEntryBytes(in.names, name.data(), int32_t(name.size()), templ, nullptr, -1);
    // The data size counts against the module cache and sizes the state-file record.
    if (index > 0) in.names->entries[index].number2 = image->size;
    return index;
}

// Removes the module entry without freeing its image (the caller owns it then).
void RemoveModuleEntry(Interpreter& in, int32_t module) {
    ChangeCallTargets(in.names);
    if (NameEntry* entry = GetNameEntry(in.names, module)) {
        entry->native = nullptr;
        entry->state &= uint16_t(~kEntryInMemory);
    }
    DeleteNameEntry(in.names, module, true);
}

// Calls visit(symbol kind, word 0) for every symbol of every loaded module; word 0 of a linked
// symbol is the names index it stands for. (Every loaded module's image is in memory while
// there is no module cache to page one out.)
template <typename F>
void ForEachModuleSymbol(Interpreter& in, F visit) {
    for (int32_t i = 1; i < in.names->count; ++i) {
        if (!(in.names->entries[i].kind & kNameModule)) continue;
        const ModuleImage* image = in.ModuleData(i);
        if (!image) continue;
        for (int32_t n = kFirstSymbol; n <= image->LastSymbol(); ++n) {
            const uint8_t* s = image->SymbolAt(n);
            visit(uint8_t(GetU16(s + 2) & kSymbolKindMask), int32_t(GetU16(s)));
        }
    }
}

bool DefinedByModule(void* context, int32_t index) {
    return static_cast<Interpreter*>(context)->GetDefiningModule(index) > 0;
}

// Globals are linked by symbols of kinds 36 and 164, calls to procedures, commands and library
// functions by kind 35.
bool ModuleRefersTo(void* context, int32_t index) {
    Interpreter& in = *static_cast<Interpreter*>(context);
    const bool global = IsValidNameIndex(in.names, index) & kNameGlobal;
    bool found = false;
    ForEachModuleSymbol(in, [&](uint8_t kind, int32_t linked) {
        const bool links = global
                               ? kind == kSymbolGlobal || kind == (kSymbolGlobal | kSymbolKindExtra)
                               : kind == kSymbolCall;
        found = found || (links && linked == index);
    });
    return found;
}

// The entries the loaded modules use: what their procedure, call, global and command symbols
// link to, and the pictures that forms name.
void ReportModuleUses(void* context, NamesTable* table, void (*unmark)(NamesTable*, int32_t)) {
    ReportFormPictureUses(*static_cast<Interpreter*>(context), unmark);
    ForEachModuleSymbol(*static_cast<Interpreter*>(context), [&](uint8_t kind, int32_t linked) {
        switch (kind) {
            case kSymbolProcedure:
            case kSymbolCall:
            case kSymbolGlobal:
            case kSymbolCommand:
            case kSymbolGlobal | kSymbolKindExtra:
            case kSymbolCommand | kSymbolKindExtra:
                unmark(table, linked);
                break;
            default:
                break;
        }
    });
}

// A global variable that goes gives back its cell and its slot of the global-cell table. (What
// other kinds keep elsewhere belongs to the layers that own forms, pictures and libraries.)
void ReleaseNameData(void* context, int32_t index, uint32_t kind) {
    Interpreter& in = *static_cast<Interpreter*>(context);
    if (kind & (kNameForm | kNamePicture)) ReleaseFormTemplateData(in, index, kind);
    if (!(kind & kNameGlobal)) return;
    if (const NameEntry* entry = GetNameEntry(in.names, index)) {
        FreeGlobalSlot(in, int32_t(entry->data));
    }
}

}  // namespace

void InstallModuleNameServices(Interpreter& in) {
    NamesServices& services = in.names->services;
    services.context = &in;
    services.defined_by_module = DefinedByModule;
    services.module_refers_to = ModuleRefersTo;
    services.report_used = ReportModuleUses;
    services.release = ReleaseNameData;
    InstallCacheServices(in);
    InstallFormServices(in);
}

void RemoveModuleNameServices(Interpreter& in) {
    NamesServices& services = in.names->services;
    services.context = nullptr;
    services.defined_by_module = nullptr;
    services.module_refers_to = nullptr;
    services.report_used = nullptr;
    services.release = nullptr;
    services.page_in = nullptr;
    services.drop_data = nullptr;
    services.find_control = nullptr;
    services.control_type = nullptr;
    services.control_name = nullptr;
    services.init_form = nullptr;
    ClosePagingFile(in.cache);
    ClearCacheRing(in.cache);
}

int32_t LinkModule(Interpreter& in, ModuleImage* image, std::string_view name,
                   const uint8_t* name_pool, int32_t name_pool_size) {
    if (name.empty() || name.size() > size_t(kNameTextMax)) return kErrInvalidArgument;
    const int32_t module = AddModuleEntry(in, image, name);
    if (module <= 0) return module < 0 ? module : kErrInterpreterOutOfMemory;
    if (module > 0x7FFF) {  // the data word of a procedure keeps it as a signed 16-bit number
        RemoveModuleEntry(in, module);
        return kErrInterpreterOutOfMemory;
    }
    SetWord(image->bytes + kImageWorkWord, 0);
    SetWord(image->bytes + kImageNamesIndex, uint16_t(module));
    image->names_index = module;
    std::vector<int32_t> existing_globals;
    int32_t status = LinkSymbols(in, image, module, name_pool, name_pool_size, &existing_globals);
    if (status == 0) {
        status = ApplyInitialValues(in, image, module, name_pool, name_pool_size, existing_globals);
        if (status != 0) FreeStatics(in, image, image->LastSymbol() + 1);
    }
    if (status != 0) {
        UndefineProcedures(in, module);
        RemoveModuleEntry(in, module);
        return status;
    }
    return module;
}

void UnlinkModule(Interpreter& in, int32_t module) {
    UndefineProcedures(in, module);
    ModuleImage* image = in.ModuleData(module);
    if (!image) return;
    SetWord(image->bytes + kImageWorkWord, 1);
    FreeStatics(in, image, image->LastSymbol() + 1);
    UnbindModuleEventHandlers(in, image, module, image->LastSymbol() + 1);
    SetWord(image->bytes + kImageWorkWord, 0);
}

int32_t LinkModuleBytes(Interpreter& in, const uint8_t* data, size_t size, std::string_view name,
                        int32_t* index, bool allow_defmain, ModuleImage** linked) {
    ModuleFileView view;
    int32_t status = ParseModuleFile(data, size, &view);
    ModuleImage* image = nullptr;
    // A module with defmain is only loaded in place of one of the same file name.
    if (!allow_defmain && status == 0 && GetU16(view.image + kImageDefmain) != 0 &&
        FindModuleIndex(in, name) == kErrFileNotFound) {
        status = kErrDefmainNotLoadable;
    }
    if (status == 0) {
        image = CreateModuleImage(view.image, view.image_size);
        if (!image) status = kErrInterpreterOutOfMemory;
    }
    if (status == 0) {
        image->resident = view.resident;
        const int32_t module = LinkModule(in, image, name, view.name_pool, view.name_pool_size);
        if (module < 0) {
            status = module;
        } else {
            *index = module;
            status =
                MergeModuleEventTables(in.names, data, size, view.name_pool, view.name_pool_size);
            if (status == 0) status = RegisterModuleForms(in, data, size);
            if (status != 0) {
                UnlinkModule(in, module);
                RemoveModuleEntry(in, module);
            }
        }
    }
    if (status != 0) {
        PoolFree(image);
        return status;
    }
    *linked = image;
    return 0;
}

int32_t LoadModuleBytes(Interpreter& in, const uint8_t* data, size_t size, std::string_view name,
                        int32_t* index) {
    ModuleImage* image = nullptr;
    int32_t status = LinkModuleBytes(in, data, size, name, index, false, &image);
    if (status != 0) return in.ReportMacroError(status), status;
    // The entry procedures run when the interpreter resumes, last pushed first: definit (with
    // the argument "L") before defload.
    const int32_t defload = image->Word(kImageDefload);
    const int32_t definit = image->Word(kImageDefinit);
    if (defload && in.EnterProcedure(0, defload, image, 1) != 0) status = kErrRecursionTooDeep;
    if (status == 0 && definit) {
        if (PushBytes(in.vm, "L", 1) != 0) {
            in.HaltMacroWithError(kErrRecursionTooDeep);
            status = kErrRecursionTooDeep;
        } else if (in.EnterProcedure(1, definit, image, 1) != 0) {
            status = kErrRecursionTooDeep;
        }
    }
    if (status != 0) UnloadModule(in, *index);
    return status;
}

namespace {

int32_t ReadModuleFile(Interpreter& in, const char* path, int32_t* index) {
    char* bytes = nullptr;
    int32_t length = 0;
    const int32_t status = ReadSmallFile(path, &bytes, &length, true);
    if (status != 0) return status;
    const int32_t rc = LoadModuleBytes(in, reinterpret_cast<const uint8_t*>(bytes), size_t(length),
                                       BaseName(path), index);
    PoolFree(bytes);
    return rc;
}

}  // namespace

int32_t LoadModuleFile(Interpreter& in, const char* path, int32_t* index,
                       const char* source_extension) {
    // A damaged or old file is reported by LoadModuleBytes; after a compile the second read's
    // result is what counts.
    int32_t status = ReadModuleFile(in, path, index);
    if (status == kErrIncorrectVersion && source_extension) {
        if (CompileIfStale(in, path, true, source_extension) != 0) return kErrIncorrectVersion;
        status = ReadModuleFile(in, path, index);
    }
    if (status != 0 && status != kErrIncorrectVersion) in.ReportMacroError(status);
    return status;
}

int32_t FindModuleIndex(Interpreter& in, std::string_view path) {
    const std::string_view name = BaseName(path);
    const int32_t index = FindNameBytes(in.names, name.data(), int32_t(name.size()), kNameModule);
    return index > 0 ? index : kErrFileNotFound;
}

bool IsModuleIdle(Interpreter& in, int32_t module) {
    ModuleImage* image = in.ModuleData(module);
    if (!image) return true;
    if (in.frame->module == image || image->Word(kImageWorkWord) != 0) return false;
    for (int32_t d = 0; d < in.frames.depth && d < in.frames.capacity(); ++d) {
        if (in.frames[d].module == image) return false;  // a caller's frame
    }
    for (int32_t l = 1; l <= in.level_count; ++l) {
        if (in.levels[l].saved_frame.module == image) return false;
    }
    return true;
}

int32_t UnloadModule(Interpreter& in, int32_t module) {
    ModuleImage* image = in.ModuleData(module);
    if (!image) return kErrFileNotFound;
    if (!IsModuleIdle(in, module)) {
        in.ReportMacroError(kErrCannotRemoveModule);
        return kErrCannotRemoveModule;
    }
    UnlinkModule(in, module);
    RemoveModuleEntry(in, module);
    PoolFree(image);
    return 0;
}

int32_t UnloadOrQueueModule(Interpreter& in, int32_t module, bool reload, std::string_view path) {
    ModuleImage* image = in.ModuleData(module);
    if (!image) return kErrReadingFile;
    if (!reload) return UnloadModule(in, module);
    if (image->Word(kImageWorkWord) != 0) return 0;  // already queued
    SetWord(image->bytes + kImageWorkWord, uint16_t(module));
    in.reload_queue.push_back({module, std::string(path)});
    return 0;
}

int32_t PerformQueuedReload(Interpreter& in, int32_t module, const std::string& path) {
    ModuleImage* old = in.ModuleData(module);
    if (!old) return 0;  // gone meanwhile
    SetWord(old->bytes + kImageWorkWord, 0);
    ModuleImage* const running = in.frame->module;
    in.frame->module = nullptr;
    int32_t status = IsModuleIdle(in, module) ? 0 : kErrCannotRemoveModule;
    if (status != 0) {
        in.ReportMacroError(status);
    } else {
        int32_t index = 0;
        status = LoadModuleFile(in, path.c_str(), &index, kSourceExtension);
        if (status == 0) {
            // The new module has taken over the procedures; the old one goes.
            UndefineProcedures(in, module);
            FreeStatics(in, old, old->LastSymbol() + 1);
            RemoveModuleEntry(in, module);
            PoolFree(old);
        }
    }
    in.frame->module = running;
    return status;
}

namespace {

// The path without the extension of its file name (a dot in a directory name is no extension).
std::string WithoutExtension(std::string_view path) {
    const size_t slash = path.rfind('/');
    const size_t name = slash == std::string_view::npos ? 0 : slash + 1;
    const size_t dot = path.rfind('.');
    return std::string(dot != std::string_view::npos && dot > name ? path.substr(0, dot) : path);
}

}  // namespace

std::string CompiledModulePathOf(std::string_view path) {
    if (!path.empty() && (path.back() == 'x' || path.back() == 'X')) return std::string(path);
    return WithoutExtension(path) + kCompiledExtension;
}

int32_t CompileIfStale(Interpreter& in, std::string_view path, bool force,
                       const char* source_extension) {
    const std::string source =
        source_extension ? WithoutExtension(path) + source_extension : std::string(path);
    if (!source.empty() && (source.back() == 'x' || source.back() == 'X')) return 0;
    FileDateTime source_time{}, compiled_time{};
    if (const int status = GetFileDateTime(source.c_str(), &source_time)) return status;
    const std::string compiled = CompiledModulePathOf(source);
    const bool compiled_exists = GetFileDateTime(compiled.c_str(), &compiled_time) == 0;
    if (!force && compiled_exists && CompareFileTimes(source_time, compiled_time) <= 0) return 0;
    return in.host->RunCompiler(source);
}

namespace {

// The words of a blank-separated list; a word in double quotes may hold blanks.
std::vector<std::string> SplitWords(std::string_view list) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < list.size()) {
        while (i < list.size() && (list[i] == ' ' || list[i] == '\t')) ++i;
        if (i >= list.size()) break;
        size_t end;
        std::string word;
        if (list[i] == '"') {
            end = list.find('"', i + 1);
            if (end == std::string_view::npos) end = list.size();
            word = std::string(list.substr(i + 1, end - i - 1));
            i = end + 1;
        } else {
            end = list.find_first_of(" \t", i);
            if (end == std::string_view::npos) end = list.size();
            word = std::string(list.substr(i, end - i));
            i = end;
        }
        if (!word.empty()) words.push_back(std::move(word));
    }
    return words;
}

// One word of built-in 285.
int32_t LoadModuleWord(Interpreter& in, const std::string& word, char option) {
    char absolute[4096];
    if (const int status = MakeAbsolutePath(absolute, int(sizeof absolute), word)) return status;
    std::string path = absolute;
    const size_t name = path.rfind('/') + 1;
    const size_t dot = path.rfind('.');
    std::string source_extension = kSourceExtension;
    if (dot != std::string::npos && dot > name) {
        source_extension = path.substr(dot);
        path.resize(dot);
    }
    const std::string compiled = path + kCompiledExtension;
    const int32_t loaded = FindModuleIndex(in, compiled);
    if (loaded > 0) {
        if (option == 'L')
            return in.ReportMacroError(kErrModuleAlreadyLoaded), kErrModuleAlreadyLoaded;
        return UnloadOrQueueModule(in, loaded, option == 'R', compiled);
    }
    if (option == 'U') return in.ReportMacroError(kErrFileNotFound), kErrFileNotFound;
    int32_t index = 0;
    return LoadModuleFile(in, compiled.c_str(), &index, source_extension.c_str());
}

}  // namespace

void OpLoadModule(Interpreter& in) {
    const int32_t n = in.FetchByte();
    char option = 'L';
    if (n >= 2 && PopOptionLetter(in.vm, &option, "LRU") != 0) {
        in.HaltMacroWithError(kErrInvalidArgument);
        return;
    }
    const lstr* list = nullptr;
    if (PopString(in.vm, &list) != 0) return;
    // The words are copied: loading pushes over the popped text.
    const std::vector<std::string> words = SplitWords(list->view());
    int32_t result = 0;
    for (const std::string& word : words) result = LoadModuleWord(in, word, option);
    const int32_t loadrc = FindNameBytes(in.names, "-loadrc", 7, kNameGlobal);
    if (loadrc > 0) SetCellInt(in.vm, GlobalVariableCell(in.vm, in.names, loadrc), result);
    in.SetMacroRc(result);
}

void OpCompileModules(Interpreter& in) {
    in.FetchByte();
    const lstr* list = nullptr;
    if (PopString(in.vm, &list) != 0) return;
    const std::vector<std::string> words = SplitWords(list->view());
    int32_t result = 0;
    for (std::string word : words) {
        const size_t slash = word.rfind('/');
        const size_t name = slash == std::string::npos ? 0 : slash + 1;
        const size_t dot = word.rfind('.');
        if (dot == std::string::npos || dot < name) word += kSourceExtension;
        result = CompileIfStale(in, word, false, nullptr);
        if (result != 0) break;
    }
    in.SetMacroRc(result);
}

namespace {

// The stored name of a symbol's constant-pool name, written back with '_', into message slot 1.
void SetNameArgument(const ModuleImage* image, const uint8_t* s) {
    std::string_view name;
    std::string text;
    if (ConstantName(image, GetU16(s), &name)) text.assign(name);
    RestoreNameUnderscores(text.data(), int32_t(text.size()));
    SetMessageString(1, text.c_str());
}

// The symbol a late-binding built-in names (its operand), writable for its cache; null after
// halting for an operand beyond the running module's symbols.
uint8_t* LateBoundSymbol(Interpreter& in) {
    const uint8_t* symbol = in.Symbol(in.FetchU16());
    if (!symbol) in.HaltMacroWithError(kErrIllegalOpcode);
    return const_cast<uint8_t*>(symbol);
}

}  // namespace

void OpFormReference(Interpreter& in) {
    uint8_t* s = LateBoundSymbol(in);
    if (!s) return;
    ModuleImage* image = in.frame->module;
    int32_t form = GetU16(s + 6);
    if (!(IsValidNameIndex(in.names, form) & kNameForm)) form = ResolveFormSymbol(in, image, s);
    if (form == 0) {
        SetNameArgument(image, s);
        in.HaltMacroWithError(kErrObjectDoesNotExist);
        return;
    }
    PushInt(in.vm, form << 16);
}

void OpEventTableReference(Interpreter& in) {
    uint8_t* s = LateBoundSymbol(in);
    if (!s) return;
    ModuleImage* image = in.frame->module;
    int32_t table = GetU16(s + 6);
    if (!(IsValidNameIndex(in.names, table) & kNameEventTable)) {
        std::string_view name;
        table = ConstantName(image, GetU16(s), &name)
                    ? FindNameBytes(in.names, name.data(), int32_t(name.size()), kNameEventTable)
                    : 0;
        SetWord(s + 6, uint16_t(table));
    }
    if (table == 0) {
        SetNameArgument(image, s);
        in.HaltMacroWithError(kErrEventTableDoesNotExist);
        return;
    }
    PushInt(in.vm, table);
}

}  // namespace engine
