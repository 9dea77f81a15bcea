// The text the interpreter's buffer cases run over, shown in the current window of an editor
// of its own. Kept apart from the interpreter's headers: the storage and macro layers each
// name their own entry flags alike.
#pragma once

#include <string>

namespace interp_bench {

inline constexpr int kTextLines = 20000;
inline constexpr const char* kSoughtWord = "needle";

// Lines of 4 to 12 words from a vocabulary of 2048 words of 2 to 9 letters (the first words
// the most frequent; one of them is kSoughtWord), one space between words; each line ends in
// a line feed.
const std::string& TextOfWords();

// Loads the text into a buffer of its own, shown in the current window (once per process).
void ShowTextBuffer();

}  // namespace interp_bench
