#include "engine/storage/read_cursor.h"

#include <algorithm>
#include <cstring>

#include "common/error_codes.h"
#include "engine/storage/block_cache.h"
#include "engine/storage/line_reading.h"
#include "engine/storage/line_walk.h"
#include "engine/storage/text_store.h"
#include "engine/storage/walk_block.h"

namespace engine {

namespace {

// What the layers above install into the read cursor: how a saved cursor names its buffer,
// and the callback a cursor move asks whether to stop.
struct ReadCursorHooks {
    PosStopCallback stop_callback = nullptr;
    ReadCursorBuffers buffers;
};
ReadCursorHooks g_hooks;

// Whether a move is the cursor's own, which asks the stop callback and looks ahead for the next
// block, or a private locating copy's (peeks and tests), which does neither.
enum class Stop : bool { kAsk = true, kIgnore = false };

BlockImage ImageOf(const ReadCursor& c) {
    return c.cache->View(c.node);
}

uint32_t EntryLength(const ReadCursor& c, int32_t k) {
    return ImageOf(c).entry_length(k);
}

// Makes block `index` the cursor's block (resident and split); the entry is left to the caller.
int Fetch(ReadCursor& c, int32_t index) {
    BlockNode* node;
    int rc = GetBlock(*c.cache, index, *c.buffer, &node);
    if (rc < 0) return rc;
    BlockImage image = c.cache->View(node);
    c.node = node;
    c.text = image.text();
    c.block_index = index;
    c.block_end = int32_t(c.cache->Entry(index).byte_count);
    c.entry_count = image.entry_count();
    c.continues = image.continues();
    return 0;
}

// Asks the memory for the block after the cursor's: a move forward that left one block is
// likely to read the next one whole, and its text lies apart from this one's (in another node
// or in the spill file), where the processor does not look ahead on its own. The fetch runs
// while this block is read.
void PrefetchNextBlock(const ReadCursor& c) {
    const int32_t next = c.cache->Entry(c.block_index).next;
    if (next >= 0) c.cache->PrefetchBlock(next);
}

// Asks for the block's last line entry, which a scan through the block reads when it leaves
// the block (it lies at the far end of the block's area).
void PrefetchLastEntry(const ReadCursor& c) {
    if (c.entry_count > 0) __builtin_prefetch(c.text + ImageOf(c).EntryOffset(c.entry_count - 1));
}

void SetEntry(ReadCursor& c, int32_t k, int32_t start) {
    c.entry = k;
    c.line_start = start;
    c.line_end = start + int32_t(EntryLength(c, k));
}

bool IsLastPiece(const ReadCursor& c) {
    return c.entry != c.entry_count - 1 || !c.continues;
}

// Re-bases the cursor onto its block's node when the block was evicted or moved; the offsets
// and the entry stay.
[[gnu::noinline]] int Rebase(ReadCursor& c);

int Revalidate(ReadCursor& c) {
    if (c.cache == nullptr || c.block_index < 0) return 0;
    if (ReadCursorInPlace(c)) return 0;
    return Rebase(c);
}

// Revalidate's work once the cursor's block is found evicted or moved.
int Rebase(ReadCursor& c) {
    int32_t cur = c.cur, start = c.line_start, k = c.entry;
    int rc = Fetch(c, c.block_index);
    if (rc < 0) return rc;
    c.cur = cur;
    c.line_start = start;
    if (k < c.entry_count) {
        c.entry = k;
        c.line_end = start + int32_t(EntryLength(c, k));
    }
    return 0;
}

int AskStop(Stop stop) {
    if (stop == Stop::kIgnore || g_hooks.stop_callback == nullptr) return 0;
    PosStopCallback callback = g_hooks.stop_callback;
    g_hooks.stop_callback = nullptr;
    int answer = callback();
    g_hooks.stop_callback = callback;
    return answer != 0 ? kErrStringNotFound : 0;
}

// Moves the cursor forward to the entry that holds offset `t` of its block's text, or to the
// block's last entry when `t` lies past the block. The entries' lengths add up to the block's
// byte count, so the last entry ends at block_end: a target past the block is reached without
// reading the entries between, and one in the block's later half is found walking back from
// its end (a scan that leaves a block moves from just before its end).
void StepToEntryOf(ReadCursor& c, int64_t t) {
    const int32_t last = c.entry_count - 1;
    if (t >= c.block_end - (c.block_end - c.line_end) / 2) {
        int32_t k = last;
        int32_t start = c.block_end - int32_t(EntryLength(c, k));
        while (k > c.entry + 1 && t < start) {
            --k;
            start -= int32_t(EntryLength(c, k));
        }
        c.line_number += k - c.entry;
        SetEntry(c, k, start);
        return;
    }
    while (c.entry < last) {
        c.line_number += 1;
        SetEntry(c, c.entry + 1, c.line_end);
        if (t < c.line_end) return;
    }
}

// What a move offers the blocks it would enter at their first byte (see PosGotoPassing).
struct PassScan {
    OsViewScan scan = nullptr;
    void* context = nullptr;
};

// A pass offers a block's text in slices of this size, and asks for the same slice of the
// block after it before each: the next block's fetches then run while this one is scanned,
// instead of all of them waiting in the processor before its scan begins. Each slice costs a
// call of the scan, under its guard, and a carry of the scan's window over its end, so slices
// are large enough that those cost little beside the scan of their bytes.
constexpr int32_t kPassSlice = 16384;

// Walks the cursor's counts past the blocks after its own that `pass` lets it pass unread, as
// the move would have counted them reading them: for each, the line number at its last entry
// and its offset; `next` and `continues`/`bytes` (of the block before `next`) follow. Stops at
// the buffer's last block (the cursor must end in a block) and where the stop callback asks.
// `*passed` is where in `next` the pass stopped: 0, or the start of the first slice the scan
// did not pass, its earlier slices having been passed (the move must end there).
int PassBlocks(ReadCursor& c, const PassScan& pass, int32_t* next, bool* continues, int32_t* bytes,
               int32_t* passed) {
    *passed = 0;
    for (;;) {
        const BlockEntry& e = c.cache->Entry(*next);
        const int32_t after = e.next;
        const int32_t size = int32_t(e.byte_count);
        if (after < 0) return 0;
        uint8_t header[kBlockHeaderSize];
        if (!c.cache->PassableHeader(*next, header)) return 0;
        for (int32_t from = 0; from < size; from += kPassSlice) {
            const int32_t count = std::min(kPassSlice, size - from);
            c.cache->PrefetchPassableText(after, from, kPassSlice);
            if (c.cache->ScanPassableText(*next, from, count, pass.scan, pass.context) != 1) {
                *passed = from;
                return 0;
            }
        }
        if (int rc = AskStop(Stop::kAsk); rc < 0) return rc;
        const BlockImage image(header, 0);
        c.line_number += (*continues ? 0 : 1) + image.entry_count() - 1;
        c.block_offset += *bytes;
        *continues = image.continues();
        *bytes = size;
        *next = after;
    }
}

// Forward to offset `t` (counted from the current block's text; may lie past it). With `pass`,
// blocks entered at their first byte may be passed unread (PosGotoPassing).
int MoveForward(ReadCursor& c, int64_t t, Stop stop, const PassScan* pass = nullptr) {
    if (t < c.line_end) {
        c.cur = int32_t(t);
        return 0;
    }
    for (;;) {
        if (c.entry < c.entry_count - 1) {
            StepToEntryOf(c, t);
            if (t < c.line_end) {
                c.cur = int32_t(t);
                return 0;
            }
        }
        int rc = AskStop(stop);
        if (rc < 0) return rc;
        bool continues = c.continues;
        int32_t next = c.cache->Entry(c.block_index).next;
        if (next < 0) {
            c.cur = c.line_end;
            return kPosEndOfBuffer;
        }
        int32_t old_bytes = c.block_end;
        const int32_t line_number = c.line_number;
        const int64_t block_offset = c.block_offset;
        if (pass != nullptr && t == old_bytes) {
            int32_t passed = 0;
            rc = PassBlocks(c, *pass, &next, &continues, &old_bytes, &passed);
            t = int64_t(old_bytes) + passed;  // the first byte of `next` not passed
        }
        if (rc >= 0) rc = Fetch(c, next);
        if (rc < 0) {
            c.line_number = line_number;
            c.block_offset = block_offset;
            Revalidate(c);
            return rc;
        }
        if (stop == Stop::kAsk) PrefetchNextBlock(c);
        PrefetchLastEntry(c);
        if (!continues) c.line_number += 1;
        t -= old_bytes;
        c.block_offset += old_bytes;
        SetEntry(c, 0, 0);
        if (t < c.line_end) {
            c.cur = int32_t(t);
            return 0;
        }
    }
}

// Fetches the block before the cursor's (splitting may insert blocks after it, so the link is
// read again until it stands still). The previous index, -1 at the start, or an error.
int32_t FetchPrevious(ReadCursor& c) {
    int32_t prev = c.cache->Entry(c.block_index).prev;
    while (prev >= 0) {
        BlockNode* node;
        int rc = GetBlock(*c.cache, prev, *c.buffer, &node);
        if (rc < 0) return rc;
        int32_t again = c.cache->Entry(c.block_index).prev;
        if (again == prev) break;
        prev = again;
    }
    return prev;
}

// Back to offset `t` (<= cur; may lie before the block).
int MoveBack(ReadCursor& c, int64_t t, Stop stop) {
    if (t == c.line_end && t > c.line_start) t -= 1;
    for (;;) {
        if (t >= c.line_start && t <= c.line_end) {
            c.cur = int32_t(t);
            return 0;
        }
        while (c.entry > 0) {
            c.line_number -= 1;
            int32_t k = c.entry - 1;
            SetEntry(c, k, c.line_start - int32_t(EntryLength(c, k)));
            if (t >= c.line_start) {
                c.cur = int32_t(t);
                return 0;
            }
        }
        int rc = AskStop(stop);
        if (rc < 0) return rc;
        int32_t prev = FetchPrevious(c);
        if (prev < 0) {
            if (prev != -1) {
                Revalidate(c);
                return prev;
            }
            Revalidate(c);
            c.cur = c.line_start;
            return kErrTopOfFile;
        }
        rc = Fetch(c, prev);
        if (rc < 0) return rc;
        if (!c.continues) c.line_number -= 1;
        t += c.block_end;
        c.block_offset -= c.block_end;
        int32_t last = c.entry_count - 1;
        SetEntry(c, last, c.block_end - int32_t(EntryLength(c, last)));
    }
}

// Moves a cursor back to the first piece of its line; adds the bytes of the pieces passed to
// `*before`.
int ToWholeLineStart(ReadCursor& c, int64_t* before) {
    while (c.entry == 0) {
        int32_t prev = FetchPrevious(c);
        if (prev == -1) break;
        if (prev < 0) return prev;
        BlockNode* node;
        int rc = GetBlock(*c.cache, prev, *c.buffer, &node);
        if (rc < 0) return rc;
        if (!c.cache->View(node).continues()) {
            rc = Fetch(c, c.block_index);  // the fetch of prev may have evicted this block
            return rc;
        }
        Fetch(c, prev);
        c.block_offset -= c.block_end;
        int32_t last = c.entry_count - 1;
        SetEntry(c, last, c.block_end - int32_t(EntryLength(c, last)));
        if (before != nullptr) *before += c.line_end - c.line_start;
    }
    return Revalidate(c);
}

// To the line's last piece (a line running on is followed into later blocks).
int ToLastPiece(ReadCursor& c) {
    while (!IsLastPiece(c)) {
        int32_t next = c.cache->Entry(c.block_index).next;
        const int32_t old_bytes = c.block_end;
        int rc = Fetch(c, next);
        if (rc < 0) return rc;
        PrefetchNextWalkStart(*c.cache, next);
        c.block_offset += old_bytes;
        SetEntry(c, 0, 0);
    }
    return 0;
}

// From a line's last piece to the first piece of the next line; -2503 when there is none.
int ToNextLineFromLastPiece(ReadCursor& c) {
    if (c.entry < c.entry_count - 1) {
        SetEntry(c, c.entry + 1, c.line_end);
        PrefetchLinesAhead(ImageOf(c), c.entry, c.line_start);
    } else {
        int32_t next = c.cache->Entry(c.block_index).next;
        if (next < 0) return kPosEndOfBuffer;
        const int32_t old_bytes = c.block_end;
        int rc = Fetch(c, next);
        if (rc < 0) return rc;
        PrefetchNextWalkStart(*c.cache, next);
        c.block_offset += old_bytes;
        SetEntry(c, 0, 0);
    }
    c.line_number += 1;
    return 0;
}

// Locates cur + n on a private copy of `c`; the copy stands on the byte (or at the end).
int Locate(const ReadCursor& c, int64_t n, ReadCursor* at) {
    *at = c;
    int64_t t = int64_t(c.cur) + n;
    if (n >= 0) return MoveForward(*at, t, Stop::kIgnore);
    return MoveBack(*at, t, Stop::kIgnore);
}

int FinishWith(int result) {
    int rc = Revalidate(g_read_cursor);
    return rc < 0 ? rc : result;
}

void StoreWord(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}
uint32_t LoadWord(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

int64_t PointerOffset(const ReadCursor& c, const uint8_t* p) {
    return int64_t(reinterpret_cast<intptr_t>(p) - reinterpret_cast<intptr_t>(c.text));
}

// Whether cur + n is the end of a line record: the byte before it is the last byte of a line's
// last piece. Unlike NXPOSISEOR(0) this also holds at the start of the cursor's own piece.
int IsEndOfRecord(const ReadCursor& c, int64_t n) {
    ReadCursor at;
    int rc = Locate(c, n - 1, &at);
    if (rc == kPosEndOfBuffer) return kPosEndOfBuffer;
    if (rc == kErrTopOfFile) return 0;
    if (rc < 0) return rc;
    if (at.cur != at.line_end - 1) return 0;
    return IsLastPiece(at) ? 1 : 0;
}

int PeekOn(const ReadCursor& c, int64_t n) {
    int64_t t = int64_t(c.cur) + n;
    if (t >= 0 && t < c.block_end) return c.text[t];
    ReadCursor at;
    int rc = Locate(c, n, &at);
    if (rc < 0) return rc;
    if (at.cur >= at.line_end) return kPosEndOfBuffer;
    return at.text[at.cur];
}

}  // namespace

void SetReadCursorBuffers(const ReadCursorBuffers& buffers) {
    g_hooks.buffers = buffers;
}

void SetPosStopCallback(PosStopCallback callback) {
    g_hooks.stop_callback = callback;
}

int32_t NXPOSSAVE(void* record) {
    if (record == nullptr) return kReadCursorSavedSize;
    const ReadCursor& c = g_read_cursor;
    uint8_t* p = static_cast<uint8_t*>(record);
    uint32_t buffer = 0;
    if (g_hooks.buffers.handle_of != nullptr && c.buffer != nullptr) {
        buffer = uint32_t(g_hooks.buffers.handle_of(c.buffer));
    }
    const uint32_t words[13] = {uint32_t(c.cur),
                                uint32_t(c.line_start),
                                uint32_t(c.line_end),
                                uint32_t(c.block_end),
                                uint32_t(c.start_line),
                                uint32_t(c.line_number),
                                uint32_t(c.block_index),
                                uint32_t(uint64_t(c.block_offset)),
                                uint32_t(c.entry),
                                uint32_t(uint64_t(c.block_offset) >> 32),
                                uint32_t(c.entry_count),
                                0,
                                buffer};
    for (int i = 0; i < 13; ++i) StoreWord(p + 4 * i, words[i]);
    return 0;
}

int NXPOSRESTORE(const void* record) {
    const uint8_t* p = static_cast<const uint8_t*>(record);
    auto word = [p](int i) { return LoadWord(p + 4 * i); };
    ReadCursor c = g_read_cursor;
    uint32_t buffer = word(12);
    if (buffer != 0 && g_hooks.buffers.store_of != nullptr) {
        TextStore* store = g_hooks.buffers.store_of(int32_t(buffer));
        if (store == nullptr) return kErrInvalidArgument;
        c.buffer = store;
    }
    c.cur = int32_t(word(0));
    c.line_start = int32_t(word(1));
    c.line_end = int32_t(word(2));
    c.block_end = int32_t(word(3));
    c.start_line = int32_t(word(4));
    c.line_number = int32_t(word(5));
    c.block_index = int32_t(word(6));
    c.block_offset = int64_t(uint64_t(word(9)) << 32 | word(7));
    c.entry = int32_t(word(8));
    c.entry_count = int32_t(word(10));
    c.node = nullptr;  // re-based below
    if (c.cache == nullptr || c.buffer == nullptr) return kErrInvalidArgument;
    int rc = Revalidate(c);
    if (rc < 0) return rc;
    g_read_cursor = c;
    return 0;
}

void NXPOSSETPOINTER(const uint8_t* pointer) {
    g_read_cursor.cur = int32_t(PointerOffset(g_read_cursor, pointer));
}

void NXPOSGETPOINTERS(const uint8_t** cur, const uint8_t** line_end, const uint8_t** block_end) {
    const ReadCursor& c = g_read_cursor;
    if (cur != nullptr) *cur = c.text + c.cur;
    if (line_end != nullptr) *line_end = c.text + c.line_end;
    if (block_end != nullptr) *block_end = c.text + c.block_end;
}

int NXPOSRELPGOTO(const uint8_t* target) {
    return MoveForward(g_read_cursor, PointerOffset(g_read_cursor, target), Stop::kAsk);
}

int PosGotoPassing(const uint8_t* target, OsViewScan scan, void* context) {
    const PassScan pass{scan, context};
    return MoveForward(g_read_cursor, PointerOffset(g_read_cursor, target), Stop::kAsk, &pass);
}

int32_t PosNextLinesThroughBlocks(int32_t n) {
    ReadCursor& c = g_read_cursor;
    Revalidate(c);
    if (n <= 0) return -PosPrevLines(-n);
    int32_t moved = 0;
    while (moved < n) {
        ReadCursor before = c;
        int rc = ToLastPiece(c);
        if (rc == 0) rc = ToNextLineFromLastPiece(c);
        if (rc < 0) {
            // Back to the first piece of the line the step began on.
            c = before;
            int64_t ignored = 0;
            ToWholeLineStart(c, &ignored);
            break;
        }
        ++moved;
    }
    c.cur = c.line_start;
    Revalidate(c);
    return moved;
}

int NXPOSISEOR(int64_t n) {
    const ReadCursor& c = g_read_cursor;
    if (n == 0) return c.cur == c.line_end && IsLastPiece(c) ? 1 : 0;
    return FinishWith(IsEndOfRecord(c, n));
}

int NXPOSISEOL(int64_t n, int mode) {
    const ReadCursor& c = g_read_cursor;
    const TextStore& store = *c.buffer;
    if (store.record_length > 0) return NXPOSISEOR(n);
    const uint8_t first = store.first_line_end;
    const uint8_t last = store.last_line_end;
    int64_t t = int64_t(c.cur) + n;
    if (t >= 0 && t < c.block_end && c.text[t] != first && c.text[t] != last) return 0;

    ReadCursor at;
    int rc = Locate(c, n, &at);
    if (rc == kPosEndOfBuffer || (rc == 0 && at.cur >= at.line_end)) {
        // Past the end: the end of an unterminated last line counts as its line end.
        int result = 0;
        if (IsEndOfRecord(c, n) == 1) {
            int last_byte = store.size > 0 ? PeekOn(c, n - 1) : -1;
            if (store.size == 0 || last_byte != last) result = 1;
        }
        return FinishWith(result);
    }
    if (rc < 0) return FinishWith(kErrReadingFile);
    const uint8_t byte = at.text[at.cur];
    int result = 0;
    if (first == last) {
        if (byte == last && IsEndOfRecord(c, n + 1) == 1) result = kPosSingleLineEnd;
    } else if (byte == first && IsEndOfRecord(c, n + 2) == 1) {
        int next = PeekOn(c, n + 1);
        if (next < 0) return FinishWith(next);
        result = next == last ? kPosFirstOfPair : 0;
    } else if (byte == last && IsEndOfRecord(c, n + 1) == 1) {
        int before = PeekOn(c, n - 1);
        result = before == first ? mode : kPosSingleLineEnd;
    }
    return FinishWith(result);
}

int PosGotoLineByte(BlockCache& cache, int64_t n, const LinePosition& position, TextStore& store) {
    ReadCursor c;
    c.cache = &cache;
    c.buffer = &store;
    int rc = Fetch(c, position.block);
    if (rc < 0) return rc;
    c.block_offset = position.block_base;
    c.start_line = c.line_number = position.line_number;
    SetEntry(c, -position.line_index, position.line_offset);
    int64_t counted = 0;
    int result = 0;
    for (;;) {
        int64_t length = c.line_end - c.line_start;
        if (n >= 0 && n < counted + length) {
            c.cur = int32_t(c.line_start + (n - counted));
            break;
        }
        if (IsLastPiece(c)) {
            c.cur = c.line_end;
            result = n == counted + length ? 1 : 2;
            break;
        }
        counted += length;
        // Blocks holding only a middle piece that n lies beyond are passed by their counts.
        int32_t next = cache.Entry(c.block_index).next;
        int64_t offset = c.block_offset + c.block_end;
        for (;;) {
            const BlockEntry& e = cache.Entry(next);
            if (e.unsplit() || e.line_count() != 0 || e.next < 0) break;
            if (n >= 0 && n < counted + e.byte_count) break;
            counted += e.byte_count;
            offset += e.byte_count;
            next = e.next;
        }
        rc = Fetch(c, next);
        if (rc < 0) return rc;
        c.block_offset = offset;
        SetEntry(c, 0, 0);
    }
    g_read_cursor = c;
    return result;
}

int PosGetChar() {
    ReadCursor& c = g_read_cursor;
    if (c.cur + 1 < c.line_end) return c.text[c.cur++];
    if (c.cur >= c.line_end) return kPosEndOfBuffer;
    int byte = c.text[c.cur];
    ReadCursor before = c;
    int rc = MoveForward(c, int64_t(c.cur) + 1, Stop::kAsk);
    if (rc == kPosEndOfBuffer) {
        c = before;
        return FinishWith(byte);
    }
    return rc < 0 ? rc : byte;
}

int PosGetPrevChar() {
    ReadCursor& c = g_read_cursor;
    if (c.cur > c.line_start && c.cur < c.line_end) return c.text[c.cur--];
    int byte = c.cur < c.line_end ? c.text[c.cur] : PeekOn(c, -1);
    if (byte < 0) return byte;
    ReadCursor before = c;
    int rc = MoveBack(c, int64_t(c.cur) - 1, Stop::kAsk);
    if (rc == kErrTopOfFile) {
        c = before;
        return FinishWith(byte);
    }
    return rc < 0 ? rc : byte;
}

int PosPeekChar(int64_t n) {
    return FinishWith(PeekOn(g_read_cursor, n));
}

int PosPeekCharBack(int64_t n) {
    int b = PeekOn(g_read_cursor, n);
    return FinishWith(b == kPosEndOfBuffer ? kErrTopOfFile : b);
}

void PosGetBackPointers(const uint8_t** cur, const uint8_t** line_start,
                        const uint8_t** text_start) {
    const ReadCursor& c = g_read_cursor;
    if (cur != nullptr) *cur = c.text + c.cur;
    if (line_start != nullptr) *line_start = c.text + c.line_start;
    if (text_start != nullptr) *text_start = c.text;
}

int PosSkip(int64_t n) {
    return MoveForward(g_read_cursor, int64_t(g_read_cursor.cur) + n, Stop::kAsk);
}

int PosBack(int64_t n) {
    return MoveBack(g_read_cursor, int64_t(g_read_cursor.cur) + n, Stop::kAsk);
}

int PosGotoBack(const uint8_t* target) {
    return MoveBack(g_read_cursor, PointerOffset(g_read_cursor, target), Stop::kAsk);
}

int64_t PosQOffset() {
    return g_read_cursor.block_offset + g_read_cursor.cur;
}

int PosGotoOffset(int64_t offset) {
    int64_t d = offset - PosQOffset();
    return d >= 0 ? PosSkip(d) : PosBack(d);
}

int PosGotoOffsetOrEnd(int64_t offset) {
    const int rc = PosGotoOffset(offset);
    if (rc != kPosEndOfBuffer || PosQOffset() != offset) return rc;
    // The end is on a line only where the last line has no line end; past a final line end
    // there is no line to stand on.
    const TextStore& store = *g_read_cursor.buffer;
    const bool after_line_end =
        offset > 0 && store.record_length == 0 && PosPeekCharBack(-1) == int(store.last_line_end);
    return after_line_end ? rc : 0;
}

int32_t PosQLineNumber() {
    return g_read_cursor.start_line < 0 ? -1 : g_read_cursor.line_number;
}

void PosQLineCounts(int32_t* passed, int32_t* number) {
    *passed = g_read_cursor.line_number - g_read_cursor.start_line;
    *number = g_read_cursor.line_number;
}

int64_t PosQLineOffset() {
    ReadCursor c = g_read_cursor;
    int64_t before = 0;
    int rc = ToWholeLineStart(c, &before);
    int back = Revalidate(g_read_cursor);
    if (rc < 0) return rc;
    if (back < 0) return back;
    return before + (g_read_cursor.cur - g_read_cursor.line_start);
}

int PosStorePosition(LinePosition* position) {
    ReadCursor c = g_read_cursor;
    int rc = ToWholeLineStart(c, nullptr);
    if (rc == 0) {
        position->block = c.block_index;
        position->line_offset = c.line_start;
        position->line_index = -c.entry;
        position->block_base = c.block_offset;
        position->line_number = c.start_line < 0 ? -1 : c.line_number;
    }
    return FinishWith(rc);
}

int PosQPoint(int64_t* offset, int32_t* down, int64_t* line_offset) {
    LinePosition position;
    int rc = PosStorePosition(&position);
    if (rc < 0) return rc;
    int64_t in_line = PosQLineOffset();
    if (in_line < 0) return int(in_line);
    // The point: the nearest line at or above with text (or a continuing piece), and the
    // zero-length lines passed on the way.
    BlockCache& cache = *g_read_cursor.cache;
    TextStore& store = *g_read_cursor.buffer;
    int32_t count = 0;
    for (;;) {
        BlockNode* node;
        rc = GetBlock(cache, position.block, store, &node);
        if (rc < 0) break;
        BlockImage image = cache.View(node);
        int32_t k = -position.line_index;
        bool continuing = k == image.entry_count() - 1 && image.continues();
        if (image.entry_length(k) != 0 || continuing) break;
        if (PrevLine(cache, &position, store) < 0) break;
        ++count;
    }
    *offset = position.block_base + position.line_offset;
    *down = count;
    *line_offset = in_line;
    return FinishWith(rc < 0 ? rc : 0);
}

int64_t PosLineLengthThroughBlocks(bool include_line_ends) {
    ReadCursor& c = g_read_cursor;
    if (int rc = Revalidate(c); rc < 0) return rc;
    if (c.entry > 0 && IsLastPiece(c)) {
        // The cursor's piece is its line's only one (an entry after the first starts a line,
        // and this one does not go on): the line is measured where the cursor stands, its
        // block used as reading it through the cache would.
        c.cache->TouchBlockNode(c.block_index);
        const LineEntry e = ImageOf(c).entry(c.entry);
        CurrentLine& current = CurrentLineInfo();
        current.flags = e.flags;
        current.length = e.length;
        if (include_line_ends) return e.length;
        return StripLineEnds(c.text + c.line_start, e.length, *c.buffer);
    }
    LinePosition position;
    int rc = PosStorePosition(&position);
    if (rc < 0) return rc;
    int64_t n = QueryLineLength(*g_read_cursor.cache, include_line_ends, position, *g_read_cursor.buffer);
    int back = FinishWith(0);
    return back < 0 ? back : n;
}

int PosAtBufferStart() {
    return g_read_cursor.block_index == g_read_cursor.buffer->first_block && g_read_cursor.entry == 0 ? 1 : 0;
}

int PosIsLineStart(int64_t n) {
    ReadCursor at;
    int rc = Locate(g_read_cursor, n, &at);
    if (rc == kPosEndOfBuffer || rc == kErrTopOfFile) return FinishWith(0);
    if (rc < 0) return FinishWith(rc);
    if (at.cur != at.line_start) return FinishWith(0);
    if (at.entry > 0) return FinishWith(1);
    // Entry 0 starts a line unless the block before it continues.
    int64_t before = 0;
    ReadCursor start = at;
    rc = ToWholeLineStart(start, &before);
    if (rc < 0) return FinishWith(rc);
    return FinishWith(start.block_index == at.block_index ? 1 : 0);
}

int PosInsideText(int64_t n, bool line_end_allowed) {
    int b = PeekOn(g_read_cursor, n);
    if (b < 0) return FinishWith(0);
    if (line_end_allowed) return FinishWith(1);
    int eol = NXPOSISEOL(n, 1);
    return eol == 0 ? 1 : 0;
}

int PosNextLineStart(bool stay) {
    if (stay && g_read_cursor.cur == g_read_cursor.line_start && PosIsLineStart(0) == 1) return 0;
    ReadCursor before = g_read_cursor;
    int32_t moved = NXPOSNEXTBOL(1);
    if (moved == 1) return 0;
    g_read_cursor = before;
    return FinishWith(kErrStringNotFound);
}

int PosStepForward() {
    ReadCursor& c = g_read_cursor;
    if (c.buffer->record_length > 0 && c.cur + 1 >= c.line_end && IsLastPiece(c)) {
        ReadCursor before = c;
        int rc = ToNextLineFromLastPiece(c);
        if (rc < 0) {
            c = before;
            return FinishWith(rc);
        }
        c.cur = c.line_start;
        return 0;
    }
    ReadCursor before = c;
    int rc = MoveForward(c, int64_t(c.cur) + 1, Stop::kAsk);
    if (rc == kPosEndOfBuffer) c = before;
    return rc;
}

namespace {

// Moves a cursor onto the line-end characters of its line (mode 2 or records: to the end of
// the record).
int ToLineEnd(ReadCursor& c, int mode) {
    int rc = ToLastPiece(c);
    if (rc < 0) return rc;
    int32_t end = c.line_end;
    if (mode != 2 && c.buffer->record_length == 0) {
        const TextStore& s = *c.buffer;
        int32_t eols = 0;
        if (end - c.line_start >= 1 && c.text[end - 1] == s.last_line_end) {
            eols = 1;
            if (s.line_end_length() == 2 && end - c.line_start >= 2 &&
                c.text[end - 2] == s.first_line_end) {
                eols = 2;
            }
        }
        end -= eols;
    }
    c.cur = end;
    return 0;
}

}  // namespace

int PosLineEnd(int mode) {
    ReadCursor& c = g_read_cursor;
    ReadCursor before = c;
    if (mode == 1 || mode == 2) {
        ReadCursor probe = c;
        int rc = ToLineEnd(probe, mode);
        if (rc < 0) return FinishWith(rc);
        bool beyond = probe.block_index == c.block_index && c.cur >= probe.cur;
        if (!beyond) {
            c = probe;
            return FinishWith(0);
        }
    }
    int rc = ToLastPiece(c);
    if (rc == 0) rc = ToNextLineFromLastPiece(c);
    if (rc == 0) rc = ToLineEnd(c, mode);
    if (rc < 0) c = before;
    return FinishWith(rc == kPosEndOfBuffer ? kErrStringNotFound : rc);
}

int PosPrevLineEnd(bool /*flag*/) {
    ReadCursor& c = g_read_cursor;
    ReadCursor before = c;
    int rc = ToWholeLineStart(c, nullptr);
    if (rc == 0) rc = MoveBack(c, int64_t(c.line_start) - 1, Stop::kAsk);
    if (rc == 0) rc = ToLineEnd(c, 1);
    if (rc < 0) c = before;
    return FinishWith(rc);
}

int PosLineStart(bool whole) {
    ReadCursor& c = g_read_cursor;
    bool at_start = c.cur == c.line_start;
    int rc = ToWholeLineStart(c, nullptr);
    if (rc < 0) return rc;
    if (!whole && at_start && c.cur == c.line_start) {
        return PosPrevLines(1) == 1 ? 0 : kErrTopOfFile;
    }
    c.cur = c.line_start;
    return 0;
}

int32_t PosPrevLines(int32_t n) {
    ReadCursor& c = g_read_cursor;
    int rc = ToWholeLineStart(c, nullptr);
    int32_t moved = 0;
    while (rc == 0 && moved < n) {
        if (c.entry > 0) {
            int32_t k = c.entry - 1;
            SetEntry(c, k, c.line_start - int32_t(EntryLength(c, k)));
        } else {
            int32_t prev = FetchPrevious(c);
            if (prev < 0) break;
            if (Fetch(c, prev) < 0) break;
            c.block_offset -= c.block_end;
            int32_t last = c.entry_count - 1;
            SetEntry(c, last, c.block_end - int32_t(EntryLength(c, last)));
        }
        c.line_number -= 1;
        rc = ToWholeLineStart(c, nullptr);
        ++moved;
    }
    c.cur = c.line_start;
    Revalidate(c);
    return moved;
}

int64_t GetLineCopy(BlockCache& cache, uint8_t* destination, int64_t capacity,
                    bool include_line_ends, const LinePosition& position, TextStore& store) {
    int32_t block = position.block;
    int32_t k = -position.line_index;
    int32_t offset = position.line_offset;
    int64_t copied = 0;
    int64_t total = 0;
    CurrentLine& current = CurrentLineInfo();
    for (bool first = true;; first = false) {
        BlockNode* node;
        int rc = GetBlock(cache, block, store, &node);
        if (rc < 0) return rc;
        BlockImage image = cache.View(node);
        LineEntry e = image.entry(k);
        if (first) current.flags = e.flags;
        int64_t take = std::min<int64_t>(e.length, capacity - copied);
        if (take > 0) std::memcpy(destination + copied, image.text() + offset, size_t(take));
        copied += std::max<int64_t>(take, 0);
        total += e.length;
        if (k != image.entry_count() - 1 || !image.continues()) break;
        if (copied >= capacity) {
            // Full: the rest of the line is only measured, which needs none of its blocks.
            const uint32_t flags = current.flags;
            const int64_t full = QueryLineLength(cache, true, position, store);
            if (full < 0) return full;
            current.flags = flags;
            total = full;
            break;
        }
        block = cache.Entry(block).next;
        k = 0;
        offset = 0;
    }
    current.length = total;
    return include_line_ends ? copied : StripLineEnds(destination, copied, store);
}

int64_t GetLineCopyNoEol(BlockCache& cache, uint8_t* destination, int64_t capacity,
                         const LinePosition& position, TextStore& store) {
    return GetLineCopy(cache, destination, capacity, false, position, store);
}

int64_t GetLineBytes(BlockCache& cache, uint8_t* destination, int64_t from, int64_t count,
                     const LinePosition& position, TextStore& store) {
    if (from < 0 || count <= 0) return 0;
    int32_t block = position.block;
    int32_t k = -position.line_index;
    int32_t offset = position.line_offset;
    int64_t copied = 0;
    for (;;) {
        BlockNode* node;
        int rc = GetBlock(cache, block, store, &node);
        if (rc < 0) return rc;
        BlockImage image = cache.View(node);
        const int64_t length = image.entry_length(k);
        if (from < length) {
            const int64_t take = std::min(length - from, count - copied);
            std::memcpy(destination + copied, image.text() + offset + from, size_t(take));
            copied += take;
            from = 0;
            if (copied == count) return copied;
        } else {
            from -= length;
        }
        if (k != image.entry_count() - 1 || !image.continues()) return copied;
        block = cache.Entry(block).next;
        // Blocks holding only a middle piece that `from` lies beyond are passed by their
        // counts, unread.
        for (;;) {
            const BlockEntry& e = cache.Entry(block);
            if (e.unsplit() || e.line_count() != 0 || e.next < 0 || from < e.byte_count) break;
            from -= e.byte_count;
            block = e.next;
        }
        k = 0;
        offset = 0;
    }
}

int GetLineCharAt(BlockCache& cache, int64_t index, const LinePosition& position,
                  TextStore& store) {
    uint8_t byte;
    const int64_t n = GetLineBytes(cache, &byte, index, 1, position, store);
    if (n < 0) return int(n);
    return n == 1 ? byte : -1;
}

}  // namespace engine
