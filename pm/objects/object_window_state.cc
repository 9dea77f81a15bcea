/*
 * Shows, hides, enables and focuses the PM windows of objects and keeps the stored visible and
 * enabled properties in step with them. A request goes to the real window if one exists and then
 * into the property block, so an object without a window still remembers its state. The modal
 * switch at the end builds on this: it walks the window records, picks the shown top-level forms
 * and editor windows, and enables or disables them one at a time.
 */
#include "pm/objects/object_window_state.h"

#include <string_view>

#include "engine/editing/record_tables.h"
#include "engine/editing/window_record.h"
#include "platform/pm/input.h"
#include "platform/pm/window.h"
#include "pm/objects/object_types.h"
#include "pm/objects/property_block.h"
#include "pm/objects/string_properties.h"

namespace {

constexpr int32_t kEnabledProperty = 2;
constexpr int32_t kVisibleProperty = 11;
constexpr int32_t kNameProperty = 28;
// The help viewer's form stays usable while a modal operation runs.
constexpr std::string_view kHelpFormName = "-os2hthelp-form";

// The object's PM window when it has a real one; 0 otherwise (never made, placeholder or gone).
pm::Hwnd RealWindow(uint32_t handle) {
    // PM is asked on each call, because a stored handle can be nonzero after its window is gone.
    return handle != 0 && pm::IsWindow(pm::Hwnd(handle)) ? pm::Hwnd(handle) : 0;
}

// Names compare with '_' and '-' alike, as the names table stores them.
bool IsNamed(const WindowRecord* object, std::string_view wanted) {
    const std::string_view name = GetPropertyString(object, kNameProperty);
    if (name.size() != wanted.size()) return false;
    // Only the stored name is folded, so the wanted name must be written with '-':
    // "_os2hthelp_form" matches "-os2hthelp-form".
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i] == '_' ? '-' : name[i];
        if (c != wanted[i]) return false;
    }
    return true;
}

bool IsEditorWindow(const WindowRecord* w) {
    // Without the null test, an object with no parent would count as an editor window whenever
    // there is no MDI frame.
    const WindowRecord* frame = MdiFrameObject();
    return w->object_type == kTypeMdiEditor || (frame != nullptr && w->parent == frame);
}

bool IsTopLevelForm(const WindowRecord* w) {
    return w->object_type == kTypeForm && w->parent == nullptr && w->host_mdi_frame == nullptr &&
           RealWindow(w->frame_handle) != 0;
}

}  // namespace

void ShowObjectWindow(WindowRecord* object, bool show) {
    if (const pm::Hwnd frame = RealWindow(object->frame_handle)) pm::ShowWindow(frame, show);
    SetPropertyField(object->property_words, kVisibleProperty, show ? 1 : 0);
}

void EnableObjectWindow(WindowRecord* object, bool enable) {
    if (const pm::Hwnd frame = RealWindow(object->frame_handle)) pm::EnableWindow(frame, enable);
    SetPropertyField(object->property_words, kEnabledProperty, enable ? 1 : 0);
}

void FocusObjectWindow(const WindowRecord* object) {
    pm::Hwnd target = RealWindow(object->client_handle);
    if (target == 0) target = RealWindow(object->frame_handle);
    if (target != 0) pm::SetFocus(target);
}

bool IsObjectShown(const WindowRecord* object) {
    // The property alone is enough; the window is asked only when the property reads 0.
    if (GetPropertyField(object->property_words, kVisibleProperty) != 0) return true;
    const pm::Hwnd frame = RealWindow(object->frame_handle);
    return frame != 0 && pm::IsWindowVisible(frame);
}

void EnableTopLevelWindows(bool enable, const WindowRecord* except) {
    FindWindowInTableOrder([&](WindowRecord* w) {
        if (!IsTopLevelForm(w) && !IsEditorWindow(w)) return false;
        if (!IsObjectShown(w)) return false;
        // The exemptions hold for disabling only; enabling reaches the excepted window and the
        // help form too.
        if (!enable && (w == except || IsNamed(w, kHelpFormName))) return false;
        EnableObjectWindow(w, enable);
        // False on every path means no record counts as found, so the walk goes on to the last
        // one.
        return false;
    });
}
