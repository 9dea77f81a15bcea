// The 120 macro-callable functions of the tag library, as the prototype texts it registers, in
// the order it registers them (the comment is each one's number). Two texts stand exactly as
// macros have always seen them: tag_tree_select_bitmap names no library (the editor binds it to
// the library whose load is in progress) and tag_tree_compare_args lacks its closing
// parenthesis (the editor reads parameters to the end of the text).
#pragma once

#include <array>

namespace symstore {

// Fixes the array size and must change together with the list. One text too many fails to compile,
// but one too few compiles and leaves a null pointer at the end, which a loop up to this count
// would then meet.
inline constexpr int kTagPrototypeCount = 120;

// The numbers in the comments start at 1 and the array at 0, so tag_insert_context, number 75, is
// kTagPrototypes[74]. Inserting a text in the middle shifts the number of every later function,
// and the comments must follow. Parameters have to agree in order and kind with the exported
// function of the same name in capitals: NXPSZ for text, int for numbers, NXHREFVAR for variables
// the function may set. Optional arguments do not show in the text: tag_find_context lists three
// parameters, though its function also looks for a fourth and a fifth.
inline constexpr std::array<const char*, kTagPrototypeCount> kTagPrototypes = {
    // Library and databases.
    "_command int symstore:symstore_version()",  // 1
    "NXPSZ symstore:tag_current_db()",  // 2
    "int symstore:tag_create_db(NXPSZ file_name)",  // 3
    "int symstore:tag_open_db(NXPSZ file_name)",  // 4
    "int symstore:tag_read_db(NXPSZ file_name)",  // 5
    "int symstore:tag_flush_db()",  // 6
    "int symstore:tag_close_db()",  // 7
    "int symstore:tag_close_all_db()",  // 8
    // Insertion and files.
    "int symstore:tag_insert_file_start(NXPSZ file_name)",  // 9
    "int symstore:tag_insert_file_end()",  // 10
    "int symstore:tag_insert_tag(NXPSZ tag_name,NXPSZ tag_type,NXPSZ file_name,int linenum,NXPSZ class_name,int tag_flags,NXPSZ signature)",  // 11
    "int symstore:tag_insert_simple(NXPSZ tag_name,int type_id,NXPSZ file_name,int linenum,NXPSZ class_name,int tag_flags,NXPSZ signature)",  // 12
    "int symstore:tag_remove_tag()",  // 13
    "int symstore:tag_set_date(NXPSZ file_name)",  // 14
    "int symstore:tag_get_date(NXPSZ file_name,NXHREFVAR modify_date)",  // 15
    "int symstore:tag_set_inheritance(NXPSZ class_name,NXPSZ parents)",  // 16
    "int symstore:tag_get_inheritance(NXPSZ class_name,NXHREFVAR parents)",  // 17
    "int symstore:tag_remove_from_file(NXPSZ file_name)",  // 18
    "int symstore:tag_remove_from_class(NXPSZ class_name)",  // 19
    // Queries.
    "int symstore:tag_find_tag(NXPSZ tag_name,NXPSZ tag_type,NXPSZ class_name)",  // 20
    "int symstore:tag_next_tag(NXPSZ tag_name,NXPSZ tag_type,NXPSZ class_name)",  // 21
    "int symstore:tag_find_equal(NXPSZ tag_name)",  // 22
    "int symstore:tag_find_prefix(NXPSZ tag_prefix)",  // 23
    "int symstore:tag_next_equal()",  // 24
    "int symstore:tag_next_prefix(NXPSZ tag_prefix)",  // 25
    "int symstore:tag_get_file(int file_id,NXHREFVAR file_name)",  // 26
    "int symstore:tag_find_file(NXHREFVAR file_name)",  // 27
    "int symstore:tag_next_file(NXHREFVAR file_name)",  // 28
    "int symstore:tag_get_type(int type_id,NXHREFVAR type_name)",  // 29
    "int symstore:tag_find_type(NXHREFVAR type_name)",  // 30
    "int symstore:tag_next_type(NXHREFVAR type_name)",  // 31
    "int symstore:tag_filter_type(int type_id,int filter_flags)",  // 32
    "int symstore:tag_find_in_file(NXPSZ file_name)",  // 33
    "int symstore:tag_next_in_file()",  // 34
    "int symstore:tag_get_class(int class_id,NXHREFVAR class_name)",  // 35
    "int symstore:tag_find_class(NXHREFVAR class_name)",  // 36
    "int symstore:tag_next_class(NXHREFVAR class_name)",  // 37
    "int symstore:tag_find_in_class(NXPSZ class_name)",  // 38
    "int symstore:tag_next_in_class()",  // 39
    "int symstore:tag_find_global(int type_id,int mask,int nzero)",  // 40
    "int symstore:tag_next_global(int type_id,int mask,int nzero)",  // 41
    "void symstore:tag_get_info(NXHREFVAR tag_name,NXHREFVAR type_name,NXHREFVAR file_name,NXHREFVAR linenum,NXHREFVAR class_name,NXHREFVAR tag_flags)",  // 42
    "void symstore:tag_get_detail(int tag_detail,NXHREFVAR result)",  // 43
    // Tree and list presentation, symbol tree expansion.
    "NXPSZ symstore:tag_tree_make_caption(NXPSZ member_name,NXPSZ type_name,NXPSZ class_name,int flags,NXPSZ arguments,int include_tab)",  // 44
    "int symstore:tag_tree_filter_member(int filter_flags,NXPSZ type_name,int in_class,int tag_flags,NXHREFVAR i_access,NXHREFVAR i_type)",  // 45
    "int symstore:tag_tree_filter_member2(int filter_flags_1,int filter_flags_2,NXPSZ type_name,int in_class,int tag_flags,NXHREFVAR i_access,NXHREFVAR i_type)",  // 46
    "int symstore:tag_tree_prepare_expand(int f,int i,int t,int in_refresh,NXPSZ class_filter,NXPSZ member_filter,NXPSZ exception_name,int filter_flags,NXHREFVAR icons)",  // 47
    "void tag_tree_select_bitmap(int i_access,int i_type,NXHREFVAR leaf_flag,NXHREFVAR pic_member)",  // 48
    "int symstore:tag_tree_add_members_in_category(int t1,int mask,int nzero,NXPSZ category_name,NXHREFVAR in_count)",  // 49
    "int symstore:tag_tree_add_members_in_section(NXPSZ prefix,int t1,int mask,int nzero,NXPSZ category_name,NXHREFVAR in_count)",  // 50
    "int symstore:tag_tree_add_members_of(NXPSZ class_name,NXPSZ in_file_name,int tag_file_id,NXHREFVAR in_count)",  // 51
    "int symstore:tag_tree_type_is_func(NXPSZ type_name)",  // 52
    "int symstore:tag_tree_type_is_class(NXPSZ type_name)",  // 53
    "int symstore:tag_tree_type_is_package(NXPSZ type_name)",  // 54
    "NXPSZ symstore:tag_tree_compose_tag(NXPSZ tag_name,NXPSZ class_name,NXPSZ type_name)",  // 55
    "void symstore:tag_tree_decompose_tag(NXPSZ proc_name,NXHREFVAR tag_name,NXHREFVAR class_name,NXHREFVAR type_name,NXHREFVAR tag_flags)",  // 56
    "NXPSZ symstore:tag_tree_format_args(NXPSZ signature)",  // 57
    "int symstore:tag_tree_compare_args(NXPSZ args1,NXPSZ args2,int unqualify",  // 58
    "int symstore:tag_tree_insert_tag(int tree_wid,int tree_index,int include_tab,int force_leaf,int tree_flags,NXPSZ tag_name,NXPSZ type_name,NXPSZ file_name,int linenum,NXPSZ class_name,int tag_flags,NXPSZ signature)",  // 59
    "int symstore:tag_list_insert_tag(int list_wid,int include_tab,int indent_x,NXPSZ tag_name,NXPSZ type_name,NXPSZ file_name,int linenum,NXPSZ class_name,int tag_flags,NXPSZ signature)",  // 60
    "int symstore:tag_tree_insert_fast(int tree_wid,int tree_index,int match_type,int match_id,int include_tab,int force_leaf,int tree_flags,int include_sig,int include_class)",  // 61
    "void symstore:tag_tree_set_user_info(int tree_wid,int tree_index,int tag_file_id,int file_id,int line_no)",  // 62
    // More database functions.
    "int symstore:tag_find_closest(NXPSZ tag_name,NXPSZ file_name,int linenum)",  // 63
    "int symstore:tag_current_version()",  // 64
    "int symstore:tag_set_db_comment(NXPSZ comment)",  // 65
    "NXPSZ symstore:tag_get_db_comment()",  // 66
    // Reference database.
    "void symstore:tag_get_instance_info(int inst_id,NXHREFVAR inst_name,NXHREFVAR inst_type,NXHREFVAR inst_flags,NXHREFVAR inst_class,NXHREFVAR inst_args,NXHREFVAR file_name,NXHREFVAR linenum)",  // 67
    "int symstore:tag_insert_instance(NXPSZ inst_name,NXPSZ inst_type,int inst_flags,NXPSZ inst_class,NXPSZ inst_args,NXPSZ file_name,int linenum)",  // 68
    "int symstore:tag_match_instance(NXPSZ inst_name,NXPSZ inst_type,int inst_flags,NXPSZ inst_class,NXPSZ inst_args,NXPSZ file_name,int linenum,int case_sensitive)",  // 69
    "int symstore:tag_insert_reference(int refto_id,int refby_id,NXPSZ ref_file,int ref_type,NXPSZ file_name,int linenum)",  // 70
    "int symstore:tag_find_refer_to(int inst_id,NXHREFVAR ref_type,NXHREFVAR file_name,NXHREFVAR linenum)",  // 71
    "int symstore:tag_next_refer_to(int inst_id,NXHREFVAR ref_type,NXHREFVAR file_name,NXHREFVAR linenum)",  // 72
    "int symstore:tag_find_refer_by(int inst_id,NXHREFVAR ref_type,NXHREFVAR file_name,NXHREFVAR linenum)",  // 73
    "int symstore:tag_next_refer_by(int inst_id,NXHREFVAR ref_type,NXHREFVAR file_name,NXHREFVAR linenum)",  // 74
    // Context list.
    "int symstore:tag_insert_context(int outer_context,NXPSZ tag_name,NXPSZ tag_type,NXPSZ file_name,int start_linenum,int start_seekpos,int scope_linenum,int scope_seekpos,int end_linenum,int end_seekpos,NXPSZ class_name,int tag_flags,NXPSZ signature)",  // 75
    "int symstore:tag_end_context(int context_id,int end_linenum,int end_seekpos)",  // 76
    "int symstore:tag_clear_context()",  // 77
    "int symstore:tag_check_context()",  // 78
    "int symstore:tag_get_context(int context_id,NXHREFVAR tag_name,NXHREFVAR type_name,NXHREFVAR file_name,NXHREFVAR start_linenum,NXHREFVAR start_seekpos,NXHREFVAR scope_linenum,NXHREFVAR scope_seekpos,NXHREFVAR end_linenum,NXHREFVAR end_seekpos,NXHREFVAR class_name,NXHREFVAR tag_flags,NXHREFVAR signature,NXHREFVAR return_type)",  // 79
    "int symstore:tag_current_context()",  // 80
    "int symstore:tag_nearest_context(int linenum)",  // 81
    "int symstore:tag_tree_insert_context(int treeWID,int treeIndex,int proctree_flags,int include_tab,int force_leaf,int tree_flags)",  // 82
    "int symstore:tag_find_context(NXPSZ tag_prefix,int exact,int case_sensitive)",  // 83
    "int symstore:tag_next_context(NXPSZ tag_prefix,int exact,int case_sensitive)",  // 84
    "int symstore:tag_transfer_context(NXPSZ file_name)",  // 85
    "int symstore:tag_get_num_of_context()",  // 86
    "int symstore:tag_set_context_parents(int context_id,NXPSZ parents)",  // 87
    // Locals list.
    "int symstore:tag_insert_local(NXPSZ tag_name,NXPSZ tag_type,NXPSZ file_name,int line_no,NXPSZ class_name,int tag_flags,NXPSZ signature)",  // 88
    "int symstore:tag_insert_local2(NXPSZ tag_name,NXPSZ tag_type,NXPSZ file_name,int start_linenum,int start_seekpos,int scope_linenum,int scope_seekpos,int end_linenum,int end_seekpos,NXPSZ class_name,int tag_flags,NXPSZ signature)",  // 89
    "int symstore:tag_clear_locals(int local_id)",  // 90
    "int symstore:tag_get_local(int local_id,NXHREFVAR tag_name,NXHREFVAR type_name,NXHREFVAR file_name,NXHREFVAR line_no,NXHREFVAR class_name,NXHREFVAR tag_flags,NXHREFVAR signature,NXHREFVAR return_type)",  // 91
    "int symstore:tag_get_local2(int local_id,NXHREFVAR tag_name,NXHREFVAR type_name,NXHREFVAR file_name,NXHREFVAR start_linenum,NXHREFVAR start_seekpos,NXHREFVAR scope_linenum,NXHREFVAR scope_seekpos,NXHREFVAR end_linenum,NXHREFVAR end_seekpos,NXHREFVAR class_name,NXHREFVAR tag_flags,NXHREFVAR signature,NXHREFVAR return_type)",  // 92
    "int symstore:tag_find_local(NXPSZ tag_prefix,int exact,int case_sensitive)",  // 93
    "int symstore:tag_next_local(NXPSZ tag_prefix,int exact,int case_sensitive)",  // 94
    "int symstore:tag_get_num_of_locals()",  // 95
    "int symstore:tag_set_local_parents(int local_id,NXPSZ parents)",  // 96
    "int symstore:tag_current_local()",  // 97
    // Matches list.
    "int symstore:tag_insert_match(NXPSZ tag_file,NXPSZ tag_name,NXPSZ tag_type,NXPSZ file_name,int line_no,NXPSZ class_name,int tag_flags,NXPSZ signature)",  // 98
    "int symstore:tag_insert_match_fast(int match_type,int local_or_context_id)",  // 99
    "int symstore:tag_clear_matches()",  // 100
    "int symstore:tag_get_match(int match_id,NXHREFVAR tag_file,NXHREFVAR tag_name,NXHREFVAR type_name,NXHREFVAR file_name,NXHREFVAR line_no,NXHREFVAR class_name,NXHREFVAR tag_flags,NXHREFVAR signature,NXHREFVAR return_type)",  // 101
    "int symstore:tag_get_num_of_matches()",  // 102
    "void symstore:tag_get_detail2(int detail_id,int item_id,NXHREFVAR result)",  // 103
    // Symbol checks, class names and listings.
    "int symstore:tag_check_access_level(int context_flags,int tag_flags)",  // 104
    "int symstore:tag_check_context_flags(int context_flags,int tag_flags,NXPSZ type_name)",  // 105
    "void symstore:tag_split_class_name(NXPSZ class_name,NXHREFVAR inner_name,NXHREFVAR outer_name)",  // 106
    "NXPSZ symstore:tag_join_class_name(NXPSZ class_name,NXPSZ outer_class,NXHREFVAR tag_files,int case_sensitive)",  // 107
    "int symstore:tag_check_for_typedef(NXPSZ symbol,NXHREFVAR tag_files,int case_sensitive)",  // 108
    "int symstore:tag_check_for_define(NXPSZ symbol,int line_no,NXHREFVAR tag_files,NXHREFVAR alt_symbol)",  // 109
    "int symstore:tag_check_for_template(NXPSZ symbol,NXPSZ outer_class,int case_sensitive,NXHREFVAR tag_files,NXHREFVAR template_sig)",  // 110
    "int symstore:tag_check_for_package(NXPSZ symbol,NXHREFVAR tag_files,int exact_match,int case_sensitive)",  // 111
    "void symstore:tag_list_globals_of_type(int treewid,int tree_index,NXHREFVAR tag_files,int type_id,int mask,int nonzero,NXHREFVAR vnum_matches,int max_matches)",  // 112
    "void symstore:tag_list_context_packages(int treewid,int tree_index,NXPSZ prefix,NXHREFVAR tag_files,NXHREFVAR vnum_matches,int max_matches,int exact_match,int case_sensitive)",  // 113
    "void symstore:tag_list_any_symbols(int treewid,int tree_index,NXPSZ prefix,NXHREFVAR tag_files,int pushtag_flags,int context_flags,NXHREFVAR vnum_matches,int max_matches,int exact_match,int case_sensitive)",  // 114
    "void symstore:tag_list_in_file(int treewid,int tree_index,NXPSZ prefix,NXHREFVAR tag_files,NXPSZ search_file_name,int pushtag_flags,int context_flags,NXHREFVAR vnum_matches,int max_matches,int exact_match,int case_sensitive)",  // 115
    "void symstore:tag_list_context_globals(int treewid,int tree_index,NXPSZ prefix,int check_context,NXHREFVAR tag_files,int pushtag_flags,int context_flags,NXHREFVAR vnum_matches,int max_matches,int exact_match,int case_sensitive)",  // 116
    "int symstore:tag_is_parent_class(NXPSZ *parent_class,NXPSZ *child_class,NXHREFVAR tag_files,int case_sensitive,int normalize)",  // 117
    "int symstore:tag_list_class_locals(int treewid,int tree_index,NXHREFVAR tag_files,NXPSZ prefix,NXPSZ search_class,int pushtag_flags,int context_flags,NXHREFVAR vnum_matches,int max_matches,int exact_match,int case_sensitive)",  // 118
    "int symstore:tag_list_class_context(int treewid,int tree_index,NXHREFVAR tag_files,NXPSZ prefix,NXPSZ search_class,int pushtag_flags,int context_flags,NXHREFVAR vnum_matches,int max_matches,int exact_match,int case_sensitive)",  // 119
    "int symstore:tag_list_class_tags(int treewid,int tree_index,NXHREFVAR tag_files,NXPSZ prefix,NXPSZ search_class,int pushtag_flags,int context_flags,NXHREFVAR vnum_matches,int max_matches,int exact_match,int case_sensitive)",  // 120
};

}  // namespace symstore
