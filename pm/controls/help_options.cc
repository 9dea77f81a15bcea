/*
 * Keeps font replacements in two lists per help view, one for the printer and one for the screen,
 * searched in the order they were added; the first match wins.
 */
#include "pm/controls/help_options.h"

#include "pm/frontend/font_matching.h"

namespace {

constexpr size_t kNameChars = 99;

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
        // An entry with size 0 matches the face at any size.
        if (!SameFaceName(t.face, *face) || (t.size != 0 && t.size != *size)) continue;
        *face = t.new_face;
        // A new size of 0 changes only the face.
        if (t.new_size != 0) *size = t.new_size;
        return;
    }
}
