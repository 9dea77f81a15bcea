/*
 * Swaps a line's whole text inside one edit batch: the undo record is made from the untouched
 * line, then the text is inserted and the old bytes deleted, and the attribute bytes are zeroed
 * last.
 */
#include "engine/storage/line_replace.h"

#include <string>
#include <vector>

#include "common/error_codes.h"
#include "engine/storage/char_attributes.h"
#include "engine/storage/edit_notices.h"
#include "engine/storage/line_delete.h"
#include "engine/storage/line_insert.h"
#include "engine/storage/line_pieces.h"

namespace engine {

using namespace line_engine;

// Line zero is refused. Without `keep_line_end` the old line end is deleted with the text, so
// `text` must bring its own if the line is to have one.
int hreplacelineb(EditBuffer& b, const LinePosition& position, const uint8_t* text, int64_t length,
                  bool keep_line_end) {
    if (IsLineZero(b, position)) return kErrTopOfFile;
    NoteModifiedRange(b, position, length);
    if (RecordsUndo(b)) {
        const int64_t full = FullLineLength(b, position);
        if (full < 0) return int(full);
        CheckUndoRecord(b, b.undo->AttributesSaved(position, 0, full));
        CheckUndoRecord(b, b.undo->LineReplaced(position));
    }
    UndoPause pause(b);
    const int64_t full = FullLineLength(b, position);
    if (full < 0) return int(full);
    // The line's line-end bytes, when kept.
    std::string eol;
    if (keep_line_end) {
        // Taken before the edit, while the old end is still the line's tail; a one-byte end is
        // `last_line_end` alone.
        const int64_t eol_bytes = TrailingLineEndBytes(b, position, full);
        if (eol_bytes == 2) eol.push_back(char(b.store.first_line_end));
        if (eol_bytes > 0) eol.push_back(char(b.store.last_line_end));
    }
    // New text in front, then the old bytes go.
    EditBatch batch(b);
    std::string replacement(reinterpret_cast<const char*>(text), size_t(length));
    replacement += eol;
    int rc = hInsertLineText(b, position, 0, reinterpret_cast<const uint8_t*>(replacement.data()),
                             int64_t(replacement.size()), nullptr);
    if (rc < 0) return rc;
    if (full > 0) {
        // The old bytes now start right behind the replacement: "abc" plus a two-byte end replaced
        // by "xy" deletes 5 bytes from offset 4.
        rc = hDeleteLineText(b, position, int64_t(replacement.size()), full);
        if (rc < 0) return rc;
    }
    if (replacement.empty()) MarkLineFlag(b, position, kLineModified);
    // The line's attribute bytes are cleared.
    {
        std::vector<uint8_t> zeros(replacement.size(), 0);
        uint8_t probe;
        // One byte is read as a test; any result but 1 skips the clearing.
        if (!zeros.empty() && GetCharAttributes(b.cache, b.store, position, &probe, 1, 0) == 1) {
            SetCharAttributes(b, position, zeros.data(), int64_t(zeros.size()), 0, nullptr);
        }
    }
    return 0;
}

int hreplaceline(EditBuffer& b, const LinePosition& position, const uint8_t* text, int64_t length) {
    return hreplacelineb(b, position, text, length, true);
}

}  // namespace engine
