// TreeExpansion: filling one node of the symbol browser's tree with members of the current
// tag database (the members of a class, the global tags of a category, or of a category's
// alphabetical section). An expansion is prepared once (tree, filters, name patterns, bitmaps)
// and carried out by one or more add calls that share a count through a macro variable.
//
// Progress is checked when the count reaches the low refresh (an expansion made for a refresh
// stops there), the high refresh and every multiple of the flood refresh (the macro
// "cb_warn_overflow" is asked whether to go on). A stopped expansion leaves the count at
// kStoppedCount, and every later add call answers -2011 at once.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ext/symstore/tags/tag_details.h"

namespace symstore {

inline constexpr int kStoppedCount = 100000;

struct ExpansionSettings {
    int low_refresh = 400;
    int high_refresh = 2000;
    // 0 or below: no checks at multiples.
    int flood_refresh = 8000;
    int tree_wid = -1;
    int tree_index = -1;
    uint32_t filter_flags_1 = 0xFFFFFFFF;
    uint32_t filter_flags_2 = 0xFFFFFFFF;
    std::string class_filter;
    std::string member_filter;
    std::string exception_name;
    int search_options = 0;
    bool in_refresh = false;
    // The class whose members are added; none while a category or section is expanded.
    bool in_class = false;
    std::string class_name;
    bool in_file = false;
    std::string in_file_name;
    int tag_file_id = 0;
};

// What an add call does with the count it read: go on, or stop with an answer.
struct CountCheck {
    bool stop = false;
    int answer = 0;
};

class TreeExpansion {
  public:
    // Reads the thresholds and search options from the macros' variables and keeps the rest.
    void Prepare(int tree_index, int tree_wid, bool in_refresh, std::string_view class_filter,
                 std::string_view member_filter, std::string_view exception_name,
                 uint32_t filter_flags_1, uint32_t filter_flags_2, int icons);

    // The three add functions; `count` is the count variable's value in and out.
    int AddMembersOf(std::string_view class_name, std::string_view in_file_name,
                     int tag_file_id, int* count);
    int AddMembersInCategory(int type_id, uint32_t mask, bool nzero,
                             std::string_view category, int* count);
    int AddMembersInSection(std::string_view prefix, int type_id, uint32_t mask, bool nzero,
                            std::string_view category, int* count);

  private:
    // Global tags follow: no class, no file, tag file id 0.
    void ExpandGlobals();
    // The node added for the tag (0 when it is left out) or the tree's error.
    int AddMember(const TagDetails& tag);
    bool PassesPattern(const std::string& pattern, const std::string& name) const;
    int MemberPicture(const TagDetails& tag, int picture) const;
    // The checks after a member was added: stop when a threshold says so.
    bool CheckThresholds(int count, std::string_view name);
    // Adds the tag and counts it when added: 0 to go on, else the answer that ends the
    // expansion (a tree error, or -2011 with the count set to kStoppedCount).
    int AddCounted(const TagDetails& tag, std::string_view name, int* count);
    bool WarnOverflow(int count, std::string_view name);

    ExpansionSettings settings_;
};

TreeExpansion& TheTreeExpansion();

}  // namespace symstore
