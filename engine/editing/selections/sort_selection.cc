#include "engine/editing/selections/sort_selection.h"

#include <algorithm>
#include <span>
#include <vector>

#include "common/chars.h"
#include "common/error_codes.h"
#include "engine/editing/buffer_text.h"
#include "engine/editing/macro_services.h"
#include "engine/editing/position_updates.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/refresh_flags.h"
#include "engine/editing/selections/selection_marks.h"
#include "engine/editing/selections/selections.h"
#include "engine/editing/window_call.h"
#include "engine/storage/block_image.h"
#include "engine/storage/line_edit.h"
#include "engine/storage/line_numbers.h"
#include "engine/storage/line_reading.h"
#include "engine/storage/text_store.h"

namespace engine {

namespace {

// The view lines and cursor column are drawn again.
constexpr uint32_t kRepaintSortedView = 0x3;
// Lines written between two looks at the break key.
constexpr int32_t kBreakPollLines = 4096;

SortKey KeyFromBits(int32_t bits, const SortNumberRules& numbers) {
    SortKey key;
    key.direction = (bits & kSortDescending) ? -1 : 1;
    if (bits & kSortFoldUpper) key.text_compare = SortTextCompare::kFoldUpper;
    if (bits & kSortFoldLower) key.text_compare = SortTextCompare::kFoldLower;
    if (bits & kSortNumbers) key.kind = SortKeyKind::kNumber;
    if (bits & kSortPaths) key.kind = SortKeyKind::kPath;
    key.numbers = &numbers;
    return key;
}

// The first copy goes in alone, with a line end added to it and to the line before it when
// that lacks one (the buffer's last line).
int WriteFirstCopy(EditBuffer& b, LinePosition* at, TextStore& from, const LinePosition& line) {
    BlockCache& cache = TextCache();
    const uint8_t* text = nullptr;
    uint32_t flags = 0;
    int64_t n = ResidentLineText(cache, line, &text, &flags);
    if (n < 0) {
        n = GetLineText(cache, &text, true, line, from);
        if (n < 0) return int(n);
        flags = CurrentLineInfo().flags & kLineFlagsMask;
    }
    n = StripLineEnds(text, n, from);
    // A private copy: the text may sit in the shared line buffer, which the insert reuses.
    const std::vector<uint8_t> copy(text, text + n);
    int rc;
    {
        EditBatch batch(b);
        rc = hinsertlineb(b, at, copy.data(), n, true, nullptr);
    }
    if (rc < 0) return rc;
    const uint32_t kept = CopiedLineFlags(b, flags);
    if (kept != kLineInserted) rc = SetLineFlagBits(b, *at, kept, 0, 0);
    return rc;
}

// Copies the lines in the given order after the insertion point, which moves onto each copy.
// As with a copied run of lines, the copies are one undo record: undoing removes them all.
// After the first, they go in as listed runs between two looks at the break key, each filling
// whole blocks; every copy ends its line, as each lies among the others.
int WriteSortedCopies(BufferRecord* destination, LinePosition at, BufferRecord* source,
                      std::span<const LinePosition> sorted) {
    BlockCache& cache = TextCache();
    TextStore& from = *source->text;
    TextStore& to = *destination->text;
    BufferEdit edit(destination);
    EditBuffer& b = edit.edit();
    UndoRecorder* const undo = b.undo;
    const bool recording = undo != nullptr && undo->Recording();
    int64_t first_offset = 0;
    int32_t first_down = 0;
    if (recording) {
        const int rc = QueryPoint(cache, &first_offset, &first_down, at, to);
        if (rc < 0) return rc;
    }
    b.undo = nullptr;
    int rc = 0;
    int32_t written = 0;
    if (!sorted.empty()) {
        rc = WriteFirstCopy(b, &at, from, sorted.front());
        if (rc == 0) written = 1;
    }
    while (rc == 0 && size_t(written) < sorted.size()) {
        if ((written + 1) % kBreakPollLines == 0 && (rc = Macros().CheckBreakKey()) < 0) break;
        // Up to the next look at the break key.
        const size_t next_poll = size_t((written + 1) / kBreakPollLines + 1) * kBreakPollLines - 1;
        const size_t end = std::min(sorted.size(), next_poll);
        int32_t copied = 0;
        rc = CopyLineList(b, &at, from, sorted.subspan(size_t(written), end - size_t(written)),
                          &copied);
        written += copied;
    }
    b.undo = undo;
    if (recording && written > 0) {
        int64_t last_offset = 0;
        int32_t last_down = 0;
        int status = QueryPoint(cache, &last_offset, &last_down, at, to);
        if (status >= 0) status = undo->LinesCopied(first_offset, first_down, last_offset, last_down);
        if (status < 0) undo->RecordLost();  // the copies stay: the log must go with them
    }
    return rc;
}

}  // namespace

int32_t SortOptionBits(std::string_view options) {
    int32_t bits = 0;
    for (size_t i = 0; i < options.size(); ++i) {
        const char c = char(UpperByte(uint8_t(options[i])));
        if (IsBlankOrTab(c)) continue;
        switch (c) {
            case 'A':
                bits &= ~kSortDescending;
                break;
            case 'D':
                bits |= kSortDescending;
                break;
            case 'E':
                bits &= ~(kSortFoldLower | kSortFoldUpper);
                break;
            case 'I':
                bits = (bits & ~kSortFoldUpper) | kSortFoldLower;
                break;
            case '1':
                bits = (bits & ~kSortFoldLower) | kSortFoldUpper;
                break;
            case '-': {
                if (++i >= options.size()) return kErrInvalidArgument;
                const char kind = char(UpperByte(uint8_t(options[i])));
                if (kind == 'N') {
                    bits = (bits & ~kSortPaths) | kSortNumbers;
                } else if (kind == 'F') {
                    bits = (bits & ~kSortNumbers) | kSortPaths;
                } else {
                    return kErrInvalidOption;
                }
                break;
            }
            default:
                return kErrInvalidOption;
        }
    }
    return bits;
}

int SortSelectedLines(PositionRecord* begin, int32_t bits, const SortNumberRules& numbers) {
    PositionRecord* view = TextView(CurrentWindow());
    if (view != nullptr) MarkViewRefresh(view, kRepaintSortedView);
    SortKey key = KeyFromBits(bits, numbers);
    int rc = PrepareSelectionOp(begin, kAllowLine | kAllowChar);
    if (rc < 0) return rc;
    const SelectionOpContext op = SelectionOp();
    if (op.type == 0) return kErrTextNotSelected;  // the error handler chose to go on
    if (op.view == nullptr || op.view_buffer->text == nullptr) return kErrNotAllowedOnObject;
    BufferRecord* source = op.buffer;
    key.block = op.type == kSelectionBlock;
    if (key.block) {
        key.start_column = op.begin_column;
        key.width = op.width;
    }
    key.stops = ColumnStops(source);
    SortedLines sorted;
    rc = SortLines(TextCache(), *source->text, LineOf(*op.begin), LineOf(*op.end), key, &sorted);
    if (rc < 0) return rc;
    // The copies go after the selection when the current view shows its buffer, else after
    // the cursor. Lines before the insertion point never move while lines are inserted after
    // it and no blocks are merged, so the references stay good while the copies are written.
    const LinePosition at = op.view_buffer == source ? LineOf(*op.end) : LineOf(*op.view);
    return WriteSortedCopies(op.view_buffer, at, source, sorted.span());
}

int SortSelectionInWindow(int32_t window_id, int32_t handle, int32_t bits,
                          const SortNumberRules& numbers) {
    WindowCall call(window_id);
    if (call.window() == nullptr) return kErrInvalidObjectHandle;
    if (call.view() == nullptr) return Macros().HandleRunTimeError(kErrNotAllowedOnObject);
    if (handle < 0) handle = ActiveSelection();
    const int rc = CheckSelectionHandle(handle, false);
    if (rc < 0) return Macros().HandleRunTimeError(rc);
    return SortSelectedLines(SelectionBegin(handle), bits, numbers);
}

}  // namespace engine
