// The colour list views build and paint their rows in. The controls own one colour entry that
// every list view shares and set its colours from the painted view's object just before its rows
// are built and painted; they install the source here. Without a source, and for editor-style
// views, list rows use the text colour.
#pragma once

#include <cstdint>

struct WindowRecord;

// Answers the colour index for the window's rows, its colours set for this window now.
using ListColourSource = uint8_t (*)(WindowRecord* window);
// Installs the source (null: none); returns the previous one.
ListColourSource SetListColourSource(ListColourSource source);
// The colour index of the list view's rows, prepared for painting them now; kColourText when no
// source is installed.
uint8_t PrepareListColour(WindowRecord* window);
