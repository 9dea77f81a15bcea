// Loads an arbitrary file lazily through a three-node cache and reads it back: line by line
// from the top, and by going to the last line. The lines must give back the file's bytes.
//
// Input: byte 0 options (bit 0 fixed records of byte 1 % 40 + 1 bytes, bit 1 keep a final
// Ctrl-Z, bit 2 line ends given as LF, bit 3 read everything at load, bit 4 expand tabs to
// byte 1 % 9 + 1 columns when the lines are not records), byte 1 the record length or tab width,
// byte 2 how many times the rest is repeated (1..64, so that small inputs reach across chunks),
// then the text.
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "engine/storage/block_cache.h"
#include "engine/storage/lazy_load.h"
#include "engine/storage/line_walk.h"
#include "engine/storage/text_store.h"
#include "fuzz/replay.h"
#include "platform/os/os_file.h"
#include "platform/os/os_path.h"

namespace engine {

namespace {

void Require(bool ok) {
    if (!ok) std::abort();
}

// The line at `position` with all its pieces.
std::string Line(BlockCache& cache, const LinePosition& position, TextStore& store) {
    std::string text;
    int32_t block = position.block, k = -position.line_index, offset = position.line_offset;
    for (;;) {
        BlockNode* node;
        Require(GetBlock(cache, block, store, &node) == 0);
        BlockImage image = node->view(cache.sizes().area_size);
        text.append(reinterpret_cast<const char*>(image.text()) + offset, image.entry_length(k));
        if (k != image.entry_count() - 1 || !image.continues()) return text;
        block = cache.Entry(block).next;
        k = offset = 0;
    }
}

// The text with tabs expanded, columns counted from each line's start.
std::string ExpandTabs(const std::string& text, uint32_t width, char eol) {
    std::string out;
    uint32_t column = 0;
    for (char c : text) {
        if (c == '\t') {
            for (uint32_t n = width - column % width; n > 0; --n, ++column) out += ' ';
            continue;
        }
        out += c;
        column = c == eol ? 0 : column + 1;
    }
    return out;
}

}  // namespace

NX_FUZZ_TARGET(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const uint8_t options = data[0];
    const int32_t record_length = (options & 1) ? data[1] % 40 + 1 : 0;
    const uint32_t tab_width = (options & 16) && record_length == 0 ? data[1] % 9 + 1 : 0;
    const int repeat = data[2] % 64 + 1;
    std::string text;
    for (int i = 0; i < repeat; ++i) text.append(reinterpret_cast<const char*>(data + 3), size - 3);

    std::string name = nx::fuzz::TempPath("nx_fuzz_load_" + std::to_string(getpid()));
    int fd = OsOpenFile(
        name.c_str(), {OsAccess::kReadWrite, OsDisposition::kReplaceOrCreate, OsShare::kDenyNone});
    Require(fd >= 0 && OsWrite(fd, text.data(), int64_t(text.size())) == int64_t(text.size()));

    BlockCache cache;
    BlockSizes sizes = ChooseBlockSizes(0);
    Require(cache.Init(sizes, 3 * int64_t(sizes.node_size)) == 0);
    TextStore store;
    store.source_handle = fd;
    store.record_length = record_length;
    store.keep_final_ctrl_z = (options & 2) ? 1 : 0;
    store.load_tab_width = tab_width;
    LoadOptions load;
    load.line_ends_given = (options & 4) != 0;
    if (load.line_ends_given) store.first_line_end = store.last_line_end = 10;
    load.read_all = (options & 8) != 0;
    LinePosition position;
    Require(LoadBufferFile(cache, &position, store, load) == 0);
    OsDeleteFile(name.c_str());

    if (record_length == 0 && !store.keep_final_ctrl_z && !text.empty() && text.back() == 26) {
        text.pop_back();
    }
    if (tab_width > 0) text = ExpandTabs(text, tab_width, char(store.last_line_end));
    Require(store.size == int64_t(text.size()));

    // From the top: line 0 is the last line-end byte, then the file's bytes line by line.
    std::string joined;
    InitPositionAtBufferStart(&position, store);
    Require(Line(cache, position, store) == std::string(1, char(store.last_line_end)));
    int32_t lines = 0;
    std::string last;
    while (NextLine(cache, &position, store) == 0) {
        last = Line(cache, position, store);
        Require(position.line_number == ++lines);
        if (record_length > 0) {
            Require(last.size() <= size_t(record_length));
        } else {
            size_t end = last.find(char(store.last_line_end));
            Require(end == std::string::npos || end == last.size() - 1);
        }
        joined += last;
        Require(joined.size() <= text.size());
    }
    Require(joined == text);
    std::string why;
    Require(cache.CheckInvariants(&why));

    // The last line again, from a fresh load that has read nothing yet.
    LinePosition bottom;
    Require(GotoBottom(cache, &bottom, store) == 0);
    Require(bottom.line_number == lines);
    if (lines > 0) Require(Line(cache, bottom, store) == last);
    FreeBufferText(cache, store);
    return 0;
}

}  // namespace engine
