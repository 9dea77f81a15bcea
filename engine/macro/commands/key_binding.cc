/*
 * Turns an input event code into its binding by reading slots of event tables. ResolveKeyBinding
 * does the main work: it picks the starting table, checks the value found, reads further keys
 * while the value is itself a table, and stages the result in the last-index state. The two
 * functions after it choose which tables it searches. GetEventBinding is a plain lookup that falls
 * back to "default-keys" and neither waits for keys nor stages anything. The live table register
 * and the key sequence carry a prefix sequence from one call to the next.
 */
#include "engine/macro/commands/key_binding.h"

#include <string>
#include <string_view>

#include "common/error_codes.h"
#include "engine/editing/messages/message_line.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/modules/event_table.h"

namespace engine {

namespace {

bool IsEventTable(Interpreter& in, int32_t table) {
    // The range test comes first, so 0 and module-local values from 0x10000 up never reach the
    // names lookup.
    return table > 0 && table <= 0xFFFF && (IsValidNameIndex(in.names, table) & kNameEventTable);
}

int32_t DefaultKeysTable(Interpreter& in) {
    // The index kept in the interpreter is used only while it still names an event table;
    // otherwise the table is searched by its 12-byte name.
    if (IsEventTable(in, in.default_keys)) return in.default_keys;
    return FindNameBytes(in.names, "default-keys", 12, kNameEventTable);
}

// The slot of the event in a paged-in table.
int32_t SlotOf(const uint8_t* data, int32_t code) {
    return int32_t(GetEventSlot(data, EventCodeToSlot(code)));
}

void ShowKeyText(std::string_view text) {
    LstrWork buffer;
    buffer.assign(text);
    ShowPendingMessage(buffer.get());
}

void ClearKeyText() {
    ShowKeyText("");
}

// Step 4 of the resolution: 0 to go on, else the result (a wrong kind answers 0 with nothing
// bound, a module-local value without its module 1).
int32_t CheckBinding(Interpreter& in, int32_t binding, int32_t* out) {
    // The unsigned comparison sends negative values to the module test as well. A value of
    // 0x120003 is checked as module 0x12.
    if (uint32_t(binding) < 0x10000) {
        if (IsValidNameIndex(in.names, binding) & (kNameCallable | kNameEventTable)) return 0;
        *out = 0;
        // Not 0, which would tell the caller to go on; the caller turns this -1 into result 0.
        return -1;
    }
    if (IsValidNameIndex(in.names, int32_t(uint32_t(binding) >> 16)) & kNameModule) return 0;
    return 1;
}

// Reads the next key of a prefix sequence: 0 when the wait ended by a break (or no input comes).
int32_t WaitForKey(Interpreter& in) {
    for (;;) {
        const int32_t key = in.commands->ReadNextKey();
        if (key < 0) return 0;
        // Zero and mouse moves do not count as keys: they keep the loop going, and the break key
        // is polled on just those turns.
        if (key != 0 && key != kMouseMoveEvent) return key;
        if (in.break_checking && in.PollBreakKey()) return 0;
    }
}

void Stage(Interpreter& in, int32_t binding, int32_t table) {
    LastIndexState& state = *in.last_index;
    if (binding > 0 && binding < 0x10000) {
        StageLastCommand(in, binding, table);
    } else if (binding >= 0x10000) {
        // A module-local value has no names index, so only its table is staged and the staged C
        // and L stay as they were.
        state.staged.table = table;
    }
}

}  // namespace

int32_t GetEventBinding(Interpreter& in, int32_t code, int32_t* binding, int32_t table) {
    *binding = 0;
    if (IsEventTable(in, table)) {
        if (const uint8_t* data = EventTableData(in.names, table)) *binding = SlotOf(data, code);
        // An unbound slot and a table that cannot be paged in both leave 0 here and go on to
        // "default-keys".
        if (*binding) return 0;
    }
    const int32_t defaults = DefaultKeysTable(in);
    if (defaults > 0) {
        if (const uint8_t* data = EventTableData(in.names, defaults)) *binding = SlotOf(data, code);
    }
    return 0;
}

int32_t FindEventBinding(Interpreter& in, int32_t code, int32_t table) {
    int32_t binding = 0;
    GetEventBinding(in, code, &binding, table);
    return binding;
}

int32_t IsEventBoundTo(Interpreter& in, int32_t code, std::string_view command, int32_t table) {
    const int32_t binding = FindEventBinding(in, code, table);
    if (!binding) return 0;
    char name[2 * kNameTextMax + 2];
    const int32_t n = GetNameText(in.names, binding, name, sizeof name);
    return std::string_view(name, size_t(n > 0 ? n : 0)) == command ? 1 : 0;
}

int32_t StageLastCommand(Interpreter& in, int32_t index, int32_t table) {
    LastIndexState& state = *in.last_index;
    LastIndexRegisters& staged = state.staged;
    staged.key_command = index;
    staged.command = index;
    // The previous values come from the live registers, not the staged ones, so staging again
    // before the command starts does not shift them twice.
    staged.previous_key_command = state.live.key_command;
    staged.previous_command = state.live.command;
    staged.w = state.live.pending_w;
    staged.pending_w = 0;
    if (table) staged.table = table;
    return index;
}

int32_t ResolveKeyBinding(Interpreter& in, int32_t code, int32_t* binding, bool continue_sequence,
                          int32_t base_table, int32_t priority_table) {
    LastIndexState& state = *in.last_index;
    *binding = 0;
    bool shown = false;
    int32_t table = 0;
    int32_t value = 0;
    int32_t status = 0;
    if (continue_sequence) {
        // The earlier key left its prefix table in the live K register, and this key is looked up
        // there and nowhere else.
        table = state.live.table;
        if (!IsEventTable(in, table)) return 1;
        const uint8_t* data = EventTableData(in.names, table, &status);
        if (!data) return status;
        value = SlotOf(data, code);
        // An unbound key ends the sequence, so the keys shown so far are taken off the message
        // line before the return below.
        if (!value) ClearKeyText();
        shown = true;
    } else {
        state.key_sequence.clear();
        // The priority table wins: the base table is read only when the first has no binding for
        // the event. The table that supplied the value is remembered for staging as K.
        for (int32_t candidate : {priority_table, base_table}) {
            if (!IsEventTable(in, candidate)) continue;
            const uint8_t* data = EventTableData(in.names, candidate, &status);
            if (!data) return status;
            value = SlotOf(data, code);
            table = candidate;
            if (value) break;
        }
    }
    if (!value) return 0;
    if (const int32_t rc = CheckBinding(in, value, binding)) return rc < 0 ? 0 : rc;
    // Each turn goes one prefix level down. If a key is bound to event table 40 and the next key's
    // slot there holds command 75, the loop ends with value 75 and table 40.
    while (uint32_t(value) < 0x10000 && (IsValidNameIndex(in.names, value) & kNameEventTable)) {
        // Leaves before a key is read, shown or staged, so a probe does not consume input.
        if (state.probe_mode) {
            *binding = -1;
            return 0;
        }
        table = value;
        const uint8_t* data = EventTableData(in.names, table, &status);
        if (!data) return status;
        if (!state.key_sequence.empty()) state.key_sequence += ' ';
        // Must run before the wait below replaces the code, since it names the key that led into
        // this table.
        state.key_sequence += in.host->EventName(code, 'L');
        if (state.key_sequence.size() > size_t(kKeySequenceMax)) {
            state.key_sequence.resize(kKeySequenceMax);
        }
        shown = true;
        ShowKeyText(state.key_sequence);
        code = WaitForKey(in);
        // The table may have moved while the key was awaited (a macro ran): page it in again.
        data = EventTableData(in.names, table, &status);
        if (!data) return status;
        value = code ? SlotOf(data, code) : 0;
        // A wait that gave no key is reported as a break only if the level's break marker is set;
        // with -1 the value 0 ends as unbound.
        if (code == 0 && in.CurrentLevel().break_marker != -1) {
            ClearKeyText();
            return kErrBreakKeyPressed;
        }
        if (!value) return 0;
        if (const int32_t rc = CheckBinding(in, value, binding)) return rc < 0 ? 0 : rc;
    }
    // A key bound directly has shown nothing, so the message line is left alone in that case.
    if (shown) ClearKeyText();
    *binding = value;
    Stage(in, value, table);
    return 0;
}

int32_t ResolveKeyInTable(Interpreter& in, int32_t code, int32_t* binding, int32_t table) {
    if (!IsEventTable(in, table)) return 0;
    int32_t status = 0;
    if (!EventTableData(in.names, table, &status)) return status;
    // Passing the table as both base and priority keeps the search to this one table.
    return ResolveKeyBinding(in, code, binding, false, table, table);
}

int32_t ResolveKeyInModeTable(Interpreter& in, int32_t code, int32_t* binding, int32_t base_table,
                              int32_t mode_table) {
    if (!IsEventTable(in, base_table)) return 0;
    int32_t status = 0;
    if (!EventTableData(in.names, base_table, &status)) return status;
    // Without a usable mode table the base table takes both places. A mode table that is an event
    // table but fails to page in is an error instead of being passed over.
    int32_t priority = base_table;
    if (IsEventTable(in, mode_table)) {
        if (!EventTableData(in.names, mode_table, &status)) return status;
        priority = mode_table;
    }
    return ResolveKeyBinding(in, code, binding, in.last_index->prefix_continue, base_table,
                             priority);
}

}  // namespace engine
