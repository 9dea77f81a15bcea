// The form editor's look of a form in design mode: the grid of dots, the sizing handles around
// the selected objects (drawing, invalidating, hit-testing) and the form editor's items of the
// form's system menu.
//
// Handles are squares of the handle size (75 twips each way, in pixels). Around a selected
// control they are centred on its corners and edge middles (in the form's client coordinates,
// top-down), each cut to the client rectangle of the control's parent when that parent is a
// container control (not a form); a handle cut away entirely is neither drawn nor hit. Around a
// selected form they lie inside its edges. Handle codes: 1 top-left, 2 top-middle, 3 top-right,
// 4 right-middle, 5 bottom-right, 6 bottom-middle, 7 bottom-left, 8 left-middle; 0 none.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "desktop/frontend/desktop_namespace.h"
#include "desktop/frontend/windows/paint_context.h"
#include "winsys/base/types.h"

namespace engine { class Interpreter; }
namespace engine { struct WindowRecord; }

namespace desktop {

inline constexpr int32_t kHandleTwips = 75;
inline constexpr int32_t kHandleCount = 8;

// The selected flag of design mode (property 73).
bool IsDesignSelected(const WindowRecord* object);

// The grid spacing in twips (global, set by the form editor's built-ins 400 and 401); 1 is no
// grid.
struct DesignGrid {
    int32_t x_twips = 60;
    int32_t y_twips = 60;
};
DesignGrid& DesignGridSpacing();
// The spacing in pixels when the grid is shown (each spacing at least 2 pixels, twice the twips
// per pixel of its direction), else nullopt.
struct GridPixels {
    int32_t x = 0;
    int32_t y = 0;
};
std::optional<GridPixels> VisibleGridPixels(const DesignGrid& grid, int32_t twips_per_pixel_x,
                                            int32_t twips_per_pixel_y);
// Combines the grid into the space (bottom-up window of height `window_height`) over the update
// rectangle given top-down: a dot at every grid point, made by ANDing one row bitmap.
void DrawDesignGrid(winsys::Hps hps, int32_t window_height, const TopDownRect& update,
                    const GridPixels& grid);

// The handle size in pixels.
int32_t HandleWidthPixels();
int32_t HandleHeightPixels();

// The eight handle rectangles of an object rectangle (form client coordinates, top-down); a
// handle cut away by `clip` is nullopt. For a form (`inside`) the handles lie inside the edges.
using HandleRects = std::array<std::optional<TopDownRect>, kHandleCount>;
HandleRects ComputeHandleRects(const TopDownRect& object, bool inside,
                               const std::optional<TopDownRect>& clip, int32_t handle_w,
                               int32_t handle_h);
// The handle code (1-8) of the point, 0 when it hits none; handles are tried in order.
int32_t HitHandle(const HandleRects& handles, int32_t x, int32_t y);

// The handles of an object of the form: its rectangle in the form's client, and the clip of a
// container parent. Empty handles for an object without a rectangle.
HandleRects ObjectHandleRects(WindowRecord* object, WindowRecord* form);

// The handle code of the point (form client coordinates) when exactly one control is selected
// in the form, else 0; the selected object's id (the hit one, or the last selected) and the
// number of selected objects.
int32_t HitTestSizingHandle(WindowRecord* form, int32_t x, int32_t y, int32_t* selected_id,
                            int32_t* selected_count);
// Draws the handles of every selected object of the form in the highlight color; nothing while
// handle drawing is held off (a design paint runs) or already under way.
void DrawSelectionHandles(WindowRecord* form);
// Invalidates what a selected design-mode object's handles cover: a form whole (children
// repainted); a control its rectangle grown by half a handle, with every child of the form that
// overlaps it.
void InvalidateSelectionFrame(WindowRecord* object, WindowRecord* form);
// After a change of selection in bulk: every selected object's frame.
void InvalidateAllSelectionFrames(WindowRecord* form);

// The form editor's items of a form's system menu (command id and text). In design mode the
// four commands 2-5; outside it, when default option 20 has bit 0x1000, one item with command 1
// whose text names the key that opens the editor (bound events of the dialog manager's table:
// 0x10000 Shift+Space, 0x10009 Ctrl+Shift+Space).
struct SystemMenuItem {
    uint16_t command;
    std::string text;
};
std::vector<SystemMenuItem> FormEditorMenuItems(bool design_mode, uint32_t option_20,
                                                bool binds_shift_space,
                                                bool binds_ctrl_shift_space);
// Adds the items to the system menu of a form's frame.
void AddFormEditorMenuItems(winsys::Hwnd frame, const std::vector<SystemMenuItem>& items);
// The macros the commands 1-5 run; null for other commands.
const char* FormEditorCommandMacro(uint32_t command);

}  // namespace desktop
