// The default options: global settings that macros and extension libraries read and change by
// number (1 to 39 integers, 1000 to 1002 texts) and, through one built-in, by letter.
//
// The store is plain engine state with the built-in defaults below; the engine never saves it.
// Option 20 lives in the engine init record (reached through the user interface), options 21,
// 25 and 26 are facts about the host, and option 36 is assembled from four macro variables and
// the default search flags word on every read and taken apart on every write.
//
// The flag byte carries options 10 to 14 and 8 and the letter-only setting O:
//   0x01 T (10)  0x02 H (11)  0x04 V (12)  0x08 P (13)  0x10 A (14)  0x20 C (8)  0x40 O
#pragma once

#include <cstdint>

#include "common/lstr.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

inline constexpr uint8_t kFlagTopOfFile = 0x01;
inline constexpr uint8_t kFlagHorizontalScroll = 0x02;
inline constexpr uint8_t kFlagVerticalScroll = 0x04;
inline constexpr uint8_t kFlagHidePointer = 0x08;
inline constexpr uint8_t kFlagAltToMenu = 0x10;
inline constexpr uint8_t kFlagCursorColor = 0x20;
inline constexpr uint8_t kFlagLetterO = 0x40;

inline constexpr int32_t kAppNameMax = 79;
inline constexpr int32_t kSpecialCharCount = 6;

struct DefaultOptions {
    int32_t large_array_warning = 10000;    // 1
    int32_t large_string_warning = 256000;  // 2
    int32_t guide_column = 0;               // 3  R
    uint8_t record_error_place = 0;         // 4  E
    uint8_t open_maximized = 0;             // 5  F
    int32_t max_tab_column_start = 256;     // 6  G, never below 256
    uint8_t cursor_blinks = 1;              // 7  K
    uint8_t flag_byte = 0x77;               // 8, 10-14, O
    int32_t left_margin_twips = 100;        // 9  L, never negative
    uint8_t layout_flag = 0;                // 15 U, 0 or 1
    int32_t short_path_length = 40;         // 16 W
    uint8_t read_only_default = 1;          // 17 Z, 0 or 1
    uint8_t process_cr = 1;                 // 18 I, 0 or 1
    int32_t font_variants = 0x90B;          // 19 Y
    uint8_t quiet_start = 0;                // 22 (31 reads its negation)
    int32_t status_tips = 1;                // 23
    int32_t status_tip_delay = 7;           // 24
    int32_t state_word = 0;                 // 27
    int32_t macro_word = 0;                 // 28
    int32_t state_file_rejected = 0;        // 29
    int32_t embedded_eol_color_mode = 0;    // 30
    int32_t write_only[3] = {-1, -1, -1};   // 32-34
    int32_t main_frame_show = 8;            // 35
    int32_t trace_line_width = 100;         // 37
    int32_t trace_variable_limit = 30;      // 38
    uint8_t window_list_order = 0;          // 39

    char fill_char = 0;  // 1000 N
    uint8_t fill_on = 0;
    char special_chars[kSpecialCharCount] = {0x14, ' ', 0x1A, '.', char(0xB1), 0x04};  // 1001 Q
    LstrBuf<kAppNameMax> app_name;                                                     // 1002

    uint8_t letter_d = 0;      // D
    int32_t search_flags = 1;  // S: the default search flags word of the search front end
};

// The live options (engine state; read by the parts that use them).
DefaultOptions& Options();

// Engine start: the application name from the init record's product title; option 28 back to
// 0; option 6 becomes the largest tab-stop column (NXQMAXTABCOL). Returns option 6.
int32_t StartDefaultOptions(const lstr* product_title);

// The value of a numbered integer option; a flag-byte option gives its bit (0 or the bit);
// an unknown or write-only number gives -1.
int32_t QueryDefaultOption(int32_t number);
// Stores and applies; 0, or 1 for an unknown or read-only number (nothing changes).
int32_t SetDefaultOption(int32_t number, int32_t value);
// Copies a string option into `buffer` (cut to `size` including the terminator) and returns
// `buffer`; `length` gets the text length plus 1. Either pointer may be null. Unknown numbers
// give the empty text.
char* GetDefaultOptionText(int32_t number, char* buffer, int32_t size, int32_t* length);
// 1000 fill character (empty: off), 1001 six special characters (a tab keeps the old one in
// positions 0, 1, 3, 4, 5; any other length changes nothing), 1002 application name (at most
// 79 characters). 0, or 1 for an unknown number.
int32_t SetDefaultOptionText(int32_t number, const char* text);

// The API exports.
inline int32_t NXQDEFAULTOPTION(int32_t number) {
    return QueryDefaultOption(number);
}
inline int32_t NXSETDEFAULTOPTION(int32_t number, int32_t value) {
    return SetDefaultOption(number, value);
}
inline char* NXGETDEFAULTOPTIONZ(int32_t number, char* buffer, int32_t size, int32_t* length) {
    return GetDefaultOptionText(number, buffer, size, length);
}
inline int32_t NXSETDEFAULTOPTIONZ(int32_t number, const char* text) {
    return SetDefaultOptionText(number, text);
}

// What the option built-in pushes: an integer or a text.
struct OptionBuiltinResult {
    bool is_text = false;
    int32_t number = 0;
    LstrWork text;
};

// The option built-in after its arguments were popped as texts (`value` null when only the
// option was given): selects the option by number ("0" is letter T) or by letter, sets it when
// a value is given, and gives the option's value after the change. 0; -3015 "Invalid argument"
// for a letter outside "ABCDEFGHIKLNOPQRSTUVWXZY" or a letter-Q value that is not six
// characters; -3009 "Invalid number argument" for a non-numeric value of an integer option.
// Nothing changes on an error; the interpreter halts the macro with it.
int32_t RunOptionBuiltin(const lstr* option, const lstr* value, OptionBuiltinResult* result);

}  // namespace engine
