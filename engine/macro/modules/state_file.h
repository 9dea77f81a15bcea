// The state file ("norvex.sta"): the interpreter's image on disk. A run of records with no
// other framing, each an 8-byte header and its data (module_format.h draws the header):
//
//   type  data                                                  written
//   28    the 4-byte state word (default option 27)             first
//   1     the names-table header (names_records.h)
//   2     the names-heap control record (names_heap.h)
//   3     the used bytes of the names-heap area
//   4     the names-heap slot array
//   5     the names-table entries
//   6-9   the global variables (state_variables.h)
//   20    the default options (default_options_record.h)
//   21    a module image; 25 one kept resident (state bit 0x10)  one record per on-demand entry
//   22    an event table, run-length packed (run_length.h)
//   26    a picture file's bytes
//   27    a form's control records, run-length packed
//
// The data records follow the on-demand entries (modules, event tables, pictures, forms) in two
// passes over the names table in index order: first the entries whose state has bit 2, 4 or
// 0x10 (modules with definit, defmain, or kept resident), then all the others. The file does
// not store where each entry's data lies: the reader derives it from this order, and each
// entry's kind must match its record's type. Record 5 carries the packed sizes (number 1) of
// event tables and forms as they were written.
//
// Writing never touches the old file until the new one is whole: the records go to a
// temporary file "$norvsv.<n>" (n 0..499) beside the target, which is flushed to the disk
// (fsync) and renamed over the target. A failure at any step deletes the temporary file and
// leaves the old state file in place and, when it is open for paging, in use. After a
// successful write with paging on, on-demand entries page from the new file and data that was
// memory-only becomes ordinary cached data.
//
// Reading at start replaces the names table, the names heap, the global variables and the
// default options. With paging on only the first pass's data is read; the rest stays on disk
// until needed and the file stays open. Every later read of a state file is refused (-3000).
// A damaged or foreign file gives -3000 "Incorrect version" and never a read outside its
// records; the live tables are replaced only once every fixed record has been checked.
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

class Interpreter;

inline constexpr const char* kStateFileName = "norvex.sta";
inline constexpr const char* kStateTempPrefix = "$norvsv.";
inline constexpr int32_t kStateTempNumbers = 500;

enum StateRecordType : uint8_t {
    kRecordNamesHeader = 1,
    kRecordHeapControl = 2,
    kRecordHeapArea = 3,
    kRecordHeapSlots = 4,
    kRecordNameEntries = 5,
    kRecordValueMemory = 6,
    kRecordGlobalTable = 7,
    kRecordCells = 8,
    kRecordCellData = 9,
    kRecordDefaultOptions = 20,
    kRecordPicture = 26,
    kRecordForm = 27,
    kRecordStateWord = 28,
};

// 0, -3021 while a module reload is pending, -34 "Error writing file" (or the file layer's
// error creating the temporary file), -33 when data left on disk cannot be read back, -8.
int32_t WriteStateFile(Interpreter& in, const char* path);

// Reads the state file at start. 0, -3000 for a damaged or foreign file or a second state
// file, -3002 when memory runs out, or the file layer's error opening it.
int32_t ReadStateFile(Interpreter& in, const char* path);

// Built-in 272: (path) writes the state file; the status goes to rc, errors are reported.
void OpWriteStateFile(Interpreter& in);

}  // namespace engine
