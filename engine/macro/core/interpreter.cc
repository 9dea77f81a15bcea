#include "engine/macro/core/interpreter.h"

#include <algorithm>
#include <cstring>

#include "common/error_codes.h"
#include "common/messages.h"
#include "common/suballoc.h"
#include "engine/macro/core/core_builtins.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/hot_cells.h"
#include "engine/macro/core/opcode_table.h"
#include "engine/macro/core/pointer_array.h"
#include "engine/macro/modules/dll_call.h"
#include "engine/macro/modules/module_loader.h"

namespace engine {

namespace {

// The value layer reports through these hooks into the error path below.
int ReportHook(void* context, int32_t code) {
    return static_cast<Interpreter*>(context)->ReportMacroError(code);
}
void HaltHook(void* context, int32_t code) {
    static_cast<Interpreter*>(context)->HaltMacroWithError(code);
}
bool AskHook(void* context, int32_t code, int32_t argument) {
    SetMessageInt(1, argument);
    return static_cast<Interpreter*>(context)->AskMacroWarning(code);
}

// Strings whose block holds more than this many bytes of text lose it when a frame's
// temporaries are trimmed; smaller ones keep their block for reuse.
constexpr size_t kKeepStringBytes = 128;

}  // namespace

Interpreter::Interpreter(MacroHost* host, ValueMemory* vm, NamesTable* names, EnvTable* env)
    : host(host), vm(vm), names(names), env(env) {
    // The running frame exists from the start (Init allocates the stack anew and reports when
    // memory is short).
    if (frames.Init() == 0) frame = &frames[0];
}

Interpreter::~Interpreter() {
    if (names != nullptr && names->services.context == this) RemoveModuleNameServices(*this);
    if (frame != nullptr && vm->frame == &frame->args) vm->frame = nullptr;
}

int32_t Interpreter::Init() {
    level_count = 0;
    base_depth = 0;
    break_checking = true;
    vm->hooks.context = this;
    vm->hooks.report = ReportHook;
    vm->hooks.halt = HaltHook;
    vm->hooks.ask = AskHook;
    InstallModuleNameServices(*this);
    if (const int32_t rc = frames.Init()) return rc;
    FollowFrameDepth();
    *frame = CallFrame{};
    // rc is the global of value cell 1.
    if (FindNameBytes(names, "rc", 2, kNameGlobal) == 0) {
        const int32_t slot = AllocPointerSlot(&vm->globals);
        if (slot <= 0) return kErrInterpreterOutOfMemory;
        vm->globals.slots[slot] = kRcCell;
        NameEntry templ;
        templ.kind = kNameGlobal;
        templ.data = uint32_t(slot);
        if (AddNameEntryBytes(names, "rc", 2, templ, nullptr, -1) <= 0) {
            return kErrInterpreterOutOfMemory;
        }
    }
    return 0;
}

std::string_view Interpreter::NameOf(int32_t index) {
    const NameEntry* entry = GetNameEntry(names, index);
    return entry ? EntryName(names, *entry) : std::string_view();
}

// ---------------------------------------------------------------------------------------------
// Dispatch

// The label of the dispatch loop that runs opcode byte n: the inline cells and the direct calls
// have their own, every other byte goes through the opcode table.
#define NX_CELL_LABEL(n)                                                         \
    ((n) == kOpPushVariable           ? &&push_variable                          \
     : (n) == kOpPushInt              ? &&push_int                               \
     : (n) == kOpPushShort            ? &&push_short                             \
     : (n) == kOpStore                ? &&store                                  \
     : (n) == kOpAdd                  ? &&add                                    \
     : (n) == kOpSubtract             ? &&subtract                               \
     : (n) == kOpRemainder            ? &&remainder                              \
     : (n) == kOpBranchEqual          ? &&branch_equal                           \
     : (n) == kOpBranchEqual + 1      ? &&branch_not_equal                       \
     : (n) == kOpBranchEqual + 2      ? &&branch_less                            \
     : (n) == kOpBranchEqual + 3      ? &&branch_greater                         \
     : (n) == kOpBranchEqual + 4      ? &&branch_less_or_equal                   \
     : (n) == kOpBranchGreaterOrEqual ? &&branch_greater_or_equal                \
     : (n) == kOpIntIncrement         ? &&int_increment                          \
     : (n) == kOpCallSymbol           ? &&call_symbol                            \
     : (n) == kOpReturn               ? &&return_from_call                       \
     : (n) == kOpDrop                 ? &&drop                                   \
     : (n) == kOpPushString           ? &&push_string                            \
     : (n) == kOpJumpIfFalse          ? &&jump_if_false                          \
     : (n) == kOpAssign               ? &&assign                                 \
     : (n) == kEscapePage2            ? &&escape_page2                           \
                                      : &&table_cell)
#define NX_CELL_LABELS_4(n) \
    NX_CELL_LABEL(n), NX_CELL_LABEL(n + 1), NX_CELL_LABEL(n + 2), NX_CELL_LABEL(n + 3)
#define NX_CELL_LABELS_16(n)                                                    \
    NX_CELL_LABELS_4(n), NX_CELL_LABELS_4(n + 4), NX_CELL_LABELS_4(n + 8), \
        NX_CELL_LABELS_4(n + 12)
#define NX_CELL_LABELS_64(n)                                                        \
    NX_CELL_LABELS_16(n), NX_CELL_LABELS_16(n + 16), NX_CELL_LABELS_16(n + 32), \
        NX_CELL_LABELS_16(n + 48)
// The next cell: its byte indexes the label table directly (each cell ends in its own jump,
// which the processor predicts from that cell's own history). After a cell that went out of
// line, the run ends once no frame is left above the level's base (the inline cells say so
// themselves).
#define NX_JUMP_TO_NEXT_CELL() goto* kCellLabels[*st.ip++]
#define NX_NEXT_CELL()                   \
    do {                                 \
        if (!st.running) goto run_ended; \
        NX_JUMP_TO_NEXT_CELL();          \
    } while (0)

void Interpreter::RunMacroLoop(bool allow_reloads) {
    static const void* const kCellLabels[256] = {NX_CELL_LABELS_64(0), NX_CELL_LABELS_64(64),
                                                 NX_CELL_LABELS_64(128), NX_CELL_LABELS_64(192)};
    for (;;) {
        // The whole machine: fetch, index, jump. Handlers check what they need themselves. The
        // cells that loops live in run inline here: the same bodies as their handlers.
        // ip, the stack's top and its arrays live in locals here (HotState); every path that
        // leaves the inline cells (the table's handlers, errors, full built-ins) finds them
        // written back first and takes back whatever they hold afterwards.
        HotState st;
        st.Load(*this);
        NX_NEXT_CELL();
    push_variable:
        if (!HotPushVariable(*this, st)) goto run_ended;
        NX_JUMP_TO_NEXT_CELL();
    push_int:
        if (!HotPushInt(*this, st)) goto run_ended;
        NX_JUMP_TO_NEXT_CELL();
    push_short:
        if (!HotPushShort(*this, st)) goto run_ended;
        NX_JUMP_TO_NEXT_CELL();
    store:
        if (!HotStore(*this, st)) goto run_ended;
        NX_JUMP_TO_NEXT_CELL();
    add:
        if (!HotAdd(*this, st)) goto run_ended;
        NX_JUMP_TO_NEXT_CELL();
    subtract:
        if (!HotSubtract(*this, st)) goto run_ended;
        NX_JUMP_TO_NEXT_CELL();
    remainder:
        if (!HotRemainder(*this, st)) goto run_ended;
        NX_JUMP_TO_NEXT_CELL();
    branch_equal:
        if (!HotCompareBranch<27>(*this, st)) goto run_ended;
        NX_JUMP_TO_NEXT_CELL();
    branch_not_equal:
        if (!HotCompareBranch<28>(*this, st)) goto run_ended;
        NX_JUMP_TO_NEXT_CELL();
    branch_less:
        if (!HotCompareBranch<29>(*this, st)) goto run_ended;
        NX_JUMP_TO_NEXT_CELL();
    branch_greater:
        if (!HotCompareBranch<30>(*this, st)) goto run_ended;
        NX_JUMP_TO_NEXT_CELL();
    branch_less_or_equal:
        if (!HotCompareBranch<31>(*this, st)) goto run_ended;
        NX_JUMP_TO_NEXT_CELL();
    branch_greater_or_equal:
        if (!HotCompareBranch<32>(*this, st)) goto run_ended;
        NX_JUMP_TO_NEXT_CELL();
    int_increment:
        if (!HotIntIncrement(*this, st)) goto run_ended;
        NX_JUMP_TO_NEXT_CELL();
    call_symbol:
        // The call stores ip past its operands itself. A p-code procedure entered without an
        // error runs on, above the frame that called it.
        vm->stack.position = st.top;
        if (CallSymbolInline(st.ip)) {
            st.LoadFrame(*this);
            NX_JUMP_TO_NEXT_CELL();
        }
        st.Load(*this);
        NX_NEXT_CELL();
    return_from_call:
        if (ReturnToPcodeCaller(st)) NX_JUMP_TO_NEXT_CELL();
        // The returning frame's ip is not stored: the caller's frame replaces it.
        vm->stack.position = st.top;
        ReturnFromCallInline();
        st.Load(*this);
        NX_NEXT_CELL();
    drop:
        if (!HotDrop(st)) goto run_ended;
        NX_JUMP_TO_NEXT_CELL();
    push_string:
        if (HotPushKeptConstant(*this, st)) NX_JUMP_TO_NEXT_CELL();
        st.Save(*this);
        OpPushString(*this);
        st.Load(*this);
        NX_NEXT_CELL();
    jump_if_false:
        if (HotJumpIfFalse(st)) NX_JUMP_TO_NEXT_CELL();
        goto table_cell;
    assign:
        if (HotAssign(st)) NX_JUMP_TO_NEXT_CELL();
        goto table_cell;
    escape_page2: {
        if (*st.ip == kCellIsEmpty - kPage2First && HotIsEmpty(st)) {
            ++st.ip;
            NX_JUMP_TO_NEXT_CELL();
        }
        // The second page's cell, straight from its byte (OpEscapePage2's step).
        st.Save(*this);
        const int32_t top = st.top, depth = frames.depth;
        frame->ip = st.ip + 1;
        kOpcodeTable[kPage2First + *st.ip].handler(*this);
        st.Load(*this);
        if (st.top < top && frames.depth == depth) ReleasePoppedShares(st.top + 1, top);
        NX_NEXT_CELL();
    }
    table_cell: {
        // The byte just passed over.
        st.Save(*this);
        const int32_t top = st.top, depth = frames.depth;
        kOpcodeTable[st.ip[-1]].handler(*this);
        st.Load(*this);
        if (st.top < top && frames.depth == depth) ReleasePoppedShares(st.top + 1, top);
        NX_NEXT_CELL();
    }
    run_ended:
        frame->module = nullptr;
        if (level_count > 0 && CurrentLevel().unload_module > 0) {
            PopInterpreterLevel();
            return;
        }
        if (!allow_reloads || reload_queue.empty() || reloading) return;
        // Not from a plain nested run inside a macro that still runs below it.
        if (level_count > 0 && CurrentLevel().tag == kLevelPlain &&
            CurrentLevel().saved_base_depth < base_depth) {
            return;
        }
        reloading = true;
        while (!reload_queue.empty()) {
            const PendingReload next = reload_queue.front();
            reload_queue.erase(reload_queue.begin());
            PerformQueuedReload(*this, next.module, next.path);
        }
        reloading = false;
        // Loading pushed the entry procedures of the new modules: run them.
    }
}
#undef NX_NEXT_CELL
#undef NX_JUMP_TO_NEXT_CELL
#undef NX_CELL_LABELS_64
#undef NX_CELL_LABELS_16
#undef NX_CELL_LABELS_4
#undef NX_CELL_LABEL

int32_t Interpreter::RunDefaultCode() {
    while (frames.depth > base_depth && *frame->ip != 44) {
        const uint8_t op = *frame->ip++;
        kOpcodeTable[op].handler(*this);
    }
    if (frames.depth <= base_depth) return 1;  // an error unwound the run
    ++frame->ip;                               // the 44 that ends the default code
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Procedure entry and return

// Inlined into EnterProcedure, its only caller: every call runs it.
[[gnu::always_inline]] inline int32_t Interpreter::PushCallFrame(int32_t code_offset,
                                                                 ModuleImage* image, int32_t argc,
                                                                 int32_t* parameter_count,
                                                                 uint16_t* copy_in_mask) {
    // The arguments are the top argc entries, all above the running p-code frame's own slots
    // (arguments and free room; its locals base when nothing more was pushed) and above slot 0.
    // A larger count comes only from damaged p-code: the callee's frame would lie over the
    // caller's, or below the stack, and its return would write there.
    const int32_t top = StackTop();
    const int32_t lowest = frame->module ? frame->argument_base + kArgumentSlots : 1;
    if (argc > top + 1 - lowest) {
        return ReportMacroError(kErrIllegalOpcode), kErrIllegalOpcode;
    }
    // The caller's frame stays where it is, in the entry below the new one.
    if (!PushFrameEntry()) {
        return ReportMacroError(kErrRecursionTooDeep), kErrRecursionTooDeep;
    }
    // The caller's dead slots above its arguments are released now: the callee's room lies
    // there, and it releases only what it used itself.
    ReleaseLargeValuesBetween(top + 1, vm->stack_high_water);
    vm->stack_high_water = top;
    // The callee's frame is written field by field (the entry held an older frame). Until the
    // arguments are checked it is the caller's again on every path that reports an error, so
    // the error names the place of the call.
    CallFrame& callee = *frame;
    const CallFrame& caller = frame[-1];  // entry [depth - 1]
    callee.kind = kFramePcode;
    uint8_t* const bytes = image->bytes;
    callee.module = image;
    callee.pool = bytes + GetU16(bytes + kImageConstantPool);
    callee.symbols = bytes + GetU16(bytes + kImageSymbolTable);
    const uint8_t* ip = bytes + code_offset;

    const uint8_t* head = ip;
    const int32_t local_count = head[0];
    const uint8_t parameters = head[1];
    *copy_in_mask = GetU16(head + 2);
    ip += 4;
    int32_t arguments_top = top;  // the top of the arguments, after any default code
    if (parameters & kHeadHasDefaults) {
        const int32_t required = parameters & 0x7F;
        if (argc < required) {
            CopyFrame(callee, caller);
            return ReportMacroError(kErrNeedsMoreArguments), kErrNeedsMoreArguments;
        }
        const int32_t maximum = *ip++;
        if (maximum > argc) {
            ip += 2 * (maximum - argc);
            ip += GetI16(ip);
            // The default code runs in the callee's module with the caller's numbers (its
            // operands address what the caller's do).
            callee.ip = ip;
            callee.argument_base = caller.argument_base;
            callee.operand_room = caller.operand_room;
            callee.args = caller.args;
            callee.call_mode = caller.call_mode;
            if (RunDefaultCode() != 0) return 1;
            ip = frame->ip;
            argc = maximum;
            arguments_top = StackTop();
        } else {
            ip += GetI16(ip);
        }
        *parameter_count = maximum;
    } else {
        *parameter_count = parameters;
        if (parameters > argc) {
            CopyFrame(callee, caller);
            return ReportMacroError(kErrNeedsMoreArguments), kErrNeedsMoreArguments;
        }
    }

    // The new frame's numbers are kept in locals: read back from the frame they would wait
    // for the stores just made (the compiler cannot tell those from the stack's own words).
    const int32_t argument_base = arguments_top + 1 - argc;
    const int32_t locals_base = argument_base + kArgumentSlots;
    CallFrame& running = *frame;
    running.ip = ip;
    running.argument_base = argument_base;
    running.args.arg_base = argument_base - 1;
    running.args.arg_count = argc;
    const int32_t last = locals_base - 1 + local_count;
    while (last >= vm->stack.count) {
        if (AddStackCells(vm, kStackCellsPerGrowth) != 0) {
            return ReportMacroError(kErrExpressionStackOverflow), kErrExpressionStackOverflow;
        }
    }
    for (int32_t slot = locals_base; slot <= last; ++slot) {
        const int32_t cell = SlotCell(slot);
        const int32_t type = Cell(vm, cell).type;
        if (type == kCellArray || type == kCellHash || type == kCellReference) {
            SetCellInt(vm, cell, 0);
        }
    }
    // (A base below slot 1 comes only from damaged default code: such a frame's operands are
    // checked in full.)
    running.operand_room = argument_base >= 1 ? kArgumentSlots + local_count : 0;
    vm->stack.position = last;
    // The callee's slots: its locals, and whatever its default code pushed higher.
    vm->stack_high_water = std::max(vm->stack_high_water, last);
    return 0;
}

// The body of EnterProcedure, inlined into the call cells' own path (CallSymbol) as well.
[[gnu::always_inline]] inline int32_t Interpreter::EnterProcedureInline(int32_t argc,
                                                                        int32_t code_offset,
                                                                        ModuleImage* image,
                                                                        uint8_t call_mode) {
    int32_t parameters = 0;
    uint16_t copy_in = 0;
    if (const int32_t rc = PushCallFrame(code_offset, image, argc, &parameters, &copy_in)) {
        return rc;
    }
    frame->call_mode = call_mode;
    if (copy_in) {
        for (int32_t i = 0; i < parameters && i < frame->args.arg_count; ++i) {
            if (!(copy_in & (1u << i))) continue;
            CopyReferencedValueIn(SlotCell(frame->argument_base + i));
        }
    }
    return CheckBreakKey();
}

int32_t Interpreter::EnterProcedure(int32_t argc, int32_t code_offset, ModuleImage* image,
                                    uint8_t call_mode) {
    return EnterProcedureInline(argc, code_offset, image, call_mode);
}

int32_t Interpreter::CallEntryByIndex(uint32_t code_word, ModuleImage* image, int32_t argc) {
    const int32_t offset = int32_t(code_word & 0xFFFF);
    if (!offset) return 0;
    return EnterProcedure(argc, offset, image, 1);
}

// The returned callee's slots above the top: its arguments, and its locals and temporaries up
// to the high-water slot. The free room between its last argument and its locals is not
// walked: a procedure never uses it, and the call released what it held. Inlined into the
// returns: slots holding integers, the usual case, cost one test each.
[[gnu::always_inline]] inline void Interpreter::ReleaseCalleeSlots(int32_t argument_base,
                                                                   int32_t argc) {
    // The top is the result's slot (the first argument's) or the slot below it, so the walk
    // starts just above it and never below the arguments or above the locals' base.
    const int32_t top = StackTop();
    assert(top == argument_base || top == argument_base - 1);
    // Usually no argument lies above the top (none, or one that the result took the place of).
    if (argument_base + argc > top + 1) {
        const int32_t last_argument = argument_base + std::min(argc, kArgumentSlots) - 1;
        ReleaseLargeValuesBetween(top + 1, last_argument);
    }
    ReleaseLargeValuesBetween(argument_base + kArgumentSlots, vm->stack_high_water);
    vm->stack_high_water = top;
}

[[gnu::always_inline]] inline void Interpreter::ReturnFromProcedureInline() {
    // The result is the callee's top; it takes the place of the first argument.
    const int32_t result_slot = frame->argument_base;
    const int32_t argc = frame->args.arg_count;
    PopFrameEntry();
    // The slots swap through locals, so the result's cell is not read back from the slot.
    int32_t* const slots = vm->stack.slots;
    const int32_t top = StackTop();
    const int32_t cell = slots[top];
    slots[top] = slots[result_slot];
    slots[result_slot] = cell;
    vm->stack.position = result_slot;
    CopyReferencedValueIn(cell);
    ReleaseCalleeSlots(result_slot, argc);
}

void Interpreter::ReturnFromProcedure() {
    ReturnFromProcedureInline();
}

[[gnu::always_inline]] inline void Interpreter::ReturnFromCallInline() {
    if (frame->call_mode == 1) {
        ReturnIntoRc();
    } else {
        ReturnFromProcedureInline();
    }
}

void Interpreter::ReturnFromCall() {
    ReturnFromCallInline();
}

void Interpreter::ReturnIntoRc() {
    ReturnFromProcedure();
    const int32_t cell = PopCell(vm);
    if (Cell(vm, cell).type == kCellReference) {
        AssignValue(vm, kRcCell, Cell(vm, cell).payload);
    } else {
        std::swap(Cell(vm, kRcCell), Cell(vm, cell));
    }
    vm->last_status = Cell(vm, kRcCell).type == kCellInt ? Cell(vm, kRcCell).payload : 0;
}

void Interpreter::ReturnWithoutValue() {
    const int32_t argument_base = frame->argument_base;
    const int32_t argc = frame->args.arg_count;
    vm->stack.position = argument_base - 1;
    PopFrameEntry();
    ReleaseCalleeSlots(argument_base, argc);
}

void Interpreter::ReleaseLargeValue(int32_t slot) {
    const int32_t cell = SlotCell(slot);
    ValueCell& c = Cell(vm, cell);
    if (c.type == kCellInt || c.type == kCellReference) return;
    if (c.type == kCellString) {
        const void* block = PayloadBlock(vm, c.payload);
        if (!block || PoolUsableSize(block) <= kKeepStringBytes + 5) return;
    }
    SetCellInt(vm, cell, 0);
}

void Interpreter::ReleaseSlotsAboveFrom(int32_t top) {
    ReleaseLargeValuesFrom(std::max(top + 1, 1), vm->stack_high_water);
    vm->stack_high_water = top;
}

void Interpreter::ReleaseLargeValuesFrom(int32_t first, int32_t last) {
    for (int32_t slot = first; slot <= last; ++slot) {
        if (MayHoldLargeValue(slot)) ReleaseLargeValue(slot);
    }
}

// ---------------------------------------------------------------------------------------------
// Calls by names index

namespace {

// The entry of a procedure or command (kind mask 0x11); null for anything else.
const NameEntry* CallableEntry(NamesTable* names, int32_t index) {
    const NameEntry* entry = index > 0xFFFF ? nullptr : GetNameEntry(names, index);
    return entry != nullptr && (entry->kind & kNameCallable) ? entry : nullptr;
}

// The module and code offset of a procedure or command defined by p-code, from its data word;
// false for a DLL function (called through the extension-library binding).
bool PcodeTarget(const NameEntry* entry, int32_t* module, int32_t* offset) {
    if (entry->kind & kNameDllFunction) return false;
    *module = EntryLink16(entry->data);
    *offset = EntryHigh16(entry->data);
    return true;
}

bool PcodeTarget(NamesTable* names, int32_t index, int32_t* module, int32_t* offset) {
    const NameEntry* entry = CallableEntry(names, index);
    return entry != nullptr && PcodeTarget(entry, module, offset);
}

}  // namespace

[[gnu::always_inline]] inline int32_t Interpreter::EnterModuleProcedure(int32_t module,
                                                                        int32_t offset,
                                                                        int32_t argc) {
    ModuleImage* image = ModuleData(module);
    if (!image) return kErrReadingFile;
    return EnterProcedureInline(argc, offset, image, 0);
}

int32_t Interpreter::CallIndexFromPcode(int32_t index, bool record_as_last, int32_t argc) {
    const NameEntry* entry = CallableEntry(names, index);
    if (!entry) return kErrInvalidArgument;
    if (record_as_last) RecordIfCommand(entry, index);
    if (entry->kind & kNameDllFunction) return CallDllFunction(*this, argc, 0, index);
    int32_t module = 0, offset = 0;
    if (!PcodeTarget(entry, &module, &offset) || module <= 0) return kErrInvalidArgument;
    return EnterModuleProcedure(module, offset, argc);
}

[[gnu::always_inline]] inline int32_t Interpreter::CallCommandIndexInline(int32_t argc,
                                                                          int32_t index) {
    const NameEntry* entry = CallableEntry(names, index);
    if (entry) RecordIfCommand(entry, index);
    if (entry && (entry->kind & kNameDllFunction)) return CallDllFunction(*this, argc, 0, index);
    int32_t module = 0, offset = 0;
    if (!entry || !PcodeTarget(entry, &module, &offset) || module <= 0) {
        SetMessageString(1, std::string(NameOf(index)).c_str());
        return ReportMacroError(kErrProcedureNotFound), kErrProcedureNotFound;
    }
    return EnterModuleProcedure(module, offset, argc);
}

int32_t Interpreter::CallCommandIndex(int32_t argc, int32_t index) {
    return CallCommandIndexInline(argc, index);
}

void Interpreter::CallSymbol() {
    CallSymbolInline(frame->ip);
}

[[gnu::always_inline]] inline bool Interpreter::CallSymbolInline(const uint8_t* operands) {
    // ip is stored once, past the operands.
    const int32_t argc = operands[0];
    frame->ip = operands + 3;
    CallSiteTarget& cached = CallSiteSlot(operands);
    // (Only a run with a names table keeps targets: the generation is read there.)
    if (cached.site == operands && cached.generation == names->call_generation) {
        return EnterProcedureInline(argc, cached.offset, cached.image, 0) == 0;
    }
    const uint8_t* symbol = Symbol(GetU16(operands + 1));
    if (!symbol) {
        ReportMacroError(kErrIllegalOpcode);
        return false;
    }
    ModuleImage* image = frame->module;
    int32_t offset = 0;
    if ((GetU16(symbol + 2) & kSymbolKindMask) == kSymbolStaticProcedure) {
        offset = GetU16(symbol + 6);
    } else if (const int32_t index = GetU16(symbol);
               !PlainProcedureTarget(index, &image, &offset)) {
        CallCommandIndex(argc, index);
        return false;
    }
    if (names != nullptr) cached = {operands, image, offset, names->call_generation};
    return EnterProcedureInline(argc, offset, image, 0) == 0;
}

// ReturnFromProcedureInline's steps on the loop's state (its result needs no copy), written out:
// called, it reads the slots back through memory, about a dozen instructions a return.
[[gnu::always_inline]] inline bool Interpreter::ReturnToPcodeCaller(HotState& st) {
    const CallFrame& callee = *frame;
    const int32_t top = st.top;
    const int32_t cell = st.slots[top];
    // A frame started from outside p-code, or the last of the run, returns the full way; so
    // does a result that is a reference (the caller takes a copy of its value).
    if (callee.call_mode == 1 || frames.depth - 1 <= base_depth ||
        st.cells[cell].type == kCellReference) {
        return false;
    }
    const int32_t result_slot = callee.argument_base;
    const int32_t argc = callee.args.arg_count;
    PopFrameEntry();
    st.slots[top] = st.slots[result_slot];
    st.slots[result_slot] = cell;
    vm->stack.position = result_slot;
    ReleaseCalleeSlots(result_slot, argc);
    const CallFrame& caller = *frame;
    st.ip = caller.ip;
    st.top = result_slot;
    st.slots = vm->stack.slots;
    st.cells = vm->pool.cells;
    st.frame_slots = st.slots + caller.argument_base;
    st.frame_room = caller.operand_room;
    return true;
}

int32_t Interpreter::GetDefiningModule(int32_t index) {
    int32_t module = 0, offset = 0;
    return PcodeTarget(names, index, &module, &offset) && module > 0 ? module : 0;
}

int32_t Interpreter::CallProcedureNested(int32_t index, int32_t int_argument,
                                         std::string_view text) {
    int32_t module = 0, offset = 0;
    if (!PcodeTarget(names, index, &module, &offset)) return kErrProcedureNotFound;
    ModuleImage* image = ModuleData(module);
    if (!image) return kErrProcedureNotFound;
    if (const int32_t rc = PushInterpreterLevel()) return rc;
    const int32_t level = level_count;
    int32_t rc = PushInt(vm, int_argument);
    if (!rc) rc = PushBytes(vm, text.data(), int32_t(text.size()));
    if (!rc) rc = EnterProcedure(2, offset, image, 1);
    if (!rc) RunMacroLoop(false);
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
    level.saved_stack_index = StackTop();
    level.saved_frame = *frame;
    level.unload_module = 0;
    level.break_marker = 0;
    level.tag = kLevelPlain;
    base_depth = frames.depth;
    return 0;
}

void Interpreter::PopInterpreterLevel() {
    if (level_count == 0) return;
    UnwindToLevelBase();
    InterpreterLevel& level = levels[level_count];
    if (level.unload_module > 0) UnloadModule(*this, level.unload_module);
    --level_count;
    base_depth = level.saved_base_depth;
    *frame = level.saved_frame;
}

void Interpreter::SetLevelTag(int32_t tag) {
    if (level_count > 0) CurrentLevel().tag = tag;
}

int32_t Interpreter::GetLevelTag() const {
    return level_count > 0 ? levels[level_count].tag : -1;
}

void Interpreter::UnwindToLevelBase() {
    vm->stack.position = level_count > 0 ? levels[level_count].saved_stack_index : 0;
    // The run's frame (module cleared) becomes the running entry at the base.
    CallFrame* const halted = frame;
    frames.depth = base_depth;
    FollowFrameDepth();
    if (frame != halted) CopyFrame(*frame, *halted);
    frame->module = nullptr;
    TrimStackCells();
}

// ---------------------------------------------------------------------------------------------
// Break key

bool Interpreter::SampleBreakChord() {
    break_polls = 0;
    return host->BreakChordDown();
}

// CheckBreakKey's full poll: the count it raised is taken back, as the poll counts itself.
int32_t Interpreter::CheckBreakKeyAtInterval() {
    --break_polls;
    if (!break_checking) {
        // Nothing is sampled while checking is off; a pending request waits at the count that
        // brings the first poll after checking comes back on here.
        if (!break_requested) break_polls = 0;
        return 0;
    }
    if (PollBreakKey() && CurrentLevel().break_marker != -1) {
        return ReportBreakKey();
    }
    return 0;
}

int32_t Interpreter::ReportBreakKey() {
    ReportMacroError(kErrBreakKeyPressed);
    return kErrBreakKeyPressed;
}

// ---------------------------------------------------------------------------------------------
// Operands

int32_t Interpreter::GlobalOperandCell(uint16_t operand) {
    // A global or static: word 6 of its symbol is its slot in the global-cell table.
    const uint8_t* symbol = Symbol(operand - kGlobalOperandBase);
    if (!symbol) return 0;
    const int32_t slot = GetU16(symbol + 6);
    if (slot < 1 || slot >= vm->globals.count) return 0;
    return vm->globals.slots[slot];
}

}  // namespace engine
