// The macro-callable functions of the tag library that open, create, flush and close tag and
// reference databases, the registration export the editor calls right after loading the
// library, and the library's start and end. Each export is the upper-cased name of its
// prototype's function (tag_prototypes.h); optional arguments beyond the prototype are read
// with NXARG.
#pragma once

#include "api/nxapi.h"

namespace symstore {

// Library start: the session manager back at its start settings, then its cache size from the
// macro variable "def_tag_cache_size" (kilobytes) when the macros define it.
void StartTagLibrary();
// Library end: every database closed and the in-memory lists emptied.
void StopTagLibrary();

}  // namespace symstore

extern "C" {

// Shows "symstore Version 4.0 Revision 1" on the message line; 0.
int SYMSTORE_VERSION();
// The current database's file name, or "".
NXPSZ TAG_CURRENT_DB();
// Optional second argument: the kind (0 tag, 1 reference).
int TAG_CREATE_DB(NXPSZ file_name);
// Shares one path with TAG_READ_DB: both call the session manager's Open and return its result
// unchanged, with false passed here as the second argument.
int TAG_OPEN_DB(NXPSZ file_name);
// The read-only counterpart of TAG_OPEN_DB, passing true instead of false. TAG_INSERT_TAG refuses
// a read-only database with kErrDbReadOnly before it touches the type records.
int TAG_READ_DB(NXPSZ file_name);
// Takes no file name; which sessions are written is up to the session manager, whose result is
// returned as is.
int TAG_FLUSH_DB();
// Optional arguments: the file name of the session to close, and keep (non-zero: leave it
// open read-only and current).
int TAG_CLOSE_DB();
// Closes the databases but leaves the in-memory context, local and match lists alone.
// StopTagLibrary makes the same call and then clears those lists as well.
int TAG_CLOSE_ALL_DB();
int TAG_CURRENT_VERSION();
// A null comment is turned into empty text before it reaches the session manager, so null and ""
// have the same effect.
int TAG_SET_DB_COMMENT(NXPSZ comment);
// Returns the text through ResultText, as TAG_CURRENT_DB does, instead of writing it to a macro
// variable.
NXPSZ TAG_GET_DB_COMMENT();

// Tags in and out of a tag database (a re-tag's start and end, and the removal of a file, on a
// reference database remove the references the file produced).
int TAG_INSERT_TAG(NXPSZ tag_name, NXPSZ tag_type, NXPSZ file_name, int linenum,
                   NXPSZ class_name, int tag_flags, NXPSZ signature);
// Takes the type as a number, which must lie between 1 and the count of built-in types; anything
// else gives kErrDbInvalidTagType. A type outside that range has to go in by name through
// TAG_INSERT_TAG, which can add a type record.
int TAG_INSERT_SIMPLE(NXPSZ tag_name, int type_id, NXPSZ file_name, int linenum,
                      NXPSZ class_name, int tag_flags, NXPSZ signature);
// Call it before inserting a file's tags and TAG_INSERT_FILE_END after them. Both act on the
// current database, so that must not change in between.
int TAG_INSERT_FILE_START(NXPSZ file_name);
// On a reference database there is nothing left to finish and the result is kOk; on a tag database
// it ends the re-tag begun by TAG_INSERT_FILE_START.
int TAG_INSERT_FILE_END();
// Always -3908.
int TAG_REMOVE_TAG();
int TAG_REMOVE_FROM_CLASS(NXPSZ class_name);
// Optional second argument: non-zero removes the file's record too.
int TAG_REMOVE_FROM_FILE(NXPSZ file_name);
// Optional arguments: the date as 17 digits, the file type.
int TAG_SET_DATE(NXPSZ file_name);
// An NXHREFVAR is a handle to the macro's own variable, so the call can write to it. modify_date
// is emptied on entry and filled when the result is 0; after an error it reads as "".
int TAG_GET_DATE(NXPSZ file_name, NXHREFVAR modify_date);
// Needs a tag database as the current one; with a reference database the negative code from the
// kind check is returned and no parents are stored.
int TAG_SET_INHERITANCE(NXPSZ class_name, NXPSZ parents);
// As with TAG_GET_DATE, parents is emptied first and keeps the empty text on any result but 0.
int TAG_GET_INHERITANCE(NXPSZ class_name, NXHREFVAR parents);

// The other macro-callable functions, declared here so that the library's own callers (and the
// compiler) see each one with its prototype's parameters. Queries, the reference database, tree
// and list presentation, symbol tree expansion, the in-memory lists, symbol checks and
// listings.
int TAG_FIND_TAG(NXPSZ tag_name, NXPSZ tag_type, NXPSZ class_name);
// Takes the same three search arguments as TAG_FIND_TAG, so a macro loop passes them again on each
// step.
int TAG_NEXT_TAG(NXPSZ tag_name, NXPSZ tag_type, NXPSZ class_name);
int TAG_FIND_EQUAL(NXPSZ tag_name);
int TAG_FIND_PREFIX(NXPSZ tag_prefix);
// Takes no argument, whereas TAG_NEXT_PREFIX is given its prefix again.
int TAG_NEXT_EQUAL();
int TAG_NEXT_PREFIX(NXPSZ tag_prefix);
int TAG_GET_FILE(int file_id, NXHREFVAR file_name);
int TAG_FIND_FILE(NXHREFVAR file_name);
int TAG_NEXT_FILE(NXHREFVAR file_name);
int TAG_GET_TYPE(int type_id, NXHREFVAR type_name);
int TAG_FIND_TYPE(NXHREFVAR type_name);
int TAG_NEXT_TYPE(NXHREFVAR type_name);
int TAG_FILTER_TYPE(int type_id, int filter_flags);
int TAG_FIND_IN_FILE(NXPSZ file_name);
int TAG_NEXT_IN_FILE();
int TAG_GET_CLASS(int class_id, NXHREFVAR class_name);
int TAG_FIND_CLASS(NXHREFVAR class_name);
int TAG_NEXT_CLASS(NXHREFVAR class_name);
int TAG_FIND_IN_CLASS(NXPSZ class_name);
int TAG_NEXT_IN_CLASS();
int TAG_FIND_GLOBAL(int type_id, int mask, int nzero);
// Repeats the type, mask and nzero arguments of TAG_FIND_GLOBAL. TAG_LIST_GLOBALS_OF_TYPE filters
// by the same three values in a single call.
int TAG_NEXT_GLOBAL(int type_id, int mask, int nzero);
// Returns nothing, so there is no result code to test; what it has to say can reach the macro just
// through the six variables.
void TAG_GET_INFO(NXHREFVAR tag_name, NXHREFVAR type_name, NXHREFVAR file_name, NXHREFVAR linenum,
                  NXHREFVAR class_name, NXHREFVAR tag_flags);
// Handles one detail per call, chosen by number, where TAG_GET_INFO takes a fixed set of six
// variables.
void TAG_GET_DETAIL(int tag_detail, NXHREFVAR result);
NXPSZ TAG_TREE_MAKE_CAPTION(NXPSZ member_name, NXPSZ type_name, NXPSZ class_name, int flags,
                            NXPSZ arguments, int include_tab);
int TAG_TREE_FILTER_MEMBER(int filter_flags, NXPSZ type_name, int in_class, int tag_flags,
                           NXHREFVAR i_access, NXHREFVAR i_type);
// Has the parameters of TAG_TREE_FILTER_MEMBER with two filter words in place of one; the rest
// keep their order.
int TAG_TREE_FILTER_MEMBER2(int filter_flags_1, int filter_flags_2, NXPSZ type_name, int in_class,
                            int tag_flags, NXHREFVAR i_access, NXHREFVAR i_type);
int TAG_TREE_PREPARE_EXPAND(int f, int i, int t, int in_refresh, NXPSZ class_filter,
                            NXPSZ member_filter, NXPSZ exception_name, int filter_flags,
                            NXHREFVAR icons);
// Takes i_access and i_type by value, while the two filter calls take variables of those names. A
// macro can hand on what the filter left in them.
void TAG_TREE_SELECT_BITMAP(int i_access, int i_type, NXHREFVAR leaf_flag, NXHREFVAR pic_member);
int TAG_TREE_ADD_MEMBERS_IN_CATEGORY(int t1, int mask, int nzero, NXPSZ category_name,
                                     NXHREFVAR in_count);
// The parameters of TAG_TREE_ADD_MEMBERS_IN_CATEGORY with a prefix placed in front, which shifts
// each of the others by one position.
int TAG_TREE_ADD_MEMBERS_IN_SECTION(NXPSZ prefix, int t1, int mask, int nzero, NXPSZ category_name,
                                    NXHREFVAR in_count);
int TAG_TREE_ADD_MEMBERS_OF(NXPSZ class_name, NXPSZ in_file_name, int tag_file_id,
                            NXHREFVAR in_count);
int TAG_TREE_TYPE_IS_FUNC(NXPSZ type_name);
int TAG_TREE_TYPE_IS_CLASS(NXPSZ type_name);
int TAG_TREE_TYPE_IS_PACKAGE(NXPSZ type_name);
NXPSZ TAG_TREE_COMPOSE_TAG(NXPSZ tag_name, NXPSZ class_name, NXPSZ type_name);
// Has one variable more than TAG_TREE_COMPOSE_TAG has parts: tag_flags has no counterpart among
// the arguments of the composing call.
void TAG_TREE_DECOMPOSE_TAG(NXPSZ proc_name, NXHREFVAR tag_name, NXHREFVAR class_name,
                            NXHREFVAR type_name, NXHREFVAR tag_flags);
NXPSZ TAG_TREE_FORMAT_ARGS(NXPSZ signature);
int TAG_TREE_COMPARE_ARGS(NXPSZ args1, NXPSZ args2, int unqualify);
int TAG_TREE_INSERT_TAG(int tree_wid, int tree_index, int include_tab, int force_leaf,
                        int tree_flags, NXPSZ tag_name, NXPSZ type_name, NXPSZ file_name,
                        int linenum, NXPSZ class_name, int tag_flags, NXPSZ signature);
// Takes the same tag description as TAG_TREE_INSERT_TAG, but with an indent_x and without the leaf
// and tree flag arguments.
int TAG_LIST_INSERT_TAG(int list_wid, int include_tab, int indent_x, NXPSZ tag_name,
                        NXPSZ type_name, NXPSZ file_name, int linenum, NXPSZ class_name,
                        int tag_flags, NXPSZ signature);
// Names the tag by match_type and match_id instead of passing its texts one by one, which spares
// the macro fetching them first.
int TAG_TREE_INSERT_FAST(int tree_wid, int tree_index, int match_type, int match_id,
                         int include_tab, int force_leaf, int tree_flags, int include_sig,
                         int include_class);
void TAG_TREE_SET_USER_INFO(int tree_wid, int tree_index, int tag_file_id, int file_id,
                            int line_no);
int TAG_FIND_CLOSEST(NXPSZ tag_name, NXPSZ file_name, int linenum);
void TAG_GET_INSTANCE_INFO(int inst_id, NXHREFVAR inst_name, NXHREFVAR inst_type,
                           NXHREFVAR inst_flags, NXHREFVAR inst_class, NXHREFVAR inst_args,
                           NXHREFVAR file_name, NXHREFVAR linenum);
int TAG_INSERT_INSTANCE(NXPSZ inst_name, NXPSZ inst_type, int inst_flags, NXPSZ inst_class,
                        NXPSZ inst_args, NXPSZ file_name, int linenum);
// The seven arguments of TAG_INSERT_INSTANCE in the same order, followed by case_sensitive.
int TAG_MATCH_INSTANCE(NXPSZ inst_name, NXPSZ inst_type, int inst_flags, NXPSZ inst_class,
                       NXPSZ inst_args, NXPSZ file_name, int linenum, int case_sensitive);
int TAG_INSERT_REFERENCE(int refto_id, int refby_id, NXPSZ ref_file, int ref_type, NXPSZ file_name,
                         int linenum);
int TAG_FIND_REFER_TO(int inst_id, NXHREFVAR ref_type, NXHREFVAR file_name, NXHREFVAR linenum);
int TAG_NEXT_REFER_TO(int inst_id, NXHREFVAR ref_type, NXHREFVAR file_name, NXHREFVAR linenum);
int TAG_FIND_REFER_BY(int inst_id, NXHREFVAR ref_type, NXHREFVAR file_name, NXHREFVAR linenum);
int TAG_NEXT_REFER_BY(int inst_id, NXHREFVAR ref_type, NXHREFVAR file_name, NXHREFVAR linenum);
// Positions come as three pairs of line number and seek position, for the start, the scope and the
// end. All six are plain ints, so a swapped pair compiles without complaint.
int TAG_INSERT_CONTEXT(int outer_context, NXPSZ tag_name, NXPSZ tag_type, NXPSZ file_name,
                       int start_linenum, int start_seekpos, int scope_linenum, int scope_seekpos,
                       int end_linenum, int end_seekpos, NXPSZ class_name, int tag_flags,
                       NXPSZ signature);
// Carries the same end pair as TAG_INSERT_CONTEXT, this time for a context named by its id.
int TAG_END_CONTEXT(int context_id, int end_linenum, int end_seekpos);
int TAG_CLEAR_CONTEXT();
int TAG_CHECK_CONTEXT();
// Gives back a return_type although TAG_INSERT_CONTEXT has no separate argument for one.
// TAG_GET_LOCAL and TAG_GET_MATCH differ from their insert calls in the same way.
int TAG_GET_CONTEXT(int context_id, NXHREFVAR tag_name, NXHREFVAR type_name, NXHREFVAR file_name,
                    NXHREFVAR start_linenum, NXHREFVAR start_seekpos, NXHREFVAR scope_linenum,
                    NXHREFVAR scope_seekpos, NXHREFVAR end_linenum, NXHREFVAR end_seekpos,
                    NXHREFVAR class_name, NXHREFVAR tag_flags, NXHREFVAR signature,
                    NXHREFVAR return_type);
int TAG_CURRENT_CONTEXT();
int TAG_NEAREST_CONTEXT(int linenum);
int TAG_TREE_INSERT_CONTEXT(int treeWID, int treeIndex, int proctree_flags, int include_tab,
                            int force_leaf, int tree_flags);
int TAG_FIND_CONTEXT(NXPSZ tag_prefix, int exact, int case_sensitive);
int TAG_NEXT_CONTEXT(NXPSZ tag_prefix, int exact, int case_sensitive);
int TAG_TRANSFER_CONTEXT(NXPSZ file_name);
int TAG_GET_NUM_OF_CONTEXT();
int TAG_SET_CONTEXT_PARENTS(int context_id, NXPSZ parents);
int TAG_INSERT_LOCAL(NXPSZ tag_name, NXPSZ tag_type, NXPSZ file_name, int line_no, NXPSZ class_name,
                     int tag_flags, NXPSZ signature);
// Replaces the single line number of TAG_INSERT_LOCAL by the three position pairs that
// TAG_INSERT_CONTEXT uses.
int TAG_INSERT_LOCAL2(NXPSZ tag_name, NXPSZ tag_type, NXPSZ file_name, int start_linenum,
                      int start_seekpos, int scope_linenum, int scope_seekpos, int end_linenum,
                      int end_seekpos, NXPSZ class_name, int tag_flags, NXPSZ signature);
int TAG_CLEAR_LOCALS(int local_id);
int TAG_GET_LOCAL(int local_id, NXHREFVAR tag_name, NXHREFVAR type_name, NXHREFVAR file_name,
                  NXHREFVAR line_no, NXHREFVAR class_name, NXHREFVAR tag_flags, NXHREFVAR signature,
                  NXHREFVAR return_type);
// The reading side of the same split: six position variables where TAG_GET_LOCAL has one line_no.
int TAG_GET_LOCAL2(int local_id, NXHREFVAR tag_name, NXHREFVAR type_name, NXHREFVAR file_name,
                   NXHREFVAR start_linenum, NXHREFVAR start_seekpos, NXHREFVAR scope_linenum,
                   NXHREFVAR scope_seekpos, NXHREFVAR end_linenum, NXHREFVAR end_seekpos,
                   NXHREFVAR class_name, NXHREFVAR tag_flags, NXHREFVAR signature,
                   NXHREFVAR return_type);
int TAG_FIND_LOCAL(NXPSZ tag_prefix, int exact, int case_sensitive);
int TAG_NEXT_LOCAL(NXPSZ tag_prefix, int exact, int case_sensitive);
int TAG_GET_NUM_OF_LOCALS();
int TAG_SET_LOCAL_PARENTS(int local_id, NXPSZ parents);
int TAG_CURRENT_LOCAL();
int TAG_INSERT_MATCH(NXPSZ tag_file, NXPSZ tag_name, NXPSZ tag_type, NXPSZ file_name, int line_no,
                     NXPSZ class_name, int tag_flags, NXPSZ signature);
// Identifies an existing local or context entry by number, where TAG_INSERT_MATCH needs its eight
// values spelled out.
int TAG_INSERT_MATCH_FAST(int match_type, int local_or_context_id);
int TAG_CLEAR_MATCHES();
int TAG_GET_MATCH(int match_id, NXHREFVAR tag_file, NXHREFVAR tag_name, NXHREFVAR type_name,
                  NXHREFVAR file_name, NXHREFVAR line_no, NXHREFVAR class_name, NXHREFVAR tag_flags,
                  NXHREFVAR signature, NXHREFVAR return_type);
int TAG_GET_NUM_OF_MATCHES();
void TAG_GET_DETAIL2(int detail_id, int item_id, NXHREFVAR result);
// Gives 1 or 0, never an error code.
int TAG_CHECK_ACCESS_LEVEL(int context_flags, int tag_flags);
// Also 1 or 0, but takes the type name into account besides the two flag words.
int TAG_CHECK_CONTEXT_FLAGS(int context_flags, int tag_flags, NXPSZ type_name);
// The variable for the inner name comes before the one for the outer name.
void TAG_SPLIT_CLASS_NAME(NXPSZ class_name, NXHREFVAR inner_name, NXHREFVAR outer_name);
NXPSZ TAG_JOIN_CLASS_NAME(NXPSZ class_name, NXPSZ outer_class, NXHREFVAR tag_files,
                          int case_sensitive);
int TAG_CHECK_FOR_TYPEDEF(NXPSZ symbol, NXHREFVAR tag_files, int case_sensitive);
// alt_symbol is overwritten on each call, so a macro that still needs its old value must copy it
// first.
int TAG_CHECK_FOR_DEFINE(NXPSZ symbol, int line_no, NXHREFVAR tag_files, NXHREFVAR alt_symbol);
// Here case_sensitive comes before tag_files, the reverse of TAG_CHECK_FOR_TYPEDEF. template_sig
// holds a signature just when the result is 1.
int TAG_CHECK_FOR_TEMPLATE(NXPSZ symbol, NXPSZ outer_class, int case_sensitive, NXHREFVAR tag_files,
                           NXHREFVAR template_sig);
// The two yes or no arguments stand side by side, exact_match first; both are ints, so the
// compiler cannot catch a swap.
int TAG_CHECK_FOR_PACKAGE(NXPSZ symbol, NXHREFVAR tag_files, int exact_match, int case_sensitive);
// vnum_matches is read as a number before it is written, so the macro must set it beforehand,
// usually to 0 for a fresh listing. As the function is void, comparing the count before and after
// is how a macro learns whether anything was found.
void TAG_LIST_GLOBALS_OF_TYPE(int treewid, int tree_index, NXHREFVAR tag_files, int type_id,
                              int mask, int nonzero, NXHREFVAR vnum_matches, int max_matches);
void TAG_LIST_CONTEXT_PACKAGES(int treewid, int tree_index, NXPSZ prefix, NXHREFVAR tag_files,
                               NXHREFVAR vnum_matches, int max_matches, int exact_match,
                               int case_sensitive);
void TAG_LIST_ANY_SYMBOLS(int treewid, int tree_index, NXPSZ prefix, NXHREFVAR tag_files,
                          int pushtag_flags, int context_flags, NXHREFVAR vnum_matches,
                          int max_matches, int exact_match, int case_sensitive);
void TAG_LIST_IN_FILE(int treewid, int tree_index, NXPSZ prefix, NXHREFVAR tag_files,
                      NXPSZ search_file_name, int pushtag_flags, int context_flags,
                      NXHREFVAR vnum_matches, int max_matches, int exact_match, int case_sensitive);
void TAG_LIST_CONTEXT_GLOBALS(int treewid, int tree_index, NXPSZ prefix, int check_context,
                              NXHREFVAR tag_files, int pushtag_flags, int context_flags,
                              NXHREFVAR vnum_matches, int max_matches, int exact_match,
                              int case_sensitive);
int TAG_IS_PARENT_CLASS(NXPSZ parent_class, NXPSZ child_class, NXHREFVAR tag_files,
                        int case_sensitive, int normalize);
// Returns a result flag and also updates vnum_matches, so the two can be tested separately. The
// class listings share one parameter order, with tag_files ahead of prefix.
int TAG_LIST_CLASS_LOCALS(int treewid, int tree_index, NXHREFVAR tag_files, NXPSZ prefix,
                          NXPSZ search_class, int pushtag_flags, int context_flags,
                          NXHREFVAR vnum_matches, int max_matches, int exact_match,
                          int case_sensitive);
int TAG_LIST_CLASS_CONTEXT(int treewid, int tree_index, NXHREFVAR tag_files, NXPSZ prefix,
                           NXPSZ search_class, int pushtag_flags, int context_flags,
                           NXHREFVAR vnum_matches, int max_matches, int exact_match,
                           int case_sensitive);
int TAG_LIST_CLASS_TAGS(int treewid, int tree_index, NXHREFVAR tag_files, NXPSZ prefix,
                        NXPSZ search_class, int pushtag_flags, int context_flags,
                        NXHREFVAR vnum_matches, int max_matches, int exact_match,
                        int case_sensitive);

// Registers the 120 prototypes in order; the last registration's result.
int NXDLLREGISTEREXPORTS();

}  // extern "C"
