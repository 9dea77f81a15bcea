#include "ext/nxvcs/versions/delta_archive_format.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "ext/nxvcs/user_messages.h"
#include "ext/nxvcs/versions/archive_stream.h"
#include "ext/nxvcs/versions/server_files.h"
#include "ext/nxvcs/versions/vc_codes.h"

namespace nxvcs {
namespace {

constexpr int32_t kTableLineSize = 1024;
// The longest entry or trailer line a sound table has: two numbers of at most 19 digits.
constexpr int32_t kLongestTableLine = 40;
constexpr std::string_view kBlankCommentLine = " ";

// A run of decimal digits that is the whole text, without sign or leading zeros (0 itself
// excepted); false for anything else or a value above 2^62.
bool ParseCount(std::string_view text, int64_t* value) {
    if (text.empty() || text.size() > 19 || (text.size() > 1 && text[0] == '0')) return false;
    constexpr int64_t kLargest = int64_t(1) << 62;
    int64_t v = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        // Checked before each step, so that 19 digits never overflow on the way to the bound.
        if (v > (kLargest - (c - '0')) / 10) return false;
        v = v * 10 + (c - '0');
    }
    *value = v;
    return true;
}

int Damaged(const std::string& path) {
    ShowMessageBox(Format("The position table of archive %s is damaged", path.c_str()));
    return kVcReadingFile;
}

// Removes the line-end byte from a record's text: a record is exactly one line.
std::string WithoutEol(std::string_view text, char eol) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c != eol) out.push_back(c);
    }
    return out;
}

// Whether the archive ends with E and its last line is at most kLongestTableLine bytes; the
// stream is left anywhere.
bool TrailerIsShort(FileStream* stream, int64_t size, int eol) {
    const int64_t tail = std::min<int64_t>(size, kLongestTableLine + 2);
    char bytes[kLongestTableLine + 2];
    if (StreamSeek(stream, size - tail, 0) != 0 ||
        StreamRead(bytes, 1, static_cast<int32_t>(tail), stream) != tail || bytes[tail - 1] != eol) {
        return false;
    }
    for (int64_t i = tail - 2; i >= 0; --i) {
        if (bytes[i] == eol) return true;
    }
    return false;
}

// Whether every entry is the first byte of a line that starts ".V ".
bool EntriesNameHeaders(FileStream* stream, const std::vector<int64_t>& entries, int eol) {
    for (const int64_t entry : entries) {
        char bytes[4];
        if (StreamSeek(stream, entry - 1, 0) != 0 || StreamRead(bytes, 1, 4, stream) != 4 ||
            bytes[0] != eol || bytes[1] != '.' || bytes[2] != 'V' || bytes[3] != ' ') {
            return false;
        }
    }
    return true;
}

}  // namespace

int ReadDeltaPositionTable(FileStream* stream, int eol, const std::string& path,
                           DeltaPositionTable* table) {
    table->entries.clear();
    table->start = 0;
    int status = MyBottom(stream);
    if (status != 0) {
        ShowMessageBox(Format("MyBottom returned %d", status));
        return status;
    }
    const int64_t size = StreamTell(stream);
    // The archive must end with E, and its trailer must be a short line: checked first so that
    // a damaged archive is never searched backwards through its whole length.
    if (size < 5 || !TrailerIsShort(stream, size, eol)) return Damaged(path);
    status = MyUp(stream, eol);
    if (status != 0) {
        ShowMessageBox(Format("MyUp returned %d", status));
        return status;
    }
    char line[kTableLineSize];
    int line_status = 0;
    int32_t length = MyGetLine(stream, line, &line_status, kTableLineSize, eol);
    if (line_status != 0) {
        ShowMessageBox(Format("MyGetLine returned %d", line_status));
        return line_status;
    }
    if (length > kLongestTableLine) return Damaged(path);
    const std::string_view trailer(line, static_cast<size_t>(length));
    const size_t blank = trailer.find(' ');
    int64_t entry_bytes = 0, versions = 0;
    if (blank == std::string_view::npos || !ParseCount(trailer.substr(0, blank), &entry_bytes) ||
        !ParseCount(trailer.substr(blank + 1), &versions) || versions < 1) {
        return Damaged(path);
    }
    const int64_t trailer_start = size - length - 1;
    table->start = trailer_start - entry_bytes;
    // Each entry line holds at least one digit and E; the table follows byte 0 and a header.
    if (table->start < 2 || versions * 2 > entry_bytes) return Damaged(path);
    if (StreamSeek(stream, table->start, 0) != 0) return Damaged(path);
    table->entries.reserve(static_cast<size_t>(versions));
    int64_t previous = 0;
    for (int64_t k = 0; k < versions; ++k) {
        length = MyGetLine(stream, line, &line_status, kLongestTableLine + 1, eol);
        int64_t entry = 0;
        if (line_status != 0 || !ParseCount(std::string_view(line, static_cast<size_t>(length)), &entry) ||
            entry <= previous || entry >= table->start) {
            table->entries.clear();
            return Damaged(path);
        }
        table->entries.push_back(entry);
        previous = entry;
    }
    if (StreamTell(stream) != trailer_start || !EntriesNameHeaders(stream, table->entries, eol)) {
        table->entries.clear();
        return Damaged(path);
    }
    StreamSeek(stream, table->start, 0);
    return 0;
}

namespace {

// E and the table, and with `head` the bytes before the table, through one open of the archive.
int OpenAndReadArchive(const std::string& path, int* eol, DeltaPositionTable* table, std::string* head) {
    int error = 0;
    FileStream* stream = StreamOpenBuffered(path.c_str(), "rb", &error, kArchiveBufferSize);
    if (stream == nullptr) return error != 0 ? error : kVcOpeningFile;
    *eol = StreamGetChar(stream);
    int status = *eol == '\n' || *eol == '\r' ? 0 : kVcReadingFile;
    if (status == 0) status = ReadDeltaPositionTable(stream, *eol, path, table);
    if (status == 0 && head != nullptr) {
        const int64_t size = table->start;
        if (size > INT32_MAX) status = kVcReadingFile;
        if (status == 0) head->assign(static_cast<size_t>(size), '\0');
        if (status == 0) status = StreamSeek(stream, 0, 0);
        if (status == 0 && size > 0 &&
            StreamRead(head->data(), 1, static_cast<int32_t>(size), stream) != size) {
            status = kVcReadingFile;
        }
        if (status != 0) head->clear();
    }
    StreamClose(stream);
    return status;
}

}  // namespace

int ReadArchiveTable(const std::string& path, int* eol, DeltaPositionTable* table) {
    return OpenAndReadArchive(path, eol, table, nullptr);
}

int ReadArchiveSnapshot(const std::string& path, int* eol, DeltaPositionTable* table, std::string* head) {
    return OpenAndReadArchive(path, eol, table, head);
}

std::string FormatDeltaPositionTable(const std::vector<int64_t>& entries, char eol) {
    std::string text;
    for (const int64_t entry : entries) {
        text += std::to_string(entry);
        text.push_back(eol);
    }
    const size_t entry_bytes = text.size();
    text += std::to_string(entry_bytes) + " " + std::to_string(entries.size());
    text.push_back(eol);
    return text;
}

int ReadArchiveEolChar(const std::string& path) {
    int error = 0;
    FileStream* stream = StreamOpenBuffered(path.c_str(), "rb", &error, kArchiveBufferSize);
    if (stream == nullptr) return kVcOpeningFile;
    const int eol = StreamGetChar(stream);
    StreamClose(stream);
    return eol < 0 ? kVcOpeningFile : eol;
}

char ChooseEolChar(std::string_view text) {
    std::array<int64_t, 256> count{};
    for (const char c : text) ++count[static_cast<uint8_t>(c)];
    const int64_t total = static_cast<int64_t>(text.size());
    const int64_t lf = count['\n'], cr = count['\r'];
    if (lf > 0 && total / lf < 300) return '\n';
    if (cr > 0 && total / cr < 300) return '\r';
    if (lf >= 31 && total / lf <= 999) return '\n';
    if (cr >= 31 && total / cr <= 999) return '\r';
    return '\n';
}

std::string DateField(const SystemTime& when) {
    return Format("%02d/%02d/%4d,%02d:%02d", when.month, when.day, when.year, when.hour, when.minute);
}

std::string VersionHeaderRecord(int32_t version, const SystemTime& when, const std::string& user) {
    return ".V " + std::to_string(version) + "," + DateField(when) + "," + user;
}

std::string RecordLine(std::string_view text, char eol) {
    std::string line = WithoutEol(text, eol);
    line.push_back(eol);
    return line;
}

bool CommentFileLines(std::string_view text, std::vector<std::string>* lines) {
    lines->clear();
    if (text.empty() || text[0] != '@') return false;
    const std::string name(text.substr(1));
    std::string bytes;
    if (name.empty() || !FileExistsAt(name) || IsDirectoryAt(name) ||
        ReadWholeFileBytes(name, &bytes) != 0) {
        return false;
    }
    size_t at = 0;
    while (at < bytes.size()) {
        size_t end = bytes.find_first_of("\r\n", at);
        if (end == std::string::npos) end = bytes.size();
        lines->push_back(bytes.substr(at, end - at));
        if (end < bytes.size() && bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') ++end;
        at = end + 1;
    }
    return true;
}

std::string CommentRecords(std::string_view text, char eol, const std::vector<std::string>* file_lines) {
    std::string records;
    auto add = [&](std::string_view piece) {
        records += ".N " + WithoutEol(piece, eol);
        records.push_back(eol);
    };
    if (file_lines != nullptr) {
        for (const std::string& line : *file_lines) add(line);
        return records;
    }
    // Lines before the first text and after the last are dropped; each blank line between
    // texts is kept as a record holding one blank, since an empty ".N" record ends a comment
    // for the readers of the history.
    size_t blank_lines = 0;
    bool any_text = false;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view piece = text.substr(0, end);
        if (piece.empty()) {
            blank_lines += any_text ? 1 : 0;
        } else {
            for (; blank_lines > 0; --blank_lines) add(kBlankCommentLine);
            add(piece);
            any_text = true;
        }
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return records;
}

}  // namespace nxvcs
