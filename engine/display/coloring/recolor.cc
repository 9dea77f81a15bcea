/*
 * Keeps the lexer state stored with each line in step with the text after edits. An edit leaves a
 * modified range in the buffer; the update walks on from just before that range, reads each line
 * with tabs expanded, stores the state the line starts in and works out the one it ends in. It
 * stops when the stored states agree again beyond the range. Relexing then asks for a repaint if
 * needed and passes the range to the registered callbacks, while flushing reports the range
 * without touching any state.
 */
#include "engine/display/coloring/recolor.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/display/coloring/color_line.h"
#include "engine/display/screen/display_flags.h"
#include "engine/editing/buffer_text.h"
#include "engine/editing/position_updates.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/refresh_flags.h"
#include "engine/storage/block_image.h"
#include "engine/storage/line_edit.h"
#include "engine/storage/line_numbers.h"
#include "engine/storage/line_reading.h"
#include "engine/storage/line_walk.h"
#include "engine/storage/tab_columns.h"
#include "engine/storage/text_store.h"

namespace engine {

namespace {

constexpr uint32_t kLexStateMask = 0xFF;
constexpr uint32_t kRefreshAllRows = 0x1;

}  // namespace

bool ReadLineForColoring(BufferRecord* buffer, const LinePosition& line,
                         std::vector<uint8_t>* out) {
    const uint8_t* text = nullptr;
    const int64_t length = GetLineText(TextCache(), &text, false, line, *buffer->text);
    if (length < 0) return false;
    // An empty line is settled before memchr, so the text pointer is not searched when there is
    // nothing to read.
    if (length == 0 || std::memchr(text, '\t', size_t(length)) == nullptr) {
        out->assign(text, text + length);
        return true;
    }
    std::vector<uint8_t> raw(text, text + length);  // the cache may move while expanding
    // The first pass has no output and only measures; the second writes into a buffer of exactly
    // that size.
    const int64_t expanded =
        ExpandTabsInText(nullptr, raw.data(), length, 1, -1, 'E', &buffer->tab_stops, nullptr);
    out->resize(size_t(expanded));
    ExpandTabsInText(out->data(), raw.data(), length, 1, -1, 'E', &buffer->tab_stops, nullptr);
    return true;
}

bool IsColorCoded(const BufferRecord& buffer) {
    return buffer.lexer != nullptr && BufferRecordLength(&buffer) <= 1 &&
           (buffer.display_setting & kDisplayColorCoding) != 0;
}

namespace {

// Stores the state in the line's low flag byte, keeping the other bits. No undo record and no
// note of a modified range: the state is derived from the text, not part of it.
void StoreLineState(BufferRecord* buffer, const LinePosition& line, uint32_t old_flags,
                    int32_t state) {
    EditBuffer edit{TextCache(), *buffer->text, nullptr, nullptr};
    // Only the low byte changes: flags 0x1203 with state 5 become 0x1205.
    SetLineFlagBits(edit, line, (old_flags & ~kLexStateMask) | (uint32_t(state) & kLexStateMask),
                    0, 0);
}

}  // namespace

// Returns 0 when the state of a real line other than current_line changed, else 1; with a null
// current_line every real line counts. The modified range is used up even when the walk stops
// early on a failed read.
int UpdateLineLexStates(BufferRecord* buffer, const LinePosition* current_line) {
    LexerDefinition* server_script = nullptr;
    BeginLexing(const_cast<LexerDefinition*>(buffer->lexer), server_script, false);
    if (!HasModifiedRange(*buffer) || buffer->text == nullptr) return 1;
    BlockCache& cache = TextCache();
    TextStore& store = *buffer->text;
    const int64_t last_modified = buffer->modified_end;
    LinePosition line;
    if (GotoOffsetFromTop(cache, &line, store, buffer->modified_start) != 0) {
        ResetModifiedRange(buffer);
        return 1;
    }
    LinePosition zero;
    InitPositionAtBufferStart(&zero, store);
    // Start on the line before the first changed one (its stored state is the incoming one),
    // never on the top-of-file line.
    LinePosition before = line;
    int32_t state = 0;
    // For a change in the tenth line the walk starts at the ninth with its stored state, whose end
    // state then becomes the tenth's. If only the top-of-file line lies before, the walk starts on
    // the changed line with state 0.
    if (!SameLine(line, zero) && PrevLine(cache, &before, store) == 0 &&
        !SameLine(before, zero)) {
        line = before;
        const int64_t flags = QueryLineFlags(cache, line, store);
        if (flags >= 0) state = int32_t(uint32_t(flags) & kLexStateMask);
    } else if (SameLine(line, zero) && NextLine(cache, &line, store) != 0) {
        ResetModifiedRange(buffer);
        return 1;
    }
    int result = 1;
    bool second_phase = false;
    int64_t previous_start = -1;  // where the line before the walked one starts
    std::vector<uint8_t> text;
    for (;;) {
        // With a range ending at 120 and lines starting at 100, 130 and 160, the line at 130 is
        // still lexed whatever its state; at 160 the previous start, 130, is past the range and
        // the walk may end.
        if (previous_start > last_modified) second_phase = true;
        if (!ReadLineForColoring(buffer, line, &text)) break;
        const int64_t flags = QueryLineFlags(cache, line, store);
        if (flags < 0) break;
        const uint32_t old = uint32_t(flags);
        // An imaginary line takes the state and hands it on unchanged; its text is not lexed, and
        // it neither ends the walk nor affects the result.
        if (old & kLineImaginary) {
            if (int32_t(old & kLexStateMask) != state) StoreLineState(buffer, line, old, state);
        } else {
            if (int32_t(old & kLexStateMask) != state) {
                StoreLineState(buffer, line, old, state);
                if (current_line == nullptr || !SameLine(line, *current_line)) result = 0;
            } else if (second_phase) {
                // The text from here on is unchanged and the line starts in the state it had
                // before, so the lines after it would come out the same. Without this stop each
                // edit would walk to the end of the buffer.
                break;
            }
            state = ComputeLineEndState(reinterpret_cast<const char*>(text.data()),
                                        int32_t(text.size()), state, &server_script);
        }
        previous_start = line.block_base + line.line_offset;
        if (NextLine(cache, &line, store) != 0) break;
    }
    ResetModifiedRange(buffer);
    return result;
}

int RelexModifiedRange(WindowRecord* window) {
    SetCurrentWindow(window);
    PositionRecord* view = window->current_view;
    if (view == nullptr || view->buffer == nullptr) return 1;
    BufferRecord* buffer = view->buffer;
    // Copied now because UpdateLineLexStates resets the range before the callbacks need it.
    const int64_t first = buffer->modified_start;
    const int64_t last = buffer->modified_end;
    const LinePosition current = LineOf(*view);
    const int result = UpdateLineLexStates(buffer, &current);
    if (result == 0) SetGlobalRefreshBits(kRefreshAllRows);
    CallModifiedRangeCallbacks(buffer, window->id, first, last);
    return result;
}

void FlushModifiedRange(WindowRecord* window) {
    PositionRecord* view = window->current_view;
    if (view == nullptr || view->buffer == nullptr) return;
    BufferRecord* buffer = view->buffer;
    const int64_t first = buffer->modified_start;
    const int64_t last = buffer->modified_end;
    // Reset before the callbacks run, so that a range noted while they run is not wiped
    // afterwards.
    ResetModifiedRange(buffer);
    CallModifiedRangeCallbacks(buffer, window->id, first, last);
}

// Returns -1 when the slots are full. Nothing looks for duplicates, so a callback registered twice
// is called twice.
int RegisterModifiedRangeCallback(BufferRecord* buffer, ModifiedRangeCallback callback) {
    if (buffer->range_callback_count >= kBufferCallbackSlots) return -1;
    buffer->range_callbacks[buffer->range_callback_count++] = callback;
    return 0;
}

void CallModifiedRangeCallbacks(BufferRecord* buffer, int32_t window_id, int64_t first,
                                int64_t last) {
    if (first == kNoModifiedOffset || buffer->range_callback_count == 0) return;
    // The callbacks take 32-bit offsets; a range past them reaches to the largest they can
    // hold, so that a callback never sees a range that ends before the change.
    const int32_t first32 = int32_t(std::min<int64_t>(first, INT32_MAX));
    const int32_t last32 = int32_t(std::min<int64_t>(last, INT32_MAX));
    // A callback may switch the current window, so it is remembered here and put back after the
    // last one.
    WindowRecord* window = CurrentWindow();
    for (int32_t i = 0; i < buffer->range_callback_count; ++i)
        buffer->range_callbacks[i](buffer->id, window_id, first32, last32);
    SetCurrentWindow(window);
}

}  // namespace engine
