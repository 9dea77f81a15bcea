// Scheduling the entry procedures of modules at start and when a macro file runs as a command:
// a new interpreter level is opened and the entries' frames are pushed; the dispatch loop then
// runs them, last pushed first. So every module's definit runs before the defmain that was
// pushed before it, and defload between the two.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/storage/engine_namespace.h"

namespace engine {

class Interpreter;

// Header offsets of the entries in a module image.
inline constexpr int32_t kEntryDefmain = 16;
inline constexpr int32_t kEntryDefinit = 18;
inline constexpr int32_t kEntryDefload = 22;

// Pushes the entry of the loaded modules (those with data in memory) in names-table order, or
// only of the first having it; defmain gets the argument text as its one argument, the others
// none. 0, or -3010 when a push fails.
int32_t RunEntryInAllModules(Interpreter& in, int32_t entry, bool first_only,
                             std::string_view argument);

// Opens a level and pushes the start-up frames (see the .cc): for one module (`single`) its
// defmain and definit, the level unloading the module when its run ends; otherwise defmain
// (defload for a module file) of the first module having it and definit of every module.
// 0, -3001 "No main entry point" (single, without defmain) or -3010.
int32_t RunStartupEntries(Interpreter& in, std::string_view argument, bool single, int32_t module,
                          bool module_file);

}  // namespace engine
