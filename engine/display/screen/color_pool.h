// The color pool: every color index written into a row image names a foreground, a
// background, a search flag and a font of the window's font set. Indexes 1-35 are the editor's
// base colors and 36-70 their alternates (allocated in that order at engine start); further
// indexes go to extension libraries and list views. Index 0 is never handed out.
//
// One pool serves the program for its whole life (user-interface thread only); freed indexes
// are reused, most recently freed first.
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

struct ColorEntry {
    int32_t in_use;     // pool bookkeeping
    int32_t free_link;  // pool bookkeeping
    int32_t foreground;  // RGB, red in the low byte
    int32_t background;
    uint8_t search_flag;  // set while a color search looks for this color
    int32_t font_index;   // 0 plain, 1-3 the font set's extra fonts
};

inline constexpr int32_t kBlackRgb = 0x000000;
inline constexpr int32_t kWhiteRgb = 0xFFFFFF;

// A new index (never 0); 0 when memory is short.
int32_t AllocColorIndex();
void FreeColorIndex(int32_t index);
bool IsValidColorIndex(int32_t index);
// Only the low 2 bits of the font index are kept; an invalid index is ignored.
void SetColorEntry(int32_t index, int32_t foreground, int32_t background, int32_t font_index);
// An invalid index gives black on white and leaves *font_index untouched.
void GetColorEntry(int32_t index, int32_t* foreground, int32_t* background, int32_t* font_index);
// These two require a valid index (an invalid one is ignored / reads 0).
void SetColorSearchFlag(int32_t index, uint8_t flag);
uint8_t GetColorSearchFlag(int32_t index);
// Frees every entry (tests and shut-down).
void ReleaseColorPool();

}  // namespace engine
