/*
 * Decodes a dictionary block byte by byte into the letter codes of the current word.
 * StartSpellBlock sets the range, and ReadSpellByte consumes one byte per call and reports its
 * effect. The finished codes stay in the reader until a later byte changes them, so a caller must
 * use them before reading on.
 */
#include "engine/editing/spelling/spell_block_reader.h"

#include <cstring>

namespace engine {

namespace {

constexpr uint8_t kLastPlain = 28;
constexpr uint8_t kLastLevelled = 224;
constexpr uint8_t kLastEnding = 253;
constexpr uint8_t kEndNoLetter = 254;
constexpr uint8_t kResetByte = 255;

int32_t CodeOf(uint8_t b) {
    return (b - 1) % kSpellLetterCodes + 1;
}

// Appends a code; false when the word is at its bound.
bool Append(SpellBlockReader* r, int32_t code) {
    if (r->length >= kSpellMaxTail) return false;
    r->codes[r->length++] = uint8_t(code);
    return true;
}

}  // namespace

void ResetSpellReader(SpellBlockReader* r) {
    r->length = 0;
    r->level = 0;
    std::memset(r->saved, 0, sizeof r->saved);
    r->exact = false;
    r->ended = false;
}

// Stores the pointer without copying, so the bytes must outlive the scan; exact also carries over.
void StartSpellBlock(SpellBlockReader* r, const uint8_t* bytes, int32_t from, int32_t end) {
    r->bytes = bytes;
    r->at = from;
    r->end = end;
    r->length = 0;
    r->ended = false;
}

SpellByte ReadSpellByte(SpellBlockReader* r) {
    if (r->at >= r->end) return SpellByte::kEndOfBlock;
    const uint8_t b = r->bytes[r->at++];
    if (b == 0) return SpellByte::kNothing;
    if (b <= kLastPlain) {
        // The finished word is dropped here rather than at its end, because a levelled letter may
        // still reuse its beginning.
        if (r->ended) {
            r->length = 0;
            r->level = 0;
            r->ended = false;
        }
        r->plain = true;
        return Append(r, b) ? SpellByte::kLetter : SpellByte::kDamaged;
    }
    if (b <= kLastLevelled) {
        const int32_t level = (b - 1) / kSpellLetterCodes;
        // With two codes in the word, byte 29 (level 1, code 1) saves length 2 and adds a third
        // code. A following byte 30 (level 1, code 2) cuts back to 2 and replaces that third code.
        if (r->level >= level) {
            // A saved length longer than the word can only come from a damaged block; the word
            // is never lengthened by a cut.
            if (r->saved[level] < r->length) r->length = r->saved[level];
        } else {
            r->saved[level] = r->length;
        }
        r->level = level;
        r->exact = false;
        r->ended = false;
        r->plain = false;
        return Append(r, CodeOf(b)) ? SpellByte::kLetter : SpellByte::kDamaged;
    }
    if (b <= kLastEnding) {
        r->plain = false;
        if (!Append(r, CodeOf(b))) return SpellByte::kDamaged;
        r->ended = true;
        return SpellByte::kWordEnd;
    }
    if (b == kEndNoLetter) {
        r->ended = true;
        return SpellByte::kWordEnd;
    }
    // Only 255 gets this far. Level 0 makes the next levelled letter save its length instead of
    // cutting.
    r->length = 0;
    r->level = 0;
    r->exact = true;
    r->ended = false;
    return SpellByte::kReset;
}

void SkipToSpellReset(SpellBlockReader* r) {
    while (r->at < r->end && r->bytes[r->at] != kResetByte) ++r->at;
}

}  // namespace engine
