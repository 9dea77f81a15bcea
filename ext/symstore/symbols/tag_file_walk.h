// TagFileWalk: the walk over a macro array of tag database file names that the symbol checks
// and listings share. Each element in turn is opened read-only and made the current tag
// database; a file that does not open is skipped, an element without a text ends the walk.
// So a walk leaves the last file it opened as the current database.
#pragma once

#include <string>

#include "api/nxapi.h"
#include "ext/symstore/tags/tag_database_state.h"

namespace symstore {

class TagFileWalk {
  public:
    explicit TagFileWalk(NXHREFVAR tag_files);
    // Opens the next file that opens and answers its state (then current); null at the end.
    TagDatabaseState* Next();
    // The name of the file Next last opened.
    const std::string& FileName() const { return name_; }

  private:
    int array_;
    int length_;
    int position_ = 0;
    bool ended_ = false;
    std::string name_;
};

// The current tag database's state when it is a tag database; else null.
TagDatabaseState* CurrentTagState();
// The current database's file name, or "".
std::string CurrentDatabaseName();
// Makes the named database current again (read-only when it must be opened); nothing for "".
void ReopenDatabase(const std::string& name);

}  // namespace symstore
