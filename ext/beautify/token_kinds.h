// The token kinds the beautifier's parser works with: the kinds its tokenizer build answers
// (line ends, blank runs and comments among them), the values of its keyword tables, and the
// kinds that exist only on the parser's stack. Numbers never move: the keyword tables, the
// parser and the saved preprocessor states all use them.
#pragma once

namespace beautify {

enum TokenKind : int {
    ID_TLTK = 0,
    EOF_TLTK = 1,
    NUMBER_TLTK = 2,
    STRING_TLTK = 3,
    NEWLINE_TLTK = 4,
    OTHER_TLTK = 5,  // any other character; 12 is a form feed, 26 Ctrl-Z
    COMMENT_TLTK = 6,
    BLANK_TLTK = 7,
    TYPEDEF_TLTK = 10,
    CLASS_TLTK = 11,
    STRUCT_TLTK = 12,
    ENUM_TLTK = 13,
    OPERATOR_TLTK = 14,
    UNION_TLTK = 15,
    EXTERN_TLTK = 16,
    CONST_TLTK = 17,
    LEFTBRACE_TLTK = 20,
    RIGHTBRACE_TLTK = 21,
    LEFTPAREN_TLTK = 22,
    RIGHTPAREN_TLTK = 23,
    SEMI_TLTK = 25,
    SCOPE_TLTK = 26,  // "::"
    LEFTBRACKET_TLTK = 27,
    RIGHTBRACKET_TLTK = 28,
    COMMA_TLTK = 29,
    DOT_TLTK = 31,
    EQ_TLTK = 41,
    LT_TLTK = 49,
    PACKAGE_TLTK = 51,
    IMPORT_TLTK = 52,
    FINAL_TLTK = 54,
    INTERFACE_TLTK = 55,
    GT_TLTK = 60,
    IF_TLTK = 70,
    FOR_TLTK = 71,
    WHILE_TLTK = 72,
    SWITCH_TLTK = 73,
    CASE_TLTK = 74,
    COLON_TLTK = 75,
    ELSE_TLTK = 76,
    DO_TLTK = 83,
    QUESTION_TLTK = 98,
    TEMPLATE_TLTK = 99,
    SUBMENU_TLTK = 110,
    ENDSUBMENU_TLTK = 111,
    MENU_TLTK = 112,
    COMMAND_TLTK = 114,
    DEFMAIN_TLTK = 115,
    TRY_TLTK = 120,
    CATCH_TLTK = 121,
    FINALLY_TLTK = 122,
    // Kinds that exist only on the parser's stack.
    ALIGN_TLTK = 134,
    IFHEAD_TLTK = 135,
    DOHEAD_TLTK = 136,
    DECLHEAD_TLTK = 137,
    TRYHEAD_TLTK = 138,
    CATCHHEAD_TLTK = 139,
    TEMPLATEHEAD_TLTK = 140,
    FORCEDLEFTPAREN_TLTK = 142,
    FUNCTION_OR_BLOCK_TLTK = 143,
    BLOCKINIT_TLTK = 144,
    RETURN_TLTK = 160,
};

constexpr int kFormFeed = 12;
constexpr int kCtrlZ = 26;

// "=" and the assignment operators "|=" "&=" "^=" "%=" "+=" "-=" "<<=" ">>=" "*=" "/=" ">>>=".
inline bool IsAssignment(int tk) {
    return tk == EQ_TLTK || (tk >= 84 && tk <= 89) || (tk >= 91 && tk <= 93) || tk == 95 ||
           tk == 109;
}

// class, struct, enum, union, interface.
inline bool IsDeclKind(int tk) {
    return tk == CLASS_TLTK || tk == STRUCT_TLTK || tk == ENUM_TLTK || tk == UNION_TLTK ||
           tk == INTERFACE_TLTK;
}

// The constructs whose braces the brace style places.
inline bool IsBraceStyleKind(int tk) {
    return IsDeclKind(tk) || tk == IF_TLTK || tk == FOR_TLTK || tk == WHILE_TLTK ||
           tk == SWITCH_TLTK || tk == ELSE_TLTK || tk == DO_TLTK || tk == MENU_TLTK ||
           tk == TRY_TLTK || tk == CATCH_TLTK || tk == FINALLY_TLTK ||
           tk == FUNCTION_OR_BLOCK_TLTK;
}

inline bool IsConditionKeyword(int tk) {
    return tk == IF_TLTK || tk == FOR_TLTK || tk == WHILE_TLTK || tk == SWITCH_TLTK;
}

}  // namespace beautify
