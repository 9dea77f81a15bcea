#include "desktop/objects/windows/object_window_state.h"

#include <string_view>

#include "common/object_types.h"
#include "common/property_numbers.h"
#include "desktop/frontend/callback_registry.h"
#include "desktop/frontend/status/command_line_ops.h"
#include "desktop/objects/object_roles.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/string_properties.h"
#include "desktop/objects/windows/object_window_ops.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/window_record.h"
#include "winsys/core/input.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

// The help viewer's form stays usable while a modal operation runs.
constexpr std::string_view kHelpFormName = "-os2hthelp-form";

// The object's PM window when it has a real one; 0 otherwise (never made, placeholder or gone).
winsys::Hwnd RealWindow(uint32_t handle) {
    return handle != 0 && winsys::IsWindow(winsys::Hwnd(handle)) ? winsys::Hwnd(handle) : 0;
}

// Names compare with '_' and '-' alike, as the names table stores them.
bool IsNamed(const WindowRecord* object, std::string_view wanted) {
    const std::string_view name = GetPropertyString(object, kPropName);
    if (name.size() != wanted.size()) return false;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i] == '_' ? '-' : name[i];
        if (c != wanted[i]) return false;
    }
    return true;
}

bool IsEditorWindow(const WindowRecord* w) {
    const WindowRecord* frame = MdiFrameObject();
    return w->object_type == kTypeMdiEditor || (frame != nullptr && w->parent == frame);
}

// The command line is the host's: it shows and hides it through its command-line operations.
void ShowCommandLine(const WindowRecord* object, bool show) {
    const CommandLineOpsTable* ops = CommandLineTableInForce();
    if (ops == nullptr || ops->ops[kOpShow] == nullptr) return;
    reinterpret_cast<CommandLineValueOp>(ops->ops[kOpShow])(object->id, show ? 1 : 0);
}

bool IsTopLevelForm(const WindowRecord* w) {
    return w->object_type == kTypeForm && w->parent == nullptr && w->host_mdi_frame == nullptr &&
           RealWindow(w->frame_handle) != 0;
}

}  // namespace

void ShowObjectWindow(WindowRecord* object, bool show) {
    SetPropertyField(object->property_words, kPropVisible, show ? 1 : 0);
    if (IsCommandLineObject(object)) {
        ShowCommandLine(object, show);
        return;
    }
    if (!HasRealWindow(object)) {
        // An editor window without a window of its own is left alone; a windowless object is
        // drawn by its parent.
        if (!IsEditorWindow(object) && object->frame_handle == 0) RepaintObject(object);
        return;
    }
    winsys::ShowWindow(winsys::Hwnd(object->frame_handle), show);
    if (show && object->object_type == kTypeForm && !object->design_mode &&
        object->client_handle != 0 && winsys::IsWindow(object->client_handle)) {
        winsys::UpdateWindow(winsys::Hwnd(object->client_handle));
    }
}

void EnableObjectWindow(WindowRecord* object, bool enable) {
    SetPropertyField(object->property_words, kPropEnabled, enable ? 1 : 0);
    if (HasRealWindow(object)) {
        winsys::EnableWindow(winsys::Hwnd(object->frame_handle), enable);
    } else if (object->object_type == kTypeImage) {
        RepaintObject(object);
    }
}

void FocusObjectWindow(const WindowRecord* object) {
    winsys::Hwnd target = RealWindow(object->client_handle);
    if (target == 0) target = RealWindow(object->frame_handle);
    if (target != 0) winsys::SetFocus(target);
}

bool IsObjectShown(const WindowRecord* object) {
    if (GetPropertyField(object->property_words, kPropVisible) != 0) return true;
    const winsys::Hwnd frame = RealWindow(object->frame_handle);
    return frame != 0 && winsys::IsWindowVisible(frame);
}

void EnableTopLevelWindows(bool enable, const WindowRecord* except) {
    FindWindowInTableOrder([&](WindowRecord* w) {
        if (!IsTopLevelForm(w) && !IsEditorWindow(w)) return false;
        if (!IsObjectShown(w)) return false;
        if (!enable && (w == except || IsNamed(w, kHelpFormName))) return false;
        EnableObjectWindow(w, enable);
        return false;
    });
}

}  // namespace desktop
