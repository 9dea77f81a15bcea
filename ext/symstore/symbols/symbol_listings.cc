/*
 * Finds the tags that match a name or prefix at the cursor's place and hands them to a tree
 * control or the matches list. Most listings go through the context list and then open the tag
 * files in turn while the count is below its limit; the class member listings stay with one given
 * list or the current database. Add inserts a list entry by its id or the current tag of the
 * current database, so nothing may move that position between a hit and its Add. Nested enums and
 * anonymous unions are remembered during a member pass and listed by recursion after it.
 */
#include "ext/symstore/symbols/symbol_listings.h"

#include <algorithm>
#include <vector>

#include "common/error_codes.h"
#include "common/tag_types.h"
#include "ext/symstore/exports/symstore_exports.h"
#include "ext/symstore/symbols/symbol_checks.h"
#include "ext/symstore/symbols/tag_file_walk.h"
#include "ext/symstore/symbols/tag_presentation.h"
#include "ext/symstore/symbols/tag_symbol_search.h"
#include "ext/symstore/tags/ascii_text.h"
#include "ext/symstore/tags/tag_queries.h"

using namespace ::common;
using namespace ::platform;

namespace symstore {

namespace {

constexpr int kMaxMemberDepth = 32;
constexpr size_t kRememberedNamesSize = 16383;
constexpr size_t kNestedNameMax = 1023;
constexpr size_t kFileNameMax = 255;
constexpr size_t kListedNamesMax = 512;
constexpr size_t kListedNamesSize = 16384;
constexpr int kMaxClassIds = 1024;
constexpr uint32_t kFlagStatic = 0x2;
constexpr uint32_t kFlagPrototypeOnly = 0x80000;
constexpr int kEnumConstantTypeId = 7;
constexpr int kEnumTypeId = 8;
constexpr int kUnionTypeId = 10;
constexpr int kProtoTypeId = 2;
constexpr int kProcProtoTypeId = 36;

// The scope a global must not have: the class, or for an enum constant the class's outer part.
std::string ScopeOf(bool enum_constant, const std::string& class_name) {
    // An enum constant's class name ends in its enum, which does not hide the constant. With class
    // "A:E" the scope is "A", so the constant is no global; if the outer part is empty it may be
    // one.
    if (!enum_constant || class_name.empty()) return class_name;
    std::string inner, outer;
    SplitClassName(class_name, &inner, &outer);
    return outer;
}

bool IsGlobalCandidate(const std::string& name, const std::string& scope) {
    return scope.empty() && name.find('.') == std::string::npos;
}

std::string_view BaseName(std::string_view path) {
    // Only '/' separates folders, so "src/lib/a.c" gives "a.c" and a name without a slash stays
    // whole. The result is a view into the caller's path and must not outlive it.
    const size_t slash = path.rfind('/');
    if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
    return path.substr(0, kFileNameMax);
}

// A member's nested enum or anonymous union, whose members are listed as the class's.
bool HoldsMembers(std::string_view type, uint32_t flags) {
    return type == "enum" ||
           ((flags & kFlagNotDeclaration) && (flags & kFlagPrototypeOnly) && type == "union");
}

// Names of nested enums and unions remembered while members are listed, ";"-separated.
class RememberedNames {
  public:
    void Add(std::string_view name) {
        // A name that no longer fits is dropped silently and its members go unlisted; a shorter
        // name may still fit later. The 1 counts the separator.
        if (text_.size() + name.size() + 1 > kRememberedNamesSize) return;
        if (!text_.empty()) text_ += ';';
        text_.append(name);
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        size_t start = 0;
        while (start < text_.size()) {
            size_t end = text_.find(';', start);
            if (end == std::string::npos) end = text_.size();
            names.push_back(text_.substr(start, std::min(end - start, kNestedNameMax)));
            start = end + 1;
        }
        return names;
    }

  private:
    std::string text_;
};

// Each tag file in turn (made current) while the listing's count is below its limit.
template <typename Visit>
void WhileBelowLimit(const SymbolListing& listing, NXHREFVAR tag_files, Visit visit) {
    TagFileWalk walk(tag_files);
    // The limit is tested before Next, so no further file is opened once it is reached. A visit
    // that stops for another insert error ends only its own file, and the walk goes on with the
    // next.
    while (listing.BelowLimit()) {
        TagDatabaseState* state = walk.Next();
        if (!state) break;
        visit(*state);
    }
}

}  // namespace

// Starting from the caller's count lets several listings share one limit: with count 10 and
// max_matches 12, the second hit added here reports the limit.
SymbolListing::SymbolListing(int treewid, int tree_index, int count, int max_matches)
    : treewid_(treewid), tree_index_(tree_index), count_(count), max_(max_matches) {}

int SymbolListing::Add(int match_type, int id) {
    const int rc = treewid_ > 0
                       ? TAG_TREE_INSERT_FAST(treewid_, tree_index_, match_type, id, 0, 1, 0, 0, 0)
                       : TAG_INSERT_MATCH_FAST(match_type, id);
    // Counted even when the insert fails. With a limit of 3 the third call still inserts its hit
    // and then answers kErrDbTooManySymbols, whatever the insert returned. Callers take a negative
    // result as the order to stop.
    ++count_;
    return count_ >= max_ ? kErrDbTooManySymbols : rc;
}

void SymbolListing::ContextGlobals(const ListingQuery& q, bool check_context) {
    TagList& context = TheTagLists().context;
    if (check_context) {
        ForEachListHit(context, q.prefix, q.exact, q.case_sensitive, nullptr,
                       [&](const TagListEntry& e) {
            const std::string scope = ScopeOf(e.type_name == "enumc", e.class_name);
            if (!IsGlobalCandidate(e.name, scope) ||
                !TypeFilterTest(0, q.pushtag_flags, &e.type_name, int(e.flags)) ||
                !CheckContextFlags(q.context_flags, e.flags, e.type_name))
                return true;
            // The list cursor counts from 0 and ids from 1, hence the + 1. Returning false ends
            // the search; a rejected entry returns true and lets it go on.
            return Add(1, context.Cursor() + 1) >= 0;
        });
    }
    if (q.context_flags & context_flag::kStaticOnly) return;
    WhileBelowLimit(*this, q.tag_files, [&](TagDatabaseState& state) {
        ForEachDatabaseHit(state, q.prefix, q.exact, q.case_sensitive, nullptr, false,
                           [&](const TagDetails& tag) {
            // A static tag belongs to the file it was tagged in, so statics from the tag files are
            // not offered as globals.
            if (tag.flags & kFlagStatic) return true;
            const std::string scope = ScopeOf(tag.type_id == kEnumConstantTypeId, tag.class_name);
            if (!IsGlobalCandidate(tag.name, scope) ||
                !TypeFilterTest(tag.type_id, q.pushtag_flags, nullptr, int(tag.flags)) ||
                !CheckContextFlags(q.context_flags, tag.flags, tag.type_name))
                return true;
            return Add(0, 0) >= 0;
        });
    });
}

void SymbolListing::InFile(const ListingQuery& q, std::string_view search_file_name) {
    auto in_file = [&](const std::string& file, const std::string& type, int type_id,
                       uint32_t flags) {
        // List entries pass type id -1 so that the filter goes by their type name; database tags
        // have a real id and pass no name.
        return EqualFolded(BaseName(file), search_file_name) &&
               TypeFilterTest(type_id, q.pushtag_flags, type_id < 0 ? &type : nullptr,
                              int(flags)) &&
               CheckContextFlags(q.context_flags, flags, type);
    };
    TagList& context = TheTagLists().context;
    int last_add = 0;
    ForEachListHit(context, q.prefix, q.exact, q.case_sensitive, nullptr,
                   [&](const TagListEntry& e) {
        if (!in_file(e.file_name, e.type_name, -1, e.flags)) return true;
        last_add = Add(1, context.Cursor() + 1);
        return last_add >= 0;
    });
    if (last_add != 0) return;
    WhileBelowLimit(*this, q.tag_files, [&](TagDatabaseState& state) {
        ForEachDatabaseHit(state, q.prefix, q.exact, q.case_sensitive, nullptr, false,
                           [&](const TagDetails& tag) {
            if (!in_file(tag.file_name, tag.type_name, tag.type_id, tag.flags)) return true;
            return Add(0, 0) >= 0;
        });
    });
}

void SymbolListing::ContextPackages(const ListingQuery& q) {
    TagList& context = TheTagLists().context;
    // A pointer to the empty name asks for tags without a class, whereas the null pointer passed
    // by the other listings leaves the class open.
    const std::string global;
    ForEachListHit(context, q.prefix, q.exact, q.case_sensitive, &global,
                   [&](const TagListEntry& e) {
        return !TypeIsPackage(e.type_name) || Add(1, context.Cursor() + 1) >= 0;
    });
    WhileBelowLimit(*this, q.tag_files, [&](TagDatabaseState& state) {
        ForEachDatabaseHit(state, q.prefix, q.exact, q.case_sensitive, &global, true,
                           [&](const TagDetails& tag) {
            return !TypeIsPackage(tag.type_name) || Add(0, 0) >= 0;
        });
    });
}

void SymbolListing::AnySymbols(const ListingQuery& q) {
    TagList& context = TheTagLists().context;
    auto visible = [&](const std::string& type, int type_id, uint32_t flags) {
        return CheckAccessLevel(q.context_flags, flags) &&
               TypeFilterTest(type_id, q.pushtag_flags, type_id < 0 ? &type : nullptr,
                              int(flags)) &&
               CheckContextFlags(q.context_flags, flags, type);
    };
    ForEachListHit(context, q.prefix, q.exact, q.case_sensitive, nullptr,
                   [&](const TagListEntry& e) {
        return !visible(e.type_name, -1, e.flags) || Add(1, context.Cursor() + 1) >= 0;
    });
    WhileBelowLimit(*this, q.tag_files, [&](TagDatabaseState& state) {
        ForEachDatabaseHit(state, q.prefix, q.exact, q.case_sensitive, nullptr, false,
                           [&](const TagDetails& tag) {
            return !visible(tag.type_name, tag.type_id, tag.flags) || Add(0, 0) >= 0;
        });
    });
}

void SymbolListing::GlobalsOfType(NXHREFVAR tag_files, int type_id, uint32_t mask,
                                  bool nonzero) {
    TagList& context = TheTagLists().context;
    const char* type_name = BuiltinTypeName(type_id);
    for (int id = 1; id <= context.Count(); ++id) {
        const TagListEntry& e = *context.Entry(id);
        // Keeps an entry when the state of the mask bits agrees with nonzero: with mask 0x2, true
        // keeps entries that have the bit and false those without it. A type id without a built-in
        // name matches nothing here, but the tag files are still searched by the id.
        if (((e.flags & mask) != 0) != nonzero || (e.flags & kFlagNotDeclaration) ||
            !e.class_name.empty() || !type_name || e.type_name != type_name)
            continue;
        if (Add(1, id) < 0) break;
    }
    // The same global can stand in several tag files, so names already added from them are
    // skipped. Past 512 names or 16384 bytes a name is still added but no longer remembered, and a
    // later repeat of it is listed again.
    std::vector<std::string> listed;
    size_t listed_bytes = 0;
    TagFileWalk walk(tag_files);
    while (BelowLimit()) {
        TagDatabaseState* state = walk.Next();
        if (!state) break;
        TagDetails tag;
        for (int rc = GlobalTags(*state, type_id, mask, nonzero, true); rc == 0;
             rc = GlobalTags(*state, type_id, mask, nonzero, false)) {
            ReadTagDetails(*state, &tag);
            if (tag.flags & kFlagNotDeclaration) continue;
            if (std::find(listed.begin(), listed.end(), tag.name) != listed.end()) continue;
            if (listed.size() < kListedNamesMax &&
                listed_bytes + tag.name.size() + 1 <= kListedNamesSize) {
                listed.push_back(tag.name);
                listed_bytes += tag.name.size() + 1;
            }
            if (Add(0, 0) < 0) break;
        }
    }
}

int SymbolListing::ClassMembersOfList(TagList& list, int match_type, const ListingQuery& q,
                                      std::string_view search_class) {
    listed_classes_.clear();
    return ListMembers(list, match_type, q, std::string(search_class), q.context_flags, 0);
}

int SymbolListing::ListMembers(TagList& list, int match_type, const ListingQuery& q,
                               std::string klass, uint32_t cf, int depth) {
    listed_classes_.insert(klass);
    int result = 0;
    RememberedNames nested;
    ForEachListHit(list, q.prefix, q.exact, q.case_sensitive, nullptr,
                   [&](const TagListEntry& e) {
        if (!klass.empty() && (cf & context_flag::kInClassOnly) &&
            !(e.flags & kFlagDeclaredInClass))
            return true;
        const bool belongs =
            EqualText(e.class_name, klass, q.case_sensitive) ||
            ((cf & context_flag::kDerivedClasses) &&
             IsParentClass(klass, e.class_name, q.tag_files, q.case_sensitive, true) == 1);
        if (!belongs) return true;
        // Set before the access and type filters, so a class whose matching members are all hidden
        // from the cursor's place still answers 1.
        if ((e.flags & kFlagDeclaredInClass) ||
            (klass.empty() && e.type_name != "proto" && e.type_name != "procproto"))
            result = 1;
        if (!CheckAccessLevel(cf, e.flags)) return true;
        if (HoldsMembers(e.type_name, e.flags)) nested.Add(e.name);
        if (!TypeFilterTest(0, q.pushtag_flags, &e.type_name, int(e.flags)) ||
            !CheckContextFlags(cf, e.flags, e.type_name))
            return true;
        return Add(match_type, list.Cursor() + 1) >= 0;
    });
    // Nested types wait until the pass is over because the recursion walks the same list and moves
    // the same cursor. The outermost call has depth 0, and a call at depth 32 lists its own
    // members but goes no deeper.
    if (depth >= kMaxMemberDepth) return result;
    for (const std::string& name : nested.Names()) {
        std::string joined = JoinKnownClassName(name, klass, q.tag_files, q.case_sensitive);
        if (listed_classes_.count(joined)) continue;
        // Derived classes matter only for the class asked for, so the flag is taken out for nested
        // types. Their results are ignored, and the answer speaks of that class alone.
        ListMembers(list, match_type, q, std::move(joined), cf & ~context_flag::kDerivedClasses,
                    depth + 1);
    }
    return result;
}

int SymbolListing::ClassMembersOfDatabase(const ListingQuery& q, std::string_view search_class) {
    listed_classes_.clear();
    std::string klass(search_class);
    TagDatabaseState* state = CurrentTagState();
    // TagsInClass takes no case argument, so for a search that ignores case the class is first
    // replaced by the spelling the database holds. If the walk does not find it, the given
    // spelling stays.
    if (state && !q.case_sensitive && !klass.empty()) {
        std::string spelling;
        if (ClassWalk(*state, &klass, false, false, true, &spelling) == 0) klass = spelling;
    }
    return DatabaseMembers(q, std::move(klass), q.context_flags, 0, CurrentDatabaseName());
}

int SymbolListing::DatabaseMembers(const ListingQuery& q, std::string klass, uint32_t cf,
                                   int depth, const std::string& home) {
    listed_classes_.insert(klass);
    // The name joins and walks of the calling level may have left another tag file current, and
    // Add(0, 0) inserts from the current one, so each level first returns to home.
    ReopenDatabase(home);
    TagDatabaseState* state = CurrentTagState();
    if (!state) return 0;
    // Classes of the tags named exactly `prefix` and declared in them that derive from klass.
    std::vector<int> derived_ids;
    if (q.exact && (cf & context_flag::kDerivedClasses)) {
        // Collected first and tested afterwards, because IsParentClass can open other tag files
        // and would disturb a search still under way. In a prefix search this step is left out and
        // derived_ids stays empty.
        std::vector<std::pair<int, std::string>> candidates;
        ForEachDatabaseHit(*state, q.prefix, true, q.case_sensitive, nullptr, false,
                           [&](const TagDetails& tag) {
            if ((tag.flags & kFlagDeclaredInClass) && candidates.size() < size_t(kMaxClassIds))
                candidates.emplace_back(tag.class_id, tag.class_name);
            return true;
        });
        for (const auto& [id, name] : candidates)
            if (IsParentClass(klass, name, q.tag_files, q.case_sensitive, true) == 1)
                derived_ids.push_back(id);
        state = CurrentTagState();
        if (!state) return 0;
    }
    // An exact search goes straight to the name when klass itself holds it. Otherwise the whole
    // class is walked, which is how names in nested enums are reached: for "Red" in class A with
    // an enum Color, the lookup in A fails, the walk remembers Color, and the recursion finds Red
    // in "A:Color".
    const bool by_name =
        q.exact && TagNameSearch(*state, q.prefix, &klass, true, q.case_sensitive, true, false) == 0;
    // Null leaves the class open so that tags of derived classes turn up too; the belongs test
    // then sorts them.
    const std::string* walk_class = (cf & context_flag::kDerivedClasses) ? nullptr : &klass;
    auto step = [&](bool first) {
        return by_name ? TagNameSearch(*state, q.prefix, walk_class, true, q.case_sensitive,
                                       first, false)
                       : TagsInClass(*state, klass, first);
    };
    int result = 0;
    RememberedNames nested;
    TagDetails tag;
    for (int rc = step(true); rc == 0; rc = step(false)) {
        ReadTagDetails(*state, &tag);
        if (!klass.empty() && (cf & context_flag::kInClassOnly) &&
            !(tag.flags & kFlagDeclaredInClass))
            continue;
        const bool belongs =
            std::find(derived_ids.begin(), derived_ids.end(), tag.class_id) != derived_ids.end() ||
            EqualText(tag.class_name, klass, q.case_sensitive);
        if (!belongs) continue;
        if ((tag.flags & kFlagDeclaredInClass) ||
            (klass.empty() && tag.type_id != kProtoTypeId && tag.type_id != kProcProtoTypeId))
            result = 1;
        if (!CheckAccessLevel(cf, tag.flags)) continue;
        // Remembered before the name test, so an enum Color that does not fit the prefix "Re"
        // still gets its constant Red listed. An enum hidden by its access level is not entered.
        if (tag.type_id == kEnumTypeId ||
            ((tag.flags & kFlagNotDeclaration) && (tag.flags & kFlagPrototypeOnly) &&
             tag.type_id == kUnionTypeId))
            nested.Add(tag.name);
        const bool named = q.exact ? EqualText(tag.name, q.prefix, q.case_sensitive)
                                   : StartsWithText(tag.name, q.prefix, q.case_sensitive);
        if (!TypeFilterTest(tag.type_id, q.pushtag_flags, nullptr, 0) ||
            !CheckContextFlags(cf, tag.flags, tag.type_name) || !named)
            continue;
        if (Add(0, 0) < 0) break;
    }
    if (depth >= kMaxMemberDepth) return result;
    for (const std::string& name : nested.Names()) {
        std::string joined = JoinKnownClassName(name, klass, q.tag_files, q.case_sensitive);
        if (listed_classes_.count(joined)) continue;
        DatabaseMembers(q, std::move(joined), cf & ~context_flag::kDerivedClasses, depth + 1,
                        home);
    }
    return result;
}

}  // namespace symstore
