#include "engine/display/painting/color_sets.h"

#include "engine/display/screen/color_pool.h"
#include "engine/display/screen/edit_screen.h"

namespace engine {

namespace {

// The set the color pool holds: entries 1-35 and their alternates 36-70 as allocated (0), or
// the exchanged pairs below (1).
struct ColorSetInPool {
    uint8_t set = 0;
};
ColorSetInPool g_color_set;

// The base colors that have an alternate set; each pairs with the index 35 higher.
constexpr int32_t kExchangedColors[] = {1,   2,  3,  8,  13, 14, 17, 18, 19, 20, 21,
                                         22, 23, 24, 25, 26, 28, 29, 30, 31, 32};

void ExchangeEntries(int32_t a, int32_t b) {
    int32_t fa = 0, ba = 0, fonta = 0, fb = 0, bb = 0, fontb = 0;
    GetColorEntry(a, &fa, &ba, &fonta);
    GetColorEntry(b, &fb, &bb, &fontb);
    SetColorEntry(a, fb, bb, fontb);
    SetColorEntry(b, fa, ba, fonta);
}

}  // namespace

uint8_t ColorSetInForce() {
    return g_color_set.set;
}

void SelectWindowColorSet(uint8_t set) {
    set = set != 0 ? 1 : 0;
    if (set == g_color_set.set) return;
    for (int32_t index : kExchangedColors) ExchangeEntries(index, index + kEmbeddedColorOffset);
    g_color_set.set = set;
}

}  // namespace engine
