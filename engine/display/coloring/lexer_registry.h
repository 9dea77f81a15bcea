// The process-wide registry of lexer definitions, by handle and by name, and loading lexer
// definition files (".qlx") into it.
//
// Loading a file only registers its sections: each definition named by a section points at
// its section text and is parsed the first time it is selected (ParseLexerDefinition). A file
// that has a section of a name already registered (compared without regard to case) reuses
// that definition, which becomes pending again and keeps its embedded slots. Definitions are
// never removed. A file's text lives while some definition still waits to be parsed from it;
// re-pointing or parsing the last such definition frees it.
//
// All of this runs on the user-interface thread.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/display/coloring/lexer_definition.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// The definition named `name` (exactly when `exact_case`, else without regard to case), or
// null. Handles are walked in order, so the first registered of two names that differ only in
// case wins.
LexerDefinition* FindLexerByName(std::string_view name, bool exact_case);
// The definition with the empty name and no identifier characters that paints everything
// plain; made by the first reset of any definition. Null before that.
LexerDefinition* PlainLexer();
// The PlainLexer, made now if no reset has made it yet; null when memory is short.
LexerDefinition* EnsurePlainLexer();

// Finds (without regard to case) or allocates the definition `name` and rebuilds it: its
// keyword and tag tables are freed, the record cleared apart from its handle and embedded
// slots, a new keyword table allocated, every scanner set to kCopyChar, the identifier sets
// applied and the digits given kNumber. Null when memory is short. The first call also makes
// the PlainLexer.
LexerDefinition* ResetLexerDefinition(std::string_view name, bool case_sensitive,
                                      std::string_view start_set, std::string_view other_set);

// Reads the file and registers its sections. 0, the open or read error, or -3547.
int32_t LoadLexerFile(const char* file_name);
// The same over text already in memory (the file name is kept for error reports).
int32_t LoadLexerText(std::string_view text, std::string_view file_name);

// Drops the definition's pending section (releasing the file text when it was the last).
void ClearPendingSection(LexerDefinition* definition);

// Frees every definition and the PlainLexer (tests only: definitions otherwise live for the
// process, and pointers to them are kept by buffers and embedded slots).
void ResetLexerRegistryForTests();

}  // namespace engine
