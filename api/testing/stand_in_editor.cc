/*
 * Plays the editor for tests of extension libraries: it implements engine functions over buffers,
 * views and value cells held in memory, and records what a library asks for, such as commands and
 * messages. Editor::Reset must come first; it makes the one shared Editor and installs the
 * function table, after which a library's call to an export is forwarded to a function here. Most
 * of these functions act on the current view, whose cursor is a line number, 0 being above the
 * first line, and a column from 1. The read cursor works instead on a copy of a buffer's text cut
 * into blocks, and functions that change the text mark that copy stale by setting blocks_of_ to
 * -1.
 */
#include "api/testing/stand_in_editor.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "api/api_slots.h"
#include "api/nxapi.h"
#include "api/testing/stand_in_api_table.h"

namespace stand_in {
namespace {

// Null until the first Editor::Reset, and dereferenced unchecked by E(). Reset deletes the old
// object, so a reference to an Editor does not outlive the next Reset.
Editor* g_editor = nullptr;

Editor& E() {
    return *g_editor;
}

int LineCount() {
    return static_cast<int>(E().current_buffer().lines.size());
}

// Only the last line can lack a line end; whether it does is kept in last_line_ended, which
// SplitLines works out.
bool LineHasEnd(const Buffer& b, int line) {
    return line < static_cast<int>(b.lines.size()) || b.last_line_ended;
}

// ---- Properties: of the current view (object 0), of a view given by its id, or of another
// object (a control: what was set, and 7000 for property 142).

// Runs `get_or_set` with view `object` current, when it is one.
template <typename F>
int OnView(int object, F get_or_set) {
    // The old view is put back whatever get_or_set did, so setting property 103 or 155 on another
    // view does not change the current view for the caller. The callers pass object 0 on, which
    // ends the recursion after one step.
    Editor& e = E();
    const int saved = e.current_;
    e.current_ = object;
    const int answer = get_or_set();
    e.current_ = saved;
    return answer;
}

bool IsOtherView(int object) {
    return object != 0 && E().views_.count(object) != 0;
}

int PropGetI(int object, int property) {
    Editor& e = E();
    if (IsOtherView(object)) return OnView(object, [&] { return PropGetI(0, property); });
    if (object != 0) {
        if (property == 142) return 7000;
        return e.object_values[{object, property}];
    }
    switch (property) {
        // An id of 0 or below is reported as 0 here, while property 155 gives the same id
        // unchanged.
        case 103: return e.current_ > 0 ? e.current_ : 0;
        case 107:
        // Both properties read the cursor line; they differ only when set, where 206 also moves
        // the cursor to column 1.
        case 206: return e.current().line;
        case 108: return LineCount();
        case 109: return e.current().column;
        case 112: return e.current_buffer().id;
        case 111:
            return e.current_buffer().modified;
        // The size of the whole text with its line ends, the same text GetText takes its offsets
        // in.
        case 124: return static_cast<int>(TextOf(e.current_buffer()).size());
        case 155: return e.current_;
        default: return 0;
    }
}

int PropSetI(int object, int property, int value) {
    Editor& e = E();
    if (IsOtherView(object)) return OnView(object, [&] { return PropSetI(0, property, value); });
    if (object != 0) {
        e.object_values[{object, property}] = value;
        return 0;
    }
    switch (property) {
        case 107: e.current().line = std::clamp(value, 0, LineCount()); break;
        case 206:  // the cursor line, at its start
            e.current().line = std::clamp(value, 0, LineCount());
            e.current().column = 1;
            break;
        case 109: e.current().column = std::max(value, 1); break;
        case 111:
            e.current_buffer().modified = value;
            break;
        case 103:
        case 155:
            // An unknown view is refused before anything changes, so the current view stays as it
            // was.
            if (!e.views_.count(value)) return -3009;
            e.current_ = value;
            break;
        default: break;
    }
    return 0;
}

int PropGetZ(int object, int property, char* buffer, int size, int* length) {
    Editor& e = E();
    if (IsOtherView(object))
        return OnView(object, [&] { return PropGetZ(0, property, buffer, size, length); });
    // Stays empty for properties other than these two and for objects that are not views; the
    // caller then gets an empty text, not an error.
    std::string value;
    if (object == 0 && property == 121) value = e.current_buffer().line_end;
    if (object == 0 && property == 110) value = e.current_buffer().name;
    // The size needed for the full text with its terminator, set before the size check so that a
    // call with size 0 can ask for it. The return value is instead what was copied, without the
    // terminator: a 5-byte name in a 4-byte buffer returns 3 and sets the length to 6.
    if (length) *length = static_cast<int>(value.size()) + 1;
    if (size <= 0) return 0;
    const int copied = std::min<int>(static_cast<int>(value.size()), size - 1);
    std::memcpy(buffer, value.data(), static_cast<size_t>(copied));
    buffer[copied] = '\0';
    return copied;
}

int PropSetZ(int object, int property, const char* text) {
    // Texts for property 29 are kept whatever the object is; other properties are accepted and
    // dropped.
    if (property == 29) E().captions.emplace_back(text);
    return 0;
}

// ---- Lines.
std::string& CurrentLineText() {
    // Stands for the line above the first one. It is cleared on each call because the function
    // hands out a writable reference, so an earlier caller could have left text in it.
    static std::string empty;
    empty.clear();
    Editor& e = E();
    if (e.current().line < 1) return empty;
    return e.current_buffer().lines[e.current().line - 1];
}

// Copies the current line without its line end, cut to size - 1 bytes and zero-terminated. A size
// of 0 or less leaves the buffer untouched.
int GetLine(char* buffer, int size) {
    const std::string& text = CurrentLineText();
    if (size <= 0) return 0;
    const int copied = std::min<int>(static_cast<int>(text.size()), size - 1);
    std::memcpy(buffer, text.data(), static_cast<size_t>(copied));
    buffer[copied] = '\0';
    return copied;
}

// With with_end set, a line "ab" in a buffer whose line end is two bytes long counts 4; if it is
// the last line and has no end, it still counts 2.
int QueryLineLength(int with_end) {
    Editor& e = E();
    const std::string& text = CurrentLineText();
    int length = static_cast<int>(text.size());
    if (with_end && e.current().line >= 1 && LineHasEnd(e.current_buffer(), e.current().line))
        length += static_cast<int>(e.current_buffer().line_end.size());
    return length;
}

int InsertLine(const char* text, int length) {
    Editor& e = E();
    Buffer& b = e.current_buffer();
    // A negative length means that the text is zero-terminated; ReplaceLine follows the same rule.
    const size_t n = length < 0 ? std::strlen(text) : static_cast<size_t>(length);
    // Called for its effect: it brings the flags to the number of lines, without which the insert
    // into b.flags below could lie outside the vector.
    e.Flags(e.current_);
    const int at = std::min(e.current().line, LineCount());  // the test may empty a buffer
    b.lines.insert(b.lines.begin() + at, std::string(text, n));
    b.flags.insert(b.flags.begin() + at, 0);
    e.current().line = at + 1;
    b.modified = 1;
    // Makes the next Blocks call cut the text anew; the read cursor would otherwise go on over the
    // old text.
    e.blocks_of_ = -1;
    // Runs over a copy of the list, since a callback may add or remove callbacks. The text is
    // already changed by then, and `at` is the number of the line the new one was put below.
    for (void* f : std::vector<void*>(b.lists[0]))
        reinterpret_cast<void (*)(int32_t, int32_t, int32_t)>(f)(b.id, at, 1);
    return 0;
}

int DeleteLine() {
    Editor& e = E();
    Buffer& b = e.current_buffer();
    const int at = e.current().line;
    // Above the first line there is nothing to delete, which still counts as success, unlike in
    // ReplaceLine.
    if (at < 1) return 0;
    e.Flags(e.current_);
    b.lines.erase(b.lines.begin() + at - 1);
    b.flags.erase(b.flags.begin() + at - 1);
    e.current().line = std::min(at, LineCount());
    e.blocks_of_ = -1;
    // The callbacks run after the deletion, so `at` is the number the line had and may now belong
    // to the next line.
    for (void* f : std::vector<void*>(b.lists[1]))
        reinterpret_cast<void (*)(int32_t, int32_t, int32_t)>(f)(b.id, at, 1);
    return 0;
}

// Replaces the current line's text and tells the text-change callbacks which bytes changed.
int ReplaceLine(const char* text, int length) {
    Editor& e = E();
    Buffer& b = e.current_buffer();
    const int at = e.current().line;
    if (at < 1) return -2026;
    const size_t n = length < 0 ? std::strlen(text) : static_cast<size_t>(length);
    b.lines[at - 1].assign(text, n);
    b.modified = 1;
    e.blocks_of_ = -1;
    int64_t start = 0;
    for (int k = 1; k < at; ++k) start += b.lines[k - 1].size() + b.line_end.size();
    for (void* f : std::vector<void*>(b.lists[3]))
        reinterpret_cast<void (*)(int32_t, int32_t, int32_t, int32_t)>(f)(
            b.id, e.current_, static_cast<int32_t>(start), static_cast<int32_t>(start + n));
    return 0;
}

// The flags word of the current line (the top-of-file line's above the first line).
int& CurrentFlags() {
    Editor& e = E();
    const int line = e.current().line;
    // Going through Flags makes sure that the entry exists even if the lines were changed without
    // their flags.
    return line < 1 ? e.current_buffer().top_flags : e.Flags(e.current_)[size_t(line - 1)];
}

int QueryLineFlags(int) {
    return CurrentFlags();
}

// As the editor sets them: the low byte is kept, bits 0x200 to 0x400000 are settable, and
// 0x1000 is never on the first line.
int SetLineFlags(int, int flags, int mask) {
    Editor& e = E();
    int& word = CurrentFlags();
    word &= ~((mask != 0 ? mask : flags) & ~0xff);
    int settable = flags & 0x7ffe00;
    if (e.current().line == 1) settable &= ~0x1000;
    word |= settable;
    return 0;
}

// Tabs every 8 columns.
int ExpandTabs(int, char* out, int* out_length, const char* text, int length, int, int, char) {
    std::string expanded;
    for (int i = 0; i < length; ++i) {
        if (text[i] == '\t') {
            // Fills up to the next multiple of 8 counted in output bytes: after 3 bytes a tab adds
            // 5 spaces, after 8 bytes it adds 8.
            expanded.append(8 - expanded.size() % 8, ' ');
        } else {
            expanded.push_back(text[i]);
        }
    }
    *out_length = static_cast<int>(expanded.size());
    // A null `out` only measures, so a caller can size its buffer first. The length leaves out the
    // terminator, but the buffer needs room for it.
    if (out != nullptr) std::memcpy(out, expanded.c_str(), expanded.size() + 1);
    return 0;
}

int QueryMaxTabColumn() {
    return 80;
}

// ---- Cursor.
int Top() {
    E().current().line = LineCount() > 0 ? 1 : 0;
    return 0;
}
int Bottom() {
    E().current().line = LineCount();
    return 0;
}
int Up(int count) {
    Editor& e = E();
    if (e.current().line - count < 0) return -2025;
    e.current().line -= count;
    return 0;
}
int Down(int count) {
    Editor& e = E();
    if (e.current().line + count > LineCount()) return -2024;
    e.current().line += count;
    return 0;
}
int BeginLine(int) {
    E().current().column = 1;
    return 0;
}
int EndLine(int) {
    Editor& e = E();
    const int line = e.current().line;
    // The column just past the last byte, so 6 on a line of 5 bytes.
    e.current().column = line < 1 ? 1 : int(e.current_buffer().lines[size_t(line - 1)].size()) + 1;
    return 0;
}

// `line` counts from 1. Adding a line end for each line above is right even when the text's last
// line has none, since only lines before `line` are summed.
int64_t LineStart(const Buffer& b, int line) {
    int64_t offset = 0;
    for (int k = 1; k < line; ++k) offset += b.lines[k - 1].size() + b.line_end.size();
    return offset;
}

// The cursor of the current view as an offset into its text.
int QueryOffset(int) {
    Editor& e = E();
    return static_cast<int>(e.CursorOffset(e.current_));
}

int PlaceAtOffset(int64_t offset) {
    return E().MoveCursorTo(E().current_, offset);
}
int GotoPoint(int, int offset, int, int) {
    return PlaceAtOffset(offset);
}
int GotoROffset(int, int offset) {
    return PlaceAtOffset(offset);
}

int GetText(int, int count, int offset, char* buffer) {
    if (count < 0) return -3015;
    // Counted so that a test can tell how often a library fetched text; calls with a negative
    // count are left out.
    ++E().current().text_reads;
    const std::string text = TextOf(E().current_buffer());
    // An offset equal to the text's size is valid and copies 0 bytes.
    if (offset < 0 || offset > static_cast<int>(text.size())) return -2026;
    const int copied = std::min<int>(count, static_cast<int>(text.size()) - offset);
    std::memcpy(buffer, text.data() + offset, static_cast<size_t>(copied));
    // The terminator comes after the copied bytes, so the buffer needs count + 1 bytes.
    buffer[copied] = '\0';
    return copied;
}
int GetText2(int window, int count, int offset, char* buffer, int* passed) {
    const int copied = GetText(window, count, offset, buffer);
    // An error code from GetText is negative and is passed on as 0 bytes, while the return value
    // still carries the error.
    if (passed) *passed = std::max(copied, 0);
    return copied;
}

// Inserts at the cursor of the current view; the cursor goes after the text.
int InsertText(const char* text, int length, int, char, char) {
    Editor& e = E();
    // The offset has to be taken before SetViewText, which splits the text into lines anew, clears
    // the line flags and sends the cursor to the top. Moving to `at + length` afterwards gives the
    // cursor its place again.
    const int64_t at = e.CursorOffset(e.current_);
    std::string all = TextOf(e.current_buffer());
    all.insert(size_t(at), text, size_t(length));
    e.SetViewText(e.current_, all);
    return PlaceAtOffset(at + length);
}

// Global variables (kind 4: their index is their cell) and procedures (kinds with bit 1).
int FindIndex(const char* name, int kind) {
    Editor& e = E();
    if (kind == 4) {
        auto it = e.globals.find(name);
        return it == e.globals.end() ? 0 : it->second;
    }
    // Returns 0 both for an unknown name and for a kind without bit 1; no index handed out below
    // is 0.
    if ((kind & 1) == 0 || !e.procedures.count(name)) return 0;
    auto it = std::find(e.procedure_names.begin(), e.procedure_names.end(), name);
    // A procedure gets its number at the first lookup and keeps it. The number is its place in
    // procedure_names counted from 1, with 0x10000 added as the mark CallIndex checks, so the
    // first one found is 0x10001.
    if (it == e.procedure_names.end()) {
        e.procedure_names.push_back(name);
        return int(e.procedure_names.size()) | 0x10000;
    }
    return int(it - e.procedure_names.begin() + 1) | 0x10000;
}
int GetVar(int index) {
    // FindIndex already answers a global's cell handle, so there is nothing left to translate.
    return index;
}
int CallIndex(int window, int index, int count, const NXCALLARG* args) {
    Editor& e = E();
    // Turns 0x10001 into entry 0. A low word of 0 wraps round to the largest size_t and fails the
    // range check on the next line.
    const size_t k = size_t((index & 0xFFFF) - 1);
    if ((index & 0x10000) == 0 || k >= e.procedure_names.size()) return 0;
    if (window != 0 && !e.views_.count(window)) return 0;
    const int saved = e.current_;
    if (window != 0) e.current_ = window;
    const int rc = e.procedures[e.procedure_names[k]](count, args);
    // Undoes any switch the procedure made as well, even when the call named no window. The check
    // covers a procedure that removed the caller's view.
    if (e.views_.count(saved)) e.current_ = saved;
    return rc;
}

int SavePos(int, char* buffer, int size) {
    Editor& e = E();
    // Line and column as decimal text, such as "3 7"; RestorePos reads the same form back into the
    // current view without checking it against the buffer.
    std::snprintf(buffer, size_t(size), "%d %d", e.current().line, e.current().column);
    return 0;
}
int RestorePos(int, const char* text) {
    Editor& e = E();
    std::sscanf(text, "%d %d", &e.current().line, &e.current().column);
    return 0;
}

// ---- Read cursor.
int BlockOf(int64_t offset) {
    Editor& e = E();
    for (size_t i = 0; i < e.blocks_.size(); ++i)
        if (offset < e.block_starts_[i] + static_cast<int64_t>(e.blocks_[i].size()))
            return static_cast<int>(i);
    // An offset at the very end of the text lies before no block's end and belongs to the last
    // block.
    return static_cast<int>(e.blocks_.size()) - 1;
}

int64_t Absolute() {
    Editor& e = E();
    return e.block_starts_[e.cursor_.block] + e.cursor_.position;
}

int LineAt(int64_t offset) {
    Editor& e = E();
    int line = 1;
    while (line < static_cast<int>(e.line_starts_.size()) - 1 && e.line_starts_[line] <= offset)
        ++line;
    return line;
}

void PlaceCursor(int64_t offset) {
    Editor& e = E();
    e.cursor_.at_top = 0;
    e.cursor_.block = BlockOf(offset);
    e.cursor_.position = offset - e.block_starts_[e.cursor_.block];
}

int PosInit(int offset) {
    Editor& e = E();
    // Must come before the cursor is placed: PlaceCursor and line_starts_ depend on the blocks
    // being those of this buffer.
    e.Blocks(e.current_buffer());
    e.cursor_.buffer = e.current_buffer().id;
    const int line = e.current().line;
    if (line < 1) {
        e.cursor_.at_top = 1;
        e.cursor_.block = 0;
        e.cursor_.position = 0;
        return 0;
    }
    const std::string& text = e.current_buffer().lines[line - 1];
    // A negative offset means the end of the line, and one that is too large is cut to it, so the
    // cursor does not pass into the line end.
    const int64_t in_line = offset < 0 ? static_cast<int64_t>(text.size())
                                       : std::min<int64_t>(offset, text.size());
    PlaceCursor(e.line_starts_[line - 1] + in_line);
    return 0;
}

// Points into the block's own string, so it holds only until Blocks cuts a text again.
const uint8_t* BlockData(int block) {
    return reinterpret_cast<const uint8_t*>(E().blocks_[block].data());
}

void GetLinePointers(const uint8_t** cur, const uint8_t** start, const uint8_t** end,
                     int32_t* number) {
    Editor& e = E();
    const uint8_t* data = BlockData(e.cursor_.block);
    if (e.cursor_.at_top) {
        *cur = *start = *end = data;
        *number = 0;
        return;
    }
    const int64_t base = e.block_starts_[e.cursor_.block];
    const int64_t block_end = base + static_cast<int64_t>(e.blocks_[e.cursor_.block].size());
    const int line = LineAt(Absolute());
    *cur = data + e.cursor_.position;
    // The line is clipped to the current block. With 4-byte blocks, the line "abcdef" and its
    // one-byte end lie in two blocks; with the cursor in the second one, start is byte 0 of that
    // block and end is byte 3, after the line end.
    if (start) *start = data + (std::max(e.line_starts_[line - 1], base) - base);
    *end = data + (std::min(e.line_starts_[line], block_end) - base);
    if (number) *number = line;
}

void GetPointers(const uint8_t** cur, const uint8_t** end, const uint8_t** block_end) {
    Editor& e = E();
    GetLinePointers(cur, nullptr, end, nullptr);
    if (block_end) *block_end = BlockData(e.cursor_.block) + e.blocks_[e.cursor_.block].size();
}

void SetPointer(const uint8_t* pointer) {
    Editor& e = E();
    e.cursor_.at_top = 0;
    // The pointer must lie in the current block, since only its distance from the block's first
    // byte is kept.
    e.cursor_.position = pointer - BlockData(e.cursor_.block);
}

int RelGoto(const uint8_t* target) {
    Editor& e = E();
    int64_t offset = target - BlockData(e.cursor_.block);
    // A target beyond the current block is carried over into the following ones: 5 bytes from the
    // start of a 4-byte block means byte 1 of the next block.
    while (offset >= static_cast<int64_t>(e.blocks_[e.cursor_.block].size())) {
        if (e.cursor_.block + 1 >= static_cast<int>(e.blocks_.size())) {
            // Also reached by a target exactly at the end of the last block: the cursor stops
            // there and the call reports -2503.
            e.cursor_.position = static_cast<int64_t>(e.blocks_[e.cursor_.block].size());
            return -2503;
        }
        offset -= static_cast<int64_t>(e.blocks_[e.cursor_.block].size());
        ++e.cursor_.block;
    }
    e.cursor_.position = offset;
    e.cursor_.at_top = 0;
    return 0;
}

int32_t NextBol(int32_t count) {
    Editor& e = E();
    int32_t moved = 0;
    const int lines = static_cast<int>(e.line_starts_.size()) - 1;
    for (; moved < count; ++moved) {
        const int line = e.cursor_.at_top ? 0 : LineAt(Absolute());
        if (line >= lines) break;
        PlaceCursor(e.line_starts_[line]);
    }
    // The number of steps made, smaller than `count` when the last line was reached first.
    return moved;
}

int IsEol(int64_t n, int) {
    Editor& e = E();
    const std::string text = TextOf(*e.FindBuffer(e.cursor_.buffer));
    const int64_t at = Absolute() + n;
    // The end of the text answers 1 and a line end -2501, so a caller can tell them apart; 0 means
    // an ordinary byte.
    if (at >= static_cast<int64_t>(text.size())) return 1;
    return text[at] == '\n' || text[at] == '\r' ? -2501 : 0;
}

int32_t PosSave(void* record) {
    // A null record asks for the size a record needs. The cursor is stored as raw bytes at its
    // front and the rest stays zero, so Editor::Cursor must fit in 52 bytes and stay trivially
    // copyable.
    if (record == nullptr) return 52;
    std::memset(record, 0, 52);
    std::memcpy(record, &E().cursor_, sizeof(Editor::Cursor));
    return 0;
}

int PosRestore(const void* record) {
    Editor& e = E();
    std::memcpy(&e.cursor_, record, sizeof(Editor::Cursor));
    // Another buffer may have been cut into blocks since the save. The record holds a block number
    // and a position, which mean the same place only if the text has not changed in between.
    e.Blocks(*e.FindBuffer(e.cursor_.buffer));
    return 0;
}

// ---- Buffers, variables, commands.
int ActivateView(int view) {
    Editor& e = E();
    if (e.views_.count(view) == 0) return -3015;
    e.current_ = view;
    return 0;
}

int LoadFiles(const char* command) {
    Editor& e = E();
    std::string text(command);
    // Shows an existing buffer in the current view, with the cursor on its first line or on 0 when
    // it has none.
    if (text.rfind("+b ", 0) == 0) {
        Buffer* b = e.FindBufferNamed(text.substr(3));
        if (b == nullptr) return -2016;
        e.current().buffer = b->id;
        e.current().line = b->lines.empty() ? 0 : 1;
        return 0;
    }
    // "+t name" (the name quoted or not): a new buffer of that name.
    const size_t t = text.find("+t ");
    std::string name = t == std::string::npos ? text : text.substr(t + 3);
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
        name = name.substr(1, name.size() - 2);
    Buffer b;
    b.id = e.next_buffer_id_++;
    b.name = name;
    b.lines = {""};
    b.flags = {0};
    e.buffers_[b.id] = b;
    e.current().buffer = b.id;
    e.current().line = 1;
    return 0;
}

// No buffer of the stand-in is a file on disk (they hold the tests' texts), so no file name
// matches one: the reload of a rewritten file's buffer is tested in the real program.
int BufMatch(const char*, int*, int, void*, int) {
    return -3022;
}

// ---- Value cells and the call's arguments.
int Arg(int n) {
    const int count = int(E().arguments.size());
    // Arguments count from 1; a lower number asks for the count, and one past the last gives
    // handle 0.
    if (n < 1) return count;
    return n > count ? 0 : E().arguments[size_t(n - 1)];
}
int HvarGetI(int cell) {
    return cell > 0 ? E().IntOf(cell) : 0;
}
const lstr* HvarGetLstr(int cell) {
    Cell& c = E().At(cell);
    const std::string text = E().TextOf(cell);
    const int32_t length = int32_t(text.size());
    // The 32-bit length followed by the bytes is built in the cell itself. The returned pointer
    // therefore holds only until the next such call for the same cell, or until the cell is freed.
    c.lstr.assign(reinterpret_cast<const char*>(&length), sizeof length);
    c.lstr += text;
    return reinterpret_cast<const lstr*>(c.lstr.data());
}
int HvarSetI(int cell, int value) {
    E().SetInt(cell, value);
    return 0;
}
int HvarSetB(int cell, const char* text, int length) {
    // The length decides, so the text may contain zero bytes; a negative length stores an empty
    // text.
    E().SetText(cell, std::string(text, size_t(std::max(length, 0))));
    return 0;
}
int HvarSetZ(int cell, const char* text) {
    E().SetText(cell, text);
    return 0;
}
int HvarAlloc(int) {
    return E().NewCell();
}
int HvarFree(int cell) {
    E().cells.erase(cell);
    return 0;
}
int HvarArrayEl(int cell, int index) {
    return E().Element(cell, index);
}
int HvarArrayLength(int cell) {
    return int(E().At(cell).elements.size());
}

// ---- Files of the machine, with the editor's error numbers. Types 0, 3 and 4 open an
// existing file, the others create or replace one.
int FileOpen(const char* name, int type) {
    const bool existing = type == 0 || type == 3 || type == 4;
    // Types 0 and 4 only read, 1 only writes, and the others, 3 included, do both. The system's
    // file descriptor serves as the handle, and failures to open all become -2.
    const int access = type == 0 || type == 4 ? O_RDONLY : type == 1 ? O_WRONLY : O_RDWR;
    const int fd = existing ? open(name, access | O_CLOEXEC)
                            : open(name, access | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    return fd < 0 ? -2 : fd;
}
int FileClose(int handle) {
    return close(handle) == 0 ? 0 : -35;
}
int32_t FileRead(int handle, void* into, int32_t size) {
    const ssize_t n = read(handle, into, static_cast<size_t>(size));
    // May be fewer bytes than asked for, and is 0 at the end of the file.
    return n < 0 ? -33 : static_cast<int32_t>(n);
}
int32_t FileWrite(int handle, const void* from, int32_t size) {
    const ssize_t n = write(handle, from, static_cast<size_t>(size));
    // Success is 0, not the number of bytes as in FileRead.
    return n < 0 ? -34 : 0;
}
int64_t FileSeek(int handle, int64_t offset, int method) {
    const int whence = method == 2 ? SEEK_END : method == 1 ? SEEK_CUR : SEEK_SET;
    const off_t at = lseek(handle, offset, whence);
    return at < 0 ? -33 : at;
}

// ---- The tree control, list columns and text widths.
int TreeAddItem(int window, int parent, const char* caption, int flags, int bitmap, int,
                int show_children, int node_flags) {
    if (window != kTreeWindow || flags != 2) return -3015;
    Editor& e = E();
    // A node's number is its index in `tree`, so a parent has to be present before its children
    // are added.
    if (parent < 0 || parent >= int(e.tree.size())) return -3015;
    e.tree.push_back({parent, caption, bitmap, show_children, node_flags, 0});
    return int(e.tree.size() - 1);
}
int TreeSetUserInfo(int, int node, int cell) {
    Editor& e = E();
    if (node < 0) return -3015;
    // Unlike TreeAddItem, this accepts a node that does not exist yet and fills the tree up to it
    // with default nodes.
    if (size_t(node) >= e.tree.size()) e.tree.resize(size_t(node) + 1);
    e.tree[size_t(node)].user_info = cell;
    return 0;
}
// Window and column share one key: window 3, column 2 is 302. Columns therefore have to stay below
// 100 to remain distinct between windows.
int ColWidthGet(int window, int column, int* width) {
    *width = E().column_widths[window * 100 + column];
    return 0;
}
int ColWidthSet(int window, int column, int width) {
    E().column_widths[window * 100 + column] = width;
    return 0;
}
int TextWidth(int, const char* text, int) {
    // A fixed width per byte, so tests can work out expected widths without a font.
    return int(std::strlen(text)) * kCharWidth;
}
int StrPos(const char* pattern, int plen, const char* text, int tlen, int start, int options) {
    std::string p(pattern, plen < 0 ? std::strlen(pattern) : size_t(plen));
    std::string t(text, tlen < 0 ? std::strlen(text) : size_t(tlen));
    // Bit 1 ignores case by lowering both copies, leaving the caller's texts alone.
    if (options & 1) {
        for (char& c : p) c = char(std::tolower(uint8_t(c)));
        for (char& c : t) c = char(std::tolower(uint8_t(c)));
    }
    // Positions count from 1, which leaves 0 free for "not found": looking for "b" in "abcb" from
    // 3 gives 4.
    const size_t at = t.find(p, size_t(start - 1));
    return at == std::string::npos ? 0 : int(at + 1);
}

// ---- The editor itself.
int GetMessage(int code, char* buffer, int size, int* length) {
    const std::string text = "Editor message " + std::to_string(code);
    // Includes the terminator, whereas EditorName reports its length without it.
    if (length != nullptr) *length = static_cast<int>(text.size()) + 1;
    if (buffer != nullptr && size > 0) {
        std::strncpy(buffer, text.c_str(), static_cast<size_t>(size) - 1);
        // strncpy adds no terminator when the text fills the space, so the last byte is set by
        // hand.
        buffer[size - 1] = '\0';
    }
    return 0;
}
int EditorName(int kind, char* buffer, int size, int* length) {
    const std::string text = kind == 2 ? E().editor_path : std::string();
    const int n = std::min<int>(int(text.size()), size - 1);
    std::memcpy(buffer, text.data(), size_t(n));
    buffer[n] = '\0';
    if (length) *length = n;
    return 0;
}

int Execute(int, const char* command, const char*) {
    // Recorded before the hook runs, so on_command already finds the command in the list.
    E().commands.emplace_back(command);
    if (E().on_command) E().on_command(command);
    // Read after the hook, which can thus choose the result of this very call.
    return E().command_result;
}

const char* GetEnv(const char* name) {
    auto it = E().environment.find(name);
    // Points into the stored value, so it lasts only as long as that entry is unchanged. An unset
    // name gives null.
    return it == E().environment.end() ? nullptr : it->second.c_str();
}

void Message(const char* text) {
    E().messages.emplace_back(text);
}

int Refresh(int, char) {
    ++E().refreshes;
    return 0;
}

// Window 0 is the current one.
int SelectWindow(int window, int* saved) {
    Editor& e = E();
    // CallInWindow returns this code as the export's result and does not run the operation;
    // `saved` is left as it was.
    if (window != 0 && !e.views_.count(window)) return -2088;
    *saved = e.current_;
    if (window != 0) e.current_ = window;
    return 0;
}

int RestoreWindow(int* saved) {
    // The operation may have removed the saved view; the current one is then kept.
    if (E().views_.count(*saved)) E().current_ = *saved;
    return 0;
}

// Answers 1 for success and 0 for an unknown buffer, the opposite sense of CallbackAdd and
// CallbackRemove. Only type 15, the line colors, is kept.
int CallbackSet(int id, char type, void* function) {
    Buffer* b = E().FindBuffer(id);
    if (b == nullptr) return 0;
    if (type == 15) b->line_colors = function;
    return 1;
}

int CallbackAdd(int id, char type, void* function, int, int) {
    Buffer* b = E().FindBuffer(id);
    if (b == nullptr) return -2088;
    auto& list = b->lists[type];
    // At most five callbacks per type. A function already in the list is added again, and
    // CallbackRemove takes out only the first match.
    if (list.size() >= 5) return -2029;
    list.push_back(function);
    return 0;
}

int CallbackRemove(int id, char type, void* function) {
    Buffer* b = E().FindBuffer(id);
    if (b == nullptr) return -2088;
    auto& list = b->lists[type];
    auto it = std::find(list.begin(), list.end(), function);
    if (it == list.end()) return -3022;
    list.erase(it);
    return 0;
}

int BufRefresh(int, int) {
    ++E().refreshes;
    return 0;
}

int DllExport(const char* prototype, const char*, int flags) {
    E().registered.push_back({prototype, flags});
    return 0;
}
void InstallTable() {
    // Exports not put below keep a null entry, and calling one would jump through a null pointer.
    // PutApi casts the signature away, so the compiler does not check that a function here has the
    // parameters of its export; that has to be kept in step by hand.
    static ApiFunction table[kApiTableSlots] = {};
    PutApi(table, "NXPROPGETI", &PropGetI);
    PutApi(table, "NXPROPSETI", &PropSetI);
    PutApi(table, "NXPROPGETZ", &PropGetZ);
    PutApi(table, "NXPROPSETZ", &PropSetZ);
    PutApi(table, "NXGETLINE", &GetLine);
    PutApi(table, "NXQLINELENGTH", &QueryLineLength);
    PutApi(table, "NXINSERTLINE", &InsertLine);
    PutApi(table, "NXDELETELINE", &DeleteLine);
    PutApi(table, "NXREPLACELINE", &ReplaceLine);
    PutApi(table, "NXGETTEXT", &GetText);
    PutApi(table, "NXFINDINDEX", &FindIndex);
    PutApi(table, "NXCALLINDEX", &CallIndex);
    PutApi(table, "NXQLINEFLAGS", &QueryLineFlags);
    PutApi(table, "NXSETLINEFLAGS", &SetLineFlags);
    PutApi(table, "NXEXPANDTABS", &ExpandTabs);
    PutApi(table, "NXQMAXTABCOL", &QueryMaxTabColumn);
    PutApi(table, "NXTOP", &Top);
    PutApi(table, "NXBOTTOM", &Bottom);
    PutApi(table, "NXDOWN", &Down);
    PutApi(table, "NXBEGINLINE", &BeginLine);
    PutApi(table, "NXQOFFSET", &QueryOffset);
    PutApi(table, "NXGOTOPOINT", &GotoPoint);
    PutApi(table, "NXSAVEPOS", &SavePos);
    PutApi(table, "NXRESTOREPOS", &RestorePos);
    PutApi(table, "NXPOSINIT", &PosInit);
    PutApi(table, "NXPOSGETLINEPOINTERS", &GetLinePointers);
    PutApi(table, "NXPOSGETPOINTERS", &GetPointers);
    PutApi(table, "NXPOSSETPOINTER", &SetPointer);
    PutApi(table, "NXPOSRELPGOTO", &RelGoto);
    PutApi(table, "NXPOSNEXTBOL", &NextBol);
    PutApi(table, "NXPOSISEOL", &IsEol);
    PutApi(table, "NXPOSSAVE", &PosSave);
    PutApi(table, "NXPOSRESTORE", &PosRestore);
    PutApi(table, "NXLOADFILES", &LoadFiles);
    PutApi(table, "NXACTIVATEVIEW", &ActivateView);
    PutApi(table, "NXBUFMATCH", &BufMatch);
    PutApi(table, "NXHVARSETI", &HvarSetI);
    PutApi(table, "NXEXECUTE", &Execute);
    PutApi(table, "NXGETENV", &GetEnv);
    PutApi(table, "NXMESSAGE", &Message);
    PutApi(table, "NXREFRESH", &Refresh);
    PutApi(table, "NXDLLEXPORT", &DllExport);
    PutApi(table, "NXCALLBACKSET", &CallbackSet);
    PutApi(table, "NXCALLBACKADD", &CallbackAdd);
    PutApi(table, "NXCALLBACKREMOVE", &CallbackRemove);
    PutApi(table, "NXBUFREFRESH", &BufRefresh);
    PutApi(table, "NXUP", &Up);
    PutApi(table, "NXENDLINE", &EndLine);
    PutApi(table, "NXQROFFSET", &QueryOffset);
    PutApi(table, "NXGOTOROFFSET", &GotoROffset);
    PutApi(table, "NXGETTEXT2", &GetText2);
    PutApi(table, "NXINSERTTEXT", &InsertText);
    PutApi(table, "NXGETVAR", &GetVar);
    PutApi(table, "NXARG", &Arg);
    PutApi(table, "NXHVARGETI", &HvarGetI);
    PutApi(table, "NXHVARGETLSTR", &HvarGetLstr);
    PutApi(table, "NXHVARSETB", &HvarSetB);
    PutApi(table, "NXHVARSETZ", &HvarSetZ);
    PutApi(table, "NXHVARALLOC", &HvarAlloc);
    PutApi(table, "NXHVARFREE", &HvarFree);
    PutApi(table, "NXHVARARRAYEL", &HvarArrayEl);
    PutApi(table, "NXHVARARRAYLENGTH", &HvarArrayLength);
    PutApi(table, "NXFILEOPEN", &FileOpen);
    PutApi(table, "NXFILECLOSE", &FileClose);
    PutApi(table, "NXFILEREAD", &FileRead);
    PutApi(table, "NXFILEWRITE", &FileWrite);
    PutApi(table, "NXFILESEEK", &FileSeek);
    PutApi(table, "NXTREEADDITEM", &TreeAddItem);
    PutApi(table, "NXTREESETUSERINFO", &TreeSetUserInfo);
    PutApi(table, "NXCOLWIDTHGET", &ColWidthGet);
    PutApi(table, "NXCOLWIDTHSET", &ColWidthSet);
    PutApi(table, "NXQTEXTWIDTH", &TextWidth);
    PutApi(table, "NXSTRPOS", &StrPos);
    PutApi(table, "NXGETMESSAGE", &GetMessage);
    PutApi(table, "NXGETEDITORNAME", &EditorName);
    PutMemoryCalls(table);
    // These two have no export and so no name to look up; they are put in by slot.
    table[kSelectWindowSlot] = reinterpret_cast<ApiFunction>(&SelectWindow);
    table[kRestoreWindowSlot] = reinterpret_cast<ApiFunction>(&RestoreWindow);
    // Has to come last, as NXAPI_INIT copies the entries and would miss later ones.
    NXAPI_INIT(table);
}

// With a newline as line end, "a\nb" gives two lines and `ended` false, while "a\n" gives one line
// and `ended` true. An empty text gives no lines, with `ended` true.
std::vector<std::string> SplitLines(const std::string& text, const std::string& line_end,
                                    bool* ended) {
    std::vector<std::string> lines;
    size_t at = 0;
    *ended = true;
    while (at < text.size()) {
        const size_t next = text.find(line_end, at);
        if (next == std::string::npos) {
            lines.push_back(text.substr(at));
            *ended = false;
            break;
        }
        lines.push_back(text.substr(at, next - at));
        at = next + line_end.size();
    }
    return lines;
}

}  // namespace

// The reverse of SplitLines: joining the lines and their ends restores the text that was split. A
// buffer without lines gives an empty text whatever last_line_ended says.
std::string TextOf(const Buffer& buffer) {
    std::string text;
    for (size_t i = 0; i < buffer.lines.size(); ++i) {
        text += buffer.lines[i];
        if (i + 1 < buffer.lines.size() || buffer.last_line_ended) text += buffer.line_end;
    }
    return text;
}

Editor& Editor::Reset(size_t block_bytes) {
    delete g_editor;
    g_editor = new Editor;
    // A block size of 0 would make the loop in Blocks that cuts long lines run forever, since no
    // byte would ever fit.
    g_editor->block_bytes_ = std::max<size_t>(block_bytes, 1);
    InstallTable();
    // The hidden view with a buffer of its own.
    Buffer hidden;
    hidden.id = g_editor->next_buffer_id_++;
    hidden.name = ".hidden";
    g_editor->buffers_[hidden.id] = hidden;
    g_editor->views_[kHiddenView] = View{kHiddenView, hidden.id, 0, 1, 0};
    // Gives the functions a current view even before a test adds one.
    g_editor->current_ = kHiddenView;
    return *g_editor;
}

std::vector<std::string> Editor::RegisteredPrototypes() const {
    std::vector<std::string> prototypes;
    for (const Registration& r : registered) prototypes.push_back(r.prototype);
    return prototypes;
}

Editor& Editor::Get() {
    return *g_editor;
}

int Editor::AddView(const std::string& name, const std::string& text,
                    const std::string& line_end) {
    Buffer b;
    b.id = next_buffer_id_++;
    b.name = name;
    b.line_end = line_end;
    b.lines = SplitLines(text, line_end, &b.last_line_ended);
    b.flags.assign(b.lines.size(), 0);
    buffers_[b.id] = b;
    const int id = next_view_id_++;
    views_[id] = View{id, b.id, 0, 1, 0};
    // The first view added takes over from the hidden one; later ones leave the current view
    // alone.
    if (current_ == kHiddenView) current_ = id;
    return id;
}

int Editor::AddViewWithId(int id, const std::string& name, const std::string& text) {
    const int made = AddView(name, text);
    // AddView does the work under a number of its own; the view is then moved to the wanted id.
    // Giving the number back below keeps the ids of later views as if this one had not been
    // counted.
    views_[id] = views_[made];
    views_[id].id = id;
    views_.erase(made);
    --next_view_id_;
    if (current_ == made) current_ = id;
    return id;
}

std::vector<int>& Editor::Flags(int view) {
    Buffer& b = BufferOfView(view);
    // Tests may change the lines directly; this brings the flags back in step, with 0 for added
    // lines and surplus entries dropped.
    b.flags.resize(b.lines.size(), 0);
    return b.flags;
}

std::vector<int> Editor::FlagsFromTop(int view) {
    // Entry 0 belongs to the place above the first line, so entry n is line n.
    std::vector<int> flags{BufferOfView(view).top_flags};
    const std::vector<int>& lines = Flags(view);
    flags.insert(flags.end(), lines.begin(), lines.end());
    return flags;
}

void Editor::SetFlagsFromTop(int view, const std::vector<int>& flags) {
    Buffer& b = BufferOfView(view);
    b.top_flags = flags.empty() ? 0 : flags[0];
    b.flags.assign(flags.begin() + (flags.empty() ? 0 : 1), flags.end());
    // Fits the flags to the number of lines when the given list was shorter or longer.
    Flags(view);
}

void Editor::SetViewText(int view, const std::string& text) {
    Buffer& b = BufferOfView(view);
    b.lines = SplitLines(text, b.line_end, &b.last_line_ended);
    // The flags of the old lines are not carried over, even for lines whose text stays the same.
    b.flags.assign(b.lines.size(), 0);
    blocks_of_ = -1;
    views_[view].line = b.lines.empty() ? 0 : 1;
    views_[view].column = 1;
}

int64_t Editor::CursorOffset(int view) {
    const View& v = views_[view];
    const Buffer& b = BufferOfView(view);
    if (b.lines.empty()) return 0;
    const int line = std::max(v.line, 1);
    // A column past the line's end is at its end; on the last line of a text that ends in a
    // line end, the column past that line end is the end of the text.
    int64_t end = int64_t(b.lines[size_t(line - 1)].size());
    if (line == int(b.lines.size()) && b.last_line_ended) end += int64_t(b.line_end.size());
    return LineStart(b, line) + std::min<int64_t>(v.column - 1, end);
}

int Editor::MoveCursorTo(int view, int64_t offset) {
    const Buffer& b = BufferOfView(view);
    View& v = views_[view];
    if (b.lines.empty()) return offset == 0 ? 0 : -2026;
    int64_t start = 0;
    for (int k = 1; k <= static_cast<int>(b.lines.size()); ++k) {
        const int64_t next = start + b.lines[k - 1].size() + b.line_end.size();
        // The last line takes whatever is left, so the end of a text that ends in a line end
        // becomes a column past that line's end, matching CursorOffset. An offset inside a line
        // end stays on the line it closes.
        if (offset < next || k == static_cast<int>(b.lines.size())) {
            v.line = k;
            v.column = static_cast<int>(offset - start) + 1;
            return 0;
        }
        start = next;
    }
    return -2026;
}

int Editor::LineOf(int view, int64_t offset) {
    const std::string text = stand_in::TextOf(BufferOfView(view));
    const size_t end = std::min(size_t(std::max<int64_t>(offset, 0)), text.size());
    // Counts the newline bytes before the offset, whatever the buffer's line end is. After the
    // final newline of "ab\n" the answer is 2, one more than the buffer has lines.
    return 1 + int(std::count(text.begin(), text.begin() + std::ptrdiff_t(end), '\n'));
}

int Editor::NewCell() {
    // Numbers are not reused, so the handle of a freed cell does not come to mean another cell.
    const int handle = next_cell_++;
    cells[handle] = Cell{};
    return handle;
}
int Editor::Int(int value) {
    const int handle = NewCell();
    SetInt(handle, value);
    return handle;
}
int Editor::Text(const std::string& value) {
    const int handle = NewCell();
    SetText(handle, value);
    return handle;
}
int Editor::Array(const std::vector<std::string>& texts) {
    const int handle = NewCell();
    for (const std::string& t : texts) {
        const int element = Text(t);
        At(handle).elements.push_back(element);
    }
    return handle;
}
void Editor::SetInt(int handle, int value) {
    Cell& c = At(handle);
    // is_text decides which of the two values counts; the old text may stay behind unread.
    c.is_text = false;
    c.number = value;
}
void Editor::SetText(int handle, const std::string& value) {
    Cell& c = At(handle);
    c.is_text = true;
    c.text = value;
}
int Editor::Element(int handle, int index) {
    // Elements count from 0 and are made on demand: asking an empty array for index 2 creates
    // three cells, which its length then includes.
    while (int(At(handle).elements.size()) <= index) {
        const int element = NewCell();
        At(handle).elements.push_back(element);
    }
    return At(handle).elements[size_t(index)];
}
std::string Editor::TextOf(int handle) {
    Cell& c = At(handle);
    return c.is_text ? c.text : std::to_string(c.number);
}
int Editor::IntOf(int handle) {
    Cell& c = At(handle);
    // A text is read up to its first non-digit, so "12ab" gives 12, and one with no leading number
    // gives 0.
    return c.is_text ? std::atoi(c.text.c_str()) : c.number;
}
void Editor::SetArguments(const std::vector<std::string>& texts) {
    // Drops only the list of handles; the cells of earlier arguments stay in `cells`.
    arguments.clear();
    for (const std::string& t : texts) arguments.push_back(Text(t));
}

std::vector<uint8_t> Editor::LineColors(int buffer_id, int line, int length) {
    Buffer* b = FindBuffer(buffer_id);
    if (b == nullptr || b->line_colors == nullptr) return {};
    // Filled with 0xEE beforehand so that bytes the callback did not write can be recognised,
    // unless it writes that value itself.
    std::vector<uint8_t> colors(static_cast<size_t>(length), 0xEE);
    reinterpret_cast<void (*)(int32_t, int32_t, uint8_t*, int32_t)>(b->line_colors)(
        buffer_id, line, colors.data(), length);
    return colors;
}

Buffer& Editor::BufferOfView(int view) {
    return buffers_[views_[view].buffer];
}

Buffer* Editor::FindBuffer(int id) {
    auto it = buffers_.find(id);
    return it == buffers_.end() ? nullptr : &it->second;
}

Buffer* Editor::FindBufferNamed(const std::string& name) {
    for (auto& [id, b] : buffers_)
        if (b.name == name) return &b;
    return nullptr;
}

void Editor::Blocks(Buffer& buffer) {
    // An existing cut is reused, so code that changes a buffer's lines has to set blocks_of_ to -1
    // for the change to be seen here.
    if (blocks_of_ == buffer.id) return;
    blocks_of_ = buffer.id;
    // Starts with one empty block, so that block 0 exists even for an empty buffer.
    blocks_.assign(1, "");
    block_starts_.assign(1, 0);
    line_starts_.clear();
    int64_t offset = 0;
    for (size_t i = 0; i < buffer.lines.size(); ++i) {
        std::string line = buffer.lines[i];
        if (i + 1 < buffer.lines.size() || buffer.last_line_ended) line += buffer.line_end;
        line_starts_.push_back(offset);
        offset += static_cast<int64_t>(line.size());
        // A line that does not fit starts a new block, unless the current one is still empty. With
        // 4-byte blocks, two lines of 3 bytes each give blocks starting at 0 and 3.
        if (!blocks_.back().empty() && blocks_.back().size() + line.size() > block_bytes_) {
            block_starts_.push_back(block_starts_.back() + static_cast<int64_t>(blocks_.back().size()));
            blocks_.emplace_back();
        }
        // A line longer than a block goes on in the following ones.
        while (blocks_.back().size() + line.size() > block_bytes_) {
            const size_t room = block_bytes_ - blocks_.back().size();
            blocks_.back() += line.substr(0, room);
            line.erase(0, room);
            block_starts_.push_back(block_starts_.back() + static_cast<int64_t>(blocks_.back().size()));
            blocks_.emplace_back();
        }
        blocks_.back() += line;
    }
    // The extra entry, the end of the text, is what LineAt, NextBol and GetLinePointers use to
    // find the last line and its end.
    line_starts_.push_back(offset);
    // A trailing empty block (left by a split at the very end) holds nothing: drop it.
    if (blocks_.size() > 1 && blocks_.back().empty()) {
        blocks_.pop_back();
        block_starts_.pop_back();
    }
}

}  // namespace stand_in
