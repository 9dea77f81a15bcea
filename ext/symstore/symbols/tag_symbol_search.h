// The two searches the symbol checks and listings run over and over: the prefix search of an
// in-memory list from its first entry, and the name search of a tag database, each calling a
// visitor for every hit until the visitor answers false.
#pragma once

#include <string>
#include <string_view>

#include "ext/symstore/symbols/tag_list.h"
#include "ext/symstore/tags/tag_details.h"
#include "ext/symstore/tags/tag_queries.h"

namespace symstore {

// Every hit of the list's search from its first entry (`class_name` null: any class). True
// when the search ran to its end, false when the visitor stopped it (the list's cursor then
// stays on that hit).
template <typename Visit>
bool ForEachListHit(TagList& list, std::string_view prefix, bool exact, bool case_sensitive,
                    const std::string* class_name, Visit visit) {
    const std::string text(prefix);
    ListSearch search;
    search.prefix = text.c_str();
    search.exact = exact;
    search.case_sensitive = case_sensitive;
    search.class_name = class_name;
    list.ResetCursor();
    for (int id = list.Search(search); id > 0; list.AdvanceCursor(), id = list.Search(search)) {
        if (!visit(*list.Entry(id))) return false;
    }
    return true;
}

// Every tag of the database's name search (the state's current tag is each hit in turn; with
// `distinct` the walk steps to the next name, class and type). Same answer as above.
template <typename Visit>
bool ForEachDatabaseHit(TagDatabaseState& state, std::string_view name, bool exact,
                        bool case_sensitive, const std::string* class_name, bool distinct,
                        Visit visit) {
    TagDetails tag;
    for (int rc = TagNameSearch(state, name, class_name, exact, case_sensitive, true, false);
         rc == 0;
         rc = TagNameSearch(state, name, class_name, exact, case_sensitive, false, distinct)) {
        ReadTagDetails(state, &tag);
        if (!visit(tag)) return false;
    }
    return true;
}

}  // namespace symstore
