#include "engine/storage/sort_lines.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>

#include "common/chars.h"
#include "common/error_codes.h"
#include "common/file_names.h"
#include "engine/storage/block_cache.h"
#include "engine/storage/block_entry.h"
#include "engine/storage/block_image.h"
#include "engine/storage/line_reading.h"
#include "engine/storage/line_walk.h"
#include "engine/storage/tab_columns.h"
#include "engine/storage/text_store.h"

namespace engine {

namespace {

// Bytes of a key kept in its sort entry.
constexpr int32_t kPrefixBytes = 8;
// Line-key columns read to check number keys.
constexpr int32_t kNumberColumns = 1024;

// What moves while sorting: eight key bytes from the current depth on, where the key bytes
// are, how many key bytes the line has, and the line's place in buffer order (its index into
// the reference array). key_bytes is -1 for a line that ends before a block key's start column.
// `key` points at the key bytes in their block while no block of the cache moves (see
// PinKeys); null for a key read through the cache.
struct SortEntry {
    uint64_t prefix;
    const uint8_t* key;
    int32_t key_bytes;
    uint32_t line;
};

// Where each line's key starts (bytes from the line's start); kept only for block keys, the
// others start at the line's start.
struct KeyPlace {
    int32_t start;
};
using KeyPlaces = WorkArray<KeyPlace>;

int32_t KeyStart(const KeyPlaces& places, uint32_t line) {
    return places.empty() ? 0 : places[line].start;
}

// The lines in buffer order while they are sorted (sorted in place afterwards).
using LinePositions = WorkArray<LinePosition>;

struct FoldTable {
    uint8_t map[256];
};

constexpr FoldTable MakeFold(SortTextCompare kind) {
    FoldTable t{};
    for (int c = 0; c < 256; ++c) {
        const uint8_t b = uint8_t(c);
        t.map[c] = kind == SortTextCompare::kFoldUpper   ? UpperByte(b)
                   : kind == SortTextCompare::kFoldLower ? LowerByte(b)
                                                         : b;
    }
    return t;
}

constexpr FoldTable kFoldNone = MakeFold(SortTextCompare::kExact);
constexpr FoldTable kFoldUpper = MakeFold(SortTextCompare::kFoldUpper);
constexpr FoldTable kFoldLower = MakeFold(SortTextCompare::kFoldLower);

const FoldTable& FoldFor(SortTextCompare kind) {
    switch (kind) {
        case SortTextCompare::kFoldUpper:
            return kFoldUpper;
        case SortTextCompare::kFoldLower:
            return kFoldLower;
        default:
            return kFoldNone;
    }
}

// Up to eight bytes, folded, big-endian: comparing two packs as integers compares the bytes.
// Missing bytes are zeros; the key lengths tell a zero byte from the end of a key.
uint64_t PackPrefix(const uint8_t* text, int64_t length, const FoldTable& fold) {
    uint64_t v = 0;
    if (length >= kPrefixBytes && &fold == &kFoldNone) {
        std::memcpy(&v, text, sizeof v);
        return __builtin_bswap64(v);  // big-endian: the first byte weighs most
    }
    const int64_t n = std::clamp<int64_t>(length, 0, kPrefixBytes);
    for (int64_t i = 0; i < kPrefixBytes; ++i) {
        v = (v << 8) | (i < n ? fold.map[text[i]] : 0);
    }
    return v;
}

int Sign(int64_t v) {
    return v < 0 ? -1 : v > 0 ? 1 : 0;
}

// Number and path keys: each comparison reads both keys into stack buffers and compares them
// whole. A line that does not reach its key is smaller than one that does; a key that cannot be
// read compares equal; equal keys go by buffer order.
class ReadKeyComparer {
  public:
    ReadKeyComparer(BlockCache& cache, TextStore& store, const SortKey& key,
                    const LinePositions& lines, const KeyPlaces& places)
        : cache_(cache), store_(store), key_(key), lines_(lines), places_(places) {}

    // Ascending; never 0 for two different lines.
    int Compare(const SortEntry& a, const SortEntry& b) const {
        int r = CompareKeys(a, b);
        if (r == 0) r = a.line < b.line ? -1 : a.line > b.line ? 1 : 0;
        return r;
    }

  private:
    int CompareKeys(const SortEntry& a, const SortEntry& b) const {
        const bool a_reaches = a.key_bytes >= 0;
        const bool b_reaches = b.key_bytes >= 0;
        if (a_reaches != b_reaches) return a_reaches ? 1 : -1;
        if (!a_reaches) return 0;
        uint8_t left[kSortKeyReadMax + 1];
        uint8_t right[kSortKeyReadMax + 1];
        const int64_t na = ReadKey(a, left);
        const int64_t nb = ReadKey(b, right);
        if (na < 0 || nb < 0) return 0;
        if (key_.kind == SortKeyKind::kNumber) {
            return Sign(key_.numbers->compare(left, int32_t(na), right, int32_t(nb)));
        }
        return ComparePaths(std::string_view(reinterpret_cast<const char*>(left), size_t(na)),
                            std::string_view(reinterpret_cast<const char*>(right), size_t(nb)));
    }

    int64_t ReadKey(const SortEntry& e, uint8_t* destination) const {
        const int32_t count = std::min(e.key_bytes, kSortKeyReadMax);
        return GetLineBytesAt(cache_, destination, count, KeyStart(places_, e.line),
                              lines_[e.line], store_);
    }

    BlockCache& cache_;
    TextStore& store_;
    const SortKey& key_;
    const LinePositions& lines_;
    const KeyPlaces& places_;
};

// Text keys, sorted eight bytes at a time (a multikey sort). At depth d every entry of a group
// shares key bytes 0..d-1 and has more than d of them; the group is sorted on
//   (bytes d..d+7, the key length cut at d + 9, buffer order)
// which is the final order for every entry whose key ends within those eight bytes: with equal
// bytes the shorter key is the smaller, equal keys go by buffer order. Each run of entries with
// equal bytes whose keys go on past them is then a group at depth d + 8. Groups wait on an
// explicit stack, so deep keys cost no recursion.
//
// Comparing entries only ever looks at the entries themselves; the key bytes are read once per
// entry and depth, in a pass that fetches ahead so the reads overlap.
class TextKeySorter {
  public:
    TextKeySorter(BlockCache& cache, TextStore& store, const SortKey& key,
                  const LinePositions& lines, const KeyPlaces& places)
        : cache_(cache),
          store_(store),
          lines_(lines),
          places_(places),
          fold_(FoldFor(key.text_compare)) {}

    // The entries come with their prefixes at depth 0.
    void Sort(WorkArray<SortEntry>* entries) {
        struct Group {
            size_t first;
            size_t last;  // one past
            int32_t depth;
        };
        std::vector<Group> pending{{0, entries->size(), 0}};
        while (!pending.empty()) {
            const Group g = pending.back();
            pending.pop_back();
            SortEntry* first = entries->data() + g.first;
            SortEntry* last = entries->data() + g.last;
            if (g.depth > 0) Refill(first, last, g.depth);
            const int64_t cut = int64_t(g.depth) + kPrefixBytes + 1;
            auto rank = [cut](const SortEntry& e) { return std::min<int64_t>(e.key_bytes, cut); };
            std::sort(first, last, [&](const SortEntry& a, const SortEntry& b) {
                if (a.prefix != b.prefix) return a.prefix < b.prefix;
                const int64_t ra = rank(a), rb = rank(b);
                if (ra != rb) return ra < rb;
                return a.line < b.line;
            });
            for (SortEntry* run = first; run != last;) {
                SortEntry* end = run + 1;
                while (end != last && end->prefix == run->prefix && rank(*end) == rank(*run)) {
                    ++end;
                }
                if (end - run > 1 && rank(*run) == cut) {
                    pending.push_back({size_t(run - entries->data()), size_t(end - entries->data()),
                                       g.depth + kPrefixBytes});
                }
                run = end;
            }
        }
    }

  private:
    // Prefetch distance of the refill pass, in entries.
    static constexpr int32_t kAhead = 16;

    void Refill(SortEntry* first, SortEntry* last, int32_t depth) {
        for (SortEntry* e = first; e != last; ++e) {
            if (last - e > kAhead && e[kAhead].key != nullptr) {
                __builtin_prefetch(e[kAhead].key + depth);
            }
            const int64_t left = int64_t(e->key_bytes) - depth;
            if (e->key != nullptr) {
                e->prefix = PackPrefix(e->key + depth, left, fold_);
                continue;
            }
            uint8_t bytes[kPrefixBytes];
            const int64_t n = GetLineBytesAt(cache_, bytes, std::min<int64_t>(left, kPrefixBytes),
                                             int64_t(KeyStart(places_, e->line)) + depth,
                                             lines_[e->line], store_);
            e->prefix = PackPrefix(bytes, std::max<int64_t>(n, 0), fold_);
        }
    }

    BlockCache& cache_;
    TextStore& store_;
    const LinePositions& lines_;
    const KeyPlaces& places_;
    const FoldTable& fold_;
};

// The key of one line as the walk sees it: `text` holds the whole line (line ends included),
// `length` its bytes without line ends, `full` with them.
struct LineKey {
    int32_t start = 0;
    int32_t bytes = 0;  // -1: the line ends before its key
};

LineKey KeyOfLine(const SortKey& key, const uint8_t* text, int64_t length, int64_t full) {
    LineKey k;
    if (!key.block) {
        // Text keys are the whole line with its line end; number and path keys as read for
        // the comparison (numbers without the line end, paths up to the read limit).
        k.bytes = int32_t(std::min<int64_t>(key.kind == SortKeyKind::kNumber ? length : full,
                                            key.kind == SortKeyKind::kText ? INT32_MAX
                                                                           : kSortKeyReadMax));
        return k;
    }
    int64_t start = key.start_column;
    int64_t end = int64_t(key.start_column) + key.width;
    if (std::memchr(text, '\t', size_t(length)) != nullptr) {
        start = TranslateTextColumn(text, length, int32_t(start + 1), 'P', key.stops) - 1;
        end = TranslateTextColumn(text, length, int32_t(end + 1), 'P', key.stops) - 1;
    }
    const int64_t remaining = length - start;
    if (remaining <= 0) {
        k.bytes = -1;
        return k;
    }
    k.start = int32_t(start);
    k.bytes = int32_t(std::min(remaining, std::max<int64_t>(end - start, 0)));
    return k;
}

// A number key is checked on its display columns, tabs expanded, as the user sees it.
int CheckNumberKey(BlockCache& cache, TextStore& store, const SortKey& key,
                   const LinePosition& line) {
    uint8_t columns[kNumberColumns + 1];
    const int32_t start = key.block ? key.start_column + 1 : 1;
    const int32_t width = key.block ? std::min(key.width, kNumberColumns) : kNumberColumns;
    const int64_t n = GetLineColumns(cache, store, key.stops, line, columns, start, width, ' ',
                                     false, nullptr, nullptr);
    if (n < 0) return int(n);
    return key.numbers->parses(columns, int32_t(n)) ? 0 : kErrInvalidSortData;
}

// Visits the lines from begin to end; fn(position, text with line ends, length, full length,
// in place) returns 0 to go on. `in place`: the text lies in the line's block (the line does
// not run on into the next one), not in the shared line buffer.
template <typename Fn>
int WalkLines(BlockCache& cache, TextStore& store, const LinePosition& begin,
              const LinePosition& end, Fn fn) {
    LinePosition position = begin;
    LineWalker walker;
    int rc = LineWalkStart(cache, &walker, WalkDirection::kForward, position, store);
    if (rc < 0) return rc;
    for (;;) {
        const uint8_t* text = nullptr;
        const bool in_place = !(walker.entry == walker.last && walker.continues);
        const int64_t full = LineWalkText(cache, &walker, &text, true, &position, store);
        if (full < 0) return int(full);
        const int64_t length = StripLineEnds(text, full, store);
        rc = fn(position, text, length, full, in_place);
        if (rc != 0) return rc;
        if (SameLine(position, end)) return 0;
        if (walker.entry == walker.stop) {
            rc = LineWalkNextBlock(cache, &walker, WalkDirection::kForward, &position, store);
            if (rc < 0) return rc;
        } else {
            LineWalkStep(cache, &walker, WalkDirection::kForward);
        }
    }
}

// True when every block holding a piece of the line is resident and split: reading the line
// then loads nothing, so no block of the cache moves.
bool LineResident(BlockCache& cache, const LinePosition& r) {
    int32_t block = r.block;
    int32_t entry = -r.line_index;
    for (;;) {
        const BlockEntry& e = cache.Entry(block);
        if (!e.resident() || e.unsplit()) return false;
        const BlockImage image = cache.View(e.node);
        if (!(entry == image.entry_count() - 1 && image.continues())) return true;
        block = e.next;
        if (block < 0) return false;
        entry = 0;
    }
}

// Keys are compared in place, through the pointers the walk recorded, only when every line of
// the range is still resident after the walk, in the same node it was read from (a small cache
// may have evicted the first blocks while the last were read, or read a block again into
// another node). Then nothing during the sort loads a block, so the pointers stay good;
// otherwise they are all dropped and keys are read through the cache. The entries are still in
// buffer order here.
void PinKeys(BlockCache& cache, const LinePositions& lines, const KeyPlaces& places,
             WorkArray<SortEntry>* entries) {
    int32_t checked_block = -1;
    for (size_t i = 0; i < lines.size(); ++i) {
        const LinePosition& r = lines[i];
        SortEntry& e = (*entries)[i];
        bool good = r.block == checked_block || LineResident(cache, r);
        if (good && e.key != nullptr) {
            const BlockImage image = cache.View(cache.Entry(r.block).node);
            good = e.key == image.text() + r.line_offset + KeyStart(places, uint32_t(i));
        }
        if (!good) {
            for (SortEntry& each : *entries) each.key = nullptr;
            return;
        }
        if (r.block == checked_block) continue;
        // A line running on into the next block is checked whole; the block it starts in
        // counts as checked only for lines that lie in it.
        const BlockImage image = cache.View(cache.Entry(r.block).node);
        const bool runs_on = -r.line_index == image.entry_count() - 1 && image.continues();
        checked_block = runs_on ? -1 : r.block;
    }
}

}  // namespace

int64_t GetLineBytesAt(BlockCache& cache, uint8_t* destination, int64_t count, int64_t offset,
                       const LinePosition& position, TextStore& store) {
    int32_t block = position.block;
    int32_t entry = -position.line_index;
    int32_t piece_offset = position.line_offset;
    int64_t copied = 0;
    for (;;) {
        BlockNode* node;
        const int rc = GetBlock(cache, block, store, &node);
        if (rc < 0) return rc;
        BlockImage image = cache.View(node);
        const int64_t piece = image.entry_length(entry);
        if (offset < piece && copied < count) {
            const int64_t n = std::min(piece - offset, count - copied);
            std::memcpy(destination + copied, image.text() + piece_offset + offset, size_t(n));
            copied += n;
            offset = 0;
        } else {
            offset -= std::min(offset, piece);
        }
        const bool continues = entry == image.entry_count() - 1 && image.continues();
        if (copied >= count || !continues) return copied;
        block = cache.Entry(block).next;
        if (block < 0) return -1;
        entry = 0;
        piece_offset = 0;
    }
}

namespace {

// The number of lines from begin to end (inclusive), stepping through the blocks without
// reading any line's text.
int CountLines(BlockCache& cache, TextStore& store, const LinePosition& begin,
               const LinePosition& end, size_t* count) {
    LinePosition position = begin;
    LineWalker walker;
    int rc = LineWalkStart(cache, &walker, WalkDirection::kForward, position, store);
    if (rc < 0) return rc;
    *count = 0;
    for (;;) {
        ++*count;
        if (position.block == end.block && walker.entry == -end.line_index) return 0;
        if (walker.entry == walker.stop) {
            rc = LineWalkNextBlock(cache, &walker, WalkDirection::kForward, &position, store);
            if (rc < 0) return rc;
        } else {
            LineWalkStep(cache, &walker, WalkDirection::kForward);
        }
    }
}

// A line's position as it waits, packed into its own sort entry, between the two passes of
// ArrangeInOrder; the line number is not kept (sorted positions do not know theirs).
struct PackedPosition {
    int64_t block_base;
    int32_t block;
    int32_t line_offset;
    int32_t line_index;
};
static_assert(sizeof(PackedPosition) <= sizeof(SortEntry) &&
              alignof(PackedPosition) <= alignof(SortEntry));

// Puts the lines in the entries' order in place: afterwards lines[i] is the line entries[i]
// named, its line number not known. Two passes in order instead of following the cycles of the
// permutation, whose steps each wait for the memory to answer the one before: the first packs
// each entry's line into the entry itself (its line number is no longer needed, the entry
// is read before it is written), reading the lines out of order but fetching ahead; the second
// unpacks them into the lines in order.
void ArrangeInOrder(WorkArray<SortEntry>* entries, LinePositions* lines) {
    constexpr size_t kAhead = 16;  // prefetch distance of the first pass, in entries
    SortEntry* order = entries->data();
    const LinePosition* from = lines->data();
    const size_t n = entries->size();
    for (size_t i = 0; i < n; ++i) {
        if (i + kAhead < n) __builtin_prefetch(from + order[i + kAhead].line);
        const LinePosition& p = from[order[i].line];
        const PackedPosition packed{p.block_base, p.block, p.line_offset, p.line_index};
        std::memcpy(static_cast<void*>(order + i), &packed, sizeof packed);
    }
    for (size_t i = 0; i < n; ++i) {
        PackedPosition packed;
        std::memcpy(&packed, static_cast<const void*>(order + i), sizeof packed);
        (*lines)[i] = {packed.block, packed.line_offset, packed.line_index, packed.block_base, -1};
    }
}

}  // namespace

int SortLines(BlockCache& cache, TextStore& store, const LinePosition& begin,
              const LinePosition& end, const SortKey& key, SortedLines* sorted) {
    sorted->Release();
    LinePositions& lines = *sorted;
    KeyPlaces places;
    WorkArray<SortEntry> entries;
    const FoldTable& fold = FoldFor(key.text_compare);
    int rc = 0;
    try {
        size_t count = 0;
        rc = CountLines(cache, store, begin, end, &count);
        if (rc < 0) return rc;
        if (!lines.Reserve(count) || !entries.Reserve(count) ||
            (key.block && !places.Reserve(count))) {
            rc = kErrNotEnoughMemory;
        }
        if (rc == 0) {
            rc = WalkLines(
                cache, store, begin, end,
                [&](const LinePosition& p, const uint8_t* text, int64_t length, int64_t full,
                    bool in_place) {
                    const LineKey k = KeyOfLine(key, text, length, full);
                    const uint32_t line = uint32_t(lines.size());
                    uint64_t prefix = 0;
                    if (key.kind == SortKeyKind::kText && k.bytes > 0) {
                        prefix = PackPrefix(text + k.start, k.bytes, fold);
                    }
                    lines.push_back({p.block, p.line_offset, p.line_index, p.block_base, -1});
                    if (key.block) places.push_back({k.start});
                    const uint8_t* pinned = in_place ? text + k.start : nullptr;
                    entries.push_back({prefix, pinned, k.bytes, line});
                    return 0;
                });
        }
        if (rc == 0 && key.kind == SortKeyKind::kNumber) {
            for (const LinePosition& line : lines) {
                rc = CheckNumberKey(cache, store, key, line);
                if (rc != 0) break;
            }
        }
        if (rc == 0) {
            PinKeys(cache, lines, places, &entries);
            if (key.kind == SortKeyKind::kText) {
                TextKeySorter(cache, store, key, lines, places).Sort(&entries);
            } else {
                const ReadKeyComparer comparer(cache, store, key, lines, places);
                std::sort(entries.begin(), entries.end(),
                          [&](const SortEntry& a, const SortEntry& b) {
                              return comparer.Compare(a, b) < 0;
                          });
            }
            // Every two lines compare unequal, so the descending order is exactly the
            // ascending one backwards (ties in reverse buffer order).
            if (key.direction < 0) std::reverse(entries.begin(), entries.end());
            ArrangeInOrder(&entries, &lines);
        }
    } catch (const std::bad_alloc&) {
        rc = kErrNotEnoughMemory;
    }
    if (rc < 0) sorted->Release();
    return rc < 0 ? rc : 0;
}

}  // namespace engine
