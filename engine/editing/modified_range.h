// The modified range of a buffer: the byte offsets the color coding must look at again. Every
// edit of the buffer's lines only widens it (BufferLineHooks); the re-coloring walks it, brings
// the lines' stored lexer states up to date and resets it.
//
// Offsets are 64-bit like the buffer's size: an edit past 2 GiB widens the range where it
// happened. The range is empty when its first offset is kNoModifiedOffset (the last is then 0);
// a new buffer starts with it empty.
#pragma once

#include <cstdint>

#include "engine/editing/buffer_record.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

inline constexpr int64_t kNoModifiedOffset = INT64_MAX;
// A count that reaches past every offset: the whole text changed (a load or a replacement).
inline constexpr int64_t kWholeTextCount = INT64_MAX;

// Widens the range by a change of `count` bytes at `offset`: count 0 for a change inside a
// line (or of its flags), > 0 bytes inserted, < 0 bytes removed. Sums past the largest offset
// stay at the largest offset.
void NoteModifiedRange(BufferRecord* buffer, int64_t offset, int64_t count);
void ResetModifiedRange(BufferRecord* buffer);
bool HasModifiedRange(const BufferRecord& buffer);

}  // namespace engine
