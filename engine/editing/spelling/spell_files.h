// Opening the spell checker: where its files are found, loading them all, reloading one when
// its name changes, and saving the user dictionaries.
//
// Places: the main dictionary's name is searched along VURIZORAVA and then PATH and made
// absolute. The directory D is the configuration directory ($NORVEXCONFIG, else
// $XDG_CONFIG_HOME/norvex, else ~/.config/norvex), or the main dictionary's directory when
// none of these is set. The common list and the user dictionaries are searched the same way;
// one that is not found is named inside D (a user dictionary that does not exist yet is
// created there by its first save). Paths are at most 255 characters.
#pragma once

#include <cstdint>
#include <string>

#include "engine/editing/spelling/spell_checker.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// Finds the files and loads them; on success copies options R and U from the spell option word
// and marks the checker open. The status of the load.
int OpenSpellChecker(SpellChecker* checker);
// Opens the checker when it is not open yet; 0 or the status of the opening.
int EnsureSpellCheckerOpen(SpellChecker* checker);

// The absolute path of a spell file: found along VURIZORAVA and PATH, else `name` inside
// `directory` (empty: only the search). Empty when it does not fit 255 characters.
std::string FindSpellFile(const std::string& name, const std::string& directory);
// The configuration directory; empty when none is known.
std::string SpellConfigDirectory();
// The directory D: the configuration directory, else the main dictionary's.
std::string SpellDataDirectory(const SpellChecker* checker);

// Loads the user dictionaries (an empty path leaves a list as it is); a failure of list 1
// returns before list 2 is loaded.
int LoadUserDictionaries(SpellChecker* checker, const char* path1, const char* path2);
// Writes both user dictionaries, each to the path given or else to its own file. The first
// failure's status; the other list is still written.
int SaveUserDictionaries(SpellChecker* checker, const char* path1, const char* path2);
// Reloads one store from a new path: which is '1', '2', 'C' or 'M'.
int ReloadSpellFile(SpellChecker* checker, const char* path, char which);
// The file a letter names: C the common list, M the main dictionary, 1 and 2 the user
// dictionaries.
SpellFile SpellFileOfLetter(char which);
// Reloads one store from the file its current name finds (which as for ReloadSpellFile).
int ReloadNamedSpellFile(SpellChecker* checker, char which);

}  // namespace engine
