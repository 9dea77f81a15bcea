/*
 * Reduces a line's bytes to the form in which two lines are compared. Normalize has the editor
 * expand tabs when that is asked for and the line holds one, then hands the bytes to
 * NormalizeExpandedText, which edits them in place and needs no editor.
 */
#include "ext/nxvcs/line_normalizer.h"

#include <algorithm>

#include "api/nxapi.h"
#include "ext/nxvcs/comparison_options.h"

namespace nxvcs {

void NormalizeExpandedText(Bytes& text, uint32_t options) {
    if (options & kDropAllBlanks) {
        std::erase_if(text, [](uint8_t c) { return c == ' ' || c == '\0'; });
    } else {
        if (options & kStripTrailingBlanks) {
            while (!text.empty() && text.back() == ' ') text.pop_back();
        }
        // On a text of blanks alone find_if gives end(), so the erase empties it.
        if (options & kStripLeadingBlanks) {
            const auto first = std::find_if(text.begin(), text.end(), [](uint8_t c) { return c != ' '; });
            text.erase(text.begin(), first);
        }
    }
    if (options & kFoldCase) {
        for (uint8_t& c : text)
            if (c >= 'a' && c <= 'z') c = static_cast<uint8_t>(c - 'a' + 'A');
    }
    text.push_back('\0');
}

void LineNormalizer::Normalize(Bytes& destination, const uint8_t* source, int32_t length,
                               uint32_t options) {
    const char* text = reinterpret_cast<const char*>(source);
    destination.clear();
    if ((options & kExpandTabs) && std::find(source, source + length, '\t') != source + length) {
        // Measure first: the editor writes the whole expansion, so the room must be known.
        int32_t expanded_length = 0;
        NXEXPANDTABS(0, nullptr, &expanded_length, text, length, 1, -1, 'e');
        // A negative measured length falls through to the unexpanded bytes: the line is still
        // normalised, with its tabs kept.
        if (expanded_length >= 0) {
            expanded_.resize(static_cast<size_t>(expanded_length) + 1);
            int32_t written = 0;
            NXEXPANDTABS(0, reinterpret_cast<char*>(expanded_.data()), &written, text, length, 1, -1,
                         'e');
            // Keeps the copy below inside the scratch buffer whatever count the editor reports.
            written = std::clamp(written, 0, expanded_length);
            destination.assign(expanded_.begin(), expanded_.begin() + written);
            NormalizeExpandedText(destination, options);
            return;
        }
    }
    destination.assign(source, source + length);
    NormalizeExpandedText(destination, options);
}

void LineNormalizer::Release() {
    // Swapping with an empty vector gives up the capacity, which clear() would keep.
    Bytes().swap(expanded_);
}

}  // namespace nxvcs
