/*
 * Holds the built-in colors as a compile-time constant table and loads colors into a color pool.
 * Each row pairs an editor color with its embedded-language counterpart, and DefaultColorEntry
 * gives read access to a row by its 1-based number. InitColorTable takes the editor colors from
 * its caller but the embedded ones from the constant table. Nothing here changes at run time, so
 * changed colors have to be kept by the caller and passed in.
 */
#include "engine/macro/modules/default_colors.h"

#include "common/error_codes.h"

namespace engine {

namespace {

// Red sits in the low byte, so Rgb(255, 255, 215) gives 0x00D7FFFF. The parts are not masked: each
// must be 0 to 255, or it spills into the next one.
constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) {
    return r | g << 8 | b << 16;
}
// An Rgb value ends at bit 23, so the top bit alone tells the two kinds apart; System(8) is
// 0x80000008.
constexpr uint32_t System(uint32_t n) {
    return kSystemColorBit | n;
}

constexpr uint32_t kBlack = Rgb(0, 0, 0), kWhite = Rgb(255, 255, 255),
                   kGrey = Rgb(192, 192, 192), kRed = Rgb(255, 0, 0),
                   kQuietBand = Rgb(255, 255, 215);

// The first three arguments are the editor color, the last three its embedded counterpart.
constexpr DefaultColorPair Pair(uint32_t fg, uint32_t bg, int32_t style, uint32_t efg,
                                uint32_t ebg, int32_t estyle) {
    return {{fg, bg, style}, {efg, ebg, estyle}};
}
// The common rows.
constexpr DefaultColorPair kPlain = Pair(kBlack, kWhite, 0, kBlack, kGrey, 0);
constexpr DefaultColorPair kDark = Pair(kBlack, kBlack, 0, kBlack, kGrey, 0);

// A row's position is its color number minus one, so rows cannot be reordered or removed without
// renumbering the colors. The array bound rejects a surplus row, but a missing one compiles and
// leaves the last entry all zero.
constexpr DefaultColorPair kTable[kEditorColorCount] = {
    Pair(kBlack, kGrey, 0, kGrey, Rgb(128, 0, 0), 0),                 // 1
    Pair(kBlack, kWhite, 0, kBlack, kGrey, 0),                        // 2
    // The cursor line (3) lies on a quiet band and keeps its text's own colors; its selected
    // part (4) is drawn as any selection is.
    Pair(kBlack, kQuietBand, 0, kBlack, kGrey, 0),                    // 3
    Pair(kBlack, kGrey, 0, kGrey, Rgb(128, 0, 0), 0),                 // 4
    Pair(System(8), System(5), 0, kBlack, kGrey, 0),                  // 5
    Pair(System(8), System(5), 0, kBlack, kGrey, 0),                  // 6
    kPlain,                                                           // 7
    Pair(kBlack, kGrey, 0, kBlack, kGrey, 0),                         // 8
    Pair(kWhite, kRed, 0, kBlack, kGrey, 0),                          // 9
    Pair(kWhite, kRed, 0, kBlack, kGrey, 0),                          // 10
    kPlain,                                                           // 11
    kPlain,                                                           // 12
    Pair(Rgb(0, 0, 255), kWhite, 0, kWhite, kGrey, 0),                // 13
    Pair(Rgb(0, 0, 128), kWhite, 0, kWhite, kGrey, 0),                // 14
    kPlain,                                                           // 15
    kPlain,                                                           // 16
    Pair(Rgb(128, 0, 128), kWhite, 1, Rgb(128, 0, 128), kGrey, 1),    // 17
    kPlain,                                                           // 18
    Pair(Rgb(128, 128, 0), kWhite, 0, Rgb(128, 128, 0), kGrey, 0),    // 19
    Pair(Rgb(128, 128, 0), kWhite, 0, Rgb(128, 128, 0), kGrey, 0),    // 20
    Pair(Rgb(0, 128, 0), kWhite, 2, Rgb(0, 128, 0), kGrey, 2),        // 21
    Pair(Rgb(0, 128, 128), kWhite, 1, Rgb(0, 128, 128), kGrey, 1),    // 22
    kPlain,                                                           // 23
    Pair(kBlack, kWhite, 1, kBlack, kGrey, 1),                        // 24
    kPlain,                                                           // 25
    kPlain,                                                           // 26
    Pair(kBlack, kWhite, 0, kWhite, kGrey, 0),                        // 27
    // Function names (28) and the lexers' last class (32) are text drawn among other text: a
    // black background would hide it, so they take the window's white as the other text does.
    Pair(kBlack, kWhite, 1, kBlack, kGrey, 1),                        // 28
    kDark,                                                            // 29
    Pair(Rgb(128, 0, 0), kGrey, 0, kBlack, kGrey, 0),                 // 30
    Pair(kWhite, kRed, 0, kBlack, kGrey, 0),                          // 31
    kPlain,                                                           // 32
    kDark,                                                            // 33
    kDark,                                                            // 34
    kDark,                                                            // 35
};

}  // namespace

// The number is not checked: n must be 1 to 35. The reference points into the constant table and
// stays valid for the whole run.
const DefaultColorPair& DefaultColorEntry(int32_t n) {
    return kTable[n - 1];
}

// The pool must not be null, and `colors` must hold 35 entries, with editor color n at index n -
// 1.
int32_t InitColorTable(ColorPoolSink* pool, const DefaultColor* colors, bool allocate) {
    if (allocate) {
        for (int32_t n = 1; n <= 2 * kEditorColorCount; ++n) {
            // The allocation stands first in the condition so that it runs for all 70 entries;
            // with the operands swapped, entries 36 to 70 would never be taken. A failure returns
            // before any color is set and leaves the entries taken so far in the pool.
            if (pool->AllocColorEntry() != n && n <= kEditorColorCount) {
                return kErrNotEnoughMemory;
            }
        }
        // Editor color 1 has its embedded counterpart in entry 36, color 35 in entry 70.
        for (int32_t n = 1; n <= kEditorColorCount; ++n) {
            pool->SetColorEntry(n + kEditorColorCount, kTable[n - 1].embedded);
        }
    }
    // This runs with or without `allocate`, so a later call without it refreshes entries 1 to 35
    // and leaves the embedded ones alone.
    for (int32_t n = 1; n <= kEditorColorCount; ++n) pool->SetColorEntry(n, colors[n - 1]);
    return 0;
}

}  // namespace engine
