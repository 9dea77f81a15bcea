/*
 * Converts the option store to and from the fixed-size record kept in the state file. Writer and
 * reader go through the same list of integer options, which keeps their offsets in step, and
 * handle the remaining fields at fixed offsets. The reader makes all its checks before it touches
 * the store, so a refused record changes nothing.
 */
#include "engine/macro/modules/default_options_record.h"

#include <cstring>
#include <type_traits>

#include "common/error_codes.h"
#include "engine/editing/settings/default_insert_state.h"
#include "engine/editing/settings/default_options.h"
#include "engine/macro/modules/module_format.h"

namespace engine {

namespace {

// The 39 integer options fill 39 × 4 = 156 bytes, so the byte fields start at 156. These offsets
// are the file format: moving one makes existing records read wrongly.
constexpr int32_t kFillChar = 156;
constexpr int32_t kFillOn = 157;
constexpr int32_t kSpecialChars = 158;
constexpr int32_t kAppNameLength = 164;
constexpr int32_t kAppName = 168;
constexpr int32_t kLetterD = 248;
constexpr int32_t kStartsOvertype = 249;
constexpr int32_t kSearchFlags = 252;

// The store's field of each numbered integer option (null: not kept).
template <typename Visit>
void ForEachIntegerOption(DefaultOptions& o, Visit visit) {
    // One line here adds an option to both directions. The number fixes the offset and must stay
    // within 39, since option 40 would land on the fill character at 156.
    visit(1, o.large_array_warning);
    visit(2, o.large_string_warning);
    visit(3, o.guide_column);
    visit(4, o.record_error_place);
    visit(5, o.open_maximized);
    visit(6, o.max_tab_column_start);
    visit(7, o.cursor_blinks);
    visit(8, o.flag_byte);
    visit(9, o.left_margin_twips);
    visit(15, o.layout_flag);
    visit(16, o.short_path_length);
    visit(17, o.read_only_default);
    visit(18, o.process_cr);
    visit(19, o.font_variants);
    visit(22, o.quiet_start);
    visit(23, o.status_tips);
    visit(24, o.status_tip_delay);
    visit(27, o.state_word);
    visit(28, o.macro_word);
    visit(29, o.state_file_rejected);
    visit(30, o.embedded_eol_color_mode);
    visit(32, o.write_only[0]);
    visit(33, o.write_only[1]);
    visit(34, o.write_only[2]);
    visit(35, o.main_frame_show);
    visit(37, o.trace_line_width);
    visit(38, o.trace_variable_limit);
    visit(39, o.window_list_order);
}

}  // namespace

void WriteDefaultOptionsRecord(uint8_t out[kDefaultOptionsRecordBytes]) {
    // Clearing first gives the options not visited, the name's padding and the reserved bytes
    // their zeros.
    std::memset(out, 0, kDefaultOptionsRecordBytes);
    DefaultOptions& o = Options();
    // Option n goes to offset 4 × (n - 1), so option 4 is at 12.
    ForEachIntegerOption(
        o, [&](int32_t n, auto& field) { PutU32(out + 4 * (n - 1), uint32_t(int32_t(field))); });
    out[kFillChar] = uint8_t(o.fill_char);
    out[kFillOn] = o.fill_on;
    std::memcpy(out + kSpecialChars, o.special_chars, kSpecialCharCount);
    const int32_t name_length = o.app_name.len;
    PutU32(out + kAppNameLength, uint32_t(name_length));
    // The stored length decides how much is copied; it must not exceed kAppNameMax, or the reader
    // refuses the record.
    std::memcpy(out + kAppName, o.app_name.bytes, size_t(name_length));
    out[kLetterD] = o.letter_d;
    // The meaning is inverted: insert state 1 is written as 0, and the reader turns that 0 back
    // into 1.
    out[kStartsOvertype] = DefaultInsertState() != 0 ? 0 : 1;
    PutU32(out + kSearchFlags, uint32_t(o.search_flags));
}

int32_t ReadDefaultOptionsRecord(const uint8_t* record, int64_t length) {
    if (length != kDefaultOptionsRecordBytes) return kErrIncorrectVersion;
    const int32_t name_length = int32_t(GetU32(record + kAppNameLength));
    // The length is checked as a signed number, so a value with the top bit set counts as negative
    // and is refused before it can size the copy below.
    if (name_length < 0 || name_length > kAppNameMax) return kErrIncorrectVersion;
    DefaultOptions& o = Options();
    ForEachIntegerOption(o, [&](int32_t n, auto& field) {
        using Field = std::remove_reference_t<decltype(field)>;
        // The word is read as signed and then cast to the field's own type, so one lambda serves
        // every field type in the list.
        field = Field(int32_t(GetU32(record + 4 * (n - 1))));
    });
    o.fill_char = char(record[kFillChar]);
    // Any non-zero byte becomes 1, so the store holds just 0 or 1.
    o.fill_on = record[kFillOn] ? 1 : 0;
    std::memcpy(o.special_chars, record + kSpecialChars, kSpecialCharCount);
    std::memcpy(o.app_name.bytes, record + kAppName, size_t(name_length));
    // Bytes of a longer earlier name remain behind the new one; the length alone marks where the
    // name ends.
    o.app_name.len = name_length;
    o.letter_d = record[kLetterD];
    DefaultInsertState() = record[kStartsOvertype] != 0 ? 0 : 1;
    o.search_flags = int32_t(GetU32(record + kSearchFlags));
    return 0;
}

}  // namespace engine
