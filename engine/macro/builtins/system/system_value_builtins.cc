/*
 * Converts between twips and pixels, reports system metrics and held keys, and lets a macro wait
 * for a variable. The handlers at the end fetch an argument count, and the built-ins pop their
 * arguments into an array of cell indexes in which the first argument is entry 0. The unit
 * conversions share one routine that rewrites the caller's variables in place, while the queries
 * push a result. The wait runs the message loop from inside the macro, so waits can nest, and one
 * counter for the program limits them.
 */
#include "engine/macro/builtins/system/system_value_builtins.h"

#include "common/error_codes.h"
#include "engine/editing/user_interface.h"
#include "engine/macro/builtins/builtin_argument_cells.h"
#include "engine/macro/builtins/window_system_services.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/value_cell.h"

namespace engine {

namespace {

constexpr int32_t kScaleTwips = 1;
constexpr int32_t kDefaultTwipsPerPixel = 15;

// The waits for a variable running inside each other (each runs a nested message loop):
// `depth` counts those running now, never more than kMaxVariableWaits.
struct VariableWaits {
    int32_t depth = 0;
};
VariableWaits g_variable_waits;

// C++ division cuts towards zero, so the quotient is lowered by one when there is a remainder and
// the signs differ: -31 / 30 gives -1 with remainder -1, and the result is -2.
int32_t FloorDivide(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return int32_t(q);
}

using Convert = int32_t (*)(int32_t, int32_t);

int ConvertVariables(ValueMemory* vm, int32_t argc, Convert convert) {
    int32_t cells[3] = {};
    PopArgumentCells(vm, argc, cells, 3);
    int32_t scale = 0;
    // The count is tested first, so a missing scale or a call without variables halts before a
    // cell is read.
    if (argc < 2 || CellNumber(vm, cells[0], &scale) != 0) {
        return HaltValueError(vm, kErrInvalidArgument);
    }
    // Another scale returns before the variables are looked at, so their contents are not checked
    // either.
    if (scale != kScaleTwips) return 0;
    const int32_t tpp = ScreenTwipsPerPixel();
    // Both limits matter: argc stops at the variables given, and 3 is the size of the cell array
    // even if more arguments were passed.
    for (int32_t i = 1; i < argc && i < 3; ++i) {
        int32_t value = 0;
        if (CellNumber(vm, cells[i], &value) != 0)
            return HaltValueError(vm, kErrInvalidNumberArgument);
        SetCellInt(vm, cells[i], convert(value, tpp));
    }
    return 0;
}

// True once the variable holds a non-zero integer or cannot be read.
bool WaitIsOver(ValueMemory* vm, int32_t cell) {
    int32_t value = 0;
    return ValueToInt(vm, cell, &value) != 0 || value != 0;
}

}  // namespace

// Adding half a pixel and flooring rounds to the nearest; doubling both sides keeps that half
// exact for an odd divisor. At 15 twips per pixel, 22 twips give 59 / 30 = 1 and 23 give 61 / 30 =
// 2. The 64-bit type keeps the doubling from overflowing.
int32_t TwipsToPixels(int32_t twips, int32_t twips_per_pixel) {
    return FloorDivide(2 * int64_t(twips) + twips_per_pixel, 2 * int64_t(twips_per_pixel));
}

int32_t PixelsToTwips(int32_t pixels, int32_t twips_per_pixel) {
    return int32_t(int64_t(pixels) * twips_per_pixel);
}

int32_t ScreenTwipsPerPixel() {
    const int32_t tpp = Ui().TwipsPerPixel();
    return tpp > 0 ? tpp : kDefaultTwipsPerPixel;
}

int BuiltinTwipsToPixels(ValueMemory* vm, int32_t argc) {
    return ConvertVariables(vm, argc, &TwipsToPixels);
}

int BuiltinPixelsToTwips(ValueMemory* vm, int32_t argc) {
    return ConvertVariables(vm, argc, &PixelsToTwips);
}

int BuiltinWaitForVariable(ValueMemory* vm, int32_t argc) {
    if (argc < 1) return HaltValueError(vm, kErrInvalidArgument);
    // Drops the arguments after the first, which leaves the first on top for PopCell.
    PopArgumentCells(vm, argc - 1, nullptr, 0);
    // Only a variable's own cell can change while the loop runs; a stack cell would be reused
    // by the macros the loop runs.
    const int32_t entry = PopCell(vm);
    if (Cell(vm, entry).type != kCellReference) return 0;
    const int32_t cell = Cell(vm, entry).payload;
    if (g_variable_waits.depth >= kMaxVariableWaits) return 0;
    // Nothing returns between this and the decrement after the loop, so the depth is restored
    // however the wait ends.
    ++g_variable_waits.depth;
    // The variable is tested before each step, so one that is already non-zero runs no step at
    // all.
    while (!WaitIsOver(vm, cell) && WindowSystem().RunMessageLoopStep()) {
    }
    --g_variable_waits.depth;
    return 0;
}

int BuiltinSystemMetric(ValueMemory* vm, int32_t argc) {
    int32_t cells[1] = {};
    PopArgumentCells(vm, argc, cells, 1);
    int32_t index = 0;
    if (argc < 1 || CellNumber(vm, cells[0], &index) != 0) {
        return HaltValueError(vm, kErrInvalidArgument);
    }
    return PushInt(vm, WindowSystem().SystemMetric(index));
}

int BuiltinKeyState(ValueMemory* vm, int32_t argc) {
    int32_t cells[1] = {};
    PopArgumentCells(vm, argc, cells, 1);
    int32_t key = 0;
    // After this test the key is one of the two events, so the choice below needs no third case.
    if (argc < 1 || CellNumber(vm, cells[0], &key) != 0 ||
        (key != kEventLoneCtrl && key != kEventLoneShift)) {
        return HaltValueError(vm, kErrInvalidArgument);
    }
    const HeldKey which = key == kEventLoneCtrl ? HeldKey::kCtrl : HeldKey::kShift;
    return PushInt(vm, WindowSystem().IsKeyDown(which) ? 1 : 0);
}

int32_t VariableWaitDepth() {
    return g_variable_waits.depth;
}

void OpTwipsToPixels(Interpreter& in) {
    BuiltinTwipsToPixels(in.vm, in.FetchByte());
}
void OpPixelsToTwips(Interpreter& in) {
    BuiltinPixelsToTwips(in.vm, in.FetchByte());
}
void OpWaitForVariable(Interpreter& in) {
    BuiltinWaitForVariable(in.vm, in.FetchByte());
}
void OpSystemMetric(Interpreter& in) {
    BuiltinSystemMetric(in.vm, in.FetchByte());
}
void OpKeyState(Interpreter& in) {
    BuiltinKeyState(in.vm, in.FetchByte());
}
void OpPlatformCode(Interpreter& in) {
    PushInt(in.vm, 0);
}
// Pushes a 0 after dropping its arguments, while OpIgnoredTexts leaves nothing; the two must not
// be merged, or the stack would be off by one value.
void OpIgnoredValues(Interpreter& in) {
    PopArgumentCells(in.vm, in.FetchByte(), nullptr, 0);
    PushInt(in.vm, 0);
}
void OpIgnoredTexts(Interpreter& in) {
    PopArgumentCells(in.vm, in.FetchByte(), nullptr, 0);
}

}  // namespace engine
