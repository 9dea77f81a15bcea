/*
 * Opens the tag files of a macro array one by one for the checks and listings. The position only
 * moves forward, so a walk object serves one pass. The free functions name the current database
 * and bring it back, which callers need because a walk changes it.
 */
#include "ext/symstore/symbols/tag_file_walk.h"

#include <cstring>

#include "ext/symstore/tags/tag_databases.h"

namespace symstore {

TagFileWalk::TagFileWalk(NXHREFVAR tag_files)
    : array_(tag_files), length_(tag_files ? NXHVARARRAYLENGTH(tag_files) : 0) {}

TagDatabaseState* TagFileWalk::Next() {
    while (!ended_ && position_ < length_) {
        const int element = NXHVARARRAYEL(array_, position_++);
        const lstr* text = element ? NXHVARGETLSTR(element) : nullptr;
        int32_t length = 0;
        // The text is a 4-byte length followed by its characters; an empty text ends the walk just
        // as a missing one does.
        if (text) std::memcpy(&length, text, sizeof length);
        if (length <= 0) {
            ended_ = true;
            break;
        }
        name_.assign(reinterpret_cast<const char*>(text) + sizeof length, size_t(length));
        if (TheTagDatabases().Open(name_.c_str(), true) != 0) continue;
        if (TagDatabaseState* state = CurrentTagState()) return state;
    }
    return nullptr;
}

TagDatabaseState* CurrentTagState() {
    TagDatabaseState* state = nullptr;
    return TheTagDatabases().RequireKind(TagDatabaseKind::kTag, &state) == 0 ? state : nullptr;
}

std::string CurrentDatabaseName() {
    const DatabaseFile* current = TheTagDatabases().Current();
    return current ? current->FileName() : std::string();
}

void ReopenDatabase(const std::string& name) {
    if (!name.empty() && CurrentDatabaseName() != name) TheTagDatabases().Open(name.c_str(), true);
}

}  // namespace symstore
