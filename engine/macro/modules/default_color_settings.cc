/*
 * Keeps the run's editable default colors and lets macros query or change them. Indexes from 1 to
 * kEditorColorCount name editor colors, the matching negatives name their embedded counterparts,
 * and larger positive ones name entries held only by the installed pool. A change updates the
 * table row if there is one, is mirrored to the pool and then repaints the affected views. The
 * macro builtin goes through the same set and get calls, answering with the resulting color as
 * text.
 */
#include "engine/macro/modules/default_color_settings.h"

#include <cstdio>

#include "common/error_codes.h"
#include "engine/editing/user_interface.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/value_cell.h"

namespace engine {

namespace {

// The run's color tables and the pool they are mirrored into: the state this module names.
struct ColorSettings {
    // Rows are zero-based: color 1 is base[0] and color -1 is embedded[0].
    DefaultColor base[kEditorColorCount];
    DefaultColor embedded[kEditorColorCount];
    ColorPoolSink* pool = nullptr;
    bool loaded = false;
};

ColorSettings g_color_settings;

// The settings, filled from the default color table on first use.
ColorSettings& Settings() {
    ColorSettings& settings = g_color_settings;
    if (!settings.loaded) {
        settings.loaded = true;
        for (int32_t n = 1; n <= kEditorColorCount; ++n) {
            settings.base[n - 1] = DefaultColorEntry(n).editor;
            settings.embedded[n - 1] = DefaultColorEntry(n).embedded;
        }
    }
    return settings;
}

constexpr int32_t kStoredStyleEight = 3;
constexpr int32_t kExternalStyleEight = 8;

// Flag 8 is kept as the value 3, dropping other bits: 10 (8 + 2) is stored as 3 and read back as
// 8.
int32_t StoredStyle(int32_t flags) {
    return (flags & kExternalStyleEight) != 0 ? kStoredStyleEight : flags;
}
int32_t ExternalStyle(int32_t style) {
    return style == kStoredStyleEight || (style & kExternalStyleEight) != 0 ? kExternalStyleEight
                                                                             : style;
}

// The table row an index names, or null for a run-time pool entry.
DefaultColor* TableRow(int32_t index) {
    if (index >= 1 && index <= kEditorColorCount) return &Settings().base[index - 1];
    if (index <= -1 && index >= -kEditorColorCount) return &Settings().embedded[-index - 1];
    return nullptr;
}

// The pool holds embedded counterparts right after the editor colors, so -2 becomes
// kEditorColorCount + 2. Positive indexes pass unchanged.
int32_t PoolEntryOf(int32_t index) {
    return index < 0 ? kEditorColorCount - index : index;
}

// The color an index names now; false when it names none.
bool ReadColor(int32_t index, DefaultColor* color) {
    if (const DefaultColor* row = TableRow(index)) {
        *color = *row;
        return true;
    }
    if (index <= 0) return false;
    ColorPoolSink* pool = Settings().pool;
    return pool != nullptr && pool->GetColorEntry(index, color);
}

// Repaints what shows the color: the status and message lines for editor colors 5 and 6,
// every object for the editor colors of frames and lines, else the buffer windows.
void RepaintColor(int32_t index) {
    // Only an editor color can cause the full refresh: 7 passes 0 to RefreshAllViews, while -7
    // passes 1. For 5 and 6 the embedded counterparts repaint nothing.
    const bool base = index >= 1 && index <= kEditorColorCount;
    const int32_t slot = index < 0 ? -index : index;
    if (slot == 5 || slot == 6) {
        if (base && Settings().pool != nullptr) Settings().pool->ApplyStatusLineColors();
        return;
    }
    const bool everywhere = slot == 0 || slot == 7 || slot == 9 || slot == 10 || slot == 11 ||
                            slot == 15 || slot == 27 || slot > 28;
    Ui().RefreshAllViews(nullptr, everywhere && base ? 0 : 1);
}

}  // namespace

// Null detaches the pool. Colors already in the tables are not copied to a new pool here.
void InstallColorPool(ColorPoolSink* pool) {
    Settings().pool = pool;
}

// Refills the tables at once but keeps the pool pointer; it neither writes to the pool nor
// repaints.
void ResetDefaultColorTables() {
    Settings().loaded = false;
    Settings();
}

// Starts from the current color, so parts whose set flag is 0 keep their value. With no flag set
// the color is still written to the pool, but nothing is repainted.
int NXSETDEFAULTCOLOR(int index, int foreground, int set_foreground, int background,
                      int set_background, int font_flags, int set_font_flags) {
    DefaultColor color;
    if (!ReadColor(index, &color)) return kErrInvalidArgument;
    if (set_foreground != 0) color.foreground = uint32_t(foreground);
    if (set_background != 0) color.background = uint32_t(background);
    if (set_font_flags != 0) color.style = StoredStyle(font_flags);
    if (DefaultColor* row = TableRow(index)) *row = color;
    if (ColorPoolSink* pool = Settings().pool) pool->SetColorEntry(PoolEntryOf(index), color);
    if (set_foreground == 0 && set_background == 0 && set_font_flags == 0) return 0;
    RepaintColor(index);
    return 0;
}

int NXGETDEFAULTCOLOR(int index, int* foreground, int* background, int* font_flags) {
    DefaultColor color;
    if (index >= 1 && index <= kEditorColorCount) {
        color = Settings().base[index - 1];
    } else {
        // Embedded counterparts and run-time colors as the pool holds them.
        ColorPoolSink* pool = Settings().pool;
        // Checked before the pool is asked, because PoolEntryOf would turn -(kEditorColorCount +
        // 1) into 2 * kEditorColorCount + 1, a valid-looking run-time entry.
        if (index == 0 || index < -kEditorColorCount) return kErrInvalidArgument;
        if (pool == nullptr || !pool->GetColorEntry(PoolEntryOf(index), &color)) {
            // Without a pool entry, an embedded color still comes from its table row; a run-time
            // index fails.
            if (!ReadColor(index, &color)) return kErrInvalidArgument;
        }
    }
    *foreground = int(color.foreground);
    *background = int(color.background);
    *font_flags = ExternalStyle(color.style);
    return 0;
}

namespace {

// One optional part of 247: "" or -1 keep it; else the integer. Non-zero: the number error.
int PopColorPart(ValueMemory* vm, int32_t* value, int32_t* set) {
    const lstr* text = nullptr;
    int status = PopString(vm, &text);
    if (status != 0) return status;
    *set = 0;
    if (text->len == 0) return 0;
    status = NumberTextToInt(vm, text, value);
    if (status != 0) return status;
    *set = *value == -1 ? 0 : 1;
    return 0;
}

}  // namespace

// Arguments are index, foreground, background and font flags, with the last on top of the stack.
// Extra ones are discarded and omitted ones keep their part, so a call with the index alone is a
// pure query.
int BuiltinDefaultColor(ValueMemory* vm, int32_t argc) {
    if (argc < 1) return HaltValueError(vm, kErrInvalidArgument);
    for (; argc > 4; --argc) PopCell(vm);
    int32_t values[3] = {0, 0, 0};
    int32_t sets[3] = {0, 0, 0};
    for (int32_t part = argc - 2; part >= 0; --part) {
        const int status = PopColorPart(vm, &values[part], &sets[part]);
        if (status != 0) {
            // Drops the arguments still waiting so the stack stays balanced. If the background
            // (part 1) of four arguments is not a number, flags and background are already popped,
            // leaving the foreground here and the index below.
            for (int32_t i = 0; i < part; ++i) PopCell(vm);
            PopCell(vm);
            return PushBytes(vm, "", 0);
        }
    }
    int32_t index = 0;
    int status = PopIntNumber(vm, &index);
    if (status != 0) return PushBytes(vm, "", 0);
    status = NXSETDEFAULTCOLOR(index, values[0], sets[0], values[1], sets[1], values[2], sets[2]);
    if (status != 0) return HaltValueError(vm, status);
    int foreground = 0, background = 0, flags = 0;
    status = NXGETDEFAULTCOLOR(index, &foreground, &background, &flags);
    if (status != 0) return HaltValueError(vm, status);
    char text[48];
    // Colors print unsigned, so 0xFFFFFFFF appears as 4294967295, not -1. The longest result is 33
    // characters, which fits the buffer.
    std::snprintf(text, sizeof text, "%u %u %d", unsigned(foreground), unsigned(background),
                  flags);
    return PushZString(vm, text);
}

void OpDefaultColor(Interpreter& in) {
    BuiltinDefaultColor(in.vm, in.FetchByte());
}

}  // namespace engine
