// The macro-callable functions that show tags in tree and list controls: type tests, captions,
// argument lists, composed tag strings, the member filter and bitmap choice, and the inserts of
// a tag, of a list entry or the current tag, and of the whole context list into a tree.
#include <cstdio>
#include <string>

#include "common/error_codes.h"
#include "common/property_numbers.h"
#include "ext/symstore/exports/macro_arguments.h"
#include "ext/symstore/exports/symstore_exports.h"
#include "ext/symstore/symbols/tag_list.h"
#include "ext/symstore/symbols/tag_presentation.h"
#include "ext/symstore/tags/arg_list.h"
#include "ext/symstore/tags/tag_details.h"
#include "ext/symstore/tags/tag_queries.h"

using namespace ::common;
using namespace ::platform;

namespace {

using namespace symstore;

// Current line of a view.
// Indent of a list line given as 0.
constexpr int kDefaultIndent = 60;

// Prepares tags for display and puts them into tree and list controls. The tree inserts fill a
// TreeTag from plain arguments, a tag list entry or the current tag, and all end in InsertTreeTag.
// What a node then carries as user info depends on the source: list entries store their start
// line, the current tag stores its file id and line, and TAG_TREE_INSERT_TAG leaves that to a
// later call of TAG_TREE_SET_USER_INFO. For icons, FilterMember yields an access and a picture
// number, which together select a bitmap; macros do this in two calls, while TAG_LIST_INSERT_TAG
// does both itself.
MemberClassification FilterExport(int filter_flags_1, int filter_flags_2, const char* type_name,
                                  int in_class, int tag_flags, NXHREFVAR i_access,
                                  NXHREFVAR i_type) {
    const MemberClassification member = FilterMember(
        uint32_t(filter_flags_1), uint32_t(filter_flags_2), type_name, in_class != 0,
        uint32_t(tag_flags));
    // Both variables are set even when the member does not pass the filter, so a macro has to look
    // at the return value before it uses them.
    NXHVARSETI(i_access, member.access);
    NXHVARSETI(i_type, member.picture);
    return member;
}

// User info is attached as the number of a newly allocated macro variable. If none can be
// allocated, the node stays in the tree without user info and no error is reported.
void SetIntegerUserInfo(int tree_wid, int node, int value) {
    const int cell = NXHVARALLOC(0);
    if (cell == 0) return;
    NXHVARSETI(cell, value);
    NXTREESETUSERINFO(tree_wid, node, cell);
}

// A list entry into the tree, with its start line as the node's user info.
int InsertListEntry(int tree_wid, int tree_index, const TagListEntry& entry, int include_tab,
                    int force_leaf, int tree_flags, bool include_sig, bool include_class) {
    TreeTag tag;
    tag.name = entry.name;
    tag.type_name = entry.type_name;
    tag.file_name = entry.file_name;
    tag.line = entry.start_line;
    // Without the flag the class name keeps its default, and the same holds for the signature
    // below.
    if (include_class) tag.class_name = entry.class_name;
    tag.flags = entry.flags;
    if (include_sig) tag.signature = entry.signature;
    const int node =
        InsertTreeTag(tree_wid, tree_index, include_tab != 0, force_leaf, tree_flags, tag);
    // Only a positive result is a node; 0 and error codes go back to the caller without user info
    // being set.
    if (node > 0) SetIntegerUserInfo(tree_wid, node, entry.start_line);
    return node;
}

}  // namespace

extern "C" {

int TAG_TREE_TYPE_IS_FUNC(NXPSZ type_name) {
    return TypeIsFunction(ArgumentText(type_name)) ? 1 : 0;
}

int TAG_TREE_TYPE_IS_CLASS(NXPSZ type_name) {
    return TypeIsClass(ArgumentText(type_name)) ? 1 : 0;
}

int TAG_TREE_TYPE_IS_PACKAGE(NXPSZ type_name) {
    return TypeIsPackage(ArgumentText(type_name)) ? 1 : 0;
}

// Uses the arguments text as it is given, whereas TAG_LIST_INSERT_TAG first runs the signature
// through FormatArguments; a macro gets the same effect with TAG_TREE_FORMAT_ARGS. The caption is
// a temporary string, so the pointer returned has to come from ResultText.
NXPSZ TAG_TREE_MAKE_CAPTION(NXPSZ member_name, NXPSZ type_name, NXPSZ class_name, int flags,
                            NXPSZ arguments, int include_tab) {
    return ResultText(MakeCaption(ArgumentText(member_name), ArgumentText(type_name),
                                  ArgumentText(class_name), uint32_t(flags),
                                  ArgumentText(arguments), include_tab != 0));
}

NXPSZ TAG_TREE_FORMAT_ARGS(NXPSZ signature) {
    return ResultText(FormatArguments(ArgumentText(signature)));
}

int TAG_TREE_COMPARE_ARGS(NXPSZ args1, NXPSZ args2, int unqualify) {
    // A null list goes in with length 0, a given one with -1 in place of a measured length.
    return CompareArgLists(args1, args1 ? -1 : 0, args2, args2 ? -1 : 0, unqualify != 0);
}

// Optional: the tag flags (4), a signature (5), a text appended as it is (6).
NXPSZ TAG_TREE_COMPOSE_TAG(NXPSZ tag_name, NXPSZ class_name, NXPSZ type_name) {
    int flags = 0;
    // Absent values are passed on as null pointers, so flags given as 0 are not the same as no
    // flags.
    const bool with_flags = OptionalIntArgument(4, &flags);
    std::string signature, extra;
    // The signature counts as present once there are five arguments, even if reading it yields
    // nothing, in which case it is "". The extra text counts only if it was really read.
    const bool with_signature = NXARG(0) >= 5;
    if (with_signature) OptionalTextArgument(5, &signature);
    const bool with_extra = OptionalTextArgument(6, &extra);
    return ResultText(ComposeTag(ArgumentText(tag_name), ArgumentText(class_name),
                                 ArgumentText(type_name), with_flags ? &flags : nullptr,
                                 with_signature ? &signature : nullptr,
                                 with_extra ? &extra : nullptr));
}

// Optional: a variable for the signature (6) and one for the text after it (7).
void TAG_TREE_DECOMPOSE_TAG(NXPSZ proc_name, NXHREFVAR tag_name, NXHREFVAR class_name,
                            NXHREFVAR type_name, NXHREFVAR tag_flags) {
    // These arguments are numbers of variables; 0 marks one that was not passed and is skipped at
    // the end.
    const int signature_var = NXARG(0) >= 6 ? NXARG(6) : 0;
    const int rest_var = NXARG(0) >= 7 ? NXARG(7) : 0;
    const DecomposedTag tag = DecomposeTag(ArgumentText(proc_name));
    SetVariableText(tag_name, tag.name);
    SetVariableText(class_name, tag.class_name);
    SetVariableText(type_name, tag.type_name);
    NXHVARSETI(tag_flags, tag.flags);
    // A text without an opening leaves the optional variables alone, unless it is empty.
    if (!tag.has_opening && !ArgumentText(proc_name).empty()) return;
    if (signature_var) SetVariableText(signature_var, tag.signature);
    if (rest_var) SetVariableText(rest_var, tag.rest);
}

// Works like TAG_TREE_FILTER_MEMBER2 with the second filter word fixed at 255.
int TAG_TREE_FILTER_MEMBER(int filter_flags, NXPSZ type_name, int in_class, int tag_flags,
                           NXHREFVAR i_access, NXHREFVAR i_type) {
    return FilterExport(filter_flags, 255, type_name, in_class, tag_flags, i_access, i_type)
                   .passes
               ? 1
               : 0;
}

int TAG_TREE_FILTER_MEMBER2(int filter_flags_1, int filter_flags_2, NXPSZ type_name,
                            int in_class, int tag_flags, NXHREFVAR i_access, NXHREFVAR i_type) {
    return FilterExport(filter_flags_1, filter_flags_2, type_name, in_class, tag_flags,
                        i_access, i_type)
                   .passes
               ? 1
               : 0;
}

void TAG_TREE_SELECT_BITMAP(int i_access, int i_type, NXHREFVAR leaf_flag,
                            NXHREFVAR pic_member) {
    // Picture numbers from kFirstContainerPicture up are containers and get 0; lower ones get -1.
    NXHVARSETI(leaf_flag, i_type < kFirstContainerPicture ? -1 : 0);
    // The bitmap can be negative, as TAG_LIST_INSERT_TAG allows for, and is handed to the macro
    // unchanged.
    NXHVARSETI(pic_member, TheBitmapTable().Bitmap(i_access, i_type));
}

int TAG_TREE_INSERT_TAG(int tree_wid, int tree_index, int include_tab, int force_leaf,
                        int tree_flags, NXPSZ tag_name, NXPSZ type_name, NXPSZ file_name,
                        int linenum, NXPSZ class_name, int tag_flags, NXPSZ signature) {
    TreeTag tag;
    tag.name = ArgumentText(tag_name);
    tag.type_name = ArgumentText(type_name);
    tag.file_name = ArgumentText(file_name);
    tag.line = linenum;
    tag.class_name = ArgumentText(class_name);
    tag.flags = uint32_t(tag_flags);
    tag.signature = ArgumentText(signature);
    return InsertTreeTag(tree_wid, tree_index, include_tab != 0, force_leaf, tree_flags, tag);
}

int TAG_LIST_INSERT_TAG(int list_wid, int include_tab, int indent_x, NXPSZ tag_name,
                        NXPSZ type_name, NXPSZ file_name, int linenum, NXPSZ class_name,
                        int tag_flags, NXPSZ signature) {
    (void)file_name;
    (void)linenum;
    if (list_wid == 0) return 0;
    // Only the access and picture are wanted here, so both filter words are 0 and the passes
    // result is ignored. The member is classified as inside a class whatever class_name says.
    const MemberClassification member =
        FilterMember(0, 0, type_name ? type_name : "", true, uint32_t(tag_flags));
    const int bitmap = TheBitmapTable().Bitmap(member.access, member.picture);
    const std::string caption =
        MakeCaption(ArgumentText(tag_name), ArgumentText(type_name), ArgumentText(class_name),
                    uint32_t(tag_flags), FormatArguments(ArgumentText(signature)),
                    include_tab != 0);
    std::string line;
    // Without a bitmap the line is just a space and the caption, with no indent or bitmap columns.
    if (bitmap < 0) {
        line = " " + caption;
    } else {
        char prefix[32];
        // Indent 0 and bitmap 12 give a space, 60 right-aligned in seven columns, 12 in five, then
        // a colon: 14 characters. Even the longest int values need fewer than the 32 bytes of the
        // buffer.
        std::snprintf(prefix, sizeof prefix, " %7d%5d:", indent_x == 0 ? kDefaultIndent : indent_x,
                      bitmap);
        line = prefix + caption;
    }
    NXINSERTLINE(list_wid, line.c_str(), int(line.size()));
    NXBEGINLINE(list_wid);
    // The column is widened only for captions with a tab and a class name; the pointer is tested
    // before its first character is read.
    if (include_tab != 0 && class_name && *class_name) WidenNameColumn(list_wid, ArgumentText(tag_name));
    // Read after the insert, so it is the number of the line that is then current in the list; 0
    // is returned only early, for window 0, or if the property itself is 0.
    return NXPROPGETI(list_wid, kPropLineNumber);
}

// The source is chosen by match_type: 0 is the current tag and ignores match_id, while 1, 2 and 3
// take entry match_id of the context, locals and matches lists. Any other value is refused before
// a list is touched.
int TAG_TREE_INSERT_FAST(int tree_wid, int tree_index, int match_type, int match_id,
                         int include_tab, int force_leaf, int tree_flags, int include_sig,
                         int include_class) {
    if (match_type < 0 || match_type > 3) return kErrInvalidArgument;
    if (match_type > 0) {
        TagLists& lists = TheTagLists();
        TagList& list = match_type == 1 ? lists.context
                        : match_type == 2 ? lists.locals
                                          : lists.matches;
        const TagListEntry* entry = list.Entry(match_id);
        if (!entry) return kErrDbRecordNotFound;
        return InsertListEntry(tree_wid, tree_index, *entry, include_tab, force_leaf,
                               tree_flags, include_sig != 0, include_class != 0);
    }
    TagDetails details;
    const int rc = CurrentTagDetails(&details);
    if (rc < 0) return rc;
    // A successful read with an empty name is treated as having no current tag, so no blank node
    // is added.
    if (details.name.empty()) return kErrDbRecordNotFound;
    TreeTag tag;
    tag.name = details.name;
    tag.type_name = details.type_name;
    tag.file_name = details.file_name;
    tag.line = details.line;
    if (include_class) tag.class_name = details.class_name;
    tag.flags = details.flags;
    if (include_sig) tag.signature = details.signature;
    const int node =
        InsertTreeTag(tree_wid, tree_index, include_tab != 0, force_leaf, tree_flags, tag);
    // Stores the file id as well as the line, unlike the list entries above, with 0 for the tag
    // file id.
    if (node > 0) SetTreeUserInfo(tree_wid, node, 0, details.file_id, details.line);
    return node;
}

void TAG_TREE_SET_USER_INFO(int tree_wid, int tree_index, int tag_file_id, int file_id,
                            int line_no) {
    SetTreeUserInfo(tree_wid, tree_index, tag_file_id, file_id, line_no);
}

// Returns the last nonzero insert result, so inserts giving 5 and then 9 return 9. An empty list,
// or one whose entries are all skipped, returns 0.
int TAG_TREE_INSERT_CONTEXT(int treeWID, int treeIndex, int proctree_flags, int include_tab,
                            int force_leaf, int tree_flags) {
    TagList& context = TheTagLists().context;
    int result = 0;
    // Entry ids start at 1 and run up to and including Count(); within that range the entry is
    // dereferenced without a null test.
    for (int id = 1; id <= context.Count(); ++id) {
        const TagListEntry& entry = *context.Entry(id);
        if (entry.flags & kFlagNotDeclaration) continue;
        // Type id 0 is passed along with the name, because list entries are filtered by their type
        // name and flags.
        if (!TypeFilterTest(0, proctree_flags, &entry.type_name, int(entry.flags))) continue;
        // Signature and class name are always included here; TAG_TREE_INSERT_FAST leaves both to
        // its caller.
        const int rc = InsertListEntry(treeWID, treeIndex, entry, include_tab, force_leaf,
                                       tree_flags, true, true);
        if (rc != 0) result = rc;
    }
    return result;
}

}  // extern "C"
