/*
 * Edits menus kept as records inside a names-table entry and builds live menus from them.
 * TemplateMenuRecord checks a handle, whose halves then select the entry and the record. Loading
 * walks the child rings depth first and adds what it finds through InsertMenuItem. Insertion,
 * deletion and moving share one pattern: Children reads a parent's ring into a vector, the vector
 * is changed, and Relink writes the links back. Key texts are changed by a plain scan over the
 * entry's records instead of along the rings.
 */
#include "desktop/objects/menus/menu_templates.h"

#include <string>
#include <vector>

#include "common/error_codes.h"
#include "common/object_types.h"
#include "common/property_numbers.h"
#include "desktop/objects/menus/menu_fonts.h"
#include "desktop/objects/menus/menu_item_state.h"
#include "desktop/objects/object_defaults.h"
#include "desktop/objects/property_block.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/window_record.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/modules/form_template.h"
#include "engine/macro/modules/module_cache.h"

namespace desktop {

namespace {

// The high half of a handle: 0x30005 gives names index 3, and the callers mask with 0xFFFF to get
// record 5.
int32_t NamesIndexOf(int32_t handle) {
    return handle >> 16;
}

PropertyBlock* Block(uint8_t* record) {
    return reinterpret_cast<PropertyBlock*>(record);
}

// The shift binds tighter than the OR, so this rebuilds the handle form: entry 3 and record 5 give
// 0x30005.
uint8_t* RecordAt(Interpreter& in, int32_t names_index, int32_t record) {
    int32_t count = 0;
    uint8_t* base = GetFormControlRecord(in, names_index << 16 | record, &count);
    return base;
}

// The children of a record in ring order (at most as many as the template has records, so a
// damaged ring cannot loop).
std::vector<int32_t> Children(Interpreter& in, int32_t names_index, int32_t parent) {
    std::vector<int32_t> out;
    int32_t count = 0;
    uint8_t* base = GetFormControlRecord(in, names_index, &count);
    if (base == nullptr || parent >= count) return out;
    const int32_t first = Block(base + parent * kControlRecordBytes)->first_child;
    // Index 0 ends the walk because it marks a parent without children; an index at or past the
    // record count ends it too, before it can be used as an offset.
    for (int32_t child = first; child > 0 && child < count && int32_t(out.size()) < count;) {
        out.push_back(child);
        child = Block(base + child * kControlRecordBytes)->next_sibling;
        // A sound ring ends here: with first child 3 and links 3 to 5, 5 to 4 and 4 to 3, the
        // result is 3, 5, 4.
        if (child == first) break;
    }
    return out;
}

// Rewrites the whole ring from the vector. The modulo closes it, so an only child points to
// itself, and an empty vector stores 0 as the first child. A record dropped from the vector keeps
// its old sibling link, so the caller must free it or link it elsewhere.
void Relink(Interpreter& in, int32_t names_index, int32_t parent,
            const std::vector<int32_t>& children) {
    int32_t count = 0;
    uint8_t* base = GetFormControlRecord(in, names_index, &count);
    if (base == nullptr) return;
    Block(base + parent * kControlRecordBytes)->first_child = children.empty() ? 0 : children[0];
    for (size_t i = 0; i < children.size(); ++i) {
        Block(base + children[i] * kControlRecordBytes)->next_sibling =
            uint16_t(children[(i + 1) % children.size()]);
    }
}

// Frees the children before the record itself. Children returns a copy of the indexes, so clearing
// a child's sibling link does not disturb the loop. The top record must already be out of its
// parent's ring, or that ring would lead into a cleared record.
void FreeSubtree(Interpreter& in, int32_t names_index, int32_t record) {
    for (const int32_t child : Children(in, names_index, record)) FreeSubtree(in, names_index, child);
    if (uint8_t* r = RecordAt(in, names_index, record)) {
        ClearControlRecord(in, r);
        Block(r)->first_child = 0;
        Block(r)->next_sibling = 0;
    }
}

// Depth-first search in which the root counts as part of its own subtree; MoveTemplateMenuItem
// relies on that to refuse a menu as its own target.
bool InSubtree(Interpreter& in, int32_t names_index, int32_t root, int32_t record) {
    if (root == record) return true;
    for (const int32_t child : Children(in, names_index, root)) {
        if (InSubtree(in, names_index, child, record)) return true;
    }
    return false;
}

std::string Text(Interpreter& in, int32_t names_index, int32_t record, int32_t property) {
    const uint8_t* r = RecordAt(in, names_index, record);
    return r ? std::string(GetControlStringProp(in, r, property)) : std::string();
}

// Turns an empty text into null, which MenuItemTexts takes as left out. The pointer belongs to the
// caller's string, which must outlive its use.
const char* Given(const std::string& text) {
    return text.empty() ? nullptr : text.c_str();
}

// Appends the children in ring order, so ring order becomes item order. On an error the items
// added so far stay in the menu, and LoadMenuTemplate destroys them with it.
int32_t LoadChildren(Interpreter& in, int32_t names_index, int32_t parent, int32_t menu) {
    for (const int32_t child : Children(in, names_index, parent)) {
        const uint8_t* r = RecordAt(in, names_index, child);
        if (r == nullptr) return kErrReadingFile;
        const bool submenu = BlockObjectType(reinterpret_cast<const uint32_t*>(r)) == kTypeMenu;
        const std::string caption = Text(in, names_index, child, kPropCaption);
        const std::string command = submenu ? "" : Text(in, names_index, child, kPropCommand);
        const std::string categories = Text(in, names_index, child, kPropCategories);
        const std::string help = Text(in, names_index, child, kPropHelp);
        const std::string message = Text(in, names_index, child, kPropMessage);
        MenuItemTexts texts{caption.c_str(), Given(command), Given(categories), Given(help),
                            Given(message)};
        const int32_t rc = InsertMenuItem(menu, -1, submenu ? kMenuSubmenu : kMenuNewItem, texts);
        if (rc < 0) return kErrNotEnoughMemory;
        if (submenu) {
            // For a submenu item rc is the handle of its new empty submenu, which becomes the menu
            // that the next level fills.
            if (const int32_t inner = LoadChildren(in, names_index, child, rc); inner != 0)
                return inner;
        }
    }
    return 0;
}

// A null text leaves the property as it is; a longer text is cut to its first 1024 bytes.
void StoreText(Interpreter& in, uint8_t* record, int32_t property, const char* text) {
    if (text == nullptr) return;
    SetControlStringProp(in, record, property, std::string_view(text).substr(0, 1024));
}

}  // namespace

// Handles below 0x10000 belong to live menus and are turned away before the names table is asked.
// A record of type 0 counts as absent even though its index exists.
uint8_t* TemplateMenuRecord(Interpreter& in, int32_t handle) {
    if (handle < kFirstTemplateMenuHandle) return nullptr;
    const int32_t names_index = NamesIndexOf(handle);
    const uint32_t kind = IsValidNameIndex(in.names, names_index);
    if (!(kind & kNameForm) ||
        int32_t((kind & kNameObjectTypeBits) >> kNameObjectTypeShift) != kTypeMenu) {
        return nullptr;
    }
    uint8_t* record = RecordAt(in, names_index, handle & 0xFFFF);
    if (record == nullptr || BlockObjectType(reinterpret_cast<uint32_t*>(record)) == 0) return nullptr;
    return record;
}

int32_t LoadMenuTemplate(Interpreter& in, int32_t window_id, int32_t handle, char option) {
    WindowRecord* window = window_id == 0 ? CurrentWindow() : GetWindowRecord(window_id);
    if (window == nullptr) return kErrInvalidObjectHandle;
    if (window->frame_handle == 0) return kErrInvalidArgument;
    // The menu is created before the template is checked, so a bad template and a failed load
    // leave through the same clean-up below. An option other than 'M' makes a pop-up.
    const int32_t menu = CreateMenuRecord(window->frame_handle, option == 'M' ? kMakeMenuBar : kMakePopup);
    if (menu < 0) return kErrNotEnoughMemory;
    int32_t rc = TemplateMenuRecord(in, handle) == nullptr
                     ? kErrInvalidArgument
                     : LoadChildren(in, NamesIndexOf(handle), handle & 0xFFFF, menu);
    if (rc != 0) {
        DestroyMenuRecord(menu, true);
        return rc;
    }
    ApplyEditorMenuFont(menu);
    return menu;
}

int32_t InsertTemplateMenuItem(Interpreter& in, int32_t handle, int32_t position, uint32_t flags,
                               const MenuItemTexts& texts) {
    if (TemplateMenuRecord(in, handle) == nullptr) return kErrInvalidMenuHandle;
    const int32_t names_index = NamesIndexOf(handle);
    uint8_t* record = AddFormControlRecord(in, names_index);
    if (record == nullptr) return kErrNotEnoughMemory;
    int32_t count = 0;
    // The base is read after the record was added, so both pointers refer to the same array. The
    // byte distance gives the index: with 120-byte records, a distance of 360 is record 3.
    const uint8_t* base = GetFormControlRecord(in, names_index, &count);
    const int32_t index = int32_t((record - base) / kControlRecordBytes);
    auto* block = reinterpret_cast<uint32_t*>(record);
    const int32_t type = (flags & kMenuSubmenu) ? kTypeMenu : kTypeMenuItem;
    // Defaults go in first, so that the type, the flags and the texts set below override them.
    InitObjectDefaults(block, type);
    SetBlockObjectType(block, type);
    SetPropertyField(block, kPropEnabled, (flags & kMenuDisabled) ? 0 : 1);
    SetPropertyField(block, kPropMenuChecked, flags & kMenuChecked);
    StoreText(in, record, kPropCaption, texts.caption);
    StoreText(in, record, kPropCommand, texts.command);
    StoreText(in, record, kPropCategories, texts.categories);
    StoreText(in, record, kPropHelp, texts.help);
    StoreText(in, record, kPropMessage, texts.message);
    // The new record is not linked yet, so the list holds only the existing children. With three
    // of them, position 1 puts the new one before the second, while 3 or -1 appends it.
    std::vector<int32_t> children = Children(in, names_index, handle & 0xFFFF);
    const bool append = position < 0 || position >= int32_t(children.size());
    children.insert(append ? children.end() : children.begin() + position, index);
    Relink(in, names_index, handle & 0xFFFF, children);
    return 0;
}

int32_t DeleteTemplateMenuItem(Interpreter& in, int32_t handle, int32_t position) {
    if (TemplateMenuRecord(in, handle) == nullptr) return kErrInvalidMenuHandle;
    const int32_t names_index = NamesIndexOf(handle);
    std::vector<int32_t> children = Children(in, names_index, handle & 0xFFFF);
    // Unlike insertion, a position outside the list is an error here, because there is no child to
    // remove.
    if (position < 0 || position >= int32_t(children.size())) return kErrInvalidArgument;
    MakeNameDataResident(in.names, names_index);
    const int32_t child = children[size_t(position)];
    children.erase(children.begin() + position);
    // Unlinking comes before freeing, since freeing zeroes the sibling link the ring runs through.
    // Deleting position 1 of 2, 5, 7 leaves 2 and 7 pointing at each other, and then 5 is freed.
    Relink(in, names_index, handle & 0xFFFF, children);
    FreeSubtree(in, names_index, child);
    return 0;
}

int32_t MoveTemplateMenuItem(Interpreter& in, int32_t source, int32_t source_position,
                             int32_t target, int32_t target_position) {
    if (source < kFirstTemplateMenuHandle || target < kFirstTemplateMenuHandle)
        return kErrInvalidArgument;
    if (TemplateMenuRecord(in, source) == nullptr || TemplateMenuRecord(in, target) == nullptr)
        return kErrInvalidMenuHandle;
    const int32_t names_index = NamesIndexOf(source);
    // Links are record indexes within one entry, so a child cannot be linked under a menu of
    // another entry.
    if (NamesIndexOf(target) != names_index) return kErrInvalidArgument;
    std::vector<int32_t> from = Children(in, names_index, source & 0xFFFF);
    if (source_position < 0 || source_position >= int32_t(from.size())) return kErrInvalidArgument;
    const int32_t child = from[size_t(source_position)];
    // A menu cannot move into itself or below itself.
    if (InSubtree(in, names_index, child, target & 0xFFFF)) return kErrInvalidArgument;
    MakeNameDataResident(in.names, names_index);
    from.erase(from.begin() + source_position);
    Relink(in, names_index, source & 0xFFFF, from);
    // The target list is read after the source ring was rewritten, so within one menu the target
    // position counts without the moved child: moving A of A, B, C to position 1 gives B, A, C.
    // The child's own first-child link is untouched, so its subtree moves along.
    std::vector<int32_t> to = Children(in, names_index, target & 0xFFFF);
    const bool append = target_position < 0 || target_position >= int32_t(to.size());
    to.insert(append ? to.end() : to.begin() + target_position, child);
    Relink(in, names_index, target & 0xFFFF, to);
    return 0;
}

// Works on the whole entry: only the names index of the handle is used, so items of every submenu
// are reached whichever record it names.
int32_t SetTemplateKeyText(Interpreter& in, int32_t handle, std::string_view command,
                           std::string_view key, char mode) {
    const int32_t names_index = NamesIndexOf(handle);
    int32_t count = 0;
    if (GetFormControlRecord(in, names_index, &count) == nullptr) return kErrInvalidNameIndex;
    for (int32_t n = 0; n < count; ++n) {
        uint8_t* r = RecordAt(in, names_index, n);
        const int32_t type = BlockObjectType(reinterpret_cast<uint32_t*>(r));
        // Type 0 marks an unused record, and menu records are passed over because only items carry
        // a command.
        if (type == 0 || type == kTypeMenu) continue;
        const std::string caption(GetControlStringProp(in, r, kPropCaption));
        const std::string commands(GetControlStringProp(in, r, kPropCommand));
        std::string rewritten;
        if (!RewriteKeyCaption(caption, commands, command, key, mode, &rewritten)) continue;
        MakeNameDataResident(in.names, names_index);
        // The record is looked up again because r was taken before MakeNameDataResident ran.
        SetControlStringProp(in, RecordAt(in, names_index, n), kPropCaption, rewritten);
    }
    return 0;
}

}  // namespace desktop
