// What the refresh cycle needs of the window system (RefreshHost), the bits of the refresh
// words that ask for its work, and the pictures of editor views' margins. The rooms reach the
// host here without the cycle itself: the scroll bars are set and the MDI windows arranged
// through it.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/editing/buffer_record.h"
#include "engine/editing/refresh_flags.h"
#include "engine/editing/window_record.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

class PaintTarget;      // engine/display/painting/paint_target.h
struct ScrollBarRange;  // engine/display/rows/view_scroll.h

// Bits of the refresh words (hexadecimal values are what callers combine).
inline constexpr uint32_t kRefreshText = 0x1;           // buffer: text, selection or colors
inline constexpr uint32_t kRefreshName = 0x2;           // buffer: name or caption
inline constexpr uint32_t kRefreshMode = 0x4;           // buffer: mode or insert state
inline constexpr uint32_t kRefreshReadOnly = 0x8;       // buffer: read-only state
inline constexpr uint32_t kRefreshCursorLine = 0x10;    // view, buffer: the cursor's line
inline constexpr uint32_t kRefreshColumn = 0x20;        // view: the cursor's column
inline constexpr uint32_t kRefreshCursorRow = 0x40;     // view, buffer: the cursor line's content
inline constexpr uint32_t kRefreshRowsMoved = 0x80;     // buffer: top line or left column moved
inline constexpr uint32_t kRefreshPlaceCursor = 0x1000; // buffer: place or re-create the cursor
inline constexpr uint32_t kRefreshMessage = kRefreshMessageDirty;  // global: a message waits
inline constexpr uint32_t kRefreshDone = 0x4000;        // buffer: refreshed in this cycle
inline constexpr uint32_t kRefreshDeferred = 0x8000;    // buffer: a window could not be painted
inline constexpr uint32_t kRefreshInsertState = 0x10000;  // global
inline constexpr uint32_t kRefreshRecording = 0x20000;    // global
// The bits the cycle's own bookkeeping uses; any other bit asks for a refresh.
inline constexpr uint32_t kRefreshCycleBits = kRefreshDone | kRefreshDeferred;
// Global bits the status line consumes and the cycle clears after telling it.
inline constexpr uint32_t kRefreshStatusBits = 0x2 | 0x4 | 0x8 | 0x10 | 0x20 | 0x10000 | 0x20000;
// Buffer bits that ask for the cursor to be placed or its cell marked again.
inline constexpr uint32_t kRefreshCursorBits = 0x10C1;

// The pictures of editor views' margins (pictures of the names table; 0 none): the default
// margin picture that sizes the picture column, and the pictures of margin-marked, collapsed
// and expanded lines.
struct MarginPictureSet {
    int32_t column = 0;
    int32_t mark = 0;
    int32_t collapsed = 0;
    int32_t expanded = 0;
};

// What the cycle needs of the window system. The front end implements it; tests draw into
// memory spaces. All calls come on the user-interface thread.
class RefreshHost {
  public:
    virtual ~RefreshHost() = default;
    // Where the window's client paints; null when it cannot be painted now.
    virtual PaintTarget* PaintTargetFor(WindowRecord* window) = 0;
    virtual bool IsVisible(WindowRecord* window) = 0;
    virtual bool HasKeyboardFocus(WindowRecord* window) = 0;
    // The status-line hook: a window and the bits that concern it, or (null) the global word.
    virtual void StatusLine(WindowRecord* window, uint32_t bits) = 0;
    // The paint hook of a window that shows no view.
    virtual void CallPaintHook(WindowRecord* window) = 0;
    // Invalidates the whole window and has it repainted by the window system.
    virtual void InvalidateWindow(WindowRecord* window) = 0;
    // Repaints the window's tree at once (objects that are not editor windows); for the command
    // line's object the host updates its command line instead, and the hidden default window
    // and the screen object are left alone.
    virtual void UpdateWindowTree(WindowRecord* window) = 0;
    // Sets a scroll bar of the window ('H' horizontal, 'V' vertical): range, page and position.
    virtual void SetScrollBar(WindowRecord* window, char bar, const ScrollBarRange& range) = 0;

    // The cycle's first steps, before it paints: let the input polling dispatch WM_PAINT
    // again; fix the focus up and deliver pending focus-change events.
    virtual void ReleasePaintHoldBack() = 0;
    virtual void FixUpFocus() = 0;
    // Whether no macro runs below the outermost interpreter level (the start-up banner waits
    // for it); hides the command line for the banner.
    virtual bool AtOutermostMacroLevel() = 0;
    virtual void HideCommandLine() = 0;
    // The active MDI child (selection tracking falls back to it); null when none.
    virtual WindowRecord* ActiveMdiChild() = 0;
    // Shows the text on the message line (already cut to its length).
    virtual void MessageLine(std::string_view text) = 0;
    // Whether the window's view is hidden behind another program's maximised child (a window
    // hosted through the API while another child of its host is active and maximised): its
    // cursor is then left where it is.
    virtual bool HiddenByHostedMaximisedChild(WindowRecord* window) = 0;

    // Built-ins 368-370: whether the current window's object type allows arranging MDI
    // windows; the host's tile, cascade and arrange-icons callbacks (false when it supplies
    // none); regrouping the MDI windows with numbering on or off.
    virtual bool AllowsMdiArrangement(WindowRecord* window) = 0;
    virtual bool TileMdiChildren(uint32_t letters, int32_t argument) = 0;
    virtual bool CascadeMdiChildren(int32_t argument) = 0;
    virtual bool ArrangeMdiIcons(int32_t argument) = 0;
    virtual void GroupMdiChildren(bool numbered) = 0;

    virtual MarginPictureSet MarginPictures() = 0;
    // The global margin-pictures switch (callback type 19) together with the buffer's own
    // picture flag.
    virtual bool GlobalMarginPictures(const BufferRecord* buffer) = 0;
};

// The installed host; null when none is (the cycle then paints nothing and clears nothing).
RefreshHost* CurrentRefreshHost();
class ScopedRefreshHost {
  public:
    explicit ScopedRefreshHost(RefreshHost* host);
    ~ScopedRefreshHost();
    ScopedRefreshHost(const ScopedRefreshHost&) = delete;
    ScopedRefreshHost& operator=(const ScopedRefreshHost&) = delete;

  private:
    RefreshHost* old_;
};

}  // namespace engine
