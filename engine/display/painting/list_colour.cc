/*
 * Sends each request for the list row colour through one shared function pointer, asked anew at
 * every call.
 */
#include "engine/display/painting/list_colour.h"

#include <utility>

#include "engine/display/screen/edit_screen.h"

namespace {

ListColourSource g_source = nullptr;

}  // namespace

ListColourSource SetListColourSource(ListColourSource source) {
    return std::exchange(g_source, source);
}

uint8_t PrepareListColour(WindowRecord* window) {
    return g_source != nullptr ? g_source(window) : kColourText;
}
