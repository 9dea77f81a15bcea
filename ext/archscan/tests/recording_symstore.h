// A stand-in for the tag library behind the class walker: every call recorded as the library
// received it, instances and tags numbered from 1 in the order made, instances found again by
// name, type and class. And a stand-in editor that keeps the messages shown. Install() puts
// both in place for the scope of a test; a fresh Recording starts empty.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "api/api_slots.h"
#include "api/nxapi.h"
#include "api/testing/stand_in_api_table.h"
#include "ext/archscan/symstore_calls.h"

namespace class_test {

struct TagCall {
    std::string name;
    int type = 0;
    std::string file;
    int line = 0;
    std::string class_name;
    int flags = 0;
    bool has_signature = false;
    std::string signature;
    bool operator==(const TagCall&) const = default;
};

struct InstanceCall {
    int id = 0;
    std::string name, type, class_name, arguments, file;
    bool has_arguments = false;
};

struct ReferenceCall {
    int to = 0, by = 0;
    std::string ref_file;
    int kind = 0;
    std::string file;
    int line = 0;
};

struct Recording {
    std::vector<TagCall> tags;
    std::vector<InstanceCall> instances;
    std::vector<ReferenceCall> references;
    std::vector<std::pair<std::string, std::string>> parents;  // SetInheritance calls
    std::vector<std::string> messages;
    int next_id = 1;
    int fail_tags_from = 0;  // the n-th tag call (from 1) and later answer -3911

    static Recording*& Current() {
        static Recording* current = nullptr;
        return current;
    }

    // The file of the instance of that name and type made with a file ("" when none).
    std::string FileOf(const std::string& name, const std::string& type) const {
        for (const InstanceCall& i : instances)
            if (i.name == name && i.type == type && !i.file.empty()) return i.file;
        return "";
    }

    // Instances with the name and type (and class, when given), or -3901.
    int Match(const char* name, const char* type, const char* class_name, bool exact) const {
        for (const InstanceCall& i : instances) {
            auto same = [&](const std::string& a, const char* b) {
                if (b == nullptr) return true;
                if (exact) return a == b;
                return a.size() == std::strlen(b) && strncasecmp(a.c_str(), b, a.size()) == 0;
            };
            if (same(i.name, name) && i.type == (type ? type : "") &&
                same(i.class_name, class_name))
                return i.id;
        }
        return -3901;
    }

    // The calls go to this recording until the scope ends.
    struct Scope {
        explicit Scope(Recording& r) {
            Current() = &r;
            archscan::SymstoreCalls& calls = archscan::BoundSymstore();
            calls.insert_instance = &InsertInstance;
            calls.match_instance = &MatchInstance;
            calls.insert_reference = &InsertReference;
            calls.insert_simple = &InsertSimple;
            calls.set_inheritance = &SetInheritance;
            static ApiFunction table[kApiTableSlots] = {};
            stand_in::PutMemoryCalls(table);
            stand_in::PutApi(table, "NXMESSAGE", &Message);
            NXAPI_INIT(table);
        }
        ~Scope() {
            archscan::BoundSymstore() = {};
            Current() = nullptr;
        }
    };

  private:
    static std::string Text(const char* text) { return text ? text : ""; }
    static int InsertInstance(char* name, char* type, int, char* class_name, char* arguments,
                              char* file, int) {
        Recording& r = *Current();
        r.instances.push_back({r.next_id, Text(name), Text(type), Text(class_name), Text(arguments),
                               Text(file), arguments != nullptr});
        return r.next_id++;
    }
    static int MatchInstance(char* name, char* type, int, char* class_name, char*, char*, int,
                             int case_sensitive) {
        return Current()->Match(name, type, class_name, case_sensitive != 0);
    }
    static int InsertReference(int to, int by, char* ref_file, int kind, char* file, int line) {
        Current()->references.push_back({to, by, Text(ref_file), kind, Text(file), line});
        return 0;
    }
    static int InsertSimple(char* name, int type, char* file, int line, char* class_name, int flags,
                            char* signature) {
        Recording& r = *Current();
        r.tags.push_back({Text(name), type, Text(file), line, Text(class_name), flags,
                          signature != nullptr, Text(signature)});
        if (r.fail_tags_from > 0 && int(r.tags.size()) >= r.fail_tags_from) return -3911;
        return r.next_id++;
    }
    static int SetInheritance(char* class_name, char* parents) {
        Current()->parents.emplace_back(Text(class_name), Text(parents));
        return 0;
    }
    static void Message(const char* text) {
        if (Current()) Current()->messages.emplace_back(text);
    }
};

}  // namespace class_test
