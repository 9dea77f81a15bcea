/*
 * Holds two process-wide tables from color slot to color index, which start from constant
 * defaults, are changed one slot at a time and are read through pointers to the live arrays.
 */
#include "engine/display/coloring/color_maps.h"

#include <array>

namespace engine {

namespace {

// Slot:                            0  1   2   3   4   5   6   7   8   9  10  11  12 13  14
constexpr uint8_t kMainDefaults[] = {2, 12, 17, 19, 20, 21, 22, 18, 23, 24, 25, 26, 28, 32, 0};
// Slots 0 to 13 are the main defaults plus 35, so slot 1 is 12 + 35 = 47; slot 14 is 0 in both.
constexpr uint8_t kEmbeddedDefaults[] = {37, 47, 52, 54, 55, 56, 57, 53, 58, 59, 60, 61, 63, 67, 0};
static_assert(sizeof kMainDefaults == kColorSlotCount);
static_assert(sizeof kEmbeddedDefaults == kColorSlotCount);

// The color maps in force: a new record holds the defaults.
struct ColorMaps {
    std::array<uint8_t, kColorSlotCount> main = std::to_array(kMainDefaults);
    std::array<uint8_t, kColorSlotCount> embedded = std::to_array(kEmbeddedDefaults);
};
ColorMaps g_color_maps;

int32_t Store(uint8_t* map, int32_t slot, int32_t color) {
    // The color is cut to one byte, so 300 would be stored as 44.
    if (slot >= 0 && slot < kColorSlotCount) map[slot] = uint8_t(color);
    return slot;
}

}  // namespace

int32_t SetLexerColorMap(int32_t slot, int32_t color) {
    return Store(g_color_maps.main.data(), slot, color);
}
int32_t SetEmbeddedColorMap(int32_t slot, int32_t color) {
    return Store(g_color_maps.embedded.data(), slot, color);
}
const uint8_t* MainColorMap() {
    return g_color_maps.main.data();
}
const uint8_t* EmbeddedColorMap() {
    return g_color_maps.embedded.data();
}
void ResetColorMaps() {
    // Assigns in place, so pointers already handed out stay valid and see the defaults.
    g_color_maps = ColorMaps{};
}

}  // namespace engine
