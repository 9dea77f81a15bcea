// A fresh lexer registry per test, color maps that paint each slot as its own number, and an
// error hook that records what would go to "_clex_error".
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/display/coloring/color_line.h"
#include "engine/display/coloring/color_maps.h"
#include "engine/display/testing/color_maps_testing.h"
#include "engine/display/coloring/lexer_error_hook.h"
#include "engine/display/coloring/lexer_registry.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

class RecordingErrorHook : public LexerErrorHook {
  public:
    bool ErrorMacroExists() override { return exists; }
    void PostErrorMacroCall(std::string_view argument) override { calls.emplace_back(argument); }
    // The code of each call (the text after the file name's zero byte).
    std::vector<int> Codes() const {
        std::vector<int> out;
        for (const std::string& c : calls) out.push_back(std::stoi(c.substr(c.find('\0') + 1)));
        return out;
    }
    bool exists = true;
    std::vector<std::string> calls;
};

// One colored line: a character per byte, the slot as 0-9 and a-d; and the tail state.
struct ColoredLine {
    std::string colors;
    int32_t tail;  // what ColorLine returned
    int32_t next;  // the next line's start state, by the state pass
};

class LexerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetLexerRegistryForTests();
        for (int32_t slot = 0; slot < kColorSlotCount; ++slot) {
            SetLexerColorMap(slot, slot);
            SetEmbeddedColorMap(slot, slot + 35);
        }
        old_hook_ = SetLexerErrorHook(&hook);
    }
    void TearDown() override {
        SetLexerErrorHook(old_hook_);
        ResetColorMaps();
        BeginLexing(nullptr, nullptr, false);
        ResetLexerRegistryForTests();
    }

    LexerDefinition* Load(const std::string& text, const char* name) {
        EXPECT_EQ(LoadLexerText(text, "test.qlx"), 0);
        LexerDefinition* d = FindLexerByName(name, false);
        EXPECT_NE(d, nullptr) << name;
        return d;
    }

    static char SlotChar(uint8_t color) {
        if (color >= 35) color = uint8_t(color - 35);     // embedded map: same letters
        return color < 10 ? char('0' + color) : char('a' + color - 10);
    }

    // Stores the start states with the state pass, then colors the lines in a second pass,
    // each from its stored state, as the display does.
    std::vector<ColoredLine> Color(LexerDefinition* d, const std::vector<std::string>& lines,
                                   int32_t state = 0) {
        const std::vector<int32_t> next = States(d, lines, state);
        BeginLexing(d, nullptr, false);
        std::vector<ColoredLine> out;
        for (size_t n = 0; n < lines.size(); ++n) {
            const std::string& line = lines[n];
            std::vector<uint8_t> colors(line.size() + 1, 0xEE);
            const int32_t tail =
                ColorLine(line.data(), int32_t(line.size()), colors.data(), state);
            EXPECT_EQ(colors[line.size()], 0xEE) << "wrote past the line: " << line;
            std::string shown;
            for (size_t i = 0; i < line.size(); ++i) shown.push_back(SlotChar(colors[i]));
            out.push_back({shown, tail, next[n]});
            state = next[n];
        }
        return out;
    }
    // The start states of the lines after each line, by the state pass.
    std::vector<int32_t> States(LexerDefinition* d, const std::vector<std::string>& lines,
                                int32_t state = 0) {
        BeginLexing(d, nullptr, false);
        std::vector<int32_t> out;
        for (const std::string& line : lines) {
            state = ComputeLineEndState(line.data(), int32_t(line.size()), state, nullptr);
            out.push_back(state);
        }
        return out;
    }

    RecordingErrorHook hook;

  private:
    LexerErrorHook* old_hook_ = nullptr;
};

}  // namespace engine
