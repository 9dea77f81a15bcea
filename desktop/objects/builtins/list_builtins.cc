/*
 * Fills the current view with stack trace, font or name lines, and answers questions about fonts.
 * The built-ins that fill a view check their arguments first, then create a ViewFiller, halt if it
 * has no view, feed it lines and end with Finish, which redisplays the view and reports the first
 * insertion error. Stack frames and fonts reach the filler through callbacks, while names are
 * collected into a vector beforehand. The font checks share one path from option letters to type
 * bits and leave the view alone.
 */
#include "desktop/objects/builtins/list_builtins.h"

#include <cstring>
#include <string_view>

#include "common/chars.h"
#include "common/error_codes.h"
#include "desktop/frontend/fonts/font_services.h"
#include "desktop/frontend/fonts/font_translation.h"
#include "desktop/objects/object_roles.h"
#include "desktop/objects/properties/property_dispatch.h"
#include "engine/editing/cursor/cursor_rows.h"
#include "engine/editing/cursor/line_primitives.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/refresh_flags.h"
#include "engine/editing/window_call.h"
#include "engine/editing/window_record.h"
#include "engine/macro/builtins/builtin_argument_cells.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/names_table.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

// Font options by position: S 1 (screen), P 2 (printer), F 4 (fixed pitch only), X 8 (no extra
// names, sizes as cell boxes), C 16.
constexpr char kFontLetters[] = "SPFXC";
// The same order as kFontLetters, so a letter has the same bit in both; C is refused here.
constexpr char kFontCheckLetters[] = "SPFX";
constexpr int32_t kFontScreen = 0x1;
constexpr int32_t kFontPrinter = 0x2;
// Leaves out C, which 392 accepts but does not pass on.
constexpr int32_t kFontListFlags = 0xF;  // what the font enumeration takes

constexpr uint32_t kDefaultNamesMask = 0x11;  // procedures and commands
constexpr uint32_t kListedOnlyWhileDefined = kNameProcedure | kNameCommand;
// Compared with the whole mask, not tested as a bit: the default 0x11 includes commands and still
// turns dashes into underscores.
constexpr uint32_t kDashesKeptMask = kNameCommand;
constexpr int32_t kRefreshWholeView = 3;

// Option letters of a cell; S added when neither S nor P is given. -3015 for a letter outside
// the alphabet.
int32_t FontOptionBits(ValueMemory* vm, int32_t cell, const char* alphabet) {
    // A cell of 0 stands for an argument that was not given.
    int32_t bits = 0;
    if (cell != 0) {
        LstrWork text;
        text.assign(TrimBlanks(CellText(vm, cell)));
        bits = OptionLettersToBits(text, alphabet);
        if (bits < 0) return kErrInvalidArgument;
    }
    // "F" gives 0x4 | 0x1 = 0x5, while "PF" stays 0x6.
    if ((bits & (kFontScreen | kFontPrinter)) == 0) bits |= kFontScreen;
    return bits;
}

// The font services' flags of a check: 1 translate the other platform's names (screen), 2 the
// printer.
uint32_t FontCheckFlags(int32_t bits) {
    // F and X are dropped here: bits 0x5 give 1, and 0xF gives 3.
    return ((bits & kFontScreen) ? 1u : 0u) | ((bits & kFontPrinter) ? 2u : 0u);
}

// The list-filling pattern around `fill`, which inserts through the given inserter; rc = 0 or
// the first insertion error. Halts with -2073 when the current object has no view.
class ViewFiller {
  public:
    // Object and cursor row are taken once, here. Callers must test HasView before they insert or
    // finish.
    explicit ViewFiller(ValueMemory* vm) : vm_(vm), window_(CurrentWindow()) {
        view_ = TextView(window_);
        if (view_ != nullptr) row_ = view_->cursor_row;
    }
    bool HasView() const { return view_ != nullptr; }
    WindowRecord* window() const { return window_; }
    // Inserts the line after the cursor line; the first error is kept and stops the list.
    void Insert(std::string_view line) {
        // The callbacks return nothing, so a walk cannot be stopped; after an error its remaining
        // lines are passed over instead.
        if (status_ != 0) return;
        status_ = InsertLineAfterCursor(line.data(), int64_t(line.size()));
        if (status_ == 0) ++row_;
    }
    // Runs after an error too, so that the lines already inserted are shown. The row counts only
    // those: from row 4, three lines lead to row 7.
    int Finish() {
        MarkViewRefresh(view_, kRefreshWholeView);
        SetCursorRow(window_, row_, 0);
        return SetMacroRc(vm_, status_);
    }

  private:
    ValueMemory* vm_;
    WindowRecord* window_;
    PositionRecord* view_ = nullptr;
    int32_t row_ = 0;
    int32_t status_ = 0;
};

// The context must be the ViewFiller handed to the enumeration, since the cast checks nothing.
void InsertFontName(const lstr* text, void* context) {
    static_cast<ViewFiller*>(context)->Insert(text->view());
}

void InsertTraceLine(void* context, std::string_view line) {
    static_cast<ViewFiller*>(context)->Insert(line);
}

// Face name of a cell, cut to what a face can hold.
std::string FaceName(ValueMemory* vm, int32_t cell) {
    std::string face = CellText(vm, cell);
    // One byte is left for the closing zero, which FaceTypeFlags relies on when it copies the name
    // into a zeroed array of kFaceNameBytes.
    if (face.size() >= size_t(kFaceNameBytes)) face.resize(kFaceNameBytes - 1);
    return face;
}

// The type bits of a face for the checks, with the other platform's names translated first
// when screen fonts are asked for.
uint32_t FaceTypeFlags(ValueMemory* vm, int32_t face_cell, int32_t bits) {
    // Gives 0 when no font is found, which 438 turns into its 0 and 437 pushes as it is.
    if (!winsys::IsInitialized()) return 0;  // no window system, no fonts
    char face[kFaceNameBytes] = {};
    const std::string name = FaceName(vm, face_cell);
    std::memcpy(face, name.data(), name.size());
    // Translates in place, before the lookup; with P alone the name is looked up as given.
    if (bits & kFontScreen) TranslateFontFaceName(face);
    return FontTypeFlags(face, FontCheckFlags(bits));
}

// Handle 0 means the current object. Template handles are sorted out before the window test, as
// they are looked up in their own way.
bool IsControlReference(Interpreter& in, int32_t handle) {
    if (handle == 0) return CurrentWindow() != nullptr;
    if (IsTemplateHandle(handle)) return IsExistingTemplateHandle(in, handle);
    return handle > 0 && IsWindowIdValid(handle);
}

}  // namespace

// Walks the names table from match to match, filters each entry, and copies the name before
// changing it, so the table keeps its dashes.
std::vector<std::string> NamesListLines(Interpreter& in, uint32_t mask, const std::string& prefix) {
    // Names are stored with dashes, so a prefix such as my_ must become my- to match.
    std::string stored = prefix;
    for (char& c : stored) {
        if (c == '_') c = '-';
    }
    LstrWork prefix_text;
    prefix_text.assign(stored);
    const uint32_t template_kind = mask & kNameObjectTypeBits;
    std::vector<std::string> lines;
    // The search resumes after the index it is given: 0 starts it, and a result of 0 ends it. An
    // empty prefix is passed as null.
    for (int32_t index = FindNextNameMatch(in.names, prefix.empty() ? nullptr : prefix_text.get(),
                                           0, mask);
         index != 0;
         index = FindNextNameMatch(in.names, prefix.empty() ? nullptr : prefix_text.get(), index,
                                   mask)) {
        const NameEntry* entry = GetNameEntry(in.names, index);
        if (entry == nullptr) continue;
        if ((entry->kind & kListedOnlyWhileDefined) && in.GetDefiningModule(index) == 0) continue;
        // Only templates are held to the object type; other kinds picked by the same mask pass.
        // Mask 0x1400 is 0x400 with type 2 in bits 11-15 (2 << 11 = 0x1000), so it lists templates
        // of type 2.
        if ((mask & kNameForm) && (entry->kind & kNameForm) &&
            (entry->kind & kNameObjectTypeBits) != template_kind) {
            continue;
        }
        std::string name(EntryName(in.names, *entry));
        // With mask 0x11 the entry my-proc is listed as my_proc; with 0x10 it stays my-proc.
        if (!(entry->kind & kNamePicture) && mask != kDashesKeptMask) {
            for (char& c : name) {
                if (c == '-') c = '_';
            }
        }
        lines.push_back(" " + name);
    }
    return lines;
}

int WriteStackTraceBuiltin(Interpreter& in, int32_t argc) {
    ValueMemory* vm = in.vm;
    int32_t cells[3] = {};
    PopArgumentCells(vm, argc, cells, 3);
    // Arguments left out keep these values, so a call with none shows the trace and writes no
    // file.
    int32_t values[3] = {0, 1, 0};  // to file, show, error code
    for (int32_t i = 0; i < argc && i < 3; ++i) {
        if (CellNumber(vm, cells[i], &values[i]) != 0) {
            return HaltValueError(vm, kErrInvalidNumberArgument);
        }
    }
    in.WriteStackTrace(values[0] != 0, values[1] != 0, values[2], 0, nullptr);
    return 0;
}

int InsertStackTraceBuiltin(Interpreter& in, int32_t argc) {
    ValueMemory* vm = in.vm;
    int32_t cells[1] = {};
    PopArgumentCells(vm, argc, cells, 1);
    int32_t skip = 0;
    if (argc >= 1 && CellNumber(vm, cells[0], &skip) != 0) {
        return HaltValueError(vm, kErrInvalidNumberArgument);
    }
    // The filler is passed on as the callback's context and must outlive the walk, which it does
    // as a local of this call.
    ViewFiller filler(vm);
    if (!filler.HasView()) return HaltValueError(vm, kErrNotAllowedOnObject);
    in.WalkFrames(&InsertTraceLine, &filler, skip, IsEditorView(filler.window()));
    return filler.Finish();
}

int FontListBuiltin(Interpreter& in, int32_t argc) {
    ValueMemory* vm = in.vm;
    int32_t cells[3] = {};
    PopArgumentCells(vm, argc, cells, 3);
    const int32_t bits = FontOptionBits(vm, argc >= 1 ? cells[0] : 0, kFontLetters);
    if (bits < 0) return HaltValueError(vm, bits);
    ViewFiller filler(vm);
    if (!filler.HasView()) return HaltValueError(vm, kErrNotAllowedOnObject);
    const std::string face = argc >= 2 ? FaceName(vm, cells[1]) : std::string();
    // Comes after the view test, so an object without a view still halts; otherwise the list is
    // empty and the result is 0.
    if (!winsys::IsInitialized()) return filler.Finish();  // no window system, no fonts
    // An empty face counts as none given.
    EnumFontNames(uint32_t(bits & kFontListFlags), face.empty() ? nullptr : face.c_str(),
                  &InsertFontName, &filler);
    return filler.Finish();
}

int FontExistsBuiltin(Interpreter& in, int32_t argc) {
    ValueMemory* vm = in.vm;
    int32_t cells[2] = {};
    PopArgumentCells(vm, argc, cells, 2);
    const int32_t bits = FontOptionBits(vm, argc >= 2 ? cells[1] : 0, kFontCheckLetters);
    if (bits < 0) return HaltValueError(vm, bits);
    if (argc < 1) return HaltValueError(vm, kErrInvalidArgument);
    return PushInt(vm, FaceTypeFlags(vm, cells[0], bits) != 0 ? 1 : 0);
}

int FontKindBuiltin(Interpreter& in, int32_t argc) {
    ValueMemory* vm = in.vm;
    int32_t cells[2] = {};
    PopArgumentCells(vm, argc, cells, 2);
    const int32_t bits = FontOptionBits(vm, argc >= 2 ? cells[1] : 0, kFontCheckLetters);
    if (bits < 0) return HaltValueError(vm, bits);
    if (argc < 1) return HaltValueError(vm, kErrInvalidArgument);
    return PushInt(vm, int32_t(FaceTypeFlags(vm, cells[0], bits)));
}

// Pushes 0 when the first argument is a number that refers to an existing object or template, and
// -1 otherwise; only a bad option letter halts the macro.
int ControlFontListBuiltin(Interpreter& in, int32_t argc) {
    ValueMemory* vm = in.vm;
    int32_t cells[3] = {};
    PopArgumentCells(vm, argc, cells, 3);
    if (argc >= 3 && FontOptionBits(vm, cells[2], kFontCheckLetters) < 0) {
        return HaltValueError(vm, kErrInvalidArgument);
    }
    int32_t handle = 0;
    const bool named = argc >= 1 && CellNumber(vm, cells[0], &handle) == 0;
    return PushInt(vm, named && IsControlReference(in, handle) ? 0 : -1);
}

int NamesListBuiltin(Interpreter& in, int32_t argc) {
    ValueMemory* vm = in.vm;
    int32_t cells[2] = {};
    PopArgumentCells(vm, argc, cells, 2);
    int32_t mask = int32_t(kDefaultNamesMask);
    if (argc >= 1 && CellNumber(vm, cells[0], &mask) != 0) {
        return HaltValueError(vm, kErrInvalidNumberArgument);
    }
    const std::string prefix = argc >= 2 ? CellText(vm, cells[1]) : std::string();
    ViewFiller filler(vm);
    if (!filler.HasView()) return HaltValueError(vm, kErrNotAllowedOnObject);
    // The list is complete before the first line goes in, so the inserting cannot disturb the walk
    // through the names table.
    for (const std::string& line : NamesListLines(in, uint32_t(mask), prefix)) filler.Insert(line);
    return filler.Finish();
}

}  // namespace desktop
