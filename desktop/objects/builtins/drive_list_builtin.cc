/*
 * Lists the drives of the drive map as lines in the current window's text for a macro. Each set
 * bit becomes one line inserted after the cursor, then the view is marked for refresh and the
 * cursor row set from the count.
 */
#include "desktop/objects/builtins/drive_list_builtin.h"

#include <string>

#include "common/error_codes.h"
#include "engine/editing/cursor/cursor_rows.h"
#include "engine/editing/cursor/line_primitives.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/refresh_flags.h"
#include "engine/editing/window_call.h"
#include "engine/macro/builtins/builtin_argument_cells.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/value_cell.h"

namespace desktop {

namespace {

constexpr uint32_t kOnlyDrive = 1u << ('C' - 'A');
constexpr int32_t kDriveLetters = 26;
constexpr uint32_t kRefreshWholeView = 3;

}  // namespace

uint32_t QueryDriveMap() {
    return kOnlyDrive;
}

int InsertDriveListBuiltin(Interpreter& in, int32_t argc) {
    ValueMemory* vm = in.vm;
    PopArgumentCells(vm, argc, nullptr, 0);
    WindowRecord* window = CurrentWindow();
    PositionRecord* view = TextView(window);
    if (view == nullptr) return HaltValueError(vm, kErrNotAllowedOnObject);
    const uint32_t drives = QueryDriveMap();
    int32_t inserted = 0;
    int32_t status = 0;
    // The first failed insertion ends the loop; inserted counts the lines that went in before it.
    for (int32_t d = 0; d < kDriveLetters && status == 0; ++d) {
        if ((drives & (1u << d)) == 0) continue;
        // Bit 2 gives 'a' + 2, so the line reads " c:".
        const std::string line = {' ', char('a' + d), ':'};
        status = InsertLineAfterCursor(line.data(), int64_t(line.size()));
        if (status == 0) ++inserted;
    }
    // This runs after a failure too, since lines already inserted stay in the text.
    MarkViewRefresh(view, kRefreshWholeView);
    SetCursorRow(window, inserted, 0);
    return SetMacroRc(vm, status);
}

}  // namespace desktop
