#include "desktop/frontend/windows/editor_screens.h"

#include <memory>
#include <unordered_map>

#include "desktop/frontend/fonts/editor_font_set.h"
#include "desktop/frontend/frontend_screen_host.h"
#include "desktop/frontend/windows/window_paint_target.h"
#include "engine/display/refresh/refresh_cycle.h"
#include "engine/display/screen/edit_screen.h"
#include "engine/display/screen/text_geometry.h"
#include "engine/editing/refresh_flags.h"
#include "engine/editing/window_record.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

ControlScreenTargets g_control_targets = nullptr;

// A window's screen record and the target that paints its client. The target reads the
// record, so both live and die together.
struct EditorScreen {
    EditScreen screen;
    WindowPaintTarget target{&screen};
};

// The editor windows' screens, keyed by the engine's record: an entry exists exactly while
// window->edit_screen points to its screen.
struct EditorScreens {
    std::unordered_map<WindowRecord*, std::unique_ptr<EditorScreen>> by_window;
};
EditorScreens g_editor_screens;

std::unordered_map<WindowRecord*, std::unique_ptr<EditorScreen>>& Screens() {
    return g_editor_screens.by_window;
}

// Editor text views: the space's current font (the editor font) decides the rows.
GeometryInputs EditorGeometry() {
    GeometryInputs in;
    in.font = 0;
    return in;
}

// The row and column counts the engine keeps the cursor within.
void NoteTextSize(WindowRecord* window, const EditScreen& screen) {
    window->text_rows = screen.visible_rows;
    window->text_columns = screen.visible_columns;
}

void FreeEntry(WindowRecord* window, EditorScreen* entry) {
    if (window->edit_screen == &entry->screen) window->edit_screen = nullptr;
    FreeEditScreen(&entry->screen);
}

}  // namespace

bool AttachEditorScreen(WindowRecord* window) {
    if (window == nullptr || window->client_handle == 0) return false;
    DetachEditorScreen(window);
    auto entry = std::make_unique<EditorScreen>();
    if (InitEditScreen(&entry->screen, window->client_handle, EditorGeometry()) != kGeometryOk) {
        FreeEditScreen(&entry->screen);
        return false;
    }
    window->edit_screen = &entry->screen;
    // The variants of the editor font (bold, italic, underlined) for the colors that ask for
    // them; the geometry is set up again for a set whose heights differ.
    if (SetupEditorWindowFonts(window, EditorFontKey()) != nullptr)
        SetupEditScreenGeometry(&entry->screen, EditorGeometry());
    NoteTextSize(window, entry->screen);
    Screens()[window] = std::move(entry);
    if (window->current_view != nullptr) MarkViewRefresh(window->current_view, 0x103f);
    return true;
}

void ResizeEditorScreen(WindowRecord* window) {
    auto it = Screens().find(window);
    if (it == Screens().end()) return;
    EditScreen& screen = it->second->screen;
    if (SetupEditScreenGeometry(&screen, EditorGeometry()) != kGeometryOk) return;
    NoteTextSize(window, screen);
    if (window->current_view != nullptr)
        MarkViewRefresh(window->current_view, kRefreshRowsMoved | kRefreshPlaceCursor);
    if (window->client_handle != 0)
        winsys::InvalidateRect(winsys::Hwnd(window->client_handle), nullptr, false);
}

void DetachEditorScreen(WindowRecord* window) {
    auto it = Screens().find(window);
    if (it == Screens().end()) return;
    FreeEntry(window, it->second.get());
    Screens().erase(it);
}

void DetachAllEditorScreens() {
    for (auto& [window, entry] : Screens()) FreeEntry(window, entry.get());
    Screens().clear();
}

PaintTarget* EditorPaintTarget(WindowRecord* window) {
    auto it = Screens().find(window);
    return it == Screens().end() ? nullptr : &it->second->target;
}

void SetControlScreenTargets(ControlScreenTargets targets) {
    g_control_targets = targets;
}

PaintTarget* ViewPaintTarget(WindowRecord* window) {
    if (PaintTarget* target = EditorPaintTarget(window)) return target;
    return g_control_targets != nullptr ? g_control_targets(window) : nullptr;
}

}  // namespace desktop
