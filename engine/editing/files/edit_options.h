// EditCommandOptions: the state of one edit command (a list of file names and option words
// such as "+e:4 -fU file.c"), and the parser of its option words.
//
// The option word is cleared at the start of every command; each "+x" sets the bit of letter
// x and "-x" clears it. The local values (record length, line ends, tab width, undo steps, the
// load letters of "+l", a pending new window) start at their defaults with each command and
// carry from one file to the next within it.
//
// Words that need more than themselves ("+b name...", "+bi id", "+v id", "+i: x y w h S")
// take what they need from the rest of the command; the words that show a buffer already
// loaded are not acted on here, they come back as an EditOptionAction for the command to do.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/editing/windows/window_host.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// Bits of the option word.
inline constexpr uint32_t kEditNewFile = 0x1;           // T: not looked up on disk nor by name
inline constexpr uint32_t kEditDoNotRemember = 0x2;     // M: the view left keeps no place
inline constexpr uint32_t kEditShowWhereShown = 0x4;    // W: use a window already showing it
inline constexpr uint32_t kEditDuplicate = 0x10;        // D: always load a new buffer
inline constexpr uint32_t kEditNewView = 0x20;          // C: the window gets another view
inline constexpr uint32_t kEditKeepChunks = 0x40;       // S: never drop a clean chunk to the file
inline constexpr uint32_t kEditReadWhole = 0x80;        // L: read the whole file at once
inline constexpr uint32_t kEditQuiet = 0x100;           // Q: result only to rc
inline constexpr uint32_t kEditReplace = 0x200;         // R: replace the current buffer's text
inline constexpr uint32_t kEditExpandTabs = 0x400;      // E
inline constexpr uint32_t kEditUndoSteps = 0x800;       // U
inline constexpr uint32_t kEditLock = 0x1000;           // N: keep the file open as a lock
inline constexpr uint32_t kEditReadOnlyWhole = 0x2000;  // A: read a read-only file whole
inline constexpr uint32_t kEditLineEndsGiven = 0x4000;  // F
inline constexpr uint32_t kEditRingFollow = 0x8000;     // +bp: a found buffer follows the current
inline constexpr uint32_t kEditViewGiven = 0x10000;     // V: set by "+v"

// The letters of "+l".
struct EditLoadLetters {
    bool binary = false;          // B
    bool split_at_once = false;   // C
    bool keep_ctrl_z = false;     // E
    bool count_lines = false;     // F
    bool show_line_ends = false;  // N
    bool stop_at_ctrl_z = false;  // Z
};

// Where and how a pending new MDI editor window appears; without `given` the state is decided
// when the window is made.
using EditWindowGeometry = WindowPlacement;

struct EditCommandOptions {
    uint32_t word = 0;
    int32_t record_length = 0;  // 0 text lines
    uint8_t first_line_end = 10;  // LF: a new file's lines end as Linux texts do
    uint8_t last_line_end = 10;
    int32_t tab_width = 8;
    int32_t undo_steps = 32000;
    EditLoadLetters load;
    bool new_window_pending = false;
    EditWindowGeometry geometry;
    int32_t result = 0;

    bool Has(uint32_t bit) const { return (word & bit) != 0; }
};

// What an option word asks the command to do besides changing the options.
enum class EditOptionKind : uint8_t {
    kNone,            // only the options changed
    kShowByName,      // "+b", "+bb", "+bd": show the buffer of `text` (match flags in `flags`)
    kShowById,        // "+bi id": show the buffer with handle `number`
    kShowView,        // "+v id": show the view `number` (the one's complement of its handle)
    kShowCurrentView, // "+v" alone
    kNewUnnamed,      // "+t..." as the command's last word: an unnamed empty buffer
};

// Match flags of a "+b" name (the buffer-name matching flags).
inline constexpr int32_t kMatchNoDocumentNames = 0x10;
inline constexpr int32_t kMatchNoFileNames = 0x20;

struct EditOptionAction {
    EditOptionKind kind = EditOptionKind::kNone;
    std::string_view text;  // the "+b" name, a view into the command
    int32_t number = 0;
    int32_t flags = 0;
};

// Resets `options` for a new command.
void StartEditCommand(EditCommandOptions* options);

// Takes the next word off `rest`: leading blanks are skipped, a word in double quotes runs to
// the next quote (the quotes are not part of it), any other to the next blank. False when
// nothing but blanks is left. `*quoted` (may be null) tells whether the word was quoted.
bool TakeEditWord(std::string_view* rest, std::string_view* word, bool* quoted = nullptr);

// Applies one option word (it begins with '+' or '-') to `options`, taking further words off
// `rest` where the word needs them. 0, or -3030 "Invalid option" / -3015 never (ids are checked
// by the command). `*action` says what the command must do next.
int32_t ApplyEditOption(std::string_view word, std::string_view* rest, EditCommandOptions* options,
                        EditOptionAction* action);

}  // namespace engine
