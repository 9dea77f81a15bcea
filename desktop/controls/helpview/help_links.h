// Hypertext links of a help view. A link is a run of text in a style with the link flag; it
// goes on across a line end when a line ends and the next begins with link-style text. Its
// target is the link-table entry carried by one of its runs (the run before the "l" code,
// normally its last), found by walking forward through runs of the same style. At most one
// link is highlighted (white on grey); "nextht" and "prevht" move the highlight over the
// visible links and "gotoht" follows it.
#pragma once

#include <cstdint>

#include "desktop/controls/helpview/help_view_state.h"
#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

// Follows (any letter) or highlights (letter "C") the link at (x, y).
void ClickHelpLink(HelpViewState& state, int32_t x, int32_t y, char letter);

// Moves the highlight to the next (or previous) visible link.
void NextHelpLink(HelpViewState& state, bool backwards);

// Follows the highlighted link, else the first visible one; nothing without a visible link.
void FollowHighlightedLink(HelpViewState& state);

// Shows the target of link-table entry `link`; nothing for an index outside the table.
void FollowHelpLinkEntry(HelpViewState& state, int32_t link);

}  // namespace desktop
