// Face-name translations: the system font names other platforms use, and the three tables of
// substitutions read from the ini file.
//
// Tables: 0 "font translations" (screen fonts of the font table), 1 "printer translations"
// (fonts the print engine picks), 2 "Screen translations" (printer fonts shown on the screen).
// A row maps a source face and size (tenths of a point; 0 any) to a target face and size
// (0 keep); the first row in order that matches wins.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

inline constexpr int kFaceNameBytes = 32;  // with the terminating zero

// 0, or 1 when no row could be had. Faces are cut to 31 characters.
int AddFontTranslation(int kind, const char* sourceFace, int32_t sourceSize,
                       const char* targetFace, int32_t targetSize);
// `face` is a 32-byte buffer; face and size change when a row matches.
void TranslateFontBySubstitution(int kind, char* face, int32_t* size);
// The system names first ("MS Sans Serif" and "System" also take the default proportional
// size); only when none applied, the table of `kind`. Answers 0.
int TranslateFontName(int kind, void* attrsOut, char* face, int32_t* size, void* a, void* b,
                      void* c, void* d);
// The API's form: the four further argument words are taken and not used.
extern "C" int NXGUIXLATFONT(int kind, void* attrsOut, char* face, int32_t* size, int a, int b,
                             int c, int d);
// "OEM Fixed Font", "System Fixed Font", "Fixed-OEM", "ANSI Fixed Font", "Fixed-ANSI" become
// "System Monospaced"; "System" and "MS Sans Serif" "System Proportional" (any case). Answers
// whether the name was one of them; `proportional` says which kind it was.
bool TranslateFontFaceName(char* face, bool* proportional = nullptr);
// Empties the three tables (for tests that start again).
void ResetFontTranslations();

}  // namespace desktop
