/*
 * Draws the dot grid and the sizing handles of a form in design mode, finds the handle under a
 * point, and fills in the form editor's system menu items. Rectangles are worked out top-down in
 * the form's client coordinates and turned bottom-up just before they go to the window system.
 * Drawing and hit-testing both take their rectangles from ObjectHandleRects, so a handle is hit
 * exactly where it is drawn; invalidation grows the object's rectangle by the same handle size
 * instead. Work on the selection runs as callbacks that FindInWindowTree calls with a small
 * context struct.
 */
#include "desktop/controls/design_mode.h"

#include <algorithm>

#include "common/object_types.h"
#include "desktop/controls/common_control_proc.h"
#include "desktop/frontend/windows/colors.h"
#include "desktop/frontend/windows/window_geometry.h"
#include "desktop/frontend/windows/window_tree.h"
#include "desktop/objects/object_roles.h"
#include "desktop/objects/object_tree.h"
#include "desktop/objects/windows/object_colors.h"
#include "desktop/objects/windows/object_coordinates.h"
#include "engine/editing/settings/default_options.h"
#include "engine/editing/window_record.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/modules/event_table.h"
#include "winsys/controls/menu.h"
#include "winsys/core/message_loop.h"
#include "winsys/core/pres_space.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

// Bounds the row bitmap of DrawDesignGrid: 8000 pixels of four bytes are 32,000 bytes, however far
// right the update rectangle reaches.
constexpr int32_t kMaxGridRowPixels = 8000;
constexpr uint32_t kFormEditorOptionBit = 0x1000;
constexpr int32_t kFormEditorOption = 20;
constexpr char kDialogManagerTable[] = "-ainh-dlg-manager";
constexpr int32_t kShiftSpaceEvent = 0x10000;
constexpr int32_t kCtrlShiftSpaceEvent = 0x10009;

// The dialog manager's table binds the event.
bool DialogManagerBinds(Interpreter& in, int32_t code) {
    const int32_t table = FindNameBytes(in.names, kDialogManagerTable,
                                        int32_t(sizeof kDialogManagerTable - 1), kNameEventTable);
    // A missing table counts as "not bound", so the menu text then names no key.
    if (table <= 0) return false;
    const uint8_t* data = EventTableData(in.names, table);
    return data != nullptr && GetEventSlot(data, EventCodeToSlot(code)) != 0;
}

// Design mode's own state (user-interface thread only). `handles_drawing` is set only while
// handles are drawn, so a nested call does nothing. `grid` is the design grid's spacing, kept
// for the program's life.
struct DesignMode {
    bool handles_drawing = false;
    DesignGrid grid;
};
DesignMode g_design_mode;

// Right and bottom edges are exclusive, so rectangles that merely touch do not overlap: 0..10 and
// 10..20 share no pixel.
bool Overlap(const TopDownRect& a, const TopDownRect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The common part of both rectangles, or nullopt when no pixel is left. A handle at 0..5 cut by a
// clip starting at 3 leaves 3..5; with a clip starting at 5 it is gone.
std::optional<TopDownRect> Cut(const TopDownRect& r, const TopDownRect& clip) {
    TopDownRect c{std::max(r.left, clip.left), std::max(r.top, clip.top),
                  std::min(r.right, clip.right), std::min(r.bottom, clip.bottom)};
    if (c.left >= c.right || c.top >= c.bottom) return std::nullopt;
    return c;
}

// A container parent (not a form) cuts its children's handles to its client rectangle.
std::optional<TopDownRect> ContainerClip(WindowRecord* object, WindowRecord* form) {
    WindowRecord* parent = object->parent;
    if (parent == nullptr || parent == form || parent->object_type == kTypeForm) {
        return std::nullopt;
    }
    TopDownRect r;
    // With a client window the clip is its client area, mapped corner by corner into the form's
    // coordinates. Without one, the parent's object rectangle has to serve.
    if (parent->client_handle != 0 && winsys::IsWindow(parent->client_handle)) {
        winsys::Rect client;
        winsys::QueryWindowRect(parent->client_handle, &client);
        TopDownPoint corners[2] = {{0, 0}, {client.Width(), client.Height()}};
        if (!MapPointsTopDown(parent->client_handle, form->client_handle, corners, 2)) {
            // Here nullopt means "no clip": the handles are then left whole, not hidden.
            return std::nullopt;
        }
        return TopDownRect{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    }
    if (!GetObjectRect(parent, &r, true, form)) return std::nullopt;
    return r;
}

// Result of a walk over the selection. `only` is set just while the count is exactly one;
// `last_id` follows the walk and ends as the last selected object's id.
struct SelectionCount {
    int32_t count = 0;
    int32_t last_id = 0;
    WindowRecord* only = nullptr;
};

intptr_t CountSelected(WindowRecord* object, void* data) {
    auto* s = static_cast<SelectionCount*>(data);
    if (object->design_mode && object->design_selected) {
        ++s->count;
        s->last_id = object->id;
        // The second selected object resets this to null, and later ones keep it null because the
        // count no longer equals 1.
        s->only = s->count == 1 ? object : nullptr;
    }
    return 0;
}

struct DrawContext {
    WindowRecord* form;
    winsys::Hps hps;
    // Client height of the form, needed to turn top-down rectangles bottom-up.
    int32_t height;
    uint32_t color;
};

// Turning the rectangle over swaps the roles of top and bottom. At height 100, a handle from 10 to
// 15 top-down becomes 85 to 90 bottom-up.
void FillTopDown(winsys::Hps hps, int32_t height, const TopDownRect& r, uint32_t color) {
    winsys::FillRect(hps, {r.left, height - r.bottom, r.right, height - r.top},
                     int32_t(ColorRefToRgb(color)));
}

intptr_t DrawObjectHandles(WindowRecord* object, void* data) {
    auto* c = static_cast<DrawContext*>(data);
    if (!object->design_mode || !object->design_selected) return 0;
    for (const auto& h : ObjectHandleRects(object, c->form)) {
        // A handle that the container's clip removed is nullopt and is skipped.
        if (h) FillTopDown(c->hps, c->height, *h, c->color);
    }
    return 0;
}

intptr_t InvalidateSelected(WindowRecord* object, void* data) {
    if (object->design_mode && object->design_selected) {
        InvalidateSelectionFrame(object, static_cast<WindowRecord*>(data));
    }
    return 0;
}

struct OverlapInvalidation {
    WindowRecord* form;
    TopDownRect area;
};

intptr_t InvalidateOverlapping(WindowRecord* object, void* data) {
    auto* o = static_cast<OverlapInvalidation*>(data);
    // The form is left out because InvalidateSelectionFrame has already invalidated its part; an
    // object without a client window has nothing to repaint.
    if (object == o->form || object->client_handle == 0) return 0;
    TopDownRect r;
    if (GetObjectRect(object, &r, true, o->form) && Overlap(r, o->area)) {
        winsys::InvalidateRect(object->client_handle, nullptr, true);
    }
    return 0;
}

}  // namespace

bool IsDesignSelected(const WindowRecord* object) {
    return object->design_selected != 0;
}

// Hands out the live spacing by reference, so a caller that assigns to it changes the grid for
// every later reader.
DesignGrid& DesignGridSpacing() {
    return g_design_mode.grid;
}

std::optional<GridPixels> VisibleGridPixels(const DesignGrid& grid, int32_t twips_per_pixel_x,
                                            int32_t twips_per_pixel_y) {
    if (twips_per_pixel_x <= 0 || twips_per_pixel_y <= 0) return std::nullopt;
    // At 15 twips per pixel a spacing of 60 gives 4 pixels, while 29 is below the limit of 30 and
    // shows no grid. A spacing of 1 is always below the limit, since a pixel has at least one twip
    // here.
    if (grid.x_twips < 2 * twips_per_pixel_x || grid.y_twips < 2 * twips_per_pixel_y) {
        return std::nullopt;
    }
    return GridPixels{grid.x_twips / twips_per_pixel_x, grid.y_twips / twips_per_pixel_y};
}

void DrawDesignGrid(winsys::Hps hps, int32_t window_height, const TopDownRect& update,
                    const GridPixels& grid) {
    // The spacings are divisors and loop steps below, so zero or less must not get past this line.
    if (grid.x <= 0 || grid.y <= 0 || update.left >= update.right) return;
    // One row: white, a black pixel at every multiple of the spacing up to the first one beyond
    // the right edge.
    const int32_t row_width =
        std::min(kMaxGridRowPixels, (update.right / grid.x + 1) * grid.x + 1);
    // For a right edge of 10 and a spacing of 4 the row is (10 / 4 + 1) * 4 + 1 = 13 pixels wide,
    // with dots at 0, 4, 8 and 12. ANDing with white leaves the background as it is, and ANDing
    // with black makes the dot.
    std::vector<uint32_t> row(size_t(row_width), 0xFFFFFFFF);
    for (int32_t x = 0; x < row_width; x += grid.x) row[size_t(x)] = 0xFF000000;
    const winsys::Hbitmap bitmap = winsys::CreateBitmap(row_width, 1, row.data());
    if (bitmap == 0) return;
    // Rounds down to a grid line counted from the window's top, so partial repaints line up with
    // the dots already there: a top of 10 with spacing 4 starts at 8.
    const int32_t first = (update.top / grid.y) * grid.y;
    for (int32_t y = first; y <= update.bottom; y += grid.y) {
        // This turns a pixel row, not an edge, hence the extra 1: row 0 of a window 100 high is
        // row 99 from the bottom.
        const int32_t bottom_up = window_height - 1 - y;
        // Target corners first, then source corners. The target's upper corner is inclusive and
        // the source's is exclusive, so both describe row_width by 1 pixels and nothing is
        // stretched.
        const winsys::Point points[4] = {
            {0, bottom_up}, {row_width - 1, bottom_up}, {0, 0}, {row_width, 1}};
        winsys::DrawBitmap(hps, bitmap, points, winsys::ROP_SRCAND);
    }
    winsys::DeleteBitmap(bitmap);
}

int32_t HandleWidthPixels() {
    // At 15 twips per pixel this is 75 / 15 = 5 pixels. The inner maximum keeps the divisor above
    // zero, and the outer one keeps a handle at least one pixel wide.
    return std::max(1, kHandleTwips / std::max(1, TwipsPerPixelX()));
}

int32_t HandleHeightPixels() {
    return std::max(1, kHandleTwips / std::max(1, TwipsPerPixelY()));
}

HandleRects ComputeHandleRects(const TopDownRect& o, bool inside,
                               const std::optional<TopDownRect>& clip, int32_t w, int32_t h) {
    // Left edges of the three columns and top edges of the three rows.
    int32_t xs[3], ys[3];
    // With left 100, right 200 and a handle width of 5, the columns start at 100, 147 and 195
    // inside the edges, or at 98, 148 and 198 when centred on them.
    if (inside) {
        xs[0] = o.left, xs[1] = (o.left + o.right - w) / 2, xs[2] = o.right - w;
        ys[0] = o.top, ys[1] = (o.top + o.bottom - h) / 2, ys[2] = o.bottom - h;
    } else {
        xs[0] = o.left - w / 2, xs[1] = (o.left + o.right) / 2 - w / 2, xs[2] = o.right - w / 2;
        ys[0] = o.top - h / 2, ys[1] = (o.top + o.bottom) / 2 - h / 2, ys[2] = o.bottom - h / 2;
    }
    // Codes 1-8 clockwise from the top-left corner: (column, row).
    static constexpr int32_t kPlace[kHandleCount][2] = {{0, 0}, {1, 0}, {2, 0}, {2, 1},
                                                        {2, 2}, {1, 2}, {0, 2}, {0, 1}};
    HandleRects out;
    for (int32_t i = 0; i < kHandleCount; ++i) {
        const int32_t x = xs[kPlace[i][0]], y = ys[kPlace[i][1]];
        const TopDownRect r{x, y, x + w, y + h};
        // The array index is the handle code minus one; a handle that is cut away keeps its place
        // as nullopt, so the codes of the others do not shift.
        out[size_t(i)] = clip ? Cut(r, *clip) : std::optional<TopDownRect>(r);
    }
    return out;
}

int32_t HitHandle(const HandleRects& handles, int32_t x, int32_t y) {
    for (int32_t i = 0; i < kHandleCount; ++i) {
        const auto& h = handles[size_t(i)];
        // On a small object the handles can overlap, and then the lowest code wins, so the
        // top-left corner comes before the rest.
        if (h && h->left <= x && x < h->right && h->top <= y && y < h->bottom) return i + 1;
    }
    return 0;
}

HandleRects ObjectHandleRects(WindowRecord* object, WindowRecord* form) {
    // Forms and MDI editors are measured by their own client window, get their handles inside the
    // edges and are never clipped to a parent.
    const bool is_form = object == form || object->object_type == kTypeForm ||
                         object->object_type == kTypeMdiEditor;
    TopDownRect r;
    if (is_form) {
        // An empty result is eight nullopt entries, which draw nothing and cannot be hit.
        if (object->client_handle == 0) return {};
        winsys::Rect client;
        winsys::QueryWindowRect(object->client_handle, &client);
        r = {0, 0, client.Width(), client.Height()};
    } else if (!GetObjectRect(object, &r, true, form)) {
        return {};
    }
    return ComputeHandleRects(r, is_form, is_form ? std::nullopt : ContainerClip(object, form),
                              HandleWidthPixels(), HandleHeightPixels());
}

int32_t HitTestSizingHandle(WindowRecord* form, int32_t x, int32_t y, int32_t* selected_id,
                            int32_t* selected_count) {
    *selected_id = 0;
    *selected_count = 0;
    // Both outputs are already zeroed here, so the caller can read them even after this early
    // return.
    if (form == nullptr || IsSpecialObject(form)) return 0;
    SelectionCount s;
    FindInWindowTree(form, &s, &CountSelected, false, false);
    *selected_id = s.last_id;
    *selected_count = s.count;
    // With several objects selected no handle is hit, yet the id and count written above still
    // reach the caller. A selected form cannot be sized by its handles either.
    if (s.count != 1 || s.only == nullptr || s.only->object_type == kTypeForm) return 0;
    return HitHandle(ObjectHandleRects(s.only, form), x, y);
}

void DrawSelectionHandles(WindowRecord* form) {
    if (form == nullptr || !form->design_mode || form->client_handle == 0) return;
    // Nothing is queued when drawing is held off: the call simply returns, and the handles appear
    // with a later call.
    if (g_design_mode.handles_drawing || ControlProcGlobals().design_paint_running) return;
    // Each path from here must reach the line that clears the flag. An early return in between
    // would stop handle drawing for the rest of the program.
    g_design_mode.handles_drawing = true;
    const winsys::Hwnd client = form->client_handle;
    // Handles reach over the edges of the selected controls: they are drawn over the child
    // windows, and drawn again whenever a child of the form in design mode has painted.
    const uint32_t clip_children = winsys::GetWindowStyle(client) & winsys::WS_CLIPCHILDREN;
    // The style goes off before the presentation space is fetched, because the space's visible
    // region would otherwise leave out the child windows and cut the handles at their edges.
    winsys::SetWindowBits(client, 0, winsys::WS_CLIPCHILDREN);
    const winsys::Hps hps = winsys::GetPS(client);
    winsys::Rect size;
    winsys::QueryWindowRect(client, &size);
    // The fill color is passed as an RGB value, not as an index into a color table.
    winsys::SetRgbMode(hps, true);
    DrawContext c{form, hps, size.Height(), MapObjectSystemColor(kSysColorHighlight)};
    FindInWindowTree(form, &c, &DrawObjectHandles, false, false);
    winsys::ReleasePS(hps);
    // Puts back just this one bit as it was found, so a form that never had the style does not
    // gain it.
    winsys::SetWindowBits(client, clip_children, winsys::WS_CLIPCHILDREN);
    g_design_mode.handles_drawing = false;
}

void InvalidateSelectionFrame(WindowRecord* object, WindowRecord* form) {
    if (object == nullptr || form == nullptr || !object->design_mode ||
        !object->design_selected) {
        return;
    }
    if (object->object_type == kTypeForm || object->object_type == kTypeMdiEditor) {
        if (object->client_handle != 0)
            winsys::InvalidateRect(object->client_handle, nullptr, true);
        return;
    }
    TopDownRect r;
    if (form->client_handle == 0 || !GetObjectRect(object, &r, true, form)) return;
    // For a handle of 5 pixels this is 3. The right-hand handle spans right - 2 to right + 3, so
    // the grown rectangle just covers it; the left side has a pixel to spare.
    const int32_t dx = HandleWidthPixels() / 2 + 1, dy = HandleHeightPixels() / 2 + 1;
    const TopDownRect grown{r.left - dx, r.top - dy, r.right + dx, r.bottom + dy};
    winsys::Rect client;
    winsys::QueryWindowRect(form->client_handle, &client);
    const int32_t h = client.Height();
    const winsys::Rect bottom_up{grown.left, h - grown.bottom, grown.right, h - grown.top};
    // The last argument leaves child windows out, so the walk below invalidates the ones that the
    // handles overlap.
    winsys::InvalidateRect(form->client_handle, &bottom_up, false);
    OverlapInvalidation o{form, grown};
    FindInWindowTree(form, &o, &InvalidateOverlapping, true, false);
}

// The form is passed twice: as the root of the walk and as the context that InvalidateSelected
// hands on.
void InvalidateAllSelectionFrames(WindowRecord* form) {
    if (form != nullptr) FindInWindowTree(form, form, &InvalidateSelected, false, false);
}

std::vector<SystemMenuItem> FormEditorMenuItems(bool design_mode, uint32_t option_20,
                                                bool binds_shift_space,
                                                bool binds_ctrl_shift_space) {
    // In design mode the option and the key bindings play no part. The ids match the commands that
    // FormEditorCommandMacro accepts.
    if (design_mode) {
        return {{2, "Save Form\tCtrl+S"},
                {3, "Load and Run\tShift+Space bar"},
                {4, "Load Form\tCtrl+L"},
                {5, "Show Properties"}};
    }
    if (!(option_20 & kFormEditorOptionBit)) return {};
    // Shift+Space takes precedence when both keys are bound; with neither bound, the plain text
    // without a key is used.
    if (binds_shift_space) return {{1, "Edit Form\tShift+Space bar"}};
    if (binds_ctrl_shift_space) return {{1, "Edit Form\tCtrl+Shift+Space bar"}};
    return {{1, "EditForm"}};
}

void AddFormEditorMenuItems(winsys::Hwnd frame, const std::vector<SystemMenuItem>& items) {
    const winsys::Hwnd sys = winsys::WindowFromId(frame, winsys::FID_SYSMENU);
    if (sys == 0 || items.empty()) return;
    // The system menu holds one item whose submenu is the menu the user sees.
    const uint16_t id = uint16_t(winsys::SendMsg(sys, winsys::MM_ITEMIDFROMPOSITION, 0, 0));
    winsys::MenuItem top;
    winsys::Hwnd menu = sys;
    // If the query fails or the item has no submenu, the items go into the system menu window
    // itself.
    if (winsys::SendMsg(sys, winsys::MM_QUERYITEM, id, winsys::MParam(&top)) && top.submenu != 0) {
        menu = top.submenu;
    }
    for (const SystemMenuItem& item : items) {
        winsys::MenuItem m;
        // MIS_SYSCOMMAND makes a choice arrive as a system command message instead of an ordinary
        // command.
        m.style = winsys::MIS_TEXT | winsys::MIS_SYSCOMMAND;
        m.id = item.command;
        winsys::SendMsg(menu, winsys::MM_INSERTITEM, winsys::MParam(&m),
                        winsys::MParam(item.text.c_str()));
    }
}

void AddFormEditorSystemMenu(Interpreter& in, WindowRecord* form) {
    // An embedded form or one without a frame window has no system menu of its own to extend.
    if (form == nullptr || form->embedded_slot != 0 || form->frame_handle == 0) return;
    const bool design = form->design_mode != 0;
    const uint32_t option = design ? 0 : uint32_t(QueryDefaultOption(kFormEditorOption));
    const bool shift_space = !design && DialogManagerBinds(in, kShiftSpaceEvent);
    // The second key is looked up only if the first is not bound, as its answer would not be used
    // otherwise.
    const bool ctrl_shift_space = !design && !shift_space && DialogManagerBinds(in, kCtrlShiftSpaceEvent);
    AddFormEditorMenuItems(form->frame_handle,
                           FormEditorMenuItems(design, option, shift_space, ctrl_shift_space));
}

// The names are string literals, so the returned pointer stays valid and must not be freed.
const char* FormEditorCommandMacro(uint32_t command) {
    switch (command) {
    case 1: return "-on-edit-form";
    case 2: return "-on-save-form";
    case 3: return "-on-run";
    case 4: return "-on-load-form";
    case 5: return "-on-show-properties";
    default: return nullptr;
    }
}

}  // namespace desktop
