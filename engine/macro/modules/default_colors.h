// The default color table of the editor: 35 editor colors (color-pool entries 1-35) and the
// 35 colors of embedded-language text (entries 36-70, entry n + 35 for editor color n), each
// a foreground, a background and a style (0 plain, 1 and 2 the two font styles). A color is
// red, green and blue, or a system color n kept as n with the top bit set.
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

inline constexpr int32_t kEditorColorCount = 35;
inline constexpr uint32_t kSystemColorBit = 0x80000000u;

struct DefaultColor {
    uint32_t foreground;  // 0x00BBGGRR, or kSystemColorBit | n
    uint32_t background;
    int32_t style;
};

struct DefaultColorPair {
    DefaultColor editor;
    DefaultColor embedded;
};

// Entry n (1 to 35) of the table.
const DefaultColorPair& DefaultColorEntry(int32_t n);

// Where InitColorTable hands the colors (the color pool of the display).
class ColorPoolSink {
  public:
    virtual ~ColorPoolSink() = default;
    // Takes a new pool entry; its number.
    virtual int32_t AllocColorEntry() = 0;
    virtual void SetColorEntry(int32_t entry, const DefaultColor& color) = 0;
    // The entry's color when the entry has been taken; false otherwise (a pool that cannot
    // tell knows no entries beyond the default ones).
    virtual bool GetColorEntry(int32_t entry, DefaultColor* color) = 0;
    // Hands the status-line and message-line colors (editor colors 5 and 6) to the window
    // system after they changed.
    virtual void ApplyStatusLineColors() = 0;
};

// Hands the editor colors (`colors`, 35 entries: the default-color setting) to the pool; with
// `allocate` first takes the entries, which must come out as 1 to 35 (else -2029), and also
// sets the embedded entries 36-70 from the table. 0 or -2029.
int32_t InitColorTable(ColorPoolSink* pool, const DefaultColor* colors, bool allocate);

}  // namespace engine
