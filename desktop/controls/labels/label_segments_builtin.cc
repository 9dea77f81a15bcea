// Built-in 512: sets one segment of the current label, then lays the segments out again or
// repaints the one segment, whichever the change needs.
#include <array>
#include <optional>
#include <string>

#include "common/error_codes.h"
#include "common/object_types.h"
#include "desktop/controls/labels/label_segments.h"
#include "desktop/frontend/fonts/font_table.h"
#include "desktop/frontend/windows/window_geometry.h"
#include "desktop/frontend/windows/window_object_geometry.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/windows/object_coordinates.h"
#include "desktop/objects/windows/object_fonts.h"
#include "engine/editing/record_tables.h"
#include "engine/macro/builtins/installed/label_segment_cell.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"

namespace desktop {

namespace {

constexpr int32_t kMaxArguments = 8;
constexpr int32_t kLabelFontId = 1;

// The arguments of one call by position (1 to 8); a position not given is empty.
struct SegmentArguments {
    int32_t index = 0;
    std::optional<std::string> text;
    // Indexed by the argument's position itself, hence one slot more than there are arguments;
    // slots 0 to 2 stay empty because the index and the text have fields of their own.
    std::array<std::optional<int32_t>, kMaxArguments + 1> numbers;  // positions 3 to 8
};

enum Position { kIndex = 1, kText, kPercentage, kFrame, kMinWidth, kMaxWidth, kKind, kAlignment };

// The last argument lies on top of the stack, so positions are read from the highest down to 1.
// Surplus cells are dropped first: with 10 arguments two cells go unread and the next one popped
// is position 8. With 3 arguments the loop starts at position 3, and 4 to 8 stay empty.
int PopArguments(ValueMemory* vm, int32_t argc, SegmentArguments* args) {
    for (int32_t i = argc; i > kMaxArguments; --i) PopCell(vm);
    for (int32_t position = std::min(argc, kMaxArguments); position >= 1; --position) {
        if (position == kText) {
            const lstr* text = nullptr;
            if (int status = PopString(vm, &text); status != 0) return status;
            args->text.emplace(text->view());
            continue;
        }
        int32_t value = 0;
        if (int status = PopInt(vm, &value); status != 0) return status;
        if (position == kIndex)
            args->index = value;
        else
            args->numbers[size_t(position)] = value;
    }
    return 0;
}

// Stores a given number into its field; true when the stored value changed.
bool Store(const std::optional<int32_t>& given, int32_t* field) {
    // An argument that was not given keeps the field and counts as no change.
    if (!given) return false;
    const bool changed = *field != *given;
    *field = *given;
    return changed;
}

// Stores the given arguments in the segment and answers whether the row has to be laid out again
// rather than just repainted. ShowSegmentChange acts on that answer.
bool ApplyArguments(const SegmentArguments& a, LabelSegment* s) {
    bool changed = false;
    if (a.text) {
        const int32_t kind = a.numbers[kKind].value_or(0);
        if (s->hasText && s->text != *a.text && (kind & 1)) changed = true;
        s->text = *a.text;
        s->hasText = true;
    }
    if (a.numbers[kPercentage]) changed = true;  // a percentage always lays out again
    Store(a.numbers[kPercentage], &s->percentage);
    // Store stands on the right of |= so that it runs even when `changed` is already true; a
    // short-circuiting || would leave later fields unstored.
    changed |= Store(a.numbers[kFrame], &s->frame);
    changed |= Store(a.numbers[kMinWidth], &s->minWidth);
    changed |= Store(a.numbers[kMaxWidth], &s->maxWidth);
    changed |= Store(a.numbers[kKind], &s->kind);
    if (const auto& code = a.numbers[kAlignment]) {
        s->alignment = *code;
        if (uint32_t(*code) != s->drawFlags) {
            s->drawFlags = SegmentDrawFlags(*code, s->drawFlags);
            changed = true;
        }
    }
    return changed;
}

// Lays the segments out again and repaints the label, or repaints the one segment.
void ShowSegmentChange(WindowRecord* label, LabelSegment* s, bool changed) {
    const winsys::Hwnd window = winsys::Hwnd(label->client_handle);
    PaintContext c;
    // Without a window or a paint context the new values stay stored in the segment, but nothing
    // is laid out or invalidated here.
    if (window == 0 || GetWindowPS(&c, window) == 0) return;
    // The layout measures text, so the label's own font has to be in the context before
    // LayoutLabelSegments runs. If no font is found the context keeps the one it has.
    FontKey key;
    BuildObjectFontKey(label, &key);
    const int32_t font = FindOrAddFont(key);
    if (font >= 0) {
        if (const winsys::FontAttrs* attrs = GetFontAttrs(font))
            SelectLogicalFont(&c, *attrs, kLabelFontId);
    }
    // A segment just made has no rectangle yet, so it is laid out whatever `changed` says.
    if (!s->hasRect || (changed && s->next != nullptr)) {
        LayoutLabelSegments(label, &c);
        // The size properties are in twips and the window wants pixels: a width of 3000 at 15
        // twips per pixel gives 200.
        const TopDownRect whole{
            0, 0, int32_t(GetPropertyField(label->property_words, kPropWidth)) / TwipsPerPixelX(),
            int32_t(GetPropertyField(label->property_words, kPropHeight)) / TwipsPerPixelY()};
        InvalidateWindowRect(window, &whole);
    } else {
        InvalidateWindowRect(window, &s->rect);
    }
    ReleasePS(&c);
}

}  // namespace

int SetLabelSegment(Interpreter& in, int32_t argc) {
    SegmentArguments args;
    // The arguments leave the stack before the label is checked, so a call on a wrong object has
    // consumed them too.
    if (int status = PopArguments(in.vm, argc, &args); status != 0) return status;
    WindowRecord* label = CurrentWindow();
    if (label == nullptr || label->object_type != kTypeLabel)
        return in.HaltMacroWithError(kErrNotAllowedOnObject);
    // The macro's index is 0-based and the search counts from 1. With two segments, index 2 finds
    // nothing but has passed 2, so a third is appended; index 3 has also passed 2 and is refused.
    const FoundLabelSegment found = FindLabelSegment(label->label_segments, args.index + 1);
    LabelSegment* s = found.segment;
    if (s == nullptr) {
        if (args.index < 0 || args.index != found.passed)
            return in.HaltMacroWithError(kErrInvalidArgument);
        // The list owns the new segment from here on, and FreeLabelSegments releases it. No
        // previous segment means the list was empty, so the label itself has to point to it.
        s = new LabelSegment;
        if (found.previous != nullptr)
            found.previous->next = s;
        else
            label->label_segments = s;
    }
    const bool changed = ApplyArguments(args, s);
    ShowSegmentChange(label, s, changed);
    return 0;
}

void InstallLabelSegments() {
    SetLabelSegmentBuiltin(&SetLabelSegment);
}

}  // namespace desktop
