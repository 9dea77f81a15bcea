// Color search: finding text by the color the color coding gives it, and the line images
// with colors it walks (shared with printing and queries). Built-in 466 searches; built-in
// 468 reads and sets the cursor line's flags.
//
// The search marks the colors of its set through the color pool's search flags for the
// walk's duration and clears them on every way out.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/editing/buffer_record.h"
#include "engine/editing/position_record.h"
#include "engine/storage/engine_namespace.h"
#include "engine/storage/line_position.h"

namespace engine {

struct ValueMemory;

// Bits of a color-search set (each names one color of the table).
inline constexpr int32_t kSearchComment = 0x20;

// Sets (value 1) or clears (0) the search flag of every color named by the set.
void SetColorSearchFlags(int32_t search_set, uint8_t value);

// The search flag of a color; the comment color stands in for it when default option 30 asks
// to treat embedded (1) or non-embedded (2) text as comment.
uint8_t ColorSearchFlagOfPair(uint8_t color, int32_t start_state, int32_t tail_state);

// The results of GetColoredLineImage.
inline constexpr int kColoredLine = 0;
inline constexpr int kImaginaryLine = 1;
inline constexpr int kNoLexer = 2;

struct ColoredLineImage {
    std::vector<uint8_t> text;     // tabs expanded
    std::vector<uint8_t> colors;   // one per character of text
    int32_t start_state = 0;       // the line's stored start state
    int32_t tail_state = 0;        // the state past the line's end
};

// The line's text and colors as the display colors them: kColoredLine, kImaginaryLine
// (text only), kNoLexer, or a negative read error.
int GetColoredLineImage(BufferRecord* buffer, const LinePosition& line, ColoredLineImage* out);

// The search flag of the color at a 1-based column of the line.
uint8_t GetColorAtColumn(BufferRecord* buffer, const LinePosition& line, int32_t column);

// Option bits of the color search (alphabet "-ONTG").
inline constexpr int32_t kSearchBackward = 0x1;
inline constexpr int32_t kSearchFind = 0x2;
inline constexpr int32_t kSearchFindNot = 0x4;
inline constexpr int32_t kSearchTest = 0x8;
inline constexpr int32_t kSearchGet = 0x10;

// The search itself on the view's buffer: 0 and the view moved to the hit, kErrStringNotFound,
// or (T and G) the value to push in *value with 1 returned.
int ColorSearch(PositionRecord* view, int32_t search_set, int32_t options, int32_t* value);

// Built-ins 466 and 468 (argc: the number of arguments given).
int ColorSearchBuiltin(ValueMemory* vm, int32_t argc);
int LineFlagsBuiltin(ValueMemory* vm, int32_t argc);

// Installs built-ins 466 and 468 into the interpreter's cells (engine start).
void InstallRecolorBuiltins();

}  // namespace engine
