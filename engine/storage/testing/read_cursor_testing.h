// The functions of read_cursor.h that only tests call: kept out of that header, so that
// it declares only what the editor uses. They are defined beside the others.
#pragma once

#include "engine/storage/engine_namespace.h"
#include "engine/storage/read_cursor.h"

namespace engine {

// The byte at cur, then one byte back; at the buffer's start the cursor stays.
int PosGetPrevChar();
int PosStepForward();
// PosLineLength for every line but one lying whole in the cursor's block after its first entry.
int64_t PosLineLengthThroughBlocks(bool include_line_ends);
// The length of the cursor's line (with its line ends when asked), read in place when the line
// lies whole in the cursor's block.
inline int64_t PosLineLength(bool include_line_ends) {
    ReadCursor& c = TheReadCursor();
    // An entry after the first starts a line; one that does not go on is its line's only
    // piece, measured where the cursor stands (reading it through the cache would touch the
    // block, which changes nothing here).
    if (c.entry > 0 && (c.entry != c.entry_count - 1 || !c.continues) &&
        ReadCursorOnTouchedBlock(c)) {
        const LineEntry e = c.cache->View(c.node).entry(c.entry);
        CurrentLine& current = CurrentLineInfo();
        current.flags = e.flags;
        current.length = e.length;
        if (include_line_ends) return e.length;
        return StripLineEnds(c.text + c.line_start, e.length, *c.buffer);
    }
    return PosLineLengthThroughBlocks(include_line_ends);
}

}  // namespace engine
