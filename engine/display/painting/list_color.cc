/*
 * Holds the installed color source in one pointer, so swapping it decides what the next
 * PrepareListColor call asks.
 */
#include "engine/display/painting/list_color.h"

#include <utility>

#include "engine/display/screen/edit_screen.h"

namespace engine {

namespace {

ListColorSource g_source = nullptr;

}  // namespace

ListColorSource SetListColorSource(ListColorSource source) {
    return std::exchange(g_source, source);
}

uint8_t PrepareListColor(WindowRecord* window) {
    return g_source != nullptr ? g_source(window) : kColorText;
}

}  // namespace engine
