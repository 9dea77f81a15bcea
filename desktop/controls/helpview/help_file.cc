/*
 * Loads a help file into a HelpViewState and fetches topic text and pictures from it on demand.
 * OpenHelpFile closes the earlier file, checks size, trailer and version, and only then hands the
 * stream to the state, reads the tables and sets up empty font and picture slots. Table reads go
 * through the raw handle, topic and picture reads through the buffered stream on the same file.
 * Offsets and lengths found in the file are compared with its size before buffers are sized from
 * them.
 */
#include "desktop/controls/helpview/help_file.h"

#include <algorithm>
#include <new>

#include "common/error_codes.h"
#include "common/file_info.h"
#include "common/file_io.h"
#include "desktop/controls/helpview/help_device.h"
#include "desktop/controls/helpview/help_word_index.h"
#include "desktop/controls/pictures/bitmap_file_format.h"
#include "engine/macro/modules/run_length.h"
#include "winsys/core/input.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

constexpr int32_t kHelpStreamBuffer = 1024;
constexpr size_t kHelpFileNameChars = 255;

// Tables in the order they are read.
constexpr HelpTable kReadOrder[] = {kHelpStyles,   kHelpParagraphFormats, kHelpLinks,
                                    kHelpKeywords, kHelpTopics,           kHelpFaceNames,
                                    kHelpTextPool, kHelpTable8,           kHelpPictures};

void SoundAlarmTwice() {
    winsys::Alarm(0);
    winsys::Alarm(0);
}

// The caller must have made sure that the file is at least as long as the trailer, or the seek
// target would be negative. A negative read result is passed on as the error code, while a short
// read becomes kErrReadingFile.
int32_t ReadTrailer(FileStream* stream, int64_t size, HelpFileTrailer* trailer) {
    if (NXFILESEEK(stream->handle, size - kHelpTrailerBytes, 0) != size - kHelpTrailerBytes)
        return kErrReadingFile;
    uint8_t bytes[kHelpTrailerBytes];
    const int32_t got = NXFILEREAD(stream->handle, bytes, kHelpTrailerBytes);
    if (got < 0) return got;
    if (got != kHelpTrailerBytes) return kErrReadingFile;
    *trailer = DecodeHelpTrailer(bytes);
    return 0;
}

int32_t ReadTables(HelpViewState& state, int64_t size) {
    for (HelpTable t : kReadOrder) {
        const HelpTableRef ref = state.tables.trailer.tables[t];
        const int32_t rc = ReadHelpTable(state.stream->handle, size, ref.offset, ref.count,
                                         kHelpEntryBytes[t], &state.tables.bytes[t]);
        if (rc != 0) return rc;
    }
    try {
        // The extra zero ends the pool's last string whatever byte the file's own pool ends with.
        state.tables.bytes[kHelpTextPool].push_back(0);
    } catch (const std::bad_alloc&) {
        return kErrInsufficientMemory;
    }
    return 0;
}

// Makes one empty slot per picture and per style for each of the two devices, so that an index
// from the file also indexes the slots. The slots are filled on first use.
int32_t AllocateSlots(HelpViewState& state) {
    try {
        for (int device = 0; device < 2; ++device) {
            state.pictures[device].assign(size_t(state.tables.Count(kHelpPictures)), {});
            state.fonts[device].assign(size_t(state.tables.Count(kHelpStyles)), {});
        }
    } catch (const std::bad_alloc&) {
        return kErrInsufficientMemory;
    }
    return 0;
}

void FreePictureSlots(std::vector<HelpPictureSlot>& slots) {
    // The slots hold the pictures by pointer, so each picture is freed before clear() drops the
    // slots.
    for (HelpPictureSlot& slot : slots) FreePicture(slot.picture);
    slots.clear();
}

// Printer pictures keep their physical size: pixels at the picture's resolution become pixels
// at the printer's, and a picture wider than the page is narrowed to it (its height shrinks by
// the same number of pixels, as the file's pictures were made to expect). The pixel count is
// multiplied before the division: dividing the resolutions first would make every picture finer
// than the printer (an 80-dpi picture on a 72-dpi page) 0 pixels wide.
void ScaleForPrinter(const HelpViewState& state, const PictureRecord& picture,
                     HelpPictureSlot* slot) {
    const HelpResolution res = HelpDeviceResolution();
    // A missing or negative resolution is replaced by the default, which also keeps the divisions
    // below away from zero.
    const int64_t xres = picture.x_resolution > 0 ? picture.x_resolution : kDefaultPictureResolution;
    const int64_t yres = picture.y_resolution > 0 ? picture.y_resolution : kDefaultPictureResolution;
    // The factor 1000 means that picture resolutions count thousandths of a pixel per inch: 160
    // pixels at 80000 on a 72-dpi page become 72 * 1000 * 160 / 80000 = 144.
    int64_t w = int64_t(res.x) * 1000 * picture.width / xres;
    int64_t h = int64_t(res.y) * 1000 * picture.height / yres;
    if (state.page_width > 0 && w > state.page_width) {
        // The height must be reduced before the width is overwritten, since the excess is taken
        // from the old width. On a page 600 wide, 700 x 400 becomes 600 x 300.
        h -= w - state.page_width;
        w = state.page_width;
    }
    slot->width = winsys::ClampSize(w);
    slot->height = winsys::ClampSize(h);
}

}  // namespace

int32_t ReadHelpTable(int handle, int64_t file_size, int32_t offset, int32_t count,
                      int32_t entry_bytes, std::vector<uint8_t>* out) {
    out->clear();
    if (count < 0 || offset < 0) return kErrReadingFile;
    // The product is formed in 64 bits, because a count from a damaged file could overflow 32.
    const int64_t bytes = int64_t(count) * entry_bytes;
    // The offset is compared first, so the remainder is not negative. In a file of 1000 bytes, a
    // table at 900 may take at most 100. This also bounds the allocation below by the file's size.
    if (offset > file_size || bytes > file_size - offset) return kErrReadingFile;
    try {
        out->resize(size_t(bytes));
    } catch (const std::bad_alloc&) {
        return kErrInsufficientMemory;
    }
    if (NXFILESEEK(handle, offset, 0) != offset) return kErrReadingFile;
    // An empty table succeeds without a read.
    if (bytes > 0 && NXFILEREAD(handle, out->data(), int32_t(bytes)) != bytes) {
        out->clear();
        return kErrReadingFile;
    }
    return 0;
}

int32_t OpenHelpFile(HelpViewState& state, std::string_view name) {
    CloseHelpFile(state);
    const std::string path(name.substr(0, kHelpFileNameChars));
    int error = 0;
    FileStream* stream = StreamOpenBuffered(path.c_str(), "rb", &error, kHelpStreamBuffer);
    if (stream == nullptr) return error;
    const int64_t size = QueryFileSize(path.c_str());
    HelpFileTrailer trailer;
    // The size test comes first because ReadTrailer seeks backwards from the end of the file.
    int32_t rc = size < kHelpTrailerBytes ? kErrReadingFile : ReadTrailer(stream, size, &trailer);
    if (rc == 0 && trailer.version != kHelpFileVersion) rc = 1;
    // Up to this point the state does not hold the stream, so it is closed here directly.
    if (rc != 0) {
        StreamClose(stream);
        return rc;
    }
    state.file_name = path;
    // From here on the state owns the stream, and a later failure is undone by CloseHelpFile.
    state.stream = stream;
    state.current_topic = -1;
    state.tables.trailer = trailer;
    state.tables.file_size = size;
    rc = ReadTables(state, size);
    // The stream's buffer window starts at 0: the handle goes back there for it.
    if (rc == 0 && NXFILESEEK(stream->handle, 0, 0) != 0) rc = kErrReadingFile;
    if (rc == 0) rc = AllocateSlots(state);
    if (rc != 0) CloseHelpFile(state);
    return rc;
}

HelpViewState::~HelpViewState() {
    window = 0;  // a state going away repaints nothing
    CloseHelpFile(*this);
}

// The name, topic and selection are reset and the window is repainted even when no file was open;
// only the release of file data depends on HasFile.
void CloseHelpFile(HelpViewState& state) {
    if (state.HasFile()) {
        state.lines.clear();
        state.top_line = state.top_y = state.top_offset = state.h_pos = 0;
        state.v_max = state.h_max = 0;
        // Slots of both devices are released, whichever one the state is using now.
        for (int device = 0; device < 2; ++device) {
            state.fonts[device].clear();
            FreePictureSlots(state.pictures[device]);
        }
        state.tables = HelpTables{};
        if (state.stream != nullptr) StreamClose(state.stream);
        state.stream = nullptr;
        CloseHelpWordIndex(state);
        state.topics_by_title.clear();
        state.hits.clear();
    }
    state.file_name.clear();
    state.current_topic = -1;
    state.sel_start = state.sel_end = 0;
    if (state.window != 0) winsys::InvalidateRect(state.window, nullptr, false);
}

int32_t ReadHelpTopicText(HelpViewState& state, int32_t topic) {
    if (state.stream == nullptr || !state.tables.Has(kHelpTopics, topic)) return 1;
    const HelpTopicEntry entry = state.tables.Topic(topic);
    if (entry.file_offset < 0 || entry.file_offset > state.tables.file_size)
        return kErrReadingFile;
    // The offset is already known to lie within the file, so the subtraction cannot go negative; a
    // text that would run past the end is refused before memory is taken for it.
    if (entry.length < 0 || entry.length > state.tables.file_size - entry.file_offset) return 1;
    if (StreamSeek(state.stream, entry.file_offset, 0) != 0) {
        // The error mark is cleared so that the same stream can serve the next topic or picture.
        StreamClearError(state.stream);
        return kErrReadingFile;
    }
    // The text is read aside, so that a failed read leaves the topic on show whole.
    std::vector<char> text;
    try {
        // The new buffer is at least as large as the old one and has a byte for the closing zero:
        // after a buffer of 500, a topic of 80 bytes still gets 500.
        text.resize(std::max(state.text.size(), size_t(entry.length) + 1));
    } catch (const std::bad_alloc&) {
        return 1;
    }
    if (StreamRead(text.data(), 1, entry.length, state.stream) != entry.length) {
        StreamClearError(state.stream);
        return 1;
    }
    // Nothing can fail from here on, so the text, its length and the topic number change together.
    state.text.swap(text);
    state.text[size_t(entry.length)] = 0;
    state.text_length = entry.length;
    state.current_topic = topic;
    return 0;
}

// The index is not range-checked in this function; GetHelpPictureSize tests it against the slots
// before it calls. On failure the image is left empty.
int32_t UnpackHelpPicture(HelpViewState& state, int32_t index, std::vector<uint8_t>* image) {
    image->clear();
    const HelpPictureEntry entry = state.tables.Picture(index);
    if (state.stream == nullptr || entry.file_offset < 0 || entry.packed_length < 0)
        return kErrReadingFile;
    // Lengths are checked against the file before anything is sized from them.
    if (entry.unpacked_length <= 0 || entry.unpacked_length > kHelpPictureMaxBytes ||
        entry.file_offset > state.tables.file_size ||
        entry.packed_length > state.tables.file_size - entry.file_offset)
        return kErrInvalidBitmapFile;
    std::vector<uint8_t> packed;
    try {
        packed.resize(size_t(entry.packed_length));
        image->resize(size_t(entry.unpacked_length));
    } catch (const std::bad_alloc&) {
        image->clear();
        return kErrInsufficientMemory;
    }
    // The read is tried only after a successful seek, and either failure ends in the same cleanup.
    if (StreamSeek(state.stream, entry.file_offset, 0) != 0 ||
        StreamRead(packed.data(), 1, entry.packed_length, state.stream) != entry.packed_length) {
        StreamClearError(state.stream);
        image->clear();
        return kErrReadingFile;
    }
    const int64_t unpacked =
        RleDecode(image->data(), int64_t(image->size()), packed.data(), int64_t(packed.size()));
    if (unpacked < 0) {
        image->clear();
        return kErrInvalidBitmapFile;
    }
    // The decoder may yield fewer bytes than the entry announces, so the image is cut to what was
    // really unpacked.
    image->resize(size_t(unpacked));
    return 0;
}

void GetHelpPictureSize(HelpViewState& state, int32_t index, int32_t* width, int32_t* height) {
    *width = *height = 0;
    std::vector<HelpPictureSlot>& slots = state.pictures[state.Device()];
    if (index < 0 || size_t(index) >= slots.size()) return;
    HelpPictureSlot& slot = slots[size_t(index)];
    if (!slot.tried) {
        // Marked before the work starts, so a picture that cannot be made is tried, and sounds its
        // alarm, only once per device; later calls return 0 x 0 from the slot.
        slot.tried = true;
        std::vector<uint8_t> image;
        const int32_t rc = UnpackHelpPicture(state, index, &image);
        if (rc == kErrReadingFile) SoundAlarmTwice();
        // When unpacking failed, its error code takes the place of the kind, and the empty image
        // is not classified.
        int32_t kind = rc == 0 ? ClassifyPictureData(image.data(), int64_t(image.size())) : rc;
        if (kind == kPictureBitmap64) {
            // The header is converted in place and `length` comes back as the new size; the image
            // then goes on as an ordinary 40-byte-header bitmap.
            int32_t length = int32_t(image.size());
            ConvertBitmapHeader64To40(image.data(), &length);
            image.resize(size_t(length));
            kind = kPictureBitmap40;
        }
        PictureRecord* picture = nullptr;
        if ((kind == kPictureBitmap40 || kind == kPictureBitmap12) &&
            CreatePictureFromBitmap(image.data(), int64_t(image.size()), kPictureFromFileImage,
                                    &picture) == 0) {
            // The slot keeps the picture until FreePictureSlots releases it.
            slot.picture = picture;
            slot.width = picture->width;
            slot.height = picture->height;
            // Only the size in the slot is scaled; the picture record keeps its own pixel
            // dimensions.
            if (state.printing) ScaleForPrinter(state, *picture, &slot);
        }
    }
    *width = slot.width;
    *height = slot.height;
}

}  // namespace desktop
