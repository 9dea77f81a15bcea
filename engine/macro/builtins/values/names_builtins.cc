/*
 * Lets macro code look up, walk, change and delete names-table entries, reach the cells of global
 * variables, and read or set environment entries. The built-ins take their arguments off the
 * evaluation stack, stop at the first pop that fails, and pass the real work to the table
 * functions. A failure there may set rc beside a neutral result, go through the report path, or
 * halt the macro, and callers depend on which one a built-in uses. Text arguments are copied into
 * local buffers before the table is touched. Only the prefix walk over names keeps a position
 * between calls, in a cursor that the caller owns.
 */
#include "engine/macro/builtins/values/names_builtins.h"

#include <cstring>

#include "common/error_codes.h"
#include "common/number_text.h"
#include "engine/macro/core/eval_stack.h"

namespace engine {

namespace {

constexpr uint32_t kAllKindsNoCase = 0xFFFFFFFFu;
constexpr uint32_t kDefaultMatchMask = 0x7FFFFFFF;
// The kinds that built-in 101 may delete.
constexpr uint32_t kDeletableKinds =
    kNameProcedure | kNameCommand | kNameGlobal | kNameEventTable | kNamePicture | kNameForm;

// Pops a value that is known to be text and keeps a copy (the next push may reuse its cell).
int PopText(ValueMemory* vm, LstrWork* out) {
    const lstr* text = nullptr;
    int status = PopString(vm, &text);
    if (status != 0) return status;
    // A length of zero or less counts as empty text, so view() is called only for a positive
    // length.
    out->assign(text->len > 0 ? text->view() : std::string_view(""));
    return 0;
}

// 0 or the optional text popped (a null pointer for an empty value).
int PopOptionalText(ValueMemory* vm, LstrWork* out, bool* present) {
    // The pointer stays null for an empty value. The caller learns this through `present`, which
    // keeps an omitted text apart from a given text of length zero.
    const lstr* text = nullptr;
    int status = PopOptionalString(vm, &text);
    if (status != 0) return status;
    *present = text != nullptr;
    if (text != nullptr) out->assign(text->len > 0 ? text->view() : std::string_view(""));
    return 0;
}

}  // namespace

// A miss is shown twice, as index 0 on the stack and as kErrStringNotFound in rc. A hit sets rc to
// 0, so an older error does not linger.
int BuiltinFindName(ValueMemory* vm, NamesTable* names, int32_t argc) {
    int32_t mask = int32_t(kAllKindsNoCase);
    int status = argc > 1 ? PopInt(vm, &mask) : 0;
    LstrWork name;
    if (status == 0) status = PopText(vm, &name);
    if (status != 0) return status;
    int32_t index = FindName(names, name, uint32_t(mask));
    SetMacroRc(vm, index == 0 ? kErrStringNotFound : 0);
    return PushInt(vm, index);
}

// Continues the walk from the index that the previous call stored in the cursor. The prefix is
// passed in again each time, so a caller that changes it without a restart goes on from the old
// position.
int BuiltinNextNameMatch(ValueMemory* vm, NamesTable* names, NameMatchCursor* cursor,
                         int32_t argc) {
    int32_t mask = int32_t(kDefaultMatchMask);
    int32_t restart = 0;
    int status = argc > 2 ? PopInt(vm, &mask) : 0;
    if (status == 0) status = PopInt(vm, &restart);
    LstrWork prefix;
    if (status == 0) status = PopText(vm, &prefix);
    if (status != 0) return status;
    if (restart != 0) cursor->after = 0;
    int32_t index = FindNextNameMatch(names, prefix, cursor->after, uint32_t(mask));
    // The cursor keeps the plain index, not the shifted form value pushed below. At the end it
    // becomes 0, the same value a restart sets, so one more call begins the walk again.
    cursor->after = index;
    if (index == 0) {
        SetMacroRc(vm, kErrStringNotFound);
        return PushInt(vm, 0);
    }
    SetMacroRc(vm, 0);
    // A form found at index 5 is pushed as 5 << 16 = 327680, which leaves the low 16 bits zero.
    // Other kinds are pushed unshifted.
    return PushInt(vm, (IsValidNameIndex(names, index) & kNameForm) ? index << 16 : index);
}

int BuiltinNameType(ValueMemory* vm, NamesTable* names) {
    int32_t index = 0;
    int status = PopInt(vm, &index);
    if (status != 0) return status;
    return PushInt(vm, int32_t(GetNameType(names, index)));
}

int BuiltinNameText(ValueMemory* vm, NamesTable* names) {
    int32_t index = 0;
    int status = PopInt(vm, &index);
    if (status != 0) return status;
    char text[2 * kNameTextMax + 1];
    int32_t length = GetNameText(names, index, text, int32_t(sizeof text));
    return PushBytes(vm, text, length);
}

int BuiltinNameInfo(ValueMemory* vm, NamesTable* names) {
    int32_t index = 0;
    int status = PopInt(vm, &index);
    if (status != 0) return status;
    char text[kNameTextMax];
    int32_t length = GetNameInfo(names, index, text, int32_t(sizeof text));
    return PushBytes(vm, text, length);
}

int BuiltinSetNameInfo(ValueMemory* vm, NamesTable* names) {
    LstrWork info;
    int32_t index = 0;
    int status = PopText(vm, &info);
    if (status == 0) status = PopInt(vm, &index);
    if (status != 0) return status;
    return SetRcOrReport(vm, SetNameInfo(names, index, info.bytes, info.len));
}

// Pops template, info, kind and name, in that order. The last two are required, while the template
// defaults to 0 and the info to none.
int BuiltinInsertName(ValueMemory* vm, NamesTable* names, int32_t argc) {
    int32_t template_index = 0;
    int32_t kind = 0;
    LstrWork info, name;
    bool has_info = false;
    int status = argc > 3 ? PopInt(vm, &template_index) : 0;
    if (status == 0 && argc > 2) status = PopOptionalText(vm, &info, &has_info);
    if (status == 0) status = PopInt(vm, &kind);
    if (status == 0) status = PopText(vm, &name);
    if (status != 0) return status;
    // Omitted info is passed as a null pointer, but info given with length zero still has a
    // pointer.
    int32_t index =
        InsertNameChecked(names, name.view(), uint32_t(kind), has_info ? info.bytes : nullptr,
                          has_info ? info.len : 0, template_index);
    // Only an invalid argument halts the macro. Other negative results go to rc with 0 pushed, so
    // the macro can test for them and carry on.
    if (index == kErrInvalidArgument) return HaltValueError(vm, index);
    SetMacroRc(vm, index < 0 ? index : 0);
    return PushInt(vm, index < 0 ? 0 : index);
}

int BuiltinDeleteName(ValueMemory* vm, NamesTable* names) {
    int32_t index = 0;
    int status = PopInt(vm, &index);
    if (status != 0) return status;
    uint32_t kind = IsValidNameIndex(names, index);
    // Index 5 << 16 = 327680 has zero low bits and passes, whereas 327682 has 2 in its low half
    // and is refused.
    bool control = index > 0xFFFF && (index & 0xFFFF) != 0;
    // The kind is tested first, so the entry is dereferenced only when the index is known to be an
    // event table.
    bool default_keys =
        (kind & kNameEventTable) && EntryName(names, *GetNameEntry(names, index)) == "default-keys";
    // All refusals come before DeleteNameEntry, so a halted call leaves the table unchanged. A
    // kind of 0 has no deletable bit and is refused here too.
    if (control || default_keys || !(kind & kDeletableKinds)) {
        return HaltValueError(vm, kErrInvalidNameIndex);
    }
    int32_t result = DeleteNameEntry(names, index, false);
    return SetRcOrReport(vm, result < 0 ? result : 0) < 0 ? result : 0;
}

int BuiltinNameNumber(ValueMemory* vm, NamesTable* names, int which) {
    int32_t index = 0;
    int status = PopInt(vm, &index);
    if (status != 0) return status;
    const NameEntry* entry = GetNameEntry(names, index);
    // An index without an entry reads as 0 instead of halting, unlike the setter below. A `which`
    // of 1 selects number1, and any other value selects number2.
    int32_t value = entry == nullptr ? 0 : which == 1 ? entry->number1 : entry->number2;
    LstrBuf<kNumberTextSize> text;
    IntToLstr(value, text);
    return PushLstr(vm, text);
}

int BuiltinSetNameNumber(ValueMemory* vm, NamesTable* names, int which) {
    int32_t value = 0;
    int32_t index = 0;
    int status = PopInt(vm, &value);
    if (status == 0) status = PopInt(vm, &index);
    if (status != 0) return status;
    NameEntry* entry = GetNameEntry(names, index);
    // Entries of the on-demand kinds are refused just like an index without an entry.
    if (entry == nullptr || (entry->kind & kNameOnDemandKinds)) {
        return HaltValueError(vm, kErrInvalidNameIndex);
    }
    (which == 1 ? entry->number1 : entry->number2) = value;
    return 0;
}

int BuiltinReplaceName(ValueMemory* vm, NamesTable* names, int32_t argc) {
    int32_t template_index = 0;
    int32_t index = 0;
    LstrWork info, name;
    bool has_info = false;
    int status = argc > 3 ? PopInt(vm, &template_index) : 0;
    if (status == 0 && argc > 2) status = PopOptionalText(vm, &info, &has_info);
    if (status == 0) status = PopText(vm, &name);
    if (status == 0) status = PopInt(vm, &index);
    if (status != 0) return status;
    int result = ReplaceNameEntry(names, name, index, has_info ? info.bytes : nullptr,
                                  has_info ? info.len : 0, template_index);
    if (result == kErrInvalidArgument) return HaltValueError(vm, result);
    // Success gives back the index that was passed in. Unlike the insert built-in, an error is
    // pushed as the negative result itself, and rc is not set here.
    return PushInt(vm, result < 0 ? result : index);
}

int BuiltinPurgeNames(ValueMemory* vm, NamesTable* names, int32_t argc) {
    // The argument's value is ignored, but it must still leave the stack.
    if (argc > 0) PopCell(vm);
    PurgeUnusedNames(names);
    return 0;
}

int32_t GlobalVariableCell(ValueMemory* vm, NamesTable* names, int32_t index) {
    const NameEntry* entry = GetNameEntry(names, index);
    if (entry == nullptr || !(entry->kind & kNameGlobal)) return 0;
    int32_t slot = int32_t(entry->data);
    // Slot 0 stands for no variable. With a count of 5, slots 1 to 4 are accepted.
    if (slot < 1 || slot >= vm->globals.count) return 0;
    return vm->globals.slots[slot];
}

// Entry point with C linkage that works on the engine's own values and names, since its caller
// passes neither.
int NXGETVAR(int index) {
    return GlobalVariableCell(EngineValues(), EngineNames(), index);
}

int BuiltinGlobalCell(ValueMemory* vm, NamesTable* names) {
    int32_t index = 0;
    int status = PopInt(vm, &index);
    if (status != 0) return status;
    int32_t cell = GlobalVariableCell(vm, names, index);
    if (cell == 0) return HaltValueError(vm, kErrInvalidNameIndex);
    return PushInt(vm, cell);
}

int BuiltinSetGlobal(ValueMemory* vm, NamesTable* names) {
    // The value is taken as a cell and not converted, so it keeps its type until AssignValue. The
    // index is checked before anything is assigned.
    int32_t value = PopCell(vm);
    int32_t index = 0;
    int status = PopInt(vm, &index);
    if (status != 0) return status;
    int32_t cell = GlobalVariableCell(vm, names, index);
    if (cell == 0) return HaltValueError(vm, kErrInvalidNameIndex);
    return AssignValue(vm, cell, value);
}

// ---- Environment -----------------------------------------------------------------------------

int BuiltinGetEnv(ValueMemory* vm, EnvTable* env) {
    LstrWork name;
    int status = PopText(vm, &name);
    if (status != 0) return status;
    const char* value = GetEnvValue(env, name.view());
    if (value == nullptr) {
        SetMacroRc(vm, kErrStringNotFound);
        return PushBytes(vm, "", 0);
    }
    SetMacroRc(vm, 0);
    size_t length = std::strlen(value);
    // The lengths are compared as size_t before the narrowing to int32_t, and a longer value is
    // cut to kLstrWorkSize bytes.
    return PushBytes(vm, value, int32_t(length < size_t(kLstrWorkSize) ? length : kLstrWorkSize));
}

int BuiltinSetEnv(ValueMemory* vm, EnvTable* env, int32_t argc) {
    LstrWork name, value;
    bool has_value = false;
    int status = 0;
    if (argc > 1) {
        status = PopText(vm, &value);
        // Separates a call without a value, which hands on a null pointer, from one with an empty
        // value, which hands on "".
        has_value = true;
    }
    if (status == 0) status = PopText(vm, &name);
    if (status != 0) return status;
    // The value is handed on as a zero-terminated text.
    char text[kLstrWorkSize + 1];
    std::memcpy(text, value.bytes, size_t(value.len));
    text[value.len] = '\0';
    return SetRcOrReport(vm, SetEnvValue(env, name.view(), has_value ? text : nullptr));
}

int BuiltinNextEnvName(ValueMemory* vm, EnvTable* env) {
    int32_t restart = 0;
    LstrWork prefix;
    int status = PopInt(vm, &restart);
    if (status == 0) status = PopText(vm, &prefix);
    if (status != 0) return status;
    // The position of this walk is not held here. A nonzero `restart` is passed down to
    // FindEnvEntry instead.
    const char* entry = FindEnvEntry(env, prefix.view(), restart != 0, EnvPrefixAgrees);
    if (entry == nullptr) {
        SetMacroRc(vm, kErrStringNotFound);
        return PushBytes(vm, "", 0);
    }
    SetMacroRc(vm, 0);
    std::string_view name = EnvEntryName(entry);
    return PushBytes(vm, name.data(), int32_t(name.size()));
}

}  // namespace engine
