/*
 * Draws frames around rows and takes away those no longer wanted, by painting over them and making
 * the previous images differ so that the rows are drawn again. CompareRowFrame also changes the
 * previous image of the row below, so rows must be compared from top to bottom. RowFrameRect gives
 * drawing and removal the same rectangle.
 */
#include "engine/display/painting/row_frames.h"

#include <algorithm>
#include <cstring>

#include "engine/display/painting/compare_paint.h"
#include "engine/display/painting/frame_colors.h"
#include "engine/display/screen/text_geometry.h"

namespace engine {

namespace {

// Forgets what the screen shows of a row's margin: it is erased and drawn again.
void ClearMarginImage(ScreenLine& p) {
    p.picture = 0;
    std::memset(p.line_number, 0, sizeof p.line_number);
}

}  // namespace

PaintRect RowFrameRect(const EditScreen& screen, int32_t row) {
    const int32_t top = RowTop(screen, row) - screen.frame_offset;
    const int32_t lines = HasColumnLines(screen) ? 1 : 0;
    // The bottom stays at the row's own bottom: a row top of 40, an offset of 3 and a height of 16
    // give 37 to 56.
    if (screen.row_frames == kRowFrames3D)
        return {0, top, screen.width, top + screen.line_height + screen.frame_offset};
    return {0, top, screen.width, top + screen.line_height - lines};
}

void DrawListFocusRect(EditScreen* screen, PaintTarget& target, int32_t row) {
    const PaintRect r = RowFrameRect(*screen, row);
    if (screen->row_frames == kRowFrames3D) {
        target.FrameRect(r, 1, kBlackRgb);
        target.FrameRect({r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, 2, kWindowRgb);
    } else {
        target.DottedRect(r, kBlackRgb, kWindowRgb);
    }
}

void MoveListFocusRow(EditScreen* screen, PaintTarget& target, int32_t row, bool set) {
    const int32_t painted = screen->painted_focus_row;
    // Clears the row recorded as painted, not the row argument, which counts only when set is
    // true.
    if (painted >= 0 && !set && painted < screen->row_count) {
        const int32_t top = RowTop(*screen, painted);
        target.FillRect({BorderInset(screen->border_style), top, screen->width,
                         top + screen->line_height},
                        kWindowRgb);
        PreviousImage(screen, painted).x = kUnknownRowX;
        screen->painted_focus_row = -1;
    }
    screen->focus_row = set ? row : -1;
}

namespace {

// Draws over the frame around the row with the window color.
void RemoveFrame(PaintPass& pass, int32_t row) {
    const EditScreen& s = *pass.screen;
    // The pen is at least one pixel wide, so a frame offset of 0 still paints over the frame.
    pass.target.FrameRect(RowFrameRect(s, row), std::max(s.frame_offset, 1), kWindowRgb);
}

}  // namespace

void CompareRowFrame(PaintPass& pass, int32_t row) {
    EditScreen* s = pass.screen;
    ScreenLine& n = NewImage(s, row);
    ScreenLine& p = PreviousImage(s, row);
    const bool flat = s->row_frames == kRowFramesFlat;
    if (n.row_flag == 1) {
        pass.framed_row = row;
        if (p.row_flag != n.row_flag) {
            pass.any_changed = true;
            if (flat) p.x = kUnknownRowX;
        }
        p.row_flag = n.row_flag;
        return;
    }
    const bool below = row + 1 < s->row_count;
    if (HasColumnLines(*s) && below && NewImage(s, row + 1).row_flag != 1 &&
        PreviousImage(s, row + 1).row_flag == 1) {
        // The row below loses its frame, whose top edge lies in this row's band.
        p.x = kUnknownRowX;
        PreviousImage(s, row + 1).x = kUnknownRowX;
        // With the old flag now 0, the next row's own comparison does not remove the frame again
        // when its new flag is 0.
        PreviousImage(s, row + 1).row_flag = 0;
        RemoveFrame(pass, row + 1);
        pass.any_changed = true;
    }
    if (n.row_flag != p.row_flag) {
        pass.any_changed = true;
        p.x = kUnknownRowX;
        if (!flat) {
            // The frame reaches into the next row: it is painted again too.
            if (below) {
                ScreenLine& next = PreviousImage(s, row + 1);
                // Takes a value other than the new flag, 0 for a framed row and 1 for an unframed
                // one, so the next row's comparison sees a change.
                next.row_flag = NewImage(s, row + 1).row_flag == 1 ? 0 : 1;
            }
            RemoveFrame(pass, row);
        } else {
            // A flat frame starts at x 0 and so crosses the margin, which has to be drawn again as
            // well.
            EraseRowPictureArea(s, pass.target, row);
            ClearMarginImage(p);
        }
    }
    p.row_flag = n.row_flag;
}

}  // namespace engine
