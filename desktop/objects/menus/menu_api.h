// The menu operations as macros and extension libraries reach them: one function per export
// (the built-ins call the same ones), each taking either kind of menu handle where the
// operation allows templates.
#pragma once

#include <cstdint>
#include <string_view>

#include "desktop/frontend/desktop_namespace.h"
#include "desktop/objects/menus/menu_item_state.h"

namespace engine { class Interpreter; }
namespace engine { struct WindowRecord; }

namespace desktop {

// The operations behind the exports; `in` is needed for template handles and the menu macros.
int32_t MenuLoad(Interpreter* in, int32_t window_id, int32_t handle, char option);
int32_t MenuInsert(Interpreter* in, int32_t menu, int32_t position, uint32_t flags,
                   const MenuItemTexts& texts);
int32_t MenuDelete(Interpreter* in, int32_t menu, int32_t position);
int32_t MenuSet(int32_t window_id, int32_t menu);
int32_t MenuDestroy(int32_t menu);
int32_t MenuQueryInfo(int32_t menu, char option);
int32_t MenuShow(Interpreter* in, int32_t window_id, int32_t menu, uint32_t flags, int32_t x,
                 int32_t y);
// A window that can have a menu bar: an editor window or a form, not hosted by a library and
// not flagged (window flags bit 0).
bool WindowMayHaveMenu(const WindowRecord* window);

int NXMENUQINFO(int menu, char option);
int NXMENUDELETE(int menu, int position);
int NXMENUDESTROY(int menu);
int NXMENUFIND(int menu, const char* text, int* found_menu, int* position, char option);
int NXMENUGETSTATE(int menu, const char* key, int* flags, char option, char* caption,
                   int caption_size, char* command, int command_size, char* categories,
                   int categories_size, char* help, int help_size, char* message,
                   int message_size, int* caption_length, int* command_length,
                   int* categories_length, int* help_length, int* message_length);
int NXMENUINSERT(int menu, int position, int flags, const char* caption, const char* command,
                 const char* categories, const char* help, const char* message);
int NXMENULOAD(int window_id, int handle, char option);
int NXMENUSET(int window_id, int menu);
int NXMENUSETSTATE(int menu, const char* key, int flags, char option, const char* caption,
                   const char* command, const char* categories, const char* help,
                   const char* message);
int NXMENUSHOW(int window_id, int menu, int flags, int x, int y);
// Outputs cleared first: the command of a plain item (cut at its tab, at most 1024 bytes) into
// `text`; references to the item's categories, help and message (valid until it changes).
int NXGUIFINDMENUINFO(int menu, int id, uint32_t submenu_window, char* text,
                      const char** categories, const char** help, const char** message);

// Puts the exports into the API table.
void RegisterMenuApiSlots();

}  // namespace desktop
