// Measuring tabs and laying a tab control out: one row that scrolls (style 0), several rows
// of an equal share of the width (style 1), or one row whose captions are shortened step by
// step until it fits (style 2, which falls back to pictures alone and then to scrolling).
//
// The layout works on the records only; the measurer gives text widths in the control's normal
// and bold fonts and picture sizes, so that the same code runs against a window's presentation
// space and against a fixed-width stand-in in tests.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "desktop/controls/tabs/tab_records.h"
#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

struct TabMeasurer {
    virtual ~TabMeasurer() = default;
    virtual int32_t TextWidth(std::string_view text, bool bold) = 0;
    virtual int32_t CharHeight(bool bold) = 0;
    virtual void PictureSize(int32_t picture, int32_t* width, int32_t* height) = 0;
};

// The caption as drawn without mnemonic marks: each "&" is dropped, "&&" gives one "&"; at most
// kTabMaxDisplayCaption bytes.
std::string StripTabMnemonics(std::string_view caption);

// Measures every tab (widths, picture cells) and the state's font height.
void MeasureAllTabs(TabControlState& s, TabMeasurer& m);

int32_t TabRowHeight(const TabControlState& s);

// The width of a measured tab whose caption is `caption_width` pixels wide.
int32_t TabFullWidth(const TabControlState& s, const TabRecord& t, int32_t caption_width);

// The page rectangle, inclusive (x1, y1) to (x2, y2).
struct TabPageRect {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// Lays the rows out in `area` (inclusive window pixels) and answers the pages' rectangle.
// `reserve` is the room the one row keeps at its right end (48 twips in pixels, plus 8) before
// it scrolls or shortens. Nothing is laid out without tabs (the page rectangle is then the
// area less its frame).
TabPageRect LayoutTabControl(TabControlState& s, TabMeasurer& m, const TabRect& area,
                             int32_t reserve);

// Width of the arrow buttons and the room the scrolled row keeps for them.
inline constexpr int32_t kTabArrowSize = 16;

}  // namespace desktop
