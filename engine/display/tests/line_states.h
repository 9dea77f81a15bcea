// The coloring start states of a buffer's lines, for tests: as stored in the line flags, and
// as a coloring from the top computes them. The two agree whenever re-coloring is correct.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/display/coloring/color_line.h"
#include "engine/editing/buffer_text.h"
#include "engine/storage/engine_namespace.h"
#include "engine/storage/line_reading.h"
#include "engine/storage/line_walk.h"

namespace engine {

// The stored start state of every line from `first` (line 1) to the end.
inline std::vector<int32_t> StoredLineStates(LinePosition first, TextStore& store) {
    std::vector<int32_t> out;
    do out.push_back(int32_t(QueryLineFlags(TextCache(), first, store) & 0xFF));
    while (NextLine(TextCache(), &first, store) == 0);
    return out;
}

// Every line's start state from `first` (line 1) on, colored from the top with the lexer.
inline std::vector<int32_t> LineStatesFromTop(LinePosition first, TextStore& store,
                                              const LexerDefinition* lexer) {
    BeginLexing(const_cast<LexerDefinition*>(lexer), nullptr, false);
    std::vector<int32_t> out;
    int32_t state = 0;
    do {
        out.push_back(state);
        const uint8_t* text = nullptr;
        const int64_t length = GetLineText(TextCache(), &text, false, first, store);
        const std::string copy(reinterpret_cast<const char*>(text), size_t(length));
        state = ComputeLineEndState(copy.data(), int32_t(copy.size()), state, nullptr);
    } while (NextLine(TextCache(), &first, store) == 0);
    return out;
}

}  // namespace engine
