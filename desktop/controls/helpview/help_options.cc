/*
 * Loads the help viewer's settings from an ini file and keeps its font substitutions and indent
 * scale. ReadHelpOptions fills the translation lists and the settings before it works out the
 * scale, since ComputeHelpScale needs the translations and gives way to a scale set in the file.
 * TranslateHelpFont applies the lists to a font, and SetHelpFontStyle changes entries of the
 * screen list and lays the view out again. List 0 is for the screen, list 1 for the printer.
 */
#include "desktop/controls/helpview/help_options.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

#include "common/chars.h"
#include "common/small_file.h"
#include "common/suballoc.h"
#include "desktop/controls/helpview/help_device.h"
#include "desktop/controls/helpview/help_fonts.h"
#include "desktop/controls/helpview/help_view.h"
#include "desktop/frontend/fonts/font_matching.h"
#include "engine/display/coloring/ini_reader.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

constexpr size_t kNameChars = 99;
constexpr int32_t kLineBytes = 1024;
constexpr int32_t kNarrowScreen = 1024;
constexpr int32_t kHelpFontId = 1;

bool SameKey(std::string_view a, std::string_view b) {
    return a.size() == b.size() && CompareBytesNoCase(a.data(), b.data(), int32_t(a.size())) == 0;
}

// Splits off the text up to `delimiter` (the whole rest without one), trimmed.
std::string_view PopField(std::string_view* rest, char delimiter) {
    // Without the delimiter find gives npos, so substr takes the whole rest and later calls return
    // empty fields. The result points into the caller's buffer.
    const size_t at = rest->find(delimiter);
    const std::string_view field = rest->substr(0, at);
    *rest = at == std::string_view::npos ? std::string_view() : rest->substr(at + 1);
    return TrimBlanksAndTabs(field);
}

// A decimal number; anything else is 0.
int32_t Number(std::string_view text) {
    text = TrimBlanksAndTabs(text);
    // strtol needs a terminating zero, which a view need not have. Text left after the digits
    // makes the result 0: "12pt" gives 0, not 12.
    const std::string s(text);
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || end == nullptr || *end != 0) return 0;
    return int32_t(std::clamp<long>(v, INT32_MIN, INT32_MAX));
}

void ReadTranslations(HelpViewState& state, const char* text, int32_t length, const char* section,
                      bool printer) {
    const int32_t start = IniFindSection(text, uint32_t(length), section);
    if (start < 0) return;
    uint32_t position = uint32_t(start);
    std::vector<char> line(kLineBytes);
    while (IniNextRawLine(text, uint32_t(length), &position, line.data(), kLineBytes) == 0) {
        std::string_view rest(line.data());
        // For "Body, Helv, 10 = Arial, 9" the fields are name Body, face Helv, size 10, new face
        // Arial and new size 9; a missing size reads as 0. They point into the line buffer, which
        // the next turn overwrites, so AddHelpFontTranslation has to copy them.
        const std::string_view name = PopField(&rest, ',');
        const std::string_view face = PopField(&rest, ',');
        const int32_t size = Number(PopField(&rest, '='));
        const std::string_view new_face = PopField(&rest, ',');
        const int32_t new_size = Number(PopField(&rest, ','));
        AddHelpFontTranslation(state, printer, name, face, size, new_face, new_size);
    }
}

void ReadSettings(HelpViewState& state, const char* text, int32_t length) {
    const int32_t start = IniFindSection(text, uint32_t(length), "help options");
    if (start < 0) return;
    uint32_t position = uint32_t(start);
    std::vector<char> line(kLineBytes);
    while (IniNextRawLine(text, uint32_t(length), &position, line.data(), kLineBytes) == 0) {
        std::string_view rest(line.data());
        const std::string_view key = PopField(&rest, '=');
        std::string_view value = rest;
        if (SameKey(key, "Scale Mul")) {
            state.scale_mul = Number(PopField(&value, ','));
            // Either scale key alone is enough to keep ComputeHelpScale from replacing the two
            // numbers.
            state.scale_set = true;
        } else if (SameKey(key, "Scale Div")) {
            state.scale_div = Number(PopField(&value, ','));
            state.scale_set = true;
        } else if (SameKey(key, "SearchForTopicsContaining")) {
            state.search_for_topics_containing = uint8_t(Number(value));
        } else if (SameKey(key, "ShowWordsThat")) {
            state.show_words_that = uint8_t(Number(value));
        }
    }
}

int32_t ScreenWidth() {
    winsys::Rect r;
    return winsys::QueryWindowRect(winsys::kDesktop, &r) ? r.Width() : 0;
}

// Width in twips of `text` in a bold face at a size, italic or not; false when the font
// cannot be had.
bool MeasureTwips(HelpViewState& state, const std::string& face, int32_t size, bool italic,
                  std::string_view text, int64_t* twips) {
    // Without a presentation space nothing can be measured, and ComputeHelpScale then leaves the
    // scale as it was.
    if (state.paint.state == nullptr || state.paint.state->ps == 0) return false;
    LogFontRecord request;
    InitLogFont(&request, face.c_str(), size, 700, italic ? 2u : 0u, 0, 0, 0, 0, 1, 0, 0, 0);
    winsys::FontAttrs attrs;
    if (MatchLogicalFont(&attrs, &request, false) == 0) return false;
    const winsys::FontAttrs previous = SelectLogicalFont(&state.paint, attrs, kHelpFontId);
    int32_t overhang = 0;
    const int32_t width = QueryTextBoxWidths(&state.paint, text.data(), int32_t(text.size()),
                                             &overhang);
    // The former font goes back before returning, so that measuring does not change the font the
    // view draws with. The width is then turned into twips: 60 pixels at 96 per inch give 900.
    SelectLogicalFont(&state.paint, previous, kHelpFontId);
    *twips = int64_t(width) * kTwipsPerInch / std::max(1, HelpDeviceResolution().x);
    return true;
}

}  // namespace

void AddHelpFontTranslation(HelpViewState& state, bool printer, std::string_view name,
                            std::string_view face, int32_t size, std::string_view new_face,
                            int32_t new_size) {
    HelpFontTranslation t;
    t.name = std::string(name.substr(0, kNameChars));
    t.face = std::string(face.substr(0, kHelpFaceNameChars));
    t.size = size;
    t.new_face = std::string(new_face.substr(0, kHelpFaceNameChars));
    t.new_size = new_size;
    state.translations[printer ? 1 : 0].push_back(std::move(t));
}

void TranslateHelpFont(const HelpViewState& state, bool printer, std::string* face,
                       int32_t* size) {
    for (const HelpFontTranslation& t : state.translations[printer ? 1 : 0]) {
        // The first match wins and a size of 0 matches any size, so an entry for one size must
        // come before the general entry for its face. The new face is not looked up again.
        if (!SameFaceName(t.face, *face) || (t.size != 0 && t.size != *size)) continue;
        *face = t.new_face;
        if (t.new_size != 0) *size = t.new_size;
        return;
    }
}

int32_t ReadHelpOptions(HelpViewState& state, std::string_view file_name) {
    const std::string name(file_name);
    char* text = nullptr;
    int32_t length = 0;
    const int rc = ReadWholeFile(name.c_str(), &text, &length, false);
    if (rc != 0) return rc;
    // A width of exactly 1024, or 0 from a failed query, takes the second section.
    const char* screen = ScreenWidth() > kNarrowScreen ? "help font translations 12"
                                                       : "help font translations 10";
    ReadTranslations(state, text, length, screen, false);
    ReadTranslations(state, text, length, "Help Printer translations", true);
    ReadSettings(state, text, length);
    ComputeHelpScale(state);
    PoolFree(text);
    return 0;
}

int32_t SetHelpFontStyle(HelpViewState& state, std::string_view argument) {
    std::string_view rest = argument;
    const std::string name(PopField(&rest, ',').substr(0, kNameChars));
    const std::string face(PopField(&rest, ',').substr(0, kHelpFaceNameChars));
    const int32_t size = Number(PopField(&rest, ','));
    for (HelpFontTranslation& t : state.translations[0]) {
        // The name is compared with the entry's first field, not with a face, and every entry of
        // that name changes. An unknown name changes none, and the call still returns 0.
        if (!SameKey(t.name, name)) continue;
        t.new_face = face;
        t.new_size = size;
    }
    // The order matters: the scale is measured with the new font, and the old fonts must be
    // forgotten before the layout measures text again.
    ComputeHelpScale(state);
    ForgetHelpFonts(state);
    RelayoutHelpKeepingPosition(state);
    return 0;
}

void ComputeHelpScale(HelpViewState& state) {
    if (state.scale_set) return;
    const HelpFontTranslation* reference = nullptr;
    for (const HelpFontTranslation& t : state.translations[0]) {
        if (SameKey(t.name, "Help Default")) {
            reference = &t;
            break;
        }
    }
    if (reference == nullptr) return;
    int64_t a = 0, b = 0;
    // The scale is written only after both texts are measured, so a failure cannot leave half of
    // it changed.
    if (!MeasureTwips(state, reference->new_face, reference->new_size, true, "Applies To", &a) ||
        !MeasureTwips(state, reference->new_face, reference->new_size, false,
                      "Selecting Text And Operating On Selected Text", &b))
        return;
    state.scale_mul = int32_t(a);
    state.scale_div = 900;
    // Takes the larger of a / 900 and b / 4600, compared by cross-multiplying in 64 bits. With a
    // 945 and b 5060, 4347000 is less than 4554000, so the scale becomes 5060 / 4600, which is 1.1
    // against 1.05.
    if (a * 4600 < b * 900) {
        state.scale_mul = int32_t(b);
        state.scale_div = 4600;
    }
}

}  // namespace desktop
