// Byte buffers whose length is kept in a separate word (the caller's, or a field of the
// caller's record): growable appends on sub-allocator blocks, clamped copies, deletion and
// the column-field placement shared with PutTextInLstr.
//
// A growable buffer is a block from the sub-allocator (or null) plus its length word. Its
// capacity is never stored: it is the block's usable size as the sub-allocator reports it.
#pragma once

#include <cstdint>

// Appends count bytes (or, with bytes null, only reserves them) to *buffer and adds count to
// *length, growing the block to max(2 * length, length + count + 8) bytes when it is null or
// too small. Returns 0, or -8 (insufficient memory, also for a negative count or a length
// past 32 bits) with the buffer and the length as they were.
int AppendGrowBuffer(char** buffer, int32_t* length, const void* bytes, int32_t count);
// The same with the length kept in a field of the caller's record.
inline int AppendGrowBufferTotal(char** buffer, int32_t* recordLength, const void* bytes,
                                 int32_t count) {
    return AppendGrowBuffer(buffer, recordLength, bytes, count);
}

// Lowers *count to max when larger, then copies that many bytes.
void CopyClamped(void* dst, const void* src, int32_t* count, int32_t max);
// Appends at most capacity - *length bytes at the buffer's end (never a negative count) and
// adds them to *length.
void AppendBytesClamped(char* buffer, int32_t* length, const char* bytes, int32_t count,
                        int32_t capacity);

// Removes count bytes at the 1-based start; a count that runs past the end cuts the buffer at
// start - 1; start < 1, start > length or count < 0 change nothing.
void DeleteFromBuffer(char* bytes, int32_t* length, int32_t start, int32_t count);

// Places a field of `width` columns (negative: the text's length) at the 1-based column:
// a gap between the current end and the column is filled with blanks; in insert mode the
// bytes from the column on move right by width, otherwise the length grows to cover the
// field; the field takes the text from the 1-based sourceStart, blank-padded. The buffer must
// hold the result.
void OverlayInBuffer(char* bytes, int32_t* length, const char* text, int32_t textLength,
                     int32_t column, int32_t width, int32_t sourceStart, bool insert);

// OverlayInBuffer within a capacity: a field that would end past it is cut, and in insert
// mode bytes pushed past it are dropped; either sets *truncated to -1 (never clears it).
void PlaceField(char* bytes, int32_t* length, int32_t capacity, const char* text,
                int32_t textLength, int32_t column, int32_t width, int32_t sourceStart, bool insert,
                int32_t* truncated);
