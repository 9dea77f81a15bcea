#include "fake_editor.h"

#include <algorithm>
#include <cstring>

#include "api/api_slots.h"
#include "api/nxapi.h"
#include "api/testing/stand_in_api_table.h"

namespace fake {
namespace {

Editor* g_editor = nullptr;

Editor& E() {
    return *g_editor;
}

int LineCount() {
    return static_cast<int>(E().current_buffer().lines.size());
}

bool LineHasEnd(const Buffer& b, int line) {
    return line < static_cast<int>(b.lines.size()) || b.last_line_ended;
}

// ---- Properties.
int PropGetI(int object, int property) {
    Editor& e = E();
    if (object != 0) {
        if (property == 142) return 7000;
        return e.object_values[{object, property}];
    }
    switch (property) {
        case 103: return e.current_ > 0 ? e.current_ : 0;
        case 107: return e.current().line;
        case 108: return LineCount();
        case 109: return e.current().column;
        case 112: return e.current_buffer().id;
        case 111:
            return e.current_buffer().modified;
        case 124: return static_cast<int>(TextOf(e.current_buffer()).size());
        case 155: return e.current_;
        default: return 0;
    }
}

int PropSetI(int object, int property, int value) {
    Editor& e = E();
    if (object != 0) {
        e.object_values[{object, property}] = value;
        return 0;
    }
    switch (property) {
        case 107: e.current().line = std::clamp(value, 0, LineCount()); break;
        case 109: e.current().column = std::max(value, 1); break;
        case 111:
            e.current_buffer().modified = value;
            break;
        case 155:
            if (e.views_.count(value)) e.current_ = value;
            break;
        default: break;
    }
    return 0;
}

int PropGetZ(int object, int property, char* buffer, int size, int* length) {
    Editor& e = E();
    std::string value;
    if (object == 0 && property == 121) value = e.current_buffer().line_end;
    if (object == 0 && property == 110) value = e.current_buffer().name;
    if (length) *length = static_cast<int>(value.size()) + 1;
    if (size <= 0) return 0;
    const int copied = std::min<int>(static_cast<int>(value.size()), size - 1);
    std::memcpy(buffer, value.data(), static_cast<size_t>(copied));
    buffer[copied] = '\0';
    return copied;
}

int PropSetZ(int object, int property, const char* text) {
    if (property == 29) E().captions.emplace_back(text);
    return 0;
}

// ---- Lines.
std::string& CurrentLineText() {
    static std::string empty;
    empty.clear();
    Editor& e = E();
    if (e.current().line < 1) return empty;
    return e.current_buffer().lines[e.current().line - 1];
}

int GetLine(char* buffer, int size) {
    const std::string& text = CurrentLineText();
    if (size <= 0) return 0;
    const int copied = std::min<int>(static_cast<int>(text.size()), size - 1);
    std::memcpy(buffer, text.data(), static_cast<size_t>(copied));
    buffer[copied] = '\0';
    return copied;
}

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
    const size_t n = length < 0 ? std::strlen(text) : static_cast<size_t>(length);
    const int at = e.current().line;
    b.lines.insert(b.lines.begin() + at, std::string(text, n));
    b.flags.insert(b.flags.begin() + at, 0);
    e.current().line = at + 1;
    b.modified = 1;
    e.blocks_of_ = -1;
    for (void* f : std::vector<void*>(b.lists[0]))
        reinterpret_cast<void (*)(int32_t, int32_t, int32_t)>(f)(b.id, at, 1);
    return 0;
}

int DeleteLine() {
    Editor& e = E();
    Buffer& b = e.current_buffer();
    const int at = e.current().line;
    if (at < 1) return 0;
    b.lines.erase(b.lines.begin() + at - 1);
    b.flags.erase(b.flags.begin() + at - 1);
    e.current().line = std::min(at, LineCount());
    e.blocks_of_ = -1;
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

int QueryLineFlags(int) {
    Editor& e = E();
    if (e.current().line < 1) return 0;
    return e.current_buffer().flags[e.current().line - 1];
}

int SetLineFlags(int, int flags, int mask) {
    Editor& e = E();
    if (e.current().line < 1) return 0;
    int& word = e.current_buffer().flags[e.current().line - 1];
    word &= ~((mask != 0 ? mask : flags) & ~0xff);
    word |= flags & 0x7ffe00;
    return 0;
}

// Tabs every 8 columns.
int ExpandTabs(int, char* out, int* out_length, const char* text, int length, int, int, char) {
    std::string expanded;
    for (int i = 0; i < length; ++i) {
        if (text[i] == '\t') {
            expanded.append(8 - expanded.size() % 8, ' ');
        } else {
            expanded.push_back(text[i]);
        }
    }
    *out_length = static_cast<int>(expanded.size());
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

int64_t LineStart(const Buffer& b, int line) {
    int64_t offset = 0;
    for (int k = 1; k < line; ++k) offset += b.lines[k - 1].size() + b.line_end.size();
    return offset;
}

int QueryOffset(int) {
    Editor& e = E();
    const Buffer& b = e.current_buffer();
    const int line = std::max(e.current().line, 1);
    if (b.lines.empty()) return 0;
    const int64_t column = std::min<int64_t>(e.current().column - 1, b.lines[line - 1].size());
    return static_cast<int>(LineStart(b, line) + column);
}

int GotoPoint(int, int offset, int, int) {
    Editor& e = E();
    const Buffer& b = e.current_buffer();
    int64_t start = 0;
    for (int k = 1; k <= static_cast<int>(b.lines.size()); ++k) {
        const int64_t next = start + b.lines[k - 1].size() + b.line_end.size();
        if (offset < next || k == static_cast<int>(b.lines.size())) {
            e.current().line = k;
            e.current().column = static_cast<int>(offset - start) + 1;
            return 0;
        }
        start = next;
    }
    return -2026;
}

int GetText(int, int count, int offset, char* buffer) {
    if (count < 0) return -3015;
    const std::string text = TextOf(E().current_buffer());
    if (offset < 0 || offset > static_cast<int>(text.size())) return -2026;
    const int copied = std::min<int>(count, static_cast<int>(text.size()) - offset);
    std::memcpy(buffer, text.data() + offset, static_cast<size_t>(copied));
    buffer[copied] = '\0';
    return copied;
}

// The only macro the library runs by name: "delete-all" (index 1), which empties the buffer.
int FindIndex(const char* name, int) {
    return std::strcmp(name, "delete-all") == 0 && E().has_delete_all ? 1 : 0;
}
int CallIndex(int window, int index, int, const void*) {
    Editor& e = E();
    if (index != 1 || !e.views_.count(window)) return 0;
    Buffer& b = e.buffers_[e.views_[window].buffer];
    b.lines.clear();
    b.flags.clear();
    e.views_[window].line = 0;
    e.blocks_of_ = -1;
    return 0;
}

int SavePos(int, char* buffer, int) {
    Editor& e = E();
    std::snprintf(buffer, 150, "%d %d", e.current().line, e.current().column);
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
    const int64_t in_line = offset < 0 ? static_cast<int64_t>(text.size())
                                       : std::min<int64_t>(offset, text.size());
    PlaceCursor(e.line_starts_[line - 1] + in_line);
    return 0;
}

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
    e.cursor_.position = pointer - BlockData(e.cursor_.block);
}

int RelGoto(const uint8_t* target) {
    Editor& e = E();
    int64_t offset = target - BlockData(e.cursor_.block);
    while (offset >= static_cast<int64_t>(e.blocks_[e.cursor_.block].size())) {
        if (e.cursor_.block + 1 >= static_cast<int>(e.blocks_.size())) {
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
    return moved;
}

int IsEol(int64_t n, int) {
    Editor& e = E();
    const std::string text = TextOf(*e.FindBuffer(e.cursor_.buffer));
    const int64_t at = Absolute() + n;
    if (at >= static_cast<int64_t>(text.size())) return 1;
    return text[at] == '\n' || text[at] == '\r' ? -2501 : 0;
}

int32_t PosSave(void* record) {
    if (record == nullptr) return 52;
    std::memset(record, 0, 52);
    std::memcpy(record, &E().cursor_, sizeof(Editor::Cursor));
    return 0;
}

int PosRestore(const void* record) {
    Editor& e = E();
    std::memcpy(&e.cursor_, record, sizeof(Editor::Cursor));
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

int HvarSetI(int cell, int value) {
    E().cell_values[cell] = value;
    return 0;
}

int Execute(int, const char* command, const char*) {
    E().commands.emplace_back(command);
    if (E().on_command) E().on_command(command);
    return E().command_result;
}

const char* GetEnv(const char* name) {
    auto it = E().environment.find(name);
    return it == E().environment.end() ? nullptr : it->second.c_str();
}

void Message(const char* text) {
    E().messages.emplace_back(text);
}

int Refresh(int, char) {
    ++E().refreshes;
    return 0;
}

int SelectWindow(int window, int* saved) {
    Editor& e = E();
    if (!e.views_.count(window)) return -2088;
    *saved = e.current_;
    e.current_ = window;
    return 0;
}

int RestoreWindow(int* saved) {
    if (E().views_.count(*saved)) E().current_ = *saved;
    return 0;
}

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

int DllExport(const char* prototype, const char*, int) {
    E().registered.emplace_back(prototype);
    return 0;
}
void InstallTable() {
    static ApiFunction table[kApiTableSlots] = {};
    stand_in::PutApi(table, "NXPROPGETI", &PropGetI);
    stand_in::PutApi(table, "NXPROPSETI", &PropSetI);
    stand_in::PutApi(table, "NXPROPGETZ", &PropGetZ);
    stand_in::PutApi(table, "NXPROPSETZ", &PropSetZ);
    stand_in::PutApi(table, "NXGETLINE", &GetLine);
    stand_in::PutApi(table, "NXQLINELENGTH", &QueryLineLength);
    stand_in::PutApi(table, "NXINSERTLINE", &InsertLine);
    stand_in::PutApi(table, "NXDELETELINE", &DeleteLine);
    stand_in::PutApi(table, "NXREPLACELINE", &ReplaceLine);
    stand_in::PutApi(table, "NXGETTEXT", &GetText);
    stand_in::PutApi(table, "NXFINDINDEX", &FindIndex);
    stand_in::PutApi(table, "NXCALLINDEX", &CallIndex);
    stand_in::PutApi(table, "NXQLINEFLAGS", &QueryLineFlags);
    stand_in::PutApi(table, "NXSETLINEFLAGS", &SetLineFlags);
    stand_in::PutApi(table, "NXEXPANDTABS", &ExpandTabs);
    stand_in::PutApi(table, "NXQMAXTABCOL", &QueryMaxTabColumn);
    stand_in::PutApi(table, "NXTOP", &Top);
    stand_in::PutApi(table, "NXBOTTOM", &Bottom);
    stand_in::PutApi(table, "NXDOWN", &Down);
    stand_in::PutApi(table, "NXBEGINLINE", &BeginLine);
    stand_in::PutApi(table, "NXQOFFSET", &QueryOffset);
    stand_in::PutApi(table, "NXGOTOPOINT", &GotoPoint);
    stand_in::PutApi(table, "NXSAVEPOS", &SavePos);
    stand_in::PutApi(table, "NXRESTOREPOS", &RestorePos);
    stand_in::PutApi(table, "NXPOSINIT", &PosInit);
    stand_in::PutApi(table, "NXPOSGETLINEPOINTERS", &GetLinePointers);
    stand_in::PutApi(table, "NXPOSGETPOINTERS", &GetPointers);
    stand_in::PutApi(table, "NXPOSSETPOINTER", &SetPointer);
    stand_in::PutApi(table, "NXPOSRELPGOTO", &RelGoto);
    stand_in::PutApi(table, "NXPOSNEXTBOL", &NextBol);
    stand_in::PutApi(table, "NXPOSISEOL", &IsEol);
    stand_in::PutApi(table, "NXPOSSAVE", &PosSave);
    stand_in::PutApi(table, "NXPOSRESTORE", &PosRestore);
    stand_in::PutApi(table, "NXLOADFILES", &LoadFiles);
    stand_in::PutApi(table, "NXACTIVATEVIEW", &ActivateView);
    stand_in::PutApi(table, "NXBUFMATCH", &BufMatch);
    stand_in::PutApi(table, "NXHVARSETI", &HvarSetI);
    stand_in::PutApi(table, "NXEXECUTE", &Execute);
    stand_in::PutApi(table, "NXGETENV", &GetEnv);
    stand_in::PutApi(table, "NXMESSAGE", &Message);
    stand_in::PutApi(table, "NXREFRESH", &Refresh);
    stand_in::PutApi(table, "NXDLLEXPORT", &DllExport);
    stand_in::PutApi(table, "NXCALLBACKSET", &CallbackSet);
    stand_in::PutApi(table, "NXCALLBACKADD", &CallbackAdd);
    stand_in::PutApi(table, "NXCALLBACKREMOVE", &CallbackRemove);
    stand_in::PutApi(table, "NXBUFREFRESH", &BufRefresh);
    stand_in::PutMemoryCalls(table);
    table[kSelectWindowSlot] = reinterpret_cast<ApiFunction>(&SelectWindow);
    table[kRestoreWindowSlot] = reinterpret_cast<ApiFunction>(&RestoreWindow);
    NXAPI_INIT(table);
}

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
    g_editor->block_bytes_ = std::max<size_t>(block_bytes, 1);
    InstallTable();
    // The hidden view with a buffer of its own.
    Buffer hidden;
    hidden.id = g_editor->next_buffer_id_++;
    hidden.name = ".hidden";
    g_editor->buffers_[hidden.id] = hidden;
    g_editor->views_[-9] = View{-9, hidden.id, 0, 1};
    g_editor->current_ = -9;
    return *g_editor;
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
    views_[id] = View{id, b.id, 0, 1};
    if (current_ == -9) current_ = id;
    return id;
}

std::vector<uint8_t> Editor::LineColors(int buffer_id, int line, int length) {
    Buffer* b = FindBuffer(buffer_id);
    if (b == nullptr || b->line_colors == nullptr) return {};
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
    if (blocks_of_ == buffer.id) return;
    blocks_of_ = buffer.id;
    blocks_.assign(1, "");
    block_starts_.assign(1, 0);
    line_starts_.clear();
    int64_t offset = 0;
    for (size_t i = 0; i < buffer.lines.size(); ++i) {
        std::string line = buffer.lines[i];
        if (i + 1 < buffer.lines.size() || buffer.last_line_ended) line += buffer.line_end;
        line_starts_.push_back(offset);
        offset += static_cast<int64_t>(line.size());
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
    line_starts_.push_back(offset);
    // A trailing empty block (left by a split at the very end) holds nothing: drop it.
    if (blocks_.size() > 1 && blocks_.back().empty()) {
        blocks_.pop_back();
        block_starts_.pop_back();
    }
}

}  // namespace fake
