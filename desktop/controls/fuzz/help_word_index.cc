// Word indexes (".hdb") as the help viewer reads them: the header's tables, the words, pairs,
// occurrences and streams that queries in every mode walk, the narrowing of a term, the lists
// and the hit ranges of a topic. The input's first 8 bytes are replaced by the help file's
// stamp so that the index is taken as current.
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/file_info.h"
#include "desktop/controls/helpview/help_file.h"
#include "desktop/controls/helpview/help_word_index.h"
#include "desktop/controls/tests/help_file_writer.h"
#include "fuzz/replay.h"

namespace desktop {

namespace {

const char* const kQueries[] = {"file", "fil name", "name ", "File , x", "e"};

}  // namespace

NX_FUZZ_TARGET(const uint8_t* data, size_t size) {
    if (size > (size_t(1) << 20)) return 0;
    std::string dir = nx::fuzz::TempPath("nx_hdb_fuzz_XXXXXX");
    if (mkdtemp(dir.data()) == nullptr) return 0;
    const std::string help = dir + "/f.hlp", hdb = dir + "/f.hdb";
    HelpFileWriter w;
    w.topics = {{"One", "the file name\nx"}, {"Two", "file, name"}};
    FileDateTime stamp{};
    std::vector<uint8_t> index(data, data + size);
    if (w.Write(help) && GetFileDateTime(help.c_str(), &stamp) == 0) {
        const uint8_t s[8] = {uint8_t(stamp.milliseconds), uint8_t(stamp.milliseconds >> 8),
                              stamp.minute, stamp.hour, stamp.day, stamp.month,
                              uint8_t(stamp.year), uint8_t(stamp.year >> 8)};
        for (size_t i = 0; i < 8 && i < index.size(); ++i) index[i] = s[i];
        HelpViewState state;
        if (HelpFileWriter::WriteBytes(hdb, index) && OpenHelpFile(state, help) == 0 &&
            OpenHelpWordIndex(state) == 0 && ReadHelpTopicText(state, 0) == 0) {
            for (int32_t mode = 0; mode < 3; ++mode) {
                for (const char* q : kQueries) {
                    SetQuerySettings(state, mode, mode);
                    RunHelpQuery(state, q);
                    ListTermWords(state, 0, [](const std::string&, bool) {});
                    int32_t marks = 0;
                    ApplyWordSelection(state, 1, [&](bool* on) {
                        *on = (marks & 1) != 0;
                        return ++marks < 4;
                    });
                    ListMatchingTopics(state, [](std::string_view) {});
                    HelpHitRanges(state);
                    for (const HelpRange& r : state.hits)
                        if (r.start < 0 || r.end > state.text_length || r.start >= r.end)
                            __builtin_trap();
                }
            }
        }
    }
    unlink(hdb.c_str());
    unlink(help.c_str());
    rmdir(dir.c_str());
    return 0;
}

}  // namespace desktop
