/*
 * Implements reading and writing of a text buffer's properties. The table kRows pairs each
 * property number with a get and a set handler, and InstallEditorBufferPropertyHandlers hands it
 * to the property system. Handlers are not passed their target: they find the buffer, view and
 * text store through the Target functions, and a set finds its new value through IntegerValue or
 * StringValue, so the property access has to be set up before one runs. A get pushes one value; a
 * set stores it and, where the display depends on it, marks a refresh.
 */
#include "desktop/objects/editor/editor_buffer_properties.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>

#include "common/block_heap.h"
#include "common/error_codes.h"
#include "common/suballoc.h"
#include "desktop/objects/editor/editor_undo_steps.h"
#include "desktop/objects/properties/editor_property_target.h"
#include "engine/editing/buffer_text.h"
#include "engine/editing/macro_services.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/refresh_flags.h"
#include "engine/editing/saving/buffer_save.h"
#include "engine/editing/settings/buffer_word_chars.h"
#include "engine/editing/settings/property_text.h"
#include "engine/editing/window_call.h"
#include "engine/editing/windows/buffer_attach.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/names_table.h"

namespace desktop {

namespace {

// Refresh bits these setters mark (their meaning is the display's).
constexpr uint32_t kRefreshLines = 0x1;
constexpr uint32_t kRefreshModeName = 0x4;
// Contains the bit of kRefreshLines, so a change of the number width marks the lines as well.
constexpr uint32_t kRefreshLineNumbers = 0x1001;

constexpr int32_t kDisplayTableSize = 256;
constexpr int32_t kLineNumberWidthLimit = 10;

int Push(Interpreter& in, int32_t value) {
    return PushInt(in.vm, value);
}

int PushText(Interpreter& in, std::string_view text) {
    return PushBytes(in.vm, text.data(), int32_t(text.size()));
}

// The result is dereferenced unchecked, so a handler that uses it needs a target with a buffer.
// GetReadOnly and SetReadOnly, which also serve template records, test TargetView first.
BufferRecord& Buffer() {
    return *TargetBuffer();
}

// ---- Identity, file and mode

int SetFileName(Interpreter& in) {
    const int32_t rc = SetBufferFileName(StringValue()->view());
    return rc != 0 ? ReportPropertyError(in, rc) : 0;
}

// Shares its field with SetModifiedWord but stores only 0 or 1, where the other stores the number
// given. The get of kPropModified returns bit 0 alone, so after a 2 written through the word
// property it reads 0.
int SetModifiedFlag(Interpreter&) {
    Buffer().modified = IntegerValue() != 0;
    MarkViewRefresh(TargetView(), kRefreshModifiedIndicator);
    return 0;
}

int SetBufferId(Interpreter& in) {
    // Setting the id does not renumber the buffer: it looks up the buffer that has this id and
    // shows it in the current window. An unknown id is reported before anything changes.
    BufferRecord* buffer = BufferRecordByHandle(IntegerValue());
    if (buffer == nullptr) return ReportPropertyError(in, kErrInvalidArgument);
    AttachBufferToCurrentWindow(buffer, false);
    return 0;
}

int SetModeName(Interpreter&) {
    Buffer().mode_name.assign(StringValue()->view());
    MarkBufferRefresh(TargetBuffer(), kRefreshModeName);
    return 0;
}

int SetModeEventTable(Interpreter& in) {
    const int32_t index = IntegerValue();
    // 0 takes the event table away and needs no lookup.
    if (index != 0) {
        // The order of the tests matters: index range and names table are checked before
        // GetNameEntry is called. The entry must then be marked as an event table, so another kind
        // of name is refused.
        const NameEntry* entry = index > 0 && index <= 0xFFFF && in.names != nullptr
                                     ? GetNameEntry(in.names, index)
                                     : nullptr;
        if (entry == nullptr || !(entry->kind & kNameEventTable)) {
            return ReportPropertyError(in, kErrInvalidArgument);
        }
    }
    Buffer().mode_event_table = index;
    return 0;
}

// The file date as 17 digits: year (4), month, day, hour, minute (2 each), milliseconds within
// the minute (5); empty while the buffer has no date (year 0).
int GetFileDate(Interpreter& in) {
    const FileDateTime& d = Buffer().file_date;
    if (d.year == 0) return PushText(in, "");
    // Room to spare: even with each field at the limit of its type the text has 22 characters.
    char text[32];
    // Seconds have no field of their own: 12.345 seconds past the minute are written as 12345 and
    // half a second as 00500. The zero padding keeps each part at the fixed place where
    // SetFileDate looks for it.
    const int n = std::snprintf(text, sizeof text, "%04u%02u%02u%02u%02u%05u", unsigned(d.year),
                                unsigned(d.month), unsigned(d.day), unsigned(d.hour),
                                unsigned(d.minute), unsigned(d.milliseconds));
    return PushBytes(in.vm, text, n);
}

int SetFileDate(Interpreter& in) {
    const lstr* text = StringValue();
    if (text->len == 0) {
        // Clearing the year is enough, since GetFileDate takes year 0 as no date and does not look
        // at the other fields.
        Buffer().file_date.year = 0;
        return 0;
    }
    // Characters 1-4, 5-6, 7-8, 9-10, 11-12 and 13-17; nothing is stored unless all convert.
    constexpr struct {
        int32_t start, count;
    } kFields[] = {{1, 4}, {5, 2}, {7, 2}, {9, 2}, {11, 2}, {13, 5}};
    int32_t values[6];
    for (int i = 0; i < 6; ++i) {
        // Eight characters hold the longest part, the five digits of the milliseconds.
        LstrBuf<8> part;
        SubstrLstr(part, text, kFields[i].start, kFields[i].count, part.capacity());
        const int rc = TextToIntChecked(in.vm, part, &values[i]);
        if (rc != 0) return rc;
    }
    FileDateTime& d = Buffer().file_date;
    d.year = uint16_t(values[0]);
    d.month = uint8_t(values[1]);
    d.day = uint8_t(values[2]);
    d.hour = uint8_t(values[3]);
    d.minute = uint8_t(values[4]);
    d.milliseconds = uint16_t(values[5]);
    return 0;
}

int GetDocumentName(Interpreter& in) {
    const lstr* name = Buffer().document_name;
    return PushLstr(in.vm, name != nullptr ? name : EmptyLstr());
}

// The name's block is resized to the new text; when that fails the buffer has no document name.
int SetDocumentName(Interpreter&) {
    const lstr* text = StringValue();
    // A reference to the buffer's own pointer, so the assignments below change the record itself.
    lstr*& name = Buffer().document_name;
    auto* resized = static_cast<lstr*>(NXREALLOC(name, int64_t(sizeof(lstr)) + text->len));
    if (resized == nullptr) {
        NXFREE(name);
        name = nullptr;
    } else {
        // The new address is stored before the text is written, because resizing may have moved
        // the block.
        name = resized;
        name->len = text->len;
        if (text->len > 0) std::memcpy(name->text(), text->text(), size_t(text->len));
    }
    MarkViewRefresh(TargetView(), kRefreshModifiedIndicator);
    return 0;
}

// ---- Options

int GetMargins(Interpreter& in) {
    const BufferRecord& b = Buffer();
    const int32_t values[3] = {b.left_margin, b.right_margin, b.paragraph_margin};
    LstrBuf<48> text;
    FormatNumberList(text, text.capacity(), values, 3, false);
    return PushLstr(in.vm, text);
}

// Bad text leaves the margins and sets rc to -2005; the macro goes on.
int SetMargins(Interpreter&) {
    // Cleared first, so that an rc left by an earlier statement is not taken for the outcome of
    // this set.
    Macros().SetMacroRc(0);
    BufferRecord& b = Buffer();
    // The parser works on a copy that starts with the present margins. The buffer changes only
    // when the whole text was accepted, and an entry the parser leaves alone keeps its old value.
    int32_t values[3] = {b.left_margin, b.right_margin, b.paragraph_margin};
    if (ParseMarginSettings(StringValue(), values, 3) == 0) {
        b.left_margin = values[0];
        b.right_margin = values[1];
        b.paragraph_margin = values[2];
    }
    return 0;
}

int GetTabStops(Interpreter& in) {
    const TabStops& stops = Buffer().tab_stops;
    LstrWork text;
    // Without an array of stops the count is passed as 0, so the null pointer is not read whatever
    // count is stored.
    FormatNumberList(text, text.capacity(), stops.stops, stops.stops ? stops.count : 0, true);
    return PushLstr(in.vm, text);
}

// The parser's status goes to rc (0, -2006, -2029); the macro goes on.
int SetTabStops(Interpreter&) {
    Macros().SetMacroRc(ParseTabSettings(&Buffer().tab_stops, StringValue()->view()));
    // Marked whatever the parser answered.
    MarkBufferRefresh(TargetBuffer(), kRefreshLines);
    return 0;
}

// One character, or two when the pair differs; empty for fixed-length records.
int GetLineEnds(Interpreter& in) {
    const TextStore* store = TargetStore();
    if (store == nullptr || store->record_length > 0) return PushText(in, "");
    const char ends[2] = {char(store->first_line_end), char(store->last_line_end)};
    // Line ends 13 and 10 differ and give two bytes; 10 and 10 give a single byte.
    if (ends[0] == ends[1]) return PushBytes(in.vm, ends + 1, 1);
    return PushBytes(in.vm, ends, 2);
}

int SetUndoStepsRow(Interpreter& in) {
    if (IntegerValue() < 0) return ReportPropertyError(in, kErrInvalidArgument);
    SetUndoStepsProperty(TargetWindow(), IntegerValue());
    return 0;
}

int GetDisplayTable(Interpreter& in) {
    const int32_t handle = Buffer().display_table;
    // A missing table and a block whose data cannot be had both read as an empty text.
    const char* data = handle != 0 ? GetBlockData(handle) : nullptr;
    return data != nullptr ? PushBytes(in.vm, data, kDisplayTableSize) : PushText(in, "");
}

// Exactly 256 bytes replace the table (made on first use); "" frees it.
int SetDisplayTable(Interpreter& in) {
    // Marked before the value is looked at, so a refused set causes a refresh too.
    MarkViewRefresh(TargetView(), kRefreshLines);
    const lstr* text = StringValue();
    // A reference to the field in the buffer, so a new handle or the 0 after freeing is stored
    // directly.
    int32_t& handle = Buffer().display_table;
    if (text->len == 0) {
        FreeBlockHandle(handle);
        handle = 0;
        return 0;
    }
    if (text->len != kDisplayTableSize) return ReportPropertyError(in, kErrInvalidArgument);
    // On first use a failed allocation leaves the handle at 0, and the buffer simply still has no
    // table.
    if (handle == 0) {
        handle = AllocBlock(text->text(), kDisplayTableSize, 0, 0);
        if (handle == 0) return HaltPropertyError(in, kErrNotEnoughMemory);
        return 0;
    }
    // Later sets overwrite the block under its existing handle, so the buffer's handle does not
    // change.
    if (StoreBlockData(handle, text->text(), kDisplayTableSize, 0, 0) != 0) {
        return HaltPropertyError(in, kErrNotEnoughMemory);
    }
    return 0;
}

int GetWordChars(Interpreter& in) {
    return PushText(in, BufferWordChars(TargetBuffer()));
}

// A failed store keeps the old text; the set is not refused.
int SetWordChars(Interpreter&) {
    SetBufferWordChars(TargetBuffer(), StringValue()->view());
    return 0;
}

int SetSecondText(Interpreter&) {
    AssignStringHandle(&Buffer().second_text_setting, StringValue());
    return 0;
}

int GetBinaryLoad(Interpreter& in) {
    const TextStore* store = TargetStore();
    // A target without a text store reads as 0, and SetBinaryLoad ignores a set for it without an
    // error. GetKeepAsIs and SetKeepAsIs treat that case the same way.
    return Push(in, store != nullptr ? store->binary_load : 0);
}

int SetBinaryLoad(Interpreter&) {
    if (TextStore* store = TargetStore(); store != nullptr) store->binary_load = IntegerValue() != 0;
    return 0;
}

int GetKeepAsIs(Interpreter& in) {
    const TextStore* store = TargetStore();
    return Push(in, store != nullptr ? store->keep_final_ctrl_z : 0);
}

int SetKeepAsIs(Interpreter&) {
    if (TextStore* store = TargetStore(); store != nullptr) {
        store->keep_final_ctrl_z = IntegerValue() != 0;
    }
    return 0;
}

// 0 to 10 digits; larger values give 10, negative ones 0 (the width is a count of digits).
int SetLineNumberWidth(Interpreter&) {
    const int32_t width = std::clamp(IntegerValue(), 0, kLineNumberWidthLimit);
    // Compared after the clamp, so setting 25 while the width is already 10 marks no refresh.
    if (Buffer().setting_byte_182 == width) return 0;
    Buffer().setting_byte_182 = uint8_t(width);
    MarkBufferRefresh(TargetBuffer(), kRefreshLineNumbers);
    return 0;
}

int SetReadOnlyForMacros(Interpreter&) {
    uint8_t& flags = Buffer().read_only_flags;
    // Changes only the flag's own bit and leaves the others in the byte alone. The get in kRows
    // reads bit 1 of the same byte, so the constant and that shift must agree.
    flags = IntegerValue() != 0 ? flags | kBufferReadOnlyForMacros
                                : flags & ~kBufferReadOnlyForMacros;
    return 0;
}

// The read-only flag: the buffer's when the target shows one, else the stored bit (a template
// record's). The stored bit is bit 26 of property word 0, which follows the block's two header
// words.
constexpr int32_t kReadOnlyWord = 2;
constexpr uint32_t kReadOnlyBit = 1u << 26;

int GetReadOnly(Interpreter& in) {
    if (TargetView() != nullptr) return Push(in, Buffer().read_only_flags & kBufferReadOnly);
    // The comparison turns bit 26 into a plain 0 or 1 for the macro.
    return Push(in, (g_property_access.target_block[kReadOnlyWord] & kReadOnlyBit) != 0);
}

int SetReadOnly(Interpreter& in) {
    const bool on = IntegerValue() != 0;
    // A buffer leaves read-only only where its file may be written: rc -5 "Access denied".
    if (!on && TargetView() != nullptr && BufferFileIsProtected(*TargetBuffer())) {
        // Returns before either copy of the flag is changed, so the stored bit and the buffer
        // still agree. The macro goes on and can test rc.
        in.SetMacroRc(kErrAccessDenied);
        return 0;
    }
    // The stored bit is written whether or not a buffer is shown; the buffer's own flag follows
    // only when there is one.
    uint32_t& word = g_property_access.target_block[kReadOnlyWord];
    word = on ? word | kReadOnlyBit : word & ~kReadOnlyBit;
    if (TargetView() != nullptr) SetBufferReadOnly(TargetBuffer(), on);
    return 0;
}

int SetShowSpecial(Interpreter&) {
    MarkBufferRefresh(TargetBuffer(), kRefreshLines);
    Buffer().show_special = uint8_t(IntegerValue());
    return 0;
}

int SetModifiedWord(Interpreter&) {
    Buffer().modified = IntegerValue();
    MarkViewRefresh(TargetView(), kRefreshModifiedIndicator);
    return 0;
}

// Byte and word fields that a set stores as it is (a byte keeps the value's low 8 bits; bool
// rows store 0 or 1).
template <auto Field>
int GetField(Interpreter& in) {
    return Push(in, int32_t(Buffer().*Field));
}

// T is the field's own type, so the conversion decides what is kept: 300 stored in a byte field
// becomes 44 (300 - 256), and a bool field becomes 1. No refresh is marked, so a property that
// affects the display needs a handler that does it.
template <auto Field>
int SetField(Interpreter&) {
    using T = std::remove_reference_t<decltype(Buffer().*Field)>;
    Buffer().*Field = T(IntegerValue());
    return 0;
}

// A null set handler means that no set is offered here, as for the record length and the line
// ends. The lambdas capture nothing, which lets them stand as plain function pointers beside the
// named handlers.
constexpr PropertyHandlerRow kRows[] = {
    {kPropBufferName, [](Interpreter& in) { return PushLstr(in.vm, Buffer().file_name); }, SetFileName},
    {kPropModified, [](Interpreter& in) { return Push(in, Buffer().modified & 1); }, SetModifiedFlag},
    {kPropBufferId, GetField<&BufferRecord::id>, SetBufferId},
    {kPropMargins, GetMargins, SetMargins},
    {kPropTabStops, GetTabStops, SetTabStops},
    {kPropModeName, [](Interpreter& in) { return PushLstr(in.vm, Buffer().mode_name); }, SetModeName},
    {kPropRecordLength, [](Interpreter& in) { return Push(in, BufferRecordLength(TargetBuffer())); }, nullptr},
    {kPropWordWrap, GetField<&BufferRecord::word_wrap_flags>, SetField<&BufferRecord::word_wrap_flags>},
    {kPropTabsOff, GetField<&BufferRecord::binary_edit>,
     [](Interpreter& in) {
         // The plain store is reused and followed by the refresh it lacks, because this setting
         // affects how lines are shown.
         SetField<&BufferRecord::binary_edit>(in);
         MarkBufferRefresh(TargetBuffer(), kRefreshLines);
         return 0;
     }},
    {kPropIndentWithTabs, GetField<&BufferRecord::indent_with_tabs>, SetField<&BufferRecord::indent_with_tabs>},
    {kPropBufferFlags, GetField<&BufferRecord::buffer_flags>, SetField<&BufferRecord::buffer_flags>},
    {kPropLineEnds, GetLineEnds, nullptr},
    {kPropUndoSteps, [](Interpreter& in) { return Push(in, Buffer().undo.undoMaxSteps); }, SetUndoStepsRow},
    {kPropBufferWord, GetField<&BufferRecord::setting_word>, SetField<&BufferRecord::setting_word>},
    {kPropKeyCommand, GetField<&BufferRecord::key_command>, SetField<&BufferRecord::key_command>},
    {kPropDisplayTable, GetDisplayTable, SetDisplayTable},
    {kPropBufferByte, GetField<&BufferRecord::setting_byte_156>, SetField<&BufferRecord::setting_byte_156>},
    {kPropModeEventTable, GetField<&BufferRecord::mode_event_table>, SetModeEventTable},
    {kPropFileDate, GetFileDate, SetFileDate},
    {kPropWordChars, GetWordChars, SetWordChars},
    {kPropSecondText,
     [](Interpreter& in) {
         return PushText(in, StringHandleText(Buffer().second_text_setting));
     },
     SetSecondText},
    {kPropRawFile, GetBinaryLoad, SetBinaryLoad},
    {kPropKeepAsIs, GetKeepAsIs, SetKeepAsIs},
    {kPropBufferReadOnly, GetReadOnly, SetReadOnly},
    {kPropLineNumberWidth, GetField<&BufferRecord::setting_byte_182>, SetLineNumberWidth},
    {kPropHiddenReadOnly, [](Interpreter& in) { return Push(in, (Buffer().read_only_flags >> 1) & 1); },
     SetReadOnlyForMacros},
    {kPropShowSpecial, GetField<&BufferRecord::show_special>, SetShowSpecial},
    {kPropModifiedWord, GetField<&BufferRecord::modified>, SetModifiedWord},
    {kPropMacroByte, [](Interpreter& in) { return Push(in, Buffer().macro_flags[0]); },
     [](Interpreter&) {
         Buffer().macro_flags[0] = IntegerValue() != 0;
         return 0;
     }},
    {kPropDisplayFlag, [](Interpreter& in) { return Push(in, Buffer().macro_flags[1]); },
     [](Interpreter&) {
         Buffer().macro_flags[1] = IntegerValue() != 0;
         return 0;
     }},
    {kPropNumericWord, [](Interpreter& in) { return PushIntAsString(in.vm, Buffer().value_cell); },
     [](Interpreter&) {
         // Takes numeric_value as it stands instead of going through IntegerValue; the get gives
         // the number back as a string.
         Buffer().value_cell = g_property_access.numeric_value;
         return 0;
     }},
    {kPropFreeWord, GetField<&BufferRecord::setting_word_231>, SetField<&BufferRecord::setting_word_231>},
    {kPropDocumentName, GetDocumentName, SetDocumentName},
    {kPropShortText, [](Interpreter& in) { return PushLstr(in.vm, Buffer().mode_text); },
     [](Interpreter&) {
         Buffer().mode_text.assign(StringValue()->view());
         return 0;
     }},
};
// Checked while compiling, so a row that does not fit the property table stops the build.
static_assert(HandlerRowsFitPropertyTable(kRows));

}  // namespace

// kRows lives as long as the program, so the rows stay valid after this call returns.
void InstallEditorBufferPropertyHandlers() {
    SetPropertyHandlerRows(kRows);
}

}  // namespace desktop
