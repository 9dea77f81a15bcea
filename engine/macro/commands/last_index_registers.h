// The record of the last command: the last-index registers that the key dispatch, the calls
// of commands by names index and the last-index API share, and their staged copy.
//
// A command call that records itself as the last command shifts the live registers: previous
// C takes C, C takes the command's names index, and the two per-command words take their
// pending copies, which become 0. The key resolution fills the staged copy for the command a
// key is about to start; the key dispatch makes it live when that command starts. Macros read
// and set the registers through built-ins 116 and 117, extension libraries through the
// exports below. Everything lives for the session and starts at 0.
#pragma once

#include <cstdint>
#include <string>

#include "engine/storage/engine_namespace.h"

namespace engine {

class Interpreter;

// Nine 32-bit registers, in this order (the letter that names a register, where it has one).
struct LastIndexRegisters {
    int32_t table = 0;                  // K: event table in which the current key was found
    int32_t command = 0;                // C: names index of the last command called
    int32_t previous_command = 0;       // C before the last command call
    int32_t key_command = 0;            // L: last command started from a key
    int32_t previous_key_command = 0;   // L before that
    int32_t pending_record_source = 0;  // what the next command call takes as record source
    int32_t record_source = 0;          // keyboard-macro record source of the running command
    int32_t pending_w = 0;              // what the next command call takes as its W word
    int32_t w = 0;                      // W: the running command's W word
};

struct LastIndexState {
    LastIndexRegisters live;
    LastIndexRegisters staged;
    // The names of the keys of the prefix sequence being typed, separated by blanks (at most
    // 30 characters); the key resolution keeps it, built-ins 116 and 117 show it for 'P'.
    std::string key_sequence;
    // The form controls' "is there a handler" question: a prefix key answers -1 at once.
    bool probe_mode = false;
    // The key dispatch continues a prefix sequence in the table of register K.
    bool prefix_continue = false;
};

// The engine's registers.
LastIndexState& EngineLastIndex();

// A command call recorded as the last command (see above).
inline void RecordLastCommand(LastIndexRegisters& r, int32_t index) {
    r.previous_command = r.command;
    r.command = index;
    r.record_source = r.pending_record_source;
    r.pending_record_source = 0;
    r.w = r.pending_w;
    r.pending_w = 0;
}

// Built-ins 116 and 117: count byte; ([value text [, letter]]). The letter (D, C, P, K, W or
// L; default D) names a register; a non-empty value sets it first; its value is pushed. With
// 116, C is the last command and D or L the register L; with 117 they are the previous values
// of C and L; K and W are the same for both. K takes only 0 or an event table (else the macro
// halts with -3029); W sets the register and its pending copy; P drops the value and pushes
// the key sequence typed so far.
void OpLastIndex(Interpreter& in);      // 116
void OpPreviousIndex(Interpreter& in);  // 117

extern "C" {

// The value of register C, K, L or W of the engine; -1 for another letter.
int NXQLASTINDEX(int letter);
// Sets C, K or L; W sets the register and its pending copy. Returns the value, or the letter
// minus 'C' for another letter.
int NXSETLASTINDEX(int letter, int value);
// The previous value of C or L; -1 for another letter.
int NXQPREVINDEX(int letter);
// Sets the previous value of C or L; returns the value, or the letter's code for another letter.
int NXSETPREVINDEX(char letter, int value);

}  // extern "C"

}  // namespace engine
