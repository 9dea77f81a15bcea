/*
 * Streams a buffer's text to an open file and can afterwards bring the buffer into line with what
 * was written. WriteBufferText chooses between WriteBlocks, which sends stored bytes, and
 * WriteLines, which passes each line through DecideLine and ConvertText. Both feed one SaveOutput,
 * which must empty its gathered bytes before any direct write or file copy, or the output would be
 * out of order. ApplySavedLineChanges is a separate later pass that asks DecideLine again, so it
 * needs the same conversions the writer was given.
 */
#include "engine/editing/saving/save_writer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/error_codes.h"
#include "common/file_replace.h"
#include "engine/editing/buffer_text.h"
#include "engine/editing/saving/compress_tabs.h"
#include "engine/editing/saving/save_progress.h"
#include "engine/storage/block_cache.h"
#include "engine/storage/block_image.h"
#include "engine/storage/lazy_load.h"
#include "engine/storage/line_edit.h"
#include "engine/storage/line_numbers.h"
#include "engine/storage/line_reading.h"
#include "engine/storage/line_walk.h"
#include "engine/storage/tab_columns.h"
#include "engine/storage/text_storage.h"
#include "engine/storage/text_store.h"

namespace engine {

namespace {

constexpr int64_t kOutputSize = 15000;
constexpr int64_t kOutputEvictingSize = 8000;
constexpr int64_t kOutputStaticSize = 2000;
constexpr uint8_t kCtrlZ = 26;
// Copies from a file go in pieces of this many bytes, progress told after each.
constexpr int64_t kCopyPiece = int64_t(8) << 20;

// There is one such array for the whole program, so two SaveOutput objects that both fall back to
// it must not gather bytes at the same time.
uint8_t g_static_output[kOutputStaticSize];

// The text of a line as written: tabs expanded and blanks compressed as asked. Points into
// `work` or at the line itself.
struct LineText {
    const uint8_t* bytes;
    int64_t length;
};

// The result is good only until `work` or the line's storage changes, so a caller has to write it
// out before converting the next line. With neither conversion needed, nothing is copied.
LineText ConvertText(const uint8_t* text, int64_t length, bool after_backslash,
                     const SaveConversions& c, std::vector<uint8_t>* work) {
    LineText out{text, length};
    if (c.expand_tabs && std::memchr(text, '\t', size_t(length)) != nullptr) {
        // The first call has no destination and only measures; the second fills `work`, which has
        // been sized to that result.
        const int64_t size = ExpandTabsInText(nullptr, text, length, 1, -1, 0, c.stops, nullptr);
        work->resize(size_t(size));
        ExpandTabsInText(work->data(), text, length, 1, -1, 0, c.stops, nullptr);
        out = {work->data(), size};
    }
    if (c.compress_tabs && !after_backslash) {
        // The output needs its own vector because out.bytes may already point into `work` after
        // tab expansion. Its size relies on CompressTabs never producing more bytes than it reads.
        std::vector<uint8_t> compressed(size_t(out.length));
        const int64_t n = CompressTabs(compressed.data(), out.bytes, out.length);
        compressed.resize(size_t(n));
        *work = std::move(compressed);
        out = {work->data(), n};
    }
    return out;
}

// Unread source chunks that follow each other in the file, gathered to be copied at once.
struct SourceRun {
    int64_t offset = 0;
    int64_t length = 0;
};

// An empty run succeeds without looking at the source, so a buffer with no source file open can
// still call this before each block. The run is cleared whether or not the copy succeeds.
int32_t CopySourceRun(TextStore& store, SourceRun* run, SaveOutput* out) {
    if (run->length == 0) return 0;
    // The source must still be the file the chunks were taken from (as for every chunk read),
    // or one the user chose to save as it is now, however long it is.
    if (store.source_handle < 0 || !SourceUnchanged(store)) return kErrReadingFile;
    const int32_t rc = out->PutFromFile(store.source_handle, run->offset, run->length,
                                        store.source_accepted != 0);
    *run = SourceRun{};
    return rc;
}

// The file bytes of an unread chunk: chunk 0 also holds line 0's byte, which is no file byte.
int64_t ChunkFileBytes(const BlockEntry& entry) {
    // A chunk at source offset 0 with a byte_count of 101 stands for 100 bytes of the file; at any
    // other offset, 101 means 101.
    return int64_t(entry.byte_count) - (SourceOffsetOf(entry.copy) == 0 ? 1 : 0);
}

// Follows the chain from first_block through each entry's next. Unread chunks only lengthen `run`,
// while any other block first sends the run out and is then written from the cache, which keeps
// the output in chain order.
int32_t WriteBlocks(TextStore& store, const SaveConversions& c, SaveOutput* out) {
    BlockCache& cache = TextCache();
    SourceRun run;
    for (int32_t block = store.first_block; block >= 0;) {
        {
            const BlockEntry& entry = cache.Entry(block);
            // The last block is looked at when its final Ctrl-Z may have to go.
            const bool inspect = entry.next < 0 && c.drop_final_ctrl_z;
            if (!entry.resident() && IsSourceCopy(entry.copy) && !inspect) {
                const int64_t offset = SourceOffsetOf(entry.copy);
                // A run at offset 1000 with length 500 is continued only by a chunk at 1500. A
                // chunk at 3000 sends the run out first and then starts a new one.
                if (run.length > 0 && run.offset + run.length != offset) {
                    if (int32_t rc = CopySourceRun(store, &run, out); rc != 0) return rc;
                }
                if (run.length == 0) run.offset = offset;
                run.length += ChunkFileBytes(entry);
                block = entry.next;
                // A long run is copied as it grows, so the disk is busy with its first pieces
                // while the rest of the block list is walked.
                if (run.length >= kCopyPiece) {
                    if (int32_t rc = CopySourceRun(store, &run, out); rc != 0) return rc;
                }
                continue;
            }
        }
        if (int32_t rc = CopySourceRun(store, &run, out); rc != 0) return rc;
        BlockNode* node;
        if (int rc = cache.FetchBlock(block, store, &node); rc < 0) return rc;
        // The entry is looked up after FetchBlock, so nothing here depends on an entry reference
        // taken before the fetch.
        const BlockEntry& entry = cache.Entry(block);
        const int32_t next = entry.next;
        const int64_t skip = block == store.first_block ? 1 : 0;  // line 0's byte
        int64_t count = int64_t(entry.byte_count) - skip;
        const uint8_t* text = cache.View(node).text() + skip;
        if (next < 0 && c.drop_final_ctrl_z && count > 0 && text[count - 1] == kCtrlZ) --count;
        if (int32_t rc = out->PutDirect(text, count); rc != 0) return rc;
        block = next;
    }
    // When the chain ends in unread chunks, their run is still waiting here.
    return CopySourceRun(store, &run, out);
}

int32_t WriteLines(TextStore& store, const SaveConversions& c, SaveOutput* out) {
    BlockCache& cache = TextCache();
    LinePosition line;
    InitPositionAtBufferStart(&line, store);
    std::vector<uint8_t> work;
    bool after_backslash = false;
    for (;;) {
        int rc = NextLine(cache, &line, store);
        if (rc == kErrBottomOfFile) return 0;
        if (rc < 0) return rc;
        bool last = false;
        if (c.drop_final_ctrl_z) {
            // The look ahead uses a copy, so `line` stays on the line to be written. It comes
            // before GetLineText, so `text` is not held across another step through the cache.
            LinePosition peek = line;
            rc = NextLine(cache, &peek, store);
            if (rc < 0 && rc != kErrBottomOfFile) return rc;
            last = rc == kErrBottomOfFile;
        }
        const uint8_t* text;
        const int64_t full = GetLineText(cache, &text, true, line, store);
        if (full < 0) return int32_t(full);
        // An imaginary line writes nothing and leaves after_backslash as the last written line set
        // it.
        if ((CurrentLineInfo().flags & kLineImaginary) != 0) continue;
        const LineDecision d = DecideLine(text, full, store, c);
        LineText written = ConvertText(text, d.text_length, after_backslash, c, &work);
        // Only a Ctrl-Z that is the very last byte is dropped; one followed by a line end stays in
        // the file.
        if (last && d.end_length == 0 && written.length > 0 &&
            written.bytes[written.length - 1] == kCtrlZ) {
            --written.length;
        }
        // Taken from the text as written, without its line end. It makes ConvertText skip tab
        // compression for the next line, while tab expansion still applies there.
        after_backslash = written.length > 0 && written.bytes[written.length - 1] == '\\';
        if (int32_t w = out->Put(written.bytes, written.length); w != 0) return w;
        if (int32_t w = out->Put(d.end, d.end_length); w != 0) return w;
    }
}

}  // namespace

LineDecision DecideLine(const uint8_t* text, int64_t full, const TextStore& store,
                        const SaveConversions& c) {
    LineDecision d;
    int64_t n = full;
    // With a record length set, no line end is looked for and no blanks are stripped: the whole
    // line is text. A line end is added only when translating to a given one, and `changed` stays
    // false, so the buffer does not take it over.
    if (store.record_length > 0) {
        d.text_length = n;
        if (c.translate && c.given) {
            if (c.pair) d.end[d.end_length++] = c.out_first;
            d.end[d.end_length++] = c.out_last;
        }
        return d;
    }
    const bool buffer_pair = store.first_line_end != store.last_line_end;
    // For "abc", two blanks, CR and LF in a CR LF buffer, `full` is 7 and n drops to 5, so
    // old_end_length is 2. Stripping then leaves a text_length of 3. A lone LF in such a buffer
    // also counts as a line end, of length 1.
    if (n > 0 && text[n - 1] == store.last_line_end) {
        --n;
        if (buffer_pair && n > 0 && text[n - 1] == store.first_line_end) --n;
    }
    d.old_end_length = int32_t(full - n);
    for (int32_t i = 0; i < d.old_end_length; ++i) d.old_end[i] = text[n + i];
    if (c.strip_blanks) {
        const int64_t before = n;
        while (n > 0 && text[n - 1] == ' ') --n;
        d.changed = n != before;
    }
    d.text_length = n;
    if (!c.translate || d.old_end_length == 0) {  // a line without a line end stays without
        d.end_length = d.old_end_length;
        std::memcpy(d.end, d.old_end, size_t(d.end_length));
        return d;
    }
    // When no line end is given, end_length stays 0, so every line that had one is reported as
    // changed.
    if (c.given) {
        if (c.pair) d.end[d.end_length++] = c.out_first;
        d.end[d.end_length++] = c.out_last;
    }
    // The lengths are compared first, so memcmp runs only on ends of equal length. Going from CR
    // LF to LF is already a change by length, 1 against 2.
    d.changed = d.changed || d.end_length != d.old_end_length ||
                std::memcmp(d.end, d.old_end, size_t(d.end_length)) != 0;
    return d;
}

SaveOutput::SaveOutput(int fd, SaveProgress* progress)
    : fd_(fd), progress_(progress), write_back_(fd) {
    if ((buffer_ = static_cast<uint8_t*>(std::malloc(kOutputSize))) != nullptr) {
        capacity_ = kOutputSize, source_ = Source::kHeap;
    } else if ((buffer_ = static_cast<uint8_t*>(AllocOrEvict(kOutputEvictingSize))) != nullptr) {
        capacity_ = kOutputEvictingSize, source_ = Source::kEvicting;
    } else {
        buffer_ = g_static_output, capacity_ = kOutputStaticSize, source_ = Source::kStatic;
    }
}

SaveOutput::~SaveOutput() {
    // Bytes still gathered are not written here, where a failure could not be returned, so the
    // owner must call Flush first. The static array was never allocated and must not reach free.
    if (source_ != Source::kStatic) std::free(buffer_);
}

// Called only after a write succeeded. written_ runs from the start of this output, which is what
// Advance expects as the bytes of the current step.
void SaveOutput::Wrote(int64_t count) {
    written_ += count;
    write_back_.Wrote(count);
    if (progress_ != nullptr) progress_->Advance(written_);
}

int32_t SaveOutput::Flush() {
    if (used_ == 0) return 0;
    const int64_t count = used_;
    // Emptied before the write, so after a failure a later Flush does not send the same bytes
    // again.
    used_ = 0;
    const int32_t rc = WriteAllThrough(fd_, buffer_, count);
    if (rc == 0) Wrote(count);
    return rc;
}

int32_t SaveOutput::Put(const uint8_t* bytes, int64_t count) {
    while (count > 0) {
        // A full buffer is sent only when more bytes arrive. With 14990 of 15000 used and 30 to
        // put, 10 are copied, the buffer is flushed and the other 20 start it afresh.
        if (used_ == capacity_) {
            if (int32_t rc = Flush(); rc != 0) return rc;
        }
        const int64_t piece = std::min(count, capacity_ - used_);
        std::memcpy(buffer_ + used_, bytes, size_t(piece));
        used_ += piece, bytes += piece, count -= piece;
    }
    return 0;
}

int32_t SaveOutput::PutDirect(const uint8_t* bytes, int64_t count) {
    if (int32_t rc = Flush(); rc != 0) return rc;
    const int32_t rc = WriteAllThrough(fd_, bytes, count);
    if (rc == 0) Wrote(count);
    return rc;
}

int32_t SaveOutput::PutFromFile(int fd, int64_t offset, int64_t count, bool may_end_early) {
    if (int32_t rc = Flush(); rc != 0) return rc;
    while (count > 0) {
        // A count of 20 MiB goes in pieces of 8, 8 and 4 MiB.
        const int64_t piece = std::min(count, kCopyPiece);
        const int64_t copied = SaveFiles().CopyFrom(fd_, fd, offset, piece);
        if (copied < 0) return LayerError(copied, kErrWritingFile);
        if (copied < piece && !may_end_early) return kErrReadingFile;  // shorter than it was
        Wrote(copied);
        // A short piece is taken as the end of the file, so the rest of `count` is given up
        // without an error.
        if (copied < piece) return 0;
        offset += copied, count -= copied;
    }
    return 0;
}

int32_t WriteBufferText(BufferRecord* buffer, const SaveConversions& c, SaveOutput* out) {
    TextStore& store = *buffer->text;
    int32_t rc = c.block_write ? WriteBlocks(store, c, out) : WriteLines(store, c, out);
    if (rc == 0 && c.append_ctrl_z) {
        const uint8_t z = kCtrlZ;
        rc = out->Put(&z, 1);
    }
    // The gathered tail, with any added Ctrl-Z, reaches the file only through this call. After an
    // error it is skipped and the first error is returned.
    if (rc == 0) rc = out->Flush();
    return rc;
}

int32_t BufferLastByte(TextStore& store) {
    BlockCache& cache = TextCache();
    int32_t last;
    BufferSizeAndLastBlock(cache, store, &last);
    if (last < 0 || store.size == 0) return -1;
    BlockNode* node;
    if (int rc = cache.FetchBlock(last, store, &node); rc < 0) return -1;
    const uint32_t count = cache.Entry(last).byte_count;
    if (count == 0 || (last == store.first_block && count == 1)) return -1;
    return cache.View(node).text()[count - 1];
}

// Tab expansion and compression are not carried into the buffer; only stripped blanks and line
// ends are. An error ends the walk with the lines before it already changed.
int32_t ApplySavedLineChanges(BufferRecord* buffer, const SaveConversions& c, bool clear_marks,
                              bool reset_old_numbers) {
    BlockCache& cache = TextCache();
    TextStore& store = *buffer->text;
    BufferEdit edit(buffer);
    EditBuffer& b = edit.edit();
    std::vector<uint8_t> replacement;
    int32_t imaginary = 0;
    LinePosition line;
    InitPositionAtBufferStart(&line, store);
    for (int32_t number = 1;; ++number) {
        // Line numbers never change here (lines are only rewritten), so each line is found
        // again by its number after an edit may have moved its block.
        int rc = GotoLine(cache, number, &line, store);
        if (rc < 0 || line.line_number != number) return rc == kErrBottomOfFile ? 0 : rc;
        const uint8_t* text;
        const int64_t full = GetLineText(cache, &text, true, line, store);
        if (full < 0) return int32_t(full);
        const uint32_t flags = CurrentLineInfo().flags & kLineFlagsMask;
        if ((flags & kLineImaginary) != 0) {
            ++imaginary;
            continue;
        }
        LineDecision d = DecideLine(text, full, store, c);
        if (!c.given) {  // a save without line ends never takes them from the buffer
            // Puts back the end that DecideLine left out, then decides anew. With "ab", two blanks
            // and CR LF, stripping gives 2 + 2 against a `full` of 6, a change; with "ab" and CR
            // LF it is 4 against 4, none.
            d.end_length = d.old_end_length;
            std::memcpy(d.end, d.old_end, size_t(d.end_length));
            d.changed = d.text_length + d.end_length != full;
        }
        uint32_t new_flags = clear_marks ? flags & ~(kLineModified | kLineInserted) : flags;
        if (d.changed) {
            // The line is copied out first, so the edit is not handed a pointer into storage it
            // may be rewriting.
            replacement.assign(text, text + d.text_length);
            replacement.insert(replacement.end(), d.end, d.end + d.end_length);
            rc = hreplacelineb(b, line, replacement.data(), int64_t(replacement.size()), false);
            if (rc < 0) return rc;
            if ((rc = GotoLine(cache, number, &line, store)) < 0) return rc;
            rc = SetLineFlagBits(b, line, new_flags, 0, 0);
        } else if (new_flags != flags) {
            rc = SetLineFlagBits(b, line, new_flags, 0, 0);
        }
        if (rc < 0) return rc;
        if (reset_old_numbers) SetOldLineNumber(b, line, uint32_t(number - imaginary));
    }
}

}  // namespace engine
