/*
 * Packs bytes into run and literal items and unpacks them again. The encoder and its Put helpers
 * take the same path whether they write or only measure, so a measuring call gives exactly the
 * size a writing call fills. The decoder checks each length against what is left of the packed
 * bytes and of the destination before it touches either.
 */
#include "engine/macro/modules/run_length.h"

#include <cstring>

namespace engine {

namespace {

constexpr uint8_t kRunFlag = 0x40;
constexpr uint8_t kMoreFlag = 0x80;
// A run item takes at least two bytes, so packing a run of 2 would gain nothing and would split
// the literal around it.
constexpr int32_t kMinRun = 3;
// A length beyond this is a damaged record: no packed table or form comes near it.
constexpr int64_t kMaxItemLength = int64_t(1) << 40;

// Writes an item's length bytes (when out is not null); returns how many there are.
int64_t PutLength(uint8_t* out, int64_t length, bool run) {
    // Length 200 is 3 * 64 + 8: the first byte is 0x88 for a literal or 0xC8 for a run, the second
    // 0x03.
    uint8_t first = uint8_t(length & 0x3F) | (run ? kRunFlag : 0);
    length >>= 6;
    int64_t n = 1;
    if (length) first |= kMoreFlag;
    if (out) out[0] = first;
    while (length) {
        uint8_t byte = uint8_t(length & 0x7F);
        length >>= 7;
        if (length) byte |= kMoreFlag;
        if (out) out[n] = byte;
        ++n;
    }
    return n;
}

int64_t PutLiteral(uint8_t* out, const uint8_t* bytes, int64_t length) {
    // Without this, a run at the very start or directly after another run would be preceded by a
    // useless zero-length item.
    if (length == 0) return 0;
    const int64_t head = PutLength(out, length, false);
    if (out) std::memcpy(out + head, bytes, size_t(length));
    return head + length;
}

int64_t PutRun(uint8_t* out, uint8_t byte, int64_t length) {
    const int64_t head = PutLength(out, length, true);
    if (out) out[head] = byte;
    return head + 1;
}

}  // namespace

int64_t RleEncode(uint8_t* out, const uint8_t* input, int64_t length) {
    int64_t size = 0;
    int64_t literal_start = 0;  // first byte not yet emitted
    int64_t i = 0;
    // "abaaaa" gives the literal 02 'a' 'b' and the run 44 'a', 5 bytes. Runs of 1 or 2 only move
    // i on; literal_start stays behind until a longer run or the end flushes them.
    while (i < length) {
        int64_t run_end = i + 1;
        while (run_end < length && input[run_end] == input[i]) ++run_end;
        if (run_end - i >= kMinRun) {
            size +=
                PutLiteral(out ? out + size : nullptr, input + literal_start, i - literal_start);
            size += PutRun(out ? out + size : nullptr, input[i], run_end - i);
            literal_start = run_end;
        }
        i = run_end;
    }
    size += PutLiteral(out ? out + size : nullptr, input + literal_start, length - literal_start);
    return size;
}

int64_t RleDecode(uint8_t* out, int64_t capacity, const uint8_t* packed, int64_t packed_length) {
    int64_t in = 0;
    int64_t size = 0;
    while (in < packed_length) {
        const uint8_t first = packed[in++];
        const bool run = first & kRunFlag;
        int64_t length = first & 0x3F;
        int shift = 6;
        bool more = first & kMoreFlag;
        while (more) {
            if (in >= packed_length) return -1;
            const uint8_t byte = packed[in++];
            length |= int64_t(byte & 0x7F) << shift;
            shift += 7;
            more = byte & kMoreFlag;
            // At most five further length bytes pass, which keeps the shift well inside 64 bits.
            if (length > kMaxItemLength || shift > 42) return -1;
        }
        const int64_t source = run ? 1 : length;
        // Comparing with the bytes left, not adding to the position, cannot overflow.
        if (source > packed_length - in) return -1;
        if (out) {
            if (length > capacity - size) return -1;
            if (run) {
                std::memset(out + size, packed[in], size_t(length));
            } else {
                std::memcpy(out + size, packed + in, size_t(length));
            }
        } else if (size > kMaxItemLength) {
            // Measuring has no capacity to stop it, so the running total is bounded here before it
            // could overflow.
            return -1;
        }
        in += source;
        size += length;
    }
    return size;
}

}  // namespace engine
