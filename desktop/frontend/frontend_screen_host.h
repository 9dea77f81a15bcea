// The display's ScreenHost over the window system: fonts of the font table measured in a
// window's own presentation space, the client area of the window, and the window system's text
// cursor.
//
// A paint context is a space that lives with the editor window (CreateWindowPS): the geometry
// measures in it and the window's paint target draws through it, so one space serves a window
// from set-up to destruction. A new space has the editor font selected as its current font;
// font 0 ("the space's current font") therefore means the editor window's plain font.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"
#include "desktop/frontend/fonts/font_table.h"
#include "desktop/frontend/space_font_metrics.h"
#include "engine/display/screen/screen_host.h"
#include "winsys/core/font.h"

namespace desktop {

class FrontEndScreenHost final : public ScreenHost {
  public:
    ScreenTwips Twips() override;
    int32_t OpenPaintContext(uint32_t window) override;
    void ClosePaintContext(int32_t context) override;
    bool ReadFont(int32_t context, int32_t font, TextFontMetrics* out) override;
    bool ReadFallbackFont(int32_t context, TextFontMetrics* out) override;
    int32_t CharWidth(int32_t context, char32_t character) override;
    void PictureSize(int32_t picture, int32_t* width, int32_t* height) override;
    ClientArea QueryClientArea(uint32_t window, bool list_headers) override;
    bool CreateCursor(uint32_t window, int32_t width, int32_t height, uint32_t style) override;
    void MoveCursor(uint32_t window, int32_t x, int32_t y) override;
    void ShowCursor(uint32_t window, bool show) override;
    void DestroyCursor(uint32_t window) override;
    bool PaintInProgress(uint32_t window) override;
};

// Marks the handling of a WM_PAINT of `window` (its client handle) for the scope's lifetime:
// PaintInProgress answers true for that window, so a text cursor made while the paint runs
// stays hidden until the paint shows it at its end. Scopes nest (a paint may dispatch another
// window's paint); the outer window is painted again when the inner scope ends.
class WindowPaintScope {
  public:
    explicit WindowPaintScope(uint32_t window);
    ~WindowPaintScope();
    WindowPaintScope(const WindowPaintScope&) = delete;
    WindowPaintScope& operator=(const WindowPaintScope&) = delete;

  private:
    uint32_t outer_;
};

// The local font id of a paint context under which the editor's plain font is bound (the
// current font of a new context).
inline constexpr int32_t kEditorPlainFontId = 1;

// The editor windows' font: the built-in monospaced face at 12 points, and its font-table index
// (made on first use; negative when the table cannot make it).
FontKey EditorFontKey();
int32_t EditorFontIndex();

// The height of the column headers of a list window (0 without headers), from the controls
// that keep them; the client area of a list view reports it. Null: no list has headers.
using ListHeaderHeightSource = int32_t (*)(uint32_t window);
void SetListHeaderHeightSource(ListHeaderHeightSource source);

}  // namespace desktop
