#include "desktop/objects/properties/object_tree_properties.h"

#include "common/error_codes.h"
#include "common/property_numbers.h"
#include "desktop/objects/object_tree.h"
#include "desktop/objects/properties/editor_property_target.h"
#include "desktop/objects/property_access.h"
#include "desktop/objects/property_block.h"
#include "engine/macro/core/eval_stack.h"

namespace desktop {

namespace {

// Bytes 2 to 5 of a template record: the little-endian indexes of its next sibling and of its
// first child among the records of its form (0: none; a last sibling links back to record 0).
constexpr int32_t kRecordNextSiblingOffset = 2;
constexpr int32_t kRecordFirstChildOffset = 4;

int32_t RecordLink(const uint32_t* block, int32_t offset) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(block) + offset;
    return bytes[0] | bytes[1] << 8;
}

// The handle of the template record a link names: the form's names index << 16 or the record
// index. A first child of index 0 means none; a next sibling of index 0 is the form's record.
int32_t FirstChildRecordHandle(int32_t form_index, const uint32_t* block) {
    const int32_t child = RecordLink(block, kRecordFirstChildOffset);
    return child != 0 ? (form_index << 16) | child : 0;
}
int32_t NextSiblingRecordHandle(int32_t form_index, const uint32_t* block) {
    return (form_index << 16) | RecordLink(block, kRecordNextSiblingOffset);
}

// The id of the object the getter answers with. A template record has no object: rows that
// answer templates give the handle of the related record, the others are refused.
template <WindowRecord* (*kRelative)(WindowRecord*),
          int32_t (*kRecordRelative)(int32_t, const uint32_t*) = nullptr>
int GetRelativeId(Interpreter& in) {
    WindowRecord* window = TargetWindow();
    if (window == nullptr) {
        if constexpr (kRecordRelative == nullptr) {
            return ReportPropertyError(in, kErrNotAllowedOnObject);
        } else {
            const PropertyAccess& access = g_property_access;
            return PushInt(in.vm, kRecordRelative(access.template_names_index,
                                                  access.target_block));
        }
    }
    const WindowRecord* relative = kRelative(window);
    return PushInt(in.vm, relative != nullptr ? relative->id : 0);
}

WindowRecord* FirstChild(WindowRecord* w) {
    return w->first_child;
}
// An object alone in its ring is its own sibling.
WindowRecord* NextSibling(WindowRecord* w) {
    return w->sibling_next != nullptr ? w->sibling_next : w;
}
WindowRecord* PreviousSibling(WindowRecord* w) {
    return w->sibling_prev != nullptr ? w->sibling_prev : w;
}
WindowRecord* Parent(WindowRecord* w) {
    return w->parent;
}

// The object type (`ObjectType`) of an object or of a template record, read from its block.
int GetObjectType(Interpreter& in) {
    return PushInt(in.vm, BlockObjectType(g_property_access.target_block));
}

int GetTreeModified(Interpreter& in) {
    return PushInt(in.vm, FindModifiedObject(TargetWindow()) ? 1 : 0);
}

int SetTreeModifiedRow(Interpreter&) {
    SetTreeModified(TargetWindow(), IntegerValue() != 0 ? 1 : 0);
    return 0;
}

constexpr PropertyHandlerRow kRows[] = {
    {kPropObjectType, GetObjectType, nullptr},
    {kPropFirstChild, GetRelativeId<FirstChild, FirstChildRecordHandle>, nullptr},
    {kPropNextSibling, GetRelativeId<NextSibling, NextSiblingRecordHandle>, nullptr},
    {kPropForm, GetRelativeId<FindObjectForm>, nullptr},
    {kPropPreviousSibling, GetRelativeId<PreviousSibling>, nullptr},
    {kPropParent, GetRelativeId<Parent>, nullptr},
    {kPropTreeModified, GetTreeModified, SetTreeModifiedRow},
};
static_assert(HandlerRowsFitPropertyTable(kRows));

}  // namespace

void InstallObjectTreeProperties() {
    SetPropertyHandlerRows(kRows);
}

}  // namespace desktop
