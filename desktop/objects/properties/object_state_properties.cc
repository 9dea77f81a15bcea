#include "desktop/objects/properties/object_state_properties.h"

#include <string>

#include "common/object_types.h"
#include "common/property_numbers.h"
#include "desktop/objects/property_access.h"
#include "desktop/objects/windows/object_coordinates.h"
#include "engine/editing/window_record.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

// Every row here is refused on template records by the property table, so the access always
// names a live object.
WindowRecord* Target() {
    return g_property_access.target_object;
}

// A combo box answers its own id; one of its parts the id of the combo box that owns it (kept in
// the part's first combo link); any other object 0.
int GetComboBox(Interpreter& in) {
    const WindowRecord* object = Target();
    return PushInt(in.vm, object->object_type == kTypeCombo ? object->id : object->combo_parts[0]);
}

int GetDefaultHighlight(Interpreter& in) {
    return PushInt(in.vm, Target()->default_highlight != 0 ? 1 : 0);
}

int GetTemplateHandle(Interpreter& in) {
    return PushInt(in.vm, int32_t(Target()->template_index) << 16);
}

// The client window's size; 0 while the object has no live client window.
template <bool kHeight>
int GetClientExtent(Interpreter& in) {
    const uint32_t client = Target()->client_handle;
    winsys::Rect rect{};
    if (client == 0 || !winsys::IsWindow(winsys::Hwnd(client)) ||
        !winsys::QueryWindowRect(winsys::Hwnd(client), &rect)) {
        return PushInt(in.vm, 0);
    }
    return PushInt(in.vm, kHeight ? rect.Height() : rect.Width());
}

// The API host is the record of the host's window.
int GetApiHost(Interpreter& in) {
    const auto* host = static_cast<const WindowRecord*>(Target()->api_host);
    return PushInt(in.vm, host != nullptr ? host->id : 0);
}

int GetModal(Interpreter& in) {
    return PushInt(in.vm, Target()->modal_level != 0 ? 1 : 0);
}

template <char kWhich>
int GetPositionScale(Interpreter& in) {
    return PushInt(in.vm, GetObjectScaleMode(Target(), kWhich));
}

int GetEmbeddedSlot(Interpreter& in) {
    return PushInt(in.vm, Target()->embedded_slot);
}

int GetMenuBar(Interpreter& in) {
    return PushInt(in.vm, Target()->menu);
}

// Window handles are unsigned: as text they keep every bit.
template <uint32_t WindowRecord::*kHandle>
int GetHandleText(Interpreter& in) {
    const std::string text = std::to_string(Target()->*kHandle);
    return PushBytes(in.vm, text.data(), int32_t(text.size()));
}

constexpr PropertyHandlerRow kRows[] = {
    {kPropComboBox, GetComboBox, nullptr},
    {kPropDefaultHighlight, GetDefaultHighlight, nullptr},
    {kPropTemplateHandle, GetTemplateHandle, nullptr},
    {kPropClientHeight, GetClientExtent<true>, nullptr},
    {kPropClientWidth, GetClientExtent<false>, nullptr},
    {kPropApiHost, GetApiHost, nullptr},
    {kPropModal, GetModal, nullptr},
    {kPropOwnScaleMode, GetPositionScale<'S'>, nullptr},
    {kPropScaleParent, GetPositionScale<'P'>, nullptr},
    {kPropEmbeddedSlot, GetEmbeddedSlot, nullptr},
    {kPropMenuBar, GetMenuBar, nullptr},
    {kPropClientHandle, GetHandleText<&WindowRecord::client_handle>, nullptr},
    {kPropFrameHandle, GetHandleText<&WindowRecord::frame_handle>, nullptr},
};
static_assert(HandlerRowsFitPropertyTable(kRows));

}  // namespace

void InstallObjectStateProperties() {
    SetPropertyHandlerRows(kRows);
}

}  // namespace desktop
