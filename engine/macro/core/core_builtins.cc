#include "engine/macro/core/core_builtins.h"

#include <charconv>
#include <cstring>
#include <string>

#include "common/error_codes.h"
#include "common/messages.h"
#include "common/varint.h"
#include "engine/macro/builtins/values/names_builtins.h"
#include "engine/macro/builtins/values/value_builtins.h"
#include "engine/macro/core/constant_texts.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/hot_cells.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/opcode_table.h"
#include "engine/macro/exports/variable_api.h"
#include "engine/macro/modules/module_loader.h"

namespace engine {

namespace {

// A damaged module can name a symbol or constant beyond its tables; that is reported, never read.
constexpr int32_t kBadCode = kErrIllegalOpcode;

void PollAfterJump(Interpreter& in) {
    // The level's break marker is not consulted here: the error path ignores -3020 in a level
    // whose marker is -1.
    if (in.break_checking && in.PollBreakKey()) in.ReportMacroError(kErrBreakKeyPressed);
}

void Jump(Interpreter& in) {
    in.frame->ip += GetI16(in.frame->ip);
}

// Pops a condition: an integer directly, anything else converted (errors reported).
bool PopCondition(Interpreter& in, int32_t* out) {
    const int32_t cell = PopCell(in.vm);
    const ValueCell& c = Cell(in.vm, cell);
    if (c.type == kCellInt) {
        *out = c.payload;
        return true;
    }
    if (const int32_t rc = ValueToInt(in.vm, cell, out)) {
        in.ReportMacroError(rc);
        return false;
    }
    return true;
}

bool PopIntArg(Interpreter& in, int32_t* out) {
    return PopInt(in.vm, out) == 0;
}

// The constant at a pool offset; false when it runs outside the image.
bool PoolString(Interpreter& in, uint16_t offset, std::string_view* out) {
    const ModuleImage* m = in.frame->module;
    const int32_t pool = m->Word(kImageConstantPool);
    return ReadPoolString(m->bytes + pool, m->size - pool, offset, out);
}

// The function-pointer value of a cell: an integer (as built-in 301 pushes it) or a function
// pointer.
bool FuncPointerValue(Interpreter& in, int32_t cell, int32_t* out) {
    const ValueCell& c = Cell(in.vm, Deref(in.vm, cell));
    if (c.type == kCellInt || c.type == kCellFuncPointer) {
        *out = c.payload;
        return true;
    }
    return ValueToFuncPointer(in.vm, cell, out) == 0;
}

// Resolves a function pointer to a module-local procedure; null when it names none.
ModuleImage* StaticTarget(Interpreter& in, int32_t value, int32_t* code_offset) {
    ModuleImage* image = in.ModuleData(int32_t(uint32_t(value) >> 16));
    if (!image) return nullptr;
    const int32_t n = value & 0xFFFF;
    if (n < kFirstSymbol || n > image->LastSymbol()) return nullptr;
    const uint8_t* symbol = image->SymbolAt(n);
    if ((GetU16(symbol + 2) & kSymbolKindMask) != kSymbolStaticProcedure) return nullptr;
    *code_offset = GetU16(symbol + 6);
    return image;
}

bool IsCallableIndex(Interpreter& in, int32_t index) {
    return index > 0 && index <= 0xFFFF && (IsValidNameIndex(in.names, index) & kNameCallable);
}

bool ValidFuncPointer(Interpreter& in, int32_t value) {
    if (value >= 0x10000) {
        int32_t offset = 0;
        return StaticTarget(in, value, &offset) != nullptr;
    }
    return IsCallableIndex(in, value);
}

void CaseTest(Interpreter& in, bool jump_when_equal) {
    const uint16_t constant = in.FetchU16();
    const int32_t cell = in.VariableCell(in.FetchU16());
    std::string_view expected;
    if (!cell || !PoolString(in, constant, &expected)) {
        in.ReportMacroError(kBadCode);
        return;
    }
    // The operand becomes a string when it is not one.
    if (Cell(in.vm, cell).type != kCellString) {
        if (const int32_t rc = ConvertCellToString(in.vm, cell)) {
            (void)rc;  // reported or halted by the conversion
            return;
        }
    }
    const lstr* text = CellString(in.vm, cell);
    const bool equal = text && text->view() == expected;
    if (equal == jump_when_equal) {
        Jump(in);
    } else {
        in.frame->ip += 2;
    }
}

// A variable operand, or 0 for 0xFFFF ("from the stack").
int32_t VariableOrStack(Interpreter& in) {
    const uint16_t operand = in.FetchU16();
    return operand == 0xFFFF ? 0 : in.VariableCell(operand);
}

}  // namespace

void OpIllegal(Interpreter& in) {
    in.ReportMacroError(kErrIllegalOpcode);
}

void OpEscapePage2(Interpreter& in) {
    const uint8_t b = in.FetchByte();
    kOpcodeTable[kPage2First + b].handler(in);
}

void OpEscapePage3(Interpreter& in) {
    const uint8_t b = in.FetchByte();
    if (b >= kPage3Size) {
        OpIllegal(in);
        return;
    }
    kOpcodeTable[kPage3First + b].handler(in);
}

void OpNothing(Interpreter&) {}

void OpHalt(Interpreter& in) {
    in.ReportMacroError(0);
}

// --- Calls and returns

void OpCallIndex(Interpreter& in) {
    const int32_t n = in.FetchByte();
    int32_t index = 0;
    if (!PopIntArg(in, &index)) return;
    if (const int32_t rc = in.CallIndexFromPcode(index, true, n - 1)) {
        if (rc < 0) in.HaltMacroWithError(rc);
    }
}

void OpReturnIntoRc(Interpreter& in) {
    in.ReturnIntoRc();
}

void OpReturnFromCall(Interpreter& in) {
    in.ReturnFromCall();
}

void OpReturnWithoutValue(Interpreter& in) {
    in.ReturnWithoutValue();
}

void OpCallSymbol(Interpreter& in) {
    in.CallSymbol();
}

void OpPushFuncPointer(Interpreter& in) {
    const uint16_t n = in.FetchU16();
    const uint8_t* symbol = in.Symbol(n);
    if (!symbol) {
        in.ReportMacroError(kBadCode);
        return;
    }
    int32_t value = GetU16(symbol);
    if ((GetU16(symbol + 2) & kSymbolKindMask) == kSymbolStaticProcedure) {
        value = int32_t(GetU16(symbol + 4)) << 16 | n;
    }
    PushInt(in.vm, value);
}

void OpCallFuncPointer(Interpreter& in) {
    const int32_t argc = in.FetchByte();
    const int32_t cell = in.VariableCell(in.FetchU16());
    int32_t value = 0;
    if (!cell || !FuncPointerValue(in, cell, &value)) {
        in.HaltMacroWithError(kErrInvalidFunctionPointer);
        return;
    }
    if (value >= 0x10000) {
        int32_t offset = 0;
        ModuleImage* image = StaticTarget(in, value, &offset);
        if (!image) {
            in.HaltMacroWithError(kErrInvalidFunctionPointer);
            return;
        }
        in.EnterProcedure(argc, offset, image, 0);
        return;
    }
    if (!IsCallableIndex(in, value)) {
        in.HaltMacroWithError(kErrInvalidFunctionPointer);
        return;
    }
    in.CallCommandIndex(argc, value);
}

// Valid is what built-in 302 calls: an integer, a function pointer or its text "&n".
void OpIsBadFuncPointer(Interpreter& in) {
    const int32_t cell = PopCell(in.vm);
    int32_t value = 0;
    const bool valid = FuncPointerValue(in, cell, &value) && ValidFuncPointer(in, value);
    PushInt(in.vm, valid ? 0 : 1);
}

void OpIndexToFuncPointer(Interpreter& in) {
    int32_t index = 0;
    if (!PopIntArg(in, &index)) return;
    if (index == 0) {
        PushInt(in.vm, 0);
    } else if (IsCallableIndex(in, index)) {
        PushFuncPointer(in.vm, index);
    } else {
        in.HaltMacroWithError(kErrInvalidNameIndex);
    }
}

void OpDefiningModule(Interpreter& in) {
    int32_t index = 0;
    if (!PopIntArg(in, &index)) return;
    PushInt(in.vm, in.GetDefiningModule(index));
}

// --- Branches

void OpJump(Interpreter& in) {
    Jump(in);
    PollAfterJump(in);
}

void OpJumpIfTrue(Interpreter& in) {
    int32_t condition = 0;
    if (!PopCondition(in, &condition)) return;
    if (condition) {
        Jump(in);
    } else {
        in.frame->ip += 2;
    }
    PollAfterJump(in);
}

void OpJumpIfFalse(Interpreter& in) {
    int32_t condition = 0;
    if (!PopCondition(in, &condition)) return;
    if (!condition) {
        Jump(in);
    } else {
        in.frame->ip += 2;
    }
}

void OpCaseDiffers(Interpreter& in) {
    CaseTest(in, false);
}
void OpCaseEquals(Interpreter& in) {
    CaseTest(in, true);
}

// --- Variables

void OpStore(Interpreter& in) {
    HotStore(in);
}

// --- Levels and traps

void OpTrapOpen(Interpreter& in) {
    // The level takes one frame-stack entry without a call; it must exist.
    if (in.frames.depth + 1 >= in.frames.capacity() && in.frames.Grow() != 0) {
        in.ReportMacroError(kErrRecursionTooDeep);
        return;
    }
    in.FollowFrameDepth();  // the entries may have moved
    if (const int32_t rc = in.PushInterpreterLevel()) {
        in.ReportMacroError(rc);
        return;
    }
    in.SetLevelTag(kLevelTrap);
    // The same procedure keeps running inside the new level. The entry holds its frame, so a
    // return that forgot to close the trap comes back here instead of to a stale frame.
    in.PushFrameEntry();  // room was made above
    CopyFrame(*in.frame, in.frames[in.frames.depth - 1]);
    in.CurrentLevel().unload_module = -1;
    in.SetMacroRc(0);
}

void OpTrapClose(Interpreter& in) {
    if (in.level_count > 0 && in.CurrentLevel().unload_module < 0 &&
        in.CurrentLevel().tag == kLevelTrap) {
        in.PopInterpreterLevel();
    }
}

void OpBreakMarker(Interpreter& in) {
    const int32_t n = in.FetchByte();
    int32_t value = -1;
    if (n >= 2 && !PopIntArg(in, &value)) return;
    if (value > 0) {
        in.ReportMacroError(kErrInvalidArgument);
        return;
    }
    char letter = 0;
    if (PopOptionLetter(in.vm, &letter, "B") != 0 || letter != 'B') {
        in.ReportMacroError(kErrInvalidArgument);
        return;
    }
    in.CurrentLevel().break_marker = value;
    PushInt(in.vm, value);
}

void OpExitEditor(Interpreter& in) {
    const int32_t n = in.FetchByte();
    int32_t code = 0;
    if (n > 0 && !PopIntArg(in, &code)) return;
    in.host->ExitEditor(code);
}

// --- Error position

void OpErrorPosition(Interpreter& in) {
    const int32_t n = in.FetchByte();
    if (n > 0) {
        const lstr* text = nullptr;
        if (PopString(in.vm, &text) != 0) return;
        const std::string_view t = text->view();
        size_t b = t.find_first_not_of(" \t");
        if (b == std::string_view::npos) b = t.size();
        size_t e = t.find_first_of(" \t", b);
        if (e == std::string_view::npos) e = t.size();
        int32_t offset = 0;
        LstrBuf<32> word;
        word.assign(t.substr(b, e - b));
        if (TextToIntChecked(in.vm, word.get(), &offset) != 0) return;
        const size_t m = t.find_first_not_of(" \t", e);
        in.errors.offset = offset;
        in.errors.module_name = m == std::string_view::npos ? "" : std::string(t.substr(m, 256));
    }
    const std::string result = std::to_string(in.errors.offset) + " " + in.errors.module_name;
    PushBytes(in.vm, result.data(), int32_t(result.size()));
}

// --- Evaluation-stack cells: operands decoded here, values handled by the value layer

void OpPushReference(Interpreter& in) {
    const int32_t cell = in.VariableCell(in.FetchU16());
    if (!cell) return in.ReportMacroError(kBadCode), void();
    PushReference(in.vm, cell);
}

void OpPushVariable(Interpreter& in) {
    HotPushVariable(in);
}

namespace {

// The constant at a pool offset when the next cell appends it at once to a string variable
// whose block has room for it, the usual step of building a text piece by piece: the text is
// copied there, ip passes both cells and the result is true (the pushed value would never
// reach anything but the append, and a popped entry's cell is never read). Otherwise nothing
// has happened and the push goes ahead, to the append built-in.
bool AppendIntoNextCell(Interpreter& in, uint16_t constant) {
    const uint8_t* next = in.frame->ip;
    if (next[0] != kEscapePage2 || next[1] != uint8_t(kCellAppend - kPage2First)) return false;
    const int32_t target = in.VariableCell(GetU16(next + 2));
    if (target == 0 || Cell(in.vm, target).type != kCellString || IsStringShared(in.vm, target)) {
        return false;
    }
    std::string_view text;
    if (!PoolString(in, constant, &text)) return false;
    lstr* s = CellString(in.vm, target);
    const int64_t length = int64_t(s->len) + int64_t(text.size());
    if (!FitsInPlace(s, length)) return false;
    std::memcpy(s->text() + s->len, text.data(), text.size());
    s->len = int32_t(length);
    s->text()[length] = '\0';
    in.frame->ip = next + 4;
    return true;
}

}  // namespace

void OpPushString(Interpreter& in) {
    const uint16_t constant = in.FetchU16();
    if (AppendIntoNextCell(in, constant)) return;
    // A constant pushed before in this generation is found by its record's address alone
    // (only compared, never read: an entry exists only for a record that was read).
    const void* record = in.frame->module->ConstantRecord(constant);
    if (in.names != nullptr &&
        PushKeptConstant(in.vm, record, in.names->call_generation) != kNotKept) {
        return;
    }
    std::string_view text;
    if (!PoolString(in, constant, &text)) {
        in.ReportMacroError(kBadCode);
        return;
    }
    // Without a names table there is no generation to tell a constant's image apart from a
    // later one at the same address: the text is copied.
    if (in.names == nullptr) {
        PushBytes(in.vm, text.data(), int32_t(text.size()));
    } else {
        PushConstantText(in.vm, record, text, in.names->call_generation);
    }
}

// The constant is a control's name followed by a selector byte; the control's object id is
// pushed. A control that does not exist halts with -3045 naming it.
void OpPushControl(Interpreter& in) {
    std::string_view text;
    if (!PoolString(in, in.FetchU16(), &text) || text.empty()) {
        in.ReportMacroError(kBadCode);
        return;
    }
    const std::string_view name = text.substr(0, text.size() - 1);
    const int32_t id = in.host->FindFormObjectByName(name, uint8_t(text.back()));
    if (id > 0) {
        PushInt(in.vm, id);
        return;
    }
    if (id == 0) {
        SetMessageString(1, std::string(name.substr(0, 255)).c_str());
        in.HaltMacroWithError(kErrControlDoesNotExist);
        return;
    }
    in.HaltMacroWithError(id);
}

void OpPushLocalReference(Interpreter& in) {
    const int32_t slot = in.frame->argument_base + in.FetchByte();
    if (slot <= 0 || slot >= in.vm->stack.count) return in.ReportMacroError(kBadCode), void();
    const int32_t cell = in.SlotCell(slot);
    const ValueCell& c = Cell(in.vm, cell);
    PushReference(in.vm, c.type == kCellReference ? c.payload : cell);
}

void OpPushInt(Interpreter& in) {
    HotPushInt(in);
}

void OpPushShort(Interpreter& in) {
    HotPushShort(in);
}

void OpPushEmpty(Interpreter& in) {
    PushEmpty(in.vm);
}

void OpArgument(Interpreter& in) {
    BuiltinArgument(in.vm, in.FetchByte());
}

void OpBindLocalReference(Interpreter& in) {
    const int32_t local = in.frame->argument_base + in.FetchU16();
    if (local <= 0 || local >= in.vm->stack.count) return in.ReportMacroError(kBadCode), void();
    BuiltinBindLocal(in.vm, in.SlotCell(local));
}

void OpLogicalNot(Interpreter& in) {
    BuiltinLogicalNot(in.vm);
}
void OpDrop(Interpreter& in) {
    BuiltinDrop(in.vm);
}
void OpTypeOf(Interpreter& in) {
    BuiltinTypeOf(in.vm);
}
void OpDuplicate(Interpreter& in) {
    BuiltinDuplicate(in.vm, in.FetchByte());
}
void OpAssign(Interpreter& in) {
    BuiltinAssign(in.vm, in.FetchByte());
}
void OpAddressOf(Interpreter& in) {
    BuiltinAddressOf(in.vm);
}
void OpDereference(Interpreter& in) {
    BuiltinDereference(in.vm, VariableOrStack(in));
}
void OpIsEmpty(Interpreter& in) {
    BuiltinIsEmpty(in.vm);
}
void OpMakeEmpty(Interpreter& in) {
    const int32_t cell = in.VariableCell(in.FetchU16());
    if (!cell) return in.ReportMacroError(kBadCode), void();
    BuiltinMakeEmpty(in.vm, cell);
}

// --- Containers

void OpArrayElementRef(Interpreter& in) {
    BuiltinArrayElementRef(in.vm, VariableOrStack(in));
}
void OpHashElementRef(Interpreter& in) {
    BuiltinHashElementRef(in.vm, VariableOrStack(in));
}
void OpSort(Interpreter& in) {
    BuiltinSort(in.vm, in.FetchByte());
}
void OpElementPointer(Interpreter& in) {
    BuiltinElementPointer(in.vm);
}
void OpDeleteElements(Interpreter& in) {
    BuiltinDeleteElements(in.vm, in.FetchByte());
}
void OpNextElement(Interpreter& in) {
    const int32_t cell = in.VariableCell(in.FetchU16());
    if (!cell) return in.ReportMacroError(kBadCode), void();
    BuiltinNextElement(in.vm, cell);
}
void OpLength(Interpreter& in) {
    BuiltinLength(in.vm);
}
void OpElementRef(Interpreter& in) {
    BuiltinElementRef(in.vm);
}

// --- Names table and environment (each takes the argument-count byte)

void OpFindName(Interpreter& in) {
    BuiltinFindName(in.vm, in.names, in.FetchByte());
}
void OpNextNameMatch(Interpreter& in) {
    BuiltinNextNameMatch(in.vm, in.names, &in.name_cursor, in.FetchByte());
}
void OpNameType(Interpreter& in) {
    in.FetchByte(), BuiltinNameType(in.vm, in.names);
}
void OpNameText(Interpreter& in) {
    in.FetchByte(), BuiltinNameText(in.vm, in.names);
}
void OpSetNameInfo(Interpreter& in) {
    in.FetchByte(), BuiltinSetNameInfo(in.vm, in.names);
}
void OpInsertName(Interpreter& in) {
    BuiltinInsertName(in.vm, in.names, in.FetchByte());
}
void OpDeleteName(Interpreter& in) {
    in.FetchByte(), BuiltinDeleteName(in.vm, in.names);
}
void OpNameInfo(Interpreter& in) {
    in.FetchByte(), BuiltinNameInfo(in.vm, in.names);
}
void OpNameNumber1(Interpreter& in) {
    in.FetchByte(), BuiltinNameNumber(in.vm, in.names, 1);
}
void OpNameNumber2(Interpreter& in) {
    in.FetchByte(), BuiltinNameNumber(in.vm, in.names, 2);
}
void OpSetNameNumber1(Interpreter& in) {
    in.FetchByte(), BuiltinSetNameNumber(in.vm, in.names, 1);
}
void OpSetNameNumber2(Interpreter& in) {
    in.FetchByte(), BuiltinSetNameNumber(in.vm, in.names, 2);
}
void OpReplaceName(Interpreter& in) {
    BuiltinReplaceName(in.vm, in.names, in.FetchByte());
}
void OpPurgeNames(Interpreter& in) {
    BuiltinPurgeNames(in.vm, in.names, in.FetchByte());
}
void OpGlobalCell(Interpreter& in) {
    in.FetchByte(), BuiltinGlobalCell(in.vm, in.names);
}
void OpSetGlobal(Interpreter& in) {
    in.FetchByte(), BuiltinSetGlobal(in.vm, in.names);
}

namespace {
EnvTable* Env(Interpreter& in) {
    return in.env ? in.env : EngineEnvironment();
}
}  // namespace

void OpGetEnv(Interpreter& in) {
    in.FetchByte(), BuiltinGetEnv(in.vm, Env(in));
}
void OpSetEnv(Interpreter& in) {
    BuiltinSetEnv(in.vm, Env(in), in.FetchByte());
}
void OpNextEnvName(Interpreter& in) {
    in.FetchByte(), BuiltinNextEnvName(in.vm, Env(in));
}

}  // namespace engine
