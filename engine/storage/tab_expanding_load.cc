#include "engine/storage/tab_expanding_load.h"

#include <algorithm>
#include <vector>

#include "common/error_codes.h"
#include "engine/storage/block_cache.h"
#include "engine/storage/lazy_load.h"
#include "engine/storage/text_store.h"
#include "platform/os/os_file.h"
#include "platform/os/os_private_file.h"

namespace engine {

namespace {

constexpr uint8_t kTab = 9;
constexpr uint8_t kCtrlZ = 26;

// The block being filled and the line piece growing at its end.
class BlockFiller {
  public:
    BlockFiller(BlockCache& cache, TextStore& store) : cache_(cache), store_(store) {}

    int Start() {
        block_ = cache_.NewEmptyBlock(-1, -1, -1);
        if (block_ < 0) return block_;
        store_.first_block = block_;
        return 0;
    }

    // Appends one byte to the current piece, starting a new block when this one is full.
    int Put(uint8_t byte) {
        if (Full()) {
            int rc = NextBlock();
            if (rc < 0) return rc;
        }
        Image().text()[used_++] = byte;
        return 0;
    }

    // Ends the current piece as a whole line (or the last piece of one).
    void EndLine() { StorePiece(); }

    // The text is complete: a piece without line end is the last line.
    void Finish() {
        if (used_ > piece_start_) StorePiece();
        Seal(false);
    }

  private:
    BlockImage Image() { return cache_.View(cache_.Entry(block_).node); }

    // Full when one more byte would leave less than the reserve above the table with the entry
    // of the current piece in it.
    bool Full() {
        int32_t table = (entries_ + 1) * kLineEntrySize;
        return int64_t(used_) + 1 + cache_.sizes().reserve + table > cache_.sizes().area_size;
    }

    void StorePiece() {
        Image().set_entry(entries_++, LineEntry{0, used_ - piece_start_, 0});
        piece_start_ = used_;
    }

    void Seal(bool continues) {
        BlockImage image = Image();
        image.set_entry_count(entries_);
        image.set_continues(continues);
        BlockEntry& e = cache_.Entry(block_);
        e.byte_count = used_;
        e.flags = kBlockResident | uint32_t(entries_ - (continues ? 1 : 0));
    }

    int NextBlock() {
        bool continues = used_ > piece_start_;
        if (continues) StorePiece();
        Seal(continues);
        int32_t added = cache_.NewEmptyBlock(-1, -1, block_);
        if (added < 0) return added;
        cache_.Entry(block_).next = added;
        block_ = added;
        used_ = 0;
        piece_start_ = 0;
        entries_ = 0;
        return 0;
    }

    BlockCache& cache_;
    TextStore& store_;
    int32_t block_ = -1;
    uint32_t used_ = 0;         // text bytes in the block
    uint32_t piece_start_ = 0;  // where the current piece begins
    int32_t entries_ = 0;
};

}  // namespace

int LoadFileExpandingTabs(BlockCache& cache, TextStore& store, int64_t size) {
    const uint32_t width = store.load_tab_width;
    const uint8_t eol = store.last_line_end;
    const int64_t chunk = cache.sizes().data_size;
    BlockFiller filler(cache, store);
    int rc = filler.Start();
    if (rc < 0) return rc;
    if (!SourceUnchanged(store) || OsSeek(store.source_handle, 0, 0) != 0) {
        return kErrReadingFile;
    }
    std::vector<uint8_t>& buffer = cache.scratch();
    buffer.resize(size_t(chunk));
    uint32_t column = 0;
    bool line_zero = true;
    for (int64_t done = 0; done < size || line_zero;) {
        // The first read carries line 0's byte in front of the file's first bytes.
        int64_t head = line_zero ? 1 : 0;
        int64_t want = std::min<int64_t>(chunk - head, size - done);
        if (line_zero) buffer[0] = eol;
        if (want > 0 && OsRead(store.source_handle, buffer.data() + head, want) != want) {
            return kErrReadingFile;
        }
        cache.stats().source_reads += 1;
        cache.stats().source_bytes += want;
        done += want;
        line_zero = false;
        for (int64_t i = 0; i < head + want; ++i) {
            uint8_t byte = buffer[size_t(i)];
            if (byte == kTab && width > 0) {
                for (uint32_t n = width - column % width; n > 0; --n, ++column) {
                    if ((rc = filler.Put(' ')) < 0) return rc;
                }
                continue;
            }
            if ((rc = filler.Put(byte)) < 0) return rc;
            ++column;
            if (byte == eol) {
                filler.EndLine();
                column = 0;
            } else if (byte == kCtrlZ && store.ctrl_z_mode == CtrlZMode::kStopAt) {
                store.ctrl_z_mode = CtrlZMode::kFound;
                filler.Finish();
                return 0;
            }
        }
    }
    filler.Finish();
    return 0;
}

}  // namespace engine
