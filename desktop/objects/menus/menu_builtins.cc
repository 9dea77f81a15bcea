/*
 * Gives the menu built-ins of the macro language their bodies and installs them. Each body first
 * builds an Args, which pops the call's arguments, then reads numbers, texts and option letters by
 * index and halts on a bad one. The work itself goes to the Menu functions shared with the API
 * exports, or to the find, state and template functions. Results come back as a return code, a
 * pushed number, or values written into the caller's argument cells. InstallMenus also sets up the
 * dispatch host, the API slots and the bubble help query.
 */
#include "desktop/objects/menus/menu_builtins.h"

#include <string>

#include "common/error_codes.h"
#include "common/lstr.h"
#include "common/object_types.h"
#include "desktop/frontend/windows/bubble_help.h"
#include "desktop/frontend/windows/menu_dispatch.h"
#include "desktop/objects/menus/menu_api.h"
#include "desktop/objects/menus/menu_dispatch_host.h"
#include "desktop/objects/menus/menu_templates.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/window_record.h"
#include "engine/macro/builtins/builtin_argument_cells.h"
#include "engine/macro/builtins/installed/menu_cells.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/value_cell.h"

namespace desktop {

namespace {

// Used by Show when argument 1 is absent; the bit lies inside kShowFlagMask, so it survives the
// masking.
constexpr uint32_t kDefaultShowFlags = 0x2000;
// Show drops the bits outside this mask: 0x2001 becomes 0x2000.
constexpr uint32_t kShowFlagMask = 0x300E;
// SetState and GetState reach up to index 8, so a built-in with a tenth argument needs a larger
// value here.
constexpr int32_t kMostArguments = 9;

// The arguments of one call, popped first (nothing may be reported while they are stacked).
struct Args {
    Interpreter& in;
    int32_t argc;
    int32_t cells[kMostArguments] = {};

    // Popping happens on construction, so a body must create its Args before it halts, sets a
    // return code or pushes a result.
    Args(Interpreter& i, int32_t n) : in(i), argc(n) {
        PopArgumentCells(in.vm, argc, cells, kMostArguments);
    }
    // Counts from 0: Has(4) needs at least five arguments.
    bool Has(int32_t n) const { return argc > n; }
    std::string Text(int32_t n) const {
        // Cuts the text to 1024 bytes; an absent argument reads as empty.
        return Has(n) ? CellText(in.vm, cells[n]).substr(0, 1024) : std::string();
    }
    // An optional text: absent or empty is not given.
    const char* Optional(int32_t n, std::string* keep) const {
        *keep = Text(n);
        // The pointer leads into `keep`, so the caller's string must outlive the use of the result
        // and stay unchanged; the bodies hold one string per optional text for this.
        return keep->empty() ? nullptr : keep->c_str();
    }
    bool Number(int32_t n, int32_t* out) const {
        *out = 0;
        // An absent number succeeds with 0, so this does not enforce required arguments. A caller
        // with another default must test Has itself.
        return !Has(n) || CellNumber(in.vm, cells[n], out) == 0;
    }
    // The option letter of argument n (default when absent); false for a letter outside.
    bool Option(int32_t n, const char* alphabet, char* letter) const {
        // An absent argument leaves the letter alone, so the caller must set its default before
        // the call.
        if (!Has(n)) return true;
        LstrWork text;
        text.assign(CellText(in.vm, cells[n]));
        return MatchOptionLetter(letter, alphabet, text) == 0;
    }
    // Writes a result into the caller's argument cell; a result whose argument was left out is
    // dropped.
    void SetInt(int32_t n, int32_t value) const {
        if (Has(n)) SetCellInt(in.vm, cells[n], value);
    }
    void SetText(int32_t n, const std::string& value) const {
        if (Has(n)) SetCellBytes(in.vm, cells[n], value.data(), int32_t(value.size()));
    }
};

// Looks at the object type only. WindowMayHaveMenu, which MenuSet asks later, also refuses hosted
// and flagged windows, so Set can pass this test and still end with an error as its return code.
bool CurrentMayHaveMenu() {
    const WindowRecord* w = CurrentWindow();
    return w != nullptr && (w->object_type == kTypeMdiEditor || w->object_type == kTypeForm);
}

// For built-ins that answer with a status; Load, QueryInfo and Find push their number as a value
// instead.
int Rc(Interpreter& in, int32_t status) {
    return SetMacroRc(in.vm, status);
}

int Load(Interpreter& in, int32_t argc) {
    Args a(in, argc);
    char option = 'M';
    int32_t handle = 0;
    if (!a.Number(0, &handle) || !a.Option(1, "PM", &option))
        return HaltValueError(in.vm, kErrInvalidArgument);
    const WindowRecord* w = CurrentWindow();
    // Option 'M' needs an editor window or form as the current object. With 'P' any current object
    // that has a frame window will do, and the type test decides only when there is no object or
    // no frame.
    if ((option == 'M' || w == nullptr || w->frame_handle == 0) && !CurrentMayHaveMenu())
        return HaltValueError(in.vm, kErrNotAllowedOnObject);
    return PushInt(in.vm, MenuLoad(&in, 0, handle, option));
}

int Show(Interpreter& in, int32_t argc) {
    Args a(in, argc);
    int32_t menu = 0, flags = int32_t(kDefaultShowFlags), x = 0, y = 0;
    // Number stores 0 for an absent argument, so it is called for the flags only when they are
    // given; otherwise the default would be lost.
    if (!a.Number(0, &menu) || !a.Number(2, &x) || !a.Number(3, &y) ||
        (a.Has(1) && !a.Number(1, &flags))) {
        return HaltValueError(in.vm, kErrInvalidArgument);
    }
    if (!a.Has(1)) flags = int32_t(kDefaultShowFlags);
    // The mask is applied here and not in MenuShow, so flags that come through NXMENUSHOW are
    // passed on unmasked.
    return Rc(in, MenuShow(&in, 0, menu, uint32_t(flags) & kShowFlagMask, x, y));
}

int Set(Interpreter& in, int32_t argc) {
    Args a(in, argc);
    int32_t menu = 0;
    if (!a.Number(0, &menu)) return HaltValueError(in.vm, kErrInvalidArgument);
    if (!CurrentMayHaveMenu()) return HaltValueError(in.vm, kErrNotAllowedOnObject);
    return Rc(in, MenuSet(0, menu));
}

int SetState(Interpreter& in, int32_t argc) {
    Args a(in, argc);
    int32_t menu = 0, flags = 0;
    char option = kByCategory;
    if (!a.Number(0, &menu) || !a.Number(2, &flags) || !a.Option(3, "CMP", &option))
        return HaltValueError(in.vm, kErrInvalidArgument);
    int32_t position = 0;
    // Only option 'P' reads argument 1 as a number, and a bad one gets its own error code; for the
    // other letters the same argument is the text key.
    if (option == kByPosition && CellNumber(in.vm, a.cells[1], &position) != 0)
        return HaltValueError(in.vm, kErrInvalidNumberArgument);
    std::string keep[5];
    const MenuItemTexts texts{a.Optional(4, &keep[0]), a.Optional(5, &keep[1]),
                              a.Optional(6, &keep[2]), a.Optional(7, &keep[3]),
                              a.Optional(8, &keep[4])};
    const std::string key = a.Text(1);
    // Replacement depends on the argument count, not on the texts: a fifth argument that is empty
    // gives a null caption but still asks for replacement.
    return Rc(in, SetMenuItemState(menu, key, position, uint32_t(flags), option, texts, argc > 4));
}

int GetState(Interpreter& in, int32_t argc) {
    Args a(in, argc);
    int32_t menu = 0;
    char option = kByCategory;
    if (!a.Number(0, &menu) || !a.Option(3, "CMP", &option))
        return HaltValueError(in.vm, kErrInvalidArgument);
    int32_t position = 0;
    if (option == kByPosition && CellNumber(in.vm, a.cells[1], &position) != 0)
        return HaltValueError(in.vm, kErrInvalidNumberArgument);
    MenuItemInfoOut info;
    const int32_t rc = GetMenuItemInfo(menu, a.Text(1), position, option, &info);
    // Clearing the record makes the writes below reset the caller's variables on failure, where
    // NXMENUGETSTATE leaves its outputs untouched.
    if (rc != 0) info = MenuItemInfoOut{};
    a.SetInt(2, int32_t(info.flags));
    a.SetText(4, info.caption);
    a.SetText(5, info.command);
    a.SetText(6, info.categories);
    a.SetText(7, info.help);
    a.SetText(8, info.message);
    return Rc(in, rc);
}

int QueryInfo(Interpreter& in, int32_t argc) {
    Args a(in, argc);
    int32_t menu = 0;
    char option = 'C';
    if (!a.Number(0, &menu) || !a.Option(1, "RC", &option))
        return HaltValueError(in.vm, kErrInvalidArgument);
    return PushInt(in.vm, MenuQueryInfo(menu, option));
}

int Destroy(Interpreter& in, int32_t argc) {
    Args a(in, argc);
    int32_t menu = 0;
    if (!a.Number(0, &menu)) return HaltValueError(in.vm, kErrInvalidArgument);
    return Rc(in, MenuDestroy(menu));
}

// A position left out counts as 0, as Number gives it.
int Delete(Interpreter& in, int32_t argc) {
    Args a(in, argc);
    int32_t menu = 0, position = 0;
    if (!a.Number(0, &menu) || !a.Number(1, &position))
        return HaltValueError(in.vm, kErrInvalidArgument);
    return Rc(in, MenuDelete(&in, menu, position));
}

int Insert(Interpreter& in, int32_t argc) {
    Args a(in, argc);
    int32_t menu = 0, position = 0, flags = 0;
    if (!a.Number(0, &menu) || !a.Number(1, &position) || !a.Number(2, &flags))
        return HaltValueError(in.vm, kErrInvalidArgument);
    // The caption is passed even when empty, while the other four texts become null when empty.
    // The texts start at argument 3 here, one earlier than in SetState.
    std::string caption = a.Text(3);
    std::string keep[4];
    const MenuItemTexts texts{caption.c_str(), a.Optional(4, &keep[0]), a.Optional(5, &keep[1]),
                              a.Optional(6, &keep[2]), a.Optional(7, &keep[3])};
    const int32_t rc = MenuInsert(&in, menu, position, uint32_t(flags), texts);
    return Rc(in, rc);
}

int Find(Interpreter& in, int32_t argc) {
    Args a(in, argc);
    int32_t menu = 0;
    char option = kByCategory;
    if (!a.Number(0, &menu) || !a.Option(4, "MC", &option))
        return HaltValueError(in.vm, kErrInvalidArgument);
    int32_t found = 0, position = 0;
    const int32_t rc = FindMenuItem(menu, a.Text(1), option, &found, &position);
    // Not found: the menu variable 0 and the position -1.
    a.SetInt(2, rc == 0 ? found : 0);
    a.SetInt(3, rc == 0 ? position : -1);
    // The status is the function's value, so a failed search does not go through Rc.
    return PushInt(in.vm, rc);
}

int KeyText(Interpreter& in, int32_t argc) {
    Args a(in, argc);
    int32_t menu = 0, handle = 0;
    char option = 'B';
    if (!a.Number(0, &menu) || !a.Number(1, &handle) || !a.Option(4, "BUC", &option))
        return HaltValueError(in.vm, kErrInvalidArgument);
    const std::string command = a.Text(2);
    const std::string key = a.Text(3);
    // The template and the menu are handled independently, and 0 skips either. A template failure
    // does not stop the menu's change but wins in the return code; when only the menu fails, its
    // status is returned. With both handles 0 nothing is changed and the status is 0.
    const int32_t template_rc = handle != 0 ? SetTemplateKeyText(in, handle, command, key, option) : 0;
    const int32_t menu_rc = menu != 0 ? SetMenuKeyText(menu, command, key, option) : 0;
    return Rc(in, template_rc != 0 ? template_rc : menu_rc);
}

int MoveItem(Interpreter& in, int32_t argc) {
    Args a(in, argc);
    int32_t source = 0, from = 0, target = 0, to = 0;
    // Both ends must be template handles; a menu record's handle halts here, before anything is
    // moved.
    if (!a.Number(0, &source) || !a.Number(1, &from) || !a.Number(2, &target) ||
        !a.Number(3, &to) || source < kFirstTemplateMenuHandle || target < kFirstTemplateMenuHandle) {
        return HaltValueError(in.vm, kErrInvalidArgument);
    }
    return Rc(in, MoveTemplateMenuItem(in, source, from, target, to));
}

}  // namespace

// A built-in body is reached only through its opcode's row here, so a new one needs its own
// SetMenuBuiltin call.
void InstallMenus() {
    SetMenuBuiltin(kOpMenuLoad, Load);
    SetMenuBuiltin(kOpMenuShow, Show);
    SetMenuBuiltin(kOpMenuSet, Set);
    SetMenuBuiltin(kOpMenuSetState, SetState);
    SetMenuBuiltin(kOpMenuGetState, GetState);
    SetMenuBuiltin(kOpMenuQueryInfo, QueryInfo);
    SetMenuBuiltin(kOpMenuDestroy, Destroy);
    SetMenuBuiltin(kOpMenuDelete, Delete);
    SetMenuBuiltin(kOpMenuInsert, Insert);
    SetMenuBuiltin(kOpMenuFind, Find);
    SetMenuBuiltin(kOpMenuKeyText, KeyText);
    SetMenuBuiltin(kOpMenuMoveItem, MoveItem);
    InstallMenuDispatchHost();
    RegisterMenuApiSlots();
    // No bubble help while a popup that the menu-show built-in opened is open: the tip would
    // cover the popup's items.
    SetBubbleHelpAllowedQuery(&NXGUIBBHELPALLOWED);
}

}  // namespace desktop
