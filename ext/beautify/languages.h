// The three languages of the beautifier's tokenizer build: C/C++, Java and Reze-R, each a
// LexerState with its own keyword table (a smaller hash and a 79-character identifier than the
// standard build), "/*" "*/" block comments (nesting in Reze-R), "//" line comments and the
// directive character "#".
#pragma once

#include "ext/tokenizer/lexer_state.h"

namespace beautify {

enum class Language { kC, kJava, kRezeR };

// The limits of this build: 1500 word buckets (128 symbol buckets behind them) and identifiers
// kept up to 79 characters (the hash still covers the whole identifier).
constexpr tokenizer::LexerLimits kBeautifyLimits{1500, 79};

// Builds the state of a language: 0, or -2029 (no memory) with the state released.
int BuildLanguage(Language language, tokenizer::LexerState* state);

}  // namespace beautify
