/*
 * Carries a design-mode drag through its steps on one shared state, g_drag. DragControlsBuiltin
 * turns a macro call into StartControlDrag, MoveControlDrag or EndControlDrag; the start has to
 * come first, since it records the pointer, the dragged object and the selection count that the
 * others work from. One control goes by its own snapped position, several by a common rounded
 * offset, so last_x and last_y mean different things in the two cases. A move takes the old
 * outline off by drawing it again before it draws the next. The remaining built-ins draw a single
 * rectangle and read or set the grid spacings.
 */
#include "desktop/controls/forms/control_drag.h"

#include <string>
#include <utility>

#include "common/error_codes.h"
#include "common/object_types.h"
#include "common/property_numbers.h"
#include "desktop/controls/design_mode.h"
#include "desktop/controls/forms/drag_outline.h"
#include "desktop/frontend/input/input_translation.h"
#include "desktop/frontend/windows/window_geometry.h"
#include "desktop/objects/object_property.h"
#include "desktop/objects/object_roles.h"
#include "desktop/objects/object_tree.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/windows/object_colors.h"
#include "desktop/objects/windows/object_coordinates.h"
#include "desktop/objects/windows/object_window_ops.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/window_record.h"
#include "engine/macro/builtins/builtin_argument_cells.h"
#include "engine/macro/builtins/installed/form_editor_cells.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/value_cell.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

// Outlines of a drag: on the parent's frame window (its client's origin), in exclusive-or.
constexpr uint32_t kDragOutlineFlags = kOutlineOnFrame | kOutlineXorMix;
// Built-in 397's option letters: E 1, N 2, D 4; N when none is given.
constexpr char kOutlineOptions[] = "END";
// This is the bit of N, given by its place in kOutlineOptions, so the letters' order and this
// number must change together.
constexpr int32_t kDefaultOutlineOptions = 2;

// From one start step to the next (see the header).
struct DragState {
    // The three results of the hit test, handed back on later steps too. Of these only
    // selected_count steers the drag: above 1 the outline list is used, else the single outline.
    // The object that moves is dragged_id, not selected_id.
    int32_t hit_code = 0;
    int32_t selected_count = 0;
    int32_t selected_id = 0;
    int32_t start_x = 0, start_y = 0;              // the pointer at the start, screen pixels
    int32_t start_twips_x = 0, start_twips_y = 0;  // the dragged object's place at the start
    int32_t dragged_id = 0;
    char mode = 'I';
    // One control: the outline's place in the parent's scale mode; several: the outline
    // list's offset in pixels. Valid while `drawn` is set.
    int32_t last_x = 0, last_y = 0;
    // Clear until the first move of a drag, so that move draws even at an unchanged place, and an
    // end step without any move leaves the controls alone.
    bool drawn = false;
    // StartControlDrag leaves the color as it is; the built-in sets it before the step runs.
    uint32_t color = kDragOutlineGrey;
};

DragState g_drag;

// The scale mode the object's position is given in: its parent's property 47.
int32_t PositionMode(const WindowRecord* object) {
    // The second case serves the start step, which accepts an object without a parent; the move
    // and end steps refuse one through DraggedObject.
    return object->parent != nullptr ? Property(object->parent, kPropScaleMode)
                                     : GetObjectScaleMode(object, 'S');
}

// Floor division: grid multiples below zero round like those above it.
int32_t FloorDiv(int32_t a, int32_t b) {
    // C++ division cuts towards zero, so a remainder with differing signs needs one less: -130 by
    // 120 gives -1 and then -2.
    const int32_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Twips of one axis to the given scale mode, through pixels (as the object's window would be
// placed).
int32_t TwipsToMode(int32_t mode, int32_t twips, bool vertical) {
    // The detour through whole pixels drops any fraction of a pixel, so two pointer places that
    // fall on the same pixel give equal results and MoveOneOutline can skip the redraw.
    const int32_t pixels = vertical ? TwipsToPixelsY(kScaleModeTwips, twips)
                                    : TwipsToPixelsX(kScaleModeTwips, twips);
    return vertical ? PixelsToTwipsY(mode, pixels) : PixelsToTwipsX(mode, pixels);
}

// The object is kept by id and looked up again on each step, because a macro may have deleted it
// in between. Null also stands for an object without a parent, since the outlines are drawn on the
// parent.
WindowRecord* DraggedObject() {
    WindowRecord* object = GetWindowRecord(g_drag.dragged_id);
    return object != nullptr && object->parent != nullptr ? object : nullptr;
}

// An image without a frame window of its own; the move step and the rectangle built-in refuse it
// as the current object.
bool IsWindowlessImage(const WindowRecord* object) {
    return object->object_type == kTypeImage && object->frame_handle == 0;
}

// A selected control of the form in design mode (the form itself is no control).
bool IsSelectedControl(const WindowRecord* object, const WindowRecord* form) {
    return object != form && object->design_mode && object->design_selected &&
           object->object_type != kTypeForm;
}

// Tree walk callback that adds one control's rectangle, at its present place in pixels, to the
// outline list. The list is built once at the start; moves only pass a new offset to
// DrawDragOutlines. Returning 0 lets the walk go on.
intptr_t AddSelectedOutline(WindowRecord* object, void* data) {
    if (!IsSelectedControl(object, static_cast<WindowRecord*>(data))) return 0;
    const int32_t mode = PositionMode(object);
    int32_t left = Property(object, kPropLeft), top = Property(object, kPropTop);
    int32_t width = Property(object, kPropWidth), height = Property(object, kPropHeight);
    TwipsToPixels(mode, &left, &top);
    TwipsToPixels(mode, &width, &height);
    AddDragRectangle(false, left, top, left + width, top + height);
    return 0;
}

// Moves a selected control by the drag's offset in pixels, keeping its size.
intptr_t MoveSelectedControl(WindowRecord* object, void* data) {
    if (!IsSelectedControl(object, static_cast<WindowRecord*>(data))) return 0;
    // The offset is converted for each control by itself, as selected controls may sit in
    // containers of different scale modes and still have to move the same distance on the screen.
    int32_t dx = g_drag.last_x, dy = g_drag.last_y;
    PixelsToTwips(PositionMode(object), &dx, &dy);
    int32_t rect[4] = {};
    GetObjectPosition(object, rect, 'C');
    rect[0] += dx;
    rect[1] += dy;
    SetObjectRect(object, rect, 'C');
    return 0;
}

// The one control's outline at a place of its parent's scale mode.
void DrawSingleOutline(WindowRecord* dragged, int32_t x, int32_t y) {
    DrawOutlineRect(dragged->parent, x, y, x + Property(dragged, kPropWidth),
                    y + Property(dragged, kPropHeight), g_drag.color, kDragOutlineFlags);
}

// Takes the outline drawn last off the form again (drawing it once more in exclusive-or).
void EraseDrawnOutline(WindowRecord* dragged) {
    // Drawing in exclusive-or without an outline on the screen would put one there instead of
    // removing it.
    if (!g_drag.drawn) return;
    // This must choose the same way of drawing as the move step did, because last_x and last_y are
    // an offset for several controls and a position for one.
    if (g_drag.selected_count > 1) {
        DrawDragOutlines(dragged->parent, g_drag.last_x, g_drag.last_y, g_drag.color,
                         kDragOutlineFlags);
    } else {
        DrawSingleOutline(dragged, g_drag.last_x, g_drag.last_y);
    }
    g_drag.drawn = false;
}

// Reckons the position from the start of the drag and not from the last move, so rounding does not
// add up. With 15 twips to a pixel, a grid of 120 and a start at 45, two pixels to the right give
// 75 and snap back to 45, while three give 90 and snap to 120.
void MoveOneOutline(WindowRecord* dragged, int32_t screen_x, int32_t screen_y) {
    const DesignGrid& grid = DesignGridSpacing();
    const int32_t x_twips = g_drag.start_twips_x + (screen_x - g_drag.start_x) * TwipsPerPixelX();
    const int32_t y_twips = g_drag.start_twips_y + (screen_y - g_drag.start_y) * TwipsPerPixelY();
    const int32_t mode = PositionMode(dragged);
    const int32_t x = TwipsToMode(mode, SnapToGrid(x_twips, g_drag.start_twips_x, grid.x_twips),
                                  false);
    const int32_t y = TwipsToMode(mode, SnapToGrid(y_twips, g_drag.start_twips_y, grid.y_twips),
                                  true);
    // A pointer that moves within the same grid step causes no erasing and redrawing, which would
    // flicker.
    if (g_drag.drawn && x == g_drag.last_x && y == g_drag.last_y) return;
    EraseDrawnOutline(dragged);
    DrawSingleOutline(dragged, x, y);
    // The next erase draws at exactly these values, and a terminate step uses them as the
    // control's new position.
    g_drag.last_x = x;
    g_drag.last_y = y;
    g_drag.drawn = true;
}

// Rounds the offset and not the positions, so the controls keep their distances from each other
// even when they are not on the grid. With 15 twips to a pixel and a grid of 120, five pixels are
// 75 twips, rounded to 120, or 8 pixels.
void MoveOutlineList(WindowRecord* dragged, int32_t screen_x, int32_t screen_y) {
    const DesignGrid& grid = DesignGridSpacing();
    const int32_t dx = TwipsToPixelsX(
        kScaleModeTwips, RoundToGrid((screen_x - g_drag.start_x) * TwipsPerPixelX(), grid.x_twips));
    const int32_t dy = TwipsToPixelsY(
        kScaleModeTwips, RoundToGrid((screen_y - g_drag.start_y) * TwipsPerPixelY(), grid.y_twips));
    if (g_drag.drawn && dx == g_drag.last_x && dy == g_drag.last_y) return;
    EraseDrawnOutline(dragged);
    DrawDragOutlines(dragged->parent, dx, dy, g_drag.color, kDragOutlineFlags);
    g_drag.last_x = dx;
    g_drag.last_y = dy;
    g_drag.drawn = true;
}

// The window is tested before use because a record's handle may outlast its window.
intptr_t InvalidateDesignForm(WindowRecord* object) {
    if (object->object_type == kTypeForm && object->design_mode && object->client_handle != 0 &&
        winsys::IsWindow(winsys::Hwnd(object->client_handle))) {
        winsys::InvalidateRect(winsys::Hwnd(object->client_handle), nullptr, true);
    }
    return 0;
}

}  // namespace

int32_t SnapToGrid(int32_t value, int32_t start, int32_t spacing) {
    if (spacing <= 1) return value;
    // The nearest multiple, with a half going up: for a spacing of 120, a value of 60 gives 120
    // and 59 gives 0.
    const int32_t r = spacing * FloorDiv(value + spacing / 2, spacing);
    // The start lies above r. With start 50, spacing 120 and value 25, r is 0 and 25 + 25 reaches
    // 50, so the start wins; a value of 24 gives 0.
    if (start > r && start < r + spacing) return value + (start - r) / 2 >= start ? start : r;
    // The start lies below r. With start 50 and spacing 120, a value of 84 has r 120 and 84 - 35
    // is below 50, so the start wins; 85 gives 120.
    if (start > r - spacing && start < r) return value - (r - start) / 2 < start ? start : r;
    return r;
}

int32_t RoundToGrid(int32_t delta, int32_t spacing) {
    if (spacing <= 1) return delta;
    const int32_t half = spacing / 2;
    // Negative deltas are rounded by their size, so left and right behave alike: for a spacing of
    // 120, 60 gives 120 and -60 gives -120. FloorDiv would turn -60 into 0.
    return delta >= 0 ? spacing * ((delta + half) / spacing)
                      : -spacing * ((-delta + half) / spacing);
}

void SetDragOutlineColor(uint32_t rgb) {
    g_drag.color = rgb;
}

int32_t StartControlDrag(WindowRecord* current, int32_t screen_x, int32_t screen_y,
                         DragStartResult* result) {
    if (current == nullptr || IsSpecialObject(current)) return kErrNotAllowedOnObject;
    EndOutlineDrawing();
    g_drag.mode = 'I';
    WindowRecord* form = FindObjectForm(current);
    TopDownPoint at{screen_x, screen_y};
    if (form != nullptr && form->client_handle != 0) {
        // The hit test works in the form's client coordinates, while start_x and start_y stay in
        // screen pixels for the moves to subtract from.
        MapPointsTopDown(winsys::kDesktop, winsys::Hwnd(form->client_handle), &at, 1);
    }
    g_drag.hit_code = HitTestSizingHandle(form, at.x, at.y, &g_drag.selected_id,
                                          &g_drag.selected_count);
    // What is dragged can be another object than the current one, so the start position below is
    // read from it and not from current.
    WindowRecord* dragged = ComboOrSelf(current);
    g_drag.dragged_id = dragged->id;
    g_drag.start_x = screen_x;
    g_drag.start_y = screen_y;
    int32_t rect[4] = {};
    GetObjectPosition(dragged, rect, 'C');
    // Converts the position from the parent's scale mode to whole pixels and then to twips, the
    // unit in which pointer distance and grid are added up.
    TwipsToPixels(PositionMode(dragged), &rect[0], &rect[1]);
    PixelsToTwips(kScaleModeTwips, &rect[0], &rect[1]);
    g_drag.start_twips_x = rect[0];
    g_drag.start_twips_y = rect[1];
    // Only a drag of several controls needs the list; a single outline is worked out from the
    // control itself on each move.
    if (g_drag.selected_count > 1) {
        AddDragRectangle(true, 0, 0, 0, 0);
        FindInWindowTree(form, form, &AddSelectedOutline, false, false);
    }
    g_drag.drawn = false;
    g_drag.mode = 'M';
    *result = {g_drag.hit_code, g_drag.selected_count, g_drag.selected_id};
    return 0;
}

// The current object is only checked here; what moves is the object that the start step recorded.
int32_t MoveControlDrag(WindowRecord* current, int32_t screen_x, int32_t screen_y) {
    if (current != nullptr && IsWindowlessImage(current)) return kErrNotAllowedOnObject;
    WindowRecord* dragged = DraggedObject();
    if (dragged == nullptr) return kErrInvalidArgument;
    g_drag.mode = 'M';
    if (g_drag.selected_count > 1) {
        MoveOutlineList(dragged, screen_x, screen_y);
    } else {
        MoveOneOutline(dragged, screen_x, screen_y);
    }
    return 0;
}

// Removes the outline and, for a terminate step, moves the controls to where it was drawn last,
// not to the pointer's present place. Since erasing clears the drawn flag, a second terminate
// without a move between changes nothing.
int32_t EndControlDrag(bool move) {
    WindowRecord* dragged = DraggedObject();
    if (dragged == nullptr) return kErrInvalidArgument;
    g_drag.mode = move ? 'T' : 'C';
    EndOutlineDrawing();
    WindowRecord* form = FindObjectForm(dragged);
    const bool several = g_drag.selected_count > 1;
    // Invalidated before the move for the old places of the selection frames, and again after it
    // for the new ones.
    if (several) {
        InvalidateAllSelectionFrames(form);
    } else {
        InvalidateSelectionFrame(dragged, form);
    }
    // Read before the erase, which clears it. Without a drawn outline last_x and last_y may still
    // hold values of an earlier drag and must not be applied.
    const bool drawn = g_drag.drawn;
    EraseDrawnOutline(dragged);
    EndOutlineDrawing();
    if (!move || !drawn) return 0;
    if (several) {
        FindInWindowTree(form, form, &MoveSelectedControl, false, false);
        InvalidateAllSelectionFrames(form);
        return 0;
    }
    int32_t rect[4] = {};
    GetObjectPosition(dragged, rect, 'C');
    // For one control these are already in the parent's scale mode, so they replace left and top
    // without conversion; the size stays as read.
    rect[0] = g_drag.last_x;
    rect[1] = g_drag.last_y;
    SetObjectRect(dragged, rect, 'C');
    InvalidateSelectionFrame(dragged, form);
    return 0;
}

void RepaintDesignForms() {
    FindWindowInTableOrder([](WindowRecord* w) {
        InvalidateDesignForm(w);
        return false;
    });
}

int32_t SetDesignGridSpacing(bool vertical, int32_t twips) {
    DesignGrid& grid = DesignGridSpacing();
    int32_t& spacing = vertical ? grid.y_twips : grid.x_twips;
    if (twips >= 0) {
        const int32_t per_pixel = vertical ? TwipsPerPixelY() : TwipsPerPixelX();
        // With 15 twips to a pixel, 29 becomes 1 and 30 is kept. The snapping functions pass
        // values through unchanged for a spacing of 1.
        spacing = twips < 2 * per_pixel ? 1 : twips;
        RepaintDesignForms();
    }
    return spacing;
}

namespace {

// Set by the rectangle built-in: four corners, the color and the options.
constexpr int32_t kMostArguments = 6;

// The arguments of one call, popped before anything is reported.
struct Args {
    Interpreter& in;
    int32_t argc;
    int32_t cells[kMostArguments] = {};

    Args(Interpreter& i, int32_t n) : in(i), argc(n) {
        PopArgumentCells(in.vm, argc, cells, kMostArguments);
    }
    bool Has(int32_t n) const { return argc > n; }
    // A missing argument counts as success and leaves *out alone, so callers set their default
    // first and test Has where the argument is required.
    bool Number(int32_t n, int32_t* out) const {
        return !Has(n) || CellNumber(in.vm, cells[n], out) == 0;
    }
    void SetInt(int32_t n, int32_t value) const {
        if (Has(n)) SetCellInt(in.vm, cells[n], value);
    }
};

int DragControlsBuiltin(Interpreter& in, int32_t argc) {
    Args a(in, argc);
    char step = 'M';
    if (a.Has(0)) {
        LstrWork text;
        text.assign(CellText(in.vm, a.cells[0]));
        if (MatchOptionLetter(&step, "ITMC", text) != 0)
            return HaltValueError(in.vm, kErrInvalidArgument);
    }
    int32_t color = 0;
    if (!a.Number(4, &color)) return HaltValueError(in.vm, kErrInvalidNumberArgument);
    WindowRecord* current = CurrentWindow();
    if (current == nullptr || IsSpecialObject(current))
        return HaltValueError(in.vm, kErrNotAllowedOnObject);
    // A color may come with any step. A start without one goes back to grey, so that the color of
    // an earlier drag does not carry over.
    if (a.Has(4)) {
        SetDragOutlineColor(uint32_t(color));
    } else if (step == 'I') {
        SetDragOutlineColor(kDragOutlineGrey);
    }
    const ClickRecord& pointer = FrontEndInput().click;
    int32_t status = 0;
    switch (step) {
    case 'I': {
        DragStartResult result;
        status = StartControlDrag(current, pointer.x, pointer.y, &result);
        break;
    }
    case 'M': status = MoveControlDrag(current, pointer.x, pointer.y); break;
    default: status = EndControlDrag(step == 'T'); break;
    }
    // A forbidden object halts the macro, while other errors, such as a dragged object that has
    // gone, go through SetRcOrReport. In both cases the result arguments stay unset.
    if (status == kErrNotAllowedOnObject) return HaltValueError(in.vm, status);
    if (status != 0) return SetRcOrReport(in.vm, status);
    // Every step hands back what the last start found.
    a.SetInt(1, g_drag.hit_code);
    a.SetInt(2, g_drag.selected_count);
    a.SetInt(3, g_drag.selected_id);
    return 0;
}

int DrawOutlineRectangleBuiltin(Interpreter& in, int32_t argc) {
    Args a(in, argc);
    int32_t corners[4] = {};
    for (int32_t i = 0; i < 4; ++i) {
        if (!a.Has(i) || !a.Number(i, &corners[i]))
            return HaltValueError(in.vm, kErrInvalidNumberArgument);
    }
    int32_t color = 0;
    if (!a.Number(4, &color)) return HaltValueError(in.vm, kErrInvalidNumberArgument);
    int32_t options = kDefaultOutlineOptions;
    if (a.Has(5)) {
        const std::string text = CellText(in.vm, a.cells[5]);
        // Empty text keeps the default N.
        if (!text.empty()) options = OptionTextToBits(text.c_str(), kOutlineOptions);
        if (options < 0) return HaltValueError(in.vm, kErrInvalidArgument);
    }
    WindowRecord* current = CurrentWindow();
    if (current == nullptr || IsWindowlessImage(current))
        return HaltValueError(in.vm, kErrNotAllowedOnObject);
    if (!a.Has(4)) color = int32_t(GetObjectColor(current, kPropForeground));
    // Corners may come in any order, as in a rubber band pulled up and to the left: 200 to 50
    // becomes 50 to 200.
    if (corners[0] > corners[2]) std::swap(corners[0], corners[2]);
    if (corners[1] > corners[3]) std::swap(corners[1], corners[3]);
    EndOutlineDrawing();
    DrawOutlineRect(current, corners[0], corners[1], corners[2], corners[3], uint32_t(color),
                    uint32_t(options));
    EndOutlineDrawing();
    return 0;
}

int GridBuiltin(Interpreter& in, int32_t argc, bool vertical) {
    Args a(in, argc);
    int32_t spacing = -1;
    if (!a.Number(0, &spacing)) return HaltValueError(in.vm, kErrInvalidNumberArgument);
    // Without an argument -1 is passed, which only reads, so the macro gets the spacing in force
    // either way.
    return PushInt(in.vm, SetDesignGridSpacing(vertical, a.Has(0) ? spacing : -1));
}

int GridXBuiltin(Interpreter& in, int32_t argc) {
    return GridBuiltin(in, argc, false);
}

int GridYBuiltin(Interpreter& in, int32_t argc) {
    return GridBuiltin(in, argc, true);
}

}  // namespace

void InstallControlDragBuiltins() {
    SetFormEditorBuiltin(kOpDrawOutlineRectangle, &DrawOutlineRectangleBuiltin);
    SetFormEditorBuiltin(kOpDragControls, &DragControlsBuiltin);
    SetFormEditorBuiltin(kOpDesignGridX, &GridXBuiltin);
    SetFormEditorBuiltin(kOpDesignGridY, &GridYBuiltin);
}

}  // namespace desktop
