// Lazy loading: a buffer gets its file's text without reading it.
//
// LoadBufferFile gives the buffer one block-table entry per chunk of its open source file, each
// still unread, and reads only what positioning on line 1 needs (the first chunk) plus the
// file's last bytes (to drop a final Ctrl-Z). A chunk is read when a line in it is first
// needed; a clean chunk that is evicted becomes unread again and is read once more later.
//
// Chunks of text lines: chunk 0 holds line 0's byte and the file's first S - 1 bytes; chunk j
// (j >= 1) covers file offsets [j*S - 1, (j+1)*S - 1); the last one the rest. Fixed records of
// length f use chunks of (T - reserve - 12) * f / (f + 12) bytes so that a chunk's records and
// their line entries always fit in one block.
//
// The source must stay what it was: before every chunk read the open file's size, modification
// time and inode are compared with those taken at load. A changed file, a failed seek or a
// short read gives -33 "Error reading file" and never puts bytes into the buffer.
//
// The editing layer's steps around a load (undo off, modified flag, view words, the point of
// line 1) belong to its edit command; this file does the storage part.
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"
#include "engine/storage/line_position.h"

namespace engine {

class BlockCache;
struct BlockNode;
struct TextStore;

struct LoadOptions {
    bool read_all = false;         // read every chunk now
    bool stop_at_ctrl_z = false;   // the first Ctrl-Z ends the text (implies read_all)
    int32_t split_at_once = 0;     // with read_all: split into lines now; >= 2 also makes the
                                   // buffer's lines records afterwards (record length 1)
    bool line_ends_given = false;  // else detected from the first chunk
};

// Builds the buffer's chain from store.source_handle (-1: an empty buffer of line 0 and one
// empty line) and puts `position` on line 1 (line 0 for an empty file). 0 or an error, after
// which the buffer's text is freed.
int LoadBufferFile(BlockCache& cache, LinePosition* position, TextStore& store,
                   const LoadOptions& options);

// Whether the open source is still the file it was at load (size, modification time, inode).
bool SourceUnchanged(const TextStore& store);

// The code to report for a failed read of the buffer's text, `rc`: a read of unread text whose
// source another program changed is told as such (-2116, naming the file is the reporter's
// business); every other failure as it is.
int ReadFailureToReport(int rc, const TextStore& store);

// Reads `length` chunk bytes at `file_offset` into `dest` (chunk 0: line 0's byte first, then
// length - 1 file bytes). The byte count placed, or -33.
int64_t ReadSourceChunk(BlockCache& cache, TextStore& store, int64_t file_offset, uint32_t length,
                        uint8_t* dest);

// Makes the unread entry `index` resident and splits it at once when it was split before (it
// was evicted clean) or the buffer has records. 0 or -33 / -2029.
int LoadBlockEntry(BlockCache& cache, int32_t index, TextStore& store);

// For walks that need only line counts (going to the last line): learns the line counts of the
// unread, unsplit chunks from `first` on, as many as follow each other in the file up to 1 MiB,
// with one read and without keeping their text; they stay unread. A chunk whose lines would
// not fit one block becomes the unread pieces splitting it would make, each counted, so that
// counting short lines costs no block of memory. 0, -33 or -2029.
int LearnLineCounts(BlockCache& cache, TextStore& store, int32_t first);

// Reads every chunk now (split into lines when `split`); then closes the source, or keeps it
// open as the buffer's lock when lock_word asks for that.
int ReadAllChunks(BlockCache& cache, TextStore& store, bool split);

// Before the source is overwritten or released: reads every unread chunk into storage (they
// will be spilled when evicted) and closes the source. On error the source stays open and the
// buffer whole, so the caller must not overwrite the file.
int ReadAllSourceBlocks(BlockCache& cache, TextStore& store);

// Idle-time reading, so that a later change of the file by another program takes no text from
// the buffer: reads unread chunks of the source into storage, from the first, until about
// `budget` bytes were read, and makes every clean block read from the source a block of the
// buffer's own (spilled, not dropped, when evicted). Once nothing is left unread the source is
// closed, or kept open as the buffer's lock when it was that. Nothing is read from a source
// that changed since the load: the buffer is left as it is and -33 returned. 1 while unread
// chunks remain; 0 when the buffer no longer reads from its source; or an error.
int ReadSourceAhead(BlockCache& cache, TextStore& store, int64_t budget);

// Whether some block of the buffer is an unread chunk of its source.
bool HasUnreadChunks(BlockCache& cache, const TextStore& store);

// The source changed under unread chunks and the user chose to keep the file's bytes as they
// are now for them: its size, modification time and inode become the ones the buffer reads
// against. A chunk beyond the new end of the file reads as far as the file goes (a save then
// writes what is there; a chunk read into storage still fails).
void AcceptChangedSource(TextStore& store);

// The buffer size (the chain's byte counts less line 0's byte); the last block's index.
int64_t BufferSizeAndLastBlock(BlockCache& cache, const TextStore& store, int32_t* last);

// Frees the buffer's blocks and closes its source and lock handles.
void FreeBufferText(BlockCache& cache, TextStore& store);

}  // namespace engine
