// Window-object geometry: the small services that bridge an object's properties (its own units,
// font and border style) and its windows (frames, scroll bars, presentation spaces, system
// metrics): measuring text in the object's font, frame and border extents, docking against a
// side of the main frame, writing a font description into the font properties, the font-change
// notice, and the scroll bars of frames and control frames.
//
// The properties belong to the object model, a layer above; it reaches these services through
// ObjectGeometryHost, which it installs. Without one, objects have no properties: sizes are
// pixels, fonts cannot be realised and docking changes nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/error_codes.h"
#include "common/property_numbers.h"
#include "desktop/frontend/desktop_namespace.h"
#include "desktop/frontend/fonts/font_table.h"
#include "winsys/base/types.h"

namespace engine { struct WindowRecord; }

namespace desktop {

// Border styles (property 16).
enum BorderStyle : int32_t {
    kBorderNone = 0,
    kBorderSingle = 1,
    kBorderSizeable = 2,
    kBorderDouble = 3,
};

inline constexpr uint32_t WM_CTLFRAME_RELAYOUT = 0x1000 + 14;
// MeasureObjectText's answer when no presentation space can be had.
inline constexpr int32_t kMeasureNoSpace = 30;

class ObjectGeometryHost {
  public:
    virtual ~ObjectGeometryHost() = default;
    virtual int32_t GetIntProperty(WindowRecord* object, int32_t number) = 0;
    virtual void SetIntProperty(WindowRecord* object, int32_t number, int32_t value) = 0;
    virtual void SetStringProperty(WindowRecord* object, int32_t number,
                                   std::string_view value) = 0;
    // Scale mode 1 (twips) of the object's position, size and measures.
    virtual bool UsesTwips(WindowRecord* object) = 0;
    // The font the object's properties describe; false when it has none.
    virtual bool ObjectFontKey(WindowRecord* object, FontKey* key) = 0;
    // The combo box a part of a combo box belongs to (null for anything else).
    virtual WindowRecord* ComboBoxOf(WindowRecord* object) = 0;
    virtual bool RedrawEnabled(WindowRecord* object) = 0;
    // The main frame's dock-rectangle callback (pixels); false when none is set.
    virtual bool QueryDockRect(int32_t window_id, int32_t side, int32_t* x, int32_t* y,
                               int32_t* width, int32_t* height) = 0;
};

void SetObjectGeometryHost(ObjectGeometryHost* host);

// Letters: 'C' measure in the kept space (pixels), 'T' release it, 'I' keep a space with the
// object's font for later 'C' calls, 'M' measure in the object's units, other letters pixels.
int32_t MeasureObjectText(WindowRecord* object, std::string_view text, char letter);
int32_t GetObjectLineHeight(WindowRecord* object);
// The room the object's border and title bar take (and how much less than a sizeable frame
// with a title bar), in the object's units.
void GetObjectFrameExtent(WindowRecord* object, int32_t* x, int32_t* y);
void GetObjectBorderSize(WindowRecord* object, int32_t* x, int32_t* y);
// The same in pixels for a border style (the object-free core of the two above).
void FrameExtentPixels(int32_t border_style, int32_t* x, int32_t* y);
bool BorderSizePixels(int32_t border_style, int32_t* x, int32_t* y);
void SetObjectFontProps(const FontKey& key, WindowRecord* object);
void NotifyFontChanged(WindowRecord* object);
// An equal position sends nothing to the scroll bar.
void SetObjectScrollPos(WindowRecord* object, int32_t position, char letter);
int32_t GetObjectScrollMax(WindowRecord* object, char letter);
// Entry point of this interface; nothing in the editor calls it yet.
void InvalidateChildWindows(WindowRecord* object);
// The default-font hooks: no face, size 80, style 0; setting does nothing.
// The default-font built-ins keep their stored fonts themselves; these hooks change nothing there.
void QuerySystemFontHook(int32_t font_id, std::string* face, int32_t* size, int32_t* style);
int32_t SetSystemFontHook(int32_t font_id, std::string_view face, int32_t size, int32_t style);

}  // namespace desktop
