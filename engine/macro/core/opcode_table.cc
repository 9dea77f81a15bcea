/*
 * Defines the constant table that maps each macro opcode cell number, 0 to 591, to its name,
 * operand string, owner and handler, and turns names and numbers into opcode bytes. The array
 * index is the cell number, so row position is part of the instruction format, and the static
 * assertions after the table tie named constants and literal numbers to the intended handlers at
 * compile time. FindOpcodeByName turns a name into a cell number, and EncodeOpcode turns that
 * number into one or two bytes. Numbers above the one-byte range are reached through two escape
 * cells, which also sit in this table.
 */
#include <cstddef>
#include <utility>

#include "common/numbered_rows.h"
#include "engine/macro/builtins/editing/bookmark_builtins.h"
#include "engine/macro/builtins/editing/default_option_builtin.h"
#include "engine/macro/builtins/editing/edit_builtins.h"
#include "engine/macro/builtins/editing/edit_command_builtins.h"
#include "engine/macro/builtins/editing/name_match_builtins.h"
#include "engine/macro/builtins/editing/reflow_builtins.h"
#include "engine/macro/builtins/editing/search_builtins.h"
#include "engine/macro/builtins/editing/text_column_builtins.h"
#include "engine/macro/builtins/editing/view_builtins.h"
#include "engine/macro/builtins/editing/window_builtins.h"
#include "engine/macro/builtins/files/buffer_file_builtins.h"
#include "engine/macro/builtins/files/file_builtins.h"
#include "engine/macro/builtins/files/file_copy_builtin.h"
#include "engine/macro/builtins/files/file_listing.h"
#include "engine/macro/builtins/files/save_builtins.h"
#include "engine/macro/builtins/files/storage_setting_builtins.h"
#include "engine/macro/builtins/installed/column_header_cells.h"
#include "engine/macro/builtins/installed/display_cells.h"
#include "engine/macro/builtins/installed/dropped_file_cell.h"
#include "engine/macro/builtins/installed/form_editor_cells.h"
#include "engine/macro/builtins/installed/form_lookup_cells.h"
#include "engine/macro/builtins/installed/help_viewer_cells.h"
#include "engine/macro/builtins/installed/label_segment_cell.h"
#include "engine/macro/builtins/installed/lexer_file_builtin.h"
#include "engine/macro/builtins/installed/macro_timer_cells.h"
#include "engine/macro/builtins/installed/menu_cells.h"
#include "engine/macro/builtins/installed/misc_builtin_cells.h"
#include "engine/macro/builtins/installed/modal_form_cells.h"
#include "engine/macro/builtins/installed/object_creation_cells.h"
#include "engine/macro/builtins/installed/print_cells.h"
#include "engine/macro/builtins/installed/property_cells.h"
#include "engine/macro/builtins/installed/recolor_cells.h"
#include "engine/macro/builtins/installed/refresh_cell.h"
#include "engine/macro/builtins/installed/tab_control_cells.h"
#include "engine/macro/builtins/installed/tree_control_cells.h"
#include "engine/macro/builtins/installed/window_tool_cells.h"
#include "engine/macro/builtins/selections/clipboard_builtins.h"
#include "engine/macro/builtins/selections/selection_builtins.h"
#include "engine/macro/builtins/selections/selection_edit_builtins.h"
#include "engine/macro/builtins/selections/selection_query_builtins.h"
#include "engine/macro/builtins/selections/sort_builtins.h"
#include "engine/macro/builtins/spelling/spell_builtins_cells.h"
#include "engine/macro/builtins/system/command_line_text_builtins.h"
#include "engine/macro/builtins/system/cursor_shape_builtin.h"
#include "engine/macro/builtins/system/default_font_builtins.h"
#include "engine/macro/builtins/system/event_wait_builtins.h"
#include "engine/macro/builtins/system/focus_builtins.h"
#include "engine/macro/builtins/system/host_window_builtins.h"
#include "engine/macro/builtins/system/key_builtins.h"
#include "engine/macro/builtins/system/key_command_builtin.h"
#include "engine/macro/builtins/system/process_builtins.h"
#include "engine/macro/builtins/system/system_value_builtins.h"
#include "engine/macro/builtins/system/window_system_builtins.h"
#include "engine/macro/builtins/update_reason.h"
#include "engine/macro/builtins/values/clock_builtins.h"
#include "engine/macro/builtins/values/small_builtins.h"
#include "engine/macro/builtins/values/string_builtins_cells.h"
#include "engine/macro/commands/command_execution.h"
#include "engine/macro/commands/command_line.h"
#include "engine/macro/core/core_builtins.h"
#include "engine/macro/core/hot_cells.h"
#include "engine/macro/core/opcode_table.h"
#include "engine/macro/core/operators_cells.h"
#include "engine/macro/modules/default_color_settings.h"
#include "engine/macro/modules/dll_loader.h"
#include "engine/macro/modules/dll_registry.h"
#include "engine/macro/modules/event_table.h"
#include "engine/macro/modules/form_template.h"
#include "engine/macro/modules/module_loader.h"
#include "engine/macro/modules/state_file.h"

namespace engine {

// One row per cell, in cell order. The owner column says which subsystem gives the cell its
// meaning; a subsystem that is built replaces OpIllegal in its rows by its handlers.
extern constexpr OpcodeCell kOpcodeTable[kOpcodeCount] = {
    {0, "call_index", "b", CellOwner::kCore, OpCallIndex},
    {1, "return_rc", "", CellOwner::kCore, OpReturnIntoRc},
    {2, "return", "", CellOwner::kCore, OpReturnFromCall},
    {3, "return_void", "", CellOwner::kCore, OpReturnWithoutValue},
    {4, "call", "bs", CellOwner::kCore, OpCallSymbol},
    {5, "push_ref", "v", CellOwner::kEvalStack, OpPushReference},
    {6, "push_var", "v", CellOwner::kEvalStack, OpPushVariable},
    {7, "push_str", "c", CellOwner::kEvalStack, OpPushString},
    {8, "jump", "j", CellOwner::kCore, OpJump},
    {9, "jump_true", "j", CellOwner::kCore, OpJumpIfTrue},
    {10, "jump_false", "j", CellOwner::kCore, OpJumpIfFalse},
    {11, "concat", "", CellOwner::kOperators, OpConcat},
    {12, "concat_rev", "", CellOwner::kOperators, OpConcatReversed},
    {13, "add", "", CellOwner::kOperators, OpAdd},
    {14, "sub", "", CellOwner::kOperators, OpSubtract},
    {15, "push_local_ref", "k", CellOwner::kEvalStack, OpPushLocalReference},
    {16, "div", "", CellOwner::kOperators, OpDivide},
    {17, "mul", "", CellOwner::kOperators, OpMultiply},
    {18, "idiv", "", CellOwner::kOperators, OpIntQuotient},
    {19, "mod", "", CellOwner::kOperators, OpRemainder},
    {20, "int_mul", "", CellOwner::kOperators, OpIntArithmetic<20>},
    {21, "int_add", "", CellOwner::kOperators, OpIntArithmetic<21>},
    {22, "int_div", "", CellOwner::kOperators, OpIntArithmetic<22>},
    {23, "int_sub", "", CellOwner::kOperators, OpIntArithmetic<23>},
    {24, "int_or", "", CellOwner::kOperators, OpIntArithmetic<24>},
    {25, "int_and", "", CellOwner::kOperators, OpIntArithmetic<25>},
    {26, "int_xor", "", CellOwner::kOperators, OpIntArithmetic<26>},
    {27, "jeq", "j", CellOwner::kOperators, OpCompareBranch<27>},
    {28, "jne", "j", CellOwner::kOperators, OpCompareBranch<28>},
    {29, "jlt", "j", CellOwner::kOperators, OpCompareBranch<29>},
    {30, "jgt", "j", CellOwner::kOperators, OpCompareBranch<30>},
    {31, "jle", "j", CellOwner::kOperators, OpCompareBranch<31>},
    {32, "jge", "j", CellOwner::kOperators, OpCompareBranch<32>},
    {33, "jseq", "j", CellOwner::kOperators, OpCompareBranch<33>},
    {34, "jsne", "j", CellOwner::kOperators, OpCompareBranch<34>},
    {35, "jsgt", "j", CellOwner::kOperators, OpCompareBranch<35>},
    {36, "jslt", "j", CellOwner::kOperators, OpCompareBranch<36>},
    {37, "jsge", "j", CellOwner::kOperators, OpCompareBranch<37>},
    {38, "jsle", "j", CellOwner::kOperators, OpCompareBranch<38>},
    {39, "not", "", CellOwner::kEvalStack, OpLogicalNot},
    {40, "neg", "", CellOwner::kOperators, OpNegate},
    {41, "store", "v", CellOwner::kCore, OpStore},
    {42, "escape3", "", CellOwner::kCore, OpEscapePage3},
    {43, "nop", "", CellOwner::kCore, OpNothing},
    {44, "halt", "", CellOwner::kCore, OpHalt},
    {45, "parse_abs", "", CellOwner::kStrings, OpParseAbsolutePosition},
    {46, "parse_pattern", "", CellOwner::kStrings, OpParsePattern},
    {47, "parse_rel", "", CellOwner::kStrings, OpParseRelativePosition},
    {48, "parse", "b", CellOwner::kStrings, OpParse},
    {49, "parse_piece", "b", CellOwner::kStrings, OpParsePiece},
    {50, "copy_top_under", "", CellOwner::kEditing, OpCopyTopUnderTwo},
    {51, "get_env", "b", CellOwner::kEnvironment, OpGetEnv},
    {52, "set_env", "b", CellOwner::kEnvironment, OpSetEnv},
    {53, "case_differs", "cvj", CellOwner::kCore, OpCaseDiffers},
    {54, "case_equals", "cvj", CellOwner::kCore, OpCaseEquals},
    {55, "pow", "", CellOwner::kOperators, OpPower},
    {56, "drop", "", CellOwner::kEvalStack, OpDrop},
    {57, "push_int", "d", CellOwner::kEvalStack, OpPushInt},
    {58, "push_short", "h", CellOwner::kEvalStack, OpPushShort},
    {59, "array_ref", "v", CellOwner::kArrays, OpArrayElementRef},
    {kOpWithObject, "with_object", "b", CellOwner::kObjectModel, OpRunWithObject},
    {61, "push_control", "c", CellOwner::kEvalStack, OpPushControl},
    {62, "nop2", "", CellOwner::kCore, OpNothing},
    {63, "error_position", "b", CellOwner::kRunTimeErrors, OpErrorPosition},
    {64, "lastpos", "b", CellOwner::kStrings, OpLastPos},
    {65, "strip", "b", CellOwner::kStrings, OpStrip},
    {66, "exit_editor", "b", CellOwner::kCore, OpExitEditor},
    {67, "compl", "", CellOwner::kOperators, OpComplement},
    {68, "strlen", "b", CellOwner::kStrings, OpStringLength},
    {69, "substr", "b", CellOwner::kStrings, OpSubstring},
    {70, "arg", "b", CellOwner::kEvalStack, OpArgument},
    {71, "upper", "b", CellOwner::kStrings, OpUpperCase},
    {72, "push_empty", "", CellOwner::kEvalStack, OpPushEmpty},
    {73, "illegal_73", "", CellOwner::kIllegal, OpIllegal},
    {74, "pos", "b", CellOwner::kStrings, OpPos},
    {75, "verify", "b", CellOwner::kStrings, OpVerify},
    {76, "lower", "b", CellOwner::kStrings, OpLowerCase},
    {77, "char_code", "b", CellOwner::kStrings, OpCharCode},
    {78, "char", "b", CellOwner::kStrings, OpCharFromCode},
    {79, "keyin", "", CellOwner::kEditing, OpKeyin},
    {80, "call_key", "b", CellOwner::kEditing, OpCallKey},
    {kOpSetProperty, "set_property", "b", CellOwner::kObjectModel, OpSetCurrentProperty},
    {82, "translate", "b", CellOwner::kStrings, OpTranslate},
    {83, "defining_module", "", CellOwner::kCore, OpDefiningModule},
    {kOpSetPropertyOf, "set_property_of", "bb", CellOwner::kObjectModel, OpSetHandleProperty},
    {kOpGetPropertyOf, "get_property_of", "bb", CellOwner::kObjectModel, OpGetHandleProperty},
    {86, "center", "b", CellOwner::kStrings, OpCentre},
    {87, "find_name", "b", CellOwner::kNames, OpFindName},
    {88, "next_name_match", "b", CellOwner::kNames, OpNextNameMatch},
    {89, "name_type", "b", CellOwner::kNames, OpNameType},
    {90, "name_text", "b", CellOwner::kNames, OpNameText},
    {91, "bind_ref", "w", CellOwner::kEvalStack, OpBindLocalReference},
    {92, "form_ref", "s", CellOwner::kModules, OpFormReference},
    {93, "event_table_ref", "s", CellOwner::kModules, OpEventTableReference},
    {94, "files_94", "b", CellOwner::kFileListing, OpListFiles},
    {95, "shl", "", CellOwner::kOperators, OpShiftLeft},
    {96, "shr", "", CellOwner::kOperators, OpShiftRight},
    {97, "inc", "v", CellOwner::kOperators, OpIncrement},
    {98, "dec", "v", CellOwner::kOperators, OpDecrement},
    {99, "set_name_info", "b", CellOwner::kNames, OpSetNameInfo},
    {100, "insert_name", "b", CellOwner::kNames, OpInsertName},
    {101, "delete_name", "b", CellOwner::kNames, OpDeleteName},
    {102, "name_info", "b", CellOwner::kNames, OpNameInfo},
    {103, "event_name", "b", CellOwner::kEventTables, OpEventName},
    {104, "event_slot", "b", CellOwner::kEventTables, OpEventSlot},
    {105, "slot_key_record", "b", CellOwner::kEventTables, OpSlotKeyRecord},
    {106, "hash_ref", "v", CellOwner::kArrays, OpHashElementRef},
    {107, "event_binding", "b", CellOwner::kEventTables, OpEventBinding},
    {108, "set_event_binding", "b", CellOwner::kEventTables, OpSetEventBinding},
    {109, "type_of", "", CellOwner::kEvalStack, OpTypeOf},
    {kOpGetProperty, "get_property", "b", CellOwner::kObjectModel, OpGetCurrentProperty},
    {111, "dup", "b", CellOwner::kEvalStack, OpDuplicate},
    {112, "assign", "b", CellOwner::kEvalStack, OpAssign},
    {113, "op_assign", "bv", CellOwner::kOperators, OpCompoundAssign},
    {114, "swap_top", "", CellOwner::kEditing, OpSwapTopTwo},
    {115, "int_op_assign", "bv", CellOwner::kOperators, OpIntCompoundAssign},
    {116, "last_index", "b", CellOwner::kNames, OpLastIndex},
    {117, "previous_index", "b", CellOwner::kNames, OpPreviousIndex},
    {118, "int_inc", "v", CellOwner::kOperators, OpIntIncrement},
    {119, "int_dec", "v", CellOwner::kOperators, OpIntDecrement},
    {120, "address_of", "", CellOwner::kEvalStack, OpAddressOf},
    {121, "deref", "v", CellOwner::kEvalStack, OpDereference},
    {122, "round", "", CellOwner::kOperators, OpRoundToInt},
    {123, "is_int", "", CellOwner::kOperators, OpIsInt},
    {124, "edit_124", "*", CellOwner::kEditing, OpTranslateTextColumn},
    {125, "edit_125", "*", CellOwner::kEditing, OpExpandTabs},
    {126, "command_126", "b", CellOwner::kCommandLine, OpExecuteShell},
    {127, "process_127", "b", CellOwner::kProcesses, OpQueryConcurrentProcess},
    {128, "message", "b", CellOwner::kEditing, OpSetMessageLine},
    {129, "message_text", "b", CellOwner::kEditing, OpMessageText},
    {130, "clear_message", "", CellOwner::kEditing, OpClearMessageLine},
    {kOpIsTextField, "is_text_field", "b", CellOwner::kObjectModel, OpIsTextField},
    {132, "toggle_command_line_focus", "b", CellOwner::kObjectModel, OpToggleCommandLineFocus},
    {133, "focus_current_object", "b", CellOwner::kObjectModel, OpActivateCurrentObject},
    {134, "return_focus", "b", CellOwner::kObjectModel, OpReturnFocusFromCommandLine},
    {135, "current_window_id", "", CellOwner::kEditing, OpCurrentWindowId},
    {kOpTwipsPerPixelX, "twips_per_pixel_x", "b", CellOwner::kObjectModel, OpWindowTool<WindowToolBuiltin::kTwipsPerPixelX>},
    {kOpTwipsPerPixelY, "twips_per_pixel_y", "b", CellOwner::kObjectModel, OpWindowTool<WindowToolBuiltin::kTwipsPerPixelY>},
    {kOpMakeCursorVisible, "make_cursor_visible", "", CellOwner::kScrolling, OpMakeCursorVisible},
    {kOpTextIndexAtX, "text_index_at_x", "b", CellOwner::kObjectModel, OpWindowTool<WindowToolBuiltin::kTextIndexAtX>},
    {kOpColumnAtX, "column_at_x", "b", CellOwner::kObjectModel, OpWindowTool<WindowToolBuiltin::kColumnAtX>},
    {141, "edit_141", "*", CellOwner::kEditing, OpExecuteCommand},
    {142, "get_command_line", "b", CellOwner::kEditing, OpGetCommandLine},
    {143, "set_command_line", "b", CellOwner::kEditing, OpSetCommandLine},
    {144, "activate_view", "b", CellOwner::kEditing, OpActivateView},
    {145, "query_view_id", "v", CellOwner::kEditing, OpQueryViewId},
    {146, "insert_line", "", CellOwner::kEditing, OpInsertLine},
    {147, "get_line", "v", CellOwner::kEditing, OpGetLine},
    {148, "delete_line", "", CellOwner::kEditing, OpDeleteLine},
    {149, "replace_line", "", CellOwner::kEditing, OpReplaceLine},
    {kOpInsertState, "insert_state", "b", CellOwner::kObjectModel, OpInsertState},
    {kOpToggleInsertState, "toggle_insert_state", "b", CellOwner::kObjectModel, OpToggleInsertState},
    {152, "previous_window", "b", CellOwner::kEditing, OpPreviousWindow},
    {153, "next_window", "b", CellOwner::kEditing, OpNextWindow},
    {154, "next_view", "", CellOwner::kEditing, OpNextView},
    {155, "previous_view", "", CellOwner::kEditing, OpPreviousView},
    {156, "quit_view", "", CellOwner::kEditing, OpQuitView},
    {157, "alloc_selection", "b", CellOwner::kEditing, OpAllocSelection},
    {158, "free_selection", "b", CellOwner::kEditing, OpFreeSelection},
    {159, "deselect", "b", CellOwner::kEditing, OpDeselect},
    {160, "select_block", "b", CellOwner::kEditing, OpSelectBlock},
    {161, "select_char", "b", CellOwner::kEditing, OpSelectChar},
    {162, "select_line", "b", CellOwner::kEditing, OpSelectLine},
    {163, "selection_style", "b", CellOwner::kEditing, OpSelectionStyle},
    {164, "goto_selection_begin", "b", CellOwner::kEditing, OpGotoSelectionBegin},
    {165, "goto_selection_end", "b", CellOwner::kEditing, OpGotoSelectionEnd},
    {166, "selection_info", "bvvvv", CellOwner::kEditing, OpSelectionInfo},
    {167, "fill_selection", "b", CellOwner::kEditing, OpFillSelection},
    {168, "delete_selection", "b", CellOwner::kEditing, OpDeleteSelection},
    {169, "shift_selection_left", "b", CellOwner::kEditing, OpShiftSelectionLeft},
    {170, "shift_selection_right", "b", CellOwner::kEditing, OpShiftSelectionRight},
    {171, "p_copy_to_cursor_op", "b", CellOwner::kEditing, OpCopyToCursor},
    {172, "adjust_block", "b", CellOwner::kEditing, OpAdjustBlock},
    {173, "overlay_block", "b", CellOwner::kEditing, OpOverlayBlock},
    {174, "copy_selection", "b", CellOwner::kEditing, OpCopySelection},
    {175, "make_selection_active", "b", CellOwner::kEditing, OpMakeActive},
    {176, "move_to_cursor", "b", CellOwner::kEditing, OpMoveToCursor},
    {177, "top", "", CellOwner::kStorage, OpTopOfBuffer},
    {178, "bottom", "", CellOwner::kStorage, OpBottomOfBuffer},
    {179, "up", "b", CellOwner::kEditing, OpCursorUp},
    {180, "down", "b", CellOwner::kEditing, OpCursorDown},
    {181, "begin_line", "", CellOwner::kEditing, OpBeginLine},
    {182, "edit_182", "*", CellOwner::kEditing, OpIllegal},
    {183, "tab_left", "", CellOwner::kEditing, OpPreviousTabStop},
    {184, "tab_right", "", CellOwner::kEditing, OpNextTabStop},
    {185, "page_down", "", CellOwner::kStorage, OpPageDown},
    {186, "page_up", "", CellOwner::kStorage, OpPageUp},
    {187, "left", "", CellOwner::kEditing, OpCursorLeft},
    {188, "right", "", CellOwner::kEditing, OpCursorRight},
    {189, "delete_char", "", CellOwner::kEditing, OpDeleteChar},
    {190, "rubout", "", CellOwner::kEditing, OpRubout},
    {kOpLastEvent, "last_event", "b", CellOwner::kObjectModel, OpMiscBuiltin<MiscBuiltin::kLastEvent>},
    {kOpNextEvent, "next_event", "b", CellOwner::kObjectModel, OpMiscBuiltin<MiscBuiltin::kNextEvent>},
    {193, "wait_event", "b", CellOwner::kEditing, OpWaitForEvent},
    {194, "current_directory", "b", CellOwner::kEditing, OpCurrentDirectory},
    {195, "object_195", "*", CellOwner::kObjectModel, OpIllegal},
    {196, "object_196", "*", CellOwner::kObjectModel, OpIllegal},
    {kOpPlatformName, "platform_name", "b", CellOwner::kObjectModel, OpMiscBuiltin<MiscBuiltin::kPlatformName>},
    {198, "edit_198", "*", CellOwner::kEditing, OpCurrentDate},
    {199, "edit_199", "*", CellOwner::kEditing, OpCurrentTime},
    {200, "trap_close", "", CellOwner::kCore, OpTrapClose},
    {201, "trap_open", "", CellOwner::kCore, OpTrapOpen},
    {202, "get_text", "b", CellOwner::kEditing, OpGetText},
    {203, "illegal_203", "", CellOwner::kIllegal, OpIllegal},
    {kOpSearchFile, "search_file", "b", CellOwner::kObjectModel, OpMiscBuiltin<MiscBuiltin::kSearchFile>},
    {kOpRefresh, "refresh", "b", CellOwner::kRefresh, OpRefresh},
    {206, "repeat_search", "b", CellOwner::kEditing, OpRepeatSearch},
    {207, "search", "b", CellOwner::kEditing, OpSearch},
    {208, "replace", "b", CellOwner::kEditing, OpReplace},
    {209, "search_case", "b", CellOwner::kEditing, OpSearchCase},
    {210, "cursor_shape", "b", CellOwner::kEditing, OpCursorShape},
    {211, "sticky_message", "b", CellOwner::kEditing, OpSetStickyMessageLine},
    {212, "save_search", "b", CellOwner::kEditing, OpSaveSearch},
    {kOpWindowTop, "window_top", "b", CellOwner::kScrolling, OpWindowTop},
    {214, "illegal_214", "", CellOwner::kIllegal, OpIllegal},
    {215, "undo", "b", CellOwner::kEditing, OpUndo},
    {216, "save", "b", CellOwner::kEditing, OpSave},
    {217, "edit_217", "*", CellOwner::kEditing, OpLastPathSeparator},
    {218, "edit_218", "*", CellOwner::kEditing, OpDeleteFile},
    {219, "edit_219", "*", CellOwner::kEditing, OpCreateDirectory},
    {kOpChangeDirectory, "change_directory", "b", CellOwner::kObjectModel, OpMiscBuiltin<MiscBuiltin::kChangeDirectory>},
    {221, "edit_221", "*", CellOwner::kEditing, OpRemoveDirectory},
    {222, "edit", "", CellOwner::kEditing, OpEditCommand},
    {223, "spill_directory", "b", CellOwner::kEditing, OpSpillDirectory},
    {224, "buffer_match", "b", CellOwner::kEditing, OpBufferMatch},
    {kOpAbsolutePath, "absolute_path", "b", CellOwner::kObjectModel, OpMiscBuiltin<MiscBuiltin::kAbsolutePath>},
    {226, "cache_sizes", "b", CellOwner::kEditing, OpCacheSizes},
    {227, "match_info", "b", CellOwner::kEditing, OpMatchInfo},
    {228, "sort_selection", "b", CellOwner::kEditing, OpSortSelection},
    {229, "reflow_selection", "b", CellOwner::kEditing, OpReflowSelection},
    {230, "reflow_cursor", "vv", CellOwner::kStorage, OpReflowCursor},
    {231, "scroll_style", "b", CellOwner::kEditing, OpScrollStyle},
    {232, "select_match", "b", CellOwner::kEditing, OpSelectLastMatch},
    {233, "process_233", "b", CellOwner::kProcesses, OpStartConcurrentProcess},
    {kOpObjectRectangle, "object_rectangle", "b", CellOwner::kObjectModel, OpWindowTool<WindowToolBuiltin::kObjectRectangle>},
    {kOpMoveObject, "move_object", "b", CellOwner::kObjectModel, OpWindowTool<WindowToolBuiltin::kMoveObject>},
    {236, "twips_to_pixels", "b", CellOwner::kEditing, OpTwipsToPixels},
    {237, "pixels_to_twips", "b", CellOwner::kEditing, OpPixelsToTwips},
    {238, "query_point", "b", CellOwner::kStorage, OpQueryPoint},
    {239, "goto_point", "b", CellOwner::kStorage, OpGotoPoint},
    {240, "insert_file_listing", "b", CellOwner::kEditing, OpInsertFileListing},
    {241, "copy_file", "b", CellOwner::kEditing, OpCopyFile},
    {242, "compare_selection_begin", "b", CellOwner::kEditing, OpCompareSelectionBegin},
    {243, "compare_selection_end", "b", CellOwner::kEditing, OpCompareSelectionEnd},
    {244, "command_line_selection", "b", CellOwner::kEditing, OpCommandLineSelection},
    {kOpRelativePath, "relative_path", "b", CellOwner::kObjectModel, OpMiscBuiltin<MiscBuiltin::kRelativePath>},
    {246, "edit_246", "*", CellOwner::kEditing, OpRenameFile},
    {247, "edit_247", "*", CellOwner::kEditing, OpDefaultColor},
    {248, "reload_state", "b", CellOwner::kEditing, OpReloadState},
    {kOpViewPixelPosition, "view_pixel_position", "", CellOwner::kEditing, OpViewPixelPosition},
    {250, "next_buffer", "b", CellOwner::kEditing, OpNextBuffer},
    {251, "previous_buffer", "b", CellOwner::kEditing, OpPreviousBuffer},
    {252, "object_252", "*", CellOwner::kObjectModel, OpIllegal},
    {253, "delete_buffer", "", CellOwner::kEditing, OpDeleteBuffer},
    {254, "restore_search", "b", CellOwner::kEditing, OpRestoreSearch},
    {255, "escape2", "", CellOwner::kCore, OpEscapePage2},
    {256, "illegal_256", "", CellOwner::kIllegal, OpIllegal},
    {257, "illegal_257", "", CellOwner::kIllegal, OpIllegal},
    {258, "illegal_258", "", CellOwner::kIllegal, OpIllegal},
    {259, "illegal_259", "", CellOwner::kIllegal, OpIllegal},
    {260, "illegal_260", "", CellOwner::kIllegal, OpIllegal},
    {261, "illegal_261", "", CellOwner::kIllegal, OpIllegal},
    {262, "illegal_262", "", CellOwner::kIllegal, OpIllegal},
    {263, "illegal_263", "", CellOwner::kIllegal, OpIllegal},
    {264, "illegal_264", "", CellOwner::kIllegal, OpIllegal},
    {265, "illegal_265", "", CellOwner::kIllegal, OpIllegal},
    {266, "illegal_266", "", CellOwner::kIllegal, OpIllegal},
    {267, "illegal_267", "", CellOwner::kIllegal, OpIllegal},
    {268, "illegal_268", "", CellOwner::kIllegal, OpIllegal},
    {269, "illegal_269", "", CellOwner::kIllegal, OpIllegal},
    {270, "name_number1", "b", CellOwner::kNames, OpNameNumber1},
    {271, "set_name_number1", "b", CellOwner::kNames, OpSetNameNumber1},
    {272, "write_state_file", "b", CellOwner::kNames, OpWriteStateFile},
    {273, "is_empty", "", CellOwner::kEvalStack, OpIsEmpty},
    {274, "make_empty", "v", CellOwner::kEvalStack, OpMakeEmpty},
    {275, "next_command_binding", "vvv", CellOwner::kEventTables, OpNextCommandBinding},
    {276, "sort", "b", CellOwner::kArrays, OpSort},
    {277, "illegal_277", "", CellOwner::kIllegal, OpIllegal},
    {278, "element_pointer", "", CellOwner::kArrays, OpElementPointer},
    {279, "illegal_279", "", CellOwner::kIllegal, OpIllegal},
    {280, "illegal_280", "", CellOwner::kIllegal, OpIllegal},
    {281, "break_marker", "b", CellOwner::kCore, OpBreakMarker},
    {282, "illegal_282", "", CellOwner::kIllegal, OpIllegal},
    {283, "name_number2", "b", CellOwner::kNames, OpNameNumber2},
    {284, "set_name_number2", "b", CellOwner::kNames, OpSetNameNumber2},
    {285, "load_module", "b", CellOwner::kModules, OpLoadModule},
    {286, "compile_modules", "b", CellOwner::kModules, OpCompileModules},
    {287, "next_env_name", "b", CellOwner::kEnvironment, OpNextEnvName},
    {288, "replace_name", "b", CellOwner::kNames, OpReplaceName},
    {289, "debug_print", "b", CellOwner::kEditing, OpDebugPrint},
    {290, "event_table_parent", "b", CellOwner::kEventTables, OpEventTableParent},
    {291, "run_key_command", "b", CellOwner::kEditing, OpRunKeyCommand},
    {kOpCreateObjects, "create_objects", "b", CellOwner::kObjectModel, OpCreateObjects},
    {293, "save_form_template", "b", CellOwner::kObjectModel, OpSaveFormTemplate},
    {294, "delete_elements", "b", CellOwner::kArrays, OpDeleteElements},
    {295, "next_element", "v", CellOwner::kArrays, OpNextElement},
    {296, "purge_names", "b", CellOwner::kNames, OpPurgeNames},
    {297, "load_dll", "b", CellOwner::kDllLoading, OpLoadDll},
    {298, "register_dll_function", "b", CellOwner::kDllLoading, OpRegisterDllFunction},
    {299, "length", "", CellOwner::kArrays, OpLength},
    {300, "element_ref", "", CellOwner::kArrays, OpElementRef},
    {301, "push_funcptr", "s", CellOwner::kCore, OpPushFuncPointer},
    {302, "call_funcptr", "bv", CellOwner::kCore, OpCallFuncPointer},
    {303, "is_bad_funcptr", "", CellOwner::kCore, OpIsBadFuncPointer},
    {304, "to_funcptr", "", CellOwner::kCore, OpIndexToFuncPointer},
    {305, "is_number", "", CellOwner::kOperators, OpIsNumber},
    {306, "append", "v", CellOwner::kStrings, OpAppend},
    {307, "global_cell", "b", CellOwner::kNames, OpGlobalCell},
    {308, "set_global", "b", CellOwner::kNames, OpSetGlobal},
    {309, "strcmp", "b", CellOwner::kStrings, OpCompareStrings},
    {310, "illegal_310", "", CellOwner::kIllegal, OpIllegal},
    {311, "illegal_311", "", CellOwner::kIllegal, OpIllegal},
    {312, "illegal_312", "", CellOwner::kIllegal, OpIllegal},
    {313, "illegal_313", "", CellOwner::kIllegal, OpIllegal},
    {314, "illegal_314", "", CellOwner::kIllegal, OpIllegal},
    {315, "illegal_315", "", CellOwner::kIllegal, OpIllegal},
    {316, "illegal_316", "", CellOwner::kIllegal, OpIllegal},
    {317, "illegal_317", "", CellOwner::kIllegal, OpIllegal},
    {318, "illegal_318", "", CellOwner::kIllegal, OpIllegal},
    {319, "illegal_319", "", CellOwner::kIllegal, OpIllegal},
    {320, "illegal_320", "", CellOwner::kIllegal, OpIllegal},
    {321, "illegal_321", "", CellOwner::kIllegal, OpIllegal},
    {322, "illegal_322", "", CellOwner::kIllegal, OpIllegal},
    {323, "illegal_323", "", CellOwner::kIllegal, OpIllegal},
    {324, "illegal_324", "", CellOwner::kIllegal, OpIllegal},
    {325, "illegal_325", "", CellOwner::kIllegal, OpIllegal},
    {326, "illegal_326", "", CellOwner::kIllegal, OpIllegal},
    {327, "illegal_327", "", CellOwner::kIllegal, OpIllegal},
    {328, "illegal_328", "", CellOwner::kIllegal, OpIllegal},
    {329, "illegal_329", "", CellOwner::kIllegal, OpIllegal},
    {330, "illegal_330", "", CellOwner::kIllegal, OpIllegal},
    {331, "illegal_331", "", CellOwner::kIllegal, OpIllegal},
    {332, "illegal_332", "", CellOwner::kIllegal, OpIllegal},
    {333, "illegal_333", "", CellOwner::kIllegal, OpIllegal},
    {334, "illegal_334", "", CellOwner::kIllegal, OpIllegal},
    {335, "illegal_335", "", CellOwner::kIllegal, OpIllegal},
    {336, "illegal_336", "", CellOwner::kIllegal, OpIllegal},
    {337, "illegal_337", "", CellOwner::kIllegal, OpIllegal},
    {338, "illegal_338", "", CellOwner::kIllegal, OpIllegal},
    {339, "illegal_339", "", CellOwner::kIllegal, OpIllegal},
    {340, "illegal_340", "", CellOwner::kIllegal, OpIllegal},
    {341, "illegal_341", "", CellOwner::kIllegal, OpIllegal},
    {342, "illegal_342", "", CellOwner::kIllegal, OpIllegal},
    {343, "illegal_343", "", CellOwner::kIllegal, OpIllegal},
    {344, "illegal_344", "", CellOwner::kIllegal, OpIllegal},
    {345, "illegal_345", "", CellOwner::kIllegal, OpIllegal},
    {346, "illegal_346", "", CellOwner::kIllegal, OpIllegal},
    {347, "illegal_347", "", CellOwner::kIllegal, OpIllegal},
    {348, "illegal_348", "", CellOwner::kIllegal, OpIllegal},
    {349, "illegal_349", "", CellOwner::kIllegal, OpIllegal},
    {350, "illegal_350", "", CellOwner::kIllegal, OpIllegal},
    {351, "illegal_351", "", CellOwner::kIllegal, OpIllegal},
    {352, "illegal_352", "", CellOwner::kIllegal, OpIllegal},
    {353, "illegal_353", "", CellOwner::kIllegal, OpIllegal},
    {354, "illegal_354", "", CellOwner::kIllegal, OpIllegal},
    {355, "illegal_355", "", CellOwner::kIllegal, OpIllegal},
    {356, "select_command_line", "b", CellOwner::kEditing, OpSelectCommandLine},
    {357, "map_object_point", "b", CellOwner::kEditing, OpMapObjectPoint},
    {kOpSetFileAttributes, "set_file_attributes", "b", CellOwner::kObjectModel, OpMiscBuiltin<MiscBuiltin::kFileAttributes>},
    {359, "process_359", "b", CellOwner::kProcesses, OpSendProcessBreak},
    {360, "delay", "b", CellOwner::kEditing, OpDelay},
    {361, "editor_name", "b", CellOwner::kHostWindows, OpEditorName},
    {kOpLastMouseX, "last_mouse_x", "b", CellOwner::kObjectModel, OpMiscBuiltin<MiscBuiltin::kLastMouseX>},
    {kOpLastMouseY, "last_mouse_y", "b", CellOwner::kObjectModel, OpMiscBuiltin<MiscBuiltin::kLastMouseY>},
    {kOpMouseMoveFlag, "mouse_move_flag", "b", CellOwner::kObjectModel, OpMiscBuiltin<MiscBuiltin::kMouseMoveFlag>},
    {365, "edit_365", "*", CellOwner::kEditing, OpTouchFile},
    {kOpSetPointerPosition, "set_pointer_position", "b", CellOwner::kObjectModel, OpMiscBuiltin<MiscBuiltin::kSetPointerPosition>},
    {kOpNextDroppedFile, "next_dropped_file", "b", CellOwner::kObjectModel, OpNextDroppedFile},
    {kOpTileWindows, "tile_windows", "b", CellOwner::kRefresh, OpTileWindows},
    {kOpCascadeWindows, "cascade_windows", "b", CellOwner::kRefresh, OpCascadeWindows},
    {kOpArrangeIcons, "arrange_icons", "", CellOwner::kRefresh, OpArrangeIcons},
    {kOpCaptureMouse, "capture_mouse", "b", CellOwner::kObjectModel, OpWindowTool<WindowToolBuiltin::kCaptureMouse>},
    {kOpReleaseMouse, "release_mouse", "b", CellOwner::kObjectModel, OpWindowTool<WindowToolBuiltin::kReleaseMouse>},
    {373, "edit_373", "*", CellOwner::kEditing, OpRetrievePrevious},
    {374, "edit_374", "*", CellOwner::kEditing, OpRetrieveNext},
    {375, "host_window_callback", "b", CellOwner::kEditing, OpHostWindowCallback},
    {kOpMenuSet, "menu_set", "b", CellOwner::kObjectModel, OpMenuSet},
    {kOpMenuSetState, "menu_set_state", "b", CellOwner::kObjectModel, OpMenuSetState},
    {kOpCopyControls, "copy_controls", "b", CellOwner::kEditing, OpCopyControls},
    {379, "paste", "b", CellOwner::kEditing, OpPasteClipboard},
    {380, "clipboard_format", "b", CellOwner::kEditing, OpClipboardFormat},
    {381, "clipboard_empty", "b", CellOwner::kEditing, OpClipboardEmpty},
    {382, "undo_status", "b", CellOwner::kEditing, OpUndoStatus},
    {383, "macro_recording", "b", CellOwner::kEditing, OpMacroRecording},
    {kOpMenuGetState, "menu_get_state", "b", CellOwner::kObjectModel, OpMenuGetState},
    {kOpStartMacroTimer, "start_macro_timer", "b", CellOwner::kObjectModel, OpStartMacroTimer},
    {386, "free_window_number", "", CellOwner::kEditing, OpFreeWindowNumber},
    {387, "process_id", "", CellOwner::kEditing, OpProcessId},
    {kOpScreenHeight, "screen_height", "b", CellOwner::kObjectModel, OpWindowTool<WindowToolBuiltin::kScreenHeight>},
    {kOpScreenWidth, "screen_width", "b", CellOwner::kObjectModel, OpWindowTool<WindowToolBuiltin::kScreenWidth>},
    {kOpCreateObject, "create_object", "b", CellOwner::kObjectModel, OpWindowTool<WindowToolBuiltin::kCreateObject>},
    {391, "close_window", "b", CellOwner::kEditing, OpCloseWindow},
    {kOpInsertFontList, "insert_font_list", "b", CellOwner::kObjectModel, OpMiscBuiltin<MiscBuiltin::kFontList>},
    {kOpFontResolution, "font_resolution", "b", CellOwner::kObjectModel, OpWindowTool<WindowToolBuiltin::kFontResolution>},
    {394, "default_font", "b", CellOwner::kEditing, OpDefaultFont},
    {kOpDiscardArguments, "discard_arguments", "b", CellOwner::kObjectModel, OpWindowTool<WindowToolBuiltin::kDiscardArguments>},
    {kOpBeep, "beep", "b", CellOwner::kObjectModel, OpWindowTool<WindowToolBuiltin::kBeep>},
    {kOpDrawOutlineRectangle, "draw_outline_rectangle", "b", CellOwner::kObjectModel, OpDrawOutlineRectangle},
    {kOpDragControls, "drag_controls", "b", CellOwner::kObjectModel, OpDragControls},
    {kOpIgnoredIntegers, "ignored_integers", "b", CellOwner::kObjectModel, OpMiscBuiltin<MiscBuiltin::kIgnoredIntegers>},
    {kOpDesignGridX, "design_grid_x", "b", CellOwner::kObjectModel, OpDesignGridX},
    {kOpDesignGridY, "design_grid_y", "b", CellOwner::kObjectModel, OpDesignGridY},
    {kOpShowModalForm, "show_modal_form", "b", CellOwner::kObjectModel, OpShowModalForm},
    {403, "copy_to_clipboard", "b", CellOwner::kEditing, OpCopyToClipboard},
    {kOpDefaultControlName, "default_control_name", "b", CellOwner::kEditing, OpDefaultControlName},
    {kOpFreeTabIndex, "free_tab_index", "b", CellOwner::kEditing, OpFreeTabIndex},
    {kOpInsertDriveList, "insert_drive_list", "b", CellOwner::kObjectModel, OpWindowTool<WindowToolBuiltin::kDriveList>},
    {kOpIgnoreText, "ignore_text", "b", CellOwner::kObjectModel, OpWindowTool<WindowToolBuiltin::kIgnoreText>},
    {kOpCloseModalForms, "close_modal_forms", "b", CellOwner::kObjectModel, OpCloseModalForms},
    {409, "spell_check", "bvvv", CellOwner::kEditing, OpSpellCheck},
    {410, "spell_check_line", "bvvv", CellOwner::kEditing, OpSpellCheckLine},
    {411, "spell_suggest", "b", CellOwner::kEditing, OpSpellSuggest},
    {412, "spell_option", "b", CellOwner::kEditing, OpSpellOption},
    {413, "spell_forget", "b", CellOwner::kEditing, OpSpellForget},
    {414, "spell_add_word", "b", CellOwner::kEditing, OpSpellAddWord},
    {415, "spell_add_history", "b", CellOwner::kEditing, OpSpellAddHistory},
    {416, "spell_save", "b", CellOwner::kEditing, OpSpellSave},
    {kOpKillMacroTimer, "kill_macro_timer", "b", CellOwner::kObjectModel, OpKillMacroTimer},
    {kOpIdleTimeText, "idle_time_text", "b", CellOwner::kObjectModel, OpIdleTimeText},
    {kOpColumnStop, "column_stop", "b", CellOwner::kObjectModel, OpWindowTool<WindowToolBuiltin::kColumnStop>},
    {kOpRepaintView, "repaint_view", "b", CellOwner::kObjectModel, OpWindowTool<WindowToolBuiltin::kRepaintView>},
    {kOpPostCall, "post_call", "b", CellOwner::kObjectModel, OpWindowTool<WindowToolBuiltin::kPostCall>},
    {kOpWindowByNumber, "window_by_number", "b", CellOwner::kEditing, OpFormLookup<FormLookupBuiltin::kWindowByNumber>},
    {423, "is_window_valid", "b", CellOwner::kEditing, OpIsWindowValid},
    {424, "last_window_id", "", CellOwner::kEditing, OpLastWindowId},
    {kOpFindObjectByName, "find_object_by_name", "b", CellOwner::kEditing, OpFormLookup<FormLookupBuiltin::kObjectByName>},
    {kOpMessageBox, "message_box", "b", CellOwner::kObjectModel, OpWindowTool<WindowToolBuiltin::kMessageBox>},
    {kOpTextWidth, "text_width", "b", CellOwner::kEditing, OpFormLookup<FormLookupBuiltin::kTextWidth>},
    {kOpLineHeight, "line_height", "b", CellOwner::kEditing, OpFormLookup<FormLookupBuiltin::kLineHeight>},
    {kOpEndModalForm, "end_modal_form", "b", CellOwner::kObjectModel, OpEndModalForm},
    {kOpWidestLine, "widest_line", "b", CellOwner::kEditing, OpFormLookup<FormLookupBuiltin::kWidestLine>},
    {kOpPointerModeFlag, "pointer_mode_flag", "b", CellOwner::kObjectModel, OpMiscBuiltin<MiscBuiltin::kPointerModeFlag>},
    {432, "default_option", "b", CellOwner::kEditing, OpDefaultOption},
    {433, "edit_433", "*", CellOwner::kEditing, OpIllegal},
    {434, "sys_menu_text", "b", CellOwner::kEditing, OpSysMenuItemText},
    {kOpPrint, "print", "b", CellOwner::kPrinting, OpPrint},
    {436, "font_dialog", "b", CellOwner::kEditing, OpFontDialog},
    {kOpFontKind, "font_kind", "b", CellOwner::kObjectModel, OpMiscBuiltin<MiscBuiltin::kFontKind>},
    {kOpFontExists, "font_exists", "b", CellOwner::kObjectModel, OpMiscBuiltin<MiscBuiltin::kFontExists>},
    {kOpPrinterSetup, "printer_setup", "b", CellOwner::kPrinterDevice, OpPrinterSetup},
    {kOpCancelPrint, "cancel_print", "", CellOwner::kPrinting, OpCancelPrint},
    {kOpInsertNamesList, "insert_names_list", "b", CellOwner::kObjectModel, OpMiscBuiltin<MiscBuiltin::kNamesList>},
    {442, "illegal_442", "", CellOwner::kIllegal, OpIllegal},
    {443, "spell_delete_word", "b", CellOwner::kEditing, OpSpellDeleteWord},
    {444, "window_match", "b", CellOwner::kEditing, OpWindowMatch},
    {kOpPointerPosition, "pointer_position", "b", CellOwner::kObjectModel, OpMiscBuiltin<MiscBuiltin::kPointerPosition>},
    {446, "wait_for_variable", "b", CellOwner::kEditing, OpWaitForVariable},
    {447, "activate_object", "b", CellOwner::kEditing, OpActivateObject},
    {448, "dde_connect", "b", CellOwner::kEditing, OpDdeUnavailable},
    {449, "show_help_book", "b", CellOwner::kEditing, OpShowHelpBook},
    {450, "platform_code", "", CellOwner::kEditing, OpPlatformCode},
    {451, "dde_view", "b", CellOwner::kEditing, OpDdeViewUnavailable},
    {452, "edit_452", "*", CellOwner::kEditing, OpIllegal},
    {kOpMenuLoad, "menu_load", "b", CellOwner::kObjectModel, OpMenuLoad},
    {kOpMenuShow, "menu_show", "b", CellOwner::kObjectModel, OpMenuShow},
    {455, "edit_455", "*", CellOwner::kEditing, OpFileDateKey},
    {kOpPointerShape, "pointer_shape", "b", CellOwner::kObjectModel, OpWindowTool<WindowToolBuiltin::kPointerShape>},
    {kOpMenuQueryInfo, "menu_query_info", "b", CellOwner::kObjectModel, OpMenuQueryInfo},
    {kOpMenuDestroy, "menu_destroy", "b", CellOwner::kObjectModel, OpMenuDestroy},
    {kOpMenuDelete, "menu_delete", "b", CellOwner::kObjectModel, OpMenuDelete},
    {kOpMenuInsert, "menu_insert", "b", CellOwner::kObjectModel, OpMenuInsert},
    {kOpMenuFind, "menu_find", "b", CellOwner::kObjectModel, OpMenuFind},
    {462, "check_break_focus", "", CellOwner::kEditing, OpCheckBreakAndFocus},
    {463, "focus_object_id", "", CellOwner::kEditing, OpFocusObjectId},
    {kOpMenuKeyText, "menu_key_text", "b", CellOwner::kObjectModel, OpMenuKeyText},
    {kOpLoadLexerFile, "load_lexer_file", "b", CellOwner::kLexer, OpLoadLexerFile},
    {kOpColorSearch, "colour_search", "b", CellOwner::kRecolor, OpColorSearch},
    {kOpMenuMoveItem, "menu_move_item", "b", CellOwner::kObjectModel, OpMenuMoveItem},
    {kOpLineFlags, "line_flags", "b", CellOwner::kRecolor, OpLineFlags},
    {469, "send_key", "b", CellOwner::kEditing, OpSendKey},
    {kOpHelpOpen, "help_open", "b", CellOwner::kControls, OpHelpViewer<kOpHelpOpen>},
    {kOpHelpClose, "help_close", "b", CellOwner::kControls, OpHelpViewer<kOpHelpClose>},
    {kOpHelpShowKeyword, "help_show_keyword", "b", CellOwner::kControls, OpHelpViewer<kOpHelpShowKeyword>},
    {kOpHelpProperty, "help_property", "b", CellOwner::kControls, OpHelpViewer<kOpHelpProperty>},
    {kOpHelpMousePress, "help_mouse_press", "b", CellOwner::kControls, OpHelpViewer<kOpHelpMousePress>},
    {kOpHelpCommand, "help_command", "b", CellOwner::kControls, OpHelpViewer<kOpHelpCommand>},
    {kOpHelpListKeywords, "help_list_keywords", "b", CellOwner::kControls, OpHelpViewer<kOpHelpListKeywords>},
    {kOpHelpKeywordTopics, "help_keyword_topics", "b", CellOwner::kControls, OpHelpViewer<kOpHelpKeywordTopics>},
    {kOpHelpShowTopic, "help_show_topic", "b", CellOwner::kControls, OpHelpViewer<kOpHelpShowTopic>},
    {479, "illegal_479", "", CellOwner::kIllegal, OpIllegal},
    {kOpPrint480, "print_480", "", CellOwner::kPrinting, OpUnsupported480},
    {481, "place_behind", "b", CellOwner::kEditing, OpPlaceBehind},
    {482, "line_length", "b", CellOwner::kEditing, OpLineLength},
    {483, "check_view", "", CellOwner::kEditing, OpCheckView},
    {484, "dbcs_active", "", CellOwner::kStorage, OpDoubleByteActive},
    {485, "edit_485", "*", CellOwner::kEditing, OpTranslateColumn},
    {486, "edit_486", "*", CellOwner::kEditing, OpLineColumns},
    {487, "split_line", "", CellOwner::kEditing, OpSplitLine},
    {488, "join_line", "", CellOwner::kEditing, OpJoinLine},
    {489, "delete_text", "b", CellOwner::kEditing, OpDeleteText},
    {490, "insert_text", "b", CellOwner::kEditing, OpInsertText},
    {kOpControlFontList, "control_font_list", "b", CellOwner::kObjectModel, OpMiscBuiltin<MiscBuiltin::kControlFontList>},
    {492, "process_492", "*", CellOwner::kProcesses, OpProcessCellNotAvailable},
    {493, "process_493", "*", CellOwner::kProcesses, OpProcessCellNotAvailable},
    {494, "read_file_handle", "bv", CellOwner::kEditing, OpReadFileHandle},
    {495, "write_file_handle", "b", CellOwner::kEditing, OpWriteFileHandle},
    {496, "edit_496", "*", CellOwner::kEditing, OpIllegal},
    {497, "bubble_help", "b", CellOwner::kEditing, OpBubbleHelp},
    {498, "system_metric", "b", CellOwner::kEditing, OpSystemMetric},
    {kOpHelpPrintTopic, "help_print_topic", "b", CellOwner::kControls, OpHelpViewer<kOpHelpPrintTopic>},
    {kOpHelpOpenIndex, "help_open_index", "b", CellOwner::kControls, OpHelpViewer<kOpHelpOpenIndex>},
    {kOpHelpListTopics, "help_list_topics", "b", CellOwner::kControls, OpHelpViewer<kOpHelpListTopics>},
    {kOpHelpListWords, "help_list_words", "b", CellOwner::kControls, OpHelpViewer<kOpHelpListWords>},
    {kOpHelpTermAt, "help_term_at", "b", CellOwner::kControls, OpHelpViewer<kOpHelpTermAt>},
    {kOpHelpApplyWords, "help_apply_words", "b", CellOwner::kControls, OpHelpViewer<kOpHelpApplyWords>},
    {kOpHelpQuerySettings, "help_query_settings", "b", CellOwner::kControls, OpHelpViewer<kOpHelpQuerySettings>},
    {kOpHelpQuery, "help_query", "b", CellOwner::kControls, OpHelpViewer<kOpHelpQuery>},
    {kOpHelpHitRanges, "help_hit_ranges", "b", CellOwner::kControls, OpHelpViewer<kOpHelpHitRanges>},
    {508, "activate_by_title", "b", CellOwner::kEditing, OpActivateByTitle},
    {509, "edit_509", "*", CellOwner::kEditing, OpIllegal},
    {510, "lead_byte", "b", CellOwner::kStorage, OpLeadByte},
    {511, "ignored_texts", "b", CellOwner::kEditing, OpIgnoredTexts},
    {kOpSetLabelSegment, "set_label_segment", "b", CellOwner::kControls, OpSetLabelSegment},
    {kOpSetColumnHeader, "set_column_header", "b", CellOwner::kControls, OpSetColumnHeader},
    {kOpSetColumnCaption, "set_column_caption", "b", CellOwner::kControls, OpSetColumnHeaderCaption},
    {kOpQueryColumnHeader, "query_column_header", "b", CellOwner::kControls, OpQueryColumnHeader},
    {kOpColumnCaption, "column_caption", "b", CellOwner::kControls, OpColumnHeaderCaption},
    {kOpTreeAdd, "tree_add", "b", CellOwner::kControls, OpTreeControl<kOpTreeAdd>},
    {kOpTreeDelete, "tree_delete", "b", CellOwner::kControls, OpTreeControl<kOpTreeDelete>},
    {kOpTreeNextLine, "tree_next_line", "b", CellOwner::kControls, OpTreeControl<kOpTreeNextLine>},
    {kOpTreePrevLine, "tree_prev_line", "b", CellOwner::kControls, OpTreeControl<kOpTreePrevLine>},
    {kOpTreeCurrent, "tree_current", "b", CellOwner::kControls, OpTreeControl<kOpTreeCurrent>},
    {kOpTreeSetInfo, "tree_set_info", "b", CellOwner::kControls, OpTreeControl<kOpTreeSetInfo>},
    {kOpTreeInfo, "tree_info", "b", CellOwner::kControls, OpTreeControl<kOpTreeInfo>},
    {kOpTreeChild, "tree_child", "b", CellOwner::kControls, OpTreeControl<kOpTreeChild>},
    {kOpTreePrevSibling, "tree_prev_sibling", "b", CellOwner::kControls, OpTreeControl<kOpTreePrevSibling>},
    {kOpTreeNextSibling, "tree_next_sibling", "b", CellOwner::kControls, OpTreeControl<kOpTreeNextSibling>},
    {kOpTreeParent, "tree_parent", "b", CellOwner::kControls, OpTreeControl<kOpTreeParent>},
    {kOpTreeSetNode, "tree_set_node", "b", CellOwner::kControls, OpTreeControl<kOpTreeSetNode>},
    {kOpTreeQueryNode, "tree_query_node", "b", CellOwner::kControls, OpTreeControl<kOpTreeQueryNode>},
    {kOpTreeSetCaption, "tree_set_caption", "b", CellOwner::kControls, OpTreeControl<kOpTreeSetCaption>},
    {kOpTreeCaption, "tree_caption", "b", CellOwner::kControls, OpTreeControl<kOpTreeCaption>},
    {kOpTreeFirstLine, "tree_first_line", "b", CellOwner::kControls, OpTreeControl<kOpTreeFirstLine>},
    {kOpTreeLastLine, "tree_last_line", "b", CellOwner::kControls, OpTreeControl<kOpTreeLastLine>},
    {kOpEmbedForm, "embed_form", "b", CellOwner::kObjectModel, OpEmbedForm},
    {535, "window_state", "b", CellOwner::kEditing, OpWindowState},
    {kOpEmbeddedFormId, "embedded_form_id", "b", CellOwner::kObjectModel, OpEmbeddedFormId},
    {537, "key_state", "b", CellOwner::kEditing, OpKeyState},
    {538, "ignored_values", "b", CellOwner::kEditing, OpIgnoredValues},
    {539, "number_old_lines", "", CellOwner::kStorage, OpNumberAllOldLines},
    {540, "goto_old_line", "b", CellOwner::kStorage, OpGotoOldLine},
    {541, "set_text_colour", "b", CellOwner::kStorage, OpSetTextColor},
    {542, "text_colour", "", CellOwner::kStorage, OpTextColorAtCursor},
    {543, "alloc_colour", "", CellOwner::kStorage, OpAllocColor},
    {544, "free_colour", "b", CellOwner::kStorage, OpFreeColor},
    {kOpTreePageUp, "tree_page_up", "b", CellOwner::kControls, OpTreeControl<kOpTreePageUp>},
    {kOpTreePageDown, "tree_page_down", "b", CellOwner::kControls, OpTreeControl<kOpTreePageDown>},
    {kOpTreeSelect, "tree_select", "b", CellOwner::kControls, OpTreeControl<kOpTreeSelect>},
    {kOpTabLastHit, "tab_last_hit", "b", CellOwner::kControls, OpTabControl<kOpTabLastHit>},
    {kOpTabDeletePage, "tab_delete_page", "b", CellOwner::kControls, OpTabControl<kOpTabDeletePage>},
    {kOpTabActivePage, "tab_active_page", "b", CellOwner::kControls, OpTabControl<kOpTabActivePage>},
    {kOpTabNextRow, "tab_next_row", "b", CellOwner::kControls, OpTabControl<kOpTabNextRow>},
    {kOpTabActivatePage, "tab_activate_page", "b", CellOwner::kControls, OpTabControl<kOpTabActivatePage>},
    {553, "query_roffset", "", CellOwner::kStorage, OpQueryRealOffset},
    {554, "goto_roffset", "b", CellOwner::kStorage, OpGotoRealOffset},
    {kOpTabDescribe, "tab_describe", "b", CellOwner::kControls, OpTabControl<kOpTabDescribe>},
    {kOpTabHitAt, "tab_hit_at", "b", CellOwner::kControls, OpTabControl<kOpTabHitAt>},
    {kOpTabEnable, "tab_enable", "b", CellOwner::kControls, OpTabControl<kOpTabEnable>},
    {kOpTreeDepth, "tree_depth", "b", CellOwner::kControls, OpTreeControl<kOpTreeDepth>},
    {559, "mdi_client_rect", "b", CellOwner::kHostWindows, OpMdiClientRect},
    {560, "query_host_rect", "b", CellOwner::kHostWindows, OpQueryHostRect},
    {561, "set_host_rect", "b", CellOwner::kHostWindows, OpSetHostRect},
    {kOpTreeSort, "tree_sort", "b", CellOwner::kControls, OpTreeControl<kOpTreeSort>},
    {kOpTreeSortByInfo, "tree_sort_by_info", "b", CellOwner::kControls, OpTreeControl<kOpTreeSortByInfo>},
    {kOpTreeFind, "tree_find", "b", CellOwner::kControls, OpTreeControl<kOpTreeFind>},
    {565, "top_window_rect", "b", CellOwner::kEditing, OpTopWindowRect},
    {kOpTreeScroll, "tree_scroll", "b", CellOwner::kControls, OpTreeControl<kOpTreeScroll>},
    {kOpTreeLine, "tree_line", "b", CellOwner::kControls, OpTreeControl<kOpTreeLine>},
    {kOpTreeCompareChildren, "tree_compare_children", "b", CellOwner::kControls, OpTreeControl<kOpTreeCompareChildren>},
    {kOpTreeRepaintNode, "tree_repaint_node", "b", CellOwner::kControls, OpTreeControl<kOpTreeRepaintNode>},
    {kOpTreeCountChildren, "tree_count_children", "b", CellOwner::kControls, OpTreeControl<kOpTreeCountChildren>},
    {kOpTreeRefreshBegin, "tree_refresh_begin", "b", CellOwner::kControls, OpTreeControl<kOpTreeRefreshBegin>},
    {kOpTreeRefreshEnd, "tree_refresh_end", "b", CellOwner::kControls, OpTreeControl<kOpTreeRefreshEnd>},
    {kOpTreePrevNode, "tree_prev_node", "b", CellOwner::kControls, OpTreeControl<kOpTreePrevNode>},
    {kOpTreeNextNode, "tree_next_node", "b", CellOwner::kControls, OpTreeControl<kOpTreeNextNode>},
    {575, "restore_bookmarks", "b", CellOwner::kEditing, OpRestoreBookmarks},
    {576, "delete_bookmark", "b", CellOwner::kEditing, OpDeleteBookmark},
    {577, "add_bookmark", "b", CellOwner::kEditing, OpAddBookmark},
    {578, "bookmark_info", "*", CellOwner::kEditing, OpBookmarkInfo},
    {579, "find_bookmark", "b", CellOwner::kEditing, OpFindBookmark},
    {580, "bookmark_count", "b", CellOwner::kEditing, OpBookmarkCount},
    {581, "edit_581", "*", CellOwner::kEditing, OpPushUpdateReason},
    {582, "edit_582", "*", CellOwner::kEditing, OpSetUpdateReason},
    {kOpWriteStackTrace, "write_stack_trace", "b", CellOwner::kObjectModel, OpMiscBuiltin<MiscBuiltin::kWriteStackTrace>},
    {kOpInsertStackTrace, "insert_stack_trace", "b", CellOwner::kObjectModel, OpMiscBuiltin<MiscBuiltin::kInsertStackTrace>},
    {kOpReadOnlyMode, "read_only_mode", "b", CellOwner::kObjectModel, OpReadOnlyMode},
    {586, "buffer_file_date", "b", CellOwner::kEditing, OpBufferFileDateKey},
    {kOpTreeNodeAt, "tree_node_at", "b", CellOwner::kControls, OpTreeControl<kOpTreeNodeAt>},
    {kOpTreeSelection, "tree_selection", "b", CellOwner::kControls, OpTreeControl<kOpTreeSelection>},
    {kOpTreeSetFlags, "tree_set_flags", "b", CellOwner::kControls, OpTreeControl<kOpTreeSetFlags>},
    {590, "move_mdi_window", "b", CellOwner::kEditing, OpMoveMdiWindow},
    {kOpTreeLineNode, "tree_line_node", "b", CellOwner::kControls, OpTreeControl<kOpTreeLineNode>},
};

// The array is declared with kOpcodeCount elements, so this really pins that constant to 592, the
// bound both functions below rely on. Surplus rows would already fail to compile, but too few rows
// would not change the size, because C++ fills the remaining elements with value-initialised
// entries. Noticing a dropped row is therefore left to the position check that follows. Growing
// the table means raising kOpcodeCount, adding the rows and changing this number together.
static_assert(sizeof(kOpcodeTable) / sizeof(kOpcodeTable[0]) == 592);
// Lookups index the table directly and do not search for a matching number, so a row in the wrong
// place would give its number another cell's handler. The check also ties the named constants in
// the first column to their positions: kOpWithObject stands between 59 and 61, so it has to be 60,
// and kOpPrint480 stands between 479 and 481, so it has to be 480. Give a new cell its number by
// replacing an illegal row in place; inserting a row would shift every later cell.
static_assert(RowsSitAtTheirNumbers(kOpcodeTable), "every cell sits at its own number");
// OpEscapePage2 appears in one row only, 255, so this holds only while kEscapePage2 is 255.
// EncodeOpcode writes that constant as the first byte of a page 2 cell. If the constant and the
// row drifted apart, the prefix byte would select some other cell's handler, and the offset byte
// after it would no longer be read as an offset.
static_assert(kOpcodeTable[kEscapePage2].handler == OpEscapePage2);
// The same tie for the other prefix: OpEscapePage3 is found only at row 42, so kEscapePage3 has to
// be 42. This escape lies inside the run of ordinary one-byte cells, between store at 41 and nop
// at 43, and not at the end of the page as 255 does. A plain range test therefore cannot keep it
// apart from real cells, which is why EncodeOpcode tests for it by value.
static_assert(kOpcodeTable[kEscapePage3].handler == OpEscapePage3);
// The number is written out here with no named constant in between, so moving the halt row cannot
// go through by editing a constant alone. Since 44 has a second use as an end mark, as the message
// says, its value is part of the code format: a different handler in this row would change both
// how a program stops and where default-argument code ends.
static_assert(kOpcodeTable[44].handler == OpHalt, "44 halts and ends default-argument code");
// The dispatch loop runs these cells' bodies inline by their opcode bytes.
static_assert(kOpcodeTable[kOpPushVariable].handler == OpPushVariable &&
              kOpcodeTable[kOpPushInt].handler == OpPushInt &&
              kOpcodeTable[kOpPushShort].handler == OpPushShort &&
              kOpcodeTable[kOpStore].handler == OpStore && kOpcodeTable[kOpAdd].handler == OpAdd &&
              kOpcodeTable[kOpSubtract].handler == OpSubtract &&
              kOpcodeTable[kOpRemainder].handler == OpRemainder &&
              kOpcodeTable[kOpIntAdd].handler == OpIntArithmetic<21> &&
              kOpcodeTable[kOpIntSubtract].handler == OpIntArithmetic<23> &&
              kOpcodeTable[kOpIntIncrement].handler == OpIntIncrement &&
              kOpcodeTable[kOpDrop].handler == OpDrop &&
              kOpcodeTable[kOpReturn].handler == OpReturnFromCall &&
              kOpcodeTable[kOpCallSymbol].handler == OpCallSymbol &&
              kOpcodeTable[kOpPushString].handler == OpPushString &&
              kOpcodeTable[kOpStringLength].handler == OpStringLength &&
              kOpcodeTable[kOpHashElementRef].handler == OpHashElementRef &&
              kOpcodeTable[kOpJumpIfFalse].handler == OpJumpIfFalse &&
              kOpcodeTable[kOpAssign].handler == OpAssign &&
              kOpcodeTable[kCellIsEmpty].handler == OpIsEmpty);
// Pins the six branches as one consecutive run in the order equal, not equal, less, greater, less
// or equal, greater or equal. Each OpCompareBranch instance appears in one row, so kOpBranchEqual
// must be 27 and kOpBranchGreaterOrEqual must be 32, five higher. Code may then reach a comparison
// by adding an offset to the first constant: 27 + 3 is 30, the jgt row. Reordering these rows, or
// the template numbers in them, would break that arithmetic, so the order has to be kept as well
// as the range. The jseq to jsle branches at 33 to 38 form a separate run that this check does not
// cover.
static_assert(kOpcodeTable[kOpBranchEqual].handler == OpCompareBranch<27> &&
              kOpcodeTable[kOpBranchEqual + 1].handler == OpCompareBranch<28> &&
              kOpcodeTable[kOpBranchEqual + 2].handler == OpCompareBranch<29> &&
              kOpcodeTable[kOpBranchEqual + 3].handler == OpCompareBranch<30> &&
              kOpcodeTable[kOpBranchEqual + 4].handler == OpCompareBranch<31> &&
              kOpcodeTable[kOpBranchGreaterOrEqual].handler == OpCompareBranch<32>);
// The closing cell has the lower number, 200, and the opening cell the higher, 201, which is the
// reverse of the order one would expect. Both rows have an empty operand string and the same
// owner, so a swap would look plausible in the table and still pass the position check. Comparing
// the handlers is what catches it.
static_assert(kOpcodeTable[201].handler == OpTrapOpen && kOpcodeTable[200].handler == OpTrapClose);
// The three ways of returning sit side by side with equal owners and empty operand strings, so
// only the handler tells them apart: 1 is return_rc, 2 is return and 3 is return_void. Swapping
// two handlers would leave every row at its own number, so the position check could not notice.
// Together with the earlier check on kOpReturn, this also fixes that constant at 2, because
// OpReturnFromCall occurs in no other row.
static_assert(kOpcodeTable[1].handler == OpReturnIntoRc &&
              kOpcodeTable[2].handler == OpReturnFromCall &&
              kOpcodeTable[3].handler == OpReturnWithoutValue);
// Holds the unconditional jump and its two conditional forms at 8, 9 and 10. All three take the
// same operand string, "j", so exchanging the true and false handlers would leave code that
// decodes normally but takes the opposite path. OpJumpIfFalse occurs in one row only, so the
// earlier check on kOpJumpIfFalse and this one together fix that constant at 10.
static_assert(kOpcodeTable[8].handler == OpJump && kOpcodeTable[9].handler == OpJumpIfTrue &&
              kOpcodeTable[10].handler == OpJumpIfFalse);
// Tests the owner and not the handler, because OpIllegal alone does not mark an unassigned number:
// rows such as 182, 195 and 433 also run OpIllegal yet belong to a subsystem. The two samples are
// a lone gap among the low cells, 73, and the end of the long illegal run from 310 to 355. The row
// after that run, 356, is select_command_line, so a run that came out one row too long or too
// short would put a neighbour in the wrong place.
static_assert(kOpcodeTable[73].owner == CellOwner::kIllegal &&
              kOpcodeTable[355].owner == CellOwner::kIllegal);
// With 592 rows, 591 is the highest valid index, so this looks at the very last row,
// tree_line_node. It confirms that the table ends with the row meant to be there, which the size
// check cannot show. If cells are appended, 591 stays a valid index but stops being the end, so
// the check should move with the new last row.
static_assert(kOpcodeTable[591].owner == CellOwner::kControls);

// A family of installed cells whose bodies sit in slots: every slot is listed in slot order
// beside its cell, and the row at that cell's number runs that slot, so a cell number cannot
// disagree with the slot the front end installs.
template <typename Cell, std::size_t N, typename HandlerOfSlot, std::size_t... I>
consteval bool CellsRunTheirSlots(const Cell (&cells)[N], HandlerOfSlot handler_of,
                                  std::index_sequence<I...>) {
    // The fold expands to one pair of tests per listed cell, joined by &&, so a single mismatch
    // makes the whole result false. For I = 3, cells[3].slot must be 3, and the table row at
    // cells[3].opcode must hold the handler the callable gives for slot 3. Slots therefore run
    // from 0 without gaps or repeats. An opcode outside the table is a compile error, since
    // constant evaluation rejects an out-of-range index. The walk covers only the listed cells, so
    // a slot added to the enumeration but not to the list goes unnoticed here.
    return ((std::size_t(cells[I].slot) == I &&
             kOpcodeTable[cells[I].opcode].handler == handler_of.template operator()<I>()) &&
            ...);
}

// The form that the assertions below call. N is deduced from the array passed by reference, so a
// family's length is never written by hand and the check grows with its list. Being consteval, it
// can only run at compile time and leaves nothing to do at run time. The callable must be usable
// in a constant expression and must offer a call operator that takes the slot as a template
// argument, because the handler for a slot is itself chosen by a template argument and not by a
// run-time value.
template <typename Cell, std::size_t N, typename HandlerOfSlot>
consteval bool CellsRunTheirSlots(const Cell (&cells)[N], HandlerOfSlot handler_of) {
    // Builds the indices 0 to N - 1 as a type, so that the other overload can unfold them; a
    // family of three cells passes index_sequence<0, 1, 2>. The third argument is what selects
    // that overload, so this call does not recurse into itself. The indices have to be template
    // arguments and not a loop counter, because handler_of needs each slot as a compile-time
    // constant.
    return CellsRunTheirSlots(cells, handler_of, std::make_index_sequence<N>());
}

// The lambda casts a slot index to MiscBuiltin and takes the address of that instance, so the
// enumerator values must equal the positions in kMiscBuiltinCells. Names are not compared, only
// numbers: the insert_font_list row runs kFontList, and the set_file_attributes row runs
// kFileAttributes. The rows of this family are scattered over the table, from last_event at 191 to
// insert_stack_trace at 584, so their slot numbers cannot be worked out from their cell numbers.
// To add a member, extend the enumeration, the cell list and the table row together.
static_assert(CellsRunTheirSlots(kMiscBuiltinCells, []<std::size_t kSlot>() {
    return &OpMiscBuiltin<MiscBuiltin(kSlot)>;
}));
// The same check for the window tools, whose instances are distinct functions, so two slots cannot
// share one table row: the row has a single handler, and the test for the second slot would fail.
// The rows run from twips_per_pixel_x at 136 to pointer_shape at 456, with other families between
// them. Reordering WindowToolBuiltin without reordering kWindowToolCells stops the build here;
// otherwise it would leave a cell running its neighbour's body.
static_assert(CellsRunTheirSlots(kWindowToolCells, []<std::size_t kSlot>() {
    return &OpWindowTool<WindowToolBuiltin(kSlot)>;
}));
// The smallest of the three slot families in the table, with five rows: 422, 425, 427, 428 and
// 430. Numbers between them, such as 426 for message_box, belong to other families, so the cells
// cannot be treated as one range. The help viewer, tree and tab rows need no check of this kind,
// because their handlers take the cell constant itself as the template argument and have no
// separate slot number that could disagree with it.
static_assert(CellsRunTheirSlots(kFormLookupCells, []<std::size_t kSlot>() {
    return &OpFormLookup<FormLookupBuiltin(kSlot)>;
}));

// Finds the cell number for a name by comparing it with each row in turn, and returns the row
// index, which is the cell number because of the position check above. The match is exact and
// case-sensitive and follows the spelling in the table, not that of the constants: "colour_search"
// is found, while "color_search" is not. The result is a cell number and not a byte sequence, so
// it may exceed 255 and has to go through EncodeOpcode before it is written into code. An empty
// name matches nothing, since every row has a non-empty name.
int32_t FindOpcodeByName(std::string_view name) {
    // Runs upwards from cell 0, so if two rows ever had the same name the lower number would win;
    // no assertion here demands unique names. A failed lookup costs 592 comparisons, which matters
    // only if this is called in a busy path.
    for (int32_t i = 0; i < kOpcodeCount; ++i) {
        // Whole strings are compared, so a name that begins another is not confused with it: "nop"
        // gives 43 and "nop2" gives 62, though both rows run the same handler. Every row takes
        // part, including the placeholders and the two escapes, so "illegal_73" gives 73 and
        // "escape3" gives 42. Finding a name thus does not mean that the cell does useful work, or
        // that it can be encoded.
        if (name == kOpcodeTable[i].name) return i;
    }
    // No cell has a negative number, so -1 cannot be mistaken for a result, whereas 0 would be a
    // real one, call_index. Test for a negative value before using the result as a table index.
    // EncodeOpcode rejects negatives itself, so handing it the result of a failed lookup yields 0
    // bytes.
    return -1;
}

// Writes the opcode bytes for a cell and returns how many it wrote: 1 for a cell on the first
// page, 2 for an escape byte followed by an offset, and 0 for a number that cannot be encoded. The
// array parameter is really a pointer, so the compiler does not check its size, and the caller
// must supply room for two bytes even when one is expected. Only the opcode is written; any
// operands that the table's third column calls for are the caller's task, and they start after the
// returned count.
int32_t EncodeOpcode(int32_t cell, uint8_t out[2]) {
    // Turns away numbers outside 0 to 591 and the two escape cells, 42 and 255, before anything is
    // written, so out keeps its old contents when the result is 0. The escapes are real rows but
    // only make sense as prefixes: emitted alone, one would claim the next byte of the program as
    // its offset and throw off everything after it. Illegal cells are not filtered; 73, for
    // example, still gets an encoding, and running it reaches OpIllegal. Callers must check for 0,
    // or an instruction would vanish from their output.
    if (cell < 0 || cell >= kOpcodeCount || cell == kEscapePage2 || cell == kEscapePage3) return 0;
    // The first page is the short form, where the byte is the cell number itself. The escape test
    // has to come first, because 42 is below this limit and would otherwise pass as an ordinary
    // one-byte opcode.
    if (cell < kPage2First) {
        // The cast keeps the full value only while kPage2First is no more than 256. The cell add,
        // number 13, becomes the single byte 13, and halt becomes 44, so for these cells the byte
        // in the code and the row in the table are the same number.
        out[0] = uint8_t(cell);
        // The second element of out is left untouched on this path, so it may hold anything. A
        // caller that copied both bytes regardless of the count would put a stray byte into the
        // code, and it would be run as the next opcode.
        return 1;
    }
    // Cells below kPage2First have already returned, so testing the upper limit alone is enough to
    // select the second page. The three ranges have to be tested in rising order for this to hold.
    // A cell equal to kPage3First fails the test and goes to the last page, so no number belongs
    // to two pages.
    if (cell < kPage3First) {
        // The prefix is itself a cell number, 255, so the reader looks it up in the same table as
        // any other byte and arrives at OpEscapePage2, which the assertion above guarantees is the
        // handler in that row.
        out[0] = kEscapePage2;
        // Stores the distance from the start of the page, so the first cell of the page has offset
        // 0 and the cell five places on has offset 5. This fits a byte only while the page spans
        // at most 256 cells; a wider page would wrap and name a different cell. The offset may
        // happen to equal 42 or 255 and is then no escape, because its meaning comes from the
        // prefix before it. Code bytes must therefore be read forwards from a known instruction
        // start.
        out[1] = uint8_t(cell - kPage2First);
        // The count covers the prefix as well as the offset. Anything that computes jump distances
        // or operand positions has to use this returned length, since cells on the later pages
        // take up one byte more than those on the first.
        return 2;
    }
    // What remains lies between kPage3First and 591, because the first test already excluded
    // larger numbers, so no further range test is needed. The prefix here is 42, which is why that
    // number is lost to ordinary cells on the first page.
    out[0] = kEscapePage3;
    // The largest offset belongs to the last cell, 591, and fits a byte only if kPage3First is at
    // least 336, since 591 - 336 = 255. Appending cells moves this limit: once the distance from
    // kPage3First passes 255 the cast would wrap to a low offset, giving an earlier cell of the
    // same page. Another page with its own escape would be needed before that point.
    out[1] = uint8_t(cell - kPage3First);
    // The longest form is two bytes, which is what the size in the parameter declaration stands
    // for. A further page with a longer prefix would have to change that size and every caller's
    // buffer along with it.
    return 2;
}

}  // namespace engine
