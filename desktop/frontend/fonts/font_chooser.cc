/*
 * Runs the font dialog and converts between its request, logical font records and the caller's
 * face, size and style. ChooseFont enters the current font in the font table, makes a logical font
 * of it and passes that to FontDialog, which offers the faces of the screen list and writes the
 * choice back. The caller's face, size and character set are replaced only after the dialog was
 * confirmed.
 */
#include "desktop/frontend/fonts/font_chooser.h"

#include <cstring>
#include <string>

#include "common/error_codes.h"
#include "desktop/frontend/fonts/font_table.h"
#include "winsys/controls/font_dialog.h"

namespace desktop {

namespace {

// The conditions add up: with both 0x800 and 0x20000 set no entry passes, since one drops the
// outline faces and the other all the rest.
bool Offered(const FontListEntry& e, uint32_t flags) {
    if ((flags & 0x4000) && !(e.type & 1)) return false;
    if ((flags & 0x20000) && !e.outline) return false;
    if ((flags & 0x800) && e.outline) return false;
    return true;
}

}  // namespace

int FontDialog(int32_t* sizeOut, const char* title, bool printer, winsys::Hwnd owner,
               LogFontRecord* request, uint32_t flags, uint32_t foreground, uint32_t background) {
    winsys::FontAttrs matched;
    // Matching translates the face name inside the record it is given, so it gets a copy and the
    // request stays unchanged if the dialog is cancelled.
    LogFontRecord probe = *request;
    MatchLogicalFont(&matched, &probe, printer);
    const FontList* list = EnumPSFonts(nullptr);
    if (!list) return 0;
    winsys::FontDialogRequest dialog;
    dialog.title = title ? title : "";
    for (const FontListEntry& e : *list) {
        if (!Offered(e, flags)) continue;
        bool seen = false;
        // The list can hold a face several times, for instance once per bitmap size; the dialog
        // shows it once.
        for (const std::string& f : dialog.faces) seen = seen || f == e.face;
        if (!seen) dialog.faces.push_back(e.face);
    }
    dialog.face = matched.face;
    // Sizes are tenths of a point. A request with only a cell height is converted: at a resolution
    // of 96, height 16 gives 120, or 12 points. With neither, 10 points are proposed.
    dialog.pointSize =
        request->pointSize > 0
            ? request->pointSize
            : (request->height ? request->height * 720 / winsys::kScreenFontResolution : 100);
    dialog.selection = matched.selection;
    dialog.foreground = foreground;
    dialog.background = background;
    dialog.owner = owner;
    if (!winsys::FontDialog(&dialog)) return 0;
    // The dialog returns only a name, so the list is asked again whether the face is scalable. If
    // so, the outline precision makes later matching take the outline face.
    bool outline = false;
    for (const FontListEntry& e : *list)
        if (e.face == dialog.face && e.outline) outline = true;
    uint16_t sel = dialog.selection;
    LogFontRecord chosen;
    InitLogFont(&chosen, dialog.face.c_str(), dialog.pointSize,
                (sel & winsys::FATTR_SEL_BOLD) ? 700 : 400,
                ((sel & winsys::FATTR_SEL_ITALIC) ? 2u : 0u) |
                    ((sel & winsys::FATTR_SEL_UNDERSCORE) ? 8u : 0u) |
                    ((sel & winsys::FATTR_SEL_STRIKEOUT) ? 4u : 0u),
                0, 0, 0, 0, 1, outline ? kOutlinePrecision : 0, 0, 0);
    *request = chosen;
    if (sizeOut) *sizeOut = dialog.pointSize;
    return 1;
}

int32_t ChooseFont(uint32_t flags, lstr* face, int32_t faceCapacity, int32_t* size,
                   uint32_t* style, uint32_t* charSet, uint32_t sampleRgb) {
    // Set before the lookup, because the style is part of the font key. This bit changes in the
    // caller's style even when the dialog is then cancelled.
    if (flags & 2)
        *style |= kFontStylePrinter;
    else
        *style &= ~kFontStylePrinter;
    FontKey key;
    std::string name(face->view());
    std::strncpy(key.face, name.c_str(), sizeof key.face - 1);
    key.size = *size;
    key.style = *style;
    key.charSet = *charSet;
    int32_t index = FindOrAddFont(key);
    if (index < 0) return kErrNotEnoughMemory;
    LogFontRecord request;
    // Whole points become tenths, 12 giving 120; a negative cell size is passed on unchanged for
    // InitLogFont to unpack.
    FontAttrsToLogFont(*GetFontAttrs(index), &request, *size < 0 ? *size : *size * 10);
    // Puts the caller's own face name back in place of the table's. The record was zeroed, so a
    // name cut to fit still ends in a zero.
    std::strncpy(request.face, name.c_str(), sizeof request.face - 1);
    int32_t chosenSize = 0;
    if (!FontDialog(&chosenSize, "Font", (*style & kFontStylePrinter) != 0, 0, &request, flags,
                    sampleRgb, 0xFFFFFF))
        return kErrSystemCallFailed;
    CopyZToLstr(face, request.face, faceCapacity);
    *size = chosenSize;
    *style = (request.weight > 400 ? kFontStyleBold : 0u) |
             (request.italic ? kFontStyleItalic : 0u) | (request.underline ? kFontStyleUnderline : 0u) |
             (request.strikeOut ? kFontStyleStrikeOut : 0u) |
             ((flags & 2) ? kFontStylePrinter : 0u);
    *charSet = request.charSet;
    return 0;
}

}  // namespace desktop
