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

// The id of the object the getter answers with; a template record has no object (refused).
template <WindowRecord* (*kRelative)(WindowRecord*)>
int GetRelativeId(Interpreter& in) {
    WindowRecord* window = TargetWindow();
    if (window == nullptr) return ReportPropertyError(in, kErrNotAllowedOnObject);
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
    {kPropFirstChild, GetRelativeId<FirstChild>, nullptr},
    {kPropNextSibling, GetRelativeId<NextSibling>, nullptr},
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
