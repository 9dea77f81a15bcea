/*
 * Holds the engine's single last-index state and gives access to its live registers in two ways.
 * The macro built-ins share one routine that pops its arguments, picks a register by letter,
 * optionally sets it and pushes its value. The exported functions switch on the letter directly
 * and work on the engine's own state. Both ways write W together with its pending copy, and
 * neither touches the staged registers.
 */
#include "engine/macro/commands/last_index_registers.h"

#include "common/error_codes.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"

namespace engine {

namespace {

// The engine's one set of last-index registers.
LastIndexState g_last_index;

}  // namespace

LastIndexState& EngineLastIndex() {
    return g_last_index;
}

namespace {

// The register a letter names for built-in 116 (or, with `previous`, 117); null for P.
int32_t* RegisterOf(LastIndexRegisters& r, char letter, bool previous) {
    switch (letter) {
        case 'C':
            return previous ? &r.previous_command : &r.command;
        case 'K':
            return &r.table;
        case 'W':
            return &r.w;
        case 'P':
            return nullptr;
        default:  // D, L
            return previous ? &r.previous_key_command : &r.key_command;
    }
}

// Pops the value argument: false when the macro stops (an error reported or halted); *given
// is false for an empty text.
bool PopRegisterValue(Interpreter& in, bool* given, int32_t* value) {
    const int32_t cell = PopCell(in.vm);
    const ValueCell& c = Cell(in.vm, Deref(in.vm, cell));
    if (c.type == kCellInt) {
        *given = true;
        *value = c.payload;
        return true;
    }
    const lstr* text = nullptr;
    if (CellAsString(in.vm, cell, &text) != 0) return false;
    *given = text->len > 0;
    // An empty text skips the conversion, so it means "read the register" and is not an error.
    return !*given || TextToIntChecked(in.vm, text, value) == 0;
}

void LastIndexBuiltin(Interpreter& in, bool previous) {
    const int32_t argc = in.FetchByte();
    // The last argument is on top, so the surplus goes first: with a count of 4, two pops leave
    // the value and the letter.
    for (int32_t extra = argc; extra > 2; --extra) PopCell(in.vm);
    char letter = 'D';
    // The letter was pushed after the value and has to be popped before it.
    if (argc >= 2 && PopOptionLetter(in.vm, &letter, "DCPKWL") != 0) {
        ReportValueError(in.vm, kErrInvalidArgument);
        return;
    }
    bool given = false;
    int32_t value = 0;
    if (argc >= 1 && letter != 'P' && !PopRegisterValue(in, &given, &value)) return;
    // The value given with P is dropped unconverted, so a text that is no number raises no error.
    if (argc >= 1 && letter == 'P') PopCell(in.vm);
    LastIndexState& state = *in.last_index;
    int32_t* target = RegisterOf(state.live, letter, previous);
    if (!target) {
        PushBytes(in.vm, state.key_sequence.data(), int32_t(state.key_sequence.size()));
        return;
    }
    if (given) {
        // Tested before the store, so a refused value leaves K unchanged. Zero passes without a
        // names lookup.
        if (letter == 'K' && value != 0 &&
            (value > 0xFFFF || !(IsValidNameIndex(in.names, value) & kNameEventTable))) {
            HaltValueError(in.vm, kErrInvalidNameIndex);
            return;
        }
        *target = value;
        // RecordLastCommand moves the pending word into W. After setting 5, the next recorded
        // command therefore still has W 5, and the one after it has 0.
        if (letter == 'W') state.live.pending_w = value;
    }
    // Read after the store, so a call that sets the register answers the new value, not the old
    // one.
    PushInt(in.vm, *target);
}

}  // namespace

void OpLastIndex(Interpreter& in) {
    LastIndexBuiltin(in, false);
}

void OpPreviousIndex(Interpreter& in) {
    LastIndexBuiltin(in, true);
}

int NXQLASTINDEX(int letter) {
    const LastIndexRegisters& r = EngineLastIndex().live;
    switch (letter) {
        case 'C':
            return r.command;
        case 'K':
            return r.table;
        case 'L':
            return r.key_command;
        case 'W':
            return r.w;
        // The built-ins' D is not accepted here as another name for L; it answers -1.
        default:
            return -1;
    }
}

int NXSETLASTINDEX(int letter, int value) {
    LastIndexRegisters& r = EngineLastIndex().live;
    switch (letter) {
        case 'C':
            r.command = value;
            return value;
        case 'K':
            r.table = value;
            return value;
        case 'L':
            r.key_command = value;
            return value;
        case 'W':
            r.w = value;
            r.pending_w = value;
            return value;
        default:
            // For example 'D' answers 1 and 'A' answers -2.
            return letter - 'C';
    }
}

int NXQPREVINDEX(int letter) {
    const LastIndexRegisters& r = EngineLastIndex().live;
    switch (letter) {
        case 'C':
            return r.previous_command;
        case 'L':
            return r.previous_key_command;
        // K and W have no previous register, so they end here too.
        default:
            return -1;
    }
}

int NXSETPREVINDEX(char letter, int value) {
    LastIndexRegisters& r = EngineLastIndex().live;
    switch (letter) {
        case 'C':
            r.previous_command = value;
            return value;
        case 'L':
            r.previous_key_command = value;
            return value;
        default:
            // K and W change nothing and come back as their own codes, 75 and 87.
            return letter;
    }
}

}  // namespace engine
