#include "engine/display/coloring/color_maps.h"

#include <cstring>

namespace {

// Slot:                            0  1   2   3   4   5   6   7   8   9  10  11  12 13  14
constexpr uint8_t kMainDefaults[] = {2, 12, 17, 19, 20, 21, 22, 18, 23, 24, 25, 26, 28, 32, 0};
constexpr uint8_t kEmbeddedDefaults[] = {37, 47, 52, 54, 55, 56, 57, 53, 58, 59, 60, 61, 63, 67, 0};
static_assert(sizeof kMainDefaults == kColorSlotCount);
static_assert(sizeof kEmbeddedDefaults == kColorSlotCount);

uint8_t g_main[kColorSlotCount] = {2, 12, 17, 19, 20, 21, 22, 18, 23, 24, 25, 26, 28, 32, 0};
uint8_t g_embedded[kColorSlotCount] = {37, 47, 52, 54, 55, 56, 57, 53, 58, 59, 60, 61, 63, 67, 0};

int32_t Store(uint8_t* map, int32_t slot, int32_t color) {
    if (slot >= 0 && slot < kColorSlotCount) map[slot] = uint8_t(color);
    return slot;
}

}  // namespace

int32_t SetLexerColorMap(int32_t slot, int32_t color) {
    return Store(g_main, slot, color);
}
int32_t SetEmbeddedColorMap(int32_t slot, int32_t color) {
    return Store(g_embedded, slot, color);
}
const uint8_t* MainColorMap() {
    return g_main;
}
const uint8_t* EmbeddedColorMap() {
    return g_embedded;
}
void ResetColorMaps() {
    std::memcpy(g_main, kMainDefaults, sizeof g_main);
    std::memcpy(g_embedded, kEmbeddedDefaults, sizeof g_embedded);
}
