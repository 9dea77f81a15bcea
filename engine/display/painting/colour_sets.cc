#include "engine/display/painting/colour_sets.h"

#include "engine/display/screen/colour_pool.h"
#include "engine/display/screen/edit_screen.h"

namespace {

// The set the colour pool holds: entries 1-35 and their alternates 36-70 as allocated (0), or
// the exchanged pairs below (1).
uint8_t g_set_in_force = 0;

// The base colours that have an alternate set; each pairs with the index 35 higher.
constexpr int32_t kExchangedColours[] = {1,  2,  3,  8,  13, 14, 17, 18, 19, 20, 21,
                                         22, 23, 24, 25, 26, 28, 29, 30, 31, 32};

void ExchangeEntries(int32_t a, int32_t b) {
    int32_t fa = 0, ba = 0, fonta = 0, fb = 0, bb = 0, fontb = 0;
    GetColorEntry(a, &fa, &ba, &fonta);
    GetColorEntry(b, &fb, &bb, &fontb);
    SetColorEntry(a, fb, bb, fontb);
    SetColorEntry(b, fa, ba, fonta);
}

}  // namespace

uint8_t ColourSetInForce() {
    return g_set_in_force;
}

void SelectWindowColorSet(uint8_t set) {
    set = set != 0 ? 1 : 0;
    if (set == g_set_in_force) return;
    for (int32_t index : kExchangedColours) ExchangeEntries(index, index + kEmbeddedColourOffset);
    g_set_in_force = set;
}
