/*
 * Fills the engine's table of miscellaneous built-ins with the functions that carry them out. One
 * call walks a constant table of cell and body pairs and sets each cell, then registers the input
 * API slots and installs the macro timers. Nothing is kept here between calls; the cells belong to
 * the engine.
 */
#include "desktop/objects/builtins/misc_builtins.h"

#include <iterator>

#include "desktop/objects/builtins/input_builtins.h"
#include "desktop/objects/builtins/list_builtins.h"
#include "desktop/objects/builtins/macro_timers.h"
#include "desktop/objects/builtins/path_builtins.h"
#include "engine/macro/builtins/installed/misc_builtin_cells.h"

namespace desktop {

namespace {

struct MiscBody {
    MiscBuiltin cell;
    MiscBuiltinBody body;
};

// Each row names its own cell, so the order of rows carries no meaning. A new cell needs a row
// here as well as its body.
constexpr MiscBody kBodies[] = {
    {MiscBuiltin::kPlatformName, &PlatformNameBuiltin},
    {MiscBuiltin::kChangeDirectory, &ChangeDirectoryBuiltin},
    {MiscBuiltin::kSearchFile, &SearchFileBuiltin},
    {MiscBuiltin::kAbsolutePath, &AbsolutePathBuiltin},
    {MiscBuiltin::kRelativePath, &RelativePathBuiltin},
    {MiscBuiltin::kFileAttributes, &FileAttributesBuiltin},
    {MiscBuiltin::kWriteStackTrace, &WriteStackTraceBuiltin},
    {MiscBuiltin::kInsertStackTrace, &InsertStackTraceBuiltin},
    {MiscBuiltin::kFontList, &FontListBuiltin},
    {MiscBuiltin::kFontExists, &FontExistsBuiltin},
    {MiscBuiltin::kFontKind, &FontKindBuiltin},
    {MiscBuiltin::kControlFontList, &ControlFontListBuiltin},
    {MiscBuiltin::kNamesList, &NamesListBuiltin},
    {MiscBuiltin::kLastMouseX, &LastMouseXBuiltin},
    {MiscBuiltin::kLastMouseY, &LastMouseYBuiltin},
    {MiscBuiltin::kSetPointerPosition, &SetPointerPositionBuiltin},
    {MiscBuiltin::kPointerPosition, &PointerPositionBuiltin},
    {MiscBuiltin::kIgnoredIntegers, &IgnoredIntegersBuiltin},
    {MiscBuiltin::kMouseMoveFlag, &MouseMoveFlagBuiltin},
    {MiscBuiltin::kPointerModeFlag, &PointerModeFlagBuiltin},
    {MiscBuiltin::kNextEvent, &NextEventBuiltin},
    {MiscBuiltin::kLastEvent, &LastEventBuiltin},
};
// Compares counts only: a missing row stops the build, but a cell listed twice in place of another
// would pass.
static_assert(std::size(kBodies) == size_t(MiscBuiltin::kCount));

}  // namespace

void InstallMiscBuiltins() {
    for (const MiscBody& b : kBodies) SetMiscBuiltin(b.cell, b.body);
    RegisterInputApiSlots();
    // The timers' built-ins have no rows in the table above because this call installs them
    // itself.
    InstallMacroTimers();
}

}  // namespace desktop
