/*
 * Turns a save command's option string into a SaveOptions record, on top of defaults derived from
 * the buffer. The parser takes the text word by word; signed unquoted words go through a letter
 * scanner, and other words replace the output name. Bit options gather in two masks per word and
 * reach the record only at the word's end, while line ends and backup mode are written at once. An
 * error stops the parse with the effects of earlier words still in the record.
 */
#include "engine/editing/saving/save_options.h"

#include "common/command_words.h"
#include "common/error_codes.h"

namespace engine {

namespace {

char Upper(char c) {
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

// The option bit of a plain letter; 0 for letters that are accepted without effect; -1 for
// letters no option has.
int64_t PlainLetterBit(char c) {
    switch (c) {
        case 'A': return kSaveAbsolute;
        case 'E': return kSaveExpandTabs;
        case 'G': return kSaveResetOldNumbers;
        case 'L': return kSaveClearMarks;
        case 'O': return kSaveNoBackup;
        case 'S': return kSaveStripBlanks;
        case 'T': return kSaveCompressTabs;
        case 'N':
        case 'U': return 0;
        default: return -1;
    }
}

// The format letter or number after F at word[*i]; *i is left on its last character.
int32_t ParseLineEndFormat(std::string_view word, size_t* i, int32_t record_length,
                           SaveOptions* o) {
    // A format must follow in the same word, so a final F is an error.
    if (*i + 1 >= word.size()) return kErrInvalidOption;
    const char c = Upper(word[++*i]);
    switch (c) {
        case 'D':
            o->out_first = 13, o->out_last = 10, o->pair = o->given = true, o->translate = true;
            return 0;
        case 'M':
        case 'U':
            o->out_first = o->out_last = c == 'M' ? 13 : 10;
            o->pair = false, o->given = true, o->translate = true;
            return 0;
        case 'R':
            // The stored line-end characters stay as they were; only their use is switched off.
            o->pair = o->given = false;
            if (record_length == 0) o->translate = true;
            return 0;
        default: break;
    }
    if (c < '0' || c > '9') return kErrInvalidOption;
    int32_t code = 0;
    while (*i < word.size() && word[*i] >= '0' && word[*i] <= '9') {
        code = code * 10 + (word[*i] - '0');
        // Testing after each digit keeps the value at 2559 or less, so a long number cannot
        // overflow.
        if (code > 255) return kErrInvalidOption;
        ++*i;
    }
    // The loop stopped one past the number and the caller's loop steps on: in "+F10A" the index
    // goes back to the 0, and A is read next.
    --*i;
    o->out_first = o->out_last = uint8_t(code);
    o->pair = false, o->given = true, o->translate = true;
    return 0;
}

// One "+" or "-" word.
int32_t ApplyOptionWord(std::string_view word, int32_t record_length, SaveOptions* o) {
    const bool on = word[0] == '+';
    // Bits this word set and cleared: an F drops what the letters before it did.
    uint32_t set = 0, cleared = 0;
    for (size_t i = 1; i < word.size(); ++i) {
        const char c = Upper(word[i]);
        const bool last = i + 1 == word.size();
        const char next = last ? '\0' : Upper(word[i + 1]);
        uint32_t bit = 0;
        if (c == 'F') {
            set = cleared = 0;
            if (int32_t rc = ParseLineEndFormat(word, &i, record_length, o); rc != 0) return rc;
            continue;
        }
        if (c == 'B') {
            // With fixed-length records the bit stays 0, so "-B" cannot clear the binary default.
            if (record_length == 0) bit = kSaveBinary;
        } else if (c == 'D') {
            if (last) {
                bit = kSaveNameOnlyBackup;
                o->backup_mode = BackupMode::kMirroredTree;
            } else if (next == 'B' || next == 'K') {
                o->backup_mode = next == 'B' ? BackupMode::kBakFile : BackupMode::kSubfolder;
                ++i;
                continue;
            } else {
                // The next letter is not consumed: "+DA" still sets kSaveAbsolute.
                continue;
            }
        } else if (c == 'Z') {
            if (last) {
                bit = kSaveAddCtrlZ;
            } else if (next == 'R') {
                bit = kSaveNoCtrlZ;
                ++i;
            } else {
                return kErrInvalidOption;
            }
        } else {
            const int64_t plain = PlainLetterBit(c);
            if (plain < 0) return kErrInvalidOption;
            bit = uint32_t(plain);
        }
        if (on) {
            set |= bit, cleared &= ~bit;
        } else {
            cleared |= bit, set &= ~bit;
        }
    }
    // Bits the word does not mention survive: from 0x40, "+OS" gives 0xC2, and a following "-S"
    // gives 0x42.
    o->bits = (o->bits | set) & ~cleared;
    return 0;
}

}  // namespace

SaveOptions DefaultSaveOptions(int32_t record_length, uint8_t first_line_end,
                               uint8_t last_line_end, bool binary_load) {
    SaveOptions o;
    if (record_length > 0 || binary_load) o.bits |= kSaveBinary;
    o.out_first = first_line_end;
    o.out_last = last_line_end;
    o.given = record_length == 0;
    // Equal characters mean a one-character line end: 13 and 10 make a pair, 10 and 10 write a
    // single LF.
    o.pair = record_length == 0 && first_line_end != last_line_end;
    return o;
}

int32_t ParseSaveOptions(std::string_view text, int32_t record_length, SaveOptions* o) {
    std::string word;
    bool quoted = false;
    while (TakeCommandWord(&text, &word, &quoted)) {
        if (word.empty() && !quoted) break;
        // A quoted word is always a name, whatever it starts with.
        if (!quoted && word.size() > 0 && (word[0] == '+' || word[0] == '-')) {
            if (int32_t rc = ApplyOptionWord(word, record_length, o); rc != 0) return rc;
        } else {
            o->name.assign(word);
        }
    }
    return 0;
}

}  // namespace engine
