/*
 * Builds the path a backup is written to, purely by string work on the target name, without
 * touching the disk. DefaultBackupRoot picks a root from the environment, and MakeBackupName uses
 * the root it is passed only for the mirrored tree.
 */
#include "engine/editing/saving/backup_name.h"

#include "common/error_codes.h"
#include "engine/editing/buffer_record.h"
#include "platform/os/os_process.h"

namespace engine {

namespace {

bool Set(const char* value) {
    return value != nullptr && value[0] != '\0';
}

// Joins with exactly one slash at the seam: "/bk/" and "//src/main.c" give "/bk/src/main.c". An
// empty root becomes "/".
std::string JoinUnder(std::string root, std::string_view rest) {
    while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
    if (root.empty() || root.back() != '/') root += '/';
    root += rest;
    return root;
}

}  // namespace

std::string DefaultBackupRoot(const char* norvex_backup, const char* xdg_data_home,
                              const char* home) {
    if (Set(norvex_backup)) return norvex_backup;
    if (Set(xdg_data_home)) return JoinUnder(xdg_data_home, "norvex/backup");
    return JoinUnder(Set(home) ? home : "/", ".local/share/norvex/backup");
}

std::string DefaultBackupRoot() {
    return DefaultBackupRoot(OsGetEnv("NORVEXBACKUP"), OsGetEnv("XDG_DATA_HOME"), OsGetEnv("HOME"));
}

int32_t MakeBackupName(std::string* out, std::string_view target, uint32_t option_bits,
                       BackupMode mode, std::string_view backup_root) {
    const size_t slash = target.rfind('/');
    // Index of the last component's first character; 0 when the target has no slash.
    const size_t name_start = slash == std::string_view::npos ? 0 : slash + 1;
    std::string name;
    switch (mode) {
        case BackupMode::kBakFile: {
            // The extension is sought in the last component only: a dot in a directory's name
            // is no extension, and a leading dot starts a name, not an extension.
            const size_t dot = target.rfind('.');
            // For "/src/.profile" both dot and name_start are 5, so the name counts as having no
            // extension and becomes "/src/.profile.bak". In "/a.d/main" the dot at 2 lies before
            // name_start 5 and is ignored.
            const bool has_extension = dot != std::string_view::npos && dot > name_start;
            name = std::string(has_extension ? target.substr(0, dot) : target) + ".bak";
            break;
        }
        case BackupMode::kSubfolder:
            name = std::string(target.substr(0, name_start)) + "backup/" +
                   std::string(target.substr(name_start));
            break;
        case BackupMode::kMirroredTree: {
            const std::string_view rest =
                (option_bits & kBackupNameOnly) != 0 ? target.substr(name_start) : target;
            name = JoinUnder(std::string(backup_root), rest);
            break;
        }
    }
    // A name of exactly kFileNameMax bytes still passes; on failure *out keeps its old value.
    if (name.size() > size_t(kFileNameMax)) return kErrInvalidArgumentValue;
    *out = std::move(name);
    return 0;
}

}  // namespace engine
