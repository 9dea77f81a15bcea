#include "engine/storage/trailing_ctrl_z.h"

#include "common/error_codes.h"
#include "engine/storage/line_delete.h"
#include "engine/storage/line_flag_edit.h"
#include "engine/storage/line_insert.h"
#include "engine/storage/line_pieces.h"
#include "engine/storage/line_walk.h"
#include "engine/storage/read_cursor.h"

namespace engine {

using namespace line_engine;

namespace {

constexpr uint8_t kCtrlZ = 26;

}  // namespace

int SetTrailingCtrlZ(EditBuffer& b, int mode, bool quiet) {
    LinePosition last;
    int rc = GotoBottom(b.cache, &last, b.store);
    if (rc < 0) return rc;
    const int64_t full = FullLineLength(b, last);
    if (full < 0) return int(full);
    const int final_byte = full > 0 ? GetLineCharAt(b.cache, full - 1, last, b.store) : -1;
    const bool present = final_byte == kCtrlZ && b.store.size > 0;
    if (mode == 2) return present ? 1 : 0;
    if (mode == 0 && !present) {
        const uint8_t z = kCtrlZ;
        LinePosition changed = last;
        // A last line that ends with the buffer's own line end gets a new line for the Ctrl-Z;
        // testing for LF alone glued it after the CR of a CR-only buffer, making a line with a
        // line end in its middle.
        if (final_byte == b.store.last_line_end || b.store.size == 0) {
            rc = hinsertlineb(b, &changed, &z, 1, false, nullptr);
        } else {
            rc = hInsertLineText(b, last, full, &z, 1, nullptr);
        }
        if (rc < 0) return rc;
        if (quiet) SetLineFlagBits(b, changed, 0, 0, kLineModified | kLineInserted);
        return 0;
    }
    if (mode == 1 && present) {
        if (full == 1 && last.line_number != 0) {
            LinePosition p = last;
            rc = hdeleteline(b, &p);
            return rc == kErrBottomOfFile ? 0 : rc;
        }
        rc = hDeleteLineText(b, last, full - 1, 1);
        if (rc < 0) return rc;
        if (quiet) SetLineFlagBits(b, last, 0, 0, kLineModified);
    }
    return 0;
}

}  // namespace engine
