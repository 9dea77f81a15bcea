/*
 * Compares two opposite lines and stores a color block for each. ReadSide copies a line out of its
 * window, so UpdateChangedPairColors can hold both sides at once although only one view is current
 * at a time. CompareLinePair then fills both blocks, which move into the shared coloring object. A
 * padding line on either side ends the work before any comparison.
 */
#include "ext/nxvcs/difference/changed_pair_colors.h"

#include <string_view>

#include "api/nxapi.h"
#include "common/property_numbers.h"
#include "ext/nxvcs/difference/difference_coloring.h"
#include "ext/nxvcs/difference/line_pair_difference.h"
#include "ext/nxvcs/difference/nxvcs_exports.h"
#include "ext/nxvcs/editor_text.h"

using namespace ::common;
using namespace ::platform;

namespace nxvcs {
namespace {

// One line of a window as the comparison needs it.
struct PairSide {
    bool readable = false;
    int32_t buffer = 0;
    int32_t line = 0;
    bool padding = false;
    Bytes text;
};

PairSide ReadSide(int32_t window, int32_t line) {
    PairSide side;
    MakeViewCurrent(window);
    // The current view is checked after the switch, because a window that did not become current
    // would have another window's line read in its place. `buffer` then stays 0.
    if (window == 0 || CurrentView() != window) return side;
    side.buffer = NXPROPGETI(0, kPropBufferId);
    // Buffer and line are filled in before the range check, so a line out of range still names a
    // buffer to refresh.
    side.line = line;
    if (line < 1 || line > NXPROPGETI(0, kPropLineCount)) return side;
    char position[160] = {};
    // Going to the line moves the cursor, so its position is saved first and put back once flags
    // and text are read.
    NXSAVEPOS(0, position, 0);
    GoToLine(line);
    side.padding = (NXQLINEFLAGS(0) & kFlagPadding) != 0;
    side.text = ReadCurrentLine();
    NXRESTOREPOS(0, position);
    side.readable = true;
    return side;
}

std::string_view View(const Bytes& text) {
    return {reinterpret_cast<const char*>(text.data()), text.size()};
}

// Drops a line's colors, when the buffer has any.
void DropColors(DifferenceColoring& coloring, const PairSide& side) {
    if (coloring.store().Find(side.buffer) != nullptr)
        coloring.SetLineColorInfo(side.buffer, side.line, {}, 0);
}

}  // namespace

int UpdateChangedPairColors(int32_t window_a, int32_t line_a, int32_t window_b, int32_t line_b,
                            int32_t judge) {
    DifferenceColoring* coloring = TheDifferenceColoring();
    if (coloring == nullptr) return kPairUnreadable;
    CurrentViewScope keep_view;
    const PairSide a = ReadSide(window_a, line_a);
    const PairSide b = ReadSide(window_b, line_b);
    if ((a.readable && a.padding) || (b.readable && b.padding)) {
        if (a.readable) DropColors(*coloring, a);
        if (b.readable) DropColors(*coloring, b);
        return kPairHasPadding;
    }
    int result = kPairUnreadable;
    if (a.readable && b.readable) {
        LinePairColors colors;
        // Stands unless CompareLinePair accepts the pair; nothing is stored otherwise.
        result = kPairTooDifferent;
        if (CompareLinePair(View(a.text), View(b.text), judge != 0, &colors)) {
            coloring->SetLineColorInfo(a.buffer, a.line, std::move(colors.a),
                                       static_cast<int32_t>(a.text.size()));
            coloring->SetLineColorInfo(b.buffer, b.line, std::move(colors.b),
                                       static_cast<int32_t>(b.text.size()));
            result = 0;
        }
    }
    // Reached for unreadable and too different pairs as well; 0 marks a side whose window did not
    // become current.
    if (a.buffer != 0) NXBUFREFRESH(a.buffer, 1);
    if (b.buffer != 0) NXBUFREFRESH(b.buffer, 1);
    return result;
}

}  // namespace nxvcs
