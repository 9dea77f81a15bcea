/*
 * Builds per-menu hash tables that lead from category words and commands to item positions, and
 * matches words and category expressions. A search asks for the table, which is refilled from the
 * menu and its submenus when the global change count has moved since it was built. The table
 * belongs to the menu record and is freed with it.
 */
#include "desktop/objects/menus/menu_lookup.h"

#include <new>

#include "desktop/objects/menus/menu_records.h"

namespace desktop {

namespace {

constexpr size_t kLongestTerm = 1023;

// The menu trees' changes: `count` grows at every change (from 1), and a lookup table built at
// an earlier count is stale.
struct MenuTreeChanges {
    uint32_t count = 1;
};
MenuTreeChanges g_menu_tree_changes;

void AddNode(MenuLookupTable* table, std::string_view key, int32_t menu, int32_t position) {
    table->chains[size_t(MenuWordHash(key))].push_back({menu, position});
}

void AddItemsOf(MenuLookupTable* table, int32_t menu) {
    const int32_t count = MenuItemCount(menu);
    for (int32_t p = 0; p < count; ++p) {
        MenuItem* item = GetMenuItem(menu, p);
        // Insertions and deletions shift the items, so the stored position is refreshed at each
        // build.
        item->position = p;
        if (item->has_categories) {
            std::string_view rest = item->categories;
            while (true) {
                const size_t bar = rest.find('|');
                // Empty categories still give one node, under the empty key in chain 0.
                AddNode(table, rest.substr(0, bar), menu, p);
                if (bar == std::string_view::npos) break;
                rest.remove_prefix(bar + 1);
            }
        }
        if (item->is_submenu) {
            AddItemsOf(table, item->submenu);
        } else if (!item->command.empty()) {
            AddNode(table, CommandKey(item->command), menu, p);
        }
    }
}

}  // namespace

int32_t MenuWordHash(std::string_view key) {
    uint32_t sum = 0;
    // The unsigned cast keeps bytes above 127 from lowering the sum. Open gives 79 + 112 + 101 +
    // 110 = 402, so chain 152.
    for (const char c : key) sum += uint8_t(c);
    return int32_t(sum % kMenuLookupChains);
}

std::string_view CommandKey(std::string_view command) {
    return command.substr(0, command.find('\t'));
}

bool CategoriesContain(std::string_view categories, std::string_view word) {
    while (true) {
        const size_t bar = categories.find('|');
        if (categories.substr(0, bar) == word) return true;
        if (bar == std::string_view::npos) return false;
        categories.remove_prefix(bar + 1);
    }
}

bool CategoryExpressionMatches(const MenuItem& item, std::string_view expression) {
    if (!item.has_categories) return false;
    while (true) {
        const size_t bar = expression.find('|');
        std::string_view term = expression.substr(0, bar);
        if (term.size() < kLongestTerm) {
            const bool negated = !term.empty() && term.front() == '!';
            if (negated) term.remove_prefix(1);
            // For an item with a|b, the expression !a|b fails on its first term and matches on b.
            if (CategoriesContain(item.categories, term) != negated) return true;
        }
        if (bar == std::string_view::npos) return false;
        expression.remove_prefix(bar + 1);
    }
}

void NoteMenuTreeChanged() {
    ++g_menu_tree_changes.count;
}

MenuLookupTable* MenuLookup(int32_t menu) {
    MenuRecord* record = GetMenuRecord(menu);
    if (record == nullptr) return nullptr;
    // One count serves all menus, so a change in another tree makes this table stale too. The
    // record's dirty flag plays no part in the decision.
    const bool stale =
        record->lookup == nullptr || record->lookup->built_at != g_menu_tree_changes.count;
    if (!stale) return record->lookup;
    if (record->lookup == nullptr) {
        record->lookup = new (std::nothrow) MenuLookupTable();
        if (record->lookup == nullptr) return nullptr;
    }
    for (auto& chain : record->lookup->chains) chain.clear();
    AddItemsOf(record->lookup, menu);
    record->lookup->built_at = g_menu_tree_changes.count;
    record->dirty = 0;
    return record->lookup;
}

void FreeMenuLookupTable(MenuLookupTable* table) {
    delete table;
}

}  // namespace desktop
