/*
 * Parses and prints the cursor shape setting and lets a macro read or replace it. The setting
 * lives in one shared table that BuiltinCursorShape hands to the parser and then formats for its
 * answer. The parser fills a copy and stores it only when every word was good.
 */
#include "engine/macro/builtins/system/cursor_shape_builtin.h"

#include <algorithm>
#include <charconv>

#include "common/error_codes.h"
#include "engine/editing/refresh_flags.h"
#include "engine/editing/window_record.h"
#include "engine/macro/builtins/builtin_argument_cells.h"
#include "engine/macro/builtins/window_system_services.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"

namespace engine {

namespace {

// Four shapes with a top and a bottom each.
constexpr int32_t kShapeNumbers = 8;
// The view bit that makes the display create the window's cursor again.
constexpr uint32_t kRefreshCursorShape = 0x1000;

// Maps the flat order of the setting's numbers to the table: 4 is the top of shape 2, 5 its
// bottom. `n` must lie in 0 to 7.
int16_t& ShapeNumber(CursorShapeTable* table, int32_t n) {
    CursorShape& shape = table->shapes[n / 2];
    return n % 2 == 0 ? shape.top : shape.bottom;
}

bool IsVerticalWord(std::string_view word) {
    return word.size() == 2 && word[0] == '-' && (word[1] == 'v' || word[1] == 'V');
}

// std::from_chars takes a minus sign but no plus, so a leading plus is cut off first. The whole
// word must be used up and fit 16 bits: "12x", "40000" and a lone "+" all fail.
bool ReadShapeNumber(std::string_view word, int16_t* out) {
    if (!word.empty() && word.front() == '+') word.remove_prefix(1);
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), *out);
    return !word.empty() && error == std::errc() && end == word.data() + word.size();
}

}  // namespace

int32_t ParseCursorShapeSetting(std::string_view text, CursorShapeTable* table) {
    // Starting from the current table keeps the numbers the text does not mention: "10 20" changes
    // shape 0 alone. The vertical switch is not kept and has to be given each time.
    CursorShapeTable parsed = *table;
    parsed.vertical = false;
    int32_t next = 0;
    size_t at = 0;
    while (at < text.size()) {
        if (text[at] == ' ' || text[at] == '\t') {
            ++at;
            continue;
        }
        // The last word has no blank after it; the search then gives npos, which is cut to the
        // text's length.
        const size_t end = std::min(text.find_first_of(" \t", at), text.size());
        const std::string_view word = text.substr(at, end - at);
        at = end;
        if (IsVerticalWord(word)) {
            parsed.vertical = true;
            continue;
        }
        int16_t value = 0;
        if (!ReadShapeNumber(word, &value)) return kErrInvalidNumberArgument;
        // A ninth number is dropped, yet it must still be a valid number to get here.
        if (next < kShapeNumbers) ShapeNumber(&parsed, next++) = value;
    }
    *table = parsed;
    return 0;
}

std::string FormatCursorShapeSetting(const CursorShapeTable& table) {
    std::string text = table.vertical ? "-v " : "";
    // ShapeNumber needs a table it may write to, so the constant one is copied.
    CursorShapeTable copy = table;
    for (int32_t n = 0; n < kShapeNumbers; ++n) {
        if (!text.empty()) text += ' ';
        text += std::to_string(ShapeNumber(&copy, n));
    }
    return text;
}

// A setting with no words is accepted and just switches the vertical cursor off. The refresh mark
// is set on a plain query too.
int BuiltinCursorShape(ValueMemory* vm, int32_t argc) {
    int32_t cells[1] = {};
    PopArgumentCells(vm, argc, cells, 1);
    if (argc >= 1) {
        if (const int32_t status =
                ParseCursorShapeSetting(CellText(vm, cells[0]), &CursorShapes())) {
            return HaltValueError(vm, status);
        }
    }
    // Only a focused form with a view is marked; with the focus elsewhere the table changes all
    // the same.
    WindowRecord* focused = WindowSystem().FocusObject();
    if (focused != nullptr && focused->object_type == kTypeForm &&
        focused->current_view != nullptr) {
        MarkViewRefresh(focused->current_view, kRefreshCursorShape);
    }
    const std::string text = FormatCursorShapeSetting(CursorShapes());
    return PushBytes(vm, text.data(), int32_t(text.size()));
}

void OpCursorShape(Interpreter& in) {
    BuiltinCursorShape(in.vm, in.FetchByte());
}

}  // namespace engine
