// Bookmarks: named places in files, kept in one list for as long as the editor runs.
//
// While its buffer is open, a bookmark's place is a single-position mark in the buffer's
// position ring, so it moves with every edit. When the buffer closes, a bookmark the engine
// option word says to keep saves its line, column, line-start offset and line text with the
// file and document names; when the file is shown again the same mark is placed there anew
// (RestoreBookmarks). A saved line number of -1 means "go by the saved offset".
//
// Indexes are 0-based places in the list; deleting an entry moves the later ones down.
// A file re-attaches its bookmarks only when it is the same file (the same text of name, or the
// same device and inode); document names are titles and compare without regard to case.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/editing/buffer_record.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// One list entry. The strings are the entry's own; an absent string is not an empty one.
struct BookmarkRecord {
    std::optional<std::string> name;
    int32_t mark = -1;         // handle of its single-position mark; -1 none
    int32_t flags = 0;         // category bits, tested against the masks of find and restore
    int32_t line_number = -1;  // saved line; -1: use the saved offset
    int32_t column = 0;        // saved column, 1-based
    int64_t offset = 0;        // saved byte offset of the line's start
    std::optional<std::string> line_text;
    std::optional<std::string> document_name;
    std::optional<std::string> file_name;
};

// Longest name and other texts a bookmark keeps.
inline constexpr int32_t kBookmarkNameMax = 256;
inline constexpr int32_t kBookmarkTextMax = 1024;
// Default masks: find looks at category 2, restore at every category; add gives 3.
inline constexpr int32_t kBookmarkFindMask = 2;
inline constexpr int32_t kBookmarkRestoreMask = -1;
inline constexpr int32_t kBookmarkAddFlags = 3;

// Engine option word bits that keep a closing buffer's bookmarks: a buffer with a file name
// keeps them with 0x8000 or 0x8, one with a document name with 0x10000.
inline constexpr uint32_t kKeepFileBookmarks = 0x8000 | 0x8;
inline constexpr uint32_t kKeepDocumentBookmarks = 0x10000;

int32_t BookmarkCount();
const BookmarkRecord& BookmarkAt(int32_t index);

// Appends an entry; the mark is not checked. A list that cannot grow adds nothing (false).
bool AddBookmark(const BookmarkRecord& entry);
// Removes the entry (nothing for an index outside the list); with `free_mark` its mark is given
// back when it is still a valid mark.
void DeleteBookmark(int32_t index, bool free_mark);
// The first entry whose flags share a bit with the mask and whose name equals `name` without
// regard to case (an empty name also finds an entry without one); -1 when none.
int32_t FindBookmark(std::string_view name, int32_t mask);

// What GetBookmarkInfo gives out.
struct BookmarkInfo {
    std::string name;
    int32_t mark = -1;
    int32_t flags = 0;
    int32_t buffer_id = -1;  // -1 while the bookmark's buffer is closed
    int32_t line_number = -1;
    int32_t column = 0;
    int64_t offset = 0;
    std::string line_text;
    std::string file_name;
    std::string document_name;
};

// The entry's place: from its mark while the buffer is open (result 0; with `exact_line` blocks
// not read yet are read to number the line, and the number leaves out imaginary lines), else
// the saved values (result -2013 "Text not selected"). -3015 "Invalid argument" for an index
// outside the list; -2036 "Invalid selection handle" when the entry's mark is not a valid
// single-position mark (name, mark and flags are still given out from the entry when it exists).
int GetBookmarkInfo(int32_t index, bool exact_line, BookmarkInfo* info);

// The buffer of `mark` is being deleted or its text replaced: every entry that uses the mark
// saves its place when the option word keeps the buffer's bookmarks; otherwise the entry goes
// and its mark is given back.
void RefreshBookmarksOfMark(int32_t mark);

// Re-attaches the entries (flags sharing a bit with the mask) saved for the file or document
// the window (0: the current one) shows and whose marks are not shown: each mark is placed as a
// character mark on its saved line and column (by the saved offset when the line is -1). The
// window's cursor is where it was afterwards. Nothing for a window without a view or a buffer
// without a file name.
void RestoreBookmarks(int32_t window_id, int32_t mask);

// The text of the mark's line without its line end, at most size - 1 bytes.
std::string GetMarkLineText(int32_t mark, int32_t size);

// Empties the list (program end, tests).
void ClearBookmarks();

}  // namespace engine
