/*
 * Finds menu items and changes their state, texts and key captions. State changes and info queries
 * look up a command or plain word through the hashed lookup table, while expressions and the other
 * searches walk the tree recursively. A change goes to the menu window first and then to the
 * record, and a new command or category marks the tables stale. Matches are kept as pairs of menu
 * and position, and the item is fetched again when it is used.
 */
#include "desktop/objects/menus/menu_item_state.h"

#include <vector>

#include "common/error_codes.h"
#include "desktop/objects/menus/menu_lookup.h"

namespace desktop {

namespace {

std::string Cut(std::string_view text) {
    return std::string(text.substr(0, size_t(kMenuTextMax)));
}

// Steps 1 and 2 of an update: the state (and caption) on the window, then the texts.
void UpdateItem(int32_t menu, int32_t position, uint32_t flags, const MenuItemTexts& texts,
                bool replace) {
    MenuRecord* record = GetMenuRecord(menu);
    MenuItem* item = GetMenuItem(menu, position);
    if (record == nullptr || item == nullptr) return;
    // With replace the window is written even when the flags are equal, because the caption may be
    // new.
    if (flags != item->state || replace) {
        const std::string caption = texts.caption ? texts.caption : item->caption;
        if (caption != "-") {  // a separator keeps its state
            ApplyMenuItemToWindow(*record, position, *item, caption, flags);
            item->state = flags;
        }
    }
    if (!replace) return;
    if (texts.caption) item->caption = texts.caption;
    // A submenu item takes no command; GetMenuItemInfo reports its submenu's handle in that place.
    if (texts.command && !item->is_submenu) item->command = texts.command;
    if (texts.categories) {
        item->categories = texts.categories;
        // Even an empty text counts as having categories, so a term such as !x can then match the
        // item.
        item->has_categories = true;
    }
    if (texts.help) item->help = texts.help;
    if (texts.message) item->message = texts.message;
    // Commands and category words are the lookup keys, so a new caption, help or message leaves
    // the tables valid.
    if (texts.command || texts.categories) MarkMenuDirty(menu);
}

// A chain mixes different keys with the same hash, and commands with category words, so each node
// is compared with the key itself. For example, ab and ba both sum to 195 and share chain 195.
bool NodeMatches(const MenuLookupNode& node, std::string_view key, char mode) {
    const MenuItem* item = GetMenuItem(node.menu, node.position);
    if (item == nullptr) return false;
    if (mode == kByCommand) return !item->is_submenu && CommandKey(item->command) == key;
    return item->has_categories && CategoriesContain(item->categories, key);
}

// The matching nodes, deduplicated (an item may carry the same word twice).
int32_t MatchingNodes(int32_t menu, std::string_view key, char mode,
                      std::vector<MenuLookupNode>* out) {
    MenuLookupTable* table = MenuLookup(menu);
    if (table == nullptr) return kErrNotEnoughMemory;
    // The table was filled from the top down, each submenu item before its contents, so the front
    // of the result is the first match in that order.
    for (const MenuLookupNode& node : table->chains[size_t(MenuWordHash(key))]) {
        if (!NodeMatches(node, key, mode)) continue;
        bool seen = false;
        for (const MenuLookupNode& n : *out) seen |= n.menu == node.menu && n.position == node.position;
        if (!seen) out->push_back(node);
    }
    return 0;
}

// Walks the tree instead of using the table, because a term such as !x matches items that lack a
// word, and no chain lists those. A submenu's contents are collected before the submenu item
// itself, so an inner match comes first in the result.
void CollectByExpression(int32_t menu, std::string_view expression,
                         std::vector<MenuLookupNode>* out) {
    const int32_t count = MenuItemCount(menu);
    for (int32_t p = 0; p < count; ++p) {
        const MenuItem* item = GetMenuItem(menu, p);
        if (item->is_submenu) CollectByExpression(item->submenu, expression, out);
        if (CategoryExpressionMatches(*GetMenuItem(menu, p), expression)) out->push_back({menu, p});
    }
}

bool IsExpression(std::string_view key) {
    return key.find_first_of("!|") != std::string_view::npos;
}

// Gives the front of the matches. Position mode ignores the key and looks at the menu's own items,
// not into submenus. On an error found is left as it was.
int32_t FindFirst(int32_t menu, std::string_view key, int32_t position, char mode,
                  MenuLookupNode* found) {
    if (mode == kByPosition) {
        if (GetMenuItem(menu, position) == nullptr) return kErrInvalidArgument;
        *found = {menu, position};
        return 0;
    }
    std::vector<MenuLookupNode> nodes;
    if (mode == kByCategory && IsExpression(key)) {
        CollectByExpression(menu, key, &nodes);
    } else if (const int32_t rc = MatchingNodes(menu, key, mode, &nodes); rc != 0) {
        return rc;
    }
    if (nodes.empty()) return kErrStringNotFound;
    *found = nodes.front();
    return 0;
}

// Tests plain items only: a submenu is entered at its place, but its own categories are not
// compared. In category mode the text is one whole word, so an expression with bars finds nothing
// here.
bool FindDepthFirst(int32_t menu, std::string_view text, char mode, int32_t* found_menu,
                    int32_t* position) {
    const int32_t count = MenuItemCount(menu);
    for (int32_t p = 0; p < count; ++p) {
        const MenuItem* item = GetMenuItem(menu, p);
        if (item->is_submenu) {
            if (FindDepthFirst(item->submenu, text, mode, found_menu, position)) return true;
            continue;
        }
        const bool match = mode == kByCommand
                               ? CommandKey(item->command) == text
                               : item->has_categories && CategoriesContain(item->categories, text);
        if (match) {
            *found_menu = menu;
            *position = p;
            return true;
        }
    }
    return false;
}

// Whether `command` is one of the tab-separated commands.
bool HasCommand(std::string_view commands, std::string_view command) {
    while (true) {
        const size_t tab = commands.find('\t');
        if (commands.substr(0, tab) == command) return true;
        if (tab == std::string_view::npos) return false;
        commands.remove_prefix(tab + 1);
    }
}

}  // namespace

// Collects the matches before changing any, since an update with replace can alter the very keys
// being searched. With no match nothing is changed.
int32_t SetMenuItemState(int32_t menu, std::string_view key, int32_t position, uint32_t flags,
                         char mode, const MenuItemTexts& texts, bool replace) {
    if (GetMenuRecord(menu) == nullptr) return kErrInvalidMenuHandle;
    std::vector<MenuLookupNode> nodes;
    if (mode == kByPosition) {
        if (GetMenuItem(menu, position) == nullptr) return kErrInvalidArgument;
        nodes.push_back({menu, position});
    } else if (mode == kByCategory && IsExpression(key)) {
        CollectByExpression(menu, key, &nodes);
    } else if (const int32_t rc = MatchingNodes(menu, key, mode, &nodes); rc != 0) {
        return rc;
    }
    if (nodes.empty()) return kErrStringNotFound;
    for (const MenuLookupNode& node : nodes) UpdateItem(node.menu, node.position, flags, texts, replace);
    return 0;
}

int32_t GetMenuItemInfo(int32_t menu, std::string_view key, int32_t position, char mode,
                        MenuItemInfoOut* out) {
    if (GetMenuRecord(menu) == nullptr) return kErrInvalidMenuHandle;
    MenuLookupNode node{};
    if (const int32_t rc = FindFirst(menu, key, position, mode, &node); rc != 0) return rc;
    const MenuItem& item = *GetMenuItem(node.menu, node.position);
    out->flags = item.state | (item.is_submenu ? kMenuSubmenu : 0);
    out->caption = Cut(item.caption);
    out->command = item.is_submenu ? std::to_string(item.submenu) : Cut(item.command);
    out->categories = Cut(item.categories);
    out->help = Cut(item.help);
    out->message = Cut(item.message);
    return 0;
}

int32_t FindMenuItem(int32_t menu, std::string_view text, char mode, int32_t* found_menu,
                     int32_t* position) {
    if (GetMenuRecord(menu) == nullptr) return kErrInvalidMenuHandle;
    int32_t m = 0, p = 0;
    if (!FindDepthFirst(menu, text, mode, &m, &p)) return kErrStringNotFound;
    *found_menu = m;
    *position = p;
    return 0;
}

// With a submenu window given, the id is ignored and only submenu items can match. With window 0
// the ids of submenu items count too, but a submenu's contents are tried before the submenu item
// itself, so the inner item wins if ids repeat.
MenuItem* FindMenuItemById(int32_t menu, uint16_t id, uint32_t submenu_window,
                           int32_t* found_menu, int32_t* position) {
    const int32_t count = MenuItemCount(menu);
    for (int32_t p = 0; p < count; ++p) {
        MenuItem* item = GetMenuItem(menu, p);
        bool hit = false;
        if (item->is_submenu) {
            if (submenu_window != 0 && GetMenuPmHandle(item->submenu) == submenu_window) {
                hit = true;
            } else if (MenuItem* inner =
                           FindMenuItemById(item->submenu, id, submenu_window, found_menu, position)) {
                return inner;
            }
        }
        hit = hit || (submenu_window == 0 && item->id == id);
        if (hit) {
            *found_menu = menu;
            *position = p;
            return item;
        }
    }
    return nullptr;
}

// Splits the caption at its first tab into label and shown key. In mode B with key F3, the item
// holding the command gets its label, a tab and F3, while another item showing F3 is cut back to
// its label. The result is also false when the rewritten text equals the old one, which spares a
// needless window update.
bool RewriteKeyCaption(std::string_view caption, std::string_view commands,
                       std::string_view command, std::string_view key, char mode,
                       std::string* out) {
    const size_t tab = caption.find('\t');
    const std::string_view label = caption.substr(0, tab);
    const std::string_view shown = tab == std::string_view::npos ? "" : caption.substr(tab + 1);
    if (mode == 'B' && HasCommand(commands, command)) {
        *out = std::string(label) + "\t" + std::string(key);
    } else if (mode == 'C' || (tab != std::string_view::npos && shown == key)) {
        *out = std::string(label);
    } else {
        return false;
    }
    return *out != caption;
}

int32_t SetMenuKeyText(int32_t menu, std::string_view command, std::string_view key, char mode) {
    MenuRecord* record = GetMenuRecord(menu);
    if (record == nullptr) return kErrInvalidMenuHandle;
    const int32_t count = MenuItemCount(menu);
    for (int32_t p = 0; p < count; ++p) {
        MenuItem* item = GetMenuItem(menu, p);
        if (item->is_submenu) {
            // An error in a submenu ends the walk; captions already rewritten stay as they are.
            if (const int32_t rc = SetMenuKeyText(item->submenu, command, key, mode); rc != 0)
                return rc;
            continue;
        }
        std::string caption;
        if (!RewriteKeyCaption(item->caption, item->command, command, key, mode, &caption))
            continue;
        item = GetMenuItem(menu, p);
        // The window gets the new caption with the state the item already has, so a check mark or
        // disabling is kept. No lookup key changes, so the tables are not marked stale.
        ApplyMenuItemToWindow(*GetMenuRecord(menu), p, *item, caption, item->state);
        item->caption = caption;
    }
    return 0;
}

// Compares the whole caption, including a tab and key text, and tests a submenu item before
// searching inside it. An inner result of 0 lets the search go on with the next item.
uint32_t FindSubmenuByCaption(int32_t menu, std::string_view caption) {
    const int32_t count = MenuItemCount(menu);
    for (int32_t p = 0; p < count; ++p) {
        const MenuItem* item = GetMenuItem(menu, p);
        if (!item->is_submenu) continue;
        if (item->caption == caption) return GetMenuPmHandle(item->submenu);
        if (const uint32_t inner = FindSubmenuByCaption(item->submenu, caption)) return inner;
    }
    return 0;
}

}  // namespace desktop
