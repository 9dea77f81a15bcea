/*
 * Runs p-code macros: a fetch-and-dispatch loop, procedure calls and returns, nested runs and the
 * break key. The live registers sit in frame; a call saves the caller's copy at
 * frames[frames.depth], and a return loads it back. EnterProcedure sets up the callee, whose body
 * then runs in RunMacroLoop until the frame depth falls to base_depth. Each interpreter level sets
 * base_depth to the current depth, so a nested run ends without running the frames below it.
 * Arguments, locals and temporaries share the value stack, where frame.high_water marks the slot
 * from which trimming starts.
 */
#include "engine/macro/interpreter.h"

#include <cstring>

#include "common/error_codes.h"
#include "common/messages.h"
#include "engine/macro/module_loader.h"
#include "engine/macro/opcode_table.h"

Interpreter::Interpreter(MacroHost* host, NamesPort* names) : host(host), names(names) {
    // Pushes raise the mark of whichever frame is live, because frames are copied into and out of
    // this one member.
    values.high_water = &frame.high_water;
}

int32_t Interpreter::Init() {
    level_count = 0;
    base_depth = 0;
    break_checking = true;
    frame = CallFrame{};
    return frames.Init();
}

// ---------------------------------------------------------------------------------------------
// Dispatch

void Interpreter::RunMacroLoop(bool allow_reloads) {
    // The whole machine: fetch, index, call. Handlers check what they need themselves.
    while (frames.depth > base_depth) {
        // ip is already past the opcode when the handler runs, so handlers read their operands
        // from it.
        const uint8_t op = *frame.ip++;
        kOpcodeTable[op].handler(*this);
    }
    frame.module = nullptr;
    if (level_count > 0 && CurrentLevel().unload_module > 0) {
        PopInterpreterLevel();
        return;
    }
    // Deferred module reloads run here once the reload queue exists (a later part of the
    // module loader); nothing can be queued yet.
    (void)allow_reloads;
}

// Runs a call's default-value code in a loop of its own, since PushCallFrame needs the missing
// arguments on the stack before it can lay out the frame.
int32_t Interpreter::RunDefaultCode() {
    while (frames.depth > base_depth && *frame.ip != 44) {
        const uint8_t op = *frame.ip++;
        kOpcodeTable[op].handler(*this);
    }
    if (frames.depth <= base_depth) return 1;  // an error unwound the run
    ++frame.ip;                                 // the 44 that ends the default code
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Procedure entry and return

int32_t Interpreter::PushCallFrame(int32_t code_offset, ModuleImage* image, int32_t argc,
                                   int32_t* parameter_count, uint16_t* copy_in_mask) {
    ++frames.depth;
    if (frames.depth >= frames.capacity() && frames.Grow() != 0) {
        --frames.depth;  // no entry exists at that depth: the frame was never pushed
        return ReportMacroError(kErrRecursionTooDeep), kErrRecursionTooDeep;
    }
    frames[frames.depth] = frame;
    frame.kind = kFramePcode;
    frame.module = image;
    frame.pool = image->bytes + image->Word(kImageConstantPool);
    frame.symbols = image->bytes + image->Word(kImageSymbolTable);
    frame.ip = image->bytes + code_offset;

    const uint8_t* head = frame.ip;
    const int32_t local_count = head[0];
    const uint8_t spec = head[1];
    *copy_in_mask = GetU16(head + 2);
    frame.ip += 4;
    if (spec & kHeadHasDefaults) {
        const int32_t required = spec & 0x7F;
        if (argc < required) {
            frame = frames[frames.depth];
            return ReportMacroError(kErrNeedsMoreArguments), kErrNeedsMoreArguments;
        }
        const int32_t maximum = *frame.ip++;
        if (maximum > argc) {
            // A table of 16-bit offsets starts here, indexed by the number of missing arguments,
            // each offset relative to its own position. With maximum 3 and argc 1, ip moves 4
            // bytes to entry 2, whose offset leads to the default code to run. Entry 0 serves
            // calls with nothing missing.
            frame.ip += 2 * (maximum - argc);
            frame.ip += GetI16(frame.ip);
            if (RunDefaultCode() != 0) return 1;
            argc = maximum;
        } else {
            frame.ip += GetI16(frame.ip);
        }
        *parameter_count = maximum;
    } else {
        *parameter_count = spec;
        if (spec > argc) {
            // The caller's registers are put back first, so the error is reported with the
            // caller's frame live.
            frame = frames[frames.depth];
            return ReportMacroError(kErrNeedsMoreArguments), kErrNeedsMoreArguments;
        }
    }

    const int32_t top = values.Top();
    // The arguments are already on the stack and become the first slots of the frame in place.
    // With top 10 and two arguments, the base is 9 and the locals start at 9 + kArgumentSlots,
    // whatever the argument count.
    frame.argument_base = top + 1 - argc;
    frame.locals_base = frame.argument_base + kArgumentSlots;
    frame.argument_count = argc;
    frame.local_count = local_count;
    const int32_t last = frame.locals_base - 1 + local_count;
    if (last >= values.SlotCount() && values.EnsureSlot(last) != 0) {
        return ReportMacroError(kErrExpressionStackOverflow), kErrExpressionStackOverflow;
    }
    values.SetTop(frame.locals_base - 1);
    frame.high_water = frame.locals_base - 1;
    for (int32_t slot = frame.locals_base; slot <= last; ++slot) {
        values.ResetLocal(values.SlotCellIndex(slot));
    }
    // SetTop leaves high_water alone, so the mark stays at the slot before the locals until the
    // first push raises it.
    values.SetTop(last);
    return 0;
}

int32_t Interpreter::EnterProcedure(int32_t argc, int32_t code_offset, ModuleImage* image,
                                    uint8_t call_mode) {
    int32_t parameters = 0;
    uint16_t copy_in = 0;
    if (const int32_t rc = PushCallFrame(code_offset, image, argc, &parameters, &copy_in)) {
        return rc;
    }
    frame.call_mode = call_mode;
    if (copy_in) {
        for (int32_t i = 0; i < parameters && i < frame.argument_count; ++i) {
            // Bit i marks a parameter taken by value: a mask of 5 copies parameters 0 and 2, so
            // that writes to them cannot reach the caller's variables.
            if (!(copy_in & (1u << i))) continue;
            const int32_t cell = values.SlotCellIndex(frame.argument_base + i);
            if (values.Cell(cell).type == interim::kCellReference) {
                values.AssignValue(cell, values.Cell(cell).value);
            }
        }
    }
    if (break_checking && PollBreakKey() && CurrentLevel().break_marker != -1) {
        return ReportMacroError(kErrBreakKeyPressed), kErrBreakKeyPressed;
    }
    return 0;
}

int32_t Interpreter::CallEntryByIndex(uint32_t code_word, ModuleImage* image, int32_t argc) {
    const int32_t offset = int32_t(code_word & 0xFFFF);
    // Offset 0 means there is no entry; that counts as success, and no frame is pushed.
    if (!offset) return 0;
    return EnterProcedure(argc, offset, image, 1);
}

void Interpreter::ReturnFromProcedure() {
    // The result is the callee's top; it takes the place of the first argument.
    const int32_t result_slot = frame.argument_base;
    frame = frames[frames.depth];
    --frames.depth;
    // Swapping slots moves the result without copying it: for two arguments at slots 9 and 10 it
    // lands in 9, which becomes the top.
    values.SwapSlots(values.Top(), result_slot);
    values.SetTop(result_slot);
    const int32_t cell = values.SlotCellIndex(result_slot);
    // A result that refers to a callee's local is copied now, before that local's cell is trimmed
    // or reused.
    if (values.Cell(cell).type == interim::kCellReference) {
        values.AssignValue(cell, values.Cell(cell).value);
    }
    TrimStackCells();
}

void Interpreter::ReturnIntoRc() {
    ReturnFromProcedure();
    const int32_t cell = values.Pop();
    if (values.Cell(cell).type == interim::kCellReference) {
        values.AssignValue(interim::kRcCell, values.Cell(cell).value);
    } else {
        values.SwapContents(interim::kRcCell, cell);
    }
    errors.last_status = 0;
    if (values.Cell(interim::kRcCell).type == interim::kCellInt) {
        errors.last_status = values.Cell(interim::kRcCell).value;
    }
}

void Interpreter::ReturnWithoutValue() {
    values.SetTop(frame.argument_base - 1);
    // Trimmed while the callee's frame is live, because the trim starts from that frame's
    // high_water.
    TrimStackCells();
    frame = frames[frames.depth];
    --frames.depth;
}

void Interpreter::TrimStackCells() {
    const int32_t top = values.Top();
    int32_t slot = frame.high_water;
    if (slot >= values.SlotCount()) slot = values.SlotCount() - 1;
    for (; slot > top && slot > 0; --slot) values.TrimCell(values.SlotCellIndex(slot));
    frame.high_water = top;
}

// ---------------------------------------------------------------------------------------------
// Calls by names index

int32_t Interpreter::CheckCallableIndex(int32_t index, bool record_as_last) {
    const uint32_t kind = names->Kind(index);
    if (!(kind & kNameCallable)) return kErrInvalidArgument;
    // Recording the last command (the last-index registers) belongs to the command-line
    // interpreter, which is not built yet.
    (void)record_as_last;
    int32_t module = 0, offset = 0;
    names->ProcedureTarget(index, &module, &offset);
    return module ? 0 : kErrInvalidArgument;
}

// A failed lookup is only returned to the handler, whereas CallCommandIndex reports an undefined
// procedure with its name.
int32_t Interpreter::CallIndexFromPcode(int32_t index, bool record_as_last, int32_t argc) {
    if (const int32_t rc = CheckCallableIndex(index, record_as_last)) return rc;
    int32_t module = 0, offset = 0;
    names->ProcedureTarget(index, &module, &offset);
    ModuleImage* image = names->ModuleData(module);
    if (!image) return kErrReadingFile;
    return EnterProcedure(argc, offset, image, 0);
}

int32_t Interpreter::CallCommandIndex(int32_t argc, int32_t index) {
    int32_t module = 0, offset = 0;
    names->ProcedureTarget(index, &module, &offset);
    if (!module) {
        SetMessageString(1, std::string(names->Name(index)).c_str());
        return ReportMacroError(kErrProcedureNotFound), kErrProcedureNotFound;
    }
    ModuleImage* image = names->ModuleData(module);
    if (!image) return kErrReadingFile;
    return EnterProcedure(argc, offset, image, 0);
}

int32_t Interpreter::GetDefiningModule(int32_t index) {
    if (!(names->Kind(index) & kNameCallable)) return 0;
    int32_t module = 0, offset = 0;
    names->ProcedureTarget(index, &module, &offset);
    return module;
}

int32_t Interpreter::CallProcedureNested(int32_t index, int32_t int_argument,
                                         std::string_view text) {
    int32_t module = 0, offset = 0;
    names->ProcedureTarget(index, &module, &offset);
    ModuleImage* image = names->ModuleData(module);
    if (!image) return kErrProcedureNotFound;
    if (const int32_t rc = PushInterpreterLevel()) return rc;
    const int32_t level = level_count;
    int32_t rc = values.PushInt(int_argument);
    if (!rc) rc = values.PushText(text);
    if (!rc) rc = EnterProcedure(2, offset, image, 1);
    // Runs the callee to its end before returning. The loop's outcome does not reach rc, which
    // covers only the set-up.
    if (!rc) RunMacroLoop(false);
    // The loop pops a level that has a module to unload, and a second pop would then take the
    // caller's level. Popping restores the saved top, which discards the arguments and the result.
    if (level_count == level) PopInterpreterLevel();
    return rc;
}

// ---------------------------------------------------------------------------------------------
// Levels

int32_t Interpreter::PushInterpreterLevel() {
    if (level_count + 1 >= kMaxLevels) return kErrRecursionTooDeep;
    ++level_count;
    InterpreterLevel& level = levels[level_count];
    level.saved_base_depth = base_depth;
    level.saved_stack_index = values.Top();
    frame.high_water = values.Top();
    level.saved_frame = frame;
    level.unload_module = 0;
    level.break_marker = 0;
    level.tag = kLevelPlain;
    base_depth = frames.depth;
    return 0;
}

void Interpreter::PopInterpreterLevel() {
    if (level_count == 0) return;
    // Unwinding needs this level's base_depth and saved top, so it comes before the outer values
    // return. The module is unloaded once the level's frames are gone, and the saved frame is
    // loaded last because unwinding changes the live one.
    UnwindToLevelBase();
    InterpreterLevel& level = levels[level_count];
    if (level.unload_module > 0) UnloadModule(*this, level.unload_module);
    --level_count;
    base_depth = level.saved_base_depth;
    frame = level.saved_frame;
}

void Interpreter::SetLevelTag(int32_t tag) {
    if (level_count > 0) CurrentLevel().tag = tag;
}

int32_t Interpreter::GetLevelTag() const { return level_count > 0 ? levels[level_count].tag : -1; }

void Interpreter::UnwindToLevelBase() {
    values.SetTop(level_count > 0 ? levels[level_count].saved_stack_index : 0);
    frames.depth = base_depth;
    frame.module = nullptr;
    TrimStackCells();
}

// ---------------------------------------------------------------------------------------------
// Break key

bool Interpreter::SampleBreakChord() {
    break_polls = 0;
    return host->BreakChordDown();
}

int32_t Interpreter::CheckBreakKey() {
    // A break_marker of -1 makes the level ignore the key, though the poll is still taken.
    if (break_checking && PollBreakKey() && CurrentLevel().break_marker != -1) {
        ReportMacroError(kErrBreakKeyPressed);
        return kErrBreakKeyPressed;
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Operands

const uint8_t* Interpreter::Symbol(int32_t n) {
    // Symbol numbers run from kFirstSymbol to LastSymbol inclusive, and the table's base address
    // stands for number 0.
    if (!frame.module || n < kFirstSymbol || n > frame.module->LastSymbol()) return nullptr;
    return frame.symbols + kSymbolSize * n;
}

int32_t Interpreter::VariableCell(uint16_t operand) {
    // Operands count slots from the first argument, so locals begin at operand kArgumentSlots. A
    // reference is followed one step, so that reads and writes reach the variable it refers to.
    if (operand <= kGlobalOperandBase) {
        const int32_t cell = values.SlotCellIndex(frame.argument_base + operand);
        const interim::ValueCell& c = values.Cell(cell);
        return c.type == interim::kCellReference ? c.value : cell;
    }
    // A global: its cell is kept in word 6 of the symbol (interim: the cell index itself, until
    // the global-cell table lands with the value cells).
    const uint8_t* symbol = Symbol(operand - kGlobalOperandBase);
    // Cell 0 is never handed out, so 0 tells the caller that the operand is bad.
    if (!symbol) return 0;
    return GetU16(symbol + 6);
}
