/*
 * Maps event codes to the slots of event tables and binds names-table entries to those slots. A
 * table's data starts with a 16-bit parent word and holds one 32-bit names index per slot, 0
 * meaning unbound. Lookups take two tables, and a binding in the own table hides the one in the
 * base table. The Op functions are the interpreter's way in: they pop their arguments last first,
 * work through the same helpers, and push a result, fill variables or report an error. Table data
 * can be paged, so a data pointer should not be relied on across the loading of another table.
 */
#include "engine/macro/modules/event_table.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "common/error_codes.h"
#include "common/suballoc.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/modules/module_cache.h"

namespace engine {

namespace {

// Extended codes start at slot 129, so this is the code that lands in the last slot,
// kEventSlotCount - 1.
constexpr int32_t kLastExtendedCode = kFirstExtendedCode + kEventSlotCount - 1 - 129;
// The kinds of names a slot may hold; another event table is allowed as a binding too.
constexpr uint32_t kBindableKinds = kNameProcedure | kNameCommand | kNameEventTable;

// The range is tested first, so zero, negative and over-wide numbers never reach the names table.
bool IsEventTable(NamesTable* names, int32_t index) {
    return index > 0 && index <= 0xFFFF && (IsValidNameIndex(names, index) & kNameEventTable);
}

}  // namespace

// Plain codes below kAnyCharacterSlot keep their number, the rest below the extended range share
// slot 128, and kFirstExtendedCode + 1 becomes slot 130. A code outside both ranges gives 0, which
// is also the slot of code 0.
int32_t EventCodeToSlot(int32_t code) {
    if (code >= 0 && code < kFirstExtendedCode) return code < kAnyCharacterSlot ? code : 128;
    if (code >= kFirstExtendedCode && code <= kLastExtendedCode) {
        return code - kFirstExtendedCode + 129;
    }
    return 0;
}

// Inverse of EventCodeToSlot, except that the codes sharing slot 128 cannot be told apart again.
// The slot is not range-checked here; callers do that.
int32_t SlotToEventCode(int32_t slot) {
    return slot <= kAnyCharacterSlot ? slot : kFirstExtendedCode + slot - 129;
}

// Loads the table's data if needed. A null result means either a bad index or a failed load, and
// the optional status tells which. The memory belongs to the names entry, so callers must not free
// it.
uint8_t* EventTableData(NamesTable* names, int32_t table, int32_t* status) {
    if (!IsEventTable(names, table)) {
        if (status) *status = kErrInvalidArgument;
        return nullptr;
    }
    const int32_t rc = LoadNameData(names, table);
    if (status) *status = rc;
    if (rc != 0) return nullptr;
    return static_cast<uint8_t*>(names->entries[table].native);
}

// Slots are four bytes wide: slot 3 lies at kEventSlotBase + 12. Neither this nor PutEventSlot
// checks the range, so the slot must already be valid.
uint32_t GetEventSlot(const uint8_t* data, int32_t slot) {
    return GetU32(data + kEventSlotBase + 4 * slot);
}

void PutEventSlot(uint8_t* data, int32_t slot, uint32_t value) {
    PutU32(data + kEventSlotBase + 4 * slot, value);
}

// The word is read as signed, so a stored 0xFFFF comes back as -1.
int32_t EventTableParentWord(const uint8_t* data) {
    return GetI16(data);
}

// Returns the parent only if it really is an event table, otherwise 0. A bad table also gives 0,
// so the result alone does not tell the two apart.
int32_t GetSetEventTableParent(NamesTable* names, int32_t table, int32_t value, bool set) {
    uint8_t* data = EventTableData(names, table);
    if (!data) return 0;
    if (set) PutU16(data, uint16_t(value));
    const int32_t parent = EventTableParentWord(data);
    return IsEventTable(names, parent) ? parent : 0;
}

// Gives -1 for a bad slot or table and 0 for a slot unbound in both tables. When the table is
// wanted, base is returned even if its slot is empty.
int32_t NXEVENTTABINDEX(NamesTable* names, int32_t base, int32_t own, int32_t slot,
                        bool want_table) {
    if (slot < 0 || slot >= kEventSlotCount) return -1;
    const uint8_t* data = EventTableData(names, own);
    if (!data) return -1;
    // The own slot is copied out before the base table is loaded, so the reused pointer does no
    // harm.
    const uint32_t mine = GetEventSlot(data, slot);
    if (mine != 0) return want_table ? own : int32_t(mine);
    data = EventTableData(names, base);
    if (!data) return -1;
    return want_table ? base : int32_t(GetEventSlot(data, slot));
}

int32_t NXSETEVENTTABINDEX(NamesTable* names, int32_t table, int32_t slot, uint32_t value) {
    if (!IsEventTable(names, table) || slot < 0 || slot >= kEventSlotCount) {
        return kErrInvalidArgument;
    }
    // Zero is let through because it removes a binding; anything else must be an existing name of
    // a bindable kind.
    if (value != 0 &&
        (value > 0xFFFF || !(IsValidNameIndex(names, int32_t(value)) & kBindableKinds))) {
        return kErrInvalidArgument;
    }
    int32_t status = 0;
    uint8_t* data = EventTableData(names, table, &status);
    if (!data) return status;
    PutEventSlot(data, slot, value);
    // The change was made in the memory copy, so the entry is made resident to keep it.
    MakeNameDataResident(names, table);
    return 0;
}

int32_t FindOrCreateEventTable(NamesTable* names, const char* name, int32_t length) {
    const int32_t found = FindNameBytes(names, name, length, kNameEventTable);
    if (found > 0) return found;
    // A name of unusable length gives the same status as a failed allocation.
    if (length <= 0 || length > kNameTextMax) return kErrInterpreterOutOfMemory;
    auto* data = static_cast<uint8_t*>(PoolAlloc(kEventTableBytes));
    if (!data) return kErrInterpreterOutOfMemory;
    std::memset(data, 0, kEventTableBytes);
    NameEntry templ;
    templ.kind = kNameEventTable;
    // The table exists only in memory, with no file to load it from again, so the entry is marked
    // as memory-only.
    templ.state = kEntryInMemory | kEntryMemoryOnly;
    templ.native = data;
    const int32_t index = AddNameEntryBytes(names, name, length, templ, nullptr, -1);
    if (index <= 0) {
        // Until the entry is added the block belongs to this function, so a failed insertion has
        // to free it.
        PoolFree(data);
        return kErrInterpreterOutOfMemory;
    }
    names->entries[index].number2 = kEventTableBytes;
    return index;
}

// The first four bytes say how many of the following bytes are used. Code 65 gives 1 and the byte
// 65; a two-byte code is stored low byte first; an extended code gives 3, with its character and
// then its offset from kFirstExtendedCode, low byte first. Code 0 or less leaves the record all
// zero.
void PackKeyRecord(int32_t code, int32_t character, uint8_t out[kKeyRecordBytes]) {
    std::memset(out, 0, kKeyRecordBytes);
    if (code <= 0) return;
    if (code < 256) {
        PutU32(out, 1);
        out[4] = uint8_t(code);
    } else if (code < kFirstExtendedCode) {
        PutU32(out, 2);
        out[4] = uint8_t(code);
        out[5] = uint8_t(code >> 8);
    } else {
        PutU32(out, 3);
        out[4] = uint8_t(character);
        out[5] = uint8_t(code - kFirstExtendedCode);
        out[6] = uint8_t((code - kFirstExtendedCode) >> 8);
    }
}

// Undoes PackKeyRecord. The character in an extended record is ignored, since the offset alone
// identifies the code.
int32_t GetKeyRecordCode(const uint8_t record[kKeyRecordBytes]) {
    switch (GetU32(record)) {
        case 1:
            return record[4];
        case 2:
            return record[4] | record[5] << 8;
        case 3:
            return kFirstExtendedCode + (record[5] | record[6] << 8);
        default:
            return 0;
    }
}

// The length reported is that of the uncut name plus its zero, so a caller can size a second try.
// A four-letter name in a buffer of 3 is cut to two letters, and the length is still 5.
char* NXEVENT2NAME(Interpreter& in, int32_t code, char* buffer, int32_t size, char style,
                   int32_t* length) {
    const std::string name = in.host->EventName(code, style);
    if (length) *length = int32_t(name.size()) + 1;
    if (buffer && size > 0) {
        const size_t n = name.size() < size_t(size - 1) ? name.size() : size_t(size - 1);
        std::memcpy(buffer, name.data(), n);
        buffer[n] = '\0';
    }
    return buffer;
}

// ---- Built-ins -------------------------------------------------------------------------------

void OpEventName(Interpreter& in) {
    const int32_t argc = in.FetchByte();
    char style = 'S';
    if (argc >= 2 && PopOptionLetter(in.vm, &style, "SLC") != 0) {
        // The event code still lies below the bad option. It is popped and an empty string pushed,
        // so the stack ends as after a normal call.
        PopCell(in.vm);
        in.ReportMacroError(kErrInvalidArgument);
        PushBytes(in.vm, "", 0);
        return;
    }
    int32_t code = 0;
    if (PopInt(in.vm, &code) != 0) return;
    const std::string name = in.host->EventName(code, style);
    PushBytes(in.vm, name.data(), int32_t(name.size()));
}

void OpSlotKeyRecord(Interpreter& in) {
    in.FetchByte();
    int32_t slot = 0;
    if (PopInt(in.vm, &slot) != 0) return;
    // A slot out of range becomes code 0, which packs to an all-zero record instead of raising an
    // error.
    const int32_t code = slot >= 0 && slot < kEventSlotCount ? SlotToEventCode(slot) : 0;
    uint8_t record[kKeyRecordBytes];
    PackKeyRecord(code, in.host->EventCodeToChar(code), record);
    // The length is passed explicitly because the record contains zero bytes.
    PushBytes(in.vm, reinterpret_cast<const char*>(record), kKeyRecordBytes);
}

void OpEventSlot(Interpreter& in) {
    in.FetchByte();
    int32_t code = 0;
    if (PopInt(in.vm, &code) != 0) return;
    PushInt(in.vm, EventCodeToSlot(code));
}

void OpEventBinding(Interpreter& in) {
    const int32_t argc = in.FetchByte();
    char option = 0;
    if (argc >= 4 && PopOptionLetter(in.vm, &option, "U") != 0) {
        in.ReportMacroError(kErrInvalidArgument);
        return;
    }
    int32_t slot = 0, own = 0, base = 0;
    if (PopInt(in.vm, &slot) != 0 || PopInt(in.vm, &own) != 0 || PopInt(in.vm, &base) != 0) return;
    // Checking here lets bad arguments be reported with a result of 0; a -1 from the lookup then
    // remains for table data that cannot be loaded.
    if (!IsEventTable(in.names, base) || !IsEventTable(in.names, own) || slot < 0 ||
        slot >= kEventSlotCount) {
        in.ReportMacroError(kErrInvalidArgument);
        PushInt(in.vm, 0);
        return;
    }
    PushInt(in.vm, NXEVENTTABINDEX(in.names, base, own, slot, option == 'U'));
}

void OpSetEventBinding(Interpreter& in) {
    in.FetchByte();
    int32_t value = 0, slot = 0, table = 0;
    if (PopInt(in.vm, &value) != 0 || PopInt(in.vm, &slot) != 0 || PopInt(in.vm, &table) != 0) {
        return;
    }
    const int32_t status = NXSETEVENTTABINDEX(in.names, table, slot, uint32_t(value));
    // Bad arguments halt the macro, while a failed load is only reported. Success sets the macro's
    // return code to 0.
    if (status == kErrInvalidArgument) {
        in.HaltMacroWithError(status);
    } else if (status != 0) {
        in.ReportMacroError(status);
    } else {
        in.SetMacroRc(0);
    }
}

// Finds the next slot after the one in the slot variable that is bound to the command or to an
// event table. A macro starts with -1 and repeats the call with the same variable until it becomes
// -1 again.
void OpNextCommandBinding(Interpreter& in) {
    const int32_t slot_var = in.VariableCell(in.FetchU16());
    const int32_t binding_var = in.VariableCell(in.FetchU16());
    const int32_t table_var = in.VariableCell(in.FetchU16());
    int32_t command = 0, own = 0, base = 0;
    if (PopInt(in.vm, &command) != 0 || PopInt(in.vm, &own) != 0 || PopInt(in.vm, &base) != 0) {
        return;
    }
    if (!slot_var || !binding_var || !table_var) {
        in.HaltMacroWithError(kErrIllegalOpcode);
        return;
    }
    int32_t start = 0;
    // A start of -1 makes the search begin at slot 0; starting from the last slot leaves nothing
    // to search and ends with -1.
    if (ValueToInt(in.vm, slot_var, &start) != 0 || start < -1 || start >= kEventSlotCount ||
        !IsEventTable(in.names, base) || !IsEventTable(in.names, own)) {
        in.ReportMacroError(kErrInvalidArgument);
        return;
    }
    int32_t status = 0;
    const uint8_t* base_data = EventTableData(in.names, base, &status);
    if (!base_data) {
        in.ReportMacroError(status);
        return;
    }
    // The base table stays in memory while the own table is paged in.
    NameEntry& base_entry = in.names->entries[base];
    // The old state is saved and put back right after the load, even if it failed, so the table is
    // pinned only for that moment.
    const uint16_t saved_state = base_entry.state;
    base_entry.state |= kEntryMemoryOnly;
    const uint8_t* own_data = EventTableData(in.names, own, &status);
    in.names->entries[base].state = saved_state;
    if (!own_data) {
        in.ReportMacroError(status);
        return;
    }
    // The pointer is read again from the entry, so the search does not depend on the address taken
    // before the second load.
    base_data = static_cast<const uint8_t*>(in.names->entries[base].native);
    // Bindings to event tables count as hits as well, so the caller can go on to search inside
    // them.
    auto wanted = [&](uint32_t v) {
        return v == uint32_t(command) || (v <= 0xFFFF && IsEventTable(in.names, int32_t(v)));
    };
    for (int32_t slot = start + 1; slot < kEventSlotCount; ++slot) {
        const uint32_t mine = GetEventSlot(own_data, slot);
        const uint32_t theirs = GetEventSlot(base_data, slot);
        const bool from_own = mine != 0;
        // Only the binding in effect is compared. If own binds a slot to 5 and base binds it to 9,
        // a search for 9 passes that slot by.
        const uint32_t v = from_own ? mine : theirs;
        if (v == 0 || !wanted(v)) continue;
        SetCellInt(in.vm, slot_var, slot);
        SetCellInt(in.vm, binding_var, int32_t(v));
        SetCellInt(in.vm, table_var, from_own ? own : base);
        return;
    }
    // Nothing further: the slot variable says so; the other two are left empty.
    SetCellInt(in.vm, slot_var, -1);
    SetCellEmpty(in.vm, binding_var);
    SetCellEmpty(in.vm, table_var);
}

void OpEventTableParent(Interpreter& in) {
    const int32_t argc = in.FetchByte();
    // The -1 stands for no new parent given, so 0 remains usable as a value that clears the
    // parent.
    int32_t parent = -1, table = 0;
    if (argc >= 2 && PopInt(in.vm, &parent) != 0) return;
    if (PopInt(in.vm, &table) != 0) return;
    // A table number is accepted with either sign.
    table = std::abs(table);
    int32_t status = 0;
    uint8_t* data = EventTableData(in.names, table, &status);
    if (!data) {
        if (status == kErrInvalidArgument) {
            in.HaltMacroWithError(status);
        } else {
            in.ReportMacroError(status);
        }
        return;
    }
    if (parent >= 0) {
        PutU16(data, uint16_t(parent));
        MakeNameDataResident(in.names, table);
    }
    // The stored word is pushed as it stands, without the check GetSetEventTableParent makes that
    // it names an event table.
    PushInt(in.vm, EventTableParentWord(data));
}

}  // namespace engine
