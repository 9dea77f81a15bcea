// SymbolListing: the listings that answer "which symbols with this prefix are visible here"
// (globals of the context, the tags of one file, packages, any symbols, globals of one type,
// and the members of a class in the locals, the context or the current tag database). Each
// searches the in-memory lists first and then the tag databases of a tag-file array, filters
// every candidate with the symbol checks (symbol_checks.h), and puts each hit into a tree
// control or the matches list until the count reaches the limit (-3968).
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "api/nxapi.h"
#include "ext/symstore/symbols/tag_list.h"

namespace symstore {

// The arguments most listings share.
struct ListingQuery {
    std::string prefix;
    NXHREFVAR tag_files = 0;
    int pushtag_flags = 0;
    uint32_t context_flags = 0;
    bool exact = false;
    bool case_sensitive = false;
};

class SymbolListing {
  public:
    // Hits go into the tree (treewid > 0) or the matches list; `count` hits so far.
    SymbolListing(int treewid, int tree_index, int count, int max_matches);

    // Match type 1 context entry, 2 local, 0 the current tag of the current database. The
    // insert's result, or -3968 once the count reaches the limit.
    int Add(int match_type, int id);
    bool BelowLimit() const { return count_ < max_; }
    int Count() const { return count_; }

    void ContextGlobals(const ListingQuery& q, bool check_context);
    void InFile(const ListingQuery& q, std::string_view search_file_name);
    void ContextPackages(const ListingQuery& q);
    void AnySymbols(const ListingQuery& q);
    void GlobalsOfType(NXHREFVAR tag_files, int type_id, uint32_t mask, bool nonzero);
    // The class member listings: 1 when the class shows itself a class (a member declared in
    // it, or for the empty class a tag that is not a prototype), else 0.
    int ClassMembersOfList(TagList& list, int match_type, const ListingQuery& q,
                           std::string_view search_class);
    int ClassMembersOfDatabase(const ListingQuery& q, std::string_view search_class);

  private:
    int ListMembers(TagList& list, int match_type, const ListingQuery& q, std::string klass,
                    uint32_t context_flags, int depth);
    int DatabaseMembers(const ListingQuery& q, std::string klass, uint32_t context_flags,
                        int depth, const std::string& home);

    int treewid_;
    int tree_index_;
    int count_;
    int max_;
    // The classes whose members were listed in this call: each is listed once.
    std::set<std::string> listed_classes_;
};

}  // namespace symstore
