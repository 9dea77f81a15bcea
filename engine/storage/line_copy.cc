/*
 * Copies a whole line, or a stretch of one, by reading the source line into a private vector and
 * passing that to the ordinary line or text inserter. Both functions first ask for the source
 * line's full length, which sizes the vector and bounds the copy, and they pass a negative result
 * straight back. The insert itself runs inside an EditBatch.
 */
#include "engine/storage/line_copy.h"

#include <algorithm>
#include <vector>

#include "engine/storage/line_flag_edit.h"
#include "engine/storage/line_insert.h"
#include "engine/storage/read_cursor.h"

namespace engine {

int hCopyLine(EditBuffer& destination, LinePosition* destination_position, TextStore& source,
              const LinePosition& source_position, bool convert_line_end) {
    BlockCache& cache = destination.cache;
    const int64_t full = QueryLineLength(cache, true, source_position, source);
    if (full < 0) return int(full);
    // Read straight after the length query, while CurrentLineInfo still describes the source line;
    // the later calls may replace it.
    const uint32_t flags = CurrentLineInfo().flags & kLineFlagsMask;
    // A private copy: the insert may move the source when both lines share a block.
    std::vector<uint8_t> text(size_t(full) + 1);
    int64_t length =
        GetLineCopy(cache, text.data(), full, !convert_line_end, source_position, source);
    if (length < 0) return int(length);
    int rc;
    {
        EditBatch batch(destination);
        rc = hinsertlineb(destination, destination_position, text.data(), length, convert_line_end,
                          nullptr);
    }
    if (rc < 0) return rc;
    // The inserter gives the new line flags of its own, so the copied ones go on last; with both
    // masks 0 they replace the whole value.
    return SetLineFlagBits(destination, *destination_position, CopiedLineFlags(destination, flags),
                           0, 0);
}

int hCopyLineText(EditBuffer& destination, const LinePosition& destination_position,
                  int64_t destination_column, TextStore& source,
                  const LinePosition& source_position, int64_t source_column, int64_t count) {
    BlockCache& cache = destination.cache;
    const int64_t full = QueryLineLength(cache, true, source_position, source);
    if (full < 0) return int(full);
    if (source_column < 0 || source_column >= full || count <= 0) return 0;
    // With a 10-byte line, column 7 and count 9 leave 3 bytes.
    count = std::min(count, full - source_column);
    // A private copy: the insert may move the source when both lines share a block.
    std::vector<uint8_t> text(size_t(full) + 1);
    const int64_t length = GetLineCopy(cache, text.data(), full, true, source_position, source);
    if (length < 0) return int(length);
    EditBatch batch(destination);
    return hInsertLineText(destination, destination_position, destination_column,
                           text.data() + source_column, count, nullptr);
}

}  // namespace engine
