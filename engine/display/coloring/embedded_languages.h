// Embedded languages: text of one language inside another (script blocks and server script
// in HTML pages, here-documents, Perl format blocks). Each host definition has seven slots;
// a slot binds a language name or a here-document terminator to the definition used inside,
// and slot + 1 rides in bits 5-7 of the line state, so embedded text crosses line ends like
// any other state. Slots survive a re-parse of the host.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/display/coloring/lexer_definition.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// The lexer name for a script language name: "JScript" is "JavaScript", "PERLScript" "Perl",
// "c" and "c++" "cpp", "JavaScript1.2"-like names "JavaScript"; anything else unchanged.
std::string NormalizeLanguageName(std::string_view name);

// Empty when the state has no embedded bits; "String" when the slot has no definition or the
// plain one; else the slot definition's name.
std::string GetColorSlotLanguageName(const LexerDefinition* d, int32_t state);

}  // namespace engine
