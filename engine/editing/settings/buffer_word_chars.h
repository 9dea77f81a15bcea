// A buffer's word characters: the character-class text (such as "A-Za-z0-9_$") that whole-word
// searches and word commands take as the letters of a word. The text lives in a block of the
// engine's block heap named by the buffer record; a loaded buffer gets the default text, and
// the block is freed with the buffer's text.
#pragma once

#include <string>
#include <string_view>

#include "engine/editing/buffer_record.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// What a loaded buffer starts with.
inline constexpr std::string_view kDefaultWordChars = "A-Za-z0-9_$";

// Stores the text as the buffer's word characters. 0, or -2029 "Not enough memory".
int SetBufferWordChars(BufferRecord* buffer, std::string_view text);
// The buffer's word characters; the default text when the buffer has none.
std::string BufferWordChars(const BufferRecord* buffer);
// Frees the block (the buffer then has none).
void FreeBufferWordChars(BufferRecord* buffer);

}  // namespace engine
