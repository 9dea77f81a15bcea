// Menus stored as templates in the names table: an entry of kind form whose root record is of
// object type 18, holding 120-byte records of type 18 (menu or submenu) and 19 (item). A
// record's children form a ring: the parent's first-child index, then each child's next-sibling
// index, the last pointing back to the first. A template menu handle is the names index in the
// high 16 bits and the record index in the low 16 bits.
//
// Properties: 29 caption, 92 command, 93 message-line text, 94 categories, 162 help text,
// 2 enabled (1 unless inserted disabled), 95 checked.
#pragma once

#include <cstdint>
#include <string_view>

#include "desktop/frontend/desktop_namespace.h"
#include "desktop/objects/menus/menu_records.h"

namespace engine { class Interpreter; }
namespace engine { struct WindowRecord; }

namespace desktop {

// The record of a valid template menu handle (entry of kind form and type 18, record present
// with a non-zero type), else null.
uint8_t* TemplateMenuRecord(Interpreter& in, int32_t handle);

// A live menu from the template: a menu bar ('M') or a pop-up for the window (0 = current).
// The new handle; -2088, -3015 (no frame, bad template), -2029, -33.
int32_t LoadMenuTemplate(Interpreter& in, int32_t window_id, int32_t handle, char option);
// A new record of type 18 (flags & 0x10) or 19 linked into the menu's children before the
// child at the position (a negative position or one at or past the end appends). 0; -2055,
// -2029.
int32_t InsertTemplateMenuItem(Interpreter& in, int32_t handle, int32_t position, uint32_t flags,
                               const MenuItemTexts& texts);
// Unlinks the child at the position and frees it with its subtree. 0; -2055, -3015.
int32_t DeleteTemplateMenuItem(Interpreter& in, int32_t handle, int32_t position);
// Moves the child at the source position into the target menu before the child at the target
// position; both menus must be of one entry. 0; -2055, -3015.
int32_t MoveTemplateMenuItem(Interpreter& in, int32_t source, int32_t source_position,
                             int32_t target, int32_t target_position);
// SetMenuKeyText over the item records of the template. 0; -3029.
int32_t SetTemplateKeyText(Interpreter& in, int32_t handle, std::string_view command,
                           std::string_view key, char mode);

}  // namespace desktop
