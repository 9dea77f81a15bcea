// Labels (class nx_label): a caption drawn by the label renderer (markup, mnemonics, alignment,
// word wrap) inside an optional border, or, for a label that has text segments, the segments
// instead of the caption. A label takes no clicks as window-system input: its clicks become the
// object's mouse events.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"
#include "winsys/base/types.h"

namespace desktop {

winsys::MResult LabelWindowProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                                winsys::MParam mp2);

}  // namespace desktop
