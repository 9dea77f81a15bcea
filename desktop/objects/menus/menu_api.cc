/*
 * Carries out the menu operations for macros and extension libraries. The Menu functions check the
 * handle, window or interpreter, and some of them choose between a template and a menu record
 * before passing the work on. The NX exports turn C-style arguments into the types used inside and
 * then call those functions, or the find and state functions directly. Exports that may need an
 * interpreter take it from CurrentApiInterpreter(). They enter the API table through the filler
 * that RegisterMenuApiSlots hands over.
 */
#include "desktop/objects/menus/menu_api.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "common/error_codes.h"
#include "common/object_types.h"
#include "common/property_numbers.h"
#include "desktop/frontend/windows/menu_dispatch.h"
#include "desktop/objects/menus/menu_lookup.h"
#include "desktop/objects/menus/menu_templates.h"
#include "desktop/objects/menus/menu_windows.h"
#include "desktop/objects/property_block.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/window_record.h"
#include "engine/macro/exports/api_signature.h"
#include "engine/macro/exports/api_table.h"
#include "engine/macro/exports/api_table_adapters.h"

namespace desktop {

namespace {

// The stored border style with which MenuSet refuses a menu bar.
constexpr uint32_t kBorderDialog = 3;
// Counts the terminator: NXGUIFINDMENUINFO writes at most 1023 characters and a zero, so its
// caller's buffer must hold 1024 bytes.
constexpr int32_t kCommandTextMax = 1024;

// Copies the text, cut to the buffer, zero-terminated; the full length + 1 into `length`.
void CopyOut(const std::string& text, char* buffer, int size, int* length) {
    // Set even without a buffer, so a caller can ask for the size first. "Open" with a buffer of 3
    // gives "Op" and length 5; a length above the buffer size means the text was cut.
    if (length) *length = int(text.size()) + 1;
    if (buffer == nullptr || size <= 0) return;
    const size_t n = std::min(text.size(), size_t(size - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

// An export added to this module needs an entry here too, or this filler does not put it into the
// table.
void PutMenuSlots(ApiTableEntry* table) {
    NX_PUT(table, NXMENUQINFO, &NXMENUQINFO);
    NX_PUT(table, NXMENUDELETE, &NXMENUDELETE);
    NX_PUT(table, NXMENUDESTROY, &NXMENUDESTROY);
    NX_PUT(table, NXMENUFIND, &NXMENUFIND);
    NX_PUT(table, NXMENUGETSTATE, &NXMENUGETSTATE);
    NX_PUT(table, NXMENUINSERT, &NXMENUINSERT);
    NX_PUT(table, NXMENULOAD, &NXMENULOAD);
    NX_PUT(table, NXMENUSET, &NXMENUSET);
    NX_PUT(table, NXMENUSETSTATE, &NXMENUSETSTATE);
    NX_PUT(table, NXMENUSHOW, &NXMENUSHOW);
    NX_PUT(table, NXGUIFINDMENUINFO, &NXGUIFINDMENUINFO);
    NX_PUT(table, NXGUIBBHELPALLOWED, &NXGUIBBHELPALLOWED);
}

}  // namespace

// The null test stands first because the other tests read the record.
bool WindowMayHaveMenu(const WindowRecord* window) {
    if (window == nullptr || window->api_host != nullptr || (window->window_flags & 1)) return false;
    return window->object_type == kTypeMdiEditor || window->object_type == kTypeForm;
}

// Loading has no path without an interpreter, so a null one is refused before the handle is looked
// at.
int32_t MenuLoad(Interpreter* in, int32_t window_id, int32_t handle, char option) {
    if (in == nullptr) return kErrInvalidArgument;
    return LoadMenuTemplate(*in, window_id, handle, option);
}

int32_t MenuInsert(Interpreter* in, int32_t menu, int32_t position, uint32_t flags,
                   const MenuItemTexts& texts) {
    // Handles from kFirstTemplateMenuHandle up name templates, whose change needs the interpreter;
    // lower ones go to the menu records and work without one.
    if (menu >= kFirstTemplateMenuHandle) {
        if (in == nullptr) return kErrInvalidMenuHandle;
        return InsertTemplateMenuItem(*in, menu, position, flags, texts);
    }
    return InsertMenuItem(menu, position, flags, texts);
}

// Splits by handle as MenuInsert does, so a null interpreter fails for templates only, and with
// the invalid-handle code.
int32_t MenuDelete(Interpreter* in, int32_t menu, int32_t position) {
    if (menu >= kFirstTemplateMenuHandle) {
        if (in == nullptr) return kErrInvalidMenuHandle;
        return DeleteTemplateMenuItem(*in, menu, position);
    }
    return DeleteMenuItem(menu, position);
}

// Window id 0 stands for the current window. The tests go from the window's existence to its kind
// and then its border, so a window of the wrong kind reports kErrNotAllowedOnObject whatever its
// border is.
int32_t MenuSet(int32_t window_id, int32_t menu) {
    WindowRecord* window = window_id == 0 ? CurrentWindow() : GetWindowRecord(window_id);
    if (window == nullptr) return kErrInvalidObjectHandle;
    if (!WindowMayHaveMenu(window)) return kErrNotAllowedOnObject;
    if (GetPropertyField(window->property_words, kPropBorderStyle) == kBorderDialog)
        return kErrBorderStyleHasNoMenus;
    return AttachMenuBar(window, menu);
}

// Refuses a menu that a window owns and a submenu, which belongs to another menu. A bar is
// destroyed at once, but any other kind is only posted for destruction, so a result of 0 does not
// prove that the record is already gone.
int32_t MenuDestroy(int32_t menu) {
    const MenuRecord* record = GetMenuRecord(menu);
    if (record == nullptr) return kErrInvalidMenuHandle;
    if (record->owner != 0 || record->kind == kMenuKindSubmenu) return kErrInvalidArgument;
    if (record->kind == kMenuKindBar) return DestroyMenuRecord(menu, true);
    PostMenuRecordDestroy(menu);
    return 0;
}

// Option 'R' redraws and returns 0; every other letter returns the item count, so an unknown
// letter is no error.
int32_t MenuQueryInfo(int32_t menu, char option) {
    if (GetMenuRecord(menu) == nullptr) return kErrInvalidMenuHandle;
    if (option == 'R') {
        RedrawMenuBar(menu);
        return 0;
    }
    return MenuItemCount(menu);
}

int32_t MenuShow(Interpreter* in, int32_t window_id, int32_t menu, uint32_t flags, int32_t x,
                 int32_t y) {
    // A caller without an interpreter borrows the one that serves the menus; when that is absent
    // too, the popup cannot be shown.
    Interpreter* runner = in != nullptr ? in : MenuInterpreter();
    if (runner == nullptr) return kErrUnableToDisplayPopup;
    return ShowPopupMenuRecord(*runner, window_id, menu, flags, x, y);
}

int NXMENUQINFO(int menu, char option) {
    return MenuQueryInfo(menu, option);
}

int NXMENUDELETE(int menu, int position) {
    return MenuDelete(CurrentApiInterpreter(), menu, position);
}

int NXMENUDESTROY(int menu) {
    return MenuDestroy(menu);
}

int NXMENUFIND(int menu, const char* text, int* found_menu, int* position, char option) {
    int32_t m = 0, p = 0;
    // Every letter but 'M' searches by category, and a null text is searched as an empty one. The
    // results go through locals so that a failed search leaves the caller's variables untouched.
    const int32_t rc = FindMenuItem(menu, text ? text : "", option == 'M' ? kByCommand : kByCategory,
                                    &m, &p);
    if (rc == 0) {
        if (found_menu) *found_menu = m;
        if (position) *position = p;
    }
    return rc;
}

int NXMENUGETSTATE(int menu, const char* key, int* flags, char option, char* caption,
                   int caption_size, char* command, int command_size, char* categories,
                   int categories_size, char* help, int help_size, char* message,
                   int message_size, int* caption_length, int* command_length,
                   int* categories_length, int* help_length, int* message_length) {
    MenuItemInfoOut info;
    // A letter other than 'M' or 'P' falls back to the category search instead of failing.
    const char mode = option == 'M' || option == 'P' ? option : kByCategory;
    // With 'P' the pointer itself carries the number: a key of (const char*)3 means position 3. It
    // must not be read as text then, which is why the text stays empty in that mode.
    const int32_t position = mode == kByPosition ? int32_t(reinterpret_cast<intptr_t>(key)) : 0;
    const std::string_view text = mode == kByPosition || key == nullptr ? "" : key;
    const int32_t rc = GetMenuItemInfo(menu, text, position, mode, &info);
    // On failure no output is written, neither texts nor lengths, so the caller must test the
    // result before reading them.
    if (rc != 0) return rc;
    if (flags) *flags = int(info.flags);
    CopyOut(info.caption, caption, caption_size, caption_length);
    CopyOut(info.command, command, command_size, command_length);
    CopyOut(info.categories, categories, categories_size, categories_length);
    CopyOut(info.help, help, help_size, help_length);
    CopyOut(info.message, message, message_size, message_length);
    return 0;
}

int NXMENUINSERT(int menu, int position, int flags, const char* caption, const char* command,
                 const char* categories, const char* help, const char* message) {
    return MenuInsert(CurrentApiInterpreter(), menu, position, uint32_t(flags),
                      {caption, command, categories, help, message});
}

int NXMENULOAD(int window_id, int handle, char option) {
    return MenuLoad(CurrentApiInterpreter(), window_id, handle, option);
}

int NXMENUSET(int window_id, int menu) {
    return MenuSet(window_id, menu);
}

int NXMENUSETSTATE(int menu, const char* key, int flags, char option, const char* caption,
                   const char* command, const char* categories, const char* help,
                   const char* message) {
    const char mode = option == 'M' || option == 'P' ? option : kByCategory;
    const int32_t position = mode == kByPosition ? int32_t(reinterpret_cast<intptr_t>(key)) : 0;
    const std::string_view text = mode == kByPosition || key == nullptr ? "" : key;
    // One non-null text is enough to ask for replacement, and an empty string counts as given.
    // With all five null the call passes replace as false and concerns the flags.
    const bool replace = caption || command || categories || help || message;
    return SetMenuItemState(menu, text, position, uint32_t(flags), mode,
                            {caption, command, categories, help, message}, replace);
}

int NXMENUSHOW(int window_id, int menu, int flags, int x, int y) {
    return MenuShow(CurrentApiInterpreter(), window_id, menu, uint32_t(flags), x, y);
}

int NXGUIFINDMENUINFO(int menu, int id, uint32_t submenu_window, char* text,
                      const char** categories, const char** help, const char** message) {
    if (text) text[0] = '\0';
    if (categories) *categories = nullptr;
    if (help) *help = nullptr;
    if (message) *message = nullptr;
    if (GetMenuRecord(menu) == nullptr) return kErrInvalidMenuHandle;
    int32_t found = 0, position = 0;
    const MenuItem* item = FindMenuItemById(menu, uint16_t(id), submenu_window, &found, &position);
    // Tells a missing item (-1) apart from a bad menu handle, which has its own code above.
    if (item == nullptr) return -1;
    // A submenu entry still succeeds and hands out its categories, help and message, but leaves
    // `text` empty.
    if (text && !item->is_submenu) {
        const std::string_view command = CommandKey(item->command).substr(0, kCommandTextMax - 1);
        std::memcpy(text, command.data(), command.size());
        text[command.size()] = '\0';
    }
    if (categories) *categories = item->categories.c_str();
    if (help) *help = item->help.c_str();
    if (message) *message = item->message.c_str();
    return 0;
}

// InstallMenus calls this; before that the table gets none of these exports from here.
void RegisterMenuApiSlots() {
    AddApiSlotFiller(PutMenuSlots);
}

}  // namespace desktop
