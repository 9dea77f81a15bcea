/*
 * Moves a line position up or down and adds the screen rows crossed to the caller's running total.
 * A store with neither hidden nor imaginary lines takes one cursor move for the whole distance;
 * otherwise the walk goes line by line, and the line flags decide which steps use up the count and
 * which move the row.
 */
#include "engine/storage/visible_lines.h"

#include "common/error_codes.h"
#include "engine/storage/block_image.h"
#include "engine/storage/line_reading.h"
#include "engine/storage/line_walk.h"
#include "engine/storage/read_cursor.h"
#include "engine/storage/text_store.h"

namespace engine {

namespace {

// Every line is one row: the read cursor moves the whole count at once.
int MoveAllLines(BlockCache& cache, TextStore& store, LinePosition* position, LineStep step,
                 int32_t count, int32_t* row_delta) {
    // The read cursor carries the motion: it is set from the position, moved, and stored back.
    int rc = PosGotoLineByte(cache, 0, *position, store);
    if (rc < 0) return rc;
    const int32_t moved = NXPOSNEXTBOL(step == LineStep::kNext ? count : -count);
    rc = PosStorePosition(position);
    if (rc < 0) return rc;
    *row_delta += moved;
    // The position and row total are already updated here: if 3 of 10 lines could be moved down,
    // the total grows by 3 and the bottom-of-file code is returned.
    if (moved == (step == LineStep::kNext ? count : -count)) return 0;
    return step == LineStep::kNext ? kErrBottomOfFile : kErrTopOfFile;
}

int Step(BlockCache& cache, TextStore& store, LinePosition* position, LineStep step) {
    return step == LineStep::kNext ? NextLine(cache, position, store)
                                   : PrevLine(cache, position, store);
}

// The flags of the position's line; a read error as a negative value.
int64_t Flags(BlockCache& cache, TextStore& store, const LinePosition& position) {
    return QueryLineFlags(cache, position, store);
}

}  // namespace

int MoveLinesVisible(BlockCache& cache, TextStore& store, LinePosition* position, LineStep step,
                     int32_t count, int32_t* row_delta, VisibleMotion how) {
    if (count <= 0) return 0;
    if (store.hidden_lines == 0 && store.imaginary_lines == 0) {
        return MoveAllLines(cache, store, position, step, count, row_delta);
    }
    const int32_t direction = step == LineStep::kNext ? 1 : -1;
    for (int32_t counted = 0; counted < count;) {
        // Read before the step, which overwrites the position.
        const int64_t left = Flags(cache, store, *position);
        if (left < 0) return int(left);
        int rc = Step(cache, store, position, step);
        if (rc < 0) return rc;
        const int64_t reached = Flags(cache, store, *position);
        if (reached < 0) return int(reached);
        const bool hidden = (reached & kLineHidden) != 0;
        if (how.skip_imaginary) {
            const uint32_t judged = uint32_t(step == LineStep::kNext ? reached : left);
            if (!(judged & kLineImaginary)) ++counted;
            if (!hidden) *row_delta += direction;
        } else if (how.count_hidden) {
            ++counted;
            if (!hidden) *row_delta += direction;
        } else if (!hidden) {
            // Hidden lines use no count, so the loop runs on until enough lines that are not
            // hidden are reached or a step fails.
            ++counted;
            *row_delta += direction;
        }
    }
    return 0;
}

}  // namespace engine
