#include "engine/storage/chunk_split.h"

#include <cassert>
#include <cstring>

#include "engine/storage/block_cache.h"
#include "engine/storage/text_store.h"

namespace engine {

namespace {

constexpr uint8_t kCtrlZ = 26;

struct SplitResult {
    uint32_t consumed;  // bytes turned into lines
    int32_t entries;
    bool continues;
    bool fitted;  // false: the table met the text; bytes from `consumed` on are still raw
};

// True while entry k can be written without reaching the raw bytes below `data_end`.
bool EntryFits(const BlockImage& image, int32_t k, uint32_t data_end) {
    return image.EntryOffset(k) >= int32_t(data_end);
}

SplitResult SplitTextLines(BlockImage& image, uint32_t data_end, bool last_block,
                           TextStore& store) {
    const uint8_t* text = image.text();
    const uint8_t eol = store.last_line_end;
    SplitResult r{0, 0, false, true};
    uint32_t cursor = 0;
    while (cursor < data_end) {
        if (!EntryFits(image, r.entries, data_end)) {
            r.fitted = false;
            break;
        }
        uint32_t scan_end = data_end;
        bool ctrl_z = false;
        if (store.ctrl_z_mode == CtrlZMode::kStopAt) {
            if (auto* z = static_cast<const uint8_t*>(
                    std::memchr(text + cursor, kCtrlZ, data_end - cursor))) {
                scan_end = uint32_t(z - text);
                ctrl_z = true;
            }
        }
        auto* end = static_cast<const uint8_t*>(std::memchr(text + cursor, eol, scan_end - cursor));
        if (end != nullptr) {
            uint32_t length = uint32_t(end - text) + 1 - cursor;
            image.set_entry(r.entries++, LineEntry{0, length, 0});
            cursor += length;
            continue;
        }
        if (ctrl_z) {
            // The text before the Ctrl-Z is the last line; a block that would otherwise hold
            // nothing keeps an empty piece so that a line continued into it ends here.
            if (scan_end > cursor || r.entries == 0) {
                image.set_entry(r.entries++, LineEntry{0, scan_end - cursor, 0});
            }
            store.ctrl_z_mode = CtrlZMode::kFound;
            r.consumed = scan_end;
            return r;
        }
        image.set_entry(r.entries++, LineEntry{0, data_end - cursor, 0});
        cursor = data_end;
        r.continues = !last_block;
    }
    r.consumed = cursor;
    return r;
}

// Records of length f; `remainder` is how far into a record the chunk starts, and becomes how
// far into a record the next chunk starts. Always fits: the chunk size leaves room for it.
SplitResult SplitRecordLines(BlockImage& image, uint32_t data_end, bool last_block, uint32_t f,
                             uint32_t* remainder) {
    SplitResult r{0, 0, false, true};
    uint32_t need = f - (*remainder % f);
    uint32_t cursor = 0;
    bool whole = true;
    while (cursor < data_end) {
        uint32_t length = std::min(need, data_end - cursor);
        assert(EntryFits(image, r.entries, cursor));
        image.set_entry(r.entries++, LineEntry{0, length, 0});
        cursor += length;
        whole = length == need;
        *remainder = whole ? 0 : (f - need) + length;
        need = f;
    }
    r.consumed = cursor;
    r.continues = !whole && !last_block;
    return r;
}

}  // namespace

void DetectLineEnds(TextStore& store, const uint8_t* bytes, int64_t count) {
    store.detect_line_ends_pending = 0;
    if (store.record_length > 0) return;
    for (int64_t i = 0; i < count; ++i) {
        if (bytes[i] == 10) {
            store.first_line_end = store.last_line_end = 10;
            return;
        }
        if (bytes[i] == 13) {
            bool pair = i + 1 < count && bytes[i + 1] == 10;
            store.first_line_end = 13;
            store.last_line_end = pair ? 10 : 13;
            return;
        }
    }
}

int SplitChunkIntoLines(BlockCache& cache, int32_t index, int64_t file_offset, TextStore& store) {
    const int32_t area = cache.sizes().area_size;
    const uint32_t f = uint32_t(store.record_length);
    uint32_t remainder = 0;
    if (f > 0) remainder = file_offset <= 0 ? f - 1 : uint32_t(file_offset % f);

    BlockNode* node = cache.Entry(index).node;
    assert(node != nullptr && cache.Entry(index).unsplit());
    // A spill copy of an unsplit block holds the raw chunk, which the split makes stale.
    bool dirty = IsSpillCopy(node->stored_copy);
    for (;;) {
        BlockImage image = node->view(area);
        BlockEntry* e = &cache.Entry(index);
        const uint32_t data_end = e->byte_count;
        const bool last_block = e->next < 0;
        image.ClearHeader();
        SplitResult r = f > 0 ? SplitRecordLines(image, data_end, last_block, f, &remainder)
                              : SplitTextLines(image, data_end, last_block, store);
        if (r.fitted) {
            image.set_entry_count(r.entries);
            image.set_continues(r.continues);
            e->byte_count = r.consumed;
            e->flags = kBlockResident | uint32_t(r.entries - (r.continues ? 1 : 0));
            node->dirty = dirty ? 1 : 0;
            if (store.ctrl_z_mode == CtrlZMode::kFound && e->next >= 0) {
                // Nothing after the Ctrl-Z belongs to the text.
                int32_t rest = e->next;
                e->next = -1;
                cache.FreeBlockChain(rest);
            }
            return 0;
        }

        // The rest moves to a new block after this one.
        int32_t old_next = e->next;
        int32_t added = cache.NewEmptyBlock(-1, old_next, index);
        if (added < 0) {
            image.ClearHeader();  // still the raw chunk, whole
            return added;
        }
        e = &cache.Entry(index);  // the table may have moved
        BlockNode* next_node = cache.Entry(added).node;
        uint32_t rest = data_end - r.consumed;
        std::memcpy(next_node->view(area).text(), image.text() + r.consumed, rest);

        image.set_entry_count(r.entries);
        image.set_continues(r.continues);
        e->byte_count = r.consumed;
        e->flags = kBlockResident | uint32_t(r.entries - (r.continues ? 1 : 0));
        e->next = added;
        if (old_next >= 0) cache.Entry(old_next).prev = added;
        node->dirty = dirty ? 1 : 0;

        // A block cut from a chunk that still matches the source is itself a piece of the
        // source: the bytes from the cut on. Anything else has no stored copy any more.
        BlockEntry& n = cache.Entry(added);
        n.flags = kBlockResident | kUnsplit;
        n.byte_count = rest;
        if (!dirty && IsSourceCopy(node->stored_copy)) {
            int64_t from = SourceOffsetOf(node->stored_copy);
            next_node->stored_copy = SourceCopy(from + r.consumed - (from == 0 ? 1 : 0));
            next_node->dirty = 0;
        } else {
            cache.spill().FreeSlot(node->stored_copy);
            node->stored_copy = kNoCopy;
            node->dirty = 1;
            next_node->dirty = 1;
            dirty = true;
        }
        cache.DebugCheck();
        index = added;
        node = next_node;
    }
}

}  // namespace engine
