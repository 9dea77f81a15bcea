/*
 * Thin helpers over the editor's calls for reading lines, moving between views and showing
 * progress. Most act on the current view, so a caller selects the view first and then the line.
 */
#include "ext/nxvcs/editor_text.h"

#include <algorithm>

#include "api/nxapi.h"

namespace nxvcs {

// A name that already holds a quote anywhere is returned unchanged; otherwise it is quoted whole.
std::string EditCommandName(const std::string& name) {
    if (name.find('"') != std::string::npos) return name;
    return "\"" + name + "\"";
}

int32_t CurrentView() {
    return NXPROPGETI(0, kPropCurrentView);
}

void MakeViewCurrent(int32_t view) {
    if (view != 0) NXPROPSETI(0, kPropCurrentView, view);
}

void GoToLine(int32_t line) {
    NXPROPSETI(0, kPropLineNumber, line);
}

Bytes ReadCurrentLine() {
    const int32_t length = std::max(NXQLINELENGTH(0, 0), 0);
    Bytes text(static_cast<size_t>(length) + 1);
    const int32_t copied = NXGETLINE(0, reinterpret_cast<char*>(text.data()), length + 1);
    // A negative result from the read becomes an empty line.
    text.resize(static_cast<size_t>(std::clamp(copied, 0, length)));
    return text;
}

// Leaves the view and line current; the merge code relies on this when it queries the line's flags
// right after.
Bytes ReadLineOfView(int32_t view, int32_t line) {
    MakeViewCurrent(view);
    GoToLine(line);
    return ReadCurrentLine();
}

std::string LineEndText() {
    char text[8] = {};
    NXPROPGETZ(0, kPropLineEnds, text, 4, nullptr);
    return std::string(text, std::min<size_t>(std::char_traits<char>::length(text), 3));
}

// Returns the length including the added terminator, or -1 with *copy null when the allocation
// fails. The block is handed to the caller and not freed here.
int32_t ReadLineCopy(char** copy, int32_t view, int32_t line, int add_terminator,
                     char terminator) {
    *copy = nullptr;
    CurrentViewScope keep_view;
    MakeViewCurrent(view);
    char position[160] = {};
    NXSAVEPOS(0, position, 0);
    GoToLine(line);
    const int32_t with_end = std::max(NXQLINELENGTH(0, 1), 0);
    const int64_t size = int64_t(with_end) + std::max(NXQMAXTABCOL(), 0) + 2;
    char* block = static_cast<char*>(NXALLOC(size));
    int32_t length = -1;
    if (block != nullptr) {
        // Reading at most size - 1 bytes leaves room for the terminator.
        length = std::max(NXGETLINE(0, block, static_cast<int>(size - 1)), 0);
        if (add_terminator) block[length++] = terminator;
        *copy = block;
    }
    // Must run while the view is still current; the scope switches back on return.
    NXRESTOREPOS(0, position);
    return length;
}

void* ResizeBlock(void* block, int64_t size) {
    return NXREALLOC(block, size);
}

// The caption goes to the gauge's parent window. Force is used because Set would skip the redraw
// if the stored value were already 0.
void Gauge::Start(const char* caption) {
    if (!present()) return;
    Force(0);
    const int32_t parent = NXPROPGETI(window_, kPropParent);
    if (parent != 0) NXPROPSETZ(parent, kPropCaption, caption);
}

void Gauge::Set(int32_t value) {
    if (present() && value != value_) Force(value);
}

void Gauge::Force(int32_t value) {
    if (!present()) return;
    value_ = value;
    NXPROPSETI(window_, kPropValue, value);
    NXREFRESH(window_, 'w');
}

void Gauge::SetTop(int32_t top) {
    if (present()) NXPROPSETI(window_, kPropMaximum, top);
}

// The inserted line becomes current, so successive calls keep their order.
void InsertAfterCurrent(const std::string& line) {
    NXINSERTLINE(0, line.c_str(), static_cast<int>(line.size()));
}

}  // namespace nxvcs
