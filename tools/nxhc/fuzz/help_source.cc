// Any bytes as a help source: the compiler either names a fault or lays out a book whose every
// keyword and link leads to a topic it has and to a place inside that topic's text.
#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz/replay.h"
#include "tools/nxhc/help_book_image.h"
#include "tools/nxhc/help_source.h"

NX_FUZZ_TARGET(const uint8_t* data, size_t size) {
    nxhc::HelpBook book;
    if (!nxhc::ReadHelpSource(std::string_view(reinterpret_cast<const char*>(data), size), &book)
             .empty())
        return 0;
    const auto inside = [&](const nxhc::HelpBookPlace& p) {
        return p.topic >= 0 && size_t(p.topic) < book.topics.size() && p.offset >= 0 &&
               size_t(p.offset) <= book.topics[size_t(p.topic)].text.size();
    };
    for (const nxhc::HelpBookKeyword& k : book.keywords)
        if (!inside(k.place)) __builtin_trap();
    for (const nxhc::HelpBookPlace& l : book.links)
        if (!inside(l)) __builtin_trap();
    if (book.contents_keyword < 0 || size_t(book.contents_keyword) >= book.keywords.size())
        __builtin_trap();
    std::vector<uint8_t> file;
    nxhc::LayOutHelpBook(book, &file);
    return 0;
}
