/*
 * Answers questions about symbols: whether a tag passes a set of context filters, how nested class
 * names split and join, and whether a name is a parent class, typedef, define, template or
 * package. The typedef, define, template and package checks look in the in-memory tag lists first
 * and turn to the databases of the given tag files when the lists do not settle the matter.
 * Callbacks return true to go on to the next hit and false to stop, and captured variables carry
 * the result out. Walking tag files can change the current database, which matters to the parent
 * search because it reads from whichever one is current.
 */
#include "ext/symstore/symbols/symbol_checks.h"

#include <set>

#include "ext/symstore/symbols/tag_file_walk.h"
#include "ext/symstore/symbols/tag_list.h"
#include "ext/symstore/symbols/tag_presentation.h"
#include "ext/symstore/symbols/tag_symbol_search.h"
#include "ext/symstore/tags/ascii_text.h"
#include "ext/symstore/tags/tag_details.h"
#include "ext/symstore/tags/tag_insertion.h"
#include "ext/symstore/tags/tag_queries.h"

namespace symstore {

namespace {

constexpr size_t kClassNameMax = 1023;
constexpr int kMaxParentDepth = 32;
constexpr int kMaxDefineChain = 32;
constexpr size_t kDefineNameMax = 255;
constexpr int kTypedefTypeId = 4;
constexpr int kDefineTypeId = 3;

bool IsTypeWord(std::string_view type) {
    return TypeIsClass(type) || TypeIsPackage(type) || type == "typedef";
}

// Empty text passes, so LookUpDefine accepts a define whose signature is empty and hands back an
// empty candidate.
bool IsIdentifier(std::string_view text) {
    if (text.empty()) return true;
    if (IsAsciiDigit(uint8_t(text.front()))) return false;
    for (char c : text)
        if (!IsIdentifierChar(uint8_t(c))) return false;
    return true;
}

// The join decided by a type word: "/" for a package kind, ":" for a class kind or typedef.
bool DecidesJoin(std::string_view type, bool* package) {
    if (TypeIsPackage(type)) *package = true;
    else if (TypeIsClass(type) || type == "typedef") *package = false;
    else return false;
    return true;
}

// Looks a class name up in the current database, else in the tag files other than `home`
// (the first that has it stays current): its stored spelling, or false.
bool FindClassSpelling(const std::string& name, NXHREFVAR tag_files, const std::string& home,
                       bool normalize, std::string* spelling) {
    if (TagDatabaseState* state = CurrentTagState()) {
        if (ClassWalk(*state, &name, true, normalize, true, spelling) == 0) return true;
    }
    TagFileWalk walk(tag_files);
    while (TagDatabaseState* state = walk.Next()) {
        if (walk.FileName() == home) continue;
        if (ClassWalk(*state, &name, true, normalize, true, spelling) == 0) return true;
    }
    return false;
}

// Holds what stays the same through the recursion, plus the set of classes already followed. It
// keeps only a view of the parent name, so that text must outlive the search.
class ParentSearch {
  public:
    ParentSearch(std::string_view parent, NXHREFVAR tag_files, bool case_sensitive,
                 bool normalize, std::string home)
        : parent_(parent), tag_files_(tag_files), case_sensitive_(case_sensitive),
          normalize_(normalize), home_(std::move(home)) {}

    // Depth-first over the parents of `child`, each class followed once.
    bool Derives(std::string_view child, int depth) {
        // Fetched again at each level, because FindClassSpelling may have made another file's
        // database current, and that is the one that knows this class.
        TagDatabaseState* state = CurrentTagState();
        std::string parents;
        if (!state || GetClassParents(*state, child, &parents) != 0) return false;
        size_t start = 0;
        while (start <= parents.size()) {
            // For "A;B" the passes take "A" from 0 and "B" from 2, then start becomes 4 and the
            // loop ends. An empty piece, as in "A;;B", is skipped.
            size_t end = parents.find(';', start);
            if (end == std::string::npos) end = parents.size();
            std::string name = parents.substr(start, std::min(end - start, kClassNameMax));
            start = end + 1;
            if (name.empty()) continue;
            if (EqualText(name, parent_, case_sensitive_)) return true;
            std::string spelling;
            if (FindClassSpelling(name, tag_files_, home_, normalize_, &spelling)) {
                if (EqualText(spelling, parent_, case_sensitive_)) return true;
                // The recursion goes on with the stored spelling; a name found in no database is
                // still tried as it was written.
                name = std::move(spelling);
            }
            // The depth is tested before FirstVisit, so a class cut off by the depth is not marked
            // and can still be followed along a shorter path. The mark ends cycles such as A
            // naming B and B naming A.
            if (depth < kMaxParentDepth && FirstVisit(name) && Derives(name, depth + 1))
                return true;
        }
        return false;
    }

    bool FirstVisit(const std::string& name) {
        std::string key = name;
        // Folding the key makes "Foo" and "foo" one class when case does not matter.
        if (!case_sensitive_)
            for (char& c : key) c = char(FoldByte(uint8_t(c)));
        return visited_.insert(std::move(key)).second;
    }

  private:
    std::string_view parent_;
    NXHREFVAR tag_files_;
    bool case_sensitive_;
    bool normalize_;
    std::string home_;
    std::set<std::string> visited_;
};

// One lookup of a define chain: the value of the macro named `name` visible before `*limit`.
bool LookUpDefine(const std::string& name, NXHREFVAR tag_files, int* limit,
                  std::string* candidate) {
    bool counted = false;
    const std::string global;
    bool all_defines = ForEachListHit(TheTagLists().context, name, true, true, &global,
                                      [&](const TagListEntry& entry) {
        // One entry of this name that is not a define makes the whole lookup fail, even if a
        // define was accepted before it.
        if (entry.type_name != "define") return false;
        if ((*limit == 0 || entry.start_line < *limit) && IsIdentifier(entry.signature)) {
            *candidate = entry.signature;
            *limit = entry.start_line;
            counted = true;
        }
        return true;
    });
    if (!all_defines) return false;
    if (counted) return true;
    *limit = 0;
    // Database hits are not tested against a line. The walk runs through all the files, so a later
    // identifier replaces an earlier one, and a tag of another type in any file fails the lookup.
    TagFileWalk walk(tag_files);
    while (TagDatabaseState* state = walk.Next()) {
        all_defines = ForEachDatabaseHit(*state, name, true, true, &global, true,
                                         [&](const TagDetails& tag) {
            if (tag.type_id != kDefineTypeId) return false;
            if (IsIdentifier(tag.signature)) {
                *candidate = tag.signature;
                counted = true;
            }
            return true;
        });
        if (!all_defines) return false;
    }
    return counted;
}

}  // namespace

// Level 0 passes in any context, and the other levels each need their own context bit: a level 1
// tag passes with 0x4 set, but not with 0x2 alone.
bool CheckAccessLevel(uint32_t context_flags, uint32_t tag_flags) {
    switch (AccessLevel(tag_flags)) {
        case 0: return true;
        case 1: return context_flags & 0x4;
        case 2: return context_flags & 0x2;
        default: return context_flags & 0x8;
    }
}

// Most bits set in cf add a condition, and the tag must meet them all: 0x200 lets functions,
// defines and class kinds through, and adding 0x400 leaves only the class kinds. The 0x10 and 0x20
// tests concern functions alone and let other types pass.
bool CheckContextFlags(uint32_t cf, uint32_t tf, std::string_view type) {
    if (type == "friend" || type == "import" || type == "include") return false;
    const bool function = TypeIsFunction(type);
    const bool class_kind = TypeIsClass(type);
    if ((cf & 0x10) && function && !(tf & 0x400)) return false;
    if ((cf & 0x20) && function && !(tf & 0x10)) return false;
    // A var also qualifies through its 0x20 flag, without 0x2.
    if ((cf & context_flag::kStaticOnly) && !((tf & 0x2) || (type == "var" && (tf & 0x20))))
        return false;
    if ((cf & 0x80) && (tf & 0x2)) return false;
    if ((cf & 0x100) && !(type == "var" || (type == "proto" && (tf & 0x80000)))) return false;
    if ((cf & 0x200) && !(function || type == "define" || class_kind)) return false;
    if ((cf & 0x400) && !class_kind) return false;
    if ((cf & 0x800) && !TypeIsPackage(type)) return false;
    if ((cf & 0x2000) && !(tf & 0x200)) return false;
    if (cf & 0x8000) return false;
    // This bit works the other way round: setting it admits tags that are otherwise refused.
    if (!(cf & 0x20000) && (tf & kFlagNotDeclaration)) return false;
    return true;
}

// Splits at the last ':' after the first '/', or at that '/' when no such ':' follows. "a/b:C"
// gives inner "C" and outer "a/b"; "a:b/C" gives "C" and "a:b", because its ':' lies before the
// slash. Both outputs are cleared before name is read, so name must not be a view of either of
// them.
void SplitClassName(std::string_view name, std::string* inner, std::string* outer) {
    inner->clear();
    outer->clear();
    if (name.empty()) return;
    // The search starts at 1, so a separator in first place stays part of the name.
    const size_t slash = name.find('/', 1);
    const size_t from = slash == std::string_view::npos ? 1 : slash + 1;
    size_t split = name.rfind(':');
    if (split == std::string_view::npos || split < from) split = slash;
    std::string_view inner_part = name, outer_part;
    if (split != std::string_view::npos) {
        inner_part = name.substr(split + 1);
        outer_part = name.substr(0, split);
    }
    // A part that is too long is left empty rather than cut, unlike in JoinClassName.
    if (inner_part.size() <= kClassNameMax) inner->assign(inner_part);
    if (outer_part.size() <= kClassNameMax) outer->assign(outer_part);
}

// The package flag matters only for an outer name without separators: "p" and "C" give "p/C" for a
// package, while "p/C" and "D" give "p/C:D" either way. A result over the limit is cut at its end.
std::string JoinClassName(std::string_view class_name, std::string_view outer, bool package) {
    if (outer.empty()) return std::string(class_name.substr(0, kClassNameMax));
    const char* separator =
        outer.find_first_of(":/") != std::string_view::npos ? ":" : package ? "/" : ":";
    std::string joined = std::string(outer) + separator + std::string(class_name);
    if (joined.size() > kClassNameMax) joined.resize(kClassNameMax);
    return joined;
}

// Tries the locals, the context list, the current database and then the tag files, stopping at the
// first source that knows the class. An empty result means that none did. A list search that
// settles nothing puts the list's cursor back, so callers see it unmoved.
std::string JoinKnownClassName(std::string_view class_name, std::string_view outer,
                               NXHREFVAR tag_files, bool case_sensitive) {
    TagLists& lists = TheTagLists();
    const std::string name(class_name);
    const std::string outer_name(outer);
    const int32_t locals_cursor = lists.locals.Cursor();
    const int32_t context_cursor = lists.context.Cursor();
    bool package = false;
    bool decided = false;
    ForEachListHit(lists.locals, name, true, case_sensitive, &outer_name,
                   [&](const TagListEntry& entry) {
        // Here the type of the class's own entry picks the separator; the later stages go by the
        // outer name instead.
        decided = !entry.type_name.empty() && DecidesJoin(entry.type_name, &package);
        return !decided;
    });
    if (decided) return JoinClassName(class_name, outer, package);
    lists.locals.SetCursor(locals_cursor);

    bool known_in_context = false;
    ForEachListHit(lists.context, name, true, case_sensitive, &outer_name,
                   [&](const TagListEntry& entry) {
        known_in_context = IsTypeWord(entry.type_name);
        return !known_in_context;
    });
    if (known_in_context) {
        const std::string global;
        ForEachListHit(lists.context, outer_name, true, case_sensitive, &global,
                       [&](const TagListEntry& entry) {
            decided = DecidesJoin(entry.type_name, &package);
            return !decided;
        });
        if (!decided) lists.context.SetCursor(context_cursor);
        // A class known here whose outer name has no deciding entry is joined with ':'.
        return JoinClassName(class_name, outer, decided && package);
    }
    lists.context.SetCursor(context_cursor);

    auto has_class = [&](TagDatabaseState& state) {
        bool found = false;
        ForEachDatabaseHit(state, name, true, case_sensitive, &outer_name, true,
                           [&](const TagDetails& tag) {
            found = IsTypeWord(tag.type_name);
            return !found;
        });
        return found;
    };
    TagDatabaseState* home = CurrentTagState();
    // The database that has the class is also the one asked about the outer name below.
    if (!home || !has_class(*home)) {
        home = nullptr;
        TagFileWalk walk(tag_files);
        while (TagDatabaseState* state = walk.Next()) {
            if (has_class(*state)) {
                home = state;
                break;
            }
        }
    }
    if (!home) return {};
    if (outer.empty()) return name;
    // A hit for the outer name under any one of these type numbers makes it a package join.
    for (int package_type : {15, 22, 21}) {
        if (TagKeySearch(*home, outer, package_type, "", true, nullptr) == 0)
            return JoinClassName(class_name, outer, true);
    }
    return JoinClassName(class_name, outer, false);
}

// Compares the parent only with names found in the parent lists, so a class does not count as its
// own parent merely because both names are equal.
int IsParentClass(std::string_view parent, std::string_view child, NXHREFVAR tag_files,
                  bool case_sensitive, bool normalize) {
    const std::string home = CurrentDatabaseName();
    ParentSearch search(parent, tag_files, case_sensitive, normalize, home);
    // Marking the child first keeps a cycle that leads back to it from searching it again.
    search.FirstVisit(std::string(child));
    const bool derives = search.Derives(child, 0);
    // The search may have left another tag file current, so the caller's database is opened again
    // whatever the result.
    ReopenDatabase(home);
    return derives ? 1 : 0;
}

// Returns 1 only when the name is found and all the hits consulted are typedefs. The first list
// with a hit decides alone: a local variable T gives 0 even if the context list has a typedef T.
int CheckForTypedef(std::string_view symbol, NXHREFVAR tag_files, bool case_sensitive) {
    const std::string name(symbol);
    TagLists& lists = TheTagLists();
    for (TagList* list : {&lists.locals, &lists.context}) {
        bool any = false;
        const bool all = ForEachListHit(*list, name, true, case_sensitive, nullptr,
                                        [&](const TagListEntry& entry) {
            any = true;
            return entry.type_name == "typedef";
        });
        if (any) return all ? 1 : 0;
    }
    bool any = false;
    TagFileWalk walk(tag_files);
    while (TagDatabaseState* state = walk.Next()) {
        const bool all = ForEachDatabaseHit(*state, name, true, case_sensitive, nullptr, false,
                                            [&](const TagDetails& tag) {
            any = true;
            return tag.type_id == kTypedefTypeId;
        });
        // The files are judged together, so a single tag of another type outweighs typedefs found
        // in earlier files.
        if (!all) return 0;
    }
    return any ? 1 : 0;
}

// Follows a define to the name it stands for, and on from there. If A is defined as B, B as C, and
// C is no define, the result is 1 with "C". When nothing is followed, alt_symbol receives the
// symbol unchanged and the result is 0.
int CheckForDefine(std::string_view symbol, int line, NXHREFVAR tag_files,
                   std::string* alt_symbol) {
    std::string current(symbol.substr(0, kDefineNameMax));
    int count = 0;
    int limit = line;
    std::string candidate;
    // A define that names itself ends the chain here.
    while (LookUpDefine(current, tag_files, &limit, &candidate) && candidate != current) {
        current = candidate;
        // Ends chains that run in a circle through the databases: 32 steps are allowed, and the
        // 33rd gives up and returns the original symbol.
        if (++count > kMaxDefineChain) {
            alt_symbol->assign(symbol);
            return 0;
        }
    }
    if (count == 0) {
        alt_symbol->assign(symbol);
        return 0;
    }
    *alt_symbol = current;
    return 1;
}

// Writes template_signature only when it returns 1; otherwise the caller's text is left as it was.
int CheckForTemplate(std::string_view symbol, std::string_view outer_class, bool case_sensitive,
                     NXHREFVAR tag_files, std::string* template_signature) {
    const std::string name(symbol);
    const std::string outer(outer_class);
    bool found = false;
    ForEachListHit(TheTagLists().context, name, true, case_sensitive, &outer,
                   [&](const TagListEntry& entry) {
        // In a list entry the template arguments follow the '\x01' mark inside the signature, so
        // an entry without the mark is passed over. Database tags carry them in a field of their
        // own and need no mark.
        const size_t mark = entry.signature.find('\x01');
        if (!TypeIsClass(entry.type_name) || !(entry.flags & 0x800) ||
            mark == std::string::npos)
            return true;
        template_signature->assign(entry.signature.substr(mark + 1));
        found = true;
        return false;
    });
    if (found) return 1;
    TagFileWalk walk(tag_files);
    while (TagDatabaseState* state = walk.Next()) {
        ForEachDatabaseHit(*state, name, true, case_sensitive, &outer, false,
                           [&](const TagDetails& tag) {
            if (!TypeIsClass(tag.type_name) || !(tag.flags & 0x800)) return true;
            *template_signature = tag.arguments;
            found = true;
            return false;
        });
        if (found) return 1;
    }
    return 0;
}

int CheckForPackage(std::string_view symbol, NXHREFVAR tag_files, bool exact,
                    bool case_sensitive) {
    const std::string name(symbol);
    const std::string global;
    bool found = false;
    auto package_entry = [&](std::string_view type) {
        // One package hit is enough: hits of other types are passed over rather than deciding
        // against the name, as they would in CheckForTypedef.
        found = TypeIsPackage(type);
        return !found;
    };
    ForEachListHit(TheTagLists().context, name, exact, case_sensitive, &global,
                   [&](const TagListEntry& entry) { return package_entry(entry.type_name); });
    if (found) return 1;
    TagFileWalk walk(tag_files);
    while (TagDatabaseState* state = walk.Next()) {
        ForEachDatabaseHit(*state, name, exact, case_sensitive, &global, true,
                           [&](const TagDetails& tag) { return package_entry(tag.type_name); });
        if (found) return 1;
    }
    return 0;
}

}  // namespace symstore
