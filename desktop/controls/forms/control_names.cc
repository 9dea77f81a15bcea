/*
 * Gives objects default names made of a prefix and a number, and free tab indexes. A new number is
 * one more than the largest that NumberAfter finds behind the same prefix, so gaps are not filled.
 * For controls the search covers their form; for forms it covers the names table and the other
 * form objects. Names are compared through NameByte throughout, so that a name counts as taken
 * under the same rule as in the names table. The two built-ins apply this to the current object.
 */
#include "desktop/controls/forms/control_names.h"

#include <algorithm>
#include <climits>

#include "common/chars.h"
#include "common/error_codes.h"
#include "common/object_types.h"
#include "common/property_numbers.h"
#include "desktop/frontend/windows/window_tree.h"
#include "desktop/objects/object_name_table.h"
#include "desktop/objects/object_roles.h"
#include "desktop/objects/object_tree.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/string_properties.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/window_record.h"
#include "engine/macro/builtins/builtin_argument_cells.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/names_table.h"

namespace desktop {

namespace {

constexpr std::string_view kFormPrefix = "form";
constexpr int32_t kMostArguments = 1;

struct TypePrefix {
    int32_t type;
    std::string_view prefix;
};
// Forms are not listed, because GiveDefaultControlName hands them to GiveDefaultFormName, which
// has its own prefix.
constexpr TypePrefix kTypePrefixes[] = {
    {kTypeTextBox, "text"},     {kTypeCheckBox, "check"},   {kTypeCommandButton, "command"},
    {kTypeRadioButton, "radio"}, {kTypeFrame, "frame"},     {kTypeLabel, "label"},
    {kTypeList, "list"},        {kTypeHScroll, "hscroll"},  {kTypeVScroll, "vscroll"},
    {kTypeCombo, "combo"},      {kTypePicture, "picture"},  {kTypeImage, "image"},
    {kTypeGauge, "gauge"},      {kTypeSpin, "spin"},        {kTypeTree, "tree"},
    {kTypeTabControl, "sstab"}, {kTypeEditorControl, "edit"},
};

// One byte as the names table compares it.
uint8_t NameByte(char c) {
    // Case does not count and an underscore equals a hyphen, so my_box and MY-BOX are the same
    // name.
    return c == '_' ? uint8_t('-') : UpperByte(uint8_t(c));
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (NameByte(a[i]) != NameByte(b[i])) return false;
    return true;
}

// The number after the prefix when the name is the prefix and a decimal integer below INT_MAX;
// else -1.
int64_t NumberAfter(std::string_view name, std::string_view prefix) {
    // For the prefix text, TEXT12 gives 12, while text alone and text1a give -1.
    if (name.size() <= prefix.size() || !SameName(name.substr(0, prefix.size()), prefix)) return -1;
    int64_t number = 0;
    for (char c : name.substr(prefix.size())) {
        if (c < '0' || c > '9') return -1;
        number = number * 10 + (c - '0');
        // Tested after each digit, so a long row of digits cannot overflow the 64-bit number.
        if (number >= INT_MAX) return -1;
    }
    return number;
}

struct NameSearch {
    std::string_view prefix;
    int64_t largest = 0;
};

// The -1 of a name that does not fit never wins, because largest starts at 0; the first default
// number is therefore 1.
intptr_t NoteNumber(WindowRecord* object, void* parameter) {
    auto* search = static_cast<NameSearch*>(parameter);
    search->largest =
        std::max(search->largest, NumberAfter(GetPropertyString(object, kPropName), search->prefix));
    return 0;
}

struct SameNameSearch {
    const WindowRecord* object;
    std::string_view name;
};

intptr_t HasSameName(WindowRecord* other, void* parameter) {
    const auto* search = static_cast<SameNameSearch*>(parameter);
    // The object's own name is no clash with itself. A result of 1 ends the walk at the first
    // other object with the name.
    if (other == search->object) return 0;
    return SameName(GetPropertyString(other, kPropName), search->name) ? 1 : 0;
}

// Every object of the form, design-hidden ones too; child forms are forms of their own.
void WalkForm(WindowRecord* form, void* parameter, WindowTreeTest test) {
    FindInWindowTree(form, parameter, test, true, false);
}

int32_t SetName(WindowRecord* object, std::string_view prefix, int64_t number) {
    const std::string name = std::string(prefix) + std::to_string(number);
    const int32_t rc = SetPropertyStringZ(object, kPropName, name.c_str());
    DiscardFormNameTable(object);  // the form's lookups must see the new name
    return rc;
}

uint32_t TabIndexOf(const WindowRecord* object) {
    return GetPropertyField(object->property_words, kPropTabIndex);
}

}  // namespace

std::string_view DefaultNamePrefix(int32_t object_type) {
    for (const TypePrefix& p : kTypePrefixes)
        if (p.type == object_type) return p.prefix;
    // For a type without an entry the prefix is empty, and the default name is then a bare number
    // such as 1.
    return {};
}

int32_t GiveDefaultFormName(Interpreter& in, WindowRecord* form, std::string_view prefix) {
    NameSearch search{prefix.empty() ? kFormPrefix : prefix, 0};
    NamesTable* names = in.names;
    // Looks at the names table as well as at the form objects, since either may hold a name that
    // the other lacks: form3 in the table and form5 among the objects give form6. Entry 0 is
    // passed over.
    for (int32_t index = 1; names != nullptr && index < names->count; ++index) {
        const NameEntry& entry = names->entries[index];
        const int32_t type = int32_t((entry.kind & kNameObjectTypeBits) >> kNameObjectTypeShift);
        if (!(entry.kind & kNameForm) || type != kTypeForm) continue;
        search.largest = std::max(search.largest, NumberAfter(EntryName(names, entry), search.prefix));
    }
    FindWindowInTableOrder([&](WindowRecord* w) {
        if (w != form && IsFormObject(w)) NoteNumber(w, &search);
        return false;
    });
    return SetName(form, search.prefix, search.largest + 1);
}

int32_t GiveDefaultControlName(Interpreter& in, WindowRecord* object, std::string_view prefix) {
    if (object->object_type == kTypeForm) return GiveDefaultFormName(in, object, prefix);
    WindowRecord* form = FindObjectForm(object);
    const std::string_view name = GetPropertyString(object, kPropName);
    SameNameSearch same{object, name};
    // A name that is not empty and unique in the form stays, even when a prefix is given. An empty
    // name goes straight to the numbering.
    if (!name.empty() && FindInWindowTree(form, &same, &HasSameName, true, false) == 0) return 0;
    NameSearch search{prefix.empty() ? DefaultNamePrefix(object->object_type) : prefix, 0};
    // This walk includes the object itself, so a second text3 counts too and becomes text4 if no
    // higher number exists.
    WalkForm(form, &search, &NoteNumber);
    return SetName(object, search.prefix, search.largest + 1);
}

// Keeps the object's tab index unless it is 0 or a sibling has it, and else puts the object last.
// Beside siblings with 1, 2 and 3, an own index of 2 becomes 4, while 5 stays.
void GiveFreeTabIndex(WindowRecord* object) {
    WindowRecord* parent = object->parent;
    if (parent == nullptr || parent->first_child == nullptr) return;
    const uint32_t own = TabIndexOf(object);
    uint32_t largest = 0;
    bool taken = false;
    WindowRecord* child = parent->first_child;
    // The siblings form a ring, so the walk ends on coming back to the first child and not at
    // null.
    do {
        if (child != object) {
            largest = std::max(largest, TabIndexOf(child));
            taken = taken || TabIndexOf(child) == own;
        }
        child = child->sibling_next;
    } while (child != parent->first_child);
    if (own != 0 && !taken) return;
    SetPropertyField(object->property_words, kPropTabIndex, largest + 1);
}

int DefaultControlNameBuiltin(Interpreter& in, int32_t argc) {
    int32_t cells[kMostArguments] = {};
    PopArgumentCells(in.vm, argc, cells, kMostArguments);
    // Held in a string of its own, because the prefix is passed on as a view and must live until
    // the name is set.
    const std::string prefix = argc >= 1 ? CellText(in.vm, cells[0]) : std::string();
    WindowRecord* object = CurrentWindow();
    if (object == nullptr || IsSpecialObject(object)) return 0;
    const int32_t rc = GiveDefaultControlName(in, object, prefix);
    // The macro's rc is set only on failure; without a usable current object the call does nothing
    // and reports nothing.
    return rc != 0 ? SetMacroRc(in.vm, rc) : 0;
}

int FreeTabIndexBuiltin(Interpreter& in, int32_t argc) {
    DropArguments(in.vm, argc);
    WindowRecord* object = CurrentWindow();
    if (object != nullptr && !IsSpecialObject(object)) GiveFreeTabIndex(object);
    return 0;
}

}  // namespace desktop
