// Calling procedures, commands and library functions from outside p-code: by names index, by
// name or by function-pointer value, with arguments, in a nested interpreter level, optionally
// while another window is current.
//
// A nested call (RunProcedureNested) opens a level, pushes the arguments, enters the procedure
// with call mode 1 (its returned value lands in rc) and runs the dispatch loop until the level's
// frames are gone; it leaves the frame stack and the levels as it found them. Errors inside the
// run are reported where they happen and end that run; the call then answers 0.
//
// From the command line a library function takes its arguments from one text: the "split"
// call cuts it into the function's parameters, one blank-delimited word each, the last taking
// the rest of the text (so a three-parameter function given "a b c d" gets "a", "b", "c d").
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/macro/core/names_table.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

class Interpreter;
struct ModuleImage;

// One argument of a nested call.
enum CallArgumentKind : int32_t {
    kArgInt = 0,           // the value
    kArgIntAsText = 1,     // the value as its decimal text
    kArgReference = 2,     // a reference to value cell `value`
    kArgZText = 3,         // `text`, zero-terminated
    kArgLstr = 4,          // `text` as a length-prefixed string
    kArgCellCopy = 5,      // a copy of value cell `value`
};
struct CallArgument {
    int32_t kind = kArgInt;
    int32_t value = 0;
    const void* text = nullptr;  // kinds 3 and 4
};

// A function-pointer value: a names index (`is_index`) or a value as built-in 301 makes it.
struct CallTargetValue {
    bool is_index = true;
    int32_t value = 0;
};

// A procedure or command (kind mask `kinds`) found by name (its '_' read as '-'): its names
// index or 0. With `record`, a command found shifts the last-index registers as a command call
// does.
int32_t FindCommandToRun(Interpreter& in, std::string_view name, uint32_t kinds, bool record);

// The flags word of a command: the integer in the second comma-separated field of its info
// text (0 when there is none). NXNAMEINFOARG2 is the same as an export.
int32_t GetCommandFlags(Interpreter& in, int32_t index);

// The image and code offset of a procedure or command (names index), or of a module-local
// procedure (module << 16 | symbol). -3024 when no module defines the procedure (its name in
// %s1), 1 when the high half is no module, the paging error, or 0; other kinds give offset 0.
int32_t ResolveCallTarget(Interpreter& in, int32_t target, ModuleImage** image, int32_t* offset);
// The same for a function-pointer value: a module-local procedure must be a symbol of kind 40
// numbered 3 up to the module's last symbol, else -3084.
int32_t ResolveFunctionTarget(Interpreter& in, int32_t value, ModuleImage** image,
                              int32_t* offset);

// Pushes the arguments; a negative count pushes the current event's argument words as ints.
// The number pushed, or a negative error.
int32_t PushCallArguments(Interpreter& in, int32_t argc, const CallArgument* args);

// The nested run of the procedure at `offset` in `image` with the arguments; the last status.
int32_t RunProcedureNested(Interpreter& in, ModuleImage* image, int32_t offset, int32_t argc,
                           const CallArgument* args, bool allow_reloads);

// Pushes the frame of a procedure or command by names index (call mode 1; the caller runs
// the loop), or calls a library function; with `split`, the one stacked argument (or the empty
// text when argc is 0) is split into the library function's parameters. More than one stacked
// argument with `split` is refused with -3015. 0 or an error (the macro halted with it).
int32_t CallNameIndex(Interpreter& in, int32_t index, int32_t argc, bool split);

// Calls by names index in a nested run: library functions through CallNameIndex, procedures and
// commands through RunProcedureNested. The status.
int32_t CallIndexNested(Interpreter& in, int32_t index, int32_t argc, const CallArgument* args,
                        bool split, bool allow_reloads);
// Calls a function-pointer value in a nested run (reloads not allowed).
int32_t CallValueTarget(Interpreter& in, const CallTargetValue& target, int32_t argc,
                        const CallArgument* args, bool split);

// The same with `window` made current for the call and the previous window current again
// afterwards, then the screen refreshed when asked. CallNameInWindow answers 1 without calling
// when the name is no procedure or command.
int32_t CallIndexInWindow(Interpreter& in, int32_t window, int32_t index, bool refresh,
                          int32_t argc, const CallArgument* args);
int32_t CallNameInWindow(Interpreter& in, int32_t window, std::string_view name, bool refresh,
                         int32_t argc, const CallArgument* args);
int32_t CallTargetInWindow(Interpreter& in, int32_t window, const CallTargetValue& target,
                           bool refresh, int32_t argc, const CallArgument* args);

// Runs the command bound to the event for the window (the last-index registers are kept as they
// were through the lookup), with the object whose table held it current. 0, or the lookup's
// error; the screen is refreshed afterwards when asked and no macro runs any more.
int32_t CallEventCommand(Interpreter& in, int32_t window, int32_t code, bool refresh, int32_t argc,
                         const CallArgument* args);

}  // namespace engine
