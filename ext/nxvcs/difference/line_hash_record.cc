/*
 * Builds a buffer's fingerprints line by line, from the bytes under the read cursor or from each
 * line's text, normalised if asked. Both builders go to the line before the start, so that the
 * loop's first advance lands on the start line. Both fill a local record that reaches the caller
 * only when complete, so running out of memory leaves no partial record.
 */
#include "ext/nxvcs/difference/line_hash_record.h"

#include <new>

#include "api/nxapi.h"
#include "ext/nxvcs/comparison_options.h"
#include "ext/nxvcs/difference/line_fingerprint.h"
#include "ext/nxvcs/editor_text.h"

namespace nxvcs {
namespace {

template <typename T>
void GrowInSteps(std::vector<T>& array) {
    // Reserving before a push_back on a full array replaces the vector's own growth with fixed
    // steps, which limits unused capacity but reallocates more often in large buffers.
    if (array.size() == array.capacity()) array.reserve(array.capacity() + kHashGrowthLines);
}

int32_t FirstLine(int32_t start_line) {
    return start_line <= 1 ? 1 : start_line;
}

}  // namespace

int HashBufferFast(std::unique_ptr<LineHashRecord>& record, int32_t view, int32_t* line_count,
                   int32_t start_line) {
    record.reset();
    *line_count = 0;
    CurrentViewScope keep_view;
    try {
        auto built = std::make_unique<LineHashRecord>();
        MakeViewCurrent(view);
        GoToLine(FirstLine(start_line) - 1);
        NXPROPSETI(0, kPropCursorColumn, 1);
        NXPOSINIT(0);
        const std::string line_end = LineEndText();
        while (NXPOSNEXTBOL(1) == 1) {
            uint16_t crc = 0;
            // The running CRC carries over from piece to piece, so it does not matter where a line
            // is split; a 0 may be replaced only after the last piece.
            WalkReadCursorLine(line_end, [&crc](const uint8_t* bytes, size_t length) {
                crc = Crc16Continue(crc, bytes, length);
            });
            GrowInSteps(built->fingerprints);
            built->fingerprints.push_back(AsFingerprint(crc));
        }
        built->line_count = static_cast<int32_t>(built->fingerprints.size());
        *line_count = built->line_count;
        record = std::move(built);
        return 0;
    } catch (const std::bad_alloc&) {
        return 1;
    }
}

int HashBufferLines(std::unique_ptr<LineHashRecord>& record, int32_t view, uint32_t options,
                    bool too_large, int32_t* line_count, int32_t start_line,
                    LineNormalizer& normalizer) {
    record.reset();
    *line_count = 0;
    CurrentViewScope keep_view;
    try {
        auto built = std::make_unique<LineHashRecord>();
        MakeViewCurrent(view);
        GoToLine(FirstLine(start_line) - 1);
        const bool normalize = Normalizes(options);
        Bytes normalized;
        while (NXDOWN(0, 1) == 0) {
            const Bytes text = ReadCurrentLine();
            const Bytes* compared = &text;
            if (normalize) {
                normalizer.Normalize(normalized, text.data(), static_cast<int32_t>(text.size()),
                                     options);
                // Fingerprint and copy are both taken through this pointer, so they describe the
                // same form of the line.
                compared = &normalized;
            }
            GrowInSteps(built->fingerprints);
            built->fingerprints.push_back(HashLine(compared->data(), compared->size()));
            if (!too_large) {
                GrowInSteps(built->copies);
                built->copies.push_back(*compared);
            }
        }
        built->line_count = static_cast<int32_t>(built->fingerprints.size());
        built->kept_copies = !too_large;
        *line_count = built->line_count;
        record = std::move(built);
        return 0;
    } catch (const std::bad_alloc&) {
        return 1;
    }
}

}  // namespace nxvcs
