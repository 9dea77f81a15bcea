/*
 * Finds how many pixels the widest line of a window's buffer takes and hands the width to the
 * macro in the window's scale unit. The layout is worked out once per call, and then the walk over
 * the lines measures each one by it. Text is measured in a space that is set up for the window
 * before the walk and released after it, so the helpers that measure work only between those two
 * calls.
 */
#include "desktop/objects/builtins/widest_line_builtin.h"

#include <algorithm>
#include <string_view>

#include "common/error_codes.h"
#include "common/property_numbers.h"
#include "desktop/frontend/picture_source.h"
#include "desktop/frontend/windows/window_object_geometry.h"
#include "desktop/objects/builtins/column_stop_builtins.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/windows/object_coordinates.h"
#include "engine/display/rows/picture_line_prefix.h"
#include "engine/display/screen/edit_screen.h"
#include "engine/editing/buffer_record.h"
#include "engine/editing/buffer_text.h"
#include "engine/editing/position_record.h"
#include "engine/editing/position_updates.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/window_record.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"
#include "engine/storage/line_reading.h"
#include "engine/storage/line_walk.h"

namespace desktop {

namespace {

// Column widths asked for the start of the last column.
constexpr int32_t kColumnsAsked = 100;

// How the lines of this window are laid out.
struct LineLayout {
    // At most one of pictures and columns is true; with neither, a line is measured as plain text.
    bool pictures = false;
    int32_t picture_half = 0;  // half the width of the list's picture, pixels
    bool columns = false;
    int32_t last_column = 0;  // where the last column starts, pixels
};

bool HasColumnStops(const WindowRecord* window) {
    return window->edit_screen != nullptr && window->edit_screen->column_stops != nullptr;
}

// The column widths added up until one is 0, in pixels.
int32_t LastColumnStart(WindowRecord* window) {
    // Widths of 30, 40, 0 and 50 add up to 70, as the 0 ends the sum. A failed query ends it too.
    // The total is converted once after the loop, so rounding does not build up by column.
    int32_t sum = 0;
    for (int32_t i = 0; i < kColumnsAsked; ++i) {
        int32_t width = 0;
        if (GetObjectColumnStop(window, i, &width) != 0 || width == 0) break;
        sum += width;
    }
    return TwipsToPixelsX(GetObjectScaleMode(window, 'S'), sum);
}

LineLayout LayoutOf(WindowRecord* window) {
    LineLayout layout;
    // A picture property wins over column stops. If its image cannot be found, lines are still
    // read as having a picture prefix, with a half width of 0.
    const int32_t picture = int32_t(GetPropertyField(window->property_words, kPropPicture));
    if (picture != 0) {
        layout.pictures = true;
        PictureImage image;
        if (FindPictureImage(picture, &image)) layout.picture_half = image.width / 2;
    } else if (HasColumnStops(window)) {
        layout.columns = true;
        layout.last_column = LastColumnStart(window);
    }
    return layout;
}

// The measured width of text in the kept measuring space.
int32_t Measure(std::string_view text) {
    // Passes no window, so it depends on the window set up by the 'I' call in WidestLinePixels.
    return text.empty() ? 0 : MeasureObjectText(nullptr, text, 'C');
}

int32_t LineWidth(std::string_view line, const LineLayout& layout) {
    if (line.empty()) return 0;
    if (layout.pictures) {
        // Starting at 1 skips the flag character unless the prefix parser moves the offset
        // further.
        int32_t offset = 1, indent = 0, picture = 0;
        ParsePictureLinePrefix(reinterpret_cast<const uint8_t*>(line.data()), int32_t(line.size()),
                               &offset, &indent, &picture);
        return Measure(line.substr(size_t(offset))) + TwipsToPixelsX(kScaleModeTwips, indent) +
               layout.picture_half;
    }
    if (layout.columns) {
        // After the flag character, "ab\tcd" measures only "cd" and adds the last column's start.
        // A line without a tab has its whole text measured from that same start, so one holding
        // just the flag character still counts last_column.
        const size_t tab = line.rfind('\t');
        const std::string_view last = tab == std::string_view::npos ? line.substr(1)
                                                                    : line.substr(tab + 1);
        return Measure(last) + layout.last_column;
    }
    return Measure(line.substr(1));
}

// The widest line from line 1 on with the measuring space already kept; 0 when a line cannot
// be read.
int32_t WidestOfLines(const PositionRecord* view, const LineLayout& layout) {
    TextStore& store = *view->buffer->text;
    // The walk moves this local position, so the view's own place in the buffer stays where it
    // was.
    LinePosition line = LineOf(*view);
    if (PositionAtFirstLine(TextCache(), &line, store) < 0 || line.line_number == 0) return 0;
    int32_t widest = 0;
    for (;;) {
        const uint8_t* text = nullptr;
        const int64_t length = GetLineText(TextCache(), &text, false, line, store);
        // One unreadable line gives up the maximum found so far, so the caller gets 0 and not a
        // partial width.
        if (length < 0) return 0;
        const std::string_view shown(reinterpret_cast<const char*>(text), size_t(length));
        widest = std::max(widest, LineWidth(shown, layout));
        // Any nonzero result, normally the end of the buffer, ends the walk with the widest line
        // so far.
        if (NextLine(TextCache(), &line, store) != 0) return widest;
    }
}

}  // namespace

int32_t WidestLinePixels(WindowRecord* window) {
    const PositionRecord* view = window != nullptr ? window->current_view : nullptr;
    if (view == nullptr || view->buffer == nullptr || view->buffer->text == nullptr) return 0;
    const LineLayout layout = LayoutOf(window);
    // The 'I' call here and the 'T' call below must stay paired. The walk has several returns, and
    // keeping it in its own function lets each of them reach the 'T' call.
    MeasureObjectText(window, {}, 'I');
    const int32_t widest = WidestOfLines(view, layout);
    MeasureObjectText(window, {}, 'T');
    return widest;
}

int WidestLineBuiltin(Interpreter& in) {
    WindowRecord* window = CurrentWindow();
    // Only a missing window or view halts the macro; a view without a buffer or text goes on and
    // pushes a width of 0.
    if (window == nullptr || window->current_view == nullptr) {
        return in.HaltMacroWithError(kErrNotAllowedOnObject);
    }
    const int32_t pixels = WidestLinePixels(window);
    return PushInt(in.vm, PixelsToTwipsX(GetObjectScaleMode(window, 'S'), pixels));
}

}  // namespace desktop
