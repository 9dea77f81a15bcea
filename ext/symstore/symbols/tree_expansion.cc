/*
 * Fills one tree node with tags from the current tag database. Prepare must run first: it stores
 * the target node, filters and thresholds in settings_, which the adding methods read and partly
 * rewrite. Those methods walk a class, a category or a name prefix and hand each tag to AddMember,
 * which filters it and inserts the node with its location. The caller's count runs through all of
 * them; once it is raised to kStoppedCount, further calls return kErrLinesTruncated at once, so
 * one stop ends a whole series.
 */
#include "ext/symstore/symbols/tree_expansion.h"

#include "api/nxapi.h"
#include "common/error_codes.h"
#include "ext/symstore/symbols/tag_file_walk.h"
#include "ext/symstore/symbols/tag_presentation.h"
#include "ext/symstore/tags/ascii_text.h"
#include "ext/symstore/tags/tag_queries.h"

using namespace ::common;
using namespace ::platform;

namespace symstore {

namespace {

constexpr size_t kPatternMax = 1023;
constexpr int kFindProcedure = 1;
constexpr int kFindGlobalVariable = 4;
constexpr int kClassPicture = 32;
constexpr int kRootClassPicture = 34;
constexpr int kPackagePicture = 35;
constexpr int kLastPatternPicture = 48;
constexpr char kMiscSection[] = "[Misc]";

// The integer value of a global macro variable, when the macros define it.
bool GlobalInt(const char* name, int* value) {
    // An undefined variable leaves *value as it was, so Prepare keeps the thresholds already in
    // the settings.
    const int index = NXFINDINDEX(name, kFindGlobalVariable);
    if (index == 0) return false;
    *value = NXHVARGETI(NXGETVAR(index));
    return true;
}

// The characters of the "[Misc]" section: printable, not letters, not '$', '%', '@', '_'.
bool IsMiscCharacter(char c) {
    return c >= 0x21 && c <= 0x7E && !IsAsciiLetter(uint8_t(c)) && c != '$' && c != '%' &&
           c != '@' && c != '_';
}

// With nzero true at least one bit of the mask must be set; with false none may be. A mask of 0
// thus admits every tag with false and no tag with true.
bool FlagsMatch(uint32_t flags, uint32_t mask, bool nzero) {
    return ((flags & mask) != 0) == nzero;
}

}  // namespace

void TreeExpansion::Prepare(int tree_index, int tree_wid, bool in_refresh,
                            std::string_view class_filter, std::string_view member_filter,
                            std::string_view exception_name, uint32_t filter_flags_1,
                            uint32_t filter_flags_2, int icons) {
    ExpansionSettings& s = settings_;
    GlobalInt("def_cb_low_refresh", &s.low_refresh);
    GlobalInt("def_cb_high_refresh", &s.high_refresh);
    GlobalInt("def_cb_flood_refresh", &s.flood_refresh);
    int value = 0;
    // Gives 1 or 0, to which def_re_search, when defined, adds 32, 128 or 2: values 1 and 0x4000
    // make 129.
    s.search_options = GlobalInt("def_ignore_tcase", &value) && value != 0 ? 1 : 0;
    if (GlobalInt("def_re_search", &value))
        s.search_options += (value & 0x40) ? 32 : (value & 0x4000) ? 128 : 2;
    s.class_filter.assign(class_filter.substr(0, kPatternMax));
    s.member_filter.assign(member_filter.substr(0, kPatternMax));
    s.exception_name.assign(exception_name.substr(0, kPatternMax));
    s.tree_wid = tree_wid;
    s.tree_index = tree_index;
    s.filter_flags_1 = filter_flags_1;
    s.filter_flags_2 = filter_flags_2;
    s.in_refresh = in_refresh;
    s.in_class = false;
    s.class_name.clear();
    s.in_file = false;
    s.in_file_name.clear();
    s.tag_file_id = 0;
    TheBitmapTable().Load(icons);
}

bool TreeExpansion::PassesPattern(const std::string& pattern, const std::string& name) const {
    if (pattern.empty()) return true;
    return NXSTRPOS(pattern.c_str(), int(pattern.size()), name.c_str(), int(name.size()), 1,
                    settings_.search_options) > 0;
}

int TreeExpansion::MemberPicture(const TagDetails& tag, int picture) const {
    if (picture != kClassPicture) return picture;
    TagDatabaseState* state = CurrentTagState();
    if (!state) return picture;
    auto root_class = [&](const std::string& name) {
        return ClassParentsEmpty(*state, name);
    };
    int rc;
    if (settings_.in_class) {
        // A nested class name may use either separator; the slash form is looked up only when the
        // colon form gives a negative answer.
        rc = root_class(settings_.class_name + ":" + tag.name);
        if (rc < 0) rc = root_class(settings_.class_name + "/" + tag.name);
    } else {
        rc = root_class(tag.name);
    }
    return rc == 1 ? kRootClassPicture : picture;
}

// Returns the new node's index, 0 when the tag is filtered out, or the tree's negative error. The
// exception name skips the filter bits and both patterns, yet it still has to come from the
// requested file and, inside a class, carry 0x1000.
int TreeExpansion::AddMember(const TagDetails& tag) {
    const ExpansionSettings& s = settings_;
    if (tag.name.empty() || s.tree_wid == 0 || s.tree_index < 0) return 0;
    const bool is_exception = tag.name == s.exception_name;
    const MemberClassification member = FilterMember(
        s.filter_flags_1, s.filter_flags_2, tag.type_name.c_str(), s.in_class, tag.flags);
    if (!member.passes &&
        !(is_exception && (!s.in_class || (tag.flags & kFlagDeclaredInClass))))
        return 0;
    if (s.in_file && !EqualFolded(tag.file_name, s.in_file_name)) return 0;
    // Pictures 30 to 48 except 35 are matched against the class pattern and leaves against the
    // member pattern; 35 and 49 are matched against neither.
    const bool container_pattern = member.picture >= kFirstContainerPicture &&
                                   member.picture <= kLastPatternPicture &&
                                   member.picture != kPackagePicture;
    const bool leaf = member.picture < kFirstContainerPicture;
    if (!is_exception && ((container_pattern && !PassesPattern(s.class_filter, tag.name)) ||
                          (leaf && !PassesPattern(s.member_filter, tag.name))))
        return 0;
    const int picture = MemberPicture(tag, member.picture);
    const std::string caption = MakeCaption(tag.name, tag.type_name,
                                            s.in_class ? std::string_view(s.class_name) : "",
                                            tag.flags, tag.arguments, s.in_class);
    if (s.in_class) WidenNameColumn(s.tree_wid, tag.name);
    const int bitmap = TheBitmapTable().Bitmap(member.access, picture);
    const int node = AddTreeNode(s.tree_wid, s.tree_index, caption, bitmap, leaf ? -1 : 0, 0);
    if (node > 0) SetTreeUserInfo(s.tree_wid, node, s.tag_file_id, tag.file_id, tag.line);
    return node;
}

// True means stop. A missing callback stops the walk; a defined one does so only by answering
// kStoppedCount or more.
bool TreeExpansion::WarnOverflow(int count, std::string_view name) {
    const int index = NXFINDINDEX("cb_warn_overflow", kFindProcedure);
    if (index == 0) return true;
    const std::string text(name);
    const NXCALLARG args[4] = {{0, settings_.tree_wid, nullptr},
                               {0, settings_.tree_index, nullptr},
                               {3, 0, text.c_str()},
                               {0, count, nullptr}};
    return NXCALLINDEX(0, index, 4, args) >= kStoppedCount;
}

// With low 100, high 500 and flood 1000, a refresh stops at 100 without asking; otherwise the
// callback is asked at 500, 1000, 2000 and so on. A flood of 0 or less turns the repeat off and
// avoids a division by zero.
bool TreeExpansion::CheckThresholds(int count, std::string_view name) {
    const ExpansionSettings& s = settings_;
    if (count == s.low_refresh && s.in_refresh) return true;
    const bool flood = s.flood_refresh > 0 && count % s.flood_refresh == 0;
    if (count == s.high_refresh || flood) return WarnOverflow(count, name);
    return false;
}

// The result 0 covers both a filtered tag, which is not counted, and an added one; anything else
// tells the calling walk to end.
int TreeExpansion::AddCounted(const TagDetails& tag, std::string_view name, int* count) {
    const int node = AddMember(tag);
    if (node <= 0) return node;
    if (CheckThresholds(++*count, name)) {
        *count = kStoppedCount;
        return kErrLinesTruncated;
    }
    return 0;
}

int TreeExpansion::AddMembersOf(std::string_view class_name, std::string_view in_file_name,
                                int tag_file_id, int* count) {
    if (*count >= kStoppedCount) return kErrLinesTruncated;
    // These settings make AddMember apply the in-class rules and write two-column captions. They
    // stay set after the walk, so the global walks have to reset them.
    settings_.in_class = true;
    settings_.class_name.assign(class_name.substr(0, kPatternMax));
    settings_.in_file = !in_file_name.empty();
    settings_.in_file_name.assign(in_file_name);
    settings_.tag_file_id = tag_file_id;
    TagDatabaseState* state = CurrentTagState();
    if (!state) return kOk;
    TagDetails tag;
    for (int rc = TagsInClass(*state, class_name, true); rc == 0;
         rc = TagsInClass(*state, {}, false)) {
        ReadTagDetails(*state, &tag);
        const int added = AddCounted(tag, class_name, count);
        if (added != 0) return added;
    }
    return kOk;
}

// Without this reset, global tags would get the last class's caption and filter rules and be
// tested against its file.
void TreeExpansion::ExpandGlobals() {
    settings_.in_class = false;
    settings_.class_name.clear();
    settings_.in_file = false;
    settings_.tag_file_id = 0;
}

int TreeExpansion::AddMembersInCategory(int type_id, uint32_t mask, bool nzero,
                                        std::string_view category, int* count) {
    if (*count >= kStoppedCount) return kErrLinesTruncated;
    ExpandGlobals();
    TagDatabaseState* state = CurrentTagState();
    if (!state) return kOk;
    TagDetails tag;
    for (int rc = GlobalTags(*state, type_id, mask, nzero, true); rc == 0;
         rc = GlobalTags(*state, type_id, mask, nzero, false)) {
        ReadTagDetails(*state, &tag);
        const int node = AddMember(tag);
        if (node < 0) return node;
        if (node == 0) continue;
        ++*count;
        bool overflow_check = true;
        // At exactly the low threshold the callback may step in. An answer of 0 ends the walk with
        // result 1 and keeps the nodes added so far. A positive answer replaces the count and
        // skips the check for this tag: after 150, the next tag counts as 151. A negative answer,
        // like a missing callback, leads to the usual threshold check.
        if (*count == settings_.low_refresh) {
            const int divide = NXFINDINDEX("cb_divide_category", kFindProcedure);
            if (divide != 0) {
                const std::string name(category);
                const NXCALLARG args[6] = {{0, settings_.tree_wid, nullptr},
                                           {0, settings_.tree_index, nullptr},
                                           {0, type_id, nullptr},
                                           {0, int32_t(mask), nullptr},
                                           {0, nzero ? 1 : 0, nullptr},
                                           {3, 0, name.c_str()}};
                const int answer = NXCALLINDEX(0, divide, 6, args);
                if (answer == 0) return 1;
                if (answer > 0) {
                    *count = answer;
                    overflow_check = false;
                }
            }
        }
        if (overflow_check && CheckThresholds(*count, category)) {
            *count = kStoppedCount;
            return kErrLinesTruncated;
        }
    }
    return kOk;
}

int TreeExpansion::AddMembersInSection(std::string_view prefix, int type_id, uint32_t mask,
                                       bool nzero, std::string_view category, int* count) {
    if (*count >= kStoppedCount) return kErrLinesTruncated;
    if (prefix == kMiscSection) {
        // Each character is searched as a prefix of its own, so the recursion is one level deep,
        // and all searches share the count. Ending at 0x7E keeps c within a signed char.
        for (char c = 0x21; c <= 0x7E; ++c) {
            if (!IsMiscCharacter(c)) continue;
            const int rc =
                AddMembersInSection(std::string_view(&c, 1), type_id, mask, nzero, category, count);
            if (rc < 0) return rc;
        }
        return kOk;
    }
    ExpandGlobals();
    TagDatabaseState* state = CurrentTagState();
    if (!state) return kOk;
    const std::string global;
    TagDetails tag;
    // The search is inexact and ignores case, so prefix "a" also brings "Abc". Class, type and
    // flags are then tested tag by tag; a negative type_id admits every type.
    for (int rc = TagNameSearch(*state, prefix, &global, false, false, true, false); rc == 0;
         rc = TagNameSearch(*state, prefix, &global, false, false, false, false)) {
        ReadTagDetails(*state, &tag);
        if (!tag.class_name.empty()) continue;
        if (type_id >= 0 && tag.type_id != type_id) continue;
        if (!FlagsMatch(tag.flags, mask, nzero)) continue;
        const int added = AddCounted(tag, category, count);
        if (added != 0) return added;
    }
    return kOk;
}

// One object serves the whole process, so a new Prepare overwrites the settings of an expansion
// still under way.
TreeExpansion& TheTreeExpansion() {
    static TreeExpansion expansion;
    return expansion;
}

}  // namespace symstore
