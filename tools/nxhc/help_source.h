// The help source: the text form in which the editor's own help is written, and its reading
// into a HelpBook (topics of coded text, keywords and links) that help_book_image.h lays out in
// the viewer's file format.
//
// A source is lines of text:
//
//   # a comment              (only in the first column)
//   @contents NAME           the keyword whose topic the "contents" request shows (default:
//                            the first topic's title, added as a keyword)
//   @topic TITLE             starts a topic; topics are numbered in source order
//   @keyword NAME            a keyword leading to the current topic, at the current place
//   @heading TEXT            a heading line in the heading style
//   KEY<TAB>TEXT             a row of a two-column table: KEY in bold, TEXT beside it, the
//                            lines of a long TEXT wrapping under TEXT
//   TEXT                     running text: lines up to a blank line, a row or a directive are
//                            one paragraph, joined with blanks
//   (a blank line)           ends a paragraph and stands as a blank line
//
// Inside TEXT, "[[Title]]" or "[[shown text|Title]]" is a hypertext link to the topic with that
// title. A topic titled "Index" listing every keyword as a link is added at the end.
//
// Topic text uses the viewer's coding: byte 1 and a letter start a code, byte 10 ends a
// paragraph, byte 9 moves to the next tab stop. Every number of a code is followed by a blank,
// which the viewer consumes with it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nxhc {

// The styles and paragraph formats the compiled text refers to (help_book_image.cc defines
// them in this order).
enum HelpBookStyle : int32_t { kBodyStyle, kHeadingStyle, kLinkStyle, kKeyStyle };
enum HelpBookFormat : int32_t { kBodyFormat, kRowFormat };

struct HelpBookTopic {
    std::string title;
    std::string text;  // coded
};
struct HelpBookPlace {
    int32_t topic = 0;
    int32_t offset = 0;  // byte offset in the topic's coded text
};
struct HelpBookKeyword {
    std::string name;
    HelpBookPlace place;
};

struct HelpBook {
    std::vector<HelpBookTopic> topics;
    std::vector<HelpBookKeyword> keywords;  // sorted by name without regard to case
    std::vector<HelpBookPlace> links;       // link n of the text leads here
    int32_t contents_keyword = 0;           // index into keywords
};

// Reads a source into `book`: an empty text on success, else "LINE: message" for the first
// fault (a directive without its argument, text before the first topic, a link to a title no
// topic has, a duplicate topic title, an unknown @contents keyword, no topic at all).
std::string ReadHelpSource(std::string_view source, HelpBook* book);

}  // namespace nxhc
