/*
 * Turns blocks of control records into form entries of the names table and keeps their texts,
 * event tables and pictures linked. RegisterModuleForms unpacks forms and hands each to
 * RegisterForm, which has LinkFormRecord turn names into indexes and heap handles before the block
 * goes into the entry; InitFormHook runs the same linking for a form just inserted. Most other
 * functions reach a record through GetFormControlRecord, which pages the form in first. Properties
 * are read and written through the access functions in `in.forms.access`, so these must be
 * installed before forms are registered. The last function checks a module's list of control names
 * against the registered forms.
 */
#include "engine/macro/modules/form_template.h"

#include <cstring>
#include <string>

#include "common/error_codes.h"
#include "common/messages.h"
#include "common/suballoc.h"
#include "common/varint.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/modules/event_table.h"
#include "engine/macro/modules/module_cache.h"
#include "engine/macro/modules/module_format.h"
#include "engine/macro/modules/picture_entries.h"
#include "engine/macro/modules/run_length.h"

namespace engine {

namespace {

constexpr int32_t kBad = kErrIncorrectVersion;
constexpr int32_t kBitmapSlack = 30;
constexpr uint8_t kModuleFormRecord = 27;
// A form of a module file unpacks to at most this many bytes (records and strings).
constexpr int64_t kMaxModuleFormBytes = 1 << 24;

// Without an installed getter every property reads as 0, which callers take as "no text, table or
// picture"; a module-file form then fails in RegisterForm, because its record size reads as 0.
uint32_t Get(Interpreter& in, const uint8_t* record, int32_t property) {
    return in.forms.access.get ? in.forms.access.get(record, property) : 0;
}
void Set(Interpreter& in, uint8_t* record, int32_t property, uint32_t value) {
    if (in.forms.access.set) in.forms.access.set(record, property, value);
}
uint16_t TypeWord(const uint8_t* record) {
    return uint16_t(record[0] | record[1] << 8);
}

// The string area of a module-file form: a string at an offset + 1 held by a property.
struct StringArea {
    const uint8_t* bytes = nullptr;
    int32_t size = 0;
    // Offsets are stored plus 1 so that 0 can mean "none". In an area of 10 bytes, 1 reads the
    // varint at byte 0, 10 the one at byte 9, and 11 is refused. The result is a view into the
    // block, so it lasts no longer than the block does.
    bool At(uint32_t offset_plus_one, std::string_view* out) const {
        if (offset_plus_one == 0 || offset_plus_one > uint32_t(size)) return false;
        const uint8_t* p = bytes + offset_plus_one - 1;
        const VarintValue v = ReadVarint(p, bytes + size);
        if (!v.next || v.value > uint32_t(bytes + size - v.next)) return false;
        *out = std::string_view(reinterpret_cast<const char*>(v.next), v.value);
        return true;
    }
};

std::string FormName(Interpreter& in, int32_t form) {
    const NameEntry* e = GetNameEntry(in.names, form);
    return e ? std::string(EntryName(in.names, *e)) : std::string();
}

int32_t EventTableNamed(Interpreter& in, std::string_view name) {
    return FindNameBytes(in.names, name.data(), int32_t(name.size()), kNameEventTable);
}

// The picture a module-file form names: an existing picture entry is rebuilt from its file, a
// missing one inserted; 0 when it cannot be had.
uint32_t LinkPicture(Interpreter& in, std::string_view name) {
    const int32_t picture = ReloadOrInsertPicture(in.names, name);
    return picture > 0 ? uint32_t(picture) : 0;
}

// Links one record of a template.
int32_t LinkFormRecord(Interpreter& in, uint8_t* record, const StringArea* area,
                       std::string_view form_name, int32_t number) {
    // The property has two meanings: with an area it is an area offset + 1 naming the table,
    // without one it is already a names index.
    uint32_t table = Get(in, record, kPropOwnEventTable);
    // An index that no longer names an event table is dropped here, so that the default table is
    // looked up below instead.
    if (!area && table && !(IsValidNameIndex(in.names, int32_t(table)) & kNameEventTable)) {
        table = 0;
    }
    // A module-file form that names a table gets that table, created empty if missing. When this
    // fails the property becomes 0; the default name is not tried.
    if (area && table) {
        std::string_view name;
        int32_t found = area->At(table, &name)
                            ? FindOrCreateEventTable(in.names, name.data(), int32_t(name.size()))
                            : 0;
        table = found > 0 ? uint32_t(found) : 0;
    } else if (!table) {
        // The default table goes by the form's name for record 0 and by "form.control" for the
        // others: control OK of form Dlg looks for "Dlg.OK". It is only looked up, not created.
        std::string name(form_name);
        if (number > 0) {
            // The control's name: from the area in a module-file form, else its own text.
            std::string_view control;
            if (area) {
                // The name property still holds an area offset at this point, since the text loop
                // further down converts it. Moving that loop up would make this lookup read a heap
                // handle as an offset.
                area->At(Get(in, record, kPropName), &control);
            } else {
                control = GetControlStringProp(in, record, kPropName);
            }
            name += ".";
            name += control;
        }
        const int32_t found = EventTableNamed(in, name);
        table = found > 0 ? uint32_t(found) : 0;
    }
    // The table is paged in before the record refers to it, so a paging error ends the
    // registration with the property unchanged.
    if (table) {
        const int32_t status = LoadNameData(in.names, int32_t(table));
        if (status != 0) return status;
    }
    Set(in, record, kPropOwnEventTable, table);
    if (!area) return 0;
    for (int32_t property : kPictureProperties) {
        std::string_view name;
        const uint32_t v = Get(in, record, property);
        // Each picture property changes from an area offset to a names index; a name that cannot
        // be read or a picture that cannot be had leaves 0.
        Set(in, record, property, v && area->At(v, &name) ? LinkPicture(in, name) : 0);
    }
    for (int32_t property : kTextProperties) {
        // RegisterForm has already replaced this property of record 0 by a heap handle, which must
        // not be read as an area offset.
        if (number == 0 && property == kPropName) continue;
        std::string_view text;
        const uint32_t v = Get(in, record, property);
        // The offset is cleared before the text is looked up, so that a missing or unreadable text
        // leaves 0 and not a number that would later pass for a heap handle.
        Set(in, record, property, 0);
        if (v && area->At(v, &text)) {
            if (SetControlPropBytes(in, record, property, text.data(), int32_t(text.size())) != 0) {
                return kErrInterpreterOutOfMemory;
            }
        }
    }
    // The second event table has no default name: without a readable name in the area it stays 0.
    const uint32_t second = Get(in, record, kPropSecondEventTable);
    std::string_view name;
    int32_t found = 0;
    if (second && area->At(second, &name)) {
        found = FindOrCreateEventTable(in.names, name.data(), int32_t(name.size()));
    }
    Set(in, record, kPropSecondEventTable, found > 0 ? uint32_t(found) : 0);
    return 0;
}

bool RecordsUseTable(Interpreter& in, const uint8_t* records, int32_t count, int32_t table) {
    for (int32_t n = 0; n < count; ++n) {
        const uint8_t* r = records + n * kControlRecordBytes;
        if (Get(in, r, kPropOwnEventTable) == uint32_t(table) ||
            Get(in, r, kPropSecondEventTable) == uint32_t(table)) {
            return true;
        }
    }
    return false;
}

// ---- Names-table hooks -----------------------------------------------------------------------

int FindControlHook(void* context, int32_t form, std::string_view name) {
    Interpreter& in = *static_cast<Interpreter*>(context);
    const int32_t status = LoadNameData(in.names, form);
    if (status != 0) return status;
    // Record 0 is the form itself, so a match there and no match at all both give 0; a positive
    // result is a control's number.
    const int32_t n = FindControlByName(in, name, form);
    return n > 0 ? n : 0;
}

int ControlTypeHook(void* context, int32_t form, int32_t control) {
    int32_t count = 0;
    // Form and control are joined into a composite index: form 3, control 2 gives 0x30002.
    const uint8_t* r =
        GetFormControlRecord(*static_cast<Interpreter*>(context), form << 16 | control, &count);
    return r ? TypeWord(r) : 0;
}

int ControlNameHook(void* context, int32_t form, int32_t control, char* out) {
    Interpreter& in = *static_cast<Interpreter*>(context);
    int32_t count = 0;
    const uint8_t* r = GetFormControlRecord(in, form << 16 | control, &count);
    if (!r) return kErrInvalidArgument;
    std::string_view name = GetControlStringProp(in, r, kPropName);
    // `out` must have room for kNameTextMax bytes. The name is not zero-terminated; the returned
    // length tells where it ends.
    if (name.size() > size_t(kNameTextMax)) name = name.substr(0, size_t(kNameTextMax));
    std::memcpy(out, name.data(), name.size());
    return int(name.size());
}

// A form just inserted: the controls of the template copied (each text its own handle), the
// name property of record 0 set to the form's name, and the records linked to their default
// event tables. (The object type's default properties are the object model's.)
int InitFormHook(void* context, int32_t form, int32_t template_form) {
    Interpreter& in = *static_cast<Interpreter*>(context);
    if (template_form != 0) {
        int32_t count = 0;
        const uint8_t* source = GetFormControlRecord(in, template_form, &count);
        if (!source) return kErrInvalidArgument;
        auto* copy = static_cast<uint8_t*>(PoolAlloc(count * kControlRecordBytes));
        if (!copy) return kErrInterpreterOutOfMemory;
        // The copy is complete before the entry's old block is freed, so a failed allocation above
        // leaves the entry as it was.
        CopyFormRecords(in, copy, source, count);
        NameEntry& e = in.names->entries[form];
        PoolFree(e.native);
        e.native = copy;
        e.number2 = count * kControlRecordBytes;
    }
    const std::string name = FormName(in, form);
    auto* records = static_cast<uint8_t*>(in.names->entries[form].native);
    // After a copy this handle holds the template's name. Freeing it sets the property to 0, which
    // makes SetControlStringProp take a new handle for the form's own name.
    FreeControlStringProp(in, records, kPropName);
    if (SetControlStringProp(in, records, kPropName, name) != 0) {
        return kErrInterpreterOutOfMemory;
    }
    // A null area means that the properties hold names indexes. Valid event tables copied from the
    // template are therefore kept and shared with it, and only records without one are linked by
    // name.
    const int32_t count = in.names->entries[form].number2 / kControlRecordBytes;
    for (int32_t n = 0; n < count; ++n) {
        const int32_t status =
            LinkFormRecord(in, records + n * kControlRecordBytes, nullptr, name, n);
        if (status != 0) return status;
    }
    return 0;
}

}  // namespace

void InstallFormServices(Interpreter& in) {
    // Each hook casts its void* context back to an Interpreter, so the context passed to them must
    // be the interpreter whose forms are meant.
    NamesServices& services = in.names->services;
    services.find_control = FindControlHook;
    services.control_type = ControlTypeHook;
    services.control_name = ControlNameHook;
    services.init_form = InitFormHook;
    InstallPictureServices(in);
}

FormTemplates::~FormTemplates() {
    // The vector holds plain pointers and would release only its own array, so the bitmaps
    // themselves are handed to the picture layer.
    FreePictureBitmaps(bitmaps);
}

// ---- Records ---------------------------------------------------------------------------------

uint8_t* GetFormControlRecord(Interpreter& in, int32_t index, int32_t* count) {
    const int32_t form = PlainNameIndex(index);
    if (!(IsValidNameIndex(in.names, form) & kNameForm)) return nullptr;
    // Paging in comes before the entry is read, because `native` and the record count are used
    // from it straight away.
    if (LoadNameData(in.names, form) != 0) return nullptr;
    const NameEntry& e = in.names->entries[form];
    *count = e.number2 / kControlRecordBytes;
    // Index 5 gives record 0 of form 5, and 0x50002 gives record 2 of the same form. `*count` is
    // already set when a control number is refused. The pointer leads into the form's block, which
    // AddFormControlRecord may move.
    const int32_t control = index > 0xFFFF ? index & 0xFFFF : 0;
    if (control >= *count) return nullptr;
    return static_cast<uint8_t*>(e.native) + control * kControlRecordBytes;
}

uint8_t* AddFormControlRecord(Interpreter& in, int32_t form) {
    int32_t count = 0;
    uint8_t* records = GetFormControlRecord(in, form, &count);
    if (!records) return nullptr;
    for (int32_t n = 0; n < count; ++n) {
        uint8_t* r = records + n * kControlRecordBytes;
        // The record handed out still has type word 0. The caller must set a type, or the next
        // call finds the same record free again.
        if (TypeWord(r) == 0) {
            // Handles are freed before the record is zeroed; after the memset nothing would refer
            // to their texts any more.
            ClearControlRecord(in, r);
            std::memset(r, 0, kControlRecordBytes);
            MakeNameDataResident(in.names, form);
            return r;
        }
    }
    // The form grows by several records at once: with 3 records in use the block becomes 7 × 120 =
    // 840 bytes and record 3 is returned. The other new ones, zeroed below, are found free by
    // later calls.
    const int32_t bytes = (count + kFormGrowthRecords) * kControlRecordBytes;
    auto* grown = static_cast<uint8_t*>(PoolRealloc(records, bytes));
    if (!grown) return nullptr;
    std::memset(grown + count * kControlRecordBytes, 0, kFormGrowthRecords * kControlRecordBytes);
    NameEntry& e = in.names->entries[form];
    e.native = grown;
    e.number2 = bytes;
    MakeNameDataResident(in.names, form);
    return grown + count * kControlRecordBytes;
}

void CopyFormRecords(Interpreter& in, uint8_t* destination, const uint8_t* source, int32_t count) {
    // Afterwards both sets of records hold the same heap handles, until the loop gives the copies
    // their own. Texts that the destination held before are not freed here.
    std::memmove(destination, source, size_t(count) * kControlRecordBytes);
    for (int32_t n = 0; n < count; ++n) {
        uint8_t* r = destination + n * kControlRecordBytes;
        for (int32_t property : kTextProperties) {
            const std::string text(GetControlStringProp(in, r, property));
            // The handle still belongs to the source record, so it is only dropped from the copy;
            // FreeControlStringProp would take the text from the source too.
            Set(in, r, property, 0);
            SetControlPropBytes(in, r, property, text.data(), int32_t(text.size()));
        }
    }
}

void ClearControlRecord(Interpreter& in, uint8_t* record) {
    // Event-table, picture and other properties keep their values; AddFormControlRecord zeroes
    // them when it reuses the record.
    record[0] = record[1] = 0;
    for (int32_t property : kTextProperties) FreeControlStringProp(in, record, property);
}

void ClearFormRecords(Interpreter& in, int32_t form) {
    int32_t count = 0;
    uint8_t* records = GetFormControlRecord(in, form, &count);
    // Only types and texts go; the block and its size stay with the entry. When the form cannot be
    // paged in, `records` is null and nothing is cleared.
    for (int32_t n = 0; records && n < count; ++n) {
        ClearControlRecord(in, records + n * kControlRecordBytes);
    }
}

// ---- Text properties -------------------------------------------------------------------------

std::string_view GetControlStringProp(Interpreter& in, const uint8_t* record, int32_t property) {
    // The result is a view of the text in the names heap, not a copy; take a copy before changing
    // or freeing the property.
    const lstr* text = NameHeapLstr(in.names->heap, uint16_t(Get(in, record, property)));
    return text ? text->view() : std::string_view();
}

int32_t SetControlStringProp(Interpreter& in, uint8_t* record, int32_t property,
                             std::string_view text) {
    // An existing handle is kept and only its data replaced, so the property may already hold a
    // text. SetControlPropBytes differs in this.
    uint16_t handle = uint16_t(Get(in, record, property));
    if (handle == 0) {
        handle = AllocNameHeapHandle(in.names->heap);
        if (handle == 0) return kErrInterpreterOutOfMemory;
        Set(in, record, property, handle);
    }
    return SetNameHeapData(in.names->heap, handle, text.data(), int32_t(text.size())) == 0
               ? 0
               : kErrInterpreterOutOfMemory;
}

int32_t SetControlPropBytes(Interpreter& in, uint8_t* record, int32_t property, const char* bytes,
                            int32_t length) {
    if (length <= 0) {
        Set(in, record, property, 0);
        return 0;
    }
    // The handle the property held is overwritten, not freed. Callers must have cleared the
    // property first or, as in CopyFormRecords, know that the handle belongs to another record.
    const uint16_t handle = AllocNameHeapBlock(in.names->heap, bytes, length);
    Set(in, record, property, handle);
    return handle ? 0 : kErrInterpreterOutOfMemory;
}

void FreeControlStringProp(Interpreter& in, uint8_t* record, int32_t property) {
    FreeNameHeapHandle(in.names->heap, uint16_t(Get(in, record, property)));
    Set(in, record, property, 0);
}

int32_t FindControlByName(Interpreter& in, std::string_view name, int32_t form) {
    int32_t count = 0;
    const uint8_t* records = GetFormControlRecord(in, form, &count);
    for (int32_t n = 0; records && n < count; ++n) {
        const uint8_t* r = records + n * kControlRecordBytes;
        // Free records are skipped: a cleared one has an empty name and would otherwise match a
        // search for "". Record 0 takes part, so the form's own name gives 0.
        if (TypeWord(r) != 0 && GetControlStringProp(in, r, kPropName) == name) return n;
    }
    return -1;
}

int32_t ForEachFormEventTable(Interpreter& in, std::string_view form_name,
                              int32_t (*callback)(Interpreter& in, int32_t table, void* argument),
                              void* argument) {
    // The tables are collected before the first call back, so the walk over the entries is
    // finished before a callback can change the names table.
    std::vector<int32_t> tables;
    const int32_t own = EventTableNamed(in, form_name);
    if (own > 0) tables.push_back(own);
    for (int32_t i = 1; i < in.names->count; ++i) {
        const NameEntry& e = in.names->entries[i];
        if (i == own || !(e.kind & kNameEventTable)) continue;
        const std::string_view name = EntryName(in.names, e);
        // For form Find, "Find.OK" is taken, while "Finder" fails the '.' test.
        if (name.size() > form_name.size() && name[form_name.size()] == '.' &&
            name.substr(0, form_name.size()) == form_name) {
            tables.push_back(i);
        }
    }
    for (int32_t table : tables) {
        if (LoadNameData(in.names, table) != 0) return kErrReadingFile;
        if (const int32_t rc = callback(in, table, argument)) return rc;
    }
    return 0;
}

// ---- Registering -----------------------------------------------------------------------------

int32_t RegisterForm(Interpreter& in, uint8_t* records, int32_t size, bool from_module_file) {
    // Until the entry takes the block over, a failure leaves `records` with the caller, and
    // RegisterModuleForms frees it on a negative result.
    int32_t record_bytes = size;
    StringArea area;
    std::string name;
    if (from_module_file) {
        if (size < kControlRecordBytes) return kBad;
        // In a module file this property of record 0 is a byte count, not a text. A block of 400
        // bytes with 360 here has three records and a 40-byte string area.
        record_bytes = int32_t(Get(in, records, kPropName));
        if (record_bytes < kControlRecordBytes || record_bytes > size ||
            record_bytes % kControlRecordBytes) {
            return kBad;
        }
        area = StringArea{records + record_bytes, size - record_bytes};
        std::string_view text;
        // Offset + 1 = 1 is the start of the area, where the form's name lies. It is copied to
        // `name`, since the records are changed from here on.
        if (!area.At(1, &text) || text.empty() || text.size() > size_t(kNameTextMax)) return kBad;
        name.assign(text);
        Set(in, records, kPropName, 0);
        if (SetControlPropBytes(in, records, kPropName, name.data(), int32_t(name.size()))) {
            return kErrInterpreterOutOfMemory;
        }
    } else {
        name.assign(GetControlStringProp(in, records, kPropName));
    }
    const uint16_t type = TypeWord(records);
    if (type < 2 || type > 24 || name.empty()) return kBad;
    // The entry and the event tables named after the form go by the name as the names table
    // keeps it ('_' as '-').
    NormalizeNameDashes(name.data(), int32_t(name.size()));
    const int32_t count = record_bytes / kControlRecordBytes;
    // Linking comes before the lookup of an existing form, so an error here returns with the
    // records of that form untouched.
    for (int32_t n = 0; n < count; ++n) {
        const int32_t status = LinkFormRecord(in, records + n * kControlRecordBytes,
                                              from_module_file ? &area : nullptr, name, n);
        if (status != 0) return status;
    }
    int32_t form = FindNameBytes(in.names, name.data(), int32_t(name.size()), kNameForm);
    form = form > 0 ? PlainNameIndex(form) : 0;
    if (form > 0) {
        // The entry, its index and its info text stay; the records are replaced in place.
        ClearFormRecords(in, form);
        // The replaced records' text handles are already freed at this point; next their block
        // goes too, if it is in memory, and the entry takes over `records`.
        LoadNameData(in.names, form);
        NameEntry& e = in.names->entries[form];
        if (e.state & kEntryInMemory) PoolFree(e.native);
        e.native = records;
        e.state |= kEntryInMemory;
        // The size covers the records only. A string area behind them stays in the block but is
        // not counted, so GetFormControlRecord does not take it for controls.
        e.number2 = record_bytes;
        MakeNameDataResident(in.names, form);
    } else {
        NameEntry templ;
        templ.kind = kNameForm | uint32_t(type) << kNameObjectTypeShift;
        templ.state = kEntryInMemory | kEntryMemoryOnly;
        templ.native = records;
        form = AddNameEntryBytes(in.names, name.data(), int32_t(name.size()), templ, nullptr, -1);
        if (form <= 0) return kErrInterpreterOutOfMemory;
        in.names->entries[form].number2 = record_bytes;
    }
    // Event tables named after the form that none of its records uses any more go.
    std::vector<int32_t> unused;
    // This runs after linking, when the records hold final table indexes. The tables are first
    // gathered and then deleted in a separate loop, so that no entry goes while the names table is
    // being walked.
    ForEachFormEventTable(
        in, name,
        [](Interpreter& in, int32_t table, void* argument) {
            static_cast<std::vector<int32_t>*>(argument)->push_back(table);
            return 0;
        },
        &unused);
    const uint8_t* kept = static_cast<const uint8_t*>(in.names->entries[form].native);
    for (int32_t table : unused) {
        // When form Dlg is registered again without its control Old, "Dlg.Old" is deleted unless
        // another record of the form uses it; "Dlg.OK" stays if control OK is linked to it.
        if (!RecordsUseTable(in, kept, count, table)) DeleteNameEntry(in.names, table, true);
    }
    // The result is the composite index of record 0: form 5 gives 0x50000.
    return form << 16;
}

// ---- Defaults and built-in 293 ---------------------------------------------------------------

namespace {

// What the object model installs for form templates: both once at start, on the
// user-interface thread, before any macro runs.
struct FormTemplateHooks {
    ControlPropertyAccess default_access;
    SaveTemplateBuiltin save_template = nullptr;
};
FormTemplateHooks g_template_hooks;

}  // namespace

ControlPropertyAccess SetDefaultControlPropertyAccess(ControlPropertyAccess access) {
    const ControlPropertyAccess old = g_template_hooks.default_access;
    // FormTemplates copies the default when it is constructed, so interpreters that already exist
    // keep the access they have.
    g_template_hooks.default_access = access;
    return old;
}

ControlPropertyAccess DefaultControlPropertyAccess() {
    return g_template_hooks.default_access;
}

SaveTemplateBuiltin SetSaveTemplateBuiltin(SaveTemplateBuiltin body) {
    const SaveTemplateBuiltin old = g_template_hooks.save_template;
    g_template_hooks.save_template = body;
    return old;
}

void OpSaveFormTemplate(Interpreter& in) {
    // The count byte is fetched even when no body is installed, so that the operand is consumed in
    // both cases.
    const int32_t argc = in.FetchByte();
    if (g_template_hooks.save_template == nullptr) {
        in.ReportMacroError(kErrIllegalOpcode);
        return;
    }
    g_template_hooks.save_template(in, argc);
}

// ---- Picture bitmaps -------------------------------------------------------------------------

void SetPictureBitmap(Interpreter& in, int32_t picture, void* bitmap) {
    if (!(IsValidNameIndex(in.names, picture) & kNamePicture)) return;
    if (size_t(picture) >= in.forms.bitmaps.size()) {
        // Growing past the index saves a resize for each new picture: setting picture 40 in an
        // empty vector makes 70 slots, 0 to 69. A bitmap already in the slot is overwritten
        // without being freed.
        in.forms.bitmaps.resize(size_t(picture) + kBitmapSlack, nullptr);
    }
    in.forms.bitmaps[size_t(picture)] = bitmap;
}

void* GetPictureBitmap(Interpreter& in, int32_t picture) {
    if (!(IsValidNameIndex(in.names, picture) & kNamePicture)) return nullptr;
    // The vector grows only when a bitmap is set, so an index beyond its end means that none was
    // set for this picture.
    return size_t(picture) < in.forms.bitmaps.size() ? in.forms.bitmaps[size_t(picture)] : nullptr;
}

void ReleaseFormTemplateData(Interpreter& in, int32_t index, uint32_t kind) {
    if (kind & kNameForm) {
        // This frees the text handles but not the block of records.
        ClearFormRecords(in, index);
    } else if (kind & kNamePicture) {
        FreePictureBitmap(in, index);
    }
}

int32_t RegisterModuleForms(Interpreter& in, const uint8_t* file, size_t size) {
    return ForEachModuleRecord(file, size, [&](uint8_t type, const uint8_t* body, uint32_t length) {
        if (type != kModuleFormRecord) return 0;
        // With a null output this call only measures, so the size can be checked against both
        // limits before memory is taken.
        const int64_t unpacked = RleDecode(nullptr, 0, body, length);
        if (unpacked < kControlRecordBytes || unpacked > kMaxModuleFormBytes) return kBad;
        auto* records = static_cast<uint8_t*>(PoolAlloc(unpacked));
        if (!records) return kErrInsufficientMemory;
        // The second pass must yield exactly the measured size; otherwise the block is not
        // completely filled and is given up.
        if (RleDecode(records, unpacked, body, length) != unpacked) {
            PoolFree(records);
            return kBad;
        }
        const int32_t status = RegisterForm(in, records, int32_t(unpacked), true);
        // On success the names table owns the block, so it is freed here only after an error.
        if (status < 0) {
            PoolFree(records);
            return status;
        }
        return 0;
    });
}

void ReportFormPictureUses(Interpreter& in, void (*unmark)(NamesTable* table, int32_t index)) {
    for (int32_t form = 1; form < in.names->count; ++form) {
        if (!(in.names->entries[form].kind & kNameForm)) continue;
        int32_t count = 0;
        const uint8_t* records = GetFormControlRecord(in, form, &count);
        if (!records) return;
        for (int32_t n = 0; n < count; ++n) {
            for (int32_t property : kPictureProperties) {
                const uint32_t picture = Get(in, records + n * kControlRecordBytes, property);
                // A picture is reported once for each property that names it, so `unmark` may get
                // the same index several times.
                if (picture) unmark(in.names, int32_t(picture));
            }
        }
    }
}

void BindFormEventTable(Interpreter& in, std::string_view name, int32_t table) {
    const int32_t index = FindNameBytes(in.names, name.data(), int32_t(name.size()), kNameForm);
    if (index <= 0) return;
    int32_t count = 0;
    // The index found may be composite, in which case this is the control's record; for a plain
    // form index it is record 0.
    uint8_t* record = GetFormControlRecord(in, index, &count);
    if (!record) return;
    Set(in, record, kPropOwnEventTable, uint32_t(table));
    // Residence belongs to the whole form entry, so the control number is stripped from the index.
    MakeNameDataResident(in.names, PlainNameIndex(index));
}

bool CheckFormControlRefs(Interpreter& in, std::string_view module, const uint8_t* list,
                          const uint8_t* end) {
    constexpr uint32_t kGroupEnd = 0xFFFF;
    // Reads one string and moves `list` past it. At a group end it returns true and leaves `*out`
    // alone, so callers must test `length` before they use the text.
    auto next = [&](std::string_view* out, uint32_t* length) {
        const VarintValue v = ReadVarint(list, end);
        if (!v.next) return false;
        *length = v.value;
        list = v.next;
        // This test precedes the bounds check because the marker has no bytes behind it and would
        // otherwise be refused as a string of 65535 bytes.
        if (v.value == kGroupEnd) return true;
        if (v.value > uint32_t(end - list)) return false;
        *out = std::string_view(reinterpret_cast<const char*>(list), v.value);
        list += v.value;
        return true;
    };
    for (;;) {
        std::string_view form_name;
        uint32_t length = 0;
        if (!next(&form_name, &length)) return false;
        // In the list Dlg, OK, Cancel, 0xFFFF, 0xFFFF the first marker ends the inner loop and the
        // second, read in place of a form name, ends the list.
        if (length == kGroupEnd) return true;
        const int32_t found =
            FindNameBytes(in.names, form_name.data(), int32_t(form_name.size()), kNameForm);
        const int32_t form = found > 0 ? PlainNameIndex(found) : 0;
        // Groups of missing forms and of forms of another type are not checked, but their names
        // are still read to reach the next group.
        const bool checked = form > 0 && ((in.names->entries[form].kind & kNameObjectTypeBits) >>
                                          kNameObjectTypeShift) == 2;
        for (;;) {
            std::string_view control;
            if (!next(&control, &length)) return false;
            if (length == kGroupEnd) break;
            if (!checked || FindControlByName(in, control, form) >= 0) continue;
            std::string shown_form(form_name), shown_control(control);
            // Names are compared as stored; only these copies, made for the message, get their
            // underscores back.
            RestoreNameUnderscores(shown_form.data(), int32_t(shown_form.size()));
            RestoreNameUnderscores(shown_control.data(), int32_t(shown_control.size()));
            SetMessageString(1, std::string(module).c_str());
            SetMessageString(2, shown_control.c_str());
            SetMessageString(3, shown_form.c_str());
            in.host->PostWarning(GetErrorMessage(kErrMissingFormControl, nullptr));
        }
    }
}

}  // namespace engine
