/*
 * Carries out the macro commands that tile, cascade or arrange the icons of the MDI windows by
 * calling back into the host. Tiling and cascading first pop their optional letters; then all
 * three ask ArrangingHost, which returns the host or halts the macro.
 */
#include "engine/display/refresh/mdi_arrange_builtins.h"

#include "common/error_codes.h"
#include "engine/display/screen/refresh_host.h"
#include "engine/editing/record_tables.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/value_cell.h"

namespace engine {

namespace {

// What the callbacks of the host are handed as their second argument.
constexpr int32_t kArrangeArgument = 3;

// The host when the current window may be arranged; null after halting the macro.
RefreshHost* ArrangingHost(ValueMemory* vm) {
    // A missing host and a current window that may not be arranged halt alike, so a macro cannot
    // tell them apart by the code.
    RefreshHost* host = CurrentRefreshHost();
    if (host == nullptr || !host->AllowsMdiArrangement(CurrentWindow())) {
        HaltValueError(vm, kErrNotAllowedOnObject);
        return nullptr;
    }
    return host;
}

}  // namespace

int TileWindowsBuiltin(ValueMemory* vm, int32_t argc) {
    int32_t letters = 0;
    if (argc >= 1 && PopOptionBits(vm, &letters, "VHS") != 0) {
        return HaltValueError(vm, kErrInvalidArgument);
    }
    RefreshHost* host = ArrangingHost(vm);
    // ArrangingHost has already halted the macro, so only the code is passed on.
    if (host == nullptr) return kErrNotAllowedOnObject;
    host->TileMdiChildren(uint32_t(letters), kArrangeArgument);
    host->GroupMdiChildren(false);
    return 0;
}

int CascadeWindowsBuiltin(ValueMemory* vm, int32_t argc) {
    char letter = 'S';
    // The argument is checked before the host, so a bad letter gives kErrInvalidArgument even
    // where arranging is not allowed.
    if (argc >= 1 && PopOptionLetter(vm, &letter, "S") != 0) {
        return HaltValueError(vm, kErrInvalidArgument);
    }
    RefreshHost* host = ArrangingHost(vm);
    if (host == nullptr) return kErrNotAllowedOnObject;
    if (host->CascadeMdiChildren(kArrangeArgument)) host->GroupMdiChildren(true);
    return 0;
}

int ArrangeIconsBuiltin(ValueMemory* vm) {
    RefreshHost* host = ArrangingHost(vm);
    if (host == nullptr) return kErrNotAllowedOnObject;
    host->ArrangeMdiIcons(kArrangeArgument);
    return 0;
}

}  // namespace engine
