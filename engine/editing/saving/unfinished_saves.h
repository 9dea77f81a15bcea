// Saves that did not finish and left their new text in a temporary file.
//
// A save whose rename is refused writes the finished temporary file over the target
// (in_place_write.h). From then on the temporary file may be the only whole copy of the new
// text: a failure keeps it and the message line names it, and a kill leaves it behind. So
// before that write the save leaves a note in the per-user directory, named
// "$nrvus.<process id>.<device>.<inode>" after the saving process and the temporary file, that
// says which file the text was meant for:
//   <length of the temporary file's name in decimal> "\n" <the name> "\n"
//   <length of the target's name in decimal> "\n" <the name> "\n"
// The note goes when the save is done (the temporary file is then gone too), and when a later
// save of the same file by the same process succeeds (its text then holds what the user kept
// editing, so the older text holds nothing the user lacks).
//
// At start (CollectUnfinishedSaves), the notes of processes that are gone are looked at: a
// temporary file that is gone, or is no longer the file noted, takes its note with it; one whose
// target holds the very same bytes holds nothing the user lacks and is removed with its note;
// every other one is offered to the user, who may open it. A note stays until the user answered
// the offer (a text not opened stays in its folder, which the offer names), so a kept text is
// never left unmentioned, and never offered again once declined.
#pragma once

#include <string>
#include <vector>

#include "engine/storage/engine_namespace.h"

namespace engine {

inline constexpr char kUnfinishedSavePrefix[] = "$nrvus.";

class UnfinishedSaveNote {
  public:
    UnfinishedSaveNote() = default;
    UnfinishedSaveNote(const UnfinishedSaveNote&) = delete;
    UnfinishedSaveNote& operator=(const UnfinishedSaveNote&) = delete;

    // Notes that `temp` holds the new text of a save of `file` (an earlier note of this object
    // is dropped). A note that cannot be written costs nothing but the offer at the next start.
    void Write(const std::string& temp, const std::string& file);
    // The save is done: the note goes. (A note not dropped stays on purpose.)
    void Drop();

  private:
    std::string path_;
};

// A kept text found at start.
struct UnfinishedSave {
    std::string file;  // the file the save was writing
    std::string temp;  // the temporary file holding its new text
    std::string note;  // the note (removed once the user opened the text)
};

// The notes in the per-user directory `directory` of processes that are gone (at start, this
// process's own id is taken for an earlier process's), after removing those whose text the user
// does not lack (see above).
std::vector<UnfinishedSave> CollectUnfinishedSaves(const std::string& directory);

// "A save of FILE did not finish; its text is kept in TEMP." and OpenKeptTextQuestion.
std::string UnfinishedSaveQuestion(const UnfinishedSave& save);
// "Open it? (No leaves it in TEMP and does not ask again.)"
std::string OpenKeptTextQuestion(const UnfinishedSave& save);

// The user answered the offer of the kept text (opened it, or not): the note goes, the file
// stays where it is.
void ForgetUnfinishedSave(const UnfinishedSave& save);

// After a successful save of `file` (the name written): this process's notes of earlier saves
// of the same file go, with their temporary files.
void DropUnfinishedSavesOf(const std::string& directory, const std::string& file);

}  // namespace engine
