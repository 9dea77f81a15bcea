/*
 * Collects an object's font properties into a font key, looks the key up in the font table and
 * sets the resulting font on the object's client window as a presentation parameter. Text boxes
 * take another path: their font parameter is removed and no key is built.
 */
#include "desktop/objects/windows/object_fonts.h"

#include <algorithm>
#include <cstring>

#include "common/object_types.h"
#include "desktop/frontend/fonts/font_services.h"
#include "desktop/frontend/windows/window_object_geometry.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/string_properties.h"
#include "engine/editing/window_record.h"
#include "winsys/base/constants.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

bool Flag(const WindowRecord* object, int32_t property) {
    return GetPropertyField(object->property_words, property) != 0;
}

}  // namespace

void InitFontKey(FontKey* key, std::string_view face, int32_t size, uint32_t style,
                 int32_t char_set) {
    *key = FontKey{};
    // One byte is held back so that the cleared key leaves a terminating zero; a longer face name
    // is cut off.
    const size_t length = std::min(face.size(), sizeof key->face - 1);
    // An empty view may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (length != 0) std::memcpy(key->face, face.data(), length);
    key->size = size;
    key->style = style;
    key->charSet = uint32_t(char_set);
}

void BuildObjectFontKey(const WindowRecord* object, FontKey* key) {
    uint32_t style = 0;
    if (Flag(object, kPropFontBold)) style |= kFontStyleBold;
    if (Flag(object, kPropFontItalic)) style |= kFontStyleItalic;
    if (Flag(object, kPropFontStrikeOut)) style |= kFontStyleStrikeOut;
    if (Flag(object, kPropFontUnderline)) style |= kFontStyleUnderline;
    if (Flag(object, kPropPrinterFont)) style |= kFontStylePrinter;
    // Only the low byte of the character set enters the key, so 0x1EE would count as 0xEE.
    InitFontKey(key, GetPropertyString(object, kPropFontFace),
                int32_t(GetPropertyField(object->property_words, kPropFontSize)), style,
                int32_t(GetPropertyField(object->property_words, kPropFontCharSet) & 0xFF));
}

// Returns 1 only when a font was set; 0 covers a missing window, a text box and a font that could
// not be found or added.
int32_t ApplyObjectFont(WindowRecord* object) {
    const winsys::Hwnd window = winsys::Hwnd(object->client_handle);
    if (window == 0) return 0;
    if (object->object_type == kTypeTextBox) {
        winsys::RemovePresParam(window, winsys::PP_FONTNAMESIZE);
        return 0;
    }
    FontKey key;
    BuildObjectFontKey(object, &key);
    const int32_t index = FindOrAddFont(key);
    // A negative index means there is no font, so it must not reach GetFontAttrs; the window then
    // keeps the font it has.
    const winsys::FontAttrs* attrs = index >= 0 ? GetFontAttrs(index) : nullptr;
    if (attrs == nullptr) return 0;
    SetWindowFontPresParam(window, attrs, FontRequestSize(key.size), 0, false);
    return 1;
}

}  // namespace desktop
