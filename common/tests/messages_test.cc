/*
 * Checks the lookup of message texts by numeric code, the flags that come with them and the
 * expansion of placeholders. Values go into global string and integer slots first, and a later
 * GetErrorMessage call inserts them into the text. Slots keep their values between calls and the
 * result buffer is shared, so the fixture clears the slots around each test and copies results
 * into strings. Table-driven cases, a sweep over the codes and small output buffers cover the
 * range edges and size limits.
 */
#include "common/messages.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "common/error_codes.h"

namespace common {

namespace {

constexpr uint32_t kNoFlags = 0;
constexpr const char* kNotAvailable = "Message not available";

class MessagesTest : public ::testing::Test {
  protected:
    // The slots are globals, so values left by one test would show up in the texts of the next.
    void SetUp() override { ClearSlots(); }
    void TearDown() override { ClearSlots(); }
    static void ClearSlots() {
        std::memset(MessageStringSlot, 0, sizeof MessageStringSlot);
        std::memset(MessageIntSlot, 0, sizeof MessageIntSlot);
    }
    // Returns a copy, so a result stays valid when a later call reuses the shared buffer.
    static std::string Text(int32_t code, uint32_t* flags = nullptr) {
        return GetErrorMessage(code, flags);
    }
};

struct Entry {
    int32_t code;
    const char* text;
    uint32_t flags;
};

// Several entries of every range, typos and double spaces as the system has them.
TEST_F(MessagesTest, TextsAndFlagsOfEveryRange) {
    // With the slots cleared, string placeholders expand to nothing, which explains the empty
    // quotes in the text for -3079.
    const Entry cases[] = {
        {0, "Message not available", kNoFlags},
        {-2, "File not found", kNoFlags},
        {-7, "Memory control blocks destroyed.  Save files and reboot.", kMessageSystemFault},
        {-40, "PIF file nxshell.pif or nxproces.pif not found", kNoFlags},
        {-42, "Error creating PIF file.", kNoFlags},
        {-52, "Invalid argument", kNoFlags},
        {-53, "End of file reached", kNoFlags},
        {-500, "Unable to initialize console", kNoFlags},
        {-2001, "Spill file too large. Save files and exit", kNoFlags},
        {-2027, ".  Type any key.", kNoFlags},
        {-2029, "Not enough memory", kNoFlags},
        {-2043, "Can't find process init program 'prochost'", kNoFlags},
        {-2073, "This property or method is not allowed on this object", kMessageMacroError},
        {-2075, "Time out waiting for process to initialized", kNoFlags},
        {-2084, "This operation is not supported with this clipboard format", kMessageMacroError},
        {-2088, "Invalid object handle", kMessageMacroError},
        {-2109, "Rep", kNoFlags},
        {-2114, "Macros with defmain may not be loaded", kNoFlags},
        {-2115, "Not a regular file (FIFO, socket or device)",
         kNoFlags},
        {-3900, "Database index key already exists", kNoFlags},
        {-3942, "Database was opened for read only, modifications are not allowed", kNoFlags},
        {-3962, "Invalid database session handle", kNoFlags},
        {-3968, "Too many symbols found in context", kNoFlags},
        {-2500, "Invalid regular expression", kNoFlags},
        {-2550, "Unsupported graphics format", kNoFlags},
        {-2551, "Invalid bitmap file", kNoFlags},
        {-3000, "Incorrect version", kMessageMacroError},
        {-3002, "Interpreter out of memory", kNoFlags},
        {-3009, "Invalid number argument", kMessageMacroError},
        {-3014, "Illegal opcode", kMessageMacroError},
        {-3015, "Invalid argument", kMessageMacroError},
        {-3020, "Break key pressed.  Macro halted", kMessageMacroError},
        {-3022, "String not found", kNoFlags},
        {-3079,
         "Module '' contains a call to '' with not enough arguments  Declare a function "
         "prototype to find the error at compile time.",
         kNoFlags},
        {-3095, "Can't subscript stack copy of array or hash table", kMessageMacroError},
        {-3500, "exist", kNoFlags},
        {-3543, "Word cannot be inserted into spell history", kNoFlags},
        {-3546, "Repeated word encountered", kNoFlags},
        {-3547, "Not enough memory", kNoFlags},
        {-3551, "IDCHARS and CASE-SENSITIVE must be defined first", kNoFlags},
        {-3558, "Unable to open file", kNoFlags},
    };
    for (const Entry& e : cases) {
        SCOPED_TRACE(e.code);
        // Starts with a value no message has, so a flags word of 0 proves that the call wrote it.
        uint32_t flags = 0xDEAD;
        EXPECT_EQ(Text(e.code, &flags), e.text);
        EXPECT_EQ(flags, e.flags);
    }
}

TEST_F(MessagesTest, CodesOutsideEveryRangeAreNotAvailable) {
    // Many of these sit directly beside a range: -54 follows the last code of the first one, and
    // -499 and -501 surround the single code -500.
    const int32_t codes[] = {1,     -54,   -499,  -501,  -1998,     -2117,    -2499, -2505,
                             -2549, -2552, -2999, -3096, -3499,     -3559,    -3899, -3969,
                             -4000, -5001, -5022, 100,   INT32_MIN, INT32_MAX};
    for (int32_t code : codes) {
        SCOPED_TRACE(code);
        uint32_t flags = 0xDEAD;
        EXPECT_EQ(Text(code, &flags), kNotAvailable);
        EXPECT_EQ(flags, kNoFlags);
    }
}

// These codes do have entries, but with empty text, so callers can tell them from unknown codes,
// which give the fallback text.
TEST_F(MessagesTest, EmptyTextCodes) {
    const int32_t codes[] = {-1,    -6,    -17,   -1999, -2000, -2022, -2045, -2104,
                             -2110, -2501, -2504, -3004, -3094, -3502, -3535};
    for (int32_t code : codes) {
        SCOPED_TRACE(code);
        uint32_t flags = 0xDEAD;
        EXPECT_EQ(Text(code, &flags), "");
        EXPECT_EQ(flags, kNoFlags);
    }
}

// Walks every code near the table: exactly the 404 codes of the ranges have entries (all but
// code 0 read something other than "Message not available"), 39 carry 0x40 and only -7 has 0x20.
TEST_F(MessagesTest, SweepFindsEveryRangeBoundary) {
    // The ranges are 0 to -53 (54 codes), -500 (1), -1999 to -2116 (118), -2500 to -2504 (5),
    // -2550 and -2551 (2), -3000 to -3095 (96), -3500 to -3558 (59) and -3900 to -3968 (69), 404
    // in total. Adding a message changes these counts.
    int in_table = 0, macro_errors = 0;
    for (int32_t code = 10; code >= -6000; --code) {
        uint32_t flags = 0;
        const std::string text = Text(code, &flags);
        // Code 0 has an entry that reads the same as the fallback, so it is not counted, and the
        // total below is 403.
        if (text != kNotAvailable) ++in_table;
        if (flags & kMessageMacroError) ++macro_errors;
        if (flags & kMessageSystemFault) {
            EXPECT_EQ(code, -7);
        }
        EXPECT_EQ(flags & ~(kMessageMacroError | kMessageSystemFault), 0u) << code;
    }
    EXPECT_EQ(in_table, 403);
    EXPECT_EQ(macro_errors, 39);
}

TEST_F(MessagesTest, StringSlotsFillPlaceholders) {
    SetMessageString(1, "abc");
    EXPECT_EQ(Text(kErrMacroFileNotFound), "Macro file abc not found");
    // Slot 1 still holds abc from before; only slot 2 is new.
    SetMessageString(2, "/tmp/b");
    EXPECT_EQ(Text(kErrCopyMoveAccessDenied), "Failed to copy/move abc to /tmp/b.  Access denied.");
    SetMessageString(1, "m.e");
    SetMessageString(2, "ok");
    SetMessageString(3, "f1");
    EXPECT_EQ(Text(kErrMissingFormControl),
              "Module m.e references control 'ok' which does not exist on form 'f1'.  If this "
              "message is incorrect, declare the control using the _nocheck option (see help on "
              "_nocheck).");
    // A slot keeps its value and is inserted as it stands, placeholders included.
    SetMessageString(1, "%s2 100%");
    EXPECT_EQ(Text(kErrProcedureNotFound), "Procedure %s2 100% not found");
}

TEST_F(MessagesTest, IntegerSlotsAndNewLines) {
    SetMessageInt(1, 70000);
    EXPECT_EQ(Text(kMsgLargeStringWarning),
              "Warning: A large string of length 70000 bytes about to be created.\n\nContinue?");
    // The smallest int32_t has no positive counterpart, so a formatter that negates the value
    // first would go wrong on it.
    SetMessageInt(1, INT32_MIN);
    EXPECT_EQ(Text(kMsgLargeArrayWarning),
              "Warning: An large array of -2147483648 elements about to be created.\n\nContinue?");
}

TEST_F(MessagesTest, ExpansionRules) {
    SetMessageString(6, "six");
    SetMessageInt(3, -42);
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"%s6|%i3", "six|-42"}, {"100%%", "100%"}, {"%%s1", "%s1"}, {"a%nb", "a\nb"},
        {"%x", "%x"},           {"%s7", "%s7"},    {"%i4", "%i4"},  {"%s", "%s"},
        {"%i", "%i"},           {"end%", "end%"},  {"%s0", "%s0"},  {"%%%n", "%\n"},
        {"%s2.", "."},          {"", ""},
    };
    // Valid placeholders are %s1 to %s6, %i1 to %i3, %% and %n; anything else is copied as it
    // stands. Reading goes left to right, so %%%n is a percent sign and then a new line, and %%s1
    // is a percent sign followed by plain s1. Slot 2 is empty, so its placeholder vanishes and
    // only the dot remains.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        char out[64];
        ExpandMessageText(out, sizeof out, c.text);
        EXPECT_STREQ(out, c.expected);
    }
}

// A slot filled to its last byte without a terminator is read no further than its 256 bytes.
TEST_F(MessagesTest, FullSlotIsReadWithinItsSize) {
    // Slots are numbered from 1 in the texts and in SetMessageString, but the array starts at 0,
    // so this fills slot 1.
    std::memset(MessageStringSlot[0], 'x', kMessageStringSlotSize);
    // Slot 2 lies directly behind slot 1 in memory, so reading too far would bring NEXT into the
    // message.
    SetMessageString(2, "NEXT");
    EXPECT_EQ(Text(kErrMacroFileNotFound),
              "Macro file " + std::string(kMessageStringSlotSize, 'x') + " not found");
    // The setter cuts at 255 characters and keeps the last byte for the terminator.
    SetMessageString(1, std::string(400, 'y').c_str());
    EXPECT_EQ(std::strlen(MessageStringSlot[0]), size_t(kMessageStringSlotSize - 1));
}

TEST_F(MessagesTest, FormatMessageEntryStaysInsideItsBuffer) {
    SetMessageString(1, "abc");
    // The full text has 24 characters: size 24 loses the last one, 25 holds it exactly with its
    // terminator, and size 1 leaves just an empty string.
    for (int32_t size : {1, 2, 8, 24, 25, 26}) {
        SCOPED_TRACE(size);
        char buffer[40];
        std::memset(buffer, '#', sizeof buffer);
        int32_t code = kErrMacroFileNotFound;
        uint32_t flags = 0xDEAD;
        FormatMessageEntry(buffer, size, &code, &flags);
        EXPECT_EQ(std::string(buffer), std::string("Macro file abc not found").substr(0, size - 1));
        // The first byte behind the given size must keep its filler.
        EXPECT_EQ(buffer[size], '#');
        // After a match the code has moved down to the next one; for -54, which has no entry, it
        // stays as it was.
        EXPECT_EQ(code, kErrMacroFileNotFound - 1);
        EXPECT_EQ(flags, kNoFlags);
    }
    char buffer[8];
    int32_t code = -54;
    uint32_t flags = 0xDEAD;
    FormatMessageEntry(buffer, sizeof buffer, &code, &flags);
    EXPECT_STREQ(buffer, "Message");
    EXPECT_EQ(code, -54);
    EXPECT_EQ(flags, kNoFlags);
}

TEST_F(MessagesTest, LongestExpansionFitsTheResultBuffer) {
    for (int slot = 1; slot <= kMessageStringSlots; ++slot) {
        // The letters differ by slot (b for 1, c for 2, d for 3), so the text shows which slot a
        // run came from.
        SetMessageString(slot, std::string(300, char('a' + slot)).c_str());
    }
    const std::string text = Text(kErrMissingFormControl);
    EXPECT_LT(text.size(), size_t(kMessageBufferSize));
    // Slot 3 fills the last placeholder of this message, so its complete run of 255 shows that the
    // long values before it did not crowd it out.
    EXPECT_NE(text.find(std::string(255, 'd')), std::string::npos);
    // The buffer is shared: the next request overwrites it.
    const char* first = GetErrorMessage(kErrFileNotFound, nullptr);
    const char* second = GetErrorMessage(kErrPathNotFound, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_STREQ(first, "Path not found");
}

}  // namespace

}  // namespace common
