/*
 * Answers macro reads of an editor window's screen geometry, scroll ranges and buffer sizes, and
 * stores the few window settings that macros may change. The handlers take no object argument:
 * they find the window, its screen and its text store through the shared property target, so that
 * must be set before one runs. The table at the end ties each property to its getter and setter.
 */
#include "desktop/objects/editor/editor_screen_properties.h"

#include <string>

#include "common/error_codes.h"
#include "desktop/objects/properties/editor_property_target.h"
#include "engine/display/screen/edit_screen.h"
#include "engine/editing/buffer_text.h"
#include "engine/editing/refresh_flags.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"
#include "engine/storage/line_numbers.h"

namespace desktop {

// From desktop/frontend/windows/window_object_geometry.h, which cannot be included beside
// common/error_codes.h while both define kErrSystemCallFailed.
int32_t GetObjectScrollMax(WindowRecord* object, char letter);

namespace {

constexpr uint32_t kRefreshWindowFlags = 0x40;
// Bits of the window flags word that a set leaves alone: bit 0 (hidden) is the window's own,
// bit 1 is never set from a macro.
constexpr uint32_t kFlagsKeptFromValue = ~uint32_t(0x3);
constexpr uint32_t kFlagsKeptFromWindow = 0x1;

// Pushes the value as decimal text, so a size too large for 32 bits keeps its digits: 5000000000
// goes out as ten characters.
int PushDecimal(Interpreter& in, int64_t value) {
    const std::string text = std::to_string(value);
    return PushBytes(in.vm, text.data(), int32_t(text.size()));
}

// The text screen of the target; the dispatcher has checked that it exists for the rows that
// need it.
const EditScreen& Screen() {
    // Dereferenced without a test, so a new row that uses Screen() needs the dispatcher's check as
    // well.
    return *TargetWindow()->edit_screen;
}

int64_t BufferSize() {
    const TextStore* store = TargetStore();
    return store != nullptr ? store->size : 0;
}

// The size without the bytes of imaginary lines: a store of 1000 bytes with 120 in such lines
// gives 880.
int64_t RealBufferSize() {
    const TextStore* store = TargetStore();
    if (store == nullptr) return 0;
    // With no imaginary lines the stored size is already the answer, and the summing is skipped.
    if (store->imaginary_lines == 0) return store->size;
    return store->size - SumImaginaryBytes(TextCache(), -1, *store);
}

// The member pointer picks which counter of the store is read, so one function serves several
// rows. Without a store the count is 0.
int32_t StoreCount(int32_t TextStore::*count) {
    const TextStore* store = TargetStore();
    return store != nullptr ? store->*count : 0;
}

// Rows visible. Objects without a text screen (a tree control's line height comes with the
// tree) are refused.
int GetVisibleRows(Interpreter& in) {
    // Tests the screen itself instead of using Screen(), as this row can be asked of an object
    // that has none.
    const EditScreen* screen = TargetWindow()->edit_screen;
    if (screen == nullptr) return HaltPropertyError(in, kErrNotAllowedOnObject);
    return PushInt(in.vm, screen->visible_rows);
}

int SetWindowFlags(Interpreter&) {
    WindowRecord* window = TargetWindow();
    const uint32_t value = uint32_t(IntegerValue());
    if (window->current_view != nullptr) MarkViewRefresh(window->current_view, kRefreshWindowFlags);
    // Setting 0x7 on a window whose flags are 0x1 gives 0x4 from the value and 0x1 from the
    // window, so 0x5.
    window->window_flags =
        (value & kFlagsKeptFromValue) | (window->window_flags & kFlagsKeptFromWindow);
    return 0;
}

// A handler receives nothing but the interpreter, so the word's index is a template argument and
// each word gets its own function. The index is 0-based while the property names count from 1.
template <int I>
int SetSettingWord(Interpreter&) {
    TargetWindow()->setting_words[I] = IntegerValue();
    return 0;
}

// A null third entry means the row has no setter. The lambdas capture nothing, which lets them
// convert to plain function pointers.
constexpr PropertyHandlerRow kRows[] = {
    {kPropWindowFlags, [](Interpreter& in) { return PushInt(in.vm, int32_t(TargetWindow()->window_flags)); },
     SetWindowFlags},
    {kPropBufferSize, [](Interpreter& in) { return PushDecimal(in, BufferSize()); }, nullptr},
    {kPropVisibleRows, GetVisibleRows, nullptr},
    {kPropVisibleColumns, [](Interpreter& in) { return PushInt(in.vm, Screen().visible_columns); }, nullptr},
    {kPropScrollMaxY,
     [](Interpreter& in) { return PushDecimal(in, GetObjectScrollMax(TargetWindow(), 'V')); },
     nullptr},
    {kPropScrollMaxX,
     [](Interpreter& in) { return PushDecimal(in, GetObjectScrollMax(TargetWindow(), 'H')); },
     nullptr},
    {kPropLineHeight, [](Interpreter& in) { return PushInt(in.vm, Screen().line_height); }, nullptr},
    {kPropCharacterWidth, [](Interpreter& in) { return PushInt(in.vm, Screen().character_width); }, nullptr},
    {kPropTextLeft, [](Interpreter& in) { return PushInt(in.vm, Screen().text_margin); }, nullptr},
    {kPropFixedPitch, [](Interpreter& in) { return PushInt(in.vm, Screen().fixed_pitch != 0); }, nullptr},
    {kPropHiddenLines, [](Interpreter& in) { return PushInt(in.vm, StoreCount(&TextStore::hidden_lines)); },
     nullptr},
    {kPropTopMargin, [](Interpreter& in) { return PushInt(in.vm, Screen().top); }, nullptr},
    {kPropSelectiveLines,
     [](Interpreter& in) { return PushInt(in.vm, StoreCount(&TextStore::selective_lines)); },
     nullptr},
    {kPropImaginaryLines,
     [](Interpreter& in) { return PushInt(in.vm, StoreCount(&TextStore::imaginary_lines)); },
     nullptr},
    {kPropRealBufferSize, [](Interpreter& in) { return PushDecimal(in, RealBufferSize()); }, nullptr},
    {kPropSettingWord1, [](Interpreter& in) { return PushInt(in.vm, TargetWindow()->setting_words[0]); },
     SetSettingWord<0>},
    {kPropSettingWord2, [](Interpreter& in) { return PushInt(in.vm, TargetWindow()->setting_words[1]); },
     SetSettingWord<1>},
    {kPropReadOnlyMode, [](Interpreter& in) { return PushInt(in.vm, TargetWindow()->read_only_mode); },
     [](Interpreter&) {
         TargetWindow()->read_only_mode = uint8_t(IntegerValue());
         return 0;
     }},
};
// Stops the build when a row does not fit the property table.
static_assert(HandlerRowsFitPropertyTable(kRows));

}  // namespace

void InstallEditorScreenPropertyHandlers() {
    SetPropertyHandlerRows(kRows);
}

}  // namespace desktop
