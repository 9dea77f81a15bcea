/*
 * Classifies a window record by its type, id, parent and host links, without changing it. The
 * tests build on one another: a record of the form type counts as a form only when the
 * editor-window test fails, and the special-object test combines the frame, command-line and
 * editor-window tests with a type check. A null record is accepted everywhere and answers false or
 * null.
 */
#include "desktop/objects/object_roles.h"

#include "common/object_types.h"
#include "common/property_numbers.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/string_properties.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/window_record.h"

namespace desktop {

namespace {

constexpr uint32_t kEditorTextKind = 3;

}  // namespace

bool IsMdiFrameObject(const WindowRecord* object) {
    return object != nullptr && object == MdiFrameObject();
}

bool IsEditorWindowObject(const WindowRecord* object) {
    if (object == nullptr) return false;
    if (object->host_mdi_frame != nullptr) return true;
    // The null test on the parent matters if MdiFrameObject() gives null: without it, a record
    // with no parent would match.
    return object->parent != nullptr && object->parent == MdiFrameObject();
}

bool IsCommandLineObject(const WindowRecord* object) {
    return object != nullptr && object->id == kCommandLineObjectId &&
           object->object_type == kTypeTextBox;
}

bool IsFormObject(const WindowRecord* object) {
    return object != nullptr && object->object_type == kTypeForm && !IsEditorWindowObject(object);
}

bool HasApiHost(const WindowRecord* object) {
    return object != nullptr && object->api_host != nullptr;
}

WindowRecord* ComboOfPart(const WindowRecord* object) {
    if (object == nullptr || object->object_type == kTypeCombo) return nullptr;
    // A part keeps its combo box's id in slot 0. The id is checked before it becomes a record and
    // the record's type after, so an id that is dead or names another type gives null.
    const int32_t id = object->combo_parts[0];
    if (id <= 0 || !IsWindowIdValid(id)) return nullptr;
    WindowRecord* combo = WindowRecordByHandle(id);
    return combo->object_type == kTypeCombo ? combo : nullptr;
}

WindowRecord* ComboOrSelf(WindowRecord* object) {
    WindowRecord* combo = ComboOfPart(object);
    return combo != nullptr ? combo : object;
}

bool IsSpecialObject(const WindowRecord* object) {
    if (object == nullptr) return false;
    return IsMdiFrameObject(object) || IsCommandLineObject(object) ||
           object->object_type == kTypeFixedEngine || IsEditorWindowObject(object);
}

bool IsImageButton(const WindowRecord* object) {
    return object != nullptr && object->object_type == kTypeImage &&
           GetPropertyField(object->property_words, kPropPicture) == 0 &&
           !GetPropertyString(object, kPropCaption).empty();
}

bool IsEditorView(const WindowRecord* object) {
    return object != nullptr && object->current_view != nullptr &&
           GetPropertyField(object->property_words, kPropListStyle) == kEditorTextKind;
}

}  // namespace desktop
