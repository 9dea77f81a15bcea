// Backup names: where the previous version of a saved file is kept.
//
// Three rules (the backup mode, chosen by the save options):
//   - mirrored tree (the default): below a backup root, the file's absolute path without its
//     leading "/" ("/src/main.c" -> ROOT/src/main.c); with the name-only flag just the file's
//     name (ROOT/main.c). The root is $NORVEXBACKUP, else $XDG_DATA_HOME/norvex/backup, else
//     ~/.local/share/norvex/backup (DefaultBackupRoot);
//   - bak file: beside the file, ".bak" in place of the extension of its last path component
//     ("/src/main.c" -> "/src/main.bak"); a name that is only an extension (".profile") or has
//     none keeps it and gets ".bak" appended;
//   - backup subfolder: "backup/" inserted after the last "/".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/storage/engine_namespace.h"

namespace engine {

enum class BackupMode : uint8_t { kMirroredTree, kBakFile, kSubfolder };

// The save option bit that makes a mirrored-tree backup keep only the file's name.
inline constexpr uint32_t kBackupNameOnly = 0x8;

// The mirrored tree's root from the environment variable values given (null or empty: unset).
std::string DefaultBackupRoot(const char* norvex_backup, const char* xdg_data_home,
                              const char* home);
// The same from the process environment.
std::string DefaultBackupRoot();

// The backup name of `target` (an absolute name for the mirrored tree). 0, or -52 "Invalid
// argument" when the name would be longer than a file name may be (it is never cut).
int32_t MakeBackupName(std::string* out, std::string_view target, uint32_t option_bits,
                       BackupMode mode, std::string_view backup_root);

}  // namespace engine
