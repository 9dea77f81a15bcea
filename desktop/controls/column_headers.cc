/*
 * Keeps a list window's column headers as a singly linked chain: the list's screen data owns the
 * head and each node owns the next. Columns are numbered from 1 by position, so a lookup walks
 * from the head. Field writes find their node by that walk and then call SyncPaintedHeaders, which
 * appending and measuring do not. The divider hit test works on a plain vector of widths, the form
 * ColumnHeaderWidths returns, and never touches the chain.
 */
#include "desktop/controls/column_headers.h"

#include <algorithm>

#include "desktop/controls/list_window_screen.h"
#include "engine/display/screen/edit_screen.h"
#include "engine/editing/window_record.h"

namespace desktop {

namespace {

// A window without list screen data gives null, so the walks below treat it as a list with no
// columns.
ColumnHeaderNode* Head(const WindowRecord* list) {
    const ListWindowScreen* data = ListScreenOf(list);
    return data != nullptr ? data->headers.get() : nullptr;
}

int32_t* FieldOf(ColumnHeaderNode* node, char letter) {
    switch (letter) {
    case 'W': return &node->width;
    case 'S': return &node->state;
    default: return &node->style;
    }
}

}  // namespace

// Each next pointer is moved out before its node is deleted, so a long chain is freed in a loop
// instead of by nested destructor calls.
void FreeColumnHeaderChain(std::unique_ptr<ColumnHeaderNode>* head) {
    std::unique_ptr<ColumnHeaderNode> node = std::move(*head);
    while (node != nullptr) node = std::move(node->next);
}

// When column n exists, count equals n and last is its predecessor; otherwise count is the chain's
// full length and last its tail, ready for an append. No column matches an n below 1, which is how
// ColumnHeaderCount gets the total.
FoundColumnHeader FindColumnHeader(const WindowRecord* list, int32_t n) {
    FoundColumnHeader found;
    for (ColumnHeaderNode* node = Head(list); node != nullptr; node = node->next.get()) {
        ++found.count;
        if (found.count == n) {
            found.node = node;
            return found;
        }
        found.last = node;
    }
    return found;
}

ColumnHeaderNode* FindOrAppendColumnHeader(WindowRecord* list, int32_t n) {
    ListWindowScreen* data = ListScreenOf(list);
    if (data == nullptr || n < 1) return nullptr;
    const FoundColumnHeader found = FindColumnHeader(list, n);
    if (found.node != nullptr) return found.node;
    // Only the next free number may be appended: with 3 columns, 4 makes a node and 5 gives null.
    if (n != found.count + 1) return nullptr;
    auto node = std::make_unique<ColumnHeaderNode>();
    // All nodes carry one height, since ColumnHeaderHeight reads only the head's.
    node->height = found.last != nullptr ? found.last->height : 0;
    ColumnHeaderNode* made = node.get();
    if (found.last != nullptr) {
        found.last->next = std::move(node);
    } else {
        data->headers = std::move(node);
    }
    return made;
}

int32_t ColumnHeaderCount(const WindowRecord* list) {
    return FindColumnHeader(list, 0).count;
}

int32_t GetColumnHeaderState(const WindowRecord* list, int32_t n) {
    return GetColumnHeaderField(list, n, 'S');
}

void SetColumnHeaderState(WindowRecord* list, int32_t n, int32_t value) {
    SetColumnHeaderField(list, n, 'S', value);
}

// A missing column reads as -1, which a stored -1 would look like too.
int32_t GetColumnHeaderField(const WindowRecord* list, int32_t n, char letter) {
    ColumnHeaderNode* node = FindColumnHeader(list, n).node;
    return node != nullptr ? *FieldOf(node, letter) : -1;
}

void SetColumnHeaderField(WindowRecord* list, int32_t n, char letter, int32_t value) {
    ColumnHeaderNode* node = FindColumnHeader(list, n).node;
    if (node == nullptr) return;
    *FieldOf(node, letter) = value;
    if (ListWindowScreen* data = ListScreenOf(list)) SyncPaintedHeaders(data);
}

// Sums the widths before column n: with widths 50 and 30, column 2 starts at 50 and column 3 gives
// -1.
int32_t ColumnHeaderX(const WindowRecord* list, int32_t n) {
    if (n < 1) return -1;
    int32_t x = 0, column = 1;
    for (const ColumnHeaderNode* node = Head(list); node != nullptr; node = node->next.get()) {
        if (column == n) return x;
        x += node->width;
        ++column;
    }
    return -1;
}

std::vector<int32_t> ColumnHeaderWidths(const WindowRecord* list) {
    std::vector<int32_t> widths;
    for (const ColumnHeaderNode* node = Head(list); node != nullptr; node = node->next.get())
        widths.push_back(node->width);
    return widths;
}

int32_t MeasureColumnHeaderHeight(WindowRecord* list, int32_t caption_height) {
    ColumnHeaderNode* head = Head(list);
    if (head == nullptr) return 0;
    bool any_caption = false;
    for (const ColumnHeaderNode* n = head; n != nullptr; n = n->next.get())
        any_caption |= !n->caption.empty();
    // Without captions the row still gets its padding.
    const int32_t height = (any_caption ? std::max(caption_height, 0) : 0) + kColumnHeaderPadding;
    for (ColumnHeaderNode* n = head; n != nullptr; n = n->next.get()) n->height = height;
    return height;
}

int32_t ColumnHeaderHeight(const WindowRecord* list) {
    const ColumnHeaderNode* head = Head(list);
    return head != nullptr ? head->height : 0;
}

ColumnHit ColumnDividerHitTest(const std::vector<int32_t>& widths, int32_t left, int32_t top,
                               int32_t bottom, int32_t text_width, int32_t x, int32_t y) {
    ColumnHit hit;
    if (y < top || y >= bottom) return hit;
    const int32_t count = int32_t(widths.size());
    int32_t column_left = left;
    for (int32_t i = 0; i < count; ++i) {
        const bool last = i + 1 == count;
        // The last column spans text_width from its left edge, whatever its stored width, and has
        // no divider.
        const int32_t right = last ? column_left + text_width : column_left + widths[size_t(i)];
        // The 2 extra pixels go to the column on the left, so its divider can be grabbed from
        // either side.
        if (x >= column_left && x <= right + 2) {
            // A collapsed column next: its divider lies here too and wins, or it could never be
            // dragged open again.
            if (!last && widths[size_t(i) + 1] == 0 && x >= right) {
                // With widths 50, 0, 80 from left 0, x = 50 moves on to column 2, whose right edge
                // is also 50, and hits its divider.
                column_left = right;
                continue;
            }
            hit.column = i + 1;
            hit.on_divider = !last && x >= right - 1 && x <= right + 1;
            hit.left = column_left;
            hit.top = top;
            hit.right = right;
            hit.bottom = bottom;
            return hit;
        }
        column_left = right;
    }
    return hit;
}

}  // namespace desktop
