// Help options: the font translations of a viewer (one list for the screen, one for the
// printer), the layout scale, and the defaults of the word query, read from a help options
// file; the "fontstyle" change of screen translations; and the scale derived from a reference
// font when the options file sets none.
//
// Options file (ini form: "[section]" lines found without regard to case, ';' comments):
//   [help font translations 10]   screen translations, screens at most 1024 pixels wide
//   [help font translations 12]   screen translations, wider screens
//   [Help Printer translations]   printer translations
//   [help options]                Scale Mul, Scale Div, SearchForTopicsContaining, ShowWordsThat
// A translation line is  name,face,size=newface,newsize  (sizes in tenths of a point; a
// missing or non-numeric number is 0).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "desktop/controls/helpview/help_view_state.h"
#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

// Appends a translation to the screen (printer false) or printer list.
void AddHelpFontTranslation(HelpViewState& state, bool printer, std::string_view name,
                            std::string_view face, int32_t size, std::string_view new_face,
                            int32_t new_size);

// The first translation of the device whose face equals `face` (any case) and whose size is 0
// or `size` replaces the face, and the size unless its new size is 0.
void TranslateHelpFont(const HelpViewState& state, bool printer, std::string* face,
                       int32_t* size);

// Reads a help options file: 0, or the error of reading it (nothing changes then).
int32_t ReadHelpOptions(HelpViewState& state, std::string_view file_name);

// "fontstyle": the argument "name,face,size" gives every screen translation of that name the
// face and size as its new ones; the scale is derived again, fonts are realised anew, and the
// topic is laid out again keeping its first visible text. 0.
int32_t SetHelpFontStyle(HelpViewState& state, std::string_view argument);

// Unless an options file set the scale: from the first screen translation named "Help
// Default", Scale Mul / Scale Div make the file's twips fit that font (measured on "Applies
// To" in bold italic and on a long title in bold).
void ComputeHelpScale(HelpViewState& state);

}  // namespace desktop
