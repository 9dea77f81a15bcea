// Printing the topic a help viewer shows: a title line in the font named "Topic Font", a black
// rule, and the topic laid out anew for the page's width and the printer's resolution, page
// after page. The layout is made in a printing copy of the view state, so the screen's layout
// and scroll position stay as they are; pictures made for the printer stay with the viewer
// until its file is closed.
// Pictures are drawn as on the screen, stretched to their size for the printer (help_file.h),
// their bottom on the line's baseline.
#pragma once

#include <cstdint>
#include <string_view>

#include "desktop/controls/helpview/help_view_state.h"
#include "desktop/frontend/desktop_namespace.h"
#include "engine/display/printing/print_device.h"

namespace desktop {

// 0, also when no file is open or no topic is shown (nothing is printed); else the first error
// of the print layer: -2092 when no printer can be had, -2038 when the user cancelled between
// pages, or the device's error. The document is always ended once started.
int32_t PrintHelpTopic(HelpViewState& state, std::string_view document_name);

// Prints the topic on an open device (the part of PrintHelpTopic between starting and ending
// the document): 0 or the device's error.
int32_t PrintHelpTopicOn(HelpViewState& state, PrintDevice& device);

}  // namespace desktop
