/*
 * Connects the line sort to macros and to extension libraries, giving both the macro language's
 * decimal arithmetic for number keys. The sort calls back through kDecimalRules, which holds one
 * function that tests whether a key is a number and one that orders two keys. BuiltinSortSelection
 * takes its input from the evaluation stack, while NXSORTSELECTION gets plain integers and touches
 * no macro state here.
 */
#include "engine/macro/builtins/selections/sort_builtins.h"

#include "common/error_codes.h"
#include "common/lstr.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/selections/selections.h"
#include "engine/editing/selections/sort_selection.h"
#include "engine/editing/window_call.h"
#include "engine/macro/builtins/selections/selection_builtins.h"
#include "engine/macro/core/decimal_arithmetic.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"

namespace engine {

namespace {

using KeyText = LstrBuf<kSortKeyReadMax + 1>;

// Keys arrive as a pointer and a length, without a terminator, and the decimal operands need them
// in an lstr.
void ToLstr(KeyText* out, const uint8_t* text, int32_t length) {
    out->assign(std::string_view(reinterpret_cast<const char*>(text), size_t(length)));
}

// Only the parse status matters; the number and the two extra outputs are discarded.
bool ParsesAsDecimal(const uint8_t* text, int32_t length) {
    DecimalNumber number;
    int32_t room = 0;
    int32_t overflow = 0;
    return ParseDecimal(reinterpret_cast<const char*>(text), length, &number, kDecimalPrecision,
                        &room, &overflow) == 0;
}

int CompareDecimalTexts(const uint8_t* a, int32_t a_length, const uint8_t* b, int32_t b_length) {
    KeyText left, right;
    ToLstr(&left, a, a_length);
    ToLstr(&right, b, b_length);
    const DecimalOperand l = DecimalOperand::Text(left);
    const DecimalOperand r = DecimalOperand::Text(right);
    DecimalResult result;
    DecimalText scratch;
    // The compare mode leaves the order of the two keys in `value`, so no difference has to be
    // computed and examined.
    AddSubCompareDecimal(&result, l, &r, scratch, kDecimalCompare);
    return result.value;
}

// A constant with static storage, so DecimalSortRules can hand out a reference that stays valid.
constexpr SortNumberRules kDecimalRules{ParsesAsDecimal, CompareDecimalTexts};

// The errors of preparing the selection, which the preparation has reported already.
bool IsSelectionError(int status) {
    return status == kErrTextNotSelected || status == kErrLineSelectionRequired ||
           status == kErrBlockSelectionRequired || status == kErrLineOrBlockSelectionRequired;
}

}  // namespace

const SortNumberRules& DecimalSortRules() {
    return kDecimalRules;
}

int BuiltinSortSelection(ValueMemory* vm, int32_t argc) {
    int32_t handle = ActiveSelection();
    int status = 0;
    // The selection lies above the options on the stack and must be popped first.
    if (argc >= 2 && (status = PopSelectionArgument(vm, false, &handle)) != 0) return status;
    const lstr* options = nullptr;
    if (argc >= 1 && (status = PopString(vm, &options)) != 0) return status;
    if (TextView(CurrentWindow()) == nullptr) return HaltValueError(vm, kErrNotAllowedOnObject);
    // No argument at all means option bits 0. A negative value is an error code and ends the
    // built-in before any line is sorted.
    const int32_t bits = options != nullptr ? SortOptionBits(options->view()) : 0;
    if (bits < 0) return SetRcOrReport(vm, bits);
    const int result = SortSelectedLines(SelectionBegin(handle), bits, kDecimalRules);
    // Selection errors only set the rc, because SetRcOrReport would report them a second time.
    return IsSelectionError(result) ? SetMacroRc(vm, result) : SetRcOrReport(vm, result);
}

void OpSortSelection(Interpreter& in) {
    BuiltinSortSelection(in.vm, in.FetchByte());
}

int NXSORTSELECTION(int32_t window_id, int32_t handle, int32_t bits) {
    return SortSelectionInWindow(window_id, handle, bits, kDecimalRules);
}

}  // namespace engine
