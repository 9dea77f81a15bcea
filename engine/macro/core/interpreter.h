// The p-code machine: the current frame and the frame stack, the dispatch loop, procedure entry
// with argument checks and default arguments, the three returns, calls by symbol, names index
// and function pointer, branches, nested interpreter levels, trap levels and the break-key
// poll; and (runtime_error.cc) what a reported error does to the running macro.
//
// One Interpreter exists in the editor; tests make their own. Handlers of the opcode table
// receive it and work on its public state directly: the dispatch loop does nothing but fetch
// a byte, index the table and call, so a handler reads its own operands from `frame->ip` and
// reports its own errors (ReportMacroError / HaltMacroWithError). A halt lowers the frame
// depth to the level base, which ends the loop after the handler returns.
//
// Levels: entering macros from outside p-code (a key command, a callback, a module start, the
// error hook) opens a nested level; the frames of the macro that already runs stay on the one
// frame stack and continue when the nested run ends. At most 99 levels; the dispatch loop of a
// level runs while the frame depth is above the level's base depth. Trap levels (tag -2) catch
// ordinary errors of the procedure that opened them: execution resumes right after the trap's
// opening built-in with rc holding the error.
//
// Everything runs on the user-interface thread.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/editing/keys/keyboard_macro_recorder.h"
#include "engine/macro/builtins/files/file_listing.h"
#include "engine/macro/builtins/values/names_builtins.h"
#include "engine/macro/commands/command_environment.h"
#include "engine/macro/commands/last_index_registers.h"
#include "engine/macro/core/environment.h"
#include "engine/macro/core/frame.h"
#include "engine/macro/core/macro_host.h"
#include "engine/macro/core/names_table.h"
#include "engine/macro/core/value_cell.h"
#include "engine/macro/modules/form_template.h"
#include "engine/macro/modules/module_cache.h"
#include "engine/macro/modules/module_format.h"
#include "engine/macro/modules/module_loader.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

struct ModuleImage;
namespace hot_cells {
struct HotState;
}

// Who opened a level.
inline constexpr int32_t kLevelPlain = 0;
inline constexpr int32_t kLevelKeyCommand = 1;
inline constexpr int32_t kLevelDllCallback = 2;
inline constexpr int32_t kLevelTrap = -2;
inline constexpr int32_t kLevelModuleStart = -3;

// Kinds a call can enter.
inline constexpr uint32_t kNameCallable = kNameProcedure | kNameCommand;

inline constexpr int32_t kMaxLevels = 100;           // records; index 0 is the outermost run
inline constexpr int32_t kGlobalOperandBase = 1015;  // operands above address globals
inline constexpr int32_t kBreakPollInterval = 400;
inline constexpr size_t kEventNameMax = 83;  // longest key name a trace line carries

struct InterpreterLevel {
    CallFrame saved_frame;
    int32_t unload_module = 0;  // names index of a module to unload on closing; -1 trap level
    int32_t break_marker = 0;   // -1: the break key is ignored while this level is current
    int32_t saved_stack_index = 0;
    int32_t saved_base_depth = 0;
    int32_t tag = kLevelPlain;
};

// The remembered place of the last located error, and the error path's own flags. (A status
// waiting for the message line is the message line's pending error; the settings of the trace
// and of locating ordinary errors are default options 37, 38 and 4.)
struct ErrorState {
    std::string module_name;  // empty when no frame was running (at most 256 bytes)
    int32_t offset = 0;
    bool error_box_shown = false;
    bool hook_active = false;  // "_on_norvc_error" is running
    bool storing_rc = false;   // re-entry guard of the rc store
};

// A line of a stack trace, as DescribeFrame hands it on.
using TraceSink = void (*)(void* context, std::string_view line);

class Interpreter {
  public:
    // The interpreter works on the given value memory and names table (the engine's own, or a
    // test's); it installs itself as the value memory's error hooks and argument frame.
    Interpreter(MacroHost* host, ValueMemory* vm, NamesTable* names, EnvTable* env = nullptr);
    // Takes back the names-table services Init installed with this interpreter as context.
    ~Interpreter();
    Interpreter(const Interpreter&) = delete;
    Interpreter& operator=(const Interpreter&) = delete;

    // Allocates the frame stack; level count and depth 0, break checking on; makes sure the
    // global rc (value cell 1) exists in the names table. 0 or -3002.
    int32_t Init();

    // --- Running
    void RunMacroLoop(bool allow_reloads);
    // Defined inline in interpreter.cc: EnterProcedure is its only caller.
    int32_t PushCallFrame(int32_t code_offset, ModuleImage* image, int32_t argc,
                          int32_t* parameter_count, uint16_t* copy_in_mask);
    int32_t EnterProcedure(int32_t argc, int32_t code_offset, ModuleImage* image,
                           uint8_t call_mode);
    int32_t CallEntryByIndex(uint32_t code_word, ModuleImage* image, int32_t argc);
    void ReturnFromProcedure();
    // The call and return cells (4 and 2): a call of the symbol named by the operands (a
    // static procedure of the running module, or a procedure or command by names index), and
    // the return that hands the result to the caller (into rc for a frame started from outside
    // p-code). One function each with the whole call path inside: the dispatch loop calls them
    // directly.
    void CallSymbol();
    void ReturnFromCall();
    void ReturnIntoRc();
    void ReturnWithoutValue();
    int32_t CallIndexFromPcode(int32_t index, bool record_as_last, int32_t argc);
    int32_t CallCommandIndex(int32_t argc, int32_t index);
    int32_t GetDefiningModule(int32_t index);
    // A nested run of a procedure by names index from outside p-code, with an int and a
    // string argument (what the error hook needs). 0 or an error.
    int32_t CallProcedureNested(int32_t index, int32_t int_argument, std::string_view text);
    // The image of a module entry in memory, or null (not a module, or its data not in memory).
    // Inline: every call by names index looks its module up.
    ModuleImage* ModuleData(int32_t index) {
        // One look-up: the entry is null for an index that names nothing.
        const NameEntry* entry = index > 0xFFFF ? nullptr : GetNameEntry(names, index);
        if (entry == nullptr || !(entry->kind & kNameModule)) return nullptr;
        if (!(entry->state & kEntryInMemory)) return PageInModuleData(index);
        return static_cast<ModuleImage*>(entry->native);
    }
    // A module's image paged in from the state file (module_cache.cc); null when that fails.
    ModuleImage* PageInModuleData(int32_t index);
    // The stored name of a names entry (empty for a bad index).
    std::string_view NameOf(int32_t index);

    // --- Levels
    int32_t PushInterpreterLevel();
    void PopInterpreterLevel();
    void SetLevelTag(int32_t tag);
    int32_t GetLevelTag() const;
    void UnwindToLevelBase();
    InterpreterLevel& CurrentLevel() { return levels[level_count]; }

    // --- Break key
    // The poll at every procedure entry and after a loop's branch: inline, since it runs every
    // iteration. A pending request lifts the poll count to the last poll before the sample (see
    // RequestBreak), so the usual case is one count and one test; the full poll undoes the count
    // and polls as always.
    int32_t CheckBreakKey() {
        if (++break_polls < kBreakPollInterval) return 0;
        return CheckBreakKeyAtInterval();
    }
    // True when the break chord was seen: a pending request at once, the keyboard every 400 polls.
    bool PollBreakKey() {
        if (break_requested) {
            break_requested = false;
            return true;
        }
        return ++break_polls >= kBreakPollInterval && SampleBreakChord();
    }
    // The break query of long searches: true when break checking is on and the poll sees the
    // break chord. No level's marker is consulted and nothing is reported.
    bool IsBreakKeyPressed() { return break_checking && PollBreakKey(); }
    // Asks for a break at the next poll (the front end's break request). The poll count is
    // lifted so that the next poll of CheckBreakKey goes the full way and sees the request.
    void RequestBreak() {
        break_requested = true;
        if (break_polls < kBreakPollInterval - 1) break_polls = kBreakPollInterval - 1;
    }

    // Releases large values in the slots between the high-water slot and the top; the
    // high-water slot becomes the top.
    void TrimStackCells() { ReleaseSlotsAbove(StackTop()); }
    // The same above a given slot (at or below the top). Inline for the usual case of nothing
    // used above it.
    void ReleaseSlotsAbove(int32_t top) {
        if (vm->stack_high_water > top) {
            ReleaseSlotsAboveFrom(top);
        } else {
            vm->stack_high_water = top;
        }
    }
    void ReleaseSlotsAboveFrom(int32_t top);
    // Releases the large values in slots first .. last (last at most the high-water slot, which
    // never exceeds the stack's last slot: every push and every call's locals raise it only to
    // slots the stack has, and the stack never shrinks). Inline: the walk itself only reads
    // types, and the rare slot holding something to release goes out of line from there on.
    void ReleaseLargeValuesBetween(int32_t first, int32_t last) {
        assert(last < vm->stack.count);
        const int32_t* const slots = vm->stack.slots;
        const ValueCell* const cells = vm->pool.cells;
        for (int32_t slot = first; slot <= last; ++slot) {
            const int32_t type = cells[slots[slot]].type;
            if (type != kCellInt && type != kCellReference) {
                ReleaseLargeValuesFrom(slot, last);
                return;
            }
        }
    }
    void ReleaseLargeValuesFrom(int32_t first, int32_t last);
    // After a cell popped entries of the running frame (slots first .. last, now above the
    // top): a popped entry holding a share of a string gives the share back, so that the other
    // holder (usually the variable it was pushed from) is written in place again rather than
    // copied. What a popped entry holds is dead: no cell reads a slot above the top before
    // pushing into it. (A cell that returned or unwound leaves the slots of the frames it
    // ended as they are.)
    void ReleasePoppedShares(int32_t first, int32_t last) {
        last = std::min(last, vm->stack.count - 1);
        for (int32_t slot = first; slot <= last; ++slot) {
            const int32_t cell = vm->stack.slots[slot];
            if (Cell(vm, cell).type == kCellString && IsStringShared(vm, cell)) {
                FreeCellPayload(vm, cell);
            }
        }
    }
    // A string over the short size, an array or a hash table in the slot's cell is freed and
    // the cell becomes the integer 0; short strings keep their block for reuse.
    void ReleaseLargeValue(int32_t slot);
    bool MayHoldLargeValue(int32_t slot) const {
        const int32_t type = vm->pool.cells[vm->stack.slots[slot]].type;
        return type != kCellInt && type != kCellReference;
    }

    // --- Operands (read at ip, which moves past them)
    uint8_t FetchByte() { return *frame->ip++; }
    uint16_t FetchU16() {
        const uint16_t v = GetU16(frame->ip);
        frame->ip += 2;
        return v;
    }
    int32_t StackTop() const { return vm->stack.position; }
    int32_t SlotCell(int32_t slot) const { return vm->stack.slots[slot]; }
    // The cell a two-byte variable operand names (references in frame slots followed once);
    // 0 for a slot or symbol that damaged code names and the module or stack does not have.
    int32_t VariableCell(uint16_t operand) {
        if (operand > kGlobalOperandBase) return GlobalOperandCell(operand);
        const int32_t slot = frame->argument_base + operand;
        if (slot <= 0 || slot >= vm->stack.count) return 0;
        const int32_t cell = vm->stack.slots[slot];
        const ValueCell& c = vm->pool.cells[cell];
        return c.type == kCellReference ? c.payload : cell;
    }
    int32_t GlobalOperandCell(uint16_t operand);
    // Symbol n of the running module, or null when n is beyond its last symbol.
    const uint8_t* Symbol(int32_t n) {
        if (!frame->module || n < kFirstSymbol || n > frame->module->LastSymbol()) return nullptr;
        return frame->symbols + kSymbolSize * n;
    }

    // --- Errors (runtime_error.cc)
    int32_t ReportMacroError(int32_t status);
    int32_t HaltMacroWithError(int32_t status);
    int32_t HandleMacroError(int32_t status, bool force_halt);
    int32_t HandleRunTimeError(int32_t status, bool* show_box, bool* located);
    // Writes the trace; a non-null `file_name` receives the name of the file written.
    void WriteStackTrace(bool to_file, bool echo, int32_t status, int32_t skip,
                         std::string* file_name);
    void WalkFrames(TraceSink sink, void* context, int32_t skip, bool keep_first);
    void RecordErrorPosition();
    int32_t SetMacroRc(int32_t value);
    bool AskMacroWarning(int32_t status);
    int32_t StopKeyboardMacroPlayback(int32_t status);

    // --- Frame stack
    // One more entry on the frame stack (it grows when full) becomes the running frame: true,
    // with `frame` pointing at it (its contents are whatever the entry held last); false when
    // the stack refuses to grow (nothing has changed).
    bool PushFrameEntry() {
        ++frames.depth;
        if (frames.depth >= frames.capacity()) {
            if (frames.Grow() != 0) {
                --frames.depth;
                return false;
            }
            FollowFrameDepth();
            return true;
        }
        ++frame;  // entry [depth], the stack not having moved
        vm->frame = &frame->args;
        return true;
    }
    // The entry below becomes the running frame again.
    void PopFrameEntry() {
        --frames.depth;
        --frame;
        vm->frame = &frame->args;
    }
    // Points `frame`, and the value memory's argument frame, at entry [frames.depth]: after
    // every change of the depth, and after the stack's entries moved (growing, shrinking).
    void FollowFrameDepth() {
        frame = &frames[frames.depth];
        vm->frame = &frame->args;
    }

    // --- State (the handlers' working set)
    // The frame stack holds the running frame itself: entry [frames.depth] runs, entry [d]
    // below it is the frame of the procedure that called the one at depth d + 1 (entry 0 is
    // the frame outside every procedure). A call takes the next entry and a return goes back
    // to the one below, so neither copies a frame.
    FrameStack frames;
    CallFrame* frame = nullptr;
    InterpreterLevel levels[kMaxLevels];
    int32_t level_count = 0;
    int32_t base_depth = 0;
    bool break_checking = true;
    bool break_requested = false;
    int32_t break_polls = 0;
    ErrorState errors;
    MacroHost* host;
    ValueMemory* vm;
    NamesTable* names;
    EnvTable* env;
    NameMatchCursor name_cursor;  // the prefix walk of built-in 88
    LastIndexState* last_index = &EngineLastIndex();
    // Modules whose reload was requested while they may run, in request order; the dispatch
    // loop loads them again once the outermost macro has returned. (The work word of a queued
    // module's image holds its names index meanwhile.)
    struct PendingReload {
        int32_t module;
        std::string path;
    };
    std::vector<PendingReload> reload_queue;
    bool reloading = false;
    // On-demand data of the names table in memory, and the state file it pages from.
    ModuleCache cache;
    // The object model's property access into form templates, and the pictures' bitmaps.
    FormTemplates forms;
    // The library being loaded (or loaded last): prototypes without a library name bind to it.
    int32_t current_dll = 0;
    // Windows, programs and input as commands and key bindings see them.
    CommandEnvironment* commands = NeutralCommandEnvironment();
    // The event table "default-keys" and the command "key-not-defined" (0 until made at start).
    int32_t default_keys = 0;
    int32_t key_not_defined = 0;
    // The listings of built-in 94 in progress.
    FileSearchStack file_searches;

  private:
    bool SampleBreakChord();
    int32_t CheckBreakKeyAtInterval();
    int32_t ReportBreakKey();
    std::string TraceValueText(int32_t cell);
    void TraceElements(int32_t container, const std::string& prefix, int32_t depth, int32_t* lines,
                       TraceSink sink, void* context);
    void DescribeFrame(const CallFrame& f, TraceSink sink, void* context, bool keep_first);
    // "table.key" when symbol n binds the static procedure at `code` to an event slot, else "".
    std::string EventHandlerName(const ModuleImage* m, int32_t n, int32_t code);
    int32_t RunDefaultCode();
    // The start of a command: it is recorded as the last command and the keyboard-macro
    // record-source flag last set comes into force (procedures do neither).
    void RecordIfCommand(const NameEntry* entry, int32_t index) {
        if (!(entry->kind & kNameCommand)) return;
        RecordLastCommand(last_index->live, index);
        TakeRecordSourceForCommand();
    }
    // After a return restored the caller's frame: releases the large values the callee left in
    // its slots above the top and takes back the caller's high-water slot.
    void ReleaseCalleeSlots(int32_t argument_base, int32_t argc);
    // The end of a call by names index: enters the procedure at `offset` in the module's image;
    // kErrReadingFile when the image is not in memory, else as EnterProcedure.
    int32_t EnterModuleProcedure(int32_t module, int32_t offset, int32_t argc);
    // The bodies of EnterProcedure, CallCommandIndex and ReturnFromProcedure, inlined into
    // CallSymbol and ReturnFromCall.
    int32_t EnterProcedureInline(int32_t argc, int32_t code_offset, ModuleImage* image,
                                 uint8_t call_mode);
    int32_t CallCommandIndexInline(int32_t argc, int32_t index);
    // The usual target of a call by names index, found with one look at each of two entries: a
    // p-code procedure (neither a command nor a DLL function) whose module's image is in
    // memory. Its image and code offset, and true; false for anything else, which the full
    // path (CallCommandIndex) takes, so what a call does is the same either way.
    bool PlainProcedureTarget(int32_t index, ModuleImage** image, int32_t* offset) {
        const NameEntry* const entries = names->entries;
        const int32_t count = names->count;
        if (index < 1 || index >= count) return false;
        const NameEntry& procedure = entries[index];
        constexpr uint32_t kKindBits = kNameProcedure | kNameCommand | kNameDllFunction;
        if ((procedure.kind & kKindBits) != kNameProcedure) return false;
        const int32_t module = EntryLink16(procedure.data);
        if (module < 1 || module >= count) return false;
        const NameEntry& owner = entries[module];
        if (!(owner.kind & kNameModule) || !(owner.state & kEntryInMemory) || !owner.native) {
            return false;
        }
        *image = static_cast<ModuleImage*>(owner.native);
        *offset = EntryHigh16(procedure.data);
        return true;
    }
    void ReturnFromProcedureInline();
    // What a call cell found (a module-local procedure, or a procedure found by names index as
    // PlainProcedureTarget finds it), kept by the address of the cell's operands in the
    // running code, with the names table's call generation it was found at. While the
    // generation stays, the cell calls the same target: no names entry, module or image it
    // depends on has changed, and no image has been freed (which could put other code at the
    // same address). Slots are shared by address (a call cell takes 4 bytes, so neighbouring
    // sites take neighbouring slots); a site that finds another site's entry, or one of an
    // older generation, looks its target up again.
    struct CallSiteTarget {
        const uint8_t* site = nullptr;
        ModuleImage* image = nullptr;
        int32_t offset = 0;
        uint32_t generation = 0;
    };
    static constexpr size_t kCallSiteSlots = 4096;
    CallSiteTarget& CallSiteSlot(const uint8_t* site) {
        return call_sites_[(reinterpret_cast<uintptr_t>(site) >> 2) & (kCallSiteSlots - 1)];
    }
    std::vector<CallSiteTarget> call_sites_ = std::vector<CallSiteTarget>(kCallSiteSlots);
    // The bodies of CallSymbol and ReturnFromCall, inlined into the dispatch loop as well. The
    // call's operands start at `operands` (the running frame's ip, which need not have been
    // stored yet); true when it entered a p-code procedure without an error (the callee runs).
    bool CallSymbolInline(const uint8_t* operands);
    void ReturnFromCallInline();
    // The return cell as the dispatch loop runs it on its own state: a return from a procedure
    // that a p-code call entered, with a result that is no reference, goes back to the caller
    // with the state following the caller's frame, and true; otherwise false with nothing
    // changed, and the cell goes the full way (ReturnFromCallInline).
    bool ReturnToPcodeCaller(hot_cells::HotState& st);
    // A cell holding a reference takes a copy of the referenced value (copy-in arguments and
    // a returned reference); any other cell stays as it is.
    void CopyReferencedValueIn(int32_t cell) {
        if (Cell(vm, cell).type != kCellReference) return;
        const int32_t target = Cell(vm, cell).payload;
        Cell(vm, cell) = ValueCell{kCellInt, 0};
        AssignValue(vm, cell, target);
    }
};

// The names of the three entry points, as the trace shows them.
inline constexpr std::string_view kEntryNames[3] = {"defmain", "definit", "defload"};

}  // namespace engine
