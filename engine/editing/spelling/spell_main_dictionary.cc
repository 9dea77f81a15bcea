/*
 * Reads the main dictionary file on demand. Loading checks and keeps only the index and leaves the
 * file open; GetCellBlock then fetches a cell's block when it is first asked for and tries to keep
 * a copy in memory. One work buffer, large enough for any block, receives each read and serves the
 * lookups alone once memory for copies runs out.
 */
#include "engine/editing/spelling/spell_main_dictionary.h"

#include <cstring>

#include "common/error_codes.h"
#include "common/file_stream.h"
#include "common/messages.h"
#include "common/suballoc.h"

namespace engine {

namespace {

// Empties the dictionary; the test setting stays.
void Clear(MainDictionary* d) {
    // The assignment below drops the pointers without freeing them, so callers must release the
    // file and buffers first.
    const bool refuse_block_memory = d->refuse_block_memory;
    *d = MainDictionary();
    d->refuse_block_memory = refuse_block_memory;
}

// Assembled low byte first, so neither the machine's byte order nor alignment matters.
uint32_t ReadU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t ReadU16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}

// The index read field by field; false when a block or a split offset lies outside the file.
bool DecodeIndex(MainDictionary* d, const uint8_t* index, int64_t file_size) {
    for (int32_t k = 0; k < kSpellCellCount; ++k) {
        // Three arrays follow one another: 4-byte offsets, 2-byte sizes from 3136 and 2-byte split
        // offsets from 4704. Cell 1 thus reads at 4, 3138 and 4706.
        d->offset[k] = ReadU32(index + 4 * k);
        d->size[k] = ReadU16(index + 3136 + 2 * k);
        d->split[k] = ReadU16(index + 4704 + 2 * k);
        if (d->size[k] == 0) continue;
        // Block offsets count from the end of the index. The 64-bit sum cannot wrap as a 32-bit
        // one could.
        if (int64_t(kSpellIndexSize) + d->offset[k] + d->size[k] > file_size) return false;
        if (d->split[k] > d->size[k]) return false;
    }
    return true;
}

uint16_t LargestBlock(const MainDictionary* d) {
    uint16_t largest = 0;
    for (uint16_t size : d->size) largest = size > largest ? size : largest;
    return largest;
}

int OpenError(int error, const char* path) {
    SetMessageString(1, path);
    return error == kErrFileNotFound ? kErrSpellFileNotFound : kErrOpeningMainDictionary;
}

}  // namespace

// Both cases share a code, so "c" and "C" give 3; any character that is neither a letter nor an
// apostrophe gives 0.
int32_t SpellLetterCode(uint8_t c) {
    if (c >= 'a' && c <= 'z') return c - 'a' + 1;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 1;
    return c == '\'' ? kSpellApostropheCode : 0;
}

uint8_t SpellCodeChar(int32_t code) {
    return code == kSpellApostropheCode ? uint8_t('\'') : uint8_t(code + 96);
}

bool MainDictionaryOpen(const MainDictionary* dictionary) {
    return dictionary->file != nullptr;
}

void FreeMainDictionary(MainDictionary* d) {
    for (int32_t k = 0; k < kSpellCellCount; ++k) {
        PoolFree(d->blocks[k]);
        d->blocks[k] = nullptr;
    }
    PoolFree(d->work);
    if (d->file != nullptr) StreamClose(d->file);
    Clear(d);
}

int LoadMainDictionary(MainDictionary* d, const char* path) {
    // The old dictionary is gone even when the new one fails to load.
    FreeMainDictionary(d);
    int error = 0;
    FileStream* file = StreamOpen(path, "rb", &error);
    if (file == nullptr) return OpenError(error, path);

    int64_t file_size = -1;
    if (StreamSeek(file, 0, 2) == 0) file_size = StreamTell(file);
    uint8_t index[kSpellIndexSize];
    const bool index_read = file_size >= kSpellIndexSize && StreamSeek(file, 0, 0) == 0 &&
                            StreamRead(index, 1, kSpellIndexSize, file) == kSpellIndexSize;
    if (!index_read || !DecodeIndex(d, index, file_size)) {
        StreamClose(file);
        Clear(d);
        SetMessageString(1, path);
        return kErrReadingMainDictionaryIndex;
    }
    // The extra byte keeps the request above zero when every cell is empty.
    d->work = static_cast<uint8_t*>(PoolAlloc(LargestBlock(d) + 1));
    if (d->work == nullptr) {
        StreamClose(file);
        Clear(d);
        return kErrSpellOutOfMemory;
    }
    d->file = file;
    return 0;
}

// Bytes returned from the work buffer last only until another cell is read; a kept copy lasts
// until the dictionary is freed. An empty cell gives null and status 0.
int GetCellBlock(MainDictionary* d, int32_t cell, const uint8_t** bytes, int32_t* size) {
    *size = d->file != nullptr ? d->size[cell] : 0;
    *bytes = nullptr;
    if (*size == 0) return 0;
    if (d->blocks[cell] != nullptr) {
        *bytes = d->blocks[cell];
        return 0;
    }
    if (d->work_cell != cell) {
        // Unset during the read, so a partly filled buffer is never taken for a valid block.
        d->work_cell = -1;
        if (StreamSeek(d->file, int64_t(kSpellIndexSize) + d->offset[cell], 0) != 0 ||
            StreamRead(d->work, 1, *size, d->file) != *size) {
            StreamClearError(d->file);
            return kErrReadingMainDictionary;
        }
        d->work_cell = cell;
    }
    *bytes = d->work;
    if (d->memory_short) return 0;
    uint8_t* block = d->refuse_block_memory ? nullptr : static_cast<uint8_t*>(PoolAlloc(*size));
    if (block == nullptr) {
        // Running short is no error: the work buffer serves this call, and later calls stop trying
        // to keep copies.
        d->memory_short = true;
        return 0;
    }
    std::memcpy(block, d->work, size_t(*size));
    d->blocks[cell] = block;
    *bytes = block;
    return 0;
}

}  // namespace engine
