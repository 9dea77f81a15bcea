/*
 * Turns the rows of a difference into what the two buffers show, and keeps their character colors
 * in step with later edits. PairBuffers comes first: it links each buffer to the other's window
 * and makes the color nodes, and a new node brings the editor callbacks with it. ColorAndAlign
 * then walks the rows, inserting padding and setting flags so that both buffers stay on the same
 * line number. From then on the editor drives the code through the free callback functions, which
 * look up the library's one coloring object and pass the call to the method that works on the
 * store.
 */
#include "ext/nxvcs/difference/difference_coloring.h"

#include <algorithm>
#include <new>

#include "api/nxapi.h"
#include "common/property_numbers.h"
#include "ext/nxvcs/difference/changed_pair_colors.h"
#include "ext/nxvcs/difference/difference_rows.h"
#include "ext/nxvcs/difference/nxvcs_exports.h"
#include "ext/nxvcs/editor_text.h"

using namespace ::common;
using namespace ::platform;

namespace nxvcs {
namespace {

// Callback types of the editor's buffers.
constexpr char kCallbackLinesInserted = 0;
constexpr char kCallbackLinesDeleted = 1;
constexpr char kCallbackTextChanged = 3;
constexpr char kCallbackLineColors = 15;

// The editor calls these; nothing may escape into it. When the entries cannot grow with the
// buffer, the buffer's colors are dropped rather than left on the wrong lines.
void LineColorCallback(int32_t buffer_id, int32_t line, uint8_t* colors, int32_t length) {
    if (DifferenceColoring* c = TheDifferenceColoring()) c->ServeLineColors(buffer_id, line, colors, length);
}
// A failed allocation here could leave colors beside lines they do not belong to, so the fallback
// empties the whole buffer's entries. The node and its callbacks stay, and lines can be given
// colors again later.
void LinesInsertedCallback(int32_t buffer_id, int32_t line, int32_t count) {
    DifferenceColoring* c = TheDifferenceColoring();
    if (c == nullptr) return;
    try {
        c->LinesInserted(buffer_id, line, count);
    } catch (const std::bad_alloc&) {
        c->ClearAllColorInfo(buffer_id);
    }
}
void LinesDeletedCallback(int32_t buffer_id, int32_t line, int32_t count) {
    if (DifferenceColoring* c = TheDifferenceColoring()) c->LinesDeleted(buffer_id, line, count);
}
// A missing engine counts as a difference that is not done, so the edit is then ignored and no
// line is recolored.
void TextChangedCallback(int32_t buffer_id, int32_t window_id, int32_t start, int32_t end) {
    DifferenceColoring* c = TheDifferenceColoring();
    const DifferenceEngine* engine = TheDifferenceEngine();
    if (c == nullptr) return;
    try {
        c->TextChanged(buffer_id, window_id, start, end, engine && engine->done());
    } catch (const std::bad_alloc&) {
    }
}

// The editor takes callbacks as untyped pointers, so the compiler cannot check a signature here.
// Each function passed in must match the callback type it is registered under.
void* Callback(auto function) {
    return reinterpret_cast<void*>(function);
}

// Marks line `line` of the current view with one flag, clearing the other difference flags.
void MarkLine(int32_t line, int flag) {
    GoToLine(line);
    NXSETLINEFLAGS(0, flag, kDifferenceFlags);
}

// A padding line after line `after` of the current view.
void InsertPadding(int32_t after) {
    // Both calls below act on the current line: the insertion relies on this move, and the flag
    // call relies on the inserted line having become the current one.
    GoToLine(after);
    NXINSERTLINE(0, kPaddingLineText, -1);
    NXSETLINEFLAGS(0, kFlagPadding, kDifferenceFlags);
}

}  // namespace

// Must run once per node, which is why callers go by the `created` result of the store: the
// line-color callback is a single slot that is set, but the other three are added, and a second
// call would add them again. FreeAllColorInfo is the counterpart.
void DifferenceColoring::NodeMade(int32_t buffer_id) {
    NXCALLBACKSET(buffer_id, kCallbackLineColors, Callback(&LineColorCallback));
    NXCALLBACKADD(buffer_id, kCallbackLinesInserted, Callback(&LinesInsertedCallback), 0, 0);
    NXCALLBACKADD(buffer_id, kCallbackLinesDeleted, Callback(&LinesDeletedCallback), 0, 0);
    NXCALLBACKADD(buffer_id, kCallbackTextChanged, Callback(&TextChangedCallback), 0, 0);
    text_change_registered_ = true;
}

void DifferenceColoring::PairBuffers(int32_t view_a, int32_t view_b) {
    CurrentViewScope keep_view;
    struct Side {
        int32_t buffer, window, lines;
    } sides[2];
    const int32_t views[2] = {view_a, view_b};
    for (int i = 0; i < 2; ++i) {
        MakeViewCurrent(views[i]);
        sides[i] = {NXPROPGETI(0, kPropBufferId), NXPROPGETI(0, kPropWindowId),
                    NXPROPGETI(0, kPropLineCount)};
    }
    // The link is crosswise and mixes two kinds of id: the key is a buffer, the value the other
    // side's window. TextChanged needs exactly this, as it is told the edited buffer and has to
    // color against a window.
    pairs_.Set(sides[0].buffer, sides[1].window);
    pairs_.Set(sides[1].buffer, sides[0].window);
    for (const Side& side : sides) {
        bool created = false;
        ColorInfoStore::Node& node = store_.Obtain(side.buffer, &created);
        // Entries are indexed by line number from 1, so 10 lines need indexes 0 to 10; the count
        // of 12 leaves one spare. The node reference is used up before the next Obtain, which may
        // move the nodes as the store's vector grows.
        ColorInfoStore::Reserve(node, std::max(side.lines, 0) + 2);
        if (created) NodeMade(side.buffer);
    }
}

void DifferenceColoring::SetLineColorInfo(int32_t buffer_id, int32_t line,
                                          std::vector<uint8_t> block, int32_t length) {
    bool created = false;
    store_.SetLine(buffer_id, line, std::move(block), length, &created);
    // A buffer that never went through PairBuffers gets its callbacks here, with its first colored
    // line.
    if (created) NodeMade(buffer_id);
}

// Rows and lines are tied by line = padded + r. A one-sided row adds one padding line to the other
// buffer, so both still advance by one line per row. Only a block of very different pairs takes
// more lines than rows, and `padded` carries that surplus to all later rows. Rows must therefore
// be applied from the top down, each at its final line number.
void DifferenceColoring::ColorAndAlign(const std::vector<int32_t>& rows, int32_t row_count,
                                       int32_t view_a, int32_t view_b, int32_t gauge_window,
                                       uint32_t options, LineComparer& comparer) {
    CurrentViewScope keep_view;
    MakeViewCurrent(view_a);
    const int32_t modified_a = NXPROPGETI(0, kPropModified);
    const int32_t window_a = NXPROPGETI(0, kPropWindowId);
    MakeViewCurrent(view_b);
    const int32_t modified_b = NXPROPGETI(0, kPropModified);
    const int32_t window_b = NXPROPGETI(0, kPropWindowId);
    Gauge gauge(gauge_window);
    gauge.Start("Color Progress");

    auto in_a = [view_a](auto action) { MakeViewCurrent(view_a); action(); };
    auto in_b = [view_b](auto action) { MakeViewCurrent(view_b); action(); };
    // Row 0 is not used, and the smaller of the two counts keeps the walk inside the vector
    // whatever row_count says.
    const int32_t last = std::min<int32_t>(row_count, static_cast<int32_t>(rows.size()));
    int32_t padded = 0;  // padding lines each buffer got from changed blocks so far
    int32_t r = 1;
    while (r < last) {
        if (gauge.present() && row_count > 0) {
            // The product is formed in 64 bits because r * 100 would overflow 32 bits beyond about
            // 21 million rows. The gauge moves only on multiples of five: row 150 of 1000 gives 15
            // and sets it, row 160 gives 16 and does not.
            const int32_t percent = static_cast<int32_t>(int64_t(r) * 100 / row_count);
            if (percent % 5 == 0) gauge.Set(percent);
        }
        const int32_t line = padded + r;
        switch (rows[r]) {
            case kRowOnlyB:
                in_a([&] { InsertPadding(line - 1); });
                in_b([&] { MarkLine(line, kFlagOneSide); });
                ++r;
                continue;
            case kRowOnlyA:
                in_b([&] { InsertPadding(line - 1); });
                in_a([&] { MarkLine(line, kFlagOneSide); });
                ++r;
                continue;
            case kRowChanged:
                break;
            default:
                in_a([&] { GoToLine(line); });
                in_b([&] { GoToLine(line); });
                ++r;
                continue;
        }
        // Pairs that are equal under the word-difference options get neither flag nor colors, but
        // still use up their row, so the line numbers stay in step.
        if (options != 0 && comparer.EqualNormalized(view_a, line, view_b, line, options)) {
            ++r;
            continue;
        }
        // Zero means that the pair can be shown side by side; another result sends it into the
        // block handling below.
        if (UpdateChangedPairColors(window_a, line, window_b, line, 1) == 0) {
            in_a([&] { MarkLine(line, kFlagChangedPair); });
            in_b([&] { MarkLine(line, kFlagChangedPair); });
            ++r;
            continue;
        }
        // A run of pairs too different to show side by side: A shows its lines then padding,
        // B padding then its lines.
        int32_t end = r + 1;
        // Line numbers here use the unchanged `padded`, as nothing has been inserted for this
        // block yet. The pair that ends the run is looked at again by the outer loop, at its
        // shifted line.
        while (end < last && rows[end] == kRowChanged &&
               UpdateChangedPairColors(window_a, padded + end, window_b, padded + end, 1) != 0)
            ++end;
        const int32_t count = end - r;
        for (int32_t i = r; i < end; ++i) {
            in_a([&] { MarkLine(padded + i, kFlagOneSide); });
            in_b([&] { InsertPadding(padded + i - 1); });
        }
        for (int32_t i = r; i < end; ++i) {
            in_b([&] { MarkLine(padded + count + i, kFlagOneSide); });
            in_a([&] { InsertPadding(padded + count + i - 1); });
        }
        padded += count;
        r = end;
    }
    if (gauge.present()) gauge.Force(100);
    // Padding and flags are not the user's edits, so each buffer gets back the modified state read
    // before the first insertion.
    MakeViewCurrent(view_a);
    NXPROPSETI(0, kPropModified, modified_a);
    MakeViewCurrent(view_b);
    NXPROPSETI(0, kPropModified, modified_b);
}

// Switches only the fetching of colors. The stored blocks stay and go on following inserted and
// deleted lines, so switching on again needs no new comparison.
void DifferenceColoring::SetIntraLineColoring(bool on, int32_t buffer_id) {
    NXCALLBACKSET(buffer_id, kCallbackLineColors, on ? Callback(&LineColorCallback) : nullptr);
    NXBUFREFRESH(buffer_id, 1);
}

void DifferenceColoring::SetTextChangeCallback(bool on, int32_t buffer_id) {
    if (on) {
        if (text_change_registered_) return;
        NXCALLBACKADD(buffer_id, kCallbackTextChanged, Callback(&TextChangedCallback), 0, 0);
        text_change_registered_ = true;
        return;
    }
    // Twice, so that a second registration goes too.
    NXCALLBACKREMOVE(buffer_id, kCallbackTextChanged, Callback(&TextChangedCallback));
    NXCALLBACKREMOVE(buffer_id, kCallbackTextChanged, Callback(&TextChangedCallback));
    text_change_registered_ = false;
}

void DifferenceColoring::ClearAllColorInfo(int32_t buffer_id) {
    store_.ClearAll(buffer_id);
}

// Taking the node away together with the callbacks matters: the next PairBuffers or
// SetLineColorInfo then finds no node, makes one and registers the callbacks afresh.
// ClearAllColorInfo keeps both.
void DifferenceColoring::FreeAllColorInfo(int32_t buffer_id) {
    pairs_.Clear(buffer_id);
    NXCALLBACKSET(buffer_id, kCallbackLineColors, nullptr);
    NXCALLBACKREMOVE(buffer_id, kCallbackLinesInserted, Callback(&LinesInsertedCallback));
    NXCALLBACKREMOVE(buffer_id, kCallbackLinesDeleted, Callback(&LinesDeletedCallback));
    NXCALLBACKREMOVE(buffer_id, kCallbackTextChanged, Callback(&TextChangedCallback));
    store_.Remove(buffer_id);
}

void DifferenceColoring::Release() {
    store_.RemoveAllNodes();
}

void DifferenceColoring::ServeLineColors(int32_t buffer_id, int32_t line, uint8_t* colors,
                                         int32_t length) {
    store_.Serve(buffer_id, line, colors, length);
}

void DifferenceColoring::LinesInserted(int32_t buffer_id, int32_t line, int32_t count) {
    store_.LinesInserted(buffer_id, line, count);
}

void DifferenceColoring::LinesDeleted(int32_t buffer_id, int32_t line, int32_t count) {
    store_.LinesDeleted(buffer_id, line, count);
}

// Recolors each line touched by the edit against the same line number in the partner window, which
// works because the padding keeps both buffers aligned. While a run is going on the engine reports
// not done, so the padding the run itself inserts causes no recoloring.
void DifferenceColoring::TextChanged(int32_t buffer_id, int32_t window_id, int32_t start,
                                     int32_t end, bool difference_done) {
    if (!difference_done) return;
    CurrentViewScope keep_view;
    char position[160] = {};
    NXSAVEPOS(window_id, position, 0);
    const int32_t partner = pairs_.PartnerOf(buffer_id);
    NXGOTOPOINT(window_id, start, 0, -1);
    NXPROPSETI(0, kPropCurrentView, window_id);
    const int32_t lines = NXPROPGETI(0, kPropLineCount);
    // The walk covers lines that begin at or before `end`. For an edit from 100 to 130 and lines
    // beginning at 90, 120 and 150, the first two are recolored and the third stops the loop. The
    // step limit ends the walk even if moving down never reports the bottom.
    for (int32_t steps = 0; steps <= lines; ++steps) {
        NXBEGINLINE(0);
        if (NXQOFFSET(0) > end) break;
        const int32_t line = NXPROPGETI(0, kPropLineNumber);
        UpdateChangedPairColors(window_id, line, partner, line, 0);
        if (NXDOWN(0, 1) != 0) break;
    }
    NXRESTOREPOS(window_id, position);
}

// The test-support function (testing/difference_coloring_testing.h).

int32_t PartnerOf(const DifferenceColoring& coloring, int32_t buffer_id) {
    return coloring.pairs_.PartnerOf(buffer_id);
}

}  // namespace nxvcs
