#include "engine/storage/lazy_load.h"

#include <algorithm>
#include <cstring>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/error_codes.h"
#include "engine/storage/block_cache.h"
#include "engine/storage/chunk_split.h"
#include "engine/storage/line_walk.h"
#include "engine/storage/tab_expanding_load.h"
#include "engine/storage/text_store.h"
#include "platform/os/os_file.h"
#include "platform/os/os_private_file.h"

namespace engine {

namespace {

constexpr uint8_t kCtrlZ = 26;

// Chunk size for records of length f: the chunk's records and their entries fit one block.
uint32_t RecordChunkSize(const BlockSizes& sizes, int64_t f) {
    int64_t room = sizes.area_size - sizes.reserve - kLineEntrySize;
    int64_t chunk = room * f / (f + kLineEntrySize);
    return uint32_t(std::max<int64_t>(chunk, 1));
}

// Reads `count` bytes at `offset`; true only when all of them came. One call: a chunk read on a
// jump costs a system call less than seeking first, and nothing reads the source through the
// descriptor's own position (the load that expands tabs seeks first).
bool ReadExactly(int fd, int64_t offset, uint8_t* dest, int64_t count) {
    return OsReadAt(fd, dest, count, offset) == count;
}

// The empty buffer: line 0 and one empty line.
int MakeEmptyBuffer(BlockCache& cache, TextStore& store) {
    int32_t index = cache.NewEmptyBlock(-1, -1, -1);
    if (index < 0) return index;
    BlockNode* node = cache.Entry(index).node;
    BlockImage image = cache.View(node);
    uint8_t* text = image.text();
    uint32_t eol = uint32_t(store.line_end_length());
    text[0] = store.last_line_end;
    if (eol == 2) text[1] = store.first_line_end;
    if (eol >= 1) text[eol] = store.last_line_end;
    image.set_entry(0, LineEntry{0, 1, 0});
    image.set_entry(1, LineEntry{0, eol, 0});
    image.set_entry_count(2);
    BlockEntry& e = cache.Entry(index);
    e.flags = kBlockResident | 2;
    e.byte_count = 1 + eol;
    store.first_block = index;
    store.size = e.byte_count - 1;
    return 0;
}

// The file's last byte, read as the last of up to 3 bytes; -1 when it cannot be read.
int LastByte(int fd, int64_t size) {
    uint8_t tail[3];
    int64_t count = std::min<int64_t>(size, 3);
    if (!ReadExactly(fd, size - count, tail, count)) return -1;
    return tail[count - 1];
}

// The file's size as the buffer sees it: a final Ctrl-Z is left out unless it is to be kept.
int SourceSize(BlockCache& cache, TextStore& store, bool keep_final_ctrl_z, int64_t* size) {
    store.reloaded = 1;
    if (OsStatHandle(store.source_handle, &store.source_identity) < 0) return kErrReadingFile;
    *size = store.source_identity.size;
    if (store.record_length == 0 && *size > 0) {
        int last = LastByte(store.source_handle, *size);
        if (last < 0) return kErrReadingFile;
        if (last == kCtrlZ && !keep_final_ctrl_z) *size -= 1;
    }
    return 0;
}

// Line-end detection on the file's first chunk, for a load that cuts lines while it reads.
int DetectLineEndsFromStart(TextStore& store, int64_t size) {
    uint8_t bytes[8192];
    int64_t count = std::min<int64_t>(size, int64_t(sizeof bytes));
    if (count > 0 && !ReadExactly(store.source_handle, 0, bytes, count)) return kErrReadingFile;
    DetectLineEnds(store, bytes, count);
    return 0;
}

// One unread entry per chunk.
int BuildChunkChain(BlockCache& cache, TextStore& store, int64_t size) {
    uint32_t chunk = store.record_length > 0 ? RecordChunkSize(cache.sizes(), store.record_length)
                                             : uint32_t(cache.sizes().data_size);
    // Line 0's byte stands in front of the file's first byte.
    int64_t total = size + 1;
    int64_t count = (total + chunk - 1) / chunk;
    if (count >= INT32_MAX) return kErrNotEnoughMemory;
    uint32_t last_bytes = uint32_t(total - (count - 1) * int64_t(chunk));
    int32_t first = cache.AllocChunkRun(int32_t(count), chunk, last_bytes);
    if (first < 0) return first;
    store.first_block = first;
    store.size = size;
    return 0;
}

void CloseSourceOrKeepAsLock(TextStore& store) {
    if (store.source_handle < 0) return;
    if (store.lock_word != 0) {
        store.lock_word = kLockKeepOpen | uint32_t(store.source_handle);
    } else {
        OsClose(store.source_handle);
    }
    store.source_handle = kNoSourceHandle;
}

// Whether the load expands tabs into the chain as it reads (text lines of a non-binary load
// with a load tab width).
bool ExpandsTabs(const TextStore& store) {
    return store.load_tab_width > 0 && store.record_length == 0 && !store.binary_load;
}

}  // namespace

bool SourceUnchanged(const TextStore& store) {
    OsFileIdentity now;
    return OsStatHandle(store.source_handle, &now) >= 0 &&
           OsSameFileState(store.source_identity, now);
}

int ReadFailureToReport(int rc, const TextStore& store) {
    if (rc != kErrReadingFile || store.source_handle < 0) return rc;
    return SourceUnchanged(store) ? rc : kErrUnreadTextChanged;
}

int64_t ReadSourceChunk(BlockCache& cache, TextStore& store, int64_t file_offset, uint32_t length,
                        uint8_t* dest) {
    if (store.source_handle < 0 || length == 0) return kErrReadingFile;
    if (!SourceUnchanged(store)) return kErrReadingFile;  // the file changed since it was loaded
    uint32_t head = file_offset == 0 ? 1 : 0;  // line 0's byte
    int64_t want = int64_t(length) - head;
    if (want > 0 && !ReadExactly(store.source_handle, file_offset, dest + head, want)) {
        return kErrReadingFile;
    }
    CacheStats& stats = cache.stats();
    ++stats.source_reads;
    stats.source_bytes += want;
    if (store.detect_line_ends_pending) DetectLineEnds(store, dest + head, want);
    if (head) dest[0] = store.last_line_end;
    return length;
}

int LoadBlockEntry(BlockCache& cache, int32_t index, TextStore& store) {
    BlockNode* node;
    int rc = cache.GetFreeNode(&node);
    if (rc < 0) return rc;
    const uint32_t flags = cache.Entry(index).flags;
    const bool split_before = (flags & kLineCountMask) != kUnsplit;
    const int64_t offset = SourceOffsetOf(cache.Entry(index).copy);
    const uint32_t length = cache.Entry(index).byte_count;
    cache.AttachNode(node, index, -1, -1);
    cache.Entry(index).flags = kBlockResident | kUnsplit | (flags & kEntrySaveMark);
    uint8_t* text = cache.View(node).text();
    if (ReadSourceChunk(cache, store, offset, length, text) < 0) {
        cache.DetachClean(node);  // unread again, as if nothing had happened
        cache.Entry(index).flags = flags;
        return kErrReadingFile;
    }
    // After a full read a chunk is no longer backed by the file.
    if (store.fully_read) node->stored_copy = kNoCopy;
    if (split_before || store.record_length > 0) {
        int rc = SplitChunkIntoLines(cache, index, offset, store);
        if (rc < 0) return rc;
    }
    cache.DebugCheck();
    return 0;
}

namespace {

constexpr int64_t kCountBatchBytes = int64_t(1) << 20;

// Occurrences of `c` in n bytes. With SSE2: 16 bytes at a time, byte lanes counting up to 255
// matches each before they are summed.
int64_t CountByte(const uint8_t* p, int64_t n, uint8_t c) {
    int64_t total = 0;
    int64_t i = 0;
#if defined(__SSE2__)
    const __m128i needle = _mm_set1_epi8(char(c));
    while (n - i >= 16) {
        __m128i sum = _mm_setzero_si128();
        for (int64_t round = std::min<int64_t>((n - i) / 16, 255); round > 0; --round, i += 16) {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            sum = _mm_sub_epi8(sum, _mm_cmpeq_epi8(v, needle));  // a match is -1
        }
        __m128i pairs = _mm_sad_epu8(sum, _mm_setzero_si128());
        total += _mm_cvtsi128_si64(pairs) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(pairs, pairs));
    }
#endif
    for (; i < n; ++i) total += p[i] == c;
    return total;
}

// An unread chunk whose lines are not known yet.
bool UnreadUnsplit(const BlockEntry& e) {
    return !e.resident() && e.unsplit() && IsSourceCopy(e.copy);
}

// File bytes of a chunk (line 0's byte is not in the file).
int64_t FileBytesOf(const BlockEntry& e) {
    return int64_t(e.byte_count) - (SourceOffsetOf(e.copy) == 0 ? 1 : 0);
}

// An unread chunk with more lines than one block's table can hold becomes the unread pieces
// that splitting it would cut it into, each with its line count: the first block keeps the
// lines whose entries fit beside the chunk's bytes, the rest of the bytes is a new piece after
// it, cut in turn. `bytes` are the chunk's `n` file bytes (a chunk without line 0's byte);
// `tail` says its last line runs on. Each piece is itself a stretch of the source, so it stays
// unread, and its lines are counted without a block of memory. 0 or -2029.
int DivideChunkByLines(BlockCache& cache, int32_t index, const uint8_t* bytes, int64_t n, bool tail,
                       uint8_t eol) {
    const int64_t area = cache.sizes().area_size;
    int64_t offset = SourceOffsetOf(cache.Entry(index).copy);
    for (;;) {
        // Entry k fits while the table's k + 1 entries stay above the chunk's bytes.
        const int64_t room = (area - n) / kLineEntrySize;
        int64_t cut = 0;
        int64_t entries = 0;
        while (entries < room && cut < n) {
            const void* end = std::memchr(bytes + cut, eol, size_t(n - cut));
            cut = end != nullptr ? static_cast<const uint8_t*>(end) - bytes + 1 : n;
            ++entries;
        }
        BlockEntry& e = cache.Entry(index);
        if (cut == n) {  // the rest fits one block
            const bool continues = tail && e.next >= 0;
            e.byte_count = uint32_t(n);
            e.flags = (e.flags & kEntrySaveMark) | uint32_t(entries - (continues ? 1 : 0));
            return 0;
        }
        const uint32_t mark = e.flags & kEntrySaveMark;
        const int32_t old_next = e.next;
        const int32_t added = cache.AllocBlockEntry(old_next, index);
        if (added < 0) return added;
        BlockEntry& first = cache.Entry(index);  // the table may have moved
        first.byte_count = uint32_t(cut);
        first.flags = mark | uint32_t(entries);
        first.next = added;
        if (old_next >= 0) cache.Entry(old_next).prev = added;
        offset += cut;
        bytes += cut;
        n -= cut;
        BlockEntry& rest = cache.Entry(added);
        rest.copy = SourceCopy(offset);
        rest.byte_count = uint32_t(n);
        rest.flags = mark | kUnsplit;
        index = added;
    }
}

}  // namespace

int LearnLineCounts(BlockCache& cache, TextStore& store, int32_t first) {
    if (store.record_length > 0 || store.detect_line_ends_pending ||
        store.ctrl_z_mode != CtrlZMode::kNormal || store.source_handle < 0) {
        return 0;
    }
    // The chunks that follow each other in the file.
    std::vector<int32_t> batch;
    int64_t start = SourceOffsetOf(cache.Entry(first).copy);
    int64_t end = start;
    for (int32_t b = first; b >= 0 && UnreadUnsplit(cache.Entry(b)); b = cache.Entry(b).next) {
        const BlockEntry& e = cache.Entry(b);
        if (SourceOffsetOf(e.copy) != end) break;
        if (!batch.empty() && end + FileBytesOf(e) - start > kCountBatchBytes) break;
        end += FileBytesOf(e);
        batch.push_back(b);
    }
    if (batch.empty()) return 0;

    if (!SourceUnchanged(store)) return kErrReadingFile;
    std::vector<uint8_t>& bytes = cache.scratch();
    bytes.resize(size_t(end - start));
    if (!ReadExactly(store.source_handle, start, bytes.data(), end - start)) {
        return kErrReadingFile;
    }
    CacheStats& stats = cache.stats();
    ++stats.source_reads;
    stats.source_bytes += end - start;

    const uint8_t eol = store.last_line_end;
    const int64_t area = cache.sizes().area_size;
    const uint8_t* p = bytes.data();
    for (int32_t b : batch) {
        BlockEntry& e = cache.Entry(b);
        int64_t n = FileBytesOf(e);
        int64_t head = int64_t(e.byte_count) - n;  // line 0's byte, itself a line end
        int64_t ends = head + CountByte(p, n, eol);
        bool tail = n > 0 ? p[n - 1] != eol : head == 0;
        int64_t entries = ends + (tail ? 1 : 0);
        if (area - kLineEntrySize * entries < int64_t(e.byte_count)) {  // overflows one block
            if (head == 0) {
                int rc = DivideChunkByLines(cache, b, p, n, tail, eol);
                if (rc < 0) return rc;
            }
            p += n;
            continue;
        }
        p += n;
        bool continues = tail && e.next >= 0;
        e.flags = (e.flags & kEntrySaveMark) | uint32_t(entries - (continues ? 1 : 0));
    }
    return 0;
}

int LoadBufferFile(BlockCache& cache, LinePosition* position, TextStore& store,
                   const LoadOptions& options) {
    bool binary = store.binary_load != 0;
    bool stop_at_ctrl_z = options.stop_at_ctrl_z && !binary;
    bool keep_final_ctrl_z = binary || store.keep_final_ctrl_z;
    bool expand_tabs = ExpandsTabs(store);
    bool read_all = options.read_all || stop_at_ctrl_z || expand_tabs;

    int rc;
    if (store.source_handle < 0) {
        rc = MakeEmptyBuffer(cache, store);
    } else {
        if (!options.line_ends_given) {
            // LF, a Linux text's own line end, until detection finds the file's: a file with
            // no line end at all gets LF lines when the user splits one.
            store.first_line_end = 10;
            store.last_line_end = 10;
        }
        int64_t size = 0;
        rc = SourceSize(cache, store, keep_final_ctrl_z, &size);
        store.detect_line_ends_pending = options.line_ends_given ? 0 : 1;
        store.ctrl_z_mode = stop_at_ctrl_z ? CtrlZMode::kStopAt : CtrlZMode::kNormal;
        if (rc == 0 && expand_tabs) {
            // Line ends must be known before the first line is cut.
            if (store.detect_line_ends_pending) rc = DetectLineEndsFromStart(store, size);
            if (rc == 0) rc = LoadFileExpandingTabs(cache, store, size);
            if (rc == 0) {
                int32_t last;
                store.size = BufferSizeAndLastBlock(cache, store, &last);
            }
        } else if (rc == 0) {
            rc = BuildChunkChain(cache, store, size);
        }
        if (rc == 0 && read_all) rc = ReadAllChunks(cache, store, options.split_at_once != 0);
    }
    if (rc == 0) rc = PositionAtFirstLine(cache, position, store);
    store.detect_line_ends_pending = 0;
    store.ctrl_z_mode = CtrlZMode::kNormal;
    if (rc < 0) {
        FreeBufferText(cache, store);
        return rc;
    }
    if (options.split_at_once >= 2) store.record_length = 1;
    return 0;
}

int ReadAllChunks(BlockCache& cache, TextStore& store, bool split) {
    store.fully_read = 1;
    int rc = 0;
    for (int32_t block = ExpandsTabs(store) ? -1 : store.first_block; block >= 0;) {
        BlockNode* node;
        rc = split || store.ctrl_z_mode == CtrlZMode::kStopAt
                 ? GetBlock(cache, block, store, &node)
                 : cache.FetchBlock(block, store, &node);
        if (rc < 0) break;
        if (store.ctrl_z_mode == CtrlZMode::kFound) {  // the split dropped the rest
            int32_t last;
            store.size = BufferSizeAndLastBlock(cache, store, &last);
            break;
        }
        block = cache.Entry(block).next;
    }
    CloseSourceOrKeepAsLock(store);
    return rc;
}

int ReadAllSourceBlocks(BlockCache& cache, TextStore& store) {
    if (store.source_handle < 0) return 0;
    int32_t last;
    BufferSizeAndLastBlock(cache, store, &last);
    for (int32_t block = last; block >= 0; block = cache.Entry(block).prev) {
        BlockNode* node;
        int rc = cache.FetchBlock(block, store, &node);
        if (rc < 0) return rc;
        if (!node->dirty && IsSourceCopy(node->stored_copy)) node->stored_copy = kNoCopy;
    }
    OsClose(store.source_handle);
    store.source_handle = kNoSourceHandle;
    store.fully_read = 1;
    return 0;
}

int ReadSourceAhead(BlockCache& cache, TextStore& store, int64_t budget) {
    if (store.source_handle < 0) return 0;
    if (!SourceUnchanged(store)) return kErrReadingFile;
    int64_t read = 0;
    for (int32_t block = store.first_block; block >= 0; block = cache.Entry(block).next) {
        const BlockEntry& e = cache.Entry(block);
        if (e.resident()) {
            BlockNode* node = e.node;
            if (!node->dirty && IsSourceCopy(node->stored_copy)) node->stored_copy = kNoCopy;
            continue;
        }
        if (!IsSourceCopy(e.copy)) continue;  // spilled: the buffer's own already
        if (read >= budget) return 1;
        read += e.byte_count;
        BlockNode* node;
        if (int rc = cache.FetchBlock(block, store, &node); rc < 0) return rc;
        if (!node->dirty && IsSourceCopy(node->stored_copy)) node->stored_copy = kNoCopy;
    }
    store.fully_read = 1;
    if (store.lock_word == kLockKeepOpen) {
        CloseSourceOrKeepAsLock(store);  // the source was the lock and stays it
    } else {
        OsClose(store.source_handle);
        store.source_handle = kNoSourceHandle;
    }
    return 0;
}

bool HasUnreadChunks(BlockCache& cache, const TextStore& store) {
    if (store.source_handle < 0) return false;
    for (int32_t block = store.first_block; block >= 0; block = cache.Entry(block).next) {
        const BlockEntry& e = cache.Entry(block);
        if (!e.resident() && IsSourceCopy(e.copy)) return true;
    }
    return false;
}

void AcceptChangedSource(TextStore& store) {
    if (store.source_handle < 0) return;
    OsFileIdentity now;
    if (OsStatHandle(store.source_handle, &now) < 0) return;
    store.source_identity = now;
    store.source_accepted = 1;
}

int64_t BufferSizeAndLastBlock(BlockCache& cache, const TextStore& store, int32_t* last) {
    int64_t size = 0;
    *last = -1;
    for (int32_t block = store.first_block; block >= 0; block = cache.Entry(block).next) {
        size += cache.Entry(block).byte_count;
        *last = block;
    }
    return size - 1;
}

void FreeBufferText(BlockCache& cache, TextStore& store) {
    if (store.first_block >= 0) cache.FreeBlockChain(store.first_block);
    store.first_block = -1;
    if (store.source_handle >= 0) OsClose(store.source_handle);
    store.source_handle = kNoSourceHandle;
    if (store.lock_word & kLockKeepOpen) OsClose(int(store.lock_word & ~kLockKeepOpen));
    store.lock_word = 0;
    store.size = 0;
    store.fully_read = 0;
}

}  // namespace engine
