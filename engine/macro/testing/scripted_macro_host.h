// ScriptedMacroHost: a MacroHost for tests that records what the core asked for and answers
// from fields the test sets.
#pragma once

#include <string>
#include <vector>

#include "engine/macro/core/macro_host.h"
#include "engine/macro/testing/null_macro_host.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// A test sets the answer fields, runs the code, then reads the lists and counters. Nothing here
// clears them, so they add up over the object's life. Methods not overridden keep the answers of
// NullMacroHost, such as kErrFileNotFound from RunCompiler.
class ScriptedMacroHost : public NullMacroHost {
  public:
    struct Box {
        std::string title;
        std::string text;
    };
    // Error boxes and yes/no questions share this list in call order; an entry does not tell which
    // of the two it was.
    std::vector<Box> boxes;
    std::vector<std::string> warnings;
    std::vector<std::string> message_lines;
    std::vector<std::string> debug_lines;
    // Counts every poll of the break chord, whether or not break_down reports it as held.
    int32_t break_samples = 0;
    bool break_down = false;
    bool yes = false;
    int32_t keyboard_macro_stops = 0;
    std::vector<int32_t> exits;
    // Controls looked up (name, then the selector byte) and the answer given to each.
    std::vector<std::string> control_queries;
    int32_t control_answer = 0;
    int32_t capture_state = 0;
    int32_t timer_kills = 0;
    int32_t capture_releases = 0;

    void ShowErrorBox(std::string_view title, std::string_view text, int32_t) override {
        boxes.push_back({std::string(title), std::string(text)});
    }
    bool AskYesNo(std::string_view title, std::string_view text) override {
        boxes.push_back({std::string(title), std::string(text)});
        return yes;
    }
    void PostWarning(std::string_view text) override { warnings.emplace_back(text); }
    void SetMessageLine(std::string_view text) override { message_lines.emplace_back(text); }
    void DebugWindowPrint(std::string_view line) override { debug_lines.emplace_back(line); }
    bool BreakChordDown() override {
        ++break_samples;
        return break_down;
    }
    void StopKeyboardMacro() override { ++keyboard_macro_stops; }
    // Only records the code and returns, so the calling code runs on after asking to exit.
    void ExitEditor(int32_t code) override { exits.push_back(code); }
    int32_t MouseCaptureState() override { return capture_state; }
    void KillFailingMacroTimer() override { ++timer_kills; }
    void ReleaseMouseCapture() override { ++capture_releases; }
    int32_t FindFormObjectByName(std::string_view name, uint8_t selector) override {
        // The selector is appended as a raw character: "ok" with selector 65 is kept as "okA". A
        // selector of 0 still adds a NUL byte, so an expected string must include it.
        control_queries.push_back(std::string(name) + char(selector));
        return control_answer;
    }
};

}  // namespace engine
