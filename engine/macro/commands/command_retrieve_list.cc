/*
 * Keeps a bounded deque of texts and a 1-based cursor, so cursor n reads lines_[n - 1]. Record
 * restarts the stepping that Previous and Next then continue. Both return pointers into the deque,
 * which stay good until Record drops that line.
 */
#include "engine/macro/commands/command_retrieve_list.h"

namespace engine {

void CommandRetrieveList::Record(std::string_view text) {
    // Cleared before the empty check, so even an empty text makes the next Previous start at the
    // latest line.
    stepped_ = false;
    if (text.empty()) return;
    if (lines_.empty() || lines_.back() != text) {
        lines_.emplace_back(text);
        if (lines_.size() > kMaxCommands) lines_.pop_front();
    }
    cursor_ = lines_.size();
}

const std::string* CommandRetrieveList::Previous() {
    if (lines_.empty()) return nullptr;
    if (!stepped_) {
        cursor_ = lines_.size();
    } else if (cursor_ <= 1) {
        cursor_ = lines_.size();
    } else {
        --cursor_;
    }
    stepped_ = true;
    return &lines_[cursor_ - 1];
}

const std::string* CommandRetrieveList::Next() {
    if (lines_.empty()) return nullptr;
    cursor_ = cursor_ >= lines_.size() ? 1 : cursor_ + 1;
    stepped_ = true;
    return &lines_[cursor_ - 1];
}

namespace {

// The command line's one retrieve list.
CommandRetrieveList g_retrieve_list;

}  // namespace

CommandRetrieveList& TheRetrieveList() {
    return g_retrieve_list;
}

}  // namespace engine
