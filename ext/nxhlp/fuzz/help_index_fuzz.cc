// Any bytes as an index file: the header reader and the chain reader either refuse them with
// an error code or give help files and keywords that lie inside the bytes, and the search
// lines name only listed help files.
#include <cstdint>
#include <string_view>
#include <vector>

#include "ext/nxhlp/help_index_file.h"
#include "ext/nxhlp/hit_list.h"
#include "fuzz/replay.h"

NX_FUZZ_TARGET(const uint8_t* data, size_t size) {
    using namespace nxhlp;
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    HelpFileList names;
    ParseHelpFileNames(file, &names);
    HelpIndexHeader header;
    if (ParseHelpIndexHeader(file, &header) != 0) return 0;
    std::vector<IndexedKeyword> keywords;
    for (int32_t offset : header.offsets) {
        if (ParseChainRecord(file, offset, header.files.size(), &keywords) != 0) continue;
        for (const IndexedKeyword& k : keywords) {
            if (k.help_file >= header.files.size()) __builtin_trap();
            if (k.keyword.empty()) continue;
            HitLines(keywords, header.files, k.keyword.substr(0, 1), false);
            HitLines(keywords, header.files, k.keyword, true);
        }
    }
    return 0;
}
