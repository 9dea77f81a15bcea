// The command lookup table of a menu: which items of the menu and its submenus carry a command
// or a category word, in 250 chains chosen by MenuWordHash of the key, so that searches by
// command or category need not walk the whole tree.
//
// A node names one item (the menu record holding it and its position). The keys of an item are
// each of its category words and, for a plain item, its command up to the first tab. A table
// remembers the change count of the menus when it was built; any change of an item's command or
// categories, or an insertion or deletion anywhere, raises the count, and the next search
// builds the table again.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

struct MenuItem;

inline constexpr int32_t kMenuLookupChains = 250;

struct MenuLookupNode {
    int32_t menu;
    int32_t position;
};

struct MenuLookupTable {
    std::array<std::vector<MenuLookupNode>, kMenuLookupChains> chains;
    uint32_t built_at = 0;  // the change count it was built at
};

// The sum of the key's bytes (unsigned) modulo 250; 0 for the empty text.
int32_t MenuWordHash(std::string_view key);
// The command up to its first tab.
std::string_view CommandKey(std::string_view command);
// Whether the '|'-separated list holds the word as a whole entry.
bool CategoriesContain(std::string_view categories, std::string_view word);
// A category expression: terms separated by '|', each a word (true when the item has it) or
// '!' and a word (true when it lacks it); true when any term is. Terms of 1023 bytes or more
// are skipped; an item without categories never matches.
bool CategoryExpressionMatches(const MenuItem& item, std::string_view expression);

// Raised by every change that makes the tables stale.
void NoteMenuTreeChanged();
// The table of the menu, built or rebuilt as needed; null when it cannot be had.
MenuLookupTable* MenuLookup(int32_t menu);
void FreeMenuLookupTable(MenuLookupTable* table);

}  // namespace desktop
