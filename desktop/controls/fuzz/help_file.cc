// Help files as the viewer opens them: the trailer and the nine tables, every entry and string
// they point to, each topic's text read and taken apart into items, and each picture read,
// unpacked and classified. Nothing may read or write outside what was read from the file.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "desktop/controls/helpview/help_file.h"
#include "desktop/controls/helpview/help_topic_text.h"
#include "desktop/controls/pictures/bitmap_file_format.h"
#include "fuzz/replay.h"

namespace desktop {

namespace {

constexpr int32_t kMaxTopics = 64;
constexpr int32_t kMaxPictures = 8;

std::string WriteTemporary(const uint8_t* data, size_t size) {
    std::string path = nx::fuzz::TempPath("nx_help_fuzz_XXXXXX");
    const int fd = mkstemp(path.data());
    if (fd < 0) return {};
    const bool ok = write(fd, data, size) == ssize_t(size);
    close(fd);
    if (!ok) {
        unlink(path.c_str());
        return {};
    }
    return path;
}

void WalkTopic(HelpViewState& state, int32_t topic) {
    if (ReadHelpTopicText(state, topic) != 0) return;
    const HelpTables& t = state.tables;
    (void)t.TopicTitle(topic).size();
    int32_t pos = 0;
    for (;;) {
        const HelpTextItem item = NextHelpTextItem(state.text.data(), state.text_length, pos);
        if (item.kind == HelpItemKind::kEnd) break;
        if (item.next <= pos || item.next > state.text_length) __builtin_trap();
        if (item.kind == HelpItemKind::kStyle) (void)t.StyleFace(item.number).size();
        if (item.kind == HelpItemKind::kFormat) (void)t.Format(item.number).tab_count;
        if (item.kind == HelpItemKind::kLink) (void)t.Link(item.number).topic;
        pos = item.next;
    }
}

}  // namespace

NX_FUZZ_TARGET(const uint8_t* data, size_t size) {
    if (size > (size_t(1) << 20)) return 0;
    const std::string path = WriteTemporary(data, size);
    if (path.empty()) return 0;
    HelpViewState state;
    if (OpenHelpFile(state, path) == 0) {
        const HelpTables& t = state.tables;
        for (int32_t i = 0; i < t.Count(kHelpKeywords); ++i) (void)t.KeywordName(i).size();
        for (int32_t i = 0; i < t.Count(kHelpStyles); ++i) (void)t.StyleFace(i).size();
        for (int32_t i = 0; i < t.Count(kHelpTopics) && i < kMaxTopics; ++i) WalkTopic(state, i);
        for (int32_t i = 0; i < t.Count(kHelpPictures) && i < kMaxPictures; ++i) {
            std::vector<uint8_t> image;
            if (UnpackHelpPicture(state, i, &image) == 0)
                (void)ClassifyPictureData(image.data(), int64_t(image.size()));
        }
    }
    CloseHelpFile(state);
    unlink(path.c_str());
    return 0;
}

}  // namespace desktop
