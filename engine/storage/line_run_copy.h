// Copying runs and lists of lines, each as one undo step with one insert notification.
#pragma once

#include <cstdint>
#include <span>

#include "engine/storage/edit_buffer.h"
#include "engine/storage/engine_namespace.h"
#include "engine/storage/line_position.h"

namespace engine {

// Copies the source lines from `first` to `last` (inclusive) after the destination's line, as
// one undo step; the destination position ends on the last copied line. Line ends are
// converted when the two buffers end their lines differently. `*copied_lines` gets the number
// of lines copied. 0 or an error; the insert notification comes once for the whole run.
// Within one buffer the lines copied are the range as it was before the copy, wherever the
// destination line lies. A range reaching past its first block whose line ends need no
// conversion is copied a block at a time (each block's text and line table at once) and
// completely before the destination changes: when it fails, the destination is as it was.
int CopyLineRun(EditBuffer& destination, LinePosition* destination_position, TextStore& source,
                const LinePosition& first, const LinePosition& last, int32_t* copied_lines);

// Copies the listed source lines, in the order listed, after the destination's line, filling
// whole blocks as CopyLineRun does, as one undo step with one insert notification; the
// destination position ends on the last copy. Each copy gets a line end when the source line
// has none, and converted ones as with CopyLineRun; copies keep the copied line flags and are
// marked inserted. Within one buffer every listed line must lie at or before the destination's
// line: the lines written after it then never move them. `*copied_lines`
// gets the number of lines copied. 0 or an error.
int CopyLineList(EditBuffer& destination, LinePosition* destination_position, TextStore& source,
                 std::span<const LinePosition> lines, int32_t* copied_lines);

}  // namespace engine
