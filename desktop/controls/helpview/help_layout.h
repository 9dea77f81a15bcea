// Laying out one help topic for a width: its text becomes lines of runs (words of one style
// with their spaces, tabs, newlines, the literal character 1, pictures), in device pixels.
//
// Lines wrap before a word (or picture) that would pass the width, unless the line is still
// empty; a paragraph's first line starts at its format's first-line indent plus left indent,
// its other lines at the left indent, both right of the 90-twips margin; indents and tab stops
// are scaled by the viewer's Scale Mul / Scale Div before the conversion to pixels. Fonts are
// not scaled. Trailing lines that hold nothing or start with a newline are dropped.
#pragma once

#include <cstdint>

#include "desktop/controls/helpview/help_view_state.h"
#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

struct HelpLayoutResult {
    int32_t widest = 0;    // widest line in pixels (its right end)
    int32_t offset_y = 0;  // top of the line holding the requested text offset
};

// Lays the state's topic text out for `width` pixels; the view goes to the first line.
HelpLayoutResult LayoutHelpTopic(HelpViewState& state, int32_t text_offset, int32_t width);

// The x (pixels) a tab at `x` moves to in paragraph format `format`.
int32_t AdvanceToTabStop(const HelpViewState& state, int32_t x, int32_t format);

// A twips distance of a paragraph format, scaled.
int64_t ScaledHelpTwips(const HelpViewState& state, int64_t twips);

// Total height of the laid-out lines.
int32_t HelpLayoutHeight(const HelpViewState& state);

}  // namespace desktop
