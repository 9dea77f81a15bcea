/*
 * Gives macros the numbered default fonts and the font selection dialog. Both built-ins take and
 * answer fonts as strings, which ParseFontString and FormatFontString convert to and from a
 * FontChoice. A bad number or font string halts before a font is set or a dialog shown.
 */
#include "engine/macro/builtins/system/default_font_builtins.h"

#include <string>

#include "common/error_codes.h"
#include "engine/macro/builtins/builtin_argument_cells.h"
#include "engine/macro/builtins/window_system_services.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/modules/default_fonts.h"

namespace engine {

namespace {

constexpr int32_t kDefaultDialogFlags = 1;
// Does double duty: the dialog gets it among the flags, and it also selects the form of the
// answered string.
constexpr int32_t kDialogExtraFlag = 0x100;

int PushText(ValueMemory* vm, const std::string& text) {
    return PushBytes(vm, text.data(), int32_t(text.size()));
}

// The API takes tenths of a point; a cell size goes as it is.
int32_t ApiSize(int32_t size) {
    // 12 points become 120; BuiltinDefaultFont undoes this when it reads the font back.
    return IsCellSize(size) ? size : size * 10;
}

}  // namespace

int BuiltinDefaultFont(ValueMemory* vm, int32_t argc) {
    int32_t cells[2] = {};
    PopArgumentCells(vm, argc, cells, 2);
    int32_t number = 0;
    if (argc < 1) return HaltValueError(vm, kErrInvalidArgument);
    if (const int32_t status = CellNumber(vm, cells[0], &number)) return HaltValueError(vm, status);
    // The number is checked before the font string, so an unknown font halts with the argument
    // error whatever the string holds.
    if (FindDefaultFont(number) == nullptr) return HaltValueError(vm, kErrInvalidArgument);
    if (argc >= 2) {
        FontChoice font;
        if (const int32_t status = ParseFontString(CellText(vm, cells[1]), &font)) {
            return HaltValueError(vm, status);
        }
        NXSETDEFAULTFONT(number, font.face.c_str(), ApiSize(font.size), font.style, font.third);
    }
    // The font is read back even right after being set, so the answer shows what is stored and not
    // what was asked for. The extra byte holds the terminating zero.
    char face[kDefaultFontFaceMax + 1] = {};
    FontChoice font;
    NXGETDEFAULTFONT(number, face, int(sizeof face), &font.size, &font.style, &font.third);
    font.face = face;
    if (!IsCellSize(font.size)) font.size /= 10;
    return PushText(vm, FormatFontString(font, false));
}

// Both arguments are optional. A font string fills in the choice the dialog is given; otherwise it
// gets a default-constructed one.
int BuiltinFontDialog(ValueMemory* vm, int32_t argc) {
    int32_t cells[2] = {};
    PopArgumentCells(vm, argc, cells, 2);
    int32_t flags = kDefaultDialogFlags;
    if (argc >= 1) {
        if (const int32_t status = CellNumber(vm, cells[0], &flags))
            return HaltValueError(vm, status);
    }
    FontChoice font;
    if (argc >= 2) {
        if (const int32_t status = ParseFontString(CellText(vm, cells[1]), &font)) {
            return HaltValueError(vm, status);
        }
    }
    // Any nonzero result of the dialog is answered with an empty string and does not halt the
    // macro, so the caller has to test for it.
    if (WindowSystem().ShowFontDialog(uint32_t(flags), &font) != 0) return PushZString(vm, "");
    return PushText(vm, FormatFontString(font, (flags & kDialogExtraFlag) != 0));
}

void OpDefaultFont(Interpreter& in) {
    BuiltinDefaultFont(in.vm, in.FetchByte());
}

void OpFontDialog(Interpreter& in) {
    BuiltinFontDialog(in.vm, in.FetchByte());
}

}  // namespace engine
