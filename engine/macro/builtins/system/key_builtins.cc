/*
 * Lets macros type text as keys, run the command bound to a key, and control or query keyboard
 * recording. Arguments are popped from the last to the first, and a failed pop ends the built-in
 * with its status. The recording built-in splits on its option: two or more characters starting
 * with K go to the keystroke recorder, the rest to the recording switches. The key call and the
 * recording built-in give their outcome to the macro through SetMacroRc.
 */
#include "engine/macro/builtins/system/key_builtins.h"

#include <cstring>

#include "common/chars.h"
#include "common/error_codes.h"
#include "engine/editing/keys/key_dispatch.h"
#include "engine/editing/keys/keyboard_macro_recorder.h"
#include "engine/editing/keys/keystroke_recorder.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/window_call.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"

namespace engine {

namespace {

constexpr const char* kKeystrokeLetters = "ABDEIKPR";
constexpr const char* kRecordingLetters = "BEMRS";

// The key record of a keystroke-recorder call: a single digit stands for itself (a slot), any
// other value is read as an event code.
int KeyRecordOf(ValueMemory* vm, const lstr* value, int32_t* key) {
    *key = 0;
    // A missing value is no error: the key stays 0.
    if (value == nullptr) return 0;
    // The digit's character code is the key, so "5" gives 53, while "12" is parsed as the number
    // 12.
    if (value->len == 1 && value->text()[0] >= '0' && value->text()[0] <= '9') {
        *key = value->text()[0];
        return 0;
    }
    return NumberTextToInt(vm, value, key);
}

int KeystrokeOption(ValueMemory* vm, const lstr* option, const lstr* value) {
    // Reads the second character, so the caller must have made sure that the option has at least
    // two.
    const char letter = char(UpperByte(uint8_t(option->text()[1])));
    if (std::strchr(kKeystrokeLetters, letter) == nullptr) {
        return HaltValueError(vm, kErrInvalidArgument);
    }
    int32_t key = 0;
    const int status = KeyRecordOf(vm, value, &key);
    if (status != 0) return status;
    return SetMacroRc(vm, KeystrokeMacroOp(letter, key));
}

int RecordingOption(ValueMemory* vm, char letter, const lstr* value) {
    int32_t number = 0;
    // Only M and R use the value; for the other letters it is not even parsed, so a text that is
    // no number does no harm there.
    if (value != nullptr && (letter == 'M' || letter == 'R')) {
        const int status = NumberTextToInt(vm, value, &number);
        if (status != 0) return status;
    }
    switch (letter) {
        case 'B': {
            PositionRecord* view = TextView(CurrentWindow());
            // Recording needs a buffer to belong to, so without a text view the macro halts before
            // recording starts.
            if (view == nullptr) return HaltValueError(vm, kErrNotAllowedOnObject);
            StartMacroRecording(view->buffer);
            return SetMacroRc(vm, 0);
        }
        case 'E':
            EndMacroRecording();
            return SetMacroRc(vm, 0);
        case 'M':
            // The flag is read back after a value is set, so rc holds the state now in force, with
            // or without a value.
            if (value != nullptr) NXMACROSETRECORDSOURCE(number);
            return SetMacroRc(vm, NXMACROQRECORDSOURCE());
        case 'R':
            if (value != nullptr) NXMACROSETRUNNING(number);
            return SetMacroRc(vm, NXMACROQRUNNING());
        default:
            // S lands here: the caller has matched the letter against kRecordingLetters, and the
            // other four have their own cases.
            return SetMacroRc(vm, NXMACROQRECORDING());
    }
}

}  // namespace

int BuiltinKeyin(ValueMemory* vm) {
    const lstr* text = nullptr;
    const int status = PopString(vm, &text);
    if (status != 0) return status;
    const int rc = KeyinText(text->text(), text->len, false);
    // Only this error halts the macro; any other code goes back to the caller, and OpKeyin ignores
    // it.
    if (rc == kErrNotAllowedOnObject) return HaltValueError(vm, rc);
    return rc;
}

int BuiltinCallKey(ValueMemory* vm, int32_t argc, LastIndexState* keys,
                   CommandEnvironment* commands) {
    // Drops arguments past the third, which lie on top of the ones used.
    for (int32_t i = 3; i < argc; ++i) PopCell(vm);
    char mode = 'D';
    int status = 0;
    if (argc >= 3 && (status = PopOptionLetter(vm, &mode, "ESD")) != 0) {
        return HaltValueError(vm, kErrInvalidArgument);
    }
    // The key-sequence text: a first byte of 1 leaves the text "\1" and starts a new sequence;
    // anything else empties it and continues the sequence from the current prefix table.
    const lstr* sequence = nullptr;
    if (argc >= 2 && (status = PopString(vm, &sequence)) != 0) return status;
    const bool fresh = sequence != nullptr && sequence->len > 0 && sequence->text()[0] == 1;
    KeyEvent key;
    if ((status = PopInt(vm, &key.code)) != 0) return status;
    if (argc >= 2 && keys != nullptr) {
        // The repeat count makes the choice: 1 gives the one-byte text, 0 the empty one. With a
        // single argument the sequence state is left alone.
        keys->key_sequence.assign(fresh ? 1 : 0, '\1');
        keys->prefix_continue = !fresh;
    }
    // Set before CallKey, so that the command it runs already finds this key as the current event.
    if (argc >= 2 && commands != nullptr) commands->SetLastEventCode(key.code, true);
    return SetMacroRc(vm, CallKey(key, mode, true));
}

int BuiltinMacroRecording(ValueMemory* vm, int32_t argc) {
    for (int32_t i = 2; i < argc; ++i) PopCell(vm);
    const lstr* value = nullptr;
    const lstr* option = nullptr;
    int status = 0;
    // The value was pushed last and so comes off before the option.
    if (argc >= 2 && (status = PopOptionalString(vm, &value)) != 0) return status;
    LstrWork option_copy;  // the value's text may live in a slot the next pop reuses
    if (argc >= 1) {
        if ((status = PopOptionalString(vm, &option)) != 0) return status;
        if (option != nullptr) {
            option_copy.assign(option->view());
            option = option_copy.get();
        }
    }
    // Tested before the letters are matched, because K is not one of kRecordingLetters; a lone K
    // therefore falls through and halts as an invalid option.
    if (option != nullptr && option->len >= 2 && UpperByte(uint8_t(option->text()[0])) == 'K') {
        return KeystrokeOption(vm, option, value);
    }
    // This default stays when the option is omitted, so a value given without an option sets the
    // record source.
    char letter = 'M';
    if (option != nullptr && MatchOptionLetter(&letter, kRecordingLetters, option_copy) != 0) {
        return HaltValueError(vm, kErrInvalidArgument);
    }
    return RecordingOption(vm, letter, value);
}

void OpKeyin(Interpreter& in) {
    BuiltinKeyin(in.vm);
}
void OpCallKey(Interpreter& in) {
    // Passes the interpreter's own key-sequence state, without which a prefix sequence could not
    // be continued.
    BuiltinCallKey(in.vm, in.FetchByte(), in.last_index, in.commands);
}
void OpMacroRecording(Interpreter& in) {
    BuiltinMacroRecording(in.vm, in.FetchByte());
}

}  // namespace engine
