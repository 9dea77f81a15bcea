// The default colors as the running editor holds them: the 35 editor colors
// (DefaultColorTable) and their embedded-language counterparts (EmbeddedColorTable), read and
// changed through the API and the color built-in (247). Every change is also written to the
// color pool the painting uses, and what the color shows in is repainted.
//
// Color index: 1..35 an editor color, -1..-35 its embedded counterpart (pool entry 35 + k),
// any other positive index a pool entry taken at run time. Font flags are 0, 1, 2 or 8; 8 is
// stored as 3 because the pool keeps two bits.
#pragma once

#include <cstdint>

#include "engine/macro/modules/default_colors.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

class Interpreter;
struct ValueMemory;

// The pool the colors are written to (null: none; then only the tables change and only the
// default entries exist).
void InstallColorPool(ColorPoolSink* pool);
// Both tables back to the built-in defaults (start of a run).
void ResetDefaultColorTables();

// Sets the parts whose set flag is non-zero; 0, or -3015 "Invalid argument" for an index that
// names no color.
int NXSETDEFAULTCOLOR(int index, int foreground, int set_foreground, int background,
                      int set_background, int font_flags, int set_font_flags);
// The color's parts, the font flags in external form (8 for a stored 3); 0 or -3015.
int NXGETDEFAULTCOLOR(int index, int* foreground, int* background, int* font_flags);

// 247: index, then optional foreground, background and font-flag texts ("" or -1 keep the
// part); sets them, then gives "foreground background flags" (colors unsigned decimal). A
// set that fails halts the macro with its code.
int BuiltinDefaultColor(ValueMemory* vm, int32_t argc);
void OpDefaultColor(Interpreter& in);

}  // namespace engine
