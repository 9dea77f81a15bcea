// The macro-callable symbol listings. Each reads the match count from vnum_matches, lists up
// to max_matches hits into the tree or the matches list, and writes the count back.
#include <string>

#include "ext/symstore/exports/macro_arguments.h"
#include "ext/symstore/exports/symstore_exports.h"
#include "ext/symstore/symbols/symbol_listings.h"

using namespace symstore;

namespace {

// Turns the raw macro arguments into the one query form that the listing methods take. Flags that
// are yes or no to the macro become bools here, so an exact_match of 2 or -1 means the same as 1.
// TAG_LIST_GLOBALS_OF_TYPE is the one listing that bypasses it.
ListingQuery Query(const char* prefix, NXHREFVAR tag_files, int pushtag_flags, int context_flags,
                   int exact_match, int case_sensitive) {
    ListingQuery q;
    q.prefix = ArgumentText(prefix);
    // The handle of the macro variable is stored, not its text, so the query is meant for use
    // within the call that built it.
    q.tag_files = tag_files;
    q.pushtag_flags = pushtag_flags;
    q.context_flags = uint32_t(context_flags);
    q.exact = exact_match != 0;
    q.case_sensitive = case_sensitive != 0;
    return q;
}

// The members of a class in the list (null: the current tag database); the result flag.
int ListClassMembers(TagList* list, int match_type, int treewid, int tree_index,
                     NXHREFVAR tag_files, const char* prefix, const char* search_class,
                     int pushtag_flags, int context_flags, NXHREFVAR vnum_matches,
                     int max_matches, int exact_match, int case_sensitive) {
    // The listing is given the count already in vnum_matches, not zero. A macro can therefore run
    // several listings against one variable and one limit: with 5 in the variable and a
    // max_matches of 20, the constructor receives 5 and 20.
    SymbolListing listing(treewid, tree_index, NXHVARGETI(vnum_matches), max_matches);
    const ListingQuery q =
        Query(prefix, tag_files, pushtag_flags, context_flags, exact_match, case_sensitive);
    // A null list selects the database branch, where match_type is not passed on. Both branches
    // use the same query and class name, so the list and database forms differ just in where the
    // members come from.
    const int result = list ? listing.ClassMembersOfList(*list, match_type, q,
                                                         ArgumentText(search_class))
                            : listing.ClassMembersOfDatabase(q, ArgumentText(search_class));
    // Written back whatever the result is, so the macro's count stays in step with what was listed
    // even when the result flag is 0.
    NXHVARSETI(vnum_matches, listing.Count());
    return result;
}

}  // namespace

extern "C" {

// The void listings follow the same steps as ListClassMembers but give the macro no result besides
// the count. check_context travels beside the query because ListingQuery is filled alike for the
// listings that use one.
void TAG_LIST_CONTEXT_GLOBALS(int treewid, int tree_index, NXPSZ prefix, int check_context,
                              NXHREFVAR tag_files, int pushtag_flags, int context_flags,
                              NXHREFVAR vnum_matches, int max_matches, int exact_match,
                              int case_sensitive) {
    SymbolListing listing(treewid, tree_index, NXHVARGETI(vnum_matches), max_matches);
    listing.ContextGlobals(
        Query(prefix, tag_files, pushtag_flags, context_flags, exact_match, case_sensitive),
        check_context != 0);
    NXHVARSETI(vnum_matches, listing.Count());
}

// The file to search is a separate argument to InFile; tag_files still goes into the query.
void TAG_LIST_IN_FILE(int treewid, int tree_index, NXPSZ prefix, NXHREFVAR tag_files,
                      NXPSZ search_file_name, int pushtag_flags, int context_flags,
                      NXHREFVAR vnum_matches, int max_matches, int exact_match,
                      int case_sensitive) {
    SymbolListing listing(treewid, tree_index, NXHVARGETI(vnum_matches), max_matches);
    listing.InFile(
        Query(prefix, tag_files, pushtag_flags, context_flags, exact_match, case_sensitive),
        ArgumentText(search_file_name));
    NXHVARSETI(vnum_matches, listing.Count());
}

// Takes no flag arguments from the macro, so the query carries 0 for both pushtag_flags and
// context_flags.
void TAG_LIST_CONTEXT_PACKAGES(int treewid, int tree_index, NXPSZ prefix, NXHREFVAR tag_files,
                               NXHREFVAR vnum_matches, int max_matches, int exact_match,
                               int case_sensitive) {
    SymbolListing listing(treewid, tree_index, NXHVARGETI(vnum_matches), max_matches);
    listing.ContextPackages(Query(prefix, tag_files, 0, 0, exact_match, case_sensitive));
    NXHVARSETI(vnum_matches, listing.Count());
}

void TAG_LIST_ANY_SYMBOLS(int treewid, int tree_index, NXPSZ prefix, NXHREFVAR tag_files,
                          int pushtag_flags, int context_flags, NXHREFVAR vnum_matches,
                          int max_matches, int exact_match, int case_sensitive) {
    SymbolListing listing(treewid, tree_index, NXHVARGETI(vnum_matches), max_matches);
    listing.AnySymbols(
        Query(prefix, tag_files, pushtag_flags, context_flags, exact_match, case_sensitive));
    NXHVARSETI(vnum_matches, listing.Count());
}

// Selects by type number and flag mask instead of by name, so there is no prefix, exact or case
// argument and no query is built. The mask is cast to uint32_t so that its top bit is an ordinary
// flag bit.
void TAG_LIST_GLOBALS_OF_TYPE(int treewid, int tree_index, NXHREFVAR tag_files, int type_id,
                              int mask, int nonzero, NXHREFVAR vnum_matches, int max_matches) {
    SymbolListing listing(treewid, tree_index, NXHVARGETI(vnum_matches), max_matches);
    listing.GlobalsOfType(tag_files, type_id, uint32_t(mask), nonzero != 0);
    NXHVARSETI(vnum_matches, listing.Count());
}

// Searches the in-memory locals and hands 2 to the listing as the match type. The number must stay
// paired with the list: TAG_LIST_CLASS_CONTEXT pairs 1 with the context list. Here tag_files comes
// before prefix, the reverse of TAG_LIST_IN_FILE, and since ListClassMembers takes many
// neighbouring ints, a swapped pair would still compile.
int TAG_LIST_CLASS_LOCALS(int treewid, int tree_index, NXHREFVAR tag_files, NXPSZ prefix,
                          NXPSZ search_class, int pushtag_flags, int context_flags,
                          NXHREFVAR vnum_matches, int max_matches, int exact_match,
                          int case_sensitive) {
    return ListClassMembers(&TheTagLists().locals, 2, treewid, tree_index, tag_files, prefix,
                            search_class, pushtag_flags, context_flags, vnum_matches, max_matches,
                            exact_match, case_sensitive);
}

int TAG_LIST_CLASS_CONTEXT(int treewid, int tree_index, NXHREFVAR tag_files, NXPSZ prefix,
                           NXPSZ search_class, int pushtag_flags, int context_flags,
                           NXHREFVAR vnum_matches, int max_matches, int exact_match,
                           int case_sensitive) {
    return ListClassMembers(&TheTagLists().context, 1, treewid, tree_index, tag_files, prefix,
                            search_class, pushtag_flags, context_flags, vnum_matches, max_matches,
                            exact_match, case_sensitive);
}

// The null list sends the search to the tag database. The 0 fills the match type slot, which that
// branch never reads.
int TAG_LIST_CLASS_TAGS(int treewid, int tree_index, NXHREFVAR tag_files, NXPSZ prefix,
                        NXPSZ search_class, int pushtag_flags, int context_flags,
                        NXHREFVAR vnum_matches, int max_matches, int exact_match,
                        int case_sensitive) {
    return ListClassMembers(nullptr, 0, treewid, tree_index, tag_files, prefix, search_class,
                            pushtag_flags, context_flags, vnum_matches, max_matches, exact_match,
                            case_sensitive);
}

}  // extern "C"
