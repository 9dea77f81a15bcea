/*
 * Backs the API library with plain functions that work on one global editor object, and the tag
 * library's exports with functions that append a text line per call to one global recorder.
 * PascalEditor::Reset has to run before the API functions are called, since it creates the editor
 * and fills the function table; SymstoreStandIn::Install does the same for the recorder and the
 * entries it is given. Code under test then goes through the table or the entries, and a test
 * reads the results from the two objects. The two are independent: resetting the editor keeps the
 * recorded calls.
 */
#include "pascal_editor.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "api/api_slots.h"
#include "api/nxapi.h"
#include "api/testing/stand_in_api_table.h"

namespace pasdig_test {
namespace {

// Owned here and replaced by Reset, which deletes the old object, so a reference kept from an
// earlier Reset dangles.
PascalEditor* g_editor = nullptr;
SymstoreStandIn* g_symstore = nullptr;

PascalEditor& E() {
    return *g_editor;
}
// The map's operator[] makes an empty window when the current id has none, so a test adds its
// window before the code under test asks for one.
PascalEditor::Window& Current() {
    return E().windows_[E().current_];
}

// An argument's handle is its own number, because SetArguments stores argument n in cell n. With
// two arguments, 0 answers 2 (the count), 2 answers 2 (the handle) and 3 answers 0 (no such
// argument).
int Arg(int n) {
    if (n < 1) return E().argument_count;
    return n > E().argument_count ? 0 : n;
}
int GetI(int cell) {
    return E().cells_[cell].number;
}
// Builds the length as a native four-byte integer followed by the text, so "abc" gives 3 and then
// its three bytes. The buffer is shared by all calls: a caller has to finish with one result
// before asking for the next.
const lstr* GetLstr(int cell) {
    static std::string bytes;
    const std::string& text = E().cells_[cell].text;
    const int32_t length = int32_t(text.size());
    bytes.assign(reinterpret_cast<const char*>(&length), sizeof length);
    bytes += text;
    return reinterpret_cast<const lstr*>(bytes.data());
}
int SetZ(int cell, const char* text) {
    E().cells_[cell].text = text;
    return 0;
}
// Keeps NUL bytes within the length, where SetZ stops at the first one; a negative length stores
// an empty text.
int SetB(int cell, const char* bytes, int length) {
    E().cells_[cell].text.assign(bytes, size_t(std::max(length, 0)));
    return 0;
}
int SetI(int cell, int value) {
    E().cells_[cell].number = value;
    return 0;
}
// Handles start at 1000, clear of the low argument cells and of kProctreeCell, and the counter
// only goes up, so a freed handle is not handed out again.
int Alloc(int) {
    const int cell = E().next_cell_++;
    E().cells_[cell] = {};
    return cell;
}
int FreeCell(int cell) {
    E().cells_.erase(cell);
    return 0;
}

constexpr int kProctreeIndex = 55;
constexpr int kProctreeCell = 555;
// Answers 0 for not found unless the test switched the variable on and both the kind and the name
// match.
int FindIndex(const char* name, int kind) {
    return E().has_proctree_flags && kind == 4 && std::strcmp(name, "def_proctree_flags") == 0
               ? kProctreeIndex
               : 0;
}
// Copies the flags into the cell at each lookup, so a test may change proctree_flags between
// calls. A value written to the cell itself lasts only until the next lookup.
int GetVar(int index) {
    if (index != kProctreeIndex) return 0;
    E().cells_[kProctreeCell].number = E().proctree_flags;
    return kProctreeCell;
}

// Cuts the text to fit but reports its uncut length: "abcdef" with a size of 4 gives "abc" and 6.
// The size must be at least 1 to leave room for the terminator.
int PropGetZ(int, int property, char* buffer, int size, int* full) {
    const std::string text = property == 110 ? Current().name : std::string();
    const int n = std::min<int>(int(text.size()), size - 1);
    std::memcpy(buffer, text.data(), size_t(n));
    buffer[n] = '\0';
    if (full) *full = int(text.size());
    return 0;
}
int PropGetI(int, int property) {
    if (property == 206) return E().LineOf(E().current_, Current().cursor);
    if (property == 109) return Current().column;
    return 0;
}
int PropSetI(int, int property, int value) {
    PascalEditor::Window& w = Current();
    if (property == 206) {
        int64_t at = 0;
        for (int line = 1; line < value && at < int64_t(w.text.size()); ++line) {
            const size_t lf = w.text.find('\n', size_t(at));
            if (lf == std::string::npos) break;
            at = int64_t(lf) + 1;
        }
        w.cursor = at;
    }
    if (property == 109) w.column = value;
    return 0;
}
// The buffer needs count + 1 bytes for the terminator. With 10 bytes of text, offset 8 and count 5
// pass 2 bytes; offset 10 passes none and still succeeds, while 11 answers -1 and leaves the
// buffer untouched.
int GetText2(int, int count, int offset, char* buffer, int* passed) {
    const std::string& text = Current().text;
    if (passed) *passed = 0;
    if (offset < 0 || size_t(offset) > text.size()) return -1;
    const int n = std::min<int>(count, int(text.size()) - offset);
    std::memcpy(buffer, text.data() + offset, size_t(n));
    buffer[n] = '\0';
    if (passed) *passed = n;
    return n;
}
int QrOffset(int) {
    return int(Current().cursor);
}
int GotoROffset(int, int offset) {
    Current().cursor = offset;
    Current().column = 1;
    return 0;
}
// Only the offset is saved, as decimal text: neither the column nor the window is part of it, so
// the position has to be restored with the same window current.
int SavePos(int, char* buffer, int size) {
    std::snprintf(buffer, size_t(size), "%lld", static_cast<long long>(Current().cursor));
    return 0;
}
int RestorePos(int, const char* saved) {
    Current().cursor = std::atoll(saved);
    return 0;
}
int EndLine(int) {
    return 0;
}
// A negative length means the text ends at its NUL. The line is kept apart from the window's text,
// so offsets and line numbers do not shift after an insertion.
int InsertLine(const char* text, int length) {
    Current().inserted.emplace_back(text, size_t(length < 0 ? std::strlen(text) : length));
    return 0;
}
int SelectWindow(int window, int* saved) {
    // Uses count rather than operator[], which would create the missing window. On failure neither
    // the saved id nor the current window changes.
    if (!E().windows_.count(window)) return -2088;
    *saved = E().current_;
    E().current_ = window;
    return 0;
}
int RestoreWindow(int* saved) {
    if (E().windows_.count(*saved)) E().current_ = *saved;
    return 0;
}
// Opens real files, read-only whatever mode is asked for; the descriptor itself serves as the
// handle for FileRead and FileClose.
int FileOpen(const char* name, int) {
    const int fd = ::open(name, O_RDONLY);
    return fd >= 0 ? fd : -2;
}
int FileClose(int fd) {
    return ::close(fd);
}
int32_t FileRead(int fd, void* buffer, int32_t count) {
    const ssize_t n = ::read(fd, buffer, size_t(count));
    return n < 0 ? -1 : int32_t(n);
}
int TreeSetUserInfo(int, int node, int cell) {
    E().tree_user_info.emplace_back(node, cell);
    return 0;
}
void Message(const char* text) {
    E().messages.emplace_back(text);
}
int DllExport(const char* prototype, const char*, int flags) {
    E().registered.emplace_back(prototype, flags);
    return 0;
}
// Unlike PropGetZ, reports the length after cutting, not the full one.
int EditorName(int kind, char* buffer, int size, int* length) {
    const std::string text = kind == 2 ? E().editor_path : std::string();
    const int n = std::min<int>(int(text.size()), size - 1);
    std::memcpy(buffer, text.data(), size_t(n));
    buffer[n] = '\0';
    if (length) *length = n;
    return 0;
}
const char* GetEnv(const char*) {
    return nullptr;
}

void InstallTable() {
    // Static, so the table outlives this call. The functions find the editor through g_editor when
    // they run, so they follow each Reset.
    static ApiFunction table[kApiTableSlots] = {};
    stand_in::PutMemoryCalls(table);
    stand_in::PutApi(table, "NXARG", &Arg);
    stand_in::PutApi(table, "NXHVARGETI", &GetI);
    stand_in::PutApi(table, "NXHVARGETLSTR", &GetLstr);
    stand_in::PutApi(table, "NXHVARSETZ", &SetZ);
    stand_in::PutApi(table, "NXHVARSETI", &SetI);
    stand_in::PutApi(table, "NXHVARSETB", &SetB);
    stand_in::PutApi(table, "NXHVARALLOC", &Alloc);
    stand_in::PutApi(table, "NXHVARFREE", &FreeCell);
    stand_in::PutApi(table, "NXFINDINDEX", &FindIndex);
    stand_in::PutApi(table, "NXGETVAR", &GetVar);
    stand_in::PutApi(table, "NXPROPGETZ", &PropGetZ);
    stand_in::PutApi(table, "NXPROPGETI", &PropGetI);
    stand_in::PutApi(table, "NXPROPSETI", &PropSetI);
    stand_in::PutApi(table, "NXGETTEXT2", &GetText2);
    stand_in::PutApi(table, "NXQROFFSET", &QrOffset);
    stand_in::PutApi(table, "NXGOTOROFFSET", &GotoROffset);
    stand_in::PutApi(table, "NXSAVEPOS", &SavePos);
    stand_in::PutApi(table, "NXRESTOREPOS", &RestorePos);
    stand_in::PutApi(table, "NXENDLINE", &EndLine);
    stand_in::PutApi(table, "NXINSERTLINE", &InsertLine);
    stand_in::PutApi(table, "NXFILEOPEN", &FileOpen);
    stand_in::PutApi(table, "NXFILECLOSE", &FileClose);
    stand_in::PutApi(table, "NXFILEREAD", &FileRead);
    stand_in::PutApi(table, "NXTREESETUSERINFO", &TreeSetUserInfo);
    stand_in::PutApi(table, "NXMESSAGE", &Message);
    stand_in::PutApi(table, "NXDLLEXPORT", &DllExport);
    stand_in::PutApi(table, "NXGETEDITORNAME", &EditorName);
    stand_in::PutApi(table, "NXGETENV", &GetEnv);
    table[kSelectWindowSlot] = reinterpret_cast<ApiFunction>(&SelectWindow);
    table[kRestoreWindowSlot] = reinterpret_cast<ApiFunction>(&RestoreWindow);
    NXAPI_INIT(table);
}

// ---- The tag library stand-in ----

std::string Line(std::initializer_list<std::string> parts) {
    std::string line;
    // Only the very first part goes without a blank before it, so an empty later part still leaves
    // one: "inheritance", "TFoo" and "" give "inheritance TFoo " with a trailing blank.
    for (const std::string& p : parts) line += (line.empty() ? "" : " ") + p;
    return line;
}
int InsertContext(int, NXPSZ name, NXPSZ type, NXPSZ, int start_line, int, int, int, int end_line,
                  int, NXPSZ cls, int flags, NXPSZ) {
    SymstoreStandIn& s = *g_symstore;
    // A forced answer leaves the counter alone, so counting goes on from the last real id once
    // context_answer is 0 again.
    const int id = s.context_answer != 0 ? s.context_answer : ++s.contexts;
    s.calls.push_back(Line({"context", std::to_string(id), name, type, cls,
                            std::to_string(flags), std::to_string(start_line),
                            std::to_string(end_line)}));
    return id;
}
int EndContext(int id, int line, int) {
    g_symstore->calls.push_back(Line({"end", std::to_string(id), std::to_string(line)}));
    return 0;
}
int ClearContext() {
    g_symstore->calls.push_back("clear contexts");
    return 0;
}
int SetContextParents(int id, NXPSZ parents) {
    g_symstore->calls.push_back(Line({"context parents", std::to_string(id), parents}));
    return 0;
}
int InsertLocal(NXPSZ name, NXPSZ type, NXPSZ, int start_line, int, int, int, int, int,
                NXPSZ cls, int flags, NXPSZ sig) {
    SymstoreStandIn& s = *g_symstore;
    std::string signature = sig;
    // The byte 1 inside a signature is recorded as a bar, so that expected lines can be written as
    // readable text.
    std::replace(signature.begin(), signature.end(), '\x01', '|');
    s.calls.push_back(Line({"local", std::to_string(++s.locals), name, type, cls,
                            std::to_string(flags), std::to_string(start_line), signature}));
    return s.locals;
}
int ClearLocals(int id) {
    g_symstore->calls.push_back("clear locals " + std::to_string(id));
    return 0;
}
int SetLocalParents(int id, NXPSZ parents) {
    g_symstore->calls.push_back(Line({"local parents", std::to_string(id), parents}));
    return 0;
}
int TreeInsert(int control, int index, int include_tab, int force_leaf, int tree_flags,
               NXPSZ name, NXPSZ type, NXPSZ, int line, NXPSZ cls, int, NXPSZ) {
    SymstoreStandIn& s = *g_symstore;
    s.calls.push_back(Line({"tree", std::to_string(control), std::to_string(index),
                            std::to_string(include_tab), std::to_string(force_leaf),
                            std::to_string(tree_flags), name, type, std::to_string(line), cls}));
    return ++s.nodes;
}
int ListInsert(int control, int include_tab, int indent, NXPSZ name, NXPSZ type, NXPSZ,
               int line, NXPSZ cls, int, NXPSZ) {
    g_symstore->calls.push_back(Line({"list", std::to_string(control),
                                      std::to_string(include_tab), std::to_string(indent), name,
                                      type, std::to_string(line), cls}));
    return 0;
}
int SetInheritance(NXPSZ cls, NXPSZ parents) {
    g_symstore->calls.push_back(Line({"inheritance", cls, parents}));
    return 0;
}

}  // namespace

PascalEditor& PascalEditor::Reset() {
    delete g_editor;
    g_editor = new PascalEditor;
    InstallTable();
    return *g_editor;
}

PascalEditor& PascalEditor::Get() {
    return *g_editor;
}

// Ids are the map's size plus one, which stays unique as long as no window is removed.
int PascalEditor::AddWindow(const std::string& name, const std::string& text) {
    const int id = int(windows_.size()) + 1;
    windows_[id] = Window{name, text, 0, 1, {}};
    if (current_ == 0) current_ = id;
    return id;
}

int PascalEditor::LineOf(int window, int64_t offset) {
    const std::string& text = windows_[window].text;
    const size_t end = std::min(size_t(std::max<int64_t>(offset, 0)), text.size());
    return 1 + int(std::count(text.begin(), text.begin() + std::ptrdiff_t(end), '\n'));
}

// Each cell gets both forms: "12" also reads as 12, and "TFoo" reads as 0. Cells left from a
// longer earlier call stay in the map, but Arg no longer hands them out.
void PascalEditor::SetArguments(const std::vector<std::string>& texts) {
    argument_count = int(texts.size());
    for (int i = 0; i < argument_count; ++i)
        cells_[i + 1] = Cell{texts[size_t(i)], std::atoi(texts[size_t(i)].c_str())};
}

int PascalEditor::NewCell(const std::string& text) {
    const int cell = next_cell_++;
    cells_[cell] = Cell{text, 0};
    return cell;
}

// Deletes the previous recorder, so a reference from an earlier call dangles, and the new one
// starts with no calls and all counters at 0.
SymstoreStandIn& SymstoreStandIn::Install(dllglue::SymstoreEntries* entries) {
    delete g_symstore;
    g_symstore = new SymstoreStandIn;
    entries->tree_insert_tag = &TreeInsert;
    entries->list_insert_tag = &ListInsert;
    entries->set_inheritance = &SetInheritance;
    entries->insert_context = &InsertContext;
    entries->end_context = &EndContext;
    entries->clear_context = &ClearContext;
    entries->set_context_parents = &SetContextParents;
    entries->insert_local2 = &InsertLocal;
    entries->clear_locals = &ClearLocals;
    entries->set_local_parents = &SetLocalParents;
    return *g_symstore;
}

}  // namespace pasdig_test
