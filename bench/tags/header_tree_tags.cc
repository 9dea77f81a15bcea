/*
 * Makes up a fixed list of tags whose spread over files, folders, kinds and names imitates a
 * header tree. Words are joined into folder names and into pools of names; then every file is
 * given a tag count and a path, and is filled with runs of tags drawn from the pools. One random
 * engine feeds all of these steps, so adding, removing or moving a single draw changes whatever is
 * generated after it. The tags come out file by file, exactly kHeaderTreeTags of them.
 */
#include "bench/tags/header_tree_tags.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <string>

namespace tags_bench {

namespace {

using symstore::TagInput;

// Kinds as the tag library numbers them (tag_types.h).
enum Kind : int32_t {
    // Make writes these numbers into type_id as they stand, so the gaps in them must stay.
    kFunction = 1,
    kPrototype = 2,
    kMacro = 3,
    kTypedef = 4,
    kGlobalVariable = 5,
    kStruct = 6,
    kEnumerator = 7,
    kEnum = 8,
    kUnion = 10,
    kMember = 16,
};

// Entries need not differ: "attr" stands here twice and so is drawn about twice as often as its
// neighbours.
constexpr const char* kWords[] = {
    "ip",     "tcp",    "nf",      "conntrack", "sock",   "addr",   "buf",    "len",    "flags",
    "info",   "ctl",    "dev",     "irq",       "page",   "fs",     "inode",  "file",   "mode",
    "mask",   "ecn",    "nfs",     "fh",        "attr",   "xattr",  "stat",   "time",   "spec",
    "sig",    "action", "set",     "get",       "max",    "min",    "type",   "id",     "port",
    "proto",  "hdr",    "data",    "count",     "entry",  "list",   "head",   "node",   "ops",
    "lock",   "mutex",  "cond",    "thread",    "key",    "val",    "pos",    "off",    "size",
    "cap",    "ring",   "queue",   "tx",        "rx",     "ether",  "vlan",   "gre",    "udp",
    "icmp",   "ipv6",   "route",   "link",      "neigh",  "rule",   "chain",  "table",  "match",
    "target", "hook",   "mark",    "zone",      "nat",    "snd",    "pcm",    "usb",    "hid",
    "input",  "event",  "kbd",     "drm",       "gem",    "fb",     "video",  "v4l2",   "cec",
    "dma",    "ioctl",  "cmd",     "arg",       "res",    "req",    "resp",   "status", "err",
    "code",   "str",    "wchar",   "locale",    "iter",   "alloc",  "traits", "basic",  "string",
    "vector", "map",    "pair",    "tuple",     "ref",    "ptr",    "unique", "shared", "hash",
    "func",   "bind",   "mem",     "fn",        "result", "enable", "is",     "same",   "decay",
    "remove", "cv",     "pointer", "pthread",   "attr",   "sched",  "param",  "cpu",    "clock",
    "timer",  "signal", "wait",    "pid",       "uid",    "gid",    "fd",     "poll",   "epoll",
    "mmap",   "prot",   "shm",     "msg",       "sem",    "ipc",    "rlimit", "rusage", "tm",
};

// Members many structs share, as in real headers.
constexpr const char* kCommonMembers[] = {
    "next", "prev",  "flags", "len",   "type",  "data",     "size",  "count", "reserved",
    "pad",  "__pad", "id",    "name",  "value", "version",  "state", "mode",  "mask",
    "addr", "port",  "index", "start", "end",   "reserved1", "priv", "ops",   "key",
};

// Changes only a to z, whatever the locale; digits and underscores stay, so "v4l2_buf" gives
// "V4L2_BUF".
std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return text;
}

// Good for one Generate call: a second on the same object would append to the lists and go on from
// the engine's current state, giving other tags.
class HeaderTreeGenerator {
public:
    // The words must exist before folders and pools, which are built from them, and both of those
    // before the loop, which draws from them.
    std::vector<TagInput> Generate() {
        MakeWords();
        MakeFolders();
        MakePools();
        const std::vector<int> counts = TagsPerFile();
        std::vector<TagInput> tags;
        tags.reserve(kHeaderTreeTags);
        std::set<std::string> used_files;
        for (size_t f = 0; f < counts.size(); ++f) {
            const std::string file = FileName(f, used_files);
            AddFileTags(file, counts[f], tags);
        }
        return tags;
    }

private:
    // Gives 0 to n - 1; n must not be 0, so no list may be empty when it is drawn from. The
    // remainder favours low results slightly, which does not matter for lists this short against
    // 32 random bits.
    uint32_t Below(uint32_t n) { return uint32_t(random_() % n); }
    bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random_) < p; }
    // Half the words are the common ones above, half made of syllables (as the many names of
    // drivers, protocols and libraries are), so that names and their prefixes spread as in a
    // real tree.
    const std::string& Word() {
        // Both lists get half of the draws, so a word of the much shorter common list turns up far
        // more often than a made one.
        if (Chance(0.5)) return common_words_[Below(uint32_t(common_words_.size()))];
        return made_words_[Below(uint32_t(made_words_.size()))];
    }
    void MakeWords() {
        static constexpr const char* kSyllables[] = {
            "ka", "lo", "mi", "nu", "pe", "ra", "si", "to", "vu", "xe", "ze", "bo", "di",
            "fa", "gu", "he", "ji", "qo", "wy", "ct", "dr", "st", "ng", "pl", "tr", "sk"};
        for (const char* word : kWords) common_words_.push_back(word);
        // Two or three syllables of two letters each, so "kalo" or "kalomi". Repeats are kept.
        for (int i = 0; i < 4000; ++i) {
            std::string word;
            for (int n = 2 + int(Below(2)); n > 0; --n)
                word += kSyllables[Below(std::size(kSyllables))];
            made_words_.push_back(word);
        }
    }

    std::string LowerName(int words) {
        std::string name = Word();
        for (int k = 1; k < words; ++k) name += "_" + Word();
        return name;
    }

    void MakeFolders() {
        folders_ = {"/usr/include",
                    "/usr/include/linux",
                    "/usr/include/linux/netfilter",
                    "/usr/include/linux/netfilter_ipv4",
                    "/usr/include/linux/netfilter_ipv6",
                    "/usr/include/x86_64-linux-gnu/bits",
                    "/usr/include/x86_64-linux-gnu/sys",
                    "/usr/include/x86_64-linux-gnu/asm",
                    "/usr/include/asm-generic",
                    "/usr/include/c++/12/bits",
                    "/usr/include/c++/12",
                    "/usr/include/sound",
                    "/usr/include/drm",
                    "/usr/include/rdma",
                    "/usr/include/scsi",
                    "/usr/include/net",
                    "/usr/include/netinet",
                    "/usr/include/rpc"};
        // New folders can become parents in their turn, which is how the tree gets deeper. A path
        // made twice is kept and merely drawn more often, since FileName sees to it that files
        // differ.
        while (folders_.size() < 420) {
            const std::string& parent = folders_[Below(uint32_t(folders_.size()))];
            // Limits the depth: a parent may have at most five slashes, so no folder has more than
            // six. "/usr/include/linux/netfilter" has four, so it can have children and
            // grandchildren, but no deeper ones.
            if (std::count(parent.begin(), parent.end(), '/') > 5) continue;
            // The new path is complete before push_back may move the vector's storage, so using
            // the reference to the parent here is sound.
            folders_.push_back(parent + "/" + LowerName(1 + int(Below(2))));
        }
    }

    // Names drawn per kind: a few thousand that many files share, then a long tail.
    void MakePools() {
        // Order matters in each pool, because Pick treats the front as the shared names. Repeats
        // are kept. Here two to four words are joined, so "nf_hook" may end up as "__NF_HOOK17".
        for (int i = 0; i < 250'000; ++i) {
            std::string name = Upper(LowerName(2 + int(Below(3))));
            if (Chance(0.3)) name = "__" + name;
            if (Chance(0.2)) name += std::to_string(Below(64));
            macros_.push_back(name);
        }
        for (int i = 0; i < 100'000; ++i) {
            std::string name = LowerName(1 + int(Below(3)));
            if (Chance(0.25)) name = "__" + name;
            functions_.push_back(name);
        }
        for (int i = 0; i < 30'000; ++i) structs_.push_back(LowerName(2 + int(Below(2))));
        for (int i = 0; i < 8'000; ++i) enums_.push_back(LowerName(1 + int(Below(2))) + "_e");
        for (int i = 0; i < 60'000; ++i) members_.push_back(LowerName(Chance(0.2) ? 1 : 2));
    }

    // From a pool: now and then one of its first names (log-uniform over ranks 20 to 20,000,
    // so no name towers over all), else any.
    const std::string& Pick(const std::vector<std::string>& pool, double shared) {
        if (Chance(shared)) {
            // With a head of 20,000, u = 0.3 gives rank 19 and u = 0.65 about 624, so half of the
            // shared draws fall on roughly the first 625 names. A smaller pool is its own head.
            // The pool must not be empty, or the rank less one would wrap round.
            const double head = std::min<double>(20'000, double(pool.size()));
            const double u = std::uniform_real_distribution<double>(0.3, 1)(random_);
            const auto rank = size_t(std::pow(head, u));
            // The cap keeps the index inside the pool even if the power rounds up.
            return pool[std::min(rank, pool.size()) - 1];
        }
        return pool[Below(uint32_t(pool.size()))];
    }

    // Most files hold a few dozen tags, some thousands (log-normal), summing to the total.
    std::vector<int> TagsPerFile() {
        std::lognormal_distribution<double> spread(0.0, 1.3);
        std::vector<double> weights(kHeaderTreeFiles);
        double sum = 0;
        for (double& w : weights) sum += (w = spread(random_));
        std::vector<int> counts(kHeaderTreeFiles);
        int total = 0;
        // Cutting each share down to a whole number loses up to one tag a file, while the minimum
        // of one adds some, so the total is seldom right yet.
        for (size_t f = 0; f < counts.size(); ++f)
            total += counts[f] = std::max(1, int(weights[f] / sum * kHeaderTreeTags));
        // Goes round the files adding or taking one tag at a time: if 4,000 are missing, the first
        // 4,000 files get one more each. A file with one tag is never reduced. The loop ends
        // because the goal is larger than the number of files.
        for (size_t f = 0; total != kHeaderTreeTags; f = (f + 1) % counts.size()) {
            const int step = total < kHeaderTreeTags ? 1 : (counts[f] > 1 ? -1 : 0);
            counts[f] += step;
            total += step;
        }
        return counts;
    }

    // Unique names; the first sixteen files are eight pairs that differ only in case.
    std::string FileName(size_t f, std::set<std::string>& used) {
        static constexpr const char* kCaseTwins[] = {
            "linux/netfilter_ipv4/ipt_ECN.h", "linux/netfilter_ipv4/ipt_ecn.h",
            "linux/netfilter_ipv4/ipt_TTL.h", "linux/netfilter_ipv4/ipt_ttl.h",
            "linux/netfilter_ipv6/ip6t_HL.h", "linux/netfilter_ipv6/ip6t_hl.h",
            "linux/netfilter/xt_CONNMARK.h",  "linux/netfilter/xt_connmark.h",
            "linux/netfilter/xt_DSCP.h",      "linux/netfilter/xt_dscp.h",
            "linux/netfilter/xt_MARK.h",      "linux/netfilter/xt_mark.h",
            "linux/netfilter/xt_RATEEST.h",   "linux/netfilter/xt_rateest.h",
            "linux/netfilter/xt_TCPMSS.h",    "linux/netfilter/xt_tcpmss.h",
        };
        std::string name;
        // These paths need no check against the used ones: they differ from each other and are
        // handed out first, as Generate counts f up from 0.
        if (f < std::size(kCaseTwins)) {
            name = std::string("/usr/include/") + kCaseTwins[f];
        } else {
            // Draws again until the path is new. Two files under one path would merge in a
            // database, and their lines would no longer ascend.
            do {
                name = folders_[Below(uint32_t(folders_.size()))] + "/" +
                       LowerName(1 + int(Below(3))) + (Chance(0.95) ? ".h" : "");
            } while (used.count(name));
        }
        used.insert(name);
        return name;
    }

    TagInput Make(const std::string& name, int32_t kind, const std::string& file, int* line,
                  const std::string& klass = "") {
        TagInput tag;
        tag.name = name;
        tag.type_id = kind;
        tag.file_name = file;
        *line += 1 + int(Below(kind == kMacro || kind == kMember ? 3 : 12));
        tag.line = *line;
        tag.class_name = klass;
        if (kind == kPrototype || kind == kFunction) {
            tag.has_signature = true;
            // The byte 1 parts the return type from the argument list.
            static constexpr const char* kSignatures[] = {
                "int\x01" "(int __fd, void *__buf, size_t __nbytes)",
                "void\x01" "(void)",
                "extern int\x01" "(const char *__restrict __format, ...)",
                "static inline __u32\x01" "(const struct sk_buff *skb)",
                "char *\x01" "(char *__dest, const char *__src)",
            };
            tag.signature = kSignatures[Below(std::size(kSignatures))];
        }
        return tag;
    }

    // Runs of tags as a header holds them until the file has `count`.
    void AddFileTags(const std::string& file, int count, std::vector<TagInput>& tags) {
        const size_t end = tags.size() + size_t(count);
        int line = 0;
        // Drops whatever goes past the file's count, so a run can be cut short: a file of one tag
        // may hold a struct without its members. Dropped tags have still used up random draws.
        auto add = [&](TagInput tag) {
            if (tags.size() < end) tags.push_back(std::move(tag));
        };
        while (tags.size() < end) {
            // The limits below are shares of runs, not of tags: 36 in 100 runs are macros with 1
            // to 12 tags, while 22 are structs or unions with 2 to 9, the type itself included.
            const uint32_t block = Below(100);
            if (block < 36) {  // macros
                for (int n = 1 + int(Below(12)); n > 0; --n)
                    add(Make(Pick(macros_, 0.3), kMacro, file, &line));
            } else if (block < 56) {  // prototypes, now and then a definition
                for (int n = 1 + int(Below(6)); n > 0; --n) {
                    const std::string& name = Pick(functions_, 0.2);
                    add(Make(name, Chance(0.08) ? kFunction : kPrototype, file, &line));
                }
            } else if (block < 78) {  // a struct or union with its members
                const std::string& klass = Pick(structs_, 0.15);
                add(Make(klass, Chance(0.9) ? kStruct : kUnion, file, &line));
                for (int n = 1 + int(Below(8)); n > 0; --n) {
                    // Drawn even when the member's name then comes from the pool, which happens 92
                    // times in 100.
                    const char* common = kCommonMembers[Below(std::size(kCommonMembers))];
                    add(Make(Chance(0.08) ? std::string(common) : Pick(members_, 0.1), kMember,
                             file, &line, klass));
                }
            } else if (block < 86) {  // an enum with its enumerators
                // The enumerators take this name as their class and their own names from the macro
                // pool, so an enumerator can be called the same as a macro.
                const std::string& klass = Pick(enums_, 0.1);
                add(Make(klass, kEnum, file, &line));
                for (int n = 2 + int(Below(9)); n > 0; --n)
                    add(Make(Pick(macros_, 0.05), kEnumerator, file, &line, klass));
            } else if (block < 95) {
                // Built on a struct's name, so a typedef often shares its prefix with a struct, as
                // "sock_addr_t" does with "sock_addr".
                add(Make(Pick(structs_, 0.2) + "_t", kTypedef, file, &line));
            } else {
                add(Make(Pick(functions_, 0.1), kGlobalVariable, file, &line));
            }
        }
    }

    std::mt19937 random_{8332};
    std::vector<std::string> common_words_, made_words_;
    std::vector<std::string> folders_;
    // Pick returns references into these, so they must not change once tags are being made.
    std::vector<std::string> macros_, functions_, structs_, enums_, members_;
};

}  // namespace

// A new generator for each call starts again from the seed with empty lists, which is what makes
// the calls agree.
std::vector<symstore::TagInput> HeaderTreeTags() { return HeaderTreeGenerator().Generate(); }

}  // namespace tags_bench
