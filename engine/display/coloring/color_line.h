// The line coloring engine: one line of text and the state it starts in give one color per
// character and the state the next line starts in. Nothing else is carried from line to line,
// so any line can be colored alone once its start state is known, except that a line inside
// an HTML tag (IsHtmlTagState) needs the line before it colored in the same pass, since the
// tag and an open attribute quote live only in the coloring context.
//
// Every pass starts with BeginLexing and then colors lines in order. The context is one
// process-wide record; all coloring runs on the user-interface thread and passes never
// interleave. The caller's text is never changed: the engine works on its own copy, which
// carries the zero byte after the line that the scanners stop at.
//
// ColorLine returns the tail state that paints past the end of the line: 0 normal text, 8 a
// line comment, 1-28 a multi-line comment or tag, 29/30 a string, each ORed with the embedded
// bits (5-7); embedded text painted as a string gives the embedded bits with 29.
// ComputeLineEndState returns the start state of the next line, writing no colors; it alone
// detects here-documents and Perl format blocks and records where they end.
#pragma once

#include <cstdint>

#include "engine/display/coloring/lexer_definition.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// Parses the definition if its section is pending and makes it current; clears the host, the
// embedded bits, the pending embedded-language name and the here-document terminator.
void SelectLexer(LexerDefinition* d);

// Starts a pass: SelectLexer, the buffer's server-script definition (may be null), whether
// embedded text uses the embedded color map; the main map in force, no pending tag.
void BeginLexing(LexerDefinition* d, LexerDefinition* server_script, bool use_embedded_map);

// Colors `length` bytes (colors gets one byte per character) and returns the tail state.
int32_t ColorLine(const char* text, int32_t length, uint8_t* colors, int32_t start_state);

// The next line's start state. A page directive's LANGUAGE value sets *server_script (when
// server_script is not null); otherwise it is left alone.
int32_t ComputeLineEndState(const char* text, int32_t length, int32_t start_state,
                            LexerDefinition** server_script);

// True when the state is inside a multi-line comment that has a tag table; IsHtmlTagState
// also needs the definition in force to have the HTML style.
bool IsTagState(int32_t state);
bool IsHtmlTagState(int32_t state);

void FillColorRun(uint8_t* colors, uint8_t color, int32_t count);

}  // namespace engine
