#include "desktop/objects/forms/form_templates.h"

#include <cstring>
#include <string>
#include <vector>

#include "common/error_codes.h"
#include "common/lstr.h"
#include "common/object_types.h"
#include "common/property_numbers.h"
#include "common/suballoc.h"
#include "desktop/frontend/windows/input_field.h"
#include "desktop/frontend/windows/input_field_text.h"
#include "desktop/frontend/windows/window_object_geometry.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/string_properties.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/window_record.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/names_table.h"
#include "engine/macro/modules/form_template.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

// A damaged ring that never returns to its first member must not hold a walk for ever.
constexpr int32_t kMaxRingSteps = 1 << 20;
// Properties of a combo box's text part that the combo box keeps for it.
constexpr int32_t kComboTextPartProperties[] = {kPropDesignSize, kPropIndentStep, kPropRowSpacing,
                                                kPropPictureIndent, kPropPicture};
constexpr int32_t kComboPartText = 2;
// Bytes 2 to 7 of a record: the next-sibling index and the first-child index.
constexpr int32_t kNextSiblingOffset = 2;
constexpr int32_t kFirstChildOffset = 4;
constexpr int32_t kLinkBytes = 6;

uint8_t* RecordAt(uint8_t* records, int32_t index) {
    return records + size_t(index) * kControlRecordBytes;
}

uint16_t ReadU16(const uint8_t* at) {
    return uint16_t(at[0] | at[1] << 8);
}

void WriteU16(uint8_t* at, int32_t value) {
    at[0] = uint8_t(value & 0xFF);
    at[1] = uint8_t((value >> 8) & 0xFF);
}

// The walk test of every template walk: an object in design mode whose shown-in-design flag is
// clear is left out, with its subtree.
bool PassesDesignTest(const WindowRecord* w) {
    return !w->design_mode || w->design_visit;
}

// The children that are saved with their parent, in ring order: none for a combo box (its parts
// are not saved); child forms are not entered.
std::vector<WindowRecord*> SavedChildren(const WindowRecord* object) {
    std::vector<WindowRecord*> children;
    if (object->object_type == kTypeCombo) return children;
    WindowRecord* first = object->first_child;
    WindowRecord* c = first;
    for (int32_t steps = 0; c != nullptr && steps < kMaxRingSteps; ++steps) {
        if (c->object_type != kTypeForm && PassesDesignTest(c)) children.push_back(c);
        c = c->sibling_next;
        if (c == first) break;
    }
    return children;
}

int32_t TabIndex(const WindowRecord* w) {
    return int32_t(GetPropertyField(w->property_words, kPropTabIndex));
}

// The smallest tab index above `previous` among the children; -1 when none is left.
int32_t NextTabIndex(const std::vector<WindowRecord*>& children, int32_t previous) {
    int32_t next = -1;
    for (const WindowRecord* c : children) {
        const int32_t index = TabIndex(c);
        if (index > previous && (next < 0 || index < next)) next = index;
    }
    return next;
}

// Pre-order count of the objects a save writes, bringing each one's live text into its
// properties on the way.
int32_t CountTemplateObjects(WindowRecord* object) {
    SyncComboTextProperties(object);
    int32_t count = 1;
    for (WindowRecord* c : SavedChildren(object)) count += CountTemplateObjects(c);
    return count;
}

// The text a text box's window shows; false when it has no window.
bool LiveWindowText(const WindowRecord* w, std::string* text) {
    const winsys::Hwnd window =
        winsys::Hwnd(w->client_handle != 0 ? w->client_handle : w->frame_handle);
    if (window == 0) return false;
    if (const InputFieldText* field = InputFieldOf(window)) {
        *text = field->text();
    } else {
        *text = winsys::GetWindowText(window);
    }
    return true;
}

void StoreText(WindowRecord* w, const std::string& text) {
    // A text the string space cannot take keeps the old one; the save goes on with it.
    SetPropertyBytes(w->property_words, kPropText, text.data(), int32_t(text.size()));
}

// The combo box a text box is the text part of; null when it is none.
WindowRecord* ComboOfTextPart(const WindowRecord* text_box) {
    if (text_box->combo_parts[0] == 0) return nullptr;
    WindowRecord* combo = GetWindowRecord(text_box->combo_parts[0]);
    if (combo == nullptr || combo->object_type != kTypeCombo ||
        combo->combo_parts[kComboPartText] != text_box->id) {
        return nullptr;
    }
    return combo;
}

void SyncComboFromTextPart(WindowRecord* combo) {
    WindowRecord* part = GetWindowRecord(combo->combo_parts[kComboPartText]);
    std::string text;
    if (part == nullptr || part == combo || !LiveWindowText(part, &text)) return;
    StoreText(combo, text);
    for (int32_t property : kComboTextPartProperties) {
        SetPropertyField(combo->property_words, property,
                         GetPropertyField(part->property_words, property));
    }
}

// The record's text fields hold the live object's string-space handles; each becomes a
// names-heap handle of a copy of the text (0 for an empty text or one the heap cannot take).
void ConvertTextFields(Interpreter& in, const WindowRecord* object, uint8_t* record) {
    auto* block = reinterpret_cast<uint32_t*>(record);
    for (int32_t property : kTextProperties) {
        const std::string_view text = GetPropertyString(object, property);
        SetPropertyField(block, property, 0);
        SetControlPropBytes(in, record, property, text.data(), int32_t(text.size()));
    }
}

// A form's record keeps the size of its client area.
void StoreClientSize(WindowRecord* form, uint8_t* record) {
    auto* block = reinterpret_cast<uint32_t*>(record);
    int32_t width = int32_t(GetPropertyField(block, kPropWidth));
    int32_t height = int32_t(GetPropertyField(block, kPropHeight));
    int32_t x = 0, y = 0;
    GetObjectFrameExtent(form, &x, &y);
    width -= x;
    height -= y;
    if (form->design_mode) {
        x = y = 0;
        GetObjectBorderSize(form, &x, &y);
        width -= x;
        height -= y;
    }
    SetPropertyField(block, kPropWidth, uint32_t(width));
    SetPropertyField(block, kPropHeight, uint32_t(height));
}

// Links record `child` as the next child of record `parent`: the first child opens the ring on
// itself; each later one goes behind the previous one and closes the ring on the first.
void LinkChild(uint8_t* records, int32_t parent, int32_t previous, int32_t child) {
    uint8_t* parent_record = RecordAt(records, parent);
    const int32_t first = ReadU16(parent_record + kFirstChildOffset);
    if (first == 0) {
        WriteU16(parent_record + kFirstChildOffset, child);
        WriteU16(RecordAt(records, child) + kNextSiblingOffset, child);
        return;
    }
    WriteU16(RecordAt(records, previous) + kNextSiblingOffset, child);
    WriteU16(RecordAt(records, child) + kNextSiblingOffset, first);
}

// Frees the names-heap texts of records that were not stored, and the records.
void DiscardRecords(Interpreter& in, uint8_t* records, int32_t count) {
    for (int32_t n = 0; n < count; ++n) ClearControlRecord(in, RecordAt(records, n));
    PoolFree(records);
}

// The form's own template under another name than the form's takes the form's name, so that
// storing the records replaces it instead of leaving it behind under the old name.
int32_t RenameOwnTemplate(Interpreter& in, const WindowRecord* form, std::string_view name) {
    const int32_t index = form->template_index;
    if (index == 0 || !(IsValidNameIndex(in.names, index) & kNameForm)) return 0;
    std::string normalised(name);
    NormalizeNameDashes(normalised.data(), int32_t(normalised.size()));
    if (EntryName(in.names, in.names->entries[index]) == normalised) return 0;
    char info[kNameTextMax + 1];
    const int32_t info_length = GetNameInfo(in.names, index, info, int32_t(sizeof info));
    LstrWork new_name;
    new_name.assign(name);
    return ReplaceNameEntry(in.names, new_name, index, info, info_length, 0);
}

}  // namespace

void SyncComboTextProperties(WindowRecord* object) {
    if (object->object_type == kTypeTextBox) {
        std::string text;
        if (LiveWindowText(object, &text)) StoreText(object, text);
        if (WindowRecord* combo = ComboOfTextPart(object)) SyncComboFromTextPart(combo);
    } else if (object->object_type == kTypeCombo) {
        SyncComboFromTextPart(object);
    }
}

void SaveObjectTemplate(Interpreter& in, WindowRecord* object, uint8_t* records, int32_t* count,
                        int32_t capacity) {
    if (*count >= capacity) return;
    const int32_t self = *count;
    uint8_t* record = RecordAt(records, self);
    std::memcpy(record, object->property_words, kControlRecordBytes);
    std::memset(record + kNextSiblingOffset, 0, kLinkBytes);
    if (object->object_type == kTypeForm) StoreClientSize(object, record);
    ConvertTextFields(in, object, record);
    *count += 1;
    const std::vector<WindowRecord*> children = SavedChildren(object);
    int32_t previous = 0;
    for (int32_t t = NextTabIndex(children, -1); t >= 0; t = NextTabIndex(children, t)) {
        for (WindowRecord* c : children) {
            if (TabIndex(c) != t || *count >= capacity) continue;
            const int32_t child = *count;
            SaveObjectTemplate(in, c, records, count, capacity);
            LinkChild(records, self, previous, child);
            previous = child;
        }
    }
}

int32_t SaveFormAsTemplate(Interpreter& in, WindowRecord* object) {
    const std::string name(GetPropertyString(object, kPropName));
    if (name.empty()) return kErrObjectHasNoName;
    const int32_t capacity = CountTemplateObjects(object);
    auto* records = static_cast<uint8_t*>(PoolAlloc(int64_t(capacity) * kControlRecordBytes));
    if (records == nullptr) return kErrNotEnoughMemory;
    std::memset(records, 0, size_t(capacity) * kControlRecordBytes);
    int32_t count = 0;
    SaveObjectTemplate(in, object, records, &count, capacity);
    // The template is stored under the name its root record holds; a name the names heap could
    // not take leaves nothing to store it under.
    if (GetControlStringProp(in, records, kPropName).empty()) {
        DiscardRecords(in, records, count);
        return kErrInterpreterOutOfMemory;
    }
    if (object->object_type == kTypeForm) {
        const int32_t status = RenameOwnTemplate(in, object, name);
        if (status < 0) {
            DiscardRecords(in, records, count);
            return status;
        }
    }
    const int32_t result = RegisterForm(in, records, count * kControlRecordBytes, false);
    if (result < 0) {
        DiscardRecords(in, records, count);
        return result;
    }
    if (object->object_type == kTypeForm) object->template_index = uint16_t(result >> 16);
    return result;
}

int SaveCurrentObjectTemplate(Interpreter& in, int32_t argc) {
    // Arguments are not used; any given are dropped.
    for (int32_t i = 0; i < argc; ++i) PopCell(in.vm);
    WindowRecord* current = CurrentWindow();
    if (current == nullptr) return in.ReportMacroError(kErrInvalidObjectHandle);
    return PushInt(in.vm, SaveFormAsTemplate(in, current));
}

void InstallFormTemplateBuiltins() {
    SetSaveTemplateBuiltin(SaveCurrentObjectTemplate);
}

}  // namespace desktop
