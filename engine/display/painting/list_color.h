// The color list views build and paint their rows in. The controls own one color entry that
// every list view shares and set its colors from the painted view's object just before its rows
// are built and painted; they install the source here. Without a source, and for editor-style
// views, list rows use the text color.
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

struct WindowRecord;

// Answers the color index for the window's rows, its colors set for this window now.
using ListColorSource = uint8_t (*)(WindowRecord* window);
// Installs the source (null: none); returns the previous one.
ListColorSource SetListColorSource(ListColorSource source);
// The color index of the list view's rows, prepared for painting them now; kColorText when no
// source is installed.
uint8_t PrepareListColor(WindowRecord* window);

}  // namespace engine
