// NameByIdCache: the names of one table's records by their id (files or classes), with where
// each record lies, so that showing many tags does not search the id index and read the record
// again for every tag (a lookup's tags name a few thousand files and classes in no order a
// one-entry cache could use).
//
// The entries hold only while the table is as it was when they were noted: each question gives
// the table's count of record changes (TableObject::RecordChanges), and a count other than the
// one the entries were noted under drops them all. So a record added, changed, moved or removed
// (under the same id or another) is read again, and a database opened again starts empty.
// At most kBytes of names and entries are held; past that an entry makes room for the next.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace symstore {

class NameByIdCache {
  public:
    static constexpr size_t kBytes = 1 << 20;

    struct Entry {
        std::string name;
        int32_t position = 0;  // of the record in its table
    };

    // The entry of `id` noted while the table's change count was `changes`, or null.
    const Entry* Find(int id, uint32_t changes);
    // Notes the name and position of the record of `id`, read at the change count `changes`
    // (a name too long to hold leaves the id unknown).
    void Note(int id, uint32_t changes, std::string_view name, int32_t position);

  private:
    // What an entry costs beside its name: the map's node and bucket.
    static constexpr size_t kEntryCost = 64;

    void Forget(int id);
    void Drop();

    std::unordered_map<int, Entry> entries_;
    uint32_t changes_ = 0;
    size_t bytes_ = 0;
};

}  // namespace symstore
